// YSpectrumTrace: one analysis path of the spectrum analyzer: the sample buffers of up to five
// octave levels (level k analyses the signal at the analysis rate / 2^k, so low frequencies get
// finer bins from the same FFT size), the half-band filter memories between them, and per level the
// accumulators of the curves switched on.
//
//   YSpectrumTraceSettings record;            // from the analyzer's stored settings
//   record.fftSize = 4096; record.analysisRate = 48000.0; record.curves[0] = true;
//   trace.Configure(record);                  // set-up: allocates
//   trace.Accumulator(0, 0)->Add(frame);      // the block feed, under the trace's lock
//
// The analyzer's set-up configures and the block feed fills the trace; both hold its lock, which
// nests inside the analyzer's lock. Configure keeps an accumulator whose sizes did not change, so a
// set-up that touches nothing the curves depend on keeps what they show.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/spectrum/YSpectrumAccumulator.h"
#include "core/threads/YLock.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/memory/YAlignedArray.h"

// What a trace is configured from.
struct YSpectrumTraceSettings {
  double averageTime = 1.0;       // seconds
  double overlap = 0.75;          // 0 .. 1: the part of a frame kept for the next one
  bool multiResolution = false;   // five octave levels, else level 0 only
  bool logarithmic = true;        // averages of log powers
  std::array<bool, kSpectrumAccumulatorKinds> curves{};  // which accumulators exist
  int32_t fftSize = 0;            // N
  double analysisRate = 0.0;      // the rate of level 0
};

// Told of every frame the trace's top level analyses (a sonogram adds a column per frame). Called on
// the audio thread under the trace's lock: it must not allocate, lock or throw.
class YSpectrumTraceListener {
 public:
  YSpectrumTraceListener() = default;
  YSpectrumTraceListener(const YSpectrumTraceListener&) = delete;
  YSpectrumTraceListener& operator=(const YSpectrumTraceListener&) = delete;
  virtual ~YSpectrumTraceListener() = default;
  // bins values of the frame's spectrum as the curves received it (magnitudes, or their natural
  // logarithms with log averaging on).
  virtual void FrameAnalysed(const float* spectrum, int32_t bins) noexcept = 0;
};

class YSpectrumTrace {
 public:
  static constexpr int32_t kLevelCount = 5;
  static constexpr int32_t kHalfBandSections = 4;
  static constexpr int32_t kDecimationSections = 4;

  // One octave level: N samples waiting for the next frame, their count, and the memories of the
  // half-band low pass that feeds the next level.
  struct Level {
    YAlignedArray<float> samples;
    int32_t fill = 0;
    // Samples before this position have gone down to the next level already: after a frame only the
    // kept ones, before the first frame none, so the next level sees the stream without a gap.
    int32_t passed = 0;
    std::array<YFilterState, kHalfBandSections> halfBand{};
    std::array<std::unique_ptr<YSpectrumAccumulator>, kSpectrumAccumulatorKinds> accumulators;
  };

  YSpectrumTrace() = default;
  YSpectrumTrace(const YSpectrumTrace&) = delete;
  YSpectrumTrace& operator=(const YSpectrumTrace&) = delete;

  // Stores the averaging time, the samples kept between frames (N x overlap, down to a multiple of
  // 4) and the flags; creates the accumulators switched on and deletes the others; sets up every
  // level in use and releases the rest. Allocates.
  void Configure(const YSpectrumTraceSettings& settings);
  // Calls Reset on every accumulator present.
  void ResetAccumulators();
  // Sizes level k's buffer to fftSize samples, clears its count and filter memories, and configures
  // its accumulators.
  void SetupLevel(int32_t level, int32_t frames, int32_t fftSize, double framesPerSecond);
  // Frees level k's buffer and deletes its accumulators.
  void ReleaseLevel(int32_t level);

  [[nodiscard]] double AverageTime() const noexcept { return averageTime_; }
  [[nodiscard]] int32_t KeepCount() const noexcept { return keepCount_; }
  [[nodiscard]] bool MultiResolution() const noexcept { return multiResolution_; }
  [[nodiscard]] bool Logarithmic() const noexcept { return logarithmic_; }
  [[nodiscard]] Level& GetLevel(int32_t level) noexcept { return levels_[level]; }
  [[nodiscard]] const Level& GetLevel(int32_t level) const noexcept { return levels_[level]; }
  // The accumulator of curve kind on level, or null when that curve is off there.
  [[nodiscard]] YSpectrumAccumulator* Accumulator(int32_t level, int32_t kind) const noexcept {
    return levels_[level].accumulators[kind].get();
  }
  // The frames one accumulator of level averages over, and that level's frame rate, as last set up.
  [[nodiscard]] int32_t Frames(int32_t level) const noexcept { return frames_[level]; }
  [[nodiscard]] double FramesPerSecond(int32_t level) const noexcept { return framesPerSecond_[level]; }

  YLock& GetLock() noexcept { return lock_; }

  // Listeners are not owned; one removes itself before it goes. Both take the trace's lock and may
  // allocate (the GUI thread, never the feed).
  void AddListener(YSpectrumTraceListener* listener);
  void RemoveListener(YSpectrumTraceListener* listener) noexcept;
  [[nodiscard]] int32_t ListenerCount() const noexcept { return static_cast<int32_t>(listeners_.size()); }
  // The feed, under the trace's lock: every listener in the order they were added.
  void NotifyListeners(const float* spectrum, int32_t bins) noexcept {
    for (YSpectrumTraceListener* listener : listeners_) listener->FrameAnalysed(spectrum, bins);
  }

  // The decimation low pass's memories and the phase of the next kept sample (0 .. D - 1), carried
  // across blocks so any block split keeps every D-th sample of the stream. Cleared by Configure.
  std::array<YFilterState, kDecimationSections> decimation{};
  int32_t decimationPhase = 0;
  // Frames each level has analysed since it was last set up (diagnostics and tests).
  std::array<int64_t, kLevelCount> analysedFrames{};

 private:
  YLock lock_;
  double averageTime_ = 0.0;
  int32_t keepCount_ = 0;
  bool multiResolution_ = false;
  bool logarithmic_ = true;
  std::array<Level, kLevelCount> levels_;
  std::array<int32_t, kLevelCount> frames_{};
  std::array<double, kLevelCount> framesPerSecond_{};
  std::vector<YSpectrumTraceListener*> listeners_;
};
