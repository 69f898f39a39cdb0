// The kit's element-wise arithmetic on float arrays, four lanes at a time; every lane computes what
// the scalar remainder does, so results never depend on where a block starts.
#include <emmintrin.h>

#include "dsp/kit/YSignalKit.h"
#include "platform/YBlockPath.h"

void YSignalKit::Sqrt(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_sqrt_ps(_mm_loadu_ps(src + i)));
  for (; i < count; ++i) _mm_store_ss(dst + i, _mm_sqrt_ss(_mm_load_ss(src + i)));
}

void YSignalKit::AddConstant(float* dst, const float* src, float value, int32_t count) {
  const __m128 v = _mm_set1_ps(value);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(src + i), v));
  for (; i < count; ++i) dst[i] = src[i] + value;
}

void YSignalKit::RaiseBelow(float* dst, const float* src, float level, int32_t count) {
  // max(x, level) answers its second operand when either is NaN; with x second a NaN element stays.
  const __m128 v = _mm_set1_ps(level);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_max_ps(v, _mm_loadu_ps(src + i)));
  for (; i < count; ++i) dst[i] = src[i] < level ? level : src[i];
}

Y_BLOCK_PATH
void YSignalKit::LimitInPlace(float* dst, float lo, float hi, int32_t count) {
  // min(x, hi) answers its second operand when either is NaN: a NaN element becomes hi.
  const __m128 low = _mm_set1_ps(lo);
  const __m128 high = _mm_set1_ps(hi);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_max_ps(_mm_min_ps(_mm_loadu_ps(dst + i), high), low));
  for (; i < count; ++i) {
    const float u = dst[i] < hi ? dst[i] : hi;
    dst[i] = u > lo ? u : lo;
  }
}

void YSignalKit::Divide(float* dst, const float* a, const float* b, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_div_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
  for (; i < count; ++i) dst[i] = a[i] / b[i];
}
