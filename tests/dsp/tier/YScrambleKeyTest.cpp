// ScrambleBytes and its running key (YScrambleKey): the scalar form of the core library is the
// reference, and the kernel slot gives byte-identical output on every tier.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/streams/YScramble.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/YTierTestSupport.h"

namespace {

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// Scrambles data in pieces whose lengths come from rng, through the given function.
template <typename Scramble>
std::vector<uint8_t> InPieces(std::vector<uint8_t> data, uint32_t seed, Scramble scramble) {
  std::mt19937 rng(seed);
  YScrambleKey key;
  size_t at = 0;
  while (at < data.size()) {
    const size_t piece = std::min<size_t>(data.size() - at, rng() % 100);
    scramble(data.data() + at, static_cast<int32_t>(piece), &key);
    at += piece;
  }
  return data;
}

}  // namespace

TEST(YScrambleKeyTest, ScalarFormIsItsOwnInverseAndSplitIndependent) {
  EXPECT_EQ(YScrambleKey{}.value, kScrambleStartKey);
  const std::vector<uint8_t> plain = RandomBytes(5000, 1);

  std::vector<uint8_t> once = plain;
  YScrambleKey key;
  ScrambleBytes(once.data(), static_cast<int32_t>(once.size()), &key);
  EXPECT_NE(once, plain);
  EXPECT_EQ(key.value, static_cast<uint8_t>(kScrambleStartKey + 5000 * kScrambleKeyStep));

  std::vector<uint8_t> twice = once;
  YScrambleKey again;
  ScrambleBytes(twice.data(), static_cast<int32_t>(twice.size()), &again);
  EXPECT_EQ(twice, plain);

  for (uint32_t seed = 0; seed < 5; ++seed) {
    EXPECT_EQ(InPieces(plain, seed, [](uint8_t* p, int32_t n, YScrambleKey* k) { ScrambleBytes(p, n, k); }), once);
  }

  // Zeros reveal the keystream: it must not repeat with a short period.
  std::vector<uint8_t> zeros(512, 0);
  YScrambleKey z;
  ScrambleBytes(zeros.data(), 512, &z);
  for (int period = 1; period < 256; ++period) {
    bool repeats = true;
    for (int i = 0; i + period < 512 && repeats; ++i) repeats = zeros[i] == zeros[i + period];
    EXPECT_FALSE(repeats) << period;
  }

  YScrambleKey untouched;
  ScrambleBytes(zeros.data(), 0, &untouched);
  ScrambleBytes(zeros.data(), -3, &untouched);
  EXPECT_EQ(untouched.value, kScrambleStartKey);
}

class YScrambleKeyTierTest : public YTierTest {};

TEST_P(YScrambleKeyTierTest, KernelSlotIsByteIdenticalToTheScalarForm) {
  for (int32_t n = 0; n <= 200; ++n) {
    for (uint8_t start : {kScrambleStartKey, uint8_t{0}, uint8_t{0xFF}, uint8_t{0x81}}) {
      const std::vector<uint8_t> plain = RandomBytes(static_cast<size_t>(n) + 2, 10 + n);
      std::vector<uint8_t> viaSlot = plain;
      std::vector<uint8_t> reference = plain;
      YScrambleKey slotKey{start};
      YScrambleKey referenceKey{start};
      // One byte of guard on each side, and an odd start address.
      YVectorKernelTable::ScrambleBytes(viaSlot.data() + 1, n, &slotKey);
      ScrambleBytes(reference.data() + 1, n, &referenceKey);
      ASSERT_EQ(viaSlot, reference) << "n " << n << " key " << int{start};
      EXPECT_EQ(slotKey.value, referenceKey.value);
    }
  }
  const std::vector<uint8_t> plain = RandomBytes(70000, 3);
  std::vector<uint8_t> whole = plain;
  YScrambleKey key;
  ScrambleBytes(whole.data(), static_cast<int32_t>(whole.size()), &key);
  for (uint32_t seed = 0; seed < 3; ++seed) {
    EXPECT_EQ(InPieces(plain, seed, [](uint8_t* p, int32_t n, YScrambleKey* k) { YVectorKernelTable::ScrambleBytes(p, n, k); }),
              whole);
  }
  std::vector<uint8_t> back = whole;
  YScrambleKey backKey;
  YVectorKernelTable::ScrambleBytes(back.data(), static_cast<int32_t>(back.size()), &backKey);
  EXPECT_EQ(back, plain);
}

INSTANTIATE_TEST_SUITE_P(Tiers, YScrambleKeyTierTest, testing::ValuesIn(kTierLevels), TierName);
