// DesignBand: the sections of one equalizer band at 48 kHz, checked against the design values the
// band implies (count, type, frequency, gain, q, band and channel switches) and, for the listen form,
// against the complex response of the plain section minus one.
#include "dsp/filters/YEqualizerSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"
#include "dsp/YDspTestSupport.h"

namespace {

using dsp_test::kRate;
constexpr double kDefaultQ = 0.70710678118654752;

struct Made {
  int32_t type;
  double frequency;
  double gain;
  double q;
};

YEqualizerDesignSettings Settings() {
  YEqualizerDesignSettings s;
  s.SampleRate = kRate;
  return s;
}

YEqualizerBandDesign Peak(double hertz, double gain) {
  YEqualizerBandDesign b;
  b.Type = static_cast<int32_t>(YFilterType::Peak);
  b.LogFrequency = std::log10(hertz);
  b.Gain = gain;
  return b;
}

// Designs the band into a fresh list and returns what each section was designed with; every section
// must carry the band and its channel switches.
std::vector<Made> Design(const YEqualizerDesignSettings& s, const YEqualizerBandDesign& b, float gainScale = 1.0f) {
  YEqualizerSectionList list;
  DesignBand(s, b, list, gainScale);
  std::vector<Made> made;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const YEqualizerSection& section = list[i];
    EXPECT_EQ(section.Band, &b) << i;
    EXPECT_EQ(section.Channels[0], b.Channels[0]) << i;
    EXPECT_EQ(section.Channels[1], b.Channels[1]) << i;
    made.push_back({section.Filter.Type, section.Filter.Frequency, section.Filter.Gain, section.Filter.Q});
  }
  return made;
}

std::complex<double> ResponseAtHertz(const YFilterSection& f, double hertz) {
  return dsp_test::SectionResponse(f, 2.0 * M_PI * hertz / kRate);
}

}  // namespace

TEST(YEqualizerSectionTest, PeakBandsMakeOctaveOrHarmonicCopiesUntilTheGainOrNyquistRunsOut) {
  YEqualizerBandDesign band = Peak(1000.0, 6.0);
  std::vector<Made> made = Design(Settings(), band);
  ASSERT_EQ(made.size(), 1u);  // depth 0: no copies
  EXPECT_NEAR(made[0].frequency, 1000.0, 1e-9);
  EXPECT_DOUBLE_EQ(made[0].gain, 6.0);
  EXPECT_NEAR(made[0].q, kDefaultQ, 1e-12);

  band.HarmonicsDepth = 0.5;  // octaves: 32 kHz is at or above nyquist
  made = Design(Settings(), band);
  ASSERT_EQ(made.size(), 5u);
  const double octaves[] = {1000, 2000, 4000, 8000, 16000};
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_NEAR(made[i].frequency, octaves[i], 1e-9) << i;
    EXPECT_DOUBLE_EQ(made[i].gain, 6.0 / std::exp2(static_cast<double>(i))) << i;
    EXPECT_NEAR(made[i].q, kDefaultQ, 1e-12) << i;
  }

  band.HarmonicsLinear = true;  // 2 .. 13 kHz; the 14th harmonic's 0.00073 dB is below 0.001 dB
  made = Design(Settings(), band);
  ASSERT_EQ(made.size(), 13u);
  double q = kDefaultQ;
  for (size_t i = 1; i < made.size(); ++i) {
    q = 0.9 * q + 2.0;
    EXPECT_NEAR(made[i].frequency, 1000.0 * static_cast<double>(i + 1), 1e-9) << i;
    EXPECT_NEAR(made[i].gain, 6.0 / std::exp2(static_cast<double>(i)), 1e-12) << i;
    EXPECT_NEAR(made[i].q, q, 1e-12) << i;
  }
  EXPECT_NEAR(made[1].q, 0.9 * 0.7071068 + 2.0, 1e-7);

  band.HarmonicsLinear = false;  // a switch turned off skips its copy, not the ones after it
  band.HarmonicSwitches[1] = false;
  made = Design(Settings(), band);
  ASSERT_EQ(made.size(), 4u);
  EXPECT_NEAR(made[1].frequency, 2000.0, 1e-9);
  EXPECT_NEAR(made[2].frequency, 8000.0, 1e-9);
  EXPECT_DOUBLE_EQ(made[2].gain, 0.75);

  band = Peak(1000.0, 6.0);  // a count below the copies that would fit
  band.HarmonicsDepth = 0.5;
  band.HarmonicsMaxCount = 2;
  EXPECT_EQ(Design(Settings(), band).size(), 3u);
  band.HarmonicsMaxCount = -1;
  EXPECT_EQ(Design(Settings(), band).size(), 0u);
}

TEST(YEqualizerSectionTest, BendingTheSemitonesBendsTheSeries) {
  YEqualizerBandDesign band = Peak(1000.0, 6.0);
  band.HarmonicsDepth = 0.5;
  band.HarmonicsSemitones = 7.0;  // a fifth: r = 2^(7/12)
  const double r = std::exp2(7.0 / 12.0);
  std::vector<Made> made = Design(Settings(), band);
  ASSERT_GE(made.size(), 3u);
  EXPECT_NEAR(made[1].frequency, 1000.0 * r, 1e-9);
  EXPECT_NEAR(made[2].frequency, 1000.0 * r * r, 1e-9);
  band.HarmonicsLinear = true;  // harmonic k at f0 * k^(r/2)
  made = Design(Settings(), band);
  ASSERT_GE(made.size(), 3u);
  EXPECT_NEAR(made[1].frequency, 1000.0 * std::pow(2.0, r / 2.0), 1e-9);
  EXPECT_NEAR(made[2].frequency, 1000.0 * std::pow(3.0, r / 2.0), 1e-9);
}

TEST(YEqualizerSectionTest, FoldingMovesHighCopiesIntoTheBottomOctaveAndStopsNearTheBand) {
  YEqualizerDesignSettings s = Settings();
  s.HarmonicFolding = true;
  s.FoldingMode = true;
  YEqualizerBandDesign band = Peak(1000.0, 6.0);
  band.HarmonicsDepth = 0.9;
  const std::vector<Made> made = Design(s, band);
  // 2, 4, 8, 16 kHz; 32 kHz folds to 2^(5 + frac(log2 32000)) = 62.5 Hz, then octaves up to 500 Hz;
  // the next, 1000 Hz, lies within 10 Hz of the band.
  const double expected[] = {1000, 2000, 4000, 8000, 16000, 62.5, 125, 250, 500};
  ASSERT_EQ(made.size(), std::size(expected));
  for (size_t i = 0; i < made.size(); ++i) EXPECT_NEAR(made[i].frequency, expected[i], 1e-9) << i;
  // One switch alone folds nothing.
  s.FoldingMode = false;
  EXPECT_EQ(Design(s, band).size(), 5u);
}

TEST(YEqualizerSectionTest, FrequencyGainCurveAndScale) {
  struct Case {
    const char* name;
    double hertz;
    double factor;
    double gain;
    float curve;
    float scale;
    double expectedHertz;
    double expectedGain;
  };
  const Case cases[] = {
      {"plain", 1000, 1, -12, 0.0f, 1.0f, 1000, -12},
      {"factor", 1000, 2, 3, 0.0f, 1.0f, 2000, 3},
      {"above nyquist", 30000, 1, 3, 0.0f, 1.0f, 23999, 3},
      {"below 20 Hz", 10, 1, 3, 0.0f, 1.0f, 20, 3},
      {"curve 0.5", 1000, 1, -12, 0.5f, 1.0f, 1000, -6.75},
      // a = 0.5: -0.5 a^4 + 2 a^3 - 3 a^2 + 2.5 a = 0.71875 of 24 dB
      {"curve -0.5", 1000, 1, 12, -0.5f, 1.0f, 1000, 17.25},
      {"scale", 1000, 1, 6, 0.0f, 0.5f, 1000, 3},
      {"NaN gain", 1000, 1, NAN, 0.0f, 1.0f, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YEqualizerDesignSettings s = Settings();
    s.FrequencyFactor = c.factor;
    s.GainCurve = c.curve;
    const YEqualizerBandDesign band = Peak(c.hertz, c.gain);
    const std::vector<Made> made = Design(s, band, c.scale);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR(made[0].frequency, c.expectedHertz, 1e-9);
    EXPECT_NEAR(made[0].gain, c.expectedGain, 1e-12);
  }
}

TEST(YEqualizerSectionTest, FilterBandsRepeatTheirSectionByOrderAndSwitches) {
  YEqualizerBandDesign band;
  band.Type = static_cast<int32_t>(YFilterType::LowPass);
  band.Order = 2;
  band.Channels[1] = false;
  EXPECT_EQ(Design(Settings(), band).size(), 3u);
  band.HarmonicSwitches[0] = false;
  EXPECT_EQ(Design(Settings(), band).size(), 2u);
  band.HarmonicSwitches[0] = true;
  // The order is stored unchecked: no more than sixteen repeats, one per harmonic switch.
  band.Order = 1000000000;
  EXPECT_EQ(Design(Settings(), band).size(), 17u);
  band.Order = -3;
  EXPECT_EQ(Design(Settings(), band).size(), 0u);
  band.Type = 11;  // no band type
  band.Order = 0;
  EXPECT_EQ(Design(Settings(), band).size(), 0u);
}

TEST(YEqualizerSectionTest, ListeningPassesWhatTheBandAddsOrRemoves) {
  YEqualizerDesignSettings s = Settings();
  s.ListenedBand = 0;
  s.AutoListenEnabled = true;
  const YEqualizerBandDesign peak = Peak(1000.0, 6.0);
  YEqualizerSectionList list;
  DesignBand(s, peak, list, 1.0f);
  ASSERT_EQ(list.Count(), 1);
  const YFilterSection& listen = list[0].Filter;
  EXPECT_NEAR(listen.Gain, 9.5287, 5e-5);
  YFilterSection plain;
  plain.Design(YFilterType::Peak, 20.0 * std::log10(1.0 + std::pow(10.0, 6.0 / 20.0)), 1000.0, kRate, kDefaultQ);
  for (const double hertz : {0.0, 100.0, 1000.0, 5000.0, 20000.0}) {
    const std::complex<double> expected = ResponseAtHertz(plain, hertz) - 1.0;
    EXPECT_NEAR(std::abs(ResponseAtHertz(listen, hertz) - expected), 0.0, 1e-9) << hertz;
  }
  EXPECT_NEAR(std::abs(ResponseAtHertz(listen, 1000.0)), std::pow(10.0, 9.5287 / 20.0) - 1.0, 1e-3);

  // The second switch listens as well; a low pass of order 1 is heard through two high passes.
  s.AutoListenEnabled = false;
  s.ListenEnabled = true;
  YEqualizerBandDesign lowPass;
  lowPass.Type = static_cast<int32_t>(YFilterType::LowPass);
  lowPass.Order = 1;
  std::vector<Made> made = Design(s, lowPass);
  ASSERT_EQ(made.size(), 2u);
  for (const Made& m : made) EXPECT_EQ(m.type, static_cast<int32_t>(YFilterType::HighPass));
  lowPass.Order = 1000;
  EXPECT_EQ(Design(s, lowPass).size(), 17u);

  // Nobody listened to: the band as it is.
  s.ListenedBand = -1;
  made = Design(s, peak);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_DOUBLE_EQ(made[0].gain, 6.0);
}

TEST(YEqualizerSectionTest, ListsAppendAcrossBandsAndKeepTheirSectionsWhenCleared) {
  YEqualizerSectionList list;
  YEqualizerBandDesign a = Peak(100.0, 3.0);
  YEqualizerBandDesign b = Peak(5000.0, -3.0);
  b.Channels[0] = false;
  DesignBand(Settings(), a, list, 1.0f);
  DesignBand(Settings(), b, list, 1.0f);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Band, &a);
  EXPECT_EQ(list[1].Band, &b);
  EXPECT_FALSE(list[1].Channels[0]);
  const YEqualizerSection* second = &list[1];
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  DesignBand(Settings(), b, list, 1.0f);
  DesignBand(Settings(), a, list, 1.0f);
  EXPECT_EQ(&list[1], second);  // the same object, designed anew
  EXPECT_EQ(list[1].Band, &a);
  EXPECT_TRUE(list[1].Channels[0]);
}

TEST(YEqualizerSectionTest, ABadSampleRateIsRefusedBeforeAnythingIsAppended) {
  YEqualizerSectionList list;
  const YEqualizerBandDesign band = Peak(1000.0, 6.0);
  for (const double rate : {0.0, 0.5, -48000.0, std::nan(""), HUGE_VAL}) {
    YEqualizerDesignSettings s;
    s.SampleRate = rate;
    core_test::ExpectThrows([&] { DesignBand(s, band, list, 1.0f); }, "Invalid sample rate.", kErrorInvalidArgument);
    EXPECT_EQ(list.Count(), 0);
  }
}
