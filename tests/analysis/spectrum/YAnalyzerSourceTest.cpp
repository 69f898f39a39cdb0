// A source's configuration: the samples kept between frames, the levels in use with their frame
// rates, and curve objects created, kept and deleted by the curve switches.
#include "analysis/spectrum/YAnalyzerSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks how a source turns its settings into per-level state, starting from one record that the
// tests vary before calling Configure. Slots 0 and 2 are on in that record, which is why the tests
// may cast them to the averaging and the peak-decay curve. Configure can be called again on the
// same source, and the tests then look at which curve objects and contents survived.
YAnalyzerSourceSettings SourceRecord(bool multiResolution) {
  YAnalyzerSourceSettings record;
  record.averageTime = 1.0;
  record.overlap = 0.75;
  record.multiResolution = multiResolution;
  record.curves = {true, false, true, false};
  record.fftSize = 4096;
  record.analysisRate = 48000.0;
  return record;
}

}  // namespace

TEST(YAnalyzerSourceTest, MultiResolutionSetsUpFiveLevelsAtHalvingFrameRates) {
  YAnalyzerSource source;
  source.Configure(SourceRecord(true));
  EXPECT_EQ(source.KeepCount(), 3072);
  // An overlap of 0.75 keeps 3072 of 4096 samples, so the next frame needs 1024 new ones: 46.875
  // frames per second at level 0.
  double fps = 48000.0 / 1024.0;
  for (int32_t k = 0; k < YAnalyzerSource::kLevelCount; ++k) {
    EXPECT_DOUBLE_EQ(source.FramesPerSecond(k), fps) << k;
    // The average lasts one second, so the count is the frame rate cut to an integer: 46, 23, 11,
    // 5 and 2.
    EXPECT_EQ(source.Frames(k), std::max(1, static_cast<int32_t>(fps))) << k;
    EXPECT_EQ(source.GetLevel(k).samples.GetLength(), 4096) << k;
    ASSERT_NE(source.Curve(k, 0), nullptr) << k;
    EXPECT_EQ(source.Curve(k, 1), nullptr) << k;
    ASSERT_NE(source.Curve(k, 2), nullptr) << k;
    EXPECT_FLOAT_EQ(static_cast<YSpectrumPeakDecay*>(source.Curve(k, 2))->Decay(), static_cast<float>(-1.0 / fps));
    fps *= 0.5;
  }
  EXPECT_EQ(static_cast<YSpectrumAverage*>(source.Curve(0, 0))->RingSize(), 46);

  source.Configure(SourceRecord(false));  // single resolution releases levels 1-4
  EXPECT_NE(source.Curve(0, 0), nullptr);
  for (int32_t k = 1; k < YAnalyzerSource::kLevelCount; ++k) {
    EXPECT_EQ(source.GetLevel(k).samples.GetLength(), 0) << k;
    for (int32_t slot = 0; slot < kSpectrumCurveSlots; ++slot) EXPECT_EQ(source.Curve(k, slot), nullptr);
  }
}

TEST(YAnalyzerSourceTest, ReconfiguringKeepsCurvesWhoseSizesStayAndDropsSwitchedOffOnes) {
  YAnalyzerSource source;
  YAnalyzerSourceSettings record = SourceRecord(false);
  source.Configure(record);
  YSpectrumCurve* hold = source.Curve(0, 2);
  std::vector<float> frame(2048, -7.0f);
  hold->Add(frame.data());
  record.curves = {false, false, true, true};
  source.Configure(record);
  EXPECT_EQ(source.Curve(0, 0), nullptr);
  // It has to be the same object, since `hold` is used again below; the stored -7 then shows that
  // its contents survived too.
  ASSERT_EQ(source.Curve(0, 2), hold);
  std::vector<float> out(2048);
  hold->Get(out.data());
  EXPECT_FLOAT_EQ(out[5], -7.0f);
  source.ResetCurves();
  hold->Get(out.data());
  EXPECT_FLOAT_EQ(out[5], -400.0f);
  ASSERT_NE(source.Curve(0, 3), nullptr);
}

TEST(YAnalyzerSourceTest, CorruptAveragingAndOverlapStayBounded) {
  YAnalyzerSource source;
  YAnalyzerSourceSettings record = SourceRecord(false);
  // A NaN average time ends as one frame, and a full overlap keeps no more than the frame's 4096
  // samples.
  record.averageTime = std::nan("");
  record.overlap = 1.0;
  source.Configure(record);
  EXPECT_EQ(source.Frames(0), 1);
  EXPECT_EQ(source.KeepCount(), 4096);
}
