#include "gui/dialogs/YPathEdit.h"

#include "core/files/YFile.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/layout/YSideLayout.h"

YPathEdit::YPathEdit(YControl* parent, const YString& name, const YString& basePath, const YFileFilterList* filters)
    : YPanel(parent, name, false), basePath_(basePath), filters_(filters) {
  field_ = new YEdit(this, YString("path"), YString(), false);
  field_->SetFlag(YControlFlag::UseParentHelp, true);
  field_->Changed.AddCallback(this, &YPathEdit::OnFieldChanged);
  select_ = new YButton(this, YString("select"), YCaptionRef::FromIcon(kSelectIcon, 0), this, &YPathEdit::OnSelect);
  select_->SetFlag(YControlFlag::UseParentHelp, true);
  select_->SetMinimumClientSize({kSelectMinimumWidth, select_->GetMinimumClientSize().height});
  select_->SetLayoutRatio({0, select_->GetLayoutRatio().height});
  auto* side = new YSideLayout(*this, YSideLayout::kRight);
  side->AddControlNoSpace(*select_);
  SetClientControl(field_);
}

YPathEdit::~YPathEdit() = default;

YString YPathEdit::GetAbsolutePath() const {
  const YString text = field_->GetText();
  const bool absolute = !text.IsEmpty() && text.At(0) == u'/';
  return YFile::GetAbsolutePath(absolute || basePath_.IsEmpty() ? text : YFile::CombinePath(basePath_, text));
}

void YPathEdit::OnFieldChanged(const YControlArgs&) {
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}

void YPathEdit::OnSelect(const YControlClickArgs&) {
  YFileSelectionWindow window(this, GetName(), false, YString("Select file"), filters_, basePath_, 0);
  // The field's file, not the stored state, is where the window opens.
  window.GetSelector().SetFlag(YControlFlag::EnableSaveState, false);
  if (!field_->GetText().IsEmpty()) window.GetSelector().GoToAbsolutePath(GetAbsolutePath());
  if (window.ShowModal() != 1) return;
  const YString chosen = window.GetFilePath();
  if (chosen.IsEmpty()) return;
  field_->SetText(basePath_.IsEmpty() ? chosen : YFile::GetRelativePath(chosen, basePath_));
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}
