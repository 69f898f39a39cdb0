// Link proxies coming and going with ParameterRangesEnabled and the "ACM" switch, their names,
// versions and flags; SyncLinkParameters against the root plug-in's IsParameterModulated; and a
// MultiParameter registering its parameters in the host table.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YParameterProxy.h"
#include "model/base/YPluginComponent.h"

namespace {

std::string U8(const YString& s) { return s.ToUTF8(); }

// The "ACM" switch is process-wide: each test leaves it off.
class ACMSwitch {
 public:
  // The destructor writes false, not the earlier state, so leaving an inner scope would switch ACM
  // off for an outer one too. A test that ends early on a failed ASSERT still leaves the switch
  // off.
  explicit ACMSwitch(bool on) { YAudioPluginBase::SetACMEnabled(on); }
  ~ACMSwitch() { YAudioPluginBase::SetACMEnabled(false); }
};

class Listener final : public YEventReceiver {
 public:
  ~Listener() override { DisconnectAll(); }
  void On(const YParameterEventArgs&) { ++calls; }
  int32_t calls = 0;
};

// Groups count from 1 and hold three proxies each: index 4 gives 4 / 3 + 1 = 2 and 4 % 3 = 1,
// hence "Parameter 2 MaxValue"; index 23 gives "Parameter 8 Range". The links in the tests below
// find their rows by these same names.
std::string ProxyName(int32_t index) {
  static const char* const kKinds[3] = {"Value", "MaxValue", "Range"};
  return "Parameter " + std::to_string(index / 3 + 1) + " " + kKinds[index % 3];
}

// Adds a link of the component to the row of that name.
YParameterLink& Link(YPluginComponent& component, YAudioPluginBase& plugin, const YString& row) {
  // The name is resolved here, so callers first rebuild the plug-in's table with the row in it. A
  // name without a row still yields a link, one that drives nothing.
  auto* link = new YParameterLink(&plugin);
  link->SetParameterName(row);
  link->ResolveTarget();
  component.GetLinks().Append(link);
  component.AttachLinks();
  return *link;
}

}  // namespace

// ---- YPluginComponent ----

TEST(YPluginComponentTest, LinkProxiesComeAndGoWithTheFlagAndTheACMSwitch) {
  // The result of UpdateLinkParameters reports a change: true when this call made or removed the
  // proxies, false when they already matched. Proxies are wanted when either the component's flag
  // or the ACM switch is on.
  YAudioPluginBase plugin;
  YPluginComponent component(&plugin);
  EXPECT_FALSE(component.HasLinkProxies());
  EXPECT_FALSE(component.UpdateLinkParameters());
  EXPECT_FALSE(component.UpdateLinkParameters());
  EXPECT_FALSE(component.HasLinkProxies());

  component.SetParameterRangesEnabled(true);
  EXPECT_TRUE(component.UpdateLinkParameters());
  EXPECT_FALSE(component.UpdateLinkParameters());
  ASSERT_TRUE(component.HasLinkProxies());
  for (int32_t i = 0; i < YPluginComponent::kLinkProxyCount; ++i) {
    const YLinkParameterProxy& proxy = component.GetLinkProxy(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(U8(proxy.GetDisplayName(YNameForm::Full)), ProxyName(i));
    EXPECT_EQ(U8(proxy.GetDisplayName(YNameForm::Short)), ProxyName(i));
    EXPECT_EQ(proxy.GetComponent(), &component);
    EXPECT_EQ(proxy.GetLock(), &component.GetComponentLock());
    EXPECT_EQ(proxy.GetLinkIndex(), i / 3);
    EXPECT_EQ(static_cast<int32_t>(proxy.GetKind()), i % 3);
    // Proxy 12 is the first of group 5 (12 / 3 + 1). From there on the proxies start at version
    // 120000 and are not automatable, while proxies 0 to 11 start at version 0 and are.
    const bool late = i >= 12;  // groups 5 to 8
    EXPECT_EQ(proxy.GetVersion(), late ? 120000 : 0);
    EXPECT_EQ(proxy.HasFlag(YParameterFlag::Automatable), !late);
  }

  component.SetParameterRangesEnabled(false);
  EXPECT_TRUE(component.UpdateLinkParameters());
  EXPECT_FALSE(component.HasLinkProxies());
  EXPECT_FALSE(component.UpdateLinkParameters());

  {
    // The component's own flag is still false here, so the switch alone brings the proxies.
    ACMSwitch acm(true);
    EXPECT_TRUE(component.UpdateLinkParameters());
    EXPECT_TRUE(component.HasLinkProxies());
    YPluginComponent built(&plugin);  // the constructor already makes them
    EXPECT_TRUE(built.HasLinkProxies());
    EXPECT_FALSE(built.UpdateLinkParameters());
  }
  // The switch went off with the block and the flag was not set again, so this call takes the
  // proxies away.
  EXPECT_TRUE(component.UpdateLinkParameters());
  EXPECT_FALSE(component.HasLinkProxies());
}

// A plug-in whose host table shows the 24 proxies of a component and a target row "Other".
class YPluginComponentSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Show takes the addresses of the proxies, so the flag and the update that makes them come
    // first. Adding them before "Other" makes a proxy's index its row index, 0 to 23.
    component.SetParameterRangesEnabled(true);
    ASSERT_TRUE(component.UpdateLinkParameters());
    Show(plugin, component);
    other.Register(nullptr, YString("Other"), YString(), YTinyString());
    YString prefix;
    plugin.AddParameter(&other, prefix);
    plugin.RebuildParameterTable();
  }
  static void Show(YAudioPluginBase& table, YPluginComponent& shown) {
    for (int32_t i = 0; i < YPluginComponent::kLinkProxyCount; ++i) {
      YString prefix;
      table.AddParameter(&shown.GetLinkProxy(i), prefix);
    }
  }

  // Declared before component, whose initialiser takes its address: members are built in this
  // order.
  YAudioPluginBase plugin;
  YPluginComponent component{&plugin};
  YParameter other;
};

TEST_F(YPluginComponentSyncTest, TheFlagStaysOnlyWhileSomeProxyIsDriven) {
  YMultiParameter* driver = plugin.AddMultiParameter();
  YParameterLink& link = Link(*driver, plugin, YString("Parameter 8 Range"));  // proxy 24 alone
  ASSERT_EQ(plugin.GetHostParameter(link.GetTargetIndex()), &component.GetLinkProxy(23));
  EXPECT_TRUE(plugin.IsParameterModulated(&component.GetLinkProxy(23)));
  EXPECT_FALSE(plugin.IsParameterModulated(&component.GetLinkProxy(0)));

  // One driven proxy out of 24 is enough to keep the flag, even the last one, so the search may
  // not give up after the first groups.
  component.SyncLinkParameters();
  EXPECT_TRUE(component.GetParameterRangesEnabled());

  link.SetEnabled(false);  // a disabled link drives nothing
  EXPECT_FALSE(plugin.IsParameterModulated(&component.GetLinkProxy(23)));
  component.SyncLinkParameters();
  EXPECT_FALSE(component.GetParameterRangesEnabled());
  EXPECT_TRUE(component.HasLinkProxies());  // removing them is UpdateLinkParameters' business
  EXPECT_TRUE(component.UpdateLinkParameters());
  EXPECT_FALSE(component.HasLinkProxies());

  // Flag already off, or no proxies: nothing changes.
  link.SetEnabled(true);
  // The link is enabled again, yet the flag stays off: a sync can lower it but does not raise it.
  component.SyncLinkParameters();
  EXPECT_FALSE(component.GetParameterRangesEnabled());
  component.SetParameterRangesEnabled(true);
  // The flag is set but UpdateLinkParameters has not run yet, so there are no proxies to ask
  // about. Clearing the flag here would cancel the request before the proxies could be made.
  component.SyncLinkParameters();
  EXPECT_TRUE(component.GetParameterRangesEnabled());
}

TEST_F(YPluginComponentSyncTest, IsParameterModulatedAsksTheLinksOfEveryComponent) {
  YPluginComponent modulator(&plugin);
  // A plain component takes part in modulation once it is registered with the plug-in; no
  // MultiParameter is needed for it.
  plugin.RegisterComponent(&modulator);
  YParameterLink& toOther = Link(modulator, plugin, YString("Other"));
  EXPECT_TRUE(plugin.IsParameterModulated(&other));
  // Proxy 4 is "Parameter 2 MaxValue", which gets its link only further down.
  EXPECT_FALSE(plugin.IsParameterModulated(&component.GetLinkProxy(4)));
  EXPECT_FALSE(plugin.IsParameterModulated(nullptr));

  Link(modulator, plugin, YString("Parameter 2 MaxValue"));
  EXPECT_TRUE(plugin.IsParameterModulated(&component.GetLinkProxy(4)));
  toOther.SetEnabled(false);
  EXPECT_FALSE(plugin.IsParameterModulated(&other));
  // A link without a target must not count for any parameter: "Other" stays unmodulated while its
  // own link is disabled.
  Link(modulator, plugin, YString("No such row"));
  EXPECT_FALSE(plugin.IsParameterModulated(&other));
}

// The component belongs to a plug-in nested in the root; only the root's MultiParameter drives
// the proxy, so only asking the root keeps the flag.
TEST_F(YPluginComponentSyncTest, TheRootPluginIsAsked) {
  YAudioPluginBase nested;
  nested.SetParentPlugin(&plugin);
  YPluginComponent inner(&nested);
  inner.SetParameterRangesEnabled(true);
  ASSERT_TRUE(inner.UpdateLinkParameters());
  // The rows from SetUp go first: the fixture's component has proxies of the same names, and the
  // link to "Parameter 3 Value" has to find the one of inner.
  plugin.ClearParameters();
  Show(plugin, inner);  // the root's table shows the nested component's proxies
  plugin.RebuildParameterTable();
  YMultiParameter* driver = plugin.AddMultiParameter();
  Link(*driver, plugin, YString("Parameter 3 Value"));
  // Proxy 6 is "Parameter 3 Value" (6 / 3 + 1 = 3, 6 % 3 = 0). The nested plug-in has no driver of
  // its own, so a sync that asked it would lower the flag below.
  ASSERT_FALSE(nested.IsParameterModulated(&inner.GetLinkProxy(6)));

  inner.SyncLinkParameters();
  EXPECT_TRUE(inner.GetParameterRangesEnabled());
  // After the reset nothing in the root drives a proxy of inner, so the next sync lowers the flag.
  driver->ResetComponent();
  inner.SyncLinkParameters();
  EXPECT_FALSE(inner.GetParameterRangesEnabled());
}

// ---- YMultiParameter ----

class YMultiParameterRegistrationTest : public model_test::YSystemTest {
 protected:
  // Rows as "name|version|automatable".
  std::vector<std::string> Rows() const {
    // Table order is kept, so comparing the whole list also checks the order of registration and
    // that no extra row is there.
    std::vector<std::string> rows;
    for (int32_t i = 0; i < plugin.GetRowCount(); ++i) {
      const YAudioPluginBase::Parameter& row = plugin.GetRow(i);
      rows.push_back(std::string(row.GetKey()) + "|" + std::to_string(row.GetParameter()->GetVersion()) + "|" +
                     (row.GetParameter()->HasFlag(YParameterFlag::Automatable) ? "yes" : "no"));
    }
    return rows;
  }

  YAudioPluginBase plugin;
};

TEST_F(YMultiParameterRegistrationTest, ProxiesLeadToPropagation) {
  YRangeParameterOf<> target;
  target.Register(nullptr, YString("Target"), YString(), YTinyString());
  YString prefix;
  plugin.AddParameter(&target, prefix);
  plugin.RebuildParameterTable();
  YMultiParameter* mp = plugin.AddMultiParameter();
  Link(*mp, plugin, YString("Target"));
  // Value and target both stand at 1.0 before any proxy exists, so a later drop of the target can
  // only come from the maximum.
  mp->GetValueParameter().SetNormalized(1.0);
  mp->GetValueParameter().SetCurrentNormalized(1.0);
  ASSERT_DOUBLE_EQ(target.GetNormalized(), 1.0);

  EXPECT_FALSE(mp->UpdateLinkParameters());
  mp->SetParameterRangesEnabled(true);
  EXPECT_TRUE(mp->UpdateLinkParameters());
  EXPECT_FALSE(mp->UpdateLinkParameters());
  for (int32_t i = 0; i < YPluginComponent::kLinkProxyCount; ++i) {
    // One callback per proxy although UpdateLinkParameters has run three times: a call that finds
    // the proxies in place must not listen to them again.
    EXPECT_EQ(mp->GetLinkProxy(i).ValueEvent().GetCallbackCount(), 1) << i;
  }
  EXPECT_TRUE(mp->GetLinkProxy(23).SetCurrentNormalized(0.5));  // no link behind it: nothing moves
  EXPECT_DOUBLE_EQ(target.GetNormalized(), 1.0);
  // Proxy 1 is the first link's maximum: the target follows it at once.
  ASSERT_TRUE(mp->GetLinkProxy(1).SetNormalized(0.5));
  // With the Value at 1.0 the target lands on the maximum itself: 0.5 here, and 0.25 after the
  // proxies are made again.
  EXPECT_TRUE(mp->GetLinkProxy(1).SetCurrentNormalized(0.5));
  EXPECT_NEAR(target.GetNormalized(), 0.5, 1e-12);

  // Removed and made again: heard once, not twice.
  mp->SetParameterRangesEnabled(false);
  EXPECT_TRUE(mp->UpdateLinkParameters());
  mp->SetParameterRangesEnabled(true);
  EXPECT_TRUE(mp->UpdateLinkParameters());
  EXPECT_EQ(mp->GetLinkProxy(0).ValueEvent().GetCallbackCount(), 1);
  ASSERT_TRUE(mp->GetLinkProxy(1).SetNormalized(0.25));
  mp->GetLinkProxy(1).SetCurrentNormalized(0.25);
  EXPECT_NEAR(target.GetNormalized(), 0.25, 1e-12);
}

TEST_F(YMultiParameterRegistrationTest, ProxiesMadeByTheConstructorUnderACMAreHeardAtTheFirstUpdate) {
  ACMSwitch acm(true);
  YMultiParameter* mp = plugin.AddMultiParameter();
  ASSERT_TRUE(mp->HasLinkProxies());
  // False says only that no proxy was made or removed. The MultiParameter listens to its proxies
  // after this call all the same, so the result does not tell whether listening had to be set up.
  EXPECT_FALSE(mp->UpdateLinkParameters());
  EXPECT_EQ(mp->GetLinkProxy(5).ValueEvent().GetCallbackCount(), 1);
  EXPECT_FALSE(mp->UpdateLinkParameters());
  EXPECT_EQ(mp->GetLinkProxy(5).ValueEvent().GetCallbackCount(), 1);
}

TEST_F(YMultiParameterRegistrationTest, RegistersAtPosition2OfATopLevelProduct) {
  // With the largest possible count, position 2 lies within the lead, which gives the Value its
  // version -2 below.
  plugin.SetMultiParameterLeadCount(std::numeric_limits<int32_t>::max());
  plugin.AddMultiParameter();
  plugin.AddMultiParameter();
  YMultiParameter* mp = plugin.AddMultiParameter();
  mp->SetParameterRangesEnabled(true);
  ASSERT_TRUE(mp->UpdateLinkParameters());
  mp->RegisterParameters();

  const std::string prefix = "MultiParameters - Param 3 - ";
  // The order is Value, Enabled, Visible, the first link's three proxies, the three details, then
  // the proxies of links 2 to 8: 30 rows. The Value's key is its bare name, the others carry the
  // prefix.
  std::vector<std::string> expected = {"Param 3|-2|yes", prefix + "Enabled|100500|no", prefix + "Visible|0|no"};
  for (int32_t i = 0; i < 3; ++i) expected.push_back(prefix + ProxyName(i) + "|3|no");
  expected.push_back(prefix + "Switch time|3|no");
  expected.push_back(prefix + "Speed|80501|no");
  expected.push_back(prefix + "Step count|100400|no");
  // Groups 5 to 8 keep the larger stamp they were made with.
  for (int32_t i = 3; i < YPluginComponent::kLinkProxyCount; ++i) {
    // Proxy 3 starts at version 0 and is raised to 71, while proxy 12 already has 120000 and stays
    // there. Registration also leaves the proxies not automatable, even those made with the flag
    // on.
    expected.push_back(prefix + ProxyName(i) + (i >= 12 ? "|120000|no" : "|71|no"));
  }
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(U8(mp->GetValueParameter().GetDisplayName(YNameForm::Full)), "Param 3");
}

TEST_F(YMultiParameterRegistrationTest, ValueVersionFollowsLeadCountAndNesting) {
  struct Case {
    int32_t leadCount;
    bool nested;
    int32_t position;
    // Inside the lead the version is -2 for a top-level plug-in and -1 for a nested one; from the
    // lead count on it is 0. Positions count from 0, so position 2 is the last one inside a count
    // of 3 and the first outside a count of 2.
    int32_t version;
  };
  const Case cases[] = {
      {std::numeric_limits<int32_t>::max(), false, 2, -2},
      {std::numeric_limits<int32_t>::max(), true, 2, -1},
      {3, false, 2, -2},
      {2, false, 2, 0},  // at the lead count
      {1, true, 2, 0},   // beyond it
      {0, false, 0, 0},  // a new plug-in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.leadCount) + (c.nested ? " nested " : " top ") + std::to_string(c.position));
    YAudioPluginBase parent;
    YAudioPluginBase host;
    if (c.nested) host.SetParentPlugin(&parent);
    host.SetMultiParameterLeadCount(c.leadCount);
    YMultiParameter* mp = nullptr;
    // Position p takes p + 1 additions, and mp ends up as the last one added.
    for (int32_t i = 0; i <= c.position; ++i) mp = host.AddMultiParameter();
    mp->GetValueParameter().SetVersion(12345);  // replaced, not kept
    mp->RegisterParameters();
    EXPECT_EQ(mp->GetValueParameter().GetVersion(), c.version);
  }
}

TEST_F(YMultiParameterRegistrationTest, WithoutDetailsOrProxiesFewerRowsAndLargerStampsStay) {
  plugin.SetMultiParameterDetailsListed(false);
  YMultiParameter* mp = plugin.AddMultiParameter();
  mp->SetParameterRangesEnabled(true);
  ASSERT_TRUE(mp->UpdateLinkParameters());
  // 200000 is above the 100500 that registration gives Enabled, and the larger stamp wins. The
  // Value's version is different: it is set outright, even over a larger one.
  mp->GetEnabledParameter().SetVersion(200000);
  // Registration does not turn this flag on again, so the Value's row below reads "no".
  mp->GetValueParameter().SetFlag(YParameterFlag::Automatable, false);
  mp->RegisterParameters();
  // The proxies exist but are left out together with the details, so three rows remain.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Param 1|0|no", "MultiParameters - Param 1 - Enabled|200000|no",
                                              "MultiParameters - Param 1 - Visible|0|no"}));

  // Details listed, no proxies: the three details alone.
  YAudioPluginBase other;
  YMultiParameter* plain = other.AddMultiParameter();
  plain->RegisterParameters();
  // Value, Enabled and Visible come first, then the details, so row 3 is the first detail.
  EXPECT_EQ(other.GetRowCount(), 6);
  EXPECT_EQ(std::string(other.GetRow(3).GetKey()), "MultiParameters - Param 1 - Switch time");

  // Without a plug-in there is nothing to register with.
  YMultiParameter orphan(nullptr);
  orphan.RegisterParameters();
  EXPECT_EQ(U8(orphan.GetValueParameter().GetDisplayName(YNameForm::Full)), "Param 1");
}
