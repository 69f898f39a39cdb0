// Array primitives of kernel slots 61-67 and 75-86 (slot 83's SSE kernel lives with slots 34-60),
// compiled once per tier. The element-wise kernels run whole vector blocks and then the rest one
// element at a time with the same arithmetic, so an element's result never depends on where it
// falls; an output may be the very array of an input of the same element. The centred average
// (slot 76) and the geometric ramp (slot 77) are sequential and exist once, in the SSE build.
#include <assert.h>

#include "dsp/kit/YSignalKit.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMap.h"
#include "dsp/tier/YTierVector.h"

namespace Y_TIER_NS {

namespace {

// Two outputs from two inputs: both inputs of an element are read before either output is written,
// so the outputs may be the inputs.
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void EachPair(float* out1, float* out2, const float* a, const float* b, int32_t count,
                            VectorOp vectorOp, ScalarOp scalarOp) {
  int64_t i = 0;
  for (; BlockLeft(i, count); i += kLanes) {
    const VF x = LoadF(a + i);
    const VF y = LoadF(b + i);
    VF r1;
    VF r2;
    vectorOp(x, y, r1, r2);
    StoreF(out1 + i, r1);
    StoreF(out2 + i, r2);
  }
  for (; i < count; ++i) {
    const float x = a[i];
    const float y = b[i];
    float r1;
    float r2;
    scalarOp(x, y, r1, r2);
    out1[i] = r1;
    out2[i] = r2;
  }
}

// max(a, b) = a when a > b, else b (a NaN in either gives b); min likewise with a < b. The vector
// MAXPS/MINPS forms have exactly this rule.
Y_TIER_INLINE float MaxScalar(float a, float b) { return a > b ? a : b; }
Y_TIER_INLINE float MinScalar(float a, float b) { return a < b ? a : b; }

#if defined(Y_TIER_avx512)
Y_TIER_INLINE __m512i TruncateF(VF x) { return _mm512_cvttps_epi32(x); }
Y_TIER_INLINE void StoreI(int32_t* p, __m512i v) { _mm512_storeu_si512(p, v); }
Y_TIER_INLINE VF TruncF(VF x) { return _mm512_roundscale_ps(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
#elif defined(Y_TIER_avx2)
Y_TIER_INLINE __m256i TruncateF(VF x) { return _mm256_cvttps_epi32(x); }
Y_TIER_INLINE void StoreI(int32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
Y_TIER_INLINE VF TruncF(VF x) { return _mm256_round_ps(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
#else
Y_TIER_INLINE __m128i TruncateF(VF x) { return _mm_cvttps_epi32(x); }
Y_TIER_INLINE void StoreI(int32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
Y_TIER_INLINE VF ToFloatF(__m128i v) { return _mm_cvtepi32_ps(v); }
#endif

// v[i] + (m - v[i]) * depth, the product fused into the sum in the wide tiers.
Y_TIER_INLINE VF MoveToward(VF v, VF m, VF depth) { return MulAdd(SubF(m, v), depth, v); }
Y_TIER_INLINE float MoveTowardScalar(float v, float m, float depth) { return MulAddScalar(m - v, depth, v); }
#if defined(Y_TIER_avx512)
Y_TIER_INLINE VH MoveTowardHalf(VH v, VH m, VH depth) { return MulAddH(SubH(m, v), depth, v); }
#endif

}  // namespace

void RaiseToFourthPower(float* out, const float* in, int32_t count) {
  Map1(
      out, in, count,
      [](VF x) {
        const VF s = MulF(x, x);
        return MulF(s, s);
      },
      [](float x) {
        const float s = x * x;
        return s * s;
      });
}

namespace {

// One and two channels in their own loops (the two-channel sum fused in the wide tiers); three or
// more through the kit, in channel order, the same in every tier.
template <bool kScaled>
Y_TIER_INLINE void ChannelSquares(float* out, const float* const* channels, int32_t channelCount, int32_t count,
                                  float scale) {
  if (count <= 0) return;
  assert(channelCount >= 1 && "at least one channel");
  const VF s = Set1F(scale);
  if (channelCount == 1) {
    Map1(
        out, channels[0], count,
        [&](VF x) {
          const VF q = MulF(x, x);
          return kScaled ? MulF(q, s) : q;
        },
        [&](float x) {
          const float q = x * x;
          return kScaled ? q * scale : q;
        });
  } else if (channelCount == 2) {
    const auto scalarOp = [&](float x0, float x1) {
      const float q = MulAddScalar(x1, x1, x0 * x0);
      return kScaled ? q * scale : q;
    };
#if defined(Y_TIER_avx512)
    if (count >= kNarrowStreamFloats) {
      if constexpr (kScaled) return tier_avx2::SumChannelSquaresScaled(out, channels, channelCount, count, scale);
      return tier_avx2::SumChannelSquares(out, channels, channelCount, count);
    }
#elif defined(Y_TIER_avx2)
    if (count >= kNarrowStreamFloats) {
      const VN sn = Set1N(scale);
      return Map2Narrow(
          out, channels[0], channels[1], count,
          [&](VN x0, VN x1) {
            const VN q = MulAddN(x1, x1, MulN(x0, x0));
            return kScaled ? MulN(q, sn) : q;
          },
          scalarOp);
    }
#endif
    Map2(
        out, channels[0], channels[1], count,
        [&](VF x0, VF x1) {
          const VF q = MulAdd(x1, x1, MulF(x0, x0));
          return kScaled ? MulF(q, s) : q;
        },
        scalarOp);
  } else {
    for (int32_t c = 1; c < channelCount; ++c) assert(Apart(out, channels[c], count) && "out is only the first channel");
    YSignalKit::Square(out, channels[0], count);
    for (int32_t c = 1; c < channelCount; ++c) YSignalKit::AddProduct(out, channels[c], channels[c], count);
    if (kScaled) YSignalKit::MultiplyByConstantInPlace(out, scale, count);
  }
}

}  // namespace

void SumChannelSquares(float* out, const float* const* channels, int32_t channelCount, int32_t count) {
  ChannelSquares<false>(out, channels, channelCount, count, 1.0f);
}

void SumChannelSquaresScaled(float* out, const float* const* channels, int32_t channelCount, int32_t count,
                             float scale) {
  ChannelSquares<true>(out, channels, channelCount, count, scale);
}

void AddArray(float* dst, const float* src, int32_t count) {
  assert(count <= 0 || SameOrApart(dst, src, count));
  Map2(
      dst, dst, src, count, [](VF d, VF s) { return AddF(d, s); }, [](float d, float s) { return d + s; });
}

void SplitIntegerAndFraction(int32_t* intOut, float* fracOut, const float* in, int32_t count) {
  // The SSE form subtracts the converted integer, which is INT32_MIN beyond the range; the wide
  // forms subtract the truncated value, an integer there already.
  int64_t i = 0;
  for (; BlockLeft(i, count); i += kLanes) {
    const VF x = LoadF(in + i);
    const auto whole = TruncateF(x);
#if defined(Y_TIER_sse)
    StoreF(fracOut + i, SubF(x, ToFloatF(whole)));
#else
    StoreF(fracOut + i, SubF(x, TruncF(x)));
#endif
    StoreI(intOut + i, whole);
  }
  for (; i < count; ++i) {
    const float x = in[i];
    const int32_t whole = TruncateScalar(x);
#if defined(Y_TIER_sse)
    fracOut[i] = x - static_cast<float>(whole);
#else
    fracOut[i] = x - _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(x), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
#endif
    intOut[i] = whole;
  }
}

void EncodeMidSide(float* mid, float* side, const float* a, const float* b, int32_t count) {
  assert(count <= 0 || (Apart(mid, side, count) && SameOrApart(mid, a, count) && SameOrApart(side, b, count)));
  const VF half = Set1F(0.5f);
  EachPair(
      mid, side, a, b, count,
      [&](VF x, VF y, VF& m, VF& s) {
        m = MulF(AddF(y, x), half);
        s = MulF(SubF(x, y), half);
      },
      [](float x, float y, float& m, float& s) {
        m = (y + x) * 0.5f;
        s = (x - y) * 0.5f;
      });
}

void DecodeMidSide(float* a, float* b, const float* mid, const float* side, int32_t count) {
  assert(count <= 0 || (Apart(a, b, count) && SameOrApart(a, mid, count) && SameOrApart(b, side, count)));
  EachPair(
      a, b, mid, side, count,
      [](VF m, VF s, VF& x, VF& y) {
        x = AddF(s, m);
        y = SubF(m, s);
      },
      [](float m, float s, float& x, float& y) {
        x = s + m;
        y = m - s;
      });
}

void SwapArrays(float* a, float* b, int32_t count) {
  assert(count <= 0 || Apart(a, b, count));
  // Whole 32-bit words move through integer registers, so NaN payloads and signed zeros stay exact.
  auto* x = reinterpret_cast<uint32_t*>(a);
  auto* y = reinterpret_cast<uint32_t*>(b);
  int64_t i = 0;
#if defined(Y_TIER_avx512)
  // Both short arrays read whole before either is written (see kLoadsFirstFloats); the loop below
  // then finds no whole block left.
  if (count <= kLoadsFirstFloats) {
    i = EachLoadsFirst<4, kLanes>(count, [&]<int kBlocks>() Y_TIER_LAMBDA_INLINE {
      HeldVectors<false> va = HeldVectors<false>::From<kBlocks>([&](int k) Y_TIER_LAMBDA_INLINE { return LoadF(a + k * kLanes); });
      HeldVectors<false> vb = HeldVectors<false>::From<kBlocks>([&](int k) Y_TIER_LAMBDA_INLINE { return LoadF(b + k * kLanes); });
      HeldVectors<false>::SettleFour(va, vb);
      va.template StoreEach<kBlocks>([&](int k, VF v) Y_TIER_LAMBDA_INLINE { StoreF(b + k * kLanes, v); });
      vb.template StoreEach<kBlocks>([&](int k, VF v) Y_TIER_LAMBDA_INLINE { StoreF(a + k * kLanes, v); });
    });
  }
#endif
  for (; BlockLeft(i, count); i += kLanes) {
    const VF va = LoadF(a + i);
    const VF vb = LoadF(b + i);
    StoreF(a + i, vb);
    StoreF(b + i, va);
  }
  for (; i < count; ++i) {
    const uint32_t t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
}

#if defined(Y_TIER_sse)
// Sequential by nature: one build serves every tier.
void SmoothCentered(float* out, const float* in, int32_t count, int32_t width, uint8_t clampNegative) {
  if (count <= 0) return;
  assert(width >= 1 && "a window of at least one element");
  assert(Apart(out, in, count));
  const int32_t h = width / 2;        // elements behind the centre
  const int32_t a = (width + 1) / 2;  // at and ahead of it
  double ahead = YSignalKit::SumAccurate(in, a < count ? a : count);
  double behind = 0.0;
  if (width <= count) {
    // Where one element enters a sum and another leaves it, their difference is formed in float
    // first, so that a constant stretch adds exactly nothing.
    int32_t i = 0;
    for (; i < h; ++i) {
      out[i] = static_cast<float>(behind + ahead);
      behind += in[i];
      ahead += in[i + a] - in[i];
    }
    for (; i < count - a; ++i) {
      out[i] = static_cast<float>(behind + ahead);
      behind += in[i] - in[i - h];
      ahead += in[i + a] - in[i];
    }
    for (; i < count; ++i) {
      out[i] = static_cast<float>(behind + ahead);
      behind += in[i] - in[i - h];
      ahead -= in[i];
    }
  } else {
    for (int32_t i = 0; i < count; ++i) {
      out[i] = static_cast<float>(behind + ahead);
      behind += in[i];
      if (i >= h) behind -= in[i - h];
      ahead -= in[i];
      if (i + a < count) ahead += in[i + a];
    }
  }
  YSignalKit::MultiplyByConstantInPlace(out, static_cast<float>(1.0 / width), count);
  if (clampNegative != 0) {
    for (int32_t i = 0; i < count; ++i) {
      if (out[i] < 0.0f) out[i] = 0.0f;
    }
  }
}

void ApplyGeometricRamp(float* out, const float* in, int32_t count, double ratio) {
  double p = 1.0;
  for (int32_t i = 0; i < count; ++i) {
    out[i] = static_cast<float>(static_cast<double>(in[i]) * p);
    p *= ratio;
  }
}
#endif

void CombineAddConstant(float* v, int32_t count, float value, float depth) {
  const float p = depth * value;
  const VF pv = Set1F(p);
  Map1(
      v, v, count, [&](VF x) { return AddF(x, pv); }, [&](float x) { return x + p; });
}

void CombineSubtractConstant(float* v, int32_t count, float value, float depth) {
  const float p = depth * value;
  const VF pv = Set1F(p);
  Map1(
      v, v, count, [&](VF x) { return SubF(x, pv); }, [&](float x) { return x - p; });
}

void CombineMaxConstant(float* v, int32_t count, float value, float depth) {
  const auto scalarOp = [&](float x) { return MoveTowardScalar(x, MaxScalar(value, x), depth); };
#if defined(Y_TIER_avx512)
  if (count >= kNarrowStreamFloats) return tier_avx2::CombineMaxConstant(v, count, value, depth);
  if (count <= kLoadsFirstFloats) {
    const VH c = Set1H(value);
    const VH d = Set1H(depth);
    return MapHalf1(v, v, count, [&](VH x) { return MoveTowardHalf(x, MaxH(c, x), d); }, scalarOp);
  }
#endif
  const VF c = Set1F(value);
  const VF d = Set1F(depth);
  Map1(v, v, count, [&](VF x) { return MoveToward(x, MaxF(c, x), d); }, scalarOp);
}

void CombineMinConstant(float* v, int32_t count, float value, float depth) {
  const auto scalarOp = [&](float x) { return MoveTowardScalar(x, MinScalar(value, x), depth); };
#if defined(Y_TIER_avx512)
  if (count >= kNarrowStreamFloats) return tier_avx2::CombineMinConstant(v, count, value, depth);
  if (count <= kLoadsFirstFloats) {
    const VH c = Set1H(value);
    const VH d = Set1H(depth);
    return MapHalf1(v, v, count, [&](VH x) { return MoveTowardHalf(x, MinH(c, x), d); }, scalarOp);
  }
#endif
  const VF c = Set1F(value);
  const VF d = Set1F(depth);
  Map1(v, v, count, [&](VF x) { return MoveToward(x, MinF(c, x), d); }, scalarOp);
}

void CombineMultiply(float* v, const float* w, int32_t count, float depth) {
  // v + (v * w - v) * depth: both steps fused in the wide tiers.
  const auto scalarOp = [&](float x, float y) { return MulAddScalar(MulAddScalar(x, y, -x), depth, x); };
#if defined(Y_TIER_avx512)
  if (count >= kNarrowStreamFloats) return tier_avx2::CombineMultiply(v, w, count, depth);
  if (count <= kLoadsFirstFloats) {
    const VH d = Set1H(depth);
    const VH negate = Set1H(-0.0f);
    return MapHalf2(
        v, v, w, count, [&](VH x, VH y) { return MulAddH(MulAddH(x, y, XorH(x, negate)), d, x); }, scalarOp);
  }
#endif
  const VF d = Set1F(depth);
  const VF negate = Set1F(-0.0f);
  Map2(v, v, w, count, [&](VF x, VF y) { return MulAdd(MulAdd(x, y, XorF(x, negate)), d, x); }, scalarOp);
}

void CombineSubtract(float* v, const float* w, int32_t count, float depth) {
  const VF d = Set1F(depth);
  const VF negate = Set1F(-0.0f);
  Map2(
      v, v, w, count, [&](VF x, VF y) { return MulAdd(XorF(y, negate), d, x); },
      [&](float x, float y) { return MulAddScalar(-y, depth, x); });
}

// The per-sample maximum and minimum: the SSE tier takes max(w, v), which keeps v when w is NaN;
// the wide tiers take the operands the other way round, so a NaN in w reaches v.
void CombineMax(float* v, const float* w, int32_t count, float depth) {
  const auto scalarOp = [&](float x, float y) {
    return MoveTowardScalar(x, kFused ? MaxScalar(x, y) : MaxScalar(y, x), depth);
  };
#if defined(Y_TIER_avx512)
  if (count >= kNarrowStreamFloats) return tier_avx2::CombineMax(v, w, count, depth);
  if (count <= kLoadsFirstFloats) {
    const VH d = Set1H(depth);
    return MapHalf2(v, v, w, count, [&](VH x, VH y) { return MoveTowardHalf(x, MaxH(x, y), d); }, scalarOp);
  }
#endif
  const VF d = Set1F(depth);
  Map2(v, v, w, count, [&](VF x, VF y) { return MoveToward(x, kFused ? MaxF(x, y) : MaxF(y, x), d); }, scalarOp);
}

void CombineMin(float* v, const float* w, int32_t count, float depth) {
  const auto scalarOp = [&](float x, float y) {
    return MoveTowardScalar(x, kFused ? MinScalar(x, y) : MinScalar(y, x), depth);
  };
#if defined(Y_TIER_avx512)
  if (count >= kNarrowStreamFloats) return tier_avx2::CombineMin(v, w, count, depth);
  if (count <= kLoadsFirstFloats) {
    const VH d = Set1H(depth);
    return MapHalf2(v, v, w, count, [&](VH x, VH y) { return MoveTowardHalf(x, MinH(x, y), d); }, scalarOp);
  }
#endif
  const VF d = Set1F(depth);
  Map2(v, v, w, count, [&](VF x, VF y) { return MoveToward(x, kFused ? MinF(x, y) : MinF(y, x), d); }, scalarOp);
}

}  // namespace Y_TIER_NS
