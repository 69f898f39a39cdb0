// The drawer's sub-pixel line loop (PaintLineFPerMode, behind LineToF) since it walks through the
// raster core's shared walk, beside the loop as it stood before, kept here as it was: 1,000 seeded
// random segments into a 512 x 512 bitmap in modes 1 and 12 (goal: no slower). Items are segments.
// Argument: the mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/shapes/YBitmapLine.h"

namespace linef_walk_bench {

constexpr int32_t kSide = 512;
constexpr int kSegments = 1000;

// The four bilinear pixels of the sample (x, y), in their fixed order.
template <YDrawMode Mode>
inline void FormerSample(YBitmap& target, const YRect& clip, double x, double y, uint32_t colour) noexcept {
  const auto xi = static_cast<int32_t>(x);
  const auto yi = static_cast<int32_t>(y);
  const auto fx = static_cast<int32_t>((x - xi) * 255);
  const auto fy = static_cast<int32_t>((y - yi) * 255);
  const int32_t cover[4] = {((fx + 1) * fy) >> 8, ((fx + 1) * (255 - fy)) >> 8, ((256 - fx) * fy) >> 8,
                            ((256 - fx) * (255 - fy)) >> 8};
  if (xi >= clip.left && xi < clip.right && yi >= clip.top && yi < clip.bottom) {
    // All four inside: the commonest case, without a test per pixel.
    const int64_t stride = target.Width();
    uint32_t* const p = target.Pixels() + yi * stride + xi;
    uint32_t* const at[4] = {p + stride + 1, p + 1, p + stride, p};
    for (int i = 0; i < 4; ++i) {
      if (cover[i] != 0) line_detail::BlendCovered<Mode>(*at[i], colour, cover[i]);
    }
    return;
  }
  const int64_t px[4] = {int64_t{xi} + 1, int64_t{xi} + 1, xi, xi};
  const int64_t py[4] = {int64_t{yi} + 1, yi, int64_t{yi} + 1, yi};
  for (int i = 0; i < 4; ++i) {
    if (cover[i] != 0) line_detail::PaintCovered<Mode>(target, clip, px[i], py[i], colour, cover[i]);
  }
}

template <YDrawMode Mode>
void FormerLineF(YBitmap& bitmap, YPointF& p0, YPointF& p1, const YColor& colour) noexcept {
  if (bitmap.Pixels() == nullptr) return;
  const YRect clip = bitmap.GetClipRect();
  const double left = clip.left, top = clip.top, right = clip.right, bottom = clip.bottom;
  if (!ClipLineToRect(left, top, right, bottom, p0, p1)) return;
  if (!line_walk::UsableClipResult(p0, left, top, right, bottom) || !line_walk::UsableClipResult(p1, left, top, right, bottom)) return;
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  double ux = 1.0, uy = dy;
  if (len != 0.0) {
    const double r = 1.0 / len;
    ux = r * dx;
    uy = r * dy;
  }
  // The single-precision constant the walk's end test allows for.
  constexpr double e = static_cast<double>(1.2e-38f);
  // The walk lands one pixel apart: never more samples than the length and both ends.
  const auto maxSamples = static_cast<int64_t>(len) + 2;
  const uint32_t c = colour;
  if (ux >= 0.001) {
    double x = p0.x, y = p0.y;
    for (int64_t n = 0; n < maxSamples && x <= p1.x + e; ++n, x += ux, y += uy) FormerSample<Mode>(bitmap, clip, x, y, c);
  } else {
    const bool downward = p0.y <= p1.y;
    const YPointF& start = downward ? p0 : p1;
    const double endY = downward ? p1.y : p0.y;
    const double sx = downward ? ux : -ux, sy = downward ? uy : -uy;
    double x = start.x, y = start.y;
    for (int64_t n = 0; n < maxSamples && y <= endY + e; ++n, x += sx, y += sy) FormerSample<Mode>(bitmap, clip, x, y, c);
  }
}

std::vector<YPointF> SeededEnds() {
  std::mt19937 random(29);
  std::uniform_real_distribution<double> at(-40.0, kSide + 40.0);
  std::vector<YPointF> ends(2 * kSegments);
  for (YPointF& p : ends) p = {at(random), at(random)};
  return ends;
}

template <bool Former>
void Run(benchmark::State& state) {
  const std::vector<YPointF> ends = SeededEnds();
  YBitmap target(YSize{kSide, kSide});
  target.Fill(0xFF102030u);
  const bool copy = state.range(0) == kDrawCopy;
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) {
      YPointF a = ends[2 * i], b = ends[2 * i + 1];
      if constexpr (Former) {
        copy ? FormerLineF<kDrawCopy>(target, a, b, 0xC8F0A040u) : FormerLineF<kDrawAlphaBlend>(target, a, b, 0xC8F0A040u);
      } else {
        copy ? PaintLineFPerMode<kDrawCopy>(target, a, b, 0xC8F0A040u)
             : PaintLineFPerMode<kDrawAlphaBlend>(target, a, b, 0xC8F0A040u);
      }
    }
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_LineToFSharedWalk(benchmark::State& state) { Run<false>(state); }
void BM_LineToFFormerLoop(benchmark::State& state) { Run<true>(state); }
BENCHMARK(BM_LineToFSharedWalk)->Arg(kDrawAlphaBlend)->Arg(kDrawCopy)->ArgName("mode");
BENCHMARK(BM_LineToFFormerLoop)->Arg(kDrawAlphaBlend)->Arg(kDrawCopy)->ArgName("mode");

}  // namespace linef_walk_bench
