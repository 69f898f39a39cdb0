#include "core/threads/YDeferredCallQueue.h"

#include <atomic>
#include <cstring>

#include "core/threads/YLock.h"
#include "platform/YPlatformLock.h"
#include "platform/YPlatformThread.h"

namespace {

// A flush in progress: the entry whose call it runs (null between calls) and its thread, listed from
// its first take until it ends, so that a source destroyed on another thread finds the call.
struct RunningCall {
  std::atomic<const YEventSource*> entry{nullptr};
  uintptr_t thread = YPlatformThreadToken();
  RunningCall* next = nullptr;
};

// Every flush in progress, of every queue; under the global lock.
constinit RunningCall* gRunningCalls = nullptr;
// Threads inside WaitUntilNotRunningElsewhere, and the word they sleep on, advanced by a flush that
// ends a call while one of them waits. One word for all sources: the flush must not touch the entry
// once its call is over, because the waiting thread may free it at once.
constinit std::atomic<uint32_t> gRunningWaiters{0};
constinit std::atomic<uint32_t> gFlushCallEndEpoch{0};

void EndRunningCall(RunningCall& call) noexcept {
  call.entry.store(nullptr, std::memory_order_seq_cst);
  if (gRunningWaiters.load(std::memory_order_seq_cst) != 0) {
    gFlushCallEndEpoch.fetch_add(1, std::memory_order_seq_cst);
    YPlatformWakeWord(gFlushCallEndEpoch, true);
  }
}

// Takes a flush off the list, however it ends (a source's call may throw).
struct RunningCallListing {
  explicit RunningCallListing(RunningCall& listed) noexcept : call(listed) {}
  RunningCallListing(const RunningCallListing&) = delete;
  RunningCallListing& operator=(const RunningCallListing&) = delete;
  ~RunningCallListing() {
    {
      YGlobalLockGuard hold;
      RunningCall** link = &gRunningCalls;
      while (*link != &call) link = &(*link)->next;
      *link = call.next;
    }
    // A call that threw never reached its end: whoever waits for it looks again.
    if (call.entry.load(std::memory_order_relaxed) != nullptr) EndRunningCall(call);
  }
  RunningCall& call;
};

}  // namespace

// A static object, so that unloading frees its storage.
YDeferredCallQueue& GetDeferredCallQueue() noexcept {
  static YDeferredCallQueue queue;
  return queue;
}

void YDeferredCallQueue::Add(YEventSource* entry) {
  YGlobalLockGuard hold;
  const int32_t count = entries_.Count();
  const int32_t capacity = yarray_detail::GrownCapacity(count, entries_.Capacity(), kInlineEntries);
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
  if (shrink == YShrink::Yes) entries_.SetCapacity(yarray_detail::ShrunkCapacity(entries_.Count(), kInlineEntries));
}

void YDeferredCallQueue::Flush() {
  RunningCall running;
  // Under the lock, with an entry queued. The call is listed in the hold that takes its entry: a
  // destruction that removes the entry after this finds the call, one that removed it before left
  // nothing to take.
  const auto takeFirst = [&] {
    YEventSource* first = entries_[0];
    RemoveIndex(0);
    // Relaxed: every reader of a listed call's entry looks under the same lock.
    running.entry.store(first, std::memory_order_relaxed);
    return first;
  };
  // The count, the listing and the first take share one hold, and the listing ends in one after
  // the last call: a flush of one call takes the lock twice, as it did before calls were listed.
  int32_t pending;
  YEventSource* entry;
  {
    YGlobalLockGuard hold;
    pending = entries_.Count();
    if (pending == 0) return;
    running.next = gRunningCalls;
    gRunningCalls = &running;
    entry = takeFirst();
  }
  const RunningCallListing listing(running);
  for (;;) {
    // No guard here: the entry guards its own callbacks.
    entry->ExecutePendingEvent();
    EndRunningCall(running);
    if (--pending == 0) return;
    YGlobalLockGuard hold;
    if (entries_.Count() == 0) return;
    entry = takeFirst();
  }
}

bool YDeferredCallQueue::IsRunningElsewhere(const YEventSource* entry) noexcept {
  // Both callers already hold the global lock, which guards the list.
  const uintptr_t self = YPlatformThreadToken();
  // This thread's own flushes are inside the call that destroys the entry, and do not touch it
  // after the call returns.
  for (const RunningCall* call = gRunningCalls; call != nullptr; call = call->next)
    if (call->thread != self && call->entry.load(std::memory_order_seq_cst) == entry) return true;
  return false;
}

void YDeferredCallQueue::WaitUntilNotRunningElsewhere(const YEventSource* entry) noexcept {
  // Counted before the first look: a call ending after it sees the waiter and advances the epoch.
  gRunningWaiters.fetch_add(1, std::memory_order_seq_cst);
  for (;;) {
    uint32_t epoch;
    {
      YGlobalLockGuard hold;
      // The epoch before the list: a call that the look still finds running has not advanced it
      // yet, so the sleep returns at once when it does.
      epoch = gFlushCallEndEpoch.load(std::memory_order_seq_cst);
      if (!IsRunningElsewhere(entry)) break;
    }
    YPlatformWaitWord(gFlushCallEndEpoch, epoch);
  }
  gRunningWaiters.fetch_sub(1, std::memory_order_seq_cst);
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
