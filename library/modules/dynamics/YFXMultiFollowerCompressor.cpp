/*
 * Defines the parameters of a multi-follower compressor and brings its per-channel play state to a
 * known start before blocks run. The constructor sets special texts, input buses and graph links.
 * CreateParameters then initializes the detector and side-chain filters and registers the rows
 * group by group, with one Define method per kind of group whose index decides names, keys and
 * which rows exist. ResetPlayState sizes the channel stores first, then passes the sample rate and
 * the locks to the members that use them. processedChannels ties the two ends together: the stores
 * are sized by it, and CanSleep reads no follower record beyond it.
 */
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

#include <algorithm>
#include <cmath>

#include "core/system/YHelpText.h"
#include "core/system/YSystem.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"
#include "model/parameters/YValueStore.h"
#include "model/presets/YPresetManagerPluginGroupBase.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

// Takes the array by reference so that its length is deduced at compile time: kMFCReleaseModes
// gives 6 and kMFCOperations gives 7. A pointer such as gMFCReleaseModes does not match the
// parameter, so a wrong count cannot be taken from one by mistake.
template <typename T, int N>
constexpr int32_t MFCCountOf(const T (&)[N]) noexcept {
  return N;
}

// An entry's position is the number its list parameter works with, here and in the tables below. A
// new entry anywhere but at the end shifts the later ones, so a stored number would then select
// another mode.
const char* const kMFCShapeModes[] = {"Linear", "Squared", "Logarithmic"};
// The list parameters are built with the address of a pointer to the names. The array's own
// address has another type, so this named pointer stands between them. It has static storage and
// therefore stays valid for as long as any module exists.
const char* const* const gMFCShapeModes = kMFCShapeModes;
const char* const kMFCReleaseModes[] = {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
const char* const* const gMFCReleaseModes = kMFCReleaseModes;
const char* const kMFCOperations[] = {"Ratio", "Add", "Add (log)", "Subtract", "Subtract (log)", "Maximize", "Minimize"};
const char* const* const gMFCOperations = kMFCOperations;
// The waveshaper types; the saturators' "Mode" offers the first nine.
const char* const kMFCSaturationModes[] = {"Soft 1", "Soft 2",   "Soft 3",   "Soft 4", "Clip 1",  "Clip 2",
                                           "Clip 3", "Folder 1", "Folder 2", "Soft 5", "Disabled"};
// The pointer reaches all eleven names; the count handed over beside it is what limits the choice
// to the offered ones.
const char* const* const gMFCSaturationModes = kMFCSaturationModes;
// The list stops after "Folder 2", which leaves out "Soft 5" and "Disabled" at the end. The
// offered modes must therefore stay the first nine entries of the table.
constexpr int32_t kMFCOfferedSaturationModes = 9;

// What a definition sets once the parameter is registered.
enum MFCAfter : uint16_t {
  // The values are single bits and are joined with |. ApplyAfter handles the first four; the
  // presentation bit is handled in DefineRange alone, because it belongs to the range options.
  // Passing it to DefineBool has no effect.
  kMFCNone = 0,
  kMFCFine = 0x01,            // automation points split the block into short interpolation steps
  kMFCNoUpdate = 0x02,        // the block processing reads it directly: a change marks nothing
  kMFCImmediate = 0x04,       // a host change applies at once
  kMFCNotAutomatable = 0x08,  // hidden from host automation
  kMFCPresentation = 0x10,    // the range kinds' first presentation bit
};

// The flag byte A bit the hidden panel switches carry (the editor shows them as headings only).
constexpr uint8_t kMFCHiddenBit = 0x04;
constexpr uint32_t kMFCFollowerColour = 0xFF007F7D;
constexpr uint32_t kMFCSaturatorColour = 0xFF7F0000;
constexpr uint32_t kMFCEqualizerColour = 0xFF007F1B;

// A help text named by a system text macro; a name the system has no text for stays the name.
YTinyString MacroHelp(const char* macro) { return YTinyString(HelpText(macro, {}, YHelpMissing::Key)); }

// Changes a flag only where its bit is given, so an absent bit leaves whatever the registration
// set. Two of the bits switch a flag on (fine steps, immediate) and two switch one off (marking
// the owner, automation). Callers run it after the Define call for the same parameter.
void ApplyAfter(YParameter& parameter, uint16_t after) {
  if ((after & kMFCFine) != 0) parameter.SetFlag(YParameterFlag::FineSteps, true);
  if ((after & kMFCNoUpdate) != 0) parameter.SetFlag(YParameterFlag::MarksOwner, false);
  if ((after & kMFCImmediate) != 0) parameter.SetFlag(YParameterFlag::Discrete, true);
  if ((after & kMFCNotAutomatable) != 0) parameter.SetFlag(YParameterFlag::Automatable, false);
}

// Reads the byte back and adds one bit, so the other attributes kept in flag byte A survive.
void MarkHidden(YParameter& parameter) {
  parameter.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(parameter.GetFlagByte(YFlagByte::A) | kMFCHiddenBit));
}

// Range, default and value, then the definition, then the attributes after registration.
void DefineRange(YRangeParameter& parameter, YPluginComponentHost* owner, const YString& name, const YString& key,
                 const YTinyString& help, double minimum, double maximum, double byDefault, uint16_t after,
                 bool withText = false) {
  // The limits go in first, so the default and the value are both set with the new range already
  // in place and not against the one the member was constructed with. Value and default start
  // equal, and whatever a group's constructor put there is replaced here.
  YValueSetting* setting = parameter.GetSetting();
  setting->SetRange(minimum, maximum);
  setting->SetDefault(byDefault);
  setting->MarkChanged();
  setting->SetValue(byDefault);
  // Look-ahead, the followers' RMS length and the processors' range take this branch. Their
  // settings carry a special text ("Off" or "Peak"), given in the constructors before the
  // registration gets here.
  if (withText) {
    DefineRangeParameterWithText(parameter, owner, name, key, help);
  } else {
    DefineRangeParameter(parameter, owner, name, key, help);
  }
  ApplyAfter(parameter, after);
  // Only the lowest option bit is added; the other range options stay as the registration left
  // them.
  if ((after & kMFCPresentation) != 0) {
    parameter.SetRangeOptions(static_cast<uint8_t>(parameter.GetRangeOptions() | 0x01));
  }
}

// A bool defined with both extra attributes 0 unless given.
void DefineBool(YBoolParameter& parameter, YPluginComponentHost* owner, const char* name, const YString& key,
                const YTinyString& help, bool byDefault, uint16_t after, int32_t extra = 0) {
  // The value passed as extra fills the first of the two attributes, and the second stays 0 for
  // every row defined here. "Pre" and "Clip" pass 1; the other switches rely on the default.
  DefineBoolParameter(parameter, owner, YString::FromStaticText(name), key, help, byDefault, extra, 0);
  ApplyAfter(parameter, after);
}

// Registers the tab first and marks it hidden afterwards, so the bit is added to the flag byte as
// registration left it.
void RegisterTab(YTabParameter& tab, YPluginComponentHost* owner, const char* name, const char* key,
                 const YTinyString& help) {
  tab.Register(owner, YString::FromStaticText(name), YString::FromStaticText(key), help);
  MarkHidden(tab);
}

// ---- help texts ----

const char* const kMFCHelpGeneral = "<name>General parameters panel</name> contains the main parameters, such as input/output gain.";
const char* const kMFCHelpInputGain =
    "<name>Input gain</name> defines gain applied to the incoming signal. It is the completely first stage and is "
    "applied to the potential side-chain signal for detection purposes as well. <reference>Dry/Wet</reference> takes "
    "the source after this gain, hence changing dry/wet does NOT change the effect of this gain.";
const char* const kMFCHelpDrive =
    "<name>Drive</name> defines gain applied to the incoming signal before the follower section. Unlike "
    "<reference>Input gain</reference> this one gets negated by <reference>Dry/Wet</reference>.";
const char* const kMFCHelpPostGain =
    "<name>Post gain</name> defines gain applied to the incoming signal, but it does NOT affect the follower "
    "section. Instead, it processes the follower output, hence it still affects the level, but it does not affect "
    "the behaviour of level. There could be a very big difference between the <reference>Input gain</reference> and "
    "Post gain if automatic modes or some more complex follower settings are used. In these cases the level often "
    "defines the actual behaviour of the level detector.";
const char* const kMFCHelpOutputGain = "<name>Output gain</name> defines the gain applied to the output signal.";
const char* const kMFCHelpOutputGain2 =
    "<name>Output gain 2</name> has the same effect as <reference>Output gain</reference> and is available simply "
    "for convenience when designing devices.";
const char* const kMFCHelpPostSatGain =
    "<name>Post-sat gain</name> is a gain applied after the saturators, before the dry/wet processing. It's provided "
    "for convenience.";
const char* const kMFCHelpFinalGain = "<name>Final gain</name> is a the final stage of the plugin, applied after the dry/wet.";
const char* const kMFCHelpMaximize =
    "<name>Maximize</name> controls the automatic output gain according to current processing shape. In most cases "
    "it is better to use the AGC feature and let the processor set the output gain automatically.";
const char* const kMFCHelpGROffset =
    "<name>GR offset</name> is added to the gain reduction meter and serves as a compensation if the GR meter "
    "produces nonzero value for silence for example.";
const char* const kMFCHelpSideChainCompensation =
    "<name>Side-chain compensation</name> disables <reference>Maximize</reference> and <reference>Output gain "
    "2</reference> features. This often gets handy when providing a switch for side-chain input, since the input "
    "level normally defines the compressor reaction, followed by the output gain compensation implemented using "
    "these 2 features. But when side-chain input is used, the input compensation doesn't make sense anymore and "
    "usually causes huge output levels. Enabling this option disables both of these features, which is usually "
    "sufficient for side-chain processing.";
const char* const kMFCHelpEqualizerTab =
    "<name>Equalizer tab</name> contains the integrated dynamic equalizer you can use to pre-process the input or "
    "post-process the output.";
const char* const kMFCHelpEqualizerPanel =
    "<name>Equalizer panel</name> contains the integrated dynamic equalizer you can use to pre-process the input or "
    "post-process the output.";
const char* const kMFCHelpEqualizerPre =
    "<name>Pre</name> switch makes the equalizer process the input signal before the input saturator. If this is "
    "switched off, it processes the output signal after the dynamics processing and before the otput saturator.";

const char* const kMFCHelpFollowerTab =
    "<name>Followers tab</name> contains all of the level followers the plugin provides with all their parameters "
    "and the way they are combined.";
const char* const kMFCHelpFollowerPanel =
    "<name>Follower panel</name> contains the parameters defining how the plugin determines the level of the source "
    "signal. Each follower operates on the original input or side-chain. Followers number 2 and higher provide "
    "additional features for combining their output with the current level generated by previous followers.";
const char* const kMFCHelpDelay =
    "<name>Delay</name> defines how much the follower output should be delayed. It is a powerful way to keep "
    "attacks intact or to combine multiple followers to get more complex responses for example.";
const char* const kMFCHelpDepth =
    "<name>Depth</name> defines how much this follower affects the resulting follower output. Its meaning depends on "
    "the selected operation. If you set this to 0%, then the follower does nothing to the resulting level.";
const char* const kMFCHelpSideChain =
    "<name>Side-chain</name> button activates the side-chain input as the source for level measurement.";
const char* const kMFCHelpInvert =
    "<name>Invert</name> switch inverts the envelope value from 'x' to '1-x', it may be useful creatively.";
const char* const kMFCHelpProcessorTab =
    "<name>Processors tab</name> contains all of the processors, which are combined to produce the plugin's transfer "
    "curve.";
const char* const kMFCHelpProcessorPanel =
    "<name>Processor panel</name> contains parameters of the processor, which defines one segment in the transfer "
    "curve. It can behave like a compressor or expander.";
const char* const kMFCHelpThreshold =
    "<name>Threshold</name> determines the minimum signal level above which the compression effect starts to apply.";
const char* const kMFCHelpRatio =
    "<name>Ratio</name> defines the compression or expansion ratio of the input signal above the threshold.";
const char* const kMFCHelpKnee = "<name>Knee size</name> defines size of the knee smoothening the transfer curve.";
const char* const kMFCHelpRange =
    "<name>Range</name> defines size of the interval above the threshold after which the original signal ratio is "
    "restored.";
const char* const kMFCHelpExpander = "<name>Expander</name> switch changes the processor from compressor to expander.";
const char* const kMFCHelpInverse =
    "<name>Inverse</name> switch inverts the ratio creating a downwards curve. Note- that the ratio values then have "
    "a different meaning.";

const char* const kMFCHelpSaturatorTab =
    "<name>Saturator tab</name> contains the input or output saturators, which can add additional character to the "
    "signal.";
const char* const kMFCHelpSaturatorPanel = "<name>Saturator panel</name> contains parameters of the saturator.";
const char* const kMFCHelpSaturatorDryWet =
    "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means no "
    "processing at all.";
const char* const kMFCHelpSaturatorInput = "<name>Input</name> defines the input gain.";
const char* const kMFCHelpSaturatorOutput =
    "<name>Output</name> defines the gain applied to the output. It is processed after the clipper, if enabled, "
    "hence the output saturator's output gain serves as ceiling if you are creating a limiter.";
const char* const kMFCHelpSaturatorThreshold =
    "<name>Threshold</name> determines the minimal signal level above which the effect starts to apply. By lowering "
    "the threshold you increase loudness and also distortion being the effect of saturation.";
const char* const kMFCHelpSaturatorAnalog =
    "<name>Analog</name> determines the amount of even harmonics added to the signal in addition to the main "
    "saturation. The amount of the harmonics is dependent on the saturation signal, unlike the full harmonic control "
    "in the <reference>Harmonics</reference> panel, which is completely independent of the actual saturation "
    "processing.";
const char* const kMFCHelpSaturatorMode =
    "<name>Mode</name> defines saturation shape and its' character. In disabled mode the whole saturation unit is "
    "disabled leaving only the harmonics processor.";
const char* const kMFCHelpSaturatorDCBlocker =
    "<name>DC blocker</name> activates the integrated DC blocker that should remove any signal offset, which can "
    "especially be caused by the harmonic generators.";
const char* const kMFCHelpSaturatorClip =
    "<name>Enable clipping</name> activates the clipper performed after the saturation and the harmonics generator.";
const char* const kMFCHelpSaturatorHarmonics =
    "<name>Harmonics panel</name> provides a generator of additional harmonics. This processing is applied after the "
    "saturation. It is well-known phenomenon, that transistors and digital shaping devices generate only odd "
    "harmonics (3rd, 5th), while tubes, tapes and other nonlinear analog devices create even harmonics (2nd, 4th) "
    "too.";
// Entry h describes harmonic h + 2, so entry 0 is the 2nd and entry 3 the 5th. DefineSaturator
// reads this table with the same index as its names and keys, and the order must match in all of
// them.
const char* const kMFCHelpHarmonicLevels[4] = {
    "<name>2nd</name> controls the amount of 2nd harmonic typical for tubes.",
    "<name>3rd</name> controls the amount of 3rd harmonic typical for transistors.",
    "<name>4th</name> controls the amount of 4th harmonic typical for tubes.",
    "<name>5th</name> controls the amount of 5th harmonic typical for transistors.",
};

}  // namespace

// ---- groups ----

YFXMultiFollowerCompressor::FollowerParameters::FollowerParameters()
    : releaseMode(&gMFCReleaseModes, MFCCountOf(kMFCReleaseModes)),
      operation(&gMFCOperations, MFCCountOf(kMFCOperations)) {
  // The RMS window's zero is the peak follower, not "Off".
  rmsLength.GetSetting()->SetSpecialText(YString::FromStaticText("Peak"));
}

// The threshold of 1.0 holds only until DefineProcessor runs, which sets both default and value to
// 0.5. The text for the range has to be in place by then, because that row is registered with its
// special text.
YFXMultiFollowerCompressor::ProcessorParameters::ProcessorParameters() {
  YValueSetting* level = threshold.GetSetting();
  level->SetValue(1.0);
  level->SetDefault(1.0);
  range.GetSetting()->SetSpecialText(YString::FromStaticText("Off"));
}

// These starting values cover the time before registration. DefineSaturator later gives both gains
// the limits -40 to 40 and moves the threshold's default and value from 1.0 down to 1e-40.
YFXMultiFollowerCompressor::SaturatorParameters::SaturatorParameters()
    : mode(&gMFCSaturationModes, kMFCOfferedSaturationModes) {
  inputGain.SetCentredRange(24.0);
  outputGain.SetCentredRange(24.0);
  YValueSetting* level = threshold.GetSetting();
  level->SetValue(1.0);
  level->SetDefault(1.0);
}

// ---- construction ----

YFXMultiFollowerCompressor::YFXMultiFollowerCompressor(const YPluginCreateInfo& info)
    : YAudioPlugin(info), shapeMode(&gMFCShapeModes, MFCCountOf(kMFCShapeModes)) {
  // The block reads its input in its meters and its first gain, before writing; a side chain heard
  // on the main input is kept apart where the buffers are one (ProcessBasicPlugin).
  MayProcessInPlace = true;
  for (YGainParameter& gain : gains) gain.SetCentredRange(24.0);
  grOffset.SetCentredRange(24.0);
  // Belongs to the registration with special text in DefineModuleParameters, where look-ahead
  // starts at 0.
  lookAhead.GetSetting()->SetSpecialText(YString::FromStaticText("Off"));
  // Each graph keeps a link to an envelope that is a member of this same object. Both arrays must
  // stay where they are for the life of the module, so the object must not be copied or moved
  // bytewise.
  for (int32_t i = 0; i < kFollowerCount; ++i) {
    transformation[i].SetEnvelope(&transformationShapes[i], false);
    transformationIn[i].SetEnvelope(&transformationInShapes[i], false);
  }

  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kMultiFollowerCompressor),
                YString::FromStaticText("Dynamics"));
  // The main input and the side-chain input. Each follower picks its source between them with its
  // own "Side-chain" switch, so the second bus has to exist even while no follower uses it.
  SetInputBusCount(2);
  multiParameterCount = kMultiParameterCount;
  multiParameterCountOverride = kModuleMultiParameterCount;
  // A plug-in whose stores leave inactive parts out makes no modulators of its own.
  SetModulatorCount(ReducedState ? 0 : kModulatorCount);
  SetLegacyModulatorCount(0);
  // Adds the capture bits to the configuration the base class set up; a plain assignment would
  // drop the other bits.
  blockConfiguration |= kBlockCaptureBits;
  // The gain reduction and the detector level reach the host's meters without being configured.
  ReportsGainReduction = true;
  ReportsDetectorLevel = true;
  Features.storeAuditionDifference = true;

  // "Source" 3 reads the input and the output: both offered, or the first save would set it to 0.
  analyzer.settings.sourceFlags |= YSpectrumAnalyzerSettings::kInputOffered | YSpectrumAnalyzerSettings::kSideChainOffered;
  analyzer.settings.source = 3;
  analyzer.settings.SetAlpha(0.4f);
  analyzer.settings.normalize = false;
  // The marker is bound to the container and not to its records. ResetPlayState resizes
  // detectorStates and may move the records, while the container's address stays the same.
  levelMarker.Bind(this, &detectorStates);
}

// Takes off what CreateParameters hooked up: the marker callbacks from DefineProcessor and the
// parameter providers from DefineFollower. Doing it in the destructor body matters, because the
// members are still alive here and are destroyed only after the body has ended.
YFXMultiFollowerCompressor::~YFXMultiFollowerCompressor() {
  for (YClampedPositionMarker& marker : processorGraphs) marker.valueChanged.RemoveReceiver(this);
  // The host table and the providers point into the members: they go first.
  for (YSideChainBandProvider& provider : equalizerBandProviders) RemoveParameterProvider(&provider);
  // Runs for every set, although DefineFollower attaches them only when the automation switches
  // ask for it. The removal must therefore accept a provider that was never added; the same holds
  // for the equalizer providers above.
  for (YShapeParameterSet& set : shapeParameters) RemoveParameterProvider(&set);
}

// The caller owns the result. If construction throws, make_unique frees the memory and the
// exception passes through, so no half-built module is returned.
std::unique_ptr<YFXMultiFollowerCompressor> YFXMultiFollowerCompressor::Create(const YPluginCreateInfo& info) {
  return std::make_unique<YFXMultiFollowerCompressor>(info);
}

std::unique_ptr<YFXMultiFollowerCompressor> YFXMultiFollowerCompressor::CreateModule(const YPluginCreateInfo& info) {
  return MakeCatalogueModule<YFXMultiFollowerCompressor>(info);
}

// ---- parameters ----

void YFXMultiFollowerCompressor::CreateParameters() {
  // The base class registers its own rows first, so they come before everything defined here. The
  // calls that follow fix the rest of the order: module, followers, processors, equalizer,
  // saturators.
  YAudioPlugin::CreateParameters();
  const YSharedProcessSettings& shared = GetSharedProcessSettings();
  // Replaces the modulator count chosen in the constructor with the one from the shared process
  // settings.
  SetModulatorCount(shared.LFOCount);
  SetMultiParameterDetailsListed(shared.MultiParameterDetailsListed);

  // The detector and the side-chain filters are initialized before any row is defined.
  // DefineFollower may bind a provider to the band parameters inside a filter's equalizer, so
  // those have to be set up by then.
  detector.Initialize(this);
  for (YSideChainFilter& preprocessor : preprocessors) preprocessor.Initialize(this);

  DefineModuleParameters();
  for (int32_t i = 0; i < kFollowerCount; ++i) DefineFollower(i);
  for (int32_t p = 0; p < kProcessorCount; ++p) DefineProcessor(p);

  RegisterTab(equalizerTab, this, "Equalizer", "~", YTinyString::FromStaticText(kMFCHelpEqualizerTab));
  DefineSwitchParameter(equalizerEnabled, this, YString::FromStaticText("Eq"), YString(),
                        YTinyString::FromStaticText(kMFCHelpEqualizerPanel), 0, false);
  equalizerEnabled.SetControlColour(kMFCEqualizerColour);
  DefineBool(equalizerPre, this, "Pre", YString::FromStaticText("EqPre"), YTinyString::FromStaticText(kMFCHelpEqualizerPre), false,
             kMFCNone, 1);
  const YString suffix = YString::FromStaticText("Eq");
  // Must be set before SetupParameters, which takes only the owner and the band count and so has
  // no other way to learn the suffix. The high-pass and low-pass calls further down receive it as
  // an argument instead.
  equalizer.keySuffix = suffix;
  equalizer.SetupParameters(*this, kEqualizerBandCount);
  equalizer.CreateDryWetParameter();
  equalizer.CreateShiftParameter();
  equalizer.CreateHighPassParameters(*this, suffix);
  equalizer.CreateLowPassParameters(*this, suffix);

  for (int32_t t = 0; t < kSaturatorCount; ++t) DefineSaturator(t);
}

// Registers the rows that exist once per module. The eight gains come from a table and the others
// are written out one by one. Keys differ from display names in several rows ("Post gain" is keyed
// "Gain", "Dry/Wet" is keyed "Depth"), so a display name can change without touching a key, except
// where the key is empty.
void YFXMultiFollowerCompressor::DefineModuleParameters() {
  DefineSwitchParameterOff(generalPanel, this, YString::FromStaticText("General parameters"),
                           YString::FromStaticText("General"), YTinyString::FromStaticText(kMFCHelpGeneral), 0);

  struct GainRow {
    const char* name;
    const char* key;  // empty: the display name
    const char* help;
    // When true, help holds the name of a system text and goes through MacroHelp; when false, it
    // is the help text itself. Only "Temp gain" uses the lookup.
    bool macro;
    // Null leaves the row without a short name: the setter is then not called at all.
    const char* shortName;
    uint16_t after;
    // 0 means that no version is set. The last two gains carry 110000.
    int32_t version;
  };
  // Shared by the first six gains. "Post-sat gain" and "Final gain" pass the presentation bit
  // alone, so their automation points do not ask for short interpolation steps.
  static constexpr uint16_t kGainAfter = kMFCFine | kMFCPresentation;
  // The row's position is the index into gains, and nothing else connects the two. Moving a row
  // would give another gain its name, key and help, so the order here must follow the order in
  // which the rest of the module indexes the array.
  const GainRow rows[kGainCount] = {
      {"Input gain", "GainIn", kMFCHelpInputGain, false, "Input", kGainAfter, 0},
      {"Drive", "", kMFCHelpDrive, false, nullptr, kGainAfter, 0},
      {"Post gain", "Gain", kMFCHelpPostGain, false, nullptr, kGainAfter, 0},
      {"Temp gain", "SubGain", "D_TempGain", true, nullptr, kGainAfter, 0},
      {"Output gain", "OutputGain", kMFCHelpOutputGain, false, "Output", kGainAfter, 0},
      {"Output gain 2", "OutputGain2", kMFCHelpOutputGain2, false, "Output 2", kGainAfter, 0},
      {"Post-sat gain", "PostSatGain", kMFCHelpPostSatGain, false, nullptr, kMFCPresentation, 110000},
      {"Final gain", "FinalGain", kMFCHelpFinalGain, false, nullptr, kMFCPresentation, 110000},
  };
  for (int32_t g = 0; g < kGainCount; ++g) {
    const GainRow& row = rows[g];
    // Every gain runs from -40 to 40 and starts at 0, so a new module neither raises nor lowers
    // the signal with these rows.
    DefineRange(gains[g], this, YString::FromStaticText(row.name), YString::FromStaticText(row.key),
                row.macro ? MacroHelp(row.help) : YTinyString::FromStaticText(row.help), -40.0, 40.0, 0.0, row.after);
    if (row.shortName != nullptr) gains[g].SetShortName(YString::FromStaticText(row.shortName));
    if (row.version != 0) gains[g].SetVersion(row.version);
  }

  // The key "Depth" is also the base word for the followers' depth rows, which DefineFollower
  // tells apart by adding a number. This one is used without a number. The default of 1.0 is fully
  // wet.
  DefineRange(dryWet, this, YString::FromStaticText("Dry/Wet"), YString::FromStaticText("Depth"),
              MacroHelp("D_DryWet"), 0.0, 1.0, 1.0, kMFCFine | kMFCPresentation);
  DefineRange(lookAhead, this, YString::FromStaticText("Look-ahead"), YString::FromStaticText("LookAhead"),
              MacroHelp("D_LookAhead"), 0.0, 1.0, 0.0, kMFCImmediate | kMFCPresentation, true);
  ConnectLatencyParameter(lookAhead);
  DefineIntParameterB(shapeMode, this, YString::FromStaticText("Mode"), YString::FromStaticText("ShapeMode"),
                      MacroHelp("D_ShapeMode"), 1);
  // "Maximize" keeps the range it was built with; only its default and value are set.
  {
    YValueSetting* setting = maximize.GetSetting();
    DefineRange(maximize, this, YString::FromStaticText("Maximize"), YString::FromStaticText("Maximize"),
                YTinyString::FromStaticText(kMFCHelpMaximize), setting->GetMinimum(), setting->GetMaximum(), 0.0, kMFCPresentation);
  }
  // Kept out of host automation: the value shifts what the gain reduction meter shows.
  DefineRange(grOffset, this, YString::FromStaticText("GR offset"), YString::FromStaticText("GROffset"),
              YTinyString::FromStaticText(kMFCHelpGROffset), -20.0, 20.0, 0.0, kMFCNotAutomatable | kMFCPresentation);
  DefineBool(superFastAttack, this, "Super-fast attack", YString::FromStaticText("SuperFastAttack"),
             MacroHelp("D_SuperFastAttack"), false, kMFCNone);
  DefineBool(sideChainCompensation, this, "Side-chain compensation", YString::FromStaticText("SideChainCompensation"),
             YTinyString::FromStaticText(kMFCHelpSideChainCompensation), false, kMFCNone);
}

// Registers one follower. The first is special in three ways: it carries the tab for the whole
// section, it is switched on by default, and it gets no operation or depth row, since there is no
// earlier level to combine with. Its operation and depth members exist but stay unregistered.
void YFXMultiFollowerCompressor::DefineFollower(int32_t i) {
  // Arrays use the zero-based i, while names and keys use the number: i = 1 is "Follower 2".
  const int32_t number = i + 1;
  FollowerParameters& f = followerParameters[i];
  // Matches the default of the enabled switch registered below, so CanSleep has a sensible answer
  // before anything updates the array.
  followerActive[i] = number == 1;
  if (number == 1) {
    RegisterTab(f.tab, this, "Followers", "FollowerTab", YTinyString::FromStaticText(kMFCHelpFollowerTab));
  }
  YString name = YString::FromStaticText("Follower ");
  // Adds a single digit: number 3 appends u'3'. This works for 1 to 9 only, since 10 would append
  // the character after u'9'. A larger follower count would need a real number conversion.
  name += static_cast<char16_t>(u'0' + number);
  DefineSwitchParameter(f.enabled, this, name, NumberedKey("Follower", number), YTinyString::FromStaticText(kMFCHelpFollowerPanel),
                        number >= 2 ? 1 : 0, number == 1);
  // The base word is empty, so the short name is made from the number alone.
  f.enabled.SetShortName(NumberedKey("", number));
  f.enabled.SetControlColour(kMFCFollowerColour);
  YPresetManagerPluginGroupBase::Create(f.enabled, YString::FromStaticText(kFollowerPresetId), kPanelPresetKind);

  // Wraps DefineRange for this follower: it adds the follower's number to the key, so the same
  // base word serves each of them. The display name stays without a number, and the rows are told
  // apart by their key and their panel.
  const auto range = [&](YRangeParameter& parameter, const char* display, const char* key, const YTinyString& help,
                         double minimum, double maximum, double byDefault, uint16_t after, bool withText = false) {
    DefineRange(parameter, this, YString::FromStaticText(display), NumberedKey(key, number), help, minimum, maximum,
                byDefault, after, withText);
  };
  range(f.attack, "Attack", "Attack", MacroHelp("D_Attack"), 0.0, 10.0, 0.01, kMFCNone);
  range(f.releaseMin, "Release min", "ReleaseMin", MacroHelp("D_ReleaseMin"), 0.0, 10.0, 0.0, kMFCPresentation);
  range(f.release, "Release", "Release", MacroHelp("D_Release"), 0.0, 10.0, 0.1, kMFCNone);
  DefineIntParameterB(f.releaseMode, this, YString::FromStaticText("Release mode"), NumberedKey("ReleaseMode", number),
                      MacroHelp("D_ReleaseMode"), 0);
  f.releaseMode.SetShortName(YString::FromStaticText("Mode"));
  range(f.autoSpeed, "Auto speed", "Speed", MacroHelp("D_AutoReleaseSpeed"), 0.001, 10.0, 1.0, kMFCPresentation);
  range(f.peakHold, "Peak hold", "PeakHold", MacroHelp("D_PeakHold"), 0.0, 10.0, 0.0, kMFCPresentation);
  // The final argument asks for the registration with special text, which here is the "Peak" set
  // in the group's constructor. The default of 0 therefore starts the follower as a peak follower.
  range(f.rmsLength, "RMS length", "RMSLength", MacroHelp("D_RMSLength"), 0.0, 10.0, 0.0, kMFCPresentation, true);
  range(f.delay, "Delay", "Delay", YTinyString::FromStaticText(kMFCHelpDelay), 0.0, 10.0, 0.0, kMFCPresentation);
  range(f.linkChannels, "Link channels", "LinkChannels", MacroHelp("D_LinkChannels"), 0.0, 1.0, 1.0,
        kMFCNoUpdate | kMFCPresentation);
  f.linkChannels.SetShortName(YString::FromStaticText("Link"));
  // The first follower starts the combined level; the later ones combine into it.
  if (number >= 2) {
    DefineIntParameterB(f.operation, this, YString::FromStaticText("Operation"), NumberedKey("Operation", number),
                        MacroHelp("D_Operation"), 1);
    // Operation and depth are read directly by the block processing, so changing them causes no
    // update. Fine steps let automation of both take effect within a block.
    ApplyAfter(f.operation, kMFCFine | kMFCNoUpdate);
    range(f.depth, "Depth", "Depth", YTinyString::FromStaticText(kMFCHelpDepth), 0.0, 1.0, 1.0,
          kMFCFine | kMFCNoUpdate | kMFCPresentation);
  }
  DefineBool(f.sideChain, this, "Side-chain", NumberedKey("SideChain", number), YTinyString::FromStaticText(kMFCHelpSideChain), false,
             kMFCNoUpdate);
  DefineBool(f.invert, this, "Invert", NumberedKey("Invert", number), YTinyString::FromStaticText(kMFCHelpInvert), false,
             kMFCNoUpdate);

  // Rising straight lines until settings are loaded.
  transformationShapes[i].ClearToPoint(0.0, 1.0);
  transformationInShapes[i].ClearToPoint(0.0, 1.0);

  // The description of the plug-in that hosts the module decides (a nested module reads its parent's).
  const YAutomationSwitches& switches = GetEngineSettings().AutomationSwitches;
  // The provider is bound to parameters inside this object and is named after the follower, for
  // example "Follower 2". The host's table then points at a member, which is why the destructor
  // has to remove it.
  if (switches.ExposeFollowerSideChainEqualizers != 0) {
    equalizerBandProviders[i].Bind(&preprocessors[i].Equalizer.bandParameters, name);
    AddParameterProvider(&equalizerBandProviders[i]);
  }
  // Each follower takes two entries of shapeParameters: i for the transformation and
  // kFollowerCount + i for the input transformation. With four followers, the second would use
  // entries 1 and 5. The array therefore needs twice kFollowerCount entries.
  if (switches.ExposeFollowerTransformations != 0) {
    YString outName = name;
    outName += YString::FromStaticText(" - Transformation");
    shapeParameters[i].Attach(this, &transformationShapes[i], outName, YProviderJoin::Yes);
    // Starts again from the plain follower name. Appending to outName would carry the first suffix
    // into the second name.
    YString inName = name;
    inName += YString::FromStaticText(" - Input transformation");
    shapeParameters[kFollowerCount + i].Attach(this, &transformationInShapes[i], inName, YProviderJoin::Yes);
  }
}

// Registers one processor and ties its threshold to a handle in the graph. The first processor
// carries the tab and is the only one switched on by default. The threshold is one stored number
// with two ways to change it, through the row and through the handle.
void YFXMultiFollowerCompressor::DefineProcessor(int32_t p) {
  const int32_t number = p + 1;
  ProcessorParameters& g = processorParameters[p];
  if (number == 1) RegisterTab(g.tab, this, "Processors", "~", YTinyString::FromStaticText(kMFCHelpProcessorTab));
  YString name = YString::FromStaticText("Processor ");
  name += static_cast<char16_t>(u'0' + number);
  DefineSwitchParameter(g.enabled, this, name, NumberedKey("Processor", number), YTinyString::FromStaticText(kMFCHelpProcessorPanel),
                        number == 2 || number == 4 ? 1 : 0, number == 1);
  g.enabled.SetShortName(NumberedKey("", number));

  // The limits are taken from the marker class, so the row and the handle cover exactly the same
  // range and neither can produce a value the other cannot show.
  DefineRange(g.threshold, this, YString::FromStaticText("Threshold"), NumberedKey("Threshold", number),
              YTinyString::FromStaticText(kMFCHelpThreshold), YClampedPositionMarker::kMinimum,
              YClampedPositionMarker::kMaximum, 0.5, kMFCFine);
  g.ratio.GetSetting()->SetReferenceFraction(0.0);
  // Starts at 4 and reaches up to the value the ratio setting uses for infinity, so the top of the
  // range has to come from that class and not from a number written here.
  DefineRange(g.ratio, this, YString::FromStaticText("Ratio"), NumberedKey("Ratio", number), YTinyString::FromStaticText(kMFCHelpRatio),
              1.0, YCompressorRatioSetting::kInfinityValue, 4.0, kMFCFine);
  DefineRange(g.knee, this, YString::FromStaticText("Knee size"), NumberedKey("Knee", number), YTinyString::FromStaticText(kMFCHelpKnee),
              0.0, 1.0, 0.0, kMFCFine);
  g.range.GetSetting()->SetReferenceFraction(0.0);
  // The default equals the upper limit of 96, and the row is registered with the special text
  // "Off" from the group's constructor.
  DefineRange(g.range, this, YString::FromStaticText("Range"), NumberedKey("Range", number), YTinyString::FromStaticText(kMFCHelpRange),
              1.0, 96.0, 96.0, kMFCFine, true);
  DefineBool(g.expander, this, "Expander", NumberedKey("Expander", number), YTinyString::FromStaticText(kMFCHelpExpander), false,
             kMFCNone);
  DefineBool(g.inverse, this, "Inverse", NumberedKey("Inverse", number), YTinyString::FromStaticText(kMFCHelpInverse), false,
             kMFCNone);

  // The handle reads and writes the threshold's stored value in place.
  YClampedPositionMarker& marker = processorGraphs[p];
  // GetBound gives a pointer to const, and the cast is there because the marker must write through
  // it. Such a write goes past the parameter's own setters, so nobody is told of it;
  // OnProcessorMoved sends the notice afterwards. The pointer stays valid because the marker and
  // the threshold live in the same module.
  marker.BindValue(const_cast<double*>(g.threshold.GetSetting()->GetBound()));
  marker.valueChanged.AddUniqueCallback(this, &YFXMultiFollowerCompressor::OnProcessorMoved);
}

// Registers one saturator: t = 0 is the input one and t = 1 the output one, both switched off by
// default. The keys here are numbered with t itself, while followers and processors count from 1.
// Bringing them into line would change the keys of these rows.
void YFXMultiFollowerCompressor::DefineSaturator(int32_t t) {
  SaturatorParameters& s = saturatorParameters[t];
  if (t == 0) RegisterTab(s.tab, this, "Saturators", "~", YTinyString::FromStaticText(kMFCHelpSaturatorTab));
  DefineSwitchParameter(s.enabled, this, YString::FromStaticText(t == 0 ? "Input saturator" : "Output saturator"),
                        NumberedKey("Saturator", t), YTinyString::FromStaticText(kMFCHelpSaturatorPanel), t == 1 ? 1 : 0, false);
  s.enabled.SetShortName(YString::FromStaticText(t == 0 ? "Input" : "Output"));
  s.enabled.SetControlColour(kMFCSaturatorColour);
  YPresetManagerPluginGroupBase::Create(s.enabled, YString::FromStaticText(kSaturatorPresetId), kPanelPresetKind);

  const auto range = [&](YRangeParameter& parameter, const char* display, const char* key, const char* help,
                         double minimum, double maximum, double byDefault, uint16_t after) {
    DefineRange(parameter, this, YString::FromStaticText(display), NumberedKey(key, t), YTinyString::FromStaticText(help), minimum,
                maximum, byDefault, after);
  };
  // Starts at 20% wet, unlike the module's own dry/wet, which starts at 100%.
  range(s.dryWet, "Dry/Wet", "SDryWet", kMFCHelpSaturatorDryWet, 0.0, 1.0, 0.2, kMFCNoUpdate);
  range(s.inputGain, "Input gain", "SGainIn", kMFCHelpSaturatorInput, -40.0, 40.0, 0.0, kMFCNone);
  s.inputGain.SetShortName(YString::FromStaticText("Input"));
  // The output gain is read directly by the block processing, so it marks no update, whereas a
  // change of the input gain above does.
  range(s.outputGain, "Output gain", "SGainOut", kMFCHelpSaturatorOutput, -40.0, 40.0, 0.0, kMFCNoUpdate);
  s.outputGain.SetShortName(YString::FromStaticText("Output"));
  // The switch's row is keyed "<saturator> - <short name>" too: the gain of the same short name
  // keys its row by its display name instead, so the host, the links and the state reach each one.
  // Its short name stays as defined.
  YGainParameter& namesake = t == 0 ? s.inputGain : s.outputGain;
  // For t = 0 the switch and the input gain are both called "Input"; for t = 1 the switch and the
  // output gain are both called "Output". Clearing the flag on that one gain separates the two
  // rows. It follows the SetShortName calls, so none of them comes after it.
  namesake.SetFlag(YParameterFlag::HasShortName, false);
  // The lower limit lies just above zero and is also the default. Taken as a linear level it is
  // -800 dB, so a logarithm of the threshold stays finite, which it would not at 0.
  range(s.threshold, "Threshold", "SThreshold", kMFCHelpSaturatorThreshold, 1e-40, 1.0, 1e-40,
        kMFCFine | kMFCPresentation);
  range(s.evenHarmonics, "Even harmonics", "SEvenHarmonics", kMFCHelpSaturatorAnalog, 0.0, 5.0, 0.1,
        kMFCNoUpdate | kMFCPresentation);
  s.evenHarmonics.SetShortName(YString::FromStaticText("Analog"));
  DefineIntParameterB(s.mode, this, YString::FromStaticText("Mode"), NumberedKey("SMode", t),
                      YTinyString::FromStaticText(kMFCHelpSaturatorMode), 0);
  DefineBool(s.dcBlocker, this, "DC blocker", NumberedKey("SDCBlocker", t), YTinyString::FromStaticText(kMFCHelpSaturatorDCBlocker),
             true, kMFCNoUpdate);
  DefineBool(s.clip, this, "Clip", NumberedKey("SClip", t), YTinyString::FromStaticText(kMFCHelpSaturatorClip), false, kMFCNone, 1);
  DefineSwitchParameter(s.harmonics, this, YString::FromStaticText("Harmonics"), NumberedKey("SHarmonics", t),
                        YTinyString::FromStaticText(kMFCHelpSaturatorHarmonics), 1, false);
  s.harmonics.SetControlColour(kMFCSaturatorColour);
  // Stored with the saturator panel like an ordinary parameter of it, not as a group of its own.
  s.harmonics.SetSwitchFlags(static_cast<uint8_t>(s.harmonics.GetSwitchFlags() | YSwitchParameter::kNoGroupStart));
  static constexpr const char* kLevelNames[4] = {"2nd", "3rd", "4th", "5th"};
  static constexpr const char* kLevelKeys[4] = {"SH2L", "SH3L", "SH4L", "SH5L"};
  // Index h selects the name, key, help text and level together: h = 1 gives "3rd", "SH3L" and the
  // help for the 3rd harmonic. Levels run from -1 to 1 and start at 0. The 4 is the length of the
  // three tables and must also fit harmonicLevels.
  for (int32_t h = 0; h < 4; ++h) {
    range(s.harmonicLevels[h], kLevelNames[h], kLevelKeys[h], kMFCHelpHarmonicLevels[h], -1.0, 1.0, 0.0,
          kMFCFine | kMFCPresentation);
  }
}

// Finds the processor by comparing the marker's address with the array entries, so the position in
// processorGraphs must equal the one in processorParameters. A marker that is not in the array is
// ignored. The new threshold is already stored when this runs, so the notice is forced and does
// not depend on a difference between old and new value.
void YFXMultiFollowerCompressor::OnProcessorMoved(const YClampedPositionMarkerArgs& args) {
  for (int32_t p = 0; p < kProcessorCount; ++p) {
    if (&processorGraphs[p] != args.marker) continue;
    processorParameters[p].threshold.NotifyValueChanged(YValueNotice::Force | YValueNotice::ChangeEvent |
                                                        YValueNotice::PostEdited);
    return;
  }
}

// ---- sleep ----

bool YFXMultiFollowerCompressor::CanSleep() const {
  // The module may sleep once every active follower has settled; one unsettled follower is enough
  // to keep it awake. Followers that are switched off do not count, and with none active the
  // answer is true.
  for (int32_t i = 0; i < kFollowerCount; ++i) {
    if (!followerActive[i]) continue;
    YLevelFollowerStateArray& states = followerStates[i];
    // Takes the smaller count, so a store not yet sized for the current channels is never read
    // past its end. With 2 processed channels and an empty store the result is 0, and the check
    // below skips the follower before &states[0] would touch a record that does not exist.
    const int32_t channels = std::min(processedChannels, states.Count());
    if (channels <= 0) continue;
    if (!YLevelFollower::IsSettled(channels, &states[0])) return false;
  }
  return true;
}

// ---- processing set-up ----

void YFXMultiFollowerCompressor::ResizeChannelStores(int32_t channels) {
  // Gives every per-channel store the same count, which lets the block processing use one channel
  // index for all of them. A new per-channel store belongs here too, or it would miss both the
  // sizing and the emptying after a failure.
  detectorStates.Resize(channels);
  for (int32_t i = 0; i < kFollowerCount; ++i) {
    followerStates[i].Resize(channels);
    preprocessorStates[i].Resize(channels);
    followerDelays[i].Resize(channels);
  }
  for (int32_t s = 0; s < kSaturatorCount; ++s) {
    // The saturator and DC blocker records are zeroed by the sizing itself. The other stores are
    // reset one by one in ResetPlayState.
    saturatorShaperStates[s].SetCountZeroedFitted(channels);
    dcBlockerStates[s].SetCountZeroedFitted(channels);
  }
}

// Either all stores get the new count or all end up empty. If memory runs out while growing from 2
// to 8 channels, some stores could hold 8 records and others still 2; the second call brings them
// all to 0.
void YFXMultiFollowerCompressor::SizeChannelStores(int32_t channels) {
  try {
    ResizeChannelStores(channels);
  } catch (...) {
    // Stores of different counts would lead the block processing past the end of the shorter
    // ones; emptying them only shrinks, which cannot fail.
    ResizeChannelStores(0);
    // Passes the original failure on, so ResetPlayState stops here and does not continue its
    // set-up with empty stores.
    throw;
  }
}

// Returns the module to silence at the current rate and channel count. The order matters: base
// class, then store sizes, then the members that walk those stores, and last the analyzer, whose
// set-up can throw.
void YFXMultiFollowerCompressor::ResetPlayState() {
  YAudioPlugin::ResetPlayState();
  // A negative channel count becomes 0, so the sizing and the loops below handle a module without
  // channels as an empty one.
  const int32_t channels = std::max(processedChannels, 0);
  const double rate = GetSampleRate();
  YPluginLock* const pluginLock = &GetPluginLock();

  // Every store first: the steps below only walk records that exist.
  SizeChannelStores(channels);

  detector.SetSampleRate(rate);
  // The detector's records are sized for the host's largest block, and the update's curves get
  // their room, so that the updates and blocks that follow allocate nothing.
  detector.MaxBlock = std::max(GetEffectiveMaxBlockSize(), 1);
  // Every block leaves each record's level and gain for the meters and the parent's reports.
  detector.KeepEnvelope = true;
  detector.KeepGain = true;
  PrepareUpdateStorage();
  // Comes after the rate, the block size and the two Keep switches, so each record is reset under
  // the settings the following blocks will use.
  for (int32_t k = 0; k < channels; ++k) detector.ResetChannel(detectorStates[k]);
  detector.SetLock(pluginLock);
  detectorShape.OwnerLock = pluginLock;
  // The editor's state bit 0 belongs to the shape as it was before the set-up.
  detectorShapeGraph.SetState(static_cast<uint8_t>(detectorShapeGraph.GetState() & ~1u));

  for (int32_t i = 0; i < kFollowerCount; ++i) {
    // Prepares the follower's level records for each channel. SizeChannelStores gave
    // followerStates exactly this many records, so the index needs no further check.
    for (int32_t k = 0; k < channels; ++k) followerStates[i][k].Prepare();
    followers[i].SetLock(pluginLock);
    // The filter gets its rate before its channel states are cleared, so the cleared states belong
    // to the new rate and carry nothing over from the old one.
    preprocessors[i].SetSampleRate(rate);
    for (YSideChainChannelState& state : preprocessorStates[i]) preprocessors[i].ClearState(state);
    // The real-time point tables are what the block processing reads of the shapes.
    for (YEnvelope* shape : {&transformationShapes[i], &transformationInShapes[i]}) {
      shape->OwnerLock = pluginLock;
      // Builds the table again from the current points. Without it, the blocks would go on reading
      // the table made before this set-up.
      shape->RefreshSnapshot();
    }
    // A line never given a length has no ring to clear; the update sets the lengths.
    for (YDelayLine& line : followerDelays[i]) {
      if (line.GetLength() > 0) line.ZeroHistory();
    }
  }

  // Relaxed order is enough for a flag that only says the view is out of date; it must not be used
  // to publish other data between threads.
  equalizer.viewDirty.store(true, std::memory_order_relaxed);
  // Set before the rate set-up below, so the channel set-up at its end already sees the current
  // mode.
  equalizer.channelModeFlag = GetEngineSettings().ChannelModeFlag;
  // The engine's rate set-up ends with its SetChannelCount for the same count.
  equalizer.SetSampleRate(channels, rate);

  // Without a rate to design at the previous design stays, as the side-chain filters keep theirs.
  if (rate >= 1.0 && std::isfinite(rate)) {
    // Reached only with a usable rate: 0, 0.5 and NaN fail the comparison, and infinity fails
    // isfinite. One design serves both saturators and all channels; what differs per channel is
    // kept in dcBlockerStates.
    dcBlocker.Design(YFilterType::HighPass, 0.0, kDCBlockerFrequency, rate, kDCBlockerQ);
    // The block matrix built once here is the one the kernel otherwise computes afresh for every
    // group of every block (the same arithmetic on the same two coefficients); a later design marks
    // it changed, and the group runner (YAlignedSectionState) builds it again at its next block.
    YFilterSection::PrepareCascade(&dcBlocker, 1);
  }

  // The meters take the editor lock, whereas the detector, the followers, the shapes and the
  // analyzer share the plug-in lock. Code that touches both groups has to hold the lock that fits
  // each.
  meters.SetLock(&GetEditorLock());
  meters.Setup(channels, rate);
  meters.Reset();

  // Last: a corrupt stored window type throws, and everything else is set up by then.
  analyzer.SetLock(pluginLock);
  analyzer.Setup(rate, true);
}
