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
  Clamp();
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
  // A zero, negative or non-finite step would make Quantize divide by nothing.
  if (!(step > 0.0) || !std::isfinite(step)) return;
  quantizationStep_ = step;
  inverseQuantizationStep_ = 1.0 / step;
}

void YShapeMixSetting::Quantize() {
  const double value = LoadRelaxed(*value_);
  const double quantized = std::isnan(value) ? GetDefault() : SnapToStep(value, quantizationStep_, inverseQuantizationStep_);
  StoreRelaxed(*value_, std::clamp(quantized, 0.0, kMaximumShape));
  changed_ = true;
}

YString YShapeMixSetting::FormatValue() const { return ShapeMixText(LoadRelaxed(*value_)); }

YString YShapeMixSetting::FormatValueOf(double value) const { return ShapeMixText(value); }

YString YShapeMixSetting::FormatNormalized(double position) const { return ShapeMixText(kMaximumShape * position); }
