#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "YVST2ModuleFixture.h"
#include "vst2/VST2Interface.h"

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

// While another thread holds the parameter lock every read answers at once, neutrally.
TEST_F(YAudioPluginVSTAdapterParametersTest, HeldParameterLockAnswersWithoutWaiting) {
  ASSERT_NE(Create(), nullptr);
  Set(0, 0.5f);
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread holder([&] {
    hooks_->lockParameters(effect_, true);
    held = true;
    while (!release) std::this_thread::yield();
    hooks_->lockParameters(effect_, false);
  });
  while (!held) std::this_thread::yield();
  const float value = Get(0);
  const std::string name = Text(vst2::kEffectGetParamName, 0);
  const std::string display = Text(vst2::kEffectGetParamDisplay, 0);
  release = true;
  holder.join();
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(name, "");
  EXPECT_EQ(display, "");
  EXPECT_FLOAT_EQ(Get(0), 0.5f);
}

TEST_F(YAudioPluginVSTAdapterParametersTest, AutomationStateWithoutParametersIsZero) {
  CorvaneTestShape shape;
  shape.noParameters = true;
  ASSERT_NE(Create(shape), nullptr);
  EXPECT_EQ(effect_->numParams, 0);
  EXPECT_EQ(hooks_->automationState(effect_), 0);
}

}  // namespace
