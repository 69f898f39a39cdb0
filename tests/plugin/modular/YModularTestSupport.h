// Shared by the modular host's tests: the "tag" module, a plug-in whose block is out = g * main +
// h * side + k with constants of its own, which records every call it gets (in one log shared by
// all tags, each line prefixed with the tag's name) and can be told to declare a latency, a tail,
// its meter reports and a sleep answer, or to throw; its factories; and a host at 48 kHz.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "plugin/YPluginTestSupport.h"
#include "plugin/modular/YAudioPluginModular.h"

namespace modular_test {

// Every call of every tag, in order.
inline std::vector<std::string> gCalls;

// What the next tag a factory makes is given.
struct TagSpec {
  std::string name = "tag";
  float g = 1.0f;
  float h = 0.0f;
  float k = 0.0f;
  int32_t latency = 0;
  int32_t tail = 0;
  bool canSleep = true;
  bool keepsSleepState = true;
  int32_t blockLimit = 1024;
  bool reportsGain = false;
  bool reportsLevel = false;
  // The module's store writes nothing at all.
  bool silentStore = false;
  enum class Throw { Nothing, Foreign, Framework } throwInUpdate = Throw::Nothing;
};
inline TagSpec gNextTag;

class TagModule : public YAudioPlugin {
 public:
  explicit TagModule(const TagSpec& spec) : spec(spec) {
    plugin_test::MakeLight(*this);
    hostSampleRate = 48000.0;
    IsCatalogueModule = true;
    ReportsGainReduction = spec.reportsGain;
    ReportsDetectorLevel = spec.reportsLevel;
    blockSizes[0] = spec.blockLimit;
    SleepSetup.keepSleepState = spec.keepsSleepState;
  }

  void CreateParameters() override {
    YAudioPlugin::CreateParameters();
    gain.GetSetting()->SetRange(0.0, 4.0);
    gain.GetSetting()->SetDefault(1.0);
    gain.GetSetting()->SetValue(1.0);
    DefineRangeParameter(gain, this, YString("Gain"), YString("gain"), YTinyString());
  }
  void AfterSettingsLoaded() override {
    Record("AfterSettingsLoaded");
    YAudioPlugin::AfterSettingsLoaded();
  }
  void ApplyPendingEditorSize() override {
    Record("ApplyPendingEditorSize");
    YAudioPlugin::ApplyPendingEditorSize();
  }
  void Setup_Locked() override {
    Record("Setup index " + std::to_string(GetIndexInParent()));
    YAudioPlugin::Setup_Locked();
  }
  int32_t ProcessUpdate() override {
    Record("ProcessUpdate");
    if (spec.throwInUpdate == TagSpec::Throw::Foreign) throw std::runtime_error("tag broke");
    if (spec.throwInUpdate == TagSpec::Throw::Framework) throw YException(YString("tag refused"), 1);
    return YAudioPlugin::ProcessUpdate();
  }
  void CancelLatencyCheck() noexcept override {
    Record("CancelLatencyCheck");
    YAudioPlugin::CancelLatencyCheck();
  }
  void ResetSleepState() override {
    Record("ResetSleepState");
    YAudioPlugin::ResetSleepState();
  }
  void Store(const YStoreContext& context) override {
    if (!spec.silentStore) YAudioPlugin::Store(context);
  }
  int32_t GetSleepTailLength() const override { return spec.tail; }
  bool CanSleep() const override { return spec.canSleep; }
  int32_t GetPluginLatency() const override { return spec.latency; }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    const int32_t channels = processedChannelsPerBus;
    for (int32_t c = 0; c < channels; ++c) {
      if (outputs[c] == nullptr) continue;
      const float* main = inputs != nullptr ? inputs[c] : nullptr;
      const float* side = inputs != nullptr && GetInputBusCount() > 1 ? inputs[channelPointerCount + c] : nullptr;
      for (int32_t i = 0; i < n; ++i) {
        outputs[c][i] = spec.g * (main != nullptr ? main[i] : 0.0f) + spec.h * (side != nullptr ? side[i] : 0.0f) + spec.k;
      }
    }
  }

  void Record(const std::string& what) const { gCalls.push_back(spec.name + " " + what); }

  TagSpec spec;
  YRangeParameterOf<YValueSetting> gain;
};

inline std::unique_ptr<YAudioPlugin> MakeTag(const YPluginCreateInfo&) { return std::make_unique<TagModule>(gNextTag); }
inline std::unique_ptr<YAudioPlugin> MakeBrokenTag(const YPluginCreateInfo&) {
  throw YException(YString("no memory for the tag"), 3);
}

inline YModuleCatalogueEntry TagEntry(int32_t inputs = 2) {
  return YModuleCatalogueEntry(YString("Tag"), YString(), YString(), YString("Utility"), &MakeTag, inputs, 1, false);
}

// A light host at 48 kHz, stereo.
template <class Host>
void PrepareHost(Host& host) {
  plugin_test::MakeLight(host);
  host.hostSampleRate = 48000.0;
  host.channelCount = 2;
}

// The flow every test of the modular host starts from: an empty log and queue, a fresh spec.
class ModularTest : public ::testing::Test {
 protected:
  void SetUp() override {
    { YGlobalLockGuard createdOnFirstUse; }  // so that an allocation probe does not count it
    GetDeferredCallQueue().Flush();
    gCalls.clear();
    gNextTag = TagSpec{};
    plugin_test::gReports.clear();
  }
  void TearDown() override { GetDeferredCallQueue().Flush(); }

  TagModule& AddTag(YAudioPluginWithFX& host, const std::string& name, TagSpec spec = TagSpec{}) {
    spec.name = name;
    gNextTag = spec;
    auto slot = std::make_unique<YAudioPluginWithFX::FXSlot>(host, YString("Tag"),
                                                            host.MakeUniqueFullName(YString("Tag")), YString("Tag"),
                                                            &MakeTag);
    return static_cast<TagModule&>(*host.AddSlot(std::move(slot)).Module);
  }
};

}  // namespace modular_test
