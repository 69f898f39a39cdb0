// YPowerOfTwoSetting: an integer exponent e shown and typed as the power 2^e (oversampling
// factors, FFT sizes). The value, range, steps and stored text stay the exponent's.
//
//   int32_t oversampling = 0;
//   YPowerOfTwoSetting setting(&oversampling, 0, 3);
//   setting.ParseText(YString("16"));        // oversampling == 3 (clamped from 4)
//   setting.FormatValue();                   // "8"
//
// A typed number n gives floor(log2 n) for n >= 2 and 0 otherwise ("12" gives 3, "1" and "-4" give
// 0); digits beyond the int64 range saturate. Threads: as YSetting.h.
#pragma once

#include <cstdint>

#include "model/parameters/YSetting.h"

class YPowerOfTwoSetting : public YIntSetting {
 public:
  YPowerOfTwoSetting(int32_t* bound, int32_t minimum, int32_t maximum) : YIntSetting(bound, minimum, maximum) {}

  // 2 to the value (exponent modulo 32), decimal or through the format.
  YString FormatValue() const override { return PowerText(GetValue()); }
  // value := ExponentOf(text), marked changed, clamped; true when it changed.
  bool ParseText(const YString& text) override;
  // 2 to the exponent at the position (rounded to the nearest integer).
  YString FormatNormalized(double position) const override;
  double ParseNormalized(const YString& text) const override;

  // The exponent a typed text stands for: an optional '-' and digits up to the first other unit.
  static int32_t ExponentOf(const YString& text) noexcept;

 private:
  YString PowerText(int64_t exponent) const;
};
