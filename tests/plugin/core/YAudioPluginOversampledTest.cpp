// The block at the host rate around the sub-blocks: the oversampler and the output clip level,
// channels outside the processed set, "AuditionDifference", the smart bypass, the automatic gain
// control and the output limiter, and a road that allocates nothing once warm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YChannelModeNames.h"
#include "support/YAllocationCounter.h"
#include "plugin/YAudioPluginRoadTestSupport.h"

namespace {

using road_test::RoadFixture;

constexpr int32_t kOddBlock = 487;

class YAudioPluginOversampledTest : public RoadFixture {
 protected:
  void FillSine(double amplitude, double frequency, int32_t channels) {
    for (int32_t c = 0; c < channels; ++c) {
      for (int32_t i = 0; i < 8192; ++i) {
        in_[static_cast<size_t>(c)][static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / 48000.0 + c));
      }
    }
  }
  static float Peak(const std::vector<float>& channel, int32_t from, int32_t to) {
    float peak = 0.0f;
    for (int32_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(channel[static_cast<size_t>(i)]));
    return peak;
  }
};

TEST_F(YAudioPluginOversampledTest, AtFactorFourTheSubBlocksSeeFourTimesTheBlockAndTheClipLevelHolds) {
  plugin_->SetOversamplingFactor(4);
  SetUpAgain();
  ASSERT_EQ(plugin_->appliedOversamplingFactor, 4);
  plugin_->useFill = true;
  plugin_->fill = 3.0f;
  plugin_->clipLevel = 0.5;
  plugin_->parts.clear();
  for (int32_t block = 0; block < 40; ++block) Run(256);
  ASSERT_EQ(plugin_->parts.size(), 40u);
  for (const auto& part : plugin_->parts) ASSERT_EQ(part.length, 1024);
  // The filtered constant settles at 3; the clip level holds it at 0.5 in both processed channels.
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_LE(Peak(out_[static_cast<size_t>(c)], 0, 256), 0.5f);
    EXPECT_FLOAT_EQ(out_[static_cast<size_t>(c)][255], 0.5f);
  }
}

TEST_F(YAudioPluginOversampledTest, ChannelsOutsideTheProcessedSetPassDelayedOrAreClearedWithoutInput) {
  Connect(4, 4);
  plugin_->pluginLatency = 6;
  SetUpAgain();
  ASSERT_EQ(plugin_->processedChannels, 2);
  for (int32_t c = 0; c < 4; ++c) {
    for (int32_t i = 0; i < 8192; ++i) in_[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<float>(c * 1000 + i);
  }
  Run(128);
  for (int32_t c = 2; c < 4; ++c) {
    for (int32_t i = 0; i < 128; ++i) {
      ASSERT_EQ(out_[static_cast<size_t>(c)][static_cast<size_t>(i)], i < 6 ? 0.0f : in_[static_cast<size_t>(c)][static_cast<size_t>(i - 6)]) << c;
    }
  }
  Connect(0, 4);
  SetUpAgain();
  for (auto& channel : out_) std::fill(channel.begin(), channel.end(), 9.0f);
  Run(128);
  for (int32_t c = 2; c < 4; ++c) EXPECT_EQ(Peak(out_[static_cast<size_t>(c)], 0, 128), 0.0f) << c;
}

TEST_F(YAudioPluginOversampledTest, AuditionDifferenceLeavesWhatTheProcessingChanged) {
  FillSine(0.5, 440.0, 2);
  plugin_->PluginSwitches.AuditionDifference = true;
  SetUpAgain();
  const struct {
    float gain;
    float expected;  // times the input
  } cases[] = {{1.0f, 0.0f}, {2.0f, 1.0f}, {0.0f, -1.0f}};
  for (const auto& c : cases) {
    plugin_->gain = c.gain;
    Run(256);
    for (int32_t ch = 0; ch < 2; ++ch) {
      for (int32_t i = 0; i < 256; ++i) {
        const size_t s = static_cast<size_t>(i);
        ASSERT_NEAR(out_[static_cast<size_t>(ch)][s], c.expected * in_[static_cast<size_t>(ch)][s], 1e-6) << c.gain;
      }
    }
  }
}

TEST_F(YAudioPluginOversampledTest, SmartBypassKeepsProcessingAndCrossfadesToTheDelayedDrySignal) {
  FillSine(0.5, 440.0, 2);
  plugin_->pluginLatency = 10;
  SetUpAgain();
  ASSERT_GT(plugin_->GetBypassDelays().Count(), 0);
  Run(480);
  plugin_->SetBypass(true);
  plugin_->parts.clear();
  // 50 ms at 48 kHz is five blocks of 480; the plug-in keeps running throughout.
  Run(480);
  EXPECT_EQ(plugin_->parts.size(), 1u);
  const float midway = out_[0][240];
  const float processed = 2.0f * in_[0][240];
  const float dry = in_[0][230];
  EXPECT_GT(std::fabs(midway - dry), 1e-4f);
  EXPECT_GT(std::fabs(midway - processed), 1e-4f);
  for (int32_t block = 0; block < 5; ++block) Run(480);
  // With bypass-path lines the plug-in keeps running while bypassed, so a release starts aligned.
  EXPECT_EQ(plugin_->parts.size(), 6u);
  for (int32_t i = 10; i < 480; ++i) {
    ASSERT_NEAR(out_[0][static_cast<size_t>(i)], in_[0][static_cast<size_t>(i - 10)], 1e-6) << i;
  }
}

TEST_F(YAudioPluginOversampledTest, TheAutomaticGainControlMeasuresInputsOrRunsWithoutThem) {
  plugin_->PluginSwitches.AGC = true;
  FillSine(0.5, 440.0, 2);
  SetUpAgain();
  Run(512);
  const double withInput = plugin_->GetAutomaticGain().GetInputAverage().GetMean();
  EXPECT_GT(withInput, 0.0);
  EXPECT_GT(plugin_->GetAutomaticGain().GetOutputAverage().GetMean(), 0.0);
  Connect(0, 2);
  SetUpAgain();
  plugin_->useFill = true;
  plugin_->fill = 0.25f;
  Run(512);
  EXPECT_NEAR(plugin_->GetAutomaticGain().GetInputAverage().GetMean(), YLoudnessMatcher::kNoInputPower, 1e-9);
  EXPECT_GT(plugin_->GetAutomaticGain().GetOutputAverage().GetMean(), 0.0);
}

TEST_F(YAudioPluginOversampledTest, TheLimiterSettlesASteadySineAtItsThreshold) {
  plugin_->PluginSwitches.Limiter = true;
  plugin_->gain = 1.0f;
  SetUpAgain();
  FillSine(2.0, 1000.0, 2);
  // One second in blocks of 480 (a whole number of 1 kHz periods, so the blocks join seamlessly).
  for (int32_t block = 0; block < 100; ++block) Run(480);
  for (int32_t c = 0; c < 2; ++c) {
    const float peak = Peak(out_[static_cast<size_t>(c)], 0, 480);
    EXPECT_NEAR(peak, YAudioPlugin::kLimiterThreshold, 0.01 * YAudioPlugin::kLimiterThreshold) << c;
  }
}

TEST_F(YAudioPluginOversampledTest, TheRoadAllocatesNothingAfterAWarmUpBlockInAnyMode) {
  plugin_->PluginSwitches.AuditionDifference = true;
  plugin_->PluginSwitches.Limiter = true;
  plugin_->PluginSwitches.AGC = true;
  plugin_->pluginLatency = 16;
  plugin_->SetOversamplingFactor(4);
  FillSine(0.5, 440.0, 2);
  const uint8_t note[4] = {0x90, 60, 100, 0};
  for (int32_t mode = 0; mode <= 10; ++mode) {
    plugin_->channelMode = mode;
    SetUpAgain();
    ASSERT_EQ(plugin_->appliedOversamplingFactor, 4);
    // A block that is no multiple of the filter's half-block leaves the queues a different
    // remainder every time, so they would reach their largest only after several blocks.
    Run(kOddBlock);  // warm-up
    const int64_t allocations = test_support::CountAllocations([&] {
      for (int32_t block = 0; block < 16; ++block) {
        plugin_->ScheduleMIDIEvent(100, note);
        Run(kOddBlock);
      }
    });
    EXPECT_EQ(allocations, 0) << "mode " << mode;
  }
}

}  // namespace
