/*
 * Checks how accented 16-bit units fold to their base letters, and the comparisons and string
 * methods built on that folding. The first two tests pin the table and the search over it. The
 * comparison tests send UTF-8 case tables through one helper, so that 8-bit and 16-bit storage
 * cannot drift apart. The last tests cover the methods that write folded text and who owns the
 * bytes: a literal may be lent but must not be written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/text/YAccentFolding.h"
#include "core/containers/YBuffer.h"
#include "core/text/YString.h"

namespace {

int Sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Both forms of a text given in UTF-8: 16-bit units, and Latin-1 bytes when every unit fits.
struct Forms {
  std::u16string wide;
  std::string narrow;
  bool hasNarrow = true;
};

// One unit above 255 clears hasNarrow for the whole text, but narrow is still filled with
// truncated units: U+0141 becomes the byte 0x41. Test hasNarrow before using narrow.
Forms FormsOf(const char* utf8) {
  Forms f;
  f.wide = YString::FromUTF8(utf8).ToU16();
  for (char16_t u : f.wide) {
    if (u > 255) f.hasNarrow = false;
    f.narrow.push_back(static_cast<char>(u));
  }
  return f;
}

using CompareAA = int32_t (*)(const char*, const char*, int32_t) noexcept;
using CompareAW = int32_t (*)(const char*, const char16_t*, int32_t) noexcept;
using CompareWA = int32_t (*)(const char16_t*, const char*, int32_t) noexcept;
using CompareWW = int32_t (*)(const char16_t*, const char16_t*, int32_t) noexcept;
struct Family {
  CompareAA aa;
  CompareAW aw;
  CompareWA wa;
  CompareWW ww;
};
const Family kFolded{CompareTextFoldedAA, CompareTextFoldedAW, CompareTextFoldedWA, CompareTextFoldedWW};
const Family kFoldedCase{CompareTextFoldedCaseAA, CompareTextFoldedCaseAW, CompareTextFoldedCaseWA, CompareTextFoldedCaseWW};
const Family kNatural{CompareTextNaturalAA, CompareTextNaturalAW, CompareTextNaturalWA, CompareTextNaturalWW};

// Runs every width combination the two texts allow; all must give the WW result. Returns it.
int32_t CompareAllWidths(const Family& family, const char* a, const char* b, int32_t count) {
  const Forms fa = FormsOf(a);
  const Forms fb = FormsOf(b);
  // The wide form exists for any text, so its result is the reference. The narrow runs must match
  // the exact number, not just its sign.
  const int32_t ww = family.ww(fa.wide.c_str(), fb.wide.c_str(), count);
  if (fa.hasNarrow) { EXPECT_EQ(family.aw(fa.narrow.c_str(), fb.wide.c_str(), count), ww) << a << " | " << b; }
  if (fb.hasNarrow) { EXPECT_EQ(family.wa(fa.wide.c_str(), fb.narrow.c_str(), count), ww) << a << " | " << b; }
  if (fa.hasNarrow && fb.hasNarrow) { EXPECT_EQ(family.aa(fa.narrow.c_str(), fb.narrow.c_str(), count), ww) << a << " | " << b; }
  return ww;
}

// The largest int32_t, for cases where the terminating zero should end the walk and not the count.
constexpr int32_t kWhole = 2147483647;

}  // namespace

TEST(YAccentFoldingTest, TableHoldsTheGeneratedPairsInStrictOrder) {
  // The table is flat: pair i has its accented unit at 2 * i and its base at 2 * i + 1.
  ASSERT_EQ(kAccentTableSize, 988);
  EXPECT_EQ(kAccentTable[0], 0x00C0);
  EXPECT_EQ(kAccentTable[1], u'A');
  EXPECT_EQ(kAccentTable[2 * 987], 0xFB4E);
  EXPECT_EQ(kAccentTable[2 * 987 + 1], 0x05E4);
  for (int32_t i = 1; i < kAccentTableSize; ++i) ASSERT_LT(kAccentTable[2 * (i - 1)], kAccentTable[2 * i]) << i;
  for (int32_t i = 0; i < kAccentTableSize; ++i) {
    const char16_t accented = kAccentTable[2 * i];
    const char16_t base = kAccentTable[2 * i + 1];
    // Every entry is found by the search, and no unit is folded twice.
    ASSERT_EQ(FoldAccent(accented), base) << std::hex << static_cast<int>(accented);
    // A base that were itself an accented entry would fold further on a second call and fail here.
    ASSERT_EQ(FoldAccent(base), base) << std::hex << static_cast<int>(accented);
    // Hangul syllables and U+0344 do decompose in Unicode, yet they are kept out of the table and
    // must come back unchanged.
    ASSERT_FALSE(accented >= 0xAC00 && accented <= 0xD7A3);
    ASSERT_NE(accented, 0x0344);
  }
}

TEST(YAccentFoldingTest, FoldsSingleUnits) {
  struct Case {
    char16_t unit;
    char16_t folded;
  };
  // 0x00BF and 0xFB4F lie just outside the first and last entries, 0x00C0 and 0xFB4E, and test the
  // ends of the search. 0x01FA carries two marks and reaches u'A' in a single call.
  const Case cases[] = {
      {u'a', u'a'},     {0x00BF, 0x00BF}, {0x00E9, u'e'},   {0x00C9, u'E'},   {0x01FA, u'A'},  // Ǻ, full decomposition
      {0x1FFC, 0x03A9}, {0x304C, 0x304B}, {0x0929, 0x0928}, {0x0178, u'Y'},   {0x0101, u'a'},
      {0x00DF, 0x00DF}, {0x00C6, 0x00C6}, {0x00F8, 0x00F8}, {0x0141, 0x0141},  // no decomposition
      {0x212B, 0x212B}, {0x0344, 0x0344}, {0xAC00, 0xAC00}, {0xFB4E, 0x05E4}, {0xFB4F, 0xFB4F},
      {0xFFFF, 0xFFFF}, {0x0000, 0x0000},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldAccent(c.unit), c.folded) << std::hex << static_cast<int>(c.unit);
}

TEST(YAccentFoldingTest, FoldedComparisonIgnoresAccentsAndAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    int32_t count;
    int sign;
  };
  // "Ä" sorts before "b" only because it folds to A; its own unit, 0xC4, is above 'b'. ß is not
  // spelled out as ss: at the fifth unit 0xDF meets S, hence 1.
  const Case cases[] = {
      {"Café", "CAFE", kWhole, 0},   {"Ä", "b", kWhole, -1},       {"abcX", "ABCY", 3, 0},
      {"abcX", "ABCY", 4, -1},       {"abc", "abcd", kWhole, -1},  {"abcd", "abc", kWhole, 1},
      {"", "", kWhole, 0},           {"x", "y", 0, 0},             {"Ǻngström", "angstrom", kWhole, 0},
      {"ŁÓDŹ", "łodz", kWhole, -1},  // Ł has no decomposition and no case mapping beyond ASCII
      {"Straße", "STRASSE", kWhole, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Sign(CompareAllWidths(kFolded, c.a, c.b, c.count)), c.sign) << c.a << " | " << c.b;
  // The difference is that of the folded units.
  EXPECT_EQ(CompareTextFoldedAA("a", "c", kWhole), 'a' - 'c');
}

TEST(YAccentFoldingTest, FoldedCaseComparisonKeepsCase) {
  EXPECT_EQ(CompareAllWidths(kFoldedCase, "Ärger", "Arger", 5), 0);
  EXPECT_EQ(CompareAllWidths(kFoldedCase, "a", "A", 1), 32);
  EXPECT_EQ(CompareAllWidths(kFoldedCase, "É", "E", kWhole), 0);
  EXPECT_LT(CompareAllWidths(kFoldedCase, "abc", "abcd", kWhole), 0);
  EXPECT_EQ(CompareAllWidths(kFoldedCase, "abX", "abY", 2), 0);
}

TEST(YAccentFoldingTest, NaturalComparisonOrdersNumbersByValue) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // A run of digits at the start or after a blank is compared as a number, so 9 comes before 10
  // and 007 equals 7. Equal numbers let the walk go on, which is how "Preset 2 b" ends up after
  // "Preset 2 a".
  const Case cases[] = {
      {"Take 9", "Take 10", -1},
      {"a 2 b", "A 2 B", 0},
      {"10", "9", 1},
      {"Take10", "Take9", -1},  // digits after a letter compare as characters
      {"x 5", "x 5 y", -1},
      {"x 5 y", "x 5", 1},
      {"1", "a", -1},
      {"007 a", "7 a", 0},
      {"Preset 2 b", "Preset 2 a", 1},
      {"Émile 3", "emile 12", -1},
      {"123456789012345678901234567890", "123456789012345678901234567891", -1},  // beyond 64 bits
      {"99999999999999999999", "100000000000000000000", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Sign(CompareAllWidths(kNatural, c.a, c.b, kWhole)), c.sign) << c.a << " | " << c.b;
  // The count bounds the walk, also inside number runs.
  EXPECT_EQ(CompareAllWidths(kNatural, "ab 12", "ab 19", 4), 0);
  // The shorter text ends where the other has a blank: 0 - 32.
  EXPECT_EQ(CompareTextNaturalAA("x 5", "x 5 y", kWhole), -' ');
}

TEST(YAccentFoldingTest, CompareStringsNaturalTakesAnyStorageKind) {
  const YString literal("Take 9");
  const YString wide = YString::FromUTF8("take 10");
  const YString heap = YString::FromUTF8(std::string(70, 'z') + " 2");
  EXPECT_LT(CompareStringsNatural(literal, wide), 0);
  EXPECT_GT(CompareStringsNatural(wide, literal), 0);
  EXPECT_GT(CompareStringsNatural(heap, wide), 0);
  EXPECT_EQ(CompareStringsNatural(YString("TAKE 9"), YString::FromUTF8("täke 9")), 0);
}

TEST(YStringTest, FoldAccentsMakesAnOwnFoldedBuffer) {
  static constexpr char kLatin1[] = "Caf\xE9 \xC5";
  YString s(kLatin1);
  s.FoldAccents();
  EXPECT_NE(s.GetKind(), 0);
  EXPECT_EQ(s.ToUTF8(), "Cafe A");
  EXPECT_STREQ(kLatin1, "Caf\xE9 \xC5");  // the literal is never written

  YString shared = YString::FromUTF8(std::string(62, 'x') + "Ǻῼ");
  YString other(shared);
  // The copy was taken first. Folding in place, without a buffer of its own, could change other as
  // well.
  shared.FoldAccents();
  EXPECT_EQ(shared.ToUTF8(), std::string(62, 'x') + "AΩ");
  EXPECT_EQ(other.ToUTF8(), std::string(62, 'x') + "Ǻῼ");
}

TEST(YStringTest, ToAnsiBufferWritesLatin1BytesOrLendsTheLiteral) {
  YBuffer out;
  const YString inlineText = YString::FromUnits(u"ab\u00E9\u0101\u4E00", 5);
  inlineText.ToAnsiBuffer(out, true);
  ASSERT_EQ(out.Size(), 6);
  EXPECT_FALSE(out.IsBorrowed());
  // U+00E9 fits a byte and keeps its accent; only U+0101, above 255, is folded. A zero byte can
  // thus stand inside the text, so compare by size and not as a C string.
  const uint8_t expected[] = {'a', 'b', 0xE9, 'a', 0x00, 0};  // U+4E00 has no base: its low byte
  EXPECT_EQ(std::memcmp(out.Data(), expected, 6), 0);

  static constexpr char kLiteral[] = "plain";
  const YString literal(kLiteral);
  EXPECT_EQ(&literal.ToAnsiBuffer(out, true), &out);
  EXPECT_TRUE(out.IsBorrowed());
  // The literal's own address: nothing was copied, so the buffer is valid only as long as the
  // literal.
  EXPECT_EQ(out.Data(), reinterpret_cast<const uint8_t*>(kLiteral));
  EXPECT_EQ(out.Size(), 6);
  literal.ToAnsiBuffer(out, false);
  EXPECT_EQ(out.Size(), 5);

  // A buffer that borrows is refilled in memory of its own.
  inlineText.ToAnsiBuffer(out, false);
  EXPECT_FALSE(out.IsBorrowed());
  EXPECT_EQ(out.Size(), 5);
  EXPECT_STREQ(kLiteral, "plain");
}

TEST(YStringTest, CopyToAnsiBufferOwnsItsBytes) {
  static constexpr char kLiteral[] = "Gr\xFC\xDF";
  const YByteBuffer narrow = YString(kLiteral).CopyToAnsiBuffer(true);
  ASSERT_EQ(narrow.Size(), 5);
  EXPECT_FALSE(narrow.IsBorrowed());
  EXPECT_NE(narrow.Data(), reinterpret_cast<const uint8_t*>(kLiteral));
  EXPECT_EQ(std::memcmp(narrow.Data(), kLiteral, 5), 0);

  const YByteBuffer wide = YString::FromUTF8("Łódź ŝ").CopyToAnsiBuffer(false);
  ASSERT_EQ(wide.Size(), 6);
  const uint8_t expected[] = {0x41, 0xF3, 'd', 'z', ' ', 's'};  // Ł has no base: low byte of U+0141
  EXPECT_EQ(std::memcmp(wide.Data(), expected, 6), 0);

  EXPECT_EQ(YString().CopyToAnsiBuffer(false).Size(), 0);
  // An empty string still gets its terminator when asked for one.
  const YByteBuffer empty = YString().CopyToAnsiBuffer(true);
  ASSERT_EQ(empty.Size(), 1);
  EXPECT_EQ(empty.Data()[0], 0);
}
