// The filter quality text of a position.
#include <gtest/gtest.h>

#include <limits>

#include "core/text/YValueText.h"

TEST(YFormatQualityTest, QualityOfAPositionHasTwoDecimals) {
  const struct {
    double position;
    const char* text;
  } cases[] = {
      {1.0, "0.05"},
      {0.8746168546108438, "0.71"},  // 0.7071, the quality of a Butterworth section
      {0.0, "20.00"},
      {2.0, "0.05"},
      {-1.0, "20.00"},
      {std::numeric_limits<double>::quiet_NaN(), "20.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatQuality(c.position).ToU16(), YString(c.text).ToU16()) << c.position;
}
