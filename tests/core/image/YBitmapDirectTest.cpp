/*
 * Checks how a YBitmap takes, keeps and drops its storage. The direct sizing calls reuse a block
 * of matching size and form, and replace it otherwise. The change flag and the palette follow
 * separate rules, so the tests clear the flag or pass a second palette to tell reuse from
 * replacement. A premultiplied copy lives beside the pixels until it is released or the bitmap is
 * freed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/image/YBitmap.h"
#include "core/image/YBitmapTestSupport.h"

using image_test::Bgra;

TEST(YBitmapTest, SetSizeDirectKeepsAMatchingBitmapUntouched) {
  YBitmap bitmap;
  bitmap.SetSizeDirect(YSize{3, 2});
  ASSERT_NE(bitmap.Pixels(), nullptr);
  EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 2, 1}));
  EXPECT_FALSE(bitmap.IsChanged());
  bitmap.Pixels()[4] = 0x12345678u;
  // Comparing the address as well as the contents shows that the second call neither reallocates
  // nor clears.
  const uint32_t* block = bitmap.Pixels();
  bitmap.SetSizeDirect(YSize{3, 2});
  EXPECT_EQ(bitmap.Pixels(), block);
  EXPECT_EQ(bitmap.Pixels()[4], 0x12345678u);
  EXPECT_FALSE(bitmap.IsChanged());

  bitmap.SetSizePaletted(YSize{3, 2});
  bitmap.SetSizeDirect(YSize{3, 2});  // the paletted form is replaced
  EXPECT_FALSE(bitmap.IsPaletted());
  // One side of zero or less is enough to leave the bitmap empty.
  for (const YSize empty : {YSize{0, 4}, YSize{4, -1}}) {
    bitmap.SetSizeDirect(empty);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Pixels(), nullptr);
  }
}

TEST(YBitmapTest, SetSizePalettedDirectTakesThePaletteOnlyWhenResizing) {
  uint32_t first[256], second[256];
  for (uint32_t k = 0; k < 256; ++k) {
    first[k] = 0xFF000000u | k;
    second[k] = 0x80000000u | k << 8;
  }
  YBitmap bitmap;
  bitmap.SetSizePalettedDirect(YSize{5, 4}, first);
  ASSERT_TRUE(bitmap.IsPaletted());
  EXPECT_EQ(std::memcmp(bitmap.Palette(), first, sizeof(first)), 0);
  EXPECT_TRUE(bitmap.IsChanged());
  bitmap.SetChanged(false);
  // With the size unchanged the second palette is ignored, yet the flag goes up.
  bitmap.SetSizePalettedDirect(YSize{5, 4}, second);
  EXPECT_EQ(std::memcmp(bitmap.Palette(), first, sizeof(first)), 0);
  EXPECT_TRUE(bitmap.IsChanged());
  bitmap.SetSizePalettedDirect(YSize{6, 4}, second);
  EXPECT_EQ(std::memcmp(bitmap.Palette(), second, sizeof(second)), 0);
  bitmap.SetSizePalettedDirect(YSize{0, 4}, second);
  EXPECT_FALSE(bitmap.IsPaletted());
  EXPECT_EQ(bitmap.Width(), 0);
}

TEST(YBitmapTest, CreateGDIBitmapWithAlphaKeepsAPremultipliedCopy) {
  YBitmap bitmap;
  bitmap.CreateGDIBitmapWithAlpha();
  EXPECT_EQ(bitmap.GetGDIBitmapWithAlpha(), nullptr);  // nothing to copy
  bitmap.SetSize(3, 1);
  bitmap.Pixels()[0] = Bgra(64, 128, 255, 128);
  bitmap.Pixels()[1] = Bgra(255, 255, 255, 255);
  bitmap.Pixels()[2] = Bgra(200, 100, 50, 0);
  bitmap.CreateGDIBitmapWithAlpha();
  // The cast gives null for a missing copy and for another type alike, so one assertion covers
  // both.
  const auto* copy = dynamic_cast<const YPremultipliedCopy*>(bitmap.GetGDIBitmapWithAlpha());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Width(), 3);
  ASSERT_EQ(copy->Height(), 1);
  // Each colour is multiplied by alpha and divided by 256, rounding down: 255 * 128 gives 127.
  // Opaque white therefore becomes 254, while alpha itself is copied unchanged.
  EXPECT_EQ(copy->Pixels()[0], Bgra(32, 64, 127, 128));
  EXPECT_EQ(copy->Pixels()[1], Bgra(254, 254, 254, 255));
  EXPECT_EQ(copy->Pixels()[2], Bgra(0, 0, 0, 0));
  EXPECT_EQ(bitmap.Pixels()[0], Bgra(64, 128, 255, 128));  // the bitmap keeps its own pixels

  bitmap.ReleaseGDIBitmapWithAlpha();
  EXPECT_EQ(bitmap.GetGDIBitmapWithAlpha(), nullptr);
  bitmap.CreateGDIBitmapWithAlpha();
  bitmap.Free();
  EXPECT_EQ(bitmap.GetGDIBitmapWithAlpha(), nullptr);
}
