#include "core/threads/YSemaphore.h"

bool YSemaphore::Wait(YSemaphoreWait wait) {
  if (wait == YSemaphoreWait::No) return kernel_.TryAcquire();
  kernel_.Acquire();
  return true;
}

void YSemaphore::Release() { static_cast<void>(kernel_.Release()); }

bool YFastSemaphore::Wait(YSemaphoreWait wait) {
  if (wait == YSemaphoreWait::No) {
    int32_t count = count_.load(std::memory_order_relaxed);
    while (count > 0)
      if (count_.compare_exchange_weak(count, count - 1, std::memory_order_acquire, std::memory_order_relaxed)) return true;
    return false;
  }
  if (count_.fetch_sub(1, std::memory_order_acq_rel) > 0) return true;
  // We are counted as a waiter now; the release that brings the count back gives our kernel token.
  kernel_.Acquire();
  return true;
}

void YFastSemaphore::Release() {
  if (count_.fetch_add(1, std::memory_order_acq_rel) < 0) static_cast<void>(kernel_.Release());
}
