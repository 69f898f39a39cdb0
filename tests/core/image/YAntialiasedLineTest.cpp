// The anti-aliased line into a bitmap and into a mask, and the mask's added disc: worked values,
// the clip's edge cases, and seeded segments against a reference walk written from the line's
// definition (sample one pixel of length apart, four weights out of 65280, the blend or add).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YAntialiasedLineReference.h"
#include "core/image/YBitmap.h"
#include "core/image/YLineClipping.h"

namespace aaline_test {

using aaline_reference::ReferenceBlend;
using aaline_reference::ReferenceWalk;

void ReferenceLine(YBitmap& b, YPointF p1, YPointF p2, uint32_t colour) {
  ReferenceWalk(b.GetClipRect(), p1, p2, [&](int64_t x, int64_t y, uint32_t w) {
    uint32_t& p = b.Pixels()[y * b.Width() + x];
    p = ReferenceBlend(p, colour, w);
  });
}

void ReferenceAddLine(YAlphaMask& m, YPointF p1, YPointF p2, uint8_t alpha) {
  ReferenceWalk(m.GetClipRect(), p1, p2, [&](int64_t x, int64_t y, uint32_t w) {
    uint8_t& v = m.Mask()[y * m.Width() + x];
    v = aaline_reference::ReferenceAdd(v, alpha, w);
  });
}

std::vector<uint32_t> PixelsOf(const YBitmap& b) { return {b.Pixels(), b.Pixels() + b.Width() * b.Height()}; }
std::vector<uint8_t> BytesOf(const YAlphaMask& m) { return {m.Mask(), m.Mask() + m.Width() * m.Height()}; }

// An empty mask of w x h, its clip the whole mask.
struct EmptyMask : YAlphaMask {
  EmptyMask(int32_t w, int32_t h) {
    Create(YSize{w, h});
    Fill(0);
  }
};

::testing::AssertionResult SamePoint(const YPointF& a, const YPointF& b) {
  if (a.x == b.x && a.y == b.y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.x << "," << a.y << " is not " << b.x << "," << b.y;
}

uint8_t At(const YAlphaMask& m, int32_t x, int32_t y) { return m.Mask()[y * m.Width() + x]; }
uint32_t At(const YBitmap& b, int32_t x, int32_t y) { return b.Pixels()[y * b.Width() + x]; }

TEST(YLineClippingTest, ClipLineToRectEdgeCases) {
  struct Case {
    const char* name;
    double left, top, right, bottom;
    YPointF p1, p2;
    bool inside;
    YPointF q1, q2;
  };
  const Case cases[] = {
      {"wholly right, given right to left", 0, 0, 63, 47, {120, 7}, {100, 5}, false, {120, 7}, {100, 5}},
      {"missing past a corner", 0, 0, 63, 47, {5, -10}, {-10, 5}, false, {5, -10}, {-10, 5}},
      {"rectangle of no width", 5, 0, 5 + 1e-11, 47, {9, 1}, {1, 9}, false, {9, 1}, {1, 9}},
      {"rectangle of no height", 0, 4, 63, 4, {9, 1}, {1, 9}, false, {9, 1}, {1, 9}},
      {"crossing, right to left", 0, 0, 63, 47, {70, 10}, {-10, 10}, true, {0, 10}, {63, 10}},
      {"crossing every bound", 0, 0, 63, 47, {-16, -12}, {80, 60}, true, {0, 0}, {62.666666666666664, 47}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YPointF a = c.p1, b = c.p2;
    EXPECT_EQ(ClipLineToRect(c.left, c.top, c.right, c.bottom, a, b), c.inside);
    EXPECT_DOUBLE_EQ(a.x, c.q1.x);
    EXPECT_DOUBLE_EQ(a.y, c.q1.y);
    EXPECT_DOUBLE_EQ(b.x, c.q2.x);
    EXPECT_DOUBLE_EQ(b.y, c.q2.y);
  }
}

TEST(YBitmapTest, DrawAntialiasedLineWorkedCases) {
  YBitmap b(YSize{64, 48});
  // Clipped in place, p1 the left end; an outside segment leaves its points and the picture alone.
  b.Fill(0);
  YPointF p1{70, 10}, p2{-10, 10};
  b.DrawAntialiasedLine(p1, p2, 0xFF0000FFu);
  EXPECT_TRUE(SamePoint(p1, YPointF{0, 10}));
  EXPECT_TRUE(SamePoint(p2, YPointF{63, 10}));
  b.Fill(0);
  YPointF o1{5, -10}, o2{-10, 5};
  b.DrawAntialiasedLine(o1, o2, 0xFF0000FFu);
  EXPECT_TRUE(SamePoint(o1, YPointF{5, -10}));
  EXPECT_TRUE(SamePoint(o2, YPointF{-10, 5}));
  EXPECT_EQ(PixelsOf(b), std::vector<uint32_t>(64 * 48, 0));

  // A zero-length segment: one 2 x 2 splat, fx = 127, fy = 63, onto transparent pixels, which take
  // the colour with the coverage as alpha.
  YPointF z1{5.5, 7.25}, z2{5.5, 7.25};
  b.DrawAntialiasedLine(z1, z2, 0xFF0000FFu);
  std::vector<uint32_t> splat(64 * 48, 0);
  splat[7 * 64 + 5] = 0x600000FFu;  // 129 x 192 >> 8 = 96
  splat[7 * 64 + 6] = 0x600000FFu;  // 128 x 192 >> 8 = 96
  splat[8 * 64 + 5] = 0x1F0000FFu;  // 129 x 63 >> 8 = 31
  splat[8 * 64 + 6] = 0x1F0000FFu;  // 128 x 63 >> 8 = 31
  EXPECT_EQ(PixelsOf(b), splat);

  // A horizontal line at integer y touches row iy alone; at integer x too, an opaque colour at full
  // coverage replaces the opaque pixels.
  b.Fill(0xFF808080u);
  YPointF h1{2, 5}, h2{10, 5};
  b.DrawAntialiasedLine(h1, h2, 0xFF0000FFu);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      EXPECT_EQ(At(b, x, y), y == 5 && x >= 2 && x <= 10 ? 0xFF0000FFu : 0xFF808080u) << x << "," << y;
    }
  }
  b.Fill(0);
  YPointF f1{2.5, 5}, f2{10.5, 5};
  b.DrawAntialiasedLine(f1, f2, 0xFF0000FFu);
  for (int32_t x = 0; x < 64; ++x) EXPECT_EQ(At(b, x, 6), 0u) << x;
  EXPECT_EQ(At(b, 2, 5), 0x800000FFu);
  EXPECT_EQ(At(b, 11, 5), 0x7F0000FFu);
}

TEST(YBitmapTest, DrawAntialiasedLineNearlyVerticalGivesTheSamePixelsEitherWay) {
  for (const double dx : {0.0, 0.01, -0.02}) {
    SCOPED_TRACE(dx);
    YBitmap down(YSize{32, 48}), up(YSize{32, 48});
    down.Fill(0xFF204060u);
    up.Fill(0xFF204060u);
    YPointF a{10.3, 2.2}, b{10.3 + dx, 40.7};
    YPointF c = b, d = a;
    down.DrawAntialiasedLine(a, b, 0xC0FF8000u);
    up.DrawAntialiasedLine(c, d, 0xC0FF8000u);
    EXPECT_EQ(PixelsOf(down), PixelsOf(up));
    EXPECT_NE(At(down, 10, 20), 0xFF204060u);
  }
}

TEST(YBitmapTest, DrawAntialiasedLineMatchesTheReferenceWalkOnSeededSegments) {
  std::mt19937 random(249);
  std::uniform_real_distribution<double> coordinate(-20.0, 84.0);
  std::uniform_real_distribution<double> nudge(-0.004, 0.004);
  std::uniform_int_distribution<uint32_t> colours;
  YBitmap drawn(YSize{64, 48}), expected(YSize{64, 48});
  EmptyMask added(64, 48), reference = EmptyMask(64, 48);
  const YRect clips[] = {{0, 0, 63, 47}, {5, 3, 40, 30}, {10, 10, 10, 40}};
  for (int round = 0; round < 100; ++round) {
    const YRect clip = clips[round % 3];
    drawn.SetClipRect(clip);
    expected.SetClipRect(clip);
    added.SetClipRect(clip);
    reference.SetClipRect(clip);
    drawn.Fill(round % 2 == 0 ? 0 : 0x80102030u);
    expected.Fill(round % 2 == 0 ? 0 : 0x80102030u);
    added.Fill(0);
    reference.Fill(0);
    for (int i = 0; i < 1000; ++i) {
      YPointF a{coordinate(random), coordinate(random)}, b{coordinate(random), coordinate(random)};
      if (i % 7 == 0) b.x = a.x + nudge(random);  // nearly vertical
      if (i % 11 == 0) b = a;                      // a single position
      if (i % 13 == 0) b.y = a.y = std::floor(a.y);
      const uint32_t colour = colours(random);
      YPointF c = a, d = b;
      drawn.DrawAntialiasedLine(c, d, colour);
      ReferenceLine(expected, a, b, colour);
      added.AddLine(a.x, a.y, b.x, b.y, static_cast<uint8_t>(colour >> 24));
      ReferenceAddLine(reference, a, b, static_cast<uint8_t>(colour >> 24));
    }
    ASSERT_EQ(PixelsOf(drawn), PixelsOf(expected)) << "round " << round;
    ASSERT_EQ(BytesOf(added), BytesOf(reference)) << "round " << round;
  }
}

// Ends that are not numbers pass the clip's comparisons (each is false) and would reach the
// conversion to integer: nothing is drawn.
TEST(YBitmapTest, DrawAntialiasedLineWithEndsThatAreNotFiniteDrawsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {nan, inf, -inf}) {
    for (int which = 0; which < 4; ++which) {
      SCOPED_TRACE(testing::Message() << bad << " in coordinate " << which);
      double v[4] = {3.5, 4.5, 20.25, 30.75};
      v[which] = bad;
      YBitmap b(YSize{32, 40});
      b.Fill(0xFF000000u);
      YPointF p1{v[0], v[1]}, p2{v[2], v[3]};
      b.DrawAntialiasedLine(p1, p2, 0xFFFFFFFFu);
      EXPECT_EQ(PixelsOf(b), std::vector<uint32_t>(32 * 40, 0xFF000000u));
      EmptyMask m(32, 40);
      m.AddLine(v[0], v[1], v[2], v[3], 255);
      EXPECT_EQ(BytesOf(m), std::vector<uint8_t>(32 * 40, 0));
    }
  }
}

TEST(YAlphaMaskTest, AddLineWorkedCases) {
  EmptyMask m(48, 48);
  // Row 45, columns 3 to 13, full; row 46 nothing (fy = 0).
  m.AddLine(3, 45, 13.5, 45, 255);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 48; ++x) EXPECT_EQ(At(m, x, y), y == 45 && x >= 3 && x <= 13 ? 255 : 0) << x << "," << y;
  }
  // Half-pixel positions: 128 at the start, two neighbouring steps 127 + 128 between, 127 at the end.
  m.Fill(0);
  m.AddLine(10.5, 10, 20.5, 10, 255);
  EXPECT_EQ(At(m, 9, 10), 0);
  EXPECT_EQ(At(m, 10, 10), 128);
  for (int32_t x = 11; x <= 20; ++x) EXPECT_EQ(At(m, x, 10), 255) << x;
  EXPECT_EQ(At(m, 21, 10), 127);
  EXPECT_EQ(At(m, 22, 10), 0);
  for (int32_t x = 0; x < 48; ++x) EXPECT_EQ(At(m, x, 11), 0) << x;
  // The same line twice at alpha 128 doubles the coverage, up to 255.
  EmptyMask once(48, 48), twice = EmptyMask(48, 48);
  once.AddLine(4.25, 7.5, 40.75, 31.125, 128);
  twice.AddLine(4.25, 7.5, 40.75, 31.125, 128);
  twice.AddLine(4.25, 7.5, 40.75, 31.125, 128);
  int doubled = 0;
  for (int64_t i = 0; i < 48 * 48; ++i) {
    EXPECT_EQ(twice.Mask()[i], std::min(255, 2 * once.Mask()[i])) << i;
    doubled += once.Mask()[i] > 0;
  }
  EXPECT_GT(doubled, 40);
  // Wholly outside: nothing; crossing the clip: only its inside part.
  EmptyMask clipped(48, 48);
  clipped.AddLine(50, 5, 70, 9, 255);
  clipped.AddLine(-9, -1, -2, 30, 255);
  EXPECT_EQ(BytesOf(clipped), std::vector<uint8_t>(48 * 48, 0));
  clipped.SetClipRect({10, 0, 20, 47});
  clipped.AddLine(3, 45, 30, 45, 255);
  for (int32_t x = 0; x < 48; ++x) EXPECT_EQ(At(clipped, x, 45), x >= 10 && x <= 20 ? 255 : 0) << x;
}

TEST(YAlphaMaskTest, AddLineAndAddDiscDropTheRunList) {
  EmptyMask m(16, 16);
  m.Mask()[0] = 9;
  m.BuildRunList();
  int32_t count = 0;
  ASSERT_NE(m.GetRunList(count), nullptr);
  m.AddLine(2, 2, 9, 9, 255);
  EXPECT_EQ(m.GetRunList(count), nullptr);
  m.BuildRunList();
  m.AddDisc(8, 8, 3, 255);
  EXPECT_EQ(m.GetRunList(count), nullptr);
}

TEST(YAlphaMaskTest, AddDiscWorkedCases) {
  EmptyMask m(48, 48);
  m.AddDisc(24, 24, 2, 255);
  // Rows 22 to 26; the first and last shaded pixel by pixel, the others at their ends with full
  // weight between: 195 = round(255 x (3 - sqrt 5)).
  const uint8_t disc[7][7] = {
      {0, 0, 0, 0, 0, 0, 0},         {0, 0, 195, 255, 195, 0, 0},   {0, 195, 255, 255, 255, 195, 0},
      {0, 255, 255, 255, 255, 255, 0}, {0, 195, 255, 255, 255, 195, 0}, {0, 0, 195, 255, 195, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
  };
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 48; ++x) {
      const bool near = x >= 21 && x <= 27 && y >= 21 && y <= 27;
      EXPECT_EQ(At(m, x, y), near ? disc[y - 21][x - 21] : 0) << x << "," << y;
    }
  }
  // Added, not stored; alpha scales the weights.
  m.AddDisc(24, 24, 2, 127);
  EXPECT_EQ(At(m, 24, 22), 255);
  EXPECT_EQ(At(m, 23, 22), 255);  // 195 + (195 x 128) >> 8 = 195 + 97, held at 255
  EmptyMask half(48, 48);
  half.AddDisc(24, 24, 2, 127);
  EXPECT_EQ(At(half, 24, 24), 127);
  EXPECT_EQ(At(half, 23, 22), 97);
  // Radius 0 is the centre pixel at full weight; a negative radius adds nothing.
  EmptyMask dot(8, 8);
  dot.AddDisc(3, 4, 0, 255);
  dot.AddDisc(3, 4, -1, 255);
  for (int64_t i = 0; i < 64; ++i) EXPECT_EQ(dot.Mask()[i], i == 4 * 8 + 3 ? 255 : 0) << i;
  // A disc cut by the clip shades its first visible row above the centre pixel by pixel.
  EmptyMask cut(48, 48);
  cut.SetClipRect({0, 23, 47, 47});
  cut.AddDisc(24, 24, 2, 255);
  for (int32_t x = 21; x <= 27; ++x) EXPECT_EQ(At(cut, x, 23), disc[2][x - 21]) << x;
  for (int32_t x = 0; x < 48; ++x) EXPECT_EQ(At(cut, x, 22), 0) << x;
}

// Radii up to 2^30 at centres near the int32 limits: the 64-bit arithmetic and the loops bounded by
// the clip make each call cost what its visible part costs.
TEST(YAlphaMaskTest, DiscsOfAnyRadiusAtAnyCentreFinishAtOnce) {
  const int32_t radii[] = {-1, 0, 1, 1 << 20, 1 << 30, INT32_MAX};
  const YPoint centres[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN + 3, 24},
                            {24, INT32_MAX - 2},   {24, 24},               {-(1 << 30) + 20, 24}};
  for (const int32_t r : radii) {
    for (const YPoint c : centres) {
      SCOPED_TRACE(testing::Message() << "radius " << r << " at " << c.x << "," << c.y);
      EmptyMask added(48, 48), stored = EmptyMask(48, 48);
      added.AddDisc(c.x, c.y, r, 255);
      stored.FillCircle(c, r, 255);
      if (c.x == 24 && c.y == 24 && r >= 1 << 20) {
        EXPECT_EQ(BytesOf(added), std::vector<uint8_t>(48 * 48, 255));
      }
      if (c.x == INT32_MIN || c.x == INT32_MAX) {
        EXPECT_EQ(BytesOf(added), std::vector<uint8_t>(48 * 48, 0));
      }
    }
  }
  // The edge of a disc of radius 2^30 whose centre lies 2^30 - 20 left of the mask passes column 20.
  EmptyMask edge(48, 48);
  edge.AddDisc(-(1 << 30) + 20, 24, 1 << 30, 255);
  EXPECT_EQ(At(edge, 10, 24), 255);
  EXPECT_EQ(At(edge, 30, 24), 0);
}

}  // namespace aaline_test
