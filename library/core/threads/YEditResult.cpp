/*
 * Keeps the event's pending records as raw bytes in pending_, so each YEditResult is built and
 * destroyed by hand. A post adds one record here and one entry for the event to the queue; each
 * entry later runs ExecutePendingEvent once, which takes the oldest record. Posting, taking and
 * removing hold the global lock, but the callbacks run after the take has released it.
 */
#include "core/threads/YEditResult.h"

#include <new>
#include <utility>

#include "core/system/YException.h"

YEvent<YEditResult>::~YEvent() {
  DisconnectAll();
  Unlink();
  // Out of the queue and without callbacks: nothing reads the records any more.
  DropPendingUnlocked();
}

void YEvent<YEditResult>::DropPendingUnlocked() noexcept {
  const int32_t count = pending_.Count();
  // A Slot has no destructor that knows of the text, so lowering the count alone would leak it.
  for (int32_t i = 0; i < count; ++i) At(pending_[i]).~YEditResult();
  pending_.SetCount(0);
}

bool YEvent<YEditResult>::PostPendingEvent(YDeferredCallQueue* queue, const YEditResult& result) {
  YGlobalLockGuard hold;
  if (callbacks_.Count() == 0) return false;
  const int32_t count = pending_.Count();
  const int32_t needed = yarray_detail::GrownCapacity(count, pending_.Capacity(), decltype(pending_)::kGrowthThreshold);
  if (needed != pending_.Capacity()) pending_.SetCapacity(needed);
  YEditResult* record = new (pending_[count].bytes) YEditResult(result);
  record->dispatcher = queue;
  // Counted only once built: a copy that throws leaves the count unchanged.
  pending_.SetCount(count + 1);
  try {
    queue->Add(this);
  } catch (...) {
    pending_.SetCount(count);
    record->~YEditResult();
    throw;
  }
  queue_ = queue;
  return true;
}

void YEvent<YEditResult>::ExecutePendingEvent() {
  Slot taken;
  {
    YGlobalLockGuard hold;
    // The record may have been removed after a flush took the queue entry.
    if (pending_.Count() == 0) return;
    // The record's bytes move out with its text; the slot left behind is forgotten, not destroyed.
    taken = pending_[0];
    pending_.RemoveAt(0, YShrink::No);
  }
  YEditResult& record = At(taken);
  struct Release {
    YEditResult& record;
    ~Release() { record.~YEditResult(); }
  } release{record};
  callbacks_.Dispatch(&record, "YEvent::ExecutePendingEvent");
}

void YEvent<YEditResult>::RemovePendingAt(int32_t index, YKeep, YShrink shrink) {
  YGlobalLockGuard hold;
  if (index < 0 || index >= pending_.Count()) yarray_detail::ThrowIndexOutOfRange();
  Slot taken = pending_[index];
  pending_.RemoveAt(index, YShrink::No);
  At(taken).~YEditResult();
  // Queue entries go only with the last record: removing one of three leaves three entries for two
  // records, and the third run finds nothing and returns.
  if (pending_.Count() == 0 && queue_ != nullptr) queue_->Remove(this);
  if (shrink == YShrink::Yes) {
    const int32_t wanted = yarray_detail::ShrunkCapacity(pending_.Count());
    if (wanted != pending_.Capacity()) pending_.SetCapacity(wanted);
  }
}

void YEvent<YEditResult>::SetPendingCapacity(int32_t capacity) {
  YGlobalLockGuard hold;
  if (capacity < pending_.Count()) throw YException(YString("The capacity is below the count."), 0);
  pending_.SetCapacity(capacity);
}

int32_t YEvent<YEditResult>::GetPendingCapacity() const {
  YGlobalLockGuard hold;
  return pending_.Capacity();
}
