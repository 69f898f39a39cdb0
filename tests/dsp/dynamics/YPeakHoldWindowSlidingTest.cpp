// The peak-hold window as a sliding maximum, against a brute-force maximum over random values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <random>

#include "dsp/dynamics/YPeakHoldWindow.h"

TEST(YPeakHoldWindowTest, TheSlidingMaximumMatchesABruteForceMaximumAcrossResizes) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  // Runs of equal values and falling runs exercise ties and the queue at full length.
  std::uniform_int_distribution<int32_t> pattern(0, 3);
  // Neighbouring lengths differ, growing and shrinking by small and large steps, and length 1 is
  // included, where the maximum is the value itself.
  const int32_t lengths[] = {1, 2, 3, 4, 5, 64, 3, 1, 64, 2, 5};
  YPeakHoldWindow window;
  std::deque<float> recent;
  int32_t length = 0;
  float last = 0.5f;
  for (int32_t i = 0; i < 100000; ++i) {
    // A new length every 9091 samples makes 11 phases in 100000, one for each entry. The reference
    // is emptied together with the window, since a resize forgets the old values.
    if (i % 9091 == 0) {
      length = lengths[(i / 9091) % 11];
      window.Resize(length, true);
      recent.clear();
    }
    float x;
    switch (pattern(random)) {
      case 0: x = last; break;
      // In a falling run no newer value outranks an older one, so none can be discarded early and
      // the queue grows towards the window's length.
      case 1: x = last * 0.9f; break;
      default: x = value(random); break;
    }
    last = x;
    recent.push_back(x);
    if (static_cast<int32_t>(recent.size()) > length) recent.pop_front();
    const float expected = *std::max_element(recent.begin(), recent.end());
    float got = x;
    window.Process(&got, 1);
    ASSERT_EQ(got, expected) << "sample " << i << ", length " << length;
    ASSERT_LE(window.QueueCount, length);
  }
}

TEST(YPeakHoldWindowTest, BlocksGiveWhatSingleValuesGive) {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  std::vector<float> values(5000);
  for (float& v : values) v = value(random);
  YPeakHoldWindow single;
  YPeakHoldWindow blocks;
  single.Resize(37, false);
  blocks.Resize(37, false);
  std::vector<float> expected = values;
  for (float& v : expected) v = single.Push(v);
  std::vector<float> got = values;
  // The run lengths 1, 4, 13, 40, 121, 364 and so on place block edges at ever different positions
  // of the 37-value ring; the last run is cut to what is left.
  for (int32_t start = 0, run = 1; start < 5000; start += run, run = run * 3 % 701 + 1) {
    blocks.Process(got.data() + start, std::min(run, 5000 - start));
  }
  EXPECT_EQ(got, expected);
}

TEST(YPeakHoldWindowTest, LongBlocksKeepTheQueueOfSingleValuesThroughTiesZerosAndNonFiniteValues) {
  // Long blocks take the block form, which must leave the ring and queue the pushes leave: single
  // values pushed after each block, and -0 or NaN values that send a block back to the queue.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  std::uniform_int_distribution<int32_t> pattern(0, 5);
  for (int32_t length : {3, 97, 500}) {
    std::vector<float> values(6000);
    float last = 0.5f;
    for (size_t i = 0; i < values.size(); ++i) {
      switch (pattern(random)) {
        // Keeping the last value makes ties, and after a zero it gives runs of zeros until a new
        // random value is drawn.
        case 0: break;
        case 1: last *= 0.9f; break;
        case 2: last = 0.0f; break;
        default: last = value(random); break;
      }
      values[i] = last;
    }
    values[2500] = -0.0f;
    values[4100] = std::numeric_limits<float>::quiet_NaN();
    YPeakHoldWindow single;
    YPeakHoldWindow blocks;
    single.Resize(length, false);
    blocks.Resize(length, false);
    std::vector<float> expected = values;
    for (float& v : expected) v = single.Push(v);
    std::vector<float> got = values;
    for (int32_t start = 0, run = 40; start < 6000; start += run, run = run * 7 % 1500 + 1) {
      const int32_t n = std::min(run, 6000 - start);
      blocks.Process(got.data() + start, n);
      // This push sees whatever ring and queue the block left, so a wrong state shows up even if
      // the block's own results were right. The extra step of start accounts for the value used
      // here.
      if (start + n < 6000) got[start + n] = blocks.Push(got[start + n]);
      ++start;
    }
    for (size_t i = 0; i < values.size(); ++i) {
      // Bits are compared because == would reject equal NaN results and accept -0 in place of 0.
      uint32_t a, b;
      std::memcpy(&a, &got[i], sizeof a);
      std::memcpy(&b, &expected[i], sizeof b);
      ASSERT_EQ(a, b) << "sample " << i << ", length " << length;
    }
  }
}
