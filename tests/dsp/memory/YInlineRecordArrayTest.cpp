// The inline record arrays: capacity changes between the inline pair and heap blocks of both kinds,
// and records that point into themselves re-pointed after every move (run under ASan).
#include "dsp/memory/YInlineRecordArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

struct ThreeDoubles24 {
  double a, b, c;
};
struct Record48 {
  int64_t v[6];
};

// A 232-byte record holding an inline array of up to eight 24-byte entries of its own.
struct Record232 {
  ThreeDoubles24* items;
  int32_t capacity;
  int32_t count;
  ThreeDoubles24 inlineItems[8];
  int64_t tag[3];

  void Init(int32_t n, int64_t t) {
    items = inlineItems;
    capacity = 8;
    count = n;
    for (int32_t i = 0; i < n; ++i) inlineItems[i] = ThreeDoubles24{double(t), double(i), 0.0};
    tag[0] = tag[1] = tag[2] = t;
  }
  void RepointInlineStorage() noexcept {
    if (capacity >= 1 && capacity <= 8) items = inlineItems;
  }
};
static_assert(sizeof(Record232) == 232);

template <class Array>
::testing::AssertionResult HoldsTags(Array& array, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (array[i].v[0] != i * 11) return ::testing::AssertionFailure() << "record " << i << " is " << array[i].v[0];
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(YInlineRecordArrayTest, CapacityMovesRecordsBetweenTheInlinePairAndTheHeap) {
  YInlineRecordArray48<Record48> array;
  EXPECT_EQ(array.Items(), nullptr);
  array.SetCapacity(1);
  EXPECT_TRUE(array.IsInline());
  array.SetCount(1);
  array[0].v[0] = 0;
  array.SetCapacity(5);  // inline -> heap: the counted record comes along
  EXPECT_FALSE(array.IsInline());
  array.SetCount(5);
  for (int32_t i = 1; i < 5; ++i) array[i].v[0] = i * 11;
  EXPECT_TRUE(HoldsTags(array, 5));
  array.SetCapacity(9);  // reallocated
  EXPECT_TRUE(HoldsTags(array, 5));
  array.SetCapacity(2);  // the first two back inline, the block freed (ASan: no leak)
  EXPECT_TRUE(array.IsInline());
  EXPECT_EQ(array.Capacity(), 2);
  EXPECT_EQ(array.Count(), 5);  // the count is the caller's
  array.SetCount(2);
  EXPECT_TRUE(HoldsTags(array, 2));
  array.SetCapacity(0);
  EXPECT_EQ(array.Items(), nullptr);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST(YInlineRecordArrayTest, TheAlignedMembersUseThirtyTwoByteAlignedBlocks) {
  YInlineRecordArray24<ThreeDoubles24> array;
  array.SetCountZeroed(7);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Items()) % 32, 0u);
  array[6].c = 4.0;
  array.SetCapacity(40);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Items()) % 32, 0u);
  EXPECT_EQ(array[6].c, 4.0);
  array.Clear();
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Items(), nullptr);
}

TEST(YInlineRecordArrayTest, SelfPointingRecordsPointAtTheirOwnStorageAfterEveryMove) {
  YInlineRecordArray232<Record232> array;
  array.SetCapacity(2);
  array.SetCount(2);
  for (int32_t i = 0; i < 2; ++i) array[i].Init(i + 1, i);
  auto check = [&](const char* step) {
    for (int32_t i = 0; i < array.Count(); ++i) {
      Record232& r = array[i];
      ASSERT_EQ(r.items, r.inlineItems) << step << ", record " << i;
      // Reading through the inner pointer touches only live storage (ASan).
      for (int32_t k = 0; k < r.count; ++k) ASSERT_EQ(r.items[k].a, double(i)) << step;
    }
  };
  array.SetCapacity(3);  // inline -> heap
  check("to the heap");
  array.SetCount(3);
  array[2].Init(3, 2);
  for (int32_t c : {16, 64, 5}) {  // reallocations, some of which move the block
    array.SetCapacity(c);
    check("reallocated");
  }
  array.SetCapacity(2);  // heap -> inline
  array.SetCount(2);
  check("back inline");
}

TEST(YInlineRecordArrayTest, FittedCountsZeroEveryRecordAndKeepTwoInside) {
  struct Step {
    int32_t count;
    int32_t capacity;
  };
  const Step steps[] = {{1, 1}, {2, 2}, {3, 4}, {5, 8}, {3, 4}, {2, 2}, {0, 0}, {-1, 0}};
  YInlineRecordArray24<ThreeDoubles24> array;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.count);
    for (int32_t i = 0; i < array.Count(); ++i) array[i] = ThreeDoubles24{1.0, 2.0, 3.0};
    array.SetCountZeroedFitted(step.count);
    EXPECT_EQ(array.Count(), step.count > 0 ? step.count : 0);
    EXPECT_EQ(array.Capacity(), step.capacity);
    EXPECT_EQ(array.IsInline(), step.capacity >= 1 && step.capacity <= 2);
    for (int32_t i = 0; i < array.Count(); ++i) {
      EXPECT_EQ(array[i].a, 0.0);
      EXPECT_EQ(array[i].c, 0.0);
    }
  }
}
