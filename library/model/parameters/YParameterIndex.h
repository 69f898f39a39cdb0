// YParameterIndex: the host table's look-up structures. YParameterNameIndex finds a row by its
// 8-bit key, YParameterPointerIndex by its parameter object; YParameterLookups holds both with the
// word cache of the similarity search. All are built once per table and dropped with it.
//
//   YParameterNameIndex names;
//   names.Reset(rowCount);                       // power-of-two bucket count from the row count
//   names.Insert(row.GetKey(), row.GetIndex());  // every row, in row order
//   if (const int32_t* index = names.Find("Band 1 - Gain")) ...
//
// Buckets are small arrays kept sorted (keys byte-wise as unsigned bytes, pointers by value) with
// four entries in place, searched by halving. The name index hashes keys so that names differing
// only in ASCII letter case share a bucket; the comparison inside the bucket is exact.
// Ownership: the indexes point at the keys, which the table's name pool owns; they never outlive
// the table. Threads: none of their own; the plug-in builds and reads them under its table lock.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YInlineArray.h"
#include "core/containers/YSortedBucket.h"
#include "core/containers/YStringArray.h"

// Jenkins' one-at-a-time hash over the key, each byte read as a signed 8-bit number with 32 added
// to 'A'-'Z' and its low 16 bits added in. The empty key hashes to 0.
uint32_t HashParameterKey(const char* key) noexcept;
// The smallest power of two not below rows; rows itself for 0, 1 and 2.
int32_t ParameterIndexBucketCount(int32_t rows) noexcept;

namespace yparameter_index {

// The bucket array both indexes share; Compare(i) is the sign of (sought) - (entry i).
template <class Entry>
class BucketTable {
 public:
  using Bucket = YInlineArray<Entry, ysortedbucket::kInlineEntries, false>;

  void Reset(int32_t bucketCount) {
    Clear();
    if (bucketCount <= 0) return;
    buckets_ = std::make_unique<Bucket[]>(static_cast<size_t>(bucketCount));
    bucketCount_ = bucketCount;
    mask_ = static_cast<uint32_t>(bucketCount - 1);
  }
  void Clear() noexcept {
    buckets_.reset();
    bucketCount_ = 0;
    mask_ = 0;
    count_ = 0;
  }
  int32_t BucketCount() const noexcept { return bucketCount_; }
  int32_t Count() const noexcept { return count_; }
  const Bucket& BucketAt(int32_t bucket) const noexcept { return buckets_[bucket]; }
  uint32_t Mask() const noexcept { return mask_; }

  template <class Compare>
  void Insert(uint32_t slot, const Entry& entry, Compare compare) {
    Bucket& bucket = buckets_[slot & mask_];
    const int32_t count = bucket.Count();
    const int32_t grown = yarray_detail::GrownCapacity(count, bucket.Capacity(), ysortedbucket::kInlineEntries);
    if (grown != bucket.Capacity()) bucket.SetCapacity(grown);
    const int32_t at = ysortedbucket::SortedInsertIndex(count, [&](int32_t i) { return compare(bucket[i]); });
    Entry* items = bucket.Items();
    for (int32_t i = count; i > at; --i) items[i] = items[i - 1];
    items[at] = entry;
    bucket.SetCount(count + 1);
    ++count_;
  }

  template <class Compare>
  const Entry* Find(uint32_t slot, Compare compare) const noexcept {
    if (bucketCount_ == 0) return nullptr;
    const Bucket& bucket = buckets_[slot & mask_];
    const int32_t found = ysortedbucket::Find(0, bucket.Count() - 1, [&](int32_t i) { return compare(bucket[i]); });
    return found >= 0 ? &bucket[found] : nullptr;
  }

 private:
  std::unique_ptr<Bucket[]> buckets_;
  int32_t bucketCount_ = 0;
  uint32_t mask_ = 0;
  int32_t count_ = 0;
};

}  // namespace yparameter_index

class YParameterNameIndex {
 public:
  struct Entry {
    const char* key;  // the row's key, owned by the table's name pool
    uint32_t hash;
    int32_t index;
  };

  // Empties the index and gives it the bucket count for rowCount rows.
  void Reset(int32_t rowCount) { table_.Reset(ParameterIndexBucketCount(rowCount)); }
  void Clear() noexcept { table_.Clear(); }
  // key must stay alive while the index holds it. Throws std::bad_alloc, the index unchanged.
  void Insert(const char* key, int32_t index);
  // The row index of the entry whose key equals key exactly, or null.
  [[nodiscard]] const int32_t* Find(const char* key) const noexcept;

  int32_t Count() const noexcept { return table_.Count(); }
  int32_t BucketCount() const noexcept { return table_.BucketCount(); }
  // Inspection: the entries of one bucket in their sorted order.
  int32_t BucketSize(int32_t bucket) const noexcept { return table_.BucketAt(bucket).Count(); }
  const Entry& BucketEntry(int32_t bucket, int32_t i) const noexcept { return table_.BucketAt(bucket)[i]; }

 private:
  yparameter_index::BucketTable<Entry> table_;
};

class YParameterPointerIndex {
 public:
  struct Entry {
    const void* parameter;
    int32_t index;
  };

  void Reset(int32_t rowCount) { table_.Reset(ParameterIndexBucketCount(rowCount)); }
  void Clear() noexcept { table_.Clear(); }
  void Insert(const void* parameter, int32_t index);
  [[nodiscard]] const int32_t* Find(const void* parameter) const noexcept;
  int32_t Count() const noexcept { return table_.Count(); }
  int32_t BucketCount() const noexcept { return table_.BucketCount(); }
  // The bucket of a pointer before masking: its low 32 bits folded with themselves shifted by 7
  // (objects are aligned, so the lowest bits alone would crowd a few buckets).
  static uint32_t Slot(const void* parameter) noexcept;

 private:
  yparameter_index::BucketTable<Entry> table_;
};

// What the plug-in keeps beside its built table.
struct YParameterLookups {
  YParameterNameIndex names;
  YParameterPointerIndex parameters;
  // The words of each row's key, for the similarity search; empty until it first runs.
  std::unique_ptr<YStringArray[]> words;
  int32_t wordRows = 0;

  void Clear() noexcept {
    names.Clear();
    parameters.Clear();
    words.reset();
    wordRows = 0;
  }
};
