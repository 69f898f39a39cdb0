/*
 * Checks how an order of up to 12 items is packed into one index and into a parameter value of
 * 0..1. Decode reads the index as digits in the bases count, count - 1 and so on, and each digit
 * picks one of the items still left. Encode goes the other way, and Move changes the order and
 * encodes it again.
 */
#include "model/multiparameters/YPermutation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "core/threads/YLock.h"

namespace {

std::vector<int32_t> Order(const YPermutation& p) {
  std::vector<int32_t> order;
  for (int32_t i = 0; i < p.GetCount(); ++i) order.push_back(p.GetItem(i));
  return order;
}

// SetCount has to come first because it resets the index to 0, and a new index changes the order
// only once Decode runs.
YPermutation Decoded(int32_t count, uint64_t index) {
  YPermutation p;
  p.SetCount(count);
  p.SetIndex(index);
  p.Decode();
  return p;
}

}  // namespace

TEST(YPermutationTest, DecodesEachDigitModuloItsBase) {
  struct Case {
    int32_t count;
    double normalized;
    std::vector<int32_t> order;
  };
  // For three items index 5 gives 5 % 3 = 2, which picks item 2, then 5 / 3 = 1 and 1 % 2 = 1,
  // which picks item 1 from {0, 1}, and item 0 is left.
  const Case cases[] = {
      {3, 0.0, {0, 1, 2}},
      {3, 1.0 / 479001599.0, {1, 0, 2}},
      {3, 5.0 / 479001599.0, {2, 1, 0}},
      {12, 1.0, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {4, 1.0, {3, 2, 1, 0}},  // beyond 4!: still a valid order
      {1, 1.0, {0}},
      {0, 1.0, {}},
  };
  for (const Case& c : cases) {
    YPermutation p;
    p.SetCount(c.count);
    p.SetIndex(YPermutation::IndexFromNormalized(c.normalized));
    p.Decode();
    EXPECT_EQ(Order(p), c.order) << c.count << " " << c.normalized;
  }
  EXPECT_EQ(YPermutation::IndexFromNormalized(1.0), 479001599u);
}

TEST(YPermutationTest, OutOfRangeParameterValuesDecodeToValidOrders) {
  // Converting a NaN, an infinity or a number that is too large to an integer is undefined in C++,
  // so the value has to be limited before the conversion.
  const double values[] = {-0.5, 1.5, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300,
                           std::numeric_limits<double>::infinity()};
  for (double v : values) {
    const uint64_t index = YPermutation::IndexFromNormalized(v);
    EXPECT_LE(index, YPermutation::kScale) << v;
    const YPermutation p = Decoded(12, index);
    const std::vector<int32_t> order = Order(p);
    // Twelve different items, all within 0 to 11, can only be a complete order.
    EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()).size(), 12u) << v;
    for (int32_t item : order) EXPECT_TRUE(item >= 0 && item < 12) << v;
  }
  // Any index at all decodes without leaving the item list.
  const std::vector<int32_t> order = Order(Decoded(5, std::numeric_limits<uint64_t>::max()));
  EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()), (std::set<int32_t>{0, 1, 2, 3, 4}));
}

TEST(YPermutationTest, EncodeInvertsDecodeOverEveryIndex) {
  for (int32_t count : {2, 3, 5}) {
    uint64_t factorial = 1;
    for (int32_t k = 2; k <= count; ++k) factorial *= static_cast<uint64_t>(k);
    std::set<std::vector<int32_t>> seen;
    for (uint64_t index = 0; index < factorial; ++index) {
      YPermutation p = Decoded(count, index);
      seen.insert(Order(p));
      // The stored index is overwritten so that Encode has to work it out from the items.
      p.SetIndex(12345);
      p.Encode();
      EXPECT_EQ(p.GetIndex(), index) << count;
    }
    // As many different orders as indices means that no two indices share an order.
    EXPECT_EQ(seen.size(), factorial) << count;
  }
  YPermutation reversed = Decoded(12, YPermutation::kScale);
  reversed.Encode();
  EXPECT_EQ(reversed.GetIndex(), YPermutation::kScale);
  EXPECT_DOUBLE_EQ(reversed.GetNormalized(), 1.0);
  YPermutation one = Decoded(1, 7);
  // One item has a single order, so index 7 comes back as 0.
  one.Encode();
  EXPECT_EQ(one.GetIndex(), 0u);
}

TEST(YPermutationTest, MoveShiftsTheItemsBetweenThenEncodes) {
  struct Case {
    int32_t from, to;
    std::vector<int32_t> order;
  };
  // Moving 0 to 2 takes out the first item, shifts the next two down and puts it at position 2.
  // Equal positions, or one outside 0..3, leave the order as it was.
  const Case cases[] = {
      {0, 2, {1, 2, 0, 3}}, {3, 1, {0, 3, 1, 2}}, {2, 2, {0, 1, 2, 3}}, {-1, 2, {0, 1, 2, 3}}, {1, 4, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    YPermutation p;
    p.SetCount(4);
    p.Move(c.from, c.to);
    EXPECT_EQ(Order(p), c.order) << c.from << " " << c.to;
    YPermutation again = Decoded(4, p.GetIndex());
    EXPECT_EQ(Order(again), c.order) << c.from << " " << c.to;
  }
  YPermutation three;
  three.SetCount(3);
  three.Move(0, 2);
  EXPECT_EQ(Order(three), (std::vector<int32_t>{1, 2, 0}));
  // In {1, 2, 0} item 1 is at place 1 of {0, 1, 2} and item 2 at place 1 of {0, 2}, so the index
  // is 1 + 3 * 1 = 4.
  EXPECT_EQ(three.GetIndex(), 4u);
}

TEST(YPermutationTest, ChangesHoldTheLockAndSetCountRestartsTheOrder) {
  // The lock is declared before the permutation that is given its address, so it is destroyed
  // after it.
  YLock lock;
  YPermutation p;
  p.SetLock(&lock);
  lock.Lock();  // re-entrant: the owner's own changes still go through
  // A count above the maximum is cut to kMaxCount, which makes position 11 valid for the move
  // below.
  p.SetCount(20);
  EXPECT_EQ(p.GetCount(), YPermutation::kMaxCount);
  p.Move(0, 11);
  EXPECT_NE(p.GetIndex(), 0u);
  p.SetCount(3);
  lock.Unlock();
  EXPECT_EQ(p.GetIndex(), 0u);
  EXPECT_EQ(Order(p), (std::vector<int32_t>{0, 1, 2}));
}
