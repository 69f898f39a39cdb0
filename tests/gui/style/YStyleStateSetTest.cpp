// Style state sets: loading a set element with its defaults and scaling, failures that keep the
// set, the state chosen for the paint flags, reset and the quarter turn.
#include "gui/style/YStyleStateSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleLookTestSupport.h"
#include "gui/style/YStyleState.h"
#include "support/YAllocationCounter.h"
#include "../drawers/YRecordingDrawer.h"

namespace {

using style_look_test::Element;
using style_look_test::TGA;
using Set = YStyleStateSet;

// An 8 x 6 picture whose pixels are numbered row by row (alpha 255).
std::vector<uint32_t> Numbered(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels;
  // The low bits of a pixel are y * width + x, so a test can tell from a value where a pixel came
  // from: in the 8 x 6 picture the bottom-left one is number 40 and the last one 47.
  for (int32_t i = 0; i < width * height; ++i) pixels.push_back(0xFF000000u | static_cast<uint32_t>(i));
  return pixels;
}

// Each test works on one set that can be loaded several times in a row. That is how the tests see
// what a second load replaces, what it keeps and what a failed one leaves alone.
class YStyleStateSetTest : public ::testing::Test {
 protected:
  // The library holds one picture, named "img", so an image element with that id can be loaded,
  // and one without an id fails.
  void SetUp() override { style_.AdoptResources(style_look_test::Library({{"img", TGA(8, 6, Numbered(8, 6))}})); }

  // Reads xml into set_ at the size factor, keeping the element for a look at its tree.
  void Load(const std::string& xml, double factor = 1.0, YStyleScaling scaling = kStyleScaleOversampled) {
    // The factor is set before the load because the scaling takes it from the style. It is set on
    // every call, so a factor of 1.5 in one load does not carry over to the next one.
    style_.SetResizeFactor(factor);
    element_ = Element(xml);
    LoadStyleStateSet(set_, *element_, style_, scaling);
  }

  YStyle style_;
  Set set_;
  std::unique_ptr<YXMLItem> element_;
};

TEST_F(YStyleStateSetTest, ASetStartsEmptyAndZeroed) {
  for (const YStyleState& state : set_.states) {
    EXPECT_EQ(state.images.Count(), 0);
    EXPECT_EQ(state.images.Capacity(), 0);
    EXPECT_EQ(state.loaded, 0);
    EXPECT_EQ(state.valueSource, nullptr);
  }
  for (uint8_t opacity : set_.opacities) EXPECT_EQ(opacity, 0);
  // The OR of the seven numbers is 0 only when each of them is 0, so one expectation covers them
  // all, though a failure does not say which one was set.
  EXPECT_EQ(set_.borderX | set_.borderY | set_.contentOffsetX | set_.contentOffsetY | set_.defaultLayoutBorderX |
                set_.defaultLayoutBorderY | set_.invertClicked,
            0);
}

TEST_F(YStyleStateSetTest, ASetWithoutNormalGainsAnEmptyOneAndTakesTheDefaults) {
  Load("<image/>");
  // The load adds the missing "normal" to the element it is given, so the caller's tree changes.
  // The item found here was not in the XML text.
  const YXMLItem* normal = element_->FindSubitem(YString("normal"));
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->GetSubitemCount(), 0);
  EXPECT_EQ(normal->GetAttributeCount(), 0);
  EXPECT_EQ(set_.states[Set::kNormal].loaded, 1);
  EXPECT_EQ(set_.states[Set::kNormal].images.Count(), 0);
  // Normal has index 0 and the other states follow it, so starting at kFocused visits all but
  // normal. None of them has an element here, and unlike normal they are not created.
  for (int32_t i = Set::kFocused; i < Set::kStateCount; ++i) EXPECT_EQ(set_.states[i].loaded, 0) << i;
  for (uint8_t opacity : set_.opacities) EXPECT_EQ(opacity, 255);
  EXPECT_EQ(set_.borderX, 2);
  EXPECT_EQ(set_.borderY, 2);
  EXPECT_EQ(set_.contentOffsetX | set_.contentOffsetY | set_.defaultLayoutBorderX | set_.defaultLayoutBorderY |
                set_.invertClicked,
            0);
  const YStyleShapeSettings& shape = set_.states[Set::kNormal].shape;
  EXPECT_EQ(shape.width | shape.height | shape.cornerSize | shape.rectangleBorderX | shape.rectangleOffsetY, 0);
  EXPECT_EQ(shape.lineWidth, 1);
  EXPECT_EQ(shape.op, 1);
  EXPECT_EQ(shape.alpha, 255);
  EXPECT_EQ(shape.gradient, 16);
  EXPECT_EQ(shape.gradientType, kStyleGradientVerticalDouble);
  EXPECT_EQ(shape.cornerType, kStyleCornerRound);
  EXPECT_EQ(shape.inversion, kStyleInvertedAutomatic);
  EXPECT_EQ(set_.states[Set::kNormal].oversampling, 1);
}

TEST_F(YStyleStateSetTest, SetAttributesAreReadInAnyCaseAndTheSetsOwnAttributesAreEveryStatesDefaults) {
  // The two state elements show the order of precedence: focused gives its own line width, 6,
  // while disabled gives nothing and takes 5 and the minimum width 11 from the image element.
  Load("<image NORMALALPHA=\"10\" focusedalpha=\"20\" hlalpha=\"30\" FocusedHLalpha=\"40\" clickedalpha=\"50\""
       " clickedhlalpha=\"60\" disabledalpha=\"300\" borderx=\"3\" bordery=\"-4\" contentoffsetx=\"5\""
       " contentoffsety=\"6\" deflayoutborderx=\"7\" deflayoutbordery=\"9\" invertclicked=\"1\" linewidth=\"5\" minw=\"11\">"
       "<focused linewidth=\"6\"/><disabled/></image>",
       1.5);
  // The array follows the order of the state indices: normal, focused, highlighted, focused and
  // highlighted, clicked, clicked and highlighted, disabled.
  const uint8_t opacities[] = {10, 20, 30, 40, 50, 60, 255};  // an opacity past 255 is 255
  for (int32_t i = 0; i < Set::kStateCount; ++i) EXPECT_EQ(set_.opacities[i], opacities[i]) << i;
  // Nothing oversampled: borders and offsets as written even at 1.5; layout borders always scaled.
  EXPECT_EQ(set_.borderX, 3);
  EXPECT_EQ(set_.borderY, -4);
  EXPECT_EQ(set_.contentOffsetX, 5);
  EXPECT_EQ(set_.contentOffsetY, 6);
  EXPECT_EQ(set_.defaultLayoutBorderX, 10);  // 10.5 to even
  EXPECT_EQ(set_.defaultLayoutBorderY, 14);  // 13.5 to even
  EXPECT_EQ(set_.invertClicked, 1);
  EXPECT_EQ(set_.states[Set::kNormal].shape.lineWidth, 5);
  EXPECT_EQ(set_.states[Set::kFocused].shape.lineWidth, 6);
  EXPECT_EQ(set_.states[Set::kDisabled].shape.lineWidth, 5);
  EXPECT_EQ(set_.states[Set::kDisabled].minw, 11);
  // An element is enough to make a state count as loaded, even an empty one without images.
  // Clicked has an opacity in this set but no element, so it stays absent.
  EXPECT_EQ(set_.states[Set::kDisabled].loaded, 1);
  EXPECT_EQ(set_.states[Set::kClicked].loaded, 0);
}

// Borders written for an oversampled picture are in its pixels; the picture and its corners come
// to display size with them, the shape at the style's factor alone.
TEST_F(YStyleStateSetTest, OversampledImagesBringBordersAndShapesToTheStylesSize) {
  // Picture, borders and shape follow different rules. With oversampling 2 at factor 1.0 the
  // border 9 becomes 4 and the 8 x 6 picture 4 x 3, while the line width stays 2. In the knob row
  // picture and border stay as written, yet the line width doubles to 4. The layout border takes
  // the factor in every row, as in 3 x 1.5 = 4.5, rounded to the even 4.
  const struct {
    const char* name;
    double factor;
    const char* oversampling;
    YStyleScaling scaling;
    int32_t borderX, layoutX, width, height, hcorner, lineWidth, rectangleBorderX;
  } cases[] = {
      {"os 2 at 1.0", 1.0, "2", kStyleScaleOversampled, 4, 3, 4, 3, 2, 2, 4},
      {"os 2 at 1.5", 1.5, "2", kStyleScaleOversampled, 7, 4, 6, 4, 3, 3, 6},  // 13.5 to 14, / 2
      {"os 1 at 2.0", 2.0, "1", kStyleScaleOversampled, 9, 6, 8, 6, 5, 2, 4},  // nothing scaled
      {"os 1, every image, at 2.0", 2.0, "1", kStyleScaleAll, 9, 6, 16, 12, 10, 4, 8},
      {"os 2, knob images, at 2.0", 2.0, "2", kStyleScaleNone, 9, 6, 8, 6, 5, 4, 8},
      {"os 0 counts as 1", 1.0, "0", kStyleScaleAll, 9, 3, 8, 6, 5, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The border is written on the set but the oversampling on an image inside normal, so the
    // final border depends on something deeper in the tree than the border itself.
    Load(std::string("<image borderx=\"9\" deflayoutborderx=\"3\" linewidth=\"2\" rectangleborderx=\"4\"><normal>"
                     "<image id=\"img\" hcorner=\"5\" Oversampling=\"") +
             c.oversampling + "\"/></normal></image>",
         c.factor, c.scaling);
    const YStyleState& normal = set_.states[Set::kNormal];
    ASSERT_EQ(normal.images.Count(), 1);
    const YStyleImageEntry& image = *normal.images[0];
    EXPECT_EQ(set_.borderX, c.borderX);
    EXPECT_EQ(set_.defaultLayoutBorderX, c.layoutX);
    EXPECT_EQ(image.bitmap.Width(), c.width);
    EXPECT_EQ(image.bitmap.Height(), c.height);
    // The size kept in the state is the one after scaling, equal to the bitmap's width and not to
    // the 8 pixels of the source.
    EXPECT_EQ(normal.firstImageSize.width, c.width);
    EXPECT_EQ(image.settings.hcorner, c.hcorner);
    EXPECT_EQ(image.settings.minw, 11);  // 2 x hcorner + 1 as read, never rescaled
    EXPECT_EQ(normal.shape.lineWidth, c.lineWidth);
    EXPECT_EQ(normal.shape.rectangleBorderX, c.rectangleBorderX);
  }
}

TEST_F(YStyleStateSetTest, ImagesAreReadInOrderOneSlotAtATimeAndAnAbsentStateIsEmptied) {
  // The same id may occur more than once and gives one entry each time. The different minimum
  // widths, 40 and 20, show that the entries keep the order of the elements.
  Load("<image><normal><image id=\"img\" minw=\"40\"/><image id=\"img\" minw=\"20\"/><image id=\"img\"/></normal>"
       "<clicked><image id=\"img\"/></clicked></image>");
  const YStyleState& normal = set_.states[Set::kNormal];
  ASSERT_EQ(normal.images.Count(), 3);
  EXPECT_EQ(normal.images.Capacity(), 3);
  EXPECT_EQ(normal.images[0]->settings.minw, 40);
  EXPECT_EQ(normal.images[1]->settings.minw, 20);
  EXPECT_EQ(set_.states[Set::kClicked].loaded, 1);
  const double value = 0.5;
  set_.states[Set::kClicked].valueSource = &value;  // the knob loader's, kept by a load
  // The second element has no clicked state, so the load must release what the first one put
  // there. A null item array shows that the storage is gone too, not just the count.
  Load("<image><normal/></image>");
  EXPECT_EQ(set_.states[Set::kNormal].images.Count(), 0);
  const YStyleState& clicked = set_.states[Set::kClicked];
  EXPECT_EQ(clicked.loaded, 0);
  EXPECT_EQ(clicked.images.Count(), 0);
  EXPECT_EQ(clicked.images.Items(), nullptr);
  EXPECT_EQ(clicked.valueSource, &value);
}

TEST_F(YStyleStateSetTest, AFailingImageLeavesTheSetAsItWas) {
  Load("<image borderx=\"5\" normalalpha=\"90\"><normal><image id=\"img\"/></normal><hl><image id=\"img\"/></hl></image>");
  try {
    // The faulty image comes last, after a new border, a new opacity and an empty normal. A load
    // that wrote straight into the set would by then have changed all three, so the old values
    // below prove that nothing is stored until everything has been read.
    Load("<image borderx=\"7\" normalalpha=\"10\"><normal/><clicked><image hcorner=\"1\"/></clicked></image>");
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not find required attribute (id).");
  }
  EXPECT_EQ(set_.borderX, 5);
  EXPECT_EQ(set_.opacities[Set::kNormal], 90);
  EXPECT_EQ(set_.states[Set::kNormal].images.Count(), 1);
  // The second element has no highlighted state, and a completed load would have emptied it. It is
  // still loaded, so the clearing of absent states is held back as well.
  EXPECT_EQ(set_.states[Set::kHighlighted].loaded, 1);
  EXPECT_EQ(set_.states[Set::kClicked].loaded, 0);
  // Loading a state alone fails the same way and keeps it too.
  YStyleState state;
  const std::unique_ptr<YXMLItem> good = Element("<normal><image id=\"img\"/></normal>");
  EXPECT_EQ(LoadStyleState(state, *good, style_, YStyleState(), kStyleScaleOversampled), 1);
  // The first image is good and the failure comes at the second, so neither the minimum width 3
  // nor the image already read may reach the state.
  const std::unique_ptr<YXMLItem> bad = Element("<normal minw=\"3\"><image id=\"img\"/><image/></normal>");
  EXPECT_THROW(LoadStyleState(state, *bad, style_, YStyleState(), kStyleScaleOversampled), YException);
  EXPECT_EQ(state.images.Count(), 1);
  EXPECT_EQ(state.minw, 0);
}

// Which look a control gets, present meaning loaded, and at which opacity.
TEST_F(YStyleStateSetTest, ThePaintFlagsChooseAPresentStateAndItsOpacity) {
  // The opacities run from 10 for index 0 to 70 for index 6, so the opacity in a result tells
  // which index it was taken from.
  for (int32_t i = 0; i < Set::kStateCount; ++i) set_.opacities[i] = static_cast<uint8_t>(10 * (i + 1));
  constexpr uint8_t E = Set::kPaintEnabled, F = Set::kPaintFocused, H = Set::kPaintHighlighted, C = Set::kPaintClicked;
  // The opacity follows the flags and not the state that is drawn: a clicked control with only
  // normal present draws normal at the clicked opacity, 50. Without the enabled flag the other
  // flags do not count, and the result is disabled at 70. When the combined focused and
  // highlighted look is missing, focused goes before highlighted, still at 40.
  const struct {
    const char* name;
    std::vector<int32_t> present;  // besides normal
    uint8_t flags;
    int32_t state;
    uint8_t opacity;
  } cases[] = {
      {"only normal, disabled", {}, 0, Set::kNormal, 70},
      {"only normal, clicked", {}, E | C, Set::kNormal, 50},
      {"only normal, clicked and highlighted", {}, E | C | H, Set::kNormal, 60},
      {"disabled present", {Set::kDisabled}, F | H, Set::kDisabled, 70},
      {"focused and hl, both flags", {Set::kFocused, Set::kHighlighted}, E | F | H, Set::kFocused, 40},
      {"hl only, focused and highlighted", {Set::kHighlighted}, E | F | H, Set::kHighlighted, 40},
      {"focusedhl present", {Set::kFocusedHighlighted, Set::kFocused}, E | F | H, Set::kFocusedHighlighted, 40},
      {"focused missing", {}, E | F, Set::kNormal, 20},
      {"highlighted", {Set::kHighlighted}, E | H, Set::kHighlighted, 30},
      {"plain", {Set::kHighlighted, Set::kFocused}, E, Set::kNormal, 10},
      {"clickedhl", {Set::kClicked, Set::kClickedHighlighted}, E | C | H, Set::kClickedHighlighted, 60},
      {"clickedhl missing", {Set::kClicked}, E | C | H, Set::kClicked, 60},
      {"clicked, not highlighted", {Set::kClicked, Set::kClickedHighlighted}, E | C, Set::kClicked, 50},
      {"clicked falls through to focused", {Set::kFocused}, E | C | F, Set::kFocused, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The set is shared by all rows, so the marks of the row before are cleared first. No images
    // are needed, because the choice goes by the loaded mark alone.
    for (YStyleState& state : set_.states) state.loaded = 0;
    set_.states[Set::kNormal].loaded = 1;
    for (int32_t state : c.present) set_.states[state].loaded = 1;
    const YStyleStateChoice chosen = set_.Select(c.flags);
    EXPECT_EQ(chosen.state, c.state);
    EXPECT_EQ(chosen.opacity, c.opacity);
  }
}

TEST_F(YStyleStateSetTest, PaintDrawsTheChosenStateAtItsOpacity) {
  // With only normal present, each row draws the same picture, and just the opacity changes: 38
  // for disabled, 200 for clicked and the default 255 for a plain enabled control.
  Load("<image disabledalpha=\"38\" clickedalpha=\"200\"><normal><image id=\"img\"/></normal></image>");
  YControl control;
  const struct {
    uint8_t flags;
    const char* call;
  } cases[] = {
      {0, "BitBlt 0,0,7,5 <- 0,0 a38 m1"},
      {Set::kPaintEnabled | Set::kPaintClicked, "BitBlt 0,0,7,5 <- 0,0 a200 m1"},
      {Set::kPaintEnabled, "BitBlt 0,0,7,5 <- 0,0 a255 m1"},
  };
  for (const auto& c : cases) {
    // A new drawer for each row keeps the recorded calls apart. Comparing with a list of one also
    // shows that nothing else was drawn.
    drawer_test::YRecordingDrawer drawer;
    // The right and bottom edges belong to the rectangle, so 0,0,7,5 is 8 x 6 pixels, just the
    // size of the picture.
    set_.Paint(control, drawer, YRect{0, 0, 7, 5}, c.flags, YStyleImageFit::kResizable);
    EXPECT_EQ(drawer.Drawn(), std::vector<std::string>{c.call});
  }
}

TEST_F(YStyleStateSetTest, ResetFreesTheImagesAndClearsTheMetricsButKeepsOpacitiesAndShapes) {
  // The five metrics tested for zero below are all different from zero after this load; the
  // vertical border gets its 2 from the default.
  Load("<image borderx=\"3\" contentoffsety=\"1\" deflayoutbordery=\"2\" invertclicked=\"1\" hlalpha=\"30\""
       " linewidth=\"4\"><normal><image id=\"img\"/></normal><hl><image id=\"img\"/></hl></image>");
  set_.Reset();
  for (const YStyleState& state : set_.states) {
    EXPECT_EQ(state.images.Count(), 0);
    EXPECT_EQ(state.images.Items(), nullptr);
    EXPECT_EQ(state.loaded, 0);
  }
  EXPECT_EQ(set_.borderX | set_.borderY | set_.contentOffsetY | set_.defaultLayoutBorderY | set_.invertClicked, 0);
  // A set after Reset is therefore not the same as a new one, whose opacities are 0.
  EXPECT_EQ(set_.opacities[Set::kHighlighted], 30);
  EXPECT_EQ(set_.states[Set::kHighlighted].shape.lineWidth, 4);
}

TEST_F(YStyleStateSetTest, TransposeTurnsPicturesAndSwapsNumbersAndTwiceRestoresTheNumbersOnly) {
  Load("<image borderx=\"1\" bordery=\"2\" contentoffsetx=\"3\" contentoffsety=\"4\" deflayoutborderx=\"5\""
       " deflayoutbordery=\"6\" normalalpha=\"77\"><normal minw=\"7\" minh=\"8\" hfill=\"HPattern\""
       " width=\"30\" height=\"40\" rectangleborderx=\"9\" rectanglebordery=\"10\" rectangleofsx=\"11\""
       " rectangleofsy=\"12\"><image id=\"img\" minw=\"13\" minh=\"14\" hcorner=\"1\" vcorner=\"2\"/></normal></image>");
  // The unturned picture is kept aside, since the entry's own bitmap is replaced by each turn.
  const YBitmap original = set_.states[Set::kNormal].images[0]->bitmap;
  // The numbers are listed in horizontal and vertical pairs, with the opacity 77 as the one value
  // without a partner. Everything is looked up again on each call, so nothing from before a turn
  // is held.
  const auto numbers = [this] {
    const YStyleState& s = set_.states[Set::kNormal];
    const YStyleImageEntry& e = *s.images[0];
    return std::vector<int32_t>{set_.borderX, set_.borderY, set_.contentOffsetX, set_.contentOffsetY,
                                set_.defaultLayoutBorderX, set_.defaultLayoutBorderY, set_.opacities[0],
                                s.minw, s.minh, s.hfill, s.vfill, s.shape.width, s.shape.height,
                                s.shape.rectangleBorderX, s.shape.rectangleBorderY, s.shape.rectangleOffsetX,
                                s.shape.rectangleOffsetY, e.settings.minw, e.settings.minh, e.settings.hcorner,
                                e.settings.vcorner};
  };
  const std::vector<int32_t> before = numbers();
  EXPECT_EQ(before, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 77, 7, 8, 1, 0, 30, 40, 9, 10, 11, 12, 13, 14, 1, 2}));
  // The entry gets a variant so that the empty list expected after the turn means something: what
  // was derived from the unturned picture must not outlive it.
  set_.states[Set::kNormal].images[0]->variants.Add(new YStyleImageVariant);
  set_.Transpose();
  EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 1, 4, 3, 6, 5, 77, 8, 7, 0, 1, 40, 30, 10, 9, 12, 11, 14, 13, 2, 1}));
  const YBitmap& turned = set_.states[Set::kNormal].images[0]->bitmap;
  ASSERT_EQ(turned.Width(), 6);
  ASSERT_EQ(turned.Height(), 8);
  // Pixel 40 in the first place shows a clockwise quarter turn. A mirroring along the diagonal
  // would also give 6 x 8 but would leave pixel 0 there.
  EXPECT_EQ(turned.Pixels()[0], original.Pixels()[5 * 8]);  // the bottom-left corner comes to the top left
  EXPECT_EQ(set_.states[Set::kNormal].images[0]->variants.Count(), 0);
  set_.Transpose();
  EXPECT_EQ(numbers(), before);
  const YBitmap& halfTurn = set_.states[Set::kNormal].images[0]->bitmap;
  ASSERT_EQ(halfTurn.Width(), 8);
  // Two quarter turns make a half turn, so pixel 0 now holds number 47 and the picture is upside
  // down, although the swapped numbers are back where they began.
  for (int32_t i = 0; i < 48; ++i) EXPECT_EQ(halfTurn.Pixels()[i], original.Pixels()[47 - i]) << i;
}

TEST_F(YStyleStateSetTest, TransposeThatRunsOutOfMemoryLeavesTheSetAsItWas) {
  Load("<image borderx=\"1\" bordery=\"2\"><normal minw=\"7\" minh=\"8\"><image id=\"img\" minw=\"13\" minh=\"14\"/>"
       "</normal><focused minw=\"3\"><image id=\"img\"/></focused></image>");
  const YBitmap original = set_.states[Set::kNormal].images[0]->bitmap;
  // This runs after each failed attempt and looks at both states, so a turn that had finished the
  // first state and stopped before the second would show.
  const auto unchanged = [&](int64_t allowed) {
    EXPECT_EQ(set_.borderX, 1) << allowed;
    EXPECT_EQ(set_.states[Set::kNormal].minw, 7) << allowed;
    EXPECT_EQ(set_.states[Set::kFocused].minw, 3) << allowed;
    const YStyleImageEntry& first = *set_.states[Set::kNormal].images[0];
    EXPECT_EQ(first.settings.minw, 13) << allowed;
    for (int32_t state : {Set::kNormal, Set::kFocused}) {
      const YBitmap& bitmap = set_.states[state].images[0]->bitmap;
      ASSERT_EQ(bitmap.Size(), original.Size()) << allowed << " " << state;
      // Pixel 1 tells the positions apart: it is number 1 in the unturned picture but number 32,
      // from the row above the bottom-left corner, after a quarter turn.
      EXPECT_EQ(bitmap.Pixels()[1], original.Pixels()[1]) << allowed << " " << state;
    }
  };
  int32_t failures = 0;
  // Each round lets one more allocation through, until the turn succeeds. The limit of 100 ends
  // the test if it never does.
  for (int64_t allowed = 0;; ++allowed) {
    ASSERT_LT(allowed, 100);
    test_support::FailAllocationAfter(allowed);
    try {
      set_.Transpose();
      // The counter is switched off on both ways out, here because the break skips the call below
      // the catch. Left on, it could fail the allocations of the test itself.
      test_support::FailAllocationAfter(-1);
      break;
    } catch (const std::bad_alloc&) {
      ++failures;
    }
    test_support::FailAllocationAfter(-1);
    unchanged(allowed);
  }
  // The list of the turned copies is the step the counter can fail; the pixels come from malloc,
  // which it does not reach, and are made in the same stretch, before anything of the set changes.
  EXPECT_EQ(failures, 1);
  // The vertical border now holds the old horizontal one, so the set was turned exactly once, with
  // no trace of the failed attempt.
  EXPECT_EQ(set_.borderY, 1);
  EXPECT_EQ(set_.states[Set::kFocused].images[0]->bitmap.Width(), original.Height());
}

}  // namespace
