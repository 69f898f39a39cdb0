/*
 * Covers a table of 161 kernel slots whose addresses start out as resolvers. The first call
 * through a slot chooses the SSE, AVX2 or AVX-512 kernel for the current level, forwards the
 * arguments to it and stores its address in the slot. Forcing a level also puts every slot back to
 * its resolver, so a test can observe a first call again. The tests read slot addresses before and
 * after a call and compare results from the table with direct calls to the same tier's kernel,
 * also with several threads making the first call together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "core/streams/YScramble.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/YTierTestSupport.h"

namespace {

// The kernel a level chooses: 0-7 SSE, 8 AVX2, 9 AVX-512.
template <typename F>
YKernelAddress ForLevel(int32_t level, F* sse, F* avx2, F* avx512) {
  // The three kernels share the type F because one slot has to accept the same arguments at every
  // level.
  return Address(level >= 9 ? avx512 : level == 8 ? avx2 : sse);
}

// A sawtooth of period 17 with a slow downward drift, so neighbouring vector blocks hold different
// values and a misplaced block shows. Ramp(n, 0.25f, 0.125f) gives about 0.195 at index 18: 0.25 +
// 0.125 - 0.18.
std::vector<float> Ramp(int32_t n, float start, float step) {
  std::vector<float> v(n);
  for (int32_t i = 0; i < n; ++i) v[i] = start + step * static_cast<float>(i % 17) - 0.01f * static_cast<float>(i);
  return v;
}

}  // namespace

TEST(YVectorKernelTableTest, EverySlotStartsAtItsOwnResolver) {
  EXPECT_EQ(YVectorKernelTable::kSlotCount, 161);
  // Returns the slots resolved by earlier tests to their resolvers, which the comparison below
  // requires.
  ForceInstructionSetLevelForTesting(-1);
  std::set<YKernelAddress> resolvers;
  for (int32_t i = 0; i < YVectorKernelTable::kSlotCount; ++i) {
    const YKernelAddress resolver = YVectorKernelTable::GetResolverAddress(i);
    ASSERT_NE(resolver, nullptr) << i;
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(i), resolver) << i;
    resolvers.insert(resolver);
  }
  // As many distinct addresses as slots means that no two slots share a resolver.
  EXPECT_EQ(resolvers.size(), 161u);
  // The last valid index is 160; outside 0 to 160 the answer is null, not an exception.
  EXPECT_EQ(YVectorKernelTable::GetSlotAddress(-1), nullptr);
  EXPECT_EQ(YVectorKernelTable::GetSlotAddress(161), nullptr);
  EXPECT_EQ(YVectorKernelTable::GetResolverAddress(161), nullptr);
}

TEST(YVectorKernelTableTest, EverySlotIsBuilt) {
  EXPECT_FALSE(YVectorKernelTable::IsSlotBuilt(-1));
  EXPECT_FALSE(YVectorKernelTable::IsSlotBuilt(161));

  // Every slot has its kernels now: none may fall back to the "not implemented" stand-in.
  for (int32_t i = 0; i <= 160; ++i) EXPECT_TRUE(YVectorKernelTable::IsSlotBuilt(i)) << i;
}

TEST(YVectorKernelTableTest, EveryLevelBelowEightChoosesTheSSEKernels) {
  // Level 0 (nothing detected) and the levels of older processors all run the baseline tier.
  for (int32_t level : {0, 1, 5, 6, 7}) {
    // Besides setting the level this undoes the slots filled in the previous pass; otherwise later
    // passes would only see the kernel stored by the first.
    ForceInstructionSetLevelForTesting(level);
    float x[3] = {1.0f, -2.0f, 3.0f};
    YVectorKernelTable::NegateArray(x, 3);
    EXPECT_EQ(x[1], 2.0f);
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(35), Address(tier_sse::NegateArray)) << level;
    std::vector<uint8_t> bytes(40, 7);
    // Called to resolve the slot; the resulting bytes are not checked. The key may be null.
    YVectorKernelTable::ScrambleBytes(bytes.data(), 40, nullptr);
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(146), Address(tier_sse::ScrambleBytes)) << level;
  }
  // Leaves neither the forced level nor the stored kernels behind for later tests.
  ForceInstructionSetLevelForTesting(-1);
}

// Adds nothing to the base; it gives the suite a name of its own to instantiate over the tiers
// below.
class YVectorKernelTableTierTest : public YTierTest {};

TEST_P(YVectorKernelTableTierTest, FirstCallForwardsAndStoresTheChosenKernel) {
  const int32_t level = GetParam().level;

  {  // bool result, float scalar
    // With step 0.01 the sawtooth and the drift cancel for the first 17 values, which stay near
    // -0.5. From index 17 they are near -0.67, so the 0.6 threshold is met only there and the
    // answer is true.
    const std::vector<float> x = Ramp(40, -0.5f, 0.01f);
    // If the slot were already resolved, the call below would not be a first call and the
    // forwarding would go untested.
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(34), YVectorKernelTable::GetResolverAddress(34));
    const bool direct =
        (level >= 9 ? tier_avx512::AnyMagnitudeAtLeast : level == 8 ? tier_avx2::AnyMagnitudeAtLeast
                                                                   : tier_sse::AnyMagnitudeAtLeast)(x.data(), 40, 0.6f);
    EXPECT_EQ(YVectorKernelTable::AnyMagnitudeAtLeast(x.data(), 40, 0.6f), direct);
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(34),
              ForLevel(level, tier_sse::AnyMagnitudeAtLeast, tier_avx2::AnyMagnitudeAtLeast,
                       tier_avx512::AnyMagnitudeAtLeast));
  }
  {  // eight arguments, four of them doubles
    // 37 leaves a remainder at 4, 8 and 16 floats per vector, so the tail elements are compared as
    // well.
    const std::vector<float> a = Ramp(37, 0.25f, 0.125f);
    const std::vector<float> b = Ramp(37, -1.5f, 0.0625f);
    std::vector<float> viaTable(37);
    std::vector<float> direct(37);
    auto kernel = level >= 9 ? tier_avx512::MixTwoWithLinearRamps
                             : level == 8 ? tier_avx2::MixTwoWithLinearRamps : tier_sse::MixTwoWithLinearRamps;
    kernel(direct.data(), a.data(), b.data(), 37, 0.1, 0.01, 1.0, -0.02);
    YVectorKernelTable::MixTwoWithLinearRamps(viaTable.data(), a.data(), b.data(), 37, 0.1, 0.01, 1.0, -0.02);
    // Comparing bits also tells 0 from -0, which a float comparison treats as equal.
    for (int i = 0; i < 37; ++i) EXPECT_EQ(BitsOf(viaTable[i]), BitsOf(direct[i])) << i;
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(58), Address(kernel));
  }
  {  // seven arguments
    const std::vector<float> src = Ramp(21, -2.0f, 0.3f);
    std::vector<float> viaTable(21);
    std::vector<float> direct(21);
    auto kernel = level >= 9 ? tier_avx512::OffsetScaleAndClamp
                             : level == 8 ? tier_avx2::OffsetScaleAndClamp : tier_sse::OffsetScaleAndClamp;
    kernel(direct.data(), src.data(), 21, 0.5f, 1.5f, -1.0f, 2.0f);
    YVectorKernelTable::OffsetScaleAndClamp(viaTable.data(), src.data(), 21, 0.5f, 1.5f, -1.0f, 2.0f);
    EXPECT_EQ(viaTable, direct);
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(47), Address(kernel));
  }
}

TEST_P(YVectorKernelTableTierTest, SharedEntries) {
  const int32_t level = GetParam().level;

  // Slot 83 (CombineAdd) has an SSE kernel of its own; its wide entries are slot 44's kernels, so the
  // two slots agree bit for bit on every processor.
  const std::vector<float> w = Ramp(45, 0.3f, -0.07f);
  std::vector<float> v83 = Ramp(45, -0.2f, 0.05f);
  // Both calls add into their first argument, so the copy has to be made before either of them
  // runs.
  std::vector<float> v44 = v83;
  YVectorKernelTable::CombineAdd(v83.data(), w.data(), 45, 0.7f);
  YVectorKernelTable::AddScaledArray(v44.data(), w.data(), 45, 0.7f);
  for (int i = 0; i < 45; ++i) EXPECT_EQ(BitsOf(v83[i]), BitsOf(v44[i])) << i;
  EXPECT_EQ(YVectorKernelTable::GetSlotAddress(83),
            ForLevel(level, tier_sse::CombineAdd, tier_avx2::AddScaledArray, tier_avx512::AddScaledArray));
  if (level >= 8) {
    // Only the wide tiers share the kernel; at SSE the two slots agree in results but hold
    // different addresses.
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(83), YVectorKernelTable::GetSlotAddress(44));
  }

  // Slot 146 (ScrambleBytes): the AVX-512 entry is the SSE kernel.
  std::vector<uint8_t> bytes(100, 0x42);
  YScrambleKey key;
  YVectorKernelTable::ScrambleBytes(bytes.data(), 100, &key);
  EXPECT_EQ(YVectorKernelTable::GetSlotAddress(146),
            ForLevel(level, tier_sse::ScrambleBytes, tier_avx2::ScrambleBytes, tier_sse::ScrambleBytes));
}

TEST_P(YVectorKernelTableTierTest, EightThreadsMakingTheFirstCallAtOnce) {
  const int32_t level = GetParam().level;
  constexpr int kThreads = 8;
  constexpr int32_t kCount = 53;
  // Looked up once outside the threads; calling these pointers does not go through the table.
  auto mixTwo = level >= 9 ? tier_avx512::MixTwo : level == 8 ? tier_avx2::MixTwo : tier_sse::MixTwo;
  auto addScaled =
      level >= 9 ? tier_avx512::AddScaledArray : level == 8 ? tier_avx2::AddScaledArray : tier_sse::AddScaledArray;

  // A race shows only under some timings, so the contended first call is repeated with fresh
  // slots.
  for (int round = 0; round < 20; ++round) {
    ForceInstructionSetLevelForTesting(level);  // every slot back to its resolver
    std::latch start(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // The inputs depend on the thread number, so arguments or results mixed up between two
        // simultaneous first calls would give wrong values.
        const std::vector<float> a = Ramp(kCount, 0.1f * static_cast<float>(t), 0.03f);
        const std::vector<float> b = Ramp(kCount, -0.4f, 0.02f * static_cast<float>(t + 1));
        std::vector<float> expected(kCount);
        std::vector<float> got(kCount);
        // The expected values come from direct kernel calls, so both slots are still unresolved
        // when the latch opens.
        mixTwo(expected.data(), a.data(), b.data(), kCount, 0.75f, -1.25f);
        std::vector<float> expectedAcc = a;
        std::vector<float> gotAcc = a;
        addScaled(expectedAcc.data(), b.data(), kCount, 3.0f);
        // All preparation is done before this point, which brings the eight first calls as close
        // together as possible.
        start.arrive_and_wait();
        YVectorKernelTable::MixTwo(got.data(), a.data(), b.data(), kCount, 0.75f, -1.25f);
        YVectorKernelTable::AddScaledArray(gotAcc.data(), b.data(), kCount, 3.0f);
        if (got != expected || gotAcc != expectedAcc) failures[t] = 1;
      });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "round " << round << " thread " << t;
    // However many threads resolved the slot at the same time, it has to end up holding the kernel
    // of the forced level.
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(55), Address(mixTwo));
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(44), Address(addScaled));
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YVectorKernelTableTierTest, testing::ValuesIn(kTierLevels), TierName);

TEST(YVectorKernelTableTest, ConcurrentDetectionAgrees) {
  ForceInstructionSetLevelForTesting(-1);
  // Detected by one thread alone, as the reference for the contended rounds.
  const int32_t expected = GetInstructionSetLevel();
  for (int round = 0; round < 10; ++round) {
    // Empties the cached level so that the threads find nothing detected when the latch opens.
    ForceInstructionSetLevelForTesting(-1);
    std::latch start(8);
    // -1 is not a level, so a thread that failed to store its result would be noticed.
    std::vector<int32_t> levels(8, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        levels[t] = GetInstructionSetLevel();
      });
    }
    for (std::thread& th : threads) th.join();
    for (int32_t l : levels) EXPECT_EQ(l, expected);
  }
}
