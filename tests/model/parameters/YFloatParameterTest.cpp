// The single-precision setting and parameter: definitions, rounding and steps, format texts, the
// stored form and the percent texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YFloatParameter.h"
#include "model/parameters/YModulationSource.h"
#include "model/parameters/YParameterModulation.h"

namespace {

// A definition element with number attributes.
void Define(YFloatSetting& setting, std::initializer_list<std::pair<const char*, double>> attributes) {
  // The attributes are set as numbers, not texts, and are read together in one LoadDefinition
  // call, so range, value and steps are settled as a whole.
  YXMLItem item(YString("float"));
  for (const auto& [key, value] : attributes) item.SetAttribute(YHashedName(YString(key)), YVariant(value));
  setting.LoadDefinition(item);
}

TEST(YFloatSettingTest, StandAloneStartsAtTheDocumentedValues) {
  YFloatSetting setting;
  EXPECT_EQ(setting.GetMinimum(), 0.0f);
  EXPECT_EQ(setting.GetMaximum(), 1.0f);
  EXPECT_EQ(setting.GetStep(), 0.00025f);
  // The big step is ten times the small one, here and for the ranges derived from a definition.
  EXPECT_EQ(setting.GetBigStep(), 0.0025f);
  EXPECT_EQ(setting.GetValue(), 0.0f);
  EXPECT_EQ(setting.GetDefault(), 0.0f);
  EXPECT_EQ(setting.GetStepCount(), 0);
  // A new setting already counts as changed, so a test that looks for a later change has to clear
  // the mark first.
  EXPECT_TRUE(setting.WasChanged());
  EXPECT_TRUE(setting.GetFormat().IsEmpty());
}

TEST(YFloatSettingTest, DefinitionClampsTheValueAndDerivesTheStepsFromTheRange) {
  float bound = 0.0f;
  YFloatSetting setting(&bound);
  Define(setting, {{"min", 10.0}, {"max", 20.0}, {"value", 30.0}, {"inc", 3.0}, {"maxinc", 7.0}});
  EXPECT_EQ(bound, 20.0f);  // clamped by the range
  // The default comes from "value" as written and is not limited: it stays 30 although the maximum
  // is 20 and the value was clamped to it.
  EXPECT_EQ(setting.GetDefault(), 30.0f);
  // The step is the range divided by 4000: (20 - 10) / 4000 = 0.0025, and the big step is a 400th
  // of the range, 0.025.
  EXPECT_FLOAT_EQ(setting.GetStep(), 0.0025f);  // "inc" and "maxinc" do not survive
  EXPECT_FLOAT_EQ(setting.GetBigStep(), 0.025f);
}

TEST(YFloatSettingTest, DefinitionDefaultAndValue) {
  YFloatSetting both;
  Define(both, {{"value", 0.3}, {"default", 0.1}});
  EXPECT_EQ(both.GetValue(), 0.3f);
  EXPECT_EQ(both.GetDefault(), 0.1f);

  YFloatSetting valueOnly;
  Define(valueOnly, {{"value", 0.3}});
  EXPECT_EQ(valueOnly.GetValue(), 0.3f);
  EXPECT_EQ(valueOnly.GetDefault(), 0.3f);
}

TEST(YFloatSettingTest, StepCountQuantizesThePosition) {
  float bound = 0.3f;
  YFloatSetting setting(&bound);
  // The position is a double computed from a float, and 0.3f is not exactly 0.3, hence the
  // tolerance.
  EXPECT_NEAR(setting.GetNormalized(), 0.3, 1e-7);
  setting.SetStepCount(5);
  // Five steps mean five positions 0.25 apart, from 0 to 1, and 0.3 lies nearest to 0.25.
  EXPECT_DOUBLE_EQ(setting.GetNormalizedQuantized(), 0.25);
  // A single position would leave no distance to divide by, so a count of 1 turns quantizing off.
  setting.SetStepCount(1);  // continuous
  EXPECT_NEAR(setting.GetNormalizedQuantized(), 0.3, 1e-7);
}

TEST(YFloatSettingTest, FormatTextAcceptsExactlyOneCapturedField) {
  float bound = 0.0f;
  YFloatSetting setting(&bound);
  // The range has to be widened first; in the initial range 0 to 1 the parsed 12.5 would be
  // limited to 1.
  setting.SetRange(0.0f, 100.0f);
  setting.SetFormat(YString("{0} dB"));
  EXPECT_TRUE(setting.ParseText(YString("12.5 dB")));
  EXPECT_EQ(bound, 12.5f);
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "12.5000 dB");

  setting.SetFormat(YString("{0} x {1}"));
  EXPECT_FALSE(setting.ParseText(YString("3 x 4")));  // two fields
  EXPECT_FALSE(setting.ParseText(YString("loud")));   // none
  EXPECT_EQ(bound, 12.5f);
  // ParseNormalized has no way to report a failure, so a refused text gives position 0.0, the same
  // as the minimum.
  EXPECT_EQ(setting.ParseNormalized(YString("3 x 4")), 0.0);
}

TEST(YFloatSettingTest, TextsWithoutFormat) {
  float bound = 0.0f;
  YFloatSetting setting(&bound);
  setting.SetRange(-1.0f, 1.0f);
  EXPECT_TRUE(setting.ParseText(YString("0.125")));
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "0.1250");     // 4 decimals
  EXPECT_EQ(setting.GetValueText().ToUTF8(), "0.12500000");  // the stored text: 8
  // False here means that the value stayed the same, not that the text was refused.
  EXPECT_FALSE(setting.ParseText(YString("0.125")));       // unchanged
  // The text is read as the number 5 and then limited to the maximum 1.
  setting.SetValueText(YString("5"));
  EXPECT_EQ(bound, 1.0f);
  EXPECT_FALSE(setting.SetNormalized(std::nan("")));
  EXPECT_EQ(bound, 1.0f);
}

TEST(YFloatSettingTest, StepsAndReset) {
  float bound = 0.5f;
  YFloatSetting setting(&bound);
  EXPECT_TRUE(setting.Nudge(4));
  // Four small steps: 0.5 + 4 * 0.00025 = 0.501.
  EXPECT_FLOAT_EQ(bound, 0.501f);
  EXPECT_TRUE(setting.Step(1, 20));  // limited to the big step
  // Twenty small steps would be 0.005, more than the big step, so the move is 0.0025: 0.501 +
  // 0.0025 = 0.5035.
  EXPECT_FLOAT_EQ(bound, 0.5035f);
  EXPECT_FALSE(setting.IsDefault());
  EXPECT_TRUE(setting.ResetToDefault());
  EXPECT_TRUE(setting.IsDefault());
  EXPECT_FALSE(setting.ResetToDefault());
}

// Both forms replace the positions in the given array by values, so the input is gone afterwards.
// A position x becomes -2 + 8x, so 0.25 gives 0.
TEST(YFloatSettingTest, BlockFormsMapPositionsIntoTheRange) {
  YFloatSetting setting;
  setting.SetRange(-2.0f, 6.0f);
  double values[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
  float floats[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  setting.ValuesAt(values, 5);
  setting.ValuesAtFloat(floats, 5);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(values[i], -2.0 + 2.0 * i);
    EXPECT_FLOAT_EQ(floats[i], -2.0f + 2.0f * i);
  }
}

class YFloatParameterTest : public ::testing::Test {
 protected:
  // Registering gives the parameter its key before a test runs; the store tests find the value
  // under "#weight", made from that key.
  void SetUp() override { weight.Register(nullptr, YString("Weight"), YString("weight"), YTinyString()); }

  static YStoreContext Saving(YXMLItem& item) { return YStoreContext{YStoreContext::kSaving, &item}; }
  static YStoreContext Loading(YXMLItem& item) { return YStoreContext{YStoreContext::kCurrentKeyForm, &item}; }

  YFloatParameter weight;
};

TEST_F(YFloatParameterTest, TextsArePercentages) {
  EXPECT_EQ(weight.ValueToText(1.0).ToUTF8(), "100.0%");
  EXPECT_EQ(weight.ValueToText(0.5).ToUTF8(), "50.0%");
  // The percent sign may be missing, but the number is still a percentage: "25" gives 0.25, not
  // 25.
  EXPECT_DOUBLE_EQ(weight.TextToValue(YString("25")), 0.25);
  weight.SetNormalized(0.75);
  EXPECT_EQ(weight.GetValueText().ToUTF8(), "75.0%");
}

// The parameter keeps a current value beside the stored one in its setting. Changing the current
// value leaves the stored one alone, and a new stored value reaches the current and the ramp value
// through CommitValue.
TEST_F(YFloatParameterTest, CurrentAndStoredValues) {
  YFloatSetting* setting = weight.GetSetting();
  setting->SetRange(0.0f, 2.0f);
  EXPECT_TRUE(weight.SetCurrentNormalized(0.25));
  EXPECT_EQ(weight.GetCurrentValue(), 0.5f);
  EXPECT_TRUE(weight.WasCurrentChanged());
  EXPECT_DOUBLE_EQ(weight.GetCurrentNormalized(), 0.25);
  EXPECT_EQ(setting->GetValue(), 0.0f);  // the stored value is not touched

  EXPECT_TRUE(weight.SetNormalized(0.5));
  EXPECT_EQ(setting->GetValue(), 1.0f);
  EXPECT_FALSE(weight.SetNormalized(0.5));
  EXPECT_FALSE(weight.SetNormalized(std::nan("")));
  EXPECT_FALSE(weight.SetCurrentNormalized(std::nan("")));

  weight.CommitValue();
  EXPECT_EQ(weight.GetCurrentValue(), 1.0f);
  EXPECT_EQ(weight.GetRampValue(), 1.0f);

  float external = 0.0f;
  // From here on the current value lives in the caller's float, which has to stay alive while the
  // parameter uses it.
  weight.SetCurrentValuePointer(&external);
  weight.SetCurrentNormalized(1.0);
  EXPECT_EQ(external, 2.0f);
}

TEST_F(YFloatParameterTest, StoreLeavesTheDefaultOutUnlessForced) {
  YFloatSetting* setting = weight.GetSetting();
  setting->SetDefault(0.25f);
  // The value is made equal to the default, so the Values form leaves it out while the Complete
  // form writes it anyway.
  setting->SetValue(0.25f);
  YXMLItem item(YString("state"));
  weight.Store(Saving(item), YStoreForm::Values);
  EXPECT_EQ(item.GetAttributeCount(), 0);
  weight.Store(Saving(item), YStoreForm::Complete);
  ASSERT_NE(item.FindAttribute(YHashedName(YString("#weight"))), nullptr);

  YXMLItem changed(YString("state"));
  setting->SetValue(0.75f);
  weight.Store(Saving(changed), YStoreForm::Values);
  const YXMLAttribute* stored = changed.FindAttribute(YHashedName(YString("#weight")));
  ASSERT_NE(stored, nullptr);
  EXPECT_DOUBLE_EQ(stored->GetValue().ToDouble(), 0.75);
}

// Numbers outside the range go to its nearest end, but NaN has no nearest end and is treated like
// a missing attribute: both give the default 0.25.
TEST_F(YFloatParameterTest, LoadLimitsTheNumberAndTakesTheDefaultWhenMissing) {
  YFloatSetting* setting = weight.GetSetting();
  setting->SetDefault(0.25f);
  struct Case {
    const char* name;
    bool present;
    double stored;
    float expected;
  } cases[] = {
      {"in range", true, 0.5, 0.5f},
      {"above", true, 7.0, 1.0f},
      {"below", true, -3.0, 0.0f},
      {"not a number", true, std::nan(""), 0.25f},
      {"missing", false, 0.0, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0.9 differs from each expected result, so a load that did nothing would fail in every case.
    setting->SetValue(0.9f);
    weight.ClearCurrentChanged();
    YXMLItem item(YString("state"));
    if (c.present) item.SetAttribute(YHashedName(YString("#weight")), YVariant(c.stored));
    weight.Store(Loading(item), YStoreForm::Values);
    EXPECT_EQ(setting->GetValue(), c.expected);
    // Loading sets the current value as well, without a call to CommitValue.
    EXPECT_EQ(weight.GetCurrentValue(), c.expected);
    EXPECT_TRUE(weight.WasCurrentChanged());
  }
}

// The modulation is saved as a subitem of its own, named "MOD" plus the parameter's key, and not
// as an attribute beside the value.
TEST_F(YFloatParameterTest, ModulationGoesUnderMODAndKey) {
  YModulationSourceList sources(nullptr);
  YParameterModulation* modulation = weight.CreateModulation(sources);
  ASSERT_NE(modulation, nullptr);
  modulation->GetMatrix().Depth.WriteLoaded(0.5);
  YXMLItem item(YString("state"));
  weight.Store(Saving(item), YStoreForm::Values);
  const YXMLItem* saved = item.FindSubitem(YString("MOD#weight"));
  ASSERT_NE(saved, nullptr);

  // Setting the depth to 0 before loading proves that the 0.5 comes back from the saved element.
  modulation->GetMatrix().Depth.WriteLoaded(0.0);
  weight.Store(Loading(item), YStoreForm::Values);
  EXPECT_DOUBLE_EQ(modulation->GetMatrix().Depth.GetCurrentValue(), 0.5);
}

}  // namespace
