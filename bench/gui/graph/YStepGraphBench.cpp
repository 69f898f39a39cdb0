// The step sequence graph's paint with a generator: 1000 columns of the rendered period (render,
// column maxima, fill and line into the software drawer), beside the generator's RenderSteps alone
// (the reference of the ratio).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "YBenchAllocations.h"
#include "gui/graph/YGraphBenchDrawer.h"
#include "gui/graph/YStepGraph.h"
#include "model/generator/YSignalGenerator.h"
#include "model/graph/YFakeGraphSurface.h"

namespace step_graph_bench {

// Times repeated paints of one step graph and, separately, the generator filling a kPeriod-long
// float buffer. Both benchmarks start from YSetup, which hands the graph raw pointers to the
// generator's own step values and step count, so the generator has to stay alive while the graph
// is used.
constexpr YSize kSize{1000, 200};

struct YSetup {
  YSetup() {
    YSignalGenerator::InitShapeTables();
    generator->StepItemCount = 16;
    for (int32_t i = 0; i < 16; ++i) {
      // Cycles through -0.8, -0.4, 0, 0.4 and 0.8, so neighbouring steps always differ in level.
      generator->EditSettings.StepValues[i] = (i % 5) * 0.4 - 0.8;
      // Spreads the types over 0 to 36 without a repeat in 16 steps: step 7 gets 35, step 8 gets
      // 40 % 37 = 3.
      generator->StepTypes[i] = (i * 5) % 37;
    }
    graph.values = generator->EditSettings.StepValues;
    graph.count = &generator->StepItemCount;
    graph.generator = generator.get();
    graph.ViewChanged(surface);
  }
  std::unique_ptr<YSignalGenerator> generator = std::make_unique<YSignalGenerator>();
  // The corners are inclusive, hence 999 and 199 for 1000 x 200 pixels.
  model_test::YFakeGraphSurface surface{{0, 0, kSize.width - 1, kSize.height - 1}};
  YStepSequenceGraph graph;
  YBitmap bitmap{kSize};
  graph_bench::YGraphBenchDrawer drawer{bitmap};
};

void BM_StepSequenceGraphPaint(benchmark::State& state) {
  YSetup setup;
  // Painted once before the count is taken, so allocations of the first paint stay out of the
  // reported figure.
  setup.graph.Paint(setup.surface, setup.drawer);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    setup.graph.Paint(setup.surface, setup.drawer);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_StepSequenceGraphPaint)->Unit(benchmark::kMicrosecond);

void BM_StepSequenceGraphRenderStepsReference(benchmark::State& state) {
  YSetup setup;
  std::array<float, YStepSequenceGraph::kPeriod> period{};
  for (auto _ : state) {
    setup.generator->RenderSteps(setup.generator->EditSettings, period.data(), 1.0);
    benchmark::DoNotOptimize(period[100]);
  }
}
BENCHMARK(BM_StepSequenceGraphRenderStepsReference)->Unit(benchmark::kMicrosecond);

}  // namespace step_graph_bench
