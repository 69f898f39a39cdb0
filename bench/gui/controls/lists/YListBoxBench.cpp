// The list box: UpdateItems over 10,000 rows measured from their captions; the content paint of a
// 10,000-row list showing 20 rows next to a list of 20 rows only, with texts of one length (goal:
// within 1.2 times, the rows out of view cost nothing); and the row under a point.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"
#include "support/YRobotoTestFont.h"

namespace {

// One Roboto font for every number, fixed colours, the base's metrics.
class ListBoxBenchStyle final : public YStyle {
 public:
  explicit ListBoxBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }
  YColor GetColor(int32_t number, const YControl*, uint8_t) override { return number == 1 ? 0xFF202020u : 0xFFE0E0E0u; }

 private:
  YFont& font_;
};

class ListBoxBenchWorld {
 public:
  static constexpr int32_t kShownRows = 20;

  // rows plain rows "Preset n"; a fixed row height (20) unless measured.
  ListBoxBenchWorld(int32_t rows, bool measured) : style_(roboto_.font), target_(YSize{240, 480}), drawer_(target_) {
    module_.SetGlobalStyle(&style_);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({240, 480});
    list_ = new YListBox(window_.get(), YString("List"));
    auto* store = new YListItemStore(true);
    for (int32_t i = 0; i < rows; ++i) {
      // Texts of one length, so that both lists paint the same glyphs' worth per row.
      std::string number = std::to_string(i);
      const std::string text = "Preset " + std::string(5 - number.size(), '0') + number;
      store->Add(new YPlainListItem(YCaptionRef(YString(text.c_str()), kTextAlignVCenter), YString(text.c_str())));
    }
    list_->SetSource(store, true);
    if (!measured) {
      list_->SetListFlags(YListControl::kDevicePixelHeight);
      list_->SetRequestedItemHeight(20);
    }
    list_->SetSize({240, kShownRows * 20});
    window_->RecalculateWindowLayout();
    list_->UpdateItems();
    drawer_.SetStyle(&style_);
    drawer_.SetPaintedControl(list_);
  }
  ~ListBoxBenchWorld() {
    window_.reset();
    module_.SetGlobalStyle(nullptr);
  }

  YListBox& List() noexcept { return *list_; }
  YDrawerToYBitmap& Drawer() noexcept { return drawer_; }

 private:
  YRobotoTestFont roboto_{-13.0};
  ListBoxBenchStyle style_;
  YWindowsModule module_;
  std::unique_ptr<YControl> window_;
  YListBox* list_ = nullptr;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
};

void BM_ListBoxUpdateItems10000(benchmark::State& state) {
  ListBoxBenchWorld world(10000, true);
  if (world.List().GetItemHeight() <= 0) state.SkipWithError("the rows measured nothing");
  for (auto _ : state) {
    world.List().UpdateItems();
    benchmark::DoNotOptimize(world.List().GetScrollBar().GetMaximum());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ListBoxUpdateItems10000)->Unit(benchmark::kMicrosecond);

void PaintListContent(benchmark::State& state, int32_t rows) {
  ListBoxBenchWorld world(rows, false);
  // The long list shows 20 rows from its middle.
  if (rows > ListBoxBenchWorld::kShownRows) world.List().GetScrollBar().SetPosition(rows / 2 * 20, false);
  for (auto _ : state) {
    world.Drawer().SetClipRect({0, 0, 239, 479});
    world.List().PaintContent(world.Drawer());
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_ListBoxPaint10000Rows(benchmark::State& state) { PaintListContent(state, 10000); }
void BM_ListBoxPaint20Rows(benchmark::State& state) { PaintListContent(state, ListBoxBenchWorld::kShownRows); }
BENCHMARK(BM_ListBoxPaint10000Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListBoxPaint20Rows)->Unit(benchmark::kMicrosecond);

void BM_ListBoxItemAtPoint(benchmark::State& state) {
  ListBoxBenchWorld world(10000, false);
  world.List().GetScrollBar().SetPosition(100000, false);
  int32_t y = 0;
  for (auto _ : state) {
    y = (y + 37) % 400;
    benchmark::DoNotOptimize(world.List().ItemAtPoint({50, y}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListBoxItemAtPoint);

}  // namespace
