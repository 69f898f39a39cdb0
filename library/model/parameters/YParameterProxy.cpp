/*
 * Passes host parameter calls on to a target parameter that is looked up again for each call. A
 * call first takes the busy flag of its group, then the lock, and only then asks GetTarget, so the
 * target is used only while the lock is held. Apart from the two setters, the forwarded operations
 * go through Forward, which turns a refused call and an absent target into the same neutral
 * result. The setters build the frame themselves, because they must unlock before they notify yet
 * keep the flag until they return.
 */
#include "model/parameters/YParameterProxy.h"

#include <cmath>
#include <optional>

#include "core/threads/YLock.h"
#include "core/threads/YReentryGuard.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/base/YPluginComponent.h"

namespace {

// One forwarded call: the group's busy flag, then the lock. Unlock ends the hold early; the flag
// stays taken until the frame ends, so that the proxy's own notification after the unlock is still
// protected against re-entry. An exception leaving the target releases both on the way out.
class YProxyFrame {
 public:
  // The hold is built from the guard's answer, so guard_ has to be declared before hold_. A call
  // that finds the flag taken does not touch the lock and so cannot wait on it.
  YProxyFrame(std::atomic<int32_t>& busy, YLock* lock, bool wait)
      : guard_(busy), hold_(guard_.Entered() ? Take(lock, wait) : std::optional<YScopedLock>()) {
    if (!hold_.has_value()) guard_.Release();
  }
  YProxyFrame(const YProxyFrame&) = delete;
  YProxyFrame& operator=(const YProxyFrame&) = delete;

  bool Entered() const noexcept { return hold_.has_value(); }
  void Unlock() noexcept { hold_.reset(); }

 private:
  // An empty optional means that the try failed; the waiting branch always comes back with a hold.
  static std::optional<YScopedLock> Take(YLock* lock, bool wait) {
    if (!wait) return YScopedLock::TryAcquireOptional(lock);
    return std::optional<YScopedLock>(YScopedLock::AcquireOptional(lock));
  }

  YReentryGuard guard_;                // released after the hold (members end in reverse)
  std::optional<YScopedLock> hold_;
};

}  // namespace

// Result is deduced from the neutral argument, which is why the operations without a result pass
// false and return true from their lambdas, a value their callers drop.
template <typename Result, typename Operation>
Result YParameterProxy::Forward(Group group, Result neutral, Operation&& operation) const {
  const bool values = group == Group::Values;
  // Text calls never wait, whatever IsTryLockOnly says, since values is false for them.
  YProxyFrame frame(values ? valueBusy_ : textBusy_, GetLock(), values && !IsTryLockOnly());
  if (!frame.Entered()) return neutral;
  YParameterInterface* target = GetTarget();
  return target != nullptr ? operation(*target) : neutral;
}

// ---- value operations ----

bool YParameterProxy::SetCurrentNormalized(double position) {
  // NaN is turned away before the flag is taken; infinities pass on to the target.
  if (std::isnan(position)) return false;
  YProxyFrame frame(valueBusy_, GetLock(), !IsTryLockOnly());
  if (!frame.Entered()) return false;
  if (YParameterInterface* target = GetTarget()) target->SetCurrentNormalized(position);
  frame.Unlock();
  NotifyValueListeners();
  return true;
}

bool YParameterProxy::SetNormalized(double position) {
  if (std::isnan(position)) return false;
  YProxyFrame frame(valueBusy_, GetLock(), !IsTryLockOnly());
  if (!frame.Entered()) return false;
  YParameterInterface* target = GetTarget();
  // The answer is kept in a local because the target must not be used after Unlock, when a load
  // may replace the links.
  const bool changed = target != nullptr && target->SetNormalized(position);
  frame.Unlock();
  // Unlike in SetCurrentNormalized, a missing target or an unchanged value notifies nobody.
  if (changed) NotifyEdited();
  return changed;
}

double YParameterProxy::GetCurrentNormalized() const {
  return Forward(Group::Values, 0.0, [](YParameterInterface& target) { return target.GetCurrentNormalized(); });
}

double YParameterProxy::GetNormalized() const {
  return Forward(Group::Values, 0.0, [](YParameterInterface& target) { return target.GetNormalized(); });
}

void YParameterProxy::CommitValue() {
  Forward(Group::Values, false, [](YParameterInterface& target) {
    target.CommitValue();
    return true;
  });
}

void YParameterProxy::RememberValue() {
  Forward(Group::Values, false, [](YParameterInterface& target) {
    target.RememberValue();
    return true;
  });
}

double YParameterProxy::GetNormalizedDefault() const {
  return Forward(Group::Values, 0.0, [](YParameterInterface& target) { return target.GetNormalizedDefault(); });
}

void YParameterProxy::Clamp() {
  Forward(Group::Values, false, [](YParameterInterface& target) {
    target.Clamp();
    return true;
  });
}

void YParameterProxy::Randomize() {
  Forward(Group::Values, false, [](YParameterInterface& target) {
    target.Randomize();
    return true;
  });
}

bool YParameterProxy::ApplyFactor(double factor) {
  return Forward(Group::Values, false, [factor](YParameterInterface& target) { return target.ApplyFactor(factor); });
}

// ---- answered here ----

YString YParameterProxy::GetDisplayName(YNameForm form) const {
  (void)form;
  return displayName_;
}

void YParameterProxy::Store(const YStoreContext& context, YStoreForm form) {
  (void)context;
  (void)form;
}

// ---- text operations ----

YString YParameterProxy::GetValueText() const {
  return Forward(Group::Texts, YString(), [](YParameterInterface& target) { return target.GetValueText(); });
}

YString YParameterProxy::ValueToText(double position) const {
  return Forward(Group::Texts, YString(),
                 [position](YParameterInterface& target) { return target.ValueToText(position); });
}

double YParameterProxy::TextToValue(const YString& text) const {
  return Forward(Group::Texts, 0.0, [&text](YParameterInterface& target) { return target.TextToValue(text); });
}

YString YParameterProxy::GetAuxText() const {
  return Forward(Group::Texts, YString(), [](YParameterInterface& target) { return target.GetAuxText(); });
}

// ---- YLinkParameterProxy ----

YParameterInterface* YLinkParameterProxy::GetTarget() const {
  YPluginComponent* component = GetComponent();
  if (component == nullptr) return nullptr;
  const YParameterLinkList& links = component->GetLinks();
  const int32_t index = GetLinkIndex();
  // The index is fixed by Bind while the list can be shorter: with two links, index 1 resolves and
  // index 2 gives no target.
  if (index < 0 || index >= links.Count()) return nullptr;
  YParameterLink* link = links[index];
  if (link == nullptr) return nullptr;
  switch (GetKind()) {
    case YLinkProxyKind::Value:
      return &link->GetValueParameter();
    case YLinkProxyKind::MaxValue:
      return &link->GetMaxValueParameter();
    case YLinkProxyKind::Range:
      return &link->GetRangeParameter();
  }
  // Reached only when the kind holds a value outside the three enumerators.
  return nullptr;
}
