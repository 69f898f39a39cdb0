// The button, check box and bar looks, and the textured style's painters of control check box
// icons, list and menu rows, tree expanders and lines, tabs, menu bar titles and splitter bands,
// on the landed controls in the kit's window: call order on a recording drawer, pixels from the
// bitmap drawer.
#include "gui/style/YStyleButtonLooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YListItem.h"
#include "gui/controls/lists/YTreeControl.h"
#include "gui/controls/menus/YMenuBar.h"
#include "gui/controls/menus/YMenuList.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/controls/panels/YTabSet.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyleLookTestSupport.h"
#include "gui/style/YStyleStateSet.h"
#include "gui/style/YTexturedStyle.h"
#include "../drawers/YRecordingDrawer.h"

namespace {

using drawer_test::Hex;
using drawer_test::Text;
using style_look_test::Element;
using style_look_test::TGA;
using Calls = std::vector<std::string>;

// The recording drawer with circles, lines and mask paints written too.
class YItemRecordingDrawer : public drawer_test::YRecordingDrawer {
 public:
  // The overrides append to the same list as the calls the base class records, so a test can
  // compare the order of fills, lines and blits as one sequence.
  void Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override {
    calls.push_back("Circle " + Text(centre) + " r" + std::to_string(radius) + drawer_test::Tail(colour, mode));
  }
  void FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override {
    calls.push_back("FillCircle " + Text(centre) + " r" + std::to_string(radius) + drawer_test::Tail(colour, mode));
  }
  void Line(const YPoint& from, const YPoint& to, const YLineStyle& style) override {
    // The width is written as well, since a line's style carries it together with the colour and
    // the mode.
    calls.push_back("Line " + Text(from) + ">" + Text(to) + " w" + std::to_string(style.width) +
                    drawer_test::Tail(style.colour, style.mode));
  }
  void AlphaMask(const YRect& d, const YAlphaMask*, YPoint from, const YColor& colour, YDrawMode mode) override {
    // The mask itself is not written, only where it lands. Tests that must tell masks apart
    // therefore give them different sizes and read the size off the target rectangle.
    calls.push_back("AlphaMask " + Text(d) + " <- " + Text(from) + drawer_test::Tail(colour, mode));
  }
};

// A menu list as a child of the test window (menus are otherwise made by their popups).
class YTestMenuList : public YMenuList {
 public:
  YTestMenuList(YControl* parent, const YString& name) : YMenuList(parent, name) {}
};

std::string RowBlit(int32_t w, int32_t h, const char* rect) {
  // The text expected when a whole picture of w x h is stretched over rect. Source corners are
  // inclusive: RowBlit(4, 4, "0,0,299,17") gives "StretchBlt 0,0,299,17 <- 0,0,3,3 a255 m1". The
  // source size is what identifies the picture.
  return "StretchBlt " + std::string(rect) + " <- 0,0," + std::to_string(w - 1) + "," + std::to_string(h - 1) +
         " a255 m1";
}

// Within 2 of expected in every channel: blending an opaque colour may round by one.
bool NearColour(uint32_t pixel, uint32_t expected) {
  // Alpha is compared like the three colours. The channels are widened to int first, so a
  // difference below zero stays negative instead of wrapping to a large number.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((pixel >> shift) & 255), b = static_cast<int>((expected >> shift) & 255);
    if (a - b > 2 || b - a > 2) return false;
  }
  return true;
}

std::vector<uint32_t> SolidPixels(int32_t width, int32_t height, uint32_t colour) {
  return std::vector<uint32_t>(static_cast<size_t>(width * height), colour);
}

// ---- looks ----

class YStyleButtonLooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    style_.AdoptResources(style_look_test::Library({{"p", TGA(4, 4, SolidPixels(4, 4, 0xFF336699))}}));
  }
  YStyle style_;
};

// One element is read by both loaders, and each picks out its own attributes: the button takes the
// two moves, the check box the space.
TEST_F(YStyleButtonLooksTest, MissingNumbersTakeTheirDefaults) {
  const struct Case {
    const char* xml;
    int32_t moveX, moveY, space;
  } cases[] = {
      {"<x/>", 0, 0, 2},
      {R"(<x contentmovex="3" contentmovey="-1" contentspace="5"/>)", 3, -1, 5},
  };
  for (const Case& c : cases) {
    auto element = Element(c.xml);
    YStyleButton button;
    // The value 99 is neither a default nor in an element, so a loader that skipped a missing
    // attribute instead of writing its default would leave it visible. The same goes for
    // contentSpace below.
    button.contentMoveX = button.contentMoveY = 99;
    LoadStyleButton(button, *element, style_);
    EXPECT_EQ(button.contentMoveX, c.moveX) << c.xml;
    EXPECT_EQ(button.contentMoveY, c.moveY) << c.xml;
    YStyleCheckBox box;
    box.contentSpace = 99;
    LoadStyleCheckBox(box, *element, style_);
    EXPECT_EQ(box.contentSpace, c.space) << c.xml;
    EXPECT_EQ(box.on.states[0].loaded, 1);  // a missing child gives a set with a default normal state
  }
}

TEST_F(YStyleButtonLooksTest, CheckBoxMarksGrowWithTheStyleAndTheBoxOnlyWhenOversampled) {
  // The factor must be set before the load, because the scaling happens there and is kept in the
  // bitmaps: the 4 pixel picture becomes 4 x 2 = 8 in the mark. The box image asks for no
  // oversampling and stays at 4.
  style_.SetResizeFactor(2.0);
  auto element = Element(R"(<checkbox><image><normal><image id="p"/></normal></image>)"
                         R"(<on><normal><image id="p"/></normal></on></checkbox>)");
  YStyleCheckBox box;
  LoadStyleCheckBox(box, *element, style_);
  EXPECT_EQ(box.image.states[0].images[0]->bitmap.Width(), 4);
  EXPECT_EQ(box.on.states[0].images[0]->bitmap.Width(), 8);
  ResetStyleFourSetLook(box);
  // The off and grayed sets had no element, but loading still marked their normal state as loaded.
  // The reset must therefore clear all four sets, not just the two that hold pictures.
  for (const YStyleStateSet* set : {&box.image, &box.on, &box.off, &box.grayed}) {
    EXPECT_EQ(set->states[0].images.Count(), 0);
    EXPECT_EQ(set->states[0].loaded, 0);
  }
}

TEST_F(YStyleButtonLooksTest, ABarReadsItsThreeSetsAndItsResetEmptiesThem) {
  // Each set comes from a child element of its own, and an attribute such as invertclicked sits on
  // the set's element, not on a state inside it.
  auto element = Element(R"(<tabset><image><normal><image id="p"/></normal></image>)"
                         R"(<item><normal><image id="p"/></normal></item>)"
                         R"(<selecteditem invertclicked="1"><normal><image id="p"/></normal></selecteditem></tabset>)");
  YStyleBar bar;
  LoadStyleBar(bar, *element, style_);
  for (const YStyleStateSet* set : {&bar.image, &bar.item, &bar.selectedItem})
    EXPECT_EQ(set->states[0].images.Count(), 1);
  EXPECT_EQ(bar.selectedItem.invertClicked, 1);
  ResetStyleBar(bar);
  for (const YStyleStateSet* set : {&bar.image, &bar.item, &bar.selectedItem}) {
    EXPECT_EQ(set->states[0].images.Count(), 0);
    EXPECT_EQ(set->states[0].loaded, 0);
    // Joining the two with a bitwise or gives 0 only when both are 0, so one check covers the
    // set's border and its click flag.
    EXPECT_EQ(set->borderX | set->invertClicked, 0);
  }
}

// ---- painters ----

class YTexturedStyleItemPaintersTest : public ::testing::Test {
 protected:
  YTexturedStyleItemPaintersTest() : window_({320, 120}) {
    // Three pictures of different sizes and colours: a is 4 x 4, b is 6 x 6 and c is 5 x 5. A
    // recorded blit shows its source size, so the size alone tells which state was painted.
    style_.AdoptResources(style_look_test::Library({{"a", TGA(4, 4, SolidPixels(4, 4, 0xFFFF0000))},
                                                    {"b", TGA(6, 6, SolidPixels(6, 6, 0xFF0000FF))},
                                                    {"c", TGA(5, 5, SolidPixels(5, 5, 0xFF00FF00))}}));
  }
  // A set with picture a in its normal state, b clicked and c disabled.
  void LoadSet(YStyleStateSet& set, const char* normal = "a") {
    // Clicked is b and disabled is c whatever the caller passes. A set loaded with c as its normal
    // picture looks the same enabled and disabled, so it can show which set was chosen but not
    // which of those two states.
    auto element = Element(std::string(R"(<s><normal><image id=")") + normal +
                           R"("/></normal><clicked><image id="b"/></clicked><disabled><image id="c"/></disabled></s>)");
    LoadStyleStateSet(set, *element, style_, kStyleScaleOversampled);
  }
  static void Mask(YAlphaMask& mask, int32_t side) {
    // A solid square, so its side is what identifies it in the recorded call.
    mask.Create(YSize{side, side});
    mask.Fill(255);
  }

  gui_kit::YControlTestWindow window_;
  YTexturedStyle style_;
  // This refers to a part of style_ and must stay declared after it: members are initialised in
  // the order of their declaration.
  YStyleItemLooks& looks_ = style_.GetItemLooks();
};

TEST_F(YTexturedStyleItemPaintersTest, ControlCheckBoxIconTakesTheMaskOfItsStateAtTheStateOpacity) {
  auto* list = new YListBox(&window_.Root(), YString("List"));
  // The sides 4, 2 and 6 give each mark a centred place of its own in the 10 x 10 box: (10 - 4) /
  // 2 = 3 puts the on mark at 3 to 6, the off mark lands at 4 to 5 and the grayed one at 2 to 7.
  Mask(looks_.iconOn, 4);
  Mask(looks_.iconOff, 2);
  Mask(looks_.iconGrayed, 6);
  looks_.iconAlpha = 200;
  style_.SetPaintColor(1, 0xFF123456);
  // The first factor is the one for disabled controls. It halves the icon alpha of 200 to the 100
  // expected in the last case; the factors of 1 leave the other cases alone.
  style_.SetStateFactors(0.5f, 1.0f, 1.0f, 1.0f);
  const struct Case {
    // The mark sits in the two lowest bits: 0 is off, 1 and 3 are on, 2 is grayed. The selected
    // bit in the fourth case must not disturb the choice.
    uint32_t rowState;
    uint8_t paintState;
    const char* placed;
    uint32_t opacity;
  } cases[] = {
      {3, 1, "3,3,6,6", 200},  // 3 is on; enabled: the icon alpha itself
      {1, 1, "3,3,6,6", 200}, {0, 1, "4,4,5,5", 200}, {2 | YListItem::kSelected, 1, "2,2,7,7", 200},
      {3, 0, "3,3,6,6", 100},  // disabled, factor 0.5
  };
  for (const Case& c : cases) {
    YItemRecordingDrawer recorder;
    YOffsetDrawer drawer(&recorder, {0, 0}, {10, 10}, list, c.paintState, &style_);
    style_.PaintControlCheckBoxIcon(*list, drawer, c.rowState, {0, 0, 9, 9});
    // The colour is asked for with the case's own paint state, so what the style does to a
    // disabled colour is part of the expectation and only the opacity is worked out here.
    const YColor colour = style_.GetColor(1, list, c.paintState);
    // The colour's alpha is scaled as (alpha + 1) x opacity / 256, rounded down. With alpha 255
    // the opacity comes through whole: 256 x 200 / 256 = 200.
    const YColor expected = (colour & 0x00FFFFFFu) | ((((colour >> 24) + 1) * c.opacity) >> 8) << 24;
    EXPECT_EQ(recorder.Drawn(), (Calls{"AlphaMask " + std::string(c.placed) + " <- 0,0 " + Hex(expected) + " m1"}))
        << c.rowState << " " << int{c.paintState};
  }
  // Never enlarged: a box smaller than the mask shrinks it, a larger one keeps its size.
  YItemRecordingDrawer recorder;
  YOffsetDrawer drawer(&recorder, {0, 0}, {40, 40}, list, 1, &style_);
  // In a box of 40 the mask of 4 is centred at (40 - 4) / 2 = 18 and ends at 21. The next call
  // puts the grayed mask of 6 into a box of 3, where it must shrink, and that arrives as a
  // stretched blit instead of a mask paint.
  style_.PaintControlCheckBoxIcon(*list, drawer, 1, {0, 0, 39, 39});
  style_.PaintControlCheckBoxIcon(*list, drawer, 2, {0, 0, 2, 2});
  // The count is asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(recorder.Drawn().size(), 2u);
  // Searching backwards from position 0 finds the text only at the very start, so this is a prefix
  // test; the colour that follows is not compared.
  EXPECT_EQ(recorder.Drawn()[0].rfind("AlphaMask 18,18,21,21", 0), 0u) << recorder.Drawn()[0];
  EXPECT_EQ(recorder.Drawn()[1].rfind("StretchBlt 0,0,2,2", 0), 0u) << recorder.Drawn()[1];
}

TEST_F(YTexturedStyleItemPaintersTest, ListRowsPaintSelectedItemThenSelectorAndSetTheBrightFlag) {
  auto* list = new YListBox(&window_.Root(), YString("List"));
  auto* menu = new YTestMenuList(&window_.Root(), YString("Menu"));
  menu->SetControlType(YMenuList::kControlType);  // as its menu window gives it
  // The list's sets start with different pictures, which makes the order of the two layers
  // visible. Both menu sets use c, so a 5 x 5 blit in an enabled menu row means that a menu set
  // was taken instead of a list set.
  LoadSet(looks_.listSelectedItem, "a");
  LoadSet(looks_.listSelector, "b");
  LoadSet(looks_.menuSelectedItem, "c");
  LoadSet(looks_.menuSelector, "c");
  // Two ways to end: the list's selected state sets the bright flag outright, the menu's hands
  // back the saved flag. That is why the two menu cases differ in the saved flag alone and expect
  // different results.
  looks_.listSelectedItem.states[YStyleStateSet::kNormal].shape.inversion = kStyleInverted;
  looks_.menuSelectedItem.states[YStyleStateSet::kNormal].shape.inversion = kStyleInvertedByParent;
  const char* row = "0,0,299,17";
  // The states given no inversion of their own, the selector's normal one and the disabled one of
  // the selected item, also end with the flag set, although the saved flag is false in those
  // cases.
  const struct Case {
    YListControl* control;
    uint32_t rowState;
    bool current;
    Calls drawn;
    bool saved, bright;
  } cases[] = {
      {list, YListItem::kEnabled, false, {}, true, true},  // nothing painted: the saved flag back
      {list, YListItem::kEnabled, false, {}, false, false},
      {list, YListItem::kEnabled | YListItem::kSelected, true, {RowBlit(4, 4, row), RowBlit(6, 6, row)}, false, true},
      {list, YListItem::kEnabled, true, {RowBlit(6, 6, row)}, false, true},
      // A disabled row paints the disabled states.
      {list, YListItem::kSelected, false, {RowBlit(5, 5, row)}, false, true},
      // A menu takes its own sets; "by the parent" ends with the saved flag.
      {menu, YListItem::kEnabled | YListItem::kSelected, false, {RowBlit(5, 5, row)}, true, true},
      {menu, YListItem::kEnabled | YListItem::kSelected, false, {RowBlit(5, 5, row)}, false, false},
  };
  for (const Case& c : cases) {
    c.control->SetFlag(YControlFlag::SavedBrightBackground, c.saved);
    // The flag starts as the opposite of what is expected, so a painter that never touches it
    // fails even when nothing is drawn.
    c.control->SetFlag(YControlFlag::BrightBackground, !c.bright);
    YItemRecordingDrawer recorder;
    // The paint state stays enabled in all cases. Whether a row is disabled is read from its own
    // state bits, as the case without kEnabled shows.
    YOffsetDrawer drawer(&recorder, {0, 0}, {300, 18}, c.control, YStyleStateSet::kPaintEnabled, &style_);
    style_.PaintListItem(*c.control, drawer, {0, 0, 299, 17}, c.rowState, c.current);
    EXPECT_EQ(recorder.Drawn(), c.drawn) << c.rowState << c.current;
    EXPECT_EQ(c.control->HasFlag(YControlFlag::BrightBackground), c.bright) << c.rowState << c.current;
  }
}

TEST_F(YTexturedStyleItemPaintersTest, TreeExpanderAndLinesFollowTheLineColour) {
  auto* tree = new YTreeControl(&window_.Root(), YString("Tree"));
  style_.SetPaintColor(1, 0xFF202020);
  // The offset insets the cross from the rectangle: 0 + 2 to 8 - 2 gives strokes from 2 to 6.
  looks_.parentCrossOffset = 2;
  const struct Case {
    uint8_t invert;
    bool open;
    YRect rect;
    Calls drawn;
  } cases[] = {
      {1,
       false,
       {0, 0, 8, 8},
       {"FillCircle 4,4 r2 FFFFFFFF m1", "Circle 4,4 r2 FFFFFFFF m1", "Line 2,4>6,4 w1 FF000000 m1",
        "Line 4,2>4,6 w1 FF000000 m1"}},
      {1, true, {0, 0, 8, 8}, {"FillCircle 4,4 r2 FF000000 m1", "Circle 4,4 r2 FFFFFFFF m1"}},
      {0,
       false,
       {10, 0, 18, 8},
       {"FillCircle 14,4 r2 FF202020 m1", "Circle 14,4 r2 FF202020 m1", "Line 12,4>16,4 w1 FFFFFFFF m1",
        "Line 4,2>4,6 w1 FFFFFFFF m1"}},
      {0, true, {0, 0, 8, 8}, {"FillCircle 4,4 r2 FFFFFFFF m1", "Circle 4,4 r2 FF202020 m1"}},
      // Narrower than 4 pixels: no disc and no ring; the cross keeps its rule.
      {1, false, {0, 0, 2, 2}, {"Line 2,4>0,4 w1 FF000000 m1", "Line 4,2>4,0 w1 FF000000 m1"}},
      {1, true, {0, 0, 2, 2}, {}},
  };
  for (const Case& c : cases) {
    looks_.invertLineColor = c.invert;
    YItemRecordingDrawer recorder;
    YOffsetDrawer drawer(&recorder, {0, 0}, {20, 20}, tree, YStyleStateSet::kPaintEnabled, &style_);
    // The point stays at 4,4 while one rectangle is moved to 10..18, which shows what each part
    // follows. Disc and ring centre on the rectangle, at 14,4. The horizontal stroke takes its
    // ends from the rectangle and its y from the point; the vertical one takes its x from the
    // point and stays at 4. In the rectangle of 0..2 the inset ends cross over, 0 + 2 = 2 and 2 -
    // 2 = 0, so the strokes run backwards.
    style_.PaintTreeExpander(*tree, drawer, c.rect, {4, 4}, c.open);
    EXPECT_EQ(recorder.Drawn(), c.drawn) << int{c.invert} << c.open << " " << Text(c.rect);
  }
  looks_.invertLineColor = 1;
  YItemRecordingDrawer recorder;
  YOffsetDrawer drawer(&recorder, {0, 0}, {20, 20}, tree, YStyleStateSet::kPaintEnabled, &style_);
  // Tree lines follow the same inversion: the colour set as 0xFF202020 is drawn white here, too.
  style_.PaintTreeLine(*tree, drawer, {1, 2}, {1, 9});
  EXPECT_EQ(recorder.Drawn(), (Calls{"Line 1,2>1,9 w1 FFFFFFFF m1"}));
}

TEST_F(YTexturedStyleItemPaintersTest, TreeExpanderPixels) {
  auto* tree = new YTreeControl(&window_.Root(), YString("Tree"));
  style_.SetPaintColor(1, 0xFF202020);
  looks_.invertLineColor = 1;
  looks_.parentCrossOffset = 2;
  const struct Case {
    bool open;
    int32_t width;
    uint32_t disc, cross, corner;
  } cases[] = {
      {false, 9, 0xFFFFFFFF, 0xFF000000, 0xFF808080},
      {true, 9, 0xFF000000, 0xFF000000, 0xFF808080},
      {false, 3, 0xFF808080, 0xFF000000, 0xFF808080},  // the cross alone
      {true, 3, 0xFF808080, 0xFF808080, 0xFF808080},
  };
  for (const Case& c : cases) {
    // The grey background equals none of the colours drawn, so a pixel that was left alone can be
    // told from a painted one.
    YBitmap target(YSize{12, 12});
    target.Fill(0xFF808080);
    YDrawerToYBitmap bitmapDrawer(target);
    YOffsetDrawer drawer(&bitmapDrawer, {0, 0}, {12, 12}, tree, YStyleStateSet::kPaintEnabled, &style_);
    // The middle of the square: 4 for the width of 9 and 1 for the width of 3. Here point and
    // rectangle agree, unlike in the test of the recorded calls.
    const int32_t m = c.width / 2;
    style_.PaintTreeExpander(*tree, drawer, {0, 0, c.width - 1, c.width - 1}, {m, m}, c.open);
    // Inside the disc off the cross: its middle when open, a diagonal neighbour when closed.
    const YPoint inDisc = c.open ? YPoint{m, m} : YPoint{m + 1, m + 1};
    // The disc is compared with a tolerance, the cross exactly. For the narrow closed case the
    // sample 2,2 lies beside both strokes and must still show the background.
    EXPECT_TRUE(NearColour(target.Pixel(inDisc.x, inDisc.y), c.disc))
        << c.open << c.width << " " << Hex(target.Pixel(inDisc.x, inDisc.y));
    // In the wide case 3,4 lies on the horizontal stroke, which runs from 2 to 6. When the
    // expander is open no stroke is there, and the black expected is the disc itself.
    const YPoint onCross = c.width == 3 ? YPoint{1, 1} : YPoint{3, 4};
    EXPECT_EQ(target.Pixel(onCross.x, onCross.y), c.cross) << c.open << c.width;
    // The point 11,11 lies outside the largest rectangle, which ends at 8, so nothing may be
    // painted there.
    EXPECT_EQ(target.Pixel(11, 11), c.corner) << c.open << c.width;
  }
}

TEST_F(YTexturedStyleItemPaintersTest, TabsAndMenuBarTitlesTakeItemOrSelectedItem) {
  auto* tabs = new YTabSet(&window_.Root(), YString("Tabs"), true);
  auto* bar = new YMenuBar(&window_.Root(), YString("Bar"));
  // Both looks are set up alike, so the tab set and the menu bar can be held to the same results.
  // The states cover the three modes: the selected item sets the bright flag, the normal item
  // hands back the saved one, and the disabled item clears it.
  for (YStyleBar* look : {&looks_.tabSet, &looks_.menuBar}) {
    LoadSet(look->item, "a");
    LoadSet(look->selectedItem, "b");
    look->selectedItem.states[YStyleStateSet::kNormal].shape.inversion = kStyleInverted;
    look->item.states[YStyleStateSet::kNormal].shape.inversion = kStyleInvertedByParent;
    look->item.states[YStyleStateSet::kDisabled].shape.inversion = kStyleNotInverted;
  }
  const char* cell = "0,0,39,19";
  {
    YItemRecordingDrawer recorder;
    YOffsetDrawer drawer(&recorder, {0, 0}, {40, 20}, tabs, YStyleStateSet::kPaintEnabled, &style_);
    tabs->SetFlag(YControlFlag::BrightBackground, false);
    style_.PaintTab(*tabs, drawer, {0, 0, 39, 19}, true);
    EXPECT_TRUE(tabs->HasFlag(YControlFlag::BrightBackground));
    tabs->SetFlag(YControlFlag::SavedBrightBackground, false);
    // The selected tab has just left the bright flag set, so the false expected next must have
    // been written by this call.
    style_.PaintTab(*tabs, drawer, {0, 0, 39, 19}, false);  // mode 2: the saved flag
    EXPECT_FALSE(tabs->HasFlag(YControlFlag::BrightBackground));
    EXPECT_EQ(recorder.Drawn(), (Calls{RowBlit(6, 6, cell), RowBlit(4, 4, cell)}));
  }
  // A menu bar title is told by an argument whether it is enabled, while the drawer's paint state
  // stays enabled throughout. In the last case the flag must end false although the saved one is
  // true, because that state is marked as not inverted.
  const struct Case {
    bool selected, enabled;
    std::string drawn;
    bool bright;
  } cases[] = {
      {true, true, RowBlit(6, 6, cell), true},
      {false, true, RowBlit(4, 4, cell), true},  // saved flag set
      {false, false, RowBlit(5, 5, cell), false},
  };
  for (const Case& c : cases) {
    bar->SetFlag(YControlFlag::SavedBrightBackground, true);
    // Starting from the opposite value makes sure that the result comes from the painter.
    bar->SetFlag(YControlFlag::BrightBackground, !c.bright);
    YItemRecordingDrawer recorder;
    YOffsetDrawer drawer(&recorder, {0, 0}, {40, 20}, bar, YStyleStateSet::kPaintEnabled, &style_);
    style_.PaintMenuBarItem(*bar, drawer, {0, 0, 39, 19}, c.selected, c.enabled);
    EXPECT_EQ(recorder.Drawn(), (Calls{c.drawn})) << c.selected << c.enabled;
    EXPECT_EQ(bar->HasFlag(YControlFlag::BrightBackground), c.bright) << c.selected << c.enabled;
  }
}

TEST_F(YTexturedStyleItemPaintersTest, ASplitterBandShowsItsClickedStateWhileDragged) {
  auto* splitter = new YSplitter(&window_.Root(), YString("Split"), false);
  // The vertical set serves the divider between columns and the horizontal one the divider between
  // rows. Their normal pictures a and c differ, so the recorded size also tells which set was
  // used.
  LoadSet(looks_.splitterVImage, "a");
  LoadSet(looks_.splitterHImage, "c");
  const char* band = "0,0,5,49";
  // All cases paint the same tall band, so the choice of the set can come only from the kind, not
  // from the rectangle's shape. The clicked picture b, 6 x 6, appears just where dragging is true;
  // the paint state with the pressed bit still gives the normal picture.
  const struct Case {
    int32_t kind;
    uint8_t paintState;
    bool dragging;
    std::string drawn;
  } cases[] = {
      {YSplitter::kDividerBetweenColumns, 1, true, RowBlit(6, 6, band)},
      {YSplitter::kDividerBetweenColumns, 1 | 8, false, RowBlit(4, 4, band)},  // the pressed bit is not the drag
      {YSplitter::kDividerBetweenRows, 1, false, RowBlit(5, 5, band)},
  };
  for (const Case& c : cases) {
    YItemRecordingDrawer recorder;
    YOffsetDrawer drawer(&recorder, {0, 0}, {6, 50}, splitter, c.paintState, &style_);
    style_.PaintSplitter(*splitter, drawer, {0, 0, 5, 49}, c.kind, c.dragging);
    EXPECT_EQ(recorder.Drawn(), (Calls{c.drawn})) << c.kind << c.dragging;
  }
}

}  // namespace
