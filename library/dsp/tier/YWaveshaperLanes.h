// The lane vocabulary of the waveshaper kernels, one struct per group width of the tier being
// compiled: Lanes4 (xmm) in every tier, Lanes8 (ymm) in AVX2 and AVX-512, Lanes16 (zmm) in AVX-512.
// The tier differences live here: MulAdd is one fused step in AVX2 and AVX-512 and a rounded product
// plus a sum in SSE; lanes are chosen by and/andnot/or in SSE, by blends in AVX2 and by mask
// registers in AVX-512 (its xmm and ymm groups through AVX-512VL).
//
// Include only from library/dsp/tier/*.cpp: like YTierVector.h everything sits in namespace
// Y_TIER_NS, so no tier's instructions can reach baseline code under a shared name.
//
// Why not YTierVector.h: that vocabulary fixes one register width per tier, while a waveshaper
// kernel runs the same formula at several widths of one tier (its tail groups), which needs the
// width as a type (P::V, P::kLanes). Both keep the same per-tier MulAdd rule (fused in AVX2 and
// AVX-512, a rounded product and a sum in SSE).
#pragma once

// GCC 12's conversions build their "undefined" source vectors from self-initialised variables,
// which the uninitialised-use warnings report where they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstdint>

#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YTierMath.h"

#if !defined(Y_TIER_NS)
#error "tier sources are compiled with Y_TIER_NS set by the build"
#endif

#define Y_LANES_INLINE [[gnu::always_inline]] static inline

namespace Y_TIER_NS {
namespace waveshaper_lanes {

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
inline constexpr bool kFusedLanes = true;
#else
inline constexpr bool kFusedLanes = false;
#endif

// Scalar a * b + c under the tier's rule.
[[gnu::always_inline]] inline float MulAddScalarF(float a, float b, float c) {
  if constexpr (kFusedLanes) {
    return __builtin_fmaf(a, b, c);
  } else {
    return a * b + c;
  }
}
[[gnu::always_inline]] inline double MulAddScalarD(double a, double b, double c) {
  if constexpr (kFusedLanes) {
    return __builtin_fma(a, b, c);
  } else {
    return a * b + c;
  }
}

struct Lanes4 {
  static constexpr int32_t kLanes = 4;
  using V = __m128;
  using I = __m128i;
#if defined(Y_TIER_avx512)
  using M = __mmask8;
#else
  using M = __m128;
#endif
  Y_LANES_INLINE V Load(const float* p) { return _mm_loadu_ps(p); }
  Y_LANES_INLINE void Store(float* p, V v) { _mm_storeu_ps(p, v); }
  Y_LANES_INLINE V Set(float x) { return _mm_set1_ps(x); }
  Y_LANES_INLINE V Add(V a, V b) { return _mm_add_ps(a, b); }
  Y_LANES_INLINE V Sub(V a, V b) { return _mm_sub_ps(a, b); }
  Y_LANES_INLINE V Mul(V a, V b) { return _mm_mul_ps(a, b); }
  Y_LANES_INLINE V MulAdd(V a, V b, V c) {
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
    return _mm_fmadd_ps(a, b, c);
#else
    return _mm_add_ps(_mm_mul_ps(a, b), c);
#endif
  }
  Y_LANES_INLINE V And(V a, V b) { return _mm_and_ps(a, b); }
  Y_LANES_INLINE V Xor(V a, V b) { return _mm_xor_ps(a, b); }
  Y_LANES_INLINE V Abs(V a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
  Y_LANES_INLINE V Min(V a, V b) { return _mm_min_ps(a, b); }
  Y_LANES_INLINE V Max(V a, V b) { return _mm_max_ps(a, b); }
  Y_LANES_INLINE I Trunc(V a) { return _mm_cvttps_epi32(a); }
  Y_LANES_INLINE V ToFloat(I a) { return _mm_cvtepi32_ps(a); }
  Y_LANES_INLINE I EvenUp(I j) { return _mm_and_si128(_mm_add_epi32(j, _mm_set1_epi32(1)), _mm_set1_epi32(~1)); }
  Y_LANES_INLINE V SignOfBit2(I j) { return _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(j, _mm_set1_epi32(4)), 29)); }
#if defined(Y_TIER_avx512)
  Y_LANES_INLINE M Lt(V a, V b) { return _mm_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  Y_LANES_INLINE M Ge(V a, V b) { return _mm_cmp_ps_mask(a, b, _CMP_GE_OQ); }
  Y_LANES_INLINE M BitSet(I j, int32_t bit) { return _mm_test_epi32_mask(j, _mm_set1_epi32(bit)); }
  Y_LANES_INLINE V Select(M m, V yes, V no) { return _mm_mask_blend_ps(m, no, yes); }
#elif defined(Y_TIER_avx2)
  Y_LANES_INLINE M Lt(V a, V b) { return _mm_cmp_ps(a, b, _CMP_LT_OQ); }
  Y_LANES_INLINE M Ge(V a, V b) { return _mm_cmp_ps(a, b, _CMP_GE_OQ); }
  Y_LANES_INLINE M BitSet(I j, int32_t bit) {
    const I b = _mm_set1_epi32(bit);
    return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(j, b), b));
  }
  Y_LANES_INLINE V Select(M m, V yes, V no) { return _mm_blendv_ps(no, yes, m); }
#else
  Y_LANES_INLINE M Lt(V a, V b) { return _mm_cmplt_ps(a, b); }
  Y_LANES_INLINE M Ge(V a, V b) { return _mm_cmpge_ps(a, b); }
  Y_LANES_INLINE M BitSet(I j, int32_t bit) {
    const I b = _mm_set1_epi32(bit);
    return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(j, b), b));
  }
  Y_LANES_INLINE V Select(M m, V yes, V no) { return _mm_or_ps(_mm_and_ps(m, yes), _mm_andnot_ps(m, no)); }
#endif
};

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
struct Lanes8 {
  static constexpr int32_t kLanes = 8;
  using V = __m256;
  using I = __m256i;
#if defined(Y_TIER_avx512)
  using M = __mmask8;
#else
  using M = __m256;
#endif
  Y_LANES_INLINE V Load(const float* p) { return _mm256_loadu_ps(p); }
  Y_LANES_INLINE void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
  // The first n lanes (0 < n < 8) read, the others 0; written back, the first n only.
  Y_LANES_INLINE I FirstLanes(int32_t n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  Y_LANES_INLINE V LoadFirst(const float* p, int32_t n) { return _mm256_maskload_ps(p, FirstLanes(n)); }
  Y_LANES_INLINE void StoreFirst(float* p, V v, int32_t n) { _mm256_maskstore_ps(p, FirstLanes(n), v); }
  Y_LANES_INLINE V Set(float x) { return _mm256_set1_ps(x); }
  Y_LANES_INLINE V Add(V a, V b) { return _mm256_add_ps(a, b); }
  Y_LANES_INLINE V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
  Y_LANES_INLINE V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
  Y_LANES_INLINE V MulAdd(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
  Y_LANES_INLINE V And(V a, V b) { return _mm256_and_ps(a, b); }
  Y_LANES_INLINE V Xor(V a, V b) { return _mm256_xor_ps(a, b); }
  Y_LANES_INLINE V Abs(V a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
  Y_LANES_INLINE V Min(V a, V b) { return _mm256_min_ps(a, b); }
  Y_LANES_INLINE V Max(V a, V b) { return _mm256_max_ps(a, b); }
  Y_LANES_INLINE I Trunc(V a) { return _mm256_cvttps_epi32(a); }
  Y_LANES_INLINE V ToFloat(I a) { return _mm256_cvtepi32_ps(a); }
  Y_LANES_INLINE I EvenUp(I j) {
    return _mm256_and_si256(_mm256_add_epi32(j, _mm256_set1_epi32(1)), _mm256_set1_epi32(~1));
  }
  Y_LANES_INLINE V SignOfBit2(I j) {
    return _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_and_si256(j, _mm256_set1_epi32(4)), 29));
  }
#if defined(Y_TIER_avx512)
  Y_LANES_INLINE M Lt(V a, V b) { return _mm256_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  Y_LANES_INLINE M Ge(V a, V b) { return _mm256_cmp_ps_mask(a, b, _CMP_GE_OQ); }
  Y_LANES_INLINE M BitSet(I j, int32_t bit) { return _mm256_test_epi32_mask(j, _mm256_set1_epi32(bit)); }
  Y_LANES_INLINE V Select(M m, V yes, V no) { return _mm256_mask_blend_ps(m, no, yes); }
#else
  Y_LANES_INLINE M Lt(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  Y_LANES_INLINE M Ge(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
  Y_LANES_INLINE M BitSet(I j, int32_t bit) {
    const I b = _mm256_set1_epi32(bit);
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(j, b), b));
  }
  Y_LANES_INLINE V Select(M m, V yes, V no) { return _mm256_blendv_ps(no, yes, m); }
#endif
};
#endif

#if defined(Y_TIER_avx512)
struct Lanes16 {
  static constexpr int32_t kLanes = 16;
  using V = __m512;
  using I = __m512i;
  using M = __mmask16;
  Y_LANES_INLINE V Load(const float* p) { return _mm512_loadu_ps(p); }
  Y_LANES_INLINE void Store(float* p, V v) { _mm512_storeu_ps(p, v); }
  // The first n lanes (0 < n < 16) read, the others 0; written back, the first n only.
  Y_LANES_INLINE M FirstLanes(int32_t n) { return static_cast<M>(_bzhi_u32(0xFFFFu, static_cast<uint32_t>(n))); }
  Y_LANES_INLINE V LoadFirst(const float* p, int32_t n) { return _mm512_maskz_loadu_ps(FirstLanes(n), p); }
  Y_LANES_INLINE void StoreFirst(float* p, V v, int32_t n) { _mm512_mask_storeu_ps(p, FirstLanes(n), v); }
  Y_LANES_INLINE V Set(float x) { return _mm512_set1_ps(x); }
  Y_LANES_INLINE V Add(V a, V b) { return _mm512_add_ps(a, b); }
  Y_LANES_INLINE V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
  Y_LANES_INLINE V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
  Y_LANES_INLINE V MulAdd(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
  Y_LANES_INLINE V And(V a, V b) {
    return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  Y_LANES_INLINE V Xor(V a, V b) {
    return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  Y_LANES_INLINE V Abs(V a) {
    return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_set1_epi32(0x7FFFFFFF)));
  }
  Y_LANES_INLINE V Min(V a, V b) { return _mm512_mask_min_ps(a, static_cast<__mmask16>(0xFFFF), a, b); }
  Y_LANES_INLINE V Max(V a, V b) { return _mm512_max_ps(a, b); }
  Y_LANES_INLINE I Trunc(V a) {
    return _mm512_mask_cvttps_epi32(_mm512_setzero_si512(), static_cast<__mmask16>(0xFFFF), a);
  }
  Y_LANES_INLINE V ToFloat(I a) { return _mm512_cvtepi32_ps(a); }
  Y_LANES_INLINE I EvenUp(I j) {
    return _mm512_and_si512(_mm512_add_epi32(j, _mm512_set1_epi32(1)), _mm512_set1_epi32(~1));
  }
  Y_LANES_INLINE V SignOfBit2(I j) {
    return _mm512_castsi512_ps(_mm512_slli_epi32(_mm512_and_si512(j, _mm512_set1_epi32(4)), 29));
  }
  Y_LANES_INLINE M Lt(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  Y_LANES_INLINE M Ge(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
  Y_LANES_INLINE M BitSet(I j, int32_t bit) { return _mm512_test_epi32_mask(j, _mm512_set1_epi32(bit)); }
  Y_LANES_INLINE V Select(M m, V yes, V no) { return _mm512_mask_blend_ps(m, no, yes); }
};
#endif

// Two groups of P side by side as one group of twice the lanes: every operation is P's on the
// lower group and then on the upper, so each lane rounds exactly as in a group of P, while the two
// groups' independent dependency chains reach the processor interleaved in program order. A curve
// whose group is one long chain (the wide tiers' inline sine) keeps the floating-point scheduler
// full of the first group's waiting steps when the groups follow each other; interleaved, the second
// group's steps issue beside them. Only for curves built from P's operations alone (no library call
// or helper that names a register type).
template <class P>
struct PairOf {
  static constexpr int32_t kLanes = 2 * P::kLanes;
  struct V {
    typename P::V lo, hi;
  };
  struct I {
    typename P::I lo, hi;
  };
  struct M {
    typename P::M lo, hi;
  };
  Y_LANES_INLINE V Load(const float* p) { return {P::Load(p), P::Load(p + P::kLanes)}; }
  Y_LANES_INLINE void Store(float* p, V v) {
    P::Store(p, v.lo);
    P::Store(p + P::kLanes, v.hi);
  }
  Y_LANES_INLINE V Set(float x) { return {P::Set(x), P::Set(x)}; }
  Y_LANES_INLINE V Add(V a, V b) { return {P::Add(a.lo, b.lo), P::Add(a.hi, b.hi)}; }
  Y_LANES_INLINE V Sub(V a, V b) { return {P::Sub(a.lo, b.lo), P::Sub(a.hi, b.hi)}; }
  Y_LANES_INLINE V Mul(V a, V b) { return {P::Mul(a.lo, b.lo), P::Mul(a.hi, b.hi)}; }
  Y_LANES_INLINE V MulAdd(V a, V b, V c) { return {P::MulAdd(a.lo, b.lo, c.lo), P::MulAdd(a.hi, b.hi, c.hi)}; }
  Y_LANES_INLINE V And(V a, V b) { return {P::And(a.lo, b.lo), P::And(a.hi, b.hi)}; }
  Y_LANES_INLINE V Xor(V a, V b) { return {P::Xor(a.lo, b.lo), P::Xor(a.hi, b.hi)}; }
  Y_LANES_INLINE V Abs(V a) { return {P::Abs(a.lo), P::Abs(a.hi)}; }
  Y_LANES_INLINE V Min(V a, V b) { return {P::Min(a.lo, b.lo), P::Min(a.hi, b.hi)}; }
  Y_LANES_INLINE V Max(V a, V b) { return {P::Max(a.lo, b.lo), P::Max(a.hi, b.hi)}; }
  Y_LANES_INLINE I Trunc(V a) { return {P::Trunc(a.lo), P::Trunc(a.hi)}; }
  Y_LANES_INLINE V ToFloat(I a) { return {P::ToFloat(a.lo), P::ToFloat(a.hi)}; }
  Y_LANES_INLINE I EvenUp(I j) { return {P::EvenUp(j.lo), P::EvenUp(j.hi)}; }
  Y_LANES_INLINE V SignOfBit2(I j) { return {P::SignOfBit2(j.lo), P::SignOfBit2(j.hi)}; }
  Y_LANES_INLINE M Lt(V a, V b) { return {P::Lt(a.lo, b.lo), P::Lt(a.hi, b.hi)}; }
  Y_LANES_INLINE M Ge(V a, V b) { return {P::Ge(a.lo, b.lo), P::Ge(a.hi, b.hi)}; }
  Y_LANES_INLINE M BitSet(I j, int32_t bit) { return {P::BitSet(j.lo, bit), P::BitSet(j.hi, bit)}; }
  Y_LANES_INLINE V Select(M m, V yes, V no) { return {P::Select(m.lo, yes.lo, no.lo), P::Select(m.hi, yes.hi, no.hi)}; }
};

// The triangle fold into [0, 1] on every lane, with the integer part truncated into 32 bits. From
// 2^24 on every float is an even integer and folds to 0 (w * 0: NaN for infinity), as the single
// samples' fold gives it; this also keeps the undefined conversion of 2^31 and above out of the result.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupFold(typename P::V w) {
  using V = typename P::V;
  const auto n = P::Trunc(w);
  const V f = P::Sub(w, P::ToFloat(n));
  const V triangle = P::Select(P::BitSet(n, 1), P::Sub(P::Set(1.0f), f), f);
  return P::Select(P::Lt(w, P::Set(16777216.0f)), triangle, P::Mul(w, P::Set(0.0f)));
}

[[gnu::always_inline]] inline float SingleFold(float a) {
  if (!(a > 1.0f)) return a;
  if (!(a < 16777216.0f)) return a * 0.0f;
  const int32_t n = static_cast<int32_t>(a);
  const float f = a - static_cast<float>(n);
  return (n & 1) != 0 ? 1.0f - f : f;
}

// num / den in a group without dividing: the processor's reciprocal estimate r of den (ReciprocalEstimateV:
// 12 bits, 14 in AVX-512's 16-lane groups) and one correction step, q0 = num r, q = q0 + (num - den q0) r.
// SSE rounds every step; the fused tiers form den q0 - num and q0 - (den q0 - num) r as one multiply-add
// each, which the squared estimate error leaves within a few ulp of the division.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupQuotient(typename P::V num, typename P::V den) {
  using V = typename P::V;
  const V r = ReciprocalEstimateV(den);
  const V q0 = P::Mul(num, r);
  if constexpr (kFusedLanes) {
    const V residual = P::MulAdd(den, q0, P::Xor(num, P::Set(-0.0f)));
    return P::MulAdd(P::Xor(residual, P::Set(-0.0f)), r, q0);
  } else {
    return P::Add(q0, P::Mul(P::Sub(num, P::Mul(den, q0)), r));
  }
}

// num / den + addend, the knee of the threshold forms: SSE adds the addend to q0 before the
// correction, the fused tiers to the corrected quotient.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupQuotientPlus(typename P::V num, typename P::V den,
                                                              typename P::V addend) {
  using V = typename P::V;
  if constexpr (kFusedLanes) {
    return P::Add(GroupQuotient<P>(num, den), addend);
  } else {
    const V r = ReciprocalEstimateV(den);
    const V q0 = P::Mul(num, r);
    return P::Add(P::Add(q0, addend), P::Mul(P::Sub(num, P::Mul(den, q0)), r));
  }
}

// The output step of one sample every waveshaper kernel shares: the curve value s takes the input's
// sign, the even term (when the body has it) adds weight times the square of the smaller of |y| and
// |y - x|, and the mix blends with the dry input.
template <bool kEven>
[[gnu::always_inline]] inline float SingleOutput(float x, float s, float even, float mix) {
  const float y = x < 0.0f ? -s : s;
  const float d = y - x;
  if constexpr (kEven) {
    const float ad = __builtin_fabsf(d);
    const float ay = __builtin_fabsf(y);
    const float m = ad < ay ? ad : ay;
    return MulAddScalarF(MulAddScalarF(m * m, even, d), mix, x);
  } else {
    return MulAddScalarF(d, mix, x);
  }
}

// Whether a Shape's groups may run two at a time (PairOf): its kPairedGroups, false when it has none.
// The AVX-512 tier keeps single groups: its 32 registers and wider groups were never measured paired.
template <class Shape>
constexpr bool PairedGroups() {
#if defined(Y_TIER_avx512)
  return false;
#else
  if constexpr (requires { Shape::kPairedGroups; }) {
    return Shape::kPairedGroups;
  } else {
    return false;
  }
#endif
}

// The staging every waveshaper kernel shares: groups of the widest lanes the tier has (two at a time
// for a Shape that asks for it, PairedGroups), then the last count % lanes samples as one more group
// of them, padded with zeros. Every sample goes through the
// same lanes' formula wherever it lies in the block, so a block cut into other lengths (a host's
// smaller or odd blocks) shapes to the same bits. The wide tiers move the last group's samples in
// and out with masked loads and stores: a short block (one frame of a few channels) would otherwise
// pay two copy loops, each a library call, for a group it shapes in a few dozen instructions; the
// lanes hold the same values, the padding the same zeros. Shape offers
// `template <class L> static void GroupOf(params, out, in)` and `static float SingleOf(params, x)`.
template <class Shape, class Params>
[[gnu::always_inline]] inline void RunLaneGroups(const Params& p, float* out, const float* in, int32_t n) {
#if defined(Y_TIER_avx512)
  using Wide = Lanes16;
#elif defined(Y_TIER_avx2)
  using Wide = Lanes8;
#else
  using Wide = Lanes4;
#endif
  constexpr int32_t kWide = Wide::kLanes;
  int32_t i = 0;
  if constexpr (PairedGroups<Shape>()) {
    for (; i + 2 * kWide <= n; i += 2 * kWide) Shape::template GroupOf<PairOf<Wide>>(p, out + i, in + i);
  }
  for (; i + kWide <= n; i += kWide) Shape::template GroupOf<Wide>(p, out + i, in + i);
  if (i < n) {
    const int32_t rest = n - i;
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
    alignas(64) float lanesIn[kWide];
    alignas(64) float lanesOut[kWide];
    Wide::Store(lanesIn, Wide::LoadFirst(in + i, rest));
    Shape::template GroupOf<Wide>(p, lanesOut, lanesIn);
    Wide::StoreFirst(out + i, Wide::Load(lanesOut), rest);
#else
    alignas(64) float lanesIn[kWide] = {};
    alignas(64) float lanesOut[kWide];
    for (int32_t k = 0; k < rest; ++k) lanesIn[k] = in[i + k];
    Shape::template GroupOf<Wide>(p, lanesOut, lanesIn);
    for (int32_t k = 0; k < rest; ++k) out[i + k] = lanesOut[k];
#endif
  }
}

// The four plain kernels of every curve: plain, fold, threshold, threshold and fold.
enum ShapeVariant : int32_t { kShapePlain, kShapeFold, kShapeThreshold, kShapeThresholdFold };

// The record's fields and the values formed from them once per call; each curve reads the ones it
// needs.
struct ShapeParams {
  float mix, oneMinusMix, threshold, even, gain, clip, inputScale, outputScale, kneeGain;
  float curveGain;       // outputScale * gain, the plain and fold forms' one factor
  float oneMinusT;       // 1 - threshold, the threshold-and-fold form's folded excess mapped back
  float foldInputScale;  // (1 - threshold) * inputScale, groups of the threshold-and-fold form
  float inputGain;       // the gained and limited road's factor of every input (YWaveshaper::inputGain)
};

// A group's output from its shaped value s: the sign of x, the optional even term and the dry/wet
// mix, in the order the single samples' SingleOutput rounds them.
template <typename P, bool kEven>
[[gnu::always_inline]] inline typename P::V GroupOutput(const ShapeParams& p, typename P::V x, typename P::V s) {
  using F = typename P::V;
  const F y = P::Select(P::Lt(x, P::Set(0.0f)), P::Xor(s, P::Set(-0.0f)), s);
  const F dry = P::Mul(x, P::Set(p.oneMinusMix));
  F wet = y;
  if constexpr (kEven) {
    const F m = P::Min(P::Abs(P::Sub(y, x)), P::Abs(y));
    wet = P::MulAdd(P::Mul(m, m), P::Set(p.even), y);
  }
  return P::MulAdd(wet, P::Set(p.mix), dry);
}

// The limit to [-1, 1] of YVectorKernelTable::ClampArray, in its tier's order of the two compares
// (which decides what a NaN becomes: kept by the fused tiers, 1 in SSE).
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupUnitLimit(typename P::V v) {
  if constexpr (kFusedLanes) {
    return P::Max(P::Set(-1.0f), P::Min(P::Set(1.0f), v));
  } else {
    return P::Max(P::Min(v, P::Set(1.0f)), P::Set(-1.0f));
  }
}

// What every curve's plain kernels share around its own group and single-sample formulas: the record
// read once per call, the even term's branch taken once per call rather than per sample, and the
// staging of RunLaneGroups. With kGainedAndLimited (YWaveshaper::gainAndLimit) each group's inputs
// are first multiplied by the input gain and its outputs limited to [-1, 1], the operations of
// YVectorKernelTable::ApplyLinearRamp at step 0 before the shaper and of ClampArray after it, on the
// values in the registers instead of in passes of their own. Curve offers
//   template <class P, int32_t V, bool kEven> static P::V Group(const ShapeParams&, P::V x)
//   template <int32_t V, bool kEven> static float Single(const ShapeParams&, float x)
template <class Curve>
struct PlainShaper {
  template <int32_t V, bool kEven, bool kGainedAndLimited>
  struct Shape {
    static constexpr bool kPairedGroups = PairedGroups<Curve>();
    template <class L>
    static void GroupOf(const ShapeParams& p, float* out, const float* in) {
      if constexpr (kGainedAndLimited) {
        // The ramp's factor first, as ApplyLinearRamp multiplies.
        const typename L::V x = L::Mul(L::Set(p.inputGain), L::Load(in));
        L::Store(out, GroupUnitLimit<L>(Curve::template Group<L, V, kEven>(p, x)));
      } else {
        L::Store(out, Curve::template Group<L, V, kEven>(p, L::Load(in)));
      }
    }
    static float SingleOf(const ShapeParams& p, float x) { return Curve::template Single<V, kEven>(p, x); }
  };

  template <int32_t V, bool kEven, bool kGainedAndLimited>
  static void Body(const ShapeParams& p, float* out, const float* in, int32_t n) {
    RunLaneGroups<Shape<V, kEven, kGainedAndLimited>>(p, out, in, n);
  }

  template <int32_t V>
  static void Run(const void* waveshaper, const float* in, float* out, int32_t count) {
    if (count <= 0) return;
    const YWaveshaper& w = *static_cast<const YWaveshaper*>(waveshaper);
    ShapeParams p;
    p.mix = w.mix;
    p.threshold = w.threshold;
    p.even = w.evenAmount;
    p.gain = w.outputScale;
    p.clip = w.clipLevel;
    p.inputScale = w.drive;
    p.outputScale = w.curveScale;
    p.kneeGain = w.foldScale;
    p.oneMinusMix = 1.0f - p.mix;
    p.curveGain = p.outputScale * p.gain;
    p.oneMinusT = 1.0f - p.threshold;
    p.foldInputScale = kFusedLanes ? __builtin_fmaf(-p.threshold, p.inputScale, p.inputScale)
                                   : p.oneMinusT * p.inputScale;
    p.inputGain = w.inputGain;
    // A negative or NaN weight fails the test as well and runs the body without the term.
    const bool even = static_cast<double>(p.even) > 1e-8;
    if (w.gainAndLimit) {
      if (even) {
        Body<V, true, true>(p, out, in, count);
      } else {
        Body<V, false, true>(p, out, in, count);
      }
    } else if (even) {
      Body<V, true, false>(p, out, in, count);
    } else {
      Body<V, false, false>(p, out, in, count);
    }
  }
};

}  // namespace waveshaper_lanes
}  // namespace Y_TIER_NS

// The four entry points of a curve's plain kernels, Shape<Name>, Shape<Name>Fold,
// Shape<Name>Threshold and Shape<Name>ThresholdFold, each one variant of PlainShaper<Curve>. Use in
// namespace Y_TIER_NS.
#define Y_WAVESHAPER_PLAIN_KERNEL(Name, Curve, Variant)                                   \
  void Name(const void* waveshaper, void*, const float* in, float* out, int32_t count) { \
    waveshaper_lanes::PlainShaper<Curve>::Run<waveshaper_lanes::Variant>(waveshaper, in, out, count); \
  }
#define Y_WAVESHAPER_PLAIN_KERNELS(Name, Curve)                                  \
  Y_WAVESHAPER_PLAIN_KERNEL(Shape##Name, Curve, kShapePlain)                     \
  Y_WAVESHAPER_PLAIN_KERNEL(Shape##Name##Fold, Curve, kShapeFold)                \
  Y_WAVESHAPER_PLAIN_KERNEL(Shape##Name##Threshold, Curve, kShapeThreshold)      \
  Y_WAVESHAPER_PLAIN_KERNEL(Shape##Name##ThresholdFold, Curve, kShapeThresholdFold)

#undef Y_LANES_INLINE
