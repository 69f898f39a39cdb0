// The harmonics graph's paint: 256 bars 8 pixels wide with the 9 octave columns and their labels,
// every label cached by a first paint, into the software drawer. The steady state renders no text
// ("renders" stays 0) and allocates nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "YBenchAllocations.h"
#include "gui/graph/YGraphBenchDrawer.h"
#include "gui/graph/YHarmonicsGraph.h"
#include "model/graph/YFakeGraphSurface.h"
#include "support/YRobotoTestFont.h"

namespace harmonics_graph_bench {

constexpr YSize kSize{256 * 8 + 2, 300};

void BM_HarmonicsGraphPaintCachedLabels(benchmark::State& state) {
  YRobotoTestFont roboto(-11.0);
  std::vector<float> levels(256);
  for (size_t i = 0; i < levels.size(); ++i) levels[i] = 1.0f / static_cast<float>(i + 1);
  int32_t count = 256;
  model_test::YFakeGraphSurface surface{{0, 0, kSize.width - 1, kSize.height - 1}};
  YHarmonicsGraph graph;
  graph.values = levels.data();
  graph.count = &count;
  graph.ViewChanged(surface);
  YBitmap bitmap{kSize};
  graph_bench::YGraphBenchDrawer drawer(bitmap, 0xE04080F0u, &roboto.font, 4, 0xC0F0C020u);
  graph.Paint(surface, drawer);
  graph.Paint(surface, drawer);  // the coloured label bitmaps cached too
  const int32_t rendered = graph.LabelRenderCount();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    graph.Paint(surface, drawer);
    benchmark::DoNotOptimize(bitmap.Pixels()[0]);
  }
  ReportAllocations(state, before);
  state.counters["renders"] = graph.LabelRenderCount() - rendered;
}
BENCHMARK(BM_HarmonicsGraphPaintCachedLabels)->Unit(benchmark::kMicrosecond);

}  // namespace harmonics_graph_bench
