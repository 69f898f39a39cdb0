// Raw input on the headless back end becoming the window messages: double clicks, wheel steps,
// capture routing, leave notification, virtual keys, focus order, pointer warps.
#include <gtest/gtest.h>

#include "YWindowSystemNativeTestSupport.h"

namespace {

using gui_test::gNow;
using gui_test::YLoggedMessage;

// Injects raw input and compares the log of resulting messages entry by entry. SetUp opens two 200
// by 200 windows, A at screen 100,100 and B at 400,100; tests inject at client points, and Take
// pumps the queue and empties the log. Keys, moves and buttons wait in the queue until a pump,
// while focus and capture notices reach the log at once, so the order of the two matters. Time
// passes only when a test advances gNow.
class YWindowSystemModelInputTest : public gui_test::YWindowSystemNativeTest {
 protected:
  void SetUp() override {
    YWindowSystemNativeTest::SetUp();
    a_ = Create(windowA_, {100, 100}, {200, 200});
    b_ = Create(windowB_, {400, 100}, {200, 200});
  }
  // The messages dispatched since the last call, in order.
  std::vector<YLoggedMessage> Take() {
    Pump();
    std::vector<YLoggedMessage> taken;
    taken.swap(system_.log);
    return taken;
  }
  std::vector<uint32_t> TakeNumbers() {
    std::vector<uint32_t> numbers;
    for (const YLoggedMessage& m : Take()) numbers.push_back(m.message);
    return numbers;
  }
  YControl windowA_;
  YControl windowB_;
  YWindowHandle a_ = 0;
  YWindowHandle b_ = 0;
};

// The second press of a pair: how long after the first, where, and which message it must become.
struct ClickCase {
  uint32_t delay;
  YPoint second;
  uint32_t expected;
};

TEST_F(YWindowSystemModelInputTest, ASecondPressWithin500MsAnd2PixelsIsADoubleClick) {
  // Both limits are inclusive: 500 ms at x 12 or 100 ms at y 8 still pair with the press at 10,10,
  // while 501 ms, x 13 or y 7 give a plain press.
  const ClickCase cases[] = {
      {500, {12, 10}, kMessageLeftDoubleClick}, {501, {10, 10}, kMessageLeftDown},
      {0, {13, 10}, kMessageLeftDown},          {100, {10, 8}, kMessageLeftDoubleClick},
      {100, {10, 7}, kMessageLeftDown},
  };
  for (const ClickCase& c : cases) {
    gNow += 10000;  // no pair with the previous case
    backEnd_.InjectButton(a_, YMouseButton::Left, true, {10, 10});
    backEnd_.InjectButton(a_, YMouseButton::Left, false, {10, 10});
    gNow += c.delay;
    backEnd_.InjectButton(a_, YMouseButton::Left, true, c.second);
    backEnd_.InjectButton(a_, YMouseButton::Left, false, c.second);
    EXPECT_EQ(TakeNumbers(), (std::vector<uint32_t>{kMessageLeftDown, kMessageLeftUp, c.expected, kMessageLeftUp}))
        << "delay " << c.delay << " at " << c.second.x << "," << c.second.y;
  }
}

TEST_F(YWindowSystemModelInputTest, DoubleClicksPairOnlyTheSameButtonAndStartAfreshAfterwards) {
  // Clock and point stay the same, so only the button and the used-up pair can prevent a double
  // click. Press 2 pairs with press 1, press 3 starts afresh, and the middle press doesn't pair
  // with the right one before it.
  backEnd_.InjectButton(a_, YMouseButton::Right, true, {5, 5});
  backEnd_.InjectButton(a_, YMouseButton::Right, true, {5, 5});
  backEnd_.InjectButton(a_, YMouseButton::Right, true, {5, 5});
  backEnd_.InjectButton(a_, YMouseButton::Middle, true, {5, 5});
  EXPECT_EQ(TakeNumbers(), (std::vector<uint32_t>{kMessageRightDown, kMessageRightDoubleClick, kMessageRightDown,
                                                  kMessageMiddleDown}));
}

TEST_F(YWindowSystemModelInputTest, PointerMessagesCarryTheClientPointAndTheButtonsHeld) {
  backEnd_.InjectKey(a_, kVkLeftShift, true);
  // The point lies above the client area, so y is negative and must keep its sign through packing.
  backEnd_.InjectButton(a_, YMouseButton::Left, true, {7, -3});
  backEnd_.InjectMove(a_, {8, 9});
  const std::vector<YLoggedMessage> log = Take();
  // Entry 0 is the Shift key's own message; the pointer messages start at 1.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], (YLoggedMessage{a_, kMessageLeftDown, kKeyStateLeft | kKeyStateShift, PackMessagePoint({7, -3})}));
  EXPECT_EQ(UnpackMessagePoint(log[1].lParam), (YPoint{7, -3}));
  // No release was injected, so the move still reports the left button.
  EXPECT_EQ(log[2], (YLoggedMessage{a_, kMessageMouseMove, kKeyStateLeft | kKeyStateShift, PackMessagePoint({8, 9})}));
}

TEST_F(YWindowSystemModelInputTest, TheWheelStepsBy120WithTheScreenPoint) {
  backEnd_.InjectWheel(a_, 1, {10, 20});
  backEnd_.InjectWheel(a_, -1, {10, 20});
  const std::vector<YLoggedMessage> log = Take();
  ASSERT_EQ(log.size(), 2u);
  // The steps sit signed above the low 16 bits of wParam: one step back is 0xFF88 there, which
  // reads as -120 only after narrowing to 16 bits.
  EXPECT_EQ(static_cast<int16_t>(log[0].wParam >> 16), 120);
  EXPECT_EQ(static_cast<int16_t>(log[1].wParam >> 16), -120);
  // Button and move messages carry client points, but here A's origin is added: 100 + 10, 100 +
  // 20.
  EXPECT_EQ(UnpackMessagePoint(log[0].lParam), (YPoint{110, 120}));
}

TEST_F(YWindowSystemModelInputTest, TheCaptureRoutesPointerInputToTheCapturingWindow) {
  system_.SetCapture(windowA_, true);
  EXPECT_EQ(backEnd_.GetCapture(), a_);
  backEnd_.InjectMove(b_, {10, 10});  // screen 410, 110: 310, 10 in A
  // The first move is still queued here. It got its window when injected, so releasing the capture
  // before the pump doesn't hand it to B.
  system_.SetCapture(windowA_, false);
  backEnd_.InjectMove(b_, {10, 10});
  const std::vector<YLoggedMessage> log = Take();
  ASSERT_EQ(log.size(), 3u);
  // Losing the capture is told synchronously, so it comes before the moves still queued.
  EXPECT_EQ(log[0], (YLoggedMessage{a_, kMessageCaptureChanged, 0, 0}));
  EXPECT_EQ(log[1].window, a_);
  EXPECT_EQ(UnpackMessagePoint(log[1].lParam), (YPoint{310, 10}));
  EXPECT_EQ(log[2].window, b_);
  EXPECT_EQ(UnpackMessagePoint(log[2].lParam), (YPoint{10, 10}));
  EXPECT_EQ(backEnd_.GetCapture(), 0u);
}

TEST_F(YWindowSystemModelInputTest, EachTrackMouseLeaveGivesOneLeave) {
  backEnd_.InjectMove(a_, {1, 1});
  system_.TrackMouseLeave(windowA_, true);
  system_.TrackMouseLeave(windowA_, true);
  backEnd_.InjectMove(b_, {1, 1});
  backEnd_.InjectMove(a_, {1, 1});
  backEnd_.InjectMove(b_, {1, 1});  // not asked again: no leave
  system_.TrackMouseLeave(windowB_, true);
  backEnd_.InjectLeave();
  // In order: move in A, A's leave as the pointer crosses to B, moves in B, A and B with no leave
  // between them, then B's leave when the pointer goes away entirely.
  EXPECT_EQ(TakeNumbers(), (std::vector<uint32_t>{kMessageMouseMove, kMessageMouseLeave, kMessageMouseMove,
                                                  kMessageMouseMove, kMessageMouseMove, kMessageMouseLeave}));
  // Asked while the pointer is elsewhere, the leave comes at once.
  system_.TrackMouseLeave(windowA_, true);
  EXPECT_EQ(TakeNumbers(), (std::vector<uint32_t>{kMessageMouseLeave}));
}

TEST_F(YWindowSystemModelInputTest, KeysCarryVirtualKeyNumbersToTheFocusWindow) {
  system_.Activate(windowB_);
  Take();
  // The keys are injected at A yet must arrive at B: the focus decides, not the window named here.
  backEnd_.InjectKey(a_, kVkA, true);
  backEnd_.InjectCharacter(a_, u'a');
  backEnd_.InjectKey(a_, kVkA, false);
  backEnd_.InjectKey(a_, kVkLeftMenu, true);
  backEnd_.InjectKey(a_, kVkF1, true);
  const std::vector<YLoggedMessage> log = Take();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], (YLoggedMessage{b_, kMessageKeyDown, 0x41, 1}));
  EXPECT_EQ(log[1], (YLoggedMessage{b_, kMessageChar, u'a', 1}));
  EXPECT_EQ(log[2], (YLoggedMessage{b_, kMessageKeyUp, 0x41, 0xC0000001}));
  // With Alt held the keys go to the system's key handling; left and right Alt are the generic Alt.
  EXPECT_EQ(log[3], (YLoggedMessage{b_, kMessageSysKeyDown, kVkMenu, 1}));
  // Alt is still held from the injection before, so F1 arrives as a system key too.
  EXPECT_EQ(log[4], (YLoggedMessage{b_, kMessageSysKeyDown, 0x70, 1}));
}

TEST_F(YWindowSystemModelInputTest, ModifiersComeFromTheKeyStateTable) {
  // One key or button and the modifier bit it must set. "which" counts only when button is true,
  // key only when it is false.
  struct Case {
    int32_t key;
    bool button;
    YMouseButton which;
    uint8_t bit;
  };
  const Case cases[] = {
      {0, true, YMouseButton::Left, 0x01},   {0, true, YMouseButton::Middle, 0x02},
      {0, true, YMouseButton::Right, 0x04},  {kVkControl, false, YMouseButton::Left, 0x10},
      {kVkRightMenu, false, YMouseButton::Left, 0x20}, {kVkLeftShift, false, YMouseButton::Left, 0x40},
  };
  for (const Case& c : cases) {
    if (c.button) {
      backEnd_.InjectButton(a_, c.which, true, {1, 1});
    } else {
      backEnd_.InjectKey(a_, c.key, true);
    }
    // Nothing is pumped in between: the state must change when the input is injected, not when its
    // message is dispatched.
    EXPECT_EQ(system_.GetKeyModifiers(), c.bit) << int(c.bit);
    if (c.button) {
      backEnd_.InjectButton(a_, c.which, false, {1, 1});
    } else {
      backEnd_.InjectKey(a_, c.key, false);
    }
    EXPECT_EQ(system_.GetKeyModifiers(), 0) << int(c.bit);
  }
}

TEST_F(YWindowSystemModelInputTest, FocusMovesLostThenGainedNamingTheOtherWindow) {
  system_.Activate(windowA_);
  // wParam names the other side: A's loss carries B's handle and B's gain carries A's. A's first
  // gain carries 0, as neither window had the focus before.
  system_.Activate(windowB_);
  backEnd_.InjectFocus(a_);
  system_.Activate(windowA_);  // has it already: nothing
  // Sent, not queued: the log holds them before any pump.
  EXPECT_EQ(system_.log, (std::vector<YLoggedMessage>{{a_, kMessageSetFocus, 0, 0},
                                                      {a_, kMessageKillFocus, b_, 0},
                                                      {b_, kMessageSetFocus, a_, 0},
                                                      {b_, kMessageKillFocus, a_, 0},
                                                      {a_, kMessageSetFocus, b_, 0}}));
  EXPECT_EQ(system_.GetForegroundWindow(), &windowA_);
}

TEST_F(YWindowSystemModelInputTest, AnEmbeddedWindowGetsNoFocusWhilePluginKeysAreOff) {
  YControl embedded;
  const YWindowHandle handle = Create(embedded, {}, {50, 50}, true);
  GUIOptions::EnablePluginKeyboardInput.store(false);
  // The window still comes to the foreground; only the focus message is held back.
  system_.Activate(embedded);
  EXPECT_TRUE(system_.log.empty());
  EXPECT_EQ(backEnd_.GetForeground(), handle);
  GUIOptions::EnablePluginKeyboardInput.store(true);
  // The window is in front already, yet the focus message must come now: the earlier activation
  // may not count as having given the focus.
  system_.Activate(embedded);
  EXPECT_EQ(system_.log, (std::vector<YLoggedMessage>{{handle, kMessageSetFocus, 0, 0}}));
}

TEST_F(YWindowSystemModelInputTest, SetCursorPosDropsQueuedMovesOnlyWhenThePointerMoves) {
  backEnd_.InjectMove(a_, {20, 30});  // queued; the pointer is at 120, 130
  // The pointer is already there (100 + 20, 100 + 30), so this succeeds without a warp and the
  // queued move stays.
  EXPECT_TRUE(system_.SetCursorPos(windowA_, {20, 30}));
  EXPECT_TRUE(backEnd_.GetWarps().empty());
  YMessage waiting;
  ASSERT_TRUE(YMessageQueue::ForCurrentThread().Peek(waiting, YPeekMode::Leave));
  EXPECT_EQ(waiting.message, kMessageMouseMove);
  backEnd_.InjectMove(a_, {21, 30});
  backEnd_.InjectKey(a_, kVkA, true);
  // This one moves the pointer, so both waiting moves are out of date and go. The key press queued
  // after them stays.
  EXPECT_TRUE(system_.SetCursorPos(windowA_, {50, 60}));
  EXPECT_EQ(backEnd_.GetWarps(), (std::vector<YPoint>{{150, 160}}));
  EXPECT_EQ(system_.GetCursorPosOnScreen(), (YPoint{150, 160}));
  // 150 - 400 and 160 - 100: a point outside the window is not clamped.
  EXPECT_EQ(system_.GetCursorPosInWindow(windowB_), (YPoint{-250, 60}));
  EXPECT_EQ(TakeNumbers(), (std::vector<uint32_t>{kMessageKeyDown}));

  system_.SetPointerMovesAllowed(false);
  EXPECT_FALSE(system_.SetCursorPos(windowA_, {0, 0}));
  EXPECT_EQ(backEnd_.GetWarps().size(), 1u);
}

TEST_F(YWindowSystemModelInputTest, DropsClosesAndTouchesBecomeMessages) {
  backEnd_.InjectDroppedFiles(a_, {3, 4}, {YString("/tmp/a.wav"), YString("/tmp/b.wav")});
  backEnd_.InjectClose(b_);
  backEnd_.InjectTouch(a_, YNativeInput::Kind::TouchDown, 7, {1, 2});
  backEnd_.InjectTouch(a_, YNativeInput::Kind::TouchUp, 7, {1, 2});
  const std::vector<YLoggedMessage> log = Take();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].message, kMessageDropFiles);
  EXPECT_EQ(UnpackMessagePoint(log[0].lParam), (YPoint{3, 4}));
  // wParam leads to names held by the system. Taking them removes them, so a second call gives an
  // empty list.
  const std::vector<YString> files = system_.TakeDroppedFiles(log[0].wParam);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].ToUTF8(), "/tmp/b.wav");
  EXPECT_TRUE(system_.TakeDroppedFiles(log[0].wParam).empty());
  EXPECT_EQ(log[1], (YLoggedMessage{b_, kMessageClose, 0, 0}));
  // The low 16 bits hold the contact number, the flags sit above them; the release below carries
  // no flag, leaving just 7. The point is on the screen, 100 + 1 and 100 + 2, unlike the drop's
  // client point.
  EXPECT_EQ(log[2], (YLoggedMessage{a_, kMessagePointerDown, uint64_t{kPointerFlagInContact} << 16 | 7,
                                    PackMessagePoint({101, 102})}));
  EXPECT_EQ(log[3], (YLoggedMessage{a_, kMessagePointerUp, 7, PackMessagePoint({101, 102})}));
}

}  // namespace
