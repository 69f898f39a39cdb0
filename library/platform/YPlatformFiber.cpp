#include "platform/YPlatformFiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define YFIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YFIBER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define YFIBER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define YFIBER_TSAN 1
#endif
#endif

#if defined(YFIBER_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(YFIBER_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

thread_local YPlatformFiber* tCurrentFiber = nullptr;

size_t PageSize() noexcept {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

}  // namespace

struct YPlatformFiber::Native {
  ucontext_t fiber{};
  ucontext_t caller{};
  void* mapping = nullptr;
  size_t mappingBytes = 0;
  char* stack = nullptr;  // the lowest usable byte, above the guard page
  size_t stackBytes = 0;
#if defined(YFIBER_ASAN)
  void* callerFakeStack = nullptr;
  void* fiberFakeStack = nullptr;
  const void* callerStackBottom = nullptr;
  size_t callerStackBytes = 0;
#endif
#if defined(YFIBER_TSAN)
  void* tsanFiber = nullptr;
  void* tsanCaller = nullptr;
#endif
};

YPlatformFiber::YPlatformFiber(size_t stackBytes) : native_(std::make_unique<Native>()) {
  const size_t page = PageSize();
  const size_t usable = ((stackBytes < page ? page : stackBytes) + page - 1) / page * page;
  void* mapping = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  // The stack grows down: the guard is the lowest page.
  if (mprotect(mapping, page, PROT_NONE) != 0) {
    munmap(mapping, usable + page);
    throw std::bad_alloc();
  }
  native_->mapping = mapping;
  native_->mappingBytes = usable + page;
  native_->stack = static_cast<char*>(mapping) + page;
  native_->stackBytes = usable;
#if defined(YFIBER_TSAN)
  native_->tsanFiber = __tsan_create_fiber(0);
#endif
}

YPlatformFiber::~YPlatformFiber() {
#if defined(YFIBER_TSAN)
  if (native_->tsanFiber != nullptr) __tsan_destroy_fiber(native_->tsanFiber);
#endif
  munmap(native_->mapping, native_->mappingBytes);
}

YPlatformFiber* YPlatformFiber::Current() noexcept { return tCurrentFiber; }

bool YPlatformFiber::Start(Entry entry, void* context) {
  if (tCurrentFiber != nullptr || state_ != State::Idle || entry == nullptr) return false;
  Native& n = *native_;
  if (getcontext(&n.fiber) != 0) return false;
  n.fiber.uc_stack.ss_sp = n.stack;
  n.fiber.uc_stack.ss_size = n.stackBytes;
  n.fiber.uc_link = nullptr;  // the entry never returns through the context: it switches out
  makecontext(&n.fiber, &YPlatformFiber::Trampoline, 0);
  entry_ = entry;
  context_ = context;
  SwitchIn();
  return true;
}

bool YPlatformFiber::Resume() {
  if (tCurrentFiber != nullptr || state_ != State::Suspended) return false;
  SwitchIn();
  return true;
}

bool YPlatformFiber::Yield() {
  YPlatformFiber* fiber = tCurrentFiber;
  if (fiber == nullptr) return false;
  fiber->SwitchOut(false);
  return true;
}

// The thread's stack to the fiber's; back here when the fiber yields or finishes.
void YPlatformFiber::SwitchIn() {
  Native& n = *native_;
  state_ = State::Running;
  tCurrentFiber = this;
#if defined(YFIBER_ASAN)
  __sanitizer_start_switch_fiber(&n.callerFakeStack, n.stack, n.stackBytes);
#endif
#if defined(YFIBER_TSAN)
  n.tsanCaller = __tsan_get_current_fiber();
  __tsan_switch_to_fiber(n.tsanFiber, 0);
#endif
  swapcontext(&n.caller, &n.fiber);
#if defined(YFIBER_ASAN)
  __sanitizer_finish_switch_fiber(n.callerFakeStack, nullptr, nullptr);
#endif
  tCurrentFiber = nullptr;
}

// The fiber's stack to the thread's; a finished fiber is never switched back to (its next Start
// makes a new context on the same stack).
void YPlatformFiber::SwitchOut(bool finished) {
  Native& n = *native_;
  state_ = finished ? State::Idle : State::Suspended;
#if defined(YFIBER_ASAN)
  __sanitizer_start_switch_fiber(finished ? nullptr : &n.fiberFakeStack, n.callerStackBottom, n.callerStackBytes);
#endif
#if defined(YFIBER_TSAN)
  __tsan_switch_to_fiber(n.tsanCaller, 0);
#endif
  swapcontext(&n.fiber, &n.caller);
  // Resumed.
#if defined(YFIBER_ASAN)
  __sanitizer_finish_switch_fiber(n.fiberFakeStack, &n.callerStackBottom, &n.callerStackBytes);
#endif
}

void YPlatformFiber::Trampoline() {
  YPlatformFiber* fiber = tCurrentFiber;
#if defined(YFIBER_ASAN)
  __sanitizer_finish_switch_fiber(nullptr, &fiber->native_->callerStackBottom, &fiber->native_->callerStackBytes);
#endif
  // An exception must not unwind past the fiber's first frame: there is nothing to catch it there.
  try {
    fiber->entry_(fiber->context_);
  } catch (...) {
    std::abort();
  }
  fiber->SwitchOut(true);
  std::abort();  // a finished fiber is never resumed
}
