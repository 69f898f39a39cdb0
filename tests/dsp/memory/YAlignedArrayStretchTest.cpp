// Stretching an aligned float array in time: ResizeStretched and the ResampleLinear it runs on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/memory/YAlignedArray.h"

namespace {

std::vector<float> Resampled(std::vector<float> values, int32_t oldCount, int32_t newCount) {
  values.resize(static_cast<size_t>(std::max(oldCount, newCount)), -99.0f);
  ResampleLinear(values.data(), oldCount, newCount);
  return values;
}

}  // namespace

struct ResampleCase {
  const char* name;
  std::vector<float> values;
  int32_t oldCount;
  int32_t newCount;
  std::vector<float> expected;  // the whole array afterwards
};

TEST(YAlignedArrayTest, ResampleLinearStretchesAndSqueezesInPlace) {
  const ResampleCase cases[] = {
      {"stretch 4 to 7", {1, 2, 3, 4}, 4, 7, {1, 1.5f, 2, 2.5f, 3, 3.5f, 4}},
      {"squeeze 7 to 4", {1, 1.5f, 2, 2.5f, 3, 3.5f, 4}, 7, 4, {1, 2, 3, 4, 3, 3.5f, 4}},
      {"one value fills", {6}, 1, 5, {6, 6, 6, 6, 6}},
      {"5 to 2 keeps the ends", {1, 2, 3, 4, 5}, 5, 2, {1, 5, 3, 4, 5}},
      {"2 to 3", {0, 8}, 2, 3, {0, 4, 8}},
      {"5 to 3", {0, 1, 2, 3, 4}, 5, 3, {0, 2, 4, 3, 4}},
      {"no old values", {7, 7}, 0, 2, {7, 7}},
      {"new count 1", {1, 2, 3}, 3, 1, {1, 2, 3}},
      {"new count 0", {1, 2, 3}, 3, 0, {1, 2, 3}},
      {"equal counts", {1, 2, 3}, 3, 3, {1, 2, 3}},
  };
  for (const ResampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Resampled(c.values, c.oldCount, c.newCount), c.expected);
  }
}

TEST(YAlignedArrayTest, ResizeStretchedKeepsTheCapacityRule) {
  YAlignedArray<float> a;
  a.SetLengthAndFit(3);
  a[0] = 0.0f;
  a[1] = 1.0f;
  a[2] = 2.0f;
  a.ResizeStretched(9);  // into the heap, power-of-two capacity
  EXPECT_EQ(a.GetLength(), 9);
  EXPECT_EQ(a.GetCapacity(), 16);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(a[i], 0.25f * static_cast<float>(i)) << i;
  a.ResizeStretched(5);  // back inline, exactly the length
  EXPECT_EQ(a.GetCapacity(), 5);
  EXPECT_TRUE(a.UsesInlineStorage());
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(a[i], 0.5f * static_cast<float>(i)) << i;
  a.ResizeStretched(5);
  EXPECT_EQ(a.GetCapacity(), 5);
}
