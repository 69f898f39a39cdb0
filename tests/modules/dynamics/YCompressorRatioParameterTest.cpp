// The compressor's ratio texts: "Infinity" at 100 only, the compression and expansion forms around
// it, and typed texts reading back.
#include "modules/dynamics/YCompressorRatioParameter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A registered ratio over 0 .. 100, so the expander values below 1 can be shown too.
void Define(YCompressorRatioParameter& ratio, double value) {
  ratio.GetSetting()->SetRange(0.0, 100.0);
  ratio.GetSetting()->SetDefault(4.0);
  ratio.GetSetting()->SetValue(value);
  DefineRangeParameter(ratio, nullptr, YString("Ratio"), YString("Ratio"), YTinyString());
}

TEST(YCompressorRatioParameterTest, ValueTexts) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case c : {Case{100.0, "Infinity"}, Case{100.0 - 5e-11, "Infinity"}, Case{99.99, "99.99 : 1"},
                       Case{20.0, "20.00 : 1"}, Case{4.0, "4.00 : 1"}, Case{1.0 - 5e-11, "1.00 : 1"},
                       Case{0.5, "1 : 1.50"}, Case{0.25, "1 : 1.75"}, Case{0.0, "1 : 2.00"}}) {
    YCompressorRatioParameter ratio;
    Define(ratio, c.value);
    EXPECT_EQ(ratio.GetValueText().ToUTF8(), std::string(c.text)) << c.value;
  }
}

TEST(YCompressorRatioParameterTest, TypedTextsReadBack) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case c : {Case{"1 : 2", 0.0}, Case{"1 : 1.5", 0.5}, Case{"3", 3.0}, Case{"20.00 : 1", 20.0},
                       Case{"Infinity", 100.0}, Case{" infinity ", 100.0}}) {
    YCompressorRatioParameter ratio;
    Define(ratio, 4.0);
    EXPECT_NEAR(ratio.GetSetting()->ValueAt(ratio.TextToValue(YString(c.text))), c.value, 1e-9) << c.text;
  }
}

}  // namespace
