// The saturator stage of the multi-follower compressor: waveshaping with its own input gain, mix and
// even-harmonic weight, the harmonics generator, the shared DC blocker, the clipper and the output
// gain, run in place on the audio thread. Nothing here allocates or locks: the waveshaper is kept per
// saturator, the channel memories live in the set-up's stores, and the harmonics generator keeps its
// scratch on the stack for blocks of up to 1024 samples.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <memory>

#include "dsp/runtime/YVectorKernelTable.h"
#include "core/system/YDecibels.h"
#include "dsp/synthesis/YHarmonicsGenerator.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

namespace {

// A parameter move smaller than this is no move: no ramp, no per-sample work.
constexpr double kSatRampTolerance = 1e-10;
// Harmonic weights at or below this are left out of the generator.
constexpr double kSatHarmonicFloor = 1e-8;
// Channels whose shaper memories one call takes from the stack.
constexpr int32_t kSatChannelsPerCall = 8;


// A block's linear ramp of one parameter from the value it had at the end of the previous block.
struct SatRamp {
  double start = 0.0;
  double step = 0.0;
  bool moving = false;
};

// The ramp from the parameter's previous value, which then becomes its current one.
SatRamp SatRampOf(YRangeParameter& parameter, int32_t n) noexcept {
  const double current = parameter.GetCurrentValue();
  const double previous = parameter.GetRampValue();
  SatRamp ramp;
  if (std::fabs(current - previous) >= kSatRampTolerance) {
    parameter.StartRamp();
    ramp.start = previous;
    ramp.step = (current - previous) / n;
    ramp.moving = true;
  } else {
    ramp.start = current;
  }
  return ramp;
}

// The shaper's store keeps the record's layout in values of its own; copying them in and out keeps
// the store's type its own.
YWaveshaper::ChannelState SatLoad(const YFXMultiFollowerCompressor::ShaperMemory& m) noexcept {
  return {m.values[0], m.values[1], m.values[2]};
}
void SatSave(YFXMultiFollowerCompressor::ShaperMemory& m, const YWaveshaper::ChannelState& s) noexcept {
  m.values[0] = s.u;
  m.values[1] = s.f;
  m.values[2] = s.q;
}
}  // namespace

void YFXMultiFollowerCompressor::ProcessSaturator(int32_t index, float* const* buffers, int32_t count,
                                                  int32_t channels) {
  if (index < 0 || index >= kSaturatorCount || count <= 0 || channels <= 0) return;
  SaturatorParameters& s = saturatorParameters[index];
  // The ceiling holds only while the output clipper runs: switched off, the signal may exceed it.
  if (index == 1 && !(s.enabled.GetValue() && s.clip.GetValue())) {
    outputCeiling_.store(-1.0, std::memory_order_relaxed);
  }
  if (!s.enabled.GetValue()) return;
  // Records beyond the set-up's channel count do not exist; those channels pass untouched by the
  // stateful stages rather than being read past the end.
  channels = std::min({channels, saturatorShaperStates[index].Count(), dcBlockerStates[index].Count()});
  if (channels <= 0) return;
  const double w = equalizer.bandGainBase;

  // A fresh shaper set up from the exact mode and amount, kept while both hold their bits: Setup's
  // own test of a change allows a tolerance, within which a fresh set-up would round otherwise.
  const double threshold = s.threshold.GetCurrentValue();
  const int32_t shaperMode = s.mode.GetSetting()->GetValue();
  const double amount = threshold * threshold;
  SaturatorShaper& cached = saturatorShapers[index];
  if (!cached.valid || cached.mode != shaperMode ||
      std::bit_cast<uint64_t>(cached.amount) != std::bit_cast<uint64_t>(amount)) {
    cached.shaper = YWaveshaper();
    cached.shaper.Setup(shaperMode, amount, true, false);
    cached.mode = shaperMode;
    cached.amount = amount;
    cached.valid = true;
  }
  YWaveshaper& shaper = cached.shaper;

  // The input gain's previous value is kept in dB, as the parameter holds it.
  double g0 = 0.0;
  double dg = 0.0;
  {
    const SatRamp gain = SatRampOf(s.inputGain, count);
    g0 = saturatorInputGains[index].Of(gain.start);
    if (gain.moving) dg = (YDecibels::ToGain(s.inputGain.GetCurrentValue()) - g0) / count;
  }
  const SatRamp mix = SatRampOf(s.dryWet, count);
  const SatRamp even = SatRampOf(s.evenHarmonics, count);
  const bool ramping = mix.moving || even.moving;

  // The module's dry/wet scales the shaper's share, so at 0 % the shaper neither gains nor mixes.
  const double m0 = mix.start * w;
  const double dm = mix.step * w;
  const double gainStart = g0 * m0 + (1.0 - m0);
  const double gainStep = dg * m0;

  // One call for every channel: the shaper runs its channels one after the other with the same
  // ramps restarted for each, as a call per channel does.
  // Room for the call's records, made only as each is loaded: zeroing all eight first cost a block
  // of one frame more than loading the two of a stereo one.
  alignas(YWaveshaper::ChannelState) unsigned char room[kSatChannelsPerCall * sizeof(YWaveshaper::ChannelState)];
  auto* const states = reinterpret_cast<YWaveshaper::ChannelState*>(room);
  for (int32_t first = 0; first < channels; first += kSatChannelsPerCall) {
    const int32_t run = std::min(kSatChannelsPerCall, channels - first);
    for (int32_t c = 0; c < run; ++c) std::construct_at(states + c, SatLoad(saturatorShaperStates[index][first + c]));
    shaper.Process(states, buffers + first, buffers + first, count, run, ramping, m0, dm, gainStart, gainStep,
                   even.start, even.step);
    for (int32_t c = 0; c < run; ++c) SatSave(saturatorShaperStates[index][first + c], states[c]);
  }

  if (s.harmonics.GetValue()) {
    double weights[4];
    for (int32_t h = 0; h < 4; ++h) weights[h] = s.harmonicLevels[h].GetCurrentValue() * m0;
    // Only the terms up to the highest weight that counts are worth computing.
    int32_t top = 4;
    while (top > 0 && !(std::fabs(weights[top - 1]) > kSatHarmonicFloor)) weights[--top] = 0.0;
    if (top > 0) {
      const YHarmonicsGenerator generator{1.0, 1.0, weights[0], weights[1], weights[2], weights[3]};
      for (int32_t c = 0; c < channels; ++c) generator.Process(buffers[c], count);
    }
  }

  if (s.dcBlocker.GetValue()) {
    if (channels == 2) {
      // A stereo block in one call: the channels' recursions side by side, with the bits of one after
      // the other.
      YAlignedSectionState::ProcessStereo(dcBlocker, dcBlockerStates[index][0], dcBlockerStates[index][1], buffers,
                                          buffers, count);
    } else {
      for (int32_t c = 0; c < channels; ++c) {
        dcBlockerStates[index][c].Process(dcBlocker, buffers[c], buffers[c], count);
      }
    }
  }

  if (s.clip.GetValue()) {
    for (int32_t c = 0; c < channels; ++c) YVectorKernelTable::ClampArray(buffers[c], buffers[c], count, -1.0f, 1.0f);
  }
  // Raised to the module's dry/wet, so at 0 % the ramp multiplies by 1.
  ApplyGainRampPower(s.outputGain, buffers, count, 1.0, w);
  if (s.clip.GetValue() && index == 1) {
    // Host threads read the ceiling while blocks run: the value travels through an atomic.
    outputCeiling_.store(YDecibels::ToGain(s.outputGain.GetCurrentValue()), std::memory_order_relaxed);
  }
}

double YFXMultiFollowerCompressor::GetOutputClipLevel() const {
  const double ceiling = outputCeiling_.load(std::memory_order_relaxed);
  return ceiling >= 0.0 ? ceiling : YAudioPlugin::GetOutputClipLevel();
}
