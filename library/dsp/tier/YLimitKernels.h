// The kit's output limit and block statistics (YSignalKit::LimitInPlace, LimitAndMeasure(Channels),
// MaximumAbsolute and Minimum), declared in each tier namespace (tier_sse, tier_avx2, tier_avx512): the kit picks
// the tier per call, as it does for the transform (MaximumAbsolute once, on its first call), so they
// take no slot of the kernel table.
//
// This header holds declarations only: it is compiled into the tier objects and the kit.
#pragma once

#include <cstdint>

// LimitInPlace: min(x, hi) first, then max(.., lo), so a NaN element becomes hi. Min and max are
// exact, so every tier gives the same bits; an element within lo to hi is only read, never written.
// LimitAndMeasure: the same limit, and the largest magnitude of the limited elements (0 for none).
// LimitAndMeasureChannels: LimitAndMeasure of each non-null channel in turn, and the largest of their
// peaks (0 for none): a bus of outputs limited and measured with one choice of tier.
// MaximumAbsolute: the largest magnitude of the elements, a NaN passed over (0 for none or all NaN).
// Maxima are exact and do not depend on the order they are taken in: every tier gives the same value.
// MinimumFromFirst: the smallest element, strictly smaller values replacing from the first on, so a
// NaN is passed over unless it comes first (then the answer is NaN); 0 for none.
#define Y_LIMIT_DECLARE_TIER_KERNELS                                          \
  void LimitInPlace(float* dst, float lo, float hi, int32_t count);         \
  float LimitAndMeasure(float* dst, float lo, float hi, int32_t count);     \
  float LimitAndMeasureChannels(float* const* channels, int32_t channelCount, float lo, float hi, int32_t count); \
  float MaximumAbsolute(const float* src, int32_t count);                   \
  float MinimumFromFirst(const float* src, int32_t count);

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
