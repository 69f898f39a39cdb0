/*
 * Decides which shortcut entries answer a key record and runs them, at once or later from the
 * deferred queue. A post tests for a match and stores the record under one hold of the global
 * lock; execution takes the oldest record out, lets the lock go and dispatches. Both ways of
 * running select entries through the same test as the post, made afresh for each entry, so
 * shortcuts changed in between count as they stand at the run.
 */
#include "core/threads/YKeyRecord.h"

#include "core/system/YException.h"

namespace {

// The dispatch's choice for one entry: a copy of the record carrying the entry's value, or none.
const void* SelectShortcut(const YShortcutKey& key, const YShortcutValue& value, const void* argument,
                           void* scratch) noexcept {
  const auto& record = *static_cast<const YKeyRecord*>(argument);
  if (!YEvent<YKeyRecord>::KeyMatches(key, record)) return nullptr;
  // The caller's single scratch record is overwritten whole for each match, so no entry sees the
  // value of the one before.
  auto* copy = static_cast<YKeyRecord*>(scratch);
  *copy = record;
  copy->valueKind = value.kind;
  copy->value = value.value;
  return copy;
}

}  // namespace

YEvent<YKeyRecord>::~YEvent() {
  // Done in this body because pending_ and the overrides that reach it are gone by the time the
  // base destructor runs.
  DisconnectAll();
  Unlink();
}

bool YEvent<YKeyRecord>::KeyMatches(const YShortcutKey& key, const YKeyRecord& record) noexcept {
  if (key.kind != record.kind || key.keyCode != record.keyCode) return false;
  const auto held = static_cast<uint8_t>(record.modifiers & ~YKeyRecord::kButtonBits);
  // Modifiers 0x31 give held 0x30: mask 0x10 matches only with subset set. Mask 0 with subset
  // accepts any modifiers, while a mask containing a button bit can never match.
  return key.subset ? (held & key.modifierMask) == key.modifierMask : held == key.modifierMask;
}

void YEvent<YKeyRecord>::CheckPlainValueKind(int32_t valueKind) {
  // The plain AddShortcut stores a null deleter, so the kind is refused before any entry is added.
  if (valueKind == YShortcutValue::kOwned) throw YException(YString("An owned shortcut value needs its object."), 0);
}

bool YEvent<YKeyRecord>::MatchesUnlocked(const YKeyRecord& record) const noexcept {
  const int32_t count = callbacks_.Count();
  for (int32_t i = 0; i < count; ++i)
    if (KeyMatches(callbacks_.GetKey(i), record)) return true;
  return false;
}

bool YEvent<YKeyRecord>::HasMatch(const YKeyRecord& record) const {
  YGlobalLockGuard hold;
  return MatchesUnlocked(record);
}

YShortcutKey YEvent<YKeyRecord>::GetShortcutKey(int32_t index) const {
  YGlobalLockGuard hold;
  // Checked under the same hold as the read, so the list cannot shrink in between.
  if (index < 0 || index >= callbacks_.Count()) yarray_detail::ThrowIndexOutOfRange();
  return callbacks_.GetKey(index);
}

YShortcutValue YEvent<YKeyRecord>::GetShortcutValue(int32_t index) const {
  YGlobalLockGuard hold;
  if (index < 0 || index >= callbacks_.Count()) yarray_detail::ThrowIndexOutOfRange();
  return callbacks_.GetValue(index);
}

void YEvent<YKeyRecord>::Clear() noexcept {
  YGlobalLockGuard hold;
  RemoveAllCallbacksUnlocked();
  if (pending_.Count() == 0) return;
  if (queue_ != nullptr) queue_->Remove(this);
  pending_.SetCount(0);
}

bool YEvent<YKeyRecord>::PostPendingEvent(YDeferredCallQueue* queue, YKeyRecord record) {
  YGlobalLockGuard hold;
  if (callbacks_.Count() == 0) return false;
  record.dispatcher = queue;
  if (!MatchesUnlocked(record)) return false;
  QueuePendingUnlocked(pending_, record, queue);
  return true;
}

void YEvent<YKeyRecord>::ExecutePendingEvent() {
  YKeyRecord record;
  {
    YGlobalLockGuard hold;
    if (pending_.Count() == 0) return;
    // Copied out and removed before any callback runs, so a callback may post or clear without
    // disturbing this record.
    record = pending_[0];
    pending_.RemoveAt(0, YShrink::No);
  }
  record.modifiers = static_cast<uint8_t>(record.modifiers & ~YKeyRecord::kButtonBits);
  // The snapshot dispatch, not the entry storage by index: a callback that removes entries (its
  // receiver destroyed, the shortcuts cleared) shortens the list under the loop, and the entries
  // it removed are passed by rather than read past the end.
  YKeyRecord call;
  // Nothing of the event is touched after this call, since a callback may have destroyed it.
  callbacks_.Dispatch(&record, "YEvent::ExecutePendingEvent", &SelectShortcut, &call);
}

bool YEvent<YKeyRecord>::ExecuteImmediately(const YKeyRecord& record) {
  YKeyRecord held = record;
  held.modifiers = static_cast<uint8_t>(held.modifiers & ~YKeyRecord::kButtonBits);
  YKeyRecord call;
  return callbacks_.Dispatch(&held, "YEvent::ExecuteImmediately", &SelectShortcut, &call);
}

void YEvent<YKeyRecord>::RemovePendingAt(int32_t index, YKeep, YShrink shrink) {
  YGlobalLockGuard hold;
  pending_.RemoveAt(index, shrink);
  // The queue's entries for this event would find nothing left to run.
  if (pending_.Count() == 0 && queue_ != nullptr) queue_->Remove(this);
}

void YEvent<YKeyRecord>::SetPendingCapacity(int32_t capacity) {
  YGlobalLockGuard hold;
  // With three records pending, 3 is accepted and 2 throws, leaving the storage as it was.
  if (capacity < pending_.Count()) throw YException(YString("The capacity is below the count."), 0);
  pending_.SetCapacity(capacity);
}

int32_t YEvent<YKeyRecord>::GetPendingCapacity() const {
  YGlobalLockGuard hold;
  return pending_.Capacity();
}
