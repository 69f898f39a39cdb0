// The poly-tuner: its frame rule, string targets, the matching of harmonic series to strings and
// the smoothed copy each frame leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "analysis/tuner/YPolyTunerAnalyzer.h"
#include "dsp/spectral/YSpectralPeaks.h"

namespace {

// A tone with the given harmonics, of falling amplitude.
std::vector<float> HarmonicTone(double rate, double fundamental, int32_t harmonics, double seconds = 1.0) {
  std::vector<float> x(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < x.size(); ++i) {
    double v = 0.0;
    for (int32_t h = 1; h <= harmonics; ++h) {
      v += 0.5 / h * std::sin(2.0 * std::numbers::pi * fundamental * h * static_cast<double>(i) / rate);
    }
    x[i] = static_cast<float>(v);
  }
  return x;
}

void Feed(YPolyTunerAnalyzer& poly, const std::vector<float>& x) {
  for (size_t i = 0; i + 512 <= x.size(); i += 512) poly.Process(x.data() + i, 512);
}

TEST(YPolyTunerAnalyzerTest, FrameSizeAndStringTargets) {
  const struct {
    double rate;
    int32_t frame;
  } cases[] = {{44100.0, 16384}, {48000.0, 16384}, {96000.0, 32768}};
  for (const auto& c : cases) {
    YPolyTunerAnalyzer poly;
    poly.SetSampleRate(c.rate);
    EXPECT_EQ(poly.GetGeometry().frameSize, c.frame) << c.rate;
    EXPECT_DOUBLE_EQ(poly.analysis.sampleRate, c.rate);
  }
  YPolyTunerAnalyzer poly;
  for (const double bad : {0.5, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
    poly.SetSampleRate(bad);
    EXPECT_EQ(poly.GetGeometry().frameSize, 0);
    EXPECT_DOUBLE_EQ(poly.GetSampleRate(), 0.0);
  }
  EXPECT_DOUBLE_EQ(poly.GetStringFrequency(0), -1.0);
  EXPECT_NEAR(poly.GetStringFrequency(1), 82.40689, 1e-4);
  EXPECT_NEAR(poly.GetStringFrequency(6), 329.62756, 1e-4);
  poly.pitchSettings->BaseFrequency = 432.0;
  poly.pitchSettings->Notes[0] = 69;
  poly.UpdateFactors();
  EXPECT_DOUBLE_EQ(poly.GetStringFrequency(0), 432.0);
}

TEST(YPolyTunerAnalyzerTest, HarmonicToneIsFoundOnTheStringsItsSeriesFits) {
  YPolyTunerAnalyzer poly;
  poly.SetSampleRate(48000.0);
  // harmonics 1 .. 12: the 15th and 16th would sound as E4 in string 6's window
  Feed(poly, HarmonicTone(48000.0, 84.0, 12));
  for (int32_t i = 0; i < 8; ++i) {
    const bool expected = i == 1 || i == 5;
    EXPECT_EQ(poly.IsDetected(i), expected) << "string " << i;
  }
  EXPECT_NEAR(poly.GetDeviation(1), 12.0 * std::log2(84.0 / poly.GetStringFrequency(1)), 0.02);
  EXPECT_NEAR(poly.GetDeviation(1), 0.33, 0.02);
  EXPECT_NEAR(poly.GetDeviation(5), 0.35, 0.02);

  // silence then clears every flag
  Feed(poly, std::vector<float>(48000, 0.0f));
  for (int32_t i = 0; i < 8; ++i) EXPECT_FALSE(poly.IsDetected(i)) << i;
}

TEST(YPolyTunerAnalyzerTest, EachFrameLeavesTheSmoothedCopyOfItsMagnitudes) {
  for (const double rate : {48000.0, 96000.0}) {
    YPolyTunerAnalyzer poly;
    EXPECT_EQ(poly.GetSmoothedCount(), 0);
    poly.SetSampleRate(rate);
    const int32_t half = poly.GetGeometry().frameSize / 2;
    ASSERT_EQ(poly.GetSmoothedCount(), half) << rate;
    EXPECT_EQ(poly.GetSmoothedSpectrum()[half / 2], 0.0f) << "no frame yet";
    Feed(poly, HarmonicTone(rate, 110.0, 6, 0.5));
    std::vector<float> expected(static_cast<size_t>(half));
    SmoothSpectrum(poly.analysis.magnitudes.GetData(), expected.data(), half, rate);
    const float* smoothed = poly.GetSmoothedSpectrum();
    int32_t differing = 0;
    for (int32_t i = 0; i < half; ++i) differing += smoothed[i] != expected[i];
    EXPECT_EQ(differing, 0) << rate;
    const int32_t bin = static_cast<int32_t>(std::lround(110.0 * 2 * half / rate));
    EXPECT_NE(smoothed[bin], poly.analysis.magnitudes.GetData()[bin]) << "a smoothed copy, not the plain one";
  }
}

TEST(YPolyTunerAnalyzerTest, TooFewPeaksClearAndUnusedStringsKeepTheirFlags) {
  YPolyTunerAnalyzer poly;
  poly.SetSampleRate(48000.0);
  Feed(poly, HarmonicTone(48000.0, 84.0, 20));
  ASSERT_TRUE(poly.IsDetected(1));
  // a pure tone gives one peak, fewer than the four harmonics asked for
  Feed(poly, HarmonicTone(48000.0, 84.0, 1));
  EXPECT_FALSE(poly.IsDetected(1));

  Feed(poly, HarmonicTone(48000.0, 84.0, 20));
  ASSERT_TRUE(poly.IsDetected(1));
  poly.pitchSettings->Notes[1] = -1;
  poly.UpdateFactors();
  Feed(poly, HarmonicTone(48000.0, 110.0, 20));
  EXPECT_TRUE(poly.IsDetected(1)) << "a string without a note is not analysed";
  EXPECT_TRUE(poly.IsDetected(2)) << "A2 sounds";
}

TEST(YPolyTunerAnalyzerTest, OutOfRangeHarmonicCountsStayWithinTheSets) {
  for (const int32_t count : {0, 1, 12, 40}) {
    YPolyTunerAnalyzer poly;
    poly.pitchSettings->HarmonicCount = count;
    poly.SetSampleRate(48000.0);
    Feed(poly, HarmonicTone(48000.0, 84.0, 20, 0.5));
    EXPECT_TRUE(poly.IsDetected(1)) << count;
  }
}

// String 6 (E4) with four harmonics looks for its fourth harmonic from 1244.5 Hz (inclusive) to
// 1396.9 Hz: tones whose fourth harmonic lies just inside or just outside.
TEST(YPolyTunerAnalyzerTest, UpperStringsSearchAroundTheirAnchorHarmonic) {
  const struct {
    double fourth;
    bool found;
  } cases[] = {{1243.5, false}, {1245.5, true}, {1396.0, true}, {1398.0, false}};
  for (const auto& c : cases) {
    YPolyTunerAnalyzer poly;
    poly.SetSampleRate(48000.0);
    Feed(poly, HarmonicTone(48000.0, c.fourth / 4.0, 6, 0.6));
    EXPECT_EQ(poly.IsDetected(6), c.found) << c.fourth;
    if (c.found) {
      EXPECT_NEAR(poly.GetDeviation(6), 12.0 * std::log2(c.fourth / 4.0 / poly.GetStringFrequency(6)), 0.02);
    }
  }
}

// Two strings of one note: the first takes the peaks, the second finds only used ones on its first
// pass and takes them again on the second.
TEST(YPolyTunerAnalyzerTest, UsedPeaksAreTakenAgainWhenNothingElseFits) {
  YPolyTunerAnalyzer poly;
  poly.pitchSettings->Notes[0] = 40;
  poly.UpdateFactors();
  poly.SetSampleRate(48000.0);
  Feed(poly, HarmonicTone(48000.0, 84.0, 12));
  EXPECT_TRUE(poly.IsDetected(0));
  EXPECT_TRUE(poly.IsDetected(1));
  EXPECT_NEAR(poly.GetDeviation(0), poly.GetDeviation(1), 1e-12);
}

}  // namespace
