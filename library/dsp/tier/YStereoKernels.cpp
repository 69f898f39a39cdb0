// Stereo pan and width kernels (slots 68-74), compiled once per tier. Each reads both inputs of a
// sample before writing its outputs, so oL may be L and oR may be R; a mono signal is placed by
// passing one array as both inputs. Fixed coefficients are formed once per call; the ramped forms
// advance their values by one vector-wide addition per block and restart exactly at q0 + j * step
// for the remaining samples, which fixes their rounding per tier.
#include <assert.h>

#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMap.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

// Debug check of the callers' guarantee: the outputs are two arrays, oL is L or apart from it, oR is R
// or apart from it.
Y_TIER_INLINE bool StereoArraysValid(const float* oL, const float* oR, const float* L, const float* R, int32_t count) {
  return Apart(oL, oR, count) && (oL == L || Apart(oL, L, count)) && (oR == R || Apart(oR, R, count));
}

template <bool kValue>
struct Flag {
  static constexpr bool value = kValue;
};

// Calls body(Flag<acc>, Flag<has gain array>) with the flags as compile-time constants, so that the
// inner loops carry no per-sample test.
template <typename Body>
Y_TIER_INLINE void WithFlags(uint8_t acc, const float* gArr, Body body) {
  if (acc != 0) {
    if (gArr != nullptr) {
      body(Flag<true>{}, Flag<true>{});
    } else {
      body(Flag<true>{}, Flag<false>{});
    }
  } else if (gArr != nullptr) {
    body(Flag<false>{}, Flag<true>{});
  } else {
    body(Flag<false>{}, Flag<false>{});
  }
}

#if defined(Y_TIER_avx512)
Y_TIER_INLINE VF IndexF() { return _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
// x where p >= 0 (false for NaN), else +0; and the other way round.
Y_TIER_INLINE VF WhereNonNegative(VF p, VF x) {
  return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(p, _mm512_setzero_ps(), _CMP_GE_OQ), x);
}
Y_TIER_INLINE VF WhereNotNonNegative(VF p, VF x) {
  return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(p, _mm512_setzero_ps(), _CMP_NGE_UQ), x);
}
Y_TIER_INLINE VD RoundToFloatD(VD a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a)); }
#elif defined(Y_TIER_avx2)
Y_TIER_INLINE VF IndexF() { return _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7); }
Y_TIER_INLINE VF WhereNonNegative(VF p, VF x) { return _mm256_and_ps(_mm256_cmp_ps(p, _mm256_setzero_ps(), _CMP_GE_OQ), x); }
Y_TIER_INLINE VF WhereNotNonNegative(VF p, VF x) {
  return _mm256_andnot_ps(_mm256_cmp_ps(p, _mm256_setzero_ps(), _CMP_GE_OQ), x);
}
Y_TIER_INLINE VD RoundToFloatD(VD a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a)); }
#else
Y_TIER_INLINE VF IndexF() { return _mm_setr_ps(0, 1, 2, 3); }
Y_TIER_INLINE VF WhereNonNegative(VF p, VF x) { return _mm_and_ps(_mm_cmpge_ps(p, _mm_setzero_ps()), x); }
Y_TIER_INLINE VF WhereNotNonNegative(VF p, VF x) { return _mm_andnot_ps(_mm_cmpge_ps(p, _mm_setzero_ps()), x); }
Y_TIER_INLINE VD RoundToFloatD(VD a) { return _mm_cvtps_pd(_mm_cvtpd_ps(a)); }
#endif

template <bool kGain>
Y_TIER_INLINE VF InputAt(const float* x, const float* gArr, int64_t i) {
  const VF v = LoadF(x + i);
  if constexpr (kGain) {
    return MulF(v, LoadF(gArr + i));
  } else {
    return v;
  }
}
template <bool kGain>
Y_TIER_INLINE float InputAtScalar(const float* x, const float* gArr, int64_t i) {
  if constexpr (kGain) {
    return x[i] * gArr[i];
  } else {
    return x[i];
  }
}
template <bool kAcc>
Y_TIER_INLINE void OutputAt(float* o, int64_t i, VF v) {
  if constexpr (kAcc) {
    StoreF(o + i, AddF(LoadF(o + i), v));
  } else {
    StoreF(o + i, v);
  }
}
template <bool kAcc>
Y_TIER_INLINE void OutputAtScalar(float* o, int64_t i, float v) {
  if constexpr (kAcc) {
    o[i] += v;
  } else {
    o[i] = v;
  }
}

// A fixed 2x2 matrix: oL = L' * ll + R' * rl, oR = R' * rr + L' * lr (the first product fused in the
// wide tiers). Products with a zero coefficient are formed like the others, so an infinite or NaN
// input reaches both outputs.
struct Matrix {
  float ll;
  float rl;
  float rr;
  float lr;
};

void ApplyMatrix(float* oL, float* oR, const float* L, const float* R, int32_t count, const Matrix& m, uint8_t acc,
                 const float* gArr) {
  WithFlags(acc, gArr, [&](auto accFlag, auto gainFlag) {
    constexpr bool kAcc = decltype(accFlag)::value;
    constexpr bool kGain = decltype(gainFlag)::value;
    const VF ll = Set1F(m.ll);
    const VF rl = Set1F(m.rl);
    const VF rr = Set1F(m.rr);
    const VF lr = Set1F(m.lr);
    int64_t i = 0;
    for (; BlockLeft(i, count); i += kLanes) {
      const VF l = InputAt<kGain>(L, gArr, i);
      const VF r = InputAt<kGain>(R, gArr, i);
      OutputAt<kAcc>(oL, i, MulAdd(l, ll, MulF(r, rl)));
      OutputAt<kAcc>(oR, i, MulAdd(r, rr, MulF(l, lr)));
    }
    for (; i < count; ++i) {
      const float l = InputAtScalar<kGain>(L, gArr, i);
      const float r = InputAtScalar<kGain>(R, gArr, i);
      OutputAtScalar<kAcc>(oL, i, MulAddScalar(l, m.ll, r * m.rl));
      OutputAtScalar<kAcc>(oR, i, MulAddScalar(r, m.rr, l * m.lr));
    }
  });
}

// The pan matrix of gain g and pan p; the column is chosen by p < 0, so a NaN pan takes the p >= 0
// column.
Matrix PanMatrix(float g, float p) {
  if (p < 0.0f) return {g, -p * g, (1.0f + p) * g, 0.0f};
  return {(1.0f - p) * g, 0.0f, g, p * g};
}

// The per-sample form for ramped gain and pan; here the test is p >= 0, so a NaN pan takes the
// p < 0 column.
struct VectorMatrix {
  VF ll;
  VF rl;
  VF rr;
  VF lr;
};
Y_TIER_INLINE VectorMatrix PanMatrixF(VF g, VF p) {
  // With the pan split into its p >= 0 part and the rest (each +0 where the other holds), the
  // columns need no blend: (1 - 0) * g and (1 + 0) * g are exactly g, and the two zero coefficients
  // are masked to +0 as the scalar form has them.
  const VF one = Set1F(1.0f);
  const VF right = WhereNonNegative(p, p);
  const VF left = WhereNotNonNegative(p, p);
  return {MulF(SubF(one, right), g), WhereNotNonNegative(p, MulF(XorF(p, Set1F(-0.0f)), g)), MulF(AddF(one, left), g),
          WhereNonNegative(p, MulF(p, g))};
}
Y_TIER_INLINE Matrix PanMatrixScalar(float g, float p) {
  if (p >= 0.0f) return {(1.0f - p) * g, 0.0f, g, p * g};
  return {g, -p * g, (1.0f + p) * g, 0.0f};
}

// J = (law - 1) * |pan| + 1.
Y_TIER_INLINE float LawFactor(float law, float pan) { return MulAddScalar(law - 1.0f, __builtin_fabsf(pan), 1.0f); }

// Ramped gain, pan and law held in float. The vector blocks start lane k at q0 + k * step and add
// kLanes * step per block; the AVX-512 tier then runs one block of 8 from q0 + j * step when at least
// 8 samples remain; single samples restart at q0 + j * step and add step per sample.
struct RampSpec {
  float gain0;
  float gainStep;
  float pan0;
  float panStep;
  float law0;
  float lawStep;
};

// One sample of the ramped pan: the column chosen by pan >= 0, so a NaN pan takes p < 0.
template <bool kLaw, bool kAcc, bool kGain>
Y_TIER_INLINE void PanSample(float* oL, float* oR, const float* L, const float* R, const float* gArr, int64_t i,
                             float g, float p, float law) {
  const Matrix m = PanMatrixScalar(g, p);
  const float l = InputAtScalar<kGain>(L, gArr, i);
  const float r = InputAtScalar<kGain>(R, gArr, i);
  float left = MulAddScalar(l, m.ll, r * m.rl);
  float right = MulAddScalar(r, m.rr, l * m.lr);
  if constexpr (kLaw) {
    const float j = LawFactor(law, p);
    left *= j;
    right *= j;
  }
  OutputAtScalar<kAcc>(oL, i, left);
  OutputAtScalar<kAcc>(oR, i, right);
}

template <bool kLaw, bool kAcc, bool kGain>
void PanRampedLoop(float* oL, float* oR, const float* L, const float* R, int32_t count, const RampSpec& q,
                   const float* gArr) {
  int64_t i = 0;
  if (BlockLeft(i, count)) {
    const VF index = IndexF();
    const VF one = Set1F(1.0f);
    const VF lanes = Set1F(static_cast<float>(kLanes));
    VF g = MulAdd(index, Set1F(q.gainStep), Set1F(q.gain0));
    VF p = MulAdd(index, Set1F(q.panStep), Set1F(q.pan0));
    VF law = MulAdd(index, Set1F(q.lawStep), Set1F(q.law0));
    const VF gInc = MulF(lanes, Set1F(q.gainStep));
    const VF pInc = MulF(lanes, Set1F(q.panStep));
    const VF lawInc = MulF(lanes, Set1F(q.lawStep));
    for (; BlockLeft(i, count); i += kLanes) {
      const VectorMatrix m = PanMatrixF(g, p);
      const VF l = InputAt<kGain>(L, gArr, i);
      const VF r = InputAt<kGain>(R, gArr, i);
      VF left = MulAdd(l, m.ll, MulF(r, m.rl));
      VF right = MulAdd(r, m.rr, MulF(l, m.lr));
      if constexpr (kLaw) {
        const VF j = MulAdd(SubF(law, one), AbsF(p), one);
        left = MulF(left, j);
        right = MulF(right, j);
        law = AddF(law, lawInc);
      }
      OutputAt<kAcc>(oL, i, left);
      OutputAt<kAcc>(oR, i, right);
      g = AddF(g, gInc);
      p = AddF(p, pInc);
    }
  }
#if defined(Y_TIER_avx512)
  if (BlockLeft(i, count, 8)) {
    const float j = static_cast<float>(i);
    const float g = MulAddScalar(j, q.gainStep, q.gain0);
    const float p = MulAddScalar(j, q.panStep, q.pan0);
    const float law = MulAddScalar(j, q.lawStep, q.law0);
    for (int32_t k = 0; k < 8; ++k) {
      const float lane = static_cast<float>(k);
      PanSample<kLaw, kAcc, kGain>(oL, oR, L, R, gArr, i + k, MulAddScalar(lane, q.gainStep, g),
                                   MulAddScalar(lane, q.panStep, p), MulAddScalar(lane, q.lawStep, law));
    }
    i += 8;
  }
#endif
  const float j = static_cast<float>(i);
  float g = MulAddScalar(j, q.gainStep, q.gain0);
  float p = MulAddScalar(j, q.panStep, q.pan0);
  float law = MulAddScalar(j, q.lawStep, q.law0);
  for (; i < count; ++i) {
    PanSample<kLaw, kAcc, kGain>(oL, oR, L, R, gArr, i, g, p, law);
    g += q.gainStep;
    p += q.panStep;
    law += q.lawStep;
  }
}

template <bool kLaw>
void PanRamped(float* oL, float* oR, const float* L, const float* R, int32_t count, const RampSpec& q, uint8_t acc,
               const float* gArr) {
  WithFlags(acc, gArr, [&](auto accFlag, auto gainFlag) {
    PanRampedLoop<kLaw, decltype(accFlag)::value, decltype(gainFlag)::value>(oL, oR, L, R, count, q, gArr);
  });
}

// The width pair b = (1 + w) * u, a = (1 - w) * u.
struct Width {
  float b;
  float a;
};

// Equal power: u = 0.5 / sqrt(0.5 w^2 + 0.5) as one Newton step on the SSE reciprocal-square-root
// estimate, in every tier (the AVX-512 14-bit estimate would round differently).
Width EqualPowerWidth(float w) {
  const float r = MulAddScalar(w * w, 0.5f, 0.5f);
  const float t = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(r)));
  const float u = ((t * -0.5f) * 0.5f) * MulAddScalar(r * t, t, -3.0f);
  return {(1.0f + w) * u, (1.0f - w) * u};
}

}  // namespace

void PanStereo(float* oL, float* oR, const float* L, const float* R, int32_t count, float gain, float pan, uint8_t acc,
               const float* gArr) {
  if (count <= 0) return;
  assert(StereoArraysValid(oL, oR, L, R, count));
  ApplyMatrix(oL, oR, L, R, count, PanMatrix(gain, pan), acc, gArr);
}

void PanStereoRamped(float* oL, float* oR, const float* L, const float* R, int32_t count, float gain0, float gainStep,
                     float pan0, float panStep, uint8_t acc, const float* gArr) {
  if (count <= 0) return;
  assert(StereoArraysValid(oL, oR, L, R, count));
  PanRamped<false>(oL, oR, L, R, count, {gain0, gainStep, pan0, panStep, 1.0f, 0.0f}, acc, gArr);
}

void PanStereoWithLaw(float* oL, float* oR, const float* L, const float* R, int32_t count, float gain, float pan,
                      float law, uint8_t acc, const float* gArr) {
  if (count <= 0) return;
  assert(StereoArraysValid(oL, oR, L, R, count));
  Matrix m = PanMatrix(gain, pan);
  const float j = LawFactor(law, pan);
  m = {m.ll * j, m.rl * j, m.rr * j, m.lr * j};
  ApplyMatrix(oL, oR, L, R, count, m, acc, gArr);
}

void PanStereoWithLawRamped(float* oL, float* oR, const float* L, const float* R, int32_t count, float gain0,
                            float gainStep, float pan0, float panStep, float law0, float lawStep, uint8_t acc,
                            const float* gArr) {
  if (count <= 0) return;
  assert(StereoArraysValid(oL, oR, L, R, count));
  PanRamped<true>(oL, oR, L, R, count, {gain0, gainStep, pan0, panStep, law0, lawStep}, acc, gArr);
}

void WidenAndPanStereo(float* oL, float* oR, const float* L, const float* R, int32_t count, float gain, float pan,
                       float width, uint8_t acc, const float* gArr) {
  if (count <= 0) return;
  assert(StereoArraysValid(oL, oR, L, R, count));
  // Widening then panning, folded into one matrix.
  const Width wa = EqualPowerWidth(width);
  const Matrix p = PanMatrix(gain, pan);
  const Matrix m = {MulAddScalar(p.ll, wa.b, p.rl * wa.a), MulAddScalar(p.ll, wa.a, p.rl * wa.b),
                    MulAddScalar(p.rr, wa.b, p.lr * wa.a), MulAddScalar(p.rr, wa.a, p.lr * wa.b)};
  ApplyMatrix(oL, oR, L, R, count, m, acc, gArr);
}

void WidenStereo(float* oL, float* oR, const float* L, const float* R, int32_t count, float width, uint8_t equalPower) {
  if (count <= 0) return;
  assert(StereoArraysValid(oL, oR, L, R, count));
  const double distance = __builtin_fabs(static_cast<double>(width - 1.0f));
  if (!(distance >= 1e-10)) {  // width 1, or NaN: a plain copy
    if (oL != L) __builtin_memmove(oL, L, static_cast<uint64_t>(count) * sizeof(float));
    if (oR != R) __builtin_memmove(oR, R, static_cast<uint64_t>(count) * sizeof(float));
    return;
  }
  const Width wa = equalPower != 0 ? EqualPowerWidth(width) : Width{(1.0f + width) * 0.5f, (1.0f - width) * 0.5f};
  ApplyMatrix(oL, oR, L, R, count, {wa.b, wa.a, wa.b, wa.a}, 0, nullptr);
}

namespace {

// The width pair of slot 74 for width w in double: u (equal power) rounded to float and widened
// again, a and b rounded to float.
Y_TIER_INLINE Width RampedWidthScalar(double w, bool equalPower) {
  if (equalPower) {
    const double u = static_cast<float>(0.5 / __builtin_sqrt(MulAddScalar(w * w, 0.5, 0.5)));
    return {static_cast<float>((1.0 + w) * u), static_cast<float>((1.0 - w) * u)};
  }
  return {static_cast<float>(MulAddScalar(0.5, w, 0.5)), static_cast<float>(MulAddScalar(-0.5, w, 0.5))};
}

struct HalfWidth {
  VD b;
  VD a;
};
Y_TIER_INLINE HalfWidth RampedWidthD(VD w, bool equalPower) {
  const VD half = Set1D(0.5);
  const VD one = Set1D(1.0);
  if (equalPower) {
    const VD u = RoundToFloatD(DivD(half, SqrtD(MulAddD(MulD(w, w), half, half))));
    return {MulD(AddD(one, w), u), MulD(SubD(one, w), u)};
  }
  return {MulAddD(half, w, half), MulAddD(Set1D(-0.5), w, half)};
}

}  // namespace

void WidenStereoRamped(float* oL, float* oR, const float* L, const float* R, int32_t count, double width0,
                       double widthStep, uint8_t equalPower) {
  if (count <= 0) return;
  assert(StereoArraysValid(oL, oR, L, R, count));
  const bool power = equalPower != 0;
  const auto sample = [&](int64_t i, double w) {
    const Width wa = RampedWidthScalar(w, power);
    const float l = L[i];
    const float r = R[i];
    oL[i] = MulAddScalar(l, wa.b, r * wa.a);
    oR[i] = MulAddScalar(r, wa.b, l * wa.a);
  };
  int64_t i = 0;
  if (BlockLeft(i, count)) {
    VD low = MulAddD(IndexLowD(), Set1D(widthStep), Set1D(width0));
    VD high = MulAddD(IndexHighD(), Set1D(widthStep), Set1D(width0));
    const VD increment = Set1D(static_cast<double>(kLanes) * widthStep);
    for (; BlockLeft(i, count); i += kLanes) {
      const HalfWidth lowPair = RampedWidthD(low, power);
      const HalfWidth highPair = RampedWidthD(high, power);
      const VF b = ToFloat(lowPair.b, highPair.b);
      const VF a = ToFloat(lowPair.a, highPair.a);
      const VF l = LoadF(L + i);
      const VF r = LoadF(R + i);
      StoreF(oL + i, MulAdd(l, b, MulF(r, a)));
      StoreF(oR + i, MulAdd(r, b, MulF(l, a)));
      low = AddD(low, increment);
      high = AddD(high, increment);
    }
  }
#if defined(Y_TIER_avx512)
  if (BlockLeft(i, count, 8)) {
    const double base = MulAddScalar(static_cast<double>(i), widthStep, width0);
    for (int32_t k = 0; k < 8; ++k) sample(i + k, MulAddScalar(static_cast<double>(k), widthStep, base));
    i += 8;
  }
#endif
  double w = MulAddScalar(static_cast<double>(i), widthStep, width0);
  for (; i < count; ++i) {
    sample(i, w);
    w += widthStep;
  }
}

}  // namespace Y_TIER_NS
