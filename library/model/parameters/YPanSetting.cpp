/*
 * Shows and reads a pan value typed in hundredths, and sets up a parameter from -1 to 1 resting at
 * 0.
 */
#include "model/parameters/YPanSetting.h"

#include <cmath>

#include "core/text/YValueText.h"

YString YPanSetting::FormatNormalized(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return FormatPan(static_cast<float>(ValueAt(position)));
}

YString YPanSetting::FormatValueOf(double value) const { return FormatPan(value); }

bool YPanSetting::ReadText(const YString& text, double& value) const {
  // A typed -50 reads as -0.5.
  const double read = text.ToDouble() / 100.0;
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

YFloatTextRangeParameter::YFloatTextRangeParameter() {
  YPanSetting* setting = GetSetting();
  setting->SetRange(-1.0, 1.0);
  setting->SetValue(0.0);
  setting->SetDefault(0.0);
  setting->ClearChanged();
  // SetRange derives steps of its own, so these must come after it.
  setting->SetSteps(0.0005, 0.005);
  setting->SetReferenceFraction(0.5);
}
