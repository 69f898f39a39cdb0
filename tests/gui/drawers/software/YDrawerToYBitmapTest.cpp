/*
 * Checks that the software drawer limits its clip to the bitmap and keeps the bitmap's own clip
 * equal to it, and that a back buffer drawer passes style and control state to the drawer it wraps
 * while painting into its own bitmap. Rectangles include their right and bottom edges, so a 64 x
 * 32 bitmap ends at (63, 31).
 */
#include <gtest/gtest.h>

#include "core/image/YBitmap.h"
#include "core/image/YAlphaMask.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/style/YStyle.h"

TEST(YDrawerToYBitmapTest, SetClipRectClampsToTheBitmap) {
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
  YDrawerToYBitmap drawer(bitmap);
  for (const auto& c : cases) {
    // Limiting 70..80 to the last column gives 70..63: right < left marks the clip empty.
    drawer.SetClipRect(c.asked);
    EXPECT_EQ(drawer.GetClipRect(), c.clip);
    EXPECT_EQ(bitmap.GetClipRect(), c.clip);
  }
}

TEST(YDrawerToYBitmapTest, EmptyBitmapKeepsAnEmptyClip) {
  YBitmap bitmap;
  YDrawerToYBitmap drawer(bitmap);
  drawer.SetClipRect({0, 0, 10, 10});
  EXPECT_TRUE(drawer.GetClipRect().IsEmpty());
}

TEST(YBackBufferDrawerTest, StyleLookUpsGoToTheWrappedDrawer) {
  YBitmap window, other;
  window.SetSize(8, 6);
  other.SetSize(2, 2);
  YStyle style;
  style.SetResizeFactor(1.5);
  YDrawerToYBitmap wrapped(other);
  wrapped.SetStyle(&style);
  // Only wrapped has the style, so 100 x 1.5 = 150 must come through it.
  YBackBufferDrawer drawer(wrapped, window);
  EXPECT_EQ(drawer.Scale(100), 150);
  EXPECT_EQ(drawer.Scale2(10), 15);
  drawer.SetControlState(5);
  uint8_t state = 0;
  EXPECT_EQ(wrapped.GetControlState(state), 5);
  EXPECT_EQ(drawer.GetControlState(state), 5);
  // Size, clip and drawing stay the back buffer's own.
  EXPECT_EQ(drawer.GetWidth(), 8);
  EXPECT_EQ(drawer.GetHeight(), 6);
  drawer.AlphaMaskByValue({0, 0, 7, 5}, nullptr, {0, 0}, 0xFF000000u, kDrawCopy);
  YAlphaMask mask;
  mask.Create({8, 6});
  mask.Fill(255);
  drawer.AlphaMask({0, 0, 7, 5}, &mask, {0, 0}, 0xFF000000u, kDrawCopy);
  // Index 47 = 5 x 8 + 7, the bottom right pixel.
  EXPECT_EQ(window.Pixels()[47], 0xFF000000u);
  // Still the white that SetSize leaves, so nothing was painted through to the wrapped bitmap.
  EXPECT_EQ(other.Pixels()[0], 0xFFFFFFFFu);
}
