// YSpectrumBinMap: maps the bins of an FFT onto display points spaced logarithmically in frequency,
// as spectrum curves and sonograms show them.
//
//   YSpectrumBinMap map;
//   map.Setup(4096, 1024, 48000.0, 20.0, 20000.0);   // allocates: outside the audio thread
//   map.MapBins(magnitudes, display, 0, 0);            // 2048 magnitudes -> 1024 display values
//
// Low points, closer together than one bin, are interpolated (in the log domain by default, and by
// a cubic next to a peak so peaks between points keep their height); higher points, each spanning
// several bins, take the mean (or the maximum) of their bins. MapBins allocates nothing once set up.
// One owner; no lock.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"

class YSpectrumBinMap {
 public:
  YSpectrumBinMap() = default;

  // count display points from first to last Hz (both included) for an FFT of fftSize points at
  // rate. The frequencies are recomputed only when the count or the range changed (by 1e-10 or
  // more), the bin positions only when the size or the rate did. A count below 2, an FFT size below
  // 4 or a rate that is not positive leaves an empty map.
  void Setup(int32_t fftSize, int32_t count, double rate, double first, double last);
  // The display frequencies alone (count points, first to last Hz).
  void SetFrequencyRange(int32_t count, double first, double last);

  // out (PointCount values) from the fftSize / 2 bins. useMaximum: points spanning several bins take
  // the largest instead of the mean; linearDomain: interpolation on the values rather than on their
  // logarithms. Points past the first one that spans no bin are 0.
  void MapBins(const float* bins, float* out, uint8_t useMaximum, uint8_t linearDomain) noexcept;
  // The same into the caller's work copy of WorkSize() floats, so callers on different threads
  // share the map (read only) without sharing its work copy.
  void MapBins(const float* bins, float* out, uint8_t useMaximum, uint8_t linearDomain, float* work) const noexcept;
  // MapBins(exp(logBins), out, useMaximum 1, linearDomain 0, work), the same values, from bins given
  // as natural logarithms (a log-averaged curve): the exponential is taken only of the bins the
  // interpolated points read and of each wider point's maximum, not of every bin.
  void MapLogBins(const float* logBins, float* out, float* work) const noexcept;
  // Floats the work copy of MapBins holds: the bins read plus one.
  int32_t WorkSize() const noexcept { return binCount_ + 1; }

  int32_t PointCount() const noexcept { return count_; }
  double FirstFrequency() const noexcept { return first_; }
  double LastFrequency() const noexcept { return last_; }
  double PointsPerDecade() const noexcept { return pointsPerDecade_; }
  const float* Frequencies() const noexcept { return frequencies_.GetData(); }
  const float* BinPositions() const noexcept { return positions_.GetData(); }
  // The leading points at most one bin apart (interpolated), and the bins they read.
  int32_t DenseCount() const noexcept { return denseCount_; }
  int32_t BinCount() const noexcept { return binCount_; }

 private:
  void ComputePositions();
  // The interpolated points from the work copy w (logarithms, or values in the linear domain).
  void InterpolateDense(const float* w, float* out) const noexcept;

  YAlignedArray<float> frequencies_;
  YAlignedArray<float> positions_;
  YAlignedArray<float> work_;
  int32_t count_ = 0;
  double first_ = 0.0;
  double last_ = 0.0;
  double logFirst_ = 0.0;
  double logLast_ = 0.0;
  double pointsPerDecade_ = 0.0;
  int32_t denseCount_ = 0;
  int32_t binCount_ = 0;
  int32_t fftSize_ = 0;
  double rate_ = 0.0;
};
