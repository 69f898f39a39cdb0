// The waveshaper block kernels of slot 147 (SelectWaveshaperKernel): for each curve type 0-8 the
// plain, threshold, folding and threshold-folding forms and, for types 0-6, the anti-aliased form,
// which reads and updates the channel state. These are the scalar references: each tier compiles the
// same per-sample formulas (YWaveshaperCurves.h), so every tier gives the per-sample operation's
// result bit for bit; wide kernels that replace them must match to float rounding and clear a
// non-finite state after each sample exactly as these do.
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YWaveshaperCurves.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper;

template <int32_t C, int32_t V>
void WaveshaperKernel(const void* shaper, void* state, const float* in, float* out, int32_t count) {
  Block<C, V>(*static_cast<const YWaveshaper*>(shaper), static_cast<YWaveshaper::ChannelState*>(state), in, out, count);
}

#define Y_WAVESHAPER_ROW(C)                                                                      \
  {                                                                                              \
    &WaveshaperKernel<C, kPlain>, &WaveshaperKernel<C, kThreshold>, &WaveshaperKernel<C, kFold>, \
        &WaveshaperKernel<C, kThresholdFold>, &WaveshaperKernel<C, kAntiAliased>                 \
  }
constexpr YWaveshaperBlockKernel kKernels[kCurveCount][kVariantCount] = {
    Y_WAVESHAPER_ROW(0), Y_WAVESHAPER_ROW(1), Y_WAVESHAPER_ROW(2), Y_WAVESHAPER_ROW(3),
    Y_WAVESHAPER_ROW(4), Y_WAVESHAPER_ROW(5), Y_WAVESHAPER_ROW(6)};
#undef Y_WAVESHAPER_ROW

}  // namespace

YWaveshaperBlockKernel SelectWaveshaperKernel(uint8_t antiAliased, uint8_t threshold, uint8_t fold, int32_t type) {
  if (static_cast<uint32_t>(type) > 8u) return nullptr;
  // The folders bend with the curves of types 1 and 6.
  const int32_t curve = type == 7 ? 1 : type == 8 ? 6 : type;
  if (antiAliased != 0) return kKernels[curve][kAntiAliased];
  return kKernels[curve][(threshold != 0 ? kThreshold : kPlain) + (fold != 0 ? kFold : 0)];
}

}  // namespace Y_TIER_NS
