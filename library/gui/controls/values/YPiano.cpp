#include "gui/controls/values/YPiano.h"

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/layout/YSideLayout.h"

YPiano::YPiano(YControl* parent, const YString& name, int32_t type) : YControl(parent, name), type_(type) {
  SetControlType(kControlType);
  if (type == 0) flags_ |= kFitToWidth;
  if (type == 2 || type == 3) {
    flags_ |= kHasZoomBar;
    auto* bar = new YZoomer(this, YString("Zoomer"), YZoomer::kHorizontal, 0.0, 1.0,
                            static_cast<uint8_t>(type == 3 ? YZoomer::kZoomInButton | YZoomer::kZoomOutButton : 0), 1e-8);
    (new YSideLayout(*this, YSideLayout::kBottom))->AddControlNoSpace(*bar);
    zoomBar_ = bar;
  }
}

void YPiano::BindSelectedKey(int32_t* link) {
  selectedKey_ = link != nullptr ? link : &ownSelectedKey_;
  InvalidateSelf();
}

void YPiano::SelectKey(int32_t key) {
  if (*selectedKey_ == key) return;
  *selectedKey_ = key;
  InvalidateSelf();
}

void YPiano::ClickKey(int32_t key) {
  if (key < 0 || key >= keyCount_ || key == *selectedKey_) return;
  *selectedKey_ = key;
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
  InvalidateSelf();
}

void YPiano::SetKeepSelectedKeyInView(bool keep) noexcept {
  flags_ = keep ? static_cast<uint8_t>(flags_ | kKeepSelectedKeyInView)
                : static_cast<uint8_t>(flags_ & ~kKeepSelectedKeyInView);
}
