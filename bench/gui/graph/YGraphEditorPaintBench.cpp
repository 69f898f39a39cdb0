// The graph editor's paint: an 800 x 400 editor with the default linear labels and grid and four
// objects that draw nothing, painted into the software drawer (labels in Roboto), beside one FillRectangle of its
// graph area into the same bitmap (the reference of the ratio).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YGraphEditor.h"
#include "model/graph/YRangedGraphObject.h"
#include "support/YRobotoTestFont.h"

namespace graph_paint_bench {

constexpr YSize kSize{800, 400};

// Paints nothing: the cost measured is the editor's own.
class YQuietObject : public YRangedGraphObject {
 public:
  void Paint(YGraphSurface&, YDrawer&) override {}
};

// The software drawer with a label font, so that the labels are rasterized as on screen.
class YFontDrawer : public YDrawerToYBitmap {
 public:
  YFontDrawer(YBitmap& bitmap, YFont* font) : YDrawerToYBitmap(bitmap), font_(font) {}
  YFont* GetFont(int32_t) override { return font_; }

 private:
  YFont* font_;
};

struct YPaintSetup {
  YPaintSetup() {
    editor = new YGraphEditor(bench.window.get(), YString("Graph"));
    editor->SetPosition({0, 0});
    editor->SetSize(kSize);
    for (auto& object : objects) editor->AddGraphObject(object, YGraphRangeSource::Editor);
    bench.Show();
    editor->UpdateAppearance();
  }
  ~YPaintSetup() { bench.Close(); }

  bench_gui::YShownBenchWindow bench{"GraphPaint", kSize};
  YGraphEditor* editor = nullptr;
  YQuietObject objects[4];
  YBitmap bitmap{kSize};
  YRobotoTestFont roboto{-11.0};
  YFontDrawer drawer{bitmap, &roboto.font};
};

void BM_GraphEditorPaint(benchmark::State& state) {
  YPaintSetup setup;
  setup.editor->PaintContent(setup.drawer);
  for (auto _ : state) {
    setup.editor->PaintContent(setup.drawer);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_GraphEditorPaint)->Unit(benchmark::kMicrosecond);

void BM_GraphEditorPaintFillReference(benchmark::State& state) {
  YPaintSetup setup;
  const YRect area = setup.editor->GetGraphArea();
  for (auto _ : state) {
    setup.drawer.FillRectangle(area, 0x80406080, kDrawAlphaBlend);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_GraphEditorPaintFillReference)->Unit(benchmark::kMicrosecond);

}  // namespace graph_paint_bench
