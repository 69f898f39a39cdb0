// YWindowSystem: the native window layer behind the controls (a headless one for tests, X11 for
// editors in a host window). Here only the part every implementation shares: the count of its running
// message loops, with the thread that entered the last one, which YMessageLoopCounterGuard keeps.
//
// The operations that may run a message loop (the pending-message pump among them) hold a counting
// guard while they run; the window procedure of the framework's windows holds a checking guard, so a
// call from another thread while a loop runs is refused instead of re-entering the loop's windows.
#pragma once

#include <cstdint>

#include "core/threads/YLock.h"

class YWindowSystem {
 public:
  YWindowSystem() noexcept = default;
  YWindowSystem(const YWindowSystem&) = delete;
  YWindowSystem& operator=(const YWindowSystem&) = delete;
  virtual ~YWindowSystem() = default;

  // Observation for diagnostics and tests (the values may change as soon as they are read).
  int32_t GetMessageLoopCount() const;
  uint64_t GetMessageLoopThreadId() const;

 private:
  friend class YMessageLoopCounterGuard;

  int32_t messageLoopCount_ = 0;    // loops running now; under lock_
  uint64_t messageLoopThread_ = 0;  // thread id of the last counted entry; under lock_
  mutable YLock lock_;
};
