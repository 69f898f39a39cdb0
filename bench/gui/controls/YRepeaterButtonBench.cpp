// Repeater buttons and check boxes: one repeat tick (the click, the shorter period, the timer
// restarted) until its deferred click event ran; a radio group's update over 100 members; a check
// box toggled by a left press routed through a shown native window of the headless system, beside
// Toggle called directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/text/YString.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YControlEvents.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

// In the window's coordinates. It must lie inside the check box, which covers x 10 to 89 and y 5
// to 28, and stay left of the repeater, which starts at x 100.
constexpr YPoint kBoxPoint{20, 15};

// Counts what arrives, so a benchmark can check that each iteration really had its effect. The
// benchmarks declare it after the window, so it is destroyed first and has to leave the controls'
// events in its destructor.
class YRepeatBenchListener : public YEventReceiver {
 public:
  ~YRepeatBenchListener() override { DisconnectAll(); }
  void OnClick(const YControlClickArgs&) { ++clicks; }
  void OnChanged(const YControlArgs&) { ++changes; }
  int64_t clicks = 0;
  int64_t changes = 0;
};

// Member order matters, as members go in reverse: the system is built on the back end and so
// follows it. The repeater and the box are plain pointers to children of the window and must not
// be used once it is reset.
struct YRepeatBenchWindow {
  YRepeatBenchWindow() {
    windows = YWindows::Get();
    // Set before the window is made, so the window system is in place for everything that follows.
    windows->SetWindowSystem(&system);
    window = std::make_unique<YControl>(&module.GetRootControl(), YString("Panel"));
    window->SetSize({200, 60});
    repeater = new YRepeaterButton(window.get(), YString("Up"), YCaptionRef(YString("+"), 24));
    repeater->SetPosition({100, 5});
    repeater->SetSize({40, 24});
    box = new YCheckBox(window.get(), YString("Box"), YCaptionRef(YString("Box"), 24));
    box->SetPosition({10, 5});
    box->SetSize({80, 24});
    system.CreateNativeWindow(*window, YString("Bench"), false, {}, {200, 60}, false);
    window->SetFlag(YControlFlag::NativeWindow, true);
    system.ShowFromAnyThread(*window);
    windows->RegisterWindow(window.get());
    window->RecalculateWindowLayout();
    system.Activate(*window);
    // Handles what showing and activating queued, so that none of it falls into a timed loop.
    system.ProcessPendingMessages();
  }
  ~YRepeatBenchWindow() {
    // The window goes first, while the system still exists. Messages and deferred calls left over
    // are then run here, so they don't carry over into the next benchmark.
    window.reset();
    system.ProcessPendingMessages();
    GetDeferredCallQueue().Flush();
  }
  // Sends the events to the window, not to the box, so finding the box under the point is part of
  // the cost. The release ends the press, and each call starts with the button up.
  void PressBox() {
    YInputEvent event;
    event.kind = YInputEvent::kLeftPress;
    event.control = window.get();
    event.x = kBoxPoint.x;
    event.y = kBoxPoint.y;
    window->DispatchInputEvent(event);
    event.kind = YInputEvent::kLeftRelease;
    window->DispatchInputEvent(event);
  }

  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  YWindowsModule module;  // goes before the system it was handed
  YWindows* windows = nullptr;
  std::unique_ptr<YControl> window;
  YRepeaterButton* repeater = nullptr;
  YCheckBox* box = nullptr;
};

void BM_RepeaterTickUntilTheClickRan(benchmark::State& state) {
  YRepeatBenchWindow bench;
  YRepeatBenchListener listener;
  bench.repeater->ButtonClicked.AddCallback(&listener, &YRepeatBenchListener::OnClick);
  for (auto _ : state) {
    bench.repeater->Repeat();
    GetDeferredCallQueue().Flush();  // what the window manager's tick does
  }
  // Ends the repeating after the loop, outside the measured time.
  bench.repeater->ReleaseAt({});
  // Each tick must give exactly one click, which holds only because the flush in the loop runs the
  // deferred event.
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
    // 37 and 100 share no factor, so the order 0, 37, 74, 11 and so on visits all 100 boxes before
    // repeating. Two calls in a row never select the same box, so each one has to change the
    // checked member.
    next = (next + 37) % boxes.size();
  }
  if (group.GetCurrent() == nullptr) state.SkipWithError("no member checked");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RadioGroupUpdateOver100Members);

void BM_CheckBoxToggleThroughTheRouting(benchmark::State& state) {
  YRepeatBenchWindow bench;
  YRepeatBenchListener listener;
  bench.box->Changed.AddCallback(&listener, &YRepeatBenchListener::OnChanged);
  int64_t n = 0;
  for (auto _ : state) {
    bench.PressBox();
    // Runs once in 1024 presses, when the low ten bits of the count are zero: the queue stays
    // short and the cost per press hardly shows.
    if ((++n & 1023) == 0) bench.system.ProcessPendingMessages();
  }
  // No deferred calls are flushed before this check, unlike in the repeater benchmark, so it
  // relies on Changed having reached the listener by now.
  if (listener.changes != state.iterations()) state.SkipWithError("not every press toggled");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckBoxToggleThroughTheRouting);

// Uses the same shown window and connected listener as the routed benchmark, so the difference
// between the two is the cost of the input's way to the box.
void BM_CheckBoxToggleCalledDirectly(benchmark::State& state) {
  YRepeatBenchWindow bench;
  YRepeatBenchListener listener;
  bench.box->Changed.AddCallback(&listener, &YRepeatBenchListener::OnChanged);
  for (auto _ : state) bench.box->Toggle();
  if (listener.changes != state.iterations()) state.SkipWithError("not every call toggled");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckBoxToggleCalledDirectly);

}  // namespace
