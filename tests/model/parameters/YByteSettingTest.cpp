// The byte setting: a switch-like stored text, the integer family's steps and positions.
#include "model/parameters/YByteSetting.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

// Exercises a byte-sized setting three ways: standing alone, loaded from a definition element, and
// bound to a byte held by the caller. Values go in as numbers, stored texts, typed texts,
// positions and steps, and are read back as a number, a position or a text. A stored text is read
// as a switch, while a typed text is read as a number within the range. The tests share no state,
// since each builds its own settings.
TEST(YByteSettingTest, StoredTextReadsAsASwitch) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Among these texts, the empty one and those that begin with 0 give 0; the rest give 1. So "01"
  // is 0 although its number is 1, and "-1" is 1 instead of being limited to the minimum 0.
  for (const Case& c : {Case{"0", 0}, Case{"00", 0}, Case{"01", 0}, Case{"2", 1}, Case{"1", 1}, Case{"", 0},
                        Case{"-1", 1}, Case{"x", 1}}) {
    YByteSetting setting(0, 1);
    // Starting from 1 makes the cases that expect 0 meaningful: a text that was ignored would
    // leave the 1 in place.
    setting.SetValue(1);
    setting.SetValueText(YString(c.text));
    EXPECT_EQ(setting.GetValue(), c.value) << '"' << c.text << '"';
    EXPECT_EQ(setting.GetValueText().ToUTF8(), c.value ? "1" : "0");
  }
}

TEST(YByteSettingTest, DefaultComparesTruth) {
  // The range is wider than 0 to 1 so that values such as 2 and -3 survive and can be compared
  // with the default by truth alone.
  YByteSetting setting(-5, 5);
  EXPECT_TRUE(setting.IsDefault());
  setting.SetValue(2);
  EXPECT_FALSE(setting.IsDefault());
  YXMLItem definition;
  definition.SetAttribute(YHashedName(YString("default")), YVariant("1"));
  setting.LoadDefinition(definition);
  setting.SetValue(2);
  EXPECT_TRUE(setting.IsDefault());  // 2 and 1 alike
  setting.SetValue(-3);
  EXPECT_TRUE(setting.IsDefault());
  setting.SetValue(0);
  EXPECT_FALSE(setting.IsDefault());
  EXPECT_TRUE(setting.ResetToDefault());
  // Reset writes the default itself, here 1, and not just some value that is equally true.
  EXPECT_EQ(setting.GetValue(), 1);
}

TEST(YByteSettingTest, ValuesStayInRangeAndOnPositions) {
  YByteSetting setting(0, 1);
  // The result tells whether the value changed: -7 is limited to 0, which the setting already
  // holds, so the call returns false.
  EXPECT_FALSE(setting.SetValue(-7));
  EXPECT_EQ(setting.GetValue(), 0);
  EXPECT_TRUE(setting.SetValue(300));
  EXPECT_EQ(setting.GetValue(), 1);
  EXPECT_DOUBLE_EQ(setting.GetNormalized(), 1.0);
  setting.SetNormalized(0.4);
  EXPECT_EQ(setting.GetValue(), 0);
  setting.SetNormalized(0.6);
  EXPECT_EQ(setting.GetValue(), 1);
  // A NaN position is refused before it reaches the value, which stays at 1.
  EXPECT_FALSE(setting.SetNormalized(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(setting.GetValue(), 1);
  EXPECT_TRUE(setting.Step(-1, 0));
  EXPECT_EQ(setting.GetValue(), 0);
  EXPECT_TRUE(setting.Nudge(3));
  EXPECT_EQ(setting.GetValue(), 1);
  EXPECT_EQ(setting.GetIndexCount(), 2);
  EXPECT_EQ(setting.FormatNormalized(0.0).ToUTF8(), "0");
}

TEST(YByteSettingTest, DefinitionSetsRangeValueAndFormat) {
  YXMLItem definition;
  definition.SetAttribute(YHashedName(YString("id")), YVariant("ab"));
  definition.SetAttribute(YHashedName(YString("min")), YVariant("-2"));
  definition.SetAttribute(YHashedName(YString("max")), YVariant("6"));
  definition.SetAttribute(YHashedName(YString("value")), YVariant("4"));
  definition.SetAttribute(YHashedName(YString("inc")), YVariant("3"));
  definition.SetAttribute(YHashedName(YString("format")), YVariant("#{0}"));
  YByteSetting setting(0, 1);
  setting.LoadDefinition(definition);
  EXPECT_EQ(setting.GetID().ToString().ToUTF8(), "ab");
  EXPECT_EQ(setting.GetMinimum(), -2);
  EXPECT_EQ(setting.GetMaximum(), 6);
  EXPECT_EQ(setting.GetValue(), 4);
  // The definition has no "default" attribute, so the default follows "value".
  EXPECT_EQ(setting.GetDefault(), 4);
  EXPECT_EQ(setting.GetStep(), 1);  // derived from the range again
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "#4");
  // A plain number is accepted although the format would show it as "#5".
  EXPECT_TRUE(setting.ParseText(YString("5")));
  EXPECT_EQ(setting.GetValue(), 5);
  EXPECT_FALSE(setting.ParseText(YString("loud")));
  EXPECT_EQ(setting.GetValue(), 5);
  // The position of 6 in the range -2 to 6 is (6 + 2) / 8 = 1.0.
  EXPECT_DOUBLE_EQ(setting.ParseNormalized(YString("6")), 1.0);
}

// Bound to a byte held elsewhere (the lock flag's switch): edits go to that byte, construction
// clamps it and marks the setting changed only when it had to.
TEST(YByteSettingTest, ABoundSettingEditsItsHoldersByteAndClampsItOnce) {
  struct Case {
    uint8_t held;
    uint8_t expected;
    bool changed;
  };
  for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{7, 1, true}}) {
    uint8_t held = c.held;
    YByteSwitchSetting setting(&held, 0, 1);
    EXPECT_TRUE(setting.IsBound());
    EXPECT_EQ(held, c.expected) << int{c.held};
    EXPECT_EQ(setting.WasChanged(), c.changed) << int{c.held};
    // The position at the other end is chosen from the held byte, so each case really changes the
    // value and SetNormalized has to return true.
    EXPECT_TRUE(setting.SetNormalized(held == 0 ? 1.0 : 0.0));
    EXPECT_EQ(held, c.expected == 0 ? 1 : 0);
    EXPECT_EQ(setting.GetValue(), held);
  }
  // Null keeps a byte of its own, as the unbound constructor does.
  YByteSwitchSetting own(nullptr, 0, 1);
  EXPECT_FALSE(own.IsBound());
  EXPECT_EQ(own.GetValue(), 0);
  EXPECT_EQ(own.GetStep(), 1);
  EXPECT_EQ(own.GetBigStep(), 10);
  EXPECT_TRUE(own.HasFewValues());
  EXPECT_FALSE(YByteSetting(-100, 100).HasFewValues());
}
