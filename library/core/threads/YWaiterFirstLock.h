// YWaiterFirstLock: the lock between a thread that only tries it, once per block, and threads that
// wait for it. The platform locks are not fair: a feed that lets go and tries again at once gets in
// before a sleeping waiter wakes, so a waiter could wait for as long as the blocks keep coming. Here
// a waiter first says that it waits, and every try by another thread fails from then until the
// waiter has had its hold: a waiter waits at most for the hold in progress.
//
//   YWaiterFirstLock lock;
//   if (lock.Lock(false)) { ...one block's analysis...; lock.Unlock(); }   // audio thread
//   { YScopedLock hold(lock); ...reconfigure... }                          // GUI thread
//
// Recursive like YLock: each Lock needs one Unlock by the same thread, and the holder's own tries
// succeed while others wait. mode and spin are ignored.
// A try, an uncontended wait and the release are inline (one atomic operation to take, one to let
// go, and a read of the waiter count): every audio block takes such locks. Only a wait that finds
// the lock held or a waiter before it announces itself, out of line.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threads/YLock.h"

class YWaiterFirstLock final : public YLockable {
 public:
  YWaiterFirstLock() noexcept = default;
  YWaiterFirstLock(const YWaiterFirstLock&) = delete;
  YWaiterFirstLock& operator=(const YWaiterFirstLock&) = delete;

  bool Lock(bool wait = true, int32_t mode = 1, bool spin = false) override {
    (void)mode;
    (void)spin;
    if (!wait) return TryLock();
    // With nobody waiting, a wait that gets the lock at once is a try that succeeded: announcing
    // itself would keep out only tries that fail anyway while it holds the lock.
    if (waiters_.load(std::memory_order_seq_cst) == 0 && section_.TryEnter()) return true;
    LockWaiting();
    return true;
  }
  void Unlock(int32_t mode = 1) override {
    (void)mode;
    section_.Leave();
  }
  // Lock(false).
  bool TryLock() noexcept {
    // A try that found no waiter can still beat one that announces itself just after: that waiter
    // then waits for this one hold, and the next try sees it.
    if (waiters_.load(std::memory_order_seq_cst) != 0 && !section_.IsHeldByCaller()) return false;
    return section_.TryEnter();
  }
  [[nodiscard]] bool IsHeldByCaller() const noexcept { return section_.IsHeldByCaller(); }
  // Threads waiting for the lock now; for tests and diagnostics.
  [[nodiscard]] int32_t GetWaiterCount() const noexcept { return waiters_.load(std::memory_order_acquire); }

 private:
  // Announces the wait, so that tries by other threads fail until it had its hold.
  void LockWaiting() noexcept;

  YPlatformCriticalSection section_;
  std::atomic<int32_t> waiters_{0};
};
