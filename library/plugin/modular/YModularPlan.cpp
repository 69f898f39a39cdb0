// The modular's compiled block and its hand-over to the audio thread.
#include "plugin/modular/YModularPlan.h"

std::unique_ptr<const YModularPlan> YModularPlan::Compile(const YAudioPluginModular& modular, uint64_t generation) {
  auto plan = std::make_unique<YModularPlan>();
  plan->Generation = generation;
  plan->Steps.reserve(modular.Processors.size());
  for (const std::unique_ptr<YAudioPluginModular::Processor>& processor : modular.Processors) {
    plan->Steps.push_back(Step{processor.get(), processor->ProveStepFacts(modular.channelPointerCount)});
  }
  return plan;
}
