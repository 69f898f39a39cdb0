// The plug-in's settings block: what a new one holds and the description keys it reads itself.
#include "plugin/core/YSettingsBlock.h"

#include <gtest/gtest.h>

#include "core/settings/YVariant.h"

// Nothing is set on the block before these checks, so they fix its starting state. Group 0 is the
// whole plug-in, stored under an empty ID, and each comparison slot already has one folder and one
// name for it.
TEST(YSettingsBlockTest, NewBlockHoldsOnlyTheWholePluginGroup) {
  const YSettingsBlock block;
  EXPECT_EQ(block.GetSubitemCount(), 0);
  EXPECT_EQ(block.GetAttributeCount(), 0);
  EXPECT_EQ(block.CompareSlot, 0);
  EXPECT_FALSE(block.OtherSlotFilled);
  EXPECT_TRUE(block.SlotValues[0].empty());
  EXPECT_TRUE(block.SlotValues[1].empty());
  // The count is asserted first because the next line reads element 0.
  ASSERT_EQ(block.GroupIds.Count(), 1);
  EXPECT_EQ(block.GroupIds[0].Length(), 0);
  for (int32_t slot : {0, 1}) {
    ASSERT_EQ(block.CurrentFolders[static_cast<size_t>(slot)].Count(), 1);
    EXPECT_EQ(block.CurrentFolders[static_cast<size_t>(slot)][0].Length(), 0);
    // One name per group and slot: with a single group the list has one entry, already filled with
    // "INIT", while its folder is empty.
    ASSERT_EQ(block.CurrentNames[static_cast<size_t>(slot)].Count(), 1);
    EXPECT_EQ(block.CurrentNames[static_cast<size_t>(slot)][0].ToUTF8(), "INIT");
  }
  EXPECT_TRUE(block.PluginModules.empty());
  EXPECT_TRUE(block.GroupMultiParameters.empty());
  EXPECT_TRUE(block.GroupModules.empty());

  // The big step of 10 is wider than the whole range 0 ... 1, and a setting reports itself as
  // changed before anything has set it.
  for (const YByteSetting* s : {&block.CompareSwitchA, &block.CompareSwitchB}) {
    EXPECT_EQ(s->GetID().ToString().ToUTF8(), "value");
    EXPECT_EQ(s->GetValue(), 0);
    EXPECT_EQ(s->GetMinimum(), 0);
    EXPECT_EQ(s->GetMaximum(), 1);
    EXPECT_EQ(s->GetStep(), 1);
    EXPECT_EQ(s->GetBigStep(), 10);
    EXPECT_TRUE(s->WasChanged());
  }
  EXPECT_EQ(block.Oversampling.GetID().ToString().ToUTF8(), "value");
  EXPECT_EQ(block.Oversampling.GetValue(), 0);
  EXPECT_EQ(block.Oversampling.GetMinimum(), 0);
  EXPECT_EQ(block.Oversampling.GetMaximum(), 3);
}

// The two added groups follow the built-in one, so "Dyn" is entry 2 of 3. Folders and names grow
// in both slots with each group, which lets one group index serve every list.
TEST(YSettingsBlockTest, AddedGroupsKeepEveryArrayInStep) {
  YSettingsBlock block;
  block.AddPresetGroup(YString("Eq"));
  block.AddPresetGroup(YString("Dyn"));
  EXPECT_EQ(block.GetGroupCount(), 3);
  EXPECT_EQ(block.GroupIds[2].ToUTF8(), "Dyn");
  for (int32_t slot : {0, 1}) {
    EXPECT_EQ(block.CurrentFolders[static_cast<size_t>(slot)].Count(), 3);
    EXPECT_EQ(block.CurrentNames[static_cast<size_t>(slot)][2].ToUTF8(), "INIT");
  }
}

// With the attribute absent the getters answer 0 and 1. Both attributes are set on the same block
// as text, and the next call already reads them as numbers.
TEST(YSettingsBlockTest, DescriptionKeysHaveTheirDefaults) {
  YSettingsBlock block;
  EXPECT_EQ(block.GetPublicMultiCount(), 0);
  EXPECT_EQ(block.GetPresetFoldersEnabled(), 1);
  block.SetAttribute(YHashedName(YString("publicmulti")), YVariant("47"));
  block.SetAttribute(YHashedName(YString("presetfolders")), YVariant("0"));
  EXPECT_EQ(block.GetPublicMultiCount(), 47);
  EXPECT_EQ(block.GetPresetFoldersEnabled(), 0);
}

// The stored value is an exponent: 4 shows as 2^4 = 16. The range is widened first because a new
// block ends at 3. A factor that is no power of two goes down to the one below: "3" becomes 2,
// stored as 1.
TEST(YSettingsBlockTest, OversamplingShowsFactors) {
  YSettingsBlock block;
  block.Oversampling.SetRange(0, 4);
  block.Oversampling.SetValue(4);
  EXPECT_EQ(block.Oversampling.FormatValue().ToUTF8(), "16");
  block.Oversampling.ParseText(YString("3"));
  EXPECT_EQ(block.Oversampling.GetValue(), 1);
  block.Oversampling.ParseText(YString("16"));
  EXPECT_EQ(block.Oversampling.GetValue(), 4);
}
