// YGuiPump: one bounded turn of the GUI thread's messages for callers that own no loop: a host's run
// loop, a VST2 idle call, a test. Native input, due timer ticks and posted messages all come through
// the window system's pending-message pump, repeated until nothing is left or the budget is used.
//
//   YGuiPump pump(windows.GetWindowSystem());
//   pump.PumpOnce(10);   // from the host's idle callback
//
// Never blocks, and runs at most one pump round per millisecond of budget. Inside a handler (a modal loop's dispatch, a tick) it only runs the pending messages
// once: the outer loop keeps the budget, and a tick is never re-entered (a ticking timer makes no
// further tick until it returns).
#pragma once

#include <cstdint>

class YWindowSystem;

class YGuiPump {
 public:
  explicit YGuiPump(YWindowSystem& system) noexcept : system_(&system) {}

  // Answers how many messages were dispatched.
  int32_t PumpOnce(uint32_t budgetMs);

 private:
  YWindowSystem* system_;
};
