#include "core/threads/YDeferredCallQueue.h"

#include <cstring>

#include "core/threads/YLock.h"

// A static object, so that unloading frees its storage.
YDeferredCallQueue& GetDeferredCallQueue() noexcept {
  static YDeferredCallQueue queue;
  return queue;
}

void YDeferredCallQueue::Add(YEventSource* entry) {
  YGlobalLockGuard hold;
  const int32_t count = entries_.Count();
  const int32_t capacity = yevent_detail::GrownCapacity(count, entries_.Capacity(), kInlineEntries);
  if (capacity != entries_.Capacity()) entries_.SetCapacity(capacity);
  entries_[count] = entry;
  entries_.SetCount(count + 1);
}

void YDeferredCallQueue::RemoveIndex(int32_t index) noexcept {
  const int32_t count = entries_.Count();
  std::memmove(static_cast<void*>(entries_.Items() + index), entries_.Items() + index + 1,
               static_cast<size_t>(count - index - 1) * sizeof(YEventSource*));
  entries_.SetCount(count - 1);
}

void YDeferredCallQueue::Remove(YEventSource* entry) noexcept {
  YGlobalLockGuard hold;
  int32_t kept = 0;
  for (int32_t i = 0; i < entries_.Count(); ++i)
    if (entries_[i] != entry) entries_[kept++] = entries_[i];
  entries_.SetCount(kept);
}

void YDeferredCallQueue::RemoveAt(int32_t index, YShrink shrink) {
  YGlobalLockGuard hold;
  if (index < 0 || index >= entries_.Count()) yarray_detail::ThrowIndexOutOfRange();
  RemoveIndex(index);
  if (shrink == YShrink::Yes) entries_.SetCapacity(yevent_detail::ShrunkCapacity(entries_.Count(), kInlineEntries));
}

void YDeferredCallQueue::Flush() {
  int32_t pending;
  {
    YGlobalLockGuard hold;
    pending = entries_.Count();
  }
  for (; pending > 0; --pending) {
    YEventSource* entry;
    {
      YGlobalLockGuard hold;
      if (entries_.Count() == 0) return;
      entry = entries_[0];
      RemoveIndex(0);
    }
    // No guard here: the entry guards its own callbacks.
    entry->ExecutePendingEvent();
  }
}

int32_t YDeferredCallQueue::GetCount() const {
  YGlobalLockGuard hold;
  return entries_.Count();
}

int32_t YDeferredCallQueue::GetCapacity() const {
  YGlobalLockGuard hold;
  return entries_.Capacity();
}

YEventSource* YDeferredCallQueue::GetAt(int32_t index) const {
  YGlobalLockGuard hold;
  if (index < 0 || index >= entries_.Count()) yarray_detail::ThrowIndexOutOfRange();
  return entries_[index];
}
