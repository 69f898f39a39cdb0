// RotatedBlt of the software drawer: the exact cases of the single-precision mapping, and a sweep over
// every draw mode against a reference that maps in double precision, samples by the bilinear formula
// and blends by the table of modes.
#include <gtest/gtest.h>

#include <cmath>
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

::testing::AssertionResult WithinOnePerChannel(uint32_t actual, uint32_t expected) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 255), e = static_cast<int>((expected >> shift) & 255);
    if (std::abs(a - e) > 1) {
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " vs expected 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

// The sampler's formula in double precision: indices truncated (held on the bitmap), byte weights
// rounded half to even. False when a weight lies too close to a rounding boundary to be certain.
bool ReferenceBilinear(const YBitmap& b, double x, double y, uint32_t& out) {
  auto index = [](double p, int32_t extent) {
    int32_t i = p < 0.0 ? 0 : static_cast<int32_t>(p);
    if (extent >= 2 && i >= extent - 1) i = extent - 2;
    return std::max(i, 0);
  };
  const int32_t i = index(x, b.Width()), j = index(y, b.Height());
  const double fx = 255.0 * (x - i), fy = 255.0 * (y - j);
  for (double f : {fx, fy}) {
    if (std::fabs(f - std::floor(f) - 0.5) < 1e-3) return false;
  }
  const int wx = static_cast<int>(std::nearbyint(fx)) & 255, wy = static_cast<int>(std::nearbyint(fy)) & 255;
  auto lerp = [](int a, int c, int t) { return t == 255 ? c : t == 0 ? a : (c * t + a * (255 - t)) >> 8; };
  const int32_t i1 = std::min(i + 1, b.Width() - 1), j1 = std::min(j + 1, b.Height() - 1);
  out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto p = [&](int32_t px, int32_t py) { return static_cast<int>((At(b, px, py) >> shift) & 255); };
    const int top = lerp(p(i, j), p(i1, j), wx), bottom = lerp(p(i, j1), p(i1, j1), wx);
    out |= static_cast<uint32_t>(lerp(top, bottom, wy)) << shift;
  }
  return true;
}

enum class Expect { kLeft, kPainted, kUnsure };

// Whether the drawer paints target pixel (x, y) and with which sample, from the mapping in double
// precision; kUnsure within 1e-3 of an inclusive test or of a weight's rounding boundary.
Expect ReferencePixel(const YRect& d, const YRect& clip, const YBitmap& src, const YRect& sr, float angle, int32_t x,
                      int32_t y, uint32_t& sample) {
  if (x < std::max(d.left, clip.left) || x > std::min(d.right, clip.right)) return Expect::kLeft;
  if (y < std::max(d.top, clip.top) || y > std::min(d.bottom, clip.bottom)) return Expect::kLeft;
  const double x0 = sr.left, y0 = sr.top, x1 = sr.right, y1 = sr.bottom;
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double px = (x - static_cast<double>(d.left)) * (x1 - x0) / (static_cast<double>(d.right) - d.left) + (x0 - cx);
  const double py = (y - static_cast<double>(d.top)) * (y1 - y0) / (static_cast<double>(d.bottom) - d.top) + (y0 - cy);
  const double s = std::sin(double{angle}), c = std::cos(double{angle});
  const double u = px * c + cx - py * s, v = px * s + cy + py * c;
  for (double edge : {u - x0, u - x1, v - y0, v - y1}) {
    if (std::fabs(edge) < 1e-3) return Expect::kUnsure;
  }
  if (u < x0 || u > x1 || v < y0 || v > y1) return Expect::kLeft;
  return ReferenceBilinear(src, u, v, sample) ? Expect::kPainted : Expect::kUnsure;
}

}  // namespace

// Angle 0 with a source rectangle of the destination's size: each painted pixel is its own source
// pixel. Whether the last column (row) is reached depends on the single-precision product
// (n - 1) x (n - 1) x (1 / (n - 1)): a little above n - 1 for 8, exact for 10.
TEST(YDrawerToYBitmapTest, RotatedAngleZeroPaintsEachPixelWithItsOwn) {
  const struct {
    int32_t width, height;
    bool lastColumn, lastRow;
  } cases[] = {{8, 8, false, false}, {10, 10, true, true}, {8, 10, false, true}, {10, 8, true, false}};
  for (const auto& c : cases) {
    YBitmap target(YSize{c.width + 3, c.height + 2}), source(YSize{c.width, c.height});
    target.Fill(kBackground);
    FillDistinct(source);
    YDrawerToYBitmap drawer(target);
    drawer.RotatedBlt({3, 2, c.width + 2, c.height + 1}, &source, {0, 0, c.width - 1, c.height - 1}, 0.0f, 255,
                      kDrawCopy);
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const bool painted = (x < c.width - 1 || c.lastColumn) && (y < c.height - 1 || c.lastRow);
        ASSERT_EQ(At(target, x + 3, y + 2), painted ? At(source, x, y) : kBackground)
            << c.width << " x " << c.height << " at " << x << ", " << y;
      }
    }
  }
}

// A half turn, not a mirror image: (x, y) shows (W - 1 - x, H - 1 - y), and the inside is all painted.
TEST(YDrawerToYBitmapTest, RotatedHalfTurnIsUpsideDown) {
  constexpr int32_t kW = 11, kH = 7;
  YBitmap target(YSize{kW, kH}), source(YSize{kW, kH});
  target.Fill(kBackground);
  FillDistinct(source);
  YDrawerToYBitmap drawer(target);
  drawer.RotatedBlt({0, 0, kW - 1, kH - 1}, &source, {0, 0, kW - 1, kH - 1}, std::numbers::pi_v<float>, 255,
                    kDrawAlphaBlend);
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const bool inside = x > 0 && y > 0 && x < kW - 1 && y < kH - 1;
      const uint32_t turned = (kBackground & 0xFF000000u) | (At(source, kW - 1 - x, kH - 1 - y) & 0xFFFFFFu);
      if (inside) {
        ASSERT_EQ(At(target, x, y), turned) << x << ", " << y;
      } else {
        ASSERT_TRUE(At(target, x, y) == turned || At(target, x, y) == kBackground) << x << ", " << y;
      }
    }
  }
}

// A square turned by an eighth: its corners are cut at the rectangle's edges, the edge midpoints and
// the middle are painted, and the destination's four corner regions keep their colour. (Between
// whole positions the 8-bit weights divide by 256, so a plain colour may come out a step darker.)
TEST(YDrawerToYBitmapTest, RotatedEighthTurnCutsTheCorners) {
  constexpr int32_t kN = 21;
  constexpr double kHalf = (kN - 1) / 2.0;
  YBitmap target(YSize{kN, kN}), source(YSize{kN, kN});
  target.Fill(kBackground);
  source.Fill(0xFF10E030u);
  YDrawerToYBitmap drawer(target);
  drawer.RotatedBlt({0, 0, kN - 1, kN - 1}, &source, {0, 0, kN - 1, kN - 1}, std::numbers::pi_v<float> / 4, 255,
                    kDrawCopy);
  for (int32_t y = 0; y < kN; ++y) {
    for (int32_t x = 0; x < kN; ++x) {
      // The turned square is |dx + dy| <= half x sqrt 2 and |dx - dy| <= half x sqrt 2.
      const double dx = x - kHalf, dy = y - kHalf;
      const double reach = std::max(std::fabs(dx + dy), std::fabs(dx - dy)) - kHalf * std::numbers::sqrt2;
      if (reach < -0.5) {
        EXPECT_NE(At(target, x, y), kBackground) << x << ", " << y;
      } else if (reach > 0.5) {
        EXPECT_EQ(At(target, x, y), kBackground) << x << ", " << y;
      }
    }
  }
  for (YPoint p : {YPoint{kN / 2, 0}, YPoint{0, kN / 2}, YPoint{kN - 1, kN / 2}, YPoint{kN / 2, kN - 1}}) {
    EXPECT_NE(At(target, p.x, p.y), kBackground) << p.x << ", " << p.y;
  }
}

// Nothing is drawn, in any mode, for a degenerate destination or source rectangle, a mode outside
// 1 to 26, or an empty source; the caller's rectangle stays as it was.
TEST(YDrawerToYBitmapTest, RotatedDegenerateCallsDrawNothing) {
  YBitmap target(YSize{12, 12}), source(YSize{6, 6}), empty;
  FillDistinct(source);
  YDrawerToYBitmap drawer(target);
  const struct {
    YRect dest, sourceRect;
    const YBitmap* source;
    const char* what;
  } cases[] = {
      {{2, 1, 2, 9}, {0, 0, 5, 5}, &source, "destination one pixel wide"},
      {{1, 4, 10, 4}, {0, 0, 5, 5}, &source, "destination one pixel high"},
      {{0, 0, 11, 11}, {5, 0, 0, 5}, &source, "sx0 > sx1"},
      {{0, 0, 11, 11}, {0, 5, 5, 0}, &source, "sy0 > sy1"},
      {{0, 0, 11, 11}, {0, 0, 5, 5}, &empty, "empty source"},
      {{0, 0, 11, 11}, {0, 0, 5, 5}, nullptr, "no source"},
  };
  for (const auto& c : cases) {
    for (float angle : {0.0f, 0.5f, 3.0f}) {
      for (YDrawMode mode = 0; mode <= 27; ++mode) {
        target.Fill(kBackground);
        target.SetChanged(false);
        const YRect dest = c.dest;
        drawer.RotatedBlt(dest, c.source, c.sourceRect, angle, 255, mode);
        ASSERT_EQ(Snapshot(target), std::vector<uint32_t>(144, kBackground)) << c.what << ", mode " << mode;
        ASSERT_EQ(dest, c.dest);
      }
    }
  }
  // Modes 0 and 27 with a proper call draw nothing either.
  for (YDrawMode mode : {0, 27}) {
    target.Fill(kBackground);
    drawer.RotatedBlt({0, 0, 11, 11}, &source, {0, 0, 5, 5}, 0.3f, 255, mode);
    EXPECT_EQ(Snapshot(target), std::vector<uint32_t>(144, kBackground));
  }
}

// The clip only hides: the visible pixels are those of the unclipped call, in every mode.
TEST(YDrawerToYBitmapTest, RotatedClipNeverMovesThePicture) {
  std::mt19937 random(5);
  YBitmap source(YSize{9, 7}), whole(YSize{20, 16}), clipped(YSize{20, 16});
  FillRandom(source, random);
  FillRandom(whole, random);
  const std::vector<uint32_t> before = Snapshot(whole);
  const YRect clip{5, 3, 13, 17};
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (float angle : {0.0f, 0.4f, -2.5f}) {
      std::copy(before.begin(), before.end(), whole.Pixels());
      std::copy(before.begin(), before.end(), clipped.Pixels());
      YDrawerToYBitmap a(whole), b(clipped);
      b.SetClipRect(clip);
      a.RotatedBlt({-2, 1, 17, 14}, &source, {0, 0, 8, 6}, angle, 200, mode);
      b.RotatedBlt({-2, 1, 17, 14}, &source, {0, 0, 8, 6}, angle, 200, mode);
      for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
          const bool visible = x >= clip.left && x <= clip.right && y >= clip.top;
          ASSERT_EQ(At(clipped, x, y), visible ? At(whole, x, y) : before[y * 20 + x])
              << "mode " << mode << " angle " << angle << " at " << x << ", " << y;
        }
      }
    }
  }
}

// Seeded random angles, rectangles, clips and alphas in all 26 modes against the double-precision
// reference; pixels that sit within 1e-3 of a decision are not judged.
TEST(YDrawerToYBitmapTest, RotatedSweepMatchesTheReference) {
  std::mt19937 random(11);
  YBitmap target(YSize{24, 20}), source(YSize{11, 9});
  YDrawerToYBitmap drawer(target);
  std::uniform_real_distribution<float> angles(-7.0f, 7.0f);
  auto between = [&](int32_t low, int32_t high) { return low + static_cast<int32_t>(random() % (high - low + 1)); };
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (int trial = 0; trial < 30; ++trial) {
      FillRandom(target, random);
      FillRandom(source, random);
      const int32_t left = between(-6, 15), top = between(-6, 12);
      const YRect dest{left, top, left + between(1, 20), top + between(1, 18)};
      const int32_t sx = between(0, 9), sy = between(0, 7);
      const YRect sourceRect{sx, sy, between(sx, 10), between(sy, 8)};
      drawer.SetClipRect({between(-2, 8), between(-2, 8), between(10, 26), between(8, 22)});
      const YRect clip = drawer.GetClipRect();
      const float angle = angles(random);
      const uint8_t alpha = static_cast<uint8_t>(trial % 3 == 0 ? 255 : random() & 255);
      const std::vector<uint32_t> before = Snapshot(target);
      drawer.RotatedBlt(dest, &source, sourceRect, angle, alpha, mode);
      for (int32_t y = 0; y < target.Height(); ++y) {
        for (int32_t x = 0; x < target.Width(); ++x) {
          const uint32_t d = before[y * target.Width() + x];
          uint32_t sample = 0;
          const Expect expect = ReferencePixel(dest, clip, source, sourceRect, angle, x, y, sample);
          if (expect == Expect::kUnsure) continue;
          const uint32_t expected =
              expect == Expect::kLeft ? d : RefBlend(mode, sample, d, static_cast<int>(((sample >> 24) + 1) * alpha >> 8));
          ASSERT_TRUE(WithinOnePerChannel(At(target, x, y), expected))
              << "mode " << mode << " trial " << trial << " angle " << angle << " at " << x << ", " << y;
        }
      }
    }
  }
}

// Neither the change flag nor the heap is touched, Copy included.
TEST(YDrawerToYBitmapTest, RotatedNeitherMarksChangedNorAllocates) {
  YBitmap target(YSize{40, 40}), source(YSize{32, 32});
  FillDistinct(source);
  YDrawerToYBitmap drawer(target);
  target.SetChanged(false);
  const int64_t count = test_support::CountAllocations([&] {
    for (YDrawMode mode = 0; mode <= 27; ++mode) drawer.RotatedBlt({-3, 2, 45, 38}, &source, {0, 0, 31, 31}, 0.7f, 180, mode);
  });
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(target.IsChanged());
  EXPECT_NE(Snapshot(target), std::vector<uint32_t>(1600, 0xFFFFFFFFu));
}
