// The scroller over a content of 1,000 panels: one appearance update (the content's layout pass,
// the bars' ranges, the offsets), and one scroll-bar move through the change event to the window's
// repaint, on a shown window of the headless system.
#include <benchmark/benchmark.h>

#include "core/text/YString.h"
#include "gui/controls/YControlBenchSupport.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/panels/YScroller.h"

namespace {

// Both benchmarks build the same window, whose constructor stacks the rows in the scroller's
// content before showing it, and each then repeats one kind of change on that window. After its
// loop, each compares a result of the timed work with what the set-up must give, so a run in which
// nothing was laid out or moved reports an error instead of a figure.
constexpr int32_t kPanels = 1000;
constexpr int32_t kPanelHeight = 20;

struct ScrollerWindow : bench_gui::YShownBenchWindow {
  ScrollerWindow() : YShownBenchWindow("Editor", {400, 300}) {
    scroller = new YScroller(window.get(), YString("Scroller"),
                             YScroller::kScrollHorizontal | YScroller::kScrollVertical, 0);
    scroller->SetPosition(YPoint{10, 10});
    scroller->SetSize({300, 260});
    YPanel& content = scroller->GetContent();
    auto* stack = new bench_gui::YStackLayout(content);
    for (int32_t i = 0; i < kPanels; ++i) {
      auto* panel = bench_gui::Layered(new YPanel(&content, YString("Row"), true));
      // Rows 400 wide in a scroller 300 wide, and 1000 * 20 = 20,000 pixels of them in a height of
      // 260, make the content overflow both ways.
      panel->SetMinimumClientSize({400, kPanelHeight});
      stack->AddControl(*panel);
    }
    Show();
  }
  YScroller* scroller = nullptr;
};

void BM_ScrollerUpdateAppearance1000Panels(benchmark::State& state) {
  ScrollerWindow w;
  for (auto _ : state) {
    w.scroller->UpdateAppearance();
    benchmark::DoNotOptimize(w.scroller->GetContent().GetSize());
  }
  if (w.scroller->GetVerticalBar().GetMaximum() < kPanels * kPanelHeight)
    state.SkipWithError("the content is not measured");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollerUpdateAppearance1000Panels)->Unit(benchmark::kMicrosecond);

void BM_ScrollerBarMoveToRepaint1000Panels(benchmark::State& state) {
  ScrollerWindow w;
  YScrollBar& bar = w.scroller->GetVerticalBar();
  int32_t position = 0;
  for (auto _ : state) {
    // The XOR alternates 4000, 0, 4000 and so on, so every pass asks for a position other than the
    // last one.
    benchmark::DoNotOptimize(bar.SetPosition(position ^= 4000, true));
    w.PumpNowAndThen();
  }
  // The content shifts against the bar: position 4000 must give a y displacement of -4000.
  if (w.scroller->GetContent().GetDisplacement().y != -bar.GetScrollPosition())
    state.SkipWithError("the move does not reach the content");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollerBarMoveToRepaint1000Panels)->Unit(benchmark::kMicrosecond);

}  // namespace
