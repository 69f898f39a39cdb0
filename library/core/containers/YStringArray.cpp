/*
 * Keeps YString records in one heap block and moves them as raw bytes, so constructors and
 * destructors run only where a string is really made or dropped. Additions all pass through
 * InsertAt, which grows the block, opens a gap and builds the copy there; removals close the gap
 * and may trim the block. Sorting, searching and sorted insertion share one folded comparison, so
 * a list must be in that order before it is searched or inserted into by order. The splitting
 * functions fill such arrays from a text.
 */
#include "core/containers/YStringArray.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/containers/YMergeSort.h"
#include "core/containers/YSortedBucket.h"
#include "core/text/YAccentFolding.h"
#include "core/text/YMatchScore.h"

YStringArray::YStringArray(YStringArray&& other) noexcept
    : items_(std::exchange(other.items_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      count_(std::exchange(other.count_, 0)) {}

// Changes only the block, never count_ or the strings. A capacity below the count would cut off
// live strings without destroying them, so callers drop those first. capacity_ is set last, so a
// failed reallocation leaves the old block and its capacity matching.
void YStringArray::Resize(int32_t capacity) {
  if (capacity == capacity_) return;
  if (capacity == 0) {
    std::free(items_);
    items_ = nullptr;
  } else {
    items_ = static_cast<YString*>(yarray_detail::ReallocateStorage(items_, static_cast<size_t>(capacity) * sizeof(YString)));
  }
  capacity_ = capacity;
}

void YStringArray::Add(const YString& source) { InsertAt(count_, source); }

void YStringArray::RemoveAt(int32_t index, YKeep keep, YShrink shrink) {
  if (index < 0 || index >= count_) yarray_detail::ThrowIndexOutOfRange();
  if (keep == YKeep::Destroy) items_[index].~YString();
  --count_;
  // The gap closes over the dead record bytewise. With count_ already lowered, count_ - index is
  // the number of later entries, 0 when the last one goes.
  std::memmove(static_cast<void*>(items_ + index), static_cast<const void*>(items_ + index + 1),
               static_cast<size_t>(count_ - index) * sizeof(YString));
  if (shrink == YShrink::Yes) Resize(yarray_detail::ShrunkCapacity(count_));
}

YString YStringArray::TakeAt(int32_t index, YShrink shrink) {
  if (index < 0 || index >= count_) yarray_detail::ThrowIndexOutOfRange();
  YString taken(std::move(items_[index]));
  // Destroy is right even though the text has moved out: the moved-from string is still a live
  // object whose destructor must run.
  RemoveAt(index, YKeep::Destroy, shrink);
  return taken;
}

void YStringArray::Clear() noexcept {
  if (items_ != nullptr) {
    for (int32_t i = 0; i < count_; ++i) items_[i].~YString();
    std::free(items_);
    items_ = nullptr;
    capacity_ = 0;
  }
  count_ = 0;
}

void YStringArray::Assign(const YStringArray& source) {
  if (&source == this) return;
  const int32_t count = source.count_;
  // Fits the source's count, not its capacity: 5 strings get 8 slots, whatever the source had
  // reserved. When this equals the present capacity, the existing block is reused.
  const int32_t capacity = yarray_detail::ShrunkCapacity(count);
  // A new block is had before anything is released, so a failure leaves the array as it was.
  YString* items = items_;
  if (capacity != capacity_) {
    items = capacity == 0 ? nullptr
                          : static_cast<YString*>(yarray_detail::ReallocateStorage(nullptr, static_cast<size_t>(capacity) * sizeof(YString)));
  }
  for (int32_t i = 0; i < count_; ++i) items_[i].~YString();
  if (items != items_) std::free(items_);
  items_ = items;
  capacity_ = capacity;
  // The slots are raw memory by now, so copies are constructed in place, not assigned.
  for (int32_t i = 0; i < count; ++i) new (items_ + i) YString(source.items_[i]);
  count_ = count;
}

// Picks the variant matching how each text is stored, 8-bit or 16-bit, so neither has to be
// converted first.
int32_t CompareStringsFolded(const YString& a, const YString& b) noexcept {
  constexpr int32_t kWhole = INT32_MAX;
  if (a.Is8Bit()) {
    return b.Is8Bit() ? CompareTextFoldedAA(a.Data8(), b.Data8(), kWhole) : CompareTextFoldedAW(a.Data8(), b.Data16(), kWhole);
  }
  return b.Is8Bit() ? CompareTextFoldedWA(a.Data16(), b.Data8(), kWhole) : CompareTextFoldedWW(a.Data16(), b.Data16(), kWhole);
}

void YStringArray::Sort() {
  MergeSortArray(items_, count_, [](const YString& a, const YString& b) { return CompareStringsFolded(a, b) < 0; });
}

void YStringArray::SortWith(int32_t (*compare)(const YString& a, const YString& b)) {
  // The merge asks whether the right-hand string goes first, so compare gets its arguments in list
  // order and only a positive result moves the right one ahead. A result of 0 keeps the order,
  // which makes the sort stable.
  MergeSortArray(items_, count_, [compare](const YString& right, const YString& left) { return compare(left, right) > 0; });
}

int32_t YStringArray::FindSorted(int32_t first, int32_t last, const YString& text) const noexcept {
  while (last >= first) {
    const int32_t middle = first + (last - first) / 2;
    // The order here is entry against text, the reverse of InsertSorted's: negative means the
    // entry is too low and the search goes on above it. Among several equal entries, the one
    // halving meets first is returned, not necessarily the lowest.
    const int32_t order = CompareStringsFolded(items_[middle], text);
    if (order == 0) return middle;
    if (order < 0) {
      first = middle + 1;
    } else {
      last = middle - 1;
    }
  }
  return -1;
}

int32_t YStringArray::InsertAt(int32_t index, const YString& source) {
  // Copied first: source may be an entry, and growing moves the records.
  YString copy(source);
  // A full array of 4 grows to 8; spare room is left as it is. This is the last step that can
  // throw, and no entry has shifted yet.
  Resize(yarray_detail::GrownCapacity(count_, capacity_));
  if (index < 0) index = 0;
  if (index > count_) index = count_;
  // The records are relocatable: the later ones move up as raw bytes.
  std::memmove(static_cast<void*>(items_ + index + 1), static_cast<const void*>(items_ + index),
               static_cast<size_t>(count_ - index) * sizeof(YString));
  // The slot still holds stale bytes of the entry that moved up. Assigning would treat them as a
  // live string and release a text its new slot now owns, so the string is constructed instead.
  new (items_ + index) YString(std::move(copy));
  ++count_;
  return index;
}

int32_t YStringArray::InsertSorted(const YString& text) {
  const int32_t index =
      ysortedbucket::SortedInsertIndex(count_, [&](int32_t i) { return CompareStringsFolded(text, items_[i]); });
  return InsertAt(index, text);
}

YString YStringArray::Concatenate() const {
  // Appending in slices keeps the number of appends (and block growths) low for many short entries.
  constexpr int32_t kSlice = 255;
  char16_t staging[kSlice];
  int32_t staged = 0;
  YString result;
  for (int32_t e = 0; e < count_; ++e) {
    const YString& entry = items_[e];
    for (int32_t i = 0; i < entry.Length(); ++i) {
      // Reading unit by unit lets 8-bit and 16-bit entries share one buffer. Slices run across
      // entry borders: 600 units in total go out as 255, 255 and a final 90.
      staging[staged++] = entry.At(i);
      if (staged == kSlice) {
        result.Append(staging, staged);
        staged = 0;
      }
    }
  }
  if (staged > 0) result.Append(staging, staged);
  return result;
}

void ClearNamedStringLists(YPointerArray<YNamedStringList>& lists, YKeep keep, YFreeStorage freeStorage) noexcept {
  lists.Clear(keep, freeStorage);
}

namespace {

// The one walk behind Split and SplitWords: a separator where a piece would begin adds the filler;
// a piece runs to the next separator, which it consumes, or to the end.
template <class IsSeparator>
void SplitText(const YString& text, YStringArray& target, const YString& filler, IsSeparator isSeparator) {
  // With ',' as separator, "a,,b," gives 'a', the filler, 'b'. The comma after a piece is consumed
  // with it, so only the second of two in a row adds a filler, and one closing the text after a
  // piece adds nothing. An empty text adds no entries, and existing entries of target stay.
  const int32_t length = text.Length();
  int32_t p = 0;
  while (p < length) {
    while (isSeparator(text.At(p))) {
      target.Add(filler);
      // The return keeps the inner loop from reading past the end when the text finishes in
      // separators.
      if (++p == length) return;
    }
    int32_t e = p;
    while (e < length && !isSeparator(text.At(e))) ++e;
    target.Add(text.Substring(p, e - p));
    if (e == length) return;
    p = e + 1;
  }
}

}  // namespace

void YString::Split(char16_t separator, YStringArray& target, const YString& filler) const {
  SplitText(*this, target, filler, [separator](char16_t unit) { return unit == separator; });
}

void YString::SplitWords(YStringArray& target, const YString& filler) const {
  SplitText(*this, target, filler, [](char16_t unit) { return unit <= 32; });
}

int32_t YStringArray::GetMatchScore(const YStringArray& other) const noexcept {
  // The leading :: is needed because the member's own name hides the free function here.
  return ::GetMatchScore({items_, static_cast<size_t>(count_)}, {other.items_, static_cast<size_t>(other.count_)});
}

void ShrinkStringArray(YStringArray& array, int32_t n, YKeep keep) {
  // An n equal to the count passes: no string is dropped, but spare storage is still trimmed.
  if (n > array.count_) return;
  const int32_t c = n < 0 ? 0 : n;
  if (keep == YKeep::Destroy) {
    for (int32_t i = c; i < array.count_; ++i) {
      array.items_[i].~YString();
      // An empty string takes the place of the destroyed one, so the slot holds a valid object
      // until the storage is trimmed.
      new (array.items_ + i) YString();
    }
  }
  array.count_ = c;
  array.Resize(yarray_detail::ShrunkCapacity(c));
}
