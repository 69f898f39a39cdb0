// The colourisation record of style looks: its attributes and their inheritance, the main-colour
// recolouring and the recolouring towards a control's background.
#include "gui/style/YStyleColorization.h"

#include <gtest/gtest.h>

#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleLookTestSupport.h"

namespace {

using style_look_test::Element;

// The record is filled and returned while the parsed element lives just for the call, so the tests
// read plain values afterwards. An empty prefix selects the unprefixed attribute names.
YStyleColorization Load(const std::string& xml, const YStyleColorization& parent = {}, const YString& prefix = YString()) {
  YStyleColorization record;
  LoadStyleColorization(record, *Element(xml), parent, prefix);
  return record;
}

// An explicit changecolorbycolorize wins even over a larger main amount (12 against 40 and 90),
// while -1 counts as not given and falls back to the maximum. The rectangle amounts follow their
// own attributes: changerectcolortomain2 at 77 leaves the other background amount at 5. 511 is
// 0x1FF, whose low 8 bits are 255.
TEST(YStyleColorizationTest, TheBackgroundAmountsDefaultToTheLargestOfTheFirstFourMainAmounts) {
  const struct {
    const char* xml;
    int32_t background;
    int32_t rectangleBackground;
  } cases[] = {
      {"<s/>", 0, 0},
      {"<s changecolortomain0=\"255\"/>", 255, 0},
      {"<s changecolortomain0=\"255\" changecolorbycolorize=\"-1\"/>", 255, 0},
      {"<s changecolortomain1=\"40\" changecolortomain3=\"90\" changecolorbycolorize=\"12\"/>", 12, 0},
      {"<s changecolortomain4=\"200\"/>", 0, 0},  // main colour 4 does not count
      {"<s changerectcolortomain2=\"77\" changecolortomain0=\"5\"/>", 5, 77},
      {"<s changecolortomain0=\"511\"/>", 255, 0},  // stored in 8 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    const YStyleColorization record = Load(c.xml);
    EXPECT_EQ(record.backgroundAmount, c.background);
    EXPECT_EQ(record.rectangleBackgroundAmount, c.rectangleBackground);
  }
}

// The parent's background amount of 200 is dropped and derived again from the inherited main
// amounts, so main amount 2 with its 60 decides it.
TEST(YStyleColorizationTest, FlagsAndAlgorithmInheritButTheBackgroundAmountDoesNot) {
  YStyleColorization parent;
  parent.mainAmounts[2] = 60;
  parent.backgroundAmount = 200;
  parent.mainSaturation = 0;
  parent.brightness = 0;
  parent.algorithm = kStyleColorizeBrightnessOnlySaturated;
  const YStyleColorization inherited = Load("<s/>", parent);
  EXPECT_EQ(inherited.mainAmounts[2], 60);
  EXPECT_EQ(inherited.backgroundAmount, 60);
  EXPECT_EQ(inherited.mainSaturation, 0);
  EXPECT_EQ(inherited.backgroundSaturation, 0);
  EXPECT_EQ(inherited.brightness, 0);
  EXPECT_EQ(inherited.algorithm, kStyleColorizeBrightnessOnlySaturated);
  // A missing attribute keeps the parent's algorithm, but a present one that is empty or unknown
  // selects full brightness instead of inheriting. Names match without regard to case.
  EXPECT_EQ(Load("<s colorizationalgorithm=\"\"/>", parent).algorithm, kStyleColorizeFullBrightness);
  EXPECT_EQ(Load("<s colorizationalgorithm=\"nonsense\"/>", parent).algorithm, kStyleColorizeFullBrightness);
  EXPECT_EQ(Load("<s colorizationalgorithm=\"LINEAR brightness\"/>", parent).algorithm, kStyleColorizeLinearBrightness);

  // With the main saturation on, the second attribute leaves the background saturation at 0. It
  // takes effect in the last check, where the main saturation is inherited as 0.
  const YStyleColorization both = Load("<s colorizewithsaturation=\"1\" colorizewithsaturation2=\"1\"/>", parent);
  EXPECT_EQ(both.mainSaturation, 1);
  EXPECT_EQ(both.backgroundSaturation, 0);
  EXPECT_EQ(Load("<s colorizewithsaturation2=\"1\"/>", parent).backgroundSaturation, 1);

  // The start record: main saturation and brightness set, background saturation clear.
  const YStyleColorization start;
  EXPECT_EQ(start.mainSaturation, 1);
  EXPECT_EQ(start.backgroundSaturation, 0);
  EXPECT_EQ(start.brightness, 1);
}

TEST(YStyleColorizationTest, APrefixNamesTheKnobTextKeys) {
  const YStyleColorization record =
      Load("<knob changecolortomain0=\"9\" labelchangecolortomain0=\"33\" labelcolorizationalgorithm=\"Linear brightness\"/>",
           {}, YString("label"));
  EXPECT_EQ(record.mainAmounts[0], 33);
  EXPECT_EQ(record.algorithm, kStyleColorizeLinearBrightness);
}

TEST(YStyleColorizationTest, MainColoursApplyInOrderWithTheAmountScaledAlpha) {
  YStyle style;
  style.SetMainColor(0, 0xFFFF0000);
  style.SetMainColor(1, 0x7F0000FF);
  YStyleColorization record;
  // With brightness off the recolouring keeps the value of the colour it is given, which is why
  // grey 0x80 becomes red 0x80 and not 0xFF.
  record.brightness = 0;
  YColor colour = 0xFF808080;
  record.ApplyMainColors(colour, false, style);
  EXPECT_EQ(colour, 0xFF808080u);  // no amounts: untouched
  record.mainAmounts[0] = 255;
  record.ApplyMainColors(colour, false, style);
  // Full red with the main saturation taken and the value kept: pure red of value 128.
  EXPECT_EQ(colour, 0xFF800000u);
  // The true flag below switches to the rectangle amounts. Blue at the outline's value is
  // 0x000080, so mixing at 64 of 255 leaves red 128 x 191 / 255 = 95 (0x5F) and brings in blue 128
  // x 64 / 255 = 32 (0x20).
  record.rectangleMainAmounts[1] = 128;  // blue of alpha 127 at 128: mixed at alpha 64
  YColor outline = 0xFF800000;
  record.ApplyMainColors(outline, true, style);
  EXPECT_EQ(outline, 0xFF5F0020u);
}

TEST(YStyleColorizationTest, BackgroundRecolouringNeedsAVisibleBackgroundAndAPositiveAmount) {
  YStyleColorization record;
  record.brightness = 0;
  // This is clear in a new record; it lets the grey take the green's saturation and end as pure
  // green of value 128.
  record.backgroundSaturation = 1;
  const struct {
    const char* name;
    int32_t amount;
    YColor background;
    YColor expected;
  } cases[] = {
      {"full", 255, 0xFF00FF00, 0xFF008000},
      {"transparent background", 255, 0x0000FF00, 0xFF808080},
      {"amount 0", 0, 0xFF00FF00, 0xFF808080},
      {"negative amount", -5, 0xFF00FF00, 0xFF808080},
      {"256 acts as 0", 256, 0xFF00FF00, 0xFF808080},
      {"511 acts as 255", 511, 0xFF00FF00, 0xFF008000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set directly, past the loader, so out-of-range amounts reach the recolouring. The sign has
    // to be tested before the cut to 8 bits: -5 cut first would be 251 and would recolour.
    record.backgroundAmount = c.amount;
    YColor colour = 0xFF808080;
    ColorizeColorByBackground(record, colour, false, c.background);
    EXPECT_EQ(colour, c.expected);
    YBitmap bitmap(YSize{2, 1});
    bitmap.Fill(0x80808080);
    // Cleared after the fill, so that a raised flag can come from the recolouring alone. A call
    // that recolours nothing must leave it clear, and the pixels' alpha of 0x80 must survive in
    // either case.
    bitmap.SetChanged(false);
    ColorizeBitmapByBackground(record, bitmap, c.background);
    EXPECT_EQ(bitmap.Pixel(1, 0), (c.expected & 0x00FFFFFFu) | 0x80000000u);
    EXPECT_EQ(bitmap.IsChanged(), c.expected != 0xFF808080u);
  }
}

}  // namespace
