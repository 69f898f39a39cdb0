// YWaveshaper: the memoryless saturation stage. Each sample is bent through one of ten transfer
// curves, blended with the dry sample by mix, and given an even-order term weighted by evenAmount:
//
//   s = the shaped value (sign of x), e = s - x, y = x + mix * (e + evenAmount * min(|e|, |s|)^2)
//
//   type  name        curve p(u), u >= 0              type  name        curve p(u), u >= 0
//   0     "Soft 1"    sin u                           5     "Clip 2"    u (u^2 + 27) / (9 u^2 + 27)
//   1     "Soft 2"    u - (0.15 u^3 + 0.15 u^2)       6     "Clip 3"    atan u
//   2     "Soft 3"    1 - (u - 1)^2                   7     "Folder 1"  type 1 of the folded input
//   3     "Soft 4"    u / (u^2 + 1)                   8     "Folder 2"  type 6 of the folded input
//   4     "Clip 1"    tanh u                          9     "Soft 5"    u - (0.05 u^2 + 0.1125 u^8)
//                                                     other "Disabled"  identity
//
// "Soft 5" is the hard knee: its square term alone shapes low levels (the parabola's harmonic
// balance, H5 a seventh of H3), while near full scale the eighth power bends it flat at 1, so a
// loud tone gains a fifth harmonic nearer its third.
//
// Setup turns (type, threshold, normalize, anti-aliasing request) into the derived constants and the
// four entry points of the chosen variant: plain, threshold (linear below the threshold, the curve
// squeezed into [threshold, 1]), folding (types 7, 8), or anti-aliased (types 0-6 and 9 at threshold 0,
// while the process-wide "SaturationAntialiasing" option is on: the output is the mean of the curve
// between the previous and the current input, from the curve's antiderivative, which suppresses
// much of the aliasing a hard curve causes). With normalize every variant reaches exactly 1 at
// |x| = 1 and holds it above.
//
//   YWaveshaper shaper;                       // mix 1, even 0, type 0, normalize on
//   YWaveshaper::ChannelState states[2] = {};
//   shaper.Setup(type, threshold, true, true);        // every block; cheap when nothing changed
//   shaper.Process(states, in, out, count, 2, false, 1.0, 0.0, gain, 0.0, 0.5, 0.0);
//
// Threads: a waveshaper and its states belong to one thread at a time (the owner's processing
// thread). Nothing here allocates, locks or throws; Setup and the drivers are audio-thread safe.
#pragma once

#include <cstdint>

#include "dsp/runtime/YVectorKernelSlots.h"

class YWaveshaper {
 public:
  // The memory of the anti-aliased forms for one channel: previous scaled input u, its
  // antiderivative F(u) and the previous mean q. Owned by the caller, zeroed by it ({}).
  struct ChannelState {
    double u = 0.0;
    double f = 0.0;
    double q = 0.0;
  };

  // One sample, full output formula (or the curve value alone, for curveFunction).
  using SampleFunction = float (*)(const YWaveshaper& shaper, ChannelState& state, float x);
  // count samples; in and out may be the same array; nothing happens for count <= 0.
  using BlockFunction = void (*)(const YWaveshaper& shaper, ChannelState& state, const float* in, float* out,
                                 int32_t count);

  // mix 1, threshold 0, evenAmount 0, then Setup(0, 0, true, false): type 0, plain, normalized.
  YWaveshaper();

  // Derives the constants and entry points. type 0-9 (anything else is "Disabled"); threshold in
  // [0, 1) as a fraction of full scale (NaN counts as 0). Returns at once when type, the effective
  // anti-aliasing, normalize and the float threshold are unchanged. Anti-aliasing is used only while
  // IsSaturationAntialiasingOn(), for types 0-6 and 9 and a threshold of at most 1e-8.
  void Setup(int32_t type, double threshold, bool normalize, bool antialias);

  // One channel with a linear mix ramp (mixStart + i * mixStep). With a step below 1e-10 the block
  // goes through the tier kernel at mix = mixStart; otherwise sample by sample. mix is left at the
  // last ramp value.
  void ProcessRamped(ChannelState& state, const float* in, float* out, int32_t count, double mixStart, double mixStep);
  // channels channels (*states[ch], in[ch] -> out[ch]; in[ch] may equal out[ch]), the bits of the
  // one-channel form called for each channel in turn. Without a ramp the channels of a short block
  // (at most 16 samples in all) go through one call of the stateless kernel Setup chose, side by side.
  void ProcessRamped(ChannelState* const* states, const float* const* in, float* const* out, int32_t count,
                     int32_t channels, double mixStart, double mixStep);

  // channels channels (states[ch], in[ch] -> out[ch]; in[ch] may equal out[ch]). With ramp, mix,
  // evenAmount and the input gain follow linear ramps restarted for every channel, sample by sample;
  // without, mix and evenAmount are set once, the input gain (a ramp when gainStep is not 0, else a
  // constant skipped when within 1e-10 of 1) is applied into out, and the tier kernel shapes out in
  // place. With limit, every output is then limited to [-1, 1] as YVectorKernelTable::ClampArray
  // limits it; a constant gain other than 1 and the limit then go into the kernel's own pass
  // (gainAndLimit) when the kernel is the stateless one Setup chose, with the same bits.
  void Process(ChannelState* states, const float* const* in, float* const* out, int32_t count, int32_t channels,
               bool ramp, double mixStart, double mixStep, double gainStart, double gainStep, double evenStart,
               double evenStep, bool limit = false);

  // Settings, in this order (the tier kernels read mix .. foldScale).
  float mix;          // wet/dry blend; written by the owner or the drivers, never by Setup
  float threshold;    // knee start as a fraction of full scale, as float
  float evenAmount;   // weight of the even-order term
  int32_t type;       // 0-9, anything else "Disabled"
  bool antialias;     // anti-aliased variant in force
  bool normalize;     // the curve reaches 1 at full scale
  float kneeEnd;      // h(1 - threshold)
  float outputScale;  // factor of the shaped value below full scale
  float clipLevel;    // shaped value held at and above full scale
  float drive;        // k, the input scale of the curve
  float curveScale;   // c, the output scale of the curve
  float foldScale;    // 1 / (1 - threshold), at most 100000 (folding types)

  SampleFunction sampleFunction;  // the variant's per-sample operation
  SampleFunction curveFunction;   // the curve alone: the antiderivative mean when anti-aliased
  BlockFunction blockFunction;    // the per-sample operation over a block (stateless when anti-aliased)
  YWaveshaperBlockKernel kernel;  // the tier kernel of the variant (state used when anti-aliased)
  // The kernel Setup chose when it keeps no memory and shapes each sample alone (every variant but
  // the anti-aliased one), else null: while kernel is still that one, Process may run the channels
  // of a short block through one call; a kernel put in by hand is called once per channel.
  YWaveshaperBlockKernel statelessKernel;
  // Set by Process around its calls of the stateless kernel only (false, 1 otherwise): every input
  // multiplied by inputGain before it is shaped and every output limited to [-1, 1] after, in the
  // kernel's one pass. Every plain kernel honours it; the anti-aliased kernels never see it set.
  bool gainAndLimit = false;
  float inputGain = 1.0f;
};
