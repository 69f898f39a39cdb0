// YSpectralFrameSettings: the analysis settings of an overlapped-frame analyser. From frame size,
// overlap and sample rate it derives the hop, the expected phase advance per bin and hop, the bin
// width, the averaging and smoothing amounts and the analysed bin range; it also owns the per-bin
// arrays and the state of the pitch analysis, which fills them.
//
// A record: owners and the pitch analysis read and write the fields directly, and call Configure
// whenever frame size, overlap or sample rate change, or one of the Compute functions after changing
// its input.
#pragma once

#include <cstdint>

#include "dsp/YAlignedArray.h"
#include "dsp/YFFT.h"
#include "dsp/YSpectralFrameProcessor.h"

class YSpectralFrameSettings {
 public:
  YSpectralFrameSettings() = default;

  // Stores the inputs, applies the frame geometry, derives phase step, bin width and bins per hertz,
  // sizes the per-bin arrays to N / 2 values (previousPhases zeroed), resets the pitch state and,
  // for a sample rate of at least 1, recomputes averaging, smoothing and bin range.
  void Configure(double overlap, double sampleRate, int32_t frameSize);
  // averagingFrames = sampleRate * averagingTime / hop, rounded to nearest (ties to even).
  void ComputeAveragingFrames();
  // smoothing = hop * (20 s^4 + 0.01) / sampleRate (times averagingFrames when above 0) for a
  // smoothing speed s below 1; a speed of 1 switches smoothing off.
  void ComputeSmoothing();
  // The bins from minFrequency (rounded down) to maxFrequency (rounded up) within 0 .. N/2 - 1.
  void ComputeBinRange();

  YFrameGeometry geometry;
  double sampleRate = 0.0;
  int32_t firstBin = 0;
  int32_t lastBin = 0;
  double phaseStep = 0.0;     // 2 pi - 2 pi * overlapFraction
  double binWidth = 0.0;      // Hz per bin
  double binsPerHertz = 0.0;  // its reciprocal
  int32_t peakBin = 0;
  YFFT correlationFFT;
  bool correlationValid = false;
  YAlignedArray<float> magnitudes;       // N / 2 values each
  YAlignedArray<float> phases;
  YAlignedArray<float> productSpectrum;
  YAlignedArray<double> binFrequencies;
  YAlignedArray<double> previousPhases;
  float largestMagnitude = 0.0f;
  double lastCandidate = 0.0;
  double averagingTime = 0.0;  // seconds
  int32_t averagingFrames = 0;
  int32_t stableCountdown = 0;
  double smoothingSpeed = 1.0;  // 0 .. 1; 1 means no smoothing
  double smoothing = 0.0;
  bool smoothingActive = false;
  int32_t peakMethod = 0;
  double minLevel = -1.0;
  double minFrequency = 20.0;    // Hz
  double maxFrequency = 1000.0;  // Hz
  int32_t detectedBin = -1;
  double detectedFrequency = -1.0;
  int32_t harmonicCount = 0;
  int32_t productRounds = 0;
};
