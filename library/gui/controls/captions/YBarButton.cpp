/*
 * Keeps a bar entry and its button linked, and packs the entry's booleans into one byte. The link
 * runs both ways, through control_ and a tagged value on the button, and whichever side is
 * destroyed first clears the other's pointer.
 */
#include "gui/controls/captions/YBarButton.h"

#include "core/system/YException.h"
#include "gui/controls/buttons/YButton.h"

YBarButton::~YBarButton() {
  DisconnectAll();
  // The bar's button may outlive its entry: its way back to it ends here.
  if (control_ != nullptr) {
    const int32_t index = control_->FindTaggedValue(kCaptionButtonTag);
    // The tag is cleared only while it still names this entry, so another entry's link survives.
    if (index >= 0 && control_->GetTaggedEntries()[index].object == this) control_->ClearTaggedValue(kCaptionButtonTag);
  }
}

void YBarButton::SetControl(YButton* control) {
  if (control == control_) return;
  control_ = control;
  if (control != nullptr) control->Destroyed.AddCallback(this, &YBarButton::OnControlDestroyed);
}

void YBarButton::OnControlDestroyed(const YControlArgs& args) {
  // A button replaced through SetControl can still report its destruction; the comparison keeps
  // the current one.
  if (args.control == control_) control_ = nullptr;
}

void YBarButton::SetMaximumWidth(int32_t width) {
  if (width < 0) throw YException(YString("Invalid bar button width."), kErrorInvalidArgument);
  maximumWidth_ = width;
}

uint8_t YBarButton::GetFlags() const noexcept {
  return static_cast<uint8_t>(otherFlags_ | (visible_ ? kFlagVisible : 0) | (enabled_ ? kFlagEnabled : 0) |
                              (toggle_ ? kFlagToggle : 0) | (documented_ ? kFlagDocumented : 0));
}

// For example, 0xD3 sets visible, enabled and documented, clears toggle and keeps 0x50 in
// otherFlags_, so GetFlags returns 0xD3 again.
void YBarButton::SetFlags(uint8_t flags) noexcept {
  visible_ = (flags & kFlagVisible) != 0;
  enabled_ = (flags & kFlagEnabled) != 0;
  toggle_ = (flags & kFlagToggle) != 0;
  documented_ = (flags & kFlagDocumented) != 0;
  otherFlags_ = static_cast<uint8_t>(flags & 0x5C);
}
