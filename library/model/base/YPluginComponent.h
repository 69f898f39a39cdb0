// YPluginComponent: a part of the plug-in that drives target parameters through its own parameter
// links and stores itself in the plug-in's settings and presets (MultiParameters, modulators, the
// parameter lock). The component lock serialises every use of the links: propagation, loading and
// attaching.
//
//   component.GetLinks().Append(new YParameterLink(&plugin));
//   component.AttachLinks();           // every link bound to the owner and the component lock
//   component.ResetComponent();        // links deleted, suspended cleared
//   component.SetParameterRangesEnabled(true);
//   component.UpdateLinkParameters();  // true: 24 link proxies for the host
//
// Ownership: the component owns its links and its link proxies. The owner plug-in outlives its
// components.
// Threads: ComponentLock is recursive; whoever walks the links holds it, and the link proxies
// forward under it (YParameterProxy.h).
#pragma once

#include <atomic>
#include <memory>

#include "core/threads/YLock.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "model/parameters/YParameterProxy.h"
#include "model/presets/YPresetableObject.h"

class YAudioPluginBase;
struct YStoreContext;

class YPluginComponent : public YPresetableObject {
 public:
  explicit YPluginComponent(YAudioPluginBase* owner);
  ~YPluginComponent() override;

  // Eight groups of three link proxies ("Parameter 1 Value", "Parameter 1 MaxValue",
  // "Parameter 1 Range", ... "Parameter 8 Range"), for the Value, MaxValue and Range of the first
  // eight links.
  static constexpr int32_t kLinkProxyGroups = 8;
  static constexpr int32_t kLinkProxyCount = 3 * kLinkProxyGroups;
  // The version stamped on the proxies of groups 5 to 8, which are also not automatable.
  static constexpr int32_t kLateLinkProxyVersion = 120000;

  // The link proxies are wanted while ParameterRangesEnabled or the "ACM" switch is on. Makes them
  // (named, bound to this component and its lock) when wanted and missing, removes them when
  // present and not wanted; true when either happened. The plug-in calls it while it rebuilds its
  // host table, never while a proxy is in use.
  virtual bool UpdateLinkParameters();
  // Keeps ParameterRangesEnabled only while the root plug-in reports some proxy as driven (by a
  // modulator's or a MultiParameter's link); nothing without proxies or with the flag already off.
  virtual void SyncLinkParameters();
  // Deletes every link; clears suspended.
  virtual void ResetComponent();
  // Under ComponentLock: every link's owner := this component's owner, and each link's Value
  // parameter texts take the component lock.
  virtual void AttachLinks();
  // Loads or saves the link list under child items "Parameter". A load replaces the list under
  // ComponentLock, then attaches the new links.
  virtual void StoreLinks(const YStoreContext& context);

  // ---- presets ----
  // The component's preset store: the header of YPresetableObject::SavePreset (false, nothing
  // else written, when the name dialog is cancelled), then StoreLinks saving into the same item.
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  // Under the owner's plug-in lock (none without an owner): the replacement log emptied, then
  // StoreLinks loading from element. Never throws: a YException ends the load quietly, anything
  // else is reported as "SYSTEM EXCEPTION! LoadPreset". The owner then reports its replacement
  // log. Always true.
  bool LoadPreset(YXMLItem& element, void* context) override;

  YAudioPluginBase* GetOwner() const noexcept { return owner_; }
  void SetOwner(YAudioPluginBase* owner) noexcept { owner_ = owner; }
  YParameterLinkList& GetLinks() noexcept { return links_; }
  const YParameterLinkList& GetLinks() const noexcept { return links_; }
  // Deletes every link under the component lock. A component without links returns at once,
  // without the lock: the core clears every MultiParameter and modulator before each load, and most
  // have none.
  void RemoveAllLinks();
  // A plain lock, not a waiter-first one: the audio thread waits for it as an editor or host thread
  // does, and each holds it only to walk the links (the targets' values written, a text copied),
  // never for an analysis, so neither side waits for more than such a walk.
  YLock& GetComponentLock() noexcept { return componentLock_; }
  bool GetParameterRangesEnabled() const noexcept { return parameterRangesEnabled_; }
  void SetParameterRangesEnabled(bool enabled) noexcept { parameterRangesEnabled_ = enabled; }
  bool HasLinkProxies() const noexcept { return linkProxies_ != nullptr; }
  // 3 * group + kind (YLinkProxyKind); only while HasLinkProxies.
  YLinkParameterProxy& GetLinkProxy(int32_t index) const noexcept { return linkProxies_[index]; }
  // Set while the component must not drive its targets; loads and ResetComponent clear it.
  bool IsSuspended() const noexcept { return suspended_.load(std::memory_order_relaxed); }
  void SetSuspended(bool suspended) noexcept { suspended_.store(suspended, std::memory_order_relaxed); }

 private:
  // One block of kLinkProxyCount, unnamed and unbound.
  static std::unique_ptr<YLinkParameterProxy[]> ConstructLinkProxies();

  YAudioPluginBase* owner_;
  YParameterLinkList links_;
  std::unique_ptr<YLinkParameterProxy[]> linkProxies_;
  bool parameterRangesEnabled_ = false;
  YLock componentLock_;
  std::atomic<bool> suspended_{false};
};
