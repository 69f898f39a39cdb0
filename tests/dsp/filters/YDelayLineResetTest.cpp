// SetLengthReset of the delay line: a new length without the old contents.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/filters/YDelayLine.h"

TEST(YDelayLineTest, SetLengthResetSetsAFittedRingAtPositionZeroAndSilence) {
  struct Case {
    int32_t n;
    bool changed;
    int32_t length;
    int32_t capacity;
  };
  // The same length again answers false, even 1 after a request of 0 (whose length is 1).
  const Case cases[] = {{5, true, 5, 8},       {5, false, 5, 8},     {2, true, 2, 2},  {0, true, 1, 1},
                        {1, false, 1, 1},      {-4, true, 1, 1},     {100, true, 100, 128},
                        {70, true, 70, 128},   {3, true, 3, 4}};
  YDelayLine line;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // Move the position and fill the ring with signal first.
    std::vector<float> block(3, 7.0f);
    line.Process(block.data(), block.data(), 3);
    const int32_t position = line.GetPosition();
    EXPECT_EQ(line.SetLengthReset(c.n), c.changed);
    EXPECT_EQ(line.GetLength(), c.length);
    EXPECT_EQ(line.GetCapacity(), c.capacity);
    if (!c.changed) {
      EXPECT_EQ(line.GetPosition(), position);
      continue;
    }
    EXPECT_EQ(line.GetRequestedLength(), c.n);
    EXPECT_EQ(line.GetPosition(), 0);
    // A whole ring of output is silence, then the input comes back delayed by the length.
    std::vector<float> ramp(static_cast<size_t>(2 * c.length));
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i + 1);
    std::vector<float> out(ramp.size());
    line.Process(ramp.data(), out.data(), static_cast<int32_t>(ramp.size()));
    if (c.n <= 0) {  // a requested length of 0 or less is no delay
      EXPECT_EQ(out, ramp);
      continue;
    }
    for (int32_t i = 0; i < c.length; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
    for (int32_t i = c.length; i < 2 * c.length; ++i) {
      ASSERT_EQ(out[static_cast<size_t>(i)], ramp[static_cast<size_t>(i - c.length)]) << i;
    }
  }
}

TEST(YDelayLineTest, SetLengthClearedKeepsTheSamplesOnlyForTheSameLength) {
  YDelayLine line;
  ASSERT_TRUE(line.SetLengthCleared(4));
  const std::vector<float> block = {1.0f, 2.0f, 3.0f, 4.0f};
  std::vector<float> out(4);
  line.Process(block.data(), out.data(), 4);
  EXPECT_FALSE(line.SetLengthCleared(4));
  const std::vector<float> zeros(4, 0.0f);
  line.Process(zeros.data(), out.data(), 4);
  EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));

  // A new length starts silent; below 2 the length is 1.
  line.Process(block.data(), out.data(), 4);
  ASSERT_TRUE(line.SetLengthCleared(3));
  line.Process(block.data(), out.data(), 4);
  EXPECT_EQ(out, (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
  for (int32_t n : {0, 1}) {
    line.SetLengthCleared(n);
    EXPECT_EQ(line.GetLength(), 1) << n;
  }
}
