/*
 * Encodes units to bytes through a hash of small sorted buckets, built from a code page's table on
 * the first call of Reverse. Build feeds the 128 table entries to Insert, which keeps the buckets
 * ordered so that Find can search them by halves. GetCodePage hands out the shared page records.
 */
#include "core/codecs/YCodePage.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

void YCodePageReverseMap::Clear() noexcept {
  if (buckets_ != nullptr) {
    for (int32_t i = 0; i < bucketCount_; ++i) {
      // Up to four pairs live inside the bucket itself, so only a larger capacity owns a heap
      // block.
      if (buckets_[i].capacity > 4) std::free(buckets_[i].entries);
    }
    delete[] buckets_;
  }
  buckets_ = nullptr;
  bucketCount_ = 0;
  mask_ = 0;
  entryCount_ = 0;
}

void YCodePageReverseMap::Build(const char16_t* table) {
  Clear();
  buckets_ = new YCodePageBucket[kBucketCount];
  bucketCount_ = kBucketCount;
  mask_ = kBucketCount - 1;
  for (int32_t i = 0; i < 128; ++i) Insert(table[i], static_cast<uint8_t>(0x80 + i));
}

void YCodePageReverseMap::Insert(char16_t unit, uint8_t byte) {
  YCodePageBucket& bucket = buckets_[unit & mask_];
  if (bucket.count == bucket.capacity) {
    // Capacity goes 0, 4, 8, 16: the fifth pair causes the first allocation. A failed one throws
    // before the bucket is changed, so Clear can still release it.
    if (bucket.capacity < 4) {
      bucket.entries = bucket.inlineEntries;
      bucket.capacity = 4;
    } else {
      // The next power of two; the pairs leave the inline room for good.
      int32_t grown = bucket.capacity * 2;
      auto* block = static_cast<YCodePagePair*>(std::malloc(sizeof(YCodePagePair) * static_cast<size_t>(grown)));
      if (block == nullptr) throw std::bad_alloc();
      std::memcpy(block, bucket.entries, sizeof(YCodePagePair) * static_cast<size_t>(bucket.count));
      if (bucket.capacity > 4) std::free(bucket.entries);
      bucket.entries = block;
      bucket.capacity = grown;
    }
  }
  // After any equal units, so that the first byte of a shared unit stays first.
  int32_t at = bucket.count;
  while (at > 0 && bucket.entries[at - 1].unit > unit) {
    bucket.entries[at] = bucket.entries[at - 1];
    --at;
  }
  bucket.entries[at] = YCodePagePair{unit, byte};
  ++bucket.count;
  ++entryCount_;
}

int32_t YCodePageReverseMap::Find(char16_t unit) const noexcept {
  if (buckets_ == nullptr) return -1;
  // Unit 0x20AC falls in bucket 0x20AC & 31 = 12. An empty bucket starts with high at -1 and skips
  // the loop.
  const YCodePageBucket& bucket = buckets_[unit & mask_];
  int32_t low = 0;
  int32_t high = bucket.count - 1;
  while (low <= high) {
    int32_t mid = (low + high) >> 1;
    char16_t u = bucket.entries[mid].unit;
    if (u == unit) return bucket.entries[mid].byte;
    if (u < unit) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return -1;
}

const YCodePageReverseMap& YCodePage::Reverse() const {
  // If Build throws, call_once leaves the flag unset; the next call builds again, and its Clear
  // drops the partial map.
  std::call_once(reverseOnce_, [this] { reverse_.Build(data_->table); });
  return reverse_;
}

namespace {

template <size_t... I>
std::array<YCodePage, sizeof...(I)> MakePages(std::index_sequence<I...>) {
  return {YCodePage(kCodePageData[I])...};
}

}  // namespace

YCodePage& GetCodePage(int32_t index) {
  // Built on first use, so any static initialiser may reach it whatever the order of the units.
  static std::array<YCodePage, kCodePageCount> pages = MakePages(std::make_index_sequence<kCodePageCount>());
  // The index is not checked: it must lie in 0 .. kCodePageCount - 1.
  return pages[static_cast<size_t>(index)];
}
