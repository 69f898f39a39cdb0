// YMessageLoopCounterGuard: the scoped entry of a message loop of a YWindowSystem, or the check that
// the calling thread may use the window system's windows now.
//
//   { YMessageLoopCounterGuard loop(windowSystem, YLoopGuardKind::Count); PumpMessages(); }
//   YMessageLoopCounterGuard access(windowSystem, YLoopGuardKind::Check);  // in the window procedure
//
// A counting guard counts one loop from construction to destruction (also when an exception leaves
// the loop) and records the calling thread as the loop's thread. A checking guard throws
// "MessageLoopCounter not available." (code 0) when a loop runs and the last one was entered by
// another thread; on the loop's thread, or while no loop runs, it passes. Any thread may use guards.
#pragma once

#include "gui/system/YWindowSystem.h"

enum class YLoopGuardKind : uint8_t { Count, Check };

class YMessageLoopCounterGuard {
 public:
  YMessageLoopCounterGuard(YWindowSystem& owner, YLoopGuardKind kind);
  ~YMessageLoopCounterGuard();
  YMessageLoopCounterGuard(const YMessageLoopCounterGuard&) = delete;
  YMessageLoopCounterGuard& operator=(const YMessageLoopCounterGuard&) = delete;

 private:
  YWindowSystem* owner_;
  bool checkOnly_;
};
