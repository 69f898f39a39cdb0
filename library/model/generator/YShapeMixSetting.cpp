#include "model/generator/YShapeMixSetting.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YXMLItem.h"
#include "model/generator/YGeneratorShapes.h"
#include "model/generator/YSteppedValueSetting.h"

YShapeMixSetting::YShapeMixSetting(double* bound) : YValueSetting(bound, 0.0, kMaximumShape) {
  SetID(YString("value"));
  // The base took the bound value as default before limiting it; the default is the limited value.
  SetDefault(GetValue());
  YShapeMixSetting::UpdateSteps();
}

void YShapeMixSetting::UpdateSteps() {
  // Only limited here: a bound value is snapped by the first Clamp of an edit, not by binding.
  YValueSetting::Clamp();
  const double hundredth = (maximum_ - minimum_) / 100.0;
  if (hundredth < 0.01) {
    SetSteps(hundredth, hundredth * 10.0);
  } else {
    SetSteps(0.01, 0.1);
  }
}

void YShapeMixSetting::LoadDefinition(const YXMLItem& item) {
  YValueSetting::LoadDefinition(item);
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString("step")));
  if (attribute == nullptr) return;
  const double step = attribute->GetValue().ToDouble();
  // A zero, negative or non-finite step would make every snapped value infinite or NaN.
  const bool usable = step > 0.0 && std::isfinite(step);
  quantizationStep_ = usable ? step : 0.0;
  inverseQuantizationStep_ = usable ? 1.0 / step : 0.0;
}

void YShapeMixSetting::Clamp() {
  const double value = LoadRelaxed(*value_);
  const double snapped =
      std::isnan(value) ? GetDefault() : SnapToStep(value, quantizationStep_, inverseQuantizationStep_);
  StoreRelaxed(*value_, snapped);
  changed_ = true;
  YValueSetting::Clamp();
}

double YShapeMixSetting::LimitedValue(double value) const {
  return LimitToRange(std::isnan(value) ? GetDefault() : SnapToStep(value, quantizationStep_, inverseQuantizationStep_));
}

YString YShapeMixSetting::FormatValue() const { return ShapeMixText(LoadRelaxed(*value_)); }

YString YShapeMixSetting::FormatValueOf(double value) const { return ShapeMixText(value); }

YString YShapeMixSetting::FormatNormalized(double position) const { return ShapeMixText(kMaximumShape * position); }
