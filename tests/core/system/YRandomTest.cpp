#include "core/system/YRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// drand48's step, written out independently of the class.
uint64_t Step(uint64_t state) { return (state * 25214903917ULL + 11) % (uint64_t{1} << 48); }

TEST(YRandomTest, DrawsFollowTheDrand48Step) {
  YRandom::Seed(0);
  EXPECT_EQ(YRandom::Draw(), 0u);  // the state after 0 is 11, whose bits 16 and up are 0
  EXPECT_EQ(YRandom::State(), 11u);

  uint64_t state = 0x123456789ABCULL;
  YRandom::Seed(state);
  for (int i = 0; i < 1000; ++i) {
    state = Step(state);
    ASSERT_EQ(YRandom::Draw(), static_cast<uint32_t>(state >> 16)) << i;
  }
  EXPECT_EQ(YRandom::State(), state);

  // Only the low 48 bits of a seed matter, and the state stays within them.
  YRandom::Seed(0xFFFF000000000000ULL | 7);
  EXPECT_EQ(YRandom::Draw(), static_cast<uint32_t>(Step(7) >> 16));
  EXPECT_LT(YRandom::State(), uint64_t{1} << 48);
}

// Draws from several threads at once neither lose nor repeat a step: together they are exactly the
// next values of the one sequence.
TEST(YRandomTest, ConcurrentDrawsThreadsTakeSuccessiveValues) {
  constexpr int kThreads = 8;
  constexpr int kDraws = 20000;
  const uint64_t seed = 0xC0FFEE;
  YRandom::Seed(seed);
  std::vector<std::vector<uint32_t>> drawn(kThreads);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      drawn[static_cast<size_t>(t)].reserve(kDraws);
      start.arrive_and_wait();
      for (int i = 0; i < kDraws; ++i) drawn[static_cast<size_t>(t)].push_back(YRandom::Draw());
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::vector<uint32_t> all;
  for (const auto& values : drawn) all.insert(all.end(), values.begin(), values.end());
  std::vector<uint32_t> expected;
  uint64_t state = seed;
  for (int i = 0; i < kThreads * kDraws; ++i) {
    state = Step(state);
    expected.push_back(static_cast<uint32_t>(state >> 16));
  }
  EXPECT_EQ(YRandom::State(), state);
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

}  // namespace
