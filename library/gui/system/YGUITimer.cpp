#include "gui/system/YGUITimer.h"

#include <cstdlib>
#include <mutex>

#include "core/system/YException.h"
#include "gui/system/YSharedMessageThread.h"

namespace {

// The number of live timers and the window they share. The lock makes the first construction and the
// last destruction one step each, since plug-in instances make and drop timers on any thread.
struct TimerWindow {
  std::mutex mutex;
  int32_t count = 0;
  std::atomic<YWindowHandle> window{0};
  std::atomic<int32_t> running{0};
};

// Never destroyed while the library runs: timers with static storage may go after the window's own
// static lifetime. The reaper gives it back when a plug-in module is unloaded (or the program ends),
// after every other static of the library.
TimerWindow* gShared = nullptr;
TimerWindow& Timers() {
  static TimerWindow* shared = gShared = new TimerWindow;
  return *shared;
}

struct SharedReaper {
  ~SharedReaper() {
    delete gShared;
    gShared = nullptr;
  }
};
[[gnu::init_priority(101)]] SharedReaper gSharedReaper;

std::atomic<YGUITimer::StartHook> gStartHook{nullptr};

// Set while RunDueTimers ticks, so a failing tick is reported under the entry that ran it.
thread_local bool tInRunDueTimers = false;

}  // namespace

YGUITimer::YGUITimer() {
  TimerWindow& shared = Timers();
  std::lock_guard hold(shared.mutex);
  if (shared.count == 0) shared.window.store(YSharedMessageThread::Start(), std::memory_order_release);
  ++shared.count;
}

YGUITimer::~YGUITimer() {
  Stop();
  TimerWindow& shared = Timers();
  std::lock_guard hold(shared.mutex);
  if (--shared.count == 0) {
    shared.window.store(0, std::memory_order_release);
    YSharedMessageThread::Stop();
  }
}

YWindowHandle YGUITimer::GetTimerWindow() noexcept { return Timers().window.load(std::memory_order_acquire); }

void YGUITimer::Start(uint32_t periodMs) {
  period_ = periodMs < 1 ? 1 : periodMs;
  // A restart keeps its registration (SetTimer restarts it in place) unless the new one fails.
  try {
    if (const StartHook hook = gStartHook.load(std::memory_order_acquire)) hook();
    YMessageQueue::SetTimer(GetTimerWindow(), GetTimerId(), period_, &YGUITimer::TimerProc);
  } catch (...) {
    Stop();
    throw;
  }
  if (!running_.exchange(true, std::memory_order_acq_rel)) Timers().running.fetch_add(1, std::memory_order_relaxed);
}

void YGUITimer::Stop() noexcept {
  if (!running_.exchange(false, std::memory_order_acq_rel)) return;
  Timers().running.fetch_sub(1, std::memory_order_relaxed);
  // Waits for a tick running on another thread: a kill never returns with the tick still inside.
  try {
    YMessageQueue::KillTimer(GetTimerWindow(), GetTimerId());
  } catch (...) {
    // Only a failing system lock ends up here; a timer that may still tick cannot be left behind.
    std::abort();
  }
}

void YGUITimer::SetStartHook(StartHook hook) noexcept { gStartHook.store(hook, std::memory_order_release); }

void YGUITimer::OnTimerTick() { Ticked.ExecuteImmediately({nullptr, nullptr, 0}); }

bool YGUITimer::IsRunning() const noexcept { return running_.load(std::memory_order_acquire); }

void YGUITimer::TimerProc(YWindowHandle, uint64_t timerId) {
  auto* timer = reinterpret_cast<YGUITimer*>(timerId);
  YGuarded(tInRunDueTimers ? "YGUITimer::RunDueTimers" : "YGUITimer::OnTimer", [timer] { timer->OnTimerTick(); });
}

int32_t YGUITimer::RunDueTimers() {
  const YWindowHandle window = GetTimerWindow();
  if (window == 0) return 0;
  const bool outer = tInRunDueTimers;
  tInRunDueTimers = true;
  struct Restore {
    bool value;
    ~Restore() { tInRunDueTimers = value; }
  } restore{outer};
  return YMessageQueue::TickDueTimers(window);
}

int32_t YGUITimer::GetRunningCount() noexcept { return Timers().running.load(std::memory_order_relaxed); }
