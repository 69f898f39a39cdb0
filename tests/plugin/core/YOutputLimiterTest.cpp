/*
 * Checks the limiter's factors, its gain curve and its handling of unusual input by running short
 * float blocks through it. Setup comes first, since it derives the factors from the sample rate
 * and makes the followers, one per requested channel. Apply then changes the samples in place and
 * moves the followers on. Their state carries over from one Apply to the next, so the tests can
 * read it between blocks or compare two limiters.
 */
#include "plugin/core/YOutputLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FactorCase {
  double rate;
  double attack;
  double hold;
};

TEST(YOutputLimiterTest, TheFactorsAreTenAndHundredMillisecondsAtAnyRateAndStopTheFollowerAtAnUnusableRate) {
  // Each factor is exp(-1 / n), with n the time in samples: 10 ms at 44100 Hz is 441 samples and
  // 100 ms is 4410. A rate that is zero, negative or not finite gives 0 for both, yet the limiter
  // stays in use and still has its followers.
  const FactorCase cases[] = {
      {44100.0, std::exp(-1.0 / 441.0), std::exp(-1.0 / 4410.0)},
      {48000.0, std::exp(-1.0 / 480.0), std::exp(-1.0 / 4800.0)},
      {0.0, 0.0, 0.0},
      {-44100.0, 0.0, 0.0},
      {kNaN, 0.0, 0.0},
      {kInf, 0.0, 0.0},
  };
  for (const FactorCase& c : cases) {
    YOutputLimiter limiter;
    limiter.Setup(true, c.rate, 2);
    EXPECT_TRUE(limiter.IsInUse()) << c.rate;
    EXPECT_DOUBLE_EQ(limiter.GetAttack(), c.attack) << c.rate;
    EXPECT_DOUBLE_EQ(limiter.GetHold(), c.hold) << c.rate;
    EXPECT_EQ(limiter.GetChannels().GetLength(), 2) << c.rate;
  }
  YOutputLimiter off;
  off.Setup(false, 48000.0, 2);
  EXPECT_FALSE(off.IsInUse());
  EXPECT_EQ(off.GetChannels().GetLength(), 0) << "with the limiter off no follower is made";
}

// A constant level x on a silent follower: the squared peak is x^2 from the first sample, so the
// follower is g_k = x (1 - attack^k) and the sample leaves at threshold / g_k once g_k reaches it.
TEST(YOutputLimiterTest, ASteadyLevelIsHeldAtTheThresholdAsTheFollowerRisesWithTheAttack) {
  constexpr int32_t kFrames = 2000;
  constexpr double kLevel = 2.0;
  YOutputLimiter limiter;
  limiter.Setup(true, 44100.0, 1);
  std::vector<float> samples(kFrames, static_cast<float>(kLevel));
  float* outputs[] = {samples.data()};
  limiter.Apply(outputs, 1, kFrames);
  const double attack = limiter.GetAttack();
  const double t = YOutputLimiter::kThreshold;
  // k starts at 1 because the follower has already moved when the first sample leaves, so step k
  // belongs to sample k - 1.
  for (int32_t k = 1; k <= kFrames; ++k) {
    const double g = kLevel * (1.0 - std::pow(attack, k));
    const double expected = kLevel * (g >= t ? t / g : 1.0);
    // Near g = t the rounding of the iterated follower may fall on either side of the threshold.
    if (std::fabs(g - t) < 1e-9) continue;
    EXPECT_NEAR(samples[static_cast<size_t>(k - 1)], expected, 1e-5 * expected) << "frame " << k;
  }
}

TEST(YOutputLimiterTest, AnInfiniteSampleStartsTheChannelAgainFromSilence) {
  constexpr int32_t kFrames = 64;
  YOutputLimiter poisoned;
  YOutputLimiter fresh;
  poisoned.Setup(true, 48000.0, 1);
  fresh.Setup(true, 48000.0, 1);
  std::vector<float> block(kFrames, 3.0f);
  block[10] = std::numeric_limits<float>::infinity();
  float* first[] = {block.data()};
  poisoned.Apply(first, 1, kFrames);
  // The infinity is at index 10 and 53 finite samples follow it, yet both values end at 0. The
  // restart therefore shows at the end of the block, and the next block must match a fresh
  // limiter's exactly.
  EXPECT_EQ(poisoned.GetChannels()[0].envelope, 0.0);
  EXPECT_EQ(poisoned.GetChannels()[0].gain, 0.0);

  std::vector<float> a(kFrames, 3.0f);
  std::vector<float> b(kFrames, 3.0f);
  float* pa[] = {a.data()};
  float* pb[] = {b.data()};
  poisoned.Apply(pa, 1, kFrames);
  fresh.Apply(pb, 1, kFrames);
  EXPECT_EQ(a, b);
}

TEST(YOutputLimiterTest, OnlyChannelsWithAFollowerAreLimitedAndNullChannelsAreSkipped) {
  constexpr int32_t kFrames = 1000;
  YOutputLimiter limiter;
  limiter.Setup(true, 48000.0, 2);
  std::vector<float> limited(kFrames, 4.0f);
  std::vector<float> beyond(kFrames, 4.0f);
  float* outputs[] = {nullptr, limited.data(), beyond.data()};
  limiter.Apply(outputs, 3, kFrames);
  EXPECT_EQ(limiter.GetChannels()[0].gain, 0.0) << "the null channel's follower stays silent";
  EXPECT_GT(limiter.GetChannels()[1].gain, 0.0);
  // The last sample is checked because the follower needs time to rise: 1000 frames at 48000 Hz
  // are about 2.08 attack times, which brings it to roughly 3.5 of the level 4.
  EXPECT_LT(limited.back(), 4.0f);
  EXPECT_EQ(beyond, std::vector<float>(kFrames, 4.0f)) << "a third channel has no follower";
}

}  // namespace
