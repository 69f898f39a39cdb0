// The falling meters of YAudioPluginBase: a display parameter that takes a peak at once and lets it
// fall slowly, per block, at the plug-in's meter fall factors (set by Setup_Locked from the rate).
#include <algorithm>
#include <cmath>

#include "core/system/YDecibels.h"
#include "model/base/YAudioPluginBase.h"

namespace {

// The meter's new value: limited to the range, written as current and stored value (both marked
// changed) and announced to the editor. Audio thread: no lock waits, nothing allocated.
void SetMeterValue(YRangeParameter& parameter, double value) {
  YValueSetting* setting = parameter.GetSetting();
  const double low = std::min(setting->GetMinimum(), setting->GetMaximum());
  const double high = std::max(setting->GetMinimum(), setting->GetMaximum());
  value = std::clamp(value, low, high);
  // The editor reads the meter while the audio thread writes it.
  StoreRelaxed(*parameter.GetCurrentValuePointer(), value);
  parameter.MarkCurrentChanged();
  setting->SetValue(value);
  parameter.NotifyEdited();
}

// F^n: the exponential fall over a block of n samples. Meters fall every block by the same factor
// over the same length, so the last answer of this thread is kept: a block's meters then cost no
// power at all.
double FallOver(double factor, int32_t n) {
  struct LastFall {
    double factor = -1.0;
    int32_t n = -1;
    double value = 1.0;
  };
  thread_local LastFall last;
  if (last.factor != factor || last.n != n) {
    last.value = std::pow(factor, static_cast<double>(n));
    last.factor = factor;
    last.n = n;
  }
  return last.value;
}

// SetMeterValue of a meter whose setting is a plain YValueSetting: the same stores and marks, with
// the range read once. Every caller's value is finite: it is the larger of the stored value (finite,
// as a setting keeps only finite values) times or less a finite fall, and a reading (std::max keeps
// the first for a NaN reading), and an infinite reading is limited to the meter's finite range; so
// WriteMeterReading leaves what the setting's SetValue would. Inlined into the pair, which is all of
// a slot meter's work.
[[gnu::always_inline]] inline void SetPlainMeterValue(YRangeParameterOf<YValueSetting>& parameter, double value) {
  parameter.WriteMeterReading(parameter.GetSetting()->LimitToRange(value));
  parameter.NotifyEdited();
}

// A gain-reduction meter's next reading in dB from its stored one and the block's level: the
// reduction 1 - gain is what falls (towards 0, i.e. 0 dB) by the factor fall() gives, so the
// deepest reduction holds. At rest (0 dB held, no reduction reported) that arithmetic gives 0 dB
// again, so it is skipped, the fall factor included.
template <typename Fall>
double FallenReduction(double stored, double level, Fall fall) {
  if (stored == 0.0 && !(level < 1.0)) return 0.0;
  const double reduction = std::max(fall() * (1.0 - YDecibels::ToGain(stored)), 1.0 - level);
  return YDecibels::FromGain(std::max(1.0 - reduction, 1e-10));
}

}  // namespace

double YAudioPluginBase::PeakDecibels(double peak) noexcept { return YDecibels::FromGain(std::max(peak, 1e-10)); }

void YAudioPluginBase::SetPeakMetersFrom(YRangeParameterOf<YValueSetting>& linear,
                                         YRangeParameterOf<YValueSetting>& decibel, double root, double decibels,
                                         double fall, double drop) noexcept {
  // std::max keeps the fallen value for a NaN argument, as the single forms do.
  SetPlainMeterValue(linear, std::max(fall * linear.GetSetting()->GetValue(), root));
  SetPlainMeterValue(decibel, std::max(decibel.GetSetting()->GetValue() - drop, decibels));
}

void YAudioPluginBase::SetPeakMeters(YRangeParameterOf<YValueSetting>& linear, YRangeParameterOf<YValueSetting>& decibel,
                                     double peak, int32_t n) {
  SetPeakMetersFrom(linear, decibel, std::sqrt(peak), PeakDecibels(peak), FallOver(meterFallFactor, n),
                    n * meterFallStep);
}

void YAudioPluginBase::SetFallingFrom(YRangeParameterOf<YValueSetting>& meter, double value, double fall) noexcept {
  SetPlainMeterValue(meter, std::max(fall * meter.GetSetting()->GetValue(), value));
}

void YAudioPluginBase::SetFallingDecibelFrom(YRangeParameterOf<YValueSetting>& meter, double level,
                                             double fall) noexcept {
  SetPlainMeterValue(meter, FallenReduction(meter.GetSetting()->GetValue(), level, [fall] { return fall; }));
}

void YAudioPluginBase::SetParameterFalling(YRangeParameter& parameter, double value, int32_t n) {
  // std::max keeps the fallen value for a NaN argument.
  const double stored = parameter.GetSetting()->GetValue();
  SetMeterValue(parameter, std::max(FallOver(meterFallFactor, n) * stored, value));
}

void YAudioPluginBase::SetParameterFallingLinear(YRangeParameter& parameter, double value, int32_t n) {
  const double stored = parameter.GetSetting()->GetValue();
  SetMeterValue(parameter, std::max(stored - n * meterFallStep, value));
}

void YAudioPluginBase::SetParameterFallingDecibel(YRangeParameter& parameter, double level, int32_t n) {
  SetMeterValue(parameter, FallenReduction(parameter.GetSetting()->GetValue(), level,
                                           [this, n] { return FallOver(meterFallFactor, n); }));
}
