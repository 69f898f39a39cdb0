// Multi-curvature segment renderers (slots 101-110 float, 133-142 double), compiled once per tier:
// Stairs, Pulses, Saw, Triangles and Sines repeated between two control points. The block holds
// endX, startX and four form fields (dsp/synthesis/YCurveBlocks.h, YPatternBlock); u = (x - startX) * rate.
//
// Unlike the polynomial forms, the float twins work in single precision throughout: the fields are
// rounded to float once, the positions are floats, and the sine is the single-precision one. Where
// the tiers differ:
//   SSE      Stairs by vector integer conversion; Pulses, Saw, Triangles and Sines one element at a
//            time (floorf / floor, sinf / sin of the run time), products and sums rounded apart
//   AVX2+    every form by whole registers with the vector floor and the vector sine of
//            YTierMath.h; the last multiply-add fused. Sines leave only count mod 4 floats (mod 2
//            doubles) to the run time's sine.
// T(u) is the processor's truncating conversion: an out-of-range u gives the lowest integer, never
// undefined behaviour.
#include <math.h>

#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMap.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

template <typename A, typename B>
inline constexpr bool kSame = false;
template <typename A>
inline constexpr bool kSame<A, A> = true;

template <int kN>
struct Lanes {
  static constexpr int value = kN;
};

// Scalar T(u), as an integer and back in the float type.
Y_TIER_INLINE int32_t TruncI(float u) { return _mm_cvttss_si32(_mm_set_ss(u)); }
Y_TIER_INLINE int32_t TruncI(double u) { return _mm_cvttsd_si32(_mm_set_sd(u)); }
Y_TIER_INLINE float FloorS(float u) { return __builtin_floorf(u); }
Y_TIER_INLINE double FloorS(double u) { return __builtin_floor(u); }
Y_TIER_INLINE float SinS(float a) { return sinf(a); }
Y_TIER_INLINE double SinS(double a) { return sin(a); }
Y_TIER_INLINE float AbsS(float u) { return __builtin_fabsf(u); }
Y_TIER_INLINE double AbsS(double u) { return __builtin_fabs(u); }
Y_TIER_INLINE float TruncS(float u) { return __builtin_truncf(u); }
Y_TIER_INLINE double TruncS(double u) { return __builtin_trunc(u); }

template <typename S>
struct Pattern {
  S startX, f2, f3, f4, f5;
  explicit Pattern(const void* block)
      : startX(static_cast<S>(Fields(block)[1])),
        f2(static_cast<S>(Fields(block)[2])),
        f3(static_cast<S>(Fields(block)[3])),
        f4(static_cast<S>(Fields(block)[4])),
        f5(static_cast<S>(Fields(block)[5])) {}
};

// baseLevel + T(u) * stairHeight; u by stairsPerUnit.
template <typename S>
struct Stairs : Pattern<S> {
  using Pattern<S>::Pattern;
  template <typename V>
  Y_TIER_INLINE V Vector(V x) const {
    const V u = (x - this->startX) * this->f4;
    const V t = __builtin_convertvector(TruncToInt(u), V);
    return FmaV(t, Splat<V>(this->f5), Splat<V>(this->f2));
  }
  Y_TIER_INLINE S Scalar(S x) const {
    const S u = (x - this->startX) * this->f4;
    // The wide tiers' remainder truncates in floating point: the same as T while |u| < 2^31.
    if constexpr (kFused) return MulAddScalar(TruncS(u), this->f5, this->f2);
    return static_cast<S>(TruncI(u)) * this->f5 + this->f2;
  }
};

// firstLevel on even T(u), secondLevel on odd; u by halfPeriodsPerUnit.
template <typename S>
struct Pulses : Pattern<S> {
  using Pattern<S>::Pattern;
  template <typename V>
  Y_TIER_INLINE V Vector(V x) const {
    const V u = (x - this->startX) * this->f5;
    return Where((TruncToInt(u) & 1) != 0, Splat<V>(this->f3), Splat<V>(this->f2));
  }
  Y_TIER_INLINE S Scalar(S x) const { return (TruncI((x - this->startX) * this->f5) & 1) ? this->f3 : this->f2; }
};

// startLevel + frac(u) * span; u by teethPerUnit.
template <typename S>
struct Saw : Pattern<S> {
  using Pattern<S>::Pattern;
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  template <typename V>
  Y_TIER_INLINE V Vector(V x) const {
    const V u = (x - this->startX) * this->f4;
    return FmaV(u - FloorV(u), Splat<V>(this->f3), Splat<V>(this->f2));
  }
#endif
  Y_TIER_INLINE S Scalar(S x) const {
    const S u = (x - this->startX) * this->f4;
    return MulAddScalar(u - FloorS(u), this->f3, this->f2);
  }
};

// startLevel + (1 - |2 frac(u) - 1|) * span; u by trianglesPerUnit.
template <typename S>
struct Triangles : Pattern<S> {
  using Pattern<S>::Pattern;
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  template <typename V>
  Y_TIER_INLINE V Vector(V x) const {
    const V u = (x - this->startX) * this->f5;
    const V w = FmaV(u - FloorV(u), Splat<V>(S(2)), Splat<V>(S(-1)));
    return FmaV(S(1) - Where(w < S(0), -w, w), Splat<V>(this->f3), Splat<V>(this->f2));
  }
#endif
  Y_TIER_INLINE S Scalar(S x) const {
    const S u = (x - this->startX) * this->f5;
    const S w = MulAddScalar(u - FloorS(u), S(2), S(-1));
    return MulAddScalar(S(1) - AbsS(w), this->f3, this->f2);
  }
};

// midLevel + amplitude * sin(u - pi/2); u by phasePerUnit.
template <typename S>
struct Sines : Pattern<S> {
  using Pattern<S>::Pattern;
  static constexpr S kHalfPi = sizeof(S) == 4 ? S(1.5707964f) : S(1.5707963267948966);
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  template <typename V>
  Y_TIER_INLINE V Vector(V x) const {
    const V a = FmaV(x - this->startX, Splat<V>(this->f5), Splat<V>(-kHalfPi));
    return FmaV(Splat<V>(this->f3), SinV(a), Splat<V>(this->f2));
  }
#endif
  Y_TIER_INLINE S Scalar(S x) const {
    const S a = MulAddScalar(x - this->startX, this->f5, -kHalfPi);
    return MulAddScalar(this->f3, SinS(a), this->f2);
  }
};

// Whether a form runs whole registers in this tier (the SSE tier vectorises Stairs only).
template <template <typename> class Form>
constexpr bool kVectorForm = kFused || kSame<Form<float>, Stairs<float>>;

Y_TIER_INLINE VF LoadT(const float* p) { return LoadF(p); }
Y_TIER_INLINE VD LoadT(const double* p) { return LoadD(p); }
Y_TIER_INLINE void StoreT(float* p, VF v) { StoreF(p, v); }
Y_TIER_INLINE void StoreT(double* p, VD v) { StoreD(p, v); }

template <typename S>
constexpr int32_t kLanesOf = sizeof(S) == 4 ? kLanes : kLanesD;

template <template <typename> class Form, typename S>
Y_TIER_INLINE void Mapped(const void* block, S* out, const S* in, int32_t count) {
  const Form<S> form(block);
  int64_t i = 0;
  if constexpr (kVectorForm<Form>) {
    for (; BlockLeft(i, count, kLanesOf<S>); i += kLanesOf<S>) StoreT(out + i, form.Vector(LoadT(in + i)));
  }
  for (; i < count; ++i) out[i] = form.Scalar(in[i]);
}


// Positions formed in registers (rule of the polynomial ramps: lanes, then the block width times step,
// the remainder restarting at start + i * step); the SSE Pulses kernels add step per element instead.
template <template <typename> class Form, typename S>
Y_TIER_INLINE void RampInRegisters(const void* block, S* out, double start, double step, int32_t count) {
  const Form<S> form(block);
  int64_t i = 0;
  if constexpr (!kFused && kSame<Form<S>, Pulses<S>>) {
    double x = start;
    for (; i < count; ++i) {
      out[i] = form.Scalar(static_cast<S>(x));
      x += step;
    }
    return;
  }
  if (BlockLeft(i, count)) {
    VectorRamp ramp(start, step);
    for (; BlockLeft(i, count); i += kLanes) {
      if constexpr (sizeof(S) == 4) {
        const VF x = ramp.Next();
        if constexpr (kVectorForm<Form>) {
          StoreF(out + i, form.Vector(x));
        } else {
          for (int32_t k = 0; k < kLanes; ++k) out[i + k] = form.Scalar(x[k]);
        }
      } else {
        if constexpr (kVectorForm<Form>) {
          StoreD(out + i, form.Vector(ramp.low));
          StoreD(out + i + kLanesD, form.Vector(ramp.high));
        } else {
          for (int32_t k = 0; k < kLanesD; ++k) {
            out[i + k] = form.Scalar(ramp.low[k]);
            out[i + kLanesD + k] = form.Scalar(ramp.high[k]);
          }
        }
        ramp.low = AddD(ramp.low, ramp.increment);
        ramp.high = AddD(ramp.high, ramp.increment);
      }
    }
  }
  double x = MulAddScalar(static_cast<double>(i), step, start);
  for (; i < count; ++i) {
    out[i] = form.Scalar(static_cast<S>(x));
    x += step;
  }
}

// Sines: whole groups through the vector sine, narrowing 16 -> 8 -> 4 floats (8 -> 4 -> 2 doubles),
// the last count mod 4 floats (mod 2 doubles) through the run time's sine.
template <typename S>
Y_TIER_INLINE void SinesMapped(const void* block, S* out, const S* in, int32_t count) {
  const Sines<S> form(block);
  int32_t i = 0;
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  constexpr int kWide = kLanesOf<S>;
  constexpr int kNarrowest = sizeof(S) == 4 ? 4 : 2;
  const auto group = [&](auto lanes) {
    constexpr int kN = decltype(lanes)::value;
    typedef S V __attribute__((vector_size(kN * sizeof(S))));
    V x;
    __builtin_memcpy(&x, in + i, sizeof x);
    const V y = form.Vector(x);
    __builtin_memcpy(out + i, &y, sizeof y);
    i += kN;
  };
  while (i + kWide <= count) group(Lanes<kWide>{});
  if constexpr (kWide / 2 > kNarrowest) {
    if (i + kWide / 2 <= count) group(Lanes<kWide / 2>{});
  }
  if constexpr (kWide / 4 >= kNarrowest) {
    if (i + kNarrowest <= count) group(Lanes<kNarrowest>{});
  }
  (void)kNarrowest;
#endif
  for (; i < count; ++i) out[i] = form.Scalar(in[i]);
}

}  // namespace

#define Y_PATTERN_KERNELS(Form, RampKind)                                                                  \
  void Render##Form##Ramp(const void* block, float* out, double start, double step, int32_t count) {       \
    RampKind<Form, float>(block, out, start, step, count);                                                 \
  }                                                                                                        \
  void Render##Form##RampDouble(const void* block, double* out, double start, double step, int32_t count) { \
    RampKind<Form, double>(block, out, start, step, count);                                                \
  }

template <template <typename> class Form, typename S>
Y_TIER_INLINE void RampThroughPositions(const void* block, S* out, double start, double step, int32_t count) {
  if (count <= 0) return;
  FillPositions(out, start, step, count);
  if constexpr (kSame<Form<S>, Sines<S>>) {
    SinesMapped<S>(block, out, out, count);
  } else {
    Mapped<Form, S>(block, out, out, count);
  }
}

Y_PATTERN_KERNELS(Stairs, RampThroughPositions)
Y_PATTERN_KERNELS(Pulses, RampInRegisters)
Y_PATTERN_KERNELS(Saw, RampInRegisters)
Y_PATTERN_KERNELS(Triangles, RampInRegisters)
Y_PATTERN_KERNELS(Sines, RampThroughPositions)
#undef Y_PATTERN_KERNELS

void RenderStairsMapped(const void* block, float* out, const float* in, int32_t count) {
  Mapped<Stairs, float>(block, out, in, count);
}
void RenderStairsMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  Mapped<Stairs, double>(block, out, in, count);
}
void RenderPulsesMapped(const void* block, float* out, const float* in, int32_t count) {
  Mapped<Pulses, float>(block, out, in, count);
}
void RenderPulsesMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  Mapped<Pulses, double>(block, out, in, count);
}
void RenderSawMapped(const void* block, float* out, const float* in, int32_t count) {
  Mapped<Saw, float>(block, out, in, count);
}
void RenderSawMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  Mapped<Saw, double>(block, out, in, count);
}
void RenderTrianglesMapped(const void* block, float* out, const float* in, int32_t count) {
  Mapped<Triangles, float>(block, out, in, count);
}
void RenderTrianglesMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  Mapped<Triangles, double>(block, out, in, count);
}
void RenderSinesMapped(const void* block, float* out, const float* in, int32_t count) {
  SinesMapped<float>(block, out, in, count);
}
void RenderSinesMappedDouble(const void* block, double* out, const double* in, int32_t count) {
  SinesMapped<double>(block, out, in, count);
}

}  // namespace Y_TIER_NS
