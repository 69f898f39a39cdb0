// Two channels' unfused filter cascades in one wavefront, declared in each tier namespace (tier_sse,
// tier_avx2, tier_avx512) beside the IIR kernels (dsp/tier/YIIRKernels.cpp). Its front,
// RunFilterCascadePair (dsp/filters/YFilterCascadePair.h), picks the tier as the kit does for its
// logarithm, so it takes no slot of the kernel table.
//
// This header holds declarations only: it is compiled into the tier objects and the front.
#pragma once

#include <cstdint>

class YFilterSection;
class YFilterState;

// sections[c][i] and states[c][i] are section i of channel c (c = 0, 1), both channels sectionCount
// long; in[c] and out[c] its audio (out[c] may be in[c]; the two channels' buffers do not overlap).
// Each channel comes out bit for bit as the cascade kernel (slot 157, unfused) gives it alone.
#define Y_CASCADE_PAIR_DECLARE_TIER_KERNELS                                                                  \
  void ProcessFilterCascadePair(YFilterSection* const* const* sections, YFilterState* const* const* states, \
                                int32_t sectionCount, const float* const* in, float* const* out, int32_t count);

namespace tier_sse {
Y_CASCADE_PAIR_DECLARE_TIER_KERNELS
}
namespace tier_avx2 {
Y_CASCADE_PAIR_DECLARE_TIER_KERNELS
}
namespace tier_avx512 {
Y_CASCADE_PAIR_DECLARE_TIER_KERNELS
}
#undef Y_CASCADE_PAIR_DECLARE_TIER_KERNELS
