// The directory tree: rebuilding the rows of a tree of 10,000 listed directories, all open (ms),
// next to the plain tree control with 10,000 nodes of the same shape, the reference of the ratio
// (goal: within 1.5x); and loading a stored state whose selected path is 5 levels deep (µs).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "gui/controls/lists/YTreeControl.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"

namespace {

// 100 top-level directories of 99 subdirectories: 10,000 listed directories.
constexpr int kTop = 100;
constexpr int kEach = 99;
constexpr int kDepth = 5;
constexpr int32_t kRowHeight = 20;

const std::string& TreeFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-dirtree-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    for (int t = 0; t < kTop; ++t) {
      const std::string top = pattern + "/wide/Folder " + std::to_string(t);
      std::filesystem::create_directories(top);
      for (int e = 0; e < kEach; ++e) mkdir((top + "/Take " + std::to_string(e)).c_str(), 0777);
    }
    // A path 5 levels deep with a few siblings on each level.
    std::string level = pattern + "/deep";
    for (int d = 0; d < kDepth; ++d) {
      for (int s = 0; s < 4; ++s) std::filesystem::create_directories(level + "/Level " + std::to_string(d) + "-" + std::to_string(s));
      level += "/Level " + std::to_string(d) + "-0";
    }
    return pattern;
  }();
  static const bool cleanUp = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(TreeFolder(), ignored);
  }) == 0;
  (void)cleanUp;
  return folder;
}

// A window of the module holding one tree, laid out as a shown control would be.
class TreeBenchWindow {
 public:
  TreeBenchWindow() {
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({260, 640});
  }
  YControl& Window() noexcept { return *window_; }
  template <typename Tree>
  void Prepare(Tree& tree) {
    tree.SetListFlags(YListControl::kDevicePixelHeight);
    tree.SetRequestedItemHeight(kRowHeight);
    tree.SetSize({260, 30 * kRowHeight});
    window_->RecalculateWindowLayout();
    tree.SetFlag(YControlFlag::Realized, true);
    tree.SetFlag(YControlFlag::AppearanceTouched, true);
  }

 private:
  YWindowsModule module_;
  std::unique_ptr<YControl> window_;
};

void BM_DirectoryTreeActualise10000(benchmark::State& state) {
  const YString root = YString::FromUTF8(TreeFolder() + "/wide");
  TreeBenchWindow world;
  auto* tree = new YDirectoryTree(&world.Window(), YString("Tree"), root, false, false);
  world.Prepare(*tree);
  tree->SetOpenAll(nullptr, true, true);
  if (tree->GetRowCount() != 1 + kTop * (1 + kEach)) state.SkipWithError("not every directory has a row");
  for (auto _ : state) {
    tree->Actualise();
    benchmark::DoNotOptimize(tree->GetRowCount());
  }
  state.SetItemsProcessed(state.iterations() * tree->GetRowCount());
}
BENCHMARK(BM_DirectoryTreeActualise10000)->Unit(benchmark::kMillisecond);

// The reference: the plain tree control of the same shape.
void BM_TreeControlActualise10000(benchmark::State& state) {
  TreeBenchWindow world;
  auto* tree = new YTreeControl(&world.Window(), YString("Tree"));
  world.Prepare(*tree);
  YTreeNode& root = tree->NewRoot();
  for (int t = 0; t < kTop; ++t) {
    YTreeNode& top = root.AppendChild(YString(("Folder " + std::to_string(t)).c_str()));
    for (int e = 0; e < kEach; ++e) top.AppendChild(YString(("Take " + std::to_string(e)).c_str()));
  }
  tree->Actualise();
  if (tree->GetRowCount() != 1 + kTop * (1 + kEach)) state.SkipWithError("not every node has a row");
  for (auto _ : state) {
    tree->Actualise();
    benchmark::DoNotOptimize(tree->GetRowCount());
  }
  state.SetItemsProcessed(state.iterations() * tree->GetRowCount());
}
BENCHMARK(BM_TreeControlActualise10000)->Unit(benchmark::kMillisecond);

// The state of a tree with the path open and its deepest directory selected, loaded again and again:
// each load reads the root and the five directories on the way afresh.
void BM_DirectoryTreeLoadState5Levels(benchmark::State& state) {
  const YString root = YString::FromUTF8(TreeFolder() + "/deep");
  TreeBenchWindow world;
  auto* tree = new YDirectoryTree(&world.Window(), YString("Tree"), root, false, false);
  world.Prepare(*tree);
  tree->Actualise();
  tree->SelectRelativePath(YString("Level 0-0/Level 1-0/Level 2-0/Level 3-0/Level 4-0"), false);
  YXMLItem saved(YString("Tree"));
  tree->SaveState(saved);
  for (auto _ : state) {
    tree->LoadState(saved);
    benchmark::DoNotOptimize(tree->GetCurrentNode());
  }
  if (tree->GetCurrentNode() == nullptr || tree->GetCurrentNode()->GetDepth() != kDepth)
    state.SkipWithError("the selected path did not come back");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectoryTreeLoadState5Levels)->Unit(benchmark::kMicrosecond);

}  // namespace
