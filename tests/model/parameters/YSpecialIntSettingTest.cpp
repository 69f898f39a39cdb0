// The integer setting with a special value: its texts and captions, the binding, the default taken
// as handed in and the steps and small-range flag the range gives.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/parameters/YSettingKinds.h"

namespace {

TEST(YSpecialIntSettingTest, TheSpecialValueReadsAsItsText) {
  int32_t q = 1;
  YSpecialIntSetting setting(&q, 1, YString("Off"), 1, 100);
  EXPECT_EQ(setting.GetID().ToString().ToUTF8(), "value");
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "Off");
  q = 4;
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "4");
  EXPECT_EQ(setting.FormatNormalized(0.0).ToUTF8(), "Off");
  EXPECT_EQ(setting.FormatNormalized(1.0).ToUTF8(), "100");
  // Value captions by index: index 0 is the value 1, index 99 the value 100.
  EXPECT_EQ(setting.GetValueCaption(0)->GetText().ToUTF8(), "Off");
  EXPECT_EQ(setting.GetValueCaption(2)->GetText().ToUTF8(), "3");
  EXPECT_EQ(setting.GetValueCaption(99)->GetText().ToUTF8(), "100");
  EXPECT_EQ(setting.GetIndexText(1).ToString().ToUTF8(), "2");
}

TEST(YSpecialIntSettingTest, TheBoundValueIsClampedAndStaysTheDefault) {
  struct Case {
    int32_t bound, minimum, maximum;
    int32_t value, step, bigStep;
    bool small;
  };
  const Case cases[] = {
      {150, 1, 100, 100, 1, 10, false},
      {-5, 1, 100, 1, 1, 10, false},
      {7, 0, 32, 7, 1, 10, true},
      {0, 0, 100000, 0, 25, 250, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    int32_t bound = c.bound;
    YSpecialIntSetting setting(&bound, c.minimum, YString("Off"), c.minimum, c.maximum);
    EXPECT_EQ(bound, c.value);
    EXPECT_EQ(setting.GetDefault(), c.bound) << "the value as handed in";
    EXPECT_EQ(setting.GetStep(), c.step);
    EXPECT_EQ(setting.GetBigStep(), c.bigStep);
    EXPECT_EQ(setting.IsSmallRange(), c.small);
  }
}

TEST(YSpecialIntSettingTest, BindingMovesToAnotherIntegerClamped) {
  int32_t own = 1;
  int32_t other = 2147483647;
  YSpecialIntSetting setting(&own, 1, YString("Off"), 1, 100);
  setting.Bind(&other);
  EXPECT_EQ(other, 100);
  EXPECT_EQ(setting.GetValue(), 100);
  setting.SetValue(1);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "Off");
}

}  // namespace
