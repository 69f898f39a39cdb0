#include "model/parameters/YTempoParameter.h"

#include <algorithm>

YTempoSetting::YTempoSetting(double* bound, double minimum, double maximum)
    : YSpecialTextSetting(bound, minimum, maximum) {
  (void)minimum;
  (void)maximum;
  SetRange(kMinimum, kMaximum);
  SetDefault(kMinimum);
  SetValue(kMinimum);
  SetFormat(YString("{0} bpm"));
}

bool YTempoSetting::SetFromSeconds(double seconds) {
  // Below one second a beat would be faster than the range allows anyway; the floor also keeps a
  // zero or negative length from dividing.
  SetValue(60.0 / std::max(seconds, 1.0));
  MarkChanged();
  return true;
}

YTempoParameter::YTempoParameter() {
  YTempoSetting* setting = GetSetting();
  setting->SetRange(YTempoSetting::kMinimum, YTempoSetting::kMaximum);
  setting->SetDefault(YTempoSetting::kMinimum);
  setting->SetValue(YTempoSetting::kMinimum);
}
