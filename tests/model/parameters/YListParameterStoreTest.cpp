// The keyed value stores of the list and the frequency parameters: what is written, what a stored
// value loads as, and the snapping of a logarithm at the ends of the range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "model/YModelTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YParameterKinds.h"

namespace {

using model_test::CompactText;
using model_test::Parse;

// The order matters: the tests address entries by index, so Robust is 0, Spectrum is 1 and Loudest
// frequency is 2. In by-name mode these same strings are what ends up in the XML, so renaming one
// changes the expected text as well.
const char* const kModeNames[] = {"Robust", "Spectrum", "Loudest frequency"};
YEnumSetting::NameTable gModeNames = kModeNames;

// A list of the three names, default index 1, storing names or numbers.
std::unique_ptr<YListParameter> MakeList(bool byName) {
  auto list = std::make_unique<YListParameter>(&gModeNames, 3);
  DefineListParameter(*list, nullptr, YString("Mode"), YString("Mode"), YTinyString(), 1);
  // Only the store-by-name bit is set or cleared. The other options that the list was defined with
  // stay as they are, so both modes differ in nothing else.
  list->SetListOptions(static_cast<uint8_t>(byName ? (list->GetListOptions() | YListParameter::kStoreByName)
                                                   : (list->GetListOptions() & ~YListParameter::kStoreByName)));
  return list;
}

// Saving and loading go through the same StoreValue call. The wrapper around the item, Saving here
// and Loading in LoadList, decides the direction.
std::string SaveList(YListParameter& list) {
  YXMLItem item(YString("P"));
  YListParameter::StoreValue(list, model_test::Saving(item), YString("Mode"));
  return CompactText(item, "P");
}

int32_t LoadList(bool byName, const std::string& xml) {
  std::unique_ptr<YListParameter> list = MakeList(byName);
  // Starts away from the default 1, so a result of 1 for a missing attribute shows that the load
  // wrote the default and did not just leave the old value.
  list->GetSetting()->SetIndex(2);
  std::unique_ptr<YXMLItem> root = Parse(xml);
  EXPECT_NE(root, nullptr) << xml;
  // A fatal assertion cannot be used in a function that returns a value, so a failed parse is
  // recorded above and the load is skipped instead of dereferencing null.
  if (root != nullptr) YListParameter::StoreValue(*list, model_test::Loading(*root), YString("Mode"));
  return list->GetSetting()->GetValue();
}

}  // namespace

TEST(YListParameterTest, StoreValueWritesNamesOrNumbersAwayFromTheDefault) {
  struct Case {
    bool byName;
    int32_t index;
    const char* saved;
  };
  const Case cases[] = {
      {true, 1, "<P/>"},
      {false, 1, "<P/>"},
      {true, 2, R"(<P Mode="Loudest frequency"/>)"},
      {false, 0, R"(<P Mode="0"/>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    std::unique_ptr<YListParameter> list = MakeList(c.byName);
    list->GetSetting()->SetIndex(c.index);
    EXPECT_EQ(SaveList(*list), c.saved);
    // Each saved text must also load back to its index. For the empty element this works only
    // because the missing attribute restores index 1, which is why saving may leave the default
    // out.
    EXPECT_EQ(LoadList(c.byName, c.saved), c.index);
  }
}

// A missing attribute and an unknown name end differently: the first gives the default 1, the
// second the first entry 0. Numbers are clamped into 0 to 2 instead, so 7 gives 2 and -3 gives 0.
TEST(YListParameterTest, StoreValueLoadsUnknownAndOutOfRangeValuesInsideTheList) {
  struct Case {
    bool byName;
    const char* xml;
    int32_t index;
  };
  const Case cases[] = {
      {true, R"(<P/>)", 1},                         // missing: the default
      {true, R"(<P Mode="SPECTRUM"/>)", 1},         // case ignored
      {true, R"(<P Mode="loudest frequency"/>)", 2},
      {true, R"(<P Mode="Cepstrum"/>)", 0},         // unknown: the first entry
      {true, R"(<P Mode=""/>)", 0},
      {false, R"(<P/>)", 1},
      {false, R"(<P Mode="2"/>)", 2},
      {false, R"(<P Mode="7"/>)", 2},               // clamped to the last entry
      {false, R"(<P Mode="-3"/>)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(LoadList(c.byName, c.xml), c.index);
  }
}

// The attribute holds the base-10 logarithm of the frequency, so 1000 Hz is saved as 3 and 100 Hz
// as 2. The last argument of the store call is the default in hertz, not its logarithm.
TEST(YFrequencyParameterWithZeroTextTest, StoreFrequencyParameterValueKeepsTheLogarithmAndSnapsToTheEnds) {
  const auto make = [](double value) {
    auto p = std::make_unique<YFrequencyParameterWithZeroText>();
    p->GetSetting()->SetRange(20.0, 20000.0);
    p->GetSetting()->SetDefault(20.0);
    p->WriteLoaded(value);
    return p;
  };
  struct SaveCase {
    double value;
    const char* saved;
  };
  // The comparison with the default has a tolerance: 20.00000000001 is 1e-11 away from 20 and is
  // still left out of the XML.
  const SaveCase saves[] = {
      {20.0, "<P/>"}, {20.00000000001, "<P/>"}, {1000.0, R"(<P F="3"/>)"}, {100.0, R"(<P F="2"/>)"}};
  for (const SaveCase& c : saves) {
    SCOPED_TRACE(c.value);
    std::unique_ptr<YFrequencyParameterWithZeroText> p = make(c.value);
    YXMLItem item(YString("P"));
    StoreFrequencyParameterValue(*p, model_test::Saving(item), YString("F"), 20.0);
    EXPECT_EQ(CompactText(item, "P"), c.saved);
  }

  struct LoadCase {
    const char* xml;
    double hertz;
    double tolerance;
  };
  // A tolerance of 0 demands the exact end of the range, which a power of ten computed from a
  // rounded logarithm would rarely hit without snapping.
  const LoadCase loads[] = {
      {R"(<P F="1.30103"/>)", 20.0, 0.0},          // 19.99999..., within 1e-4 of the lower end
      {R"(<P F="4.30103"/>)", 20000.0, 0.0},       // 20000.0009..., above the upper end
      {R"(<P F="4.301029994"/>)", 20000.0, 0.0},   // 19999.99992..., within 1e-4 below it
      {R"(<P F="3"/>)", 1000.0, 1e-9},
      {R"(<P F="-400"/>)", 20.0, 0.0},             // clamped
      {R"(<P F="400"/>)", 20000.0, 0.0},
      {R"(<P/>)", 20.0, 0.0},                      // the default
  };
  for (const LoadCase& c : loads) {
    SCOPED_TRACE(c.xml);
    // None of the load cases expects 500, so each of them has to overwrite this value to pass.
    std::unique_ptr<YFrequencyParameterWithZeroText> p = make(500.0);
    std::unique_ptr<YXMLItem> root = Parse(c.xml);
    ASSERT_NE(root, nullptr);
    StoreFrequencyParameterValue(*p, model_test::Loading(*root), YString("F"), 20.0);
    EXPECT_NEAR(p->GetSetting()->GetValue(), c.hertz, c.tolerance);
    // Loading has to set the stored value and the current value together, otherwise the two would
    // disagree until the next commit.
    EXPECT_EQ(p->GetCurrentValue(), p->GetSetting()->GetValue());
  }

  // A binary state may hold a non-finite number: it loads the default.
  std::unique_ptr<YFrequencyParameterWithZeroText> p = make(500.0);
  YXMLItem item(YString("P"));
  // The NaN goes in as a number, without passing through text. The default handed over below is
  // 100, which differs from both the setting's own default 20 and the starting 500, so the result
  // shows which of them is used.
  item.SetAttribute(YHashedName(YString("F")), YVariant(std::numeric_limits<double>::quiet_NaN()));
  StoreFrequencyParameterValue(*p, model_test::Loading(item), YString("F"), 100.0);
  EXPECT_DOUBLE_EQ(p->GetSetting()->GetValue(), 100.0);
}
