// The kit's block exponential, four lanes at a time: x = n ln 2 + r with n = round(x / ln 2) and
// |r| <= ln 2 / 2 (ln 2 in two parts, so r is exact), e^r by the minimax polynomial of the Cephes
// library (relative error below 2e-7), then scaled by 2^n through the exponent bits. Lanes whose
// value lies outside -87 ... 88 (where the result stays a normal number) or is not a number
// take std::exp, so every special value gives what the run-time library gives. A result depends on
// its value alone, never on its place in the block.
#include <emmintrin.h>

#include <cmath>

#include "dsp/kit/YSignalKit.h"

namespace {

inline __m128 ExpOfModerate(__m128 x) {
  const __m128 n = _mm_cvtepi32_ps(_mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(1.44269504088896341f))));
  __m128 r = _mm_sub_ps(x, _mm_mul_ps(n, _mm_set1_ps(0.693359375f)));
  r = _mm_sub_ps(r, _mm_mul_ps(n, _mm_set1_ps(-2.12194440e-4f)));
  const __m128 z = _mm_mul_ps(r, r);
  __m128 y = _mm_set1_ps(1.9875691500e-4f);
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(1.3981999507e-3f));
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(8.3334519073e-3f));
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(4.1665795894e-2f));
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(1.6666665459e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(5.0000001201e-1f));
  y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(y, z), r), _mm_set1_ps(1.0f));
  const __m128i scale = _mm_slli_epi32(_mm_add_epi32(_mm_cvtps_epi32(n), _mm_set1_epi32(127)), 23);
  return _mm_mul_ps(y, _mm_castsi128_ps(scale));
}

inline void ExpGroup(float* dst, const float* src) {
  const __m128 x = _mm_loadu_ps(src);
  // Both compares are false for NaN, so a NaN lane takes the library's value too.
  const __m128 moderate = _mm_and_ps(_mm_cmpge_ps(x, _mm_set1_ps(-87.0f)), _mm_cmple_ps(x, _mm_set1_ps(88.0f)));
  const int mask = _mm_movemask_ps(moderate);
  _mm_storeu_ps(dst, ExpOfModerate(_mm_and_ps(x, moderate)));
  if (mask != 0xF) {
    for (int32_t k = 0; k < 4; ++k) {
      if ((mask & (1 << k)) == 0) dst[k] = std::exp(src[k]);
    }
  }
}

}  // namespace

void YSignalKit::ExpPolynomial(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) ExpGroup(dst + i, src + i);
  if (i < count) {
    float in[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float out[4];
    for (int32_t k = 0; i + k < count; ++k) in[k] = src[i + k];
    ExpGroup(out, in);
    for (int32_t k = 0; i + k < count; ++k) dst[i + k] = out[k];
  }
}
