// Pitch analysis: the phase wrap, the period estimate, the peak choice, the acceptance rules and the
// detected pitch of harmonic tones, on every processor tier.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "core/system/YException.h"
#include "dsp/spectral/YPitchFrameAnalyzer.h"
#include "dsp/spectral/YSpectralFrameSettings.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kFrame = 4096;

// A tone with its 2nd and 3rd harmonics, seconds long.
std::vector<float> Tone(double f0, double seconds) {
  std::vector<float> x(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = 2.0 * std::numbers::pi * f0 * static_cast<double>(i) / kRate;
    x[i] = static_cast<float>(0.5 * std::sin(t) + 0.25 * std::sin(2.0 * t + 0.3) + 0.15 * std::sin(3.0 * t + 1.1));
  }
  return x;
}

// Settings of N 4096 at 48 kHz with a spectrum whose largest magnitude lies at one bin.
YSpectralFrameSettings Fixed(int32_t bin, double hz) {
  YSpectralFrameSettings s;
  s.minFrequency = 50.0;
  s.maxFrequency = 2000.0;
  s.Configure(0.5, kRate, kFrame);
  s.magnitudes[bin] = 10.0f;
  s.binFrequencies[bin] = hz;
  s.largestMagnitude = 10.0f;
  s.peakMethod = 2;
  return s;
}

}  // namespace

class YPitchFrameAnalyzerTest : public YTierTest {};

TEST_P(YPitchFrameAnalyzerTest, PhaseWrap) {
  const double twoPi = 2.0 * std::numbers::pi;
  const struct {
    double d, want;
  } cases[] = {{3.5, 3.5 - twoPi}, {-3.5, -3.5 + twoPi}, {7.0, 7.0 - twoPi}, {1.0, 1.0}, {-1.0, -1.0}, {0.0, 0.0}};
  for (const auto& c : cases) EXPECT_NEAR(WrapPhaseDifference(c.d), c.want, 1e-12) << c.d;
}

TEST_P(YPitchFrameAnalyzerTest, PeriodEstimate) {
  YFFT fft;
  int32_t ratio = 0;
  std::vector<float> frame(kFrame);
  for (int32_t i = 0; i < kFrame; ++i) frame[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / 100.0));
  EXPECT_EQ(EstimatePeriod(kFrame, frame.data(), &ratio, fft), 100);
  EXPECT_EQ(ratio, 40);
  EXPECT_EQ(fft.GetSize(), 2 * kFrame);

  // Silence, and a frame with no lag left to search once the correlation turns positive again.
  std::vector<float> silence(kFrame, 0.0f);
  EXPECT_EQ(EstimatePeriod(kFrame, silence.data(), &ratio, fft), -1);
  EXPECT_EQ(ratio, -1);
  const float flat[3] = {1.0f, 1.0f, 1.0f};
  ratio = 0;
  EXPECT_EQ(EstimatePeriod(3, flat, &ratio, fft), -1);
  EXPECT_EQ(ratio, -1);
}

TEST_P(YPitchFrameAnalyzerTest, SilenceKeepsTheLastPitch) {
  YSpectralFrameSettings s = Fixed(20, 234.0);
  s.magnitudes[20] = 0.0f;
  EXPECT_EQ(s.FindProductPeak(), -1);
  EXPECT_EQ(s.peakBin, -1);

  YPitchFrameAnalyzer analyzer;
  analyzer.settings.minFrequency = 50.0;
  analyzer.settings.maxFrequency = 2000.0;
  analyzer.Setup(kRate, kFrame);
  const std::vector<float> tone = Tone(220.0, 0.5);
  analyzer.Process(tone.data(), static_cast<int32_t>(tone.size()));
  EXPECT_NEAR(analyzer.settings.detectedFrequency, 220.0, 0.22);
  // Past the frame that straddles the end of the tone, only silent frames follow.
  const std::vector<float> silence(static_cast<size_t>(kRate / 2), 0.0f);
  analyzer.Process(silence.data(), kFrame);
  const double found = analyzer.settings.detectedFrequency;
  analyzer.Process(silence.data(), static_cast<int32_t>(silence.size()));
  EXPECT_FALSE(analyzer.settings.correlationValid);
  EXPECT_EQ(analyzer.settings.detectedFrequency, found);
}

TEST_P(YPitchFrameAnalyzerTest, Stabilisation) {
  YSpectralFrameSettings s = Fixed(17, 200.0);
  s.averagingFrames = 3;
  std::vector<int32_t> accepted;
  for (int32_t frame = 1; frame <= 10; ++frame) {
    s.binFrequencies[17] = 200.0 + frame;  // a steady candidate that drifts slightly
    s.DetectPitch();
    if (s.detectedFrequency == 200.0 + frame) accepted.push_back(frame);
  }
  EXPECT_EQ(accepted, (std::vector<int32_t>{4, 7, 10}));

  // 30 % up restarts the count: recorded, then accepted three frames later.
  accepted.clear();
  for (int32_t frame = 1; frame <= 4; ++frame) {
    s.binFrequencies[17] = 273.0;
    s.DetectPitch();
    if (s.detectedFrequency == 273.0) accepted.push_back(frame);
  }
  EXPECT_EQ(accepted, (std::vector<int32_t>{4}));
}

TEST_P(YPitchFrameAnalyzerTest, SmoothingAndHarmonicMedian) {
  YSpectralFrameSettings s = Fixed(34, 400.0);
  s.smoothingActive = true;
  s.smoothing = 0.1;
  s.detectedFrequency = 100.0;
  s.AcceptPitch(34);
  EXPECT_NEAR(s.detectedFrequency, std::pow(10.0, 2.1), 1e-9);
  EXPECT_NEAR(s.detectedFrequency, 125.89, 0.01);
  EXPECT_EQ(s.detectedBin, 34);

  // 920 / 4 = 230 is more than 10 % off and left out; the median of 199, 200, 200.5 is 200.
  YSpectralFrameSettings h = Fixed(17, 200.0);
  h.harmonicCount = 3;
  const double harmonics[] = {401.0, 597.0, 920.0};
  for (int32_t k = 2; k <= 4; ++k) {
    h.magnitudes[17 * k] = 2.0f;
    h.binFrequencies[17 * k] = harmonics[k - 2];
  }
  h.AcceptPitch(17);
  EXPECT_EQ(h.detectedFrequency, 200.0);
  h.binFrequencies[17 * 3] = 612.0;  // now only 200 and 200.5: no median, the fundamental stays
  h.binFrequencies[17] = 201.0;
  h.AcceptPitch(17);
  EXPECT_EQ(h.detectedFrequency, 201.0);
}

// Harmonic tones at 48 kHz, N 4096, overlap 0.5, range 50 to 2000 Hz, by the guided method and by
// the folded spectrum; above 5000 Hz of range the guided method falls back to the folded spectrum.
TEST_P(YPitchFrameAnalyzerTest, FindsHarmonicTones) {
  struct Case {
    int32_t method;
    double maxFrequency;
  } cases[] = {{0, 2000.0}, {1, 2000.0}, {0, 5001.0}};
  for (const Case& c : cases) {
    for (double f0 : {100.0, 220.0, 440.0, 1000.0}) {
      YPitchFrameAnalyzer analyzer;
      analyzer.settings.peakMethod = c.method;
      analyzer.settings.minFrequency = 50.0;
      analyzer.settings.maxFrequency = c.maxFrequency;
      analyzer.Setup(kRate, kFrame);
      const std::vector<float> tone = Tone(f0, 1.0);
      analyzer.Process(tone.data(), static_cast<int32_t>(tone.size()));
      EXPECT_NEAR(analyzer.settings.detectedFrequency, f0, f0 * 0.001) << "method " << c.method << " max " << c.maxFrequency;
      if (c.maxFrequency >= 5001.0) {
        EXPECT_FALSE(analyzer.settings.correlationValid);
      }
    }
  }
}

// A new analyser waits for its owner: overlap 0.5, frame size 0, nothing allocated.
TEST_P(YPitchFrameAnalyzerTest, NewAnalyzerIsUnconfigured) {
  YPitchFrameAnalyzer analyzer;
  EXPECT_EQ(analyzer.GetGeometry().overlap, 0.5);
  EXPECT_EQ(analyzer.GetGeometry().frameSize, 0);
  EXPECT_EQ(analyzer.settings.magnitudes.GetLength(), 0);
  EXPECT_EQ(analyzer.settings.correlationFFT.GetSize(), 0);
  // Nothing to analyse yet: samples are ignored rather than looping on a frame of 0.
  const std::vector<float> tone = Tone(220.0, 0.1);
  analyzer.Process(tone.data(), static_cast<int32_t>(tone.size()));
  EXPECT_EQ(analyzer.GetFill(), 0);
  EXPECT_EQ(analyzer.settings.detectedFrequency, -1.0);
}

// Configure rebuilds the settings and clears the frames only once the settings know a rate.
TEST_P(YPitchFrameAnalyzerTest, ConfigureFollowsTheSettingsRate) {
  YPitchFrameAnalyzer analyzer;
  analyzer.SetFrameSize(1024);
  analyzer.Configure();  // rate 0: the frame processor alone
  const std::vector<float> tone = Tone(220.0, 0.01);
  analyzer.Process(tone.data(), 300);
  EXPECT_EQ(analyzer.GetFill(), 300);
  analyzer.SetOverlap(0.75);
  analyzer.Configure();
  EXPECT_EQ(analyzer.GetFill(), 300) << "no Reset without a rate";
  EXPECT_EQ(analyzer.GetGeometry().overlapSamples, 768);
  EXPECT_EQ(analyzer.settings.magnitudes.GetLength(), 0) << "settings not rebuilt without a rate";
  EXPECT_EQ(analyzer.settings.geometry.frameSize, 0);

  analyzer.settings.sampleRate = kRate;
  analyzer.Configure();
  EXPECT_EQ(analyzer.GetFill(), 0);
  EXPECT_EQ(analyzer.settings.geometry.frameSize, 1024);
  EXPECT_EQ(analyzer.settings.geometry.overlap, 0.75);
  EXPECT_EQ(analyzer.settings.magnitudes.GetLength(), 512);
  EXPECT_EQ(analyzer.settings.binWidth, kRate / 1024);
  EXPECT_EQ(analyzer.settings.correlationFFT.GetSize(), 2048);

  // A size that is not a power of two is refused before anything changes.
  analyzer.SetFrameSize(1000);
  EXPECT_THROW(analyzer.Configure(), YException);
}

// Released buffers can be released again, and an analyser released on the way still works
// once configured again.
TEST_P(YPitchFrameAnalyzerTest, ReleasePitchBuffersIsRepeatable) {
  YSpectralFrameSettings never;
  ReleasePitchBuffers(never);
  EXPECT_EQ(never.magnitudes.GetLength(), 0);

  YPitchFrameAnalyzer analyzer;
  analyzer.settings.minFrequency = 50.0;
  analyzer.settings.maxFrequency = 2000.0;
  analyzer.Setup(kRate, kFrame);
  ASSERT_EQ(analyzer.settings.magnitudes.GetLength(), kFrame / 2);
  for (int32_t round = 0; round < 2; ++round) {
    ReleasePitchBuffers(analyzer.settings);
    const YSpectralFrameSettings& s = analyzer.settings;
    EXPECT_EQ(s.magnitudes.GetCapacity(), 0);
    EXPECT_EQ(s.phases.GetCapacity(), 0);
    EXPECT_EQ(s.productSpectrum.GetCapacity(), 0);
    EXPECT_EQ(s.binFrequencies.GetCapacity(), 0);
    EXPECT_EQ(s.previousPhases.GetCapacity(), 0);
    EXPECT_EQ(s.correlationFFT.GetSize(), 0);
    EXPECT_EQ(s.lastBin, 0);
    EXPECT_EQ(s.geometry.frameSize, 0);
  }
  // Frames arriving while released find nothing to analyse into, and do not crash.
  const std::vector<float> tone = Tone(220.0, 0.5);
  analyzer.Process(tone.data(), static_cast<int32_t>(tone.size()));
  EXPECT_EQ(analyzer.settings.detectedFrequency, -1.0);
  analyzer.Setup(kRate, kFrame);
  analyzer.Process(tone.data(), static_cast<int32_t>(tone.size()));
  EXPECT_NEAR(analyzer.settings.detectedFrequency, 220.0, 0.22);
}

INSTANTIATE_TEST_SUITE_P(Tiers, YPitchFrameAnalyzerTest, ::testing::ValuesIn(kTierLevels), TierName);
