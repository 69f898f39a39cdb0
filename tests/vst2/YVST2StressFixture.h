// An adapter built in this process around a small plug-in with two automatable parameters, for the
// long seeded runs and the two-thread runs. Unlike YVST2AdapterFixture.h's recording host, this host
// keeps only atomic counters, so it allocates nothing, locks nothing and may be called from any
// thread at once: the allocation count of the processing thread is the adapter's alone, and the
// thread sanitizer sees the adapter's races and none of the host's.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/system/YModule.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace vst2_stress_test {

// Stereo in and out, "Gain" (a factor of 0 to 1) and "On", takes MIDI and answers every block that
// brought a note with one note of its own, so both MIDI queues are busy.
class StressPlugin : public YAudioPlugin {
 public:
  explicit StressPlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    SetModulatorCount(0);
    channelCount = 2;
    Features.componentsCreated = true;  // takes MIDI
    gain_.Register(nullptr, YString("Gain"), YString("gain"), YTinyString());
    gain_.SetFlag(YParameterFlag::Automatable, true);
    gain_.GetSetting()->SetDefault(1.0);
    gain_.SetNormalized(1.0);
    onParameter_.Register(nullptr, YString("On"), YString("on"), YTinyString());
    onParameter_.SetDefault(on_);
    onParameter_.SetFlag(YParameterFlag::Automatable, true);
  }
  void CollectParameters() override {
    YAudioPlugin::CollectParameters();
    YString prefix;
    AddParameter(&gain_, prefix);
    YString onPrefix;
    AddParameter(&onParameter_, onPrefix);
  }
  void Store(const YStoreContext& context) override {
    YAudioPlugin::Store(context);
    gain_.Store(context, YStoreForm::Values);
    onParameter_.Store(context, YStoreForm::Values);
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    const float factor = on_ ? static_cast<float>(gain_.GetNormalized()) : 0.0f;
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      float* output = outputs[c];
      if (output == nullptr) continue;
      const float* input = inputs != nullptr ? inputs[c] : nullptr;
      for (int32_t i = 0; i < n; ++i) output[i] = input != nullptr ? input[i] * factor : 0.0f;
    }
    if (answerNote_) {
      answerNote_ = false;
      SendMIDIEvent(n - 1, YMIDIBytes{0x90, 64, 90, 0});
    }
    for (; burstEvents > 0; --burstEvents) SendMIDIEvent(0, YMIDIBytes{0xB0, 1, 0, 0});
  }
  // Controller events the next block sends at once (set by the thread that processes).
  int32_t burstEvents = 0;

  void ProcessNote(YMIDINoteEvent& event) override {
    YAudioPlugin::ProcessNote(event);
    answerNote_ = true;
  }

 private:
  YRangeParameterOf<> gain_;
  bool on_ = true;
  YBoolParameter onParameter_{&on_};
  bool answerNote_ = false;  // audio thread only
};

// What the host was asked, counted; the answers that change are atomics the tests set.
struct QuietHost {
  std::atomic<intptr_t> processLevel{0};
  std::atomic<int64_t> automations{0};
  std::atomic<int64_t> eventBlocks{0};
  std::atomic<int64_t> ioChanges{0};
  std::atomic<int64_t> timeRequests{0};
  // Written by the processing thread before each block, read by the adapter on that thread.
  vst2::TimeInfo time{};
};

inline std::atomic<QuietHost*> gQuietHost{nullptr};

inline intptr_t QuietHostCallback(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  QuietHost* host = gQuietHost.load(std::memory_order_acquire);
  if (host == nullptr) return 0;
  switch (opcode) {
    case vst2::kHostVersion:
      return 2400;
    case vst2::kHostAutomate:
      host->automations.fetch_add(1, std::memory_order_relaxed);
      return 0;
    case vst2::kHostGetCurrentProcessLevel:
      return host->processLevel.load(std::memory_order_relaxed);
    case vst2::kHostGetTime:
      host->timeRequests.fetch_add(1, std::memory_order_relaxed);
      return reinterpret_cast<intptr_t>(&host->time);
    case vst2::kHostProcessEvents:
      host->eventBlocks.fetch_add(1, std::memory_order_relaxed);
      return 1;
    case vst2::kHostIOChanged:
      host->ioChanges.fetch_add(1, std::memory_order_relaxed);
      return 1;
    default:
      return 0;
  }
}

// The seed of a run: CORVANE_STRESS_SEED when set (to repeat a failed run), else a fresh one.
inline uint32_t RunSeed() {
  if (const char* text = std::getenv("CORVANE_STRESS_SEED")) return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
  return std::random_device{}();
}

// The share of the full run a build gets: the sanitizers slow every block down many times.
inline int32_t RunScale() {
#if defined(__SANITIZE_THREAD__)
  return 20;
#elif defined(__SANITIZE_ADDRESS__)
  return 5;
#else
  return 1;
#endif
}

// Up to 16 MIDI events as a host passes them to processEvents.
struct HostEventBlock {
  int32_t numEvents = 0;
  intptr_t reserved = 0;
  std::array<vst2::Event*, 16> events{};
  std::array<vst2::MidiEvent, 16> storage{};

  // count events at random offsets inside a block of frames: notes on and off, a controller, and
  // one SysEx the adapter must skip.
  void Fill(std::mt19937& random, int32_t count, int32_t frames) {
    numEvents = count;
    std::uniform_int_distribution<int32_t> offset(0, frames - 1);
    std::uniform_int_distribution<int32_t> byte(0, 127);
    for (int32_t i = 0; i < count; ++i) {
      vst2::MidiEvent& event = storage[static_cast<size_t>(i)];
      event = vst2::MidiEvent{};
      event.type = i == 3 ? vst2::kEventSysEx : vst2::kEventMidi;
      event.byteSize = 32;
      event.deltaFrames = offset(random);
      static constexpr uint8_t kStatus[] = {0x90, 0x80, 0xB0};
      event.midiData[0] = kStatus[i % 3];
      event.midiData[1] = static_cast<uint8_t>(byte(random));
      event.midiData[2] = static_cast<uint8_t>(byte(random));
      events[static_cast<size_t>(i)] = reinterpret_cast<vst2::Event*>(&event);
    }
  }
};

class StressFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kMaxFrames = 4096;

  void SetUp() override {
    gQuietHost.store(&host_, std::memory_order_release);
    YModuleIncRef(&module_);
    plugin_ = new StressPlugin(YPluginCreateInfo{&module_, YString("Stress"), YString()});
    plugin_->PluginSwitches.SleepOnSilence = false;
    adapter_ = new YAudioPluginVSTAdapter(&QuietHostCallback, plugin_, 0x53747273);
    effect_ = adapter_->GetEffect();
    // The tests tick the interface themselves, from the thread that plays the host's main thread.
    adapter_->StopInterfaceTick();
    Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(vst2::kEffectSetBlockSize, 0, kMaxFrames);
    Dispatch(vst2::kEffectMainsChanged, 0, 1);
    host_.time.sampleRate = 48000.0;
    host_.time.tempo = 120.0;
    host_.time.timeSigNumerator = 4;
    host_.time.timeSigDenominator = 4;
    host_.time.flags = vst2::kTimeTransportPlaying | vst2::kTimePpqPosValid | vst2::kTimeTempoValid |
                       vst2::kTimeBarsValid | vst2::kTimeSigValid;
    for (auto* channels : {&in_, &out_}) channels->assign(2, std::vector<float>(kMaxFrames, 0.0f));
  }
  void TearDown() override {
    Dispatch(vst2::kEffectClose);
    YModuleDecRef(&module_);
    gQuietHost.store(nullptr, std::memory_order_release);
  }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }
  // A new rate the way hosts change it: suspend, rate, resume.
  void ChangeRate(float rate) {
    Dispatch(vst2::kEffectMainsChanged, 0, 0);
    Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(vst2::kEffectMainsChanged, 0, 1);
    host_.time.sampleRate = rate;
  }
  // The host's channels for the next resume: 1 in and 1 out, or back to the declared 2 and 2.
  bool Arrange(int32_t channels) {
    vst2::SpeakerArrangement input{channels == 1 ? 0 : 1, channels};
    vst2::SpeakerArrangement output{channels == 1 ? 0 : 1, channels};
    return Dispatch(vst2::kEffectSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input), &output) != 0;
  }
  // Noise in [-1, 1] on both input channels.
  void FillInput(std::mt19937& random, int32_t frames) {
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (auto& channel : in_) {
      for (int32_t i = 0; i < frames; ++i) channel[static_cast<size_t>(i)] = sample(random);
    }
  }
  // One host block over in_ and out_ (or in place over in_), the transport moved on by its length.
  // Under a 1-in 1-out arrangement the adapter reads only the first pointer of each array.
  void Process(int32_t frames, bool inPlace) {
    float* inputs[2] = {in_[0].data(), in_[1].data()};
    float* outputs[2] = {out_[0].data(), out_[1].data()};
    effect_->processReplacing(effect_, inputs, inPlace ? inputs : outputs, frames);
    host_.time.samplePos += frames;
    host_.time.ppqPos += frames / host_.time.sampleRate * 2.0;
  }
  // The first offending sample of the block's output channels, or an empty text.
  std::string CheckOutput(int32_t frames, int32_t channels, bool inPlace) const {
    const auto& written = inPlace ? in_ : out_;
    for (int32_t c = 0; c < channels; ++c) {
      for (int32_t i = 0; i < frames; ++i) {
        const float x = written[static_cast<size_t>(c)][static_cast<size_t>(i)];
        if (!std::isfinite(x) || std::fabs(x) > 100000.0f) {
          std::ostringstream fault;
          fault << "channel " << c << " frame " << i << ": " << x;
          return fault.str();
        }
      }
    }
    return std::string();
  }
  // The host's save and load of the whole state, both through the dispatcher.
  bool RoundTripState() {
    void* data = nullptr;
    const intptr_t size = Dispatch(vst2::kEffectGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> copy(bytes, bytes + size);
    return Dispatch(vst2::kEffectSetChunk, 0, size, copy.data()) == 1;
  }

  QuietHost host_;
  YModule module_;
  StressPlugin* plugin_ = nullptr;              // owned by the adapter
  YAudioPluginVSTAdapter* adapter_ = nullptr;  // deleted by the close opcode
  vst2::Effect* effect_ = nullptr;
  std::vector<std::vector<float>> in_;
  std::vector<std::vector<float>> out_;
};

}  // namespace vst2_stress_test
