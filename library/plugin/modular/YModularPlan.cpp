// The modular's compiled block and its hand-over to the audio thread.
#include "plugin/modular/YModularPlan.h"

std::unique_ptr<const YModularPlan> YModularPlan::Compile(const YAudioPluginModular& modular, uint64_t generation) {
  auto plan = std::make_unique<YModularPlan>();
  plan->Generation = generation;
  plan->Steps.reserve(modular.Processors.size());
  for (const std::unique_ptr<YAudioPluginModular::Processor>& processor : modular.Processors) {
    plan->Steps.push_back(Step{processor.get(), processor->ProveStepFacts(modular.channelPointerCount)});
  }
  // Chains of bypass candidates, longest first from each start; the block proves the rest of what
  // a chain's road needs (Processor::RunSettledChain) from the steps' settled passes.
  const size_t count = plan->Steps.size();
  for (size_t first = 0; first < count;) {
    size_t last = first;
    if (plan->Steps[first].Processor->CanStartChain()) {
      while (last + 1 < count && last + 1 - first < kMaxChain &&
             plan->Steps[last + 1].Processor->ContinuesChainOf(*plan->Steps[last].Processor)) {
        ++last;
      }
    }
    if (last > first) {
      for (size_t k = first; k <= last; ++k) {
        plan->Steps[k].Chain = static_cast<uint16_t>(last - k + 1);
        if (plan->Steps[k].Chain >= kShortestChain) plan->Steps[k].Processor->PrepareChainRoad();
      }
    }
    first = last + 1;
  }
  return plan;
}
