// The signal meter source: the plain meter over a linear analyser, the signal's level reaching it,
// and SetActive switching meter and curve together once registered.
#include "model/meters/YSignalMeterSource.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterTestSupport.h"
#include "model/meters/YMeters.h"

using meter_test::ShowPanel;

TEST(YSignalMeterSourceTest, CreateMakesAPlainMeterAndCurveOverALinearAnalyser) {
  YSignalMeterSource source;
  source.Create(YString("Input"), YString("In"));
  YLevelHistory* history = source.GetHistory();
  ASSERT_NE(history, nullptr);
  // A null result from the cast proves that the analyser is not of the gain reduction type.
  EXPECT_EQ(dynamic_cast<YGainReductionHistory*>(history), nullptr);
  EXPECT_FALSE(source.GetMeter()->IsDynamicsKind());
  EXPECT_EQ(source.GetMeter()->GetName().ToUTF8(), "Input");
  EXPECT_EQ(source.GetSeries()->GetName().ToUTF8(), "In");
  // The meter and the curve share the one analyser, so both display the same measured data.
  EXPECT_EQ(source.GetMeter()->GetSource(), history);
  EXPECT_EQ(source.GetSeries()->GetSource(), history);
}

TEST(YSignalMeterSourceTest, TheSignalsLevelReachesTheAnalyser) {
  YMeters panel;
  YSignalMeterSource source;
  source.Create(YString("Output"), YString("Out"));
  // Registering before ShowPanel lets the panel's Setup reach the analyser, which then knows its
  // two channels and the rate when the block arrives.
  source.Register(panel);
  ShowPanel(panel, 2, 48000.0);
  // With a constant signal the expected level is simply the sample value. The two sides differ so
  // that swapped channels would be noticed.
  const std::vector<float> left(64, 0.5f);
  const std::vector<float> right(64, 0.25f);
  const float* channels[2] = {left.data(), right.data()};
  source.ProcessBlock(channels, 64, 2);
  EXPECT_NEAR(source.GetHistory()->GetChannelLevel(0), 0.5, 1e-6);
  EXPECT_NEAR(source.GetHistory()->GetChannelLevel(1), 0.25, 1e-6);
}

TEST(YSignalMeterSourceTest, SetActiveSwitchesMeterAndCurveTogetherOnceRegistered) {
  YMeters panel;
  YSignalMeterSource source;
  source.Create(YString("Side chain"), YString("Side chain"));
  source.SetActive(false);  // not registered: nothing changes
  EXPECT_TRUE(source.GetMeter()->IsActive());
  EXPECT_TRUE(source.GetSeries()->IsActive());

  source.Register(panel);
  // The panel is in use and has no panel control, so both objects count as shown while active. The
  // results below therefore depend on the active flag alone.
  ShowPanel(panel, 2, 48000.0);
  source.SetActive(false);
  EXPECT_FALSE(source.GetMeter()->IsActive());
  EXPECT_FALSE(source.GetSeries()->IsActive());
  EXPECT_FALSE(panel.IsMeterShown(*source.GetMeter()));
  source.SetActive(true);
  // Switching back on restores both objects without a new registration or set-up.
  EXPECT_TRUE(panel.IsMeterShown(*source.GetMeter()));
  EXPECT_TRUE(panel.IsSeriesShown(*source.GetSeries()));
}
