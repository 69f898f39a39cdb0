/*
 * Builds a dialog with a text editor above a panel and reports the entered text through an event.
 * The constructor creates the window and both rows, entry panels for a value can be added
 * afterwards, and Confirm sends the text and then closes the window, unless a callback has deleted
 * the dialog.
 */
#include "gui/controls/entry/YEditDialog.h"

#include "gui/controls/text/YEdit.h"
#include "gui/controls/entry/YNoteToFrequencyControl.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YSetting.h"

namespace {

constexpr int32_t kEditorBorder = 5;
constexpr int32_t kWindowCaptionType = 3;

YControl* ModuleRootOf(YControl* owner) {
  if (owner == nullptr || owner->GetModule() == nullptr) return nullptr;
  return &owner->GetModule()->GetRootControl();
}

}  // namespace

YEditDialog::YEditDialog(YControl* owner, const YString& name, const YString& title, const YString& text,
                         bool oneLine, const YCharacterFilter* filter)
    : YControl(ModuleRootOf(owner), name), filter_(filter), oneLine_(oneLine) {
  // A module root implies a non-null owner, so the owner can be dereferenced here; without one the
  // control is built but no window is set up.
  if (ModuleRootOf(owner) != nullptr) InitWindow(owner->GetWindow(), title, false, {}, {}, false);
  SetCaption(title, title.IsEmpty() ? 0 : kWindowCaptionType);
  auto* panelRow = new YSideLayout(*this, YSideLayout::kBottom);
  auto* editorRow = new YSideLayout(*this, YSideLayout::kTop);
  editor_ = new YEdit(this, YString("Editor"), text, false);
  editor_->SetLayoutBorder({kEditorBorder, kEditorBorder});
  editor_->SetMultiLine(!oneLine);
  // The whole text starts out selected, so typing replaces it.
  editor_->SetSelection(0, text.Length());
  editorRow->AddControlNoSpace(*editor_);
  panel_ = new YPanel(this, YString(), false);
  // Height ratio 0 keeps the panel out of the sharing of spare height, which leaves that to the
  // editor's row.
  panel_->SetLayoutRatio({panel_->GetLayoutRatio().width, 0});
  panelRow->AddControlNoSpace(*panel_);
}

void YEditDialog::AddEntryPanelFor(const YValueSettingBase& value) {
  InstallEntryPanels();
  value.CreateEntryPanel(*this);
}

void YEditDialog::Confirm() {
  // The text is fetched before the callbacks run, so the record does not depend on the editor
  // still existing.
  const YEditResult result{nullptr, this, 0, editor_->GetText()};
  // The owner that keeps the dialog may delete it as soon as it has the text.
  const YDeletionWatch watch(*this);
  Confirmed.ExecuteImmediately(result, "YEditDialog::Confirm");
  // After the event no member may be touched until the watch has been asked. If a callback throws,
  // this line is not reached and the window is not ended here.
  if (!watch.IsDeleted()) EndWindow(1);
}
