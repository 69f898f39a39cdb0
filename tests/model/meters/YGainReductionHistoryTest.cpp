// The gain-reduction analyser: pixels cut from blocks of per-sample gains, missing input as no
// reduction, the limits of a gain, the hold and the release of the bars, the ring mapping against
// the panel's floor and the readout texts.
#include "model/meters/YLevelHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/meters/YMeterTestSupport.h"
#include "model/meters/YMeters.h"

using meter_test::Values;

namespace {

// A panel owning one gain-reduction analyser set up for channels at rate; a ring of ringLength
// pixels when ringLength > 0.
struct GainPanel {
  YMeters panel;
  YGainReductionHistory* history = new YGainReductionHistory;
  GainPanel(int32_t channels, double rate, int32_t ringLength) {
    panel.AddAnalyser(history);
    panel.Setup(channels, rate);
    panel.Reset();
    if (ringLength > 0) history->SetHistoryLength(ringLength);
  }
  // count samples of gain on every channel, one block.
  void Feed(float gain, int32_t count) {
    std::vector<float> samples(static_cast<size_t>(count), gain);
    std::vector<const float*> channels(static_cast<size_t>(history->GetChannelCount()), samples.data());
    history->ProcessBlock(channels.data(), count, history->GetChannelCount());
  }
};

}  // namespace

TEST(YGainReductionHistoryTest, ANewAnalyserShowsNoReduction) {
  YGainReductionHistory history;
  EXPECT_EQ(history.GetBarMode(), 2);
  EXPECT_EQ(history.GetResetValue(), 1.0f);
  EXPECT_EQ(history.GetLevel(), 1.0);
  EXPECT_EQ(history.GetHold(), 1.0);
  EXPECT_EQ(history.GetMaximum(), 1.0);
  EXPECT_EQ(history.GetChannelLevel(0), -1.0);  // no channels before the set-up
}

TEST(YGainReductionHistoryTest, BlocksAreCutIntoPixelsOfThePanelsWidth) {
  GainPanel p(2, 44100.0, 16);  // 220 samples per pixel
  p.Feed(1.0f, 1000);
  EXPECT_EQ(p.history->GetRing().writePosition, 4);
  EXPECT_EQ(p.history->GetFillPosition(), 120);
  p.Feed(0.5f, 99);
  EXPECT_EQ(p.history->GetRing().writePosition, 4);
  p.Feed(0.5f, 1);  // the fifth pixel is complete after 100 more samples
  EXPECT_EQ(p.history->GetRing().writePosition, 5);
  EXPECT_EQ(p.history->GetFillPosition(), 0);
  const std::vector<float> ring = Values(p.history->GetRing());
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(ring[static_cast<size_t>(i)], 1.0f) << i;  // no reduction
  // The fifth pixel held 120 samples of 1.0 and 100 of 0.5: its smallest gain, 6 dB.
  const double expected = (-20.0 * std::log10(0.5) - 40.0) / -40.0;
  EXPECT_NEAR(ring[4], expected, 1e-6);
  EXPECT_NEAR(p.history->GetLevel(), 0.5, 1e-12);
}

TEST(YGainReductionHistoryTest, MissingInputCountsAsNoReduction) {
  for (const bool withRing : {false, true}) {
    GainPanel p(2, 44100.0, withRing ? 8 : 0);
    p.Feed(0.25f, 220);
    p.history->ProcessBlock(nullptr, 220, 2);
    const float* partial[2] = {nullptr, nullptr};
    p.history->ProcessBlock(partial, 220, 2);
    EXPECT_EQ(p.history->GetLevel(), 1.0) << withRing;
    // The channels see no reduction: their bars fall from 12 dB as released, the held peak stays.
    EXPECT_NEAR(p.history->GetChannelLevel(1), 1.0 / std::sqrt(16.0 * std::exp(-10.0 * 440 / 44100.0)), 1e-9);
    EXPECT_NEAR(p.history->GetChannelHold(1), 0.25, 1e-12);
    if (withRing) {
      EXPECT_EQ(p.history->GetRing().values[1], 1.0f);
      EXPECT_EQ(p.history->GetRing().values[2], 1.0f);
    }
  }
}

TEST(YGainReductionHistoryTest, GainsAreLimitedBeforeTheyBecomeReductions) {
  struct Case {
    float gain;
    double channelLevel;  // what the bar shows, as a gain
    double maximum;       // what the channel's maximum keeps
    double totalMaximum;  // the total is only limited, not snapped to unity
  };
  const Case cases[] = {
      {1.0f, 1.0, 1.0, 1.0},
      {0.999995f, 1.0, 1.0, 0.999995f},  // within 0.00001 of unity: no reduction on the channel
      {0.5f, 0.5, 0.5, 0.5},
      {0.01f, 0.01f, 0.01f, 0.01f},      // 40 dB
      {1e-7f, 0.01, 1e-5, 1e-5},         // 100 dB is kept, the bar stops at 40 dB
      {0.0f, 0.01, 1e-5, 1e-5},
      {2.0f, 1.0, 1.0, 1.0},             // a gain above unity is no reduction
  };
  for (const Case& c : cases) {
    GainPanel p(1, 48000.0, 0);
    p.Feed(c.gain, 64);
    EXPECT_NEAR(p.history->GetChannelLevel(0), c.channelLevel, c.channelLevel * 1e-6) << c.gain;
    EXPECT_NEAR(p.history->GetChannelMaximum(0), c.maximum, c.maximum * 1e-6) << c.gain;
    EXPECT_NEAR(p.history->GetMaximum(), c.totalMaximum, c.totalMaximum * 1e-6) << c.gain;
    EXPECT_NEAR(p.history->GetChannelHold(0), c.maximum, c.maximum * 1e-6) << c.gain;
  }
}

TEST(YGainReductionHistoryTest, APeakIsHeldForTwoSecondsAndTheBarFallsByExpMinusTenPerSecond) {
  GainPanel p(1, 1000.0, 0);  // hold length 2000 samples, d = exp(-10 / 1000)
  p.Feed(0.01f, 100);         // 40 dB: squared factor about 10^4
  p.Feed(1.0f, 500);          // half a second later
  EXPECT_NEAR(p.history->GetChannelLevel(0), 1.0 / std::sqrt(1e4 * std::exp(-5.0)), 1e-8);
  p.Feed(1.0f, 500);
  p.Feed(1.0f, 500);
  EXPECT_NEAR(p.history->GetChannelHold(0), 0.01, 1e-9);  // 1500 samples: still held
  EXPECT_NEAR(p.history->GetHold(), 0.01, 1e-9);
  p.Feed(1.0f, 500);  // 2000 samples: the hold follows the current value
  EXPECT_EQ(p.history->GetChannelHold(0), 1.0);
  EXPECT_EQ(p.history->GetChannelLevel(0), 1.0);  // released to no reduction long ago
  EXPECT_NEAR(p.history->GetChannelMaximum(0), 0.01, 1e-9);  // the maximum stays until a reset
  p.panel.Reset();
  EXPECT_EQ(p.history->GetChannelMaximum(0), 1.0);
  EXPECT_EQ(p.history->GetMaximum(), 1.0);
}

TEST(YGainReductionHistoryTest, RingValuesPutTheFloorAtZeroAndNoReductionAtOne) {
  YMeters panel;
  auto* history = new YGainReductionHistory;
  panel.AddAnalyser(history);
  EXPECT_NEAR(history->ToHistory(0.1), 0.5, 1e-12);
  EXPECT_NEAR(history->ToHistory(1.0), 1.0, 1e-12);
  EXPECT_NEAR(history->ToHistory(0.01), 0.0, 1e-12);
  EXPECT_NEAR(history->ToDisplay(0.1), 0.0, 1e-12);
  EXPECT_NEAR(history->ToDisplay(1.0), 1.0, 1e-12);

  GainPanel p(2, 1000.0, 4);  // 5 samples per pixel
  p.Feed(1.0f, 5);
  p.Feed(0.01f, 5);
  const std::vector<float> ring = Values(p.history->GetRing());
  const float expected[] = {1.0f, 0.0f, 1.0f, 1.0f};  // new places hold the reset value
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(ring[i], expected[i], 1e-6) << i;
}

TEST(YGainReductionHistoryTest, ReadoutTextsShowDecibels) {
  struct Case {
    double value;
    bool withUnit;
    const char* text;
  };
  const Case cases[] = {
      {0.0, false, "-inf"},       {0.0, true, "silence"},    {5e-11, true, "silence"},
      {0.5, true, "-6.02 dB"},    {0.5, false, "-6.02"},     {0.01, true, "-40.0 dB"},
      {1.0, true, "0.00 dB"},     {0.1, false, "-20.0"},
  };
  YGainReductionHistory history;
  for (const Case& c : cases) {
    EXPECT_EQ(history.FormatValue(c.value, c.withUnit).ToUTF8(), c.text) << c.value << " " << c.withUnit;
  }
}

TEST(YGainReductionHistoryTest, ANegativeHistoryLengthMeansNoTimeGraph) {
  GainPanel p(2, 44100.0, 8);
  p.history->SetHistoryLength(-5);
  EXPECT_EQ(p.history->GetRing().GetLength(), 0);
  p.Feed(0.5f, 1000);  // without a ring the whole block is one step
  EXPECT_EQ(p.history->GetFillPosition(), 0);
  EXPECT_NEAR(p.history->GetLevel(), 0.5, 1e-12);
}
