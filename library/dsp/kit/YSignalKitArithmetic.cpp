// The kit's element-wise arithmetic on float arrays, four lanes at a time (the output limit on the
// widest registers the processor has); every lane computes what the scalar remainder does, so
// results never depend on where a block starts.
#include <emmintrin.h>

#include "dsp/kit/YSignalKit.h"
#include "dsp/kit/YSignalKitDetail.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YLimitKernels.h"
#include "platform/YBlockPath.h"

using ysignalkit_detail::EachLeft;

void YSignalKit::Sqrt(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_sqrt_ps(_mm_loadu_ps(src + i)));
  for (; i < count; ++i) _mm_store_ss(dst + i, _mm_sqrt_ss(_mm_load_ss(src + i)));
}

void YSignalKit::AddConstant(float* dst, const float* src, float value, int32_t count) {
  const __m128 v = _mm_set1_ps(value);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(src + i), v));
  EachLeft(i, count, [&](int32_t k) { dst[k] = src[k] + value; });
}

void YSignalKit::RaiseBelow(float* dst, const float* src, float level, int32_t count) {
  // max(x, level) answers its second operand when either is NaN; with x second a NaN element stays.
  const __m128 v = _mm_set1_ps(level);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_max_ps(v, _mm_loadu_ps(src + i)));
  EachLeft(i, count, [&](int32_t k) { dst[k] = src[k] < level ? level : src[k]; });
}

Y_BLOCK_PATH
float YSignalKit::LimitAndMeasure(float* dst, float lo, float hi, int32_t count) {
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) return tier_avx512::LimitAndMeasure(dst, lo, hi, count);
  if (level >= kLevelAvx2) return tier_avx2::LimitAndMeasure(dst, lo, hi, count);
  return tier_sse::LimitAndMeasure(dst, lo, hi, count);
}

Y_BLOCK_PATH
float YSignalKit::LimitAndMeasureChannels(float* const* channels, int32_t channelCount, float lo, float hi,
                                          int32_t count) {
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) return tier_avx512::LimitAndMeasureChannels(channels, channelCount, lo, hi, count);
  if (level >= kLevelAvx2) return tier_avx2::LimitAndMeasureChannels(channels, channelCount, lo, hi, count);
  return tier_sse::LimitAndMeasureChannels(channels, channelCount, lo, hi, count);
}

Y_BLOCK_PATH
void YSignalKit::LimitInPlace(float* dst, float lo, float hi, int32_t count) {
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) {
    tier_avx512::LimitInPlace(dst, lo, hi, count);
  } else if (level >= kLevelAvx2) {
    tier_avx2::LimitInPlace(dst, lo, hi, count);
  } else {
    tier_sse::LimitInPlace(dst, lo, hi, count);
  }
}

void YSignalKit::Divide(float* dst, const float* a, const float* b, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_div_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
  EachLeft(i, count, [&](int32_t k) { dst[k] = a[k] / b[k]; });
}
