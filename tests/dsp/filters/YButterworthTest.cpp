// The Butterworth Q table: every row rounded from the exact formula, the exact values themselves.
#include "dsp/filters/YButterworth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(YButterworthTest, RoundedRowsFollowTheFormula) {
  for (int32_t k = 1; k <= kButterworthMaxSections; ++k) {
    const double* row = RoundedButterworthQ(k);
    ASSERT_NE(row, nullptr) << k;
    for (int32_t i = 0; i < k; ++i) {
      const double exact = 1.0 / (2.0 * std::sin((2.0 * (i + 1) - 1.0) * std::numbers::pi / (4.0 * k)));
      EXPECT_NEAR(ButterworthQ(i, k), exact, 1e-15) << k << " " << i;
      EXPECT_NEAR(row[i], exact, 5e-11) << k << " " << i;
      EXPECT_EQ(row[i], std::round(exact * 1e10) / 1e10) << k << " " << i;
      if (i > 0) {
        EXPECT_LT(row[i], row[i - 1]);  // largest first
      }
    }
  }
  EXPECT_EQ(RoundedButterworthQ(2)[0], 1.3065629649);
  EXPECT_EQ(RoundedButterworthQ(10)[9], 0.5015460992);
  EXPECT_EQ(RoundedButterworthQ(0), nullptr);
  EXPECT_EQ(RoundedButterworthQ(11), nullptr);
}

}  // namespace
