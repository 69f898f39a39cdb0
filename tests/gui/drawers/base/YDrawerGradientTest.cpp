// Gradients: the bands' colours and clipping, and the rectangles each gradient type hands to the
// drawer's FillRectangleGradient.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YRecordingDrawer.h"

namespace {

using drawer_test::YRecordingDrawer;
using drawer_test::Calls;

// The two ends share alpha and green, so a mixed band shows how far red has fallen and blue has
// risen. The expected strings below spell these colours out, so changing a value here means
// changing them too.
constexpr YColor kRed = 0xFFFF0000u;
constexpr YColor kBlue = 0xFF0000FFu;

}  // namespace

// Rectangles include their right and bottom edges, so 0 to 2 is three bands. Direction 1 steps
// through columns and 2 through rows. The end bands carry the exact colours. The middle of three
// has weight 255 x 1 / 2 = 127, which fits red 255 x 128 / 256 = 0x7F, blue 255 x 127 / 256 = 0x7E
// and alpha 0xFE.
TEST(YDrawerTest, GradientBandsMixEveryByte) {
  const struct {
    YRect rectangle;
    int32_t direction;
    Calls calls;
  } cases[] = {
      {{0, 5, 2, 6}, 1,
       {"FillRectangle 0,5,0,6 FFFF0000 m1", "FillRectangle 1,5,1,6 FE7F007E m1", "FillRectangle 2,5,2,6 FF0000FF m1"}},
      {{0, 5, 1, 6}, 1, {"FillRectangle 0,5,0,6 FFFF0000 m1", "FillRectangle 1,5,1,6 FF0000FF m1"}},
      {{3, 0, 4, 2}, 2,
       {"FillRectangle 3,0,4,0 FFFF0000 m1", "FillRectangle 3,1,4,1 FE7F007E m1", "FillRectangle 3,2,4,2 FF0000FF m1"}},
      {{3, 0, 4, 0}, 0, {"FillRectangle 3,0,4,0 FFFF0000 m1"}},
      {{3, 0, 2, 9}, 1, {}},  // reversed: nothing
      // Far off the target: 255 x position needs more than 32 bits.
      {{-100000000, 0, -99999998, 0}, 1,
       {"FillRectangle -100000000,0,-100000000,0 FFFF0000 m1", "FillRectangle -99999999,0,-99999999,0 FE7F007E m1",
        "FillRectangle -99999998,0,-99999998,0 FF0000FF m1"}},
  };
  for (const auto& c : cases) {
    // This clip spans the whole int32 range, so even the bands near -100000000 are recorded and
    // none is skipped.
    YRecordingDrawer drawer({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    drawer.FillGradientBands(c.rectangle, kRed, kBlue, c.direction, kDrawAlphaBlend);
    EXPECT_EQ(drawer.calls, c.calls) << drawer_test::Text(c.rectangle);
  }
}

TEST(YDrawerTest, GradientBandsOutsideTheClipAreSkipped) {
  // Mixed opaque ends are 254 opaque.
  YRecordingDrawer across({5, 0, 6, 0});
  // The clip chooses bands but does not trim them: of 256 columns only 5 and 6 are drawn, yet each
  // keeps its rows -50 to 50 under a clip one row high. Column 5 has red 255 x 5 / 256 = 4.
  across.FillGradientBands({0, -50, 255, 50}, 0xFF000000u, 0xFFFF0000u, 1, kDrawCopy);
  EXPECT_EQ(across.calls, (Calls{"FillRectangle 5,-50,5,50 FE040000 m12", "FillRectangle 6,-50,6,50 FE050000 m12"}));
  YRecordingDrawer down({0, 7, 0, 7});
  down.FillGradientBands({-50, 0, 50, 255}, 0xFF000000u, 0xFFFF0000u, 2, kDrawCopy);
  EXPECT_EQ(down.calls, Calls{"FillRectangle -50,7,50,7 FE060000 m12"});
  YRecordingDrawer outside({300, 300, 400, 400});
  outside.FillGradientBands({0, 0, 255, 255}, kRed, kBlue, 1, kDrawCopy);
  EXPECT_TRUE(outside.calls.empty());
}

// Types 0 to 3 run down the rows and 4 to 7 across the columns. In each group the odd types swap
// the colours, and the last two split the rectangle into mirrored halves: 0 to 9 becomes 0 to 4
// and 5 to 9. A type outside 0 to 7 draws nothing.
TEST(YDrawerTest, GradientTypes) {
  const std::string R = "FFFF0000", B = "FF0000FF";
  const struct {
    int32_t type;
    Calls calls;
  } cases[] = {
      {0, {"Gradient 0,0,9,9 " + R + ">" + B + " d2 m3"}},
      {1, {"Gradient 0,0,9,9 " + B + ">" + R + " d2 m3"}},
      {2, {"Gradient 0,0,9,4 " + R + ">" + B + " d2 m3", "Gradient 0,5,9,9 " + B + ">" + R + " d2 m3"}},
      {3, {"Gradient 0,0,9,4 " + B + ">" + R + " d2 m3", "Gradient 0,5,9,9 " + R + ">" + B + " d2 m3"}},
      {4, {"Gradient 0,0,9,9 " + R + ">" + B + " d1 m3"}},
      {5, {"Gradient 0,0,9,9 " + B + ">" + R + " d1 m3"}},
      {6, {"Gradient 0,0,4,9 " + R + ">" + B + " d1 m3", "Gradient 5,0,9,9 " + B + ">" + R + " d1 m3"}},
      {7, {"Gradient 0,0,4,9 " + B + ">" + R + " d1 m3", "Gradient 5,0,9,9 " + R + ">" + B + " d1 m3"}},
      {8, {}},
      {-1, {}},
  };
  for (const auto& c : cases) {
    YRecordingDrawer drawer;
    drawer.FillGradient({0, 0, 9, 9}, kRed, kBlue, c.type, 3);
    EXPECT_EQ(drawer.calls, c.calls) << c.type;
  }
}

// Two recorders are compared, so no split position is written out here; GradientTypes pins types 2
// and 6 down. The negative left edge and the unequal sides reach splits which that square does
// not.
TEST(YDrawerTest, DoubleGradientMatchesTheDoubleTypes) {
  const struct {
    int32_t direction;
    int32_t type;
  } cases[] = {{2, 2}, {1, 6}};
  for (const auto& c : cases) {
    YRecordingDrawer doubled, typed;
    doubled.FillDoubleGradient({-3, 2, 8, 11}, kRed, kBlue, c.direction, kDrawAlphaBlend);
    typed.FillGradient({-3, 2, 8, 11}, kRed, kBlue, c.type, kDrawAlphaBlend);
    EXPECT_EQ(doubled.calls, typed.calls) << c.direction;
  }
}

namespace {

// The software drawer with its FillRectangle recorded, to see what its gradient hands on.
class BandRecorder : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::YDrawerToYBitmap;
  // Nothing is painted, and the mode is left out of the text.
  void FillRectangle(YRect r, YColor colour, YDrawMode) override {
    calls.push_back(drawer_test::Text(r) + " " + drawer_test::Hex(colour));
  }
  std::vector<std::string> calls;
};

}  // namespace

TEST(YDrawerToYBitmapTest, RectangleGradientOrdersItsCorners) {
  YBitmap target(YSize{10, 10});
  BandRecorder drawer(target);
  // Both pairs of corners are reversed, and they are put in order first: 2,5,0,4 becomes 0,4,2,5.
  // The colours are not swapped with them, so red still starts at the left. FillGradientBands does
  // no such ordering and draws nothing for a reversed rectangle.
  drawer.FillRectangleGradient({2, 5, 0, 4}, kRed, kBlue, 1, kDrawAlphaBlend);
  EXPECT_EQ(drawer.calls, (Calls{"0,4,0,5 FFFF0000", "1,4,1,5 FE7F007E", "2,4,2,5 FF0000FF"}));
  // A band operation that fails ends the gradient quietly.
  YDrawerToYBitmap software(target);
  EXPECT_NO_THROW(software.FillRectangleGradient({0, 0, 9, 9}, kRed, kBlue, 2, kDrawAlphaBlend));
}
