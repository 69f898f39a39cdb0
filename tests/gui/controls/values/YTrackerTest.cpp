// The tracker driven through the kit's window (handle drags, fine drags with warps, wheel, keys,
// text entry) and, for the modal parameter menu, through a scripted window system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/values/YTracker.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/controls/values/YCountingSetting.h"
#include "model/parameters/YSetting.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;
using gui_test::YCountingSetting;

// A tracker of 101 x 20 at (10, 10): the value at window x is (x - 10) / 100.
class YTrackerTest : public ::testing::Test {
 protected:
  // Puts the tracker under the window's root and lets the window lay out and tick once before a
  // test reads it. Both settings are members of the fixture, so they are handed over with false,
  // as objects the tracker must not delete. Without a maximum it is a plain slider, with one an
  // interval tracker.
  void Make(bool withMaximum) {
    tracker = new YTracker(&window.Root(), YString("Width"), &value, false, withMaximum ? &maximum : nullptr, false);
    tracker->SetPosition({10, 10});
    tracker->SetSize({101, 20});
    window.Layout();
    window.Tick();
  }
  // Goes through the root's dispatch, not straight to the tracker, so the position matters: (50,
  // 20) lies inside the control's 101 x 20 at (10, 10). The result tells whether the event was
  // consumed.
  int32_t Send(int32_t kind, int32_t delta) {
    YInputEvent event;
    event.kind = kind;
    event.x = 50;
    event.y = 20;
    event.wheelDelta = delta;
    return window.Root().DispatchInputEvent(event);
  }

  YControlTestWindow window{{200, 100}};
  // On the fixture's scale the bottom value 0.5 sits at window x 60 and the top value 0.8 at x 90.
  double low = 0.5, high = 0.8;
  // Counts the steps asked of it, which lets the wheel and fine drag tests check whole steps
  // instead of the resulting value.
  YCountingSetting value{&low, 0.0, 1.0};
  YValueSetting maximum{&high, 0.0, 1.0};
  YTracker* tracker = nullptr;
};

TEST_F(YTrackerTest, StartsAsAHorizontalSlider) {
  Make(false);
  EXPECT_EQ(tracker->GetControlType(), 11);
  EXPECT_TRUE(tracker->HasFlag(YControlFlag::ShowsHover));
  EXPECT_EQ(tracker->GetLayoutRatio().height, 0);
  EXPECT_EQ(tracker->GetTextAlphaMetric(), 45);
  EXPECT_EQ(tracker->GetTextColorizeMetric(), 49);
  EXPECT_EQ(tracker->GetResizableAxes(), 1);
  EXPECT_EQ(tracker->GetTrackerState(), 0);
}

TEST_F(YTrackerTest, TheHandleFollowsTheLeftButtonAndEscapeRestoresThePressValue) {
  Make(false);
  // The press itself already moves the value to the pointer: (30 - 10) / 100 = 0.2.
  window.Press(30, 20);
  EXPECT_DOUBLE_EQ(low, 0.2);
  EXPECT_EQ(tracker->GetTrackerState(), YTracker::kHandleDrag);
  window.Move(85, 25);
  EXPECT_DOUBLE_EQ(low, 0.75);
  // x 500 would give 4.9. The drag goes on outside the control and the value stops at its maximum
  // of 1.
  window.Move(500, 25);
  EXPECT_DOUBLE_EQ(low, 1.0);
  window.Key(27);
  EXPECT_DOUBLE_EQ(low, 0.5);  // the value before the press
  window.Release(500, 25);
  EXPECT_EQ(tracker->GetTrackerState(), 0);
  // Not dragging, Esc is the base's (which closes a window that closes on Esc): not the tracker's.
  window.Root().SetFlag(YControlFlag::CloseOnEscape, false);
  // A value different from the one before the press: if Esc still restored outside a drag, 0.5
  // would come back and the check below would fail.
  low = 0.9;
  YInputEvent escape;
  escape.kind = YInputEvent::kKeyDown;
  escape.keyCode = 27;
  // Called on the tracker directly, because the returned 0, not consumed, is what is being
  // checked.
  EXPECT_EQ(tracker->HandleEvent(escape), 0);
  EXPECT_DOUBLE_EQ(low, 0.9);
}

// A notch is a delta of 120. Half a notch, 60, still gives the four steps of a whole one; 240
// gives 2 x 4 = 8 and -360 gives -3 x 4 = -12.
TEST_F(YTrackerTest, TheWheelStepsFourPerNotch) {
  Make(false);
  const struct Case {
    int32_t delta;
    int32_t steps;
  } cases[] = {{60, 4}, {240, 8}, {-360, -12}};
  for (const Case& c : cases) {
    // The counter adds up over calls, so each case has to start from zero.
    value.steps = 0;
    EXPECT_NE(Send(YInputEvent::kWheel, c.delta), 0);
    EXPECT_EQ(value.steps, c.steps) << c.delta;
  }
}

// Four steps a pixel at scale 1, two at scale 2; the pointer is held where the drag began.
TEST_F(YTrackerTest, AFineDragStepsByQuarterPixelsOfTheScreen) {
  Make(false);
  for (const int32_t dpi : {96, 192}) {
    if (dpi != 96) {
      window.BackEnd().InjectDpiChanged(window.Handle(), dpi);
      // The tick lets the window take in the new scale before the tracker's origin is read for the
      // second pass.
      window.Tick();
    }
    value.steps = 0;
    const YPoint origin = tracker->GetWindowOrigin();
    const YPoint start{origin.x + 20, origin.y + 10};
    // Puts time between the release of one pass and the press of the next.
    YControlTestWindow::Advance(1000);
    window.Press(start.x, start.y, YMouseButton::Middle);
    ASSERT_EQ(tracker->GetTrackerState(), YTracker::kFineDrag);
    // The back end's list of warps keeps growing over both passes, so the count before the move is
    // the base for the comparison.
    const size_t warps = window.BackEnd().GetWarps().size();
    // Five pixels up, and up counts as positive: 5 x 4 = 20 steps at 96 dpi, 5 x 2 = 10 at 192.
    window.Move(start.x, start.y - 5);
    EXPECT_EQ(value.steps, dpi == 96 ? 20 : 10) << dpi;
    // The last point stays at the press position within the tracker, (20, 10), although the
    // pointer moved, and one warp accompanies that move. The next move is therefore measured from
    // the same place again.
    EXPECT_EQ(tracker->GetLastPoint(), (YPoint{20, 10})) << dpi;
    EXPECT_EQ(window.BackEnd().GetWarps().size(), warps + 1) << dpi;
    window.Release(start.x, start.y, YMouseButton::Middle);
    EXPECT_EQ(tracker->GetTrackerState(), 0);
  }
}

TEST_F(YTrackerTest, AShiftPressLeavesTheValueAndTheReleaseOpensTheEntry) {
  Make(false);
  // The same place without Shift would set 0.2 and start a handle drag. With Shift the press does
  // neither, and the entry dialog does not exist until the button comes up.
  window.Press(30, 20, YMouseButton::Left, kKeyModifierShift);
  EXPECT_DOUBLE_EQ(low, 0.5);
  EXPECT_EQ(tracker->GetTrackerState(), 0);
  EXPECT_EQ(tracker->GetValueEntryDialog(), nullptr);
  window.Release(30, 20, YMouseButton::Left, kKeyModifierShift);
  EXPECT_NE(tracker->GetValueEntryDialog(), nullptr);
}

// Without a maximum the right button neither drags nor acts on release; with one it drags the top.
TEST_F(YTrackerTest, TheRightButtonDragsTheTopLimitOfAnIntervalTracker) {
  Make(true);
  YControlTestWindow::Advance(1000);
  // x 90 is exactly where the top value 0.8 lies, so the press changes nothing and the move to x
  // 100 accounts for the whole change to 0.9. The bottom value has to stay at 0.5 throughout.
  window.Press(90, 20, YMouseButton::Right);
  EXPECT_DOUBLE_EQ(high, 0.8);
  EXPECT_EQ(tracker->GetTrackerState(), YTracker::kHandleDrag);
  window.Move(100, 20);
  EXPECT_DOUBLE_EQ(high, 0.9);
  EXPECT_DOUBLE_EQ(low, 0.5);
  window.Release(100, 20, YMouseButton::Right);
  EXPECT_EQ(tracker->GetTrackerState(), 0);
}

TEST(YTrackerMenuTest, WithoutAMaximumARightPressOpensTheParameterMenuAndRightDragsAreIgnored) {
  gui_test::YControlWorld world;
  auto window = std::make_unique<YControl>(&world.Root(), YString("Editor"));
  window->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
  double low = 0.5;
  YValueSetting value(&low, 0.0, 1.0);
  auto* tracker = new YTracker(window.get(), YString("Width"), &value, false);
  int32_t menus = 0;
  // The menu runs a modal loop inside HandleEvent, so the script has to end it from within by
  // cancelling. The cast to a reference throws if something other than a popup menu is shown,
  // which checks the kind of window as well.
  world.system.onModalLoop = [&menus](YControl& shown) {
    ++menus;
    dynamic_cast<YPopupMenu&>(shown).Cancel();
  };
  YInputEvent event;
  event.kind = YInputEvent::kRightPress;
  EXPECT_NE(tracker->HandleEvent(event), 0);
  EXPECT_EQ(menus, 1);
  event.kind = YInputEvent::kMove;
  event.x = 90;
  EXPECT_EQ(tracker->GetTrackerState(), 0);
  (void)tracker->HandleEvent(event);
  // The release is consumed but opens no second menu: the count stays at the one from the press.
  event.kind = YInputEvent::kRightRelease;
  EXPECT_NE(tracker->HandleEvent(event), 0);
  EXPECT_EQ(menus, 1);
  EXPECT_DOUBLE_EQ(low, 0.5);
}

TEST_F(YTrackerTest, TheHelpNamesTheTrackerKind) {
  // Asks the tracker for its help and returns the text of each line in order; the kind's name
  // comes back through the reference, which every call overwrites.
  const auto help = [](YTracker& t, std::string& name) {
    YXMLItem item(YString("help"));
    t.GetHelp(item);
    name = item.GetAttributeText(YHashedName(YString("controlname")), YString()).ToUTF8();
    std::vector<std::string> lines;
    for (YXMLItem* line = item.GetFirstSubitem(); line != nullptr; line = line->GetNext())
      lines.push_back(line->GetValue().ToString().ToUTF8());
    return lines;
  };
  Make(false);
  std::string name;
  std::vector<std::string> lines = help(*tracker, name);
  EXPECT_EQ(name, "Tracker");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2],
            "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle "
            "mouse button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "
            "value more precisely.");
  // Text entry accounts for one line of a plain tracker's help, 7 against 6, and for two lines of
  // an interval tracker's, 8 against 6.
  tracker->SetParameterFlags(tracker->GetParameterFlags() & ~YParameterControl::kTextEntry);
  EXPECT_EQ(help(*tracker, name).size(), 6u);
  // Giving an existing tracker a maximum is enough to turn it into an interval tracker, and the
  // help follows at once.
  tracker->SetMaximumObject(&maximum, false);
  lines = help(*tracker, name);
  EXPECT_EQ(name, "Interval tracker");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "<control>Click and drag using the left mouse button</control> to change the bottom limit.");
  tracker->SetParameterFlags(tracker->GetParameterFlags() | YParameterControl::kTextEntry);
  EXPECT_EQ(help(*tracker, name).size(), 8u);
}

}  // namespace
