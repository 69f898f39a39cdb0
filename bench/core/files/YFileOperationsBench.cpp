// Recursive copy and delete of a tree of 1,000 small files through YFile, next to the same walk
// written directly against the system (nftw, copy_file_range, unlink/rmdir). Items are entries,
// so the rate reads as entries per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/files/YFile.h"

namespace {

// The copy benchmarks time the creation of "copy" from "source" and delete it with the clock
// stopped; the delete benchmarks prepare "doomed" untimed and time its removal. The direct
// functions are both the baseline and the untimed helpers of the YFile benchmarks, so all four
// work on the same tree. Each iteration must leave its target absent, because the direct copy
// aborts when the target folder already exists.
constexpr int kSourceFolders = 10;
constexpr int kFilesPerSourceFolder = 100;
// 10 * (100 + 1) + 1 = 1,011 entries: the files, their folders and the top folder itself.
constexpr int kEntries = kSourceFolders * (kFilesPerSourceFolder + 1) + 1;

// Declared early because the exit handler in WorkFolder calls it.
void DirectDelete(const std::string& path);

// A work folder holding "source": kSourceFolders folders of kFilesPerSourceFolder files of 1 KiB each.
const std::string& WorkFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::string source = pattern + "/source";
    mkdir(source.c_str(), 0777);
    const std::string content(1024, 'x');
    for (int f = 0; f < kSourceFolders; ++f) {
      const std::string folder = source + "/folder" + std::to_string(f);
      mkdir(folder.c_str(), 0777);
      for (int i = 0; i < kFilesPerSourceFolder; ++i) {
        const std::string file = folder + "/file" + std::to_string(i) + ".wav";
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // A short write also aborts, so every source file has its full 1,024 bytes.
        if (fd < 0 || write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) std::abort();
        close(fd);
      }
    }
    return pattern;
  }();
  // Registered after the name is built, so the clean-up runs before the name is destroyed.
  static const bool cleanUp = std::atexit([] { DirectDelete(WorkFolder()); }) == 0;
  (void)cleanUp;
  return folder;
}

// nftw passes no user data to its callback, so DirectCopy hands both roots to CopyEntry through
// these globals. Only one direct copy can run at a time.
std::string gDirectSource;
std::string gDirectTarget;

bool CopyBytes(const char* from, const char* to) {
  const int source = open(from, O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  const int target = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // Starting at 1 enters the loop, while -1 skips it when the target could not be opened. A
  // 1,024-byte file gives 1024 and then 0 at its end; an error gives -1, so only 0 counts as
  // success.
  ssize_t copied = target < 0 ? -1 : 1;
  while (copied > 0) copied = copy_file_range(source, nullptr, target, nullptr, 1 << 30, 0);
  close(source);
  if (target >= 0) close(target);
  return copied == 0;
}

// Any result other than 0 stops the walk and makes DirectCopy abort.
int CopyEntry(const char* path, const struct stat*, int type, struct FTW*) {
  // Swaps the source root for the target root: with source "/w/source", the path
  // "/w/source/folder3/file7.wav" keeps "/folder3/file7.wav". The root itself leaves an empty rest
  // and so becomes the target folder.
  const std::string target = gDirectTarget + (path + gDirectSource.size());
  // Without FTW_DEPTH a folder is visited before its contents, so it exists by the time its files
  // are copied.
  if (type == FTW_D) return mkdir(target.c_str(), 0777);
  return CopyBytes(path, target.c_str()) ? 0 : 1;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  return type == FTW_DP ? rmdir(path) : unlink(path);
}

void DirectCopy(const std::string& source, const std::string& target) {
  gDirectSource = source;
  gDirectTarget = target;
  // Up to 16 descriptors are held by the walk, and FTW_PHYS keeps it from following symbolic
  // links.
  if (nftw(source.c_str(), CopyEntry, 16, FTW_PHYS) != 0) std::abort();
}

void DirectDelete(const std::string& path) {
  // FTW_DEPTH reports a folder after its contents, as FTW_DP, which rmdir needs because it removes
  // only empty folders.
  if (nftw(path.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH) != 0) std::abort();
}

void CopyRecursive1000(benchmark::State& state) {
  const YString source = YString::FromUTF8(WorkFolder() + "/source");
  const std::string target = WorkFolder() + "/copy";
  for (auto _ : state) {
    YFile::CopyRecursive(source, YString::FromUTF8(target));
    state.PauseTiming();
    // Also a coarse check on the timed call: if no target had been created, the walk would fail
    // and abort the run.
    DirectDelete(target);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(CopyRecursive1000)->Unit(benchmark::kMillisecond);

void CopyDirect1000(benchmark::State& state) {
  const std::string source = WorkFolder() + "/source";
  const std::string target = WorkFolder() + "/copy";
  for (auto _ : state) {
    DirectCopy(source, target);
    state.PauseTiming();
    DirectDelete(target);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(CopyDirect1000)->Unit(benchmark::kMillisecond);

void DeleteRecursive1000(benchmark::State& state) {
  const std::string target = WorkFolder() + "/doomed";
  for (auto _ : state) {
    state.PauseTiming();
    DirectCopy(WorkFolder() + "/source", target);
    state.ResumeTiming();
    // If this left the target folder behind, the next iteration's DirectCopy would fail at its
    // first mkdir and abort.
    YFile::DeleteRecursive(YString::FromUTF8(target));
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(DeleteRecursive1000)->Unit(benchmark::kMillisecond);

void DeleteDirect1000(benchmark::State& state) {
  const std::string target = WorkFolder() + "/doomed";
  for (auto _ : state) {
    state.PauseTiming();
    DirectCopy(WorkFolder() + "/source", target);
    state.ResumeTiming();
    DirectDelete(target);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(DeleteDirect1000)->Unit(benchmark::kMillisecond);

}  // namespace
