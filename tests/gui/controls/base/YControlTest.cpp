// The control base: tagged entries, placement size, window operations, repaint requests.
#include "gui/controls/base/YControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "gui/controls/YControlTestSupport.h"

namespace {

using gui_test::YCountedObject;
using gui_test::YRecordingOperations;

TEST(YControlTest, DestroyingAControlDeletesItsOwnedTaggedObjectsOnce) {
  int owned = 0;
  int borrowedDestroyed = 0;
  // Declared outside the inner block so that it outlives the control. It must still be untouched
  // when the counters are read.
  YCountedObject borrowed(&borrowedDestroyed);
  {
    YControl control;
    auto& entries = control.GetTaggedEntries();
    EXPECT_EQ(entries.kCount, 16);
    // Entries 0 and 15 are the two ends of the table, so a cleanup loop that stops short at either
    // end would leave an object behind.
    entries.Set(0, YTag("aaaa"), new YCountedObject(&owned), YObjectKind::Owned);
    entries.Set(15, YTag("bbbb"), new YCountedObject(&owned), YObjectKind::Owned);
    entries.Set(7, YTag("cccc"), &borrowed, YObjectKind::Borrowed);
  }
  EXPECT_EQ(owned, 2);
  EXPECT_EQ(borrowedDestroyed, 0);
}

TEST(YControlTest, PlacementSizeTakesTheLargerOfWindowAndOuterFrame) {
  struct Case {
    YRect window;
    int32_t outerWidth, outerHeight;
    int32_t width, height;
  };
  // Edges are inclusive, so 10 to 209 is 200 wide and 20 to 119 is 100 high. The maximum is taken
  // per axis: an outer frame of 240 by 90 gives 240 by 100. Right and bottom of -1 mean an empty
  // rectangle, and a width beyond the 32-bit range is capped at INT32_MAX.
  const Case cases[] = {
      {{10, 20, 209, 119}, 0, 0, 200, 100},   {{10, 20, 209, 119}, 240, 90, 240, 100},
      {{10, 20, 209, 119}, 150, 130, 200, 130}, {{0, 0, -1, -1}, 0, 0, 0, 0},
      {{0, 0, -1, -1}, 30, 40, 30, 40},         {{INT32_MIN, 0, INT32_MAX, 0}, 0, 0, INT32_MAX, 1},
  };
  for (const Case& c : cases) {
    YControl control;
    control.SetWindowRect(c.window);
    control.SetOuterSize(c.outerWidth, c.outerHeight);
    EXPECT_EQ(control.GetPlacementWidth(), c.width) << c.window.left << " " << c.outerWidth;
    EXPECT_EQ(control.GetPlacementHeight(), c.height) << c.window.left << " " << c.outerHeight;
  }
}

TEST(YControlTest, OperationsGoThroughTheControlsOperationsObject) {
  YRecordingOperations operations;
  // Both controls share one recorder, so the log shows the order of calls across them.
  YControl a(operations);
  YControl b(operations);
  operations.Name(a, "a");
  operations.Name(b, "b");
  a.SetWindowRect({0, 0, 49, 29});
  a.AdoptStyleOf(b);
  a.UpdateLayoutTree();
  a.PlaceWindowAt({100, 200});
  a.Show();
  EXPECT_TRUE(a.IsVisible());
  b.ActivateWindow();
  a.OnClose();
  EXPECT_FALSE(a.IsVisible());
  // The move keeps the 50 by 30 extent: 100 + 49 = 149 and 200 + 29 = 229. The recorder thus
  // carries the operations out as well as logging them.
  EXPECT_EQ(a.GetWindowRect(), (YRect{100, 200, 149, 229}));
  const std::vector<std::string> expected = {"AdoptStyleOf a b", "UpdateLayoutTree a", "PlaceWindowAt a 100,200",
                                             "Show a", "ActivateWindow b", "OnClose a"};
  EXPECT_EQ(operations.Take(), expected);
}

// Activation events keep the window's own activation bit; a child is told but keeps no bit.
TEST(YControlTest, ActivationEventsSetAndClearWindowActive) {
  YControl window(YHeadlessOperations::Shared());
  YControl child(&window, YString("child"));
  // Two rounds, so that the bit is seen to change in both directions from either state.
  for (const bool active : {true, false, true, false}) {
    YInputEvent event;
    event.kind = YInputEvent::kActivation;
    event.active = active;
    window.DispatchInputEvent(event);
    // Sent after the window's own event; the window's bit must not change through it either.
    child.DispatchInputEvent(event);
    EXPECT_EQ(window.HasFlag(YControlFlag::WindowActive), active);
    EXPECT_FALSE(window.HasFlag(YControlFlag::ActivateOnAnyMouse));
    EXPECT_FALSE(child.HasFlag(YControlFlag::WindowActive));
  }
}

// The repaint requests, the layout and SetEnabled are virtual: callers that hold only a YControl
// (the plug-in holds its editor window so) reach a derived control's own versions. A change of the
// enabled state repaints the control.
TEST(YControlTest, RepaintLayoutAndEnablingReachTheDerivedControl) {
  class YOwnRepaint : public YControl {
   public:
    using YControl::YControl;
    // Does not call the base, so these requests are missing from the operations log and appear
    // only here.
    void InvalidateSelf() override { log.push_back("own InvalidateSelf"); }
    void SetEnabled(bool enabled) override {
      log.push_back(enabled ? "own enable" : "own disable");
      // The base changes the state and then requests the repaint through the virtual
      // InvalidateSelf. That is why an own InvalidateSelf follows each enable or disable entry.
      YControl::SetEnabled(enabled);
    }
    std::vector<std::string> log;
  };
  YRecordingOperations operations;
  YControl plain(operations);
  YOwnRepaint own(operations);
  operations.Name(plain, "plain");
  operations.Name(own, "own");
  for (YControl* control : {&plain, static_cast<YControl*>(&own)}) {
    EXPECT_TRUE(control->IsEnabled());
    control->InvalidateSelf();
    control->Invalidate();
    control->UpdateLayoutTree();
    control->SetEnabled(false);
    EXPECT_FALSE(control->IsEnabled());
    control->SetEnabled(true);
    EXPECT_TRUE(control->IsEnabled());
  }
  // The plain control has three InvalidateSelf entries: one asked for directly and one from each
  // change of the enabled state. Invalidate and UpdateLayoutTree are not overridden, so they reach
  // the operations for both controls.
  const std::vector<std::string> expected = {"InvalidateSelf plain", "Invalidate plain",      "UpdateLayoutTree plain",
                                             "InvalidateSelf plain", "InvalidateSelf plain", "Invalidate own",
                                             "UpdateLayoutTree own"};
  EXPECT_EQ(operations.Take(), expected);
  EXPECT_EQ(own.log, (std::vector<std::string>{"own InvalidateSelf", "own disable", "own InvalidateSelf", "own enable",
                                               "own InvalidateSelf"}));
}

}  // namespace
