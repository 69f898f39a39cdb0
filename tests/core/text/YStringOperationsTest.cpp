#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "core/text/YCharacterFilter.h"
#include "core/text/YString.h"
#include "core/text/YStringTestSupport.h"

using text_test::FindCase;
using text_test::Make;

namespace {

std::u16string U16(const char* latin1) {
  std::u16string out;
  for (const char* p = latin1; *p != 0; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

YString HeapText(int32_t n) {
  std::u16string units;
  for (int32_t i = 0; i < n; ++i) units.push_back(static_cast<char16_t>(i % 3 == 0 ? u' ' : u'A' + i % 26));
  return YString::FromUnits(units);
}

}  // namespace

TEST(YStringTest, FindNoCaseBothDirectionsAllWidths) {
  const FindCase cases[] = {
      {"abcABC", "B", 0, 1, -1},
      {"abcABC", "B", 2, 4, 1},
      {"abcABC", "b", 3, 4, 1},
      {"abcABC", "b", 10, -1, 4},
      {"abcABC", "B", 7, -1, 4},
      {"abcABC", "B", 6, -1, 4},
      {"abcABC", "cab", 0, 2, -1},
      {"abcABC", "CAB", 3, -1, 2},
      {"abc", "abcd", 0, -1, -1},  // a needle longer than the text
      {"abcABC", "B", -5, 1, -1},  // a negative start counts as 0 forwards, finds nothing backwards
      {"abcABC", "", 3, 3, 3},     // an empty needle is found at the start ...
      {"abcABC", "", -2, 0, -1},
      {"abcABC", "", 6, 6, 6},
      {"abcABC", "", 9, 6, 6},  // ... or at the end when the start lies past it
      {"", "", 0, 0, 0},
      {"", "a", 0, -1, -1},
      {"x\xE9y", "\xE9", 1, 1, 1},  // Latin-1 bytes and units are the same letters
      {"x\xE9y", "\xC9", 0, -1, -1},  // case mapping is ASCII only
      {"[Z]", "z", 0, 1, -1},
      {"[Z]", "z", 2, -1, 1},
      {"@[`{", "`", 0, 2, -1},  // neighbours of the letter ranges are not letters
      {"@[`{", "`", 3, -1, 2},
  };
  text_test::ExpectFinds(cases, &YString::FindNoCase, &YString::ReverseFindNoCase);
  // Units above 255 never match a byte of the same low value.
  const char16_t wideUnit[] = {0x1E9, 0};
  EXPECT_EQ(YString("x\xE9").FindNoCase(YString::FromUnits(wideUnit, 1), 0), -1);
}

TEST(YStringTest, CompareRangeNoCaseFoldsAndStaysInBounds) {
  const struct {
    const char* a;
    int32_t ai;
    const char* b;
    int32_t bi;
    int32_t count;
    int32_t expected;
  } cases[] = {
      {"\xC9te", 0, "ETE", 0, 3, 0},
      {"\xC9TE", 0, "\xE9t\xE8", 0, 3, 0},
      {"abc", 0, "abd", 0, 2, 0},
      {"abc", 0, "abd", 0, 3, -1},
      {"abc", 0, "abd", 0, 0, 0},
      {"abc", 0, "abd", 0, -4, 0},
      {"xabc", 1, "ABC", 0, 3, 0},
      {"abc", 0, "ab", 0, 3, 'c'},   // the other text ends first
      {"ab", 0, "abc", 0, 3, -'c'},  // this text ends first
      {"ab", 0, "ab", 0, 10, 0},     // both end together
      // Positions outside the texts read as their end; negative positions count as 0.
      {"abc", 10, "xyz", 0, 3, -'x'},
      {"abc", 0, "xyz", 10, 3, 'a'},
      {"abc", 7, "xyz", 9, 3, 0},
      {"abc", -5, "ABC", -1, 3, 0},
      {"\xE9", 0, "\xE9", 0, 1, 0},
  };
  for (const auto& c : cases) {
    for (int widths = 0; widths < 4; ++widths) {
      SCOPED_TRACE(std::string(c.a) + " / " + c.b + " widths " + std::to_string(widths));
      EXPECT_EQ(Make(c.a, widths & 1).CompareRangeNoCase(c.ai, Make(c.b, widths & 2), c.bi, c.count), c.expected);
    }
  }
}

TEST(YStringTest, CompareIgnoringAccentsAtKeepsCaseAndFoldsAccents) {
  const struct {
    const char* a;
    int32_t ai;
    const char* b;
    int32_t bi;
    int32_t count;
    int32_t expected;
  } cases[] = {
      {"Abc", 0, "abc", 0, 3, 'A' - 'a'},  // case counts
      {"abc", 0, "abc", 0, 3, 0},
      {"Caf\xE9", 0, "Cafe", 0, 4, 0},      // an accented letter equals its base letter ...
      {"\xC9t\xE9", 0, "Ete", 0, 3, 0},     // ... of the same case
      {"\xC9t\xE9", 0, "ete", 0, 3, 'E' - 'e'},
      {"Abc", 0, "abc", 0, 0, 0},          // no count: equal
      {"Abc", 0, "abc", 0, -3, 0},
      {"xSat", 1, "Sat", 0, 3, 0},
      {"Sat", 0, "SatMB", 0, 5, -'M'},     // the first text ends first
      {"SatMB", 0, "Sat", 0, 5, 'M'},
      {"abc", 9, "abc", -2, 3, -'a'},      // positions are brought into the texts
  };
  for (const auto& c : cases) {
    for (int widths = 0; widths < 4; ++widths) {
      SCOPED_TRACE(std::string(c.a) + " / " + c.b + " widths " + std::to_string(widths));
      EXPECT_EQ(YString::CompareIgnoringAccentsAt(Make(c.a, widths & 1), c.ai, Make(c.b, widths & 2), c.bi, c.count),
                c.expected);
    }
  }
}

TEST(YStringTest, MakeLowerIsAsciiOnlyAndWritesAnOwnCopy) {
  static constexpr char kText[] = "ABC def \xC0\xC9 [@Z]";
  YString literal(kText);
  literal.MakeLower();
  EXPECT_EQ(literal.ToU16(), U16("abc def \xC0\xC9 [@z]"));
  EXPECT_STREQ(kText, "ABC def \xC0\xC9 [@Z]");  // the literal itself is never written

  YString shared = HeapText(80);
  YString copy(shared);
  copy.MakeLower();
  EXPECT_EQ(shared.ToU16(), HeapText(80).ToU16());
  EXPECT_EQ(shared.BlockReferences(), 1);
  EXPECT_EQ(copy.At(1), u'b');
}

TEST(YStringTest, SubstringClipsAndShares) {
  const struct {
    int32_t start;
    int32_t count;
    const char* expected;
  } cases[] = {{-3, 2, "ab"}, {4, 10, "ef"}, {6, 1, ""}, {9, 1, ""}, {2, 0, ""}, {2, -1, ""}, {1, 3, "bcd"}, {0, 100, "abcdef"}};
  for (const auto& c : cases) {
    for (bool wide : {false, true}) {
      SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count));
      const YString sub = Make("abcdef", wide).Substring(c.start, c.count);
      EXPECT_EQ(sub.ToU16(), U16(c.expected));
      if (sub.IsEmpty()) {
        EXPECT_EQ(sub.GetKind(), 0);  // the shared empty form
      }
    }
  }
  // A literal's whole copy stays borrowed; a part of it is widened.
  static constexpr char kText[] = "abcdef";
  EXPECT_EQ(YString(kText).Substring(0, 6).Data8(), kText);
  EXPECT_EQ(YString(kText).Substring(1, 2).GetKind(), 1);

  const YString heap = HeapText(100);
  {
    const YString whole = heap.Substring(-1, 100);
    EXPECT_EQ(whole.StoragePointer(), heap.StoragePointer());
    EXPECT_EQ(heap.BlockReferences(), 2);
  }
  const YString longPart = heap.Substring(10, 70);
  EXPECT_EQ(longPart.GetKind(), 2);
  EXPECT_EQ(longPart.BlockReferences(), 1);
  EXPECT_EQ(longPart.ToU16(), heap.ToU16().substr(10, 70));
  const YString shortPart = heap.Substring(41, 59);
  EXPECT_EQ(shortPart.GetKind(), 1);
  EXPECT_EQ(shortPart.ToU16(), heap.ToU16().substr(41));
}

TEST(YStringTest, TrimAndRemoveWhitespace) {
  const char* text = "\t  x y \r\n";
  const struct {
    std::function<void(YString&)> op;
    const char* input;
    const char* expected;
  } cases[] = {
      {[](YString& s) { s.TrimLeft(); }, text, "x y \r\n"},
      {[](YString& s) { s.TrimRight(); }, text, "\t  x y"},
      {[](YString& s) { s.TrimLeft(); }, " \t\x01\x1F ", ""},
      {[](YString& s) { s.TrimRight(); }, " \t\x01\x1F ", ""},
      {[](YString& s) { s.TrimLeft(); }, "", ""},
      {[](YString& s) { s.TrimRight(); }, "abc", "abc"},
      {[](YString& s) { s.RemoveWhitespace(); }, " a b\tc ", "abc"},
      {[](YString& s) { s.RemoveWhitespace(); }, "\x7F\xA0!", "\x7F\xA0!"},  // only units of 32 or below
      {[](YString& s) { s.KeepAlphanumeric(); }, "My Plug-in 2.0", "MyPlugin20"},
      {[](YString& s) { s.KeepAlphanumeric(); }, "\xC9t\xE9@[`{/:09azAZ", "t09azAZ"},  // ASCII only
      {[](YString& s) { s.KeepAlphanumeric(); }, "-+ ", ""},
      {[](YString& s) { s.KeepAlphanumeric(); }, "a-b_c 1\xE9" "2", "abc12"},
      {[](YString& s) { s.KeepAlphanumeric(); }, "", ""},
  };
  for (const auto& c : cases) {
    for (bool wide : {false, true}) {
      SCOPED_TRACE(c.input);
      YString s = Make(c.input, wide);
      c.op(s);
      EXPECT_EQ(s.ToU16(), U16(c.expected));
      EXPECT_EQ(s.Length(), static_cast<int32_t>(std::char_traits<char>::length(c.expected)));
    }
  }
  // In-place operations on a shared block leave the other holder's text alone.
  const YString original = HeapText(90);
  for (const auto& c : cases) {
    YString copy(original);
    c.op(copy);
    EXPECT_EQ(original.ToU16(), HeapText(90).ToU16());
    EXPECT_EQ(original.BlockReferences(), 1);
  }
}

TEST(YStringTest, FilterKeepsAcceptedUnits) {
  const struct {
    const YCharacterFilter& filter;
    const char* input;
    const char* expected;
  } cases[] = {
      {YAlphanumericFilter::Instance(), "My Plugin-2", "MyPlugin2"},
      {YIntegerFilter::Instance(), "My Plugin-2", "-2"},
      {YDecimalFilter::Instance(), "1,5 dB", "1,5"},
      {YDecimalFilter::Instance(), "+1.5e-3/", "1.5-3"},
      {YAlphanumericFilter::Instance(), "\xC9t\xE9 09azAZ@[`{/:", "t09azAZ"},
      {YAnyCharacterFilter::Instance(), "any \x01 \xFF", "any \x01 \xFF"},
      {YIntegerFilter::Instance(), "", ""},
  };
  for (const auto& c : cases) {
    for (bool wide : {false, true}) {
      SCOPED_TRACE(c.input);
      YString s = Make(c.input, wide);
      s.Filter(c.filter);
      EXPECT_EQ(s.ToU16(), U16(c.expected));
    }
  }
  const struct {
    const YCharacterFilter& filter;
    uint8_t groups;
  } groups[] = {{YAnyCharacterFilter::Instance(), 23},
                {YAlphanumericFilter::Instance(), 3},
                {YIntegerFilter::Instance(), 2},
                {YDecimalFilter::Instance(), 6}};
  for (const auto& g : groups) {
    uint8_t flags = 0;
    EXPECT_EQ(g.filter.GetKeyGroups(&flags), &flags);
    EXPECT_EQ(flags, g.groups);
  }
  const char16_t wide = 0x0661;  // ARABIC-INDIC DIGIT ONE is no ASCII digit
  EXPECT_FALSE(YIntegerFilter::Instance().Accept(&wide));
  EXPECT_TRUE(YAnyCharacterFilter::Instance().Accept(&wide));
}

TEST(YStringTest, ToDoubleReadsTheDecimalPrefix) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {",", 0},
      {".", 0},
      {"-", 0},
      {"+.e5", 0},
      {"  -2.5e3x", -2500},
      {"1,5", 1.5},
      {"1.5", 1.5},
      {"1,234,5", 1.234},
      {"\t\n\v\f\r 7", 7},
      {"+3", 3},
      {".5", 0.5},
      {"5.", 5},
      {"-,25", -0.25},
      {"1e", 1},
      {"1e+", 1},
      {"2E-2", 0.02},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0},
      {"0.000e999999999999", 0},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"0.1", 0.1},
      {"9007199254740993", 9007199254740992.0},
      // What the C library would also read, but number texts here never mean.
      {"inf", 0},
      {"-infinity", 0},
      {"nan", 0},
      {"NAN(123)", 0},
      {"0x1p3", 0},
      {"0X10", 0},
      {"\xA0" "5", 0},
  };
  for (const auto& c : cases) {
    for (bool wide : {false, true}) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Make(c.text, wide).ToDouble(), c.expected);
    }
  }
  EXPECT_TRUE(std::signbit(YString("-0").ToDouble()));
  // A full-width digit is not a digit.
  const char16_t fullWidth[] = {u'1', 0xFF12};
  EXPECT_EQ(YString::FromUnits(fullWidth, 2).ToDouble(), 1.0);
  // Hundreds of digits: converted exactly, as the C library does.
  const std::string longDigits = "1" + std::string(400, '0') + "e-390";
  EXPECT_EQ(YString(longDigits.c_str()).ToDouble(), 1e10);
}

TEST(YStringTest, ToDoubleAgreesWithTheCLibraryOnDecimalTexts) {
  // The prefix parser must round like the C library's conversion in the C locale (which is the
  // test process's locale here).
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 2000; ++i) {
    const uint64_t r = next();
    double value;
    std::memcpy(&value, &r, sizeof(value));
    if (!std::isfinite(value)) continue;
    char text[64];
    if (i & 1) {
      std::snprintf(text, sizeof(text), "%.17g", value);
    } else {
      std::snprintf(text, sizeof(text), "%.*e", static_cast<int>(next() % 20), value);
    }
    SCOPED_TRACE(text);
    EXPECT_EQ(YString(text).ToDouble(), std::strtod(text, nullptr));
  }
}
