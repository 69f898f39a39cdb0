// YKeyEvent: matching and posting of key bindings.
#include "gui/controls/base/YKeyEvent.h"

#include "core/threads/YDeferredCallQueue.h"

bool YKeyEvent::KeyMatches(const YKeyBinding& binding, int32_t keyCode, uint8_t modifiers, bool early) noexcept {
  if (binding.keyCode != keyCode || binding.early != early) return false;
  const uint8_t held = static_cast<uint8_t>(modifiers & ~kButtonBits);
  return binding.subset ? (held & binding.modifiers) == binding.modifiers : held == binding.modifiers;
}

bool YKeyEvent::Matches(int32_t keyCode, uint8_t modifiers, bool early) const noexcept {
  for (const std::unique_ptr<Entry>& entry : entries_)
    if (KeyMatches(entry->key, keyCode, modifiers, early) && !entry->event.IsCertainlyUnheard()) return true;
  return false;
}

bool YKeyEvent::Post(YControl* control, int32_t keyCode, uint8_t modifiers, YPoint point, bool early) {
  bool posted = false;
  const uint8_t held = static_cast<uint8_t>(modifiers & ~kButtonBits);
  for (const std::unique_ptr<Entry>& entry : entries_) {
    if (!KeyMatches(entry->key, keyCode, modifiers, early) || entry->event.IsCertainlyUnheard()) continue;
    const YControlKeyArgs record{nullptr, control, keyCode, held, static_cast<uint8_t>(early ? 1 : 0), point,
                                 entry->userData};
    posted = entry->event.PostPendingEvent(&GetDeferredCallQueue(), record) || posted;
  }
  return posted;
}
