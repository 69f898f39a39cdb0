/*
 * Exercises a hash map that owns the objects put into it, along with the sorted pair array behind
 * its buckets. The fixture sets a live-object counter to zero before a test and expects zero after
 * it, so an object must be deleted exactly once, by the map or by the test body. BucketsAreSound
 * is the common check: it walks the buckets and looks their keys up again through Find. ZeroHash
 * sends the keys to a single bucket so its growth can be followed entry by entry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/containers/YOwnedObjectMap.h"

namespace {

struct KeyedObject {
  explicit KeyedObject(int64_t k) : key(k) { ++alive; }
  virtual ~KeyedObject() { --alive; }
  int64_t key;
  // Raised by the constructor and lowered by the destructor: a leak leaves it above zero, a second
  // deletion takes it below.
  static int alive;
};
int KeyedObject::alive = 0;

// Every key lands in bucket 0, so one bucket's storage rules can be watched.
struct ZeroHash {
  uint32_t operator()(int64_t) const noexcept { return 0; }
};

using Map = YOwnedObjectMap<KeyedObject>;

// Every bucket in ascending key order, on its inline storage exactly when its capacity is 1 to 4,
// and the entries found again under their keys.
template <class M>
::testing::AssertionResult BucketsAreSound(const M& map) {
  for (int32_t b = 0; b < map.BucketCount(); ++b) {
    const auto& bucket = map.GetBucket(b);
    // A bucket on inline storage must point into itself. After the bucket array has moved, a
    // pointer still naming the old place would make the two answers differ. Capacity 0 is exempt,
    // having no storage to name.
    if (bucket.UsesInlineStorage() != bucket.PointsAtOwnInlineStorage() && bucket.Capacity() > 0)
      return ::testing::AssertionFailure() << "bucket " << b << " does not name its own inline storage";
    for (int32_t i = 0; i < bucket.Count(); ++i) {
      // Only a descending pair fails, so equal neighbours pass this test.
      if (i > 0 && bucket[i - 1].key > bucket[i].key)
        return ::testing::AssertionFailure() << "bucket " << b << " out of order at " << i;
      // Find gives one object for a key, so two entries with the same key and different objects
      // would fail here; the maps passed in need distinct keys.
      if (map.Find(bucket[i].key) != bucket[i].object)
        return ::testing::AssertionFailure() << "key " << bucket[i].key << " not found again";
    }
  }
  return ::testing::AssertionSuccess();
}

class YOwnedObjectMapTest : public ::testing::Test {
 protected:
  void SetUp() override { KeyedObject::alive = 0; }
  void TearDown() override { EXPECT_EQ(KeyedObject::alive, 0) << "objects leaked or deleted twice"; }
};

TEST_F(YOwnedObjectMapTest, FreshMapFindsNothingWithoutStorage) {
  Map map;
  EXPECT_EQ(map.Find(12345), nullptr);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.BucketCapacity(), 0);
  EXPECT_EQ(map.EntryCount(), 0);
}

TEST_F(YOwnedObjectMapTest, FirstInsertMakesThirtyTwoBucketsAndManyKeysFit) {
  Map map;
  std::vector<KeyedObject*> objects;
  // 33 keys make one entry more than the 32 buckets, and the bucket count is still expected to be
  // 32 afterwards.
  for (int64_t k = 0; k < 33; ++k) {
    objects.push_back(new KeyedObject(k * 1000003));
    map.Insert(k * 1000003, objects.back());
    if (k == 0) {
      EXPECT_EQ(map.BucketCount(), 32);
      EXPECT_EQ(map.Mask(), 31);
    }
  }
  EXPECT_EQ(map.EntryCount(), 33);
  EXPECT_EQ(map.BucketCount(), 32);
  for (int64_t k = 0; k < 33; ++k) EXPECT_EQ(map.Find(k * 1000003), objects[static_cast<size_t>(k)]);
  EXPECT_EQ(map.Find(7), nullptr);
  EXPECT_TRUE(BucketsAreSound(map));
}

TEST_F(YOwnedObjectMapTest, BucketMovesToHeapAtFifthEntryAndStaysSorted) {
  YOwnedObjectMap<KeyedObject, ZeroHash> map;
  // Unsorted keys with a negative one, so insertions happen at the front, in the middle and at the
  // end.
  const int64_t keys[] = {50, -7, 20, 90, 10, 60, 5, 70, 30, 80, 40};
  const int32_t expectedCapacity[] = {1, 2, 3, 4, 8, 8, 8, 8, 16, 16, 16};
  for (size_t i = 0; i < std::size(keys); ++i) {
    map.Insert(keys[i], new KeyedObject(keys[i]));
    const auto& bucket = map.GetBucket(0);
    EXPECT_EQ(bucket.Capacity(), expectedCapacity[i]) << "after entry " << i + 1;
    // i counts from 0, so i == 4 is the fifth entry, the first one stored on the heap.
    EXPECT_EQ(bucket.UsesInlineStorage(), i < 4);
    EXPECT_TRUE(BucketsAreSound(map)) << "after entry " << i + 1;
  }
  EXPECT_EQ(map.GetBucket(0).Count(), 11);
}

TEST_F(YOwnedObjectMapTest, SortedInsertPlacesKeysInOrder) {
  // Beyond 7 entries a key at or above the last goes to the end, others by halving.
  YPairArray<KeyedObject> bucket;
  KeyedObject a(0);
  // The entries all point at the one stack object, so the bucket must never delete what they name.
  for (int64_t key : {10, 20, 30, 40, 50, 60, 70, 80}) bucket.InsertSorted({key, &a});
  EXPECT_EQ(bucket.InsertSorted({80, &a}), 8);  // not below the last key: the end
  EXPECT_EQ(bucket.InsertSorted({40, &a}), 3);  // equal key met by the search: its position
  EXPECT_EQ(bucket.InsertSorted({5, &a}), 0);
  // The keys now run 5, 10, 20, 30, 40, 40, 50 and on, so 45 belongs in front of 50 at index 6.
  EXPECT_EQ(bucket.InsertSorted({45, &a}), 6);
  for (int32_t i = 1; i < bucket.Count(); ++i) EXPECT_LE(bucket[i - 1].key, bucket[i].key);
  bucket.Empty(true);
}

TEST_F(YOwnedObjectMapTest, SetCapacityMovesBetweenHeapAndInline) {
  YPairArray<KeyedObject> bucket;
  KeyedObject a(0);
  for (int64_t key : {3, 1, 2}) bucket.InsertSorted({key, &a});
  bucket.SetCapacity(16);
  EXPECT_FALSE(bucket.UsesInlineStorage());
  EXPECT_EQ(bucket.Count(), 3);
  // 4 is the largest inline capacity, so the three entries have to be copied back from the heap
  // block in order.
  bucket.SetCapacity(4);
  EXPECT_TRUE(bucket.PointsAtOwnInlineStorage());
  EXPECT_EQ(bucket[0].key, 1);
  EXPECT_EQ(bucket[2].key, 3);
  bucket.SetCapacity(0);
  EXPECT_EQ(bucket.Capacity(), 0);
}

TEST_F(YOwnedObjectMapTest, ResizeFollowsTheSizeRule) {
  const struct {
    int32_t n;
    int32_t buckets;
  } cases[] = {{3, 4}, {2, 2}, {33, 64}, {32, 32}, {1, 1}, {0, 0}, {5, 8}};
  for (const auto& c : cases) {
    Map map;
    map.Resize(c.n);
    EXPECT_EQ(map.BucketCount(), c.buckets) << "Resize(" << c.n << ")";
    // With no buckets the mask is 0 - 1 = -1; 5 asks for 8 buckets and gives mask 7.
    EXPECT_EQ(map.Mask(), c.buckets - 1) << "Resize(" << c.n << ")";
    EXPECT_EQ(map.BucketCapacity(), c.buckets) << "Resize(" << c.n << ")";
  }
}

TEST_F(YOwnedObjectMapTest, SmallerResizeDeletesTheDroppedBucketsObjects) {
  Map map;
  int32_t inLowBuckets = 0;
  for (int64_t k = 0; k < 200; ++k) {
    map.Insert(k, new KeyedObject(k));
    // Counted under the wider mask. An index below 4 there is the same under mask 3, so these
    // entries stay findable after Resize(4) without being placed anew, and the objects in the
    // other buckets are deleted.
    if (map.BucketIndexOf(k) < 4) ++inLowBuckets;
  }
  ASSERT_EQ(KeyedObject::alive, 200);
  map.Resize(4);
  EXPECT_EQ(map.BucketCount(), 4);
  EXPECT_EQ(map.BucketCapacity(), 4);
  EXPECT_EQ(KeyedObject::alive, inLowBuckets);
  EXPECT_TRUE(BucketsAreSound(map));
}

TEST_F(YOwnedObjectMapTest, MovedBucketArrayKeepsInlineEntriesReadable) {
  Map map;
  for (int64_t k = 0; k < 40; ++k) map.Insert(k, new KeyedObject(k));
  map.ReserveBuckets(4096);  // large enough that realloc moves the array
  EXPECT_EQ(map.BucketCapacity(), 4096);
  EXPECT_TRUE(BucketsAreSound(map));
  // Shrinking cuts the capacity from 4096 back to the 32 buckets in use, and the array may move a
  // second time.
  map.ShrinkBuckets();
  EXPECT_EQ(map.BucketCapacity(), 32);
  EXPECT_TRUE(BucketsAreSound(map));
}

TEST_F(YOwnedObjectMapTest, ClearDeletesOrKeepsObjects) {
  std::vector<KeyedObject*> kept;
  {
    Map map;
    for (int64_t k = 0; k < 50; ++k) {
      kept.push_back(new KeyedObject(k));
      map.Insert(k, kept.back());
    }
    // The first argument keeps the objects and the second frees the bucket array: here 50 objects
    // stay alive and capacity 32 remains, while the later call with both reversed deletes the
    // object and leaves capacity 0.
    map.Clear(true, false);
    EXPECT_EQ(map.BucketCount(), 0);
    EXPECT_EQ(map.BucketCapacity(), 32);
    EXPECT_EQ(map.Find(3), nullptr);
    EXPECT_EQ(KeyedObject::alive, 50);  // kept alive: their owner is now whoever holds the pointers

    map.Insert(1, new KeyedObject(1));  // the kept bucket array is used again
    EXPECT_EQ(map.BucketCount(), 32);
    EXPECT_EQ(KeyedObject::alive, 51);
    map.Clear(false, true);
    EXPECT_EQ(KeyedObject::alive, 50);
    EXPECT_EQ(map.BucketCapacity(), 0);
  }
  // The map let these go, so they are deleted here, before TearDown looks at the counter.
  for (KeyedObject* object : kept) delete object;
}

}  // namespace
