#include "gui/controls/windows/YInformationWindow.h"

#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/panels/YScroller.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kViewerControlType = 1;  // "nobackground": the window's face shows through

YControl* InformationWindowParent(YControl* owner) {
  if (owner == nullptr || owner->GetModule() == nullptr) return nullptr;
  return &owner->GetModule()->GetRootControl();
}

}  // namespace

YInformationWindow::YInformationWindow(YControl* owner, const YString& name, const YCaptionRef& text,
                                       const YString& title, bool okCancel, const YCaptionRef& okCaption,
                                       const YCaptionRef& cancelCaption)
    : YControl(InformationWindowParent(owner), name) {
  const YString shownTitle = title.IsEmpty() ? YString("Information") : title;
  // The window takes the size its viewer and buttons ask for.
  SizeFromContent();
  if (InformationWindowParent(owner) != nullptr) InitWindow(owner, shownTitle, false, {}, {}, false);
  viewer_ = new YScroller(this, YString("viewer"), text, true);
  viewer_->SetControlType(kViewerControlType);
  SetClientControl(viewer_);
  YButton* ok = nullptr;
  YButton* last = okCancel ? AddOkCancelButtons(0, &ok, okCaption, cancelCaption) : AddCloseButton(okCaption);
  // The buttons take their captions' size, as the viewer takes its text's.
  for (YButton* button : {ok, last}) {
    if (button == nullptr) continue;
    button->SizeFromContent(YContentFit::FillPlace);
  }
}
