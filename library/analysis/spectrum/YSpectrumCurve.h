// YSpectrumCurve: the curve object of one curve slot and octave level of an analyzer source, what
// that curve makes of the stream of spectrum frames the block feed produces (each frame fftSize / 2
// magnitudes, as natural logarithms with log averaging on). Four kinds, one per curve slot:
//
//   0 YSpectrumAverage           the mean of the last `frames` frames (a ring)
//   1 YSpectrumLongTermAverage   the mean of every frame since the reset whose loudest bin reaches
//                                ln 1e-4; quieter frames (silence between takes) are left out
//   2 YSpectrumPeakDecay         the per-bin maximum, falling by 1 (in ln units) per second of frames
//   3 YSpectrumPeakHold          the per-bin maximum
//
//   std::unique_ptr<YSpectrumCurve> curve = CreateSpectrumCurve(0);
//   curve->Configure(46, 4096, 46.875);   // set-up: allocates when a size changed
//   curve->Add(frame);                    // feed: never allocates
//   curve->Get(out);                      // 2048 values
//
// Configure with unchanged sizes keeps the contents, so a set-up that changes nothing the curve
// depends on does not blank the display. One owner at a time (the source's lock); Add and Get never
// allocate, lock or throw.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/memory/YAlignedArray.h"

class YSpectrumCurve {
 public:
  // What an empty average reads: ln 1e-10.
  static constexpr float kEmptyLevel = -23.02585f;
  // The floor the peak curves start from.
  static constexpr float kPeakFloor = -400.0f;
  // The most values an average's ring holds (16 MB): about 43 s of frames at the default size and
  // overlap, so a corrupt "AverageLength" cannot take the machine's memory.
  static constexpr int64_t kMaxRingValues = int64_t{1} << 22;

  YSpectrumCurve() = default;
  YSpectrumCurve(const YSpectrumCurve&) = delete;
  YSpectrumCurve& operator=(const YSpectrumCurve&) = delete;
  virtual ~YSpectrumCurve() = default;

  // frames: the averaging length in frames (at least 1); fftSize: the frames hold fftSize / 2
  // values; framesPerSecond: the frame rate. May allocate (std::bad_alloc leaves it unusable until
  // the next successful Configure: its size reads 0).
  virtual void Configure(int32_t frames, int32_t fftSize, double framesPerSecond) = 0;
  virtual void Reset() noexcept = 0;
  virtual void Add(const float* frame) noexcept = 0;
  // Size() values.
  virtual void Get(float* out) const noexcept = 0;

  [[nodiscard]] int32_t Size() const noexcept { return size_; }

 protected:
  int32_t size_ = 0;  // fftSize / 2 of the last Configure
};

class YSpectrumAverage final : public YSpectrumCurve {
 public:
  void Configure(int32_t frames, int32_t fftSize, double framesPerSecond) override;
  void Reset() noexcept override;
  void Add(const float* frame) noexcept override;
  void Get(float* out) const noexcept override;

  [[nodiscard]] int32_t RingSize() const noexcept { return ringSize_; }
  [[nodiscard]] int32_t Fill() const noexcept { return fill_; }

 private:
  YAlignedArray<float> sum_;
  YAlignedArray<float> ring_;  // ringSize_ frames of size_ values
  int32_t ringSize_ = 0;
  int32_t position_ = 0;
  int32_t fill_ = 0;
};

class YSpectrumLongTermAverage final : public YSpectrumCurve {
 public:
  // ln 1e-4: a frame whose loudest bin stays below is not counted.
  static constexpr float kThreshold = -9.210340372f;

  void Configure(int32_t frames, int32_t fftSize, double framesPerSecond) override;
  void Reset() noexcept override;
  void Add(const float* frame) noexcept override;
  void Get(float* out) const noexcept override;

  [[nodiscard]] int64_t Count() const noexcept { return count_; }

 private:
  YAlignedArray<float> sum_;
  int64_t count_ = 0;
};

class YSpectrumPeakDecay final : public YSpectrumCurve {
 public:
  void Configure(int32_t frames, int32_t fftSize, double framesPerSecond) override;
  void Reset() noexcept override;
  void Add(const float* frame) noexcept override;
  void Get(float* out) const noexcept override;

  [[nodiscard]] float Decay() const noexcept { return decay_; }

 private:
  YAlignedArray<float> peaks_;
  float decay_ = 0.0f;
};

class YSpectrumPeakHold final : public YSpectrumCurve {
 public:
  void Configure(int32_t frames, int32_t fftSize, double framesPerSecond) override;
  void Reset() noexcept override;
  void Add(const float* frame) noexcept override;
  void Get(float* out) const noexcept override;

 private:
  YAlignedArray<float> peaks_;
};

inline constexpr int32_t kSpectrumCurveSlots = 4;

// A new curve object for curve slot 0 .. 3 (unconfigured); null for any other slot.
[[nodiscard]] std::unique_ptr<YSpectrumCurve> CreateSpectrumCurve(int32_t slot);
