// The hand-over of a modular's plan to the audio thread.
#include "plugin/modular/YModularPlanPublisher.h"

#include <algorithm>

#include "plugin/modular/YModularPlan.h"

YModularPlanPublisher::~YModularPlanPublisher() = default;

void YModularPlanPublisher::Publish(std::unique_ptr<const YModularPlan> plan) {
  generation_ = std::max(generation_, plan != nullptr ? plan->Generation : generation_ + 1);
  const YModularPlan* next = plan.get();
  if (owned_ != nullptr) retired_.push_back(std::move(owned_));
  owned_ = std::move(plan);
  plan_.store(next, std::memory_order_release);
  current_.store(next != nullptr, std::memory_order_release);
  // A block that entered generation g walks nothing older from then on: what is older goes.
  const uint64_t entered = entered_.load(std::memory_order_acquire);
  std::erase_if(retired_, [entered](const std::unique_ptr<const YModularPlan>& old) { return old->Generation < entered; });
}

const YModularPlan* YModularPlanPublisher::Enter() noexcept {
  if (!current_.load(std::memory_order_acquire)) return nullptr;
  const YModularPlan* plan = plan_.load(std::memory_order_acquire);
  // The builder frees only plans older than the one entered last, and this one is at least as new,
  // so its generation may be read before the store.
  if (plan != nullptr) entered_.store(plan->Generation, std::memory_order_release);
  return plan;
}
