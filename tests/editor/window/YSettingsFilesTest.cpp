// Settings files of the plug-in window: one "$" line saved whole, any settings tree loaded back
// into the main preset group, and files that hold no settings refused without a change.
#include <gtest/gtest.h>

#include <string>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "editor/window/YEditorCommandsTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "gui/kit/YModalScript.h"

namespace settings_files_test {

class YPluginWindowSettingsFilesTest : public editor_commands_test::YEditorCommandsTestBase {
 protected:
  void SetUp() override {
    YEditorCommandsTestBase::SetUp();
    MakeFolder("files");
    BuildLayout("<Layout/>");
    kit_.Layout();
    kit_.Tick();
  }
  void Save(const std::string& name, bool replaces = false) {
    gui_kit::YModalScript script(kit_.BackEnd());
    Choose(script, "Save settings", "files", name, replaces);
    YPluginWindow::SaveSettingsFile(Window());
    EXPECT_EQ(script.GetPendingStepCount(), 0u);
  }
  // Loads through the "copyab" command with Alt held, as the button does; the error shown, if any.
  std::string Load(const std::string& name) {
    gui_kit::YScriptedPrompts prompts;
    gui_kit::YModalScript script(kit_.BackEnd());
    Choose(script, "Load settings", "files", name);
    Hold(0x20);
    YPluginWindow::OnCopyAB(Window());
    Hold(0);
    EXPECT_EQ(script.GetPendingStepCount(), 0u);
    return prompts.Log().empty() ? std::string() : prompts.Log().back();
  }
};

TEST_F(YPluginWindowSettingsFilesTest, SavedFileIsOneLineThatLoadsBackWhatCopySettingsGives) {
  SetValue(0, 0.25);
  SetValue(1, 0.5);
  SetValue(2, 0.75);
  const std::string copied = CopiedSettings();
  MakeFile("files/kept.settings", std::string(4096, 'x'));  // replaced whole, not overwritten in part
  Save("kept", true);
  const std::string content = Content("files/kept.settings");
  ASSERT_GE(content.size(), 3u);
  EXPECT_EQ(content.front(), '$');
  EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
  EXPECT_EQ(content.find_first_of("\r\n"), content.size() - 2);
  EXPECT_EQ(content.substr(0, content.size() - 2), copied);

  SetValue(0, 0.9);
  SetValue(1, 0.1);
  SetValue(2, 0.0);
  EXPECT_EQ(Load("kept.settings"), "");
  EXPECT_DOUBLE_EQ(Value(0), 0.25);
  EXPECT_DOUBLE_EQ(Value(2), 0.75);
  EXPECT_EQ(CopiedSettings(), copied);
}

TEST_F(YPluginWindowSettingsFilesTest, TextFileWithAnotherRootStillApplies) {
  SetValue(1, 0.625);
  YXMLItem tree(YString("somethingelse"));
  plugin_->CapturePreset(tree, YString());
  YMemoryStream text;
  tree.SaveAsText(text, false, false);
  MakeFile("files/other.settings", std::string(reinterpret_cast<const char*>(text.GetData()), static_cast<size_t>(text.Size())));
  SetValue(1, 0.0);
  EXPECT_EQ(Load("other.settings"), "");
  EXPECT_DOUBLE_EQ(Value(1), 0.625);
}

TEST_F(YPluginWindowSettingsFilesTest, CancelledWindowDoesNothing) {
  for (const char* title : {"Save settings", "Load settings"}) {
    SCOPED_TRACE(title);
    gui_kit::YModalScript script(kit_.BackEnd());
    script.When(title).Click("Cancel");
    if (std::string(title) == "Save settings") {
      YPluginWindow::SaveSettingsFile(Window());
    } else {
      SetValue(0, 0.3);
      YPluginWindow::LoadSettingsFile(Window());
      EXPECT_DOUBLE_EQ(Value(0), 0.3);
    }
    EXPECT_EQ(script.GetPendingStepCount(), 0u);
  }
  EXPECT_FALSE(plugin_->CanUndo());
}

// A file of no settings tree would move every value of the group to what a missing key gives.
TEST_F(YPluginWindowSettingsFilesTest, FileWithoutSettingsChangesNothing) {
  SetValue(0, 0.25);
  Save("whole");
  const std::string line = Content("files/whole.settings");
  const struct {
    const char* name;
    std::string content;
  } cases[] = {{"text.settings", "just some words\r\n"},
               {"empty.settings", ""},
               {"cut.settings", line.substr(0, line.size() / 2)}};
  SetValue(0, 0.8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile(std::string("files/") + c.name, c.content);
    EXPECT_EQ(Load(c.name), "message: Invalid file contents.");
    EXPECT_DOUBLE_EQ(Value(0), 0.8);
    EXPECT_FALSE(plugin_->CanUndo());
  }
}

}  // namespace settings_files_test
