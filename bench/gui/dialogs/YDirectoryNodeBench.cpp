// Listing a decorated directory node of 2,000 subdirectories (each with its icon and a look for its
// ".dirsettings", a tenth of them having one) next to YFile::GetFileList of the same directory, the
// reference of the ratio (goal: within 3x); and SortDirectoryNodes of 25,600 nodes in listing order.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/files/YFileList.h"
#include "gui/dialogs/YDirectoryNode.h"

namespace {

// Both listing benchmarks compare their result with this number, so NodeFolder has to make exactly
// this many directories.
constexpr int kFolders = 2000;
constexpr int kSortedNodes = 25600;

// Made by the first call and shared afterwards. The benchmarks call it before their timed loop, so
// making the directories is not measured.
const std::string& NodeFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    // An unset or relative TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, so
    // pattern then holds the real path.
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-nodes-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    for (int f = 0; f < kFolders; ++f) {
      const std::string sub = pattern + "/Session " + std::to_string(f);
      mkdir(sub.c_str(), 0777);
      // Every tenth directory gets a file, 200 in all, with priorities from -1 to 1: f = 0 gives
      // -1, f = 10 gives 0, f = 20 gives 1.
      if (f % 10 == 0) std::ofstream(sub + "/.dirsettings") << "<dir priority=\"" << (f % 3) - 1 << "\" font=\"bold\"/>";
    }
    return pattern;
  }();
  // Registered after folder is constructed, so the handler runs before that string is destroyed
  // and can still read the path.
  static const bool cleanUp = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(NodeFolder(), ignored);
  }) == 0;
  (void)cleanUp;
  return folder;
}

void BM_DirectoryNodeListDecorated(benchmark::State& state) {
  const YString path = YString::FromUTF8(NodeFolder());
  for (auto _ : state) {
    // A new node in each pass; its destruction at the end of the body is timed too.
    YDirectoryNode root(path, YDirectoryNode::kDecorated, 0);
    root.EnsureScanned();
    if (root.GetChildCount() != kFolders) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(root.GetChild(0).GetIcon());
  }
  state.SetItemsProcessed(state.iterations() * kFolders);
}
BENCHMARK(BM_DirectoryNodeListDecorated)->Unit(benchmark::kMillisecond);

void BM_DirectoryNodeFileListReference(benchmark::State& state) {
  const YString path = YString::FromUTF8(NodeFolder());
  for (auto _ : state) {
    YStringArray names;
    YFile::GetFileList(true, false, path, path, false, names);
    if (names.Count() != kFolders) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(names.Count());
  }
  state.SetItemsProcessed(state.iterations() * kFolders);
}
BENCHMARK(BM_DirectoryNodeFileListReference)->Unit(benchmark::kMillisecond);

// Nodes as a listing of recordings delivers them: in the file system's order, mixed priorities.
void BM_SortDirectoryNodes(benchmark::State& state) {
  YDirectoryNodeList source;
  YFileEntry entry;
  entry.isDirectory = true;
  uint32_t seed = 12345;
  for (int i = 0; i < kSortedNodes; ++i) {
    // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same nodes in every run.
    // The first step yields 87628868: name "Take 28868", top two bits 0, priority -1.
    seed = seed * 1664525u + 1013904223u;
    entry.name = YString::FromUTF8("Take " + std::to_string(seed % 100000));
    auto* node = new YDirectoryNode(YString(), 0, entry);
    // The top two bits are 0 to 3, so priorities run from -1 to 2.
    node->priority = static_cast<int8_t>(seed >> 30) - 1;
    source.Add(node);
  }
  YDirectoryNodeList work;
  // Gives work its full length once, so that the loop can refill it by index.
  for (int i = 0; i < kSortedNodes; ++i) work.Add(nullptr);
  for (auto _ : state) {
    // The previous pass left work sorted; the unsorted order is restored outside the measured
    // time.
    state.PauseTiming();
    for (int i = 0; i < kSortedNodes; ++i) work.Items()[i] = source[i];
    state.ResumeTiming();
    SortDirectoryNodes(work);
    benchmark::DoNotOptimize(work.Items()[0]);
  }
  // Both lists hold the same pointers, so the nodes are deleted through one of them only.
  DeleteDirectoryNodes(work, YKeep::Keep, YFreeStorage::Yes);
  state.SetItemsProcessed(state.iterations() * kSortedNodes);
}
BENCHMARK(BM_SortDirectoryNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
