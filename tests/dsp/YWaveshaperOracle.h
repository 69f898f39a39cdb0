// The waveshaper's scalar reference block kernels, kept as the oracle of the tier kernels: every
// variant's per-sample formulas applied in order, the anti-aliased forms in double with the channel
// state, including the reset of a state that turns non-finite and the truncating fold conversion.
#pragma once

#include <cstdint>

#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YWaveshaperCurves.h"

namespace waveshaper_oracle {

// The block form of variant V of curve C: the per-sample formulas applied in order.
template <int32_t C, int32_t V>
inline void Block(const YWaveshaper& w, YWaveshaper::ChannelState* state, const float* in, float* out, int32_t count) {
  using namespace waveshaper;
  const Settings s = SettingsOf(w);
  if constexpr (V == kAntiAliased) {
    YWaveshaper::ChannelState st = *state;
    for (int32_t i = 0; i < count; ++i) out[i] = AntiAliasedSample<C>(s, st, in[i]);
    *state = st;
  } else {
    (void)state;
    for (int32_t i = 0; i < count; ++i) out[i] = Sample<C, V>(s, in[i]);
  }
}

// Variant: 0 plain, 1 threshold, 2 fold, 3 threshold and fold, 4 anti-aliased; curve 0-7 (7: type 9).
inline void Run(int32_t curve, int32_t variant, const YWaveshaper& w, YWaveshaper::ChannelState& state,
                const float* in, float* out, int32_t count) {
  using namespace waveshaper;
  using Fn = void (*)(const YWaveshaper&, YWaveshaper::ChannelState*, const float*, float*, int32_t);
#define Y_ORACLE_ROW(C) \
  { &Block<C, kPlain>, &Block<C, kThreshold>, &Block<C, kFold>, &Block<C, kThresholdFold>, &Block<C, kAntiAliased> }
  static constexpr Fn kTable[kCurveCount][kVariantCount] = {Y_ORACLE_ROW(0), Y_ORACLE_ROW(1), Y_ORACLE_ROW(2),
                                                            Y_ORACLE_ROW(3), Y_ORACLE_ROW(4), Y_ORACLE_ROW(5),
                                                            Y_ORACLE_ROW(6), Y_ORACLE_ROW(7)};
#undef Y_ORACLE_ROW
  kTable[curve][variant](w, &state, in, out, count);
}

}  // namespace waveshaper_oracle
