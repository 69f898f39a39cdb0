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

// The same samples with the four positions side by side in the lanes, for pictures under 32768 pixels
// a side: indices, offsets and weights of four positions take one operation each, and each blend
// works on four pixels at once, two channels of each in 16-bit lanes.
//
// A pixel's byte pairs (0, 2) and (1, 3) sit in the 16-bit lanes of its 32-bit lane; a weight is
// repeated in both halves. Each product stays below 2^16 (a byte times at most 256) and so does each
// sum (the weights of a pair add to 255 or 256), so the 16-bit lanes give PixelBlendBytes exactly.
struct SideBySideWeights {
  __m128i first, second;  // per pixel: 255 - f and f, or 256 and 0 at f = 0, 0 and 256 at 255
};

inline SideBySideWeights SideBySide(__m128 fraction) noexcept {
  // round(255 x fraction) by the current rounding mode, as the scalar weight's shift does.
  const __m128i f = _mm_cvtps_epi32(_mm_mul_ps(_mm_set1_ps(255.0f), fraction));
  const __m128i both = _mm_or_si128(f, _mm_slli_epi32(f, 16));
  const __m128i atFirst = _mm_cmpeq_epi32(f, _mm_setzero_si128());
  const __m128i atSecond = _mm_cmpeq_epi32(f, _mm_set1_epi32(255));
  // Subtracting an all-ones mask adds 1 to both halves.
  return {_mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi32(0x00FF00FF), both), atFirst), _mm_sub_epi16(both, atSecond)};
}

// Two channels of four pixels blended by their weights, results in the low bytes of the 16-bit lanes
// (before the shift: the sums themselves).
inline __m128i BlendSums(__m128i a, __m128i b, const SideBySideWeights& w) noexcept {
  return _mm_add_epi16(_mm_mullo_epi16(a, w.first), _mm_mullo_epi16(b, w.second));
}

// Four 32-bit lanes from the low halves of four registers: lane k holds the first of t_k's two pixels
// in first, the second in second.
inline void Gather(__m128i t0, __m128i t1, __m128i t2, __m128i t3, __m128i& first, __m128i& second) noexcept {
  const __m128i t01 = _mm_unpacklo_epi32(t0, t1);  // a0 a1 b0 b1
  const __m128i t23 = _mm_unpacklo_epi32(t2, t3);  // a2 a3 b2 b3
  first = _mm_unpacklo_epi64(t01, t23);
  second = _mm_unpackhi_epi64(t01, t23);
}

// Four samples of the positions x and y (already clamped, non-negative) of a picture whose sides are
// below 32768, rows stride apart.
inline __m128i FourSamples(const uint32_t* pixels, int64_t stride, __m128 x, __m128 y, __m128i lastColumn,
                           __m128i lastRow, __m128i offsetWeights) noexcept {
  // Indices below 32768 leave the high half of each lane 0, so a 16-bit minimum is the 32-bit one.
  const __m128i c = _mm_min_epi16(_mm_cvttps_epi32(x), lastColumn);
  const __m128i r = _mm_min_epi16(_mm_cvttps_epi32(y), lastRow);
  const SideBySideWeights across = SideBySide(_mm_sub_ps(x, _mm_cvtepi32_ps(c)));
  const SideBySideWeights down = SideBySide(_mm_sub_ps(y, _mm_cvtepi32_ps(r)));
  // c + r x stride in one multiply-add of the pairs (c, r) and (1, stride).
  alignas(16) int32_t offsets[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(offsets),
                  _mm_madd_epi16(_mm_or_si128(c, _mm_slli_epi32(r, 16)), offsetWeights));
  auto pair = [&](int32_t k, int64_t row) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + offsets[k] + row));
  };
  __m128i a, b, c2, d;
  Gather(pair(0, 0), pair(1, 0), pair(2, 0), pair(3, 0), a, b);
  Gather(pair(0, stride), pair(1, stride), pair(2, stride), pair(3, stride), c2, d);
  const __m128i even = _mm_set1_epi32(0x00FF00FF);
  const __m128i topEven = _mm_srli_epi16(BlendSums(_mm_and_si128(a, even), _mm_and_si128(b, even), across), 8);
  const __m128i topOdd = _mm_srli_epi16(BlendSums(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8), across), 8);
  const __m128i lowEven = _mm_srli_epi16(BlendSums(_mm_and_si128(c2, even), _mm_and_si128(d, even), across), 8);
  const __m128i lowOdd = _mm_srli_epi16(BlendSums(_mm_srli_epi16(c2, 8), _mm_srli_epi16(d, 8), across), 8);
  return _mm_or_si128(_mm_srli_epi16(BlendSums(topEven, lowEven, down), 8),
                      _mm_andnot_si128(even, BlendSums(topOdd, lowOdd, down)));
}

// kClamp false: the caller knows every position lies on the picture (0 to width - 1 across, 0 to
// height - 1 down), where ClampLanes changes nothing, -0 included.
template <bool kClamp>
void BilinearRunOf(const uint32_t* pixels, int32_t width, int32_t height, const float* u, const float* v,
                   uint32_t* out, int32_t count) noexcept {
  const __m128 lastX = _mm_set1_ps(static_cast<float>(width - 1));
  const __m128 lastY = _mm_set1_ps(static_cast<float>(height - 1));
  const __m128i lastColumn = _mm_set1_epi32(width - 2);
  const __m128i lastRow = _mm_set1_epi32(height - 2);
  const int64_t stride = width;
  int32_t i = 0;
  if (width < 32768 && height < 32768) {
    const __m128i offsetWeights = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(width) << 16) | 1u));
    for (; i + 4 <= count; i += 4) {
      __m128 x = _mm_loadu_ps(u + i), y = _mm_loadu_ps(v + i);
      if constexpr (kClamp) {
        x = ClampLanes(x, lastX);
        y = ClampLanes(y, lastY);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                       FourSamples(pixels, stride, x, y, lastColumn, lastRow, offsetWeights));
    }
  }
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

}  // namespace

void PixelBilinearRun(const uint32_t* pixels, int32_t width, int32_t height, const float* u, const float* v,
                      uint32_t* out, int32_t count) noexcept {
  BilinearRunOf<true>(pixels, width, height, u, v, out, count);
}

void PixelBilinearRunWithin(const uint32_t* pixels, int32_t width, int32_t height, const float* u, const float* v,
                            uint32_t* out, int32_t count) noexcept {
  BilinearRunOf<false>(pixels, width, height, u, v, out, count);
}
