// Complex division against exact quotients, its failures, and section responses evaluated through it
// against the same transfer functions in std::complex.
#include "dsp/filters/YComplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "core/system/YException.h"
#include "dsp/YDspTestSupport.h"
#include "dsp/filters/YSectionResponse.h"

namespace {

// Two case tables drive parameterised suites: one divides in place and compares the result with a
// stored quotient and with std::complex, the other expects a throw that leaves the dividend alone.
// The section tests then turn an angular frequency into unit delays and compare single sections,
// their product and the level in dB with the same values worked out in std::complex. A NaN
// coefficient has to surface as a YException, the type that division throws.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One division with its quotient worked out by hand. ImaginaryLarger, for instance, is (3 + 4i)(1
// - 2i) / 5 = (11 - 2i) / 5, which gives 2.2 and -0.4.
struct DivideCase {
  const char* name;
  YComplex dividend;
  YComplex divisor;
  YComplex quotient;  // exact, and exactly representable
};

// |d| < |c| takes the first branch, the rest the second.
const DivideCase kDivideCases[] = {
    {"OneByI", {1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}},
    {"ImaginaryLarger", {3.0, 4.0}, {1.0, 2.0}, {2.2, -0.4}},
    {"RealLarger", {3.0, 4.0}, {2.0, 1.0}, {2.0, 1.0}},
    {"EqualParts", {2.0, 0.0}, {1.0, 1.0}, {1.0, -1.0}},
    {"NegativeReal", {-7.0, 1.0}, {-2.0, 0.0}, {3.5, -0.5}},
    {"PureImaginary", {0.0, 6.0}, {0.0, -3.0}, {-2.0, 0.0}},
    // Scaled, so the huge parts never square into an overflow.
    {"HugeParts", {1e300, 1e300}, {1e300, 1e300}, {1.0, 0.0}},
    {"TinyDivisor", {1.0, 0.0}, {1e-300, 0.0}, {1e300, 0.0}},
};

class YComplexDivideTest : public ::testing::TestWithParam<DivideCase> {};

TEST_P(YComplexDivideTest, GivesTheExactQuotientInPlace) {
  const DivideCase& c = GetParam();
  YComplex p = c.dividend;
  YComplex& result = YComplex::Divide(p, c.divisor);
  // Divide must return its first argument by reference, not a copy, so calls can be chained on the
  // dividend.
  EXPECT_EQ(&result, &p);
  // The tolerance is relative, since quotients run up to 1e300; the added 1e-300 keeps it above
  // zero where the expected part is 0, as in the real part of OneByI.
  EXPECT_NEAR(p.Real, c.quotient.Real, 1e-15 * std::fabs(c.quotient.Real) + 1e-300);
  EXPECT_NEAR(p.Imag, c.quotient.Imag, 1e-15 * std::fabs(c.quotient.Imag) + 1e-300);
  const std::complex<double> reference = std::complex<double>(c.dividend.Real, c.dividend.Imag) /
                                         std::complex<double>(c.divisor.Real, c.divisor.Imag);
  // The library's own quotient may overflow or become NaN for extreme operands. Such a row then
  // rests on the stored quotient alone.
  if (std::isfinite(std::abs(reference))) {
    EXPECT_NEAR(p.Real, reference.real(), 1e-15 * std::abs(reference) + 1e-300);
    EXPECT_NEAR(p.Imag, reference.imag(), 1e-15 * std::abs(reference) + 1e-300);
  }
}

// The row's name becomes the test's name, so it must be unique in the table and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, YComplexDivideTest, ::testing::ValuesIn(kDivideCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  YComplex divisor;
};

// Both signs of zero count as zero. NaN compares unequal to 0, so a plain test for zero would let
// the last four rows through; the final two also pair it with 1.0, so no part of those divisors is
// zero.
const FailureCase kFailureCases[] = {
    {"Zero", {0.0, 0.0}},
    {"NegativeZero", {-0.0, -0.0}},
    {"NaNReal", {kNaN, 0.0}},
    {"NaNImaginary", {0.0, kNaN}},
    {"NaNRealOverOne", {kNaN, 1.0}},
    {"NaNImaginaryOverOne", {1.0, kNaN}},
};

class YComplexFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(YComplexFailureTest, ThrowsAndLeavesTheDividend) {
  YComplex p{3.0, -4.0};
  // A try block instead of EXPECT_THROW, because the message, code and context of the exception
  // are checked too.
  try {
    YComplex::Divide(p, GetParam().divisor);
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_TRUE(e.GetMessage().Equals(YString("Complex division by zero.")));
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
  // The divisor has to be rejected before either part of the dividend is written.
  EXPECT_EQ(p.Real, 3.0);
  EXPECT_EQ(p.Imag, -4.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, YComplexFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- Section response -------------------------------------------------------------------------

TEST(YSectionResponseTest, UnitDelaysAreThePowersOfZInverse) {
  // The range runs from 0, where both delays are 1, to pi, where Z1 is -1 and Z2 is 1 again.
  for (const double w : {0.0, 0.3, 1.0, 2.5, dsp_test::kPi}) {
    const YUnitDelays z = YUnitDelays::At(w);
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = std::polar(1.0, -2.0 * w);
    EXPECT_NEAR(z.Z1.Real, z1.real(), 1e-15) << w;
    EXPECT_NEAR(z.Z1.Imag, z1.imag(), 1e-15) << w;
    EXPECT_NEAR(z.Z2.Real, z2.real(), 1e-15) << w;
    EXPECT_NEAR(z.Z2.Imag, z2.imag(), 1e-15) << w;
  }
}

TEST(YSectionResponseTest, MatchesTheTransferFunctionOfTheStoredCoefficients) {
  YFilterSection sections[3];
  sections[0].Design(YFilterType::Peak, 6.0, 1000.0, dsp_test::kRate, 0.7);
  sections[1].Design(YFilterType::HighShelf, -4.0, 5000.0, dsp_test::kRate, 1.2);
  sections[2].Design(YFilterType::LowPass, 0.0, 12000.0, dsp_test::kRate, 0.9);
  for (const double f : {20.0, 500.0, 1000.0, 7000.0, 20000.0}) {
    const double w = dsp_test::kTwoPi * f / dsp_test::kRate;
    const YUnitDelays z = YUnitDelays::At(w);
    // Starts at 1, the neutral factor, and collects the sections' reference responses for the
    // cascade checks below.
    std::complex<double> product = 1.0;
    for (const YFilterSection& s : sections) {
      const std::complex<double> expected = dsp_test::SectionResponse(s, w);
      const YComplex h = SectionResponse(s, z);
      // Both parts share an error budget scaled by the magnitude, because one part alone can come
      // close to zero.
      EXPECT_NEAR(h.Real, expected.real(), 1e-12 * std::abs(expected)) << f;
      EXPECT_NEAR(h.Imag, expected.imag(), 1e-12 * std::abs(expected)) << f;
      product *= expected;
    }
    const YComplex cascade = CascadeResponse(sections, 3, z);
    EXPECT_NEAR(cascade.Real, product.real(), 1e-12 * std::abs(product)) << f;
    EXPECT_NEAR(cascade.Imag, product.imag(), 1e-12 * std::abs(product)) << f;
    EXPECT_NEAR(CascadeLevelDb(sections, 3, z), 20.0 * std::log10(std::abs(product)), 1e-9) << f;
  }
  // The peak alone: its gain at the centre, 0 dB at Nyquist; no section is 0 dB; a zero is floored.
  EXPECT_NEAR(CascadeLevelDb(sections, 1, YUnitDelays::At(dsp_test::kTwoPi * 1000.0 / dsp_test::kRate)), 6.0, 1e-9);
  EXPECT_NEAR(CascadeLevelDb(sections, 1, YUnitDelays::At(dsp_test::kPi)), 0.0, 1e-9);
  // An empty cascade is the empty product 1, and 20 log10(1) is exactly 0, hence no tolerance.
  EXPECT_EQ(CascadeLevelDb(sections, 0, YUnitDelays::At(1.0)), 0.0);
  YFilterSection notch;
  notch.Design(YFilterType::Notch, 0.0, 6000.0, dsp_test::kRate, 1.0);
  // At its own centre the notch's response vanishes and the logarithm would run to minus infinity.
  // The level expected instead is -200 dB, a magnitude of 1e-10.
  EXPECT_NEAR(CascadeLevelDb(&notch, 1, YUnitDelays::At(dsp_test::kTwoPi * 6000.0 / dsp_test::kRate)), -200.0, 1e-9);
}

TEST(YSectionResponseTest, NonFiniteCoefficientsThrow) {
  YFilterSection s;
  s.Design(YFilterType::Peak, 6.0, 1000.0, dsp_test::kRate, 0.7);
  // Overwritten after Design, so this one NaN is the only thing that can cause the throw.
  s.C1 = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(SectionResponse(s, YUnitDelays::At(0.5)), YException);
}
