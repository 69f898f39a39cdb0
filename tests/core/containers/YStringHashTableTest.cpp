#include "core/containers/YStringHashTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A table with enough keys that some buckets move to the heap (more than four entries).
class YStringHashTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t i = 0; i < 200; ++i) {
      // Long keys live in shared blocks, so a released key shows in the block's reference count.
      keys_[i] = YString::FromUTF8(("parameter key number " + std::to_string(i) + " of the long kind, past the inline size").c_str());
      table_.Insert(keys_[i], &values_[i]);
    }
  }
  bool SomeBucketOnTheHeap() const {
    for (int32_t b = 0; b < table_.BucketCapacity(); ++b) {
      if (table_.GetBucket(b).Capacity() > YStringHashTable::Bucket::kInlineEntries) return true;
    }
    return false;
  }
  int32_t MaxKeyReferences() const {
    int32_t most = 0;
    for (const YString& key : keys_) most = std::max(most, key.BlockReferences());
    return most;
  }

  YString keys_[200];
  int32_t values_[200] = {};
  YStringHashTable table_;
};

TEST_F(YStringHashTableTest, FindsEveryKeyIgnoringCase) {
  EXPECT_EQ(table_.EntryCount(), 200);
  EXPECT_EQ(table_.BucketCount(), YStringHashTable::kBucketCount);
  EXPECT_TRUE(SomeBucketOnTheHeap());
  for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(table_.Find(keys_[i]), &values_[i]) << i;
  EXPECT_EQ(table_.Find(YString("PARAMETER KEY NUMBER 7 OF THE LONG KIND, PAST THE INLINE SIZE")), &values_[7]);
  EXPECT_EQ(table_.Find(YString("absent")), nullptr);
  EXPECT_TRUE(table_.Remove(keys_[7]));
  EXPECT_FALSE(table_.Remove(keys_[7]));
  EXPECT_EQ(table_.Find(keys_[7]), nullptr);
  EXPECT_EQ(table_.EntryCount(), 199);
}

TEST_F(YStringHashTableTest, ClearWithoutKeepReleasesKeysAndHeapBuckets) {
  ASSERT_EQ(MaxKeyReferences(), 2);
  table_.Clear(YKeep::Destroy, YFreeStorage::No);
  EXPECT_EQ(MaxKeyReferences(), 1);
  EXPECT_EQ(table_.BucketCount(), 0);
  EXPECT_EQ(table_.EntryCount(), 0);
  ASSERT_EQ(table_.BucketCapacity(), YStringHashTable::kBucketCount);  // the bucket array stays
  for (int32_t b = 0; b < table_.BucketCapacity(); ++b) {
    EXPECT_EQ(table_.GetBucket(b).Count(), 0);
    EXPECT_EQ(table_.GetBucket(b).Capacity(), 0);  // no storage left, inline or heap
  }
  EXPECT_EQ(table_.Find(keys_[0]), nullptr);
  table_.Insert(keys_[0], &values_[0]);  // the kept array is used again
  EXPECT_EQ(table_.Find(keys_[0]), &values_[0]);
}

TEST_F(YStringHashTableTest, ClearWithFreeDropsTheBucketArray) {
  table_.Clear(YKeep::Destroy, YFreeStorage::Yes);
  EXPECT_EQ(table_.BucketCount(), 0);
  EXPECT_EQ(table_.BucketCapacity(), 0);
  EXPECT_EQ(MaxKeyReferences(), 1);
  table_.Insert(keys_[3], &values_[3]);
  EXPECT_EQ(table_.Find(keys_[3]), &values_[3]);
}

TEST_F(YStringHashTableTest, ClearWithKeepLeavesEntriesForTheOwnerUntilTheNextInsert) {
  table_.Clear(YKeep::Keep, YFreeStorage::No);
  EXPECT_EQ(table_.BucketCount(), 0);
  EXPECT_EQ(table_.Find(keys_[5]), nullptr);
  EXPECT_EQ(MaxKeyReferences(), 2);  // still held by the kept entries
  int32_t kept = 0;
  for (int32_t b = 0; b < table_.BucketCapacity(); ++b) kept += table_.GetBucket(b).Count();
  EXPECT_EQ(kept, 200);
  table_.Insert(keys_[5], &values_[5]);
  EXPECT_EQ(table_.EntryCount(), 1);
  EXPECT_EQ(keys_[6].BlockReferences(), 1);

  table_.Clear(YKeep::Keep, YFreeStorage::Yes);  // freeing the array releases what it kept
  EXPECT_EQ(MaxKeyReferences(), 1);
  EXPECT_EQ(table_.BucketCount(), 0);
}

}  // namespace
