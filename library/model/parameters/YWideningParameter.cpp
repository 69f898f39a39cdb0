/*
 * Shows a value as a percentage, with a fixed text in place of the lowest one, and reads both
 * forms back. Formatting by position and by value each test for the low end, so the two must keep
 * agreeing.
 */
#include "model/parameters/YWideningParameter.h"

#include <cmath>

#include "core/text/YValueText.h"

YPercentSettingWithMinText::YPercentSettingWithMinText(double* bound, double minimum, double maximum)
    : YValueSetting(bound, minimum, maximum), minText_(YString::FromStaticText("Mono")) {
  SetRangeWithSteps(minimum, maximum);
}

void YPercentSettingWithMinText::SetRangeWithSteps(double minimum, double maximum) {
  SetRange(minimum, maximum);
  const double range = maximum - minimum;
  // For -1 to 2 the range is 3, giving steps of 0.00075 and 0.0075.
  SetSteps(range / 4000.0, range / 400.0);
  // The fraction of the range at which the value is zero: -1 / (-1 - 2) = 1/3. Equal limits would
  // divide by zero, so they take 0.
  SetReferenceFraction(minimum != maximum ? minimum / (minimum - maximum) : 0.0);
}

YString YPercentSettingWithMinText::FormatNormalized(double position) const {
  if (!SanePosition(position) || !(position > 1e-10)) return minText_;
  return FormatPercent(ValueAt(position));
}

YString YPercentSettingWithMinText::FormatValueOf(double value) const {
  if (value <= GetMinimum() + 1e-10) return minText_;
  return FormatPercent(value);
}

bool YPercentSettingWithMinText::ReadText(const YString& text, double& value) const {
  if (text == minText_) {
    value = GetMinimum();
    return true;
  }
  // Percent to fraction: a read 50 becomes 0.5. On a non-finite result value stays untouched.
  const double read = text.ToDouble() / 100.0;
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

YWideningParameter::YWideningParameter() {
  YPercentSettingWithMinText* setting = GetSetting();
  setting->SetRangeWithSteps(-1.0, 2.0);
  setting->SetValue(0.0);
  setting->SetDefault(0.0);
  // Comes last so that the setup above does not leave a new parameter marked as changed.
  setting->ClearChanged();
}
