#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "YVST2ModuleFixture.h"
#include "hosts/ParameterRaceHost.h"
#include "support/YAllocationCounter.h"
#include "vst2/VST2Interface.h"
#include "support/YProgressWatchdog.h"

namespace {

class YAudioPluginVSTAdapterParametersTest : public vst2_test::ModuleFixture {
 protected:
  vst2::Effect* Create(const CorvaneTestShape& shape = CorvaneTestShape{}) {
    hooks_->setShape(&shape);
    effect_ = host_.Create();
    EXPECT_NE(effect_, nullptr);
    return effect_;
  }
  void Set(int32_t index, float value) { effect_->setParameter(effect_, index, value); }
  float Get(int32_t index) { return effect_->getParameter(effect_, index); }
  std::string Text(int32_t opcode, int32_t index) {
    char text[256];
    std::memset(text, 0x7f, sizeof(text));
    host_.Dispatch(opcode, index, 0, text);
    return text;
  }

  vst2::Effect* effect_ = nullptr;
};

TEST_F(YAudioPluginVSTAdapterParametersTest, HostValuesAreClampedAndReadBack) {
  ASSERT_NE(Create(), nullptr);
  Set(0, 0.25f);
  EXPECT_FLOAT_EQ(Get(0), 0.25f);
  Set(0, 1.7f);
  EXPECT_FLOAT_EQ(Get(0), 1.0f);
  Set(0, -3.0f);
  EXPECT_FLOAT_EQ(Get(0), 0.0f);
  const int32_t count = effect_->numParams;
  ASSERT_EQ(count, 2);
  Set(count, 0.5f);  // outside the table: nothing happens
  EXPECT_EQ(Get(-1), 0.0f);
  EXPECT_EQ(Get(count), 0.0f);
  EXPECT_EQ(Text(vst2::kEffectGetParamName, 0), "Gain");
  EXPECT_EQ(Text(vst2::kEffectGetParamName, count), "");
  EXPECT_EQ(Text(vst2::kEffectGetParamDisplay, count), "");
  EXPECT_EQ(Text(vst2::kEffectGetParamLabel, 0), "");
  EXPECT_FALSE(Text(vst2::kEffectGetParamDisplay, 0).empty());
  EXPECT_EQ(hooks_->automationState(effect_), 4);
}

TEST_F(YAudioPluginVSTAdapterParametersTest, LongNamesAreShortenedWordByWord) {
  CorvaneTestShape shape;
  std::strcpy(shape.gainName, "Low Frequency Shelf Gain Left");
  ASSERT_NE(Create(shape), nullptr);
  EXPECT_EQ(Text(vst2::kEffectGetParamName, 0), "LowFrequencShelfGainLeft");
}

// The host's echo of an edit the plug-in sends is ignored, and the counter that ignores it ends
// where it began, also when the host callback throws.
TEST_F(YAudioPluginVSTAdapterParametersTest, PerformEditIgnoresTheHostsEcho) {
  ASSERT_NE(Create(), nullptr);
  Set(0, 0.5f);
  host_.echoAutomation = true;
  host_.ClearCalls();
  EXPECT_TRUE(hooks_->performEdit(effect_, 0, 0.125));
  EXPECT_FLOAT_EQ(Get(0), 0.5f);
  EXPECT_EQ(hooks_->rebuildCounter(effect_), 0);
  ASSERT_EQ(host_.CountCalls(vst2::kHostAutomate), 1);
  const auto calls = host_.Calls();
  EXPECT_EQ(calls.back().index, 0);
  EXPECT_FLOAT_EQ(calls.back().opt, 0.125f);

  host_.throwOnAutomate = true;
  EXPECT_FALSE(hooks_->performEdit(effect_, 0, 0.75));
  EXPECT_EQ(hooks_->rebuildCounter(effect_), 0);
  host_.throwOnAutomate = false;
  host_.echoAutomation = false;
  Set(0, 0.75f);
  EXPECT_FLOAT_EQ(Get(0), 0.75f);
}

// While another thread holds the table (as a rebuild does) a read waits for it, then answers the
// real value and texts: never a made-up 0.0 or an empty text.
TEST_F(YAudioPluginVSTAdapterParametersTest, HeldParameterLockDelaysReadsButNeverBlanksThemThreads) {
  ASSERT_NE(Create(), nullptr);
  Set(0, 0.5f);
  const std::string expectedDisplay = Text(vst2::kEffectGetParamDisplay, 0);
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  YProgressWatchdog watchdog("reads delayed by a held parameter lock", {"test thread"});
  std::thread holder([&] {
    hooks_->lockParameters(effect_, true);
    held = true;
    while (!release) std::this_thread::yield();
    hooks_->lockParameters(effect_, false);
  });
  while (!held) std::this_thread::yield();
  float value = -1.0f;
  std::string name;
  std::string display;
  std::atomic<bool> started{false};
  std::thread reader([&] {
    started = true;
    value = Get(0);
    name = Text(vst2::kEffectGetParamName, 0);
    display = Text(vst2::kEffectGetParamDisplay, 0);
  });
  while (!started) std::this_thread::yield();
  release = true;
  holder.join();
  reader.join();
  watchdog.Done(0);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_EQ(name, "Gain");
  EXPECT_EQ(display, expectedDisplay);
  EXPECT_FALSE(display.empty());
}

// A validator's race: the audio thread sets "Gain" before every block while another thread reads
// both values and their texts nonstop. Every set is there when the block runs and after it, and
// no read answers a value nobody set ("On" starts on and is never set) or an empty text.
TEST_F(YAudioPluginVSTAdapterParametersTest, ValidatorRaceLosesNoSetAndInventsNoReadThreads) {
  ASSERT_NE(Create(), nullptr);
  host_.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  host_.Dispatch(vst2::kEffectMainsChanged, 0, 1);
  host_.Process(64, Vst2TestHost::Buffers::Separate);
  const float initialGain = Get(0);
  ASSERT_EQ(Get(1), 1.0f);
  vst2::Effect* effect = effect_;
  auto display = [effect](int32_t index) {
    char text[256] = {};
    effect->dispatcher(effect, vst2::kEffectGetParamDisplay, index, 0, text, 0.0f);
    return std::string(text);
  };
  ParameterRaceHost race;
  race.Run(
      3000,
      [&](int32_t, double value) -> std::string {
        const float set = static_cast<float>(value);
        Set(0, set);
        if (Get(0) != set) return "the set " + std::to_string(set) + " reads back as " + std::to_string(Get(0));
        host_.Process(64, Vst2TestHost::Buffers::Separate);
        if (Get(0) != set) return "the set " + std::to_string(set) + " was lost by the block";
        return {};
      },
      [&]() -> std::string {
        const float gain = effect->getParameter(effect, 0);
        if (gain != initialGain && !ParameterRaceHost::IsSetValue(gain)) return "Gain read as " + std::to_string(gain);
        const float on = effect->getParameter(effect, 1);
        if (on != 1.0f) return "On read as " + std::to_string(on);
        if (display(0).empty()) return "an empty Gain text";
        if (display(1) != "On") return "On shown as '" + display(1) + "'";
        return {};
      });
  EXPECT_EQ(race.audioProblem, "");
  EXPECT_EQ(race.readProblem, "");
  EXPECT_GT(race.readCount, 0);
  RecordProperty("reads", std::to_string(race.readCount));
  EXPECT_FLOAT_EQ(Get(0), static_cast<float>(ParameterRaceHost::ValueOfBlock(2999)));
}

// The host's other thread sets "Gain" nonstop while this one runs blocks: a set waits for the next
// block start without a lock and allocates nothing on the host's thread, so every block plays a
// value the host sent (never an older one than the block before), and the block after the last
// set plays the last value, which reads back.
TEST_F(YAudioPluginVSTAdapterParametersTest, SetsFromAnotherThreadReachTheRunningBlocksThreads) {
  ASSERT_NE(Create(), nullptr);
  host_.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  host_.Dispatch(vst2::kEffectMainsChanged, 0, 1);
  host_.Process(64, Vst2TestHost::Buffers::Separate);
  const float initial = host_.Output(0)[0];
  constexpr int32_t kSets = 10000;
  auto valueOf = [](int32_t k) { return static_cast<float>(k) / 16384.0f; };
  std::atomic<bool> done{false};
  int64_t setterAllocations = -1;
  YProgressWatchdog watchdog("sets against blocks", {"setting thread", "audio thread"});
  std::thread setter([&] {
    setterAllocations = test_support::CountAllocations([&] {
      for (int32_t k = 1; k <= kSets; ++k) {
        Set(0, valueOf(k));
        if (k % 32 == 0) std::this_thread::yield();
        watchdog.Advance(0);
      }
    });
    watchdog.Done(0);
    done.store(true, std::memory_order_release);
  });
  // Channel 0 carries 1.0 in: the output is the gain the block played.
  auto block = [&]() -> float {
    host_.Process(64, Vst2TestHost::Buffers::Separate);
    const float* out = host_.Output(0);
    for (int32_t i = 1; i < 64; ++i) {
      if (out[i] != out[0]) return -1.0f;
    }
    return out[0];
  };
  float last = initial;
  int32_t wrong = 0;
  int32_t blocks = 0;
  while (!done.load(std::memory_order_acquire)) {
    const float gain = block();
    const float k = gain * 16384.0f;
    const bool sent = k >= 1.0f && k <= kSets && k == std::floor(k);
    // Before the first value arrives the block plays the one it had.
    if (last == initial ? gain != initial && !sent : !sent || gain < last) ++wrong;
    last = gain;
    ++blocks;
    watchdog.Advance(1);
  }
  setter.join();
  watchdog.Done(1);
  EXPECT_EQ(setterAllocations, 0);
  EXPECT_EQ(wrong, 0) << "of " << blocks << " blocks";
  RecordProperty("blocks", std::to_string(blocks));
  EXPECT_EQ(block(), valueOf(kSets));
  EXPECT_EQ(Get(0), valueOf(kSets));
}

TEST_F(YAudioPluginVSTAdapterParametersTest, AutomationStateWithoutParametersIsZero) {
  CorvaneTestShape shape;
  shape.noParameters = true;
  ASSERT_NE(Create(shape), nullptr);
  EXPECT_EQ(effect_->numParams, 0);
  EXPECT_EQ(hooks_->automationState(effect_), 0);
}

}  // namespace
