// YEditDialog: the window that asks the user for a text, a typed parameter value among others
// ("ValueByText"). Here its body: the edit field "Editor" at the top and, below it, the panel
// area where a value type's entry panel goes, with the layouts that panel adds.
//
//   YEditDialog dialog(owner, YString("ValueByText"), YString("Enter new value"), setting.GetText());
//   dialog.AddEntryPanelFor(setting);        // a frequency gets its note-to-frequency piano
//   YString typed = dialog.GetEditor().GetText();
//
// GUI thread only.
#pragma once

#include "gui/controls/YControl.h"

class YEdit;
class YPanel;
class YValueSettingBase;

class YEditDialog : public YControl {
 public:
  // A window of owner's windows module (none without an owner), titled title, its editor holding
  // text, all of it selected.
  YEditDialog(YControl* owner, const YString& name, const YString& title, const YString& text);

  YEdit& GetEditor() const noexcept { return *editor_; }
  // The area below the editor that receives an entry panel.
  YPanel& GetPanel() const noexcept { return *panel_; }
  // Asks the value type for its entry panel (installing the GUI's panels first).
  void AddEntryPanelFor(const YValueSettingBase& value);

 private:
  YEdit* editor_ = nullptr;
  YPanel* panel_ = nullptr;
};
