#include "platform/YPlatformLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

#include "platform/YPlatformThread.h"

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the kernel waits on the atomic word itself");

void YPlatformWaitWord(std::atomic<uint32_t>& word, uint32_t expected) noexcept {
  // EAGAIN (the word changed), EINTR and spurious wake-ups all return; the caller tests again.
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void YPlatformWakeWord(std::atomic<uint32_t>& word, bool all) noexcept {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, all ? INT_MAX : 1, nullptr, nullptr, 0);
}

void YPlatformSlimLock::LockContended() noexcept {
  // A short hold is waited out without a kernel call. Once someone sleeps, join the queue at once.
  for (int poll = 0; poll < 128; ++poll) {
    uint32_t state = state_.load(std::memory_order_relaxed);
    if (state == kFree) {
      if (state_.compare_exchange_weak(state, kLocked, std::memory_order_acquire, std::memory_order_relaxed)) return;
    } else if (state == kContended) {
      break;
    }
    YPlatformPause(poll < 32 ? 1 : 4);
  }
  // Mark the lock contended so that its release wakes a sleeper. Having taken it in this state, we
  // release it as contended too, which may cost one needless wake: cheap, and never a lost one.
  while (state_.exchange(kContended, std::memory_order_acquire) != kFree) YPlatformWaitWord(state_, kContended);
}
