// The product class: what its construction leaves before the host initialises it.
#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include "plugin/core/YSettingsBlock.h"

namespace {

TEST(CustomPluginTest, ConstructionNamesTheProductAndStartsWithOnePresetGroupInSlotA) {
  CustomPlugin plugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  for (auto which : {YPluginComponentHost::YPluginText::PluginName, YPluginComponentHost::YPluginText::Title,
                     YPluginComponentHost::YPluginText::FolderName}) {
    EXPECT_EQ(plugin.GetPluginText(which).ToUTF8(), "Corvane");
  }
  EXPECT_TRUE(plugin.GetPluginText(YPluginComponentHost::YPluginText::SecondText).IsEmpty());
  EXPECT_EQ(plugin.ModuleIdentifierName.ToUTF8(), "YQRS1");
  EXPECT_EQ(plugin.GetInputBusCount(), 2);
  EXPECT_EQ(plugin.BusCount, 6);
  EXPECT_EQ(plugin.CeilingParameter, nullptr);

  const YSettingsBlock& block = *plugin.GetSettingsBlock();
  ASSERT_EQ(block.GetGroupCount(), 1);
  EXPECT_TRUE(block.GroupIds[0].IsEmpty());
  for (int32_t slot : {YSettingsBlock::kSlotA, YSettingsBlock::kSlotB}) {
    SCOPED_TRACE(slot);
    ASSERT_EQ(block.CurrentNames[static_cast<size_t>(slot)].Count(), 1);
    EXPECT_EQ(block.CurrentNames[static_cast<size_t>(slot)][0].ToUTF8(), "INIT");
    EXPECT_TRUE(block.CurrentFolders[static_cast<size_t>(slot)][0].IsEmpty());
  }
  EXPECT_EQ(block.CompareSlot, YSettingsBlock::kSlotA);
  EXPECT_EQ(block.CompareSwitchA.GetValue(), 1);
  EXPECT_EQ(block.CompareSwitchB.GetValue(), 0);
  EXPECT_EQ(block.EditorGeneration, 0);
}

}  // namespace
