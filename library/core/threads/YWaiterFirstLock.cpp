/*
 * Keeps waiters_ above zero while the caller blocks in Enter.
 */
#include "core/threads/YWaiterFirstLock.h"

void YWaiterFirstLock::LockWaiting() noexcept {
  waiters_.fetch_add(1, std::memory_order_seq_cst);
  section_.Enter();
  waiters_.fetch_sub(1, std::memory_order_seq_cst);
}
