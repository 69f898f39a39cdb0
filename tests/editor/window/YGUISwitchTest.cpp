// The plug-in window's GUI variant switch: the next variant stored in the global configuration and
// built into the open window, after the button that asked has returned.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"
#include "editor/window/YEditorCommandsTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "model/YModelTestSupport.h"
#include "model/base/YAnalyzerBlock.h"
#include "model/base/YPluginConfiguration.h"

namespace gui_switch_test {

class YPluginWindowGUISwitchTest : public editor_commands_test::YEditorCommandsTestBase {
 protected:
  // The description's layouts (the settings block is the builder's root without a layout given).
  void Describe(const std::string& xml) {
    std::unique_ptr<YXMLItem> description = model_test::Parse(xml);
    ASSERT_NE(description, nullptr) << xml;
    Block().Merge(*description);
  }
  // Three variants, each with one button named after it; the first also shows an analyzer.
  void DescribeThreeVariants() {
    Describe(R"(<plugin GUICount="3">)"
             R"(<GUI0><control target="v0" image="button" pos="10,10"/>)"
             R"(<control type="analyzer" source="1" size="100,50" pos="10,100"/></GUI0>)"
             R"(<GUI1><control target="v1" image="button" pos="40,10"/><control target="gui" image="button" pos="70,10"/></GUI1>)"
             R"(<GUI2><control target="v2" image="button" pos="100,10"/></GUI2></plugin>)");
  }
  void StoreGUI(int32_t gui) {
    YXMLItem configuration;
    configuration.SetAttribute(YHashedName(YString("GUI")), YVariant(gui));
    YPluginConfiguration::SaveGlobalConfiguration(configuration, module_);
  }
  // The stored configuration's root attribute, "-" when missing.
  std::string Stored(const char* key) {
    YXMLItem configuration;
    YPluginConfiguration::ReadGlobalConfiguration(configuration, module_);
    return configuration.GetAttributeText(YHashedName(YString(key)), YString("-")).ToUTF8();
  }
  void Open() {
    Window().YPluginGUIBuilder(nullptr);
    kit_.Layout();
    kit_.Tick();
  }
  // The keyword buttons shown, by name.
  std::string Shown() const {
    std::string names;
    for (YControl* child : window_->GetChildren()) {
      if (dynamic_cast<YSkinnedSwitch*>(child) != nullptr) names += child->GetName().ToUTF8() + " ";
    }
    return names;
  }
};

TEST_F(YPluginWindowGUISwitchTest, SwitchStoresTheNextIndexAndBuildsItsVariant) {
  DescribeThreeVariants();
  StoreGUI(2);
  Open();
  EXPECT_EQ(Shown(), "v2 ");
  const struct {
    const char* stored;
    const char* shown;
    int32_t placements;
  } steps[] = {{"3", "v0 ", 2}, {"1", "v1 gui ", 2}, {"2", "v2 ", 1}, {"3", "v0 ", 2}};
  for (const auto& step : steps) {
    YPluginWindow::SwitchGUI(Window());
    EXPECT_EQ(Stored("GUI"), step.stored);
    EXPECT_EQ(Shown(), step.shown);
    EXPECT_EQ(Window().GetPlacementCount(), step.placements);  // the previous variant's are gone
  }
  // The next editor starts with the variant chosen last.
  YPluginWindow::SwitchGUI(Window());
  delete window_;
  window_ = nullptr;
  Open();
  EXPECT_EQ(Shown(), "v1 gui ");
}

TEST_F(YPluginWindowGUISwitchTest, WithoutVariantsTheSameLayoutIsRebuilt) {
  Describe(R"(<plugin><control target="only" image="button" pos="10,10"/></plugin>)");
  Open();
  for (int32_t i = 0; i < 3; ++i) {
    YPluginWindow::SwitchGUI(Window());
    EXPECT_EQ(Stored("GUI"), "1");
    EXPECT_EQ(Shown(), "only ");
    EXPECT_EQ(Window().GetPlacementCount(), 1);
  }
}

TEST_F(YPluginWindowGUISwitchTest, SwitchEmptiesTheAnalyzerSlots) {
  DescribeThreeVariants();
  Open();
  YAnalyzerBlock* analyzers = plugin_->GetAnalyzerBlock();
  ASSERT_NE(analyzers, nullptr);
  ASSERT_NE(analyzers->GetAnalyzer(0, YAnalyzerKind::Spectrum), nullptr);
  EXPECT_TRUE(analyzers->IsActive());
  YPluginWindow::SwitchGUI(Window());
  EXPECT_EQ(analyzers->GetAnalyzer(0, YAnalyzerKind::Spectrum), nullptr);
  EXPECT_FALSE(analyzers->IsActive());
}

TEST_F(YPluginWindowGUISwitchTest, UnreadableConfigurationHoldsOnlyTheIndexAfterASwitch) {
  Describe(R"(<plugin><control target="only" image="button" pos="10,10"/></plugin>)");
  Open();
  const YString path = YModule::GetDataPath_File_User(module_, YString("GlobalConfiguration.xml"), false);
  std::ofstream(path.ToUTF8(), std::ios::binary) << "\x78\x9c not a tree";
  YPluginWindow::SwitchGUI(Window());
  YXMLItem configuration;
  YPluginConfiguration::ReadGlobalConfiguration(configuration, module_);
  EXPECT_EQ(configuration.GetAttributeCount(), 1);
  EXPECT_EQ(configuration.GetSubitemCount(), 0);
  EXPECT_EQ(Stored("GUI"), "1");
}

// The "gui" button is among the controls the switch destroys: its click only asks, the switch
// runs from the queue once the click has returned.
TEST_F(YPluginWindowGUISwitchTest, GuiButtonsClickReturnsBeforeItsControlsGo) {
  DescribeThreeVariants();
  StoreGUI(1);
  Open();
  ASSERT_EQ(Shown(), "v1 gui ");
  YPluginWindow::RequestGUISwitch(Window());
  EXPECT_EQ(Shown(), "v1 gui ");
  kit_.Tick();
  EXPECT_EQ(Shown(), "v2 ");

  StoreGUI(1);
  delete window_;
  window_ = nullptr;
  Open();
  Click("gui");
  EXPECT_EQ(Shown(), "v2 ");
  EXPECT_EQ(Stored("GUI"), "2");
}

}  // namespace gui_switch_test
