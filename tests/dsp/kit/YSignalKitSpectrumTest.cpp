// The kit's per-frame spectrum helpers: polar conversions, logarithms, Perm products and searches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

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
