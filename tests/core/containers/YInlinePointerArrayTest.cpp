/*
 * Checks a pointer array that keeps up to two elements inside the object and moves to a 32-byte
 * aligned heap block beyond that. The tests drive it across that border in both directions, with
 * exact and with rounded capacities, and by assignment from another array. Elements are compared
 * by address against one shared target array, so a lost or reordered pointer shows.
 */
#include "core/containers/YInlinePointerArray.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Only the addresses matter; the ints are never read. Its size limits the counts used with Fill to
// 8.
int gTargets[8];

// Fills the first count elements with pointers to gTargets[0 ...].
void Fill(YInlinePointerArray<int>& array, int32_t count) {
  // Elements are written before the count covers them, so the caller must first set a capacity of
  // at least count.
  for (int32_t i = 0; i < count; ++i) array[i] = &gTargets[i];
  array.SetCount(count);
}

// Null passes this check too, so it says nothing about whether a block exists.
bool IsAligned32(const void* p) { return reinterpret_cast<uintptr_t>(p) % 32 == 0; }

}  // namespace

TEST(YInlinePointerArrayTest, SetCapacityMovesBetweenInsideAndHeapKeepingTheFirstElements) {
  YInlinePointerArray<int> array;
  EXPECT_EQ(array.Items(), nullptr);
  array.SetCapacity(2);
  EXPECT_TRUE(array.IsInline());
  Fill(array, 2);

  array.SetCapacity(8);  // the two inside move out
  EXPECT_FALSE(array.IsInline());
  EXPECT_EQ(array.Capacity(), 8);
  EXPECT_TRUE(IsAligned32(array.Items()));
  EXPECT_EQ(array[0], &gTargets[0]);
  EXPECT_EQ(array[1], &gTargets[1]);
  Fill(array, 8);

  // SetCapacity takes the number as given, so 5 stays 5 instead of becoming 8, and the count is
  // cut from 8 to 5 with it.
  array.SetCapacity(5);  // heap to heap keeps what fits
  EXPECT_EQ(array.Count(), 5);
  EXPECT_EQ(array[4], &gTargets[4]);

  array.SetCapacity(2);  // back inside, heap block freed (ASan reports a leak otherwise)
  EXPECT_TRUE(array.IsInline());
  EXPECT_EQ(array.Capacity(), 2);
  EXPECT_EQ(array.Count(), 2);
  EXPECT_EQ(array[0], &gTargets[0]);
  EXPECT_EQ(array[1], &gTargets[1]);

  array.SetCapacity(0);
  EXPECT_EQ(array.Items(), nullptr);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(array.Count(), 0);
}

TEST(YInlinePointerArrayTest, SetCapacityAlignedRoundsBeyondTwoToAPowerOfTwo) {
  struct Case {
    int32_t count;
    int32_t capacity;
    bool inside;
  };
  // Up to two the capacity equals the count, and a negative count is treated as 0. Beyond that it
  // is the smallest power of two not below the count: 3 gives 4, 5 gives 8, 17 gives 32, while 4
  // and 64 stay as they are.
  const Case cases[] = {{0, 0, false}, {-3, 0, false}, {1, 1, true}, {2, 2, true},   {3, 4, false},
                        {4, 4, false}, {5, 8, false},  {17, 32, false}, {64, 64, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    YInlinePointerArray<int> array;
    array.SetCapacityAligned(c.count);
    EXPECT_EQ(array.Capacity(), c.capacity);
    EXPECT_EQ(array.IsInline(), c.inside);
    if (c.capacity > 2) {
      EXPECT_TRUE(IsAligned32(array.Items()));
    }
  }
}

TEST(YInlinePointerArrayTest, ClearAlignedFreesAHeapBlockAndKeepsTheInsideRoom) {
  YInlinePointerArray<int> heap;
  heap.SetCapacityAligned(3);
  Fill(heap, 3);
  // Count 3 had been given a heap block of 4, so clearing drops the capacity to 0; the inline case
  // below keeps its 2.
  heap.ClearAligned();
  EXPECT_EQ(heap.Count(), 0);
  EXPECT_EQ(heap.Capacity(), 0);
  EXPECT_EQ(heap.Items(), nullptr);

  YInlinePointerArray<int> inside;
  inside.SetCapacityAligned(2);
  Fill(inside, 2);
  inside.ClearAligned();
  EXPECT_EQ(inside.Count(), 0);
  EXPECT_EQ(inside.Capacity(), 2);
  EXPECT_TRUE(inside.IsInline());

  // Mixing the two setters on one array is safe: both use the same heap.
  inside.SetCapacity(3);
  inside.SetCapacityAligned(5);
  EXPECT_EQ(inside.Capacity(), 8);
  inside.ClearAligned();
}

TEST(YInlinePointerArrayTest, AssignTakesTheCountAndFitsTheStorage) {
  struct Case {
    int32_t before;  // the destination's count first
    int32_t count;   // the source's
    int32_t capacity;
  };
  // The pairs cover each change of storage: {6, 2, 2} goes from heap to inside, {1, 5, 8} from
  // inside to heap, {3, 7, 8} to a larger block, and {6, 0, 0} frees the block.
  const Case cases[] = {{0, 0, 0}, {6, 0, 0}, {0, 1, 1}, {6, 2, 2}, {0, 3, 4}, {1, 5, 8}, {6, 8, 8}, {3, 7, 8}};
  for (const Case& c : cases) {
    YInlinePointerArray<int> source;
    source.SetCapacityAligned(c.count);
    // The source is filled in reverse, so for count 3 it holds targets 2, 1, 0 while Fill gives
    // the destination 0, 1, 2 onwards. Elements left over from before the assignment would
    // therefore be noticed.
    for (int32_t i = 0; i < c.count; ++i) source[i] = &gTargets[c.count - 1 - i];
    source.SetCount(c.count);
    YInlinePointerArray<int> destination;
    destination.SetCapacityAligned(c.before);
    Fill(destination, c.before);
    destination.Assign(source);
    EXPECT_EQ(destination.Count(), c.count) << c.before << " <- " << c.count;
    EXPECT_EQ(destination.Capacity(), c.capacity) << c.before << " <- " << c.count;
    EXPECT_EQ(destination.IsInline(), c.capacity >= 1 && c.capacity <= 2) << c.before << " <- " << c.count;
    if (c.capacity == 0) {
      EXPECT_EQ(destination.Items(), nullptr) << "freed at 0";
    }
    if (c.capacity > 2) {
      EXPECT_TRUE(IsAligned32(destination.Items()));
    }
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(destination[i], source[i]) << i;
  }
  YInlinePointerArray<int> same;
  same.SetCapacityAligned(3);
  Fill(same, 3);
  // Self-assignment must keep the elements, which would be lost if the destination's block were
  // freed before copying.
  same.Assign(same);
  EXPECT_EQ(same.Count(), 3);
  EXPECT_EQ(same[2], &gTargets[2]);
}
