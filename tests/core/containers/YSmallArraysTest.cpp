// The small-buffer arrays of named values (16 inline, aligned heap) and per-block records (2 inline,
// plain heap).
#include "core/containers/YSmallArrays.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Writes the entries before setting the count, so the capacity must already cover n.
void Fill(YNamedValueSlots& slots, int32_t n) {
  for (int32_t i = 0; i < n; ++i) slots[i] = YNamedValueSlot{nullptr, 10.0 + i, 0};
  slots.SetCount(n);
}

}  // namespace

TEST(YNamedValueSlotsTest, ReserveSmallArray24MovesBetweenInlineAndAlignedHeap) {
  YNamedValueSlots slots;
  ReserveSmallArray24(slots, 16);
  EXPECT_TRUE(slots.IsInline());
  Fill(slots, 16);

  // One more than the inline 16 forces the heap, and the capacity is exactly 17, not rounded up.
  ReserveSmallArray24(slots, 17);
  EXPECT_FALSE(slots.IsInline());
  EXPECT_EQ(slots.Capacity(), 17);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(slots.Items()) % 32, 0u);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(slots[i].value, 10.0 + i);

  ReserveSmallArray24(slots, 64);  // heap to heap keeps the entries
  EXPECT_EQ(slots[15].value, 25.0);

  // Goes from a heap block of 64 back to the inline buffer: the first 3 of 16 entries are copied
  // over and the count falls from 16 to 3.
  ReserveSmallArray24(slots, 3);
  EXPECT_TRUE(slots.IsInline());
  EXPECT_EQ(slots.Capacity(), 3);
  EXPECT_EQ(slots.Count(), 3);  // the dropped entries leave the count
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(slots[i].value, 10.0 + i);

  ReserveSmallArray24(slots, 40);
  // Capacity 0 gives up the heap block just made and leaves no storage at all.
  ReserveSmallArray24(slots, 0);
  EXPECT_EQ(slots.Items(), nullptr);
  EXPECT_EQ(slots.Capacity(), 0);
  ReserveSmallArray24(slots, 100);  // the destructor frees this block (checked under ASan)
}

TEST(YBlockRecordArrayTest, ReserveSmallArray520KeepsTwoInlineAndUsesThePlainHeap) {
  struct Record {
    int32_t a;
    double b;
  };
  YBlockRecordArray<Record> records;
  ReserveSmallArray520(records, 2);
  EXPECT_TRUE(records.IsInline());
  records[0] = {1, 1.5};
  records[1] = {2, 2.5};
  records.SetCount(2);
  // The third record no longer fits inline, so the two existing ones must be carried to the heap.
  ReserveSmallArray520(records, 3);
  EXPECT_FALSE(records.IsInline());
  EXPECT_EQ(records[1].a, 2);
  ReserveSmallArray520(records, 1000);
  EXPECT_EQ(records[0].b, 1.5);
  // Returning inline with room for one drops the second record and cuts the count to 1.
  ReserveSmallArray520(records, 1);
  EXPECT_TRUE(records.IsInline());
  EXPECT_EQ(records.Count(), 1);
  EXPECT_EQ(records[0].a, 1);
  // Leaves a heap block in place for the destructor to free.
  ReserveSmallArray520(records, 9);
}
