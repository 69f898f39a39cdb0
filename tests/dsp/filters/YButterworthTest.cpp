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

TEST(YButterworthTest, SectionRowsAreTheTableAndTheFormula) {
  // The six-decimal values of the first five rows.
  const double table[5][5] = {{0.707107},
                              {1.306563, 0.541196},
                              {1.931852, 0.707107, 0.517638},
                              {2.562915, 0.899976, 0.601345, 0.509796},
                              {3.196227, 1.101345, 0.707107, 0.561163, 0.506233}};
  for (int32_t r = 0; r < kButterworthSectionRows; ++r) {
    const YButterworthRow& row = ButterworthSections(r);
    const int32_t s = r + 1;
    ASSERT_EQ(row.Count, s) << r;
    for (int32_t k = 0; k < kButterworthMaxSections; ++k) {
      if (k >= s) {
        EXPECT_EQ(row.Q[k], 0.0) << r << " " << k;
        continue;
      }
      const double formula = 1.0 / (2.0 * std::cos((2.0 * (s - k) - 1.0) * std::numbers::pi / (4.0 * s)));
      // Relative, and looser for the long rows: the cosine form's argument nears pi / 2 for the
      // largest Q, where it loses the last bits that the table's sine form keeps.
      EXPECT_NEAR(row.Q[k], formula, (r < 5 ? 1e-15 : 4e-15) * formula) << r << " " << k;
      if (r < 5) {
        EXPECT_NEAR(row.Q[k], table[r][k], 1e-6) << r << " " << k;
      }
    }
  }
  EXPECT_EQ(ButterworthSections(-1).Count, 0);
  EXPECT_EQ(ButterworthSections(kButterworthSectionRows).Count, 0);
}

}  // namespace
