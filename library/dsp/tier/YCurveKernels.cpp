// Curve-segment renderers of the polynomial forms (slots 87-97 float, 119-129 double), compiled once
// per tier. Each form is one function object written for registers and scalars alike, so the vector
// body and the remainder evaluate the same formula in the same order; the tier decides only the width
// and whether Fma fuses.
//
// Ramp positions: the lanes of the first block are start + k * step, every lane then advances by the
// block's width times step; after the whole blocks the positions restart at start + j * step (one
// multiply-add) and add step per element, so the remainder carries none of the blocks' rounding.
//
// Parameter blocks are arrays of doubles laid out as the segment objects hold them (dsp/synthesis/YCurveBlocks.h);
// the Bezier block carries a 32-bit flag after c, so its k fields start at double index 4.
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

template <typename V>
Y_TIER_INLINE V Broadcast(double x) {
  return Splat<V>(x);
}

// out[i] = f(start + i * step), f evaluated in double (output rounded to float for the float twin).
template <typename T, typename Curve>
Y_TIER_INLINE void RenderRamp(T* out, double start, double step, int32_t count, const Curve& curve) {
  int64_t i = 0;
  if (BlockLeft(i, count, 2 * kLanesD)) {
    VectorRamp ramp(start, step);
    for (; BlockLeft(i, count, 2 * kLanesD); i += 2 * kLanesD) {
      StoreFromD(out + i, curve(ramp.low));
      StoreFromD(out + i + kLanesD, curve(ramp.high));
      ramp.low = AddD(ramp.low, ramp.increment);
      ramp.high = AddD(ramp.high, ramp.increment);
    }
  }
  double x = MulAddScalar(static_cast<double>(i), step, start);
  for (; i < count; ++i) {
    out[i] = static_cast<T>(curve(x));
    x += step;
  }
}

// out[i] = f(in[i]) in double (float input widened, output rounded). out may be in.
template <typename T, typename Curve>
Y_TIER_INLINE void RenderMapped(T* out, const T* in, int32_t count, const Curve& curve) {
  int64_t i = 0;
  for (; BlockLeft(i, count, 2 * kLanesD); i += 2 * kLanesD) {
    const VD a = LoadAsD(in + i);
    const VD b = LoadAsD(in + i + kLanesD);
    StoreFromD(out + i, curve(a));
    StoreFromD(out + i + kLanesD, curve(b));
  }
  for (; i < count; ++i) out[i] = static_cast<T>(curve(static_cast<double>(in[i])));
}

// The float quadratic evaluates in float: the ramp's positions are rounded to float first.
template <typename Curve>
Y_TIER_INLINE void RenderRampInFloat(float* out, double start, double step, int32_t count, const Curve& curve) {
  int64_t i = 0;
  if (BlockLeft(i, count)) {
    VectorRamp ramp(start, step);
    for (; BlockLeft(i, count); i += kLanes) StoreF(out + i, curve(ramp.Next()));
  }
  ScalarRamp ramp(start, step, i);
  for (; i < count; ++i) out[i] = curve(ramp.Next());
}

template <typename Curve>
Y_TIER_INLINE void RenderMappedInFloat(float* out, const float* in, int32_t count, const Curve& curve) {
  int64_t i = 0;
  for (; BlockLeft(i, count); i += kLanes) StoreF(out + i, curve(LoadF(in + i)));
  for (; i < count; ++i) out[i] = curve(in[i]);
}

// y = (a * x + b) * x + c, in the precision of S (double, or float with the fields rounded).
template <typename S>
struct Quadratic {
  S a, b, c;
  explicit Quadratic(const void* block)
      : a(static_cast<S>(Fields(block)[0])), b(static_cast<S>(Fields(block)[1])), c(static_cast<S>(Fields(block)[2])) {}
  template <typename V>
  Y_TIER_INLINE V operator()(V x) const {
    return Fma(Fma(Splat<V>(a), x, Splat<V>(b)), x, Splat<V>(c));
  }
};

// s = sqrt(max(k1 * x + k0, 0)) * k2 + k3, y = (a * s + b) * s + c. The clamp also turns a NaN root
// argument into 0, so beyond the parabola's vertex the curve holds its value at s = k3.
struct Bezier {
  double a, b, c, k3, k0, k1, k2;
  explicit Bezier(const void* block) {
    const double* f = Fields(block);
    a = f[0];
    b = f[1];
    c = f[2];
    k3 = f[4];
    k0 = f[5];
    k1 = f[6];
    k2 = f[7];
  }
  template <typename V>
  Y_TIER_INLINE V operator()(V x) const {
    V v = Fma(Broadcast<V>(k1), x, Broadcast<V>(k0));
    v = Where(v > 0.0, v, Broadcast<V>(0.0));
    const V s = Fma(Sqrt(v), Broadcast<V>(k2), Broadcast<V>(k3));
    return Fma(Fma(Broadcast<V>(a), s, Broadcast<V>(b)), s, Broadcast<V>(c));
  }
};

struct Cubic {
  double a, b, c, d;
  explicit Cubic(const void* block)
      : a(Fields(block)[0]), b(Fields(block)[1]), c(Fields(block)[2]), d(Fields(block)[3]) {}
  template <typename V>
  Y_TIER_INLINE V operator()(V x) const {
    return Fma(Fma(Fma(Broadcast<V>(a), x, Broadcast<V>(b)), x, Broadcast<V>(c)), x, Broadcast<V>(d));
  }
};

// u = x + xoff, y = (c1 * u + c0) + u^2 * ((c3 * u + c2) + u^2 * c4): the split sum keeps the two
// halves independent, which shortens the dependency chain against plain Horner.
struct Quartic {
  double xoff, c4, c3, c2, c1, c0;
  explicit Quartic(const double* f) : xoff(f[0]), c4(f[1]), c3(f[2]), c2(f[3]), c1(f[4]), c0(f[5]) {}
  template <typename V>
  Y_TIER_INLINE V operator()(V x) const {
    const V u = x + xoff;
    const V u2 = u * u;
    const V low = Fma(Broadcast<V>(c1), u, Broadcast<V>(c0));
    const V high = Fma(u2, Broadcast<V>(c4), Fma(Broadcast<V>(c3), u, Broadcast<V>(c2)));
    return Fma(u2, high, low);
  }
};

// Two quartic blocks and split: x >= split takes the second, chosen per lane by compare and blend.
struct DoubleQuartic {
  Quartic first, second;
  double split;
  explicit DoubleQuartic(const void* block)
      : first(Fields(block)), second(Fields(block) + 6), split(Fields(block)[12]) {}
  template <typename V>
  Y_TIER_INLINE V operator()(V x) const {
    const auto upper = x >= split;
    const auto pick = [&](double a, double b) { return Where(upper, Broadcast<V>(b), Broadcast<V>(a)); };
    const V u = x + pick(first.xoff, second.xoff);
    const V u2 = u * u;
    const V low = Fma(pick(first.c1, second.c1), u, pick(first.c0, second.c0));
    const V high = Fma(u2, pick(first.c4, second.c4), Fma(pick(first.c3, second.c3), u, pick(first.c2, second.c2)));
    return Fma(u2, high, low);
  }
};

}  // namespace

void RenderLinearRamp(const void* block, float* out, double start, double step, int32_t count) {
  // The values themselves form a ramp: y0 = start * slope + offset, advancing by step * slope.
  const double* f = Fields(block);
  if (count <= 0) return;
  FillRamp(out, count, start * f[2] + f[1], step * f[2]);
}

void RenderLinearMapped(const void* block, float* out, const float* in, int32_t count) {
  const double* f = Fields(block);
  ScaleAndOffset(out, in, count, static_cast<float>(f[2]), static_cast<float>(f[1]));
}

void RenderQuadraticRamp(const void* block, float* out, double start, double step, int32_t count) {
  RenderRampInFloat(out, start, step, count, Quadratic<float>(block));
}

void RenderQuadraticMapped(const void* block, float* out, const float* in, int32_t count) {
  RenderMappedInFloat(out, in, count, Quadratic<float>(block));
}

void RenderBezierRamp(const void* block, float* out, double start, double step, int32_t count) {
  RenderRamp(out, start, step, count, Bezier(block));
}

void RenderBezierMapped(const void* block, float* out, const float* in, int32_t count) {
  RenderMapped(out, in, count, Bezier(block));
}

void RenderCubicRamp(const void* block, float* out, double start, double step, int32_t count) {
  RenderRamp(out, start, step, count, Cubic(block));
}

void RenderCubicMapped(const void* block, float* out, const float* in, int32_t count) {
  RenderMapped(out, in, count, Cubic(block));
}

void RenderQuarticRamp(const void* block, float* out, double start, double step, int32_t count) {
  RenderRamp(out, start, step, count, Quartic(Fields(block)));
}

void RenderQuarticMapped(const void* block, float* out, const float* in, int32_t count) {
  RenderMapped(out, in, count, Quartic(Fields(block)));
}

void RenderDoubleQuarticMapped(const void* block, float* out, const float* in, int32_t count) {
  RenderMapped(out, in, count, DoubleQuartic(block));
}

void RenderLinearRampDouble(const void* block, double* out, double start, double step, int32_t count) {
  const double* f = Fields(block);
  if (count <= 0) return;
  FillRampDouble(out, count, start * f[2] + f[1], step * f[2]);
}

void RenderLinearMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  const double* f = Fields(block);
  ScaleAndOffsetDouble(out, in, count, f[2], f[1]);
}

void RenderQuadraticRampDouble(const void* block, double* out, double start, double step, int32_t count) {
  RenderRamp(out, start, step, count, Quadratic<double>(block));
}

void RenderQuadraticMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  RenderMapped(out, in, count, Quadratic<double>(block));
}

void RenderBezierRampDouble(const void* block, double* out, double start, double step, int32_t count) {
  RenderRamp(out, start, step, count, Bezier(block));
}

void RenderBezierMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  RenderMapped(out, in, count, Bezier(block));
}

void RenderCubicRampDouble(const void* block, double* out, double start, double step, int32_t count) {
  RenderRamp(out, start, step, count, Cubic(block));
}

void RenderCubicMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  RenderMapped(out, in, count, Cubic(block));
}

void RenderQuarticRampDouble(const void* block, double* out, double start, double step, int32_t count) {
  RenderRamp(out, start, step, count, Quartic(Fields(block)));
}

void RenderQuarticMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  RenderMapped(out, in, count, Quartic(Fields(block)));
}

void RenderDoubleQuarticMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  RenderMapped(out, in, count, DoubleQuartic(block));
}

}  // namespace Y_TIER_NS
