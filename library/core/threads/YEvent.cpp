#include "core/threads/YEvent.h"

#include <cstring>
#include <new>

#include "core/system/YException.h"

// ---------------------------------------------------------------------------------------------
// YCallbackList

YCallbackList::Snapshot* YCallbackList::NewSnapshot(int32_t count) {
  void* block = ::operator new(sizeof(Snapshot) + static_cast<size_t>(count) * sizeof(Entry));
  Snapshot* snapshot = new (block) Snapshot{nullptr, count};
  for (int32_t i = 0; i < count; ++i) new (snapshot->Entries() + i) Entry();
  return snapshot;
}

void YCallbackList::FreeSnapshot(Snapshot* snapshot) noexcept {
  Entry* entries = snapshot->Entries();
  for (int32_t i = 0; i < snapshot->count; ++i) {
    const Entry& entry = entries[i];
    if (entry.doomed && entry.value.kind == YShortcutValue::kOwned && entry.value.deleter != nullptr)
      entry.value.deleter(entry.value.value);
  }
  ::operator delete(static_cast<void*>(snapshot));
}

void YCallbackList::FreeOrphans(void* orphans) noexcept {
  auto* snapshot = static_cast<Snapshot*>(orphans);
  while (snapshot != nullptr) {
    Snapshot* next = snapshot->nextRetired;
    FreeSnapshot(snapshot);
    snapshot = next;
  }
}

int32_t YCallbackList::Count() const noexcept {
  const Snapshot* snapshot = current_.load(std::memory_order_acquire);
  return snapshot != nullptr ? snapshot->count : 0;
}

YEventReceiver* YCallbackList::GetReceiver(int32_t index) const noexcept {
  Snapshot* snapshot = current_.load(std::memory_order_acquire);
  return snapshot->Entries()[index].receiver;
}

const YShortcutKey& YCallbackList::GetKey(int32_t index) const noexcept {
  return current_.load(std::memory_order_acquire)->Entries()[index].key;
}

const YShortcutValue& YCallbackList::GetValue(int32_t index) const noexcept {
  return current_.load(std::memory_order_acquire)->Entries()[index].value;
}

namespace {
void CopyEntry(auto& to, const auto& from) noexcept {
  to.receiver = from.receiver;
  to.method = from.method;
  to.thunk = from.thunk;
  to.key = from.key;
  to.value = from.value;
  to.id = from.id;
}
}  // namespace

void YCallbackList::Add(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk) {
  Add(receiver, method, thunk, YShortcutKey{}, YShortcutValue{});
}

void YCallbackList::Add(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk,
                        const YShortcutKey& key, const YShortcutValue& value) {
  const int32_t count = Count();
  Snapshot* next = NewSnapshot(count + 1);
  Entry* to = next->Entries();
  if (count != 0) {
    const Entry* from = current_.load(std::memory_order_relaxed)->Entries();
    for (int32_t i = 0; i < count; ++i) CopyEntry(to[i], from[i]);
  }
  to[count].receiver = receiver;
  to[count].method = method;
  to[count].thunk = thunk;
  to[count].key = key;
  to[count].value = value;
  to[count].id = nextId_++;
  Publish(next);
}

bool YCallbackList::AddUnique(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk) {
  if (Snapshot* current = current_.load(std::memory_order_relaxed); current != nullptr) {
    const Entry* entries = current->Entries();
    for (int32_t i = 0; i < current->count; ++i) {
      // The stored method bytes are zero beyond the pointer's own, so equal pointers compare equal.
      if (entries[i].receiver == receiver && std::memcmp(entries[i].method.bytes, method.bytes, sizeof method.bytes) == 0)
        return false;
    }
  }
  Add(receiver, method, thunk);
  return true;
}

template <typename Match>
void YCallbackList::MarkRemoved(YEventReceiver* receiver, Match&& match) noexcept {
  // A call that passed its entry's gate before the mark ends by seeing the mark and counting itself
  // off the receiver, possibly before this loop has added it: the bias keeps the count from
  // wrapping into the waiting flag meanwhile.
  uint32_t moved = 0;
  const auto mark = [&](Snapshot* snapshot) {
    Entry* entries = snapshot->Entries();
    for (int32_t i = 0; i < snapshot->count; ++i) {
      if (!match(entries[i])) continue;
      const uint32_t before = entries[i].state.fetch_or(kRemoved, std::memory_order_seq_cst);
      if ((before & kRemoved) == 0) moved += before / kCallUnit;
    }
  };
  receiver->removedCalls_.fetch_add(YEventReceiver::kCallsBias, std::memory_order_seq_cst);
  if (Snapshot* current = current_.load(std::memory_order_relaxed); current != nullptr) mark(current);
  for (Snapshot* snapshot = retired_; snapshot != nullptr; snapshot = snapshot->nextRetired) mark(snapshot);
  receiver->removedCalls_.fetch_sub(YEventReceiver::kCallsBias - moved, std::memory_order_seq_cst);
}

void YCallbackList::RemoveAt(int32_t index, YKeep keep, YShrink) {
  const int32_t count = Count();
  if (index < 0 || index >= count) yarray_detail::ThrowIndexOutOfRange();
  Entry* from = current_.load(std::memory_order_relaxed)->Entries();
  Snapshot* next = count > 1 ? NewSnapshot(count - 1) : nullptr;
  for (int32_t i = 0, j = 0; i < count; ++i)
    if (i != index) CopyEntry(next->Entries()[j++], from[i]);
  // The snapshot being retired deletes the value once no dispatch walks it.
  from[index].doomed = keep == YKeep::Destroy;
  const uint32_t id = from[index].id;
  MarkRemoved(from[index].receiver, [id](const Entry& entry) { return entry.id == id; });
  Publish(next);
}

int32_t YCallbackList::RemoveReceiver(YEventReceiver* receiver) {
  const int32_t count = Count();
  if (count == 0) return 0;
  Entry* from = current_.load(std::memory_order_relaxed)->Entries();
  int32_t matches = 0;
  for (int32_t i = 0; i < count; ++i) matches += from[i].receiver == receiver ? 1 : 0;
  if (matches == 0) return 0;
  // Allocate before marking anything, so a failure leaves the list as it was.
  Snapshot* next = count > matches ? NewSnapshot(count - matches) : nullptr;
  for (int32_t i = 0, j = 0; i < count; ++i) {
    if (from[i].receiver != receiver)
      CopyEntry(next->Entries()[j++], from[i]);
    else
      from[i].doomed = true;
  }
  MarkRemoved(receiver, [receiver](const Entry& entry) { return entry.receiver == receiver; });
  Publish(next);
  return matches;
}

void YCallbackList::Publish(Snapshot* next) noexcept {
  Snapshot* previous = current_.exchange(next, std::memory_order_seq_cst);
  if (previous != nullptr) {
    previous->nextRetired = retired_;
    retired_ = previous;
  }
  // A dispatch that starts after this test reads the new snapshot (both sides are sequentially
  // consistent), so with none running, no one can still walk a retired one.
  if (dispatchers_.load(std::memory_order_seq_cst) != 0) return;
  while (retired_ != nullptr) {
    Snapshot* snapshot = retired_;
    retired_ = snapshot->nextRetired;
    FreeSnapshot(snapshot);
  }
}

void YCallbackList::MarkAllRemoved() noexcept {
  // Entries that left the current snapshot were marked when they left; every other one belongs to a
  // receiver listed here, and one pass per receiver marks it in every snapshot.
  Snapshot* current = current_.load(std::memory_order_relaxed);
  if (current == nullptr) return;
  const Entry* entries = current->Entries();
  for (int32_t i = 0; i < current->count; ++i) {
    YEventReceiver* receiver = entries[i].receiver;
    bool seen = false;
    for (int32_t j = 0; j < i && !seen; ++j) seen = entries[j].receiver == receiver;
    if (!seen) MarkRemoved(receiver, [receiver](const Entry& entry) { return entry.receiver == receiver; });
  }
}

void YCallbackList::RetireAll() noexcept {
  if (Snapshot* current = current_.load(std::memory_order_relaxed); current != nullptr)
    for (int32_t i = 0; i < current->count; ++i) current->Entries()[i].doomed = true;
  Publish(nullptr);
}

void YCallbackList::Clear() noexcept {
  // A snapshot can be walked only while it is current or retired, so with neither there is no
  // dispatch of this thread to stop.
  if (current_.load(std::memory_order_relaxed) == nullptr && retired_ == nullptr) return;
  // Calls of this thread running through the list (it is destroyed from inside them) end on their
  // receivers once the list is gone, so they must have been handed over; an event did so already.
  YEventReceiver::CallFrame* running = YEventReceiver::AbandonCallsOf(this);
  if (running != nullptr) MarkAllRemoved();
  Snapshot* snapshot = current_.exchange(nullptr, std::memory_order_acq_rel);
  if (snapshot != nullptr) {
    for (int32_t i = 0; i < snapshot->count; ++i) snapshot->Entries()[i].doomed = true;
    snapshot->nextRetired = retired_;
    retired_ = snapshot;
  }
  if (running != nullptr) {
    // The running call may still read the value its entry handed it: the storage and the owned
    // values go once the outermost call of this list has returned.
    Snapshot* last = retired_;
    while (last->nextRetired != nullptr) last = last->nextRetired;
    last->nextRetired = static_cast<Snapshot*>(running->orphans);
    running->orphans = retired_;
    retired_ = nullptr;
    return;
  }
  FreeOrphans(retired_);
  retired_ = nullptr;
}

bool YCallbackList::Dispatch(const void* argument, const char* context) const noexcept {
  return DispatchWith(argument, context, [](const Entry&, const void* given) { return given; });
}

bool YCallbackList::Dispatch(const void* argument, const char* context, YCallbackSelect select,
                             void* scratch) const noexcept {
  return DispatchWith(argument, context, [select, scratch](const Entry& entry, const void* given) {
    return select(entry.key, entry.value, given, scratch);
  });
}

template <typename Select>
bool YCallbackList::DispatchWith(const void* given, const char* context, Select&& select) const noexcept {
  bool returned = false;
  dispatchers_.fetch_add(1, std::memory_order_seq_cst);
  Snapshot* snapshot = current_.load(std::memory_order_seq_cst);
  const int32_t count = snapshot != nullptr ? snapshot->count : 0;
  for (int32_t i = 0; i < count; ++i) {
    Entry& entry = snapshot->Entries()[i];
    // The key and value never change in a snapshot: an entry passed by needs no gate.
    const void* argument = select(entry, given);
    if (argument == nullptr) continue;
    // The gate: counted in the entry before the receiver is touched, so a removal either sees this
    // call (and its receiver waits for it) or this call sees the removal.
    if ((entry.state.fetch_add(kCallUnit, std::memory_order_seq_cst) & kRemoved) != 0) {
      entry.state.fetch_sub(kCallUnit, std::memory_order_relaxed);
      continue;
    }
    YEventReceiver::CallFrame frame;
    YEventReceiver::EnterCall(frame, entry.receiver, this);
    YGuarded(context, [&] {
      entry.thunk(entry.receiver, entry.method, argument);
      returned = true;
    });
    YEventReceiver::LeaveCall(frame);
    if (frame.listGone) {
      // The call destroyed the list (its owner went: a "close" button deleting its window): the
      // entries, the snapshot and the counts are freed. Marking every entry removed handed this call
      // to its receiver, so ending it there is all that is left.
      if (!frame.released) frame.receiver->EndRemovedCall();
      if (frame.orphans != nullptr) FreeOrphans(frame.orphans);
      return returned;
    }
    const uint32_t before = entry.state.fetch_sub(kCallUnit, std::memory_order_seq_cst);
    // Removed meanwhile: the removal counted this call on the receiver, which may be waiting for it.
    if ((before & kRemoved) != 0 && !frame.released) entry.receiver->EndRemovedCall();
  }
  dispatchers_.fetch_sub(1, std::memory_order_seq_cst);
  return returned;
}

// ---------------------------------------------------------------------------------------------
// YEventBase

void YEventBase::AddCallbackEntry(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk) {
  YGlobalLockGuard hold;
  callbacks_.Add(receiver, method, thunk);
  try {
    receiver->AddSource(this);
  } catch (...) {
    callbacks_.RemoveAt(callbacks_.Count() - 1, YShrink::Yes);
    throw;
  }
}

void YEventBase::AddUniqueCallbackEntry(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk) {
  YGlobalLockGuard hold;
  if (!callbacks_.AddUnique(receiver, method, thunk)) return;
  try {
    receiver->AddSource(this);
  } catch (...) {
    callbacks_.RemoveAt(callbacks_.Count() - 1, YShrink::Yes);
    throw;
  }
}

void YEventBase::AddShortcutEntry(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk,
                                  const YShortcutKey& key, const YShortcutValue& value) {
  YGlobalLockGuard hold;
  callbacks_.Add(receiver, method, thunk, key, value);
  try {
    receiver->AddSource(this);
  } catch (...) {
    // The caller keeps the value it could not hand over.
    callbacks_.RemoveAt(callbacks_.Count() - 1, YKeep::Keep, YShrink::Yes);
    throw;
  }
}

void YEventBase::RemoveAllCallbacksUnlocked() noexcept {
  callbacks_.MarkAllRemoved();
  const int32_t count = callbacks_.Count();
  for (int32_t i = 0; i < count; ++i) callbacks_.GetReceiver(i)->RemoveSource(this);
  callbacks_.RetireAll();
}

void YEventBase::Detach() {
  YGlobalLockGuard hold;
  if (PendingCountUnlocked() == 0) return;
  if (queue_ != nullptr) queue_->Remove(this);
  DropPendingUnlocked();
}

void YEventBase::RemoveReceiver(YEventReceiver* receiver) {
  YGlobalLockGuard hold;
  if (callbacks_.RemoveReceiver(receiver) > 0) receiver->RemoveSource(this);
}

YDeferredCallQueue* YEventBase::GetQueue() const {
  YGlobalLockGuard hold;
  return queue_;
}

int32_t YEventBase::GetPendingCount() const {
  YGlobalLockGuard hold;
  return PendingCountUnlocked();
}

int32_t YEventBase::GetCallbackCount() const {
  YGlobalLockGuard hold;
  return callbacks_.Count();
}

void YEventBase::Unlink() noexcept {
  // The owner destroys the event: no other thread may change it now, so the test needs no lock.
  bool flushedElsewhere = false;
  if (queue_ != nullptr || callbacks_.Count() != 0) {
    YGlobalLockGuard hold;
    if (queue_ != nullptr) {
      queue_->Remove(this);
      queue_ = nullptr;
      // Out of the queue, no flush can take the event any more; one that took it before may not
      // have begun the call yet.
      flushedElsewhere = YDeferredCallQueue::IsRunningElsewhere(this);
    }
    // The calls running now are handed to their receivers, which a receiver destroyed meanwhile
    // waits for: the event no longer lists it once this section ends.
    RemoveAllCallbacksUnlocked();
  }
  // Outside the lock, which the flush's call takes to read its argument. Every entry is marked
  // removed, so the call skips whatever callbacks it has not reached.
  if (flushedElsewhere) YDeferredCallQueue::WaitUntilNotRunningElsewhere(this);
  callbacks_.Clear();
}
