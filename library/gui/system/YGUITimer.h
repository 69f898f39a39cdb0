// YGUITimer: the base of timers whose tick runs on a GUI thread (the host interface's touch expiry,
// editors' refreshes). Every timer of the process lives on one hidden window that belongs to the
// shared message thread (YSharedMessageThread): the first timer made starts that thread, the last one
// destroyed stops it. The timer's id on the window is the timer's address. A timer is stopped when
// made; Start gives it a period.
//
//   class YBlink : public YGUITimer {
//     void OnTimerTick() override { ToggleCursor(); }
//   };
//   YBlink blink;
//   blink.Start(500);           // ticks every 500 ms on the shared thread, or wherever it was moved
//   YGUITimer::RunDueTimers();  // a test's pump: every timer whose period ran out ticks here, now
//
//   YGUITimer plain;            // no class of its own: the tick runs the Ticked callbacks
//   plain.Ticked.AddCallback(caret, &YCaret::OnBlink);
//
// A host run loop or an idle pump takes a timer onto its own thread with
// YMessageQueue::MoveTimer(GetTimerWindow(), timer.GetTimerId(), queue) and gives it back later.
// Tests on a stepped clock (SetMillisecondTimerOverride, core/system/YModule.h) drive the ticks with
// RunDueTimers or YSharedMessageThread::Sync; on such a clock the shared thread never ticks by itself.
//
// Threads: Start, Stop and the destructor may run on any thread. Stop (and so the destructor) waits
// while another thread is inside this timer's tick, so a derived timer's members are never read after
// it is gone; a tick may stop its own timer. Callers of Stop must not hold a lock the tick takes.
// The most-derived class calls Stop first in its own destructor, and so does every class derived
// from a timer class in turn: this base's destructor runs only after the derived parts are gone and
// the object's virtual table has been taken back to this base's, and the ticks of the shared thread
// are only ordered before the teardown by the Stop. Its own Stop is the last resort of a timer whose
// tick reads nothing of a derived part.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threads/YEvent.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/system/YMessageQueue.h"

class YGUITimer {
 public:
  // Throws YException "Could not create temporary background window." when this first timer of the
  // process cannot start the shared message thread.
  YGUITimer();
  YGUITimer(const YGUITimer&) = delete;
  YGUITimer& operator=(const YGUITimer&) = delete;
  // Stops the timer.
  virtual ~YGUITimer();

  // Ticks every periodMs milliseconds (at least 1) from now on; a running timer restarts with the new
  // period (the old registration goes first). Throws std::bad_alloc when the timer cannot be
  // registered; the timer is stopped then, never left running without ticks.
  void Start(uint32_t periodMs);
  // Kills the timer; no tick starts after it returns. Does nothing on a stopped timer.
  void Stop() noexcept;
  bool IsRunning() const noexcept;
  uint32_t GetPeriod() const noexcept { return period_; }
  // The timer's id on the shared window.
  uint64_t GetTimerId() const noexcept { return reinterpret_cast<uint64_t>(this); }
  // The shared window all timers live on; 0 while no timer exists.
  static YWindowHandle GetTimerWindow() noexcept;

  // Ticks on the calling thread every running timer whose period has run out since its last tick (or
  // its start), in start order, once each however much time has passed. A timer started or stopped
  // by a tick takes effect from the next call. A tick's exception is reported by the error guard
  // "YGUITimer::RunDueTimers" and dropped, so the other timers still tick. Answers how many ticked.
  static int32_t RunDueTimers();
  // Running timers, for diagnostics and tests.
  static int32_t GetRunningCount() noexcept;

  // Lets tests make the registration fail: called by Start before the timer is registered; what it
  // throws leaves Start. Null: none.
  using StartHook = void (*)();
  static void SetStartHook(StartHook hook) noexcept;

  // Executed by the base tick with an empty record (all null).
  YEvent<YControlArgs> Ticked;

 protected:
  // The tick, on the GUI thread. The base runs Ticked; derived timers replace it.
  virtual void OnTimerTick();

 private:
  static void TimerProc(YWindowHandle window, uint64_t timerId);

  uint32_t period_ = 0;
  std::atomic<bool> running_{false};
};
