/*
 * Runs a dynamic equalizer engine over audio blocks and feeds an analyzer and an automatic
 * equalization from the same buffers. The constructors fix the band and bus counts, and
 * CreateParameters hands them on to the engine, so they must be final by then. A change of the
 * module's gains only marks an engine update as pending; the next block takes that mark and
 * updates before it processes. Plain blocks use the engine's own state, modulated blocks the
 * per-channel state of a context, and both first keep copies of inputs that the output would
 * overwrite but that are still to be read.
 */
#include "modules/equalizer/YFXDynamicBandEqualizer.h"

#include <algorithm>
#include <new>
#include <optional>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "dsp/memory/YTempBufferPool.h"
#include "model/parameters/YValueStore.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

constexpr const char* kEqualizerCategory = "EQ & filters";
constexpr uint32_t kSaturationColour = 0xFF7F0000u;

constexpr const char* kHelpInputGain =
    "<name>Input gain</name> defines input gain applied before the equalization. Therefore this affects all "
    "dynamics-based processes.";
constexpr const char* kHelpOutputGain =
    "<name>Output gain</name> defines output gain applied after the equalization. Please note that the real output "
    "gain is affected by dry/wet parameter, as opposed to input gain, which is not, because it affects the resulting "
    "sound.";
constexpr const char* kHelpSoftSaturation =
    "<name>Soft saturation</name> defines amount of saturation simulating analog equalizers.";
constexpr const char* kHelpAnalog =
    "<name>Analog</name> controls the amount of internal nonlinearities in each filter, typical for analog "
    "equalizers. Note that this processing also changes the actual filter shapes, so they won't fully match the "
    "displayed graphs anymore when Analog feature is used. It can also require a solid amount of CPU power.";
constexpr const char* kHelpSmoothness =
    "<name>Smoothness</name> makes the analyzer smooth out the curve, so it contains less bumping up and down. It "
    "approximates the energy in each frequency and the resulting graph should be easier to understand. Also the "
    "smoothness affects the automatic equalization. Usually higher value provides more natural results, however you "
    "should verify using your ears.";
constexpr const char* kHelpNonlinearGain =
    "<name>Nonlinear gain</name> changes the way the band gain is interpreted. Normally the gain is assumed to be "
    "exactly as you set it. But in some cases, e.g. during mastering, you may focus on very small gains and that's "
    "exactly what this feature does.";

YString Text(const char* text) { return YString::FromStaticText(text); }

// The range goes in before the default and the value, so the setting is complete when the
// parameter is registered. The closing reset leaves it on its default whatever registration did to
// the value.
template <class Parameter>
void DefineEqualizerRange(Parameter& parameter, YAudioPlugin* owner, const char* name, const char* id,
                          const char* help, double minimum, double maximum, double byDefault) {
  auto* setting = parameter.GetSetting();
  setting->SetRange(minimum, maximum);
  setting->SetDefault(byDefault);
  setting->SetValue(byDefault);
  DefineRangeParameter(parameter, owner, Text(name), Text(id), YTinyString::FromStaticText(help));
  setting->ResetToDefault();
}

// A "0"/"1" attribute with its own default: written only off it, a missing one loads it.
void StorePanelFlag(const YStoreContext& context, const char* key, bool& flag, bool byDefault) {
  StoreFlag(context, key, flag, byDefault);
}

}  // namespace

// These are starting values: the constructor that takes a Form delegates here first and then
// overrides what differs.
YFXDynamicBandEqualizer::YFXDynamicBandEqualizer(const YPluginCreateInfo& info) : YAudioPlugin(info) {
  SetModuleName(Text(YModuleCatalogueIds::kDynamicEqualizer), Text(kEqualizerCategory));
  SetInputBusCount(2);
  // The engine works in place already (it keeps the input a band measures); the readers of the
  // input after it take a copy of their own where the buffers are one (KeepInPlaceInput).
  MayProcessInPlace = true;
  bandCount = kBaseBandCount;
  multiParameterCountOverride = kMultiParameterCount;
  SetModulatorCount(kModulatorCount);
  blockConfiguration |= kBlockCaptureBits;
}

YFXDynamicBandEqualizer::YFXDynamicBandEqualizer(const YPluginCreateInfo& info, Form form)
    : YFXDynamicBandEqualizer(info) {
  // This flag decides whether CreateParameters defines the commands, whether Smoothness is shown
  // and whether Store handles the "AutoEqualizer" item.
  autoEqualizationEnabled = true;
  if (form == Form::Extended) {
    SetModuleName(Text(YModuleCatalogueIds::kDynamicEqualizerExtended), Text(kEqualizerCategory));
    SetPluginText(YPluginText::Name2, Text(YModuleCatalogueIds::kDynamicEqualizer));
    bandCount = kDynamicBandCount;
    // The early return keeps the two buses, the MultiParameters and the modulators set by the base
    // constructor; what follows cuts them down for the console form.
    return;
  }
  SetModuleName(Text(YModuleCatalogueIds::kConsoleEqualizer), Text(kEqualizerCategory));
  SetInputBusCount(1);
  bandCount = kConsoleBandCount;
  multiParameterCountOverride = kConsoleMultiParameterCount;
  SetModulatorCount(0);
}

YFXDynamicBandEqualizer::~YFXDynamicBandEqualizer() {
  // The callbacks object holds a reference to this module and listens to its commands, so both
  // sides are disconnected while all members still exist.
  commandCallbacks.DisconnectAll();
  DisconnectAll();
}

std::unique_ptr<YFXDynamicBandEqualizer> YFXDynamicBandEqualizer::CreateDynamicBandEqualizerModule(
    const YPluginCreateInfo& info) {
  // Both dynamic entries build Form::Extended and so have the same 7 bands; they differ only in
  // that this one is constructed through MakeCatalogueModule.
  return MakeCatalogueModule<YFXDynamicBandEqualizer>(info, Form::Extended);
}

std::unique_ptr<YFXDynamicBandEqualizer> YFXDynamicBandEqualizer::CreateExtendedDynamicBandEqualizerModule(
    const YPluginCreateInfo& info) {
  return std::make_unique<YFXDynamicBandEqualizer>(info, Form::Extended);
}

std::unique_ptr<YFXDynamicBandEqualizer> YFXDynamicBandEqualizer::CreateConsoleEqualizerModule(
    const YPluginCreateInfo& info) {
  return std::make_unique<YFXDynamicBandEqualizer>(info, Form::Console);
}

void YFXDynamicBandEqualizer::CreateParameters() {
  YAudioPlugin::CreateParameters();
  equalizer.keySuffix = YString();
  equalizer.SetupParameters(*this, bandCount);

  // The automatic equalization writes this engine's bands, under this module's processing lock.
  autoEqualizer.equalizer = &equalizer;
  autoEqualizer.processingLock = &GetProcessingLock();
  // This reads the engine's band count, so SetupParameters has to come before it. An engine of 7
  // bands gives a limit of 7, or kMaximumAdaptionBars if that is smaller.
  autoEqualizer.maxAdaptionBarsMaximum = std::min(YBandAutoEqualizer::kMaximumAdaptionBars, equalizer.bandCount);
  autoEqualizer.excludePassNotchFixed = true;
  autoEqualizer.excludePassNotch = true;

  // The wiring above is done before Attach, which also receives the bus count: 1 for the console
  // form, 2 otherwise.
  autoEqualizer.Attach(this, GetInputBusCount(), autoEqualizationEnabled);

  equalizer.CreateDryWetParameter();
  equalizer.CreateShiftParameter();
  RegisterOwnParameters();
  equalizer.CreateHighPassParameters(*this, YString());
  equalizer.CreateLowPassParameters(*this, YString());

  if (autoEqualizationEnabled) {
    for (int32_t i = 0; i < YEqualizerCommandCallbacks::kCommandCount; ++i) {
      YBoolParameter& command = commands[static_cast<size_t>(i)];
      DefineBoolParameter(command, this, Text(YEqualizerCommandCallbacks::kNames[i]), Text("~"), YTinyString(), false,
                          0, 0);
      // A command triggers an action and holds no setting, so it is kept out of automation and out
      // of stored states. The shared id "~" therefore doesn't have to tell the commands apart in a
      // preset.
      command.SetFlag(YParameterFlag::Automatable, false);
      command.SetFlag(YParameterFlag::Storable, false);
    }
    commandCallbacks.Attach();
  }
  // A fresh module starts with both panels collapsed. Loading a state without
  // "CollapsedAutoEqPanel" opens that panel instead, because its default in Store is false.
  collapsedBandsPanel = true;
  collapsedAutoEqPanel = true;
}

// Registers with this module as owner, although all of these parameters but Smoothness are members
// of the engine. Their ids are the keys that stored states refer to, so changing one cuts it off
// from existing presets.
void YFXDynamicBandEqualizer::RegisterOwnParameters() {
  DefineEqualizerRange(equalizer.inputGain, this, "Input gain", "Gain", kHelpInputGain, -24.0, 24.0, 0.0);
  equalizer.inputGain.SetShortName(Text("Input"));
  DefineEqualizerRange(equalizer.outputGain, this, "Output gain", "GainOut", kHelpOutputGain, -24.0, 24.0, 0.0);
  equalizer.outputGain.SetShortName(Text("Output"));
  DefineEqualizerRange(equalizer.softSaturation, this, "Soft saturation", "SoftSaturation", kHelpSoftSaturation, 0.0,
                       1.0, 0.0);
  equalizer.softSaturation.SetShortName(Text("Saturation"));
  equalizer.softSaturation.SetControlColour(kSaturationColour);
  DefineEqualizerRange(equalizer.analog, this, "Analog", "Analog", kHelpAnalog, 0.0, 1.0, 0.0);
  equalizer.analog.SetControlColour(kSaturationColour);
  DefineEqualizerRange(smoothness, this, "Smoothness", "smooth", kHelpSmoothness, 0.0, 0.2, 0.05);
  smoothness.ValueEvent().AddUniqueCallback(this, &YFXDynamicBandEqualizer::OnSmoothnessChanged);
  // The callback runs on later changes only, so the analyzer is given the starting value by hand.
  autoEqualizer.analyzer.settings.smoothness = smoothness.GetSetting()->GetValue();
  // Without automatic equalization the parameter is hidden but still registered, since Store goes
  // on copying its value into the analyzer.
  if (!autoEqualizationEnabled) smoothness.SetFlag(YParameterFlag::Visible, false);
  DefineEqualizerRange(equalizer.nonlinearGain, this, "Nonlinear gain", "NonlinearGain", kHelpNonlinearGain, 0.0, 1.0,
                       0.0);
  // These five feed the engine, so a change marks its update as pending and the audio thread does
  // the work at its next block. Smoothness is left out because it concerns the analyzer and has
  // its own callback.
  for (YRangeParameter* p : std::initializer_list<YRangeParameter*>{&equalizer.inputGain, &equalizer.outputGain,
                                                                    &equalizer.softSaturation, &equalizer.analog,
                                                                    &equalizer.nonlinearGain}) {
    p->ValueEvent().AddUniqueCallback(&equalizer, &YDynamicBandEqualizer::MarkUpdatePending);
  }
}

// The setting is written first so that SetSampleRate, called again with the rate it already has,
// works with the new value. The second argument is false here and true in Setup_Locked, where the
// rate itself may be new.
void YFXDynamicBandEqualizer::OnSmoothnessChanged(const YParameterEventArgs&) {
  autoEqualizer.analyzer.settings.smoothness = smoothness.GetCurrentValue();
  autoEqualizer.SetSampleRate(autoEqualizer.sampleRate, false);
}

void YFXDynamicBandEqualizer::Setup_Locked() {
  YAudioPlugin::Setup_Locked();
  const double rate = GetSampleRate();
  // The engine is set up for at least one channel: a processedChannels of 0 gives 1.
  // InitModulationContext applies the same lower bound, so the two agree.
  const int32_t channels = std::max(processedChannels, 1);
  equalizer.channelModeFlag = GetEngineSettings().ChannelModeFlag;
  equalizer.SetSampleRate(channels, rate);
  // The lock is handed over before the analyzer's Setup, so the analyzer already has it when it is
  // set up.
  autoEqualizer.analyzer.SetLock(&GetPluginLock());
  autoEqualizer.analyzer.Setup(rate, true);
  autoEqualizer.SetSampleRate(rate, true);
}

bool YFXDynamicBandEqualizer::IsAnalyzerFed() const noexcept {
  // The hidden setting stands outside the && and so wins on its own, with no window open and even
  // with kInputCaptureEnabled false. ProcessModulatedBlock uses a narrower test that ignores it.
  return (GetPluginWindow() != nullptr && kInputCaptureEnabled) || autoEqualizer.analyzer.settings.enableWhenHidden;
}

// Laid into both blocks: its tests are a block's few instructions, which a call's arguments would double.
[[gnu::always_inline]] inline float* const* YFXDynamicBandEqualizer::KeepReadInputs(
    float* const*& inputs, float* const* outputs, int32_t frames, int32_t channels, bool inputRead, bool plainRoad,
    std::optional<YScopedTempBuffer>& kept, std::optional<YScopedTempBuffer>& keptSideChain) {
  // The bands are read under the PluginLock the block holds, which an update takes whole.
  const bool sideChainRead = inputs[0] == outputs[0] && (inputRead || equalizer.HearsSideChain());
  if (GetInputBusCount() < 2) {
    // With one bus a single copy serves both purposes: inputs is redirected and the same pointers
    // are returned as the side chain.
    inputs = KeepInPlaceInput(inputs, outputs, frames, channels, sideChainRead, plainRoad ? 0 : -1, kept);
    return inputs;
  }
  // The side chain is taken first, while inputs still points at the full channel table. After the
  // next statement it may point at a copy made for the main channels only, where the side-chain
  // offset would run past the end.
  float* const* sideChain = KeepInPlaceInput(inputs + GetFirstSideChainChannel(), outputs, frames, channels,
                                             sideChainRead, plainRoad ? 1 : -1, keptSideChain);
  inputs = KeepInPlaceInput(inputs, outputs, frames, channels, inputRead, plainRoad ? 0 : -1, kept);
  return sideChain;
}

void YFXDynamicBandEqualizer::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  const int32_t channels = processedChannels;
  // Such a block returns before anything is read or written, so the outputs stay as they were and
  // a pending update waits for the next block.
  if (sampleCount <= 0 || channels <= 0 || inputs == nullptr) return;
  // A plain load first: nearly every block finds nothing pending, and the exchange that takes a
  // pending update (and orders its writes before the update) is a locked operation.
  if (equalizer.updatePending.load(std::memory_order_relaxed) && equalizer.updatePending.exchange(false)) {
    equalizer.Update();
  }
  // The block's readers of its input, taken once: where the output is written over the input, they
  // read a copy of it (a module of one bus has its side chain on its main input).
  const bool fed = IsAnalyzerFed();
  // Read once and reused below, so the copy made for the analysis and the accumulation that needs
  // it agree even if a command flips the flag in the middle of the block.
  const bool analysing = autoEqualizer.analysisRunning.load(std::memory_order_relaxed);
  std::optional<YScopedTempBuffer> kept;
  std::optional<YScopedTempBuffer> keptSideChain;
  float* const* sideChain =
      KeepReadInputs(inputs, outputs, sampleCount, channels, fed || analysing, true, kept, keptSideChain);
  // From here on the outputs are written, so the readers below use the pointers that
  // KeepReadInputs left and not the caller's.
  equalizer.Process(inputs, sideChain, outputs, sampleCount, channels);
  YSpectrumAnalyzer& analyzer = autoEqualizer.analyzer;
  // The analyzer takes inputs and outputs together, which is why it is fed after the engine has
  // run.
  if (fed) analyzer.FeedBlock(inputs, sideChain, outputs, sampleCount, channels);
  if (analysing) {
    const bool fromSideChain = autoEqualizer.fromSideChain.load(std::memory_order_relaxed);
    // With one bus sideChain equals inputs, so the choice of source makes no difference there.
    analyzer.AccumulateBlock(fromSideChain ? sideChain : inputs, sampleCount, channels, autoEqualizer.accumulator,
                             true);
  }
}

int32_t YFXDynamicBandEqualizer::ProcessUpdate() {
  // If the base update throws, this 1 is what the caller gets. If something after it throws, the
  // base's own result is returned.
  int32_t result = 1;
  try {
    // Read ahead of the base update, so the request still counts should that update clear the
    // flag.
    const bool refreshRequested = (GetEditorFlags() & kRepaintEditorWindow) != 0;
    result = YAudioPlugin::ProcessUpdate();
    // Sampled before RefreshGraph runs at the end of the tick, so a change that the refresh
    // settles has still invalidated the views.
    const bool curveChanged = equalizer.viewDirty.load(std::memory_order_relaxed);
    YSpectrumAnalyzer& analyzer = autoEqualizer.analyzer;
    const bool analysing = autoEqualizer.analysisRunning.load(std::memory_order_relaxed);
    if (analysing) autoEqualizer.UpdateLiveCurve();
    // TakeNewData is called only when the two tests before it are false. Otherwise its mark stays
    // for a later tick, which costs at most a further redraw.
    if (curveChanged || analysing || analyzer.TakeNewData()) {
      analyzer.InvalidateViews();
    }
    if (refreshRequested && mainView != nullptr) mainView->Invalidate();
    equalizer.RefreshGraph();
  } catch (const YException&) {
    // A framework failure ends this tick; the next one tries again.
  } catch (...) {
    ReportForeignException("YFXDynamicBandEqualizer::ProcessUpdate");
  }
  return result;
}

int32_t YFXDynamicBandEqualizer::GetPluginTail() const {
  // The count is held at 0 or more before one group is added: 7 groups give 1024 x 8 = 8192
  // samples, and none give 1024.
  return kTailPerGroup * (std::max(equalizer.sectionCount, 0) + 1);
}

void YFXDynamicBandEqualizer::AdvanceAnalyzer(int32_t n) { autoEqualizer.analyzer.AdvanceIdle(n); }

// Saves and loads through the same calls, with IsSaving choosing the direction. A null item ends
// it after the base's part.
void YFXDynamicBandEqualizer::Store(const YStoreContext& context) {
  YAudioPlugin::Store(context);
  if (context.item == nullptr) return;
  YXMLItem& root = *context.item;
  equalizer.StoreGraph(context);
  const YString analyzerName = Text("Analyzer13");
  // Saving uses GetSubitem and loading uses FindSubitem, so a state without the item skips the
  // load and the analyzer keeps the settings it has. The automatic equalization below follows the
  // same pattern.
  if (context.IsSaving()) {
    StoreAnalyzerSettings(autoEqualizer.analyzer, context.NestedFor(&root.GetSubitem(analyzerName)));
  } else if (YXMLItem* item = root.FindSubitem(analyzerName)) {
    StoreAnalyzerSettings(autoEqualizer.analyzer, context.NestedFor(item));
  }
  if (!context.IsSaving()) {
    // The analyzer's stored "Smoothness" loads after the parameters: the module's own Smoothness is
    // what the curves are smoothed by.
    autoEqualizer.analyzer.settings.smoothness = smoothness.GetCurrentValue();
    autoEqualizer.analyzer.ApplySmoothingSettings();
  }
  if (autoEqualizationEnabled) {
    const YString name = Text("AutoEqualizer");
    if (context.IsSaving()) {
      autoEqualizer.Store(context.NestedFor(&root.GetSubitem(name)));
    } else if (YXMLItem* item = root.FindSubitem(name)) {
      autoEqualizer.Store(context.NestedFor(item));
    }
  }
  StorePanelFlag(context, "CollapsedBandsPanel", collapsedBandsPanel, true);
  StorePanelFlag(context, "BandsShapeGraphEnabled", equalizer.bandsShapeGraphEnabled, true);
  if (autoEqualizationEnabled) StorePanelFlag(context, "CollapsedAutoEqPanel", collapsedAutoEqPanel, false);
}

// ---- modulation contexts ----

int32_t YFXDynamicBandEqualizer::CreateModulationContext(void* memory) {
  const auto size = static_cast<int32_t>(YModulationContext::RoundUp(sizeof(YDynamicBandModulationContext)));
  if (memory != nullptr) new (memory) YDynamicBandModulationContext(this);
  return size;
}

bool YFXDynamicBandEqualizer::InitModulationContext(const YModulationNote&, YModulationContext& context) {
  auto& own = static_cast<YDynamicBandModulationContext&>(context);
  // No engine has -1 bands, so the first modulated block sees a difference and initialises the
  // followers.
  own.bandCount = -1;
  const int32_t channels = std::max(processedChannels, 1);
  own.processors.Resize(channels);
  for (int32_t c = 0; c < channels; ++c) {
    YBandChannelState& state = *own.processors[c];
    equalizer.PrepareState(state);
    equalizer.SyncState(state);
    // Room for every band of the largest engine, so that a band-count change on the audio thread
    // moves counts only.
    if (state.SectionStates.Capacity() < YDynamicBandEqualizer::kMaximumBandCount) {
      // Section states only get room here, while the follower states below are really created,
      // because ProcessModulatedBlock indexes them directly when the band count changes.
      YDynamicBandEqualizer::SetSectionStatesCapacity(state.SectionStates, YDynamicBandEqualizer::kMaximumBandCount);
    }
    if (state.FollowerStates.Count() < YDynamicBandEqualizer::kMaximumBandCount) {
      state.FollowerStates.Resize(YDynamicBandEqualizer::kMaximumBandCount, YTrim::No);
    }
  }
  return true;
}

void YFXDynamicBandEqualizer::PrepareBlockModulation(int32_t) {
  if (IsProcessingUpdatePending()) {
    // The mark is cleared before the update runs, so a request raised during the update survives
    // for the next block.
    SetProcessingUpdatePending(false);
    UpdateProcessing();
  }
  if (equalizer.updatePending.load(std::memory_order_relaxed) && equalizer.updatePending.exchange(false)) {
    equalizer.Update();
  }
}

int32_t YFXDynamicBandEqualizer::ProcessModulatedBlock(const YModulationNote&, YModulationContext& context,
                                                       float* const* inputs, float* const* outputs, int32_t frames,
                                                       bool) {
  // The cast relies on the context having been built by CreateModulationContext.
  auto& own = static_cast<YDynamicBandModulationContext&>(context);
  if (frames <= 0 || inputs == nullptr) return 0;
  if (own.bandCount != equalizer.bandCount) {
    own.bandCount = equalizer.bandCount;
    // The followers of the new bands start from their settings; the states themselves exist.
    for (int32_t c = 0; c < own.processors.Count(); ++c) {
      YBandChannelState& state = *own.processors[c];
      // The smaller count bounds the loop: with 7 engine followers only the first 7 of the
      // context's larger list are initialised.
      const int32_t n = std::min(state.FollowerStates.Count(), equalizer.followers.Count());
      for (int32_t i = 0; i < n; ++i) equalizer.followers[i].InitFollowerState(state.FollowerStates[i].Follower);
    }
  }
  // The context was sized when it was initialised, so the smaller count keeps the block inside its
  // list if the module has since gained channels.
  const int32_t channels = std::min(processedChannels, own.processors.Count());
  // An analysis runs on this road only while the analyzer is fed, so passing fed alone to
  // KeepReadInputs covers both readers.
  const bool fed = GetPluginWindow() != nullptr && kInputCaptureEnabled && mainView != nullptr;
  const bool analysing = fed && autoEqualizer.analysisRunning.load(std::memory_order_relaxed);
  // Declared out here because the returned pointers may lead into these buffers, which must live
  // until the analyzer has read them.
  std::optional<YScopedTempBuffer> kept;
  std::optional<YScopedTempBuffer> keptSideChain;
  float* const* sideChain = KeepReadInputs(inputs, outputs, frames, channels, fed, false, kept, keptSideChain);
  // Passing the context's processors keeps the filter and follower history of this road apart from
  // that of ProcessBasicPlugin.
  equalizer.Process(inputs, sideChain, outputs, frames, channels, &own.processors);
  if (fed) {
    YSpectrumAnalyzer& analyzer = autoEqualizer.analyzer;
    analyzer.FeedBlock(inputs, sideChain, outputs, frames, channels);
    if (analysing) {
      const bool fromSideChain = autoEqualizer.fromSideChain.load(std::memory_order_relaxed);
      analyzer.AccumulateBlock(fromSideChain ? sideChain : inputs, frames, channels, autoEqualizer.accumulator, true);
    }
  }
  return 0;
}
