/*
 * Turns a link value into text and back, with the watched parameter's own conversion when there is
 * one and as a percentage otherwise. Both conversions take the re-entry flag first and the
 * delegate's lock second, and look the target up only after that. FormatValue and ParseText go
 * through the same two conversions and so share these steps.
 */
#include "model/YLinkValueParameter.h"

#include <cmath>

#include "core/text/YValueText.h"
#include "core/threads/YLock.h"
#include "model/YAudioPluginBase.h"

namespace {

// Holds the setting's re-entry flag for one request; Entered is false when a request of the same
// setting is already under way (two bounds watching each other end here instead of recursing).
class YReentryGuard {
 public:
  explicit YReentryGuard(std::atomic<int32_t>& flag) noexcept : flag_(flag) {
    int32_t expected = 0;
    entered_ = flag_.compare_exchange_strong(expected, 1, std::memory_order_acquire);
  }
  ~YReentryGuard() {
    // Only the guard that moved the flag from 0 to 1 clears it; a nested guard leaves it set, so
    // the outer request stays covered.
    if (entered_) flag_.store(0, std::memory_order_release);
  }
  YReentryGuard(const YReentryGuard&) = delete;
  YReentryGuard& operator=(const YReentryGuard&) = delete;
  bool Entered() const noexcept { return entered_; }

 private:
  std::atomic<int32_t>& flag_;
  bool entered_;
};

}  // namespace

// ---- YLinkValueSetting ----

YParameterInterface* YLinkValueSetting::GetDelegate() const {
  return parameter_ != nullptr ? parameter_->GetTarget() : nullptr;
}

YLockable* YLinkValueSetting::GetDelegateLock() const {
  return parameter_ != nullptr ? parameter_->GetLock() : nullptr;
}

YString YLinkValueSetting::FormatNormalized(double position) const {
  YReentryGuard guard(busy_);
  if (!guard.Entered()) return YString();
  if (!SanePosition(position)) position = 0.0;
  YScopedLock hold = YScopedLock::AcquireOptional(GetDelegateLock());
  if (YParameterInterface* target = GetDelegate()) return target->ValueToText(position);
  return FormatPercent(ValueAt(position));
}

double YLinkValueSetting::ParseNormalized(const YString& text) const {
  YReentryGuard guard(busy_);
  if (!guard.Entered()) return 0.0;
  YScopedLock hold = YScopedLock::AcquireOptional(GetDelegateLock());
  if (YParameterInterface* target = GetDelegate()) {
    const double position = target->TextToValue(text);
    return std::isfinite(position) ? position : 0.0;
  }
  // Without a target the text counts as a percentage: "50" becomes 0.5, which PositionOf then
  // turns into a position.
  const double value = text.ToDouble() * 0.01;
  return std::isfinite(value) ? PositionOf(value) : 0.0;
}

YString YLinkValueSetting::FormatValue() const {
  // With minimum equal to maximum the range has no width to place the value in, so 0.0 is used.
  return FormatNormalized(maximum_ != minimum_ ? PositionOf(*value_) : 0.0);
}

bool YLinkValueSetting::ParseText(const YString& text) { return SetNormalized(ParseNormalized(text)); }

// ---- YLinkValueParameter ----

YParameterInterface* YLinkValueParameter::GetTarget() const {
  if (owner_ == nullptr || watchedIndex_ == nullptr) return nullptr;
  // Read once, so that the range check and the lookup use the same index.
  const int32_t index = *watchedIndex_;
  if (index < 0 || index >= owner_->GetHostParameterCount()) return nullptr;
  YParameterInterface* target = owner_->GetHostParameter(index);
  // A parameter watching itself gets no target; its conversion would otherwise lead back to
  // itself.
  return target != this ? target : nullptr;
}
