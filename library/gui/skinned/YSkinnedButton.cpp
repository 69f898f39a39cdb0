#include "gui/skinned/YSkinnedButton.h"

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/skinned/YSkinnedAttributes.h"

YSkinnedButton::YSkinnedButton(YControl* parent, const YString& name) : YSkinnedKnob(parent, name, nullptr) {
  // Two frames, the normal and the pressed look, whatever the strip's proportions.
  SetSquareFrames(false);
}

void YSkinnedButton::ReadLook(const YXMLItem& element, YImageRegistry* registry) {
  static const YHashedName kHeightKey(YString::FromStaticText("height"));
  YSkinnedKnob::ReadLook(element, registry);
  if (GetImages().Count() == 0) return;
  // A button's strip is its normal and its pressed look, one above the other.
  const YXMLAttribute* height = element.FindAttribute(kHeightKey);
  const int32_t frameHeight = height != nullptr ? height->GetValue().ToInt32() : LastVariantSize(GetImages()).height / 2;
  SetFrameHeight(frameHeight);
  SetSize({GetSize().width, frameHeight});
}

int32_t YSkinnedButton::HandleEvent(YInputEvent& event) {
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      return 1;
    case YInputEvent::kLeftRelease: {
      const YPoint origin = GetWindowOrigin();
      Click({event.x - origin.x, event.y - origin.y});
      return 1;
    }
    default:
      // Not the drag control's handling: a button is never dragged.
      return YControl::HandleEvent(event);
  }
}

void YSkinnedButton::Click(YPoint point) {
  Clicked.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, point.x, point.y, 0, 0});
}
