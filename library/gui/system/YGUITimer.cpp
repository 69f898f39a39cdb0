#include "gui/system/YGUITimer.h"

#include <algorithm>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/threads/YLock.h"

namespace {

struct TimerRegistry {
  // Guards the list and every timer's running flag and last tick.
  YLock lock;
  // Held for a whole round of ticks, so Stop on another thread waits for a tick in progress; the
  // lock is recursive, so a tick may stop or start timers itself.
  YLock tickLock;
  std::vector<YGUITimer*> timers;
};

// Never destroyed: timers with static storage may stop after the registry's own static lifetime.
TimerRegistry& Registry() {
  static TimerRegistry* registry = new TimerRegistry;
  return *registry;
}

bool IsDue(uint32_t now, uint32_t lastTick, uint32_t period) noexcept {
  return static_cast<int32_t>(now - lastTick) >= static_cast<int32_t>(period);
}

}  // namespace

YGUITimer::~YGUITimer() { Stop(); }

void YGUITimer::Start(uint32_t periodMs) {
  TimerRegistry& registry = Registry();
  YScopedLock hold(registry.lock);
  if (!running_) {
    registry.timers.push_back(this);
    running_ = true;
  }
  period_ = periodMs < 1 ? 1 : periodMs;
  lastTick_ = GetMillisecondTimer();
}

void YGUITimer::Stop() noexcept {
  TimerRegistry& registry = Registry();
  // The tick lock first: the order RunDueTimers takes them in.
  YScopedLock tick(registry.tickLock);
  YScopedLock hold(registry.lock);
  if (!running_) return;
  running_ = false;
  auto& timers = registry.timers;
  timers.erase(std::find(timers.begin(), timers.end(), this));
}

bool YGUITimer::IsRunning() const noexcept {
  TimerRegistry& registry = Registry();
  YScopedLock hold(registry.lock);
  return running_;
}

int32_t YGUITimer::RunDueTimers() {
  TimerRegistry& registry = Registry();
  YScopedLock tick(registry.tickLock);
  std::vector<YGUITimer*> due;
  const uint32_t now = GetMillisecondTimer();
  {
    YScopedLock hold(registry.lock);
    for (YGUITimer* timer : registry.timers) {
      if (IsDue(now, timer->lastTick_, timer->period_)) due.push_back(timer);
    }
  }
  int32_t ticked = 0;
  for (YGUITimer* timer : due) {
    {
      // An earlier tick of this round may have stopped or even destroyed this timer.
      YScopedLock hold(registry.lock);
      auto& timers = registry.timers;
      if (std::find(timers.begin(), timers.end(), timer) == timers.end()) continue;
      timer->lastTick_ = now;
    }
    ++ticked;
    YGuarded("YGUITimer::RunDueTimers", [timer] { timer->OnTimerTick(); });
  }
  return ticked;
}

int32_t YGUITimer::GetRunningCount() noexcept {
  TimerRegistry& registry = Registry();
  YScopedLock hold(registry.lock);
  return static_cast<int32_t>(registry.timers.size());
}
