// The element-wise loops the tier kernels share: whole vector blocks (two registers per pass, then
// one, each input read once: LoadOnceF; short arrays of the AVX-512 tier in one straight run, see
// kLoadsFirstFloats), then the rest one element at a time with the scalar form of the same
// operation, so that an element's result never depends on where it falls. Include only from
// library/dsp/tier/*.cpp.
#pragma once

#include <cstdint>

#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierVector.h"

namespace Y_TIER_NS {

// The elements after the whole registers (fewer than a register's worth) through the scalar form,
// element(i) for i from first to count - 1, one at a time. Left to itself g++ vectorizes this loop
// as well, behind alias checks and a register's set-up that cost a block of a frame several times
// its one element; the empty asm statement keeps it a plain loop. The same scalar operation either
// way, so the same bits.
template <typename Element>
Y_TIER_INLINE void EachLeft(int64_t first, int32_t count, Element element) {
  for (int64_t i = first; i < count; ++i) {
    element(i);
    asm("");
  }
}

#if defined(Y_TIER_avx512)
// Arrays of up to four registers in the AVX-512 tier: the whole blocks are read before the first of
// them is written, in straight-line code. Run in place over the same short array again and again (a
// block's stages on one buffer), the loop form's loads of one pass waited on the stores of the pass
// before, which the processor took as a dependency although the addresses differ: at 64 floats the
// AVX-512 loop ran up to 1.1 times its AVX2 form (the array swap 1.3 times), and this form runs
// faster than it. The elements after the whole blocks go through the scalar form as in the loops,
// so every result is the same.
inline constexpr int32_t kLoadsFirstFloats = 4 * kLanes;

// Up to eight registers of values, named rather than in an array (g++ keeps an array of vectors in
// memory once its vectorizer sees the stores; unused ones repeat the first). They pass one empty
// statement together, so no store (which takes its value from it) is placed above a load (which
// gives one to it): the compiler's scheduler interleaves them otherwise, where it can prove the
// addresses apart.
// (The register type is picked by a flag: a vector type as a template argument loses its attributes.)
template <bool kHalf>
Y_TIER_INLINE auto HeldRegister() {
  if constexpr (kHalf) {
    return VH{};
  } else {
    return VF{};
  }
}
template <bool kHalf>
struct HeldVectors {
  using V = decltype(HeldRegister<kHalf>());
  V v0, v1, v2, v3, v4, v5, v6, v7;
  template <int kBlocks>
  Y_TIER_INLINE void Settle() {
    if constexpr (kBlocks <= 4) {
      asm("" : "+v"(v0), "+v"(v1), "+v"(v2), "+v"(v3));
    } else {
      asm("" : "+v"(v0), "+v"(v1), "+v"(v2), "+v"(v3), "+v"(v4), "+v"(v5), "+v"(v6), "+v"(v7));
    }
  }
  // Two groups of up to four blocks each (an asm statement takes at most 30 operands).
  Y_TIER_INLINE static void SettleFour(HeldVectors& x, HeldVectors& y) {
    asm("" : "+v"(x.v0), "+v"(x.v1), "+v"(x.v2), "+v"(x.v3), "+v"(y.v0), "+v"(y.v1), "+v"(y.v2), "+v"(y.v3));
  }
  // make(k) gives block k, store(k, value) writes it.
  template <int kBlocks, typename Make>
  Y_TIER_INLINE static HeldVectors From(Make make) {
    static_assert(kBlocks >= 1 && kBlocks <= 8);
    HeldVectors h;
    h.v0 = make(0);
    h.v1 = kBlocks > 1 ? make(1) : h.v0;
    h.v2 = kBlocks > 2 ? make(2) : h.v0;
    h.v3 = kBlocks > 3 ? make(3) : h.v0;
    h.v4 = kBlocks > 4 ? make(4) : h.v0;
    h.v5 = kBlocks > 5 ? make(5) : h.v0;
    h.v6 = kBlocks > 6 ? make(6) : h.v0;
    h.v7 = kBlocks > 7 ? make(7) : h.v0;
    return h;
  }
  template <int kBlocks, typename Store>
  Y_TIER_INLINE void StoreEach(Store store) const {
    store(0, v0);
    if constexpr (kBlocks > 1) store(1, v1);
    if constexpr (kBlocks > 2) store(2, v2);
    if constexpr (kBlocks > 3) store(3, v3);
    if constexpr (kBlocks > 4) store(4, v4);
    if constexpr (kBlocks > 5) store(5, v5);
    if constexpr (kBlocks > 6) store(6, v6);
    if constexpr (kBlocks > 7) store(7, v7);
  }
};

// run.operator()<blocks>() for the count's whole blocks of kWidth floats, at most kMaxBlocks of
// them; returns the index of the first element left to the scalar form.
template <int kBlocks, typename Run>
Y_TIER_INLINE bool RunBlockCount(int32_t blocks, Run& run) {
  if (blocks == kBlocks) {
    run.template operator()<kBlocks>();
    return true;
  }
  if constexpr (kBlocks > 1) return RunBlockCount<kBlocks - 1>(blocks, run);
  return false;
}
template <int kMaxBlocks, int kWidth, typename Run>
Y_TIER_INLINE int64_t EachLoadsFirst(int32_t count, Run run) {
  const int32_t blocks = count / kWidth;
  if (!RunBlockCount<kMaxBlocks>(blocks, run)) return 0;
  return static_cast<int64_t>(blocks) * kWidth;
}

// The count's whole blocks (at most four 512-bit or eight 256-bit registers), each the value
// block(k), every load before the first store; returns the index of the first element left to the
// scalar form.
template <bool kHalf, typename Block>
Y_TIER_INLINE int64_t LoadsFirstBlocks(float* dst, int32_t count, Block block) {
  using V = typename HeldVectors<kHalf>::V;
  constexpr int32_t kWidth = kHalf ? kHalfLanes : kLanes;
  return EachLoadsFirst<kHalf ? 8 : 4, kWidth>(count, [&]<int kBlocks>() Y_TIER_LAMBDA_INLINE {
    HeldVectors<kHalf> r = HeldVectors<kHalf>::template From<kBlocks>(block);
    r.template Settle<kBlocks>();
    r.template StoreEach<kBlocks>([&](int k, V v) Y_TIER_LAMBDA_INLINE {
      if constexpr (kHalf) {
        StoreH(dst + k * kWidth, v);
      } else {
        StoreF(dst + k * kWidth, v);
      }
    });
  });
}

// dst[i] = op(src[i]) (op on VF) and dst[i] = op(a[i], b[i]) for counts up to kLoadsFirstFloats,
// every load before the first store; the rest through scalarOp.
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void LoadsFirstMap1(float* dst, const float* src, int32_t count, VectorOp vectorOp, ScalarOp scalarOp) {
  const int64_t first = LoadsFirstBlocks<false>(
      dst, count, [&](int k) Y_TIER_LAMBDA_INLINE { return vectorOp(LoadOnceF(src + k * kLanes)); });
  EachLeft(first, count, [&](int64_t i) Y_TIER_LAMBDA_INLINE { dst[i] = scalarOp(src[i]); });
}
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void LoadsFirstMap2(float* dst, const float* a, const float* b, int32_t count, VectorOp vectorOp,
                                  ScalarOp scalarOp) {
  const int64_t first = LoadsFirstBlocks<false>(dst, count, [&](int k) Y_TIER_LAMBDA_INLINE {
    return vectorOp(LoadOnceF(a + k * kLanes), LoadOnceF(b + k * kLanes));
  });
  EachLeft(first, count, [&](int64_t i) Y_TIER_LAMBDA_INLINE { dst[i] = scalarOp(a[i], b[i]); });
}

// The same in 256-bit registers (op on VH), for the in-place combines whose arithmetic is a chain
// of three or four operations: when the pass runs in place again and again, each element's next
// pass waits for its result, and that chain measured about 10% shorter through 256-bit registers
// than through 512-bit ones (the same operations, so the same results).
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void MapHalf1(float* dst, const float* src, int32_t count, VectorOp vectorOp, ScalarOp scalarOp) {
  const int64_t first = LoadsFirstBlocks<true>(
      dst, count, [&](int k) Y_TIER_LAMBDA_INLINE { return vectorOp(LoadH(src + k * kHalfLanes)); });
  EachLeft(first, count, [&](int64_t i) Y_TIER_LAMBDA_INLINE { dst[i] = scalarOp(src[i]); });
}
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void MapHalf2(float* dst, const float* a, const float* b, int32_t count, VectorOp vectorOp,
                            ScalarOp scalarOp) {
  const int64_t first = LoadsFirstBlocks<true>(dst, count, [&](int k) Y_TIER_LAMBDA_INLINE {
    return vectorOp(LoadH(a + k * kHalfLanes), LoadH(b + k * kHalfLanes));
  });
  EachLeft(first, count, [&](int64_t i) Y_TIER_LAMBDA_INLINE { dst[i] = scalarOp(a[i], b[i]); });
}
#endif

// dst[i] = op(src[i]); vector and scalar forms of one operation.
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void Map1(float* dst, const float* src, int32_t count, VectorOp vectorOp, ScalarOp scalarOp) {
#if defined(Y_TIER_avx512)
  if (count <= kLoadsFirstFloats) return LoadsFirstMap1(dst, src, count, vectorOp, scalarOp);
#endif
  int64_t i = 0;
  for (; BlockLeft(i, count, 2 * kLanes); i += 2 * kLanes) {
    const VF a = LoadOnceF(src + i);
    const VF b = LoadOnceF(src + i + kLanes);
    StoreF(dst + i, vectorOp(a));
    StoreF(dst + i + kLanes, vectorOp(b));
  }
  for (; BlockLeft(i, count); i += kLanes) StoreF(dst + i, vectorOp(LoadOnceF(src + i)));
  EachLeft(i, count, [&](int64_t k) Y_TIER_LAMBDA_INLINE { dst[k] = scalarOp(src[k]); });
}

// dst[i] = op(a[i], b[i]).
template <typename VectorOp, typename ScalarOp>
Y_TIER_INLINE void Map2(float* dst, const float* a, const float* b, int32_t count, VectorOp vectorOp,
                        ScalarOp scalarOp) {
#if defined(Y_TIER_avx512)
  if (count <= kLoadsFirstFloats) return LoadsFirstMap2(dst, a, b, count, vectorOp, scalarOp);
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
  EachLeft(i, count, [&](int64_t k) Y_TIER_LAMBDA_INLINE { dst[k] = scalarOp(a[k], b[k]); });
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
  EachLeft(i, count, [&](int64_t k) Y_TIER_LAMBDA_INLINE { dst[k] = scalarOp(a[k], b[k]); });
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
