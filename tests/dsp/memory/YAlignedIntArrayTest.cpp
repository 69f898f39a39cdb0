// Assign of the aligned integer array: the items copied, the capacity fitted to the count.
#include "dsp/memory/YAlignedIntArray.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(YAlignedIntArrayTest, AssignCopiesTheItemsWithTheCapacityFittedToTheCount) {
  struct Case {
    int32_t count;
    int32_t capacity;
  };
  // Exact up to 2, else the next power of two; down as well as up.
  const Case cases[] = {{2, 2}, {1, 1}, {3, 4}, {9, 16}, {16, 16}, {17, 32}, {5, 8}, {0, 0}, {2, 2}};
  YAlignedIntArray target;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    YAlignedIntArray source;
    source.SetLengthAndFit(c.count);
    for (int32_t i = 0; i < c.count; ++i) source[i] = 100 + i;
    target.Assign(source);
    EXPECT_EQ(target.GetLength(), c.count);
    EXPECT_EQ(target.GetCapacity(), c.capacity);
    if (c.capacity == 0) {
      EXPECT_EQ(target.GetData(), nullptr);
    }
    if (c.capacity > 8) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(target.GetData()) % 32, 0u);
    }
    for (int32_t i = 0; i < c.count; ++i) ASSERT_EQ(target[i], 100 + i);
  }
  target.Assign(target);  // itself: unchanged
  EXPECT_EQ(target.GetLength(), 2);
  EXPECT_EQ(target[1], 101);
}
