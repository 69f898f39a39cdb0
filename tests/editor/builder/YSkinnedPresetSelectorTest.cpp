// The layout's preset box: its label is the group's current preset, a click offers the group's
// preset files in a popup and loads the chosen one; a file that does not load stays out.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/system/YInputEvent.h"
#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "editor/builder/YSkinnedPresetSelector.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/kit/YModalScript.h"
#include "gui/system/YWindowMessages.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YSettingsBlock.h"

namespace preset_selector_test {

class YSkinnedPresetSelectorTest : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YSkinnedPresetSelectorTest() : YPluginGUIBuilderTestBase({400, 300}) {}
  void SetUp() override {
    YPluginGUIBuilderTestBase::SetUp();
    // The preset folders lie under the documents, here inside the test's folder too.
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderCommonData] = Name("common");
    table.entries[YFile::kFolderUserData] = Name("user");
    table.entries[YFile::kFolderPrivateTemp] = Name("user/!temp");
    table.entries[YFile::kFolderDocuments] = Name("Documents");
    YFile::OverrideSpecialFolders(&table);
    MakeFolder("Documents");
    plugin_->GetSettingsBlock()->SetAttribute(YHashedName(YString("publicmulti")), YVariant(1));
    plugin_->AddMultiParameter()->Refresh();
    plugin_->ReadPluginOptions();
    builder_test_support::AddStripImage(*plugin_, "plugin", 400, 300, 1, 0xFF0000FFu, 0xFF0000FFu);
    // Two presets of the main group, saved from the values they hold.
    for (const auto& [name, value] : {std::pair{"Warm", 0.25}, std::pair{"Bright", 0.75}}) {
      Value().WriteLoaded(value);
      plugin_->SaveGroupPresetFile(YString(), YString(name), YString());
    }
    Value().WriteLoaded(0.5);
    plugin_->GetCurrentPresetName(YString()) = YString("INIT");
    BuildLayout(R"(<Layout><control type="switch" target="presets" size="120,20" pos="10,10"/></Layout>)");
    ASSERT_EQ(Children<YSkinnedPresetSelector>().size(), 1u);
    box_ = Children<YSkinnedPresetSelector>()[0];
  }

  YMultiParameterValue& Value() { return plugin_->GetMultiParameter(0)->GetValueParameter(); }
  // The next popup chooses the row titled title.
  static void Choose(gui_kit::YModalScript& script, const std::string& title) {
    script.When("presets").Expect([title](YControl& shown) {
      auto& menu = dynamic_cast<YPopupMenu&>(shown);
      // Rows are listed in file order: "Bright", then "Warm".
      const int32_t index = title == "Bright" ? 0 : 1;
      menu.Select(index);
      YInputEvent release;
      release.kind = YInputEvent::kLeftRelease;
      menu.ActivateItem(release, index);
    });
  }

  YSkinnedPresetSelector* box_ = nullptr;
};

TEST_F(YSkinnedPresetSelectorTest, TheMenuListsTheGroupsFilesAndTheClickLoadsOne) {
  EXPECT_EQ(box_->GetLabel().ToUTF8(), "INIT");
  {
    YPopupMenu menu(*box_, YString("presets"));
    YStringArray files;
    box_->FillPresetMenu(menu, files);
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files[0].ToUTF8(), "Bright.preset");
    EXPECT_EQ(files[1].ToUTF8(), "Warm.preset");
    EXPECT_EQ(menu.GetItemCount(), 2);
  }
  gui_kit::YModalScript script(kit_.BackEnd());
  Choose(script, "Warm");
  kit_.Layout();
  const YPoint origin = box_->GetWindowOrigin();
  const YSize size = box_->GetSize();
  kit_.Click(origin.x + size.width / 2, origin.y + size.height / 2);
  kit_.Tick();  // the click is posted; the popup runs from the queue
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
  EXPECT_DOUBLE_EQ(Value().GetSetting()->GetValue(), 0.25);
  EXPECT_EQ(box_->GetLabel().ToUTF8(), "Warm");
}

TEST_F(YSkinnedPresetSelectorTest, AFileThatDoesNotLoadStaysOutOfTheCurrentPreset) {
  std::ofstream(plugin_->GetPresetFolder(YString(), YPresetScope::User).ToUTF8() + "/Bright.preset") << "no settings";
  gui_kit::YModalScript script(kit_.BackEnd());
  Choose(script, "Bright");
  std::string shown;
  script.When("Error").Expect([&](YControl&) { shown = "box"; }).Click("Button0");
  box_->ShowPresetMenu();
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
  EXPECT_EQ(shown, "box");
  EXPECT_EQ(box_->GetLabel().ToUTF8(), "INIT");
  EXPECT_DOUBLE_EQ(Value().GetSetting()->GetValue(), 0.5);
}

// The whole plug-in's factory bank comes first in the menu; a row of it loads like a file and its
// name becomes the box's label. A bank that did not read is said in an error box before the menu.
TEST_F(YSkinnedPresetSelectorTest, TheFactoryBankLeadsTheMenuAndABrokenBankIsSaid) {
  const std::string bank = "<FactoryPresets><preset name=\"Glue\" 1=\"0.125\"/></FactoryPresets>";
  plugin_->LoadFactoryBank(bank.data(), static_cast<int64_t>(bank.size()));
  {
    YPopupMenu menu(*box_, YString("presets"));
    YStringArray files;
    box_->FillPresetMenu(menu, files);
    ASSERT_EQ(files.Count(), 3);
    EXPECT_EQ(files[0].ToUTF8(), "Factory/Glue.preset");
    EXPECT_EQ(files[1].ToUTF8(), "Bright.preset");
  }
  box_->ChoosePresetFile(YString("Factory/Glue.preset"));
  EXPECT_DOUBLE_EQ(Value().GetSetting()->GetValue(), 0.125);
  EXPECT_EQ(box_->GetLabel().ToUTF8(), "Glue");

  const std::string broken = "\x01\x02 no bank";
  plugin_->LoadFactoryBank(broken.data(), static_cast<int64_t>(broken.size()));
  gui_kit::YModalScript script(kit_.BackEnd());
  std::string shown;
  script.When("Error").Expect([&](YControl&) { shown = "box"; }).Click("Button0");
  script.When("presets").Key(kVkEscape);
  box_->ShowPresetMenu();
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
  EXPECT_EQ(shown, "box");
  EXPECT_EQ(box_->GetLabel().ToUTF8(), "Glue");
}

}  // namespace preset_selector_test
