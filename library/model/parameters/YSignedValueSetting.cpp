/*
 * Gives offsets a text that reads a bare "0" at rest and carries a sign otherwise, with one zero
 * test shared by the setting and the parameter, and puts settings into a 0 to 1 form.
 */
#include "model/parameters/YSignedValueSetting.h"

#include <cmath>

namespace {

bool IsZero(double value) noexcept { return std::fabs(value) < 1e-10; }

}  // namespace

YSignedValueSetting::YSignedValueSetting(double* bound, double minimum, double maximum)
    : YValueSetting(bound, minimum, maximum) {
  if (bound == nullptr) changed_ = true;
  SetFormat(YString("{0;+.02}"));
  SetReferenceFraction(0.5);
}

YString YSignedValueSetting::FormatValueOf(double value) const {
  return IsZero(value) ? YString("0") : YValueSetting::FormatValueOf(value);
}

YString YSignedRangeParameter::ValueToText(double position) const {
  const YSignedValueSetting* setting = GetSetting();
  // The replacement comes first, so the zero test and the text use the same position.
  if (!SanePosition(position)) position = 0.0;
  if (IsZero(setting->ValueAt(position))) return YString("0");
  // The qualified call skips virtual dispatch and runs the base class's own formatting.
  return setting->YValueSetting::FormatNormalized(position);
}

void InitUnitRange(YIntSetting& setting) {
  setting.SetRange(0, 1);
  setting.SetValue(0);
  setting.SetDefault(0);
  setting.SetFormat(YString("{+0}"));
}

void InitUnitRange(YValueSetting& setting) {
  setting.SetRange(0.0, 1.0);
  setting.SetValue(0.0);
  setting.MarkChanged();
  setting.SetDefault(0.0);
  setting.SetFormat(YString("{0.2}"));
}
