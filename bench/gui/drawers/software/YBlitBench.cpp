// The software drawer's blits: BitBlt of a full-HD picture in every draw mode beside memcpy of the
// same bytes, the alpha-mask blit of a full-HD mask and of one glyph-sized mask, and one line of text.
// The AlphaBlend rows run on the signal kit's tier kernels: those benchmarks take the forced level
// (7 SSE, 8 AVX2, 9 AVX-512) as their argument.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "dsp/YDspBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YRobotoTestFont.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// The cast comes before the multiplication so that the product is formed in 64 bits: 1920 * 1080 =
// 2,073,600.
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// Writes kPixels values whatever the bitmap's own size, so pass only bitmaps of at least kWidth x
// kHeight; the small glyph and text targets below must not come here. A fixed seed gives the same
// pixels on each run, which keeps timings comparable.
void FillRandom(YBitmap& bitmap, uint32_t seed) {
  std::mt19937 random(seed);
  for (int64_t i = 0; i < kPixels; ++i) bitmap.Pixels()[i] = random();
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint32_t> from(kPixels, 0x80402010u), to(kPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kPixels * sizeof(uint32_t));
    // Lets the pointer escape, so that ClobberMemory must count the copied bytes as read; without
    // the pair the compiler could drop the memcpy.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// The target is filled once, before the loop, so each pass draws over the result of the one before
// it.
void BM_BitBlt(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{kWidth, kHeight}), source(YSize{kWidth, kHeight});
  FillRandom(target, 1);
  FillRandom(source, 2);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    // The right and bottom edges are inclusive: 0 to 1919 is 1920 columns, hence the - 1.
    drawer.BitBlt({0, 0, kWidth - 1, kHeight - 1}, &source, {0, 0}, 200, mode);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
// DenseRange includes both ends, giving 26 runs.
BENCHMARK(BM_BitBlt)->DenseRange(1, 26)->Unit(benchmark::kMillisecond);

void BM_BitBltAlphaBlendTier(benchmark::State& state) {
  // Must stay a named local: it lives until the function returns and so spans the timed loop,
  // where a temporary would end at the semicolon.
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  YBitmap target(YSize{kWidth, kHeight}), source(YSize{kWidth, kHeight});
  FillRandom(target, 1);
  FillRandom(source, 2);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.BitBlt({0, 0, kWidth - 1, kHeight - 1}, &source, {0, 0}, 200, kDrawAlphaBlend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_BitBltAlphaBlendTier)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_AlphaMaskFullHD(benchmark::State& state) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  YBitmap target(YSize{kWidth, kHeight});
  FillRandom(target, 3);
  YAlphaMask mask;
  mask.Create({kWidth, kHeight});
  std::mt19937 random(4);
  // The cast keeps the low 8 bits, so coverage values from 0 to 255 come in random order rather
  // than in long equal runs.
  for (int64_t i = 0; i < kPixels; ++i) mask.Mask()[i] = static_cast<uint8_t>(random());
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.AlphaMask({0, 0, kWidth - 1, kHeight - 1}, &mask, {0, 0}, 0xFF336699u, kDrawAlphaBlend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_AlphaMaskFullHD)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_AlphaMaskGlyph(benchmark::State& state) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  YBitmap target(YSize{64, 64});
  YAlphaMask mask;
  mask.Create({9, 13});
  // The product wraps modulo 256: i = 7 gives 259, stored as 3. As 37 is odd, the 117 values are
  // all different.
  for (int i = 0; i < 9 * 13; ++i) mask.Mask()[i] = static_cast<uint8_t>(i * 37);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    // Columns 20 to 28 and rows 20 to 32 match the 9 x 13 mask exactly and lie well inside the 64
    // x 64 target.
    drawer.AlphaMask({20, 20, 28, 32}, &mask, {0, 0}, 0xFF336699u, kDrawAlphaBlend);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AlphaMaskGlyph)->Arg(7)->Arg(8)->Arg(9);

void BM_AlignedTextOut(benchmark::State& state) {
  {
    YRobotoTestFont roboto(13.0);
    YFont& font = roboto.font;
    YBitmap target(YSize{800, 40});
    YDrawerToYBitmap drawer(target);
    // Font, target and string are built before the loop, so only the drawing call is timed.
    const YString line("The quick brown fox jumps over the lazy dog, 0123456789 time");
    for (auto _ : state) {
      drawer.AlignedTextOut(&font, {4, 4, 795, 35}, line, 0, 0xFF202020u, kDrawAlphaBlend);
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_AlignedTextOut)->Unit(benchmark::kMicrosecond);

}  // namespace
