// YSteppedValueSetting: a value setting whose value snaps to a quantum ("step" of its definition,
// 0.01 until one is given) whenever it is clamped, and the snapping rule it shares with the
// generator's shape setting.
//
//   YSteppedValueSetting setting(nullptr, 0.0, 1.0);
//   setting.LoadDefinition(element);     // value="0.3" step="0.25": 0.3 until the next Clamp
//   setting.Clamp();                     // 0.25
//
// Threads: as YValueSetting (the owner's editor thread).
#pragma once

#include "model/parameters/YSetting.h"

// floor(value x inverse + 0.5) x step, inverse being 1 / step; the value itself for a step that is
// not a positive finite number (no quantum), and for a result that is not a number.
double SnapToStep(double value, double step, double inverse) noexcept;

class YSteppedValueSetting : public YValueSetting {
 public:
  static constexpr double kDefaultStep = 0.01;

  YSteppedValueSetting(double* bound, double minimum, double maximum);

  // YValueSetting's definition, then "step": a step that is not a positive finite number means no
  // snapping at all.
  void LoadDefinition(const YXMLItem& item) override;
  // Snaps the value to the step and marks it changed, then limits it to the range.
  void Clamp() override;
  double LimitedValue(double value) const override;

  double GetStepQuantum() const noexcept { return quantum_; }
  double GetInverseStepQuantum() const noexcept { return inverseQuantum_; }

 private:
  double quantum_ = kDefaultStep;
  double inverseQuantum_ = 1.0 / kDefaultStep;
};
