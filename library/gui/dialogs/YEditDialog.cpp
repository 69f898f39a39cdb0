/*
 * Lets the user edit text in a dialog with a one-line editor, a multi-line editor or both, and
 * hands the result back in one of two ways. The functions at the end build a dialog on the stack,
 * run it modally and copy the text out if it ended with Ok. A dialog that its owner keeps reports
 * through the Confirmed event instead, fired from OnClosed or straight from Confirm. The
 * constructor builds the editors first, then sizes them, adds the buttons and measures the whole.
 * Because a Confirmed callback may delete the dialog, deletion is counted against closing_ and put
 * off through the deferred call queue.
 */
#include "gui/dialogs/YEditDialog.h"

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/entry/YNoteToFrequencyControl.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/text/YVirtualKeyboard.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YSetting.h"

namespace {

constexpr int32_t kEntryEditorBorder = 5;
constexpr int32_t kEntryWindowCaptionType = 3;
constexpr int32_t kEntryInfoCaptionType = 1;
constexpr int32_t kEntryButtonGap = 8;
constexpr int32_t kEntryButtonWidth = 72;
constexpr int32_t kEntryButtonHeight = 24;
constexpr int32_t kEntryButtonBorderX = 4;
constexpr int32_t kEntryButtonBorderY = 4;
constexpr int32_t kEntryMultiLineMinimum = 200;
constexpr int32_t kEntryOneLineMinimum = 20;
constexpr uint8_t kEntryButtonTextAlignment = kTextAlignVCenter | kTextAlignSingleLine;  // 24
constexpr uint8_t kEntryPlaceRight = 2;
// The largest int32_t, used as the end of a selection to cover the text without asking for its
// length.
constexpr int32_t kEntryWholeText = 2147483647;

// Gives null when the owner, its module or the module's root control is missing. The constructor
// then makes no native window, and its later steps check IsWindow().
YControl* DialogModuleRootOf(YControl* owner) {
  if (owner == nullptr || owner->GetModule() == nullptr || !owner->GetModule()->HasRootControl()) return nullptr;
  return &owner->GetModule()->GetRootControl();
}

// Runs the destructor and frees the memory by hand. A delete expression here would enter
// YEditDialog::operator delete again instead of destroying the object.
void DestroyNow(YEditDialog* dialog) noexcept {
  dialog->~YEditDialog();
  ::operator delete(dialog);
}

// The dialogs whose deletion came while they were closing: destroyed at the next flush, after the
// close itself has finished with them. Never destroyed itself: it must outlive every dialog.
struct YPutOffDeletions : YEventReceiver {
  YPutOffDeletions() { due.AddCallback(this, &YPutOffDeletions::Run); }
  // The cast holds because YEditDialog::operator delete, which posts to this event, puts a
  // YEditDialog in the control field.
  void Run(const YControlArgs& args) { DestroyNow(static_cast<YEditDialog*>(args.control)); }
  YEvent<YControlArgs> due;
};

YPutOffDeletions& PutOffDeletions() {
  static YPutOffDeletions* deletions = new YPutOffDeletions();
  return *deletions;
}

// The text serves as both the control's name and its caption, so changing the caption also renames
// the control.
YButton* MakeDialogButton(YEditDialog& dialog, const char* text, int32_t modalValue) {
  auto* button = new YButton(&dialog, YString::FromStaticText(text),
                             YCaptionRef(YString::FromStaticText(text), kEntryButtonTextAlignment));
  button->SetModalValue(modalValue);
  button->SetMinimumClientSize({kEntryButtonWidth, kEntryButtonHeight});
  button->SetLayoutBorder({kEntryButtonBorderX, kEntryButtonBorderY});
  button->SetLayoutRatio({0, button->GetLayoutRatio().height});
  button->SetFlag(YControlFlag::Plastic, false);
  button->SetLayoutPlacement(kEntryPlaceRight);
  button->SizeFromContent(YControl::YContentFit::FillPlace);
  return button;
}

void MakeMultiLine(YEdit& edit) {
  edit.SetMultiLine(true);
  edit.SetRows(YEditDialog::kMultiLineRows);
  // The one-line editor, the keyboard and the panel in BuildLines get a height ratio of 0, so with
  // 100 this editor is the one that takes up spare height.
  edit.SetLayoutRatio({edit.GetLayoutRatio().width, 100});
  edit.SetMinimumClientSize({kEntryMultiLineMinimum, kEntryMultiLineMinimum});
}

}  // namespace

YEditDialog::YEditDialog(YControl* owner, const YString& name, const YString& title, const YString& text,
                         bool withCancel, const YCharacterFilter* filter, bool mask, int32_t form, bool readOnly)
    : YControl(DialogModuleRootOf(owner), name), filter_(filter), form_(form), readOnly_(readOnly) {
  // Takes the forms as one run of numbers, so a new form has to lie between these two or the test
  // must change. It throws before any child control is made.
  if (form < kFormOneLine || form > kFormWithInfo)
    throw YException(YString("Unknown edit dialog form."), kErrorInvalidArgument);
  if (DialogModuleRootOf(owner) != nullptr) InitWindow(owner->GetWindow(), title, true, {}, {}, false);
  // A read-only text gets at least a quarter of the work area's width: 1920 pixels give 480. The
  // minimum height stays as it was.
  if (readOnly && IsWindow()) {
    SetMinimumClientSize({GetWorkAreaSize().width / 4, GetMinimumClientSize().height});
  }
  // The read-only dialog alone keeps its window size; the state of the child controls is not saved
  // in either case.
  SetFlag(YControlFlag::SaveWindowSize, readOnly);
  SetFlag(YControlFlag::SaveSubControlState, false);
  SetCaption(title, title.IsEmpty() ? 0 : kEntryWindowCaptionType);

  auto* buttonRow = new YSideLayout(*this, YSideLayout::kBottom);
  buttonRow->SetReversed(true);  // kept to the right in their order, as dialog buttons are
  AddPlacementLayout(*this, 0, 0, 0, kEntryButtonGap);
  if (form == kFormOneLine) {
    BuildOneLine(text);
  } else {
    BuildLines(text);
  }
  if (readOnly) {
    editor_->SetReadOnly(true);
  } else {
    // Selects the whole text, so that the first key typed replaces it.
    editor_->SetSelection(0, kEntryWholeText);
  }
  if (mask) editor_->SetMaskChar(u'#');

  // The editors are sized before the panel and the buttons, and all of them before the dialog
  // measures itself below.
  editor_->SizeFromContent(YControl::YContentFit::FillPlace);
  if (infoEditor_ != nullptr) infoEditor_->SizeFromContent(YControl::YContentFit::FillPlace);
  // The panel spans the dialog's width and takes the height its entry panel asks for, so that an
  // entry panel's piano gets a real width, not its 1-pixel minimum.
  panel_->SizeFromContent(YControl::YContentFit::FillPlace);
  ok_ = MakeDialogButton(*this, "Ok", YButton::kModalOk);
  ok_->MakeDefaultButton();
  buttonRow->AddControlNoSpace(*ok_);
  if (withCancel) {
    cancel_ = MakeDialogButton(*this, "Cancel", 2);
    buttonRow->AddControlNoSpace(*cancel_);
  }
  editor_->SetFocus();
  // The sizes measured when the native window was made knew no children: the first layout (or the
  // popup placement) measures the finished dialog.
  SetFlag(YControlFlag::SizesDetected, false);
  SizeFromContent();
  // Done when the owner is an ordinary control and this dialog has a window of its own. With a
  // window as owner, nothing is shown until the caller does so.
  if (owner != nullptr && !owner->IsWindow() && IsWindow()) ShowAsPopup(*owner, true);
}

// The short form: it has a Cancel button, no mask and is editable, and oneLine picks between the
// first two forms.
YEditDialog::YEditDialog(YControl* owner, const YString& name, const YString& title, const YString& text,
                         bool oneLine, const YCharacterFilter* filter)
    : YEditDialog(owner, name, title, text, true, filter, false, oneLine ? kFormOneLine : kFormMultiLine, false) {}

YEditDialog::~YEditDialog() = default;

// As a destroying delete, this runs before the destructor, so it can still leave the object alive.
// While closing_ is above 0 it just posts the pointer, and YPutOffDeletions::Run destroys the
// dialog later. Dialogs on the stack don't pass through here.
void YEditDialog::operator delete(YEditDialog* dialog, std::destroying_delete_t) {
  if (dialog->closing_ > 0) {
    PutOffDeletions().due.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, dialog, 0});
    return;
  }
  DestroyNow(dialog);
}

// The keyboard is the client control and fills the middle, between the editor at the top and the
// entry panel at the bottom.
void YEditDialog::BuildOneLine(const YString& text) {
  editor_ = new YEdit(this, YString("Editor"), text, false);
  editor_->SetLayoutBorder({kEntryEditorBorder, kEntryEditorBorder});
  if (filter_ != nullptr) editor_->SetFilter(*filter_);
  editor_->Changed.ForwardTo(Changed);
  keyboard_ = editor_->CreateKeyboard(this);
  SetClientControl(keyboard_);
  auto* panelRow = new YSideLayout(*this, YSideLayout::kBottom);
  panel_ = new YPanel(this, YString(), false);
  panel_->SetLayoutRatio({panel_->GetLayoutRatio().width, 0});
  panelRow->AddControlNoSpace(*panel_);
  auto* editorRow = new YSideLayout(*this, YSideLayout::kTop);
  editorRow->AddControlNoSpace(*editor_);
}

void YEditDialog::BuildLines(const YString& text) {
  // Side strips around the multi-line editor, which fills the rest: a column layout would measure
  // the keyboard and the one-line editor before they know their sizes and let the editor overlap
  // them at the first layout.
  auto* panelRow = new YSideLayout(*this, YSideLayout::kBottom);
  // Null when read-only, and the keyboard is made under the same condition below. Both tests must
  // change together, or keyboardRow would be used while null.
  YSideLayout* keyboardRow = readOnly_ ? nullptr : new YSideLayout(*this, YSideLayout::kBottom);
  YSideLayout* editorRow = form_ == kFormWithInfo ? new YSideLayout(*this, YSideLayout::kTop) : nullptr;
  if (form_ == kFormWithInfo) {
    editor_ = new YEdit(this, YString("Editor"), text, false);
    editor_->SetMinimumClientSize({kEntryOneLineMinimum, kEntryOneLineMinimum});
    editor_->SetLayoutRatio({editor_->GetLayoutRatio().width, 0});
    editor_->SetLayoutBorder({kEntryEditorBorder, kEntryEditorBorder});
    editorRow->AddControlNoSpace(*editor_);
    // Starts with the same text as the one-line editor; RunEditDialog replaces it with the info
    // text before the dialog is shown.
    infoEditor_ = new YEdit(this, YString("Editor"), text, false);
    MakeMultiLine(*infoEditor_);
    if (filter_ != nullptr) infoEditor_->SetFilter(*filter_);
    infoEditor_->SetLayoutBorder({kEntryEditorBorder, kEntryEditorBorder});
    // Both editors forward to the dialog's Changed, so a listener hears of edits in either one.
    infoEditor_->Changed.ForwardTo(Changed);
    SetClientControl(infoEditor_);
  } else {
    editor_ = new YEdit(this, YString("Editor"), text, false);
    MakeMultiLine(*editor_);
    editor_->SetLayoutBorder({kEntryEditorBorder, kEntryEditorBorder});
    SetClientControl(editor_);
  }
  editor_->Changed.ForwardTo(Changed);
  if (!readOnly_) {
    if (filter_ != nullptr) editor_->SetFilter(*filter_);
    keyboard_ = editor_->CreateKeyboard(this);
    keyboard_->SetLayoutRatio({keyboard_->GetLayoutRatio().width, 0});
    keyboardRow->AddControlNoSpace(*keyboard_);
  }
  panel_ = new YPanel(this, YString(), false);
  panel_->SetLayoutRatio({panel_->GetLayoutRatio().width, 0});
  panelRow->AddControlNoSpace(*panel_);
}

// InstallEntryPanels comes first, before the setting is asked to create its panel in this dialog.
void YEditDialog::AddEntryPanelFor(const YValueSettingBase& value) {
  InstallEntryPanels();
  value.CreateEntryPanel(*this);
}

// Takes one of two routes to Confirmed. A visible native window is ended with Ok, and OnClosed
// fires the event; otherwise the result is set and the event fired here. Firing before the return
// as well would report the first case twice.
void YEditDialog::Confirm() {
  if (HasFlag(YControlFlag::NativeWindow) && HasFlag(YControlFlag::Visible)) {
    EndWindow(YButton::kModalOk);
    return;
  }
  // Set before the event, so that a callback asking for the modal result already gets Ok.
  SetModalResult(YButton::kModalOk);
  FireConfirmed();
}

// The base class is told first, since a Confirmed callback may ask for the dialog's deletion.
// Closing with a result other than Ok fires nothing.
void YEditDialog::OnClosed() {
  YControl::NotifyClosed();
  if (GetModalResult() == YButton::kModalOk) FireConfirmed();
}

void YEditDialog::FireConfirmed() {
  // The text is read before the callbacks run, so they get it as it was on confirming.
  const YEditResult result{nullptr, this, 0, editor_->GetText()};
  // The owner keeping the dialog may delete it from a callback: that delete only queues the
  // deletion, so the dialog stays valid until this returns, and nothing else of it is read.
  ++closing_;
  Confirmed.ExecuteImmediately(result, "YEvent::ExecuteImmediately");
  --closing_;
}

// ---- the runners ----

namespace {

// Builds, shows modally with the cursor override suspended, and answers whether it was accepted;
// the guard goes before the dialog, also when something throws.
bool RunEditDialog(YEditDialog& dialog, const YString* infoCaption, const YString* info) {
  const YCursorOverrideGuard guard(&dialog);
  // A caller that passes infoCaption must pass info as well, since info is read without a test of
  // its own.
  if (infoCaption != nullptr && dialog.GetInfoEditor() != nullptr) {
    dialog.GetInfoEditor()->SetCaption(*infoCaption, kEntryInfoCaptionType);
    dialog.GetInfoEditor()->SetText(*info);
  }
  return dialog.ShowModal() == YButton::kModalOk;
}

}  // namespace

// The caller's text is both the starting value and the result. It is written after Ok, so on false
// it still holds what was passed in.
bool ShowEditDialog(YControl& owner, const YString& title, YString& text, bool withCancel,
                    const YCharacterFilter* filter, bool mask) {
  YEditDialog dialog(&owner, YString("EditDialog"), title, text, withCancel, filter, mask, YEditDialog::kFormOneLine,
                     false);
  if (!RunEditDialog(dialog, nullptr, nullptr)) return false;
  text = dialog.GetEditor().GetText();
  return true;
}

// Follows the same contract as ShowEditDialog, with an editor of several lines.
bool EditTextMultiLine(YControl& owner, const YString& title, YString& text, bool withCancel,
                       const YCharacterFilter* filter, bool mask) {
  YEditDialog dialog(&owner, YString("EditDialogMultiLine"), title, text, withCancel, filter, mask,
                     YEditDialog::kFormMultiLine, false);
  if (!RunEditDialog(dialog, nullptr, nullptr)) return false;
  text = dialog.GetEditor().GetText();
  return true;
}

bool ShowEditDialogWithInfo(YControl& owner, const YString& title, YString& text, const YString& infoCaption,
                            YString& info, bool withCancel, const YCharacterFilter* filter, bool mask) {
  YEditDialog dialog(&owner, YString("EditDialogWithInfo"), title, text, withCancel, filter, mask,
                     YEditDialog::kFormWithInfo, false);
  if (!RunEditDialog(dialog, &infoCaption, &info)) return false;
  YString typed = dialog.GetEditor().GetText();
  // The info editor exists here because the dialog was built with kFormWithInfo. The caller's text
  // is written last, so an exception while reading the info leaves it unchanged.
  info = dialog.GetInfoEditor()->GetText();
  text = std::move(typed);
  return true;
}

// Just displays the text: the dialog is read-only, has Ok as its one button and no keyboard, and
// its answer is ignored because there is nothing to copy back.
void ShowEditDialogMultiLine(YControl& owner, const YString& title, const YString& text) {
  YEditDialog dialog(&owner, YString("EditDialogMultiLine"), title, text, false, nullptr, false,
                     YEditDialog::kFormMultiLine, true);
  RunEditDialog(dialog, nullptr, nullptr);
}
