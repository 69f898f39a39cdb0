// Applying preset items to the plug-in and capturing them, per preset group; randomizing a group.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "plugin/presets/YPresetTestSupport.h"

using preset_test::Attribute;
using preset_test::Journal;
using preset_test::PresetFixture;
using preset_test::PresetPlugin;

namespace {

// Checks how preset trees and the live plug-in are turned into each other, for the whole plug-in
// (empty ID) and for a named group. A test fills a YXMLItem by hand or through CapturePreset, or
// hands one to ApplyPreset and looks at values, module states and compare slots. Modules and host
// adapter write to the plug-in's journal, which gives the order of undo step, loads, reset,
// automation and host notice. Attribute names count MultiParameters from 1, while Value and
// SetValue count from 0.
std::vector<std::string> ChildNames(const YXMLItem& item) {
  std::vector<std::string> names;
  for (const YXMLItem* child = item.GetFirstSubitem(); child != nullptr; child = child->GetNext())
    names.push_back(child->GetName().ToUTF8());
  return names;
}

// Whether another thread gets the lock without waiting.
bool FreeForOtherThreads(YLockable& lock) {
  bool taken = false;
  // The caller may hold the lock itself, so only a second thread can tell whether others are shut
  // out. The join comes before the return, so taken is written by then.
  std::thread([&] {
    taken = lock.Lock(false);
    if (taken) lock.Unlock();
  }).join();
  return taken;
}

// A preset item for the whole plug-in: MultiParameter 1 at 0.25, the modules at 7 and 9.
void FillWholePreset(YXMLItem& item) {
  item.SetAttribute(YHashedName(YString("1")), YVariant("0.25"));
  item.GetSubitem(YString("Eq")).SetAttribute(YHashedName(YString("v")), YVariant("7"));
  item.GetSubitem(YString("Dyn")).SetAttribute(YHashedName(YString("v")), YVariant("9"));
}

}  // namespace

// The tests rely on the fixture's set-up: MultiParameters 1 to 3 are public, and the group
// "Eq/Dyn" owns 2 and 5 and the module child EqMod, so 5 belongs to a group without being public.
class YAudioPluginPresetApplyTest : public PresetFixture {};

TEST_F(YAudioPluginPresetApplyTest, CaptureOfTheWholePluginWritesMultiParametersModulesAndGroups) {
  plugin.SetValue(0, 0.25);
  plugin.eq.state = 3.0;
  plugin.Block().CurrentFolders[0].Items()[1] = YString("Warm/Sub");
  plugin.Block().CurrentNames[0].Items()[1] = YString("Deep");
  plugin.Block().CurrentNames[1].Items()[1] = YString("Other slot");

  YXMLItem item(YString("preset"));
  plugin.CapturePreset(item, YString());
  EXPECT_EQ(Attribute(item, "1"), "0.2500000000");
  EXPECT_EQ(Attribute(item, "3"), "0.5000000000");
  EXPECT_EQ(Attribute(item, "4"), "-");  // not public
  EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"Eq", "Dyn", "Presets"}));
  EXPECT_EQ(Attribute(*item.FindSubitem(YString("Eq")), "v"), "3");
  const YXMLItem& presets = *item.FindSubitem(YString("Presets"));
  // The key is the group ID without its slash. The child's text is the folder and its name
  // attribute the preset name.
  ASSERT_EQ(ChildNames(presets), std::vector<std::string>{"EqDyn"});
  EXPECT_EQ(presets.GetFirstSubitem()->GetValue().ToString().ToUTF8(), "Warm/Sub");
  EXPECT_EQ(Attribute(*presets.GetFirstSubitem(), "name"), "Deep");
}

// The ID matches in another case too. Membership decides, not the public range: 5 is written
// although it is not public, 1 is left out although it is. The module's child is EqMod here, but
// Eq in a whole-plug-in preset.
TEST_F(YAudioPluginPresetApplyTest, CaptureOfANamedGroupWritesOnlyItsOwn) {
  plugin.SetValue(4, 0.75);
  YXMLItem item(YString("preset"));
  plugin.CapturePreset(item, YString("eq/dyn"));
  EXPECT_EQ(Attribute(item, "1"), "-");
  EXPECT_EQ(Attribute(item, "2"), "0.5000000000");
  EXPECT_EQ(Attribute(item, "5"), "0.7500000000");
  EXPECT_EQ(ChildNames(item), std::vector<std::string>{"EqMod"});
}

TEST(YAudioPluginPresetCaptureTest, GroupTableWithoutNamedGroupsIsEmpty) {
  PresetPlugin plugin;
  plugin.SetPublic(3);
  YXMLItem item(YString("preset"));
  plugin.CapturePreset(item, YString());
  ASSERT_NE(item.FindSubitem(YString("Presets")), nullptr);
  EXPECT_EQ(item.FindSubitem(YString("Presets"))->GetSubitemCount(), 0);
}

// Both IDs shrink to EqDyn, so the two groups share one child and the later one wins: index 2 is
// Eq-Dyn, after the whole plug-in at 0 and Eq/Dyn at 1.
TEST(YAudioPluginPresetCaptureTest, IdsDifferingOnlyInOtherCharactersShareAKey) {
  PresetPlugin plugin;
  plugin.AddGroup("Eq/Dyn", "");
  plugin.AddGroup("Eq-Dyn", "");
  plugin.ReadPresetGroups();
  plugin.Block().CurrentNames[0].Items()[2] = YString("Second");
  YXMLItem item(YString("preset"));
  plugin.CapturePreset(item, YString());
  const YXMLItem& presets = *item.FindSubitem(YString("Presets"));
  EXPECT_EQ(ChildNames(presets), std::vector<std::string>{"EqDyn"});
  EXPECT_EQ(Attribute(*presets.GetFirstSubitem(), "name"), "Second");
}

// A module kept out of presets travels with every tree that is not one.
TEST_F(YAudioPluginPresetApplyTest, ModuleOutOfPresetsFollowsThePresetFlag) {
  for (const bool preset : {true, false}) {
    SCOPED_TRACE(preset ? "preset tree" : "state tree");
    YXMLItem saved(YString("preset"));
    if (preset) MarkAsPreset(saved);
    YXMLItem& inner = saved.GetSubitem(YString("inner"));  // the flag is read from the root
    plugin.CapturePreset(inner, YString());
    EXPECT_EQ(inner.FindSubitem(YString("Dyn")) == nullptr, preset);

    YXMLItem loaded(YString("preset"));
    if (preset) MarkAsPreset(loaded);
    FillWholePreset(loaded);
    plugin.journal.clear();
    plugin.dyn.state = 1.0;
    plugin.ApplyPreset(loaded, YString());
    EXPECT_EQ(plugin.journal, preset ? (Journal{"undo", "load eq"}) : (Journal{"undo", "load eq", "load dyn"}));
    EXPECT_EQ(plugin.eq.state, 7.0);
    EXPECT_EQ(plugin.dyn.state, preset ? 1.0 : 9.0);
  }
}

TEST_F(YAudioPluginPresetApplyTest, ApplyLoadsModulesThenMultiParametersIntoTheCurrentSlot) {
  // With B current, the applied values must land in SlotValues[1] and leave slot 0 at its zeros.
  plugin.Block().CompareSlot = 1;
  plugin.SetValue(1, 0.9);
  plugin.SetValue(3, 0.9);
  YXMLItem item(YString("preset"));
  FillWholePreset(item);
  plugin.ApplyPreset(item, YString());
  EXPECT_EQ(plugin.journal, (Journal{"undo", "load eq", "load dyn"}));
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.25);
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.5);  // missing: its default
  EXPECT_DOUBLE_EQ(plugin.Value(3), 0.9);  // not public
  EXPECT_EQ(plugin.Block().SlotValues[1], (std::vector<double>{0.25, 0.5, 0.5}));
  EXPECT_EQ(plugin.Block().SlotValues[0], (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST_F(YAudioPluginPresetApplyTest, ApplyOfANamedGroupTouchesOnlyItsOwn) {
  plugin.SetValue(0, 0.9);
  YXMLItem item(YString("preset"));
  // This MultiParameter is outside the group, so its value is ignored and Value(0) stays 0.9.
  // MultiParameter 2 has no attribute and falls to its default, the 0.5 in slot entry 1.
  item.SetAttribute(YHashedName(YString("1")), YVariant("0.1"));
  item.SetAttribute(YHashedName(YString("5")), YVariant("0.3"));
  item.GetSubitem(YString("EqMod")).SetAttribute(YHashedName(YString("v")), YVariant("4"));
  plugin.ApplyPreset(item, YString("Eq/Dyn"));
  EXPECT_EQ(plugin.journal, (Journal{"undo", "load eq"}));
  EXPECT_EQ(plugin.eq.state, 4.0);
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.9);
  EXPECT_DOUBLE_EQ(plugin.Value(4), 0.3);
  // Position 4 has no slot entry; position 1 (MultiParameter 2) has one.
  EXPECT_EQ(plugin.Block().SlotValues[0], (std::vector<double>{0.0, 0.5, 0.0}));
}

// An empty MultiParameter list means none, not all, so 0.1 is not applied. The module is loaded
// even though the tree has no child for it.
TEST(YAudioPluginPresetApplyGroupTest, GroupWithoutMultiParametersLoadsOnlyItsModules) {
  PresetPlugin plugin;
  plugin.SetPublic(3);
  plugin.AddGroup("Mods", "", "DynMod");
  plugin.ReadPresetGroups();
  plugin.SetValue(0, 0.9);
  YXMLItem item(YString("preset"));
  item.SetAttribute(YHashedName(YString("1")), YVariant("0.1"));
  plugin.ApplyPreset(item, YString("mods"));
  EXPECT_EQ(plugin.journal, (Journal{"undo", "load dyn"}));
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.9);
}

TEST_F(YAudioPluginPresetApplyTest, ExternallyLockedMultiParameterKeepsItsValue) {
  const uint8_t engaged = 1;
  // Apply reads the lock through this pointer; with the byte at 1, the tree offers 0.25 and 0.9
  // stays.
  plugin.MP(0).externalLock = &engaged;
  plugin.SetValue(0, 0.9);
  YXMLItem item(YString("preset"));
  FillWholePreset(item);
  plugin.ApplyPreset(item, YString());
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.9);
}

// The undo step comes before the unknown ID throws, so it remains; no value change, module load or
// reset follows.
TEST_F(YAudioPluginPresetApplyTest, UnknownIdLeavesOnlyTheUndoStep) {
  plugin.resetOnPreset = true;
  plugin.SetValue(0, 0.9);
  YXMLItem item(YString("preset"));
  FillWholePreset(item);
  EXPECT_THROW(plugin.ApplyPreset(item, YString("Comp")), YException);
  EXPECT_EQ(plugin.journal, Journal{"undo"});
  // The processing lock must not stay held after the throw, or the audio thread would be kept out
  // from then on.
  EXPECT_TRUE(FreeForOtherThreads(plugin.GetProcessingLock()));
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.9);
  EXPECT_EQ(plugin.eq.state, 0.0);
}

namespace {

// Tells the plug-in's journal what reaches the host.
class JournalAdapter : public YAudioPluginInterface {
 public:
  explicit JournalAdapter(PresetPlugin* plugin) : plugin_(plugin) {}
  ~JournalAdapter() override { StopInterfaceTick(); }
  void PerformEditDirect(int32_t index, double value) override {
    (void)index;
    (void)value;
    plugin_->journal.push_back(FreeForOtherThreads(plugin_->GetProcessingLock()) ? "automation, free" : "automation, held");
  }
  void NotifyPresetChanged() override { plugin_->journal.push_back("notify"); }

 private:
  PresetPlugin* plugin_;
};

}  // namespace

// With "resetonpreset" the audio thread is kept out while the modules load and the processing
// resets, and let in again before the automation goes to the host.
TEST(YAudioPluginPresetApplyLockTest, ProcessingLockHeldFromOtherThreads) {
  auto* plugin = new PresetPlugin;
  JournalAdapter adapter(plugin);
  adapter.SetPlugin(plugin, YString("VST3"));
  plugin->SetPublic(3);
  plugin->Block().PluginModules = {{YString("Eq"), &plugin->eq, true}};
  const auto probe = [plugin] {
    plugin->journal.push_back(FreeForOtherThreads(plugin->GetProcessingLock()) ? "free" : "held");
  };
  // Runs inside the module's load, after its journal entry, as the other probe runs after "reset";
  // so "held" or "free" describes the step just before it.
  plugin->eq.onStore = probe;
  plugin->onReset = probe;
  plugin->journal.clear();

  for (const bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "reset on preset" : "no reset");
    plugin->resetOnPreset = reset;
    plugin->journal.clear();
    YXMLItem item(YString("preset"));
    // The rounds ask for different values, so MultiParameter 1 moves in both and sends automation.
    // 2 and 3 already sit at the default they fall back to, hence a single automation entry.
    item.SetAttribute(YHashedName(YString("1")), YVariant(reset ? "0.25" : "0.75"));
    plugin->ApplyPreset(item, YString());
    const Journal expected = reset ? Journal{"undo", "load eq", "held", "reset", "held", "automation, free", "notify"}
                                   : Journal{"undo", "load eq", "free", "automation, free", "notify"};
    EXPECT_EQ(plugin->journal, expected);
  }
}

TEST(YAudioPluginPresetApplyLockTest, NestedPluginDoesNotNotifyTheHost) {
  YAudioPlugin parent;
  PresetPlugin child;
  parent.AttachSubPlugin(child, false);
  JournalAdapter adapter(&child);
  child.SetHostInterface(&adapter);
  child.SetPublic(3);
  YXMLItem item(YString("preset"));
  child.ApplyPreset(item, YString());
  // Locals are destroyed in reverse order, so the adapter goes before the child; detaching it
  // first leaves the child no dangling pointer.
  child.SetHostInterface(nullptr);
  EXPECT_EQ(child.journal, Journal{"undo"});
}

TEST_F(YAudioPluginPresetApplyTest, RandomizeMovesOnlyRandomizableMultiParameters) {
  plugin.MP(1).editor.randomizable = false;
  for (int32_t i = 0; i < PresetPlugin::kMultiParameters; ++i) plugin.SetValue(i, 0.5);
  plugin.RandomizePresetGroup(YString(), false);
  EXPECT_EQ(plugin.journal, Journal{"undo"});
  EXPECT_NE(plugin.Value(0), 0.5);
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.5);
  EXPECT_NE(plugin.Value(2), 0.5);
  EXPECT_DOUBLE_EQ(plugin.Value(3), 0.5);  // not public

  // Position 4 moves although it is not public: a named group works on its own members.
  plugin.RandomizePresetGroup(YString("Eq/Dyn"), false);  // positions 1 (kept) and 4
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.5);
  EXPECT_NE(plugin.Value(4), 0.5);
  EXPECT_THROW(plugin.RandomizePresetGroup(YString("Comp"), false), YException);
}

TEST_F(YAudioPluginPresetApplyTest, SmallRandomizeStaysNearTheOldValue) {
  // The outer starts test the limits: 0.02 less 0.1 and 0.97 plus 0.1 lie outside 0 to 1, so the
  // result has to stay in range as well as near.
  for (const double start : {0.5, 0.02, 0.97}) {
    for (int run = 0; run < 50; ++run) {
      // Set again in each run, or the moves would add up and drift past 0.1.
      plugin.SetValue(0, start);
      plugin.RandomizePresetGroup(YString(), true);
      const double v = plugin.Value(0);
      EXPECT_LE(std::fabs(v - start), 0.1 + 1e-12) << start;
      EXPECT_GE(v, 0.0);
      EXPECT_LE(v, 1.0);
    }
  }
}

TEST_F(YAudioPluginPresetApplyTest, StoreModulesHandsItsFlagsOn) {
  YXMLItem state(YString("settings"));
  MarkAsPreset(state);
  plugin.eq.state = 5.0;
  // With kSaving the modules are written into the tree; without it, the call below reads the same
  // tree back. The 0.0 set in between ensures that the 5 comes from the tree.
  plugin.StoreModules(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &state},
                      plugin.Block().PluginModules);
  EXPECT_EQ(ChildNames(state), std::vector<std::string>{"Eq"});  // Dyn is not in presets
  plugin.eq.state = 0.0;
  plugin.StoreModules(YStoreContext{0, &state}, plugin.Block().PluginModules);
  EXPECT_EQ(plugin.eq.state, 5.0);
}
