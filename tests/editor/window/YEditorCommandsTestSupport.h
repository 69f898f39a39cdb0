// Shared by the editor commands' tests: the road plug-in with three public MultiParameters, a
// preset group, a product identity and the keyword buttons' pictures, its editor in the test kit;
// keys held through the headless back end, buttons clicked as a user clicks them, and the file
// selection window answered by the modal script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/settings/YVariant.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/settings/YXMLItem.h"
#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/kit/YModalScript.h"
#include "gui/skinned/YSkinnedSwitch.h"
#include "model/multiparameters/YMultiParameter.h"
#include "gui/system/YWindowMessages.h"
#include "plugin/core/YProductIdentity.h"
#include "plugin/core/YSettingsBlock.h"

namespace editor_commands_test {

inline constexpr YProductIdentity kIdentity{"Road", "Road", "1.9", "Road Audio", "https://www.example.com/road",
                                            "support@example.com"};

class YEditorCommandsTestBase : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YEditorCommandsTestBase() : YPluginGUIBuilderTestBase({400, 300}) {}
  void SetUp() override {
    YPluginGUIBuilderTestBase::SetUp();
    plugin_->SetProductIdentity(&kIdentity);
    for (int32_t i = 0; i < 3; ++i) {
      YMultiParameter* each = plugin_->AddMultiParameter();
      each->name = YString::FromUTF8("Value " + std::to_string(i + 1));
      each->Refresh();
    }
    builder_test_support::AddStripImage(*plugin_, "plugin", 400, 300, 1, 0xFF0000FFu, 0xFF0000FFu);
    builder_test_support::AddStripImage(*plugin_, "button", 20, 40, 2, 0xFF00FF00u, 0xFFFF0000u);
    Block().SetAttribute(YHashedName(YString("publicmulti")), YVariant(3));
    plugin_->ReadPluginOptions();
    plugin_->ReadPresetGroups();
  }
  void TearDown() override {
    Hold(0);
    YPluginGUIBuilderTestBase::TearDown();
  }

  YSettingsBlock& Block() { return *plugin_->GetSettingsBlock(); }
  double Value(int32_t position) { return plugin_->GetMultiParameter(position)->GetValueParameter().GetCurrentValue(); }
  void SetValue(int32_t position, double value) { plugin_->GetMultiParameter(position)->GetValueParameter().WriteLoaded(value); }
  void SetRootText(const char* key, const char* value) {
    Block().SetAttribute(YHashedName(YString(key)), YVariant(YString::FromUTF8(value)));
  }

  // Ctrl (0x10), Alt (0x20) and Shift (0x40) down while the callbacks run; 0 lets them go.
  void Hold(uint8_t modifiers) {
    const struct {
      uint8_t bit;
      int32_t key;
    } keys[] = {{0x10, kVkControl}, {0x20, kVkMenu}, {0x40, kVkShift}};
    for (const auto& each : keys) {
      const bool down = (modifiers & each.bit) != 0;
      if (down == ((held_ & each.bit) != 0)) continue;
      kit_.BackEnd().InjectKey(kit_.Handle(), each.key, down);
    }
    held_ = modifiers;
    kit_.Tick();
  }

  // The window's keyword button named name, null when there is none.
  YSkinnedSwitch* Button(const char* name) const {
    for (YControl* child : window_->GetChildren()) {
      auto* button = dynamic_cast<YSkinnedSwitch*>(child);
      if (button != nullptr && button->GetName().ToUTF8() == name) return button;
    }
    return nullptr;
  }
  // A left click in the middle of the button, then the ticks that run what it posted.
  void Click(const char* name) {
    YSkinnedSwitch* button = Button(name);
    ASSERT_NE(button, nullptr) << name;
    const YPoint origin = button->GetWindowOrigin();
    const YSize size = button->GetSize();
    kit_.Click(origin.x + size.width / 2, origin.y + size.height / 2);
    kit_.Tick(2);
  }
  // The button's click as its release posts it, for clicks with Alt held, which the headless
  // window's key handling keeps from the controls.
  void Post(const char* name) {
    YSkinnedSwitch* button = Button(name);
    ASSERT_NE(button, nullptr) << name;
    button->Clicked.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, button, 0, 0, 0, 0});
    kit_.Tick(2);
  }
  // A layout of keyword buttons, 30 pixels apart, laid out in the kit.
  void BuildButtons(std::initializer_list<const char*> keywords, const std::string& extra = std::string()) {
    std::string xml = "<Layout>";
    int32_t x = 10;
    for (const char* keyword : keywords) {
      xml += std::string(R"(<control target=")") + keyword + R"(" image="button" pos=")" + std::to_string(x) + ",10\"/>";
      x += 30;
    }
    BuildLayout(xml + extra + "</Layout>");
    kit_.Layout();
    kit_.Tick();
  }

  // The next file selection window titled title answered: in folder, the name typed (saving) or
  // chosen in the list (loading), then "Ok"; "Yes" to the question whether to replace the file when
  // the name is taken.
  void Choose(gui_kit::YModalScript& script, const char* title, const std::string& folder, const std::string& name,
              bool replaces = false) {
    const YString path = Name(folder);
    script.When(title).Expect([path, name](YControl& shown) {
      auto& files = dynamic_cast<YFileSelectionWindow&>(shown);
      files.GetSelector().GoToAbsolutePath(path);
      if (files.IsSaveMode()) {
        files.GetFileNameField()->SetText(YString::FromUTF8(name));
        return;
      }
      files.SetFileName(YString::FromUTF8(name), true);
    });
    script.When(title).Expect([](YControl& shown) {
      dynamic_cast<YFileSelectionWindow&>(shown).OnOk({nullptr, &shown, 0, 0, 0, 0});
    });
    if (replaces) script.When("Question").Click("Button0");
  }
  // What "Copy settings" would put on the clipboard now.
  std::string CopiedSettings() {
    YXMLItem tree(YString("settings"));
    plugin_->CapturePreset(tree, YString());
    return tree.SaveToEncodedText().ToUTF8();
  }

  uint8_t held_ = 0;
};

}  // namespace editor_commands_test
