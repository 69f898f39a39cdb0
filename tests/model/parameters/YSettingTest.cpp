/*
 * Checks how numeric, enum and frequency settings hold a value, map it to positions from 0 to 1,
 * parse and print it, and store it in XML. A setting works on a variable passed by address, or on
 * storage of its own when that address is null, so the tests often act on the setting and then
 * read the bound variable. Construction clamps the value first, and what the clamp leaves becomes
 * the default that Store and ResetToDefault go by. A NaN position or a text the format cannot scan
 * is expected to return false and leave the variable alone.
 */
#include "model/parameters/YSetting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "core/text/YValueText.h"
#include "model/YModelTestSupport.h"

namespace {

using model_test::kInf;
using model_test::kNaN;
using model_test::Key;

std::u16string Attribute(const YXMLItem& item, const char* name) {
  const YXMLAttribute* a = item.FindAttribute(Key(name));
  return a == nullptr ? u"<none>" : a->GetValue().ToString().ToU16();
}

// The position in this list is the enum value: 0 is "Off" and 3 is "High".
constexpr const char* kNames[] = {"Off", "Low", "Mid", "High"};

}  // namespace

// The step is the width of the range times 0.00025 and the big step is ten times that: -24..24 is
// 48 wide, which gives 0.012 and 0.12. An empty range would give a step of zero, so 5..5 falls
// back to 1 and 10.
TEST(YValueSettingTest, StepsFromTheRange) {
  struct Case {
    double minimum, maximum, step, bigStep;
  };
  const Case cases[] = {{0, 1000, 0.25, 2.5}, {0, 1, 0.00025, 0.0025}, {5, 5, 1.0, 10.0}, {-24, 24, 0.012, 0.12}};
  for (const Case& c : cases) {
    YValueSetting s(nullptr, c.minimum, c.maximum);
    EXPECT_DOUBLE_EQ(s.GetStep(), c.step) << c.minimum << ".." << c.maximum;
    EXPECT_DOUBLE_EQ(s.GetBigStep(), c.bigStep) << c.minimum << ".." << c.maximum;
  }
  // With minimum equal to maximum the position would be 0 divided by 0; the setting has to answer
  // 0 instead of NaN.
  YValueSetting flat(nullptr, 5, 5);
  EXPECT_EQ(flat.GetNormalized(), 0.0);
}

TEST(YValueSettingTest, BindsClampsAndMapsPositions) {
  double gain = 40.0;
  YValueSetting s(&gain, -24.0, 24.0);
  EXPECT_EQ(gain, 24.0);  // clamped into the range; the clamped value is the default
  EXPECT_EQ(s.GetDefault(), 24.0);
  // Positions are linear over the range: -24 + 0.75 * 48 = 12.
  EXPECT_TRUE(s.SetNormalized(0.75));
  EXPECT_EQ(gain, 12.0);
  EXPECT_DOUBLE_EQ(s.GetNormalized(), 0.75);
  // A nudge of the double setting counts whole steps, so -2 moves by 2 * 0.012; the integer
  // setting below counts in quarters.
  EXPECT_TRUE(s.Nudge(-2));
  EXPECT_DOUBLE_EQ(gain, 12.0 - 2 * 0.012);
  EXPECT_TRUE(s.Step(1, 20));  // limited to the big step
  EXPECT_DOUBLE_EQ(gain, 12.0 - 2 * 0.012 + 0.12);
  // Three steps leave the positions 0, 0.5 and 1, and 0.3 is nearest to 0.5. The quantized
  // position is a separate query.
  s.SetStepCount(3);
  s.SetNormalized(0.3);
  EXPECT_DOUBLE_EQ(s.GetNormalizedQuantized(), 0.5);
}

// A stored value outside the range (a preset from a wider build, say): the default is where the
// clamp leaves it, so the setting starts at its default and a reset comes back to it. Both
// constructors, the one from a variable and the one bound like another setting.
TEST(YValueSettingTest, ABoundValueOutsideTheRangeIsClampedBeforeItBecomesTheDefault) {
  struct Case {
    double stored, expected;
  };
  // One value above the range, one below and one inside, where the clamp must change nothing.
  for (const Case c : {Case{12.0, 10.0}, Case{-3.0, 0.0}, Case{4.0, 4.0}}) {
    double fromVariable = c.stored;
    YValueSetting direct(&fromVariable, 0.0, 10.0);
    // A second variable, because the first setting has already clamped its own; sharing one would
    // hide a missing clamp in the other constructor.
    double shared = c.stored;
    YValueSetting wider(&shared, -100.0, 100.0);  // keeps the stored value
    // Binds to the variable behind the template, here shared, but with the narrower range, so this
    // constructor has to clamp for itself.
    YValueSetting likeWider(wider, 0.0, 10.0);
    for (YValueSetting* s : {&direct, &likeWider}) {
      EXPECT_EQ(s->GetValue(), c.expected) << c.stored;
      EXPECT_EQ(s->GetDefault(), c.expected) << c.stored;
      EXPECT_TRUE(s->IsDefault()) << c.stored;
      // 7.5 differs from all three expected defaults (10, 0 and 4), so IsDefault must turn false
      // in every case.
      s->SetValue(7.5);
      EXPECT_FALSE(s->IsDefault()) << c.stored;
      s->ResetToDefault();
      EXPECT_TRUE(s->IsDefault()) << c.stored;
      EXPECT_EQ(s->GetValue(), c.expected) << c.stored;
    }
  }
}

TEST(YValueSettingTest, TextsAndFormats) {
  double v = 0.0;
  YValueSetting s(&v, -100.0, 100.0);
  s.SetValue(1.0 / 3.0);
  // The value text carries ten digits for exact entry, while the formatted text for display stops
  // at four.
  EXPECT_EQ(s.GetValueText().ToU16(), u"0.3333333333");
  EXPECT_EQ(s.FormatValue().ToU16(), u"0.3333");
  // A decimal comma is read like a point. In the next text the exponent is read too, and the
  // result 1000000 is clamped to 100.
  s.SetValueText(YString("12,5"));
  EXPECT_EQ(v, 12.5);
  s.SetValueText(YString("1e6"));
  EXPECT_EQ(v, 100.0);

  // The placeholder asks for a sign and two decimals. The same format also drives ParseText, which
  // takes the number out of the text around it.
  s.SetFormat(YString("{+0.2} dB"));
  s.SetValue(3.0);
  EXPECT_EQ(s.FormatValue().ToU16(), u"+3.00 dB");
  EXPECT_TRUE(s.ParseText(YString("-6.5 dB")));
  EXPECT_EQ(v, -6.5);
  // A text the format cannot scan changes nothing.
  EXPECT_FALSE(s.ParseText(YString("loud")));
  EXPECT_EQ(v, -6.5);
  // ParseNormalized has no way to report failure: an unreadable text gives 0, the same as the
  // position of the minimum. For a good text it is (50 + 100) / 200 = 0.75, and the variable is
  // not written.
  EXPECT_EQ(s.ParseNormalized(YString("loud")), 0.0);
  EXPECT_DOUBLE_EQ(s.ParseNormalized(YString("50 dB")), 0.75);
  s.SetFormat(YString("{0} to {1}"));
  // Two placeholders leave open which number is the value, so the text is refused even though both
  // numbers could be read.
  EXPECT_FALSE(s.ParseText(YString("2 to 3")));
  EXPECT_EQ(v, -6.5);
}

TEST(YValueSettingTest, StoresTenDigitsAndSkipsTheDefault) {
  double v = 0.5;
  YValueSetting s(&v, 0.0, 1.0);
  s.SetID(YString("mix"));
  YXMLItem item;
  // The value still equals the default of 0.5 taken at construction, so saving writes no
  // attribute.
  s.Store(YStoreContext{YStoreContext::kSaving, &item});
  EXPECT_EQ(Attribute(item, "mix"), u"<none>");
  s.SetValue(2.0 / 3.0);
  s.Store(YStoreContext{YStoreContext::kSaving, &item});
  EXPECT_EQ(Attribute(item, "mix"), u"0.6666666667");

  double loaded = 0.1;
  YValueSetting back(&loaded, 0.0, 1.0);
  back.SetID(YString("mix"));
  // Without the kSaving flag the same call loads. Ten stored digits put 2/3 off by about 3e-11,
  // which is why the check below allows 1e-10.
  back.Store(YStoreContext{0, &item});
  EXPECT_NEAR(loaded, 2.0 / 3.0, 1e-10);
  YXMLItem empty;
  // The counterpart of skipping the default on saving: a missing attribute must bring back the
  // default, or a setting saved at its default would keep whatever value it had before the load.
  back.Store(YStoreContext{0, &empty});
  EXPECT_EQ(loaded, 0.1);  // no attribute: back to the default
}

TEST(YValueSettingTest, DefinitionValueWithoutDefaultBecomesTheDefault) {
  YXMLItem definition;
  definition.SetAttribute(Key("id"), YVariant(YString("q")));
  definition.SetAttribute(Key("min"), YVariant(0.5));
  definition.SetAttribute(Key("max"), YVariant(10.5));
  definition.SetAttribute(Key("value"), YVariant(2.0));
  definition.SetAttribute(Key("inc"), YVariant(7.0));  // replaced by the rule from the range
  // Starts with the range 0..1, so the value 2 survives only if the minimum and maximum of the
  // definition are applied before the value is clamped.
  YValueSetting s(nullptr, 0.0, 1.0);
  s.LoadDefinition(definition);
  EXPECT_EQ(s.GetID().ToString().ToU16(), u"q");
  EXPECT_EQ(s.GetValue(), 2.0);
  EXPECT_EQ(s.GetDefault(), 2.0);
  // (10.5 - 0.5) * 0.00025 = 0.0025; the "inc" of 7 has no effect.
  EXPECT_DOUBLE_EQ(s.GetStep(), 0.0025);

  // With an explicit default the value no longer supplies it, so the two can differ: default 4,
  // value 20 clamped to 10.5.
  definition.SetAttribute(Key("default"), YVariant(4.0));
  definition.SetAttribute(Key("value"), YVariant(20.0));
  s.LoadDefinition(definition);
  EXPECT_EQ(s.GetDefault(), 4.0);
  EXPECT_EQ(s.GetValue(), 10.5);  // clamped
}

TEST(YIntSettingTest, StepsFromTheRange) {
  struct Case {
    int32_t minimum, maximum, step, bigStep;
  };
  // Width times 0.00025, cut to a whole number and at least 1: 6000 gives 1.5 and so 1, 8000 gives
  // 2. The full int32 range is 4294967295 wide, more than an int32 can hold, and gives 1073741.8,
  // cut to 1073741.
  const Case cases[] = {
      {0, 1000, 1, 10}, {0, 100000, 25, 250}, {7, 7, 1, 10}, {0, 6000, 1, 10}, {0, 8000, 2, 20},
      {INT32_MIN, INT32_MAX, 1073741, 10737410},
  };
  for (const Case& c : cases) {
    YIntSetting s(nullptr, c.minimum, c.maximum);
    EXPECT_EQ(s.GetStep(), c.step) << c.minimum << ".." << c.maximum;
    EXPECT_EQ(s.GetBigStep(), c.bigStep) << c.minimum << ".." << c.maximum;
  }
  YIntSetting flat(nullptr, 7, 7);
  EXPECT_EQ(flat.GetNormalized(), 0.0);
  // Storage of its own also has to start inside the range, and here the range leaves 7 as the one
  // possible value.
  EXPECT_EQ(flat.GetValue(), 7);
}

// As for the double setting: the clamp comes first, the default is what it leaves, for both
// constructors and both widths.
TEST(YIntSettingTest, ABoundValueOutsideTheRangeIsClampedBeforeItBecomesTheDefault) {
  struct Case {
    int32_t stored, expected;
  };
  for (const Case c : {Case{12, 10}, Case{-3, 0}, Case{4, 4}}) {
    int32_t fromVariable = c.stored;
    YIntSetting direct(&fromVariable, 0, 10);
    int32_t shared = c.stored;
    YIntSetting wider(&shared, -100, 100);
    YIntSetting likeWider(wider, 0, 10);
    for (YIntSetting* s : {&direct, &likeWider}) {
      EXPECT_EQ(s->GetValue(), c.expected) << c.stored;
      EXPECT_EQ(s->GetDefault(), c.expected) << c.stored;
      EXPECT_TRUE(s->IsDefault()) << c.stored;
      s->SetValue(7);
      EXPECT_FALSE(s->IsDefault()) << c.stored;
      s->ResetToDefault();
      EXPECT_TRUE(s->IsDefault()) << c.stored;
      EXPECT_EQ(s->GetValue(), c.expected) << c.stored;
    }
    int64_t wide = int64_t{c.stored} << 33;  // beyond int32: the 64-bit kind clamps alike
    // After the shift by 33 the low 32 bits are zero, so a clamp that narrowed to int32 would see
    // 0 instead of 12 or 4 and miss the expected default.
    YInt64Setting big(&wide, 0, int64_t{10} << 33);
    EXPECT_EQ(big.GetDefault(), int64_t{c.expected} << 33) << c.stored;
    EXPECT_TRUE(big.IsDefault()) << c.stored;
  }
}

TEST(YIntSettingTest, NudgeMovesByQuarters) {
  int32_t v = 500;
  YIntSetting s(&v, 0, 100000);
  struct Case {
    int32_t n, expected;
  };
  // The step is 25 and a nudge moves by n / 4 steps, cut toward zero but at least one: -9 gives -2
  // steps and 450, while -3 and 1 still move by one step.
  const Case cases[] = {{-3, 475}, {8, 550}, {1, 525}, {-9, 450}, {3, 525}};
  for (const Case& c : cases) {
    v = 500;
    s.Nudge(c.n);
    EXPECT_EQ(v, c.expected) << c.n;
  }
}

TEST(YIntSettingTest, WholeInt32RangeWithoutOverflow) {
  int32_t v = 0;
  YIntSetting s(&v, INT32_MIN, INT32_MAX);
  EXPECT_TRUE(s.SetNormalized(1.0));
  EXPECT_EQ(v, INT32_MAX);
  EXPECT_TRUE(s.SetNormalized(0.0));
  EXPECT_EQ(v, INT32_MIN);
  // The value is already at the minimum, so the clamped move changes nothing and the call reports
  // false.
  EXPECT_FALSE(s.Step(-5, 30));
  EXPECT_EQ(v, INT32_MIN);
  EXPECT_EQ(s.GetIndexCount(), INT32_MAX);  // 2^32 indices saturate
  // A number too large for int32 ends at the maximum instead of wrapping around.
  s.SetValueText(YString("99999999999999"));
  EXPECT_EQ(v, INT32_MAX);
  // The leading number is taken and the trailing letter is ignored.
  s.SetValueText(YString("-12x"));
  EXPECT_EQ(v, -12);
  // The expected value is computed in double, because INT32_MAX - INT32_MIN would overflow in
  // int32.
  EXPECT_DOUBLE_EQ(s.GetNormalized(), (-12.0 - INT32_MIN) / (static_cast<double>(INT32_MAX) - INT32_MIN));
  EXPECT_EQ(s.GetValueText().ToU16(), u"-12");
}

TEST(YIntSettingTest, FormatAndIndices) {
  int32_t v = 0;
  YIntSetting s(&v, 1, 16);
  s.SetFormat(YString("{0} voices"));
  EXPECT_TRUE(s.ParseText(YString("8 voices")));
  EXPECT_EQ(v, 8);
  EXPECT_FALSE(s.ParseText(YString("many")));
  EXPECT_EQ(v, 8);
  // A pattern of two placeholders does not say which field is the value: the text is refused.
  s.SetFormat(YString("{0} of {1}"));
  EXPECT_FALSE(s.ParseText(YString("3 of 4")));
  EXPECT_EQ(v, 8);
  s.SetFormat(YString("{0} voices"));
  // Both ends count: 16 - 1 + 1 indices. Index 0 is the minimum 1, so index 15 is 16.
  EXPECT_EQ(s.GetIndexCount(), 16);
  EXPECT_TRUE(s.SetIndex(15));
  EXPECT_EQ(v, 16);
  // The text belongs to the index asked for, not to the current value 16, and it goes through the
  // format set above.
  EXPECT_EQ(s.GetIndexText(0).ToString().ToU16(), u"1 voices");
}

TEST(YEnumSettingTest, PositionsNamesAndClamping) {
  const YEnumSetting::NameTable table = kNames;
  int32_t v = 1;
  // The setting is given the address of the table variable, not the names themselves, so that
  // variable has to live as long as the setting.
  YEnumSetting s(&v, &table, 4);
  struct Case {
    double position;
    int32_t index;
  };
  // The indices agree with position * 4 - 0.5, rounded with ties to even and held to 0..3: 0.25
  // gives 0.5 and so 0, 0.5 gives 1.5 and so 2, 0.3 gives 0.7 and so 1, 1.0 gives 3.5, rounded to
  // 4 and held to 3.
  const Case cases[] = {{0.25, 0}, {0.5, 2}, {1.0, 3}, {0.0, 0}, {0.3, 1}, {kInf, 3}, {-kInf, 0}};
  for (const Case& c : cases) {
    s.SetNormalized(c.position);
    EXPECT_EQ(v, c.index) << c.position;
  }
  v = 2;
  EXPECT_FALSE(s.SetNormalized(kNaN));
  EXPECT_EQ(v, 2);
  // Reading back divides by the last index, not by the count: index 2 of 0..3 is at 2/3.
  EXPECT_DOUBLE_EQ(s.GetNormalized(), 2.0 / 3.0);
  EXPECT_EQ(s.FormatValue().ToU16(), u"Mid");
  // Names match without regard to case, but a name outside the table is refused and the value
  // stays.
  EXPECT_TRUE(s.ParseText(YString("high")));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(s.ParseText(YString("Max")));
  EXPECT_EQ(v, 3);
  EXPECT_DOUBLE_EQ(s.ParseNormalized(YString("Low")), 1.0 / 3.0);
  // Eight quarters are two steps: 3 - 2 = 1.
  EXPECT_EQ(s.Nudge(-8), true);
  EXPECT_EQ(v, 1);

  // SetIndex stores unclamped; the name look-ups stay inside the table.
  EXPECT_TRUE(s.SetIndex(9));
  EXPECT_EQ(v, 9);
  EXPECT_TRUE(s.FormatValue().IsEmpty());
  EXPECT_TRUE(s.GetIndexText(-1).IsEmpty());
  // The position is turned into an index of its own, so the stored 9 does not disturb it.
  EXPECT_TRUE(s.FormatNormalized(0.5).ToU16() == u"Mid");
  s.Clamp();
  EXPECT_EQ(v, 3);

  // The table can be swapped under the setting; a list of one name has position 0.
  constexpr const char* kOne[] = {"Only"};
  YEnumSetting::NameTable one = kOne;
  YEnumSetting single(nullptr, &one, 1);
  EXPECT_EQ(single.GetNormalized(), 0.0);
  EXPECT_EQ(single.FormatValue().ToU16(), u"Only");
}

TEST(YEnumSettingTest, StoresByNameAndKeepsTheValueOnUnknownNames) {
  const YEnumSetting::NameTable table = kNames;
  int32_t v = 0;
  YEnumSetting s(&v, &table, 4);
  s.SetID(YString("mode"));
  s.SetIndex(2);
  YXMLItem item;
  s.Store(YStoreContext{YStoreContext::kSaving, &item});
  // The attribute holds the name and not the index 2, so loading has to look the name up in the
  // table.
  EXPECT_EQ(Attribute(item, "mode"), u"Mid");

  v = 1;
  s.Store(YStoreContext{0, &item});
  EXPECT_EQ(v, 2);
  item.SetAttribute(Key("mode"), YVariant(YString("Turbo")));
  v = 1;
  s.Store(YStoreContext{0, &item});
  EXPECT_EQ(v, 1);
  // An index past the table, to show that loading ends with a clamp even when the name was not
  // found.
  s.SetIndex(7);
  s.Store(YStoreContext{0, &item});
  EXPECT_EQ(v, 3);  // unknown name: the value stays, then it is clamped
}

TEST(YFrequencySettingTest, LogarithmicPositions) {
  double f = 1000.0;
  YFrequencySetting s(&f, 20.0, 20000.0);
  // The position is log(f / min) / log(max / min): 1000 / 20 = 50 over 20000 / 20 = 1000. Position
  // 0.5 is therefore the geometric mean, about 632.5, and not the middle of the range.
  EXPECT_DOUBLE_EQ(s.GetNormalized(), std::log(50.0) / std::log(1000.0));
  EXPECT_TRUE(s.SetNormalized(0.5));
  EXPECT_NEAR(f, std::sqrt(20.0 * 20000.0), 1e-9);
  EXPECT_DOUBLE_EQ(s.GetStep(), (20000.0 - 20.0) * 0.00025);

  const double before = s.GetNormalized();
  // A nudge moves the position by 0.00025 per unit and not the frequency by GetStep, so it is an
  // equal ratio anywhere in the range.
  EXPECT_TRUE(s.Nudge(4));
  EXPECT_NEAR(s.GetNormalized(), before + 4 * 0.00025, 1e-12);

  // The frequency is the reciprocal of the time: 1 / 0.002 = 500. A time of 1e-10 would mean 1e10,
  // which is refused rather than clamped to 20000.
  EXPECT_TRUE(s.SetFromSeconds(0.002));
  EXPECT_NEAR(f, 500.0, 1e-9);
  EXPECT_FALSE(s.SetFromSeconds(1e-10));
  EXPECT_FALSE(s.SetFromSeconds(kNaN));
  EXPECT_NEAR(f, 500.0, 1e-9);

  EXPECT_TRUE(s.ParseText(YString("1.5 kHz")));
  EXPECT_NEAR(f, 1500.0, 1e-9);
  EXPECT_EQ(s.FormatValue().ToU16(), FormatFrequency(1500.0).ToU16());
}

TEST(YFrequencySettingTest, NonPositiveMinimumHasPositionZero) {
  // Zero and negative minimums have no logarithm. Each position then maps to the minimum, so
  // SetNormalized replaces the 100 by the minimum.
  for (const double minimum : {0.0, -10.0}) {
    double f = 100.0;
    YFrequencySetting s(&f, minimum, 1000.0);
    EXPECT_EQ(s.GetNormalized(), 0.0);
    EXPECT_EQ(s.PositionOf(500.0), 0.0);
    EXPECT_EQ(s.ValueAt(0.7), minimum);
    s.SetNormalized(0.7);
    EXPECT_EQ(f, minimum);
  }
}

// Positions from hosts, links and MIDI may be non-finite: NaN is ignored, ±inf is an end.
TEST(YValueSettingTest, NonFinitePositionsAndTexts) {
  double d = 0.5;
  YValueSetting value(&d, 0.0, 1.0);
  int32_t i = 5;
  YIntSetting integer(&i, 0, 10);
  double f = 100.0;
  YFrequencySetting frequency(&f, 20.0, 20000.0);
  // Goes through the base class, so the double, integer and frequency kinds have to keep the same
  // rule.
  YValueSettingBase* const settings[] = {&value, &integer, &frequency};
  for (YValueSettingBase* s : settings) {
    const double before = s->GetNormalized();
    EXPECT_FALSE(s->SetNormalized(kNaN));
    EXPECT_EQ(s->GetNormalized(), before);
    s->SetNormalized(kInf);
    EXPECT_EQ(s->GetNormalized(), 1.0);
    s->SetNormalized(-kInf);
    EXPECT_EQ(s->GetNormalized(), 0.0);
  }
  // The loop above left the value at its minimum; this puts it back inside the range before the
  // texts. "1e999" is too large for a double and would read as infinity.
  d = 0.5;
  for (const char* text : {"nan", "inf", "-inf", "1e999"}) {
    value.SetValueText(YString::FromStaticText(text));
    EXPECT_TRUE(std::isfinite(d)) << text;
    value.ParseText(YString::FromStaticText(text));
    EXPECT_TRUE(std::isfinite(d)) << text;
    frequency.ParseText(YString::FromStaticText(text));
    EXPECT_TRUE(std::isfinite(f)) << text;
  }
  EXPECT_FALSE(value.SetValue(kNaN));
  EXPECT_TRUE(std::isfinite(d));
}

TEST(YValueSettingTest, TemplateBindingFollowsTheTemplatesVariable) {
  double gain = 3.0;
  const YValueSetting bound(&gain, -10.0, 10.0);
  YValueSetting shared(bound, -10.0, 10.0);
  // The template is const, yet its variable can be written through the new setting, because the
  // binding is shared.
  shared.SetNormalized(1.0);
  EXPECT_EQ(gain, 10.0);

  // A template on its own storage: the new setting gets its own storage, with the value only when
  // the template was changed.
  YValueSetting fresh(nullptr, 0.0, 1.0);
  YValueSetting untouched(fresh, 0.0, 1.0);
  EXPECT_FALSE(untouched.WasChanged());
  fresh.SetValue(0.25);
  YValueSetting copied(fresh, 0.0, 1.0);
  EXPECT_TRUE(copied.WasChanged());
  EXPECT_EQ(copied.GetValue(), 0.25);
  // The copy has storage of its own, so this write must not reach the template, which keeps 0.25.
  copied.SetValue(0.75);
  EXPECT_EQ(fresh.GetValue(), 0.25);

  int32_t count = 4;
  const YIntSetting intBound(&count, 0, 8);
  YIntSetting intShared(intBound, 0, 8);
  intShared.SetNormalized(1.0);
  EXPECT_EQ(count, 8);
}
