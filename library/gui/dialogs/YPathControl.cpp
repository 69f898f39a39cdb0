#include "gui/dialogs/YPathControl.h"

#include "core/files/YFile.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YPathPickerWindow.h"
#include "gui/layout/YSideLayout.h"

YPathControl::YPathControl(YControl* parent, const YString& name, const YString& rootPath)
    : YPanel(parent, name, false), rootPath_(rootPath) {
  field_ = new YEdit(this, YString("path"), YString(), false);
  field_->SetFlag(YControlFlag::UseParentHelp, true);
  field_->Changed.AddCallback(this, &YPathControl::OnFieldChanged);
  select_ = new YButton(this, YString("select"), YCaptionRef::FromIcon(kSelectIcon, 0), this, &YPathControl::OnSelect);
  select_->SetFlag(YControlFlag::UseParentHelp, true);
  select_->SetMinimumClientSize({kSelectMinimumWidth, select_->GetMinimumClientSize().height});
  select_->SetLayoutRatio({0, select_->GetLayoutRatio().height});
  auto* side = new YSideLayout(*this, YSideLayout::kRight);
  side->AddControlNoSpace(*select_);
  SetClientControl(field_);
}

YPathControl::~YPathControl() = default;

void YPathControl::OnFieldChanged(const YControlArgs&) {
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}

void YPathControl::OnSelect(const YControlClickArgs&) {
  YPathPickerWindow picker(this, GetName(), YString("Select path"), rootPath_, true);
  YDirectoryTree& tree = picker.GetTree();
  // The field's directory, not the stored one, is where the picker opens.
  tree.SetFlag(YControlFlag::EnableSaveState, false);
  const YString text = field_->GetText();
  if (!text.IsEmpty()) {
    const bool relative = text.At(0) != u'/' && !rootPath_.IsEmpty();
    tree.SelectPath(relative ? YFile::GetAbsolutePath(YFile::CombinePath(rootPath_, text)) : text, false);
  }
  tree.SetFlag(YControlFlag::EnableSaveState, false);
  if (picker.ShowModal() != 1) return;
  const YString full = picker.GetChosenPath();
  field_->SetText(rootPath_.IsEmpty() ? full : YFile::GetRelativePath(full, rootPath_));
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}

void YPathControl::LoadState(YXMLItem& item) {
  YPanel::LoadState(item);
  Restored.ExecuteImmediately({nullptr, this, 0});
}
