// ShrinkStringArray: the count cut, the capacity fitted to it, the texts cut off released or left.
#include "core/containers/YStringArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An array of count entries "t0", "t1", ... with at least the given capacity. The texts are longer
// than the inline store, so each one owns a block the sanitizer build watches.
void Fill(YStringArray& array, int32_t count, int32_t capacity) {
  for (int32_t i = 0; i < count; ++i) {
    array.Add(YString::FromUTF8("t" + std::to_string(i) + std::string(70, 'x')));
  }
  array.Reserve(capacity);
}

std::vector<std::string> EntryPrefixes(const YStringArray& array) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < array.Count(); ++i) out.push_back(array[i].ToUTF8().substr(0, 2));
  return out;
}

}  // namespace

TEST(YStringArrayShrinkTest, CountAndCapacityFollowTheRequestedSize) {
  struct Case {
    int32_t count, capacity, n;
    int32_t expectedCount, expectedCapacity;
  };
  const Case cases[] = {
      {5, 8, 7, 5, 8},     // above the count: nothing
      {5, 8, 6, 5, 8},     // above the count by one
      {5, 16, 5, 5, 8},    // at the count: only the capacity fits
      {5, 8, 3, 3, 4},     // next power of two
      {5, 8, 4, 4, 4},
      {9, 16, 5, 5, 8},
      {5, 8, 2, 2, 2},     // up to 2: exactly c
      {5, 8, 1, 1, 1},
      {5, 8, 0, 0, 0},     // storage freed
      {5, 8, -3, 0, 0},    // a negative size is 0
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << "/" << c.capacity << " -> " << c.n);
    YStringArray array;
    Fill(array, c.count, c.capacity);
    ASSERT_EQ(array.Capacity(), c.capacity);
    ShrinkStringArray(array, c.n, YKeep::Destroy);
    EXPECT_EQ(array.Count(), c.expectedCount);
    EXPECT_EQ(array.Capacity(), c.expectedCapacity);
    if (c.expectedCapacity == 0) {
      EXPECT_EQ(array.Items(), nullptr);
    }
    std::vector<std::string> expected;
    for (int32_t i = 0; i < c.expectedCount; ++i) expected.push_back("t" + std::to_string(i));
    EXPECT_EQ(EntryPrefixes(array), expected);
    // The array stays usable: it grows again from where it is.
    array.Add(YString("new"));
    EXPECT_EQ(array.Count(), c.expectedCount + 1);
  }
}

// Without keep the records beyond the count hold empty texts; with keep they still hold their
// texts, for the caller who took them over.
TEST(YStringArrayShrinkTest, KeepLeavesTheTextsCutOffInTheirRecords) {
  YStringArray released;
  Fill(released, 4, 4);
  ShrinkStringArray(released, 3, YKeep::Destroy);
  ASSERT_EQ(released.Capacity(), 4);  // the storage stays, so the record can be looked at
  EXPECT_TRUE(released.Items()[3].IsEmpty());

  YStringArray kept;
  Fill(kept, 4, 4);
  const YString* record = kept.Items() + 3;
  ShrinkStringArray(kept, 3, YKeep::Keep);
  ASSERT_EQ(kept.Capacity(), 4);
  EXPECT_EQ(kept.Count(), 3);
  EXPECT_EQ(kept.Items() + 3, record);
  EXPECT_EQ(kept.Items()[3].ToUTF8().substr(0, 2), "t3");
  // The caller's part: the record it took over is released by it.
  std::destroy_at(kept.Items() + 3);
  EXPECT_EQ(EntryPrefixes(kept), (std::vector<std::string>{"t0", "t1", "t2"}));
}
