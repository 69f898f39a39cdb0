// The default style's gallery at factor 1.0: one full paint of its window through the software
// drawer (every control kind in six states, presented to the headless back end), in milliseconds.
// The reference beside it fills and presents the same window with nothing on it, so the ratio is
// what the controls and the style cost.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/image/YBitmap.h"
#include "gallery/YGallery.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"

namespace {

void BM_GalleryPaint(benchmark::State& state) {
  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system(backEnd);
  YGallery gallery(system, YGallery::DefaultStyleFile(), 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(gallery.PaintOnce(0));
  state.SetLabel(std::to_string(gallery.WindowSize().width) + " x " + std::to_string(gallery.WindowSize().height));
}
BENCHMARK(BM_GalleryPaint)->Unit(benchmark::kMillisecond);

// The same window with every cell hidden: the background and the presentation alone.
void BM_GalleryPaintEmptyWindow(benchmark::State& state) {
  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system(backEnd);
  YGallery gallery(system, YGallery::DefaultStyleFile(), 1.0);
  for (int32_t row = 0; row < gallery.RowCount(); ++row)
    for (int32_t cell = 0; cell < YGallery::kStateCount; ++cell)
      gallery.Cell(row, cell).SetFlag(YControlFlag::Visible, false);
  for (auto _ : state) benchmark::DoNotOptimize(gallery.PaintOnce(-1));
}
BENCHMARK(BM_GalleryPaintEmptyWindow)->Unit(benchmark::kMillisecond);

}  // namespace
