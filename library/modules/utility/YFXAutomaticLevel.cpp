/*
 * Scans a whole block for its peak before writing any of it, then applies one gain to all
 * channels. That gain is read from Output, and when the peak would pass the requested level it is
 * lowered and written back, so Output itself carries the learned state from block to block.
 * Reset's listener is the other writer and puts Output back to its top. Both writers leave a note
 * in outputPostLeft_ when Output's edited notice could not go out, and the next block tries again
 * before it reads the gain. CreateParameters has to run first, since it defines the rows and
 * connects the listener.
 */
#include "modules/utility/YFXAutomaticLevel.h"

#include <algorithm>
#include <cmath>

#include "core/system/YDecibels.h"
#include "core/threads/YLock.h"
#include "dsp/kit/YSignalKit.h"
#include "modules/utility/YUtilityDetail.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {


// Reset's presentation style: a push button (the switches keep 0).
constexpr int32_t kButtonStyle = 2;

}  // namespace

YFXAutomaticLevel::YFXAutomaticLevel(const YPluginCreateInfo& info) : YAudioPlugin(info) {
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kAutomaticLevel), YString::FromStaticText("Tools"));
}

YFXAutomaticLevel::~YFXAutomaticLevel() = default;

std::unique_ptr<YFXAutomaticLevel> YFXAutomaticLevel::Create(const YPluginCreateInfo& info) {
  return MakeCatalogueModule<YFXAutomaticLevel>(info);
}

void YFXAutomaticLevel::CreateParameters() {
  YAudioPlugin::CreateParameters();
  using yutility_detail::Help;
  // The default is the top of the range because the analysis can only lower the gain: a lower
  // start would leave quiet material below the requested level.
  DefineRangeParameter(output, this, "Output", "Output",
                       Help("<name>Output</name> controls the output gain and while you can change it manually, it is "
                            "automatically set when <reference>Enable analysis</reference> is enabled and the audio is "
                            "analyzed."),
                       kMinimumGainDb, kMaximumGainDb, kMaximumGainDb);
  DefineRangeParameter(requestedLevel, this, "Requested level", "ReqLevel",
                       Help("<name>Requested level</name> defines the maximum desired output level. The plugin then makes "
                            "sure that it won't be exceeded assuming <reference>Enable analysis</reference> is enabled."),
                       0.0, 1.0, 1.0);
  yutility_detail::KeepFullNames({&output, &requestedLevel});
  yutility_detail::MarkLevelGain(output);
  DefineBoolParameter(
      enableAnalysis, this, YString::FromStaticText("Enable analysis"), YString::FromStaticText("Analysis"),
      Help("<name>Enable analysis</name> activates the analysis section. This detects the input level and lowers the "
           "<reference>Output</reference> if needed to make sure the output level doesn't exceed the requested "
           "level. The analysis never increases the level, it only lowers it, so it is perfectly safe to keep it "
           "enabled all the time. The approach is that the module will analyse a loud audio sequence, learning the "
           "level, then adjusting it to the desired Requested level. So in practice it acts like an automatic input "
           "level processor."),
      true, 0, 0);
  DefineBoolParameter(silenceDuringAnalysis, this, YString::FromStaticText("Silence during analysis"),
                      YString::FromStaticText("SilenceDuringAnalysis"),
                      Help("<name>Silence during analysis</name> mutes the output during analysis to avoid unexpected "
                           "bursts of high level audio."),
                      false, 0, 0);
  DefineBoolParameter(reset, this, YString::FromStaticText("Reset"), YString::FromStaticText("Reset"),
                      Help("<name>Reset</name> button resets the <reference>Output</reference> to maximum gain and "
                           "makes sure that the analysis is enabled. Click it, then play a loud section of the "
                           "material being processed so that the level can be analysed and the "
                           "<reference>Output</reference> adjusted. "),
                      false, kButtonStyle, 0);
  // Takes the starting value before the listener is connected, so OnReset compares its first event
  // with the real state and not with an assumed one.
  lastReset_ = reset.GetValue();
  reset.ValueEvent().AddCallback(this, &YFXAutomaticLevel::OnReset);
  // The module has no processing update: no change of its rows asks for one.
  SetMarksOwner(false);
}

// Acts on the change from off to on only. Repeated events with the button still on, and its
// release, leave Output as it is.
void YFXAutomaticLevel::OnReset(const YParameterEventArgs&) {
  const bool on = reset.GetValue();
  if (on && !lastReset_) {
    // The processing lock first, as the core takes them: a block waits at most for these writes.
    YScopedLock processing(GetProcessingLock());
    YScopedLock plugin(GetPluginLock());
    enableAnalysis.SetValue(true);
    enableAnalysis.NotifyEdited();
    YValueSetting* setting = output.GetSetting();
    // The larger of the two setting ends is the top of the range, whichever way round they are
    // stored.
    if (!yutility_detail::WriteDecidedValue(output, std::max(setting->GetMinimum(), setting->GetMaximum()))) {
      outputPostLeft_ = true;
    }
  }
  // Recorded on release as well; without that, a second press would not count as a rising edge.
  lastReset_ = on;
}

void YFXAutomaticLevel::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  const int32_t n = sampleCount;
  const int32_t channels = processedChannelsPerBus;
  if (n <= 0 || channels <= 0) return;
  // A notice left over from Reset or an earlier block is tried again here, and the flag stays set
  // until the posting succeeds.
  if (outputPostLeft_) outputPostLeft_ = !yutility_detail::PostEditedWithoutWaiting(output);
  float gain = static_cast<float>(YDecibels::ToGain(output.GetCurrentValue()));
  if (enableAnalysis.GetValue()) {
    const float requested = static_cast<float>(requestedLevel.GetCurrentValue());
    float peak = 0.0f;
    // One peak over all channels gives one common gain, so the balance between channels is kept.
    for (int32_t i = 0; i < channels; ++i) peak = std::max(peak, YSignalKit::MaximumAbsolute(inputs[i], n));
    // With a requested level of 0.5, a peak of 0.8 and a gain of 2, the product 1.6 is too high,
    // so the gain becomes 0.5 / 0.8 = 0.625 and Output about -4.1 dB. A product equal to the
    // requested level changes nothing.
    if (peak * gain > requested) {
      const float needed = requested / std::max(peak, 1e-10f);
      // Output holds the clamped dB; the block takes the exact gain, so its peak meets the level.
      outputPostLeft_ = !yutility_detail::WriteDecidedValue(output, YDecibels::FromGain(static_cast<double>(needed)));
      gain = needed;
    }
    // Muting comes after the measurement, so Output is still learned while the outputs are silent.
    // With the analysis off this switch has no effect.
    if (silenceDuringAnalysis.GetValue()) {
      ClearChannels(outputs, n);
      return;
    }
  }
  for (int32_t i = 0; i < channels; ++i) YSignalKit::MultiplyByConstant(outputs[i], inputs[i], gain, n);
}
