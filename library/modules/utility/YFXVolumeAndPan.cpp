/*
 * Applies a chain of level and stereo stages to audio: output gain, volume, separate left and
 * right gains, panorama with its law, and widening. A plain block path works on whole buses, and a
 * per-note path runs the same kinds of stage with ramp state taken from a modulation context. In
 * both, the output gain stage alone reads the input; every later stage rewrites the output
 * buffers, so it has to come first. Parameters are read afresh in each block, with no separate
 * update step.
 */
#include "modules/utility/YFXVolumeAndPan.h"

#include <new>

#include "modules/utility/YUtilityDetail.h"
#include "plugin/modular/YModuleCatalogueIds.h"

YFXVolumeAndPan::YFXVolumeAndPan(const YPluginCreateInfo& info) : YAudioPlugin(info) {
  // Each stage reads a sample of its channel and writes it back; the first reads the input alone.
  MayProcessInPlace = true;
  // Value and default are both set, so a new instance and a reset to default agree on 1.0, the top
  // of the 0 to 1 range defined later.
  volume.GetSetting()->SetValue(1.0);
  volume.GetSetting()->SetDefault(1.0);
  for (YGainParameter* gain : {&outputGain, &panLaw, &gainLeft, &gainRight}) gain->SetCentredRange(24.0);
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kVolumeAndPan), YString::FromStaticText("Filter"));
}

YFXVolumeAndPan::~YFXVolumeAndPan() = default;

std::unique_ptr<YFXVolumeAndPan> YFXVolumeAndPan::CreateModule(const YPluginCreateInfo& info) {
  return MakeCatalogueModule<YFXVolumeAndPan>(info);
}

void YFXVolumeAndPan::CreateParameters() {
  YAudioPlugin::CreateParameters();
  using yutility_detail::Help;
  using yutility_detail::MacroHelp;
  DefineRangeParameter(volume, this, "Volume", "Volume", Help("<name>Volume</name> controls the output level."), 0.0, 1.0, 1.0);
  DefineRangeParameter(outputGain, this, "Gain", "Gain", Help("<name>Output gain</name> defines the output gain."), -24.0,
                       24.0, 0.0);
  // The alternative name is kept but not switched on: the display keeps "Gain".
  outputGain.SetShortName(YString::FromStaticText("Output"));
  outputGain.SetFlag(YParameterFlag::HasShortName, false);
  DefineRangeParameter(panorama, this, "Panorama", "Panorama", Help("<name>Panorama</name> defines the output panorama."),
                       -1.0, 1.0, 0.0);
  DefineRangeParameter(panLaw, this, "Panorama law", "PanoramaLaw", MacroHelp("P_PanLaw"), -12.0, 12.0, 6.0);
  DefineRangeParameter(gainLeft, this, "Gain left", "GainLeft",
                       Help("<name>Gain left</name> defines the output volume adjustment for the left channel."), -24.0, 24.0,
                       0.0);
  DefineRangeParameter(gainRight, this, "Gain right", "GainRight",
                       Help("<name>Gain right</name> defines the output volume adjustment for the right channel."), -24.0,
                       24.0, 0.0);
  DefineRangeParameterWithText(widening, this, YString::FromStaticText("Widening"),
                               YString::FromStaticText("Widening"), MacroHelp("P_Widening"));
  // Each block reads every row itself: no change asks for a processing update.
  SetMarksOwner(false);
}

void YFXVolumeAndPan::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  const int32_t n = sampleCount;
  if (n <= 0 || processedChannelsPerBus <= 0) return;
  // Replace overwrites whatever the output buffers held; adding here would let stale content into
  // all the stages below.
  ApplyGainRampTo(outputGain, inputs, outputs, n, 1.0, YChannelWrite::Replace);
  ApplyGainRamp(volume, outputs, n, 1.0);
  ApplyGainRampToChannel(gainLeft, outputs[0], outputs[0], n, 1.0, YChannelWrite::Replace);
  // A one-channel bus ends here with output gain, volume and the left gain applied, because the
  // remaining stages need outputs[1].
  if (processedChannelsPerBus < 2) return;
  ApplyGainRampToChannel(gainRight, outputs[1], outputs[1], n, 1.0, YChannelWrite::Replace);
  ApplyPanorama(panorama, panLaw, outputs[0], outputs[1], outputs[0], outputs[1], n, YChannelWrite::Replace);
  ApplyWidening(widening, outputs, n, YPowerLaw::ConstantPower);
}

// Works in two steps: a call with null memory constructs nothing and just returns the rounded-up
// byte count, and a call with memory builds the context in place. The caller provides that
// storage, which must hold at least the returned size.
int32_t YFXVolumeAndPan::CreateModulationContext(void* memory) {
  if (memory != nullptr) new (memory) VoiceContext(this);
  return static_cast<int32_t>(YModulationContext::RoundUp(sizeof(VoiceContext)));
}

int32_t YFXVolumeAndPan::ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context,
                                               float* const* inputs, float* const* outputs, int32_t frames,
                                               bool ownBuffers) {
  (void)note;
  (void)ownBuffers;
  const int32_t n = frames;
  if (n <= 0 || processedChannelsPerBus <= 0 || outputs == nullptr) return 0;
  // The cast yields null for a context of another type, and the note then runs on the member
  // plainContext_, which all such calls share.
  auto* voice = dynamic_cast<VoiceContext*>(&context);
  YProcessContext& process = voice != nullptr ? voice->Process : plainContext_;
  // Without inputs the chain processes what the output buffers already hold.
  const float* const* source = inputs != nullptr ? inputs : outputs;
  ApplyGainParameter(process, outputGain, source, outputs, n, 1.0f, processedChannelsPerBus);
  ApplySquaredGainParameter(process, volume, outputs, outputs, n, YChannelWrite::Replace);
  ApplyPanoramaParameter(process, panorama, panLaw, outputs, outputs, n, YChannelWrite::Replace);
  ApplyGainParameter(process, gainLeft, outputs, outputs, n, 1.0f, 1);
  // Advancing the array by one makes the right channel the first of a one-channel call, so the
  // left is untouched.
  if (processedChannelsPerBus > 1) ApplyGainParameter(process, gainRight, outputs + 1, outputs + 1, n, 1.0f, 1);
  ApplyWideningParameter(process, widening, outputs, n);
  return 0;
}
