/*
 * Checks how bitmaps and alpha masks are sampled at fractional positions and stretched, halved and
 * resized. Expected values come from three places: small pictures worked out by hand, the
 * reference functions in image_ref, and a second route through the tested classes that must give
 * the same result. The two small wrappers around the samplers supply single pixels, which later
 * tests also use to check stretched pictures. Several tests clear the changed mark or narrow the
 * clip first, so that they can tell which operations touch that state and which leave it alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/image/YBitmapTestSupport.h"
#include "core/image/YImageReference.h"
#include "support/YImageTestSupport.h"

using image_test::Bgra;
using image_test::FromRows;
using image_test::TestPicture;

namespace {

// A paletted copy of a picture of at most 256 distinct pixels: index i holds pixel i.
YBitmap PalettedOf(const YBitmap& picture) {
  YBitmap paletted;
  // The size has to be set first, as this is what gives the bitmap the palette and indices filled
  // below. The pictures passed in here have at most 20 pixels; with more than 256 the palette
  // writes would run past its end and the index would wrap.
  paletted.SetSizePaletted(picture.Size());
  const int32_t count = picture.Width() * picture.Height();
  for (int32_t i = 0; i < count; ++i) {
    paletted.Palette()[i] = picture.Pixels()[i];
    paletted.Indices()[i] = static_cast<uint8_t>(i);
  }
  return paletted;
}

YColor Bilinear(const YBitmap& bitmap, float x, float y) {
  // Starts at 1, a value no test expects, so a sampler that returned without writing would not
  // pass for one that wrote 0, as it must for an empty bitmap.
  YColor out = 1;
  bitmap.SampleBilinear(&out, x, y);
  return out;
}

YColor Bicubic(const YBitmap& bitmap, float x, float y) {
  YColor out = 1;
  bitmap.SampleBicubic(&out, x, y);
  return out;
}

void MakeMask(YAlphaMask& mask, int32_t width, int32_t height) {
  mask.Create(YSize{width, height});
  // The cast wraps modulo 256: byte 6 is 233, byte 7 is 270 - 256 = 14. As 37 is odd, the first
  // 256 bytes all differ, so a byte read from the wrong place shows. A 0 x 0 mask skips the loop.
  for (int32_t i = 0; i < width * height; ++i) mask.Mask()[i] = static_cast<uint8_t>(i * 37 + 11);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(YBitmapTest, SampleBilinearHitsPixelsAndMatchesTheFormula) {
  const YBitmap picture = TestPicture(5, 4);
  // Whole positions must return the pixel itself, also in the last column and row, where there is
  // no neighbour to the right or below to blend with.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(Bilinear(picture, float(x), float(y)), picture.Pixel(x, y));
  EXPECT_EQ(Bilinear(picture, 4.0f, 3.0f), picture.Pixel(4, 3));

  const YBitmap blackWhite = FromRows(2, {0x00000000u, 0xFFFFFFFFu});
  EXPECT_EQ(Bilinear(blackWhite, 0.5f, 0.0f), 0x7F7F7F7Fu);  // weight 128: (255 x 128) >> 8

  const YBitmap column = FromRows(1, {Bgra(0, 0, 0, 255), Bgra(200, 100, 50, 255), Bgra(10, 20, 30, 40)});
  // The column is one pixel wide, so each sample in it lacks a right neighbour.
  EXPECT_EQ(Bilinear(column, 0.0f, 1.0f), column.Pixel(0, 1));
  // Weight 128 (127.5 to even): blue (200 x 128) >> 8; two opaque pixels blend to alpha 254.
  EXPECT_EQ(Bilinear(column, 0.0f, 0.5f), Bgra(100, 50, 25, 254));

  for (const auto& [x, y] : std::vector<std::pair<float, float>>{
           {0.3f, 0.7f}, {3.99f, 2.5f}, {1.5f, 0.0f}, {0.0f, 2.25f}, {2.5f, 2.5f}, {3.1f, 1.9f}}) {
    EXPECT_EQ(Bilinear(picture, x, y), image_ref::Bilinear(picture, x, y)) << x << ", " << y;
    // Halving y keeps the position within the column's three rows: the largest, 2.7 at most,
    // becomes less than 1.5.
    EXPECT_EQ(Bilinear(column, 0.0f, y * 0.5f), image_ref::Bilinear(column, 0.0f, y * 0.5f)) << y;
  }
  // A paletted bitmap samples through its palette.
  const YBitmap paletted = PalettedOf(picture);
  // The blend must be of palette colours. Blending the indices themselves would give a number with
  // no relation to the colours.
  EXPECT_EQ(Bilinear(paletted, 2.3f, 1.6f), Bilinear(picture, 2.3f, 1.6f));
}

TEST(YBitmapTest, SampleBicubicKeepsConstantsAndRepeatsTheEdge) {
  // On a single colour the result shows whether the cubic weights add up to one: if they did not,
  // the colour would drift at fractional positions.
  YBitmap constant(YSize{4, 4});
  constant.Fill(Bgra(10, 128, 250, 77));
  YBitmap ramp(YSize{5, 4});
  // The factors keep each channel within a byte over the whole 5 x 4 picture: blue and green reach
  // 240, red falls to 55 and alpha reaches 40 + 80 + 90 = 210. Nothing wraps, so the ramp has no
  // sudden jumps.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 5; ++x)
      ramp.Pixels()[y * 5 + x] = Bgra(uint8_t(x * 60), uint8_t(y * 80), uint8_t(255 - x * 50), uint8_t(40 + x * 20 + y * 30));
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0.0f, 0.0f},
                                                                 {0.25f, 0.5f},
                                                                 {0.5f, 2.9f},
                                                                 {1.5f, 1.5f},
                                                                 {3.75f, 0.1f},
                                                                 {4.0f, 3.0f},
                                                                 {3.2f, 2.6f},
                                                                 {2.0f, 1.0f}}) {
    // The constant picture is 4 wide and the ramp 5, so x is held at 3, its last column.
    EXPECT_EQ(Bicubic(constant, std::min(x, 3.0f), y), constant.Pixel(0, 0)) << x << ", " << y;
    EXPECT_EQ(Bicubic(ramp, x, y), image_ref::Bicubic(ramp, x, y)) << x << ", " << y;
  }
  // At a whole position the cubic gives the neighbours no weight, so the pixel comes back exactly.
  EXPECT_EQ(Bicubic(ramp, 2.0f, 1.0f), ramp.Pixel(2, 1));
}

TEST(YBitmapTest, SamplersStayInsideForHostilePositions) {
  const YBitmap picture = TestPicture(4, 3);
  // The results are dropped here: what counts is that each call returns without reading outside
  // the picture. 3.6 is the mild case, beyond the last column by less than a pixel, and it would
  // round to a fifth column.
  for (float p : {-1.0f, -1e30f, 1e30f, kNaN, kInf, -kInf, 3.6f, 100.0f}) {
    Bilinear(picture, p, p);
    Bicubic(picture, p, 1.0f);
  }
  // Positions are held to the picture before use: 1e30 becomes the last column, 3, and a NaN
  // becomes 0.
  EXPECT_EQ(Bilinear(picture, 1e30f, kNaN), picture.Pixel(3, 0));
  // Infinities are held in the same way, here to column 0 and row 2.
  EXPECT_EQ(Bicubic(picture, -kInf, kInf), picture.Pixel(0, 2));
  const YBitmap empty;
  // An empty bitmap has no pixel to repeat, so the sampler writes 0.
  EXPECT_EQ(Bilinear(empty, 0.0f, 0.0f), 0u);
  EXPECT_EQ(Bicubic(empty, 0.0f, 0.0f), 0u);
}

TEST(YBitmapTest, StretchCopyNearestSamplesEvenlySpacedColumns) {
  const YBitmap source = FromRows(2, {Bgra(0, 0, 0, 255), Bgra(255, 255, 255, 255)});
  YBitmap target(YSize{5, 1});
  // Rectangles include their right and bottom edges, so 0 to 4 is five columns.
  YRect dest{0, 0, 4, 0};
  // Five columns over the positions 0 to 1 make a step of 0.25: 0, 0.25, 0.5, 0.75 and 1. The tie
  // at 0.5 rounds to the even 0, which gives the first pixel three columns and the second two.
  target.StretchCopy(dest, source, 0.0f, 0.0f, 1.0f, 0.0f, 0xFFFFFFFFu, YBitmap::kQualityNearest);
  const uint32_t a = source.Pixel(0, 0), b = source.Pixel(1, 0);
  EXPECT_EQ(std::vector<uint32_t>(target.Pixels(), target.Pixels() + 5), (std::vector<uint32_t>{a, a, a, b, b}));
}

TEST(YBitmapTest, StretchCopyMatchesTheReference) {
  // The destination and clip are in target pixels. The four floats are the source positions of the
  // first and last destination pixels, so the step is their difference divided by the
  // destination's width or height less one.
  struct Case {
    YRect dest;
    YRect clip;
    float x0, y0, x1, y1;
    uint32_t alpha;
  };
  const Case cases[] = {
      {{0, 0, 11, 8}, {0, 0, 11, 8}, 0.0f, 0.0f, 6.0f, 4.0f, 0xFFFFFFFFu},    // enlarge
      {{1, 2, 4, 3}, {0, 0, 11, 8}, 0.5f, 0.25f, 6.0f, 4.0f, 0x80FFFFFFu},    // reduce, alpha 128
      {{-3, -2, 9, 7}, {0, 0, 11, 8}, 1.0f, 0.5f, 5.5f, 3.5f, 0xFFFFFFFFu},   // clipped left and top
      {{2, 1, 15, 12}, {0, 0, 10, 7}, 0.0f, 0.0f, 6.0f, 4.0f, 0xFFFFFFFFu},   // clipped right and bottom
      {{0, 0, 11, 8}, {0, 0, 11, 8}, -3.0f, -1.5f, 6.0f, 4.0f, 0xFFFFFFFFu},  // negative start
      {{0, 0, 11, 8}, {0, 0, 11, 8}, 0.0f, 0.0f, 9.0f, 7.0f, 0xFFFFFFFFu},    // past the far edges
      {{0, 0, 0, 8}, {0, 0, 11, 8}, 2.0f, 0.0f, 5.0f, 4.0f, 0xFFFFFFFFu},     // one column wide: step 0
  };
  const YBitmap source = TestPicture(7, 5);
  for (int32_t quality = 0; quality <= 2; ++quality) {
    for (const Case& c : cases) {
      YBitmap target(YSize{12, 9});
      // A fill unlike the source makes a write outside the clip or the destination show in the
      // comparison.
      target.Fill(0x12345678u);
      target.SetClipRect(c.clip);
      YBitmap expected(target);
      // Set again on the copy, so the test does not depend on whether copying a bitmap carries its
      // clip along.
      expected.SetClipRect(c.clip);
      image_ref::StretchCopy(expected, c.dest, source, c.x0, c.y0, c.x1, c.y1, c.alpha, quality);
      target.SetChanged(false);
      // A copy, as StretchCopy takes the rectangle by reference and narrows it to the part it
      // drew.
      YRect dest = c.dest;
      target.StretchCopy(dest, source, c.x0, c.y0, c.x1, c.y1, c.alpha, quality);
      SCOPED_TRACE(testing::Message() << "quality " << quality << " dest " << c.dest.left << "," << c.dest.top);
      ExpectSameImage(target, expected, 0);
      // Drawing does not set the changed mark; that is left to the caller.
      EXPECT_FALSE(target.IsChanged());
    }
  }
}

TEST(YBitmapTest, StretchCopyClipStartsInsideTheSource) {
  const YBitmap source = TestPicture(7, 5);
  YBitmap target(YSize{12, 9});
  target.SetClipRect(YRect{3, 0, 11, 8});
  YRect dest{0, 0, 11, 8};
  target.StretchCopy(dest, source, 0.0f, 0.0f, 6.0f, 4.0f, 0xFFFFFFFFu, YBitmap::kQualityBilinear);
  // The caller gets back the clipped rectangle, here with its left edge moved from 0 to 3.
  EXPECT_EQ(dest, (YRect{3, 0, 11, 8}));
  // The step comes from the unclipped rectangle. Column 3 therefore samples at 3 x 6 / 11, about
  // 1.64; starting again from 0 at the clip edge would shift the picture.
  const float sx = 6.0f / 11.0f;
  EXPECT_EQ(target.Pixel(3, 0), Bilinear(source, 3.0f * sx, 0.0f));
  // Column 2 lies outside the clip and keeps the white of a new bitmap.
  EXPECT_EQ(target.Pixel(2, 0), 0xFFFFFFFFu);
}

TEST(YBitmapTest, StretchCopyAlphaQualityAndForms) {
  const YBitmap source = TestPicture(6, 4);
  YBitmap target(YSize{6, 4});
  YRect dest{0, 0, 5, 3};
  // Six columns over 0 to 5 and four rows over 0 to 3 make a step of exactly 1, so even bicubic
  // lands on whole pixels. The low three bytes of the alpha argument are zero here and the colours
  // still come through, so only its top byte counts.
  target.StretchCopy(dest, source, 0.0f, 0.0f, 5.0f, 3.0f, 0xFF000000u, YBitmap::kQualityBicubic);
  ExpectSameImage(target, source, 0);  // alpha 255 keeps the source's alpha exactly

  YBitmap untouched(YSize{6, 4});
  untouched.Fill(0x11223344u);
  YBitmap before(untouched);
  dest = YRect{0, 0, 5, 3};
  // 3 is beyond the known qualities, and the call then draws nothing.
  untouched.StretchCopy(dest, source, 0.0f, 0.0f, 2.0f, 2.0f, 0xFFFFFFFFu, 3);
  ExpectSameImage(untouched, before, 0);

  // A paletted source reads through its palette; a paletted target is left alone.
  const YBitmap small = TestPicture(4, 3);
  YBitmap fromPalette(YSize{9, 7}), fromPixels(YSize{9, 7});
  YRect d1{0, 0, 8, 6}, d2{0, 0, 8, 6};
  fromPalette.StretchCopy(d1, PalettedOf(small), 0.0f, 0.0f, 3.0f, 2.0f, 0xFFFFFFFFu, YBitmap::kQualityBicubic);
  fromPixels.StretchCopy(d2, small, 0.0f, 0.0f, 3.0f, 2.0f, 0xFFFFFFFFu, YBitmap::kQualityBicubic);
  ExpectSameImage(fromPalette, fromPixels, 0);
  YBitmap palettedTarget = PalettedOf(small);
  const YBitmap palettedBefore(palettedTarget);
  YRect d3{0, 0, 3, 2};
  palettedTarget.StretchCopy(d3, small, 0.0f, 0.0f, 3.0f, 2.0f, 0xFFFFFFFFu, YBitmap::kQualityNearest);
  ExpectSameImage(palettedTarget, palettedBefore, 0);
}

TEST(YBitmapTest, StretchCopyReadsNothingOutsideHostileSources) {
  struct Case {
    int32_t width, height;
    float x0, y0, x1, y1;
  };
  // The source ranges run past the edges, lie wholly outside, or hold NaN and infinities; the last
  // source has no pixels at all.
  const Case cases[] = {
      {4, 3, 0.0f, 0.0f, 3.6f, 2.0f},    {4, 3, -1e30f, 0.0f, 1e30f, 2.0f}, {4, 3, 0.0f, -1e30f, 3.0f, 1e30f},
      {4, 3, kNaN, 0.0f, 3.0f, 2.0f},    {4, 3, 0.0f, 0.0f, kNaN, kNaN},    {4, 3, -kInf, -kInf, kInf, kInf},
      {4, 3, 5.0f, 4.0f, 5.0f, 4.0f},    {4, 3, 10.0f, 0.0f, 20.0f, 2.0f},  {1, 1, 0.0f, 0.0f, 3.0f, 3.0f},
      {1, 1, -2.0f, -2.0f, 2.0f, 2.0f},  {0, 0, 0.0f, 0.0f, 3.0f, 3.0f},
  };
  for (const Case& c : cases) {
    const YBitmap source = TestPicture(c.width, c.height);
    for (int32_t quality = 0; quality <= 2; ++quality) {
      YBitmap target(YSize{8, 6});
      // The destination also overhangs the 8 x 6 target on all four sides, so clipping and hostile
      // positions meet in one call.
      YRect dest{-2, -1, 9, 7};
      target.StretchCopy(dest, source, c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFFu, quality);
      YAlphaMask mask, maskSource;
      MakeMask(mask, 8, 6);
      MakeMask(maskSource, c.width, c.height);
      YRect maskDest{-2, -1, 9, 7};
      // The mask has its own stretch code, so it goes through the same ranges. Neither result is
      // compared: the calls only have to stay within their buffers.
      mask.StretchFrom(maskDest, maskSource, c.x0, c.y0, c.x1, c.y1, 255, quality);
    }
  }
  // The nearest pixel of position 3.6 in a 4-pixel row is the last one, not a fifth.
  const YBitmap row = TestPicture(4, 1);
  YBitmap target(YSize{2, 1});
  YRect dest{0, 0, 1, 0};
  target.StretchCopy(dest, row, 0.0f, 0.0f, 3.6f, 0.0f, 0xFFFFFFFFu, YBitmap::kQualityNearest);
  EXPECT_EQ(target.Pixel(1, 0), row.Pixel(3, 0));
  // An empty source draws nothing.
  YBitmap blank(YSize{3, 3});
  YRect all{0, 0, 2, 2};
  blank.StretchCopy(all, YBitmap(), 0.0f, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0);
  EXPECT_EQ(blank.Pixel(1, 1), 0xFFFFFFFFu);
}

TEST(YBitmapTest, ScaleFromHalvesEnlargesAndCopies) {
  // 10 x 6 with a 2 x 2 block of each kind in the top row; the rest a test picture.
  YBitmap source = TestPicture(10, 6);
  uint32_t* p = source.Pixels();
  // The picture is 10 wide, so p[0], p[1], p[10] and p[11] form one 2 x 2 block. The three blocks
  // are fully opaque, fully transparent and mixed, one for each rule of halving.
  p[0] = Bgra(10, 20, 30, 255), p[1] = Bgra(11, 21, 31, 255), p[10] = Bgra(12, 22, 32, 255), p[11] = Bgra(14, 24, 35, 255);
  p[2] = Bgra(1, 2, 3, 0), p[3] = Bgra(9, 9, 9, 0), p[12] = Bgra(9, 9, 9, 0), p[13] = Bgra(9, 9, 9, 0);
  p[4] = Bgra(200, 100, 0, 255), p[5] = Bgra(0, 0, 255, 0), p[14] = Bgra(0, 100, 50, 128), p[15] = Bgra(0, 0, 255, 0);

  YBitmap halved;
  // Exactly half the size is averaged in 2 x 2 blocks whatever the quality: further down, quality
  // 0 must give this same picture.
  halved.ScaleFrom(source, YSize{5, 3}, YBitmap::kQualityBicubic);
  ASSERT_EQ(halved.Size(), (YSize{5, 3}));
  // Blue is 10 + 11 + 12 + 14 = 47, and 47 >> 2 = 11; red is 128 >> 2 = 32.
  EXPECT_EQ(halved.Pixel(0, 0), Bgra(11, 21, 32, 255));  // sums >> 2
  EXPECT_EQ(halved.Pixel(1, 0), Bgra(1, 2, 3, 0));       // top-left colour
  // Alpha-weighted: blue (200 x 255) / 383, green (100 x 255 + 100 x 128) / 383, red 50 x 128 / 383.
  EXPECT_EQ(halved.Pixel(2, 0), Bgra(133, 100, 16, 95));
  YBitmap expected(YSize{5, 3});
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 5; ++i) {
      const uint32_t q[4] = {source.Pixel(2 * i, 2 * j), source.Pixel(2 * i + 1, 2 * j), source.Pixel(2 * i, 2 * j + 1),
                             source.Pixel(2 * i + 1, 2 * j + 1)};
      int32_t alphaSum = 0, sums[4] = {0, 0, 0, 0}, weighted[3] = {0, 0, 0};
      for (uint32_t c : q) {
        alphaSum += image_ref::Ch(c, 3);
        for (int32_t ch = 0; ch < 4; ++ch) sums[ch] += image_ref::Ch(c, ch);
        for (int32_t ch = 0; ch < 3; ++ch) weighted[ch] += image_ref::Ch(c, ch) * image_ref::Ch(c, 3);
      }
      uint32_t out;
      // The opaque case gives what the weighted one would, since each weight is 255 and the sum
      // 1020. The transparent case is necessary: the weighted one divides by the alpha sum, which
      // is 0 there.
      if (alphaSum == 4 * 255) out = Bgra(uint8_t(sums[0] >> 2), uint8_t(sums[1] >> 2), uint8_t(sums[2] >> 2), 255);
      else if (alphaSum == 0) out = q[0] & 0x00FFFFFFu;
      else out = Bgra(uint8_t(weighted[0] / alphaSum), uint8_t(weighted[1] / alphaSum), uint8_t(weighted[2] / alphaSum), uint8_t(alphaSum >> 2));
      expected.Pixels()[j * 5 + i] = out;
    }
  ExpectSameImage(halved, expected, 0);

  // Enlarging with quality 0 takes bilinear.
  YBitmap enlarged;
  enlarged.ScaleFrom(source, YSize{20, 12}, YBitmap::kQualityNearest);
  YBitmap bilinear(YSize{20, 12});
  // The source range ends at 9 and 5, the last column and row, so the corner pixels of both
  // pictures coincide.
  image_ref::StretchCopy(bilinear, YRect{0, 0, 19, 11}, source, 0.0f, 0.0f, 9.0f, 5.0f, 0xFFFFFFFFu, 1);
  ExpectSameImage(enlarged, bilinear, 0);
  EXPECT_TRUE(enlarged.IsChanged());

  // The same size copies; the bitmap itself as source works through a temporary.
  YBitmap same;
  same.ScaleFrom(source, source.Size(), 0);
  ExpectSameImage(same, source, 0);
  YBitmap self(source);
  // Source and target are one object here. Resizing it before reading would destroy the pixels
  // still to be read.
  self.ScaleFrom(self, YSize{5, 3}, 0);
  ExpectSameImage(self, halved, 0);
  YBitmap selfHalved(source);
  selfHalved.HalveFrom(selfHalved);
  ExpectSameImage(selfHalved, halved, 0);
  YBitmap selfEnlarged(source);
  selfEnlarged.ScaleFrom(selfEnlarged, YSize{20, 12}, 0);
  ExpectSameImage(selfEnlarged, bilinear, 0);
}

TEST(YBitmapTest, ResizeAndHalveEdgeCases) {
  YBitmap picture = TestPicture(6, 4);
  const YBitmap original(picture);
  picture.SetChanged(false);
  // Resizing to the present size does nothing, so the mark stays clear.
  picture.Resize(YSize{6, 4}, 1);
  EXPECT_FALSE(picture.IsChanged());
  ExpectSameImage(picture, original, 0);
  picture.SetClipRect(YRect{1, 1, 2, 2});
  picture.Resize(YSize{3, 2}, 1);
  EXPECT_TRUE(picture.IsChanged());
  // The old clip belonged to the old size; after a real resize it covers the whole new picture.
  EXPECT_EQ(picture.GetClipRect(), (YRect{0, 0, 2, 1}));
  YBitmap halved;
  halved.HalveFrom(original);
  ExpectSameImage(picture, halved, 0);

  const YBitmap paletted = PalettedOf(TestPicture(5, 4));
  YBitmap half;
  half.HalveFrom(paletted);
  ASSERT_TRUE(half.IsPaletted());
  // The odd fifth column has no partner and is dropped: 5 / 2 = 2.
  ASSERT_EQ(half.Size(), (YSize{2, 2}));
  EXPECT_EQ(std::vector<uint32_t>(half.Palette(), half.Palette() + 256),
            std::vector<uint32_t>(paletted.Palette(), paletted.Palette() + 256));
  // Indices cannot be averaged, so each block keeps its top-left one. Index and pixel number are
  // equal here, so the blocks starting at (0,0), (2,0), (0,2) and (2,2) give 0, 2, 10 and 12.
  EXPECT_EQ(std::vector<uint8_t>(half.Indices(), half.Indices() + 4), (std::vector<uint8_t>{0, 2, 10, 12}));

  for (const YSize size : {YSize{1, 5}, YSize{5, 1}}) {
    YBitmap narrow = TestPicture(size.width, size.height);
    YBitmap out(YSize{3, 3});
    out.HalveFrom(narrow);
    // A side of 1 halves to 0, so the target ends empty and gives up the 3 x 3 picture it had.
    EXPECT_EQ(out.Size(), (YSize{0, 0}));
    EXPECT_EQ(out.Pixels(), nullptr);
  }
}

TEST(YAlphaMaskTest, StretchFromNearestAndTruncatingBilinear) {
  YAlphaMask source;
  MakeMask(source, 5, 4);
  auto coverage = [&](int32_t x, int32_t y) { return float(source.Mask()[y * 5 + x]); };
  for (int32_t quality : {0, 1, 2}) {
    for (uint8_t alpha : {uint8_t{255}, uint8_t{100}}) {
      YAlphaMask target;
      MakeMask(target, 11, 7);
      target.SetClipRect(YRect{1, 0, 10, 5});
      // Starts from the target's own bytes, so those outside the clip are expected to survive.
      std::vector<uint8_t> expected(target.Mask(), target.Mask() + 77);
      image_ref::StretchPositions(YRect{-1, 0, 12, 6}, target.GetClipRect(), 5, 4, 0.5f, 0.0f, 4.0f, 3.0f,
                                  [&](int32_t x, int32_t y, float u, float v) {
                                    int32_t value;
                                    // Masks know only two rules: quality 2 takes the same branch
                                    // as quality 1.
                                    if (quality == 0) {
                                      value = int32_t(coverage(int32_t(std::nearbyint(u)), int32_t(std::nearbyint(v))));
                                    } else {
                                      // Holding the cell to column 3 and row 2 keeps its right and
                                      // lower neighbours inside the 5 x 4 source. At u = 4 the
                                      // cell is 3 with a fraction of 1, which yields the last
                                      // column.
                                      const int32_t c = std::min(int32_t(u), 3), r = std::min(int32_t(v), 2);
                                      const float fx = u - float(c), fy = v - float(r);
                                      const int32_t top = int32_t((1 - fx) * coverage(c, r) + fx * coverage(c + 1, r)) % 256;
                                      const int32_t bottom = int32_t((1 - fx) * coverage(c, r + 1) + fx * coverage(c + 1, r + 1)) % 256;
                                      // Each of the three blends is cut to a whole number before
                                      // the next uses it; rounding once at the end could differ by
                                      // one.
                                      value = int32_t(float(bottom - top) * fy + float(top)) % 256;
                                    }
                                    // Adding 1 keeps full coverage exact: (255 x 256) >> 8 = 255,
                                    // and with alpha 100 it gives 100. Zero coverage stays 0, as
                                    // 255 >> 8 = 0.
                                    expected[size_t(y * 11 + x)] = uint8_t((alpha * (value + 1)) >> 8);
                                  });
      YRect dest{-1, 0, 12, 6};
      target.SetChanged(false);
      target.StretchFrom(dest, source, 0.5f, 0.0f, 4.0f, 3.0f, alpha, quality);
      EXPECT_EQ(std::vector<uint8_t>(target.Mask(), target.Mask() + 77), expected) << quality << " " << int(alpha);
      EXPECT_FALSE(target.IsChanged());
    }
  }
}

TEST(YAlphaMaskTest, CreateScaledAndResize) {
  YAlphaMask source;
  MakeMask(source, 6, 4);
  YAlphaMask same;
  same.CreateScaled(source, YSize{6, 4}, 0);
  EXPECT_EQ(std::vector<uint8_t>(same.Mask(), same.Mask() + 24), std::vector<uint8_t>(source.Mask(), source.Mask() + 24));
  // Unlike stretching into an existing mask, creating one sets the changed mark, even for a plain
  // copy.
  EXPECT_TRUE(same.IsChanged());

  // Enlarging with quality 0 takes the bilinear rule; the mask itself as source works too.
  YAlphaMask enlarged, bilinear, self;
  enlarged.CreateScaled(source, YSize{11, 7}, 0);
  bilinear.Create(YSize{11, 7});
  YRect dest{0, 0, 10, 6};
  bilinear.StretchFrom(dest, source, 0.0f, 0.0f, 5.0f, 3.0f, 255, 1);
  EXPECT_EQ(std::vector<uint8_t>(enlarged.Mask(), enlarged.Mask() + 77),
            std::vector<uint8_t>(bilinear.Mask(), bilinear.Mask() + 77));
  // First made equal to the source, then scaled from itself, so the result can be compared with
  // the mask scaled from a separate source.
  self.CreateScaled(source, YSize{6, 4}, 0);
  self.CreateScaled(self, YSize{11, 7}, 0);
  EXPECT_EQ(std::vector<uint8_t>(self.Mask(), self.Mask() + 77), std::vector<uint8_t>(enlarged.Mask(), enlarged.Mask() + 77));

  // An unknown quality leaves the bytes uncovered rather than undefined.
  YAlphaMask unknown;
  unknown.CreateScaled(source, YSize{3, 2}, 7);
  EXPECT_EQ(std::vector<uint8_t>(unknown.Mask(), unknown.Mask() + 6), std::vector<uint8_t>(6, 0));

  YAlphaMask resized;
  resized.CreateScaled(source, YSize{6, 4}, 0);
  resized.SetChanged(false);
  resized.Resize(YSize{6, 4}, 1);
  EXPECT_FALSE(resized.IsChanged());
  resized.SetClipRect(YRect{1, 1, 1, 1});
  // Takes the same path as CreateScaled with quality 0, so the bytes must match the enlarged mask,
  // and the one-pixel clip opens to the new size.
  resized.Resize(YSize{11, 7}, 0);
  EXPECT_TRUE(resized.IsChanged());
  EXPECT_EQ(resized.GetClipRect(), (YRect{0, 0, 10, 6}));
  EXPECT_EQ(std::vector<uint8_t>(resized.Mask(), resized.Mask() + 77),
            std::vector<uint8_t>(enlarged.Mask(), enlarged.Mask() + 77));
}
