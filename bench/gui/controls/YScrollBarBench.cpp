// The scroll bar: one thumb-drag move (HandleTrackInput, then UpdateThumb as the next paint runs
// it) beside SetPosition alone, and one wheel notch through the routing of a shown window of the
// headless system.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/text/YString.h"
#include "gui/controls/YScrollBar.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

// Times the scroll bar called directly and behind its window's input dispatch. Each benchmark
// builds its own ScrollBarWindow, so no position or drag carries over from one to the next. Every
// loop alternates between two inputs, so that a pass does not repeat the one before it. The drag
// and wheel benchmarks report an error when their event has no effect on the bar, since the time
// would then describe something else.
constexpr int32_t kBarArrow = 16;

struct ScrollBarWindow {
  ScrollBarWindow() {
    windows = YWindows::Get();
    windows->SetWindowSystem(&system);
    window = std::make_unique<YControl>(&module.GetRootControl(), YString("Editor"));
    window->SetSize({400, 300});
    bar = new YScrollBar(window.get(), YString("Bar"), 2, 0, 9999, 0, 100);
    bar->SetPosition(YPoint{10, 10});
    bar->SetSize({16, 280});
    system.CreateNativeWindow(*window, YString("Bench"), false, {}, {400, 300}, false);
    window->SetFlag(YControlFlag::NativeWindow, true);
    system.ShowFromAnyThread(*window);
    windows->RegisterWindow(window.get());
    window->RecalculateWindowLayout();
    system.Activate(*window);
    system.ProcessPendingMessages();
  }
  // The window goes first, while the module whose root control is its parent still exists; the
  // system then handles what the deletion left pending.
  ~ScrollBarWindow() {
    window.reset();
    system.ProcessPendingMessages();
  }
  YInputEvent At(int32_t kind, int32_t y) const {
    YInputEvent event;
    event.kind = kind;
    event.control = window.get();
    // The bar is placed over x 10 to 25 of the window, so 18 falls on it; y has to lie within 10
    // to 289 to do the same.
    event.x = 18;
    event.y = y;
    return event;
  }

  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;  // goes before the system it was handed
  YWindows* windows = nullptr;
  std::unique_ptr<YControl> window;
  YScrollBar* bar = nullptr;
};

void BM_ScrollBarThumbDrag(benchmark::State& state) {
  ScrollBarWindow w;
  YScrollBar& bar = *w.bar;
  // The thumb has to be worked out before GetThumbFirst is read for the grab point.
  bar.UpdateThumb(kBarArrow, kBarArrow);
  const int32_t grab = bar.GetWindowOrigin().y + bar.GetThumbFirst() + 2;
  bar.HandleTrackInput(kBarArrow, w.At(YInputEvent::kLeftPress, grab));
  if (!bar.IsDragging()) state.SkipWithError("the press missed the thumb");
  int32_t step = 0;
  int64_t n = 0;
  for (auto _ : state) {
    // step runs 7, 0, 7, 0, so the pointer swings between grab + 7 and grab and each move is a
    // change.
    bar.HandleTrackInput(kBarArrow, w.At(YInputEvent::kMove, grab + (step ^= 7)));
    bar.UpdateThumb(kBarArrow, kBarArrow);
    benchmark::DoNotOptimize(bar.GetThumbLast());
    // Runs on passes 1024, 2048 and so on, inside the timed loop, which spreads its cost thinly.
    if ((++n & 1023) == 0) w.system.ProcessPendingMessages();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollBarThumbDrag);

void BM_ScrollBarSetPosition(benchmark::State& state) {
  ScrollBarWindow w;
  YScrollBar& bar = *w.bar;
  int32_t position = 0;
  int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bar.SetPosition(position ^= 250, true));
    if ((++n & 1023) == 0) w.system.ProcessPendingMessages();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollBarSetPosition);

void BM_ScrollBarWheelNotchRouted(benchmark::State& state) {
  ScrollBarWindow w;
  // Starting mid-range leaves room for a notch either way; the alternating sign in the loop keeps
  // the bar from drifting to an end.
  w.bar->SetPosition(5000, false);
  YInputEvent hover = w.At(YInputEvent::kMove, 150);
  w.window->DispatchInputEvent(hover);
  int32_t delta = 120;
  int64_t n = 0;
  for (auto _ : state) {
    YInputEvent wheel = w.At(YInputEvent::kWheel, 150);
    wheel.wheelDelta = (delta = -delta);
    benchmark::DoNotOptimize(w.window->DispatchInputEvent(wheel));
    if ((++n & 1023) == 0) w.system.ProcessPendingMessages();
  }
  // Taken just before the probe instead of assuming 5000, because an odd number of passes leaves
  // one notch without its opposite.
  const int32_t before = w.bar->GetScrollPosition();
  YInputEvent probe = w.At(YInputEvent::kWheel, 150);
  probe.wheelDelta = 120;
  w.window->DispatchInputEvent(probe);
  if (w.bar->GetScrollPosition() == before) state.SkipWithError("the wheel does not reach the bar");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollBarWheelNotchRouted);

}  // namespace
