// YPeakHoldWindow: the sliding peak-hold window of a level follower: the last Length values and a
// monotonic deque of their indices, from which the follower reads the largest value of the window.
// This class holds the window's storage and its empty state; the level follower moves Head, the
// deque pair and Maximum per sample.
//
//   YPeakHoldWindow window;            // empty: no storage, Maximum -3.4e38
//   window.Resize(holdSamples, false); // set-up: may allocate; the window starts empty
//   window.Resize(holdSamples, true);  // same length: only back to the empty state
//
// Both arrays keep up to eight elements inline (YAlignedArray); longer windows take a heap block
// whose capacity is the next power of two, so a hold time that moves a little does not reallocate.
// Only Resize, Free and FreeValues touch the storage. One thread at a time; nothing locks.
#pragma once

#include <cstdint>

#include "dsp/YAlignedArray.h"

class YPeakHoldWindow {
 public:
  // The Maximum of an empty window: -3.4e38, whose bit pattern is 0xFF7FC99E.
  static constexpr float kEmptyMaximum = -3.4e38f;

  YPeakHoldWindow() noexcept = default;

  // A window of max(n, 1) samples. A new length sets both arrays to that many elements (capacity:
  // exactly the length up to 2, else the next power of two; a growing array keeps a larger capacity,
  // a shrinking one gives storage back) and empties the window. The same length empties it only when
  // reset is set. Throws std::bad_alloc, with the window unchanged, when the storage cannot be had.
  void Resize(int32_t n, bool reset);
  // Frees both arrays. The length becomes 0, so the next Resize builds the window again.
  void Free() noexcept;
  // Frees the values only; the length becomes 0 as for Free.
  void FreeValues() noexcept;
  // Back to the empty state at the current length: values 0, Head 0, deque pair (1, 0), the first
  // index 0, Maximum kEmptyMaximum. Never allocates.
  void Clear() noexcept;

  int32_t Length = 0;
  int32_t Head = 0;
  YAlignedArray<float> Values;
  float Maximum = kEmptyMaximum;
  // The deque of candidate indices runs from DequeFront to DequeBack; front past back is empty.
  int32_t DequeFront = 1;
  int32_t DequeBack = 0;
  YAlignedArray<int32_t> Indices;
};
