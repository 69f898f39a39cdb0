#include "core/containers/YInlineArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"

namespace {

void FillPoints(YPointArray& points, int32_t n) {
  for (int32_t i = 0; i < n; ++i) points[i] = {static_cast<double>(i), -static_cast<double>(i)};
  points.SetCount(n);
}

::testing::AssertionResult PointsAre(const YPointArray& points, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (points[i].x != i || points[i].y != -i) return ::testing::AssertionFailure() << "point " << i << " lost";
  }
  return ::testing::AssertionSuccess();
}

bool PointsInside(const YPointArray& points) {
  const auto* begin = reinterpret_cast<const unsigned char*>(&points);
  const auto* at = reinterpret_cast<const unsigned char*>(points.Items());
  return at >= begin && at < begin + sizeof(points);
}

TEST(YPointArrayTest, SetCapacityMovesBetweenInlineStorageAndAlignedBlock) {
  YPointArray points;
  EXPECT_EQ(points.Items(), nullptr);

  points.SetCapacity(32);
  EXPECT_TRUE(PointsInside(points));
  FillPoints(points, 32);

  points.SetCapacity(33);
  EXPECT_FALSE(PointsInside(points));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(points.Items()) % 32, 0u);
  EXPECT_EQ(points.Capacity(), 33);
  EXPECT_TRUE(PointsAre(points, 32));

  points.SetCapacity(100);  // heap to heap: reallocated, contents kept
  EXPECT_EQ(reinterpret_cast<uintptr_t>(points.Items()) % 32, 0u);
  EXPECT_TRUE(PointsAre(points, 32));
  FillPoints(points, 100);

  points.SetCapacity(20);
  EXPECT_TRUE(PointsInside(points));
  EXPECT_EQ(points.Capacity(), 20);
  EXPECT_TRUE(PointsAre(points, 20));

  points.SetCapacity(0);
  EXPECT_EQ(points.Items(), nullptr);
  EXPECT_EQ(points.Capacity(), 0);
}

TEST(YPointArrayTest, GrowingFromEmptyGoesStraightToTheHeap) {
  YPointArray points;
  points.SetCapacity(40);
  EXPECT_FALSE(PointsInside(points));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(points.Items()) % 32, 0u);
  FillPoints(points, 40);
  points.SetCapacity(0);  // the block is freed (the leak checker of the sanitised build sees it)
  EXPECT_EQ(points.Items(), nullptr);
  points.SetCapacity(3);
  EXPECT_TRUE(PointsInside(points));
}

TEST(YPointArrayTest, AddGrowsOneByOneToThirtyTwoThenDoublesAndTruncateFits) {
  YPointArray points;
  // count after the Add -> capacity: one by one up to 32, then the next power of two above.
  const struct {
    int32_t count, capacity;
  } added[] = {{1, 1}, {2, 2}, {31, 31}, {32, 32}, {33, 64}, {64, 64}, {65, 128}, {129, 256}};
  int32_t n = 0;
  for (const auto& step : added) {
    while (n < step.count) {
      points.Add({static_cast<double>(n), -static_cast<double>(n)});
      ++n;
    }
    EXPECT_EQ(points.Count(), step.count);
    EXPECT_EQ(points.Capacity(), step.capacity) << "after " << step.count << " points";
  }
  EXPECT_TRUE(PointsAre(points, n));
  // n -> capacity: n itself up to 32, else the smallest power of two not below n; 0 frees.
  const struct {
    int32_t n, count, capacity;
  } cut[] = {{129, 129, 256}, {100, 100, 128}, {65, 65, 128}, {64, 64, 64}, {40, 40, 64}, {20, 20, 20}, {-3, 0, 0}};
  for (const auto& step : cut) {
    points.Truncate(step.n);
    EXPECT_EQ(points.Count(), step.count) << "cut to " << step.n;
    EXPECT_EQ(points.Capacity(), step.capacity) << "cut to " << step.n;
    EXPECT_TRUE(PointsAre(points, points.Count()));
  }
  EXPECT_EQ(points.Items(), nullptr);
}

TEST(YInlineArrayTest, SmallArrayUsesItsEightInlineElements) {
  YInlineArray<float, 8> buffer;
  buffer.SetCapacity(8);
  EXPECT_TRUE(buffer.IsInline());
  for (int32_t i = 0; i < 8; ++i) buffer[i] = static_cast<float>(i);
  buffer.SetCount(8);
  buffer.SetCapacity(9);
  EXPECT_FALSE(buffer.IsInline());
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], static_cast<float>(i));
}

TEST(YPointArrayTest, FreeReleasesAHeapBlockOrTheInlineRoomAndEmpties) {
  for (int32_t capacity : {0, 1, 32, 33, 64}) {
    SCOPED_TRACE(capacity);
    YPointArray points;
    points.SetCapacity(capacity);
    FillPoints(points, capacity);
    points.Free();  // the sanitized build sees a heap block leak or freed twice
    EXPECT_EQ(points.Items(), nullptr);
    EXPECT_EQ(points.Capacity(), 0);
    EXPECT_EQ(points.Count(), 0);
    points.Add({1.0, -1.0});  // usable again
    EXPECT_TRUE(PointsInside(points));
  }
}

}  // namespace

namespace {

TEST(YInlineByteArrayTest, BytesMoveToAnAlignedBlockAndBackAndZeroFrees) {
  YInlineByteArray bytes;
  bytes.SetCapacity(4);
  ASSERT_TRUE(bytes.IsInline());
  for (uint8_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
  bytes.SetCapacity(16);
  EXPECT_FALSE(bytes.IsInline());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.Items()) % 32, 0u);
  for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], 0xA0 + i) << "the inline bytes start the block";
  bytes.SetCapacity(4);
  EXPECT_TRUE(bytes.IsInline());
  EXPECT_EQ(bytes.Capacity(), 4);
  for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], 0xA0 + i) << "copied back inline (the block freed: ASan)";
  bytes.SetCapacity(-1);
  EXPECT_EQ(bytes.Capacity(), 0);
  EXPECT_EQ(bytes.Items(), nullptr);
}

struct YRecord16 {
  int64_t a;
  int64_t b;
};

TEST(YInlineArrayTest, SixteenInlineRecordsMoveToTheHeapAndTheFirstEightBack) {
  YInlineArray<YRecord16, 16> records;
  records.SetCapacity(16);
  for (int32_t i = 0; i < 16; ++i) records[i] = {i, -i};
  records.SetCount(16);
  records.SetCapacity(20);
  EXPECT_FALSE(records.IsInline());
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(records[i].a, i);
  records.SetCapacity(8);
  EXPECT_TRUE(records.IsInline());
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(records[i].b, -i);
  EXPECT_EQ(records.Count(), 16);  // the caller's count: it keeps it within the capacity
  records.SetCapacity(0);
  EXPECT_EQ(records.Items(), nullptr);
}

TEST(YInlineArrayTest, RemoveAtMovesTheRestDownAndShrinksToPowersOfTwo) {
  YInlineArray<YRecord16, 1> queue;
  queue.Add({7, 7});
  EXPECT_THROW(queue.RemoveAt(1, YShrink::Yes), YException);
  EXPECT_THROW(queue.RemoveAt(-1, YShrink::Yes), YException);
  EXPECT_EQ(queue.Count(), 1);
  queue.RemoveAt(0, YShrink::Yes);
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.Capacity(), 0);

  for (int64_t i = 0; i < 9; ++i) queue.Add({i, 0});
  struct Step {
    int32_t index;
    YShrink shrink;
    int32_t capacity;
  } steps[] = {{0, YShrink::No, 16}, {0, YShrink::Yes, 8}, {3, YShrink::Yes, 8}, {0, YShrink::Yes, 8},
               {0, YShrink::Yes, 4}, {0, YShrink::Yes, 4}, {0, YShrink::Yes, 2}};
  for (const Step& step : steps) {
    queue.RemoveAt(step.index, step.shrink);
    EXPECT_EQ(queue.Capacity(), step.capacity) << queue.Count();
  }
  EXPECT_EQ(queue.Count(), 2);
  EXPECT_EQ(queue[0].a, 7);  // the last two, in order
  EXPECT_EQ(queue[1].a, 8);
}

// The shared rules on the inline instances: appends grow one by one below max(2, N), then double;
// shrinking removals keep the count up to 2, else the power of two not below it; a bad index throws
// before anything moves. The steps start from 5 records in capacity 8 (for N = 32 set by hand, as
// its appends go one by one).
template <int32_t N, bool Aligned>
void CheckCapacityRules(const std::vector<int32_t>& grown) {
  SCOPED_TRACE(N);
  YInlineArray<YRecord16, N, Aligned> array;
  for (int32_t capacity : grown) {
    array.Add({array.Count(), 0});
    EXPECT_EQ(array.Capacity(), capacity) << array.Count();
    EXPECT_EQ(array.IsInline(), capacity <= N) << array.Count();
  }
  array.SetCapacity(8);
  for (int32_t index : {-1, 5}) {
    core_test::ExpectThrows([&] { array.RemoveAt(index, YShrink::Yes); }, "Index out of range.", 0);
  }
  EXPECT_EQ(array.Count(), 5);
  EXPECT_EQ(array.Capacity(), 8);
  const struct {
    int32_t index;
    int32_t capacity;
    std::vector<int64_t> left;
  } steps[] = {{0, 4, {1, 2, 3, 4}}, {1, 4, {1, 3, 4}}, {2, 2, {1, 3}}, {0, 1, {3}}, {0, 0, {}}};
  for (const auto& step : steps) {
    array.RemoveAt(step.index, YShrink::Yes);
    EXPECT_EQ(array.Capacity(), step.capacity);
    EXPECT_EQ(array.IsInline(), step.capacity >= 1 && step.capacity <= N);
    std::vector<int64_t> left;
    for (int32_t i = 0; i < array.Count(); ++i) left.push_back(array[i].a);
    EXPECT_EQ(left, step.left);
  }
  EXPECT_EQ(array.Items(), nullptr);
}

TEST(YInlineArrayTest, InlineInstancesFollowTheCapacityRules) {
  CheckCapacityRules<1, true>({1, 2, 4, 4, 8});
  CheckCapacityRules<2, false>({1, 2, 4, 4, 8});
  CheckCapacityRules<32, true>({1, 2, 3, 4, 5});
}

// N = 1: the second element moves both to a heap block; shrinking back to one brings it inline
// (the block freed: ASan would report it otherwise).
TEST(YInlineArrayTest, OneInlineElementGoesToTheHeapAndBack) {
  YInlineArray<YRecord16, 1> array;
  array.Add({1, 1});
  const YRecord16* inside = array.Items();
  EXPECT_TRUE(array.IsInline());
  array.Add({2, 2});
  EXPECT_FALSE(array.IsInline());
  EXPECT_EQ(array.Capacity(), 2);
  array.RemoveAt(0, YShrink::Yes);
  EXPECT_TRUE(array.IsInline());
  EXPECT_EQ(array.Items(), inside);
  EXPECT_EQ(array[0].a, 2);
}

}  // namespace

