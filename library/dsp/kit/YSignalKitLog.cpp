// The kit's natural logarithm, four lanes at a time: the exponent and mantissa split of the float,
// the mantissa brought into [sqrt(1/2), sqrt(2)) and ln(1 + f) by the minimax polynomial of the
// Cephes library (relative error below 1e-7 over the whole range). Lanes holding a value that is
// not a positive normal number (0, negatives, subnormals, infinities, NaN) take std::log, so
// every special value gives exactly what the run-time library gives. A result depends on its value
// alone, never on its place in the block.
#include <emmintrin.h>

#include <cmath>

#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YSpectrumKernels.h"

namespace {

inline __m128 LogOfNormals(__m128 x) {
  const __m128i bits = _mm_castps_si128(x);
  // x = m 2^e with m in [0.5, 1).
  __m128 e = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(126)));
  const __m128i mantissa = _mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF));
  const __m128 m = _mm_castsi128_ps(_mm_or_si128(mantissa, _mm_set1_epi32(0x3F000000)));
  // Below sqrt(1/2) the mantissa doubles and the exponent drops, so that f = m - 1 stays small.
  const __m128 small = _mm_cmplt_ps(m, _mm_set1_ps(0.707106781186547524f));
  e = _mm_sub_ps(e, _mm_and_ps(small, _mm_set1_ps(1.0f)));
  const __m128 f = _mm_sub_ps(_mm_add_ps(m, _mm_and_ps(small, m)), _mm_set1_ps(1.0f));
  const __m128 z = _mm_mul_ps(f, f);
  __m128 y = _mm_set1_ps(7.0376836292e-2f);
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(-1.1514610310e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(1.1676998740e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(-1.2420140846e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(1.4249322787e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(-1.6668057665e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(2.0000714765e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(-2.4999993993e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(3.3333331174e-1f));
  y = _mm_mul_ps(_mm_mul_ps(y, f), z);
  // ln 2 in two parts: the exponent's share is added exactly.
  y = _mm_add_ps(y, _mm_mul_ps(e, _mm_set1_ps(-2.12194440e-4f)));
  y = _mm_sub_ps(y, _mm_mul_ps(z, _mm_set1_ps(0.5f)));
  return _mm_add_ps(_mm_add_ps(f, y), _mm_mul_ps(e, _mm_set1_ps(0.693359375f)));
}

// Four values; a lane that is not a positive normal number takes the library's value instead.
inline void LogGroup(float* dst, const float* src) {
  const __m128 x = _mm_loadu_ps(src);
  // Both compares are false for NaN, so a NaN lane takes the library's value too.
  const __m128 normal =
      _mm_and_ps(_mm_cmpge_ps(x, _mm_set1_ps(1.17549435e-38f)), _mm_cmple_ps(x, _mm_set1_ps(3.40282347e+38f)));
  const int mask = _mm_movemask_ps(normal);
  _mm_storeu_ps(dst, LogOfNormals(x));
  if (mask != 0xF) {
    for (int32_t k = 0; k < 4; ++k) {
      if ((mask & (1 << k)) == 0) dst[k] = std::log(src[k]);
    }
  }
}

}  // namespace

// Every element's result depends on its value only: the remainder runs through the same four-lane
// code as the body, padded with ones.
void YSignalKit::Log(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) LogGroup(dst + i, src + i);
  if (i < count) {
    float in[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float out[4];
    for (int32_t k = 0; i + k < count; ++k) in[k] = src[i + k];
    LogGroup(out, in);
    for (int32_t k = 0; i + k < count; ++k) dst[i + k] = out[k];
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
