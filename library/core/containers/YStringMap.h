// YStringMap: the hash map keyed by YString, with 32 buckets and keys that ignore accents and the
// case of ASCII letters. Each bucket (YStringItemArray) is a small array kept sorted by key that
// holds up to 4 entries inside itself and moves to a heap block beyond that.
//
// Two entry forms are in use: pointer values (YStringMap<T*>; owning maps delete their objects
// through the virtual destructor when an entry is removed without the keep flag) and text values
// (YStringMap<YString>, with Set and FindText). Equal keys may occur more than once: Insert never
// replaces, and Find returns one of them. A map is not locked; its owner guards it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "core/containers/YPointerArray.h"
#include "core/containers/YSortedBucket.h"
#include "core/text/YString.h"

template <class Value>
struct YStringMapEntry {
  YString key;
  Value value;
};

// Hash of a key: one-at-a-time over the units after accent folding and 'A'-'Z' -> 'a'-'z', so keys
// that compare equal always select the same bucket. 8-bit keys are read as Latin-1.
uint32_t HashStringMapKey(const YString& key) noexcept;
// The key order: accent-folded, ASCII case-insensitive, whatever the storage kinds.
int32_t CompareStringMapKeys(const YString& a, const YString& b) noexcept;

class YXMLItem;
// Tears a settings tree down and returns its root to the item pool (settings trees are pool
// records, never heap objects, so maps of trees must not delete them).
void DestroyXMLTree(YXMLItem* root) noexcept;

namespace ystringmap_detail {
[[noreturn]] void ThrowIndexOutOfRange();
void* AllocateEntries(size_t bytes);
void FreeEntries(void* block) noexcept;

// Owning pointer maps delete their objects; text values are released with the entry itself.
template <class Value>
void DeleteValue(Value& value) noexcept {
  if constexpr (std::is_pointer_v<Value>) {
    using Object = std::remove_cv_t<std::remove_pointer_t<Value>>;
    if constexpr (std::is_same_v<Object, YXMLItem>) {
      DestroyXMLTree(value);
      value = nullptr;
    } else if constexpr (!std::is_void_v<Object>) {
      delete value;
      value = nullptr;
    }
  }
}
}  // namespace ystringmap_detail

template <class Value>
class YStringItemArray {
 public:
  using Entry = YStringMapEntry<Value>;
  static constexpr int32_t kInlineEntries = ysortedbucket::kInlineEntries;

  YStringItemArray() noexcept = default;
  YStringItemArray(const YStringItemArray&) = delete;
  YStringItemArray& operator=(const YStringItemArray&) = delete;
  // Releases the keys (and text values); pointer values are left to the owner.
  ~YStringItemArray() { Empty(true); }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool UsesInlineStorage() const noexcept { return capacity_ >= 1 && capacity_ <= kInlineEntries; }
  Entry& operator[](int32_t i) noexcept { return entries_[i]; }
  const Entry& operator[](int32_t i) const noexcept { return entries_[i]; }

  // 0 frees any heap block; 1 to 4 use the inline storage; more use a heap block of n entries.
  // Entries that no longer fit are released.
  void SetCapacity(int32_t n);
  // Places the entry in key order (before an equal key); returns its index.
  int32_t InsertSorted(const YString& key, const Value& value);
  // Inserts at index (clipped to 0..count); returns the index used.
  int32_t InsertAt(int32_t index, const YString& key, const Value& value);
  // Appends the entry (InsertAt at the count); returns its index.
  int32_t Add(const YString& key, const Value& value) { return InsertAt(count_, key, value); }
  // Throws "Index out of range." for a bad index. Unless keep, the value object is deleted; the
  // key is always released. With shrink the storage follows the count (inline again at 4).
  void RemoveAt(int32_t index, bool keep, bool shrink);
  // Releases every entry (deleting value objects unless keep) and frees the storage.
  void Empty(bool keep) noexcept;
  // For buckets of settings trees: unless keep, destroys each tree (its items back to their pool);
  // the keys are always released. With freeStorage a heap block is freed (else the storage is kept
  // for reuse). The count becomes 0.
  void DeleteXMLTrees(bool keep, bool freeStorage) noexcept
    requires std::is_same_v<Value, YXMLItem*>;

 private:
  Entry* InlineEntries() noexcept { return std::launder(reinterpret_cast<Entry*>(inline_)); }
  // Releases every entry (deleting value objects unless keep); the storage stays.
  void ReleaseEntries(bool keep) noexcept;
  void FreeStorage() noexcept;
  // Moves the first n entries from one storage to another (the source entries are destroyed).
  static void Relocate(Entry* to, Entry* from, int32_t n) noexcept {
    for (int32_t i = 0; i < n; ++i) {
      new (&to[i]) Entry(std::move(from[i]));
      from[i].~Entry();
    }
  }

  Entry* entries_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  alignas(Entry) unsigned char inline_[kInlineEntries * sizeof(Entry)];
};

// Index of an entry whose key equals key among the entries first..last (halving search), or -1.
template <class Value>
int32_t FindStringItem(int32_t first, int32_t last, const YStringItemArray<Value>& bucket, const YString& key) noexcept {
  if (first < 0) first = 0;
  if (last > bucket.Count() - 1) last = bucket.Count() - 1;
  return ysortedbucket::Find(first, last, [&](int32_t i) { return CompareStringMapKeys(key, bucket[i].key); });
}

// The same for text-valued buckets.
inline int32_t FindStringPairItem(int32_t first, int32_t last, const YStringItemArray<YString>& bucket,
                                  const YString& key) noexcept {
  return FindStringItem(first, last, bucket, key);
}

// Where key goes among the entries first..last: the position of an equal key, else the first
// position whose key is greater (last + 1 when there is none).
template <class Value>
int32_t FindStringItemInsertPosition(int32_t first, int32_t last, const YStringItemArray<Value>& bucket,
                                     const YString& key) noexcept {
  if (first < 0) first = 0;
  if (last > bucket.Count() - 1) last = bucket.Count() - 1;
  return ysortedbucket::InsertPosition(first, last,
                                       [&](int32_t i) { return CompareStringMapKeys(key, bucket[i].key); });
}

template <class Value>
class YStringMap {
 public:
  using Bucket = YStringItemArray<Value>;
  static constexpr int32_t kBucketCount = 32;

  YStringMap() noexcept = default;
  YStringMap(const YStringMap&) = delete;
  YStringMap& operator=(const YStringMap&) = delete;
  // Frees the table and the keys; value objects of pointer maps are left to the owner
  // (owning maps call DeleteAll first).
  ~YStringMap() { Clear(true, true); }

  // The stored pointer, or null. A map that never had an insertion allocates nothing here.
  Value Find(const YString& key) const noexcept
    requires std::is_pointer_v<Value>
  {
    const Value* found = FindValue(key);
    return found != nullptr ? *found : nullptr;
  }
  // The stored text, valid until the entry is removed or the map changes; null when absent.
  const YString* FindText(const YString& key) const noexcept
    requires std::is_same_v<Value, YString>
  {
    return FindValue(key);
  }
  const Value* FindValue(const YString& key) const noexcept;

  // Adds an entry beside any equal key (no replacement).
  void Insert(const YString& key, const Value& value);
  void Set(const YString& name, const YString& value)
    requires std::is_same_v<Value, YString>
  {
    Insert(name, value);
  }
  // Removes the first entry found with the key; its value object is deleted unless keep.
  void Remove(const YString& key, bool keep);

  // Empties every bucket (value objects deleted unless keepObjects; keys are always released);
  // with freeStorage the bucket table is freed too. The bucket count becomes 0.
  void Clear(bool keepObjects, bool freeStorage) noexcept;
  void DeleteAll(bool keep, bool freeStorage) noexcept { Clear(keep, freeStorage); }
  // For maps of settings trees: every bucket through YStringItemArray::DeleteXMLTrees; with
  // freeStorage the bucket table is freed too. The entry and bucket counts become 0.
  void DeleteXMLTrees(bool keep, bool freeStorage) noexcept
    requires std::is_same_v<Value, YXMLItem*>;

  int32_t EntryCount() const noexcept { return entryCount_; }
  int32_t BucketCount() const noexcept { return bucketCount_; }
  int32_t BucketCapacity() const noexcept { return bucketCapacity_; }
  int32_t Mask() const noexcept { return mask_; }
  const Bucket& GetBucket(int32_t i) const noexcept { return buckets_[i]; }
  int32_t BucketIndexOf(const YString& key) const noexcept {
    return static_cast<int32_t>(HashStringMapKey(key) & static_cast<uint32_t>(kBucketCount - 1));
  }

 private:
  void CreateTable();
  // Empties every bucket with emptyBucket, frees the table with freeStorage, and resets the counts.
  template <class EmptyBucket>
  void ClearBuckets(EmptyBucket emptyBucket, bool freeStorage) noexcept;

  Bucket* buckets_ = nullptr;
  int32_t bucketCapacity_ = 0;
  int32_t bucketCount_ = 0;
  int32_t mask_ = 0;
  int32_t entryCount_ = 0;
};

// ---- YStringItemArray ----

template <class Value>
void YStringItemArray<Value>::SetCapacity(int32_t n) {
  if (n < 0) n = 0;
  if (n == capacity_) return;
  for (; count_ > n; --count_) entries_[count_ - 1].~Entry();
  const bool onHeap = capacity_ > kInlineEntries;
  if (n == 0) {
    if (onHeap) ystringmap_detail::FreeEntries(entries_);
    entries_ = nullptr;
  } else if (n <= kInlineEntries) {
    if (onHeap) {
      Relocate(InlineEntries(), entries_, count_);
      ystringmap_detail::FreeEntries(entries_);
    }
    entries_ = InlineEntries();
  } else {
    auto* block = static_cast<Entry*>(ystringmap_detail::AllocateEntries(static_cast<size_t>(n) * sizeof(Entry)));
    if (entries_ != nullptr) Relocate(block, entries_, count_);
    if (onHeap) ystringmap_detail::FreeEntries(entries_);
    entries_ = block;
  }
  capacity_ = n;
}

template <class Value>
int32_t YStringItemArray<Value>::InsertAt(int32_t index, const YString& key, const Value& value) {
  const int32_t n = count_;
  const int32_t grown = yarray_detail::GrownCapacity(n, capacity_, kInlineEntries);
  if (grown != capacity_) SetCapacity(grown);
  if (index < 0) index = 0;
  if (index > n) index = n;
  Entry fresh{key, value};
  if (index == n) {
    new (&entries_[n]) Entry(std::move(fresh));
  } else {
    new (&entries_[n]) Entry(std::move(entries_[n - 1]));
    for (int32_t i = n - 1; i > index; --i) entries_[i] = std::move(entries_[i - 1]);
    entries_[index] = std::move(fresh);
  }
  count_ = n + 1;
  return index;
}

template <class Value>
int32_t YStringItemArray<Value>::InsertSorted(const YString& key, const Value& value) {
  const int32_t index =
      ysortedbucket::SortedInsertIndex(count_, [&](int32_t i) { return CompareStringMapKeys(key, entries_[i].key); });
  return InsertAt(index, key, value);
}

template <class Value>
void YStringItemArray<Value>::RemoveAt(int32_t index, bool keep, bool shrink) {
  if (index < 0 || index >= count_) ystringmap_detail::ThrowIndexOutOfRange();
  if (!keep) ystringmap_detail::DeleteValue(entries_[index].value);
  for (int32_t i = index; i < count_ - 1; ++i) entries_[i] = std::move(entries_[i + 1]);
  entries_[count_ - 1].~Entry();
  --count_;
  if (shrink) {
    const int32_t target = yarray_detail::ShrunkCapacity(count_);
    if (target != capacity_) SetCapacity(target);
  }
}

template <class Value>
void YStringItemArray<Value>::ReleaseEntries(bool keep) noexcept {
  for (int32_t i = 0; i < count_; ++i) {
    if (!keep) ystringmap_detail::DeleteValue(entries_[i].value);
    entries_[i].~Entry();
  }
  count_ = 0;
}

template <class Value>
void YStringItemArray<Value>::FreeStorage() noexcept {
  if (capacity_ > kInlineEntries) ystringmap_detail::FreeEntries(entries_);
  entries_ = nullptr;
  capacity_ = 0;
}

template <class Value>
void YStringItemArray<Value>::Empty(bool keep) noexcept {
  ReleaseEntries(keep);
  FreeStorage();
}

template <class Value>
void YStringItemArray<Value>::DeleteXMLTrees(bool keep, bool freeStorage) noexcept
  requires std::is_same_v<Value, YXMLItem*>
{
  // The trees go back to their pool through DeleteValue.
  ReleaseEntries(keep);
  if (freeStorage) FreeStorage();
}

// ---- YStringMap ----

template <class Value>
const Value* YStringMap<Value>::FindValue(const YString& key) const noexcept {
  if (bucketCount_ == 0) return nullptr;
  const Bucket& bucket = buckets_[HashStringMapKey(key) & static_cast<uint32_t>(mask_)];
  const int32_t index = FindStringItem(0, bucket.Count() - 1, bucket, key);
  return index < 0 ? nullptr : &bucket[index].value;
}

template <class Value>
void YStringMap<Value>::CreateTable() {
  if (bucketCount_ != 0) return;
  if (bucketCapacity_ < kBucketCount) {
    buckets_ = new Bucket[kBucketCount];
    bucketCapacity_ = kBucketCount;
  }
  // Buckets kept from before a Clear without freeStorage are already empty.
  mask_ = kBucketCount - 1;
  bucketCount_ = kBucketCount;
}

template <class Value>
void YStringMap<Value>::Insert(const YString& key, const Value& value) {
  CreateTable();
  buckets_[HashStringMapKey(key) & static_cast<uint32_t>(mask_)].InsertSorted(key, value);
  ++entryCount_;
}

template <class Value>
void YStringMap<Value>::Remove(const YString& key, bool keep) {
  CreateTable();
  Bucket& bucket = buckets_[HashStringMapKey(key) & static_cast<uint32_t>(mask_)];
  const int32_t index = FindStringItem(0, bucket.Count() - 1, bucket, key);
  if (index < 0) return;
  bucket.RemoveAt(index, keep, true);
  --entryCount_;
}

template <class Value>
template <class EmptyBucket>
void YStringMap<Value>::ClearBuckets(EmptyBucket emptyBucket, bool freeStorage) noexcept {
  if (buckets_ != nullptr) {
    for (int32_t i = 0; i < bucketCapacity_; ++i) emptyBucket(buckets_[i]);
    if (freeStorage) {
      delete[] buckets_;
      buckets_ = nullptr;
      bucketCapacity_ = 0;
    }
  }
  bucketCount_ = 0;
  mask_ = 0;
  entryCount_ = 0;
}

template <class Value>
void YStringMap<Value>::Clear(bool keepObjects, bool freeStorage) noexcept {
  ClearBuckets([keepObjects](Bucket& bucket) noexcept { bucket.Empty(keepObjects); }, freeStorage);
}

template <class Value>
void YStringMap<Value>::DeleteXMLTrees(bool keep, bool freeStorage) noexcept
  requires std::is_same_v<Value, YXMLItem*>
{
  ClearBuckets([keep, freeStorage](Bucket& bucket) noexcept { bucket.DeleteXMLTrees(keep, freeStorage); }, freeStorage);
}
