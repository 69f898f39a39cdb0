// The native windows of the window system on the headless back end: records, class names, DPI
// rules, the operations on geometry and showing, creation failure and destroying.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "core/system/YException.h"
#include "gui/system/YWindows.h"
#include "YWindowSystemNativeTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

using gui_test::gNow;
using gui_test::gWarnings;

class YWindowSystemModelWindowTest : public gui_test::YWindowSystemNativeTest {};

TEST_F(YWindowSystemModelWindowTest, EachSystemRegistersAClassNamedAfterItsAddress) {
  YWindowSystemModel other;
  other.RegisterWindowClass(nullptr);
  char expected[32];
  // "YWindow" and sixteen zero-padded upper-case digits take 23 characters plus the terminator.
  // Two systems alive at once have different addresses, so their class names cannot collide.
  std::snprintf(expected, sizeof expected, "YWindow%016llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&system_)));
  EXPECT_EQ(system_.GetClassName().ToUTF8(), expected);
  EXPECT_NE(system_.GetClassName(), other.GetClassName());
  EXPECT_EQ(system_.GetKind(), 3);
  EXPECT_EQ(system_.GetDescription().ToUTF8(), "Headless window-system");

  YControl window;
  const YWindowHandle handle = Create(window, {10, 20}, {300, 200});
  const auto* native = backEnd_.FindWindow(handle);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->className, system_.GetClassName());
  EXPECT_EQ(native->flags, kNativePopup | kNativeToolWindow | kNativeTopmost | kNativeAcceptsFiles);
  // Rectangles include their last pixel: 10 + 300 - 1 = 309 and 20 + 200 - 1 = 219.
  EXPECT_EQ(native->rect, (YRect{10, 20, 309, 219}));
  // The record sits where the search for "W3WD" starts.
  EXPECT_EQ(window.FindTaggedValue(0x44573357), 7);
}

TEST_F(YWindowSystemModelWindowTest, AnEmbeddedApplicationWindowStartsAtTheOriginWithoutToolFlag) {
  YControl window;
  // The requested position {50, 60} is dropped and the size kept: 100 x 80 becomes {0, 0, 99, 79}.
  // The third argument is true here, whereas the fixture's Create passes false.
  system_.CreateNativeWindow(window, YString("Editor"), true, {50, 60}, {100, 80}, true);
  const auto* native = backEnd_.FindWindow(system_.GetNativeHandle(window));
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->rect, (YRect{0, 0, 99, 79}));
  EXPECT_EQ(native->flags & kNativeToolWindow, 0u);
  EXPECT_EQ(native->title.ToUTF8(), "Editor");
}

// One row of the rule table: first the option and what the back end reports, then the two scales
// expected and whether a polling timer exists.
struct DpiCase {
  const char* name;
  bool hdpi;
  int32_t awareness;
  bool windowDpi;
  bool monitorDpi;
  int32_t screenDpi;
  double systemScale;
  double windowScale;
  bool timer;  // the embedded window polls its DPI
};

class YWindowSystemModelDpiTest : public gui_test::YWindowSystemNativeTest,
                                  public ::testing::WithParamInterface<DpiCase> {};

TEST_P(YWindowSystemModelDpiTest, ScaleFollowsTheRules) {
  const DpiCase& c = GetParam();
  // The fixture's system_ was built and registered before these settings, so each case sets them
  // first and then builds a system of its own.
  GUIOptions::HDPI.store(c.hdpi);
  backEnd_.SetScreens({{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, c.screenDpi}});
  backEnd_.SetProcessDpiAwareness(c.awareness);
  backEnd_.SetWindowDpiAvailable(c.windowDpi);
  backEnd_.SetMonitorDpiAvailable(c.monitorDpi);
  YWindowSystemModel system(backEnd_);
  system.RegisterWindowClass(nullptr);
  // Checked before a window exists: the system's scale does not depend on one, and can differ from
  // the window's, as in the PerWindow72 row.
  EXPECT_DOUBLE_EQ(system.GetSystemScale(), c.systemScale);

  YControl window;
  system.CreateNativeWindow(window, YString("Embedded"), false, {}, {200, 100}, true);
  const YWindowHandle handle = system.GetNativeHandle(window);
  system.UpdateScaleFactor(window);
  EXPECT_DOUBLE_EQ(system.GetScaleFactor(window), c.windowScale);
  // KillTimer reports whether timer 0 existed, which makes it the probe for polling. It also
  // removes the timer.
  EXPECT_EQ(YMessageQueue::KillTimer(handle, 0), c.timer);
}

// Scales are DPI / 96, so 144 gives 1.5. At 72 the per-window value goes down to 0.75, while the
// monitor's is held at 1.0. Without either DPI function the 144 goes unnoticed and both scales
// stay 1.0, yet the window still polls. With HDPI off or an unaware process there is neither
// scaling nor a timer.
INSTANTIATE_TEST_SUITE_P(
    Rules, YWindowSystemModelDpiTest,
    ::testing::Values(DpiCase{"HdpiOff", false, 2, true, true, 72, 1.0, 1.0, false},
                      DpiCase{"Unaware", true, 0, true, true, 144, 1.0, 1.0, false},
                      DpiCase{"PerWindow72", true, 2, true, true, 72, 1.0, 0.75, true},
                      DpiCase{"Monitor72", true, 2, false, true, 72, 1.0, 1.0, true},
                      DpiCase{"Monitor144", true, 2, false, true, 144, 1.5, 1.5, true},
                      DpiCase{"NoDpiFunctions", true, 2, false, false, 144, 1.0, 1.0, true}),
    [](const ::testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

TEST_F(YWindowSystemModelWindowTest, TheEmbeddedWindowsTimerRereadsItsDpi) {
  YControl window;
  const YWindowHandle handle = Create(window, {}, {200, 100}, true);
  system_.UpdateScaleFactor(window);
  ASSERT_DOUBLE_EQ(system_.GetScaleFactor(window), 1.0);
  // This changes what the back end reports and nothing else. The system's stored scale stays at
  // 1.0 until the timer makes it read the value again.
  backEnd_.SetWindowDpi(handle, 192);
  // The clock starts at 1000 and the polling period is 200 ms. At 1199 the timer is not yet due,
  // at 1200 it is, and 192 / 96 gives 2.0.
  gNow += 199;
  Pump();
  EXPECT_DOUBLE_EQ(system_.GetScaleFactor(window), 1.0);
  gNow += 1;
  Pump();
  EXPECT_DOUBLE_EQ(system_.GetScaleFactor(window), 2.0);
}

TEST_F(YWindowSystemModelWindowTest, ParentingAndHostAttachmentSwitchTheFraming) {
  YControl parent;
  YControl window;
  const YWindowHandle parentHandle = Create(parent, {0, 0}, {400, 300});
  const YWindowHandle handle = Create(window, {10, 10}, {100, 100});
  // Kept for comparison: passing false as the last argument below must change neither the flags
  // nor the native parent.
  const uint32_t before = backEnd_.FindWindow(handle)->flags;

  system_.SetParentWindow(window, &parent, false);
  EXPECT_EQ(backEnd_.FindWindow(handle)->flags, before);
  EXPECT_EQ(backEnd_.FindWindow(handle)->parent, 0u);

  system_.SetParentWindow(window, &parent, true);
  EXPECT_EQ(backEnd_.FindWindow(handle)->parent, parentHandle);
  // Child and popup exclude each other, so the mask covers both: the child flag has to appear and
  // the popup flag has to go.
  EXPECT_EQ(backEnd_.FindWindow(handle)->flags & (kNativeChild | kNativePopup), kNativeChild);

  // A host of 0 detaches the window, and the framing goes back from child to popup.
  system_.AttachToHostWindow(window, 0);
  EXPECT_EQ(backEnd_.FindWindow(handle)->flags & (kNativeChild | kNativePopup), kNativePopup);
  // 0xABCD is just a handle value here, not a window made in this test. It must show up both as
  // the native parent and in the window's record, from which activation takes its target.
  system_.AttachToHostWindow(window, 0xABCD);
  EXPECT_EQ(backEnd_.FindWindow(handle)->parent, 0xABCDu);
  EXPECT_EQ(system_.FindWindowData(window)->hostWindow, 0xABCDu);
  // Activation brings the host forward, not the embedded window.
  system_.Activate(window);
  EXPECT_EQ(backEnd_.GetForeground(), 0xABCDu);
}

TEST_F(YWindowSystemModelWindowTest, SetRectMovesFreeWindowsButOnlyResizesEmbeddedOnes) {
  YControl free;
  YControl embedded;
  const YWindowHandle freeHandle = Create(free, {10, 10}, {100, 100});
  const YWindowHandle embeddedHandle = Create(embedded, {}, {100, 100}, true);
  system_.SetRect(free, {50, 60, 249, 159}, 1);
  // Both windows get the same rectangle, 200 x 100 at {50, 60}. The embedded one takes the size
  // and keeps its origin, hence {0, 0, 199, 99}.
  system_.SetRect(embedded, {50, 60, 249, 159}, 1);
  EXPECT_EQ(NativeRect(freeHandle), (YRect{50, 60, 249, 159}));
  EXPECT_EQ(NativeRect(embeddedHandle), (YRect{0, 0, 199, 99}));
  // A size step of 8 rounds 201 x 99 up to 208 x 104.
  system_.SetRect(free, {0, 0, 200, 98}, 8);
  EXPECT_EQ(NativeRect(freeHandle), (YRect{0, 0, 207, 103}));
  // A move keeps the rounded size of 208 x 104: 5 + 207 = 212 and 7 + 103 = 110. The control's own
  // position must follow the native window.
  system_.SetPosition(free, {5, 7});
  EXPECT_EQ(NativeRect(freeHandle), (YRect{5, 7, 212, 110}));
  EXPECT_EQ(free.GetPosition(), (YPoint{5, 7}));
  EXPECT_EQ(system_.GetRect(free), NativeRect(freeHandle));
}

TEST_F(YWindowSystemModelWindowTest, MaximizeKeepsTheFirstRestoreRectangle) {
  YControl window;
  const YWindowHandle handle = Create(window, {30, 40}, {300, 200});
  system_.Maximize(window);
  // The second call finds the window already filling the work area. If it saved that rectangle,
  // Restore would bring back {0, 0, 1919, 1039} instead of {30, 40, 329, 239}.
  system_.Maximize(window);
  EXPECT_TRUE(system_.IsMaximized(window));
  EXPECT_EQ(NativeRect(handle), (YRect{0, 0, 1919, 1039}));
  system_.Restore(window);
  EXPECT_FALSE(system_.IsMaximized(window));
  EXPECT_EQ(NativeRect(handle), (YRect{30, 40, 329, 239}));

  // A minimised window comes back as it was, maximised or not.
  system_.Minimize(window);
  EXPECT_TRUE(system_.IsMinimized(window));
  // The window was not maximised when it was minimised, so this call ends the minimised state and
  // the rectangle stays the same.
  system_.Restore(window);
  EXPECT_FALSE(system_.IsMinimized(window));
  EXPECT_EQ(NativeRect(handle), (YRect{30, 40, 329, 239}));
}

TEST_F(YWindowSystemModelWindowTest, ShowFromAWorkerWaitsForTheGuiThreadsPump) {
  YControl window;
  Create(window, {}, {100, 100});
  YProgressWatchdog watchdog("a show posted from a worker", {"test thread"});
  std::thread worker([&] { system_.ShowFromAnyThread(window); });
  // The test thread is blocked here and cannot pump. If showing from a worker waited for the GUI
  // thread, the two would wait for each other forever, which is what the watchdog is there for.
  worker.join();
  watchdog.Done(0);
  // So far the request is just queued. The window changes on the thread that pumps, not on the
  // worker.
  EXPECT_FALSE(system_.IsVisible(window));
  Pump();
  EXPECT_TRUE(system_.IsVisible(window));
  EXPECT_EQ(system_.GetMessageLoopCount(), 0);
}

TEST_F(YWindowSystemModelWindowTest, HideSuppressesInputForAHundredMilliseconds) {
  YWindows& windows = YWindows::AddReference();
  // SetUp registered the class with null. Hide needs a YWindows to record the suppression in, so
  // the system is registered again with one, and the reference taken above is released at the end.
  system_.RegisterWindowClass(&windows);
  YControl window;
  Create(window, {}, {100, 100});
  // On the GUI thread the call takes effect at once, with no pump in between, unlike the request
  // from a worker.
  system_.ShowFromAnyThread(window);
  ASSERT_TRUE(system_.IsVisible(window));
  gNow = 5000;
  system_.Hide(window);
  EXPECT_FALSE(system_.IsVisible(window));
  EXPECT_EQ(windows.GetSuppressionStart(), 5000u);
  // The end is the stepped clock's time at the Hide plus 100: 5000 + 100 = 5100.
  EXPECT_EQ(windows.GetSuppressionEnd(), 5100u);
  YWindows::ReleaseReference();
}

TEST_F(YWindowSystemModelWindowTest, AFailedCreationWarnsAndLeavesAWindowThatDoesNothing) {
  backEnd_.SetCreationFails(true);
  YControl window;
  // The handle is 0 after the failure, but the control still gets its record. Later calls thus
  // find a record without a native window, and each has to cope with that.
  EXPECT_EQ(Create(window, {10, 10}, {100, 100}), 0u);
  ASSERT_EQ(gWarnings.size(), 1u);
  EXPECT_EQ(gWarnings[0], "Sorry, your system is out of resources.\n\nInformation: Could not create a window.");
  EXPECT_NE(YWindowSystemModel::FindWindowData(window), nullptr);
  system_.ShowFromAnyThread(window);
  system_.SetRect(window, {0, 0, 9, 9}, 1);
  system_.Maximize(window);
  EXPECT_FALSE(system_.IsVisible(window));
  EXPECT_FALSE(system_.IsMaximized(window));
  EXPECT_EQ(system_.GetRect(window), YRect{});
  // Destroying must also drop a record that never had a native window.
  system_.DestroyNativeWindow(window);
  EXPECT_EQ(YWindowSystemModel::FindWindowData(window), nullptr);
}

// The exception's text is what the warning shows after "Information:".
void FailingGLStart(YControl&) { throw YException(YString("no pixel format")); }
void WorkingGLStart(YControl&) {}

TEST_F(YWindowSystemModelWindowTest, AFailingGpuStartSwitchesToSoftwareAndSaysWhy) {
  YControl first;
  system_.SetGLStartHook(&WorkingGLStart);
  Create(first, {}, {10, 10});
  // A start that works leaves the option on and warns of nothing. This is the baseline for the
  // failing start below.
  EXPECT_EQ(GUIOptions::Enable.load(), 1);
  EXPECT_TRUE(gWarnings.empty());

  YControl second;
  system_.SetGLStartHook(&FailingGLStart);
  Create(second, {}, {10, 10});
  // The failure changes a global option, not just this window, so it applies to windows created
  // later as well. The fixture resets the options in TearDown.
  EXPECT_EQ(GUIOptions::Enable.load(), 0);
  ASSERT_EQ(gWarnings.size(), 1u);
  EXPECT_EQ(gWarnings[0],
            "Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. Please "
            "consider buying a modern graphics card. If this occurs commonly, use software settings to disable "
            "GPU acceleration permanently.\n\nInformation: no pixel format");
  // A failed GPU start does not fail the creation: the exception stays inside CreateNativeWindow
  // and the window keeps its handle.
  EXPECT_NE(system_.GetNativeHandle(second), 0u);
}

TEST_F(YWindowSystemModelWindowTest, AControlWithoutARecordGetsNeutralAnswers) {
  // No native window is ever created for this control, so every lookup of its record comes back
  // empty and each call has to answer without one.
  YControl control;
  EXPECT_FALSE(system_.IsVisible(control));
  EXPECT_FALSE(system_.IsMaximized(control));
  EXPECT_FALSE(system_.IsMinimized(control));
  EXPECT_EQ(system_.GetNativeHandle(control), 0u);
  EXPECT_EQ(system_.GetRect(control), YRect{});
  EXPECT_EQ(system_.GetCursorPosInWindow(control), YPoint{});
  EXPECT_FALSE(system_.SetCursorPos(control, {1, 1}));
  EXPECT_EQ(system_.GetDrawer(control), nullptr);
  YBitmap shot;
  EXPECT_FALSE(system_.GetScreenShot(control, shot));
  // The monitor of a window without one is the primary work area.
  EXPECT_EQ(system_.GetMonitorRect(control), (YRect{0, 0, 1919, 1039}));
  // These three calls have no result to compare. The test is that they return quietly when there
  // is no record.
  system_.ShowFromAnyThread(control);
  system_.Maximize(control);
  system_.DestroyNativeWindow(control);
}

TEST_F(YWindowSystemModelWindowTest, DestroyingEmptiesTheEntryAndTheNativeWindow) {
  YControl window;
  const YWindowHandle handle = Create(window, {}, {100, 100});
  system_.DestroyNativeWindow(window);
  // -1 means that no entry with this tag is left in the control.
  EXPECT_EQ(window.FindTaggedValue(0x44573357), -1);
  // The window has to vanish in three places: the back end, the message queue's handles and the
  // system's lookup from handle to control. A leftover in the last would lead from a dead handle
  // to the control.
  EXPECT_EQ(backEnd_.FindWindow(handle), nullptr);
  EXPECT_FALSE(YMessageQueue::IsWindow(handle));
  EXPECT_EQ(system_.FindWindowControl(handle), nullptr);
}

TEST_F(YWindowSystemModelWindowTest, AControlGoneWithItsWindowTakesTheNativeWindowAlong) {
  // Declared outside the block, because the handle is needed to look for the window after the
  // control is gone.
  YWindowHandle handle = 0;
  {
    YControl window;
    handle = Create(window, {}, {100, 100});
  }
  EXPECT_EQ(backEnd_.FindWindow(handle), nullptr);
  EXPECT_EQ(system_.FindWindowControl(handle), nullptr);
}

}  // namespace

namespace {

// The reverse of the usual order of destruction: the control outlives the system that made its
// window. Its record has to go with the system, or the control would keep an entry for something
// that no longer exists.
TEST_F(YWindowSystemModelWindowTest, ASystemGoingFirstTakesTheRecordsOfItsWindowsAlong) {
  YControl window;
  YWindowHandle handle = 0;
  {
    YWindowSystemModel system(backEnd_);
    system.RegisterWindowClass(nullptr);
    system.CreateNativeWindow(window, YString("Short-lived"), false, {}, {10, 10}, false);
    // Read while the system is still alive, since afterwards neither it nor the control's record
    // can supply the handle.
    handle = system.GetNativeHandle(window);
  }
  EXPECT_EQ(window.FindTaggedValue(0x44573357), -1);
  EXPECT_EQ(backEnd_.FindWindow(handle), nullptr);
}

}  // namespace

namespace {

TEST_F(YWindowSystemModelWindowTest, MonitorsAreTheScreensOfTheTableNearestTheWindow) {
  // Each entry holds the screen's bounds, its work area and its DPI. The second screen starts at x
  // = 1920 and its work area at y = 30, so a mix-up of bounds, work area or screen shows in the
  // results.
  backEnd_.SetScreens({{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, 96}, {{1920, 0, 3199, 1023}, {1920, 30, 3199, 1023}, 144}});
  YControl window;
  Create(window, {2000, 100}, {300, 200});
  const YPoint left{-50, 10};
  EXPECT_EQ(system_.GetWorkArea(nullptr), (YRect{0, 0, 1919, 1039}));
  // The point {-50, 10} lies on neither screen, and the nearest is the first. A null point gives
  // the primary screen's work area.
  EXPECT_EQ(system_.GetWorkArea(&left), (YRect{0, 0, 1919, 1039}));
  EXPECT_EQ(system_.GetMonitorRect(window), (YRect{1920, 30, 3199, 1023}));
  system_.UpdateScaleFactor(window);
  // The window at {2000, 100} lies on the second screen, so its 144 DPI counts: 144 / 96 = 1.5.
  EXPECT_DOUBLE_EQ(system_.GetScaleFactor(window), 1.5);
  system_.Maximize(window);
  // Maximising fills the work area of the window's own screen, not that of the primary one.
  EXPECT_EQ(system_.GetRect(window), (YRect{1920, 30, 3199, 1023}));
}

}  // namespace
