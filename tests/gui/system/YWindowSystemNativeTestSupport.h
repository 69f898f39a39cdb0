// The window system on a headless back end, for the tests of its native windows: a stepped clock,
// the warning box recorded, the GUI options restored, and a log of every message a window receives.
// On top of it the GUI kit: a windows module whose YWindows was handed this system, windows opened
// as the window code opens them, a recording style and paint probes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YSteppedClock.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "gui/style/YStyle.h"
#include "support/YTempDataFolders.h"

#include <memory>

namespace gui_test {

inline std::vector<std::string> gWarnings;
inline void RecordWarning(const YString& text) { gWarnings.push_back(text.ToUTF8()); }

struct YLoggedMessage {
  YWindowHandle window = 0;
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  bool operator==(const YLoggedMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const YLoggedMessage& m) {
  return out << "{window " << m.window << ", 0x" << std::hex << m.message << ", w 0x" << m.wParam << ", l 0x"
             << m.lParam << std::dec << "}";
}

// Logs the messages of input, focus and capture that reach a window, then handles them as the model
// does.
class YLoggingWindowSystem : public YWindowSystemModel {
 public:
  using YWindowSystemModel::YWindowSystemModel;
  int64_t HandleWindowMessage(YControl& window, const YMessage& message) override {
    if (message.message != kMessagePaint && message.message != kMessageTimer) {
      log.push_back({message.window, message.message, message.wParam, message.lParam});
    }
    return YWindowSystemModel::HandleWindowMessage(window, message);
  }
  std::vector<YLoggedMessage> log;
};

// A window that fills its back buffer with one colour on every paint and notes what it was asked.
class YPaintedWindow : public YControl {
 public:
  void PerformPaintDispatch(YDrawer& drawer) override {
    ++paints;
    static_cast<YDrawerToYBitmap&>(drawer).GetBitmap().Fill(colour);
  }
  void InvalidateWhole() override { ++wholeInvalidations; }
  YColor colour = 0x00123456;
  int paints = 0;
  int wholeInvalidations = 0;
};

class YWindowSystemNativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 1000;
    gWarnings.clear();
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
    previousHook_ = SetSystemWarningBoxHook(&RecordWarning);
    ResetGUIOptions();
    system_.RegisterWindowClass(nullptr);
  }
  void TearDown() override {
    Pump();
    SetSystemWarningBoxHook(previousHook_);
    SetMillisecondTimerOverride(previousClock_);
    YWindowSystem::FullRepaint().store(false);
    ResetGUIOptions();
  }

  // Dispatches what the test thread's queue holds now.
  void Pump() {
    YMessageQueue& queue = YMessageQueue::ForCurrentThread();
    YMessage message;
    while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
  }
  YWindowHandle Create(YControl& window, YPoint at, YSize size, bool embedded = false) {
    system_.CreateNativeWindow(window, YString("Test"), false, at, size, embedded);
    return system_.GetNativeHandle(window);
  }
  YRect NativeRect(YWindowHandle handle) const { return backEnd_.FindWindow(handle)->rect; }

  YHeadlessWindowBackEnd backEnd_;  // outlives the system and its windows
  YLoggingWindowSystem system_{backEnd_};
  YMillisecondTimer previousClock_ = nullptr;
  YWarningBoxHook previousHook_ = nullptr;
};

// A style that notes which controls it was asked to prepare and paint, in order.
class YRecordingStyle : public YStyle {
 public:
  void AttachCaptionPanel(YControl& control) override { prepared.push_back(&control); }
  void UpdateInversion(YControl& control) override { painted.push_back(&control); }
  std::vector<YControl*> prepared;
  std::vector<YControl*> painted;
};

// A control that fills its extent with one colour and notes each paint's clip (control
// coordinates); it may throw from its paint.
class YPaintProbe : public YControl {
 public:
  YPaintProbe(YControl* parent, YColor colour, YPoint at, YSize size) : YControl(parent, YString("Probe")), colour(colour) {
    SetPosition(at);
    SetSize(size);
  }
  void PaintContent(YDrawer& drawer) override {
    clips.push_back(drawer.GetClipRect());
    if (throws) throw YException(YString("Probe failed."));
    const YSize extent = GetEffectiveExtent();
    drawer.FillRectangle({0, 0, extent.width - 1, extent.height - 1}, colour, kDrawCopy);
  }
  YColor colour;
  bool throws = false;
  std::vector<YRect> clips;
};

// The GUI kit: a windows module whose YWindows uses this fixture's window system, its timer on the
// test thread's queue (the stepped clock never moves it by itself), and windows opened and shown.
class YGuiKitTest : public YWindowSystemNativeTest {
 protected:
  void SetUp() override {
    YWindowSystemNativeTest::SetUp();
    module_ = std::make_unique<YWindowsModule>();
    windows_ = YWindows::Get();
    windows_->SetWindowSystem(&system_);
    ASSERT_EQ(&windows_->GetWindowSystem(), &system_);
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows_->GetTimer().GetTimerId(),
                             YMessageQueue::SharedForCurrentThread());
  }
  void TearDown() override {
    Pump();
    windows_ = nullptr;
    module_.reset();
    YWindowSystemNativeTest::TearDown();
  }

  // A window of the module, native and shown, registered and laid out: the first tick paints it.
  YWindowHandle Open(YControl& window, YSize size) {
    window.SetSize(size);
    const YWindowHandle handle = Create(window, {0, 0}, size);
    window.SetFlag(YControlFlag::NativeWindow, true);
    system_.ShowFromAnyThread(window);
    windows_->RegisterWindow(&window);
    window.RecalculateWindowLayout();
    return handle;
  }
  // One timer period on the stepped clock and the pump: the tick flushes, the paints follow.
  void TickAndPump() {
    gNow += GetGUITimerPeriod();
    Pump();
  }
  YControl& Root() { return module_->GetRootControl(); }

  // Window state files land here, never in the machine's data folders.
  test_support::YTempDataFolders dataFolders_;
  std::unique_ptr<YWindowsModule> module_;
  YWindows* windows_ = nullptr;
};

}  // namespace gui_test
