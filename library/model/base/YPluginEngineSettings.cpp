#include "model/base/YPluginEngineSettings.h"

#include <cmath>

#include "platform/YBlockPath.h"

namespace {

// Rates closer than this count as the same: modulators that compute one rate by different routes
// must not keep restarting each other over rounding.
constexpr double kRateTolerance = 1e-10;

// Where a modulator running at rate from phase stands after blockLength samples, in 0 ... 1.
double PhaseAfterBlock(int32_t blockLength, double rate, double phase) noexcept {
  const double end = static_cast<double>(blockLength) * rate + phase;
  return end - std::floor(end);
}

}  // namespace

Y_BLOCK_PATH
void YPluginEngineSettings::ResetPhaseSyncGroups() noexcept {
  for (YPhaseSyncGroup& group : PhaseSyncGroups) {
    if (group.CycleCounter < group.PendingSince) group.Pending = 0;
    group.Phase = group.EndPhase;
    group.Rate = 0.0;
    group.CycleCounter = 0;
  }
}

bool SyncModulatorPhase(YPluginEngineSettings& settings, int32_t group, double& phase, double& rate,
                        int32_t blockLength) noexcept {
  // The group comes from a stored setting; a damaged preset must not reach past the four records.
  if (group < 0 || group >= YPluginEngineSettings::kPhaseSyncGroupCount) return false;
  YPhaseSyncGroup& record = settings.PhaseSyncGroups[static_cast<size_t>(group)];

  const int32_t cycle = record.CycleCounter;
  bool changeAllowed;
  if (cycle == record.PendingSince) {
    // The cycle that made the last change comes round again: that change has been taken up.
    record.Pending = 0;
    record.PendingSince = 0;
    changeAllowed = true;
  } else {
    changeAllowed = record.Pending == 0;
  }

  // A non-finite rate never becomes the group's: its caller takes the group's rate instead.
  const bool differs = std::isfinite(rate) && std::fabs(record.Rate - rate) >= kRateTolerance;
  bool result;
  if (differs && changeAllowed) {
    record.Pending = 1;
    record.PendingSince = cycle;
    record.Rate = rate;
    record.Phase = phase;
    record.EndPhase = PhaseAfterBlock(blockLength, rate, phase);
    result = false;
  } else {
    rate = record.Rate;
    result = differs;
    if (cycle != 0) {
      phase = record.Phase;
    } else {
      record.Phase = phase;
      record.EndPhase = PhaseAfterBlock(blockLength, rate, phase);
    }
  }
  // Wraps only after 2^31 modulator calls without a reset; the comparisons above stay defined.
  record.CycleCounter = static_cast<int32_t>(static_cast<uint32_t>(cycle) + 1u);
  return result;
}
