#include "model/base/YPluginComponent.h"

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"

YPluginComponent::YPluginComponent(YAudioPluginBase* owner) : owner_(owner) {
  // Not through the virtual table: a derived class is not built yet.
  YPluginComponent::UpdateLinkParameters();
}

// delete[] ends the proxies from the last one: group 8 first, Range before MaxValue before Value.
YPluginComponent::~YPluginComponent() = default;

void YPluginComponent::ResetComponent() {
  RemoveAllLinks();
  SetSuspended(false);
}

void YPluginComponent::RemoveAllLinks() {
  if (links_.Count() == 0) return;
  YScopedLock lock(componentLock_);
  links_.Clear();
}

void YPluginComponent::AttachLinks() {
  YScopedLock lock(componentLock_);
  for (int32_t i = 0; i < links_.Count(); ++i) {
    YParameterLink* link = links_[i];
    if (link == nullptr) continue;
    link->SetOwner(owner_);
    link->GetValueParameter().SetLock(&componentLock_);
  }
}

std::unique_ptr<YLinkParameterProxy[]> YPluginComponent::ConstructLinkProxies() {
  return std::make_unique<YLinkParameterProxy[]>(kLinkProxyCount);
}

bool YPluginComponent::UpdateLinkParameters() {
  const bool wanted = parameterRangesEnabled_ || YAudioPluginBase::GetACMEnabled();
  if (wanted == HasLinkProxies()) return false;
  if (!wanted) {
    linkProxies_.reset();
    return true;
  }

  std::unique_ptr<YLinkParameterProxy[]> proxies = ConstructLinkProxies();
  static const char* const kKindNames[3] = {"Value", "MaxValue", "Range"};
  for (int32_t group = 0; group < kLinkProxyGroups; ++group) {
    YFormat format(YString("Parameter {0} "));
    format.AddInteger(group + 1);
    const YString prefix = format.GetResult();
    for (int32_t kind = 0; kind < 3; ++kind) {
      YLinkParameterProxy& proxy = proxies[3 * group + kind];
      proxy.SetDisplayName(prefix + YString(kKindNames[kind]));
      proxy.Bind(this, group, static_cast<YLinkProxyKind>(kind));
      proxy.SetLock(&componentLock_);
      if (group >= 4) {
        proxy.SetVersion(kLateLinkProxyVersion);
        proxy.SetFlag(YParameterFlag::Automatable, false);
      }
    }
  }
  linkProxies_ = std::move(proxies);
  return true;
}

void YPluginComponent::SyncLinkParameters() {
  if (!parameterRangesEnabled_ || !HasLinkProxies()) return;
  // Without a plug-in nothing can drive the proxies, nor can it be asked: the flag stays.
  if (owner_ == nullptr) return;
  parameterRangesEnabled_ = false;
  const YAudioPluginBase* root = owner_->GetRootPlugin();
  for (int32_t i = 0; i < kLinkProxyCount; ++i) {
    if (root->IsParameterModulated(&linkProxies_[i])) {
      parameterRangesEnabled_ = true;
      return;
    }
  }
}

bool YPluginComponent::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                                  const YString& proposedName) {
  if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
  StoreLinks(YStoreContext{YStoreContext::kSaving, &element});
  return true;
}

bool YPluginComponent::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  YAudioPluginBase* plugin = owner_;
  // The preset manager calls this from the editor: nothing may leave towards it, whatever the
  // links or the plug-in throw.
  YGuarded("LoadPreset", [&] {
    // In the plug-in's lock order: the links' target look-ups and what their changes rebuild come
    // after both plug-in locks.
    YScopedLock processing = YScopedLock::AcquireOptional(plugin != nullptr ? &plugin->GetProcessingLock() : nullptr);
    YScopedLock hold = YScopedLock::AcquireOptional(plugin != nullptr ? &plugin->GetPluginLock() : nullptr);
    if (plugin != nullptr) plugin->ClearParameterReplacementLog();
    StoreLinks(YStoreContext{0, &element});
  });
  // Reported after the lock is gone: showing the log may wait for the editor.
  if (plugin != nullptr) YGuarded("LoadPreset", [&] { plugin->LogParameterReplacement(YLogReport::Report, nullptr); });
  return true;
}
