/*
 * Runs threads on pthreads, priorities on nice values and the semaphore on
 * std::counting_semaphore. A new thread publishes its kernel id and then sleeps on its gate word
 * until opening or joining moves that word away from closed. Both sides share one heap record,
 * which carries the procedure in and the exit value out, and which joining frees. Priority calls
 * wait for the published id, so they work from the moment creation returns, with the gate still
 * closed. The test overrides are process-wide atomics.
 */
#include "platform/YPlatformThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <new>
#include <semaphore>
#include <thread>

#include "platform/YPlatformLock.h"

namespace yplatform_detail {

thread_local constinit uint64_t tThreadId = 0;

namespace {
// A counter instead of the kernel's thread id: kernel ids are reused once a thread ends.
std::atomic<uint64_t> gNextThreadId{1};
}  // namespace

// Relaxed order is enough: the atomic addition alone makes the numbers unique, and no other data
// is published through the counter. It starts at 1, so 0 stays free to mean "not assigned yet".
uint64_t AssignThreadId() noexcept {
  tThreadId = gNextThreadId.fetch_add(1, std::memory_order_relaxed);
  return tThreadId;
}

}  // namespace yplatform_detail

void YPlatformYield() noexcept { sched_yield(); }

// ---------------------------------------------------------------------------------------------
// Gated threads

namespace {

// The gate leaves kGateClosed once, by compare-exchange; open and cancelled are both final.
constexpr uint32_t kGateClosed = 0;
constexpr uint32_t kGateOpen = 1;
constexpr uint32_t kGateCancelled = 2;  // joined before it was opened: run nothing

std::atomic<uint32_t> gHardwareConcurrencyOverride{0};
std::atomic<bool> gFailThreadCreation{false};
std::atomic<YPlatformPriorityFailure> gPriorityFailure{YPlatformPriorityFailure::None};

}  // namespace

// The running thread uses this record through a plain pointer, so it may be freed only after
// pthread_join. proc and argument need no atomics because they are written before pthread_create.
struct YPlatformThread {
  pthread_t thread{};
  YPlatformThreadProc proc = nullptr;
  void* argument = nullptr;
  std::atomic<uint32_t> gate{kGateClosed};
  std::atomic<uint32_t> kernelId{0};  // 0 until the thread has published it
  int32_t exitValue = 0;               // written by the thread, read after the join
};

namespace {

void* GatedThreadMain(void* data) {
  auto* thread = static_cast<YPlatformThread*>(data);
  // Published before the wait at the gate: a caller may set the priority first and open the gate
  // afterwards, and would otherwise wait here forever.
  thread->kernelId.store(static_cast<uint32_t>(gettid()), std::memory_order_release);
  YPlatformWakeWord(thread->kernelId, true);
  uint32_t gate;
  while ((gate = thread->gate.load(std::memory_order_acquire)) == kGateClosed) YPlatformWaitWord(thread->gate, kGateClosed);
  // A cancelled gate skips the procedure and leaves exitValue at its initial 0.
  if (gate == kGateOpen) thread->exitValue = thread->proc(thread->argument);
  return nullptr;
}

// Priority changes address the kernel's id, which the new thread publishes before its gate.
pid_t KernelIdOf(YPlatformThread* thread) noexcept {
  uint32_t id;
  while ((id = thread->kernelId.load(std::memory_order_acquire)) == 0) YPlatformWaitWord(thread->kernelId, 0);
  return static_cast<pid_t>(id);
}

// getpriority returns -1 both as a value and as an error; only errno tells them apart.
int ProcessNice() noexcept {
  // A successful call does not reset errno, so an older error would pass for a failure. On Linux a
  // nice value belongs to a thread; getpid() names the main one, which stands for the process.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  return errno == 0 ? nice : 0;
}

}  // namespace

YPlatformThread* YPlatformCreateThread(YPlatformThreadProc proc, void* argument) noexcept {
  if (proc == nullptr || gFailThreadCreation.load(std::memory_order_relaxed)) return nullptr;
  auto* thread = new (std::nothrow) YPlatformThread;
  if (thread == nullptr) return nullptr;
  thread->proc = proc;
  thread->argument = argument;
  // The new thread may run before its handle is stored in the record; GatedThreadMain never reads
  // that field. On failure no thread has the record, so it can be deleted at once.
  if (pthread_create(&thread->thread, nullptr, &GatedThreadMain, thread) != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void YPlatformOpenThreadGate(YPlatformThread* thread) noexcept {
  uint32_t expected = kGateClosed;
  // The release half pairs with the acquire load in GatedThreadMain: what the caller wrote before
  // opening is visible to the procedure.
  if (thread->gate.compare_exchange_strong(expected, kGateOpen, std::memory_order_acq_rel))
    YPlatformWakeWord(thread->gate, true);
}

bool YPlatformIsThreadGateOpen(const YPlatformThread* thread) noexcept {
  return thread->gate.load(std::memory_order_acquire) == kGateOpen;
}

int32_t YPlatformJoinThread(YPlatformThread* thread) noexcept {
  // Without this step, joining a thread that was never opened would wait forever. If the gate is
  // already open the exchange fails and the join waits for the procedure.
  uint32_t expected = kGateClosed;
  if (thread->gate.compare_exchange_strong(expected, kGateCancelled, std::memory_order_acq_rel))
    YPlatformWakeWord(thread->gate, true);
  pthread_join(thread->thread, nullptr);
  const int32_t exitValue = thread->exitValue;
  delete thread;
  return exitValue;
}

YPlatformPriorityResult YPlatformSetThreadPriority(YPlatformThread* thread, int32_t level) noexcept {
  static constexpr int kNiceOffsets[7] = {19, 10, 5, 0, -5, -10, -20};
  if (thread == nullptr || level < 0 || level > 6) return YPlatformPriorityResult::Failed;
  const pid_t id = KernelIdOf(thread);
  // With a process nice of 5, level 6 gives 5 - 20 = -15, while level 0 gives 5 + 19 = 24, clamped
  // to 19.
  const int target = std::clamp(ProcessNice() + kNiceOffsets[level], -20, 19);
  switch (gPriorityFailure.load(std::memory_order_relaxed)) {
    case YPlatformPriorityFailure::NoPrivilege: return YPlatformPriorityResult::RaiseRefused;
    case YPlatformPriorityFailure::Other: return YPlatformPriorityResult::Failed;
    case YPlatformPriorityFailure::None: break;
  }
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(id), target) == 0) return YPlatformPriorityResult::Set;
  return errno == EACCES || errno == EPERM ? YPlatformPriorityResult::RaiseRefused : YPlatformPriorityResult::Failed;
}

int32_t YPlatformGetThreadNiceOffset(YPlatformThread* thread) noexcept {
  const pid_t id = KernelIdOf(thread);
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
  // Clamping shows up here: level 0 in a process at nice 5 reads back as 19 - 5 = 14, not 19. A
  // failed query also gives 0.
  return errno == 0 ? nice - ProcessNice() : 0;
}

int32_t YPlatformGetProcessNice() noexcept { return ProcessNice(); }

uint32_t YPlatformGetHardwareConcurrency() noexcept {
  const uint32_t forced = gHardwareConcurrencyOverride.load(std::memory_order_relaxed);
  return forced != 0 ? forced : std::thread::hardware_concurrency();
}

void YPlatformSetHardwareConcurrencyForTest(uint32_t count) noexcept {
  gHardwareConcurrencyOverride.store(count, std::memory_order_relaxed);
}

void YPlatformFailThreadCreationForTest(bool fail) noexcept { gFailThreadCreation.store(fail, std::memory_order_relaxed); }

void YPlatformFailThreadPriorityForTest(YPlatformPriorityFailure failure) noexcept {
  gPriorityFailure.store(failure, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// The kernel semaphore

struct YPlatformSemaphore::Impl {
  std::counting_semaphore<kMaximum> semaphore{0};
  // Released and not yet taken; raised before a release and lowered after an acquire, so it never
  // reads below the semaphore's own count and the maximum is kept without asking the semaphore.
  std::atomic<int32_t> pending{0};
};

YPlatformSemaphore::YPlatformSemaphore() noexcept : impl_(new Impl) {}

YPlatformSemaphore::~YPlatformSemaphore() { delete impl_; }

void YPlatformSemaphore::Acquire() noexcept {
  for (int poll = 0; poll < 64; ++poll) {
    if (impl_->semaphore.try_acquire()) {
      impl_->pending.fetch_sub(1, std::memory_order_relaxed);
      return;
    }
    // The first 16 misses pause once each and the other 48 eight times, 400 pauses in all before
    // the blocking acquire.
    YPlatformPause(poll < 16 ? 1 : 8);
  }
  impl_->semaphore.acquire();
  impl_->pending.fetch_sub(1, std::memory_order_relaxed);
}

bool YPlatformSemaphore::TryAcquire() noexcept {
  // The standard lets try_acquire fail now and then even with a token present, so false does not
  // prove that there is none.
  if (!impl_->semaphore.try_acquire()) return false;
  impl_->pending.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

bool YPlatformSemaphore::Release() noexcept {
  // fetch_add returns the old count: at 65534 the release goes ahead and makes 65535; the next
  // call sees 65535, takes its addition back and refuses.
  if (impl_->pending.fetch_add(1, std::memory_order_relaxed) >= kMaximum) {
    impl_->pending.fetch_sub(1, std::memory_order_relaxed);
    return false;
  }
  impl_->semaphore.release();
  return true;
}
