// The kit's block exponential, a register of lanes at a time on the widest registers the processor has
// (the tier kernel KitExpPolynomial): x = n ln 2 + r with n = round(x / ln 2) and
// |r| <= ln 2 / 2 (ln 2 in two parts, so r is exact), e^r by the minimax polynomial of the Cephes
// library (relative error below 2e-7), then scaled by 2^n through the exponent bits. Lanes whose
// value lies outside -87 ... 88 (where the result stays a normal number) or is not a number
// take std::exp, so every special value gives what the run-time library gives. A result depends on
// its value alone, never on its place in the block.
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YSpectrumKernels.h"

// On the widest registers the processor has (the same arithmetic, lane for lane: dsp/tier/
// YSpectrumKernels.cpp).
void YSignalKit::ExpPolynomial(float* dst, const float* src, int32_t count) {
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) {
    tier_avx512::KitExpPolynomial(dst, src, count);
  } else if (level >= kLevelAvx2) {
    tier_avx2::KitExpPolynomial(dst, src, count);
  } else {
    tier_sse::KitExpPolynomial(dst, src, count);
  }
}
