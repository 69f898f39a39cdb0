// The vector vocabulary of the tier sources. Each kernel is written once against these names; the
// tier being compiled (Y_TIER_avx512, Y_TIER_avx2, else the SSE2 baseline) decides the registers:
//
//   VF  kLanes floats (4 / 8 / 16)          VD  kLanes / 2 doubles, two of them make one VF
//   OddSignMask()  -0 in the odd lanes, 0 in the even lanes (the imaginary parts of pairs)
//
// Arithmetic rules that differ between tiers live here and nowhere else:
//   MulAdd(a, b, c)  a * b + c: one fused multiply-add in the AVX2 and AVX-512 tiers, a rounded
//                    product and a sum in the SSE tier (the scalar MulAddScalar follows the same rule)
//   Clamp(v, lo, hi) the SSE tier takes min(v, hi) then max(u, lo), each keeping the first operand when
//                    the comparison holds, so a NaN becomes hi; the wide tiers swap the operands, so a
//                    NaN passes through
//   LoadOnceF(p)     LoadF whose value every use takes from its register: in the AVX-512 tier g++ 12
//                    otherwise folds each use of a load into its instruction as a memory operand of
//                    its own, so a value used three times is read three times (see there)
//
// Include only from library/dsp/tier/*.cpp: everything here sits in namespace Y_TIER_NS, so no
// instruction of one tier can be shared with another or with baseline code under a common name.
//
// One of two vocabularies: this one names the tier's single widest register, for kernels that walk
// a block at that width. The waveshaper kernels step down through every narrower width in the same
// tier (16, then 8, then 4 lanes) with one formula, so they take widths as a type parameter instead
// (YWaveshaperLanes.h); the arithmetic rules above are the same in both.
#pragma once

// GCC 12's AVX-512 headers build their "undefined" vectors from self-initialised variables, which
// -Wmaybe-uninitialized reports wherever such an intrinsic is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstdint>

#if !defined(Y_TIER_NS)
#error "tier sources are compiled with Y_TIER_NS set by the build"
#endif

#define Y_TIER_INLINE [[gnu::always_inline]] inline
// The same for a lambda, after its parameter list (g++ leaves a lambda of some size out of line).
#define Y_TIER_LAMBDA_INLINE __attribute__((always_inline))

namespace Y_TIER_NS {

#if defined(Y_TIER_avx512)

inline constexpr bool kFused = true;
inline constexpr int32_t kLanes = 16;
using VF = __m512;
using VD = __m512d;

Y_TIER_INLINE VF LoadF(const float* p) { return _mm512_loadu_ps(p); }
// The streaming combines use their input three times; with each use a load of its own, a block of
// 32 floats made seven 64-byte loads where the AVX2 form makes four, and on a processor that reads
// 64 bytes a cycle the AVX-512 loop waited on the loads: 1.3 to 1.5 times its AVX2 form on arrays
// in the first-level cache. The empty statement only hides where the value came from, so it stays
// in its register; the arithmetic, and so every result, is the same.
Y_TIER_INLINE VF LoadOnceF(const float* p) {
  VF v = _mm512_loadu_ps(p);
  asm("" : "+v"(v));
  return v;
}
Y_TIER_INLINE void StoreF(float* p, VF v) { _mm512_storeu_ps(p, v); }
Y_TIER_INLINE VF Set1F(float x) { return _mm512_set1_ps(x); }
Y_TIER_INLINE VF AddF(VF a, VF b) { return _mm512_add_ps(a, b); }
Y_TIER_INLINE VF SubF(VF a, VF b) { return _mm512_sub_ps(a, b); }
Y_TIER_INLINE VF MulF(VF a, VF b) { return _mm512_mul_ps(a, b); }
Y_TIER_INLINE VF XorF(VF a, VF b) { return _mm512_xor_ps(a, b); }
// The full-mask forms: the plain ones pass an undefined vector to the builtin, which g++ 12 reports
// as an uninitialised use at -Os. With every lane selected the instruction is the same.
Y_TIER_INLINE VF MinF(VF a, VF b) { return _mm512_mask_min_ps(a, static_cast<__mmask16>(0xFFFF), a, b); }
Y_TIER_INLINE VF MaxF(VF a, VF b) { return _mm512_mask_max_ps(a, static_cast<__mmask16>(0xFFFF), a, b); }
Y_TIER_INLINE VF MulAdd(VF a, VF b, VF c) { return _mm512_fmadd_ps(a, b, c); }
Y_TIER_INLINE VF Floor(VF x) { return _mm512_roundscale_ps(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
template <int kImm>
Y_TIER_INLINE VF ShuffleF(VF a, VF b) {  // per 128-bit lane, like SHUFPS
  return _mm512_shuffle_ps(a, b, kImm);
}
Y_TIER_INLINE VF OddSignMask() { return _mm512_castsi512_ps(_mm512_set1_epi64(INT64_MIN)); }
// Half-width forms of the same arithmetic in 256-bit registers, for the short in-place combines
// (MapHalf1 in YTierMap.h).
using VH = __m256;
inline constexpr int32_t kHalfLanes = 8;
Y_TIER_INLINE VH LoadH(const float* p) { return _mm256_loadu_ps(p); }
Y_TIER_INLINE void StoreH(float* p, VH v) { _mm256_storeu_ps(p, v); }
Y_TIER_INLINE VH Set1H(float x) { return _mm256_set1_ps(x); }
Y_TIER_INLINE VH SubH(VH a, VH b) { return _mm256_sub_ps(a, b); }
Y_TIER_INLINE VH XorH(VH a, VH b) { return _mm256_xor_ps(a, b); }
Y_TIER_INLINE VH MinH(VH a, VH b) { return _mm256_min_ps(a, b); }
Y_TIER_INLINE VH MaxH(VH a, VH b) { return _mm256_max_ps(a, b); }
Y_TIER_INLINE VH MulAddH(VH a, VH b, VH c) { return _mm256_fmadd_ps(a, b, c); }

Y_TIER_INLINE VD Set1D(double x) { return _mm512_set1_pd(x); }
Y_TIER_INLINE VD AddD(VD a, VD b) { return _mm512_add_pd(a, b); }
Y_TIER_INLINE VD MulAddD(VD a, VD b, VD c) { return _mm512_fmadd_pd(a, b, c); }
Y_TIER_INLINE VD IndexLowD() { return _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7); }
Y_TIER_INLINE VD IndexHighD() { return _mm512_setr_pd(8, 9, 10, 11, 12, 13, 14, 15); }
Y_TIER_INLINE VF ToFloat(VD low, VD high) {
  return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(low)), _mm512_cvtpd_ps(high), 1);
}

#elif defined(Y_TIER_avx2)

inline constexpr bool kFused = true;
inline constexpr int32_t kLanes = 8;
using VF = __m256;
using VD = __m256d;

Y_TIER_INLINE VF LoadF(const float* p) { return _mm256_loadu_ps(p); }
Y_TIER_INLINE VF LoadOnceF(const float* p) { return LoadF(p); }
Y_TIER_INLINE void StoreF(float* p, VF v) { _mm256_storeu_ps(p, v); }
Y_TIER_INLINE VF Set1F(float x) { return _mm256_set1_ps(x); }
Y_TIER_INLINE VF AddF(VF a, VF b) { return _mm256_add_ps(a, b); }
Y_TIER_INLINE VF SubF(VF a, VF b) { return _mm256_sub_ps(a, b); }
Y_TIER_INLINE VF MulF(VF a, VF b) { return _mm256_mul_ps(a, b); }
Y_TIER_INLINE VF XorF(VF a, VF b) { return _mm256_xor_ps(a, b); }
Y_TIER_INLINE VF MinF(VF a, VF b) { return _mm256_min_ps(a, b); }
Y_TIER_INLINE VF MaxF(VF a, VF b) { return _mm256_max_ps(a, b); }
Y_TIER_INLINE VF MulAdd(VF a, VF b, VF c) { return _mm256_fmadd_ps(a, b, c); }
// Four-lane forms of the same fused arithmetic, for the loops that stream faster through 128-bit
// registers (see kNarrowStreamFloats).
using VN = __m128;
Y_TIER_INLINE VN LoadN(const float* p) { return _mm_loadu_ps(p); }
Y_TIER_INLINE void StoreN(float* p, VN v) { _mm_storeu_ps(p, v); }
Y_TIER_INLINE VN Set1N(float x) { return _mm_set1_ps(x); }
Y_TIER_INLINE VN MulN(VN a, VN b) { return _mm_mul_ps(a, b); }
Y_TIER_INLINE VN MulAddN(VN a, VN b, VN c) { return _mm_fmadd_ps(a, b, c); }
Y_TIER_INLINE VF Floor(VF x) { return _mm256_round_ps(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
template <int kImm>
Y_TIER_INLINE VF ShuffleF(VF a, VF b) {
  return _mm256_shuffle_ps(a, b, kImm);
}
Y_TIER_INLINE VF OddSignMask() { return _mm256_castsi256_ps(_mm256_set1_epi64x(INT64_MIN)); }

Y_TIER_INLINE VD Set1D(double x) { return _mm256_set1_pd(x); }
Y_TIER_INLINE VD AddD(VD a, VD b) { return _mm256_add_pd(a, b); }
Y_TIER_INLINE VD MulAddD(VD a, VD b, VD c) { return _mm256_fmadd_pd(a, b, c); }
Y_TIER_INLINE VD IndexLowD() { return _mm256_setr_pd(0, 1, 2, 3); }
Y_TIER_INLINE VD IndexHighD() { return _mm256_setr_pd(4, 5, 6, 7); }
Y_TIER_INLINE VF ToFloat(VD low, VD high) { return _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low)); }

#else  // SSE2 baseline

inline constexpr bool kFused = false;
inline constexpr int32_t kLanes = 4;
using VF = __m128;
using VD = __m128d;

Y_TIER_INLINE VF LoadF(const float* p) { return _mm_loadu_ps(p); }
Y_TIER_INLINE VF LoadOnceF(const float* p) { return LoadF(p); }
Y_TIER_INLINE void StoreF(float* p, VF v) { _mm_storeu_ps(p, v); }
Y_TIER_INLINE VF Set1F(float x) { return _mm_set1_ps(x); }
Y_TIER_INLINE VF AddF(VF a, VF b) { return _mm_add_ps(a, b); }
Y_TIER_INLINE VF SubF(VF a, VF b) { return _mm_sub_ps(a, b); }
Y_TIER_INLINE VF MulF(VF a, VF b) { return _mm_mul_ps(a, b); }
Y_TIER_INLINE VF XorF(VF a, VF b) { return _mm_xor_ps(a, b); }
Y_TIER_INLINE VF MinF(VF a, VF b) { return _mm_min_ps(a, b); }
Y_TIER_INLINE VF MaxF(VF a, VF b) { return _mm_max_ps(a, b); }
Y_TIER_INLINE VF MulAdd(VF a, VF b, VF c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
// floor with SSE2 only: truncate, step down where the truncation rose above x, and keep values of
// 2^23 and beyond (already whole) and NaN as they are. The sign of x is put back so that -0 stays
// -0, as floorf gives it.
Y_TIER_INLINE VF Floor(VF x) {
  const __m128 signMask = _mm_set1_ps(-0.0f);
  const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(signMask, x), _mm_set1_ps(8388608.0f));
  const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
  const __m128 stepDown = _mm_and_ps(_mm_cmpgt_ps(truncated, x), _mm_set1_ps(1.0f));
  const __m128 floored = _mm_or_ps(_mm_sub_ps(truncated, stepDown), _mm_and_ps(x, signMask));
  return _mm_or_ps(_mm_and_ps(small, floored), _mm_andnot_ps(small, x));
}
template <int kImm>
Y_TIER_INLINE VF ShuffleF(VF a, VF b) {
  return _mm_shuffle_ps(a, b, kImm);
}
Y_TIER_INLINE VF OddSignMask() { return _mm_castsi128_ps(_mm_set1_epi64x(INT64_MIN)); }

Y_TIER_INLINE VD Set1D(double x) { return _mm_set1_pd(x); }
Y_TIER_INLINE VD AddD(VD a, VD b) { return _mm_add_pd(a, b); }
Y_TIER_INLINE VD MulAddD(VD a, VD b, VD c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
Y_TIER_INLINE VD IndexLowD() { return _mm_setr_pd(0, 1); }
Y_TIER_INLINE VD IndexHighD() { return _mm_setr_pd(2, 3); }
Y_TIER_INLINE VF ToFloat(VD low, VD high) { return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)); }

#endif

// Lane tests whose result is only asked "any lane?": a comparison keeps its lanes in the tier's own
// form (an all-ones vector lane in the SSE and AVX2 tiers, a mask register bit in the AVX-512 tier),
// masks are or-ed in that form and tested once, so a scan pays one branch per group of vectors.
//   AbsF(v)              |v| by clearing the sign bit (NaN stays NaN, -0 becomes +0)
//   AtLeast(a, b)        a >= b, ordered: a lane with a NaN on either side is never set
//   AnySet(m)            true when some lane of m is set
#if defined(Y_TIER_avx512)
using MF = __mmask16;
Y_TIER_INLINE VF AbsF(VF v) {
  return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(v), _mm512_set1_epi32(0x7FFFFFFF)));
}
Y_TIER_INLINE MF AtLeast(VF a, VF b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
Y_TIER_INLINE MF OrMask(MF a, MF b) { return static_cast<MF>(a | b); }
Y_TIER_INLINE bool AnySet(MF m) { return m != 0; }
#elif defined(Y_TIER_avx2)
using MF = __m256;
Y_TIER_INLINE VF AbsF(VF v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
Y_TIER_INLINE MF AtLeast(VF a, VF b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
Y_TIER_INLINE MF OrMask(MF a, MF b) { return _mm256_or_ps(a, b); }
Y_TIER_INLINE bool AnySet(MF m) { return _mm256_movemask_ps(m) != 0; }
#else
using MF = __m128;
Y_TIER_INLINE VF AbsF(VF v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
Y_TIER_INLINE MF AtLeast(VF a, VF b) { return _mm_cmpge_ps(a, b); }  // CMPLEPS with the operands swapped: ordered
Y_TIER_INLINE MF OrMask(MF a, MF b) { return _mm_or_ps(a, b); }
Y_TIER_INLINE bool AnySet(MF m) { return _mm_movemask_ps(m) != 0; }
#endif

// Scalar forms for the elements after the vector body, with the same rounding as the vector forms.
Y_TIER_INLINE float MulAddScalar(float a, float b, float c) {
  if constexpr (kFused) {
    return __builtin_fmaf(a, b, c);
  } else {
    return a * b + c;
  }
}
Y_TIER_INLINE double MulAddScalar(double a, double b, double c) {
  if constexpr (kFused) {
    return __builtin_fma(a, b, c);
  } else {
    return a * b + c;
  }
}

Y_TIER_INLINE VF Clamp(VF v, VF lo, VF hi) {
  if constexpr (kFused) {
    return MaxF(lo, MinF(hi, v));
  } else {
    return MaxF(MinF(v, hi), lo);
  }
}
Y_TIER_INLINE float ClampScalar(float v, float lo, float hi) {
  if constexpr (kFused) {
    const float u = hi < v ? hi : v;
    return lo > u ? lo : u;
  } else {
    const float u = v < hi ? v : hi;
    return u > lo ? u : lo;
  }
}

// Truncation toward zero by the processor's conversion: NaN and anything out of range give
// 0x80000000 (INT32_MIN), where a C++ cast would be undefined.
Y_TIER_INLINE int32_t TruncateScalar(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }

// A linear ramp start + i * step formed in double as running sums: the kLanes lanes of a block
// start at start + k * step and each advances by kLanes * step per block. After the blocks the
// elements restart exactly at start + i * step and add step per element (ScalarRamp).
struct VectorRamp {
  VD low;
  VD high;
  VD increment;
  Y_TIER_INLINE VectorRamp(double start, double step)
      : low(MulAddD(IndexLowD(), Set1D(step), Set1D(start))),
        high(MulAddD(IndexHighD(), Set1D(step), Set1D(start))),
        increment(Set1D(static_cast<double>(kLanes) * step)) {}
  // The next block of ramp values rounded to float.
  Y_TIER_INLINE VF Next() {
    const VF values = ToFloat(low, high);
    low = AddD(low, increment);
    high = AddD(high, increment);
    return values;
  }
};

struct ScalarRamp {
  double value;
  double step;
  Y_TIER_INLINE ScalarRamp(double start, double rampStep, int64_t index)
      : value(MulAddScalar(static_cast<double>(index), rampStep, start)), step(rampStep) {}
  Y_TIER_INLINE float Next() {
    const float v = static_cast<float>(value);
    value += step;
    return v;
  }
};

// From this many floats on, the AVX-512 forms of the plain streaming kernels (the constant and
// per-sample combines, the stride-2 gather and the pair split, the negation, the scaled addition,
// the two-input sums into a third array) hand the work to their AVX2 forms, which give the same
// results. Such arrays outgrow a 1 MB second-level cache and
// the loop waits on the third level, where the 512-bit bodies measured 5 to 30% slower than the
// 256-bit ones on a processor that executes 512-bit operations as two 256-bit halves (and split
// every 64-byte access of an array that is only 32-byte aligned across two cache lines); below it
// they are as fast or faster. The kernels that read two arrays and write a third one (MixTwo, the
// two-channel power sum) go one step narrower in the AVX2 tier too: there 256-bit loops ran 5 to 9%
// behind the SSE tier's 128-bit ones at 1M floats (three 4 MB streams from the third level, each
// stored line first fetched), and the same fused arithmetic in four-lane registers (VN) runs as
// fast as the SSE loop; arrays past the third level take the same time either way.
inline constexpr int32_t kNarrowStreamFloats = 1 << 18;

// Blocks of kLanes left from index i to n (no overflow near the int32 limit).
Y_TIER_INLINE bool BlockLeft(int64_t i, int64_t n, int64_t lanes = kLanes) { return n - i >= lanes; }

}  // namespace Y_TIER_NS

// ---- integer lanes: 32-bit words, also read as pairs of 16-bit lanes (pixel rows) ----
//   VI  kWordLanes 32-bit words (4 / 8 / 16); the 16-bit operations see twice as many lanes
// Every tier computes the same integers: the forms differ only in register width, and the AVX-512
// tier takes the zero-masked shifts and widening for the reason given at MinF above.
namespace Y_TIER_NS {

#if defined(Y_TIER_avx512)

inline constexpr int32_t kWordLanes = 16;
using VI = __m512i;

Y_TIER_INLINE VI LoadI(const void* p) { return _mm512_loadu_si512(p); }
Y_TIER_INLINE void StoreI(void* p, VI v) { _mm512_storeu_si512(p, v); }
Y_TIER_INLINE VI Set1I(int32_t x) { return _mm512_set1_epi32(x); }
Y_TIER_INLINE VI AddI32(VI a, VI b) { return _mm512_add_epi32(a, b); }
Y_TIER_INLINE VI SubI32(VI a, VI b) { return _mm512_sub_epi32(a, b); }
Y_TIER_INLINE VI AddI16(VI a, VI b) { return _mm512_add_epi16(a, b); }
Y_TIER_INLINE VI MulLowI16(VI a, VI b) { return _mm512_mullo_epi16(a, b); }
Y_TIER_INLINE VI AndI(VI a, VI b) { return _mm512_and_si512(a, b); }
Y_TIER_INLINE VI OrI(VI a, VI b) { return _mm512_or_si512(a, b); }
template <unsigned kBits>
Y_TIER_INLINE VI ShiftLeftI32(VI a) { return _mm512_maskz_slli_epi32(static_cast<__mmask16>(0xFFFF), a, kBits); }
template <unsigned kBits>
Y_TIER_INLINE VI ShiftRightI32(VI a) { return _mm512_maskz_srli_epi32(static_cast<__mmask16>(0xFFFF), a, kBits); }
template <unsigned kBits>
Y_TIER_INLINE VI ShiftRightI16(VI a) { return _mm512_maskz_srli_epi16(static_cast<__mmask32>(0xFFFFFFFF), a, kBits); }
// All ones in the words where a == b, zero elsewhere.
Y_TIER_INLINE VI EqualI32(VI a, VI b) { return _mm512_movm_epi32(_mm512_cmpeq_epi32_mask(a, b)); }
// kWordLanes bytes, each widened to a word.
Y_TIER_INLINE VI LoadBytesAsI32(const uint8_t* p) {
  return _mm512_maskz_cvtepu8_epi32(static_cast<__mmask16>(0xFFFF), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
// The first n words of a block (0 <= n < kWordLanes): the other lanes read as zero and are not
// stored; nothing past the n words is touched.
Y_TIER_INLINE __mmask16 FirstLanes(int32_t n) { return static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<uint32_t>(n))); }
Y_TIER_INLINE VI LoadFirstI(const uint32_t* p, int32_t n) { return _mm512_maskz_loadu_epi32(FirstLanes(n), p); }
Y_TIER_INLINE void StoreFirstI(uint32_t* p, VI v, int32_t n) { _mm512_mask_storeu_epi32(p, FirstLanes(n), v); }
Y_TIER_INLINE VI LoadFirstBytesAsI32(const uint8_t* p, int32_t n) {
  return _mm512_maskz_cvtepu8_epi32(static_cast<__mmask16>(0xFFFF), _mm_maskz_loadu_epi8(FirstLanes(n), p));
}

#elif defined(Y_TIER_avx2)

inline constexpr int32_t kWordLanes = 8;
using VI = __m256i;

Y_TIER_INLINE VI LoadI(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
Y_TIER_INLINE void StoreI(void* p, VI v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
Y_TIER_INLINE VI Set1I(int32_t x) { return _mm256_set1_epi32(x); }
Y_TIER_INLINE VI AddI32(VI a, VI b) { return _mm256_add_epi32(a, b); }
Y_TIER_INLINE VI SubI32(VI a, VI b) { return _mm256_sub_epi32(a, b); }
Y_TIER_INLINE VI AddI16(VI a, VI b) { return _mm256_add_epi16(a, b); }
Y_TIER_INLINE VI MulLowI16(VI a, VI b) { return _mm256_mullo_epi16(a, b); }
Y_TIER_INLINE VI AndI(VI a, VI b) { return _mm256_and_si256(a, b); }
Y_TIER_INLINE VI OrI(VI a, VI b) { return _mm256_or_si256(a, b); }
template <unsigned kBits>
Y_TIER_INLINE VI ShiftLeftI32(VI a) { return _mm256_slli_epi32(a, kBits); }
template <unsigned kBits>
Y_TIER_INLINE VI ShiftRightI32(VI a) { return _mm256_srli_epi32(a, kBits); }
template <unsigned kBits>
Y_TIER_INLINE VI ShiftRightI16(VI a) { return _mm256_srli_epi16(a, kBits); }
Y_TIER_INLINE VI EqualI32(VI a, VI b) { return _mm256_cmpeq_epi32(a, b); }
Y_TIER_INLINE VI LoadBytesAsI32(const uint8_t* p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}
Y_TIER_INLINE VI FirstLanes(int32_t n) { return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)); }
Y_TIER_INLINE VI LoadFirstI(const uint32_t* p, int32_t n) {
  return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), FirstLanes(n));
}
Y_TIER_INLINE void StoreFirstI(uint32_t* p, VI v, int32_t n) { _mm256_maskstore_epi32(reinterpret_cast<int*>(p), FirstLanes(n), v); }
Y_TIER_INLINE VI LoadFirstBytesAsI32(const uint8_t* p, int32_t n) {
  uint64_t eight = 0;
  for (int32_t i = 0; i < n; ++i) eight |= uint64_t{p[i]} << (8 * i);
  return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(eight)));
}

#else  // SSE2 baseline

inline constexpr int32_t kWordLanes = 4;
using VI = __m128i;

Y_TIER_INLINE VI LoadI(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
Y_TIER_INLINE void StoreI(void* p, VI v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
Y_TIER_INLINE VI Set1I(int32_t x) { return _mm_set1_epi32(x); }
Y_TIER_INLINE VI AddI32(VI a, VI b) { return _mm_add_epi32(a, b); }
Y_TIER_INLINE VI SubI32(VI a, VI b) { return _mm_sub_epi32(a, b); }
Y_TIER_INLINE VI AddI16(VI a, VI b) { return _mm_add_epi16(a, b); }
Y_TIER_INLINE VI MulLowI16(VI a, VI b) { return _mm_mullo_epi16(a, b); }
Y_TIER_INLINE VI AndI(VI a, VI b) { return _mm_and_si128(a, b); }
Y_TIER_INLINE VI OrI(VI a, VI b) { return _mm_or_si128(a, b); }
template <unsigned kBits>
Y_TIER_INLINE VI ShiftLeftI32(VI a) { return _mm_slli_epi32(a, kBits); }
template <unsigned kBits>
Y_TIER_INLINE VI ShiftRightI32(VI a) { return _mm_srli_epi32(a, kBits); }
template <unsigned kBits>
Y_TIER_INLINE VI ShiftRightI16(VI a) { return _mm_srli_epi16(a, kBits); }
Y_TIER_INLINE VI EqualI32(VI a, VI b) { return _mm_cmpeq_epi32(a, b); }
// SSE2 has no widening load: four bytes are unpacked twice against zero.
Y_TIER_INLINE VI LoadBytesAsI32(const uint8_t* p) {
  int32_t four;
  __builtin_memcpy(&four, p, sizeof four);
  const VI zero = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
}
// No masked moves in SSE2: the first n words go through a block on the stack.
Y_TIER_INLINE VI LoadFirstI(const uint32_t* p, int32_t n) {
  uint32_t block[4] = {};
  for (int32_t i = 0; i < n; ++i) block[i] = p[i];
  return LoadI(block);
}
Y_TIER_INLINE void StoreFirstI(uint32_t* p, VI v, int32_t n) {
  uint32_t block[4];
  StoreI(block, v);
  for (int32_t i = 0; i < n; ++i) p[i] = block[i];
}
Y_TIER_INLINE VI LoadFirstBytesAsI32(const uint8_t* p, int32_t n) {
  uint8_t four[4] = {};
  for (int32_t i = 0; i < n; ++i) four[i] = p[i];
  return LoadBytesAsI32(four);
}

#endif

// The count values of from into to for a count below kBelow (a power of two, 16 at most), in
// moves of fixed size from the widest down, between arrays apart: a register's remainder or a part
// register of a block of a frame or two. Written as a loop, g++ makes it a call to the library's
// copy, which costs such a block more than the values it moves.
template <int32_t kBelow, typename T>
Y_TIER_INLINE void CopyFewer(T* to, const T* from, int32_t count) {
  static_assert(kBelow >= 1 && kBelow <= 16 && (kBelow & (kBelow - 1)) == 0, "a power of two up to 16");
  int32_t at = 0;
  if constexpr (kBelow > 8) {
    if ((count & 8) != 0) {
      __builtin_memcpy(to, from, 8 * sizeof(T));
      at = 8;
    }
  }
  if constexpr (kBelow > 4) {
    if ((count & 4) != 0) {
      __builtin_memcpy(to + at, from + at, 4 * sizeof(T));
      at += 4;
    }
  }
  if constexpr (kBelow > 2) {
    if ((count & 2) != 0) {
      __builtin_memcpy(to + at, from + at, 2 * sizeof(T));
      at += 2;
    }
  }
  if constexpr (kBelow > 1) {
    if ((count & 1) != 0) __builtin_memcpy(to + at, from + at, sizeof(T));
  }
}

}  // namespace Y_TIER_NS
