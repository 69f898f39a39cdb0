// YWindowSystemModel: the window procedure's half that turns native messages into the controls' input
// events (pointer, keys, focus) and answers sizing, moving, closing and dropped files.
//
// On this system keys no control takes are not passed on to another window: the host adapters tell
// their host that the key was not handled, and the host acts on it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/files/YFile.h"
#include "core/settings/YGlobalOptions.h"
#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"

namespace {

// HandleInputMessage compares with less-than: for a modal loop begun at 5000, a focus loss at 5080
// is swallowed and one at 5100 is reported.
constexpr uint32_t kFocusHoldAfterModalMs = 100;
// HandleTouchMessage tests these three bits in this order, in the high word of a touch message's
// wParam. The first one set decides the button.
constexpr uint32_t kTouchFirstButton = 0x0010;
constexpr uint32_t kTouchSecondButton = 0x0020;
constexpr uint32_t kTouchThirdButton = 0x0040;
// Both times are compared inclusively, so a second tap counts below 400 ms and a second finger
// below 200 ms.
constexpr uint32_t kDoubleTapTime = 399;
constexpr uint32_t kTwoFingerTime = 199;
// The style metric of the double-tap distance.
constexpr int32_t kMetricDoubleTapDistance = 16;

// Width and height of a restored size message: unsigned low and high words.
YSize UnpackMessageSize(int64_t lParam) noexcept {
  // This reverses the packing in OnNativeInput: 0x02580320 gives 800 by 600. Sizes are never
  // negative, so the words are not sign-extended.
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
  // A fixed axis gets upper equal to lower, which leaves minimum + 1 as its only length. The lower
  // bound is applied last, so it wins over a smaller maximum. With near 100, far 150, minimum 200
  // and maximum 400, the length 50 becomes 201 and far 301. The 64-bit arithmetic keeps extreme
  // edges from overflowing.
  const int64_t upper = int64_t{resizable ? maximum : minimum} + 1;
  const int64_t lower = int64_t{minimum} + 1;
  const int64_t length = std::max(lower, std::min(upper, int64_t{far} - near));
  far = Clamp32(int64_t{near} + length);
}

}  // namespace

// The rectangle is corrected in place by moving only its right and bottom edges; left and top stay
// as they came, whichever edge the user drags.
void YWindowSystemModel::ClampSizingRect(const YControl& window, YRect& rect) noexcept {
  const YSize minimum = window.GetMinimumSize();
  const YSize maximum = window.GetMaximumSize();
  ClampAxis(rect.left, rect.right, minimum.width, maximum.width, window.HasFlag(YControlFlag::ResizableX));
  ClampAxis(rect.top, rect.bottom, minimum.height, maximum.height, window.HasFlag(YControlFlag::ResizableY));
}

// For pointer, key and character messages the result is what the controls answered, zero meaning
// that nobody took the event. The other cases return fixed values.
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
      // Only a restored size reads lParam. A maximise sets its own rectangle, and any other wParam
      // merely refreshes the scale factor.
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
      // lParam holds the address of the sender's rectangle. This works because OnNativeInput sends
      // the message and waits; a posted one could outlive the rectangle.
      if (message.lParam != 0) ClampSizingRect(window, *reinterpret_cast<YRect*>(message.lParam));
      return 0;
    case kMessageSetFocus: {
      // Activation happens even when input is not allowed; only the event to the controls is held
      // back then.
      window.ActivateWindow();
      if (window.IsInputAllowed()) {
        YInputEvent event = WindowEvent(window, YInputEvent::kActivation);
        event.active = true;
        window.DispatchInputEvent(event);
      }
      return 0;
    }
    case kMessageKillFocus: {
      // wParam names the window gaining the focus. It is passed on only if the owner has it
      // registered; otherwise the event carries null, as it does when the focus goes to no window
      // at all.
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
      // A running modal window ends through its loop, cancelled; any other closes with what it owns.
      if (window.HasFlag(YControlFlag::WindowOpen) && !window.HasFlag(YControlFlag::Modeless))
        EndModalLoop(window, 2);
      else
        window.CloseWindowTree();
      return 0;
    case kMessageKeyDown:
    case kMessageSysKeyDown:
      // OnKeyInput has already replaced left and right modifiers by the generic key. System and
      // plain keys share this path, since Alt reaches the control through the modifiers.
      return DispatchKeyMessage(window, "KeyDown", YInputEvent::kKeyDown, static_cast<int32_t>(message.wParam));
    case kMessageKeyUp:
    case kMessageSysKeyUp:
      return DispatchKeyMessage(window, "KeyUp", YInputEvent::kKeyUp, static_cast<int32_t>(message.wParam));
    case kMessageChar:
      // One message carries one UTF-16 unit, so a character outside the basic plane needs two.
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
      // The names may have been taken before the message was read; nothing is left to offer then.
      if (found == drops_.end()) return 0;
      // The window works on a copy. A handler may call TakeDroppedFiles itself and so invalidate
      // the iterator, and a refused drop must keep its names as they arrived. The later call looks
      // the number up again and finds nothing if the drop is already gone.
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
      // The double click messages lie three apart, in the same button order as the event kinds: a
      // message three above the left one gives offset 1, the right button. The offset then serves
      // for both the double click and the press.
      const int32_t offset = static_cast<int32_t>(message.message - kMessageLeftDoubleClick) / 3;
      const int64_t result =
          HandleMouseMessage(window, message, YInputEvent::kLeftDoubleClick + offset, 0, false, true);
      if (result != 0) return result;
      return HandleMouseMessage(window, message, YInputEvent::kLeftPress + offset, 0, true, true);
    }
    case kMessagePointerDown:
    case kMessagePointerUpdate:
    case kMessagePointerUp:
      return HandleTouchMessage(window, message);
    case kMessageMouseWheel:
      // The delta is read as a signed word, so turning the wheel the other way comes out negative.
      return HandleMouseMessage(window, message, YInputEvent::kWheel,
                                static_cast<int16_t>((message.wParam >> 16) & 0xFFFF), true, false);
    default:
      return 0;
  }
}

// With currentState the position and modifiers are read at this moment instead of from the
// message; press marks the kinds that may activate the window. The result is nonzero when a
// control took the event or the suppression swallowed it.
int64_t YWindowSystemModel::HandleMouseMessage(YControl& window, const YMessage& message, int32_t kind,
                                               int32_t wheelDelta, bool currentState, bool press) {
  // A return inside the guarded block leaves only the lambda, so result stays 0 unless it was set
  // before.
  int64_t result = 0;
  YGuarded("WndProcMouse", [&] {
    if (!mouseInput_ || !window.IsInputAllowed()) {
      window.UpdateCursor();
      return;
    }
    YPoint point = UnpackMessagePoint(message.lParam);
    const YWin32WindowData* data = CheckedData(window);
    // Such a window is not activated by the mouse, but its events still go to the controls.
    const bool embeddedWithoutKeys = window.HasFlag(YControlFlag::ForHostEmbedding) &&
                                     !GUIOptions::EnablePluginKeyboardInput.load(std::memory_order_relaxed);
    // Either sign is enough: the model's own focus or the back end's foreground window. A window
    // without data counts as inactive.
    const bool active = data != nullptr && (focus_ == data->nativeWindow || backEnd_->GetForeground() == data->nativeWindow);
    // Click to activate: only a window not active yet; the press that activates it goes on.
    if (!active && !window.HasFlag(YControlFlag::NoClickActivation) && !embeddedWithoutKeys &&
        !window.DeepestChildAt(point)->HasFlag(YControlFlag::MouseWithoutActivation)) {
      // Over an inactive window, moves, releases and wheel turns only refresh the cursor, unless
      // the window lets any mouse message activate it.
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
      // The message's own bits describe the buttons at the time it was posted, and are laid out as
      // in GetKeyModifiers.
      if ((message.wParam & kKeyStateLeft) != 0) modifiers |= 0x01;
      if ((message.wParam & kKeyStateMiddle) != 0) modifiers |= 0x02;
      if ((message.wParam & kKeyStateRight) != 0) modifiers |= 0x04;
      if ((message.wParam & kKeyStateControl) != 0) modifiers |= 0x10;
      if ((message.wParam & kKeyStateShift) != 0) modifiers |= 0x40;
      // wParam has no bit for Alt, so its state is the present one, not the one at posting time.
      if (keyState_[kVkMenu] != 0) modifiers |= 0x20;
    }
    // After a window hid, presses, releases and wheel turns meant for it reach nobody. Times are
    // compared as wrapping 32-bit differences.
    if (kind != YInputEvent::kMove && owner_ != nullptr && owner_->GetSuppressionEnd() != 0) {
      // The signed differences survive a wrap of the timer. With start 4294967200, end 204 and now
      // 50, they are -154 to the end and 146 from the start, so the input falls inside the span.
      const uint32_t now = GetMillisecondTimer();
      const uint32_t start = owner_->GetSuppressionStart();
      const uint32_t end = owner_->GetSuppressionEnd();
      if (static_cast<int32_t>(now - end) < 0 && static_cast<int32_t>(now - start) >= 0) {
        // Reporting the event as taken also stops a swallowed double click from being tried again
        // as a press.
        result = 1;
        return;
      }
      // An end of 0 means no suppression. Clearing it at the first message outside the span keeps
      // a wrapped timer from falling into the old span much later.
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

// The name only labels the guard's context. Position and modifiers are those at dispatch, not at
// the key press. With keyboard input off the result is 0, the same as a key nobody took.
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

// This follows the path of DispatchKeyMessage but fills in the character and leaves the key code
// alone.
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

// An id of -1 marks a free slot; it cannot clash with a real one, since ids come from a 16-bit
// word. Without take this is a pure lookup that returns -1 for an unknown id. With take it always
// yields a slot.
int32_t YWindowSystemModel::FindPointerSlot(YWin32WindowData& record, int64_t id, bool take) noexcept {
  for (int32_t i = 0; i < YWin32WindowData::kPointerCount; ++i)
    if (record.pointerIds[i] == id) return i;
  if (!take) return -1;
  for (int32_t i = 0; i < YWin32WindowData::kPointerCount; ++i) {
    if (record.pointerIds[i] == -1) {
      record.pointerIds[i] = id;
      return i;
    }
  }
  // Every slot taken: pointers whose up never came are forgotten.
  for (int32_t i = 1; i < YWin32WindowData::kPointerCount; ++i) {
    // The loop starts at 1 because slot 0 goes straight to the new pointer below. Clearing the
    // targets too keeps later moves from reaching the forgotten pointers' controls.
    record.pointerIds[i] = -1;
    record.pointerTargets[i] = nullptr;
  }
  record.pointerIds[0] = id;
  record.pointerTargets[0] = nullptr;
  return 0;
}

// The control under a finger at touch down is stored in its slot, and later moves and the lift go
// there even when the finger has slid off it. A down may also complete a double tap or a
// two-finger right click with the touch before it.
int64_t YWindowSystemModel::HandleTouchMessage(YControl& window, const YMessage& message) {
  const bool down = message.message == kMessagePointerDown;
  const bool up = message.message == kMessagePointerUp;
  int64_t result = 0;
  YGuarded(down ? "Touch down" : up ? "Touch up" : "Touch move", [&] {
    const uint32_t now = GetMillisecondTimer();
    if (owner_ != nullptr && owner_->GetSuppressionEnd() != 0) {
      const uint32_t start = owner_->GetSuppressionStart();
      if (static_cast<int32_t>(now - owner_->GetSuppressionEnd()) < 0 && static_cast<int32_t>(now - start) >= 0) return;
      owner_->SetInputSuppression(start, 0);
    }
    const uint32_t flags = static_cast<uint32_t>((message.wParam >> 16) & 0xFFFF);
    const int64_t id = static_cast<int64_t>(message.wParam & 0xFFFF);
    // Updates from a pointer not in contact are ignored. A lift must pass without the flag,
    // because OnPointerInput sends it with none.
    if (!up && (flags & kPointerFlagInContact) == 0) return;
    YWin32WindowData* data = CheckedData(window);
    if (data == nullptr) return;
    const YPoint screen = UnpackMessagePoint(message.lParam);
    const YPoint origin = OriginOf(data->nativeWindow);
    const YPoint point{screen.x - origin.x, screen.y - origin.y};
    // The slot is claimed before counting, so the count below includes this finger and a lone one
    // gives 1.
    const int32_t slot = FindPointerSlot(*data, id, true);
    int32_t used = 0;
    for (int64_t held : data->pointerIds) used += held != -1 ? 1 : 0;
    const bool single = used < 2;
    // This is the offset added to the left button's event kinds. Without any button bit it is 0,
    // the left button.
    const int32_t button = (flags & kTouchFirstButton) != 0    ? 0
                           : (flags & kTouchSecondButton) != 0 ? 1
                           : (flags & kTouchThirdButton) != 0  ? 2
                                                               : 0;
    // This must come before moves are blocked, as SetCursorPos refuses while pointerMoves_ is
    // false. A further finger does not move the pointer.
    if (down && single) (void)window.SetCursorPos(point, point);
    // The pointer must not jump under the finger while the message is handled.
    struct MovesBlocked {
      // The destructor lifts the block on every way out of the lambda, early returns and
      // exceptions included.
      bool& allowed;
      ~MovesBlocked() { allowed = true; }
    } blocked{pointerMoves_};
    pointerMoves_ = false;

    auto send = [&](YControl& target, int32_t kind, YPoint at) {
      YInputEvent event;
      event.kind = kind;
      event.control = &target;
      event.x = at.x;
      event.y = at.y;
      event.modifiers = GetKeyModifiers();
      // Contacts are numbered from 1, one above the slot.
      event.contact = slot + 1;
      return target.SendInputEvent(event, single);
    };

    if (down) {
      YControl* target = window.DeepestChildAt(point);
      // A null target is stored as well, so it replaces one left from the slot's former finger and
      // this finger's later messages reach nobody.
      data->pointerTargets[slot] = target;
      data->rightClickPending = false;
      if (target == nullptr) return;
      YStyle* style = window.GetStyle();
      // Without a style the distance is 0, and as no distance is below that, double taps are off.
      const double tapDistance = style != nullptr ? style->GetMetric(kMetricDoubleTapDistance) : 0;
      const double fingerDistance = style != nullptr ? style->ScaleX(kTwoFingerDistance) : kTwoFingerDistance;
      // A timer that wrapped between two touches gives a huge difference, so they simply do not
      // pair.
      const uint32_t dt = static_cast<uint32_t>(std::abs(static_cast<int64_t>(now) - static_cast<int64_t>(data->lastTouchTime)));
      // The last touch's finger, when it is still down (a lifted pointer id used again is this one).
      int32_t previous = data->lastTouchPointer >= 0 ? FindPointerSlot(*data, data->lastTouchPointer, false) : -1;
      // A finger that took the same id again shares the slot. It counts as a new tap, not as a
      // second finger beside itself.
      if (previous == slot) previous = -1;
      if (dt <= kDoubleTapTime) {
        const double dx = static_cast<double>(point.x) - data->lastTouchPosition.x;
        const double dy = static_cast<double>(point.y) - data->lastTouchPosition.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        // A double tap needs the earlier finger lifted, while the two-finger click below needs it
        // still down, so one touch cannot be both.
        if (distance < tapDistance && previous == -1) {
          send(*target, YInputEvent::kLeftDoubleClick + button, point);
          // Zero puts the last touch far in the past, so a third quick tap is an ordinary press
          // again.
          data->lastTouchTime = 0;
          return;
        }
        if (dt <= kTwoFingerTime && distance < fingerDistance && previous >= 0) {
          // A second finger beside the first: the first finger's press becomes a right click.
          const YPoint at = data->lastTouchPosition;
          // The left press must end before the right one begins. Finger A goes down at (50, 50)
          // and B lands close by 120 ms later: left release and right press are sent at (50, 50),
          // and A's lift then sends the right release.
          send(*target, YInputEvent::kLeftRelease, at);
          // The second finger drives no control from here on: its moves and its lift find a null
          // target.
          data->pointerTargets[slot] = nullptr;
          data->rightClickPending = true;
          send(*target, YInputEvent::kRightPress, at);
          data->lastTouchTime = 0;
          result = 1;
          return;
        }
      }
      // Only an ordinary press is remembered, as the possible first half of a double tap or a
      // two-finger click.
      data->lastTouchPointer = id;
      data->lastTouchPosition = point;
      data->lastTouchTime = now;
      result = send(*target, YInputEvent::kLeftPress + button, point);
      return;
    }
    if (!up) {
      if (YControl* target = data->pointerTargets[slot]) result = send(*target, YInputEvent::kMove, point);
      return;
    }
    // The target is copied and the slot freed before the event is sent, so code run by the control
    // already finds this finger gone, and the slot is free even if sending throws.
    YControl* target = data->pointerTargets[slot];
    data->pointerIds[slot] = -1;
    data->pointerTargets[slot] = nullptr;
    if (target != nullptr)
      result = send(*target, data->rightClickPending ? YInputEvent::kRightRelease : YInputEvent::kLeftRelease + button,
                    point);
  });
  return result;
}
