// Band response design of the dynamic-band equalizer: the cascade of every design code checked
// section by section against a double model of its construction (types, gains, frequencies, Q
// values and weights; coefficients relative 1e-12 against sections designed from the model) and by
// its response, evaluated in std::complex, against analytic or computed levels.
#include "model/equalizer/YDynamicBandEqualizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "dsp/filters/YButterworth.h"
#include "model/equalizer/YEqualizerBand.h"

namespace band_design_test {

constexpr double kRate = 48000.0;
constexpr double kW = 0.8746168546108438;  // Q 0.7071
constexpr double kSqrtHalf = 0.7071067811865476;
const double kQ = YEqualizerBand::QualityOf(kW);

using Eq = YDynamicBandEqualizer;

// Band type codes of the dynamic-band kind.
enum BandType : int32_t {
  kPeak = 0,
  // Type 1 has no name here, although TablesMapTypesAndCodes expects it in the table with code 1,
  // so the enumerators must keep their explicit values.
  kBandShelfHO = 2,
  kBandShelfOrderHO = 3,
  kLowShelfHO = 4,
  kHighShelfHO = 5,
  kLowShelf = 6,
  kHighShelf = 7,
  kLowSlope = 8,
  kHighSlope = 9,
  kBandPass = 10,
  kNotch = 11,
  kLowPass = 12,
  kHighPass = 13,
  kAllPass = 14,
};

// The band type is used directly as an index into a table of 15 entries, so it must be from 0 to
// 14. Band types and design codes are separate numberings: kLowSlope is type 8 but code 11.
int32_t CodeOf(int32_t bandType) { return Eq::BandDesignCodes[bandType]; }

// Q is derived from w before the call, so a case sets both through one argument. Which of w, Q and
// order matters depends on the code: the HO shelves take their order from w, while the pass
// filters use the order argument.
YBandResponse Design(int32_t bandType, double gain, double frequency, double w = kW, double order = 5.0) {
  YBandResponse r;
  Eq::DesignBandResponse(r, CodeOf(bandType), gain, frequency, kRate, YEqualizerBand::QualityOf(w), w, order);
  return r;
}

// Multiplies the transfer functions of the sections on the unit circle, starting from 1, so an
// empty cascade would read as 0 dB. At 0 Hz z1 is 1 and at half the rate it is -1, which makes
// both ends of the spectrum easy to reason about.
std::complex<double> Response(const YBandResponse& r, double frequency) {
  const double w = 2.0 * std::numbers::pi * frequency / kRate;
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = z1 * z1;
  std::complex<double> h = 1.0;
  for (int32_t i = 0; i < r.SectionCount(); ++i) {
    const YFilterSection& s = r.Sections()[i];
    // C1 and C2 are stored as the amounts added back from past outputs, hence the minus signs in
    // the denominator. The detector test relies on the same sign convention when it subtracts 1
    // from a peak.
    h *= (s.B0 + s.B1 * z1 + s.B2 * z2) / (1.0 - s.C1 * z1 - s.C2 * z2);
  }
  return h;
}

// A response of exactly zero gives minus infinity here, so the detector test checks its nulls at
// DC and Nyquist on the magnitude instead.
double LevelDb(const YBandResponse& r, double frequency) { return 20.0 * std::log10(std::abs(Response(r, frequency))); }

// One section of the model.
struct Section {
  int32_t type;
  double gain;
  double frequency;
  double q;
  double weight;
};

// The tolerance scales with the expected value b only above 1; below that it is an absolute 1e-12.
// A NaN on either side compares false, so a coefficient that is not a number fails the check.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fabs(b)); }

// The record's cascade is the model's: parameters and weights, and coefficients against a section
// designed from the model's parameters.
::testing::AssertionResult HasSections(const YBandResponse& r, const std::vector<Section>& model) {
  // The counts must agree before the loop, because the model is indexed with the record's section
  // numbers.
  if (r.SectionCount() != static_cast<int32_t>(model.size())) {
    return ::testing::AssertionFailure() << r.SectionCount() << " sections, expected " << model.size();
  }
  for (int32_t i = 0; i < r.SectionCount(); ++i) {
    const YFilterSection& s = r.Sections()[i];
    const Section& m = model[static_cast<size_t>(i)];
    YFilterSection expected;
    // The reference coefficients come from YFilterSection::Design itself, so this comparison
    // proves that the cascade was assembled from the right parameters, not that a section's
    // formula is right. The level checks in the tests cover the response.
    expected.Design(m.type, m.gain, m.frequency, kRate, m.q);
    if (s.Type != m.type || !Near(s.Gain, m.gain) || !Near(s.Frequency, m.frequency) || !Near(s.Q, m.q) ||
        !Near(r.Weights()[i], m.weight)) {
      return ::testing::AssertionFailure()
             << "section " << i << ": type " << s.Type << " gain " << s.Gain << " f " << s.Frequency << " Q " << s.Q
             << " weight " << r.Weights()[i] << "; expected " << m.type << ", " << m.gain << ", " << m.frequency
             << ", " << m.q << ", " << m.weight;
    }
    // Checked apart from the parameters, since a section can carry the right type, gain and Q
    // while its coefficients belong to another design or have been scaled.
    if (!Near(s.B0, expected.B0) || !Near(s.B1, expected.B1) || !Near(s.B2, expected.B2) ||
        !Near(s.C1, expected.C1) || !Near(s.C2, expected.C2)) {
      return ::testing::AssertionFailure() << "section " << i << ": coefficients differ from the model";
    }
  }
  return ::testing::AssertionSuccess();
}

// A Butterworth group of the model: k = row + 1 sections at one frequency.
void AppendGroup(std::vector<Section>& model, int32_t type, double gain, double frequency, int32_t row,
                 double weight) {
  const int32_t k = row + 1;
  // Section types up to 3 carry a gain. Each of the k sections gets an equal part of the decibels,
  // because levels add along a cascade, and the group's weight divided by k sits on its first
  // section only. With 6 dB, weight 1 and row 1 this gives two sections of 3 dB with weights 0.5
  // and 0. Pass types get gain 0 and weight 0 throughout, whatever weight was passed in.
  const bool gained = type <= 3;
  for (int32_t j = 0; j < k; ++j) {
    model.push_back(Section{type, gained ? gain / k : 0.0, frequency, ButterworthQ(j, k),
                            gained && j == 0 ? weight / k : 0.0});
  }
}


// ---- Single sections ----------------------------------------------------------------------------

struct SingleCase {
  const char* name;
  int32_t bandType;
  int32_t sectionType;
};

class YDynamicBandEqualizerSingleTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(YDynamicBandEqualizerSingleTest, IsOneSectionOfItsType) {
  const SingleCase& c = GetParam();
  // The 6 dB is handed to the band-pass and notch too, and their sections are expected to record
  // it, even though their codes count as gainless.
  const YBandResponse r = Design(c.bandType, 6.0, 1000.0);
  EXPECT_EQ(r.Code(), CodeOf(c.bandType));
  EXPECT_TRUE(HasSections(r, {{c.sectionType, 6.0, 1000.0, kQ, 1.0}}));
}

INSTANTIATE_TEST_SUITE_P(Types, YDynamicBandEqualizerSingleTest,
                         ::testing::Values(SingleCase{"Peak", kPeak, 0}, SingleCase{"LowShelf", kLowShelf, 2},
                                           SingleCase{"HighShelf", kHighShelf, 3},
                                           SingleCase{"BandPass", kBandPass, 8}, SingleCase{"Notch", kNotch, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(YDynamicBandEqualizerTest, PeakHasItsGainAtTheCentreAndNoneAtNyquist) {
  const YBandResponse r = Design(kPeak, 6.0, 1000.0);
  EXPECT_NEAR(LevelDb(r, 1000.0), 6.0, 1e-9);
  EXPECT_NEAR(LevelDb(r, kRate / 2.0), 0.0, 1e-9);
}

// ---- "HO" shelves -------------------------------------------------------------------------------

struct ShelfCase {
  const char* name;
  int32_t bandType;
  double w;
};

class YDynamicBandEqualizerShelfTest : public ::testing::TestWithParam<ShelfCase> {};

TEST_P(YDynamicBandEqualizerShelfTest, BlendsButterworthGroupsByTheOrderOfW) {
  const ShelfCase& c = GetParam();
  const double g = 6.0;
  const YBandResponse r = Design(c.bandType, g, 1000.0, c.w);
  const int32_t type = c.bandType == kLowShelfHO ? 2 : 3;
  // The order falls from 10 at w = 0 to 0 at w = 1: w = 0.5 gives 2.5 and w = 0.9 gives 0.1. The
  // three branches below model a whole order, a fractional order above 1 and an order below 1.
  const double order = 10.0 * (1.0 - c.w) * (1.0 - c.w);
  std::vector<Section> model;
  if (c.w == 0.0) {
    AppendGroup(model, type, g, 1000.0, 9, 1.0);  // order 10: one row-9 group
    ASSERT_EQ(model[0].weight, 0.1);
  } else if (c.w == 0.5) {
    AppendGroup(model, type, g * 0.5, 1000.0, 1, 0.5);  // order 2.5
    // Order 2.5 lies halfway between 2 and 3, so a two-section and a three-section group share the
    // gain equally. The section gains are 1.5, 1.5, 1, 1 and 1 dB, which add up to the full 6 dB.
    AppendGroup(model, type, g * 0.5, 1000.0, 2, 0.5);
  } else {
    // Below order 1 a single section remains and its Q runs linearly from 0.38 at order 0 to
    // 1/sqrt 2 at order 1, the Q of one Butterworth section, so the shape does not jump where the
    // groups take over. For w = 0.9 the Q is about 0.4127.
    model.push_back(Section{type, g, 1000.0, 0.38 + 0.32710678118654757 * order, 1.0});
  }
  EXPECT_TRUE(HasSections(r, model));
  if (c.w == 0.5) {
    const std::vector<double> weights(r.Weights(), r.Weights() + 5);
    // Each group puts its share over its section count on its first section: 0.5 / 2 and 0.5 / 3.
    // Multiplying such a weight by the band gain gives that section's own gain, 6 * 0.25 = 1.5 dB.
    EXPECT_EQ(weights, (std::vector<double>{0.25, 0.0, 1.0 / 6.0, 0.0, 0.0}));
    EXPECT_DOUBLE_EQ(r.Sections()[0].Gain, g / 4.0);
    EXPECT_DOUBLE_EQ(r.Sections()[2].Gain, g / 6.0);
  }
  // The full gain on the shelf's side, exactly half of it at the corner.
  EXPECT_NEAR(LevelDb(r, type == 2 ? 0.0 : kRate / 2.0), g, 1e-9);
  // Each section of a group passes through half its own decibels at the shared corner, so the
  // halves add up to half the band gain for any order.
  EXPECT_NEAR(LevelDb(r, 1000.0), g / 2.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Orders, YDynamicBandEqualizerShelfTest,
                         ::testing::Values(ShelfCase{"Low0", kLowShelfHO, 0.0}, ShelfCase{"Low05", kLowShelfHO, 0.5},
                                           ShelfCase{"Low09", kLowShelfHO, 0.9}, ShelfCase{"Low1", kLowShelfHO, 1.0},
                                           ShelfCase{"High0", kHighShelfHO, 0.0},
                                           ShelfCase{"High05", kHighShelfHO, 0.5},
                                           ShelfCase{"High09", kHighShelfHO, 0.9},
                                           ShelfCase{"High1", kHighShelfHO, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BandShelfCase {
  double w;
  double levelAtCentre;  // computed
};

class YDynamicBandEqualizerBandShelfTest : public ::testing::TestWithParam<BandShelfCase> {};

TEST_P(YDynamicBandEqualizerBandShelfTest, RaisesTheBandBetweenItsCorners) {
  const BandShelfCase& c = GetParam();
  // The band is built from high shelves alone: a group of +6 dB at the lower corner and one of -6
  // dB at the upper corner. At DC neither acts and at Nyquist they cancel, which is why both ends
  // are expected at 0 dB.
  const YBandResponse r = Design(kBandShelfHO, 6.0, 1000.0, c.w);
  EXPECT_NEAR(LevelDb(r, 0.0), 0.0, 1e-10);
  EXPECT_NEAR(LevelDb(r, kRate / 2.0), 0.0, 1e-10);
  EXPECT_NEAR(LevelDb(r, 1000.0), c.levelAtCentre, 1e-4);
  // The band's order is 10 (1 - 0.7 sqrt w)^2 at each corner; its weights start positive.
  const double x = 1.0 - 0.7 * std::sqrt(c.w);
  const double order = 10.0 * x * x;
  // The corners lie a factor of 8^w + 0.1 below and above the band frequency. The 0.1 keeps them
  // apart at w = 0, where they are at about 909 and 1100 Hz; at w = 0.5 the factor is about 2.93
  // and they are at about 342 and 2928 Hz.
  const double spread = std::pow(8.0, c.w) + 0.1;
  std::vector<Section> model;
  for (const double sign : {1.0, -1.0}) {
    const double f = sign > 0 ? 1000.0 / spread : 1000.0 * spread;
    const int32_t n = static_cast<int32_t>(order);
    const double fraction = order - n;
    if (n == 0) {
      model.push_back(Section{3, sign * 6.0, f, 0.38 + 0.32710678118654757 * fraction, sign});
    } else if (std::fabs(order - std::round(order)) > 1e-5 && n <= 9) {
      // A fractional order is a crossfade between neighbouring rows. At w = 0.5 the order is about
      // 2.55, so the two-section group takes about 45% of the gain and the three-section group
      // about 55%. The sign goes into the weight as well as the gain, so the upper corner's
      // weights are negative.
      AppendGroup(model, 3, sign * 6.0 * (1.0 - fraction), f, n - 1, sign * (1.0 - fraction));
      AppendGroup(model, 3, sign * 6.0 * fraction, f, n, sign * fraction);
    } else {
      // A whole order needs one group only. Order 10 must come here: n - 1 is row 9, the last one,
      // and blending would ask for row 10.
      AppendGroup(model, 3, sign * 6.0, f, n - 1, sign);
    }
  }
  EXPECT_GT(model[0].weight, 0.0);
  EXPECT_TRUE(HasSections(r, model));
}

// Width 0 gives order 10 and one group of 10 sections per corner, 20 in all. Width 0.5 blends
// groups of 2 and 3 sections, 10 in all, and kW, with an order of about 1.19, blends groups of 1
// and 2, 6 in all.
INSTANTIATE_TEST_SUITE_P(Widths, YDynamicBandEqualizerBandShelfTest,
                         ::testing::Values(BandShelfCase{0.0, 5.7239}, BandShelfCase{0.5, 5.9990},
                                           BandShelfCase{kW, 5.9941}));

TEST(YDynamicBandEqualizerTest, BandShelfWithOrderClampsItsOrder) {
  // Order 40 reads no row past the table: order 10 is 10 sections per corner; -3 is one each.
  YBandResponse r = Design(kBandShelfOrderHO, 6.0, 1000.0, kW, 40.0);
  EXPECT_EQ(r.SectionCount(), 20);
  // The Q of the first section depends on the size of its group, so this confirms that the
  // ten-section row was used.
  EXPECT_NEAR(r.Sections()[0].Q, ButterworthQ(0, 10), 1e-15);
  r = Design(kBandShelfOrderHO, 6.0, 1000.0, kW, 2.0);
  EXPECT_EQ(r.SectionCount(), 4);
  r = Design(kBandShelfOrderHO, 6.0, 1000.0, kW, -3.0);
  EXPECT_EQ(r.SectionCount(), 2);
  // The order is clamped to 0, where the single-section formula leaves its constant term 0.38.
  EXPECT_NEAR(r.Sections()[0].Q, 0.38, 1e-15);
}

// ---- Slopes ---------------------------------------------------------------------------------------

TEST(YDynamicBandEqualizerTest, LowSlopeIsOctaveShelvesUpToItsFrequency) {
  const YBandResponse r = Design(kLowSlope, 6.0, 1000.0);
  // The constant is log2(10 sqrt 2), so the share is one over the number of octaves between 10
  // sqrt 2 Hz and the band frequency. At 1000 Hz that is about 6.14 octaves, and each shelf gets
  // about 0.977 dB of the 6 dB.
  const double share = 1.0 / (std::log2(1000.0) - 3.8219280948873626);
  EXPECT_NEAR(share, 0.1627642, 1e-7);
  std::vector<Section> model;
  // The shelves are stored from the lowest upwards, and 7.8125 Hz is 1000 Hz halved seven times.
  // The whole share is the weight of the first section and the other weights stay zero.
  for (int32_t k = 0; k < 8; ++k) model.push_back(Section{2, 6.0 * share, 7.8125 * std::ldexp(1.0, k), kSqrtHalf, 0.0});
  model[0].weight = share;
  EXPECT_TRUE(HasSections(r, model));
  EXPECT_EQ(r.Sections()[7].Frequency, 1000.0);
  EXPECT_NEAR(LevelDb(r, 20.0), 5.9957, 1e-4);
  // At DC all eight shelves act fully, 8 * 0.9766 dB, so the level exceeds the band gain. The gain
  // is aimed at 20 Hz, where the lowest shelves have only partly risen.
  EXPECT_NEAR(LevelDb(r, 0.0), 7.8127, 1e-4);
  EXPECT_NEAR(LevelDb(r, 1000.0), 0.5496, 1e-4);
}

TEST(YDynamicBandEqualizerTest, LowSlopeBelowFortyHertzIsRescaledToItsGainAtTwentyHertz) {
  YBandResponse r = Design(kLowSlope, 6.0, 30.0);
  // The shelves sit at 30, 15 and 7.5 Hz.
  ASSERT_EQ(r.SectionCount(), 3);
  EXPECT_EQ(r.Sections()[0].Frequency, 7.5);
  // The tight check pins the computed level after the re-scale, and the next one states the aim,
  // the band gain itself, with a looser tolerance.
  EXPECT_NEAR(LevelDb(r, 20.0), 5.99985, 1e-4);
  EXPECT_NEAR(LevelDb(r, 20.0), 6.0, 1e-3);  // shelf dB is not linear in the section gain
  // The weight has to be re-scaled together with the gain, so that the band gain times the weight
  // still yields the section gain.
  EXPECT_NEAR(r.Sections()[0].Gain, 6.0 * r.Weights()[0], 1e-12);

  // Below 10 sqrt 2 Hz the first share is negative; the re-scale turns it positive.
  ASSERT_LT(1.0 / (std::log2(12.0) - 3.8219280948873626), 0.0);
  // Here the first share is about -4.22, which unscaled would turn the boost into a steep cut.
  r = Design(kLowSlope, 6.0, 12.0);
  ASSERT_EQ(r.SectionCount(), 2);
  EXPECT_GT(r.Weights()[0], 0.0);
  EXPECT_NEAR(r.Sections()[0].Gain, 6.0 * r.Weights()[0], 1e-12);
}

TEST(YDynamicBandEqualizerTest, HighSlopeIsOctaveShelvesFromItsFrequency) {
  YBandResponse r = Design(kHighSlope, 6.0, 1000.0);
  // The constant is log2(20000 sqrt 2), the mirror image of the low slope's lower limit. From 1000
  // Hz that is about 4.82 octaves, so each shelf gets about 1.244 dB.
  const double share = 1.0 / (14.787712379549449 - std::log2(1000.0));
  std::vector<Section> model;
  // The octaves end at 16000 Hz because the next one, 32000 Hz, lies above half the rate.
  for (const double f : {1000.0, 2000.0, 4000.0, 8000.0, 16000.0}) model.push_back(Section{3, 6.0 * share, f, kSqrtHalf, 0.0});
  model[0].weight = share;
  EXPECT_TRUE(HasSections(r, model));
  EXPECT_NEAR(LevelDb(r, 20000.0), 6.1655, 1e-4);

  r = Design(kHighSlope, 6.0, 11999.0);
  // One octave up from 11999 Hz is 23998 Hz, still just below half the rate of 24000 Hz, so a
  // second shelf fits.
  EXPECT_EQ(r.SectionCount(), 2);
}

TEST(YDynamicBandEqualizerTest, HighSlopeFromAQuarterOfTheRateIsOneShelf) {
  // At 12000 Hz the next octave falls exactly on half the rate and is left out. With one shelf the
  // octave share no longer applies: the shelf takes the full 6 dB and weight 1. The share formula
  // would give about 1.09 at 15000 Hz.
  for (const double f : {12000.0, 15000.0, 23000.0}) {
    const YBandResponse r = Design(kHighSlope, 6.0, f);
    EXPECT_TRUE(HasSections(r, {{3, 6.0, f, kSqrtHalf, 1.0}})) << f;
  }
  EXPECT_NEAR(LevelDb(Design(kHighSlope, 6.0, 15000.0), 20000.0), 5.8374, 1e-4);
}

TEST(YDynamicBandEqualizerTest, SlopesAtDegenerateFrequenciesEnd) {
  // At 10 sqrt 2 Hz the first share would be near infinite: the design stays finite, a boost;
  // far below 20 Hz, or at 0 Hz, a high slope still has a bounded number of shelves.
  YBandResponse r = Design(kLowSlope, 6.0, 14.142135623730951);
  EXPECT_TRUE(std::isfinite(LevelDb(r, 20.0)));
  EXPECT_GT(LevelDb(r, 20.0), 0.0);
  EXPECT_GT(r.Weights()[0], 0.0);
  // Doubling 1e-30 Hz up to half the rate would take more than 110 octaves, so this case depends
  // on the limit on the number of shelves.
  r = Design(kHighSlope, 6.0, 1e-30);
  EXPECT_LE(r.SectionCount(), 64);
  // Doubling 0 Hz gives 0 Hz again and would never reach half the rate, so the design has to end
  // after one shelf.
  r = Design(kHighSlope, 6.0, 0.0);
  EXPECT_EQ(r.SectionCount(), 1);
}

// ---- Pass filters ---------------------------------------------------------------------------------

TEST(YDynamicBandEqualizerTest, LowPassOrderZeroIsOneResonantSection) {
  const YBandResponse r = Design(kLowPass, 0.0, 1000.0, kW, 0.0);
  // The band's Q times about sqrt 2 acts as a resonance factor on the Butterworth Q, and for kQ it
  // is about 1. The factor must keep its exact digits: it differs from sqrt 2 by about 3e-11,
  // which is enough to miss the 1e-12 tolerance of Near.
  EXPECT_TRUE(HasSections(r, {{4, 0.0, 1000.0, kQ * 1.41421356234619 * 0.7071067811865476, 1.0}}));
  // A second-order low-pass has the level 20 log10(Q) at its own frequency, and a Q of 0.7071
  // gives -3.0103 dB.
  EXPECT_NEAR(LevelDb(r, 1000.0), -3.0103, 1e-4);
}

struct PassCase {
  const char* name;
  int32_t bandType;
  double frequency;
};

class YDynamicBandEqualizerPassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(YDynamicBandEqualizerPassTest, OrderFiveIsTheTwelfthOrderButterworth) {
  const PassCase& c = GetParam();
  const YBandResponse r = Design(c.bandType, 0.0, 1000.0, kW, 5.0);
  const int32_t type = c.bandType == kLowPass ? 4 : 5;
  std::vector<Section> model;
  // Order 5 means six second-order sections. The resonance factor goes into the first one only and
  // the others keep their plain Butterworth Q, so the cascade is a true Butterworth only for a
  // band Q near 0.7071.
  model.push_back(Section{type, 0.0, 1000.0, kQ * 1.41421356234619 * ButterworthQ(0, 6), 1.0});
  for (int32_t j = 1; j < 6; ++j) model.push_back(Section{type, 0.0, 1000.0, ButterworthQ(j, 6), 0.0});
  EXPECT_TRUE(HasSections(r, model));
  // The bilinear Butterworth: |H|^2 = 1 / (1 + (t / tc)^(+-24)), t = tan(pi f / rate).
  const double ratio = std::tan(std::numbers::pi * c.frequency / kRate) / std::tan(std::numbers::pi * 1000.0 / kRate);
  // The exponent is twice the filter order of 12, and its sign turns the low-pass curve into the
  // high-pass one. At the band frequency the ratio is 1, which leaves -10 log10(2), or -3.0103 dB,
  // for both.
  const double analytic = -10.0 * std::log10(1.0 + std::pow(ratio, type == 4 ? 24.0 : -24.0));
  EXPECT_NEAR(LevelDb(r, 1000.0), -3.0102999566398120, 1e-6);
  EXPECT_NEAR(LevelDb(r, c.frequency), analytic, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Kinds, YDynamicBandEqualizerPassTest,
                         ::testing::Values(PassCase{"LowPass", kLowPass, 2000.0},
                                           PassCase{"HighPass", kHighPass, 500.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(YDynamicBandEqualizerTest, LowPassAtTwiceItsFrequencyIsDownSeventyTwoDecibels) {
  // The bilinear transform stretches the octave slightly: tan(7.5 deg) / tan(3.75 deg) is about
  // 2.0086, not 2, which gives -72.696 dB where an analog filter of the same order would give
  // about -72.25 dB.
  EXPECT_NEAR(LevelDb(Design(kLowPass, 0.0, 1000.0, kW, 5.0), 2000.0), -72.696, 1e-3);
}

struct OrderCase {
  int32_t bandType;
  double order;
  int32_t sections;
  int32_t sectionType;
};

class YDynamicBandEqualizerOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(YDynamicBandEqualizerOrderTest, HasOrderPlusOneSectionsWithinTheTable) {
  const OrderCase& c = GetParam();
  const YBandResponse r = Design(c.bandType, 0.0, 1000.0, kW, c.order);
  ASSERT_EQ(r.SectionCount(), c.sections);
  for (int32_t i = 0; i < r.SectionCount(); ++i) EXPECT_EQ(r.Sections()[i].Type, c.sectionType);
  EXPECT_EQ(r.Weights()[0], 1.0);
  if (c.sections > 1) {
    // Only the last section is compared with the plain table value, because the first section's Q
    // may carry the resonance factor. A wrong row would show up here, since the Q depends on the
    // group size.
    EXPECT_NEAR(r.Sections()[c.sections - 1].Q, ButterworthQ(c.sections - 1, c.sections), 1e-15);
  }
}

// The order is rounded to the nearest whole number, 2.4 to 2 and 2.6 to 3, then held within 0 to
// 9, and the section count is one more. Shelf groups differ: there order n stands for n sections.
INSTANTIATE_TEST_SUITE_P(Orders, YDynamicBandEqualizerOrderTest,
                         ::testing::Values(OrderCase{kAllPass, 2.0, 3, 10}, OrderCase{kLowPass, 100.0, 10, 4},
                                           OrderCase{kLowPass, -3.0, 1, 4}, OrderCase{kHighPass, 9.0, 10, 5},
                                           OrderCase{kHighPass, 2.4, 3, 5}, OrderCase{kAllPass, 2.6, 4, 10}));

// ---- Detector -------------------------------------------------------------------------------------

struct DetectorCase {
  double gain;
  double sectionGain;  // 20 log10(1 + 10^(g/20))
  double atCentre;     // |H - 1| at the band frequency: 10^(g/20)
};

class YDynamicBandEqualizerDetectorTest : public ::testing::TestWithParam<DetectorCase> {};

TEST_P(YDynamicBandEqualizerDetectorTest, PeakDetectorIsWhatThePeakAdds) {
  const DetectorCase& c = GetParam();
  YBandResponse r;
  // The detector is the peak's response minus 1, so the peak behind it is designed with the gain
  // of 1 + 10^(g/20). For g = 6 that is 1 + 1.99526, or 9.5287 dB. Even a cut of -12 dB gives a
  // boosted peak, of 1.94646 dB.
  Eq::DesignDetectorResponse(r, CodeOf(kPeak), c.gain, 1000.0, kRate, kQ, kW, 5.0);
  ASSERT_EQ(r.SectionCount(), 1);
  EXPECT_EQ(r.Code(), 0);
  EXPECT_NEAR(r.Sections()[0].Gain, c.sectionGain, 1e-5);
  YFilterSection boosted;
  boosted.Design(YFilterType::Peak, r.Sections()[0].Gain, 1000.0, kRate, kQ);
  const YFilterSection& s = r.Sections()[0];
  // Subtracting 1 from the transfer function subtracts its denominator from its numerator: B0
  // loses 1, while B1 and B2 gain C1 and C2 because of the sign with which those are stored. The
  // poles are unchanged.
  EXPECT_TRUE(Near(s.B0, boosted.B0 - 1.0) && Near(s.B1, boosted.B1 + boosted.C1) && Near(s.B2, boosted.B2 + boosted.C2));
  EXPECT_NEAR(std::abs(Response(r, 1000.0)), c.atCentre, 1e-5);
  EXPECT_LT(std::abs(Response(r, 0.0)), 1e-12);  // nothing at DC or Nyquist
  EXPECT_LT(std::abs(Response(r, kRate / 2.0)), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Gains, YDynamicBandEqualizerDetectorTest,
                         ::testing::Values(DetectorCase{0.0, 6.0206, 1.0}, DetectorCase{6.0, 9.52870, 1.99526},
                                           DetectorCase{-12.0, 1.94646, 0.25119}));

TEST(YDynamicBandEqualizerTest, PassDetectorIsTheBandOrItsComplement) {
  for (const int32_t bandType : {kLowPass, kHighPass}) {
    const int32_t twin = bandType == kLowPass ? kHighPass : kLowPass;
    for (const YDetectorSide side : {YDetectorSide::Same, YDetectorSide::Complement}) {
      YBandResponse r;
      Eq::DesignDetectorResponse(r, CodeOf(bandType), 6.0, 1000.0, kRate, kQ, kW, 3.0, side);
      // The reference is designed at 0 dB although the detector is given 6, so the test also shows
      // that a pass detector ignores the band gain. With the complement side the record carries
      // the code of the opposite pass type.
      const YBandResponse expected = Design(side == YDetectorSide::Same ? bandType : twin, 0.0, 1000.0, kW, 3.0);
      EXPECT_EQ(r.Code(), expected.Code());
      std::vector<Section> model;
      for (int32_t i = 0; i < expected.SectionCount(); ++i) {
        const YFilterSection& s = expected.Sections()[i];
        model.push_back(Section{s.Type, s.Gain, s.Frequency, s.Q, expected.Weights()[i]});
      }
      EXPECT_EQ(model.size(), 4u);
      EXPECT_TRUE(HasSections(r, model));
    }
  }
}

TEST(YDynamicBandEqualizerTest, ShelfDetectorsAreScaledPassGroups) {
  // Codes 2 to 5: low- and high-pass groups at 0 dB with section 0's feed-forward scaled by the gain.
  const double g = -9.0;
  // -9 dB is a factor of about 0.355, which enters the detector as a plain level and not as a
  // shelf gain.
  const double scale = std::pow(10.0, g / 20.0);
  struct Case {
    int32_t bandType;
    std::vector<Section> model;
  };
  const double spread = std::pow(8.0, 0.5) + 0.1;
  std::vector<Section> band;
  AppendGroup(band, 5, 0.0, 1000.0 / spread, 1, 1.0);  // detector order 10 (1 - 0.5)^2 = 2.5, fraction dropped
  // The band shelf's detector is a high-pass at the lower corner followed by a low-pass at the
  // upper one, so it hears the range between them. Row 1 stands for two sections per group.
  AppendGroup(band, 4, 0.0, 1000.0 * spread, 1, 1.0);
  std::vector<Section> lowShelf;
  AppendGroup(lowShelf, 4, 0.0, 1000.0, 1, 1.0);
  std::vector<Section> highShelf;
  AppendGroup(highShelf, 5, 0.0, 1000.0, 1, 1.0);
  std::vector<Section> ordered;
  // The band shelf with its own order reads the order argument, 7 in this test, so each group has
  // seven sections. Its corners still follow from w.
  AppendGroup(ordered, 5, 0.0, 1000.0 / spread, 6, 1.0);
  AppendGroup(ordered, 4, 0.0, 1000.0 * spread, 6, 1.0);
  const Case cases[] = {{kBandShelfHO, band}, {kBandShelfOrderHO, ordered}, {kLowShelfHO, lowShelf},
                        {kHighShelfHO, highShelf}};
  for (const Case& c : cases) {
    YBandResponse r;
    Eq::DesignDetectorResponse(r, CodeOf(c.bandType), g, 1000.0, kRate, YEqualizerBand::QualityOf(0.5), 0.5, 7.0);
    EXPECT_EQ(r.Code(), CodeOf(c.bandType));
    ASSERT_EQ(r.SectionCount(), static_cast<int32_t>(c.model.size())) << c.bandType;
    YFilterSection first;
    first.Design(c.model[0].type, 0.0, c.model[0].frequency, kRate, c.model[0].q);
    const YFilterSection& s = r.Sections()[0];
    // HasSections does not fit here, since the first section's numerator is scaled after its
    // design. One scaled section sets the level of the whole cascade, even when it holds two
    // groups.
    EXPECT_TRUE(Near(s.B0, first.B0 * scale) && Near(s.B1, first.B1 * scale) && Near(s.B2, first.B2 * scale))
        << c.bandType;
    // The later sections are compared by parameters only, and the weights are not checked, because
    // AppendGroup gives pass groups zero weights in the model.
    for (int32_t i = 1; i < r.SectionCount(); ++i) {
      const YFilterSection& t = r.Sections()[i];
      const Section& m = c.model[static_cast<size_t>(i)];
      EXPECT_EQ(t.Type, m.type);
      EXPECT_TRUE(Near(t.Frequency, m.frequency) && Near(t.Q, m.q)) << c.bandType << " section " << i;
    }
  }
}

TEST(YDynamicBandEqualizerTest, SlopeDetectorsAreOnePassSection) {
  YBandResponse r;
  // One record is reused for all three designs, so each design must replace the sections of the
  // one before. The order of 5 and the gain of 6 dB have no effect: a slope's detector is a single
  // section at 0 dB with Q 1/sqrt 2.
  Eq::DesignDetectorResponse(r, CodeOf(kLowSlope), 6.0, 300.0, kRate, kQ, kW, 5.0);
  EXPECT_TRUE(HasSections(r, {{4, 0.0, 300.0, kSqrtHalf, 1.0}}));
  Eq::DesignDetectorResponse(r, CodeOf(kHighSlope), 6.0, 3000.0, kRate, kQ, kW, 5.0);
  EXPECT_TRUE(HasSections(r, {{5, 0.0, 3000.0, kSqrtHalf, 1.0}}));
  Eq::DesignDetectorResponse(r, CodeOf(kNotch), 6.0, 3000.0, kRate, kQ, kW, 5.0);
  // The notch's detector stays a notch section and keeps the caller's Q, but its gain is set to 0,
  // unlike in the band response.
  EXPECT_TRUE(HasSections(r, {{9, 0.0, 3000.0, kQ, 1.0}}));
}

// ---- Tables and refusals --------------------------------------------------------------------------

TEST(YDynamicBandEqualizerTest, TablesMapTypesAndCodes) {
  // Types 6 to 13 do not map in order: the slopes, types 8 and 9, take codes 6's and 7's
  // neighbours-to-be 11 and 12 out of sequence with the plain shelves in between. Codes 8, 9 and
  // 10 belong to no band type.
  EXPECT_EQ(std::vector<int32_t>(Eq::BandDesignCodes, Eq::BandDesignCodes + 15),
            (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 11, 12, 6, 7, 15, 16, 13, 14, 17}));
  std::vector<int32_t> gainless;
  std::vector<int32_t> qText;
  // The range runs one past the codes on both sides, so -1 and 18 must answer false in both
  // functions.
  for (int32_t code = -1; code <= 18; ++code) {
    if (Eq::IsGainlessCode(code)) gainless.push_back(code);
    if (Eq::ShowsQText(code)) qText.push_back(code);
  }
  EXPECT_EQ(gainless, (std::vector<int32_t>{8, 9, 10, 13, 14, 15, 16, 17}));
  // Codes 2 to 5, the shelves whose steepness or corners come from w or the order, show no Q text,
  // and neither do the unassigned codes 8 to 10.
  EXPECT_EQ(qText, (std::vector<int32_t>{0, 1, 6, 7, 11, 12, 13, 14, 15, 16, 17}));
}

TEST(YDynamicBandEqualizerTest, CodesOfNoBandTypeAreRefusedWithTheRecordKept) {
  YBandResponse r = Design(kPeak, 6.0, 1000.0);
  // Codes 8 to 10 lie inside the numeric range and count as gainless, yet no band type maps to
  // them, so a plain range check would not be enough to refuse them.
  for (const int32_t code : {-1, 8, 9, 10, 18}) {
    try {
      Eq::DesignBandResponse(r, code, 6.0, 1000.0, kRate, kQ, kW, 5.0);
      // Reached only when the call did not throw; the failure is recorded and the loop goes on
      // with the next code.
      ADD_FAILURE() << code;
    } catch (const YException& e) {
      EXPECT_TRUE(e.GetMessage().Equals(YString("Invalid band design code.")));
    }
    EXPECT_THROW(Eq::DesignDetectorResponse(r, code, 6.0, 1000.0, kRate, kQ, kW, 5.0), YException);
    // The record still holds the peak designed before the loop, so a code has to be refused before
    // anything is written to the record.
    EXPECT_EQ(r.Code(), 0);
    EXPECT_EQ(r.SectionCount(), 1);
  }
}

}  // namespace band_design_test
