// IIR filter kernels of slots 148-157 and 160, compiled once per tier: single sections (double and
// float audio, one or two channels), the soft-saturated section, the one-pole smoother, the fused
// fourth-order pair, the coefficient and block-matrix builders, and the two cascades.
//
// History and arithmetic stay in double; audio enters and leaves as float. Every section, pair and
// soft-saturated output is held within +-100000 before it is written and before it is fed back.
//
// The SSE tier takes two samples per step (the second output written from the first one's
// ingredients); the wide tiers take four per step through block matrices cached in the section or
// pair. A step form can only hold an output at the limit after the fact, so whenever a step would
// leave the range it is computed again sample by sample: the held value then feeds the next
// samples exactly as in the plain recursion, in every tier. Cascades of two or more sections (or
// pairs) run as a wavefront instead, one sample per section per step (see "Cascades" below).
//
// The processing kernels only read sections and pairs: no allocation, no lock, no write, so they
// are safe on the audio thread and on sections shared by several channels. Derived data that is
// stale or missing (not prepared since the last design, copy or move) is computed on the stack for
// the call, with the same arithmetic as the builders of slots 153-155, so the filter does not
// depend on whether the owner prepared (only a fused cascade's path in the wide tiers does). The layout of YFilterSection is read directly and none of
// its functions is called, so no code of a shared header is compiled into a tier object.
#include "dsp/filters/YFilterSection.h"
#include "dsp/tier/YCascadePairKernels.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierVector.h"

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
#define Y_IIR_WIDE 1
#else
#define Y_IIR_WIDE 0
#endif

namespace Y_TIER_NS {

namespace {

constexpr double kLimit = 100000.0;
constexpr double kFloatMax = 3.4028234663852886e38;
constexpr int32_t kChunk = 256;  // samples converted to double at a time

Y_TIER_INLINE double Limit(double y) { return y > kLimit ? kLimit : (y < -kLimit ? -kLimit : y); }
Y_TIER_INLINE bool Outside(double y) { return y > kLimit || y < -kLimit; }

// double to float, saturating to the float range.
Y_TIER_INLINE float Narrow(double v) { return static_cast<float>(v > kFloatMax ? kFloatMax : (v < -kFloatMax ? -kFloatMax : v)); }

Y_TIER_INLINE double* Aligned32(double* area) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(area);
  return reinterpret_cast<double*>((address + 31u) & ~static_cast<uintptr_t>(31u));
}

// ---- Per-sample forms ---------------------------------------------------------------------------

struct SectionHistory {
  double y1, x1, y2, x2;
};

Y_TIER_INLINE SectionHistory LoadHistory(const YFilterState* state) {
  return SectionHistory{state->Y1, state->X1, state->Y2, state->X2};
}

Y_TIER_INLINE void StoreHistory(YFilterState* state, const SectionHistory& h) {
  state->Y1 = h.y1;
  state->X1 = h.x1;
  state->Y2 = h.y2;
  state->X2 = h.x2;
}

// y = B0 x + B1 x1 + B2 x2 + C1 y1 + C2 y2, summed in that order, then held at the limit.
Y_TIER_INLINE double SectionOutput(const YFilterSection& s, const SectionHistory& h, double x) {
  double y = s.B0 * x;
  y = MulAddScalar(s.B1, h.x1, y);
  y = MulAddScalar(s.B2, h.x2, y);
  y = MulAddScalar(s.C1, h.y1, y);
  y = MulAddScalar(s.C2, h.y2, y);
  return Limit(y);
}

Y_TIER_INLINE double SectionStep(const YFilterSection& s, SectionHistory& h, double x) {
  const double y = SectionOutput(s, h, x);
  h.y2 = h.y1;
  h.y1 = y;
  h.x2 = h.x1;
  h.x1 = x;
  return y;
}

// Fused pair history: x[n-1..n-4], y[n-1..n-4]; the packed fused state of slot 152 in this order.
struct PairHistory {
  double x1, x2, x3, x4, y1, y2, y3, y4;
};

// The fused pair's recursion y = N0 x + N1 x1 + ... + N4 x4 + D1 y1 + ... + D4 y4, as the pair
// holds it or as the cascade computes it for a pair not prepared yet.
struct PairCoefficients {
  double N0, N1, N2, N3, N4, D1, D2, D3, D4;
};

Y_TIER_INLINE PairCoefficients CoefficientsOf(const YFilterSectionPair& p) {
  return PairCoefficients{p.N0, p.N1, p.N2, p.N3, p.N4, p.D1, p.D2, p.D3, p.D4};
}

// The product of the two sections' transfer functions (slot 153's arithmetic).
Y_TIER_INLINE PairCoefficients Combined(const YFilterSection& first, const YFilterSection& second) {
  const double b0 = first.B0, b1 = first.B1, b2 = first.B2, c1 = first.C1, c2 = first.C2;
  const double e0 = second.B0, e1 = second.B1, e2 = second.B2, f1 = second.C1, f2 = second.C2;
  PairCoefficients p;
  p.N0 = e0 * b0;
  p.N1 = MulAddScalar(b0, e1, e0 * b1);
  p.N2 = MulAddScalar(b0, e2, MulAddScalar(e0, b2, e1 * b1));
  p.N3 = MulAddScalar(e1, b2, b1 * e2);
  p.N4 = e2 * b2;
  p.D1 = f1 + c1;
  p.D2 = MulAddScalar(-f1, c1, f2 + c2);
  p.D3 = MulAddScalar(-c1, f2, -(f1 * c2));
  p.D4 = -c2 * f2;
  return p;
}

// The coefficients of the pair (first, second): the stored pair when it is up to date with both
// sections (neither redesigned since it was combined), else combined here.
Y_TIER_INLINE PairCoefficients PairCoefficientsOf(const YFilterSection& first, const YFilterSection& second) {
  if (first.Pair != nullptr && !first.Changed && !second.Changed) return CoefficientsOf(*first.Pair);
  return Combined(first, second);
}

Y_TIER_INLINE double PairStep(const PairCoefficients& p, PairHistory& h, double x) {
  double y = p.N0 * x;
  y = MulAddScalar(p.N1, h.x1, y);
  y = MulAddScalar(p.N2, h.x2, y);
  y = MulAddScalar(p.N3, h.x3, y);
  y = MulAddScalar(p.N4, h.x4, y);
  y = MulAddScalar(p.D1, h.y1, y);
  y = MulAddScalar(p.D2, h.y2, y);
  y = MulAddScalar(p.D3, h.y3, y);
  y = MulAddScalar(p.D4, h.y4, y);
  y = Limit(y);
  h.x4 = h.x3;
  h.x3 = h.x2;
  h.x2 = h.x1;
  h.x1 = x;
  h.y4 = h.y3;
  h.y3 = h.y2;
  h.y2 = h.y1;
  h.y1 = y;
  return y;
}

// A's state holds (y[n-1], x[n-1], y[n-2], x[n-2]) of the pair, B's (y[n-3], x[n-3], y[n-4], x[n-4]).
Y_TIER_INLINE PairHistory LoadPairHistory(const YFilterState* a, const YFilterState* b) {
  return PairHistory{a->X1, a->X2, b->X1, b->X2, a->Y1, a->Y2, b->Y1, b->Y2};
}

Y_TIER_INLINE void StorePairHistory(YFilterState* a, YFilterState* b, const PairHistory& h) {
  a->Y1 = h.y1;
  a->X1 = h.x1;
  a->Y2 = h.y2;
  a->X2 = h.x2;
  b->Y1 = h.y3;
  b->X1 = h.x3;
  b->Y2 = h.y4;
  b->X2 = h.x4;
}

// ---- Coefficient data ---------------------------------------------------------------------------

// The block forms weigh the history with the feedback's impulse response and with its products, which
// grow and cancel for poles near the unit circle: rounding each weight once, from an exact enough
// value, keeps the block forms as close to the plain recursion as their own summation allows.
// Weights are therefore accumulated as unevaluated sums hi + lo (the product error from an exact
// fused multiply-add, the sum error by the two-sum rule) and rounded when stored. This runs once per
// design, not per sample; every tier uses the exact multiply-add here (the SSE tier's never runs on
// the audio path).
struct Wide {
  double hi, lo;
};

Y_TIER_INLINE Wide WideSum(Wide a, Wide b) {
  const double s = a.hi + b.hi;
  const double v = s - a.hi;
  const double e = ((a.hi - (s - v)) + (b.hi - v)) + (a.lo + b.lo);
  const double hi = s + e;
  return Wide{hi, e - (hi - s)};
}

// a * b with b wide.
Y_TIER_INLINE Wide WideProduct(double a, Wide b) {
  const double p = a * b.hi;
  const double e = __builtin_fma(a, b.hi, -p) + a * b.lo;
  const double hi = p + e;
  return Wide{hi, e - (hi - p)};
}

Y_TIER_INLINE double Rounded(Wide a) { return a.hi + a.lo; }

// h[0..count-1], the impulse response of the feedback part y = x + c1 y1 + c2 y2.
Y_TIER_INLINE void FeedbackResponse(double c1, double c2, Wide* h, int count) {
  h[0] = Wide{1.0, 0.0};
  h[1] = Wide{c1, 0.0};
  for (int k = 2; k < count; ++k) h[k] = WideSum(WideProduct(c1, h[k - 1]), WideProduct(c2, h[k - 2]));
}

// The fourth-order pair's block matrix: for outputs y[n..n+3] (row k) the weights of x[n-1..n-4]
// (columns 0-3), x[n..n+3] (4-7) and y[n-1..n-4] (8-11), obtained by substituting the recursion
// into itself. Column c row k is at [4c + k].
Y_TIER_INLINE void FillPairBlockMatrix(const PairCoefficients& p, double* m) {
  const double n[5] = {p.N0, p.N1, p.N2, p.N3, p.N4};
  const double d[5] = {0.0, p.D1, p.D2, p.D3, p.D4};
  Wide w[4][12] = {};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i <= 4; ++i) {
      const int at = k - i;  // x[n + at]
      Wide& to = w[k][at >= 0 ? 4 + at : -at - 1];
      to = WideSum(to, Wide{n[i], 0.0});
    }
    for (int i = 1; i <= 4; ++i) {
      const int at = k - i;  // y[n + at]
      if (at >= 0) {
        for (int c = 0; c < 12; ++c) w[k][c] = WideSum(w[k][c], WideProduct(d[i], w[at][c]));
      } else {
        w[k][8 - at - 1] = WideSum(w[k][8 - at - 1], Wide{d[i], 0.0});
      }
    }
  }
  for (int c = 0; c < 12; ++c) {
    for (int k = 0; k < 4; ++k) m[4 * c + k] = Rounded(w[k][c]);
  }
}

// The section's block matrix m (24 doubles) and look-ahead weights (8) from its feedback C1, C2.
Y_TIER_INLINE void FillSectionBlockMatrix(double c1, double c2, double* m, double* lookAhead) {
  Wide h[9];
  FeedbackResponse(c1, c2, h, 9);
  for (int k = 0; k < 4; ++k) {
    m[k] = Rounded(WideProduct(c2, h[k]));  // weight of y[n-2] in y[n+k]
    m[4 + k] = Rounded(h[k + 1]);           // weight of y[n-1]
    for (int j = 0; j < 4; ++j) m[8 + 4 * j + k] = k >= j ? Rounded(h[k - j]) : 0.0;  // weight of v[n+j]
    // One block further, y[n+4+k] weighs y[n-1] with h(k+5) and y[n-2] with C2 h(k+4), each rounded
    // once (a product of the rounded four-sample weights would carry both roundings into the
    // recursion).
    lookAhead[k] = Rounded(h[k + 5]);
    lookAhead[4 + k] = Rounded(WideProduct(c2, h[k + 4]));
  }
}

}  // namespace

// Slot 154. The AVX-512 tier shares the AVX2 kernel (and its own stack copies use the same exact
// arithmetic, so they match it bit for bit).
#if !defined(Y_TIER_avx512)
void BuildSectionBlockMatrix(YFilterSection* section) {
  FillSectionBlockMatrix(section->C1, section->C2, Aligned32(section->BlockMatrixArea), section->BlockLookAhead);
  section->HasBlockMatrix = 1;
  section->Changed = 0;
}
#endif

// Slot 153.
void CombineFusedPair(YFilterSectionPair* pair, const YFilterSection* first, const YFilterSection* second) {
  const PairCoefficients p = Combined(*first, *second);
  pair->N0 = p.N0;
  pair->N1 = p.N1;
  pair->N2 = p.N2;
  pair->N3 = p.N3;
  pair->N4 = p.N4;
  pair->D1 = p.D1;
  pair->D2 = p.D2;
  pair->D3 = p.D3;
  pair->D4 = p.D4;
  pair->Changed = 1;
}

// Slot 155.
void BuildFusedPairBlockMatrix(YFilterSectionPair* pair) {
  FillPairBlockMatrix(CoefficientsOf(*pair), Aligned32(pair->BlockMatrixArea));
  pair->HasBlockMatrix = 1;
  pair->Changed = 0;
}

// ---- Single sections ----------------------------------------------------------------------------

namespace {

#if Y_IIR_WIDE

template <int kImm>
Y_TIER_INLINE __m256d Lane(__m256d v) {
  return _mm256_permute4x64_pd(v, kImm);
}
constexpr int kLane0 = 0x00, kLane1 = 0x55, kLane2 = 0xAA, kLane3 = 0xFF;

Y_TIER_INLINE bool AnyOutside(__m256d y) {
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), y);
  return _mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(kLimit), _CMP_GT_OQ)) != 0;
}

// Lanes 3 and 2 spread over the vector with in-lane shuffles (shorter than a lane-crossing
// permute on the recursive path).
Y_TIER_INLINE __m256d SpreadLane3(__m256d v) { return _mm256_permute_pd(_mm256_permute2f128_pd(v, v, 0x11), 0xF); }
Y_TIER_INLINE __m256d SpreadLane2(__m256d v) { return _mm256_permute_pd(_mm256_permute2f128_pd(v, v, 0x11), 0x0); }

// What a run of blocks needs, taken from the section's block matrix: the weights of the inputs
// x[n-2..n+3] in y[n..n+3] (the feed-forward part passed through the matrix), and those of y[n-1]
// and y[n-2] in y[n..n+3] and, one block further, in y[n+4..n+7].
struct SectionBlockWeights {
  __m256d x[6];
  __m256d y1, y2;
  __m256d y1Next, y2Next;
};

// The section's block matrix and look-ahead weights: its own when prepared for the current
// coefficients, else computed into the caller's room (32-byte aligned, 24 + 8 doubles).
struct SectionMatrix {
  const double* m;
  const double* lookAhead;
};

Y_TIER_INLINE SectionMatrix SectionMatrixOf(const YFilterSection& s, double* room) {
  if (s.HasBlockMatrix && !s.Changed) {
    return SectionMatrix{Aligned32(const_cast<double*>(s.BlockMatrixArea)), s.BlockLookAhead};
  }
  FillSectionBlockMatrix(s.C1, s.C2, room, room + 24);
  return SectionMatrix{room, room + 24};
}

Y_TIER_INLINE SectionBlockWeights BlockWeights(const YFilterSection& s, const SectionMatrix& matrix) {
  const double* m = matrix.m;
  SectionBlockWeights w;
  w.y2 = _mm256_load_pd(m);
  w.y1 = _mm256_load_pd(m + 4);
  const __m256d v[4] = {_mm256_load_pd(m + 8), _mm256_load_pd(m + 12), _mm256_load_pd(m + 16),
                        _mm256_load_pd(m + 20)};
  const double b[3] = {s.B0, s.B1, s.B2};
  for (int i = 0; i < 6; ++i) {
    // x[n + i - 2] enters v[n + j] with b[j - i + 2].
    __m256d sum = _mm256_setzero_pd();
    for (int j = 0; j < 4; ++j) {
      const int d = j - i + 2;
      if (d >= 0 && d <= 2) sum = _mm256_fmadd_pd(v[j], _mm256_set1_pd(b[d]), sum);
    }
    w.x[i] = sum;
  }
  // y[n+4..n+7] depend on y[n-1], y[n-2] through y[n+3] and y[n+2].
  w.y1Next = _mm256_loadu_pd(matrix.lookAhead);
  w.y2Next = _mm256_loadu_pd(matrix.lookAhead + 4);
  return w;
}

// The non-recursive part of y[n..n+3]: x[n-2..n+3] through the weights.
Y_TIER_INLINE __m256d FeedForward(const SectionBlockWeights& w, const double* x) {
  __m256d a = _mm256_mul_pd(w.x[0], _mm256_broadcast_sd(x - 2));
  __m256d b = _mm256_mul_pd(w.x[1], _mm256_broadcast_sd(x - 1));
  a = _mm256_fmadd_pd(w.x[2], _mm256_broadcast_sd(x), a);
  b = _mm256_fmadd_pd(w.x[3], _mm256_broadcast_sd(x + 1), b);
  a = _mm256_fmadd_pd(w.x[4], _mm256_broadcast_sd(x + 2), a);
  b = _mm256_fmadd_pd(w.x[5], _mm256_broadcast_sd(x + 3), b);
  return _mm256_add_pd(a, b);
}

// Runs `blocks` blocks of four samples of x (x[-2] and x[-1] readable: the two previous inputs)
// through the section's block matrix, two blocks per step where it can; store(offset, outputs)
// writes each block. h enters with the history before x[0] and leaves with that after the last
// block. Only the y[n-1], y[n-2] terms are recursive, once per step.
template <typename Store>
Y_TIER_INLINE void SectionBlocks(const YFilterSection& s, const SectionMatrix& matrix, SectionHistory& h,
                                 const double* x, int32_t blocks, Store store) {
  const SectionBlockWeights w = BlockWeights(s, matrix);
  __m256d y1 = _mm256_set1_pd(h.y1);
  __m256d y2 = _mm256_set1_pd(h.y2);
  int32_t k = 0;
  for (; blocks - k >= 2; k += 2, x += 8) {
    const __m256d first = FeedForward(w, x);
    __m256d second = FeedForward(w, x + 4);
    second = _mm256_fmadd_pd(w.y1, SpreadLane3(first), _mm256_fmadd_pd(w.y2, SpreadLane2(first), second));
    __m256d ya = _mm256_fmadd_pd(w.y1, y1, _mm256_fmadd_pd(w.y2, y2, first));
    __m256d yb = _mm256_fmadd_pd(w.y1Next, y1, _mm256_fmadd_pd(w.y2Next, y2, second));
    if (AnyOutside(ya) || AnyOutside(yb)) {
      SectionHistory t{_mm256_cvtsd_f64(y1), x[-1], _mm256_cvtsd_f64(y2), x[-2]};
      alignas(32) double held[8];
      for (int j = 0; j < 8; ++j) held[j] = SectionStep(s, t, x[j]);
      ya = _mm256_load_pd(held);
      yb = _mm256_load_pd(held + 4);
    }
    store(4 * k, ya);
    store(4 * k + 4, yb);
    y1 = SpreadLane3(yb);
    y2 = SpreadLane2(yb);
  }
  if (k < blocks) {
    __m256d y = _mm256_fmadd_pd(w.y1, y1, _mm256_fmadd_pd(w.y2, y2, FeedForward(w, x)));
    if (AnyOutside(y)) {
      SectionHistory t{_mm256_cvtsd_f64(y1), x[-1], _mm256_cvtsd_f64(y2), x[-2]};
      alignas(32) double held[4];
      for (int j = 0; j < 4; ++j) held[j] = SectionStep(s, t, x[j]);
      y = _mm256_load_pd(held);
    }
    store(4 * k, y);
    y1 = SpreadLane3(y);
    y2 = SpreadLane2(y);
    x += 4;
  }
  h.y1 = _mm256_cvtsd_f64(y1);
  h.y2 = _mm256_cvtsd_f64(y2);
  h.x1 = x[-1];
  h.x2 = x[-2];
}

#else

// Two samples per step: [y[n], y[n+1]] from x[n+1], x[n], x[n-1], x[n-2], y[n-1], y[n-2], with the
// second row expanded by one step of the recursion. The two rows are summed as two scalar chains
// (the same products and sums as a vector of both, lane by lane): a step then waits on a product
// and two sums of the history, where the vector form also waited on a shuffle to spread it.
template <typename In, typename Out>
Y_TIER_INLINE void SectionTwoStep(const YFilterSection& s, SectionHistory& h, const In* in, Out* out,
                                  int32_t count) {
  const double b0 = s.B0, b1 = s.B1, b2 = s.B2, c1 = s.C1, c2 = s.C2;
  const double kX0 = b1 + c1 * b0;
  const double kX1 = b2 + c1 * b1;
  const double kX2 = c1 * b2;
  const double kY1 = c1 * c1 + c2;
  const double kY2 = c1 * c2;
  int32_t i = 0;
  for (; count - i >= 2; i += 2) {
    const double x0 = static_cast<double>(in[i]);
    const double xa = static_cast<double>(in[i + 1]);
    // Row 0 weighs x[n+1] with zero, which is kept: 0 x[n+1] is NaN for an infinite x[n+1], and
    // -0 + 0 is +0.
    double y0 = ((0.0 * xa + b0 * x0) + (b1 * h.x1 + b2 * h.x2)) + (c1 * h.y1 + c2 * h.y2);
    double ya = ((b0 * xa + kX0 * x0) + (kX1 * h.x1 + kX2 * h.x2)) + (kY1 * h.y1 + kY2 * h.y2);
    if (Outside(y0) || Outside(ya)) {
      y0 = SectionStep(s, h, x0);
      ya = SectionStep(s, h, xa);
    } else {
      h.y2 = y0;
      h.y1 = ya;
      h.x2 = x0;
      h.x1 = xa;
    }
    out[i] = static_cast<Out>(y0);
    out[i + 1] = static_cast<Out>(ya);
  }
  if (i < count) out[i] = static_cast<Out>(SectionStep(s, h, static_cast<double>(in[i])));
}

// SectionTwoStep for two channels of one section, channel 0 in the lower lane of each vector and
// channel 1 in the upper: the same products and sums, each lane rounded as the scalar chain rounds
// it (this tier has no fused multiply-add), and a step that leaves the range runs the affected
// channel sample by sample from the history before the step, as SectionTwoStep does.
Y_TIER_INLINE void SectionTwoStepStereo(const YFilterSection& s, SectionHistory* h, const float* const* in,
                                        float* const* out, int32_t count) {
  const double b0 = s.B0, b1 = s.B1, b2 = s.B2, c1 = s.C1, c2 = s.C2;
  const __m128d vB0 = _mm_set1_pd(b0), vB1 = _mm_set1_pd(b1), vB2 = _mm_set1_pd(b2);
  const __m128d vC1 = _mm_set1_pd(c1), vC2 = _mm_set1_pd(c2);
  const __m128d kX0 = _mm_set1_pd(b1 + c1 * b0);
  const __m128d kX1 = _mm_set1_pd(b2 + c1 * b1);
  const __m128d kX2 = _mm_set1_pd(c1 * b2);
  const __m128d kY1 = _mm_set1_pd(c1 * c1 + c2);
  const __m128d kY2 = _mm_set1_pd(c1 * c2);
  const __m128d zero = _mm_setzero_pd();
  const __m128d high = _mm_set1_pd(kLimit);
  const __m128d low = _mm_set1_pd(-kLimit);
  __m128d x1 = _mm_set_pd(h[1].x1, h[0].x1);
  __m128d x2 = _mm_set_pd(h[1].x2, h[0].x2);
  __m128d y1 = _mm_set_pd(h[1].y1, h[0].y1);
  __m128d y2 = _mm_set_pd(h[1].y2, h[0].y2);
  const float* const inA = in[0];
  const float* const inB = in[1];
  float* const outA = out[0];
  float* const outB = out[1];
  int32_t i = 0;
  for (; count - i >= 2; i += 2) {
    const __m128d x0 = _mm_set_pd(static_cast<double>(inB[i]), static_cast<double>(inA[i]));
    const __m128d xa = _mm_set_pd(static_cast<double>(inB[i + 1]), static_cast<double>(inA[i + 1]));
    __m128d r0 = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(zero, xa), _mm_mul_pd(vB0, x0)),
                                       _mm_add_pd(_mm_mul_pd(vB1, x1), _mm_mul_pd(vB2, x2))),
                            _mm_add_pd(_mm_mul_pd(vC1, y1), _mm_mul_pd(vC2, y2)));
    __m128d ra = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(vB0, xa), _mm_mul_pd(kX0, x0)),
                                       _mm_add_pd(_mm_mul_pd(kX1, x1), _mm_mul_pd(kX2, x2))),
                            _mm_add_pd(_mm_mul_pd(kY1, y1), _mm_mul_pd(kY2, y2)));
    const __m128d outside = _mm_or_pd(_mm_or_pd(_mm_cmpgt_pd(r0, high), _mm_cmplt_pd(r0, low)),
                                      _mm_or_pd(_mm_cmpgt_pd(ra, high), _mm_cmplt_pd(ra, low)));
    const int held = _mm_movemask_pd(outside);
    if (held != 0) {
      alignas(16) double t0[2], ta[2], hx1[2], hx2[2], hy1[2], hy2[2], v0[2], va[2];
      _mm_store_pd(t0, r0);
      _mm_store_pd(ta, ra);
      _mm_store_pd(hx1, x1);
      _mm_store_pd(hx2, x2);
      _mm_store_pd(hy1, y1);
      _mm_store_pd(hy2, y2);
      _mm_store_pd(v0, x0);
      _mm_store_pd(va, xa);
      for (int c = 0; c < 2; ++c) {
        SectionHistory t{hy1[c], hx1[c], hy2[c], hx2[c]};
        if ((held & (1 << c)) != 0) {
          t0[c] = SectionStep(s, t, v0[c]);
          ta[c] = SectionStep(s, t, va[c]);
        } else {
          t = SectionHistory{ta[c], va[c], t0[c], v0[c]};
        }
        hy1[c] = t.y1;
        hx1[c] = t.x1;
        hy2[c] = t.y2;
        hx2[c] = t.x2;
      }
      r0 = _mm_load_pd(t0);
      ra = _mm_load_pd(ta);
      x1 = _mm_load_pd(hx1);
      x2 = _mm_load_pd(hx2);
      y1 = _mm_load_pd(hy1);
      y2 = _mm_load_pd(hy2);
    } else {
      y2 = r0;
      y1 = ra;
      x2 = x0;
      x1 = xa;
    }
    // Each channel's two outputs, rounded to float as the scalar form rounds them.
    const __m128 a = _mm_cvtpd_ps(_mm_unpacklo_pd(r0, ra));
    const __m128 b = _mm_cvtpd_ps(_mm_unpackhi_pd(r0, ra));
    _mm_storel_pi(reinterpret_cast<__m64*>(outA + i), a);
    _mm_storel_pi(reinterpret_cast<__m64*>(outB + i), b);
  }
  alignas(16) double hx1[2], hx2[2], hy1[2], hy2[2];
  _mm_store_pd(hx1, x1);
  _mm_store_pd(hx2, x2);
  _mm_store_pd(hy1, y1);
  _mm_store_pd(hy2, y2);
  for (int c = 0; c < 2; ++c) {
    h[c] = SectionHistory{hy1[c], hx1[c], hy2[c], hx2[c]};
    if (i < count) out[c][i] = static_cast<float>(SectionStep(s, h[c], static_cast<double>(in[c][i])));
  }
}

#endif

}  // namespace

// Slot 148. Any count; out must not be in. (The wide tiers read the two previous inputs from the
// state for the first block, so nothing in front of in is written.)
void ProcessFilterSectionDouble(YFilterSection* section, YFilterState* state, const double* in, double* out,
                                int32_t count) {
  if (count <= 0) return;
  SectionHistory h = LoadHistory(state);
#if Y_IIR_WIDE
  const int32_t blocks = count >> 2;
  if (blocks > 0) {
    alignas(32) double room[32];
    const SectionMatrix matrix = SectionMatrixOf(*section, room);
    const double head[6] = {h.x2, h.x1, in[0], in[1], in[2], in[3]};
    auto store = [out](int32_t offset, __m256d y) { _mm256_storeu_pd(out + offset, y); };
    SectionBlocks(*section, matrix, h, head + 2, 1, store);
    if (blocks > 1) {
      auto storeRest = [out](int32_t offset, __m256d y) { _mm256_storeu_pd(out + 4 + offset, y); };
      SectionBlocks(*section, matrix, h, in + 4, blocks - 1, storeRest);
    }
  }
  for (int32_t i = 4 * blocks; i < count; ++i) out[i] = SectionStep(*section, h, in[i]);
#else
  SectionTwoStep(*section, h, in, out, count);
#endif
  StoreHistory(state, h);
}

// Slot 149. out may be in.
void ProcessFilterSection(YFilterSection* section, YFilterState* state, const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  SectionHistory h = LoadHistory(state);
#if Y_IIR_WIDE
  int32_t i = 0;
  if (count >= 8) {
    alignas(32) double room[32];
    const SectionMatrix matrix = SectionMatrixOf(*section, room);
    const int32_t whole = count & ~3;
    // The chunk in double with the two previous inputs in front.
    alignas(32) double buffer[4 + kChunk];
    buffer[2] = h.x2;
    buffer[3] = h.x1;
    while (i < whole) {
      const int32_t length = whole - i < kChunk ? whole - i : kChunk;
      for (int32_t j = 0; j < length; ++j) buffer[4 + j] = static_cast<double>(in[i + j]);
      float* const to = out + i;
      auto store = [to](int32_t offset, __m256d y) { _mm_storeu_ps(to + offset, _mm256_cvtpd_ps(y)); };
      SectionBlocks(*section, matrix, h, buffer + 4, length >> 2, store);
      buffer[2] = buffer[4 + length - 2];
      buffer[3] = buffer[4 + length - 1];
      i += length;
    }
  }
  for (; i < count; ++i) out[i] = static_cast<float>(SectionStep(*section, h, static_cast<double>(in[i])));
#else
  SectionTwoStep(*section, h, in, out, count);
#endif
  StoreHistory(state, h);
}

// Slot 160: slot 149 for two channels of one section (states[c] with in[c] and out[c]), each channel
// with the bits slot 149 gives it; out[c] may be in[c], but no channel's buffers may be the other's.
void ProcessFilterSectionStereo(YFilterSection* section, YFilterState* const* states, const float* const* in,
                                float* const* out, int32_t count) {
  if (count <= 0) return;
#if Y_IIR_WIDE
  // Here each channel's block steps already keep the units busy (two channels side by side ran no
  // faster), so the channels run one after the other through slot 149's code.
  for (int c = 0; c < 2; ++c) ProcessFilterSection(section, states[c], in[c], out[c], count);
#else
  SectionHistory h[2] = {LoadHistory(states[0]), LoadHistory(states[1])};
  SectionTwoStepStereo(*section, h, in, out, count);
  StoreHistory(states[0], h[0]);
  StoreHistory(states[1], h[1]);
#endif
}

// Slot 150: the section with a soft saturation in its feedback path. The output is the linear
// section's; the history keeps y + (z - y) * amount, z a tanh-like curve of y.
void ProcessFilterSectionSoftSaturated(YFilterSection* section, YFilterState* state, const float* in, float* out,
                                       int32_t count, double amount) {
  if (count <= 0) return;
  const YFilterSection& s = *section;
  SectionHistory h = LoadHistory(state);
  for (int32_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(in[i]);
    const double y = SectionOutput(s, h, x);
    out[i] = static_cast<float>(y);
    const double t = y < 0.0 ? -y : y;
    double curve;
    if (t >= 2.65) {
      curve = MulAddScalar(t, 0.016643047382363805, 0.9461024711289657);
    } else {
      const double t2 = t * t;
      const double u0 = MulAddScalar(-0.5168815521901706, t, 0.04239076087833382);
      const double u1 = MulAddScalar(0.006991251452063807, t2, MulAddScalar(-0.07531478194505326, t, 0.3059115174837643));
      curve = MulAddScalar(t2, MulAddScalar(t2, u1, u0), t * 0.9987566805102688);
    }
    const double z = y < 0.0 ? -curve : curve;
    h.y2 = h.y1;
    h.y1 = MulAddScalar(z - y, amount, y);
    h.x2 = h.x1;
    h.x1 = x;
  }
  StoreHistory(state, h);
}

// Slot 151: y[n] = gain in[n] + feedback y[n-1], each y rounded to float when stored, no limit.
double ProcessOnePole(float* out, const float* in, int32_t count, double gain, double feedback, double y) {
  if (count <= 0) return y;
  int32_t i = 0;
#if Y_IIR_WIDE
  if (count >= 4) {
    // Four per step: y[n+k] = sum(j<=k) feedback^(k-j) gain in[n+j] + feedback^(k+1) y[n-1].
    const double f = feedback;
    const double g = gain;
    const double f2 = f * f;
    const double f3 = f2 * f;
    const double f4 = f2 * f2;
    const __m256d weightY = _mm256_setr_pd(f, f2, f3, f4);
    const __m256d weightX0 = _mm256_setr_pd(g, f * g, f2 * g, f3 * g);
    const __m256d weightX1 = _mm256_setr_pd(0.0, g, f * g, f2 * g);
    const __m256d weightX2 = _mm256_setr_pd(0.0, 0.0, g, f * g);
    const __m256d weightX3 = _mm256_setr_pd(0.0, 0.0, 0.0, g);
    __m256d last = _mm256_set1_pd(y);
    for (; count - i >= 4; i += 4) {
      const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(in + i));
      __m256d v = _mm256_mul_pd(weightX0, Lane<kLane0>(x));
      v = _mm256_fmadd_pd(weightX1, Lane<kLane1>(x), v);
      v = _mm256_fmadd_pd(weightX2, Lane<kLane2>(x), v);
      v = _mm256_fmadd_pd(weightX3, Lane<kLane3>(x), v);
      v = _mm256_fmadd_pd(weightY, last, v);
      _mm_storeu_ps(out + i, _mm256_cvtpd_ps(v));
      last = Lane<kLane3>(v);
    }
    y = _mm256_cvtsd_f64(last);
  }
#else
  const double fg = feedback * gain;
  const double f2 = feedback * feedback;
  for (; count - i >= 2; i += 2) {
    const double x0 = static_cast<double>(in[i]);
    const double x1 = static_cast<double>(in[i + 1]);
    const double y0 = gain * x0 + feedback * y;
    const double y1 = (gain * x1 + fg * x0) + f2 * y;
    out[i] = static_cast<float>(y0);
    out[i + 1] = static_cast<float>(y1);
    y = y1;
  }
#endif
  for (; i < count; ++i) {
    y = MulAddScalar(feedback, y, gain * static_cast<double>(in[i]));
    out[i] = static_cast<float>(y);
  }
  return y;
}

// ---- Fused pair ---------------------------------------------------------------------------------

// Slot 152: runs the pair in place over buffer with the packed state x[n-1..n-4], y[n-1..n-4].
// Any count (the wide tiers finish what is left after the blocks of four one sample at a time).
void ProcessFusedPair(YFilterSectionPair* pair, double* fusedState, double* buffer, int32_t count) {
  if (count <= 0) return;
  PairHistory h{fusedState[0], fusedState[1], fusedState[2], fusedState[3],
                fusedState[4], fusedState[5], fusedState[6], fusedState[7]};
  const PairCoefficients coefficients = CoefficientsOf(*pair);
  int32_t i = 0;
#if Y_IIR_WIDE
  if (count >= 4) {
    // The pair's own block matrix when it belongs to the current coefficients, else one built here.
    alignas(32) double room[YFilterSectionPair::kBlockMatrixSize];
    const double* m = Aligned32(pair->BlockMatrixArea);
    if (pair->Changed || !pair->HasBlockMatrix) {
      FillPairBlockMatrix(coefficients, room);
      m = room;
    }
    __m256d w[12];
    for (int c = 0; c < 12; ++c) w[c] = _mm256_load_pd(m + 4 * c);
    // Lane k holds x[n-4+k] (y[n-4+k]): the previous block, lane 3 the newest.
    __m256d previousX = _mm256_setr_pd(h.x4, h.x3, h.x2, h.x1);
    __m256d previousY = _mm256_setr_pd(h.y4, h.y3, h.y2, h.y1);
    for (; count - i >= 4; i += 4) {
      const __m256d x = _mm256_loadu_pd(buffer + i);
      // Non-recursive part in two partial sums, then the feedback terms split across both.
      __m256d a = _mm256_mul_pd(w[4], Lane<kLane0>(x));
      __m256d b = _mm256_mul_pd(w[5], Lane<kLane1>(x));
      a = _mm256_fmadd_pd(w[6], Lane<kLane2>(x), a);
      b = _mm256_fmadd_pd(w[7], Lane<kLane3>(x), b);
      a = _mm256_fmadd_pd(w[0], Lane<kLane3>(previousX), a);
      b = _mm256_fmadd_pd(w[1], Lane<kLane2>(previousX), b);
      a = _mm256_fmadd_pd(w[2], Lane<kLane1>(previousX), a);
      b = _mm256_fmadd_pd(w[3], Lane<kLane0>(previousX), b);
      a = _mm256_fmadd_pd(w[8], Lane<kLane3>(previousY), a);
      b = _mm256_fmadd_pd(w[9], Lane<kLane2>(previousY), b);
      a = _mm256_fmadd_pd(w[10], Lane<kLane1>(previousY), a);
      b = _mm256_fmadd_pd(w[11], Lane<kLane0>(previousY), b);
      __m256d y = _mm256_add_pd(a, b);
      if (AnyOutside(y)) {
        alignas(32) double px[4], py[4], xs[4], held[4];
        _mm256_store_pd(px, previousX);
        _mm256_store_pd(py, previousY);
        _mm256_store_pd(xs, x);
        PairHistory t{px[3], px[2], px[1], px[0], py[3], py[2], py[1], py[0]};
        for (int j = 0; j < 4; ++j) held[j] = PairStep(coefficients, t, xs[j]);
        y = _mm256_load_pd(held);
      }
      _mm256_storeu_pd(buffer + i, y);
      previousX = x;
      previousY = y;
    }
    alignas(32) double px[4], py[4];
    _mm256_store_pd(px, previousX);
    _mm256_store_pd(py, previousY);
    h = PairHistory{px[3], px[2], px[1], px[0], py[3], py[2], py[1], py[0]};
  }
#endif
  for (; i < count; ++i) buffer[i] = PairStep(coefficients, h, buffer[i]);
  fusedState[0] = h.x1;
  fusedState[1] = h.x2;
  fusedState[2] = h.x3;
  fusedState[3] = h.x4;
  fusedState[4] = h.y1;
  fusedState[5] = h.y2;
  fusedState[6] = h.y3;
  fusedState[7] = h.y4;
}

// ---- Cascades -----------------------------------------------------------------------------------
//
// A cascade of two or more units (sections, or with fuse the pairs (0,1), (2,3) ... and an odd last
// section) runs as a wavefront: the units sit in the lanes of a few vectors, unit u working on
// sample n - 2u at step n, so that its input is the output unit u - 1 produced two steps earlier.
// Every unit then advances one sample per step through its own plain recursion with the limit,
// and all the units' recursions are in flight at once, where running the sections one after the
// other leaves each waiting on its own feedback. The first and last 2(units - 1) steps, where some
// lanes have no sample, keep those lanes' histories unchanged.
//
// The SSE tier evaluates each unit in the plain recursion's order (products rounded, summed from
// B0 x to the oldest output), which makes its cascade the reference recursion bit for bit. The wide
// tiers use fused multiply-adds ordered for the feedback path: the newest output and the newest
// input enter last, so a step waits on two multiply-adds and the limit rather than on the whole sum.
// In the steady steps the limit is checked after runs of samples rather than applied on the
// feedback path, and a run that needed it is taken again held (see RunWave): bit for bit the same.
// A single section keeps the block path of slot 148, a lone prepared pair that of slot 152, and in
// the wide tiers a fused cascade whose pairs are prepared runs its pairs through slot 152: the
// four-sample block form of a fourth-order pair breaks its long feedback chain better than the
// wave hides it (measured in bench/dsp/tier/YIIRBench.cpp).

namespace {

struct DirectSections {
  YFilterSection* sections;
  YFilterState* states;
  Y_TIER_INLINE YFilterSection* Section(int32_t i) const { return sections + i; }
  Y_TIER_INLINE YFilterState* State(int32_t i) const { return states + i; }
};

struct IndirectSections {
  YFilterSection* const* sections;
  YFilterState* const* states;
  Y_TIER_INLINE YFilterSection* Section(int32_t i) const { return sections[i]; }
  Y_TIER_INLINE YFilterState* State(int32_t i) const { return states[i]; }
};

// Sections first .. first + n - 1 (n from 2 to 4) one sample at a time, in double; with fuse the
// first two (and with four, the last two) run as their pair.
template <typename Sections>
void CascadeGroupPerSample(const Sections& all, int32_t first, int32_t n, const float* in, float* out,
                           int32_t count, bool fuse) {
  YFilterSection* s[4] = {};
  YFilterState* st[4] = {};
  for (int32_t j = 0; j < n; ++j) {
    s[j] = all.Section(first + j);
    st[j] = all.State(first + j);
  }
  if (!fuse) {
    SectionHistory h[4];
    for (int32_t j = 0; j < n; ++j) h[j] = LoadHistory(st[j]);
    for (int32_t i = 0; i < count; ++i) {
      double v = static_cast<double>(in[i]);
      for (int32_t j = 0; j < n; ++j) v = SectionStep(*s[j], h[j], v);
      out[i] = static_cast<float>(v);
    }
    for (int32_t j = 0; j < n; ++j) StoreHistory(st[j], h[j]);
    return;
  }
  const PairCoefficients pair0 = PairCoefficientsOf(*s[0], *s[1]);
  const PairCoefficients pair1 = n == 4 ? PairCoefficientsOf(*s[2], *s[3]) : PairCoefficients{};
  PairHistory h0 = LoadPairHistory(st[0], st[1]);
  PairHistory h1 = n == 4 ? LoadPairHistory(st[2], st[3]) : PairHistory{};
  SectionHistory single = n == 3 ? LoadHistory(st[2]) : SectionHistory{};
  for (int32_t i = 0; i < count; ++i) {
    double v = PairStep(pair0, h0, static_cast<double>(in[i]));
    if (n == 3) v = SectionStep(*s[2], single, v);
    if (n == 4) v = PairStep(pair1, h1, v);
    out[i] = static_cast<float>(v);
  }
  StorePairHistory(st[0], st[1], h0);
  if (n == 3) StoreHistory(st[2], single);
  if (n == 4) StorePairHistory(st[2], st[3], h1);
}

template <typename Sections>
void CascadeGroup(const Sections& all, int32_t first, int32_t n, const float* in, float* out, int32_t count,
                  bool fuse) {
  if (n == 1) {
    ProcessFilterSection(all.Section(first), all.State(first), in, out, count);
  } else {
    CascadeGroupPerSample(all, first, n, in, out, count, fuse);
  }
}

// One section's sample with the wavefront's arithmetic, held at the limit: in the wide tiers
// WaveOutput's order (the feed-forward history, the older feedback, the input, the newest feedback
// last, each a fused multiply-add); SSE's wavefront sums in SectionStep's order already.
Y_TIER_INLINE double WaveOrderSectionStep(const YFilterSection& s, SectionHistory& h, double x) {
#if Y_IIR_WIDE
  double t = s.B1 * h.x1;
  t = __builtin_fma(s.B2, h.x2, t);
  t = __builtin_fma(s.C2, h.y2, t);
  t = __builtin_fma(s.B0, x, t);
  const double y = Limit(__builtin_fma(s.C1, h.y1, t));
  h.y2 = h.y1;
  h.y1 = y;
  h.x2 = h.x1;
  h.x1 = x;
  return y;
#else
  return SectionStep(s, h, x);
#endif
}

// An unfused cascade's samples after the wavefront's blocks of four, with its arithmetic and, as it
// does, in double from the first section to the last: a sample comes out alike whether the host's
// block put it in the wavefront or after it.
template <typename Sections>
void UnfusedCascadePerSample(const Sections& all, int32_t sectionCount, const float* in, float* out, int32_t count) {
  constexpr int32_t kHeld = 16;
  if (sectionCount <= kHeld) {
    SectionHistory h[kHeld];
    for (int32_t j = 0; j < sectionCount; ++j) h[j] = LoadHistory(all.State(j));
    for (int32_t i = 0; i < count; ++i) {
      double v = static_cast<double>(in[i]);
      for (int32_t j = 0; j < sectionCount; ++j) v = WaveOrderSectionStep(*all.Section(j), h[j], v);
      out[i] = Narrow(v);
    }
    for (int32_t j = 0; j < sectionCount; ++j) StoreHistory(all.State(j), h[j]);
    return;
  }
  // Longer cascades sample by sample through every section, the histories in their states.
  for (int32_t i = 0; i < count; ++i) {
    double v = static_cast<double>(in[i]);
    for (int32_t j = 0; j < sectionCount; ++j) {
      SectionHistory one = LoadHistory(all.State(j));
      v = WaveOrderSectionStep(*all.Section(j), one, v);
      StoreHistory(all.State(j), one);
    }
    out[i] = Narrow(v);
  }
}

// What the block path leaves: groups of up to four sections, the signal rounded to float between
// groups; unfused cascades as the wavefront, in double throughout.
template <typename Sections>
void CascadePerSample(const Sections& all, int32_t sectionCount, const float* in, float* out, int32_t count,
                      bool fuse) {
  if (count <= 0) return;
  if (!fuse) {
    UnfusedCascadePerSample(all, sectionCount, in, out, count);
    return;
  }
  if (sectionCount <= 4) {
    CascadeGroup(all, 0, sectionCount, in, out, count, fuse);
    return;
  }
  CascadeGroup(all, 0, 4, in, out, count, fuse);
  for (int32_t first = 4; first < sectionCount; first += 4) {
    const int32_t n = sectionCount - first < 4 ? sectionCount - first : 4;
    CascadeGroup(all, first, n, out, out, count, fuse);
  }
}

// ---- Wavefront vocabulary ----

#if Y_IIR_WIDE
using WaveVector = __m256d;
constexpr int kWaveLanes = 4;
Y_TIER_INLINE WaveVector WaveLoad(const double* p) { return _mm256_load_pd(p); }
Y_TIER_INLINE void WaveStore(double* p, WaveVector v) { _mm256_store_pd(p, v); }
Y_TIER_INLINE WaveVector WaveSet1(double x) { return _mm256_set1_pd(x); }
Y_TIER_INLINE WaveVector WaveZero() { return _mm256_setzero_pd(); }
// Lane k of the result is lane k - 1 of current, lane 0 the last lane of previous.
Y_TIER_INLINE WaveVector WaveShiftIn(WaveVector previous, WaveVector current) {
  return _mm256_shuffle_pd(_mm256_permute2f128_pd(previous, current, 0x21), current, 0x5);
}
Y_TIER_INLINE WaveVector WaveSelect(WaveVector mask, WaveVector a, WaveVector b) { return _mm256_blendv_pd(b, a, mask); }
// min(limit, y) keeps y when y is NaN (the first operand wins only when the comparison holds), as Limit.
Y_TIER_INLINE WaveVector WaveLimit(WaveVector y) {
  return _mm256_max_pd(_mm256_set1_pd(-kLimit), _mm256_min_pd(_mm256_set1_pd(kLimit), y));
}
// The running largest magnitude: maxpd takes its second operand when either is NaN, so a NaN y
// leaves peak as it was (a NaN passes the limit unchanged, so it is no reason to hold).
Y_TIER_INLINE WaveVector WavePeak(WaveVector y, WaveVector peak) {
  return _mm256_max_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), y), peak);
}
Y_TIER_INLINE bool WaveAnyOutside(WaveVector peak) {
  return _mm256_movemask_pd(_mm256_cmp_pd(peak, _mm256_set1_pd(kLimit), _CMP_GT_OQ)) != 0;
}
// All ones in the lanes where low <= m < high (m, low, high whole numbers held exactly).
Y_TIER_INLINE WaveVector WaveWithin(WaveVector m, WaveVector low, WaveVector high) {
  return _mm256_and_pd(_mm256_cmp_pd(m, low, _CMP_GE_OQ), _mm256_cmp_pd(m, high, _CMP_LT_OQ));
}
// The step's first vector input: the wave's input in lane 0, the lanes of current moved up by one.
Y_TIER_INLINE WaveVector WaveEnter(double input, WaveVector current) {
  return WaveShiftIn(_mm256_set1_pd(input), current);
}
#else
using WaveVector = __m128d;
constexpr int kWaveLanes = 2;
Y_TIER_INLINE WaveVector WaveLoad(const double* p) { return _mm_load_pd(p); }
Y_TIER_INLINE void WaveStore(double* p, WaveVector v) { _mm_store_pd(p, v); }
Y_TIER_INLINE WaveVector WaveSet1(double x) { return _mm_set1_pd(x); }
Y_TIER_INLINE WaveVector WaveZero() { return _mm_setzero_pd(); }
Y_TIER_INLINE WaveVector WaveShiftIn(WaveVector previous, WaveVector current) {
  return _mm_shuffle_pd(previous, current, 1);
}
Y_TIER_INLINE WaveVector WaveSelect(WaveVector mask, WaveVector a, WaveVector b) {
  return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}
Y_TIER_INLINE WaveVector WaveLimit(WaveVector y) {
  return _mm_max_pd(_mm_set1_pd(-kLimit), _mm_min_pd(_mm_set1_pd(kLimit), y));
}
Y_TIER_INLINE WaveVector WavePeak(WaveVector y, WaveVector peak) {
  return _mm_max_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), y), peak);
}
Y_TIER_INLINE bool WaveAnyOutside(WaveVector peak) {
  return _mm_movemask_pd(_mm_cmpgt_pd(peak, _mm_set1_pd(kLimit))) != 0;
}
Y_TIER_INLINE WaveVector WaveWithin(WaveVector m, WaveVector low, WaveVector high) {
  return _mm_and_pd(_mm_cmpge_pd(m, low), _mm_cmplt_pd(m, high));
}
// A scalar load and one unpack, where the broadcast shift-in takes a conversion and two shuffles.
Y_TIER_INLINE WaveVector WaveEnter(double input, WaveVector current) {
  return _mm_unpacklo_pd(_mm_set_sd(input), current);
}
#endif

constexpr int kWaveVectors = 4;
constexpr int kWaveUnits = kWaveVectors * kWaveLanes;
constexpr int kSkew = 2;  // steps between a unit's sample and its successor's

// The units of one wave in lane order: weights c[0] of the input, c[1..order] of x[n-1..n-order],
// c[order+1..2 order] of y[n-1..n-order] (B0, B1, B2, C1, C2 or N0..N4, D1..D4), and the history.
// Unused lanes stay zero.
// Unfilled, for a loader that writes every lane of the vectors the wave will read.
struct Unfilled {};

template <int kOrder>
struct WaveUnits {
  static constexpr int kTerms = 2 * kOrder + 1;
  WaveUnits() : c{}, x{}, y{} {}
  explicit WaveUnits(Unfilled) {}
  alignas(32) double c[kTerms][kWaveUnits];
  alignas(32) double x[kOrder][kWaveUnits];
  alignas(32) double y[kOrder][kWaveUnits];
  int32_t count = 0;
};

// One unit's next output from its input and history, before the limit.
template <int kOrder>
Y_TIER_INLINE WaveVector WaveOutput(const WaveVector* c, const WaveVector* x, const WaveVector* y, WaveVector in) {
#if Y_IIR_WIDE
  WaveVector t = _mm256_mul_pd(c[1], x[0]);
  for (int k = 1; k < kOrder; ++k) t = _mm256_fmadd_pd(c[1 + k], x[k], t);
  for (int k = kOrder - 1; k >= 1; --k) t = _mm256_fmadd_pd(c[1 + kOrder + k], y[k], t);
  t = _mm256_fmadd_pd(c[0], in, t);
  return _mm256_fmadd_pd(c[1 + kOrder], y[0], t);
#else
  WaveVector t = _mm_mul_pd(c[0], in);
  for (int k = 0; k < kOrder; ++k) t = _mm_add_pd(t, _mm_mul_pd(c[1 + k], x[k]));
  for (int k = 0; k < kOrder; ++k) t = _mm_add_pd(t, _mm_mul_pd(c[1 + kOrder + k], y[k]));
  return t;
#endif
}

// A step's mode: masked (the lanes without a sample keep their history) and held (each output
// held at the limit before it is fed back; unheld, the caller checks the outputs afterwards).
template <bool kMasked, bool kHeld = true>
struct WaveMode {
  static constexpr bool value = kMasked;
  static constexpr bool held = kHeld;
};

template <typename Out>
Y_TIER_INLINE Out WaveNarrow(double v) {
  if constexpr (sizeof(Out) == sizeof(float)) {
    // Narrow without branches: min and max keep a NaN as Narrow does.
    __m128d t = _mm_min_sd(_mm_set_sd(kFloatMax), _mm_set_sd(v));
    t = _mm_max_sd(_mm_set_sd(-kFloatMax), t);
    return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), t));
  } else {
    return v;
  }
}

// Runs the wave over length samples of in (in[n] read at step n), writing the last unit's output
// to out (out[m] at step m + lag, so out may be in). kVectors is the number of vectors the units
// fill. With kChannels 2 the wave carries two independent cascades of units.count units each, the
// first in vectors 0 .. kVectors / 2 - 1 and the second in the rest (its units from lane
// kVectors / 2 * kWaveLanes on), each entered from its own input and read at its own last unit:
// every lane does exactly what it does in a wave of its channel alone, so both channels come out
// bit for bit as two single waves, while the two feedback chains overlap in time.
//
// kLayout 1, by halves (the wide tiers, two channels, second-order units): each vector holds both
// channels instead, two units of the left in its lower half and the same two of the right in its
// upper half (unit u of channel c in vector u / 2, lane 2 c + u % 2; see LoadHalfUnits). A unit's
// input then comes from its own half, so a step moves it with one in-half shuffle where the layout
// by channel crosses the halves (two shuffles, the slower one crossing): the shuffle lies on the
// wave's loop from a vector's outputs back to its own inputs, which bounds the step. The inputs of
// a step arrive as four values (left, left, right, right).
// kLayout 2, across (SSE, two channels, second-order units): vector u holds unit u of both
// channels (left in lane 0), so a unit's input is the vector before it as it stands, with no
// shuffle at all, and the wave has no loop but each unit's own feedback. Its inputs arrive as
// (left, right). In every layout each unit's recursion is unchanged.
template <int kOrder, int kVectors, int kChannels, int kLayout = 0, typename In, typename Out>
void RunWaveChannels(WaveUnits<kOrder>& units, const In* const* in, Out* const* out, int32_t length) {
  constexpr bool kHalves = kLayout == 1;
  constexpr bool kAcross = kLayout == 2;
  constexpr int kTerms = WaveUnits<kOrder>::kTerms;
  constexpr int kChannelVectors = kHalves || kAcross ? kVectors : kVectors / kChannels;
  static_assert(kSkew <= kOrder, "the steady steps read their inputs from the output history");
  static_assert(kChannelVectors * kChannels == kVectors || kHalves || kAcross, "each channel fills whole vectors");
  static_assert(!kAcross || (!Y_IIR_WIDE && kChannels == 2 && kOrder == 2), "across: two channels' sections on SSE");
  static_assert(!kHalves || (Y_IIR_WIDE && kChannels == 2 && kOrder == 2 && kSkew == 2), "halves: two channels' sections");
  // A step's input: one value per channel, or with kHalves the four lanes of a vector.
  constexpr int kInputs = kHalves ? kWaveLanes : kChannels;
  const int32_t lag = kSkew * (units.count - 1);
  const int lastLane = kAcross ? 0 : (units.count - 1) % (kHalves ? 2 : kWaveLanes);
  // The lane of the channel's last unit in its last vector.
  auto laneOf = [&](int ch) __attribute__((always_inline)) { return kHalves ? lastLane + 2 * ch : (kAcross ? ch : lastLane); };
  auto fillInput = [&](double* slot, int32_t n) __attribute__((always_inline)) {
    for (int ch = 0; ch < kChannels; ++ch) {
      const double v = n < length ? static_cast<double>(in[ch][n]) : 0.0;
      if constexpr (kHalves) {
        slot[2 * ch] = v;
        slot[2 * ch + 1] = v;
      } else {
        slot[ch] = v;
      }
    }
  };
  WaveVector c[kVectors][kTerms];
  WaveVector x[kVectors][kOrder];
  WaveVector y[kVectors][kOrder];
  WaveVector delay[kVectors][kSkew];  // the outputs of the last kSkew steps, newest first
#pragma GCC unroll 4
  for (int j = 0; j < kVectors; ++j) {
#pragma GCC unroll 9
    for (int t = 0; t < kTerms; ++t) c[j][t] = WaveLoad(&units.c[t][j * kWaveLanes]);
#pragma GCC unroll 4
    for (int k = 0; k < kOrder; ++k) {
      x[j][k] = WaveLoad(&units.x[k][j * kWaveLanes]);
      y[j][k] = WaveLoad(&units.y[k][j * kWaveLanes]);
    }
#pragma GCC unroll 2
    for (int k = 0; k < kSkew; ++k) delay[j][k] = WaveZero();
  }

  // One step. Masked, only lanes whose bit in active is set take the new sample into their history,
  // and the inputs come from the delay line, which moves on regardless (a lane reads it only when its
  // predecessor was active kSkew steps earlier). Unmasked, every unit is active and the delay line is
  // its output history. Leaves each channel's last vector of outputs in last.
  // Unheld, the largest output magnitude of every lane is gathered in peak instead.
  WaveVector peak = WaveZero();
  auto step = [&](auto masked, const double* input, const WaveVector* active, WaveVector* last) __attribute__((always_inline)) {
    constexpr bool kMasked = decltype(masked)::value;
    constexpr bool kHeld = decltype(masked)::held;
    WaveVector inputs[kVectors];
#pragma GCC unroll 4
    for (int j = 0; j < kVectors; ++j) {
      if constexpr (kAcross) {
        inputs[j] = j == 0 ? WaveLoad(input) : (kMasked ? delay[j - 1][kSkew - 1] : y[j - 1][kSkew - 1]);
        continue;
      }
      const WaveVector current = kMasked ? delay[j][kSkew - 1] : y[j][kSkew - 1];
#if Y_IIR_WIDE
      if constexpr (kHalves) {
        // Lane by lane (input, unit 0 | input, unit 0), or (unit 1 of j - 1, unit 0 | the same).
        if (j == 0) {
          inputs[j] = _mm256_unpacklo_pd(WaveLoad(input), current);
        } else {
          inputs[j] = _mm256_shuffle_pd(kMasked ? delay[j - 1][kSkew - 1] : y[j - 1][kSkew - 1], current, 0x5);
        }
        continue;
      }
#endif
      if (j % kChannelVectors == 0) {
        inputs[j] = WaveEnter(input[j / kChannelVectors], current);
      } else {
        inputs[j] = WaveShiftIn(kMasked ? delay[j - 1][kSkew - 1] : y[j - 1][kSkew - 1], current);
      }
    }
#pragma GCC unroll 4
    for (int j = 0; j < kVectors; ++j) {
      WaveVector next = WaveOutput<kOrder>(c[j], x[j], y[j], inputs[j]);
      if constexpr (kHeld) {
        next = WaveLimit(next);
      } else {
        peak = WavePeak(next, peak);
      }
      if constexpr (kMasked) {
        const WaveVector on = active[j];
#pragma GCC unroll 4
        for (int k = kOrder - 1; k >= 1; --k) {
          x[j][k] = WaveSelect(on, x[j][k - 1], x[j][k]);
          y[j][k] = WaveSelect(on, y[j][k - 1], y[j][k]);
        }
        x[j][0] = WaveSelect(on, inputs[j], x[j][0]);
        y[j][0] = WaveSelect(on, next, y[j][0]);
      } else {
#pragma GCC unroll 4
        for (int k = kOrder - 1; k >= 1; --k) {
          x[j][k] = x[j][k - 1];
          y[j][k] = y[j][k - 1];
        }
        x[j][0] = inputs[j];
        y[j][0] = next;
      }
      if constexpr (kMasked) {
#pragma GCC unroll 2
        for (int k = kSkew - 1; k >= 1; --k) delay[j][k] = delay[j][k - 1];
        delay[j][0] = next;
      }
      if constexpr (kHalves || kAcross) {
        if (j == kVectors - 1) last[0] = next;
      } else if (j % kChannelVectors == kChannelVectors - 1) {
        last[j / kChannelVectors] = next;
      }
    }
  };
  // The vectors a step leaves its channels' last outputs in.
  constexpr int kLasts = kHalves || kAcross ? 1 : kChannels;

  alignas(32) double lanes[kWaveLanes];
  auto emit = [&](int32_t n, const WaveVector* last) __attribute__((always_inline)) {
#pragma GCC unroll 2
    for (int ch = 0; ch < kChannels; ++ch) {
      WaveStore(lanes, last[kLasts == 1 ? 0 : ch]);
      out[ch][n - lag] = WaveNarrow<Out>(lanes[laneOf(ch)]);
    }
  };
  // A lane takes step n's sample when its unit u exists and 0 <= n - kSkew u < length: the lanes'
  // kSkew u, with a unit beyond the last one placed where no step reaches it, and the bounds.
  WaveVector skewOf[kVectors];
  {
    alignas(32) double lanes[kVectors * kWaveLanes];
    for (int g = 0; g < kVectors * kWaveLanes; ++g) {
      const int local = kHalves ? 2 * (g / kWaveLanes) + (g & 1)
                                : (kAcross ? g / kWaveLanes : g % (kChannelVectors * kWaveLanes));
      lanes[g] = local < units.count ? static_cast<double>(kSkew * local) : -4.0 * (static_cast<double>(length) + 64.0);
    }
    for (int j = 0; j < kVectors; ++j) skewOf[j] = WaveLoad(lanes + j * kWaveLanes);
  }
  const WaveVector lengthBound = WaveSet1(static_cast<double>(length));
  auto maskedStep = [&](int32_t n) __attribute__((always_inline)) {
    WaveVector active[kVectors];
    const WaveVector at = WaveSet1(static_cast<double>(n));
#pragma GCC unroll 4
    for (int j = 0; j < kVectors; ++j) active[j] = WaveWithin(at - skewOf[j], WaveZero(), lengthBound);
    alignas(32) double input[kInputs];
    fillInput(input, n);
    WaveVector last[kLasts];
    step(WaveMode<true>{}, input, active, last);
    if (n >= lag && n - lag < length) emit(n, last);
  };
  auto heldStep = [&](int32_t n, const double* input) __attribute__((always_inline)) {
    WaveVector last[kLasts];
    step(WaveMode<false>{}, input, nullptr, last);
    emit(n, last);
  };

  int32_t n = 0;
  for (; n < lag; ++n) maskedStep(n);
  if (n < length) {
    // The steady steps run kSpan at a time (the last run takes what is left) without the limit on
    // the feedback path, where it adds two dependent operations to every step's wait on the unit's
    // own newest output; the check that replaces it (a magnitude and a maximum) is off that path.
    // While no output leaves the range the limit changes nothing, so a run whose outputs all stay
    // within it is the held recursion bit for bit; one that leaves it is run again, held, from the
    // histories saved before it. The run's inputs are copied first, as out may be in and a rerun
    // reads them again.
    constexpr int32_t kSpan = 32;
    alignas(32) double spanIn[kSpan][kInputs];
    alignas(32) double spanOut[kLasts][kSpan * kWaveLanes];
    for (int32_t span = kSpan; n < length; n += span) {
      if (length - n < kSpan) {
        // SSE's held steps take a short rest faster than a span's copies around its unheld run.
        if constexpr (!Y_IIR_WIDE) break;
        span = length - n;
      }
#if Y_IIR_WIDE
      if constexpr (kHalves) {
        // Four samples of each channel at a time, converted exactly; a step reads lanes 0 and 2.
        static_assert(sizeof(In) == sizeof(float), "halves take float audio");
        int32_t i = 0;
        for (; i + 4 <= span; i += 4) {
          const __m256d l = _mm256_cvtps_pd(_mm_loadu_ps(in[0] + n + i));
          const __m256d r = _mm256_cvtps_pd(_mm_loadu_ps(in[1] + n + i));
          const __m256d low = _mm256_permute2f128_pd(l, r, 0x20);
          const __m256d high = _mm256_permute2f128_pd(l, r, 0x31);
          WaveStore(spanIn[i], low);
          WaveStore(spanIn[i + 1], _mm256_permute_pd(low, 0x5));
          WaveStore(spanIn[i + 2], high);
          WaveStore(spanIn[i + 3], _mm256_permute_pd(high, 0x5));
        }
        for (; i < span; ++i) fillInput(spanIn[i], n + i);
      } else
#endif
      {
        for (int32_t i = 0; i < span; ++i) fillInput(spanIn[i], n + i);
      }
      WaveVector savedX[kVectors][kOrder];
      WaveVector savedY[kVectors][kOrder];
#pragma GCC unroll 4
      for (int j = 0; j < kVectors; ++j) {
#pragma GCC unroll 4
        for (int k = 0; k < kOrder; ++k) {
          savedX[j][k] = x[j][k];
          savedY[j][k] = y[j][k];
        }
      }
      peak = WaveZero();
#pragma GCC unroll 2
      for (int32_t i = 0; i < span; ++i) {
        WaveVector last[kLasts];
        step(WaveMode<false, false>{}, spanIn[i], nullptr, last);
#pragma GCC unroll 2
        for (int v = 0; v < kLasts; ++v) WaveStore(spanOut[v] + i * kWaveLanes, last[v]);
      }
      if (WaveAnyOutside(peak)) [[unlikely]] {
#pragma GCC unroll 4
        for (int j = 0; j < kVectors; ++j) {
#pragma GCC unroll 4
          for (int k = 0; k < kOrder; ++k) {
            x[j][k] = savedX[j][k];
            y[j][k] = savedY[j][k];
          }
        }
        for (int32_t i = 0; i < span; ++i) heldStep(n + i, spanIn[i]);
      } else {
        // Within the limit, so within the float range: Narrow would change nothing.
#if Y_IIR_WIDE
        if constexpr (kHalves) {
          // Four steps at a time: the channels' last lanes gathered, then rounded as the scalar
          // conversion rounds.
          static_assert(sizeof(Out) == sizeof(float), "halves give float audio");
          const bool odd = lastLane == 1;
          int32_t i = 0;
          for (; i + 4 <= span; i += 4) {
            const double* v = spanOut[0] + i * kWaveLanes;
            const __m256d v0 = WaveLoad(v), v1 = WaveLoad(v + 4), v2 = WaveLoad(v + 8), v3 = WaveLoad(v + 12);
            const __m256d a = odd ? _mm256_unpackhi_pd(v0, v1) : _mm256_unpacklo_pd(v0, v1);
            const __m256d b = odd ? _mm256_unpackhi_pd(v2, v3) : _mm256_unpacklo_pd(v2, v3);
            _mm_storeu_ps(out[0] + n + i - lag, _mm256_cvtpd_ps(_mm256_permute2f128_pd(a, b, 0x20)));
            _mm_storeu_ps(out[1] + n + i - lag, _mm256_cvtpd_ps(_mm256_permute2f128_pd(a, b, 0x31)));
          }
          for (; i < span; ++i) {
            for (int ch = 0; ch < kChannels; ++ch) {
              out[ch][n + i - lag] = static_cast<Out>(spanOut[0][i * kWaveLanes + laneOf(ch)]);
            }
          }
        } else
#endif
        {
          for (int ch = 0; ch < kChannels; ++ch) {
            for (int32_t i = 0; i < span; ++i) {
              out[ch][n + i - lag] = static_cast<Out>(spanOut[kLasts == 1 ? 0 : ch][i * kWaveLanes + laneOf(ch)]);
            }
          }
        }
      }
    }
    for (; n < length; ++n) {
      alignas(32) double input[kInputs];
      fillInput(input, n);
      heldStep(n, input);
    }
    // Every unit was active in the last kSkew steps: its delay line is its output history.
#pragma GCC unroll 4
    for (int j = 0; j < kVectors; ++j) {
#pragma GCC unroll 2
      for (int k = 0; k < kSkew; ++k) delay[j][k] = y[j][k];
    }
  }
  for (; n < length + lag; ++n) maskedStep(n);

#pragma GCC unroll 4
  for (int j = 0; j < kVectors; ++j) {
#pragma GCC unroll 4
    for (int k = 0; k < kOrder; ++k) {
      WaveStore(&units.x[k][j * kWaveLanes], x[j][k]);
      WaveStore(&units.y[k][j * kWaveLanes], y[j][k]);
    }
  }
}

template <int kOrder, int kVectors, typename In, typename Out>
Y_TIER_INLINE void RunWave(WaveUnits<kOrder>& units, const In* in, Out* out, int32_t length) {
  RunWaveChannels<kOrder, kVectors, 1>(units, &in, &out, length);
}

template <int kOrder, typename In, typename Out>
void Wave(WaveUnits<kOrder>& units, const In* in, Out* out, int32_t length) {
  switch ((units.count + kWaveLanes - 1) / kWaveLanes) {
    case 1:
      RunWave<kOrder, 1>(units, in, out, length);
      break;
    case 2:
      RunWave<kOrder, 2>(units, in, out, length);
      break;
    case 3:
      RunWave<kOrder, 3>(units, in, out, length);
      break;
    default:
      RunWave<kOrder, 4>(units, in, out, length);
      break;
  }
}

// One section's history as the first two history terms of unit i, and back.
template <int kOrder>
void LoadSectionHistory(const YFilterState& st, int32_t i, WaveUnits<kOrder>& w) {
  w.x[0][i] = st.X1;
  w.x[1][i] = st.X2;
  w.y[0][i] = st.Y1;
  w.y[1][i] = st.Y2;
}

template <int kOrder>
void StoreSectionHistory(const WaveUnits<kOrder>& w, int32_t i, YFilterState& st) {
  st.X1 = w.x[0][i];
  st.X2 = w.x[1][i];
  st.Y1 = w.y[0][i];
  st.Y2 = w.y[1][i];
}

// Sections first .. first + count - 1 as second-order units, and their histories back.
// (From lane base on: a second channel's units in a wave of two.)
template <typename Sections>
void LoadSectionUnits(const Sections& all, int32_t first, int32_t count, WaveUnits<2>& w, int32_t base = 0) {
  if (base == 0) w = WaveUnits<2>();
  w.count = count;
  for (int32_t i = 0; i < count; ++i) {
    const YFilterSection& s = *all.Section(first + i);
    const YFilterState& st = *all.State(first + i);
    const double c[5] = {s.B0, s.B1, s.B2, s.C1, s.C2};
    for (int t = 0; t < 5; ++t) w.c[t][base + i] = c[t];
    LoadSectionHistory(st, base + i, w);
  }
}

template <typename Sections>
void StoreSectionUnits(const Sections& all, int32_t first, const WaveUnits<2>& w, int32_t base = 0) {
  for (int32_t i = 0; i < w.count; ++i) {
    StoreSectionHistory(w, base + i, *all.State(first + i));
  }
}

#if Y_IIR_WIDE
// Both channels' sections 0 .. count - 1 (count up to four) as second-order units laid out by
// halves (RunWaveChannels with kHalves): unit u of channel c in lane 4 (u / 2) + 2 c + u % 2.
// Every lane of the (count + 1) / 2 vectors the wave reads is written, a lane without a unit
// with zeros, so the units need no clearing first.
Y_TIER_INLINE int32_t HalfLane(int32_t channel, int32_t u) { return 4 * (u / 2) + 2 * channel + u % 2; }

template <typename Sections>
void LoadHalfUnits(const Sections* all, int32_t count, WaveUnits<2>& w) {
  w.count = count;
  const int32_t lanes = 2 * ((count + 1) / 2);
  for (int32_t ch = 0; ch < 2; ++ch) {
    for (int32_t u = 0; u < lanes; ++u) {
      const int32_t lane = HalfLane(ch, u);
      if (u < count) {
        const YFilterSection& s = *all[ch].Section(u);
        const double c[5] = {s.B0, s.B1, s.B2, s.C1, s.C2};
        for (int t = 0; t < 5; ++t) w.c[t][lane] = c[t];
        LoadSectionHistory(*all[ch].State(u), lane, w);
      } else {
        for (int t = 0; t < 5; ++t) w.c[t][lane] = 0.0;
        w.x[0][lane] = w.x[1][lane] = w.y[0][lane] = w.y[1][lane] = 0.0;
      }
    }
  }
}

template <typename Sections>
void StoreHalfUnits(const Sections* all, const WaveUnits<2>& w) {
  for (int32_t ch = 0; ch < 2; ++ch) {
    for (int32_t u = 0; u < w.count; ++u) StoreSectionHistory(w, HalfLane(ch, u), *all[ch].State(u));
  }
}
#endif

// Fused units first .. first + count - 1 (unit u: sections 2u and 2u + 1, or section 2u alone when
// it is the last) as fourth-order units: a lone section's third and fourth terms weigh zero, which
// leaves its sum as the section's own.
template <typename Sections>
void LoadPairUnits(const Sections& all, int32_t sectionCount, int32_t first, int32_t count, WaveUnits<4>& w) {
  w = WaveUnits<4>();
  w.count = count;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t a = 2 * (first + i);
    const YFilterSection& s = *all.Section(a);
    const YFilterState& sa = *all.State(a);
    if (a + 1 < sectionCount) {
      const YFilterState& sb = *all.State(a + 1);
      const PairCoefficients p = PairCoefficientsOf(s, *all.Section(a + 1));
      const double c[9] = {p.N0, p.N1, p.N2, p.N3, p.N4, p.D1, p.D2, p.D3, p.D4};
      for (int t = 0; t < 9; ++t) w.c[t][i] = c[t];
      const PairHistory h = LoadPairHistory(&sa, &sb);
      const double x[4] = {h.x1, h.x2, h.x3, h.x4}, y[4] = {h.y1, h.y2, h.y3, h.y4};
      for (int k = 0; k < 4; ++k) {
        w.x[k][i] = x[k];
        w.y[k][i] = y[k];
      }
    } else {
      const double c[9] = {s.B0, s.B1, s.B2, 0.0, 0.0, s.C1, s.C2, 0.0, 0.0};
      for (int t = 0; t < 9; ++t) w.c[t][i] = c[t];
      LoadSectionHistory(sa, i, w);
    }
  }
}

template <typename Sections>
void StorePairUnits(const Sections& all, int32_t sectionCount, int32_t first, const WaveUnits<4>& w) {
  for (int32_t i = 0; i < w.count; ++i) {
    const int32_t a = 2 * (first + i);
    YFilterState& sa = *all.State(a);
    if (a + 1 < sectionCount) {
      const PairHistory h{w.x[0][i], w.x[1][i], w.x[2][i], w.x[3][i], w.y[0][i], w.y[1][i], w.y[2][i], w.y[3][i]};
      StorePairHistory(&sa, all.State(a + 1), h);
    } else {
      StoreSectionHistory(w, i, sa);
    }
  }
}

template <int kOrder, typename Sections>
Y_TIER_INLINE void LoadUnits(const Sections& all, int32_t sectionCount, int32_t first, int32_t count,
                             WaveUnits<kOrder>& w) {
  if constexpr (kOrder == 2) {
    LoadSectionUnits(all, first, count, w);
  } else {
    LoadPairUnits(all, sectionCount, first, count, w);
  }
}

template <int kOrder, typename Sections>
Y_TIER_INLINE void StoreUnits(const Sections& all, int32_t sectionCount, int32_t first, const WaveUnits<kOrder>& w) {
  if constexpr (kOrder == 2) {
    StoreSectionUnits(all, first, w);
  } else {
    StorePairUnits(all, sectionCount, first, w);
  }
}

// The block path of a cascade of unitCount units over whole samples: one wave straight from in to
// out when the units fit one, else waves of up to kWaveUnits units over 256-sample chunks in double.
template <int kOrder, typename Sections>
void WaveCascade(const Sections& all, int32_t sectionCount, int32_t unitCount, const float* in, float* out,
                 int32_t whole) {
  WaveUnits<kOrder> units;
  if (unitCount <= kWaveUnits) {
    LoadUnits<kOrder>(all, sectionCount, 0, unitCount, units);
    Wave(units, in, out, whole);
    StoreUnits<kOrder>(all, sectionCount, 0, units);
    return;
  }
  alignas(32) double buffer[kChunk];
  for (int32_t done = 0; done < whole;) {
    const int32_t length = whole - done < kChunk ? whole - done : kChunk;
    for (int32_t j = 0; j < length; ++j) buffer[j] = static_cast<double>(in[done + j]);
    for (int32_t first = 0; first < unitCount; first += kWaveUnits) {
      const int32_t n = unitCount - first < kWaveUnits ? unitCount - first : kWaveUnits;
      LoadUnits<kOrder>(all, sectionCount, first, n, units);
      Wave(units, buffer, buffer, length);
      StoreUnits<kOrder>(all, sectionCount, first, units);
    }
    for (int32_t j = 0; j < length; ++j) out[done + j] = Narrow(buffer[j]);
    done += length;
  }
}

// Whether every pair (0,1), (2,3) ... of a fused cascade holds a pair up to date with its sections.
template <typename Sections>
Y_TIER_INLINE bool PairsPrepared(const Sections& all, int32_t sectionCount) {
  for (int32_t i = 0; sectionCount - i >= 2; i += 2) {
    const YFilterSection& a = *all.Section(i);
    if (a.Pair == nullptr || a.Changed || all.Section(i + 1)->Changed) return false;
  }
  return true;
}

// The block path section by section in 256-sample chunks: prepared pairs through slot 152, the
// other sections through slot 148 (with fuse, an odd last section).
template <typename Sections>
void ChunkedCascade(const Sections& all, int32_t sectionCount, bool fuse, const float* in, float* out, int32_t whole) {
  alignas(32) double bufferA[kChunk];
  alignas(32) double bufferB[kChunk];
  for (int32_t done = 0; done < whole;) {
    const int32_t length = whole - done < kChunk ? whole - done : kChunk;
    double* current = bufferA;
    double* other = bufferB;
    for (int32_t j = 0; j < length; ++j) current[j] = static_cast<double>(in[done + j]);
    int32_t i = 0;
    if (fuse) {
      for (; sectionCount - i >= 2; i += 2) {
        YFilterState* const a = all.State(i);
        YFilterState* const b = all.State(i + 1);
        double packed[8] = {a->X1, a->X2, b->X1, b->X2, a->Y1, a->Y2, b->Y1, b->Y2};
        ProcessFusedPair(all.Section(i)->Pair, packed, current, length);
        StorePairHistory(a, b, PairHistory{packed[0], packed[1], packed[2], packed[3], packed[4], packed[5],
                                           packed[6], packed[7]});
      }
    }
    for (; i < sectionCount; ++i) {
      ProcessFilterSectionDouble(all.Section(i), all.State(i), current, other, length);
      double* const swap = current;
      current = other;
      other = swap;
    }
    for (int32_t j = 0; j < length; ++j) out[done + j] = Narrow(current[j]);
    done += length;
  }
}

template <typename Sections>
void Cascade(const Sections& all, int32_t sectionCount, const float* in, float* out, int32_t count, uint8_t fuseArgument) {
  if (count <= 0) return;
  if (sectionCount <= 0) {
    if (in != out) __builtin_memmove(out, in, static_cast<size_t>(count) * sizeof(float));
    return;
  }
  const bool fuse = fuseArgument != 0 && all.Section(0)->Fusable != 0;
  int32_t done = 0;
  if (count >= 8) {
    const int32_t whole = count & ~3;
    if (sectionCount == 1 && fuse) {
      ChunkedCascade(all, sectionCount, false, in, out, whole);
    } else if (!fuse) {
      WaveCascade<2>(all, sectionCount, sectionCount, in, out, whole);
    } else if ((Y_IIR_WIDE || sectionCount == 2) && PairsPrepared(all, sectionCount)) {
      ChunkedCascade(all, sectionCount, true, in, out, whole);
    } else {
      WaveCascade<4>(all, sectionCount, (sectionCount + 1) / 2, in, out, whole);
    }
    done = whole;
  }
  CascadePerSample(all, sectionCount, in + done, out + done, count - done, fuse);
}

// Two channels' unfused cascades of sectionCount sections each, as two calls of Cascade would run
// them, bit for bit: for up to four sections a channel and blocks of eight samples or more, the
// whole samples go through one wave of both channels, the rest through each channel's per-sample
// form; else each channel alone (a wide channel of two vectors or more keeps the units busy by
// itself). The wide tiers lay the wave out by halves (two sections of each channel per vector; one
// vector for up to two sections a channel), SSE across (one vector per section, both channels in
// it): SSE's plain sum leaves a step waiting on three dependent operations of a unit's own
// feedback, which the other channel's lane now shares instead of a second pass.
template <typename Sections>
void CascadePair(const Sections* all, int32_t sectionCount, const float* const* in, float* const* out, int32_t count) {
  if (count < 8 || sectionCount <= 0 || sectionCount > 4) {
    for (int32_t ch = 0; ch < 2; ++ch) Cascade(all[ch], sectionCount, in[ch], out[ch], count, 0);
    return;
  }
  const int32_t whole = count & ~3;
#if Y_IIR_WIDE
  WaveUnits<2> units{Unfilled{}};
  LoadHalfUnits(all, sectionCount, units);
  if (sectionCount <= 2) {
    RunWaveChannels<2, 1, 2, 1>(units, in, out, whole);
  } else {
    RunWaveChannels<2, 2, 2, 1>(units, in, out, whole);
  }
  StoreHalfUnits(all, units);
#else
  WaveUnits<2> units{Unfilled{}};
  units.count = sectionCount;
  for (int32_t u = 0; u < sectionCount; ++u) {
    for (int32_t ch = 0; ch < 2; ++ch) {
      const YFilterSection& s = *all[ch].Section(u);
      const int32_t lane = 2 * u + ch;
      const double c[5] = {s.B0, s.B1, s.B2, s.C1, s.C2};
      for (int t = 0; t < 5; ++t) units.c[t][lane] = c[t];
      LoadSectionHistory(*all[ch].State(u), lane, units);
    }
  }
  switch (sectionCount) {
    case 1:
      RunWaveChannels<2, 1, 2, 2>(units, in, out, whole);
      break;
    case 2:
      RunWaveChannels<2, 2, 2, 2>(units, in, out, whole);
      break;
    case 3:
      RunWaveChannels<2, 3, 2, 2>(units, in, out, whole);
      break;
    default:
      RunWaveChannels<2, 4, 2, 2>(units, in, out, whole);
      break;
  }
  for (int32_t u = 0; u < sectionCount; ++u) {
    for (int32_t ch = 0; ch < 2; ++ch) StoreSectionHistory(units, 2 * u + ch, *all[ch].State(u));
  }
#endif
  for (int32_t ch = 0; ch < 2; ++ch) {
    CascadePerSample(all[ch], sectionCount, in[ch] + whole, out[ch] + whole, count - whole, false);
  }
}

}  // namespace

// Two channels' unfused cascades in one wave (dsp/tier/YCascadePairKernels.h).
void ProcessFilterCascadePair(YFilterSection* const* const* sections, YFilterState* const* const* states,
                              int32_t sectionCount, const float* const* in, float* const* out, int32_t count) {
  const IndirectSections all[2] = {{sections[0], states[0]}, {sections[1], states[1]}};
  CascadePair(all, sectionCount, in, out, count);
}

// Slot 156. out may be in.
void ProcessFilterCascade(YFilterSection* sections, YFilterState* states, int32_t sectionCount, const float* in,
                          float* out, int32_t count, uint8_t fuse) {
  Cascade(DirectSections{sections, states}, sectionCount, in, out, count, fuse);
}

// Slot 157: as slot 156, the sections and states reached through pointers.
void ProcessFilterCascadeIndirect(YFilterSection* const* sections, YFilterState* const* states, int32_t sectionCount,
                                  const float* in, float* out, int32_t count, uint8_t fuse) {
  Cascade(IndirectSections{sections, states}, sectionCount, in, out, count, fuse);
}

}  // namespace Y_TIER_NS
