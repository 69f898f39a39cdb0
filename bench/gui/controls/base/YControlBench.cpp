// The control tree's costs: building and deleting a tree of 10,000 controls (per control), the tab
// ring of such a window, and a tagged-value look-up.
#include <benchmark/benchmark.h>

#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kControls = 10000;

// A window with 100 panels of 99 children each: 10,000 controls, a typical editor's shape scaled up.
YControl* BuildTree(YWindowsModule& module) {
  auto* window = new YControl(&module.GetRootControl(), YString("Window"));
  for (int32_t p = 0; p < 100; ++p) {
    auto* panel = new YControl(window, YString("Panel"));
    for (int32_t c = 0; c < 99; ++c) new YControl(panel, YString("Control"));
  }
  return window;
}

void BM_ControlTreeBuildAndDestroy(benchmark::State& state) {
  YWindowsModule module;
  for (auto _ : state) {
    YControl* window = BuildTree(module);
    benchmark::DoNotOptimize(window);
    delete window;
  }
  state.counters["per control"] = benchmark::Counter(static_cast<double>(kControls),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ControlTreeBuildAndDestroy)->Unit(benchmark::kMillisecond);

void BM_ControlRebuildTabOrder(benchmark::State& state) {
  YWindowsModule module;
  YControl* window = BuildTree(module);
  for (auto _ : state) {
    window->RebuildTabOrder();
    benchmark::DoNotOptimize(window->GetNextInTabOrder());
  }
  delete window;
}
BENCHMARK(BM_ControlRebuildTabOrder)->Unit(benchmark::kMicrosecond);

class YBenchObject : public YTaggedObject {};

void BM_ControlTaggedLookUp(benchmark::State& state) {
  YControl control;
  YBenchObject objects[6];
  // A few entries share the home entry of the one looked up, so the probe walks past them.
  for (int32_t i = 0; i < 5; ++i) control.SetTaggedValue(7 + 16 * (i + 1), &objects[i], YObjectKind::Borrowed);
  const int32_t tag = YTag("W3WD");
  control.SetTaggedValue(tag, &objects[5], YObjectKind::Borrowed);
  int32_t probe = tag;
  for (auto _ : state) {
    benchmark::DoNotOptimize(probe);
    benchmark::DoNotOptimize(control.GetTaggedValue(probe));
  }
}
BENCHMARK(BM_ControlTaggedLookUp);

}  // namespace
