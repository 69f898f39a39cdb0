// YSteppedAverage: the running mean of the magnitudes of a float stream over a window of whole
// steps of kStep samples, known at the end of every step instead of at every sample. A reading that a
// meter shows at display rate (the saturator's gain estimate) needs no per-sample work of its own:
// each step's magnitudes are summed by the kernel table (slot 159, a vector of lanes at a time) and
// the window moves by one step sum at a time.
//
//   YSteppedAverage level;
//   level.SetLength(0.1 * rate);                     // about 0.1 s of whole steps; clears
//   float means[kMaxMeans];
//   const int32_t k = level.Push(block, n, drive, means);  // per block: the means of the steps it ended
//
// At a step's end the mean is that of the last length samples exactly when length is a whole number of
// steps (at 48 kHz, 0.1 s is 300 steps of 16), else of the nearest whole number of steps. The window
// sum is carried in double and taken afresh from the step sums once per window length, which drops
// what rounding the carrying gathered. Push and Clear never allocate; SetLength may. One thread at a
// time; nothing locks.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"

class YSteppedAverage {
 public:
  static constexpr int32_t kStep = 16;

  // A window of one step, empty.
  YSteppedAverage();

  // The window becomes length samples rounded to whole steps (at least one step; NaN and values out
  // of range count as one step) and the history is cleared; an unchanged step count returns at once
  // with the history kept. Throws std::bad_alloc, the average unchanged, when the ring cannot be had.
  void SetLength(double length);
  // Forgets the history: every step sum, the sum and the part of a step taken so far become 0.
  void Clear() noexcept;

  // Takes count samples, each magnitude times scale (scale >= 0). means[j] receives, for the j-th step
  // this call completes, the mean magnitude of the window at that step's end; returns how many (at
  // most MaxMeans(count), so means needs that many entries). A count of 0 or less takes nothing.
  int32_t Push(const float* src, int32_t count, float scale, float* means) noexcept {
    if (count == 1 && pending_ < kStep - 1) {
      // A block of one frame that does not end the step (fifteen in sixteen), here in the caller
      // without a call: the operations PushBlock gives it.
      TakeInsideStep(src, 1, scale);
      return 0;
    }
    return PushBlock(src, count, scale, means);
  }
  // The most steps a call of count samples can complete.
  int32_t MaxMeans(int32_t count) const noexcept { return count <= 0 ? 0 : count / kStep + 1; }

  // The mean at the last step's end (0 before the first).
  double GetMean() const noexcept { return lastMean_; }
  int32_t GetSteps() const noexcept { return ring_.GetLength(); }
  // Samples of the step under way, not yet in the window.
  int32_t GetPendingSamples() const noexcept { return pending_; }

 private:
  // Adds one finished step's sum to the window and returns the window's mean.
  double AddStep(float stepSum) noexcept;
  // Push for every block.
  int32_t PushBlock(const float* src, int32_t count, float scale, float* means) noexcept;
  // The magnitude sum of part of a step (fewer than kStep samples, as the kernel's steps below 16 are
  // summed): from 0 one by one in order, the kernel's own arithmetic on every tier, without the call
  // that cost a block of a few frames more than its sum.
  static float PartialMagnitudes(const float* src, int32_t count) noexcept {
    static_assert(kStep <= 16, "a partial step must lie in the kernel's one-by-one range");
    float s = 0.0f;
    for (int32_t j = 0; j < count; ++j) s += __builtin_fabsf(src[j]);
    return s;
  }
  // A block that ends inside the step under way: its sum goes on from the samples taken so far, or
  // starts the step (count < kStep - pending_).
  void TakeInsideStep(const float* src, int32_t count, float scale) noexcept {
    const float s = PartialMagnitudes(src, count) * scale;
    partial_ = pending_ > 0 ? partial_ + s : s;
    pending_ += count;
  }

  YAlignedArray<float> ring_;
  int32_t position_ = 0;
  int32_t sinceResync_ = 0;
  int32_t pending_ = 0;   // samples of the step under way
  float partial_ = 0.0f;  // their scaled magnitudes' sum
  double sum_ = 0.0;
  double inverseLength_ = 1.0 / kStep;
  double lastMean_ = 0.0;
};
