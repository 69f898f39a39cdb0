// StretchBltArc of the software drawer: which pixels a sector paints (each pixel's direction worked
// out here independently), which source pixel it shows, in every draw mode; and hostile rectangles and
// angles for both the sector and the rotated blit, which must stay inside both bitmaps.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/YBlitReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YAllocationCounter.h"

namespace {

using blit_test::FillRandom;
using blit_test::FillDistinct;
using blit_test::At;
using blit_test::RefBlend;
using blit_test::Snapshot;
using blit_test::kBackground;
using std::numbers::pi;

// Clockwise on screen (y down) from straight down, in (0, 2 pi]; the centre itself counts as
// straight right.
double Direction(double dx, double dy) {
  if (dx == 0.0 && dy == 0.0) return 1.5 * pi;
  const double t = std::atan2(-dx, dy);  // 0 straight down, pi / 2 straight left
  return t <= 0.0 ? t + 2.0 * pi : t;
}

// The truncating stretch of sourceRect onto dest, for a dest and source rectangle that need no
// clipping: the source pixel destination pixel (x, y) shows.
uint32_t Stretched(const YBitmap& src, const YRect& dest, const YRect& sr, int32_t x, int32_t y) {
  const float kx = dest.right == dest.left ? 0.0f : static_cast<float>(sr.right - sr.left) / static_cast<float>(dest.right - dest.left);
  const float ky = dest.bottom == dest.top ? 0.0f : static_cast<float>(sr.bottom - sr.top) / static_cast<float>(dest.bottom - dest.top);
  const auto column = static_cast<int32_t>(static_cast<float>(x - dest.left) * kx + static_cast<float>(sr.left));
  const auto row = static_cast<int32_t>(static_cast<float>(y - dest.top) * ky + static_cast<float>(sr.top));
  return At(src, column, row);
}

bool Inside(const YRect& r, int64_t x, int64_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

}  // namespace

// The whole range (any lo <= 0 with hi >= 2 pi, in either order) paints the whole truncating stretch,
// each pixel by the table of modes at its own weight.
TEST(YDrawerToYBitmapTest, ArcFullRangeIsTheTruncatingStretchInEveryMode) {
  std::mt19937 random(3);
  YBitmap target(YSize{22, 15}), source(YSize{9, 7});
  YDrawerToYBitmap drawer(target);
  const YRect dest{2, 1, 18, 12}, sourceRect{1, 1, 7, 5};
  const double ranges[][2] = {{0.0, 2.0 * pi}, {7.0, -1.0}};
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (const auto& range : ranges) {
      for (uint8_t alpha : {0, 77, 255}) {
        FillRandom(target, random);
        FillRandom(source, random);
        const std::vector<uint32_t> before = Snapshot(target);
        drawer.StretchBltArc(dest, &source, sourceRect, range[0], range[1], alpha, mode);
        for (int32_t y = 0; y < target.Height(); ++y) {
          for (int32_t x = 0; x < target.Width(); ++x) {
            const uint32_t d = before[y * target.Width() + x];
            uint32_t expected = d;
            if (Inside(dest, x, y)) {
              const uint32_t s = Stretched(source, dest, sourceRect, x, y);
              expected = RefBlend(mode, s, d, static_cast<int>(((s >> 24) + 1) * alpha >> 8));
            }
            ASSERT_EQ(At(target, x, y), expected) << "mode " << mode << " alpha " << int{alpha} << " at " << x << ", " << y;
          }
        }
      }
    }
  }
}

// The sector: a pixel is painted when its direction lies in [lo, hi]. Pixels within 1e-9 of an end
// are judged only on the three exact lines: straight down (2 pi, never 0), straight right (3 pi / 2)
// and the centre of an odd-sized rectangle (counted as 3 pi / 2).
TEST(YDrawerToYBitmapTest, ArcPaintsTheSectorBetweenTheAngles) {
  constexpr int32_t kW = 15, kH = 13;  // odd: the centre is a pixel
  YBitmap target(YSize{kW + 4, kH + 4}), source(YSize{kW, kH});
  FillDistinct(source);
  YDrawerToYBitmap drawer(target);
  const YRect dest{2, 2, kW + 1, kH + 1};
  const int32_t cx = 2 + kW / 2, cy = 2 + kH / 2;
  const struct {
    double start, end;
    bool down, right, centre;
  } cases[] = {
      {0.0, 2.0 * pi, true, true, true},
      {-1.0, 7.0, true, true, true},
      {2.0 * pi, 0.0, true, true, true},
      {pi / 4, 7.0 * pi / 4, false, true, true},   // a quarter-turn wedge about straight down is left
      {7.0 * pi / 4, pi / 4, false, true, true},   // the same swapped
      {1.5 * pi, 1.5 * pi, false, true, true},     // only the right half-line and the centre
      {6.0, 7.0, true, false, false},              // from 6 up to straight down, nothing beyond
      {0.0, pi, false, false, false},
      {pi, 2.0 * pi, true, true, true},
  };
  for (const auto& c : cases) {
    target.Fill(kBackground);
    drawer.StretchBltArc(dest, &source, {0, 0, kW - 1, kH - 1}, c.start, c.end, 255, kDrawCopy);
    const double lo = std::min(c.start, c.end), hi = std::max(c.start, c.end);
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      for (int32_t x = dest.left; x <= dest.right; ++x) {
        bool painted = false;
        if (x == cx && y == cy) {
          painted = c.centre;
        } else if (x == cx && y > cy) {
          painted = c.down;
        } else if (y == cy && x > cx) {
          painted = c.right;
        } else {
          const double a = Direction(x - cx, y - cy);
          if (std::fabs(a - lo) < 1e-9 || std::fabs(a - hi) < 1e-9) continue;
          painted = a >= lo && a <= hi;
        }
        ASSERT_EQ(At(target, x, y), painted ? At(source, x - 2, y - 2) : kBackground)
            << c.start << " to " << c.end << " at " << x << ", " << y;
      }
    }
    // Nothing outside the rectangle.
    for (int32_t x = 0; x < kW + 4; ++x) ASSERT_EQ(At(target, x, 0), kBackground);
  }
}

// The clip only hides: picture and sector stay where the unclipped call puts them.
TEST(YDrawerToYBitmapTest, ArcClipLeavesPictureAndSectorInPlace) {
  std::mt19937 random(9);
  YBitmap source(YSize{9, 7}), whole(YSize{16, 13}), clipped(YSize{16, 13});
  FillRandom(source, random);
  FillRandom(whole, random);
  const std::vector<uint32_t> before = Snapshot(whole);
  const YRect clip{3, 2, 15, 8};
  // 17 x 13 pixels onto 9 x 7: steps of exactly 0.5, so the moved start adds no rounding.
  const YRect dest{-4, -2, 12, 10};
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (double start : {0.0, 2.0, 4.5}) {
      std::copy(before.begin(), before.end(), whole.Pixels());
      std::copy(before.begin(), before.end(), clipped.Pixels());
      YDrawerToYBitmap a(whole), b(clipped);
      b.SetClipRect(clip);
      a.StretchBltArc(dest, &source, {0, 0, 8, 6}, start, start + 2.5, 200, mode);
      b.StretchBltArc(dest, &source, {0, 0, 8, 6}, start, start + 2.5, 200, mode);
      for (int32_t y = 0; y < 13; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
          ASSERT_EQ(At(clipped, x, y), Inside(clip, x, y) ? At(whole, x, y) : before[y * 16 + x])
              << "mode " << mode << " from " << start << " at " << x << ", " << y;
        }
      }
    }
  }
}

// Rectangles that need the source-side clipping steps: the painted area and where the picture sits.
TEST(YDrawerToYBitmapTest, ArcSourceEdgesMoveThePaintedArea) {
  YBitmap target(YSize{16, 12}), source(YSize{7, 5});
  FillDistinct(source);
  YDrawerToYBitmap drawer(target);
  const struct {
    YRect dest, sourceRect, painted;
    const char* what;
  } cases[] = {
      // Source steps of 1: pixel (x, y) shows (x - dest.left + sourceRect.left, ...) wherever painted.
      {{0, 0, 13, 9}, {0, 0, 13, 9}, {0, 0, 6, 4}, "reaching past right and bottom shortens the area"},
      {{0, 0, 9, 6}, {-3, -2, 6, 4}, {3, 2, 9, 6}, "a negative start moves the left and top edges in"},
      {{2, 1, 14, 9}, {-1, 0, 11, 8}, {3, 1, 9, 5}, "both at once"},
  };
  for (const auto& c : cases) {
    target.Fill(kBackground);
    drawer.StretchBltArc(c.dest, &source, c.sourceRect, 0.0, 2.0 * pi, 255, kDrawCopy);
    for (int32_t y = 0; y < 12; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        const uint32_t expected = Inside(c.painted, x, y)
                                      ? At(source, x - c.dest.left + c.sourceRect.left, y - c.dest.top + c.sourceRect.top)
                                      : kBackground;
        ASSERT_EQ(At(target, x, y), expected) << c.what << " at " << x << ", " << y;
      }
    }
  }
}

// A destination one pixel wide reads only column trunc(sx0); one pixel high only row trunc(sy0).
TEST(YDrawerToYBitmapTest, ArcSinglePixelDestinationReadsOneLine) {
  YBitmap target(YSize{14, 14}), source(YSize{9, 7});
  FillDistinct(source);
  YDrawerToYBitmap drawer(target);
  const YRect sourceRect{2, 1, 7, 5};
  for (const YRect dest : {YRect{5, 1, 5, 12}, YRect{1, 5, 12, 5}}) {
    target.Fill(kBackground);
    drawer.StretchBltArc(dest, &source, sourceRect, 0.0, 2.0 * pi, 255, kDrawCopy);
    for (int32_t y = 0; y < 14; ++y) {
      for (int32_t x = 0; x < 14; ++x) {
        ASSERT_EQ(At(target, x, y), Inside(dest, x, y) ? Stretched(source, dest, sourceRect, x, y) : kBackground)
            << x << ", " << y;
      }
    }
  }
}

// Alpha 0 changes only Copy, and Overlay and Average on pixels of alpha 0, which take the sample's
// colour with alpha 0; the same rule for both blits (an unturned, full-sector call of each).
TEST(YDrawerToYBitmapTest, RotatedAndArcAlphaZero) {
  YBitmap target(YSize{10, 10}), source(YSize{10, 10});
  FillDistinct(source);
  YDrawerToYBitmap drawer(target);
  const std::function<void(YDrawMode)> blits[] = {
      [&](YDrawMode mode) { drawer.RotatedBlt({0, 0, 9, 9}, &source, {0, 0, 9, 9}, 0.0f, 0, mode); },
      [&](YDrawMode mode) { drawer.StretchBltArc({0, 0, 9, 9}, &source, {0, 0, 9, 9}, 0.0, 2.0 * pi, 0, mode); },
  };
  for (const auto& blit : blits) {
    for (YDrawMode mode = 1; mode <= 26; ++mode) {
      for (int32_t i = 0; i < 100; ++i) target.Pixels()[i] = i % 2 == 0 ? 0x00AABBCCu : 0x80AABBCCu;
      blit(mode);
      for (int32_t i = 0; i < 100; ++i) {
        const bool transparent = i % 2 == 0;
        uint32_t expected = transparent ? 0x00AABBCCu : 0x80AABBCCu;
        if (mode == kDrawCopy || (transparent && (mode == kDrawOverlay || mode == kDrawAverage))) {
          expected = source.Pixels()[i] & 0x00FFFFFFu;
        }
        ASSERT_EQ(target.Pixels()[i], expected) << "mode " << mode << " pixel " << i;
      }
    }
  }
}

// Hostile calls of both blits in every mode: source rectangles reaching outside on each side,
// starting at or beyond the far edges, inverted; sources of one pixel, one column and one row;
// destinations at the int32 limits; angles huge or not a number. Nothing outside the destination and
// clip is written (and, under the sanitizers, nothing outside either bitmap is read). The sector
// blit draws nothing for a source starting at or beyond the right or bottom edge, and neither blit
// draws for an inverted source rectangle or an angle that is not a number.
TEST(YDrawerToYBitmapTest, RotatedAndArcStayInsideBothBitmaps) {
  std::mt19937 random(13);
  YBitmap target(YSize{12, 10});
  YBitmap sources[] = {YBitmap(YSize{5, 4}), YBitmap(YSize{1, 1}), YBitmap(YSize{1, 6}), YBitmap(YSize{6, 1})};
  for (YBitmap& s : sources) FillRandom(s, random);
  const YRect sourceRects[] = {
      {-3, 0, 3, 3}, {1, 0, 9, 3}, {0, -4, 4, 2}, {0, 1, 4, 8}, {-5, -5, 10, 10},  // reaching outside
      {0, 0, 0, 0},  {0, 0, 4, 3}, {-1, -1, 0, 0},                                // inside or nearly
      {5, 0, 8, 3},  {0, 6, 4, 9}, {1, 0, 1, 0}, {0, 1, 0, 1},                    // at or beyond the far edge
      {6, 6, 6, 6},  {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
      {4, 0, 1, 3},  {0, 3, 4, 0},                                                // inverted
  };
  const YRect dests[] = {
      {1, 1, 10, 8}, {3, 0, 3, 9}, {0, 4, 11, 4}, {2, 2, 2, 2}, {-4, -3, 15, 13},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MAX - 1, 0, INT32_MAX, 5}, {INT32_MIN, 2, 4, INT32_MAX},
      {INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MIN + 1},
  };
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float angles[] = {0.0f, 0.8f, 1e30f, -1e30f, kNaN};
  const double ranges[][2] = {{0.0, 2.0 * pi}, {1e30, -1e30}, {-1e30, 3.0}, {kNaN, 1.0}, {1.0, kNaN}};
  YDrawerToYBitmap drawer(target);
  FillRandom(target, random);
  const std::vector<uint32_t> before = Snapshot(target);
  for (const YBitmap& source : sources) {
    for (const YRect& sr : sourceRects) {
      const bool inverted = sr.left > sr.right || sr.top > sr.bottom;
      const bool beyond = sr.left >= source.Width() || sr.top >= source.Height();
      for (const YRect& dest : dests) {
        for (YDrawMode mode = 1; mode <= 26; ++mode) {
          for (int k = 0; k < 5; ++k) {
            for (int blit = 0; blit < 2; ++blit) {
              drawer.SetClipRect(k % 2 == 0 ? YRect{0, 0, 11, 9} : YRect{2, 1, 9, 7});
              const YRect clip = drawer.GetClipRect();
              std::copy(before.begin(), before.end(), target.Pixels());
              bool nothing = inverted;
              if (blit == 0) {
                drawer.RotatedBlt(dest, &source, sr, angles[k], 200, mode);
                nothing = nothing || std::isnan(angles[k]);
              } else {
                drawer.StretchBltArc(dest, &source, sr, ranges[k][0], ranges[k][1], 200, mode);
                nothing = nothing || beyond || std::isnan(ranges[k][0]) || std::isnan(ranges[k][1]);
              }
              for (int32_t y = 0; y < 10; ++y) {
                for (int32_t x = 0; x < 12; ++x) {
                  if (!nothing && Inside(dest, x, y) && Inside(clip, x, y)) continue;
                  ASSERT_EQ(At(target, x, y), before[y * 12 + x])
                      << (blit == 0 ? "rotated" : "arc") << " source " << source.Width() << " x " << source.Height()
                      << " rect " << sr.left << "," << sr.top << "," << sr.right << "," << sr.bottom << " dest "
                      << dest.left << "," << dest.top << "," << dest.right << "," << dest.bottom << " mode " << mode
                      << " case " << k << " at " << x << ", " << y;
                }
              }
            }
          }
        }
      }
    }
  }
}

// Neither the change flag nor the heap is touched, Copy included; an empty or missing source and a
// mode outside 1 to 26 draw nothing.
TEST(YDrawerToYBitmapTest, ArcNeitherMarksChangedNorAllocates) {
  YBitmap target(YSize{40, 40}), source(YSize{32, 32}), empty;
  FillDistinct(source);
  YDrawerToYBitmap drawer(target);
  target.SetChanged(false);
  for (YDrawMode mode : {0, 27}) drawer.StretchBltArc({0, 0, 39, 39}, &source, {0, 0, 31, 31}, 0.0, 7.0, 255, mode);
  drawer.StretchBltArc({0, 0, 39, 39}, &empty, {0, 0, 31, 31}, 0.0, 7.0, 255, kDrawCopy);
  drawer.StretchBltArc({0, 0, 39, 39}, nullptr, {0, 0, 31, 31}, 0.0, 7.0, 255, kDrawCopy);
  EXPECT_EQ(Snapshot(target), std::vector<uint32_t>(1600, 0xFFFFFFFFu));
  const int64_t count = test_support::CountAllocations([&] {
    for (YDrawMode mode = 0; mode <= 27; ++mode) {
      drawer.StretchBltArc({-3, 2, 45, 38}, &source, {0, 0, 31, 31}, 1.0, 5.0, 180, mode);
    }
  });
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(target.IsChanged());
  EXPECT_NE(Snapshot(target), std::vector<uint32_t>(1600, 0xFFFFFFFFu));
}

// A paletted source is read through its palette by both blits; a paletted target is never drawn into.
TEST(YDrawerToYBitmapTest, RotatedAndArcWithPalettedBitmaps) {
  YBitmap paletted;
  paletted.SetSizePaletted({3, 3});
  for (int i = 0; i < 256; ++i) paletted.Palette()[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);
  for (int i = 0; i < 9; ++i) paletted.Indices()[i] = static_cast<uint8_t>(10 * i + 5);
  YBitmap rotated(YSize{3, 3}), arc(YSize{3, 3});
  YDrawerToYBitmap(rotated).RotatedBlt({0, 0, 2, 2}, &paletted, {0, 0, 2, 2}, 0.0f, 255, kDrawCopy);
  YDrawerToYBitmap(arc).StretchBltArc({0, 0, 2, 2}, &paletted, {0, 0, 2, 2}, 0.0, 2.0 * pi, 255, kDrawCopy);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(rotated.Pixels()[i], paletted.Palette()[10 * i + 5]) << i;
    EXPECT_EQ(arc.Pixels()[i], paletted.Palette()[10 * i + 5]) << i;
  }
  YDrawerToYBitmap onPalette(paletted);
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    onPalette.RotatedBlt({0, 0, 2, 2}, &rotated, {0, 0, 2, 2}, 0.5f, 255, mode);
    onPalette.StretchBltArc({0, 0, 2, 2}, &rotated, {0, 0, 2, 2}, 0.0, 7.0, 255, mode);
  }
  for (int i = 0; i < 9; ++i) EXPECT_EQ(paletted.Indices()[i], 10 * i + 5);
  EXPECT_EQ(paletted.Palette()[5], 0xFF000000u | 5u * 0x010203u);
}
