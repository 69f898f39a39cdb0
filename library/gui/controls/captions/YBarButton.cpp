#include "gui/controls/captions/YBarButton.h"

#include "gui/controls/buttons/YButton.h"

YBarButton::~YBarButton() {
  DisconnectAll();
  // The bar's button may outlive its entry: its way back to it ends here.
  if (control_ != nullptr) {
    const int32_t index = control_->FindTaggedValue(kCaptionButtonTag);
    if (index >= 0 && control_->GetTaggedEntries()[index].object == this) control_->ClearTaggedValue(kCaptionButtonTag);
  }
}

void YBarButton::SetControl(YButton* control) {
  if (control == control_) return;
  control_ = control;
  if (control != nullptr) control->Destroyed.AddCallback(this, &YBarButton::OnControlDestroyed);
}

void YBarButton::OnControlDestroyed(const YControlArgs& args) {
  if (args.control == control_) control_ = nullptr;
}
