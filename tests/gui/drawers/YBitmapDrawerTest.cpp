#include <gtest/gtest.h>

#include "core/image/YBitmap.h"
#include "gui/drawers/YBitmapDrawer.h"

TEST(YBitmapDrawerTest, SetClipRectClampsToTheBitmap) {
  const struct {
    YRect asked;
    YRect clip;
  } cases[] = {
      {{10, 5, 20, 8}, {10, 5, 20, 8}},           // inside: unchanged
      {{-5, -3, 100, 200}, {0, 0, 63, 31}},       // around: the whole bitmap
      {{60, 30, 70, 40}, {60, 30, 63, 31}},       // over the far corner
      {{5, 7, 5, 7}, {5, 7, 5, 7}},               // one pixel
      {{70, 0, 80, 10}, {70, 0, 63, 10}},         // right of the bitmap: empty
      {{0, 0, -1, -1}, {0, 0, -1, -1}},           // the empty clip stays empty
  };
  YBitmap bitmap;
  bitmap.SetSize(64, 32);
  YBitmapDrawer drawer(bitmap);
  for (const auto& c : cases) {
    drawer.SetClipRect(c.asked);
    EXPECT_EQ(drawer.GetClipRect(), c.clip);
    EXPECT_EQ(bitmap.GetClipRect(), c.clip);
  }
}

TEST(YBitmapDrawerTest, EmptyBitmapKeepsAnEmptyClip) {
  YBitmap bitmap;
  YBitmapDrawer drawer(bitmap);
  drawer.SetClipRect({0, 0, 10, 10});
  EXPECT_TRUE(drawer.GetClipRect().IsEmpty());
}
