// The moving average: the window-length rule and its storage, what a new or an unchanged length does
// to the history, the means Process writes, the exact sum after a whole-window Push, the stretched
// history of SetLengthResampled, the empty state after Release, the drift of a long run, and
// ProcessEach against Process bit for bit.
#include "dsp/filters/YMovingAverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

std::vector<float> Ring(const YMovingAverage& a) {
  return std::vector<float>(a.GetRing(), a.GetRing() + a.GetLength());
}

// The ring oldest first.
std::vector<float> Chronological(const YMovingAverage& a) {
  std::vector<float> v;
  for (int32_t i = 0; i < a.GetLength(); ++i) v.push_back(a.GetRing()[(a.GetPosition() + i) % a.GetLength()]);
  return v;
}

// What SumAccurate gives: the double sum rounded once to float.
double ExactSum(const std::vector<float>& v) {
  double s = 0.0;
  for (float x : v) s += x;
  return static_cast<double>(static_cast<float>(s));
}

void PushOneByOne(YMovingAverage& a, const std::vector<float>& values) {
  for (float v : values) a.Push(&v, 1);
}

}  // namespace

// ---- Length and storage ---------------------------------------------------------------------------

struct LengthCase {
  double requested;
  int32_t length;
  int32_t capacity;
};

TEST(YMovingAverageTest, LengthIsTruncatedAtLeastOneWithTheRingsCapacityRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const LengthCase cases[] = {
      {0.7, 1, 1},        {-3.0, 1, 1},       {1.999, 1, 1},      {2.0, 2, 2},        {8.9, 8, 8},
      {9.0, 9, 16},       {1023.9, 1023, 1024}, {1024.0, 1024, 1024}, {1025.0, 1025, 2048},
      // No 32-bit integer: the truncating conversion's lowest integer, hence 1.
      {nan, 1, 1},        {inf, 1, 1},        {-inf, 1, 1},       {3e9, 1, 1},        {-3e9, 1, 1},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.requested);
    YMovingAverage a;
    a.SetLength(100.0);
    a.SetLength(c.requested);
    EXPECT_EQ(a.GetLength(), c.length);
    EXPECT_EQ(a.GetCapacity(), c.capacity);
    EXPECT_EQ(a.UsesInlineStorage(), c.length <= 8);
    EXPECT_EQ(a.GetInverseLength(), 1.0 / c.length);
  }
}

TEST(YMovingAverageTest, CapacityGrowsOnlyWhenShortAndShrinksWheneverTheRuleDiffers) {
  YMovingAverage a;
  EXPECT_EQ(a.GetLength(), 1);
  a.SetLength(1023.0);
  EXPECT_EQ(a.GetCapacity(), 1024);
  a.SetLength(600.0);  // the rule gives 1024 too: kept
  EXPECT_EQ(a.GetCapacity(), 1024);
  a.SetLength(400.0);
  EXPECT_EQ(a.GetCapacity(), 512);
  a.SetLength(5.0);  // back inline, exactly the length
  EXPECT_EQ(a.GetCapacity(), 5);
  EXPECT_TRUE(a.UsesInlineStorage());
}

TEST(YMovingAverageTest, TheCurrentLengthKeepsTheHistoryANewOneClearsIt) {
  YMovingAverage a;
  a.SetLength(5.0);
  PushOneByOne(a, {1.0f, 2.0f, 3.0f});
  a.SetLength(5.9);  // still 5
  EXPECT_EQ(a.GetPosition(), 3);
  EXPECT_EQ(a.GetSum(), 6.0);
  EXPECT_EQ(Ring(a), (std::vector<float>{1, 2, 3, 0, 0}));

  a.SetLength(6.0);
  EXPECT_EQ(a.GetPosition(), 0);
  EXPECT_EQ(a.GetSum(), 0.0);
  EXPECT_EQ(Ring(a), std::vector<float>(6, 0.0f));
  a.SetLength(4.0);  // shrinking clears as well
  EXPECT_EQ(Ring(a), std::vector<float>(4, 0.0f));
}

// ---- Process ---------------------------------------------------------------------------------------

TEST(YMovingAverageTest, LengthOnePassesEachInputWithNegativesAsZero) {
  YMovingAverage a;
  const std::vector<float> in{0.5f, -2.0f, 3.0f, 1e-30f, -1e-30f, 7.25f};
  std::vector<float> out(in.size());
  a.Process(in.data(), out.data(), static_cast<int32_t>(in.size()));
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.0f, 3.0f, 1e-30f, 0.0f, 7.25f}));
}

TEST(YMovingAverageTest, LengthFourRampsUpOverTheFirstWindow) {
  YMovingAverage a;
  a.SetLength(4.0);
  std::vector<float> out(5);
  const std::vector<float> ones(5, 1.0f);
  a.Process(ones.data(), out.data(), 5);
  EXPECT_EQ(out, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
  EXPECT_EQ(a.GetPosition(), 1);
  EXPECT_EQ(a.GetSum(), 4.0);
}

TEST(YMovingAverageTest, EachOutputIsTheMeanOfTheLastLengthInputsAcrossBlocks) {
  YMovingAverage a;
  a.SetLength(7.0);
  std::vector<float> in(100);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i))) * 2.0f;
  std::vector<float> out(in.size());
  // Blocks shorter and longer than the window, and one in place.
  a.Process(in.data(), out.data(), 3);
  a.Process(in.data() + 3, out.data() + 3, 40);
  std::vector<float> inPlace(in.begin() + 43, in.end());
  a.Process(inPlace.data(), inPlace.data(), static_cast<int32_t>(inPlace.size()));
  std::copy(inPlace.begin(), inPlace.end(), out.begin() + 43);
  for (size_t i = 0; i < in.size(); ++i) {
    double sum = 0.0;
    for (size_t k = (i >= 6 ? i - 6 : 0); k <= i; ++k) sum += in[k];
    const double mean = std::max(sum / 7.0, 0.0);
    EXPECT_NEAR(out[i], mean, 1e-6) << i;
  }
}

// Process groups the running sum's additions in chunks; against the plain sample-by-sample
// recurrence it must agree on every mean, the sum and the position, for windows shorter and longer
// than the chunks, signed and squared inputs, and random splits (in place every third block).
TEST(YMovingAverageTest, ProcessMatchesTheSampleBySampleRecurrenceOverRandomSplits) {
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  for (int32_t length : {1, 2, 3, 5, 63, 64, 65, 200, 4801}) {
    for (bool squared : {false, true}) {
      YMovingAverage a;
      a.SetLength(length);
      std::vector<float> ring(static_cast<size_t>(length), 0.0f);
      int32_t position = 0;
      double sum = 0.0;
      const float scale = static_cast<float>(1.0 / length);
      for (int32_t block = 0; block < 120; ++block) {
        const int32_t n = static_cast<int32_t>(next() % 300u);
        std::vector<float> in(static_cast<size_t>(n));
        for (float& x : in) {
          const float s = static_cast<float>(static_cast<int32_t>(next()) / 2147483648.0);
          x = squared ? s * s : s;
        }
        std::vector<float> out(in);
        if (block % 3 == 0) {
          a.Process(out.data(), out.data(), n);
        } else {
          a.Process(in.data(), out.data(), n);
        }
        for (int32_t i = 0; i < n; ++i) {
          const float v = in[static_cast<size_t>(i)];
          sum = static_cast<double>(v) + (sum - static_cast<double>(ring[static_cast<size_t>(position)]));
          ring[static_cast<size_t>(position)] = v;
          if (++position == length) position = 0;
          const float mean = static_cast<float>(sum) * scale;
          ASSERT_NEAR(out[static_cast<size_t>(i)], mean < 0.0f ? 0.0f : mean, 1e-6) << length << " " << block << " " << i;
        }
        ASSERT_NEAR(a.GetSum(), sum, 1e-9 * length) << length << " " << block;
        ASSERT_EQ(a.GetPosition(), position);
      }
      EXPECT_EQ(Ring(a), ring);
    }
  }
}

// The means do not depend on where the blocks end: one long block, single samples, odd sizes and
// sizes that change from block to block give the same bits, the groups of four running on across the
// cuts, for windows below and above the grouped form's 64 samples.
TEST(YMovingAverageTest, EveryWayOfCuttingTheBlocksGivesTheSameBits) {
  uint32_t seed = 4242;
  std::vector<float> in(5000);
  for (float& x : in) {
    seed = seed * 1664525u + 1013904223u;
    const float s = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
    x = s * s;
  }
  for (const int32_t length : {5, 64, 96, 4801}) {
    const auto run = [&](const std::vector<int32_t>& sizes) {
      YMovingAverage a;
      a.SetLength(length);
      std::vector<float> out(in.size());
      const auto total = static_cast<int32_t>(in.size());
      for (int32_t done = 0, k = 0; done < total; ++k) {
        const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - done);
        a.Process(in.data() + done, out.data() + done, n);
        done += n;
      }
      return std::pair{out, a.GetSum()};
    };
    const auto [whole, sum] = run({5000});
    for (const std::vector<int32_t>& sizes : std::vector<std::vector<int32_t>>{{1}, {7}, {511}, {3, 300, 17, 64, 2, 1000}}) {
      const auto [cut, cutSum] = run(sizes);
      EXPECT_EQ(cutSum, sum) << length << " " << sizes[0];
      for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(cut[i], whole[i]) << "length " << length << ", blocks from " << sizes[0] << ", sample " << i;
      }
    }
  }
}

TEST(YMovingAverageTest, ZeroOrNegativeCountsTouchNothing) {
  YMovingAverage a;
  a.SetLength(3.0);
  PushOneByOne(a, {1.0f});
  float out = -5.0f;
  const float in = 9.0f;
  a.Process(&in, &out, 0);
  a.Process(&in, &out, -4);
  a.Push(&in, 0);
  a.Push(&in, -1);
  EXPECT_EQ(out, -5.0f);
  EXPECT_EQ(a.GetPosition(), 1);
  EXPECT_EQ(a.GetSum(), 1.0);
}

// ---- Push -------------------------------------------------------------------------------------------

TEST(YMovingAverageTest, AWholeWindowPushKeepsTheLastSamplesWithAnExactSum) {
  for (const int32_t extra : {0, 1, 7}) {
    SCOPED_TRACE(extra);
    YMovingAverage a;
    a.SetLength(5.0);
    PushOneByOne(a, {9.0f, 9.0f});  // position 2 and a carried sum before the push
    std::vector<float> block;
    for (int32_t i = 0; i < 5 + extra; ++i) block.push_back(0.1f * static_cast<float>(i + 1));
    a.Push(block.data(), static_cast<int32_t>(block.size()));
    const std::vector<float> last(block.end() - 5, block.end());
    EXPECT_EQ(Ring(a), last);
    EXPECT_EQ(a.GetPosition(), 0);
    EXPECT_EQ(a.GetSum(), ExactSum(last));
  }
}

TEST(YMovingAverageTest, AShortPushMovesTheSumByEachChange) {
  YMovingAverage a;
  a.SetLength(3.0);
  const std::vector<float> block{1.0f, 2.0f, 4.0f, 8.0f};
  a.Push(block.data(), 2);
  a.Push(block.data() + 2, 2);
  EXPECT_EQ(Chronological(a), (std::vector<float>{2.0f, 4.0f, 8.0f}));
  EXPECT_EQ(a.GetSum(), 14.0);
  EXPECT_EQ(a.GetPosition(), 1);
  EXPECT_EQ(a.GetMean(), 14.0 * (1.0 / 3.0));  // sum times inverse length
}

// ---- SetLengthResampled --------------------------------------------------------------------------------

TEST(YMovingAverageTest, ResampledLengthStretchesTheHistoryFromAnyPosition) {
  for (int32_t position = 0; position < 4; ++position) {
    SCOPED_TRACE(position);
    YMovingAverage a;
    a.SetLength(4.0);
    PushOneByOne(a, std::vector<float>(static_cast<size_t>(position), 5.0f));
    PushOneByOne(a, {0.0f, 1.0f, 2.0f, 3.0f});
    ASSERT_EQ(a.GetPosition(), position);
    a.SetLengthResampled(7.0, YNegativeValues::Clear);
    EXPECT_EQ(Ring(a), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}));
    EXPECT_EQ(a.GetSum(), 10.5);
    EXPECT_EQ(a.GetPosition(), 0);
    EXPECT_EQ(a.GetInverseLength(), 1.0 / 7.0);
    a.SetLengthResampled(4.0, YNegativeValues::Clear);  // squeezed back
    EXPECT_EQ(Ring(a), (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(a.GetSum(), 6.0);
  }
}

TEST(YMovingAverageTest, ResampledLengthClearsNegativesUnlessAllowed) {
  for (const YNegativeValues negatives : {YNegativeValues::Clear, YNegativeValues::Keep}) {
    YMovingAverage a;
    a.SetLength(3.0);
    PushOneByOne(a, {-2.0f, 4.0f, -6.0f});
    a.SetLengthResampled(5.0, negatives);
    const std::vector<float> stretched{-2.0f, 1.0f, 4.0f, -1.0f, -6.0f};
    std::vector<float> expected = stretched;
    if (negatives == YNegativeValues::Clear) {
      for (float& v : expected) v = std::max(v, 0.0f);
    }
    EXPECT_EQ(Ring(a), expected);
    EXPECT_EQ(a.GetSum(), ExactSum(expected));
  }
}

TEST(YMovingAverageTest, ResampledLengthGrowsIntoTheHeapAndKeepsAnUnchangedLength) {
  YMovingAverage a;
  a.SetLength(2.0);
  PushOneByOne(a, {1.0f, 3.0f});
  a.SetLengthResampled(2.5, YNegativeValues::Clear);  // unchanged: nothing moves
  EXPECT_EQ(a.GetPosition(), 0);
  a.SetLengthResampled(11.0, YNegativeValues::Clear);
  EXPECT_EQ(a.GetCapacity(), 16);
  EXPECT_FALSE(a.UsesInlineStorage());
  EXPECT_EQ(a.GetRing()[0], 1.0f);
  EXPECT_EQ(a.GetRing()[5], 2.0f);
  EXPECT_EQ(a.GetRing()[10], 3.0f);
  EXPECT_EQ(a.GetSum(), 22.0);
}

TEST(YMovingAverageTest, ReservedStorageHoldsEveryLengthUpToTheReservation) {
  YMovingAverage a;
  a.SetLength(4.0);
  PushOneByOne(a, {0.0f, 1.0f, 2.0f, 3.0f});
  a.Reserve(1000.0);
  EXPECT_EQ(a.GetCapacity(), 1024);
  EXPECT_EQ(a.GetLength(), 4) << "the window and its history stay";
  EXPECT_EQ(a.GetSum(), 6.0);
  const float* storage = a.GetRing();
  a.SetLengthResampled(7.0, YNegativeValues::Clear);
  EXPECT_EQ(Ring(a), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}));
  a.SetLengthResampled(4.0, YNegativeValues::Clear);
  EXPECT_EQ(Ring(a), (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));
  a.SetLengthResampled(1000.0, YNegativeValues::Clear);
  EXPECT_EQ(a.GetRing()[999], 3.0f);
  a.SetLength(3.0);
  EXPECT_EQ(Ring(a), (std::vector<float>{0.0f, 0.0f, 0.0f}));
  a.SetLength(600.0);
  EXPECT_EQ(a.GetSum(), 0.0);
  EXPECT_EQ(a.GetRing()[599], 0.0f) << "values past the old length are cleared";
  EXPECT_EQ(a.GetRing(), storage) << "within the reservation nothing moves";
  a.Reserve(10.0);  // never shrinks
  EXPECT_EQ(a.GetCapacity(), 1024);
  a.SetLength(3000.0);  // beyond it, the usual rule
  EXPECT_EQ(a.GetCapacity(), 4096);
  a.Release();
  a.SetLength(5.0);
  EXPECT_EQ(a.GetCapacity(), 5) << "Release drops the reservation";
}

// ---- Release, Clear and the held mean ---------------------------------------------------------------

TEST(YMovingAverageTest, AfterReleasePushDoesNothingAndProcessWritesZeros) {
  YMovingAverage a;
  a.SetLength(100.0);
  PushOneByOne(a, {4.0f, 4.0f});
  a.Release();
  EXPECT_EQ(a.GetLength(), 0);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(a.GetSum(), 0.0);
  EXPECT_EQ(a.GetInverseLength(), 0.01);  // kept
  const std::vector<float> in(20, 3.0f);
  std::vector<float> out(20, -1.0f);
  a.Push(in.data(), 20);
  a.Process(in.data(), out.data(), 20);
  EXPECT_EQ(out, std::vector<float>(20, 0.0f));
  EXPECT_EQ(a.GetSum(), 0.0);
  a.SetLength(2.0);
  a.Process(in.data(), out.data(), 2);
  EXPECT_EQ(out[1], 3.0f);
}

TEST(YMovingAverageTest, HeldMeanReadsUntilClearRestoresTheInverseLength) {
  YMovingAverage a;
  a.SetLength(10.0);
  a.HoldConstantMean(0.05);
  EXPECT_EQ(a.GetMean(), 0.05);
  a.SetLength(10.0);  // unchanged length: still held
  EXPECT_EQ(a.GetInverseLength(), 1.0);
  a.Clear();
  EXPECT_EQ(a.GetInverseLength(), 0.1);
  EXPECT_EQ(a.GetMean(), 0.0);
}

// ---- Long runs ---------------------------------------------------------------------------------------

TEST(YMovingAverageTest, TenMillionSamplesKeepTheMeanOfTheWindow) {
  constexpr int32_t kLength = 19200;
  constexpr int32_t kBlock = 512;
  constexpr int32_t kTotal = 10000000;
  YMovingAverage a;
  a.SetLength(kLength);
  std::vector<float> history(kLength, 0.0f);  // the last kLength inputs, as a ring of our own
  std::vector<float> in(kBlock), out(kBlock);
  uint32_t seed = 12345;
  int32_t at = 0;
  for (int32_t done = 0; done < kTotal; done += kBlock) {
    const int32_t n = std::min(kBlock, kTotal - done);
    for (int32_t i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
      in[i] = x * x;
      history[at] = in[i];
      at = (at + 1) % kLength;
    }
    a.Process(in.data(), out.data(), n);
  }
  double sum = 0.0;
  for (float v : history) sum += v;
  const double mean = sum / kLength;
  EXPECT_NEAR(a.GetMean(), mean, 1e-6);
  EXPECT_NEAR(out[(kTotal - 1) % kBlock], mean, 1e-6);
}

// ---- The fused reading ----------------------------------------------------------------------------

// The same bits, or NaN in both: which NaN an addition of two NaNs gives depends on the order of its
// operands, which the compiler picks freely in either form (it takes addition as commutative).
template <typename T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

// ProcessEach hands out the bits Process writes, in order and in the groups of four, and leaves the
// window as Process does (ring, position, sum, and the open group the next block goes on with), for
// windows below and above the grouped form's 64 samples, every block length at the edges of a group
// and a chunk, and inputs with negatives, -0, denormals, infinities and NaN (where the means are NaN, NaN).
TEST(YMovingAverageTest, ProcessEachHandsOutTheBitsAndLeavesTheStateOfProcess) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Input {
    const char* what;
    std::vector<float> values;
  };
  std::vector<float> noise(3000);
  uint32_t seed = 99;
  for (size_t i = 0; i < noise.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float s = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
    noise[i] = (i / 500) % 2 == 1 ? s * s : s * 1e-3f;  // negatives in every other stretch
  }
  std::vector<float> odd = noise;
  for (size_t i = 0; i < odd.size(); i += 37) odd[i] = i % 3 == 0 ? tiny : (i % 3 == 1 ? -0.0f : 3.0e38f);
  std::vector<float> bad = noise;
  bad[700] = inf;
  bad[1401] = -inf;
  bad[2100] = nan;
  const Input inputs[] = {{"at rest", std::vector<float>(3000, 0.0f)}, {"moving", noise}, {"denormals and -0", odd},
                          {"infinities and NaN", bad}};
  const int32_t lengths[] = {1, 5, 63, 64, 96, 480, 4801};
  const std::vector<std::vector<int32_t>> cuts = {{0, 1, 7, 8, 9, 255, 256, 512}, {512}, {3, 64, 1, 130}};
  for (const Input& input : inputs) {
    for (const int32_t length : lengths) {
      for (const std::vector<int32_t>& sizes : cuts) {
        SCOPED_TRACE(testing::Message() << input.what << ", length " << length << ", blocks from " << sizes.back());
        YMovingAverage passes;
        YMovingAverage fused;
        passes.SetLength(length);
        fused.SetLength(length);
        const auto total = static_cast<int32_t>(input.values.size());
        std::vector<float> want(input.values.size());
        std::vector<float> got(input.values.size(), -1.0f);
        for (int32_t done = 0, k = 0; done < total; ++k) {
          const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - done);
          passes.Process(input.values.data() + done, want.data() + done, n);
          int32_t at = done;
          fused.ProcessEach(input.values.data() + done, n, [&](__m128 means, auto lanes) {
            float lane[4];
            _mm_storeu_ps(lane, means);
            for (int32_t j = 0; j < lanes; ++j) got[static_cast<size_t>(at++)] = lane[j];
          });
          ASSERT_EQ(at, done + n);
          ASSERT_EQ(fused.GetPosition(), passes.GetPosition());
          ASSERT_TRUE(SameBits(fused.GetSum(), passes.GetSum())) << "sum after the block at " << done;
          ASSERT_EQ(std::memcmp(fused.GetRing(), passes.GetRing(), static_cast<size_t>(length) * sizeof(float)), 0);
          done += n;
        }
        for (size_t i = 0; i < want.size(); ++i) ASSERT_TRUE(SameBits(got[i], want[i])) << "sample " << i;
      }
    }
  }
}

// The means may overwrite the input they come from: each is handed out after its own sample was read.
TEST(YMovingAverageTest, ProcessEachMayWriteEachMeanOverItsOwnInput) {
  for (const int32_t length : {4, 96}) {
    std::vector<float> in(700);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>((i * 7919) % 101) / 101.0f;
    YMovingAverage passes;
    YMovingAverage fused;
    passes.SetLength(length);
    fused.SetLength(length);
    std::vector<float> want(in.size());
    passes.Process(in.data(), want.data(), 700);
    std::vector<float> inPlace = in;
    int32_t at = 0;
    fused.ProcessEach(inPlace.data(), 700, [&](__m128 means, auto lanes) {
      float lane[4];
      _mm_storeu_ps(lane, means);
      for (int32_t j = 0; j < lanes; ++j) inPlace[static_cast<size_t>(at++)] = lane[j];
    });
    EXPECT_EQ(std::memcmp(inPlace.data(), want.data(), want.size() * sizeof(float)), 0) << length;
  }
}
