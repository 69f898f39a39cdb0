// Panorama texts and typing, over the parameter the bands and the utility modules use.
#include "model/parameters/YPanSetting.h"

#include <gtest/gtest.h>

namespace {

// The value runs from -1 (left) to 1 (right), so the centre lies at position 0.5. One step is
// 0.05% in the displayed unit and a big step 0.5%.
TEST(YPanSettingTest, ParameterRangeStepsAndTexts) {
  YFloatTextRangeParameter pan;
  const YPanSetting* setting = pan.GetSetting();
  EXPECT_EQ(setting->GetMinimum(), -1.0);
  EXPECT_EQ(setting->GetMaximum(), 1.0);
  EXPECT_EQ(setting->GetValue(), 0.0);
  EXPECT_DOUBLE_EQ(setting->GetStep(), 0.0005);
  EXPECT_DOUBLE_EQ(setting->GetBigStep(), 0.005);
  EXPECT_EQ(setting->GetReferencePosition(), 0.5);

  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0.25, "25% right"}, {-0.5, "50% left"}, {0.0, "center"}, {1.0, "100% right"}};
  for (const Case& c : cases) {
    // ValueToText takes a position and leaves the value alone, so the same text is checked again
    // after really setting the value.
    EXPECT_EQ(pan.ValueToText(setting->PositionOf(c.value)).ToUTF8(), c.text) << c.value;
    pan.GetSetting()->SetValue(c.value);
    EXPECT_EQ(pan.GetValueText().ToUTF8(), c.text) << c.value;
  }
}

TEST(YPanSettingTest, TypedPercentagesWithPointOrComma) {
  YFloatTextRangeParameter pan;
  const YPanSetting* setting = pan.GetSetting();
  // TextToValue returns a position, hence the comparison with PositionOf. A typed -12,5 is a
  // percentage and means -0.125.
  EXPECT_NEAR(pan.TextToValue(YString("-30")), setting->PositionOf(-0.3), 1e-12);
  EXPECT_NEAR(pan.TextToValue(YString("-12,5")), setting->PositionOf(-0.125), 1e-12);
  EXPECT_NEAR(pan.TextToValue(YString("40% right")), setting->PositionOf(0.4), 1e-12);  // the side is not read
  // ParseText, in contrast, writes the parsed number into the setting.
  EXPECT_TRUE(pan.GetSetting()->ParseText(YString("-30")));
  EXPECT_NEAR(pan.GetSetting()->GetValue(), -0.3, 1e-12);
  EXPECT_TRUE(pan.GetSetting()->ParseText(YString("-12,5")));
  EXPECT_NEAR(pan.GetSetting()->GetValue(), -0.125, 1e-12);
}

}  // namespace
