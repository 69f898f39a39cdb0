// Group presets: the store a switch parameter owns, saving and loading exactly its group through the
// owner, the after-load steps, and the switch's own store (value, collapsed state, current preset).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YParameterControlBase.h"
#include "model/parameters/YParameterKinds.h"
#include "model/base/YAudioPluginBase.h"
#include "model/base/YPluginComponentHost.h"
#include "model/presets/YPresetManagerPluginGroupBase.h"
#include "model/presets/YPresetTestSupport.h"
#include "support/YLockHolder.h"

namespace preset_test {
namespace {

// Two groups: eq (gain, freq) and comp (ratio); counts the after-load steps and can make its group
// store fail.
struct GroupHost : YPluginComponentHost {
  // Framework makes StoreComponent throw a YException and Foreign a plain int, so a test can tell
  // how a load treats the two.
  enum class Failure { None, Framework, Foreign };

  YSwitchParameter eq;
  YRangeParameterOf<> gain;
  YRangeParameterOf<> freq;
  YSwitchParameter comp;
  YRangeParameterOf<> ratio;
  Failure failure = Failure::None;
  std::vector<std::string> steps;

  // Definition order makes the groups. A parameter flagged GroupStart heads those defined after it
  // up to the next such flag: gain and freq fall to eq, ratio to comp. Inserting a parameter
  // between them changes what a group preset of eq contains.
  GroupHost() {
    DefineSwitchParameter(eq, this, YString("EQ"), YString("eq"), YTinyString(), 0, false);
    eq.SetFlag(YParameterFlag::GroupStart, true);
    DefineRangeParameter(gain, this, YString("Gain"), YString("gain"), YTinyString());
    DefineRangeParameter(freq, this, YString("Freq"), YString("freq"), YTinyString());
    DefineSwitchParameter(comp, this, YString("Comp"), YString("comp"), YTinyString(), 0, false);
    comp.SetFlag(YParameterFlag::GroupStart, true);
    DefineRangeParameter(ratio, this, YString("Ratio"), YString("ratio"), YTinyString());
    // All of them take part in presets (trees under the exclusion mark).
    for (YParameter* p : std::vector<YParameter*>{&eq, &gain, &freq, &comp, &ratio}) p->SetFlag(YParameterFlag::StoreAlways, true);
  }
  // The throw comes before the base call, so in a failing case no parameter has been read or
  // written when the exception leaves.
  bool StoreComponent(YParameter* parameter, YStoreContext& context) override {
    if (failure == Failure::Framework) throw YException(YString("damaged"));
    if (failure == Failure::Foreign) throw 42;
    return YPluginComponentHost::StoreComponent(parameter, context);
  }
  // Both steps append to one list, so comparing it with {"after", "size"} checks the order as well
  // as the count.
  void AfterSettingsLoaded() override { steps.push_back("after"); }
  void ApplyPendingEditorSize() override { steps.push_back("size"); }
  // Leaves comp alone; r goes to ratio, the value that stands for the group a preset of eq must
  // not touch.
  void Set(double g, double f, double r, bool on) {
    gain.GetSetting()->SetValue(g);
    freq.GetSetting()->SetValue(f);
    ratio.GetSetting()->SetValue(r);
    eq.SetValue(on);
  }
};

// The exception hook is a plain function with no context pointer, so the reports live in a static
// shared by the tests. It has to be cleared before a check, or reports of an earlier case would be
// compared too.
std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}
void CollectReport(const YString& text) { Reports().push_back(text.ToUTF8()); }

// Counts what the switch pushes to its control.
struct SwitchControl : YParameterControlBase {
  void SetEnabled(bool on) override { calls.push_back(on ? "enabled" : "disabled"); }
  bool SetVisible(bool on) override {
    calls.push_back(on ? "shown" : "hidden");
    return false;
  }
  void SetChecked(bool on) override { calls.push_back(on ? "on" : "off"); }
  // Not recorded, so a pushed help text cannot disturb the call list the refresh test compares.
  void SetHelp(const YString&) override {}
  std::vector<std::string> calls;
};

class YPresetManagerPluginGroupBaseTest : public YPresetManagerTest {
 protected:
  void SetUp() override {
    YPresetManagerTest::SetUp();
    GetSystem().Start();
    { YGlobalLockGuard createdOnFirstUse; }
    // Flushed before the reports are cleared and the hook is installed, so work queued earlier
    // cannot add to this test's list.
    GetDeferredCallQueue().Flush();
    Reports().clear();
    // The hook is global; the one in place before is kept so that TearDown can put it back.
    previousHook_ = SetSystemExceptionHook(&CollectReport);
  }
  // Undoes SetUp in reverse: the hook goes back first, and the queue is flushed while the system
  // is still running.
  void TearDown() override {
    SetSystemExceptionHook(previousHook_);
    GetDeferredCallQueue().Flush();
    GetSystem().Shutdown();
    YPresetManagerTest::TearDown();
  }

 private:
  YSystemExceptionHook previousHook_ = nullptr;
};

// A store whose deletion is counted.
struct CountedStore : YPresetManagerPluginGroupBase {
  // The destructor writes through this pointer, so the counter has to outlive the store. The test
  // meets this by replacing the store while its counter is in scope.
  CountedStore(YSwitchParameter& heading, int* deleted)
      : YPresetManagerPluginGroupBase(heading, YString("Old"), 28), deleted_(deleted) {}
  ~CountedStore() override { ++*deleted_; }
  int* deleted_;
};

TEST_F(YPresetManagerPluginGroupBaseTest, TheSwitchOwnsAStoreTargetedByItsName) {
  GroupHost host;
  int deleted = 0;
  // Puts a store on the switch first, so that Create has one to replace; the unique_ptr hands its
  // ownership to the switch.
  host.eq.SetPresetManager(std::make_unique<CountedStore>(host.eq, &deleted));
  // The switch owns the new store, and the reference is a view of it: it ends with the switch or
  // with the next store set there.
  YPresetManagerPluginGroupBase& store = YPresetManagerPluginGroupBase::Create(host.eq, YString("EQ"), 28);
  EXPECT_EQ(deleted, 1);  // the store it held before
  EXPECT_EQ(host.eq.GetPresetManager(), &store);
  EXPECT_EQ(store.StoreName.ToUTF8(), "EQ");
  // The file name is the store name plus ".presets", which is why the tests below read and write
  // "user/EQ.presets".
  EXPECT_EQ(store.GetPresetFileName().ToUTF8(), "EQ.presets");
  // Owner points at a member of the same store, so the two live equally long, and saving or
  // loading arrives at the group's own target instead of the whole plug-in.
  EXPECT_EQ(store.Owner, &store.PresetTarget);
  EXPECT_EQ(store.OwnerControl, nullptr);
  EXPECT_EQ(&store.PresetTarget.GetHeading(), &host.eq);
  EXPECT_EQ(store.PresetTarget.GetKind(), 28);
  EXPECT_FALSE(store.PresetTarget.NeedsPresetContent());
}

TEST_F(YPresetManagerPluginGroupBaseTest, AGroupPresetHoldsTheSwitchAndItsGroupOnly) {
  GroupHost host;
  YPresetManagerPluginGroupBase& store = YPresetManagerPluginGroupBase::Create(host.eq, YString("EQ"), 28);
  // Four different settings, so swapped parameters would show. The fractions are exact in binary,
  // which lets the checks compare text and doubles without a tolerance.
  host.Set(0.25, 0.5, 0.75, true);
  store.CreatePreset(nullptr, Text("Warm"));
  auto file = ReadFile("user/EQ.presets");
  YXMLItem* element = file->FindSubitem(Text("preset"));
  ASSERT_NE(element, nullptr);
  YXMLItem content;
  // The element in the file may hold its content packed, so the attributes are checked on an
  // unpacked copy.
  YPresetManager::LoadPresetContent(*element, content);
  EXPECT_EQ(AttributeOf(content, "name"), "Warm");
  EXPECT_EQ(AttributeOf(content, "#eq"), "1");
  EXPECT_EQ(AttributeOf(content, "#gain"), "0.25");
  EXPECT_EQ(AttributeOf(content, "#freq"), "0.5");
  EXPECT_EQ(AttributeOf(content, "#comp"), "<none>");  // the next group
  EXPECT_EQ(AttributeOf(content, "#ratio"), "<none>");

  // Loading takes the group back, leaves the other group, and runs both after-load steps.
  host.Set(0.0, 0.0, 0.9, false);
  EXPECT_TRUE(store.LoadPresetElement(*element, nullptr));
  EXPECT_EQ(host.gain.GetSetting()->GetValue(), 0.25);
  EXPECT_EQ(host.freq.GetSetting()->GetValue(), 0.5);
  EXPECT_TRUE(host.eq.GetValue());
  // ratio was 0.75 at the save and 0.9 just before the load. Still finding 0.9 shows that the load
  // neither brought back the old value nor reset the other group.
  EXPECT_EQ(host.ratio.GetSetting()->GetValue(), 0.9);
  EXPECT_EQ(host.steps, (std::vector<std::string>{"after", "size"}));

  // A cancelled name dialog saves nothing of the group.
  YXMLItem asked(Text("preset"));
  // The false turns asking on, and the script has no answer ready, so the dialog counts as
  // cancelled. The suggested name "Warm" does not stand in for an answer.
  EXPECT_FALSE(store.PresetTarget.SavePreset(asked, 1, nullptr, false, Text("Warm")));
  EXPECT_EQ(AttributeOf(asked, "#eq"), "<none>");
}

// LoadPreset lets neither exception out. A YException becomes a plain false without a report,
// while a foreign one is also reported under the method's name. The after-load steps run in all
// three cases, so the host is not left half way through a load.
TEST_F(YPresetManagerPluginGroupBaseTest, LoadFailuresGiveFalseAndStillRunTheAfterLoadSteps) {
  struct Case {
    GroupHost::Failure failure;
    bool loaded;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {GroupHost::Failure::None, true, {}},
      {GroupHost::Failure::Framework, false, {}},
      {GroupHost::Failure::Foreign, false, {"SYSTEM EXCEPTION! YPresetManagerPluginGroupBase::LoadPreset"}},
  };
  for (const Case& c : cases) {
    // A new host for each case, because steps accumulates and would otherwise hold the calls of
    // earlier cases.
    GroupHost host;
    YPresetManagerPluginGroupBase& store = YPresetManagerPluginGroupBase::Create(host.eq, YString("EQ"), 28);
    host.failure = c.failure;
    Reports().clear();
    YXMLItem preset(Text("preset"));
    EXPECT_EQ(store.PresetTarget.LoadPreset(preset, nullptr), c.loaded);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"after", "size"}));
    EXPECT_EQ(Reports(), c.reports);
  }
}

TEST_F(YPresetManagerPluginGroupBaseTest, WithoutAnOwnerNothingIsSavedOrLoaded) {
  // This switch was never defined in a host, so the group target has nothing to walk through.
  YSwitchParameter alone;
  YPresetManagerPluginGroupBase& store = YPresetManagerPluginGroupBase::Create(alone, YString("Solo"), 28);
  YXMLItem preset(Text("preset"));
  // Asking is switched off by the true, so the false result comes from the missing owner and not
  // from a cancelled dialog.
  EXPECT_FALSE(store.PresetTarget.SavePreset(preset, 0, nullptr, true, Text("Warm")));
  EXPECT_EQ(preset.GetAttributeCount(), 0);  // not even the name
  EXPECT_FALSE(store.PresetTarget.LoadPreset(preset, nullptr));
}

TEST_F(YPresetManagerPluginGroupBaseTest, TheSwitchStoresItsValueAgainstTheDefault) {
  GroupHost host;
  YXMLItem atDefault(Text("state"));
  // The switch is off, which is its default, so the Values form leaves the attribute out. The
  // Complete form below writes it all the same.
  host.eq.Store(model_test::Saving(atDefault), YStoreForm::Values);
  EXPECT_EQ(AttributeOf(atDefault, "#eq"), "<none>");
  host.eq.Store(model_test::Saving(atDefault), YStoreForm::Complete);  // forced
  EXPECT_EQ(AttributeOf(atDefault, "#eq"), "0");

  host.eq.SetValue(true);
  // Clears the mark SetValue left, so that a set mark after the load can come from the load alone.
  host.eq.ClearChanged();
  YXMLItem missing(Text("state"));
  // A missing attribute means the default, not "keep the present value": the switch goes from on
  // back to off. This is what makes leaving out defaults on saving reversible.
  host.eq.Store(model_test::Loading(missing), YStoreForm::Values);
  EXPECT_FALSE(host.eq.GetValue());
  EXPECT_TRUE(host.eq.WasChanged());  // the value counts as set
}

TEST_F(YPresetManagerPluginGroupBaseTest, TheCollapsedStateIsWrittenWhenItDiffersOrByDefaultAndPresetsKeepIt) {
  struct Case {
    bool collapsed;
    bool byDefault;
    const char* written;
  };
  // The attribute is left out just when the panel is open and open is its default. A collapsed
  // panel writes "1" even where that is the default, and an open one writes "0" against a
  // collapsed default.
  const Case cases[] = {{true, false, "1"}, {true, true, "1"}, {false, true, "0"}, {false, false, "<none>"}};
  for (const Case& c : cases) {
    YSwitchParameter panel;
    panel.Register(nullptr, YString("EQ"), YString("eq"), YTinyString());
    panel.SetCollapseOptions(static_cast<uint8_t>(YSwitchParameter::kStoresCollapsed |
                                                  (c.byDefault ? YSwitchParameter::kCollapsedDefault : 0)));
    panel.SetCollapsed(c.collapsed);
    YXMLItem state(Text("state"));
    panel.Store(model_test::Saving(state), YStoreForm::Values);
    EXPECT_EQ(AttributeOf(state, "#eqCollapsed"), c.written) << c.collapsed << c.byDefault;

    // A preset (the exclusion mark on the root) leaves the panel alone; the state restores it.
    YXMLItem preset;
    preset.Assign(state);
    // The preset is a copy of the state and carries the same collapsed attribute where one was
    // written, so the root's flag alone makes the load ignore it.
    preset.SetFlags(YPresetManager::PresetFlag);
    panel.SetFlag(YParameterFlag::StoreAlways, true);  // a preset reaches the switch at all
    // Turned to the opposite first, so that a load which leaves the panel alone and one which
    // restores it give different results.
    panel.SetCollapsed(!c.collapsed);
    YStoreContext presetLoad{YStoreContext::kCurrentKeyForm, &preset};
    panel.Store(presetLoad, YStoreForm::Values);
    EXPECT_EQ(panel.IsCollapsed(), !c.collapsed);
    YStoreContext stateLoad{YStoreContext::kCurrentKeyForm, &state};
    panel.Store(stateLoad, YStoreForm::Values);
    // Also holds for {false, false}, where nothing was written: the load finds no attribute and
    // falls back to the default, open.
    EXPECT_EQ(panel.IsCollapsed(), c.collapsed);
  }
}

TEST_F(YPresetManagerPluginGroupBaseTest, TheCurrentGroupPresetTravelsWithTheStateAndLeavesNoEmptyChild) {
  GroupHost host;
  YPresetManagerPluginGroupBase& store = YPresetManagerPluginGroupBase::Create(host.eq, YString("EQ"), 28);
  YXMLItem none(Text("state"));
  host.eq.Store(model_test::Saving(none), YStoreForm::Values);
  EXPECT_EQ(none.FindSubitem(Text("#eqPresetManager")), nullptr);

  // The ID is the path through the folders joined by "~", here a preset "Air" in a folder
  // "Bright".
  store.CurrentPreset.ID = Text("Bright~Air");
  store.CurrentPreset.Name = Text("Air");
  YXMLItem saved(Text("state"));
  host.eq.Store(model_test::Saving(saved), YStoreForm::Values);
  const YXMLItem* child = saved.FindSubitem(Text("#eqPresetManager"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(AttributeOf(*child, "CurrentPresetID"), "Bright~Air");

  // Emptied, so the values checked next can come only from the saved state.
  store.CurrentPreset = YPresetSelection();
  YStoreContext load{YStoreContext::kCurrentKeyForm, &saved};
  host.eq.Store(load, YStoreForm::Values);
  EXPECT_EQ(store.CurrentPreset.ID.ToUTF8(), "Bright~Air");
  EXPECT_EQ(store.CurrentPreset.Name.ToUTF8(), "Air");

  YStoreContext loadNothing{YStoreContext::kCurrentKeyForm, &none};
  // A state without the child clears the selection instead of keeping the one loaded a moment ago.
  host.eq.Store(loadNothing, YStoreForm::Values);
  EXPECT_TRUE(store.CurrentPreset.ID.IsEmpty());
  EXPECT_EQ(none.GetSubitemCount(), 0);  // loading leaves no child behind either
}

TEST_F(YPresetManagerPluginGroupBaseTest, RandomizeAndRefreshReachTheGroupStore) {
  GroupHost host;
  YPresetManagerPluginGroupBase& store = YPresetManagerPluginGroupBase::Create(host.eq, YString("EQ"), 28);
  // Both presets hold the same gain and Merge="0" keeps the store from mixing, so the result is
  // 0.125 whichever one is drawn.
  WriteFile("user/EQ.presets",
            "<EQpresets Merge=\"0\"><preset name=\"A\" #=\"1\" #gain=\"0.125\"/><preset name=\"B\" #=\"1\" #gain=\"0.125\"/></EQpresets>");
  FakeControl button;
  store.PresetsButton = &button;
  store.CurrentPreset.Name = Text("A");
  // The switch passes the call to its store, which loads through the group target; hence the
  // after-load steps. The selection is emptied because the result is no longer the preset "A".
  host.eq.Randomize();
  EXPECT_EQ(host.gain.GetSetting()->GetValue(), 0.125);
  EXPECT_EQ(host.steps, (std::vector<std::string>{"after", "size"}));
  EXPECT_TRUE(store.CurrentPreset.Name.IsEmpty());

  // Refresh: the control first, then the store's controls.
  SwitchControl control;
  host.eq.SetControl(&control);
  store.CurrentPreset.Name = Text("B");
  host.eq.SetValue(true);
  host.eq.RefreshControl();
  // The list holds all calls since the control was attached, so it also shows that none is made
  // twice.
  EXPECT_EQ(control.calls, (std::vector<std::string>{"on", "enabled", "shown"}));
  EXPECT_EQ(button.caption, "B");
  // The control is declared after the host and is destroyed before it; detaching leaves the switch
  // no pointer to it.
  host.eq.DetachControl();
  EXPECT_EQ(host.eq.GetControl(), nullptr);

  YSwitchParameter plain;
  plain.Randomize();  // without a store: nothing
  plain.RefreshControl();
}

// A plug-in whose group (the switch "EQ" heading "Gain") the host reaches: "Gain" is its row 0.
struct HostGroupPlugin : YAudioPluginBase {
  YSwitchParameter eq;
  YRangeParameterOf<> gain;

  HostGroupPlugin() {
    DefineSwitchParameter(eq, this, YString("EQ"), YString("eq"), YTinyString(), 0, false);
    eq.SetFlag(YParameterFlag::GroupStart, true);
    DefineRangeParameter(gain, this, YString("Gain"), YString("gain"), YTinyString());
    for (YParameter* p : std::vector<YParameter*>{&eq, &gain}) p->SetFlag(YParameterFlag::StoreAlways, true);
    // The value before the host sets 0.75, so the test can tell a pending value from an applied
    // one.
    gain.WriteLoaded(0.25);
    gain.SetFlag(YParameterFlag::Automatable, true);
    YString prefix;
    // The one parameter added to the host's table, hence index 0 in HostSetParameter. The table is
    // rebuilt after the addition.
    AddParameter(&gain, prefix);
    RebuildParameterTable();
    MarkBlockProcessed();
    OpenHostSetQueue();  // blocks run: host values wait for the next block start
  }
  bool HasHostInterface() const override { return true; }
};

// A group preset holds the value the host set just before it, as the host's state does: a value no
// block applies (the host stopped calling) the save applies itself; one a block keeps from being
// applied past the save's wait (another thread holds the ProcessingLock) it writes as it waits, and
// the parameter keeps its value until a block applies it.
TEST_F(YPresetManagerPluginGroupBaseTest, AGroupPresetHoldsTheValueTheHostSetJustBeforeItThreads) {
  struct Case {
    const char* name;
    bool blockRuns;
    double after;  // the parameter's value once the save returns
  };
  const Case cases[] = {{"no block comes", false, 0.75}, {"a block holds the lock", true, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostGroupPlugin plugin;
    YPresetManagerPluginGroupBase& store = YPresetManagerPluginGroupBase::Create(plugin.eq, YString("EQ"), 28);
    YXMLItem preset(Text("preset"));
    {
      // Lives in the inner block, so the lock is held through the save and the check of the
      // parameter, and is released before the plug-in is destroyed.
      std::unique_ptr<YLockHolder> running;
      if (c.blockRuns) running = std::make_unique<YLockHolder>(plugin.GetProcessingLock());
      plugin.HostSetParameter(YAudioPluginBase::kEndOfBlock, 0, 0.75);
      // Shows that the value is waiting in the queue and not yet in the parameter, without which
      // neither case would test anything.
      EXPECT_EQ(plugin.GetPendingHostSetCount(), 1);
      EXPECT_TRUE(store.PresetTarget.SavePreset(preset, 0, nullptr, true, Text("Warm")));
      EXPECT_EQ(plugin.gain.GetNormalized(), c.after);
    }
    EXPECT_EQ(AttributeOf(preset, "#gain"), "0.75");
  }
}

}  // namespace
}  // namespace preset_test
