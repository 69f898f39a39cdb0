/*
 * Passes a stereo pair call on to the kernel build that suits the processor level. Levels are
 * tested from the widest down with >=, so one between two constants takes the narrower kernel, and
 * anything under kLevelAvx2 takes SSE.
 */
#include "dsp/filters/YFilterCascadePair.h"

#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YCascadePairKernels.h"

// The tier the kernel table runs: GetInstructionSetLevel gives the pinned or forced level.
void RunFilterCascadePair(YFilterSection* const* const* sections, YFilterState* const* const* states,
                          int32_t sectionCount, const float* const* in, float* const* out, int32_t count) {
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) {
    tier_avx512::ProcessFilterCascadePair(sections, states, sectionCount, in, out, count);
  } else if (level >= kLevelAvx2) {
    tier_avx2::ProcessFilterCascadePair(sections, states, sectionCount, in, out, count);
  } else {
    tier_sse::ProcessFilterCascadePair(sections, states, sectionCount, in, out, count);
  }
}
