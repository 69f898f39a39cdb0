/*
 * Builds the multiband layer's parameters and connects their changes to the crossover.
 * CreateParameters works from the band plug-ins already in BandPlugins: it sizes and defines the
 * per-band arrays, writes the starting band count and limits, attaches the bands and the master,
 * and then settles the bus count and the analyzer options. The order matters, since later steps
 * read what earlier ones made. Afterwards the callbacks take over: a new crossover type or mode
 * rebuilds the crossover at once, while slope, limit and resolution changes set a dirty mark that
 * the block processing picks up before its next block.
 */
#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "core/text/YNumberText.h"
#include "core/threads/YRelaxedCell.h"
#include "plugin/multiband/YAudioPluginMB.h"
#include "plugin/multiband/YAudioPluginMBNames.h"

// The position in this list is the crossover type's value, so 0 reads "Analog" and 4 reads
// "Level". Stored settings are matched by text, so order and wording both have to stay for
// existing settings to load the same type.
const char* const kMBCrossoverTypeTexts[YAudioPluginMB::kCrossoverTypeCount] = {"Analog",   "Analog LP",       "Linear-phase", "Hybrid",     "Level",
                                             "Panorama", "Mid/Side",        "Parallel",     "Spectrum",   "Tonal/Transient",
                                             "Serial",   "Reserved 2",      "Reserved 3",   "Reserved 4"};
const char* const kMBCrossoverModeTexts[YAudioPluginMB::kCrossoverModeCount] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                             "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};


namespace {

// Band limits in Hz by band count (row 0: one band, none).
constexpr double kMBDefaultLimits[YAudioPluginMB::kMaxBands][YAudioPluginMB::kMaxBands - 1] = {
    {}, {1000.0}, {200.0, 2000.0}, {200.0, 1000.0, 5000.0}, {100.0, 500.0, 2000.0, 8000.0},
    {100.0, 300.0, 1000.0, 3000.0, 8000.0}};

constexpr uint8_t kMBFlagBit7 = 0x80;

const char kMBHelpInputGain[] =
    "<name>Input gain</name> defines the power modification applied to the incoming signal, before it is split "
    "into bands.";
const char kMBHelpOutputGain[] =
    "<name>Output gain</name> defines the power modification applied to the output signal, right after it is "
    "summed from the bands.";
const char kMBHelpTempGain[] =
    "<name>Temp gain</name> defines a temporary power modification applied to the input signal and then reversed "
    "on the output. You can achieve the same effect by setting <reference>Input gain</reference> to a value "
    "<value>G</value> and <reference>Output gain</reference> to value <value>-G</value>.";

// Range, default and value, then the definition without an owner list; the short name when given.
void DefineMBRange(YRangeParameter& parameter, const char* name, const char* id, double minimum, double maximum,
                   double byDefault, const char* shortName, const char* help = "") {
  YValueSetting* setting = parameter.GetSetting();
  setting->SetRange(minimum, maximum);
  setting->SetDefault(byDefault);
  setting->SetValue(byDefault);
  DefineRangeParameter(parameter, nullptr, YString::FromStaticText(name), YString::FromStaticText(id),
                       YTinyString(YString::FromStaticText(help)));
  // A null short name leaves the parameter with whatever the definition above gave it.
  if (shortName != nullptr) parameter.SetShortName(YString::FromStaticText(shortName));
}

// Clears the top bit of flag byte A and keeps the other seven, so 0xA5 becomes 0x25. The cast is
// needed because ~ and & work on int.
void ClearFlagBit7(YParameter& parameter) {
  parameter.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(parameter.GetFlagByte(YFlagByte::A) & ~kMBFlagBit7));
}

YString NumberedText(const char* word, int32_t number) {
  return YString::FromStaticText(word) + IntegerToString(number);
}

// Grows an array of owned parameters one entry at a time; with cut, surplus entries go.
template <class T, class Make>
void ResizeOwned(std::vector<std::unique_ptr<T>>& array, int32_t count, bool cut, Make make) {
  // A negative count is taken as 0 before the conversion to size_t; ResizeBandLimits(n - 1) with n
  // = 0 would otherwise ask for an enormous array.
  const auto wanted = static_cast<size_t>(std::max(0, count));
  while (array.size() < wanted) array.push_back(make());
  // Shrinking destroys the surplus parameters, so a pointer or reference to one of them is dead
  // afterwards. Without cut the array can only grow.
  if (cut && array.size() > wanted) array.resize(wanted);
}

}  // namespace

const YEnumSetting::NameTable YAudioPluginMB::kCrossoverTypeNames = kMBCrossoverTypeTexts;
const YEnumSetting::NameTable YAudioPluginMB::kCrossoverModeNames = kMBCrossoverModeTexts;

// The result points into a static table and holds bands - 1 meaningful entries; the rest of the
// row is zero. For three bands these are 200 and 2000, then zeros, so a caller must stop at its
// own band count. A count outside 1 to kMaxBands gives null.
const double* YAudioPluginMB::DefaultCrossoverFrequencies(int32_t bands) noexcept {
  if (bands < 1 || bands > kMaxBands) return nullptr;
  return kMBDefaultLimits[bands - 1];
}

// Gains that already exist keep their range and value; only newly made ones get the 24 dB centred
// range.
void YAudioPluginMB::ResizeBandGains(int32_t count, bool cut) {
  ResizeOwned(BandGains, count, cut, [] {
    auto gain = std::make_unique<YGainParameter>();
    gain->SetCentredRange(24.0);
    return gain;
  });
}

void YAudioPluginMB::ResizeBandPans(int32_t count, bool cut) {
  ResizeOwned(BandPans, count, cut, [] { return std::make_unique<YFloatTextRangeParameter>(); });
}

void YAudioPluginMB::ResizeBandLimits(int32_t count, bool cut) {
  ResizeOwned(BandLimits, count, cut, [] { return std::make_unique<YBandLimitParameter>(); });
}

// Both switch arrays are resized together, so one band index is valid in both or in neither.
void YAudioPluginMB::ResizeBandSwitches(int32_t count, bool cut) {
  ResizeOwned(BandMutes, count, cut, [] { return std::make_unique<YBoolParameter>(); });
  ResizeOwned(BandBypasses, count, cut, [] { return std::make_unique<YBoolParameter>(); });
}

// BandPlugins has to be filled before this call, and MasterPlugin set if there is one, because
// both are only attached here.
void YAudioPluginMB::CreateParameters() {
  // Every band-related size and the bus count come from the band plug-ins: without one there is
  // nothing to build a layer of.
  if (BandPlugins.empty()) throw YException(YString("The multiband layer has no band plug-in."));
  IsCatalogueModule = false;
  YAudioPlugin::CreateParameters();

  DefineSharedParameters();
  DefineCrossoverParameters();
  const int32_t n = GetBandPluginCount();
  DefineBandParameters(n);

  if (!Options.BandsFromPlugins) {
    // This has to follow DefineBandParameters: SetBandCount skips array entries that do not exist,
    // so on empty arrays the default limits would be dropped without notice.
    SetBandCount(DefaultBandCount);
  } else {
    // Here there is one band per plug-in, whatever the size of the default table, so the limits
    // are spread evenly over three decades of the log10 scale. Four bands give offsets of 0.75,
    // 1.5 and 2.25 above the minimum.
    BandCount = n;
    for (int32_t i = 1; i < n; ++i) {
      BandLimits[static_cast<size_t>(i - 1)]->WriteLoaded(YBandLimitSetting::kMinimum + 3.0 * i / n);
    }
  }
  AttachBandPlugins(n);

  YAudioPlugin& first = *BandPlugins.front();
  // The bus count can only rise here: a layer with one input bus whose first band has two ends up
  // with two. Only the first band plug-in is asked.
  SetInputBusCount(std::max(GetInputBusCount(), first.GetInputBusCount()));
  if (first.Features.captureInput) Features.captureInput = true;
  // The host shows a gain-reduction meter for the layer when its bands report one.
  if (first.ReportsGainReduction) ReportsGainReduction = true;

  YSpectrumAnalyzerSettings& analyzer = Analyzer.settings;
  // Read after the bus count was raised above, so a side chain that only the band plug-in asked
  // for counts too.
  const bool sideChain = GetInputBusCount() >= 2;
  analyzer.sourceFlags |= YSpectrumAnalyzerSettings::kInputOffered | YSpectrumAnalyzerSettings::kSourceMenuFlag20;
  analyzer.sourceFlags &= ~YSpectrumAnalyzerSettings::kSourceMenuFlag10;
  if (sideChain) {
    analyzer.sourceFlags |= YSpectrumAnalyzerSettings::kSideChainOffered;
  } else {
    analyzer.sourceFlags &= ~YSpectrumAnalyzerSettings::kSideChainOffered;
  }
  analyzer.source = sideChain ? 3 : 2;
  analyzer.SetAlpha(0.3f);
}

void YAudioPluginMB::DefineSharedParameters() {
  if (Options.HasDryWet) {
    // With a separate dry amount this parameter holds only the wet part and is named so; the id
    // stays the same in both cases.
    DefineMBRange(DryWet, Options.HasSeparateDry ? "Wet" : "Dry/Wet", "DryWet", 0.0, 1.0, 1.0, nullptr);
  }
  if (Options.HasSeparateDry) {
    DefineMBRange(DryWet2, "Dry", "DryWet2", 0.0, 1.0, nested ? 0.0 : 1.0, nullptr);
  }
  if (Options.HasInputGain) {
    DefineMBRange(InputGain, "Input gain", "InputGain", -24.0, 24.0, 0.0, "Input", kMBHelpInputGain);
  }
  if (Options.HasOutputGain) {
    DefineMBRange(OutputGain, "Output gain", "OutputGain", -24.0, 24.0, 0.0, "Output", kMBHelpOutputGain);
    OutputGain.SetVersion(OutputGainVersion);
  }
  if (Options.HasTempGain) {
    DefineMBRange(TempGain, "Temporary gain", "TempGain", -24.0, 24.0, 0.0, nullptr, kMBHelpTempGain);
  }
}

void YAudioPluginMB::DefineCrossoverParameters() {
  // Viewed values without a stored id: the layer stores the two lists itself.
  const YString unstored = YString::FromStaticText("~");
  DefineIntParameterB(CrossoverType, nullptr, YString::FromStaticText("Crossover type"), unstored, YTinyString(), 0);
  DefineIntParameterB(CrossoverMode, nullptr, YString::FromStaticText("Crossover analog mode"), unstored,
                      YTinyString(), 3);
  // The two lists listen to the edited event, while the range parameters below use the value
  // event.
  for (YListParameter* list : {&CrossoverType, &CrossoverMode}) {
    list->SetVersion(110000);
    list->SetFlag(YParameterFlag::Discrete, true);
    list->EditedEvent().AddCallback(this, &YAudioPluginMB::OnCrossoverKindEdited);
  }

  struct Row {
    YRangeParameter* parameter;
    const char* name;
    const char* id;
    const char* shortName;
    double minimum, maximum, byDefault;
    int32_t version;
    bool atOnce;
    void (YAudioPluginMB::*callback)(const YParameterEventArgs&);
  };
  const Row rows[] = {
      {&CrossoverLevelSlope, "Level crossover slope", "CrossoverLevelSlope", "Level slope", 0.0, 1.0, 0.5, 92000,
       false, &YAudioPluginMB::OnLevelSlopeChanged},
      {&CrossoverLevelValue, "Level crossover value", "CrossoverLevelValue", "Level", 0.0, 1.0, 0.0, 92000, false,
       nullptr},
      {&CSSlope, "Crossover tone", "CSSlope", "Tone", -12.0, 12.0, 0.0, 110000, true,
       &YAudioPluginMB::OnCrossoverSettingChanged},
      {&CSSmoothing, "Crossover smoothing", "CSSmoothing", "Smoothing", 0.0, 1.0, 0.0, 110000, true,
       &YAudioPluginMB::OnCrossoverSettingChanged},
      {&CSTransientRelease, "Crossover transient release", "CSTransientRelease", "Transient release", 0.0, 1.0, 0.05,
       110000, true, &YAudioPluginMB::OnCrossoverSettingChanged},
      {&CSTransientResolution, "Crossover transient resolution", "CSTransientResolution", "Transient resolution", 0.0,
       0.2, 0.05, 110000, true, &YAudioPluginMB::OnCrossoverSettingChanged},
      {&CSSpectralResolution, "Crossover spectral resolution", "CSSpectralResolution", "Spectral resolution", 0.0,
       1.0, 0.5, 110000, true, &YAudioPluginMB::OnSpectralResolutionChanged},
  };
  // Each row becomes one range parameter. atOnce sets the Discrete flag, and a null callback means
  // that nobody has to be told of a change.
  for (const Row& row : rows) {
    DefineMBRange(*row.parameter, row.name, row.id, row.minimum, row.maximum, row.byDefault, row.shortName);
    row.parameter->SetVersion(row.version);
    row.parameter->SetRangeOptions(static_cast<uint8_t>(row.parameter->GetRangeOptions() | 0x01));
    if (row.atOnce) row.parameter->SetFlag(YParameterFlag::Discrete, true);
    // CrossoverLevelValue has no callback because FillLevels reads it afresh in every block in
    // which the level crossover is active.
    if (row.callback != nullptr) row.parameter->ValueEvent().AddCallback(this, row.callback);
  }
}

// n is the number of band plug-ins, not the current BandCount, so the count can later change
// within that number without defining parameters again. Neighbouring bands share one limit, hence
// n - 1 of them.
void YAudioPluginMB::DefineBandParameters(int32_t n) {
  ResizeBandGains(n, true);
  ResizeBandPans(n, true);
  ResizeBandSwitches(n, true);
  ResizeBandLimits(n - 1, true);
  const bool automatable = !Options.BandsFromPlugins;
  const YTinyString noHelp;
  for (int32_t i = 0; i < n; ++i) {
    const auto b = static_cast<size_t>(i);
    YGainParameter& gain = *BandGains[b];
    // Names count from 1 and ids from 0: the first band's gain is shown as "Band gain 1" but has
    // the id "Gain0".
    DefineRangeParameter(gain, nullptr, NumberedText("Band gain ", i + 1), NumberedText("Gain", i), noHelp);
    gain.SetFlag(YParameterFlag::Automatable, automatable);

    YFloatTextRangeParameter& pan = *BandPans[b];
    DefineRangeParameter(pan, nullptr, NumberedText("Band panorama ", i + 1), NumberedText("Pan", i), noHelp);
    pan.SetFlag(YParameterFlag::Automatable, automatable);
    ClearFlagBit7(pan);

    YBoolParameter& mute = *BandMutes[b];
    DefineBoolParameter(mute, nullptr, NumberedText("Band mute ", i + 1), NumberedText("Mute", i), noHelp, false, 0, 0);
    YBoolParameter& bypass = *BandBypasses[b];
    DefineBoolParameter(bypass, nullptr, NumberedText("Band bypass ", i + 1), NumberedText("Bypass", i), noHelp, false,
                        0, 0);
    // Mute and bypass are not automatable in either mode, unlike gain, panorama and limits, which
    // follow BandsFromPlugins.
    for (YBoolParameter* button : {&mute, &bypass}) {
      button->SetFlag(YParameterFlag::Automatable, false);
      ClearFlagBit7(*button);
    }
  }
  // Limit i lies between bands i and i + 1; with a single band the loop does not run.
  for (int32_t i = 0; i + 1 < n; ++i) {
    YBandLimitParameter& limit = *BandLimits[static_cast<size_t>(i)];
    DefineRangeParameterC(limit, nullptr, NumberedText("Band limit ", i + 1), NumberedText("Limit", i), noHelp);
    limit.SetFlag(YParameterFlag::FineSteps, true);
    limit.ValueEvent().AddCallback(this, &YAudioPluginMB::OnCrossoverSettingChanged);
    limit.SetFlag(YParameterFlag::Automatable, automatable);
  }
}

void YAudioPluginMB::AttachBandPlugins(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    YAudioPlugin& band = *BandPlugins[static_cast<size_t>(i)];
    AttachSubPlugin(band, true);
    band.SubPluginIndex = i;
  }
  // The index tells the parts of the layer apart: bands carry 0 to n - 1, the master -1.
  if (MasterPlugin != nullptr) {
    AttachSubPlugin(*MasterPlugin, true);
    MasterPlugin->SubPluginIndex = -1;
  }
}

// Besides changing the count, this puts the limits, gains, panoramas, mutes and bypasses of the
// bands in use back to their defaults, so earlier settings of those bands are lost. Asking for
// five bands with three plug-ins gives three. The inner maximum of 1 keeps the clamp's upper bound
// from falling below its lower one.
void YAudioPluginMB::SetBandCount(int32_t count) {
  // More bands than plug-ins would read parameters that do not exist; the table stops at six.
  count = std::clamp(count, 1, std::max(1, std::min(kMaxBands, GetBandPluginCount())));
  if (count >= 2) {
    const double* limits = DefaultCrossoverFrequencies(count);
    for (int32_t i = 0; i + 1 < count && i < static_cast<int32_t>(BandLimits.size()); ++i) {
      // Limits are kept as log10 of the frequency: for four bands 200, 1000 and 5000 Hz are
      // written as about 2.301, 3 and 3.699.
      BandLimits[static_cast<size_t>(i)]->WriteLoaded(std::log10(limits[i]));
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    const auto b = static_cast<size_t>(i);
    if (b < BandGains.size()) BandGains[b]->WriteLoaded(0.0);
    if (b < BandPans.size()) BandPans[b]->WriteLoaded(0.0);
    if (b < BandMutes.size()) BandMutes[b]->SetValue(false);
    if (b < BandBypasses.size()) BandBypasses[b]->SetValue(false);
  }
  BandCount = count;
}

// ---- callbacks ----

void YAudioPluginMB::OnCrossoverKindEdited(const YParameterEventArgs& args) {
  (void)args;
  // The rebuild comes first so that the latency is taken from the new crossover.
  ReInitializeCrossover(false);
  UpdateLatency();
}

void YAudioPluginMB::OnLevelSlopeChanged(const YParameterEventArgs& args) {
  (void)args;
  // The level crossover follows its slope in every block by itself.
  if (LoadRelaxed(ActiveCrossoverType) != kCrossoverLevel) MarkCrossoverDirty();
}

void YAudioPluginMB::OnCrossoverSettingChanged(const YParameterEventArgs& args) {
  (void)args;
  // ProcessBasicPlugin takes the mark at the start of a block, so several changes between two
  // blocks cost one rebuild.
  MarkCrossoverDirty();
}

void YAudioPluginMB::OnSpectralResolutionChanged(const YParameterEventArgs& args) {
  (void)args;
  // The rebuild is still to come at this point, so the latency cannot be read yet. The check is
  // put off by a quarter of the sample rate instead: 12000 at 48000 Hz, 11025 at 44100 Hz.
  MarkCrossoverDirty();
  // The spectral crossover's FFT size, and so its latency, follows the resolution.
  SetLatencyCheckCountdown(static_cast<int32_t>(std::lround(GetSampleRate() * 0.25)));
}
