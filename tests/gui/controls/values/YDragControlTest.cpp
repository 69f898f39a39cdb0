// Drags, wheel and keys of the drag controls driven through the kit's window: every event takes the
// window procedure and the routing, the clock is stepped and the back end records pointer warps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/controls/values/YCountingSetting.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YSettingKinds.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;
using gui_test::YCountingSetting;

// The help's "controlitem" lines.
std::vector<std::string> HelpLines(YControl& control, YXMLItem& item) {
  control.GetHelp(item);
  std::vector<std::string> texts;
  for (YXMLItem* line = item.GetFirstSubitem(); line != nullptr; line = line->GetNext())
    texts.push_back(line->GetValue().ToString().ToUTF8());
  return texts;
}

// A knob of 40 x 30 at (50, 40) of a shown window, bound to a counting value; (60, 50) is (10, 10)
// of the knob.
struct YKnobRig {
  ~YKnobRig() {
    GUIOptions::TabletMode.store(false);
    GUIOptions::HostKeepsPointer.store(false);
  }
  void Make(int32_t stepCount) {
    value.SetStepCount(stepCount);
    knob = new YKnob(&window.Root(), YString("Gain"), &value, false);
    knob->SetPosition({50, 40});
    knob->SetSize({40, 30});
    window.Layout();
    window.Tick();
    probe = std::make_unique<YChangeProbe>(*knob);
  }
  // The steps the value moved: whole positions of a stepped value (0.5, where it starts, is
  // position (n - 1) / 2), else the nudges its setting counted.
  int32_t Moved() const {
    const int32_t n = value.GetStepCount();
    if (knob->GetDragStep() < 2) return value.steps;
    return static_cast<int32_t>(std::lround((stored - 0.5) * (n - 1)));
  }
  int32_t SendWheel(int32_t delta) {
    YInputEvent event;
    event.kind = YInputEvent::kWheel;
    event.x = 60;
    event.y = 50;
    event.wheelDelta = delta;
    return window.Root().DispatchInputEvent(event);
  }

  YControlTestWindow window{{200, 120}};
  double stored = 0.5;
  YCountingSetting value{&stored, 0.0, 1.0};
  YKnob* knob = nullptr;
  std::unique_ptr<YChangeProbe> probe;
};

class YDragControlTest : public ::testing::Test, public YKnobRig {};

// Quarter pixels split by the drag step, the remainder carried; the pointer warped back each time.
// A continuous value (a step count of 0, 1 or 2) moves 16 of its steps a pixel, 4 with Ctrl or the
// middle button; a value of n steps (3..500) one of its positions per 1000 / n quarter pixels.
TEST_F(YDragControlTest, DragsTurnQuarterPixelsIntoStepsAndCarryTheRemainder) {
  struct Move {
    int32_t up;
    uint8_t mods;
    int32_t steps;
    int32_t remainder;
  };
  const struct Case {
    int32_t stepCount;
    int32_t dragStep;
    YMouseButton button;
    std::vector<Move> moves;
  } cases[] = {
      {101, 9, YMouseButton::Left, {{9, 0, 4, 0}}},
      {101, 9, YMouseButton::Left, {{2, 0, 0, 8}, {1, 0, 1, 3}}},
      {0, 1, YMouseButton::Left, {{1, 0, 16, 0}, {1, kKeyModifierControl, 4, 0}, {-1, 0, -16, 0}}},
      {1, 1, YMouseButton::Left, {{1, 0, 16, 0}, {2, kKeyModifierControl, 8, 0}}},
      {2, 1, YMouseButton::Left, {{1, 0, 16, 0}}},
      {1, 1, YMouseButton::Middle, {{1, 0, 4, 0}, {-3, 0, -12, 0}}},
      {600, 1, YMouseButton::Left, {{1, 0, 16, 0}}},
      {5, 200, YMouseButton::Left, {{50, 0, 1, 0}, {49, 0, 0, 196}, {1, 0, 1, 0}}},
  };
  for (const Case& c : cases) {
    delete knob;
    probe.reset();
    value.steps = 0;
    stored = 0.5;
    YControlTestWindow::Advance(1000);
    Make(c.stepCount);
    EXPECT_EQ(knob->GetDragStep(), c.dragStep) << c.stepCount;
    window.Press(60, 50, c.button);
    ASSERT_TRUE(knob->IsDragging());
    int32_t total = 0;
    for (const Move& m : c.moves) {
      const int32_t changes = probe->Immediate();
      const size_t warps = window.BackEnd().GetWarps().size();
      window.Move(60, 50 - m.up, m.mods);
      total += m.steps;
      EXPECT_EQ(Moved(), total) << c.stepCount << " up " << m.up;
      EXPECT_EQ(knob->GetRemainder(), m.remainder) << c.stepCount;
      EXPECT_EQ(probe->Immediate() - changes, m.steps != 0 ? 1 : 0) << c.stepCount;
      EXPECT_EQ(knob->GetDragStart(), (YPoint{10, 10}));
      EXPECT_EQ(window.BackEnd().GetWarps().size(), warps + 1);  // warped back
    }
    window.Release(60, 50, c.button);
    EXPECT_FALSE(knob->IsDragging());
  }
  // A 100-pixel drag of a continuous value sweeps 0.4 of its range; with Ctrl a quarter of that.
  for (const uint8_t mods : {uint8_t{0}, uint8_t{kKeyModifierControl}}) {
    delete knob;
    stored = 0.3;
    YControlTestWindow::Advance(1000);
    Make(1);
    window.Press(60, 50);
    for (int32_t i = 0; i < 10; ++i) window.Move(60, 40, mods);  // each warped back to the press
    window.Release(60, 40);
    EXPECT_NEAR(stored - 0.3, mods != 0 ? 0.1 : 0.4, 1e-9) << int{mods};
  }
}

// The quarter pixels are screen pixels: at scale 2 a window pixel is half as many.
TEST_F(YDragControlTest, TheDisplayScaleDividesTheDistance) {
  Make(101);
  window.BackEnd().InjectDpiChanged(window.Handle(), 192);
  window.Tick();
  const YPoint origin = knob->GetWindowOrigin();
  YControlTestWindow::Advance(1000);
  window.Press(origin.x + 10, origin.y + 10);
  ASSERT_TRUE(knob->IsDragging());
  window.Move(origin.x + 10, origin.y + 1);  // 9 pixels: 18 units, 2 steps of 9
  EXPECT_EQ(Moved(), 2);
  EXPECT_EQ(knob->GetRemainder(), 0);
  window.Move(origin.x + 10, origin.y + 7);  // 3 more: 6 units
  EXPECT_EQ(Moved(), 2);
  EXPECT_EQ(knob->GetRemainder(), 6);
}

// Where the pointer may not be moved, or the move is refused, the start point follows the pointer.
TEST_F(YDragControlTest, WithoutAWarpTheStartPointFollowsThePointer) {
  Make(0);
  for (int32_t way = 0; way < 3; ++way) {
    GUIOptions::TabletMode.store(way == 0);
    GUIOptions::HostKeepsPointer.store(way == 1);
    window.System().SetPointerMovesAllowed(way != 2);
    const size_t warps = window.BackEnd().GetWarps().size();
    YControlTestWindow::Advance(1000);  // a press, not a double click
    window.Press(60, 50);
    window.Move(60, 47);
    EXPECT_EQ(knob->GetDragStart(), (YPoint{10, 7})) << way;
    window.Move(60, 46);
    EXPECT_EQ(knob->GetDragStart(), (YPoint{10, 6})) << way;
    EXPECT_EQ(window.BackEnd().GetWarps().size(), warps) << way;
    window.Release(60, 46);
  }
  EXPECT_EQ(value.steps, 3 * 4 * 16);
}

// A display server that ignores the warp leaves the pointer where it went: the start point follows
// it, so the next move counts only its own distance.
TEST_F(YDragControlTest, AWarpTheDisplayIgnoresCountsNoDistanceTwice) {
  Make(0);
  window.BackEnd().SetWarpsIgnored(true);
  window.Press(60, 50);
  window.Move(60, 47);
  EXPECT_EQ(value.steps, 3 * 16);
  EXPECT_EQ(knob->GetDragStart(), (YPoint{10, 7}));
  window.Move(60, 46);
  EXPECT_EQ(value.steps, 4 * 16);
  EXPECT_EQ(knob->GetDragStart(), (YPoint{10, 6}));
  window.Release(60, 46);
  window.BackEnd().SetWarpsIgnored(false);
}

// After a warp the display still delivers moves made before it (an X server's queue): their
// positions are where the pointer no longer is, so the pointer itself is read. The move the warp
// itself reports, at the start point, counts nothing either.
TEST_F(YDragControlTest, MovesFromBeforeAWarpCountNothingAgain) {
  Make(0);
  window.Press(60, 50);
  window.Move(60, 47);
  ASSERT_EQ(value.steps, 3 * 16);
  ASSERT_EQ(window.BackEnd().GetWarps().size(), 1u);
  YInputEvent stale;
  stale.kind = YInputEvent::kMove;
  stale.x = 60;
  stale.y = 45;
  (void)window.Root().DispatchInputEvent(stale);
  EXPECT_EQ(value.steps, 3 * 16);
  window.Move(60, 50);  // the warp's own report
  EXPECT_EQ(value.steps, 3 * 16);
  window.Move(60, 49);
  EXPECT_EQ(value.steps, 4 * 16);
  window.Release(60, 49);
}

// A touch contact's events (pointer number above 0) never move the pointer.
TEST_F(YDragControlTest, TouchInputNeverWarps) {
  Make(0);
  const auto touch = [this](int32_t kind, int32_t y) {
    YInputEvent event;
    event.kind = kind;
    event.x = 60;
    event.y = y;
    event.contact = 1;
    (void)window.Root().DispatchInputEvent(event);
  };
  touch(YInputEvent::kLeftPress, 50);
  ASSERT_TRUE(knob->IsDragging());
  const size_t warps = window.BackEnd().GetWarps().size();
  touch(YInputEvent::kMove, 47);
  EXPECT_EQ(value.steps, 3 * 16);
  EXPECT_EQ(knob->GetDragStart(), (YPoint{10, 7}));
  EXPECT_EQ(window.BackEnd().GetWarps().size(), warps);
  touch(YInputEvent::kLeftRelease, 47);
  EXPECT_FALSE(knob->IsDragging());
}

// A notch moves as far as a drag of four pixels, at least one step: a continuous value a 62nd of
// its range (64 of its 4000 steps), a value of few steps one position.
TEST_F(YDragControlTest, AWheelNotchMovesAsFarAsAFourPixelDrag) {
  const struct Case {
    int32_t stepCount;
    int32_t delta;
    int32_t steps;
  } cases[] = {{0, 240, 128}, {1, 60, 64}, {1, -30, -64}, {2, -360, -192}, {0, 0, 0},
               {5, 120, 1},   {101, -120, -1}, {101, 240, 2},  {500, 120, 8}, {600, 120, 64}};
  for (const Case& c : cases) {
    delete knob;
    probe.reset();
    value.steps = 0;
    stored = 0.5;
    Make(c.stepCount);
    EXPECT_NE(SendWheel(c.delta), 0);
    EXPECT_EQ(Moved(), c.steps) << c.stepCount << " " << c.delta;
  }
  delete knob;
  stored = 0.5;
  Make(1);
  SendWheel(120);
  EXPECT_NEAR(stored, 0.5 + 64 / 4000.0, 1e-12);
}

// Esc restores the position of the press and the drag goes on from there.
TEST_F(YDragControlTest, EscapeRestoresThePressValueAndTheDragGoesOn) {
  Make(0);
  window.Press(60, 50);
  window.Move(60, 45);
  EXPECT_NE(stored, 0.5);
  window.Key(27);
  EXPECT_DOUBLE_EQ(stored, 0.5);
  EXPECT_TRUE(knob->IsDragging());
  value.steps = 0;
  window.Move(60, 49);
  EXPECT_EQ(value.steps, 16);
  window.Release(60, 49);
  // Not dragging, Esc is not the knob's.
  window.Key(38);
  EXPECT_EQ(value.steps, 26);
  window.Key(36);
  EXPECT_DOUBLE_EQ(stored, 0.0);
  window.Key(35);
  EXPECT_DOUBLE_EQ(stored, 1.0);
  window.Key(37, kKeyModifierControl);
  EXPECT_EQ(value.steps, 25);
}

TEST_F(YDragControlTest, AnAltPressAndReleaseTapTheTime) {
  double seconds = 2.0;
  YTimeSetting time(&seconds, 0.01, 10.0);
  auto* tap = new YKnob(&window.Root(), YString("Delay"), &time, false);
  tap->SetPosition({10, 10});
  tap->SetSize({30, 30});
  window.Layout();
  window.Press(20, 20, YMouseButton::Left, kKeyModifierAlt);
  EXPECT_FALSE(tap->IsDragging());
  YControlTestWindow::Advance(500);
  window.Release(20, 20, YMouseButton::Left, kKeyModifierAlt);
  EXPECT_NEAR(seconds, 0.5, 1e-9);
}

TEST_F(YDragControlTest, TheCursorShowsTheDragDirectionAndTheClickModes) {
  Make(0);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(knob->GetCursorKind({5, 5}, cursor), 11);
  knob->SetDragFlags(YDragControl::kHorizontalDrag);
  EXPECT_EQ(knob->GetCursorKind({5, 5}, cursor), 12);
  window.Press(60, 50);
  EXPECT_EQ(knob->GetCursorKind({5, 5}, cursor), 13);
  window.Release(60, 50);
  knob->SetDragFlags(YDragControl::kClickSteps);
  EXPECT_EQ(knob->GetCursorKind({5, 5}, cursor), 4);
  knob->SetDragFlags(0);
  EXPECT_EQ(knob->GetCursorKind({35, 5}, cursor), 4);  // on the value text, right of the dial
}

TEST_F(YDragControlTest, TheHelpListsTheBindingsAndTextEntryOnlyWhenAllowed) {
  Make(0);
  YXMLItem first(YString("help"));
  const std::vector<std::string> typed = HelpLines(*knob, first);
  ASSERT_EQ(typed.size(), 7u);
  EXPECT_EQ(typed[0], "<control>Click and drag using the left mouse button</control> to change the value.");
  EXPECT_EQ(typed[5].rfind("<control>Shift + left mouse button</control> or <control>double-click", 0), 0u);
  knob->SetParameterFlags(knob->GetParameterFlags() & ~YParameterControl::kTextEntry);
  YXMLItem second(YString("help"));
  const std::vector<std::string> plain = HelpLines(*knob, second);
  ASSERT_EQ(plain.size(), 6u);
  EXPECT_EQ(plain[5], typed[6]);
  EXPECT_TRUE(knob->IsInteractive());
}

// In the click-steps mode a left click steps on and Ctrl+right press back, wrapping around.
TEST_F(YDragControlTest, AClickStepsThroughAListInTheClickStepsMode) {
  static const char* const kNames[] = {"a", "b", "c"};
  static const YEnumSetting::NameTable kTable = kNames;
  int32_t index = 0;
  YEnumSetting list(&index, &kTable, 3);
  auto* button = new YValueButton(&window.Root(), YString("Mode"), &list, false);
  button->SetPosition({10, 10});
  button->SetSize({30, 20});
  button->SetDragFlags(YDragControl::kClickSteps);
  window.Layout();
  window.Click(20, 20);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(button->IsDragging());
  YControlTestWindow::Advance(1000);
  window.Press(20, 20, YMouseButton::Right, kKeyModifierControl);
  EXPECT_EQ(index, 0);
  window.Release(20, 20, YMouseButton::Right, kKeyModifierControl);
  YControlTestWindow::Advance(1000);
  window.Press(20, 20, YMouseButton::Right, kKeyModifierControl);
  EXPECT_EQ(index, 2);
}

// Without a value object the events keep their answers and change nothing.
TEST_F(YDragControlTest, WithoutAValueObjectInputChangesNothing) {
  auto* bare = new YKnob(&window.Root(), YString("Bare"), static_cast<YValueSettingBase*>(nullptr), false);
  bare->SetPosition({10, 10});
  bare->SetSize({30, 30});
  window.Layout();
  YChangeProbe changes(*bare);
  window.Press(20, 20);
  window.Move(20, 10);
  window.Key(38);
  window.Key(27);
  window.Release(20, 10);
  EXPECT_EQ(changes.Immediate(), 0);
}

}  // namespace
