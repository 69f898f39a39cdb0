/*
 * Turns a key or a pointer into a slot number and orders the entries that share a bucket. Insert
 * and Find of each index take the same path: compute the slot, then let the bucket table search
 * the sorted bucket with a three-way comparison. Both must use the same hash and comparison,
 * because a bucket sorted in another order cannot be searched by halving.
 */
#include "model/parameters/YParameterIndex.h"

#include <cstring>

uint32_t HashParameterKey(const char* key) noexcept {
  uint32_t h = 0;
  for (const char* p = key; *p != 0; ++p) {
    int32_t c = static_cast<int8_t>(*p);
    if (c >= 'A' && c <= 'Z') c += 32;
    // The signed read matters from 0x80 up: byte 0xE9 is -23 here and adds 65513, not 233.
    h += static_cast<uint16_t>(c);
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

int32_t ParameterIndexBucketCount(int32_t rows) noexcept {
  if (rows <= 2) return rows < 0 ? 0 : rows;
  // The table masks slots with count - 1, which reaches every bucket only for a power of two; 5
  // rows give 8 buckets.
  int32_t count = 4;
  while (count < rows) count *= 2;
  return count;
}

namespace {

int32_t CompareBytes(const char* a, const char* b) noexcept {
  // strcmp compares as unsigned bytes, the order the buckets keep.
  const int32_t c = std::strcmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int32_t ComparePointers(const void* a, const void* b) noexcept {
  // Compared as integers, because < on pointers to unrelated objects has no guaranteed order.
  const auto x = reinterpret_cast<uintptr_t>(a);
  const auto y = reinterpret_cast<uintptr_t>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

void YParameterNameIndex::Insert(const char* key, int32_t index) {
  const uint32_t hash = HashParameterKey(key);
  // An equal key is not replaced; the table adds a second entry beside it.
  table_.Insert(hash, Entry{key, hash, index}, [key](const Entry& e) { return CompareBytes(key, e.key); });
}

const int32_t* YParameterNameIndex::Find(const char* key) const noexcept {
  const uint32_t hash = HashParameterKey(key);
  const Entry* e = table_.Find(hash, [key](const Entry& entry) { return CompareBytes(key, entry.key); });
  // Points into the bucket, so a later Insert can shift or move what it refers to.
  return e != nullptr ? &e->index : nullptr;
}

uint32_t YParameterPointerIndex::Slot(const void* parameter) noexcept {
  const auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parameter));
  // With 8 buckets, 0x1000 and 0x1080 would both mask to 0; folded they give 0 and 1.
  return low ^ (low >> 7);
}

void YParameterPointerIndex::Insert(const void* parameter, int32_t index) {
  table_.Insert(Slot(parameter), Entry{parameter, index},
                [parameter](const Entry& e) { return ComparePointers(parameter, e.parameter); });
}

const int32_t* YParameterPointerIndex::Find(const void* parameter) const noexcept {
  const Entry* e =
      table_.Find(Slot(parameter), [parameter](const Entry& entry) { return ComparePointers(parameter, entry.parameter); });
  return e != nullptr ? &e->index : nullptr;
}
