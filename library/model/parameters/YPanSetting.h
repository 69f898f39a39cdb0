// Panorama positions from -1 (left) to 1 (right), shown as "center" or a whole percentage with the
// side, typed as a signed percentage ("-30" is 30% left; a decimal comma is read as a point).
//
//   YFloatTextRangeParameter pan;                    // -1 ... 1 at 0, steps 0.0005 and 0.005
//   pan.GetSetting()->SetValue(0.25);                // GetValueText() == "25% right"
//
// Threads: as YSetting.h.
#pragma once

#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

class YPanSetting : public YValueSetting {
 public:
  YPanSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

  // The value at the position in single precision, as FormatPan shows it.
  YString FormatNormalized(double position) const override;

 protected:
  YString FormatValueOf(double value) const override;
  // The number of the text over 100; "left" and "right" are not read.
  bool ReadText(const YString& text, double& value) const override;
};

// A range parameter over a YPanSetting: range -1 ... 1, value and default 0, steps 0.0005 and 0.005,
// the default position in the middle.
class YFloatTextRangeParameter : public YRangeParameterOf<YPanSetting> {
 public:
  YFloatTextRangeParameter();
};
