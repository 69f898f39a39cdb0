// Dynamics measures of the render report: the static transfer of a tone staircase (threshold,
// ratio, knee and the largest gain reduction) and the timing of a gain trace around a burst
// (attack and release to 63 %).
//
//   YTransfer t = MeasureTransfer(in, out, steps, 48000.0);      // t.threshold, t.ratio
//   std::vector<double> trace = GainTrace(in, out, from, to, 48000.0);   // dB per millisecond
//   YTimings timing = MeasureTimings(trace, burstStart, burstEnd);       // ms
#pragma once

#include <cstdint>
#include <vector>

#include "measure/YToneMeasures.h"

struct YTransferPoint {
  double input = 0.0;   // dBFS of the tone's peak
  double output = 0.0;
};

struct YTransfer {
  std::vector<YTransferPoint> points;  // one per step
  double threshold = 0.0;  // dB of input where the fitted line above the knee meets the gain below it
  double ratio = 1.0;      // 1 / slope of that line
  double knee = 0.0;       // width in dB of a quadratic knee that bends the curve as the steps show; 0: hard
  double maxReduction = 0.0;  // dB, against the gain of the lowest steps
  bool compressed = false;    // some step is reduced by more than 1 dB; the fit means nothing otherwise
};
// Each step's level by FitSine over its second half (the detector settled), so distortion and noise
// do not count. The line is fitted on the steps reduced by more than 1 dB beyond the knee's reach.
YTransfer MeasureTransfer(const float* in, const float* out, const std::vector<YToneStep>& steps, double rate);

// The gain in dB of out over in in windows of 1 ms from frame from to frame to (the RMS of each);
// a window whose input is silent repeats the previous gain.
std::vector<double> GainTrace(const float* in, const float* out, int64_t from, int64_t to, double rate);

struct YTimings {
  double attackMs = 0.0;   // from the burst's start to 63 % of the final reduction; NaN without reduction
  double releaseMs = 0.0;  // from the burst's end to 63 % recovery; NaN when the trace ends first
  double reduction = 0.0;  // dB the burst's end reached below the gain before it
};
// burstStart and burstEnd are window indices of the trace (1 ms each); the gain before the burst is
// the mean of the 10 windows before it, the recovered gain that of the trace's last 10 windows.
// Crossings are interpolated between windows, so times resolve well below 1 ms.
YTimings MeasureTimings(const std::vector<double>& trace, int64_t burstStart, int64_t burstEnd);
