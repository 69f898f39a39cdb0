// YSideChainEqualizer: the equalizer that conditions a dynamics detector's input (the side-chain
// filter embeds one): six bands of the ten side-chain band types, a listen filter, band parameters
// that are views on the bands, and named graph areas. Its cascades stay inactive: the side chain
// has high and low passes of its own, so it never creates cascade parameters.
//
//   YSideChainEqualizer eq;
//   eq.bandCount = 6;
//   eq.bandParameters.Build(eq, YString());
//   eq.ResetBands(false);                      // six bands, only the fourth in use
//   eq.SetSampleRate(1, 48000.0);
//   eq.Update();                               // eq.sections: one record per designed section
//   eq.StoreGraph(YStoreContext{YStoreContext::kSaving, &sideChainEqItem});
//
// Update keeps its section records from one update to the next and only grows them, so a steady
// update allocates nothing.
//
// Threads: see YEqualizer.h. ResetBands and StoreGraph run on the state thread (the GUI's or the
// host's), while the audio thread is not updating (the owner's store lock and call order).
#pragma once

#include <cstdint>

#include "model/equalizer/YEqualizer.h"
#include "model/equalizer/YSideChainBandParameters.h"

class YSideChainEqualizer : public YEqualizer {
 public:
  YSideChainEqualizer() = default;

  // Does nothing below a rate of 1 Hz. Under lock: the base update, then one band-pass section
  // while listening, or the sections of every enabled, unmuted band (only the band the editor
  // holds while it listens to one).
  void Update() override;

  // Makes the band list hold bandCount bands with their defaults (when force is set or the count
  // differs), then lets every band take over its settings and binds the band parameters.
  void ResetBands(bool force);
  // The stored form under the item the owner gives ("SideChainEq"): "Graph" with one "point" per
  // band, "Areas", "AutoListenEnabled" and, where the equalizer has them, "HighPassF",
  // "HighPassType", "LowPassF" and "LowPassType". A load starts from freshly defaulted bands, all
  // unused; the bands without a point stay unused.
  void StoreGraph(const YStoreContext& context);

  YSideChainBandParameterSet bandParameters;

  // ---- Processing (the side-chain filter's equalizer stage) ----
  // The equalizer stage for one channel: state's section memories follow the section count, then
  // the sections run in series (each only where it is active for channel c mod 2), or in parallel
  // summed (divided by the count unless parallelMode is 2), then the two cascades when on. in and
  // out may be the same buffer. Allocates only when the section count outgrows the state, and pool
  // scratch for parallel blocks above 1024 samples.
  void ProcessChannel(int32_t channel, YEqualizerChannelState& state, const float* in, float* out, int32_t count);

  bool parallel = false;     // the sections filter the input side by side and are summed
  int32_t parallelMode = 0;  // with parallel: 0 runs in series all the same, 2 sums without averaging
};
