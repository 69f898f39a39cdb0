// The MultiParameter object and the plug-in component base: defaults, reset, group titles, the
// quantised Value, link attachment, the step set-up, and the plug-in's MultiParameter list and
// target resolution.
#include "model/multiparameters/YMultiParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YParameterLink.h"
#include "support/YProgressWatchdog.h"

namespace {

// A plug-in with rows "A" (Discrete) and "B" (flag A bit 0 set).
class YMultiParameterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.Register(nullptr, YString("A"), YString(), YTinyString());
    b.Register(nullptr, YString("B"), YString(), YTinyString());
    a.SetFlag(YParameterFlag::Discrete, true);
    b.SetFlag(YParameterFlag::Discrete, false);
    // Bit 0 is added to the byte that is already there, so the other flags in it survive. The cast
    // is needed because the or gives an int.
    b.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(b.GetFlagByte(YFlagByte::A) | 0x01));
    YString prefix;
    plugin.AddParameter(&a, prefix);
    YString prefix2;
    plugin.AddParameter(&b, prefix2);
    plugin.RebuildParameterTable();
  }
  // The link is resolved before it is appended but not attached: a test that needs the combined
  // flags must call AttachLinks itself.
  YParameterLink* AddLink(YMultiParameter& mp, const char* target, bool enabled = true) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString::FromUTF8(target));
    link->ResolveTarget();
    link->SetEnabled(enabled);
    mp.GetLinks().Append(link);
    return link;
  }
  // Only the two lowest bits are looked at, the ones that AttachLinks derives from the targets.
  uint8_t ValueBits(YMultiParameter& mp) { return mp.GetValueParameter().GetFlagByte(YFlagByte::A) & 0x03; }

  YAudioPluginBase plugin;
  YParameter a, b;
};

TEST_F(YMultiParameterTest, ANewMultiParameterHasItsDefaults) {
  YMultiParameter* mp = plugin.AddMultiParameter();
  EXPECT_EQ(mp->GetIndex(), 0);
  EXPECT_EQ(plugin.GetMultiParameter(0), mp);
  // An index one past the end gives a null pointer instead of failing.
  EXPECT_EQ(plugin.GetMultiParameter(1), nullptr);
  // The default name counts from 1 while the index counts from 0, so index 0 is "Param 1" and the
  // next one added is "Param 2".
  EXPECT_EQ(mp->GetValueParameter().GetDisplayName(YNameForm::Full).ToUTF8(), "Param 1");
  EXPECT_EQ(YString::FromTinyString(mp->GetValueParameter().GetID()).ToUTF8(), "Param 1");
  EXPECT_EQ(mp->GetValueParameter().GetSetting()->GetValue(), 0.5);
  EXPECT_EQ(mp->GetLinks().Count(), 0);
  EXPECT_EQ(mp->mode, YMultiParameterMode::Normal);
  ASSERT_EQ(mp->GetBankNames().Count(), 4);
  ASSERT_EQ(mp->GetBankNameChecks().Count(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(mp->GetBankNames()[i].IsEmpty());
  EXPECT_EQ(mp->GetSpeedParameter().GetSetting()->GetValue(), 0.0);
  EXPECT_EQ(mp->GetStepCountParameter().GetSetting()->GetValue(), 1);
  EXPECT_FALSE(mp->GetVisibleParameter().HasFlag(YParameterFlag::Automatable));
  EXPECT_EQ(mp->GetValueParameter().GetFlagByte(YFlagByte::A) & 0x01, 0x01);
  EXPECT_EQ(plugin.AddMultiParameter()->GetValueParameter().GetDisplayName(YNameForm::Full).ToUTF8(), "Param 2");
}

TEST_F(YMultiParameterTest, GroupTitlesDropEverythingUpToTheFirstHash) {
  struct Case {
    const char* group;
    const char* title;
  };
  // Only the first hash separates: "a#b#c" keeps its second one. Without a hash the whole text is
  // the title, and a hash at the end leaves an empty one.
  const Case cases[] = {{"2#Filters", "Filters"}, {"Filters", "Filters"}, {"#", ""}, {"a#b#c", "b#c"}, {"", ""}};
  YMultiParameter mp(&plugin);
  for (const Case& c : cases) {
    mp.group = YString::FromUTF8(c.group);
    EXPECT_EQ(mp.GetGroupTitle().ToUTF8(), c.title) << c.group;
  }
}

TEST_F(YMultiParameterTest, StepCountQuantisesTheNormalizedValue) {
  struct Case {
    int32_t steps;
    double stored, normalized;
  };
  // Five steps lie at 0, 0.25, 0.5, 0.75 and 1: 0.3 * 4 = 1.2 goes to step 1, or 0.25, and 0.4 * 4
  // = 1.6 goes to step 2, or 0.5. Three steps turn 0.74 into 0.5. Counts of 1 and 2 leave the
  // value as it is.
  const Case cases[] = {{5, 0.3, 0.25}, {5, 0.4, 0.5}, {3, 0.74, 0.5}, {2, 0.3, 0.3}, {1, 0.3, 0.3}};
  for (const Case& c : cases) {
    YMultiParameter mp(&plugin);
    mp.GetStepCountParameter().GetSetting()->SetValue(c.steps);
    mp.GetValueParameter().GetSetting()->SetValue(c.stored);
    mp.AfterSetup();
    EXPECT_DOUBLE_EQ(mp.GetValueParameter().GetNormalized(), c.normalized) << c.steps << " " << c.stored;
  }
}

TEST_F(YMultiParameterTest, AttachLinksBindsTheLinksAndCombinesTargetFlags) {
  YMultiParameter mp(&plugin);
  EXPECT_EQ(ValueBits(mp), 0x01);  // as the definition set it
  mp.AttachLinks();
  EXPECT_EQ(ValueBits(mp), 0x00);  // no targets: both clear

  YParameterLink* toA = AddLink(mp, "A");
  mp.AttachLinks();
  // The target A brings in bit 1 and, further down, B brings in bit 0; the bits of the enabled
  // links are joined by or.
  EXPECT_EQ(ValueBits(mp), 0x02);
  // Attaching also makes the value parameter of the link use the component lock of its
  // MultiParameter.
  EXPECT_EQ(toA->GetValueParameter().GetLock(), &mp.GetComponentLock());
  AddLink(mp, "B");
  AddLink(mp, "Nowhere");
  mp.AttachLinks();
  // The third link has no row to resolve to and adds nothing, but it does not disturb the bits of
  // the others either.
  EXPECT_EQ(ValueBits(mp), 0x03);
  toA->SetEnabled(false);
  mp.AttachLinks();
  // A disabled link stays in the list but no longer counts, so only the bit from B is left.
  EXPECT_EQ(ValueBits(mp), 0x01);

  // A Trigger randomizer: bit 1 alone, whatever the targets.
  mp.mode = YMultiParameterMode::Trigger;
  mp.randomizer = true;
  mp.AttachLinks();
  // By its targets the result would still be 1, from B; the randomizer overrides that.
  EXPECT_EQ(ValueBits(mp), 0x02);
  // The remaining bits of the byte are kept aside to show that attaching again rewrites only the
  // lowest two.
  const uint8_t others = mp.GetValueParameter().GetFlagByte(YFlagByte::A) & ~0x03;
  mp.AttachLinks();
  EXPECT_EQ(mp.GetValueParameter().GetFlagByte(YFlagByte::A) & ~0x03, others);
}

TEST_F(YMultiParameterTest, ResetComponentLeavesNoLinksAndTheDefaultValue) {
  YMultiParameter mp(&plugin);
  for (int i = 0; i < 10; ++i) AddLink(mp, "A");
  mp.GetValueParameter().GetSetting()->SetValue(0.9);
  mp.mode = YMultiParameterMode::Banks;
  mp.SetBankCount(7);
  mp.ResizeBankNames();
  mp.name = YString("Drive");
  mp.SetSuspended(true);
  mp.ResetComponent();
  EXPECT_EQ(mp.GetLinks().Count(), 0);
  // The storage of the ten links is given up too, not just their count set to 0.
  EXPECT_EQ(mp.GetLinks().Capacity(), 0);
  EXPECT_EQ(mp.GetValueParameter().GetSetting()->GetValue(), 0.5);
  EXPECT_EQ(mp.mode, YMultiParameterMode::Normal);
  // The seven names shrink back to the four of a new MultiParameter, so the bank count and the
  // lists are reset together.
  EXPECT_EQ(mp.GetBankNames().Count(), 4);
  EXPECT_TRUE(mp.name.IsEmpty());
  EXPECT_FALSE(mp.IsSuspended());
}

TEST_F(YMultiParameterTest, RemoveAllLinksDeletesEveryLinkAndSkipsTheLockWithoutLinksThreads) {
  YMultiParameter empty(&plugin);
  YMultiParameter linked(&plugin);
  for (int i = 0; i < 3; ++i) AddLink(linked, "A");
  // Another thread holds both link locks until told to let go.
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  YProgressWatchdog watchdog("removals against held link locks", {"test thread"});
  std::thread holder([&] {
    // The main thread goes on only once held is true, so both locks are surely taken before the
    // first removal starts.
    YScopedLock first(empty.GetComponentLock());
    YScopedLock second(linked.GetComponentLock());
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  // The release flag is set only after this call, so if it waited for the lock it would never
  // return.
  empty.RemoveAllLinks();  // returns although the lock is held elsewhere
  EXPECT_EQ(empty.GetLinks().Count(), 0);
  release = true;
  holder.join();
  watchdog.Done(0);
  // This removal has links to delete, so it comes after the holder has been joined and both locks
  // are free again.
  linked.RemoveAllLinks();
  EXPECT_EQ(linked.GetLinks().Count(), 0);
  EXPECT_EQ(linked.GetLinks().Capacity(), 0);
}

TEST_F(YMultiParameterTest, AfterSetupRecomputesOutputRampAndSteps) {
  struct Case {
    double value;
    bool fine;
    bool allowContinuous, pluginContinuous;
    double ramp, step;
    int32_t hostSteps;
  };
  // A host step count of 0 needs both the MultiParameter and the plug-in to allow continuous
  // values; with only one of them the six steps stay. Fine control makes the step ten times
  // smaller. The ramp starts at 1 for 0.5 and 0.7 but at 0 for 0.2.
  const Case cases[] = {
      {0.7, false, false, false, 1.0, 2.5e-4, 6},
      {0.2, true, false, false, 0.0, 2.5e-5, 6},
      {0.5, false, true, false, 1.0, 2.5e-4, 6},
      {0.5, false, true, true, 1.0, 2.5e-4, 0},
  };
  for (const Case& c : cases) {
    plugin.SetMultiParametersContinuous(c.pluginContinuous);
    YMultiParameter mp(&plugin);
    mp.editor.fineControl = c.fine;
    mp.editor.allowSteppedContinous = c.allowContinuous;
    mp.GetStepCountParameter().GetSetting()->SetValue(6);
    mp.GetValueParameter().WriteLoaded(c.value);
    // Set to true so that the refresh has to clear it.
    mp.transitioning = true;
    mp.Refresh();
    const YValueSetting* setting = mp.GetValueParameter().GetSetting();
    // The output is the stored value, not one snapped to the six steps: 0.5 would have become 0.4
    // or 0.6.
    EXPECT_EQ(mp.outputValue, c.value);
    EXPECT_FALSE(mp.transitioning);
    EXPECT_EQ(mp.rampPosition, c.ramp);
    EXPECT_DOUBLE_EQ(setting->GetStep(), c.step);
    EXPECT_DOUBLE_EQ(setting->GetBigStep(), 10 * c.step);
    EXPECT_EQ(setting->GetStepCount(), c.hostSteps);
  }
}

TEST_F(YMultiParameterTest, ResolveParameterTargetsFollowsTheTable) {
  YMultiParameter* mp = plugin.AddMultiParameter();
  YParameterLink* link = AddLink(*mp, "B");
  YPluginComponent other(&plugin);
  // The component must be registered for the plug-in to reach its links when it resolves all the
  // targets.
  plugin.RegisterComponent(&other);
  auto* otherLink = new YParameterLink(&plugin);
  otherLink->SetParameterName(YString("A"));
  other.GetLinks().Append(otherLink);
  // The rows are numbered in the order they were added, so B is 1. This link was resolved by
  // AddLink, while the other one was only given its name and stands at -1.
  EXPECT_EQ(link->GetTargetIndex(), 1);
  EXPECT_EQ(otherLink->GetTargetIndex(), -1);  // not resolved yet

  // B leaves the table: the link now reaches no row.
  plugin.ClearParameters();
  YString prefix;
  plugin.AddParameter(&a, prefix);
  plugin.RebuildParameterTable();
  plugin.ResolveParameterTargets();
  // The old index 1 must not survive: a link whose name is no longer in the table goes back to -1,
  // while the other one now finds A in row 0.
  EXPECT_EQ(link->GetTargetIndex(), -1);
  EXPECT_EQ(otherLink->GetTargetIndex(), 0);
  other.ResetComponent();
}

}  // namespace
