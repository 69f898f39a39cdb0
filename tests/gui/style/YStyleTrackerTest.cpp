// The slider look: loading a tracker element, the geometry of value button, travel and pointer,
// the painting of track, selector and pointers through their clips, and the textured style's
// tracker hooks on it.
#include "gui/style/YStyleTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/values/YTracker.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleLookTestSupport.h"
#include "gui/style/YTexturedStyle.h"
#include "model/parameters/YSetting.h"
#include "../drawers/YRecordingDrawer.h"

namespace {

using style_look_test::Element;
using style_look_test::TGA;
using Set = YStyleStateSet;
using Calls = std::vector<std::string>;

// Every pixel has the same value, since the tests here check rectangles, picture counts and
// recorded calls, not colours.
std::vector<uint32_t> TrackerPixels(int32_t width, int32_t height) {
  return std::vector<uint32_t>(static_cast<size_t>(width * height), 0xFF808080u);
}

// Far larger than any rectangle painted here, so it cuts nothing off, and its text is what Clips
// recognises as a restore.
constexpr YRect kTrackerNoClip{-1000000, -1000000, 1000000, 1000000};

// The recording drawer with the style services a control's own content asks for: no fonts, black,
// metrics 0, lengths unscaled.
class YContentRecordingDrawer : public drawer_test::YRecordingDrawer {
 public:
  YContentRecordingDrawer() : YRecordingDrawer(kTrackerNoClip) {}
  YFont* GetFont(int32_t) override { return nullptr; }
  YColor& GetColor(YColor& out, int32_t) override { return out = 0xFF000000u; }
  YColor& AdjustColor(YColor& out, YColor colour) override { return out = colour; }
  int32_t GetMetric(int32_t) override { return 0; }
  int32_t Scale(int32_t length) override { return length; }
};

// Pictures by width: "w80" and "w40" value buttons 10 high, "p20" a 20 x 10 pointer, "t" a track.
class YStyleTrackerTest : public ::testing::Test {
 protected:
  // The pictures are adopted before any element is loaded, because the elements name them by id.
  void SetUp() override {
    style_.AdoptResources(style_look_test::Library({{"w80", TGA(80, 10, TrackerPixels(80, 10))},
                                                    {"w40", TGA(40, 10, TrackerPixels(40, 10))},
                                                    {"p20", TGA(20, 10, TrackerPixels(20, 10))},
                                                    {"t", TGA(8, 8, TrackerPixels(8, 8))}}));
  }
  // Loads xml into a look that has been reset, so nothing of an earlier case stays. The direction
  // is set after the reset, which might otherwise overwrite it, and before the load, which may
  // then rely on it.
  void Load(const std::string& xml, bool vertical = false) {
    element_ = Element(xml);
    ResetStyleTracker(look_);
    look_.vertical = vertical ? 1 : 0;
    LoadStyleTracker(look_, *element_, style_);
  }
  // Makes a slider at the window's origin, with maximum_ as its second setting when asked for. The
  // layout runs after the size is set, so the look is measured against a control that already has
  // its place.
  YTracker& MakeTracker(YSize size, bool withMaximum = false) {
    auto* tracker = new YTracker(&window_.Root(), YString("Width"), &value_, false, withMaximum ? &maximum_ : nullptr,
                                 false);
    tracker->SetPosition({0, 0});
    tracker->SetSize(size);
    window_.Layout();
    return *tracker;
  }
  struct Layout {
    YRect rect;
    YSize pointer;
    YRect button;
    int32_t start = 0;
    int32_t end = 0;
  };
  // The rectangle goes in whole and comes back without the part the value button took, so out.rect
  // is the track that is left. start and end are the two ends of the travel, where the values 0
  // and 1 lie.
  Layout Lay(YControl& control, YRect rect, bool showValueButton = true) {
    Layout out;
    out.rect = rect;
    LayoutStyleTracker(look_, control, out.rect, out.pointer, out.button, out.start, out.end, showValueButton);
    return out;
  }
  // The clips the painter set, without the restores to the whole drawer.
  Calls Clips(const drawer_test::YRecordingDrawer& drawer) const {
    Calls out;
    // rfind with position 0 matches only at the beginning of the call's text. Restores are told
    // apart by their rectangle alone, so a test must not paint with kTrackerNoClip as a clip of
    // its own.
    for (const std::string& c : drawer.calls)
      if (c.rfind("SetClip", 0) == 0 && c != "SetClip " + drawer_test::Text(kTrackerNoClip)) out.push_back(c);
    return out;
  }

  YStyle style_;
  YStyleTracker look_;
  std::unique_ptr<YXMLItem> element_;
  gui_kit::YControlTestWindow window_{{300, 200}};
  // The two settings below point at these numbers, which is why they are declared first. The
  // painting tests pass from and to themselves, so the expected positions do not come from 0.2 and
  // 0.8.
  double low_ = 0.2, high_ = 0.8;
  YValueSetting value_{&low_, 0.0, 1.0};
  YValueSetting maximum_{&high_, 0.0, 1.0};
};

// Without enablepointer the pointer group is skipped, though its picture exists, while
// resizepointerx is still read. The normal state of the track's image counts as loaded even when
// the element has no image.
TEST_F(YStyleTrackerTest, AnElementReadsItsDefaultsAndThePointerGroupOnlyWithItsSwitch) {
  Load("<tracker bordersize=\"3\" valuebordersize=\"2\" resizepointerx=\"0\"><pointer><normal><image id=\"p20\"/>"
       "</normal></pointer></tracker>");
  EXPECT_EQ(look_.borderSize, 3);
  EXPECT_EQ(look_.valueBorderSize, 2);
  EXPECT_EQ(look_.selectorOverlay, 0);
  EXPECT_EQ(look_.enablePointer, 0);
  EXPECT_EQ(look_.resizePointerX, 0);
  EXPECT_EQ(look_.pointer.states[Set::kNormal].images.Count(), 0);
  EXPECT_EQ(look_.image.states[Set::kNormal].loaded, 1);
  Load("<tracker enablepointer=\"257\" resizepointerx=\"0\"><pointer><normal><image id=\"p20\"/></normal></pointer></tracker>");
  // The switch was written as 257 and must be kept as 1, not as the raw number.
  EXPECT_EQ(look_.enablePointer, 1);
  EXPECT_EQ(look_.resizePointerX, 0);
  EXPECT_EQ(look_.resizePointerY, 1);
  EXPECT_EQ(look_.pointer.states[Set::kNormal].images.Count(), 1);
  // The look is deliberately not reset here: the image without an id makes the load throw while
  // the pointer of the step before is still in place, and its one picture must survive.
  element_ = Element("<tracker enablepointer=\"1\"><pointer><normal><image/></normal></pointer></tracker>");
  EXPECT_THROW(LoadStyleTracker(look_, *element_, style_), YException);
  EXPECT_EQ(look_.pointer.states[Set::kNormal].images.Count(), 1);
}

// Rectangles include their last row and column, so {0, 0, -1, -1} is empty and means no button. An
// 80-wide picture would need about 107 columns and gets no button in 100. The 40-wide one gets
// columns 39 to 99, and the track ends just before it, at 38.
TEST_F(YStyleTrackerTest, AHorizontalValueButtonNeedsAThirdMoreRoomThanItsWidth) {
  YTracker& tracker = MakeTracker({100, 20});
  struct Case {
    const char* image;
    double factor;
    YRect button;
    int32_t right;
  };
  for (const Case& c : {Case{"w80", 1.0, {0, 0, -1, -1}, 99}, Case{"w40", 1.0, {39, 0, 99, 19}, 38},
                        Case{"w40", 1.5, {0, 0, -1, -1}, 99}}) {
    // The factor is set before the load so that the look is read and laid out with the same one.
    // The last case leaves 1.5 in force for the vertical layout after the loop.
    style_.SetResizeFactor(c.factor);
    Load(std::string("<tracker enablevaluebutton=\"1\"><valuebutton><normal><image id=\"") + c.image +
         "\"/></normal></valuebutton></tracker>");
    const Layout laid = Lay(tracker, {0, 0, 99, 19});
    EXPECT_EQ(drawer_test::Text(laid.button), drawer_test::Text(c.button)) << c.image << " " << c.factor;
    EXPECT_EQ(laid.rect.right, c.right) << c.image << " " << c.factor;
    EXPECT_EQ(laid.end, c.right);
  }
  // The vertical look's button takes the bottom rows, at least 16 (scaled) high.
  Load("<tracker enablevaluebutton=\"1\"><valuebutton><normal><image id=\"w40\"/></normal></valuebutton></tracker>", true);
  const Layout vertical = Lay(tracker, {0, 0, 29, 99});
  EXPECT_EQ(drawer_test::Text(vertical.button), "0,83,29,99");
  EXPECT_EQ(vertical.rect.bottom, 82);
  // A vertical travel starts at the bottom, so it begins at the last row the button leaves free.
  EXPECT_EQ(vertical.start, 82);
  // Not asked for: no button.
  style_.SetResizeFactor(1.0);
  EXPECT_TRUE(Lay(tracker, {0, 0, 99, 19}, false).button.IsEmpty());
}

// Across the track the pointer takes the track's full size, and along it the size follows in
// proportion unless that direction's switch is 0. Switching off the direction across leaves the
// picture at its own 20 x 10. Each end of the travel moves in by half the pointer plus both
// borders: in the last case 20 / 2 + 2 + 1 = 13, so it runs from 13 to 99 - 13 = 86.
TEST_F(YStyleTrackerTest, APointerIsStretchedAcrossTheTrackAndShortensTheTravel) {
  YTracker& tracker = MakeTracker({100, 30});
  const std::string pointer = "<pointer><normal><image id=\"p20\"/></normal></pointer>";
  struct Case {
    bool vertical;
    const char* switches;
    YRect rect;
    YSize size;
    int32_t start, end;
  };
  for (const Case& c : {
           Case{true, "", {0, 0, 29, 99}, {30, 16}, 99 - 8, 0 + 8},
           Case{true, " resizepointery=\"0\"", {0, 0, 29, 99}, {30, 10}, 99 - 5, 5},
           Case{true, " resizepointerx=\"0\"", {0, 0, 29, 99}, {20, 10}, 94, 5},
           Case{false, "", {0, 0, 99, 29}, {62, 30}, 31, 99 - 31},
           Case{false, " resizepointerx=\"0\" bordersize=\"2\" valuebordersize=\"1\"", {0, 0, 99, 29}, {20, 30}, 13, 86},
       }) {
    Load(std::string("<tracker enablepointer=\"1\"") + c.switches + ">" + pointer + "</tracker>", c.vertical);
    const Layout laid = Lay(tracker, c.rect);
    EXPECT_EQ(laid.pointer.width, c.size.width) << c.vertical << c.switches;
    EXPECT_EQ(laid.pointer.height, c.size.height) << c.vertical << c.switches;
    EXPECT_EQ(laid.start, c.start) << c.vertical << c.switches;
    EXPECT_EQ(laid.end, c.end) << c.vertical << c.switches;
  }
}

// A pointer set without images and without a size would divide by zero: it keeps its size.
TEST_F(YStyleTrackerTest, AnEmptyPointerKeepsItsSizeOfNothing) {
  YTracker& tracker = MakeTracker({100, 30});
  for (bool vertical : {false, true}) {
    Load("<tracker enablepointer=\"1\"><pointer/></tracker>", vertical);
    // Half of nothing is taken off the travel, so it spans the whole rectangle: columns 0 to 99,
    // or rows 29 up to 0 for the vertical look.
    const Layout laid = Lay(tracker, {0, 0, 99, 29});
    EXPECT_EQ(laid.pointer.width, 0) << vertical;
    EXPECT_EQ(laid.pointer.height, 0) << vertical;
    EXPECT_EQ(laid.start, vertical ? 29 : 0);
    EXPECT_EQ(laid.end, vertical ? 0 : 99);
  }
}

// Track and selector share the columns 10 to 109 without overlap or gap, and the track's parts are
// painted before the selector. For 0.25 the range starts at 10 + 0.25 * 99 = 34.75, cut to 34, so
// the track before it ends at 33. Even at 1.0 the last column, 109, stays with the track.
TEST_F(YStyleTrackerTest, TheSelectedRangeIsPaintedThroughItsClipAndTheTrackBesideIt) {
  YTracker& tracker = MakeTracker({120, 20});
  const std::string sets = "<image><normal><image id=\"t\"/></normal></image><selector><normal><image id=\"t\"/></normal></selector>";
  struct Case {
    double from, to;
    int32_t overlay;
    Calls clips;
  };
  // Given for both ends it means that there is no range, and the track is then painted through one
  // clip over its whole length.
  const double none = kStyleTrackerNone;
  for (const Case& c : {
           Case{0.0, 0.5, 0, {"SetClip 60,0,109,19", "SetClip 10,0,59,19"}},
           Case{none, none, 0, {"SetClip 10,0,109,19"}},
           Case{0.25, 1.0, 0, {"SetClip 10,0,33,19", "SetClip 109,0,109,19", "SetClip 34,0,108,19"}},
           Case{0.0, 0.5, 1, {"SetClip 10,0,59,19"}},
       }) {
    Load("<tracker selectoroverlay=\"" + std::to_string(c.overlay) + "\">" + sets + "</tracker>");
    drawer_test::YRecordingDrawer drawer(kTrackerNoClip);
    EXPECT_TRUE(PaintStyleTracker(look_, tracker, drawer, c.from, c.to, {10, 0, 109, 19}, Set::kPaintEnabled, true));
    EXPECT_EQ(Clips(drawer), c.clips) << c.from << " " << c.to << " " << c.overlay;
    // After painting, the drawer must have its whole clip back, or what is painted next would be
    // cut to the selector.
    EXPECT_EQ(drawer.GetClipRect().left, kTrackerNoClip.left);
  }
  // The vertical look: to is the top end, values grow upward.
  Load("<tracker>" + sets + "</tracker>", true);
  drawer_test::YRecordingDrawer drawer(kTrackerNoClip);
  PaintStyleTracker(look_, tracker, drawer, 0.0, 0.5, {0, 10, 19, 109}, Set::kPaintEnabled, true);
  // Half of the travel up from row 109 is 109 - 49.5 = 59.5, cut to 59: the selector takes rows 59
  // to 109 and the track the rows above.
  EXPECT_EQ(Clips(drawer), (Calls{"SetClip 0,10,19,58", "SetClip 0,59,19,109"})) << ::testing::PrintToString(drawer.calls);
}

// With resizepointery at 0 a horizontal look keeps the pointer at its picture's size, so it is
// drawn by BitBlt while the stretched track is not. That is how the recorded calls tell the two
// apart. Painting returns true for the bar and false for a slider with pointers.
TEST_F(YStyleTrackerTest, PointersLieOverTheContentExceptOnAProgressBar) {
  Load("<tracker enablepointer=\"1\" resizepointery=\"0\"><image><normal><image id=\"t\"/></normal></image>"
       "<pointer><normal><image id=\"p20\"/></normal></pointer></tracker>");
  auto* bar = new YProgressBar(&window_.Root(), YString("Progress"));
  bar->SetSize({120, 20});
  YContentRecordingDrawer barDrawer;
  EXPECT_TRUE(PaintStyleTracker(look_, *bar, barDrawer, kStyleTrackerNone, 0.5, {0, 0, 119, 19}, Set::kPaintEnabled, true));
  // The pointer, as large as its picture, would be a plain BitBlt; the track is stretched.
  ASSERT_FALSE(barDrawer.Drawn().empty());
  // A result other than 0 means that the call does not begin with BitBlt, so no pointer was drawn
  // on the bar.
  for (const std::string& c : barDrawer.Drawn()) EXPECT_NE(c.rfind("BitBlt ", 0), 0u) << c;

  // One value: the pointer centred on to; two: another on from. Track 10 .. 109 less half the pointer.
  for (bool two : {false, true}) {
    YTracker& tracker = MakeTracker({120, 20}, two);
    YContentRecordingDrawer drawer;
    EXPECT_FALSE(PaintStyleTracker(look_, tracker, drawer, two ? 0.0 : kStyleTrackerNone, 0.5, {10, 0, 109, 19},
                                   Set::kPaintEnabled, true));
    // Only the target rectangle is kept; the text from " <-" on is cut off. A pointer centred on
    // 59 covers columns 49 to 68, and its 10 rows are centred in 20 as 5 to 14. The pointer on to
    // is drawn first, so the one on from lies on top where they meet.
    Calls pointers;
    for (const std::string& c : drawer.Drawn())
      if (c.rfind("BitBlt ", 0) == 0) pointers.push_back(c.substr(0, c.find(" <-")));
    // start 20, end 99: 0.5 at 20 + 39 = 59, 0 at 20.
    EXPECT_EQ(pointers, two ? (Calls{"BitBlt 49,5,68,14", "BitBlt 10,5,29,14"}) : (Calls{"BitBlt 49,5,68,14"}));
    // Removed before the next round, so that the slider with two values is not laid out beside
    // this one.
    delete &tracker;
  }
}

// A width of 101 gives the columns 0 to 100, so 50 is exactly half way, and 500, far past the end,
// is held at 1.0. The vertical look has its direction from the style itself, as no element was
// loaded into it.
TEST_F(YStyleTrackerTest, TheTexturedStyleAnswersFromItsSliderLooks) {
  YTexturedStyle textured;
  YTracker& tracker = MakeTracker({101, 20});
  element_ = Element("<tracker/>");
  LoadStyleTracker(textured.GetTrackerLook(), *element_, textured);
  EXPECT_DOUBLE_EQ(textured.TrackerPositionToValue(tracker, 50), 0.5);
  EXPECT_DOUBLE_EQ(textured.TrackerPositionToValue(tracker, 500), 1.0);
  EXPECT_TRUE(textured.GetTrackerValueButtonRect(tracker).IsEmpty());
  EXPECT_EQ(textured.GetVTrackerLook().vertical, 1);

  // A slider no wider than its borders has no travel: 0, never a NaN or an infinity.
  tracker.SetSize({10, 20});
  element_ = Element("<tracker bordersize=\"5\"/>");
  LoadStyleTracker(textured.GetTrackerLook(), *element_, textured);
  // With 10 columns and a border of 5 on both sides the travel would run from 5 to 9 - 5 = 4, so
  // its length is not positive. The positions lie before, on, between the border and the edge, and
  // past the control.
  for (int32_t x : {0, 4, 5, 9, 40}) {
    const double v = textured.TrackerPositionToValue(tracker, x);
    EXPECT_TRUE(std::isfinite(v)) << x;
    EXPECT_EQ(v, 0.0) << x;
  }
}

}  // namespace
