#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/containers/YStringSet.h"
#include "core/text/YString.h"

namespace {

// A 16-bit text of n units (so the set has to copy it).
YString Wide(int32_t n, char16_t unit = u'x') { return YString::FromUnits(std::u16string(static_cast<size_t>(n), unit)); }

}  // namespace

TEST(YStringSetTest, EightBitTextIsAnsweredInPlace) {
  YStringSet set;
  const YString name("Gain");
  EXPECT_EQ(set.StoreText(name), name.Data8());
  EXPECT_EQ(set.BlockCount(), 0);
}

TEST(YStringSetTest, WritesUnitsAsCopyToAnsiBufferDoes) {
  YStringSet set;
  // Latin-1 units stay as they are; a wider unit gives the low byte of its base letter, or its own
  // low byte when it has none (U+0141 -> 0x41).
  const char16_t units[] = {u'G', 0x00E9, 0x0101, 0x0141};
  const char* copy = set.StoreText(YString::FromUnits(units, 4));
  EXPECT_EQ(std::string(copy), std::string("G\xE9" "aA"));
  EXPECT_EQ(set.UsedBytes(), 5);
}

TEST(YStringSetTest, LongestTextFillsAFreshBlock) {
  YStringSet set;
  const char* first = set.StoreText(Wide(3));
  ASSERT_EQ(set.BlockCount(), 1);
  const char* longest = set.StoreText(Wide(YStringSet::kBlockSize - 1, u'y'));
  EXPECT_EQ(set.BlockCount(), 2);
  EXPECT_EQ(set.UsedBytes(), YStringSet::kBlockSize);
  EXPECT_EQ(std::strlen(longest), static_cast<size_t>(YStringSet::kBlockSize - 1));
  EXPECT_EQ(std::string(first), "xxx");
  // The block is full: even an empty 16-bit text opens the next one.
  (void)set.StoreText(Wide(1));
  EXPECT_EQ(set.BlockCount(), 3);
  EXPECT_EQ(set.UsedBytes(), 2);
}

TEST(YStringSetTest, TooLongTextThrowsAndChangesNothing) {
  YStringSet set;
  const char* first = set.StoreText(Wide(10));
  core_test::ExpectThrows([&] { (void)set.StoreText(Wide(YStringSet::kBlockSize)); }, "YStringSet failure", 0);
  EXPECT_EQ(set.BlockCount(), 1);
  EXPECT_EQ(set.UsedBytes(), 11);
  EXPECT_EQ(std::string(first), std::string(10, 'x'));
}

TEST(YStringSetTest, PointersStayValidWhileBlocksAreAdded) {
  YStringSet set;
  std::vector<std::pair<const char*, std::string>> stored;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "Parameter " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), '-');
    stored.emplace_back(set.StoreText(YString::FromUTF8(name)), name);
    // The block list grows to the next power of two above the block count.
    const int32_t capacity = set.BlockCapacity();
    EXPECT_GE(capacity, set.BlockCount());
    EXPECT_EQ(capacity & (capacity - 1), 0);
  }
  EXPECT_GT(set.BlockCount(), 8);
  for (const auto& [pointer, name] : stored) ASSERT_EQ(std::string(pointer), name);
}
