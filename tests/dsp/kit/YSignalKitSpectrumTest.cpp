// The kit's per-frame spectrum helpers: polar conversions, logarithms, Perm products and searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/kit/YSignalKit.h"

TEST(YSignalKitTest, PolarConversionsRoundTrip) {
  // Real and imaginary parts alternate: (3, 4) has length 5, (-1, 0) lies at pi, (0, -2) at -pi/2,
  // and the origin must give length and phase 0.
  const std::vector<float> z = {3.0f, 4.0f, -1.0f, 0.0f, 0.0f, -2.0f, 0.0f, 0.0f};
  std::vector<float> magnitude(4), phase(4), back(8);
  YSignalKit::CartesianToPolar(magnitude.data(), phase.data(), z.data(), 4);
  const float pi = std::numbers::pi_v<float>;
  const std::vector<float> wantMagnitude = {5.0f, 1.0f, 2.0f, 0.0f};
  const std::vector<float> wantPhase = {std::atan2(4.0f, 3.0f), pi, -pi / 2, 0.0f};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(magnitude[i], wantMagnitude[i], 1e-6f) << i;
    EXPECT_NEAR(phase[i], wantPhase[i], 1e-6f) << i;
  }
  std::vector<float> m2(4), p2(4);
  YSignalKit::Magnitude(m2.data(), z.data(), 4);
  YSignalKit::Phase(p2.data(), z.data(), 4);
  // The single-output forms must agree exactly with the joint conversion, not just within the
  // tolerance above.
  EXPECT_EQ(m2, magnitude);
  EXPECT_EQ(p2, phase);
  YSignalKit::PolarToCartesian(back.data(), magnitude.data(), phase.data(), 4);
  // The bound is wider than for the forward step because the phase is already rounded: the sine of
  // the float pi is about -8.7e-8, so the 0 of (-1, 0) does not return exactly.
  for (int32_t i = 0; i < 8; ++i) EXPECT_NEAR(back[i], z[i], 2e-6f) << i;
}

TEST(YSignalKitTest, LogExpAndProducts) {
  std::vector<float> x = {1.0f, std::exp(2.0f), 0.5f};
  // Source and destination are the same array here and in the Exp call, which then has to undo the
  // logarithm: 0.5 becomes about -0.693 and returns to 0.5.
  YSignalKit::Log(x.data(), x.data(), 3);
  EXPECT_NEAR(x[0], 0.0f, 1e-7f);
  EXPECT_NEAR(x[1], 2.0f, 1e-6f);
  EXPECT_NEAR(x[2], std::log(0.5f), 1e-7f);
  YSignalKit::Exp(x.data(), x.data(), 3);
  EXPECT_NEAR(x[2], 0.5f, 1e-6f);

  // Perm: elements 0 and 1 multiply as reals, (1 + 2i)(3 - i) = 5 + 5i.
  std::vector<float> a = {2.0f, -3.0f, 1.0f, 2.0f};
  const std::vector<float> b = {4.0f, 5.0f, 3.0f, -1.0f};
  // The count is in floats, not pairs: 4 covers the two real elements and one complex value. The
  // output overwrites the first factor, so both parts of a pair must be read before either is
  // written.
  YSignalKit::MultiplyComplex(a.data(), a.data(), b.data(), 4);
  EXPECT_EQ(a, (std::vector<float>{8.0f, -15.0f, 5.0f, 5.0f}));

  std::vector<float> out(4);
  YSignalKit::Multiply(out.data(), b.data(), b.data(), 4);
  EXPECT_EQ(out, (std::vector<float>{16.0f, 25.0f, 9.0f, 1.0f}));
  YSignalKit::MultiplyByConstant(out.data(), b.data(), 0.5f, 4);
  EXPECT_EQ(out, (std::vector<float>{2.0f, 2.5f, 1.5f, -0.5f}));
}

TEST(YSignalKitTest, SearchesTakeTheFirstIndexOnTies) {
  const std::vector<float> v = {1.0f, 7.0f, -2.0f, 7.0f, -2.0f};
  int32_t index = 0;
  // 7 stands at 1 and 3, and -2 at 2 and 4. A search that also updated on equality would answer 3
  // and 4.
  EXPECT_EQ(YSignalKit::MaxIndex(v.data(), 5, &index), 7.0f);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(YSignalKit::Max(v.data(), 5), 7.0f);
  float low = 0, high = 0;
  int32_t lowIndex = 0, highIndex = 0;
  YSignalKit::MinMaxIndex(v.data(), 5, &low, &lowIndex, &high, &highIndex);
  EXPECT_EQ(low, -2.0f);
  EXPECT_EQ(lowIndex, 2);
  EXPECT_EQ(high, 7.0f);
  EXPECT_EQ(highIndex, 1);
  // low still holds -2 from the search above, so reading 0 shows that an empty input writes its
  // result instead of leaving the old one.
  YSignalKit::MinMax(v.data(), 0, &low, &high);
  EXPECT_EQ(low, 0.0f);
  // Likewise index goes from 1 to -1, which marks that no element was found.
  YSignalKit::MaxIndex(v.data(), 0, &index);
  EXPECT_EQ(index, -1);
}

// The analyzer's floored logarithm on each tier: within four units in the last place of the library's
// logarithm, the floor applied first, NaN kept, and a value's result the same wherever it sits.
class YSignalKitLogAtLeastTest : public YTierTest {};

TEST_P(YSignalKitLogAtLeastTest, MatchesTheLibraryAboveTheFloor) {
  constexpr float kFloor = 1e-10f;
  std::vector<float> x;
  // A geometric sweep gives each decade about as many points; those before 1e-10 lie under the
  // floor and must all give its logarithm, about -23.03.
  for (float v = 1e-12f; v < 1e6f; v *= 1.37f) x.push_back(v);
  // Without the floor, 0 and -1 would give -inf and NaN. The others sit beside 1, where the
  // logarithm passes through 0, near the square roots of 1/2 and 2, and close to the largest
  // float.
  for (float v : {0.0f, -1.0f, 1.0f, 0.99999994f, 1.0000001f, 0.70710677f, 1.4142135f, 3.4e38f}) x.push_back(v);
  x.push_back(std::numeric_limits<float>::infinity());
  std::vector<float> y(x.size());
  YSignalKit::LogAtLeast(y.data(), x.data(), kFloor, static_cast<int32_t>(x.size()));
  for (size_t i = 0; i < x.size(); ++i) {
    ASSERT_FLOAT_EQ(y[i], std::log(std::max(x[i], kFloor))) << "x = " << x[i];
  }

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The NaN stands between two ordinary values, in place: it must neither become the floor nor
  // disturb its neighbour.
  float withNan[3] = {2.0f, nan, 0.5f};
  YSignalKit::LogAtLeast(withNan, withNan, kFloor, 3);
  EXPECT_TRUE(std::isnan(withNan[1]));
  EXPECT_FLOAT_EQ(withNan[2], std::log(0.5f));

  // The same values from every offset: the tail runs through the body's lanes.
  for (int32_t offset = 1; offset < 20; ++offset) {
    std::vector<float> shifted(x.size() - static_cast<size_t>(offset));
    YSignalKit::LogAtLeast(shifted.data(), x.data() + offset, kFloor, static_cast<int32_t>(shifted.size()));
    // Equality is exact because only the position changes: at offset 1, element 16 is handled at
    // position 15. The count shrinks too, so the tail length varies.
    for (size_t i = 0; i < shifted.size(); ++i) ASSERT_EQ(shifted[i], y[i + static_cast<size_t>(offset)]) << offset;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSignalKitLogAtLeastTest, testing::ValuesIn(kTierLevels),
                         [](const testing::TestParamInfo<YTierLevel>& info) { return std::string(info.param.name); });

// The polar form on each tier against the angle and magnitude in double precision: every angle
// around the circle (the octant edges and the tan(pi/8) seam of the reduction among them) at radii
// from 1e-30 to 1e30, within the bounds the header states; the special values as the library gives
// them; either output alone as both together; a pair's results the same wherever it sits and on
// every tier.
class YSignalKitCartesianToPolarTest : public YTierTest {
 protected:
  // Builds interleaved real and imaginary floats: 40072 angles at each of six radii, 240432 pairs
  // in all.
  static std::vector<float> Pairs() {
    std::vector<float> z;
    const double pi = std::numbers::pi;
    std::vector<double> angles;
    for (int32_t k = -20000; k <= 20000; ++k) angles.push_back(pi * k / 20000.0);
    for (int32_t k = -8; k <= 8; ++k) {
      for (double nudge : {-1e-7, 0.0, 1e-7}) angles.push_back(pi * k / 8.0 + nudge);
    }
    for (int32_t k = 0; k < 4; ++k) {
      // The constant is the square root of 2 less 1, so its arctangent is pi/8. Adding quarter
      // turns runs past pi, which does no harm because only the cosine and sine are used.
      const double seam = std::atan(0.414213562373095) + k * pi / 2;
      for (double nudge : {-3e-7, -1e-7, 0.0, 1e-7, 3e-7}) angles.push_back(seam + nudge);
    }
    // The squares of 1e-30 and 1e30 underflow and overflow a float, so a magnitude taken as a
    // plain float root of the sum of squares would fail at both ends.
    for (double r : {1e-30, 1e-3, 1.0, 7.5, 1e4, 1e30}) {
      for (double a : angles) {
        z.push_back(static_cast<float>(r * std::cos(a)));
        z.push_back(static_cast<float>(r * std::sin(a)));
      }
    }
    return z;
  }
};

TEST_P(YSignalKitCartesianToPolarTest, WithinItsBoundsOfTheExactPolarForm) {
  const std::vector<float> z = Pairs();
  const int32_t n = static_cast<int32_t>(z.size() / 2);
  std::vector<float> magnitude(static_cast<size_t>(n)), phase(static_cast<size_t>(n));
  YSignalKit::CartesianToPolar(magnitude.data(), phase.data(), z.data(), n);
  double worstPhase = 0.0, worstMagnitude = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    // The reference starts from the stored floats, not from the angle and radius that made them,
    // so the rounding in Pairs is not counted as an error of the conversion.
    const double re = z[2 * static_cast<size_t>(i)], im = z[2 * static_cast<size_t>(i) + 1];
    const double angle = std::atan2(im, re);
    const double length = std::hypot(re, im);
    // The difference is not wrapped: a phase on the wrong side of the cut at pi would show as an
    // error near 2 pi. The division by length below is sound because no radius is 0.
    const double phaseError = std::fabs(phase[static_cast<size_t>(i)] - angle);
    const double magnitudeError = std::fabs(magnitude[static_cast<size_t>(i)] - length) / length;
    ASSERT_LE(phaseError, 3e-7) << re << " " << im;
    // 2 units in the last place of a float: 2 x 2^-24 of the value at the top of its binade.
    ASSERT_LE(magnitudeError, 2.4e-7) << re << " " << im;
    worstPhase = std::max(worstPhase, phaseError);
    worstMagnitude = std::max(worstMagnitude, magnitudeError);
  }
  char worst[64];
  std::snprintf(worst, sizeof worst, "%.3g rad, %.3g relative", worstPhase, worstMagnitude);
  // Puts the largest errors into the test report, so a drift that stays within the bounds can
  // still be seen.
  RecordProperty("worst_errors", worst);

  // Either output alone, and the same pairs from every offset.
  std::vector<float> alone(static_cast<size_t>(n));
  YSignalKit::CartesianToPolar(alone.data(), nullptr, z.data(), n);
  EXPECT_EQ(alone, magnitude);
  YSignalKit::CartesianToPolar(nullptr, alone.data(), z.data(), n);
  EXPECT_EQ(alone, phase);
  for (int32_t offset = 1; offset < 20; ++offset) {
    std::vector<float> m(static_cast<size_t>(n - offset)), p(static_cast<size_t>(n - offset));
    // One pair is two floats, so the pointer moves by 2 * offset while the count drops by offset.
    // The comparison is by bits, which also tells -0 from 0.
    YSignalKit::CartesianToPolar(m.data(), p.data(), z.data() + 2 * offset, n - offset);
    for (int32_t i = 0; i < n - offset; ++i) {
      ASSERT_EQ(BitsOf(m[static_cast<size_t>(i)]), BitsOf(magnitude[static_cast<size_t>(i + offset)])) << offset;
      ASSERT_EQ(BitsOf(p[static_cast<size_t>(i)]), BitsOf(phase[static_cast<size_t>(i + offset)])) << offset;
    }
  }

  // The same bits as the baseline tier.
  ForceInstructionSetLevelForTesting(kTierLevels[0].level);
  std::vector<float> baseMagnitude(static_cast<size_t>(n)), basePhase(static_cast<size_t>(n));
  YSignalKit::CartesianToPolar(baseMagnitude.data(), basePhase.data(), z.data(), n);
  // Returns to the tier under test before comparing, so the forced baseline does not outlast this
  // step.
  ForceInstructionSetLevelForTesting(GetParam().level);
  EXPECT_EQ(baseMagnitude, magnitude);
  EXPECT_EQ(basePhase, phase);
}

TEST_P(YSignalKitCartesianToPolarTest, SpecialValuesAsTheLibraryGivesThem) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  // Eleven values taken as both parts give 121 pairs, with each mix of signed zeros, infinities,
  // NaN and the extremes of the float range.
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, inf, -inf, nan, big, -big, tiny, -tiny};
  std::vector<float> z;
  for (float re : values) {
    for (float im : values) {
      z.push_back(re);
      z.push_back(im);
    }
  }
  const int32_t n = static_cast<int32_t>(z.size() / 2);
  std::vector<float> magnitude(static_cast<size_t>(n)), phase(static_cast<size_t>(n));
  YSignalKit::CartesianToPolar(magnitude.data(), phase.data(), z.data(), n);
  for (int32_t i = 0; i < n; ++i) {
    const float re = z[2 * static_cast<size_t>(i)], im = z[2 * static_cast<size_t>(i) + 1];
    const float wantPhase = std::atan2(im, re);
    // NaN is judged separately for each output because they can differ: hypot(inf, NaN) is
    // infinite while atan2 of the same pair is NaN.
    const float wantMagnitude = std::hypot(re, im);
    if (std::isnan(wantPhase)) {
      EXPECT_TRUE(std::isnan(phase[static_cast<size_t>(i)])) << re << " " << im;
    } else if (std::isinf(re) || std::isinf(im) || re == 0.0f || im == 0.0f) {
      // On the axes and at infinity the bits must match, since the sign of a zero picks the
      // answer: atan2(0, -0) is pi and atan2(-0, 0) is -0.
      EXPECT_EQ(BitsOf(phase[static_cast<size_t>(i)]), BitsOf(wantPhase)) << re << " " << im;
    } else {
      EXPECT_NEAR(phase[static_cast<size_t>(i)], wantPhase, 3e-7) << re << " " << im;
    }
    if (std::isnan(wantMagnitude)) {
      EXPECT_TRUE(std::isnan(magnitude[static_cast<size_t>(i)])) << re << " " << im;
    } else {
      // Two infinities compare equal here, which covers big with big, where the float hypot
      // overflows.
      EXPECT_FLOAT_EQ(magnitude[static_cast<size_t>(i)], wantMagnitude) << re << " " << im;
    }
  }
}

// The lambda ends each test's name with its tier's name, so a failure shows the level it ran on;
// GoogleTest needs these names to be unique.
INSTANTIATE_TEST_SUITE_P(Tiers, YSignalKitCartesianToPolarTest, testing::ValuesIn(kTierLevels),
                         [](const testing::TestParamInfo<YTierLevel>& info) { return std::string(info.param.name); });
