// YTransientDetector: finds transients in a power signal (the detector's mean channel power) by
// comparing a short RMS with its own moving average. A sudden change of level, up or down, gives
// an output towards 1; a steady level gives 0. The modulator's detector owns one and blends its
// output into the level it follows.
//
//   YTransientDetector transient;          // window 0.01 s, not yet usable
//   transient.Prepare(48000.0);            // set-up: window 0.05 s, means sized and cleared
//   transient.DetectChanges(power, out, count, false);   // audio thread
//
// Per sample x: the power mean over max(Window, 0.01) s gives rms = sqrt(mean); the RMS mean over
// Window s takes rms; ratio = max(new RMS mean, 1e-8) / max(previous RMS mean, 1e-8). Changes give
// min((max(ratio, 1/ratio) - 1) * Sensitivity, Normalizer) / Normalizer, rises the same for
// ratio > 1 and 0 otherwise; timesInput multiplies by x. Both means carry over from block to block.
// Prepare allocates; the detection never does. One thread at a time.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/filters/YMovingAverage.h"

class YTransientDetector {
 public:
  static constexpr double kWindow = 0.05;        // seconds, what Prepare sets
  static constexpr double kInitialWindow = 0.01;  // seconds, before the first Prepare
  static constexpr double kRatioFloor = 1e-8;

  // The normaliser for a window of w seconds: the largest sensitivity-scaled deviation the
  // detector reports as 1.
  static double NormalizerFor(double w) noexcept;

  // Window 0.05 s at sampleRate: Sensitivity = rate / 44100, the means' lengths and the
  // Normalizer, both means cleared. Throws std::bad_alloc with the means as they were.
  void Prepare(double sampleRate);
  // Takes the means' lengths and the two constants from a detector record kept elsewhere (a band
  // copy's), so that one record can serve a detector per channel: a mean whose length differs is
  // resized and cleared (the only allocation), one whose length matches keeps its sums.
  void Adopt(int32_t powerLength, int32_t rmsLength, double sensitivity, double normalizer);

  // out[i] (single precision) for count samples of in; out may be in.
  void DetectChanges(const float* in, float* out, int32_t count, bool timesInput) noexcept;
  void DetectRises(const float* in, float* out, int32_t count, bool timesInput) noexcept;

  double Window = kInitialWindow;  // seconds
  double SampleRate = 0.0;
  double Sensitivity = 0.0;
  double Normalizer = 0.0;
  double Reserved = 0.0;
  YMovingAverage PowerMean;
  YMovingAverage RmsMean;
  YAlignedArray<float> Scratch;

 private:
  // The ratio of the RMS mean after taking x to the one before.
  double NextRatio(float x) noexcept;
};
