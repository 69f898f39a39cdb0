// YPlatformX11EventSource: the event source of a queue whose thread owns our X connection. Taking an
// event drains the connection into plain records for the handler (the window back end, which turns
// them into the window system's input); waiting flushes the connection, then sleeps on its descriptor
// together with the queue's wake.
//
//   auto source = std::make_shared<YPlatformX11EventSource>(display, [&](const YPlatformX11Event& e) {...});
//   YMessageQueue::ForCurrentThread().SetEventSource(source);
//
// The handler's own output goes to the queue as posted messages, so TakeEvent itself hands nothing
// over and answers false.
#pragma once

#include <atomic>
#include <functional>

#include "platform/gui/YPlatformEventSource.h"
#include "platform/gui/YPlatformX11Display.h"

class YPlatformX11EventSource final : public YPlatformEventSource {
 public:
  using Handler = std::function<void(const YPlatformX11Event&)>;
  // display must outlive the source.
  YPlatformX11EventSource(YPlatformX11Display& display, Handler handler)
      : display_(display), handler_(std::move(handler)) {}

  bool TakeEvent(YPlatformNativeEvent& event) override;
  YPlatformWaitResult Wait(YPlatformWake& wake, int32_t timeoutMs) override;
  // Drains the connection into the handler; answers how many records it got.
  int32_t Drain();
  // Any thread: the source never touches the display or the handler again (its owner goes while
  // the queue that holds the source lives on); its Wait is the wake alone.
  void Detach() noexcept { detached_.store(true, std::memory_order_release); }

 private:
  YPlatformX11Display& display_;
  Handler handler_;
  bool draining_ = false;
  std::atomic<bool> detached_{false};
};
