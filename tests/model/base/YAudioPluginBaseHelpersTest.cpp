// The channel-buffer and parameter-ramp helpers of YAudioPluginBase: one table of cases against
// analytic values on every processor tier (each case in place and into separate buffers), the
// falling meters, long blocks on a small stack and allocation after warm-up.
#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <bit>
#include <limits>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/kit/YSignalKit.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YModulationSource.h"
#include "model/parameters/YParameterModulation.h"
#include "model/parameters/YProcessContext.h"

namespace {

// A stereo plug-in with one parameter of each kind the helpers take.
struct HelperRig {
  // Each range is set before its parameter is defined on the plug-in. The ranges bound what the
  // cases may hold: positions from -1 to 1, a level up to 2 and a law up to 12 dB, of which 0, 3
  // and 6 are used in the table.
  HelperRig() {
    plugin.processedChannelsPerBus = 2;
    const auto define = [&](YRangeParameter& p, const char* name, double low, double high) {
      p.GetSetting()->SetRange(low, high);
      DefineRangeParameter(p, &plugin, YString(name), YString(name), YTinyString());
    };
    define(gain, "Gain", -60.0, 24.0);
    define(level, "Level", 0.0, 2.0);
    define(pan, "Pan", -1.0, 1.0);
    define(law, "Law", 0.0, 12.0);
    define(width, "Width", -1.0, 1.0);
    define(mix, "Mix", 0.0, 1.0);
    define(leftPosition, "Left", -1.0, 1.0);
    define(rightPosition, "Right", -1.0, 1.0);
  }

  // The parameter sits at value, its ramp caught up: it did not move.
  static void Hold(YRangeParameter& p, double value) {
    p.GetSetting()->SetValue(value);
    p.CommitValue();
  }
  // The parameter moved from `from` to `to` since the last block.
  static void Move(YRangeParameter& p, double from, double to) {
    // Hold first puts the ramp state and the current value at from. The write through the pointer
    // then changes the current value alone, so the next helper finds a distance to cover. With
    // from equal to to this is the same as Hold.
    Hold(p, from);
    *p.GetCurrentValuePointer() = to;
  }
  // The parameter has a modulation (without sources) and moved: the helpers go per sample through
  // its rendered ramp from `from` to `to`.
  void Modulate(YRangeParameter& p, double from, double to) {
    // The source list is empty, so the rendered values are the plain ramp. PrepareModulationBlock
    // comes last because the block has to be rendered with the move already in place.
    p.CreateModulation(sources);
    Move(p, from, to);
    p.PrepareModulationBlock();
  }

  // Declared first on purpose: the source list takes the plug-in's address while it is built, and
  // members are destroyed in reverse order, so the parameters and the list go before the plug-in
  // they were defined on.
  YAudioPluginBase plugin;
  YModulationSourceList sources{&plugin};
  YProcessContext context;
  YGainParameter gain;                          // decibels
  YRangeParameterOf<YValueSetting> level;       // a linear gain
  YRangeParameterOf<YValueSetting> pan;
  YRangeParameterOf<YValueSetting> law;         // decibels
  YRangeParameterOf<YValueSetting> width;
  YRangeParameterOf<YValueSetting> mix;
  YRangeParameterOf<YValueSetting> leftPosition;
  YRangeParameterOf<YValueSetting> rightPosition;
};

// One sample: the source pair and what the destination pair held before.
struct Sample {
  // In an in-place run the prior pair equals the source pair, because both are the same buffer. An
  // adding case then expects x + g * x.
  double l;
  double r;
  double priorL;
  double priorR;
};
using Pair = std::array<double, 2>;

// A case is a way to drive the helpers and a closed form for the result. The closed form works in
// double from the untouched inputs of one sample, so it shares no arithmetic with the helpers.
struct HelperCase {
  const char* name;
  // Sets the rig up and runs the helpers from source into destination (the same buffers in place).
  std::function<void(HelperRig&, const float* const* source, float* const* destination, int32_t n)> run;
  // Gets the sample index k and the block length n so that a moving parameter can be evaluated at
  // that sample. Cases with held values ignore both.
  std::function<Pair(const Sample&, int32_t k, int32_t n)> expected;
  bool exact = false;  // bit for bit, not within the tolerance
};

using Rig = HelperRig;
constexpr YChannelWrite kReplace = YChannelWrite::Replace;
constexpr YChannelWrite kAdd = YChannelWrite::Add;
// Db(-6) is 0.5012, not exactly one half, so the cases that expect a 6 dB cut must use Db(-6) and
// not 0.5.
double Db(double decibels) { return std::pow(10.0, decibels / 20.0); }
// The pan matrix with gain g and law factor 1 + (c - 1)|p|.
Pair Panned(double l, double r, double g, double p, double c = 1.0) {
  // The law factor is 1 at the centre and reaches c at either end. With c = 0.708 and p = 0.5 it
  // is 1 - 0.292 * 0.5 = 0.854.
  const double j = 1.0 + (c - 1.0) * std::fabs(p);
  // To the right, the left output loses the share p and the right output gains it. For l = 1, r =
  // 0 and p = 0.5 the pair is 0.5 and 0.5; at p = 1 the left is silent and the right carries l +
  // r.
  if (p >= 0.0) return {g * (1.0 - p) * l * j, g * (r + p * l) * j};
  // The mirrored branch: p is negative here, so -p * r is a positive share of the right signal
  // moved to the left. Both branches give the unpanned pair at p = 0.
  return {g * (l - p * r) * j, g * (1.0 + p) * r * j};
}
// Here w is one plus the width parameter. w = 1 returns the pair, w = 0 gives both sides the mid,
// and w = 2 gives 1.5 * l - 0.5 * r on the left.
Pair Widened(double l, double r, double w) { return {0.5 * ((1 + w) * l + (1 - w) * r), 0.5 * ((1 + w) * r + (1 - w) * l)}; }
// The first sample has exactly the old value and the last one is still a step short of the new
// value, which the next block starts with. From 0 to 1 over 4 samples this gives 0, 0.25, 0.5 and
// 0.75.
double Ramp(double from, double to, int32_t k, int32_t n) { return from + (to - from) * k / n; }

// Every entry runs in place and into separate buffers, so an expected value has to name priorL or
// priorR wherever the destination's former content counts. The entries are independent, as each
// run gets its own rig.
const HelperCase kCases[] = {
    {"UnityGainLeavesTheBufferBitIdentical",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // Three helpers run one after the other, the last two in place on the first one's output. A
       // deviation in any of them would remain visible in the final buffer, which has to equal the
       // source exactly.
       Rig::Hold(f.gain, 0.0);
       f.plugin.ApplyGainRampTo(f.gain, s, d, n, 1.0, kReplace);
       f.plugin.ApplyGainRamp(f.gain, d, n, 1.0);
       f.plugin.ApplyGainParameter(f.context, f.gain, d, d, n, 1.0f, 2);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{x.l, x.r}; }, true},
    {"GainRampMovesLinearly",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Move(f.gain, -6.0, 0.0);
       f.plugin.ApplyGainRampTo(f.gain, s, d, n, 2.0, kReplace);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       // The ends are converted to amplitude and the line runs between those. Halfway the gain is
       // about (1.002 + 2) / 2 = 1.501; a line in decibels would give 2 * Db(-3) = 1.416 there.
       const double g = Ramp(2 * Db(-6), 2.0, k, n);
       return Pair{g * x.l, g * x.r};
     }},
    {"GainRampAdds",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Move(f.gain, 0.0, -6.0);
       f.plugin.ApplyGainRampTo(f.gain, s, d, n, 1.0, kAdd);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       const double g = Ramp(1.0, Db(-6), k, n);
       return Pair{x.priorL + g * x.l, x.priorR + g * x.r};
     }},
    {"GainRampPowerRaisesTheEnds",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // ApplyGainRampPower takes a single set of buffers, so the source is copied over first. In
       // the in-place run the copy goes from the buffers onto themselves.
       f.plugin.CopyChannels(s, d, n);
       Rig::Move(f.gain, -6.0, 0.0);
       f.plugin.ApplyGainRampPower(f.gain, d, n, 1.0, 2.0);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       // The exponent 2 applies to the two ends: Db(-6) squared is Db(-12), about 0.251. Between
       // them the gain is a straight line, 0.626 halfway, and not the square of the unraised ramp,
       // which would be 0.563.
       const double g = Ramp(Db(-12), 1.0, k, n);
       return Pair{g * x.l, g * x.r};
     }},
    {"PanChangeRampsLinearly",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.gain, 0.0);
       // The ramp passes the centre inside the block, at 0.5 / 1.3 of its length. For 67 samples
       // that is 25.8, so samples 0 to 25 use the left branch of the matrix and those from 26 on
       // the right one.
       Rig::Move(f.pan, -0.5, 0.8);
       f.plugin.ApplyPanoramaMix(f.gain, f.pan, s, d, n, 1.0, 0.0, kReplace);
     },
     [](const Sample& x, int32_t k, int32_t n) { return Panned(x.l, x.r, 1.0, Ramp(-0.5, 0.8, k, n)); }},
    {"PanRampWithOffsetStopsAtTheRight",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.gain, 0.0);
       Rig::Move(f.pan, -0.5, 0.8);
       // The offset is added to both ends and each end is limited before the ramp is laid: -0.5
       // becomes 0 and 0.8 + 0.5 = 1.3 becomes 1. Limiting sample by sample instead would reach
       // the right edge after 77 percent of the block.
       f.plugin.ApplyPanoramaMix(f.gain, f.pan, s, d, n, 1.0, 0.5, kReplace);
     },
     [](const Sample& x, int32_t k, int32_t n) { return Panned(x.l, x.r, 1.0, Ramp(0.0, 1.0, k, n)); }},
    {"PanHeldWithOffsetStaysAtTheRight",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.gain, -6.0);
       Rig::Hold(f.pan, 0.8);
       // 0.8 + 0.5 is limited to 1, so the left output is silent and the right one carries 0.501 *
       // (l + r).
       f.plugin.ApplyPanoramaMix(f.gain, f.pan, s, d, n, 1.0, 0.5, kReplace);
     },
     [](const Sample& x, int32_t, int32_t) { return Panned(x.l, x.r, Db(-6), 1.0); }},
    {"PanHeldAddsUnderAMovingGain",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // Only the gain moves, so the pan matrix for -0.5 is constant and is scaled by the ramp
       // before it is added to the destination.
       Rig::Move(f.gain, -6.0, 0.0);
       Rig::Hold(f.pan, -0.5);
       f.plugin.ApplyPanoramaMix(f.gain, f.pan, s, d, n, 1.0, 0.0, kAdd);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       const Pair p = Panned(x.l, x.r, Ramp(Db(-6), 1.0, k, n), -0.5);
       return Pair{x.priorL + p[0], x.priorR + p[1]};
     }},
    {"SixDecibelLawIsThePlainPan",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // The law factor at a hard pan is law - 6 dB, so 6 dB gives a factor of 1 and leaves the
       // matrix as it is.
       Rig::Hold(f.law, 6.0);
       Rig::Move(f.pan, 0.0, 1.0);
       f.plugin.ApplyPanorama(f.pan, f.law, s[0], s[1], d[0], d[1], n, kReplace);
     },
     [](const Sample& x, int32_t k, int32_t n) { return Panned(x.l, x.r, 1.0, Ramp(0.0, 1.0, k, n)); }},
    {"ZeroDecibelLawLowersAHardPan",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // Law 0 makes the factor Db(-6) at full pan. With the pan at -1 both signals meet on the
       // left, at 0.501 * (l + r), and the right is silent.
       Rig::Hold(f.law, 0.0);
       Rig::Hold(f.pan, -1.0);
       f.plugin.ApplyPanorama(f.pan, f.law, s[0], s[1], d[0], d[1], n, kReplace);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{Db(-6) * (x.l + x.r), 0.0}; }},
    {"ZeroDecibelLawLeavesTheCentre",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // At the centre the law has no influence because its effect scales with |p|. The result
       // must be the source exactly, even with a law that would cut 6 dB at the edge.
       Rig::Hold(f.law, 0.0);
       Rig::Hold(f.pan, 0.0);
       f.plugin.ApplyPanorama(f.pan, f.law, s[0], s[1], d[0], d[1], n, kReplace);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{x.l, x.r}; }, true},
    {"LawRampLowersTheWayOut",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.law, 0.0);
       // Pan and law factor change together: the factor falls from 1 towards 0.501 as the pan
       // moves out and is 0.751 at the halfway point. The output is thus quadratic in k, not a
       // straight line.
       Rig::Move(f.pan, 0.0, 1.0);
       f.plugin.ApplyPanorama(f.pan, f.law, s[0], s[1], d[0], d[1], n, kReplace);
     },
     [](const Sample& x, int32_t k, int32_t n) { return Panned(x.l, x.r, 1.0, Ramp(0.0, 1.0, k, n), Db(-6)); }},
    {"WidthZeroLeavesThePair",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       f.plugin.CopyChannels(s, d, n);
       Rig::Hold(f.width, 0.0);
       f.plugin.ApplyWidening(f.width, d, n, YPowerLaw::Linear);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{x.l, x.r}; }, true},
    {"WidthMinusOneGivesTheMid",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       f.plugin.CopyChannels(s, d, n);
       // A width of -1 means w = 0, so the side signal vanishes and both channels carry the same
       // mean.
       Rig::Hold(f.width, -1.0);
       f.plugin.ApplyWidening(f.width, d, n, YPowerLaw::Linear);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{0.5 * (x.l + x.r), 0.5 * (x.l + x.r)}; }},
    {"WidthRampNarrowsTowardsTheMid",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       f.plugin.CopyChannels(s, d, n);
       // The width parameter runs from 0 to -1, which is w from 1 to 0 in the expected formula.
       Rig::Move(f.width, 0.0, -1.0);
       f.plugin.ApplyWidening(f.width, d, n, YPowerLaw::Linear);
     },
     [](const Sample& x, int32_t k, int32_t n) { return Widened(x.l, x.r, Ramp(1.0, 0.0, k, n)); }},
    {"WidthParameterIsCompensated",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       f.plugin.CopyChannels(s, d, n);
       // A positive width is made quieter by 0.55 * w * w - 4.85 * w decibels, with w the
       // parameter. For 0.5 that is 0.1375 - 2.425 = -2.29 dB, a factor of about 0.768 on the pair
       // widened with 1.5.
       Rig::Hold(f.width, 0.5);
       f.plugin.ApplyWideningParameter(f.context, f.width, d, n);
     },
     [](const Sample& x, int32_t, int32_t) {
       const Pair w = Widened(x.l, x.r, 1.5);
       const double g = Db(0.55 * 0.25 - 4.85 * 0.5);
       return Pair{g * w[0], g * w[1]};
     }},
    {"WidthParameterModulatedTakesEachStretchStart",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // Sets the stretch length over which a modulated width stays constant. The 67 samples then
       // split into four stretches of 16 and a last one of 3, which also covers a short remainder.
       f.plugin.GetEngineSettings().MaxLFOBlockSize = 16;
       f.plugin.CopyChannels(s, d, n);
       f.Modulate(f.width, -0.8, 0.0);
       f.plugin.ApplyWideningParameter(f.context, f.width, d, n);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       // The integer division rounds k down to the start of its stretch. Sample 20 uses the ramp
       // at 16: -0.8 + 0.8 * 16 / 67 = -0.609.
       const double c = Ramp(-0.8, 0.0, k / 16 * 16, n);
       const Pair w = Widened(x.l, x.r, 1.0 + c);
       // For negative widths the compensation is linear and raises the level: -2.3 * -0.8 = 1.84
       // dB at the start of the block.
       const double g = Db(-2.3 * c);
       return Pair{g * w[0], g * w[1]};
     }},
    {"DryWetHalfWithEqualPower",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.mix, 0.5);
       // The destination holds the processed signal on entry and s the dry one; a mix of 1 means
       // processed only. Swapping the two buffers would turn the mix round.
       f.plugin.ApplyDryWetMix(f.context, f.mix, s, d, n, YPowerLaw::ConstantPower);
     },
     [](const Sample& x, int32_t, int32_t) {
       // At half way sine and cosine are equal, 0.707 each. In place both inputs are the same
       // signal, so the result there is 1.414 times the source.
       const double h = std::sin(std::numbers::pi / 4);
       return Pair{h * x.priorL + h * x.l, h * x.priorR + h * x.r};
     }},
    {"DryWetFullyProcessedDoesNothing",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // The value lies 1e-10 below 1 and must already count as fully processed. The destination
       // then has to stay exactly as it was, where a real mix could alter its last bits.
       Rig::Hold(f.mix, 0.9999999999);
       f.plugin.ApplyDryWetMix(f.context, f.mix, s, d, n, YPowerLaw::ConstantPower);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{x.priorL, x.priorR}; }, true},
    {"DryWetLinearMix",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.mix, 0.25);
       f.plugin.ApplyDryWetMix(f.context, f.mix, s, d, n, YPowerLaw::Linear);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{0.25 * x.priorL + 0.75 * x.l, 0.25 * x.priorR + 0.75 * x.r}; }},
    {"DryWetModulatedEqualPower",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       f.Modulate(f.mix, 0.0, 1.0);
       f.plugin.ApplyDryWetMix(f.context, f.mix, s, d, n, YPowerLaw::ConstantPower);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       // The mix value is turned into an angle between 0 and a quarter circle for each sample.
       // Sine weighs the processed signal and cosine the dry one, so the block starts fully dry
       // and the squares of the two weights sum to 1.
       const double a = Ramp(0.0, 1.0, k, n) * std::numbers::pi / 2;
       return Pair{std::sin(a) * x.priorL + std::cos(a) * x.l, std::sin(a) * x.priorR + std::cos(a) * x.r};
     }},
    {"DryWetModulatedLinear",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // The mix runs downwards here: the first sample is the processed signal alone and the dry
       // signal takes over from there.
       f.Modulate(f.mix, 1.0, 0.0);
       f.plugin.ApplyDryWetMix(f.context, f.mix, s, d, n, YPowerLaw::Linear);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       const double u = Ramp(1.0, 0.0, k, n);
       return Pair{x.l + (x.priorL - x.l) * u, x.r + (x.priorR - x.r) * u};
     }},
    {"GainParameterModulatedFollowsTheDecibels",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       f.Modulate(f.gain, -6.0, 6.0);
       f.plugin.ApplyGainParameter(f.context, f.gain, s, d, n, 0.5f, 8);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       // A modulated gain is converted per sample, so the line is in decibels and not in amplitude
       // as in the unmodulated ramps. Halfway it is 0 dB, a gain of 0.5 with the factor given.
       const double g = 0.5 * Db(Ramp(-6.0, 6.0, k, n));
       return Pair{g * x.l, g * x.r};
     }},
    {"GainParameterKeepsToItsChannelLimit",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.gain, 6.0);
       // The last argument limits how many channels are treated. With 1 the right channel is not
       // even copied, so it keeps its prior content although the plug-in runs in stereo.
       f.plugin.ApplyGainParameter(f.context, f.gain, s, d, n, 1.0f, 1);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{Db(6) * x.l, x.priorR}; }},
    {"SquaredGainParameterAdds",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // The level parameter is squared before use: 0.5 becomes a gain of 0.25.
       Rig::Hold(f.level, 0.5);
       f.plugin.ApplySquaredGainParameter(f.context, f.level, s, d, n, kAdd);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{x.priorL + 0.25 * x.l, x.priorR + 0.25 * x.r}; }},
    {"SquaredGainParameterModulated",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       f.Modulate(f.level, 0.0, 2.0);
       f.plugin.ApplySquaredGainParameter(f.context, f.level, s, d, n, kReplace);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       // The ramp is rendered first and squared per sample. Halfway h is 1 and the gain 1, whereas
       // a line between the squared ends 0 and 4 would be at 2.
       const double h = Ramp(0.0, 2.0, k, n);
       return Pair{h * h * x.l, h * h * x.r};
     }},
    {"PanoramaParameterWithLaw",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.pan, 0.5);
       // A law of 3 dB gives Db(3 - 6) = 0.708 at full pan, and at 0.5 a factor of about 0.854.
       Rig::Hold(f.law, 3.0);
       f.plugin.ApplyPanoramaParameter(f.context, f.pan, f.law, s, d, n, kReplace);
     },
     [](const Sample& x, int32_t, int32_t) { return Panned(x.l, x.r, 1.0, 0.5, Db(-3)); }},
    {"PanoramaParameterModulated",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.law, 0.0);
       // The rendered pan crosses the centre between samples 33 and 34 of 67, so both branches of
       // the matrix and both slopes of the law factor are used in one block.
       f.Modulate(f.pan, 1.0, -1.0);
       f.plugin.ApplyPanoramaParameter(f.context, f.pan, f.law, s, d, n, kAdd);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       const Pair p = Panned(x.l, x.r, 1.0, Ramp(1.0, -1.0, k, n), Db(-6));
       return Pair{x.priorL + p[0], x.priorR + p[1]};
     }},
    {"PanoramaGainParameter",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // This helper squares the level, here to 0.25, and pans without a law, so the expected
       // matrix keeps the default factor of 1.
       Rig::Hold(f.level, 0.5);
       Rig::Hold(f.pan, -0.5);
       f.plugin.ApplyPanoramaGainParameter(f.context, f.level, f.pan, s, d, n, kReplace);
     },
     [](const Sample& x, int32_t, int32_t) { return Panned(x.l, x.r, 0.25, -0.5); }},
    {"PanoramaGainParameterModulated",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.pan, 0.25);
       f.Modulate(f.level, 2.0, 1.0);
       f.plugin.ApplyPanoramaGainParameter(f.context, f.level, f.pan, s, d, n, kReplace);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       // Squared per sample, as with the plain level: halfway the gain is 1.5 * 1.5 = 2.25, not
       // the 2.5 of a line between 4 and 1.
       const double g = Ramp(2.0, 1.0, k, n);
       return Panned(x.l, x.r, g * g, 0.25);
     }},
    {"BalanceAtTheEdgesCopies",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // Each source channel has its own position. It reaches the left output with (1 - position)
       // / 2 and the right with (1 + position) / 2, so -1 and 1 leave the channels where they
       // were.
       Rig::Hold(f.leftPosition, -1.0);
       Rig::Hold(f.rightPosition, 1.0);
       f.plugin.ApplyBalance(f.leftPosition, f.rightPosition, s, d, n, kReplace);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{x.l, x.r}; }, true},
    {"BalanceCentredGivesTheMid",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       Rig::Hold(f.leftPosition, 0.0);
       Rig::Hold(f.rightPosition, 0.0);
       f.plugin.ApplyBalance(f.leftPosition, f.rightPosition, s, d, n, kReplace);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{0.5 * (x.l + x.r), 0.5 * (x.l + x.r)}; }},
    {"BalanceRampSwapsTheSides",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // The left source travels across while the right source already sits on the left. The left
       // output thus always has the whole right source, and the left source leaves it for the
       // right output.
       Rig::Move(f.leftPosition, -1.0, 1.0);
       Rig::Hold(f.rightPosition, -1.0);
       f.plugin.ApplyBalance(f.leftPosition, f.rightPosition, s, d, n, kReplace);
     },
     [](const Sample& x, int32_t k, int32_t n) {
       const double a = Ramp(-1.0, 1.0, k, n);
       return Pair{0.5 * (1 - a) * x.l + x.r, 0.5 * (1 + a) * x.l};
     }},
    {"MonoPanMixIsTheGainOnly",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // With one processed channel the pan setting of 0.5 must have no effect: neither a cut on
       // the left nor a write to the right buffer.
       f.plugin.processedChannelsPerBus = 1;
       Rig::Hold(f.gain, -6.0);
       Rig::Hold(f.pan, 0.5);
       f.plugin.ApplyPanoramaMix(f.gain, f.pan, s, d, n, 1.0, 0.0, kReplace);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{Db(-6) * x.l, x.priorR}; }},
    {"MonoStereoStagesCopyOrKeep",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // Five stereo stages run with settings that would change a stereo pair. In mono the first
       // three have to write a plain copy of the source and the two widening stages must leave the
       // buffer alone, so the exact source remains on the left.
       f.plugin.processedChannelsPerBus = 1;
       Rig::Hold(f.leftPosition, 0.5);
       Rig::Hold(f.rightPosition, 0.5);
       Rig::Hold(f.pan, 0.5);
       Rig::Hold(f.width, -1.0);
       f.plugin.ApplyBalance(f.leftPosition, f.rightPosition, s, d, n, kReplace);
       f.plugin.ApplyPanorama(f.pan, f.law, s[0], s[1], d[0], d[1], n, kReplace);
       f.plugin.ApplyPanoramaParameter(f.context, f.pan, f.law, s, d, n, kReplace);
       f.plugin.ApplyWidening(f.width, d, n, YPowerLaw::Linear);
       f.plugin.ApplyWideningParameter(f.context, f.width, d, n);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{x.l, x.priorR}; }, true},
    {"MonoPanoramaGainIsTheSquaredGain",
     [](Rig& f, const float* const* s, float* const* d, int32_t n) {
       // The squared gain still applies in mono, 0.5 * 0.5 = 0.25, and only the pan falls away.
       f.plugin.processedChannelsPerBus = 1;
       Rig::Hold(f.level, 0.5);
       Rig::Hold(f.pan, 0.5);
       f.plugin.ApplyPanoramaGainParameter(f.context, f.level, f.pan, s, d, n, kReplace);
     },
     [](const Sample& x, int32_t, int32_t) { return Pair{0.25 * x.l, x.priorR}; }},
};

class YAudioPluginBaseHelpersTierTest : public YTierTest {};
// The table runs once for each entry of kTierLevels, and TierName labels the runs, so a deviation
// in one tier is reported under that tier.
INSTANTIATE_TEST_SUITE_P(Tiers, YAudioPluginBaseHelpersTierTest, testing::ValuesIn(kTierLevels), TierName);

// Source and prior destination signals, crossing zero and of different slopes.
float SourceAt(int32_t channel, int32_t k) { return channel == 0 ? 0.8f - 0.013f * k : -0.6f + 0.011f * k; }
// Over 67 samples the prior runs from 0.3 to 0.564 on the left and from -0.2 to -0.53 on the
// right. It equals the source at no sample index, so a channel wrongly written or wrongly skipped
// shows.
float PriorAt(int32_t channel, int32_t k) { return channel == 0 ? 0.3f + 0.004f * k : -0.2f - 0.005f * k; }

// Within 1e-6 of the expected value relative to it, or to the signals' full scale of 1 near zero.
testing::AssertionResult Matches(float actual, double expected, bool exact) {
  // An expected 4 may be off by 4e-6 and an expected 0.01 by 1e-6. A NaN result fails either way,
  // because its comparisons are false. The exact form rounds the expected double to float before
  // comparing.
  const bool ok = exact ? static_cast<float>(expected) == actual
                        : std::fabs(actual - expected) <= 1e-6 * std::max(std::fabs(expected), 1.0);
  if (ok) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " where " << expected << " was expected";
}

TEST_P(YAudioPluginBaseHelpersTierTest, EveryCaseMatchesItsAnalyticValues) {
  // Long enough for every vector body and remainder of every tier.
  constexpr int32_t n = 67;
  // The assertions below end the test at the first deviation, so the trace with the case name and
  // the buffer arrangement is what tells where it happened.
  for (const HelperCase& c : kCases) {
    for (const bool inPlace : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : " into separate buffers"));
      std::vector<float> source[2];
      std::vector<float> destination[2];
      for (int32_t ch = 0; ch < 2; ++ch) {
        for (int32_t k = 0; k < n; ++k) {
          source[ch].push_back(SourceAt(ch, k));
          // The in-place run works on the destination buffer, so that one has to start with the
          // source signal.
          destination[ch].push_back(inPlace ? SourceAt(ch, k) : PriorAt(ch, k));
        }
      }
      float* d[2] = {destination[0].data(), destination[1].data()};
      float* s[2] = {source[0].data(), source[1].data()};
      float* const* from = inPlace ? d : s;
      // A fresh rig for each run: a helper moves the ramp states forward, and some cases change
      // the channel count. Either would carry over into the next case.
      HelperRig rig;
      c.run(rig, from, d, n);
      for (int32_t k = 0; k < n; ++k) {
        // The inputs are computed again and not read back, since an in-place run has overwritten
        // them by now.
        const Sample x{SourceAt(0, k), SourceAt(1, k), inPlace ? SourceAt(0, k) : PriorAt(0, k),
                       inPlace ? SourceAt(1, k) : PriorAt(1, k)};
        const Pair e = c.expected(x, k, n);
        ASSERT_TRUE(Matches(destination[0][k], e[0], c.exact)) << "left at " << k;
        ASSERT_TRUE(Matches(destination[1][k], e[1], c.exact)) << "right at " << k;
        // Only with separate buffers is there a source left to look at; in place the overwrite is
        // intended.
        if (!inPlace) {
          ASSERT_EQ(source[0][k], SourceAt(0, k)) << "the source stays";
          ASSERT_EQ(source[1][k], SourceAt(1, k)) << "the source stays";
        }
      }
    }
  }
}

TEST(YAudioPluginBaseHelpersTest, ARampMovesTheParameterOnlyOnce) {
  // The second block after a move is constant at the new value.
  HelperRig rig;
  std::vector<float> left(32, 1.0f);
  std::vector<float> right(32, 1.0f);
  float* pair[2] = {left.data(), right.data()};
  HelperRig::Move(rig.pan, 0.0, 1.0);
  HelperRig::Hold(rig.gain, 0.0);
  rig.plugin.ApplyPanoramaMix(rig.gain, rig.pan, pair, pair, 32, 1.0, 0.0, YChannelWrite::Replace);
  // The helper itself brings the ramp state up to the current value. Nothing else in between does,
  // so a second block without another move has no distance to ramp over.
  EXPECT_EQ(rig.pan.GetRampValue(), 1.0);
  // The first call worked in place, so the buffers need the constant 1 again before the second
  // block.
  std::fill(left.begin(), left.end(), 1.0f);
  std::fill(right.begin(), right.end(), 1.0f);
  rig.plugin.ApplyPanoramaMix(rig.gain, rig.pan, pair, pair, 32, 1.0, 0.0, YChannelWrite::Replace);
  for (int32_t k = 0; k < 32; ++k) {
    // At full right with both inputs at 1 the left is 0 and the right is 1 + 1 = 2. If the move
    // were taken again, the first sample would still be the centred pair 1 and 1.
    ASSERT_EQ(left[k], 0.0f);
    ASSERT_EQ(right[k], 2.0f);
  }
}

// The balance at the edges and the width at 0 settle at rest without their block forms: a copy (or
// nothing in place) that keeps every bit, signed zeros and NaN included. A block after a move
// places or widens, a position back at the edge ramps there first, and only the next block rests;
// a value a hair off its rest, within the threshold, still rests. Mono and stereo, in place and
// apart; the ramp states move exactly as the block forms move them.
TEST(YAudioPluginBaseHelpersTest, ABalanceOrWidthAtRestCopiesOrLeavesThePair) {
  constexpr int32_t n = 23;
  struct Step {
    const char* name;
    double leftFrom, leftTo, rightFrom, rightTo, widthFrom, widthTo;
    bool rests;  // both stages settle as a copy
  };
  // The rows read like one journey, but each runs on its own rig and sets its starting state
  // through Move. No row depends on the one before.
  const Step steps[] = {
      {"at rest", -1.0, -1.0, 1.0, 1.0, 0.0, 0.0, true},
      {"a hair off, within the threshold", -1.0, -1.0 + 5e-11, 1.0, 1.0 - 5e-11, 0.0, 5e-11, true},
      {"moving away", -1.0, -0.5, 1.0, 0.5, 0.0, -0.5, false},
      {"resting away", -0.5, -0.5, 0.5, 0.5, -0.5, -0.5, false},
      {"moving back", -0.5, -1.0, 0.5, 1.0, -0.5, 0.0, false},
      {"at rest again", -1.0, -1.0, 1.0, 1.0, 0.0, 0.0, true},
  };
  const float special[] = {0.0f, -0.0f, 1e-39f, std::numeric_limits<float>::quiet_NaN(), 0.75f, -0.3f};
  for (const int32_t channels : {1, 2}) {
    for (const bool inPlace : {true, false}) {
      for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + (channels == 1 ? " mono" : " stereo") + (inPlace ? " in place" : " apart"));
        HelperRig rig;
        rig.plugin.processedChannelsPerBus = channels;
        // Sets the ramp state to the first value and the current value to the second. In the row
        // that is a hair off they differ by 5e-11, so the helpers see a move too small to act on.
        Rig::Move(rig.leftPosition, step.leftFrom, step.leftTo);
        Rig::Move(rig.rightPosition, step.rightFrom, step.rightTo);
        Rig::Move(rig.width, step.widthFrom, step.widthTo);
        std::vector<float> source[2];
        std::vector<float> destination[2];
        for (int32_t ch = 0; ch < 2; ++ch) {
          for (int32_t k = 0; k < n; ++k) {
            // The first six samples are special values, shifted by three between the channels. At
            // index 0 the left has 0 and the right NaN, so mixing the channels at all would spread
            // the NaN and show.
            const float x = k < 6 ? special[(k + 3 * ch) % 6] : SourceAt(ch, k);
            source[ch].push_back(x);
            destination[ch].push_back(inPlace ? x : PriorAt(ch, k));
          }
        }
        float* d[2] = {destination[0].data(), destination[1].data()};
        float* s[2] = {source[0].data(), source[1].data()};
        // Only the balance can go from source to destination; the widening then works in place on
        // its output. The final buffer therefore holds both stages.
        rig.plugin.ApplyBalance(rig.leftPosition, rig.rightPosition, inPlace ? d : s, d, n, kReplace);
        rig.plugin.ApplyWidening(rig.width, d, n, YPowerLaw::Linear);
        for (int32_t ch = 0; ch < 2; ++ch) {
          for (int32_t k = 0; k < n; ++k) {
            const float x = source[ch][static_cast<size_t>(k)];
            const float got = destination[ch][static_cast<size_t>(k)];
            if (ch >= channels) {
              // The second channel is compared with what its buffer held before, which is its own
              // input in place and the prior signal apart.
              ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(inPlace ? x : PriorAt(ch, k)))
                  << "the unprocessed channel stays, at " << k;
            } else if (step.rests || channels == 1) {
              // The bits are compared because == would accept a lost sign on zero and would reject
              // a NaN that was kept correctly.
              ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(x)) << "channel " << ch << " at " << k;
            } else if (k >= 6) {
              // Placed at half gain each, then widened with the ramps of both stages.
              const double a = Ramp(step.leftFrom, step.leftTo, k, n);
              const double b = Ramp(step.rightFrom, step.rightTo, k, n);
              const double l = SourceAt(0, k);
              const double r = SourceAt(1, k);
              // With the positions resting at -0.5 and 0.5 the left becomes 0.75 * l + 0.25 * r
              // and the right its mirror. The width of -0.5 then gives w = 0.5 and a left output
              // of 0.625 * l + 0.375 * r. The special samples are left out here, as a NaN in one
              // channel reaches both.
              const Pair placed = {0.5 * ((1 - a) * l + (1 - b) * r), 0.5 * ((1 + a) * l + (1 + b) * r)};
              const Pair e = Widened(placed[0], placed[1], 1.0 + Ramp(step.widthFrom, step.widthTo, k, n));
              ASSERT_TRUE(Matches(got, e[static_cast<size_t>(ch)], false)) << "channel " << ch << " at " << k;
            }
          }
        }
        // A move is taken once: the ramp states stand at the current values after the block, and
        // a rest leaves them where they were.
        const bool moved = !step.rests && channels == 2;
        // In the row that is a hair off, the state must still be exactly -1 and not -1 + 5e-11: a
        // rest does not take over the small difference. In mono the states also stay at the first
        // values, even for a real move.
        EXPECT_EQ(rig.leftPosition.GetRampValue(), moved ? step.leftTo : step.leftFrom);
        EXPECT_EQ(rig.rightPosition.GetRampValue(), moved ? step.rightTo : step.rightFrom);
        EXPECT_EQ(rig.width.GetRampValue(), moved ? step.widthTo : step.widthFrom);
      }
    }
  }
}

// ---- a gain at rest against its ramp form ----

// Both forms of one helper over a block: the gain held by its kind (settled inline at rest) and the
// same gain through YRangeParameter (always its block ramp).
enum class GainHelper { InPlace, Power, To, ToChannel };

// Holds one gain of each specialised kind, in decibels and as a squared level. The ranges include
// the values of the cases, among them a level of 0.
struct RestRig {
  RestRig() {
    plugin.processedChannelsPerBus = 2;
    decibels.GetSetting()->SetRange(-60.0, 24.0);
    DefineRangeParameter(decibels, &plugin, YString("Gain"), YString("gain"), YTinyString());
    level.GetSetting()->SetRange(0.0, 2.0);
    DefineRangeParameter(level, &plugin, YString("Level"), YString("level"), YTinyString());
  }
  YAudioPluginBase plugin;
  YGainParameter decibels;
  YLevelGainParameter level;
};

// The type of Gain decides which form runs: a derived kind reaches its own overload, while a
// reference to YRangeParameter reaches the general one. The caller therefore picks the form with a
// cast.
template <class Gain>
void RunGainHelper(YAudioPluginBase& plugin, Gain& gain, GainHelper helper, const float* const* source,
                   float* const* destination, int32_t n) {
  switch (helper) {
    case GainHelper::InPlace:
      // The two helpers that work on a single set of buffers need the source copied in first. The
      // other two read the source themselves.
      plugin.CopyChannels(source, destination, n);
      plugin.ApplyGainRamp(gain, destination, n, 1.0);
      break;
    case GainHelper::Power:
      plugin.CopyChannels(source, destination, n);
      // The exponent 0.5 takes the root of the gain, so a value whose float is not quite 1 may
      // become 1 here.
      plugin.ApplyGainRampPower(gain, destination, n, 1.0, 0.5);
      break;
    case GainHelper::To:
      plugin.ApplyGainRampTo(gain, source, destination, n, 1.0, YChannelWrite::Replace);
      break;
    case GainHelper::ToChannel:
      // Two calls for one block, one per channel, with the same gain. The held and the plain form
      // must also agree on the second call, after the first has dealt with any move.
      for (int32_t c = 0; c < 2; ++c) {
        plugin.ApplyGainRampToChannel(gain, source[c], destination[c], n, 1.0, YChannelWrite::Replace);
      }
      break;
  }
}

TEST(YAudioPluginBaseHelpersTest, AGainAtRestAppliesExactlyWhatItsRampFormApplies) {
  // Every float a block can carry: signed zeros, denormals (flushed here, as in a block), the
  // smallest normals, infinities and NaN, beside plain samples.
  const float special[] = {0.0f,
                           -0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min(),
                           1e-39f,
                           std::numeric_limits<float>::min(),
                           -std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           0.75f,
                           -0.3f};
  constexpr int32_t n = 37;
  // The two values drive both kinds: amplitude selects the level, whose 0.6 acts as a gain of
  // 0.36, or the decibel gain.
  struct Case {
    const char* name;
    bool amplitude;  // the level gain (squared) rather than the dB gain
    double from;     // the value before the first block
    double to;       // the value of both blocks: from == to holds, else the first block ramps
  };
  const Case cases[] = {
      {"dB unity at rest", false, 0.0, 0.0},
      {"dB cut at rest", false, -6.0, -6.0},
      {"dB boost at rest", false, 7.25, 7.25},
      {"dB ramp arriving at unity", false, -12.0, 0.0},
      // Not unity, but its float (and its root) is: the power form multiplies by 1, which flushes
      // a denormal, where the plain forms leave the buffer.
      {"dB a hair above unity at rest", false, 1e-7, 1e-7},
      {"dB ramp arriving at a cut", false, 0.0, -3.5},
      {"level unity at rest", true, 1.0, 1.0},
      {"level at rest", true, 0.6, 0.6},
      {"level silent at rest", true, 0.0, 0.0},
      {"level ramp arriving at unity", true, 0.25, 1.0},
      {"level ramp arriving", true, 1.0, 1.5},
  };
  // Applies until the end of the test, so both forms run under the same treatment of denormals and
  // their bits can be compared.
  const YFlushToZeroGuard flush;
  for (const Case& c : cases) {
    for (const GainHelper helper : {GainHelper::InPlace, GainHelper::Power, GainHelper::To, GainHelper::ToChannel}) {
      for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + " helper " + std::to_string(static_cast<int>(helper)) +
                     (inPlace ? " in place" : " apart"));
        // Two rigs, because each call advances the ramp state of its gain. With a shared rig the
        // second form would find the move already taken.
        RestRig held;    // called with the gain's kind
        RestRig plain;   // called through YRangeParameter
        for (RestRig* rig : {&held, &plain}) {
          // The cast gives both branches of the conditional the common base type; without it the
          // two unrelated kinds could not share one expression.
          YRangeParameter& g = c.amplitude ? static_cast<YRangeParameter&>(rig->level) : rig->decibels;
          HelperRig::Move(g, c.from, c.to);
        }
        // Three blocks: the first may ramp, and the two after it are at rest, so arriving at a
        // rest and staying there are both covered.
        for (int32_t block = 0; block < 3; ++block) {
          std::vector<float> source[2];
          std::vector<float> outHeld[2];
          std::vector<float> outPlain[2];
          for (int32_t ch = 0; ch < 2; ++ch) {
            for (int32_t k = 0; k < n; ++k) {
              // The index moves on by 5 for the second channel and by 1 per block. With 37 samples
              // and 13 values each value occurs in each channel of each block, at changing
              // positions.
              const size_t i = static_cast<size_t>(k + 5 * ch + block) % std::size(special);
              source[ch].push_back(special[i]);
            }
            // Apart, both outputs start at the same 0.5, so a sample that one form writes and the
            // other skips shows as a difference.
            outHeld[ch] = inPlace ? source[ch] : std::vector<float>(n, 0.5f);
            outPlain[ch] = outHeld[ch];
          }
          const float* from[2] = {source[0].data(), source[1].data()};
          float* toHeld[2] = {outHeld[0].data(), outHeld[1].data()};
          float* toPlain[2] = {outPlain[0].data(), outPlain[1].data()};
          // The branches differ only in which gain is passed. The held rig passes the derived type
          // and the plain rig the cast base reference, which is the whole difference between the
          // two forms.
          if (c.amplitude) {
            RunGainHelper(held.plugin, held.level, helper, inPlace ? toHeld : from, toHeld, n);
            RunGainHelper(plain.plugin, static_cast<YRangeParameter&>(plain.level), helper, inPlace ? toPlain : from,
                          toPlain, n);
          } else {
            RunGainHelper(held.plugin, held.decibels, helper, inPlace ? toHeld : from, toHeld, n);
            RunGainHelper(plain.plugin, static_cast<YRangeParameter&>(plain.decibels), helper,
                          inPlace ? toPlain : from, toPlain, n);
          }
          for (int32_t ch = 0; ch < 2; ++ch) {
            for (int32_t k = 0; k < n; ++k) {
              // Compared as bits because the outputs contain NaN, which never equals itself, and
              // signed zeros, which == does not tell apart.
              ASSERT_EQ(std::bit_cast<uint32_t>(outHeld[ch][static_cast<size_t>(k)]),
                        std::bit_cast<uint32_t>(outPlain[ch][static_cast<size_t>(k)]))
                  << "block " << block << " channel " << ch << " sample " << k;
            }
          }
        }
        // After the blocks the gain rests, and the constant it keeps is its block ramp's start.
        YRangeParameter& g = c.amplitude ? static_cast<YRangeParameter&>(held.level) : held.decibels;
        double start = 0.0;
        double step = 0.0;
        // No ramp is reported, since the move was taken in the first block. The constant gain,
        // including the factor 2, is then in start and the step is 0.
        EXPECT_FALSE(g.GetBlockRamp(n, start, step, 2.0));
        double kept = 0.0;
        // Given the same factor of 2 as the ramp above, so the kept constant can be compared with
        // start down to the last bit of the double.
        const bool resting = c.amplitude ? held.level.RestingBlockGain(2.0, kept)
                                         : held.decibels.RestingBlockGain(2.0, kept);
        EXPECT_TRUE(resting);
        EXPECT_EQ(std::bit_cast<uint64_t>(kept), std::bit_cast<uint64_t>(start));
        EXPECT_EQ(step, 0.0);
      }
    }
  }
}

TEST(YAudioPluginBaseHelpersTest, APanAtRestTakesTheLawOfEachBlock) {
  // The law factor is kept between blocks: a law changed while the pan rests applies from the next
  // block exactly as a plug-in that never saw the earlier law applies it.
  constexpr int32_t n = 19;
  struct Step {
    double pan;
    double law;
  };
  // The second row repeats the first so that the pan is at rest. The next three change only the
  // law. After that both move, then the law changes at the centre, where it must not matter, and
  // the last row goes to the edge.
  const Step steps[] = {{0.5, 3.0}, {0.5, 3.0}, {0.5, 0.0}, {0.5, 6.0}, {0.5, 3.0}, {-0.25, 4.5},
                        {-0.25, 4.5}, {0.0, 4.5}, {0.0, 0.0}, {1.0, 0.0}};
  // Lives through the whole sequence and so carries its kept law factor from row to row, while the
  // fresh rig in the loop starts each row without any history.
  HelperRig kept;
  for (const Step& step : steps) {
    SCOPED_TRACE("pan " + std::to_string(step.pan) + " law " + std::to_string(step.law));
    HelperRig fresh;
    for (HelperRig* rig : {&kept, &fresh}) {
      // Hold and not Move: the pan jumps to its value without a ramp, so both rigs use a constant
      // pan for the block.
      HelperRig::Hold(rig->pan, step.pan);
      HelperRig::Hold(rig->law, step.law);
    }
    std::vector<float> left[2];
    std::vector<float> right[2];
    // Index 0 belongs to the kept rig and index 1 to the fresh one. Both start from the same
    // signal, because the calls work in place.
    for (int32_t r = 0; r < 2; ++r) {
      for (int32_t k = 0; k < n; ++k) {
        left[r].push_back(SourceAt(0, k));
        right[r].push_back(SourceAt(1, k));
      }
    }
    kept.plugin.ApplyPanorama(kept.pan, kept.law, left[0].data(), right[0].data(), left[0].data(), right[0].data(), n,
                              YChannelWrite::Replace);
    fresh.plugin.ApplyPanorama(fresh.pan, fresh.law, left[1].data(), right[1].data(), left[1].data(), right[1].data(),
                               n, YChannelWrite::Replace);
    for (int32_t k = 0; k < n; ++k) {
      // The two rigs must agree exactly, which shows that no earlier law lingers. The analytic
      // check after it shows that the shared result is also the right one, within the tolerance.
      ASSERT_EQ(left[0][static_cast<size_t>(k)], left[1][static_cast<size_t>(k)]) << "left at " << k;
      ASSERT_EQ(right[0][static_cast<size_t>(k)], right[1][static_cast<size_t>(k)]) << "right at " << k;
      // The law enters as law - 6 dB: 3 gives a factor of 0.708 at the edge, 6 gives 1 and 0 gives
      // 0.501.
      const Pair e = Panned(SourceAt(0, k), SourceAt(1, k), 1.0, step.pan, Db(step.law - 6.0));
      ASSERT_TRUE(Matches(left[0][static_cast<size_t>(k)], e[0], false)) << "left at " << k;
      ASSERT_TRUE(Matches(right[0][static_cast<size_t>(k)], e[1], false)) << "right at " << k;
    }
  }
}

// ---- falling meters ----

class YAudioPluginBaseMetersTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    // The base class sets up first and the rig is made after it. TearDown goes the other way
    // round, so the plug-in and its parameters exist only while the base set-up does.
    model_test::YSystemTest::SetUp();
    rig_ = std::make_unique<HelperRig>();
    // The fall per sample: after kRate samples, one second, a held reading is down to 1/e, about
    // 0.368. The linear step below adds up to 40 units over the same second.
    rig_->plugin.meterFallFactor = std::exp(-1.0 / kRate);
    rig_->plugin.meterFallStep = 40.0 / kRate;
  }
  void TearDown() override {
    rig_.reset();
    model_test::YSystemTest::TearDown();
  }
  static constexpr double kRate = 48000.0;
  std::unique_ptr<HelperRig> rig_;
};

TEST_F(YAudioPluginBaseMetersTest, MetersTakePeaksAndFall) {
  YRangeParameter& meter = rig_->level;  // 0 ... 2
  YAudioPluginBase& plugin = rig_->plugin;
  const double fall = std::exp(-1.0 / kRate);
  struct Step {
    const char* what;
    std::function<void()> call;
    double expected;
  };
  HelperRig::Hold(meter, 1.0);
  // The order matters, as each row starts from the reading the previous one left. The fall over
  // 480 samples gives 1.5 * exp(-0.01) = 1.485, and the linear row drops 480 * 40 / 48000 = 0.4
  // from the limited 2.0.
  const Step steps[] = {
      {"a higher value is taken at once", [&] { plugin.SetParameterFalling(meter, 1.5, 480); }, 1.5},
      {"silence falls by F per sample", [&] { plugin.SetParameterFalling(meter, 0.0, 480); }, 1.5 * std::pow(fall, 480)},
      {"a value above the range is limited", [&] { plugin.SetParameterFalling(meter, 7.0, 1); }, 2.0},
      {"the linear form falls by 40 a second", [&] { plugin.SetParameterFallingLinear(meter, 0.0, 480); }, 2.0 - 0.4},
      {"and stops at the range", [&] { plugin.SetParameterFallingLinear(meter, 0.0, 48000); }, 0.0},
      {"a NaN is passed over", [&] { plugin.SetParameterFalling(meter, std::nan(""), 0); }, 0.0},
  };
  for (const Step& step : steps) {
    // The flags are cleared before each call so that a raised flag comes from that call. They are
    // expected even in the last row, where the reading is 0 before and after.
    meter.GetSetting()->ClearChanged();
    meter.ClearCurrentChanged();
    step.call();
    EXPECT_NEAR(meter.GetCurrentValue(), step.expected, 1e-12) << step.what;
    // The reading is kept in two places, the parameter and its setting, and a meter call has to
    // update both to the same value.
    EXPECT_EQ(meter.GetSetting()->GetValue(), meter.GetCurrentValue()) << step.what;
    EXPECT_TRUE(meter.WasCurrentChanged()) << step.what;
    EXPECT_TRUE(meter.GetSetting()->WasChanged()) << step.what;
  }
}

TEST_F(YAudioPluginBaseMetersTest, TheDecibelMeterHoldsTheDeepestReduction) {
  YRangeParameter& meter = rig_->gain;  // -60 ... 24 dB
  YAudioPluginBase& plugin = rig_->plugin;
  HelperRig::Hold(meter, 0.0);
  // The argument is a gain, not a reduction: 0.5 reads as -6.02 dB.
  plugin.SetParameterFallingDecibel(meter, 0.5, 64);
  EXPECT_NEAR(meter.GetCurrentValue(), 20 * std::log10(0.5), 1e-9);
  // A lighter reduction does not replace it; the held one decays towards 0 dB.
  plugin.SetParameterFallingDecibel(meter, 0.9, 4800);
  // What decays is the reduction 1 - 0.5 = 0.5 as a linear amount. After 4800 samples it is 0.5 *
  // exp(-0.1) = 0.452, which reads -5.23 dB. The new gain of 0.9 is a reduction of only 0.1 and
  // does not take over.
  const double held = 0.5 * std::exp(-4800.0 / kRate);
  EXPECT_NEAR(meter.GetCurrentValue(), 20 * std::log10(1.0 - held), 1e-9);
  // A gain of 0 has no finite decibel value, so the reading has to be caught at the lower end of
  // the range.
  plugin.SetParameterFallingDecibel(meter, 0.0, 1);
  EXPECT_EQ(meter.GetCurrentValue(), -60.0) << "a full reduction is limited to the range";
}

// The pair form a slot's meters take must leave both rows exactly as the two single forms do, peak
// by peak: within the range, above it, silent, NaN, infinite and tiny.
TEST_F(YAudioPluginBaseMetersTest, ThePeakPairEqualsTheTwoSingleForms) {
  HelperRig single;
  // Both rigs need the same fall factor and step, as the comparison below is exact.
  single.plugin.meterFallFactor = rig_->plugin.meterFallFactor;
  single.plugin.meterFallStep = rig_->plugin.meterFallStep;
  // The law parameter serves as the decibel meter here, so its range of 0 to 12 is replaced with
  // one that has room for negative readings.
  for (HelperRig* rig : {rig_.get(), &single}) rig->law.GetSetting()->SetRange(-60.0, 6.0);
  struct Step {
    double peak;
    int32_t n;
  };
  // The last rows fall by one sample each below a held reading, a little and a lot: just under it,
  // an octave under (where the fraction is smallest), and far under.
  const Step steps[] = {{0.25, 64}, {4.0, 256}, {0.0, 480}, {std::nan(""), 64}, {0.5, 0},
                        {INFINITY, 32}, {1e-12, 48000}, {0.01, 512}, {0.8, 1}, {0.79999, 1},
                        {0.5000001, 1}, {0.4, 1}, {0.2, 1}, {0.0031, 1}, {1.0, 1}, {0.99, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.peak);
    for (HelperRig* rig : {rig_.get(), &single}) {
      rig->level.ClearCurrentChanged();
      rig->law.ClearCurrentChanged();
      rig->level.GetSetting()->ClearChanged();
      rig->law.GetSetting()->ClearChanged();
    }
    rig_->plugin.SetPeakMeters(rig_->level, rig_->law, step.peak, step.n);
    single.plugin.SetParameterFalling(single.level, std::sqrt(step.peak), step.n);
    // The lower bound of 1e-10 keeps the logarithm finite for silence and gives -200, far below
    // the range. The order in std::max matters: with the peak first a NaN is returned as it is and
    // reaches the meter, where the other order would turn it into the bound.
    single.plugin.SetParameterFallingLinear(single.law, std::log(std::max(step.peak, 1e-10)) * 8.685889638065037, step.n);
    // Compares each meter of the pair form with its counterpart: the value, the value in the
    // setting and both changed flags. The equality is exact, without a tolerance.
    for (const auto& [pair, one] : {std::pair{&rig_->level, &single.level}, std::pair{&rig_->law, &single.law}}) {
      EXPECT_EQ(pair->GetCurrentValue(), one->GetCurrentValue());
      EXPECT_EQ(pair->GetSetting()->GetValue(), one->GetSetting()->GetValue());
      EXPECT_EQ(pair->WasCurrentChanged(), one->WasCurrentChanged());
      EXPECT_EQ(pair->GetSetting()->WasChanged(), one->GetSetting()->WasChanged());
    }
  }
}

// The forms that take the block's parts (the root, the decibels, the fall and the drop a caller
// keeps) leave every row exactly as the forms that take the peak and the length, step by step: the
// peak pair, the falling linear meter and the falling reduction, over lengths from 0 to a second,
// with peaks within the range, above it, silent, NaN, infinite and tiny, and back to the rest.
TEST_F(YAudioPluginBaseMetersTest, ThePartsFormsEqualTheFormsThatTakeTheLength) {
  HelperRig parts;
  parts.plugin.meterFallFactor = rig_->plugin.meterFallFactor;
  parts.plugin.meterFallStep = rig_->plugin.meterFallStep;
  for (HelperRig* rig : {rig_.get(), &parts}) {
    // The law and width parameters are lent to the decibel meter and the reduction meter. The
    // reduction reads from -40 to 0 and starts at 0, its rest.
    rig->law.GetSetting()->SetRange(-60.0, 6.0);
    rig->width.GetSetting()->SetRange(-40.0, 0.0);
    HelperRig::Hold(rig->width, 0.0);
  }
  struct Step {
    double peak;
    int32_t n;
  };
  // One row lasts 40 seconds of samples. The held reduction shrinks there by exp(-40), about
  // 4e-18, which is lost when it is subtracted from 1, so the meter arrives at exactly 0 dB.
  const Step steps[] = {{0.25, 64}, {4.0, 256}, {0.0, 1}, {0.0, 480}, {std::nan(""), 64}, {0.5, 0},
                        {INFINITY, 32}, {1e-12, 48000}, {0.01, 512}, {0.8, 1}, {0.99, 64}, {1.0, 48000},
                        {1.0, 48000 * 40}, {1.0, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.peak);
    SCOPED_TRACE(step.n);
    // Side 0 takes the length and side 1 the parts. Both list their parameters in the same order,
    // so that index k means the same meter on both sides in the comparison.
    YRangeParameterOf<YValueSetting>* rows[2][4] = {
        {&rig_->level, &rig_->law, &rig_->mix, &rig_->width}, {&parts.level, &parts.law, &parts.mix, &parts.width}};
    for (auto& side : rows) {
      for (YRangeParameterOf<YValueSetting>* row : side) {
        row->ClearCurrentChanged();
        row->GetSetting()->ClearChanged();
      }
    }
    YAudioPluginBase& plugin = rig_->plugin;
    plugin.SetPeakMeters(rig_->level, rig_->law, step.peak, step.n);
    plugin.SetParameterFalling(rig_->mix, step.peak, step.n);
    // The peak read as a gain: a reduction of 1 - peak, none for a peak of 1 and more.
    plugin.SetParameterFallingDecibel(rig_->width, step.peak, step.n);
    // The parts are worked out here as a caller would keep them: the fall is the factor raised to
    // the length, 1 for a length of 0, and the drop is the length times the step. One fall serves
    // three calls.
    const double fall = std::pow(parts.plugin.meterFallFactor, static_cast<double>(step.n));
    // The forms that take the parts are static and know nothing of the plug-in's fall factor or
    // step. Both must therefore be contained in the arguments.
    YAudioPluginBase::SetPeakMetersFrom(parts.level, parts.law, std::sqrt(step.peak),
                                        YAudioPluginBase::PeakDecibels(step.peak), fall,
                                        step.n * parts.plugin.meterFallStep);
    YAudioPluginBase::SetFallingFrom(parts.mix, step.peak, fall);
    YAudioPluginBase::SetFallingDecibelFrom(parts.width, step.peak, fall);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(rows[1][k]->GetCurrentValue(), rows[0][k]->GetCurrentValue()) << k;
      EXPECT_EQ(rows[1][k]->GetSetting()->GetValue(), rows[0][k]->GetSetting()->GetValue()) << k;
      EXPECT_EQ(rows[1][k]->WasCurrentChanged(), rows[0][k]->WasCurrentChanged()) << k;
      EXPECT_EQ(rows[1][k]->GetSetting()->WasChanged(), rows[0][k]->GetSetting()->WasChanged()) << k;
    }
  }
  EXPECT_EQ(parts.width.GetCurrentValue(), 0.0) << "the reduction ends at its rest";
}

// ---- long blocks ----

struct LongBlockRun {
  // Points to the buffers and does not own them. The test keeps them alive and joins the thread
  // before it reads them.
  std::vector<float>* left;
  std::vector<float>* right;
};

// The per-sample helpers at every size class of their scratch: each a fresh rig, so runs repeat.
void RunPerSampleHelpers(std::vector<float>& left, std::vector<float>& right) {
  const int32_t n = static_cast<int32_t>(left.size());
  // The dry signal is copied before the first helper overwrites the buffers, because the last
  // stage mixes it back in.
  std::vector<float> dryLeft(left);
  std::vector<float> dryRight(right);
  const float* dry[2] = {dryLeft.data(), dryRight.data()};
  float* pair[2] = {left.data(), right.data()};
  HelperRig rig;
  // These four parameters are modulated, which sends their helpers through the per-sample path.
  // The two balance positions further down are only held.
  rig.Modulate(rig.pan, -1.0, 1.0);
  rig.Modulate(rig.level, 0.5, 1.5);
  rig.Modulate(rig.mix, 0.25, 0.75);
  rig.Modulate(rig.gain, 3.0, -3.0);
  rig.plugin.ApplyPanoramaGainParameter(rig.context, rig.level, rig.pan, pair, pair, n, YChannelWrite::Replace);
  rig.plugin.ApplyPanoramaParameter(rig.context, rig.pan, rig.law, pair, pair, n, YChannelWrite::Replace);
  rig.plugin.ApplyGainParameter(rig.context, rig.gain, pair, pair, n, 1.0f, 2);
  HelperRig::Hold(rig.leftPosition, -0.5);
  HelperRig::Hold(rig.rightPosition, 0.25);
  rig.plugin.ApplyBalance(rig.leftPosition, rig.rightPosition, pair, pair, n, YChannelWrite::Replace);
  // Must come last: it mixes the untouched copy with what the stages before have left in the pair.
  rig.plugin.ApplyDryWetMix(rig.context, rig.mix, dry, pair, n, YPowerLaw::ConstantPower);
}

void* RunOnSmallStack(void* argument) {
  LongBlockRun* run = static_cast<LongBlockRun*>(argument);
  // Does the same work as the reference run, only on the thread's own stack.
  RunPerSampleHelpers(*run->left, *run->right);
  return nullptr;
}

TEST(YAudioPluginBaseHelpersTest, AHostSizedBlockRunsOnASmallStack) {
  constexpr int32_t n = 8192;
  std::vector<float> left(n);
  std::vector<float> right(n);
  for (int32_t k = 0; k < n; ++k) {
    left[k] = std::sin(0.01f * k);
    right[k] = std::cos(0.013f * k);
  }
  std::vector<float> referenceLeft(left);
  std::vector<float> referenceRight(right);
  // The reference runs on the calling thread with its usual stack and on copies, so the signal for
  // the small stack is still untouched.
  RunPerSampleHelpers(referenceLeft, referenceRight);

  LongBlockRun run{&left, &right};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // 8192 floats take 32 KiB, so two whole-block arrays on the stack would already use up these 64
  // KiB. The helpers can only pass if their scratch for long blocks lives elsewhere.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, RunOnSmallStack, &run), 0);
  // The join makes the thread's writes visible here and ends its use of run and the buffers, which
  // the comparison relies on.
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  for (int32_t k = 0; k < n; ++k) {
    // Exact equality is possible because both runs start from equal signals and each builds a
    // fresh rig.
    ASSERT_EQ(BitsOf(left[k]), BitsOf(referenceLeft[k])) << k;
    ASSERT_EQ(BitsOf(right[k]), BitsOf(referenceRight[k])) << k;
  }
}

TEST(YAudioPluginBaseHelpersTest, NothingIsAllocatedAfterWarmUp) {
  constexpr int32_t n = 4096;
  std::vector<float> left(n, 0.25f);
  std::vector<float> right(n, -0.25f);
  RunPerSampleHelpers(left, right);  // the pool gets its blocks
  // The rig, its modulations and the buffers are made before counting starts, since setting these
  // up may allocate. Only the helper calls are measured.
  HelperRig rig;
  rig.Modulate(rig.mix, 0.0, 1.0);
  rig.Modulate(rig.width, 0.0, 0.5);
  HelperRig::Move(rig.gain, -3.0, 3.0);
  HelperRig::Move(rig.pan, 0.0, 0.5);
  HelperRig::Hold(rig.leftPosition, 0.0);
  HelperRig::Hold(rig.rightPosition, 0.0);
  float* pair[2] = {left.data(), right.data()};
  // Covers moving gain and pan, a held balance, and modulated width and mix at the block length
  // used for the warm-up. A longer block than that could need scratch that has not been provided
  // yet.
  const int64_t allocations = model_test::CountAllocations([&] {
    rig.plugin.ApplyPanoramaMix(rig.gain, rig.pan, pair, pair, n, 1.0, 0.0, YChannelWrite::Replace);
    rig.plugin.ApplyBalance(rig.leftPosition, rig.rightPosition, pair, pair, n, YChannelWrite::Replace);
    rig.plugin.ApplyWideningParameter(rig.context, rig.width, pair, n);
    rig.plugin.ApplyDryWetMix(rig.context, rig.mix, pair, pair, n, YPowerLaw::ConstantPower);
  });
  EXPECT_EQ(allocations, 0);
}

}  // namespace
