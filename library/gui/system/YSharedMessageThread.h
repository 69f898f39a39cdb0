// YSharedMessageThread: the process's one message thread of our own. It owns the GUI timers' hidden
// window and runs every timer left on it, so each instance's tick runs with no editor open and no host
// pumping us. Between messages it sleeps until the earliest due timer or a wake, nothing else.
//
//   YWindowHandle window = YSharedMessageThread::Start();  // the first GUI timer
//   YMessageQueue::SetTimer(window, id, 100, &Tick);        // ticks on the shared thread
//   YSharedMessageThread::Stop();                          // the last GUI timer
//
// Start and Stop are counted by their caller (the GUI timer's count); they are not reentrant and the
// caller serialises them. Stop on another thread destroys the window, ends the thread and joins it.
// Stop on the shared thread itself (a tick destroyed the last timer) cannot join: the thread ends
// after that tick and is joined by the next Start or when the library is unloaded.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/system/YMessageQueue.h"

class YSharedMessageThread {
 public:
  // Starts the thread and answers the window it made. Throws YException "Could not create temporary
  // background window." when the thread cannot be started (nothing is left behind then).
  static YWindowHandle Start();
  static void Stop() noexcept;

  // The thread's queue (null while it does not run); timers move back to it with MoveTimer.
  static std::shared_ptr<YMessageQueue> GetQueue();
  static YWindowHandle GetWindow() noexcept;

  // Diagnostics and tests: threads started and not yet joined; wakes of the running thread.
  static int32_t GetThreadCount() noexcept;
  static uint64_t GetWakeCount() noexcept;
  // For tests on a stepped clock, where time moves only when the test moves it: wakes the thread and
  // returns once it has dispatched everything due and is about to sleep again.
  static void Sync();
};
