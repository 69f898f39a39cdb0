// The kit's natural logarithm, a register of lanes at a time on the widest registers the processor
// has (the tier kernel KitLog, dsp/tier/YSpectrumKernels.cpp): the exponent and mantissa split of the float,
// the mantissa brought into [sqrt(1/2), sqrt(2)) and ln(1 + f) by the minimax polynomial of the
// Cephes library (relative error below 1e-7 over the whole range). Lanes holding a value that is
// not a positive normal number (0, negatives, subnormals, infinities, NaN) take std::log, so
// every special value gives exactly what the run-time library gives. A result depends on its value
// alone, never on its place in the block.
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YSpectrumKernels.h"

// On the widest registers the processor has (the same arithmetic, lane for lane: dsp/tier/
// YSpectrumKernels.cpp); every element's result depends on its value only.
void YSignalKit::Log(float* dst, const float* src, int32_t count) {
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) {
    tier_avx512::KitLog(dst, src, count);
  } else if (level >= kLevelAvx2) {
    tier_avx2::KitLog(dst, src, count);
  } else {
    tier_sse::KitLog(dst, src, count);
  }
}

void YSignalKit::LogAtLeast(float* dst, const float* src, float floor, int32_t count) {
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) {
    tier_avx512::LogAtLeast(dst, src, floor, count);
  } else if (level >= kLevelAvx2) {
    tier_avx2::LogAtLeast(dst, src, floor, count);
  } else {
    tier_sse::LogAtLeast(dst, src, floor, count);
  }
}
