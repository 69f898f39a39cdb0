// YWindowSystemModel: raw input from the back end becomes the window messages of the framework's
// system (double clicks, wheel steps, capture routing, leave notification, virtual keys, focus
// order), so every back end gives the window procedure the same stream.
#include <algorithm>
#include <cstdlib>

#include "core/system/YModule.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YMessageLoopCounterGuard.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemModel.h"

namespace {

// The result is the button's down message, and OnPointerInput derives the others from it: one more
// is the release, two more the double click. The three message numbers of a button must therefore
// stay consecutive.
uint32_t ButtonMessage(YMouseButton button) noexcept {
  switch (button) {
    case YMouseButton::Right:
      return kMessageRightDown;
    case YMouseButton::Middle:
      return kMessageMiddleDown;
    case YMouseButton::Left:
    // Any other button value counts as the left one here and in ButtonKey, so message and key
    // state agree.
    default:
      return kMessageLeftDown;
  }
}

// The result indexes keyState_. Press and release both go through here, so the entry a press sets
// is the one its release clears.
int32_t ButtonKey(YMouseButton button) noexcept {
  switch (button) {
    case YMouseButton::Right:
      return kVkRightButton;
    case YMouseButton::Middle:
      return kVkMiddleButton;
    case YMouseButton::Left:
    default:
      return kVkLeftButton;
  }
}

// The generic key a left or right modifier also holds.
int32_t GenericKey(int32_t key) noexcept {
  // A key without sides comes back unchanged, so OnKeyInput then writes the same entry twice,
  // which does no harm.
  switch (key) {
    case kVkLeftShift:
    case kVkRightShift:
      return kVkShift;
    case kVkLeftControl:
    case kVkRightControl:
      return kVkControl;
    case kVkLeftMenu:
    case kVkRightMenu:
      return kVkMenu;
    default:
      return key;
  }
}

YPoint Offset(YPoint point, YPoint by) noexcept { return {point.x + by.x, point.y + by.y}; }

}  // namespace

// The rectangle is read from the back end on each call and not kept, so conversions follow a
// window that has moved.
YPoint YWindowSystemModel::OriginOf(YWindowHandle window) const {
  const YRect rect = backEnd_->GetWindowRect(window);
  return {rect.left, rect.top};
}

// These bits form the low word of a pointer message's wParam. Alt has no bit among them, which is
// why HandleMouseMessage reads it from keyState_ instead.
uint64_t YWindowSystemModel::PointerKeyState() const noexcept {
  uint64_t state = 0;
  if (keyState_[kVkLeftButton] != 0) state |= kKeyStateLeft;
  if (keyState_[kVkRightButton] != 0) state |= kKeyStateRight;
  if (keyState_[kVkMiddleButton] != 0) state |= kKeyStateMiddle;
  if (keyState_[kVkShift] != 0) state |= kKeyStateShift;
  if (keyState_[kVkControl] != 0) state |= kKeyStateControl;
  return state;
}

// Most kinds are only posted and reach the controls when the queue is read. Focus and sizing send
// their messages before this returns, so window code can run inside the call.
void YWindowSystemModel::OnNativeInput(const YNativeInput& input) {
  switch (input.kind) {
    case YNativeInput::Kind::Move:
    case YNativeInput::Kind::ButtonDown:
    case YNativeInput::Kind::ButtonUp:
    case YNativeInput::Kind::Wheel:
    case YNativeInput::Kind::TouchDown:
    case YNativeInput::Kind::TouchMove:
    case YNativeInput::Kind::TouchUp:
      OnPointerInput(input);
      return;
    case YNativeInput::Kind::Leave:
      // PostLeave posts only for a window that asked for the notification. hover_ is cleared
      // either way, so the next pointer input counts as an entry.
      if (hover_ != 0) PostLeave(hover_);
      hover_ = 0;
      return;
    case YNativeInput::Kind::KeyDown:
    case YNativeInput::Kind::KeyUp:
    case YNativeInput::Kind::Character:
      OnKeyInput(input);
      return;
    case YNativeInput::Kind::DropFiles: {
      // Unknown windows are refused before a number is used, otherwise the names would sit in
      // drops_ with no message leading to them.
      if (windows_.count(input.window) == 0) return;
      // The number travels as wParam and is the key to the names, which stay in drops_ until
      // TakeDroppedFiles removes them.
      const uint64_t drop = nextDrop_++;
      drops_[drop] = input.files;
      YMessageQueue::PostMessage(input.window, kMessageDropFiles, drop, PackMessagePoint(input.point));
      return;
    }
    case YNativeInput::Kind::Close:
      YMessageQueue::PostMessage(input.window, kMessageClose, 0, 0);
      return;
    case YNativeInput::Kind::Focus:
      if (windows_.count(input.window) != 0) ChangeFocus(input.window);
      return;
    case YNativeInput::Kind::Moved:
      YMessageQueue::PostMessage(input.window, kMessageMove, 0, PackMessagePoint(input.point));
      return;
    case YNativeInput::Kind::Resized: {
      // Width goes in the low word and height in the high word, each cut to 16 bits: 800 by 600
      // becomes 0x02580320. A nonzero value sends wParam 2, which HandleInputMessage treats as a
      // maximise without reading this size.
      const int64_t size = (int64_t{input.point.y & 0xFFFF} << 16) | (input.point.x & 0xFFFF);
      YMessageQueue::PostMessage(input.window, kMessageSize, input.value != 0 ? 2 : 0, size);
      return;
    }
    case YNativeInput::Kind::Sizing:
      // The answer goes back into the display server's rectangle before it continues the drag.
      if (windows_.count(input.window) != 0 && input.rect != nullptr)
        YMessageQueue::Send(input.window, kMessageSizing, 0, reinterpret_cast<int64_t>(input.rect));
      return;
    case YNativeInput::Kind::DpiChanged:
      YMessageQueue::PostMessage(input.window, kMessageDpiChanged, 0, 0);
      return;
  }
}

void YWindowSystemModel::OnPointerInput(const YNativeInput& input) {
  if (windows_.count(input.window) == 0) return;
  // Hover follows the window the input names, not the capturing one, so a captured drag across
  // windows still produces leave messages for those passed over.
  if (input.window != hover_) {
    if (hover_ != 0) PostLeave(hover_);
    hover_ = input.window;
  }
  // Screen coordinates link the two windows. Input at (10, 5) in a window at (100, 200) is (110,
  // 205) on screen; a capturing window at (300, 200) receives (-190, 5). Negative client positions
  // are therefore normal during a capture.
  const YPoint screen = Offset(input.point, OriginOf(input.window));
  // A captured pointer talks to the capturing window wherever it is.
  const YWindowHandle target = capture_ != 0 ? capture_ : input.window;
  const YPoint targetOrigin = OriginOf(target);
  const YPoint client{screen.x - targetOrigin.x, screen.y - targetOrigin.y};

  switch (input.kind) {
    case YNativeInput::Kind::Move:
      YMessageQueue::PostMessage(target, kMessageMouseMove, PointerKeyState(), PackMessagePoint(client));
      return;
    case YNativeInput::Kind::ButtonDown: {
      // The state changes before PointerKeyState is called, so a press message includes its own
      // button and a release message no longer does.
      keyState_[ButtonKey(input.button)] = 1;
      const uint32_t now = GetMillisecondTimer();
      // The second press must hit the same target with the same button, in time and within the
      // distance on each axis. Comparing screen positions keeps the test independent of the window
      // moving between the presses. Four quick presses give down, double click, down, double
      // click.
      const bool doubleClick = lastPress_.valid && lastPress_.window == target && lastPress_.button == input.button &&
                               now - lastPress_.time <= kDoubleClickTime &&
                               std::abs(screen.x - lastPress_.screen.x) <= kDoubleClickDistance &&
                               std::abs(screen.y - lastPress_.screen.y) <= kDoubleClickDistance;
      // A double click ends the pair: a third press starts a new one.
      lastPress_ = {target, input.button, now, screen, !doubleClick};
      const uint32_t message = ButtonMessage(input.button) + (doubleClick ? 2u : 0u);
      YMessageQueue::PostMessage(target, message, PointerKeyState(), PackMessagePoint(client));
      return;
    }
    case YNativeInput::Kind::ButtonUp:
      keyState_[ButtonKey(input.button)] = 0;
      YMessageQueue::PostMessage(target, ButtonMessage(input.button) + 1, PointerKeyState(), PackMessagePoint(client));
      return;
    case YNativeInput::Kind::Wheel: {
      // The step is narrowed to a signed word and then made unsigned, so a negative turn does not
      // spread its sign over the upper bits of wParam. HandleInputMessage casts the word back to
      // int16_t to regain the sign.
      const auto delta = static_cast<uint16_t>(static_cast<int16_t>(input.value * kWheelDelta));
      YMessageQueue::PostMessage(target, kMessageMouseWheel, uint64_t{delta} << 16 | PointerKeyState(),
                                 PackMessagePoint(screen));
      return;
    }
    case YNativeInput::Kind::TouchDown:
    case YNativeInput::Kind::TouchMove:
    case YNativeInput::Kind::TouchUp: {
      const uint32_t message = input.kind == YNativeInput::Kind::TouchDown ? kMessagePointerDown
                               : input.kind == YNativeInput::Kind::TouchUp ? kMessagePointerUp
                                                                           : kMessagePointerUpdate;
      // A finger on the glass is in contact until it lifts; the lift itself carries no flag.
      const uint64_t flags = message == kMessagePointerUp ? 0 : kPointerFlagInContact;
      // The low word carries the pointer's id, cut to 16 bits, and the high word the flags. The
      // position is in screen coordinates, which HandleTouchMessage converts with the window's
      // origin.
      YMessageQueue::PostMessage(target, message, flags << 16 | static_cast<uint16_t>(input.value),
                                 PackMessagePoint(screen));
      return;
    }
    default:
      return;
  }
}

void YWindowSystemModel::OnKeyInput(const YNativeInput& input) {
  // The focused window gets the keys whichever window the back end names; that one is used only
  // while nothing has the focus.
  const YWindowHandle target = focus_ != 0 ? focus_ : input.window;
  if (windows_.count(target) == 0) return;
  // Characters leave keyState_ alone; only key presses and releases change it.
  if (input.kind == YNativeInput::Kind::Character) {
    YMessageQueue::PostMessage(target, kMessageChar, static_cast<uint16_t>(input.value), 1);
    return;
  }
  // The mask keeps the index within 0 to 255.
  const int32_t key = input.value & 0xFF;
  const bool down = input.kind == YNativeInput::Kind::KeyDown;
  keyState_[key] = down ? 1 : 0;
  // The modifier readers look only at the generic entries, so a left Shift must mark kVkShift as
  // well to be seen by them.
  keyState_[GenericKey(key)] = down ? 1 : 0;
  const int32_t generic = GenericKey(key);
  // Alt combinations and F10 go to the system's key handling, as menus expect.
  const bool system = keyState_[kVkMenu] != 0 || generic == kVkMenu || key == kVkF10;
  const uint32_t message = down ? (system ? kMessageSysKeyDown : kMessageKeyDown)
                                : (system ? kMessageSysKeyUp : kMessageKeyUp);
  // lParam: repeat count 1; a release also carries the previous-state and transition bits.
  YMessageQueue::PostMessage(target, message, static_cast<uint64_t>(generic), down ? 1 : 0xC0000001);
}

// A request is good for one leave: it is removed before the message is posted, and the window must
// call TrackMouseLeave again for the next.
void YWindowSystemModel::PostLeave(YWindowHandle window) {
  auto it = std::find(leaveTracked_.begin(), leaveTracked_.end(), window);
  if (it == leaveTracked_.end()) return;
  leaveTracked_.erase(it);
  YMessageQueue::PostMessage(window, kMessageMouseLeave, 0, 0);
}

// focus_ changes before either message is sent, so handlers already see the new owner, and one
// that asks for the same window again returns at the first line. Zero clears the focus. The old
// window is told first, if it still exists, and each side receives the other's handle.
void YWindowSystemModel::ChangeFocus(YWindowHandle window) {
  if (window == focus_) return;
  const YWindowHandle old = focus_;
  focus_ = window;
  if (old != 0 && windows_.count(old) != 0) YMessageQueue::Send(old, kMessageKillFocus, window, 0);
  if (window != 0) YMessageQueue::Send(window, kMessageSetFocus, old, 0);
}

// Zero releases the capture. The back end switches before the old holder hears of it, and the new
// holder gets no message. A plain release also reaches the old holder as a capture change, with
// lParam 0.
void YWindowSystemModel::ChangeCapture(YWindowHandle window) {
  if (window == capture_) return;
  const YWindowHandle old = capture_;
  capture_ = window;
  backEnd_->SetCapture(window);
  if (old != 0 && windows_.count(old) != 0) YMessageQueue::Send(old, kMessageCaptureChanged, 0, static_cast<int64_t>(window));
}

void YWindowSystemModel::SetCapture(YControl& window, bool capture) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  ChangeCapture(capture ? data->nativeWindow : 0);
}

void YWindowSystemModel::TrackMouseLeave(YControl& window, bool track) {
  const YWin32WindowData* data = CheckedData(window);
  // Passing false withdraws nothing: a request made earlier stays in the list.
  if (data == nullptr || !track) return;
  const YWindowHandle handle = data->nativeWindow;
  // Each handle is listed once at most, so the single erase in PostLeave ends the request
  // completely.
  if (std::find(leaveTracked_.begin(), leaveTracked_.end(), handle) == leaveTracked_.end()) {
    leaveTracked_.push_back(handle);
  }
  // Asked while the pointer is elsewhere, the leave is due at once.
  if (hover_ != handle) PostLeave(handle);
}

YPoint YWindowSystemModel::GetCursorPosOnScreen() {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  return backEnd_->GetPointerPosition();
}

// The result may be negative or beyond the window's size, as the pointer can be anywhere on the
// screen.
YPoint YWindowSystemModel::GetCursorPosInWindow(YControl& window) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  const YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return {};
  const YPoint pointer = backEnd_->GetPointerPosition();
  const YPoint origin = OriginOf(data->nativeWindow);
  return {pointer.x - origin.x, pointer.y - origin.y};
}

// True means the pointer is at the point or has at least moved. False means moves are blocked, the
// window has no data, or the pointer stayed where it was.
bool YWindowSystemModel::SetCursorPos(YControl& window, YPoint point) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  // HandleTouchMessage clears this flag while it handles a message, so a control reacting to a
  // finger cannot pull the pointer away.
  if (!pointerMoves_) return false;
  const YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return false;
  const YPoint screen = Offset(point, OriginOf(data->nativeWindow));
  const YPoint now = backEnd_->GetPointerPosition();
  // A pointer already in place needs no warp, and the queued moves are then still right and stay.
  if (screen.x != now.x || screen.y != now.y) {
    backEnd_->WarpPointer(screen);
    // A display server may ignore the warp without telling (a nested or a remote one does): the
    // pointer read back then still stands where it stood, and the caller must know that the
    // pointer did not move, or it counts the same distance again on the next move.
    const YPoint after = backEnd_->GetPointerPosition();
    if (after.x == now.x && after.y == now.y) return false;
    // The moves queued before the warp describe where the pointer no longer is.
    YMessageQueue::ForCurrentThread().RemoveMessages(kMessageMouseMove, kMessageMouseMove);
  }
  return true;
}

// HandleMouseMessage builds the same bits from wParam, so both must change together. Left button
// with Shift gives 0x41. The state is that of the latest input taken in, which can be ahead of the
// message now being handled.
uint8_t YWindowSystemModel::GetKeyModifiers() {
  uint8_t modifiers = 0;
  if (keyState_[kVkLeftButton] != 0) modifiers |= 0x01;
  if (keyState_[kVkMiddleButton] != 0) modifiers |= 0x02;
  if (keyState_[kVkRightButton] != 0) modifiers |= 0x04;
  if (keyState_[kVkControl] != 0) modifiers |= 0x10;
  if (keyState_[kVkMenu] != 0) modifiers |= 0x20;
  if (keyState_[kVkShift] != 0) modifiers |= 0x40;
  return modifiers;
}

// A drop can be taken once; a second call with the same number, or an unknown one, returns an
// empty list.
std::vector<YString> YWindowSystemModel::TakeDroppedFiles(uint64_t drop) {
  std::vector<YString> files;
  auto it = drops_.find(drop);
  if (it == drops_.end()) return files;
  files.swap(it->second);
  drops_.erase(it);
  return files;
}
