// A recursive, sorted file list of 10,000 files through YFile::GetFileList (names decoded, joined,
// natural order) next to a plain readdir walk collecting byte strings and std::sort. Items are
// entries, so the rate reads as entries per second.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/YFile.h"

namespace {

// Both benchmarks list one shared tree, which the first call of ListFolder builds before any timed
// loop starts and which is removed at exit. Each iteration collects into a fresh container and
// checks that exactly kFiles entries came back, so a listing that misses files or adds folders is
// reported as an error instead of a fast time.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kFiles = kFolders * kFilesPerFolder;

// A work folder of kFolders folders with kFilesPerFolder empty files each, named as recordings are.
const std::string& ListFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used; an unset, empty or relative one falls back to /tmp.
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-list-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on the string holds the real folder path.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    for (int f = 0; f < kFolders; ++f) {
      const std::string sub = pattern + "/Session " + std::to_string(f);
      mkdir(sub.c_str(), 0777);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        const std::string file = sub + "/Take " + std::to_string(i) + ".wav";
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) std::abort();
        close(fd);
      }
    }
    return pattern;
  }();
  // Registered once the folder name exists, so at exit the handler runs before that string is
  // destroyed. The error_code overload reports a failed removal without throwing.
  static const bool cleanUp = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(ListFolder(), ignored);
  }) == 0;
  (void)cleanUp;
  return folder;
}

// Collects paths relative to the starting folder: `folder` is the path to open, `prefix` what goes
// before each name, empty at the top level. Folders are descended into but not added themselves.
void DirectWalk(const std::string& folder, const std::string& prefix, std::vector<std::string>& out) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return;
  while (const dirent* entry = readdir(directory)) {
    const char* name = entry->d_name;
    // Skips "." and "..", which would otherwise make the recursion revisit the same folders; other
    // names with a leading dot, such as ".a", are kept.
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    std::string relative = prefix.empty() ? std::string(name) : prefix + "/" + name;
    if (entry->d_type == DT_DIR) {
      DirectWalk(folder + "/" + name, relative, out);
    } else {
      out.push_back(std::move(relative));
    }
  }
  closedir(directory);
}

void FileListRecursiveSorted10k(benchmark::State& state) {
  const YString folder = YString::FromUTF8(ListFolder());
  for (auto _ : state) {
    YStringArray out;
    YFile::GetFileList(false, true, folder, folder, true, out);
    if (out.Count() != kFiles) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(out.Items());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(FileListRecursiveSorted10k)->Unit(benchmark::kMillisecond);

void DirectReaddirWalkAndSort10k(benchmark::State& state) {
  const std::string& folder = ListFolder();
  for (auto _ : state) {
    std::vector<std::string> out;
    DirectWalk(folder, std::string(), out);
    // This compares plain bytes, so "Take 10.wav" comes before "Take 2.wav", unlike in a natural
    // order.
    std::sort(out.begin(), out.end());
    if (out.size() != kFiles) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(DirectReaddirWalkAndSort10k)->Unit(benchmark::kMillisecond);

}  // namespace
