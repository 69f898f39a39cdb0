/*
 * Saturates audio block by block: an optional compander evens out the level, a waveshaper distorts
 * it, a generator adds harmonics, and the compander's gain is then divided out again. Parameter
 * changes reach the shaper and detector through UpdateProcessing, while mix, input gain and even
 * harmonics are also ramped inside each block. The plain path and the modulated path share
 * ProcessStream, each with its own context of channel states and scratch memory, but both use the
 * module's detector and level averages. A context has to be prepared for the channel count and
 * block size, and its follower states bound to the detector, before it processes audio.
 */
#include "modules/dynamics/YFXSaturatorLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>
#include <utility>

#include <xmmintrin.h>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YDecibels.h"
#include "core/system/YHelpText.h"
#include "core/system/YSystem.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YHarmonicsGenerator.h"
#include "model/parameters/YValueStore.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

// The position in this list is the mode parameter's value and goes unchanged to the shaper as its
// curve type. Moving an entry would therefore change what a stored mode sounds like.
const char* const kSaturatorModes[] = {"Soft 1", "Soft 2", "Soft 3",   "Soft 4", "Clip 1",  "Clip 2",
                                       "Clip 3", "Folder 1", "Folder 2", "Soft 5", "Disabled"};
// The mode parameter is given the address of this pointer, not of the table, so the pointer itself
// needs static storage that outlives every module.
const char* const* const gSaturatorModes = kSaturatorModes;

constexpr double kSatLimTolerance = 1e-10;
constexpr double kSatLimInfiniteRatio = 1.7e308;
// The top of the compander's ratio range. SetupCompander replaces it with kSatLimInfiniteRatio, so
// 20 means limiting and not 20:1.
constexpr double kSatLimMaxRatio = 20.0;
// Even harmonics below this leave the curve smooth enough for the anti-aliased kernels.
constexpr double kSatLimEvenFloor = 1e-5;
// Keeps the gain estimate's division finite. With both means below it, silence gives 1e-8 / 1e-8 =
// 1, which reads as no reduction.
constexpr float kSatLimMeanFloor = 1e-8f;
constexpr double kSatLimAverageSeconds = 0.1;
// The weight of the newest block in the displayed peak. From 0, a steady level of 1 is shown as
// 0.8, then 0.96, then 0.992.
constexpr double kSatLimPeakSmoothing = 0.8;

// Our own texts for the help keys, used when the product's macro map does not define them.
const char* const kSatLimMacroTexts[][2] = {
    {"Comp_DryWet", "<name>Dry/Wet</name> mixes the compander's processed level with the unprocessed one."},
    {"D_Threshold", "<name>Threshold</name> is the level at which the processor starts to act."},
    {"D_Ratio", "<name>Ratio</name> defines how strongly the level above the threshold is changed."},
    {"D_Attack", "<name>Attack</name> defines how fast the detector follows a rising level."},
    {"D_Release", "<name>Release</name> defines how fast the detector follows a falling level."},
};

YTinyString SatLimKeyHelp(const char* key) { return YTinyString(HelpText(key, kSatLimMacroTexts)); }

YTinyString SatLimText(const char* text) { return YTinyString::FromStaticText(text); }

// Lengths must agree as well, so an id that only starts with the catalogue id is rejected.
bool SatLimIdEquals(const YString& id, const char* catalogueId) {
  const YString other = YString::FromStaticText(catalogueId);
  return id.Length() == other.Length() && YString::CompareIgnoringAccentsAt(id, 0, other, 0, other.Length()) == 0;
}

// One block value of a parameter: from the previous block's value to the current one when it moved
// by at least 1e-10 (the parameter then remembers the current value), else a constant.
struct SatLimBlockValue {
  double start = 0.0;
  double step = 0.0;
  bool moved = false;
};

// Call this once per parameter and block, with n above 0: StartRamp consumes the change, so a
// second call in the same block would see a constant. A move from 0 to 6 over 64 samples gives
// start 0 and step 0.09375, and the next block starts at 6 with step 0.
SatLimBlockValue SatLimRampOf(YRangeParameter& parameter, int32_t n) {
  const double previous = parameter.GetRampValue();
  const double current = parameter.GetCurrentValue();
  if (std::fabs(current - previous) >= kSatLimTolerance) {
    parameter.StartRamp();
    return {previous, (current - previous) / n, true};
  }
  return {current, 0.0, false};
}

size_t SatLimChannelCapacity(int32_t channels) {
  return static_cast<size_t>(FittedArrayCapacity(channels, 2));
}

// Resizes to count elements with the capacity the channel arrays keep.
template <class T>
void SatLimFitChannels(std::vector<T>& records, int32_t count) {
  const size_t capacity = SatLimChannelCapacity(count);
  // A capacity that differs in either direction leads to a new allocation, into which at most
  // count existing records are moved. Pointers into the old array are invalid afterwards.
  if (records.capacity() != capacity) {
    std::vector<T> fitted;
    fitted.reserve(capacity);
    const size_t kept = std::min(records.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < kept; ++i) fitted.push_back(std::move(records[i]));
    records.swap(fitted);
  }
  records.resize(static_cast<size_t>(count));
}

void SatLimAbsolute(float* dst, const float* src, int32_t n, float scale) noexcept {
  for (int32_t i = 0; i < n; ++i) dst[i] = std::fabs(src[i]) * scale;
}

// The gain estimate from the two means, at least the floor each (a NaN stays), limited to 0 ... limit.
float SatLimGainOf(float output, float input, float limit) noexcept {
  // The comparisons are written so that a NaN fails them and passes through. For example, an
  // output mean of 0.25 over an input mean of 0.5 gives 0.5 under a limit of 1, and 0.4 under a
  // limit of 0.4.
  const float b = output < kSatLimMeanFloor ? kSatLimMeanFloor : output;
  const float a = input < kSatLimMeanFloor ? kSatLimMeanFloor : input;
  const float g = b / a;
  return g > limit ? limit : (g < 0.0f ? 0.0f : g);
}

// value in dst[0 ... count): a whole step (kStep samples, every piece but a block's first and last)
// as four stores of a register of four, a shorter piece one sample at a time. Plain stores of one
// value: the samples std::fill would leave, without its loop's set-up for every step, and in less
// code than its loop (a cold block loads it).
void SatLimHold(float* dst, int32_t count, float value) noexcept {
  // The four stores below cover exactly 16 samples. A different step length would leave samples
  // unwritten or write past the piece, so it has to fail at compile time.
  static_assert(YSteppedAverage::kStep == 16, "a step is four registers of four");
  if (count == YSteppedAverage::kStep) {
    const __m128 v = _mm_set1_ps(value);
    _mm_storeu_ps(dst, v);
    _mm_storeu_ps(dst + 4, v);
    _mm_storeu_ps(dst + 8, v);
    _mm_storeu_ps(dst + 12, v);
    return;
  }
  if (count == 1) {
    // The held sample of a one-frame block, without the loop's set-up.
    dst[0] = value;
    return;
  }
  for (int32_t i = 0; i < count; ++i) dst[i] = value;
}

// out / g, and 0 where the gain is 0 or below (the compressed sample is 0 there too).
void SatLimExpand(float* out, const float* g, int32_t n) noexcept {
  for (int32_t i = 0; i < n; ++i) out[i] = g[i] > 0.0f ? out[i] / g[i] : 0.0f;
}

}  // namespace

// ---- YSaturatorModulationContext ----

YSaturatorModulationContext::YSaturatorModulationContext(YAudioPlugin* module) : YModulationContext(module) {
  Shaper.Setup(0, 0.0, true, false);
}

void YSaturatorModulationContext::Prepare(YFXSaturatorLimiter& module) {
  // At least one channel and one frame are prepared, so the arrays are never empty. Every state is
  // reset here, which drops the history of the audio processed before. This can allocate.
  const int32_t channels = std::max(module.processedChannels, 1);
  SatLimFitChannels(ShaperStates, channels);
  for (YWaveshaper::ChannelState& state : ShaperStates) state = YWaveshaper::ChannelState{};
  SatLimFitChannels(FollowerStates, channels);
  for (YLevelFollowerState& state : FollowerStates) state.Prepare();
  const int32_t frames = std::max(module.GetEffectiveMaxBlockSize(), 1);
  // The product is formed in 64 bits, so it cannot wrap before the check. The limit of 2^30
  // floats, which is 4 GiB, also keeps the length within int32_t for the casts below.
  const int64_t floats = static_cast<int64_t>(channels) * kScratchPerChannel * frames;
  if (floats > (int64_t{1} << 30)) throw std::bad_alloc();
  // The buffer only grows. A smaller block size or channel count shortens the used length and
  // keeps the memory.
  if (Scratch.GetCapacity() < floats) Scratch.Resize(static_cast<int32_t>(floats));
  Scratch.SetLength(static_cast<int32_t>(floats));
  // ProcessStream compares its block length with this number to decide whether the buffer is large
  // enough or a pooled one is needed.
  scratchFrames_ = frames;
}

void YSaturatorModulationContext::InitFollowerStates(YFXSaturatorLimiter& module) {
  // The states take their set-up from the module's detector, so this has to be repeated whenever
  // the detector is set up anew, as SetupCompander does.
  for (YLevelFollowerState& state : FollowerStates) module.detector.InitFollowerState(state);
}

// ---- construction ----

YFXSaturatorLimiter::YFXSaturatorLimiter(const YPluginCreateInfo& info)
    : YAudioPlugin(info), mode(&gSaturatorModes, kModeCount), context_(this) {
  for (YGainParameter* gain : {&inputGain, &outputGain, &harmonicsGain}) gain->SetCentredRange(24.0);
  companderOutputGain.SetCentredRange(20.0);
  const YString limiter = YString::FromStaticText(YModuleCatalogueIds::kLimiter);
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kSaturator), YString::FromStaticText("Distortion"));
  SetPluginText(YPluginText::Name2, limiter);
  SetPluginText(YPluginText::Name3, limiter);
  // A substring test, unlike the whole-id comparisons elsewhere: any creation id that contains the
  // drum id counts. The flag makes Store double a loaded input gain and gives the clipping
  // parameter the tag 0.
  HalfGainLegacy = info.creationId.FindNoCase(YString::FromStaticText(YModuleCatalogueIds::kSaturatorDrum)) >= 0;
  multiParameterCount = 0;
  blockConfiguration |= kBlockCaptureBits;
  Features.storeAuditionDifference = true;
  Features.createParameterLock = false;
  Features.captureInput = true;
  ReportsGainReduction = true;
  // The clip level is valid and stays -1: the core never clamps this module's output.
  outputClipLevel = -1.0;
  outputClipLevelValid = true;
  // The compander's curve is built from a single segment, so workspace for one is enough.
  curveWork_.Reserve(1);
}

YFXSaturatorLimiter::~YFXSaturatorLimiter() = default;

std::unique_ptr<YFXSaturatorLimiter> YFXSaturatorLimiter::CreateModule(const YPluginCreateInfo& info) {
  return MakeCatalogueModule<YFXSaturatorLimiter>(info);
}

bool YFXSaturatorLimiter::IsModuleId(const YString& id) const {
  const YString& own = GetCreateInfo().creationId;
  return own.Length() == id.Length() && YString::CompareIgnoringAccentsAt(own, 0, id, 0, id.Length()) == 0;
}

// ---- parameters ----

void YFXSaturatorLimiter::CreateParameters() {
  YAudioPlugin::CreateParameters();
  const YPluginCreateInfo& info = GetCreateInfo();
  const YAudioPlugin* owner = GetParent();
  // The parent's id and the module's own id decide which parameters exist. A module inside the
  // saturator multiband is a band even if its own id is the plain saturator's, so the two cases
  // exclude each other. With neither, there is no compander, and clipping parameters appear only
  // if the feature flag for current ids is set.
  const bool bandOfSaturator =
      owner != nullptr && SatLimIdEquals(owner->GetCreateInfo().creationId, YModuleCatalogueIds::kSaturatorMultiband);
  const bool single = !bandOfSaturator && SatLimIdEquals(info.creationId, YModuleCatalogueIds::kSaturator);
  const bool currentIds = single || Features.currentParameterIds;
  const YString multiband = YString::FromStaticText(YModuleCatalogueIds::kSaturatorMultiband);
  // The multiband alternative looks at the record's name, not at its creation id as the tests
  // above do.
  HasTransferDisplay = single || (info.name.Length() == multiband.Length() &&
                                  info.name.CompareRangeNoCase(0, multiband, 0, multiband.Length()) == 0);
  HasClipping = bandOfSaturator || single || Features.currentParameterIds;
  HasCompander = bandOfSaturator || single;
  gainRange_ = Features.wideGainRange ? 48.0 : 24.0;
  const double e = gainRange_;
  if (HasTransferDisplay) {
    transferGraph.Owner = this;
    // The marker reads InputPeak through this binding, and ProcessStream updates that value while
    // a plug-in window is open. Without a display the binding is cleared, so nothing points at it.
    levelMarker.BindValues(&InputPeak, 1);
    levelMarker.SetFlags(static_cast<uint8_t>(levelMarker.GetFlags() | YValueMarkerGraph::kFullHeight));
  } else {
    transferGraph.Owner = nullptr;
    levelMarker.BindValues(nullptr, 0);
  }

  // The ids of the two gain parameters switch together. With current ids this one is "Gain" and
  // the harmonics gain is "HGain"; otherwise this one is "GainIn" and the harmonics gain is
  // "Gain". Changing just one of them would make both claim "Gain" in one of the sets.
  DefineRangeParameter(inputGain, this, "Gain", currentIds ? "Gain" : "GainIn",
                       SatLimText("<name>Input gain</name> defines the input gain."), -e, e, 0.0);
  inputGain.SetShortName(YString::FromStaticText("Input"));
  if (bandOfSaturator) inputGain.SetVersion(kBandInputGainTag);
  DefineRangeParameter(outputGain, this, "Output gain", "OutputGain",
                       SatLimText("<name>Output gain</name> defines the gain applied to the output."), -e, e, 0.0);
  outputGain.SetShortName(YString::FromStaticText("Output"));
  DefineRangeParameter(dryWet, this, "Dry/Wet", "depth",
                       SatLimText("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully "
                               "processed, 0% means no processing at all."),
                       0.0, 1.0, 1.0);
  // The range ends just above zero. UpdateProcessing squares the value, and 1e-40 squared is
  // 1e-80, which a double still holds as a number above zero.
  DefineRangeParameter(threshold, this, "Threshold", "threshold",
                       SatLimText("<name>Threshold</name> determines the minimal signal level above which the effect "
                               "starts to apply. By lowering the threshold you increase loudness and also distortion."),
                       1e-40, 1.0, 1e-40);
  DefineRangeParameter(evenHarmonics, this, "Even harmonics", "evenharmonics",
                       SatLimText("<name>Analog</name> determines the amount of even harmonics added to the signal in "
                               "addition to the main saturation, which is typical for analogue saturation. The amount of "
                               "the harmonics is dependent on the saturation signal, unlike the full harmonic control in "
                               "the <reference>Harmonics</reference> panel, which is completely independent of the "
                               "actual saturation processing."),
                       0.0, 5.0, 0.5);
  evenHarmonics.SetShortName(YString::FromStaticText("Analog"));
  DefineListParameter(mode, this, YString::FromStaticText("Mode"), YString::FromStaticText("mode"),
                      SatLimText("<name>Mode</name> defines the limiting shape. When disabled the whole saturation "
                              "unit is disabled leaving only the harmonics processor."),
                      0);
  if (HasClipping) {
    // The order of the choices matters: the legacy id gives 0 even to a band or a single module,
    // then a band has its own tag, then the single saturator. Whatever remains gets 0.
    const int32_t clipTag = HalfGainLegacy ? 0 : (bandOfSaturator ? kBandClipTag : (single ? kSingleClipTag : 0));
    DefineBoolParameter(clipping, this, YString::FromStaticText("Enable clipping"), YString::FromStaticText("Clip"),
                        SatLimText("<name>Enable clipping</name> activates the clipper performed after the saturation "
                                "and before the harmonics generator."),
                        true, clipTag, 0);
    clipping.SetVersion(clipTag);
    DefineBoolParameter(clippingAtTheEnd, this, YString::FromStaticText("Clipping at the end"),
                        YString::FromStaticText("ClipAtEnd"),
                        SatLimText("<name>Clipping at the end</name> makes the optional clipping performed at the end of "
                                "the signal chain as opposed to after saturation."),
                        false, kClipAtEndTag, 0);
    clippingAtTheEnd.SetVersion(kClipAtEndTag);
  }
  DefineBoolParameter(antialiasing, this, YString::FromStaticText("Antialiasing"), YString(),
                      SatLimText("<name>Antialiasing</name> activates the integrated antialiasing system which lowers the "
                              "level of aliasing without the need for oversampling."),
                      true, 0, 0);
  antialiasing.SetFlag(YParameterFlag::Automatable, false);
  DefineSwitchParameter(harmonicsPanel, this, YString::FromStaticText("Harmonics"), YString(),
                        SatLimText("<name>Harmonics panel</name> provides a generator of additional harmonics. This "
                                "processing is applied after the saturation. It is well-known phenomenon, that "
                                "transistors and digital shaping devices generate only odd harmonics (3rd, 5th), while "
                                "tubes, tapes and other nonlinear analog devices create even harmonics (2nd, 4th) too."),
                        0, false);
  harmonicsPanel.SetVersion(kHarmonicsTag);
  DefineRangeParameter(harmonicsGain, this, "Gain", currentIds ? "HGain" : "Gain",
                       SatLimText("<name>Gain</name> defines the input gain when the harmonics control is enabled. It may come "
                               "in handy as the character of each harmonic depends on the input level and also the clipper "
                               "being the last module in the plugin could cause hard digital distortion if overdriven by "
                               "generated harmonics."),
                       -e, e, 0.0);
  harmonicsGain.SetVersion(kHarmonicsTag);
  // Each row holds the name, the id and the help text. Row k defines harmonics[k], so index 0 is
  // the 2nd harmonic and index 3 the 5th, the order in which ProcessStream hands them to the
  // generator.
  static const char* const kHarmonicNames[4][3] = {
      {"2nd", "H2", "<name>2nd</name> controls the amount of 2nd harmonic typical for tubes."},
      {"3rd", "H3", "<name>3rd</name> controls the amount of 3rd harmonic typical for transistors."},
      {"4th", "H4", "<name>4th</name> controls the amount of 4th harmonic typical for tubes."},
      {"5th", "H5", "<name>5th</name> controls the amount of 5th harmonic typical for transistors."},
  };
  for (int32_t k = 0; k < 4; ++k) {
    DefineRangeParameter(harmonics[k], this, kHarmonicNames[k][0], kHarmonicNames[k][1], SatLimText(kHarmonicNames[k][2]),
                         -1.0, 1.0, 0.0);
    harmonics[k].SetVersion(kHarmonicsTag);
  }
  // Without this section the compander parameters are never defined, which is why UpdateProcessing
  // tests HasCompander before it reads the panel switch.
  if (HasCompander) {
    DefineSwitchParameter(companderPanel, this, YString::FromStaticText("Compander"),
                          YString::FromStaticText("EnableCompander"),
                          SatLimText("<name>Compander panel</name> controls the integrated compander dynamics section, "
                                  "which works like this: a compressor processes the input so that the levels are "
                                  "more stable for the saturation section and afterwards the compressor effect is "
                                  "undone. This feature greatly improves the saturation stability and produces sort "
                                  "of analogue behaviour, which is generally dynamic."),
                          0, false);
    companderPanel.SetControlColour(kCompanderColour);
    companderPanel.SetVersion(kCompanderTag);
    DefineRangeParameter(companderDryWet, this, "Dry/Wet", "CompanderDryWet", SatLimKeyHelp("Comp_DryWet"), 0.0, 1.0, 1.0);
    DefineRangeParameter(companderOutputGain, this, "Output", "CompanderOutput",
                         SatLimText("<name>Output gain</name> defines the power modification applied to the output signal. The "
                                 "compressor generally lowers the level, it is reasonable to amplify the output, so that "
                                 "the saturator can produce the desired effect. Since the gain is undone by the compander "
                                 "output, it mostly controls the amount of saturation actually."),
                         -20.0, 20.0, 0.0);
    companderOutputGain.GetSetting()->SetReferenceFraction(0.5);
    // The lower limit is the single-precision 0.01 widened to double, about 0.0099999998. Writing
    // 0.01 here would move the limit slightly.
    DefineRangeParameter(companderThreshold, this, "Threshold", "CompanderThreshold", SatLimKeyHelp("D_Threshold"),
                         static_cast<double>(0.01f), 1.0, 0.1);
    // The default is the top of the range, so a newly enabled compander limits until the ratio is
    // lowered.
    DefineRangeParameter(companderRatio, this, "Ratio", "CompanderRatio", SatLimKeyHelp("D_Ratio"), 1.0, kSatLimMaxRatio,
                         kSatLimMaxRatio);
    companderRatio.GetSetting()->SetReferenceFraction(0.0);
    DefineRangeParameter(companderAttack, this, "Attack", "CompanderAttack", SatLimKeyHelp("D_Attack"), 0.0, 1.0, 0.01);
    ConnectLatencyParameter(companderAttack);
    DefineRangeParameter(companderRelease, this, "Release", "CompanderRelease", SatLimKeyHelp("D_Release"), 0.001, 10.0, 0.1);
    for (YParameter* p : std::initializer_list<YParameter*>{&companderDryWet, &companderOutputGain, &companderThreshold,
                                                             &companderRatio, &companderAttack, &companderRelease}) {
      p->SetVersion(kCompanderTag);
    }
  }
  // Holds until the first UpdateProcessing derives it from the mode.
  SaturationOn = true;
}

// ---- set-up and update ----

void YFXSaturatorLimiter::Setup_Locked() {
  YAudioPlugin::Setup_Locked();
  if (HasCompander) detector.SetLock(&GetPluginLock());
  const int32_t channels = std::max(processedChannels, 1);
  // The averaging length in samples: 0.1 s is 4800 at 48 kHz. The input and output averages get
  // the same length, so the two means that ProcessStream divides span the same stretch of time.
  const double length = kSatLimAverageSeconds * GetSampleRate();
  for (std::vector<YSteppedAverage>* averages : {&InputLevels, &OutputLevels}) {
    averages->resize(static_cast<size_t>(channels));
    for (YSteppedAverage& average : *averages) average.SetLength(length);
  }
  context_.Prepare(*this);
  // The follower states are bound by the next update, which runs before the first block.
  SetProcessingUpdatePending(true);
}

// Fills the settings, builds the curve into them, passes them to the detector and finally rebinds
// the follower states of the module's own context. This order is required: the detector needs the
// finished curve, and the states need the detector.
void YFXSaturatorLimiter::SetupCompander() {
  YTransferSettings& s = settings_;
  s.SetDefaults();
  s.TransferMode = static_cast<int32_t>(YTransferMode::Root);
  s.UseSecondShape = false;
  s.SampleRate = GetSampleRate();
  s.Attack = companderAttack.GetCurrentValue();
  s.Release = companderRelease.GetCurrentValue();
  const double t = companderThreshold.GetCurrentValue();
  // Level and threshold are handled as power. ProcessStream squares the samples before detection,
  // so an amplitude threshold of 0.1 has to become 0.01; both stand for -20 dB.
  s.Threshold = t * t;
  s.Mix = companderDryWet.GetCurrentValue();
  s.MakeupGain = YDecibels::ToGainByPower(companderOutputGain.GetCurrentValue());
  s.AutoMakeup = 0.5;
  YTransferSegment segment;
  segment.Level = t * t;
  const double ratio = companderRatio.GetCurrentValue();
  // Compared within a tolerance, so a ratio that reached 20 by way of arithmetic still counts as
  // the top.
  segment.Ratio = std::fabs(ratio - kSatLimMaxRatio) < kSatLimTolerance ? kSatLimInfiniteRatio : ratio;
  segment.Curvature = 0.0;
  segment.Knee = 96.0;
  segment.Kind = YTransferSegmentKind::Compressor;
  BuildTransferCurve(&segment, 1, nullptr, s.Shape, 20.0, YTransferExtrapolation::Off, curveWork_);
  detector.SetupWithTransfer(s);
  context_.InitFollowerStates(*this);
}

void YFXSaturatorLimiter::UpdateProcessing() {
  const int32_t index = mode.GetSetting()->GetValue();
  const double even = evenHarmonics.GetCurrentValue();
  // Modes from kDisabledMode on switch the shaper off. The compander and the harmonics keep
  // working.
  SaturationOn = index < kDisabledMode;
  const double t = threshold.GetCurrentValue();
  const double amount = t * t;
  // Anti-aliasing needs both the switch and an even-harmonics amount below 1e-5. ProcessStream
  // repeats this set-up for each block, because the amount can be ramping there.
  context_.Shaper.Setup(index, amount, true, even < kSatLimEvenFloor && antialiasing.GetValue());
  displayedMode_.store(index, std::memory_order_relaxed);
  // Published as an atomic so that InitModulationContext can set up a new context's shaper from
  // the latest amount.
  shaperAmount_.store(amount, std::memory_order_relaxed);
  CompanderOn = HasCompander && companderPanel.GetValue();
  if (CompanderOn) SetupCompander();
  RequestEditorRepaint(2);
}

int32_t YFXSaturatorLimiter::ProcessUpdate() {
  const int32_t result = YAudioPlugin::ProcessUpdate();
  if (graphLink_ != nullptr) graphLink_->RepaintGraph(levelMarker);
  return result;
}

// ---- the block ----

void YFXSaturatorLimiter::ProcessStream(YSaturatorModulationContext& context, const float* const* in,
                                        float* const* out, int32_t n) {
  // Channels beyond the context's or the module's count are left unprocessed. The channel arrays
  // used below are sized for the smaller of the two at most.
  const int32_t channels = std::min(context.GetChannelCount(), processedChannels);
  if (channels <= 0 || n <= 0) return;
  // Scratch: the context's own up to its prepared block, pooled beyond.
  const int32_t perChannel = YSaturatorModulationContext::kScratchPerChannel;
  std::optional<YScopedTempBuffer> pooled;
  if (n > context.GetScratchFrames()) pooled.emplace(channels * perChannel * n * static_cast<int32_t>(sizeof(float)));
  // Block k of channel c, n floats long. Block 0 holds the compander's gain from step 2 until step
  // 6 divides by it. Block 1 ends up as the gain estimate. Block 2 holds the input's step means,
  // later the step gains. Reusing block 0 in between would break the expansion.
  const auto scratch = [&](int32_t c, int32_t k) -> float* {
    return pooled ? pooled->As<float>() + (static_cast<int64_t>(c) * perChannel + k) * n : context.ScratchBlock(c, k);
  };

  // 1. Block values.
  double mixStart = 1.0;
  double mixStep = 0.0;
  double driveStart = 1.0;
  double driveStep = 0.0;
  bool ramp = false;
  // In a modulated block the caller applies input gain and mix itself. Skipping the ramps here not
  // only avoids applying them twice, it also leaves the parameters' remembered values for the
  // caller's own ramps.
  if (!unitDriveAndFullMix_) {
    const SatLimBlockValue mix = SatLimRampOf(dryWet, n);
    mixStart = mix.start;
    mixStep = mix.step;
    ramp = mix.moved;
    const SatLimBlockValue gain = SatLimRampOf(inputGain, n);
    driveStart = context.DriveOf(gain.start);
    // The start plus n steps is the parameter's current value. The drive therefore runs in a
    // straight line between the two gain factors and reaches the new one after n samples, instead
    // of converting the parameter at every sample.
    if (gain.moved) driveStep = (YDecibels::ToGainByPower(gain.start + gain.step * n) - driveStart) / n;
  }
  // A module without the clipping parameters behaves as if clipping were on and placed right after
  // the shaper.
  const bool clipOn = !HasClipping || clipping.GetValue();
  const bool clipAtEnd = HasClipping && clippingAtTheEnd.GetValue();

  // The estimate's input level first, as the means of the steps the block ends (or, for a channel
  // without its average, the driven magnitudes): the outputs may be the inputs.
  const int32_t averaged = std::min(channels, static_cast<int32_t>(InputLevels.size()));
  // Written for every averaged channel before any read (the reads below are of averaged channels
  // only), so the rest of the arrays is never cleared.
  int32_t steps[YDynamicsDetector::kMaxChannels];
  int32_t pendingBefore[YDynamicsDetector::kMaxChannels];
  float inputBefore[YDynamicsDetector::kMaxChannels];
  for (int32_t c = 0; c < channels; ++c) {
    if (c < averaged && c < YDynamicsDetector::kMaxChannels) {
      // Both values have to be read before Push, which advances the average. Step 7 needs the
      // state as it was when the block began.
      pendingBefore[c] = InputLevels[static_cast<size_t>(c)].GetPendingSamples();
      inputBefore[c] = static_cast<float>(InputLevels[static_cast<size_t>(c)].GetMean());
      // Push returns how many steps ended in this block and leaves one mean for each in block 2.
      // The levels are scaled by the drive at the block's start, even if the drive is ramping.
      steps[c] = InputLevels[static_cast<size_t>(c)].Push(in[c], n, static_cast<float>(driveStart), scratch(c, 2));
    } else {
      // Channels without an average keep their driven magnitudes in block 1, where step 7 divides
      // into them sample by sample.
      SatLimAbsolute(scratch(c, 1), in[c], n, static_cast<float>(driveStart));
    }
  }

  // 2. Compander or copy. Without the compander the shaper reads the inputs where they lie and
  // writes the outputs in its own pass, so they are not copied first: the peak and the shaped
  // samples are those of the same values.
  const bool compander = CompanderOn;
  const bool shapeFromInputs = !compander && SaturationOn;
  for (int32_t c = 0; c < channels; ++c) {
    if (compander) {
      float* g = scratch(c, 0);
      // The detector takes power and replaces it in place with the gain for each sample. The same
      // gain array is used again in step 6 to undo the compression.
      YSignalKit::Square(g, in[c], n);
      detector.ProcessGain(context.FollowerStates[static_cast<size_t>(c)], g, n);
      YSignalKit::Multiply(out[c], in[c], g, n);
    } else if (!shapeFromInputs && in[c] != out[c]) {
      // Reached when neither compander nor shaper will write the outputs. The harmonics and the
      // final clip work in place on them, so they must hold the signal first.
      YSignalKit::Copy(out[c], in[c], n);
    }
  }
  const float* const* shaped = shapeFromInputs ? in : out;

  // 3. Peak.
  float peak = 0.0f;
  // Taken across all channels from the signal the shaper is about to read, hence after the
  // compressor when the compander is on.
  for (int32_t c = 0; c < channels; ++c) peak = std::max(peak, YSignalKit::MaximumAbsolute(shaped[c], n));
  const double u = driveStart * peak;
  if (HasTransferDisplay && (GetPluginWindow() != nullptr || GetSecondPluginWindow() != nullptr)) {
    InputPeak.store(kSatLimPeakSmoothing * u + (1.0 - kSatLimPeakSmoothing) * InputPeak.load(std::memory_order_relaxed),
                    std::memory_order_relaxed);
  }

  // 4. Saturation.
  if (SaturationOn) {
    const SatLimBlockValue even = SatLimRampOf(evenHarmonics, n);
    ramp = ramp || even.moved;
    // This is decided anew for each block: while the even harmonics are moving, anti-aliasing
    // stays off even if the block starts below 1e-5.
    const bool antialias = !even.moved && even.start < kSatLimEvenFloor && antialiasing.GetValue();
    const double t = threshold.GetCurrentValue();
    context.Shaper.Setup(mode.GetSetting()->GetValue(), t * t, true, antialias);
    // The clip right after the shaper goes into the shaper's pass (same bits as a pass of its own).
    const bool clipNow =
        !clipAtEnd && clipOn && (std::fabs(mixStart - 1.0) >= kSatLimTolerance || even.start > kSatLimEvenFloor);
    context.Shaper.Process(context.ShaperStates.data(), shaped, out, n, channels, ramp, mixStart, mixStep, driveStart,
                           driveStep, even.start, even.step, clipNow);
  }

  // 5. Harmonics.
  if (harmonicsPanel.GetValue()) {
    // The harmonic amounts follow the mix: an amount of 0.4 at a mix of 0.5 adds 0.2, and a mix of
    // 0 adds nothing. The value at the block's start is used for the whole block.
    const YHarmonicsGenerator generator{YDecibels::ToGainByPower(harmonicsGain.GetCurrentValue()), 1.0,
                                        mixStart * harmonics[0].GetCurrentValue(),
                                        mixStart * harmonics[1].GetCurrentValue(),
                                        mixStart * harmonics[2].GetCurrentValue(),
                                        mixStart * harmonics[3].GetCurrentValue()};
    for (int32_t c = 0; c < channels; ++c) generator.Process(out[c], n);
  }

  // 6. Expansion.
  if (compander) {
    // Runs after the harmonics, so they are expanded along with the saturated signal.
    for (int32_t c = 0; c < channels; ++c) SatLimExpand(out[c], scratch(c, 0), n);
  }

  // 7. Gain estimate: at every step end the ratio of the two means, held over the step's samples;
  // the samples after the last step end hold it on until the next one.
  const float* gains[YDynamicsDetector::kMaxChannels];
  const int32_t reported = std::min(channels, YDynamicsDetector::kMaxChannels);
  // Caps the estimate by the driven peak: a peak of 2 allows at most 0.5, and any peak below 1
  // allows up to 1.
  const float limit = u >= 1.0 ? static_cast<float>(1.0 / u) : 1.0f;
  constexpr int32_t kStep = YSteppedAverage::kStep;
  for (int32_t c = 0; c < channels; ++c) {
    float* g = scratch(c, 1);
    if (c < averaged && c < YDynamicsDetector::kMaxChannels) {
      YSteppedAverage& output = OutputLevels[static_cast<size_t>(c)];
      float* ratios = scratch(c, 2);  // the input's step means, then the step gains
      // The value at the last step end before this block, under this block's limit.
      const float held = SatLimGainOf(static_cast<float>(output.GetMean()), inputBefore[c], limit);
      // The output means go into g, which is also where the final estimate belongs. All step gains
      // must therefore be in ratios before the first hold overwrites g.
      const int32_t k = output.Push(out[c], n, 1.0f, g);
      for (int32_t j = 0; j < std::min(k, steps[c]); ++j) ratios[j] = SatLimGainOf(g[j], ratios[j], limit);
      // The samples before the first step end lie between the last step end's value and that one's:
      // they take the smaller, so the block's reading never passes over a dip at its start.
      int32_t from = 0;
      // The first piece only completes the step left open by the previous block. With 6 samples
      // pending and a block of 40, the steps end at 10 and 26, and the last 14 samples are filled
      // after the loop.
      int32_t end = pendingBefore[c] > 0 ? kStep - pendingBefore[c] : kStep;
      for (int32_t j = 0; j < k; ++j, end += kStep) {
        SatLimHold(g + from, end - from, j == 0 ? std::min(held, ratios[0]) : ratios[j]);
        from = end;
      }
      // If no step ended in the block, from is still 0 and the whole block holds the earlier
      // value.
      SatLimHold(g + from, n - from, k > 0 ? ratios[k - 1] : held);
    } else {
      float* b = scratch(c, 2);
      SatLimAbsolute(b, out[c], n, 1.0f);
      // Here g still holds the input magnitudes from step 1. Raising both sides to the floor
      // avoids a division by zero and lets silence read as 1 before the limit.
      YSignalKit::RaiseBelow(g, g, kSatLimMeanFloor, n);
      YSignalKit::RaiseBelow(b, b, kSatLimMeanFloor, n);
      YSignalKit::Divide(g, b, g, n);
      YVectorKernelTable::ClampArray(g, g, n, 0.0f, limit);
    }
    // Channels past the detector's maximum are still processed, but the fixed array has no slot
    // for their estimate.
    if (c < reported) gains[c] = g;
  }
  if (ReportsGainReduction) CaptureInputBlock(gains, n);

  // 8. End clip.
  if (clipAtEnd && clipOn) {
    // The expansion can lift samples past full scale, for instance 0.9 / 0.5 = 1.8, and this
    // brings them back to 1. The gain estimate was taken earlier and does not include this clip.
    for (int32_t c = 0; c < channels; ++c) YVectorKernelTable::ClampArray(out[c], out[c], n, -1.0f, 1.0f);
  }
}

void YFXSaturatorLimiter::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  if (sampleCount <= 0) return;
  ProcessStream(context_, inputs, outputs, sampleCount);
  // Applied after the final clip, so a positive output gain can still take the result above full
  // scale.
  ApplyGainRamp(outputGain, outputs, sampleCount, 1.0);
}

// ---- store ----

void YFXSaturatorLimiter::Store(const YStoreContext& context) {
  // The base call comes first because the input gain has to be loaded before it can be doubled
  // below.
  YAudioPlugin::Store(context);
  if (HalfGainLegacy) {
    YXMLItem& root = *context.item;
    const YHashedName key(YString::FromStaticText("halfgain"));
    if (context.IsSaving()) {
      // Marks the saved gain as full-scale, so that loading it again does not double it.
      root.SetAttribute(key, YVariant(false));
    } else {
      const YVariant* stored = FindStoredValue(root, "halfgain");
      const double value = inputGain.GetCurrentValue();
      // A missing or nonzero mark means that the stored gain is half the intended one. A stored 6
      // becomes 12, and a stored 15 becomes 24 when the range is 24. Zero needs no change.
      if ((stored == nullptr || stored->ToInt32() != 0) && std::fabs(value) >= kSatLimTolerance) {
        inputGain.WriteLoaded(std::clamp(2.0 * value, -gainRange_, gainRange_));
      }
    }
  }
  // The shaper and the compander take over loaded values only in UpdateProcessing, so an update
  // has to follow.
  SetProcessingUpdatePending(true);
}

// ---- modulation contexts ----

int32_t YFXSaturatorLimiter::CreateModulationContext(void* memory) {
  // A null pointer only asks for the size. Otherwise the context is constructed in the caller's
  // memory, which has to be suitably aligned and at least as large as the returned size.
  if (memory != nullptr) new (memory) YSaturatorModulationContext(this);
  return static_cast<int32_t>(YModulationContext::RoundUp(sizeof(YSaturatorModulationContext)));
}

bool YFXSaturatorLimiter::InitModulationContext(const YModulationNote& note, YModulationContext& context) {
  (void)note;
  auto& own = static_cast<YSaturatorModulationContext&>(context);
  own.Prepare(*this);
  // Starts from the module's current curve type and published amount. While saturation is on,
  // ProcessStream sets the shaper up again in every block.
  own.Shaper.Setup(context_.Shaper.type, shaperAmount_.load(std::memory_order_relaxed), true, false);
  own.InitFollowerStates(*this);
  return true;
}

void YFXSaturatorLimiter::PrepareBlockModulation(int32_t frames) {
  YAudioPlugin::PrepareBlockModulation(frames);
  for (YRangeParameter* p : std::initializer_list<YRangeParameter*>{&inputGain, &dryWet, &outputGain}) {
    // Only parameters with a modulation attached are prepared. These are the three that
    // ProcessModulatedBlock applies outside the block core.
    if (p->GetModulation() != nullptr) p->PrepareModulationBlock();
  }
}

int32_t YFXSaturatorLimiter::ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context,
                                                   float* const* inputs, float* const* outputs, int32_t frames,
                                                   bool ownBuffers) {
  (void)note;
  (void)ownBuffers;
  auto& own = static_cast<YSaturatorModulationContext&>(context);
  const int32_t channels = std::min(own.GetChannelCount(), processedChannels);
  if (channels <= 0 || frames <= 0) return 0;
  // The dry input survives the block in the context's last scratch block when it is processed in place.
  std::optional<YScopedTempBuffer> pooled;
  // Room for one dry block per channel. ProcessStream makes its own pooled buffer for a block this
  // long.
  if (frames > own.GetScratchFrames()) pooled.emplace(channels * frames * static_cast<int32_t>(sizeof(float)));
  const float* dry[YDynamicsDetector::kMaxChannels];
  const int32_t kept = std::min(channels, YDynamicsDetector::kMaxChannels);
  for (int32_t c = 0; c < kept; ++c) {
    // With separate buffers the input itself serves as the dry signal. In place it is overwritten
    // by the gain below, so it must be copied now. ProcessStream writes scratch blocks 0 to 2, so
    // the last block survives only while each channel has at least four.
    if (inputs[c] == outputs[c]) {
      float* copy = pooled ? pooled->As<float>() + static_cast<int64_t>(c) * frames
                           : own.ScratchBlock(c, YSaturatorModulationContext::kScratchPerChannel - 1);
      YSignalKit::Copy(copy, inputs[c], frames);
      dry[c] = copy;
    } else {
      dry[c] = inputs[c];
    }
  }
  // The input gain and the mix act here, once each; the block core runs at unit drive and full mix.
  ApplyGainParameter(own.Process, inputGain, inputs, outputs, frames, 1.0f, channels);
  // The flag lives in the module, not in the context. It has to be cleared right after the call,
  // or the plain path would go on ignoring the input gain and the mix.
  unitDriveAndFullMix_ = true;
  ProcessStream(own, outputs, outputs, frames);
  unitDriveAndFullMix_ = false;
  // Comes before the mix, so the output gain scales the processed signal and the dry part keeps
  // its level.
  ApplyGainParameter(own.Process, outputGain, outputs, outputs, frames, 1.0f, channels);
  if (kept == channels) ApplyDryWetMix(own.Process, dryWet, dry, outputs, frames, YPowerLaw::Linear);
  return 0;
}
