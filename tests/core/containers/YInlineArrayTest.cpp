#include "core/containers/YInlineArray.h"

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
