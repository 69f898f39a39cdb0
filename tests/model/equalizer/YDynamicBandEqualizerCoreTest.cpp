// The dynamic-band equalizer's update: band copies into caches and followers (gain curve, detector
// times, harmonics, thresholds, compensation, transient, channel link), the listen caches, the
// core's band range and flags, and an update of unchanged bands that allocates nothing. 48 kHz,
// stereo unless a case says otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/YModelTestSupport.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"

namespace dynamic_core_test {

using model_test::CountAllocations;
using Eq = YDynamicBandEqualizer;

constexpr double kRate = 48000.0;

// Values for YEqualizerBand::Type. The enum is unscoped so that they convert to int32_t without a
// cast.
enum BandType : int32_t {
  kPeak = 0,
  kBandShelfHO = 2,
  kLowShelf = 6,
  kHighShelf = 7,
  kLowPass = 12,
};

// A depth of 0 means a band without dynamics. AddBand({}) therefore gives a static peak of 6 dB at
// 1000 Hz.
struct BandSpec {
  int32_t type = kPeak;
  double frequency = 1000.0;
  double gain = 6.0;
  double depth = 0.0;
};

// The sample rate and the two channels are set before any band exists, because AddBand fits each
// band's link grid to the channel count. Tests then change settings, call Update and read the
// caches and followers it filled.
class YDynamicBandEqualizerCoreTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    eq.SetSampleRate(2, kRate);
  }

  // Adds a band as if it had been set up and taken over already. The tests never delete it
  // themselves, and loops that clear the bands fetch a new reference for each case.
  YEqualizerBand& AddBand(const BandSpec& spec) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    eq.bands.Add(band);
    // Keeps the wanted count equal to the list's length, since the bands are added without going
    // through SetBandCount.
    eq.bandCount = eq.bands.Count();
    band->Type = spec.type;
    band->X = std::log10(spec.frequency);
    band->Y = spec.gain;
    band->Dynamics.Depth = spec.depth;
    band->Dynamics.FitLinkGrid(eq.channelCount);
    // Update designs from the Applied copies of position and gain. A test that changes X or Y
    // later has to call Refresh, while Dynamics fields such as Threshold or Mode are picked up by
    // Update directly.
    band->TakeOverSettings();
    return *band;
  }
  // Settings changed after AddBand reach the design.
  void Refresh() { eq.TakeOverBandSettings(); }

  // The first section of cache i's entry 0.
  const YFilterSection& SectionOf(int32_t i) const { return eq.caches[i].Responses[0].Sections()[0]; }

  YDynamicBandEqualizerCore eq;
};

// ---- band copies ----

TEST_F(YDynamicBandEqualizerCoreTest, BandsWithoutEffectGetNoCacheAndPassFiltersAlwaysOne) {
  YEqualizerBand& peak = AddBand({kPeak, 1000.0, 0.0, 0.0});
  // SetupBand is called here without Update, so the section counter it advances has to be reset by
  // hand.
  eq.sectionCount = 0;
  EXPECT_FALSE(Eq::SetupBand(eq, peak, 1.0f));
  EXPECT_EQ(eq.sectionCount, 0);
  YEqualizerBand& low = AddBand({kLowPass, 1000.0, 0.0, 6.0});
  EXPECT_FALSE(Eq::SetupBand(eq, low, 1.0f));  // no gain, so no dynamics either
  ASSERT_EQ(eq.sectionCount, 1);
  // The low pass has no gain of its own but still needs a cache, and 0.01 is stored in place of 0.
  EXPECT_DOUBLE_EQ(eq.caches[0].Gain, 0.01);
  EXPECT_FALSE(eq.caches[0].DynamicActive);
  EXPECT_EQ(eq.followers.Count(), 0);
  YEqualizerBand& dynamic = AddBand({kPeak, 1000.0, 0.0, 3.0});
  // A depth alone is enough: with a gain of 0 the band still gets set up as dynamic.
  EXPECT_TRUE(Eq::SetupBand(eq, dynamic, 1.0f));
}

TEST_F(YDynamicBandEqualizerCoreTest, GainCurveBendsGainsSymmetrically) {
  struct Case {
    float curve;
    double gain;
    double expected;
  };
  // With x = gain / 24, a curve of 1 gives x^4, a curve of -1 gives 1 - (1 - x)^4, and values
  // between blend with the straight line. For 12 dB and 0.5: x = 0.5, x^4 = 0.0625, the mean is
  // 0.28125, times 24 is 6.75. At 24 dB the curve changes nothing.
  const Case cases[] = {{0.5f, 12.0, 6.75},   {0.5f, 6.0, 3.046875},   {0.5f, 24.0, 24.0}, {-0.5f, 12.0, 17.25},
                        {-0.5f, 6.0, 11.203125}, {1.0f, 12.0, 1.5}, {-1.0f, 12.0, 22.5}, {0.0f, 7.0, 7.0}};
  YEqualizerBand& band = AddBand({});
  for (const Case& c : cases) {
    for (const double sign : {1.0, -1.0}) {
      eq.gainCurve = c.curve;
      band.Y = sign * c.gain;
      // The gain is read from the band's applied copy, so without this call Update would still
      // bend the previous gain.
      Refresh();
      eq.Update();
      ASSERT_EQ(eq.sectionCount, 1);
      EXPECT_NEAR(eq.caches[0].Gain, sign * c.expected, 1e-12) << c.curve << " " << sign * c.gain;
    }
  }
}

TEST_F(YDynamicBandEqualizerCoreTest, DetectorTimesAreAutomaticOrTheBands) {
  struct Case {
    int32_t type;
    double frequency;
    double attack, release;  // the band's; 0 automatic
    double expectedAttack, expectedRelease;
    YReleaseTimeMode mode;
  };
  // Automatic attack is one period of the frequency, but at least 1 ms, and release is five times
  // the attack: 200 Hz gives 0.005 and 0.025 s, while 4000 Hz would give 0.25 ms and is raised to
  // 1 ms. The low shelf at 50 Hz is timed as if at 40 Hz. Times set on the band are used as they
  // are and switch the release mode to Manual.
  const Case cases[] = {
      {kPeak, 4000.0, 0.0, 0.0, 0.001, 0.005, YReleaseTimeMode::Opto},
      {kLowShelf, 50.0, 0.0, 0.0, 1.0 / 40.0, 5.0 / 40.0, YReleaseTimeMode::Opto},
      {kPeak, 200.0, 0.0, 0.0, 0.005, 0.025, YReleaseTimeMode::Opto},
      {kPeak, 200.0, 0.02, 0.3, 0.02, 0.3, YReleaseTimeMode::Manual},
  };
  for (const Case& c : cases) {
    eq.bands.Clear();
    YEqualizerBand& band = AddBand({c.type, c.frequency, 0.0, 6.0});
    band.Dynamics.Attack = c.attack;
    band.Dynamics.Release = c.release;
    eq.Update();
    ASSERT_EQ(eq.followers.Count(), 1);
    // The expected coefficients are not written out. A second gain computer is set up with the
    // expected times, and the follower must end up with the same coefficients.
    YTransferSettings s;
    s.SetDefaults();
    s.SampleRate = kRate;
    s.RMSLength = band.Dynamics.RMSLength;
    s.PeakHold = band.Dynamics.PeakHold;
    s.Attack = c.expectedAttack;
    s.Release = c.expectedRelease;
    // The automatic case compares against a threshold of 0; the manual one keeps the default.
    if (c.mode == YReleaseTimeMode::Opto) s.Threshold = 0.0;
    s.ReleaseTimeMode = static_cast<int32_t>(c.mode);
    YGainComputer expected;
    expected.Setup(s);
    const YGainComputer& follower = eq.followers[0];
    EXPECT_DOUBLE_EQ(follower.AttackCoefficient, expected.AttackCoefficient) << c.frequency;
    EXPECT_EQ(follower.ReleaseTimeMode, static_cast<int32_t>(c.mode));
    EXPECT_DOUBLE_EQ(follower.ReleaseCoefficient, expected.ReleaseCoefficient);
    for (int32_t k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(follower.ReleaseParameters[k], expected.ReleaseParameters[k]);
    EXPECT_EQ(follower.TransferMode, static_cast<int32_t>(YTransferMode::Root));
  }
}

TEST_F(YDynamicBandEqualizerCoreTest, HarmonicCopies) {
  struct Case {
    const char* name;
    double depth;
    bool linear;
    bool firstOff;
    bool byFundamental;
    int32_t maxCount;
    double fundamental;
    std::vector<double> frequencies;  // Hz of each copy
    std::vector<double> gains;        // dB of each copy
  };
  // Each copy has the gain of the one before times the depth, here 6, 3, 1.5 dB. The maximum does
  // not count the fundamental, so 3 gives four copies. Octaves from 1000 Hz stop at 16000, since
  // 32000 is above half the sample rate. A copy switched off still uses up its place and its gain
  // step: 4000 Hz gets 1.5 dB, not 3.
  const std::vector<Case> cases = {
      {"octaves", 0.5, false, false, false, 16, 1000.0, {1000, 2000, 4000, 8000, 16000}, {6, 3, 1.5, 0.75, 0.375}},
      {"linear", 0.5, true, false, false, 3, 1000.0, {1000, 2000, 3000, 4000}, {6, 3, 1.5, 0.75}},
      {"second off", 0.5, false, true, false, 2, 1000.0, {1000, 4000}, {6, 1.5}},
      {"by fundamental", 0.5, true, false, true, 2, 1000.0, {1000, 2000, 3000}, {6, 3, 1.5}},
      {"negative count", 0.5, false, false, false, -1, 1000.0, {1000}, {6}},
  };
  for (const Case& c : cases) {
    eq.bands.Clear();
    YEqualizerBand& band = AddBand({kPeak, c.fundamental, 6.0, 6.0});
    band.HarmonicsDepth = c.depth;
    band.HarmonicsLinear = c.linear;
    // Index 0 is the first harmonic, not the fundamental, which has no switch here.
    band.HarmonicEnabled[0] = !c.firstOff;
    band.HarmonicsMaxCount = c.maxCount;
    band.Dynamics.HarmonicsByFundamental = c.byFundamental;
    eq.Update();
    ASSERT_EQ(eq.sectionCount, static_cast<int32_t>(c.frequencies.size())) << c.name;
    EXPECT_EQ(eq.caches.Count(), eq.sectionCount);
    EXPECT_EQ(eq.followers.Count(), eq.sectionCount);
    const double fundamentalQ = YEqualizerBand::QualityOf(band.AppliedQ);
    double q = fundamentalQ;
    for (int32_t i = 0; i < eq.sectionCount; ++i) {
      EXPECT_NEAR(SectionOf(i).Frequency, c.frequencies[i], 1e-9) << c.name << " " << i;
      EXPECT_NEAR(eq.caches[i].Gain, c.gains[i], 1e-12) << c.name << " " << i;
      EXPECT_NEAR(SectionOf(i).Q, q, 1e-12) << c.name << " " << i;
      const YFilterSection& detector = eq.caches[i].Detector.Sections()[0];
      // Detection by the fundamental makes every copy listen at the band's own frequency and
      // quality; otherwise each detector follows its copy.
      EXPECT_NEAR(detector.Frequency, c.byFundamental ? c.fundamental : c.frequencies[i], 1e-9) << c.name;
      EXPECT_NEAR(detector.Q, c.byFundamental ? fundamentalQ : q, 1e-12) << c.name;
      EXPECT_EQ(eq.caches[i].Band, &band);
      // Copies at linear spacing get narrower step by step, while octave copies keep the quality.
      // Starting from 1, the sequence would be 1, 2.9, 4.61.
      if (c.linear) q = 0.9 * q + 2.0;
    }
  }
}

TEST_F(YDynamicBandEqualizerCoreTest, CopiesEndAtSeventeenAndBelowNyquist) {
  YEqualizerBand& band = AddBand({kPeak, 50.0, 6.0, 0.0});
  band.HarmonicsDepth = 1.0;
  band.HarmonicsLinear = true;
  band.HarmonicsMaxCount = 20;
  eq.Update();
  // A maximum of 20 is cut to 16 harmonics, which makes 17 copies with the fundamental. The last
  // lies at 17 times 50 Hz, or 850 Hz, so the count ends the series here and not the sample rate.
  EXPECT_EQ(eq.sectionCount, 17);
  EXPECT_NEAR(SectionOf(16).Frequency, 850.0, 1e-9);
  band.HarmonicsLinear = false;  // 50 Hz in octaves: 50 .. 12800 Hz, 25600 is past Nyquist
  eq.Update();
  EXPECT_EQ(eq.sectionCount, 9);
}

TEST_F(YDynamicBandEqualizerCoreTest, ThresholdFollowsTheLevelShape) {
  YEqualizerBand& band = AddBand({kPeak, 1000.0, 0.0, 6.0});
  band.Dynamics.Threshold = 0.5;
  // The threshold is converted to the unit of the detector's level: squared for shape 0, as it is
  // for shape 1, and the logarithm of the square for shape 2. For 0.5 these are 0.25, 0.5 and
  // about -1.386.
  const float expected[] = {0.25f, 0.5f, std::log(0.25f)};
  for (int32_t shape = 0; shape < 3; ++shape) {
    band.Dynamics.Shape = shape;
    eq.Update();
    EXPECT_FLOAT_EQ(eq.caches[0].Threshold, expected[shape]) << shape;
  }
}

TEST_F(YDynamicBandEqualizerCoreTest, DetectorCompensation) {
  struct Case {
    int32_t type;
    double frequency;
    int32_t mode;
    double factor;
    double tolerance;
  };
  // The shelf factors run in a straight line over log frequency from 20 Hz to 20 kHz, down from
  // 1.9 to 1 for the low shelf and up from 1 to 2.35 for the high shelf. 1000 Hz lies at log10(50)
  // / 3 = 0.5663 of the way, so the low shelf gets 1.9 - 0.9 * 0.5663 = 1.3903. Modes 1 and 2
  // leave the depth uncorrected.
  const Case cases[] = {
      {kPeak, 1000.0, 0, 1.6817928305074290, 1e-9},  // 2 sqrt(0.7071)
      {kLowShelf, 20.0, 0, 1.9, 1e-12},
      {kLowShelf, 1000.0, 0, 1.3903089987, 1e-9},
      {kLowShelf, 20000.0, 0, 1.0, 1e-12},
      {kHighShelf, 20.0, 0, 1.0, 1e-12},
      {kHighShelf, 1000.0, 0, 1.7645365020, 1e-9},
      {kHighShelf, 20000.0, 0, 2.35, 1e-12},
      {kBandShelfHO, 1000.0, 0, 1.0, 0.0},
      {kPeak, 1000.0, 1, 1.0, 0.0},
      {kPeak, 1000.0, 2, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    eq.bands.Clear();
    YEqualizerBand& band = AddBand({c.type, c.frequency, 0.0, 6.0});
    band.Dynamics.Mode = c.mode;
    eq.Update();
    const YFrequencyResponseCache& cache = eq.caches[0];
    ASSERT_TRUE(cache.DynamicActive);
    EXPECT_DOUBLE_EQ(cache.RawDynamicGain, 6.0);
    // Divides by the raw depth, so the check sees only the correction factor.
    EXPECT_NEAR(cache.DynamicGain / cache.RawDynamicGain, c.factor, c.tolerance) << c.type << " " << c.frequency;
    EXPECT_FALSE(cache.HighPassOn);
    EXPECT_FALSE(cache.LowPassOn);
  }
}

TEST_F(YDynamicBandEqualizerCoreTest, EntireSpectrumKeepsTheDetectorAndPassSectionsCompensate) {
  YEqualizerBand& band = AddBand({kPeak, 1000.0, 0.0, 6.0});
  eq.Update();
  band.X = std::log10(2000.0);
  // In mode 2 the detector filter is not designed again, so it keeps the frequency of the update
  // before, while the band's own section moves to 2000 Hz.
  band.Dynamics.Mode = 2;
  Refresh();
  eq.Update();
  EXPECT_DOUBLE_EQ(SectionOf(0).Frequency, 2000.0);
  EXPECT_DOUBLE_EQ(eq.caches[0].Detector.Sections()[0].Frequency, 1000.0);  // last update's

  band.Dynamics.Mode = 1;
  band.Dynamics.BandPassEnabled = true;
  eq.Update();  // the defaults, 20 Hz and 20 kHz: neither section
  EXPECT_FALSE(eq.caches[0].HighPassOn);
  EXPECT_FALSE(eq.caches[0].LowPassOn);
  // The limits are logarithms like X. Moving this one off its default switches on the high-pass
  // section alone.
  band.Dynamics.HighPass = 2.0;  // 100 Hz
  eq.Update();
  const YFrequencyResponseCache& cache = eq.caches[0];
  ASSERT_TRUE(cache.HighPassOn);
  EXPECT_FALSE(cache.LowPassOn);
  EXPECT_EQ(cache.HighPassSection.Type, static_cast<int32_t>(YFilterType::HighPass));
  EXPECT_NEAR(cache.HighPassSection.Frequency, 100.0, 1e-9);
  // The factor rises by 0.45 for each unit of the high-pass position. At 2.0 it is 0.4145 + 0.9 =
  // 1.3145, so a depth of 6 becomes about 7.887.
  EXPECT_NEAR(cache.DynamicGain, 6.0 * (0.4145365019512084 + 0.45 * 2.0), 1e-12);
}

TEST_F(YDynamicBandEqualizerCoreTest, TransientDetector) {
  YEqualizerBand& band = AddBand({kPeak, 1000.0, 0.0, 6.0});
  band.Dynamics.Transient = 0.5;
  eq.Update();
  const YFrequencyResponseCache& cache = eq.caches[0];
  ASSERT_TRUE(cache.TransientOn);
  EXPECT_FLOAT_EQ(cache.Transient, 0.5f);
  // Both averages span 10 ms, which is 480 samples at 48 kHz.
  EXPECT_EQ(cache.TransientAverage1.GetLength(), 480);
  EXPECT_EQ(cache.TransientAverage2.GetLength(), 480);
  EXPECT_NEAR(cache.TransientCompensation, 0.007646076191053348, 1e-15);
  EXPECT_DOUBLE_EQ(cache.TransientRateRatio, 48000.0 / 44100.0);
  EXPECT_DOUBLE_EQ(cache.TransientRate, kRate);
}

TEST_F(YDynamicBandEqualizerCoreTest, UnlinkedChannelsGetAResponseEach) {
  YEqualizerBand& band = AddBand({kPeak, 1000.0, 6.0, 6.0});
  // Any link below 1 needs a filter per channel, because the channels can then be at different
  // gains. Before anything has been processed, both start from the band's gain.
  band.Dynamics.LinkChannels = 0.5;
  eq.Update();
  const YFrequencyResponseCache& cache = eq.caches[0];
  ASSERT_TRUE(cache.PerChannel);
  ASSERT_EQ(cache.Responses.Count(), 2);
  EXPECT_EQ(cache.Responses[1].Sections()[0].B0, cache.Responses[0].Sections()[0].B0);
  EXPECT_DOUBLE_EQ(cache.Responses[1].Sections()[0].Gain, 6.0);

  // The first index is the section, the second the channel. Once the values are marked valid,
  // Update designs each channel at the gain it had reached, so a refresh during playback does not
  // jump back to 6 dB. The cache's own Gain remains the band's setting.
  eq.sectionValues[0][0] = 3.0;  // what the processing left
  eq.sectionValues[0][1] = -2.0;
  eq.sectionValuesValid = true;
  eq.Update();
  EXPECT_DOUBLE_EQ(cache.Responses[0].Sections()[0].Gain, 3.0);
  EXPECT_DOUBLE_EQ(cache.Responses[1].Sections()[0].Gain, -2.0);
  EXPECT_DOUBLE_EQ(cache.Gain, 6.0);
}

TEST_F(YDynamicBandEqualizerCoreTest, DetectorDelayStaysWithinOneSecond) {
  YEqualizerBand& band = AddBand({kPeak, 1000.0, 0.0, 6.0});
  // 0.01 s is 480 samples. Longer delays end at one second, 48000 samples, and negative or NaN
  // values become 0, so none of them reaches the integer conversion as an out-of-range number.
  const double delays[] = {0.01, 1e12, -5.0, std::nan("")};
  const int32_t expected[] = {480, 48000, 0, 0};
  for (int32_t i = 0; i < 4; ++i) {
    band.Dynamics.DetectorDelay = delays[i];
    eq.Update();
    EXPECT_EQ(eq.caches[0].DetectorDelay, expected[i]) << delays[i];
  }
}

TEST_F(YDynamicBandEqualizerCoreTest, FollowersEndAfterTheLastCopyWithGain) {
  AddBand({kPeak, 1000.0, 0.0, 6.0});
  AddBand({kPeak, 2000.0, 3.0, 0.0});
  YEqualizerBand& low = AddBand({kLowPass, 5000.0, 0.0, 0.0});
  eq.Update();
  EXPECT_EQ(eq.caches.Count(), 3);
  // Followers reach up to the last copy that has a gain or a depth. The static peak at index 1
  // counts and the low pass behind it does not, which leaves 2 followers for 3 caches.
  EXPECT_EQ(eq.followers.Count(), 2);
  eq.bands[1].Enabled = false;
  eq.Update();
  EXPECT_EQ(eq.followers.Count(), 1);
  eq.bands[0].Enabled = false;
  eq.Update();  // only the low pass: the followers are left as they were
  EXPECT_EQ(eq.sectionCount, 1);
  EXPECT_EQ(eq.caches[0].Band, &low);
  EXPECT_EQ(eq.followers.Count(), 1);
}

// ---- listening ----

TEST_F(YDynamicBandEqualizerCoreTest, ListeningToABandPlaysItsDetectorFilter) {
  YEqualizerBand& peak = AddBand({kPeak, 1000.0, 6.0, 0.0});
  // Mode 2 is set so that the cache holds a state that listening must overwrite: the checks below
  // want mode 0 and no dynamics in the same cache.
  peak.Dynamics.Mode = 2;
  eq.Update();  // a cache used with the entire spectrum first
  ASSERT_EQ(eq.caches[0].Mode, 2);
  const int32_t followers = eq.followers.Count();
  eq.autoListenEnabled = true;
  eq.currentBand = 0;
  eq.Update();
  ASSERT_EQ(eq.sectionCount, 1);
  const YFrequencyResponseCache& cache = eq.caches[0];
  EXPECT_TRUE(cache.Listening);
  EXPECT_EQ(cache.Mode, 0);
  EXPECT_FALSE(cache.DynamicActive);
  EXPECT_EQ(eq.followers.Count(), followers);  // none set up
  YBandResponse expected;
  const double q = YEqualizerBand::QualityOf(peak.AppliedQ);
  // The reference is the detector design for the same settings. While listening it serves both as
  // the audible response and as the detector.
  Eq::DesignDetectorResponse(expected, Eq::kPeak, 6.0, 1000.0, kRate, q, peak.AppliedQ, 5.0);
  ASSERT_EQ(cache.Responses.Count(), 1);
  EXPECT_DOUBLE_EQ(cache.Responses[0].Sections()[0].B0, expected.Sections()[0].B0);  // H - 1
  EXPECT_DOUBLE_EQ(cache.Detector.Sections()[0].B1, expected.Sections()[0].B1);

  eq.bands.Clear();
  AddBand({kLowPass, 1000.0, 0.0, 0.0});
  eq.Update();
  // Listening to a low pass plays a high pass, that is, the range the band takes away.
  EXPECT_EQ(SectionOf(0).Type, static_cast<int32_t>(YFilterType::HighPass));
}

TEST_F(YDynamicBandEqualizerCoreTest, ListeningToAFrequencyIsOneBandPass) {
  AddBand({kPeak, 1000.0, 6.0, 6.0});
  eq.listening = true;
  struct Case {
    double frequency, width, expectedFrequency, expectedQ;
  };
  // The width runs against the quality: 0 gives Q 20 and 1 gives Q 0.05. A frequency above the
  // usable range is limited to 0.499 of the sample rate, so 30000 Hz becomes 23952 Hz.
  const Case cases[] = {{1000.0, 0.0, 1000.0, 20.0}, {30000.0, 1.0, 0.499 * kRate, 0.05}};
  for (const Case& c : cases) {
    eq.listenFrequency = c.frequency;
    eq.listenQ = c.width;
    // Cleared before the update because listening to a frequency must not mark the view for
    // redrawing; an ordinary update does set the flag, as the next test shows.
    eq.viewDirty = false;
    eq.Update();
    ASSERT_EQ(eq.sectionCount, 1);
    EXPECT_TRUE(eq.caches[0].Listening);
    EXPECT_EQ(SectionOf(0).Type, static_cast<int32_t>(YFilterType::BandPass));
    EXPECT_NEAR(SectionOf(0).Frequency, c.expectedFrequency, 1e-9);
    EXPECT_NEAR(SectionOf(0).Q, c.expectedQ, 1e-12);
    EXPECT_FALSE(eq.anyDynamicBand);
    EXPECT_FALSE(eq.viewDirty.load());
  }
}

// ---- the core's update ----

TEST_F(YDynamicBandEqualizerCoreTest, ListenedBandIsClampedIntoTheBands) {
  for (int32_t i = 0; i < 3; ++i) AddBand({kPeak, 500.0 * (i + 1), 3.0, 0.0});
  eq.autoListenEnabled = true;
  // An index past the end picks the last band, here 2. A negative index means no band is listened
  // to, and all three are processed even though listening is still enabled.
  eq.currentBand = 5;
  eq.Update();
  ASSERT_EQ(eq.sectionCount, 1);
  EXPECT_EQ(eq.caches[0].Band, &eq.bands[2]);
  eq.currentBand = -1;
  eq.Update();
  EXPECT_EQ(eq.sectionCount, 3);
  EXPECT_TRUE(eq.viewDirty.load());
}

TEST_F(YDynamicBandEqualizerCoreTest, NoGainAmountDesignsNothing) {
  AddBand({kPeak, 1000.0, 3.0, 6.0});
  eq.Update();
  EXPECT_TRUE(eq.anyDynamicBand);
  // With an amount of 0 no band has any effect, so the caches are emptied and the flag from the
  // first update is taken back.
  eq.gainAmount = 0.0f;
  eq.Update();
  EXPECT_EQ(eq.sectionCount, 0);
  EXPECT_EQ(eq.caches.Count(), 0);
  EXPECT_FALSE(eq.anyDynamicBand);
}

TEST_F(YDynamicBandEqualizerCoreTest, ChannelsDifferWhenABandTreatsThemApart) {
  struct Case {
    const char* name;
    int32_t channels;
    bool right;
    double link;
    double depth;
    bool expected;
  };
  // The channels differ if a band skips one of them, or if it is unlinked and deep enough to
  // matter: a depth of 1e-4 counts, 5e-5 does not. With a single channel there is nothing to
  // differ from.
  const Case cases[] = {
      {"right off", 2, false, 1.0, 0.0, true},     {"unlinked deep", 2, true, 0.5, 1e-4, true},
      {"unlinked shallow", 2, true, 0.5, 5e-5, false}, {"linked", 2, true, 1.0, 6.0, false},
      {"mono", 1, false, 0.5, 6.0, false},
  };
  for (const Case& c : cases) {
    eq.bands.Clear();
    // Must come before AddBand, which fits the link grid to the channel count.
    eq.SetSampleRate(c.channels, kRate);
    YEqualizerBand& band = AddBand({kPeak, 1000.0, 3.0, c.depth});
    band.Right = c.right;
    band.Dynamics.LinkChannels = c.link;
    eq.Update();
    EXPECT_EQ(eq.channelsDiffer, c.expected) << c.name;
  }
}

TEST_F(YDynamicBandEqualizerCoreTest, InputMeasurementAndTapsFollowTheProcessedBands) {
  YEqualizerBand& first = AddBand({kPeak, 1000.0, 3.0, 0.0});
  first.HarmonicsDepth = 0.5;
  first.HarmonicsMaxCount = 2;  // three copies
  YEqualizerBand& muted = AddBand({kPeak, 2000.0, 3.0, 0.0});
  AddBand({kPeak, 3000.0, 3.0, 0.0});
  muted.Mute = true;
  muted.Dynamics.InputMeasurement = true;
  // A tap names a band, but FirstCache is the index of that band's first cache. The first band
  // fills caches 0 to 2 and the muted one none, so band 2 starts at 3, and at 4 once the muted
  // band is back. Band 7 does not exist and yields -1.
  eq.analyzerTaps[0].Band = 2;
  eq.analyzerTaps[1].Band = 7;
  eq.Update();
  // The request for input measurement comes from a muted band, so it must not count until the band
  // is processed again.
  EXPECT_FALSE(eq.anyInputMeasurement);
  EXPECT_EQ(eq.analyzerTaps[0].FirstCache, 3);
  EXPECT_EQ(eq.analyzerTaps[1].FirstCache, -1);
  muted.Mute = false;
  eq.Update();
  EXPECT_TRUE(eq.anyInputMeasurement);
  EXPECT_EQ(eq.analyzerTaps[0].FirstCache, 4);
}

TEST_F(YDynamicBandEqualizerCoreTest, UpdateOfUnchangedBandsAllocatesNothing) {
  for (int32_t i = 0; i < 10; ++i) {
    // The bands turn on the options that need storage of their own: a response per channel,
    // transient averages, a detector high pass, gain shape tables, and on single bands a link grid
    // or harmonic copies.
    YEqualizerBand& band = AddBand({i % 2 == 0 ? kPeak : kLowShelf, 100.0 * (i + 1), 3.0, 6.0});
    band.Dynamics.LinkChannels = 0.5;
    band.Dynamics.Transient = 0.3;
    band.Dynamics.BandPassEnabled = true;
    band.Dynamics.HighPass = 2.0;
    band.Dynamics.GainShapeEnabled = true;
    band.Dynamics.GainShapeShift = 0.1;
    band.Dynamics.GainShapeScale = 0.5;
    band.Dynamics.LinkGridEnabled = i == 0;
    band.HarmonicsDepth = i == 1 ? 0.5 : 0.0;
  }
  // The first update sizes everything and may allocate; only the second one is counted.
  eq.Update();
  // Makes the counted update design from the stored section values, the path taken once audio has
  // been processed.
  eq.sectionValuesValid = true;
  EXPECT_EQ(CountAllocations([&] { eq.Update(); }), 0);
  // Shows that a gain shape table was really built, so the count of 0 does not come from the
  // option being skipped.
  EXPECT_GT(eq.caches[0].GainShapeTable.GetSegmentCount(), 0);
}

}  // namespace dynamic_core_test
