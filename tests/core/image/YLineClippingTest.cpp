// Integer line clipping: the cases of each bound, the order of the ends, misses and coordinates
// whose products leave 32 bits; and the whole-bitmap fill.
#include "core/image/YLineClipping.h"

#include <gtest/gtest.h>

#include <cstdint>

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
