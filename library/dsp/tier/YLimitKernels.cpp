// The output limit on each tier's registers. The plug-in core limits every output of every block, and
// outputs nearly always are within the bounds, so the work is a read of the block and one test per
// run of four registers; a run that holds an element outside is limited and written back whole.
//
// Bounds centred on zero (the core's case) first test a run by its magnitudes' bits ORed together:
// read as integers they order non-negative floats, NaN above infinity, and the OR is at least the
// largest of them, so at most hi's bits every element is within. A negative hi fails every run.
// Otherwise, or when the OR overshoots, the exact test decides: not-a-number compares as outside, as
// do all elements when lo > hi.
//
// min(x, hi) answers its second operand when either is NaN, on every tier: a NaN element becomes hi.
#include "dsp/tier/YLimitKernels.h"

#include "dsp/tier/YTierVector.h"
#include "platform/YBlockPath.h"

namespace Y_TIER_NS {

namespace {

Y_TIER_INLINE float LimitScalar(float x, float lo, float hi) {
  const float u = x < hi ? x : hi;
  return u > lo ? u : lo;
}

// The measuring limit's scalar elements: the tail of the runs, and the whole of a block shorter than
// one register, whose runs have nothing to fold and would only set up their registers.
Y_TIER_INLINE float LimitAndMeasureScalars(float* dst, float lo, float hi, float largest, int32_t i,
                                           int32_t count) {
  for (; i < count; ++i) {
    const float v = LimitScalar(dst[i], lo, hi);
    if (!(v == dst[i])) dst[i] = v;
    const float m = __builtin_fabsf(v);
    largest = m > largest ? m : largest;
  }
  return largest;
}

// Lanes where a and b differ, a NaN in either counting as a difference.
#if defined(Y_TIER_avx512)
Y_TIER_INLINE MF LimitNotEqual(VF a, VF b) { return _mm512_cmp_ps_mask(a, b, _CMP_NEQ_UQ); }
#elif defined(Y_TIER_avx2)
Y_TIER_INLINE MF LimitNotEqual(VF a, VF b) { return _mm256_cmp_ps(a, b, _CMP_NEQ_UQ); }
#else
Y_TIER_INLINE MF LimitNotEqual(VF a, VF b) { return _mm_cmpneq_ps(a, b); }
#endif

// The largest lane of a vector of maxima taken from 0 (no lane is a NaN).
Y_TIER_INLINE float LimitLargestLane(VF v) {
#if defined(Y_TIER_avx512)
  const __m256 half = _mm256_max_ps(_mm512_castps512_ps256(v), _mm512_extractf32x8_ps(v, 1));
  __m128 q = _mm_max_ps(_mm256_castps256_ps128(half), _mm256_extractf128_ps(half, 1));
#elif defined(Y_TIER_avx2)
  __m128 q = _mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
#else
  __m128 q = v;
#endif
  q = _mm_max_ps(q, _mm_movehl_ps(q, q));
  q = _mm_max_ss(q, _mm_shuffle_ps(q, q, 1));
  return _mm_cvtss_f32(q);
}

}  // namespace

[[gnu::hot]] void LimitInPlace(float* dst, float lo, float hi, int32_t count) {
  const bool centred = lo == YBlockNegate(hi);
  int32_t i = 0;
#if defined(Y_TIER_avx512)
  const __m512 low = _mm512_set1_ps(lo);
  const __m512 high = _mm512_set1_ps(hi);
  const __m512i magnitude = _mm512_set1_epi32(YBlockConstant(int32_t{0x7fffffff}));
  const __m512i highBits = _mm512_castps_si512(high);
  auto limit = [&](__m512 x) { return _mm512_max_ps(_mm512_min_ps(x, high), low); };
  auto outside = [&](__m512 x) {
    return static_cast<__mmask16>(_mm512_cmp_ps_mask(x, low, _CMP_NGE_UQ) | _mm512_cmp_ps_mask(x, high, _CMP_NLE_UQ));
  };
  for (; i + 64 <= count; i += 64) {
    const __m512 a = _mm512_loadu_ps(dst + i), b = _mm512_loadu_ps(dst + i + 16);
    const __m512 c = _mm512_loadu_ps(dst + i + 32), d = _mm512_loadu_ps(dst + i + 48);
    if (centred) {
      const __m512i any = _mm512_and_si512(
          _mm512_or_si512(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)),
                          _mm512_or_si512(_mm512_castps_si512(c), _mm512_castps_si512(d))),
          magnitude);
      if (_mm512_cmpgt_epi32_mask(any, highBits) == 0) continue;
    }
    if ((outside(a) | outside(b) | outside(c) | outside(d)) == 0) continue;
    _mm512_storeu_ps(dst + i, limit(a));
    _mm512_storeu_ps(dst + i + 16, limit(b));
    _mm512_storeu_ps(dst + i + 32, limit(c));
    _mm512_storeu_ps(dst + i + 48, limit(d));
  }
  for (; i + 16 <= count; i += 16) _mm512_storeu_ps(dst + i, limit(_mm512_loadu_ps(dst + i)));
  if (i < count) {
    const __mmask16 rest = static_cast<__mmask16>((1u << (count - i)) - 1u);
    _mm512_mask_storeu_ps(dst + i, rest, limit(_mm512_maskz_loadu_ps(rest, dst + i)));
    i = count;
  }
#elif defined(Y_TIER_avx2)
  const __m256 low = _mm256_set1_ps(lo);
  const __m256 high = _mm256_set1_ps(hi);
  const __m256i magnitude = _mm256_set1_epi32(YBlockConstant(int32_t{0x7fffffff}));
  const __m256i highBits = _mm256_castps_si256(high);
  auto limit = [&](__m256 x) { return _mm256_max_ps(_mm256_min_ps(x, high), low); };
  auto outside = [&](__m256 x) {
    return _mm256_or_ps(_mm256_cmp_ps(x, low, _CMP_NGE_UQ), _mm256_cmp_ps(x, high, _CMP_NLE_UQ));
  };
  for (; i + 32 <= count; i += 32) {
    const __m256 a = _mm256_loadu_ps(dst + i), b = _mm256_loadu_ps(dst + i + 8);
    const __m256 c = _mm256_loadu_ps(dst + i + 16), d = _mm256_loadu_ps(dst + i + 24);
    if (centred) {
      const __m256i any =
          _mm256_and_si256(_mm256_castps_si256(_mm256_or_ps(_mm256_or_ps(a, b), _mm256_or_ps(c, d))), magnitude);
      const __m256i over = _mm256_cmpgt_epi32(any, highBits);
      if (_mm256_testz_si256(over, over) != 0) continue;
    }
    const __m256 any = _mm256_or_ps(_mm256_or_ps(outside(a), outside(b)), _mm256_or_ps(outside(c), outside(d)));
    if (_mm256_testz_ps(any, any) != 0) continue;
    _mm256_storeu_ps(dst + i, limit(a));
    _mm256_storeu_ps(dst + i + 8, limit(b));
    _mm256_storeu_ps(dst + i + 16, limit(c));
    _mm256_storeu_ps(dst + i + 24, limit(d));
  }
  for (; i + 8 <= count; i += 8) _mm256_storeu_ps(dst + i, limit(_mm256_loadu_ps(dst + i)));
#else
  const __m128 low = _mm_set1_ps(lo);
  const __m128 high = _mm_set1_ps(hi);
  const __m128i magnitude = _mm_set1_epi32(YBlockConstant(int32_t{0x7fffffff}));
  const __m128i highBits = _mm_castps_si128(high);
  auto limit = [&](__m128 x) { return _mm_max_ps(_mm_min_ps(x, high), low); };
  auto outside = [&](__m128 x) { return _mm_or_ps(_mm_cmpnge_ps(x, low), _mm_cmpnle_ps(x, high)); };
  for (; i + 16 <= count; i += 16) {
    const __m128 a = _mm_loadu_ps(dst + i), b = _mm_loadu_ps(dst + i + 4);
    const __m128 c = _mm_loadu_ps(dst + i + 8), d = _mm_loadu_ps(dst + i + 12);
    if (centred) {
      const __m128i any = _mm_and_si128(_mm_castps_si128(_mm_or_ps(_mm_or_ps(a, b), _mm_or_ps(c, d))), magnitude);
      if (_mm_movemask_epi8(_mm_cmpgt_epi32(any, highBits)) == 0) continue;
    }
    if (_mm_movemask_ps(_mm_or_ps(_mm_or_ps(outside(a), outside(b)), _mm_or_ps(outside(c), outside(d)))) == 0) continue;
    _mm_storeu_ps(dst + i, limit(a));
    _mm_storeu_ps(dst + i + 4, limit(b));
    _mm_storeu_ps(dst + i + 8, limit(c));
    _mm_storeu_ps(dst + i + 12, limit(d));
  }
#endif
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_max_ps(_mm_min_ps(_mm_loadu_ps(dst + i), _mm_set1_ps(hi)), _mm_set1_ps(lo)));
  for (; i < count; ++i) dst[i] = LimitScalar(dst[i], lo, hi);
}

namespace {

// The wide tiers: whether every element of a block of at least one register is within [-hi, hi]
// for hi's bits highBits, read once and stored nowhere; if so, the bits of their largest magnitude
// (the peak), else kNotWithin. The magnitudes' bits read as integers order non-negative floats, NaN
// above infinity, so their integer maximum is both the test and the peak. (SSE2 has no 32-bit
// integer maximum; float maxima with the bits ORed beside them for the test cost as much as the
// runs, so that tier keeps the runs.) A block shorter than four runs costs less in the runs.
#if defined(Y_TIER_avx512) || defined(Y_TIER_avx2)
constexpr int32_t kWholeReadLanes = 16;
// What MagnitudesWithin answers for a block it leaves to the runs: a NaN's bits, never a peak's.
constexpr uint32_t kNotWithin = 0xffffffffu;

Y_TIER_INLINE uint32_t MagnitudesWithin(const float* src, int32_t count, uint32_t highBits) {
  int32_t i = 0;
#if defined(Y_TIER_avx512)
  const __m512i magnitude = _mm512_set1_epi32(YBlockConstant(int32_t{0x7fffffff}));
  const auto bits = [&](const float* p) Y_TIER_LAMBDA_INLINE { return _mm512_and_si512(_mm512_loadu_si512(p), magnitude); };
  // The zero-masked form: the plain one's undefined pass-through operand trips g++'s warning.
  const auto maximum = [](__m512i a, __m512i b) Y_TIER_LAMBDA_INLINE {
    return _mm512_maskz_max_epi32(static_cast<__mmask16>(0xFFFF), a, b);
  };
  __m512i m0 = _mm512_setzero_si512(), m1 = m0, m2 = m0, m3 = m0;
  for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
    m0 = maximum(bits(src + i), m0);
    m1 = maximum(bits(src + i + kLanes), m1);
    m2 = maximum(bits(src + i + 2 * kLanes), m2);
    m3 = maximum(bits(src + i + 3 * kLanes), m3);
  }
  for (; i + kLanes <= count; i += kLanes) m0 = maximum(bits(src + i), m0);
  const __m512i m = maximum(maximum(m0, m1), maximum(m2, m3));
  const __m256i m8 = _mm256_max_epi32(_mm512_maskz_extracti32x8_epi32(static_cast<__mmask8>(0xFF), m, 0),
                                       _mm512_maskz_extracti32x8_epi32(static_cast<__mmask8>(0xFF), m, 1));
  __m128i q = _mm_max_epi32(_mm256_castsi256_si128(m8), _mm256_extracti128_si256(m8, 1));
  q = _mm_max_epi32(q, _mm_shuffle_epi32(q, 0x4e));
  q = _mm_max_epi32(q, _mm_shuffle_epi32(q, 0xb1));
  uint32_t largest = static_cast<uint32_t>(_mm_cvtsi128_si32(q));
#elif defined(Y_TIER_avx2)
  const __m256i magnitude = _mm256_set1_epi32(YBlockConstant(int32_t{0x7fffffff}));
  const auto bits = [&](const float* p) Y_TIER_LAMBDA_INLINE {
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), magnitude);
  };
  __m256i m0 = _mm256_setzero_si256(), m1 = m0, m2 = m0, m3 = m0;
  for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
    m0 = _mm256_max_epi32(bits(src + i), m0);
    m1 = _mm256_max_epi32(bits(src + i + kLanes), m1);
    m2 = _mm256_max_epi32(bits(src + i + 2 * kLanes), m2);
    m3 = _mm256_max_epi32(bits(src + i + 3 * kLanes), m3);
  }
  for (; i + kLanes <= count; i += kLanes) m0 = _mm256_max_epi32(bits(src + i), m0);
  const __m256i m8 = _mm256_max_epi32(_mm256_max_epi32(m0, m1), _mm256_max_epi32(m2, m3));
  __m128i m = _mm_max_epi32(_mm256_castsi256_si128(m8), _mm256_extracti128_si256(m8, 1));
  m = _mm_max_epi32(m, _mm_shuffle_epi32(m, 0x4e));
  m = _mm_max_epi32(m, _mm_shuffle_epi32(m, 0xb1));
  uint32_t largest = static_cast<uint32_t>(_mm_cvtsi128_si32(m));
#endif
  for (; i < count; ++i) {
    uint32_t b;
    __builtin_memcpy(&b, src + i, sizeof b);
    b &= 0x7fffffffu;
    largest = b > largest ? b : largest;
  }
  // Signed: a negative hi's bits are below every magnitude's.
  if (static_cast<int32_t>(largest) > static_cast<int32_t>(highBits)) return kNotWithin;
  // A peak below the smallest normal float is left to the runs: with denormals read as zero (the
  // audio thread's setting) their float maxima answer a zero where these bits would answer the
  // denormal. A block of zeros alone has the peak +0 either way; a normal largest magnitude is the
  // float maximum whatever denormals beside it read as.
  if (largest != 0 && largest < 0x00800000u) return kNotWithin;
  return largest;
}
#endif

}  // namespace

#if defined(Y_TIER_avx512) || defined(Y_TIER_avx2)
namespace {

float LimitAndMeasureByRuns(float* dst, float lo, float hi, int32_t count);

}  // namespace

float LimitAndMeasure(float* dst, float lo, float hi, int32_t count) {
  // A block shorter than a register is all tail: what the runs would give it, without their set-up.
  if (count < kLanes) return LimitAndMeasureScalars(dst, lo, hi, 0.0f, 0, count);
  if (count >= kWholeReadLanes * kLanes && lo == YBlockNegate(hi)) {
    // A block of four runs or more first reads its largest magnitude's bits alone (no per-run
    // test, no second running maximum): at most hi's bits, every element is within the bounds and
    // its own limit, nothing is written, and that magnitude is the peak the runs would find (the
    // maximum of non-negative floats that holds no NaN is one value whatever the order). Any other
    // block takes the runs from its start, as if this read had not been.
    uint32_t highBits;
    __builtin_memcpy(&highBits, &hi, sizeof highBits);
    const uint32_t largest = MagnitudesWithin(dst, count, highBits);
    if (largest != kNotWithin) {
      float peak;
      __builtin_memcpy(&peak, &largest, sizeof peak);
      return peak;
    }
  }
  return LimitAndMeasureByRuns(dst, lo, hi, count);
}

namespace {

// Out of line, so that the whole read in front of it leaves its set-up as it was.
[[gnu::noinline]] float LimitAndMeasureByRuns(float* dst, float lo, float hi, int32_t count) {
#else
// SSE2 runs the runs alone.
float LimitAndMeasure(float* dst, float lo, float hi, int32_t count) {
  if (count < kLanes) return LimitAndMeasureScalars(dst, lo, hi, 0.0f, 0, count);
#endif
  // As LimitInPlace, with the magnitudes' maximum taken on the way: bounds centred on zero first test
  // a run of four registers by its magnitudes' bits ORed together (see the head of this file), and a
  // run within them adds its magnitudes' maximum to the peak; any other run is limited exactly, the
  // peak taken from what it left, and written back only when it changed.
  const bool centred = lo == YBlockNegate(hi);
  const VF low = Set1F(lo);
  const VF high = Set1F(hi);
  const auto limit = [&](VF x) Y_TIER_LAMBDA_INLINE { return MaxF(MinF(x, high), low); };
  VF peak = Set1F(0.0f);
  int32_t i = 0;
#if defined(Y_TIER_avx512)
  const __m512i highBits = _mm512_castps_si512(high);
  const auto within = [&](VF a, VF b, VF c, VF d) Y_TIER_LAMBDA_INLINE {
    const __m512i any = _mm512_or_si512(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)),
                                        _mm512_or_si512(_mm512_castps_si512(c), _mm512_castps_si512(d)));
    return _mm512_cmpgt_epi32_mask(any, highBits) == 0;
  };
#elif defined(Y_TIER_avx2)
  const __m256i highBits = _mm256_castps_si256(high);
  const auto within = [&](VF a, VF b, VF c, VF d) Y_TIER_LAMBDA_INLINE {
    const __m256i any = _mm256_castps_si256(_mm256_or_ps(_mm256_or_ps(a, b), _mm256_or_ps(c, d)));
    const __m256i over = _mm256_cmpgt_epi32(any, highBits);
    return _mm256_testz_si256(over, over) != 0;
  };
#else
  const __m128i highBits = _mm_castps_si128(high);
  const auto within = [&](VF a, VF b, VF c, VF d) Y_TIER_LAMBDA_INLINE {
    const __m128i any = _mm_castps_si128(_mm_or_ps(_mm_or_ps(a, b), _mm_or_ps(c, d)));
    return _mm_movemask_epi8(_mm_cmpgt_epi32(any, highBits)) == 0;
  };
#endif
  for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
    VF v[4];
    for (int32_t k = 0; k < 4; ++k) v[k] = LoadF(dst + i + k * kLanes);
    if (centred) {
      // The magnitudes read as integers order the floats, NaN above infinity: within hi's bits, every
      // element is within the bounds and is its own limit.
      const VF a = AbsF(v[0]), b = AbsF(v[1]), c = AbsF(v[2]), d = AbsF(v[3]);
      if (within(a, b, c, d)) {
        peak = MaxF(MaxF(MaxF(a, b), MaxF(c, d)), peak);
        continue;
      }
    }
    for (int32_t k = 0; k < 4; ++k) {
      const VF l = limit(v[k]);
      peak = MaxF(AbsF(l), peak);
      // A NaN compares unequal to its limit, so it is written back too.
      if (AnySet(LimitNotEqual(v[k], l))) StoreF(dst + i + k * kLanes, l);
    }
  }
  for (; i + kLanes <= count; i += kLanes) {
    const VF a = LoadF(dst + i);
    const VF la = limit(a);
    peak = MaxF(AbsF(la), peak);
    if (AnySet(LimitNotEqual(a, la))) StoreF(dst + i, la);
  }
  // The lanes are maxima taken from 0 and never NaN (max answers its second operand, the peak): the
  // folded largest lane is what a pass over them gives. A block shorter than a register (a short
  // host block, a part) has no lane to fold.
  return LimitAndMeasureScalars(dst, lo, hi, i > 0 ? LimitLargestLane(peak) : 0.0f, i, count);
}

#if defined(Y_TIER_avx512) || defined(Y_TIER_avx2)
}  // namespace
#endif

float LimitAndMeasureChannels(float* const* channels, int32_t channelCount, float lo, float hi, int32_t count) {
  float peak = 0.0f;
  for (int32_t c = 0; c < channelCount; ++c) {
    if (float* channel = channels[c]) {
      // A short block's channels are read here, as the single form reads them.
      const float p = count < kLanes ? LimitAndMeasureScalars(channel, lo, hi, 0.0f, 0, count)
                                     : LimitAndMeasure(channel, lo, hi, count);
      peak = p > peak ? p : peak;
    }
  }
  return peak;
}

float MaximumAbsolute(const float* src, int32_t count) {
  // Four running maxima over long blocks: one would make every comparison wait for the one before.
  // max(a, m) answers m when a is a NaN, so a NaN is passed over. The meters and the level analysis
  // call this on blocks of a few dozen samples, so a short block costs no more than its loads: the
  // lanes are folded in registers and the last partial register is read under a mask (zeros in the
  // lanes left out), with no round trip through memory and no scalar loop on the wide tiers.
  VF m0 = Set1F(0.0f);
  int32_t i = 0;
  if (count >= 4 * kLanes) {
    VF m1 = m0;
    VF m2 = m0;
    VF m3 = m0;
    for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
      m0 = MaxF(AbsF(LoadF(src + i)), m0);
      m1 = MaxF(AbsF(LoadF(src + i + kLanes)), m1);
      m2 = MaxF(AbsF(LoadF(src + i + 2 * kLanes)), m2);
      m3 = MaxF(AbsF(LoadF(src + i + 3 * kLanes)), m3);
    }
    m0 = MaxF(MaxF(m0, m1), MaxF(m2, m3));
  }
  for (; i + kLanes <= count; i += kLanes) m0 = MaxF(AbsF(LoadF(src + i)), m0);
#if defined(Y_TIER_avx512)
  if (i < count) {
    const __mmask16 rest = static_cast<__mmask16>((1u << (count - i)) - 1u);
    m0 = MaxF(AbsF(_mm512_maskz_loadu_ps(rest, src + i)), m0);
    i = count;
  }
#elif defined(Y_TIER_avx2)
  if (i < count) {
    const __m256i rest = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    m0 = MaxF(AbsF(_mm256_maskload_ps(src + i, rest)), m0);
    i = count;
  }
#endif
  // The maxima hold no NaN and no -0, so the order the lanes are folded in changes nothing.
  float largest = LimitLargestLane(m0);
  for (; i < count; ++i) {
    const float value = __builtin_fabsf(src[i]);
    if (value > largest) largest = value;
  }
  return largest;
}

float MinimumFromFirst(const float* src, int32_t count) {
  if (count <= 0) return 0.0f;
  // min(x, m) answers m when either is a NaN: a NaN sample never replaces, a NaN start stays.
  const VF first = Set1F(src[0]);
  VF m0 = first;
  VF m1 = first;
  int32_t i = 0;
  for (; i + 2 * kLanes <= count; i += 2 * kLanes) {
    m0 = MinF(LoadF(src + i), m0);
    m1 = MinF(LoadF(src + i + kLanes), m1);
  }
  alignas(64) float lanes[kLanes];
  StoreF(lanes, MinF(m1, m0));
  float smallest = lanes[0];
  for (float lane : lanes) smallest = lane < smallest ? lane : smallest;
  for (; i < count; ++i) smallest = src[i] < smallest ? src[i] : smallest;
  return smallest;
}

}  // namespace Y_TIER_NS
