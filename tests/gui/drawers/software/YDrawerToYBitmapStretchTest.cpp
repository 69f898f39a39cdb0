// The stretched blit of the software drawer: the analytic cases, clipping, hostile rectangles, and a
// sweep of random scenes in every mode against a reference written straight from the mapping steps in
// double precision, with its own bilinear sampler and the operator table of YBlitReference.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YBitmapStretchBlit.h"
#include "gui/drawers/YBlitReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "support/YAllocationCounter.h"

namespace {

using blit_test::FillRandom;
using blit_test::RefBlend;
using blit_test::Snapshot;

constexpr uint32_t kKeep = 0xFF0000FFu;  // a destination colour no source below contains

uint32_t Grey(uint32_t alpha, uint32_t v) { return alpha << 24 | v << 16 | v << 8 | v; }
uint32_t Red(uint32_t v) { return 0xFF000000u | v << 16; }

// W columns, two equal rows (so the drawer samples bilinearly), red 10 x column.
YBitmap RedRamp(int32_t width) {
  YBitmap b(YSize{width, 2});
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < width; ++x) b.Pixels()[y * width + x] = Red(static_cast<uint32_t>(10 * x));
  return b;
}

// Left column opaque black, right column opaque white.
YBitmap BlackWhite(int32_t height) {
  YBitmap b(YSize{2, height});
  for (int32_t y = 0; y < height; ++y) {
    b.Pixels()[2 * y] = 0xFF000000u;
    b.Pixels()[2 * y + 1] = 0xFFFFFFFFu;
  }
  return b;
}

::testing::AssertionResult WithinOne(uint32_t got, uint32_t want) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int g = static_cast<int>((got >> shift) & 255), w = static_cast<int>((want >> shift) & 255);
    if (std::abs(g - w) > 1)
      return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(YDrawerToYBitmapTest, StretchBltSamplesTheMappedPositions) {
  // One row of destination each; -1 keeps the destination, -2 is not checked.
  const struct {
    const char* what;
    YBitmap source;
    YRect sourceRect;
    int32_t destRight;
    std::vector<int64_t> expected;  // whole pixels when above 0xFFFF, else red
  } cases[] = {
      {"enlarging 2 x 2", BlackWhite(2), {0, 0, 1, 1}, 3,
       {int64_t{Grey(255, 0)}, int64_t{Grey(254, 84)}, int64_t{Grey(254, 169)}, int64_t{Grey(255, 255)}}},
      {"one row high: nearest", BlackWhite(1), {0, 0, 1, 0}, 3,
       {int64_t{Grey(255, 0)}, int64_t{Grey(255, 0)}, int64_t{Grey(255, 255)}, int64_t{Grey(255, 255)}}},
      {"reducing skips columns", RedRamp(10), {0, 0, 9, 1}, 3, {0, 30, 60, 90}},
      {"starting at -4", RedRamp(10), {-4, 0, 5, 1}, 9, {-1, -1, -1, -1, 0, 10, 20, 30, 40, 50}},
      {"starting at -3, restarting at 0", RedRamp(10), {-3, 0, 6, 1}, 19,
       {-1, -1, -1, -1, -1, -1, 0, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, 0xFE3D0000}},
      {"reaching past the right edge", RedRamp(10), {0, 0, 15, 1}, 15,
       {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, -1, -1, -1, -1, -1, -1}},
      {"one-column destination takes the left column", RedRamp(10), {3, 0, 8, 1}, 0, {30}},
      {"one-column source fills", RedRamp(10), {5, 0, 5, 1}, 6, {50, 50, 50, 50, 50, 50, 50}},
  };
  for (const auto& c : cases) {
    YBitmap target(YSize{20, 1});
    target.Fill(kKeep);
    YDrawerToYBitmap drawer(target);
    drawer.StretchBlt({0, 0, c.destRight, 0}, &c.source, c.sourceRect, 255, kDrawCopy);
    for (size_t x = 0; x < c.expected.size(); ++x) {
      const int64_t e = c.expected[x];
      if (e == -2) continue;
      const uint32_t want = e == -1 ? kKeep : e > 0xFFFF ? static_cast<uint32_t>(e) : Red(static_cast<uint32_t>(e));
      EXPECT_EQ(target.Pixels()[x], want) << c.what << ", column " << x;
    }
    for (size_t x = c.expected.size(); x < 20; ++x) EXPECT_EQ(target.Pixels()[x], kKeep) << c.what << ", column " << x;
  }
}

TEST(YDrawerToYBitmapTest, StretchBltAtTheSourceSizeIsBitBlt) {
  std::mt19937 random(7);
  YBitmap source(YSize{13, 11}), target(YSize{20, 16});
  YDrawerToYBitmap drawer(target);
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    FillRandom(source, random);
    FillRandom(target, random);
    YBitmap expected(target);
    YDrawerToYBitmap reference(expected);
    reference.BitBlt({5, 3, 12, 9}, &source, {2, 1}, 255, mode);
    drawer.StretchBlt({5, 3, 12, 9}, &source, {2, 1, 9, 7}, 255, mode);
    EXPECT_EQ(Snapshot(target), Snapshot(expected)) << "mode " << mode;
  }
}

TEST(YDrawerToYBitmapTest, StretchBltAlphaAndTheChangeFlag) {
  const YBitmap source = RedRamp(2);  // red 0 and 10, opaque
  // Copy at 128 writes alpha 128 and does not mix.
  YBitmap target(YSize{2, 1});
  target.Fill(0x80112233u);
  target.SetChanged(false);
  YDrawerToYBitmap drawer(target);
  drawer.StretchBlt({0, 0, 1, 0}, &source, {0, 0, 1, 1}, 128, kDrawCopy);
  EXPECT_EQ(target.Pixels()[0], 0x80000000u);
  EXPECT_EQ(target.Pixels()[1], 0x800A0000u);
  EXPECT_FALSE(target.IsChanged());

  // At alpha 0 only Copy changes anything, and Overlay and Average on transparent pixels.
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    target.Pixels()[0] = 0x00445566u;
    target.Pixels()[1] = 0xC8445566u;
    drawer.StretchBlt({0, 0, 1, 0}, &source, {0, 0, 1, 1}, 0, mode);
    const bool copy = mode == kDrawCopy, transparentTakes = copy || mode == kDrawOverlay || mode == kDrawAverage;
    EXPECT_EQ(target.Pixels()[0], transparentTakes ? 0x00000000u : 0x00445566u) << "mode " << mode;
    EXPECT_EQ(target.Pixels()[1], copy ? 0x000A0000u : 0xC8445566u) << "mode " << mode;
    EXPECT_FALSE(target.IsChanged()) << "mode " << mode;
  }
}

TEST(YDrawerToYBitmapTest, StretchBltRefusals) {
  const YBitmap ramp = RedRamp(4), empty;
  const struct {
    const YBitmap* source;
    YRect destination;
    YRect sourceRect;
    YDrawMode mode;
  } cases[] = {
      {&empty, {0, 0, 5, 3}, {0, 0, 1, 1}, kDrawCopy},   // width 0
      {nullptr, {0, 0, 5, 3}, {0, 0, 1, 1}, kDrawCopy},  // no source
      {&ramp, {0, 0, 5, 3}, {0, 0, 3, 1}, 0},            // "None"
      {&ramp, {0, 0, 5, 3}, {0, 0, 3, 1}, 27},           // beyond the table
      {&ramp, {5, 0, 4, 3}, {0, 0, 3, 1}, kDrawCopy},    // empty destination
      {&ramp, {0, 0, 5, 3}, {3, 0, 2, 1}, kDrawCopy},    // reversed source rectangle
      {&ramp, {0, 0, 5, 3}, {0, 1, 3, 0}, kDrawCopy},
  };
  for (const auto& c : cases) {
    YBitmap target(YSize{6, 4});
    target.Fill(kKeep);
    YDrawerToYBitmap drawer(target);
    drawer.StretchBlt(c.destination, c.source, c.sourceRect, 255, c.mode);
    for (uint32_t p : Snapshot(target)) ASSERT_EQ(p, kKeep) << "mode " << c.mode;
  }
}

TEST(YDrawerToYBitmapTest, PaintStretchedSamplings) {
  // The loop's own sampling argument, which the drawer fixes at bilinear: nearest rounds positions
  // 1/3 and 2/3 to the nearer pixel, bicubic is exact at whole positions, 3 draws nothing.
  const YBitmap blackWhite = BlackWhite(2);
  YBitmap target(YSize{4, 1});
  target.Fill(kKeep);
  YRect dest{0, 0, 3, 0};
  PaintStretched<kDrawAlphaBlend>(target, dest, blackWhite, 0, 0, 1, 1, 0xFFFFFFFFu, YBitmap::kQualityNearest);
  EXPECT_EQ(Snapshot(target), (std::vector<uint32_t>{Grey(255, 0), Grey(255, 0), Grey(255, 255), Grey(255, 255)}));

  std::mt19937 random(3);
  YBitmap source(YSize{5, 4});
  FillRandom(source, random, true);
  for (int32_t sampling : {YBitmap::kQualityNearest, YBitmap::kQualityBilinear, YBitmap::kQualityBicubic}) {
    YBitmap copy(YSize{5, 4});
    copy.Fill(kKeep);
    YRect whole{0, 0, 4, 3};
    PaintStretched<kDrawAlphaBlend>(copy, whole, source, 0, 0, 4, 3, 0xFFFFFFFFu, sampling);
    EXPECT_EQ(Snapshot(copy), Snapshot(source)) << "sampling " << sampling;
  }
  for (YDrawMode mode : {kDrawAlphaBlend, kDrawCopy, kDrawMax}) {
    YBitmap untouched(YSize{5, 4});
    untouched.Fill(kKeep);
    YRect whole{0, 0, 4, 3};
    PaintStretchedInMode(mode, untouched, whole, source, 0, 0, 4, 3, 0xFFFFFFFFu, 3);
    for (uint32_t p : Snapshot(untouched)) ASSERT_EQ(p, kKeep) << "mode " << mode;
  }
}

TEST(YDrawerToYBitmapTest, StretchBltClippingKeepsThePicture) {
  std::mt19937 random(11);
  YBitmap source(YSize{13, 11});
  FillRandom(source, random, true);
  const struct {
    YRect destination;
    YRect sourceRect;
  } scenes[] = {
      {{2, 1, 20, 15}, {1, 1, 6, 5}},     // enlarging
      {{3, 2, 9, 7}, {0, 0, 12, 10}},     // reducing
      {{-4, -3, 25, 19}, {-2, 0, 14, 13}},  // reaching outside the source on three sides
  };
  const YRect clips[] = {{6, 0, 23, 17}, {0, 5, 23, 17}, {0, 0, 10, 17}, {0, 0, 23, 8}, {5, 4, 11, 9}};
  for (const auto& scene : scenes) {
    YBitmap whole(YSize{24, 18});
    whole.Fill(kKeep);
    YDrawerToYBitmap unclipped(whole);
    unclipped.StretchBlt(scene.destination, &source, scene.sourceRect, 255, kDrawCopy);
    for (const YRect& clip : clips) {
      YBitmap target(YSize{24, 18});
      target.Fill(kKeep);
      YDrawerToYBitmap drawer(target);
      drawer.SetClipRect(clip);
      drawer.StretchBlt(scene.destination, &source, scene.sourceRect, 255, kDrawCopy);
      for (int32_t y = 0; y < 18; ++y) {
        for (int32_t x = 0; x < 24; ++x) {
          const uint32_t got = target.Pixels()[y * 24 + x];
          if (!clip.Contains({x, y})) {
            ASSERT_EQ(got, kKeep) << x << ", " << y;
          } else if (whole.Pixels()[y * 24 + x] == kKeep || got == kKeep) {
            ASSERT_EQ(got, whole.Pixels()[y * 24 + x]) << x << ", " << y;  // the same pixels painted
          } else {
            ASSERT_TRUE(WithinOne(got, whole.Pixels()[y * 24 + x])) << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(YDrawerToYBitmapTest, StretchBltHostileRectangles) {
  // Sources whose rectangles start at or beyond the far edges, are reversed, negative, reach outside,
  // and destinations at the int32 limits: nothing outside the destination (inside the clip) changes,
  // nothing outside either bitmap is touched (the sanitizer build checks that), and the modes paint
  // the pixels Copy paints: Overlay and Average onto transparent pixels give exactly Copy's result.
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  const struct {
    YSize source;
    YRect destination;
    YRect sourceRect;
    int paints;  // 1: something, 0: nothing, -1: either
  } cases[] = {
      {{7, 5}, {0, 0, 5, 5}, {7, 0, 10, 4}, 0},         // starting at the right edge
      {{7, 5}, {3, 3, 3, 8}, {7, 0, 7, 4}, 1},          // ... into one column: samples the last column
      {{7, 5}, {3, 4, 9, 4}, {2, 5, 5, 5}, 1},          // starting at the bottom edge, one row
      {{7, 5}, {0, 0, 15, 11}, {9, 6, 12, 9}, 0},       // beyond both
      {{7, 5}, {0, 0, 15, 0}, {0, 5, 6, 7}, 0},         // one row above the clip, reaching below
      {{7, 5}, {0, 3, 0, 6}, {9, 0, 12, 4}, 0},         // one column left of the clip, reaching right
      {{7, 5}, {0, 0, 15, 11}, {5, 0, 2, 4}, 0},        // reversed
      {{7, 5}, {0, 0, 15, 11}, {-9, -9, -2, -3}, 0},    // negative
      {{7, 5}, {0, 0, 15, 11}, {-3, 1, 4, 3}, 1},       // outside on the left
      {{7, 5}, {0, 0, 15, 11}, {1, -3, 4, 3}, 1},       // on the top
      {{7, 5}, {0, 0, 15, 11}, {2, 1, 11, 3}, 1},       // on the right
      {{7, 5}, {0, 0, 15, 11}, {2, 1, 4, 9}, 1},        // on the bottom
      {{7, 5}, {0, 0, 15, 11}, {-5, -5, 12, 10}, 1},    // on every side
      {{7, 5}, {0, 0, 15, 11}, {kMin, kMin, kMax, kMax}, -1},
      {{1, 1}, {0, 0, 15, 11}, {0, 0, 0, 0}, 1},
      {{1, 1}, {0, 0, 15, 11}, {-2, -2, 3, 3}, 1},
      {{1, 6}, {0, 0, 15, 11}, {0, 0, 0, 5}, 1},
      {{6, 1}, {0, 0, 15, 11}, {0, 0, 5, 0}, 1},
      {{6, 1}, {0, 0, 15, 11}, {6, 1, 9, 1}, -1},
      {{7, 5}, {kMin, kMin, kMax, kMax}, {0, 0, 6, 4}, 1},
      {{7, 5}, {kMax - 1, 0, kMax, 5}, {0, 0, 6, 4}, 0},
      {{7, 5}, {kMin, 0, kMin + 3, 5}, {0, 0, 6, 4}, 0},
      {{7, 5}, {3, kMin, 3, kMax}, {0, 0, 6, 4}, 1},
      {{7, 5}, {kMin, kMin, 9, 8}, {0, 0, 6, 4}, 1},
  };
  const YRect clip{2, 2, 13, 9};
  std::mt19937 random(5);
  for (const auto& c : cases) {
    YBitmap source(c.source);
    FillRandom(source, random, true);
    YBitmap target(YSize{16, 12});
    YDrawerToYBitmap drawer(target);
    drawer.SetClipRect(clip);
    const YRect inside = Intersect(c.destination, clip);

    target.Fill(0x00ABCDEFu);
    drawer.StretchBlt(c.destination, &source, c.sourceRect, 255, kDrawCopy);
    const std::vector<uint32_t> copy = Snapshot(target);
    bool painted = false;
    for (int32_t y = 0; y < 12; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        const bool changed = copy[y * 16 + x] != 0x00ABCDEFu;
        painted |= changed;
        if (changed) {
          ASSERT_TRUE(inside.Contains({x, y})) << "source rectangle left " << c.sourceRect.left;
        }
      }
    }
    if (c.paints >= 0) {
      EXPECT_EQ(painted, c.paints == 1) << "source rectangle left " << c.sourceRect.left;
    }

    for (YDrawMode mode : {kDrawOverlay, kDrawAverage}) {
      target.Fill(0x00ABCDEFu);
      drawer.StretchBlt(c.destination, &source, c.sourceRect, 255, mode);
      EXPECT_EQ(Snapshot(target), copy) << "mode " << mode << ", source rectangle left " << c.sourceRect.left;
    }

    for (YDrawMode mode = 1; mode <= 26; ++mode) {
      FillRandom(target, random);
      const std::vector<uint32_t> before = Snapshot(target);
      drawer.StretchBlt(c.destination, &source, c.sourceRect, 200, mode);
      for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
          if (!inside.Contains({x, y})) {
            ASSERT_EQ(target.Pixels()[y * 16 + x], before[y * 16 + x]) << "mode " << mode;
          }
        }
      }
    }
  }
}

namespace {

// ---- the reference: the mapping steps, the bilinear formula and the operator table in double
// precision, written without the library's code ----

bool NearWhole(double a) { return std::abs(a - std::round(a)) < 1e-3; }

// Round to nearest, halves to even, of a non-negative value; tie set when the value is so close to a
// half that single precision may round the other way.
int RoundEven(double v, double tolerance, bool& tie) {
  if (std::abs(v - std::floor(v) - 0.5) < tolerance) tie = true;
  return static_cast<int>(std::nearbyint(v));
}

uint32_t RefLerp(uint32_t a, uint32_t b, int t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 255), cb = static_cast<int>((b >> shift) & 255);
    const int c = t == 255 ? cb : t == 0 ? ca : (cb * t + ca * (255 - t)) >> 8;
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

uint32_t RefSample(const YBitmap& s, double u, double v, bool& tie) {
  const int W = s.Width(), H = s.Height();
  u = std::clamp(u, 0.0, W - 1.0);
  v = std::clamp(v, 0.0, H - 1.0);
  auto at = [&](int x, int y) { return s.Pixels()[y * W + x]; };
  if (W < 2 || H < 2) return at(RoundEven(u, 1e-3, tie), RoundEven(v, 1e-3, tie));
  const int i = std::min(static_cast<int>(u), W - 2), j = std::min(static_cast<int>(v), H - 2);
  const int wx = RoundEven(255 * (u - i), 0.02, tie), wy = RoundEven(255 * (v - j), 0.02, tie);
  return RefLerp(RefLerp(at(i, j), at(i + 1, j), wx), RefLerp(at(i, j + 1), at(i + 1, j + 1), wx), wy);
}

// One axis of the mapping: the painted range [first, last] and the position of first. Returns false
// when nothing is painted; ambiguous when single precision may move the start by a whole step,
// uncertainEnd when it may move the far edge.
struct Axis {
  int64_t first, last;
  double start, step;
};

bool RefAxis(int64_t lo, int64_t hi, double s0, double s1, int64_t clipLo, int64_t clipHi, int32_t extent, Axis& a,
             bool& ambiguous, int64_t& uncertainEnd) {
  const double k = hi == lo ? 0 : (s1 - s0) / static_cast<double>(hi - lo);
  const double q = k == 0 ? 0 : 1 / k;
  if (lo < clipLo) {
    s0 += static_cast<double>(clipLo - lo) * k;
    lo = clipLo;
  }
  if (s0 < 0) {
    const double cut = s0 * q;
    ambiguous |= NearWhole(cut) || s0 > -1e-4;
    lo -= static_cast<int64_t>(std::trunc(cut));
    s0 = 0;
  }
  if (hi > clipHi) {
    s1 -= static_cast<double>(hi - clipHi) * k;
    hi = clipHi;
  }
  ambiguous |= std::abs(s1 - extent) < 1e-3;
  if (s1 >= extent) {
    const double cut = (extent - 1 - s0) * q;
    const int64_t edge = lo + static_cast<int64_t>(std::trunc(cut));
    if (NearWhole(cut)) uncertainEnd = edge;
    hi = std::min(hi, edge);
  }
  hi = std::min(hi, clipHi);
  a = Axis{lo, hi, s0, k};
  return hi >= lo;
}

}  // namespace

TEST(YDrawerToYBitmapTest, StretchBltMatchesTheReferenceInEveryMode) {
  std::mt19937 random(2026);
  const YSize sourceSizes[] = {{13, 11}, {2, 2}, {1, 7}, {9, 1}, {5, 6}};
  YBitmap target(YSize{23, 17});
  YDrawerToYBitmap drawer(target);
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(random() % static_cast<uint32_t>(hi - lo + 1)); };
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (uint8_t alpha : {0, 77, 255}) {
      for (int trial = 0; trial < 12; ++trial) {
        YBitmap source(sourceSizes[random() % 5]);
        FillRandom(source, random);
        FillRandom(target, random);
        const int W = source.Width(), H = source.Height();
        YRect sr;
        sr.left = pick(-4, W);
        sr.right = sr.left + pick(-1, W + 3);
        sr.top = pick(-4, H);
        sr.bottom = sr.top + pick(-1, H + 3);
        YRect dest;
        dest.left = pick(-8, 24);
        dest.right = dest.left + pick(-1, 30);
        dest.top = pick(-8, 18);
        dest.bottom = dest.top + pick(-1, 24);
        drawer.SetClipRect({pick(-2, 12), pick(-2, 8), pick(8, 25), pick(6, 19)});
        const YRect clip = drawer.GetClipRect();
        const std::vector<uint32_t> before = Snapshot(target);
        drawer.StretchBlt(dest, &source, sr, alpha, mode);

        std::vector<uint32_t> expected = before;
        std::vector<bool> uncertain(before.size(), false);
        bool ambiguous = false;
        int64_t endX = INT64_MIN, endY = INT64_MIN;
        Axis ax{}, ay{};
        const bool drawn = dest.right >= dest.left && dest.bottom >= dest.top && sr.left <= sr.right &&
                           sr.top <= sr.bottom &&
                           RefAxis(dest.left, dest.right, sr.left, sr.right, clip.left, clip.right, W, ax, ambiguous, endX) &&
                           RefAxis(dest.top, dest.bottom, sr.top, sr.bottom, clip.top, clip.bottom, H, ay, ambiguous, endY);
        if (ambiguous) continue;
        if (drawn) {
          for (int64_t y = ay.first; y <= ay.last; ++y) {
            for (int64_t x = ax.first; x <= ax.last; ++x) {
              const size_t at = static_cast<size_t>(y * target.Width() + x);
              bool tie = x == endX || y == endY;
              const uint32_t s = RefSample(source, static_cast<double>(x - ax.first) * ax.step + ax.start,
                                           static_cast<double>(y - ay.first) * ay.step + ay.start, tie);
              expected[at] = RefBlend(mode, s, before[at], static_cast<int>(((s >> 24) + 1) * alpha >> 8));
              uncertain[at] = tie;
            }
          }
          // The far edge may fall one pixel either side of the reference's.
          for (int64_t y = 0; y < target.Height(); ++y)
            for (int64_t x = 0; x < target.Width(); ++x)
              if (x == endX + 1 || y == endY + 1) uncertain[static_cast<size_t>(y * target.Width() + x)] = true;
        }
        for (size_t i = 0; i < expected.size(); ++i) {
          if (uncertain[i]) continue;
          ASSERT_TRUE(WithinOne(target.Pixels()[i], expected[i]))
              << "mode " << mode << " alpha " << int{alpha} << " trial " << trial << " pixel " << i;
        }
      }
    }
  }
}

TEST(YDrawerToYBitmapTest, StretchBltDoesNotAllocate) {
  YBitmap target(YSize{64, 64}), source(YSize{40, 30});
  YDrawerToYBitmap drawer(target);
  const int64_t count = test_support::CountAllocations([&] {
    for (YDrawMode mode = 0; mode <= 27; ++mode) {
      drawer.StretchBlt({-3, -3, 70, 70}, &source, {1, 2, 38, 27}, 200, mode);
      drawer.StretchBltF(0.5, 1.5, 30.5, 20.5, &source, {0, 0, 39, 29}, 255, mode);
    }
  });
  EXPECT_EQ(count, 0);
}

namespace {

// Records the rectangle StretchBlt receives.
using drawer_test::YStretchRecorder;

}  // namespace

// The interface's own form, for drawers that only stretch onto whole pixels.
TEST(YDrawerTest, StretchBltFRoundsIntoTheInt32Range) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double left, top, right, bottom;
    bool called;
    YRect rect;
  } cases[] = {
      {0.5, 1.5, 2.5, 3.5, true, {0, 2, 2, 4}},
      {-0.5, -1.5, 10.49, 10.51, true, {0, -2, 10, 11}},
      {-1e300, -3e9, 3e9, 1e300, true, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
      {kNaN, 0, 4, 4, false, {}},
      {0, 0, 4, kNaN, false, {}},
  };
  YBitmap bitmap(YSize{4, 4});
  for (const auto& c : cases) {
    YStretchRecorder drawer;
    drawer.StretchBltF(c.left, c.top, c.right, c.bottom, &bitmap, {0, 0, 3, 3}, 255, kDrawAlphaBlend);
    EXPECT_EQ(drawer.calls, c.called ? 1 : 0) << c.left;
    if (c.called) {
      EXPECT_EQ(drawer.received, c.rect) << c.left;
    }
  }
}

namespace {

// 4 x 2: red 80 x column, green 100 x row, blue 0x33, opaque.
YBitmap PlacedSource() {
  YBitmap b(YSize{4, 2});
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      b.Pixels()[y * 4 + x] = 0xFF000033u | static_cast<uint32_t>(80 * x) << 16 | static_cast<uint32_t>(100 * y) << 8;
  return b;
}

}  // namespace

TEST(YDrawerToYBitmapTest, StretchBltFLaysTheSourceEdgesOnItsFractionalEdges) {
  const YBitmap source = PlacedSource();
  YBitmap target(YSize{12, 10});
  target.Fill(kKeep);
  YDrawerToYBitmap drawer(target);
  drawer.StretchBltF(1.25, 2.75, 9.25, 6.25, &source, {0, 0, 3, 1}, 255, kDrawCopy);
  // Edges at 0.75 and 9.75 across, 2.25 and 6.75 down: columns 1 to 9 and rows 3 to 6. Pixel centre
  // x maps to source position -0.5 + (x - 0.75) x 4 / 9, y to -0.5 + (y - 2.25) x 2 / 4.5, clamped
  // onto the source; the texture filter comes within one level of the exact bilinear value.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      const uint32_t got = target.Pixels()[y * 12 + x];
      if (x < 1 || x > 9 || y < 3 || y > 6) {
        EXPECT_EQ(got, kKeep);
        continue;
      }
      const double u = std::clamp(-0.5 + (x - 0.75) * 4.0 / 9.0, 0.0, 3.0);
      const double v = std::clamp(-0.5 + (y - 2.25) * 2.0 / 4.5, 0.0, 1.0);
      const auto red = static_cast<uint32_t>(std::lround(80.0 * u));
      const auto green = static_cast<uint32_t>(std::lround(100.0 * v));
      EXPECT_TRUE(WithinOne(got, 0xFF000033u | red << 16 | green << 8));
    }
  // Clipped, the same pixels keep the same colours.
  YBitmap clipped(YSize{12, 10});
  clipped.Fill(kKeep);
  YDrawerToYBitmap clippedDrawer(clipped);
  clippedDrawer.SetClipRect({4, 4, 11, 9});
  clippedDrawer.StretchBltF(1.25, 2.75, 9.25, 6.25, &source, {0, 0, 3, 1}, 255, kDrawCopy);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 12; ++x)
      EXPECT_EQ(clipped.Pixels()[y * 12 + x], x >= 4 && y >= 4 ? target.Pixels()[y * 12 + x] : kKeep) << x << "," << y;
}

TEST(YDrawerToYBitmapTest, StretchBltFCoversTheCentresOnItsLeftAndLowerEdgesAndKeepsAFlatColour) {
  YBitmap flat(YSize{2, 2});
  flat.Fill(0xFFC87D2Fu);
  YBitmap target(YSize{6, 6});
  target.Fill(kKeep);
  YDrawerToYBitmap drawer(target);
  // Edges at 1.0 and 4.0 both ways, through pixel centres: columns 1 to 3, rows 2 to 4.
  drawer.StretchBltF(1.5, 1.5, 3.5, 3.5, &flat, {0, 0, 1, 1}, 255, kDrawCopy);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x <= 3 && y >= 2 && y <= 4;
      EXPECT_EQ(target.Pixels()[y * 6 + x], inside ? 0xFFC87D2Fu : kKeep) << x << "," << y;
    }
}

TEST(YDrawerToYBitmapTest, StretchBltFWithHostileArgumentsDrawsNothingOrStaysInTheClip) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const YBitmap source = PlacedSource();
  const YBitmap empty;
  YBitmap target(YSize{12, 10});
  std::mt19937 random(5);
  FillRandom(target, random);
  const YBitmap before(target);
  YDrawerToYBitmap drawer(target);
  const struct {
    double left, top, right, bottom;
    const YBitmap* picture;
    YRect sourceRect;
    YDrawMode mode;
  } nothing[] = {
      {kNaN, 0, 5, 5, &source, {0, 0, 3, 1}, kDrawCopy},
      {0, 0, 5, kNaN, &source, {0, 0, 3, 1}, kDrawAlphaBlend},
      {-kInf, 0, 5, 5, &source, {0, 0, 3, 1}, kDrawCopy},
      {0, 0, kInf, 5, &source, {0, 0, 3, 1}, kDrawAlphaBlend},
      {5, 0, 4.9, 5, &source, {0, 0, 3, 1}, kDrawCopy},  // reversed across
      {0, 5, 5, 4.9, &source, {0, 0, 3, 1}, kDrawCopy},  // reversed down
      {0, 0, 5, 5, &source, {3, 0, 0, 1}, kDrawCopy},    // reversed source rectangle
      {0, 0, 5, 5, nullptr, {0, 0, 3, 1}, kDrawCopy},
      {0, 0, 5, 5, &empty, {0, 0, 3, 1}, kDrawCopy},
      {0, 0, 5, 5, &source, {0, 0, 3, 1}, 0},
      {0, 0, 5, 5, &source, {0, 0, 3, 1}, 27},
      {20.6, 0, 30, 5, &source, {0, 0, 3, 1}, kDrawCopy},  // right of the bitmap
  };
  for (const auto& c : nothing) {
    SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
    EXPECT_NO_THROW(drawer.StretchBltF(c.left, c.top, c.right, c.bottom, c.picture, c.sourceRect, 255, c.mode));
    EXPECT_EQ(std::memcmp(target.Pixels(), before.Pixels(), 12 * 10 * 4), 0);
  }
  // Corners at the ends of the double range and a source rectangle far outside the picture: samples
  // clamped onto it, nothing outside the clip.
  drawer.SetClipRect({2, 3, 8, 7});
  for (YDrawMode mode : {kDrawCopy, kDrawAlphaBlend}) {
    drawer.StretchBltF(-1e300, -1e300, 1e300, 1e300, &source, {0, 0, 3, 1}, 255, mode);
    drawer.StretchBltF(-1.7e308, 0, 1.7e308, 9, &source, {INT32_MIN, -5, INT32_MAX, 5}, 200, mode);
  }
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 12; ++x)
      if (x < 2 || x > 8 || y < 3 || y > 7) {
        EXPECT_EQ(target.Pixels()[y * 12 + x], before.Pixels()[y * 12 + x]) << x << "," << y;
      }
}
