// Moving and resizing frameless windows: the border hit test and its cursors, and drag scripts of
// press, moves and release dispatched to the window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/system/YInputEvent.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"

namespace {

using gui_test::YControlWorld;

// A window that rounds every proposed size down to tens and notes the proposals.
class SteppedWindow : public YControl {
 public:
  explicit SteppedWindow(YControl* root) : YControl(root, YString("W")) {}
  // The proposal is noted before it is rounded, so a test can see both: 275 is recorded and 270 is
  // returned. With stepped off the size goes through unchanged, which is what the tests with exact
  // pixel sizes rely on.
  YSize AdjustWindowSize(YSize proposed) override {
    proposals.push_back(proposed);
    return stepped ? YSize{proposed.width / 10 * 10, proposed.height / 10 * 10} : proposed;
  }
  std::vector<YSize> proposals;
  bool stepped = false;
};

class YControlWindowDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<SteppedWindow>(&world_.Root());
    YControl& w = *window_;
    w.SetFlag(YControlFlag::NativeWindow, true);
    w.SetFlag(YControlFlag::AutoSaveState, false);
    w.SetFlag(YControlFlag::MoveToScreenCenter, false);
    w.SetFlag(YControlFlag::ResizableFromContent, false);
    // Marks the size detection as already done, so that the layout below does not run it over the
    // limits set here. For the same reason ResizableFromContent is off: the resizable flags must
    // not be taken from the content.
    w.SetFlag(YControlFlag::SizesDetected, true);
    w.SetPosition({100, 100});
    w.SetSize({300, 200});
    w.SetMinimumSize({200, 150});
    w.SetMaximumSize({350, 260});
    w.RecalculateWindowLayout();
    // The rectangle has inclusive edges: 100 to 399 is 300 pixels wide and 100 to 299 is 200 high,
    // matching the position and size above.
    world_.system.rect = {100, 100, 399, 299};
  }

  // Points are relative to the window, not to the screen: x = 298 is next to the last column of
  // the 300 pixel wide window wherever it stands. The result is 0 when a press starts no drag.
  int32_t Dispatch(int32_t kind, YPoint at) {
    YInputEvent event;
    event.kind = kind;
    event.control = window_.get();
    event.x = at.x;
    event.y = at.y;
    return window_->DispatchInputEvent(event);
  }
  // The style cursor that the call may hand out is dropped; only the kind is compared.
  int32_t Cursor(YPoint at) {
    YStyleCursor* cursor = nullptr;
    return window_->GetCursorKind(at, cursor);
  }

  YControlWorld world_;
  std::unique_ptr<SteppedWindow> window_;
};

TEST_F(YControlWindowDragTest, TheBorderGripIsWideInTheCornersAndNarrowAlongTheEdges) {
  struct Case {
    YPoint at;
    uint8_t edges;
    int32_t cursor;
  };
  // The edges are a bit mask: 1 left, 2 right, 4 top, 8 bottom, and a corner is the sum of two.
  // Cursor 10 belongs to the two corners tested, 11 to the top and bottom edges, 12 to the left
  // and right ones, and 0 means no border is hit.
  const Case cases[] = {
      {{2, 2}, 1 | 4, 10},   {{100, 3}, 4, 11},      {{100, 10}, 0, 0},   {{298, 100}, 2, 12},
      {{298, 198}, 2 | 8, 10}, {{150, 197}, 8, 11}, {{3, 100}, 1, 12},   {{150, 100}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_->HitTestWindowBorder(c.at), c.edges) << c.at.x << "," << c.at.y;
    EXPECT_EQ(Cursor(c.at), c.cursor) << c.at.x << "," << c.at.y;
  }

  // Embedded in a host: only the right and bottom borders.
  window_->SetFlag(YControlFlag::EmbeddedInHost, true);
  EXPECT_EQ(window_->HitTestWindowBorder({2, 2}), 0);
  EXPECT_EQ(window_->HitTestWindowBorder({298, 198}), 2 | 8);
  window_->SetFlag(YControlFlag::EmbeddedInHost, false);

  // Collapsed, maximized or not resizable: no border at all.
  window_->SetCollapsed(true);
  EXPECT_EQ(window_->HitTestWindowBorder({298, 100}), 0);
  window_->SetCollapsed(false);
  // The maximized state lives in the fake window system, not in a flag of the window, so it has to
  // be put back before the next check.
  world_.system.maximized = true;
  EXPECT_EQ(window_->HitTestWindowBorder({298, 100}), 0);
  EXPECT_EQ(Cursor({298, 100}), 0);
  world_.system.maximized = false;
  window_->SetFlag(YControlFlag::ResizableX, false);
  EXPECT_EQ(window_->HitTestWindowBorder({298, 100}), 0);
  // Each axis is switched off by itself: with ResizableX off the right border is dead, while the
  // bottom one still answers.
  EXPECT_EQ(window_->HitTestWindowBorder({150, 198}), 8);
}

TEST_F(YControlWindowDragTest, AChildInTheBorderStripTakesTheGripAway) {
  auto* child = new YControl(window_.get(), YString("Child"));
  child->SetPosition({0, 0});
  child->SetSize({50, 50});
  // The child covers the corner but only counts because it accepts input; the assertion below
  // makes sure it is really found there before the grip is tested.
  child->SetFlag(YControlFlag::AcceptsInput, true);
  window_->UpdateAppearanceTree();
  ASSERT_EQ(window_->ChildAt({2, 2}, true), child);
  EXPECT_EQ(window_->HitTestWindowBorder({2, 2}), 0);
  EXPECT_EQ(Cursor({2, 2}), 0);
  // A disabled child no longer claims the point, so the corner belongs to the window again
  // although the child still lies over it.
  child->SetEnabled(false);
  EXPECT_EQ(window_->HitTestWindowBorder({2, 2}), 1 | 4);
}

TEST_F(YControlWindowDragTest, ARightBorderDragFollowsThePointerWithinTheLimits) {
  window_->stepped = true;
  // The press is 2 pixels short of the width of 300, and this distance is kept during the drag:
  // the new width is the pointer's x plus 2.
  EXPECT_NE(Dispatch(YInputEvent::kLeftPress, {298, 100}), 0);
  EXPECT_EQ(window_->GetSizingMode(), 2);
  EXPECT_TRUE(window_->HasFlag(YControlFlag::WindowDragActive));
  EXPECT_EQ(world_.system.captures.back(), true);
  struct Step {
    int32_t x;
    int32_t width;  // after the limits and the tens of the override
  };
  // Traced: 318 gives 320; 400 gives 402, cut to 350; 100 gives 102, raised to 200; 273 gives 275,
  // rounded down to 270. Each width depends on the pointer alone and not on the step before, so
  // running into a limit leaves no error behind.
  const Step steps[] = {{318, 320}, {400, 350}, {100, 200}, {273, 270}};
  for (const Step& s : steps) {
    Dispatch(YInputEvent::kMove, {s.x, 100});
    EXPECT_EQ(window_->GetSize().width, s.width) << s.x;
    EXPECT_EQ(window_->GetSize().height, 200) << s.x;
    EXPECT_EQ(window_->GetPosition(), (YPoint{100, 100})) << s.x;
  }
  EXPECT_EQ(window_->proposals.back(), (YSize{275, 200}));  // 273 + the 2 pixels of grab offset
  const int updates = world_.system.updates;
  // The release applies its own point, with no move to it before: 281 + 2 = 283, rounded down to
  // 280.
  Dispatch(YInputEvent::kLeftRelease, {281, 100});
  EXPECT_EQ(window_->GetSize().width, 280);
  EXPECT_EQ(world_.system.updates, updates + 1);  // repainted at once
  EXPECT_EQ(window_->GetSizingMode(), 0);
  EXPECT_FALSE(window_->HasFlag(YControlFlag::WindowDragActive));
  EXPECT_EQ(world_.system.captures.back(), false);
  // With the drag over, a further move must not change the size.
  Dispatch(YInputEvent::kMove, {200, 100});
  EXPECT_EQ(window_->GetSize().width, 280);
}

TEST_F(YControlWindowDragTest, ALeftEdgeDragBelowTheMinimumKeepsTheRightEdge) {
  Dispatch(YInputEvent::kLeftPress, {2, 100});
  ASSERT_EQ(window_->GetSizingMode(), 1);
  // The left edge goes to the pointer, 100 - 20 = 80, and the right edge stays at 399, so the
  // width is 399 - 80 + 1 = 320.
  Dispatch(YInputEvent::kMove, {-20, 100});
  EXPECT_EQ(window_->GetPosition(), (YPoint{80, 100}));
  EXPECT_EQ(window_->GetSize(), (YSize{320, 200}));
  Dispatch(YInputEvent::kMove, {250, 100});
  // The width would fall below the minimum of 200, so the position is worked back from the fixed
  // right edge: 399 - 200 + 1 = 200. Limiting the width alone would push the right edge along.
  EXPECT_EQ(window_->GetPosition(), (YPoint{200, 100}));  // right edge stays at 399
  EXPECT_EQ(window_->GetSize(), (YSize{200, 200}));
  Dispatch(YInputEvent::kLeftRelease, {0, 100});
  EXPECT_EQ(window_->GetSizingMode(), 0);
}

TEST_F(YControlWindowDragTest, AnEmbeddedWindowResizesInPlaceAndDoesNotMove) {
  window_->SetFlag(YControlFlag::EmbeddedInHost, true);
  // With this flag off a press on the background would normally start a move, so the 0 below comes
  // from the embedding alone.
  window_->SetFlag(YControlFlag::DragAreasOnly, false);
  EXPECT_EQ(Dispatch(YInputEvent::kLeftPress, {150, 100}), 0);
  EXPECT_FALSE(window_->HasFlag(YControlFlag::Moving));
  Dispatch(YInputEvent::kLeftPress, {150, 198});
  ASSERT_EQ(window_->GetSizingMode(), 8);
  // The grab offset is 200 - 198 = 2, so the height becomes 238 + 2 = 240, below the maximum of
  // 260.
  Dispatch(YInputEvent::kMove, {150, 238});
  EXPECT_EQ(window_->GetSize(), (YSize{300, 240}));
  EXPECT_EQ(window_->GetPosition(), (YPoint{100, 100}));
  Dispatch(YInputEvent::kLeftRelease, {150, 238});
}

TEST_F(YControlWindowDragTest, ATitleAreaMoveFollowsThePointerOnTheScreen) {
  world_.style.titleBarHeight = 20;
  // With DragAreasOnly a press outside the title bar starts nothing.
  Dispatch(YInputEvent::kLeftPress, {150, 100});
  EXPECT_FALSE(window_->HasFlag(YControlFlag::Moving));

  // The native rectangle now differs from the stored position of (100, 100). The press has to take
  // over the native one, or the window would jump at the first move.
  world_.system.rect = {120, 130, 419, 329};  // where the window really is
  EXPECT_NE(Dispatch(YInputEvent::kLeftPress, {150, 10}), 0);
  EXPECT_TRUE(window_->HasFlag(YControlFlag::Moving));
  EXPECT_TRUE(window_->HasFlag(YControlFlag::WindowDragActive));
  EXPECT_EQ(window_->GetPosition(), (YPoint{120, 130}));
  EXPECT_EQ(world_.system.captures.back(), true);
  // The new position is the screen pointer minus the grabbed point: 500 - 150 = 350 and 400 - 10 =
  // 390. The event's own point, (0, 0) here, plays no part; it is relative to a window that is
  // itself moving.
  world_.system.screenCursor = {500, 400};
  Dispatch(YInputEvent::kMove, {0, 0});
  EXPECT_EQ(world_.system.positions.back(), (YPoint{350, 390}));
  EXPECT_EQ(window_->GetPosition(), (YPoint{350, 390}));
  EXPECT_EQ(window_->GetSize(), (YSize{300, 200}));
  Dispatch(YInputEvent::kLeftRelease, {150, 10});
  EXPECT_FALSE(window_->HasFlag(YControlFlag::Moving));
  EXPECT_FALSE(window_->HasFlag(YControlFlag::WindowDragActive));
  EXPECT_EQ(world_.system.captures.back(), false);
}

TEST_F(YControlWindowDragTest, AMaximizedWindowNeitherMovesNorResizes) {
  // Lets a press on the background start a move, so that only the maximized state can be what
  // prevents it.
  window_->SetFlag(YControlFlag::DragAreasOnly, false);
  world_.system.maximized = true;
  Dispatch(YInputEvent::kLeftPress, {150, 100});
  EXPECT_FALSE(window_->HasFlag(YControlFlag::Moving));
  EXPECT_EQ(window_->GetSizingMode(), 0);
}

}  // namespace

namespace {

// The same drags as the user makes them: pointer input of the headless back end on a shown native
// window, the screen position following the pointer.
class YControlWindowDragScriptTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    // The base goes first, because the window is created below its Root().
    YGuiKitTest::SetUp();
    window_ = std::make_unique<YControl>(&Root(), YString("W"));
    window_->SetFlag(YControlFlag::ResizableFromContent, false);
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetFlag(YControlFlag::MoveToScreenCenter, false);
    // A press on the plain background must move the window, since no title bar is set up here.
    window_->SetFlag(YControlFlag::DragAreasOnly, false);
    window_->SetMinimumSize({100, 100});
    handle_ = Open(*window_, {300, 200});
    system_.Activate(*window_);
    TickAndPump();
  }
  void TearDown() override {
    // The window hangs below Root(), so it has to go before the base takes its world down.
    window_.reset();
    YGuiKitTest::TearDown();
  }
  void Button(bool down, YPoint at) {
    // Injecting only hands the event to the back end; the pump delivers it, so the effect can be
    // checked as soon as the helper returns.
    backEnd_.InjectButton(handle_, YMouseButton::Left, down, at);
    Pump();
  }
  void Move(YPoint at) {
    backEnd_.InjectMove(handle_, at);
    Pump();
  }

  std::unique_ptr<YControl> window_;
  YWindowHandle handle_ = 0;
};

TEST_F(YControlWindowDragScriptTest, BordersResizeLiveAndTheBackgroundMovesTheWindow) {
  // Still valid for the move further down, because dragging the right border leaves the left and
  // top edges where they are.
  const YRect start = NativeRect(handle_);
  Button(true, {298, 100});
  ASSERT_EQ(window_->GetSizingMode(), 2);
  Move({338, 100});
  EXPECT_EQ(window_->GetSize(), (YSize{340, 200}));
  EXPECT_EQ(NativeRect(handle_).right - NativeRect(handle_).left + 1, 340);  // live, not on release
  // The pointer was last moved to 338, but the point of the release decides: 318 + 2 = 320.
  Button(false, {318, 100});
  EXPECT_EQ(window_->GetSize(), (YSize{320, 200}));
  EXPECT_EQ(window_->GetSizingMode(), 0);
  EXPECT_FALSE(window_->HasFlag(YControlFlag::WindowDragActive));

  Button(true, {150, 100});
  ASSERT_TRUE(window_->HasFlag(YControlFlag::Moving));
  Move({170, 130});
  EXPECT_EQ(NativeRect(handle_).left, start.left + 20);
  EXPECT_EQ(NativeRect(handle_).top, start.top + 30);
  EXPECT_EQ(window_->GetSize(), (YSize{320, 200}));
  // The window has followed the pointer by (20, 30), so a pointer resting on the screen at the old
  // (170, 130) is now at (150, 100) in the window.
  Button(false, {150, 100});
  EXPECT_FALSE(window_->HasFlag(YControlFlag::Moving));
  EXPECT_FALSE(window_->HasFlag(YControlFlag::WindowDragActive));
}

}  // namespace
