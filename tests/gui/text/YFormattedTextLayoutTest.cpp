// Layout and painting of formatted-text documents: blocks, paragraphs, cells and rows, call by call
// through the recording drawer, and two pages in pixels through the software drawer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/font/YFontFace.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/text/YFormattedText.h"
#include "gui/text/YFormattedTextTestSupport.h"
#include "support/YImageTestSupport.h"
#include "support/YRobotoTestFont.h"

namespace {

using drawer_test::Calls;
using formatted_test::YStyleDrawer;

// Calls that start with prefix.
Calls Starting(const Calls& calls, const std::string& prefix) {
  Calls out;
  for (const auto& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

class YFormattedTextLayoutFixture : public ::testing::Test {
 protected:
  YFormattedTextLayoutFixture() { drawer.font = &roboto.font; }

  YFormattedText& Parse(const char* markup) {
    document.SetMarkup(YString(markup));
    return document;
  }
  int32_t LineHeight() const { return roboto.font.GetFace()->lineHeight; }
  int32_t TextWidth(const char* text) {
    YPlainTextSource source{YString(text), &roboto.font};
    int32_t widest = 0;
    source.GetHeightForWidth(INT32_MAX, &widest, 0);
    return widest;
  }

  YRobotoTestFont roboto{-14.0};
  YStyleDrawer drawer;
  YFormattedText document{false};
  YFormattedTextPaintContext context{&document, &drawer, 0, 0xFF405060u};
};

using YFormattedTextBlockTest = YFormattedTextLayoutFixture;
using YFormattedTextParagraphTest = YFormattedTextLayoutFixture;
using YFormattedTextCellTest = YFormattedTextLayoutFixture;
using YFormattedTextRowTest = YFormattedTextLayoutFixture;

TEST_F(YFormattedTextBlockTest, StacksItsChildrenAndPaintsThoseBelowTheRectangleToo) {
  EXPECT_EQ(Parse("").Layout(context, 200, 100), 0);
  document.Paint(context, {0, 0, 199, 99}, 0);
  EXPECT_TRUE(drawer.Drawn().empty());
  EXPECT_FALSE(document.Wraps());

  Parse("a<p>b");
  const int32_t line = LineHeight();
  int32_t widest = 0;
  EXPECT_EQ(document.Measure(context, 200, &widest), 2 * line);
  EXPECT_EQ(widest, std::max(TextWidth("a"), TextWidth("b")));
  EXPECT_EQ(document.GetMinimumHeight(context), 2 * line);
  EXPECT_EQ(document.GetMinimumWidth(context), widest);
  EXPECT_TRUE(document.Wraps());
  // Room for one line only: the block reports that, the second child is painted below it anyway.
  EXPECT_EQ(document.Layout(context, 200, line), line);
  EXPECT_EQ(document.GetChild(1).height, line);
  document.Paint(context, {0, 0, 199, line - 1}, 0);
  const Calls masks = Starting(drawer.Drawn(), "AlphaMask ");
  ASSERT_EQ(masks.size(), 2u);
  int32_t l, t, r, b;
  ASSERT_EQ(std::sscanf(masks[1].c_str(), "AlphaMask %d,%d,%d,%d", &l, &t, &r, &b), 4);
  EXPECT_GE(t, line);
}

TEST_F(YFormattedTextParagraphTest, ATextlessParagraphIsOneLineOfItsFirstRunsFont) {
  Parse("<b>");
  EXPECT_EQ(document.Layout(context, 200, 100), LineHeight());
  EXPECT_EQ(drawer.lastFont, 1);
  int32_t widest = -1;
  EXPECT_EQ(document.GetChild(0).Measure(context, 200, &widest), LineHeight());
  EXPECT_EQ(document.GetChild(0).GetMinimumHeight(context), LineHeight());
  EXPECT_EQ(Parse("<p singleline=1>a b").Wraps(), false);
}

TEST_F(YFormattedTextParagraphTest, RunColoursComeFromTheContextTheStyleOrAnExplicitColour) {
  struct Case {
    const char* markup;
    YColor colour;
  };
  const Case cases[] = {
      {"x", 0xFF405060u},                           // the context's colour
      {"<cred>x", 0xFFC00000u},                     // style colour 2
      {"<alpha value=128><cgreen>x", 0x8000C000u},  // weighted by the run alpha
      // An explicit colour keeps its hue at the brightness of the colour it replaces.
      // "c" is colour kind 0: the text colour's brightness, 0x40.
      {"<c color=0000FF>x", 0xFF000040u},
      {"<c color=00000080>x", 0x80404040u},
      {"<c color=000000>x", 0xFF404040u},
  };
  for (const Case& c : cases) {
    drawer.calls.clear();
    Parse(c.markup).Layout(context, 200, 100);
    document.Paint(context, {0, 0, 199, 99}, 0);
    const Calls masks = Starting(drawer.Drawn(), "AlphaMask ");
    ASSERT_EQ(masks.size(), 1u) << c.markup;
    EXPECT_NE(masks[0].find(" " + drawer_test::Hex(c.colour) + " m1"), std::string::npos) << c.markup << " " << masks[0] << " " << drawer_test::Hex(c.colour);
  }
}

TEST_F(YFormattedTextParagraphTest, InvertedParagraphsFlipTheirGlyphsAndCiRunsGetBoxes) {
  Parse("<p invert=1>a<ci>b</ci>");
  document.Layout(context, 200, 100);
  const int32_t line = LineHeight();
  document.Paint(context, {0, 0, 199, line - 1}, 0);
  const Calls drawn = drawer.Drawn();
  const int32_t q = (line - 1) / 2;
  // The text colour 203040 at full alpha, shaded to 16 levels brighter (its largest channel is 0x40).
  ASSERT_GE(drawn.size(), 5u);
  EXPECT_EQ(drawn[0], "Gradient 0,0,199," + std::to_string(q) + " FF203040>FF283C50 d2 m1");
  EXPECT_EQ(drawn[1], "Gradient 0," + std::to_string(q + 1) + ",199," + std::to_string(line - 1) +
                          " FF283C50>FF203040 d2 m1");
  EXPECT_EQ(drawn[2].rfind("AlphaMask ", 0), 0u);
  EXPECT_NE(drawn[2].find(" FFAAD4FF m1"), std::string::npos) << drawn[2];  // flipped
  EXPECT_EQ(drawn[3].rfind("FillRectangle ", 0), 0u);
  EXPECT_NE(drawn[3].find(" FF203040 m1"), std::string::npos) << drawn[3];  // the box in the text colour
  EXPECT_NE(drawn[4].find(" FF405060 m1"), std::string::npos) << drawn[4];  // its glyph in its own colour
  // "fillalpha" 0 and no "fill": nothing behind, the flags go on (glyphs flipped when inverted).
  drawer.calls.clear();
  Parse("<p fillalpha=0>a").Layout(context, 200, 100);
  document.Paint(context, {0, 0, 199, 99}, 1);
  const Calls plain = drawer.Drawn();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NE(plain[0].find(" FFAAD4FF m1"), std::string::npos) << plain[0];
  // "fillalpha" 50: the text colour at alpha 0x50 behind.
  drawer.calls.clear();
  Parse("<p fillalpha=50>a").Layout(context, 200, 100);
  document.Paint(context, {0, 0, 199, 99}, 0);
  EXPECT_EQ(Starting(drawer.Drawn(), "Gradient ").size(), 2u);
  EXPECT_EQ(drawer.Drawn()[0], "Gradient 0,0,199," + std::to_string(q) + " 50203040>50283C50 d2 m1");
}

TEST_F(YFormattedTextCellTest, PaddingAndBorderFrameTheContent) {
  Parse("<tr><td padding=2 border=1 borderalpha=80>x</td></tr>");
  YFormattedTextCell& cell = static_cast<YFormattedTextRow&>(document.GetChild(0)).GetCell(0);
  int32_t widest = 0;
  EXPECT_EQ(cell.Measure(context, 100, &widest), LineHeight() + 6);
  EXPECT_EQ(widest, TextWidth("x") + 6);
  EXPECT_EQ(cell.GetMinimumHeight(context), LineHeight() + 6);
  EXPECT_EQ(cell.GetMinimumWidth(context), TextWidth("x") + 6);
  EXPECT_EQ(cell.Layout(context, 100, 100), LineHeight() + 6);
  cell.Paint(context, {10, 10, 109, 109}, 0);
  const Calls drawn = drawer.Drawn();
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], "Rectangle 10,10,109,109 80203040 m1");
  EXPECT_EQ(drawn[1].rfind("AlphaMask ", 0), 0u);
  EXPECT_EQ(drawn.size(), 2u);
  // A fixed width setting raises the minimum width; valign places the content.
  Parse("<tr><td width=40 padding=0 valign=bottom>x</td></tr>");
  YFormattedTextCell& fixed = static_cast<YFormattedTextRow&>(document.GetChild(0)).GetCell(0);
  EXPECT_EQ(fixed.GetMinimumWidth(context), 40);
  fixed.Layout(context, 100, 100);
  drawer.calls.clear();
  fixed.Paint(context, {0, 0, 99, 99}, 0);
  int32_t l, t, r, b;
  ASSERT_EQ(std::sscanf(drawer.Drawn().at(0).c_str(), "AlphaMask %d,%d,%d,%d", &l, &t, &r, &b), 4);
  EXPECT_GT(t, 99 - LineHeight());
}

TEST_F(YFormattedTextCellTest, AFilledCellPaintedInvertedFlipsItsFillAndNotItsContent) {
  Parse("<tr><td padding=0 fill=0A1428>x</td></tr>");
  YFormattedTextCell& cell = static_cast<YFormattedTextRow&>(document.GetChild(0)).GetCell(0);
  cell.Layout(context, 100, 20);
  cell.Paint(context, {0, 0, 99, 19}, 1);
  const Calls drawn = drawer.Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0], "Gradient 0,0,99,9 FF3F7FFF>FF3B77EF d2 m1");
  EXPECT_EQ(drawn[1], "Gradient 0,10,99,19 FF3B77EF>FF3F7FFF d2 m1");
  EXPECT_NE(drawn[2].find(" FF405060 m1"), std::string::npos) << drawn[2];
}

TEST_F(YFormattedTextRowTest, ColumnsShareTheWidthByTheirSettings) {
  struct Case {
    const char* markup;
    std::vector<int32_t> widths;
  };
  const Case cases[] = {
      {"<tr><td>a<td>b</tr>", {50, 50}},
      {"<tr><td>a<td>b<td>c</tr>", {33, 33, 34}},
      {"<tr><td width=30%>a<td width=70%>b<td>c</tr>", {30, 70, 0}},
      {"<tr cellspaces=4><td>a<td>b</tr>", {48, 48}},
      {"<tr padding=3 border=2><td>a<td>b</tr>", {45, 45}},
      {"<tr><td width=20 padding=1>a<td>b</tr>", {22, 78}},
      {"<tr><td width=LabelSpace padding=0>a<td>b</tr>", {17, 83}},
      // Autosize: the widest content (an 8 pixels wide icon) plus four times padding and border.
      {"<tr><td autosize=1 padding=2 border=1><img icon=help></td><td>b</tr>", {20, 80}},
  };
  for (const Case& c : cases) {
    Parse(c.markup).Layout(context, 100, 100);
    const auto& row = static_cast<YFormattedTextRow&>(document.GetChild(0));
    ASSERT_EQ(row.GetChildCount(), static_cast<int32_t>(c.widths.size())) << c.markup;
    for (size_t i = 0; i < c.widths.size(); ++i)
      EXPECT_EQ(row.GetCell(static_cast<int32_t>(i)).columnWidth, c.widths[i]) << c.markup << " cell " << i;
  }
}

TEST_F(YFormattedTextRowTest, CellsArePlacedLeftToRightWithTheirSpacesAndFullHeight) {
  Parse("<tr cellspaces=4 border=1><td fill=FF0000 padding=0><td fill=00FF00 padding=0></tr>");
  document.Layout(context, 102, 22);
  auto& row = static_cast<YFormattedTextRow&>(document.GetChild(0));
  drawer.calls.clear();
  row.Paint(context, {0, 0, 101, 21}, 0);
  EXPECT_EQ(drawer.Drawn(), (Calls{"Rectangle 0,0,101,21 FF203040 m1",
                                   "Gradient 1,1,48,10 FFFF0000>FFEF0000 d2 m1", "Gradient 1,11,48,20 FFEF0000>FFFF0000 d2 m1",
                                   "Gradient 53,1,100,10 FF00FF00>FF00EF00 d2 m1",
                                   "Gradient 53,11,100,20 FF00EF00>FF00FF00 d2 m1"}));
}

TEST_F(YFormattedTextRowTest, MeasuresByTheNeedsOfItsCells) {
  // Shares of 30 and 70 percent and a 0 % cell left out of the needs.
  Parse("<tr><td width=30% padding=0>aaaa<td width=70% padding=0>b<td padding=0>ccccccccccccccccccc</tr>");
  auto& row = static_cast<YFormattedTextRow&>(document.GetChild(0));
  const int32_t a = TextWidth("aaaa"), b = TextWidth("b");
  const int32_t need = std::max((a * 100 + 29) / 30, (b * 100 + 69) / 70);
  int32_t widest = 0;
  EXPECT_EQ(row.Measure(context, INT32_MAX, &widest), LineHeight());
  EXPECT_EQ(widest, need);
  EXPECT_EQ(row.GetMinimumWidth(context), need);
  EXPECT_EQ(row.GetMinimumHeight(context), LineHeight());
  // A fixed height setting answers for the height; a percentage raises the laid-out height.
  Parse("<tr height=MaxStdIconSizeY><td>x</tr>");
  auto& fixed = static_cast<YFormattedTextRow&>(document.GetChild(0));
  EXPECT_EQ(fixed.Measure(context, 100, &widest), 29);
  EXPECT_EQ(widest, fixed.GetMinimumWidth(context));
  EXPECT_EQ(fixed.GetMinimumHeight(context), 29);
  Parse("<tr height=100%><td>x</tr>");
  EXPECT_EQ(document.GetChild(0).Layout(context, 100, 90), 90);
}

// The popup menu's row through a caption's "stml" path: the icon in the first cell, the bold name
// and the dimmed description side by side in the second.
TEST_F(YFormattedTextRowTest, AMenuRowCaptionLaysOutIconNameAndDescriptionInOneRow) {
  YCaption caption;
  caption.SetMarkup(YString(
      "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>"
      "<center><img icon=help align=center valign=center></center></td><td valign=center autosize=1><left>"
      "<b>Open</b><p><alpha value=128>Opens a file</td></tr>"));
  const YCaptionRef none;
  int32_t w = 0, h = 0;
  caption.GetSize(none, drawer, w, h);
  EXPECT_GT(w, 28 + 6 + TextWidth("Opens a file"));
  caption.Paint(none, drawer, {0, 0, 199, 39}, nullptr, 255);
  const Calls drawn = drawer.Drawn();
  const Calls masks = Starting(drawn, "AlphaMask ");
  ASSERT_EQ(masks.size(), 1u + 4u + 10u);  // the icon, "Open", "Opensafile"
  int32_t il, it, ir, ib;
  ASSERT_EQ(std::sscanf(masks[0].c_str(), "AlphaMask %d,%d,%d,%d", &il, &it, &ir, &ib), 4);
  EXPECT_EQ(ir - il + 1, 8);
  EXPECT_LT(ir, 34);
  for (size_t i = 1; i < masks.size(); ++i) {
    int32_t l, t, r, b;
    ASSERT_EQ(std::sscanf(masks[i].c_str(), "AlphaMask %d,%d,%d,%d", &l, &t, &r, &b), 4);
    EXPECT_GE(l, 34) << masks[i];
    // The description at half alpha.
    if (i > 4) {
      EXPECT_NE(masks[i].find(" 80"), std::string::npos) << masks[i];
    }
  }
  EXPECT_EQ(drawer.lastIcon, 30);
  EXPECT_EQ(Starting(drawn, "Gradient ").size(), 2u);  // the icon cell's fillalpha
}

// ---- pixels ----

// The software drawer with the test style's look-ups.
class YStyleBitmapDrawer final : public YDrawerToYBitmap {
 public:
  YStyleBitmapDrawer(YBitmap& bitmap, YFont& font) : YDrawerToYBitmap(bitmap), font_(font) {
    icon_.Create(YSize{8, 6});
    icon_.Fill(255);
    icon_.SetFollowsInterfaceScale(false);
  }
  YFont* GetFont(int32_t) override { return &font_; }
  YColor& GetColor(YColor& out, int32_t number) override {
    return out = number >= 0 && number < 5 ? formatted_test::kStyleColours[number] : 0xFF000000u;
  }
  YColor& AdjustColor(YColor& out, YColor colour) override { return out = colour; }
  int32_t GetMetric(int32_t number) override { return 10 + number; }
  int32_t Scale(int32_t length) override { return length; }
  int32_t Scale2(int32_t length) override { return length; }
  const YAlphaMask* GetStyleIcon(int32_t) override { return &icon_; }

 private:
  YFont& font_;
  YAlphaMask icon_;
};

// Each glyph of text laid out in rect with flags, painted as the paragraphs paint it.
void PaintText(YDrawer& drawer, YFont& font, const YRect& rect, const char* text, uint32_t flags, YColor colour) {
  YPlainTextSource source{YString(text), &font};
  YTextLayout layout;
  layout.Start(rect, source, flags);
  YTextLayout::Item item;
  while (layout.NextGlyph(item)) {
    if (item.mask == nullptr) continue;
    drawer.AlphaMask({item.maskX, item.maskY, item.maskX + item.mask->Width() - 1, item.maskY + item.mask->Height() - 1},
                     item.mask, {0, 0}, colour, kDrawAlphaBlend);
  }
}

int64_t InkedPixels(const YBitmap& bitmap) {
  int64_t n = 0;
  for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i) n += bitmap.Pixels()[i] != 0xFFFFFFFFu;
  return n;
}

void Background(YDrawer& drawer, const YRect& r, YColor base) {
  const YColor shade = YFormattedTextItem::GradientShade(base);
  const int32_t q = (r.top + r.bottom) / 2;
  drawer.FillRectangleGradient({r.left, r.top, r.right, q}, base, shade, 2, kDrawAlphaBlend);
  drawer.FillRectangleGradient({r.left, q + 1, r.right, r.bottom}, shade, base, 2, kDrawAlphaBlend);
}

// A help page: a heading in the "name" tag set, a two-cell table with a border, and an inverted
// paragraph; the reference is painted from the same primitives by hand.
TEST_F(YFormattedTextBlockTest, AHelpPageMatchesItsReferencePicture) {
  YBitmap actual(YSize{200, 120}), expected(YSize{200, 120});
  actual.Fill(0xFFFFFFFFu);
  expected.Fill(0xFFFFFFFFu);
  YStyleBitmapDrawer pageDrawer(actual, roboto.font);
  YFormattedText page(false);
  page.SetMarkup(YString(kFormattedTextHelpTagSets) +
                 YString("<name>Gain</name><tr border=1><td width=40% padding=1>Mode</td><td padding=1>Stereo</td></tr>"
                         "<p invert=1>Inverted"));
  const YFormattedTextPaintContext pageContext{&page, &pageDrawer, 0, 0xFF000000u};
  page.Layout(pageContext, 200, 120);
  page.Paint(pageContext, {0, 0, 199, 119}, 0);

  YStyleBitmapDrawer reference(expected, roboto.font);
  const int32_t line = LineHeight();
  PaintText(reference, roboto.font, {0, 0, 199, line - 1}, "Gain", 0, formatted_test::kStyleColours[2]);
  int32_t y = line;  // the "name" paragraph is one line; the row follows
  const int32_t rowHeight = line + 2 + 2;
  reference.Rectangle({0, y, 199, y + rowHeight - 1}, formatted_test::kStyleColours[0], kDrawAlphaBlend);
  // Content 198 wide: 40 % is 79 pixels, the other cell the rest (60 % of 198, 118).
  PaintText(reference, roboto.font, {1 + 1, y + 2, 1 + 79 - 2, y + 2 + line - 1}, "Mode", 0, 0xFF000000u);
  PaintText(reference, roboto.font, {1 + 79 + 1, y + 2, 1 + 79 + 118 - 2, y + 2 + line - 1}, "Stereo", 0, 0xFF000000u);
  y += rowHeight;
  Background(reference, {0, y, 199, y + line - 1}, formatted_test::kStyleColours[0]);
  PaintText(reference, roboto.font, {0, y, 199, y + line - 1}, "Inverted", 0,
            YFormattedTextItem::ContrastFlip(0xFF000000u));
  EXPECT_GT(InkedPixels(actual), 200);
  ExpectSameImage(actual, expected, 0);
}

// The popup menu row: the icon centred in its tinted cell, the bold name and the dimmed description.
TEST_F(YFormattedTextRowTest, AMenuRowMatchesItsReferencePicture) {
  YBitmap actual(YSize{160, 40}), expected(YSize{160, 40});
  actual.Fill(0xFFFFFFFFu);
  expected.Fill(0xFFFFFFFFu);
  YStyleBitmapDrawer rowDrawer(actual, roboto.font);
  YFormattedText row(true);
  row.SetMarkup(YString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50"
                        " padding=3><center><img icon=help align=center valign=center></center></td><td valign=center"
                        " autosize=1><left><b>Open</b><p><alpha value=128>Opens a file</td></tr>"));
  const YFormattedTextPaintContext rowContext{&row, &rowDrawer, 0, 0xFF000000u};
  row.Layout(rowContext, 160, 40);
  row.Paint(rowContext, {0, 0, 159, 39}, 0);

  YStyleBitmapDrawer reference(expected, roboto.font);
  const int32_t line = LineHeight();
  // The icon cell: 28 + 6 wide, the text colour at alpha 0x50 behind, the icon centred in it.
  Background(reference, {0, 0, 33, 39}, YFormattedTextItem::ScaleAlpha(formatted_test::kStyleColours[0], 0x50));
  const int32_t iconTop = (3 + 36 - (line - 1) + 1) / 2;  // the icon's paragraph centred in the cell
  const int32_t lineTop = std::max(3, iconTop);
  const YRect iconLine{3, lineTop, 30, lineTop + line - 1};
  const int32_t ix = (3 + 30 + 1 - 8) / 2;
  const int32_t iy = (iconLine.top + iconLine.bottom + 1 - 6) / 2;
  reference.AlphaMask({ix, iy, ix + 7, iy + 5}, &static_cast<const YAlphaMask&>(*reference.GetStyleIcon(30)), {0, 0},
                      0xFF000000u, kDrawAlphaBlend);
  // The text cell: two lines centred in the row's 40 pixels, 2 pixels of padding.
  const int32_t textTop = std::max(2, (0 + 39 - (2 * line - 1) + 1) / 2);
  PaintText(reference, roboto.font, {34 + 2, textTop, 159 - 2, textTop + line - 1}, "Open", kTextSingleLine, 0xFF000000u);
  PaintText(reference, roboto.font, {34 + 2, textTop + line, 159 - 2, textTop + 2 * line - 1}, "Opens a file",
            kTextSingleLine, 0x80000000u);
  EXPECT_GT(InkedPixels(actual), 200);
  ExpectSameImage(actual, expected, 0);
}

}  // namespace
