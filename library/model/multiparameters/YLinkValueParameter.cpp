/*
 * Shows, parses and maps a link bound through the parameter it acts on, falling back to the
 * bound's own percentages. Texts and block values take the same route: enter the busy flag, try
 * the delegate's lock, then look the target up afresh, because the watched row may change between
 * calls. Flag and lock stay held until the target has answered.
 */
#include "model/multiparameters/YLinkValueParameter.h"

#include <cmath>
#include <optional>

#include "core/text/YValueText.h"
#include "core/threads/YLock.h"
#include "core/threads/YReentryGuard.h"
#include "model/base/YAudioPluginBase.h"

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
  // Only tried: the target may be another component's proxy, whose lock the audio thread can hold
  // while it waits for ours. Without the lock the bound shows its own percentage.
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(GetDelegateLock());
  if (hold.has_value()) {
    if (YParameterInterface* target = GetDelegate()) return target->ValueToText(position);
  }
  // Formats the value, not the position: in a linear range of 0 to 0.5, position 0.5 shows the
  // percentage of 0.25.
  return FormatPercent(ValueAt(position));
}

double YLinkValueSetting::ParseNormalized(const YString& text) const {
  YReentryGuard guard(busy_);
  if (!guard.Entered()) return 0.0;
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(GetDelegateLock());
  if (hold.has_value()) {
    if (YParameterInterface* target = GetDelegate()) {
      const double position = target->TextToValue(text);
      // A target that answers with NaN or infinity must not put that into the bound.
      return std::isfinite(position) ? position : 0.0;
    }
  }
  // A typed 50 becomes the value 0.5, which PositionOf turns into a position.
  const double value = text.ToDouble() * 0.01;
  return std::isfinite(value) ? PositionOf(value) : 0.0;
}

YString YLinkValueSetting::FormatValue() const {
  // An empty range has no position to compute, so it is shown as position 0.
  return FormatNormalized(maximum_ != minimum_ ? PositionOf(LoadRelaxed(*value_)) : 0.0);
}

// The guard and the lock are released before SetNormalized runs, so the store happens outside
// both.
bool YLinkValueSetting::ParseText(const YString& text) { return SetNormalized(ParseNormalized(text)); }

// The target setting that block values pass through to, while the guard and the hold are kept.
const YValueSettingBase* YLinkValueSetting::BlockDelegate() const {
  YParameterInterface* target = GetDelegate();
  return target != nullptr ? target->GetSetting() : nullptr;
}

void YLinkValueSetting::ValuesAt(double* values, int32_t n) const {
  YReentryGuard guard(busy_);
  if (guard.Entered()) {
    const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(GetDelegateLock());
    if (hold.has_value()) {
      // The setting belongs to the target, so its pointer is used only while the lock is held.
      if (const YValueSettingBase* setting = BlockDelegate()) {
        setting->ValuesAt(values, n);
        return;
      }
    }
  }
  // The array carries positions in and values out. Nothing has been written to it on this path, so
  // the own mapping still finds the positions.
  YValueSetting::ValuesAt(values, n);
}

void YLinkValueSetting::ValuesAtFloat(float* values, int32_t n) const {
  YReentryGuard guard(busy_);
  if (guard.Entered()) {
    const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(GetDelegateLock());
    if (hold.has_value()) {
      if (const YValueSettingBase* setting = BlockDelegate()) {
        setting->ValuesAtFloat(values, n);
        return;
      }
    }
  }
  YValueSetting::ValuesAtFloat(values, n);
}

// ---- YLinkValueParameter ----

YParameterInterface* YLinkValueParameter::GetTarget() const {
  if (owner_ == nullptr || watchedIndex_ == nullptr) return nullptr;
  // Copied once, so the range test and the lookup use the same number.
  const int32_t index = *watchedIndex_;
  if (index < 0 || index >= owner_->GetHostParameterCount()) return nullptr;
  YParameterInterface* target = owner_->GetHostParameter(index);
  // With itself as target the setting would be refused by its own guard and show an empty text
  // instead of a percentage.
  return target != this ? target : nullptr;
}
