// Signed values and the unit-range integer: the settings the modulators' pitch shift (and later the
// dynamic equalizer and the modular host) use for offsets that read "0" at rest and carry their sign
// otherwise.
//
//   YSignedRangeParameter cents;                     // own storage 0, range 0 ... 1 until set
//   cents.GetSetting()->SetRange(-12.0, 12.0);
//   cents.GetSetting()->SetValue(1.5);               // GetValueText() == "+1.50"
//
//   YIntParameterOf<YIntSetting> octaves;
//   InitUnitRange(*octaves.GetSetting());            // 0 ... 1, steps 1 and 10, "{+0}"
//
// Threads: as YSetting.h.
#pragma once

#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

// A value setting whose text is "0" within 1e-10 of zero and "{0;+.02}" (two decimals with the
// sign) otherwise; the default position is the middle of the range.
class YSignedValueSetting : public YValueSetting {
 public:
  // Bound to *bound, or to its own storage (then marked changed, as a fresh record is) when bound is
  // null. The value there is clamped into the range and then becomes the default; a clamp marks
  // it changed too.
  YSignedValueSetting(double* bound, double minimum, double maximum);

 protected:
  YString FormatValueOf(double value) const override;
};

// A range parameter over a YSignedValueSetting.
class YSignedRangeParameter : public YRangeParameterOf<YSignedValueSetting> {
 public:
  // "0" when the value at the position is within 1e-10 of zero, else the plain value text of the
  // setting at the position.
  YString ValueToText(double position) const override;
};

// Gives an integer setting on its own storage (as every YIntParameterOf's is) the unit-range form:
// the value 0 (marked changed), range 0 ... 1, default 0, steps 1 and 10, format "{+0}". The
// setting's id stays "value".
void InitUnitRange(YIntSetting& setting);
// Gives a value setting the unit-range form: range 0 ... 1, value and default 0 (marked changed),
// steps 0.00025 and 0.0025, format "{0.2}". Owners then set the range they need.
void InitUnitRange(YValueSetting& setting);
