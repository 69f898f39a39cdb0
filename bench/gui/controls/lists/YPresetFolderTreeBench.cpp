// The preset folder tree: rebuilding the rows of a 10,000-folder tree with every folder open, next
// to the plain tree control rebuilding a tree of YTreeNodes of the same shape (goal: within 1.1
// times, both being the same tree code).
#include <benchmark/benchmark.h>

#include <memory>

#include "gui/controls/lists/YPresetFolderTree.h"
#include "gui/controls/lists/YTreeControl.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kFolderTop = 100;
constexpr int32_t kFolderEach = 99;  // 100 + 100 x 99 = 10,000 folders below the root

// A laid-out tree of either kind in a window of its own.
template <class Tree>
class FolderBenchWorld {
 public:
  FolderBenchWorld() {
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({260, 640});
    tree_ = new Tree(window_.get(), YString("Tree"));
    tree_->SetListFlags(YListControl::kDevicePixelHeight);
    tree_->SetRequestedItemHeight(20);
    auto& root = tree_->NewRoot();
    for (int32_t i = 0; i < kFolderTop; ++i) {
      auto& branch = root.AppendChild(YString("Folder"));
      branch.SetOpen(true);
      for (int32_t j = 0; j < kFolderEach; ++j) branch.AppendChild(YString("Folder")).SetOpen(true);
    }
    root.SetOpen(true);
    tree_->SetSize({260, 600});
    window_->RecalculateWindowLayout();
    tree_->SetFlag(YControlFlag::Realized, true);
    tree_->SetFlag(YControlFlag::AppearanceTouched, true);
    tree_->Actualise();
  }
  Tree& Get() noexcept { return *tree_; }

 private:
  YWindowsModule module_;
  std::unique_ptr<YControl> window_;
  Tree* tree_ = nullptr;
};

template <class Tree>
void RebuildFolderRows(benchmark::State& state) {
  FolderBenchWorld<Tree> world;
  if (world.Get().GetRowCount() != 10001) state.SkipWithError("not every folder has a row");
  for (auto _ : state) {
    world.Get().Actualise();
    benchmark::DoNotOptimize(world.Get().GetRowCount());
  }
  state.SetItemsProcessed(state.iterations() * 10001);
}

void BM_PresetFolderTreeRebuildRows10000(benchmark::State& state) { RebuildFolderRows<YPresetFolderTree>(state); }
void BM_PresetFolderTreeReferenceTreeControl10000(benchmark::State& state) { RebuildFolderRows<YTreeControl>(state); }
BENCHMARK(BM_PresetFolderTreeRebuildRows10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresetFolderTreeReferenceTreeControl10000)->Unit(benchmark::kMicrosecond);

}  // namespace
