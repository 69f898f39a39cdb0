// YWindowSystemModel: the window procedure's half that turns native messages into the controls' input
// events (pointer, keys, focus) and answers sizing, moving, closing and dropped files.
//
// On this system keys no control takes are not passed on to another window: the host adapters tell
// their host that the key was not handled, and the host acts on it.
#include <algorithm>
#include <string>

#include "core/files/YFile.h"
#include "core/settings/YGlobalOptions.h"
#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/controls/YControl.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"

namespace {

constexpr uint32_t kFocusHoldAfterModalMs = 100;

// Width and height of a restored size message: unsigned low and high words.
YSize UnpackMessageSize(int64_t lParam) noexcept {
  return {static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF)};
}

// An input event of the window itself.
YInputEvent WindowEvent(YControl& window, int32_t kind) noexcept {
  YInputEvent event;
  event.kind = kind;
  event.control = &window;
  return event;
}

// One axis of a sizing rectangle: the length (far - near) held in [minimum + 1, upper + 1].
void ClampAxis(int32_t near, int32_t& far, int32_t minimum, int32_t maximum, bool resizable) noexcept {
  const int64_t upper = int64_t{resizable ? maximum : minimum} + 1;
  const int64_t lower = int64_t{minimum} + 1;
  const int64_t length = std::max(lower, std::min(upper, int64_t{far} - near));
  far = Clamp32(int64_t{near} + length);
}

}  // namespace

void YWindowSystemModel::ClampSizingRect(const YControl& window, YRect& rect) noexcept {
  const YSize minimum = window.GetMinimumSize();
  const YSize maximum = window.GetMaximumSize();
  ClampAxis(rect.left, rect.right, minimum.width, maximum.width, window.HasFlag(YControlFlag::ResizableX));
  ClampAxis(rect.top, rect.bottom, minimum.height, maximum.height, window.HasFlag(YControlFlag::ResizableY));
}

int64_t YWindowSystemModel::HandleInputMessage(YControl& window, const YMessage& message) {
  switch (message.message) {
    case kMessageCreate:
    case kMessageShowWindow:
    case kMessageHelp:
      return 0;
    // No background erase, the cursor is the GUI's own and the whole window is client area.
    case kMessageDestroy:
    case kMessageEraseBackground:
    case kMessageSetCursor:
    case kMessageHitTest:
      return 1;
    case kMessageMove:
      window.SetPosition(UnpackMessagePoint(message.lParam));
      UpdateScaleFactor(window);
      return 0;
    case kMessageSize: {
      if (message.wParam == 0) {
        const YSize size = UnpackMessageSize(message.lParam);
        window.OnNativeResize(size.width, size.height);
      } else if (message.wParam == 2) {
        // A native maximise fills the work area as a normal window; the maximised flag stays clear.
        if (const YWin32WindowData* data = CheckedData(window)) {
          const YRect area = window.GetWindow() != nullptr ? GetMonitorRect(window) : GetWorkArea(nullptr);
          backEnd_->SetVisible(data->nativeWindow, true);
          backEnd_->SetWindowRect(data->nativeWindow, area);
        }
      }
      UpdateScaleFactor(window);
      return 0;
    }
    case kMessageSizing:
      if (message.lParam != 0) ClampSizingRect(window, *reinterpret_cast<YRect*>(message.lParam));
      return 0;
    case kMessageSetFocus: {
      window.ActivateWindow();
      if (window.IsInputAllowed()) {
        YInputEvent event = WindowEvent(window, YInputEvent::kActivation);
        event.active = true;
        window.DispatchInputEvent(event);
      }
      return 0;
    }
    case kMessageKillFocus: {
      YControl* other = FindWindowControl(message.wParam);
      if (other != nullptr && (owner_ == nullptr || !owner_->IsRegisteredWindow(other))) other = nullptr;
      // A window that holds the focus keeps it while the modal loop it opened settles.
      if (window.HasFlag(YControlFlag::WindowOpen) && window.HasFlag(YControlFlag::FocusHold) &&
          GetMillisecondTimer() - GetModalLoopStart() < kFocusHoldAfterModalMs)
        return 0;
      YInputEvent event = WindowEvent(window, YInputEvent::kActivation);
      event.otherWindow = other;
      window.DispatchInputEvent(event);
      return 0;
    }
    case kMessageClose:
      if (window.HasFlag(YControlFlag::WindowOpen)) {
        // Ends the window's modal loop when it runs one; otherwise it reaches nobody.
        if (const YWin32WindowData* data = CheckedData(window))
          YMessageQueue::PostMessage(data->nativeWindow, kMessageUser, 0, reinterpret_cast<int64_t>(&window));
      } else {
        window.CloseWindowTree();
      }
      return 0;
    case kMessageKeyDown:
    case kMessageSysKeyDown:
      return DispatchKeyMessage(window, "KeyDown", YInputEvent::kKeyDown, static_cast<int32_t>(message.wParam));
    case kMessageKeyUp:
    case kMessageSysKeyUp:
      return DispatchKeyMessage(window, "KeyUp", YInputEvent::kKeyUp, static_cast<int32_t>(message.wParam));
    case kMessageChar:
      return DispatchCharMessage(window, "Char", static_cast<char16_t>(message.wParam & 0xFFFF));
    case kMessageCaptureChanged:
      window.OnCaptureLost();
      return 0;
    case kMessageMouseLeave:
      if (mouseInput_) window.ResetHover();
      return 0;
    case kMessageDpiChanged:
      UpdateScaleFactor(window);
      return 0;
    case kMessageDropFiles: {
      // Names no control takes stay with the drop for whoever asks for them next.
      const auto found = drops_.find(message.wParam);
      if (found == drops_.end()) return 0;
      std::vector<YString> names = found->second;
      for (YString& name : names) name = YFile::GetAbsolutePath(name);
      if (window.DropFiles(names)) TakeDroppedFiles(message.wParam);
      return 0;
    }
    case kMessageMouseMove:
      return HandleMouseMessage(window, message, YInputEvent::kMove, 0, false, false);
    case kMessageLeftDown:
      return HandleMouseMessage(window, message, YInputEvent::kLeftPress, 0, false, true);
    case kMessageLeftUp:
      return HandleMouseMessage(window, message, YInputEvent::kLeftRelease, 0, false, false);
    case kMessageRightDown:
      return HandleMouseMessage(window, message, YInputEvent::kRightPress, 0, false, true);
    case kMessageRightUp:
      return HandleMouseMessage(window, message, YInputEvent::kRightRelease, 0, false, false);
    case kMessageMiddleDown:
      return HandleMouseMessage(window, message, YInputEvent::kMiddlePress, 0, false, true);
    case kMessageMiddleUp:
      return HandleMouseMessage(window, message, YInputEvent::kMiddleRelease, 0, false, false);
    // A double click nobody takes arrives as a second press, where the pointer is now.
    case kMessageLeftDoubleClick:
    case kMessageRightDoubleClick:
    case kMessageMiddleDoubleClick: {
      const int32_t offset = static_cast<int32_t>(message.message - kMessageLeftDoubleClick) / 3;
      const int64_t result =
          HandleMouseMessage(window, message, YInputEvent::kLeftDoubleClick + offset, 0, false, true);
      if (result != 0) return result;
      return HandleMouseMessage(window, message, YInputEvent::kLeftPress + offset, 0, true, true);
    }
    case kMessageMouseWheel:
      return HandleMouseMessage(window, message, YInputEvent::kWheel,
                                static_cast<int16_t>((message.wParam >> 16) & 0xFFFF), true, false);
    default:
      return 0;
  }
}

int64_t YWindowSystemModel::HandleMouseMessage(YControl& window, const YMessage& message, int32_t kind,
                                               int32_t wheelDelta, bool currentState, bool press) {
  int64_t result = 0;
  YGuarded("WndProcMouse", [&] {
    if (!mouseInput_ || !window.IsInputAllowed()) {
      window.UpdateCursor();
      return;
    }
    YPoint point = UnpackMessagePoint(message.lParam);
    const YWin32WindowData* data = CheckedData(window);
    const bool embeddedWithoutKeys =
        data != nullptr && data->embedded && !GUIOptions::EnablePluginKeyboardInput.load(std::memory_order_relaxed);
    const bool active = data != nullptr && (focus_ == data->nativeWindow || backEnd_->GetForeground() == data->nativeWindow);
    // Click to activate: only a window not active yet; the press that activates it goes on.
    if (!active && !window.HasFlag(YControlFlag::NoClickActivation) && !embeddedWithoutKeys &&
        !window.DeepestChildAt(point)->HasFlag(YControlFlag::MouseWithoutActivation)) {
      if (!press && !window.HasFlag(YControlFlag::ActivateOnAnyMouse)) {
        window.UpdateCursor();
        return;
      }
      window.ActivateWindow();
    }
    uint8_t modifiers = 0;
    if (currentState) {
      point = GetCursorPosInWindow(window);
      modifiers = GetKeyModifiers();
    } else {
      if ((message.wParam & kKeyStateLeft) != 0) modifiers |= 0x01;
      if ((message.wParam & kKeyStateMiddle) != 0) modifiers |= 0x02;
      if ((message.wParam & kKeyStateRight) != 0) modifiers |= 0x04;
      if ((message.wParam & kKeyStateControl) != 0) modifiers |= 0x10;
      if ((message.wParam & kKeyStateShift) != 0) modifiers |= 0x40;
      if (keyState_[kVkMenu] != 0) modifiers |= 0x20;
    }
    // After a window hid, presses, releases and wheel turns meant for it reach nobody. Times are
    // compared as wrapping 32-bit differences.
    if (kind != YInputEvent::kMove && owner_ != nullptr && owner_->GetSuppressionEnd() != 0) {
      const uint32_t now = GetMillisecondTimer();
      const uint32_t start = owner_->GetSuppressionStart();
      const uint32_t end = owner_->GetSuppressionEnd();
      if (static_cast<int32_t>(now - end) < 0 && static_cast<int32_t>(now - start) >= 0) {
        result = 1;
        return;
      }
      owner_->SetInputSuppression(start, 0);
    }
    YInputEvent event = WindowEvent(window, kind);
    event.x = point.x;
    event.y = point.y;
    event.modifiers = modifiers;
    event.wheelDelta = wheelDelta;
    result = window.DispatchInputEvent(event);
  });
  return result;
}

int64_t YWindowSystemModel::DispatchKeyMessage(YControl& window, const char* name, int32_t kind, int32_t keyCode) {
  int64_t result = 0;
  const std::string context = std::string("Processing keyboard event ") + name;
  YGuarded(context.c_str(), [&] {
    if (!keyboardInput_) return;
    const YPoint point = GetCursorPosInWindow(window);
    YInputEvent event = WindowEvent(window, kind);
    event.x = point.x;
    event.y = point.y;
    event.modifiers = GetKeyModifiers();
    event.keyCode = keyCode;
    result = window.DispatchInputEvent(event);
  });
  return result;
}

int64_t YWindowSystemModel::DispatchCharMessage(YControl& window, const char* name, char16_t character) {
  int64_t result = 0;
  const std::string context = std::string("Processing keyboard event ") + name;
  YGuarded(context.c_str(), [&] {
    if (!keyboardInput_) return;
    const YPoint point = GetCursorPosInWindow(window);
    YInputEvent event = WindowEvent(window, YInputEvent::kCharacter);
    event.x = point.x;
    event.y = point.y;
    event.modifiers = GetKeyModifiers();
    event.character = character;
    result = window.DispatchInputEvent(event);
  });
  return result;
}
