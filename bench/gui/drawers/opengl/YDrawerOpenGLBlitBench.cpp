// The OpenGL drawer's blits and text in a 1920 x 1080 frame, next to the software drawer on the same
// scene: 1,000 BitBlts of one cached 64 x 64 bitmap, and one 200-glyph AlignedTextOut. An OpenGL frame
// is BeginFrame, the operations and Present (the swap waits for the renderer); the software frame is
// the operations into the window's back buffer. The cases skip without DISPLAY; run them under Xvfb:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" corvane_bench --benchmark_filter=OpenGLBlit
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/image/YBitmap.h"
#include "core/font/YTextLayout.h"
#include "core/text/YString.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/opengl/YGLBenchSupport.h"
#include "support/YRobotoTestFont.h"

namespace {

using gl_bench::kFrameHeight;
using gl_bench::kFrameWidth;
using gl_bench::YGLBenchWindow;

constexpr int32_t kBlits = 1000;

YBitmap BlitTile() {
  YBitmap tile(YSize{64, 64});
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x)
      tile.Pixels()[y * 64 + x] = 0xC0000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 4) << 8;
  return tile;
}

// The i-th blit's place, spread over the frame.
YRect BlitPlace(int32_t i) {
  const int32_t x = (i * 37) % (kFrameWidth - 64);
  const int32_t y = (i * 53) % (kFrameHeight - 64);
  return {x, y, x + 63, y + 63};
}

// 200 glyphs without spaces: masks for all of them.
YString TextOf200() {
  std::string text;
  while (text.size() < 200) text += "TheQuickBrownFoxJumpsOverTheLazyDog";
  text.resize(200);
  return YString(text.c_str());
}

void PaintBlits(YDrawer& drawer, const YBitmap& tile) {
  for (int32_t i = 0; i < kBlits; ++i) drawer.BitBlt(BlitPlace(i), &tile, {0, 0}, 255, kDrawAlphaBlend);
}

void PaintText(YDrawer& drawer, const YFont& font, const YString& text) {
  YRect area{0, 0, kFrameWidth - 1, kFrameHeight - 1};
  YDrawer::AlignedTextOut(drawer, &font, area, text, kTextSingleLine, 0xFF202020, kDrawAlphaBlend);
}

void BM_OpenGLBlit1000BitBlts(benchmark::State& state) {
  YGLBenchWindow bench(state);
  if (!bench.Ready()) return;
  const YBitmap tile = BlitTile();
  YDrawerOpenGL& drawer = bench.Drawer();
  for (auto _ : state) {
    drawer.BeginFrame({kFrameWidth, kFrameHeight}, 1.0, 1.0);
    PaintBlits(drawer, tile);
    drawer.Present();
  }
  state.SetItemsProcessed(state.iterations() * kBlits);
}
BENCHMARK(BM_OpenGLBlit1000BitBlts)->Unit(benchmark::kMillisecond);

void BM_SoftwareBlit1000BitBlts(benchmark::State& state) {
  YBitmap buffer(YSize{kFrameWidth, kFrameHeight});
  buffer.Fill(0xFF336699);
  YDrawerToYBitmap drawer(buffer);
  drawer.SetClipRect({0, 0, kFrameWidth - 1, kFrameHeight - 1});
  const YBitmap tile = BlitTile();
  for (auto _ : state) {
    PaintBlits(drawer, tile);
    benchmark::DoNotOptimize(buffer.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * kBlits);
}
BENCHMARK(BM_SoftwareBlit1000BitBlts)->Unit(benchmark::kMillisecond);

void BM_OpenGLBlitText200Glyphs(benchmark::State& state) {
  YGLBenchWindow bench(state);
  if (!bench.Ready()) return;
  YRobotoTestFont roboto(-14.0);
  const YString text = TextOf200();
  YDrawerOpenGL& drawer = bench.Drawer();
  for (auto _ : state) {
    drawer.BeginFrame({kFrameWidth, kFrameHeight}, 1.0, 1.0);
    PaintText(drawer, roboto.font, text);
    drawer.Present();
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_OpenGLBlitText200Glyphs)->Unit(benchmark::kMillisecond);

void BM_SoftwareBlitText200Glyphs(benchmark::State& state) {
  YBitmap buffer(YSize{kFrameWidth, kFrameHeight});
  buffer.Fill(0xFF336699);
  YDrawerToYBitmap drawer(buffer);
  drawer.SetClipRect({0, 0, kFrameWidth - 1, kFrameHeight - 1});
  YRobotoTestFont roboto(-14.0);
  const YString text = TextOf200();
  for (auto _ : state) {
    PaintText(drawer, roboto.font, text);
    benchmark::DoNotOptimize(buffer.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_SoftwareBlitText200Glyphs)->Unit(benchmark::kMillisecond);

}  // namespace
