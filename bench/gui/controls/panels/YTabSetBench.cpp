// The tab set: the minimum content size and the tab layout of 50 scrolling tabs that each hold a
// container with a button (captions measured in Roboto), and a left press that selects a tab until
// its page is shown (the pages are plain controls; the window has no native window).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/system/YInputEvent.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/panels/YTabSet.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"
#include "support/YRobotoTestFont.h"

namespace {

// Each benchmark builds its own world of 50 tabs, whose constructor installs the style, fills the
// tab set and lays it out once before any timing starts. The loops then call the tab set directly,
// either measuring it, placing its tabs or handing it mouse events. Deferred calls are not run
// inside the loops; the queue is flushed after the clicks and again during teardown.
class TabSetBenchStyle final : public YStyle {
 public:
  explicit TabSetBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

class TabSetBenchWorld {
 public:
  explicit TabSetBenchWorld(int32_t count) : style_(roboto_.font) {
    module_.SetGlobalStyle(&style_);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    tabs_ = new YTabSet(window_.get(), YString("Tabs"), false);
    tabs_->SetSize({600, 24});
    for (int32_t i = 0; i < count; ++i) {
      const std::string text = "Band " + std::to_string(i);
      auto* page = new YControl(window_.get(), YString(text.c_str()));
      YTabSetItem& item = tabs_->AddItem(YCaptionRef(YString(text.c_str()), 0x18), page);
      auto* solo = new YButton(window_.get(), YString("Solo"), YCaptionRef(YString("S"), 0x18));
      tabs_->AddControlToTab(item, *solo, false);
      item.GetTabContainer()->SetMinimumSize({16, 16});
    }
    // The explicit sizes follow the layout pass, so the pass cannot replace them.
    window_->UpdateLayoutTreePass();
    window_->SetSize({640, 200});
    // Right and bottom are inclusive: 20 to 619 is 600 wide and 10 to 33 is 24 high, the size set
    // above.
    tabs_->ApplySizePolicy({20, 10, 619, 33});
    tabs_->UpdateGeometry();
    tabs_->LayOutTabs();
  }
  ~TabSetBenchWorld() {
    window_.reset();
    // Calls still queued run after the window is gone but while the module and the style exist.
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
  }
  YTabSet& Tabs() noexcept { return *tabs_; }

 private:
  // The order matters: style_ keeps a reference to the font in roboto_, so the font must be built
  // first and destroyed last.
  YRobotoTestFont roboto_{-13.0};
  TabSetBenchStyle style_;
  YWindowsModule module_;
  std::unique_ptr<YControl> window_;
  YTabSet* tabs_ = nullptr;
};

void BM_TabSetMinimumContentSize50(benchmark::State& state) {
  TabSetBenchWorld world(50);
  // Declared outside the loop so that the last result can be checked afterwards.
  YSize minimum, preferred;
  for (auto _ : state) {
    world.Tabs().GetMinimumContentSize(minimum, preferred);
    benchmark::DoNotOptimize(minimum);
  }
  if (minimum.width <= 0) state.SkipWithError("the tabs measured nothing");
}
BENCHMARK(BM_TabSetMinimumContentSize50)->Unit(benchmark::kMicrosecond);

void BM_TabSetLayOutTabs50(benchmark::State& state) {
  TabSetBenchWorld world(50);
  // An error set before the loop keeps the loop from running at all.
  if (world.Tabs().GetChildArea().IsEmpty()) state.SkipWithError("the tab set was not laid out");
  for (auto _ : state) {
    world.Tabs().LayOutTabs();
    benchmark::DoNotOptimize(world.Tabs().GetItem(49).GetTabContainer()->GetPosition());
  }
}
BENCHMARK(BM_TabSetLayOutTabs50)->Unit(benchmark::kMicrosecond);

// Alternates between the first two tabs, each press ending with the tab's page shown.
void BM_TabSetClickSelectsTab(benchmark::State& state) {
  TabSetBenchWorld world(50);
  YTabSet& tabs = world.Tabs();
  int32_t target = 1;
  if (tabs.GetChildArea().IsEmpty()) state.SkipWithError("the tab set was not laid out");
  for (auto _ : state) {
    // Read anew in each pass, so the press follows the tab if the row has moved.
    const YRect r = tabs.GetTabRect(target);
    YInputEvent press;
    press.kind = YInputEvent::kLeftPress;
    // The tab's rectangle is relative to the tab set, so the window origin is added: left 0 and
    // right 39 give origin.x + 19.
    press.x = tabs.GetWindowOrigin().x + (r.left + r.right) / 2;
    press.y = tabs.GetWindowOrigin().y + (r.top + r.bottom) / 2;
    tabs.HandleEvent(press);
    YInputEvent release = press;
    release.kind = YInputEvent::kLeftRelease;
    tabs.HandleEvent(release);
    // The queue has not been flushed here, so the page must be shown by the event handling itself.
    if (!tabs.GetItem(target).GetPage()->IsVisible()) state.SkipWithError("the page was not shown");
    target = 1 - target;
  }
  // Runs what the presses posted while the tab set still exists; the destructor's own flush comes
  // after the window is destroyed.
  GetDeferredCallQueue().Flush();
}
BENCHMARK(BM_TabSetClickSelectsTab)->Unit(benchmark::kMicrosecond);

}  // namespace
