// The texture cache on a real context: the look-up of an unchanged bitmap's texture (one flag
// test), the upload of a changed 256 x 256 bitmap, and the search for one sub-texture among 64. The
// cases skip without DISPLAY; run them under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x800x24" corvane_bench --benchmark_filter=Texture
#include <benchmark/benchmark.h>

#include "core/image/YBitmap.h"
#include "gui/drawers/opengl/YGLBenchSupport.h"
#include "gui/drawers/opengl/YOpenGLTexture.h"

namespace {

using gl_bench::kFrameHeight;
using gl_bench::kFrameWidth;

void BM_OpenGLTextureUnchangedLookUp(benchmark::State& state) {
  gl_bench::YGLBenchWindow bench(state);
  if (!bench.Ready()) return;
  bench.Drawer().BeginFrame({kFrameWidth, kFrameHeight}, 1.0, 1.0);
  YBitmap bitmap(YSize{256, 256});
  bitmap.Fill(0xFF336699);
  YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped);
  for (auto _ : state) benchmark::DoNotOptimize(YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped));
  bench.Drawer().Present();
}
BENCHMARK(BM_OpenGLTextureUnchangedLookUp);

void BM_OpenGLTextureUpload256(benchmark::State& state) {
  gl_bench::YGLBenchWindow bench(state);
  if (!bench.Ready()) return;
  bench.Drawer().BeginFrame({kFrameWidth, kFrameHeight}, 1.0, 1.0);
  YBitmap bitmap(YSize{256, 256});
  bitmap.Fill(0xFF336699);
  for (auto _ : state) {
    bitmap.SetChanged(true);
    benchmark::DoNotOptimize(YOpenGLTexture::GetForBitmap(&bitmap, YTextureWrap::Clamped));
  }
  state.SetBytesProcessed(state.iterations() * 256 * 256 * 4);
  bench.Drawer().Present();
}
BENCHMARK(BM_OpenGLTextureUpload256)->Unit(benchmark::kMicrosecond);

void BM_OpenGLSubTextureAmong64(benchmark::State& state) {
  gl_bench::YGLBenchWindow bench(state);
  if (!bench.Ready()) return;
  bench.Drawer().BeginFrame({kFrameWidth, kFrameHeight}, 1.0, 1.0);
  YBitmap bitmap(YSize{128, 128});
  bitmap.Fill(0xFF336699);
  for (int32_t i = 0; i < 64; ++i) {
    YRect part{(i % 8) * 16, (i / 8) * 16, (i % 8) * 16 + 15, (i / 8) * 16 + 15};
    YOpenGLTexture::Get(&bitmap, part, true);
  }
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t k = (i++ * 37) & 63;
    YRect part{(k % 8) * 16, (k / 8) * 16, (k % 8) * 16 + 15, (k / 8) * 16 + 15};
    benchmark::DoNotOptimize(YOpenGLTexture::Get(&bitmap, part, true));
  }
  bench.Drawer().Present();
}
BENCHMARK(BM_OpenGLSubTextureAmong64);

}  // namespace
