// The two-decimal value formatter of graph editors.
#include <gtest/gtest.h>

#include "gui/graph/YGraphEditor.h"

namespace {

// Rounded to two decimals, -0.0000004 is zero, for which printf-style formatting would keep the
// sign and give "-0.00"; that row pins the plain text, while -1.256 keeps its sign.
TEST(FormatTwoDecimalsTest, TwoDecimalsAndNoSignForTinyNegatives) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{2.5, "2.50"}, {-0.0000004, "0.00"}, {0.0, "0.00"}, {-1.256, "-1.26"}, {1.0 / 3.0, "0.33"}};
  for (const auto& c : cases) EXPECT_EQ(FormatTwoDecimals(c.value, nullptr).ToUTF8(), c.text) << c.value;
  const YGraphValueFormatter formatter{&FormatTwoDecimals, nullptr};
  EXPECT_EQ(formatter.format(100.0, formatter.context).ToUTF8(), "100.00");
}

}  // namespace
