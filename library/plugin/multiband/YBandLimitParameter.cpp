/*
 * Converts band limits, held as the decimal logarithm of a frequency, to text and back. The
 * parameter and its setting both look for a lent display setting first and fall back to frequency
 * text. They share one lock, handed to the setting in the constructor, so a text asked of either
 * cannot overlap a swap of the display setting.
 */
#include "plugin/multiband/YBandLimitParameter.h"

#include <cmath>

#include "core/text/YValueText.h"

// ---- YBandLimitSetting ----

const YValueSettingBase* YBandLimitSetting::GetOwnerDisplaySetting() const noexcept {
  // Takes no lock itself: both text methods acquire lock_ first and hold it until the returned
  // setting has done its work.
  return owner_ != nullptr ? owner_->GetDisplaySetting() : nullptr;
}

YString YBandLimitSetting::FormatValueOf(double value) const {
  // The factor is ln(10), so this is 10 to the power of value: 3.0 gives 1000 Hz.
  return FormatFrequency(std::exp(value * 2.302585092994046));
}

YString YBandLimitSetting::FormatNormalized(double position) const {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  if (const YValueSettingBase* display = GetOwnerDisplaySetting()) return display->FormatNormalized(position);
  return YValueSetting::FormatNormalized(position);
}

double YBandLimitSetting::ParseNormalized(const YString& text) const {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  if (const YValueSettingBase* display = GetOwnerDisplaySetting()) return display->ParseNormalized(text);
  const double hertz = ParseFrequency(text);
  // The negated comparison also refuses NaN, which a plain test for hertz <= 0 would let through
  // to the logarithm.
  if (!(hertz > 0.0) || !std::isfinite(hertz)) return 0.0;
  return PositionOf(std::log10(hertz));
}

bool YBandLimitSetting::SetFromSeconds(double seconds) {
  if (!(seconds > 1e-10) || !std::isfinite(seconds)) return false;
  // A period of 0.001 s is 1000 Hz and is stored as 3.0.
  return SetValue(std::log10(1.0 / seconds));
}

// ---- YBandLimitParameter ----

YBandLimitParameter::YBandLimitParameter() {
  YBandLimitSetting* setting = GetSetting();
  setting->SetRange(YBandLimitSetting::kMinimum, YBandLimitSetting::kMaximum);
  setting->SetValue(YBandLimitSetting::kDefault);
  setting->SetDefault(YBandLimitSetting::kDefault);
  // Comes after SetValue, so the initial value is not left marked as a change.
  setting->ClearChanged();
  const double range = YBandLimitSetting::kMaximum - YBandLimitSetting::kMinimum;
  setting->SetSteps(range / 4000.0, range / 400.0);
  setting->AttachOwner(this, &lock_);
  WriteCurrent(YBandLimitSetting::kDefault);
  ClearCurrentChanged();
  SetRampValue(YBandLimitSetting::kDefault);
}

YString YBandLimitParameter::GetValueText() const {
  YScopedLock hold(lock_);
  // A display setting expects a position, not a logarithm: 2.80103 (about 632 Hz) becomes 0.5.
  if (displaySetting_ != nullptr) return displaySetting_->FormatNormalized(PositionOfLimit(GetSetting()->GetValue()));
  return GetSetting()->FormatValue();
}

YString YBandLimitParameter::ValueToText(double position) const {
  YScopedLock hold(lock_);
  if (displaySetting_ != nullptr) return displaySetting_->FormatNormalized(position);
  return GetSetting()->FormatNormalized(position);
}

double YBandLimitParameter::TextToValue(const YString& text) const {
  YScopedLock hold(lock_);
  if (displaySetting_ != nullptr) return displaySetting_->ParseNormalized(text);
  return GetSetting()->ParseNormalized(text);
}

void YBandLimitParameter::SetDisplaySetting(const YValueSettingBase* setting) {
  YScopedLock hold(lock_);
  displaySetting_ = setting;
}
