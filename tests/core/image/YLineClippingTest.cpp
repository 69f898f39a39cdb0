// Integer line clipping: the cases of each bound, the order of the ends, misses and coordinates
// whose products leave 32 bits; and the whole-bitmap fill.
#include "core/image/YLineClipping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/image/YBitmap.h"

TEST(YLineClippingTest, ClipsToEachBoundAndOrdersTheEnds) {
  struct Case {
    const char* name;
    YPoint p1, p2;
    bool inside;
    YPoint q1, q2;  // the ends afterwards (also when nothing is left: the swap stays)
  };
  const YRect box{0, 0, 9, 9};
  const Case cases[] = {
      {"inside", {2, 3}, {7, 8}, true, {2, 3}, {7, 8}},
      {"swapped to left first", {7, 8}, {2, 3}, true, {2, 3}, {7, 8}},
      {"vertical across", {4, -5}, {4, 20}, true, {4, 0}, {4, 9}},
      {"vertical upward", {4, 20}, {4, -5}, true, {4, 9}, {4, 0}},
      {"horizontal across", {-5, 3}, {20, 3}, true, {0, 3}, {9, 3}},
      {"diagonal", {-10, -10}, {20, 20}, true, {0, 0}, {9, 9}},
      {"anti-diagonal", {12, -3}, {-3, 12}, true, {0, 9}, {9, 0}},
      {"wholly left", {-1, 5}, {-10, 3}, false, {-10, 3}, {-1, 5}},
      {"wholly below", {3, 10}, {5, 30}, false, {3, 10}, {5, 30}},
      {"past a corner", {-5, 4}, {4, -5}, false, {0, -1}, {4, -5}},
      {"far ends", {-2000000000, -2000000000}, {2000000000, 2000000000}, true, {0, 0}, {9, 9}},
  };
  for (const Case& c : cases) {
    YPoint a = c.p1, b = c.p2;
    EXPECT_EQ(ClipLineToRectInt(box, a, b), c.inside) << c.name;
    EXPECT_EQ(a, c.q1) << c.name;
    EXPECT_EQ(b, c.q2) << c.name;
  }
  YPoint a{1, 1}, b{2, 2};
  EXPECT_FALSE(ClipLineToRectInt(YRect{}, a, b));
}

// Ends at the int32 limits against a clip away from 0, where the interpolation's products need more
// than 64 bits; and 64-bit ends (points moved by an offset). Worked out with exact fractions.
TEST(YLineClippingTest, LimitEndsClipExactly) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* name;
    YPoint p1, p2;
    YRect clip;
    YPoint q1, q2;
  };
  const Case cases[] = {
      {"diagonal", {kMin, kMin}, {kMax, kMax}, {1000, 0, 1999, 2999}, {1000, 1000}, {1999, 1999}},
      {"anti-diagonal", {kMin, kMax}, {kMax, kMin}, {1000, -5000, 1999, 0}, {1000, -1001}, {1999, -2000}},
      {"diagonal through top and bottom", {kMin, kMin}, {kMax, kMax}, {-10, 1000, 5000, 1999}, {1000, 1000}, {1999, 1999}},
      {"steep", {5, kMin}, {6, kMax}, {0, 1000, 9, 1999}, {5, 1000}, {6, 1999}},
  };
  for (const Case& c : cases) {
    YPoint a = c.p1, b = c.p2;
    ASSERT_TRUE(ClipLineToRectInt(c.clip, a, b)) << c.name;
    EXPECT_EQ(a, c.q1) << c.name;
    EXPECT_EQ(b, c.q2) << c.name;
  }
  YPoint64 a{int64_t{kMax} + 10, 3}, b{-1, 5};
  ASSERT_TRUE(ClipLineToRectInt(YRect{0, 0, 23, 15}, a, b));
  EXPECT_EQ(a, (YPoint64{0, 5}));
  EXPECT_EQ(b, (YPoint64{23, 4}));
}

TEST(YLineClippingTest, ClipsDoublesToEachBound) {
  struct Case {
    const char* name;
    YPointF p0, p1;
    bool inside;
    YPointF q0, q1;
  };
  const Case cases[] = {
      {"inside", {2, 3}, {7.5, 8}, true, {2, 3}, {7.5, 8}},
      {"swapped", {7.5, 8}, {2, 3}, true, {2, 3}, {7.5, 8}},
      {"from the left", {-10, 5}, {5, 5}, true, {0, 5}, {5, 5}},
      {"diagonal", {-10, -10}, {110, 110}, true, {0, 0}, {99, 99}},
      {"through top and bottom", {10, -50}, {20, 150}, true, {12.5, 0}, {20 + (99.0 - 150) * 10 / 200, 99}},
      {"wholly right", {100, 5}, {120, 7}, false, {100, 5}, {120, 7}},
  };
  for (const Case& c : cases) {
    YPointF a = c.p0, b = c.p1;
    EXPECT_EQ(ClipLineToRect(0, 0, 99, 99, a, b), c.inside) << c.name;
    EXPECT_DOUBLE_EQ(a.x, c.q0.x) << c.name;
    EXPECT_DOUBLE_EQ(a.y, c.q0.y) << c.name;
    EXPECT_DOUBLE_EQ(b.x, c.q1.x) << c.name;
    EXPECT_DOUBLE_EQ(b.y, c.q1.y) << c.name;
  }
  // A rectangle one column wide or one row high is empty.
  YPointF a{5, 1}, b{5, 9};
  EXPECT_FALSE(ClipLineToRect(5, 0, 5, 99, a, b));
  EXPECT_FALSE(ClipLineToRect(0, 4, 99, 4, a, b));
}

TEST(YBitmapTest, FillSetsEveryPixelAndMarksTheBitmapChanged) {
  YBitmap bitmap;
  bitmap.SetSize(7, 3);
  bitmap.SetClipRect(YRect{1, 1, 2, 2});  // a fill ignores the clip
  bitmap.SetChanged(false);
  bitmap.Fill(0x80402010u);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(bitmap.Pixel(x, y), 0x80402010u);
  }
  EXPECT_TRUE(bitmap.IsChanged());
  YBitmap empty;
  empty.Fill(1u);  // nothing to fill
  EXPECT_EQ(empty.Width(), 0);
}
