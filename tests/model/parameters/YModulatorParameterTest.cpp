// The modulator's parameter and setting kinds: shape-mix snapping, degree, decibel, frequency and
// power-of-two texts, the linear gain ramp and the generator binding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/threads/YEventReceiver.h"
#include "model/YModelTestSupport.h"
#include "model/generator/YShapeMixSetting.h"
#include "model/generator/YSignalGenerator.h"
#include "model/parameters/YModulatorParameter.h"
#include "model/parameters/YPowerOfTwoSetting.h"

namespace {

// Values are rounded to hundredths and held between 0 and 15: 14.996 rounds up to the upper limit,
// while 16 and -0.2 are cut to the ends.
TEST(YShapeMixParameterTest, ClampSnapsToTheQuantizationStepAndLimits) {
  struct Case {
    double value;
    double expected;
  } cases[] = {{2.345, 2.35}, {14.996, 15.0}, {2.344, 2.34}, {16.0, 15.0}, {-0.2, 0.0}, {7.0, 7.0}};
  YShapeMixParameter shape;
  YShapeMixSetting* setting = shape.GetSetting();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setting->SetValue(c.value);
    // Setting the value may raise the changed flag too. Clearing it here means that the flag
    // checked below comes from Clamp alone.
    setting->ClearChanged();
    shape.Clamp();
    EXPECT_NEAR(setting->GetValue(), c.expected, 1e-12);
    EXPECT_TRUE(setting->WasChanged());  // set every time, also when nothing moved
  }
}

TEST(YShapeMixParameterTest, TextNamesTheTwoMixedShapes) {
  YShapeMixParameter shape;
  // The position of the value 2.5 on the range 0 to 15. It lies halfway between two whole numbers,
  // hence the 50% in the text, with a comma among the parts.
  const double between = 2.5 / 15.0;
  EXPECT_EQ(shape.ValueToText(between).ToUTF8(), YShapeMixSetting(nullptr).FormatNormalized(between).ToUTF8());
  const std::string text = shape.ValueToText(between).ToUTF8();
  EXPECT_NE(text.find("50%"), std::string::npos) << text;
  EXPECT_NE(text.find(','), std::string::npos) << text;
}

// Phases are stored as fractions of a full turn, so typed degrees are divided by 360: 90 becomes
// 0.25. The sign survives only if the range reaches below 0.
TEST(YPhaseSettingTest, DegreesInAndOut) {
  double phase = 0.0;
  YPhaseSetting wide(&phase, -1.0, 1.0);
  EXPECT_TRUE(wide.ParseText(YString("90")));
  EXPECT_DOUBLE_EQ(phase, 0.25);
  EXPECT_TRUE(wide.ParseText(YString("-90")));
  EXPECT_DOUBLE_EQ(phase, -0.25);

  double clamped = 0.5;
  YPhaseSetting unit(&clamped, 0.0, 1.0);
  EXPECT_TRUE(unit.ParseText(YString("-90")));  // -0.25, then clamped
  EXPECT_DOUBLE_EQ(clamped, 0.0);
  // For a range from 0 to 1 the position equals the fraction, so the same 0.25 comes back without
  // the bound value being involved.
  EXPECT_DOUBLE_EQ(unit.ParseNormalized(YString("90")), 0.25);
  EXPECT_EQ(unit.FormatNormalized(0.5).ToUTF8(), "180\u00B0 (50.0%)");

  YPhaseParameter parameter;
  EXPECT_EQ(parameter.ValueToText(0.5).ToUTF8(), "180\u00B0 (50.0%)");
  EXPECT_DOUBLE_EQ(parameter.TextToValue(YString("90")), 0.25);
}

// Decibels convert to a factor as 10^(dB / 20), so -6 gives 0.501187 and 0 gives 1. TextToValue
// returns a position on the linear range 0 to 4, so it is multiplied by 4 to get the factor back.
TEST(YLinearGainSettingTest, DecibelsInAndOut) {
  YLinearGainParameter gain;
  gain.GetSetting()->SetRange(0.0, 4.0);
  EXPECT_NEAR(gain.TextToValue(YString("-6")) * 4.0, 0.501187, 1e-6);
  EXPECT_DOUBLE_EQ(gain.TextToValue(YString("0")) * 4.0, 1.0);
  EXPECT_TRUE(gain.GetSetting()->ParseText(YString("-6")));
  EXPECT_NEAR(gain.GetSetting()->GetValue(), 0.501187, 1e-6);
  EXPECT_EQ(gain.ValueToText(0.25).ToUTF8(), "0.00 dB");
  EXPECT_EQ(gain.GetSetting()->FormatValue().ToUTF8(), "-6.00 dB");
}

TEST(YLinearGainRampParameterTest, BlockRampOfTheFactor) {
  YLinearGainRampParameter gain;
  gain.GetSetting()->SetRange(0.0, 2.0);
  gain.GetSetting()->SetValue(0.5);
  // The commit brings the current value to the stored 0.5. With nothing left to move, the first
  // ramp returns false with a step of 0, but still fills in the start.
  gain.CommitValue();
  double start = -1.0;
  double step = -1.0;
  EXPECT_FALSE(gain.GetBlockRamp(64, start, step, 1.0));
  EXPECT_DOUBLE_EQ(start, 0.5);
  EXPECT_EQ(step, 0.0);

  // The ramp runs from the last value to the current one over the block: (1.0 - 0.5) / 64 =
  // 0.0078125. Asking for it also remembers the end, so the same call made again is flat at 1.0.
  gain.SetCurrentNormalized(0.5);  // 1.0
  EXPECT_TRUE(gain.GetBlockRamp(64, start, step, 1.0));
  EXPECT_DOUBLE_EQ(start, 0.5);
  EXPECT_DOUBLE_EQ(step, 0.0078125);
  EXPECT_FALSE(gain.GetBlockRamp(64, start, step, 1.0));
  EXPECT_DOUBLE_EQ(start, 1.0);
  EXPECT_EQ(step, 0.0);

  // The scale applies to both outputs: the start is 1.0 x 3 = 3 and the step (2.0 - 1.0) x 3 / 4 =
  // 0.75.
  gain.SetCurrentNormalized(1.0);  // 2.0, scaled by 3
  EXPECT_TRUE(gain.GetBlockRamp(4, start, step, 3.0));
  EXPECT_DOUBLE_EQ(start, 3.0);
  EXPECT_DOUBLE_EQ(step, 0.75);
}

// A length of zero or less must not be used as a divisor, so the step is 0. The result is still
// true, because the current 0.75 differs from the remembered 0.25.
TEST(YLinearGainRampParameterTest, EmptyBlockHasNoStep) {
  YLinearGainRampParameter gain;
  gain.SetCurrentNormalized(0.75);
  gain.GetSetting()->SetValue(0.25);
  for (int32_t n : {0, -5}) {
    double start = -1.0;
    double step = -1.0;
    // Repeated for each length, so that the second case does not depend on what the first ramp
    // left behind.
    gain.RememberValue();  // the ramp starts from the stored 0.25
    EXPECT_TRUE(gain.GetBlockRamp(n, start, step, 1.0));
    EXPECT_DOUBLE_EQ(start, 0.25);
    EXPECT_EQ(step, 0.0);
  }
}

// The product of stored value and factor is held within 0.25 to 2: 1.0 x 4.0 is cut to 2, while
// 0.1 and -1.0 are both raised to 0.25. The result goes to the stored and the current value.
TEST(YLinearGainRampParameterTest, ApplyFactorLimitsToMaximumThenMinimum) {
  YLinearGainRampParameter gain;
  YLinearGainSetting* setting = gain.GetSetting();
  setting->SetRange(0.25, 2.0);
  struct Case {
    double value;
    double factor;
    double expected;
  } cases[] = {{1.0, 1.5, 1.5}, {1.0, 4.0, 2.0}, {1.0, 0.1, 0.25}, {1.0, -1.0, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    setting->SetValue(c.value);
    gain.ClearCurrentChanged();
    EXPECT_TRUE(gain.ApplyFactor(c.factor));
    EXPECT_DOUBLE_EQ(setting->GetValue(), c.expected);
    EXPECT_DOUBLE_EQ(gain.GetCurrentValue(), c.expected);
    EXPECT_TRUE(gain.WasCurrentChanged());
  }
  setting->SetValue(1.0);
  // Comparisons with NaN are false, so limits alone might let it through. It is refused, and the
  // value stays as it was.
  EXPECT_FALSE(gain.ApplyFactor(std::nan("")));
  EXPECT_DOUBLE_EQ(setting->GetValue(), 1.0);
}

// The value is the base-10 logarithm of the frequency: the range -2 to 5 covers 0.01 Hz to 100
// kHz, and "1 kHz" is stored as 3.
TEST(YLogFrequencySettingTest, FrequencyTextsAndPeriods) {
  double value = 1.0;
  YLogFrequencySetting setting(&value, -2.0, 5.0);
  EXPECT_TRUE(setting.ParseText(YString("440")));
  EXPECT_NEAR(value, 2.643453, 1e-6);
  EXPECT_TRUE(setting.ParseText(YString("1 kHz")));
  EXPECT_DOUBLE_EQ(value, 3.0);
  // Zero and negative numbers have no logarithm, so they are refused like plain words and the
  // value is kept. ParseNormalized has no way to report this and returns 0, which is also the
  // position of the lowest frequency.
  for (const char* refused : {"0", "-5", "none"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(setting.ParseText(YString(refused)));
    EXPECT_DOUBLE_EQ(value, 3.0);
    EXPECT_EQ(setting.ParseNormalized(YString(refused)), 0.0);
  }
  // A period is turned into its frequency first: 0.01 s is 100 Hz, stored as 2. A period that is
  // negative or as short as 1e-11 s is refused, not clamped.
  EXPECT_TRUE(setting.SetFromSeconds(0.01));
  EXPECT_DOUBLE_EQ(value, 2.0);
  EXPECT_FALSE(setting.SetFromSeconds(1e-11));
  EXPECT_FALSE(setting.SetFromSeconds(-1.0));
  EXPECT_DOUBLE_EQ(value, 2.0);
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "100.0 Hz");
  // Position 5/7 on a range 7 wide that starts at -2 is -2 + 5 = 3, which is 1000 Hz.
  EXPECT_EQ(setting.FormatNormalized(5.0 / 7.0).ToUTF8(), "1000 Hz");
  EXPECT_DOUBLE_EQ(setting.ParseNormalized(YString("1 kHz")), 5.0 / 7.0);
}

TEST(YLFOFrequencyParameterTest, ShowsHertz) {
  YLFOFrequencyParameter frequency;
  frequency.GetSetting()->SetRange(0.01, 100.0);
  EXPECT_EQ(frequency.ValueToText(1.0).ToUTF8(), "100.0 Hz");
  // The position follows the logarithm although the range is given in hertz: from 0.01 to 100
  // there are four decades, and 1 Hz lies two of them up, at 2 / 4. A linear scale would put it
  // near 0.01.
  EXPECT_NEAR(frequency.TextToValue(YString("1")), 0.5, 1e-12);
}

// The typed number is the power, and the exponent is rounded down: 1000 lies between 512 and 1024
// and gives 9, and 12 gives 3. Numbers up to 1 and an empty text give 0, and large ones are
// clamped to 12.
TEST(YPowerOfTwoSettingTest, TextsAreThePowers) {
  int32_t exponent = 0;
  YPowerOfTwoSetting setting(&exponent, 0, 12);
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {{"1000", 9}, {"1024", 10}, {"512 Hz", 9}, {"8", 3}, {"12", 3}, {"1", 0}, {"0", 0}, {"-16", 0},
               {"", 0}, {"99999999999999999999", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects 5, so an unchanged exponent cannot pass for a parsed one.
    exponent = 5;
    setting.ParseText(YString(c.text));
    EXPECT_EQ(exponent, c.expected);
  }
  // The number is larger than a signed 64-bit integer can hold. It stops at 2^63 - 1, whose
  // highest power of two is 2^62. ExponentOf knows no range; the clamp to 12 above is done by the
  // setting.
  EXPECT_EQ(YPowerOfTwoSetting::ExponentOf(YString("99999999999999999999")), 62);  // saturated, not wrapped
  EXPECT_EQ(YPowerOfTwoSetting::ExponentOf(YString("1")), 0);
  exponent = 9;
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "512");
  EXPECT_EQ(setting.GetValueText().ToUTF8(), "9");  // the stored text stays the exponent
  // Positions are linear in the exponent, not in the power: 0.75 x 12 = 9 shows 512, and 64 = 2^6
  // gives 6 / 12 = 0.5.
  EXPECT_EQ(setting.FormatNormalized(0.75).ToUTF8(), "512");
  EXPECT_DOUBLE_EQ(setting.ParseNormalized(YString("64")), 0.5);
  // The placeholder receives the power, not the exponent.
  setting.SetFormat(YString("{0} x"));
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "512 x");
}

TEST(YPowerOfTwoSettingTest, OversamplingShowsAndReadsFactors) {
  int32_t exponent = 0;
  YPowerOfTwoSetting setting(&exponent, 0, 4);
  // The setting reads through the pointer it was given, so a direct write to the variable shows up
  // in the next text.
  exponent = 4;
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "16");
  exponent = 0;
  EXPECT_TRUE(setting.ParseText(YString("16")));
  EXPECT_EQ(exponent, 4);
  EXPECT_TRUE(setting.ParseText(YString("3")));
  EXPECT_EQ(exponent, 1);
}

// The range 6 to 14 is 8 exponents wide, so exponent 9 sits at (9 - 6) / 8.
TEST(YPowerOfTwoParameterTest, FFTSizeTexts) {
  YPowerOfTwoParameter size;
  size.GetSetting()->SetRange(6, 14);
  EXPECT_DOUBLE_EQ(size.TextToValue(YString("1000")), 3.0 / 8.0);  // exponent 9
  EXPECT_EQ(size.ValueToText(3.0 / 8.0).ToUTF8(), "512");
  EXPECT_EQ(size.TextToValue(YString("1")), 0.0);  // exponent 0, clamped to the minimum
}

// The default keeps the 12.0 that q held beforehand, although the new range ends at 10, while the
// value itself is cut to 10. The steps are the width of the range, 9.5, divided by 4000 and by
// 400, and an earlier ID is replaced.
TEST(InitFourDecimalsTest, BandpassQForm) {
  double q = 12.0;
  YValueSetting setting(&q, 0.0, 100.0);
  setting.SetID(YString("other"));
  InitFourDecimals(setting, 0.5, 10.0);
  EXPECT_EQ(setting.GetID().ToString().ToUTF8(), "value");
  EXPECT_DOUBLE_EQ(setting.GetDefault(), 12.0);
  EXPECT_DOUBLE_EQ(q, 10.0);
  EXPECT_TRUE(setting.WasChanged());
  EXPECT_DOUBLE_EQ(setting.GetStep(), 9.5 / 4000.0);
  EXPECT_DOUBLE_EQ(setting.GetBigStep(), 9.5 / 400.0);
  EXPECT_EQ(setting.GetFormat().ToString().ToUTF8(), "{0.4}");
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "10.0000");

  double flat = 1.0;
  YValueSetting empty(&flat, 0.0, 1.0);
  // A range without width would give a step of 0, which could never move the value, so the step
  // remains 1.
  InitFourDecimals(empty, 2.0, 2.0);
  EXPECT_DOUBLE_EQ(empty.GetStep(), 1.0);
}

// Counts the generator's edit notices.
class EditListener : public YEventReceiver {
 public:
  void OnEdited(const YSignalGeneratorEventArgs&) { ++edits; }
  int32_t edits = 0;
};

class YGeneratorBoundParameterTest : public model_test::YSystemTest {};

TEST_F(YGeneratorBoundParameterTest, CurrentWriteMarksAnEditAndCommitCommits) {
  YSignalGenerator generator;
  EditListener listener;
  generator.EditedEvent.AddCallback(&listener, &EditListener::OnEdited);

  YGeneratorShapeMixParameter shape;
  shape.Generator = &generator;
  // The parameter's current value now lives in the generator's active record, so a write lands
  // there directly and leaves the edit record alone.
  shape.SetCurrentValuePointer(&generator.ActiveSettings.Shape);
  // Cleared just before the write, so that the flag found set afterwards comes from
  // SetCurrentNormalized.
  generator.EditPending.store(false);
  generator.EditSettings.Shape = 7.0;
  // Position 0.2 on the range 0 to 15 is 3.0.
  shape.SetCurrentNormalized(0.2);
  EXPECT_TRUE(generator.EditPending.load());
  EXPECT_DOUBLE_EQ(generator.ActiveSettings.Shape, 3.0);
  EXPECT_DOUBLE_EQ(generator.EditSettings.Shape, 7.0);  // not committed yet
  // The edit notice is queued, not sent from within the write, so the listener can only be counted
  // on after a flush.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(listener.edits, 1);

  // Committing copies from the generator's edit record, so the automated 3.0 is replaced by the
  // 7.0 that was waiting there.
  shape.CommitValue();
  EXPECT_DOUBLE_EQ(generator.ActiveSettings.Shape, 7.0);  // the generator's edit copy, committed

  YGeneratorPercentParameter percent;
  percent.Generator = &generator;
  generator.EditPending.store(false);
  percent.SetCurrentNormalized(0.5);
  EXPECT_TRUE(generator.EditPending.load());
  generator.EditSettings.Shape = 9.0;
  // This parameter is not tied to Shape, yet its commit brings the edited 9.0 across: a commit
  // acts on the generator's settings, not on one value.
  percent.CommitValue();
  EXPECT_DOUBLE_EQ(generator.ActiveSettings.Shape, 9.0);

  YGeneratorPercentParameter unbound;  // no generator: nothing to tell
  EXPECT_TRUE(unbound.SetCurrentNormalized(0.5));
  unbound.CommitValue();
}

}  // namespace
