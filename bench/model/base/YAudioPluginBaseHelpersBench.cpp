// The channel helpers of YAudioPluginBase on a stereo 512-sample block at 48 kHz, per processor
// tier, each next to the bare kernel it ends in ("ns/sample": the block time over its 1024 samples;
// the counter prints as seconds but reads as nanoseconds). A helper's own cost is the difference: reading the parameter, deciding between ramp,
// constant and nothing, and for the modulated forms rendering the values. Flush-to-zero is on, as on
// a host's audio thread, so values drifting over the iterations never slow a run down.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/YModelBenchSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YModulationSource.h"
#include "model/parameters/YParameterModulation.h"
#include "model/parameters/YProcessContext.h"

namespace {

using bench_model::kBlock;

// Measures what each channel helper costs beyond the kernel it ends in, by timing both on
// identical data. The table pairs the two forms, and a static initialiser registers one benchmark
// for every entry, tier and form. Each run builds its own Rig, which owns the plugin, parameters
// and buffers that the table's functions work on. Control then passes from Run to the entry's
// prepare step and on to the chosen form, block after block. The raw channel pointers refer to the
// Rig's own vectors, so it is passed by reference and its vectors are never resized.
struct Rig {
  Rig() {
    plugin.processedChannelsPerBus = 2;
    plugin.SetSampleRate(48000.0);
    // Sets the range before the parameter is defined on the plugin, and uses one text for both
    // name arguments.
    const auto define = [&](YRangeParameter& p, const char* name, double low, double high) {
      p.GetSetting()->SetRange(low, high);
      DefineRangeParameter(p, &plugin, YString(name), YString(name), YTinyString());
    };
    define(gain, "Gain", -60.0, 24.0);
    define(pan, "Pan", -1.0, 1.0);
    define(law, "Law", 0.0, 12.0);
    define(width, "Width", -1.0, 1.0);
    define(mix, "Mix", 0.0, 1.0);
    define(modulatedMix, "Modulated mix", 0.0, 1.0);
    define(modulatedPan, "Modulated pan", -1.0, 1.0);
    define(left, "Left", -1.0, 1.0);
    define(right, "Right", -1.0, 1.0);
    // Only these two parameters get modulation; the others keep to the helpers' unmodulated paths.
    modulatedMix.CreateModulation(sources);
    modulatedPan.CreateModulation(sources);
    const std::vector<float> noiseLeft = bench_dsp::Noise(kBlock, 1);
    const std::vector<float> noiseRight = bench_dsp::Noise(kBlock, 2);
    // The outputs start with noise as well, because the widening entries read them as their input.
    for (std::vector<float>* v : {&inLeft, &outLeft}) *v = noiseLeft;
    for (std::vector<float>* v : {&inRight, &outRight}) *v = noiseRight;
    in[0] = inLeft.data();
    in[1] = inRight.data();
    out[0] = outLeft.data();
    out[1] = outRight.data();
    Hold(gain, -3.0);
    Hold(pan, 0.5);
    Hold(law, 3.0);
    Hold(width, 0.5);
    Hold(mix, 0.5);
    Hold(left, -0.5);
    Hold(right, 0.25);
  }

  // Leaves the parameter at rest: with nothing written to the current value after the commit, the
  // helpers see a constant.
  static void Hold(YRangeParameter& p, double value) {
    p.GetSetting()->SetValue(value);
    p.CommitValue();
  }
  // Moves the parameter by +-delta around value, the other way each block, so every block ramps.
  void Swing(YRangeParameter& p, double value, double delta) {
    flip = !flip;
    // Commits one end of the ramp, after which the next line moves only the current value to the
    // other end. With value 0 and delta 3 the first block runs from -3 to 3 and the second from 3
    // back to -3, so each block starts where the last one ended.
    Hold(p, flip ? value - delta : value + delta);
    *p.GetCurrentValuePointer() = flip ? value + delta : value - delta;
  }
  // The preparation has to follow the swing so that it works from this block's values.
  void SwingModulated(YRangeParameter& p, double value, double delta) {
    Swing(p, value, delta);
    p.PrepareModulationBlock();
  }

  const float* const* In() { return in; }
  float* const* Out() { return out; }

  YAudioPluginBase plugin;
  // Members are initialised in declaration order and destroyed in reverse. The plugin therefore
  // comes before this list, which points to it, and the list before the parameters whose
  // modulation uses it.
  YModulationSourceList sources{&plugin};
  YProcessContext context;
  YGainParameter gain;
  YRangeParameterOf<YValueSetting> pan, law, width, mix, modulatedMix, modulatedPan, left, right;
  std::vector<float> inLeft, inRight, outLeft, outRight;
  const float* in[2] = {nullptr, nullptr};
  float* out[2] = {nullptr, nullptr};
  bool flip = false;
};

// One table row. The functions receive the Rig as an argument and capture nothing, so a row can
// serve any number of runs.
struct Entry {
  const char* name;
  // The parameter motion of the block, run before both forms so that their difference is the
  // helper's own work; may be empty.
  std::function<void(Rig&)> prepare;
  std::function<void(Rig&)> helper;
  std::function<void(Rig&)> kernel;  // the kernel calls the helper ends in, with the same arguments
};

using T = YVectorKernelTable;
// A factor of 0.7071 is about -3 dB, and also the square root of 0.5.
const float kGain = 0.7071f;

// Kernel arguments are constants close to what the helper would work out from the Rig's
// parameters, so the kernel form carries none of that calculation.
const Entry kEntries[] = {
    {"GainRampTo", [](Rig& r) { r.Swing(r.gain, 0.0, 3.0); },
     [](Rig& r) {
       r.plugin.ApplyGainRampTo(r.gain, r.In(), r.Out(), kBlock, 1.0, YChannelWrite::Replace);
     },
     [](Rig& r) {
       // The ramp climbs from 0.7 by 0.0001 per sample and ends near 0.751.
       for (int c = 0; c < 2; ++c) T::ApplyLinearRamp(r.out[c], r.in[c], kBlock, 0.7, 0.0001);
     }},
    {"PanoramaMixRamp", [](Rig& r) { r.Swing(r.pan, 0.0, 0.5); },
     [](Rig& r) {
       // A pan swing from -0.5 to 0.5 over 512 samples is a step of about 0.00195, which the
       // kernel form rounds to 0.002.
       r.plugin.ApplyPanoramaMix(r.gain, r.pan, r.In(), r.Out(), kBlock, 1.0, 0.0, YChannelWrite::Replace);
     },
     [](Rig& r) { T::PanStereoRamped(r.out[0], r.out[1], r.in[0], r.in[1], kBlock, kGain, 0.0f, -0.5f, 0.002f, 0, nullptr); }},
    {"PanoramaWithLaw", nullptr,
     [](Rig& r) {
       r.plugin.ApplyPanorama(r.pan, r.law, r.in[0], r.in[1], r.out[0], r.out[1], kBlock, YChannelWrite::Replace);
     },
     [](Rig& r) { T::PanStereoWithLaw(r.out[0], r.out[1], r.in[0], r.in[1], kBlock, 1.0f, 0.5f, kGain, 0, nullptr); }},
    {"Balance", nullptr,
     [](Rig& r) { r.plugin.ApplyBalance(r.left, r.right, r.In(), r.Out(), kBlock, YChannelWrite::Replace); },
     [](Rig& r) {
       // Each input channel is placed as a mono source, so it is passed for both sides, at the
       // held positions -0.5 and 0.25. The flag changes from 0 to 1 for the second source, whose
       // output must join the first instead of replacing it.
       T::PanStereo(r.out[0], r.out[1], r.in[0], r.in[0], kBlock, 0.5f, -0.5f, 0, nullptr);
       T::PanStereo(r.out[0], r.out[1], r.in[1], r.in[1], kBlock, 0.5f, 0.25f, 1, nullptr);
     }},
    {"WideningRamp", [](Rig& r) { r.Swing(r.width, 0.0, 0.5); },
     [](Rig& r) {
       // Works in place, so every block processes the result of the one before.
       r.plugin.ApplyWidening(r.width, r.Out(), kBlock, YPowerLaw::ConstantPower);
     },
     [](Rig& r) { T::WidenStereoRamped(r.out[0], r.out[1], r.out[0], r.out[1], kBlock, 0.5, 0.002, 1); }},
    {"WideningParameter", nullptr,
     [](Rig& r) { r.plugin.ApplyWideningParameter(r.context, r.width, r.Out(), kBlock); },
     [](Rig& r) {
       // Three kernel calls belong to this form, so its time covers the widening plus a constant
       // gain on each channel.
       T::WidenStereo(r.out[0], r.out[1], r.out[0], r.out[1], kBlock, 1.5f, 0);
       YSignalKit::MultiplyByConstantInPlace(r.out[0], kGain, kBlock);
       YSignalKit::MultiplyByConstantInPlace(r.out[1], kGain, kBlock);
     }},
    {"DryWetMix", nullptr,
     [](Rig& r) { r.plugin.ApplyDryWetMix(r.context, r.mix, r.In(), r.Out(), kBlock, YPowerLaw::ConstantPower); },
     [](Rig& r) {
       // At a mix of 0.5, constant-power weights are the square root of 0.5 for both signals,
       // hence kGain twice.
       for (int c = 0; c < 2; ++c) T::MixInto(r.out[c], r.in[c], kBlock, kGain, kGain);
     }},
    {"DryWetMixModulated", [](Rig& r) { r.SwingModulated(r.modulatedMix, 0.5, 0.25); },
     [](Rig& r) {
       r.plugin.ApplyDryWetMix(r.context, r.modulatedMix, r.In(), r.Out(), kBlock, YPowerLaw::ConstantPower);
     },
     [](Rig& r) {
       // The noise inputs double as the two per-sample gain curves; the kernel needs one gain per
       // sample, and their actual values are of no interest here.
       for (int c = 0; c < 2; ++c) T::MixIntoVarying(r.out[c], r.in[c], kBlock, r.in[1 - c], r.in[c]);
     }},
    {"GainParameter", nullptr,
     [](Rig& r) { r.plugin.ApplyGainParameter(r.context, r.gain, r.In(), r.Out(), kBlock, 1.0f, 2); },
     [](Rig& r) {
       for (int c = 0; c < 2; ++c) YSignalKit::MultiplyByConstant(r.out[c], r.in[c], kGain, kBlock);
     }},
    {"PanoramaParameterModulated", [](Rig& r) { r.SwingModulated(r.modulatedPan, 0.0, 0.5); },
     [](Rig& r) {
       r.plugin.ApplyPanoramaParameter(r.context, r.modulatedPan, r.law, r.In(), r.Out(), kBlock, YChannelWrite::Replace);
     },
     [](Rig& r) {
       // Only the pan ramps here; the law's gain has a step of zero because the law parameter is
       // held.
       T::PanStereoWithLawRamped(r.out[0], r.out[1], r.in[0], r.in[1], kBlock, 1.0f, 0.0f, -0.5f, 0.002f, kGain, 0.0f, 0,
                                 nullptr);
     }},
};

// The tier is selected before the Rig and the first block, since kernel slots resolve on first use
// and must do so for the requested level. An unavailable tier returns before any work is done.
void Run(benchmark::State& state, const Entry& entry, bool helper, int32_t level) {
  bench_dsp::TierScope tier(state, level);
  if (!tier.Available()) return;
  YFlushToZeroGuard flushToZero;
  Rig rig;
  const std::function<void(Rig&)>& body = helper ? entry.helper : entry.kernel;
  const auto block = [&] {
    // Runs inside the timed part for both forms, so its cost cancels out when the two results are
    // subtracted.
    if (entry.prepare) entry.prepare(rig);
    body(rig);
  };
  block();  // the slots resolve and any scratch block comes into the pool
  for (auto _ : state) {
    block();
    benchmark::DoNotOptimize(rig.outLeft.data());
    benchmark::ClobberMemory();
  }
  // The 1024 samples are scaled by 1e-9 so that the inverted rate, in seconds, reads as
  // nanoseconds: a block of 512 ns shows as 0.5.
  state.counters["ns/sample"] = benchmark::Counter(
      2.0 * kBlock * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Initialised before main runs and, standing after kEntries in the same source, only once the
// table is complete. Moving it above the table would register from unconstructed entries.
const bool gRegistered = [] {
  struct Level {
    const char* name;
    int32_t level;
  };
  const Level levels[] = {{"SSE", 7}, {"AVX2", 8}, {"AVX512", 9}};
  for (const Entry& entry : kEntries) {
    for (const Level& level : levels) {
      for (const bool helper : {true, false}) {
        const std::string name =
            std::string("BM_ChannelHelper/") + entry.name + (helper ? "/helper/" : "/kernel/") + level.name;
        // The entry is captured by reference because the table lives as long as the program; the
        // level is copied because its array is local to this initialiser.
        benchmark::RegisterBenchmark(name.c_str(), [&entry, helper, l = level.level](benchmark::State& state) {
          Run(state, entry, helper, l);
        });
      }
    }
  }
  return true;
}();

}  // namespace
