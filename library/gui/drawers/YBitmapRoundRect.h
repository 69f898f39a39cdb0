// The rounded-rectangle loops behind the drawer's RoundRectangle and FillRoundRectangle: one
// instance per draw mode, so the mode is decided once per call. They paint into a target YBitmap (a
// plain raster of the core library) and take an ordered rectangle (left <= right, top <= bottom).
//
//   PaintRoundRectangle<kDrawAlphaBlend>(target, {10, 10, 109, 59}, 8, 0xFF3C9AD2u);
//   PaintFilledRoundRectangle<kDrawScreen>(target, {10, 10, 109, 59}, 8, 0x803C9AD2u);
//
// The outline is one pixel wide: solid sides, and arcs of radius r around the corner centres
// (left + r, top + r) and so on, where each step k along an arc shares the coverage between the two
// pixels that straddle the circle. The fill is solid inside; its corner rows end in one rim pixel
// each, whose coverage falls linearly from 255 at distance r from the corner centre to 0 at r + 1.
// r is the radius limited by the rectangle (half its smaller extent, so that the arcs meet at most),
// and to kRoundMaxRadius; r <= 0 gives the plain border, or the plain filled rectangle.
//
// Every pixel is tested against the target's clip rectangle before its mode's rule; pixels of
// coverage 0 still reach the rule (Copy writes them with alpha 0). The weight of a pixel is
// ((colour alpha + 1) x coverage) >> 8. No pixel is painted twice, so the order of the pieces has no
// effect. The bitmap is never marked changed. Nothing allocates or throws.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "dsp/kit/YSignalKit.h"
#include "gui/drawers/YBitmapFill.h"
#include "gui/drawers/YBlitOperators.h"

// The largest effective radius: r x r and the sums a x a + b x b of the fill's coverage stay exact
// enough in single precision, and a corner row's half-width never passes r. Only rectangles over
// 92,680 pixels both ways are affected; their corners are then flatter than asked, nothing else.
inline constexpr int64_t kRoundMaxRadius = 46340;

namespace round_detail {

// The outline's arc step k on a circle of radius r: V = sqrt((r + k)(r - k)) is the distance of the
// circle from the corner centre's row at offset k along it; the pixel at distance j = trunc(V + 1)
// gets c = 255 x frac(V) and the one at j - 1 the complement. Single precision throughout, as the
// pictures are defined; the product is formed exactly in 64 bits first.
struct ArcStep {
  int64_t j;
  int32_t c;
};
inline ArcStep ArcAt(int64_t r, int64_t k) noexcept {
  const float v = std::sqrt(static_cast<float>((r + k) * (r - k)));
  const auto j = static_cast<int64_t>(v + 1.0f);
  const float off = std::fabs(static_cast<float>(j) - v);
  return {j, static_cast<int32_t>(255.0f - 255.0f * off)};
}

// The fill's half-width of the corner row at offset o from the corner centre's row: the row's
// extent at its centre height |o| - 0.5, rounded up unless within 0.01 of a whole number.
inline int64_t HalfWidthAt(int64_t r, int64_t o) noexcept {
  const float h = static_cast<float>(o < 0 ? -o : o) - 0.5f;
  return static_cast<int64_t>(std::sqrt(static_cast<float>(r * r) - h * h) + 0.99f);
}

// The fill's rim coverage at offsets (a, b) from the corner centre: 255 within distance r, falling
// linearly to 0 at r + 1, nearest with ties to even.
inline uint8_t RimCoverageAt(int64_t r, int64_t a, int64_t b) noexcept {
  const float v = static_cast<float>(r) - std::sqrt(static_cast<float>(a * a + b * b)) + 1.0f;
  if (v < 0.0f) return 0;
  return static_cast<uint8_t>(std::nearbyint(std::min(v, 1.0f) * 255.0f));
}

// The effective radius of a rectangle whose smaller extent (right - left or bottom - top, ordered)
// is span: at most span / 2, and at most kRoundMaxRadius.
constexpr int64_t EffectiveRadius(int64_t radius, int64_t span) noexcept {
  return std::min({radius, span / 2, kRoundMaxRadius});
}

// The draw modes whose partly covered pixels go through their named shape operator; the others
// carry the same arithmetic inline (BlitOperator). Both give the same bytes.
template <YDrawMode Mode>
inline constexpr bool kHasNamedOperator =
    Mode == kDrawCombine || (Mode >= kDrawScreen && Mode <= kDrawCopyV) || Mode == kDrawIncContrast;

template <YDrawMode Mode>
constexpr auto NamedOperator() noexcept {
  static_assert(kHasNamedOperator<Mode>);
  using Fn = void (*)(const YColor&, YBitmap&, int32_t, int32_t, uint8_t) noexcept;
  if constexpr (Mode == kDrawCombine) return Fn{PaintPixelCombine};
  else if constexpr (Mode == kDrawScreen) return Fn{PaintPixelScreen};
  else if constexpr (Mode == kDrawModulateScreen) return Fn{PaintPixelModulateScreen};
  else if constexpr (Mode == kDrawScreenModulate) return Fn{PaintPixelScreenModulate};
  else if constexpr (Mode == kDrawColor) return Fn{PaintPixelColor};
  else if constexpr (Mode == kDrawColorWithSaturation) return Fn{PaintPixelColorWithSaturation};
  else if constexpr (Mode == kDrawColorMulSaturation) return Fn{PaintPixelColorMulSaturation};
  else if constexpr (Mode == kDrawCopyS) return Fn{PaintPixelCopyS};
  else if constexpr (Mode == kDrawCopyV) return Fn{PaintPixelCopyV};
  else return Fn{PaintPixelIncContrast};
}

// memcpy out of line: inlined with a size the compiler knows to be small it becomes a string move
// that runs at a fraction of the C library's block copy.
void CopyColourRun(uint32_t* dest, const uint32_t* run, size_t bytes) noexcept;

// One call's painter: the target, its clip and the colour with what the full-coverage pixels need
// of it worked out once.
template <YDrawMode Mode>
class RoundPainter {
 public:
  RoundPainter(YBitmap& target, uint32_t colour) noexcept
      : target_(target),
        pixels_(target.Pixels()),
        stride_(target.Width()),
        clip_(target.GetClipRect()),
        colour_(colour),
        alpha_(static_cast<int32_t>(colour >> 24)) {
    if constexpr (Mode >= kDrawColor && Mode <= kDrawCopyV) ConvertRGBToHSV(colour, sh_, ss_, sv_);
    if constexpr (Mode == kDrawCopy) std::fill_n(copy_.pixels, kCopyRun, colour);
  }

  const YRect& Clip() const noexcept { return clip_; }
  bool RowVisible(int64_t y) const noexcept { return y >= clip_.top && y <= clip_.bottom; }
  bool ColumnVisible(int64_t x) const noexcept { return x >= clip_.left && x <= clip_.right; }

  // Pixel (x, y) at coverage c when it lies inside the clip.
  void Pixel(int64_t x, int64_t y, int32_t c) noexcept {
    if (RowVisible(y) && ColumnVisible(x)) PixelOnRow(x, y, c);
  }
  // The same, the row already known to be visible.
  void PixelOnRow(int64_t x, int64_t y, int32_t c) noexcept {
    if (!ColumnVisible(x)) return;
    const auto coverage = static_cast<uint8_t>(c);
    if constexpr (kHasNamedOperator<Mode>) {
      NamedOperator<Mode>()(colour_, target_, static_cast<int32_t>(x), static_cast<int32_t>(y), coverage);
    } else {
      const int32_t w = ((alpha_ + 1) * coverage) >> 8;
      uint32_t& p = pixels_[y * stride_ + x];
      p = BlitOperator<Mode>(colour_, p, w);
    }
  }

  // Columns x0 to x1 of row y at full coverage, both cut to the clip first.
  void Span(int64_t y, int64_t x0, int64_t x1) noexcept {
    if (!RowVisible(y)) return;
    x0 = std::max<int64_t>(x0, clip_.left);
    x1 = std::min<int64_t>(x1, clip_.right);
    if (x1 < x0) return;
    uint32_t* const row = pixels_ + y * stride_;
    const int64_t count = x1 - x0 + 1;
    if constexpr (Mode == kDrawCopy) {
      // Alpha w = the colour's own at full coverage: the colour itself, unmixed. Block copies of a
      // row of it reach the bandwidth that a loop of 32-bit stores does not.
      for (int64_t x = 0; x < count; x += kCopyRun) {
        CopyColourRun(row + x0 + x, copy_.pixels, static_cast<size_t>(std::min<int64_t>(count - x, kCopyRun)) * 4);
      }
      return;
    } else {
      // At weight 0 only Overlay and Average (on transparent pixels) change anything.
      if (alpha_ == 0 && Mode != kDrawOverlay && Mode != kDrawAverage) return;
      if constexpr (Mode == kDrawModulateScreen || Mode == kDrawScreenModulate) {
        for (int64_t x = x0; x <= x1; ++x) {
          NamedOperator<Mode>()(colour_, target_, static_cast<int32_t>(x), static_cast<int32_t>(y), 255);
        }
      } else if constexpr (Mode == kDrawAlphaBlend) {
        for (int64_t x = 0; x < count; x += fill_detail::kFullRun) {
          const auto n = static_cast<int32_t>(std::min<int64_t>(count - x, fill_detail::kFullRun));
          YSignalKit::BlendCoverageRow(row + x0 + x, fill_detail::kFullCoverage.bytes, n, colour_);
        }
      } else if constexpr (Mode >= kDrawColor && Mode <= kDrawCopyV) {
        // The colour converted once; each pixel converts only itself.
        for (int64_t x = x0; x <= x1; ++x) {
          row[x] = blit_detail::MixColour(blit_detail::HSVResult<Mode>(sh_, ss_, sv_, row[x]), row[x], alpha_);
        }
      } else {
        for (int64_t x = x0; x <= x1; ++x) row[x] = BlitOperator<Mode>(colour_, row[x], alpha_);
      }
    }
  }

  // Rows y0 to y1 of columns x0 to x1 at full coverage, cut to the clip first.
  void Block(int64_t x0, int64_t y0, int64_t x1, int64_t y1) noexcept {
    y0 = std::max<int64_t>(y0, clip_.top);
    y1 = std::min<int64_t>(y1, clip_.bottom);
    if constexpr (Mode == kDrawCopy) {
      // The first row copied to the others, as the bitmap's own fill does: it stays in the nearest
      // cache.
      if (y1 < y0) return;
      Span(y0, x0, x1);
      x0 = std::max<int64_t>(x0, clip_.left);
      x1 = std::min<int64_t>(x1, clip_.right);
      if (x1 < x0) return;
      const uint32_t* first = pixels_ + y0 * stride_ + x0;
      for (int64_t y = y0 + 1; y <= y1; ++y) {
        CopyColourRun(pixels_ + y * stride_ + x0, first, static_cast<size_t>(x1 - x0 + 1) * 4);
      }
    } else {
      for (int64_t y = y0; y <= y1; ++y) Span(y, x0, x1);
    }
  }

  // Rows y0 to y1 of column x at full coverage, cut to the clip first.
  void Column(int64_t x, int64_t y0, int64_t y1) noexcept {
    if (!ColumnVisible(x)) return;
    y0 = std::max<int64_t>(y0, clip_.top);
    y1 = std::min<int64_t>(y1, clip_.bottom);
    for (int64_t y = y0; y <= y1; ++y) PixelOnRow(x, y, 255);
  }

 private:
  YBitmap& target_;
  uint32_t* pixels_;
  int64_t stride_;
  YRect clip_;
  uint32_t colour_;
  int32_t alpha_;
  uint8_t sh_ = 0, ss_ = 0, sv_ = 0;
  // Copy's source of full-coverage runs: the colour, kCopyRun times.
  static constexpr int64_t kCopyRun = 512;
  struct CopyRun {
    uint32_t pixels[kCopyRun];
  };
  struct NoCopyRun {};
  [[no_unique_address]] std::conditional_t<Mode == kDrawCopy, CopyRun, NoCopyRun> copy_;
};

}  // namespace round_detail

// The outline of rect (ordered) with corner radius `radius`, as described at the head of the file.
template <YDrawMode Mode>
void PaintRoundRectangle(YBitmap& target, const YRect& rect, int32_t radius, const YColor& colour) noexcept {
  if (target.Pixels() == nullptr) return;
  round_detail::RoundPainter<Mode> paint(target, colour);
  const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const int64_t r = round_detail::EffectiveRadius(radius, std::min(right - left, bottom - top));
  if (r <= 0) {
    // The plain border, each pixel once (a rectangle one pixel wide or high is its only row or column).
    paint.Span(top, left, right);
    if (bottom > top) paint.Span(bottom, left, right);
    paint.Column(left, top + 1, bottom - 1);
    if (right > left) paint.Column(right, top + 1, bottom - 1);
    return;
  }
  const int64_t xL = left + r, xR = right - r, yT = top + r, yB = bottom - r;
  // The sides, each stopping one pixel before the far corner centre; the axis pixels close them.
  paint.Span(top, xL, xR - 1);
  paint.Span(bottom, xL, xR - 1);
  paint.Column(left, yT, yB - 1);
  paint.Column(right, yT, yB - 1);
  paint.Pixel(xR, bottom, 255);
  paint.Pixel(xR, top, 255);
  paint.Pixel(right, yB, 255);
  paint.Pixel(left, yB, 255);
  // The arcs from the axes toward the diagonal, all four corners per step: the outer pixel at
  // distance j, the inner at j - 1, and the same mirrored about the diagonal.
  const auto eight = [&](int64_t k, int64_t j, int32_t c) {
    paint.Pixel(xR + k, yB + j, c);
    paint.Pixel(xR + k, yT - j, c);
    paint.Pixel(xL - k, yB + j, c);
    paint.Pixel(xL - k, yT - j, c);
    paint.Pixel(xR + j, yB + k, c);
    paint.Pixel(xR + j, yT - k, c);
    paint.Pixel(xL - j, yB + k, c);
    paint.Pixel(xL - j, yT - k, c);
  };
  int64_t k = 1;
  round_detail::ArcStep step = round_detail::ArcAt(r, k);
  while (k + 1 < step.j) {
    eight(k, step.j, step.c);
    eight(k, step.j - 1, 255 - step.c);
    ++k;
    step = round_detail::ArcAt(r, k);
  }
  const int64_t j = step.j;
  if (k < j) {
    // j = k + 1: the inner pixel lies on the diagonal, where its mirror image is itself.
    eight(k, j, step.c);
    paint.Pixel(xR + k, yB + j - 1, 255 - step.c);
    paint.Pixel(xR + k, yT - j + 1, 255 - step.c);
    paint.Pixel(xL - k, yB + j - 1, 255 - step.c);
    paint.Pixel(xL - k, yT - j + 1, 255 - step.c);
  } else {
    // j = k: the outer pixel itself lies on the diagonal.
    paint.Pixel(xR + k, yB + j, step.c);
    paint.Pixel(xR + k, yT - j, step.c);
    paint.Pixel(xL - k, yB + j, step.c);
    paint.Pixel(xL - k, yT - j, step.c);
  }
}

// The filled shape of rect (ordered) with corner radius `radius`, as described at the head of the
// file. Only the rows inside the clip are visited and every run of them is cut to the clip before
// it is walked, so the cost follows the visible part, not the shape.
template <YDrawMode Mode>
void PaintFilledRoundRectangle(YBitmap& target, const YRect& rect, int32_t radius, const YColor& colour) noexcept {
  if (target.Pixels() == nullptr) return;
  round_detail::RoundPainter<Mode> paint(target, colour);
  const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const int64_t r = round_detail::EffectiveRadius(radius, std::min(right - left, bottom - top));
  if (r <= 0) {
    paint.Block(left, top, right, bottom);
    return;
  }
  const int64_t xL = left + r, xR = right - r, yT = top + r, yB = bottom - r;
  const YRect& clip = paint.Clip();
  // The middle rows, full width.
  paint.Block(left, yT, right, yB - 1);
  // A corner row: interior from xL - t + 1 to xR + t - 1 (through the band between the corners),
  // one rim pixel at each end.
  const auto cornerRow = [&](int64_t y, int64_t o) {
    const int64_t t = round_detail::HalfWidthAt(r, o);
    paint.Span(y, xL - t + 1, xR + t - 1);
    if (paint.ColumnVisible(xL - t) || paint.ColumnVisible(xR + t)) {
      const uint8_t c = round_detail::RimCoverageAt(r, t, o);
      paint.PixelOnRow(xL - t, y, c);
      paint.PixelOnRow(xR + t, y, c);
    }
  };
  // The first and the last row: the band between the corners, then each corner pixel at its own
  // coverage, only over the columns the clip shows.
  const auto endRow = [&](int64_t y) {
    if (!paint.RowVisible(y)) return;
    paint.Span(y, xL, xR - 1);
    const int64_t n = round_detail::HalfWidthAt(r, r);
    for (int64_t a = std::max<int64_t>(-n, clip.left - xL), last = std::min<int64_t>(-1, clip.right - xL); a <= last;
         ++a) {
      paint.PixelOnRow(xL + a, y, round_detail::RimCoverageAt(r, a, r));
    }
    for (int64_t a = std::max<int64_t>(0, clip.left - xR), last = std::min<int64_t>(n, clip.right - xR); a <= last;
         ++a) {
      paint.PixelOnRow(xR + a, y, round_detail::RimCoverageAt(r, a, r));
    }
  };
  endRow(top);
  for (int64_t y = std::max<int64_t>(top + 1, clip.top), last = std::min<int64_t>(yT - 1, clip.bottom); y <= last; ++y) {
    cornerRow(y, y - yT);
  }
  for (int64_t y = std::max<int64_t>(yB, clip.top), last = std::min<int64_t>(bottom - 1, clip.bottom); y <= last; ++y) {
    cornerRow(y, y - yB);
  }
  endRow(bottom);
}
