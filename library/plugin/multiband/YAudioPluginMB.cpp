#include "plugin/multiband/YAudioPluginMB.h"

#include <algorithm>
#include <cmath>

#include "core/system/YDecibels.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "core/threads/YRelaxedCell.h"
#include "dsp/kit/YSignalKit.h"

YAudioPluginMB::YAudioPluginMB() { ConstructLayer(); }

YAudioPluginMB::YAudioPluginMB(const YPluginCreateInfo& info) : YAudioPlugin(info) { ConstructLayer(); }

void YAudioPluginMB::ConstructLayer() {
  for (YGainParameter* gain : {&InputGain, &OutputGain, &TempGain}) gain->GetSetting()->SetRange(-24.0, 24.0);
  LimitSettingA.SetDefault(1.0);
  LimitSettingA.SetValue(1.0);
  // Gain curves are reported for two channels, whatever the layout.
  captureChannelCount = 2;
  // The layer's finish hands the bands' product on (AfterAnalyzerFeed); what the bands forward
  // through ForwardToParentLocked it drops.
  RunsAfterAnalyzerFeed = true;
  IgnoresForwardedReports = true;
  // The finish reads the layer's own buffers.
  CaptureBuffersRead = true;
}

YAudioPluginMB::~YAudioPluginMB() {
  // The callbacks read the members below: no parameter change may reach the layer from here on.
  DisconnectAll();
  DryDelayLines.Clear();
  BandDelayLines.Clear();
  YGuarded("YAudioPluginMB::~YAudioPluginMB", [this] { ClearParameters(); });
  MasterPlugin.reset();
  for (auto& band : BandPlugins) band.reset();
  BandPlugins.clear();
  BandPlugins.shrink_to_fit();
  // The rest goes in reverse order of declaration, as members do.
}

void YAudioPluginMB::Shutdown() {
  YAudioPlugin::Shutdown();
  if (MasterPlugin != nullptr) MasterPlugin->YAudioPlugin::Shutdown();
  for (auto& band : BandPlugins) band->YAudioPlugin::Shutdown();
}

void YAudioPluginMB::CollectPlugins(std::vector<YAudioPlugin*>& plugins) {
  plugins.push_back(this);
  if (MasterPlugin != nullptr) plugins.push_back(MasterPlugin.get());
  for (auto& band : BandPlugins) plugins.push_back(band.get());
}

void YAudioPluginMB::ResetSleepState() {
  YAudioPlugin::ResetSleepState();
  const auto visit = [this](YAudioPlugin& plugin) {
    plugin.YAudioPlugin::ResetSleepState();
    if (LoadRelaxed(plugin.SleepSetup.sleepStateKept)) return true;
    StoreRelaxed(SleepSetup.sleepStateKept, false);
    return false;
  };
  if (!LoadRelaxed(SleepSetup.sleepStateKept)) return;
  const int32_t bands = std::min(BandCount, GetBandPluginCount());
  for (int32_t i = 0; i < bands; ++i) {
    if (!visit(*BandPlugins[static_cast<size_t>(i)])) return;
  }
  if (MasterPlugin != nullptr && MasterEnabled) visit(*MasterPlugin);
}

float YAudioPluginMB::GetInputGainFactor() const {
  if (!Options.HasInputGain) return 1.0f;
  return static_cast<float>(YDecibels::ToGain(InputGain.GetCurrentValue()));
}

float YAudioPluginMB::GetOutputGainFactor() const {
  if (!Options.HasOutputGain) return OutputScale;
  return static_cast<float>(OutputScale * YDecibels::ToGain(OutputGain.GetCurrentValue()));
}

// ---- gain report ----

Y_BLOCK_PATH
void YAudioPluginMB::CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) {
  if (reporter == this) {
    YAudioPlugin::CaptureInputBlock(reporter, channels, length);
    return;
  }
  if (!kInputCaptureEnabled || reporter == nullptr || length < 0 || !IsGainReported()) return;
  const int64_t index = reporter->SubPluginIndex;
  if (index < 0 || index >= BandCount || index >= GetBandPluginCount()) return;
  const int32_t count = std::max(0, std::min(captureChannelCount, processedChannelsPerBus));
  if (GetCaptureBufferCount() < count) return;

  const auto band = static_cast<size_t>(index);
  const bool silent = BandMutes[band]->GetValue();
  const bool bypassed = BandBypasses[band]->GetValue();
  for (int32_t c = 0; c < count; ++c) {
    YAlignedArray<float>& buffer = GetCaptureBuffer(c);
    if (buffer.GetCapacity() == 0) continue;
    // A buffer that the set-up has not sized for this block yet ends the report here.
    if (buffer.GetCapacity() < length) return;
    const float* curve = (!silent && channels != nullptr) ? channels[c] : nullptr;
    float* data = buffer.GetData();
    if (index == 0) {
      if (curve != nullptr && !bypassed) {
        YSignalKit::Copy(data, curve, length);
      } else {
        YSignalKit::Set(data, 1.0f, length);
      }
      buffer.SetLength(length);
    } else if (curve != nullptr && !bypassed) {
      YSignalKit::Multiply(data, data, curve, length);
    }
  }
}

Y_BLOCK_PATH
void YAudioPluginMB::AfterAnalyzerFeed(int32_t channels, int32_t n) {
  const int32_t count = std::min({channels, GetCaptureBufferCount(), kMaxCaptureChannels});
  // A buffer that the set-up has not sized for this block would be read past its end by the parent.
  for (int32_t c = 0; c < count; ++c) {
    if (GetCaptureBuffer(c).GetCapacity() < n) return;
  }
  if (Options.HasDryWet && count > 0) {
    const double w = DryWet100 ? 1.0 : (DryWet0 ? 0.0 : DryWet.GetCurrentValue());
    const auto wet = static_cast<float>(w);
    const auto dry = static_cast<float>(1.0 - w);
    for (int32_t c = 0; c < count; ++c) {
      float* data = GetCaptureBuffer(c).GetData();
      YSignalKit::MultiplyByConstantInPlace(data, wet, n);
      YSignalKit::AddConstant(data, data, dry, n);
    }
  }
  YAudioPlugin* parent = GetParent();
  if (parent == nullptr || count <= 0) return;
  // The pointers live on the stack: the finish allocates nothing.
  const float* pointers[kMaxCaptureChannels] = {};
  for (int32_t c = 0; c < count; ++c) pointers[c] = GetCaptureBuffer(c).GetData();
  parent->CaptureInputBlock(this, pointers, n);
}

void YAudioPluginMB::ForwardToParentLocked(YAudioPlugin* source, intptr_t a, intptr_t b, intptr_t c) {
  (void)source;
  (void)a;
  (void)b;
  (void)c;
}
