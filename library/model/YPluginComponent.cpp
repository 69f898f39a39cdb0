/*
 * Builds, empties and binds a component's link list. Emptying and binding each run entirely under
 * the component lock, so another thread that holds it never meets a half-changed list.
 */
#include "model/YPluginComponent.h"

#include "model/YParameterLink.h"

YPluginComponent::YPluginComponent(YAudioPluginBase* owner) : owner_(owner) {
  // Not through the virtual table: a derived class is not built yet.
  YPluginComponent::UpdateLinkParameters();
}

YPluginComponent::~YPluginComponent() = default;

void YPluginComponent::ResetComponent() {
  YScopedLock lock(componentLock_);
  links_.Clear();
  SetSuspended(false);
}

void YPluginComponent::AttachLinks() {
  YScopedLock lock(componentLock_);
  for (int32_t i = 0; i < links_.Count(); ++i) {
    YParameterLink* link = links_[i];
    // Empty slots may occur and are passed over.
    if (link == nullptr) continue;
    link->SetOwner(owner_);
    link->GetValueParameter().SetLock(&componentLock_);
  }
}
