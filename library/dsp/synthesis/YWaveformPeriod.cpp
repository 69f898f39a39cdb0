/*
 * Renders table samples at evenly spaced phases, either straight through a kernel that makes its
 * own phase ramp (mode 0) or by filling a phase array and handing it, with one amount or one per
 * sample, to a kernel picked by mode. RenderWaveformPeriod prepares that scratch for a single call
 * and passes it to RunWaveformModeKernel, which also serves callers that bring their own phases.
 */
#include "dsp/synthesis/YWaveformPeriod.h"

#include <algorithm>
#include <cmath>

#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

using YModeKernelCall = YKernel_MidpointShiftMode*;

// Mode k (1..29) is slot k + 4; the table follows the slot order.
constexpr YModeKernelCall kModeKernels[kWaveformModeCount - 1] = {
    &YVectorKernelTable::MidpointShiftMode,
    &YVectorKernelTable::PowerBendMode,
    &YVectorKernelTable::SqueezeMode,
    &YVectorKernelTable::HardSyncMode,
    &YVectorKernelTable::HardSyncFadeMode,
    &YVectorKernelTable::HardSyncHannMode,
    &YVectorKernelTable::RingMode,
    &YVectorKernelTable::ChirpMode,
    &YVectorKernelTable::ChirpFadeMode,
    &YVectorKernelTable::ChirpHannMode,
    &YVectorKernelTable::SCurveMode,
    &YVectorKernelTable::PhaseOffsetMode,
    &YVectorKernelTable::SplitCycleMode,
    &YVectorKernelTable::FoldedMidpointShiftMode,
    &YVectorKernelTable::FoldedPowerBendMode,
    &YVectorKernelTable::MirrorSplitMode,
    &YVectorKernelTable::MirrorCrossfadeMode,
    &YVectorKernelTable::PolaritySplitMode,
    &YVectorKernelTable::TopMirrorMode,
    &YVectorKernelTable::FloorClipMode,
    &YVectorKernelTable::GateMode,
    &YVectorKernelTable::PowerMode,
    &YVectorKernelTable::PhaseStepsMode,
    &YVectorKernelTable::PhaseOffsetProductMode,
    &YVectorKernelTable::MirrorProductMode,
    &YVectorKernelTable::SelfIndexCrossfadeMode,
    &YVectorKernelTable::DoubleSelfIndexCrossfadeMode,
    &YVectorKernelTable::SelfIndexDriveMode,
    &YVectorKernelTable::DoubleSelfIndexDriveMode,
};

// Up to this many phases or amounts live on the stack; a longer block borrows from the pool.
constexpr int32_t kStackValues = 1024;

}  // namespace

// With shift 0, amounts must hold count values; with kWaveformSingleAmountShift one value is
// enough.
void RunWaveformModeKernel(const void* table, int32_t mode, float* output, const float* phases,
                           const float* amounts, int32_t shift, int32_t count, bool cubic) {
  if (count <= 0) return;
  if (mode == 0) {
    if (cubic) {
      YVectorKernelTable::WavetableReadCubic(table, output, phases, count);
    } else {
      YVectorKernelTable::WavetableReadLinear(table, output, phases, count);
    }
    return;
  }
  // Keeps the table index in range: mode 29 uses entry 28, the last one, and mode 30 would read
  // past the end.
  if (mode < 1 || mode >= kWaveformModeCount) return;
  kModeKernels[mode - 1](table, output, phases, amounts, shift, count, cubic ? 1 : 0);
}

double RenderWaveformPeriod(const void* table, int32_t mode, float* output, double startPhase, double increment,
                            double amountStart, double amountSlope, int32_t count, bool cubic) {
  if (mode == 0) {
    if (count <= 0) return startPhase;
    return cubic ? YVectorKernelTable::WavetableRampCubic(table, output, startPhase, increment, count)
                 : YVectorKernelTable::WavetableRampLinear(table, output, startPhase, increment, count);
  }
  if (count <= 0) return startPhase;

  YBlockScratch<kStackValues> phases(count);
  // The end phase is kept from here because the mode kernels' path returns nothing.
  const double end = YVectorKernelTable::FillPhaseRamp(phases.Get(), startPhase, increment, count);

  int32_t shift = 0;
  // A slope of 1e-11 moves the amount by only about 1e-8 over 1024 samples, so it counts as
  // constant.
  const bool perSample = std::fabs(amountSlope) >= 1e-10;
  YBlockScratch<kStackValues> amounts(perSample ? count : 1);
  float* amount = amounts.Get();
  if (perSample) {
    for (int32_t i = 0; i < count; ++i) {
      // Computed from i rather than summed, so rounding does not build up. From 0.5 with slope
      // 0.25, sample 2 gets 1.0 and sample 3, at 1.25, is held at 1.0.
      amount[i] = std::clamp(static_cast<float>(amountStart + amountSlope * static_cast<double>(i)), 0.0f, 1.0f);
    }
  } else {
    amount[0] = static_cast<float>(amountStart);
    // Any index below 2^30 shifted right by 30 is 0, so the one stored amount is never overrun.
    shift = kWaveformSingleAmountShift;
  }
  RunWaveformModeKernel(table, mode, output, phases.Get(), amount, shift, count, cubic);
  return end;
}
