// YGUITimer: the base of timers whose tick runs on the GUI thread (the host interface's touch
// expiry, editors' refreshes). A timer is stopped when made; Start gives it a period and puts it in
// the process-wide registry, which the window system drives from its message loop by calling
// YGUITimer::RunDueTimers. Tests drive the registry themselves, stepping the millisecond clock
// (SetMillisecondTimerOverride, core/system/YModule.h).
//
//   class YBlink : public YGUITimer {
//     void OnTimerTick() override { ToggleCursor(); }
//   };
//   YBlink blink;
//   blink.Start(500);           // ticks every 500 ms from now on
//   YGUITimer::RunDueTimers();  // the window system's loop: every timer whose period ran out ticks
//
// Threads: Start, Stop and the destructor may run on any thread. The ticks run on the thread that
// calls RunDueTimers. Stop (and so the destructor) waits while another thread is inside this timer's
// tick, so a derived timer's members are never read after it is gone; a tick may stop its own
// timer. A derived class whose tick reads its own members calls Stop first in its destructor.
#pragma once

#include <cstdint>

class YGUITimer {
 public:
  YGUITimer() noexcept = default;
  YGUITimer(const YGUITimer&) = delete;
  YGUITimer& operator=(const YGUITimer&) = delete;
  // Stops the timer.
  virtual ~YGUITimer();

  // Ticks every periodMs milliseconds (at least 1) from now on; a running timer restarts with the new
  // period. Throws std::bad_alloc when the registry cannot grow (the timer stays stopped).
  void Start(uint32_t periodMs);
  // Leaves the registry; no tick starts after it returns. Does nothing on a stopped timer.
  void Stop() noexcept;
  bool IsRunning() const noexcept;
  uint32_t GetPeriod() const noexcept { return period_; }

  // Ticks every running timer whose period has run out since its last tick (or its start), in
  // start order, once each however much time has passed. A timer started or stopped by a tick takes
  // effect from the next call. A tick's exception is reported by the error guard
  // "YGUITimer::RunDueTimers" and dropped, so the other timers still tick. Answers how many ticked.
  static int32_t RunDueTimers();
  // Running timers, for diagnostics and tests.
  static int32_t GetRunningCount() noexcept;

 protected:
  // The tick, on the GUI thread.
  virtual void OnTimerTick() = 0;

 private:
  uint32_t period_ = 0;
  uint32_t lastTick_ = 0;  // millisecond clock of the start or the last tick; under the registry lock
  bool running_ = false;   // under the registry lock
};
