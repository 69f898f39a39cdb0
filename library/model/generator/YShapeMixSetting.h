// YShapeMixSetting: the setting of a generator's continuous shape value (0..15, the integer part
// picks a built-in shape, the fraction blends with the next). Its texts name the blend
// ("70% Sine power 8, 30% Sine power 4"); values quantize to a step of 0.01 unless a definition
// gives another "step".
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

  // YValueSetting's definition, then the attribute "step" (a positive finite quantization step).
  void LoadDefinition(const YXMLItem& item) override;
  YString FormatValue() const override;
  YString FormatNormalized(double position) const override;
  void UpdateSteps() override;

  // floor(value / step + 0.5) * step, limited to 0..15; marks the setting changed.
  void Quantize();

  double GetQuantizationStep() const noexcept { return quantizationStep_; }
  double GetInverseQuantizationStep() const noexcept { return inverseQuantizationStep_; }

 protected:
  YString FormatValueOf(double value) const override;

 private:
  double quantizationStep_ = 0.01;
  double inverseQuantizationStep_ = 100.0;
};
