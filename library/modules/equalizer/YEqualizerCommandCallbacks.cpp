/*
 * Turns value changes of the module's command parameters into calls on its automatic equalizer.
 * OnCommandChanged finds the command and either calls Run at once or, on the audio thread, posts
 * the index and value for OnDeferred to run later; Run drops repeated values before it acts.
 */
#include "modules/equalizer/YEqualizerCommandCallbacks.h"

#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"

void YEqualizerCommandCallbacks::Attach() {
  deferred_.AddUniqueCallback(this, &YEqualizerCommandCallbacks::OnDeferred);
  for (YBoolParameter& command : module_.commands) {
    command.ValueEvent().AddUniqueCallback(this, &YEqualizerCommandCallbacks::OnCommandChanged);
  }
}

void YEqualizerCommandCallbacks::OnCommandChanged(const YParameterEventArgs& args) {
  for (int32_t i = 0; i < kCommandCount; ++i) {
    YBoolParameter& command = module_.commands[static_cast<size_t>(i)];
    // The parameter is recognised by its address, and its position in the array is the Command
    // value that Run expects.
    if (args.parameter != &command) continue;
    const bool value = command.GetValue();
    if (YAudioPluginBase::IsOnAudioThread()) {
      deferred_.PostPendingEvent(&GetDeferredCallQueue(), YEqualizerCommandArgs{nullptr, i, value});
    } else {
      Run(i, value);
    }
    return;
  }
}

void YEqualizerCommandCallbacks::Run(int32_t command, bool value) {
  if (command < 0 || command >= kCommandCount) return;
  uint8_t& last = lastValue_[static_cast<size_t>(command)];
  if ((last != 0) == value) return;
  last = value ? 1 : 0;
  YBandAutoEqualizer& autoEq = module_.autoEqualizer;
  if (command == kEqualize) {
    // A change back to false has already been recorded above, which is what lets the next true
    // count as a new press.
    if (value) autoEq.PerformEqualize();
    return;
  }
  // The toggles take the analyzer's lock, the module's plug-in lock: the processing lock first, so
  // that a block arriving meanwhile finds it taken and passes through instead of waiting for the
  // plug-in lock.
  const YScopedLock processing(module_.GetProcessingLock());
  autoEq.analysisRunning.store(!value, std::memory_order_relaxed);
  if (command == kAnalyseTarget) {
    autoEq.ToggleOwnAnalysis();
  } else {
    autoEq.ToggleReferenceAnalysis(command == kAnalyseSourceFromSideChain);
  }
}
