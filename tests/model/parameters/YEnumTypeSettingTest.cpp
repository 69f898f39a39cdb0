// The enumerated setting over a fixed name list, on the tuner's pitch detection modes (three names)
// and a two-name list: name look-up, definitions, steps, positions, store, and the owner binding.
#include "model/parameters/YEnumTypeSetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"

namespace {

// The equalizer's two-way mode: a list of two names.
constexpr YEnumTypeList kTwoWayList = yenumtype_detail::ListOver<gAdaptionAlgorithmKeywords>(0);
using YTwoWaySetting = YEnumTypeSetting<kTwoWayList>;

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// Writes the values as texts, so a case such as "2" reaches the setting as a text to be looked up
// as a name, not as a number.
void DefineEnumType(YXMLItem& element, Attributes attributes) {
  for (const auto& [key, value] : attributes)
    element.SetAttribute(YHashedName(YString::FromUTF8(key)), YVariant(YString::FromUTF8(value)));
}

std::string EnumTypeName(const YEnumSetting& s) { return s.FormatValue().ToUTF8(); }

// A name matches as a whole and without regard to case. "Loudest" is just the beginning of a name
// and "1" is an index written as text, so both fall back to index 0.
TEST(YEnumTypeSettingTest, TextsSelectByNameAndOtherwiseTheFirst) {
  const struct {
    int32_t before;
    const char* text;
    int32_t value;
  } cases[] = {{0, "LOUDEST FREQUENCY", 2}, {0, "spectrum", 1}, {2, "Robust", 0},
               {2, "Loudest", 0},           {1, "", 0},         {2, "1", 0}};
  for (const auto& c : cases) {
    YPitchDetectionModeSetting mode;
    // The fallback cases start at 1 or 2, so a result of 0 shows that the unknown text moved the
    // selection instead of being ignored.
    mode.SetIndex(c.before);
    mode.ClearChanged();
    mode.SetValueText(YString::FromUTF8(c.text));
    EXPECT_EQ(mode.GetValue(), c.value) << c.text;
    EXPECT_TRUE(mode.WasChanged()) << c.text;
    // Parsing follows the same look-up and fallback as storing, but returns the index as a double.
    EXPECT_DOUBLE_EQ(mode.ParseToValue(YString::FromUTF8(c.text)), c.value) << c.text;
  }
  YPitchDetectionModeSetting mode;
  EXPECT_EQ(mode.GetID().ToString().ToUTF8(), "value");
  EXPECT_EQ(mode.GetIndexCount(), 3);
  EXPECT_EQ(mode.GetIndexText(2).ToString().ToUTF8(), "Loudest frequency");
  EXPECT_EQ(EnumTypeName(mode), "Robust");
  // Typed names take ASCII letters and digits.
  const char16_t letter = u'q', digit = u'7', dash = u'-';
  EXPECT_TRUE(mode.GetInputFilter().Accept(&letter));
  EXPECT_TRUE(mode.GetInputFilter().Accept(&digit));
  EXPECT_FALSE(mode.GetInputFilter().Accept(&dash));
}

// With "value" alone the default follows it, and with "default" alone the value follows the
// default. When both are given they stay apart: "Spectrum" as default and the unknown "Vibrato" as
// value give default 1 and value 0, so a failed look-up takes the first name, not the default just
// read.
TEST(YEnumTypeSettingTest, DefinitionsReadTheDefaultThenTheValue) {
  const struct {
    Attributes attributes;
    int32_t value;
    int32_t byDefault;
  } cases[] = {
      {{{"value", "Spectrum"}}, 1, 1},
      {{{"default", "Robust"}, {"value", "Spectrum"}}, 1, 0},
      {{{"default", "Loudest frequency"}}, 2, 2},
      {{{"default", "Spectrum"}, {"value", "Vibrato"}}, 0, 1},
      {{{"value", "2"}}, 0, 0},  // a number is no name
      {{}, 0, 0},
  };
  for (const auto& c : cases) {
    YXMLItem element(YString("value"));
    DefineEnumType(element, c.attributes);
    YPitchDetectionModeSetting mode;
    mode.ClearChanged();
    mode.LoadDefinition(element);
    EXPECT_EQ(mode.GetValue(), c.value);
    EXPECT_EQ(mode.GetDefault(), c.byDefault);
  }
  YXMLItem named(YString("value"));
  DefineEnumType(named, {{"id", "Mode"}, {"value", "Loudest frequency"}});
  YPitchDetectionModeSetting mode;
  mode.LoadDefinition(named);
  EXPECT_EQ(mode.GetID().ToString().ToUTF8(), "Mode");
  // The element names no default, so index 2 became both value and default.
  EXPECT_TRUE(mode.IsDefault());
}

// A coarse count is not a number of names: 4 from index 0 moves one name on, 10 reaches the last
// and -3 from index 2 goes back one. A plain step counts names, so 7 from index 0 would pass the
// end and stops at 2.
TEST(YEnumTypeSettingTest, StepsAndCoarseStepsStayInTheList) {
  const struct {
    int32_t from;
    bool coarse;
    int32_t n;
    int32_t to;
  } cases[] = {
      {0, true, 10, 2},  {2, true, -3, 1}, {1, true, 0, 1},   {0, true, 4, 1},   {2, true, -100, 0},
      {0, false, 1, 1},  {0, false, 7, 2}, {1, false, 0, 1},  {2, false, -1, 1}, {0, false, -1, 0},
  };
  for (const auto& c : cases) {
    YPitchDetectionModeSetting mode;
    mode.SetIndex(c.from);
    mode.ClearChanged();
    const bool moved = c.coarse ? mode.Nudge(c.n) : mode.Step(c.n, 0);
    EXPECT_EQ(mode.GetValue(), c.to) << c.from << " " << c.n;
    // The result tells whether the index moved, unlike the changed mark, which is also set by a
    // step of 0 or one that is stopped at the end of the list.
    EXPECT_EQ(moved, c.to != c.from) << c.from << " " << c.n;
    EXPECT_TRUE(mode.WasChanged()) << "every step marks, also one that changes nothing";
  }
  // Clamp marks only when it moves the value; SetIndex stores without it.
  YPitchDetectionModeSetting mode;
  EXPECT_TRUE(mode.SetIndex(7));
  EXPECT_EQ(mode.GetValue(), 7);
  // An index outside the list formats as an empty text, so a value stored by SetIndex can be shown
  // before Clamp has run.
  EXPECT_EQ(EnumTypeName(mode), "");
  mode.ClearChanged();
  mode.Clamp();
  EXPECT_EQ(mode.GetValue(), 2);
  EXPECT_TRUE(mode.WasChanged());
  mode.ClearChanged();
  mode.Clamp();
  EXPECT_FALSE(mode.WasChanged());
  mode.SetIndex(-4);
  mode.Clamp();
  EXPECT_EQ(mode.GetValue(), 0);
}

// Halves go to the even index, as rint does by default: for two names 0.5 gives rint(0.5) = 0. For
// three names 0.76 gives rint(1.78) = 2. Positions outside 0 to 1 end at the first or last name.
TEST(YEnumTypeSettingTest, PositionsRoundToTheNearestName) {
  const struct {
    double position;
    int32_t three;  // rint(3x - 0.5)
    int32_t two;    // rint(2x - 0.5)
  } cases[] = {{0.5, 1, 0}, {1.0 / 6.0, 0, 0}, {0.9, 2, 1}, {0.0, 0, 0}, {1.0, 2, 1}, {0.76, 2, 1}, {-3.0, 0, 0}, {4.0, 2, 1}};
  for (const auto& c : cases) {
    YPitchDetectionModeSetting mode;
    mode.SetNormalized(c.position);
    EXPECT_EQ(mode.GetValue(), c.three) << c.position;
    // Formatting a position has to round as SetNormalized does, or the text shown for a position
    // would differ from the name it selects.
    EXPECT_EQ(mode.FormatNormalized(c.position).ToUTF8(), EnumTypeName(mode)) << c.position;
    YTwoWaySetting twoWay;
    twoWay.SetNormalized(c.position);
    EXPECT_EQ(twoWay.GetValue(), c.two) << c.position;
  }
  const struct {
    int32_t value;
    double three, two;
  } points[] = {{0, 0.0, 0.0}, {1, 0.5, 1.0}, {2, 1.0, 1.0}, {9, 1.0, 1.0}, {-1, 0.0, 0.0}};
  for (const auto& p : points) {
    YPitchDetectionModeSetting mode;
    // SetIndex keeps 9 and -1 as they are, so the limiting to 0 and 1 seen below happens when the
    // position is computed. Within the list it is index / (count - 1): index 1 is 0.5 of three
    // names and 1.0 of two.
    mode.SetIndex(p.value);
    EXPECT_DOUBLE_EQ(mode.GetNormalized(), p.three) << p.value;
    YTwoWaySetting twoWay;
    twoWay.SetIndex(p.value);
    EXPECT_DOUBLE_EQ(twoWay.GetNormalized(), p.two) << p.value;
  }
  YTwoWaySetting twoWay;
  EXPECT_DOUBLE_EQ(twoWay.ParseNormalized(YString("optimized")), 1.0);
  EXPECT_DOUBLE_EQ(twoWay.ParseToValue(YString("optimized")), 1.0);
  EXPECT_FALSE(twoWay.SetNormalized(std::nan(""))) << "a NaN position changes nothing";
}

TEST(YEnumTypeSettingTest, StoresTheNameAwayFromTheDefault) {
  // The attribute is named after the setting's ID, which is "value" until a definition gives
  // another.
  const YHashedName key(YString("value"));
  YPitchDetectionModeSetting mode;
  YXMLItem atDefault(YString("state"));
  mode.Store(YStoreContext{YStoreContext::kSaving, &atDefault});
  // At the default nothing is written, so a reader has to treat a missing attribute as the
  // default.
  EXPECT_EQ(atDefault.FindAttribute(key), nullptr);

  mode.SetValueText(YString("Loudest frequency"));
  YXMLItem saved(YString("state"));
  mode.Store(YStoreContext{YStoreContext::kSaving, &saved});
  ASSERT_NE(saved.FindAttribute(key), nullptr);
  EXPECT_EQ(saved.FindAttribute(key)->GetValue().ToString().ToUTF8(), "Loudest frequency");

  YPitchDetectionModeSetting loaded;
  // Without the kSaving flag the same Store call reads from the element.
  loaded.Store(YStoreContext{0, &saved});
  EXPECT_EQ(loaded.GetValue(), 2);
  // The element saved at the default is still empty and serves here as one with a missing name;
  // the setting holds 2 beforehand, so the reset is visible.
  loaded.Store(YStoreContext{0, &atDefault});
  EXPECT_TRUE(loaded.IsDefault()) << "a missing name resets to the default";
  // A stored name the list does not hold selects the first.
  YXMLItem unknown(YString("state"));
  unknown.SetAttribute(key, YVariant(YString("Cepstrum")));
  loaded.SetIndex(1);
  loaded.Store(YStoreContext{0, &unknown});
  EXPECT_EQ(loaded.GetValue(), 0);
}

// After Bind the setting works on the caller's integer, which must therefore outlive it. Reads and
// writes both go there, with no separate step to copy the value back.
TEST(YEnumTypeSettingTest, ABoundSettingWritesItsOwnersValue) {
  int32_t owner = 1;
  YDetectionModeSetting mode;
  mode.Bind(&owner);
  // The owner's 1 shows at once: binding takes over the value found there and does not overwrite
  // it with the default 2.
  EXPECT_EQ(EnumTypeName(mode), "Accurate by detection");
  mode.SetValueText(YString("accurate by pitch"));
  EXPECT_EQ(owner, 2);
  mode.SetValueText(YString("Quick"));
  EXPECT_EQ(owner, 0);
  EXPECT_TRUE(mode.ResetToDefault());
  EXPECT_EQ(owner, 2) << "the harmonics generator's usual mode";
  // The owner holds 2 from the reset, and the unknown name leaves it there. For this type the
  // fallback is index 2, not the first name as with the pitch detection modes.
  mode.SetValueText(YString("Cepstrum"));
  EXPECT_EQ(EnumTypeName(mode), "Accurate by pitch") << "an unknown name gives the default";
}

}  // namespace
