// The rules every small sorted bucket of the framework's hash maps follows (YStringItemArray of
// YStringMap, YPairArray of YOwnedObjectMap): where an entry is found, where a new one goes, and how
// the storage grows. Only the key comparison differs between them, so the buckets pass it in as
// `compare(i)`: the sign of (the key looked for) - (the key of entry i).
#pragma once

#include <cstdint>

namespace ysortedbucket {

// A bucket keeps up to this many entries inside itself before it moves to a heap block.
inline constexpr int32_t kInlineEntries = 4;

// The capacity a bucket of count entries needs to take one more: count + 1 while that stays inline,
// then the next power of two above count (8, 16, ...), so an appending bucket reallocates log n times.
constexpr int32_t GrownCapacity(int32_t count) noexcept {
  if (count < kInlineEntries) return count + 1;
  int32_t capacity = 8;
  while (capacity <= count) capacity *= 2;
  return capacity;
}

// Index of an entry among first..last whose key equals the one looked for (halving search), or -1.
template <class Compare>
int32_t Find(int32_t first, int32_t last, Compare compare) noexcept {
  while (first <= last) {
    const int32_t middle = first + ((last - first) >> 1);
    const int32_t c = compare(middle);
    if (c == 0) return middle;
    if (c < 0) {
      last = middle - 1;
    } else {
      first = middle + 1;
    }
  }
  return -1;
}

// Where the key goes among first..last: the position of an equal key met on the way, else the first
// position whose key is greater (last + 1 when there is none).
template <class Compare>
int32_t InsertPosition(int32_t first, int32_t last, Compare compare) noexcept {
  int32_t end = last + 1;
  while (first < end) {
    const int32_t middle = first + ((end - first) >> 1);
    const int32_t c = compare(middle);
    if (c == 0) return middle;
    if (c < 0) {
      end = middle;
    } else {
      first = middle + 1;
    }
  }
  return first;
}

// The index InsertSorted uses in a bucket of count entries. Up to 7 entries a scan from the front is
// cheaper than halving; beyond that a key not below the last one (the common appending case) goes
// straight to the end, anything else is found by halving.
template <class Compare>
int32_t SortedInsertIndex(int32_t count, Compare compare) noexcept {
  if (count <= 7) {
    int32_t index = 0;
    while (index < count && compare(index) > 0) ++index;
    return index;
  }
  if (compare(count - 1) >= 0) return count;
  return InsertPosition(0, count - 1, compare);
}

}  // namespace ysortedbucket
