// Records the order in which event receivers (parameters, parameter sets) are destroyed: each one
// watched lists the probe as a source, and a receiver going away tells its sources.
#pragma once

#include <vector>

#include "core/threads/YEventReceiver.h"

namespace model_test {

class YDestructionProbe final : public YEventSource {
 public:
  void Watch(YEventReceiver& receiver) { receiver.AddSource(this); }
  // The receivers in the order they went.
  const std::vector<const YEventReceiver*>& Order() const noexcept { return order_; }

  void ExecutePendingEvent() override {}
  void Detach() override {}
  void RemoveReceiver(YEventReceiver* receiver) override {
    order_.push_back(receiver);
    receiver->RemoveSource(this);
  }

 private:
  std::vector<const YEventReceiver*> order_;
};

}  // namespace model_test
