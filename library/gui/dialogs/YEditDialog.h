// YEditDialog: the window that asks the user for a text (a directory or preset name, a file name,
// a value typed as text, a preset's information text), and, read-only, the viewer of a long text.
// From the top: the editor ("Editor"), in the information form a second editor, the on-screen
// keyboard of the editor, the panel (empty; a value type's entry panel goes there), a gap of 8 and
// the row with "Ok" (1, the default button, so Enter) and optionally "Cancel" (2, like Escape).
//
//   YString name("Preset 1");
//   if (ShowEditDialog(*editor, YString("Enter the name of the new preset"), name, true)) Save(name);
//   ShowEditDialogMultiLine(*editor, YString("Report"), report);            // read-only, "Ok" only
//   entry_.reset(OpenEditDialog(knob, YString("Enter new maximum value"), text, this, &YKnobOwner::OnTyped, 0,
//                               nullptr));                                  // modeless
//
// Forms: 0 one-line ("EditDialog"), 1 multi-line ("EditDialogMultiLine"; the viewer too), 2 the
// one-line editor above an information editor ("EditDialogWithInfo"). The object name names the
// stored window state: the position always (unless placed as a popup at a control), the size only
// for the read-only viewer.
//
// Accepting ("Ok", Enter) fires Confirmed from OnClosed, after the close event was posted; Escape
// and "Cancel" fire nothing. A callback may delete the dialog (its owner usually does): deleting it
// while its closing runs is put off to the next flush of the deferred call queue.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "core/threads/YEditResult.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControl.h"

class YButton;
class YCharacterFilter;
class YEdit;
class YPanel;
class YValueSettingBase;
class YVirtualKeyboard;

class YEditDialog : public YControl {
 public:
  // OpenEditDialog's flags: the entry takes several lines.
  static constexpr uint32_t kMultiLine = 0x01;
  // The forms.
  static constexpr int32_t kFormOneLine = 0;
  static constexpr int32_t kFormMultiLine = 1;
  static constexpr int32_t kFormWithInfo = 2;
  // The visible lines of a multi-line editor.
  static constexpr int32_t kMultiLineRows = 5;

  // A window of owner's windows module (a plain control, never registered, when owner is in none),
  // owned by owner's window, titled title (empty: no title bar), in form form (0 to 2, else throws
  // "Unknown edit dialog form." with kErrorInvalidArgument, nothing built), the editor holding text,
  // all of it selected unless readOnly. filter (kept, not owned: the value objects' filters live as
  // long as they do; null: any character) restricts the editors and the keyboard's keys; mask shows
  // every character as '#'. Opened from a control that is not a window, the dialog is placed as a
  // popup below it and stores no position. Throws what building throws; nothing is left behind.
  YEditDialog(YControl* owner, const YString& name, const YString& title, const YString& text, bool withCancel,
              const YCharacterFilter* filter, bool mask, int32_t form, bool readOnly);
  // The value-entry form: one line (or multi-line), with "Cancel", no mask.
  YEditDialog(YControl* owner, const YString& name, const YString& title, const YString& text, bool oneLine = true,
              const YCharacterFilter* filter = nullptr);
  ~YEditDialog() override;

  // Deleting a dialog from inside its own closing (a callback of Confirmed) only queues the
  // deletion; any other delete destroys it at once.
  static void operator delete(YEditDialog* dialog, std::destroying_delete_t);

  const YCharacterFilter* GetFilter() const noexcept { return filter_; }
  bool IsOneLine() const noexcept { return form_ != kFormMultiLine; }
  int32_t GetForm() const noexcept { return form_; }
  bool IsReadOnly() const noexcept { return readOnly_; }

  // Accepts as "Ok" does: an open window ends with 1 (and OnClosed fires Confirmed), a dialog that
  // is not shown fires Confirmed at once.
  void Confirm();
  // The accepted event: the dialog and the editor's text (the record holds its own copy).
  YEvent<YEditResult> Confirmed;

  YEdit& GetEditor() const noexcept { return *editor_; }
  // The information editor of form 2; null in the others.
  YEdit* GetInfoEditor() const noexcept { return infoEditor_; }
  YButton& GetOkButton() const noexcept { return *ok_; }
  YButton* GetCancelButton() const noexcept { return cancel_; }
  // The editor's keyboard; null in the read-only viewer.
  YVirtualKeyboard* GetKeyboard() const noexcept { return keyboard_; }
  // The area below the editors that receives an entry panel.
  YPanel& GetPanel() const noexcept { return *panel_; }
  // Asks the value type for its entry panel (installing the GUI's panels first).
  void AddEntryPanelFor(const YValueSettingBase& value);

  // The close notification: the base's (the close event posted), then, for result 1, Confirmed.
  void NotifyClosed() override { OnClosed(); }
  void OnClosed();

 private:
  void BuildOneLine(const YString& text);
  void BuildLines(const YString& text);
  // Runs Confirmed with the editor's text; reads nothing of the dialog afterwards.
  void FireConfirmed();

  YButton* ok_ = nullptr;
  YButton* cancel_ = nullptr;
  YPanel* panel_ = nullptr;
  YEdit* editor_ = nullptr;
  YEdit* infoEditor_ = nullptr;
  YVirtualKeyboard* keyboard_ = nullptr;
  const YCharacterFilter* filter_ = nullptr;
  int32_t form_ = kFormOneLine;
  bool readOnly_ = false;
  // Depth of the accepted event's runs: a delete meanwhile is deferred.
  int32_t closing_ = 0;
};

// ---- the runners ----
// Modal: the dialog lives for the call, the cursor override is suspended meanwhile and restored,
// and the dialog destroyed, however the call ends. True when accepted: the texts then hold the
// editors' texts, else they are as they were (also when the dialog never became a window).
bool ShowEditDialog(YControl& owner, const YString& title, YString& text, bool withCancel,
                    const YCharacterFilter* filter = nullptr, bool mask = false);
bool EditTextMultiLine(YControl& owner, const YString& title, YString& text, bool withCancel,
                       const YCharacterFilter* filter = nullptr, bool mask = false);
// infoCaption labels the information editor.
bool ShowEditDialogWithInfo(YControl& owner, const YString& title, YString& text, const YString& infoCaption,
                            YString& info, bool withCancel, const YCharacterFilter* filter = nullptr,
                            bool mask = false);
// The read-only viewer: "Ok" only, at least a quarter of the work area wide, its size remembered.
void ShowEditDialogMultiLine(YControl& owner, const YString& title, const YString& text);

// The modeless one-line dialog "EditDialog" for owner (multi-line when flags hold kMultiLine), with
// "Cancel", method of receiver on Confirmed, opened; the answer comes later, through the event. The
// caller owns the dialog.
template <class R>
YEditDialog* OpenEditDialog(YControl* owner, const YString& title, const YString& text, R* receiver,
                            void (R::*method)(const YEditResult&), uint32_t flags,
                            const YCharacterFilter* filter, bool withCancel = true, bool mask = false) {
  const int32_t form = (flags & YEditDialog::kMultiLine) != 0 ? YEditDialog::kFormMultiLine : YEditDialog::kFormOneLine;
  std::unique_ptr<YEditDialog> dialog(
      new YEditDialog(owner, YString("EditDialog"), title, text, withCancel, filter, mask, form, false));
  dialog->Confirmed.AddCallback(receiver, method);
  dialog->Open();
  return dialog.release();
}
