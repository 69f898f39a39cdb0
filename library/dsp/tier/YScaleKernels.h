// The kit's products (YSignalKit::MultiplyByConstant, MultiplyByConstantInPlace and Multiply),
// declared in each tier namespace (tier_sse, tier_avx2, tier_avx512): the kit picks the tier per call, as it does
// for its limit, so it takes no slot of the kernel table.
//
// ScaleByConstant: dst[i] = src[i] * value, one rounded product per element (dst may be src). The
// product is the same in a register of any width, so every tier gives the bits of the plain loop.
//
// This header holds declarations only: it is compiled into the tier objects and the kit.
#pragma once

#include <cstdint>

#define Y_SCALE_DECLARE_TIER_KERNELS \
  void ScaleByConstant(float* dst, const float* src, float value, int32_t count); \
  void MultiplyArrays(float* dst, const float* a, const float* b, int32_t count);

namespace tier_sse {
Y_SCALE_DECLARE_TIER_KERNELS
}
namespace tier_avx2 {
Y_SCALE_DECLARE_TIER_KERNELS
}
namespace tier_avx512 {
Y_SCALE_DECLARE_TIER_KERNELS
}
#undef Y_SCALE_DECLARE_TIER_KERNELS
