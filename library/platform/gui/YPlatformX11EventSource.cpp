/*
 * Runs the display's waiting events through the handler, one nested call at a time, and sleeps
 * only when none is already buffered.
 */
#include "platform/gui/YPlatformX11EventSource.h"

int32_t YPlatformX11EventSource::Drain() {
  // A handler that pumps (a modal loop inside a close request) must not drain again under itself.
  if (draining_ || detached_.load(std::memory_order_acquire)) return 0;
  draining_ = true;
  int32_t count = 0;
  YPlatformX11Event event;
  try {
    while (display_.NextEvent(event)) {
      ++count;
      if (handler_) handler_(event);
    }
    // Three events make four handler calls but the answer 3; an empty drain sends no closing
    // record.
    if (count > 0 && handler_) {
      YPlatformX11Event drained;
      drained.kind = YPlatformX11Event::Kind::Drained;
      handler_(drained);
    }
  } catch (...) {
    // Left set, the flag would make every later Drain return 0 at once.
    draining_ = false;
    throw;
  }
  draining_ = false;
  return count;
}

bool YPlatformX11EventSource::TakeEvent(YPlatformNativeEvent& event) {
  (void)event;
  Drain();
  return false;
}

YPlatformWaitResult YPlatformX11EventSource::Wait(YPlatformWake& wake, int32_t timeoutMs) {
  if (detached_.load(std::memory_order_acquire)) {
    wake.Wait(nullptr, 0, timeoutMs);
    return YPlatformWaitResult::Waited;
  }
  display_.Flush();
  // Events already read into the buffer no longer make the descriptor readable, so sleeping now
  // could delay them until the timeout.
  if (display_.HasQueuedEvents()) return YPlatformWaitResult::Waited;
  const int descriptor = display_.GetDescriptor();
  wake.Wait(&descriptor, 1, timeoutMs);
  return YPlatformWaitResult::Waited;
}
