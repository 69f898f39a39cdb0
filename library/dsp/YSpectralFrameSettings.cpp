/*
 * Derives the analysis values from frame size, overlap and sample rate. Configure applies the
 * geometry first, since the hop and the phase step come from it, then clears the pitch state and
 * runs the three Compute functions. Each of these can also be called alone, and leaves its fields
 * as they were while the sample rate is below 1.
 */
#include "dsp/YSpectralFrameSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/YSignalWindow.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A double to int32 within [low, high]; NaN gives low. (A plain conversion of an out-of-range value
// would be undefined.)
int32_t ClampToInt(double value, int32_t low, int32_t high) {
  // Written as a negated comparison so that NaN, which compares false, lands here too.
  if (!(value > static_cast<double>(low))) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<int32_t>(value);
}

}  // namespace

void YSpectralFrameSettings::Configure(double overlap, double rate, int32_t frameSize) {
  const int32_t n = std::max(frameSize, 0);
  geometry.frameSize = n;
  sampleRate = rate;
  geometry.overlap = overlap;
  geometry.Apply();
  phaseStep = kTwoPi - geometry.overlapFraction * kTwoPi;
  // 0 rather than an infinity while the frame size or the sample rate is not set yet.
  binWidth = n > 0 ? sampleRate / n : 0.0;
  binsPerHertz = sampleRate > 0.0 ? n / sampleRate : 0.0;

  const int32_t bins = n / 2;
  FitArrayLength(magnitudes, bins);
  FitArrayLength(phases, bins);
  FitArrayLength(productSpectrum, bins);
  FitArrayLength(binFrequencies, bins);
  FitArrayLength(previousPhases, bins);
  std::fill(previousPhases.GetData(), previousPhases.GetData() + bins, 0.0);

  peakBin = -1;
  lastCandidate = 0.0;
  stableCountdown = 0;
  detectedBin = -1;
  detectedFrequency = -1.0;

  if (sampleRate >= 1.0) {
    // Averaging goes first because ComputeSmoothing multiplies by averagingFrames.
    if (n != 0) ComputeAveragingFrames();
    ComputeSmoothing();
    ComputeBinRange();
  }
}

void YSpectralFrameSettings::ComputeAveragingFrames() {
  const int32_t hop = geometry.GetHop();
  if (!(sampleRate >= 1.0) || geometry.frameSize == 0 || hop < 1) return;
  // nearbyint rounds ties to even in the default rounding mode.
  const double frames = std::nearbyint(sampleRate * averagingTime / hop);
  averagingFrames = ClampToInt(frames, 0, std::numeric_limits<int32_t>::max());
}

void YSpectralFrameSettings::ComputeSmoothing() {
  if (!(sampleRate >= 1.0)) return;
  const double s = smoothingSpeed;
  if (s + 1e-10 >= 1.0) {
    smoothingActive = false;
    return;
  }
  // With hop 2048, rate 48000 and s = 0.5 this is 2048 * 1.26 / 48000, about 0.054.
  smoothing = geometry.GetHop() * (20.0 * s * s * s * s + 0.01) / sampleRate;
  if (averagingFrames > 0) smoothing *= averagingFrames;
  smoothingActive = true;
}

void YSpectralFrameSettings::ComputeBinRange() {
  if (!(sampleRate >= 1.0)) return;
  const int32_t n = geometry.frameSize;
  const int32_t half = n / 2 - 1;
  const double perHertz = n * (1.0 / sampleRate);
  // At 48000 Hz and 4096 samples, 50 Hz falls at 4.27 and gives bin 4, and 2000 Hz falls at 170.67
  // and gives 171. With fewer than two samples half is -1, and the outer max brings both bins to
  // 0.
  firstBin = std::max(0, std::min(half, ClampToInt(std::floor(minFrequency * perHertz), -1, half)));
  lastBin = std::max(firstBin, std::min(half, ClampToInt(std::ceil(perHertz * maxFrequency), -1, half)));
}
