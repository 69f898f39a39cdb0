// The window procedure on the headless system: each message sent to an open window of the GUI kit,
// what reaches the window control as input events (every field logged) and what changes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/files/YFile.h"
#include "core/settings/YGlobalOptions.h"
#include "core/system/YException.h"
#include "support/YAllocationCounter.h"
#include "gui/system/YMessageLoopCounterGuard.h"
#include "gui/system/YWindowMessages.h"
#include "YWindowSystemNativeTestSupport.h"

namespace {

// A window that logs every event it is handed and answers result (or throws).
class RecordingWindow final : public YControl {
 public:
  RecordingWindow(YControl* root) : YControl(root, YString("Recording")) {}
  int32_t HandleEvent(YInputEvent& event) override {
    if (throws) throw std::runtime_error("broken handler");
    events.push_back(event);
    if (system != nullptr) pointerMoves.push_back(system->SetCursorPos(*this, {1, 1}));
    return result;
  }
  bool DropFiles(const std::vector<YString>& names) override {
    for (const YString& name : names) dropped.push_back(name.ToUTF8());
    return takesDrops;
  }
  // No grip: presses on the window's own background reach the script, not a frameless resize.
  int32_t GetResizingBorderSize() const override { return 0; }
  std::vector<YInputEvent> events;
  std::vector<std::string> dropped;
  bool takesDrops = true;
  YWindowSystem* system = nullptr;  // when set, each event tries to move the pointer
  std::vector<bool> pointerMoves;
  int32_t result = 0;
  bool throws = false;
};

std::vector<std::string> gProcedureReports;
void RecordReport(const YString& text) { gProcedureReports.push_back(text.ToUTF8()); }

class YWindowSystemModelProcedureTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    YGuiKitTest::SetUp();
    gProcedureReports.clear();
    previousReport_ = SetSystemExceptionHook(&RecordReport);
    window_ = std::make_unique<RecordingWindow>(&Root());
    window_->SetMinimumSize({100, 50});
    window_->SetMaximumSize({400, 300});
    handle_ = Open(*window_, {200, 100});
    system_.Activate(*window_);
    Pump();
    // Hovered and focused already, so the routing's own enter and focus notifications stay out of
    // the logs of the messages.
    window_->MouseEnter();
    window_->SetFocus();
    window_->events.clear();
  }
  void TearDown() override {
    window_.reset();
    SetSystemExceptionHook(previousReport_);
    YGuiKitTest::TearDown();
  }
  int64_t Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
    return YMessageQueue::Send(handle_, message, wParam, lParam);
  }
  // The pointer at a point of the window's client area.
  void PointerAt(YPoint point) {
    const YRect rect = NativeRect(handle_);
    backEnd_.SetPointerPosition({rect.left + point.x, rect.top + point.y});
  }
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (const YInputEvent& event : window_->events) kinds.push_back(event.kind);
    return kinds;
  }

  std::unique_ptr<RecordingWindow> window_;
  YWindowHandle handle_ = 0;
  YSystemExceptionHook previousReport_ = nullptr;
};

TEST_F(YWindowSystemModelProcedureTest, PlainMessagesGiveTheirFixedAnswers) {
  const struct {
    uint32_t message;
    int64_t result;
  } cases[] = {{kMessageCreate, 0},         {kMessageShowWindow, 0}, {kMessageHelp, 0},  {kMessageDestroy, 1},
               {kMessageEraseBackground, 1}, {kMessageSetCursor, 1},  {kMessageHitTest, 1}};
  for (const auto& c : cases) EXPECT_EQ(Send(c.message), c.result) << std::hex << c.message;
  EXPECT_TRUE(window_->events.empty());
}

TEST_F(YWindowSystemModelProcedureTest, MovesSizesAndNativeMaximiseReachTheWindow) {
  Send(kMessageMove, 0, PackMessagePoint({-30, 40}));
  EXPECT_EQ(window_->GetPosition(), (YPoint{-30, 40}));
  Send(kMessageSize, 0, int64_t{120} << 16 | 300);
  EXPECT_EQ(window_->GetSize(), (YSize{300, 120}));
  // Windows' own maximise fills the work area as a normal window.
  Send(kMessageSize, 2, 0);
  EXPECT_EQ(NativeRect(handle_), (YRect{0, 0, 1919, 1039}));
  EXPECT_FALSE(system_.IsMaximized(*window_));
}

TEST_F(YWindowSystemModelProcedureTest, WhatTheDisplayServerReportsReachesTheWindow) {
  backEnd_.InjectMoved(handle_, {300, 200});
  backEnd_.InjectResized(handle_, {250, 150}, false);
  Pump();
  EXPECT_EQ(window_->GetPosition(), (YPoint{300, 200}));
  EXPECT_EQ(window_->GetSize(), (YSize{250, 150}));
  YRect dragged{300, 200, 2000, 210};
  backEnd_.InjectSizing(handle_, dragged);  // answered before the call returns
  EXPECT_EQ(dragged, (YRect{300, 200, 300 + 401, 200 + 51}));  // maximum and minimum, plus one
  const double before = system_.GetScaleFactor(*window_);
  backEnd_.InjectDpiChanged(handle_, 144);
  Pump();
  EXPECT_NE(system_.GetScaleFactor(*window_), before);
  EXPECT_DOUBLE_EQ(system_.GetScaleFactor(*window_), 1.5);
}

TEST_F(YWindowSystemModelProcedureTest, APaintLetsTheWindowTakeDroppedFilesOnlyAsADropTarget) {
  YRect all{0, 0, 9, 9};
  window_->InvalidateRect(all);
  TickAndPump();
  EXPECT_EQ(backEnd_.FindWindow(handle_)->flags & kNativeAcceptsFiles, 0u);
  window_->SetFlag(YControlFlag::DropTarget, true);
  window_->InvalidateRect(all);
  TickAndPump();
  EXPECT_NE(backEnd_.FindWindow(handle_)->flags & kNativeAcceptsFiles, 0u);
}

// Another thread entered a counted operation while this thread's pump runs: the record names that
// thread, and the procedure refuses the pump's paint. Its area stays the window's, for a later pump.
TEST_F(YWindowSystemModelProcedureTest, APaintRefusedWhileAnotherThreadsEntryIsRecordedKeepsItsArea) {
  Pump();  // nothing else queued before the paint
  const YRect area{2, 3, 40, 20};
  ASSERT_TRUE(YMessageQueue::InvalidateRect(handle_, area));
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  YMessage message;
  {
    YMessageLoopCounterGuard pump(system_, YLoopGuardKind::Count);
    std::thread([&] { YMessageLoopCounterGuard other(system_, YLoopGuardKind::Count); }).join();
    ASSERT_TRUE(queue.Peek(message, YPeekMode::Remove));
    ASSERT_EQ(message.message, kMessagePaint);
    queue.Dispatch(message);
  }
  YRect left;
  ASSERT_TRUE(YMessageQueue::ValidateWindow(handle_, left)) << "the refused paint's area was lost";
  EXPECT_EQ(left, area);
}

TEST_F(YWindowSystemModelProcedureTest, SizingHoldsTheProposalInsideTheSizeLimits) {
  struct Case {
    bool resizableX, resizableY;
    YRect proposed, clamped;
  };
  const Case cases[] = {
      {false, true, {0, 0, 1000, 1000}, {0, 0, 101, 301}},  // width pinned at minimum + 1
      {false, true, {10, 10, 20, 20}, {10, 10, 111, 61}},
      {true, true, {0, 0, 1000, 20}, {0, 0, 401, 51}},
      {true, true, {5, 5, 205, 105}, {5, 5, 205, 105}},
  };
  for (const Case& c : cases) {
    window_->SetFlag(YControlFlag::ResizableX, c.resizableX);
    window_->SetFlag(YControlFlag::ResizableY, c.resizableY);
    YRect rect = c.proposed;
    EXPECT_EQ(Send(kMessageSizing, 0, reinterpret_cast<int64_t>(&rect)), 0);
    EXPECT_EQ(rect, c.clamped) << c.proposed.right << "," << c.proposed.bottom;
  }
}

TEST_F(YWindowSystemModelProcedureTest, CloseEndsAShownWindowsLoopOrClosesTheWindow) {
  window_->SetFlag(YControlFlag::WindowOpen, true);
  window_->SetVisible(true);
  system_.log.clear();
  Send(kMessageClose);
  Pump();
  ASSERT_FALSE(system_.log.empty());
  EXPECT_EQ(system_.log.back(),
            (gui_test::YLoggedMessage{handle_, kMessageUser, 0, reinterpret_cast<int64_t>(window_.get())}));
  EXPECT_TRUE(window_->IsVisible());
  window_->SetFlag(YControlFlag::WindowOpen, false);
  Send(kMessageClose);
  EXPECT_FALSE(window_->IsVisible());
}

TEST_F(YWindowSystemModelProcedureTest, FocusChangesBecomeActivationEvents) {
  window_->SetFocusedControl(nullptr);  // a focused control would hear its focus lost first
  YControl other(&Root(), YString("Other"));
  const YWindowHandle otherHandle = Create(other, {300, 300}, {50, 50});
  Send(kMessageKillFocus, otherHandle);  // not registered: not named
  windows_->RegisterWindow(&other);
  Send(kMessageKillFocus, otherHandle);
  Send(kMessageSetFocus);  // the window activates itself first: its hover is reset, it hears 21
  ASSERT_EQ(Kinds(), (std::vector<int32_t>{18, 18, 12, 21, 18}));
  EXPECT_EQ(window_->events[0].otherWindow, nullptr);
  EXPECT_FALSE(window_->events[0].active);
  EXPECT_EQ(window_->events[1].otherWindow, &other);
  EXPECT_TRUE(window_->events[4].active);
  // A shown window that holds the focus ignores losing it right after a modal loop started (at 0).
  window_->events.clear();
  window_->SetFlag(YControlFlag::WindowOpen, true);
  window_->SetFlag(YControlFlag::FocusHold, true);
  gui_test::gNow = 60;
  Send(kMessageKillFocus, otherHandle);
  EXPECT_TRUE(window_->events.empty());
  gui_test::gNow = 100;
  Send(kMessageKillFocus, otherHandle);
  EXPECT_EQ(window_->events.size(), 1u);
}

TEST_F(YWindowSystemModelProcedureTest, PointerMessagesBecomeEventsWithTheirModifiers) {
  PointerAt({70, 80});
  struct Case {
    uint32_t message;
    uint64_t wParam;
    std::vector<int32_t> kinds;
    uint8_t modifiers;  // of the first event
  };
  const Case cases[] = {
      {kMessageMouseMove, kKeyStateLeft | kKeyStateShift, {9}, 0x41},
      {kMessageLeftDown, kKeyStateLeft, {0}, 0x01},
      {kMessageRightDown, kKeyStateRight, {1}, 0x04},
      {kMessageRightUp, kKeyStateControl, {4}, 0x10},  // handled after the right press only
      {kMessageMiddleDown, kKeyStateMiddle, {2}, 0x02},
      {kMessageLeftDoubleClick, kKeyStateRight, {6, 0}, 0x04},  // unhandled: a second press follows
      {kMessageRightDoubleClick, 0, {7, 1}, 0},
      {kMessageMouseWheel, uint64_t{0xFF88} << 16, {10}, 0},     // -120
  };
  for (const Case& c : cases) {
    window_->events.clear();
    Send(c.message, c.wParam, PackMessagePoint({12, 34}));
    ASSERT_EQ(Kinds(), c.kinds) << std::hex << c.message;
    const YInputEvent& first = window_->events[0];
    EXPECT_EQ(first.modifiers, c.modifiers) << std::hex << c.message;
    EXPECT_EQ(first.control, window_.get());
    if (c.message == kMessageMouseWheel) {
      EXPECT_EQ(first.wheelDelta, -120);
      EXPECT_EQ((YPoint{first.x, first.y}), (YPoint{70, 80}));
    } else {
      EXPECT_EQ((YPoint{first.x, first.y}), (YPoint{12, 34}));
    }
    if (c.kinds.size() == 2) {
      // The second press is where the pointer is now, with the keys held now.
      EXPECT_EQ((YPoint{window_->events[1].x, window_->events[1].y}), (YPoint{70, 80}));
    }
  }
  // A handled double click is all there is.
  window_->events.clear();
  window_->result = 1;
  EXPECT_EQ(Send(kMessageLeftDoubleClick, 0, 0), 1);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{6}));
  // Alt comes from the key state.
  backEnd_.InjectKey(handle_, kVkMenu, true);
  Pump();
  window_->events.clear();
  Send(kMessageMouseMove, 0, 0);
  EXPECT_EQ(window_->events.back().modifiers, 0x20);
}

TEST_F(YWindowSystemModelProcedureTest, PressesRightAfterAHideReachNobody) {
  gui_test::gNow = 0xFFFFFFC0u;  // the window straddles the clock's wrap
  windows_->SetInputSuppression(gui_test::gNow, gui_test::gNow + 100);
  gui_test::gNow += 50;
  EXPECT_EQ(Send(kMessageLeftDown, 0, 0), 1);
  EXPECT_EQ(Send(kMessageMouseMove, 0, 0), 0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{9}));
  gui_test::gNow += 51;
  Send(kMessageLeftDown, 0, 0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{9, 0}));
  EXPECT_EQ(windows_->GetSuppressionEnd(), 0u);
}

TEST_F(YWindowSystemModelProcedureTest, WithoutMouseInputNothingIsDispatched) {
  system_.SetInputEnabled(false, true);
  EXPECT_EQ(Send(kMessageLeftDown, 0, 0), 0);
  EXPECT_EQ(Send(kMessageMouseMove, 0, 0), 0);
  EXPECT_TRUE(window_->events.empty());
  system_.SetInputEnabled(true, true);
}

TEST_F(YWindowSystemModelProcedureTest, AClickActivatesAWindowThatIsNotActive) {
  YControl other(&Root(), YString("Other"));
  Create(other, {300, 300}, {50, 50});
  system_.Activate(other);
  Pump();
  window_->events.clear();
  Send(kMessageMouseMove, 0, 0);  // dropped: the window is not active
  Send(kMessageLeftUp, 0, 0);
  EXPECT_TRUE(window_->events.empty());
  // Activates (hover reset, the focus change, the control base's activation), the pointer enters
  // again, then the press goes on.
  Send(kMessageLeftDown, 0, 0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{12, 18, 21, 11, 0}));
  EXPECT_EQ(backEnd_.GetForeground(), handle_);

  // Windows exempt from click activation take every event as it comes: one that says so, and one
  // embedded in a host that keeps the keys.
  for (int i = 0; i < 2; ++i) {
    system_.Activate(other);
    Pump();
    window_->events.clear();
    window_->SetFlag(YControlFlag::NoClickActivation, i == 0);
    window_->SetFlag(YControlFlag::ForHostEmbedding, i == 1);
    GUIOptions::EnablePluginKeyboardInput.store(false);
    Send(kMessageMouseMove, 0, 0);
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{11, 9})) << i;
    EXPECT_NE(backEnd_.GetForeground(), handle_) << i;
  }
}

// Holding the activation and activating on any pointer event are separate bits: a window that was
// active once still drops a move while inactive, and only the second bit lets a move activate it.
TEST_F(YWindowSystemModelProcedureTest, OnlyActivateOnAnyMouseLetsAMoveActivate) {
  YControl other(&Root(), YString("Other"));
  Create(other, {300, 300}, {50, 50});
  struct Case {
    bool windowActive;
    bool anyMouse;
    std::vector<int32_t> kinds;
  };
  const Case cases[] = {{true, false, {}}, {false, true, {12, 18, 21, 11, 9}}, {true, true, {12, 18, 21, 11, 9}}};
  for (const Case& c : cases) {
    system_.Activate(other);
    Pump();
    window_->events.clear();
    window_->SetFlag(YControlFlag::WindowActive, c.windowActive);
    window_->SetFlag(YControlFlag::ActivateOnAnyMouse, c.anyMouse);
    Send(kMessageMouseMove, 0, 0);
    EXPECT_EQ(Kinds(), c.kinds) << c.windowActive << c.anyMouse;
    if (!c.kinds.empty()) {
      EXPECT_TRUE(window_->HasFlag(YControlFlag::WindowActive)) << c.windowActive;
    }
  }
}

TEST_F(YWindowSystemModelProcedureTest, KeysCarryThePointerAndTheKeysHeld) {
  PointerAt({5, 6});
  backEnd_.InjectKey(handle_, kVkShift, true);
  Pump();
  window_->events.clear();
  EXPECT_EQ(Send(kMessageKeyDown, kVkA, 1), 0);  // unhandled: 0, posted nowhere
  Send(kMessageKeyUp, kVkA, 1);
  Send(kMessageChar, u'\u00e9', 1);
  ASSERT_EQ(Kinds(), (std::vector<int32_t>{13, 14, 15}));
  EXPECT_EQ(window_->events[0].keyCode, kVkA);
  EXPECT_EQ(window_->events[0].modifiers, 0x40);
  EXPECT_EQ((YPoint{window_->events[0].x, window_->events[0].y}), (YPoint{5, 6}));
  EXPECT_EQ(window_->events[2].character, u'\u00e9');
  window_->result = 1;
  EXPECT_EQ(Send(kMessageKeyDown, kVkA, 1), 1);
  system_.SetInputEnabled(true, false);
  window_->events.clear();
  EXPECT_EQ(Send(kMessageKeyDown, kVkA, 1), 0);
  EXPECT_EQ(Send(kMessageChar, u'a', 1), 0);
  EXPECT_TRUE(window_->events.empty());
  system_.SetInputEnabled(true, true);
}

TEST_F(YWindowSystemModelProcedureTest, DroppedNamesArriveAbsoluteAndInOrder) {
  backEnd_.InjectDroppedFiles(handle_, {3, 4}, {YString("take.wav"), YString("/tmp/b.wav")});
  Pump();
  const std::string here = YFile::GetAbsolutePath(YString("take.wav")).ToUTF8();
  ASSERT_EQ(here.front(), '/');
  EXPECT_EQ(window_->dropped, (std::vector<std::string>{here, "/tmp/b.wav"}));
}

TEST_F(YWindowSystemModelProcedureTest, PointerMessagesAllocateNothing) {
  // The records of the test itself take their room first: the fixture's system logs each message.
  window_->events.reserve(64);
  system_.log.reserve(64);
  Send(kMessageMouseMove, kKeyStateLeft, PackMessagePoint({1, 1}));
  Send(kMessageLeftDown, kKeyStateLeft, PackMessagePoint({1, 1}));
  const int64_t made = test_support::CountAllocations([this] {
    for (int i = 0; i < 8; ++i) {
      Send(kMessageMouseMove, kKeyStateLeft, PackMessagePoint({i, i}));
      Send(kMessageLeftDown, kKeyStateLeft, PackMessagePoint({i, i}));
    }
  });
  EXPECT_EQ(made, 0);
}

TEST_F(YWindowSystemModelProcedureTest, AFailingHandlerIsReportedUnderItsMessageAndAnswersZero) {
  window_->throws = true;
  EXPECT_EQ(Send(kMessageLeftDown, 0, 0), 0);
  EXPECT_EQ(Send(kMessageKeyDown, kVkA, 1), 0);
  EXPECT_EQ(Send(kMessageKeyUp, kVkA, 1), 0);
  EXPECT_EQ(Send(kMessageChar, u'a', 1), 0);
  EXPECT_EQ(Send(kMessagePointerDown, 1 | uint64_t{0x0014} << 16, PackMessagePoint(
                     {NativeRect(handle_).left + 5, NativeRect(handle_).top + 5})), 0);
  EXPECT_EQ(gProcedureReports, (std::vector<std::string>{"SYSTEM EXCEPTION! WndProcMouse",
                                                "SYSTEM EXCEPTION! Processing keyboard event KeyDown",
                                                "SYSTEM EXCEPTION! Processing keyboard event KeyUp",
                                                "SYSTEM EXCEPTION! Processing keyboard event Char",
                                                "SYSTEM EXCEPTION! Touch down"}));
}

// ---- touch ----

// A style whose double-tap distance (metric 16) is 10 pixels.
class TouchStyle final : public YStyle {
 public:
  int32_t GetMetric(int32_t number) override { return number == 16 ? 10 : 0; }
};

constexpr uint64_t kContact = 0x0004;
constexpr uint64_t kFirstButton = 0x0010;

class YWindowSystemModelTouchTest : public YWindowSystemModelProcedureTest {
 protected:
  void SetUp() override {
    YWindowSystemModelProcedureTest::SetUp();
    module_->SetGlobalStyle(&style_);
  }
  void TearDown() override {
    module_->SetGlobalStyle(nullptr);
    YWindowSystemModelProcedureTest::TearDown();
  }
  int64_t Touch(uint32_t message, int64_t id, YPoint client, uint64_t flags = kContact | kFirstButton) {
    const YRect rect = NativeRect(handle_);
    return Send(message, static_cast<uint64_t>(id) | flags << 16, PackMessagePoint({rect.left + client.x, rect.top + client.y}));
  }
  struct Seen {
    int32_t kind;
    YPoint at;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> TakeSeen() {
    std::vector<Seen> seen;
    for (const YInputEvent& event : window_->events) seen.push_back({event.kind, {event.x, event.y}});
    window_->events.clear();
    return seen;
  }
  TouchStyle style_;
};

TEST_F(YWindowSystemModelTouchTest, TwoFingersCloseTogetherMakeARightClick) {
  Touch(kMessagePointerDown, 1, {10, 10});
  gui_test::gNow += 150;
  EXPECT_EQ(Touch(kMessagePointerDown, 2, {50, 10}), 1);  // 40 pixels apart
  Touch(kMessagePointerUp, 2, {50, 10}, 0);
  EXPECT_EQ(TakeSeen(), (std::vector<Seen>{{0, {10, 10}}, {3, {10, 10}}, {1, {10, 10}}}));
  Touch(kMessagePointerUp, 1, {10, 10}, 0);
  EXPECT_EQ(TakeSeen(), (std::vector<Seen>{{4, {10, 10}}}));
  // Further apart than the two-finger distance, or later: a second press of its own.
  Touch(kMessagePointerDown, 3, {10, 10});
  gui_test::gNow += 150;
  Touch(kMessagePointerDown, 4, {70, 10});
  EXPECT_EQ(TakeSeen(), (std::vector<Seen>{{0, {10, 10}}, {0, {70, 10}}}));
}

TEST_F(YWindowSystemModelTouchTest, ASecondTapCloseByIsADoubleClick) {
  Touch(kMessagePointerDown, 1, {20, 20});
  Touch(kMessagePointerUp, 1, {20, 20}, 0);
  gui_test::gNow += 300;
  Touch(kMessagePointerDown, 1, {25, 23});  // 5.8 pixels away, the first finger lifted
  Touch(kMessagePointerUp, 1, {25, 23}, 0);
  EXPECT_EQ(TakeSeen(), (std::vector<Seen>{{0, {20, 20}}, {3, {20, 20}}, {6, {25, 23}}, {3, {25, 23}}}));
  // Beyond the style's double-tap distance the taps stay two presses.
  gui_test::gNow += 1000;
  Touch(kMessagePointerDown, 1, {20, 20});
  Touch(kMessagePointerUp, 1, {20, 20}, 0);
  gui_test::gNow += 300;
  Touch(kMessagePointerDown, 1, {40, 20});
  EXPECT_EQ(TakeSeen(), (std::vector<Seen>{{0, {20, 20}}, {3, {20, 20}}, {0, {40, 20}}}));
}

TEST_F(YWindowSystemModelTouchTest, SlotsMovesAndDroppedDowns) {
  // A down without contact is dropped; so is an update.
  EXPECT_EQ(Touch(kMessagePointerDown, 9, {5, 5}, kFirstButton), 0);
  Touch(kMessagePointerUpdate, 9, {6, 6}, kFirstButton);
  EXPECT_TRUE(TakeSeen().empty());
  // Fifteen fingers down (far apart in time): the sixteenth frees the others and takes slot 0.
  for (int64_t id = 1; id <= 15; ++id) {
    gui_test::gNow += 1000;
    Touch(kMessagePointerDown, id, {static_cast<int32_t>(id), 1});
  }
  EXPECT_EQ(window_->events.back().contact, 15);
  gui_test::gNow += 1000;
  Touch(kMessagePointerDown, 16, {90, 90});
  EXPECT_EQ(window_->events.back().contact, 1);
  window_->events.clear();
  for (int64_t id = 2; id <= 15; ++id) Touch(kMessagePointerUp, id, {0, 0}, 0);
  EXPECT_TRUE(window_->events.empty());
  Touch(kMessagePointerUpdate, 16, {91, 92});
  Touch(kMessagePointerUp, 16, {91, 92}, 0);
  EXPECT_EQ(TakeSeen(), (std::vector<Seen>{{9, {91, 92}}, {3, {91, 92}}}));
}

TEST_F(YWindowSystemModelTouchTest, ThePointerStaysPutWhileATouchIsHandled) {
  window_->system = &system_;
  Touch(kMessagePointerDown, 1, {30, 40});
  EXPECT_EQ(window_->pointerMoves, (std::vector<bool>{false}));
  EXPECT_TRUE(system_.SetCursorPos(*window_, {2, 2}));
  window_->system = nullptr;
}

}  // namespace
