// Thread identity, processor hints for waiting loops, gated system threads with priorities, the
// hardware concurrency query and the kernel semaphore.
#pragma once

#include <cstdint>

namespace yplatform_detail {
// 0 until the thread asks for its id for the first time.
extern thread_local constinit uint64_t tThreadId;
uint64_t AssignThreadId() noexcept;
}  // namespace yplatform_detail

// The calling thread's id: 64-bit, never 0, and never given to another thread of the process (not
// even after this one ends), so a stale id left in some bookkeeping can never match a new thread.
inline uint64_t YPlatformGetThreadId() noexcept {
  const uint64_t id = yplatform_detail::tThreadId;
  return id != 0 ? id : yplatform_detail::AssignThreadId();
}

// A word that tells the calling thread apart from every other thread running now, read without a
// call or a thread-local look-up. A module loaded at run time reaches its thread-local variables
// through the dynamic loader, whose code and tables a host's block would otherwise touch cold each
// cycle; the thread pointer is one register away. Unlike the id, a token may come back for a
// thread started after this one ended: keep it only while its thread runs (or holds what it marks).
inline uintptr_t YPlatformThreadToken() noexcept {
  uintptr_t self;
#if defined(__x86_64__) && defined(__linux__)
  // The ELF thread-local storage ABI keeps the thread control block's own address in its first word.
  asm("mov %%fs:0, %0" : "=r"(self));
#elif defined(__aarch64__) && defined(__linux__)
  asm("mrs %0, tpidr_el0" : "=r"(self));
#else
  self = reinterpret_cast<uintptr_t>(&yplatform_detail::tThreadId);
#endif
  return self;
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

// ---------------------------------------------------------------------------------------------
// System threads behind a start gate.
//
// A thread is created waiting at its gate: it exists (it has a kernel id, its priority can be set)
// but runs nothing until YPlatformOpenThreadGate. Every created thread must be joined exactly once
// with YPlatformJoinThread, which also frees the handle; joining a thread whose gate was never
// opened makes it end without running its procedure.
//
//   YPlatformThread* thread = YPlatformCreateThread(&Work, &data);
//   if (thread == nullptr) ...;                 // the system refused
//   YPlatformOpenThreadGate(thread);            // Work(&data) starts
//   int32_t exitValue = YPlatformJoinThread(thread);
struct YPlatformThread;
using YPlatformThreadProc = int32_t (*)(void* argument);

// Null when the system refuses (or the test hook below says so). Default stack size.
[[nodiscard]] YPlatformThread* YPlatformCreateThread(YPlatformThreadProc proc, void* argument) noexcept;
// Lets the procedure run. Opening an open gate does nothing.
void YPlatformOpenThreadGate(YPlatformThread* thread) noexcept;
bool YPlatformIsThreadGateOpen(const YPlatformThread* thread) noexcept;
// Waits without limit for the thread to end, frees the handle and returns the procedure's result
// (0 when the gate was never opened).
int32_t YPlatformJoinThread(YPlatformThread* thread) noexcept;

// Priority levels 0 (idle) to 6 (time critical) are nice offsets relative to the process's own nice
// value, so level 3 keeps the process's priority and a plug-in never escapes what its host chose:
//   level:       0    1    2   3   4    5    6
//   nice offset: +19  +10  +5  0   -5  -10  -20   (the result is clamped to the kernel's -20..19)
// A raise needs a privilege (CAP_SYS_NICE or RLIMIT_NICE) that a host process rarely has, so it is
// told apart from other failures: callers carry on at the old priority.
enum class YPlatformPriorityResult : uint8_t { Set, RaiseRefused, Failed };
YPlatformPriorityResult YPlatformSetThreadPriority(YPlatformThread* thread, int32_t level) noexcept;
// The nice offset of the thread relative to the process, as the kernel reports it now.
int32_t YPlatformGetThreadNiceOffset(YPlatformThread* thread) noexcept;
// The process's own nice value, which the offsets are relative to.
int32_t YPlatformGetProcessNice() noexcept;

// The number of logical processors; 0 when the system does not tell.
uint32_t YPlatformGetHardwareConcurrency() noexcept;

// Test hooks, so tests can fake the machine and the system's refusals.
// count 0 restores the real query.
void YPlatformSetHardwareConcurrencyForTest(uint32_t count) noexcept;
void YPlatformFailThreadCreationForTest(bool fail) noexcept;
enum class YPlatformPriorityFailure : uint8_t { None, NoPrivilege, Other };
void YPlatformFailThreadPriorityForTest(YPlatformPriorityFailure failure) noexcept;

// ---------------------------------------------------------------------------------------------
// The kernel semaphore: a counting semaphore with at most kMaximum tokens (initially none).
class YPlatformSemaphore {
 public:
  static constexpr int32_t kMaximum = 65535;

  YPlatformSemaphore() noexcept;
  ~YPlatformSemaphore();
  YPlatformSemaphore(const YPlatformSemaphore&) = delete;
  YPlatformSemaphore& operator=(const YPlatformSemaphore&) = delete;

  // Takes one token: polls briefly (a token usually follows soon in a busy pool), then blocks.
  void Acquire() noexcept;
  bool TryAcquire() noexcept;
  // Gives one token; false (and nothing given) when kMaximum tokens are already waiting to be taken.
  bool Release() noexcept;

 private:
  struct Impl;
  Impl* impl_;
};
