#include "core/image/YPixelLerp.h"

#include <emmintrin.h>

namespace {

// ClampPosition of four positions: not a number and anything below 0 to +0 (-0 stays), beyond last
// to last.
inline __m128 ClampLanes(__m128 p, __m128 last) noexcept {
  p = _mm_and_ps(_mm_cmpge_ps(p, _mm_setzero_ps()), p);
  const __m128 beyond = _mm_cmpgt_ps(p, last);
  return _mm_or_ps(_mm_and_ps(beyond, last), _mm_andnot_ps(beyond, p));
}

// min(i, limit) in each 32-bit lane.
inline __m128i MinLanes(__m128i i, __m128i limit) noexcept {
  const __m128i above = _mm_cmpgt_epi32(i, limit);
  return _mm_or_si128(_mm_and_si128(above, limit), _mm_andnot_si128(above, i));
}

// The weight pairs of four fractions of 0 to 1, each 32-bit lane holding the weight of the first
// pixel in its low 16 bits and of the second in its high 16 bits. f = PixelLerpWeight(fraction) is
// round(255 x fraction), halves to even (adding and removing 1.5 x 2^23, as RoundHalfEven does
// below 2^22), and the pair is (255 - f, f): (a (255 - f) + b f) >> 8 is PixelBlendBytes. At f = 0 the
// pair is (256, 0) and at 255 it is (0, 256), which gives a and b exactly, as PixelLerp does.
inline __m128i WeightPairs(__m128 fraction) noexcept {
  const __m128 shift = _mm_set1_ps(12582912.0f);
  const __m128i f =
      _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(255.0f), fraction), shift), shift));
  const __m128i full = _mm_set1_epi32(255);
  const __m128i whole = _mm_set1_epi32(256);
  const __m128i atFirst = _mm_cmpeq_epi32(f, _mm_setzero_si128());
  const __m128i atSecond = _mm_cmpeq_epi32(f, full);
  const __m128i first = _mm_or_si128(_mm_and_si128(atFirst, whole), _mm_andnot_si128(_mm_or_si128(atFirst, atSecond),
                                                                                     _mm_sub_epi32(full, f)));
  const __m128i second = _mm_or_si128(_mm_and_si128(atSecond, whole), _mm_andnot_si128(atSecond, f));
  return _mm_or_si128(first, _mm_slli_epi32(second, 16));
}

// Lane k of a weight-pair vector over all four lanes.
template <int kLane>
inline __m128i PairOf(__m128i pairs) noexcept {
  return _mm_shuffle_epi32(pairs, kLane * 0x55);
}

// One sample from the 2 x 2 pixels at p (rows stride apart) and its two weight pairs: the four
// channels as 32-bit lanes. Each blend is one multiply-add of interleaved 16-bit lanes; every sum
// stays below 2^16.
inline __m128i SampleLanes(const uint32_t* p, int64_t stride, __m128i across, __m128i down) noexcept {
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));             // a b
  const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride));  // c d
  const __m128i ac = _mm_unpacklo_epi32(top, bottom);                                     // a c b d
  const __m128i bd = _mm_unpackhi_epi64(ac, ac);                                          // b d b d
  const __m128i bytes = _mm_unpacklo_epi8(ac, bd);  // a0 b0 a1 b1 a2 b2 a3 b3 c0 d0 c1 d1 c2 d2 c3 d3
  const __m128i upper = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), across), 8);
  const __m128i lower = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), across), 8);
  return _mm_srli_epi32(_mm_madd_epi16(_mm_or_si128(upper, _mm_slli_epi32(lower, 16)), down), 8);
}

}  // namespace

void PixelBilinearRun(const uint32_t* pixels, int32_t width, int32_t height, const float* u, const float* v,
                      uint32_t* out, int32_t count) noexcept {
  const __m128 lastX = _mm_set1_ps(static_cast<float>(width - 1));
  const __m128 lastY = _mm_set1_ps(static_cast<float>(height - 1));
  const __m128i lastColumn = _mm_set1_epi32(width - 2);
  const __m128i lastRow = _mm_set1_epi32(height - 2);
  const int64_t stride = width;
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 x = ClampLanes(_mm_loadu_ps(u + i), lastX);
    const __m128 y = ClampLanes(_mm_loadu_ps(v + i), lastY);
    // Non-negative now, so truncation is the scalar conversion.
    const __m128i c = MinLanes(_mm_cvttps_epi32(x), lastColumn);
    const __m128i r = MinLanes(_mm_cvttps_epi32(y), lastRow);
    const __m128i across = WeightPairs(_mm_sub_ps(x, _mm_cvtepi32_ps(c)));
    const __m128i down = WeightPairs(_mm_sub_ps(y, _mm_cvtepi32_ps(r)));
    alignas(16) int32_t columns[4], rows[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(columns), c);
    _mm_store_si128(reinterpret_cast<__m128i*>(rows), r);
    auto at = [&](int32_t k) { return pixels + int64_t{rows[k]} * stride + columns[k]; };
    const __m128i s0 = SampleLanes(at(0), stride, PairOf<0>(across), PairOf<0>(down));
    const __m128i s1 = SampleLanes(at(1), stride, PairOf<1>(across), PairOf<1>(down));
    const __m128i s2 = SampleLanes(at(2), stride, PairOf<2>(across), PairOf<2>(down));
    const __m128i s3 = SampleLanes(at(3), stride, PairOf<3>(across), PairOf<3>(down));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3)));
  }
  for (; i < count; ++i) out[i] = PixelBilinear(pixels, width, height, u[i], v[i]);
}
