// The knob's drag: one pointer move injected at the headless back end, through the window procedure
// and the routing to the drag arithmetic, the value's step, the pointer warp back and the immediate
// change event; beside it the step and the change event called directly. Allocations per move are
// counted.
#include <benchmark/benchmark.h>

#include <memory>

#include "YBenchAllocations.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/values/YDragControl.h"
#include "model/parameters/YSetting.h"

namespace {

struct KnobWindow : bench_gui::YShownBenchWindow {
  KnobWindow() : YShownBenchWindow("Editor", {400, 300}) {
    knob = new YKnob(window.get(), YString("Gain"), &value, false);
    knob->SetPosition(YPoint{100, 100});
    knob->SetSize({40, 40});
    Show();
    changes.reset(new KnobChangeCounter(*knob));
  }
  ~KnobWindow() {
    changes.reset();
    Close();  // the knob goes before the value it steps
  }
  struct KnobChangeCounter : YEventReceiver {
    explicit KnobChangeCounter(YControl& control) { control.Changed.AddCallback(this, &KnobChangeCounter::OnChanged); }
    ~KnobChangeCounter() override { DisconnectAll(); }
    void OnChanged(const YControlArgs&) { ++count; }
    int64_t count = 0;
  };

  double gain = 0.5;
  YValueSetting value{&gain, 0.0, 1.0};
  YKnob* knob = nullptr;
  std::unique_ptr<KnobChangeCounter> changes;
};

void BM_KnobDragMoveFromBackEnd(benchmark::State& state) {
  KnobWindow w;
  const YPoint start{120, 120};
  w.backEnd.InjectButton(w.handle, YMouseButton::Left, true, start);
  w.system.ProcessPendingMessages();
  if (!w.knob->IsDragging()) state.SkipWithError("the press did not start a drag");
  int32_t offset = 1;
  for (int32_t i = 0; i < 64; ++i) {  // warm-up: every buffer at its size
    w.backEnd.InjectMove(w.handle, {start.x, start.y + (offset = -offset)});
    w.system.ProcessPendingMessages();
  }
  const int64_t before = BenchAllocationCount();
  const int64_t changes = w.changes->count;
  for (auto _ : state) {
    w.backEnd.InjectMove(w.handle, {start.x, start.y + (offset = -offset)});
    w.system.ProcessPendingMessages();
  }
  ReportAllocations(state, before);
  if (w.changes->count - changes != static_cast<int64_t>(state.iterations())) state.SkipWithError("a move missed its change event");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KnobDragMoveFromBackEnd);

void BM_KnobNudgeAndChangeDirect(benchmark::State& state) {
  KnobWindow w;
  int32_t steps = 16;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.value.Nudge(steps = -steps));
    ExecuteOnChange(*w.knob);
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KnobNudgeAndChangeDirect);

}  // namespace
