// The equalizer editor's band painting: a 24-band dynamic-band editor graph (points, width and
// dynamic-gain handles, guides, every third band selected with its ring) over an 800 x 400 graph
// editor without axes, painted into the software drawer, beside one FillRectangle of the same
// rectangle into the same bitmap (the reference of the ratio).
#include <benchmark/benchmark.h>

#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YEqEditorGraphPainter.h"
#include "gui/graph/YGraphEditor.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YEqualizerBand.h"

namespace eq_editor_paint_bench {

constexpr YSize kSize{800, 400};
constexpr int32_t kBands = 24;

struct YPaintSetup {
  YPaintSetup() {
    editor = new YGraphEditor(bench.window.get(), YString("Equalizer"));
    editor->SetPosition({0, 0});
    editor->SetSize(kSize);
    editor->HideAxes();
    editor->AddGraphObject(eq.editorGraph, YGraphRangeSource::Object);
    bench.Show();
    editor->UpdateAppearance();
    eq.editorGraph.UpdateMapping(*editor);
    for (int32_t i = 0; i < kBands; ++i) {
      auto* band = new YEqualizerBand(YBandKind::DynamicBand);
      eq.bands.Add(band);
      band->X = 1.4 + 2.8 * i / (kBands - 1);
      band->Y = 18.0 * ((i % 5) - 2) / 2.0;
      band->Q = (i % 7) / 6.0;
      band->Selected = i % 3 == 0;
      band->Dynamics.Enabled = i % 2 == 0;
      band->Dynamics.Depth = 6.0 * ((i % 3) - 1);
    }
  }
  ~YPaintSetup() { bench.Close(); }

  bench_gui::YShownBenchWindow bench{"EqEditorPaint", kSize};
  YDynamicBandEqualizerCore eq;
  YGraphEditor* editor = nullptr;
  YBitmap bitmap{kSize};
  YDrawerToYBitmap drawer{bitmap};
};

void BM_EqEditorPaint(benchmark::State& state) {
  YPaintSetup setup;
  PaintEqEditorGraph(setup.eq.editorGraph, *setup.editor, setup.drawer);
  for (auto _ : state) {
    PaintEqEditorGraph(setup.eq.editorGraph, *setup.editor, setup.drawer);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_EqEditorPaint)->Unit(benchmark::kMicrosecond);

void BM_EqEditorPaintFillReference(benchmark::State& state) {
  YPaintSetup setup;
  const YRect area = setup.editor->GetGraphArea();
  for (auto _ : state) {
    setup.drawer.FillRectangle(area, 0x80406080, kDrawAlphaBlend);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_EqEditorPaintFillReference)->Unit(benchmark::kMicrosecond);

}  // namespace eq_editor_paint_bench
