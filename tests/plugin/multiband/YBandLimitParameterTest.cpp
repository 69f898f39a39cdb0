// Band limits: frequency texts and parsing, the lent display setting, and texts asked while another
// thread swaps that setting.
#include "plugin/multiband/YBandLimitParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/text/YValueText.h"
#include "model/parameters/YPanSetting.h"

namespace {

// The base-10 logarithm of 20. A limit's value is the base-10 logarithm of its frequency, and
// positions 0 to 1 span the three decades from 20 Hz to 20 kHz, so a frequency f sits at (log10(f)
// - kLog20) / 3.
constexpr double kLog20 = 1.3010299956639813;

TEST(YBandLimitParameterTest, NewLimitSitsAt440HzWithItsSteps) {
  YBandLimitParameter limit;
  const YBandLimitSetting* setting = limit.GetSetting();
  // This is log10(440): the setting holds the logarithm, not the frequency in Hz.
  EXPECT_DOUBLE_EQ(setting->GetValue(), 2.6434526764861874);
  EXPECT_DOUBLE_EQ(setting->GetDefault(), 2.6434526764861874);
  EXPECT_DOUBLE_EQ(limit.GetCurrentValue(), 2.6434526764861874);
  EXPECT_DOUBLE_EQ(setting->GetStep(), 0.00075);
  EXPECT_DOUBLE_EQ(setting->GetBigStep(), 0.0075);
  EXPECT_EQ(YString::FromTinyString(setting->GetID()).ToUTF8(), "value");
  EXPECT_TRUE(setting->GetFormat().ToString().IsEmpty());
  EXPECT_EQ(limit.GetDisplaySetting(), nullptr);
  EXPECT_EQ(limit.GetValueText().ToUTF8(), FormatFrequency(440.0).ToUTF8());
}

TEST(YBandLimitParameterTest, TextsAndParsingAsFrequencies) {
  YBandLimitParameter limit;
  EXPECT_EQ(limit.ValueToText(0.0).ToUTF8(), FormatFrequency(20.0).ToUTF8());
  EXPECT_EQ(limit.ValueToText(1.0).ToUTF8(), "20.0 kHz");
  EXPECT_EQ(limit.GetSetting()->FormatNormalized(1.0).ToUTF8(), "20.0 kHz");

  struct Case {
    const char* text;
    double position;
  };
  // "1 kHz" and a bare "1000" both give (3 - 1.30103) / 3 = 0.56632. Zero, a negative number and
  // text without a number have no usable logarithm and land on position 0, which is 20 Hz.
  const Case cases[] = {
      {"1 kHz", (3.0 - kLog20) / 3.0}, {"1000", (3.0 - kLog20) / 3.0}, {"0", 0.0}, {"abc", 0.0}, {"-50", 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(limit.TextToValue(YString(c.text)), c.position, 1e-12) << c.text;
  EXPECT_NEAR(limit.TextToValue(YString("1 kHz")), 0.5663233348, 1e-10);

  // Typing into the setting moves the value through the position.
  YBandLimitSetting* setting = limit.GetSetting();
  EXPECT_TRUE(setting->ParseText(YString("1 kHz")));
  EXPECT_NEAR(setting->GetValue(), 3.0, 1e-12);
  EXPECT_TRUE(setting->SetFromSeconds(0.01));  // 100 Hz
  EXPECT_NEAR(setting->GetValue(), 2.0, 1e-12);
  // A period of zero has no frequency, so the call reports false.
  EXPECT_FALSE(setting->SetFromSeconds(0.0));
}

TEST(YBandLimitParameterTest, LentDisplaySettingGivesTheTexts) {
  YBandLimitParameter limit;
  YPanSetting panorama(nullptr, -1.0, 1.0);
  limit.SetDisplaySetting(&panorama);
  EXPECT_EQ(limit.ValueToText(0.5).ToUTF8(), "center");
  EXPECT_EQ(limit.GetSetting()->FormatNormalized(0.5).ToUTF8(), "center");
  EXPECT_EQ(limit.ValueToText(1.0).ToUTF8(), "100% right");
  // The value text is the lent setting's text at the limit's own position (440 Hz: 0.4475).
  EXPECT_EQ(limit.GetValueText().ToUTF8(), panorama.FormatNormalized((2.6434526764861874 - kLog20) / 3.0).ToUTF8());
  // Parsing goes through the lent setting too: -50 is -0.5 in the range -1 to 1, so the position
  // is (-0.5 + 1) / 2 = 0.25. Read as a frequency, the same text would give 0.
  EXPECT_NEAR(limit.TextToValue(YString("-50")), 0.25, 1e-12);
  limit.SetDisplaySetting(nullptr);
  EXPECT_EQ(limit.ValueToText(0.0).ToUTF8(), FormatFrequency(20.0).ToUTF8());
}

TEST(YBandLimitParameterTest, TextsWhileAnotherThreadSwapsTheDisplay) {
  YBandLimitParameter limit;
  YPanSetting panorama(nullptr, -1.0, 1.0);
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    // The last round has an odd i, so the swapper ends with no setting lent.
    for (int i = 0; i < 2000; ++i) limit.SetDisplaySetting(i % 2 == 0 ? &panorama : nullptr);
    done.store(true);
  });
  int texts = 0;
  // At least 100 texts are asked even when the swapper finishes first.
  while (!done.load() || texts < 100) {
    const std::string text = limit.ValueToText(0.5).ToUTF8();
    // Either whole text is right, depending on the moment of the swap. Position 0.5 as a frequency
    // is 10^(1.30103 + 1.5), about 632 Hz.
    EXPECT_TRUE(text == "center" || text == FormatFrequency(std::pow(10.0, kLog20 + 1.5)).ToUTF8()) << text;
    (void)limit.GetValueText();
    (void)limit.TextToValue(YString("1 kHz"));
    ++texts;
  }
  swapper.join();
}

}  // namespace
