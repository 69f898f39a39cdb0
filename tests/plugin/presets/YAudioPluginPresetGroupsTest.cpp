// The plug-in's preset groups read from its description, their look-up, and the plug-in options
// read beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system/YException.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/presets/YPresetTestSupport.h"

using preset_test::PresetPlugin;

namespace {

// The whole plug-in, group 0, has an entry in GroupIds but none in GroupMultiParameters, so group
// g is found at g - 1: group 2 reads element 1. Callers must pass 1 or more, since 0 would turn
// into a huge unsigned index.
std::vector<int32_t> Positions(PresetPlugin& plugin, int32_t group) {
  return plugin.Block().GroupMultiParameters[static_cast<size_t>(group - 1)];
}

// GroupModules is offset by one in the same way. Keys come back in stored order, so comparisons
// check the order as well as the content.
std::vector<std::string> ModuleKeys(PresetPlugin& plugin, int32_t group) {
  std::vector<std::string> keys;
  for (const YStoreModuleEntry& entry : plugin.Block().GroupModules[static_cast<size_t>(group - 1)])
    keys.push_back(entry.Key.ToUTF8());
  return keys;
}

// The message (and, with an empty context, nothing else) of what body throws.
template <typename Body>
std::string Thrown(Body&& body, int32_t* code = nullptr) {
  // Only YException is caught here; anything else escapes to the calling test.
  try {
    body();
  } catch (const YException& e) {
    EXPECT_EQ(e.GetContext().Length(), 0);
    if (code != nullptr) *code = e.GetCode();
    return e.GetMessage().ToUTF8();
  }
  // Matches none of the expected messages, so a body that fails to throw shows up as a failed
  // comparison.
  return "(nothing thrown)";
}

}  // namespace

TEST(YAudioPluginPresetGroupsTest, WithoutPresetIdsOnlyTheWholePluginIsAGroup) {
  PresetPlugin plugin;
  plugin.ReadPresetGroups();
  const YSettingsBlock& block = plugin.Block();
  ASSERT_EQ(block.GroupIds.Count(), 1);
  EXPECT_EQ(block.GroupIds[0].Length(), 0);
  // Both compare slots must have their own entry for group 0.
  for (int32_t slot : {0, 1}) {
    EXPECT_EQ(block.CurrentFolders[static_cast<size_t>(slot)][0].ToUTF8(), "");
    EXPECT_EQ(block.CurrentNames[static_cast<size_t>(slot)][0].ToUTF8(), "INIT");
  }
  EXPECT_TRUE(block.GroupMultiParameters.empty());
  EXPECT_TRUE(block.GroupModules.empty());
}

TEST(YAudioPluginPresetGroupsTest, DescriptionsGiveGroupsInDocumentOrder) {
  struct Case {
    const char* name;
    const char* positions;
    const char* modules;
    std::vector<int32_t> expectedPositions;
    std::vector<std::string> expectedModules;
  };
  // Positions are one-based in the text and zero-based once stored, in the order written: "3,
  // 1,,5" gives 2, 0, 4, with blanks ignored and the empty element skipped. "2x,4" gives 1, 3,
  // because digits before other characters still count. A null and an empty module list both give
  // no modules.
  const std::vector<Case> cases = {
      {"Eq", "3, 1,,5", "EqMod", {2, 0, 4}, {"EqMod"}},
      {"Dyn", "", " DynMod , EqMod", {}, {"DynMod", "EqMod"}},
      {"Eq/Dyn", " 6 ", nullptr, {5}, {}},
      {"Out", "2x,4", "", {1, 3}, {}},
  };
  PresetPlugin plugin;
  for (const Case& c : cases) plugin.AddGroup(c.name, c.positions, c.modules);
  plugin.ReadPresetGroups();
  // The extra one is group 0, which comes before the described groups.
  ASSERT_EQ(plugin.Block().GroupIds.Count(), static_cast<int32_t>(cases.size()) + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    const int32_t g = static_cast<int32_t>(i) + 1;
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(plugin.Block().GroupIds[g].ToUTF8(), cases[i].name);
    EXPECT_EQ(Positions(plugin, g), cases[i].expectedPositions);
    EXPECT_EQ(ModuleKeys(plugin, g), cases[i].expectedModules);
    EXPECT_EQ(plugin.Block().CurrentNames[1][g].ToUTF8(), "INIT");
  }
  // Modules resolved when the groups are read.
  EXPECT_EQ(plugin.Block().GroupModules[1][0].Module, &plugin.dyn);
  // Element 1 is group 2, Dyn, and its element 0 is DynMod, the first key in that list.
  EXPECT_TRUE(plugin.Block().GroupModules[1][0].InPresets);
}

// Reading again replaces the named groups; group 0 and its current names stay.
TEST(YAudioPluginPresetGroupsTest, ReadingAgainReplacesTheNamedGroups) {
  PresetPlugin plugin;
  plugin.AddGroup("Eq", "1", "EqMod");
  plugin.AddGroup("Dyn", "2", "DynMod");
  plugin.ReadPresetGroups();
  // Changes group 0 between the two readings, so a reset to INIT would be noticed below.
  plugin.Block().CurrentNames[0].Items()[0] = YString("Warm");
  plugin.ReadPresetGroups();
  const YSettingsBlock& block = plugin.Block();
  // Group 0 plus two named groups; appending instead of replacing would give five.
  ASSERT_EQ(block.GroupIds.Count(), 3);
  EXPECT_EQ(block.GroupIds[2].ToUTF8(), "Dyn");
  for (size_t slot : {0u, 1u}) {
    EXPECT_EQ(block.CurrentNames[slot].Count(), 3);
    EXPECT_EQ(block.CurrentFolders[slot].Count(), 3);
  }
  EXPECT_EQ(block.CurrentNames[0][0].ToUTF8(), "Warm");
  EXPECT_EQ(block.GroupMultiParameters.size(), 2u);
  EXPECT_EQ(block.GroupModules.size(), 2u);
  EXPECT_EQ(Positions(plugin, 2), std::vector<int32_t>{1});
  EXPECT_EQ(ModuleKeys(plugin, 1), std::vector<std::string>{"EqMod"});
}

TEST(YAudioPluginPresetGroupsTest, GroupIndexIgnoresCaseAndAccents) {
  PresetPlugin plugin;
  plugin.AddGroup("Eq", "");
  plugin.AddGroup("Dyn", "");
  // The last subitem is the Dyn group just added. Its name becomes "Dyn" plus an accented e in
  // UTF-8, and this has to happen before the reading, which takes the ids from the description.
  plugin.Block().GetLastSubitem()->SetAttribute(YHashedName(YString("name")), YVariant(YString::FromUTF8("Dyn\xC3\xA9")));
  plugin.ReadPresetGroups();
  EXPECT_EQ(plugin.GetPresetGroupIndex(YString("EQ")), 1);
  EXPECT_EQ(plugin.GetPresetGroupIndex(YString::FromUTF8("dyne")), 2);
  // An empty id selects the whole plug-in.
  EXPECT_EQ(plugin.GetPresetGroupIndex(YString()), 0);
  // Starts at -1 so that the 0 checked below must have come from the exception.
  int32_t code = -1;
  EXPECT_EQ(Thrown([&] { plugin.GetPresetGroupIndex(YString("Comp")); }, &code), "Unknown preset ID.");
  EXPECT_EQ(code, 0);
  // "E" is only the beginning of "Eq"; the whole id has to match.
  EXPECT_EQ(Thrown([&] { plugin.GetPresetGroupIndex(YString("E")); }), "Unknown preset ID.");
}

TEST(YAudioPluginPresetGroupsTest, CurrentPresetNameIsTheCurrentSlotsEntry) {
  PresetPlugin plugin;
  plugin.AddGroup("Eq", "");
  plugin.ReadPresetGroups();
  // The call returns a reference to the stored name, so assigning to it writes the entry of the
  // current slot, here slot 0.
  plugin.GetCurrentPresetName(YString("eq")) = YString("Warm");
  EXPECT_EQ(plugin.Block().CurrentNames[0][1].ToUTF8(), "Warm");
  plugin.Block().CompareSlot = 1;
  EXPECT_EQ(plugin.GetCurrentPresetName(YString("Eq")).ToUTF8(), "INIT");

  // Slot 1 now lacks an entry for group 1 while GroupIds still lists it. The id is found but its
  // name is not, which gives a different message from an unknown id.
  plugin.Block().CurrentNames[1].RemoveAt(1, YKeep::Destroy, YShrink::No);
  EXPECT_EQ(Thrown([&] { plugin.GetCurrentPresetName(YString("Eq")); }), "Internal preset system failure.");
}

// A bad item stops the reading with its own message; the groups before it stay whole and the bad
// one leaves nothing behind.
TEST(YAudioPluginPresetGroupsTest, BadItemsThrowAndKeepEarlierGroups) {
  struct Case {
    const char* name;
    const char* positions;
    const char* modules;
    std::string message;
  };
  // Positions 1 to 6 exist, so 0, 7 and negatives are refused, and "x" reads as 0. An empty
  // element in the module list is looked up as a key and fails, unlike an empty position, which is
  // skipped. The negative limit is one above the lowest 64-bit value.
  const std::vector<Case> cases = {
      {nullptr, "1", nullptr, "Could not find required attribute (name)."},
      {"Dyn", "1", "EqMod,X", "Module with id X has not been found."},
      {"Dyn", "1", "EqMod,", "Module with id  has not been found."},
      {"Dyn", "2,7", nullptr, "Preset ID \"Dyn\" names MultiParameter 7, which the plug-in does not have."},
      {"Dyn", "0", nullptr, "Preset ID \"Dyn\" names MultiParameter 0, which the plug-in does not have."},
      {"Dyn", "-3", nullptr, "Preset ID \"Dyn\" names MultiParameter -3, which the plug-in does not have."},
      {"Dyn", "x", nullptr, "Preset ID \"Dyn\" names MultiParameter 0, which the plug-in does not have."},
      // Long numbers are quoted as written while they fit in 64 bits, and saturate beyond.
      {"Dyn", "12345678901234", nullptr,
       "Preset ID \"Dyn\" names MultiParameter 12345678901234, which the plug-in does not have."},
      {"Dyn", "-99999999999999999999", nullptr,
       "Preset ID \"Dyn\" names MultiParameter -9223372036854775807, which the plug-in does not have."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    PresetPlugin plugin;
    plugin.AddGroup("Eq", "1", "EqMod");
    plugin.AddGroup(c.name, c.positions, c.modules);
    // Valid in itself, this group shows that nothing after the bad item is read.
    plugin.AddGroup("Later", "");
    EXPECT_EQ(Thrown([&] { plugin.ReadPresetGroups(); }), c.message);
    const YSettingsBlock& block = plugin.Block();
    // Group 0 and Eq; the lists without group 0 hold one entry below.
    EXPECT_EQ(block.GroupIds.Count(), 2);
    EXPECT_EQ(block.CurrentNames[0].Count(), 2);
    EXPECT_EQ(block.CurrentFolders[1].Count(), 2);
    EXPECT_EQ(block.GroupMultiParameters.size(), 1u);
    EXPECT_EQ(block.GroupModules.size(), 1u);
  }
}

// A group's presets live in "@" + id inside the product's folder: ids that would leave it are
// refused when the groups are read, nested ones are fine.
TEST(YAudioPluginPresetGroupsTest, GroupIdsMustBeSafeRelativeFolders) {
  // Dots are refused only when they make up a whole path segment, so "c..d" passes.
  for (const char* id : {"Eq/Dyn", "Eq", "a.b/c..d", "Eq 2"}) {
    PresetPlugin plugin;
    plugin.AddGroup(id, "");
    EXPECT_NO_THROW(plugin.ReadPresetGroups()) << id;
  }
  // The explicit length 4 keeps the zero byte and the x after it; without it the text would end at
  // "Eq", an accepted id.
  const std::vector<std::string> unsafe = {"..", "Eq/..", "./Eq", "Eq//Dyn", "/Eq", "Eq/", "", "C:", "E:q", "Eq/c:x",
                                           "Eq\\Dyn", std::string("Eq\0x", 4)};
  for (const std::string& id : unsafe) {
    PresetPlugin plugin;
    YXMLItem& item = plugin.Block().AppendSubitem(YString("presetid"));
    const YString text = YString::FromUTF8(id);
    item.SetAttribute(YHashedName(YString("name")), YVariant(text));
    int32_t code = -1;
    EXPECT_EQ(Thrown([&] { plugin.ReadPresetGroups(); }, &code),
              "Preset ID \"" + id + "\" is not a safe folder name.");
    EXPECT_EQ(code, kErrorInvalidData);
    EXPECT_EQ(plugin.Block().GroupIds.Count(), 1);
  }
}

TEST(YAudioPluginPresetGroupsTest, OptionsSetOversamplingRangeAndResizing) {
  struct Case {
    const char* maxOversampling;  // null: missing
    int32_t highest;
  };
  // The highest setting is the exponent of the largest power of two within the limit: "5" gives 2,
  // since 4 fits and 8 does not. Values below 1 give 0, and a missing attribute gives 3.
  for (const Case& c : {Case{nullptr, 3}, Case{"16", 4}, Case{"5", 2}, Case{"1", 0}, Case{"2", 1}, Case{"3", 1},
                        Case{"0", 0}, Case{"-8", 0}, Case{"1024", 10}}) {
    PresetPlugin plugin;
    if (c.maxOversampling != nullptr)
      plugin.Block().SetAttribute(YHashedName(YString("maxoversampling")), YVariant(c.maxOversampling));
    // Set before the options are read, so a lower maximum must pull it down: "5" leaves 2, while
    // "16" leaves 3.
    plugin.Block().Oversampling.SetValue(3);
    plugin.ReadPluginOptions();
    EXPECT_EQ(plugin.Block().Oversampling.GetMinimum(), 0);
    EXPECT_EQ(plugin.Block().Oversampling.GetMaximum(), c.highest) << (c.maxOversampling ? c.maxOversampling : "missing");
    EXPECT_EQ(plugin.Block().Oversampling.GetValue(), std::min(3, c.highest));
  }

  PresetPlugin plugin;
  // Starts false so that the missing attribute is seen to switch resizing on.
  plugin.resizableEditor = false;
  plugin.ReadPluginOptions();
  EXPECT_TRUE(plugin.resizableEditor);
  plugin.Block().SetAttribute(YHashedName(YString("resizable")), YVariant("0"));
  plugin.ReadPluginOptions();
  EXPECT_FALSE(plugin.resizableEditor);
  // Any nonzero number tried here counts as on, and the flag was false just before, so the change
  // is visible.
  plugin.Block().SetAttribute(YHashedName(YString("resizable")), YVariant("2"));
  plugin.ReadPluginOptions();
  EXPECT_TRUE(plugin.resizableEditor);
}

TEST(YAudioPluginPresetGroupsTest, OptionsSizeBothSlotsWithZeros) {
  PresetPlugin plugin;
  // One nonzero value in slot 0 shows that old contents are cleared as well as resized.
  plugin.Block().SlotValues[0] = {0.5};
  plugin.SetPublic(3);
  EXPECT_EQ(plugin.Block().SlotValues[0], std::vector<double>(3, 0.0));
  EXPECT_EQ(plugin.Block().SlotValues[1], std::vector<double>(3, 0.0));
}

TEST(YAudioPluginPresetGroupsTest, BasePluginHasNoModules) {
  // Uses the base class itself: its look-up reports a missing module by throwing, not by returning
  // null.
  YAudioPlugin plugin;
  EXPECT_EQ(Thrown([&] { plugin.GetModuleById(YString("Comp 1")); }), "Module with id Comp 1 has not been found.");
}
