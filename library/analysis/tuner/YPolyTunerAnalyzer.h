// YPolyTunerAnalyzer: checks up to eight strings of a fixed tuning at once. Every frame's spectral
// peaks are matched, string by string, against the string's harmonic series near its target; a
// string whose series is found is flagged with its deviation in semitones (positive: sharp). Each
// frame also leaves a smoothed copy of its magnitude spectrum, the same width in hertz at every
// frame size and rate (SmoothSpectrum), for a view of the spectrum behind the strings.
//
//   YPolyTunerAnalyzer poly;            // reads its own settings until pointed elsewhere
//   poly.SetSampleRate(48000.0);        // GUI thread, allocates
//   poly.Process(samples, n);           // audio thread, allocates nothing
//   if (poly.IsDetected(1)) cents = 100.0 * poly.GetDeviation(1);
//
// Threads: the audio thread writes the flags and deviations, the GUI reads them without a lock
// (relaxed atomics; a reading may mix two frames). SetSampleRate and UpdateFactors run on the GUI
// thread, outside the feed (the owner's lock, or a tuner that skips its blocks meanwhile).
#pragma once

#include <atomic>
#include <cstdint>

#include "analysis/tuner/YPitchDetector.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YSpectralFrameProcessor.h"
#include "dsp/spectral/YSpectralFrameSettings.h"

class YPolyTunerAnalyzer : public YSpectralFrameProcessor {
 public:
  static constexpr int32_t kStringCount = YPitchDetectorSettings::kStringCount;
  static constexpr int32_t kMaxCandidates = 256;
  static constexpr int32_t kMaxHarmonics = 12;
  static constexpr double kOverlap = 0.875;

  // Overlap 0.875, no frame yet; the string frequencies from the own settings.
  YPolyTunerAnalyzer();
  ~YPolyTunerAnalyzer() override;
  YPolyTunerAnalyzer(const YPolyTunerAnalyzer&) = delete;
  YPolyTunerAnalyzer& operator=(const YPolyTunerAnalyzer&) = delete;

  // The frame for the rate (16384 samples at 48 kHz, scaled to the nearer power of two), the analysis
  // over 20 Hz .. 20 kHz configured for it, the frames reset. A rate below 1 Hz or NaN changes
  // nothing. Allocates.
  void SetSampleRate(double sampleRate);
  // String i's target BaseFrequency x 2^((note - 69) / 12), or -1 for a note below 0.
  void UpdateFactors();

  [[nodiscard]] double GetSampleRate() const noexcept { return sampleRate_; }
  [[nodiscard]] double GetStringFrequency(int32_t i) const noexcept { return stringFrequencies_[i].load(std::memory_order_relaxed); }
  [[nodiscard]] bool IsDetected(int32_t i) const noexcept { return detected_[i].load(std::memory_order_relaxed); }
  [[nodiscard]] double GetDeviation(int32_t i) const noexcept { return deviations_[i].load(std::memory_order_relaxed); }
  // String i's result as a frame would leave it: for results that come from elsewhere (a recorded
  // take) and for views tested without a signal. An index outside 0 .. 7 changes nothing.
  void SetResult(int32_t i, bool detected, double deviation) noexcept {
    if (i < 0 || i >= kStringCount) return;
    deviations_[i].store(deviation, std::memory_order_relaxed);
    detected_[i].store(detected, std::memory_order_relaxed);
  }

  // The frame analysis on a Perm spectrum of the current frame size: magnitudes, phase-based bin
  // frequencies, the smoothed copy of the magnitudes, peaks, and the strings' flags and deviations.
  void ProcessFrame(const float* spectrum);

  // The last frame's smoothed magnitudes, GetSmoothedCount() of them (frame size / 2; 0 before a
  // rate is set), all 0 before the first frame. Written by the frame analysis: read on the thread
  // that feeds the analyzer, or while no block runs.
  [[nodiscard]] const float* GetSmoothedSpectrum() const noexcept { return smoothed_.GetData(); }
  [[nodiscard]] int32_t GetSmoothedCount() const noexcept { return smoothedCount_; }

  YSpectralFrameSettings analysis;
  YPitchDetectorSettings ownSettings;
  YPitchDetectorSettings* pitchSettings = &ownSettings;  // not owned

 protected:
  void OnSpectrum(int32_t frameSize, float* spectrum) override;

 private:
  struct Candidate {
    double frequency;
    double level;
    bool used;
  };
  void ClearFlags() noexcept;
  void MatchString(int32_t string, double target, int32_t harmonics, int32_t count);

  double sampleRate_ = 0.0;
  YAlignedArray<int32_t> peaks_;  // N / 2 peak bins of a frame
  YAlignedArray<float> smoothed_;  // N / 2 smoothed magnitudes of the last frame
  int32_t smoothedCount_ = 0;
  Candidate candidates_[kMaxCandidates] = {};
  std::atomic<double> stringFrequencies_[kStringCount];
  std::atomic<double> deviations_[kStringCount];
  std::atomic<bool> detected_[kStringCount];
};
