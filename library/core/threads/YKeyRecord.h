// YKeyRecord and YEvent<YKeyRecord>: the key-shortcut event every control owns. One event holds all
// of a control's shortcuts: each callback entry names the key, the modifiers and the kind of post it
// answers, and a user value that is written into the record before the entry is called.
//
//   control->KeyPressed.AddShortcut({'S', kKeyModifierControl, false, YKeyRecord::kFromDispatch}, editor,
//                                   &YEditor::OnSave);                // void OnSave(const YKeyRecord&)
//   control->KeyPressed.PostPendingEvent(&GetDeferredCallQueue(),
//                                        MakeKeyRecord(control, 'S', 0x11, x, y, YKeyRecord::kFromDispatch));
//   GetDeferredCallQueue().Flush();                                   // OnSave runs
//
// Matching: the record's mouse-button bits (0x07) are cleared; the kinds and key codes are equal;
// without the subset flag the entry's mask equals the record's modifiers, with it every bit of the
// mask is held. A post queues a record only when some entry matches it; the flush calls every entry
// that matches, in order, each with its own value in the record.
//
// Ownership: an entry's owned value (YShortcutValue::kOwned, given as a std::unique_ptr) is deleted
// with the entry, once no dispatch walks it any more. Receivers are not owned.
// Threads: GUI thread only, changes under the global lock as every event's (core/threads/YEvent.h);
// a callback may destroy receivers of later entries, remove shortcuts or destroy the event's owner.
#pragma once

#include <cstdint>
#include <memory>

#include "core/threads/YEvent.h"

class YControl;  // the GUI's control; the record only carries its address

struct YKeyRecord {
  // kind: who posted the record.
  static constexpr uint8_t kFromDispatch = 0;  // the input dispatch, on the way to the focused control
  static constexpr uint8_t kFromDefault = 1;   // a control's default handling of a key left to it
  static constexpr uint8_t kButtonBits = 0x07;

  YDeferredCallQueue* dispatcher;  // the queue the record was posted to
  YControl* sender;                // the control that posted it
  uint64_t reserved;
  int32_t keyCode;    // virtual key code
  uint8_t modifiers;  // 0x10 Ctrl, 0x20 Alt, 0x40 Shift; the button bits 0x07 are not matched
  int32_t x;          // pointer position of the input event
  int32_t y;
  uint8_t kind;
  int32_t valueKind;  // the called entry's user value
  uint64_t value;
};

inline YKeyRecord MakeKeyRecord(YControl* sender, int32_t keyCode, uint8_t modifiers, int32_t x, int32_t y,
                                uint8_t kind) noexcept {
  return YKeyRecord{nullptr, sender, 0, keyCode, modifiers, x, y, kind, 0, 0};
}

template <>
class YEvent<YKeyRecord> final : public YTypedEvent<YKeyRecord> {
 public:
  YEvent() noexcept = default;
  ~YEvent() override;

  // True when an entry of key answers the record's kind, key code and modifiers.
  [[nodiscard]] static bool KeyMatches(const YShortcutKey& key, const YKeyRecord& record) noexcept;

  // Under the global lock: a shortcut entry calling receiver->method for key, with a plain user
  // value. Throws std::bad_alloc, nothing added; a value kind of 2 (owned, which needs the form
  // below) throws "An owned shortcut value needs its object." (code 0).
  template <class R>
  void AddShortcut(const YShortcutKey& key, R* receiver, void (R::*method)(const YKeyRecord&), int32_t valueKind = 0,
                   uint64_t value = 0) {
    CheckPlainValueKind(valueKind);
    AddShortcutEntry(receiver, Store(method), &Thunk<R>, key, YShortcutValue{valueKind, value, nullptr});
  }
  // The same with a value the entry owns (value kind 2, the value its address). On a failure a
  // pointer moved in (std::move) still holds the object.
  template <class R, class V>
  void AddShortcut(const YShortcutKey& key, R* receiver, void (R::*method)(const YKeyRecord&), std::unique_ptr<V>&& owned) {
    const YShortcutValue value{YShortcutValue::kOwned, reinterpret_cast<uintptr_t>(owned.get()),
                               [](uint64_t bits) noexcept { delete reinterpret_cast<V*>(static_cast<uintptr_t>(bits)); }};
    AddShortcutEntry(receiver, Store(method), &Thunk<R>, key, value);
    (void)owned.release();
  }
  // Under the global lock: removes every shortcut and drops the pending records. A dispatch running
  // meanwhile calls none of the removed entries from then on.
  void Clear() noexcept;
  // Under the global lock: the entries' keys and values, for observation.
  [[nodiscard]] int32_t GetShortcutCount() const { return GetCallbackCount(); }
  [[nodiscard]] YShortcutKey GetShortcutKey(int32_t index) const;
  [[nodiscard]] YShortcutValue GetShortcutValue(int32_t index) const;
  // True when an entry matches the record (the key-up of a key whose key-down was taken).
  [[nodiscard]] bool HasMatch(const YKeyRecord& record) const;

  // Queues a copy of record, its dispatcher set to queue, when an entry matches it; false, and
  // nothing queued, otherwise. Throws std::bad_alloc, nothing queued.
  bool PostPendingEvent(YDeferredCallQueue* queue, YKeyRecord record);
  // Runs the oldest pending record through every matching entry.
  void ExecutePendingEvent() override;
  // Runs record through every matching entry now, on this thread (the button bits cleared first).
  // True when at least one returned normally.
  bool ExecuteImmediately(const YKeyRecord& record);
  // The pending records, first in first out: room for one inside the event, 32-byte aligned heap
  // storage beyond. RemovePendingAt throws "Index out of range." (code 0) before any change; keep has
  // no effect on these plain records. SetPendingCapacity is never below the count.
  void RemovePendingAt(int32_t index, YKeep keep, YShrink shrink);
  void SetPendingCapacity(int32_t capacity);
  [[nodiscard]] int32_t GetPendingCapacity() const;

 private:
  int32_t PendingCountUnlocked() const noexcept override { return pending_.Count(); }
  void DropPendingUnlocked() noexcept override { pending_.SetCount(0); }
  bool MatchesUnlocked(const YKeyRecord& record) const noexcept;
  static void CheckPlainValueKind(int32_t valueKind);

  YInlineArray<YKeyRecord, 1> pending_;
};
