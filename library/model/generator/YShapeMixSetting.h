// YShapeMixSetting: the setting of a generator's continuous shape value (0..15, the integer part
// picks a built-in shape, the fraction blends with the next). Its texts name the blend
// ("70% Sine power 8, 30% Sine power 4"); values snap to a step of 0.01 at every Clamp unless a
// definition gives another "step".
//
//   double shape = 5.0;
//   YShapeMixSetting setting(&shape);   // key "value", default 5
//   setting.SetValue(2.304);
//   setting.Quantize();                 // 2.3
//
// Threads: as YValueSetting (the owner's editor thread).
#pragma once

#include "model/parameters/YSetting.h"

class YShapeMixSetting : public YValueSetting {
 public:
  static constexpr double kMaximumShape = 15.0;

  // Bound to *bound (own storage when null); a bound value outside 0..15 is limited and the
  // setting marked changed; the limited value is the default.
  explicit YShapeMixSetting(double* bound);

  // YValueSetting's definition, then the attribute "step": a step that is not a positive finite
  // number means no snapping at all, as for YSteppedValueSetting.
  void LoadDefinition(const YXMLItem& item) override;
  // Snaps the value to the step (SnapToStep) and marks it changed, then limits it to 0..15; a value
  // that is not a number becomes the default.
  void Clamp() override;
  double LimitedValue(double value) const override;
  YString FormatValue() const override;
  YString FormatNormalized(double position) const override;
  void UpdateSteps() override;

  // Clamp under the name the shape editors use.
  void Quantize() { Clamp(); }

  double GetQuantizationStep() const noexcept { return quantizationStep_; }
  double GetInverseQuantizationStep() const noexcept { return inverseQuantizationStep_; }

 protected:
  YString FormatValueOf(double value) const override;

 private:
  double quantizationStep_ = 0.01;
  double inverseQuantizationStep_ = 100.0;
};
