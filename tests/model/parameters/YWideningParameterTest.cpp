// The widening reads "Mono" at its lowest value and percentages above.
#include "model/parameters/YWideningParameter.h"

#include <gtest/gtest.h>

namespace {

// The range of -1 to 2 is 3 wide, so the step is 0.00075 and zero lies at (0 + 1) / 3.
TEST(YWideningParameterTest, TextsRangeAndZeroPosition) {
  YWideningParameter widening;
  YPercentSettingWithMinText* setting = widening.GetSetting();
  EXPECT_EQ(setting->GetMinimum(), -1.0);
  EXPECT_EQ(setting->GetMaximum(), 2.0);
  EXPECT_DOUBLE_EQ(setting->GetStep(), 3.0 / 4000.0);
  EXPECT_DOUBLE_EQ(setting->GetBigStep(), 3.0 / 400.0);
  EXPECT_DOUBLE_EQ(setting->GetReferencePosition(), 1.0 / 3.0);

  struct Case {
    double value;
    const char* text;
  };
  // A value 5e-11 above the minimum still counts as the minimum.
  const Case cases[] = {{-1.0, "Mono"}, {-1.0 + 5e-11, "Mono"}, {0.0, "0.00%"}, {0.5, "50.0%"}, {2.0, "200.0%"}};
  for (const Case& c : cases) {
    setting->SetValue(c.value);
    EXPECT_EQ(widening.GetValueText().ToUTF8(), c.text) << c.value;
  }
  EXPECT_EQ(widening.ValueToText(0.0).ToUTF8(), "Mono");
  EXPECT_EQ(widening.ValueToText(1.0).ToUTF8(), "200.0%");
  // TextToValue returns a position: 50% is the value 0.5, which lies at (0.5 + 1) / 3 = 0.5.
  // "Mono" gives position 0, the minimum.
  EXPECT_NEAR(widening.TextToValue(YString("50")), 0.5, 1e-12);
  EXPECT_EQ(widening.TextToValue(YString("Mono")), 0.0);
}

}  // namespace
