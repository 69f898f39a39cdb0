// YEditDialog: the window that asks the user for a text, a typed parameter value among others
// ("ValueByText"). Here its body: the edit field "Editor" at the top and, below it, the panel
// area where a value type's entry panel goes, with the layouts that panel adds.
//
//   YEditDialog dialog(owner, YString("ValueByText"), YString("Enter new value"), setting.GetText());
//   dialog.AddEntryPanelFor(setting);        // a frequency gets its note-to-frequency piano
//   YString typed = dialog.GetEditor().GetText();
//
// Opened with Open it stays up after the call; Confirm (the user's Enter or "Ok") tells the
// confirmation event the entered text, and the owner that opened it keeps and deletes it (from
// inside the confirmation too):
//
//   entry_.reset(OpenEditDialog(knob, YString("Enter new maximum value"), text, this, &YKnobOwner::OnTyped, 0, nullptr));
//
// The modal prompt that answers at once is ShowEditDialog (core/system/YPrompts.h).
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/threads/YEditResult.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControl.h"

class YCharacterFilter;
class YEdit;
class YPanel;
class YValueSettingBase;

class YEditDialog;

class YEditDialog : public YControl {
 public:
  // OpenEditDialog's flags: the entry takes several lines.
  static constexpr uint32_t kMultiLine = 0x01;

  // A window of owner's windows module, owned by owner's window (a plain control without an owner
  // or outside a module), titled title, its editor holding text, all of it selected; filter (kept,
  // not owned: the value objects' filters live as long as they do) tells which characters the entry
  // accepts, null all.
  YEditDialog(YControl* owner, const YString& name, const YString& title, const YString& text, bool oneLine = true,
              const YCharacterFilter* filter = nullptr);

  const YCharacterFilter* GetFilter() const noexcept { return filter_; }
  bool IsOneLine() const noexcept { return oneLine_; }
  // The user confirmed: Confirmed hears the editor's text at once (the record holds its own copy),
  // then the window ends with 1 (unless a callback deleted the dialog).
  void Confirm();
  YEvent<YEditResult> Confirmed;

  YEdit& GetEditor() const noexcept { return *editor_; }
  // The area below the editor that receives an entry panel.
  YPanel& GetPanel() const noexcept { return *panel_; }
  // Asks the value type for its entry panel (installing the GUI's panels first).
  void AddEntryPanelFor(const YValueSettingBase& value);

 private:
  YEdit* editor_ = nullptr;
  YPanel* panel_ = nullptr;
  const YCharacterFilter* filter_ = nullptr;
  bool oneLine_ = true;
};

// The standard edit dialog: a YEditDialog named "EditDialog" for owner (one line unless flags hold
// kMultiLine), method of receiver on its confirmation, opened modelessly; the answer comes later,
// through the event. The caller owns it.
template <class R>
YEditDialog* OpenEditDialog(YControl* owner, const YString& title, const YString& text, R* receiver,
                            void (R::*method)(const YEditResult&), uint32_t flags,
                            const YCharacterFilter* filter) {
  auto dialog = std::make_unique<YEditDialog>(owner, YString("EditDialog"), title, text,
                                              (flags & YEditDialog::kMultiLine) == 0, filter);
  dialog->Confirmed.AddCallback(receiver, method);
  dialog->Open();
  return dialog.release();
}
