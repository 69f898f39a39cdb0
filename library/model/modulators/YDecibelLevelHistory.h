// The analysers of a modulator's level meters: YLinearLevelHistory shows a level (0..1) as it is,
// YDecibelLevelHistory in decibels over the 80 dB of the detector graph. Both replace the linear
// history's per-channel update by a meter ballistic: the squared level jumps up at once and falls by
// exp(-10) per second; a peak is held for two seconds of processed samples (or until a higher one
// comes), then follows the current value even when that is lower.
//
// Threads and ownership as YLevelHistory.
#pragma once

#include "model/meters/YLevelHistory.h"

class YLinearLevelHistory : public YLevelHistory {
 public:
  void SetChannelLevel(int32_t channel, double value, int32_t count) override;
};

class YDecibelLevelHistory : public YLinearLevelHistory {
 public:
  // Bars: 20 log10(x) / 80 + 1, so -80 dB is 0 and 0 dB is 1 (silence, raised to 1e-20, is -4).
  [[nodiscard]] double ToDisplay(double x) const override;
  // Ring values: 1 - dB / floor (the panel's floor, -40 dB by default).
  [[nodiscard]] double ToHistory(double x) const override;
};
