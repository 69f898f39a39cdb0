/*
 * Gives a message loop its native events and its blocking wait: the base has no events and leaves
 * waiting to the wake, while the headless source hands out queued events and runs scripted steps.
 */
#include "platform/gui/YPlatformEventSource.h"

#include <utility>

bool YPlatformEventSource::TakeEvent(YPlatformNativeEvent&) { return false; }

YPlatformWaitResult YPlatformEventSource::Wait(YPlatformWake& wake, int32_t timeoutMs) {
  wake.Wait(nullptr, 0, timeoutMs);
  return YPlatformWaitResult::Waited;
}

bool YPlatformHeadlessEventSource::TakeEvent(YPlatformNativeEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

YPlatformWaitResult YPlatformHeadlessEventSource::Wait(YPlatformWake& wake, int32_t) {
  if (wake.Wait(nullptr, 0, 0)) return YPlatformWaitResult::Waited;
  if (steps_.empty()) return YPlatformWaitResult::WouldBlock;
  // Taken off the queue before it runs, so a step may itself add steps.
  std::function<void()> step = std::move(steps_.front());
  steps_.pop_front();
  step();
  return YPlatformWaitResult::Waited;
}
