// Signed values read "0" at rest and carry their sign otherwise; the unit-range integer setting.
#include "model/parameters/YSignedValueSetting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "model/parameters/YParameterKinds.h"

namespace {

// A bound variable outside the range is written back clamped, here 5.0 to 1.0, and that write sets
// the changed flag. The default is taken after the clamp, so the setting starts out at its
// default.
TEST(YSignedValueSettingTest, ConstructionClampsIntoTheRangeAndTakesTheClampedValueAsDefault) {
  double bound = 5.0;
  YSignedValueSetting setting(&bound, -1.0, 1.0);
  EXPECT_EQ(bound, 1.0);
  EXPECT_TRUE(setting.WasChanged());
  EXPECT_EQ(setting.GetDefault(), 1.0);
  EXPECT_TRUE(setting.IsDefault());
  EXPECT_EQ(YString::FromTinyString(setting.GetID()).ToUTF8(), "value");
  // Steps are fractions of the range width: -1 to 1 is 2 wide, which gives 0.0005 and 0.005.
  EXPECT_DOUBLE_EQ(setting.GetStep(), 2.0 * 0.00025);
  EXPECT_DOUBLE_EQ(setting.GetBigStep(), 2.0 * 0.0025);
  EXPECT_EQ(YString::FromTinyString(setting.GetFormat()).ToUTF8(), "{0;+.02}");
  // The reference is where 0 lies in the range, (0 + 1) / 2, and not the default, which sits at
  // position 1.
  EXPECT_EQ(setting.GetReferencePosition(), 0.5);

  double inside = 0.25;
  YSignedValueSetting unclamped(&inside, -1.0, 1.0);
  // Nothing had to be clamped, so nothing is marked changed.
  EXPECT_FALSE(unclamped.WasChanged());

  // Its own storage is a fresh record: 0, marked changed.
  YSignedValueSetting own(nullptr, -12.0, 12.0);
  EXPECT_EQ(own.GetValue(), 0.0);
  EXPECT_TRUE(own.WasChanged());
  EXPECT_EQ(own.GetDefault(), 0.0);
}

TEST(YSignedValueSettingTest, TextsAreZeroAtRestAndSignedOtherwise) {
  struct Case {
    double value;
    const char* text;
  };
  // The limit for "at rest" lies between 5e-11 and 2e-10. Above it the sign stays even when both
  // decimals round to zero, hence "+0.00".
  const Case cases[] = {
      {0.0, "0"}, {5e-11, "0"}, {-5e-11, "0"}, {1.5, "+1.50"}, {-0.25, "-0.25"}, {12.0, "+12.00"}, {2e-10, "+0.00"},
  };
  YSignedValueSetting setting(nullptr, -12.0, 12.0);
  for (const Case& c : cases) {
    setting.SetValue(c.value);
    EXPECT_EQ(setting.FormatValue().ToUTF8(), c.text) << c.value;
    // The detour through the normalized position must not push a tiny value over that limit or
    // change a digit.
    EXPECT_EQ(setting.FormatNormalized(setting.PositionOf(c.value)).ToUTF8(), c.text) << c.value;
  }
}

// Position p stands for -12 + 24 * p, so 0.75 gives +6 and 0.5 gives 0.
TEST(YSignedValueSettingTest, RangeParameterTextsAtPositions) {
  YSignedRangeParameter cents;
  cents.GetSetting()->SetRange(-12.0, 12.0);
  EXPECT_EQ(cents.ValueToText(0.5).ToUTF8(), "0");
  EXPECT_EQ(cents.ValueToText(0.75).ToUTF8(), "+6.00");
  EXPECT_EQ(cents.ValueToText(0.0).ToUTF8(), "-12.00");
  EXPECT_EQ(cents.ValueToText(std::numeric_limits<double>::quiet_NaN()).ToUTF8(), "-12.00");  // NaN reads as 0
  // ValueToText only formats the position handed in; the parameter itself still rests at 0.
  EXPECT_EQ(cents.GetValueText().ToUTF8(), "0");
  cents.SetNormalized(1.0);
  EXPECT_EQ(cents.GetValueText().ToUTF8(), "+12.00");
}

TEST(YSignedValueSettingTest, UnitRangeIntegerSetting) {
  YIntParameterOf<YIntSetting> shift;
  YIntSetting& setting = *shift.GetSetting();
  setting.SetRange(-5, 5);
  // Range and value start away from the expected result and the changed flag is cleared, so the
  // checks below can pass only if InitUnitRange sets them itself.
  setting.SetValue(3);
  setting.ClearChanged();

  InitUnitRange(setting);
  EXPECT_EQ(YString::FromTinyString(setting.GetID()).ToUTF8(), "value");
  EXPECT_EQ(setting.GetValue(), 0);
  EXPECT_TRUE(setting.WasChanged());
  EXPECT_EQ(setting.GetMinimum(), 0);
  EXPECT_EQ(setting.GetMaximum(), 1);
  EXPECT_EQ(setting.GetDefault(), 0);
  EXPECT_EQ(setting.GetStep(), 1);
  // The big step stays 10 although the range is just 1 wide.
  EXPECT_EQ(setting.GetBigStep(), 10);
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "0");  // the plus sign marks positive values only
  setting.SetValue(1);
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "+1");
  // The owner widens the range later; the sign stays in the text.
  setting.SetRange(-3, 3);
  setting.SetValue(-2);
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "-2");
}

}  // namespace
