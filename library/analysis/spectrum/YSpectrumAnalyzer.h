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

class YLockable;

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

 private:
  YLockable* lock_ = nullptr;
  bool switchedOn_ = true;
};
