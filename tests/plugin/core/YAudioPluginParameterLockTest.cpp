// The plug-in's parameter lock: making and replacing it, its "ParamLock" element (golden text XML
// and YBX, removed when empty, kept and re-resolved on preset trees, a failing element), and the
// snapshot and restore pair around a state load or save, nested plug-ins and failures included.
// Until the whole state store exists, a "load" here is the pair around the stores that do exist.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YParameterLock.h"
#include "model/parameters/YSetting.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

using model_test::CompactText;
using model_test::Parse;
using model_test::ThroughYBX;

// A plug-in whose host table holds the range parameters "A" and "B".
struct LockPlugin {
  LockPlugin() {
    for (int i = 0; i < 2; ++i) {
      const char name[2] = {static_cast<char>('A' + i), 0};
      params[i].Register(nullptr, YString::FromUTF8(name), YString(), YTinyString());
      params[i].SetFlag(YParameterFlag::Automatable, true);
      YString prefix;
      plugin.AddParameter(&params[i], prefix);
    }
    plugin.RebuildParameterTable();
  }
  YParameterLock& LockOn(const char* name) {
    YParameterLock& lock = plugin.GetParameterLock() != nullptr ? *plugin.GetParameterLock() : plugin.CreateParameterLock();
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString::FromUTF8(name));
    link->ResolveTarget();
    lock.GetLinks().Append(link);
    lock.AttachLinks();
    lock.SetEnabled(true);
    return lock;
  }
  void Set(int i, double value) {
    params[i].SetNormalized(value);
    params[i].SetCurrentNormalized(value);
  }
  double Get(int i) const { return params[i].GetNormalized(); }

  YAudioPlugin plugin;
  YRangeParameterOf<> params[2];
};

// The stores that exist of a whole-state load or save, inside the pair.
void StoreState(YAudioPlugin& plugin, const YStoreContext& context) {
  YAudioPlugin::ParameterLockHold hold(plugin);
  plugin.StoreMultiParameters(context);
  plugin.StoreControllers(context);
  plugin.StoreParameterLock(context);
}

class YAudioPluginParameterLockTest : public model_test::YSystemTest {};

TEST_F(YAudioPluginParameterLockTest, CreateReplacesTheEarlierLock) {
  LockPlugin p;
  EXPECT_EQ(p.plugin.GetParameterLock(), nullptr);
  p.LockOn("A");
  YParameterLock& fresh = p.plugin.CreateParameterLock();
  EXPECT_EQ(p.plugin.GetParameterLock(), &fresh);
  EXPECT_EQ(fresh.GetOwner(), &p.plugin);
  EXPECT_FALSE(fresh.IsEnabled());
  EXPECT_EQ(fresh.GetLinks().Count(), 0);
}

// The link's Value is B's value when the save began: the pair runs around saves too.
TEST_F(YAudioPluginParameterLockTest, TargetResolutionFollowsTheLinkNames) {
  LockPlugin p;
  YParameterLink& link = *p.LockOn("A").GetLinks()[0];
  link.SetParameterName(YString("B"));
  p.plugin.ResolveParameterTargets();
  EXPECT_EQ(link.GetTargetIndex(), 1);
}

const char* const kGolden =
    R"(<settings><ParamLock Enabled="1"><Parameter ParameterName="B" Value="0.75" FullRange="4"/></ParamLock></settings>)";

// The tree's "ParamLock" element alone (the other stores add their own keys).
std::string LockText(const YXMLItem& settings) {
  const YXMLItem* element = settings.FindSubitem(YString("ParamLock"));
  return element == nullptr ? std::string() : CompactText(*element, "ParamLock");
}

TEST_F(YAudioPluginParameterLockTest, ParamLockRoundTripsThroughTextAndYBX) {
  LockPlugin saver;
  saver.LockOn("B");
  saver.Set(1, 0.75);
  YXMLItem saved(YString("settings"));
  StoreState(saver.plugin, YStoreContext{YStoreContext::kSaving, &saved});
  const std::string golden = LockText(*Parse(kGolden));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(LockText(saved), golden);
  EXPECT_EQ(saver.plugin.GetParameterLock()->GetNesting(), 0);

  std::unique_ptr<YXMLItem> text = Parse(kGolden);
  ASSERT_NE(text, nullptr);
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*text);
  ASSERT_NE(binary, nullptr);
  for (YXMLItem* tree : {text.get(), binary.get()}) {
    LockPlugin loader;
    YParameterLock& lock = loader.plugin.CreateParameterLock();
    lock.SetSuspended(true);
    // Enabled before the load, so the pair acts: its restore then uses the loaded links.
    lock.SetEnabled(true);
    StoreState(loader.plugin, YStoreContext{0, tree});
    EXPECT_TRUE(lock.IsEnabled());
    EXPECT_FALSE(lock.IsSuspended());
    ASSERT_EQ(lock.GetLinks().Count(), 1);
    EXPECT_EQ(lock.GetLinks()[0]->GetTargetIndex(), 1);
    EXPECT_DOUBLE_EQ(loader.Get(1), 0.75) << "the lock puts back the value the state pinned";
    YXMLItem again(YString("settings"));
    StoreState(loader.plugin, YStoreContext{YStoreContext::kSaving, &again});
    EXPECT_EQ(LockText(again), golden);
  }
}

TEST_F(YAudioPluginParameterLockTest, EmptyElementIsNotLeftInTheTree) {
  LockPlugin p;
  YXMLItem none(YString("settings"));
  p.plugin.StoreParameterLock(YStoreContext{YStoreContext::kSaving, &none});
  EXPECT_EQ(none.GetSubitemCount(), 0) << "no lock, no element";

  YParameterLock& lock = p.LockOn("A");
  std::unique_ptr<YXMLItem> tree = Parse("<settings/>");
  ASSERT_NE(tree, nullptr);
  p.plugin.StoreParameterLock(YStoreContext{0, tree.get()});
  EXPECT_FALSE(lock.IsEnabled()) << "a state without the element turns the lock off";
  EXPECT_EQ(lock.GetLinks().Count(), 0);
  EXPECT_EQ(tree->GetSubitemCount(), 0);

  YXMLItem saved(YString("settings"));
  p.plugin.StoreParameterLock(YStoreContext{YStoreContext::kSaving, &saved});
  EXPECT_EQ(saved.GetSubitemCount(), 0) << "a disabled lock without links saves nothing";
}

TEST_F(YAudioPluginParameterLockTest, PresetTreeKeepsTheLockAndReResolvesItsLinks) {
  LockPlugin p;
  YParameterLock& lock = p.LockOn("A");
  YParameterLink& link = *lock.GetLinks()[0];
  link.SetParameterName(YString("B"));  // as if the host table had moved on
  p.Set(1, 0.3);
  std::unique_ptr<YXMLItem> preset = Parse(R"(<settings><ParamLock><Parameter ParameterName="A"/></ParamLock></settings>)");
  ASSERT_NE(preset, nullptr);
  preset->SetFlags(preset->GetFlags() | YXMLItem::kFlagPresetTree);
  {
    YAudioPlugin::ParameterLockHold hold(p.plugin);
    p.Set(1, 0.9);  // the preset's value for B
    p.plugin.StoreParameterLock(YStoreContext{0, preset.get()});
  }
  EXPECT_TRUE(lock.IsEnabled());
  ASSERT_EQ(lock.GetLinks().Count(), 1);
  EXPECT_EQ(&link, lock.GetLinks()[0]);
  EXPECT_EQ(link.GetTargetIndex(), 1);
  // The snapshot was taken before the re-resolution, from A: B now takes A's kept value.
  EXPECT_DOUBLE_EQ(p.Get(1), p.Get(0));
}

TEST_F(YAudioPluginParameterLockTest, LockedParameterSurvivesAPresetLoad) {
  LockPlugin p;
  p.LockOn("A");
  p.Set(0, 0.3);
  p.Set(1, 0.4);
  std::unique_ptr<YXMLItem> preset = Parse(R"(<settings/>)");
  ASSERT_NE(preset, nullptr);
  preset->SetFlags(preset->GetFlags() | YXMLItem::kFlagPresetTree);
  {
    YAudioPlugin::ParameterLockHold hold(p.plugin);
    p.Set(0, 0.9);
    p.Set(1, 0.8);
    StoreState(p.plugin, YStoreContext{0, preset.get()});  // a nested load, as the preset loader runs it
  }
  EXPECT_DOUBLE_EQ(p.Get(0), 0.3);
  EXPECT_DOUBLE_EQ(p.Get(1), 0.8);
  EXPECT_EQ(p.plugin.GetParameterLock()->GetNesting(), 0);
}

TEST_F(YAudioPluginParameterLockTest, FailedLoadStillRestores) {
  LockPlugin p;
  p.LockOn("A");
  p.Set(0, 0.3);
  EXPECT_THROW(
      {
        YAudioPlugin::ParameterLockHold hold(p.plugin);
        p.Set(0, 0.9);
        throw YException(YString("broken state"));
      },
      YException);
  EXPECT_DOUBLE_EQ(p.Get(0), 0.3);
  EXPECT_EQ(p.plugin.GetParameterLock()->GetNesting(), 0);
}

TEST_F(YAudioPluginParameterLockTest, FailingElementEndsQuietly) {
  LockPlugin p;
  YParameterLock& lock = p.LockOn("A");
  std::vector<std::string> seen;
  static std::vector<std::string>* reports = nullptr;
  reports = &seen;
  const YSystemExceptionHook previous = SetSystemExceptionHook([](const YString& text) { reports->push_back(text.ToUTF8()); });
  // The second link's expression does not compile: its store throws a YException.
  std::unique_ptr<YXMLItem> tree = Parse(
      R"(<settings><ParamLock Enabled="1"><Parameter ParameterName="B"/>)"
      R"(<Parameter ParameterName="A" ParameterExpressionEnabled="1" ParameterExpression="x, 2"/></ParamLock></settings>)");
  ASSERT_NE(tree, nullptr);
  StoreState(p.plugin, YStoreContext{0, tree.get()});
  SetSystemExceptionHook(previous);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(lock.GetNesting(), 0);
  EXPECT_FALSE(lock.GetComponentLock().IsHeldByCaller());
  // What was read before the failure stays.
  EXPECT_TRUE(lock.IsEnabled());
  ASSERT_GE(lock.GetLinks().Count(), 1);
  EXPECT_EQ(lock.GetLinks()[0]->GetTargetIndex(), 1);
}

// A nested plug-in's load also holds the root's lock; inside the root's own load it neither
// snapshots nor restores the root's parameters again.
TEST_F(YAudioPluginParameterLockTest, NestedPluginHoldsTheRootLockToo) {
  LockPlugin root;
  LockPlugin child;
  child.plugin.SetParentPlugin(&root.plugin);
  root.LockOn("A");
  child.LockOn("B");
  root.Set(0, 0.3);
  child.Set(1, 0.4);
  {
    SCOPED_TRACE("the child's load alone");
    {
      YAudioPlugin::ParameterLockHold hold(child.plugin);
      EXPECT_EQ(root.plugin.GetParameterLock()->GetNesting(), 1);
      root.Set(0, 0.9);
      child.Set(1, 0.8);
    }
    EXPECT_DOUBLE_EQ(root.Get(0), 0.3);
    EXPECT_DOUBLE_EQ(child.Get(1), 0.4);
  }
  {
    SCOPED_TRACE("the child's load inside the root's");
    {
      YAudioPlugin::ParameterLockHold outer(root.plugin);
      root.Set(0, 0.6);
      {
        YAudioPlugin::ParameterLockHold inner(child.plugin);
        EXPECT_EQ(root.plugin.GetParameterLock()->GetNesting(), 2);
        root.Set(0, 0.9);
      }
      EXPECT_DOUBLE_EQ(root.Get(0), 0.9) << "restored only when the root's load ends";
    }
    EXPECT_DOUBLE_EQ(root.Get(0), 0.3);
    EXPECT_EQ(root.plugin.GetParameterLock()->GetNesting(), 0);
    EXPECT_EQ(child.plugin.GetParameterLock()->GetNesting(), 0);
  }
}

TEST_F(YAudioPluginParameterLockTest, PluginWithoutLockRunsThePairHarmlessly) {
  LockPlugin root;
  LockPlugin child;
  child.plugin.SetParentPlugin(&root.plugin);
  child.Set(0, 0.3);
  { YAudioPlugin::ParameterLockHold hold(child.plugin); }
  YXMLItem saved(YString("settings"));
  StoreState(child.plugin, YStoreContext{YStoreContext::kSaving, &saved});
  EXPECT_EQ(saved.FindSubitem(YString("ParamLock")), nullptr);
  EXPECT_DOUBLE_EQ(child.Get(0), 0.3);
}

}  // namespace
