/*
 * Sends each row blend to the kernel built for the widest instruction set the current level
 * allows; the pixel arithmetic itself is left to the tier kernels.
 */
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/tier/YBlendKernels.h"

void YSignalKit::BlendPixelRow(uint32_t* dst, const uint32_t* src, int32_t count, uint8_t alpha) noexcept {
  // An empty or negative count leaves dst untouched, so the kernels receive only counts of 1 or
  // more.
  if (count <= 0) return;
  // Asked per row rather than cached, so a level forced in a test applies to the next call.
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) {
    tier_avx512::BlendPixelRow(dst, src, count, alpha);
  } else if (level >= kLevelAvx2) {
    tier_avx2::BlendPixelRow(dst, src, count, alpha);
  } else {
    tier_sse::BlendPixelRow(dst, src, count, alpha);
  }
}

void YSignalKit::BlendCoverageRow(uint32_t* dst, const uint8_t* coverage, int32_t count, uint32_t colour) noexcept {
  if (count <= 0) return;
  const int32_t level = GetInstructionSetLevel();
  // Highest level first: an AVX-512 level also passes the AVX2 test, so the reverse order would
  // never reach the AVX-512 kernel.
  if (level >= kLevelAvx512) {
    tier_avx512::BlendCoverageRow(dst, coverage, count, colour);
  } else if (level >= kLevelAvx2) {
    tier_avx2::BlendCoverageRow(dst, coverage, count, colour);
  } else {
    // No test guards this branch: every level below kLevelAvx2 ends here.
    tier_sse::BlendCoverageRow(dst, coverage, count, colour);
  }
}
