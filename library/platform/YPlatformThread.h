// Thread identity and the processor hints used by waiting loops.
#pragma once

#include <cstdint>

namespace yplatform_detail {
// 0 until the thread asks for its id for the first time.
extern thread_local constinit uint64_t tThreadId;
uint64_t AssignThreadId() noexcept;
}  // namespace yplatform_detail

// The calling thread's id: 64-bit, never 0, and never given to another thread of the process (not
// even after this one ends), so a stale id left in a lock's bookkeeping can never match a new thread.
inline uint64_t YPlatformGetThreadId() noexcept {
  const uint64_t id = yplatform_detail::tThreadId;
  return id != 0 ? id : yplatform_detail::AssignThreadId();
}

// One processor pause: lets a sibling hyper-thread run and saves power while polling.
inline void YPlatformPause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
  asm volatile("yield" ::: "memory");
#else
  asm volatile("" ::: "memory");
#endif
}

inline void YPlatformPause(int count) noexcept {
  for (int i = 0; i < count; ++i) YPlatformPause();
}

// Gives up the rest of the time slice to another ready thread.
void YPlatformYield() noexcept;
