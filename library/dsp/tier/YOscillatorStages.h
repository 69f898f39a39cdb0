// What the oscillator kernels of one tier share (YOscillatorKernels.cpp, and any later source of
// shaping modes): the staging of a pass over a block, the amount of a sample, the two table reads
// for whole vectors and for single samples, and the named steps the modes are made of.
//
// Staging: a pass runs its vector body over whole registers of the tier (4, 8 or 16 lanes), then
// the wide tiers take what is left in one 8-lane (AVX-512) and one 4-lane stage, and the last 0-3
// samples go through the scalar tail. So in every tier exactly the last count % 4 samples of a
// pass are tail samples; the body is written once, as a template over the lane count, with the
// generic vectors of YTierMath.h.
//
// Like YTierVector.h everything sits in namespace Y_TIER_NS; include only from library/dsp/tier/.
#pragma once

#include <stdint.h>

#include "dsp/synthesis/YWavetable.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

// Whether two arrays of count floats do not overlap: the modes that read the phases again after
// writing output need them apart.
[[maybe_unused]] Y_TIER_INLINE bool Apart(const float* a, const float* b, int32_t count) {
  const uintptr_t x = reinterpret_cast<uintptr_t>(a);
  const uintptr_t y = reinterpret_cast<uintptr_t>(b);
  const uintptr_t bytes = static_cast<uintptr_t>(count) * sizeof(float);
  return x + bytes <= y || y + bytes <= x;
}

// Lane by lane through the run-time library (the SSE bodies).
template <typename F, typename Function>
Y_TIER_INLINE F PerLane(F x, Function function) {
  F y{};
  for (int j = 0; j < static_cast<int>(sizeof(F) / sizeof(float)); ++j) y[j] = function(x[j]);
  return y;
}

// The lane count of a stage, as a type, so that one generic lambda serves every stage.
template <int kN>
struct YOscWidth {
  static constexpr int kValue = kN;
};

template <int kN>
struct YOscUnsigned {
  typedef uint32_t U __attribute__((vector_size(4 * kN)));
};

template <int kN>
struct YOscLanes {
  using F = typename YFloatVector<kN>::F;
  using I = typename YFloatVector<kN>::I;
  using U = typename YOscUnsigned<kN>::U;
  using D = typename YDoubleVector<kN>::F;
};

// 0, 1, ..., kN - 1
template <int kN>
Y_TIER_INLINE typename YOscLanes<kN>::U LaneIndex() {
  typename YOscLanes<kN>::U k{};
  for (int j = 0; j < kN; ++j) k[j] = static_cast<uint32_t>(j);
  return k;
}

template <int kN>
Y_TIER_INLINE typename YOscLanes<kN>::F AbsV(typename YOscLanes<kN>::F v) {
  return Where(v < 0.0f, -v, v);
}

template <typename V>
Y_TIER_INLINE V LoadV(const float* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
Y_TIER_INLINE void StoreV(float* p, V v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// body(YOscWidth<n>{}, i) for every whole group of the stages; returns where the scalar tail starts.
template <typename Body>
Y_TIER_INLINE int32_t RunStaged(int32_t count, Body&& body) {
  int32_t i = 0;
  for (; count - i >= kLanes; i += kLanes) body(YOscWidth<kLanes>{}, i);
  if constexpr (kLanes == 16) {
    if (count - i >= 8) {
      body(YOscWidth<8>{}, i);
      i += 8;
    }
  }
  if constexpr (kLanes >= 8) {
    if (count - i >= 4) {
      body(YOscWidth<4>{}, i);
      i += 4;
    }
  }
  return i;
}

// Callers pass 0 or 30; anything else is clamped once per call, so that no tier shifts by an amount
// C++ leaves undefined (the processors would disagree: & 31 against saturation).
Y_TIER_INLINE int32_t ClampShift(int32_t shift) { return shift < 0 ? 0 : shift > 31 ? 31 : shift; }

// The first field of a table holder or of a reader (a pointer to a standard-layout record is a
// pointer to its first member).
Y_TIER_INLINE const float* TableOf(const void* holder) { return *static_cast<const float* const*>(holder); }

// The amount of sample `index` is amounts[index >> shift]; whole vectors are loaded when shift is 0.
// A vector whose samples share one amount (the usual case of a large shift) or two (it straddles
// the step) is one broadcast, or two and a blend at the lane where the index moves on: lane by
// lane, the 16 lanes of the AVX-512 tier went through a chain of 16 dependent inserts, which made
// the modes with a per-block amount run 1.1 to 1.3 times their AVX2 form.
template <int kN>
Y_TIER_INLINE typename YOscLanes<kN>::F AmountsV(const float* amounts, int64_t index, int32_t shift) {
  using F = typename YOscLanes<kN>::F;
  if (shift == 0) return LoadV<F>(amounts + index);
  const int64_t first = index >> shift;
  const int64_t last = (index + kN - 1) >> shift;
  if (first == last) return Splat<F>(amounts[first]);
  if (last == first + 1) {
    const uint32_t boundary = static_cast<uint32_t>((last << shift) - index);  // the first lane of amounts[last]
    return Where(LaneIndex<kN>() >= boundary, Splat<F>(amounts[last]), Splat<F>(amounts[first]));
  }
  F v;
  for (int j = 0; j < kN; ++j) v[j] = amounts[(index + j) >> shift];
  return v;
}

// The Catmull-Rom cubic through p, a, b, q at t (halfT = 0.5 * t) in the vector bodies' grouping,
// ((0.5 t c3 + c2) t + c1) t + a, and in the tails' grouping; they may differ in the last bit.
template <typename F>
Y_TIER_INLINE F CubicBodyV(F p, F a, F b, F q, F t, F halfT) {
  const F c3 = (a - b) * 3.0f - p + q;
  const F c2 = (b * 2.0f + p) - (a * 5.0f + q) * 0.5f;
  const F c1 = (b - p) * 0.5f;
  return FmaV(FmaV(FmaV(halfT, c3, c2), t, c1), t, a);
}
Y_TIER_INLINE float CubicTailScalar(float p, float a, float b, float q, float t) {
  const float c3 = (a - b) * 3.0f - p + q;
  const float inner = MulAddScalar(c3, t, -5.0f * a - q);
  const float u = (b * 2.0f + p) + 0.5f * inner;
  return MulAddScalar(MulAddScalar(u, t, 0.5f * (b - p)), t, a);
}

// T[v] and T[(v + 1) & 0x1FFF] for indices v in 0..8191. The wide tiers gather both as one 64-bit
// element from min(v, 8190), so no lane reads past point 8191, and fix up the lanes at 8191 (whose
// neighbour is point 0); half as many elements as two gathers of floats. The SSE tier loads singly.
template <int kN>
Y_TIER_INLINE void GatherNeighboursV(const float* table, typename YOscLanes<kN>::U v, typename YOscLanes<kN>::F& first,
                                     typename YOscLanes<kN>::F& second) {
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  using F = typename YOscLanes<kN>::F;
  using I = typename YOscLanes<kN>::I;
  const auto atEnd = v == static_cast<uint32_t>(kWavetableMask);
  const I base = (I)Where(atEnd, v - 1u, v);
  const long long* pairs = reinterpret_cast<const long long*>(table);
  F even, odd;
  if constexpr (kN == 4) {
    const __m256 q = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, (__m128i)base, 4));
    const __m256 split = _mm256_permutevar8x32_ps(q, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    even = (F)_mm256_castps256_ps128(split);
    odd = (F)_mm256_extractf128_ps(split, 1);
  } else if constexpr (kN == 8) {
    const __m256i index = (__m256i)base;
    const __m256 q0 = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(index), 4));
    const __m256 q1 = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(index, 1), 4));
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256 s0 = _mm256_permutevar8x32_ps(q0, order);
    const __m256 s1 = _mm256_permutevar8x32_ps(q1, order);
    even = (F)_mm256_permute2f128_ps(s0, s1, 0x20);
    odd = (F)_mm256_permute2f128_ps(s0, s1, 0x31);
  } else {
#if defined(Y_TIER_avx512)
    const __m512i index = (__m512i)base;
    const __mmask8 all = static_cast<__mmask8>(0xFF);
    const __m512 q0 = _mm512_castsi512_ps(
        _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), all, _mm512_castsi512_si256(index), pairs, 4));
    const __m512 q1 = _mm512_castsi512_ps(
        _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), all, _mm512_extracti64x4_epi64(index, 1), pairs, 4));
    const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odds = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    even = (F)_mm512_permutex2var_ps(q0, evens, q1);
    odd = (F)_mm512_permutex2var_ps(q0, odds, q1);
#endif
  }
  first = Where(atEnd, odd, even);
  second = Where(atEnd, Splat<F>(table[0]), odd);
#else
  for (int j = 0; j < kN; ++j) {
    first[j] = table[v[j]];
    second[j] = table[(v[j] + 1) & kWavetableMask];
  }
#endif
}

// The reads at phases x: X = x * 8192 (exact), i = trunc(X), t = X - i; every index & 0x1FFF.
template <int kN>
Y_TIER_INLINE typename YOscLanes<kN>::F ReadLinearV(const float* table, typename YOscLanes<kN>::F x) {
  using L = YOscLanes<kN>;
  using F = typename L::F;
  using I = typename L::I;
  using U = typename L::U;
  const F big = x * 8192.0f;
  const I i = TruncToInt(big);
  const F t = big - __builtin_convertvector(i, F);
  F a, b;
  GatherNeighboursV<kN>(table, (U)i & kWavetableMask, a, b);
  return FmaV(b - a, t, a);
}
template <int kN>
Y_TIER_INLINE typename YOscLanes<kN>::F ReadCubicV(const float* table, typename YOscLanes<kN>::F x) {
  using L = YOscLanes<kN>;
  using F = typename L::F;
  using I = typename L::I;
  using U = typename L::U;
  const F big = x * 8192.0f;
  const I i = TruncToInt(big);
  const F t = big - __builtin_convertvector(i, F);
  const U u = (U)i;
  F p, a, b, q;
  GatherNeighboursV<kN>(table, (u - 1) & kWavetableMask, p, a);
  GatherNeighboursV<kN>(table, (u + 1) & kWavetableMask, b, q);
  return CubicBodyV(p, a, b, q, t, t * 0.5f);
}
// A NaN or out-of-range position truncates to 0x80000000, which the index mask turns into point 0.
Y_TIER_INLINE float ReadLinearScalar(const float* table, float x) {
  const float big = x * 8192.0f;
  const int32_t i = TruncateScalar(big);
  const float t = big - static_cast<float>(i);
  const uint32_t u = static_cast<uint32_t>(i);
  const float a = table[u & kWavetableMask];
  const float b = table[(u + 1) & kWavetableMask];
  return MulAddScalar(b - a, t, a);
}
Y_TIER_INLINE float ReadCubicScalar(const float* table, float x) {
  const float big = x * 8192.0f;
  const int32_t i = TruncateScalar(big);
  const float t = big - static_cast<float>(i);
  const uint32_t u = static_cast<uint32_t>(i);
  return CubicTailScalar(table[(u - 1) & kWavetableMask], table[u & kWavetableMask],
                         table[(u + 1) & kWavetableMask], table[(u + 2) & kWavetableMask], t);
}

// The named steps of the modes (YOscillatorKernels.cpp). `shift` is already clamped; `start` offsets
// the amount index: the amount of sample i is amounts[(start + i) >> shift]. The warps read phases[i]
// before writing output[i], so they may work in place.
//
// The final read of a mode, in place on output: the cubic read through a WavetableReader when
// interpolate is set, else the linear read.
void ReadTableInPlace(const void* table, float* output, int32_t count, uint8_t interpolate);
// Reads phases into output (distinct arrays or the same), linear or cubic as interpolate says.
void ReadTable(const void* table, float* output, const float* phases, int32_t count, uint8_t interpolate);
void MidpointShiftPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                         int32_t count);
void PowerBendPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                     int32_t count);
void SqueezePhases(float* output, const float* phases, const float* amounts, int32_t shift, int32_t count);
void SyncPhases(float* output, const float* phases, const float* amounts, int32_t shift, int32_t count);
void ChirpPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                 int32_t count);
// output[i] *= window(phases[i]); output and phases must be distinct.
void ApplyEdgeFadeWindow(float* output, const float* phases, int32_t count);
void ApplyHannWindow(float* output, const float* phases, int32_t count);
void ApplyRingSine(float* output, const float* phases, const float* amounts, int32_t shift, int32_t count);

}  // namespace Y_TIER_NS
