// The modulators' level meter sources: the decibel and linear mappings of their analysers, the
// meter ballistic of the per-channel update (held peak, release), the plain meter kind, a detached
// source, and feeds that allocate nothing once the source is attached.
#include "model/modulators/YLevelMeterSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/meters/YMeterTestSupport.h"
#include "model/meters/YMeters.h"
#include "model/modulators/YDecibelLevelHistory.h"
#include "support/YAllocationCounter.h"

using meter_test::ShowPanel;
using test_support::CountAllocations;

TEST(YLevelMeterSourceTest, TheDecibelSourceSpans80DecibelsAndTheLinearOneShowsTheLevelItself) {
  YLevelMeterSource level;
  YLinearMeterSource linear;
  level.Create(YString("Level"), YString("Level"));
  linear.Create(YString("Value"), YString("Value"));
  ASSERT_NE(dynamic_cast<YDecibelLevelHistory*>(level.GetHistory()), nullptr);
  ASSERT_NE(dynamic_cast<YLinearLevelHistory*>(linear.GetHistory()), nullptr);
  struct Case {
    double x, position;
  };
  const Case cases[] = {{1.0, 1.0}, {0.0001, 0.0}, {0.0, -4.0}, {0.01, 0.5}};  // 0 is raised to 1e-20 first
  for (const Case& c : cases) EXPECT_NEAR(level.GetHistory()->ToDisplay(c.x), c.position, 1e-12) << c.x;
  // The ring values of the decibel source stand on the panel's floor: -40 dB at 0.
  EXPECT_NEAR(level.GetHistory()->ToHistory(0.01), 0.0, 1e-12);
  EXPECT_NEAR(level.GetHistory()->ToHistory(1.0), 1.0, 1e-12);
  EXPECT_EQ(linear.GetHistory()->ToDisplay(0.5), 0.5);
  EXPECT_EQ(linear.GetHistory()->ToHistory(0.5), 0.5);
}

TEST(YLevelMeterSourceTest, BothSourcesKeepThePlainMeter) {
  YLevelMeterSource level;
  YLinearMeterSource linear;
  level.Create(YString("Level"), YString("Level"));
  linear.Create(YString("Value"), YString("Value"));
  for (const YMeterSource* source : {static_cast<const YMeterSource*>(&level), static_cast<const YMeterSource*>(&linear)}) {
    EXPECT_FALSE(source->GetMeter()->IsDynamicsKind());
    EXPECT_EQ(source->GetMeter()->GetRangeValue(0), 0.5);
    EXPECT_EQ(source->GetMeter()->GetRangeValue(1), 8.0 / 9.0);
    EXPECT_EQ(source->GetSeries()->GetFillAlpha(), 0.5f);
    EXPECT_EQ(source->GetSeries()->GetLineAlpha(), 1.0f);
  }
}

TEST(YLevelMeterSourceTest, AHeldPeakStaysUntilTheHoldLengthThenFollowsALowerLevel) {
  YDecibelLevelHistory history;
  history.SetChannels(1, 100.0);  // hold 200 samples, decay exp(-0.1) per sample
  const double d = std::exp(-0.1);
  struct Step {
    double x;
    int32_t n;
    double hold;
    int32_t counter;
    double level;  // squared
  };
  const Step steps[] = {
      {0.8, 50, 0.8, 0, 0.64},                     // a higher value is taken at once
      {0.3, 1, 0.8, 1, 0.64 * d},                  // the level falls back, the peak is held
      {0.3, 100, 0.8, 101, 0.09},                  // jumps to x^2 once the release fell below it
      {0.3, 98, 0.8, 199, 0.09},
      {0.3, 1, 0.3, 0, 0.09},                      // counter reached 200: the lower value is taken
      {0.5, 1, 0.5, 0, 0.25},
  };
  int32_t i = 0;
  for (const Step& s : steps) {
    history.SetChannelLevel(0, s.x, s.n);
    const YLevelHistoryChannel& record = history.GetChannel(0);
    EXPECT_DOUBLE_EQ(record.hold, s.hold) << "step " << i;
    EXPECT_EQ(record.holdCounter, s.counter) << "step " << i;
    EXPECT_NEAR(record.level, s.level, 1e-12) << "step " << i;
    ++i;
  }
  EXPECT_EQ(history.GetChannel(0).maximum, 0.8);  // the peak since the last reset
  history.SetChannelLevel(3, 1.0, 1);              // outside the configured channels: ignored
  EXPECT_EQ(history.GetMaximum(), 0.8);
}

TEST(YLevelMeterSourceTest, TheBallisticRunsThroughTheFeeds) {
  YMeters panel;
  YLinearMeterSource source;
  source.Create(YString("Value"), YString("Value"));
  source.Register(panel);
  ShowPanel(panel, 1, 100.0);
  source.ProcessConstant(0, 0.9, 10);
  source.ProcessConstant(0, 0.2, 250);  // 4 pieces: the hold runs out in the last one
  EXPECT_NEAR(source.GetHistory()->GetChannelHold(0), 0.2, 1e-7);  // the fed samples are floats
  EXPECT_NEAR(source.GetHistory()->GetChannelLevel(0), 0.2, 1e-7);
  EXPECT_NEAR(source.GetHistory()->GetMaximum(), 0.9, 1e-7);
}

TEST(YLevelMeterSourceTest, FeedingADetachedSourceChangesNothing) {
  YMeters panel;
  YLevelMeterSource source;
  source.Create(YString("Level"), YString("Level"));
  YLevelHistory* history = source.GetHistory();
  source.Register(panel);
  ShowPanel(panel, 1, 48000.0);
  source.ProcessConstant(0, 0.5, 64);
  const double level = history->GetLevel();
  const YLevelHistoryChannel before = history->GetChannel(0);
  source.Forget();
  const float loud[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float* channels[1] = {loud};
  source.ProcessChannel(0, loud, 4);
  source.ProcessConstant(0, 1.0, 128);
  source.ProcessBlock(channels, 4, 1);
  source.SetTitle(YString("late"));
  EXPECT_EQ(history->GetLevel(), level);
  EXPECT_EQ(history->GetChannel(0).hold, before.hold);
  EXPECT_EQ(history->GetChannel(0).holdCounter, before.holdCounter);
  EXPECT_TRUE(panel.GetMeterItem(0)->GetTitle().IsEmpty());
}

TEST(YLevelMeterSourceTest, FeedsAllocateNothingOnceAttached) {
  YMeters panel;
  YLevelMeterSource source;
  source.Create(YString("Level"), YString("Level"));
  source.Register(panel);
  ShowPanel(panel, 2, 48000.0);
  source.GetSeries()->Prepare(300);  // the time graph sizes its ring on the GUI side
  std::vector<float> left(512, 0.25f), right(512, 0.5f);
  const float* channels[2] = {left.data(), right.data()};
  const int64_t count = CountAllocations([&] {
    for (int32_t block = 0; block < 8; ++block) {
      source.ProcessChannel(0, left.data(), 512);
      source.ProcessChannel(1, right.data(), 512);
      source.ProcessConstant(0, 0.1, 1000);
      source.ProcessConstant(1, 0.1, 1000);
      source.ProcessBlock(channels, 100, 2);
    }
  });
  EXPECT_EQ(count, 0);
  EXPECT_GT(source.GetHistory()->GetRing().writePosition, 0);  // the feeds did reach the ring
}
