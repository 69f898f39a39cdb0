// The text style of skinned controls: what Load takes from the element, its font template and the
// defaults; the text transforms; when UpdateFont selects a font again; the painted text.
#include "gui/skinned/YTextStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/font/YFontEngine.h"
#include "core/image/YBitmap.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "support/YRobotoFontFolder.h"
#include "support/YTempDataFolders.h"

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

void SetAll(YXMLItem& item, const Attributes& attributes) {
  for (const auto& [key, value] : attributes) item.SetAttribute(YHashedName(YString(key)), YVariant(YString(value)));
}

// A layout element as the layout reader makes it: a "control" under a parent, beside which a
// template sibling may stand; every value a text.
class YTextStyleElements {
 public:
  YXMLItem& Control(const Attributes& attributes) {
    YXMLItem& control = parent_.AppendSubitem(YString("control"));
    SetAll(control, attributes);
    return control;
  }
  YXMLItem& Template(const char* name, const Attributes& attributes) {
    YXMLItem& item = parent_.AppendSubitem(YString("font") + YString::FromUTF8(name));
    SetAll(item, attributes);
    return item;
  }
  YXMLItem& Parent() { return parent_; }

 private:
  YXMLItem parent_{YString("layout")};
};

TEST(YTextStyleTest, DefaultsAndATemplateNamingNoSibling) {
  YTextStyle constructed;
  YTextStyleElements layout;
  layout.Template("Other", {{"fontheight", "9"}, {"fontbold", "1"}});
  YXMLItem& element = layout.Control({{"fonttemplate", "Missing"}, {"fontitalic", "1"}});
  YTextStyle loaded;
  loaded.fontHeight = 99.0;  // Load sets every field again
  loaded.Load(element);
  for (const YTextStyle* style : {&constructed, &loaded}) {
    EXPECT_EQ(style->face.ToUTF8(), "Roboto");
    EXPECT_EQ(style->fontHeight, 20.0);
    EXPECT_EQ(style->fontWidth, 0.0);
    EXPECT_EQ(style->bold, 0);
    EXPECT_EQ(style->spaceChars.ToUTF8(), " ");
    EXPECT_EQ(style->color, 0xFF000000u);
    EXPECT_EQ(style->alignment, YTextStyle::kAlignCenter);
    EXPECT_EQ(style->shift, (YPoint{0, 0}));
    EXPECT_EQ(style->disabledAlpha, 30);
    EXPECT_EQ(style->lastScale.x, 0.0);
    EXPECT_EQ(style->font.GetFace(), nullptr);
  }
  EXPECT_EQ(constructed.italic, 0);
  EXPECT_EQ(loaded.italic, 1);
}

TEST(YTextStyleTest, TheElementWinsOverItsTemplateAndEachConvertsItsOwnWay) {
  YTextStyleElements layout;
  layout.Template("Value", {{"font", "Roboto Condensed"},
                            {"fontheight", "12,5"},
                            {"fontwidth", "7.25px"},
                            {"fontbold", "257"},  // a flag keeps the low byte
                            {"fontverticalshift", "-3px"},
                            {"fontverticalspace", "+4"},  // no sign but '-': no digits, 0
                            {"fontshift", "3;-2"},
                            {"uppercase", "1"},
                            {"color", "FF000080"},
                            {"fontlayout", "right"}});
  YXMLItem& element = layout.Control({{"fonttemplate", "Value"}, {"font", "Roboto"}, {"fontlayout", "Left"}});
  YTextStyle style;
  style.Load(element);
  EXPECT_EQ(style.face.ToUTF8(), "Roboto");
  EXPECT_EQ(style.fontHeight, 12.5);
  EXPECT_EQ(style.fontWidth, 7.25);
  EXPECT_EQ(style.bold, 1);
  EXPECT_EQ(style.verticalShift, -3);
  EXPECT_EQ(style.verticalSpace, 0);
  EXPECT_EQ(style.shift, (YPoint{3, -2}));
  EXPECT_EQ(style.upperCase, 1);
  EXPECT_EQ(style.color, 0x80FF0000u);
  EXPECT_EQ(style.alignment, YTextStyle::kAlignLeft);

  // The same texts on the element itself go through the variant's conversions.
  YXMLItem& own = layout.Control({{"fontheight", "12,5"}, {"fontbold", "257"}, {"fontverticalshift", "-3px"}});
  style.Load(own);
  EXPECT_EQ(style.fontHeight, YVariant(YString("12,5")).ToDouble());
  EXPECT_EQ(style.bold, static_cast<uint8_t>(YVariant(YString("257")).ToInt32()));
  EXPECT_EQ(style.verticalShift, YVariant(YString("-3px")).ToInt32());
}

TEST(YTextStyleTest, ShiftLayoutAndColourTexts) {
  const struct {
    const char* key;
    const char* text;
    YPoint shift;
    uint8_t alignment;
    YColor color;
  } cases[] = {
      {"fontshift", "3;-2", {3, -2}, 9, 0xFF000000},  {"fontshift", "3", {3, 0}, 9, 0xFF000000},
      {"fontshift", "-4,6", {-4, 6}, 9, 0xFF000000},  {"fontshift", "a;b", {0, 0}, 9, 0xFF000000},
      {"fontlayout", "right", {}, 10, 0xFF000000},    {"fontlayout", "LEFT", {}, 8, 0xFF000000},
      {"fontlayout", "Center", {}, 9, 0xFF000000},    {"fontlayout", "Top", {}, 9, 0xFF000000},
      {"fontlayout", "", {}, 9, 0xFF000000},          {"color", "FF0000", {}, 9, 0xFFFF0000},
      {"color", "FF000080", {}, 9, 0x80FF0000},       {"color", "zz", {}, 9, 0xFF000000},
  };
  for (const auto& c : cases) {
    YTextStyleElements layout;
    YTextStyle style;
    style.Load(layout.Control({{c.key, c.text}}));
    EXPECT_EQ(style.shift, c.shift) << c.key << " " << c.text;
    EXPECT_EQ(style.alignment, c.alignment) << c.key << " " << c.text;
    EXPECT_EQ(style.color, c.color) << c.key << " " << c.text;
  }
}

TEST(YTextStyleTest, DisabledAlphaComesFromTheParentUnlessTheItemHasItsOwn) {
  YTextStyleElements layout;
  layout.Parent().SetAttribute(YHashedName(YString("disabledalpha")), YVariant(YString("80")));
  YTextStyle style;
  style.Load(layout.Control({}));
  EXPECT_EQ(style.disabledAlpha, 80);
  EXPECT_EQ(ReadDisabledAlpha(layout.Control({})), 80);
  style.Load(layout.Control({{"disabledalpha", "356"}}));  // the low byte: 100
  EXPECT_EQ(style.disabledAlpha, 100);
  EXPECT_EQ(ReadDisabledAlpha(layout.Parent()), 80);  // its own, without a parent to ask

  // With a template, the template is the item asked: its own value, else its parent's; the
  // element's own value is not read.
  layout.Template("Plain", {});
  layout.Template("Faint", {{"disabledalpha", "12"}});
  style.Load(layout.Control({{"fonttemplate", "Plain"}, {"disabledalpha", "200"}}));
  EXPECT_EQ(style.disabledAlpha, 80);
  style.Load(layout.Control({{"fonttemplate", "Faint"}, {"disabledalpha", "200"}}));
  EXPECT_EQ(style.disabledAlpha, 12);
}

TEST(YTextStyleTest, TransformTextAppliesItsStepsInOrder) {
  enum : uint8_t { kDecimals = 1, kUnits = 2, kUpper = 4, kNewline = 8 };
  const struct {
    const char* text;
    uint8_t transforms;
    const char* expected;
  } cases[] = {
      {"-0.75", kDecimals, "-0"},
      {"100 Hz", kDecimals, "100 Hz"},
      {"1.50 dB", kDecimals, "1 dB"},
      {"1.50 dB", kDecimals | kUnits, "1"},  // the units go first
      {"12.5", kDecimals, "12"},
      {"1.5.5 x", kDecimals, "1 x"},  // from the first point only
      {"100 Hz", kUnits, "100"},
      {"A^B", 0, "A\nB"},
      {"A # B", 0, "A B"},
      {"abc\xC3\xA9", kUpper, "ABC\xC3\xA9"},
      {"Low Cut", kNewline | kUpper, "LOW\nCUT"},
      {"Low Cut", kNewline | kUnits, "Low\nCut"},  // no blank is left to cut at
      {"", kDecimals | kUnits | kUpper | kNewline, ""},
  };
  for (const auto& c : cases) {
    YTextStyle style;
    style.removeDecimals = (c.transforms & kDecimals) != 0;
    style.removeUnits = (c.transforms & kUnits) != 0;
    style.upperCase = (c.transforms & kUpper) != 0;
    style.spaceIsNewline = (c.transforms & kNewline) != 0;
    YString text = YString::FromUTF8(c.text);
    const YString& result = style.TransformText(text);
    EXPECT_EQ(&result, &text);  // changed in place
    EXPECT_EQ(text.ToUTF8(), c.expected) << c.text << " transforms " << int{c.transforms};
  }
  YTextStyle custom;
  custom.spaceIsNewline = 1;
  custom.spaceChars = YString("/|");
  YString text("in/out|side by");
  EXPECT_EQ(custom.TransformText(text).ToUTF8(), "in\nout\nside by");
}

// A fresh font world: the data folders in a temporary tree whose global font folder holds only
// Roboto Regular, and the font engine started for the test (the next look-up scans that folder).
class YTextStyleFontTest : public ::testing::Test {
 protected:

 private:
  test_support::YRobotoFontFolder fonts_;
};

TEST_F(YTextStyleFontTest, UpdateFontSelectsAgainOnlyWhenTheScaleMoves) {
  YTextStyle style;
  style.fontHeight = 16.0;
  style.UpdateFont({1.0, 1.0});
  ASSERT_NE(style.font.GetFace(), nullptr);
  EXPECT_EQ(style.GetSelectCount(), 1);
  EXPECT_EQ(style.font.GetDescription().height, 16.0);
  EXPECT_TRUE(style.font.GetDescription().anyStyle);

  // A second Load's fields wait for a moved scale.
  style.fontHeight = 10.0;
  style.UpdateFont({1.0 + 1e-11, 1.0 - 1e-11});
  EXPECT_EQ(style.GetSelectCount(), 1);
  EXPECT_EQ(style.font.GetDescription().height, 16.0);
  style.UpdateFont({1.0, 1.0 + 1e-9});
  EXPECT_EQ(style.GetSelectCount(), 2);
  EXPECT_EQ(style.font.GetDescription().height, 10.0 * (1.0 + 1e-9));
  style.UpdateFont({1.0 + 1e-9, 1.0 + 1e-9});
  EXPECT_EQ(style.GetSelectCount(), 3);
  EXPECT_EQ(style.lastScale.x, 1.0 + 1e-9);
}

TEST_F(YTextStyleFontTest, AFaceNotInstalledDrawsInRobotoAndKeepsItsName) {
  YTextStyle style;
  style.face = YString("Corvane No Such Face");
  style.fontWidth = 6.0;
  style.bold = 1;
  style.UpdateFont({2.0, 1.5});
  ASSERT_NE(style.font.GetFace(), nullptr);
  EXPECT_EQ(style.GetSelectCount(), 2);
  EXPECT_EQ(style.face.ToUTF8(), "Corvane No Such Face");
  EXPECT_EQ(style.font.GetDescription().family.ToUTF8(), "Roboto");
  EXPECT_TRUE(style.font.GetDescription().bold);
  EXPECT_EQ(style.font.GetDescription().height, 30.0);
  EXPECT_EQ(style.font.GetDescription().width, 12.0);
  style.UpdateFont({2.0, 1.5});
  EXPECT_EQ(style.GetSelectCount(), 2);
}

// A machine with neither the layout's family nor Roboto installed (data folders without a font):
// the text is drawn in the face a fallback font was read from (the style's own), at the scaled
// size, selected once per scale; without a fallback the failure reaches the caller.
TEST(YTextStyleTest, WithoutAnyFamilyInstalledTheFallbacksFaceIsTaken) {
  test_support::YTempDataFolders noFonts;
  YFontEngineStart();
  {
    YFont carried;
    {
      YFileStream file(YString::FromUTF8(CORVANE_ROBOTO_DIR "/Roboto-Regular.ttf"), YFileStream::kOpenRead);
      carried.SelectFromStream(file, false, false, 12.0, 0.0);
    }
    YTextStyle style;
    style.face = YString("Corvane No Such Face");
    EXPECT_THROW(style.UpdateFont({1.0, 1.0}), YException);
    EXPECT_EQ(style.font.GetFace(), nullptr);

    style.UpdateFont({2.0, 2.0}, &carried);
    ASSERT_NE(style.font.GetFace(), nullptr);
    EXPECT_NE(style.font.GetFace(), carried.GetFace());
    EXPECT_EQ(style.GetSelectCount(), 5);
    const int32_t wide = style.font.GetTextWidth(YString("INIT"));
    EXPECT_GT(wide, 0);
    style.UpdateFont({2.0, 2.0}, &carried);
    EXPECT_EQ(style.GetSelectCount(), 5);
    style.UpdateFont({1.0, 1.0}, &carried);
    EXPECT_EQ(style.GetSelectCount(), 8);
    // Half the size, about half the width (advances round per glyph).
    EXPECT_NEAR(static_cast<double>(style.font.GetTextWidth(YString("INIT"))) / wide, 0.5, 0.1);
  }
  YFontEngineRelease();
}

TEST_F(YTextStyleFontTest, SpacingShiftAndLineSpaceFollowEveryScale) {
  YTextStyle style;
  style.letterSpacing = 0.5;
  style.verticalShift = 1;
  style.verticalSpace = 3;
  const struct {
    YPointF scale;
    int32_t letterSpacing;
    int32_t verticalShift;
    int32_t lineSpacing;
  } cases[] = {
      {{2.0, 2.0}, 64, 2, 6},
      {{2.0, 2.5}, 64, 2, 8},     // 2.5 and 7.5 to the even neighbours
      {{1.0, 0.5}, 32, 0, 2},     // 0.5 to 0, 1.5 to 2
      {{1.0 / 128, 1.0}, 0, 1, 3},  // a quarter of a 1/64 pixel rounds away
  };
  for (const auto& c : cases) {
    style.UpdateFont(c.scale);
    EXPECT_EQ(style.font.letterSpacing, c.letterSpacing) << c.scale.x << " " << c.scale.y;
    EXPECT_EQ(style.font.verticalShift, c.verticalShift) << c.scale.x << " " << c.scale.y;
    EXPECT_EQ(style.font.lineSpacing, c.lineSpacing) << c.scale.x << " " << c.scale.y;
  }
  // A layout's absurd offsets saturate instead of wrapping.
  style.verticalShift = 2000000000;
  style.verticalSpace = -2000000000;
  style.UpdateFont({1.0, 2.0});
  EXPECT_EQ(style.font.verticalShift, INT32_MAX);
  EXPECT_EQ(style.font.lineSpacing, INT32_MIN);
}

TEST_F(YTextStyleFontTest, PaintTextDrawsTheTransformedTextShiftedAndWeighted) {
  YTextStyleElements layout;
  layout.Template("Caption", {{"fontheight", "15"}, {"color", "C00000"}, {"removedecimals", "1"}});
  YTextStyle value;
  value.Load(layout.Control({{"fonttemplate", "Caption"}}));
  YTextStyle label;
  label.Load(layout.Control({{"fontheight", "11"},
                             {"fontlayout", "left"},
                             {"fontshift", "4,-3"},
                             {"uppercase", "1"},
                             {"color", "0000FFFF"}}));
  YTextStyle wide;
  wide.Load(layout.Control({{"fontheight", "10"}, {"fontlayout", "Right"}, {"fontspacebetweenchars", "1.5"}}));

  YBitmap picture(YSize{200, 96});
  picture.Fill(0xFFFFFFFF);
  YDrawerToYBitmap drawer(picture);
  const YRect rows[3] = {{0, 0, 199, 39}, {0, 40, 199, 67}, {0, 68, 199, 95}};
  for (const YRect& row : rows) drawer.Rectangle(row, 0xFFB0B0B0, kDrawCopy);
  YString first("Gain^-3.50 dB");
  value.PaintText(drawer, rows[0], first, {1.0, 1.0}, 255);
  EXPECT_EQ(first.ToUTF8(), "Gain\n-3 dB");
  YString second("low cut # 80 Hz");
  label.PaintText(drawer, rows[1], second, {1.5, 1.5}, 255);
  YString third("Spacing");
  wide.PaintText(drawer, rows[2], third, {1.5, 1.5}, 128);  // half the colour's alpha
  EXPECT_EQ(label.lastScale.x, 1.5);
  gui_kit::YControlTestWindow::ExpectBitmapMatchesReference(picture, "text-style-sample");
}

}  // namespace
