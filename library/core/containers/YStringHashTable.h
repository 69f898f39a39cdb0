// YStringHashTable: a hash table of YString keys with an untyped value each (a pointer or an
// integer the owner gives meaning to; the table never frees it). Its buckets are the small sorted
// arrays of YStringMap (YStringItemArray: four entries inside the bucket, a heap block beyond), its
// keys compare and hash like YStringMap's (accents and ASCII case ignored).
//
//   YStringHashTable table;
//   table.Insert(YString("Gain"), &gainRow);
//   table.Find(YString("gain"));                     // &gainRow
//   table.Clear(YKeep::Destroy, YFreeStorage::Yes);  // keys released, every block freed
//
// Clear with YKeep::Keep is for an owner that still walks the entries (GetBucket) after emptying
// the table: the entries stay in their buckets until the next Insert or the destructor releases
// them, but the table counts no bucket and finds nothing. One thread at a time.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/containers/YStringMap.h"
#include "core/text/YString.h"

class YStringHashTable {
 public:
  using Bucket = YStringItemArray<void*>;
  static constexpr int32_t kBucketCount = 32;

  YStringHashTable() noexcept = default;
  YStringHashTable(const YStringHashTable&) = delete;
  YStringHashTable& operator=(const YStringHashTable&) = delete;
  ~YStringHashTable() { Clear(YKeep::Destroy, YFreeStorage::Yes); }

  // Adds an entry beside any equal key. The first insertion makes the bucket table.
  void Insert(const YString& key, void* value);
  // The value of an entry with the key, or null.
  void* Find(const YString& key) const noexcept;
  // Removes one entry with the key; false when there is none.
  bool Remove(const YString& key);

  // Empties the table; the bucket count becomes 0 in every case. YKeep::Destroy: every key is
  // released (set back to the empty string) and each bucket left without storage, its heap block
  // freed. YKeep::Keep: the entries stay where they are (see the head of this file).
  // YFreeStorage::Yes: the bucket array itself is freed too (kept entries are released with it).
  void Clear(YKeep keep, YFreeStorage freeStorage) noexcept;

  int32_t EntryCount() const noexcept { return entryCount_; }
  int32_t BucketCount() const noexcept { return bucketCount_; }
  // The bucket array's size, also while the bucket count is 0 after a Clear without freeing.
  int32_t BucketCapacity() const noexcept { return bucketCapacity_; }
  const Bucket& GetBucket(int32_t i) const noexcept { return buckets_[i]; }

 private:
  void CreateTable();
  Bucket& BucketOf(const YString& key) const noexcept;

  Bucket* buckets_ = nullptr;
  int32_t bucketCapacity_ = 0;
  int32_t bucketCount_ = 0;
  int32_t entryCount_ = 0;
};
