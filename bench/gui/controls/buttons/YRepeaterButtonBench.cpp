// Repeater buttons and check boxes: one repeat tick (the click, the shorter period, the timer
// restarted) until its deferred click event ran; a radio group's update over 100 members; a check
// box toggled by a left press routed through a shown native window of the headless system, beside
// Toggle called directly.
#include <benchmark/benchmark.h>

#include <vector>

#include "gui/controls/YControlInputBenchSupport.h"
#include "core/text/YString.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YRepeaterButton.h"

namespace {

// The box covers x 10 to 89 and y 5 to 28 of the window, so this point lies on it and well clear
// of the repeater, which starts at x 100.
constexpr YPoint kBoxPoint{20, 15};

using bench_gui::YControlEventCounter;

// One window serves the repeater and the check box benchmarks. Both controls get their place and
// size before Show, so the loops start from a finished window.
struct YRepeatBenchWindow : bench_gui::YShownBenchWindow {
  YRepeatBenchWindow() : YShownBenchWindow("Panel", {200, 60}) {
    repeater = new YRepeaterButton(window.get(), YString("Up"), YCaptionRef(YString("+"), 24));
    repeater->SetPosition({100, 5});
    repeater->SetSize({40, 24});
    box = new YCheckBox(window.get(), YString("Box"), YCaptionRef(YString("Box"), 24));
    box->SetPosition({10, 5});
    box->SetSize({80, 24});
    Show();
  }
  YRepeaterButton* repeater = nullptr;
  YCheckBox* box = nullptr;
};

void BM_RepeaterTickUntilTheClickRan(benchmark::State& state) {
  YRepeatBenchWindow bench;
  YControlEventCounter listener;
  bench.repeater->ButtonClicked.AddCallback(&listener, &YControlEventCounter::OnClick);
  for (auto _ : state) {
    // Repeat only defers the click event, so the flush belongs in the same iteration. Without it
    // the listener would still stand at 0 when the count is checked.
    bench.repeater->Repeat();
    GetDeferredCallQueue().Flush();  // what the window manager's tick does
  }
  // Nothing flushes the queue between this release and the check, so a click it might defer cannot
  // upset the count.
  bench.repeater->ReleaseAt({});
  if (listener.clicks != state.iterations()) state.SkipWithError("not every tick clicked");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RepeaterTickUntilTheClickRan);

void BM_RadioGroupUpdateOver100Members(benchmark::State& state) {
  YControl window;
  YRadioGroup group;
  std::vector<YCheckBox*> boxes;
  for (int i = 0; i < 100; ++i) {
    boxes.push_back(new YCheckBox(&window, YString("Box"), YCaptionRef()));
    group.Add(boxes.back());
  }
  size_t next = 0;
  for (auto _ : state) {
    group.Select(boxes[next]);
    // 37 and 100 share no factor, so the walk 0, 37, 74, 11, ... visits all 100 members before it
    // repeats, and no two calls in a row select the same one.
    next = (next + 37) % boxes.size();
  }
  if (group.GetCurrent() == nullptr) state.SkipWithError("no member checked");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RadioGroupUpdateOver100Members);

void BM_CheckBoxToggleThroughTheRouting(benchmark::State& state) {
  YRepeatBenchWindow bench;
  YControlEventCounter listener;
  bench.box->Changed.AddCallback(&listener, &YControlEventCounter::OnChanged);
  for (auto _ : state) {
    bench.PressAndRelease(kBoxPoint);
    bench.PumpNowAndThen();
  }
  // Equality catches a missed press as well as one that toggles twice, for instance on the press
  // and again on the release.
  if (listener.changes != state.iterations()) state.SkipWithError("not every press toggled");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckBoxToggleThroughTheRouting);

void BM_CheckBoxToggleCalledDirectly(benchmark::State& state) {
  // The same shown window as in the routed benchmark, which leaves the input path and the pumping
  // as the difference between the two.
  YRepeatBenchWindow bench;
  YControlEventCounter listener;
  bench.box->Changed.AddCallback(&listener, &YControlEventCounter::OnChanged);
  for (auto _ : state) bench.box->Toggle();
  if (listener.changes != state.iterations()) state.SkipWithError("not every call toggled");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckBoxToggleCalledDirectly);

}  // namespace
