// The window system on a headless back end, for the tests of its native windows: a stepped clock,
// the warning box recorded, the GUI options restored, and a log of every message a window receives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YModule.h"
#include "gui/controls/YControl.h"
#include "gui/drawers/YDrawerToYBitmap.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YSteppedClock.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemModel.h"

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
    while (queue.Peek(message, true)) queue.Dispatch(message);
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

}  // namespace gui_test
