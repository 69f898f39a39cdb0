/*
 * Rounds a setting's value to the nearest multiple of its step before the range limit applies; the
 * step and its cached reciprocal are set as a pair, and clamping in place and limiting a passed
 * value both use that pair, so they round alike.
 */
#include "model/generator/YSteppedValueSetting.h"

#include <cmath>

#include "core/settings/YXMLItem.h"

double SnapToStep(double value, double step, double inverse) noexcept {
  if (!(step > 0.0) || !std::isfinite(step)) return value;
  // Halves round up: with step 0.25, 0.3 gives floor(1.2 + 0.5) = 1, hence 0.25.
  const double snapped = std::floor(value * inverse + 0.5) * step;
  return std::isfinite(snapped) ? snapped : value;
}

YSteppedValueSetting::YSteppedValueSetting(double* bound, double minimum, double maximum)
    : YValueSetting(bound, minimum, maximum) {}

void YSteppedValueSetting::LoadDefinition(const YXMLItem& item) {
  YValueSetting::LoadDefinition(item);
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString("step")));
  // Without the attribute the quantum already held stays; it is not reset to the default.
  if (attribute == nullptr) return;
  const double step = attribute->GetValue().ToDouble();
  const bool usable = step > 0.0 && std::isfinite(step);
  quantum_ = usable ? step : 0.0;
  inverseQuantum_ = usable ? 1.0 / step : 0.0;
}

void YSteppedValueSetting::Clamp() {
  StoreRelaxed(*value_, SnapToStep(LoadRelaxed(*value_), quantum_, inverseQuantum_));
  changed_ = true;
  YValueSetting::Clamp();
}

double YSteppedValueSetting::LimitedValue(double value) const {
  return LimitToRange(SnapToStep(value, quantum_, inverseQuantum_));
}
