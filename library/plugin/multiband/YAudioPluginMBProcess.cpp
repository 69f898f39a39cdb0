// The multiband layer's block processing: the block gains, the band input preparation (split by the
// crossover, band gain, band latency compensation, band pan), the band runs with their dry/wet mix,
// bypass, mute and sum, the output gain, the master, the analyzer feed, the bypassed channel and the
// GUI-side update.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/system/YException.h"
#include "core/system/YDecibels.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "plugin/multiband/YAudioPluginMB.h"

namespace {

// Smaller differences count as no change. The limit is applied to per-sample steps as well: a step
// just below it would move a gain by less than 0.0000001 over 1000 samples.
constexpr double kNegligible = 1e-10;
constexpr int32_t kMaxPointers = YAudioPlugin::kMaxStackChannels;

size_t Bytes(int32_t n) { return sizeof(float) * static_cast<size_t>(n); }

// dst = src x (g + i d): a ramp, a constant or a copy (a missing source gives silence).
void ApplyBandGain(const float* src, float* dst, int32_t n, float g, float d) {
  if (dst == nullptr) return;
  if (src == nullptr) {
    std::memset(dst, 0, Bytes(n));
    return;
  }
  // d is the change per sample, not per block: going from 1 to 2 in 500 samples needs d = 0.002,
  // and the last sample gets 1.998. With src equal to dst and a steady gain of 1 nothing is
  // touched.
  if (std::fabs(d) >= kNegligible) {
    YVectorKernelTable::ApplyLinearRamp(dst, src, n, g, d);
  } else if (std::fabs(g - 1.0f) >= kNegligible) {
    YSignalKit::MultiplyByConstant(dst, src, g, n);
  } else if (src != dst) {
    std::memmove(dst, src, Bytes(n));
  }
}

void CopyChannel(const float* src, float* dst, int32_t n) {
  if (dst == nullptr) return;
  if (src == nullptr) {
    std::memset(dst, 0, Bytes(n));
  } else if (src != dst) {
    std::memmove(dst, src, Bytes(n));
  }
}

// Bus 0's channels copied to the input buses from `from` on: the split filtered only bus 0.
void CopyBusZeroOnwards(float* const* destination, int32_t from, int32_t inputBuses, int32_t c, int32_t s,
                        int32_t n) {
  // destination[ch] addresses bus 0, which at this point has been filtered and has its gain, so
  // the copies need neither step again.
  for (int32_t bus = from; bus < inputBuses; ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) CopyChannel(destination[ch], destination[bus * s + ch], n);
  }
}

}  // namespace

// More than a getter: when the value has moved it also calls StartRamp on the parameter and
// returns the way from the ramp value to the current one. Without a move, start and end are equal
// and Moved is false.
YMBSmoothedValue YAudioPluginMB::ReadSmoothed(YRangeParameter& parameter) noexcept {
  const double current = parameter.GetCurrentValue();
  const double last = parameter.GetRampValue();
  if (std::fabs(current - last) >= kNegligible) {
    parameter.StartRamp();
    return {last, current, true};
  }
  return {current, current, false};
}

// ---- band input ----

// PrepareBandInput's steps are inlined into it, so that a short block pays no call for a step.
void YAudioPluginMB::PrepareBandInput(const YMBBlockGains& gains, int32_t band, float* const* source,
                                      float* const* destination, int32_t n, const float* levels) {
  // Leaving here writes nothing to the destination. The check on n also protects the divisions by
  // n in the steps below.
  if (n <= 0 || band < 0 || band >= BandCount || band >= static_cast<int32_t>(BandGains.size())) return;
  const int32_t type = ActiveCrossoverType;

  // 1-3. The total gain ramp.
  const YMBBandGainRamp ramp = BandInputGainRamp(gains, band, n);

  // 4. The split.
  if (BandCount <= 1 || type == kCrossoverParallel || type == kCrossoverSerial) {
    // A single band takes this way whatever the crossover type, as there is nothing to split.
    SplitBandUnfiltered(ramp, source, destination, n);
  } else if (type == kCrossoverAnalog) {
    SplitBandAnalog(ramp, band, source, destination, n);
  } else if (type >= kCrossoverAnalogLP && type <= kCrossoverHybrid) {
    // The range test relies on the types from kCrossoverAnalogLP to kCrossoverHybrid having
    // consecutive values; a type placed between them would be handled as linear-phase.
    SplitBandLinearPhase(ramp, band, source, destination, n);
  } else if (type == kCrossoverLevel) {
    SplitBandLevel(ramp, band, source, destination, n, levels);
  } else if (type == kCrossoverPanorama || type == kCrossoverMidSide) {
    SplitBandStereo(ramp, band, source, destination, n);
  } else if (type == kCrossoverSpectrum || type == kCrossoverTonalTransient) {
    SplitBandSpectral(ramp, band, source, destination, n);
  }

  // 5. Band latency compensation.
  if (type != kCrossoverSerial && Options.CompensateBandLatency && band < BandDelayLines.Count()) {
    // The delay works in place on the band input that the split has just written, so it has to
    // come after it.
    DelayBandInput(band, destination, n);
  }

  // 6. Band pan, on a stereo layout only.
  PanBandInput(gains, band, destination, n);
}

// Folds band gain, input gain and, depending on the options, the wet amount into one ramp, so that
// each split applies a single gain. The result is the gain of the first sample and the step per
// sample.
[[gnu::always_inline]] inline YMBBandGainRamp YAudioPluginMB::BandInputGainRamp(const YMBBlockGains& gains, int32_t band, int32_t n) {
  const YMBSmoothedValue bandGain = ReadSmoothed(*BandGains[static_cast<size_t>(band)]);
  const double gs = YDecibels::ToGain(bandGain.Start);
  const double ge = YDecibels::ToGain(bandGain.End);
  // In the serial chain a later band reads the previous band's output, which already contains the
  // input gain. Applied again, an input gain of 2 would become 8 over three bands.
  const bool laterSerial = ActiveCrossoverType == kCrossoverSerial && band > 0;
  const double is = laterSerial ? 1.0 : static_cast<double>(static_cast<float>(gains.InputGainStart));
  const double ie = laterSerial ? 1.0 : static_cast<double>(static_cast<float>(gains.InputGainEnd));
  // Take band gain g = 2, input gain i = 0.5 and wet w = 0.5. The first form fades both gains: 0.5
  // + 0.5 x 1 = 1. The second fades only the band gain: 0.5 x (0.5 + 1) = 0.75. The last ignores
  // the wet amount: 1.
  const auto total = [&](double g, double i, double w) {
    if (Options.HasDryWet && DryWetAffectsInputGain && MBDryWetAffectsInputGain) return (1.0 - w) + w * (g * i);
    if (Options.HasDryWet && DryWetAffectsInputGain) return i * ((1.0 - w) + w * g);
    return g * i;
  };
  const double ts = total(gs, is, gains.WetStart);
  const double te = total(ge, ie, gains.WetEnd);
  // Dividing by n, not n - 1, places the end value on the first sample of the next block, so
  // consecutive ramps join without a repeated value.
  return {static_cast<float>(ts), static_cast<float>((te - ts) / n)};
}

[[gnu::always_inline]] inline void YAudioPluginMB::SplitBandUnfiltered(const YMBBandGainRamp& ramp, float* const* source, float* const* destination,
                                         int32_t n) {
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  // A serial chain with several bands handles only the buses that exist on both sides, since later
  // bands read from the outputs. With two input buses and one output bus, bus 1 is left alone
  // here; ProcessBasicPlugin has copied it to the band inputs before the first band.
  const int32_t buses = ActiveCrossoverType == kCrossoverSerial && BandCount > 1
                            ? std::min(inputBuses, GetOutputBusCount())
                            : inputBuses;
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) {
      ApplyBandGain(source[bus * s + ch], destination[bus * s + ch], n, ramp.start, ramp.step);
    }
  }
}

// Filters first and applies the gain afterwards. All bands of a channel share the filter state of
// its slot, which is numbered like the channel pointers.
[[gnu::always_inline]] inline void YAudioPluginMB::SplitBandAnalog(const YMBBandGainRamp& ramp, int32_t band, float* const* source,
                                     float* const* destination, int32_t n) {
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  // When no side chain is in use only bus 0 is filtered, and the other input buses get its
  // finished result at the end.
  const bool allBuses = SideChainInUse;
  const int32_t buses = allBuses ? inputBuses : std::min(inputBuses, 1);
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) {
      const float* in = source[bus * s + ch];
      float* out = destination[bus * s + ch];
      if (out == nullptr) continue;
      const auto slot = static_cast<size_t>(bus * s + ch);
      // A side chain that is not to be filtered, or a channel without a state, passes through
      // unsplit; it still gets the gain below.
      if (in != nullptr && (bus == 0 || FilterSideChain) && slot < IIRCrossoverStates.size()) {
        IIRCrossover.ProcessBand(*IIRCrossoverStates[slot], band, in, out, n);
      } else {
        CopyChannel(in, out, n);
      }
      ApplyBandGain(out, out, n, ramp.start, ramp.step);
    }
  }
  if (!allBuses) CopyBusZeroOnwards(destination, 1, inputBuses, c, s, n);
}

// Unlike the analog split, this one applies the gain before the filter, which then runs in place
// on the destination. Each slot holds one filter state per band, so the bands do not disturb each
// other's history.
[[gnu::always_inline]] inline void YAudioPluginMB::SplitBandLinearPhase(const YMBBandGainRamp& ramp, int32_t band, float* const* source,
                                          float* const* destination, int32_t n) {
  const auto b = static_cast<size_t>(band);
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  const bool allBuses = SideChainInUse;
  const int32_t buses = allBuses ? inputBuses : std::min(inputBuses, 1);
  const YLinearPhaseCrossover* crossover = LinearPhaseCrossover.get();
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) {
      float* out = destination[bus * s + ch];
      if (out == nullptr) continue;
      ApplyBandGain(source[bus * s + ch], out, n, ramp.start, ramp.step);
      const auto slot = static_cast<size_t>(bus * s + ch);
      // Without a filter or a state for this channel, the signal stays in the destination with its
      // gain but unsplit.
      if (crossover == nullptr || b >= crossover->Filters.size() || slot >= LinearPhaseStates.size()) continue;
      if (bus != 0 && !FilterSideChain) continue;
      LinearPhaseStateList& list = LinearPhaseStates[slot];
      if (list.size() != static_cast<size_t>(crossover->BandCount)) {
        // Only after a layout the rebuild did not see: the states are normally made there.
        list.resize(static_cast<size_t>(crossover->BandCount));
        // Resizing keeps the states already there and appends empty entries, so only the missing
        // ones are created and running filters keep their history.
        for (auto& state : list) {
          if (!state) state = std::make_unique<YLinearPhaseFilterState>();
        }
      }
      crossover->Filters[b]->Process(*list[b], out, out, n);
    }
  }
  if (!allBuses) CopyBusZeroOnwards(destination, 1, inputBuses, c, s, n);
}

[[gnu::always_inline]] inline void YAudioPluginMB::SplitBandLevel(const YMBBandGainRamp& ramp, int32_t band, float* const* source,
                                    float* const* destination, int32_t n, const float* levels) {
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  for (int32_t bus = 0; bus < inputBuses; ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) {
      float* out = destination[bus * s + ch];
      ApplyBandGain(source[bus * s + ch], out, n, ramp.start, ramp.step);
      // Without levels the band keeps the full signal with its gain; the same holds for a side
      // chain that is not to be filtered.
      if (out == nullptr || levels == nullptr || (bus != 0 && !FilterSideChain)) continue;
      // The test for a single sample has to come first, because levels[1] does not exist then.
      if (n == 1 || levels[0] == levels[1]) {
        // A level that does not move within the block: one factor.
        const auto decibels = static_cast<float>(LevelCrossover.BandGain(band, levels[0]));
        const auto factor = static_cast<float>(YDecibels::ToGain(static_cast<double>(decibels)));
        YSignalKit::MultiplyByConstantInPlace(out, factor, n);
      } else {
        // The levels change from sample to sample, so the band's gain is worked out along the
        // block. levels must hold n values.
        LevelCrossover.ApplyLevelGain(band, out, out, n, levels);
      }
    }
  }
}

[[gnu::always_inline]] inline void YAudioPluginMB::SplitBandStereo(const YMBBandGainRamp& ramp, int32_t band, float* const* source,
                                     float* const* destination, int32_t n) {
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  // The stereo crossover divides only the first two channels. Further ones go to the bands in
  // equal parts, so that the sum brings them back at full strength: with four bands each gets
  // 0.25.
  const auto share = static_cast<float>(1.0 / BandCount);
  for (int32_t bus = 0; bus < inputBuses; ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) {
      ApplyBandGain(source[bus * s + ch], destination[bus * s + ch], n, ramp.start, ramp.step);
    }
    // A mono layout has no pair to split, and an unfiltered side chain passes whole; both keep
    // just the gain from the loop above.
    if (c <= 1 || (bus != 0 && !FilterSideChain)) continue;
    float* left = destination[bus * s];
    float* right = destination[bus * s + 1];
    if (left == nullptr || right == nullptr) continue;
    StereoCrossover.ProcessBand(band, left, right, left, right, n);
    for (int32_t ch = 2; ch < c; ++ch) {
      if (destination[bus * s + ch] != nullptr) YSignalKit::MultiplyByConstantInPlace(destination[bus * s + ch], share, n);
    }
  }
}

[[gnu::always_inline]] inline void YAudioPluginMB::SplitBandSpectral(const YMBBandGainRamp& ramp, int32_t band, float* const* source,
                                       float* const* destination, int32_t n) {
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  for (int32_t bus = 0; bus < inputBuses; ++bus) {
    const auto entry = static_cast<size_t>(bus);
    if ((bus == 0 || FilterSideChain) && entry < SpectralCrossovers.size()) {
      // Each bus has a crossover of its own that takes all of the bus's channels in one call,
      // hence the offset pointer sets in place of a loop over channels.
      SpectralCrossovers[entry]->ProcessBand(band, source + bus * s, destination + bus * s, n);
    } else {
      for (int32_t ch = 0; ch < c; ++ch) CopyChannel(source[bus * s + ch], destination[bus * s + ch], n);
    }
    for (int32_t ch = 0; ch < c; ++ch) {
      float* out = destination[bus * s + ch];
      // The gain follows the split, on split and copied buses alike, and so works on the
      // destination in place.
      if (out != nullptr) ApplyBandGain(out, out, n, ramp.start, ramp.step);
    }
  }
}

[[gnu::always_inline]] inline void YAudioPluginMB::DelayBandInput(int32_t band, float* const* destination, int32_t n) {
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  YDelayLineArray& lines = BandDelayLines[band];
  for (int32_t bus = 0; bus < inputBuses; ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) {
      const int32_t k = bus * c + ch;
      float* channel = destination[bus * s + ch];
      if (k < lines.Count() && channel != nullptr) lines[k].ProcessInPlace(channel, n);
    }
  }
}

[[gnu::always_inline]] inline void YAudioPluginMB::PanBandInput(const YMBBlockGains& gains, int32_t band, float* const* destination, int32_t n) {
  const auto b = static_cast<size_t>(band);
  const int32_t s = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  // Exactly two channels are required; with one or with more than two the panorama has no effect.
  if (processedChannelsPerBus != 2 || b >= BandPans.size()) return;
  const YMBSmoothedValue pan = ReadSmoothed(*BandPans[b]);
  auto ps = static_cast<float>(pan.Start);
  auto q = static_cast<float>((pan.End - pan.Start) / n);
  // The wet amount at the start of the block scales both the start and the step: a panorama of 0.5
  // at wet 0.5 acts as 0.25, and at wet 0 the band stays centred.
  if (Options.HasDryWet && DryWetAffectsInputPan) {
    ps *= gains.WetStart;
    q = static_cast<float>((pan.End - pan.Start) * static_cast<double>(gains.WetStart / static_cast<float>(n)));
  }
  // A steady centre position leaves the signal as it is, so the kernels are not called for it.
  if (std::fabs(q) < kNegligible && std::fabs(ps) < kNegligible) return;
  for (int32_t bus = 0; bus < inputBuses; ++bus) {
    float* left = destination[bus * s];
    float* right = destination[bus * s + 1];
    if (left == nullptr || right == nullptr) continue;
    if (std::fabs(q) < kNegligible) {
      YVectorKernelTable::PanStereo(left, right, left, right, n, 1.0f, ps, 0, nullptr);
    } else {
      YVectorKernelTable::PanStereoRamped(left, right, left, right, n, 1.0f, 0.0f, ps, q, 0, nullptr);
    }
  }
}

// ---- band run ----

void YAudioPluginMB::MixBandDryWet(const YMBBlockGains& gains, int32_t band, float* const* bandInputs,
                                   float* const* bandOutputs, int32_t n) {
  // The dry part is the prepared band input, so it already carries the band's gain and panorama.
  // It is read after the band plug-in has run, which means bandInputs must still hold that signal.
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const int32_t buses = std::min(GetInputBusCount(), GetOutputBusCount());
  // The wet signal comes out late by the band's latency, so the dry one is delayed to match before
  // mixing. The serial type runs without this compensation.
  const bool delayed = ActiveCrossoverType != kCrossoverSerial && Options.CompensateBandLatency &&
                       band < DryDelayLines.Count();
  const float w = gains.WetStart;
  const float dw = gains.WetIncrement;
  const float dry = gains.DryStart;
  const float dd = gains.DryIncrement;
  // One scratch block of n samples serves all channels in turn, and it is taken only when the
  // delay is needed.
  std::optional<YScopedTempBuffer> scratch;
  if (delayed) scratch.emplace(static_cast<int32_t>(Bytes(n)));
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) {
      float* out = bandOutputs[bus * s + ch];
      const float* input = bandInputs[bus * s + ch];
      if (out == nullptr || input == nullptr) continue;
      const float* dryChannel = input;
      if (delayed) {
        YDelayLineArray& lines = DryDelayLines[band];
        const int32_t k = bus * c + ch;
        float* block = scratch->As<float>();
        // The line is fed before the mix amounts are looked at, so its history stays current even
        // while the mix is fully wet.
        if (k < lines.Count()) {
          lines[k].Process(input, block, n);
        } else {
          std::memcpy(block, input, Bytes(n));
        }
        dryChannel = block;
      }
      if (!Options.HasSeparateDry) {
        // With one control the dry share is 1 - w, so it ramps by -dw while the wet share ramps by
        // dw; a wet amount of 0.25 leaves 0.75 dry. The dry signal is the first source in these
        // calls, whereas with a separate dry control the band output comes first.
        if (delayed || gains.WetRamping) {
          if (std::fabs(dw) >= kNegligible) {
            YVectorKernelTable::MixTwoWithLinearRamps(out, dryChannel, out, n, 1.0 - w, -dw, w, dw);
          } else {
            YVectorKernelTable::MixTwo(out, dryChannel, out, n, 1.0f - w, w);
          }
        } else if (std::fabs(w - 1.0f) >= kNegligible) {
          YVectorKernelTable::MixInto(out, dryChannel, n, w, 1.0f - w);
        }
        continue;
      }
      const bool ramp = std::fabs(dw) >= kNegligible || std::fabs(dd) >= kNegligible;
      if (delayed || gains.WetRamping || gains.DryRamping) {
        if (ramp) {
          YVectorKernelTable::MixTwoWithLinearRamps(out, out, dryChannel, n, w, dw, dry, dd);
        } else if (delayed) {
          YVectorKernelTable::MixTwo(out, out, dryChannel, n, w, dry);
        } else {
          YVectorKernelTable::MixInto(out, dryChannel, n, w, dry);
        }
      } else {
        // With nothing delayed or moving, each part is skipped when it has no effect: wet 1 and
        // dry 0 leave the output untouched.
        if (std::fabs(w - 1.0f) >= kNegligible) YSignalKit::MultiplyByConstantInPlace(out, w, n);
        if (std::fabs(dry) >= kNegligible) YVectorKernelTable::AddScaledArray(out, dryChannel, n, dry);
      }
    }
  }
}

void YAudioPluginMB::ProcessBand(const YMBBlockGains& gains, int32_t band, float* const* bandInputs,
                                 float* const* bandOutputs, float* const* sums, int32_t n) {
  // Runs one band and passes on its result. In the serial type the result stays in bandOutputs for
  // the next band, with several bands it is added to sums, and a single band's result is corrected
  // in place.
  if (band < 0 || band >= BandsInUse()) return;
  const auto b = static_cast<size_t>(band);
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  const int32_t outputBuses = GetOutputBusCount();
  const bool serial = ActiveCrossoverType == kCrossoverSerial && BandCount > 1;
  const bool bypassed = b < BandBypasses.size() && BandBypasses[b]->GetValue();
  if (!bypassed) {
    BandPlugins[b]->ProcessDispatch(bandInputs, bandOutputs, n, playbackInfo);
    if (Options.HasDryWet) MixBandDryWet(gains, band, bandInputs, bandOutputs, n);
  } else if (serial) {
    // The next band reads bandOutputs, so a bypassed serial band has to hand its input on;
    // otherwise the chain would carry on with older data.
    for (int32_t bus = 0; bus < std::min(inputBuses, outputBuses); ++bus) {
      for (int32_t ch = 0; ch < c; ++ch) CopyChannel(bandInputs[bus * s + ch], bandOutputs[bus * s + ch], n);
    }
    return;
  }
  if (serial) return;
  // Read after the band has run: a muted band that is not bypassed still processes the block, so
  // its plug-in keeps following the signal and is only left out of the sum. Serial bands have
  // returned by now, so mute does not affect them.
  const bool muted = b < BandMutes.size() && BandMutes[b]->GetValue();
  if (BandCount >= 2) {
    if (bandOutputs == sums || muted) return;
    for (int32_t bus = 0; bus < outputBuses; ++bus) {
      if (bypassed && bus >= inputBuses) continue;
      // A bypassed band contributes its prepared input, so its gain and panorama still count. This
      // adds to what is in sums, which the caller has to clear first.
      float* const* from = bypassed ? bandInputs : bandOutputs;
      for (int32_t ch = 0; ch < c; ++ch) {
        const float* signal = from[bus * s + ch];
        float* sum = sums[bus * s + ch];
        if (signal != nullptr && sum != nullptr) YVectorKernelTable::AddScaledArray(sum, signal, n, 1.0f);
      }
    }
    return;
  }
  // One band: mute and bypass act on its outputs directly (the sums, when a master follows).
  for (int32_t bus = 0; bus < std::min(inputBuses, outputBuses); ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) {
      float* out = bandOutputs[bus * s + ch];
      if (out == nullptr) continue;
      // Mute is tested before bypass, so a band with both switched on is silent.
      if (muted) {
        std::memset(out, 0, Bytes(n));
      } else if (bypassed) {
        CopyChannel(bandInputs[bus * s + ch], out, n);
      }
    }
  }
}

// ---- the block ----

YMBBlockGains YAudioPluginMB::ReadBlockGains(int32_t n, double& outputStart, double& outputEnd) {
  YMBBlockGains gains;
  // The output gain starts from OutputScale, which therefore applies even when no gain parameter
  // is offered.
  outputStart = OutputScale;
  outputEnd = OutputScale;
  if (Options.HasInputGain) {
    const YMBSmoothedValue input = ReadSmoothed(InputGain);
    gains.InputGainStart = YDecibels::ToGain(input.Start);
    gains.InputGainEnd = YDecibels::ToGain(input.End);
  }
  if (Options.HasOutputGain) {
    const YMBSmoothedValue output = ReadSmoothed(OutputGain);
    outputStart *= YDecibels::ToGain(output.Start);
    outputEnd *= YDecibels::ToGain(output.End);
  }
  if (Options.HasTempGain) {
    const YMBSmoothedValue temp = ReadSmoothed(TempGain);
    // The output takes back what the input was given, scaled by the compensation. At a
    // compensation of 1, a temporary gain of 6 dB multiplies the input by about 2 and the output
    // by about 0.5; at 0 the output is not corrected.
    const double compensation = TempGainCompensation;
    gains.InputGainStart *= YDecibels::ToGain(temp.Start);
    gains.InputGainEnd *= YDecibels::ToGain(temp.End);
    outputStart *= std::exp(-compensation * YDecibels::kToNepers * temp.Start);
    outputEnd *= std::exp(-compensation * YDecibels::kToNepers * temp.End);
  }
  // The two flags stand for amounts fixed at 1 or 0, for which the parameter is not read at all.
  // Otherwise the change is spread over the block: from 0.2 to 0.7 in 100 samples gives an
  // increment of 0.005.
  const auto amount = [n](YRangeParameter& parameter, bool full, bool none, float& start, float& increment,
                          bool& ramping) {
    if (full) {
      start = 1.0f;
      increment = 0.0f;
      ramping = false;
    } else if (none) {
      start = 0.0f;
      increment = 0.0f;
      ramping = false;
    } else {
      const YMBSmoothedValue value = ReadSmoothed(parameter);
      start = static_cast<float>(value.Start);
      increment = static_cast<float>((value.End - value.Start) / static_cast<double>(static_cast<float>(n)));
      ramping = value.Moved;
    }
  };
  if (Options.HasDryWet) {
    amount(DryWet, DryWet100, DryWet0, gains.WetStart, gains.WetIncrement, gains.WetRamping);
    // WetEnd is derived from the increment, so it equals WetStart when the amount is fixed or at
    // rest.
    gains.WetEnd = gains.WetStart + static_cast<float>(n) * gains.WetIncrement;
  }
  if (Options.HasSeparateDry) amount(DryWet2, DryWet2100, DryWet20, gains.DryStart, gains.DryIncrement, gains.DryRamping);
  return gains;
}

void YAudioPluginMB::FillLevels(float* levels, int32_t n) {
  // Fills one level per sample from the level parameter's squared value. The floor of 0.0001 keeps
  // the logarithm away from zero, so parameter values of 0 and 0.01 give the same level.
  const YMBSmoothedValue value = ReadSmoothed(CrossoverLevelValue);
  if (value.Moved) {
    const double step = (value.End - value.Start) / n;
    for (int32_t i = 0; i < n; ++i) {
      const auto x = static_cast<float>(value.Start + i * step);
      const float power = std::max(std::max(x * x, 0.0001f), 1e-15f);
      levels[i] = static_cast<float>(YDecibels::FromGain(static_cast<double>(power)));
    }
    return;
  }
  const double v = value.End;
  // A resting parameter gives the same level throughout, so the logarithm is taken once for the
  // whole block.
  YSignalKit::Set(levels, static_cast<float>(YDecibels::FromGain(std::max(v * v, 0.0001))), n);
}

void YAudioPluginMB::ApplyOutputGain(const YMBBlockGains& gains, float* const* channels, double start, double end,
                                     int32_t n) {
  // Leaving before the wet blend is correct: blending a gain of 1 gives 1 for any wet amount.
  if (std::fabs(start - 1.0) < kNegligible && std::fabs(end - 1.0) < kNegligible) return;
  if (Options.HasDryWet && MBDryWetAffectsOutputGain) {
    // The gain fades in with the wet amount: a gain of 2 at wet 0.25 acts as 0.75 + 0.5 = 1.25.
    start = (1.0 - gains.WetStart) + start * gains.WetStart;
    end = (1.0 - gains.WetEnd) + end * gains.WetEnd;
  }
  const int32_t c = processedChannelsPerBus;
  const int32_t s = channelPointerCount;
  const auto g = static_cast<float>(start);
  const auto d = static_cast<float>((end - start) / n);
  const bool ramp = std::fabs(end - start) >= kNegligible;
  for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus) {
    for (int32_t ch = 0; ch < c; ++ch) {
      float* channel = channels[bus * s + ch];
      if (channel == nullptr) continue;
      if (ramp && std::fabs(d) >= kNegligible) {
        YVectorKernelTable::ApplyLinearRamp(channel, channel, n, g, d);
      } else if (std::fabs(g - 1.0f) >= kNegligible) {
        YSignalKit::MultiplyByConstantInPlace(channel, g, n);
      }
    }
  }
}

bool YAudioPluginMB::IsAnalyzerFed() noexcept {
  // Saves the analyzer's work while nobody can see it, unless its settings ask for it with the
  // editor hidden.
  return !Options.BandsFromPlugins && GetInputBusCount() >= 1 && (IsEditorShown() || Analyzer.settings.enableWhenHidden);
}

void YAudioPluginMB::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  YGuarded("YAudioPluginMB::ProcessBasicPlugin", [&] {
    const int32_t n = sampleCount;
    if (n <= 0 || outputs == nullptr) return;
    // 1. A crossover parameter changed since the last block: rebuilt before anything is read.
    if (TakeCrossoverDirty()) ReInitializeCrossover(false);
    const int32_t c = std::max(processedChannelsPerBus, 0);
    const int32_t s = channelPointerCount;
    // Without input pointers the block runs with no input buses, so the input loops do nothing and
    // inputs is not read.
    const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
    const int32_t outputBuses = GetOutputBusCount();
    // The pointer sets below are fixed arrays on the stack, so a layout has to fit kMaxPointers
    // before it is used to index them. A spacing smaller than the channel count would make
    // neighbouring buses share entries.
    if (c == 0 || s < c || inputBuses * s > kMaxPointers || outputBuses * s > kMaxPointers) {
      throw YException("Invalid multiband channel layout.", kErrorInvalidArgument);
    }

    // 2. The analyzer's input.
    const bool analyzed = IsAnalyzerFed() && inputBuses >= 1;
    // With exactly two input buses the second set points at bus 1; otherwise the main input is
    // passed twice.
    if (analyzed) Analyzer.AnalyzeInput(inputs, inputBuses == 2 ? inputs + s : inputs, n, c);

    // 3. Gains.
    double outputStart = 1.0;
    double outputEnd = 1.0;
    const YMBBlockGains gains = ReadBlockGains(n, outputStart, outputEnd);

    // 4. Buffers: the sums, the band inputs and (several bands) the band-output scratch in one block.
    const int32_t bands = std::max(std::min(BandCount, GetBandPluginCount()), 1);
    const int64_t channelFloats = static_cast<int64_t>(c) * n;
    // For two channels, 512 samples, two input buses, one output bus and four bands this is 3 x
    // 1024 + 1024 = 4096 floats, or 16384 bytes. The sum is kept in 64 bits because the buffer
    // takes its size as a 32-bit number of bytes.
    const int64_t floats = (inputBuses + outputBuses) * channelFloats + (bands > 1 ? outputBuses * channelFloats : 0);
    if (floats * static_cast<int64_t>(sizeof(float)) > INT32_MAX) {
      throw YException("Invalid multiband block length.", kErrorInvalidArgument);
    }
    YScopedTempBuffer block(static_cast<int32_t>(floats * static_cast<int64_t>(sizeof(float))));
    float* memory = block.As<float>();
    float* sums[kMaxPointers] = {};
    float* bandInputs[kMaxPointers] = {};
    float* scratch[kMaxPointers] = {};
    // Hands out consecutive channels from the block. Entries between c and s stay null, which the
    // loops over c do not reach.
    const auto take = [&](float** set, int32_t buses) {
      for (int32_t bus = 0; bus < buses; ++bus) {
        for (int32_t ch = 0; ch < c; ++ch) {
          set[bus * s + ch] = memory;
          memory += n;
        }
      }
    };
    take(sums, outputBuses);
    // One call clears all the sums because they were taken first and lie next to each other. The
    // other buffers are not cleared.
    if (outputBuses > 0) std::memset(sums[0], 0, Bytes(static_cast<int32_t>(outputBuses * channelFloats)));
    take(bandInputs, inputBuses);
    if (bands > 1) take(scratch, outputBuses);

    // 5. "Level": its edges follow the parameters in every block; the levels of the block.
    std::optional<YScopedTempBuffer> levelBlock;
    const float* levels = nullptr;
    if (ActiveCrossoverType == kCrossoverLevel) {
      // The slope may have moved without setting the dirty mark, as OnLevelSlopeChanged leaves
      // this type out, so the edges are renewed here.
      RebuildCrossover(kCrossoverLevel, true);
      // The holder is declared outside this branch so that the levels stay valid until the bands
      // have run.
      levelBlock.emplace(static_cast<int32_t>(Bytes(n)));
      FillLevels(levelBlock->As<float>(), n);
      levels = levelBlock->As<float>();
    }

    // 6. The bands.
    float* const* bandOutputs = nullptr;
    if (bands == 1) {
      // Without a master the single band writes straight to the outputs and needs no copy later;
      // with one, its result waits in the sums as the master's input.
      bandOutputs = MasterPlugin != nullptr ? sums : outputs;
      PrepareBandInput(gains, 0, inputs, bandInputs, n, levels);
      ProcessBand(gains, 0, bandInputs, bandOutputs, sums, n);
    } else if (ActiveCrossoverType == kCrossoverSerial) {
      // The chain carries min(I, O) buses; a side chain beyond them reaches every band as it came.
      for (int32_t bus = std::min(inputBuses, outputBuses); bus < inputBuses; ++bus) {
        for (int32_t ch = 0; ch < c; ++ch) CopyChannel(inputs[bus * s + ch], bandInputs[bus * s + ch], n);
      }
      for (int32_t b = 0; b < bands; ++b) {
        // The first band reads the layer's input and each later one the outputs its predecessor
        // wrote. PrepareBandInput moves them into bandInputs first, so a band does not read the
        // buffer it is writing.
        PrepareBandInput(gains, b, b == 0 ? inputs : outputs, bandInputs, n, levels);
        ProcessBand(gains, b, bandInputs, outputs, outputs, n);
      }
      bandOutputs = outputs;
    } else {
      // Every band reads inputs again, so results are gathered in sums and the outputs are written
      // only after the loop. The scratch is reused from band to band, as ProcessBand adds it to
      // the sums at once.
      for (int32_t b = 0; b < bands; ++b) {
        PrepareBandInput(gains, b, inputs, bandInputs, n, levels);
        ProcessBand(gains, b, bandInputs, scratch, sums, n);
      }
      bandOutputs = sums;
    }

    // 7. Output gain.
    ApplyOutputGain(gains, bandOutputs, outputStart, outputEnd, n);

    // 8. Master, or the copy to the outputs.
    if (MasterPlugin == nullptr) {
      if (bandOutputs != outputs) {
        for (int32_t bus = 0; bus < outputBuses; ++bus) {
          for (int32_t ch = 0; ch < c; ++ch) CopyChannel(bandOutputs[bus * s + ch], outputs[bus * s + ch], n);
        }
      }
    } else if (!Options.HasMaster || MasterEnabled) {
      // A layer without the HasMaster option runs its master in every block; with the option,
      // MasterEnabled decides. After a serial chain both pointer sets are the outputs, so the
      // master works in place.
      MasterPlugin->ProcessDispatch(bandOutputs, outputs, n, playbackInfo);
    } else if (bandOutputs != outputs) {
      for (int32_t bus = 0; bus < outputBuses; ++bus) {
        for (int32_t ch = 0; ch < c; ++ch) CopyChannel(bandOutputs[bus * s + ch], outputs[bus * s + ch], n);
      }
    }

    // 9. The analyzer's output.
    if (analyzed) Analyzer.AnalyzeOutput(outputs, n, c);
  });
}

// ---- bypassed channel and update ----

void YAudioPluginMB::ProcessBypassed(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  (void)inputs;
  YGuarded("YAudioPluginMB::ProcessBypassed", [&] {
    // Only an analog crossover with at least two bands has something to do here; in other cases
    // the output stays as it was handed over.
    if (BandCount < 2 || ActiveCrossoverType != kCrossoverAnalog || outputs == nullptr || outputs[0] == nullptr) return;
    // The core hands over the pair's second channel.
    constexpr int32_t kChannel = 1;
    if (IIRCrossoverStates.size() <= static_cast<size_t>(kChannel)) return;
    // Runs in place on the one channel received, but with the state of slot 1, the one
    // SplitBandAnalog uses for the second channel of bus 0.
    IIRCrossover.ProcessBypassed(*IIRCrossoverStates[kChannel], kChannel, outputs[0], outputs[0], sampleCount);
  });
}

int32_t YAudioPluginMB::ProcessUpdate() {
  // With the editor hidden the base update is not run and 0 is returned. The result also stays 0
  // if the base call does not complete.
  if (!IsEditorShown()) return 0;
  int32_t result = 0;
  YGuarded("YAudioPluginMB::ProcessUpdate", [&] { result = YAudioPlugin::ProcessUpdate(); });
  return result;
}
