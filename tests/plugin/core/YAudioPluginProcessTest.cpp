// The road of one block from the host interface down to the sub-blocks, against a recording adapter
// and a plug-in that records every ProcessBasicPlugin call: channel completion and runaway input,
// sleep on silence, the output limit, the busy path, the bypass crossfade, the transport, the
// latency check and the locked entry of nested plug-ins.
#include "plugin/core/YAudioPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

constexpr int32_t kBlock = 480;

class LatencyRecordingAdapter : public YAudioPluginInterface {
 public:
  // The interface's tick calls this class's overrides: it stops before any of them goes.
  ~LatencyRecordingAdapter() override { StopInterfaceTick(); }
  void ReportLatency(int32_t latency) override {
    YAudioPluginInterface::ReportLatency(latency);
    reports.push_back(Report{latency, std::this_thread::get_id(), YAudioPluginBase::IsOnAudioThread()});
  }
  struct Report {
    int32_t latency;
    std::thread::id thread;
    bool onAudioThread;
  };
  std::vector<Report> reports;
};

// Records each call; its output is the input times gain, or fill where fill is set.
class RecordingPlugin : public YAudioPlugin {
 public:
  explicit RecordingPlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
    calls.reserve(4096);
  }
  struct Call {
    int32_t length;
    const float* inputs[2];
    float* outputs[2];
    float firstInput;
    bool bypass;
  };
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    Call call{n, {nullptr, nullptr}, {outputs[0], outputs[1]}, std::numeric_limits<float>::quiet_NaN(),
              GetBypassParameter().GetValue()};
    if (inputs != nullptr) {
      call.inputs[0] = inputs[0];
      call.inputs[1] = inputs[1];
      if (n > 0) call.firstInput = inputs[0][0];
    }
    calls.push_back(call);
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < n; ++i) {
        outputs[c][i] = useFill ? fill : (inputs != nullptr ? inputs[c][i] * gain : 0.0f);
      }
    }
  }
  int32_t GetPluginLatency() const override { return pluginLatency; }
  bool IsLatencyCheckAllowed() override { return declines-- <= 0; }
  bool CheckLatencyChange(bool withLocks, bool force) override {
    ++checks;
    return YAudioPlugin::CheckLatencyChange(withLocks, force);
  }
  int32_t ProcessNested(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info) override {
    if (throwInNested) throw YException(YString("nested"));
    return YAudioPlugin::ProcessNested(inputs, outputs, n, info);
  }
  using YAudioPlugin::ProcessNested;

  std::vector<Call> calls;
  float gain = 1.0f;
  bool useFill = false;
  float fill = 0.0f;
  int32_t pluginLatency = 0;
  int32_t declines = 0;
  int32_t checks = 0;
  bool throwInNested = false;
};

// Holds a lock on a thread of its own until released, so the audio path sees it busy; its watchdog
// fails a test whose block waits for the held lock (or a holder that never gets it) instead of
// letting it hang.
class LockHolder {
 public:
  explicit LockHolder(YLockable& lock) {
    thread_ = std::thread([this, &lock] {
      lock.Lock();
      {
        std::unique_lock<std::mutex> hold(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return release_; });
      }
      lock.Unlock();
    });
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [this] { return held_; });
  }
  ~LockHolder() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      release_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  YProgressWatchdog watchdog_{"a lock held by another thread", {"test thread while the lock is held"}};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool release_ = false;
  std::thread thread_;
};

bool TryBoth(YAudioPlugin& plugin) {
  bool free = false;
  std::thread([&] {
    const auto processing = YScopedLock::TryAcquireOptional(&plugin.GetProcessingLock());
    const auto locked = YScopedLock::TryAcquireOptional(&plugin.GetPluginLock());
    free = processing.has_value() && locked.has_value();
  }).join();
  return free;
}

class YAudioPluginProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    YModuleIncRef(&module_);
    previousReport_ = SetSystemExceptionHook(nullptr);
    adapter_ = std::make_unique<LatencyRecordingAdapter>();
    plugin_ = new RecordingPlugin(YPluginCreateInfo{&module_, YString("Road"), YString()});
    adapter_->SetPlugin(plugin_, YString("VST3"));
    Connect(2, 2);
    // Most cases want every block processed; the sleep cases turn it back on.
    plugin_->PluginSwitches.SleepOnSilence = false;
    in_.assign(2, std::vector<float>(8192, 0.0f));
    out_.assign(2, std::vector<float>(8192, 0.0f));
  }
  void TearDown() override {
    adapter_.reset();
    SetSystemExceptionHook(previousReport_);
    SetPluginSleepOnSilence(true);
    YModuleDecRef(&module_);
  }
  void Connect(int32_t inputs, int32_t outputs) {
    adapter_->SetSampleRate(48000.0);
    adapter_->SetChannelCounts(inputs, outputs);
    adapter_->UpdateChannelsAndLatency(false);
  }
  // One block through the host interface with the fixture's buffers (null where a channel is off).
  void Run(int32_t n, bool inputLeft = true, bool inputRight = true, bool outputRight = true) {
    float* inputs[2] = {inputLeft ? in_[0].data() : nullptr, inputRight ? in_[1].data() : nullptr};
    float* outputs[2] = {out_[0].data(), outputRight ? out_[1].data() : nullptr};
    adapter_->ProcessAudio(inputs, outputs, n);
  }
  void FillInput(float value) {
    for (auto& channel : in_) std::fill(channel.begin(), channel.end(), value);
  }

  YModule module_;
  YRangeParameterOf<> target_;  // outlives the plug-in, whose table may show it
  std::unique_ptr<LatencyRecordingAdapter> adapter_;
  RecordingPlugin* plugin_ = nullptr;  // owned by the adapter
  std::vector<std::vector<float>> in_;
  std::vector<std::vector<float>> out_;
  YSystemExceptionHook previousReport_ = nullptr;
};

// ---- entry ----

TEST_F(YAudioPluginProcessTest, ANullFirstOutputChangesNothing) {
  plugin_->SetLatencyCheckCountdown(100);
  adapter_->playbackInfo.Tempo = 90.0;
  adapter_->playbackInfo.SongPosition = 16.0;
  adapter_->SetLatency(480);
  const bool sleeping = plugin_->sleeping.load();
  const double tempo = plugin_->playbackInfo.Tempo;
  float* inputs[2] = {in_[0].data(), in_[1].data()};
  float* outputs[2] = {nullptr, out_[1].data()};
  adapter_->ProcessAudio(inputs, outputs, kBlock);
  EXPECT_TRUE(plugin_->calls.empty());
  EXPECT_EQ(plugin_->sleeping.load(), sleeping);
  EXPECT_EQ(plugin_->GetLatencyCheckCountdown(), 100);
  EXPECT_EQ(plugin_->playbackInfo.Tempo, tempo);
  EXPECT_EQ(adapter_->playbackInfo.SongPosition, 16.0);
}

TEST_F(YAudioPluginProcessTest, MissingChannelsAreCompleted) {
  // A mono host input feeds both channels of the plug-in.
  Connect(1, 2);
  Run(kBlock, true, false);
  ASSERT_EQ(plugin_->calls.size(), 1u);
  EXPECT_EQ(plugin_->calls[0].inputs[0], in_[0].data());
  EXPECT_EQ(plugin_->calls[0].inputs[1], in_[0].data());
  // A missing output goes to the shared scratch channel; the host's buffers stay where they were.
  Connect(2, 1);
  FillInput(0.5f);
  Run(kBlock, true, true, false);
  ASSERT_EQ(plugin_->calls.size(), 2u);
  EXPECT_EQ(plugin_->calls[1].outputs[0], out_[0].data());
  EXPECT_EQ(plugin_->calls[1].outputs[1], adapter_->GetOutputScratchChannel(kBlock));
  EXPECT_EQ(out_[0][kBlock - 1], 0.5f);
  EXPECT_EQ(out_[1][0], 0.0f);
}

TEST_F(YAudioPluginProcessTest, RunawayInputReachesThePluginAsSilenceAndTheHostBufferStays) {
  const struct {
    float first;
    bool silenced;
  } cases[] = {{100001.0f, true}, {-100001.0f, true}, {100000.0f, false}, {-100000.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    plugin_->calls.clear();
    FillInput(0.25f);
    in_[0][0] = c.first;
    Run(kBlock);
    ASSERT_EQ(plugin_->calls.size(), 1u);
    EXPECT_EQ(plugin_->calls[0].firstInput, c.silenced ? 0.0f : c.first);
    EXPECT_EQ(out_[0][1], c.silenced ? 0.0f : 0.25f);
    EXPECT_EQ(out_[1][1], 0.25f);
    EXPECT_EQ(in_[0][0], c.first);  // the host's buffer is never written
  }
}

// A sample no host signal reaches (past +-100000, infinite or NaN) anywhere in a channel silences
// that channel for its block alone; the channel arrays the caller passed are never written, neither
// by the guard nor by the completion of a missing channel, so the next block reads the caller's
// buffers again. A subnormal or a sample at the limit is signal.
TEST_F(YAudioPluginProcessTest, ARunawaySampleAnywhereSilencesItsChannelForThatBlockAlone) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    float value;
    bool silenced;
  } values[] = {{"1e10", 1e10f, true},
                {"NaN", std::numeric_limits<float>::quiet_NaN(), true},
                {"+inf", inf, true},
                {"-inf", -inf, true},
                {"-100001", -100001.0f, true},
                {"100000", 100000.0f, false},
                {"subnormal", std::numeric_limits<float>::denorm_min() * 8.0f, false}};
  const struct {
    const char* name;
    int32_t at;
  } places[] = {{"first sample", 0}, {"middle sample", kBlock / 2 + 3}, {"last sample", kBlock - 1}};
  const struct {
    const char* name;
    bool left;
    bool right;
    bool rightMissing;  // the caller's right input entry is null: completed from the left
  } channels[] = {{"left", true, false, false}, {"right", false, true, false}, {"both", true, true, false},
                  {"left, right entry null", true, false, true}};
  for (const auto& v : values) {
    for (const auto& p : places) {
      for (const auto& ch : channels) {
        SCOPED_TRACE(testing::Message() << v.name << ", " << p.name << ", " << ch.name);
        FillInput(0.25f);
        if (ch.left) in_[0][static_cast<size_t>(p.at)] = v.value;
        if (ch.right) in_[1][static_cast<size_t>(p.at)] = v.value;
        float* inputs[2] = {in_[0].data(), ch.rightMissing ? nullptr : in_[1].data()};
        float* outputs[2] = {out_[0].data(), out_[1].data()};
        const float* const kept[2][2] = {{inputs[0], inputs[1]}, {outputs[0], outputs[1]}};
        plugin_->calls.clear();
        adapter_->ProcessAudio(inputs, outputs, kBlock);
        EXPECT_TRUE(kept[0][0] == inputs[0] && kept[0][1] == inputs[1]) << "the input array was written";
        EXPECT_TRUE(kept[1][0] == outputs[0] && kept[1][1] == outputs[1]) << "the output array was written";
        const bool leftSilenced = v.silenced && ch.left;
        const bool rightSilenced = v.silenced && (ch.right || ch.rightMissing);
        for (int32_t i = 0; i < kBlock; i += kBlock - 1) {
          if (i != p.at) {
            EXPECT_EQ(out_[0][static_cast<size_t>(i)], leftSilenced ? 0.0f : 0.25f) << "left, sample " << i;
            EXPECT_EQ(out_[1][static_cast<size_t>(i)], rightSilenced ? 0.0f : 0.25f) << "right, sample " << i;
          }
        }
        const float written = ch.left ? v.value : 0.25f;
        EXPECT_EQ(std::memcmp(&in_[0][static_cast<size_t>(p.at)], &written, sizeof(float)), 0)
            << "the host's buffer was written";

        // The next block, with the same arrays and a clean input, plays the caller's buffers.
        FillInput(0.5f);
        plugin_->calls.clear();
        adapter_->ProcessAudio(inputs, outputs, kBlock);
        ASSERT_EQ(plugin_->calls.size(), 1u);
        EXPECT_EQ(plugin_->calls[0].inputs[0], in_[0].data());
        EXPECT_EQ(plugin_->calls[0].inputs[1], ch.rightMissing ? in_[0].data() : in_[1].data());
        EXPECT_EQ(out_[0][0], 0.5f);
        EXPECT_EQ(out_[1][kBlock - 1], 0.5f);
      }
    }
  }
}

// ---- sleep ----

TEST_F(YAudioPluginProcessTest, SilenceAfterTwoSecondsPutsThePluginToSleep) {
  plugin_->PluginSwitches.SleepOnSilence = true;
  Run(kBlock);  // constructed asleep: a silent block stays asleep
  EXPECT_TRUE(plugin_->calls.empty());
  EXPECT_TRUE(plugin_->sleeping.load());

  in_[0][7] = 1e-8f;  // the quietest sample that counts
  Run(kBlock);
  ASSERT_EQ(plugin_->calls.size(), 1u);
  EXPECT_FALSE(plugin_->sleeping.load());
  in_[0][7] = 0.0f;
  for (int32_t block = 1; block < 200; ++block) Run(kBlock);
  EXPECT_FALSE(plugin_->sleeping.load()) << "95520 silent samples";
  Run(kBlock);
  EXPECT_TRUE(plugin_->sleeping.load()) << "96000 silent samples";
  EXPECT_EQ(plugin_->calls.size(), 201u);

  // Asleep: outputs cleared, nothing processed, the transport still advances.
  const double position = plugin_->playbackInfo.SongPosition;
  std::fill(out_[0].begin(), out_[0].end(), 0.5f);
  Run(kBlock);
  EXPECT_EQ(plugin_->calls.size(), 201u);
  EXPECT_EQ(out_[0][kBlock - 1], 0.0f);
  EXPECT_NEAR(plugin_->playbackInfo.SongPosition - position, 0.02, 1e-12);

  // A queued MIDI event wakes it as well.
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  plugin_->ScheduleMIDIEvent(0, noteOn);
  Run(kBlock);
  EXPECT_EQ(plugin_->calls.size(), 202u);
  EXPECT_FALSE(plugin_->sleeping.load());
  EXPECT_EQ(plugin_->GetScheduledMIDIEventCount(), 0);
}

// A plug-in that may process in place, given one buffer per channel, silences its output while
// its input sounds: the sleep test hears the input as it came, as with separate buffers, on the
// plain road and the dispatch alike. Once the input is silent too it sleeps after two seconds.
TEST_F(YAudioPluginProcessTest, APluginThatMayProcessInPlaceJudgesItsSleepByTheInputAsItCame) {
  for (const bool plain : {true, false}) {
    SCOPED_TRACE(plain ? "plain road" : "dispatch");
    plugin_->PluginSwitches.SleepOnSilence = true;
    plugin_->MayProcessInPlace = true;
    plugin_->gain = 0.0f;
    plugin_->ResetSleepState();
    YPlaybackInfo info;
    const auto block = [&](float level) {
      for (auto& channel : in_) std::fill(channel.begin(), channel.end(), level);
      float* channels[2] = {in_[0].data(), in_[1].data()};
      if (!plain || !plugin_->ProcessPlainBlock(channels, channels, kBlock, info)) {
        plugin_->ProcessDispatch(channels, channels, kBlock, info);
      }
      EXPECT_EQ(in_[0][kBlock - 1], 0.0f);
    };
    for (int32_t b = 0; b < 250; ++b) block(0.5f);
    EXPECT_FALSE(plugin_->sleeping.load()) << "a sounding input";
    for (int32_t b = 0; b < 199; ++b) block(0.0f);
    EXPECT_FALSE(plugin_->sleeping.load()) << "95520 silent samples";
    block(0.0f);
    EXPECT_TRUE(plugin_->sleeping.load()) << "96000 silent samples";
  }
}

TEST_F(YAudioPluginProcessTest, AsleepMultiParametersStillAdvance) {
  // A Switch MultiParameter with 0.5 s of switch time drives a row: 0.02 per block of 480.
  target_.Register(nullptr, YString("Target"), YString(), YTinyString());
  YString prefix;
  plugin_->AddParameter(&target_, prefix);
  plugin_->RebuildParameterTable();
  YMultiParameter* mp = plugin_->AddMultiParameter();
  mp->mode = YMultiParameterMode::Switch;
  mp->GetValueParameter().WriteLoaded(0.0);
  mp->Refresh();
  auto* link = new YParameterLink(plugin_);
  link->SetParameterName(YString("Target"));
  link->ResolveTarget();
  mp->GetLinks().Append(link);
  mp->AttachLinks();
  mp->GetSwitchTimeParameter().WriteLoaded(0.5);
  plugin_->UpdateMultiParametersAnimate();
  ASSERT_TRUE(plugin_->GetMultiParametersAnimate());

  plugin_->PluginSwitches.SleepOnSilence = true;
  ASSERT_TRUE(plugin_->sleeping.load());
  mp->GetValueParameter().SetNormalized(1.0);
  mp->GetValueParameter().SetCurrentNormalized(1.0);
  for (int32_t block = 0; block < 10; ++block) Run(kBlock);
  EXPECT_TRUE(plugin_->sleeping.load());
  EXPECT_TRUE(plugin_->calls.empty());
  EXPECT_NEAR(target_.GetNormalized(), 0.2, 1e-9);
}

TEST_F(YAudioPluginProcessTest, WithTheGlobalOptionOffThePluginNeverSleeps) {
  plugin_->PluginSwitches.SleepOnSilence = true;
  SetPluginSleepOnSilence(false);
  for (int32_t block = 0; block < 400; ++block) Run(kBlock);
  EXPECT_EQ(plugin_->calls.size(), 400u);
  EXPECT_FALSE(plugin_->sleeping.load());
}

// ---- output limit ----

TEST_F(YAudioPluginProcessTest, OutputsAreLimitedAfterProcessing) {
  const struct {
    float produced;
    float delivered;
  } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 100000.0f},
               {3e5f, 100000.0f},
               {-3e5f, -100000.0f},
               {-1.5f, -1.5f},
               {std::numeric_limits<float>::infinity(), 100000.0f}};
  plugin_->useFill = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.produced);
    plugin_->fill = c.produced;
    Run(kBlock);
    EXPECT_EQ(out_[0][0], c.delivered);
    EXPECT_EQ(out_[1][kBlock - 1], c.delivered);
  }
}

// The plain road leaves what the dispatch leaves: the limited outputs, and the peak of the first
// bus measured in the limit, which a modular host meters its modules from.
TEST_F(YAudioPluginProcessTest, ThePlainRoadLeavesTheOutputsAndPeakTheDispatchLeaves) {
  const struct {
    float produced;
    float peak;
  } cases[] = {{0.5f, 0.5f}, {-1.5f, 1.5f}, {3e5f, 100000.0f}, {0.0f, 0.0f}};
  plugin_->useFill = true;
  Run(kBlock);
  float* inputs[2] = {in_[0].data(), in_[1].data()};
  float* outputs[2] = {out_[0].data(), out_[1].data()};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.produced);
    plugin_->fill = c.produced;
    plugin_->lastOutputPeakChannels = -1;
    ASSERT_TRUE(plugin_->ProcessPlainBlock(inputs, outputs, kBlock, YPlaybackInfo{}));
    const std::vector<float> plain = out_[1];
    EXPECT_TRUE(plugin_->lastBlockLimited);
    EXPECT_EQ(plugin_->lastOutputPeak, c.peak);
    EXPECT_EQ(plugin_->lastOutputPeakChannels, 2);
    plugin_->lastOutputPeakChannels = -1;
    plugin_->ProcessDispatch(inputs, outputs, kBlock, YPlaybackInfo{});
    EXPECT_EQ(out_[1], plain);
    EXPECT_TRUE(plugin_->lastBlockLimited);
    EXPECT_EQ(plugin_->lastOutputPeak, c.peak);
    EXPECT_EQ(plugin_->lastOutputPeakChannels, 2);
  }
}

// ---- busy ----

TEST_F(YAudioPluginProcessTest, ABusyProcessingLockPassesThroughWithoutWaitingThreads) {
  FillInput(0.75f);
  plugin_->gain = 0.5f;
  {
    LockHolder busy(plugin_->GetProcessingLock());
    Run(kBlock);
    EXPECT_TRUE(plugin_->calls.empty());
    EXPECT_EQ(out_[0][0], 0.75f);
    EXPECT_EQ(out_[1][kBlock - 1], 0.75f);
    // Without input buses the block is silent.
    plugin_->SetInputBusCount(0);
    Run(kBlock);
    EXPECT_EQ(out_[0][0], 0.0f);
    plugin_->SetInputBusCount(1);
  }
  // The editor's and the parameter table's locks do not concern the road.
  for (YLockable* lock : {static_cast<YLockable*>(&plugin_->GetEditorLock()),
                          static_cast<YLockable*>(&plugin_->GetParameterTableLock())}) {
    const size_t before = plugin_->calls.size();
    LockHolder busy(*lock);
    Run(kBlock);
    EXPECT_EQ(plugin_->calls.size(), before + 1);
    EXPECT_EQ(out_[0][0], 0.375f);
  }
  // Asleep, the road does not need the PluginLock.
  plugin_->PluginSwitches.SleepOnSilence = true;
  plugin_->sleeping.store(true);
  FillInput(0.0f);
  LockHolder busy(plugin_->GetPluginLock());
  Run(kBlock);
  EXPECT_TRUE(plugin_->sleeping.load());
}

// ---- bypass ----

TEST_F(YAudioPluginProcessTest, BypassCrossfadesToTheDryInputAndTurnsRoundWhereItStands) {
  // The processed signal is 0 and the dry one 1: the output is how far the crossfade has come.
  FillInput(1.0f);
  plugin_->gain = 0.0f;
  Run(kBlock);
  EXPECT_EQ(out_[0][10], 0.0f);
  plugin_->SetBypass(true);
  std::vector<float> heard;
  for (int32_t block = 0; block < 5; ++block) {
    Run(kBlock);
    heard.insert(heard.end(), out_[0].begin(), out_[0].begin() + kBlock);
  }
  for (int32_t k : {0, 1, 1200, 2399}) EXPECT_NEAR(heard[static_cast<size_t>(k)], k / 2400.0, 1e-6) << k;
  Run(kBlock);
  EXPECT_EQ(out_[0][0], 1.0f);
  EXPECT_EQ(out_[1][kBlock - 1], 1.0f);

  // Back on after 1200 samples of switching off: no step, the way back starts from 0.5.
  plugin_->SetBypass(false);
  Run(kBlock);
  Run(kBlock);
  Run(240);
  EXPECT_NEAR(out_[0][239], 1.0 - 1199 / 2400.0, 1e-6);
  plugin_->SetBypass(true);
  Run(kBlock);
  EXPECT_NEAR(out_[0][0], 0.5, 1e-6);
  EXPECT_NEAR(out_[0][1], 0.5 + 1 / 2400.0, 1e-6);
}

// A set-up starts the blocks from silence: a crossfade under way, or a switch no block has faded
// yet, is settled there, so the first block after it sounds as every later one.
TEST_F(YAudioPluginProcessTest, ASetUpSettlesTheBypassCrossfade) {
  FillInput(1.0f);
  plugin_->gain = 0.0f;
  Run(kBlock);
  plugin_->SetBypass(true);
  Run(240);
  ASSERT_NEAR(out_[0][239], 239 / 2400.0, 1e-6);
  plugin_->Setup();
  Run(kBlock);
  EXPECT_EQ(out_[0][0], 1.0f);
  plugin_->SetBypass(false);
  plugin_->Setup();
  Run(kBlock);
  EXPECT_EQ(out_[0][0], 0.0f);
  EXPECT_EQ(out_[1][kBlock - 1], 0.0f);
}

TEST_F(YAudioPluginProcessTest, WithoutSmartBypassTheSwitchIsImmediate) {
  FillInput(1.0f);
  plugin_->gain = 0.0f;
  plugin_->PluginSwitches.SmartBypass = false;
  Run(kBlock);
  plugin_->SetBypass(true);
  Run(kBlock);
  EXPECT_EQ(out_[0][0], 1.0f);
  EXPECT_EQ(plugin_->calls.size(), 1u);  // bypassed without processing
  plugin_->SetBypass(false);
  Run(kBlock);
  EXPECT_EQ(out_[0][0], 0.0f);
  EXPECT_EQ(plugin_->calls.size(), 2u);
}

// ---- transport ----

TEST_F(YAudioPluginProcessTest, WhatTheHostLeavesOutIsCarriedOn) {
  YPlaybackInfo& host = adapter_->playbackInfo;
  const YPlaybackInfo& own = plugin_->playbackInfo;
  host.ResetToUnknown();
  Run(kBlock);
  EXPECT_EQ(own.Tempo, 120.0);
  host.Tempo = 90.0;
  host.SongPosition = 8.0;
  Run(kBlock);
  EXPECT_EQ(own.Tempo, 90.0);
  EXPECT_EQ(own.SongPosition, 8.0);
  host.Tempo = -1.0;
  host.SongPosition = -1.0;
  Run(kBlock);
  EXPECT_EQ(own.Tempo, 90.0);
  EXPECT_NEAR(own.SongPosition, 8.0 + 90.0 * kBlock / (48000.0 * 60.0), 1e-12);
  EXPECT_EQ(own.Flags & 0x02, 0);

  // A set-up starts the count over: the first block after it, given no position, lies at the
  // song's start, not one block past the last block played (a host that switches to offline
  // rendering, and so sets up again, renders from 0 as a fresh instance does).
  host.SamplePosition = 4096;
  host.SongPosition = 4.0;
  Run(kBlock);
  ASSERT_TRUE(plugin_->Setup());
  host.SamplePosition = -1;
  host.SongPosition = -1.0;
  Run(kBlock);
  EXPECT_EQ(own.SamplePosition, 0);
  EXPECT_EQ(own.SongPosition, 0.0);
  Run(kBlock);
  EXPECT_EQ(own.SamplePosition, kBlock);

  const struct {
    double from, to;
    uint8_t fromFlags, toFlags;
    uint8_t expected;
  } cases[] = {
      {4.0, 6.5, 0x01, 0x01, 0x03},  // a move of more than two quarter notes jumps
      {4.0, 5.5, 0x01, 0x01, 0x01},
      {4.0, 4.0, 0x00, 0x01, 0x05},  // the play bit changed
      {4.0, 4.0, 0x01, 0x00, 0x04},
      {4.0, 4.0, 0x00, 0x04, 0x04},  // the host says so itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    host.SongPosition = c.from;
    host.Flags = c.fromFlags;
    Run(kBlock);
    host.SongPosition = c.to;
    host.Flags = c.toFlags;
    Run(kBlock);
    EXPECT_EQ(own.Flags & 0x07, c.expected);
  }

  // A numerator below 1 counts as 4 for the bar start.
  plugin_->playbackInfo.TimeSignatureNumerator = 0;
  host.TimeSignatureNumerator = 0;
  host.SongPosition = 9.5;
  host.BarStart = -1.0;
  Run(kBlock);
  EXPECT_EQ(own.TimeSignatureNumerator, 4);
  EXPECT_EQ(own.BarStart, 8.0);
}

// A transport known in every field (what a strip hands its modules) is taken field for field; the
// flags are the plug-in's own: its bits above the three the host sets stay, and the jump and play
// change are worked out against its last block.
TEST_F(YAudioPluginProcessTest, AKnownTransportIsTakenWholeWithTheFlagsWorkedOut) {
  const struct {
    double songPosition;
    int32_t heardLatency;
    uint8_t hostFlags;
    uint8_t expected;  // the low three flag bits
  } cases[] = {
      {12.25, 0, 0x01, 0x05},    // starts playing, no jump from the block before (12.0)
      {-3.5, 256, 0x81, 0x03},   // known though before the song's start: a jump, the host's bit 7 not taken
      {-3.0, 256, 0x00, 0x04},   // stops
      {-3.0, 256, 0x06, 0x06},   // the host's own jump and play change
  };
  YPlaybackInfo& own = plugin_->playbackInfo;
  const YMIDIProcessor& midi = *plugin_;
  own.SongPosition = 12.0;
  own.Flags = 0x40;
  plugin_->UpdatePlaybackInfo(own);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.songPosition);
    YPlaybackInfo host;
    host.Tempo = 97.5;
    host.SongPosition = c.songPosition;
    host.BarStart = 12.0;
    host.SamplePosition = 5000;
    host.HeardLatency = c.heardLatency;
    host.TimeSignatureNumerator = 7;
    host.TimeSignatureDenominator = 8;
    host.CycleStart = 4.0;
    host.CycleEnd = 8.0;
    host.Flags = c.hostFlags;
    plugin_->UpdatePlaybackInfo(host);
    EXPECT_EQ(own.Tempo, host.Tempo);
    EXPECT_EQ(own.SongPosition, host.SongPosition);
    EXPECT_EQ(own.BarStart, host.BarStart);
    EXPECT_EQ(own.SamplePosition, host.SamplePosition);
    EXPECT_EQ(own.HeardLatency, host.HeardLatency);
    EXPECT_EQ(own.TimeSignatureNumerator, host.TimeSignatureNumerator);
    EXPECT_EQ(own.TimeSignatureDenominator, host.TimeSignatureDenominator);
    EXPECT_EQ(own.CycleStart, host.CycleStart);
    EXPECT_EQ(own.CycleEnd, host.CycleEnd);
    EXPECT_EQ(own.Flags, 0x40 | c.expected);
    EXPECT_EQ(midi.Tempo, host.Tempo);
    EXPECT_EQ(midi.Position, host.SongPosition);
    EXPECT_EQ(midi.BarPosition, host.BarStart);
    EXPECT_EQ(midi.TimeSignatureNumerator, host.TimeSignatureNumerator);
    EXPECT_EQ(midi.TimeSignatureDenominator, host.TimeSignatureDenominator);
    EXPECT_EQ(midi.CycleStart, host.CycleStart);
    EXPECT_EQ(midi.CycleEnd, host.CycleEnd);
    EXPECT_EQ(midi.TransportFlags, own.Flags);
  }
}

// Whether two plug-ins keep the same transport: every field and flag, the last position the next
// block's jump is measured from, and the MIDI processor's copy.
::testing::AssertionResult SameTransport(const YAudioPlugin& a, const YAudioPlugin& b) {
  const YPlaybackInfo& x = a.playbackInfo;
  const YPlaybackInfo& y = b.playbackInfo;
  const YMIDIProcessor& m = a;
  const YMIDIProcessor& n = b;
  const bool same = x.Tempo == y.Tempo && x.SongPosition == y.SongPosition && x.BarStart == y.BarStart &&
                    x.SamplePosition == y.SamplePosition && x.HeardLatency == y.HeardLatency &&
                    x.TimeSignatureNumerator == y.TimeSignatureNumerator &&
                    x.TimeSignatureDenominator == y.TimeSignatureDenominator && x.CycleStart == y.CycleStart &&
                    x.CycleEnd == y.CycleEnd && x.Flags == y.Flags && a.previousPosition == b.previousPosition &&
                    m.Tempo == n.Tempo && m.Position == n.Position && m.BarPosition == n.BarPosition &&
                    m.TimeSignatureNumerator == n.TimeSignatureNumerator &&
                    m.TimeSignatureDenominator == n.TimeSignatureDenominator && m.CycleStart == n.CycleStart &&
                    m.CycleEnd == n.CycleEnd && m.TransportFlags == n.TransportFlags;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "song " << x.SongPosition << " / " << y.SongPosition << ", tempo "
                                       << x.Tempo << " / " << y.Tempo << ", flags " << int{x.Flags} << " / "
                                       << int{y.Flags} << ", previous " << a.previousPosition << " / "
                                       << b.previousPosition;
}

// A nested plug-in given its parent's transport keeps what it would work out from a copy of it, block
// after block: through jumps either way, a stop and a start, a tempo change, a host that leaves the
// position out or says it jumped, a position before the song's start, a block the nested plug-in
// does not run (the parent's move over both blocks is a jump only for it), the parent's transport
// moved on by a part, and set-ups of either.
TEST_F(YAudioPluginProcessTest, ANestedPluginTakesItsParentsTransportAsItWouldWorkItOut) {
  struct Step {
    double song;       // the host's; -1: left out
    double tempo;      // the host's; -1: left out
    uint8_t flags;     // the host's
    int32_t latency;   // the host's HeardLatency
    char event;        // ' ' none; 's': the nested plug-ins skip this block; 'p': the parent moves a part
                       // on before them; 'P': the parent is set up first; 'N': the nested plug-ins are
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"playing on", {{0.0, 120, 1, 0, ' '}, {0.5, 120, 1, 0, ' '}, {1.0, 120, 1, 0, ' '}, {1.5, 120, 1, 0, ' '}}},
      {"a jump forward", {{0.0, 120, 1, 0, ' '}, {0.5, 120, 1, 0, ' '}, {8.0, 120, 1, 0, ' '}, {8.5, 120, 1, 0, ' '}}},
      {"a jump back", {{16.0, 120, 1, 0, ' '}, {16.5, 120, 1, 0, ' '}, {2.0, 120, 1, 0, ' '}, {2.5, 120, 1, 0, ' '}}},
      {"a stop and a start", {{4.0, 120, 1, 0, ' '}, {4.5, 120, 0, 0, ' '}, {4.5, 120, 0, 0, ' '}, {4.5, 120, 1, 0, ' '},
                              {5.0, 120, 1, 0, ' '}}},
      {"a tempo change", {{4.0, 120, 1, 0, ' '}, {4.5, 90, 1, 0, ' '}, {5.0, 90, 1, 0, ' '}, {5.5, 140, 1, 0, ' '}}},
      {"the host's own flags", {{4.0, 120, 1, 0, ' '}, {4.5, 120, 3, 0, ' '}, {5.0, 120, 5, 0, ' '}, {5.5, 120, 1, 0, ' '}}},
      {"positions left out", {{4.0, 120, 1, 0, ' '}, {-1.0, -1.0, 1, 0, ' '}, {-1.0, 100, 1, 0, ' '}, {6.0, 100, 1, 0, ' '}}},
      {"before the song's start", {{-3.5, 120, 1, 256, ' '}, {-3.0, 120, 1, 256, ' '}, {-2.5, 120, 1, 256, ' '}}},
      {"a skipped block", {{0.0, 120, 1, 0, ' '}, {1.5, 120, 1, 0, 's'}, {3.0, 120, 1, 0, ' '}, {3.5, 120, 1, 0, ' '}}},
      {"a skipped stop", {{0.0, 120, 1, 0, ' '}, {0.5, 120, 0, 0, 's'}, {0.5, 120, 1, 0, ' '}, {1.0, 120, 1, 0, ' '}}},
      {"a part moved on", {{0.0, 120, 1, 0, ' '}, {0.5, 120, 1, 0, 'p'}, {1.0, 120, 1, 0, ' '}, {1.5, 120, 1, 0, ' '}}},
      // After its set-up the parent measures from 0, stopped: no jump nor stop of its own here.
      {"a set-up of the parent", {{9.0, 120, 1, 0, ' '}, {1.0, 120, 0, 0, 'P'}, {1.5, 120, 0, 0, ' '}, {-1.0, 120, 1, 0, ' '}}},
      {"a set-up of the nested", {{9.0, 120, 1, 0, ' '}, {9.5, 120, 1, 0, 'N'}, {10.0, 120, 1, 0, ' '}, {10.5, 120, 1, 0, ' '}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPlugin parent(YPluginCreateInfo{&module_, YString("Parent"), YString()});
    std::unique_ptr<RecordingPlugin> handed = std::make_unique<RecordingPlugin>(YPluginCreateInfo{&module_, YString("Handed"), YString()});
    std::unique_ptr<RecordingPlugin> copied = std::make_unique<RecordingPlugin>(YPluginCreateInfo{&module_, YString("Copied"), YString()});
    parent.Initialize();
    parent.AttachSubPlugin(*handed, false);
    parent.AttachSubPlugin(*copied, false);
    ASSERT_TRUE(parent.Setup());
    ASSERT_TRUE(handed->Setup());
    ASSERT_TRUE(copied->Setup());
    int32_t block = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(block++);
      if (step.event == 'P') {
        ASSERT_TRUE(parent.Setup());
      }
      if (step.event == 'N') {
        ASSERT_TRUE(handed->Setup());
        ASSERT_TRUE(copied->Setup());
      }
      YPlaybackInfo host;
      host.ResetToUnknown();
      host.Tempo = step.tempo;
      host.SongPosition = step.song;
      host.SamplePosition = step.song >= 0.0 ? static_cast<int64_t>(step.song * 24000.0) : -1;
      host.HeardLatency = step.latency;
      host.BarStart = 0.0;
      host.Flags = step.flags;
      parent.lastBlockLength = kBlock;
      parent.UpdatePlaybackInfo(host);
      // Two and a half quarter notes: a jump from the nested plug-ins' last position, none from the parent's.
      if (step.event == 'p') parent.AdvancePartTransport(60000);
      if (step.event == 's') continue;
      // The strip's call and a copy that is no parent's: the plug-in works that one out itself.
      handed->UpdatePlaybackInfo(parent.playbackInfo);
      const YPlaybackInfo copy = parent.playbackInfo;
      copied->UpdatePlaybackInfo(copy);
      EXPECT_TRUE(SameTransport(*handed, *copied));
    }
    // The blocks since the last event of each case were taken whole.
    EXPECT_TRUE(handed->transportHandedOn);
    EXPECT_EQ(handed->parentResultNext, parent.transportResults + 1);
  }
}

TEST_F(YAudioPluginProcessTest, TheReportedLatencyMovesThePositionOnlyWithATempoAndARate) {
  adapter_->SetLatency(480);
  const struct {
    double tempo;
    double rate;
    double expected;
    int32_t heardLatency;  // what the plug-in is told the position was moved back by
  } cases[] = {{120.0, 48000.0, 9.98, 480}, {-1.0, 48000.0, 10.0, 0}, {120.0, 0.0, 10.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    plugin_->hostSampleRate = c.rate;
    adapter_->playbackInfo.Tempo = c.tempo;
    adapter_->playbackInfo.SongPosition = 10.0;
    adapter_->playbackInfo.HeardLatency = 7;  // a stale value from an earlier block
    Run(kBlock);
    EXPECT_NEAR(adapter_->playbackInfo.SongPosition, c.expected, 1e-12);
    EXPECT_TRUE(std::isfinite(plugin_->playbackInfo.SongPosition));
    EXPECT_EQ(adapter_->playbackInfo.HeardLatency, c.heardLatency);
  }
}

// ---- latency check ----

TEST_F(YAudioPluginProcessTest, TheCountdownRunsTheCheckWhichMayDecline) {
  plugin_->SetLatencyCheckCountdown(1000);
  Run(kBlock);
  Run(kBlock);
  EXPECT_EQ(plugin_->GetLatencyCheckCountdown(), 40);
  EXPECT_EQ(plugin_->checks, 0);
  plugin_->declines = 1;
  Run(kBlock);
  EXPECT_EQ(plugin_->checks, 1);
  EXPECT_EQ(plugin_->GetLatencyCheckCountdown(), 0);  // declined: the next block tries again
  adapter_->SetLatencyReportPending(0);
  Run(kBlock);
  EXPECT_EQ(plugin_->checks, 2);
  EXPECT_EQ(plugin_->GetLatencyCheckCountdown(), -1);
  EXPECT_EQ(adapter_->GetLatencyReportPending(), 1);
}

TEST_F(YAudioPluginProcessTest, TheHostHearsOfALatencyChangeFromTheTimerNeverFromTheAudioThreadThreads) {
  adapter_->reports.clear();
  plugin_->pluginLatency = 64;
  plugin_->SetLatencyCheckCountdown(0);
  std::thread::id audio;
  std::thread([&] {
    audio = std::this_thread::get_id();
    Run(kBlock);
  }).join();
  EXPECT_EQ(plugin_->checks, 1);
  EXPECT_TRUE(adapter_->reports.empty());
  EXPECT_EQ(adapter_->GetHostLatency(), 64);
  EXPECT_EQ(plugin_->latency, 64);
  EXPECT_EQ(adapter_->GetLatencyReportPending(), 1);
  adapter_->ExpireTouches();  // the timer's tick
  ASSERT_EQ(adapter_->reports.size(), 1u);
  EXPECT_EQ(adapter_->reports[0].latency, 64);
  EXPECT_NE(adapter_->reports[0].thread, audio);
  EXPECT_FALSE(adapter_->reports[0].onAudioThread);
  EXPECT_EQ(adapter_->GetLatencyReportPending(), 0);
}

// A host thread sets the plug-in up again and again, as every state load does, while the timer's
// tick reports the latency (a report pending each round): the tick reads what the set-ups write
// (the oversampling factor, the plug-in's latency) only under the plug-in lock, skipping a round
// while a set-up holds it, and every report it makes tells the set-up's latency.
TEST_F(YAudioPluginProcessTest, TheTimersLatencyReportBesideSetUpsOnAHostThreadThreads) {
  // This thread is the timer: the interface's own tick would report beside it.
  adapter_->StopInterfaceTick();
  plugin_->pluginLatency = 96;
  adapter_->reports.clear();
  // Enough rounds of each that the two threads meet, whichever runs first.
  constexpr size_t kReports = 40;
  constexpr int32_t kSetUps = 40;
  std::atomic<bool> done{false};
  std::atomic<int32_t> setUps{0};
  YProgressWatchdog watchdog("latency reports beside set-ups", {"timer", "host thread"});
  std::thread host([&] {
    while (!done.load()) {
      plugin_->Setup();
      ++setUps;
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  while (adapter_->reports.size() < kReports || setUps.load() < kSetUps) {
    adapter_->SetLatencyReportPending(2);
    adapter_->ExpireTouches();
    watchdog.Advance(0);
  }
  watchdog.Done(0);
  done = true;
  host.join();
  for (const LatencyRecordingAdapter::Report& report : adapter_->reports) EXPECT_EQ(report.latency, 96);
  EXPECT_EQ(plugin_->latency, 96);
}

// ---- nested entry ----

TEST_F(YAudioPluginProcessTest, ProcessLockedClearsWhenBusyAndEndsAYExceptionWithTheLocksFreeThreads) {
  FillInput(0.5f);
  float* inputs[2] = {in_[0].data(), in_[1].data()};
  float* outputs[2] = {out_[0].data(), out_[1].data()};
  YPlaybackInfo info;
  EXPECT_EQ(plugin_->ProcessLocked(inputs, outputs, kBlock, info, false), 3);
  EXPECT_EQ(out_[0][0], 0.5f);
  {
    LockHolder busy(plugin_->GetProcessingLock());
    EXPECT_EQ(plugin_->ProcessLocked(inputs, outputs, kBlock, info, true), 0);
    EXPECT_EQ(out_[0][0], 0.0f);
    EXPECT_EQ(out_[1][kBlock - 1], 0.0f);
  }
  plugin_->throwInNested = true;
  EXPECT_EQ(plugin_->ProcessLocked(inputs, outputs, kBlock, info, false), 0);
  EXPECT_TRUE(TryBoth(*plugin_));
}

// ---- sub-blocks ----

TEST_F(YAudioPluginProcessTest, AQueuedMIDIEventSplitsTheBlockWhereItLies) {
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  const uint8_t noteOff[4] = {0x80, 60, 0, 0};
  plugin_->ScheduleMIDIEvent(100, noteOn);
  plugin_->ScheduleMIDIEvent(700, noteOff);  // the next block's
  Run(512);
  ASSERT_EQ(plugin_->calls.size(), 2u);
  EXPECT_EQ(plugin_->calls[0].length, 100);
  EXPECT_EQ(plugin_->calls[1].length, 412);
  EXPECT_EQ(plugin_->calls[1].outputs[0], out_[0].data() + 100);
  ASSERT_EQ(plugin_->GetScheduledMIDIEventCount(), 1);
  EXPECT_EQ(plugin_->GetScheduledMIDIEvent(0).offset, 188);
}

// ---- real-time safety ----

TEST_F(YAudioPluginProcessTest, TheRoadAllocatesNothingAfterAWarmUpBlock) {
  FillInput(0.5f);
  plugin_->PluginSwitches.SleepOnSilence = true;
  Run(kBlock);  // warm-up
  const int64_t allocations = test_support::CountAllocations([&] {
    plugin_->SetBypass(true);
    for (int32_t block = 0; block < 8; ++block) Run(kBlock);
    plugin_->SetBypass(false);
    FillInput(0.0f);
    for (int32_t block = 0; block < 250; ++block) Run(kBlock);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(plugin_->sleeping.load());
}

}  // namespace
