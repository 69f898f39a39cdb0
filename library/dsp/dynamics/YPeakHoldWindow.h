// YPeakHoldWindow: the sliding maximum of a level follower's peak hold: each value pushed is
// replaced by the largest of the last Length values (itself included), in amortised constant time.
// The window keeps a ring of the last Length values and a queue of ring positions whose values fall
// from front to back; the front is the maximum.
//
//   YPeakHoldWindow window;            // empty: no storage, Maximum -3.4e38
//   window.Resize(holdSamples, false); // set-up: may allocate; the window starts empty
//   window.Resize(holdSamples, true);  // same length: only back to the empty state
//   window.Process(values, count);     // audio thread: in place, never allocates
//
// Both arrays keep up to eight elements inline (YAlignedArray); longer windows take a heap block
// whose capacity is the next power of two, so a hold time that moves a little does not reallocate.
// Only Resize, Free and FreeValues touch the storage. One thread at a time; nothing locks.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"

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

  // Pushes x and returns the largest of the last Length values. The window must have a length.
  float Push(float x) noexcept;
  // Push for each value, in place (count of 0 or less: nothing).
  void Process(float* values, int32_t count) noexcept;

  int32_t Length = 0;
  int32_t Head = 0;  // the ring position the next value is written to
  YAlignedArray<float> Values;
  float Maximum = kEmptyMaximum;  // the value pushed last; an empty window holds kEmptyMaximum
  // The queue of candidate ring positions: QueueCount entries from Indices[QueueHead] on, wrapping
  // at Length. An empty window holds one entry (position 0), which the first Push drops.
  int32_t QueueCount = 1;
  int32_t QueueHead = 0;
  YAlignedArray<int32_t> Indices;

 private:
  // Process for n values (n + Length - 1 at most the room of w and suffix) in block form, leaving
  // the state the pushes would leave; false, with nothing changed, when a value is not a finite
  // one of +0 and above.
  bool ProcessRun(float* values, int32_t n, float* w, float* suffix) noexcept;
};
