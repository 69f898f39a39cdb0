// The float setting shown and typed as a percentage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/text/YString.h"
#include "core/text/YValueText.h"
#include "model/parameters/YSettingKinds.h"

namespace {

TEST(YFloatPercentSettingTest, TypedPercentagesStoreTheirFraction) {
  float value = 0.0f;
  YFloatPercentSetting setting(&value);
  setting.ClearChanged();
  EXPECT_TRUE(setting.ParseText(YString("50")));
  EXPECT_EQ(value, 0.5f);
  EXPECT_TRUE(setting.WasChanged());
  EXPECT_FALSE(setting.ParseText(YString("50")));
  EXPECT_EQ(setting.FormatValue().ToUTF8(), FormatPercent(0.5).ToUTF8());

  // Clamped to the range; a number that is not finite changes nothing.
  EXPECT_TRUE(setting.ParseText(YString("250")));
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(setting.ParseText(YString("1e400")));
  EXPECT_EQ(value, 1.0f);
  setting.SetValueText(YString("0.25"));  // the stored form is the plain fraction
  EXPECT_EQ(value, 0.25f);
  EXPECT_EQ(setting.GetValueText().ToDouble(), 0.25);
}

TEST(YFloatPercentSettingTest, NormalizedTextsArePercentages) {
  YFloatPercentSetting setting;
  setting.SetRange(0.0f, 2.0f);
  const struct {
    double position;
    double fraction;
  } cases[] = {{0.25, 0.5},
               {1.0, 2.0},
               {std::numeric_limits<double>::quiet_NaN(), 0.0},
               {std::numeric_limits<double>::infinity(), 2.0},
               {-std::numeric_limits<double>::infinity(), 0.0}};
  for (const auto& c : cases)
    EXPECT_EQ(setting.FormatNormalized(c.position).ToUTF8(), FormatPercent(c.fraction).ToUTF8()) << c.position;
}

}  // namespace
