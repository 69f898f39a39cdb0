// YSpectralProcessor: the spectral half of the spectrum analyzer: FFT, window, frame buffers, the
// display map and the five octave-level maps with their display ranges and crossovers, the level
// colour map, and the display computation that turns a source's curve into a display spectrum:
// 1024 linear amplitudes on a log-frequency axis from 20 Hz to 20 kHz (views take 20 log10).
//
//   YDisplayScratch scratch;
//   analyzer.PrepareScratch(scratch);                     // set-up thread: allocates
//   float display[1024];
//   analyzer.ComputeDisplaySpectrum(source, display, 0, 0.0, scratch);  // any thread, no allocation
//
// Several octave levels (the source's multi-resolution) are mixed in the log domain: each level
// covers its display range, and neighbouring levels cross over geometrically over a band of about
// two octaves.
//
// Threads: the set-up (the analyzer's) rebuilds the maps under the analyzer's lock; a display
// computation reads them and takes the source's lock only while it copies the curves out. Each caller
// brings its own scratch: the GUI views share the analyzer's (the overload without a scratch takes
// the display lock), every receiver computes in its own.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/spectrum/YAnalyzerSource.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"
#include "dsp/spectral/YSpectrumBinMap.h"

class YSpectralProcessor : public YEventReceiver {
 public:
  static constexpr int32_t kDisplayPoints = 1024;
  static constexpr int32_t kLevelCount = YAnalyzerSource::kLevelCount;
  static constexpr int32_t kCurveSlots = kSpectrumCurveSlots;
  static constexpr int32_t kFilterSections = 4;
  // Colours of normalised level 0, 0.2, 0.4, 0.6 and 0.8 and above (0xAARRGGBB).
  static constexpr std::array<uint32_t, 5> kDefaultLevelColors{0x00000000u, 0xff143c78u, 0xffbe6e00u, 0xffffbe00u,
                                                               0xffffffffu};

  YSpectralProcessor() noexcept;
  ~YSpectralProcessor() override;
  YSpectralProcessor(const YSpectralProcessor&) = delete;
  YSpectralProcessor& operator=(const YSpectralProcessor&) = delete;

  // kDisplayPoints linear amplitudes of curve slot 0 .. 3 of source into out, with harmonic
  // suppression of deharmonize (0 .. 1). A slot the configuration left without curves, a slot
  // outside 0 .. 3 or an analysis never set up gives zeros; so do curves of another frame size
  // than the current one (a source the set-up has not reached yet). Computes in scratch, which grows
  // only when it was not prepared for the current set-up.
  virtual void ComputeDisplaySpectrum(YAnalyzerSource& source, float* out, int32_t curveSlot, double deharmonize,
                                      YDisplayScratch& scratch) noexcept;
  // The views' form: in the shared GUI scratch, under the display lock.
  void ComputeDisplaySpectrum(YAnalyzerSource& source, float* out, int32_t curveSlot, double deharmonize) noexcept;
  // Weights kDisplayPoints display values in place; nothing here (the analyzer weights them by its
  // prefilter).
  virtual void ApplyPrefilter(float* values) noexcept;

  // Sizes scratch for the current set-up (FFT size and maps). Allocates; std::bad_alloc leaves it
  // as it was.
  void PrepareScratch(YDisplayScratch& scratch) const;

  // Weights every line of n FFT bins by the energy at its second and third harmonics (amount 0 ..
  // 1), so fundamentals stand out and their harmonics recede; the largest bin keeps its height.
  // Nothing happens for an amount of 1e-10 or less, for a largest bin of 1e-5 or less, or below two
  // bins. The harmonic sums read up to two bins past n, which count as 0. harmonics, when given,
  // holds at least n + 2 floats; otherwise the copy is made on the stack (up to 1024 bins) or in a
  // pool block.
  static void Deharmonize(float* bins, int32_t n, double amount, float* harmonics = nullptr) noexcept;

  // Brings count stored values to kDisplayPoints by linear interpolation, ends kept. values and out
  // may be one array (then it holds max(count, kDisplayPoints) floats); otherwise values is
  // resampled in place when it holds more than kDisplayPoints. A count below 1 gives zeros.
  static void ResampleDisplayCurve(float* values, int32_t count, float* out) noexcept;

  // ---- spectral state, as the set-up left it ----
  [[nodiscard]] int32_t FFTSize() const noexcept { return fft_.GetSize(); }
  [[nodiscard]] YFFT& GetFFT() noexcept { return fft_; }
  [[nodiscard]] const YSignalWindow& Window() const noexcept { return window_; }
  [[nodiscard]] int32_t Decimation() const noexcept { return decimation_; }
  [[nodiscard]] const YSpectrumBinMap& DisplayMap() const noexcept { return displayMap_; }
  [[nodiscard]] const YSpectrumBinMap& LevelMap(int32_t level) const noexcept { return levelMaps_[level]; }
  [[nodiscard]] int32_t LevelFirst(int32_t level) const noexcept { return levelFirst_[level]; }
  [[nodiscard]] int32_t LevelLast(int32_t level) const noexcept { return levelLast_[level]; }
  [[nodiscard]] int32_t LevelBoundary(int32_t level) const noexcept { return levelBoundaries_[level]; }
  // C[0] .. C[5]: level i + 1 hands over to level i between C[i + 2] and C[i + 1].
  [[nodiscard]] int32_t Crossover(int32_t i) const noexcept { return crossovers_[i]; }

  // "PeakDetection": frame bins that are not spectral peaks are attenuated by 10^(-6 x this).
  double peakDetection = 0.0;
  // "PeakDetectionThreshold", dB: a peak must exceed the frame's largest bin lowered by this much.
  double peakDetectionThreshold = -40.0;
  // Bottom of the displayed level range, dB; the configuration makes it "ResolutiondB".
  double displayFloor = -120.0;
  std::array<uint32_t, 5> levelColors = kDefaultLevelColors;
  // Frames handed in complete rather than cut from a stream.
  bool directMode = false;

 protected:
  YFFT fft_;
  YSignalWindow window_;
  YAlignedArray<float> frameBuffer_;    // the frame being transformed
  YAlignedArray<float> powerSpectrum_;  // the feed's frame spectrum, N / 2 values
  YSpectrumBinMap displayMap_;
  std::array<YSpectrumBinMap, kLevelCount> levelMaps_;
  std::array<int32_t, kLevelCount> levelFirst_{};
  std::array<int32_t, kLevelCount> levelLast_{};
  std::array<int32_t, kLevelCount> levelBoundaries_{};
  std::array<int32_t, kLevelCount + 1> crossovers_{};
  int32_t decimation_ = 1;
  std::array<YFilterSection, kFilterSections> decimationFilter_;
  int32_t decimationSectionCount_ = 0;
  std::array<YFilterSection, kFilterSections> halfBandFilter_;

 private:
  YLock displayLock_;
  YDisplayScratch guiScratch_;
};
