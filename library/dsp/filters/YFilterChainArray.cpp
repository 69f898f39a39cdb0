/*
 * Grows by doubling in Add and shrinks in TruncateFilterCascades, both through SetStorage, which
 * moves the kept chains into a new block.
 */
#include "dsp/filters/YFilterChainArray.h"

#include <new>
#include <utility>

#include "core/containers/YPointerArray.h"

YFilterChain& YFilterChainArray::Add() {
  if (count_ == capacity_) SetStorage(capacity_ == 0 ? 1 : capacity_ * 2);
  // The slot may still hold a chain emptied by a truncation, so it is reset. The returned
  // reference lasts only until the storage next changes.
  items_[count_] = YFilterChain{};
  return items_[count_++];
}

void YFilterChainArray::SetStorage(int32_t capacity) {
  if (capacity == capacity_) return;
  if (capacity == 0) {
    items_.reset();
    capacity_ = 0;
    return;
  }
  // Allocating first means a failure leaves items_ and capacity_ as they were.
  std::unique_ptr<YFilterChain[]> fresh(new YFilterChain[static_cast<size_t>(capacity)]);
  for (int32_t i = 0; i < count_ && i < capacity; ++i) fresh[i] = std::move(items_[i]);
  items_ = std::move(fresh);
  capacity_ = capacity;
}

void TruncateFilterCascades(YFilterChainArray& chains, int32_t newCount, bool onlyForget) {
  if (newCount > chains.count_) return;
  const int32_t kept = newCount < 0 ? 0 : newCount;
  for (int32_t i = kept; i < chains.count_; ++i) {
    YFilterChain& chain = chains.items_[i];
    for (YFilterSection& section : chain.Sections) {
      if (onlyForget) {
        section.Pair = nullptr;  // the caller's now
      } else {
        section.FreePair();
      }
    }
    chain.SectionCount = 0;
  }
  // Set before SetStorage, so that only the kept chains are moved.
  chains.count_ = kept;
  try {
    chains.SetStorage(yarray_detail::ShrunkCapacity(kept));
  } catch (const std::bad_alloc&) {
    // Keeping the larger block loses nothing.
  }
}
