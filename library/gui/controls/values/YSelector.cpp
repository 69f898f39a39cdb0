#include "gui/controls/values/YSelector.h"

#include <algorithm>

#include "core/threads/YDeferredCallQueue.h"
#include "model/parameters/YSetting.h"

YSelector::YSelector(YControl* parent, const YString& name, YEnumSetting* setting, bool owned, bool load)
    : YControl(parent, name), setting_(setting), owned_(owned) {
  SetControlType(kControlType);
  SetFlag(YControlFlag::ShowsHover, true);
  if (setting_ != nullptr && load) LoadItems();
}

YSelector::~YSelector() {
  if (owned_) delete setting_;
}

void YSelector::LoadItems() {
  items_.clear();
  if (setting_ == nullptr) return;
  const int32_t count = setting_->GetIndexCount();
  for (int32_t i = 0; i < count; ++i) items_.push_back(setting_->NameAt(i));
  selected_ = count >= 2 ? std::clamp(setting_->GetValue(), 0, count - 1) : 0;
}

void YSelector::SetSelected(int32_t index, bool notify) {
  if (index == selected_) return;
  if ((options_ & kNoClamping) == 0) index = std::clamp(index, 0, std::max(static_cast<int32_t>(items_.size()) - 1, 0));
  selected_ = index;
  if (setting_ != nullptr) setting_->SetIndex(index);
  InvalidateSelf();
  if (notify) Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, index});
}

void YSelector::SetColumns(int32_t count) {
  columns_ = std::max(count, 1);
  InvalidateSelf();
}

void YSelector::SetVerticalMode(bool on) {
  options_ = on ? static_cast<uint8_t>(options_ | kVerticalMode) : static_cast<uint8_t>(options_ & ~kVerticalMode);
  InvalidateSelf();
}
