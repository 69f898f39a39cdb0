// The controls' event paths: the change event run at once next to a bare event's immediate run, a
// thousand click events posted and flushed, the stable sort of a large child list next to
// std::stable_sort, and tearing down a tree of 10,000 controls (per control).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "YBenchAllocations.h"
#include "core/containers/YMergeSort.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/system/YWindowsModule.h"

namespace {

// Measures event delivery to callbacks, the sorting of a child list and the teardown of a control
// tree. YCounter receives the events: its handlers add to sum, which is handed to DoNotOptimize
// after the loop so that the callbacks' work counts as used. Receivers are declared after the
// control or event they listen to, so they are destroyed first and disconnect while it still
// exists. Both sort benchmarks take their input from MakeChildren and put the unsorted order back
// outside the timed part.
class YCounter : public YEventReceiver {
 public:
  ~YCounter() override { DisconnectAll(); }
  // The added 1 makes sum grow even when the event carries the value 0.
  void OnChanged(const YControlArgs& args) { sum += args.value + 1; }
  void OnClicked(const YControlClickArgs& args) { sum += args.x; }
  int64_t sum = 0;
};

void BM_ExecuteOnChangeThreeCallbacks(benchmark::State& state) {
  YControl control;
  YCounter a, b, c;
  for (YCounter* counter : {&a, &b, &c}) control.Changed.AddCallback(counter, &YCounter::OnChanged);
  for (auto _ : state) benchmark::DoNotOptimize(ExecuteOnChange(control));
  benchmark::DoNotOptimize(a.sum + b.sum + c.sum);
}
BENCHMARK(BM_ExecuteOnChangeThreeCallbacks);

void BM_BareEventExecuteImmediatelyThreeCallbacks(benchmark::State& state) {
  YEvent<YControlArgs> event;
  YCounter a, b, c;
  for (YCounter* counter : {&a, &b, &c}) event.AddCallback(counter, &YCounter::OnChanged);
  for (auto _ : state) benchmark::DoNotOptimize(event.ExecuteImmediately({nullptr, nullptr, 0}));
  benchmark::DoNotOptimize(a.sum + b.sum + c.sum);
}
BENCHMARK(BM_BareEventExecuteImmediatelyThreeCallbacks);

void BM_PostAndFlushThousandControlEvents(benchmark::State& state) {
  YControl control;
  YCounter counter;
  control.Clicked.AddCallback(&counter, &YCounter::OnClicked);
  YDeferredCallQueue& queue = GetDeferredCallQueue();
  for (auto _ : state) {
    for (int32_t i = 0; i < 1000; ++i) control.Clicked.PostPendingEvent(&queue, {nullptr, &control, i, 0, 0, 0});
    // Flushing in the same pass keeps the events from piling up over the passes; posting and
    // delivery are timed together.
    queue.Flush();
  }
  benchmark::DoNotOptimize(counter.sum);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PostAndFlushThousandControlEvents)->Unit(benchmark::kMicrosecond);

constexpr int32_t kSortCount = 25599;

// Children with sort indexes in a few bands, as an editor's builder sets them.
std::vector<YControl*> MakeChildren(YControl& parent) {
  for (int32_t i = 0; i < kSortCount; ++i) new YControl(&parent, YString("c"));
  // A copy of the list, taken before any index is set, so the loop below does not depend on what
  // SetSortIndex does to the parent. The pointers still belong to the parent, which has to outlive
  // the vector.
  std::vector<YControl*> children = parent.GetChildren();
  // Gives -4 to 4 in turn: i = 0 yields -4, i = 1 yields 37 % 9 - 4 = -3, i = 8 yields 4 and i = 9
  // is back at -4. Thousands of children thus share each index, and their relative order is what a
  // stable sort must keep.
  for (int32_t i = 0; i < kSortCount; ++i) children[static_cast<size_t>(i)]->SetSortIndex(static_cast<int8_t>((i * 37) % 9 - 4));
  return children;
}

void BM_SortPointerArrayStable25599(benchmark::State& state) {
  YControl parent;
  const std::vector<YControl*> original = MakeChildren(parent);
  std::vector<YControl*> work = original;
  SortPointerArrayStable(work.data(), kSortCount, &CompareSortIndex);  // the thread's scratch block
  // Read after the warm-up sort, so that only allocations from the loop are counted.
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    state.PauseTiming();
    // Without this, later passes would sort an already sorted list. The sizes match, so the vector
    // reuses its storage and adds nothing to the allocation count.
    work = original;
    state.ResumeTiming();
    SortPointerArrayStable(work.data(), kSortCount, &CompareSortIndex);
    benchmark::DoNotOptimize(work.data());
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_SortPointerArrayStable25599)->Unit(benchmark::kMicrosecond);

void BM_StdStableSort25599(benchmark::State& state) {
  YControl parent;
  const std::vector<YControl*> original = MakeChildren(parent);
  std::vector<YControl*> work = original;
  for (auto _ : state) {
    state.PauseTiming();
    work = original;
    state.ResumeTiming();
    // CompareSortIndex is a three-way comparison; testing for below 0 makes equal indexes compare
    // false, as std::stable_sort requires.
    std::stable_sort(work.begin(), work.end(), [](const YControl* a, const YControl* b) { return CompareSortIndex(a, b) < 0; });
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_StdStableSort25599)->Unit(benchmark::kMicrosecond);

// A window with 100 panels of 99 children each: 10,000 controls.
void BM_ControlTreeDestroy(benchmark::State& state) {
  YWindowsModule module;
  for (auto _ : state) {
    state.PauseTiming();
    auto* window = new YControl(&module.GetRootControl(), YString("Window"));
    for (int32_t p = 0; p < 100; ++p) {
      auto* panel = new YControl(window, YString("Panel"));
      for (int32_t c = 0; c < 99; ++c) new YControl(panel, YString("Control"));
    }
    state.ResumeTiming();
    delete window;
  }
  // 100 panels and 100 * 99 children make the 10,000; the window itself is not counted. Inverted,
  // the rate reads as time per control: a 1 ms pass gives 100 ns.
  state.counters["per control"] = benchmark::Counter(
      10000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ControlTreeDestroy)->Unit(benchmark::kMillisecond);

}  // namespace
