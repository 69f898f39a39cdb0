// The enumerated value types of GUI descriptions, made through the control type registry.
#include "gui/describe/YEnumTypes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "gui/system/YControlTypeRegistry.h"
#include "model/parameters/YSetting.h"

namespace {

using EnumAttributes = std::initializer_list<std::pair<const char*, const char*>>;

// The value a "value" element of the type with the attributes makes.
std::unique_ptr<YEnumSetting> MakeEnum(const char* type, EnumAttributes attributes = {}) {
  // Makes the setting the way a description does, from an XML element through the registry, so the
  // tests cover the type's registration as well as its list. Attributes are set in the order
  // given, and a type that yields no enumerated setting gives null.
  YXMLItem element(YString("value"));
  element.SetAttribute(YHashedName(YString("type")), YVariant(YString::FromUTF8(type)));
  for (const auto& [key, value] : attributes)
    element.SetAttribute(YHashedName(YString::FromUTF8(key)), YVariant(YString::FromUTF8(value)));
  std::unique_ptr<YSetting> made = GetControlTypeRegistry().CreateValue(element);
  // The cast comes before the release. If it fails, made still owns the object and deletes it; if
  // it succeeds, ownership moves to the returned pointer without a moment of two owners.
  auto* value = dynamic_cast<YEnumSetting*>(made.get());
  if (value == nullptr) return nullptr;
  made.release();
  return std::unique_ptr<YEnumSetting>(value);
}

std::string ValueName(const YEnumSetting& value) { return value.FormatValue().ToUTF8(); }
// Reads the name at a position without selecting it.
std::string IndexName(const YEnumSetting& value, int32_t index) { return value.GetIndexText(index).ToString().ToUTF8(); }

TEST(YEnumTypeSettingTest, ElementsGiveTheirValueAndDefault) {
  // With only one of "value" and "default" given, both fields take its position: "right" gives 2
  // and 2. With neither, the value is position 0 and the default is the type's fallback, as
  // stdcolor's 0 and 1. With both, they are looked up separately: German gives the default 42,
  // while the unknown Klingon gives the value 31, the fallback of language.
  const struct {
    const char* type;
    EnumAttributes attributes;
    int32_t value;
    int32_t byDefault;
    const char* text;
  } cases[] = {
      {"stdicon", {{"value", "Play"}}, 65, 65, "play"},
      {"stdicon", {{"value", "trumpet"}}, 0, 0, "left"},
      {"stdcolor", {}, 0, 1, "text"},
      {"stdcolor", {{"value", "purple"}}, 1, 1, "shape"},
      {"horizontalobjectlayout", {{"default", "right"}}, 2, 2, "Right"},
      {"verticalobjectlayout", {{"value", ""}}, 1, 1, "Center"},
      // An unknown "value" takes the type's fallback, not the element's "default".
      {"stdfont", {{"default", "large2"}, {"value", "huge"}}, 0, 5, "normal"},
      {"stdbitmap", {{"value", "QUESTION"}}, 3, 3, "question"},
      {"stdcursor", {{"value", "hollow"}}, 13, 13, "hollow"},
      {"stdcursor", {{"value", ""}}, 0, 0, "arrow"},
      {"language", {{"value", "english"}}, 31, 31, "English"},
      {"language", {{"value", "ENGLISH"}}, 31, 31, "English"},
      {"language", {{"value", "EnGlIsH"}}, 31, 31, "English"},
      {"language", {}, 0, 31, "Default"},
      {"language", {{"default", "German"}, {"value", "Klingon"}}, 31, 42, "English"},
      {"country", {{"value", "Germany"}}, 82, 82, "Germany"},
      {"country", {{"value", ""}}, 0, 0, "Default"},
      {"threadpriority", {}, 0, 3, "Idle"},
      {"threadpriority", {{"value", "normal"}}, 3, 3, "Normal"},
      {"controltype", {{"value", "Window"}}, 2, 2, "window"},
      {"controltype", {{"value", "hscrollbar"}}, 15, 15, "hscrollbar"},
      {"controltype", {{"value", "menubar"}}, 24, 24, "menubar"},
      {"controltype", {{"value", "scrollbar"}}, 2, 2, "window"},
      {"captiontype", {{"value", "LARGE"}}, 3, 3, "large"},
      {"modalvalue", {{"value", "Cancel"}}, 2, 2, "cancel"},
      {"modalvalue", {{"value", "yes"}}, 3, 3, "yes"},
      {"checkboxstate", {{"value", "grayed"}}, 2, 2, "grayed"},
  };
  for (const auto& c : cases) {
    const auto value = MakeEnum(c.type, c.attributes);
    ASSERT_NE(value, nullptr) << c.type;
    // Several rows share a type, so the expected value is added to tell them apart in a failure
    // message.
    const std::string label = std::string(c.type) + " " + std::to_string(c.value);
    EXPECT_EQ(value->GetValue(), c.value) << label;
    EXPECT_EQ(value->GetDefault(), c.byDefault) << label;
    EXPECT_EQ(ValueName(*value), c.text) << label;
    EXPECT_EQ(value->GetID().ToString().ToUTF8(), "value") << label;
    // A freshly made setting already counts as changed.
    EXPECT_TRUE(value->WasChanged()) << label;
    // Chosen from a menu of the names.
    EXPECT_EQ(value->GetListFlag(), 1) << label;
    EXPECT_EQ(value->GetChooserColumns(), 0) << label;
  }
}

TEST(YEnumTypeSettingTest, AValueAwayFromItsDefaultResetsToIt) {
  // Types whose fallback is not position 0. Made without a "value" they start at 0, away from
  // their default, so the first reset has something to do.
  const struct {
    const char* type;
    const char* reset;
  } cases[] = {{"stdcolor", "shape"}, {"language", "English"}, {"threadpriority", "Normal"}, {"controltype", "window"}};
  for (const auto& c : cases) {
    // The "id" attribute replaces the ID "value" that a setting has without it.
    const auto value = MakeEnum(c.type, {{"id", "Look"}});
    ASSERT_NE(value, nullptr) << c.type;
    EXPECT_EQ(value->GetID().ToString().ToUTF8(), "Look");
    EXPECT_FALSE(value->IsDefault()) << c.type;
    EXPECT_TRUE(value->ResetToDefault()) << c.type;
    EXPECT_EQ(ValueName(*value), c.reset) << c.type;
    EXPECT_TRUE(value->IsDefault()) << c.type;
    // The result tells whether the value moved, so a second reset answers false.
    EXPECT_FALSE(value->ResetToDefault()) << c.type;
  }
  // "Default" is a language of its own, not the language default.
  const auto language = MakeEnum("language", {{"value", "English"}});
  EXPECT_TRUE(language->ParseText(YString("Default")));
  // The name "Default" stands at position 0, while the default of this setting is English at 31.
  EXPECT_EQ(language->GetValue(), 0);
  EXPECT_FALSE(language->IsDefault());
}

TEST(YEnumTypeSettingTest, ListsHoldTheirNamesAtTheirPositions) {
  // The counts include positions without a name: stdcursor has 16, though 14 and 15 are empty.
  const struct {
    const char* type;
    int32_t count;
  } lists[] = {{"stdicon", 138},       {"stdbitmap", 5},  {"stdcursor", 16},       {"stdfont", 8},
               {"stdcolor", 5},        {"horizontalobjectlayout", 3},            {"verticalobjectlayout", 3},
               {"language", 142},      {"country", 241},  {"threadpriority", 7},  {"controltype", 25},
               {"captiontype", 4},     {"modalvalue", 5}, {"checkboxstate", 3}};
  for (const auto& list : lists) {
    const auto value = MakeEnum(list.type);
    ASSERT_NE(value, nullptr) << list.type;
    EXPECT_EQ(value->GetIndexCount(), list.count) << list.type;
    // Every name is found again at its own position, in any case.
    for (int32_t i = 0; i < list.count; ++i) {
      std::string name = IndexName(*value, i);
      // An empty text selects the fallback and not this position, so unnamed positions cannot make
      // the round trip.
      if (name.empty()) continue;
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which a plain char may hold.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // The result is not checked, because it is false when the name is already selected, as for
      // position 0 of a new setting. A name held twice would fail below, since a look-up can find
      // only one of its positions.
      value->ParseText(YString::FromUTF8(name.c_str()));
      EXPECT_EQ(value->GetValue(), i) << list.type << " " << name;
    }
  }

  // Fixed names at fixed positions. The round trip above would still pass if two names changed
  // places; these rows catch such a shift for the positions they list.
  const struct {
    const char* type;
    int32_t position;
    const char* name;
  } pins[] = {{"language", 0, "Default"},
              {"language", 1, "C"},
              {"language", 42, "German"},
              {"language", 70, "Latin"},
              {"language", 140, "Zulu"},
              {"language", 141, "Nynorsk"},
              {"country", 0, "Default"},
              {"country", 49, "DemocraticRepublicOfCongo"},
              {"country", 50, "PeoplesRepublicOfCongo"},
              {"country", 52, "CostaRica"},
              {"country", 53, "IvoryCoast"},
              {"country", 74, "France"},
              {"country", 75, "MetropolitanFrance"},
              {"country", 82, "Germany"},
              {"country", 120, "Lesotho"},
              {"country", 232, "VietNam"},
              {"country", 233, "BritishVirginIslands"},
              {"country", 234, "USVirginIslands"},
              {"country", 240, "Zimbabwe"},
              {"stdicon", 136, "bell"},
              {"stdcursor", 13, "hollow"},
              {"threadpriority", 6, "Critical"},
              {"controltype", 12, "vtracker"}};
  for (const auto& pin : pins) EXPECT_EQ(IndexName(*MakeEnum(pin.type), pin.position), pin.name) << pin.type;
}

// The longest chain a look-up may walk, from any home slot.
template <int32_t N>
int32_t LongestChain(const YKeywordSet<N>& set) {
  int32_t longest = 0;
  for (int32_t home = 0; home < N; ++home) {
    int32_t length = 0;
    // The links are slot numbers and N itself marks the end of a chain. The home slot is counted
    // too, so the length is at least 1. The links must not form a ring, or this loop would not
    // end.
    for (int32_t slot = home; slot != N; slot = set.NextSlots()[slot]) ++length;
    longest = length > longest ? length : longest;
  }
  return longest;
}

TEST(YEnumTypeSettingTest, LongListsHashLongPrefixes) {
  EXPECT_EQ(gLanguageKeywords.PrefixLength(), 9);
  EXPECT_EQ(gCountryKeywords.PrefixLength(), 10);
  // At most four slots are visited for a look-up, whichever home slot it starts from. A new or
  // renamed entry may lengthen a chain or change the prefix length above.
  EXPECT_LE(LongestChain(gLanguageKeywords), 4);
  EXPECT_LE(LongestChain(gCountryKeywords), 4);
  EXPECT_EQ(gThreadPriorityKeywords.PrefixLength(), 1);
  EXPECT_EQ(gControlTypeKeywords.PrefixLength(), 6);
  EXPECT_EQ(gCaptionTypeKeywords.PrefixLength(), 1);
  EXPECT_EQ(gModalValueKeywords.PrefixLength(), 2);
  EXPECT_EQ(gCheckBoxStateKeywords.PrefixLength(), 1);
}

TEST(YEnumTypeSettingTest, NormalizedPointsMapToPositions) {
  // The expected values follow position * count - 0.5, rounded to the nearest whole number with
  // halves going to the even one, then limited to the list. For three layouts 0.75 gives 2.25 -
  // 0.5 = 1.75 and so 2. For 142 languages 1.0 gives 141.5, which rounds to 142 and is limited to
  // 141.
  const struct {
    const char* type;
    double position;
    int32_t value;
    const char* text;
  } cases[] = {
      {"horizontalobjectlayout", 0.5, 1, "Center"},
      {"horizontalobjectlayout", 0.75, 2, "Right"},   // 1.75
      {"horizontalobjectlayout", 1.0 / 3.0, 0, "Left"},  // 0.5 rounds to the even 0
      {"language", 1.0, 141, "Nynorsk"},
      {"country", 1.0, 240, "Zimbabwe"},
      {"language", 0.5, 70, "Latin"},  // 70.5 rounds to the even 70
      {"country", 0.5, 120, "Lesotho"},
      {"threadpriority", 1.0, 6, "Critical"},
      {"controltype", 1.0, 24, "menubar"},
      {"captiontype", 1.0, 3, "large"},  // 3.5 rounds to 4, limited to 3
      {"modalvalue", 1.0, 4, "no"},
      {"checkboxstate", 1.0, 2, "grayed"},
      {"threadpriority", 0.5, 3, "Normal"},
      {"controltype", 0.5, 12, "vtracker"},
      {"captiontype", 0.5, 2, "normal"},  // 1.5 rounds to the even 2
      {"modalvalue", 0.5, 2, "cancel"},
      {"checkboxstate", 0.5, 1, "on"},
  };
  for (const auto& c : cases) {
    const auto value = MakeEnum(c.type);
    const std::string label = std::string(c.type) + " " + std::to_string(c.position);
    EXPECT_EQ(value->FormatNormalized(c.position).ToUTF8(), c.text) << label;
    // Formatting a position only names it; the setting still holds 0.
    EXPECT_EQ(value->GetValue(), 0) << label;
    // True only if the value moves from 0, so the row for 1.0 / 3.0, which lands on 0 again,
    // expects false.
    EXPECT_EQ(value->SetNormalized(c.position), c.value != 0) << label;
    EXPECT_EQ(value->GetValue(), c.value) << label;
    EXPECT_EQ(ValueName(*value), c.text) << label;
  }

  // The way back divides the index by the last position, not by the count: "question" is 3 of 0 to
  // 4, so 3 / 4 = 0.75. Names not found count as the fallback: "purple" is 1 / 4 and the empty
  // language is English, 31 / 141.
  const struct {
    const char* type;
    const char* name;
    double position;
  } points[] = {{"stdbitmap", "question", 0.75},  {"threadpriority", "Highest", 5.0 / 6.0},
                {"checkboxstate", "on", 0.5},      {"country", "Germany", 82.0 / 240.0},
                {"stdcolor", "purple", 0.25},      {"language", "", 31.0 / 141.0}};
  for (const auto& p : points) {
    const auto value = MakeEnum(p.type, {{"value", p.name}});
    EXPECT_DOUBLE_EQ(value->GetNormalized(), p.position) << p.type << " " << p.name;
    EXPECT_DOUBLE_EQ(value->ParseNormalized(YString::FromUTF8(p.name)), p.position) << p.type << " " << p.name;
  }
}

TEST(YEnumTypeSettingTest, StepsStayInTheList) {
  const auto icon = MakeEnum("stdicon", {{"value", "play"}});
  // The amount of a nudge is not a number of positions: 8 moves from 65 to 67, while -1 moves back
  // by one. Step(5, 1) below does move by five, from 66 to 71.
  EXPECT_TRUE(icon->Nudge(8));
  EXPECT_EQ(icon->GetValue(), 67);
  EXPECT_TRUE(icon->Nudge(-1));
  EXPECT_EQ(icon->GetValue(), 66);
  EXPECT_TRUE(icon->Step(5, 1));
  EXPECT_EQ(icon->GetValue(), 71);

  const auto state = MakeEnum("checkboxstate");
  // From 0 a step of 5 would pass the end of three states and stops at 2. The next step finds no
  // room and answers false. The large nudge back stops at 0 in the same way.
  EXPECT_TRUE(state->Step(5, 0));
  EXPECT_EQ(state->GetValue(), 2);
  EXPECT_FALSE(state->Step(5, 3));
  EXPECT_EQ(state->GetValue(), 2);
  EXPECT_TRUE(state->Nudge(-100));
  EXPECT_EQ(state->GetValue(), 0);
}

TEST(YEnumTypeSettingTest, StoresItsName) {
  const struct {
    const char* type;
    const char* name;
  } cases[] = {{"stdicon", "bell"}, {"language", "German"}, {"modalvalue", "ok"}};
  const YHashedName key(YString("value"));
  for (const auto& c : cases) {
    const auto value = MakeEnum(c.type);
    // At its default a setting writes no attribute when saving, so the item stays empty. That item
    // is used again below to load from.
    value->ResetToDefault();
    YXMLItem atDefault(YString("state"));
    value->Store(YStoreContext{YStoreContext::kSaving, &atDefault});
    EXPECT_EQ(atDefault.FindAttribute(key), nullptr) << c.type;

    EXPECT_TRUE(value->ParseText(YString::FromUTF8(c.name)));
    YXMLItem item(YString("state"));
    value->Store(YStoreContext{YStoreContext::kSaving, &item});
    ASSERT_NE(item.FindAttribute(key), nullptr) << c.type;
    EXPECT_EQ(item.FindAttribute(key)->GetValue().ToString().ToUTF8(), c.name);

    const auto loaded = MakeEnum(c.type);
    // A context without kSaving makes the same call read from the item.
    loaded->Store(YStoreContext{0, &item});
    EXPECT_EQ(ValueName(*loaded), c.name);
    // Loading from an item without the attribute brings the default back and does not keep the
    // name loaded just before.
    loaded->Store(YStoreContext{0, &atDefault});
    EXPECT_TRUE(loaded->IsDefault()) << c.type;
  }
  // A stored name the list does not hold gives the fallback.
  YXMLItem unknown(YString("state"));
  unknown.SetAttribute(key, YVariant(YString("Klingon")));
  const auto language = MakeEnum("language");
  language->Store(YStoreContext{0, &unknown});
  EXPECT_EQ(ValueName(*language), "English");
}

TEST(YEnumTypeSettingTest, UnnamedCursorKindsShowNothingAndAreNeverFound) {
  const auto cursor = MakeEnum("stdcursor", {{"value", "move"}});
  EXPECT_EQ(cursor->GetValue(), 9);
  EXPECT_EQ(IndexName(*cursor, 14), "");
  EXPECT_EQ(IndexName(*cursor, 15), "");
  // Unnamed positions can still be selected by position: 1.0 * 16 - 0.5 = 15.5 rounds to 16 and is
  // limited to 15. Only their text is empty.
  EXPECT_TRUE(cursor->SetNormalized(1.0));
  EXPECT_EQ(cursor->GetValue(), 15);
  EXPECT_EQ(ValueName(*cursor), "");
  EXPECT_EQ(cursor->GetValueText().ToUTF8(), "");
  // The empty text selects the fallback, the first kind.
  EXPECT_TRUE(cursor->ParseText(YString()));
  // Positions 14 and 15 also show an empty text, yet parsing one does not find them.
  EXPECT_EQ(cursor->GetValue(), 0);
}

TEST(YEnumTypeSettingTest, PositionsOutsideTheListShowNothing) {
  const auto country = MakeEnum("country", {{"value", "Germany"}});
  for (const int32_t index : {500, -1}) {
    // SetIndex takes an index as it is, outside the list too; only Clamp brings it back. So 500 is
    // kept, reads as 1.0 and shows no name until Clamp makes it 240, Zimbabwe. In the same way -1
    // reads as 0.0 and becomes 0, Default.
    EXPECT_TRUE(country->SetIndex(index));
    EXPECT_EQ(country->GetValue(), index);
    EXPECT_EQ(ValueName(*country), "") << index;
    EXPECT_EQ(IndexName(*country, index), "") << index;
    EXPECT_DOUBLE_EQ(country->GetNormalized(), index < 0 ? 0.0 : 1.0);
    country->Clamp();
    EXPECT_EQ(ValueName(*country), index < 0 ? "Default" : "Zimbabwe");
  }
}

// The thread priority's definitions, positions, typed names and corrections.
TEST(YEnumTypeSettingTest, ThreadPriorityCases) {
  // The rows cover no attribute, a known value, and a default the list does not hold. The last
  // falls back to Normal at 3, and the value follows it.
  const struct {
    EnumAttributes attributes;
    int32_t value;
    int32_t byDefault;
  } definitions[] = {
      {{}, 0, 3},
      {{{"value", "high"}}, 4, 4},
      {{{"default", "Urgent"}}, 3, 3},
  };
  for (const auto& d : definitions) {
    const auto priority = MakeEnum("threadpriority", d.attributes);
    ASSERT_NE(priority, nullptr);
    EXPECT_EQ(priority->GetValue(), d.value);
    EXPECT_EQ(priority->GetDefault(), d.byDefault);
  }

  const auto priority = MakeEnum("threadpriority");
  // The order matters: 0.5 comes last and leaves Normal selected. The two checks after the loop
  // need that, as 3 / 6 is 0.5 and parsing "Normal" then changes nothing.
  const struct {
    double position;
    const char* name;
  } positions[] = {{0.0, "Idle"}, {1.0, "Critical"}, {0.5, "Normal"}};
  for (const auto& p : positions) {
    priority->SetNormalized(p.position);
    EXPECT_EQ(ValueName(*priority), p.name) << p.position;
  }
  EXPECT_DOUBLE_EQ(priority->GetNormalized(), 0.5);
  EXPECT_FALSE(priority->ParseText(YString("Normal")));

  const struct {
    int32_t index;
    int32_t clamped;
    bool changed;
  } corrections[] = {{9, 6, true}, {3, 3, false}, {-2, 0, true}};
  for (const auto& c : corrections) {
    priority->SetIndex(c.index);
    // Cleared after SetIndex, so that WasChanged below speaks of Clamp alone: 9 becomes 6 and -2
    // becomes 0, both marked as changed, while 3 stays unmarked.
    priority->ClearChanged();
    priority->Clamp();
    EXPECT_EQ(priority->GetValue(), c.clamped) << c.index;
    EXPECT_EQ(priority->WasChanged(), c.changed) << c.index;
  }
}

// The caption a choice control shows for each position: the name there, one line centred
// vertically (alignment 24), whatever the current value; nothing outside the list.
TEST(YEnumTypeSettingTest, ThreadPriorityValueCaptionsNameTheirPositions) {
  const auto priority = MakeEnum("threadpriority", {{"value", "Low"}});
  const char* const names[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
  for (int32_t i = 0; i < 7; ++i) {
    const YListCaptionRef caption = priority->GetValueCaption(i);
    ASSERT_NE(caption, nullptr) << i;
    EXPECT_EQ(caption->GetText().ToUTF8(), names[i]) << i;
    EXPECT_EQ(caption->GetAlignment(), 24) << i;
    EXPECT_FALSE(caption->IsRichText()) << i;
  }
  // Outside the list there is still a caption object to read, with an empty text.
  for (const int32_t outside : {-1, 7}) EXPECT_EQ(priority->GetValueCaption(outside)->GetText().ToUTF8(), "") << outside;
  // Asking for captions has not moved the setting from the value it was made with.
  EXPECT_EQ(ValueName(*priority), "Low");
}

// A position from outside is made usable before it picks a name, as SetNormalized takes it: NaN
// reads as 0, the infinities as the ends.
TEST(YEnumTypeSettingTest, NamesAtPositionsFromOutsideAreSanitized) {
  const auto priority = MakeEnum("threadpriority", {{"value", "High"}});
  const struct {
    double position;
    const char* name;
  } cases[] = {{std::numeric_limits<double>::quiet_NaN(), "Idle"},
               {std::numeric_limits<double>::infinity(), "Critical"},
               {-std::numeric_limits<double>::infinity(), "Idle"}};
  for (const auto& c : cases) EXPECT_EQ(priority->FormatNormalized(c.position).ToUTF8(), c.name) << c.position;
  // Setting NaN reports no change and leaves High selected, although naming the same position
  // above gives "Idle".
  EXPECT_FALSE(priority->SetNormalized(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(ValueName(*priority), "High");
}

}  // namespace
