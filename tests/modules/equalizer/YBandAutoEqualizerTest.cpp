#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "model/equalizer/YBandResponse.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"
#include "modules/equalizer/YBandAutoEqualizer.h"

namespace {

constexpr int32_t kGridBins = YAutoEqualizer::kBins;

// A peak of gain dB at bin centre, as an analysis difference might ask for one.
std::vector<float> PeakCurve(double gain, int32_t centre) {
  std::vector<float> curve(kGridBins);
  for (int32_t k = 0; k < kGridBins; ++k) {
    const double d = (k - centre) / 40.0;
    curve[k] = static_cast<float>(gain * std::exp(-d * d));
  }
  return curve;
}

class YBandAutoEqualizerTest : public YTierTest {
 protected:
  void SetUp() override {
    YTierTest::SetUp();
    if (IsSkipped()) return;
    engine.bandCount = 6;
    engine.SetBandCount(true);
    autoEq.equalizer = &engine;
    autoEq.SetSampleRate(48000.0);
  }
  // Every band as its fields stand, to compare a before and an after.
  std::vector<double> Snapshot() const {
    std::vector<double> v;
    for (int32_t i = 0; i < engine.bands.Count(); ++i) {
      const YEqualizerBand& b = engine.bands[i];
      v.insert(v.end(), {b.Enabled ? 1.0 : 0.0, static_cast<double>(b.Type), b.X, b.Y, b.Q,
                         static_cast<double>(b.Order), b.AppliedX, b.AppliedY, b.AppliedQ});
    }
    return v;
  }

  YDynamicBandEqualizer engine;
  YBandAutoEqualizer autoEq;
};

TEST_P(YBandAutoEqualizerTest, FittedBandsReplaceTheEnginesBands) {
  engine.bands[0].Mute = true;
  engine.bands[0].HarmonicsDepth = 0.5;
  std::vector<YAdaptionBand> fitted = {{1000.0, 4.5, 2.0, 0}, {120.0, -3.0, 0.7, 6}};
  autoEq.WriteBands(fitted);
  ASSERT_EQ(engine.bands.Count(), 6);
  for (int32_t i = 0; i < 2; ++i) {
    const YEqualizerBand& band = engine.bands[i];
    const double q = (fitted[i].q - 20.0) / 19.95;
    EXPECT_TRUE(band.Enabled);
    EXPECT_EQ(band.Type, fitted[i].bandType);
    EXPECT_EQ(band.Y, fitted[i].gain);
    EXPECT_DOUBLE_EQ(band.X, std::log10(fitted[i].frequency));
    EXPECT_NEAR(band.Q, q * q * q * q, 1e-14);
    EXPECT_EQ(band.Order, 5);
    EXPECT_EQ(band.AppliedX, band.X);
    EXPECT_EQ(band.AppliedY, band.Y);
    EXPECT_EQ(band.AppliedQ, band.Q);
  }
  // The rest of a written band is a fresh band's.
  EXPECT_FALSE(engine.bands[0].Mute);
  EXPECT_EQ(engine.bands[0].HarmonicsDepth, 0.0);
  for (int32_t i = 2; i < 6; ++i) EXPECT_FALSE(engine.bands[i].Enabled) << i;
  EXPECT_TRUE(engine.updatePending.load());
}

TEST_P(YBandAutoEqualizerTest, TheBandCountFollowsTheSettingAndTheEngine) {
  struct Case {
    int32_t maxBars;
    int32_t written;
  };
  // A count out of the setting's range fits one band; above the engine's count, the engine's.
  for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{32, 6}, Case{0, 1}, Case{-3, 1}}) {
    autoEq.maxAdaptionBars = c.maxBars;
    std::vector<float> curve = PeakCurve(6.0, 600);
    autoEq.Equalize(curve.data());
    int32_t enabled = 0;
    for (int32_t i = 0; i < engine.bands.Count(); ++i) enabled += engine.bands[i].Enabled ? 1 : 0;
    EXPECT_EQ(enabled, c.written) << c.maxBars;
    for (int32_t i = 0; i < c.written; ++i) EXPECT_TRUE(engine.bands[i].Enabled) << c.maxBars << " " << i;
  }
  // One band: the peak, boosting, near its bin.
  autoEq.maxAdaptionBars = 1;
  std::vector<float> curve = PeakCurve(6.0, 600);
  autoEq.Equalize(curve.data());
  EXPECT_GT(engine.bands[0].Y, 0.0);
  EXPECT_NEAR(engine.bands[0].X, std::log10(autoEq.GridFrequencies()[600]), 4 * 3.0 / 1023.0);
}

TEST_P(YBandAutoEqualizerTest, PrepareCurveLimitsShiftsAndShapes) {
  const float* grid = autoEq.GridFrequencies();
  EXPECT_FLOAT_EQ(grid[0], 20.0f);
  EXPECT_FLOAT_EQ(grid[1023], 20000.0f);
  std::vector<float> ramp(kGridBins);
  for (int32_t k = 0; k < kGridBins; ++k) ramp[k] = static_cast<float>(k % 37) * 0.25f - 3.0f;
  // j: first bin at or above 100 Hz; l: last bin at or below 5 kHz.
  autoEq.adaptionFrequencyMin = 100.0;
  autoEq.adaptionFrequencyMax = 5000.0;
  int32_t j = 0, l = kGridBins - 1;
  while (grid[j] < 100.0f) ++j;
  while (grid[l] > 5000.0f) --l;

  std::vector<float> curve = ramp;
  autoEq.PrepareCurve(curve.data(), 0.0f);
  for (int32_t k = 0; k < kGridBins; ++k) {
    const float expected = k < j || k >= l ? 0.0f : ramp[k];
    ASSERT_NEAR(curve[k], expected, 1e-5f) << k;  // the default envelope changes nothing
  }
  curve = ramp;
  autoEq.PrepareCurve(curve.data(), YAutoEqualizer::kContinueEdges);
  for (int32_t k = 0; k < kGridBins; ++k) {
    const float expected = k < j ? ramp[j] : k >= l ? ramp[l] : ramp[k];
    ASSERT_NEAR(curve[k], expected, 1e-5f) << k;
  }
  autoEq.neverAmplify = true;
  curve = ramp;
  autoEq.PrepareCurve(curve.data(), 0.0f);
  const float top = std::max(0.0f, *std::max_element(ramp.begin() + j, ramp.begin() + l));
  for (int32_t k = j; k < l; ++k) ASSERT_NEAR(curve[k], ramp[k] - top, 1e-5f) << k;
  autoEq.neverAmplify = false;

  // (0, 0)-(1, 0.5): every bin's magnitude halved, its sign kept.
  autoEq.shapingEnvelope.DeletePoints();
  autoEq.shapingEnvelope.AddPoint(0.0, 0.0);
  autoEq.shapingEnvelope.AddPoint(1.0, 0.5);
  autoEq.shapingEnvelope.Changed();
  curve = ramp;
  autoEq.PrepareCurve(curve.data(), 0.0f);
  for (int32_t k = j; k < l; ++k) ASSERT_NEAR(curve[k], 0.5f * ramp[k], 1e-5f) << k;

  // An empty range: every bin the fill, nothing shaped.
  autoEq.adaptionFrequencyMin = 8000.0;
  autoEq.adaptionFrequencyMax = 200.0;
  curve = ramp;
  autoEq.PrepareCurve(curve.data(), 0.0f);
  for (float v : curve) ASSERT_EQ(v, 0.0f);
}

TEST_P(YBandAutoEqualizerTest, EqualizeNeedsBothAnalysesAndKeepsTheBandsOnBadData) {
  for (int32_t k = 0; k < kGridBins; ++k) {
    autoEq.ownAnalysis[k] = 0.5f;
    autoEq.referenceAnalysis[k] = static_cast<float>(0.5 * std::pow(10.0, PeakCurve(6.0, 500)[k] / 20.0));
  }
  const std::vector<double> before = Snapshot();
  autoEq.ownAnalysisDefined = true;
  EXPECT_FALSE(autoEq.PerformEqualize());  // the reference is not defined
  EXPECT_EQ(Snapshot(), before);

  autoEq.referenceAnalysisDefined = true;
  std::array<float, YAutoEqualizer::kBins> reference = autoEq.referenceAnalysis;
  autoEq.referenceAnalysis.fill(0.7f);  // the same shape: a correction of 0 dB
  EXPECT_FALSE(autoEq.PerformEqualize());
  EXPECT_EQ(Snapshot(), before);

  autoEq.referenceAnalysis = reference;
  autoEq.referenceAnalysis[300] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(autoEq.PerformEqualize());
  EXPECT_EQ(Snapshot(), before) << "a failed fit writes no band";
  EXPECT_EQ(autoEq.equalizedCount, 0);

  autoEq.referenceAnalysis = reference;
  EXPECT_TRUE(autoEq.PerformEqualize());
  EXPECT_EQ(autoEq.equalizedCount, 1);
  // Both normalised to their peaks: the correction cuts everywhere but at the peak.
  EXPECT_TRUE(engine.bands[0].Enabled);
  EXPECT_LT(engine.bands[0].Y, 0.0);
  EXPECT_NE(Snapshot(), before);
}

// What a command's change callback does: the running flag the opposite of the new value, then the
// toggle.
void Command(YAutoEqualizer& autoEq, bool on, bool reference) {
  autoEq.analysisRunning.store(!on);
  if (reference) {
    autoEq.ToggleReferenceAnalysis(false);
  } else {
    autoEq.ToggleOwnAnalysis();
  }
}

void FeedTone(YAutoEqualizer& autoEq, double f) {
  std::vector<float> block(512);
  const float* channels[1] = {block.data()};
  for (int32_t b = 0; b < 60; ++b) {
    for (int32_t i = 0; i < 512; ++i) {
      block[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * f * (b * 512 + i) / 48000.0));
    }
    autoEq.analyzer.AccumulateBlock(channels, 512, 1, autoEq.accumulator, true);
  }
}

int32_t PeakOf(const std::array<float, YAutoEqualizer::kBins>& curve) {
  return static_cast<int32_t>(std::max_element(curve.begin(), curve.end()) - curve.begin());
}

TEST_P(YBandAutoEqualizerTest, TogglesRecordEachSlotAndSwitchTheBandStage) {
  autoEq.ownAnalysisDefined = true;
  Command(autoEq, true, false);  // analyse target on
  EXPECT_TRUE(autoEq.analysisRunning.load());
  EXPECT_FALSE(autoEq.ownAnalysisDefined);
  EXPECT_FALSE(engine.enabled);
  FeedTone(autoEq, 1000.0);
  Command(autoEq, false, false);  // off: finished into its slot
  EXPECT_FALSE(autoEq.analysisRunning.load());
  EXPECT_TRUE(autoEq.ownAnalysisDefined);
  EXPECT_TRUE(engine.enabled);
  const int32_t ownPeak = PeakOf(autoEq.ownAnalysis);
  EXPECT_NEAR(20.0 * std::pow(1000.0, ownPeak / 1023.0), 1000.0, 20.0);

  // A second command switched on while one runs restarts the accumulation for its own slot.
  Command(autoEq, true, false);
  FeedTone(autoEq, 300.0);
  Command(autoEq, true, true);  // analyse source on
  EXPECT_TRUE(autoEq.analysisRunning.load());
  EXPECT_FALSE(autoEq.referenceAnalysisDefined);
  FeedTone(autoEq, 5000.0);
  Command(autoEq, false, true);
  EXPECT_TRUE(autoEq.referenceAnalysisDefined);
  EXPECT_FALSE(autoEq.ownAnalysisDefined);  // its analysis was switched on and never finished
  EXPECT_NEAR(20.0 * std::pow(1000.0, PeakOf(autoEq.referenceAnalysis) / 1023.0), 5000.0, 100.0);
  // The 300 Hz tone came before the restart.
  const int32_t at300 = static_cast<int32_t>(std::lround(std::log10(300.0 / 20.0) * 1023.0 / 3.0));
  EXPECT_LT(autoEq.referenceAnalysis[at300], 1e-4f);
  EXPECT_TRUE(engine.enabled);
}

// The toggles and a successful equalize end by refreshing the panel and setting the rate again,
// which applies the analyzer's smoothing as the owner last handed it over.
class PanelCountingAutoEqualizer final : public YBandAutoEqualizer {
 public:
  void RefreshPanel() override { ++refreshes; }
  int32_t refreshes = 0;
};

TEST(YAutoEqualizerTest, TogglesAndEqualizeRefreshThePanelAndApplyTheSmoothing) {
  YDynamicBandEqualizer engine;
  engine.bandCount = 6;
  engine.SetBandCount(true);
  PanelCountingAutoEqualizer autoEq;
  autoEq.equalizer = &engine;
  autoEq.SetSampleRate(48000.0);
  autoEq.analyzer.settings.smoothness = 0.1;
  Command(autoEq, true, false);
  EXPECT_EQ(autoEq.refreshes, 1);
  EXPECT_NEAR(autoEq.analyzer.smoother.WidestWidth(), 102.4, 1e-9);
  FeedTone(autoEq, 1000.0);
  autoEq.analyzer.settings.smoothness = 0.0;
  Command(autoEq, false, false);
  EXPECT_EQ(autoEq.refreshes, 2);
  EXPECT_EQ(autoEq.analyzer.smoother.KernelCount(), 0);  // no smoothing: prepared curves are copies
  Command(autoEq, true, true);
  FeedTone(autoEq, 4000.0);
  Command(autoEq, false, true);
  EXPECT_EQ(autoEq.refreshes, 4);
  ASSERT_TRUE(autoEq.PerformEqualize());
  EXPECT_EQ(autoEq.refreshes, 5);
  // A correction below 0.01 dB changes nothing and refreshes nothing.
  autoEq.ownAnalysis = autoEq.referenceAnalysis;
  EXPECT_FALSE(autoEq.PerformEqualize());
  EXPECT_EQ(autoEq.refreshes, 5);
}

TEST(YAutoEqualizerTest, AttachRegistersTheCurvesThatTheTogglesShow) {
  YBandAutoEqualizer hidden;
  hidden.Attach(nullptr, 1, false);
  EXPECT_EQ(hidden.analyzer.CurveGraphCount(), 0);

  YDynamicBandEqualizer engine;
  engine.bandCount = 6;
  engine.SetBandCount(true);
  YBandAutoEqualizer autoEq;
  autoEq.equalizer = &engine;
  autoEq.SetSampleRate(48000.0);
  autoEq.Attach(nullptr, 1, true);
  autoEq.Attach(nullptr, 1, true);  // listed once
  EXPECT_EQ(autoEq.analyzer.CurveGraphCount(), 3);
  EXPECT_EQ(autoEq.ownAnalysisCurve.bindings.slope, &autoEq.analyzer.settings.slope);
  EXPECT_FALSE(autoEq.liveCurve.shown || autoEq.ownAnalysisCurve.shown || autoEq.referenceAnalysisCurve.shown);

  Command(autoEq, true, false);
  EXPECT_TRUE(autoEq.liveCurve.shown);
  EXPECT_EQ(autoEq.liveCurveKind, YAutoEqualizer::kOwnCurveKind);
  FeedTone(autoEq, 1000.0);
  autoEq.UpdateLiveCurve();
  std::array<float, kGridBins> sofar{}, shown{};
  autoEq.analyzer.FinishMeasuring(autoEq.accumulator, sofar.data());
  autoEq.liveCurve.GetSpectrum(shown.data());
  EXPECT_EQ(shown, sofar);
  EXPECT_GT(PeakOf(shown), 0);

  Command(autoEq, false, false);
  EXPECT_FALSE(autoEq.liveCurve.shown);
  EXPECT_TRUE(autoEq.ownAnalysisCurve.shown);
  EXPECT_FALSE(autoEq.referenceAnalysisCurve.shown);
  autoEq.ownAnalysisCurve.GetSpectrum(shown.data());
  EXPECT_EQ(shown, autoEq.ownAnalysis);
  // Only the own curve is shown: the views' update normalises against it.
  autoEq.analyzer.UpdateViews();
  EXPECT_GT(autoEq.analyzer.normalizationLevel, 0.0f);
  autoEq.analyzer.UnregisterCurveGraph(autoEq.liveCurve);
  EXPECT_EQ(autoEq.analyzer.CurveGraphCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Tiers, YBandAutoEqualizerTest, testing::ValuesIn(kTierLevels), ::TierName);

}  // namespace
