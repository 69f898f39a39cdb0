// YPluginComponent: a part of the plug-in that drives target parameters through its own parameter
// links and stores itself in the plug-in's settings and presets (MultiParameters, modulators, the
// parameter lock). The component lock serialises every use of the links: propagation, loading and
// attaching.
//
//   component.GetLinks().Append(new YParameterLink(&plugin));
//   component.AttachLinks();           // every link bound to the owner and the component lock
//   component.ResetComponent();        // links deleted, suspended cleared
//
// Ownership: the component owns its links. The owner plug-in outlives its components.
// Threads: ComponentLock is recursive; whoever walks the links holds it.
#pragma once

#include <atomic>

#include "core/threads/YLock.h"
#include "model/YParameterLinkList.h"
#include "model/YPresetableObject.h"

class YAudioPluginBase;

class YPluginComponent : public YPresetableObject {
 public:
  explicit YPluginComponent(YAudioPluginBase* owner);
  ~YPluginComponent() override;

  // Makes or removes the link proxies; they come with the proxies, so nothing changes here.
  virtual bool UpdateLinkParameters() { return false; }
  virtual void SyncLinkParameters() {}
  // Deletes every link; clears suspended.
  virtual void ResetComponent();
  // Under ComponentLock: every link's owner := this component's owner, and each link's Value
  // parameter texts take the component lock.
  virtual void AttachLinks();

  YAudioPluginBase* GetOwner() const noexcept { return owner_; }
  void SetOwner(YAudioPluginBase* owner) noexcept { owner_ = owner; }
  YParameterLinkList& GetLinks() noexcept { return links_; }
  const YParameterLinkList& GetLinks() const noexcept { return links_; }
  YLock& GetComponentLock() noexcept { return componentLock_; }
  bool GetParameterRangesEnabled() const noexcept { return parameterRangesEnabled_; }
  void SetParameterRangesEnabled(bool enabled) noexcept { parameterRangesEnabled_ = enabled; }
  // Set while the component must not drive its targets; loads and ResetComponent clear it.
  bool IsSuspended() const noexcept { return suspended_.load(std::memory_order_relaxed); }
  void SetSuspended(bool suspended) noexcept { suspended_.store(suspended, std::memory_order_relaxed); }

 private:
  YAudioPluginBase* owner_;
  YParameterLinkList links_;
  bool parameterRangesEnabled_ = false;
  YLock componentLock_;
  std::atomic<bool> suspended_{false};
};
