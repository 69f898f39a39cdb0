/*
 * Picks one of 32 sorted buckets by key hash and leaves ordering and searching to that bucket. A
 * bucketCount_ of 0 makes lookups and removals stop early, even while buckets_ still holds storage
 * and old entries. Insert brings the table back into use through CreateTable.
 */
#include "core/containers/YStringHashTable.h"

void YStringHashTable::CreateTable() {
  if (bucketCount_ != 0) return;
  if (buckets_ == nullptr) {
    buckets_ = new Bucket[kBucketCount];
    bucketCapacity_ = kBucketCount;
  } else {
    // Entries kept by an earlier Clear go now: the table is about to be filled again.
    for (int32_t i = 0; i < bucketCapacity_; ++i) buckets_[i].Empty(true);
  }
  bucketCount_ = kBucketCount;
}

// Callers make sure bucketCount_ is not 0 first: 32 gives the mask 31, so hash 69 selects bucket
// 5, but 0 would give a mask of all ones.
YStringHashTable::Bucket& YStringHashTable::BucketOf(const YString& key) const noexcept {
  return buckets_[HashStringMapKey(key) & static_cast<uint32_t>(bucketCount_ - 1)];
}

void YStringHashTable::Insert(const YString& key, void* value) {
  CreateTable();
  BucketOf(key).InsertSorted(key, value);
  ++entryCount_;
}

void* YStringHashTable::Find(const YString& key) const noexcept {
  if (bucketCount_ == 0) return nullptr;
  const Bucket& bucket = BucketOf(key);
  const int32_t index = FindStringItem(0, bucket.Count() - 1, bucket, key);
  return index >= 0 ? bucket[index].value : nullptr;
}

bool YStringHashTable::Remove(const YString& key) {
  if (bucketCount_ == 0) return false;
  Bucket& bucket = BucketOf(key);
  const int32_t index = FindStringItem(0, bucket.Count() - 1, bucket, key);
  if (index < 0) return false;
  bucket.RemoveAt(index, true, true);
  --entryCount_;
  return true;
}

void YStringHashTable::Clear(YKeep keep, YFreeStorage freeStorage) noexcept {
  if (buckets_ != nullptr) {
    // Values are the owner's: Empty(true) never deletes them, it releases the keys only.
    if (keep == YKeep::Destroy) {
      // Runs to the capacity because entries kept by an earlier Clear remain while the count is 0.
      for (int32_t i = 0; i < bucketCapacity_; ++i) buckets_[i].Empty(true);
    }
    if (freeStorage == YFreeStorage::Yes) {
      delete[] buckets_;
      buckets_ = nullptr;
      bucketCapacity_ = 0;
    }
  }
  bucketCount_ = 0;
  entryCount_ = 0;
}
