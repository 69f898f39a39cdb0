// The generator's custom sample, the wave analysis, the sample analysis (pitch, periods, averaging,
// detection modes, messages) and the two period resamplers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/text/YValueText.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/generator/YPeriodResampling.h"
#include "model/generator/YSignalGenerator.h"

namespace {

using core_test::ExpectThrows;
using generator_test::kPi;
using generator_test::kSize;
using generator_test::MakeGenerator;

constexpr double kRate = 48000.0;

// One channel at 48 kHz whose sample i is value(i).
template <typename Value>
void FillSample(YSampleBuffer& b, int32_t length, Value value) {
  b.Setup(1, kRate, length, YClearSamples::No);
  for (int32_t i = 0; i < length; ++i) b.Channel(0)[i] = static_cast<float>(value(i));
}

// A 480 Hz tone of 100-sample periods, each starting exactly at 0 so the rising zero crossings fall
// on whole samples; harmonic2(k) is the second-harmonic share of period k.
double Tone(int32_t i, double (*harmonic2)(int32_t)) {
  const double x = 2.0 * kPi * (i % 100) / 100.0;
  return 0.5 * (std::sin(x) + harmonic2(i / 100) * std::sin(2.0 * x));
}
double NoSecondHarmonic(int32_t) { return 0.0; }

// The circular distance of two phases in cycles.
double PhaseDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 1.0 - d);
}

// The text between two markers of the message.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  if (a == std::string::npos) return "<missing " + from + ">";
  const size_t b = text.find(to, a + from.size());
  if (b == std::string::npos) return "<missing " + to + ">";
  return text.substr(a + from.size(), b - a - from.size());
}

}  // namespace

TEST(YSignalGeneratorSampleTest, AnEmptyCustomSampleThrowsAndChangesNothing) {
  auto g = MakeGenerator();
  g->CustomSampleLoaded = 0;
  g->CustomSampleWave[5] = 0.125f;
  YSampleBuffer empty;
  ExpectThrows([&] { g->SetCustomSample(empty); }, "The specified sample is empty.", 0);
  EXPECT_EQ(g->CustomSampleLoaded, 0);
  EXPECT_EQ(g->CustomSampleWave[5], 0.125f);
  EXPECT_FALSE(g->EditPending.load());
}

TEST(YSignalGeneratorSampleTest, ACustomSampleIsResampledAndOnlyLoudOnesAreScaled) {
  struct Case {
    double peak;
    double expectedPeak;
  };
  for (const Case c : {Case{0.5, 0.5}, Case{2.0, 1.0}}) {
    auto g = MakeGenerator();
    g->HarmonicsDirty.store(true);
    YSampleBuffer sample;
    // One cycle of 4096 samples: the sinc resampler leaves a smooth sine at the new length.
    FillSample(sample, 4096, [&](int32_t i) { return c.peak * std::sin(2.0 * kPi * i / 4096.0); });
    g->SetCustomSample(sample);
    ASSERT_EQ(sample.Length(), kSize);  // the caller's buffer itself
    EXPECT_EQ(g->CustomSampleLoaded, 1);
    EXPECT_TRUE(g->EditPending.load());
    EXPECT_FALSE(g->HarmonicsDirty.load());
    // The resampled sine (its peak within the kernel's ripple of the original) ...
    float resampledPeak = 0.0f;
    for (int32_t i = 0; i < kSize; ++i) resampledPeak = std::max(resampledPeak, std::fabs(sample.Channel(0)[i]));
    EXPECT_NEAR(resampledPeak, c.peak, 1e-4 * c.peak);
    for (int32_t i = 100; i < kSize - 100; ++i) {
      ASSERT_NEAR(sample.Channel(0)[i], c.peak * std::sin(2.0 * kPi * i / kSize), 1e-4 * c.peak) << i;
    }
    // ... is the wave, divided by its peak only when that exceeds 1.
    const float scale = resampledPeak > 1.0f ? 1.0f / resampledPeak : 1.0f;
    float peak = 0.0f;
    for (int32_t i = 0; i < kSize; ++i) {
      ASSERT_EQ(g->CustomSampleWave[i], sample.Channel(0)[i] * scale) << i;
      peak = std::max(peak, std::fabs(g->CustomSampleWave[i]));
    }
    EXPECT_NEAR(peak, c.expectedPeak, 1e-4);

    g->HarmonicsDirty.store(true);
    g->ClearCustomSample();
    EXPECT_EQ(g->CustomSampleLoaded, 0);
    EXPECT_FALSE(g->HarmonicsDirty.load());
  }
}

TEST(YSignalGeneratorSampleTest, AnalyzeWaveGivesRootMagnitudesAndSinePhases) {
  struct Case {
    uint8_t normalize;
    double phase;  // of the analysed partial, in cycles of a sine
    double expectedMagnitude;
  };
  const Case cases[] = {{0, 0.0, 0.5}, {0, 0.25, 0.5}, {0, 0.6, 0.5}, {1, 0.0, 1.0}};
  for (const Case& c : cases) {
    auto g = MakeGenerator();
    g->Normalize = c.normalize;
    std::vector<float> cycle(kSize);
    for (int32_t i = 0; i < kSize; ++i) cycle[i] = static_cast<float>(0.25 * std::sin(2.0 * kPi * (i / 8192.0 + c.phase)));
    float magnitudes[256];
    float phases[256];
    g->AnalyzeWave(cycle.data(), magnitudes, phases);
    EXPECT_NEAR(magnitudes[0], c.expectedMagnitude, 1e-4) << "phase " << c.phase;
    EXPECT_LT(PhaseDistance(phases[0], c.phase), 1e-5) << "phase " << c.phase << " got " << phases[0];
    for (int32_t k = 1; k < 256; ++k) {
      ASSERT_LT(magnitudes[k], 0.01f) << k;
      ASSERT_EQ(phases[k], 0.0f) << k;  // silent harmonics carry no phase
    }
    EXPECT_EQ(g->Mode, YGeneratorMode::Harmonics);
    EXPECT_EQ(g->HarmonicCount, 256);
  }
}

TEST(YSignalGeneratorSampleTest, UseSampleShapeOfASineGivesTheFirstHarmonicOnly) {
  auto g = MakeGenerator();
  g->Normalize = 1;
  ASSERT_EQ(g->Mode, YGeneratorMode::Normal);  // a new generator holds a sine
  g->UseSampleShape();
  EXPECT_EQ(g->Mode, YGeneratorMode::Harmonics);
  EXPECT_NEAR(g->EditHarmonics.Magnitudes[0], 1.0f, 1e-6);
  for (int32_t k = 1; k < 256; ++k) ASSERT_LT(g->EditHarmonics.Magnitudes[k], 0.01f) << k;
  EXPECT_EQ(g->ActiveHarmonics.Magnitudes[0], g->EditHarmonics.Magnitudes[0]);

  // Only Normal mode has a shape to convert.
  g->EditHarmonics.Magnitudes[0] = 0.25f;
  g->UseSampleShape();
  EXPECT_EQ(g->EditHarmonics.Magnitudes[0], 0.25f);
}

TEST(YSignalGeneratorSampleTest, ShortOrUnpitchedSamplesLeaveAMessageAndNoAnalysis) {
  struct Case {
    const char* name;
    int32_t length;
    double (*value)(int32_t);
    const char* message;
  };
  const Case cases[] = {
      {"8191 frames", 8191, [](int32_t i) { return Tone(i, NoSecondHarmonic); }, "Sample was not loaded or is too short."},
      {"silence", 48000, [](int32_t) { return 0.0; }, "Unable to detect the sample pitch."},
      // 20 kHz: a period of 2.4 samples is too short to search for crossings.
      {"a period below 3 samples", 48000, [](int32_t i) { return 0.5 * std::sin(2.0 * kPi * 20000.0 * i / kRate); },
       "Unable to detect the sample pitch."},
  };
  for (const Case& c : cases) {
    auto g = MakeGenerator();
    g->SampleAvailable = 1;
    g->SampleMagnitudes[0] = 0.75f;
    FillSample(g->SourceSample, c.length, c.value);
    g->AnalyzeSample();
    EXPECT_EQ(g->AnalysisMessage.ToUTF8(), c.message) << c.name;
    EXPECT_EQ(g->SampleAvailable, 0) << c.name;
    EXPECT_EQ(g->Mode, YGeneratorMode::Normal) << c.name;
    EXPECT_EQ(g->SampleMagnitudes[0], 0.75f) << c.name;
  }
}

TEST(YSignalGeneratorSampleTest, APureToneIsAnalysedIntoItsFundamental) {
  for (int32_t length : {8192, 48000}) {
    auto g = MakeGenerator();
    g->SamplePosition = 0.5;  // 8192 frames are analysed from their start
    g->SampleAveraging = 1.0;
    FillSample(g->SourceSample, length, [](int32_t i) { return Tone(i, NoSecondHarmonic); });
    g->AnalyzeSample();
    const std::string message = g->AnalysisMessage.ToUTF8();
    ASSERT_EQ(g->SampleAvailable, 1) << message;
    EXPECT_EQ(g->Mode, YGeneratorMode::Harmonics);
    EXPECT_EQ(g->HarmonicCount, 256);
    EXPECT_EQ(g->PeriodSample.Length(), kSize);
    EXPECT_EQ(g->PeriodSample.SampleRate(), kRate);
    // The averaged cycle is scaled to peak 1, so its root magnitude is 1; it starts at the rising
    // zero crossing, so its sine phase is 0.
    EXPECT_NEAR(g->SampleMagnitudes[0], 1.0f, 0.01f);
    EXPECT_LT(PhaseDistance(g->SamplePhases[0], 0.0), 0.01);
    for (int32_t k = 1; k < 256; ++k) ASSERT_LT(g->SampleMagnitudes[k], 0.1f) << k;

    const std::string head = "Sample was analyzed successfully.\nDetected pitch ";
    ASSERT_EQ(message.substr(0, head.size()), head);
    const double f = std::stod(Between(message, "pitch ", " Hz ("));
    EXPECT_NEAR(f, 480.0, 2.0);
    EXPECT_EQ(Between(message, " Hz (", "), length"), FormatFrequencyAsNoteCents(f).ToUTF8());
    EXPECT_EQ(Between(message, "length of a period ", " samples ("), "100");
    EXPECT_EQ(Between(message, " samples (", "), analyzed "), FormatMilliseconds(100.0 / kRate).ToUTF8());
    EXPECT_EQ(message.substr(message.find("), analyzed ") + 12), FormatMilliseconds(100.0 / kRate).ToUTF8());
  }
}

TEST(YSignalGeneratorSampleTest, AveragingAddsWholePeriodsAndAWeightedLastOne) {
  // Periods 0 and 1 are pure; period 2 on carries a second harmonic of share 0.5, so its weight
  // shows in the ratio of the two harmonics: 0.5 w / (2 + w) with w the third period's weight.
  struct Case {
    double averaging;
    int32_t periods;
    double harmonicRatio;  // |bin 2| / |bin 1| of the averaged cycle
  };
  const Case cases[] = {{2.5, 3, 0.25 / 2.5}, {3.0, 3, 0.5 / 3.0}, {1.0, 1, 0.0}};
  for (const Case& c : cases) {
    auto g = MakeGenerator();
    g->SamplePosition = 0.0;
    g->SampleAveraging = c.averaging;
    g->DetectionMode = 2;  // by pitch: one whole period, wrapping, so the cycle leaks least
    FillSample(g->SourceSample, 48000, [](int32_t i) {
      // The analysis starts at the first rising crossing, sample 100: period k of the analysis is
      // period k + 1 of the signal.
      return Tone(i, [](int32_t k) { return k >= 3 ? 0.5 : 0.0; });
    });
    g->AnalyzeSample();
    const std::string message = g->AnalysisMessage.ToUTF8();
    ASSERT_EQ(g->SampleAvailable, 1) << message;
    EXPECT_EQ(message.substr(message.find("), analyzed ") + 12), FormatMilliseconds(100.0 * c.periods / kRate).ToUTF8())
        << c.averaging;
    // Normalize is off: magnitudes are roots of |bin| / 4096.
    const double m1 = g->SampleMagnitudes[0] * g->SampleMagnitudes[0];
    const double m2 = g->SampleMagnitudes[1] * g->SampleMagnitudes[1];
    EXPECT_NEAR(m2 / m1, c.harmonicRatio, 0.01) << c.averaging;
  }
}

TEST(YSignalGeneratorSampleTest, AveragingOfAtMostATenthAddsNothing) {
  auto g = MakeGenerator();
  g->SampleAveraging = 0.1;
  FillSample(g->SourceSample, 48000, [](int32_t i) { return Tone(i, NoSecondHarmonic); });
  g->AnalyzeSample();
  EXPECT_EQ(g->SampleAvailable, 1);
  for (int32_t i = 0; i < kSize; ++i) ASSERT_EQ(g->PeriodSample.Channel(0)[i], 0.0f) << i;
  for (int32_t k = 0; k < 256; ++k) ASSERT_EQ(g->SampleMagnitudes[k], 0.0f) << k;
}

TEST(YSignalGeneratorSampleTest, EachDetectionModeResamplesThePeriodByItsRow) {
  // The tone's period is exactly 100 samples from crossing to crossing at level 0.
  std::vector<float> period(kSize);
  for (int32_t i = 0; i < 100; ++i) period[i] = static_cast<float>(Tone(100 + i, NoSecondHarmonic));
  auto expectCycle = [](const YSignalGenerator& g, std::vector<float> cycle, const char* mode) {
    float peak = 0.0f;
    for (float v : cycle) peak = std::max(peak, std::fabs(v));
    for (int32_t i = 0; i < kSize; ++i) {
      ASSERT_NEAR(g.PeriodSample.Channel(0)[i], cycle[i] / peak, 1e-6) << mode << " point " << i;
    }
  };
  for (int32_t mode : {0, 1, 2}) {
    auto g = MakeGenerator();
    g->SamplePosition = 0.0;
    g->DetectionMode = mode;
    FillSample(g->SourceSample, 48000, [](int32_t i) { return Tone(i, NoSecondHarmonic); });
    g->AnalyzeSample();
    ASSERT_EQ(g->SampleAvailable, 1) << g->AnalysisMessage.ToUTF8();
    std::vector<float> cycle(kSize);
    if (mode == 0) {
      cycle = period;
      StretchLinear(cycle.data(), 100);
      expectCycle(*g, cycle, "Quick");
    } else if (mode == 1) {
      ResampleCatmullRom(period.data(), 100, cycle.data(), 99.0 / 8191.0);
      expectCycle(*g, cycle, "Accurate by detection");
    } else {
      // By pitch the step comes from the detected frequency: one whole detected period.
      const double f = std::stod(Between(g->AnalysisMessage.ToUTF8(), "pitch ", " Hz ("));
      ResampleCatmullRom(period.data(), 100, cycle.data(), kRate / f / 8191.0);
      float peak = 0.0f;
      for (float v : cycle) peak = std::max(peak, std::fabs(v));
      // f is printed rounded, so the step is close rather than equal.
      for (int32_t i = 0; i < kSize; ++i) ASSERT_NEAR(g->PeriodSample.Channel(0)[i], cycle[i] / peak, 1e-3) << i;
    }
  }
}

TEST(YPeriodResamplingTest, StretchLinearFollowsItsFormula) {
  for (int32_t n : {0, 1, 2, 100, 8191, 8192, 8193, 20000}) {
    std::vector<float> original(std::max(n, kSize) + 1);
    for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<float>(std::sin(0.01 * i) + 0.001 * i);
    std::vector<float> p = original;
    StretchLinear(p.data(), n);
    if (n == 0 || n == kSize) {
      EXPECT_EQ(p, original) << n;
      continue;
    }
    const double a = (n - 1) / 8191.0;
    for (int32_t i = 0; i < kSize; ++i) {
      float expected;
      if (n == 1) {
        expected = original[0];
      } else if (i == 8191) {
        expected = original[n - 1];
      } else {
        const double x = i * a;
        const auto t = static_cast<int32_t>(x);
        expected = original[t] + (original[t + 1] - original[t]) * static_cast<float>(x - t);
      }
      ASSERT_NEAR(p[i], expected, 1e-6) << "n " << n << " point " << i;
    }
    EXPECT_EQ(p[kSize], original[kSize]) << "nothing past the cycle is written, n " << n;
  }
}

TEST(YPeriodResamplingTest, ResampleCatmullRomReadsOnePeriodWrappingAround) {
  struct Case {
    int32_t n;
    double step;
  };
  const Case cases[] = {{1, 0.3}, {8, 8.0 / 8191.0}, {8, 0.37}, {100, 99.0 / 8191.0}, {8192, 1.0}, {9000, 1.7}};
  for (const Case& c : cases) {
    std::vector<float> s(c.n);
    for (int32_t i = 0; i < c.n; ++i) s[i] = static_cast<float>(std::cos(0.7 * i) + 0.1 * i);
    std::vector<float> d(kSize);
    ResampleCatmullRom(s.data(), c.n, d.data(), c.step);
    for (int32_t i = 0; i < kSize; ++i) {
      const double x = i * c.step;
      const auto k = static_cast<int64_t>(x);
      const double t = x - k;
      const double p0 = s[(k + c.n - 1) % c.n], p1 = s[k % c.n], p2 = s[(k + 1) % c.n], p3 = s[(k + 2) % c.n];
      const double expected =
          p1 + 0.5 * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
      ASSERT_NEAR(d[i], expected, 1e-5 * (1.0 + std::fabs(expected))) << "n " << c.n << " point " << i;
    }
  }
  // No period at all: silence rather than a division by zero.
  std::vector<float> d(kSize, 1.0f);
  ResampleCatmullRom(nullptr, 0, d.data(), 0.5);
  for (float v : d) ASSERT_EQ(v, 0.0f);
}
