// YAnalyzerSource: one analysed signal of the spectrum analyzer (source A, source B or a further
// source an owner adds): the sample buffers of up to five octave levels (level k analyses the signal
// at the analysis rate / 2^k, so low frequencies get finer bins from the same FFT size), the
// half-band filter memories between them, and per level the curve objects of the curve slots
// switched on.
//
//   YAnalyzerSourceSettings record;           // from the analyzer's stored settings
//   record.fftSize = 4096; record.analysisRate = 48000.0; record.curves[0] = true;
//   source.Configure(record);                 // set-up: allocates
//   source.Curve(0, 0)->Add(frame);           // the block feed, under the source's lock
//
// The analyzer's set-up configures and the block feed fills the source; both hold its lock, which
// nests inside the analyzer's lock. Configure keeps a curve object whose sizes did not change, so a
// set-up that touches nothing the curves depend on keeps what they show.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/spectrum/YSpectrumCurve.h"
#include "core/containers/YPointerArray.h"
#include "core/threads/YLock.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/memory/YAlignedArray.h"

// What a source is configured from.
struct YAnalyzerSourceSettings {
  double averageTime = 1.0;       // seconds
  double overlap = 0.75;          // 0 .. 1: the part of a frame kept for the next one
  bool multiResolution = false;   // five octave levels, else level 0 only
  bool logarithmic = true;        // averages of log powers
  std::array<bool, kSpectrumCurveSlots> curves{};  // which curve slots have curve objects
  int32_t fftSize = 0;            // N
  double analysisRate = 0.0;      // the rate of level 0
};

// The buffers one caller of a display computation works in (YSpectralProcessor::
// ComputeDisplaySpectrum): the curves copied out of a source (one row per octave level), the
// harmonic-suppression copy, the bin maps' work copy and the level row. The GUI views share one;
// every receiver has its own, so a receiver computing on the feeding thread never meets the views'.
// Sized on the set-up thread (YSpectralProcessor::PrepareScratch); a prepared scratch is never
// grown by a computation.
struct YDisplayScratch {
  YAlignedArray<float> curves;     // kLevelCount rows of `stride` floats
  YAlignedArray<float> harmonics;  // a curve and two zeros
  YAlignedArray<float> mapWork;
  YAlignedArray<float> levels;     // one display row
  int32_t stride = 0;
};

class YAnalyzerSource;

// A frame receiver: told of every frame the source's top level analyses (a sonogram fetches a
// display spectrum per frame). ReceiveFrame runs on the feeding thread under the source's lock: it
// must not allocate, block on another lock or throw; it may read the source's curves (the lock is
// recursive).
//
// A receiver and the sources it is registered in list each other; whichever goes first leaves the
// other's list. A derived receiver whose ReceiveFrame reads its own members calls LeaveSources
// first thing in its destructor, before those members go.
class YAnalyzerSourceReceiver {
 public:
  YAnalyzerSourceReceiver() = default;
  YAnalyzerSourceReceiver(const YAnalyzerSourceReceiver&) = delete;
  YAnalyzerSourceReceiver& operator=(const YAnalyzerSourceReceiver&) = delete;
  virtual ~YAnalyzerSourceReceiver();

  virtual void ReceiveFrame(YAnalyzerSource& source) noexcept = 0;
  // The receiver's second operation; no source calls it with anything to do yet.
  virtual void ReceiveIdle() noexcept {}

  // Leaves every source's list (each under its lock, so no ReceiveFrame runs afterwards).
  void LeaveSources() noexcept;
  [[nodiscard]] int32_t SourceCount() const noexcept;
  [[nodiscard]] int32_t SourceCapacity() const noexcept { return sources_.Capacity(); }
  // This receiver's display scratch (the set-up sizes it for the analyzer it receives from).
  YDisplayScratch& Scratch() noexcept { return scratch_; }

 private:
  friend class YAnalyzerSource;
  YPointerArray<YAnalyzerSource, YForgetObject> sources_;  // not owned
  YDisplayScratch scratch_;
};

class YAnalyzerSource {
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
    std::array<std::unique_ptr<YSpectrumCurve>, kSpectrumCurveSlots> curves;
  };

  YAnalyzerSource() = default;
  // Leaves every receiver's list of sources.
  ~YAnalyzerSource();
  YAnalyzerSource(const YAnalyzerSource&) = delete;
  YAnalyzerSource& operator=(const YAnalyzerSource&) = delete;

  // Stores the averaging time, the samples kept between frames (N x overlap, down to a multiple of
  // 4) and the flags; creates the curve objects of the slots switched on and deletes the others;
  // sets up every level in use and releases the rest. Allocates.
  void Configure(const YAnalyzerSourceSettings& settings);
  // Calls Reset on every curve object present.
  void ResetCurves();
  // Sizes level k's buffer to fftSize samples, clears its count and filter memories, and configures
  // its curve objects.
  void SetupLevel(int32_t level, int32_t frames, int32_t fftSize, double framesPerSecond);
  // Frees level k's buffer and deletes its curve objects.
  void ReleaseLevel(int32_t level);

  [[nodiscard]] double AverageTime() const noexcept { return averageTime_; }
  [[nodiscard]] int32_t KeepCount() const noexcept { return keepCount_; }
  [[nodiscard]] bool MultiResolution() const noexcept { return multiResolution_; }
  [[nodiscard]] bool Logarithmic() const noexcept { return logarithmic_; }
  [[nodiscard]] Level& GetLevel(int32_t level) noexcept { return levels_[level]; }
  [[nodiscard]] const Level& GetLevel(int32_t level) const noexcept { return levels_[level]; }
  // The curve object of curve slot on level, or null when that slot is off there.
  [[nodiscard]] YSpectrumCurve* Curve(int32_t level, int32_t slot) const noexcept {
    return levels_[level].curves[slot].get();
  }
  // The frames one curve object of level averages over, and that level's frame rate, as last set up.
  [[nodiscard]] int32_t Frames(int32_t level) const noexcept { return frames_[level]; }
  [[nodiscard]] double FramesPerSecond(int32_t level) const noexcept { return framesPerSecond_[level]; }

  // Held by each side only to hand over: the feed to add a transformed frame to the curves and to
  // run the receivers, a display to copy a curve, the set-up to resize. No transform runs under it,
  // so the feed, which waits for it, waits for a copy at most, and a display for one frame's
  // publication and its receivers.
  YLock& GetLock() noexcept { return lock_; }

  // Receivers are not owned. Adding lists the receiver here and the source in the receiver (each
  // list growing by one slot at a time; a receiver already listed is not added twice); removing
  // undoes both, giving storage back. Both take the source's lock and allocate (the set-up or GUI thread,
  // never the feed); std::bad_alloc leaves both lists as they were.
  void AddReceiver(YAnalyzerSourceReceiver* receiver);
  void RemoveReceiver(YAnalyzerSourceReceiver* receiver) noexcept;
  [[nodiscard]] int32_t ReceiverCount() const noexcept { return receivers_.Count(); }
  [[nodiscard]] int32_t ReceiverCapacity() const noexcept { return receivers_.Capacity(); }
  [[nodiscard]] YAnalyzerSourceReceiver* Receiver(int32_t i) const noexcept { return receivers_[i]; }
  // The feed, under the source's lock: every receiver in the order they were added.
  void NotifyReceivers() noexcept {
    for (int32_t i = 0; i < receivers_.Count(); ++i) receivers_[i]->ReceiveFrame(*this);
  }

  // The decimation low pass's memories and the phase of the next kept sample (0 .. D - 1), carried
  // across blocks so any block split keeps every D-th sample of the stream. Cleared by Configure.
  std::array<YFilterState, kDecimationSections> decimation{};
  int32_t decimationPhase = 0;
  // Frames each level has analysed since it was last set up (diagnostics and tests).
  std::array<int64_t, kLevelCount> analysedFrames{};

 private:
  friend class YAnalyzerSourceReceiver;

  YLock lock_;
  double averageTime_ = 0.0;
  int32_t keepCount_ = 0;
  bool multiResolution_ = false;
  bool logarithmic_ = true;
  std::array<Level, kLevelCount> levels_;
  std::array<int32_t, kLevelCount> frames_{};
  std::array<double, kLevelCount> framesPerSecond_{};
  YPointerArray<YAnalyzerSourceReceiver, YForgetObject> receivers_;
};
