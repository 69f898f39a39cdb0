// The scroll bar: one thumb-drag move (HandleTrackInput, then UpdateThumb as the next paint runs
// it) beside SetPosition alone, and one wheel notch through the routing of a shown window of the
// headless system.
#include <benchmark/benchmark.h>

#include "gui/controls/YControlInputBenchSupport.h"
#include "core/text/YString.h"
#include "gui/controls/lists/YScrollBar.h"

namespace {

// Passed to both UpdateThumb and HandleTrackInput, so the press is tested against the thumb as it
// was laid out. Arrows of 16 leave 280 - 32 = 248 pixels of track.
constexpr int32_t kBarArrow = 16;

// In window coordinates: the bar covers x 10 to 25, so 18 is its middle.
constexpr int32_t kBarX = 18;

struct ScrollBarWindow : bench_gui::YShownBenchWindow {
  ScrollBarWindow() : YShownBenchWindow("Editor", {400, 300}) {
    bar = new YScrollBar(window.get(), YString("Bar"), 2, 0, 9999, 0, 100);
    bar->SetPosition(YPoint{10, 10});
    bar->SetSize({16, 280});
    Show();
  }
  YScrollBar* bar = nullptr;
};

void BM_ScrollBarThumbDrag(benchmark::State& state) {
  ScrollBarWindow w;
  YScrollBar& bar = *w.bar;
  // Must run before GetThumbFirst is read, because it places the thumb that the grab point is
  // worked out from.
  bar.UpdateThumb(kBarArrow, kBarArrow);
  const int32_t grab = bar.GetWindowOrigin().y + bar.GetThumbFirst() + 2;
  // A single press before the loop starts the drag, and with no release it lasts for all the
  // moves.
  bar.HandleTrackInput(kBarArrow, w.At(YInputEvent::kLeftPress, {kBarX, grab}));
  if (!bar.IsDragging()) state.SkipWithError("the press missed the thumb");
  int32_t step = 0;
  for (auto _ : state) {
    // The offset alternates 7, 0, 7, 0, so every move shifts the pointer yet the drag never drifts
    // towards an end.
    bar.HandleTrackInput(kBarArrow, w.At(YInputEvent::kMove, {kBarX, grab + (step ^= 7)}));
    bar.UpdateThumb(kBarArrow, kBarArrow);
    benchmark::DoNotOptimize(bar.GetThumbLast());
    w.PumpNowAndThen();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollBarThumbDrag);

void BM_ScrollBarSetPosition(benchmark::State& state) {
  ScrollBarWindow w;
  YScrollBar& bar = *w.bar;
  int32_t position = 0;
  for (auto _ : state) {
    // Alternates 250 and 0, so no call repeats the position set by the one before.
    benchmark::DoNotOptimize(bar.SetPosition(position ^= 250, true));
    w.PumpNowAndThen();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollBarSetPosition);

void BM_ScrollBarWheelNotchRouted(benchmark::State& state) {
  ScrollBarWindow w;
  // Starting mid-range leaves room for a notch in either direction. With delta alternating -120
  // and 120, the bar hovers around this position.
  w.bar->SetPosition(5000, false);
  YInputEvent hover = w.At(YInputEvent::kMove, {kBarX, 150});
  w.window->DispatchInputEvent(hover);
  int32_t delta = 120;
  for (auto _ : state) {
    YInputEvent wheel = w.At(YInputEvent::kWheel, {kBarX, 150});
    wheel.wheelDelta = (delta = -delta);
    benchmark::DoNotOptimize(w.window->DispatchInputEvent(wheel));
    w.PumpNowAndThen();
  }
  // Checked after the timed loop with one extra notch, as alternating notches can end where they
  // began and so prove nothing.
  const int32_t before = w.bar->GetScrollPosition();
  YInputEvent probe = w.At(YInputEvent::kWheel, {kBarX, 150});
  probe.wheelDelta = 120;
  w.window->DispatchInputEvent(probe);
  if (w.bar->GetScrollPosition() == before) state.SkipWithError("the wheel does not reach the bar");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollBarWheelNotchRouted);

}  // namespace
