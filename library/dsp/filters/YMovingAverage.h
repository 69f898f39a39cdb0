// YMovingAverage: the running mean of the last n samples of a float stream, kept as a ring of the
// last n values and a running double sum. Owners feed it squared samples to measure mean power (RMS
// windows of the level followers, the loudness matcher), so the means it writes are clamped at 0.
//
//   YMovingAverage power;                  // length 1
//   power.SetLength(0.4 * sampleRate);     // clears the history
//   power.Push(squares, count);            // per block
//   const double mean = power.GetMean();   // sum x inverse length
//
// The ring is a YAlignedArray: lengths up to 8 live inline with capacity equal to the length, longer
// ones in a heap block whose capacity is the next power of two, so a window that moves by a little
// does not reallocate. Only Reserve, SetLength, SetLengthResampled and Release touch the storage;
// Push, Process and Clear never allocate and may run on the audio thread. After Reserve, lengths up to
// the reserved one keep the storage as it is, so an owner whose window changes on the audio thread
// reserves its largest window beforehand. One thread at a time; nothing locks.
//
// The sum is carried from sample to sample (Process, for windows of 64 and more, adds the changes in
// groups of four counted from the stream's start, so its chain of additions is not one per sample
// and a mean does not depend on where the caller's blocks end); a Push of at least one whole window
// recomputes it from the ring, which is the only place where accumulated rounding is dropped.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"

// Whether SetLengthResampled keeps values below 0 (Keep) or clears them to 0 (Clear).
enum class YNegativeValues : uint8_t { Clear, Keep };

class YMovingAverage {
 public:
  // Length 1, empty history.
  YMovingAverage();

  // Makes room for windows up to length samples (truncated, as SetLength does): from here on
  // SetLength and SetLengthResampled to such lengths neither allocate nor free. Never shrinks the
  // storage; the length, history and sum are kept. Throws std::bad_alloc as SetLength does.
  void Reserve(double length);

  // Drops the storage and the reservation: length 0, position and sum 0. While the length is 0, Push does nothing and
  // Process writes zeros; SetLength makes the average usable again. The inverse length is kept.
  void Release() noexcept;
  // Forgets the history: every value, the position and the sum become 0 and the inverse length is
  // 1 / length again (undoing HoldConstantMean). The length does not change.
  void Clear() noexcept;
  // The window in samples, truncated; below 2 (NaN and values beyond the 32-bit range included) it
  // is 1. An unchanged length returns at once with the history, position and sum kept; a new one
  // clears them. Throws std::bad_alloc for a length whose storage cannot be had (above 2^30), with
  // the average unchanged.
  void SetLength(double length);
  // As SetLength, but the history is kept, stretched or squeezed in time over the new length (oldest
  // first); values below 0 are cleared unless negatives says Keep. The sum is recomputed.
  void SetLengthResampled(double length, YNegativeValues negatives);

  // Takes count samples into the window (nothing for a count of 0 or less).
  void Push(const float* src, int32_t count) noexcept;
  // Takes count samples into the window and writes, for each, the mean of the last length samples
  // up to and including it, clamped at 0. dst may be src.
  void Process(const float* src, float* dst, int32_t count) noexcept;

  // Makes GetMean read mean until the next Clear or SetLength: the sum becomes mean and the
  // inverse length 1. The ring is not touched; Push still moves the sum by each sample's change.
  void HoldConstantMean(double mean) noexcept;

  double GetMean() const noexcept { return sum_ * inverseLength_; }
  double GetSum() const noexcept { return sum_; }
  double GetInverseLength() const noexcept { return inverseLength_; }
  int32_t GetLength() const noexcept { return ring_.GetLength(); }
  int32_t GetCapacity() const noexcept { return ring_.GetCapacity(); }
  // Index of the ring slot holding the oldest value (the next one replaced).
  int32_t GetPosition() const noexcept { return position_; }
  // The ring in slot order; GetPosition() is the oldest.
  const float* GetRing() const noexcept { return ring_.GetData(); }
  bool UsesInlineStorage() const noexcept { return ring_.UsesInlineStorage(); }

 private:
  // The ring's length becomes n, new values 0, within the reserved storage when n fits in it.
  void FitRing(int32_t n);

  int32_t position_ = 0;
  int32_t reserved_ = 0;
  double sum_ = 0.0;
  double inverseLength_ = 1.0;
  YAlignedArray<float> ring_;
  // Process's groups of four are counted from the stream's start, not from each block's: a block
  // that ends inside one leaves the sum before it, its partial sum and how many of its samples are
  // in, and the next block goes on with that group (while sum_ is still the one Process left).
  double groupBase_ = 0.0;
  double groupPartial_ = 0.0;
  int32_t groupFill_ = 0;
};
