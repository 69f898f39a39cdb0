// YKeyEvent: a control's key bindings. Each binding names a key, the modifiers that must be held and
// whether it is early (offered on the way down to the focused control) or late (offered only what
// the focused control left); posting a key queues one call to every binding that matches, run later
// from the deferred-call queue.
//
//   window->KeyPressed.AddBinding({'S', kKeyModifierControl, false, true}, editor, &YEditor::OnSave);
//   window->KeyPressed.Post(window, 'S', 0x10, point, true);   // true: queued for OnSave
//
// A key matches a binding when the key codes and the early flags are equal and, with K the event's
// modifiers without the button bits (0xF8), K equals the binding's modifiers, or with the subset
// flag K holds at least them. Bindings are added and posted on the GUI thread; a receiver that goes
// away takes its callbacks with it, and its bindings stop matching.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/YRect.h"
#include "core/threads/YEvent.h"

class YControl;

// A binding's call record: the control posted to, the key, K, early or not, the pointer position in
// window coordinates, and the user data the binding was given.
struct YControlKeyArgs {
  void* queue;
  YControl* control;
  int32_t keyCode;
  uint8_t modifiers;
  uint8_t early;
  YPoint point;
  void* userData;
};

struct YKeyBinding {
  int32_t keyCode = 0;
  uint8_t modifiers = 0;
  bool subset = false;  // the listed modifiers must be held, others may be
  bool early = false;
};

class YKeyEvent {
 public:
  static constexpr uint8_t kButtonBits = 0x07;

  YKeyEvent() = default;
  YKeyEvent(const YKeyEvent&) = delete;
  YKeyEvent& operator=(const YKeyEvent&) = delete;

  // Throws std::bad_alloc; nothing is added then.
  template <class R>
  void AddBinding(const YKeyBinding& key, R* receiver, void (R::*method)(const YControlKeyArgs&),
                  void* userData = nullptr) {
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->userData = userData;
    entry->event.AddCallback(receiver, method);
    entries_.push_back(std::move(entry));
  }
  // True when a live binding matches the key; modifiers may carry button bits.
  bool Matches(int32_t keyCode, uint8_t modifiers, bool early) const noexcept;
  // Queues the record for every live binding that matches; true when one did.
  bool Post(YControl* control, int32_t keyCode, uint8_t modifiers, YPoint point, bool early);
  static bool KeyMatches(const YKeyBinding& binding, int32_t keyCode, uint8_t modifiers, bool early) noexcept;
  int32_t GetBindingCount() const noexcept { return static_cast<int32_t>(entries_.size()); }
  // Drops every binding with its pending calls.
  void Clear() noexcept { entries_.clear(); }

 private:
  struct Entry {
    YKeyBinding key;
    void* userData = nullptr;
    YEvent<YControlKeyArgs> event;
  };
  std::vector<std::unique_ptr<Entry>> entries_;
};
