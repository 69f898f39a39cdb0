// The colour picker's pictures and paint: RenderPlane in each mode (one HSV conversion per pixel)
// beside one FillRectangle of the plane's size, and PaintContent beside its two blits alone. Read
// the ratios: the plane within 10x of the fill, the paint within 1.2x of the blits.
#include <benchmark/benchmark.h>

#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/controls/values/YColorPicker.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

struct PickerBench {
  PickerBench() : bench("Colour", {312, 256}) {
    picker = new YColorPicker(bench.window.get(), YString("field"));
    picker->SetPosition({0, 0});
    picker->SetSize({312, 256});
    bench.Show();
    picker->SetColor(40, 200, 150);
  }
  ~PickerBench() { bench.Close(); }

  bench_gui::YShownBenchWindow bench;
  YColorPicker* picker = nullptr;
};

void BM_ColorPickerRenderPlane(benchmark::State& state) {
  PickerBench w;
  w.picker->SetMode(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    w.picker->RenderPlane();
    benchmark::DoNotOptimize(w.picker->GetPlane().Pixels());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_ColorPickerRenderPlane)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The reference: one opaque fill of a 256 x 256 bitmap through the software drawer.
void BM_ColorPickerFillRectangleReference(benchmark::State& state) {
  YBitmap target(YSize{256, 256});
  YDrawerToYBitmap drawer(target);
  YColor colour = 0xFF102030;
  for (auto _ : state) {
    drawer.FillRectangle({0, 0, 255, 255}, colour, kDrawCopy);
    colour ^= 0x00010101;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_ColorPickerFillRectangleReference)->Unit(benchmark::kMicrosecond);

void BM_ColorPickerPaintContent(benchmark::State& state) {
  PickerBench w;
  YBitmap target(YSize{312, 256});
  YDrawerToYBitmap drawer(target);
  drawer.SetPaintedControl(w.picker);
  if (w.picker->GetClientArea().IsEmpty()) state.SkipWithError("the picker is not laid out");
  for (auto _ : state) {
    w.picker->PaintContent(drawer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ColorPickerPaintContent)->Unit(benchmark::kMicrosecond);

// The reference: the same two bitmap copies alone.
void BM_ColorPickerTwoBlitsReference(benchmark::State& state) {
  PickerBench w;
  YBitmap target(YSize{312, 256});
  YDrawerToYBitmap drawer(target);
  const YRect area = w.picker->GetClientArea();
  for (auto _ : state) {
    drawer.BitBlt(area, &w.picker->GetPlane(), {}, 255, kDrawCopy);
    drawer.BitBlt({area.left + 272, area.top, area.right, area.bottom}, &w.picker->GetStrip(), {}, 255, kDrawCopy);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ColorPickerTwoBlitsReference)->Unit(benchmark::kMicrosecond);

}  // namespace
