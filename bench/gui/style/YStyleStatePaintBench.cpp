// Painting a style state: a nine-part 200 x 30 button face from a 40 x 30 picture with 8-pixel
// corners on a coloured background, in microseconds: with its recoloured variant in the cache,
// next to DrawResizableBitmap of the same picture alone (the cost the state painter adds should
// stay within 1.15 times it), and with a background never met before (a copy recoloured each time).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleState.h"

namespace {

constexpr YRect kFace{0, 0, 199, 29};

YBitmap FacePicture() {
  YBitmap picture(YSize{40, 30});
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x)
      picture.Pixels()[y * 40 + x] = 0xF0000000u | static_cast<uint32_t>(100 + x) << 16 |
                                     static_cast<uint32_t>(120 + 2 * y) << 8 | 0x90u;
  return picture;
}

// A state as a textured style loads a button face: one picture with corners, following the
// background by half.
void MakeFace(YStyleState& state) {
  auto* entry = new YStyleImageEntry;
  state.images.Add(entry);
  entry->bitmap = FacePicture();
  entry->settings.hcorner = 8;
  entry->settings.vcorner = 8;
  state.colorization.backgroundAmount = 128;
  state.shape.color = 0;
  state.shape.rectangleColor = 0;
}

void BM_StyleStatePaintCachedVariant(benchmark::State& state) {
  YStyleState face;
  MakeFace(face);
  YControl control;
  control.SetBackgroundColor(0xFF3050A0);
  YBitmap target(YSize{200, 30});
  YDrawerToYBitmap drawer(target);
  YStyleState::Paint(face, control, drawer, kFace, 255, YStyleImageFit::kResizable);  // makes the variant
  for (auto _ : state) {
    YStyleState::Paint(face, control, drawer, kFace, 255, YStyleImageFit::kResizable);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_StyleStatePaintCachedVariant)->Unit(benchmark::kMicrosecond);

// The reference: the same nine parts drawn straight from the picture.
void BM_DrawResizableBitmapAlone(benchmark::State& state) {
  const YBitmap picture = FacePicture();
  YBitmap target(YSize{200, 30});
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    benchmark::DoNotOptimize(drawer.DrawResizableBitmap(kFace, &picture, YRect{0, 0, 39, 29}, 8, 8, 0, 0, 0, 255,
                                                        kDrawAlphaBlend, 1.0));
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_DrawResizableBitmapAlone)->Unit(benchmark::kMicrosecond);

// Every paint meets a new background: the cache stays at its 33 and each paint recolours a copy.
void BM_StyleStatePaintCacheMiss(benchmark::State& state) {
  YStyleState face;
  MakeFace(face);
  YControl control;
  YBitmap target(YSize{200, 30});
  YDrawerToYBitmap drawer(target);
  uint32_t next = 0;
  for (auto _ : state) {
    control.SetBackgroundColor(0xFF000000u | (next++ & 0xFFFFFFu));
    YStyleState::Paint(face, control, drawer, kFace, 255, YStyleImageFit::kResizable);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_StyleStatePaintCacheMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
