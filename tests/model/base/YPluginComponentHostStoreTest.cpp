// The owner's parameter list: storing all of it, storing one group, the key-form mark.
#include <gtest/gtest.h>

#include <string>

#include "core/settings/YXMLItem.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/parameters/YParameterKinds.h"
#include "model/base/YPluginComponentHost.h"
#include "model/YModelTestSupport.h"

namespace {

// Stands for the multiband layer's band parameter (kind 8).
class BandParameter : public YRangeParameterOf<> {
 public:
  // The only thing that sets this class apart from a plain range parameter, so the group start the
  // tests see at the band comes from this number.
  int32_t GetType() const override { return 8; }
};

class YPluginComponentHostTest : public model_test::YSystemTest {
};

// a, b, band (group start), c, switch (no group start), view ("~"), all away from their defaults.
struct Owner : YPluginComponentHost {
  // The list order is the order of registration in the constructor, not of declaration: view is
  // declared before band but registered last.
  YRangeParameterOf<> a, b, c, view;
  BandParameter band;
  YSwitchParameter toggle;

  Owner() {
    int n = 0;
    // The cast gives all four pointers one type, which the braced list needs; n keeps names in
    // step with them.
    for (YRangeParameterOf<>* p : {&a, &b, static_cast<YRangeParameterOf<>*>(&band), &c}) {
      const char* names[] = {"a", "b", "band", "c"};
      DefineRangeParameter(*p, this, YString(names[n]), YString(), YTinyString());
      p->GetSetting()->SetValue(0.5);
      ++n;
    }
    toggle.SetSwitchFlags(YSwitchParameter::kStoresValue);
    toggle.Register(this, YString("toggle"), YString(), YTinyString());
    toggle.SetValue(true);
    DefineRangeParameter(view, this, YString("view"), YString("~"), YTinyString());
    view.GetSetting()->SetValue(0.5);
  }
  int Written(YXMLItem& item) const { return item.GetAttributeCount(); }
};

bool Has(const YXMLItem& item, const char* key) { return item.FindAttribute(YHashedName(YString(key))) != nullptr; }

TEST_F(YPluginComponentHostTest, StoreComponentsSkipsUnstorableParametersAndCountsTheList) {
  Owner owner;
  YXMLItem root(YString("state"));
  YStoreContext saving{YStoreContext::kSaving, &root};
  // The two sixes count different things. The return value counts the listed parameters, with view
  // although it writes nothing; the attribute count is five stored parameters plus the "#" mark.
  EXPECT_EQ(owner.StoreComponents(saving), 6);
  for (const char* key : {"#", "#a", "#b", "#band", "#c", "#toggle"}) EXPECT_TRUE(Has(root, key)) << key;
  EXPECT_EQ(root.GetAttributeCount(), 6);  // nothing for "~"

  owner.SetMarksOwner(false);
  for (int i = 0; i < owner.GetParameterCount(); ++i) EXPECT_FALSE(owner.GetParameter(i)->HasFlag(YParameterFlag::MarksOwner));
  // Clearing also gives up the list's storage, hence a capacity of 0 and not just a count of 0.
  owner.ClearComponents();
  EXPECT_EQ(owner.GetParameterCount(), 0);
  EXPECT_EQ(owner.GetParameterCapacity(), 0);
}

TEST_F(YPluginComponentHostTest, StoreComponentStoresOneGroup) {
  Owner owner;
  struct Case {
    YParameter* first;
    std::vector<const char*> stored;
  };
  const Case cases[] = {
      {&owner.a, {"#a", "#b"}},                       // stops at the band
      {&owner.band, {"#band", "#c", "#toggle"}},      // a switch without kNoGroupStart starts a group...
      {&owner.c, {"#c", "#toggle"}},
      {&owner.view, {}},                              // the last one, not storable
  };
  owner.toggle.SetFlag(YParameterFlag::GroupStart, false);  // ...unless GroupStart is clear
  for (const Case& c : cases) {
    // A fresh item for each case, so that keys left by an earlier group can't hide a wrong count.
    YXMLItem root(YString("state"));
    YStoreContext saving{YStoreContext::kSaving, &root};
    // True means that the parameter was found in the list, not that something was written: for
    // view the item ends with the "#" mark alone.
    EXPECT_TRUE(owner.StoreComponent(c.first, saving));
    EXPECT_EQ(root.GetAttributeCount(), static_cast<int32_t>(c.stored.size()) + 1);  // with "#"
    for (const char* key : c.stored) EXPECT_TRUE(Has(root, key)) << key;
  }

  // With the flag back on, the group that starts at the band ends before the switch.
  owner.toggle.SetFlag(YParameterFlag::GroupStart, true);
  YXMLItem grouped(YString("state"));
  YStoreContext saving{YStoreContext::kSaving, &grouped};
  owner.StoreComponent(&owner.band, saving);
  EXPECT_FALSE(Has(grouped, "#toggle"));

  // Never registered with the owner, so there is no group to store and the call reports false.
  YRangeParameterOf<> stranger;
  EXPECT_FALSE(owner.StoreComponent(&stranger, saving));
}

TEST_F(YPluginComponentHostTest, CompleteModeFollowsTheFlagOfEachParameter) {
  Owner owner;
  owner.a.GetSetting()->SetValue(0.0);  // at the default: written only complete
  owner.b.GetSetting()->SetValue(0.0);
  owner.b.SetFlag(YParameterFlag::StoreWhole, false);
  YXMLItem root(YString("state"));
  YStoreContext saving{YStoreContext::kSaving, &root};
  // The first parameter's StoreWhole turns complete mode on for the group, and each parameter's
  // own flag then decides for itself: a is written at its default, b is not.
  owner.StoreComponent(&owner.a, saving);
  EXPECT_TRUE(Has(root, "#a"));
  EXPECT_FALSE(Has(root, "#b"));

  owner.a.SetFlag(YParameterFlag::StoreWhole, false);  // complete mode off for the group
  YXMLItem values(YString("state"));
  YStoreContext again{YStoreContext::kSaving, &values};
  owner.StoreComponent(&owner.a, again);
  EXPECT_FALSE(Has(values, "#a"));
}

TEST_F(YPluginComponentHostTest, LoadingAnItemWithoutTheMarkReadsTheOlderKeys) {
  Owner owner;
  YXMLItem older(YString("state"));
  older.SetAttribute(YHashedName(YString("parametera")), YVariant(0.25));
  older.SetAttribute(YHashedName(YString("#b")), YVariant(0.75));
  // Without kSaving this context loads. It claims the current key form, but the item has no "#",
  // so the call clears that flag and looks for "parameter" plus the name: a gets 0.25, while "#b"
  // is ignored and b drops from 0.5 to its default 0.
  YStoreContext loading{YStoreContext::kCurrentKeyForm, &older};
  owner.StoreComponents(loading);
  EXPECT_EQ(loading.flags & YStoreContext::kCurrentKeyForm, 0);
  EXPECT_EQ(owner.a.GetSetting()->GetValue(), 0.25);
  EXPECT_EQ(owner.b.GetSetting()->GetValue(), 0.0);

  older.SetAttribute(YHashedName(YString("#")), YVariant(true));
  // The same context is used again with its flag cleared by the first load, so finding the mark
  // has to set the flag as well as keep it.
  owner.StoreComponents(loading);
  EXPECT_NE(loading.flags & YStoreContext::kCurrentKeyForm, 0);
  EXPECT_EQ(owner.b.GetSetting()->GetValue(), 0.75);
}

}  // namespace
