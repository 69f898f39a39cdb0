/*
 * Turns the host's key presses into window input events and keeps the GUI timers on the thread
 * whose editor is open. Binding moves the interface's own timer to the calling thread's queue, and
 * unbinding moves it to the shared message thread's. The YWindows timer is common to the process,
 * so it moves only with the first editor bound and the last one unbound, counted under one mutex.
 * Adopting the GUI thread takes effect only while no editor is bound.
 */
#include <array>
#include <mutex>

#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YSharedMessageThread.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

// The bound editors of the process and the queue the YWindows timer went to with the first.
std::mutex gEditorThreadMutex;
int32_t gBoundEditors = 0;

void MoveTimerTo(YGUITimer& timer, const std::shared_ptr<YMessageQueue>& queue) {
  // Without a timer window or a target queue the timer stays where it is.
  const YWindowHandle window = YGUITimer::GetTimerWindow();
  if (window != 0 && queue != nullptr) YMessageQueue::MoveTimer(window, timer.GetTimerId(), queue);
}

// The key codes of the host's virtual keys 0 to 23; 0: not translated. Space (7) is marked by its
// character and takes the character way.
constexpr std::array<uint8_t, 24> kVirtualKeyCodes = {0,  8,  9,  0,  13, 0,  27, 32, 34, 35, 36, 37,
                                                      38, 39, 40, 33, 34, 0,  42, 13, 0,  45, 46, 47};
constexpr int32_t kSpaceVirtualKey = 7;
constexpr uint8_t kShiftBit = 0x40;

// The US layout's shifted digits, '0' first.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

bool IsLower(int32_t c) noexcept { return c >= 'a' && c <= 'z'; }
bool IsUpper(int32_t c) noexcept { return c >= 'A' && c <= 'Z'; }
bool IsDigit(int32_t c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

// True if the window handled either event; a key that is not translated sends nothing and gives
// false.
bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, YControl& window, bool down) {
  bool handled = false;
  YGuarded("ProcessVSTKeyDown", [&] {
    const uint8_t modifiers = window.GetKeyModifiers();
    const YPoint position = window.GetCursorPosInWindow();
    int32_t keyCode = 0;
    int32_t c = character;
    bool characterWay = true;
    if (c == 0) {
      if (virtualKey <= 0 || virtualKey >= static_cast<int32_t>(kVirtualKeyCodes.size())) return;
      keyCode = kVirtualKeyCodes[static_cast<size_t>(virtualKey)];
      if (keyCode == 0) return;
      // The table's 32 serves as the character here; being neither letter nor digit, it later
      // leaves without a key event.
      if (virtualKey == kSpaceVirtualKey) {
        c = keyCode;
      } else {
        characterWay = false;
      }
    } else if (c == 13 || c == 8) {
      // Return and Backspace come as characters too, but go out as key events only.
      keyCode = c;
      characterWay = false;
    }
    if (characterWay) {
      // The character way. A host with signed 8-bit characters gives those above 127 negative.
      if (c < 0 && c >= -128) c &= 0xFF;
      if (c < 0 || c > 0xFFFF) return;
      // The shift state decides the case, whatever case the host sent: 'A' without shift becomes
      // 'a', '5' with shift becomes '%'.
      if ((modifiers & kShiftBit) != 0) {
        if (IsLower(c)) c -= 'a' - 'A';
        if (IsDigit(c)) c = kShiftedDigits[c - '0'];
      } else if (IsUpper(c)) {
        c += 'a' - 'A';
      }
      if (down) {
        YInputEvent event;
        event.kind = YInputEvent::kCharacter;
        event.control = &window;
        event.x = position.x;
        event.y = position.y;
        event.modifiers = modifiers;
        event.character = static_cast<char16_t>(c);
        handled = window.HandleInputEvent(event) != 0;
      }
      if (IsLower(c)) {
        // Key codes use the capital: 'a' (97) gives 65, with or without shift.
        keyCode = c - ('a' - 'A');
      } else if (IsUpper(c) || IsDigit(c)) {
        keyCode = c;
      } else {
        return;
      }
    }
    YInputEvent event;
    event.kind = down ? YInputEvent::kKeyDown : YInputEvent::kKeyUp;
    event.control = &window;
    event.x = position.x;
    event.y = position.y;
    event.modifiers = modifiers;
    event.keyCode = keyCode;
    // Only ever raises the result, so a character event already handled still counts.
    if (window.HandleInputEvent(event) != 0) handled = true;
  });
  return handled;
}

void YAudioPluginInterface::BindEditorThread() {
  if (editorThreadBound_) return;
  const std::shared_ptr<YMessageQueue> queue = YMessageQueue::SharedForCurrentThread();
  MoveTimerTo(*this, queue);
  std::lock_guard<std::mutex> hold(gEditorThreadMutex);
  // A second editor, even on another thread, leaves the YWindows timer on the first one's queue.
  if (gBoundEditors++ == 0) {
    if (YWindows* windows = YWindows::Get()) MoveTimerTo(windows->GetTimer(), queue);
  }
  editorThreadBound_ = true;
}

void YAudioPluginInterface::UnbindEditorThread() noexcept {
  if (!editorThreadBound_) return;
  // Cleared first, so a repeated call cannot lower the count twice.
  editorThreadBound_ = false;
  const std::shared_ptr<YMessageQueue> shared = YSharedMessageThread::GetQueue();
  MoveTimerTo(*this, shared);
  std::lock_guard<std::mutex> hold(gEditorThreadMutex);
  if (--gBoundEditors == 0) {
    if (YWindows* windows = YWindows::Get()) MoveTimerTo(windows->GetTimer(), shared);
  }
}

void YAudioPluginInterface::AdoptEditorThread() {
  // Held through the adoption, so the count cannot change between the test and the call.
  std::lock_guard<std::mutex> hold(gEditorThreadMutex);
  if (gBoundEditors > 0) return;
  if (YWindows* windows = YWindows::Get()) windows->GetWindowSystem().AdoptGuiThread();
}

int32_t YAudioPluginInterface::GetBoundEditorCount() noexcept {
  std::lock_guard<std::mutex> hold(gEditorThreadMutex);
  return gBoundEditors;
}
