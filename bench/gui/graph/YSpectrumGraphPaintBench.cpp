// The analyzer's views painted into the software drawer: a spectrum graph (curve with fill and
// line) over an 800 x 300 plot, and the sonogram taking and colouring 250 new rows 800 pixels wide
// and blitting its picture; each beside one FillRectangle of its plot into the same bitmap (the
// reference of the ratio).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "analysis/spectrum/YAnalyzerSource.h"
#include "analysis/spectrum/YSonogram.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YSonogramPicture.h"
#include "gui/graph/YSpectrumGraphPainter.h"

namespace spectrum_graph_paint_bench {

constexpr YSize kSize{800, 300};
constexpr int32_t kSonogramRows = 250;

// A spectrum of many peaks and valleys, as music gives it.
void FillSpectrum(float* out, int32_t shift) {
  for (int32_t k = 0; k < YAnalyzerGraph::kPoints; ++k)
    out[k] = static_cast<float>(0.05 * (1.2 + std::sin(0.07 * (k + shift)) * std::cos(0.011 * k)) / (1.0 + k / 200.0));
}

// Display spectra computed for nothing: the sonogram's cost is its paint.
class YSpectrumSource final : public YSpectralProcessor {
 public:
  void ComputeDisplaySpectrum(YAnalyzerSource&, float* out, int32_t, double, YDisplayScratch&) noexcept override {
    FillSpectrum(out, ++frames);
  }
  int32_t frames = 0;
};

struct YPaintSetup {
  YPaintSetup() {
    editor = new YGraphEditor(bench.window.get(), YString("Analyzer"));
    editor->SetPosition({0, 0});
    editor->SetSize(kSize);
    editor->HideAxes();
    bench.Show();
    editor->UpdateAppearance();
    analyzer.displayFloor = -90.0;
    graph.analyzer = &analyzer;
    graph.SetAlphaFactor(1.0f);
    graph.SetColor(0xFF00347F);
    graph.fill = 1.0f;
    graph.line = 1.0f;
    graph.lineWidth = 1;
    FillSpectrum(graph.work.data(), 0);
  }
  ~YPaintSetup() { bench.Close(); }

  bench_gui::YShownBenchWindow bench{"SpectrumPaint", kSize};
  YGraphEditor* editor = nullptr;
  YBitmap bitmap{kSize};
  YDrawerToYBitmap drawer{bitmap};
  YSpectralProcessor analyzer;
  YSpectrumGraph graph;
};

void BM_SpectrumGraphPaint(benchmark::State& state) {
  YPaintSetup setup;
  const std::array<float, YAnalyzerGraph::kPoints> spectrum = setup.graph.work;
  for (auto _ : state) {
    setup.graph.work = spectrum;  // the paint normalises the work array in place
    YSpectrumGraphPainter::Paint(setup.graph, *setup.editor, setup.drawer);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_SpectrumGraphPaint)->Unit(benchmark::kMillisecond);

void BM_SonogramPaint(benchmark::State& state) {
  YPaintSetup setup;
  YSpectrumSource source;
  source.displayFloor = -90.0;
  YAnalyzerSource input;
  Sonogram sonogram;
  sonogram.BindSource(&source, &input, 0);
  sonogram.SetAlphaFactor(1.0f);
  const YGraphView view{{0, 0, kSize.width - 1, kSize.height - 1}, 0.0, 1.0, 0.0, 1.0};
  YSonogramPicture::Paint(sonogram, view, setup.drawer);
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < kSonogramRows; ++i) sonogram.ReceiveFrame(input);
    state.ResumeTiming();
    YSonogramPicture::Paint(sonogram, view, setup.drawer);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_SonogramPaint)->Unit(benchmark::kMillisecond);

void BM_SpectrumPlotFillReference(benchmark::State& state) {
  YPaintSetup setup;
  const YRect area{0, 0, kSize.width - 1, kSize.height - 1};
  for (auto _ : state) {
    setup.drawer.FillRectangle(area, 0x80406080, kDrawAlphaBlend);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_SpectrumPlotFillReference)->Unit(benchmark::kMillisecond);

}  // namespace spectrum_graph_paint_bench
