/*
 * Keeps a list of per-channel values in which both the entries and their values start in inline
 * storage and move to aligned blocks when they outgrow it. Entries are relocated as raw bytes,
 * which carries their heap blocks along but leaves inline pointers stale until they are
 * re-pointed. Resize on the list fits the entry storage first and then sizes each entry.
 */
#include "model/equalizer/YSectionValueList.h"

#include <algorithm>
#include <cstring>

#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YAlignedArray.h"

void YSectionValues::Resize(int32_t count) {
  if (count < 0) count = 0;
  const int32_t capacity = FittedArrayCapacity(count, kInlineValues);
  if (capacity != Capacity) {
    double* fresh = nullptr;
    if (capacity > kInlineValues) {
      fresh = static_cast<double*>(
          YSignalKit::Allocate(static_cast<int64_t>(capacity) * static_cast<int64_t>(sizeof(double))));
    } else if (capacity > 0) {
      fresh = Inline;
    }
    const int32_t kept = std::min(Count, count);
    // Inline to inline needs no move; everything else copies the kept values before the old
    // block goes.
    if (kept > 0 && fresh != Values) std::memmove(fresh, Values, static_cast<size_t>(kept) * sizeof(double));
    // Values is freed only above the inline capacity; below that it points into the entry itself.
    if (Capacity > kInlineValues) YSignalKit::Free(Values);
    Values = fresh;
    Capacity = capacity;
  }
  // A fresh block has no defined contents. Growing from 2 values to 3 moves values 0 and 1 and
  // zeroes value 2 here.
  for (int32_t i = Count; i < count; ++i) Values[i] = 0.0;
  Count = count;
}

void YSectionValues::Release() noexcept {
  if (Capacity > kInlineValues) YSignalKit::Free(Values);
  Values = nullptr;
  Capacity = 0;
  Count = 0;
}

YSectionValueList::~YSectionValueList() { SetPointerArrayListCapacity(*this, 0); }

void SetPointerArrayListCapacity(YSectionValueList& list, int32_t n) {
  if (n < 0) n = 0;
  const int32_t old = list.capacity_;
  if (n == old) return;
  constexpr int32_t kInline = YSectionValueList::kInlineEntries;
  const int32_t kept = std::min(list.count_, n);
  YSectionValues* target = list.inline_;
  if (n > kInline) {
    target = static_cast<YSectionValues*>(
        YSignalKit::Allocate(static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(YSectionValues))));
  } else if (n == 0) {
    target = nullptr;
  }
  for (int32_t i = kept; i < list.count_; ++i) list.items_[i].Release();
  if (target != list.items_) {
    // The bytes take ownership of the heap blocks with them, so the old copies must not be
    // released afterwards; YSectionValues has no destructor that would do it.
    if (kept > 0) std::memmove(static_cast<void*>(target), list.items_, static_cast<size_t>(kept) * sizeof(YSectionValues));
    if (old > kInline) YSignalKit::Free(list.items_);
  }
  // Entries beyond the count start empty wherever they now live.
  for (int32_t i = kept; i < n; ++i) target[i] = YSectionValues{};
  // An entry with one or two values still points at its old location here, which may just have
  // been freed.
  for (int32_t i = 0; i < kept; ++i) target[i].RepointInlineStorage();
  list.items_ = target;
  list.capacity_ = n;
  list.count_ = kept;
}

void YSectionValueList::Resize(int32_t count, int32_t channels) {
  if (count < 0) count = 0;
  const int32_t capacity = FittedArrayCapacity(count, kInlineEntries);
  // Released before the count drops, because SetPointerArrayListCapacity looks no further than the
  // count and is not called when the capacity stays, as from 16 entries to 12.
  for (int32_t i = count; i < count_; ++i) items_[i].Release();
  if (count < count_) count_ = count;
  if (capacity != capacity_) SetPointerArrayListCapacity(*this, capacity);
  count_ = count;  // the entries beyond the old count are empty
  for (int32_t i = 0; i < count_; ++i) items_[i].Resize(channels);
}

void YSectionValueList::Zero() noexcept {
  for (int32_t i = 0; i < count_; ++i) {
    for (int32_t c = 0; c < items_[i].Count; ++c) items_[i].Values[c] = 0.0;
  }
}
