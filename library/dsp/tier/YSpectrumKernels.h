// Whole-array kernels of the spectrum analyzer's frames and the kit's logarithm and exponential, declared in each tier
// namespace (tier_sse, tier_avx2, tier_avx512) beside the FFT's: the kit picks the tier as it does
// for the transform, so they take no slot of the kernel table.
//
// This header holds declarations only: it is compiled into the tier objects and the kit.
#pragma once

#include <cstdint>

// dst[i] = ln(max(src[i], floor)); a NaN stays NaN. A result depends on its value alone, never on its
// place in the array (the remainder runs through the same lanes, padded). In place is allowed.
// KitLog: the kit's natural logarithm (YSignalKit::Log) on the tier's widest registers, lane for lane
// the same arithmetic as its four-lane form, so every tier gives the same bits.
// KitExpPolynomial: the kit's polynomial exponential (YSignalKit::ExpPolynomial) in the same way.
// KitCartesianToPolar: YSignalKit::CartesianToPolar, a register of pairs at a time (either output
// may be null); a pair's results depend on its values alone.
#define Y_SPECTRUM_DECLARE_TIER_KERNELS                                                           \
  void LogAtLeast(float* dst, const float* src, float floor, int32_t count);                       \
  void KitLog(float* dst, const float* src, int32_t count);                                        \
  void KitExpPolynomial(float* dst, const float* src, int32_t count);                              \
  void KitCartesianToPolar(float* magnitude, float* phase, const float* complex, int32_t count);

namespace tier_sse {
Y_SPECTRUM_DECLARE_TIER_KERNELS
}
namespace tier_avx2 {
Y_SPECTRUM_DECLARE_TIER_KERNELS
}
namespace tier_avx512 {
Y_SPECTRUM_DECLARE_TIER_KERNELS
}
#undef Y_SPECTRUM_DECLARE_TIER_KERNELS
