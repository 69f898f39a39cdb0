// A stereo widening amount as a percentage whose lowest value reads as a fixed text: -1 (no side
// signal left) is "Mono", 0 the unchanged image ("0.00%"), 2 three times the side signal.
//
//   YWideningParameter widening;                      // -1 ... 2, steps range/4000 and range/400
//   widening.GetSetting()->SetValue(0.5);             // "50.0%"
//
// Threads: as YSetting.h.
#pragma once

#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

class YPercentSettingWithMinText : public YValueSetting {
 public:
  // Steps of the range over 4000 and ten times that, the zero position at
  // minimum / (minimum - maximum), the fixed text "Mono" (static, borrowed).
  YPercentSettingWithMinText(double* bound, double minimum, double maximum);

  // minimum and maximum as the constructor takes them: the steps and the zero position follow.
  void SetRangeWithSteps(double minimum, double maximum);
  // The fixed text at positions up to 1e-10; FormatPercent of the value above.
  YString FormatNormalized(double position) const override;
  const YString& GetMinText() const noexcept { return minText_; }
  void SetMinText(const YString& text) { minText_ = text; }

 protected:
  // The fixed text up to the minimum + 1e-10, else FormatPercent.
  YString FormatValueOf(double value) const override;
  bool ReadText(const YString& text, double& value) const override;

 private:
  YString minText_;
};

// The widening of the volume-and-panorama module: -1 ... 2 at 0.
class YWideningParameter : public YRangeParameterOf<YPercentSettingWithMinText> {
 public:
  YWideningParameter();
};
