// The envelope graph's paint of a 64-point envelope over 1000 columns (copy, table build check,
// sampling, fill, curve, bars, points and handles into the software drawer), beside evaluating the
// segment table over the same columns alone (the reference of the ratio); and the preset pictures
// of 100 presets as a preset list asks for them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/graph/YGraphBenchDrawer.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "model/graph/YFakeGraphSurface.h"

namespace envelope_graph_bench {

// The size is shared by the fake surface, the bitmap and the sample count of the reference, so
// painting and table evaluation cover the same 1000 columns. FillShape gives every benchmark the
// same fixed envelope. The first two reach it through YSetup, which joins a graph to its surface
// and drawer; the preset benchmark saves it from one graph and asks a second graph for the
// pictures.
constexpr YSize kSize{1000, 200};
constexpr int32_t kPoints = 64;

// Mixes segment types 0 to 5, curvatures from -0.6 to 0.6 and smoothing of 0, 0.25 or 0.5, so that
// no single kind of segment decides the timing. Point 5, for example, gets value (35 % 11) / 10 =
// 0.2, type 5, curvature -0.6 and smoothing 0.5. The fields are written directly into the points,
// so the stamp is advanced once at the end to mark the change.
void FillShape(YEnvelope& envelope) {
  for (int32_t i = 0; i < kPoints; ++i) {
    YEnvelopePoint& p = envelope.AddPoint(i / (kPoints - 1.0), ((i * 7) % 11) / 10.0);
    p.Type = i % 6;
    p.Curvature = ((i % 5) - 2) * 0.3;
    p.SmoothX1 = p.SmoothX2 = (i % 3) * 0.25;
  }
  envelope.AdvanceStamp();
}

// The bitmap is declared before the drawer, which is constructed on it. The envelope is filled
// before ViewChanged passes the surface to the graph.
struct YSetup {
  YSetup() {
    graph.SetColor(0xFF40A0E0u);
    graph.SetEditable(true);
    FillShape(*graph.GetEnvelope());
    graph.ViewChanged(surface);
  }
  model_test::YFakeGraphSurface surface{{0, 0, kSize.width - 1, kSize.height - 1}};
  YEnvelopeGraph graph;
  YBitmap bitmap{kSize};
  graph_bench::YGraphBenchDrawer drawer{bitmap};
};

void BM_EnvelopeGraphPaint(benchmark::State& state) {
  YSetup setup;
  // One paint before the allocation count is read, so that what only a first paint allocates is
  // not reported.
  setup.graph.Paint(setup.surface, setup.drawer);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    setup.graph.Paint(setup.surface, setup.drawer);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_EnvelopeGraphPaint)->Unit(benchmark::kMicrosecond);

void BM_EnvelopeGraphSegmentTableReference(benchmark::State& state) {
  YSetup setup;
  YEnvelopeSegmentTable table;
  // Built once outside the loop, so only the evaluation is timed.
  table.Build(*setup.graph.GetEnvelope(), true, true);
  const int32_t n = kSize.width;
  std::vector<float> xs(n), ys(n);
  // Positions run from 0 to 0.999 in steps of 1 / 1000; the end point 1.0 is not sampled.
  for (int32_t k = 0; k < n; ++k) xs[k] = static_cast<float>(k / static_cast<double>(n));
  for (auto _ : state) {
    table.Evaluate(ys.data(), xs.data(), n);
    benchmark::DoNotOptimize(ys[500]);
  }
}
BENCHMARK(BM_EnvelopeGraphSegmentTableReference)->Unit(benchmark::kMicrosecond);

void BM_EnvelopeGraphPresetPictures(benchmark::State& state) {
  bench_gui::YShownBenchWindow bench{"Presets", {200, 200}};
  YEnvelopeGraph source;
  FillShape(*source.GetEnvelope());
  std::vector<std::unique_ptr<YXMLItem>> presets;
  for (int32_t i = 0; i < 100; ++i) {
    presets.push_back(std::make_unique<YXMLItem>());
    source.SavePreset(*presets.back(), 0, nullptr, true, YString());
  }
  YEnvelopeGraph shown;
  // One caption per preset, kept across iterations, so later passes hand GetPresetName the same
  // caption objects again.
  std::vector<YCaptionRef> captions(presets.size());
  for (auto _ : state) {
    for (size_t i = 0; i < presets.size(); ++i) shown.GetPresetName(*presets[i], captions[i], *bench.window);
    benchmark::DoNotOptimize(captions[99].IsNull());
  }
}
BENCHMARK(BM_EnvelopeGraphPresetPictures)->Unit(benchmark::kMillisecond);

}  // namespace envelope_graph_bench
