// Frequency-axis labels in decimal-logarithm units.
#include "core/text/YLogFrequencyText.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/text/YValueText.h"

TEST(FormatLogFrequencyTest, LabelsAreTheFrequencyTextsOfTenToTheV) {
  struct Case {
    double v;
    double hertz;
  };
  const Case cases[] = {
      {3.0, 1000.0}, {1.3010299956639813, 20.0}, {4.301029995663981, 20000.0}, {2.0, 100.0}, {-6.0, 1e-6}, {0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(FormatLogFrequency(c.v).ToUTF8(), FormatFrequency(c.hertz).ToUTF8());
  }
  // The comparisons above would still pass if both functions changed together, so these two labels
  // are spelled out.
  EXPECT_EQ(FormatLogFrequency(3.0).ToUTF8(), "1000 Hz");
  EXPECT_EQ(FormatLogFrequency(-6.0).ToUTF8(), "0 Hz");  // below FormatFrequency's 1e-5 Hz
  EXPECT_EQ(FormatLogFrequency(NAN).ToUTF8(), FormatFrequency(NAN).ToUTF8());
  // 10 to the power 400 is past the largest double, about 1.8e308, so the label must be the one
  // for infinity.
  EXPECT_EQ(FormatLogFrequency(400.0).ToUTF8(), FormatFrequency(INFINITY).ToUTF8());
}
