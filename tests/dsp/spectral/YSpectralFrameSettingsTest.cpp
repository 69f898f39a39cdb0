// The analysis settings record: derived geometry, bin range, averaging and smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/YDspTestSupport.h"
#include "dsp/spectral/YSpectralFrameSettings.h"

namespace {

using dsp_test::kTwoPi;

// Checks what Configure derives from overlap, sample rate and frame size, and what becomes of
// those values when an input gives nothing to derive from. Configure sizes the per-bin arrays,
// clears the detection state and fills in bin range, averaging count and smoothing amount. The
// tests also change an input field such as minFrequency or averagingTime and call the matching
// Compute method, which works on the geometry and rate left by the last Configure. The averaging
// count has to be computed before the smoothing amount, which scales with it.
TEST(YSpectralFrameSettingsTest, Defaults) {
  YSpectralFrameSettings s;
  EXPECT_EQ(s.geometry.frameSize, 0);
  EXPECT_EQ(s.geometry.overlap, 0.875);
  EXPECT_EQ(s.sampleRate, 0.0);
  EXPECT_EQ(s.peakBin, 0);
  EXPECT_EQ(s.smoothingSpeed, 1.0);
  EXPECT_FALSE(s.smoothingActive);
  EXPECT_EQ(s.minLevel, -1.0);
  EXPECT_EQ(s.minFrequency, 20.0);
  EXPECT_EQ(s.maxFrequency, 1000.0);
  EXPECT_EQ(s.detectedBin, -1);
  EXPECT_EQ(s.detectedFrequency, -1.0);
  EXPECT_EQ(s.correlationFFT.GetSize(), 0);
  EXPECT_TRUE(s.correlationFFT.GetDivideInverse());
  EXPECT_EQ(s.correlationFFT.GetGain(), 1.0f);
  EXPECT_EQ(s.magnitudes.GetLength(), 0);
}

TEST(YSpectralFrameSettingsTest, ConfigureAt4096And48kHz) {
  YSpectralFrameSettings s;
  // Stale values, all different from what a reset leaves, so the checks below fail if Configure
  // skips one.
  s.peakBin = 12;
  s.detectedBin = 40;
  s.detectedFrequency = 440.0;
  s.stableCountdown = 3;
  s.lastCandidate = 2.0;
  s.previousPhases.SetLengthAndFit(5);
  // Index 4 lies inside the new length of 2048, so growing the array without zeroing it would keep
  // the 1.5.
  s.previousPhases[4] = 1.5;
  s.Configure(0.875, 48000.0, 4096);

  EXPECT_EQ(s.geometry.overlapSamples, 3584);
  EXPECT_EQ(s.geometry.GetHop(), 512);
  EXPECT_EQ(s.geometry.overlapFraction, 0.875);
  // The phase advance of bin 1 over one hop: 512 / 4096 = 0.125 of a turn.
  EXPECT_DOUBLE_EQ(s.phaseStep, kTwoPi * 0.125);
  EXPECT_EQ(s.binWidth, 11.71875);
  EXPECT_DOUBLE_EQ(s.binsPerHertz, 4096.0 / 48000.0);
  EXPECT_EQ(s.firstBin, 1);  // floor(20 / 11.71875)
  EXPECT_EQ(s.lastBin, 86);  // ceil(1000 / 11.71875)

  for (const auto* array : {&s.magnitudes, &s.phases, &s.productSpectrum}) {
    EXPECT_EQ(array->GetLength(), 2048);
    EXPECT_EQ(array->GetCapacity(), 2048);
  }
  EXPECT_EQ(s.binFrequencies.GetLength(), 2048);
  ASSERT_EQ(s.previousPhases.GetLength(), 2048);
  for (int32_t i = 0; i < 2048; ++i) ASSERT_EQ(s.previousPhases[i], 0.0) << i;

  EXPECT_EQ(s.peakBin, -1);
  EXPECT_EQ(s.detectedBin, -1);
  EXPECT_EQ(s.detectedFrequency, -1.0);
  EXPECT_EQ(s.stableCountdown, 0);
  EXPECT_EQ(s.lastCandidate, 0.0);
  EXPECT_FALSE(s.smoothingActive);  // speed 1: no smoothing

  // Odd bin counts use the power-of-two capacity from 3 up, exact below.
  s.Configure(0.5, 48000.0, 6);
  // 6 / 2 = 3 bins.
  EXPECT_EQ(s.magnitudes.GetLength(), 3);
  EXPECT_EQ(s.magnitudes.GetCapacity(), 4);
  s.Configure(0.5, 48000.0, 4);
  EXPECT_EQ(s.magnitudes.GetCapacity(), 2);
}

TEST(YSpectralFrameSettingsTest, BinRange) {
  struct Case {
    double minFrequency, maxFrequency;
    int32_t firstBin, lastBin;
  };
  // N 4096 at 48 kHz: 11.71875 Hz per bin, bins 0 .. 2047.
  const Case cases[] = {
      {20, 1000, 1, 86},   {0, 24000, 0, 2047},   {-50, 1e9, 0, 2047}, {12, 24, 1, 3},
      {500, 100, 42, 42},  {30000, 40000, 2047, 2047},
  };
  YSpectralFrameSettings s;
  s.Configure(0.875, 48000.0, 4096);
  // Limits divide by the bin width, round outwards and are clamped: 12 Hz is bin 1.02, down to 1,
  // and 24 Hz is 2.05, up to 3. With 500 and 100 the upper bin would be 9, below the first, so it
  // is raised to 42.
  for (const Case& c : cases) {
    s.minFrequency = c.minFrequency;
    s.maxFrequency = c.maxFrequency;
    s.ComputeBinRange();
    EXPECT_EQ(s.firstBin, c.firstBin) << c.minFrequency << " " << c.maxFrequency;
    EXPECT_EQ(s.lastBin, c.lastBin) << c.minFrequency << " " << c.maxFrequency;
  }
}

TEST(YSpectralFrameSettingsTest, AveragingAndSmoothing) {
  YSpectralFrameSettings s;
  s.smoothingSpeed = 0.5;
  s.averagingTime = 0.001;  // 48 samples: 0.09375 hops rounds to 0
  s.Configure(0.875, 48000.0, 4096);
  EXPECT_EQ(s.averagingFrames, 0);
  EXPECT_TRUE(s.smoothingActive);
  // Zero averaging frames still count as one hop here, otherwise the amount would be 0. The 0.0625
  // is 0.5 to the fourth power.
  EXPECT_DOUBLE_EQ(s.smoothing, 512 * (20 * 0.0625 + 0.01) / 48000);

  s.averagingTime = 0.1;  // 9.375 hops
  s.ComputeAveragingFrames();
  EXPECT_EQ(s.averagingFrames, 9);
  s.ComputeSmoothing();
  EXPECT_DOUBLE_EQ(s.smoothing, 9 * 512 * (20 * 0.0625 + 0.01) / 48000);

  // Ties go to the even neighbour (exact values: 65536 Hz, hop 512).
  s.Configure(0.875, 65536.0, 4096);
  // 0.01953125 s is 1280 samples or 2.5 hops, giving 2, and 0.02734375 s is 3.5 hops, giving 4.
  // Rounding halves up would give 3 for the first.
  for (const auto& [time, frames] : {std::pair{0.01953125, 2}, std::pair{0.02734375, 4}, std::pair{0.0, 0}}) {
    s.averagingTime = time;
    s.ComputeAveragingFrames();
    EXPECT_EQ(s.averagingFrames, frames) << time;
  }

  // Speed 1 switches smoothing off and keeps the last amount.
  const double last = s.smoothing;
  s.smoothingSpeed = 1.0;
  s.ComputeSmoothing();
  EXPECT_FALSE(s.smoothingActive);
  EXPECT_EQ(s.smoothing, last);
}

TEST(YSpectralFrameSettingsTest, WithoutSampleRateTheDerivedValuesStay) {
  YSpectralFrameSettings s;
  s.firstBin = 7;
  s.lastBin = 9;
  s.averagingFrames = 3;
  s.smoothingSpeed = 0.5;
  s.Configure(0.875, 0.0, 4096);
  EXPECT_EQ(s.firstBin, 7);
  EXPECT_EQ(s.lastBin, 9);
  EXPECT_EQ(s.averagingFrames, 3);
  // Speed 0.5 asks for smoothing, but without a rate it stays off.
  EXPECT_FALSE(s.smoothingActive);
  EXPECT_EQ(s.binWidth, 0.0);
  EXPECT_EQ(s.binsPerHertz, 0.0);
  EXPECT_EQ(s.magnitudes.GetLength(), 2048);

  // N 0 with a sample rate: empty arrays, bin range 0 .. 0, no division by zero.
  s.Configure(0.875, 48000.0, 0);
  EXPECT_EQ(s.magnitudes.GetLength(), 0);
  EXPECT_EQ(s.magnitudes.GetCapacity(), 0);
  EXPECT_EQ(s.firstBin, 0);
  EXPECT_EQ(s.lastBin, 0);
  EXPECT_EQ(s.binWidth, 0.0);
  // The hop is 0 too, so time cannot be counted in hops and the 3 set at the start survives, while
  // the bin range is overwritten.
  EXPECT_EQ(s.averagingFrames, 3);
}

TEST(YSpectralFrameSettingsTest, NegativeFrameSizeIsTheEmptyFrame) {
  for (int32_t size : {-8, -1, std::numeric_limits<int32_t>::min()}) {
    YSpectralFrameSettings s;
    s.averagingTime = 0.01;
    s.smoothingSpeed = 0.5;
    s.Configure(0.875, 48000.0, 4096);
    // The second call follows a full set-up, so the arrays and derived values of size 4096 have to
    // be emptied, not just left at their defaults.
    s.Configure(0.875, 48000.0, size);
    EXPECT_EQ(s.geometry.frameSize, 0) << size;
    EXPECT_EQ(s.geometry.GetHop(), 0) << size;
    EXPECT_EQ(s.geometry.overlapSamples, 0) << size;
    EXPECT_EQ(s.binWidth, 0.0) << size;
    EXPECT_EQ(s.magnitudes.GetLength(), 0) << size;
    EXPECT_EQ(s.previousPhases.GetCapacity(), 0) << size;
    EXPECT_EQ(s.firstBin, 0) << size;
    EXPECT_EQ(s.lastBin, 0) << size;
    // A negative hop reaching the formula would make the amount negative.
    EXPECT_GE(s.smoothing, 0.0) << size;
  }
}

}  // namespace
