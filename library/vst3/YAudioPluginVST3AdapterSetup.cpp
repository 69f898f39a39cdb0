#include <algorithm>

#include "core/system/YException.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"

bool YAudioPluginVST3Adapter::TryTakeBusy() noexcept {
  int32_t expected = 0;
  return busy_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
}

vst3::tresult YAudioPluginVST3Adapter::canProcessSampleSize(int32_t symbolicSampleSize) {
  return symbolicSampleSize == vst3::kSample32 ? vst3::kResultOk : vst3::kResultFalse;
}

uint32_t YAudioPluginVST3Adapter::getLatencySamples() {
  YAudioPlugin* plugin = GetPlugin();
  uint32_t latency = 0;
  if (plugin != nullptr) {
    // A host asks from any thread, also while another loads a state: read under the plug-in lock.
    YGuarded("YAudioPluginVST3Adapter::getLatencySamples", [&] {
      int32_t total = 0;
      int32_t reported = 0;
      plugin->ReadLatency(total, &reported, true);
      latency = static_cast<uint32_t>(std::max(reported, 0));
    });
  }
  // What the host reads it knows: no notice is due until the latency moves from here.
  SetToldLatency(static_cast<int32_t>(latency));
  return latency;
}

uint32_t YAudioPluginVST3Adapter::getTailSamples() {
  YAudioPlugin* plugin = GetPlugin();
  uint32_t tail = 0;
  if (plugin != nullptr) {
    YGuarded("YAudioPluginVST3Adapter::getTailSamples", [&] {
      const int32_t length = plugin->GetTailLength();
      tail = length < 0 ? vst3::kInfiniteTail : static_cast<uint32_t>(length);
    });
  }
  return tail;
}

vst3::tresult YAudioPluginVST3Adapter::setupProcessing(vst3::ProcessSetup& setup) {
  if (canProcessSampleSize(setup.symbolicSampleSize) != vst3::kResultOk) return vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::setupProcessing", [&] {
    SetOfflineMode(setup.processMode == vst3::kOffline);
    if (setup.sampleRate > kMinimumSampleRate) {
      SetSampleRate(setup.sampleRate);
      UpdateChannelsAndLatency(false);
    }
  });
  return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3Adapter::SwitchHostFlag(uint8_t& flag, vst3::TBool state, bool setUpInAnyCase,
                                                      const char* context) {
  const uint8_t on = state != 0 ? 1 : 0;
  if (!TryTakeBusy()) {
    flag = on;
    return vst3::kResultOk;
  }
  if (on != 0 && flag == 0) YGuarded(context, [&] { UpdateChannelsAndLatency(!setUpInAnyCase); });
  flag = on;
  GiveBackBusy();
  return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3Adapter::setActive(vst3::TBool state) {
  return SwitchHostFlag(activeFlag_, state, false, "YAudioPluginVST3Adapter::setActive");
}

vst3::tresult YAudioPluginVST3Adapter::setProcessing(vst3::TBool state) {
  return SwitchHostFlag(processingFlag_, state, true, "YAudioPluginVST3Adapter::setProcessing");
}

void YAudioPluginVST3Adapter::ReportLatency(int32_t latency) {
  YGuarded("YAudioPluginVST3Adapter::ReportLatency", [&] {
    SetLatency(latency);
    // From inside a block (process holds the marker) the host is not called on its audio thread:
    // the interface's tick reports the latency.
    if (YAudioPluginBase::IsOnAudioThread()) {
      SetLatencyReportPending(1);
      return;
    }
    if (latency == GetToldLatency()) return;
    vst3::IComponentHandler* handler = componentHandler_;
    if (handler == nullptr || !TryTakeBusy()) return;
    // The flag goes back also when the host's callback throws.
    struct GiveBack {
      YAudioPluginVST3Adapter* adapter;
      ~GiveBack() { adapter->GiveBackBusy(); }
    } giveBack{this};
    SetToldLatency(latency);
    handler->restartComponent(vst3::kLatencyChanged);
  });
}
