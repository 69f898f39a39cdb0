// The shared parts of formatted-text items (sizes, value forms, colour rules) and the four elements:
// their attributes, measuring and exact drawing calls.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "core/settings/YVariant.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/text/YFormattedText.h"
#include "gui/text/YFormattedTextItem.h"
#include "gui/text/YFormattedTextTestSupport.h"
#include "support/YImageTestSupport.h"

namespace {

using drawer_test::Calls;
using formatted_test::Attributes;
using formatted_test::YStyleDrawer;

// Kinds seen here: 0 is a pixel count, 1 a percentage, 2 a metric looked up by name. A parse
// writes only the field its kind uses, so a maintainer adding a case must expect 9 or 7 in the
// fields left untouched.
TEST(YFormattedTextSizeTest, ParsesPixelsPercentagesAndMetricNames) {
  struct Case {
    const char* text;
    int32_t kind, value, metric;
  };
  // Text that does not start with a digit is taken as a metric name, so "-5" is an unknown name
  // and gets metric 0, not a negative length. Empty text is different: it resets to 0 pixels. In
  // "5 0%" the digits stop at the space, yet the percent sign further on still makes it a
  // percentage of 5. Names match in either case.
  const Case cases[] = {
      {"25%", 1, 25, 7},  {"40px", 0, 40, 7},     {"MaxStdIconSizeX", 2, 9, 18}, {"maxstdiconsizey", 2, 9, 19},
      {"bogus", 2, 9, 0}, {"-5", 2, 9, 0},        {"", 0, 0, 7},                 {"5 0%", 1, 5, 7},
      {"99999999999", 0, INT32_MAX, 7},
  };
  for (const Case& c : cases) {
    YFormattedTextSize size{0, 9, 7};  // the fields a parse leaves alone show through
    YFormattedTextSize::Parse(size, YString(c.text));
    EXPECT_EQ(size.kind, c.kind) << c.text;
    EXPECT_EQ(size.value, c.value) << c.text;
    EXPECT_EQ(size.metric, c.metric) << c.text;
  }
  // The metric number is the position in this name table, so inserting or reordering a name shifts
  // what markup resolves to. Both checked positions, 0 and 49, would move.
  EXPECT_STREQ(YFormattedTextSize::StyleMetricNames().Key(0), "XSpaceInYContent");
  EXPECT_STREQ(YFormattedTextSize::StyleMetricNames().Key(49), "UnitColorizeTracker");
}

// At scale 2 a pixel count doubles (40 gives 80) while metric 18 stays 28. Both are cut to the
// length given: 80 becomes 30 in a room of 30, and 28 becomes 20 in a room of 20. Percentages drop
// the fraction (50% of 201 is 100) and are not cut to the room, so a huge one needs a product
// wider than 32 bits and sticks at the end of the range, by sign.
TEST(YFormattedTextSizeTest, ResolvesAgainstTheRoomGivenAndSaturates) {
  YStyleDrawer drawer;
  drawer.scale = 2;
  struct Case {
    YFormattedTextSize size;
    int32_t length, width, height;
  };
  const Case cases[] = {
      {{1, 50, 0}, 201, 100, 100},       {{2, 0, 18}, 100, 28, 28},         {{2, 0, 18}, 20, 20, 20},
      {{0, 40, 0}, 100, 80, 80},         {{0, 40, 0}, 30, 30, 30},          {{1, 2000000000, 0}, 1000, INT32_MAX, INT32_MAX},
      {{1, 2000000000, 0}, -1000, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.size.ResolveWidth(drawer, c.length), c.width) << c.size.kind << " " << c.size.value;
    EXPECT_EQ(c.size.ResolveHeight(drawer, c.length), c.height) << c.size.kind << " " << c.size.value;
  }
  EXPECT_FALSE((YFormattedTextSize{0, 0, 0}.IsSet()));
  // A metric of number 0 still counts as set, because the kind alone tells it from the untouched
  // 0, 0, 0.
  EXPECT_TRUE((YFormattedTextSize{2, 0, 0}.IsSet()));
}

TEST(YFormattedTextSizeTest, ValueFormsReadTheirLeadingDigits) {
  const auto v = [](const char* text) { return YVariant(YString(text)); };
  EXPECT_EQ(ReadFormattedHexByte(v("50")), 80);
  EXPECT_EQ(ReadFormattedHexByte(v("ff")), 255);
  EXPECT_EQ(ReadFormattedHexByte(v("1ff")), 255);
  EXPECT_EQ(ReadFormattedHexByte(v("-1")), 255);
  EXPECT_EQ(ReadFormattedHexByte(v("zz")), 0);
  EXPECT_EQ(ReadFormattedDecimal(v("12ab")), 12);
  EXPECT_EQ(ReadFormattedDecimal(v("-3")), -3);
  EXPECT_EQ(ReadFormattedDecimal(v("x7")), 0);
  EXPECT_EQ(ReadFormattedDecimal(YVariant(int32_t{42})), 42);
  // Markup writes the alpha last, the YColor holds it in the top byte: 11 22 33 44 turns into 44
  // 11 22 33. With six digits or fewer in these cases the alpha is FF, so empty text is opaque
  // black and not transparent.
  EXPECT_EQ(ReadFormattedColor(v("11223344")), 0x44112233u);
  EXPECT_EQ(ReadFormattedColor(v("112233")), 0xFF112233u);
  EXPECT_EQ(ReadFormattedColor(v("")), 0xFF000000u);
  // A decimal comma is read like a point; the indicator test relies on it for its "middle" value.
  EXPECT_DOUBLE_EQ(ReadFormattedReal(v("0,5")), 0.5);
  EXPECT_EQ(ReadFormattedKeyword(YFormattedTextSize::StyleMetricNames(), v("labelspace"), -1), 7);
  // The last argument is the answer when the keyword does not match, here for empty text.
  EXPECT_EQ(ReadFormattedKeyword(YFormattedTextSize::StyleMetricNames(), v(""), -1), -1);
}

TEST(YFormattedTextItemTest, ContrastFlipAndGradientShade) {
  struct Case {
    YColor colour, flipped, shade;
  };
  // Both functions keep the alpha and scale the channels by the largest one, which keeps the hue.
  // For (10, 20, 40) the flip scales 40 up to 255, giving 63, 127, 255; the shade moves 40 up by
  // 16 to 56, giving 14, 28, 56. For (200, 100, 0) the shade moves 200 down to 184, giving 184,
  // 92, 0. Black has no channel to scale by and needs its own case.
  const Case cases[] = {
      {0x800A1428u, 0x803F7FFFu, 0x800E1C38u},  // (10, 20, 40): dark, brightened
      {0xFFC86400u, 0xFF000000u, 0xFFB85C00u},  // (200, 100, 0): light, to black
      {0x7F000000u, 0x7FFFFFFFu, 0x7F101010u},  // black: to white, shade 16
      {0xFF808080u, 0xFF000000u, 0xFF707070u},  // 128 counts as light
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YFormattedTextItem::ContrastFlip(c.colour), c.flipped) << std::hex << c.colour;
    EXPECT_EQ(YFormattedTextItem::GradientShade(c.colour), c.shade) << std::hex << c.colour;
  }
}

// Each test gets a fresh fixture, but within one test the drawer keeps adding to its calls, so
// tests that paint repeatedly clear them before the next comparison. The context points at the two
// members above it.
class YFormattedTextElementTest : public ::testing::Test {
 protected:
  YStyleDrawer drawer;
  YFormattedText document{false};
  YFormattedTextPaintContext context{&document, &drawer, 0, 0xFF405060u};
};

TEST_F(YFormattedTextElementTest, ReadsTheCommonAttributesLastOneWinning) {
  YFormattedTextRectangle box;
  EXPECT_EQ(box.align, 0);
  EXPECT_EQ(box.valign, 1);
  // The second width replaces the kind as well as the value: 25% leaves no trace once "7" is read,
  // and the upper-case name addresses the same attribute.
  box.ReadAttributes(Attributes({{"width", "25%"}, {"WIDTH", "7"}, {"height", "LabelSpace"}, {"align", "right"},
                                 {"valign", "bogus"}, {"color", "00FF0080"}, {"bordercolor", "112233"}}));
  EXPECT_EQ(box.widthSize.kind, 0);
  EXPECT_EQ(box.widthSize.value, 7);
  EXPECT_EQ(box.heightSize.kind, 2);
  EXPECT_EQ(box.heightSize.metric, 7);
  EXPECT_EQ(box.align, 2);
  EXPECT_EQ(box.valign, 1);
  EXPECT_EQ(box.fillColour, 0x8000FF00u);
  EXPECT_EQ(box.borderColour, 0xFF112233u);
  box.ReadAttributes(Attributes({{"align", ""}, {"valign", "top"}}));
  // An empty keyword moves align from 2 to 1. It neither keeps the earlier setting nor returns to
  // the initial 0.
  EXPECT_EQ(box.align, 1);
  EXPECT_EQ(box.valign, 0);
}

TEST_F(YFormattedTextElementTest, LayoutRaisesTheNaturalHeightByAFixedSetting) {
  // A percentage does not raise the result here, so "50%" stays at the natural height of 1
  // although 100 is available.
  const std::pair<const char*, int32_t> cases[] = {{"", 1}, {"20", 20}, {"50%", 1}, {"MaxStdIconSizeY", 29}};
  for (const auto& [setting, expected] : cases) {
    YFormattedTextRectangle box;
    box.ReadAttributes(Attributes({{"height", setting}}));
    EXPECT_EQ(box.Layout(context, 100, 100), expected) << setting;
    EXPECT_EQ(box.height, expected) << setting;
  }
  YFormattedTextHLine line;
  int32_t widest = 0;
  // The defaults add up to 13 in both directions: 6 of space, 1 for the line, 6 of space.
  EXPECT_EQ(line.Measure(context, 500, &widest), 13);
  EXPECT_EQ(widest, 13);
  EXPECT_EQ(line.GetMinimumWidth(context), 13);
  EXPECT_EQ(line.GetMinimumHeight(context), 13);
  EXPECT_FALSE(line.Wraps());
}

TEST_F(YFormattedTextElementTest, PlacesByAlignmentAndClipsToTheRectangle) {
  struct Case {
    // An initializer_list does not own its elements. They live as long as the cases array because
    // that is brace-initialised in place; a Case copied out of this function would point at dead
    // storage.
    std::initializer_list<std::pair<const char*, const char*>> attributes;
    YRect rectangle;
    const char* filled;
  };
  // Rectangles include their right and bottom edges, so 0 to 29 is 30 pixels. Centring one pixel
  // in them gives (29 + 1 - 1) / 2 = 14, the left one of the two middle pixels. Sizes above 100%
  // are cut at the cell's edges, and the last case must do so without its sum wrapping round.
  const Case cases[] = {
      {{}, {0, 0, 29, 9}, "0,4,0,4"},
      {{{"align", "center"}, {"valign", "center"}}, {0, 0, 29, 9}, "14,4,14,4"},
      {{{"width", "100%"}, {"height", "100%"}}, {0, 0, 29, 9}, "0,0,29,9"},
      {{{"width", "200%"}, {"height", "300%"}, {"align", "right"}}, {0, 0, 29, 9}, "0,0,29,9"},
      {{{"align", "left"}, {"valign", "top"}}, {5, 5, 29, 9}, "5,5,5,5"},
      {{{"align", "right"}, {"valign", "bottom"}, {"width", "3"}}, {0, 0, 29, 9}, "27,9,29,9"},
      {{{"width", "2000000000%"}}, {5, 0, 999, 9}, "5,4,999,4"},
  };
  for (const Case& c : cases) {
    YFormattedTextRectangle box;
    box.ReadAttributes(Attributes(c.attributes));
    drawer.calls.clear();
    box.Paint(context, c.rectangle, 0);
    EXPECT_EQ(drawer.Drawn(), Calls{"FillRectangle " + std::string(c.filled) + " FFFF0000 m1"}) << c.filled;
  }
}

TEST_F(YFormattedTextElementTest, ImagesFindIconsBitmapsAndTableImages) {
  YFormattedTextImage image;
  image.ReadAttributes(Attributes({{"id", "abcd"}}));
  EXPECT_EQ(image.kind, 0);
  // The id's characters are packed with the first in the lowest byte: "a" is 0x61 and ends up
  // rightmost. A shorter id leaves the upper bytes zero.
  EXPECT_EQ(image.value, 0x64636261u);
  image.ReadAttributes(Attributes({{"id", "ab"}}));
  EXPECT_EQ(image.value, 0x6261u);

  // Neither id, number, icon nor bitmap: nothing in the table, nothing drawn.
  YFormattedTextImage none;
  none.ReadAttributes(Attributes({}));
  // Starts at -1 so that the 0 expected below proves Measure wrote it.
  int32_t widest = -1;
  EXPECT_EQ(none.Measure(context, 100, &widest), 0);
  EXPECT_EQ(widest, 0);
  none.Paint(context, {0, 0, 29, 9}, 0);
  EXPECT_TRUE(drawer.Drawn().empty());

  YFormattedTextImage icon;
  // An unknown name still switches the kind to icon and falls back to entry 0, so a misspelt icon
  // draws something; bitmaps behave alike below.
  icon.ReadAttributes(Attributes({{"icon", "nosuchicon"}}));
  EXPECT_EQ(icon.kind, 1);
  EXPECT_EQ(icon.value, 0u);  // "left"
  icon.ReadAttributes(Attributes({{"icon", "Help"}}));
  EXPECT_EQ(icon.value, 30u);
  EXPECT_EQ(icon.Measure(context, 100, &widest), 6);
  EXPECT_EQ(widest, 8);
  icon.Paint(context, {0, 0, 7, 5}, 0);
  // The flip of 405060 scales its largest channel 0x60 (96) to 255: 64 gives 170 (AA) and 80 gives
  // 212 (D4).
  icon.Paint(context, {0, 0, 7, 5}, 1);  // inverted: the tint contrast-flipped
  EXPECT_EQ(drawer.lastIcon, 30);
  EXPECT_EQ(drawer.Drawn(), (Calls{"AlphaMask 0,0,7,5 FF405060 m1", "AlphaMask 0,0,7,5 FFAAD4FF m1"}));

  YFormattedTextImage bitmap;
  bitmap.ReadAttributes(Attributes({{"bitmap", "nosuchbitmap"}}));
  EXPECT_EQ(bitmap.kind, 2);
  EXPECT_EQ(bitmap.value, 0u);  // "yes"
  bitmap.ReadAttributes(Attributes({{"bitmap", "question"}}));
  EXPECT_EQ(bitmap.value, 3u);
  drawer.calls.clear();
  bitmap.align = YFormattedTextElement::kAlignCentre;
  // Left is (29 + 1 - 12) / 2 = 9 and top (19 + 1 - 10) / 2 = 5; the vertical centring is the
  // default.
  bitmap.Paint(context, {0, 0, 29, 19}, 0);  // 12 x 10 centred, at the shape colour's alpha
  EXPECT_EQ(drawer.lastRecord, 3);
  EXPECT_EQ(drawer.Drawn(), Calls{"StretchBlt 9,5,20,14 <- 0,0,11,9 a128 m1"});

  // A table image follows the interface scale; a mask of its own is tinted like an icon.
  YAlphaMask mask;
  mask.Create(YSize{4, 3});
  mask.Fill(255);
  ASSERT_TRUE(document.StoreImage(5, nullptr, &mask));
  ASSERT_TRUE(document.StoreImage(5 + 64, nullptr, &mask));  // the same first slot: probes on
  YFormattedTextImage table;
  // 69 is 5 + 64, the second image stored, so finding it means stepping past the entry for 5.
  table.ReadAttributes(Attributes({{"number", "69"}}));
  drawer.scale = 2;
  EXPECT_EQ(table.Measure(context, 100, &widest), 6);
  EXPECT_EQ(widest, 8);
  drawer.calls.clear();
  drawer.scale = 1;
  table.Paint(context, {0, 0, 3, 2}, 0);
  EXPECT_EQ(drawer.Drawn(), Calls{"AlphaMask 0,0,3,2 FF405060 m1"});
  // A search that passes occupied slots has to compare numbers; otherwise 6 could return a
  // neighbour's image.
  EXPECT_EQ(document.FindImage(6), nullptr);
}

TEST_F(YFormattedTextElementTest, ALineLiesInTheMiddleRowsWithItsSpacesFree) {
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> attributes;
    uint32_t flags;
    Calls calls;
  };
  // The default alpha works out as 128 * 200 / 255 = 100, or 64 in hex. Flag 1 inverts each
  // channel plainly (C0 to 3F) and does not use ContrastFlip, which would turn this light grey
  // black. An unknown colour falls back to the shape colour, and at alpha 0 no call is made at
  // all.
  const Case cases[] = {
      // 21 rows high, size 3: rows 9 to 11; the shape colour's alpha 0x80 weighted by 200.
      {{{"size", "3"}}, 0, {"FillRectangle 6,9,93,11 64C0C0C0 m1"}},
      {{{"size", "3"}}, 1, {"FillRectangle 6,9,93,11 643F3F3F m1"}},
      {{{"color", "red"}, {"alpha", "255"}, {"hspace", "0"}}, 0, {"FillRectangle 0,10,99,10 FFC00000 m1"}},
      {{{"color", "bogus"}, {"alpha", "511"}}, 0, {"FillRectangle 6,10,93,10 80C0C0C0 m1"}},
      {{{"alpha", "0"}}, 0, {}},
  };
  for (const Case& c : cases) {
    YFormattedTextHLine line;
    line.ReadAttributes(Attributes(c.attributes));
    drawer.calls.clear();
    line.Paint(context, {0, 0, 99, 20}, c.flags);
    EXPECT_EQ(drawer.Drawn(), c.calls);
  }
}

TEST_F(YFormattedTextElementTest, ARectangleDrawsItsBorderThenItsFillInside) {
  YFormattedTextRectangle box;
  box.ReadAttributes(Attributes({{"width", "100%"}, {"height", "100%"}, {"bordercolor", "000000"}}));
  box.Paint(context, {0, 0, 29, 9}, 1);  // flags do not matter
  EXPECT_EQ(drawer.Drawn(), (Calls{"Rectangle 0,0,29,9 FF000000 m1", "FillRectangle 1,1,28,8 FFFF0000 m1"}));
  // A second read changes just the attributes it names: the full size and the border stay. The
  // zero alpha suppresses the fill call.
  box.ReadAttributes(Attributes({{"color", "00000000"}}));
  drawer.calls.clear();
  box.Paint(context, {0, 0, 29, 9}, 0);
  EXPECT_EQ(drawer.Drawn(), Calls{"Rectangle 0,0,29,9 FF000000 m1"});
}

TEST_F(YFormattedTextElementTest, AnIndicatorBarRunsFromTheMiddleToTheClampedValue) {
  struct Case {
    const char *value, *min, *max, *middle;
    int32_t left, right, mark;
  };
  // Positions are left + fraction * (right - left), so 0.25 lands on 25 in this cell. The value
  // may lie on either side of the middle, and the bar's ends are ordered so that left never
  // exceeds right. Values outside min and max are clamped first: 3 is drawn as 1. With min equal
  // to max the fraction would divide by zero.
  const Case cases[] = {
      {"0.25", "0", "1", "0.5", 25, 50, 50},
      {"3", "0", "1", "0,5", 50, 100, 50},
      {"-2", "0", "1", "0", 0, 0, 0},
      // No span: every position sits at the left edge.
      {"0", "1", "1", "0", 0, 0, 0},
      {"1", "1", "1", "1", 0, 0, 0},
      {"2", "1", "1", "5", 0, 0, 0},
  };
  for (const Case& c : cases) {
    YFormattedTextIndicator indicator;
    indicator.ReadAttributes(Attributes({{"width", "100%"}, {"height", "100%"}, {"value", c.value}, {"min", c.min},
                                         {"max", c.max}, {"middle", c.middle}}));
    drawer.calls.clear();
    indicator.Paint(context, {0, 0, 100, 9}, 0);
    const std::string l = std::to_string(c.left), r = std::to_string(c.right);
    // The mark is three pixels wide, one to each side of the middle position.
    const std::string m0 = std::to_string(c.mark - 1), m1 = std::to_string(c.mark + 1);
    EXPECT_EQ(drawer.Drawn(), (Calls{"Gradient " + l + ",1," + r + ",4 FFFF0000>FFEF0000 d2 m1",
                                     "Gradient " + l + ",5," + r + ",8 FFEF0000>FFFF0000 d2 m1",
                                     "Rectangle 1,1,99,8 FF000000 m1", "FillRectangle " + m0 + ",2," + m1 + ",7 FF000000 m1"}))
        << c.value << " " << c.min << " " << c.max;
  }
}

// A cell at the ends of the int32 range (a huge table) keeps the bar and the mark inside it.
TEST_F(YFormattedTextElementTest, AnIndicatorAtTheEndsOfTheIntegerRangeSaturates) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  YFormattedTextIndicator indicator;
  indicator.ReadAttributes(Attributes({{"value", "1"}, {"min", "0"}, {"max", "1"}, {"middle", "1"}}));
  drawer.calls.clear();
  indicator.Paint(context, {kMax, kMax, kMax, kMax}, 0);
  const std::string m = std::to_string(kMax), m1 = std::to_string(kMax - 1), m2 = std::to_string(kMax - 2);
  // Insets that add stick at the maximum while those that subtract still move, so the frame's
  // right edge ends up one below its left. The bar's top and bottom come out in ascending order
  // instead, leaving one row for each gradient half.
  EXPECT_EQ(drawer.Drawn(), (Calls{"Gradient " + m + "," + m1 + "," + m + "," + m1 + " FFFF0000>FFEF0000 d2 m1",
                                   "Gradient " + m + "," + m + "," + m + "," + m + " FFEF0000>FFFF0000 d2 m1",
                                   "Rectangle " + m + "," + m + "," + m1 + "," + m1 + " FF000000 m1",
                                   "FillRectangle " + m1 + "," + m + "," + m + "," + m2 + " FF000000 m1"}));
  drawer.calls.clear();
  indicator.Paint(context, {kMin, kMin, kMin, kMin}, 0);
  // At the minimum the subtractions stick instead; the check is that all four calls still arrive.
  EXPECT_EQ(drawer.Drawn().size(), 4u);
}

// The software drawer's pixels: a centred one-pixel rectangle and a line in a 30 x 21 cell.
TEST_F(YFormattedTextElementTest, PaintsPixelsThroughTheSoftwareDrawer) {
  YBitmap target(YSize{30, 21});
  target.Fill(0xFFFFFFFFu);
  YDrawerToYBitmap software(target);
  // Wraps the software drawer to supply the style's colours while the pixels land in target. The
  // context below must name this wrapper and not the fixture's drawer.
  YStyleDrawer style(&software);
  const YFormattedTextPaintContext pixels{&document, &style, 0, 0xFF000000u};
  YFormattedTextRectangle dot;
  dot.ReadAttributes(Attributes({{"color", "0000FF"}, {"align", "center"}}));
  dot.Paint(pixels, {0, 0, 29, 20}, 0);
  YFormattedTextHLine line;
  // "text" picks the style's text colour 203040, not the black in the context. Two rows centred in
  // five start at (5 - 2) / 2 = 1, and the default side space of 6 leaves columns 6 to 23.
  line.ReadAttributes(Attributes({{"size", "2"}, {"color", "text"}, {"alpha", "255"}, {"vspace", "0"}}));
  line.Paint(pixels, {0, 0, 29, 4}, 0);

  YBitmap expected(YSize{30, 21});
  expected.Fill(0xFFFFFFFFu);
  YRect lineRect{6, 1, 23, 2};
  expected.FillRect(lineRect, 0xFF203040u);
  YRect dotRect{14, 10, 14, 10};
  expected.FillRect(dotRect, 0xFF0000FFu);
  ExpectSameImage(target, expected, 0);
}

}  // namespace
