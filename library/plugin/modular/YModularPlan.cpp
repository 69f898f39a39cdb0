// The modular's compiled block and its hand-over to the audio thread.
#include "plugin/modular/YModularPlan.h"

#include <algorithm>

std::unique_ptr<const YModularPlan> YModularPlan::Compile(const YAudioPluginModular& modular, uint64_t generation) {
  auto plan = std::make_unique<YModularPlan>();
  plan->Generation = generation;
  plan->Steps.reserve(modular.Processors.size());
  for (const std::unique_ptr<YAudioPluginModular::Processor>& processor : modular.Processors) {
    plan->Steps.push_back(Step{processor.get(), processor->ProveStepFacts(modular.channelPointerCount)});
  }
  // Chains of bypass candidates from each start, the longest that start's own inputs allow: a
  // step joins when it reads a buffer the start reads or a step of the chain wrote, so lanes that
  // fan out from one bus join a chain that starts before them, and a step that only reads its own
  // lane starts none that a neighbouring lane could continue (its block pays no test for one). The
  // block proves the rest of what a chain's road needs (Processor::RunSettledChain) from the
  // steps' settled passes. A step inside an earlier start's chain that starts none of its own keeps 1.
  const size_t count = plan->Steps.size();
  std::vector<const YAudioPluginModular::Processor*> run;
  run.reserve(kMaxChain);
  size_t reached = 0;
  for (size_t first = 0; first < count; ++first) {
    size_t last = first;
    if (plan->Steps[first].Processor->CanStartChain()) {
      run.assign(1, plan->Steps[first].Processor);
      while (last + 1 < count && last + 1 - first < kMaxChain &&
             plan->Steps[last + 1].Processor->ContinuesChainOf(run.data(), run.size())) {
        run.push_back(plan->Steps[++last].Processor);
      }
    }
    Step& step = plan->Steps[first];
    if (last > first) {
      step.Chain = static_cast<uint16_t>(last - first + 1);
      if (step.Chain >= kShortestChain) step.Processor->PrepareChainRoad();
    } else if (first < reached) {
      step.Chain = 1;
    }
    reached = std::max(reached, last + 1);
  }
  return plan;
}
