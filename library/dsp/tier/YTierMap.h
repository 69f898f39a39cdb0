// The element-wise loops the tier kernels share: whole vector blocks (two registers per pass, then
// one, each input read once: LoadOnceF), then the rest one element at a time with the scalar form of
// the same operation, so that an element's result never depends on where it falls. Include only from library/dsp/tier/*.cpp.
#pragma once

#include <cstdint>

#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierVector.h"

namespace Y_TIER_NS {

// dst[i] = op(src[i]); vector and scalar forms of one operation.
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void Map1(float* dst, const float* src, int32_t count, VectorOp vectorOp, ScalarOp scalarOp) {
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
