// The product's MultiParameters by name: names give their numbers and "mp[Group/Name]" terms become
// numbered ones, in a description too; a colliding, empty or unknown name is refused; and the
// product itself names every MultiParameter once, the chain's source and the engine alike, with the
// names its code addresses.
#include "product/MultiParameterNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "product/CustomPlugin.h"

namespace {

// Three names that overlap in part: "Input" occurs in two groups, "Compressor" holds two names,
// and "DRY/WET" has a slash of its own, so a full name cannot be split at its last slash.
MultiParameterNames Sample() {
  MultiParameterNames names;
  names.Add(1, "PREAMP", "Input");
  names.Add(2, "Compressor", "Input");
  names.Add(3, "Compressor", "DRY/WET");
  return names;
}

// Reads a chain's XML text into names. The text comes by value because AttachMemory is given a
// writable pointer, and the copy lives until the names have been read. What FromChain refuses is
// thrown on to the caller.
MultiParameterNames ChainNames(std::string text) {
  YXMLItem root;
  YMemoryStream stream;
  stream.AttachMemory(text.data(), static_cast<int64_t>(text.size()));
  EXPECT_TRUE(root.ParseText(stream).IsComplete());
  return MultiParameterNames::FromChain(root);
}

}  // namespace

TEST(MultiParameterNamesTest, NamesGiveTheirNumbersAndTermsBecomeNumbers) {
  const MultiParameterNames names = Sample();
  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(names.Number("PREAMP/Input"), 1);
  EXPECT_EQ(names.Number("Compressor/Input"), 2);
  EXPECT_EQ(names.Find("Input"), 0) << "a name alone is no name: the group tells the sections apart";
  EXPECT_EQ(names.Find("compressor/input"), 0) << "names are compared exactly";
  // The prefix is only what is written before the number; the terms themselves start with "mp[" in
  // both forms. With "mp" the term for number 2 becomes mp2, with "mp:" the one for number 3
  // becomes mp:3. Text around a term, such as ">0.5?", is kept.
  const struct {
    const char* text;
    const char* prefix;
    const char* resolved;
  } cases[] = {
      {"x*mp[Compressor/Input]", "mp", "x*mp2"},
      {"mp[PREAMP/Input]>0.5?mp[Compressor/DRY/WET]:mp[PREAMP/Input]", "mp", "mp1>0.5?mp3:mp1"},
      {"mp[Compressor/DRY/WET]/Visible", "mp:", "mp:3/Visible"},
      {"0.5+(x-0.5)*mp34", "mp", "0.5+(x-0.5)*mp34"},  // a numbered term stays as written
      {"", "mp", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(names.Resolve(c.text, c.prefix), c.resolved) << c.text;

  // Runs of blanks are one space, as the XML reader folds them in the outline.
  MultiParameterNames spaced = Sample();
  // The name added with two blanks is found under its spelling with one, and adding that spelling
  // again collides with it although the number is another.
  spaced.Add(4, "British", "Peak  gain");
  EXPECT_EQ(spaced.Number("British/Peak gain"), 4);
  EXPECT_THROW(spaced.Add(5, "British", "Peak gain"), YException);
}

// Two ways of counting meet here: the item names that NumberItems writes start at 0, the numbers
// that names give start at 1. So "Mix" becomes item MultiParameter2 and stays number 3. The item
// "Other" takes no place in either count.
TEST(MultiParameterNamesTest, UnnumberedChainItemsAreNumberedByTheirPlace) {
  std::string text =
      R"(<YQRSsettings><MultiParameters><MultiParameter Name="In" Group="A"/><MultiParameter Name="Out" Group="A"/>)"
      R"(<Other/><MultiParameter Name="Mix" Group="B"/></MultiParameters></YQRSsettings>)";
  YXMLItem root;
  YMemoryStream stream;
  stream.AttachMemory(text.data(), static_cast<int64_t>(text.size()));
  ASSERT_TRUE(root.ParseText(stream).IsComplete());
  // Taken before NumberItems renames the items in place, so that the numbers by place can be
  // compared with the written ones.
  const MultiParameterNames before = MultiParameterNames::FromChain(root);
  MultiParameterNames::NumberItems(root);
  const MultiParameterNames after = MultiParameterNames::FromChain(root);
  std::vector<std::string> items;
  for (const YXMLItem* item = root.FindSubitem(YString("MultiParameters"))->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    items.push_back(item->GetName().ToUTF8());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"MultiParameter0", "MultiParameter1", "Other", "MultiParameter2"}));
  for (const MultiParameterNames* names : {&before, &after}) {
    EXPECT_EQ(names->Number("A/In"), 1);
    EXPECT_EQ(names->Number("A/Out"), 2);
    EXPECT_EQ(names->Number("B/Mix"), 3);
  }
}

// What a term becomes depends on where it stands. In the description's own text it turns into the
// number and the name without its group, so mp[PREAMP/Input] gives "1 Input"; in a control's
// target it turns into the bare number.
TEST(MultiParameterNamesTest, ADescriptionsNamesBecomeTheirNumbers) {
  std::string text =
      R"(<plugin multi="3">PRE mp[PREAMP/Input] MIX mp[Compressor/DRY/WET])"
      R"(<control target="mp[Compressor/Input]" pos="1,2"/><control target="a"/><control target="7"/><other target="mp[x]"/></plugin>)";
  YXMLItem description;
  YMemoryStream stream;
  stream.AttachMemory(text.data(), static_cast<int64_t>(text.size()));
  ASSERT_TRUE(description.ParseText(stream).IsComplete());
  // The description's multi of 3 has to match the three names in Sample, or this call would throw
  // as the one further down does.
  Sample().ResolveDescription(description);
  EXPECT_EQ(description.GetValue().ToString().ToUTF8(), "PRE 1 Input MIX 3 DRY/WET");
  std::vector<std::string> targets;
  // The walk takes in the item "other" as well: its target names nothing known, yet it stays as
  // written and raises no error. A control's plain 7 also passes, although there are only three
  // names.
  for (const YXMLItem* item = description.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    targets.push_back(item->GetAttributeText(YHashedName(YString("target")), YString()).ToUTF8());
  }
  EXPECT_EQ(targets, (std::vector<std::string>{"2", "a", "7", "mp[x]"})) << "only the controls' targets are names";

  // A description that makes another count of MultiParameters than the chain names.
  text = R"(<plugin multi="4"/>)";
  YXMLItem miscounted;
  // Assigning to the string may have moved its characters and changed its length, so the stream is
  // attached afresh.
  stream.AttachMemory(text.data(), static_cast<int64_t>(text.size()));
  ASSERT_TRUE(miscounted.ParseText(stream).IsComplete());
  try {
    Sample().ResolveDescription(miscounted);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "the description makes '4' MultiParameters (\"multi\") and the chain has 3");
  }
}

// Each case is a function, so one loop can catch what adding, looking up, resolving and reading a
// chain throw. Sample makes new names for each call, so no case sees what another has added.
TEST(MultiParameterNamesTest, ACollidingEmptyOrUnknownNameIsRefused) {
  const struct {
    const char* what;
    std::function<void()> run;
    // A fragment that the exception's message has to contain, not necessarily the whole of it.
    const char* message;
  } cases[] = {
      {"two the same", [] { Sample().Add(4, "PREAMP", "Input"); }, "MultiParameters 1 and 4 are both named 'PREAMP/Input'"},
      {"no name", [] { Sample().Add(4, "PREAMP", ""); }, "MultiParameter 4 has no name"},
      {"no group", [] { Sample().Add(4, "", "Input"); }, "MultiParameter 4 has no group"},
      {"unknown", [] { (void)Sample().Number("PREAMP/Output"); }, "no MultiParameter named 'PREAMP/Output'"},
      {"unknown term", [] { (void)Sample().Resolve("x*mp[PREAMP/Output]", "mp"); }, "no MultiParameter named 'PREAMP/Output'"},
      {"unclosed term", [] { (void)Sample().Resolve("x*mp[PREAMP/Input", "mp"); }, "that no ']' closes"},
      {"a chain's collision",
       [] {
         (void)ChainNames(
             R"(<YQRSsettings><MultiParameters><MultiParameter0 Name="Mix" Group="A"/><MultiParameter7 Name="Mix" Group="A"/>)"
             R"(</MultiParameters></YQRSsettings>)");
       },
       "MultiParameters 1 and 8 are both named 'A/Mix'"},
      {"a chain numbering some items",
       [] {
         // Parsed here and not through ChainNames, because NumberItems needs the tree itself. The
         // first item carries no number and the second does, which is the mixture to be refused.
         std::string text =
             R"(<YQRSsettings><MultiParameters><MultiParameter Name="Mix" Group="A"/><MultiParameter1 Name="Dry" Group="A"/>)"
             R"(</MultiParameters></YQRSsettings>)";
         YXMLItem root;
         YMemoryStream stream;
         stream.AttachMemory(text.data(), static_cast<int64_t>(text.size()));
         // A failed ASSERT leaves only this function, not the test; the loop would then report "no
         // exception" as well.
         ASSERT_TRUE(root.ParseText(stream).IsComplete());
         MultiParameterNames::NumberItems(root);
       },
       "number every MultiParameter item or none"},
      {"a chain's item without a name",
       [] {
         (void)ChainNames(
             R"(<YQRSsettings><MultiParameters><MultiParameter2 Group="A"/></MultiParameters></YQRSsettings>)");
       },
       "MultiParameter 3 has no name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // An exception of another type is not caught here and would end the loop, leaving the later
      // cases untried.
      c.run();
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      EXPECT_NE(e.GetMessage().ToUTF8().find(c.message), std::string::npos) << e.GetMessage().ToUTF8();
      // The refusals share one code, so only the message tells a collision from an unknown name.
      EXPECT_EQ(e.GetCode(), kErrorInvalidData);
    }
  }
}

// Ties together three places that must agree: the initialised plug-in, the chain's source file and
// the names listed in corvane_names.
TEST(MultiParameterNamesTest, TheProductNamesEveryMultiParameterOnce) {
  RegisterCatalogueModules();
  auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  plugin->Initialize();
  const MultiParameterNames engine = MultiParameterNames::Of(*plugin);  // throws on a collision or a missing name
  ASSERT_EQ(engine.Count(), plugin->GetMultiParameterCount());

  // The chain's source, where the names are written, names the same numbers.
  std::ifstream file(CORVANE_PRODUCT_CHAIN_SOURCE, std::ios::binary);
  // Stops before an unreadable file is parsed as empty text, which would fail further on with less
  // telling messages.
  ASSERT_TRUE(file.good()) << CORVANE_PRODUCT_CHAIN_SOURCE;
  const MultiParameterNames source = ChainNames(std::string(std::istreambuf_iterator<char>(file), {}));
  // Equal counts rule out a name that only the source has; the loop then looks up each of the
  // engine's names in the source.
  EXPECT_EQ(source.Count(), engine.Count());
  for (int32_t i = 0; i < plugin->GetMultiParameterCount(); ++i) {
    YMultiParameter& multi = *plugin->GetMultiParameter(i);
    // The key is group, slash and name, and the number is one above the index. Number throws for a
    // name the source lacks, so the first such name ends the test.
    EXPECT_EQ(source.Number(multi.group.ToUTF8() + "/" + multi.name.ToUTF8()), i + 1);
  }

  // The names the product's code addresses are there, each of the kind that code expects.
  for (const char* name : corvane_names::kStyleSwitchers) {
    // Number throws for an unknown name, where Find would give 0 and so index -1. A MultiParameter
    // renamed in the chain but not in the list therefore fails here by name.
    YMultiParameter& multi = *plugin->GetMultiParameter(engine.Number(name) - 1);
    EXPECT_EQ(multi.mode, YMultiParameterMode::Banks) << name;
    EXPECT_EQ(multi.GetBankCount(), 3) << name;
  }
  for (const char* name : corvane_names::kMeters) {
    EXPECT_EQ(plugin->GetMultiParameter(engine.Number(name) - 1)->mode, YMultiParameterMode::Meter) << name;
  }
}
