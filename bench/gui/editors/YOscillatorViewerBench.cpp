// The oscillator's waveform viewer: its paint at 400 curve points (one period rendered from the
// edit settings, the kernel read, the filled curve, the outline and the position mark) next to the
// generator's RenderPreview alone, which every paint includes; and RenderWaveformPeriod in mode 0
// over 1,000 samples next to the kernel entry it runs called directly (the goal: within 1.05 times
// of it, no allocation). GUI thread only.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/image/YBitmap.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWaveformPeriod.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/editors/YOscillatorViewer.h"
#include "gui/graph/YGraphBenchDrawer.h"
#include "model/generator/YSignalGenerator.h"

namespace oscillator_viewer_bench {

// 409 pixels wide: 400 curve points between the margins.
constexpr YSize kSize{409, 120};
constexpr int32_t kSamples = 1000;

struct YViewerSetup {
  YViewerSetup() {
    generator->EditSettings.Shape = 6.4;
    generator->HighlightPosition = 0.3;
    viewer = new YOscillatorViewer(bench.window.get(), YString("Viewer"));
    viewer->SetGenerator(generator.get());
    viewer->SetPhase(&generator->EditSettings.Phase);
    viewer->SetPosition({0, 0});
    viewer->SetSize(kSize);
    bench.Show();
    viewer->UpdateAppearance();
  }
  ~YViewerSetup() { bench.Close(); }

  std::unique_ptr<YSignalGenerator> generator = std::make_unique<YSignalGenerator>();
  bench_gui::YShownBenchWindow bench{"OscillatorViewer", kSize};
  YOscillatorViewer* viewer = nullptr;
  YBitmap bitmap{kSize};
  graph_bench::YGraphBenchDrawer drawer{bitmap};
};

void BM_OscillatorViewerPaint400(benchmark::State& state) {
  YViewerSetup setup;
  setup.viewer->PaintContent(setup.drawer);
  for (auto _ : state) {
    setup.viewer->PaintContent(setup.drawer);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_OscillatorViewerPaint400)->Unit(benchmark::kMicrosecond);

void BM_OscillatorViewerRenderPreviewReference(benchmark::State& state) {
  YViewerSetup setup;
  std::vector<float> period(YSignalGenerator::kTableSize);
  for (auto _ : state) {
    setup.generator->RenderPreview(period.data());
    benchmark::DoNotOptimize(period[0]);
  }
}
BENCHMARK(BM_OscillatorViewerRenderPreviewReference)->Unit(benchmark::kMicrosecond);

// A sine period with the guard points the kernels read around it.
struct YPeriodTable {
  YPeriodTable() {
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
      points[static_cast<size_t>(i) + 1] = static_cast<float>(std::sin(i * 6.283185307179586 / YSignalGenerator::kTableSize));
    points[0] = points[YSignalGenerator::kTableSize];
    points[YSignalGenerator::kTableSize + 1] = points[1];
    points[YSignalGenerator::kTableSize + 2] = points[2];
  }
  std::vector<float> points = std::vector<float>(YSignalGenerator::kTableSize + 3);
  const float* holder = points.data() + 1;
  std::vector<float> output = std::vector<float>(kSamples);
};

void BM_RenderWaveformPeriodMode0(benchmark::State& state) {
  YPeriodTable t;
  const int64_t before = BenchAllocationCount();
  for (int32_t i = 0; i < 100; ++i)
    RenderWaveformPeriod(&t.holder, 0, t.output.data(), 0.0, 1.0 / kSamples, 0.0, 0.0, kSamples, false);
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        RenderWaveformPeriod(&t.holder, 0, t.output.data(), 0.0, 1.0 / kSamples, 0.0, 0.0, kSamples, false));
    benchmark::DoNotOptimize(t.output[0]);
  }
}
BENCHMARK(BM_RenderWaveformPeriodMode0)->Unit(benchmark::kNanosecond);

void BM_RenderWaveformPeriodKernelReference(benchmark::State& state) {
  YPeriodTable t;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        YVectorKernelTable::WavetableRampLinear(&t.holder, t.output.data(), 0.0, 1.0 / kSamples, kSamples));
    benchmark::DoNotOptimize(t.output[0]);
  }
}
BENCHMARK(BM_RenderWaveformPeriodKernelReference)->Unit(benchmark::kNanosecond);

}  // namespace oscillator_viewer_bench
