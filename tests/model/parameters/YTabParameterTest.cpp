// The tab parameter stores only its index, and only where it matters.
#include "model/parameters/YTabParameter.h"

#include <gtest/gtest.h>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

namespace {

// The tab is registered with the ID "Comp" and stored under "#CompTab". The saves and loads of one
// test share a single item, so a later step sees what an earlier one wrote.
class YTabParameterTest : public ::testing::Test {
 protected:
  void SetUp() override { tab.Register(nullptr, YString("Compressor"), YString("Comp"), YTinyString()); }

  void Save(YStoreForm form) { tab.Store(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &item}, form); }
  // Without the kSaving flag the same Store call reads.
  void Load() { tab.Store(YStoreContext{YStoreContext::kCurrentKeyForm, &item}, YStoreForm::Values); }
  const YXMLAttribute* Stored() const { return item.FindAttribute(YHashedName(YString("#CompTab"))); }

  YTabParameter tab;
  YXMLItem item;
};

// The Values form leaves out index 0, while the Complete form writes it as well.
TEST_F(YTabParameterTest, KindAndSaves) {
  EXPECT_EQ(tab.GetType(), 8);
  Save(YStoreForm::Values);
  EXPECT_EQ(Stored(), nullptr);
  Save(YStoreForm::Complete);
  ASSERT_NE(Stored(), nullptr);
  EXPECT_EQ(Stored()->GetValue().ToInt32(), 0);
  tab.SetTab(3);
  Save(YStoreForm::Values);
  EXPECT_EQ(Stored()->GetValue().ToInt32(), 3);
}

TEST_F(YTabParameterTest, LoadsTheIndexOrZero) {
  tab.SetTab(2);
  Save(YStoreForm::Values);
  // Moves away from the saved index, so the 2 below can only come from the load.
  tab.SetTab(0);
  Load();
  EXPECT_EQ(tab.GetTab(), 2);
  item.RemoveAttribute(YHashedName(YString("#CompTab")));
  // A missing attribute resets the tab to 0 instead of keeping the 2 it held.
  Load();
  EXPECT_EQ(tab.GetTab(), 0);
}

TEST(YTabParameterIdTest, EmptyOrViewIdIsNeverStored) {
  for (const char* id : {"", "~"}) {
    YTabParameter tab;
    tab.Register(nullptr, YString(""), YString(id), YTinyString());
    // The Storable flag, a tab other than 0 and the Complete form all speak for writing, so the ID
    // alone prevents it.
    tab.SetFlag(YParameterFlag::Storable, true);
    tab.SetTab(4);
    YXMLItem item;
    tab.Store(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &item}, YStoreForm::Complete);
    EXPECT_EQ(item.GetAttributeCount(), 0) << id;
  }
}

}  // namespace
