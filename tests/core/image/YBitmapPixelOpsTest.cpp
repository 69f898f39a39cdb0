#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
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

// Pixel by pixel through Pixel(), so a paletted bitmap gives its palette colours.
std::vector<uint32_t> ColoursOf(const YBitmap& bitmap) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) out.push_back(bitmap.Pixel(x, y));
  return out;
}

}  // namespace

TEST(YBitmapTest, PaintVerticalLineBlendsInsideTheClip) {
  struct Case {
    uint32_t under, color, expected;
  };
  const Case cases[] = {
      {Bgra(9, 9, 9, 0), Bgra(200, 100, 50, 128), Bgra(200, 100, 50, 128)},      // transparent: the colour
      {Bgra(0, 0, 0, 255), Bgra(200, 100, 50, 128), Bgra(100, 50, 25, 255)},      // opaque: a half blend
      {Bgra(10, 20, 30, 100), Bgra(200, 100, 50, 255), Bgra(200, 100, 50, 255)},  // alpha 255: the colour
      {Bgra(10, 20, 30, 100), Bgra(200, 100, 50, 0), Bgra(10, 20, 30, 100)},      // alpha 0: unchanged
      {Bgra(10, 20, 30, 100), Bgra(200, 100, 50, 64), Bgra(57, 39, 34, 164)},
  };
  for (const Case& c : cases) {
    YBitmap bitmap(YSize{3, 5});
    bitmap.Fill(c.under);
    bitmap.SetClipRect(YRect{0, 1, 2, 3});
    bitmap.SetChanged(false);
    bitmap.PaintVerticalLine(1, 4, -7, c.color);
    for (int32_t y = 0; y < 5; ++y) {
      EXPECT_EQ(bitmap.Pixel(1, y), y >= 1 && y <= 3 ? c.expected : c.under) << y;
      EXPECT_EQ(bitmap.Pixel(0, y), c.under);
    }
    bitmap.PaintVerticalLine(3, 0, 4, c.color);  // outside the clip in x
    bitmap.PaintVerticalLine(-1, 0, 4, c.color);
    EXPECT_EQ(bitmap.Pixel(2, 2), c.under);
    EXPECT_FALSE(bitmap.IsChanged());
  }
}

TEST(YBitmapTest, RotateClockwiseAndFlipVertical) {
  const uint32_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
  YBitmap bitmap = FromRows(3, {a, b, c, d, e, f});
  bitmap.SetChanged(false);
  bitmap.RotateClockwise();
  EXPECT_EQ(bitmap.Size(), (YSize{2, 3}));
  EXPECT_EQ(ColoursOf(bitmap), (std::vector<uint32_t>{d, a, e, b, f, c}));
  EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 1, 2}));
  EXPECT_TRUE(bitmap.IsChanged());

  YBitmap paletted;
  paletted.SetSizePaletted(YSize{3, 2});
  for (int32_t i = 0; i < 256; ++i) paletted.Palette()[i] = 0xFF000000u + uint32_t(i) * 3;
  for (int32_t i = 0; i < 6; ++i) paletted.Indices()[i] = uint8_t(10 + i);
  paletted.RotateClockwise();
  ASSERT_TRUE(paletted.IsPaletted());
  EXPECT_EQ(std::vector<uint8_t>(paletted.Indices(), paletted.Indices() + 6), (std::vector<uint8_t>{13, 10, 14, 11, 15, 12}));
  EXPECT_EQ(paletted.Palette()[255], 0xFF000000u + 765);

  YBitmap three = FromRows(2, {a, b, c, d, e, f});
  three.SetChanged(false);
  three.FlipVertical();
  EXPECT_EQ(ColoursOf(three), (std::vector<uint32_t>{e, f, c, d, a, b}));
  EXPECT_TRUE(three.IsChanged());
  paletted.FlipVertical();
  EXPECT_EQ(std::vector<uint8_t>(paletted.Indices(), paletted.Indices() + 6), (std::vector<uint8_t>{15, 12, 14, 11, 13, 10}));
}

TEST(YBitmapTest, ExpandPaletteMakesTheDirectForm) {
  YBitmap paletted;
  paletted.SetSizePaletted(YSize{2, 2});
  for (int32_t i = 0; i < 256; ++i) paletted.Palette()[i] = 0x01020304u * uint32_t(i);
  const uint8_t indices[4] = {7, 0, 255, 7};
  std::copy(indices, indices + 4, paletted.Indices());
  const std::vector<uint32_t> expected = ColoursOf(paletted);
  paletted.SetChanged(false);
  paletted.ExpandPalette();
  EXPECT_FALSE(paletted.IsPaletted());
  EXPECT_TRUE(paletted.IsChanged());
  EXPECT_EQ(ColoursOf(paletted), expected);

  YBitmap empty;
  empty.SetSizePaletted(YSize{0, 0});
  empty.SetChanged(false);
  empty.ExpandPalette();
  EXPECT_FALSE(empty.IsChanged());
  EXPECT_EQ(empty.Size(), (YSize{0, 0}));
}

TEST(YBitmapTest, BleedIntoTransparentFloodsTheNearestColour) {
  YBitmap row = FromRows(3, {0xFFFF0000u, 0x00000000u, 0x00123456u});
  row.SetChanged(false);
  row.BleedIntoTransparent();
  EXPECT_EQ(ColoursOf(row), (std::vector<uint32_t>{0xFFFF0000u, 0x00FE0000u, 0x00FE0000u}));
  EXPECT_FALSE(row.IsChanged());

  YBitmap clear = FromRows(2, {0u, 0x00123456u, 0x00ABCDEFu, 0u});
  clear.BleedIntoTransparent();
  EXPECT_EQ(ColoursOf(clear), std::vector<uint32_t>(4, 0x00FF0000u));

  // The centre of a 3 x 3 picture: the first neighbour in the visiting order (left column top to
  // bottom, above, below, right column) with the highest alpha gives its colour.
  struct Case {
    std::vector<uint32_t> pixels;
    uint32_t centre;
  };
  const uint32_t o = 0;
  const Case cases[] = {
      {{0x80000001u, o, o, o, o, o, o, o, 0x80000002u}, 0x00000001u},          // equal alphas: the first
      {{0x40000001u, o, o, o, o, o, o, o, 0x80000002u}, 0x00000002u},          // the higher alpha
      {{o, 0x90000003u, o, 0x90000004u, o, o, o, o, o}, 0x00000004u},          // (0, 1) is visited first
      {{o, o, o, o, o, o, o, 0xFF000005u, 0xFF000006u}, 0x00000005u},          // below before the right
  };
  for (const Case& c : cases) {
    YBitmap bitmap = FromRows(3, c.pixels);
    bitmap.BleedIntoTransparent();
    EXPECT_EQ(bitmap.Pixel(1, 1), c.centre);
  }
}

TEST(YBitmapTest, RotatedCopyMatchesTheReference) {
  const YBitmap source = TestPicture(6, 4);
  const float angles[] = {0.0f, std::numbers::pi_v<float> / 2.0f, 0.3f, -2.0f};
  const YRect dests[] = {{1, 1, 7, 5}, {-2, -1, 4, 3}, {3, 0, 3, 6}, {2, 2, 2, 2}};
  const YRect clips[] = {{0, 0, 8, 6}, {2, 1, 5, 4}};
  for (float angle : angles) {
    for (const YRect& d : dests) {
      for (const YRect& clip : clips) {
        YBitmap target(YSize{9, 7});
        target.Fill(0x55AA55AAu);
        target.SetClipRect(clip);
        YBitmap expected(target);
        expected.SetClipRect(clip);
        image_ref::RotatedCopy(expected, d, source, 0.0f, 0.0f, 5.0f, 3.0f, angle, 0xC0FFFFFFu);
        target.SetChanged(false);
        YRect dest = d;
        target.RotatedCopy(dest, source, 0.0f, 0.0f, 5.0f, 3.0f, angle, 0xC0FFFFFFu);
        SCOPED_TRACE(testing::Message() << "angle " << angle << " dest " << d.left << "," << d.top << " clip " << clip.left);
        ExpectSameImage(target, expected, 0);
        EXPECT_FALSE(target.IsChanged());
      }
    }
  }
}

// Rows long enough for the four-at-a-time sampler and the bisected row ends: the whole picture, and
// a rectangle between pixel centres with the half-transparent call (the reference does not clamp,
// so both stay inside the picture).
TEST(YBitmapTest, RotatedCopyMatchesTheReferenceOnWideRows) {
  const YBitmap source = TestPicture(61, 47);
  const float angles[] = {0.0f, 0.5235988f, -1.1f, 2.9f, std::numbers::pi_v<float> / 2.0f};
  const struct {
    float x0, y0, x1, y1;
    uint32_t call;
  } rects[] = {{0.0f, 0.0f, 60.0f, 46.0f, 0xFFFFFFFFu}, {3.5f, 2.25f, 57.0f, 44.5f, 0xC0FFFFFFu}};
  for (float angle : angles) {
    for (const auto& r : rects) {
      YBitmap target(YSize{90, 80});
      target.Fill(0x55AA55AAu);
      target.SetClipRect(YRect{3, 2, 85, 77});
      YBitmap expected(target);
      expected.SetClipRect(target.GetClipRect());
      const YRect d{-4, 1, 87, 70};
      image_ref::RotatedCopy(expected, d, source, r.x0, r.y0, r.x1, r.y1, angle, r.call);
      YRect dest = d;
      target.RotatedCopy(dest, source, r.x0, r.y0, r.x1, r.y1, angle, r.call);
      SCOPED_TRACE(testing::Message() << "angle " << angle << " rect from " << r.x0);
      ExpectSameImage(target, expected, 0);
    }
  }
}

TEST(YBitmapTest, RotatedCopyClippingNeverMovesThePicture) {
  const YBitmap source = TestPicture(6, 4);
  YBitmap whole(YSize{9, 7}), clipped(YSize{9, 7});
  YRect d1{-1, 0, 8, 6}, d2{-1, 0, 8, 6};
  whole.RotatedCopy(d1, source, 0.0f, 0.0f, 5.0f, 3.0f, 0.3f, 0xFFFFFFFFu);
  clipped.SetClipRect(YRect{3, 2, 6, 5});
  clipped.RotatedCopy(d2, source, 0.0f, 0.0f, 5.0f, 3.0f, 0.3f, 0xFFFFFFFFu);
  EXPECT_EQ(d2, (YRect{3, 2, 6, 5}));
  const YRect visible{3, 2, 6, 5};
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      const uint32_t expected = visible.Contains(YPoint{x, y}) ? whole.Pixel(x, y) : 0xFFFFFFFFu;
      EXPECT_EQ(clipped.Pixel(x, y), expected) << x << "," << y;
    }

  // One pixel wide draws nothing; hostile source rectangles and an empty source read nothing outside.
  const float nan = std::nanf("");
  for (const auto& r : std::vector<std::vector<float>>{{2.0f, 0.0f, 9.6f, 3.0f}, {-1e30f, -1e30f, 1e30f, 1e30f}, {nan, 0.0f, 5.0f, 3.0f}, {0.0f, 0.0f, INFINITY, INFINITY}}) {
    YBitmap target(YSize{9, 7});
    YRect dest{0, 0, 8, 6};
    target.RotatedCopy(dest, source, r[0], r[1], r[2], r[3], 0.7f, 0xFFFFFFFFu);
    YRect tiny{0, 0, 8, 6};
    target.RotatedCopy(tiny, YBitmap(), r[0], r[1], r[2], r[3], 0.7f, 0xFFFFFFFFu);
  }
}

TEST(YAlphaMaskTest, GetColoredBitmapIsCachedPerColour) {
  YAlphaMask mask;
  mask.Create(YSize{3, 1});
  const uint8_t coverage[3] = {255, 128, 0};
  std::copy(coverage, coverage + 3, mask.Mask());
  YBitmap* first = mask.GetColoredBitmap(0xFF102030u);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ColoursOf(*first), (std::vector<uint32_t>{0xFF102030u, 0x80102030u, 0x00102030u}));
  EXPECT_EQ(mask.GetColoredBitmap(0xFF102030u), first);
  YBitmap* second = mask.GetColoredBitmap(0x7F405060u);
  EXPECT_EQ(mask.GetColoredBitmap(), second);
  EXPECT_EQ(ColoursOf(*second), (std::vector<uint32_t>{0x7F405060u, 0x40405060u, 0x00405060u}));
  mask.Fill(1);
  EXPECT_EQ(mask.GetColoredBitmap(), nullptr);
  mask.GetColoredBitmap(0xFF000000u);
  YAlphaMask other;
  other.Create(YSize{1, 1});
  other.Fill(9);
  YRect dest{0, 0, 2, 0};
  mask.StretchFrom(dest, other, 0.0f, 0.0f, 0.0f, 0.0f, 255, 0);
  EXPECT_EQ(mask.GetColoredBitmap(), nullptr);
  mask.GetColoredBitmap(0xFF000000u);
  mask.Free();
  EXPECT_EQ(mask.GetColoredBitmap(), nullptr);
}

// The frame the graph editors draw round a bitmap, under clips that cut each side in turn, and
// outlines that are one row high, one column wide or reach the int32 limits: exactly the outline's
// pixels inside the clip take the colour, all four bytes, and the change flag stays clear.
TEST(YBitmapTest, OutlineRectWithColorStoresTheOutlineInsideTheClip) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr uint32_t kUnder = 0xFF102030u, kColour = 0x00ABCDEFu;
  const struct {
    YRect rect, clip;
  } cases[] = {
      {{0, 0, 9, 7}, {0, 0, 9, 7}},  // the frame of the whole bitmap
      {{0, 0, 9, 7}, {0, 1, 9, 7}},  // top row cut away, the columns shortened
      {{0, 0, 9, 7}, {0, 0, 9, 6}},  // bottom row
      {{0, 0, 9, 7}, {1, 0, 9, 7}},  // left column, the rows shortened
      {{0, 0, 9, 7}, {0, 0, 8, 7}},  // right column
      {{0, 0, 9, 7}, {1, 1, 8, 6}},  // nothing, although inside the frame
      {{2, 3, 7, 3}, {0, 0, 9, 7}},  // one row
      {{4, 1, 4, 6}, {0, 0, 9, 7}},  // one column
      {{kMin, kMin, kMax, kMax}, {0, 0, 9, 7}},
      {{kMin, 2, 5, kMax}, {0, 0, 9, 7}},
      {{3, kMin, kMax, 4}, {0, 0, 9, 7}},
  };
  for (const auto& c : cases) {
    YBitmap bitmap(YSize{10, 8});
    bitmap.Fill(kUnder);
    bitmap.SetClipRect(c.clip);
    bitmap.SetChanged(false);
    bitmap.OutlineRectWithColor(c.rect, kColour);
    const int64_t left = c.rect.left, top = c.rect.top, right = c.rect.right, bottom = c.rect.bottom;
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 10; ++x) {
        const bool onRow = (y == top || y == bottom) && x >= left && x <= right;
        const bool onColumn = (x == left || x == right) && y > top && y < bottom;
        const bool painted = (onRow || onColumn) && c.clip.Contains(YPoint{x, y});
        EXPECT_EQ(bitmap.Pixel(x, y), painted ? kColour : kUnder)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom << " at " << x << "," << y;
      }
    }
    EXPECT_FALSE(bitmap.IsChanged());
  }
}

TEST(YBitmapTest, OutlineRectWithColorGivenRightToLeftDrawsWholeRows) {
  constexpr uint32_t kUnder = 0xFF102030u, kColour = 0x80ABCDEFu;
  const struct {
    YRect rect;
    bool columns;  // whether the left and right columns are drawn between the rows
  } cases[] = {
      {{7, 1, 2, 5}, true},   // left > right: rows 2..7, columns 7 and 2 between them
      {{7, 3, 2, 3}, false},  // one pixel high: only its row
  };
  for (const auto& c : cases) {
    YBitmap bitmap(YSize{10, 8});
    bitmap.Fill(kUnder);
    bitmap.OutlineRectWithColor(c.rect, kColour);
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 10; ++x) {
        const bool onRow = (y == c.rect.top || y == c.rect.bottom) && x >= 2 && x <= 7;
        const bool onColumn = c.columns && (x == 2 || x == 7) && y > c.rect.top && y < c.rect.bottom;
        EXPECT_EQ(bitmap.Pixel(x, y), onRow || onColumn ? kColour : kUnder) << x << "," << y;
      }
    }
  }
}
