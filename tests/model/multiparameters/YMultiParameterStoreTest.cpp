// The stored form of a MultiParameter: the attributes in their order with the rules of what is
// written, the mode-dependent and legacy rules, the links with their bank values, text XML and YBX
// round trips, and damaged items that must load or throw YException, never anything worse.
#include "model/multiparameters/YMultiParameterStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "model/YModelTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YParameterLinkList.h"

using model_test::CompactText;
using model_test::Parse;
using model_test::ThroughYBX;
using model_test::XMLMutator;

namespace {

using model_test::kInf;
using model_test::kNaN;

// A plug-in with target rows "A" and "B" for links to resolve against.
class YMultiParameterStoreTest : public model_test::YSystemTest {
 protected:
  // The rows go into the table in this order, A then B, and the table is rebuilt last, so that a
  // link made by AddLink can resolve its target name at once.
  void SetUp() override {
    YSystemTest::SetUp();
    a.Register(nullptr, YString("A"), YString(), YTinyString());
    b.Register(nullptr, YString("B"), YString(), YTinyString());
    YString prefix;
    plugin.AddParameter(&a, prefix);
    YString prefix2;
    plugin.AddParameter(&b, prefix2);
    plugin.RebuildParameterTable();
  }

  // The result belongs to the test alone: it knows the plug-in but is not entered in the plug-in's
  // own MultiParameter list.
  std::unique_ptr<YMultiParameter> Make() { return std::make_unique<YMultiParameter>(&plugin); }

  // The link is appended as a raw pointer and nothing here deletes it, as the list of the
  // MultiParameter takes it over. The returned reference is good only until that list is cleared
  // or loaded again.
  YParameterLink& AddLink(YMultiParameter& mp, const char* target) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString::FromUTF8(target));
    // The name must be set first, since resolving looks up the row by that name.
    link->ResolveTarget();
    mp.GetLinks().Append(link);
    return *link;
  }

  // Both passes of the plug-in's store, as it runs them on one item.
  static std::unique_ptr<YXMLItem> Save(YMultiParameter& mp) {
    // Attributes and links go into one and the same item, so the text shows the attributes of the
    // MultiParameter followed by its links as subitems.
    auto item = std::make_unique<YXMLItem>(YString("MP"));
    const YStoreContext context{YStoreContext::kSaving, item.get()};
    StoreMultiParameter(mp, context);
    mp.StoreLinks(context);
    return item;
  }
  // The first pass must come first: it sets the mode and the bank count, and the second reads the
  // bank values of the links by them. The other way round, the links would be read under whatever
  // mode the object had before.
  static void Load(YMultiParameter& mp, YXMLItem& item) {
    const YStoreContext context{0, &item};
    StoreMultiParameter(mp, context);
    mp.StoreLinks(context);
  }
  // A text that does not parse is reported as a failure but still gives a MultiParameter in its
  // reset state, so a caller can dereference the result without a check.
  std::unique_ptr<YMultiParameter> Loaded(const std::string& xml) {
    std::unique_ptr<YXMLItem> item = Parse(xml);
    EXPECT_NE(item, nullptr) << xml;
    auto mp = Make();
    if (item != nullptr) Load(*mp, *item);
    return mp;
  }
  static std::string Text(const YXMLItem& item) { return CompactText(item, "MP"); }

  // A Banks MultiParameter with every attribute off its default and two links.
  std::unique_ptr<YMultiParameter> Rich() {
    auto mp = Make();
    mp->name = YString("Drive");
    mp->group = YString("2#Amp");
    mp->info = YString("How hard");
    mp->GetEnabledParameter().SetValue(false);
    mp->mode = YMultiParameterMode::Banks;
    mp->xyPad4Banks = true;
    mp->bankValuePower = 2.0;
    mp->xyRatioPower = 1.5;
    mp->valueMode = 9;
    mp->minIsOff = mp->maxIsOff = mp->originIsOff = true;
    mp->vmExpression = YString("{x*10;1} dB");
    mp->vmExpressionToValue = YString("x/10");
    mp->GetSwitchTimeParameter().GetSetting()->SetValue(1.5);
    mp->GetStepCountParameter().GetSetting()->SetValue(5);
    mp->GetSpeedParameter().GetSetting()->SetValue(0.75);
    // The default and the value differ on purpose, 0.25 and 0.75, because a value equal to its
    // default would be left out of the saved item.
    mp->GetValueParameter().GetSetting()->SetDefault(0.25);
    mp->GetValueParameter().GetSetting()->SetValue(0.75);
    mp->origin = 0.125;
    mp->editor.selectedTab = 2;
    // The name lists do not follow the count by themselves here: ResizeBankNames must run after
    // SetBankCount and before index 2 is written below.
    mp->SetBankCount(3);
    mp->ResizeBankNames();
    mp->cyclicMode = true;
    mp->GetBankNames().Items()[0] = YString("Low");
    mp->GetBankNames().Items()[2] = YString("High");
    mp->GetBankNameChecks().Items()[1] = YString("Mid?");
    // Rich has links and its ranges are on, a state in which the saved item carries no
    // ParameterRangesEnabled key; the goldens with ranges off do carry it, as 0.
    mp->SetParameterRangesEnabled(true);
    YParameterLink& first = AddLink(*mp, "A");
    const double values[3] = {0.0, 0.25, 1.0};
    // Only the first three values are overwritten, one for each bank. The rest of the link's array
    // keeps its start value of 0.5.
    std::memcpy(first.GetBankValues(), values, sizeof values);
    YParameterLink& second = AddLink(*mp, "B");
    second.SetInterpolate(false);
    // This equals the start value, so the second link holds 0.5 in each of its three banks and
    // differs from the first also in its interpolation.
    second.GetBankValues()[1] = 0.5;
    return mp;
  }

  YAudioPluginBase plugin;
  YParameter a, b;
};

// Every field the stored form carries, as text, so that two MultiParameters compare in one line.
std::string Fields(YMultiParameter& mp) {
  // Doubles go through std::to_string, which prints six decimals, so two states whose numbers
  // differ by less than that can compare as equal.
  std::string s = mp.name.ToUTF8() + "|" + mp.group.ToUTF8() + "|" + mp.info.ToUTF8() + "|";
  s += std::to_string(mp.GetEnabledParameter().GetValue()) + std::to_string(static_cast<int>(mp.mode));
  s += std::to_string(mp.randomizer) + std::to_string(mp.actLikeRandomizer) + std::to_string(mp.xyPad4Banks);
  s += "|" + std::to_string(mp.bankValuePower) + "|" + std::to_string(mp.xyRatioPower) + "|";
  s += std::to_string(mp.valueMode) + std::to_string(mp.minIsOff) + std::to_string(mp.maxIsOff) + std::to_string(mp.originIsOff);
  s += "|" + mp.vmExpression.ToUTF8() + "|" + mp.vmExpressionToValue.ToUTF8() + "|";
  s += std::to_string(mp.GetSwitchTimeParameter().GetSetting()->GetValue()) + "|";
  s += std::to_string(mp.GetStepCountParameter().GetSetting()->GetValue()) + "|";
  s += std::to_string(mp.GetSpeedParameter().GetSetting()->GetValue()) + "|";
  s += std::to_string(mp.GetValueParameter().GetSetting()->GetDefault()) + "|";
  s += std::to_string(mp.GetValueParameter().GetSetting()->GetValue()) + "|" + std::to_string(mp.origin) + "|";
  s += std::to_string(mp.GetBankCount()) + std::to_string(mp.cyclicMode) + "|";
  // One index runs over both lists, which therefore must have the same length; IsSane checks that
  // rule for loaded objects.
  for (int32_t i = 0; i < mp.GetBankNames().Count(); ++i)
    s += mp.GetBankNames()[i].ToUTF8() + "/" + mp.GetBankNameChecks()[i].ToUTF8() + ",";
  s += std::to_string(mp.GetParameterRangesEnabled()) + "|";
  for (int32_t i = 0; i < mp.GetLinks().Count(); ++i) {
    YParameterLink& link = *mp.GetLinks()[i];
    s += link.GetParameterName().ToUTF8() + std::to_string(link.GetInterpolate()) + ":";
    // Bank values past the bank count are left out, since a save does not write them and a load
    // leaves them at their start values.
    for (int32_t k = 0; k < mp.GetBankCount(); ++k) s += std::to_string(link.GetBankValues()[k]) + ",";
  }
  return s;
}

// The loaded state keeps within what the rest of the system relies on.
::testing::AssertionResult IsSane(YMultiParameter& mp) {
  // The bank count is checked first because the lengths of the name lists are then measured
  // against it.
  const int32_t banks = mp.GetBankCount();
  if (banks < 1 || banks > YMultiParameter::kMaxBankCount) return ::testing::AssertionFailure() << "bank count " << banks;
  if (mp.GetBankNames().Count() != banks || mp.GetBankNameChecks().Count() != banks)
    return ::testing::AssertionFailure() << "bank names " << mp.GetBankNames().Count() << " for " << banks;
  const double value = mp.GetValueParameter().GetSetting()->GetValue();
  const double byDefault = mp.GetValueParameter().GetSetting()->GetDefault();
  // The ranges are written as a negated "inside" test so that NaN fails too: each comparison with
  // NaN is false, while a test for "below 0 or above 1" would let it through.
  if (!(value >= 0.0 && value <= 1.0) || !(byDefault >= 0.0 && byDefault <= 1.0))
    return ::testing::AssertionFailure() << "value " << value << " default " << byDefault;
  // These fields need only be finite here; no range is asked of them, unlike the value and its
  // default.
  for (double d : {mp.origin, mp.xyRatioPower, mp.bankValuePower, mp.GetSpeedParameter().GetSetting()->GetValue(),
                   mp.GetSwitchTimeParameter().GetSetting()->GetValue()}) {
    if (!std::isfinite(d)) return ::testing::AssertionFailure() << "a double field is " << d;
  }
  const int32_t steps = mp.GetStepCountParameter().GetSetting()->GetValue();
  if (steps < 1 || steps > 1000) return ::testing::AssertionFailure() << "step count " << steps;
  for (int32_t i = 0; i < mp.GetLinks().Count(); ++i) {
    const double* values = mp.GetLinks()[i]->GetBankValues();
    // The whole array is walked, not just the banks in use, so a load that wrote past the bank
    // count would be noticed as well.
    for (int32_t k = 0; k < YParameterLink::kBankCount; ++k) {
      if (!(values[k] >= 0.0 && values[k] <= 1.0)) return ::testing::AssertionFailure() << "bank value " << k << " is " << values[k];
    }
  }
  return ::testing::AssertionSuccess();
}

// A link item in a Banks MultiParameter of bankCount banks, with raw bytes as its binary value.
std::unique_ptr<YXMLItem> BanksItem(int32_t bankCount, const void* bytes, int64_t length, bool extRes) {
  // The attributes are set as variants and the bytes are attached directly, so a test can use
  // lengths and contents, such as NaN or half a double, without going through text first.
  auto item = std::make_unique<YXMLItem>(YString("MP"));
  item->SetAttribute(YHashedName(YString("Mode")), YVariant(YString("Banks")));
  item->SetAttribute(YHashedName(YString("BankCount")), YVariant(bankCount));
  YXMLItem& link = item->AppendSubitem(YString("Parameter"));
  link.SetAttribute(YHashedName(YString("ParameterName")), YVariant(YString("A")));
  // ExtRes tells the load how wide a bank value is: with it the bytes are doubles, without it they
  // are floats.
  if (extRes) link.SetAttribute(YHashedName(YString("ExtRes")), YVariant(true));
  // With length 0 the link gets no binary value at all, which differs from giving it an empty one.
  if (length > 0) link.SetBinaryValue(bytes, length, false);
  return item;
}

// ---- what is written ----

TEST_F(YMultiParameterStoreTest, AResetMultiParameterWritesOnlyTheAlwaysWrittenKeys) {
  auto mp = Make();
  // The golden below lists the keys that are written even when they hold their reset values; all
  // the others stay out.
  std::unique_ptr<YXMLItem> saved = Save(*mp);
  const std::string golden =
      R"(<MP Mode="Normal" ValueMode="Percents" Speed="0" GUIEditorMode2="Normal" GUISameRow="0")"
      R"( ParameterRangesEnabled="0"/>)";
  EXPECT_EQ(Text(*saved), golden);

  // Speed is stored against 0.2 while a reset gives 0: the written 0 comes back, a missing key is 0.2.
  for (bool throughYBX : {false, true}) {
    std::unique_ptr<YXMLItem> item = throughYBX ? ThroughYBX(*saved) : Parse(golden);
    ASSERT_NE(item, nullptr);
    auto loaded = Make();
    // Starting from 5 proves that the key is really read: a load that skipped it would leave 5,
    // and a load that took the key for missing would give 0.2.
    loaded->GetSpeedParameter().GetSetting()->SetValue(5.0);
    Load(*loaded, *item);
    EXPECT_EQ(loaded->GetSpeedParameter().GetSetting()->GetValue(), 0.0);
    EXPECT_EQ(Fields(*loaded), Fields(*mp));
  }
  // The same object without the key gets 0.2, not the 0 of a reset, which is why a 0 has to be
  // written out.
  EXPECT_DOUBLE_EQ(Loaded(R"(<MP Mode="Normal"/>)")->GetSpeedParameter().GetSetting()->GetValue(), 0.2);
}

TEST_F(YMultiParameterStoreTest, EveryAttributeRoundTripsThroughTextAndYBX) {
  auto mp = Rich();
  // The snapshot is taken before the save because saving may change the object; the comparison
  // after it shows that nothing used in Banks mode was touched.
  const std::string before = Fields(*mp);
  std::unique_ptr<YXMLItem> saved = Save(*mp);
  // Keys for empty strings are absent, so BankName1, BankNameCheck0 and BankNameCheck2 do not
  // appear. Interpolate appears only on the second link, where it is off, and each link with bank
  // values carries ExtRes.
  const std::string golden =
      R"(<MP Name="Drive" GUIEnabled="0" Group="2#Amp" Info="How hard" Mode="Banks" XYPad4Banks="1")"
      R"( BankValuePower="2" XYRatioPower="1.5" ValueMode="Expression" MinIsOff="1" MaxIsOff="1" OriginIsOff="1")"
      R"( VMExpression="{x*10;1} dB" VMExpressionToValue="x/10" SwitchTime="1.5" StepCount="5" Speed="0.75")"
      R"( DefaultValue="0.25" Origin="0.125" Value="0.75" GUIEditorMode2="Normal" GUISameRow="0" GUISelectedTab="2")"
      R"( BankCount="3" CyclicMode="1" BankName0="Low" BankNameCheck1="Mid?" BankName2="High">)"
      R"(<Parameter ParameterName="A" Value="0" FullRange="4" ExtRes="1">$AAAAAAAAAAAAAAAAAADQPwAAAAAAAPA-</Parameter>)"
      R"(<Parameter ParameterName="B" Value="0" FullRange="4" Interpolate="0" ExtRes="1">)"
      R"($AAAAAAAA4D8AAAAAAADgPwAAAAAAAOA-</Parameter>)"
      R"(</MP>)";
  EXPECT_EQ(Text(*saved), golden);
  EXPECT_EQ(Fields(*mp), before) << "saving a Banks MultiParameter changes nothing it uses";

  for (bool throughYBX : {false, true}) {
    std::unique_ptr<YXMLItem> item = throughYBX ? ThroughYBX(*saved) : Parse(golden);
    ASSERT_NE(item, nullptr);
    auto loaded = Make();
    Load(*loaded, *item);
    EXPECT_EQ(Fields(*loaded), before) << (throughYBX ? "YBX" : "text");
    // Saving the loaded object must give the same text again, which also covers what Fields leaves
    // out, such as GUISelectedTab.
    EXPECT_EQ(Text(*Save(*loaded)), golden);
  }
}

TEST_F(YMultiParameterStoreTest, SavingClearsWhatTheModeAndValueModeDoNotUse) {
  // Each field below is given a value that is off its default, so that a field which is still in
  // the text or in memory after the save shows up. Only the randomizer flag belongs to Trigger and
  // survives.
  auto mp = Make();
  mp->mode = YMultiParameterMode::Trigger;
  mp->randomizer = true;
  mp->xyPad4Banks = true;
  mp->xyRatioPower = 2.0;
  mp->bankValuePower = 4.0;
  mp->vmExpression = YString("{x}");
  mp->vmExpressionToValue = YString("x");
  mp->SetBankCount(7);
  const std::string text = Text(*Save(*mp));
  EXPECT_EQ(text,
            R"(<MP Mode="Trigger" Randomizer="1" ValueMode="Percents" Speed="0" GUIEditorMode2="Normal")"
            R"( GUISameRow="0" ParameterRangesEnabled="0"/>)");
  // The save works on the object itself, not only on the text: the unused fields go back to their
  // defaults in memory, 3 for the ratio power and 1 for the bank value power. Both expressions go
  // because the value mode is Percents.
  EXPECT_FALSE(mp->xyPad4Banks);
  EXPECT_EQ(mp->xyRatioPower, 3.0);
  EXPECT_EQ(mp->bankValuePower, 1.0);
  EXPECT_TRUE(mp->vmExpression.IsEmpty());
  EXPECT_TRUE(mp->vmExpressionToValue.IsEmpty());

  // The randomizer flags belong to Trigger alone; loading them elsewhere clears them too.
  auto normal = Loaded(R"(<MP Mode="Switch" Randomizer="1" ActLikeRandomizer="1" ValueMode="By bank name" VMExpression="{x}"/>)");
  EXPECT_EQ(normal->mode, YMultiParameterMode::Switch);
  EXPECT_FALSE(normal->randomizer);
  EXPECT_FALSE(normal->actLikeRandomizer);
  // Value mode names load into a number, 3 for this one. As it is not the expression mode, the
  // stored VMExpression is dropped on loading too.
  EXPECT_EQ(normal->valueMode, 3);
  EXPECT_TRUE(normal->vmExpression.IsEmpty());
}

TEST_F(YMultiParameterStoreTest, BankNamesAreWrittenOnlyWhereTheyAreNotEmpty) {
  // Meter also stores bank data, so the bank rules are not tied to the Banks mode alone.
  auto mp = Make();
  mp->mode = YMultiParameterMode::Meter;
  mp->SetBankCount(3);
  mp->ResizeBankNames();
  mp->GetBankNames().Items()[0] = YString("One");
  mp->GetBankNames().Items()[2] = YString("Three");
  const std::string text = Text(*Save(*mp));
  // The number in a key is the index of the bank, not a running count of written names: with bank
  // 1 empty, the third name is still BankName2 and so returns to its own bank.
  EXPECT_NE(text.find(R"(BankCount="3" BankName0="One" BankName2="Three" ParameterRangesEnabled="0")"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("BankName1"), std::string::npos);
  EXPECT_EQ(text.find("BankNameCheck"), std::string::npos);
}

TEST_F(YMultiParameterStoreTest, NameGroupAndInfoLoseTheirBlanks) {
  // Blanks here include the tab in front of the group, and they go from both ends.
  auto loaded = Loaded("<MP Name=\"  Drive \" Group=\"\tAmp \" Info=\" i \" VMExpression=\" kept \"/>");
  EXPECT_EQ(loaded->name.ToUTF8(), "Drive");
  EXPECT_EQ(loaded->group.ToUTF8(), "Amp");
  EXPECT_EQ(loaded->info.ToUTF8(), "i");

  // A save writes the name as it stands and trims it in memory afterwards.
  auto mp = Make();
  mp->name = YString(" Drive ");
  const std::string text = Text(*Save(*mp));
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with the untrimmed name.
  EXPECT_EQ(text.rfind(R"(<MP Name=" Drive " Mode="Normal")", 0), 0u) << text;
  EXPECT_EQ(mp->name.ToUTF8(), "Drive");
}

// ---- what is loaded ----

TEST_F(YMultiParameterStoreTest, ModesLoadByNameIgnoringCaseAndUnknownNamesGiveTheFirst) {
  auto banks = Loaded(R"(<MP Mode="banks"/>)");
  EXPECT_EQ(banks->mode, YMultiParameterMode::Banks);
  // With no BankCount key a Banks item gets 4 banks, and the name lists are sized to match even
  // though no name is stored.
  EXPECT_EQ(banks->GetBankCount(), 4);
  ASSERT_EQ(banks->GetBankNames().Count(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(banks->GetBankNames()[i].IsEmpty());
  EXPECT_FALSE(banks->cyclicMode);
  EXPECT_EQ(banks->xyRatioPower, 3.0);
  EXPECT_EQ(banks->bankValuePower, 1.0);

  struct Case {
    const char* xml;
    YMultiParameterMode mode;
    int32_t valueMode;
  };
  // Names must match as a whole, with only the case ignored: "Bank" and "Percent" are beginnings
  // of real names and "3" is a number, and all of them fall back to the first entry. Value mode 9
  // is the expression mode.
  const Case cases[] = {
      {R"(<MP Mode="METER" ValueMode="expression"/>)", YMultiParameterMode::Meter, 9},
      {R"(<MP Mode="" ValueMode=""/>)", YMultiParameterMode::Normal, 0},
      {R"(<MP Mode="Bank" ValueMode="Percent"/>)", YMultiParameterMode::Normal, 0},
      {R"(<MP Mode="3"/>)", YMultiParameterMode::Normal, 0},
      {R"(<MP/>)", YMultiParameterMode::Normal, 0},
  };
  for (const Case& c : cases) {
    auto mp = Loaded(c.xml);
    EXPECT_EQ(mp->mode, c.mode) << c.xml;
    EXPECT_EQ(mp->valueMode, c.valueMode) << c.xml;
  }
}

TEST_F(YMultiParameterStoreTest, TheLoadedDefaultValueIsTheReferenceOfTheValue) {
  // With only DefaultValue stored, the value becomes 0.3 as well, not the 0.5 of a new
  // MultiParameter. The default must therefore be loaded before the value, which uses it when its
  // own key is missing.
  auto mp = Loaded(R"(<MP DefaultValue="0.3"/>)");
  EXPECT_DOUBLE_EQ(mp->GetValueParameter().GetSetting()->GetDefault(), 0.3);
  EXPECT_DOUBLE_EQ(mp->GetValueParameter().GetSetting()->GetValue(), 0.3);
  EXPECT_DOUBLE_EQ(Loaded(R"(<MP DefaultValue="0.3" Value="0.9"/>)")->GetValueParameter().GetSetting()->GetValue(), 0.9);

  // A Value equal to its default is not written, whatever the default is.
  mp->GetValueParameter().GetSetting()->SetValue(0.3);
  const std::string text = Text(*Save(*mp));
  EXPECT_NE(text.find(R"(DefaultValue="0.3")"), std::string::npos) << text;
  // The leading blank keeps the search from matching inside DefaultValue=, and the equals sign
  // keeps it from matching ValueMode=.
  EXPECT_EQ(text.find(" Value="), std::string::npos) << text;
}

TEST_F(YMultiParameterStoreTest, BankCountsOutsideOneTo128AreLimitedBeforeNamesAndValues) {
  struct Case {
    const char* count;
    int32_t banks;
  };
  // A text that is no number reads as 0; one beyond the doubles is not finite and counts as missing.
  const Case cases[] = {{"0", 1}, {"1000", 128}, {"-5", 1}, {"129", 128}, {"nan", 1}, {"1e999", 4}, {"6", 6}};
  // Traced through the limits: "nan" reads as 0 and is raised to 1, "129" is lowered to 128, while
  // "1e999" counts as missing and gives the usual 4 rather than 128.
  for (const Case& c : cases) {
    // BankName500 lies past the largest bank count and must be ignored for each of these counts.
    // The link announces doubles but has no bytes, so its bank values must come out sane without
    // any data.
    auto mp = Loaded(std::string(R"(<MP Mode="Banks" BankCount=")") + c.count + R"(" BankName0="x" BankName500="y">)" +
                     R"(<Parameter ParameterName="A" ExtRes="1"/></MP>)");
    EXPECT_EQ(mp->GetBankCount(), c.banks) << c.count;
    EXPECT_TRUE(IsSane(*mp)) << c.count;
    // Bank 0 exists in each case because the count never drops below 1, so its name is there to
    // check.
    EXPECT_EQ(mp->GetBankNames()[0].ToUTF8(), "x");
  }
}

TEST_F(YMultiParameterStoreTest, ParameterRangesFollowTheKeyAndThePresenceOfLinks) {
  struct Case {
    const char* xml;
    bool enabled;
  };
  // Without the key, having a link decides. A stored 0 wins over the links, but a stored 1 has no
  // effect when there are none. The text "nan" reads as 0 and so turns the ranges off, where a
  // missing key would turn them on.
  const Case cases[] = {
      {R"(<MP/>)", false},
      {R"(<MP><Parameter ParameterName="A"/></MP>)", true},
      {R"(<MP ParameterRangesEnabled="0"><Parameter ParameterName="A"/></MP>)", false},
      {R"(<MP ParameterRangesEnabled="1"/>)", false},
      {R"(<MP ParameterRangesEnabled="nan"><Parameter ParameterName="A"/></MP>)", false},
  };
  for (const Case& c : cases) {
    auto mp = Make();
    // The object starts with the opposite of the expected state, so a load that left the flag
    // alone would fail each case.
    mp->SetParameterRangesEnabled(!c.enabled);
    std::unique_ptr<YXMLItem> item = Parse(c.xml);
    ASSERT_NE(item, nullptr);
    // The first pass alone decides: the links come later.
    StoreMultiParameter(*mp, YStoreContext{0, item.get()});
    EXPECT_EQ(mp->GetParameterRangesEnabled(), c.enabled) << c.xml;
  }
}

// ---- links and bank values ----

TEST_F(YMultiParameterStoreTest, OlderLinksHoldFloatsAndShortValuesLoadZeroWhereTheyEnd) {
  const float floats[3] = {0.25f, 0.5f, 0.75f};
  // Twelve bytes without ExtRes are three floats for four banks: banks 0 to 2 take 0.25, 0.5 and
  // 0.75, which a float holds exactly, and bank 3 gets 0 because the data ends before it.
  std::unique_ptr<YXMLItem> item = BanksItem(4, floats, sizeof floats, false);
  auto mp = Make();
  Load(*mp, *item);
  ASSERT_EQ(mp->GetLinks().Count(), 1);
  const double* values = mp->GetLinks()[0]->GetBankValues();
  EXPECT_EQ(values[0], 0.25);
  EXPECT_EQ(values[1], 0.5);
  EXPECT_EQ(values[2], 0.75);
  EXPECT_EQ(values[3], 0.0);
  EXPECT_EQ(values[4], 0.5) << "beyond the bank count a link keeps its start value";
  EXPECT_TRUE(mp->GetLinks()[0]->GetInterpolate());

  // Doubles that cover a bank only in part leave it at 0.
  const double doubles[2] = {0.125, 0.875};
  // Twelve bytes of doubles hold the first value and half of the second. Bank 0 gets 0.125, and
  // bank 1 gets 0 rather than a number put together from four bytes.
  item = BanksItem(3, doubles, 12, true);
  Load(*mp, *item);
  ASSERT_EQ(mp->GetLinks().Count(), 1) << "a load replaces the links";
  EXPECT_EQ(mp->GetLinks()[0]->GetBankValues()[0], 0.125);
  EXPECT_EQ(mp->GetLinks()[0]->GetBankValues()[1], 0.0);
}

TEST_F(YMultiParameterStoreTest, BankValuesLoadWithinZeroToOneAndNonFiniteOnesAsZero) {
  // Finite values are limited to the nearer end, so 1.7 becomes 1 and -0.2 becomes 0. Values that
  // are not finite become 0 whatever their sign, so positive infinity does not end up as 1.
  const double stored[6] = {1.7, -0.2, kNaN, kInf, -kInf, 0.4};
  const double expected[6] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.4};
  for (bool throughYBX : {false, true}) {
    std::unique_ptr<YXMLItem> item = BanksItem(6, stored, sizeof stored, true);
    if (throughYBX) item = ThroughYBX(*item);
    ASSERT_NE(item, nullptr);
    auto mp = Make();
    Load(*mp, *item);
    ASSERT_EQ(mp->GetLinks().Count(), 1);
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(mp->GetLinks()[0]->GetBankValues()[k], expected[k]) << k;
  }
  // Floats that are not finite as well.
  const float floats[2] = {std::numeric_limits<float>::quiet_NaN(), 2.0f};
  // With ExtRes off the eight bytes are two floats, one for each bank; the limits apply to them in
  // the same way, so 2 becomes 1.
  std::unique_ptr<YXMLItem> item = BanksItem(2, floats, sizeof floats, false);
  auto mp = Make();
  Load(*mp, *item);
  EXPECT_EQ(mp->GetLinks()[0]->GetBankValues()[0], 0.0);
  EXPECT_EQ(mp->GetLinks()[0]->GetBankValues()[1], 1.0);
}

TEST_F(YMultiParameterStoreTest, LinksOfModesBelowBanksKeepTheirStartValues) {
  const double stored[4] = {0.1, 0.2, 0.3, 0.4};
  std::unique_ptr<YXMLItem> item = BanksItem(4, stored, sizeof stored, true);
  // The item is built for Banks and then switched to Normal, so the bank bytes, ExtRes and
  // BankCount are still there and must be ignored because of the mode alone.
  item->SetAttribute(YHashedName(YString("Mode")), YVariant(YString("Normal")));
  item->GetFirstSubitem()->SetAttribute(YHashedName(YString("Interpolate")), YVariant(false));
  auto mp = Make();
  Load(*mp, *item);
  ASSERT_EQ(mp->GetLinks().Count(), 1);
  YParameterLink& link = *mp->GetLinks()[0];
  for (int32_t k = 0; k < YParameterLink::kBankCount; ++k) ASSERT_EQ(link.GetBankValues()[k], 0.5) << k;
  // The stored Interpolate of 0 is ignored like the bank values, while the target name is still
  // read and resolved.
  EXPECT_TRUE(link.GetInterpolate());
  EXPECT_EQ(link.GetTargetIndex(), plugin.FindParameterByTarget(YString("A")));

  // Saving such a link writes no bank part and puts its values back.
  link.GetBankValues()[0] = 0.9;
  link.SetInterpolate(false);
  const std::string text = Text(*Save(*mp));
  EXPECT_NE(text.find(R"(<Parameter ParameterName="A" FullRange="0"/>)"), std::string::npos) << text;
  // Like the attribute pass, the link pass changes the object while saving: the 0.9 and the
  // switched off interpolation set above are back at their start values afterwards.
  EXPECT_EQ(link.GetBankValues()[0], 0.5);
  EXPECT_TRUE(link.GetInterpolate());
}

TEST_F(YMultiParameterStoreTest, LoadingLinksAttachesThemAndRefreshesTheMultiParameter) {
  auto mp = Make();
  // The suspended state and the old link to B are set up so that the load has something to undo.
  mp->SetSuspended(true);
  AddLink(*mp, "B");
  std::unique_ptr<YXMLItem> item =
      Parse(R"(<MP Value="0.8"><Parameter ParameterName="A"/><Other ParameterName="B"/><Parameter ParameterName="B"/></MP>)");
  ASSERT_NE(item, nullptr);
  Load(*mp, *item);
  // The Other item is skipped because its name is not the link key, and the link from before the
  // load is gone: two links remain, where appending would give three.
  ASSERT_EQ(mp->GetLinks().Count(), 2);
  // The room is made for exactly the number of links in the item, so a load leaves no spare
  // capacity.
  EXPECT_EQ(mp->GetLinks().Capacity(), 2);
  EXPECT_EQ(mp->GetLinks()[0]->GetParameterName().ToUTF8(), "A");
  EXPECT_EQ(mp->GetLinks()[1]->GetParameterName().ToUTF8(), "B");
  EXPECT_EQ(mp->GetLinks()[0]->GetOwner(), &plugin);
  // These two show that the link pass ends by refreshing the MultiParameter: it is no longer
  // suspended, and its output follows the loaded Value of 0.8.
  EXPECT_FALSE(mp->IsSuspended());
  EXPECT_DOUBLE_EQ(mp->outputValue, 0.8);

  // A component that is not a MultiParameter stores plain links under the same key.
  YPluginComponent component(&plugin);
  // The same item is read here by the base component, which takes the two links and has no use for
  // the Value attribute.
  component.StoreLinks(YStoreContext{0, item.get()});
  ASSERT_EQ(component.GetLinks().Count(), 2);
  YXMLItem saved(YString("C"));
  component.StoreLinks(YStoreContext{YStoreContext::kSaving, &saved});
  EXPECT_EQ(CompactText(saved, "C"),
            R"(<C><Parameter ParameterName="A" FullRange="0"/><Parameter ParameterName="B" FullRange="0"/></C>)");
}

TEST_F(YMultiParameterStoreTest, LinkListsClearFirstOnlyWhenAsked) {
  auto mp = Rich();
  std::unique_ptr<YXMLItem> saved = Save(*mp);
  YParameterLinkList links;
  // The list is not the one inside mp. The MultiParameter is passed so that its mode and bank
  // count decide how the bank values are read. Without clearing, two loads of two links give four.
  StoreMultiParameterLinkList(YStoreContext{0, saved.get()}, links, YString("Parameter"), false, &plugin, *mp);
  StoreMultiParameterLinkList(YStoreContext{0, saved.get()}, links, YString("Parameter"), false, &plugin, *mp);
  EXPECT_EQ(links.Count(), 4);
  StoreMultiParameterLinkList(YStoreContext{0, saved.get()}, links, YString("Parameter"), true, &plugin, *mp);
  ASSERT_EQ(links.Count(), 2);
  // The second bank value of the first link comes back because mp is in Banks mode with three
  // banks.
  EXPECT_EQ(links[0]->GetBankValues()[1], 0.25);
  EXPECT_FALSE(links[1]->GetInterpolate());
}

// A list holds at most kMaxLinks links: an item that would pass it (with the links a load keeps) is
// refused before a link is made or an old one dropped, by each of the three link loads.
TEST_F(YMultiParameterStoreTest, TooManyLinksAreRefusedAndTheOldOnesKept) {
  constexpr int32_t kMax = YParameterLinkList::kMaxLinks;
  // The subitems are left bare, since the refusal depends only on how many there are.
  const auto itemWith = [](int32_t links) {
    auto item = std::make_unique<YXMLItem>(YString("MP"));
    for (int32_t i = 0; i < links; ++i) item->AppendSubitem(YString("Parameter"));
    return item;
  };
  const std::unique_ptr<YXMLItem> overTheLimit = itemWith(kMax + 1);
  // This item would fit into an empty list; only together with the two links already there does it
  // pass the limit, by one.
  const std::unique_ptr<YXMLItem> overWithTheKeptTwo = itemWith(kMax - 1);
  auto mp = Make();
  AddLink(*mp, "A");
  AddLink(*mp, "B");
  YPluginComponent component(&plugin);
  const YString key("Parameter");
  const struct {
    const char* load;
    std::function<void()> run;
  } cases[] = {
      {"MultiParameter::StoreLinks", [&] { mp->StoreLinks(YStoreContext{0, overTheLimit.get()}); }},
      {"component StoreLinks", [&] { component.StoreLinks(YStoreContext{0, overTheLimit.get()}); }},
      {"list, cleared first",
       [&] { StoreMultiParameterLinkList(YStoreContext{0, overTheLimit.get()}, mp->GetLinks(), key, true, &plugin, *mp); }},
      {"list, kept links count",
       [&] { StoreMultiParameterLinkList(YStoreContext{0, overWithTheKeptTwo.get()}, mp->GetLinks(), key, false, &plugin, *mp); }},
      {"plain list, kept links count",
       [&] { StoreLinkList(YStoreContext{0, overWithTheKeptTwo.get()}, mp->GetLinks(), key, false, &plugin); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.load);
    // If nothing is thrown, this text stays and the comparison below fails with a readable
    // message.
    std::string message = "<no exception>";
    try {
      c.run();
    } catch (const YException& e) {
      message = e.GetMessage().ToUTF8();
    }
    EXPECT_EQ(message, "More than 16384 links in one list (item 'MP').");
    // Checked after each case, because all the cases share mp and component: a case that dropped
    // or added a link would also change the starting point of the next one.
    ASSERT_EQ(mp->GetLinks().Count(), 2);
    EXPECT_EQ(mp->GetLinks()[0]->GetParameterName().ToUTF8(), "A");
    EXPECT_EQ(mp->GetLinks()[1]->GetParameterName().ToUTF8(), "B");
    EXPECT_EQ(component.GetLinks().Count(), 0);
  }
  // Up to the limit with the kept ones loads.
  const std::unique_ptr<YXMLItem> three = itemWith(3);
  // Two kept links and three new ones are far below the limit, so the load appends them and the
  // capacity grows to exactly 5.
  StoreMultiParameterLinkList(YStoreContext{0, three.get()}, mp->GetLinks(), key, false, &plugin, *mp);
  EXPECT_EQ(mp->GetLinks().Count(), 5);
  EXPECT_EQ(mp->GetLinks().Capacity(), 5);
}

// ---- damaged items ----

// Golden trees with bytes, attribute texts and binary values replaced at random, then every attribute
// in turn given values of other kinds: each either loads into a sane MultiParameter that saves
// again, or throws YException.
TEST_F(YMultiParameterStoreTest, DamagedItemsLoadSanelyOrThrow) {
  // Each golden covers a different set of rules: Banks with links and names, Trigger with an
  // expression on its link, and a Meter item written by hand.
  std::vector<std::string> golden;
  golden.push_back(Text(*Save(*Rich())));
  {
    auto trigger = Make();
    trigger->mode = YMultiParameterMode::Trigger;
    trigger->randomizer = trigger->actLikeRandomizer = true;
    trigger->editor.color = 0xFF00FF00;
    AddLink(*trigger, "A").SetExpression(YString("x*p1"));
    trigger->GetLinks()[0]->SetExpressionEnabled(true);
    golden.push_back(Text(*Save(*trigger)));
  }
  // This one is not made by Save because it uses GUIEditorMode, where the saved goldens have
  // GUIEditorMode2, and bank values without ExtRes, which are read as floats.
  golden.push_back(R"(<MP Mode="Meter" BankCount="2" GUIEditorMode="XY-pad big" GUIColor="FF000080">)"
                   R"(<Parameter ParameterName="B">$AACAPwAAAD8=</Parameter></MP>)");

  // The list mixes numbers that overflow a double, numbers one past either end of a 32-bit
  // integer, valid names in the wrong place, and short and long binary texts.
  XMLMutator mutator(3301, {"nan", "inf", "-inf", "1e999", "-1e999", "", "banks", "Expression", "-5", "1000",
                            "2147483648", "-2147483649", "$AAAA", "$" + std::string(2000, 'A'), "XY", "#", "x"});
  // Every other round that edits no attribute replaces a binary value (short, long and all ones, not
  // Base64, empty) instead of a byte.
  const auto binary = [](std::string& xml, int32_t round) {
    if (round % 8 != 0) return false;
    // This finds the first binary value of the text. A golden without one, such as Trigger, gives
    // false, which tells the caller that nothing was replaced.
    const size_t start = xml.find(">$");
    if (start == std::string::npos) return false;
    const size_t end = xml.find('<', start);
    const char* replacements[] = {"$AA", "$----------------------------------------------------", "zz", ""};
    // The closing bracket of the tag stays and only the text up to the next tag is exchanged. The
    // choice moves on every eight rounds: round 0 takes the first replacement, round 16 the third,
    // since 16 / 8 = 2.
    xml.replace(start + 1, end - start - 1, replacements[(round / 8) % 4]);
    return true;
  };
  int32_t loaded = 0;
  // Only YException counts as a proper refusal; another exception type escapes and fails the test.
  // An item that does load must also be able to save again.
  const auto check = [&](YXMLItem& item, const std::string& what) {
    auto mp = Make();
    try {
      Load(*mp, item);
    } catch (const YException&) {
      return;
    }
    ++loaded;
    EXPECT_TRUE(IsSane(*mp)) << what;
    EXPECT_NO_THROW(Save(*mp)) << what;
  };
  for (int32_t round = 0; round < 1500; ++round) {
    // The goldens take turns by round modulo three, so each of them gets 500 rounds.
    const std::string xml = mutator.Mutate(golden[static_cast<size_t>(round) % golden.size()], round, binary);
    std::unique_ptr<YXMLItem> item = XMLMutator::ParseOrNull(xml);
    // Text that is no longer XML never reaches the store, so it says nothing about loading and is
    // passed over.
    if (item == nullptr) continue;
    check(*item, xml);
    // Every tenth round the same damaged item is also sent through the binary form, which may keep
    // values in another way than the text does.
    if (round % 10 == 0) {
      if (std::unique_ptr<YXMLItem> binaryForm = ThroughYBX(*item)) check(*binaryForm, "YBX of " + xml);
    }
  }
  // Without this the test could pass with each item refused or unparsable and no loaded state ever
  // checked.
  EXPECT_GT(loaded, 500);

  // Attribute kinds the text form cannot make: non-finite doubles and floats, wide integers, buffers.
  const uint8_t bytes[3] = {1, 2, 3};
  YVariant buffer;
  buffer.SetBuffer(bytes, sizeof bytes, false);
  const YVariant kinds[] = {YVariant(kNaN), YVariant(kInf), YVariant(-kInf), YVariant(std::numeric_limits<float>::quiet_NaN()),
                            YVariant(int64_t{1} << 40), YVariant(int32_t{-7}), YVariant(int8_t{1}), YVariant(1e300),
                            YVariant(YString("Banks")), buffer};
  for (const std::string& xml : golden) {
    std::unique_ptr<YXMLItem> item = Parse(xml);
    ASSERT_NE(item, nullptr);
    // The item itself and its direct subitems are damaged, so the attributes of the links get
    // their turn as well as those of the MultiParameter.
    std::vector<YXMLItem*> items{item.get()};
    for (YXMLItem* child = item->GetFirstSubitem(); child != nullptr; child = child->GetNext()) items.push_back(child);
    for (YXMLItem* target : items) {
      for (YXMLAttribute* attribute = target->GetAttributes().GetFirst(); attribute != nullptr; attribute = attribute->GetNext()) {
        // The copy must be taken before the first Assign, which overwrites the value in place.
        // Putting it back after the last kind means that only one attribute is wrong at a time.
        const YVariant original(attribute->GetValue());
        for (const YVariant& kind : kinds) {
          attribute->GetValue().Assign(kind);
          check(*item, xml + " with " + attribute->GetName().GetName().ToString().ToUTF8());
        }
        attribute->GetValue().Assign(original);
      }
    }
  }
}

}  // namespace
