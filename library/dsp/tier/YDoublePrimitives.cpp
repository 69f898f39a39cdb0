// Array primitives on doubles (slots 111-118), the fixed-point position ramp and the cubic resampler
// built on it (143, 144) and the spectral tilt (145), compiled once per tier. As in the float
// primitives, every kernel runs whole vector blocks and finishes one element at a time with the same
// arithmetic, loads and stores are unaligned, and a destination may be its source.
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

// Four registers per pass, then single registers, then single elements.
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void MapD(double* dst, const double* src, int32_t count, VectorOp vectorOp, ScalarOp scalarOp) {
  int64_t i = 0;
  for (; BlockLeft(i, count, 4 * kLanesD); i += 4 * kLanesD) {
    const VD a = LoadD(src + i);
    const VD b = LoadD(src + i + kLanesD);
    const VD c = LoadD(src + i + 2 * kLanesD);
    const VD d = LoadD(src + i + 3 * kLanesD);
    StoreD(dst + i, vectorOp(a));
    StoreD(dst + i + kLanesD, vectorOp(b));
    StoreD(dst + i + 2 * kLanesD, vectorOp(c));
    StoreD(dst + i + 3 * kLanesD, vectorOp(d));
  }
  for (; BlockLeft(i, count, kLanesD); i += kLanesD) StoreD(dst + i, vectorOp(LoadD(src + i)));
  for (; i < count; ++i) dst[i] = scalarOp(src[i]);
}

Y_TIER_INLINE double MinScalar(double a, double b) { return a < b ? a : b; }  // b when either is NaN
Y_TIER_INLINE double MaxScalar(double a, double b) { return a > b ? a : b; }

}  // namespace

double FillRampDouble(double* dst, int32_t count, double start, double step) {
  // The SSE tier has no fused multiply-add: its two lanes begin at start and start + step and both
  // advance by step + step. The wide tiers form their first lanes start + k * step fused.
  // Short ramps are running sums throughout; longer ones fill whole blocks of 4 (SSE), 16 (AVX2) or
  // 32 (AVX-512) elements by lanes.
  constexpr int32_t kBlock = kFused ? 4 * kLanesD : 4;
  int64_t i = 0;
  if (count >= kBlock) {
    const int64_t whole = count / kBlock * kBlock;
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
    VD v = MulAddD(IndexLowD(), Set1D(step), Set1D(start));
    const VD increment = Set1D(static_cast<double>(kLanesD) * step);
#else
    VD v = _mm_setr_pd(start, start + step);
    const VD increment = Set1D(step + step);
#endif
    for (; i < whole; i += kLanesD) {
      StoreD(dst + i, v);
      v = AddD(v, increment);
    }
  }
  double v = i == 0 ? start : MulAddScalar(static_cast<double>(i), step, start);
  for (; i < count; ++i) {
    dst[i] = v;
    v += step;
  }
  return v;
}

void ClampArrayDouble(double* dst, const double* src, int32_t count, double lo, double hi) {
  // min first, so lo wins when lo > hi. The SSE operand order turns a NaN source into hi (then lo when
  // lo > hi); the wide tiers put the source second, so a NaN passes through.
  const VD lov = Set1D(lo);
  const VD hiv = Set1D(hi);
  if constexpr (kFused) {
    MapD(
        dst, src, count, [&](VD v) { return MaxD(lov, MinD(hiv, v)); },
        [&](double v) { return MaxScalar(lo, MinScalar(hi, v)); });
  } else {
    MapD(
        dst, src, count, [&](VD v) { return MaxD(MinD(v, hiv), lov); },
        [&](double v) { return MaxScalar(MinScalar(v, hi), lo); });
  }
}

void OffsetAndScaleDouble(double* dst, const double* src, int32_t count, double offset, double scale) {
  const VD o = Set1D(offset);
  const VD s = Set1D(scale);
  MapD(
      dst, src, count, [&](VD v) { return MulD(AddD(v, o), s); }, [&](double v) { return (v + offset) * scale; });
}

void ScaleAndOffsetDouble(double* dst, const double* src, int32_t count, double scale, double offset) {
  const VD s = Set1D(scale);
  const VD o = Set1D(offset);
  MapD(
      dst, src, count, [&](VD v) { return MulAddD(v, s, o); }, [&](double v) { return MulAddScalar(v, scale, offset); });
}

void NormalizePairs(double* dst, const double* src, int32_t count) {
  // q = y * y + x * x, fused in the wide tiers. The pair's x lane forms q, which is then copied to
  // the y lane, so both elements of a pair are scaled by the same r. The floor of 1e-10 keeps a zero
  // pair at zero and scales vanishing ones by 1e5 rather than dividing by zero.
  const VD floor = Set1D(1e-10);
  const VD one = Set1D(1.0);
  const auto pairs = [&](VD v) {
    const VD swapped = SwapPairsD(v);
    const VD q = DupEvenD(MulAddD(swapped, swapped, MulD(v, v)));
    return MulD(v, DivD(one, SqrtD(MaxD(q, floor))));
  };
  const int64_t n = 2 * static_cast<int64_t>(count);
  int64_t i = 0;
  for (; BlockLeft(i, n, 2 * kLanesD); i += 2 * kLanesD) {
    const VD a = LoadD(src + i);
    const VD b = LoadD(src + i + kLanesD);
    StoreD(dst + i, pairs(a));
    StoreD(dst + i + kLanesD, pairs(b));
  }
  for (; BlockLeft(i, n, kLanesD); i += kLanesD) StoreD(dst + i, pairs(LoadD(src + i)));
  for (; i < n; i += 2) {
    const double x = src[i];
    const double y = src[i + 1];
    const double q = MulAddScalar(y, y, x * x);
    const double r = 1.0 / __builtin_sqrt(q > 1e-10 ? q : 1e-10);
    dst[i] = x * r;
    dst[i + 1] = r * y;
  }
}

void RotatePairsQuarterTurn(double* dst, const double* src, int32_t count) {
  // (x, y) -> (-y, x): swap within the pair, then flip the sign bit of the even element (-0 from 0).
  VD signs;
#if defined(Y_TIER_avx512)
  signs = _mm512_setr_pd(-0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0);
#elif defined(Y_TIER_avx2)
  signs = _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0);
#else
  signs = _mm_setr_pd(-0.0, 0.0);
#endif
  const auto rotate = [&](VD v) {
    using I = long long __attribute__((vector_size(sizeof(VD))));
    return reinterpret_cast<VD>(reinterpret_cast<I>(SwapPairsD(v)) ^ reinterpret_cast<I>(signs));
  };
  const int64_t n = 2 * static_cast<int64_t>(count);
  int64_t i = 0;
  for (; BlockLeft(i, n, kLanesD); i += kLanesD) StoreD(dst + i, rotate(LoadD(src + i)));
  for (; i < n; i += 2) {
    const double x = src[i];
    const double y = src[i + 1];
    dst[i] = __builtin_bit_cast(double, __builtin_bit_cast(uint64_t, y) ^ 0x8000000000000000ull);
    dst[i + 1] = x;
  }
}

void CubeDouble(double* dst, const double* src, int32_t count) {
  MapD(
      dst, src, count, [](VD v) { return MulD(MulD(v, v), v); }, [](double v) { return (v * v) * v; });
}

void RaiseToFourthPowerDouble(double* dst, const double* src, int32_t count) {
  MapD(
      dst, src, count,
      [](VD v) {
        const VD s = MulD(v, v);
        return MulD(s, s);
      },
      [](double v) { return (v * v) * (v * v); });
}

int64_t FillFixedPointRamp(int64_t* positions, int32_t count, int64_t start, int64_t step, int64_t limit,
                           int32_t* validCount) {
  // One plain loop serves every tier. The sum wraps in two's complement rather than overflowing.
  if (count <= 0) {
    *validCount = count;
    return start;
  }
  int64_t p = start;
  for (int32_t i = 0; i < count; ++i) {
    positions[i] = p;
    p = static_cast<int64_t>(static_cast<uint64_t>(p) + static_cast<uint64_t>(step));
    if (p > limit) {
      *validCount = i;
      return p;
    }
  }
  *validCount = count;
  return p;
}

namespace {

// The processor's truncating conversion: out of range (and NaN) gives the lowest 64-bit integer
// instead of the undefined behaviour of a cast.
Y_TIER_INLINE int64_t TruncateToInt64(double x) { return _mm_cvttsd_si64(_mm_set_sd(x)); }

// Catmull-Rom through y0..y3 at t in [0, 1), single precision, the outer multiply-adds fused in the
// wide tiers.
Y_TIER_INLINE float CatmullRom(float y0, float y1, float y2, float y3, float t) {
  const float a3 = 0.5f * t * (3.0f * (y1 - y2) + (y3 - y0));
  const float a2 = ((y0 + y2) + y2) - 0.5f * (5.0f * y1 + y3);
  return MulAddScalar(MulAddScalar(a3 + a2, t, 0.5f * (y2 - y0)), t, y1);
}

}  // namespace

void ResampleCubic(float* dst, int32_t count, const float* src, int32_t srcCount, double start, double step) {
  if (count <= 0) return;
  // Positions in blocks of 1024 on the stack: the fixed-point sums are exact, so continuing a block
  // from the previous block's returned position gives the very positions one long ramp would, and
  // no call ever allocates.
  constexpr int32_t kBlock = 1024;
  alignas(32) int64_t positions[kBlock];
  int64_t position = TruncateToInt64(start * 4294967296.0);
  const int64_t increment = TruncateToInt64(step * 4294967296.0);
  const int64_t limit = TruncateToInt64(static_cast<double>(srcCount) * 4294967296.0);
  int32_t done = 0;
  while (done < count) {
    const int32_t n = count - done < kBlock ? count - done : kBlock;
    int32_t valid = 0;
    position = FillFixedPointRamp(positions, n, position, increment, limit, &valid);
    for (int32_t i = 0; i < valid; ++i) {
      const int32_t k = static_cast<int32_t>(positions[i] >> 32);
      const float t = static_cast<float>(static_cast<uint32_t>(positions[i])) * 2.3283064365386963e-10f;
      // The neighbour below position 1 would be src[-1]; the first sample stands in for it.
      const int32_t below = k >= 1 ? k - 1 : 0;
      const int32_t at = k >= 0 ? k : 0;
      dst[done + i] = CatmullRom(src[below], src[at], src[at + 1], src[at + 2], t);
    }
    if (valid < n) {
      for (int32_t i = done + valid; i < count; ++i) dst[i] = 0.0f;
      return;
    }
    done += n;
  }
}

void ApplySpectralTilt(float* dst, const float* src, int32_t count, double tilt, double scale) {
  // max(p, 1)^g = exp(g * ln max(p, 1)): the factor is exactly 1 below the pivot and grows by tilt dB
  // per doubling of p above it.
  const float g = static_cast<float>(tilt * 0.16609640474436813);
  const double c = 1.0 / (static_cast<double>(count) * 40.0);
  constexpr int32_t kBlock = 1024;
  alignas(64) float p[kBlock];
  for (int64_t base = 0; base < count; base += kBlock) {
    const int32_t n = count - base < kBlock ? static_cast<int32_t>(count - base) : kBlock;
    int32_t i = 0;
    if constexpr (kFused) {
      const double sc = scale * c;
      for (int32_t j = 0; j < n; ++j) {
        p[j] = static_cast<float>(static_cast<double>(base + j) * sc);
      }
      using F = YFloatVector<kLanes>::F;
      using F4 = YFloatVector<4>::F;
      for (; i + kLanes <= n; i += kLanes) {
        F v;
        __builtin_memcpy(&v, p + i, sizeof v);
        v = Where(v > 1.0f, v, Splat<F>(1.0f));
        F s;
        __builtin_memcpy(&s, src + base + i, sizeof s);
        const F r = ExpV<kLanes>(LogV<kLanes>(v) * g) * s;
        __builtin_memcpy(dst + base + i, &r, sizeof r);
      }
      for (; i + 4 <= n; i += 4) {
        F4 v;
        __builtin_memcpy(&v, p + i, sizeof v);
        v = Where(v > 1.0f, v, Splat<F4>(1.0f));
        F4 s;
        __builtin_memcpy(&s, src + base + i, sizeof s);
        const F4 r = ExpV<4>(LogV<4>(v) * g) * s;
        __builtin_memcpy(dst + base + i, &r, sizeof r);
      }
    } else {
      for (int32_t j = 0; j < n; ++j) p[j] = static_cast<float>((static_cast<double>(base + j) * scale) * c);
    }
    for (; i < n; ++i) {
      const float q = p[i] > 1.0f ? p[i] : 1.0f;
      dst[base + i] = __builtin_expf(__builtin_logf(q) * g) * src[base + i];
    }
  }
}

}  // namespace Y_TIER_NS
