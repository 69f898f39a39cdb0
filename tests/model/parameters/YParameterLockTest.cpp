// The parameter lock: the snapshot and restore pair around loads (switch, nesting, clamping, links
// without a target, notifications), its stored form (golden text XML and YBX, missing keys), the
// re-resolution by name and its own presets.
#include "model/parameters/YParameterLock.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"

namespace {

using model_test::CompactText;
using model_test::Parse;
using model_test::ThroughYBX;

// Counts value notifications of one parameter. The destructor disconnects first, so no parameter
// keeps a callback into a counter that is gone.
class ValueEventCounter : public YEventReceiver {
 public:
  ~ValueEventCounter() override { DisconnectAll(); }
  void OnEvent(const YParameterEventArgs&) { ++calls; }
  int calls = 0;
};

// A plug-in whose host table holds the range parameters "A", "B" and "C" (0 ... 1), and a lock on it.
class YParameterLockTest : public model_test::YSystemTest {
 protected:
  // Registers the three parameters in the order that later fixes their table indices: 'A' + 0 is
  // index 0, 'A' + 1 gives "B" at index 1, and "C" ends at index 2. The tests compare
  // GetTargetIndex() with these numbers.
  void SetUp() override {
    YSystemTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      const char name[2] = {static_cast<char>('A' + i), 0};
      params[i].Register(nullptr, YString::FromUTF8(name), YString(), YTinyString());
      params[i].SetFlag(YParameterFlag::Automatable, true);
      YString prefix;
      plugin.AddParameter(&params[i], prefix);
      params[i].ValueEvent().AddCallback(&values[i], &ValueEventCounter::OnEvent);
    }
    // The table is rebuilt once all three parameters are added, and before a link is created,
    // because links find their target by name among the plug-in's parameters.
    plugin.RebuildParameterTable();
    lock = std::make_unique<YParameterLock>(&plugin);
  }

  // Adds a link the way the tests need it: named, resolved, switched, then handed to the lock's
  // list. The fixture never deletes the raw pointer, since the links go away with the list, so the
  // returned reference is good only until ResetComponent() or a load replaces the list.
  YParameterLink& Lock(const char* name, bool enabled = true) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString::FromUTF8(name));
    link->ResolveTarget();
    link->SetEnabled(enabled);
    lock->GetLinks().Append(link);
    lock->AttachLinks();
    return *link;
  }
  // A load as the state store does it: stored and current value.
  void Load(int i, double value) {
    params[i].SetNormalized(value);
    params[i].SetCurrentNormalized(value);
    // Zeroed after both writes, so a later count holds only the notifications raised since the
    // last Load, such as those of EndHold().
    values[i].calls = 0;
  }
  double Stored(int i) const { return params[i].GetNormalized(); }
  double Current(int i) const { return params[i].GetCurrentNormalized(); }

  // Members are destroyed in reverse order: the lock goes before the plug-in it points to, and the
  // counters disconnect while the parameters still exist. Keep this order when adding members.
  YAudioPluginBase plugin;
  YRangeParameterOf<> params[3];
  ValueEventCounter values[3];
  std::unique_ptr<YParameterLock> lock;
};

TEST_F(YParameterLockTest, StartsDisabledEmptyAndUnnested) {
  EXPECT_FALSE(lock->IsEnabled());
  EXPECT_EQ(lock->GetLinks().Count(), 0);
  EXPECT_EQ(lock->GetNesting(), 0);
  EXPECT_EQ(lock->GetOwner(), &plugin);
}

// Three targets go through the same load. A has an enabled link and returns from 0.9 to 0.3, B has
// a disabled link and stays at the loaded 0.8, and C has no link and stays at 0.7.
TEST_F(YParameterLockTest, LockedTargetKeepsItsPreLoadValueAndDisabledLinkTakesTheLoad) {
  Lock("A");
  Lock("B", false);
  lock->SetEnabled(true);
  Load(0, 0.3);
  Load(1, 0.4);
  Load(2, 0.5);

  lock->BeginHold();
  EXPECT_EQ(lock->GetNesting(), 1);
  EXPECT_EQ(values[0].calls, 0) << "the snapshot notifies nobody";
  // The snapshot runs for disabled links too; only the restore skips them.
  EXPECT_DOUBLE_EQ(lock->GetLinks()[1]->GetBaseValue(), 0.4);
  Load(0, 0.9);
  Load(1, 0.8);
  Load(2, 0.7);
  lock->EndHold();

  EXPECT_EQ(lock->GetNesting(), 0);
  EXPECT_DOUBLE_EQ(Stored(0), 0.3);
  EXPECT_DOUBLE_EQ(Current(0), 0.3);
  // Stored and current value both come back, yet listeners hear of it once.
  EXPECT_EQ(values[0].calls, 1);
  EXPECT_DOUBLE_EQ(Stored(1), 0.8);
  EXPECT_EQ(values[1].calls, 0);
  EXPECT_DOUBLE_EQ(Stored(2), 0.7);
}

// Nothing is loaded between the two calls, so the value to restore equals the present one and the
// restore must stay silent.
TEST_F(YParameterLockTest, UnchangedTargetIsNotNotified) {
  Lock("A");
  lock->SetEnabled(true);
  Load(0, 0.3);
  lock->BeginHold();
  lock->EndHold();
  EXPECT_DOUBLE_EQ(Stored(0), 0.3);
  EXPECT_EQ(values[0].calls, 0);
}

TEST_F(YParameterLockTest, PreLoadValueOutsideTheLinkRangeComesBackClamped) {
  struct Case {
    double before, expected;
  };
  // With a link range of 0.2 to 0.6, 0.9 comes back as 0.6, 0.1 as 0.2, and 0.45 unchanged.
  const Case cases[] = {{0.9, 0.6}, {0.1, 0.2}, {0.45, 0.45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // Each case needs a fresh link, or they would pile up on the same target. The reset also
    // clears the switch, which is why it is set again below.
    lock->ResetComponent();
    Lock("A").GetValueParameter().GetSetting()->SetRange(0.2, 0.6);
    lock->SetEnabled(true);
    Load(0, c.before);
    lock->BeginHold();
    // 1.0 matches none of the expected results, so a restore that did nothing would fail every
    // case.
    Load(0, 1.0);
    lock->EndHold();
    EXPECT_DOUBLE_EQ(Stored(0), c.expected);
    EXPECT_DOUBLE_EQ(Current(0), c.expected);
  }
}

// Without a target there is no value to read, so the snapshot takes 0 and clamps it to the link's
// range: 0.25 for the range 0.25 to 1, and 0.0 for the unnamed link, whose earlier 0.7 is
// overwritten.
TEST_F(YParameterLockTest, LinkWithoutTargetSnapshotsClampedZeroAndIsSkipped) {
  YParameterLink& missing = Lock("Missing");
  missing.GetValueParameter().GetSetting()->SetRange(0.25, 1.0);
  YParameterLink& unnamed = Lock("");
  ASSERT_EQ(missing.GetTargetIndex(), -1);
  ASSERT_EQ(unnamed.GetTargetIndex(), -1);
  // Enabled explicitly, so that the restore has to skip this link for its missing target and not
  // for its switch.
  unnamed.SetEnabled(true);
  unnamed.SetBaseValue(0.7);
  lock->SetEnabled(true);
  Load(0, 0.3);

  lock->BeginHold();
  EXPECT_DOUBLE_EQ(missing.GetBaseValue(), 0.25);
  EXPECT_DOUBLE_EQ(unnamed.GetBaseValue(), 0.0);
  Load(0, 0.8);
  lock->EndHold();

  EXPECT_DOUBLE_EQ(Stored(0), 0.8);
  for (const ValueEventCounter& counter : values) EXPECT_EQ(counter.calls, 0);
}

// The lock's switch is never turned on here. BeginHold() then leaves the nesting at 0 and the base
// value at its marker 0.1 instead of taking 0.3, and EndHold() has nothing to close.
TEST_F(YParameterLockTest, DisabledLockSnapshotsAndRestoresNothing) {
  YParameterLink& link = Lock("A");
  link.SetBaseValue(0.1);
  Load(0, 0.3);
  lock->BeginHold();
  EXPECT_EQ(lock->GetNesting(), 0);
  EXPECT_DOUBLE_EQ(link.GetBaseValue(), 0.1);
  Load(0, 0.9);
  lock->EndHold();
  EXPECT_EQ(lock->GetNesting(), 0);
  EXPECT_DOUBLE_EQ(Stored(0), 0.9);
}

// The switch read at the outermost Begin decides for the pair.
TEST_F(YParameterLockTest, SwitchToggledInsideThePairChangesNothing) {
  Lock("A");
  {
    SCOPED_TRACE("switched off inside: still restores");
    lock->SetEnabled(true);
    Load(0, 0.3);
    lock->BeginHold();
    // The pair is already open with 0.3 in the snapshot, so EndHold() goes by the nesting count
    // and not by the switch.
    lock->SetEnabled(false);
    Load(0, 0.9);
    lock->EndHold();
    EXPECT_DOUBLE_EQ(Stored(0), 0.3);
    EXPECT_EQ(lock->GetNesting(), 0);
  }
  {
    SCOPED_TRACE("switched on inside: starts nothing");
    lock->SetEnabled(false);
    Load(0, 0.3);
    lock->BeginHold();
    // BeginHold() saw the switch off and counted nothing, so the count is still 0 when EndHold()
    // runs and the loaded 0.9 stays.
    lock->SetEnabled(true);
    Load(0, 0.9);
    lock->EndHold();
    EXPECT_DOUBLE_EQ(Stored(0), 0.9);
    EXPECT_EQ(lock->GetNesting(), 0);
  }
}

// The value runs 0.3, 0.5, 0.9 and back to 0.3: only the step from nesting 0 to 1 takes a
// snapshot, and only the step from 1 to 0 restores it.
TEST_F(YParameterLockTest, LoadInsideALoadSnapshotsAndRestoresOnce) {
  Lock("A");
  lock->SetEnabled(true);
  Load(0, 0.3);
  lock->BeginHold();
  Load(0, 0.5);
  lock->BeginHold();  // no second snapshot: 0.5 is not kept
  EXPECT_EQ(lock->GetNesting(), 2);
  Load(0, 0.9);
  lock->EndHold();
  EXPECT_EQ(lock->GetNesting(), 1);
  EXPECT_DOUBLE_EQ(Stored(0), 0.9) << "the inner end restores nothing";
  lock->EndHold();
  EXPECT_EQ(lock->GetNesting(), 0);
  EXPECT_DOUBLE_EQ(Stored(0), 0.3);
  EXPECT_EQ(values[0].calls, 1);
  lock->EndHold();  // an unmatched end does nothing
  EXPECT_EQ(lock->GetNesting(), 0);
}

// A switch toggled between an outer and an inner Begin must not leave the count stuck: a later
// plain load still restores.
TEST_F(YParameterLockTest, ToggleBetweenOuterAndInnerBeginLeavesTheLockWorking) {
  Lock("A");
  // In the pass with false the outer Begin counts nothing, so there are more Ends than counted
  // Begins. The 0 expected afterwards shows that a surplus End does not push the count below zero.
  for (const bool enabledAtOuter : {true, false}) {
    SCOPED_TRACE(enabledAtOuter);
    lock->SetEnabled(enabledAtOuter);
    lock->BeginHold();
    lock->SetEnabled(!enabledAtOuter);
    lock->BeginHold();
    lock->EndHold();
    lock->EndHold();
    EXPECT_EQ(lock->GetNesting(), 0);

    // The toggling leaves the switch off after the first pass, so it is turned on for the plain
    // load.
    lock->SetEnabled(true);
    Load(0, 0.3);
    lock->BeginHold();
    Load(0, 0.9);
    lock->EndHold();
    EXPECT_DOUBLE_EQ(Stored(0), 0.3);
    EXPECT_EQ(lock->GetNesting(), 0);
  }
}

TEST_F(YParameterLockTest, ResetDeletesLinksAndClearsSwitchAndSuspended) {
  Lock("A");
  lock->SetEnabled(true);
  lock->SetSuspended(true);
  lock->ResetComponent();
  EXPECT_EQ(lock->GetLinks().Count(), 0);
  EXPECT_FALSE(lock->IsEnabled());
  EXPECT_FALSE(lock->IsSuspended());
}

// ---- stored form ----

std::string Text(const YXMLItem& root) { return CompactText(root, "ParamLock"); }

// Attributes at their default are left out: the enabled link has no ParameterEnabled, the disabled
// one writes "0". The values 0.625 and 0.25 are exact in binary, so the text comparison does not
// depend on rounding.
const char* const kGolden =
    R"(<ParamLock Enabled="1"><Parameter ParameterName="A" Value="0.625" FullRange="4"/>)"
    R"(<Parameter ParameterEnabled="0" ParameterName="C" Value="0.25" FullRange="4"/></ParamLock>)";

TEST_F(YParameterLockTest, StoreRoundTripsThroughTextAndYBX) {
  Lock("A").SetBaseValue(0.625);
  Lock("C", false).SetBaseValue(0.25);
  lock->SetEnabled(true);
  YXMLItem saved(YString("ParamLock"));
  lock->Store(YStoreContext{YStoreContext::kSaving, &saved});
  EXPECT_EQ(Text(saved), kGolden);

  std::unique_ptr<YXMLItem> text = Parse(kGolden);
  ASSERT_NE(text, nullptr);
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*text);
  ASSERT_NE(binary, nullptr);
  for (YXMLItem* tree : {text.get(), binary.get()}) {
    YParameterLock loaded(&plugin);
    // Set so that the load has something to clear: the suspended flag is not kept across Store().
    loaded.SetSuspended(true);
    // A context without kSaving means loading. The links come out already resolved, with "A" at
    // index 0 and "C" at index 2, without a call to ResolveTargets().
    loaded.Store(YStoreContext{0, tree});
    EXPECT_TRUE(loaded.IsEnabled());
    EXPECT_FALSE(loaded.IsSuspended());
    ASSERT_EQ(loaded.GetLinks().Count(), 2);
    EXPECT_EQ(loaded.GetLinks()[0]->GetTargetIndex(), 0);
    EXPECT_EQ(loaded.GetLinks()[1]->GetTargetIndex(), 2);
    EXPECT_FALSE(loaded.GetLinks()[1]->IsEnabled());
    YXMLItem again(YString("ParamLock"));
    loaded.Store(YStoreContext{YStoreContext::kSaving, &again});
    EXPECT_EQ(Text(again), kGolden);
  }
}

// A missing Enabled loads as off, and the list is replaced by exactly the Parameter children
// found: one, none, or none when the only child has another name.
TEST_F(YParameterLockTest, MissingKeysSwitchOffAndEmptyTheList) {
  struct Case {
    const char* xml;
    bool enabled;
    int32_t links;
  };
  const Case cases[] = {
      {R"(<ParamLock><Parameter ParameterName="B"/></ParamLock>)", false, 1},
      {R"(<ParamLock Enabled="1"/>)", true, 0},
      {R"(<ParamLock Enabled="0"><Other/></ParamLock>)", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    lock->ResetComponent();
    Lock("A");
    Lock("C");
    // Starts from the opposite switch and from two links, a count no case expects, so leftover
    // state cannot pass for a loaded result.
    lock->SetEnabled(!c.enabled);
    std::unique_ptr<YXMLItem> tree = Parse(c.xml);
    ASSERT_NE(tree, nullptr);
    lock->Store(YStoreContext{0, tree.get()});
    EXPECT_EQ(lock->IsEnabled(), c.enabled);
    EXPECT_EQ(lock->GetLinks().Count(), c.links);
  }
}

TEST_F(YParameterLockTest, DisabledEmptyLockSavesNothing) {
  YXMLItem saved(YString("ParamLock"));
  lock->Store(YStoreContext{YStoreContext::kSaving, &saved});
  EXPECT_EQ(saved.GetAttributeCount(), 0);
  EXPECT_EQ(saved.GetSubitemCount(), 0);
}

// Changes the names of links that are already resolved. "C" leads to index 2, while the cleared
// name gives -1 and also turns off a link that was enabled before.
TEST_F(YParameterLockTest, ResolveTargetsLooksTargetsUpByName) {
  YParameterLink& moved = Lock("A");
  YParameterLink& cleared = Lock("B");
  moved.SetParameterName(YString("C"));
  cleared.SetParameterName(YString());
  lock->ResolveTargets();
  EXPECT_EQ(moved.GetTargetIndex(), 2);
  EXPECT_EQ(cleared.GetTargetIndex(), -1);
  EXPECT_FALSE(cleared.IsEnabled());
}

// ---- presets ----

class ThrowingLock final : public YParameterLock {
 public:
  using YParameterLock::YParameterLock;
  // Throws only on loading and only while the flag is set; saving always goes through to the base
  // class.
  void StoreLinks(const YStoreContext& context) override {
    if (foreign && !context.IsSaving()) throw std::runtime_error("probe");
    YParameterLock::StoreLinks(context);
  }
  bool foreign = false;
};

// Record() is a free function without state of its own, so the messages gather here and the test
// clears them before use.
std::vector<std::string> reports;
void Record(const YString& text) { reports.push_back(text.ToUTF8()); }

TEST_F(YParameterLockTest, PresetCarriesTheLinksButNotTheSwitch) {
  Lock("A");
  Lock("C", false);
  lock->SetEnabled(true);
  YXMLItem preset(YString("Preset"));
  ASSERT_TRUE(lock->SavePreset(preset, 0, nullptr, true, YString("Pinned")));
  // The lock is on when the preset is saved, yet no Enabled attribute is written. Loading
  // therefore leaves the other lock's switch off while it takes over both links.
  EXPECT_EQ(preset.FindAttribute(YHashedName(YString("Enabled"))), nullptr);

  YParameterLock other(&plugin);
  Lock("B");  // a list the preset replaces
  EXPECT_TRUE(other.LoadPreset(preset, nullptr));
  EXPECT_FALSE(other.IsEnabled());
  ASSERT_EQ(other.GetLinks().Count(), 2);
  EXPECT_EQ(other.GetLinks()[0]->GetTargetIndex(), 0);
  EXPECT_EQ(other.GetLinks()[1]->GetTargetIndex(), 2);
}

TEST_F(YParameterLockTest, PresetLoadNeverThrowsOutward) {
  reports.clear();
  const YSystemExceptionHook previous = SetSystemExceptionHook(&Record);
  ThrowingLock probe(&plugin);
  probe.foreign = true;
  std::unique_ptr<YXMLItem> preset = Parse(R"(<Preset><Parameter ParameterName="A"/></Preset>)");
  ASSERT_NE(preset, nullptr);
  // LoadPreset() catches the exception from StoreLinks(), reports it through the hook and still
  // returns true.
  EXPECT_TRUE(probe.LoadPreset(*preset, nullptr));
  // Put back before the checks below, because a failing ASSERT_EQ leaves the test at once.
  SetSystemExceptionHook(previous);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "SYSTEM EXCEPTION! LoadPreset");
  // The exception must not leave the plug-in's lock held by this thread.
  EXPECT_FALSE(plugin.GetPluginLock().IsHeldByCaller());
}

}  // namespace
