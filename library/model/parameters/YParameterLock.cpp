#include "model/parameters/YParameterLock.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YXMLItem.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"

namespace {

const char* const kEnabledKey = "Enabled";

// The link's target row, or null when the index lies outside the owner's table.
YParameterInterface* TargetOf(const YAudioPluginBase* owner, const YParameterLink& link) noexcept {
  if (owner == nullptr) return nullptr;
  const int32_t index = link.GetTargetIndex();
  if (index < 0 || index >= owner->GetHostParameterCount()) return nullptr;
  return owner->GetHostParameter(index);
}

}  // namespace

YParameterLock::YParameterLock(YAudioPluginBase* owner) : YParameterListComponent(owner) {
  // Not through the virtual table, as the base constructor does.
  YParameterLock::ResetComponent();
}

void YParameterLock::ResetComponent() {
  YParameterListComponent::ResetComponent();
  SetEnabled(false);
}

void YParameterLock::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  static const YHashedName enabledKey{YString(kEnabledKey)};
  if (context.IsSaving()) {
    if (IsEnabled()) item.SetAttribute(enabledKey, YVariant(true));
    StoreLinks(context);
    return;
  }
  const YXMLAttribute* enabled = item.FindAttribute(enabledKey);
  SetEnabled(enabled != nullptr && enabled->GetValue().ToBool());
  // The link store replaces the list (none without "Parameter" items) and clears suspended.
  StoreLinks(context);
}

void YParameterLock::ResolveTargets() {
  YScopedLock lock(GetComponentLock());
  YParameterLinkList& links = GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    if (links[i] != nullptr) links[i]->ResolveTarget();
  }
}

void YParameterLock::BeginHold() {
  YScopedLock lock(GetComponentLock());
  if (nesting_ > 0) {
    ++nesting_;
    return;
  }
  // The outermost Begin decides for the whole pair; an inner one must not, or a switch toggled
  // between the two would leave the count stuck above 0 for the plug-in's life.
  enabledAtBegin_ = IsEnabled();
  if (!enabledAtBegin_) return;
  Snapshot();
  nesting_ = 1;
}

void YParameterLock::EndHold() {
  YScopedLock lock(GetComponentLock());
  if (nesting_ <= 0) return;
  if (nesting_ == 1) Restore();
  --nesting_;
}

void YParameterLock::Snapshot() {
  const YAudioPluginBase* owner = GetOwner();
  YParameterLinkList& links = GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    YParameterLink* link = links[i];
    if (link == nullptr) continue;
    const YParameterInterface* target = TargetOf(owner, *link);
    double value = target != nullptr ? target->GetNormalized() : 0.0;
    if (!std::isfinite(value)) value = 0.0;
    YLinkValueSetting& kept = *link->GetValueParameter().GetSetting();
    value = std::max(std::min(value, kept.GetMaximum()), kept.GetMinimum());
    // SetValue marks the setting changed whether or not the value moves; no listener hears it.
    kept.SetValue(value);
  }
}

void YParameterLock::Restore() {
  const YAudioPluginBase* owner = GetOwner();
  YParameterLinkList& links = GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    YParameterLink* link = links[i];
    if (link == nullptr || !link->IsEnabled()) continue;
    YParameterInterface* target = TargetOf(owner, *link);
    if (target == nullptr) continue;
    const double value = link->GetBaseValue();
    if (!target->SetNormalized(value)) continue;
    // The stored value moved: bring it into effect and let the value listeners hear it. The
    // setter may have changed the table (a listener of the edit), so look the row up again.
    if (YParameterInterface* still = TargetOf(owner, *link)) still->SetCurrentNormalized(value);
  }
}
