// YParameterProxy: a host parameter without a value of its own. Each value and text operation is
// forwarded to a target parameter under a lock, behind a re-entry flag per group of operations.
// A plug-in component shows the Value, MaxValue and Range of its first eight links to the host
// this way: 24 YLinkParameterProxy objects, eight groups of three in link order, which resolve
// their target from the component's link list on every call (a missing link: no target).
//
//   YLinkParameterProxy& proxy = component.GetLinkProxy(3 * 1 + 2);  // "Parameter 2 Range"
//   proxy.SetNormalized(0.25);          // the link's Range; true and EditedEvent when it moved
//   proxy.SetCurrentNormalized(0.25);   // the Range's current value, then the proxy's listeners
//   proxy.GetValueText();               // the Range's text ("25.0%")
//
// Without a target, or when a call is refused, an operation gives its neutral answer (0, false,
// an empty text, nothing done); SetCurrentNormalized still runs the proxy's own value listeners
// when it was not refused.
//
// Ownership: the component owns its proxies; a proxy points at its component and lock.
// Threads: any thread (host parameter calls, MultiParameters and modulators that drive the proxy,
// the editor). Value operations wait for the lock; a value call that finds the value flag taken (a
// re-entrant call, or a call on another thread) is refused at once. Text operations only try the
// lock, since the target's own text may ask another component whose lock the audio thread holds
// while it waits for this one; a refused text is empty. The proxy's own notification (its value
// listeners, its EditedEvent) runs after the lock is released, still behind the flag: those
// listeners propagate MultiParameters, which take the plug-in lock, and the audio thread takes the
// plug-in lock before any component lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/text/YString.h"
#include "model/parameters/YParameter.h"

class YLock;
class YPluginComponent;

// Which parameter of a link a proxy stands for.
enum class YLinkProxyKind : int32_t { Value = 0, MaxValue = 1, Range = 2 };

class YParameterProxy : public YParameterInterface {
 public:
  YParameterProxy() noexcept = default;
  ~YParameterProxy() override = default;

  // ---- forwarded value operations ----
  // The target's current value, then the proxy's own value listeners (with or without a target).
  // False for a NaN position or a refused call; otherwise true.
  bool SetCurrentNormalized(double position) override;
  // The target's stored value; when the target reports a change, the proxy's EditedEvent and true.
  bool SetNormalized(double position) override;
  double GetCurrentNormalized() const override;
  double GetNormalized() const override;
  void CommitValue() override;
  void RememberValue() override;
  double GetNormalizedDefault() const override;
  void Clamp() override;
  void Randomize() override;
  bool ApplyFactor(double factor) override;

  // ---- answered here ----
  // Continuous, whatever the target is.
  int32_t GetValueCount() const override { return 0; }
  // Drawing a random value is the target owner's business, never the proxy's.
  void RandomizeValue() override {}
  YString GetDisplayName(YNameForm form) const override;
  // Proxies are never stored: the links store their own values.
  void Store(const YStoreContext& context, YStoreForm form) override;

  // ---- forwarded text operations ----
  YString GetValueText() const override;
  YString ValueToText(double position) const override;
  double TextToValue(const YString& text) const override;
  YString GetAuxText() const override;

  // ---- the proxy's own ----
  // The parameter the operations go to; none here.
  virtual YParameterInterface* GetTarget() const { return nullptr; }
  virtual YLock* GetLock() const { return lock_; }
  // Whether value operations only try the lock instead of waiting.
  virtual bool IsTryLockOnly() const { return false; }

  void SetDisplayName(const YString& name) { displayName_ = name; }
  void SetLock(YLock* lock) noexcept { lock_ = lock; }
  YPluginComponent* GetComponent() const noexcept { return component_; }
  int32_t GetLinkIndex() const noexcept { return linkIndex_; }
  YLinkProxyKind GetKind() const noexcept { return kind_; }
  // Component, link index (the group, 0 to 7) and kind.
  void Bind(YPluginComponent* component, int32_t linkIndex, YLinkProxyKind kind) noexcept {
    component_ = component;
    linkIndex_ = linkIndex;
    kind_ = kind;
  }

 private:
  enum class Group : uint8_t { Values, Texts };
  template <typename Result, typename Operation>
  Result Forward(Group group, Result neutral, Operation&& operation) const;

  mutable std::atomic<int32_t> valueBusy_{0};
  mutable std::atomic<int32_t> textBusy_{0};
  YString displayName_;
  YLock* lock_ = nullptr;
  YPluginComponent* component_ = nullptr;
  int32_t linkIndex_ = 0;
  YLinkProxyKind kind_ = YLinkProxyKind::Value;
};

// The proxy of a component's link: its target is the Value, MaxValue or Range parameter of link
// LinkIndex while the component has that many links.
class YLinkParameterProxy final : public YParameterProxy {
 public:
  // Read under the component lock (the forwarding holds it), since loads replace the links.
  YParameterInterface* GetTarget() const override;
};
