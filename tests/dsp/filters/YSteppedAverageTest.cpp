// The stepped average: its window rule, the means it gives at step ends against a brute-force mean of
// the window's magnitudes (scaled, split into calls anywhere, on every processor tier), what an
// unchanged length keeps, and Clear.
#include "dsp/filters/YSteppedAverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

constexpr int32_t kStep = YSteppedAverage::kStep;

std::vector<float> SteppedSignal(int32_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double level = (i / 900) % 3 == 1 ? 0.0 : 0.2 + 0.8 * std::fabs(std::sin(i * 0.002));
    v[static_cast<size_t>(i)] = static_cast<float>(level) * noise(random);
  }
  return v;
}

// The mean of |x| x scale over the window of the given length ending just before sample end.
double WindowMean(const std::vector<float>& x, int32_t end, int32_t length, double scale) {
  double sum = 0.0;
  for (int32_t i = std::max(0, end - length); i < end; ++i) sum += std::fabs(x[static_cast<size_t>(i)]) * scale;
  return sum / length;
}

}  // namespace

class YSteppedAverageTierTest : public YTierTest {};

TEST(YSteppedAverageTest, TheWindowIsTheNearestWholeNumberOfStepsAtLeastOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double length;
    int32_t steps;
  } cases[] = {{4800.0, 300}, {4410.0, 276}, {4407.0, 275}, {16.0, 1}, {7.0, 1}, {0.0, 1}, {-50.0, 1}, {nan, 1}, {1e12, 1}};
  for (const auto& c : cases) {
    YSteppedAverage average;
    average.SetLength(c.length);
    EXPECT_EQ(average.GetSteps(), c.steps) << c.length;
  }
}

// Means at every step end match the window's brute-force mean, however the stream is cut into calls.
TEST_P(YSteppedAverageTierTest, StepEndsGiveTheMeanOfTheWindowForAnyCutting) {
  const std::vector<float> x = SteppedSignal(9000, 3);
  const int32_t steps = 20;  // 320 samples
  const double scale = 1.7;
  const std::vector<std::vector<int32_t>> cuts = {{512}, {1}, {15, 1, 17, 333}, {16}, {4096}};
  for (const std::vector<int32_t>& cut : cuts) {
    SCOPED_TRACE(testing::Message() << "first cut " << cut[0]);
    YSteppedAverage average;
    average.SetLength(steps * kStep);
    std::vector<float> means(9000 / kStep + 2);
    int32_t ends = 0;
    for (int32_t start = 0, c = 0; start < 9000; ++c) {
      const int32_t n = std::min(cut[static_cast<size_t>(c) % cut.size()], 9000 - start);
      const int32_t k = average.Push(x.data() + start, n, static_cast<float>(scale), means.data() + ends);
      ASSERT_LE(k, average.MaxMeans(n));
      ends += k;
      start += n;
      ASSERT_EQ(average.GetPendingSamples(), start % kStep);
    }
    ASSERT_EQ(ends, 9000 / kStep);
    for (int32_t j = 0; j < ends; ++j) {
      const double expected = WindowMean(x, (j + 1) * kStep, steps * kStep, scale);
      ASSERT_NEAR(means[static_cast<size_t>(j)], expected, 1e-6 * expected + 1e-9) << "step " << j;
    }
    EXPECT_NEAR(average.GetMean(), means[static_cast<size_t>(ends - 1)], 1e-7);
  }
}

// Cut at step ends, every call runs whole steps only, carrying the window from one call into the next:
// the means are the same bits however many steps a call takes, through every re-summing of the window.
TEST_P(YSteppedAverageTierTest, WholeStepsGiveTheSameBitsInAnyNumberOfCalls) {
  const std::vector<float> x = SteppedSignal(8192, 5);
  for (const int32_t steps : {1, 3, 20}) {
    std::vector<std::vector<float>> runs;
    for (const std::vector<int32_t>& cut : std::vector<std::vector<int32_t>>{{8192}, {16}, {512}, {48, 16, 176}}) {
      YSteppedAverage average;
      average.SetLength(steps * kStep);
      std::vector<float> means(8192 / kStep + 1);
      int32_t ends = 0;
      for (int32_t start = 0, c = 0; start < 8192; ++c) {
        const int32_t n = std::min(cut[static_cast<size_t>(c) % cut.size()], 8192 - start);
        ends += average.Push(x.data() + start, n, 0.9f, means.data() + ends);
        start += n;
      }
      ASSERT_EQ(ends, 8192 / kStep);
      EXPECT_EQ(static_cast<float>(average.GetMean()), means[static_cast<size_t>(ends - 1)]) << "steps " << steps;
      runs.push_back(means);
    }
    for (size_t r = 1; r < runs.size(); ++r) {
      for (size_t j = 0; j < static_cast<size_t>(8192 / kStep); ++j) {
        ASSERT_EQ(std::bit_cast<uint32_t>(runs[r][j]), std::bit_cast<uint32_t>(runs[0][j])) << "steps " << steps << ", cutting " << r << ", step " << j;
      }
    }
  }
}

TEST_P(YSteppedAverageTierTest, AnUnchangedLengthKeepsTheHistoryAndClearForgetsIt) {
  const std::vector<float> ones(64, 0.5f);
  float means[8];
  YSteppedAverage average;
  average.SetLength(2 * kStep);
  ASSERT_EQ(average.Push(ones.data(), 40, 1.0f, means), 2);
  EXPECT_FLOAT_EQ(means[1], 0.5f);
  average.SetLength(2 * kStep + 3);  // still two steps
  EXPECT_EQ(average.GetPendingSamples(), 8);
  EXPECT_DOUBLE_EQ(average.GetMean(), 0.5);
  ASSERT_EQ(average.Push(ones.data(), 8, 1.0f, means), 1);
  EXPECT_FLOAT_EQ(means[0], 0.5f);
  average.SetLength(3 * kStep);  // a new length clears
  EXPECT_EQ(average.GetMean(), 0.0);
  ASSERT_EQ(average.Push(ones.data(), 16, 1.0f, means), 1);
  EXPECT_NEAR(means[0], 0.5 / 3.0, 1e-7);
  average.Clear();
  EXPECT_EQ(average.GetMean(), 0.0);
  EXPECT_EQ(average.GetPendingSamples(), 0);
  EXPECT_EQ(average.Push(ones.data(), 0, 1.0f, means), 0);
}

// A NaN sample poisons only the steps whose window holds it: the window is taken afresh once it left.
TEST_P(YSteppedAverageTierTest, ANaNLeavesTheWindowWithItsStep) {
  std::vector<float> x(8 * kStep, 0.25f);
  x[5] = std::numeric_limits<float>::quiet_NaN();
  YSteppedAverage average;
  average.SetLength(2 * kStep);
  float means[8];
  ASSERT_EQ(average.Push(x.data(), 8 * kStep, 1.0f, means), 8);
  EXPECT_TRUE(std::isnan(means[0]));
  EXPECT_FLOAT_EQ(means[7], 0.25f);
}

// A step cut into two calls sums each part as the kernel sums a step of that length, bit for bit: the
// part a call ends with and the part the next call completes, for every cut of the step, on values
// whose order of addition shows in their sum (and a negative zero and a denormal).
TEST_P(YSteppedAverageTierTest, APartOfAStepSumsAsTheKernelSumsAStepOfItsLength) {
  const float values[kStep] = {1e8f, 1.0f, -1e8f, 3.0f, 0.1f, -7.5f, 1e-40f, -0.0f,
                               2.5e7f, -1.25f, 0.3f, -2.5e7f, 9.0f, 1e-3f, -4.0f, 6.0f};
  const float scale = 1.7f;
  for (int32_t cut = 1; cut < kStep; ++cut) {
    YSteppedAverage average;
    average.SetLength(kStep);  // a window of one step: its mean is the step's sum / 16
    float means[2] = {};
    ASSERT_EQ(average.Push(values, cut, scale, means), 0);
    ASSERT_EQ(average.Push(values + cut, kStep - cut, scale, means), 1);
    float first = 0.0f;
    float second = 0.0f;
    YVectorKernelTable::SumMagnitudesByStep(&first, values, 1, cut);
    YVectorKernelTable::SumMagnitudesByStep(&second, values + cut, 1, kStep - cut);
    float sum = first * scale;
    sum += second * scale;
    const auto expected = static_cast<float>(std::max(static_cast<double>(sum) * (1.0 / kStep), 0.0));
    ASSERT_EQ(means[0], expected) << "cut after " << cut;
  }
}

// Blocks shorter than what is left of the step under way (a host's blocks of a frame or a few) and
// blocks that end a step or run past it, with a drive that changes from block to block: the samples
// each block gives a step are summed as the kernel sums a step of their length and times the block's
// scale, the first block's share alone and each later one added, bit for bit at every step end, and
// the pending count follows. Cut after one sample, just before and just past a step end, and on one.
TEST_P(YSteppedAverageTierTest, BlocksInsideAStepSumAsTheKernelSumsWhatEachGives) {
  const float values[kStep] = {1e8f, 1.0f, -1e8f, 3.0f, 0.1f, -7.5f, 1e-40f, -0.0f,
                               2.5e7f, -1.25f, 0.3f, -2.5e7f, 9.0f, 1e-3f, -4.0f, 6.0f};
  std::vector<float> x;
  for (int32_t k = 0; k < 8; ++k) {  // the values turned by k, so each cut meets other sums
    x.insert(x.end(), std::begin(values) + k, std::end(values));
    x.insert(x.end(), values, values + k);
  }
  const std::vector<std::vector<int32_t>> cuts = {{1}, {15, 1}, {1, 15}, {14, 3}, {15, 2, 14, 1}, {3, 5, 7, 1, 16}, {16, 1}};
  for (const std::vector<int32_t>& cut : cuts) {
    SCOPED_TRACE(testing::Message() << "cut " << cut[0] << " then " << (cut.size() > 1 ? cut[1] : cut[0]));
    YSteppedAverage average;
    average.SetLength(kStep);  // a window of one step: its mean is the step's sum / 16
    float partial = 0.0f;
    int32_t pending = 0;
    const auto total = static_cast<int32_t>(x.size());
    for (int32_t start = 0, c = 0; start < total; ++c) {
      const int32_t n = std::min(cut[static_cast<size_t>(c) % cut.size()], total - start);
      const float scale = 0.5f + 0.375f * static_cast<float>(c % 3);
      float means[4] = {};
      const int32_t k = average.Push(x.data() + start, n, scale, means);
      int32_t ended = 0;
      for (int32_t taken = 0; taken < n;) {
        const int32_t share = std::min(kStep - pending, n - taken);
        float sum = 0.0f;
        YVectorKernelTable::SumMagnitudesByStep(&sum, x.data() + start + taken, 1, share);
        partial = pending > 0 ? partial + sum * scale : sum * scale;
        pending += share;
        taken += share;
        if (pending == kStep) {
          const auto expected = static_cast<float>(std::max(static_cast<double>(partial) * (1.0 / kStep), 0.0));
          ASSERT_LT(ended, k);
          ASSERT_EQ(std::bit_cast<uint32_t>(means[ended]), std::bit_cast<uint32_t>(expected)) << "block " << c;
          ++ended;
          pending = 0;
        }
      }
      ASSERT_EQ(k, ended) << "block " << c;
      ASSERT_EQ(average.GetPendingSamples(), pending) << "block " << c;
      start += n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSteppedAverageTierTest, testing::ValuesIn(kTierLevels), TierName);
