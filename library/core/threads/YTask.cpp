#include "core/threads/YTask.h"

#include "core/system/YException.h"
#include "platform/YPlatformLock.h"
#include "platform/YPlatformThread.h"

void YTask::SetFollowUp(YTask* next) {
  if (followUp_ == next) return;
  if (followUp_ != nullptr) throw YException("Next task already set.", kErrorGeneral);
  followUp_ = next;
  followUpPriority_ = 2;
}

void YTask::Wait(YBackOff backOff) const noexcept {
  // Most waits are for short jobs that are nearly done: poll first, sleep only when that fails.
  const int polls = backOff == YBackOff::Spin ? 2048 : 64;
  for (int poll = 0; poll < polls; ++poll) {
    if ((state_.load(std::memory_order_acquire) & kStateMask) == kIdle) return;
    if (backOff == YBackOff::Spin)
      YPlatformPause(poll < 256 ? 1 : 8);
    else
      YPlatformYield();
  }
  for (;;) {
    uint32_t state = state_.load(std::memory_order_acquire);
    if ((state & kStateMask) == kIdle) return;
    if ((state & kWaiterMark) == 0 &&
        !state_.compare_exchange_weak(state, state | kWaiterMark, std::memory_order_acq_rel, std::memory_order_acquire))
      continue;
    // The word may have moved on between the mark and the sleep: the kernel compares it first.
    YPlatformWaitWord(state_, state | kWaiterMark);
  }
}

int32_t YTask::SetIdle() noexcept {
  const uint32_t previous = state_.exchange(kIdle, std::memory_order_acq_rel);
  // Only the word's address goes to the kernel: the waiter may already have freed the task.
  if ((previous & kWaiterMark) != 0) YPlatformWakeWord(state_, true);
  return static_cast<int32_t>(previous & kStateMask);
}
