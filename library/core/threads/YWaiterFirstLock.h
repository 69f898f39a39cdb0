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
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threads/YLock.h"

class YWaiterFirstLock final : public YLockable {
 public:
  YWaiterFirstLock() noexcept = default;
  YWaiterFirstLock(const YWaiterFirstLock&) = delete;
  YWaiterFirstLock& operator=(const YWaiterFirstLock&) = delete;

  bool Lock(bool wait = true, int32_t mode = 1, bool spin = false) override;
  void Unlock(int32_t mode = 1) override;
  [[nodiscard]] bool IsHeldByCaller() const noexcept { return lock_.IsHeldByCaller(); }
  // Threads waiting for the lock now; for tests and diagnostics.
  [[nodiscard]] int32_t GetWaiterCount() const noexcept { return waiters_.load(std::memory_order_acquire); }

 private:
  YLock lock_;
  std::atomic<int32_t> waiters_{0};
};
