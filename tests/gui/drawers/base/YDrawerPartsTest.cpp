// Bitmap parts, nine-part images, centred and background pictures: the call sequences through a
// recording drawer, and the pixels the software drawer's blits give for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YRecordingDrawer.h"

namespace {

using drawer_test::YRecordingDrawer;
using drawer_test::Calls;

// Every pixel distinct: (x, y) becomes opaque 0xFF00yyxx.
YBitmap Numbered(int32_t width, int32_t height) {
  // Each coordinate has one byte, so pixels stay distinct up to 256 columns and rows. The full
  // alpha also keeps every pixel from being 0, which Painted relies on.
  YBitmap b(YSize{width, height});
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) b.Pixels()[y * width + x] = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
  return b;
}

YBitmap Solid(int32_t width, int32_t height, YColor colour) {
  YBitmap b(YSize{width, height});
  b.Fill(colour);
  return b;
}

// The smallest rectangle holding every pixel that is not 0.
YRect Painted(const YBitmap& b) {
  // Starts inside out, so the first painted pixel sets all four edges. A bitmap of zeros returns
  // this start value, with right and bottom at -1. Targets must be filled with 0 before drawing
  // for the result to mean anything.
  YRect r{b.Width(), b.Height(), -1, -1};
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != 0) r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y)};
  return r;
}

// Thirty pixels a side divide into three bands of ten, so with a corner size of 10 each of the
// nine parts is 10 x 10 and starts at 0, 10 or 20. The tests share this image and none changes it.
const YBitmap kSource = Numbered(30, 30);
const YRect kWhole{0, 0, 29, 29};

}  // namespace

// The layout picks the blit, while rectangles, alpha and mode go through unchanged. Layouts 4 to 7
// and 12 are accepted and draw nothing; the next test shows that 8 is refused.
TEST(YDrawerTest, BitmapPartLayouts) {
  const struct {
    uint8_t layout;
    const char* call;  // null: nothing drawn
  } cases[] = {
      {0, "StretchBlt 1,2,40,50 <- 3,4,9,9 a77 m5"},  {1, "StretchBltV 1,2,40,50 <- 3,4,9,9 a77 m5"},
      {2, "StretchBltH 1,2,40,50 <- 3,4,9,9 a77 m5"}, {3, "PatBlt 1,2,40,50 <- 3,4,9,9 a77 m5"},
      {4, nullptr}, {5, nullptr}, {6, nullptr}, {7, nullptr}, {12, nullptr},
  };
  for (const auto& c : cases) {
    YRecordingDrawer drawer;
    drawer.DrawBitmapPart({1, 2, 40, 50}, &kSource, {3, 4, 9, 9}, c.layout, 77, 5);
    EXPECT_EQ(drawer.calls, c.call ? Calls{c.call} : Calls{}) << int(c.layout);
  }
}

// The source is looked at before the layout: an empty or null bitmap returns quietly even with
// layout 8. The exception is caught by hand because its message, context and code are checked too.
TEST(YDrawerTest, BitmapPartInvalidLayoutThrowsUnlessTheSourceIsEmpty) {
  YRecordingDrawer drawer;
  try {
    drawer.DrawBitmapPart({0, 0, 9, 9}, &kSource, kWhole, 8, 255, kDrawAlphaBlend);
    FAIL() << "layout 8 accepted";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Invalid bitmap layout flags specified for processing.");
    EXPECT_EQ(e.GetContext().ToUTF8(), "");
    EXPECT_EQ(e.GetCode(), 0);
  }
  const YBitmap empty;
  drawer.DrawBitmapPart({0, 0, 9, 9}, &empty, kWhole, 8, 255, kDrawAlphaBlend);
  drawer.DrawBitmapPart({0, 0, 9, 9}, nullptr, kWhole, 8, 255, kDrawAlphaBlend);
  EXPECT_TRUE(drawer.calls.empty());
}

// The order is part of what is checked: top and bottom edges, the left corners, the right corners,
// the left and right edges, then the centre. An image drawn at its own size skips all this for one
// BitBlt, and a corner size of 0 leaves only the centre.
TEST(YDrawerTest, ResizableBitmapSequences) {
  // Centre Stretch, top and bottom HPattern, left and right VPattern; Copy.
  const struct {
    const char* name;
    YRect destination;
    int32_t corner;
    double scale;
    // The corner scale really used. In a width of 15 one column is kept for the centre, so each
    // corner gets (15 - 1) / 2 = 7 of its 10 pixels, a scale of 0.7. It applies to both axes: the
    // corners become 7 x 7 although the height of 40 has room for more.
    double result;
    Calls calls;
  } cases[] = {
      {"same size", {0, 0, 29, 29}, 10, 1.0, 1.0, {"BitBlt 0,0,29,29 <- 0,0 a255 m12"}},
      {"wider",
       {0, 0, 99, 39},
       10,
       1.0,
       1.0,
       {"StretchBltV 10,0,89,9 <- 10,0,19,9 a255 m12", "StretchBltV 10,30,89,39 <- 10,20,19,29 a255 m12",
        "BitBlt 0,0,9,9 <- 0,0 a255 m12", "BitBlt 0,30,9,39 <- 0,20 a255 m12", "BitBlt 90,0,99,9 <- 20,0 a255 m12",
        "BitBlt 90,30,99,39 <- 20,20 a255 m12", "StretchBltH 0,10,9,29 <- 0,10,9,19 a255 m12",
        "StretchBltH 90,10,99,29 <- 20,10,29,19 a255 m12", "StretchBlt 10,10,89,29 <- 10,10,19,19 a255 m12"}},
      {"too narrow",
       {0, 0, 14, 39},
       10,
       1.0,
       0.7,
       {"StretchBltV 7,0,7,6 <- 10,0,19,9 a255 m12", "StretchBltV 7,33,7,39 <- 10,20,19,29 a255 m12",
        "StretchBlt 0,0,6,6 <- 0,0,9,9 a255 m12", "StretchBlt 0,33,6,39 <- 0,20,9,29 a255 m12",
        "StretchBlt 8,0,14,6 <- 20,0,29,9 a255 m12", "StretchBlt 8,33,14,39 <- 20,20,29,29 a255 m12",
        "StretchBltH 0,7,6,32 <- 0,10,9,19 a255 m12", "StretchBltH 8,7,14,32 <- 20,10,29,19 a255 m12",
        "StretchBlt 7,7,7,32 <- 10,10,19,19 a255 m12"}},
      {"corners of the whole image",
       {0, 0, 59, 59},
       0,
       1.0,
       1.0,
       {"StretchBlt 0,0,59,59 <- 0,0,29,29 a255 m12"}},
  };
  for (const auto& c : cases) {
    YRecordingDrawer drawer;
    // The corner size is given for both axes, then come the layouts of the centre, of the top and
    // bottom edges, and of the left and right edges: 0, 1 and 2.
    const double result = drawer.DrawResizableBitmap(c.destination, &kSource, kWhole, c.corner, c.corner, 0, 1, 2,
                                                     255, kDrawCopy, c.scale);
    EXPECT_DOUBLE_EQ(result, c.result) << c.name;
    EXPECT_EQ(drawer.calls, c.calls) << c.name;
  }
}

// A corner is first limited to 14 pixels, so that a pixel remains between the two in the source.
// This limit does not count as scaling: the result stays 1.0 and the corner is still copied by
// BitBlt. A scale of 2 turns 10 pixels into 20 and needs the stretched blit.
TEST(YDrawerTest, ResizableBitmapCornersScaledAndLimited) {
  const struct {
    int32_t corner;
    double scale;
    const char* topLeft;
    double result;
  } cases[] = {
      {10, 2.0, "StretchBlt 0,0,19,19 <- 0,0,9,9 a255 m12", 2.0},  // scaled up, stretched
      {15, 1.0, "BitBlt 0,0,13,13 <- 0,0 a255 m12", 1.0},          // half the bitmap: (30 - 1) / 2
      {40, 1.0, "BitBlt 0,0,13,13 <- 0,0 a255 m12", 1.0},
  };
  for (const auto& c : cases) {
    YRecordingDrawer drawer;
    EXPECT_DOUBLE_EQ(drawer.DrawResizableBitmap({0, 0, 199, 199}, &kSource, kWhole, c.corner, c.corner, 0, 0, 0, 255,
                                                kDrawCopy, c.scale),
                     c.result);
    // The top left corner is the third call, after the top and bottom edges. The size is asserted
    // first because the index below would otherwise run past the end.
    ASSERT_GE(drawer.calls.size(), 3u);
    EXPECT_EQ(drawer.calls[2], c.topLeft) << c.corner;
  }
}

TEST(YDrawerTest, ResizableBitmapInvalidEdgeLayoutKeepsThePartsDrawn) {
  YRecordingDrawer drawer;
  // Layout 8 is given to the left and right edges only. It is not checked in advance: the
  // exception comes when the first of these edges is due, after two edges and four corners, and
  // those six calls stand.
  EXPECT_THROW(drawer.DrawResizableBitmap({0, 0, 99, 39}, &kSource, kWhole, 10, 10, 0, 1, 8, 255, kDrawCopy, 1.0),
               YException);
  EXPECT_EQ(drawer.calls,
            (Calls{"StretchBltV 10,0,89,9 <- 10,0,19,9 a255 m12", "StretchBltV 10,30,89,39 <- 10,20,19,29 a255 m12",
                   "BitBlt 0,0,9,9 <- 0,0 a255 m12", "BitBlt 0,30,9,39 <- 0,20 a255 m12",
                   "BitBlt 90,0,99,9 <- 20,0 a255 m12", "BitBlt 90,30,99,39 <- 20,20 a255 m12"}));
}

TEST(YDrawerTest, ResizableBitmapPixels) {
  // Unscaled corners are copied pixel for pixel; the image of its own size is one copy.
  for (const YRect destination : {YRect{0, 0, 99, 39}, YRect{0, 0, 29, 29}}) {
    YBitmap target(YSize{100, 40});
    target.Fill(0);
    YDrawerToYBitmap software(target);
    EXPECT_DOUBLE_EQ(software.DrawResizableBitmap(destination, &kSource, kWhole, 10, 10, 0, 1, 2, 255, kDrawCopy, 1.0),
                     1.0);
    // The right and bottom edges are inclusive, so a corner of 10 begins at R - 9. For a right
    // edge of 99 that is column 90, which must show source column 20.
    const int32_t R = destination.right, B = destination.bottom;
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        ASSERT_EQ(target.Pixel(x, y), kSource.Pixel(x, y));
        ASSERT_EQ(target.Pixel(R - 9 + x, B - 9 + y), kSource.Pixel(20 + x, 20 + y));
        ASSERT_EQ(target.Pixel(R - 9 + x, y), kSource.Pixel(20 + x, y));
        ASSERT_EQ(target.Pixel(x, B - 9 + y), kSource.Pixel(x, 20 + y));
      }
    // No source pixel is 0, so the bounds of the painted pixels must equal the destination:
    // nothing spills over, and each side is reached.
    EXPECT_EQ(Painted(target), destination);
  }
  // Shrunk corners: the stretched blit maps the corner pixels of each 10 x 10 corner onto 7 x 7.
  YBitmap target(YSize{15, 40});
  target.Fill(0);
  YDrawerToYBitmap software(target);
  // The corners are 7 x 7 here, so the right one begins at column 15 - 7 = 8 and the bottom one at
  // row 40 - 7 = 33. The stretch maps first pixel to first and last to last: target 6 shows source
  // 9.
  EXPECT_DOUBLE_EQ(software.DrawResizableBitmap({0, 0, 14, 39}, &kSource, kWhole, 10, 10, 0, 0, 0, 255, kDrawCopy, 1.0),
                   0.7);
  EXPECT_EQ(target.Pixel(0, 0), kSource.Pixel(0, 0));
  EXPECT_EQ(target.Pixel(6, 6), kSource.Pixel(9, 9));
  EXPECT_EQ(target.Pixel(14, 39), kSource.Pixel(29, 29));
  EXPECT_EQ(target.Pixel(8, 33), kSource.Pixel(20, 20));
}

// The left and top edges are the point less half the size, rounded down: 10 - 4 / 2 and 10 - 5 / 2
// are both 8. An odd size therefore has the point as its middle pixel, and an even one reaches a
// pixel less to the right and below.
TEST(YDrawerTest, BitmapCenteredFillsAroundThePoint) {
  const struct {
    int32_t size;
    YRect filled;
  } cases[] = {{4, {8, 8, 11, 11}}, {5, {8, 8, 12, 12}}};
  const YBitmap white = Solid(3, 3, 0xFFFFFFFFu);
  for (const auto& c : cases) {
    YBitmap target(YSize{20, 20});
    target.Fill(0);
    YDrawerToYBitmap software(target);
    // The recorder passes its calls on to the software drawer, so one drawing gives both the call
    // text and the pixels.
    YRecordingDrawer drawer({0, 0, 19, 19}, &software);
    drawer.DrawBitmapCentered({10, 10}, &white, c.size, c.size, 255, kDrawCopy);
    EXPECT_EQ(drawer.calls, Calls{"StretchBlt " + drawer_test::Text(c.filled) + " <- 0,0,2,2 a255 m12"});
    EXPECT_EQ(Painted(target), c.filled);
  }
}

// The picture is scaled to the width of the rectangle: 100 to 200 columns, so 50 rows become 100,
// and rows 100 to 299 take the colour. Its alpha is combined with the given one: 0x7F at 200 gives
// 0x64, as (127 + 1) x 200 / 256 = 100. A colour of alpha 0 adds no fill.
TEST(YDrawerTest, BackgroundBitmapSequences) {
  const YBitmap picture = Numbered(100, 50);
  const struct {
    // When not 0, this many of the picture's last rows are stretched over the rest of the height
    // and the colour is not used. With 10, the upper 40 rows become 80, and source rows 40 to 49
    // cover rows 80 to 299.
    int32_t stretchRows;
    YColor colour;
    uint8_t alpha;
    Calls calls;
  } cases[] = {
      {0, 0xFF112233u, 255,
       {"StretchBlt 0,0,199,99 <- 0,0,99,49 a255 m12", "FillRectangle 0,100,199,299 FF112233 m12"}},
      {0, 0xFF112233u, 128,
       {"StretchBlt 0,0,199,99 <- 0,0,99,49 a128 m12", "FillRectangle 0,100,199,299 80112233 m12"}},
      {0, 0x7F112233u, 200,
       {"StretchBlt 0,0,199,99 <- 0,0,99,49 a200 m12", "FillRectangle 0,100,199,299 64112233 m12"}},
      {0, 0x00112233u, 255, {"StretchBlt 0,0,199,99 <- 0,0,99,49 a255 m12"}},
      {10, 0xFF112233u, 255,
       {"StretchBlt 0,0,199,79 <- 0,0,99,39 a255 m12", "StretchBlt 0,80,199,299 <- 0,40,99,49 a255 m12"}},
  };
  for (const auto& c : cases) {
    YRecordingDrawer drawer;
    drawer.DrawBackgroundBitmap({0, 0, 199, 299}, &picture, c.stretchRows, c.colour, c.alpha, kDrawCopy);
    EXPECT_EQ(drawer.calls, c.calls) << c.stretchRows << " " << std::hex << c.colour;
  }
  // Nothing below a picture that reaches the bottom.
  YRecordingDrawer drawer;
  // The picture needs 100 rows and the rectangle has 51. The blit is not shortened to fit: it
  // keeps its proportions and runs on to row 99.
  drawer.DrawBackgroundBitmap({0, 0, 199, 50}, &picture, 0, 0xFF112233u, 255, kDrawCopy);
  EXPECT_EQ(drawer.calls, Calls{"StretchBlt 0,0,199,99 <- 0,0,99,49 a255 m12"});
}

TEST(YDrawerTest, BackgroundBitmapStretchRowsPixels) {
  YBitmap picture = Solid(100, 50, 0xFFFF0000u);
  for (int32_t y = 40; y < 50; ++y)
    for (int32_t x = 0; x < 100; ++x) picture.Pixels()[y * 100 + x] = 0xFF0000FFu;
  YBitmap target(YSize{200, 300});
  target.Fill(0);
  YDrawerToYBitmap software(target);
  // The colour is 0, so blue below row 79 can come only from the picture's last rows. Rows 79 and
  // 80 are the two sides of the seam, and neither may take in colour from the other part.
  software.DrawBackgroundBitmap({0, 0, 199, 299}, &picture, 10, 0, 255, kDrawCopy);
  EXPECT_EQ(target.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(target.Pixel(199, 79), 0xFFFF0000u);
  EXPECT_EQ(target.Pixel(0, 80), 0xFF0000FFu);
  EXPECT_EQ(target.Pixel(199, 299), 0xFF0000FFu);
}

TEST(YDrawerTest, BackgroundBitmapWithoutPixelsDrawsNothing) {
  const YBitmap empty;
  YRecordingDrawer drawer;
  // The colour is opaque, yet without a picture it is not filled in either.
  drawer.DrawBackgroundBitmap({0, 0, 199, 299}, &empty, 0, 0xFF112233u, 255, kDrawCopy);
  drawer.DrawBackgroundBitmap({0, 0, 199, 299}, nullptr, 3, 0xFF112233u, 255, kDrawCopy);
  EXPECT_TRUE(drawer.calls.empty());
}
