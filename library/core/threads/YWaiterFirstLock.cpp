#include "core/threads/YWaiterFirstLock.h"

#include "platform/YBlockPath.h"

// Audio blocks try such locks every time: laid out with the block's code (platform/YBlockPath.h).
Y_BLOCK_PATH
bool YWaiterFirstLock::Lock(bool wait, int32_t mode, bool spin) {
  if (!wait) {
    // A try that found no waiter can still beat one that announces itself just after: that waiter
    // then waits for this one hold, and the next try sees it.
    if (waiters_.load(std::memory_order_seq_cst) != 0 && !lock_.IsHeldByCaller()) return false;
    return lock_.Lock(false, mode, spin);
  }
  waiters_.fetch_add(1, std::memory_order_seq_cst);
  lock_.Lock(true, mode, spin);
  waiters_.fetch_sub(1, std::memory_order_seq_cst);
  return true;
}

Y_BLOCK_PATH
void YWaiterFirstLock::Unlock(int32_t mode) { lock_.Unlock(mode); }
