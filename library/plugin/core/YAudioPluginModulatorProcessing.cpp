// The plug-in's share of the modulators' block processing: the per-block preparation and the
// phase-sync registry.
#include <algorithm>

#include "core/system/YException.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

// Laid into both callers: PrepareAudioBlock runs on every block that has modulators.
[[gnu::always_inline]] inline void YAudioPlugin::StartPhaseSyncRound() {
  // A nested plug-in that shares its parent's engine settings runs inside the parent's round.
  YAudioPlugin* parent = GetParent();
  YPluginEngineSettings& settings = GetEngineSettings();
  if (parent == nullptr || &settings != &parent->GetEngineSettings()) {
    settings.ResetPhaseSyncGroups();
  }
}

[[gnu::always_inline]] inline void YAudioPlugin::StepModulators(const float* const* inputs, int32_t n) {
  // The modulators move their targets once per cell, at its first frame, and their phases by the
  // whole cell: a cell the host's blocks cut into parts moves as one the host sent whole.
  if (IsAnyModulatorActive() && IsModulatorCellStart()) {
    const int32_t span = modulatorCells ? std::max(modulatorGranularity, n) : n;
    for (const auto& modulator : modulators_) {
      if (!modulator->Enabled.GetValue() || modulator->IsSuspended() || modulator->IsBusy()) continue;
      modulator->ProcessBlock(inputs, n, processedChannels, span);
    }
  }
}

Y_BLOCK_PATH
void YAudioPlugin::PrepareAudioBlock(const float* const* inputs, int32_t n) {
  YGuarded("YAudioPlugin::ProcessAudio_Prepare", [&] {
    if (kInputCaptureEnabled && (blockConfiguration & kBlockCaptureBits) != 0 && !IsCapturePrepared(n)) {
      PrepareCaptureBlock(n);
    }

    StartPhaseSyncRound();
    StepModulators(inputs, n);
    // The flags come from the block's activity check; the steps themselves run here.
    if (GetMultiParametersMetering() || GetMultiParametersMoving()) ProcessMultiParameterSteps(n);
    if (GetArpeggiator() != nullptr) ProcessArp(n);
  });
}

void YAudioPlugin::StepModulatorCell(const float* const* inputs, int32_t n) {
  YGuarded("YAudioPlugin::ProcessAudio_Prepare", [&] {
    StartPhaseSyncRound();
    StepModulators(inputs, n);
  });
}

void YAudioPlugin::WriteModulatorStep(YParameterInterface& target, double value) {
  if (!target.SetNormalized(value)) return;
  YAudioPluginBase* owner = nullptr;
  for (int32_t i = 0; i < modulatorStepTargetCount && owner == nullptr; ++i) {
    if (modulatorStepTargets[i].parameter == &target) owner = modulatorStepTargets[i].owner;
  }
  // A row that takes no held step (none the caller found, or one whose owner is busy) moves at once.
  if (owner != nullptr && owner->AddHeldStep(modulatorStepOffset, target, value)) return;
  target.SetCurrentNormalized(value);
}

bool YAudioPlugin::SyncPhaseGroup(int32_t group, double& phase, double& rate, int32_t blockLength) noexcept {
  return SyncModulatorPhase(GetEngineSettings(), group, phase, rate, blockLength);
}
