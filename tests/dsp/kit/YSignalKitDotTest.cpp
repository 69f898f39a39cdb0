/*
 * Runs the kit's dot products at each level in kTierLevels through the shared tier fixture. The
 * double form is held to a long double sum taken over the same floats, and the float form to the
 * double result rounded once. A second case uses products that cancel, so a sum kept in too little
 * precision shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/kit/YSignalKit.h"
#include "dsp/YTierTestSupport.h"

namespace {

class YSignalKitDotTest : public YTierTest {};

// Every length through the block, pair and tail paths, against a sum taken in long double.
TEST_P(YSignalKitDotTest, DotProductMatchesAnExtendedSumAtEveryLength) {
  std::vector<float> a(1100), b(1100);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i)) * 40.0);
    b[i] = static_cast<float>(std::cos(0.11 * static_cast<double>(i) + 0.3) * 3.0 - 1.0);
  }
  for (int32_t n : {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 63, 1023, 1024, 1099}) {
    long double reference = 0.0L;
    long double magnitude = 0.0L;
    for (int32_t i = 0; i < n; ++i) {
      reference += static_cast<long double>(a[i]) * b[i];
      magnitude += std::fabs(static_cast<long double>(a[i]) * b[i]);
    }
    const double got = YSignalKit::DotProductDouble(a.data(), b.data(), n);
    // The tolerance follows the sum of absolute products, because terms that cancel leave a small
    // result but still carry rounding errors of their own size.
    EXPECT_NEAR(got, static_cast<double>(reference), 1e-14 * static_cast<double>(magnitude) + 1e-300) << n;
    EXPECT_EQ(YSignalKit::DotProduct(a.data(), b.data(), n), static_cast<float>(got)) << n;
  }
  EXPECT_EQ(YSignalKit::DotProductDouble(a.data(), b.data(), -5), 0.0);
}

// Products of floats are exact in double: a cancellation float accumulation would lose survives.
TEST_P(YSignalKitDotTest, DotProductKeepsWhatFloatAccumulationLoses) {
  std::vector<float> a = {1e7f, 1.0f, -1e7f, 1.0f, 0.5f};
  std::vector<float> b = {1e7f, 1.0f, 1e7f, 1.0f, 0.5f};
  // The terms are 1e14, 1, -1e14, 1 and 0.25. Floats near 1e14 lie 2^23 apart, so a float sum
  // would drop the first 1.
  EXPECT_EQ(YSignalKit::DotProductDouble(a.data(), b.data(), 5), 2.25);
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSignalKitDotTest, testing::ValuesIn(kTierLevels), ::TierName);

}  // namespace
