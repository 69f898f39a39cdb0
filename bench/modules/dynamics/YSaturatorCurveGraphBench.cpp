// The transfer display's curve columns on the GUI thread: 1,000 pixel columns per call (one curve
// evaluation each) of the saturator-limiter's product preset, in µs per call. "allocs" must read 0
// once the point arrays have their capacity.
#include <benchmark/benchmark.h>

#include <memory>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"

namespace {

void BM_SaturatorCurveGraph_Columns(benchmark::State& state) {
  bench_model::SystemRunning system;
  YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  info.creationId = YString("Saturator");
  std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(info);
  module->Initialize();
  const double position = module->threshold.GetSetting()->PositionOf(0.0479972533761);
  module->threshold.SetNormalized(position);
  module->threshold.SetCurrentNormalized(position);
  module->UpdateProcessing();
  YSaturatorCurveGraph& graph = module->transferGraph;
  YGraphView view;
  view.plot = YRect{0, 0, 999, 300};
  graph.UpdateMapping(view);
  graph.ComputeColumns(view.plot);  // warm-up: the arrays take their capacity
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(graph.ComputeColumns(view.plot));
    benchmark::DoNotOptimize(graph.UpperPoints.Items());
  }
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
}
BENCHMARK(BM_SaturatorCurveGraph_Columns)->Unit(benchmark::kMicrosecond);

}  // namespace
