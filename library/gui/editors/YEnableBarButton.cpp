/*
 * A click passes the boolean on and then repaints the governed control, while construction passes
 * it on without a repaint; with no governed control both steps do nothing.
 */
#include "gui/editors/YEnableBarButton.h"

#include "gui/controls/base/YControl.h"

YEnableBarButton::YEnableBarButton(const YBoolRef& value, YControl* governed, uint8_t mode, const YCaptionRef& caption)
    : YBarButton(YString("Enable"), caption, true, value), governed_(governed), mode_(mode) {
  SetCaptionOpacity(kCaptionOpacity);
  SetOrder(kOrder);
  Apply();
  Clicked.AddCallback(this, &YEnableBarButton::OnChanged);
}

// Clicked calls back into this object, so the connection goes before the object does.
YEnableBarButton::~YEnableBarButton() { DisconnectAll(); }

void YEnableBarButton::Apply() {
  if (governed_ == nullptr) return;
  const bool on = GetValue().Get();
  if (mode_ != kModeEnable)
    governed_->SetFlag(YControlFlag::ChildrenEnabled, on);
  else
    governed_->SetEnabled(on);
}

void YEnableBarButton::OnChanged(const YBarButtonArgs&) {
  Apply();
  if (governed_ != nullptr) governed_->Invalidate();
}
