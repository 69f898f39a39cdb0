#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YDotKernels.h"

double YSignalKit::DotProductDouble(const float* a, const float* b, int32_t count) {
  if (count <= 0) return 0.0;
  // Asked per call rather than cached, so a level forced in a test applies to the next call.
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) return tier_avx512::DotProductDouble(a, b, count);
  if (level >= kLevelAvx2) return tier_avx2::DotProductDouble(a, b, count);
  return tier_sse::DotProductDouble(a, b, count);
}

float YSignalKit::DotProduct(const float* a, const float* b, int32_t count) {
  return static_cast<float>(DotProductDouble(a, b, count));
}
