// The additive anti-aliased segment: worked pixel values of the four-pixel weights and the add,
// saturation, the walk's start and direction, and segments that must draw nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"

namespace add_segment_test {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A bitmap of w x h filled with fill, its clip the whole bitmap.
YBitmap Filled(int32_t w, int32_t h, uint32_t fill) {
  YBitmap b(YSize{w, h});
  b.Fill(fill);
  return b;
}

std::vector<uint32_t> PixelsOf(const YBitmap& b) { return {b.Pixels(), b.Pixels() + b.Width() * b.Height()}; }

uint32_t& At(std::vector<uint32_t>& pixels, int32_t width, int32_t x, int32_t y) {
  return pixels[static_cast<size_t>(y * width + x)];
}

// The grey of value v on alpha a: what a white add of coverage v gives on black.
constexpr uint32_t Grey(uint32_t v, uint32_t a) { return v | v << 8 | v << 16 | a << 24; }

void Add(YBitmap& b, YPointF p0, YPointF p1, uint32_t colour) { b.AddSegmentAA(p0, p1, colour); }

TEST(YBitmapTest, AddSegmentAAHorizontalAtIntegerRowAddsFullColourToThatRowOnly) {
  // A = 255 and fy = 0: the row below gets weight 0, the row itself 256 x 255 at whole x.
  YBitmap b = Filled(10, 8, 0x80000000u);
  Add(b, {1.0, 3.0}, {6.0, 3.0}, 0xFF402010u);
  std::vector<uint32_t> want(80, 0x80000000u);
  for (int32_t x = 1; x <= 6; ++x) At(want, 10, x, 3) = 0x80402010u;
  EXPECT_EQ(PixelsOf(b), want);
}

TEST(YBitmapTest, AddSegmentAASaturatesAndKeepsAlpha) {
  struct Case {
    uint32_t fill, colour, want;
  };
  const Case cases[] = {
      {0x7F101010u, kWhite, 0x7FFFFFFFu},        // white twice: 255 in every colour byte
      {0x00000000u, 0xFFA0A0A0u, 0x00FFFFFFu},   // 0xA0 + 0xA0 clamps
      {0xFF000000u, 0xFF201008u, 0xFF402010u},   // below the clamp the two adds sum exactly
  };
  for (const Case& c : cases) {
    YBitmap b = Filled(6, 3, c.fill);
    Add(b, {1.0, 1.0}, {4.0, 1.0}, c.colour);
    Add(b, {1.0, 1.0}, {4.0, 1.0}, c.colour);
    std::vector<uint32_t> want(18, c.fill);
    for (int32_t x = 1; x <= 4; ++x) At(want, 6, x, 1) = c.want;
    EXPECT_EQ(PixelsOf(b), want) << std::hex << c.fill << " + " << c.colour;
  }
}

TEST(YBitmapTest, AddSegmentAAOfLengthZeroDrawsOnePosition) {
  // fx = fy = 127: weights 128 x 127, 128 x 128, 129 x 127, 129 x 128, i.e. 63, 64, 63, 64 of 255.
  YBitmap b = Filled(6, 6, 0xFF000000u);
  Add(b, {2.5, 3.5}, {2.5, 3.5}, kWhite);
  std::vector<uint32_t> want(36, 0xFF000000u);
  At(want, 6, 3, 4) = Grey(63, 255);
  At(want, 6, 3, 3) = Grey(64, 255);
  At(want, 6, 2, 4) = Grey(63, 255);
  At(want, 6, 2, 3) = Grey(64, 255);
  EXPECT_EQ(PixelsOf(b), want);
}

TEST(YBitmapTest, AddSegmentAAVerticalWalksUpFromTheLowerEndEitherWayRound) {
  // Samples at y = 1.5 .. 5.5 (not from 5.9 down): fx = 63, fy = 127.
  std::vector<uint32_t> want(8 * 8, 0xFF000000u);
  const uint32_t left[] = {96, 191, 191, 191, 191, 95};  // rows 1..6 of column 4
  const uint32_t right[] = {32, 63, 63, 63, 63, 31};     // and of column 5
  for (int32_t row = 1; row <= 6; ++row) {
    At(want, 8, 4, row) = Grey(left[row - 1], 255);
    At(want, 8, 5, row) = Grey(right[row - 1], 255);
  }
  const YPointF low{4.25, 1.5}, high{4.25, 5.9};
  for (const bool upward : {false, true}) {
    YBitmap b = Filled(8, 8, 0xFF000000u);
    if (upward)
      Add(b, high, low, kWhite);
    else
      Add(b, low, high, kWhite);
    EXPECT_EQ(PixelsOf(b), want) << (upward ? "drawn upwards" : "drawn downwards");
  }
}

TEST(YBitmapTest, AddSegmentAADrawsNothingOutsideTheClipOrForEndsThatAreNotFinite) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    YPointF p0, p1;
  };
  const Case cases[] = {
      {"left of the clip", {-9.0, 1.0}, {1.5, 7.0}},
      {"below the clip", {3.0, 7.5}, {9.0, 8.0}},
      {"outside the bitmap", {20.0, 20.0}, {30.0, 25.0}},
      {"NaN end", {kNaN, 3.0}, {6.0, 4.0}},
      {"NaN y", {2.0, 3.0}, {6.0, kNaN}},
      {"+inf end", {2.0, 3.0}, {kInf, 4.0}},
      {"+inf vertical", {4.0, 3.0}, {4.0, kInf}},
  };
  for (const Case& c : cases) {
    YBitmap b = Filled(12, 10, 0x40102030u);
    b.SetClipRect(YRect{2, 2, 9, 6});
    const std::vector<uint32_t> before = PixelsOf(b);
    Add(b, c.p0, c.p1, kWhite);
    EXPECT_EQ(PixelsOf(b), before) << c.name;
  }
}

TEST(YBitmapTest, AddSegmentAAKeepsThePixelsRightOfTheClipAndPastTheLastColumn) {
  // The samples at x = 7.x share into column 8: past the clip, or past the row when the clip is the
  // bitmap's last column (ASan sees any write beyond the block; the next row's first pixel stays).
  struct Case {
    int32_t width, clipRight;
  };
  for (const Case c : {Case{8, 7}, Case{12, 7}}) {
    YBitmap b = Filled(c.width, 4, 0xFF000000u);
    b.SetClipRect(YRect{0, 0, c.clipRight, 3});
    Add(b, {5.5, 2.5}, {7.9, 3.0}, kWhite);
    const std::vector<uint32_t> after = PixelsOf(b);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = c.clipRight + 1; x < c.width; ++x) EXPECT_EQ(after[static_cast<size_t>(y * c.width + x)], 0xFF000000u);
    EXPECT_NE(after[static_cast<size_t>(2 * c.width + 7)], 0xFF000000u) << "the last column is drawn";
    EXPECT_EQ(after[static_cast<size_t>(3 * c.width)], 0xFF000000u) << "nothing wraps into the next row";
    // The bottom row: its iy + 1 pixels lie past the block.
    Add(b, {0.5, 3.5}, {7.5, 3.5}, kWhite);
  }
}

}  // namespace add_segment_test
