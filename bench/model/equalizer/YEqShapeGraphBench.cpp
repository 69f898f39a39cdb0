// The editor's shape snapshot. BM_ShapeSnapshot/0: synchronising ten dynamic bands with no update
// pending (the copy under the equalizer's lock the audio thread waits for); /1: the response over
// 1000 columns of the plot (the curve points).
#include <benchmark/benchmark.h>

#include <cmath>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YEqShapeGraph.h"

namespace {

using bench_model::SystemRunning;

void BM_ShapeSnapshot(benchmark::State& state) {
  SystemRunning system;
  const bool columns = state.range(0) != 0;
  YDynamicBandEqualizerCore eq;
  eq.SetSampleRate(2, 48000.0);
  for (int32_t i = 0; i < 10; ++i) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    eq.bands.Add(band);
    band->X = std::log10(60.0 * (i + 1));
    band->Y = (i % 2 == 0) ? 4.0 : -3.0;
    band->Dynamics.FitLinkGrid(eq.channelCount);
    band->TakeOverSettings();
  }
  eq.bandCount = eq.bands.Count();
  eq.updatePending = true;
  YEqShapeGraph graph;
  graph.UpdateTransform({0, 0, 999, 299}, 0.0, 1.0, 0, eq);
  graph.Synchronize(eq);
  graph.ComputePoints();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    if (columns) {
      graph.ComputePoints();
      benchmark::DoNotOptimize(graph.points[500].y);
    } else {
      graph.Synchronize(eq);
      benchmark::DoNotOptimize(graph.RecordCount());
    }
  }
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["records"] = graph.RecordCount();
}
BENCHMARK(BM_ShapeSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
