// YDelayLineSet: one YDelayLineArray per band of the multiband layer (one delay line per input
// channel in each), for the latency compensation between the bands and of each band's dry signal.
//
//   YDelayLineSet set;
//   set.Resize(bands);                          // entries: new ones empty
//   set[b].Resize(channels);                    // lines of band b
//   set[b][c].SetLength(delay);                 // allocates only when a ring must grow
//
// Capacity rule (both here and in the line arrays the layer sizes): the count itself up to 2, the
// next power of two beyond; 0 frees the storage. So a set that keeps its count, and lines that keep
// their delays, never touch the heap. One thread at a time (the layer's audio thread, under its lock).
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/filters/YDelayLine.h"

class YDelayLineSet {
 public:
  YDelayLineSet() = default;
  YDelayLineSet(const YDelayLineSet&) = delete;
  YDelayLineSet& operator=(const YDelayLineSet&) = delete;

  // Deletes every entry and frees the storage.
  void Clear() noexcept;
  // n entries (n below 0 counts as 0): new ones empty, surplus ones deleted, with the capacity rule.
  // Throws std::bad_alloc with the set unchanged.
  void Resize(int32_t n);
  // Silence in every line of every entry; nothing is freed.
  void ZeroHistory() noexcept;

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  YDelayLineArray& operator[](int32_t i) noexcept { return *entries_[static_cast<size_t>(i)]; }
  const YDelayLineArray& operator[](int32_t i) const noexcept { return *entries_[static_cast<size_t>(i)]; }

  // Sizes an entry to exactly n lines, with the capacity rule: new lines empty, surplus ones freed.
  static void SizeEntry(YDelayLineArray& entry, int32_t n);

 private:
  std::unique_ptr<std::unique_ptr<YDelayLineArray>[]> entries_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};
