// Shared by the modular host's tests: the "tag" module, a plug-in whose block is out = g * main +
// h * side + k with constants of its own, which records every call it gets (in one log shared by
// all tags, each line prefixed with the tag's name) and can be told to declare a latency, a tail,
// its meter reports and a sleep answer, or to throw; its factories; and a host at 48 kHz.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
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
  // The latency query throws a YException.
  bool throwsLatency = false;
  int32_t tail = 0;
  bool canSleep = true;
  bool keepsSleepState = true;
  int32_t blockLimit = 1024;
  bool reportsGain = false;
  bool reportsLevel = false;
  // The module's store writes nothing at all.
  bool silentStore = false;
  // The module reads a side chain at index S whatever its bus count (as an analysis might).
  bool readsSideChain = false;
  int32_t minimumChannels = 1;
  // The module declares it may process in place (each sample is read before its place is written).
  bool inPlace = false;
  // The block really delays its outputs by latency samples (each from silence), and writes every
  // output bus the routing gives it: output bus o gets the value of bus 0 times 1 / (o + 1).
  bool delaysAndFillsOutputs = false;
  enum class Throw { Nothing, Foreign, Framework };
  Throw throwInUpdate = Throw::Nothing;
  // Thrown from the block's road outside the core's own guard of the module's processing.
  Throw throwInBlock = Throw::Nothing;
  // Modulation contexts: a tag with support processes a context's block as out = g * main + k +
  // the context's count of its own blocks (which then grows by one).
  bool contexts = false;
  Throw throwInContext = Throw::Nothing;
  // Whether such a tag logs its preparation and updates (off where allocations are counted).
  bool logsContextCalls = true;
};

// The context of a tag: its block count and the key it was started with.
struct TagContext : YModulationContext {
  using YModulationContext::YModulationContext;
  void Reset() override { blocks = 0; }
  int32_t blocks = 0;
  int32_t key = -1;
};

// One MIDI message as a tag's MIDI part received it.
struct TagMIDI {
  std::string kind;  // "note", "cc", "sustain", "sostenuto", "volume", "pan", "mono", "resetall"
  int32_t key = -1;  // the note key or the controller number
  bool on = false;
  double value = 0.0;  // velocity or controller value
  int32_t offset = 0;
  bool operator==(const TagMIDI&) const = default;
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
    minimumChannels = spec.minimumChannels;
    MayProcessInPlace = spec.inPlace;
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
  int32_t GetPluginLatency() const override {
    if (spec.throwsLatency) throw YException(YString("tag latency refused"), 1);
    return spec.latency;
  }
  void BeforeSubBlocks() override {
    if (spec.throwInBlock == TagSpec::Throw::Foreign) throw std::runtime_error("tag block broke");
    if (spec.throwInBlock == TagSpec::Throw::Framework) throw YException(YString("tag block refused"), 1);
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    ++blocks;
    const int32_t channels = processedChannelsPerBus;
    if (spec.readsSideChain && inputs != nullptr) {
      for (int32_t c = 0; c < channels; ++c) {
        if (const float* side = inputs[channelPointerCount + c]) sideChainSum += side[0];
      }
    }
    for (int32_t c = 0; c < channels; ++c) {
      if (outputs[c] == nullptr) continue;
      const float* main = inputs != nullptr ? inputs[c] : nullptr;
      const float* side = inputs != nullptr && GetInputBusCount() > 1 ? inputs[channelPointerCount + c] : nullptr;
      for (int32_t i = 0; i < n; ++i) {
        outputs[c][i] = spec.g * (main != nullptr ? main[i] : 0.0f) + spec.h * (side != nullptr ? side[i] : 0.0f) + spec.k;
      }
    }
    if (spec.delaysAndFillsOutputs) DelayAndFill(outputs, n);
  }

  void DelayAndFill(float* const* outputs, int32_t n) {
    const int32_t channels = processedChannelsPerBus;
    const size_t length = static_cast<size_t>(std::max(spec.latency, 0));
    history.resize(static_cast<size_t>(channels));
    for (int32_t c = 0; c < channels; ++c) {
      if (outputs[c] == nullptr || length == 0) continue;
      std::vector<float>& ring = history[static_cast<size_t>(c)];
      ring.resize(length, 0.0f);
      for (int32_t i = 0; i < n; ++i) {
        const size_t at = (ringPosition + static_cast<size_t>(i)) % length;
        std::swap(outputs[c][i], ring[at]);
      }
    }
    if (length > 0) ringPosition = (ringPosition + static_cast<size_t>(n)) % length;
    for (int32_t o = 1; o < outputBusCount; ++o) {
      for (int32_t c = 0; c < channels; ++c) {
        float* target = outputs[o * channelPointerCount + c];
        if (target == nullptr || outputs[c] == nullptr) continue;
        for (int32_t i = 0; i < n; ++i) target[i] = outputs[c][i] / static_cast<float>(o + 1);
      }
    }
  }

  void Record(const std::string& what) const { gCalls.push_back(spec.name + " " + what); }

  // ---- MIDI, as received ----
  void ProcessNote(YMIDINoteEvent& event) override {
    YAudioPlugin::ProcessNote(event);
    midi.push_back(TagMIDI{"note", event.Note, event.IsNoteOn(), event.Velocity, event.Offset});
  }
  bool ProcessMIDIController(int32_t offset, double time, int32_t channel, uint8_t controller, double value) override {
    midi.push_back(TagMIDI{"cc", controller, false, value, offset});
    return YAudioPlugin::ProcessMIDIController(offset, time, channel, controller, value);
  }
  void ProcessSustain(int32_t offset, double time, int32_t channel, bool on, double value) override {
    midi.push_back(TagMIDI{"sustain", -1, on, value, offset});
    YAudioPlugin::ProcessSustain(offset, time, channel, on, value);
  }
  void ProcessSostenuto(int32_t offset, double time, int32_t channel, bool on, double value) override {
    midi.push_back(TagMIDI{"sostenuto", -1, on, value, offset});
    YAudioPlugin::ProcessSostenuto(offset, time, channel, on, value);
  }
  void ProcessVolume(int32_t offset, double time, int32_t channel, double value) override {
    midi.push_back(TagMIDI{"volume", -1, false, value, offset});
    YAudioPlugin::ProcessVolume(offset, time, channel, value);
  }
  void ProcessPan(int32_t offset, double time, int32_t channel, double value) override {
    midi.push_back(TagMIDI{"pan", -1, false, value, offset});
    YAudioPlugin::ProcessPan(offset, time, channel, value);
  }
  void ProcessMonoMode(int32_t offset, double time, int32_t channel) override {
    midi.push_back(TagMIDI{"mono", -1, false, 0.0, offset});
    YAudioPlugin::ProcessMonoMode(offset, time, channel);
  }
  void ProcessResetAll() override {
    midi.push_back(TagMIDI{"resetall"});
    YAudioPlugin::ProcessResetAll();
  }
  std::vector<TagMIDI> midi;

  // ---- modulation contexts ----
  int32_t CreateModulationContext(void* memory) override {
    if (!spec.contexts) return YAudioPlugin::CreateModulationContext(memory);
    if (memory != nullptr) new (memory) TagContext(this);
    return static_cast<int32_t>(YModulationContext::RoundUp(sizeof(TagContext)));
  }
  bool InitModulationContext(const YModulationNote& note, YModulationContext& context) override {
    if (!spec.contexts) return YAudioPlugin::InitModulationContext(note, context);
    auto& own = static_cast<TagContext&>(context);
    own.blocks = 0;
    own.key = note.Key;
    return true;
  }
  void PrepareBlockModulation(int32_t frames) override {
    if (spec.logsContextCalls) Record("PrepareBlockModulation");
    YAudioPlugin::PrepareBlockModulation(frames);
  }
  // Logged only by tags with context support, so the older logs stay as they were.
  void UpdateProcessing() override {
    if (spec.contexts && spec.logsContextCalls) Record("UpdateProcessing");
  }
  int32_t ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                float* const* outputs, int32_t n, bool ownBuffers) override {
    if (!spec.contexts) return YAudioPlugin::ProcessModulatedBlock(note, context, inputs, outputs, n, ownBuffers);
    if (spec.throwInContext == TagSpec::Throw::Foreign) throw std::runtime_error("tag context broke");
    if (spec.throwInContext == TagSpec::Throw::Framework) throw YException(YString("tag context refused"), 1);
    auto& own = static_cast<TagContext&>(context);
    const float extra = spec.k + static_cast<float>(own.blocks);
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      if (outputs[c] == nullptr) continue;
      const float* main = inputs != nullptr ? inputs[c] : nullptr;
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = spec.g * (main != nullptr ? main[i] : 0.0f) + extra;
    }
    ++own.blocks;
    contextBlocks.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  std::atomic<int32_t> contextBlocks{0};

  TagSpec spec;
  YRangeParameterOf<YValueSetting> gain;
  int32_t blocks = 0;
  double sideChainSum = 0.0;
  std::vector<std::vector<float>> history;
  size_t ringPosition = 0;
};

inline std::unique_ptr<YAudioPlugin> MakeTag(const YPluginCreateInfo&) { return std::make_unique<TagModule>(gNextTag); }
inline std::unique_ptr<YAudioPlugin> MakeBrokenTag(const YPluginCreateInfo&) {
  throw YException(YString("no memory for the tag"), 3);
}

inline YModuleCatalogueEntry TagEntry(int32_t inputs = 2) {
  return YModuleCatalogueEntry(YString("Tag"), YString(), YString(), YString("Utility"), &MakeTag, inputs, 1, false);
}

// A modular whose own table holds the rows "T0" ... "T5" for MultiParameters to drive; it counts
// its editor rebuilds, and its routing pass can be told the latency it finds.
class TestModular : public YAudioPluginModular {
 public:
  static constexpr int kTargets = 6;
  explicit TestModular(int32_t multiParameters = 0) {
    plugin_test::MakeLight(*this);
    hostSampleRate = 48000.0;
    channelCount = 2;
    multiParameterCount = multiParameters;
    // The tests of the block and the slots put their plans together themselves.
    HandBuiltPlan = true;
  }
  void CreateParameters() override {
    YAudioPluginModular::CreateParameters();
    for (int i = 0; i < kTargets; ++i) {
      DefineRangeParameter(targets[i], this, YString::FromUTF8("T" + std::to_string(i)),
                           YString::FromUTF8("t" + std::to_string(i)), YTinyString());
    }
  }
  void SetupGUI() override {
    ++guiSetups;
    YAudioPluginModular::SetupGUI();
  }
  void RebuildRouting(bool withSetup) override {
    YAudioPluginModular::RebuildRouting(withSetup);
    if (routedLatency >= 0) Latency = routedLatency;
  }
  YRangeParameterOf<YValueSetting> targets[kTargets];
  int guiSetups = 0;
  int32_t routedLatency = -1;
};

// Until the routing pass exists: a processor for slot whose module channels map straight onto the
// block's plug-in channels (inputMap, outputMap: per module channel, -1 keeps the preset pointer),
// appended to the plan.
inline YAudioPluginModular::Processor& AddProcessor(YAudioPluginModular& modular, YAudioPluginModular::Slot& slot,
                                                    std::vector<int32_t> inputMap, std::vector<int32_t> outputMap) {
  auto processor = std::make_unique<YAudioPluginModular::Processor>(modular, slot);
  processor->InputMap = std::move(inputMap);
  processor->OutputMap = std::move(outputMap);
  processor->InputPointers.assign(processor->InputMap.size(), nullptr);
  processor->OutputPointers.assign(processor->OutputMap.size(), nullptr);
  processor->CompleteInputPointers(modular.channelPointerCount);
  slot.RoutedInputCount = static_cast<int32_t>(processor->InputMap.size()) / std::max(modular.channelPointerCount, 1);
  slot.RoutedOutputCount = static_cast<int32_t>(processor->OutputMap.size()) / std::max(modular.channelPointerCount, 1);
  modular.Processors.push_back(std::move(processor));
  return *modular.Processors.back();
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
