// Channel modes on the processing road: the stereo modes 1 to 10 against their transforms (the
// plug-in doubles what it is given, and reports a latency the unprocessed path must match), and
// surround with disabled channels: compacted for the plug-in, delayed around it, then the gains.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YChannelModeNames.h"
#include "plugin/YAudioPluginRoadTestSupport.h"

namespace {

using road_test::RoadFixture;

constexpr int32_t kModeBlock = 256;
constexpr int32_t kLatency = 4;

class YAudioPluginChannelModesTest : public RoadFixture {
 protected:
  void FillRamps(int32_t channels) {
    for (int32_t c = 0; c < channels; ++c) {
      for (int32_t i = 0; i < 8192; ++i) {
        in_[static_cast<size_t>(c)][static_cast<size_t>(i)] = 0.001f * static_cast<float>((c + 1) * (i % 97)) - 0.03f * c;
      }
    }
  }
  float In(int32_t c, int32_t i) const { return i < 0 ? 0.0f : in_[static_cast<size_t>(c)][static_cast<size_t>(i)]; }
};

TEST_F(YAudioPluginChannelModesTest, StereoModesProcessTheirPartAndDelayTheRest) {
  FillRamps(2);
  using Expect = std::function<std::pair<float, float>(float l, float r, float dl, float dr)>;
  // l, r: this sample; dl, dr: the input delayed by the plug-in's latency.
  struct Case {
    int32_t mode;
    Expect expect;
  };
  const Case cases[] = {
      {1, [](float l, float, float, float dr) { return std::pair{2 * l, dr}; }},
      {2, [](float, float r, float dl, float) { return std::pair{dl, 2 * r}; }},
      {3, [](float l, float r, float dl, float dr) {
         const float m = l + r, s = 0.5f * (dl - dr);
         return std::pair{m + s, m - s};
       }},
      {4, [](float l, float r, float dl, float dr) {
         const float m = 0.5f * (dl + dr), s = l - r;
         return std::pair{m + s, m - s};
       }},
      {5, [](float l, float r, float, float) { return std::pair{2 * l, 2 * r}; }},
      {6, [](float l, float r, float, float) { return std::pair{2 * l, -2 * r}; }},
      {7, [](float l, float, float, float) { return std::pair{2 * l, 0.0f}; }},
      {8, [](float, float r, float, float) { return std::pair{0.0f, 2 * r}; }},
      {9, [](float l, float r, float, float) { return std::pair{l + r, l + r}; }},
      {10, [](float l, float r, float, float) { return std::pair{l - r, r - l}; }},
  };
  for (const Case& c : cases) {
    plugin_->channelMode = c.mode;
    plugin_->pluginLatency = kLatency;
    SetUpAgain();
    ASSERT_EQ(plugin_->effectiveChannelMode, c.mode);
    // A line that keeps its length keeps its history across set-ups; each case starts from silence.
    YDelayLineArray& lines = plugin_->GetChannelModeDelays();
    for (int32_t i = 0; i < lines.Count(); ++i) lines[i].ZeroHistory();
    const std::vector<float> leftIn = in_[0];
    const std::vector<float> rightIn = in_[1];
    // Two blocks, so the delayed path carries history across the block edge.
    for (int32_t block = 0; block < 2; ++block) {
      // Every block reads the same host buffers, so the delayed input wraps round the block.
      Run(kModeBlock);
      for (int32_t i = 0; i < kModeBlock; ++i) {
        const bool silent = block == 0 && i < kLatency;
        const int32_t d = (i - kLatency + kModeBlock) % kModeBlock;
        const auto [l, r] = c.expect(In(0, i), In(1, i), silent ? 0.0f : In(0, d), silent ? 0.0f : In(1, d));
        ASSERT_NEAR(out_[0][static_cast<size_t>(i)], l, 1e-6) << "mode " << c.mode << " block " << block << " sample " << i;
        ASSERT_NEAR(out_[1][static_cast<size_t>(i)], r, 1e-6) << "mode " << c.mode << " block " << block << " sample " << i;
      }
    }
    // The host's input buffers are never transformed.
    EXPECT_EQ(in_[0], leftIn) << c.mode;
    EXPECT_EQ(in_[1], rightIn) << c.mode;
  }
}

TEST_F(YAudioPluginChannelModesTest, SurroundCompactsEnabledChannelsDelaysTheOthersAndAppliesGains) {
  plugin_->channelCount = 4;
  Connect(4, 4);
  FillRamps(4);
  plugin_->channelMode = kSurroundChannelMode;
  plugin_->pluginLatency = kLatency;
  const uint8_t enabled[4] = {1, 0, 1, 0};
  const double gains[4] = {0.5, 1.0, 2.0, 0.25};
  plugin_->Surround.enabled.SetLengthAndFit(4);
  plugin_->Surround.gains.SetLengthAndFit(4);
  for (int32_t c = 0; c < 4; ++c) {
    plugin_->Surround.enabled[c] = enabled[c];
    plugin_->Surround.gains[c] = gains[c];
  }
  SetUpAgain();
  ASSERT_EQ(plugin_->processedChannels, 4);
  ASSERT_EQ(plugin_->processedChannelsPerBus, 2);
  plugin_->parts.clear();
  Run(kModeBlock);
  ASSERT_EQ(plugin_->parts.size(), 1u);
  // The plug-in's second channel is host channel 2.
  EXPECT_EQ(plugin_->parts[0].firstInput[0], In(0, 0));
  EXPECT_EQ(plugin_->parts[0].firstInput[1], In(2, 0));
  for (int32_t i = 0; i < kModeBlock; ++i) {
    const size_t s = static_cast<size_t>(i);
    ASSERT_NEAR(out_[0][s], 2.0f * In(0, i) * 0.5f, 1e-6) << i;
    ASSERT_NEAR(out_[2][s], 2.0f * In(2, i) * 2.0f, 1e-6) << i;
    ASSERT_NEAR(out_[1][s], In(1, i - kLatency) * 1.0f, 1e-6) << i;
    ASSERT_NEAR(out_[3][s], In(3, i - kLatency) * 0.25f, 1e-6) << i;
  }
}

}  // namespace
