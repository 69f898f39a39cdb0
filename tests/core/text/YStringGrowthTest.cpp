// Growth of YString past its longest length: every path that grows a string checks the new length
// in 64 bits and refuses it before memory is touched. A string near kMaxLength needs a 1 GiB block,
// so the refusals are shown with huge requested lengths on small strings (the check comes before any
// unit is read or written, so a short source suffices), and the growth rule with a moderate string.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"

namespace {

using namespace core_test;
using ystring_detail::kMaxLength;

constexpr const char* kTooLong = "The text is too long.";

// A heap string held once, so that a growth would realloc in place.
YString OwnedHeapText(int32_t n) {
  std::u16string units(static_cast<size_t>(n), u'q');
  return YString::FromUnits(units);
}

}  // namespace

TEST(YStringTest, GrownLengthIsComputedIn64BitsAndRefusedPastTheLongestLength) {
  struct Case {
    int32_t length;
    int64_t added;
    int64_t expected;  // -1: refused
  };
  const Case cases[] = {
      {0, 0, 0},
      {0, kMaxLength, kMaxLength},
      {kMaxLength - 1, 1, kMaxLength},
      {kMaxLength, 1, -1},
      {1, INT32_MAX, -1},               // wraps negative in 32 bits
      {kMaxLength, INT32_MAX, -1},
      {kMaxLength, INT64_MAX, -1},      // would wrap even in 64 bits without the order of the check
      {10, -11, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " + " + std::to_string(c.added));
    if (c.expected >= 0) {
      EXPECT_EQ(ystring_detail::GrownLength(c.length, c.added), c.expected);
    } else {
      ExpectThrows([&] { static_cast<void>(ystring_detail::GrownLength(c.length, c.added)); }, kTooLong,
                   kErrorInvalidArgument);
    }
  }
}

TEST(YStringTest, BlockSizesStopAtTheLargestBlockTheCapacityFieldHolds) {
  EXPECT_EQ(ystring_detail::BlockSizeFor(0), 16);
  // 2 * kMaxLength + 10 is exactly 2^30: the longest string still gets a block of its own size.
  EXPECT_EQ(ystring_detail::BlockSizeFor(kMaxLength), int32_t{1} << 30);
  for (const int32_t units : {kMaxLength + 1, INT32_MAX, -1, INT32_MIN}) {
    SCOPED_TRACE(units);
    ExpectThrows([&] { static_cast<void>(ystring_detail::BlockSizeFor(units)); }, kTooLong, kErrorInvalidArgument);
  }
}

TEST(YStringTest, EveryGrowthPastTheLongestLengthThrowsAndLeavesTheStringAsItWas) {
  const char16_t unit = u'x';
  struct Case {
    const char* what;
    YString start;
    std::function<void(YString&)> grow;
  };
  const Case cases[] = {
      {"append units to a heap string", OwnedHeapText(100), [&](YString& s) { s.Append(&unit, INT32_MAX); }},
      {"append to a string at the longest length", OwnedHeapText(100),
       [&](YString& s) { s.Append(&unit, kMaxLength - 99); }},
      // Appending from its own buffer copies the source first; the check must come before that.
      {"append its own units", OwnedHeapText(100), [](YString& s) { s.Append(s.Data16(), INT32_MAX - 50); }},
      {"append units to an inline string", YString::FromUTF8("short"), [&](YString& s) { s.Append(&unit, kMaxLength); }},
      {"append units to a literal", YString("literal"), [&](YString& s) { s.Append(&unit, kMaxLength - 3); }},
      {"reserve", OwnedHeapText(100), [](YString& s) { s.Reserve(kMaxLength + 1); }},
      {"reserve on an inline string", YString::FromUTF8("short"), [](YString& s) { s.Reserve(INT32_MAX); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YString s = c.start;
    const std::string before = Utf8(s);
    const int32_t kind = s.GetKind();
    ExpectThrows([&] { c.grow(s); }, kTooLong, kErrorInvalidArgument);
    EXPECT_EQ(Utf8(s), before);
    EXPECT_EQ(s.GetKind(), kind);
  }
}

TEST(YStringTest, NewStringsLongerThanTheLongestLengthAreRefusedBeforeTheSourceIsRead) {
  const char16_t unit = u'x';
  const char byte = 'x';
  ExpectThrows([&] { static_cast<void>(YString::FromUnits(&unit, kMaxLength + 1)); }, kTooLong, kErrorInvalidArgument);
  ExpectThrows([&] { static_cast<void>(YString::FromBytes(&byte, INT32_MAX)); }, kTooLong, kErrorInvalidArgument);
  ExpectThrows([&] { YShortString text(&byte, kMaxLength + 1); }, kTooLong, kErrorInvalidArgument);
}

TEST(YStringTest, RepeatedAppendsGrowTheBlockByTheRuleAndKeepEveryUnit) {
  // 2^20 units in pieces of 1 to 7 units: the block is always the rule size for the length it last
  // grew to, so it holds between one and two times the length (plus the header).
  YString s;
  std::u16string expected;
  const char16_t pieces[7] = {u'a', u'b', u'c', u'd', u'e', u'f', u'g'};
  for (int32_t i = 0; expected.size() < (1u << 20); ++i) {
    const int32_t n = 1 + i % 7;
    s.Append(pieces, n);
    expected.append(pieces, static_cast<size_t>(n));
  }
  ASSERT_EQ(s.Length(), static_cast<int32_t>(expected.size()));
  EXPECT_TRUE(s.ToU16() == expected);
  EXPECT_EQ(s.BlockCapacity(), ystring_detail::BlockSizeFor(s.Length()));
  EXPECT_EQ(s.BlockReferences(), 1);
}
