// The dot product of YSignalKit (kit/YSignalKit.h), declared in each tier namespace (tier_sse,
// tier_avx2, tier_avx512); the kit picks the tier per call.
//
// This header holds declarations only: it is compiled into the tier objects.
#pragma once

#include <cstdint>

// sum of a[i] * b[i] over count > 0 elements, each product and the sum in double.
#define Y_DOT_DECLARE_TIER_KERNELS double DotProductDouble(const float* a, const float* b, int32_t count);

namespace tier_sse {
Y_DOT_DECLARE_TIER_KERNELS
}
namespace tier_avx2 {
Y_DOT_DECLARE_TIER_KERNELS
}
namespace tier_avx512 {
Y_DOT_DECLARE_TIER_KERNELS
}
#undef Y_DOT_DECLARE_TIER_KERNELS
