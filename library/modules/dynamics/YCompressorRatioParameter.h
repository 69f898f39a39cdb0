// YCompressorRatioParameter: the multi-follower compressor's ratio. It reads as the framework's ratio
// (YRatioParameter: "4.00 : 1" from 1 up, expander ratios "1 : (2 - v)" below 1, the same square
// shape and text parsing) except that "Infinity" sits at 100, the top of the compressor's range,
// instead of at 20: the compressor offers ratios up to 100 : 1, and 20 must read as a number there.
//
//   YCompressorRatioParameter ratio;
//   ratio.GetSetting()->SetRange(1.0, 100.0);   // "Infinity" at the top, "1 : 1.50" for 0.5 if in range
//
// Threads: as any range parameter; the texts allocate and belong to the GUI and host text calls.
#pragma once

#include "model/parameters/YParameterKinds.h"

class YCompressorRatioSetting : public YRatioSetting {
 public:
  // The value that reads as "Infinity", and that the text "Infinity" gives back.
  static constexpr double kInfinityValue = 100.0;

  YCompressorRatioSetting(double* bound, double minimum, double maximum) : YRatioSetting(bound, minimum, maximum) {}

 protected:
  YString FormatValueOf(double value) const override;
  bool ReadText(const YString& text, double& value) const override;
};

class YCompressorRatioParameter : public YRangeParameterOf<YCompressorRatioSetting> {};
