// The mask's stored shapes: rounded rectangles and discs byte for byte on small cases worked out by
// hand, and their clip, value and store rules.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "core/image/YAlphaMask.h"

namespace {

std::vector<uint8_t> BytesOf(const YAlphaMask& mask) {
  return {mask.Mask(), mask.Mask() + static_cast<size_t>(mask.Width()) * mask.Height()};
}

// Masks cannot be copied: each is made where it lives.
void MakeBlank(YAlphaMask& mask, int32_t width, int32_t height, uint8_t fill = 0) {
  mask.Create(YSize{width, height});
  mask.Fill(fill);
}

TEST(YAlphaMaskTest, ARoundRectangleShadesEveryCornerPixelOfItsEndRowsAndTheOutermostOfTheOthers) {
  // The corner mask of radius 2: rad 1, corner centres at columns 1 and 2.
  YAlphaMask corner;
  MakeBlank(corner, 4, 4);
  corner.FillRoundRectangle({0, 0, 3, 3}, 2, 255);
  EXPECT_EQ(BytesOf(corner), (std::vector<uint8_t>{149, 255, 255, 149, 255, 255, 255, 255,  //
                                                   255, 255, 255, 255, 149, 255, 255, 149}));
  // Radius 1 (rad 0): every byte.
  YAlphaMask one;
  MakeBlank(one, 2, 2);
  one.FillRoundRectangle({0, 0, 1, 1}, 1, 255);
  EXPECT_EQ(BytesOf(one), (std::vector<uint8_t>(4, 255)));
  // The value weighs the coverage; the bytes are stored over what was there, never blended.
  YAlphaMask weighed;
  MakeBlank(weighed, 4, 4, 7);
  weighed.FillRoundRectangle({0, 0, 3, 3}, 2, 100);
  EXPECT_EQ(weighed.Mask()[0], (101 * 149) / 256);
  EXPECT_EQ(weighed.Mask()[5], 100);
}

TEST(YAlphaMaskTest, ARoundRectangleWritesOnlyInsideTheClip) {
  YAlphaMask mask;
  MakeBlank(mask, 8, 8);
  mask.SetClipRect({2, 2, 5, 5});
  mask.FillRoundRectangle({0, 0, 7, 7}, 3, 255);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      EXPECT_EQ(mask.Mask()[y * 8 + x] != 0, inside) << x << "," << y;
    }
}

TEST(YAlphaMaskTest, ADiscShadesItsEndRowsWholeAndOtherRowsAtTheirEnds) {
  struct Case {
    int32_t radius;
    uint8_t value;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {1, 255, {149, 255, 149, 255, 255, 255, 149, 255, 149}},
      {2, 255, {0,   195, 255, 195, 0,    //
                195, 255, 255, 255, 195,  //
                255, 255, 255, 255, 255,  //
                195, 255, 255, 255, 195,  //
                0,   195, 255, 195, 0}},
      {1, 100, {(101 * 149) / 256, 100, (101 * 149) / 256, 100, 100, 100, (101 * 149) / 256, 100, (101 * 149) / 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radius << " " << int{c.value});
    const int32_t side = 2 * c.radius + 1;
    YAlphaMask disc;
  MakeBlank(disc, side, side, 9);
    disc.FillCircle({c.radius, c.radius}, c.radius, c.value);
    std::vector<uint8_t> expected = c.bytes;
    // Corners outside the disc keep what was there.
    for (uint8_t& b : expected)
      if (b == 0) b = 9;
    EXPECT_EQ(BytesOf(disc), expected);
  }
}

TEST(YAlphaMaskTest, AHugeDiscWalksOnlyTheRowsAndColumnsInsideTheClip) {
  constexpr int32_t kHuge = 1 << 30;
  YAlphaMask mask;
  MakeBlank(mask, 64, 48, 7);
  // Half-widths sqrt(r^2 - (|dy| - 1/2)^2) round to r itself on every row of the mask, so the right
  // end of each row (its rim pixel) is column 40: inside left of it, untouched right of it.
  mask.FillCircle({40 - kHuge, 24}, kHuge, 255);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      if (x < 40) {
        EXPECT_EQ(mask.Mask()[y * 64 + x], 255) << x << "," << y;
      } else if (x > 40) {
        EXPECT_EQ(mask.Mask()[y * 64 + x], 7) << x << "," << y;
      }
    }
  // The largest radius covers the whole mask: the inner value inside the clip, nothing outside.
  mask.Fill(7);
  mask.SetClipRect({10, 5, 30, 20});
  mask.FillCircle({32, 24}, INT32_MAX, 100);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const bool inside = x >= 10 && x <= 30 && y >= 5 && y <= 20;
      EXPECT_EQ(mask.Mask()[y * 64 + x], inside ? (101 * 255) / 256 : 7) << x << "," << y;
    }
}

TEST(YAlphaMaskTest, ADiscWhoseSquareMissesTheClipWritesNothing) {
  YAlphaMask mask;
  MakeBlank(mask, 20, 20);
  mask.SetClipRect({10, 10, 19, 19});
  mask.FillCircle({4, 4}, 5, 255);
  EXPECT_EQ(BytesOf(mask), std::vector<uint8_t>(400, 0));
  mask.FillCircle({4, 4}, 6, 255);  // its square reaches (10, 10)
  mask.FillCircle({4, 4}, 0, 255);
  int32_t written = 0;
  for (uint8_t b : BytesOf(mask)) written += b != 0;
  EXPECT_LE(written, 1);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x)
      if (x < 10 || y < 10) {
        EXPECT_EQ(mask.Mask()[y * 20 + x], 0) << x << "," << y;
      }
}

}  // namespace
