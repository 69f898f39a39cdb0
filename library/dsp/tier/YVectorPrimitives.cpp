// Array primitives of kernel slots 34-60 (and slot 83's own SSE kernel), compiled once per tier.
// Every kernel runs a vector body over whole blocks and finishes the rest one element at a time with
// the same arithmetic, so an element's result never depends on where it falls (the silence scan, whose
// answer does not depend on order, reads its last vector again instead). All loads and stores
// are unaligned; an output may be the very array of an input (each block is read before it is
// written), other overlaps are not supported.
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMap.h"
#include "dsp/tier/YTierVector.h"

namespace Y_TIER_NS {

namespace {

// dst[i] = op(a[i], b[i], c[i]).
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void Map3(float* dst, const float* a, const float* b, const float* c, int32_t count,
                        VectorOp vectorOp, ScalarOp scalarOp) {
  int64_t i = 0;
  for (; BlockLeft(i, count); i += kLanes) StoreF(dst + i, vectorOp(LoadF(a + i), LoadF(b + i), LoadF(c + i)));
  for (; i < count; ++i) dst[i] = scalarOp(a[i], b[i], c[i]);
}

// p = op(a[i], b[i]) once; dst1[i] and dst2[i] both receive it (accumulate: are increased by it).
template <bool kAccumulate, typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void MapToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t count,
                            VectorOp vectorOp, ScalarOp scalarOp) {
  int64_t i = 0;
  for (; BlockLeft(i, count); i += kLanes) {
    const VF p = vectorOp(LoadF(a + i), LoadF(b + i));
    if constexpr (kAccumulate) {
      const VF d1 = LoadF(dst1 + i);
      const VF d2 = LoadF(dst2 + i);
      StoreF(dst1 + i, AddF(d1, p));
      StoreF(dst2 + i, AddF(d2, p));
    } else {
      StoreF(dst1 + i, p);
      StoreF(dst2 + i, p);
    }
  }
  for (; i < count; ++i) {
    const float p = scalarOp(a[i], b[i]);
    if constexpr (kAccumulate) {
      dst1[i] += p;
      dst2[i] += p;
    } else {
      dst1[i] = p;
      dst2[i] = p;
    }
  }
}

// dst[i] = op(ramp(i), src[i], dst[i]) for a linear ramp rounded to float (dst is read only when
// the operation accumulates).
template <bool kReadsDst, typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void MapRamp(float* dst, const float* src, int32_t count, double start, double step,
                           VectorOp vectorOp, ScalarOp scalarOp) {
  int64_t i = 0;
  if (BlockLeft(i, count)) {
    VectorRamp ramp(start, step);
    for (; BlockLeft(i, count); i += kLanes) {
      const VF d = kReadsDst ? LoadF(dst + i) : Set1F(0.0f);
      StoreF(dst + i, vectorOp(ramp.Next(), LoadF(src + i), d));
    }
  }
  ScalarRamp ramp(start, step, i);
  for (; i < count; ++i) dst[i] = scalarOp(ramp.Next(), src[i], kReadsDst ? dst[i] : 0.0f);
}

Y_TIER_INLINE float FlipSign(float x) {
  return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, x) ^ 0x80000000u);
}

}  // namespace

bool AnyMagnitudeAtLeast(const float* x, int32_t count, float threshold) {
  // A silent block is read to the end, a loud one is usually left within the first group: groups of
  // four vectors keep the compares independent and pay one branch each, and a short block is not
  // made to wait for a long group. The last, partial vector is read again from count - kLanes: the
  // elements it shares with the one before cannot change an "any" answer. A NaN sample or threshold
  // never compares true (the compare is ordered), as in the scalar loop for blocks shorter than a
  // vector.
  constexpr int64_t kGroup = 4 * kLanes;
  const VF t = Set1F(threshold);
  int64_t i = 0;
  for (; BlockLeft(i, count, kGroup); i += kGroup) {
    const MF m01 = OrMask(AtLeast(AbsF(LoadF(x + i)), t), AtLeast(AbsF(LoadF(x + i + kLanes)), t));
    const MF m23 = OrMask(AtLeast(AbsF(LoadF(x + i + 2 * kLanes)), t), AtLeast(AbsF(LoadF(x + i + 3 * kLanes)), t));
    if (AnySet(OrMask(m01, m23))) return true;
  }
  if (count < kLanes) {
    for (; i < count; ++i) {
      if (__builtin_fabsf(x[i]) >= threshold) return true;
    }
    return false;
  }
  for (; BlockLeft(i, count); i += kLanes) {
    if (AnySet(AtLeast(AbsF(LoadF(x + i)), t))) return true;
  }
  return i < count && AnySet(AtLeast(AbsF(LoadF(x + count - kLanes)), t));
}

void NegateArray(float* x, int32_t count) {
#if defined(Y_TIER_avx512)
  if (count >= kNarrowStreamFloats) return tier_avx2::NegateArray(x, count);
#endif
  const VF sign = Set1F(-0.0f);
  Map1(
      x, x, count, [&](VF v) { return XorF(v, sign); }, [](float v) { return FlipSign(v); });
}

void FillRamp(float* dst, int32_t count, double start, double step) {
  int64_t i = 0;
  if (BlockLeft(i, count)) {
    VectorRamp ramp(start, step);
    for (; BlockLeft(i, count); i += kLanes) StoreF(dst + i, ramp.Next());
  }
  ScalarRamp ramp(start, step, i);
  for (; i < count; ++i) dst[i] = ramp.Next();
}

void WrapToUnitInterval(float* dst, const float* src, int32_t count) {
  Map1(
      dst, src, count, [](VF v) { return SubF(v, Floor(v)); },
      [](float v) { return v - __builtin_floorf(v); });
}

void SubtractFromConstant(float* dst, const float* src, int32_t count, float c) {
  const VF cv = Set1F(c);
  Map1(
      dst, src, count, [&](VF v) { return SubF(cv, v); }, [&](float v) { return c - v; });
}

void ClampArray(float* dst, const float* src, int32_t count, float lo, float hi) {
  const VF lov = Set1F(lo);
  const VF hiv = Set1F(hi);
  Map1(
      dst, src, count, [&](VF v) { return Clamp(v, lov, hiv); }, [&](float v) { return ClampScalar(v, lo, hi); });
}

namespace {

// Even and odd elements of the 2 * kLanes floats at p, each in order. The AVX2 form loads 128-bit
// quarters so that the in-lane shuffle already yields the order: [p0..p3 | p8..p11] and
// [p4..p7 | p12..p15] give (p0 p2 p4 p6 | p8 p10 p12 p14); no lane-crossing permute is needed.
struct EvenOdd {
  VF even;
  VF odd;
};
Y_TIER_INLINE EvenOdd SplitPairs(const float* p) {
#if defined(Y_TIER_avx512)
  const VF a = LoadF(p);
  const VF b = LoadF(p + kLanes);
  const __m512i evenIndex = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i oddIndex = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  return {_mm512_permutex2var_ps(a, evenIndex, b), _mm512_permutex2var_ps(a, oddIndex, b)};
#elif defined(Y_TIER_avx2)
  const VF a = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 8), 1);
  const VF b = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 4)), _mm_loadu_ps(p + 12), 1);
  return {_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
#else
  const VF a = LoadF(p);
  const VF b = LoadF(p + kLanes);
  return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
#endif
}

// The even elements of the 2 * kLanes floats at p, in order. Where both halves are needed SplitPairs
// shares its loads between them; for the even ones alone the AVX2 tier needs two loads and a
// lane-crossing permute instead of four loads. The kLast form reads only the 2 * kLanes - 1 floats
// up to the last even one (the floats beyond it are not loaded: masked, or read one by one), so the
// last whole block of a gather needs nothing past its last sample.
template <bool kLast = false>
Y_TIER_INLINE VF EvenElements(const float* p) {
#if defined(Y_TIER_avx512)
  const __m512i evenIndex = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const VF b = kLast ? _mm512_maskz_loadu_ps(static_cast<__mmask16>(0x7FFF), p + kLanes) : LoadF(p + kLanes);
  return _mm512_permutex2var_ps(LoadF(p), evenIndex, b);
#elif defined(Y_TIER_avx2)
  // (p0 p2 p8 p10 | p4 p6 p12 p14): exchanging the middle 64-bit quarters puts them in order.
  const VF b = kLast ? _mm256_maskload_ps(p + kLanes, _mm256_setr_epi32(-1, -1, -1, -1, -1, -1, -1, 0)) : LoadF(p + kLanes);
  const VF even = _mm256_shuffle_ps(LoadF(p), b, _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(even), _MM_SHUFFLE(3, 1, 2, 0)));
#else
  if constexpr (kLast) {
    const VF b = _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p + kLanes)),
                               _mm_load_ss(p + kLanes + 2));
    return _mm_shuffle_ps(LoadF(p), b, _MM_SHUFFLE(2, 0, 2, 0));
  } else {
    return SplitPairs(p).even;
  }
#endif
}

// Every fourth element of the 4 * kLanes floats at p (p[0], p[4], ...), in order. The kLast form
// reads nothing past the last of them.
template <bool kLast = false>
Y_TIER_INLINE VF EveryFourth(const float* p) {
#if defined(Y_TIER_avx512)
  const __m512i index = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 0, 4, 8, 12, 16, 20, 24, 28);
  const VF last = kLast ? _mm512_maskz_loadu_ps(static_cast<__mmask16>(0x1FFF), p + 3 * kLanes) : LoadF(p + 3 * kLanes);
  const VF low = _mm512_permutex2var_ps(LoadF(p), index, LoadF(p + kLanes));
  const VF high = _mm512_permutex2var_ps(LoadF(p + 2 * kLanes), index, last);
  return _mm512_insertf32x8(low, _mm512_castps512_ps256(high), 1);
#elif defined(Y_TIER_avx2)
  // Quarters [p0..p3 | p16..p19], [p4.. | p20..], [p8.. | p24..], [p12.. | p28..]: interleaving the
  // low elements pairwise and joining the low halves gives (p0 p4 p8 p12 | p16 p20 p24 p28).
  const auto quarters = [p](int32_t k) {
    const __m128 high = kLast && k == 3 ? _mm_load_ss(p + 4 * k + 16) : _mm_loadu_ps(p + 4 * k + 16);
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 4 * k)), high, 1);
  };
  const VF ab = _mm256_unpacklo_ps(quarters(0), quarters(1));
  const VF cd = _mm256_unpacklo_ps(quarters(2), quarters(3));
  return _mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(1, 0, 1, 0));
#else
  const VF ab = _mm_unpacklo_ps(LoadF(p), LoadF(p + 4));
  const VF cd = _mm_unpacklo_ps(LoadF(p + 8), kLast ? _mm_load_ss(p + 12) : LoadF(p + 12));
  return _mm_movelh_ps(ab, cd);
#endif
}

}  // namespace

void DeinterleavePair(float* first, float* second, const float* src, int32_t count) {
#if defined(Y_TIER_avx512)
  if (count >= kNarrowStreamFloats) return tier_avx2::DeinterleavePair(first, second, src, count);
#endif
  const int64_t pairs = count / 2;  // nothing for count <= 1; an odd last sample is ignored
  int64_t k = 0;
  for (; BlockLeft(k, pairs); k += kLanes) {
    const EvenOdd split = SplitPairs(src + 2 * k);
    StoreF(first + k, split.even);
    StoreF(second + k, split.odd);
  }
  for (; k < pairs; ++k) {
    const float a = src[2 * k];
    const float b = src[2 * k + 1];
    first[k] = a;
    second[k] = b;
  }
}

namespace {

// kLanes samples p[0], p[stride], p[2 * stride], ... read one by one: exactly the samples addressed.
Y_TIER_INLINE __m128 QuadStrided(const float* p, int64_t stride) {
  return _mm_setr_ps(p[0], p[stride], p[2 * stride], p[3 * stride]);
}
Y_TIER_INLINE VF LoadStrided(const float* p, int64_t stride) {
#if defined(Y_TIER_avx512)
  const __m512 low = _mm512_castps256_ps512(
      _mm256_insertf128_ps(_mm256_castps128_ps256(QuadStrided(p, stride)), QuadStrided(p + 4 * stride, stride), 1));
  const __m256 high =
      _mm256_insertf128_ps(_mm256_castps128_ps256(QuadStrided(p + 8 * stride, stride)), QuadStrided(p + 12 * stride, stride), 1);
  return _mm512_insertf32x8(low, high, 1);
#elif defined(Y_TIER_avx2)
  return _mm256_insertf128_ps(_mm256_castps128_ps256(QuadStrided(p, stride)), QuadStrided(p + 4 * stride, stride), 1);
#else
  return QuadStrided(p, stride);
#endif
}

// Floats in a 64-byte cache line: from this stride on no two samples share a line.
constexpr int64_t kLineFloats = 16;

Y_TIER_INLINE void StoreOrAdd(bool accumulate, float* dst, VF v) { StoreF(dst, accumulate ? AddF(LoadF(dst), v) : v); }

// dst[i] = src[i * stride] (kAccumulate: dst[i] += src[i * stride]). No load reaches past
// src[(count - 1) * stride] for strides of 0 or more: the bodies of strides 2 and 4 load whole
// vectors of interleaved samples, up to stride - 1 floats beyond the last sample of the block, so
// the last block, when it is a whole one, takes the form that stops at its last sample.
template <bool kAccumulate>
Y_TIER_INLINE void Strided(float* dst, const float* src, int32_t count, int32_t stride) {
  int64_t i = 0;
  if (stride == 1) {
    if constexpr (kAccumulate) {
      Map2(
          dst, dst, src, count, [](VF d, VF s) { return AddF(d, s); }, [](float d, float s) { return d + s; });
    } else if (dst != src) {
      __builtin_memmove(dst, src, static_cast<uint64_t>(count) * sizeof(float));
    }
    return;
  }
  if (stride == 2) {
    for (; count - i > kLanes; i += kLanes) StoreOrAdd(kAccumulate, dst + i, EvenElements(src + 2 * i));
    // The last whole block loads nothing past its last sample, so it need not fall to the element
    // loop (a whole AVX-512 block of 16 elements at a count that is a multiple of 16).
    if (count - i == kLanes) {
      StoreOrAdd(kAccumulate, dst + i, EvenElements<true>(src + 2 * i));
      i += kLanes;
    }
  } else if (stride == 4) {
    for (; count - i > kLanes; i += kLanes) StoreOrAdd(kAccumulate, dst + i, EveryFourth(src + 4 * i));
    if (count - i == kLanes) {
      StoreOrAdd(kAccumulate, dst + i, EveryFourth<true>(src + 4 * i));
      i += kLanes;
    }
  } else if (stride >= kLineFloats || stride <= -kLineFloats) {
    // Every sample on a cache line of its own: the loads wait on the cache, not on the stores, and
    // the element loop below issues them in address order, which the processor's stream detection
    // follows. The vector body's loads come out of the compiler in a different order per tier
    // (the AVX2 one jumping four lines ahead and back), which measured up to a fifth slower.
  } else {
    // Every other stride, 0 and the small negative ones included: the samples are read one by one (exactly
    // those addressed) and stored as whole vectors. Cheaper than the hardware gather on processors
    // where that is microcoded, and than a store per sample everywhere.
    for (; BlockLeft(i, count); i += kLanes) StoreOrAdd(kAccumulate, dst + i, LoadStrided(src + i * stride, stride));
  }
  for (; i < count; ++i) {
    const float s = src[i * stride];
    if constexpr (kAccumulate) {
      dst[i] += s;
    } else {
      dst[i] = s;
    }
  }
}

}  // namespace

void GatherStrided(float* dst, const float* src, int32_t count, int32_t stride) {
  if (count <= 0) return;
#if defined(Y_TIER_avx512)
  if (stride == 2 && count >= kNarrowStreamFloats) return tier_avx2::GatherStrided(dst, src, count, stride);
#endif
  Strided<false>(dst, src, count, stride);
}

void AccumulateStrided(float* dst, const float* src, int32_t count, int32_t stride) {
  if (count <= 0) return;
  Strided<true>(dst, src, count, stride);
}

void ApplyLinearRamp(float* dst, const float* src, int32_t count, double start, double step) {
  MapRamp<false>(
      dst, src, count, start, step, [](VF r, VF s, VF) { return MulF(r, s); },
      [](float r, float s, float) { return r * s; });
}

void AddScaledArray(float* dst, const float* src, int32_t count, float gain) {
#if defined(Y_TIER_avx512)
  if (count >= kNarrowStreamFloats) return tier_avx2::AddScaledArray(dst, src, count, gain);
#endif
  const VF g = Set1F(gain);
  Map2(
      dst, dst, src, count, [&](VF d, VF s) { return MulAdd(s, g, d); },
      [&](float d, float s) { return MulAddScalar(s, gain, d); });
}

void AddWithLinearRamp(float* dst, const float* src, int32_t count, double start, double step) {
  MapRamp<true>(
      dst, src, count, start, step, [](VF r, VF s, VF d) { return MulAdd(r, s, d); },
      [](float r, float s, float d) { return MulAddScalar(r, s, d); });
}

void OffsetAndScale(float* dst, const float* src, int32_t count, float offset, float scale) {
  const VF o = Set1F(offset);
  const VF s = Set1F(scale);
  Map1(
      dst, src, count, [&](VF v) { return MulF(AddF(v, o), s); }, [&](float v) { return (v + offset) * scale; });
}

void OffsetScaleAndClamp(float* dst, const float* src, int32_t count, float offset, float scale, float lo, float hi) {
  const VF o = Set1F(offset);
  const VF s = Set1F(scale);
  const VF lov = Set1F(lo);
  const VF hiv = Set1F(hi);
  Map1(
      dst, src, count, [&](VF v) { return Clamp(MulF(AddF(v, o), s), lov, hiv); },
      [&](float v) { return ClampScalar((v + offset) * scale, lo, hi); });
}

void ScaleAndOffset(float* dst, const float* src, int32_t count, float scale, float offset) {
  const VF s = Set1F(scale);
  const VF o = Set1F(offset);
  Map1(
      dst, src, count, [&](VF v) { return MulAdd(v, s, o); }, [&](float v) { return MulAddScalar(v, scale, offset); });
}

void ScaleToTwo(float* dst1, float* dst2, const float* src, int32_t count, float gain) {
  const VF g = Set1F(gain);
  MapToTwo<false>(
      dst1, dst2, src, src, count, [&](VF v, VF) { return MulF(v, g); }, [&](float v, float) { return v * gain; });
}

void AddScaledToTwo(float* dst1, float* dst2, const float* src, int32_t count, float gain) {
  const VF g = Set1F(gain);
  MapToTwo<true>(
      dst1, dst2, src, src, count, [&](VF v, VF) { return MulF(v, g); }, [&](float v, float) { return v * gain; });
}

void MultiplyToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t count) {
  MapToTwo<false>(
      dst1, dst2, a, b, count, [](VF x, VF y) { return MulF(x, y); }, [](float x, float y) { return x * y; });
}

void AddProductToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t count) {
  MapToTwo<true>(
      dst1, dst2, a, b, count, [](VF x, VF y) { return MulF(x, y); }, [](float x, float y) { return x * y; });
}

void MultiplyScaled(float* dst, const float* a, const float* b, int32_t count, float gain) {
  const VF g = Set1F(gain);
  Map2(
      dst, a, b, count, [&](VF x, VF y) { return MulF(MulF(x, g), y); }, [&](float x, float y) { return (x * gain) * y; });
}

void AddMultiplyScaled(float* dst, const float* a, const float* b, int32_t count, float gain) {
  const VF g = Set1F(gain);
  Map3(
      dst, dst, a, b, count, [&](VF d, VF x, VF y) { return MulAdd(MulF(x, g), y, d); },
      [&](float d, float x, float y) { return MulAddScalar(x * gain, y, d); });
}

void MixTwo(float* dst, const float* a, const float* b, int32_t count, float gainA, float gainB) {
  const auto scalarOp = [&](float x, float y) { return MulAddScalar(x, gainA, y * gainB); };
#if defined(Y_TIER_avx512)
  if (count >= kNarrowStreamFloats) return tier_avx2::MixTwo(dst, a, b, count, gainA, gainB);
#elif defined(Y_TIER_avx2)
  if (count >= kNarrowStreamFloats) {
    const VN ga = Set1N(gainA);
    const VN gb = Set1N(gainB);
    return Map2Narrow(dst, a, b, count, [&](VN x, VN y) { return MulAddN(x, ga, MulN(y, gb)); }, scalarOp);
  }
#endif
  const VF ga = Set1F(gainA);
  const VF gb = Set1F(gainB);
  Map2(dst, a, b, count, [&](VF x, VF y) { return MulAdd(x, ga, MulF(y, gb)); }, scalarOp);
}

void MixInto(float* dst, const float* src, int32_t count, float gainDst, float gainSrc) {
  const VF gd = Set1F(gainDst);
  const VF gs = Set1F(gainSrc);
  Map2(
      dst, dst, src, count, [&](VF d, VF s) { return MulAdd(d, gd, MulF(s, gs)); },
      [&](float d, float s) { return MulAddScalar(d, gainDst, s * gainSrc); });
}

void MixIntoVarying(float* dst, const float* src, int32_t count, const float* gainDst, const float* gainSrc) {
  int64_t i = 0;
  for (; BlockLeft(i, count); i += kLanes) {
    StoreF(dst + i, MulAdd(LoadF(dst + i), LoadF(gainDst + i), MulF(LoadF(src + i), LoadF(gainSrc + i))));
  }
  for (; i < count; ++i) dst[i] = MulAddScalar(dst[i], gainDst[i], src[i] * gainSrc[i]);
}

void MixTwoWithLinearRamps(float* dst, const float* a, const float* b, int32_t count, double startA, double stepA,
                           double startB, double stepB) {
  int64_t i = 0;
  if (BlockLeft(i, count)) {
    VectorRamp rampA(startA, stepA);
    VectorRamp rampB(startB, stepB);
    for (; BlockLeft(i, count); i += kLanes) {
      const VF ra = rampA.Next();
      const VF rb = rampB.Next();
      StoreF(dst + i, MulAdd(ra, LoadF(a + i), MulF(rb, LoadF(b + i))));
    }
  }
  ScalarRamp rampA(startA, stepA, i);
  ScalarRamp rampB(startB, stepB, i);
  for (; i < count; ++i) {
    const float ra = rampA.Next();
    const float rb = rampB.Next();
    dst[i] = MulAddScalar(ra, a[i], rb * b[i]);
  }
}

void InterpolateArrays(float* dst, const float* a, const float* b, int32_t count, const float* t) {
  Map3(
      dst, a, b, t, count, [](VF x, VF y, VF w) { return MulAdd(SubF(y, x), w, x); },
      [](float x, float y, float w) { return MulAddScalar(y - x, w, x); });
}

void MultiplyConjugate(float* dst, const float* a, const float* b, int32_t count) {
  // Pairs (re, im). real = b.re * a.re + b.im * a.im, imaginary = b.re * a.im - b.im * a.re; the
  // second product enters with its sign flipped, so both become b.re * a + (the swapped product).
  const int64_t floats = 2 * static_cast<int64_t>(count);
  const VF oddSign = OddSignMask();
  int64_t i = 0;
  for (; BlockLeft(i, floats); i += kLanes) {
    const VF av = LoadF(a + i);
    const VF bv = LoadF(b + i);
    const VF bRe = ShuffleF<_MM_SHUFFLE(2, 2, 0, 0)>(bv, bv);
    const VF bIm = ShuffleF<_MM_SHUFFLE(3, 3, 1, 1)>(bv, bv);
    const VF aSwapped = ShuffleF<_MM_SHUFFLE(2, 3, 0, 1)>(av, av);
    StoreF(dst + i, MulAdd(bRe, av, XorF(MulF(bIm, aSwapped), oddSign)));
  }
  for (; i < floats; i += 2) {
    const float aRe = a[i];
    const float aIm = a[i + 1];
    const float bRe = b[i];
    const float bIm = b[i + 1];
    dst[i] = MulAddScalar(bRe, aRe, bIm * aIm);
    dst[i + 1] = MulAddScalar(bRe, aIm, -(bIm * aRe));
  }
}

#if defined(Y_TIER_sse)
// Slot 83's own SSE kernel: v[i] = w[i] * depth + v[i] with the product rounded first. Its AVX2 and
// AVX-512 entries are AddScaledArray's kernels.
void CombineAdd(float* v, const float* w, int32_t count, float depth) {
  const VF d = Set1F(depth);
  Map2(
      v, v, w, count, [&](VF x, VF y) { return AddF(MulF(y, d), x); }, [&](float x, float y) { return y * depth + x; });
}
#endif

}  // namespace Y_TIER_NS
