// The search rules every sorted array of the framework follows (the buckets of the hash maps,
// YStringArray::InsertSorted, YValueList::InsertSorted): where an entry is found and where a new one
// goes. Only the key comparison differs between them, so the callers pass it in as `compare(i)`: the
// sign of (the key looked for) - (the key of entry i). Buckets grow by yarray_detail::GrownCapacity
// with kInlineEntries as the threshold.
#pragma once

#include <cstdint>

namespace ysortedbucket {

// A bucket keeps up to this many entries inside itself before it moves to a heap block.
inline constexpr int32_t kInlineEntries = 4;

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

// The index InsertSorted uses among count sorted entries. Up to 7 entries a scan from the front is
// cheaper than halving: the first entry not below the new key (an equal one stays after it). Beyond
// that a key not below the last one (the common appending case) goes to the end, one not above the
// first to the front; anything else halves [a, b] with entry a below the key and entry b above it
// until they are neighbours (b is the place), an equal entry met on the way giving its own index.
template <class Compare>
int32_t SortedInsertIndex(int32_t count, Compare compare) noexcept {
  if (count <= 7) {
    int32_t index = 0;
    while (index < count && compare(index) > 0) ++index;
    return index;
  }
  if (compare(count - 1) >= 0) return count;
  if (compare(0) <= 0) return 0;
  int32_t a = 0;
  int32_t b = count - 1;
  while (b - a > 1) {
    const int32_t middle = a + (b - a) / 2;
    const int32_t c = compare(middle);
    if (c == 0) return middle;
    if (c > 0) {
      a = middle;
    } else {
      b = middle;
    }
  }
  return b;
}

}  // namespace ysortedbucket
