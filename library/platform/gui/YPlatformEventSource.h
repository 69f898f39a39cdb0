// YPlatformEventSource: the event and wait half of a native window back end, in plain types. The
// message queue above asks it for native input and blocks in its Wait when nothing else is waiting.
// This base has no native events: its Wait is the wake alone (the shared message thread uses it).
// YPlatformHeadlessEventSource replaces the native side for tests: injected events and a script of
// steps that stand in for the passing of time, so no test ever blocks.
//
//   auto source = std::make_shared<YPlatformHeadlessEventSource>();
//   source->Inject({window, 0x0201, 0, 0});         // a button press, taken before any paint
//   source->AddStep([] { gNow += 100; });           // what "waiting" does next: the clock moves
//
// Threads: a source belongs to the thread whose queue uses it; only that thread calls it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/gui/YPlatformWake.h"

struct YPlatformNativeEvent {
  uint64_t window = 0;  // the model window the event is for
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};

enum class YPlatformWaitResult : uint8_t {
  Waited,      // something may have arrived (a wake, a descriptor, the time limit, a script step)
  WouldBlock,  // nothing can ever arrive: the caller reports it instead of hanging
};

class YPlatformEventSource {
 public:
  YPlatformEventSource() = default;
  YPlatformEventSource(const YPlatformEventSource&) = delete;
  YPlatformEventSource& operator=(const YPlatformEventSource&) = delete;
  virtual ~YPlatformEventSource() = default;

  // Moves the next waiting native event into event; false when none waits. Never blocks.
  virtual bool TakeEvent(YPlatformNativeEvent& event);
  // Blocks until the wake is signalled, native input arrives or timeoutMs passed (negative: no limit).
  virtual YPlatformWaitResult Wait(YPlatformWake& wake, int32_t timeoutMs);
};

class YPlatformHeadlessEventSource final : public YPlatformEventSource {
 public:
  void Inject(const YPlatformNativeEvent& event) { events_.push_back(event); }
  // A step runs instead of one blocking wait, in the order added.
  void AddStep(std::function<void()> step) { steps_.push_back(std::move(step)); }
  size_t GetPendingStepCount() const noexcept { return steps_.size(); }

  bool TakeEvent(YPlatformNativeEvent& event) override;
  // Runs the next step; WouldBlock when none is left. A pending wake is consumed first (a post from
  // another thread is a reason to look again, not a step).
  YPlatformWaitResult Wait(YPlatformWake& wake, int32_t timeoutMs) override;

 private:
  std::deque<YPlatformNativeEvent> events_;
  std::deque<std::function<void()>> steps_;
};
