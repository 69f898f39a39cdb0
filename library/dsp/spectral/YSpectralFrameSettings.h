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

#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSpectralFrameProcessor.h"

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

  // ---- Pitch analysis (after Configure; all of it runs per frame and allocates nothing) ----
  // Phases, phase-vocoder frequencies for the bins first <= k < end (others keep theirs), magnitudes
  // and largestMagnitude of a Perm spectrum of N values; then productRounds foldings of the
  // magnitudes onto their lower half, each keeping the peak at largestMagnitude.
  void AnalyzeSpectrum(const float* spectrum, int32_t first, int32_t end);
  // Hill-climbs the magnitudes from peakBin within low .. high (high at most N/2 - 1), and moves up
  // an octave when a bin at 500 Hz or above has less than 0.0316 of the magnitude at twice its
  // index. Stores and returns the bin.
  int32_t RefinePeak(int32_t low, int32_t high);
  // The fundamental's bin from the magnitudes multiplied by their 2nd and 3rd harmonic bins, moved
  // down to the lowest sub-harmonic that holds a tenth of the peak; -1 when the largest magnitude is
  // below 1 or no bin above firstBin wins. Stores and returns the bin.
  int32_t FindProductPeak();
  // Accepts the bin: its frequency (the upper median with the harmonics that agree within 10 %,
  // when harmonicCount >= 1), limited to a change of `smoothing` decades while smoothing is on.
  void AcceptPitch(int32_t bin);
  // The level gate, the bin by peakMethod, the frequency range and the stabilisation over
  // averagingFrames frames; a rejected frame leaves detectedFrequency as it was.
  void DetectPitch();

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

// d wrapped to about -pi .. pi by whole turns, as the phase vocoder reads a bin's phase advance:
// 3.5 becomes 3.5 - 2 pi, -3.5 becomes -3.5 + 2 pi, 7 becomes 7 - 2 pi.
double WrapPhaseDifference(double d) noexcept;

// The period in samples of the n frame samples by autocorrelation (one forward and one inverse
// transform of 2n rounded up to a power of two, sized on fft, which should divide its inverse), and
// n / period in *ratio; -1 in both when the frame is silent (zero-lag energy at most 1e-5) or no lag
// from 3 to n - 1 is left to search. Scratch from the temporary buffer pool; sizing fft allocates
// unless it already has that size.
int32_t EstimatePeriod(int32_t n, const float* frame, int32_t* ratio, YFFT& fft);
