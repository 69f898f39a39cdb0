// The one-based integer: shown and typed from 1, kept from 0.
#include <gtest/gtest.h>

#include "plugin/parameters/YOneBasedIntParameter.h"

namespace {

TEST(YOneBasedIntParameterTest, TextsShowValuePlusOneAndTypedTextsLoseOne) {
  YOneBasedIntParameter bank;
  // The kept range 0 to 4 shows as 1 to 5, so position 0.5 is value 2 and reads "3".
  bank.GetSetting()->SetRange(0, 4);
  DefineIntParameter(bank, nullptr, YString("Bank"), YString("~"), YTinyString(), 0);
  EXPECT_EQ(bank.GetValueText().ToUTF8(), "1");
  EXPECT_EQ(bank.ValueToText(1.0).ToUTF8(), "5");
  EXPECT_EQ(bank.ValueToText(0.5).ToUTF8(), "3");
  EXPECT_EQ(bank.GetSetting()->GetIndexText(2).ToString().ToUTF8(), "3");

  struct Case {
    const char* typed;
    int32_t value;
  };
  // One is taken off first, then the result is held in the range: "9" gives 8 and ends at 4, "0"
  // gives -1 and ends at 0.
  const Case cases[] = {{"3", 2}, {"1", 0}, {"9", 4}, {"0", 0}, {"-4", 0}};
  for (const Case& c : cases) {
    bank.SetNormalized(bank.TextToValue(YString(c.typed)));
    EXPECT_EQ(bank.GetSetting()->GetValue(), c.value) << c.typed;
    // Starts from 1, which no case expects, so ParseText has to move the value.
    bank.GetSetting()->SetValue(1);
    bank.GetSetting()->ParseText(YString(c.typed));
    EXPECT_EQ(bank.GetSetting()->GetValue(), c.value) << c.typed;
  }
}

}  // namespace
