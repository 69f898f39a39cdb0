// The kit's element-wise sine-cosine and power (the C library per element, rounded once to float)
// and its largest magnitude.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/kit/YSignalKit.h"

TEST(YSignalKitTest, SinCosRoundsTheDoubleResultOnce) {
  // 3.14159265f is the float nearest pi, not pi itself, so its sine is about -8.7e-8 rather than
  // 0. The expected values widen the same float before calling the library.
  const std::vector<float> x = {0.0f, 0.5f, -1.25f, 3.14159265f, 1e5f, -7.0f};
  std::vector<float> s(x.size()), c(x.size());
  YSignalKit::SinCos(s.data(), c.data(), x.data(), static_cast<int32_t>(x.size()));
  for (size_t i = 0; i < x.size(); ++i) {
    SCOPED_TRACE(x[i]);
    EXPECT_EQ(s[i], static_cast<float>(std::sin(static_cast<double>(x[i]))));
    EXPECT_EQ(c[i], static_cast<float>(std::cos(static_cast<double>(x[i]))));
  }
  EXPECT_EQ(s[0], 0.0f);
  EXPECT_EQ(c[0], 1.0f);

  // In place, one output left out; a count of 0 touches nothing.
  std::vector<float> y = x;
  // y is both input and cosine output, so an element must be read before its result is stored. The
  // null sine output is skipped.
  YSignalKit::SinCos(nullptr, y.data(), y.data(), static_cast<int32_t>(y.size()));
  EXPECT_EQ(y, c);
  YSignalKit::SinCos(y.data(), y.data(), x.data(), 0);
  EXPECT_EQ(y, c);
}

TEST(YSignalKitTest, PowerRaisesEveryElementToOneExponent) {
  struct Case {
    float base;
    float exponent;
    float expected;
  };
  // The expected values are what the double power rounds to as a float: 9 to the -0.5 is a third,
  // and 0.3f to the 1 must come back as the same float.
  const Case cases[] = {{2.0f, 3.0f, 8.0f},     {0.25f, 0.5f, 0.5f},  {0.5f, 4.0f, 0.0625f},
                        {0.0f, 0.25f, 0.0f},    {1.0f, 1e6f, 1.0f},   {9.0f, -0.5f, 1.0f / 3.0f},
                        {0.3f, 1.0f, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " ^ " << c.exponent);
    float v = c.base;
    YSignalKit::Power(&v, &v, c.exponent, 1);
    EXPECT_EQ(v, c.expected);
  }
  const std::vector<float> bases = {0.1f, 0.7f, 0.9999f};
  std::vector<float> out(bases.size());
  YSignalKit::Power(out.data(), bases.data(), 1.6f, 3);
  for (size_t i = 0; i < bases.size(); ++i) {
    // The exponent is widened from 1.6f, not written as the double 1.6, because the kit receives a
    // float and the two differ from about the eighth digit.
    EXPECT_EQ(out[i], static_cast<float>(std::pow(static_cast<double>(bases[i]), static_cast<double>(1.6f))));
  }
  float negative = -8.0f;
  // A negative base with a fractional exponent has no real result, and the library's pow answers
  // NaN.
  YSignalKit::Power(&negative, &negative, 0.5f, 1);
  EXPECT_TRUE(std::isnan(negative));
}

TEST(YSignalKitTest, MaximumAbsoluteIsTheLargestMagnitude) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(YSignalKit::MaximumAbsolute(nullptr, 0), 0.0f);
  const float mixed[] = {0.5f, -3.0f, 2.5f, nan, -0.0f};
  // The NaN is passed over and -3 wins by magnitude. With a count of 1 only the leading 0.5 is
  // seen.
  EXPECT_EQ(YSignalKit::MaximumAbsolute(mixed, 5), 3.0f);
  EXPECT_EQ(YSignalKit::MaximumAbsolute(mixed, 1), 0.5f);
  const float negativeZero[] = {-0.0f};
  EXPECT_EQ(YSignalKit::MaximumAbsolute(negativeZero, 1), 0.0f);
  const float infinite[] = {1.0f, -std::numeric_limits<float>::infinity()};
  EXPECT_EQ(YSignalKit::MaximumAbsolute(infinite, 2), std::numeric_limits<float>::infinity());
  // Blocks long enough for the wide steps: the peak is found in every part of the block, a NaN
  // beside it is passed over.
  for (int32_t n : {4, 16, 19, 37, 512}) {
    for (int32_t at : {0, n / 2, n - 1}) {
      std::vector<float> block(static_cast<size_t>(n), 0.25f);
      block[static_cast<size_t>(at)] = -7.0f;
      // The modulo puts the NaN at index 0 when the peak is last, so it is met both after and
      // before the peak. With n at least 4 it cannot overwrite the peak.
      block[static_cast<size_t>((at + 1) % n)] = nan;
      EXPECT_EQ(YSignalKit::MaximumAbsolute(block.data(), n), 7.0f) << n << " " << at;
    }
  }
}

TEST(YSignalKitTest, ExpPolynomialStaysWithinTwoTenMillionthsOfExp) {
  std::vector<float> x;
  // 20001 points in steps of 0.00875 cover -87 to 88, the range checked below by relative error.
  for (int32_t i = 0; i <= 20000; ++i) x.push_back(-87.0f + 175.0f * static_cast<float>(i) / 20000.0f);
  const float inf = std::numeric_limits<float>::infinity();
  for (float special : {-inf, inf, std::numeric_limits<float>::quiet_NaN(), -100.0f, 89.0f, 0.0f, -0.0f}) x.push_back(special);
  x.push_back(0.5f);  // a remainder of one after the groups of four
  std::vector<float> y(x.size());
  YSignalKit::ExpPolynomial(y.data(), x.data(), static_cast<int32_t>(x.size()));
  for (size_t i = 0; i < x.size(); ++i) {
    const double e = std::exp(static_cast<double>(x[i]));
    // NaN is tested first, since both range comparisons are false for it and it would otherwise
    // reach the tolerance check.
    if (std::isnan(x[i])) {
      EXPECT_TRUE(std::isnan(y[i]));
    } else if (x[i] < -87.0f || x[i] > 88.0f) {
      // Beyond the range the result must equal the float library's exactly, so -inf gives 0 and 89
      // gives infinity.
      EXPECT_EQ(y[i], std::exp(x[i])) << x[i];
    } else {
      ASSERT_NEAR(y[i], e, 2e-7 * e) << x[i];
    }
  }
  // In place, and the same value wherever it stands in the block.
  std::vector<float> z(x.begin() + 3, x.begin() + 10);
  YSignalKit::ExpPolynomial(z.data(), z.data(), static_cast<int32_t>(z.size()));
  for (size_t i = 0; i < z.size(); ++i) EXPECT_EQ(z[i], y[i + 3]);
}
