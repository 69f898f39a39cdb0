// The signal kit's alpha-blend rows on every processor tier against the drawer's AlphaBlend
// operator, bit for bit: every alpha, row lengths that meet every block and tail length, pixels
// with alpha 0, 255 and between, and rows that overlap their source.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/kit/YSignalKit.h"
#include "gui/drawers/software/YBlitOperators.h"

namespace {

constexpr uint32_t kGuard = 0xA5A5A5A5u;

// Alphas 0 and 255 (the operator's shortcuts once the weight reaches 0 or 255) and in between.
uint32_t RandomPixel(std::mt19937& random) {
  const uint32_t pick = random() % 3;
  const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
  return (alpha << 24) | (random() & 0xFFFFFF);
}

uint8_t RandomCoverage(std::mt19937& random) {
  const uint32_t pick = random() % 4;
  return static_cast<uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : random());
}

uint32_t Expected(uint32_t s, uint32_t d, uint32_t a, uint32_t b) {
  return BlitOperator<kDrawAlphaBlend>(s, d, static_cast<int32_t>(((a + 1) * b) >> 8));
}

// A row of count pixels starting offset words into storage, between guard words.
struct GuardedRow {
  std::vector<uint32_t> storage;
  int32_t offset;
  int32_t count;
  GuardedRow(const std::vector<uint32_t>& pixels, int32_t at)
      : storage(pixels.size() + 2 * kGuardWords, kGuard), offset(kGuardWords + at), count(static_cast<int32_t>(pixels.size())) {
    for (int32_t i = 0; i < count; ++i) storage[offset + i] = pixels[i];
  }
  uint32_t* data() { return storage.data() + offset; }
  testing::AssertionResult GuardsIntact() const {
    for (int32_t i = 0; i < static_cast<int32_t>(storage.size()); ++i) {
      if ((i < offset || i >= offset + count) && storage[i] != kGuard) {
        return testing::AssertionFailure() << "word " << i - offset << " outside the row was written";
      }
    }
    return testing::AssertionSuccess();
  }
};

}  // namespace

class YSignalKitTest : public YTierTest {};

TEST_P(YSignalKitTest, BlendPixelRowMatchesTheOperatorAtEveryAlpha) {
  std::mt19937 random(11);
  for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
    for (int32_t count = 0; count <= kMaxCount; ++count) {
      for (const int32_t offset : kOffsets) {
        std::vector<uint32_t> source(count), dest(count);
        for (auto& p : source) p = RandomPixel(random);
        for (auto& p : dest) p = RandomPixel(random);
        GuardedRow row(dest, offset);
        YSignalKit::BlendPixelRow(row.data(), source.data(), count, static_cast<uint8_t>(alpha));
        for (int32_t i = 0; i < count; ++i) {
          ASSERT_EQ(row.data()[i], Expected(source[i], dest[i], source[i] >> 24, alpha))
              << "alpha " << alpha << ", count " << count << ", pixel " << i;
        }
        ASSERT_TRUE(row.GuardsIntact()) << "alpha " << alpha << ", count " << count;
      }
    }
  }
}

TEST_P(YSignalKitTest, BlendCoverageRowMatchesTheOperatorAtEveryColourAlpha) {
  std::mt19937 random(12);
  for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
    const uint32_t colour = (alpha << 24) | (random() & 0xFFFFFF);
    for (int32_t count = 0; count <= kMaxCount; ++count) {
      for (const int32_t offset : kOffsets) {
        std::vector<uint32_t> dest(count);
        std::vector<uint8_t> coverage(count + 1);
        for (auto& p : dest) p = RandomPixel(random);
        for (auto& c : coverage) c = RandomCoverage(random);
        GuardedRow row(dest, offset);
        // The coverage starts one byte in for odd offsets: no alignment is assumed of either array.
        const uint8_t* bytes = coverage.data() + offset;
        YSignalKit::BlendCoverageRow(row.data(), bytes, count, colour);
        for (int32_t i = 0; i < count; ++i) {
          ASSERT_EQ(row.data()[i], Expected(colour, dest[i], alpha, bytes[i]))
              << "colour " << std::hex << colour << std::dec << ", count " << count << ", pixel " << i;
        }
        ASSERT_TRUE(row.GuardsIntact()) << "alpha " << alpha << ", count " << count;
      }
    }
  }
}

// A row blended onto itself, shifted either way, gives the pixel-by-pixel result: each source pixel
// read just before its own destination pixel is written.
TEST_P(YSignalKitTest, BlendPixelRowOntoItselfKeepsThePixelOrder) {
  constexpr int32_t kCount = 64;
  std::mt19937 random(13);
  for (const int32_t shift : {-33, -17, -1, 0, 1, 3, 7, 16, 17, 63}) {
    std::vector<uint32_t> pixels(3 * kCount);
    for (auto& p : pixels) p = RandomPixel(random);
    std::vector<uint32_t> expected = pixels;
    const int32_t from = kCount;
    const int32_t to = from + shift;
    for (int32_t i = 0; i < kCount; ++i) {
      expected[to + i] = Expected(expected[from + i], expected[to + i], expected[from + i] >> 24, 200);
    }
    YSignalKit::BlendPixelRow(pixels.data() + to, pixels.data() + from, kCount, 200);
    EXPECT_EQ(pixels, expected) << "shift " << shift;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSignalKitTest, testing::ValuesIn(kTierLevels), TierName);
