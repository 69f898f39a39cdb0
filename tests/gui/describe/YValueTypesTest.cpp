// The numeric value types of GUI descriptions, made through the control type registry.
#include "gui/describe/YValueTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/system/YControlTypeRegistry.h"
#include "model/generator/YShapeMixSetting.h"
#include "model/generator/YSteppedValueSetting.h"
#include "model/parameters/YSetting.h"

namespace {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// The value a "value" element of the type with the attributes makes.
std::unique_ptr<YValueSettingBase> Make(const char* type, Attributes attributes = {}) {
  YXMLItem element(YString("value"));
  element.SetAttribute(YHashedName(YString("type")), YVariant(YString::FromUTF8(type)));
  for (const auto& [key, value] : attributes)
    element.SetAttribute(YHashedName(YString::FromUTF8(key)), YVariant(YString::FromUTF8(value)));
  // CreateValue returns the general setting type, so ownership moves only after the cast has
  // succeeded. If the object is no value setting, made still owns and destroys it; an unknown type
  // leaves made null, and the cast then gives null too.
  std::unique_ptr<YSetting> made = GetControlTypeRegistry().CreateValue(element);
  auto* value = dynamic_cast<YValueSettingBase*>(made.get());
  if (value == nullptr) return nullptr;
  made.release();
  return std::unique_ptr<YValueSettingBase>(value);
}

// Text gives the formatted display, while Number reads the stored value, such as a factor for
// volume or a base-10 logarithm for frequencylog. The two can differ for the same setting.
std::string Text(const YValueSettingBase& value) { return value.FormatValue().ToUTF8(); }
double Number(const YValueSettingBase& value) { return std::stod(value.GetValueText().ToUTF8()); }

TEST(YValueTypesTest, EachTypeStartsFromItsInitialState) {
  // Value, minimum and maximum are in the stored unit, but the reference is a position from 0 to
  // 1: panorama runs from -1 to 1, so its centre 0 lies at 0.5.
  const struct {
    const char* type;
    double value;
    double minimum;
    double maximum;
    double reference;
  } cases[] = {{"int", 0, 0, 1, 0},           {"INT32", 0, 0, 1, 0},        {"float", 0, 0, 1, 0},
               {"double", 0, 0, 1, 0},        {"stepdouble", 0, 0, 1, 0},   {"percents", 0, 0, 1, 0},
               {"signalgeneratorshape", 5, 0, 15, 0},                       {"frequency", 20, 20, 20000, 0},
               {"frequencylog", std::log10(440.0), std::log10(20.0), std::log10(20000.0), 0},
               {"frequencylinear", 1000, 20, 20000, 0},                     {"volume", 1, 0, 1, 0},
               {"panorama", 0, -1, 1, 0.5},   {"pitch", 0, -12, 12, 0.5},   {"timems", 1, 0, 1, 0}};
  for (const auto& c : cases) {
    const auto value = Make(c.type);
    ASSERT_NE(value, nullptr) << c.type;
    EXPECT_EQ(value->GetID().ToString().ToUTF8(), "value") << c.type;
    EXPECT_TRUE(value->WasChanged()) << c.type;
    EXPECT_NEAR(Number(*value), c.value, 1e-9) << c.type;
    EXPECT_NEAR(value->PositionOf(c.minimum), 0.0, 1e-9) << c.type;
    EXPECT_NEAR(value->PositionOf(c.maximum), 1.0, 1e-9) << c.type;
    EXPECT_NEAR(value->GetReferencePosition(), c.reference, 1e-12) << c.type;
  }
}

TEST(YValueTypesTest, TheElementSetsRangeDefaultValueAndFormat) {
  // Without a default attribute the given 7 also becomes the default, while the value is limited
  // to 5. IsDefault therefore compares 5 with 7 and is false, and a reset writes 7, which the
  // range turns into 5 again.
  const auto value = Make("int", {{"min", "-5"}, {"max", "5"}, {"value", "7"}});
  EXPECT_EQ(Text(*value), "5");
  EXPECT_FALSE(value->IsDefault());
  value->ResetToDefault();
  EXPECT_EQ(Text(*value), "5");

  // With the bounds the wrong way round the minimum wins, so 4 becomes 5, and the step stays at 1
  // although the span is negative.
  const auto upsideDown = Make("int", {{"min", "5"}, {"max", "3"}, {"value", "4"}});
  EXPECT_EQ(Text(*upsideDown), "5");
  EXPECT_EQ(dynamic_cast<YIntSetting&>(*upsideDown).GetStep(), 1);

  const auto withDefault = Make("double", {{"max", "10"}, {"default", "2"}, {"value", "3"}});
  EXPECT_EQ(Text(*withDefault), "3.0000");
  withDefault->ResetToDefault();
  EXPECT_TRUE(withDefault->IsDefault());
  EXPECT_EQ(Make("double", {{"id", "Gain"}})->GetID().ToString().ToUTF8(), "Gain");

  const auto frequency = Make("frequency");
  EXPECT_NEAR(Number(*frequency), 20.0, 1e-12);
  EXPECT_TRUE(frequency->IsDefault());  // its own 0 clamped to 20 before it became the default
  frequency->ResetToDefault();
  EXPECT_NEAR(Number(*frequency), 20.0, 1e-12);
}

TEST(YValueTypesTest, TheIntegerWidthsShareOneRule) {
  const auto int16 = Make("int16", {{"min", "-5"}, {"max", "5"}, {"value", "7"}});
  ASSERT_NE(dynamic_cast<YInt16Setting*>(int16.get()), nullptr);
  EXPECT_EQ(Text(*int16), "5");
  EXPECT_EQ(dynamic_cast<YInt16Setting&>(*int16).GetDefault(), 7);
  EXPECT_FALSE(int16->IsDefault());
  int16->ResetToDefault();
  EXPECT_EQ(Text(*int16), "5");

  // The expected numbers fit a fine step of a 4000th of the range, cut to a whole number, and a
  // coarse step of ten fine ones: 7999 gives 1.99, so 1 and 10, while 8000 gives 2 and 20. The
  // last row ends in 694 where integer division would give 693, which is what the division yields
  // in double precision.
  const struct {
    const char* maximum;
    int64_t fine;
    int64_t coarse;
  } steps[] = {{"100000", 25, 250}, {"7999", 1, 10}, {"8000", 2, 20}, {"9223372036854775807", 2305843009213694, 23058430092136940}};
  for (const auto& c : steps) {
    const auto int64 = Make("int64", {{"max", c.maximum}});
    auto& setting = dynamic_cast<YInt64Setting&>(*int64);
    EXPECT_EQ(setting.GetStep(), c.fine) << c.maximum;
    EXPECT_EQ(setting.GetBigStep(), c.coarse) << c.maximum;
  }
  EXPECT_NE(dynamic_cast<YIntSetting*>(Make("INT32").get()), nullptr);
}

// Texts beyond the width saturate instead of overflowing while their digits are read.
TEST(YValueTypesTest, IntegerTextsSaturateAtTheWidth) {
  const struct {
    const char* type;
    const char* minimum;
    const char* maximum;
    const char* text;
    const char* value;
  } cases[] = {{"int16", "-32768", "32767", "99999", "32767"},
               {"int16", "-32768", "32767", "-99999", "-32768"},
               {"int", "-2147483648", "2147483647", "99999999999", "2147483647"},
               {"int64", "-9223372036854775808", "9223372036854775807", "-99999999999999999999", "-9223372036854775808"},
               {"int64", "-9223372036854775808", "9223372036854775807", "99999999999999999999", "9223372036854775807"}};
  for (const auto& c : cases) {
    const auto value = Make(c.type, {{"min", c.minimum}, {"max", c.maximum}});
    value->SetValueText(YString::FromUTF8(c.text));
    EXPECT_EQ(Text(*value), c.value) << c.type << " " << c.text;
    // Back to 0 first, so that the second check cannot pass on the value SetValueText left behind;
    // ParseText has to saturate by itself.
    value->SetValueText(YString("0"));
    value->ParseText(YString::FromUTF8(c.text));
    EXPECT_EQ(Text(*value), c.value) << c.type << " typed " << c.text;
  }
  // The whole 64-bit range: positions, steps and the count stay in range.
  const auto wide = Make("int64", {{"min", "-9223372036854775808"}, {"max", "9223372036854775807"}});
  // As a double the maximum rounds up to 2 to the power of 63, which no longer fits 64 signed
  // bits, so the result must be limited before it is converted.
  wide->SetNormalized(1.0);
  EXPECT_EQ(Text(*wide), "9223372036854775807");
  wide->Step(1, 64);
  EXPECT_EQ(Text(*wide), "9223372036854775807");
  wide->SetNormalized(0.0);
  wide->Nudge(-400);
  EXPECT_EQ(Text(*wide), "-9223372036854775808");
  // The range holds 2 to the power of 64 values, more than the count can express, so the count
  // stops at the largest 32-bit integer.
  EXPECT_EQ(wide->GetIndexCount(), 2147483647);
}

TEST(YValueTypesTest, IntegerStepsWheelPositionsAndTexts) {
  const auto value = Make("int", {{"max", "1000"}, {"value", "500"}});
  // The second argument is no plain factor: with a fine step of 1, a 2 moves the value by 4 and a
  // 4 moves it by 10.
  value->Step(1, 2);
  EXPECT_EQ(Text(*value), "504");
  value->Step(-1, 4);
  EXPECT_EQ(Text(*value), "494");
  // The results fit three wheel units to a step, with the remainder carried over. 4 makes one step
  // and leaves 1; 1 + 3 makes another and leaves 1; 1 - 9 = -8 makes two steps down, as the
  // division cuts towards zero.
  value->Nudge(4);
  value->Nudge(3);
  EXPECT_EQ(Text(*value), "496");
  value->Nudge(-9);
  EXPECT_EQ(Text(*value), "494");

  const auto small = Make("int", {{"max", "3"}});
  // Half of the range 0 to 3 is 1.5, which rounds up to 2. The index count includes both ends,
  // hence 4.
  small->SetNormalized(0.5);
  EXPECT_EQ(Text(*small), "2");
  EXPECT_EQ(small->GetIndexCount(), 4);
  EXPECT_EQ(small->GetIndexText(1).ToString().ToUTF8(), "1");

  // Reading stops at the first character that is no digit, and only a minus sign may come before
  // the digits. The "+5" row follows one that left 12, so its 0 shows that an unreadable text
  // overwrites the value with 0.
  const auto stored = Make("int", {{"min", "-100"}, {"max", "100"}});
  const struct {
    const char* text;
    const char* value;
  } texts[] = {{"-12", "-12"}, {"12ab", "12"}, {"+5", "0"}, {" 5", "0"}, {"abc", "0"}};
  for (const auto& t : texts) {
    stored->SetValueText(YString::FromUTF8(t.text));
    EXPECT_EQ(Text(*stored), t.value) << t.text;
  }
}

TEST(YValueTypesTest, AFormatShowsAndReadsTheWord) {
  const auto value = Make("int", {{"max", "10"}, {"value", "5"}, {"format", "Gain {0}"}});
  EXPECT_EQ(Text(*value), "Gain 5");
  EXPECT_TRUE(value->ParseText(YString("Gain 7")));
  EXPECT_EQ(Text(*value), "Gain 7");
  // A text without the word of the format is refused, and the value stays as it was.
  EXPECT_FALSE(value->ParseText(YString("7")));
  EXPECT_EQ(Text(*value), "Gain 7");
}

TEST(YValueTypesTest, TypedTextsAndTappedIntervals) {
  // Typed texts are in the displayed unit and are converted for storage: 50 percent becomes 0.5,
  // -6 decibels become a factor of about 0.501, and 1.5 kHz becomes 1500.
  const auto percents = Make("percents");
  percents->ParseText(YString("50"));
  EXPECT_NEAR(Number(*percents), 0.5, 1e-12);
  const auto volume = Make("volume");
  volume->ParseText(YString("-6"));
  EXPECT_NEAR(Number(*volume), std::pow(10.0, -6.0 / 20.0), 1e-9);
  const auto linear = Make("frequencylinear");
  linear->ParseText(YString("1.5 kHz"));
  EXPECT_NEAR(Number(*linear), 1500.0, 1e-9);
  const auto log = Make("frequencylog");
  // Zero has no logarithm, so the text is refused and the starting 440 Hz stays.
  EXPECT_FALSE(log->ParseText(YString("0")));
  EXPECT_NEAR(Number(*log), std::log10(440.0), 1e-9);

  const auto time = Make("timems");
  EXPECT_TRUE(time->SetFromSeconds(0.5));
  EXPECT_NEAR(Number(*time), 0.5, 1e-12);
  EXPECT_TRUE(linear->SetFromSeconds(0.5));
  EXPECT_NEAR(Number(*linear), 20.0, 1e-12);  // 2 Hz, limited to the range
  // So short an interval is refused outright, not turned into a huge frequency and limited to
  // 20000. A plain double has no meaning for an interval and refuses each one the test gives it.
  EXPECT_FALSE(linear->SetFromSeconds(1e-11));
  EXPECT_FALSE(Make("double")->SetFromSeconds(0.5));

  const auto pitch = Make("pitch");
  EXPECT_EQ(Text(*pitch), "0");
  pitch->ParseText(YString("0.00000000001"));
  EXPECT_EQ(Text(*pitch), "0");
  pitch->ParseText(YString("1.5"));
  EXPECT_EQ(Text(*pitch), "+1.50");
}

TEST(YValueTypesTest, ASteppedValueSnapsAtTheNextClamp) {
  const auto value = Make("stepdouble", {{"value", "0.3"}, {"step", "0.25"}});
  // Making the setting does not snap: 0.3 survives until Clamp, where 0.3 / 0.25 = 1.2 rounds to
  // one step, 0.25.
  EXPECT_NEAR(Number(*value), 0.3, 1e-12);
  value->Clamp();
  EXPECT_NEAR(Number(*value), 0.25, 1e-12);
  // A step that is no positive number means no quantum at all.
  for (const char* step : {"0", "-1", "nan", "abc"}) {
    // 0.337 lies off the 0.01 grid, so its survival shows that a bad step switches snapping off
    // and does not fall back to the type's own step, which would give 0.34.
    const auto unsnapped = Make("stepdouble", {{"step", step}});
    unsnapped->ParseText(YString("0.337"));
    unsnapped->Clamp();
    EXPECT_NEAR(Number(*unsnapped), 0.337, 1e-12) << step;
  }
  const auto byDefault = Make("stepdouble");
  byDefault->ParseText(YString("0.337"));
  EXPECT_NEAR(Number(*byDefault), 0.34, 1e-12);  // 0.01 until the element gives a step
}

TEST(YValueTypesTest, AnUntypedElementThrowsAndAnUnknownTypeMakesNothing) {
  EXPECT_EQ(Make("bogus"), nullptr);
  YXMLItem untyped(YString("value"));
  try {
    (void)GetControlTypeRegistry().CreateValue(untyped);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not find required attribute (type).");
  }
}

// Both stepped types snap the same way at every Clamp: halves up to the step, then the range.
TEST(YValueTypesTest, SteppedTypesSnapHalvesUpThenLimitToTheRange) {
  // 0.125 is 12.5 steps of 0.01 and goes up to 0.13. The order of snap and limit shows at 15.2
  // with step 0.25: 60.8 steps round to 61, which is 15.25, and the range brings that to 15. 1.2
  // snaps to 1.25 in both types, but stepdouble ends at 1.
  const struct Case {
    const char* type;
    const char* step;  // null: the type's own 0.01
    double value;
    double expected;
  } cases[] = {
      {"stepdouble", nullptr, 0.12345, 0.12},       {"stepdouble", nullptr, 0.125, 0.13},
      {"stepdouble", "0.25", 0.3, 0.25},            {"stepdouble", "0.25", 0.9, 1.0},
      {"stepdouble", "0.25", 1.2, 1.0},             {"stepdouble", nullptr, 0.01, 0.01},
      {"signalgeneratorshape", nullptr, 0.12345, 0.12}, {"signalgeneratorshape", nullptr, 0.125, 0.13},
      {"signalgeneratorshape", "0.25", 0.3, 0.25},  {"signalgeneratorshape", "0.25", 0.9, 1.0},
      {"signalgeneratorshape", "0.25", 1.2, 1.25},  {"signalgeneratorshape", nullptr, 0.01, 0.01},
      {"signalgeneratorshape", "0.25", 15.2, 15.0}, {"signalgeneratorshape", "0.25", -0.2, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + (c.step != nullptr ? c.step : "-") + " " + std::to_string(c.value));
    const auto made = c.step != nullptr ? Make(c.type, {{"step", c.step}}) : Make(c.type);
    auto& setting = dynamic_cast<YValueSetting&>(*made);
    double bound = c.value;
    setting.Bind(&bound);
    // A new setting already counts as changed, so the flag has to be cleared before Clamp for the
    // check below to prove anything. Clamp works on the bound double, which is why the result is
    // read from there.
    setting.ClearChanged();
    setting.Clamp();
    EXPECT_NEAR(bound, c.expected, 1e-12);
    EXPECT_TRUE(setting.WasChanged());  // raised by the snap, also when nothing moved
  }
}

// A step that is no positive finite number snaps nothing, for either type.
TEST(YValueTypesTest, AStepThatIsNoPositiveNumberMeansNoSnapping) {
  for (const char* step : {"0", "-1", "nan"}) {
    const auto made = Make("signalgeneratorshape", {{"step", step}});
    auto& shape = dynamic_cast<YShapeMixSetting&>(*made);
    EXPECT_EQ(shape.GetQuantizationStep(), 0.0) << step;
    double bound = 2.345;
    shape.Bind(&bound);
    shape.Clamp();
    EXPECT_DOUBLE_EQ(bound, 2.345) << step;
    bound = 16.0;
    shape.Clamp();
    EXPECT_EQ(bound, 15.0) << step;  // the range still holds
    const auto stepped = Make("stepdouble", {{"step", step}});
    EXPECT_EQ(dynamic_cast<YSteppedValueSetting&>(*stepped).GetStepQuantum(), 0.0) << step;
  }
}

}  // namespace
