// The value range bar: segments by pitch and orientation, the shade, the bar's alpha, the intervals
// and ranges that draw nothing; the range bar items' zones and colours.
#include "gui/graph/YValueRangeBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/drawers/YShapeReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "model/graph/YRangeBarItem.h"
#include "support/YImageTestSupport.h"

namespace range_bar_test {

using Log = std::vector<std::string>;

// Style colour n is 0xFF0000nn; no scaling.
class YRangeBarDrawer : public drawer_test::YRecordingDrawer {
 public:
  YColor& GetColor(YColor& out, int32_t number) override {
    out = 0xFF000000u | static_cast<uint32_t>(number);
    return out;
  }
  int32_t Scale2(int32_t length) override { return length; }
  Log With(const std::string& prefix) const {
    Log out;
    for (const std::string& c : Drawn())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

YValueRangeBarControl Bar(YRect rect, int32_t pitch, int32_t orientation = 0) {
  YValueRangeBarControl bar;
  bar.rect = rect;
  bar.pitch = pitch;
  bar.orientation = orientation;
  return bar;
}

std::string Gradient(YRect r, YColor from, YColor to, int direction) {
  return "Gradient " + drawer_test::Text(r) + " " + drawer_test::Hex(from) + ">" + drawer_test::Hex(to) + " d" +
         std::to_string(direction) + " m1";
}
std::string Fill(YRect r, YColor colour) { return "FillRectangle " + drawer_test::Text(r) + drawer_test::Tail(colour, 1); }

TEST(YValueRangeBarTest, PitchThreeOnAHorizontalBarGivesTwoPixelSegmentsEveryThree) {
  YRangeBarDrawer drawer;
  YColor colour = 0xFFC86400u;  // D = 200: the shade is (168, 84, 0)
  PaintValueRangeBar(Bar({0, 0, 99, 9}, 3), drawer, 0.0, 1.0, colour);
  EXPECT_EQ(colour, 0xFFC86400u);  // segmented, no metric 30: the alpha stays
  Log expected;
  for (int32_t x = 0; x <= 99; x += 3) expected.push_back(Gradient({x, 0, x + 1, 9}, 0xFFC86400u, 0xFFA85400u, 1));
  EXPECT_EQ(drawer.Drawn(), expected);

  // Half the range: n = 33 steps, rint(16.5) = 16 (even), so the bar ends at column 48.
  YRangeBarDrawer half;
  PaintValueRangeBar(Bar({0, 0, 99, 9}, 3), half, 0.0, 0.5, colour);
  ASSERT_FALSE(half.Drawn().empty());
  EXPECT_EQ(half.Drawn().back(), Gradient({48, 0, 49, 9}, 0xFFC86400u, 0xFFA85400u, 1));
}

TEST(YValueRangeBarTest, PitchFourOnAVerticalBarPaintsThreeRowsOfEveryFour) {
  YRangeBarDrawer drawer;
  YColor colour = 0xFF644B32u;  // D = 100 < 128: x 132 / 100 gives (132, 99, 66)
  PaintValueRangeBar(Bar({0, 0, 9, 99}, 4), drawer, 0.0, 1.0, colour);
  // n = 24: the far end is 99 - 96 = 3; rows y - 2 and y in the shade, y - 1 in the colour.
  Log expected;
  for (int32_t y = 3; y <= 99; y += 4) {
    expected.push_back(Fill({0, y - 2, 9, y - 2}, 0xFF846342u));
    expected.push_back(Fill({0, y - 1, 9, y - 1}, 0xFF644B32u));
    expected.push_back(Fill({0, y, 9, y}, 0xFF846342u));
  }
  EXPECT_EQ(drawer.Drawn(), expected);

  // Other pitches: gradients top to bottom, step - 1 rows each.
  YRangeBarDrawer five;
  PaintValueRangeBar(Bar({0, 0, 9, 99}, 5, 2), five, 0.0, 1.0, colour);
  ASSERT_FALSE(five.Drawn().empty());
  EXPECT_EQ(five.Drawn().front(), Gradient({0, 99 - 95 - 3, 9, 99 - 95}, 0xFF644B32u, 0xFF846342u, 2));
  // Pitch 2: single rows in the colour every other row.
  YRangeBarDrawer two;
  PaintValueRangeBar(Bar({0, 0, 9, 99}, 2), two, 0.5, 1.0, colour);
  EXPECT_EQ(two.Drawn().front(), Fill({0, 1, 9, 1}, 0xFF644B32u));
  EXPECT_EQ(two.Drawn().back(), Fill({0, 51, 9, 51}, 0xFF644B32u));  // n = 49: rint(24.5) = 24, 99 - 48
}

TEST(YValueRangeBarTest, ShadesOfTheColour) {
  const struct {
    YColor colour, shade;
  } cases[] = {
      {0xFF000000u, 0xFF202020u},  // all zero: (32, 32, 32)
      {0x40000000u, 0x40202020u},  // the alpha stays
      {0xFFC86400u, 0xFFA85400u},  // D = 200 >= 128: x 168 / 200
      {0xFF808080u, 0xFF606060u},  // D = 128
      {0xFF7F3F00u, 0xFF9F4E00u},  // D = 127 < 128: x 159 / 127
      {0xFF010000u, 0xFF210000u},
  };
  for (const auto& c : cases) EXPECT_EQ(RangeBarShade(c.colour), c.shade) << std::hex << c.colour;
}

TEST(YValueRangeBarTest, AnUnsegmentedBarIsOneFillWithTheBarsAlpha) {
  const struct {
    int32_t pitch, styleAlpha;
    YColor in, out;
  } cases[] = {
      {1, 0, 0xFF336699u, 0xC8336699u},   // step 1: (255 + 1) x 200 >> 8 = 200
      {1, 0, 0x80336699u, 0x64336699u},   // (128 + 1) x 200 >> 8 = 100
      {1, 128, 0xFF336699u, 0x80336699u},  // metric 30 first: (255 + 1) x 128 >> 8
      {3, 0x180, 0xFF336699u, 0x80336699u},  // only its low byte, also for segments
  };
  for (const auto& c : cases) {
    YRangeBarDrawer drawer;
    YValueRangeBarControl bar = Bar({10, 0, 109, 9}, c.pitch);
    bar.styleAlpha = c.styleAlpha;
    YColor colour = c.in;
    PaintValueRangeBar(bar, drawer, 0.25, 0.75, colour);
    EXPECT_EQ(colour, c.out) << c.pitch;
    if (c.pitch == 1) {
      EXPECT_EQ(drawer.Drawn(), Log{Fill({10 + 25, 0, 10 + 74, 9}, c.out)});  // rint(24.75) = 25
    }
  }

  // Pitch 0 takes the style's (metric 29); on the pixels the fill blends as the reference says.
  YBitmap actual(YSize{40, 8});
  actual.Fill(0xFF204060u);
  YDrawerToYBitmap pixels(actual);
  YValueRangeBarControl bar = Bar({0, 2, 39, 5}, 0);
  bar.stylePitch = 1;
  YColor colour = 0xFFFFFFFFu;
  PaintValueRangeBar(bar, pixels, 0.5, 1.0, colour);
  YBitmap expected(YSize{40, 8});
  expected.Fill(0xFF204060u);
  shape_test::Fold(expected, shape_test::RectVisits({20, 2, 39, 5}), 0xC8FFFFFFu, 1, {0, 0, 39, 7}, shape_test::RefFill);
  ExpectSameImage(actual, expected, 0);
}

TEST(YValueRangeBarTest, EmptyInvertedOutOfRangeAndHugeBarsDrawNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double min, max, begin, end;
    YRect rect;
    const char* why;
  } cases[] = {
      {0.0, 1.0, 0.5, 0.5 + 1e-7, {0, 0, 99, 9}, "end - 1e-6 < begin"},
      {0.0, 1.0, 0.6, 0.4, {0, 0, 99, 9}, "inverted"},
      {0.0, 1.0, 1.1, 2.0, {0, 0, 99, 9}, "a > 1"},
      {0.0, 1.0, -1.0, 0.0, {0, 0, 99, 9}, "c <= 1e-10"},
      {0.0, 1.0, -1.0, 1e-11, {0, 0, 99, 9}, "c <= 1e-10"},
      {0.0, 1.0, 0.0, 1.0, {0, 0, 20000, 9}, "over 9999 pixels"},
      {0.0, 1.0, 0.0, 1.0, {0, 0, 9, 20000}, "over 9999 pixels, vertical"},
      {0.5, 0.5, 0.0, 1.0, {0, 0, 99, 9}, "an empty range"},
      {0.5, 0.5 + 1e-11, 0.0, 1.0, {0, 0, 99, 9}, "a range below 1e-10"},
      {0.0, inf, 0.0, 1.0, {0, 0, 99, 9}, "an infinite range"},
      {nan, 1.0, 0.0, 1.0, {0, 0, 99, 9}, "a NaN range"},
      {0.0, 1.0, nan, 1.0, {0, 0, 99, 9}, "a NaN begin"},
  };
  for (const auto& c : cases) {
    for (int32_t pitch : {1, 2, 3, 4}) {
      YRangeBarDrawer drawer;
      YValueRangeBarControl bar = Bar(c.rect, pitch);
      bar.min = c.min;
      bar.max = c.max;
      YColor colour = 0xFF808080u;
      PaintValueRangeBar(bar, drawer, c.begin, c.end, colour);
      EXPECT_TRUE(drawer.Drawn().empty()) << c.why << " pitch " << pitch;
    }
  }
}

TEST(YValueRangeBarTest, ItemsPaintTheirZonesInTheirColours) {
  const YValueRangeBarControl bar = Bar({0, 0, 100, 9}, 1);
  constexpr YColor kValue = 0xFF00FF00u;
  YRangeBarItem item;
  item.SetOwnBegin(0.2);
  item.SetOwnEnd(0.8);
  item.Update();
  {
    YRangeBarDrawer drawer;
    PaintRangeBarItem(item, bar, drawer, kValue);
    // Index 1 is the value colour, index 2 the style's colour 2; both at alpha 200 (step 1).
    EXPECT_EQ(drawer.Drawn(), (Log{Fill({20, 0, 50, 9}, 0xC800FF00u), Fill({50, 0, 80, 9}, 0xC8000002u)}));
  }
  item.ownColor[1] = 0x80AABBCCu;  // (255 x 129) >> 8 = 128, then x 200
  {
    YRangeBarDrawer drawer;
    PaintRangeBarItem(item, bar, drawer, kValue);
    EXPECT_EQ(drawer.Drawn().back(), Fill({50, 0, 80, 9}, 0x64AABBCCu));
  }
  item.enabled = 0;
  {
    YRangeBarDrawer drawer;
    PaintRangeBarItem(item, bar, drawer, kValue);
    EXPECT_TRUE(drawer.Drawn().empty());
  }

  YRangeBarItem3 three;
  three.SetOwnEnd(1.0);
  three.Update();
  YRangeBarDrawer drawer;
  PaintRangeBarItem(three, bar, drawer, kValue);
  // Splits at 1/3 and 2/3: rint(33.3) = 33 and rint(66.7) = 67.
  EXPECT_EQ(drawer.Drawn(), (Log{Fill({0, 0, 33, 9}, 0xC800FF00u), Fill({33, 0, 67, 9}, 0xC800FF00u),
                                 Fill({67, 0, 100, 9}, 0xC8000002u)}));
}

}  // namespace range_bar_test
