/*
 * Turns the settings of a gate and two compressor or expander processors into a level transfer
 * curve and runs a level follower on the audio with it. CreateParameters defines the knobs, and
 * Setup_Locked sizes the follower states and requests an update. UpdateProcessing calls
 * ApplyParameters, which fills settings_, builds the curve and hands it to the detector;
 * ProcessBasicPlugin then runs that detector on the states. customShape has two roles: it is the
 * source of the curve when EnabledCustomShape is set, and otherwise the picture of the calculated
 * one. Store saves or loads the state and requests another update.
 */
#include "modules/dynamics/YFXCompressorGate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YDecibels.h"
#include "core/system/YHelpText.h"
#include "core/system/YSystem.h"
#include "core/text/YFormat.h"
#include "core/text/YValueText.h"
#include "core/threads/YLock.h"
#include "model/dynamics/YTransferCurve.h"
#include "model/parameters/YValueStore.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

// The position in this list is the parameter's value, which ApplyParameters passes on as
// TransferMode, so reordering the texts would change what a setting does. The default, 1, is
// "Squared".
const char* const kCompGateShapeModes[] = {"Linear", "Squared", "Logarithmic"};
// The constructor passes the address of this pointer, not of the array, so it needs a named object
// that outlives the modules.
const char* const* const gCompGateShapeModes = kCompGateShapeModes;
// Positions count here too: ApplyParameters passes the index to the detector as ReleaseTimeMode,
// with 0, "Manual", as the default.
const char* const kCompGateReleaseModes[] = {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
const char* const* const gCompGateReleaseModes = kCompGateReleaseModes;

// Knob values this close to a special setting, such as 1 or 20, count as being exactly there, so
// rounding in a stored or automated value does not miss the case.
constexpr double kCompGateTolerance = 1e-10;
// Close to the largest double but still finite: multiplied by 0 it gives 0, where a true infinity
// would give a NaN.
constexpr double kCompGateInfiniteRatio = 1.7e308;
// "Maximize" acts above this amount, and reads the graph's full-scale value as at least the second.
constexpr double kCompGateMaximizeFloor = 1e-8;
constexpr double kCompGateLowestFullScale = 1e-5;
constexpr uint32_t kDetectorPanelColour = 0xff007f7d;
constexpr uint32_t kSideChainPanelColour = 0xff007f1b;
constexpr int32_t kInvertTag = 110600;
constexpr int32_t kSideChainEqualizerTag = 100100;
constexpr int32_t kCustomShapeTag = 61;
constexpr int32_t kSideChainGainTag = 110000;
constexpr int32_t kCurvePointCapacity = 32;
// The flags of the two fixed points of a cleared envelope (YEnvelope::ClearToPoint).
constexpr uint32_t kIdentityPointFlags = 0x8D;

// Our own texts for the help keys, used when the product's macro map does not define them.
const char* const kCompGateMacroTexts[][2] = {
    {"D_TempGain", "<name>Temp gain</name> raises the level into the processors and takes it back at the output."},
    {"D_DryWet", "<name>Dry/Wet</name> mixes the processed signal with the unprocessed one."},
    {"D_ShapeMode", "<name>Mode</name> chooses the domain in which the transfer shape is followed."},
    {"D_LinkChannels", "<name>Link channels</name> defines how much the channels share one detector."},
    {"D_Attack", "<name>Attack</name> defines how fast the detector follows a rising level."},
    {"D_Release", "<name>Release</name> defines how fast the detector follows a falling level."},
    {"D_ReleaseMode", "<name>Release mode</name> chooses how the release time is found."},
    {"D_AutoReleaseSpeed", "<name>Auto speed</name> defines how fast the automatic release time moves."},
    {"D_PeakHold", "<name>Peak hold</name> keeps peaks for this time before the release starts."},
    {"D_RMSLength", "<name>RMS length</name> is the averaging window of the detector; zero follows peaks."},
    {"D_LookAhead", "<name>Look-ahead</name> delays the audio so the detector reacts before the sound arrives."},
    {"D_SideChainPanel", "<name>Side-chain panel</name> filters and routes the signal the detector hears."},
    {"D_GateThreshold", "<name>Threshold</name> is the level below which the gate closes."},
    {"D_Threshold", "<name>Threshold</name> is the level at which the processor starts to act."},
    {"D_Ratio", "<name>Ratio</name> defines how strongly the level above the threshold is changed."},
};

YTinyString KeyHelp(const char* key) { return YTinyString(HelpText(key, kCompGateMacroTexts)); }

// Run from the constructor for both side-chain filters, so they have their range and "Off" text
// even when CreateParameters leaves the side-chain section unregistered.
template <class Parameter>
void InitFrequencyRange(Parameter& parameter) {
  auto* setting = parameter.GetSetting();
  setting->SetRange(20.0, 20000.0);
  setting->SetSpecialText(YString::FromStaticText("Off"));
}

// Range, value and default of a range parameter, then its registration.
template <class Parameter>
void DefineCompGateRange(Parameter& parameter, YPluginComponentHost* owner, const char* name, const char* id,
                         const YTinyString& help, double minimum, double maximum, double byDefault,
                         bool withText = false) {
  auto* setting = parameter.GetSetting();
  // The range goes in first, so that value and default are set with the final limits in place, and
  // registration comes last, when the setting is complete.
  setting->SetRange(minimum, maximum);
  setting->SetValue(byDefault);
  setting->SetDefault(byDefault);
  // withText is passed for exactly the parameters to which the constructor gives a special text:
  // look-ahead, RMS length, both side-chain frequencies and the processors' range.
  if (withText) {
    DefineRangeParameterWithText(parameter, owner, YString::FromStaticText(name), YString::FromStaticText(id), help);
  } else {
    DefineRangeParameter(parameter, owner, YString::FromStaticText(name), YString::FromStaticText(id), help);
  }
}

bool IsCreationId(const YString& id, const char* catalogueId) {
  const YString other = YString::FromStaticText(catalogueId);
  // The comparison covers only as many characters as the catalogue id has. Without the length test
  // an id that merely begins with it would match as well.
  return id.Length() == other.Length() &&
         YString::CompareIgnoringAccentsAt(id, 0, other, 0, other.Length()) == 0;
}

// Full linking is a case of its own, because the detector then runs one state for all channels; a
// link of 0.999 is not full.
bool IsFullyLinked(double link) noexcept { return std::fabs(link - 1.0) < kCompGateTolerance; }


// A stored graph point whose x or y reads as no finite number.
bool CompGatePointIsNotANumber(const YXMLItem& point) {
  if (point.GetName() != YString::FromStaticText("Point")) return false;
  for (const char* axis : {"x", "y"}) {
    const YXMLAttribute* attribute = point.FindAttribute(YHashedName(YString::FromStaticText(axis)));
    // A missing coordinate does not count here and is left to the envelope's reader; only one that
    // is present and reads as infinite or NaN does.
    if (attribute != nullptr && !std::isfinite(attribute->GetValue().ToDouble())) return true;
  }
  return false;
}

bool CompGateGraphHasPointNotANumber(const YXMLItem& graph) {
  // Looks at the graph's direct children and stops at the first bad point. Store uses the answer
  // to copy the tree only when something has to be removed.
  for (const YXMLItem* point = graph.GetFirstSubitem(); point != nullptr; point = point->GetNext()) {
    if (CompGatePointIsNotANumber(*point)) return true;
  }
  return false;
}

}  // namespace

// The counts 3 and 6 must match the lengths of the two text lists above, since the parameters
// receive bare pointers.
YFXCompressorGate::YFXCompressorGate(const YPluginCreateInfo& info)
    : YAudioPlugin(info),
      shapeMode(&gCompGateShapeModes, 3),
      releaseMode(&gCompGateReleaseModes, 6) {
  // CreateParameters sets these ranges again, for gateSize to 0 to 24. sideChainGain keeps the one
  // given here when it is not registered.
  for (YGainParameter* gain : {&inputGain, &outputGain, &temporaryGain, &sideChainGain, &gateSize}) {
    gain->SetCentredRange(24.0);
  }
  lookAhead.GetSetting()->SetSpecialText(YString::FromStaticText("Off"));
  rmsLength.GetSetting()->SetSpecialText(YString::FromStaticText("Peak"));
  InitFrequencyRange(sideChainHighPass);
  InitFrequencyRange(sideChainLowPass);
  for (Processor& processor : processors) {
    processor.range.GetSetting()->SetSpecialText(YString::FromStaticText("Off"));
  }
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kCompressorGate), YString::FromStaticText("Dynamics"));
  // The second bus carries the side-chain signal. The code below still tests the bus count, so a
  // module left with one bus has no side-chain gain and no secondary input.
  SetInputBusCount(2);
  SetModulatorCount(kModulatorCount);
  SetLegacyModulatorCount(0);
  multiParameterCountOverride = kModuleMultiParameterCount;
  blockConfiguration |= kBlockCaptureBits;
  Features.storeAuditionDifference = true;
  // Unity until the first update: full wet, no dry, unit gains.
  detector.Mix = 1.0;
  detector.Dry = 0.0;
  detector.DetectorGain = 1.0;
  detector.MakeupGain = 1.0;
  detector.FollowerActive = true;
}

YFXCompressorGate::~YFXCompressorGate() {
  // Both providers are members of this class, so they leave the base's list before the members are
  // destroyed. The calls are made whether or not the create info asked for the sets.
  RemoveParameterProvider(&sideChainEqualizerParameters);
  RemoveParameterProvider(&customShapeParameters);
  DisconnectAll();
}

std::unique_ptr<YFXCompressorGate> YFXCompressorGate::Create(const YPluginCreateInfo& info) {
  return std::make_unique<YFXCompressorGate>(info);
}

// The registration table uses this function for the CompressorGate kind and Create for
// CompressorGateExtended.
std::unique_ptr<YFXCompressorGate> YFXCompressorGate::CreateModule(const YPluginCreateInfo& info) {
  return MakeCatalogueModule<YFXCompressorGate>(info);
}

// A change of the graph's points only sets a flag; the curve is rebuilt by the next
// UpdateProcessing, so many changes in a row can share one rebuild.
void YFXCompressorGate::MarkUpdatePending(const YEnvelopePointsChangedArgs&) { SetProcessingUpdatePending(true); }

void YFXCompressorGate::MarkUpdatePendingEdited(const YEnvelopePointEditedArgs&) { SetProcessingUpdatePending(true); }

void YFXCompressorGate::ResetGraph() {
  YScopedLock lock = YScopedLock::AcquireOptional(customShape.OwnerLock);
  // ClearToPoint frees the points and advances the stamp before it draws the line.
  customShapeGraph.SetPointText(&FormatGraphPointText);
  // Leaves the identity line from (0, 0) to (1, 1), where output equals input. ApplyParameters
  // draws the same line when nothing is switched on.
  customShape.ClearToPoint(0.0, 1.0);
}

void YFXCompressorGate::CreateParameters() {
  YAudioPlugin::CreateParameters();
  // These settings are plain members without a parameter of their own, so Store has to save and
  // load them by name.
  Expander1 = false;
  Expander2 = false;
  EnabledCustomShape = false;
  TrueHold = true;
  AttackMode = static_cast<int32_t>(YDetectorCurve::Fast);
  ReleaseMode = static_cast<int32_t>(YDetectorCurve::Fast);

  customShape.PointsChanged.AddCallback(this, &YFXCompressorGate::MarkUpdatePending);
  customShape.PointEdited.AddCallback(this, &YFXCompressorGate::MarkUpdatePendingEdited);
  customShape.OwnerLock = &GetPluginLock();

  const YPluginCreateInfo& info = GetCreateInfo();
  // The create info decides whether the graph's points and the equalizer's bands are offered as
  // parameters; the graph and the detector exist either way.
  if (info.customShapeParameters) {
    customShapeParameters.Version = kCustomShapeTag;
    customShapeParameters.Attach(this, &customShape, YString::FromStaticText("Custom shape"), YProviderJoin::Yes);
  }
  YSideChainBandParameterSet& bands = detector.SideChain.Equalizer.bandParameters;
  // The tag is set before Initialize builds the band groups, while the binding further down has to
  // wait until they exist.
  if (info.sideChainEqualizerParameters) bands.Tag = kSideChainEqualizerTag;
  detector.Initialize(this);
  if (info.sideChainEqualizerParameters) {
    // Bound once the detector has built the band groups, so the switches' defaults are the bands' own.
    sideChainEqualizerParameters.Bind(&bands, YString::FromStaticText("Side-chain equalizer"));
    AddParameterProvider(&sideChainEqualizerParameters);
  }
  ResetGraph();

  const YString& id = info.creationId;
  // Apart from skipping the definitions below, this flag makes ApplyParameters keep the side-chain
  // filter off in the multiband, whatever its panel's value is.
  sideChainRegistered_ = !IsCreationId(id, YModuleCatalogueIds::kCompressorGateMultiband);
  // For these two ids the rows of processor 2 get an extra attribute bit in the loop at the end.
  const bool secondaryAttribute = IsCreationId(id, YModuleCatalogueIds::kCompressorGateMultiband) ||
                                  IsCreationId(id, YModuleCatalogueIds::kSpectralDynamics);

  const auto name = [](const char* text) { return YString::FromStaticText(text); };
  DefineSwitchParameterOff(generalPanel, this, name("General parameters"), name("General"),
                           YTinyString::FromStaticText("<name>General parameters panel</name> contains the parameters related to "
                                       "dynamic processing."),
                           0);
  DefineCompGateRange(inputGain, this, "Input gain", "gain",
                      YTinyString::FromStaticText("<name>Input gain</name> defines gain applied to the incoming signal. If you set "
                                  "ratio to 1:1 and custom shape is disabled, then the plugin works simply as a fast "
                                  "gain processor."),
                      -24.0, 24.0, 0.0);
  inputGain.SetShortName(name("Input"));
  DefineCompGateRange(outputGain, this, "Output gain", "outputgain",
                      YTinyString::FromStaticText("<name>Output gain</name> defines the gain applied to the output signal. If you set "
                                  "ratio to 1:1 and custom shape is disabled, then the plugin works simply as a fast "
                                  "gain processor."),
                      -24.0, 24.0, 0.0);
  outputGain.SetShortName(name("Output"));
  DefineCompGateRange(temporaryGain, this, "Temp gain", "subgain", KeyHelp("D_TempGain"), -24.0, 24.0, 0.0);
  DefineCompGateRange(dryWet, this, "Dry/Wet", "depth", KeyHelp("D_DryWet"), 0.0, 1.0, 1.0);
  DefineIntParameterB(shapeMode, this, name("Mode"), name("ShapeMode"), KeyHelp("D_ShapeMode"), 1);
  DefineCompGateRange(maximize, this, "Maximize", "Maximize",
                      YTinyString::FromStaticText("<name>Maximize</name> controls the automatic output gain according to current "
                                  "processing shape. In most cases it is better to use the AGC feature and let the "
                                  "processor set the output gain automatically."),
                      0.0, 1.0, 0.0);
  DefineBoolParameter(invert, this, name("Invert"), name("Invert"),
                      YTinyString::FromStaticText("<name>Invert</name> reverts the polarity of the compressed signal, so the "
                                  "<reference>Dry/Wet</reference> can then be used to invert the transfer shape. It "
                                  "can be used to convert a gate into a ducker for example, dry/wet can then serve "
                                  "as amount of ducking."),
                      false, 0, 0);
  // The numeric tag is the stamp every parameter carries; the on/off kind's style value stays 0
  // (only push buttons set it).
  invert.SetVersion(kInvertTag);
  DefineCompGateRange(linkChannels, this, "Link channels", "LinkChannels", KeyHelp("D_LinkChannels"), 0.0, 1.0, 1.0);
  DefineSwitchParameterOff(detectorPanel, this, name("Dynamic detection"), name("Detector"),
                           YTinyString::FromStaticText("<name>Dynamic detection panel</name> contains the parameters defining how "
                                       "the plugin determines the level of the source signal."),
                           0);
  detectorPanel.SetControlColour(kDetectorPanelColour);
  DefineCompGateRange(attack, this, "Attack", "Attack", KeyHelp("D_Attack"), 0.0, 1.0, 0.01);
  DefineCompGateRange(release, this, "Release", "Release", KeyHelp("D_Release"), 0.001, 5.0, 0.1);
  DefineIntParameterB(releaseMode, this, name("Release mode"), name("ReleaseMode"), KeyHelp("D_ReleaseMode"), 0);
  DefineCompGateRange(autoReleaseSpeed, this, "Auto speed", "Speed", KeyHelp("D_AutoReleaseSpeed"), 0.001, 10.0, 1.0);
  DefineCompGateRange(peakHold, this, "Peak hold", "PeakHold", KeyHelp("D_PeakHold"), 0.0, 1.0, 0.0);
  DefineCompGateRange(rmsLength, this, "RMS length", "RMSLength", KeyHelp("D_RMSLength"), 0.0, 0.1, 0.001, true);
  DefineCompGateRange(lookAhead, this, "Look-ahead", "LookAhead", KeyHelp("D_LookAhead"), 0.0, 1.0, 0.0, true);
  // Look-ahead changes the latency that GetPluginLatency reports, which is why it is also
  // connected as a latency parameter on the next line.
  lookAhead.SetFlag(YParameterFlag::Discrete, true);
  ConnectLatencyParameter(lookAhead);

  if (sideChainRegistered_) {
    DefineSwitchParameter(sideChainPanel, this, name("Side-chain"), name("SideChain"), KeyHelp("D_SideChainPanel"), 0,
                          false);
    sideChainPanel.SetControlColour(kSideChainPanelColour);
    DefineCompGateRange(sideChainHighPass, this, "Minimal", "sidechainhighpass",
                        YTinyString::FromStaticText("<name>Minimal frequency</name> defines the side-chain cut-off frequency for the "
                                    "high pass filter - minimal frequency."),
                        20.0, 20000.0, 20.0, true);
    sideChainHighPass.SetShortName(name("Min freq"));
    DefineCompGateRange(sideChainLowPass, this, "Maximal", "sidechainlowpass",
                        YTinyString::FromStaticText("<name>Maximal frequency</name> defines the side-chain cut-off frequency for the "
                                    "low pass filter - maximal frequency."),
                        20.0, 20000.0, 20000.0, true);
    sideChainLowPass.SetShortName(name("Max freq"));
    DefineCompGateRange(sideChainResonance, this, "Resonance", "resonance",
                        YTinyString::FromStaticText("<name>Resonance</name> defines the resonance of side-chain lowpass filter. Higher "
                                    "resonance makes the filter response steeper, therefore removes more of the "
                                    "frequency content outside of desired range. The resonance of the high-pass "
                                    "(bottom of the frequency range) filter is kept to 0.5 for convenience."),
                        0.0, 1.0, 0.5);
    // Gain and input switch make sense only with a second bus; ApplyParameters makes the same test
    // before it reads them.
    if (GetInputBusCount() > 1) {
      DefineCompGateRange(sideChainGain, this, "Side-chain gain", "sidechaingain",
                          YTinyString::FromStaticText("<name>Side-chain gain</name> defines gain applied to the metering signal, "
                                      "whether it is prefiltered or not, and whichever input channel it comes from."),
                          -24.0, 24.0, 0.0);
      // Range kinds carry no option value: their numeric tag is the version tag every parameter has.
      sideChainGain.SetVersion(kSideChainGainTag);
      DefineBoolParameter(useSideChainInput, this, name("Use secondary input channel"), name("usesecondarychannel"),
                          YTinyString::FromStaticText("<name>Use side-chain input</name> enables the secondary input channel to be "
                                      "used for the level detector. If you want to drive the processor with a signal "
                                      "other than the main input, you need to route it to the plugin and enable this "
                                      "switch. If disabled the first channel is used as an audio input and its "
                                      "filtered version as the side-chain."),
                          false, 0, 0);
      useSideChainInput.SetShortName(name("Use side-chain input"));
    }
  } else {
    // Unregistered, the section keeps its first values: no side chain, no secondary input.
    sideChainResonance.GetSetting()->SetValue(0.5);
    *sideChainResonance.GetCurrentValuePointer() = 0.5;
    *sideChainHighPass.GetCurrentValuePointer() = 20.0;
    *sideChainLowPass.GetCurrentValuePointer() = 20000.0;
  }

  DefineSwitchParameter(gatePanel, this, name("Gate"), name("Gate"),
                        YTinyString::FromStaticText("<name>Gate panel</name> contains parameters for the noise-gate."), 0, false);
  // Thresholds are held as square roots of amplitudes and squared in BuildCurve. The range 0.01 to
  // 1 thus means 0.0001 to 1, or -80 to 0 dB, and the default 0.2 means 0.04, about -28 dB.
  DefineCompGateRange(gateThreshold, this, "Threshold", "gatethreshold", KeyHelp("D_GateThreshold"), 0.01, 1.0, 0.2);
  DefineCompGateRange(gateSize, this, "Size", "gatesize",
                      YTinyString::FromStaticText("<name>Size</name> defines size of the interval between the gate threshold and "
                                  "point when the output signal level reaches zero."),
                      0.0, 24.0, 6.0);
  DefineCompGateRange(gateKnee, this, "Knee", "gateknee",
                      YTinyString::FromStaticText("<name>Knee</name> defines the size of the smoothing knee."), 0.0, 1.0, 0.25);
  // Also a square root: the top value, 0.01, is an amplitude of 0.0001 or -80 dB, and 0 is
  // silence.
  DefineCompGateRange(gateBottom, this, "Bottom", "gatebottom",
                      YTinyString::FromStaticText("<name>Bottom</name> defines the volume reached when the gate is fully closed, hence "
                                  "the Threshold minus Size. In most cases you can leave this set to "
                                  "<value>silence</value>."),
                      0.0, 0.01, 0.0);

  // The loop reads these by position: panel, threshold, ratio, knee size, range.
  static const char* const kProcessorIds[2][5] = {
      {"Processor1", "threshold1", "ratio1", "kneesize1", "range1"},
      {"Processor2", "threshold2", "ratio2", "kneesize2", "range2"}};
  for (int32_t i = 0; i < 2; ++i) {
    Processor& p = processors[i];
    const char* const* ids = kProcessorIds[i];
    DefineSwitchParameter(p.panel, this, name(i == 0 ? "Processor 1" : "Processor 2"), name(ids[0]),
                          i == 0 ? YTinyString::FromStaticText("<name>Processor 1 panel</name> contains parameters of the primary "
                                               "processor, which can behave like a compressor or expander.")
                                 : YTinyString::FromStaticText("<name>Processor 2 panel</name> contains parameters of the secondary "
                                               "processor, which can behave like a compressor or expander."),
                          0, i == 0);
    // The defaults stagger the two processors: 0.5 is an amplitude of 0.25, about -12 dB, and 0.25
    // is 0.0625, about -24 dB.
    DefineCompGateRange(p.threshold, this, "Threshold", ids[1], KeyHelp("D_Threshold"), 0.01, 1.0, i == 0 ? 0.5 : 0.25);
    // The knob's value is not the ratio itself at the ends of this range; EffectiveRatio
    // translates it. The default, 1, leaves levels unchanged.
    DefineCompGateRange(p.ratio, this, "Ratio", ids[2], KeyHelp("D_Ratio"), -1.0, 20.0, 1.0);
    // The place of 1:1 within the range, 2 / 21 or about 0.095 of the way up. It has to follow if
    // the limits above change.
    p.ratio.GetSetting()->SetReferenceFraction((1.0 - -1.0) / (20.0 - -1.0));
    DefineCompGateRange(p.kneeSize, this, "Knee size", ids[3],
                        YTinyString::FromStaticText("<name>Knee size</name> defines size of the knee."), 0.0, 1.0, 0.25);
    DefineCompGateRange(p.range, this, "Range", ids[4],
                        YTinyString::FromStaticText("<name>Range</name> defines size of the interval above the threshold after which "
                                    "the original signal ratio is restored."),
                        1.0, 96.0, 96.0, true);
    if (i == 1 && secondaryAttribute) {
      for (YParameter* row : {static_cast<YParameter*>(&p.panel), static_cast<YParameter*>(&p.threshold),
                              static_cast<YParameter*>(&p.ratio), static_cast<YParameter*>(&p.kneeSize),
                              static_cast<YParameter*>(&p.range)}) {
        // The bit is added with OR, so attributes the definitions have already set stay.
        row->SetFlagByte(YFlagByte::F, row->GetFlagByte(YFlagByte::F) | kSecondaryProcessorAttribute);
      }
    }
  }
  // Switches, booleans and lists apply a host change at once; the definitions mark them Discrete.
  DoNotLimitAbove0dB = false;
  // ProcessBasicPlugin tests these two before it passes on the gain and level curves of a block.
  ReportsGainReduction = true;  // plug-in flag bit 5
  ReportsDetectorLevel = true;  // plug-in flag bit 6
  // The record's envelopes keep room for the largest curve, so updates reuse them.
  curveWork_.Reserve(2);
  // The loops that fill these buffers stop at the capacity, so an update never grows them; a
  // longer curve would be cut off there.
  graphPoints_.reserve(YShapeParameterSet::kMaxPoints * 2);
  secondPoints_.reserve(YShapeParameterSet::kMaxPoints * 2);
}

void YFXCompressorGate::Setup_Locked() {
  YAudioPlugin::Setup_Locked();
  // At least one sample, so the detector is never given an empty block size.
  detector.MaxBlock = std::max(GetEffectiveMaxBlockSize(), 1);
  detector.SetSampleRate(GetSampleRate());
  // One state is kept even with no processed channels; ProcessBasicPlugin limits itself to the
  // smaller count and then does nothing.
  const int32_t count = std::max(processedChannels, 1);
  // Capacity is rounded up to a power of two, so 5 channels reserve 8 states.
  const size_t capacity = count < 3 ? static_cast<size_t>(count) : std::bit_ceil(static_cast<size_t>(count));
  // Only ever grows. The resize below then stays within the capacity and does not move the states
  // to new memory.
  if (followerStates_.capacity() < capacity) followerStates_.reserve(capacity);
  followerStates_.resize(static_cast<size_t>(count));
  // Surviving states are reset too, so no level measured at the old sample rate or block size
  // carries over.
  for (YLevelFollowerState& state : followerStates_) detector.ResetChannel(state);
  // ProcessBasicPlugin reads the envelope and gain of the finished block from the states, so the
  // detector is told to keep both.
  detector.KeepEnvelope = true;
  detector.KeepGain = true;
  // The states are bound by the next update, which runs before the first block.
  SetProcessingUpdatePending(true);
}

double YFXCompressorGate::EffectiveRatio(double ratio) noexcept {
  // The top of the knob means limiting: 20 becomes a ratio so large that the level above the
  // threshold practically stops rising. A value of 19.9 is still used as it stands.
  if (std::fabs(ratio - 20.0) < kCompGateTolerance) return kCompGateInfiniteRatio;
  // With the tolerance, a value a rounding error below 1 is returned unchanged. Further down the
  // formula gives 0.5 for a knob value of 0 and 1/3 for -1.
  if (ratio + kCompGateTolerance >= 1.0) return ratio;
  // Below 1 the knob runs on into ratios under 1:1, reaching 1:3 at its end.
  return 1.0 / (2.0 - ratio);
}

YString YFXCompressorGate::FormatGraphPointText(const YEnvelopePoint& point) {
  YFormat text("In : {0}\nOut : {1}");
  // Graph coordinates are square roots of amplitudes, so they are squared before conversion: a
  // coordinate of 0.5 is 0.25, about -12 dB.
  text.AddString(FormatDecibels(point.X * point.X));
  text.AddString(FormatDecibels(point.Y * point.Y));
  return text.GetResult();
}

void YFXCompressorGate::BuildCustomCurve() {
  YTransferSettings& s = settings_;
  // The graph is drawn in the parameter scale (square roots of amplitudes); the curve takes amplitudes.
  graphPoints_.clear();
  // Works on copies, so the user's graph itself is read and never changed in this mode.
  for (int32_t i = 0; i < customShape.GetPointCount(); ++i) {
    YEnvelopePoint point = customShape.GetPoint(i);
    point.X *= point.X;
    point.Y *= point.Y;
    if (graphPoints_.size() < graphPoints_.capacity()) graphPoints_.push_back(point);
  }
  // The follower starts from where the shape first rises above silence.
  for (const YEnvelopePoint& point : graphPoints_) {
    // X is already squared here, so Threshold is an amplitude. If no point rises above silence,
    // the 0.3 set by ApplyParameters stays.
    if (point.Y > kCompGateTolerance) {
      s.Threshold = point.X;
      break;
    }
  }
  AssignCurvePoints(s.Shape, graphPoints_.data(), static_cast<int32_t>(graphPoints_.size()), &curveWork_.Pool);
  s.Shape.Changed();
  // A drawn shape is taken as it is: the Maximize and Invert parameters have no effect while the
  // custom shape is enabled.
  s.AutoMakeup = 0.0;
  s.InvertGain = false;
}

void YFXCompressorGate::BuildCurve() {
  if (EnabledCustomShape) {
    BuildCustomCurve();
    return;
  }
  YTransferSettings& s = settings_;
  YTransferSegment segments[2];
  int32_t count = 0;
  // Processors that are switched off are skipped, and count packs the active ones at the front, so
  // processor 2 alone lands in segments[0].
  for (int32_t i = 0; i < 2; ++i) {
    const Processor& p = processors[i];
    if (!p.panel.GetValue()) continue;
    const double t = p.threshold.GetCurrentValue();
    YTransferSegment& segment = segments[count++];
    segment.Level = t * t;
    // The knob value must go through EffectiveRatio first, since values below 1 and the value 20
    // do not stand for themselves.
    segment.Ratio = EffectiveRatio(p.ratio.GetCurrentValue());
    // At full scale there is no room above the threshold for a knee to round.
    segment.Curvature = std::fabs(t - 1.0) < kCompGateTolerance ? 0.0 : p.kneeSize.GetCurrentValue();
    // The names cross over here: the segment's Knee takes the Range parameter, while the Knee size
    // parameter went into Curvature above.
    segment.Knee = p.range.GetCurrentValue();
    // The kind comes from the stored Expander flags, not from the ratio.
    segment.Kind = (i == 0 ? Expander1 : Expander2) ? YTransferSegmentKind::Expander : YTransferSegmentKind::Compressor;
  }
  YTransferGate gate;
  const bool withGate = gatePanel.GetValue();
  // With the gate off, this record stays unused and a null pointer goes to BuildTransferCurve
  // instead.
  if (withGate) {
    const double g = gateThreshold.GetCurrentValue();
    const double b = gateBottom.GetCurrentValue();
    gate.Threshold = g * g;
    gate.Curvature = gateKnee.GetCurrentValue();
    gate.Range = gateSize.GetCurrentValue();
    gate.Floor = b * b;
  }
  // Fills s.Shape with the curve in amplitudes and leaves its points in curveWork_.Points, from
  // which the graph is drawn below. The extrapolation choice follows DoNotLimitAbove0dB.
  const double lowest =
      BuildTransferCurve(segments, count, withGate ? &gate : nullptr, s.Shape, 0.0,
                         DoNotLimitAbove0dB ? YTransferExtrapolation::On : YTransferExtrapolation::Off, curveWork_);
  // A result above full scale is not taken as the follower's threshold; the 0.3 from
  // ApplyParameters then stays.
  if (lowest <= 1.0) s.Threshold = lowest;
  s.AutoMakeup = maximize.GetCurrentValue();
  s.InvertGain = invert.GetValue();

  // The graph shows the curve in the parameter scale.
  graphPoints_.clear();
  // The reverse of the squaring in BuildCustomCurve: an amplitude of 0.25 is drawn at 0.5.
  // Negative values are raised to 0 first, as their root would be a NaN.
  for (const YEnvelopePoint& curvePoint : curveWork_.Points) {
    YEnvelopePoint point = curvePoint;
    point.X = std::sqrt(std::max(point.X, 0.0));
    point.Y = std::sqrt(std::max(point.Y, 0.0));
    if (graphPoints_.size() < graphPoints_.capacity()) graphPoints_.push_back(point);
  }
  // The graph is overwritten on each such update, so switching the custom shape on starts from the
  // curve that was calculated last.
  AssignCurvePoints(customShape, graphPoints_.data(), static_cast<int32_t>(graphPoints_.size()), &curveWork_.Pool);
  const double k = maximize.GetCurrentValue();
  if (k > kCompGateMaximizeFloor) {
    // As the follower's make-up would: the graph then shows the output the user hears. The table is
    // kept, so reading the graph allocates nothing once it has held a curve this long.
    graphTable_.Build(customShape, true, true);
    const double g = graphTable_.ValueAtNoCursor(1.0);
    // With k = 1 the graph's full-scale value is brought to 1, and smaller amounts blend towards
    // no change. For g = 0.5 the factor is 2 at k = 1 and 0.5 / 0.5 + 0.5 = 1.5 at k = 0.5. The
    // lower limit on g keeps the division finite for a curve that ends in silence.
    customShape.ScaleY(k / std::max(g, kCompGateLowestFullScale) + (1.0 - k), false);
  }
  // Snapshot and stamp come after the scaling, so that readers of the graph get the finished
  // curve.
  customShape.RefreshSnapshot();
  customShape.AdvanceStamp();
}

// Two rates are taken because look-ahead is converted to samples separately from the follower's
// times; UpdateProcessing passes the same rate for both.
void YFXCompressorGate::ApplyParameters(double rate, double lookAheadRate) {
  customShape.OwnerLock = &GetPluginLock();
  // Room for the largest curve once (a load or a reset may have given the graph less).
  for (YEnvelope* shape : {&customShape, &settings_.Shape, &settings_.SecondShape}) {
    // Capacity is only raised, never lowered, so once the envelopes have the room this does
    // nothing.
    if (shape->GetPointCapacity() < kCurvePointCapacity) shape->SetPointCapacity(kCurvePointCapacity);
  }
  YTransferSettings& s = settings_;
  // Starts from defaults on each update, so nothing from the previous one lingers in the fields.
  // It has to come before BuildCurve, which writes the curve, threshold and make-up into the same
  // record.
  s.SetDefaults();
  s.SampleRate = rate;
  double t = temporaryGain.GetCurrentValue();
  s.Mix = dryWet.GetCurrentValue();
  // Both gains are in decibels, so they are added before the conversion to a factor.
  s.DetectorGain = YDecibels::ToGainByPower(inputGain.GetCurrentValue() + t);
  // A compressor passes on only part of a raised level, so only that part is taken back. With a
  // temporary gain of 6 dB and a ratio of 4 the input rises by 6 dB and the output drops by 1.5
  // dB. Ratios below 1 count as 1, and a negative gain is taken back in full.
  if (processors[0].panel.GetValue() && t > 0.0) t /= std::max(processors[0].ratio.GetCurrentValue(), 1.0);
  s.MakeupGain = YDecibels::ToGainByPower(outputGain.GetCurrentValue() - t);
  s.Attack = attack.GetCurrentValue();
  s.Release = release.GetCurrentValue();
  s.RMSLength = rmsLength.GetCurrentValue();
  s.PeakHold = peakHold.GetCurrentValue();
  // A fallback for curves that name no threshold of their own; BuildCurve and BuildCustomCurve
  // replace it where they find one.
  s.Threshold = 0.3;
  s.AttackMode = AttackMode;
  s.ReleaseMode = ReleaseMode;
  s.TrueHold = TrueHold;
  s.UseSecondShape = true;

  // An enabled custom shape counts as processing even with all three panels off.
  const bool anything = gatePanel.GetValue() || processors[0].panel.GetValue() || processors[1].panel.GetValue() ||
                        EnabledCustomShape;
  if (!anything) {
    // Resetting the states along with this flag means the follower does not resume from an old
    // level when a processor is switched on again.
    detector.DetectorOff = true;
    for (YLevelFollowerState& state : followerStates_) detector.ResetChannel(state);
    // The graph's identity line as ResetGraph draws it, from recycled records.
    YEnvelopePoint line[2] = {YEnvelopePoint(customShape.MinX, 0.0), YEnvelopePoint(customShape.MaxX, 1.0)};
    line[0].Flags = line[1].Flags = kIdentityPointFlags;
    AssignCurvePoints(customShape, line, 2, &curveWork_.Pool);
    customShape.RefreshSnapshot();
    customShape.AdvanceStamp();
    // An identity curve keeps the record valid for the set-up below.
    const YEnvelopePoint identity[2] = {YEnvelopePoint(0.0, 0.0), YEnvelopePoint(1.0, 1.0)};
    // The detector still goes through Setup below, so its curve needs valid points although it is
    // switched off.
    AssignCurvePoints(s.Shape, identity, 2, &curveWork_.Pool);
    s.Shape.Changed();
  } else {
    detector.DetectorOff = false;
    BuildCurve();
    s.TransferMode = shapeMode.GetSetting()->GetValue();
  }

  {
    YSideChainFilter& chain = detector.SideChain;
    // Both conditions are needed: an unregistered section stays off whatever its panel's value is.
    const bool on = sideChainRegistered_ && sideChainPanel.GetValue();
    chain.EnabledSideChain = on;
    if (on) {
      const double r = sideChainResonance.GetCurrentValue();
      chain.SideChainMinF = sideChainHighPass.GetCurrentValue();
      chain.SideChainMaxF = sideChainLowPass.GetCurrentValue();
      // The cube gives finer control at low settings: 0 gives 0.1, the default 0.5 gives 1.35 and
      // 1 gives 10.1.
      chain.SideChainResonance = 10.0 * r * r * r + 0.1;
    }
    // The secondary input and its gain depend on the side-chain panel as well; with the panel off
    // the detector hears the main input at unity gain.
    if (on && GetInputBusCount() >= 2) {
      detector.SideChainSecondaryChannel = useSideChainInput.GetValue();
      chain.SideChainGain = YDecibels::ToGainByPower(sideChainGain.GetCurrentValue());
    } else {
      detector.SideChainSecondaryChannel = false;
      chain.SideChainGain = 1.0;
    }
  }

  const double oldLink = detector.LinkChannels;
  detector.LinkChannels = linkChannels.GetCurrentValue();
  // Only crossing the border of full linking changes how many states the detector runs, so the
  // states are realigned just then: from 1.0 to 0.7, but not from 0.3 to 0.7. Before the first
  // Setup_Locked there are no states to align.
  if (IsFullyLinked(oldLink) != IsFullyLinked(detector.LinkChannels) && !followerStates_.empty()) {
    detector.LinkStates(followerStates_.data(), static_cast<int32_t>(followerStates_.size()));
    ++relinkCount_;
  }
  s.ReleaseTimeMode = releaseMode.GetSetting()->GetValue();
  s.AutoReleaseSpeed = autoReleaseSpeed.GetCurrentValue();
  // Seconds to whole samples, rounded to the nearest: 0.01 at 48000 Hz gives 480. GetPluginLatency
  // reports this number.
  detector.LookAheadDelay = static_cast<int32_t>(std::lround(lookAheadRate * lookAhead.GetCurrentValue()));
  // The second curve is the first's copy; made here it reuses its records.
  secondPoints_.clear();
  // Has to run after the branch above, because only then does s.Shape hold this update's curve.
  for (int32_t i = 0; i < s.Shape.GetPointCount() && secondPoints_.size() < secondPoints_.capacity(); ++i) {
    secondPoints_.push_back(s.Shape.GetPoint(i));
  }
  AssignCurvePoints(s.SecondShape, secondPoints_.data(), static_cast<int32_t>(secondPoints_.size()), &curveWork_.Pool);
  // Needs the complete record, so new settings belong above this line. The states are initialised
  // after it because they have to match the new set-up.
  detector.Setup(s);
  for (YLevelFollowerState& state : followerStates_) detector.InitChannel(state);
}

void YFXCompressorGate::UpdateProcessing() {
  const double rate = GetSampleRate();
  ApplyParameters(rate, rate);
  // The second bus counts as active only while the detector listens to it. With any other bus
  // count the value is left alone.
  if (GetInputBusCount() == 2) activeInputBusCount_ = detector.SideChainSecondaryChannel ? 2 : 1;
  // The editor reads the graph's flags under the plug-in lock the update holds; written only when
  // the switch moved, the byte is left alone by all other updates.
  if (customShapeGraph.IsEditable() != EnabledCustomShape) customShapeGraph.SetEditable(EnabledCustomShape);
  RequestEditorRepaint(2);
}

void YFXCompressorGate::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  // The smaller count protects the state array if the number of processed channels has changed
  // since Setup_Locked sized it.
  const int32_t count = std::min(static_cast<int32_t>(followerStates_.size()), processedChannels);
  if (count <= 0 || sampleCount <= 0) return;
  // With a single bus the main input serves as the secondary one too, so the detector is always
  // given usable channel pointers.
  const float* const* secondary = GetInputBusCount() >= 2 ? inputs + GetFirstSideChainChannel() : inputs;
  detector.Process(inputs, outputs, secondary, sampleCount, count, followerStates_.data(), YGainOutput::Multiply);
  // Fully linked or bypassed the detector ran one state for every channel.
  const int32_t used = detector.DetectorOff ? 1 : std::clamp(detector.ProcessedChannels, 1, count);
  // Holds pointers into the states' own buffers, not samples, so nothing is copied for the reports
  // below.
  const float* signals[YDynamicsDetector::kMaxChannels];
  // Channels beyond the detector's maximum are still processed but not reported, since the pointer
  // array has no room for them.
  const int32_t reported = std::min(count, YDynamicsDetector::kMaxChannels);
  if (ReportsDetectorLevel) {
    YDynamicsDetector::RepeatChannels(signals, reported, used, [this](int32_t r) {
      return followerStates_[static_cast<size_t>(r)].EnvelopeStore().GetData();
    });
    // The same array is filled again with gain curves below, so the level pointers stay in it only
    // until then.
    ForwardToParentLocked(this, reinterpret_cast<intptr_t>(signals), sampleCount, reported);
  }
  if (ReportsGainReduction) {
    YDynamicsDetector::RepeatChannels(signals, reported, used, [this](int32_t r) {
      return followerStates_[static_cast<size_t>(r)].GainStore().GetData();
    });
    // What is captured here is the gain applied to the audio, although the call is the one for
    // input blocks.
    CaptureInputBlock(signals, sampleCount);
  }
}

// With the detector off there is no delay, even if a look-ahead time is set.
int32_t YFXCompressorGate::GetPluginLatency() const { return detector.DetectorOff ? 0 : detector.LookAheadDelay; }

bool YFXCompressorGate::CanSleep() const {
  // This method is const, but the detector is handed the states through a pointer that is not,
  // hence the cast.
  auto& self = const_cast<YFXCompressorGate&>(*this);
  return self.detector.IsSettled(static_cast<int32_t>(followerStates_.size()), self.followerStates_.data());
}

void YFXCompressorGate::AdvanceAnalyzer(int32_t n) {
  // Moves the states on by n samples of silence without needing audio buffers.
  detector.ProcessSilence(n, static_cast<int32_t>(followerStates_.size()), followerStates_.data());
}

void YFXCompressorGate::StoreCustomShapes(const YStoreContext& context) {
  YXMLItem& shapes = context.item->GetSubitem(YString::FromStaticText("CustomShapes"));
  // The linear and the logarithmic custom curve both use the drawn shape, so either one makes it
  // worth storing.
  const auto custom = [](int32_t mode) {
    return mode == static_cast<int32_t>(YDetectorCurve::Custom) ||
           mode == static_cast<int32_t>(YDetectorCurve::CustomLogarithmic);
  };
  // The mode decides whether a shape is stored or read, so when loading, both modes must be known
  // before this method runs.
  if (custom(AttackMode)) {
    YXMLItem& item = shapes.GetSubitem(YString::FromStaticText("CustomAttackShape"));
    detector.CustomAttackShape.Store(context.NestedFor(&item));
  }
  if (custom(ReleaseMode)) {
    YXMLItem& item = shapes.GetSubitem(YString::FromStaticText("CustomReleaseShape"));
    detector.CustomReleaseShape.Store(context.NestedFor(&item));
  }
}

void YFXCompressorGate::Store(const YStoreContext& context) {
  YAudioPlugin::Store(context);
  YXMLItem& root = *context.item;
  {
    YXMLItem& graph = root.GetSubitem(YString::FromStaticText("graph"));
    // Saving, or loading a graph whose coordinates are all finite, works on the caller's tree
    // directly; the copy is made only when points have to go.
    if (context.IsSaving() || !CompGateGraphHasPointNotANumber(graph)) {
      customShape.Store(context.NestedFor(&graph));
    } else {
      // A point stored with a coordinate that is not a number would poison the curve, and the
      // envelope's reader would take that coordinate as 0, a point nobody drew: such points are
      // left out before the envelope reads them. The caller's tree stays as it was; the copy keeps
      // its root's flags so a preset's range is still mapped.
      YXMLItem finite(graph);
      finite.SetFlags(graph.GetRoot().GetFlags());
      for (YXMLItem* point = finite.GetFirstSubitem(); point != nullptr;) {
        // The successor is fetched first, because removing the point destroys it along with its
        // link to the next.
        YXMLItem* next = point->GetNext();
        if (CompGatePointIsNotANumber(*point)) finite.RemoveSubitem(point, YSubitemRemoval::Destroy);
        point = next;
      }
      customShape.Store(context.NestedFor(&finite));
    }
    // A curve needs two points. A graph that holds fewer, for example after bad points were
    // dropped, becomes the identity line.
    if (customShape.GetPointCount() < 2) ResetGraph();
  }
  StoreFlag(context, "DoNotLimitAbove0dB", DoNotLimitAbove0dB, false);
  // The default is false although CreateParameters starts with true, so a new module has to write
  // the flag for it to survive loading.
  StoreFlag(context, "TrueHold", TrueHold, false);
  StoreGraphRange(customShapeGraph.ViewRange(), context, "Zoom");
  detector.Store(context, true);
  StoreFlag(context, "EnabledCustomShape", EnabledCustomShape, false);
  StoreFlag(context, "Expander1", Expander1, false);
  StoreFlag(context, "Expander2", Expander2, false);
  const YKeywordSet<8>& names = YDetectorSettings::CurveNames();
  const auto storeMode = [&](const char* key, int32_t& mode, int32_t byDefault) {
    if (context.IsSaving()) {
      // The default is left out to keep the data short, and a value outside the eight names is not
      // written, as it would index past the set.
      if (mode != byDefault && mode >= 0 && mode < 8) {
        root.SetAttribute(YHashedName(YString::FromStaticText(key)), YVariant(YString::FromStaticText(names.Key(mode))));
      }
      return;
    }
    const YVariant* stored = FindStoredValue(root, key);
    if (stored == nullptr) {
      mode = byDefault;
      return;
    }
    const int32_t found = names.Find(stored->ToString());
    // An unknown name and a missing one differ: for the release, unknown text gives Fast, while no
    // attribute gives Slow.
    mode = found >= 0 ? found : static_cast<int32_t>(YDetectorCurve::Fast);
  };
  storeMode("AttackMode", AttackMode, static_cast<int32_t>(YDetectorCurve::Fast));
  // A new module starts with Fast, which differs from the default here and is therefore written;
  // data without this attribute loads as Slow.
  storeMode("ReleaseMode", ReleaseMode, static_cast<int32_t>(YDetectorCurve::Slow));
  // Comes after the two modes, which it reads to decide which shapes to handle.
  StoreCustomShapes(context);
  // Loaded values reach the detector only through the next update, which also redraws the graph.
  SetProcessingUpdatePending(true);
}
