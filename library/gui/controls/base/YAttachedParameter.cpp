#include "gui/controls/base/YAttachedParameter.h"

#include <memory>

#include "gui/controls/base/YControl.h"

void YAttachedParameter::File(YControl& control, YParameterInterface* parameter) {
  if (auto* filed = dynamic_cast<YAttachedParameter*>(control.GetTaggedValue(kTag))) {
    if (parameter != nullptr) {
      filed->parameter_ = parameter;
      return;
    }
  }
  control.ClearTaggedValue(kTag);
  if (parameter == nullptr) return;
  auto entry = std::make_unique<YAttachedParameter>(parameter);
  control.SetTaggedValue(kTag, entry.get(), YObjectKind::Owned);
  entry.release();
}

YParameterInterface* YAttachedParameter::Find(const YControl& control) noexcept {
  const auto* filed = dynamic_cast<const YAttachedParameter*>(control.GetTaggedValue(kTag));
  return filed != nullptr ? filed->parameter_ : nullptr;
}
