// The scroll-bar look: its loader with the dark sets copied from the bright ones, the copy of a
// whole state set, the reset of four-set looks, and the arrow size and thumb minimum the textured
// style gives the scroll bar for its clicks and cursor.
#include "gui/style/YStyleScrollBar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleLookTestSupport.h"
#include "gui/style/YStyleStateSet.h"
#include "gui/style/YTexturedStyle.h"
#include "../drawers/YRecordingDrawer.h"

namespace {

using style_look_test::Element;
using style_look_test::TGA;

// Each pixel is opaque and its colour is its row-by-row index, so no two positions share a colour.
// In the 8 x 6 track, pixel (3, 1) has index 1 * 8 + 3 = 11 and is stored as 0xFF00000B.
std::vector<uint32_t> BarPixels(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels;
  for (int32_t i = 0; i < width * height; ++i) pixels.push_back(0xFF000000u | static_cast<uint32_t>(i));
  return pixels;
}

class YStyleScrollBarTest : public ::testing::Test {
 protected:
  // The three pictures differ in width (8, 10 and 4), so a test can tell which one an entry holds
  // from its bitmap's width alone.
  void SetUp() override {
    style_.AdoptResources(style_look_test::Library({{"track", TGA(8, 6, BarPixels(8, 6))},
                                                    {"thumb", TGA(10, 40, BarPixels(10, 40))},
                                                    {"dark", TGA(4, 4, BarPixels(4, 4))}}));
  }
  // The size factor has to be set before the loader runs, because the loader scales lengths and
  // pictures by the style's current factor.
  void Load(const std::string& xml, double factor = 1.0) {
    style_.SetResizeFactor(factor);
    element_ = Element(xml);
    LoadStyleScrollBar(look_, *element_, style_);
  }
  // Paints the set's enabled look into a recording drawer and returns the recorded calls as text.
  // Two sets painted through here get the same rectangle and fit, so equal lists mean equal
  // drawing.
  static std::vector<std::string> Painted(YStyleStateSet& set) {
    YControl control;
    drawer_test::YRecordingDrawer drawer;
    set.Paint(control, drawer, {0, 0, 29, 11}, YStyleStateSet::kPaintEnabled, YStyleImageFit::kResizable);
    return drawer.Drawn();
  }

  YStyle style_;
  YStyleScrollBar look_;
  std::unique_ptr<YXMLItem> element_;
};

// There are no dark children here, which is what makes the loader fall back on copying the bright
// sets.
constexpr const char* kBar =
    R"(<hscrollbar minlocatorsize="50"><image borderx="3"><normal><image id="track"/></normal></image>)"
    R"(<locator><normal><image id="thumb"/></normal></locator></hscrollbar>)";

TEST_F(YStyleScrollBarTest, WithoutDarkSetsTheDarkOnesAreCopiesThatOwnTheirEntries) {
  Load(kBar);
  for (auto [bright, dark] :
       {std::pair{&look_.image, &look_.imageDark}, std::pair{&look_.locator, &look_.locatorDark}}) {
    const YStyleState& from = bright->states[YStyleStateSet::kNormal];
    const YStyleState& to = dark->states[YStyleStateSet::kNormal];
    ASSERT_EQ(to.images.Count(), 1);
    // A set frees its entries through their pointers, so the dark set needs entries of its own.
    // Equal pointers would mean both sets free the same entry.
    EXPECT_NE(to.images[0], from.images[0]);
    EXPECT_EQ(to.images[0]->bitmap.Width(), from.images[0]->bitmap.Width());
    EXPECT_EQ(to.loaded, 1);
    EXPECT_EQ(dark->borderX, bright->borderX);
    // Comparing the drawing also covers settings that the checks above do not name.
    EXPECT_EQ(Painted(*dark), Painted(*bright));
  }
  // The comparison in the loop would also pass if both borders had stayed 0; this pins the value
  // read from the XML.
  EXPECT_EQ(look_.imageDark.borderX, 3);
  // Freeing the bright sets leaves the dark copies whole (the sanitizer build sees any sharing).
  const uint32_t before = look_.image.states[YStyleStateSet::kNormal].images[0]->bitmap.Pixel(3, 1);
  // The pixel to compare with must be read before this, since the reset frees the bright entries
  // that hold it.
  look_.image.Reset();
  look_.locator.Reset();
  const YBitmap& kept = look_.imageDark.states[YStyleStateSet::kNormal].images[0]->bitmap;
  ASSERT_EQ(kept.Width(), 8);
  EXPECT_EQ(kept.Pixel(3, 1), before);
  EXPECT_FALSE(Painted(look_.locatorDark).empty());
}

TEST_F(YStyleScrollBarTest, DarkChildrenAreReadWhenPresent) {
  Load(R"(<vscrollbar><image><normal><image id="track"/></normal></image>)"
       R"(<imagedark><normal><image id="dark"/></normal></imagedark></vscrollbar>)");
  // Width 4 is the picture of the dark child; a copy of the bright set would give 8.
  EXPECT_EQ(look_.imageDark.states[0].images[0]->bitmap.Width(), 4);
  EXPECT_EQ(look_.image.states[0].images[0]->bitmap.Width(), 8);
  // No locator picture: the minimum is 16 both ways, whatever "minlocatorsize" says.
  EXPECT_EQ(look_.locatorDark.states[0].images.Count(), 0);
  EXPECT_EQ(look_.locatorMinimumWidth, 16);
  EXPECT_EQ(look_.locatorMinimumHeight, 16);
}

TEST_F(YStyleScrollBarTest, SizesComeFromTheAttributesAndTheLocatorPictureScaled) {
  const struct Case {
    // Joined directly to the tag name, so a non-empty text must begin with a space.
    const char* attributes;
    double factor;
    // Minimum thumb sizes do not fall below 16 before the last scaling. At 1.25 the 10 x 40
    // picture becomes 12 x 50; the width is raised to 16 and gives 16 * 1.25 = 20, the height
    // gives 50 * 1.25 = 62.5, cut to 62. Without attributes the arrow is 16 and the bar 12, scaled
    // here to 20 and 15.
    int32_t arrow, minimumW, minimumH, size;
  } cases[] = {
      {"", 1.0, 16, 16, 40, 12},  // a 10 x 40 locator
      // The locator picture is brought to the style's size when read (12 x 50, 15 x 60), and the
      // minimum taken from it is scaled once more.
      {"", 1.25, 20, 20, 62, 15},
      {R"( arrowsize="0" scrollbarsize="9")", 1.0, 0, 16, 40, 9},
      {R"( arrowsize="8")", 1.5, 12, 24, 90, 18},
      {R"( arrowsize="-4" scrollbarsize="-1")", 1.0, 0, 16, 40, 0},  // no negative lengths
  };
  for (const Case& c : cases) {
    // A new look for each case, so no length can be left over from the case before.
    YStyleScrollBar look;
    style_.SetResizeFactor(c.factor);
    auto element = Element(std::string("<hscrollbar") + c.attributes +
                           R"(><locator><normal><image id="thumb"/></normal></locator></hscrollbar>)");
    LoadStyleScrollBar(look, *element, style_);
    EXPECT_EQ(look.arrowSizeX, c.arrow) << c.attributes << c.factor;
    EXPECT_EQ(look.arrowSizeY, c.arrow) << c.attributes << c.factor;
    EXPECT_EQ(look.locatorMinimumWidth, c.minimumW) << c.attributes << c.factor;
    EXPECT_EQ(look.locatorMinimumHeight, c.minimumH) << c.attributes << c.factor;
    EXPECT_EQ(look.scrollBarSize, c.size) << c.attributes << c.factor;
  }
}

TEST_F(YStyleScrollBarTest, ResetEmptiesAllFourSetsButKeepsTheOpacities) {
  Load(
      R"(<hscrollbar><image normalalpha="77" deflayoutborderx="4" invertclicked="1">)"
      R"(<normal><image id="track"/></normal></image>)"
      R"(<locator><normal><image id="thumb"/></normal></locator></hscrollbar>)");
  ResetStyleFourSetLook(look_);
  for (const YStyleStateSet* set : {&look_.image, &look_.locator, &look_.imageDark, &look_.locatorDark}) {
    for (const YStyleState& state : set->states) {
      EXPECT_EQ(state.images.Count(), 0);
      // Capacity 0 shows that the list's own storage is released too, not only its entries.
      EXPECT_EQ(state.images.Capacity(), 0);
      EXPECT_EQ(state.loaded, 0);
    }
    // The OR is 0 only when all four fields are 0.
    EXPECT_EQ(set->borderX | set->borderY | set->defaultLayoutBorderX | set->invertClicked, 0);
  }
  EXPECT_EQ(look_.image.opacities[0], 77);
  // The dark set got its 77 when the loader copied the bright one, and the reset keeps it there as
  // well.
  EXPECT_EQ(look_.imageDark.opacities[0], 77);
}

TEST(YStyleStateSetCopyTest, ACopyHoldsEveryFieldAndItsOwnImages) {
  YStyleStateSet source;
  for (int32_t i = 0; i < 2; ++i) {
    auto* entry = new YStyleImageEntry;
    source.states[YStyleStateSet::kClicked].images.Add(entry);
    // The list stores the pointer, so filling the entry after adding it still reaches the set.
    // Widths 2 and 3 and corners 1 and 2 also reveal a swapped order.
    entry->bitmap = YBitmap(YSize{2 + i, 3});
    entry->settings.hcorner = 1 + i;
  }
  source.states[YStyleStateSet::kClicked].loaded = 1;
  source.states[YStyleStateSet::kClicked].minw = 9;
  source.states[YStyleStateSet::kClicked].shape.width = 11;
  source.states[YStyleStateSet::kClicked].firstImageSize = YSize{2, 3};
  source.opacities[4] = 66;
  // Neighbouring fields get different values, so a copy that mixes two of them up fails the final
  // comparison.
  source.borderX = 1, source.borderY = 2, source.contentOffsetX = 3, source.contentOffsetY = 4;
  source.defaultLayoutBorderX = 5, source.defaultLayoutBorderY = 6, source.invertClicked = 1;

  YStyleStateSet copy;
  copy.states[0].images.Add(new YStyleImageEntry);  // replaced, not leaked
  copy.states[0].loaded = 1;
  copy = source;
  // Self-assignment must change nothing: an assignment that emptied its target first would lose
  // the two images checked below.
  copy = copy;
  const YStyleState& state = copy.states[YStyleStateSet::kClicked];
  ASSERT_EQ(state.images.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_NE(state.images[i], source.states[YStyleStateSet::kClicked].images[i]);
    EXPECT_EQ(state.images[i]->bitmap.Width(), 2 + i);
    EXPECT_EQ(state.images[i]->settings.hcorner, 1 + i);
  }
  // The source has no image in this state, so the assignment has to remove the one the target
  // held.
  EXPECT_EQ(copy.states[0].images.Count(), 0);
  EXPECT_EQ(copy.states[0].loaded, 0);
  EXPECT_EQ(state.loaded, 1);
  EXPECT_EQ(state.minw, 9);
  EXPECT_EQ(state.shape.width, 11);
  EXPECT_EQ(state.firstImageSize.width, 2);
  EXPECT_EQ(copy.opacities[4], 66);
  EXPECT_EQ((std::vector<int32_t>{copy.borderX, copy.borderY, copy.contentOffsetX, copy.contentOffsetY,
                                  copy.defaultLayoutBorderX, copy.defaultLayoutBorderY, copy.invertClicked}),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 1}));
}

// ---- the textured style's lengths for the bar ----

class YTexturedStyleScrollBarTest : public ::testing::Test {
 protected:
  YTexturedStyleScrollBarTest() : window_({120, 40}) {
    bar_ = new YScrollBar(&window_.Root(), YString("Bar"), YScrollBar::kHorizontal, 0, 100, 50, 10);
    bar_->SetPosition(YPoint{0, 0});
    bar_->SetSize(YSize{100, 12});
    window_.Layout();
    window_.Tick();
  }
  // The thumb as the style's frame places it for the look's lengths (the kit paints with the same).
  void Place() {
    // Must run again after a change to the look's lengths, because the bar keeps the thumb bounds
    // from its last update.
    int32_t arrow = 0, thumb = 0;
    style_.GetScrollBarLengths(*bar_, arrow, thumb);
    window_.Style().SetScrollBarLengths(arrow, thumb);
    bar_->UpdateThumb(arrow, thumb);
  }
  // Goes straight to the style's click handler. No release follows, so a press on the thumb leaves
  // the bar dragging.
  void Press(int32_t x) {
    YInputEvent event;
    event.kind = YInputEvent::kLeftPress;
    event.x = x;
    event.y = 5;
    style_.HandleScrollBarClick(*bar_, event);
  }

  gui_kit::YControlTestWindow window_;
  YScrollBar* bar_ = nullptr;
  YTexturedStyle style_;
};

TEST_F(YTexturedStyleScrollBarTest, TheLookGivesArrowsAndThumbTheirCursors) {
  YStyleItemLooks& looks = style_.GetItemLooks();
  looks.hScrollBar.arrowSizeX = 16;
  looks.hScrollBar.locatorMinimumWidth = 20;
  looks.vScrollBar.arrowSizeY = 7;  // not this bar's
  Place();
  int32_t arrow = 0, thumb = 0;
  style_.GetScrollBarLengths(*bar_, arrow, thumb);
  EXPECT_EQ(arrow, 16);
  EXPECT_EQ(thumb, 20);
  const int32_t onThumb = (bar_->GetThumbFirst() + bar_->GetThumbLast()) / 2;
  // Guarantees that x = 17 lies on the bare track, past the 16-pixel arrow (0 to 15) and before
  // the thumb.
  ASSERT_GT(bar_->GetThumbFirst(), 17);
  EXPECT_EQ(style_.GetScrollBarCursorKind(*bar_, {3, 5}), 4);
  // The far arrow covers 84 to 99 of the 100-pixel bar.
  EXPECT_EQ(style_.GetScrollBarCursorKind(*bar_, {96, 5}), 4);
  EXPECT_EQ(style_.GetScrollBarCursorKind(*bar_, {onThumb, 5}), 9);
  EXPECT_EQ(style_.GetScrollBarCursorKind(*bar_, {17, 5}), 0);
  Press(onThumb);
  ASSERT_TRUE(bar_->IsDragging());
  // During a drag the thumb's cursor wins everywhere, even over the arrows and the track.
  for (int32_t x : {3, 17, 96}) EXPECT_EQ(style_.GetScrollBarCursorKind(*bar_, {x, 5}), 9) << x;
}

TEST_F(YTexturedStyleScrollBarTest, ArrowPressesStepOnlyWhenTheLookHasArrows) {
  const struct Case {
    // A press at x = 3 hits a 16-pixel arrow and steps from 50 to 49. With no arrow the same point
    // is track before the thumb, and the page of 10 gives 40.
    int32_t arrow, expected;
  } cases[] = {{16, 49}, {0, 40}};  // a step back, or a page back on the track
  for (const Case& c : cases) {
    style_.GetItemLooks().hScrollBar.arrowSizeX = c.arrow;
    // Puts the scroll position back to 50, which the previous case's press has moved.
    bar_->SetPosition(50, false);
    Place();
    for (int32_t x = 0; x < 16; ++x) {
      if (c.arrow == 0) {
        EXPECT_NE(style_.GetScrollBarCursorKind(*bar_, {x, 5}), 4) << x;
      }
    }
    Press(3);
    EXPECT_EQ(bar_->GetScrollPosition(), c.expected) << c.arrow;
  }
}

TEST_F(YTexturedStyleScrollBarTest, AVerticalBarTakesTheVerticalLook) {
  bar_->SetVertical(true);
  // A vertical bar takes its lengths from the height fields of the vertical look; the horizontal
  // look is left unset here.
  style_.GetItemLooks().vScrollBar.arrowSizeY = 5;
  style_.GetItemLooks().vScrollBar.locatorMinimumHeight = 30;
  int32_t arrow = 0, thumb = 0;
  style_.GetScrollBarLengths(*bar_, arrow, thumb);
  EXPECT_EQ(arrow, 5);
  EXPECT_EQ(thumb, 30);
}

}  // namespace
