// The kit's output limit (YSignalKit::LimitInPlace), declared in each tier namespace (tier_sse,
// tier_avx2, tier_avx512): the kit picks the tier per call, as it does for the transform, so it takes
// no slot of the kernel table.
//
// This header holds declarations only: it is compiled into the tier objects and the kit.
#pragma once

#include <cstdint>

// In place: min(x, hi) first, then max(.., lo), so a NaN element becomes hi. Min and max are exact,
// so every tier gives the same bits; an element within lo to hi is only read, never written.
#define Y_LIMIT_DECLARE_TIER_KERNELS void LimitInPlace(float* dst, float lo, float hi, int32_t count);

namespace tier_sse {
Y_LIMIT_DECLARE_TIER_KERNELS
}
namespace tier_avx2 {
Y_LIMIT_DECLARE_TIER_KERNELS
}
namespace tier_avx512 {
Y_LIMIT_DECLARE_TIER_KERNELS
}
#undef Y_LIMIT_DECLARE_TIER_KERNELS
