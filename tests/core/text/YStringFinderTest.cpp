#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "core/text/YAccentFolding.h"
#include "core/text/YString.h"
#include "core/text/YStringFinder.h"

namespace {

enum class Width { k8Bit, k16Bit };

// A text of the asked width: 8-bit texts borrow the literal (Latin-1 bytes), 16-bit ones are UTF-8
// decoded into the string's own units.
YString TextOfWidth(const char* text, Width width) {
  return width == Width::k8Bit ? YString::FromStaticText(text) : YString::FromUTF8(text);
}

// The finder's rules written the slow way: prepare every unit, then try every window.
int32_t ReferenceFind(const YStringFinder& finder, const YString& text, int32_t start) {
  const int32_t m = finder.PatternLength();
  const uint8_t* pattern = finder.GetPattern().Data();
  auto prepared = [&](int32_t i) {
    char16_t u = text.Is8Bit() ? text.At(i) : FoldAccent(text.At(i));
    if (!finder.IsCaseSensitive() && u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u + 32);
    return u;
  };
  for (int32_t at = start < 0 ? 0 : start; at <= text.Length() - m; ++at) {
    int32_t k = 0;
    while (k < m && prepared(at + k) == pattern[k]) ++k;
    if (k == m) return at;
  }
  return -1;
}

struct FinderCase {
  const char* pattern;
  YStringFinder::YCaseMode mode;
  const char* text;
  Width width;
  int32_t start;
  int32_t expected;
};

constexpr auto kIgnore = YStringFinder::kIgnoreCase;
constexpr auto kMatch = YStringFinder::kMatchCase;

}  // namespace

TEST(YStringFinderTest, FindsByTheTextPreparationRules) {
  const FinderCase cases[] = {
      {"ab", kIgnore, "xxÁBc", Width::k16Bit, 0, 2},  // accent folded, case mapped
      {"ab", kIgnore, "xxAB", Width::k8Bit, 0, 2},
      {"ab", kMatch, "xxAB", Width::k8Bit, 0, -1},
      {"ab", kMatch, "xxAB", Width::k16Bit, 0, -1},
      {"Ab", kMatch, "xxÀbAb", Width::k16Bit, 0, 2},   // folding applies to a case-sensitive finder too
      {"e", kIgnore, "\xE9", Width::k8Bit, 0, -1},       // 8-bit text is never folded
      {"e", kIgnore, "é", Width::k16Bit, 0, 0},
      {"CAFÉ", kIgnore, "le cafe", Width::k8Bit, 0, 3},  // the pattern is folded and lower-cased
      {"A", kMatch, "ŁA", Width::k16Bit, 0, 1},          // U+0141 has no base letter: its low byte 'A' never matches
      {"aab", kIgnore, "aaaab", Width::k8Bit, 0, 2},
      {"abcabd", kIgnore, "abcabcabd", Width::k16Bit, 0, 3},
      {"ab", kIgnore, "xyzab", Width::k8Bit, 0, 3},    // match in the last window
      {"abc", kIgnore, "ab", Width::k16Bit, 0, -1},    // pattern longer than the text
      {"ab", kIgnore, "abxab", Width::k16Bit, 1, 3},
      {"ab", kIgnore, "xxab", Width::k8Bit, 2, 2},     // start at the last window
      {"ab", kIgnore, "xxab", Width::k8Bit, 3, -1},    // start beyond the last window
      {"ab", kIgnore, "abab", Width::k16Bit, -5, 0},   // a negative start counts as 0
      {"", kIgnore, "abc", Width::k16Bit, 2, 2},       // an empty pattern is found at start
      {"", kIgnore, "abc", Width::k8Bit, 3, 3},
      {"", kIgnore, "abc", Width::k8Bit, 4, -1},
      {"", kMatch, "", Width::k8Bit, 0, 0},
      {"a", kIgnore, "", Width::k8Bit, 0, -1},
  };
  for (const FinderCase& c : cases) {
    const YStringFinder finder(YString::FromUTF8(c.pattern), c.mode);
    const YString text = TextOfWidth(c.text, c.width);
    ASSERT_EQ(text.Is8Bit(), c.width == Width::k8Bit) << c.text;
    EXPECT_EQ(finder.Find(text, c.start), c.expected)
        << "'" << c.pattern << "' in '" << c.text << "' from " << c.start << (c.mode == kMatch ? " (case)" : "");
  }
}

TEST(YStringFinderTest, CompilesFoldedPatternAndShiftTable) {
  const YStringFinder ignore(YString::FromUTF8("GÄiN"), kIgnore);
  const YStringFinder match(YString::FromUTF8("GÄiN"), kMatch);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ignore.GetPattern().Data()), 4), "gain");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(match.GetPattern().Data()), 4), "GAiN");

  // The last place of a byte decides its shift; bytes not in the pattern skip the whole window.
  const YStringFinder finder(YString("abca"), kMatch);
  EXPECT_EQ(finder.GetShift('a'), 1);
  EXPECT_EQ(finder.GetShift('b'), 3);
  EXPECT_EQ(finder.GetShift('c'), 2);
  EXPECT_EQ(finder.GetShift(0), 5);
  EXPECT_EQ(finder.GetShift('z'), 5);
}

// Random texts over a small alphabet with accented and wide units make many near-misses, which is
// where a wrong skip would jump over a match.
TEST(YStringFinderTest, AgreesWithWindowByWindowSearch) {
  const char16_t alphabet[] = {u'a', u'b', u'A', u'B', u'c', 0x00E1 /* á */, 0x0101 /* ā */, 0x0162 /* Ţ */, 0x0141};
  std::mt19937 random(7);
  auto randomUnits = [&](int32_t n) {
    std::u16string s;
    for (int32_t i = 0; i < n; ++i) s.push_back(alphabet[random() % std::size(alphabet)]);
    return s;
  };
  for (int round = 0; round < 400; ++round) {
    const YString pattern = YString::FromUnits(randomUnits(1 + static_cast<int32_t>(random() % 4)));
    const YString wide = YString::FromUnits(randomUnits(static_cast<int32_t>(random() % 40)));
    std::string latin1;
    for (char16_t u : wide.ToU16()) latin1.push_back(static_cast<char>(u < 256 ? u : 'b'));
    // The borrowed bytes outlive the string: both end with this round.
    const YString narrow = YString::FromStaticText(latin1.c_str());
    for (auto mode : {kIgnore, kMatch}) {
      const YStringFinder finder(pattern, mode);
      for (const YString* text : {&wide, &narrow}) {
        for (int32_t start = -1; start <= text->Length() + 1; start += 3) {
          ASSERT_EQ(finder.Find(*text, start), ReferenceFind(finder, *text, start))
              << "round " << round << " start " << start << " 8-bit " << text->Is8Bit();
        }
      }
    }
  }
}

TEST(YStringFinderTest, FoldedLoopsOnRawUnits) {
  const std::u16string cafe = u"caf\u00E9";
  const std::u16string upper = u"CAF\u00C9";
  const YStringFinder exact(YString("cafe"), kMatch);
  const YStringFinder noCase(YString("cafe"), kIgnore);
  EXPECT_EQ(exact.FindFolded(cafe.data(), 4, 0), 0);
  EXPECT_EQ(noCase.FindFoldedNoCase(cafe.data(), 4, 0), 0);
  EXPECT_EQ(noCase.FindFoldedNoCase(upper.data(), 4, 0), 0);
  EXPECT_EQ(exact.FindFolded(upper.data(), 4, 0), -1);
  EXPECT_EQ(noCase.Find(YString::FromUnits(upper)), 0);

  // An empty pattern is found at start; a start past the last window finds nothing.
  const YStringFinder empty(YString(), kMatch);
  EXPECT_EQ(empty.FindFolded(cafe.data(), 4, 2), 2);
  EXPECT_EQ(empty.FindFoldedNoCase(cafe.data(), 4, 4), 4);
  EXPECT_EQ(empty.FindFolded(cafe.data(), 4, 5), -1);
  EXPECT_EQ(exact.FindFolded(cafe.data(), 4, 1), -1);
}

// The units lie in a heap array of exactly their length, no terminator: a read after the last
// window is caught by the address sanitizer.
TEST(YStringFinderTest, MismatchInTheLastWindowReadsNoFurther) {
  const std::u16string source = u"xxcafx";
  const auto units = std::make_unique<char16_t[]>(source.size());
  std::copy(source.begin(), source.end(), units.get());
  const int32_t n = static_cast<int32_t>(source.size());
  const YStringFinder exact(YString("cafe"), kMatch);
  const YStringFinder noCase(YString("CAFE"), kIgnore);
  for (int32_t start = 0; start <= 3; ++start) {
    EXPECT_EQ(exact.FindFolded(units.get(), n, start), -1) << start;
    EXPECT_EQ(noCase.FindFoldedNoCase(units.get(), n, start), -1) << start;
  }
  // The same text ending in the match is found in its last window.
  units[5] = 0x00E9;
  EXPECT_EQ(exact.FindFolded(units.get(), n, 0), 2);
  EXPECT_EQ(noCase.FindFoldedNoCase(units.get(), n, 1), 2);
}
