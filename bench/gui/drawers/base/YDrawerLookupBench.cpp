// The style look-ups of a painting drawer and the icon painting they feed: a colour through a
// forwarding drawer next to the style's own answer, a 16 x 16 icon painted aligned (unscaled next to
// one AlphaMask, stretched with its coloured image cached), and the colourisation of a 512 x 512
// style image next to a plain copy of its pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/system/YColorConversion.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/base/YForwardingDrawer.h"
#include "gui/style/YStyle.h"

namespace {

void BM_StyleGetColor(benchmark::State& state) {
  YStyle style;
  YControl control;
  uint8_t paintState = 1;
  for (auto _ : state) {
    // Passing the state through DoNotOptimize makes the compiler assume it may have changed, so
    // the look-up cannot be folded for the constant 1 or hoisted out of the loop.
    benchmark::DoNotOptimize(paintState);
    benchmark::DoNotOptimize(style.GetColor(1, &control, paintState));
  }
}
BENCHMARK(BM_StyleGetColor);

// Style, control and state are set on the wrapped drawer alone, so the answer has to come through
// the forwarding drawer. Colour argument 1 and state 1 match BM_StyleGetColor, which leaves the
// forwarding as the difference between the two figures.
void BM_ForwardingDrawerGetColor(benchmark::State& state) {
  YStyle style;
  YControl control;
  YBitmap inner, own;
  YDrawerToYBitmap wrapped(inner);
  wrapped.SetStyle(&style);
  wrapped.SetPaintedControl(&control);
  wrapped.SetControlState(1);
  YForwardingDrawer<YDrawerToYBitmap> drawer(wrapped, own);
  YDrawer& asked = drawer;
  YColor colour = 0;
  for (auto _ : state) benchmark::DoNotOptimize(asked.GetColor(colour, 1));
}
BENCHMARK(BM_ForwardingDrawerGetColor);

// Members are built in declaration order, so target must stay above drawer, which is constructed
// on it. The constructor body sizes target only after the drawer is bound to it.
struct IconScene {
  IconScene() : drawer(target) {
    target.SetSize(64, 64);
    icon.Create({16, 16});
    // The 16 x 16 mask has 256 entries, so each coverage value from 0 to 255 occurs exactly once:
    // column 3 of row 2 gets 2 * 16 + 3 = 35.
    for (int32_t i = 0; i < 256; ++i) icon.Mask()[i] = static_cast<uint8_t>(i);
  }
  YBitmap target;
  YAlphaMask icon;
  YDrawerToYBitmap drawer;
};

void BM_IconAlphaMask16(benchmark::State& state) {
  IconScene scene;
  // Corners are inclusive, so 24 to 39 is 16 pixels: the middle of the 32 x 32 area (16 to 47)
  // that the PaintImageAligned cases paint into, as 16 + (32 - 16) / 2 = 24.
  for (auto _ : state) scene.drawer.AlphaMask({24, 24, 39, 39}, &scene.icon, {0, 0}, 0xFF204060u, kDrawAlphaBlend);
  benchmark::DoNotOptimize(scene.target.Pixels()[0]);
}
BENCHMARK(BM_IconAlphaMask16);

void BM_PaintImageAligned16Unscaled(benchmark::State& state) {
  IconScene scene;
  for (auto _ : state)
    benchmark::DoNotOptimize(scene.drawer.PaintImageAligned({16, 16, 47, 47}, &scene.icon, {0, 0, 15, 15}, 0,
                                                            0xFF204060u, kDrawAlphaBlend, kNoImageSize));
}
BENCHMARK(BM_PaintImageAligned16Unscaled);

void BM_PaintImageAligned16StretchedWarmCache(benchmark::State& state) {
  IconScene scene;
  // The first paint builds the icon's coloured image; the loop reuses it.
  scene.drawer.PaintImageAligned({16, 16, 47, 47}, &scene.icon, {0, 0, 15, 15}, 0, 0xFF204060u, kDrawAlphaBlend,
                                 PackImageSize(24, 24));
  // Read after the warming paint, so the allocations made while building the cached image stay out
  // of the reported count.
  const int64_t before = BenchAllocationCount();
  for (auto _ : state)
    benchmark::DoNotOptimize(scene.drawer.PaintImageAligned({16, 16, 47, 47}, &scene.icon, {0, 0, 15, 15}, 0,
                                                            0xFF204060u, kDrawAlphaBlend, PackImageSize(24, 24)));
  ReportAllocations(state, before);
}
BENCHMARK(BM_PaintImageAligned16StretchedWarmCache);

std::vector<uint32_t> StyleImage() {
  std::vector<uint32_t> pixels(512 * 512);
  // A repeatable pattern of varied opaque colours. The product is shifted before the cast, and the
  // OR forces alpha to 0xFF: for i = 1, 0x9E3779B1 >> 8 gives 0x9E3779, so the pixel is
  // 0xFF9E3779.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  return pixels;
}

void BM_ColorizePixel512(benchmark::State& state) {
  const std::vector<uint32_t> source = StyleImage();
  // Results go to a second buffer, so every iteration colourises the original pixels and not the
  // previous iteration's output.
  std::vector<uint32_t> pixels = source;
  for (auto _ : state) {
    for (size_t i = 0; i < pixels.size(); ++i) {
      // Pixel and colour are set afresh for each call, so nothing written to them carries over to
      // the next pixel.
      uint32_t pixel = source[i];
      uint32_t colour = 0xC03070E0u;
      ColorizePixel(pixel, colour, false, true, kColorizeFullBrightness);
      pixels[i] = pixel;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_ColorizePixel512)->Unit(benchmark::kMicrosecond);

void BM_PlainPixelCopy512(benchmark::State& state) {
  const std::vector<uint32_t> source = StyleImage();
  std::vector<uint32_t> pixels = source;
  for (auto _ : state) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i];
    benchmark::DoNotOptimize(pixels.data());
    // Forces the stores to count as observed; without it the compiler could drop repeated copies
    // of the same unchanged source.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_PlainPixelCopy512)->Unit(benchmark::kMicrosecond);

}  // namespace
