// Filter section design: responses evaluated from the stored coefficients, the matched peak, the
// K-weighting pair against the ITU-R BS.1770 reference filters, failures, and section ownership.
#include "dsp/filters/YFilterSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "core/system/YException.h"
#include "dsp/YDspTestSupport.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

using dsp_test::Decibels;
using dsp_test::kPi;
using dsp_test::kRate;

using Complex = std::complex<double>;

struct Biquad {
  double b0, b1, b2, a1, a2;  // a0 = 1, the usual signs: y = b x - a1 y1 - a2 y2
};

Complex Response(const Biquad& f, double w) {
  // A delay of one sample on the unit circle. At w = 0 it is 1, so the ratio is the sum of the b's
  // over 1 + a1 + a2; at Nyquist it is -1 and the odd terms change sign.
  const Complex z1 = std::polar(1.0, -w);
  const Complex z2 = z1 * z1;
  return (f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 + f.a1 * z1 + f.a2 * z2);
}

// A section adds its feedback terms (y = B0 x + ... + C1 y1 + C2 y2), so C1 and C2 are negated to
// get the usual a1 and a2. A missed sign here would move the poles in each response computed from
// a section.
Biquad Stored(const YFilterSection& s) { return Biquad{s.B0, s.B1, s.B2, -s.C1, -s.C2}; }

Complex Response(const YFilterSection& s, double frequency) {
  // The section's own rate is used, not kRate, so a section designed at another rate is still
  // evaluated at the right angle.
  return Response(Stored(s), 2.0 * kPi * frequency / s.SampleRate);
}

double Magnitude(const YFilterSection& s, double frequency) { return std::abs(Response(s, frequency)); }

// A logarithmic grid from 10 Hz to just below Nyquist, DC and Nyquist included.
std::vector<double> FrequencyGrid(double rate = kRate) {
  std::vector<double> grid{0.0};
  // 401 points: i = 0 gives 10 Hz and i = 400 gives 0.999 of Nyquist, 23976 Hz at 48 kHz. The
  // exact end is pushed separately, where zeros and unity points have to hold.
  for (int i = 0; i <= 400; ++i) grid.push_back(10.0 * std::pow(rate / 2.0 / 10.0 * 0.999, i / 400.0));
  grid.push_back(rate / 2.0);
  return grid;
}

YFilterSection Designed(YFilterType type, double gainDb, double frequency, double q, double rate = kRate) {
  YFilterSection s;
  s.Design(type, gainDb, frequency, rate, q);
  return s;
}

}  // namespace

// ---- Second-order types: the defining point of each response ---------------------------------

struct CentreCase {
  YFilterType type;
  double gainDb;
  double frequency;
  double q;
  double expected;  // |H| at the frequency
};

TEST(YFilterSectionTest, SecondOrderTypesMeetTheirDefiningGain) {
  // The designs work with A = 10^(dB/40), the square root of the linear gain. For 6 dB A is
  // 1.4125: a peak reaches A * A = 1.9953 at its centre, a shelf only A at its corner.
  const double a6 = std::pow(10.0, 6.0 / 40.0);
  const double aMinus9 = std::pow(10.0, -9.0 / 40.0);
  const CentreCase cases[] = {
      {YFilterType::Peak, 6.0, 1000.0, 2.0, a6 * a6},
      {YFilterType::Peak, -12.0, 5000.0, 0.5, std::pow(10.0, -12.0 / 20.0)},
      {YFilterType::LowShelf, 6.0, 300.0, 0.7, a6},  // half the dB gain at the shelf frequency
      {YFilterType::HighShelf, -9.0, 8000.0, 1.3, aMinus9},
      {YFilterType::LowPass, 0.0, 2000.0, 1.0 / std::sqrt(2.0), std::pow(10.0, -3.0103 / 20.0)},
      {YFilterType::HighPass, 0.0, 150.0, 1.0 / std::sqrt(2.0), std::pow(10.0, -3.0103 / 20.0)},
      {YFilterType::BandPass, 0.0, 3000.0, 4.0, 1.0},
      {YFilterType::Notch, 0.0, 60.0, 10.0, 0.0},
      {YFilterType::AllPass, 0.0, 700.0, 0.9, 1.0},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const YFilterSection s = Designed(c.type, c.gainDb, c.frequency, c.q);
    // The pass filters' expected value comes from 3.0103 dB, a rounded figure that is already
    // about 3.5e-9 away from 1/sqrt(2), so 1e-9 would be too tight for them.
    const double tolerance = c.type == YFilterType::LowPass || c.type == YFilterType::HighPass ? 2e-6 : 1e-9;
    EXPECT_NEAR(Magnitude(s, c.frequency), c.expected, tolerance);
  }
}

TEST(YFilterSectionTest, PlateausAndStopBands) {
  // The full linear gain, 1.9953 for 6 dB. A shelf reaches it only on its plateau, at DC for the
  // low shelf and at Nyquist for the high one; the peak must be back at 1 at both ends.
  const double g = std::pow(10.0, 6.0 / 20.0);
  EXPECT_NEAR(Magnitude(Designed(YFilterType::LowShelf, 6.0, 300.0, 0.7), 0.0), g, 1e-9);
  EXPECT_NEAR(Magnitude(Designed(YFilterType::HighShelf, 6.0, 3000.0, 0.7), kRate / 2.0), g, 1e-9);
  EXPECT_NEAR(Magnitude(Designed(YFilterType::Peak, 6.0, 1000.0, 2.0), 0.0), 1.0, 1e-12);
  EXPECT_NEAR(Magnitude(Designed(YFilterType::Peak, 6.0, 1000.0, 2.0), kRate / 2.0), 1.0, 1e-12);
  EXPECT_NEAR(Magnitude(Designed(YFilterType::LowPass, 0.0, 1000.0, 0.7), 0.0), 1.0, 1e-12);
  EXPECT_NEAR(Magnitude(Designed(YFilterType::LowPass, 0.0, 1000.0, 0.7), kRate / 2.0), 0.0, 1e-12);
  EXPECT_NEAR(Magnitude(Designed(YFilterType::HighPass, 0.0, 1000.0, 0.7), 0.0), 0.0, 1e-12);
  EXPECT_NEAR(Magnitude(Designed(YFilterType::HighPass, 0.0, 1000.0, 0.7), kRate / 2.0), 1.0, 1e-12);
}

TEST(YFilterSectionTest, AllPassHasUnitMagnitudeEverywhere) {
  for (const double q : {0.1, 0.707, 5.0}) {
    const YFilterSection s = Designed(YFilterType::AllPass, 0.0, 2500.0, q);
    for (const double f : FrequencyGrid()) EXPECT_NEAR(Magnitude(s, f), 1.0, 1e-12) << f;
  }
}

TEST(YFilterSectionTest, ZeroGainGivesTheIdentity) {
  for (const YFilterType type :
       {YFilterType::Peak, YFilterType::PeakMatched, YFilterType::LowShelf, YFilterType::HighShelf}) {
    SCOPED_TRACE(static_cast<int>(type));
    const YFilterSection s = Designed(type, 0.0, 1234.0, 0.8);
    // With A = 1 the numerator and denominator are the same polynomial. B1 and B2 must equal the
    // negated feedback terms exactly, so that poles and zeros cancel at every frequency; only B0,
    // which stands against an implied 1, is given rounding room.
    EXPECT_NEAR(s.B0, 1.0, 1e-15);
    EXPECT_EQ(s.B1, -s.C1);
    EXPECT_EQ(s.B2, -s.C2);
    for (const double f : FrequencyGrid()) EXPECT_NEAR(Magnitude(s, f), 1.0, 1e-12) << f;
  }
}

// ---- First-order types ---------------------------------------------------------------------------

TEST(YFilterSectionTest, FirstOrderUnityPoints) {
  struct Case {
    YFilterType type;
    // False means that this end is not checked, not that the gain there differs from one.
    bool unityAtDc;
    bool unityAtNyquist;
  };
  const Case cases[] = {
      {YFilterType::OnePoleLowPass, true, false},    {YFilterType::OnePoleZeroLowPass, true, false},
      {YFilterType::FirstOrderLowPass, true, false}, {YFilterType::OnePoleHighPass, false, true},
      {YFilterType::FirstOrderHighPass, false, true},
  };
  for (const double f0 : {50.0, 1000.0, 9000.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " at " << f0);
      const YFilterSection s = Designed(c.type, 0.0, f0, 0.7);
      // Exactly zero, not merely small: a first-order section must take nothing from the second
      // delayed samples, even when the same object held a second-order design before.
      EXPECT_EQ(s.C2, 0.0);
      EXPECT_EQ(s.B2, 0.0);
      if (c.unityAtDc) {
        EXPECT_NEAR(Magnitude(s, 0.0), 1.0, 1e-12);
      }
      if (c.unityAtNyquist) {
        EXPECT_NEAR(Magnitude(s, kRate / 2.0), 1.0, 1e-12);
      }
    }
    const YFilterSection allPass = Designed(YFilterType::OnePoleAllPass, 0.0, f0, 0.7);
    for (const double f : FrequencyGrid()) EXPECT_NEAR(Magnitude(allPass, f), 1.0, 1e-12) << f;
  }
  // The bilinear low pass is 1/sqrt(2) at its corner.
  EXPECT_NEAR(Magnitude(Designed(YFilterType::FirstOrderLowPass, 0.0, 1000.0, 0.7), 1000.0), std::sqrt(0.5), 1e-12);
}

TEST(YFilterSectionTest, ComplementaryFirstOrderPairsSumToOne) {
  const std::pair<YFilterType, YFilterType> pairs[] = {
      {YFilterType::OnePoleZeroLowPass, YFilterType::OnePoleZeroHighPass},
      {YFilterType::FirstOrderLowPass, YFilterType::FirstOrderHighPass},
  };
  for (const auto& [low, high] : pairs) {
    for (const double f0 : {30.0, 800.0, 15000.0}) {
      const YFilterSection a = Designed(low, 0.0, f0, 0.7);
      const YFilterSection b = Designed(high, 0.0, f0, 0.7);
      for (const double f : FrequencyGrid()) {
        // The complex responses are added, not their magnitudes. At the corner of the bilinear
        // pair the low pass is 0.5 - 0.5j and the high pass 0.5 + 0.5j: the sum is 1, although
        // each magnitude is 0.707.
        EXPECT_NEAR(std::abs(Response(a, f) + Response(b, f) - 1.0), 0.0, 1e-9)
            << static_cast<int>(low) << " at " << f0 << ", " << f;
      }
    }
  }
}

TEST(YFilterSectionTest, FirstOrderDesignKeepsTheSecondOrderFields) {
  YFilterSection s = Designed(YFilterType::Peak, 3.0, 1000.0, 2.0);
  const double gain = s.Gain, cosW = s.CosW, alpha = s.Alpha;
  // Cleared by hand so that the check for 1 below proves that Design raised the flag again.
  s.Changed = 0;
  s.Design(YFilterType::OnePoleLowPass, -20.0, 200.0, kRate, 0.3);
  // A first-order design leaves Gain, CosW and Alpha alone, so after the call they still describe
  // the 3 dB peak and the -20 dB passed in is dropped. Read these fields only when Type is a
  // second-order type.
  EXPECT_EQ(s.Gain, gain);
  EXPECT_EQ(s.CosW, cosW);
  EXPECT_EQ(s.Alpha, alpha);
  EXPECT_EQ(s.Changed, 1);
  EXPECT_EQ(s.Frequency, 200.0);
  EXPECT_EQ(s.Q, 0.3);
  EXPECT_DOUBLE_EQ(s.Omega, 200.0 * 2.0 * kPi / kRate);
}

// ---- Matched peak --------------------------------------------------------------------------------

namespace {

// The analog peaking prototype's magnitude at the Nyquist frequency (s = j pi, w in rad/sample).
double PrototypeNyquistGain(double gainDb, double w, double q) {
  const double a = std::pow(10.0, gainDb / 40.0);
  const Complex s(0.0, kPi);
  // For 6 dB at 20 kHz and q = 1, w = 2.618 and w * w - pi * pi = -3.016. The imaginary parts are
  // 11.62 above and 5.82 below, which gives 12.00 / 6.557 = 1.830, the 5.251 dB expected in the
  // test below.
  const Complex h = (s * s + s * w * a / q + w * w) / (s * s + s * w / (a * q) + w * w);
  return std::abs(h);
}

}  // namespace

TEST(YFilterSectionTest, MatchedPeakKeepsTheAnalogNyquistGain) {
  const YFilterSection matched = Designed(YFilterType::PeakMatched, 6.0, 20000.0, 1.0);
  const YFilterSection plain = Designed(YFilterType::Peak, 6.0, 20000.0, 1.0);
  EXPECT_NEAR(Decibels(Magnitude(matched, 20000.0)), 6.0, 1e-6);
  EXPECT_NEAR(Decibels(Magnitude(matched, kRate / 2.0)), 5.251, 1e-3);
  EXPECT_NEAR(Magnitude(matched, kRate / 2.0), PrototypeNyquistGain(6.0, matched.Omega, 1.0), 1e-9);
  EXPECT_NEAR(Magnitude(matched, 0.0), 1.0, 1e-12);
  EXPECT_NEAR(Magnitude(plain, kRate / 2.0), 1.0, 1e-12);  // the plain peak is pulled back to 0 dB

  // Other settings: unity at DC, the prototype's gain at Nyquist, the set gain at the centre.
  struct Case {
    double gainDb, frequency, q;
  };
  for (const Case& c : {Case{-8.0, 12000.0, 0.7}, Case{12.0, 3000.0, 2.5}, Case{3.0, 18000.0, 0.4}}) {
    SCOPED_TRACE(c.frequency);
    const YFilterSection s = Designed(YFilterType::PeakMatched, c.gainDb, c.frequency, c.q);
    // The numerator sum equals the denominator sum, so the gain at DC is +1. Unlike a magnitude
    // check, this would also catch a flipped sign.
    EXPECT_NEAR(s.B0 + s.B1 + s.B2, 1.0 - s.C1 - s.C2, 1e-12);
    EXPECT_NEAR(Magnitude(s, kRate / 2.0), PrototypeNyquistGain(c.gainDb, s.Omega, c.q), 1e-9);
    EXPECT_NEAR(Decibels(Magnitude(s, c.frequency)), c.gainDb, 1e-6);
  }
}

TEST(YFilterSectionTest, MatchedPeakFallsBackToPeakNearUnity) {
  // |A - 1| <= 1e-5 is about 0.000174 dB.
  const YFilterSection peak = Designed(YFilterType::Peak, 1.5e-4, 5000.0, 1.0);
  // A - 1 is about 8.6e-6 for 1.5e-4 dB, inside the limit, and 1.15e-5 for 2.0e-4 dB, outside it.
  // Inside, the coefficients must be those of the plain peak to the last bit, while Type keeps the
  // value that was asked for.
  const YFilterSection within = Designed(YFilterType::PeakMatched, 1.5e-4, 5000.0, 1.0);
  EXPECT_EQ(within.B0, peak.B0);
  EXPECT_EQ(within.C1, peak.C1);
  EXPECT_EQ(within.B1, peak.B1);
  EXPECT_EQ(within.C2, peak.C2);
  EXPECT_EQ(within.B2, peak.B2);
  EXPECT_EQ(within.Type, static_cast<int32_t>(YFilterType::PeakMatched));

  const YFilterSection beyond = Designed(YFilterType::PeakMatched, 2.0e-4, 5000.0, 1.0);
  const YFilterSection peakBeyond = Designed(YFilterType::Peak, 2.0e-4, 5000.0, 1.0);
  EXPECT_NE(beyond.B0, peakBeyond.B0);
  EXPECT_NEAR(Magnitude(beyond, 0.0), 1.0, 1e-12);
  EXPECT_NEAR(Decibels(Magnitude(beyond, 5000.0)), 2.0e-4, 1e-7);
}

TEST(YFilterSectionTest, DesignBiquadMovesTheGainOfAPreparedSection) {
  YFilterSection s = Designed(YFilterType::Peak, 0.0, 2000.0, 1.0);
  s.Changed = 0;
  // The argument is A = 10^(dB/40), not decibels: 1.679 here, whose square is 9 dB at the centre.
  // Type, CosW and Alpha come from the earlier Design, which must therefore have run first.
  // Afterwards Gain no longer tells what the coefficients do.
  s.DesignBiquad(std::pow(10.0, 9.0 / 40.0));
  EXPECT_EQ(s.Changed, 1);
  EXPECT_EQ(s.Gain, 0.0);  // not written
  EXPECT_NEAR(Decibels(Magnitude(s, 2000.0)), 9.0, 1e-9);
}

// ---- K-weighting ---------------------------------------------------------------------------------

TEST(YFilterSectionTest, KWeightingPairMatchesTheBs1770ReferenceAt48k) {
  // ITU-R BS.1770 reference coefficients at 48 kHz: the pre-filter (high shelf) and the RLB high pass.
  const Biquad shelfReference{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                              0.73248077421585};
  const Biquad highPassReference{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};

  YFilterSection shelf;
  shelf.Design(YFilterType::HighShelf, 4.0, 1501.5, kRate, 0.7072);
  YFilterSection highPass;
  highPass.Design(YFilterType::HighPass, 0.0, 38.05, kRate, 0.5);
  // Scaling the three numerator terms alike shifts the level by 0.043 dB and leaves the shape
  // untouched. That shift is larger than the whole 0.03 dB allowance below, so the factor belongs
  // to the pair.
  highPass.B0 *= 1.0049859725991726;
  highPass.B1 *= 1.0049859725991726;
  highPass.B2 *= 1.0049859725991726;

  double worst = 0.0;
  for (int i = 0; i <= 1000; ++i) {
    // From 20 Hz to 20 kHz in equal ratios; i = 500 is 632 Hz.
    const double f = 20.0 * std::pow(1000.0, i / 1000.0);
    const double w = 2.0 * kPi * f / kRate;
    // The responses in series multiply, and only the product is compared. How the gain is shared
    // between the two stages therefore does not matter. The reference values already carry the
    // usual signs and do not go through Stored.
    const double ours = Decibels(std::abs(Response(Stored(shelf), w) * Response(Stored(highPass), w)));
    const double reference = Decibels(std::abs(Response(shelfReference, w) * Response(highPassReference, w)));
    worst = std::max(worst, std::fabs(ours - reference));
  }
  EXPECT_LT(worst, 0.03);
}

// ---- Failures ------------------------------------------------------------------------------------

TEST(YFilterSectionTest, InvalidTypeThrowsAfterStoringTheDesignFields) {
  for (const int32_t type : {16, -1, 1000}) {
    SCOPED_TRACE(type);
    YFilterSection s = Designed(YFilterType::LowPass, 0.0, 1000.0, 0.7);
    const YFilterSection before = s;
    s.Changed = 0;
    try {
      s.Design(type, 5.0, 3000.0, 44100.0, 2.0);
      // Reached only if Design returns normally; it ends the test there, before the stored fields
      // are looked at.
      FAIL() << "no exception";
    } catch (const YException& e) {
      EXPECT_TRUE(e.GetMessage().Equals(YString("Invalid filter type.")));
      EXPECT_EQ(e.GetCode(), 2);
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
    // Design stores its inputs and the values derived from them, raises Changed and only then
    // rejects the type. A caller that catches the exception holds a section with the new fields
    // (Alpha is sin(Omega) / (2 * 2.0)) but the coefficients of the old low pass.
    EXPECT_EQ(s.Type, type);
    EXPECT_EQ(s.Frequency, 3000.0);
    EXPECT_EQ(s.SampleRate, 44100.0);
    EXPECT_EQ(s.Q, 2.0);
    EXPECT_EQ(s.Gain, 5.0);
    EXPECT_DOUBLE_EQ(s.Omega, 3000.0 * 2.0 * kPi / 44100.0);
    EXPECT_DOUBLE_EQ(s.CosW, std::cos(s.Omega));
    EXPECT_DOUBLE_EQ(s.Alpha, std::sin(s.Omega) / 4.0);
    EXPECT_EQ(s.Changed, 1);
    EXPECT_EQ(s.B0, before.B0);
    EXPECT_EQ(s.C1, before.C1);
    EXPECT_EQ(s.B1, before.B1);
    EXPECT_EQ(s.C2, before.C2);
    EXPECT_EQ(s.B2, before.B2);
  }
}

TEST(YFilterSectionTest, DesignBiquadRejectsFirstOrderTypes) {
  for (const YFilterType type : {YFilterType::OnePoleLowPass, YFilterType::OnePoleHighPass,
                                 YFilterType::OnePoleAllPass, YFilterType::FirstOrderHighPass}) {
    YFilterSection s;
    EXPECT_NO_THROW(s.Design(type, 0.0, 1000.0, kRate, 0.7));
    s.Changed = 0;
    EXPECT_THROW(s.DesignBiquad(1.0), YException);
    // The flag is raised before the type is rejected, so it is set even though the call failed.
    EXPECT_EQ(s.Changed, 1);
  }
}

// ---- Ownership of the fused pair and the block matrix --------------------------------------------

namespace {

using dsp_test::Noise;

std::vector<YFilterSection> FusableCascade() {
  std::vector<YFilterSection> sections(4);
  const double qs[4] = {0.54, 1.31, 0.6, 0.9};
  for (int i = 0; i < 4; ++i) sections[static_cast<size_t>(i)].Design(YFilterType::LowPass, 0.0, 9000.0 + 1000.0 * i, kRate, qs[i]);
  // Flagged before PrepareCascade runs. The pairs themselves appear only when the cascade is first
  // run, on sections 0 and 2, the first of each two.
  sections[0].Fusable = 1;
  YFilterSection::PrepareCascade(sections.data(), 4);
  return sections;
}

// The sections are not const because a run builds derived data in them. The states carry over, so
// successive calls with the same states continue one signal.
std::vector<float> RunCascade(std::vector<YFilterSection>& sections, std::vector<YFilterState>& states, const std::vector<float>& in) {
  std::vector<float> out(in.size());
  YVectorKernelTable::ProcessFilterCascade(sections.data(), states.data(), static_cast<int32_t>(sections.size()),
                                           in.data(), out.data(), static_cast<int32_t>(in.size()), 1);
  return out;
}

}  // namespace

TEST(YFilterSectionTest, BlockMatrixIsDerivedAlignedInsideTheSection) {
  YFilterSection s = Designed(YFilterType::Peak, 3.0, 1000.0, 1.0);
  EXPECT_EQ(s.BlockMatrix(), nullptr);
  YVectorKernelTable::BuildSectionBlockMatrix(&s);
  const double* m = s.BlockMatrix();
  ASSERT_NE(m, nullptr);
  // The area has more room than the matrix needs, so the matrix can start at whatever 32-byte
  // boundary falls inside it. That offset depends on the object's address, which is why a copied
  // or moved section has to build its matrix again.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m) % 32u, 0u);
  EXPECT_GE(m, s.BlockMatrixArea);
  EXPECT_LE(m + YFilterSection::kBlockMatrixSize, s.BlockMatrixArea + YFilterSection::kBlockMatrixRoom);
  EXPECT_EQ(s.Changed, 0);
  // Column 1, row 0 is the weight of y[n-1] in y[n]: C1.
  EXPECT_EQ(m[4], s.C1);
}

TEST(YFilterSectionTest, CopiesOwnTheirPairAndRebuildTheirMatrices) {
  std::vector<YFilterSection> original = FusableCascade();
  std::vector<YFilterState> states(4);
  const std::vector<float> first = Noise(600, 1);
  RunCascade(original, states, first);
  ASSERT_NE(original[0].Pair, nullptr);
  ASSERT_NE(original[2].Pair, nullptr);

  // A copy continues exactly as the original does, with pairs of its own.
  std::vector<YFilterSection> copy = original;
  // The history is copied at the same moment as the sections; with fresh states the copy would
  // start from silence and drift from the original at once.
  std::vector<YFilterState> copyStates = states;
  EXPECT_NE(copy[0].Pair, nullptr);
  EXPECT_NE(copy[0].Pair, original[0].Pair);
  EXPECT_EQ(copy[0].BlockMatrix(), nullptr);
  EXPECT_EQ(copy[0].Changed, 1);
  const std::vector<float> second = Noise(600, 2);
  const std::vector<float> fromOriginal = RunCascade(original, states, second);
  const std::vector<float> fromCopy = RunCascade(copy, copyStates, second);
  for (size_t i = 0; i < second.size(); ++i) ASSERT_NEAR(fromCopy[i], fromOriginal[i], 1e-6f) << i;

  // Assignment replaces the target's pair contents; a pairless source frees the target's pair.
  YFilterSection target = original[0];
  // The second section of a pair carries no Pair of its own, which makes it the pairless source.
  // The copy that target held must be freed here, not left behind.
  target = original[1];
  EXPECT_EQ(target.Pair, nullptr);
  target = original[0];
  EXPECT_NE(target.Pair, nullptr);
  EXPECT_NE(target.Pair, original[0].Pair);

  // Growth by reallocation moves the sections: pairs travel, matrices are rebuilt at the new place.
  std::vector<YFilterSection> grown;
  // Room for one only, so that the later push_backs have to reallocate and move sections already
  // stored.
  grown.reserve(1);
  for (YFilterSection& s : copy) grown.push_back(std::move(s));
  EXPECT_EQ(copy[0].Pair, nullptr);
  EXPECT_NE(grown[0].Pair, nullptr);
  const std::vector<float> third = Noise(600, 3);
  std::vector<YFilterState> grownStates = copyStates;
  const std::vector<float> fromGrown = RunCascade(grown, grownStates, third);
  // Here the original runs on its own states. Both cascades have taken the same two blocks, so
  // their histories agree up to rounding and the third block can be compared.
  const std::vector<float> fromCopyStates = RunCascade(original, states, third);
  for (size_t i = 0; i < third.size(); ++i) ASSERT_NEAR(fromGrown[i], fromCopyStates[i], 1e-6f) << i;
}

TEST(YFilterSectionTest, GetFusedPairCreatesOnceAndRecombinesWithoutClearingStates) {
  YFilterSection a = Designed(YFilterType::LowPass, 0.0, 5000.0, 0.7);
  YFilterSection b = Designed(YFilterType::HighPass, 0.0, 200.0, 0.7);
  // Nonzero values, so that clearing shows. Y1 is the first member and X2 the last.
  YFilterState sa{1.0, 2.0, 3.0, 4.0};
  YFilterState sb{5.0, 6.0, 7.0, 8.0};
  YFilterSectionPair* pair = YFilterSection::GetFusedPair(a, b, &sa, &sb);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(a.Pair, pair);
  EXPECT_EQ(b.Pair, nullptr);
  EXPECT_EQ(sa.Y1, 0.0);
  EXPECT_EQ(sb.X2, 0.0);
  EXPECT_EQ(a.Changed, 0);
  EXPECT_EQ(b.Changed, 0);
  EXPECT_EQ(pair->Changed, 1);
  EXPECT_DOUBLE_EQ(pair->N0, a.B0 * b.B0);
  // The feedback terms are added, so the product of the denominators 1 - C1 z1 - C2 z2 gives D1 as
  // a plain sum, while D4 takes a minus sign.
  EXPECT_DOUBLE_EQ(pair->D1, a.C1 + b.C1);

  // Nothing redesigned: the same pair, nothing recombined.
  pair->N0 = 42.0;
  EXPECT_EQ(YFilterSection::GetFusedPair(a, b, &sa, &sb), pair);
  EXPECT_EQ(pair->N0, 42.0);

  // The second section redesigned: recombined in place, states kept.
  sa = YFilterState{1.0, 2.0, 3.0, 4.0};
  b.Design(YFilterType::HighPass, 0.0, 300.0, kRate, 0.7);
  EXPECT_EQ(YFilterSection::GetFusedPair(a, b, &sa, &sb), pair);
  EXPECT_DOUBLE_EQ(pair->N0, a.B0 * b.B0);
  EXPECT_DOUBLE_EQ(pair->D4, -a.C2 * b.C2);
  EXPECT_EQ(sa.Y1, 1.0);
  EXPECT_EQ(sa.X2, 4.0);
}
