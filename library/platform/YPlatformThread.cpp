#include "platform/YPlatformThread.h"

#include <sched.h>

#include <atomic>

namespace yplatform_detail {

thread_local constinit uint64_t tThreadId = 0;

namespace {
// A counter instead of the kernel's thread id: kernel ids are reused once a thread ends.
std::atomic<uint64_t> gNextThreadId{1};
}  // namespace

uint64_t AssignThreadId() noexcept {
  tThreadId = gNextThreadId.fetch_add(1, std::memory_order_relaxed);
  return tThreadId;
}

}  // namespace yplatform_detail

void YPlatformYield() noexcept { sched_yield(); }
