#include "dsp/synthesis/YWaveshaper.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/settings/YGlobalOptions.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/tier/YWaveshaperCurves.h"

namespace {

using namespace waveshaper;
using State = YWaveshaper::ChannelState;

// The settings block the tier kernels read starts at mix and keeps the declared order.
static_assert(offsetof(YWaveshaper, mix) == 0);
static_assert(offsetof(YWaveshaper, foldScale) == offsetof(YWaveshaper, kneeEnd) + 5 * sizeof(float));

template <int32_t C, int32_t V>
float SampleOf(const YWaveshaper& w, State&, float x) {
  return Sample<C, V>(SettingsOf(w), x);
}

template <int32_t C>
float AntiAliasedSampleOf(const YWaveshaper& w, State& state, float x) {
  return AntiAliasedSample<C>(SettingsOf(w), state, x);
}

// The raw curve c p(k x) on the signed input (its odd extension, as the antiderivatives assume).
template <int32_t C>
float CurveOf(const YWaveshaper& w, State&, float x) {
  return std::copysign(Shape<C>(SettingsOf(w), std::fabs(x)), x);
}

template <int32_t C>
float AntiAliasedCurveOf(const YWaveshaper&, State& state, float x) {
  return static_cast<float>(AntiAliasedMean<C>(state, x));
}

// Stateless for every variant: the anti-aliased one uses the curve its mean follows.
template <int32_t C, int32_t V>
void BlockOf(const YWaveshaper& w, State&, const float* in, float* out, int32_t count) {
  const Settings s = SettingsOf(w);
  for (int32_t i = 0; i < count; ++i) out[i] = Sample<C, V>(s, in[i]);
}

float Identity(const YWaveshaper&, State&, float x) { return x; }

void CopyBlock(const float* in, float* out, int32_t count) {
  if (in != out && count > 0) std::memmove(out, in, static_cast<size_t>(count) * sizeof(float));
}

void CopyBlockFunction(const YWaveshaper&, State&, const float* in, float* out, int32_t count) {
  CopyBlock(in, out, count);
}

void CopyKernel(const void*, void*, const float* in, float* out, int32_t count) { CopyBlock(in, out, count); }

#define Y_ROW(C)                                                                                       \
  {                                                                                                    \
    &SampleOf<C, kPlain>, &SampleOf<C, kThreshold>, &SampleOf<C, kFold>, &SampleOf<C, kThresholdFold>, \
        &AntiAliasedSampleOf<C>                                                                        \
  }
constexpr YWaveshaper::SampleFunction kSampleFunctions[kCurveCount][kVariantCount] = {
    Y_ROW(0), Y_ROW(1), Y_ROW(2), Y_ROW(3), Y_ROW(4), Y_ROW(5), Y_ROW(6), Y_ROW(7)};
#undef Y_ROW

#define Y_ROW(C)                                                                                   \
  {                                                                                                \
    &BlockOf<C, kPlain>, &BlockOf<C, kThreshold>, &BlockOf<C, kFold>, &BlockOf<C, kThresholdFold>, \
        &BlockOf<C, kAntiAliased>                                                                  \
  }
constexpr YWaveshaper::BlockFunction kBlockFunctions[kCurveCount][kVariantCount] = {
    Y_ROW(0), Y_ROW(1), Y_ROW(2), Y_ROW(3), Y_ROW(4), Y_ROW(5), Y_ROW(6), Y_ROW(7)};
#undef Y_ROW

#define Y_ROW(C) \
  { &CurveOf<C>, &AntiAliasedCurveOf<C> }
constexpr YWaveshaper::SampleFunction kCurveFunctions[kCurveCount][2] = {Y_ROW(0), Y_ROW(1), Y_ROW(2), Y_ROW(3),
                                                                         Y_ROW(4), Y_ROW(5), Y_ROW(6), Y_ROW(7)};
#undef Y_ROW

using ShapeFunction = float (*)(const Settings&, float);
constexpr ShapeFunction kShapes[kCurveCount] = {&Shape<0>, &Shape<1>, &Shape<2>, &Shape<3>,
                                                &Shape<4>, &Shape<5>, &Shape<6>, &Shape<7>};

// The base drive K of each curve and its reciprocal, as the float pairs the curves were tuned with.
struct DrivePair {
  float drive;
  float scale;
};
constexpr DrivePair kDrivePairs[kCurveCount] = {
    {1.5707964f, 0.63661975f}, {1.1941919f, 0.83738637f}, {1.0f, 0.5f}, {1.0f, 1.0f}, {3.1415927f, 0.31830987f},
    {3.0f, 0.33333334f},       {6.2831855f, 0.15915494f}, {1.0f, 1.0f}};

// The curve of a type 0-9: the folders bend with curves 1 and 6, type 9 is curve 7.
constexpr int32_t CurveOfType(int32_t type) { return type == 7 ? 1 : type == 8 ? 6 : type == 9 ? 7 : type; }
constexpr bool Folds(int32_t type) { return type == 7 || type == 8; }

constexpr double kLinearLimit = 1e-8;            // thresholds up to this select the plain forms
constexpr double kFullThreshold = 0.9999999999;  // from here the knee vanishes: linear, then 1
constexpr float kFoldScaleLimit = 100000.0f;
constexpr double kUnchanged = 1e-10;
// The samples of all channels that one kernel call shapes side by side (blocks of a few frames).
constexpr int32_t kPackedFloats = 16;

// How a driver's block takes its input gain before the kernel: not at all (a copy where the target
// is elsewhere), as a constant factor (a ramp of step 0 multiplies every sample by the same float,
// in place or not) or as a ramp.
enum class GainForm : int32_t { kCopy, kScale, kRamp };

void GainInto(GainForm form, const float* source, float* target, int32_t count, double start, double step) {
  if (form == GainForm::kRamp) {
    YVectorKernelTable::ApplyLinearRamp(target, source, count, start, step);
  } else if (form == GainForm::kScale) {
    YVectorKernelTable::ApplyLinearRamp(target, source, count, static_cast<float>(start), 0.0);
  } else {
    CopyBlock(source, target, count);
  }
}

// The channels of a short block side by side in one call of a stateless kernel (see Process); state
// is only handed on, a stateless kernel never reads it.
void ShapePacked(YWaveshaper& w, YWaveshaperBlockKernel shape, GainForm form, YWaveshaper::ChannelState& state,
                 const float* const* in, float* const* out, int32_t count, int32_t channels, double gainStart,
                 double gainStep) {
  float packed[kPackedFloats] = {};
  if (count == 1 && form == GainForm::kCopy) {
    // One frame, the blocks whose cost is all set-up: a sample per channel, without the general
    // loops' trip counts and overlap tests.
    for (int32_t ch = 0; ch < channels; ++ch) packed[ch] = in[ch][0];
    shape(&w, &state, packed, packed, channels);
    for (int32_t ch = 0; ch < channels; ++ch) out[ch][0] = packed[ch];
    return;
  }
  for (int32_t ch = 0; ch < channels; ++ch) {
    if (form == GainForm::kCopy) {
      // A few samples: copied in place of a call that copies.
      for (int32_t i = 0; i < count; ++i) packed[ch * count + i] = in[ch][i];
    } else {
      GainInto(form, in[ch], packed + ch * count, count, gainStart, gainStep);
    }
  }
  shape(&w, &state, packed, packed, channels * count);
  for (int32_t ch = 0; ch < channels; ++ch) {
    for (int32_t i = 0; i < count; ++i) out[ch][i] = packed[ch * count + i];
  }
}

// Whether the channels of a block go through one call of the stateless kernel side by side: the
// kernel Setup chose keeps no memory and puts every sample through the same lanes' formula wherever
// it lies in its block, so the bits are those of a call per channel, for one call's fixed cost.
bool PacksChannels(const YWaveshaper& w, YWaveshaperBlockKernel shape, int32_t count, int32_t channels) {
  return shape == w.statelessKernel && shape != nullptr && channels >= 2 &&
         static_cast<int64_t>(channels) * count <= kPackedFloats;
}

// Setup's work once something changed. Out of line, so that the test every block makes when nothing
// did saves no registers for it.
[[gnu::noinline]] void Derive(YWaveshaper& w, int32_t newType, double newThreshold, float floatThreshold,
                              bool thresholded, bool aa, bool newNormalize) {
  w.type = newType;
  w.threshold = floatThreshold;
  w.antialias = aa;
  w.normalize = newNormalize;

  if (thresholded) {
    const float g = newThreshold >= kFullThreshold ? 1.0f : static_cast<float>(1.0 / (1.0 - newThreshold));
    w.foldScale = g < kFoldScaleLimit ? g : kFoldScaleLimit;
    w.drive = g;
    w.curveScale = static_cast<float>(1.0 - newThreshold);
  } else {
    w.foldScale = 1.0f;
    w.drive = 1.0f;
    w.curveScale = 1.0f;
  }

  if (static_cast<uint32_t>(w.type) > 9u) {
    w.sampleFunction = &Identity;
    w.curveFunction = &Identity;
    w.blockFunction = &CopyBlockFunction;
    w.kernel = &CopyKernel;
    w.statelessKernel = &CopyKernel;
    w.clipLevel = w.kneeEnd = w.outputScale = 1.0f;
    return;
  }

  const int32_t curve = CurveOfType(w.type);
  w.drive *= kDrivePairs[curve].drive;
  w.curveScale *= kDrivePairs[curve].scale;

  const bool fold = Folds(w.type);
  const int32_t variant = aa ? kAntiAliased : (thresholded ? kThreshold : kPlain) + (fold ? kFold : 0);
  w.sampleFunction = kSampleFunctions[curve][variant];
  w.blockFunction = kBlockFunctions[curve][variant];
  w.curveFunction = kCurveFunctions[curve][aa ? 1 : 0];
  w.kernel = YVectorKernelTable::SelectWaveshaperKernel(aa ? 1 : 0, thresholded ? 1 : 0, fold ? 1 : 0, w.type);
  w.statelessKernel = aa ? nullptr : w.kernel;

  w.clipLevel = w.kneeEnd = w.outputScale = 1.0f;
  w.kneeEnd = kShapes[curve](SettingsOf(w), 1.0f - w.threshold);
  if (w.normalize) {
    w.outputScale = 1.0f / (w.threshold + w.kneeEnd);
    if (aa) w.outputScale *= w.curveScale;
  } else {
    w.clipLevel = w.kneeEnd;
  }
}

}  // namespace

YWaveshaper::YWaveshaper()
    : mix(1.0f),
      threshold(0.0f),
      evenAmount(0.0f),
      type(-1),
      antialias(true),
      normalize(true),
      kneeEnd(0.0f),
      outputScale(0.0f),
      clipLevel(0.0f),
      drive(0.0f),
      curveScale(0.0f),
      foldScale(0.0f),
      sampleFunction(&Identity),
      curveFunction(&Identity),
      blockFunction(&CopyBlockFunction),
      kernel(&CopyKernel),
      statelessKernel(&CopyKernel) {
  Setup(0, 0.0, true, false);
}

void YWaveshaper::Setup(int32_t newType, double newThreshold, bool newNormalize, bool newAntialias) {
  // A NaN threshold would give NaN scales and an output of NaN; it counts as no threshold.
  if (std::isnan(newThreshold)) newThreshold = 0.0;
  const bool thresholded = newThreshold > kLinearLimit;
  // The process-wide option is read last: a form that cannot be anti-aliased needs no call for it.
  const bool aa = newAntialias && !Folds(newType) && static_cast<uint32_t>(newType) <= 9u && !thresholded &&
                  IsSaturationAntialiasingOn();
  const float floatThreshold = static_cast<float>(newThreshold);
  if (newType == type && aa == antialias && newNormalize == normalize &&
      std::fabs(static_cast<double>(threshold) - static_cast<double>(floatThreshold)) < kUnchanged) {
    return;
  }
  Derive(*this, newType, newThreshold, floatThreshold, thresholded, aa, newNormalize);
}

void YWaveshaper::ProcessRamped(ChannelState& state, const float* in, float* out, int32_t count, double mixStart,
                                double mixStep) {
  if (std::fabs(mixStep) < kUnchanged) {
    mix = static_cast<float>(mixStart);
    kernel(this, &state, in, out, count);
    return;
  }
  double current = mixStart;
  for (int32_t i = 0; i < count; ++i) {
    mix = static_cast<float>(current);
    current += mixStep;
    out[i] = sampleFunction(*this, state, in[i]);
  }
}

void YWaveshaper::ProcessRamped(ChannelState* const* states, const float* const* in, float* const* out,
                                int32_t count, int32_t channels, double mixStart, double mixStep) {
  if (std::fabs(mixStep) < kUnchanged) {
    // The one-channel form's flat road, with the mix set once for all channels.
    mix = static_cast<float>(mixStart);
    if (count > 0 && PacksChannels(*this, kernel, count, channels)) {
      ShapePacked(*this, kernel, GainForm::kCopy, *states[0], in, out, count, channels, 1.0, 0.0);
    } else {
      for (int32_t ch = 0; ch < channels; ++ch) kernel(this, states[ch], in[ch], out[ch], count);
    }
    return;
  }
  for (int32_t ch = 0; ch < channels; ++ch) ProcessRamped(*states[ch], in[ch], out[ch], count, mixStart, mixStep);
}

void YWaveshaper::Process(ChannelState* states, const float* const* in, float* const* out, int32_t count,
                          int32_t channels, bool ramp, double mixStart, double mixStep, double gainStart,
                          double gainStep, double evenStart, double evenStep, bool limit) {
  if (ramp) {
    if (channels <= 0 || count <= 0) return;
    for (int32_t ch = 0; ch < channels; ++ch) {
      const float* source = in[ch];
      float* target = out[ch];
      ChannelState& state = states[ch];
      double mixRamp = mixStart;
      double evenRamp = evenStart;
      double gainRamp = gainStart;
      for (int32_t i = 0; i < count; ++i) {
        mix = static_cast<float>(mixRamp);
        evenAmount = static_cast<float>(evenRamp);
        mixRamp += mixStep;
        evenRamp += evenStep;
        const float x = static_cast<float>(gainRamp) * source[i];
        target[i] = sampleFunction(*this, state, x);
        gainRamp += gainStep;
      }
    }
  } else {
    mix = static_cast<float>(mixStart);
    evenAmount = static_cast<float>(evenStart);
    if (count <= 0) return;
    // The gain's form is the same for every channel, so it is chosen once.
    const bool gainRamps = std::fabs(gainStep) >= kUnchanged;
    const bool gainScales = !gainRamps && std::fabs(gainStart - 1.0) >= kUnchanged;
    const YWaveshaperBlockKernel shape = kernel;
    // A constant gain and the limit around the stateless kernel go into its own pass (gainAndLimit):
    // each group multiplied, shaped and limited in registers, the operations of the gain's pass, the
    // kernel and the limit's pass in their order. Every plain kernel reads the pair of fields; the
    // copy and anti-aliased kernels are never given them.
    const bool fused = gainScales && limit && shape == statelessKernel && shape != nullptr && shape != &CopyKernel;
    if (fused) {
      gainAndLimit = true;
      inputGain = static_cast<float>(gainStart);
      limit = false;
    }
    // What goes into the kernel: the input itself when it is the kernel that applies the gain.
    const GainForm form = gainRamps ? GainForm::kRamp : gainScales && !fused ? GainForm::kScale : GainForm::kCopy;
    // Without anti-aliasing the channels of a short block go through one call (PacksChannels).
    if (PacksChannels(*this, shape, count, channels)) {
      ShapePacked(*this, shape, form, states[0], in, out, count, channels, gainStart, gainStep);
    } else if (fused) {
      for (int32_t ch = 0; ch < channels; ++ch) shape(this, &states[ch], in[ch], out[ch], count);
    } else {
      for (int32_t ch = 0; ch < channels; ++ch) {
        GainInto(form, in[ch], out[ch], count, gainStart, gainStep);
        shape(this, &states[ch], out[ch], out[ch], count);
      }
    }
    gainAndLimit = false;
    inputGain = 1.0f;
  }
  if (limit) {
    for (int32_t ch = 0; ch < channels; ++ch) YVectorKernelTable::ClampArray(out[ch], out[ch], count, -1.0f, 1.0f);
  }
}
