// The parameter context menu: its entries, the show-menu hook and the two commands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/YModelTestSupport.h"
#include "gui/controls/menus/YMenuEntryArray.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YPromptRecorder.h"

namespace {

// Counts each parameter's ChangeEvent notifications.
class ChangeCounter final : public YEventReceiver {
 public:
  // Callbacks are cut before the counter is destroyed, so no parameter can call into a dead
  // receiver.
  ~ChangeCounter() override { DisconnectAll(); }
  void Watch(YParameterInterface& parameter) { parameter.ChangeEvent().AddCallback(this, &ChangeCounter::On); }
  void On(const YParameterEventArgs& args) { ++counts[args.parameter]; }
  // Keyed by object address: a lookup with a concrete parameter's pointer finds its count only if
  // that address equals the pointer carried in the event arguments.
  std::map<const void*, int> counts;
};

// Flattens each entry to "text|help text|icon|command", so a whole menu compares as a list of
// strings and a mismatch prints readably.
std::vector<std::string> Describe(const YMenuEntryArray& entries) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const YMenuEntry& e = *entries[i];
    rows.push_back(e.text.ToUTF8() + "|" + e.helpText.ToUTF8() + "|" + std::to_string(e.icon) + "|" +
                   std::to_string(e.command));
  }
  return rows;
}

const std::string kDefaultRow = "Default value|Resets the parameter to its default value.|116|1";
const std::string kHelpRow = "Help|Displays information about the parameter.|30|4";

// The hook is installed as a plain function and cannot capture the fixture, so its answer and the
// rows it saw live in globals that SetUp resets for each test.
int32_t gAnswer = 0;
std::vector<std::string> gMenus;
// Stands in for the user: records the offered rows and returns the preset command, where 0 means
// nothing was chosen.
int32_t AnswerMenu(YAudioPlugin&, YControl*, const YMenuEntryArray& entries) {
  for (const std::string& row : Describe(entries)) gMenus.push_back(row);
  return gAnswer;
}

class YAudioPluginParameterMenuTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    model_test::YSystemTest::SetUp();
    // Rows 0 to 2: a ring of three linked parameters; row 3 has a help text; "Solo" has no row.
    YRangeParameterOf<YValueSetting>* all[] = {&a, &b, &c, &helped, &solo};
    const char* names[] = {"A", "B", "C", "Helped", "Solo"};
    for (int i = 0; i < 5; ++i) {
      // With a range of 0 to 1 the default 0.25 is also 0.25 normalized, the number the reset test
      // expects.
      all[i]->GetSetting()->SetRange(0.0, 1.0);
      all[i]->GetSetting()->SetDefault(0.25);
      const YTinyString help(i == 3 ? YString("Sets the <value>level</value>.") : YString());
      DefineRangeParameter(*all[i], nullptr, YString(names[i]), YString(names[i]), help);
    }
    for (auto* p : {&a, &b, &c, &helped}) {
      YString prefix;
      plugin.AddParameter(p, prefix);
    }
    plugin.RebuildParameterTable();
    // The ring runs A, B, Solo, C and back to A. Solo sits in the middle without a table row, so a
    // walk that stopped there would never reach C.
    a.SetNextLinked(&b);
    b.SetNextLinked(&solo);
    solo.SetNextLinked(&c);
    c.SetNextLinked(&a);
    gMenus.clear();
    gAnswer = 0;
    previousHook_ = YAudioPlugin::SetParameterMenuHook(&AnswerMenu);
  }
  // The hook is static and outlives the fixture; without putting the earlier one back, later tests
  // would still get this one.
  void TearDown() override {
    YAudioPlugin::SetParameterMenuHook(previousHook_);
    model_test::YSystemTest::TearDown();
  }

  YRangeParameterOf<YValueSetting> a, b, c, helped, solo;
  // Declared after the parameters and therefore destroyed before them, as it was given pointers to
  // them.
  YAudioPlugin plugin;
  YPromptRecorder prompts;
  YAudioPlugin::ParameterMenuHook previousHook_ = nullptr;
};

TEST_F(YAudioPluginParameterMenuTest, EntriesOfferHelpOnlyWhereThereIsHelpText) {
  struct Case {
    int32_t index;
    std::vector<std::string> rows;
  };
  // Index 99 lies beyond the four rows, yet the Help entry is still offered there.
  const Case cases[] = {{0, {kDefaultRow}}, {3, {kDefaultRow, kHelpRow}}, {99, {kDefaultRow, kHelpRow}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    YMenuEntryArray entries;
    plugin.FillParameterMenu(c.index, entries);
    EXPECT_EQ(Describe(entries), c.rows);
  }
}

TEST_F(YAudioPluginParameterMenuTest, DefaultValueResetsTheWholeRingAndNotifiesEachOnce) {
  ChangeCounter counter;
  for (auto* p : {&a, &b, &c, &solo, &helped}) {
    // 0.9 differs from the default, so a reset shows; watching begins after these two calls, which
    // keeps them out of this parameter's count.
    p->SetNormalized(0.9);
    p->SetCurrentNormalized(0.9);
    counter.Watch(*p);
  }
  gAnswer = YAudioPlugin::kMenuCommandDefaultValue;
  // Starts at row 1, B, so the reset has to pass Solo and wrap round through C to reach A.
  EXPECT_TRUE(plugin.ShowParameterMenu(1, nullptr));
  EXPECT_EQ(gMenus, (std::vector<std::string>{kDefaultRow}));
  for (auto* p : {&a, &b, &c}) {
    EXPECT_DOUBLE_EQ(p->GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(p->GetCurrentNormalized(), 0.25);
    EXPECT_EQ(counter.counts[p], 1);
  }
  // Without a row of its own a linked parameter is passed over; outside the ring nothing moves.
  EXPECT_DOUBLE_EQ(solo.GetNormalized(), 0.9);
  EXPECT_EQ(counter.counts[&solo], 0);
  EXPECT_DOUBLE_EQ(helped.GetNormalized(), 0.9);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(YAudioPluginParameterMenuTest, HelpShowsThePreludeAndTheTextTitledHelp) {
  struct Case {
    int32_t index;
    std::string text;
  };
  // Index -1 has no row, and the text after the prelude is then "0".
  for (const Case& c : {Case{3, "Sets the <value>level</value>."}, Case{-1, "0"}}) {
    SCOPED_TRACE(c.index);
    prompts.clear();
    plugin.ExecuteParameterMenuCommand(c.index, YAudioPlugin::kMenuCommandHelp, 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, "information");
    EXPECT_EQ(prompts.shown()[0].title, "Help");
    EXPECT_EQ(prompts.shown()[0].text, YAudioPlugin::GetHelpPrelude().ToUTF8() + c.text);
  }
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(YAudioPlugin::GetHelpPrelude().ToUTF8().rfind("<tagset name=\"name\"><l1><cred></tagset>", 0), 0u);
}

TEST_F(YAudioPluginParameterMenuTest, OtherCommandsAndNoChoiceChangeNothing) {
  a.SetNormalized(0.9);
  // None of these is 1 (default value) or 4 (help), the two commands the menu offers.
  for (int32_t command : {0, 2, 3, 5, -1}) plugin.ExecuteParameterMenuCommand(0, command, 0);
  plugin.ExecuteParameterMenuCommand(99, YAudioPlugin::kMenuCommandDefaultValue, 0);
  EXPECT_TRUE(plugin.ShowParameterMenu(0, nullptr));  // the hook answers 0
  YAudioPlugin::SetParameterMenuHook(nullptr);
  EXPECT_TRUE(plugin.ShowParameterMenu(0, nullptr));  // no menu at all
  EXPECT_DOUBLE_EQ(a.GetNormalized(), 0.9);
  EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
