// The alpha-blend pixel rows of YSignalKit (kit/YSignalKit.h), declared in each tier namespace
// (tier_sse, tier_avx2, tier_avx512); the kit picks the tier per call. Pixels are 0xAARRGGBB words.
//
// This header holds declarations only: it is compiled into the tier objects.
#pragma once

#include <cstdint>

// dst[i] blended with src[i] at weight ((alpha of src[i] + 1) x alpha) >> 8, and dst[i] blended
// with colour at weight ((alpha of colour + 1) x coverage[i]) >> 8 (alpha below 256).
#define Y_BLEND_DECLARE_TIER_KERNELS                                                  \
  void BlendPixelRow(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t alpha); \
  void BlendCoverageRow(uint32_t* dst, const uint8_t* coverage, int32_t count, uint32_t colour);

namespace tier_sse {
Y_BLEND_DECLARE_TIER_KERNELS
}
namespace tier_avx2 {
Y_BLEND_DECLARE_TIER_KERNELS
}
namespace tier_avx512 {
Y_BLEND_DECLARE_TIER_KERNELS
}
#undef Y_BLEND_DECLARE_TIER_KERNELS
