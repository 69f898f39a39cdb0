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
  // min(x, hi) answers its second operand when either is NaN: a NaN element becomes hi. An element
  // within lo to hi comes out as it went in (-0 included), so a run of sixteen of them is only read:
  // the plug-in core limits every output of every block, and outputs nearly always are within.
  const __m128 low = _mm_set1_ps(lo);
  const __m128 high = _mm_set1_ps(hi);
  auto limit = [&](__m128 x) { return _mm_max_ps(_mm_min_ps(x, high), low); };
  // Not-a-number compares as outside, as do all elements when lo > hi.
  auto outside = [&](__m128 x) { return _mm_or_ps(_mm_cmpnge_ps(x, low), _mm_cmpnle_ps(x, high)); };
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128 a = _mm_loadu_ps(dst + i), b = _mm_loadu_ps(dst + i + 4);
    const __m128 c = _mm_loadu_ps(dst + i + 8), d = _mm_loadu_ps(dst + i + 12);
    if (_mm_movemask_ps(_mm_or_ps(_mm_or_ps(outside(a), outside(b)), _mm_or_ps(outside(c), outside(d)))) == 0) continue;
    _mm_storeu_ps(dst + i, limit(a));
    _mm_storeu_ps(dst + i + 4, limit(b));
    _mm_storeu_ps(dst + i + 8, limit(c));
    _mm_storeu_ps(dst + i + 12, limit(d));
  }
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, limit(_mm_loadu_ps(dst + i)));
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
