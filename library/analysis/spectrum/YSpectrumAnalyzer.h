// YSpectrumAnalyzer: the FFT analyzer that the multiband layer embeds as its crossover analyzer and
// the dynamics modules embed beside their detectors. It measures the spectra of the signals it is
// fed (input, side chain or output, by its "Source" setting) and shows them as curves on a
// log-frequency axis.
//
// What exists so far is the object and its stored settings: the owner builds it, sets the source
// choices it offers and its curve opacity at parameter creation, and hands it the lock its later
// set-up and feed take. The settings are plain fields because the settings store, the set-up and
// the block feed all read them by name and none of them needs more than a value.
//
//   YSpectrumAnalyzer analyzer;                        // set-up thread
//   analyzer.settings.sourceFlags |= YSpectrumAnalyzerSettings::kInputOffered;
//   analyzer.settings.source = 3;
//   analyzer.settings.SetAlpha(0.4f);                  // value and the fallback of a missing one
//   analyzer.SetLock(&pluginLock);
//
// Threads: the owner's set-up thread writes the settings; the lock given to SetLock guards them
// once the analyzer runs. Nothing here allocates after construction or throws.
#pragma once

#include <array>
#include <cstdint>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"
#include "dsp/spectral/YSpectrumBinMap.h"

class YLockable;
struct YStoreContext;

// ---- Long-term measuring (YSpectrumAnalyzerMeasuring.cpp) ----
// A measuring source sums the power spectra of every frame of the mono blocks it is given, from a
// start until it is finished, for a long-term spectrum. Frames are the analyzer's FFT size
// (2^FFTSizePow) with its overlap and window; the sums are doubles, so hours of audio lose nothing.
// SetupMeasuring sizes it (allocates); adding blocks allocates nothing and may run on the audio
// thread.
class YSpectrumMeasuringSource {
 public:
  int32_t FrameCount() const noexcept { return frames_; }
  int32_t FrameSize() const noexcept { return frameSize_; }
  double SampleRate() const noexcept { return rate_; }

 private:
  friend class YSpectrumAnalyzer;
  void Restart() noexcept;
  void Add(const float* mono, int32_t count) noexcept;
  void CompleteFrame() noexcept;

  YFFT fft_{true};
  YSignalWindow window_;
  YSpectrumBinMap grid_;
  YAlignedArray<float> ring_;     // the last frameSize_ samples, oldest at position_
  YAlignedArray<float> frame_;    // windowed copy, then its spectrum
  YAlignedArray<double> power_;   // summed |X|^2 per bin
  int32_t frameSize_ = 0;
  int32_t hop_ = 0;
  int32_t position_ = 0;
  int32_t filled_ = 0;            // samples since the restart, up to frameSize_
  int32_t sinceFrame_ = 0;        // samples since the last completed frame
  int32_t frames_ = 0;
  double rate_ = 0.0;
};

// The stored settings of one analyzer, with the values a fresh analyzer starts from. Keys in the
// comments are the names the settings store uses.
struct YSpectrumAnalyzerSettings {
  // SourceFlags bits: which signals the owner offers as sources, and how the "Source" index is read
  // against them (both offered: the index is the source code itself).
  static constexpr uint32_t kSideChainOffered = 0x2;
  static constexpr uint32_t kInputOffered = 0x4;
  // Two display choices of the source menu that the multiband layer sets (0x20) and clears (0x10).
  static constexpr uint32_t kSourceMenuFlag10 = 0x10;
  static constexpr uint32_t kSourceMenuFlag20 = 0x20;

  static constexpr int32_t kCurveCount = 4;

  // Sets the curve opacity and the default a missing stored value falls back to, together: an owner
  // that chooses its own opacity wants old presets without one to show it too.
  void SetAlpha(float value) noexcept {
    alpha = value;
    defaultAlpha = value;
  }

  bool enabled = true;                 // "Enabled"
  int32_t source = 0;                  // "Source": an index into the sources offered
  uint32_t sourceFlags = 0;            // not stored: the owner sets it at parameter creation
  int32_t channelMode = 2;             // "AnalyzerChannelMode": 0 left, 1 right, 2 mid, 3 stereo
  bool freeze = false;                 // "Freeze"
  bool enableWhenHidden = false;       // "EnableWhenHidden"
  double peakDetection = 0.0;          // "PeakDetection": the peak-detection amount
  double peakDetectionThreshold = -60.0;  // "PeakDetectionThreshold", dB
  bool superResolution = false;        // "SuperResolution": five octave levels instead of one
  uint8_t fftSizePower = 12;           // "FFTSizePow": the FFT size is 2 to this power
  uint8_t overlapPower = 2;            // "OverlapPow": overlap 1 - 1 / 2^power
  int32_t windowType = 8;              // "WindowType": a signal-window type (8 Kaiser)
  double windowParameter = 170.0;      // the window's shape parameter (the Kaiser attenuation, dB)
  double timeResolution = 0.5;         // "TimeResolution", 0 .. 1
  double averageLength = 1.0;          // "AverageLength", seconds
  bool logAveraging = true;            // "LogAveraging"
  double depth = 0.0;                  // "Depth"
  double maximumLevel = -40.0;         // top of the displayed level range, dB
  double minimumLevel = -120.0;        // bottom of the displayed level range, dB
  int32_t resolutionDecibels = 0;      // "ResolutiondB"
  float alpha = 0.5f;                  // "Alpha": curve opacity
  float defaultAlpha = 0.5f;           // what a missing stored "Alpha" falls back to
  bool normalize = false;              // "Normalize"
  bool rainbowEnabled = false;         // "RainbowEnabled"
  float rainbowAlpha = 0.5f;           // "RainbowAlpha"
  bool showComparison = false;         // "ShowComparison"
  bool sonogramEnabled = false;        // "Enabled" of the "Sonogram" child
  uint32_t displayFlags = 0;           // display flag bits of the curves' graphs
  std::array<bool, kCurveCount> curveEnabled{true, false, false, false};  // each curve's "Enabled"
};

class YSpectrumAnalyzer {
 public:
  // Out of line: the set-up's buffers, FFT and traces join the object here, and their owners must
  // not be built in every file that holds an analyzer.
  YSpectrumAnalyzer() noexcept;
  ~YSpectrumAnalyzer();
  YSpectrumAnalyzer(const YSpectrumAnalyzer&) = delete;
  YSpectrumAnalyzer& operator=(const YSpectrumAnalyzer&) = delete;

  // The lock the analyzer's set-up and feed take (the owner's plug-in lock); not owned, may be null
  // until the owner is set up.
  void SetLock(YLockable* lock) noexcept { lock_ = lock; }
  [[nodiscard]] YLockable* GetLock() const noexcept { return lock_; }

  // The second switch beside "Enabled": on after construction; both must be on for the analyzer to
  // count as active.
  void SetSwitchedOn(bool on) noexcept { switchedOn_ = on; }
  [[nodiscard]] bool IsSwitchedOn() const noexcept { return switchedOn_; }
  [[nodiscard]] bool IsActive() const noexcept { return switchedOn_ && settings.enabled; }

  YSpectrumAnalyzerSettings settings;

  // ---- Long-term measuring (YSpectrumAnalyzerMeasuring.cpp) ----
  static constexpr int32_t kCurvePoints = 1024;  // the curves' grid: 20 Hz .. 20 kHz, log-spaced
  // Sizes source for the analyzer's FFT size and overlap at rate and restarts it; a rate that is
  // not positive leaves it empty (adding then does nothing). Under the lock; allocates.
  void SetupMeasuring(YSpectrumMeasuringSource& source, double rate);
  // Restarts the accumulation, under the lock.
  void StartMeasuring(YSpectrumMeasuringSource& source);
  // The accumulated spectrum as kCurvePoints linear amplitudes on the grid (a sine of amplitude a
  // reads about a at its frequency); all 0 before the first complete frame. Under the lock.
  void FinishMeasuring(YSpectrumMeasuringSource& source, float* destination);
  // Audio thread: nothing while "Freeze" is on (or, without force, while the analyzer is not
  // active); else the block reduced to one channel by the channel mode (1: channel 1; 2 with two
  // or more channels: their average; otherwise channel 0) is added to source. Only tries the lock
  // (a block that meets a toggle is left out of the measurement); allocates nothing.
  void AccumulateBlock(const float* const* channels, int32_t count, int32_t channelCount,
                       YSpectrumMeasuringSource& source, bool force);
  // A curve as the analyzer shows it: smoothing (a value in octaves: each point becomes the mean of
  // the points within half that width either side; 0 copies). Linear in and out; in may be out.
  void PrepareCurve(const float* in, float* out, int32_t count) const;
  // 20 log10 of each of kCurvePoints values, values below 1e-10 raised to 1e-10.
  static void CurveToDecibels(float* curve);
  // Saving: the kCurvePoints floats as the item's binary value (4096 bytes, little-endian).
  // Loading: 4096 bytes give the curve; n whole floats of another length are resampled linearly to
  // kCurvePoints; fewer than 4 bytes leave the curve as it was.
  static void StoreCurve(float* curve, const YStoreContext& context);
  double smoothing = 0.0;  // octaves; from the owner's "Smoothness"

 private:
  YLockable* lock_ = nullptr;
  bool switchedOn_ = true;
};
