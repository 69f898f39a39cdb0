// YOwnedObjectMap: a small hash map from a 64-bit key to an object that the map owns and deletes
// through the object's virtual destructor (the icon cache keys its pictures by the address of their
// embedded bytes). Each bucket is a YPairArray: entries kept in ascending key order, searched by
// halving, four of them inside the bucket before it moves to a heap block.
//
//   YOwnedObjectMap<YBitmap> cache;                   // no buckets, nothing allocated
//   if (cache.Find(key) == nullptr) cache.Insert(key, new YBitmap);   // 32 buckets from here on
//
// The bucket count is set once, by the first insertion (32) or by Resize, and entries never move
// between buckets: resizing while entries exist keeps each where it is, so its users resize only an
// empty map. Insert does not replace an equal key; callers Find first. A map is not locked; its owner
// guards it.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/containers/YPointerArray.h"
#include "core/containers/YSortedBucket.h"

namespace yobjectmap_detail {
// malloc/realloc/free with std::bad_alloc on failure; the entries and buckets are moved bytewise.
void* Reallocate(void* block, size_t bytes);
void Free(void* block) noexcept;
}  // namespace yobjectmap_detail

// The hash the icon cache uses: the low 32 bits k of the key folded as k ^ (k >> 7), so keys that
// are addresses a few bytes apart still spread over the buckets.
struct YAddressKeyHash {
  uint32_t operator()(int64_t key) const noexcept {
    const auto k = static_cast<uint32_t>(static_cast<uint64_t>(key));
    return k ^ (k >> 7);
  }
};

// Bucket count and storage sizes: n itself below 3, else the smallest power of two not below n.
constexpr int32_t YObjectMapSize(int32_t n) noexcept {
  if (n < 3) return n;
  int32_t size = 4;
  while (size < n && size < (int32_t{1} << 30)) size *= 2;
  return size;
}

// One bucket. It owns its storage only: the objects belong to the map, which frees both. The bucket
// is a plain record that the map moves bytewise and then repairs (see RepairInlinePointer).
template <class T>
class YPairArray {
 public:
  struct Entry {
    int64_t key;
    T* object;
  };
  static constexpr int32_t kInlineEntries = ysortedbucket::kInlineEntries;

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool UsesInlineStorage() const noexcept { return capacity_ >= 1 && capacity_ <= kInlineEntries; }
  bool PointsAtOwnInlineStorage() const noexcept { return entries_ == inline_; }
  const Entry& operator[](int32_t i) const noexcept { return entries_[i]; }

  // An empty bucket without storage; also how the map clears fresh bucket slots.
  void Reset() noexcept {
    entries_ = nullptr;
    capacity_ = 0;
    count_ = 0;
  }
  // 0 frees a heap block; 1 to 4 use the inline storage; more use a heap block of n entries. The
  // count stays: callers never go below it.
  void SetCapacity(int32_t n);
  // Places the entry in key order (an equal key's position when the search meets one); returns the
  // index.
  int32_t InsertSorted(const Entry& entry);
  // The object stored under key, or null.
  T* Find(int64_t key) const noexcept {
    const int32_t i = ysortedbucket::Find(0, count_ - 1, [&](int32_t k) { return CompareKeys(key, entries_[k].key); });
    return i < 0 ? nullptr : entries_[i].object;
  }
  // Deletes the objects unless keepObjects, frees the storage; the bucket is empty afterwards.
  void Empty(bool keepObjects) noexcept;
  // After the bucket was moved bytewise: inline storage is named by its new address.
  void RepairInlinePointer() noexcept {
    if (UsesInlineStorage()) entries_ = inline_;
  }

 private:
  static int32_t CompareKeys(int64_t a, int64_t b) noexcept { return a < b ? -1 : (a > b ? 1 : 0); }

  Entry* entries_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  Entry inline_[kInlineEntries];
};

template <class T, class Hash = YAddressKeyHash>
class YOwnedObjectMap {
  static_assert(std::has_virtual_destructor_v<T>, "the map deletes its objects through their virtual destructor");

 public:
  using Bucket = YPairArray<T>;
  static constexpr int32_t kFirstBucketCount = 32;

  YOwnedObjectMap() noexcept = default;
  YOwnedObjectMap(const YOwnedObjectMap&) = delete;
  YOwnedObjectMap& operator=(const YOwnedObjectMap&) = delete;
  // Deletes every object and frees all storage.
  ~YOwnedObjectMap() { Clear(false, true); }

  // The object stored under key, or null. A map that never had an insertion allocates nothing here.
  T* Find(int64_t key) const noexcept {
    if (bucketCount_ <= 0) return nullptr;
    return buckets_[BucketIndexOf(key)].Find(key);
  }
  // Takes ownership of object. The first insertion makes 32 buckets.
  void Insert(int64_t key, T* object);
  // Sets the bucket count to YObjectMapSize(n). Growing adds empty buckets; shrinking deletes the
  // objects of the dropped buckets and fits the storage.
  void Resize(int32_t n);
  // Room for YObjectMapSize(n) buckets.
  void ReserveBuckets(int32_t n);
  // Bucket storage fitted to the bucket count (freed at 0).
  void ShrinkBuckets();
  // Every bucket emptied and its storage freed, the objects deleted unless keepObjects (their owner
  // then is whoever kept their pointers); with freeStorage the bucket array is freed too. The bucket
  // count becomes 0; the entry count is left to the caller, as the exit handlers of static maps
  // reset it themselves.
  void Clear(bool keepObjects, bool freeStorage) noexcept;

  int32_t EntryCount() const noexcept { return entryCount_; }
  int32_t BucketCount() const noexcept { return bucketCount_; }
  int32_t BucketCapacity() const noexcept { return bucketCapacity_; }
  int32_t Mask() const noexcept { return mask_; }
  const Bucket& GetBucket(int32_t i) const noexcept { return buckets_[i]; }
  int32_t BucketIndexOf(int64_t key) const noexcept {
    return static_cast<int32_t>(Hash{}(key) & static_cast<uint32_t>(mask_));
  }

 private:
  // Reallocates the bucket array to capacity buckets (freed at 0) and repairs moved buckets.
  void MoveBuckets(int32_t capacity);

  Bucket* buckets_ = nullptr;
  int32_t bucketCapacity_ = 0;
  int32_t bucketCount_ = 0;
  int32_t mask_ = 0;
  int32_t entryCount_ = 0;
};

// ---- YPairArray ----

template <class T>
void YPairArray<T>::SetCapacity(int32_t n) {
  if (n <= 0) {
    if (capacity_ > kInlineEntries) yobjectmap_detail::Free(entries_);
    entries_ = nullptr;
    capacity_ = 0;
  } else if (n > kInlineEntries) {
    if (capacity_ > kInlineEntries) {
      entries_ = static_cast<Entry*>(yobjectmap_detail::Reallocate(entries_, static_cast<size_t>(n) * sizeof(Entry)));
    } else {
      auto* block = static_cast<Entry*>(yobjectmap_detail::Reallocate(nullptr, static_cast<size_t>(n) * sizeof(Entry)));
      if (count_ > 0) std::memcpy(block, entries_, static_cast<size_t>(count_) * sizeof(Entry));
      entries_ = block;
    }
    capacity_ = n;
  } else {
    if (capacity_ > kInlineEntries) {
      std::memcpy(inline_, entries_, static_cast<size_t>(n) * sizeof(Entry));
      yobjectmap_detail::Free(entries_);
    }
    entries_ = inline_;
    capacity_ = n;
  }
}

template <class T>
int32_t YPairArray<T>::InsertSorted(const Entry& entry) {
  const int32_t index =
      ysortedbucket::SortedInsertIndex(count_, [&](int32_t i) { return CompareKeys(entry.key, entries_[i].key); });
  const int32_t needed = yarray_detail::GrownCapacity(count_, capacity_, kInlineEntries);
  if (needed != capacity_) SetCapacity(needed);
  if (index < count_) {
    std::memmove(&entries_[index + 1], &entries_[index], static_cast<size_t>(count_ - index) * sizeof(Entry));
  }
  entries_[index] = entry;
  ++count_;
  return index;
}

template <class T>
void YPairArray<T>::Empty(bool keepObjects) noexcept {
  if (capacity_ <= 0) {
    Reset();
    return;
  }
  for (int32_t i = 0; i < count_; ++i) {
    T* object = entries_[i].object;
    entries_[i].object = nullptr;
    if (!keepObjects) delete object;
  }
  if (capacity_ > kInlineEntries) yobjectmap_detail::Free(entries_);
  Reset();
}

// ---- YOwnedObjectMap ----

template <class T, class Hash>
void YOwnedObjectMap<T, Hash>::Insert(int64_t key, T* object) {
  if (bucketCount_ <= 0) Resize(kFirstBucketCount);
  buckets_[BucketIndexOf(key)].InsertSorted({key, object});
  ++entryCount_;
}

template <class T, class Hash>
void YOwnedObjectMap<T, Hash>::Resize(int32_t n) {
  const int32_t b = YObjectMapSize(n);
  if (bucketCount_ < b) {
    ReserveBuckets(b);
    for (int32_t i = bucketCount_; i < b; ++i) buckets_[i].Reset();
    bucketCount_ = b;
    mask_ = b - 1;
    return;
  }
  const int32_t kept = b > 0 ? b : 0;
  for (int32_t i = kept; i < bucketCount_; ++i) buckets_[i].Empty(false);
  bucketCount_ = kept;
  mask_ = b - 1;
  ShrinkBuckets();
}

template <class T, class Hash>
void YOwnedObjectMap<T, Hash>::ReserveBuckets(int32_t n) {
  const int32_t c = YObjectMapSize(n);
  if (bucketCapacity_ >= c) return;
  MoveBuckets(c);
}

template <class T, class Hash>
void YOwnedObjectMap<T, Hash>::ShrinkBuckets() {
  const int32_t c = YObjectMapSize(bucketCount_);
  if (bucketCapacity_ == c) return;
  MoveBuckets(c);
}

template <class T, class Hash>
void YOwnedObjectMap<T, Hash>::MoveBuckets(int32_t capacity) {
  if (capacity <= 0) {
    yobjectmap_detail::Free(buckets_);
    buckets_ = nullptr;
    bucketCapacity_ = 0;
    return;
  }
  // A bucket is a plain record (std::is_trivially_copyable), so realloc may move it; only a bucket on
  // its inline storage still names the old address afterwards.
  static_assert(std::is_trivially_copyable_v<Bucket>);
  buckets_ = static_cast<Bucket*>(yobjectmap_detail::Reallocate(buckets_, static_cast<size_t>(capacity) * sizeof(Bucket)));
  bucketCapacity_ = capacity;
  for (int32_t i = 0; i < bucketCount_ && i < capacity; ++i) buckets_[i].RepairInlinePointer();
}

template <class T, class Hash>
void YOwnedObjectMap<T, Hash>::Clear(bool keepObjects, bool freeStorage) noexcept {
  // Bucket heap blocks are freed even when the objects are kept: the buckets are reset below either
  // way, so a block left behind could never be reached again.
  for (int32_t i = 0; i < bucketCount_; ++i) buckets_[i].Empty(keepObjects);
  bucketCount_ = 0;
  if (freeStorage) {
    yobjectmap_detail::Free(buckets_);
    buckets_ = nullptr;
    bucketCapacity_ = 0;
  }
}
