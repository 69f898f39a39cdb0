// The raster core's anti-aliased lines and the mask painting's run path. 1,000 seeded random
// segments into a 512 x 512 bitmap (YBitmap::DrawAntialiasedLine) and into a mask
// (YAlphaMask::AddLine), each beside a plain walk written straight from the line's steps with the
// same per-pixel rule (goal: within 1.2x of it); items are segments. A 1920 x 1080 mask of labels
// of about 5 % coverage painted in one colour (YBitmap::PaintAlphaMask) with its run list beside
// the same mask without one (goal: at least 4x faster); items are mask pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YAntialiasedLineReference.h"
#include "core/image/YBitmap.h"
#include "core/image/YLineClipping.h"

namespace aa_line_bench {

constexpr int32_t kSide = 512;
constexpr int kSegments = 1000;

std::vector<YPointF> SeededEnds() {
  std::mt19937 random(105);
  std::uniform_real_distribution<double> at(-40.0, kSide + 40.0);
  std::vector<YPointF> ends(2 * kSegments);
  for (YPointF& p : ends) p = {at(random), at(random)};
  return ends;
}

void BM_DrawAntialiasedLine(benchmark::State& state) {
  const std::vector<YPointF> ends = SeededEnds();
  YBitmap target(YSize{kSide, kSide});
  target.Fill(0xFF102030u);
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) {
      YPointF a = ends[2 * i], b = ends[2 * i + 1];
      target.DrawAntialiasedLine(a, b, 0xC8F0A040u);
    }
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_DrawAntialiasedLine);

void BM_DrawAntialiasedLinePlainWalk(benchmark::State& state) {
  const std::vector<YPointF> ends = SeededEnds();
  YBitmap target(YSize{kSide, kSide});
  target.Fill(0xFF102030u);
  uint32_t* const pixels = target.Pixels();
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) {
      aaline_reference::ReferenceWalk(target.GetClipRect(), ends[2 * i], ends[2 * i + 1], [&](int64_t x, int64_t y, uint32_t w) {
        uint32_t& p = pixels[y * kSide + x];
        p = aaline_reference::ReferenceBlend(p, 0xC8F0A040u, w);
      });
    }
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_DrawAntialiasedLinePlainWalk);

void BM_MaskAddLine(benchmark::State& state) {
  const std::vector<YPointF> ends = SeededEnds();
  YAlphaMask mask;
  mask.Create(YSize{kSide, kSide});
  mask.Fill(0);
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) {
      const YPointF& a = ends[2 * i];
      const YPointF& b = ends[2 * i + 1];
      mask.AddLine(a.x, a.y, b.x, b.y, 40);
    }
    benchmark::DoNotOptimize(mask.Mask());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_MaskAddLine);

void BM_MaskAddLinePlainWalk(benchmark::State& state) {
  const std::vector<YPointF> ends = SeededEnds();
  YAlphaMask mask;
  mask.Create(YSize{kSide, kSide});
  mask.Fill(0);
  uint8_t* const bytes = mask.Mask();
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) {
      aaline_reference::ReferenceWalk(mask.GetClipRect(), ends[2 * i], ends[2 * i + 1], [&](int64_t x, int64_t y, uint32_t w) {
        uint8_t& v = bytes[y * kSide + x];
        v = aaline_reference::ReferenceAdd(v, 40, w);
      });
    }
    benchmark::DoNotOptimize(mask.Mask());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_MaskAddLinePlainWalk);

// A screen of text-like coverage: labels of a few words (13-pixel lines of glyph cells 8 pixels
// wide, each cell a stem, a bar and a bowl's sides as short runs, edge pixels partly covered),
// placed at random until about 5 % of the pixels are covered. Argument: 1 with the run list, 0
// without.
void BM_PaintAlphaMaskText(benchmark::State& state) {
  constexpr int32_t kW = 1920, kH = 1080;
  YAlphaMask mask;
  mask.Create(YSize{kW, kH});
  mask.Fill(0);
  std::mt19937 random(156);
  int64_t covered = 0;
  const auto put = [&](int32_t x, int32_t y, uint8_t v) {
    uint8_t& byte = mask.Mask()[int64_t{y} * kW + x];
    if (byte == 0) ++covered;
    byte = std::max(byte, v);
  };
  while (covered < int64_t{kW} * kH / 20) {
    const int32_t cells = 6 + static_cast<int32_t>(random() % 30);
    const int32_t left = static_cast<int32_t>(random() % static_cast<uint32_t>(kW - 8 * cells - 2));
    const int32_t top = static_cast<int32_t>(random() % (kH - 14));
    for (int32_t c = 0; c < cells; ++c) {
      if (random() % 6 == 0) continue;  // a space
      const int32_t x0 = left + 8 * c + 1;
      const int32_t stem = x0 + static_cast<int32_t>(random() % 2);
      for (int32_t y = top + 2; y < top + 12; ++y) {
        put(stem, y, 255);
        put(stem + 1, y, 120);
      }
      const int32_t bar = top + 6 + static_cast<int32_t>(random() % 3);
      for (int32_t x = stem + 1; x < x0 + 6; ++x) put(x, bar, 230);
      if (random() % 2 == 0) {
        for (int32_t y = top + 6; y < top + 12; ++y) put(x0 + 5, y, 200);
        for (int32_t x = stem + 1; x < x0 + 6; ++x) put(x, top + 11, 180);
      }
    }
  }
  int64_t runs = 0;
  for (int64_t i = 0; i < int64_t{kW} * kH; ++i) runs += mask.Mask()[i] != 0 && (i % kW == 0 || mask.Mask()[i - 1] == 0);
  state.counters["runs"] = static_cast<double>(runs);
  if (state.range(0) != 0) mask.BuildRunList();
  state.counters["coverage %"] = 100.0 * static_cast<double>(covered) / (double{kW} * kH);
  YBitmap target(YSize{kW, kH});
  target.Fill(0xFF000000u);
  const YColor colour = 0xFFE0E0E0u;
  for (auto _ : state) {
    YRect dest{0, 0, kW - 1, kH - 1};
    target.PaintAlphaMask(dest, mask, {0, 0}, &colour);
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH);
}
BENCHMARK(BM_PaintAlphaMaskText)->Arg(0)->Arg(1)->ArgName("runs");

}  // namespace aa_line_bench
