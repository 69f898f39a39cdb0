/*
 * Links a control to the parameter it shows through one entry among the control's tagged values.
 * Both File forms update an entry in place when there is one and otherwise add a new one, which
 * the control then owns; Find and CountTies read it back.
 */
#include "gui/controls/base/YAttachedParameter.h"

#include <memory>
#include <utility>

#include "gui/controls/base/YControl.h"

void YAttachedParameter::File(YControl& control, YParameterInterface* parameter) {
  if (auto* filed = dynamic_cast<YAttachedParameter*>(control.GetTaggedValue(kTag))) {
    if (parameter != nullptr) {
      // Only the pointer changes, so ties kept by earlier calls stay with the entry.
      filed->parameter_ = parameter;
      return;
    }
  }
  control.ClearTaggedValue(kTag);
  if (parameter == nullptr) return;
  auto entry = std::make_unique<YAttachedParameter>(parameter);
  control.SetTaggedValue(kTag, entry.get(), YObjectKind::Owned);
  // Given up only after SetTaggedValue succeeded; when it throws, entry still deletes the object.
  entry.release();
}

void YAttachedParameter::File(YControl& control, YParameterInterface* parameter, std::unique_ptr<YEventReceiver> tie) {
  if (parameter == nullptr) {
    File(control, nullptr);
    return;
  }
  if (auto* filed = dynamic_cast<YAttachedParameter*>(control.GetTaggedValue(kTag))) {
    // Room comes before the parameter changes, so a failed allocation leaves the old parameter and
    // ties in place.
    filed->ties_.reserve(filed->ties_.size() + 1);  // the only step that may throw
    filed->parameter_ = parameter;
    filed->ties_.push_back(std::move(tie));
    return;
  }
  auto entry = std::make_unique<YAttachedParameter>(parameter);
  entry->ties_.push_back(std::move(tie));
  // A foreign object under the tag frees its entry, which the new one then takes; without one a
  // full table throws here, before anything changed.
  if (control.FindTaggedValue(kTag) >= 0) control.ClearTaggedValue(kTag);
  control.SetTaggedValue(kTag, entry.get(), YObjectKind::Owned);
  entry.release();
}

YParameterInterface* YAttachedParameter::Find(const YControl& control) noexcept {
  // The cast gives null both for no entry and for an object of another type under the tag.
  const auto* filed = dynamic_cast<const YAttachedParameter*>(control.GetTaggedValue(kTag));
  return filed != nullptr ? filed->parameter_ : nullptr;
}

int32_t YAttachedParameter::CountTies(const YControl& control) noexcept {
  const auto* filed = dynamic_cast<const YAttachedParameter*>(control.GetTaggedValue(kTag));
  return filed != nullptr ? static_cast<int32_t>(filed->ties_.size()) : 0;
}
