// A crossover point of the multiband layer: the decimal logarithm of a frequency in Hz, from 20 Hz
// to 20 kHz, shown and typed as a frequency, unless the crossover lends a display setting of its
// own (a level or a panorama position for the crossovers that do not split by frequency).
//
//   YBandLimitParameter limit;                       // 440 Hz, "440.0 Hz"
//   limit.SetDisplaySetting(&panorama);              // the middle now reads "center"
//   limit.SetDisplaySetting(nullptr);                // frequencies again
//
// Threads: the editor and the host adapters ask texts on their threads while the crossover rebuild
// (audio thread or set-up) swaps the display setting; both sides hold the parameter's own
// re-entrant lock, so no text is made from a setting that is being replaced. The lent setting must
// outlive its loan.
#pragma once

#include "core/threads/YLock.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

class YBandLimitParameter;

// The value setting of a band limit: frequency texts, or the owner's display setting while it has one.
class YBandLimitSetting : public YValueSetting {
 public:
  static constexpr double kMinimum = 1.3010299956639813;  // log10(20)
  static constexpr double kMaximum = 4.301029995663981;   // log10(20000)
  static constexpr double kDefault = 2.6434526764861874;  // log10(440)

  YBandLimitSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

  // The parameter whose display setting and lock the texts follow; null for a setting on its own.
  void AttachOwner(const YBandLimitParameter* owner, YLock* lock) noexcept {
    owner_ = owner;
    lock_ = lock;
  }
  const YValueSettingBase* GetOwnerDisplaySetting() const noexcept;
  YLock* GetOwnerLock() const noexcept { return lock_; }

  YString FormatValue() const override { return FormatNormalized(GetNormalized()); }
  YString FormatNormalized(double position) const override;
  // A frequency in Hz ("kHz" multiplies by 1000) as its position; 0 for a text without a positive number.
  double ParseNormalized(const YString& text) const override;
  bool ParseText(const YString& text) override { return SetNormalized(ParseNormalized(text)); }
  // A period in seconds as the frequency 1 / seconds; periods of 1e-10 s or less are refused.
  bool SetFromSeconds(double seconds) override;

 protected:
  YString FormatValueOf(double value) const override;

 private:
  const YBandLimitParameter* owner_ = nullptr;
  YLock* lock_ = nullptr;
};

class YBandLimitParameter : public YRangeParameterOf<YBandLimitSetting> {
 public:
  // At 440 Hz (stored and current value), steps 0.00075 and 0.0075, no display setting.
  YBandLimitParameter();
  YBandLimitParameter(const YBandLimitParameter&) = delete;
  YBandLimitParameter& operator=(const YBandLimitParameter&) = delete;

  YString GetValueText() const override;
  YString ValueToText(double position) const override;
  double TextToValue(const YString& text) const override;

  // Waits for the lock, so a text under way finishes with the setting it started with.
  void SetDisplaySetting(const YValueSettingBase* setting);
  const YValueSettingBase* GetDisplaySetting() const noexcept { return displaySetting_; }
  YLock& GetLock() const noexcept { return lock_; }

  // The position of a band-limit value whatever the range: (v - log10(20)) / 3.
  static double PositionOfLimit(double value) noexcept {
    return (value - YBandLimitSetting::kMinimum) / (YBandLimitSetting::kMaximum - YBandLimitSetting::kMinimum);
  }

 private:
  const YValueSettingBase* displaySetting_ = nullptr;
  mutable YLock lock_;
};

// The definition of the band-limit layout: registered, applied through the schedule (not at once),
// the three value options cleared, ramp and current value at the default.
inline double* DefineRangeParameterC(YRangeParameter& parameter, YPluginComponentHost* owner,
                                     const YString& displayName, const YString& id, const YTinyString& help) {
  return DefineRangeParameter(parameter, owner, displayName, id, help);
}
