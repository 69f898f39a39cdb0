/*
 * Keeps one owned line array per band in a block whose capacity follows the band count. Resize
 * moves the entries' pointers and not the arrays, so a surviving entry keeps its address and its
 * line contents. Slots below count_ hold a live array, which ZeroHistory and the index operators
 * rely on.
 */
#include "plugin/multiband/YDelayLineSet.h"

#include <algorithm>
#include <utility>

#include "dsp/memory/YAlignedArray.h"

void YDelayLineSet::Clear() noexcept {
  entries_.reset();
  capacity_ = 0;
  count_ = 0;
}

void YDelayLineSet::Resize(int32_t n) {
  n = std::max(n, 0);
  if (n == count_) return;
  const int32_t target = FittedArrayCapacity(n, 2);
  if (n > count_) {
    // Everything that can fail first: the new block and the new entries.
    std::unique_ptr<std::unique_ptr<YDelayLineArray>[]> block;
    // A new block is needed only when the fitted capacity changes: going from 3 to 4 entries stays
    // within capacity 4, while 5 moves to a block of 8.
    if (target != capacity_) block = std::make_unique<std::unique_ptr<YDelayLineArray>[]>(static_cast<size_t>(target));
    std::unique_ptr<YDelayLineArray>* room = block ? block.get() : entries_.get();
    // If an allocation throws here, count_ and the existing entries are still as they were.
    for (int32_t i = count_; i < n; ++i) room[i] = std::make_unique<YDelayLineArray>();
    if (block) {
      for (int32_t i = 0; i < count_; ++i) block[static_cast<size_t>(i)] = std::move(entries_[static_cast<size_t>(i)]);
      entries_ = std::move(block);
      capacity_ = target;
    }
  } else {
    if (n == 0) {
      Clear();
      return;
    }
    if (target != capacity_) {
      auto block = std::make_unique<std::unique_ptr<YDelayLineArray>[]>(static_cast<size_t>(target));
      for (int32_t i = 0; i < n; ++i) block[static_cast<size_t>(i)] = std::move(entries_[static_cast<size_t>(i)]);
      // The surplus entries were not moved, so they are deleted together with the old block.
      entries_ = std::move(block);
      capacity_ = target;
    } else {
      for (int32_t i = n; i < count_; ++i) entries_[static_cast<size_t>(i)].reset();
    }
  }
  count_ = n;
}

void YDelayLineSet::ZeroHistory() noexcept {
  for (int32_t i = 0; i < count_; ++i) {
    YDelayLineArray& entry = *entries_[static_cast<size_t>(i)];
    for (int32_t c = 0; c < entry.Count(); ++c) entry[c].ZeroHistory();
  }
}

void YDelayLineSet::SizeEntry(YDelayLineArray& entry, int32_t n) {
  n = std::max(n, 0);
  if (n > entry.Count()) {
    const int32_t target = FittedArrayCapacity(n, YDelayLineArray::kInlineCount);
    // Reserving the fitted capacity first lets the Resize below find its room ready.
    if (entry.Capacity() < target) entry.ReserveSmallArray(target);
    entry.Resize(n);
  } else {
    entry.Truncate(n);
  }
}
