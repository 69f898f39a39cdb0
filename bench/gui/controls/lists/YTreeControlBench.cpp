// The tree control: rebuilding the rows of a 100,000-node tree with every node open (ms); the
// content paint of that tree showing 30 rows from its middle next to a tree of 30 nodes, with
// captions of one length (goal: within 1.3 times, the rows out of view cost nothing).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/lists/YTreeControl.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"
#include "support/YRobotoTestFont.h"

namespace {

// One Roboto font for every number, fixed colours, the base's metrics and a check box of 12.
class TreeBenchStyle final : public YStyle {
 public:
  explicit TreeBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }
  YColor GetColor(int32_t number, const YControl*, uint8_t) override { return number == 1 ? 0xFF202020u : 0xFFE0E0E0u; }
  int32_t GetMetric(int32_t number) override {
    return number == YListControl::kMetricTreeItemCheckBoxSize ? 12 : YStyle::GetMetric(number);
  }

 private:
  YFont& font_;
};

class TreeBenchWorld {
 public:
  static constexpr int32_t kShownRows = 30;
  static constexpr int32_t kRowHeight = 20;

  // A root with `top` children of `each` children apiece, all open, check boxes shown.
  TreeBenchWorld(int32_t top, int32_t each) : style_(roboto_.font), target_(YSize{260, 640}), drawer_(target_) {
    module_.SetGlobalStyle(&style_);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({260, 640});
    tree_ = new YTreeControl(window_.get(), YString("Tree"));
    tree_->SetListFlags(YListControl::kDevicePixelHeight | YListControl::kItemChecks);
    tree_->SetRequestedItemHeight(kRowHeight);
    YTreeNode& root = tree_->NewRoot();
    root.SetCaption(YCaptionRef(YString("Node 000000"), kTextAlignVCenter));
    int32_t number = 0;
    // Texts of one length, so that both trees paint the same glyphs' worth per row.
    const auto text = [&number] {
      const std::string digits = std::to_string(++number);
      return YString(("Node " + std::string(6 - digits.size(), '0') + digits).c_str());
    };
    for (int32_t i = 0; i < top; ++i) {
      YTreeNode& branch = root.AppendChild(text());
      for (int32_t j = 0; j < each; ++j) branch.AppendChild(text());
    }
    tree_->SetSize({260, kShownRows * kRowHeight});
    window_->RecalculateWindowLayout();
    // As a laid-out control: a rebuild keeps the current node where it is.
    tree_->SetFlag(YControlFlag::Realized, true);
    tree_->SetFlag(YControlFlag::AppearanceTouched, true);
    tree_->Actualise();
    drawer_.SetStyle(&style_);
    drawer_.SetPaintedControl(tree_);
  }
  ~TreeBenchWorld() {
    window_.reset();
    module_.SetGlobalStyle(nullptr);
  }

  YTreeControl& Tree() noexcept { return *tree_; }
  YDrawerToYBitmap& Drawer() noexcept { return drawer_; }

 private:
  YRobotoTestFont roboto_{-13.0};
  TreeBenchStyle style_;
  YWindowsModule module_;
  std::unique_ptr<YControl> window_;
  YTreeControl* tree_ = nullptr;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
};

// 1 + 100 + 100 x 999 = 100,001 nodes.
void BM_TreeControlActualise100000(benchmark::State& state) {
  TreeBenchWorld world(100, 999);
  if (world.Tree().GetRowCount() != 100001) state.SkipWithError("not every node has a row");
  for (auto _ : state) {
    world.Tree().Actualise();
    benchmark::DoNotOptimize(world.Tree().GetRowCount());
  }
  state.SetItemsProcessed(state.iterations() * 100001);
}
BENCHMARK(BM_TreeControlActualise100000)->Unit(benchmark::kMillisecond);

void PaintTreeContent(benchmark::State& state, int32_t top, int32_t each) {
  TreeBenchWorld world(top, each);
  const int32_t rows = world.Tree().GetRowCount();
  // The large tree shows 30 rows from its middle.
  if (rows > TreeBenchWorld::kShownRows)
    world.Tree().GetScrollBar().SetPosition(rows / 2 * TreeBenchWorld::kRowHeight, false);
  for (auto _ : state) {
    world.Drawer().SetClipRect({0, 0, 259, 639});
    world.Tree().PaintContent(world.Drawer());
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_TreeControlPaint100000Nodes(benchmark::State& state) { PaintTreeContent(state, 100, 999); }
// 1 + 1 + 28 = 30 nodes, all shown, at the depths of the large tree's middle.
void BM_TreeControlPaint30Nodes(benchmark::State& state) { PaintTreeContent(state, 1, 28); }
BENCHMARK(BM_TreeControlPaint100000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeControlPaint30Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
