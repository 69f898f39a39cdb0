// Power-curve segment renderers (slots 98-100 float, 130-132 double), compiled once per tier.
// The curve is the superellipse arc y = yoff + yscale * (1 - max(1 - u^p1, 0)^p2): two powers per
// sample. The SSE tier pays two run-time calls per element; the wide tiers replace them with
// exp(p * ln x) over whole registers (EvaluatePowerCurve), whose error grows with |p * ln x| rather
// than staying within an ulp, and leave only the last 1-3 floats or the last double to the run time.
// The two-piece mapped kernel uses the run time's pow in every tier, in double.
#include <math.h>

#include "dsp/tier/YPowerCurve.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMap.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

// The run-time form of the curve, as the SSE tier evaluates every element and the wide tiers their
// last ones. A difference that is not positive (or NaN) is clamped to 0, so the curve holds its end
// value beyond the segment.
Y_TIER_INLINE float PowerCurveScalar(const float* f, float x) {
  const float u = (x + f[0]) * f[1];
  float v = 1.0f - powf(u, f[4]);
  if (!(v > 0.0f)) v = 0.0f;
  return MulAddScalar(1.0f - powf(v, f[5]), f[3], f[2]);
}
Y_TIER_INLINE double PowerCurveScalar(const double* f, double x) {
  const double u = (x + f[0]) * f[1];
  double v = 1.0 - pow(u, f[4]);
  if (!(v > 0.0)) v = 0.0;
  return MulAddScalar(1.0 - pow(v, f[5]), f[3], f[2]);
}

struct FloatParameters {
  float f[6];
  explicit FloatParameters(const void* block) {
    for (int k = 0; k < 6; ++k) f[k] = static_cast<float>(Fields(block)[k]);
  }
};


#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)

template <typename V>
Y_TIER_INLINE V Load(const void* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
Y_TIER_INLINE void Store(void* p, V v) {
  __builtin_memcpy(p, &v, sizeof v);
}

template <int kN, typename Vector, typename S>
Y_TIER_INLINE void CurveBlock(const S* f, S* out, const S* in) {
  using V = typename Vector::F;
  const V x = Load<V>(in);
  const V u = (x + f[0]) * f[1];
  V v = Splat<V>(S(1)) - ExpV<kN>(LogV<kN>(u) * f[4]);
  v = Where(v > S(0), v, Splat<V>(S(0)));
  const V p = ExpV<kN>(LogV<kN>(v) * f[5]);
  Store(out, FmaV(Splat<V>(S(1)) - p, Splat<V>(f[3]), Splat<V>(f[2])));
}

// kK blocks side by side, each step done for every block before the next step: a block is one long
// chain of dependent operations (two logarithms, two exponentials), and independent chains
// interleaved in program order keep the pipeline busy where one alone would wait on latencies.
template <int kN, int kK, typename Vector, typename S>
Y_TIER_INLINE void CurveBlocks(const S* f, S* out, const S* in) {
  using V = typename Vector::F;
  const V one = Splat<V>(S(1));
  const V zero = Splat<V>(S(0));
  V t[kK];
#pragma GCC unroll 4
  for (int k = 0; k < kK; ++k) t[k] = LogV<kN>((Load<V>(in + k * kN) + f[0]) * f[1]);
#pragma GCC unroll 4
  for (int k = 0; k < kK; ++k) t[k] = one - ExpV<kN>(t[k] * f[4]);
#pragma GCC unroll 4
  for (int k = 0; k < kK; ++k) t[k] = LogV<kN>(Where(t[k] > S(0), t[k], zero));
#pragma GCC unroll 4
  for (int k = 0; k < kK; ++k) t[k] = ExpV<kN>(t[k] * f[5]);
#pragma GCC unroll 4
  for (int k = 0; k < kK; ++k) Store(out + k * kN, FmaV(one - t[k], Splat<V>(f[3]), Splat<V>(f[2])));
}

#endif

}  // namespace

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)

void EvaluatePowerCurve(const float* parameters, float* out, const float* in, int32_t count) {
  int32_t i = 0;
  for (; i + 2 * kLanes <= count; i += 2 * kLanes) {
    CurveBlocks<kLanes, 2, YFloatVector<kLanes>>(parameters, out + i, in + i);
  }
  for (; i + kLanes <= count; i += kLanes) {
    CurveBlock<kLanes, YFloatVector<kLanes>>(parameters, out + i, in + i);
  }
  if constexpr (kLanes >= 16) {
    if (i + 8 <= count) {
      CurveBlock<8, YFloatVector<8>>(parameters, out + i, in + i);
      i += 8;
    }
  }
  if (i + 4 <= count) {
    CurveBlock<4, YFloatVector<4>>(parameters, out + i, in + i);
    i += 4;
  }
  for (; i < count; ++i) out[i] = PowerCurveScalar(parameters, in[i]);
}

void EvaluatePowerCurve(const double* block, double* out, const double* in, int32_t count) {
  int32_t i = 0;
  for (; i + 4 * kLanesD <= count; i += 4 * kLanesD) {
    CurveBlocks<kLanesD, 4, YDoubleVector<kLanesD>>(block, out + i, in + i);
  }
  for (; i + kLanesD <= count; i += kLanesD) {
    CurveBlock<kLanesD, YDoubleVector<kLanesD>>(block, out + i, in + i);
  }
  if constexpr (kLanesD >= 8) {
    if (i + 4 <= count) {
      CurveBlock<4, YDoubleVector<4>>(block, out + i, in + i);
      i += 4;
    }
  }
  if (i + 2 <= count) {
    CurveBlock<2, YDoubleVector<2>>(block, out + i, in + i);
    i += 2;
  }
  for (; i < count; ++i) out[i] = PowerCurveScalar(block, in[i]);
}

namespace {

// Runs op over blocks of n lanes; the last partial block is padded with ones in a scratch register.
template <int kN, typename V, typename S, typename Op>
Y_TIER_INLINE void EachBlock(S* out, const S* in, int32_t count, Op op) {
  for (int32_t i = 0; i < count; i += kN) {
    S lanes[kN];
    for (int k = 0; k < kN; ++k) lanes[k] = i + k < count ? in[i + k] : S(1);
    const V r = op(Load<V>(lanes));
    Store(lanes, r);
    for (int k = 0; k < kN && i + k < count; ++k) out[i + k] = lanes[k];
  }
}

}  // namespace

void EvaluateLogarithm(float* out, const float* in, int32_t count) {
  using V = YFloatVector<kLanes>::F;
  EachBlock<kLanes, V>(out, in, count, [](V x) { return LogV<kLanes>(x); });
}
void EvaluateLogarithm(double* out, const double* in, int32_t count) {
  using V = YDoubleVector<kLanesD>::F;
  EachBlock<kLanesD, V>(out, in, count, [](V x) { return LogV<kLanesD>(x); });
}
void EvaluatePower(float* out, const float* in, float p, int32_t count) {
  using V = YFloatVector<kLanes>::F;
  EachBlock<kLanes, V>(out, in, count, [p](V x) { return ExpV<kLanes>(LogV<kLanes>(x) * p); });
}
void EvaluatePower(double* out, const double* in, double p, int32_t count) {
  using V = YDoubleVector<kLanesD>::F;
  EachBlock<kLanesD, V>(out, in, count, [p](V x) { return ExpV<kLanesD>(LogV<kLanesD>(x) * p); });
}

#endif

void RenderPowerRamp(const void* block, float* out, double start, double step, int32_t count) {
  if (count <= 0) return;
  FillPositions(out, start, step, count);
  RenderPowerMapped(block, out, out, count);
}

void RenderPowerMapped(const void* block, float* out, const float* in, int32_t count) {
  const FloatParameters p(block);
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  EvaluatePowerCurve(p.f, out, in, count);
#else
  for (int32_t i = 0; i < count; ++i) out[i] = PowerCurveScalar(p.f, in[i]);
#endif
}

void RenderPowerRampDouble(const void* block, double* out, double start, double step, int32_t count) {
  if (count <= 0) return;
  FillPositions(out, start, step, count);
  RenderPowerMappedDouble(block, out, out, count);
}

void RenderPowerMappedDouble(const void* block, double* out, const double* in, int32_t count) {
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  EvaluatePowerCurve(Fields(block), out, in, count);
#else
  for (int32_t i = 0; i < count; ++i) out[i] = PowerCurveScalar(Fields(block), in[i]);
#endif
}

namespace {

// The two-piece form in double with the run time's pow: x >= split takes the second half's block.
Y_TIER_INLINE double DoublePowerAt(const double* f, double x) {
  return PowerCurveScalar(x >= f[12] ? f + 6 : f, x);
}

}  // namespace

void RenderDoublePowerMapped(const void* block, float* out, const float* in, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = static_cast<float>(DoublePowerAt(Fields(block), in[i]));
}

void RenderDoublePowerMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = DoublePowerAt(Fields(block), in[i]);
}

}  // namespace Y_TIER_NS
