// YModularPlan: a modular network compiled for its block. The routing pass turns the grid into
// processors, routes and per-bus tables; the plan holds, in order, the steps of those processors
// that do work, and is never changed once made. The audio thread walks the plan it loads at the
// start of a block, so a pass on another thread can make the next one while blocks run.
//
//   auto plan = YModularPlan::Compile(modular, publisher.NextGeneration());  // the routing pass
//   publisher.Publish(std::move(plan));                   // YModularPlanPublisher, same thread
//   const YModularPlan* running = publisher.Enter();      // audio thread, once per block
//   for (const YModularPlan::Step& step : running->Steps) ...
//
// Threads: Compile runs on the thread that changes the network, never on the audio thread; a plan
// is read-only once published. The steps point at the modular's processors, which the routing
// pass replaces only under the root's ProcessingLock, so a plan's processors outlive every block
// that walks it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/modular/YAudioPluginModular.h"

class YModularPlan {
 public:
  // One step of the block: a processor that takes part, run by YAudioPluginModular::RunStep.
  struct Step {
    YAudioPluginModular::Processor* Processor = nullptr;
    // What the routing pass proved of the step (YAudioPluginModular::Processor::StepFacts).
    uint8_t Facts = YAudioPluginModular::Processor::kNoStepFacts;
    // Steps from this one on (this one included) that form a chain of bypass candidates started
    // here (each reads a buffer this one reads or one before it in the chain writes; none maps,
    // sends or delays): the steps of a chain that run their settled passes in a block,
    // kShortestChain or more in a row, pass their input on once (Processor::RunSettledChain). 0 or
    // 1: no chain goes on from here (1: the step is inside one started before it).
    uint16_t Chain = 0;
  };

  // The steps of the modular's processors as its routing pass left them, with their chains.
  // Allocates; the caller holds the locks the routing pass holds.
  static std::unique_ptr<const YModularPlan> Compile(const YAudioPluginModular& modular, uint64_t generation);
  // The longest chain a step starts (Step::Chain), and the fewest settled passes in a row a block
  // passes on a chain's road: two passes cost less one by one than the road's tests.
  static constexpr uint16_t kMaxChain = 32;
  static constexpr uint16_t kShortestChain = 3;

  // Counted by the publisher from 1; every plan a publisher hands out has a higher one than the last.
  uint64_t Generation = 0;
  std::vector<Step> Steps;
};
