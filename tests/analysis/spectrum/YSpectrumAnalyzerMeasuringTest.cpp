#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"

namespace {

constexpr int32_t kPoints = YSpectrumAnalyzer::kCurvePoints;

class YSpectrumAnalyzerMeasuringTest : public testing::Test {
 protected:
  // seconds of a sine of amplitude a at f Hz in channel 0 and sign times it in channel 1, in
  // blocks of 256.
  void Feed(double a, double f, double seconds, float sign = 1.0f) {
    std::vector<float> left(256), right(256);
    const float* channels[2] = {left.data(), right.data()};
    const int64_t total = static_cast<int64_t>(seconds * 48000.0);
    for (int64_t done = 0; done < total; done += 256) {
      for (int32_t i = 0; i < 256; ++i) {
        left[i] = static_cast<float>(a * std::sin(2.0 * std::numbers::pi * f * (done + i) / 48000.0));
        right[i] = sign * left[i];
      }
      analyzer.AccumulateBlock(channels, 256, 2, source, true);
    }
  }
  int32_t PeakPoint(const std::vector<float>& curve) const {
    return static_cast<int32_t>(std::max_element(curve.begin(), curve.end()) - curve.begin());
  }

  YSpectrumAnalyzer analyzer;
  YSpectrumMeasuringSource source;
};

TEST_F(YSpectrumAnalyzerMeasuringTest, ASineReadsItsAmplitudeAtItsFrequency) {
  analyzer.settings.windowType = 8;  // Kaiser: a flat enough main lobe for the readings between bins
  analyzer.SetupMeasuring(source, 48000.0);
  ASSERT_EQ(source.FrameSize(), 4096);
  std::vector<float> curve(kPoints, -1.0f);
  analyzer.FinishMeasuring(source, curve.data());
  EXPECT_EQ(*std::max_element(curve.begin(), curve.end()), 0.0f);  // no frame yet: all 0

  Feed(0.5, 1000.0, 1.0);
  EXPECT_GT(source.FrameCount(), 40);
  analyzer.FinishMeasuring(source, curve.data());
  const int32_t peak = PeakPoint(curve);
  const double peakHz = 20.0 * std::pow(1000.0, peak / 1023.0);
  EXPECT_NEAR(std::log2(peakHz / 1000.0), 0.0, 0.02);
  EXPECT_NEAR(curve[peak], 0.5, 0.05);
  EXPECT_LT(curve[PeakPoint(curve) / 2], 1e-4f);  // far from the tone: nothing

  // Restarted, the old measurement is gone; the average of opposite channels is silence.
  analyzer.StartMeasuring(source);
  EXPECT_EQ(source.FrameCount(), 0);
  Feed(0.5, 1000.0, 0.5, -1.0f);
  analyzer.FinishMeasuring(source, curve.data());
  EXPECT_LT(*std::max_element(curve.begin(), curve.end()), 1e-6f);
  // Channel mode 1 hears channel 1 alone; "Freeze" stops the accumulation.
  analyzer.settings.channelMode = 1;
  analyzer.StartMeasuring(source);
  Feed(0.5, 4000.0, 0.5, -1.0f);
  analyzer.FinishMeasuring(source, curve.data());
  // Up here a grid point spans about two bins and takes their mean: below the tone's amplitude.
  EXPECT_NEAR(std::log2(20.0 * std::pow(1000.0, PeakPoint(curve) / 1023.0) / 4000.0), 0.0, 0.02);
  EXPECT_GT(curve[PeakPoint(curve)], 0.25f);
  const int32_t frames = source.FrameCount();
  analyzer.settings.freeze = true;
  Feed(0.5, 4000.0, 0.5);
  EXPECT_EQ(source.FrameCount(), frames);
}

TEST_F(YSpectrumAnalyzerMeasuringTest, PreparedCurvesAndDecibels) {
  std::vector<float> curve(kPoints), out(kPoints);
  for (int32_t k = 0; k < kPoints; ++k) curve[k] = k == 500 ? 1.0f : 0.0f;
  analyzer.settings.smoothness = 0.0;
  analyzer.ApplySmoothingSettings();
  analyzer.PrepareCurve(curve.data(), out.data(), kPoints);
  EXPECT_EQ(out, curve);  // no smoothing: a copy
  analyzer.settings.smoothness = 0.01;  // a Gaussian 10.24 points wide: 11 points either side
  analyzer.ApplySmoothingSettings();
  analyzer.PrepareCurve(curve.data(), out.data(), kPoints);
  double sum = 0.0;
  for (float v : out) sum += v;
  EXPECT_NEAR(out[495], out[505], 1e-7);  // symmetric
  EXPECT_GT(out[500], out[495]);
  EXPECT_NEAR(out[495] / out[500], std::exp(-std::pow(2.0 * 5.0 / 10.24, 2.0)), 1e-5);
  EXPECT_GT(out[489], 0.0f);
  EXPECT_EQ(out[488], 0.0f);
  EXPECT_NEAR(sum, 1.0, 1e-6);

  for (int32_t k = 0; k < kPoints; ++k) curve[k] = k == 0 ? 0.0f : k == 1 ? 10.0f : 0.5f;
  YSpectrumAnalyzer::CurveToDecibels(curve.data());
  EXPECT_FLOAT_EQ(curve[0], -200.0f);
  EXPECT_FLOAT_EQ(curve[1], 20.0f);
  EXPECT_NEAR(curve[2], -6.0206, 1e-4);
}

TEST_F(YSpectrumAnalyzerMeasuringTest, StoredCurvesRoundTripResampleOrStay) {
  std::vector<float> curve(kPoints);
  for (int32_t k = 0; k < kPoints; ++k) curve[k] = std::sin(0.01f * k) + 1e-30f * k;
  YXMLItem item(YString("SourceAnalysis"));
  YSpectrumAnalyzer::StoreComparisonCurve(curve.data(), YStoreContext{YStoreContext::kSaving, &item});
  std::vector<float> loaded(kPoints, 7.0f);
  YSpectrumAnalyzer::StoreComparisonCurve(loaded.data(), YStoreContext{0, &item});
  EXPECT_EQ(std::memcmp(loaded.data(), curve.data(), sizeof(float) * kPoints), 0);

  // 512 floats: a straight line stays a straight line over the whole grid.
  std::vector<float> half(512);
  for (int32_t k = 0; k < 512; ++k) half[k] = static_cast<float>(k);
  item.SetBinaryValue(half.data(), 512 * 4, false);
  YSpectrumAnalyzer::StoreComparisonCurve(loaded.data(), YStoreContext{0, &item});
  EXPECT_FLOAT_EQ(loaded[0], 0.0f);
  EXPECT_NEAR(loaded[1023], 511.0f, 1e-3f);
  EXPECT_NEAR(loaded[512], 511.0f * 512.0f / 1023.0f, 1e-2f);

  // Fewer than 4 bytes: the curve as it was.
  const uint8_t bytes[3] = {1, 2, 3};
  item.SetBinaryValue(bytes, 3, false);
  std::vector<float> kept = loaded;
  YSpectrumAnalyzer::StoreComparisonCurve(loaded.data(), YStoreContext{0, &item});
  EXPECT_EQ(loaded, kept);
}

}  // namespace
