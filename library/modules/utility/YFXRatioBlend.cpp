/*
 * Turns a ratio into a pair of crossfade gains and mixes two signals with them: gs weighs the side
 * chain or upper input, gm the main or lower one. The single form first applies gain, volume and
 * panorama to the main input, then blends in the side chain; the multi form spreads the ratio over
 * its input buses and blends the two neighbours around the position. A resting ratio needs one
 * gain pair per block, a moving or modulated one needs arrays of gains. These arrays are members
 * sized in ResetPlayState, so longer blocks run in pieces or borrow pool memory. lawIndex_ is
 * refreshed from Mode before the gains are computed.
 */
#include "modules/utility/YFXRatioBlend.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "dsp/filters/YCrossfadeLaw.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "modules/utility/YUtilityDetail.h"
#include "plugin/modular/YModuleCatalogueIds.h"
#include "plugin/multiband/YAudioPluginMB.h"

namespace {

using yutility_detail::kInitialScratch;

// The position in this table is the law number used by LawAt and PositionGains, so entries and
// switch cases must keep the same order.
constexpr const char* kBlendLawNames[YFXRatioBlend::kLawCount] = {
    "Squared", "Linear", "Constant power", "Transition", "Fade", "Fade smooth", "Cut", "Cut smooth"};
// The mode parameter is given the address of a pointer to the names, which needs a named pointer
// object; the array alone has a different type.
const char* const* const gBlendLawNames = kBlendLawNames;

// Channel pointers of one piece of a long block.
constexpr int32_t kMaxPointers = 256;

// The laws' gains at one position in single precision, for positions outside 0 ... 1.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;

// Bytes of a pool block of n floats; beyond the pool's 32-bit sizes it cannot be had.
int32_t BlockBytes(int32_t n) {
  // The product is formed in 64 bits because it can pass the 32-bit range: 2^29 floats are 2^31
  // bytes, one more than INT32_MAX. The exception lands in the same handlers as a failed pool
  // allocation.
  const int64_t bytes = static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(float));
  if (bytes > INT32_MAX) throw std::bad_alloc();
  return static_cast<int32_t>(bytes);
}

// sin a for |a| <= pi/2 by its Taylor series to a^15 in double: the truncation stays below 1e-11
// there, far below a float gain's resolution.
inline double QuarterTurnSine(double a) noexcept {
  // Evaluated by nested multiplication in a squared, so only odd powers arise and the result keeps
  // the sign of a.
  const double a2 = a * a;
  return a * (1.0 + a2 * (-1.0 / 6.0 + a2 * (1.0 / 120.0 + a2 * (-1.0 / 5040.0 + a2 * (1.0 / 362880.0 +
         a2 * (-1.0 / 39916800.0 + a2 * (1.0 / 6227020800.0 + a2 * (-1.0 / 1307674368000.0))))))));
}

constexpr double kPiD = std::numbers::pi;
constexpr double kHalfPiD = kPiD / 2.0;
// 0.5 sin(min(a, pi/2)) + 0.5 for a >= -pi/2.
inline double HalfQuarterTurnSine(double a) noexcept { return 0.5 * QuarterTurnSine(std::min(a, kHalfPiD)) + 0.5; }

inline float HalfSine(float a) noexcept { return 0.5f * std::sin(std::min(a, kHalfPi)) + 0.5f; }

// In each numbered law gm at x equals gs at 1 - x, so the two signals swap roles symmetrically. At
// x = 0.5 the squared law gives 0.25 each, linear 0.5 and constant power about 0.707, while laws 3
// to 7 have both signals at full gain there.
inline void LawAt(int32_t law, float x, float& gs, float& gm) noexcept {
  constexpr float pi = kPi;
  constexpr float halfPi = kHalfPi;
  auto halfSine = HalfSine;
  switch (law) {
    case 0: gs = x * x; gm = (1.0f - x) * (1.0f - x); return;
    case 1: gs = x; gm = 1.0f - x; return;
    case 2: gs = std::sin(x * halfPi); gm = std::cos(x * halfPi); return;
    case 3: gs = std::min(2.0f * x, 1.0f); gm = std::min(2.0f - 2.0f * x, 1.0f); return;
    case 4: gs = std::sin(std::min(pi * x, halfPi)); gm = std::sin(std::min(pi - pi * x, halfPi)); return;
    // The caps hold a gain at 1 once its sine has peaked. Laws 4 and 5 reach full gs at x = 0.5,
    // laws 6 and 7 already at x = 0.25, so these two overlap for half of the range.
    case 5: gs = halfSine(2.0f * pi * x - halfPi); gm = halfSine(3.0f * halfPi - 2.0f * pi * x); return;
    case 6: gs = std::sin(std::min(2.0f * pi * x, halfPi)); gm = std::sin(std::min(2.0f * pi - 2.0f * pi * x, halfPi)); return;
    case 7: gs = halfSine(4.0f * pi * x - halfPi); gm = halfSine(7.0f * halfPi - 4.0f * pi * x); return;
    // An unknown law number passes the main signal alone.
    default: gs = 0.0f; gm = 1.0f; return;
  }
}

}  // namespace

// ---- the laws over a block ----

void YFXRatioBlend::RampGains(int32_t law, double start, double step, int32_t n, float* gs, float* gm) noexcept {
  // Fills gains for positions start, start + step and so on up to start + (n - 1) * step; the end
  // point itself belongs to the next block. From 0.2 with step 0.1 and n = 4 the positions are
  // 0.2, 0.3, 0.4 and 0.5. Only the constant power law has its own path, which also holds for
  // positions outside 0 ... 1.
  if (law == 2 && n > 0) {
    // sin and cos of an evenly stepped angle by rotation in double, no transcendental call per
    // sample: eight lanes at angles a + j t (j = 0 ... 7) turn by 8 t at a time, so that eight
    // independent recurrences run side by side instead of one chain of dependent steps. In double the
    // rounding that builds up over a few hundred turns stays near 1e-14, far below a float gain's
    // resolution; the lanes are anchored again every kAnchor samples all the same.
    constexpr double halfPi = std::numbers::pi / 2.0;
    constexpr int32_t kLanes = 8;
    constexpr int32_t kAnchor = 1024;
    const double turn = step * halfPi;
    double laneSin[kLanes];
    double laneCos[kLanes];
    laneSin[0] = 0.0;
    laneCos[0] = 1.0;
    const double turnSin = std::sin(turn);
    const double turnCos = std::cos(turn);
    // Builds sin(j t) and cos(j t) for each lane by the angle addition formulas, so two library
    // calls serve all eight offsets.
    for (int32_t j = 1; j < kLanes; ++j) {
      laneSin[j] = laneSin[j - 1] * turnCos + laneCos[j - 1] * turnSin;
      laneCos[j] = laneCos[j - 1] * turnCos - laneSin[j - 1] * turnSin;
    }
    // One more step beyond the last lane gives the sine and cosine of 8 t, the turn that moves
    // every lane to its next sample.
    const double wideSin = laneSin[kLanes - 1] * turnCos + laneCos[kLanes - 1] * turnSin;
    const double wideCos = laneCos[kLanes - 1] * turnCos - laneSin[kLanes - 1] * turnSin;
    for (int32_t anchor = 0; anchor < n; anchor += kAnchor) {
      // Computed from start and the sample index, not from the previous stretch, so rounding does
      // not carry over from one anchor to the next.
      const double angle = (start + anchor * step) * halfPi;
      const double anchorSin = std::sin(angle);
      const double anchorCos = std::cos(angle);
      double sine[kLanes];
      double cosine[kLanes];
      for (int32_t j = 0; j < kLanes; ++j) {
        sine[j] = anchorSin * laneCos[j] + anchorCos * laneSin[j];
        cosine[j] = anchorCos * laneCos[j] - anchorSin * laneSin[j];
      }
      const int32_t end = std::min(n, anchor + kAnchor);
      int32_t k = anchor;
      // kAnchor is a multiple of kLanes, so full stretches end exactly on a group and only the
      // last one can leave samples over. For n = 1030 the second stretch holds 6 samples, all
      // written by the loop below.
      for (; k + kLanes <= end; k += kLanes) {
        for (int32_t j = 0; j < kLanes; ++j) {
          gs[k + j] = static_cast<float>(sine[j]);
          gm[k + j] = static_cast<float>(cosine[j]);
          // The new sine waits in a local because the cosine update still needs the old one.
          const double nextSine = sine[j] * wideCos + cosine[j] * wideSin;
          cosine[j] = cosine[j] * wideCos - sine[j] * wideSin;
          sine[j] = nextSine;
        }
      }
      // After the last full group the lanes have already turned on, so lane j holds the angle of
      // the j-th remaining sample and no further rotation is needed.
      for (int32_t j = 0; k < end; ++j, ++k) {
        gs[k] = static_cast<float>(sine[j]);
        gm[k] = static_cast<float>(cosine[j]);
      }
    }
    return;
  }
  // The positions are stepped in double and parked in gs, which PositionGains then reads and
  // overwrites element by element.
  double x = start;
  for (int32_t k = 0; k < n; ++k, x += step) gs[k] = static_cast<float>(x);
  PositionGains(law, gs, n, gs, gm);
}

// Scans the range of the positions first, because the short sine series only holds within a
// quarter turn. A single position outside 0 ... 1 sends the whole block through LawAt.
void YFXRatioBlend::PositionGains(int32_t law, const float* positions, int32_t n, float* gs, float* gm) noexcept {
  if (n <= 0) return;
  float lowest = positions[0];
  float highest = positions[0];
  for (int32_t k = 1; k < n; ++k) {
    lowest = std::min(lowest, positions[k]);
    highest = std::max(highest, positions[k]);
  }
  auto plain = [&] {
    for (int32_t k = 0; k < n; ++k) {
      float a;
      float b;
      LawAt(law, positions[k], a, b);
      gs[k] = a;
      gm[k] = b;
    }
  };
  if (!(lowest >= 0.0f && highest <= 1.0f)) {  // beyond 0 ... 1: the plain law, sample by sample
    plain();
    return;
  }
  // Within 0 ... 1 every sine the laws take has its argument within a quarter turn either way, where
  // the series needs no call and no branch: each law is one loop the compiler can widen. positions
  // may be gs: each element is read before it is written.
  auto each = [&](auto gains) {
    for (int32_t k = 0; k < n; ++k) {
      const double x = positions[k];
      double a;
      double b;
      gains(x, a, b);
      gs[k] = static_cast<float>(a);
      gm[k] = static_cast<float>(b);
    }
  };
  constexpr double pi = kPiD;
  constexpr double halfPi = kHalfPiD;
  switch (law) {
    case 2:
      each([](double x, double& a, double& b) {
        a = QuarterTurnSine(x * halfPi);
        // The cosine is taken as the sine of the complementary angle, so both gains use the same
        // series within its range.
        b = QuarterTurnSine((1.0 - x) * halfPi);
      });
      return;
    case 4:
      each([](double x, double& a, double& b) {
        a = QuarterTurnSine(std::min(pi * x, kHalfPiD));
        b = QuarterTurnSine(std::min(pi - pi * x, kHalfPiD));
      });
      return;
    case 5:
      each([](double x, double& a, double& b) {
        // At x = 0 the argument is -pi/2 and the gain starts at 0; at x = 0.25 it is 0 and the
        // gain 0.5; from x = 0.5 on the cap holds it at 1.
        a = HalfQuarterTurnSine(2.0 * pi * x - halfPi);
        b = HalfQuarterTurnSine(3.0 * halfPi - 2.0 * pi * x);
      });
      return;
    case 6:
      each([](double x, double& a, double& b) {
        a = QuarterTurnSine(std::min(2.0 * pi * x, kHalfPiD));
        b = QuarterTurnSine(std::min(2.0 * pi - 2.0 * pi * x, kHalfPiD));
      });
      return;
    case 7:
      each([](double x, double& a, double& b) {
        a = HalfQuarterTurnSine(4.0 * pi * x - halfPi);
        b = HalfQuarterTurnSine(7.0 * halfPi - 4.0 * pi * x);
      });
      return;
    // Laws 0, 1 and 3 contain no sine, so LawAt is already plain arithmetic for them. Unknown
    // numbers also end here and pass the main signal.
    default:
      plain();
      return;
  }
}

// ---- single form ----

YFXRatioBlend::YFXRatioBlend(const YPluginCreateInfo& info)
    : YAudioPlugin(info),
      positions_(kInitialScratch),
      gs_(kInitialScratch),
      gm_(kInitialScratch),
      indexes_(kInitialScratch),
      mode(&gBlendLawNames, kLawCount) {
  // The second bus is the side chain; without it the block code applies the input section and
  // skips the blend.
  SetInputBusCount(2);
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kRatioBlend), YString::FromStaticText("Tools"));
}

YFXRatioBlend::~YFXRatioBlend() = default;

std::unique_ptr<YFXRatioBlend> YFXRatioBlend::Create(const YPluginCreateInfo& info) {
  return MakeCatalogueModule<YFXRatioBlend>(info);
}

void YFXRatioBlend::CreateBandModules(YAudioPluginMB& layer, int32_t count, bool offersOnlyMultiParameters) {
  for (int32_t i = 0; i < count; ++i) {
    // Owned from its construction on: a later failure frees it with the bands before it.
    auto band = std::make_unique<YFXRatioBlend>(layer.GetCreateInfo());
    band->IsCatalogueModule = true;
    // CreateParameters reads nested to decide whether the rows get modulation, so it has to be set
    // before that runs.
    band->nested = true;
    band->SetParentPlugin(&layer);
    if (offersOnlyMultiParameters) band->Features.nestedOffersOnlyMultiParameters = true;
    layer.BandPlugins.push_back(std::move(band));
  }
  // The first band speaks for all, as the loop builds them alike. The layer's flag is only ever
  // raised here, and an empty list leaves it alone.
  if (!layer.BandPlugins.empty() && layer.BandPlugins.front()->Features.captureInput) layer.Features.captureInput = true;
}

void YFXRatioBlend::CreateParameters() {
  YAudioPlugin::CreateParameters();
  using yutility_detail::Help;
  DefineRangeParameter(ratio, this, "Ratio", "Ratio",
                       Help("<name>Ratio</name> defines ratio between the 2 inputs, the main one and side-chain. It is the main "
                            "feature of this plugin. It is often handy when having 2 different signals to mix them in "
                            "requested ratio."),
                       0.0, 1.0, 0.5);
  // The multi form clears hasInputSection_ in its constructor, so these three rows are not defined
  // there and the code that handles them must test the flag too.
  if (hasInputSection_) {
    DefineRangeParameter(gain, this, "Gain", "Gain",
                         Help("<name>Input gain</name> defines the input gain applied to the input only, not the side-chain. "
                              "It serves as compensation for volume differences between input and side-chain."),
                         -24.0, 24.0, 0.0);
    yutility_detail::SetGroupText(gain, "Input");
    yutility_detail::MarkLevelGain(gain);
    DefineRangeParameter(volume, this, "Volume", "Volume",
                         Help("<name>Volume</name> defines the input volume adjustment applied to the input only, not the "
                              "side-chain. It is basically only alternative to gain with different range."),
                         0.0, 1.0, 1.0);
    DefineRangeParameter(panorama, this, "Panorama", "panorama",
                         Help("<name>Panorama</name> defines the panorama applied to the input."), -1.0, 1.0, 0.0);
    panorama.SetControlColour(0xff007f7d);
    yutility_detail::KeepFullNames({&volume, &panorama});
  }
  DefineListParameter(mode, this, YString::FromStaticText("Mode"), YString::FromStaticText("Mode"),
                      Help("<name>Mode</name> defines how the 2 signals are merged. You can see the profile in the "
                           "bottom of the plugin."),
                      2);
  yutility_detail::KeepFullNames({&mode});
  mode.ValueEvent().AddCallback(this, &YFXRatioBlend::OnProfileParameter);
  // Only a nested module, such as a band, gets modulation on its rows; elsewhere GetModulation is
  // tested for null before it is used.
  if (nested) {
    YModulationSourceList& sources = modulationSources;
    ratio.CreateModulation(sources);
    if (hasInputSection_) {
      gain.CreateModulation(sources);
      volume.CreateModulation(sources);
      panorama.CreateModulation(sources);
    }
  }
  // Only the profile's listeners ask for the update (an editor redraw); the block reads the rest.
  SetMarksOwner(false);
}

// Runs on the audio thread: the flag asks the editor's next tick to redraw the profile.
void YFXRatioBlend::UpdateProcessing() { RequestEditorRepaint(kRepaintEditor); }

// Does no work on the thread that changed the value: it marks an update as pending, and
// UpdateProcessing later turns that into a repaint request.
void YFXRatioBlend::OnProfileParameter(const YParameterEventArgs&) { SetProcessingUpdatePending(true); }

// Grows the scratch to the largest block and keeps it when it is already big enough. The four
// arrays are resized together because the block code checks one capacity for all of them.
void YFXRatioBlend::ResetPlayState() {
  YAudioPlugin::ResetPlayState();
  const size_t size = static_cast<size_t>(std::max(kInitialScratch, GetEffectiveMaxBlockSize()));
  if (positions_.size() < size) {
    positions_.resize(size);
    gs_.resize(size);
    gm_.resize(size);
    indexes_.resize(size);
  }
  // Starts from the present ratio, so the first block after a reset does not glide from an old
  // one.
  ratio.StartRamp();
}

// Works in place: outputs must already hold the main signal, which is scaled by gm while the side
// chain is added with gs.
void YFXRatioBlend::BlendArrays(float* const* outputs, const float* const* side, const float* gs, const float* gm,
                                int32_t n) {
  for (int32_t i = 0; i < processedChannelsPerBus; ++i) YVectorKernelTable::MixIntoVarying(outputs[i], side[i], n, gm, gs);
}

// Keeps the last gain pair with its law and position, so a resting ratio costs two comparisons per
// block. A change of either one recomputes both gains.
void YFXRatioBlend::LawPair(double x, float& gs, float& gm) {
  if (lawIndex_ != pairLaw_ || x != pairPosition_) {
    pairGs_ = 0.0f;
    pairGm_ = 1.0f;
    CrossfadeLaw(static_cast<uint32_t>(lawIndex_), x, pairGs_, pairGm_);
    pairLaw_ = lawIndex_;
    pairPosition_ = x;
  }
  gs = pairGs_;
  gm = pairGm_;
}

// Tells whether gain, volume and panorama come down to one constant for this block, and if so
// returns their product in factor. On false factor is not written, so the caller sets it to 1
// beforehand.
bool YFXRatioBlend::StillInputSection(float& factor) {
  auto still = [](const YRangeParameter& p) { return std::fabs(p.GetCurrentValue() - p.GetRampValue()) < kRampThreshold; };
  if (!still(volume) || !still(gain)) return false;
  // The pan only acts on a pair; centred it leaves both channels as they are.
  if (processedChannelsPerBus == 2 &&
      (!still(panorama) || std::fabs(std::clamp(panorama.GetCurrentValue(), -1.0, 1.0)) >= kRampThreshold)) {
    return false;
  }
  // Nothing moves, so the block ramps give the two constant gains and change no ramp state; a gain
  // that keeps its current value's constant gives it without the call.
  double volumeGain = 1.0;
  double gainFactor = 1.0;
  double step = 0.0;
  if (!volume.RestingBlockGain(1.0, volumeGain)) volume.GetBlockRamp(1, volumeGain, step, 1.0);
  if (!gain.RestingBlockGain(1.0, gainFactor)) gain.GetBlockRamp(1, gainFactor, step, 1.0);
  factor = static_cast<float>(volumeGain) * static_cast<float>(gainFactor);
  return true;
}

// Takes one of three routes: input section only when there is nothing to blend, gain arrays while
// the ratio moves, or one gain pair when it rests. A resting input section is folded into gm in
// the last two.
void YFXRatioBlend::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  const int32_t n = sampleCount;
  if (n <= 0 || processedChannelsPerBus <= 0) return;
  const float* const* side = inputs + GetFirstSideChainChannel();
  // A side chain that shares the main input's buffer counts as absent: blending a signal with
  // itself would only change its level.
  const bool blends = GetInputBusCount() >= 2 && side[0] != inputs[0];
  // A still input section is one factor on the main input's law gain: no passes of its own.
  float still = 1.0f;
  const bool folded = blends && StillInputSection(still);
  // After these passes outputs hold the treated main signal, which the blend below then mixes in
  // place.
  if (!folded) {
    ApplyPanoramaMix(volume, panorama, inputs, outputs, n, 1.0, 0.0, YChannelWrite::Replace);
    ApplyGainRampTo(gain, outputs, outputs, n, 1.0, YChannelWrite::Replace);
    if (!blends) return;
  }
  lawIndex_ = mode.GetSetting()->GetValue();
  // Both values are read before StartRamp, and the glide below runs on these copies alone.
  const double cur = ratio.GetCurrentValue();
  const double prev = ratio.GetRampValue();
  const int32_t channels = processedChannelsPerBus;
  if (std::fabs(cur - prev) >= kRampThreshold) {
    ratio.StartRamp();
    const double step = (cur - prev) / n;
    const int32_t capacity = ScratchCapacity();
    for (int32_t done = 0; done < n; done += capacity) {
      const int32_t piece = std::min(capacity, n - done);
      // Each piece starts from prev + done * step, so the glide continues without a jump where one
      // piece meets the next.
      RampGains(lawIndex_, prev + done * step, step, piece, gs_.data(), gm_.data());
      // Applied to gm alone, since gain and volume act on the main input and must leave the side
      // chain's level unchanged.
      if (still != 1.0f) YSignalKit::MultiplyByConstantInPlace(gm_.data(), still, piece);
      for (int32_t i = 0; i < channels; ++i) {
        float* out = outputs[i] + done;
        // The kernel scales what is already in out, so a folded main input has to be copied there
        // first. Unfolded, the passes above have filled it.
        if (folded && out != inputs[i] + done) YSignalKit::Copy(out, inputs[i] + done, piece);
        YVectorKernelTable::MixIntoVarying(out, side[i] + done, piece, gm_.data(), gs_.data());
      }
    }
    return;
  }
  float gs = 0.0f;
  float gm = 1.0f;
  LawPair(cur, gs, gm);
  for (int32_t i = 0; i < channels; ++i) {
    if (folded) {
      // Reads the untouched main input and does gain, volume and blend in one pass. With the
      // constant power law at 0.5 and a factor of 0.5, main gets about 0.354 and side 0.707.
      YVectorKernelTable::MixTwo(outputs[i], inputs[i], side[i], n, gm * still, gs);
    } else {
      YVectorKernelTable::MixInto(outputs[i], side[i], n, gm, gs);
    }
  }
}

void YFXRatioBlend::PrepareBlockModulation(int32_t frames) {
  YAudioPlugin::PrepareBlockModulation(frames);
  YRangeParameter* handled[] = {&ratio, &gain, &volume, &panorama};
  // ratio comes first in the list, so a count of 1 leaves out the input section's rows where they
  // are not defined.
  const int32_t count = hasInputSection_ ? 4 : 1;
  for (int32_t i = 0; i < count; ++i) {
    if (handled[i]->GetModulation() != nullptr) handled[i]->PrepareModulationBlock();
  }
}

// Serves two calls: with null it only reports the size needed, otherwise it also constructs the
// context in the caller's memory. The size is rounded up and the same in both cases.
int32_t YFXRatioBlend::CreateModulationContext(void* memory) {
  if (memory != nullptr) new (memory) VoiceContext(this);
  return static_cast<int32_t>(YModulationContext::RoundUp(sizeof(VoiceContext)));
}

// A context of another type falls back to the module's own plainContext_, which all such calls
// share.
YProcessContext& YFXRatioBlend::ProcessOf(YModulationContext& context) {
  auto* voice = dynamic_cast<VoiceContext*>(&context);
  return voice != nullptr ? voice->Process : plainContext_;
}

double YFXRatioBlend::BlockRatio(YProcessContext& process, int32_t n) {
  if (ratio.GetModulation() != nullptr) return ratio.GetModulatedValue(process, n);
  return ratio.GetCurrentValue();
}

// The input section runs first and writes outputs, so each early return after it leaves the
// treated main signal there. The blend then takes per-sample positions if the ratio's modulation
// varies within the block, or one position for all of it.
int32_t YFXRatioBlend::ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context,
                                             float* const* inputs, float* const* outputs, int32_t frames,
                                             bool ownBuffers) {
  (void)note;
  (void)ownBuffers;
  const int32_t n = frames;
  if (n <= 0 || processedChannelsPerBus <= 0 || outputs == nullptr || inputs == nullptr) return 0;
  YProcessContext& process = ProcessOf(context);
  ApplyPanoramaGainParameter(process, volume, panorama, inputs, outputs, n, YChannelWrite::Replace);
  ApplyGainParameter(process, gain, outputs, outputs, n, 1.0f, processedChannelsPerBus);
  const float* const* side = inputs + GetFirstSideChainChannel();
  if (GetInputBusCount() < 2 || side[0] == inputs[0]) return 0;
  lawIndex_ = mode.GetSetting()->GetValue();
  if (ratio.GetModulation() != nullptr && !ratio.blockConstant) {
    if (n <= ScratchCapacity()) {
      ratio.RenderValueBlock(process, n, positions_.data());
      PositionGains(lawIndex_, positions_.data(), n, gs_.data(), gm_.data());
      BlendArrays(outputs, side, gs_.data(), gm_.data(), n);
      return 0;
    }
    // Longer than the set-up's largest block: the two gain arrays from the shared pool, the
    // per-sample positions rendered into the first. A pool that cannot grow leaves the block to
    // the one-position blend below rather than failing it.
    try {
      // Both buffers are obtained before anything is rendered or mixed, so a failed allocation
      // leaves outputs ready for the one-position blend.
      YScopedTempBuffer gs(BlockBytes(n));
      YScopedTempBuffer gm(BlockBytes(n));
      ratio.RenderValueBlock(process, n, gs.As<float>());
      PositionGains(lawIndex_, gs.As<float>(), n, gs.As<float>(), gm.As<float>());
      BlendArrays(outputs, side, gs.As<float>(), gm.As<float>(), n);
      return 0;
    } catch (const std::bad_alloc&) {
    }
  }
  float gs = 0.0f;
  float gm = 1.0f;
  CrossfadeLaw(static_cast<uint32_t>(lawIndex_), static_cast<float>(BlockRatio(process, n)), gs, gm);
  for (int32_t i = 0; i < processedChannelsPerBus; ++i) YVectorKernelTable::MixInto(outputs[i], side[i], n, gm, gs);
  return 0;
}

// ---- multi-input form ----

YFXRatioBlendMulti::YFXRatioBlendMulti(const YPluginCreateInfo& info) : YFXRatioBlend(info) {
  // Has to happen before CreateParameters, which reads the flag to decide which rows to define.
  hasInputSection_ = false;
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kRatioBlendMulti), YString::FromStaticText("Tools"));
}

YFXRatioBlendMulti::~YFXRatioBlendMulti() = default;

std::unique_ptr<YFXRatioBlendMulti> YFXRatioBlendMulti::Create(const YPluginCreateInfo& info) {
  return MakeCatalogueModule<YFXRatioBlendMulti>(info);
}

void YFXRatioBlendMulti::CreateParameters() {
  YFXRatioBlend::CreateParameters();
  DefineBoolParameter(
      cyclic, this, YString::FromStaticText("Cyclic mode"), YString::FromStaticText("Cyclic"),
      yutility_detail::Help(
          "<name>Cyclic mode</name> makes the the ratio switch to the first input for the maximum value. For example, "
          "if there are 3 inputs, normally ratio of 0% would mean input 1, 50% input 2 and 100% input 3. With this "
          "option enabled, the ratio of 0% would remain input 1, but then 33% input 2, 66% input 3 and 100% input 1."),
      false, 0, 0);
  cyclic.ValueEvent().AddCallback(static_cast<YFXRatioBlend*>(this), &YFXRatioBlend::OnProfileParameter);
  // This row is defined after the base class has run SetMarksOwner(false), so its own flag is
  // cleared separately.
  cyclic.SetFlag(YParameterFlag::MarksOwner, false);
}

// Handles blocks without a pair to blend and returns true when it has: one bus is copied, none
// gives silence. The blend functions rely on at least two buses, for their span and for the
// modulo.
bool YFXRatioBlendMulti::HandleFewInputs(const float* const* inputs, float* const* outputs, int32_t n) {
  const int32_t d = GetInputBusCount();
  if (d >= 2) return false;
  if (d == 1) {
    CopyChannels(inputs, outputs, n);
  } else {
    ClearChannels(outputs, n);
  }
  return true;
}

void YFXRatioBlendMulti::BlendPerSample(const float* const* inputs, float* const* outputs, float* positions,
                                        int32_t n) {
  const int32_t d = GetInputBusCount();
  const bool wrap = cyclic.GetValue();
  const float span = static_cast<float>(wrap ? d : d - 1);
  // Clips just below the span, so the full ratio still has an input above it. With 3 inputs, p
  // ends slightly under 2, which gives index 1 and a fraction of almost 1.
  const float top = (span + 1.0f) - (1.0f + 0x1p-20f);
  const int32_t stride = GetFirstSideChainChannel();
  int32_t* lower = indexes_.data();
  for (int32_t k = 0; k < n; ++k) {
    const float p = std::min(positions[k] * span, top);
    int32_t g = static_cast<int32_t>(p);
    float f = p - static_cast<float>(g);
    // From 18 inputs the clip no longer stays below the last whole index in single precision:
    // the last input at full gain, as the clip means.
    if (!wrap && g > d - 2) {
      g = d - 2;
      f = 1.0f;
    }
    // Holds the index at the first input when a position is negative.
    lower[k] = std::max(g, 0);
    positions[k] = f;
  }
  lawIndex_ = mode.GetSetting()->GetValue();
  PositionGains(lawIndex_, positions, n, gs_.data(), gm_.data());
  for (int32_t i = 0; i < processedChannelsPerBus; ++i) {
    float* out = outputs[i];
    for (int32_t k = 0; k < n; ++k) {
      const int32_t g = lower[k];
      const int32_t a = wrap ? g % d : g;
      const int32_t b = wrap ? (g + 1) % d : g + 1;
      // Both inputs are read at k before out[k] is written, so an output channel may share the
      // buffer of one of them.
      out[k] = gs_[static_cast<size_t>(k)] * inputs[b * stride + i][k] + gm_[static_cast<size_t>(k)] * inputs[a * stride + i][k];
    }
  }
}

// Needs no clip at the top. With 3 inputs at position 1, u is 2 and f is 0, so the last input has
// no upper neighbour and plays alone; in cyclic mode u is 3 and wraps to index 0.
void YFXRatioBlendMulti::BlendConstant(const float* const* inputs, float* const* outputs, float position, int32_t n) {
  const int32_t d = GetInputBusCount();
  const bool wrap = cyclic.GetValue();
  const float u = static_cast<float>(wrap ? d : d - 1) * position;
  int32_t g = std::max(static_cast<int32_t>(u), 0);
  const float f = u - static_cast<float>(g);
  int32_t upper = g + 1;
  if (wrap) {
    g %= d;
    upper %= d;
  }
  g = std::min(g, d - 1);
  lawIndex_ = mode.GetSetting()->GetValue();
  float gs = 0.0f;
  float gm = 1.0f;
  LawPair(f, gs, gm);
  const int32_t stride = GetFirstSideChainChannel();
  for (int32_t i = 0; i < processedChannelsPerBus; ++i) {
    float* out = outputs[i];
    const float* low = inputs[g * stride + i];
    // Above the last input there is nothing to mix in, and reading the upper bus would run past
    // the channel list.
    if (!wrap && upper >= d) {
      YSignalKit::MultiplyByConstant(out, low, gm, n);
      continue;
    }
    const float* high = inputs[upper * stride + i];
    // In place the output is one of the two inputs: that one is scaled first.
    if (high == out) {
      YSignalKit::MultiplyByConstant(out, high, gs, n);
      YVectorKernelTable::AddScaledArray(out, low, n, gm);
    } else {
      YSignalKit::MultiplyByConstant(out, low, gm, n);
      YVectorKernelTable::AddScaledArray(out, high, n, gs);
    }
  }
}

// Cuts a block to the size of the scratch that BlendPerSample uses for gains and indexes.
// positionsOf supplies each piece's positions, either filled into the scratch it is handed or as a
// slice of an array rendered earlier; the blend overwrites them, so a slice serves once.
template <class Positions>
void YFXRatioBlendMulti::BlendPerSampleInPieces(const float* const* inputs, float* const* outputs, int32_t n,
                                                Positions positionsOf) {
  const int32_t capacity = ScratchCapacity();
  const int32_t channels = std::min(GetInputBusCount() * GetFirstSideChainChannel(), kMaxPointers);
  const int32_t outputChannels = std::min(processedChannelsPerBus, kMaxPointers);
  for (int32_t done = 0; done < n; done += capacity) {
    const int32_t piece = std::min(capacity, n - done);
    float* positions = positionsOf(positions_.data(), done, piece);
    // The shifted channel pointers live on the stack, so pieces need no allocation.
    const float* in[kMaxPointers];
    float* out[kMaxPointers];
    for (int32_t c = 0; c < channels; ++c) in[c] = inputs[c] + done;
    for (int32_t c = 0; c < outputChannels; ++c) out[c] = outputs[c] + done;
    BlendPerSample(in, out, positions, piece);
  }
}

void YFXRatioBlendMulti::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  const int32_t n = sampleCount;
  if (n <= 0 || processedChannelsPerBus <= 0 || HandleFewInputs(inputs, outputs, n)) return;
  const double cur = ratio.GetCurrentValue();
  const double prev = ratio.GetRampValue();
  if (std::fabs(cur - prev) < kRampThreshold) {
    BlendConstant(inputs, outputs, static_cast<float>(cur), n);
    return;
  }
  ratio.StartRamp();
  const double step = (cur - prev) / n;
  BlendPerSampleInPieces(inputs, outputs, n, [&](float* positions, int32_t done, int32_t piece) {
    // Computed from the sample's index in the whole block, so neither rounding nor piece borders
    // disturb the glide.
    for (int32_t k = 0; k < piece; ++k) positions[k] = static_cast<float>(prev + (done + k) * step);
    return positions;
  });
}

int32_t YFXRatioBlendMulti::ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context,
                                                  float* const* inputs, float* const* outputs, int32_t frames,
                                                  bool ownBuffers) {
  (void)note;
  (void)ownBuffers;
  const int32_t n = frames;
  if (n <= 0 || processedChannelsPerBus <= 0 || outputs == nullptr || inputs == nullptr) return 0;
  if (HandleFewInputs(inputs, outputs, n)) return 0;
  YProcessContext& process = ProcessOf(context);
  if (ratio.GetModulation() != nullptr && !ratio.blockConstant) {
    if (n <= ScratchCapacity()) {
      ratio.RenderValueBlock(process, n, positions_.data());
      BlendPerSample(inputs, outputs, positions_.data(), n);
      return 0;
    }
    // Longer than the set-up's largest block: the rendered positions in a pool block, the blend in
    // pieces through the module's scratch (a pool that cannot grow: the one-position blend).
    try {
      YScopedTempBuffer rendered(BlockBytes(n));
      float* all = rendered.As<float>();
      ratio.RenderValueBlock(process, n, all);
      // Ignores the scratch offered and hands out slices of the rendered array, so the modulation
      // is rendered once for the whole block and not once per piece.
      BlendPerSampleInPieces(inputs, outputs, n, [all](float*, int32_t done, int32_t) { return all + done; });
      return 0;
    } catch (const std::bad_alloc&) {
    }
  }
  // Reached without modulation, with modulation that is constant over the block, or when the pool
  // had no room.
  BlendConstant(inputs, outputs, static_cast<float>(BlockRatio(process, n)), n);
  return 0;
}
