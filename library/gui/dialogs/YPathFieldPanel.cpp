/*
 * Places a text field beside a select button and merges both ways the text can change into one
 * Changed event. Typing arrives through OnFieldChanged, while a click runs the subclass's
 * OnSelect, which can hand its result to TakeChosenPath.
 */
#include "gui/dialogs/YPathFieldPanel.h"

#include "core/files/YFile.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/text/YEdit.h"
#include "gui/layout/YSideLayout.h"

YPathFieldPanel::YPathFieldPanel(YControl* parent, const YString& name, const YString& basePath)
    : YPanel(parent, name, false), basePath_(basePath) {
  field_ = new YEdit(this, YString("path"), YString(), false);
  field_->SetFlag(YControlFlag::UseParentHelp, true);
  field_->Changed.AddCallback(this, &YPathFieldPanel::OnFieldChanged);
  // Bound to the virtual, so that a click runs the subclass's chooser.
  select_ = new YButton(this, YString("select"), YCaptionRef::FromIcon(kSelectIcon, 0), this, &YPathFieldPanel::OnSelect);
  select_->SetFlag(YControlFlag::UseParentHelp, true);
  // Only the width gets a floor here; the button's own minimum height is passed back unchanged.
  select_->SetMinimumClientSize({kSelectMinimumWidth, select_->GetMinimumClientSize().height});
  select_->SetLayoutRatio({0, select_->GetLayoutRatio().height});
  auto* side = new YSideLayout(*this, YSideLayout::kRight);
  side->AddControlNoSpace(*select_);
  SetClientControl(field_);
}

YPathFieldPanel::~YPathFieldPanel() = default;

void YPathFieldPanel::TakeChosenPath(const YString& chosen) {
  // With base /home/me, a chosen /home/me/a/b.wav becomes a/b.wav; without a base it goes in as it
  // is.
  field_->SetText(basePath_.IsEmpty() ? chosen : YFile::GetRelativePath(chosen, basePath_));
  // Queued after the text is set, so listeners run later and read the new path.
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}

void YPathFieldPanel::OnFieldChanged(const YControlArgs&) {
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}
