// YModularPlanPublisher: the hand-over of a modular's compiled plan (YModularPlan) from the thread
// that changes the network to the audio thread, without a lock. The builder publishes a new plan;
// the audio thread enters the current one once per block and records its generation; a replaced
// plan is freed by a later Publish once the audio thread has entered a newer one.
//
//   publisher.Publish(YModularPlan::Compile(modular, publisher.NextGeneration()));  // builder
//   if (const YModularPlan* plan = publisher.Enter()) ...                           // audio thread
//
// Threads: one builder at a time (the routing pass's own guard) and one audio thread. Enter neither
// locks, allocates, frees nor does a read-modify-write.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class YModularPlan;

// The plan the audio thread runs, and the replaced ones it may still be running. One builder thread
// at a time (the routing pass's own guard) and one audio thread.
class YModularPlanPublisher {
 public:
  YModularPlanPublisher() = default;
  YModularPlanPublisher(const YModularPlanPublisher&) = delete;
  YModularPlanPublisher& operator=(const YModularPlanPublisher&) = delete;
  // Every plan goes: the owner guarantees no block runs any more.
  ~YModularPlanPublisher();

  // The generation the next published plan must carry.
  uint64_t NextGeneration() const noexcept { return generation_ + 1; }
  // Builder: plan becomes the one the next block enters (made current, see IsCurrent); the replaced
  // plan waits until the audio thread has entered a newer plan, and the ones that waited long enough
  // are freed. May free; never waits.
  void Publish(std::unique_ptr<const YModularPlan> plan);
  // Builder: the network changed under the plan (a slot went), so blocks walk the live network until
  // the next Publish. Allocates nothing.
  void MarkStale() noexcept { current_.store(false, std::memory_order_release); }
  // Audio thread, once per block: the current plan, recorded as entered; null when there is none or
  // it is stale. The plan stays valid until the next Enter.
  const YModularPlan* Enter() noexcept;
  // Any thread: the published plan (null before the first), for tools and tests; valid while no
  // other thread publishes.
  const YModularPlan* Published() const noexcept { return plan_.load(std::memory_order_acquire); }
  bool IsCurrent() const noexcept { return current_.load(std::memory_order_acquire); }
  // Replaced plans not yet freed.
  size_t RetiredCount() const noexcept { return retired_.size(); }

 private:
  std::atomic<const YModularPlan*> plan_{nullptr};
  std::atomic<bool> current_{false};
  // The generation of the plan the audio thread entered last (0: none yet).
  std::atomic<uint64_t> entered_{0};
  // Builder only.
  uint64_t generation_ = 0;
  std::unique_ptr<const YModularPlan> owned_;
  std::vector<std::unique_ptr<const YModularPlan>> retired_;
};
