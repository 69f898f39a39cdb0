// The kit's per-frame spectrum helpers: polar conversions, logarithms, Perm products and searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/kit/YSignalKit.h"

TEST(YSignalKitTest, PolarConversionsRoundTrip) {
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
  EXPECT_EQ(m2, magnitude);
  EXPECT_EQ(p2, phase);
  YSignalKit::PolarToCartesian(back.data(), magnitude.data(), phase.data(), 4);
  for (int32_t i = 0; i < 8; ++i) EXPECT_NEAR(back[i], z[i], 2e-6f) << i;
}

TEST(YSignalKitTest, LogExpAndProducts) {
  std::vector<float> x = {1.0f, std::exp(2.0f), 0.5f};
  YSignalKit::Log(x.data(), x.data(), 3);
  EXPECT_NEAR(x[0], 0.0f, 1e-7f);
  EXPECT_NEAR(x[1], 2.0f, 1e-6f);
  EXPECT_NEAR(x[2], std::log(0.5f), 1e-7f);
  YSignalKit::Exp(x.data(), x.data(), 3);
  EXPECT_NEAR(x[2], 0.5f, 1e-6f);

  // Perm: elements 0 and 1 multiply as reals, (1 + 2i)(3 - i) = 5 + 5i.
  std::vector<float> a = {2.0f, -3.0f, 1.0f, 2.0f};
  const std::vector<float> b = {4.0f, 5.0f, 3.0f, -1.0f};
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
  YSignalKit::MinMax(v.data(), 0, &low, &high);
  EXPECT_EQ(low, 0.0f);
  YSignalKit::MaxIndex(v.data(), 0, &index);
  EXPECT_EQ(index, -1);
}

// The analyzer's floored logarithm on each tier: within four units in the last place of the library's
// logarithm, the floor applied first, NaN kept, and a value's result the same wherever it sits.
class YSignalKitLogAtLeastTest : public YTierTest {};

TEST_P(YSignalKitLogAtLeastTest, MatchesTheLibraryAboveTheFloor) {
  constexpr float kFloor = 1e-10f;
  std::vector<float> x;
  for (float v = 1e-12f; v < 1e6f; v *= 1.37f) x.push_back(v);
  for (float v : {0.0f, -1.0f, 1.0f, 0.99999994f, 1.0000001f, 0.70710677f, 1.4142135f, 3.4e38f}) x.push_back(v);
  x.push_back(std::numeric_limits<float>::infinity());
  std::vector<float> y(x.size());
  YSignalKit::LogAtLeast(y.data(), x.data(), kFloor, static_cast<int32_t>(x.size()));
  for (size_t i = 0; i < x.size(); ++i) {
    ASSERT_FLOAT_EQ(y[i], std::log(std::max(x[i], kFloor))) << "x = " << x[i];
  }

  const float nan = std::numeric_limits<float>::quiet_NaN();
  float withNan[3] = {2.0f, nan, 0.5f};
  YSignalKit::LogAtLeast(withNan, withNan, kFloor, 3);
  EXPECT_TRUE(std::isnan(withNan[1]));
  EXPECT_FLOAT_EQ(withNan[2], std::log(0.5f));

  // The same values from every offset: the tail runs through the body's lanes.
  for (int32_t offset = 1; offset < 20; ++offset) {
    std::vector<float> shifted(x.size() - static_cast<size_t>(offset));
    YSignalKit::LogAtLeast(shifted.data(), x.data() + offset, kFloor, static_cast<int32_t>(shifted.size()));
    for (size_t i = 0; i < shifted.size(); ++i) ASSERT_EQ(shifted[i], y[i + static_cast<size_t>(offset)]) << offset;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSignalKitLogAtLeastTest, testing::ValuesIn(kTierLevels),
                         [](const testing::TestParamInfo<YTierLevel>& info) { return std::string(info.param.name); });
