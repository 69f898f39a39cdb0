// The element-wise loops the tier kernels share: whole vector blocks (two registers per pass, then
// one, each input read once: LoadOnceF), then the rest one element at a time with the scalar form of
// the same operation, so that an element's result never depends on where it falls. Include only from library/dsp/tier/*.cpp.
#pragma once

#include <cstdint>

#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierVector.h"

namespace Y_TIER_NS {

#if defined(Y_TIER_avx512)
// Arrays of up to four registers in the AVX-512 tier: the whole blocks are read before the first of
// them is written, in straight-line code. Run in place over the same short array again and again (a
// block's stages on one buffer), the loop form's loads of one pass waited on the stores of the pass
// before, which the processor took as a dependency although the addresses differ: at 64 floats the
// AVX-512 loop ran up to 1.3 times its AVX2 form, and this form runs faster than it. The elements
// after the whole blocks go through the scalar form as in the loops, so every result is the same.
inline constexpr int32_t kLoadsFirstFloats = 4 * kLanes;

// Up to four registers of values, named rather than in an array (g++ keeps an array of vectors in
// memory once its vectorizer sees the stores). They pass one empty statement together, so no store
// (which takes its value from it) is placed above a load (which gives one to it): the compiler's
// scheduler interleaves them otherwise, where it can prove the addresses apart.
struct FourVectors {
  VF v0, v1, v2, v3;
  Y_TIER_INLINE void Settle() { asm("" : "+v"(v0), "+v"(v1), "+v"(v2), "+v"(v3)); }
  Y_TIER_INLINE static void Settle(FourVectors& x, FourVectors& y) {
    asm("" : "+v"(x.v0), "+v"(x.v1), "+v"(x.v2), "+v"(x.v3), "+v"(y.v0), "+v"(y.v1), "+v"(y.v2), "+v"(y.v3));
  }
  template <int kBlocks, typename Make>
  Y_TIER_INLINE static FourVectors From(Make make) {
    FourVectors f;
    f.v0 = make(0);
    f.v1 = kBlocks > 1 ? make(1) : f.v0;
    f.v2 = kBlocks > 2 ? make(2) : f.v0;
    f.v3 = kBlocks > 3 ? make(3) : f.v0;
    return f;
  }
  template <int kBlocks>
  Y_TIER_INLINE void StoreTo(float* dst) const {
    StoreF(dst, v0);
    if constexpr (kBlocks > 1) StoreF(dst + kLanes, v1);
    if constexpr (kBlocks > 2) StoreF(dst + 2 * kLanes, v2);
    if constexpr (kBlocks > 3) StoreF(dst + 3 * kLanes, v3);
  }
};

// Whole blocks 0 .. kBlocks - 1 of dst[i] = op(src[i]), every load before the first store.
template <int kBlocks, typename VectorOp>
Y_TIER_INLINE void LoadsFirst1(float* dst, const float* src, VectorOp vectorOp) {
  FourVectors r = FourVectors::From<kBlocks>([&](int k) Y_TIER_LAMBDA_INLINE { return vectorOp(LoadOnceF(src + k * kLanes)); });
  r.Settle();
  r.StoreTo<kBlocks>(dst);
}

template <int kBlocks, typename VectorOp>
Y_TIER_INLINE void LoadsFirst2(float* dst, const float* a, const float* b, VectorOp vectorOp) {
  FourVectors r = FourVectors::From<kBlocks>(
      [&](int k) Y_TIER_LAMBDA_INLINE { return vectorOp(LoadOnceF(a + k * kLanes), LoadOnceF(b + k * kLanes)); });
  r.Settle();
  r.StoreTo<kBlocks>(dst);
}

// The whole blocks of a count of at most kLoadsFirstFloats through `run` with the block count as a
// template argument; returns the index of the first element left to the scalar form.
template <typename Run>
Y_TIER_INLINE int64_t EachLoadsFirst(int32_t count, Run run) {
  const int32_t blocks = count / kLanes;
  if (blocks == 4) {
    run.template operator()<4>();
  } else if (blocks == 3) {
    run.template operator()<3>();
  } else if (blocks == 2) {
    run.template operator()<2>();
  } else if (blocks == 1) {
    run.template operator()<1>();
  } else {
    return 0;
  }
  return static_cast<int64_t>(blocks) * kLanes;
}
#endif

// dst[i] = op(src[i]); vector and scalar forms of one operation.
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void Map1(float* dst, const float* src, int32_t count, VectorOp vectorOp, ScalarOp scalarOp) {
#if defined(Y_TIER_avx512)
  if (count <= kLoadsFirstFloats) {
    const int64_t first = EachLoadsFirst(count, [&]<int kBlocks>() Y_TIER_LAMBDA_INLINE { LoadsFirst1<kBlocks>(dst, src, vectorOp); });
    for (int64_t i = first; i < count; ++i) dst[i] = scalarOp(src[i]);
    return;
  }
#endif
  int64_t i = 0;
  for (; BlockLeft(i, count, 2 * kLanes); i += 2 * kLanes) {
    const VF a = LoadOnceF(src + i);
    const VF b = LoadOnceF(src + i + kLanes);
    StoreF(dst + i, vectorOp(a));
    StoreF(dst + i + kLanes, vectorOp(b));
  }
  for (; BlockLeft(i, count); i += kLanes) StoreF(dst + i, vectorOp(LoadOnceF(src + i)));
  for (; i < count; ++i) dst[i] = scalarOp(src[i]);
}

// dst[i] = op(a[i], b[i]).
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void Map2(float* dst, const float* a, const float* b, int32_t count, VectorOp vectorOp,
                        ScalarOp scalarOp) {
#if defined(Y_TIER_avx512)
  if (count <= kLoadsFirstFloats) {
    const int64_t first = EachLoadsFirst(count, [&]<int kBlocks>() Y_TIER_LAMBDA_INLINE { LoadsFirst2<kBlocks>(dst, a, b, vectorOp); });
    for (int64_t i = first; i < count; ++i) dst[i] = scalarOp(a[i], b[i]);
    return;
  }
#endif
  int64_t i = 0;
  for (; BlockLeft(i, count, 2 * kLanes); i += 2 * kLanes) {
    const VF a0 = LoadOnceF(a + i);
    const VF b0 = LoadOnceF(b + i);
    const VF a1 = LoadOnceF(a + i + kLanes);
    const VF b1 = LoadOnceF(b + i + kLanes);
    StoreF(dst + i, vectorOp(a0, b0));
    StoreF(dst + i + kLanes, vectorOp(a1, b1));
  }
  for (; BlockLeft(i, count); i += kLanes) StoreF(dst + i, vectorOp(LoadOnceF(a + i), LoadOnceF(b + i)));
  for (; i < count; ++i) dst[i] = scalarOp(a[i], b[i]);
}

#if defined(Y_TIER_avx2)
// Map2 through four-lane registers (two per pass), vectorOp taking and giving VN: the same results,
// for the arrays that stream faster so (kNarrowStreamFloats).
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void Map2Narrow(float* dst, const float* a, const float* b, int32_t count, VectorOp vectorOp,
                              ScalarOp scalarOp) {
  int64_t i = 0;
  for (; BlockLeft(i, count, 8); i += 8) {
    const VN a0 = LoadN(a + i);
    const VN b0 = LoadN(b + i);
    const VN a1 = LoadN(a + i + 4);
    const VN b1 = LoadN(b + i + 4);
    StoreN(dst + i, vectorOp(a0, b0));
    StoreN(dst + i + 4, vectorOp(a1, b1));
  }
  for (; i < count; ++i) dst[i] = scalarOp(a[i], b[i]);
}
#endif

// Debug checks of the callers' guarantees: two ranges of count floats are disjoint, or one array.
Y_TIER_INLINE bool Apart(const void* a, const void* b, int32_t count) {
  const uintptr_t x = reinterpret_cast<uintptr_t>(a);
  const uintptr_t y = reinterpret_cast<uintptr_t>(b);
  const uintptr_t bytes = static_cast<uintptr_t>(count) * sizeof(float);
  return x + bytes <= y || y + bytes <= x;
}
Y_TIER_INLINE bool SameOrApart(const void* a, const void* b, int32_t count) { return a == b || Apart(a, b, count); }

// Positions for a ramped render: the ramp fill, or every element at start when the step is below
// 1e-10 in magnitude (or NaN), where a ramp would only repeat start with rounding noise.
Y_TIER_INLINE void FillPositions(float* out, double start, double step, int32_t count) {
  if (__builtin_fabs(step) >= 1e-10) {
    FillRamp(out, count, start, step);
  } else {
    const float s = static_cast<float>(start);
    for (int32_t i = 0; i < count; ++i) out[i] = s;
  }
}
Y_TIER_INLINE void FillPositions(double* out, double start, double step, int32_t count) {
  if (__builtin_fabs(step) >= 1e-10) {
    (void)FillRampDouble(out, count, start, step);
  } else {
    for (int32_t i = 0; i < count; ++i) out[i] = start;
  }
}

}  // namespace Y_TIER_NS
