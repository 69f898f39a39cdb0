// The automatic level: the analysis lowering Output onto the requested level and never raising it,
// the analysis switched off, silence during analysis, the -48 dB floor and Reset's rising edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "modules/utility/YFXAutomaticLevel.h"
#include "modules/utility/YUtilityModuleTestSupport.h"

namespace {

using namespace utility_test;

// A block whose first sample is the peak and the rest half of it.
Signal PeakBlock(double peak) {
  Signal signal(2, std::vector<float>(kBlock, static_cast<float>(peak / 2)));
  signal[1][7] = static_cast<float>(-peak);
  return signal;
}

float Peak(const Signal& signal) {
  float peak = 0.0f;
  for (const auto& channel : signal) {
    for (float v : channel) peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

class YFXAutomaticLevelTest : public testing::Test {
 protected:
  std::unique_ptr<YFXAutomaticLevel> level = Make<YFXAutomaticLevel>();
  void SetUp() override { Set(level->requestedLevel, 0.5); }
};

TEST_F(YFXAutomaticLevelTest, AFirstPeakSetsOutputOntoTheRequestedLevel) {
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), 48.0);
  const Signal out = RunBlocks(*level, PeakBlock(0.01));
  EXPECT_NEAR(level->output.GetCurrentValue(), 20.0 * std::log10(50.0), 1e-5);
  EXPECT_NEAR(level->output.GetSetting()->GetValue(), 33.9794, 1e-4) << "the stored value too";
  EXPECT_NEAR(Peak(out), 0.5, 1e-6);
  // Quieter: unchanged. Louder: lowered again.
  RunBlocks(*level, PeakBlock(0.005));
  EXPECT_NEAR(level->output.GetCurrentValue(), 33.9794, 1e-4);
  const Signal louder = RunBlocks(*level, PeakBlock(0.1));
  EXPECT_NEAR(level->output.GetCurrentValue(), 20.0 * std::log10(5.0), 1e-5);
  EXPECT_NEAR(Peak(louder), 0.5, 1e-6);
}

TEST_F(YFXAutomaticLevelTest, WithoutAnalysisOutputIsAppliedAsSet) {
  SetOn(level->enableAnalysis, false);
  Set(level->output, 6.0);
  const Signal out = RunBlocks(*level, PeakBlock(0.4));
  EXPECT_NEAR(Peak(out), 0.4 * std::pow(10.0, 6.0 / 20.0), 1e-6);
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), 6.0);
}

TEST_F(YFXAutomaticLevelTest, SilenceDuringAnalysisEvenWhenNothingIsLowered) {
  SetOn(level->silenceDuringAnalysis);
  Set(level->output, 0.0);
  const Signal out = RunBlocks(*level, PeakBlock(0.1));
  EXPECT_EQ(Peak(out), 0.0f);
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), 0.0);
}

TEST_F(YFXAutomaticLevelTest, BelowTheFloorOutputStopsAtItsMinimumButTheBlockTakesTheExactGain) {
  Set(level->requestedLevel, 0.001);
  const Signal out = RunBlocks(*level, PeakBlock(0.9));
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), -48.0);
  EXPECT_NEAR(Peak(out), 0.001, 1e-7);
  Set(level->requestedLevel, 0.0);
  RunBlocks(*level, PeakBlock(0.9));
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), -48.0);
}

TEST_F(YFXAutomaticLevelTest, ResetRaisesOutputAndTurnsTheAnalysisOnOnItsRisingEdgeOnly) {
  SetOn(level->enableAnalysis, false);
  Set(level->output, -10.0);
  SetOn(level->reset);
  EXPECT_TRUE(level->enableAnalysis.GetValue());
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), 48.0);
  SetOn(level->enableAnalysis, false);
  Set(level->output, -10.0);
  SetOn(level->reset);         // held
  SetOn(level->reset, false);  // released
  EXPECT_FALSE(level->enableAnalysis.GetValue());
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), -10.0);
  EXPECT_FALSE(level->IsProcessingUpdatePending());
}

TEST_F(YFXAutomaticLevelTest, BlocksAllocateNothingEvenWhenTheyLowerOutput) {
  Signal signal = PeakBlock(0.01);
  RunBlocks(*level, signal);
  Signal louder = PeakBlock(0.2);
  EXPECT_EQ(CountBlockAllocations(*level, louder), 0);
  EXPECT_NEAR(level->output.GetCurrentValue(), 20.0 * std::log10(2.5), 1e-5);
}

}  // namespace
