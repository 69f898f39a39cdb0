#include <gtest/gtest.h>

#include <string>

#include "core/text/YShortString.h"

namespace {

std::u16string AlphabetUnits(int32_t n) {
  std::u16string t;
  for (int32_t i = 0; i < n; ++i) t.push_back(static_cast<char16_t>(u'a' + (i % 26)));
  return t;
}

// A heap YString of n units (also below the inline limit).
YString MakeHeapAlphabet(int32_t n) {
  YString s;
  s.Reserve(n < 60 ? 60 : n);
  const std::u16string t = AlphabetUnits(n);
  for (int32_t i = 0; i < n; ++i) s.WritableData()[i] = t[static_cast<size_t>(i)];
  s.SetLength(n);
  return s;
}

}  // namespace

TEST(YShortStringTest, ConversionsFollowTheInlineLimit) {
  struct Case {
    int32_t length;
    bool heapSource;
    int32_t kind;        // of the short string
    bool sharesBlock;    // with a heap source
    int32_t blockBytes;  // of a new private block
  };
  const Case cases[] = {
      {0, false, 1, false, 0},   {23, false, 1, false, 0}, {24, false, 2, false, 64}, {59, false, 2, false, 128},
      {23, true, 1, false, 0},   {24, true, 2, true, 0},   {300, true, 2, true, 0},
  };
  for (const Case& c : cases) {
    const YString source = c.heapSource ? MakeHeapAlphabet(c.length) : YString::FromUnits(AlphabetUnits(c.length));
    if (!c.heapSource && c.length > 0) { ASSERT_EQ(source.GetKind(), 1); }
    const YShortString s = YShortString::FromString(source);
    SCOPED_TRACE(c.length);
    EXPECT_EQ(s.Length(), c.length);
    if (c.length > 0) { EXPECT_EQ(s.GetKind(), c.kind); }
    if (c.length > 0) { EXPECT_EQ(s.StoragePointer() == source.StoragePointer(), c.sharesBlock); }
    if (c.blockBytes != 0) {
      EXPECT_EQ(s.BlockCapacity(), c.blockBytes);
      EXPECT_EQ(s.BlockReferences(), 1);
    }
    if (c.sharesBlock) { EXPECT_EQ(source.BlockReferences(), 2); }
    EXPECT_EQ(s.ToString(), source);
    const YShortString copy = YShortString::Copy(s);
    EXPECT_EQ(copy.ToString(), source);
  }
}

TEST(YShortStringTest, LiteralsStayBorrowedInEveryType) {
  static constexpr char kLong[] = "an 8-bit literal that is longer than every inline room there is, sixty and more";
  const YString lit(kLong);
  const YShortString s = YShortString::FromString(lit);
  const YTinyString t = YTinyString::FromString(lit);
  EXPECT_EQ(s.GetKind(), 0);
  EXPECT_EQ(t.GetKind(), 0);
  EXPECT_EQ(s.Data8(), kLong);
  EXPECT_EQ(t.Data8(), kLong);
  EXPECT_EQ(YString::FromTinyString(t).Data8(), kLong);
}

TEST(YShortStringTest, HeapBlocksAreSharedAcrossAllThreeTypes) {
  const YString big = MakeHeapAlphabet(100);
  YShortString s = YShortString::FromString(big);
  {
    YTinyString t(s);
    YString back = YString::FromTinyString(t);
    EXPECT_EQ(back.StoragePointer(), big.StoragePointer());
    EXPECT_EQ(big.BlockReferences(), 4);
  }
  EXPECT_EQ(big.BlockReferences(), 2);
  s = YShortString();
  EXPECT_EQ(big.BlockReferences(), 1);
}

TEST(YTinyStringTest, ConversionsFollowTheInlineLimit) {
  const YTinyString abc = YTinyString::FromString(YString::FromUnits(u"abc"));
  EXPECT_EQ(abc.GetKind(), 1);

  const YTinyString abcd = YTinyString::FromString(YString::FromUnits(u"abcd"));
  EXPECT_EQ(abcd.GetKind(), 2);
  EXPECT_EQ(abcd.BlockCapacity(), 32);
  EXPECT_EQ(YTinyString::Copy(abcd).StoragePointer(), abcd.StoragePointer());

  // Back to YString: a heap tiny string of 4 units goes inline, one of 60 units shares its block.
  const YString four = YString::FromTinyString(abcd);
  EXPECT_EQ(four.GetKind(), 1);
  EXPECT_EQ(four.ToUTF8(), "abcd");
  const YTinyString sixty = YTinyString::FromString(MakeHeapAlphabet(60));
  const YString shared = YString::FromTinyString(sixty);
  EXPECT_EQ(shared.GetKind(), 2);
  EXPECT_EQ(shared.StoragePointer(), sixty.StoragePointer());
}

TEST(YHashedNameTest, HashIsCaseInsensitiveOneAtATime) {
  YHashedName name;
  EXPECT_EQ(name.GetHash(), 0);
  EXPECT_EQ(name.Assign(YString("")), 0);
  for (const YString& text : {YString("abc"), YString("ABC"), YString("Abc")}) {
    ASSERT_TRUE(text.Is8Bit());
    EXPECT_EQ(static_cast<uint32_t>(name.Assign(text)), 0xED131F5Bu) << text.ToUTF8();
    EXPECT_EQ(name.GetName().Data8(), text.Data8());  // the name keeps the literal borrowed
  }
  // A name read from a buffer is the same name, and keeps its text once the buffer is reused.
  char buffer[] = "aBc";
  EXPECT_EQ(static_cast<uint32_t>(name.Assign(YString(buffer))), 0xED131F5Bu);
  buffer[0] = 'x';
  EXPECT_EQ(name.GetName().ToString().ToUTF8(), "aBc");
  EXPECT_EQ(YHashedName(YString("a")).GetHash(), YHashedName(YString("A")).GetHash());
  // Accents are not folded by the hash.
  EXPECT_NE(YHashedName(YString::FromUTF8("é")).GetHash(), YHashedName(YString("e")).GetHash());
}

TEST(YHashedNameTest, NarrowAndWideNamesHashAlike) {
  static constexpr char kLatin1[] = "Gr\xFC\xDF \xC0\xFF\x80 Name";
  const YString narrow(kLatin1);
  const YString wide = YString::FromBytes(kLatin1, static_cast<int32_t>(sizeof(kLatin1) - 1));
  ASSERT_TRUE(narrow.Is8Bit());
  ASSERT_FALSE(wide.Is8Bit());
  YHashedName a(narrow);
  YHashedName b;
  b.AssignShort(YShortString::FromString(wide));
  EXPECT_EQ(a.GetHash(), b.GetHash());
  EXPECT_EQ(a.GetHash(), HashName(wide));
  EXPECT_EQ(YHashedName::Compare(a, b), 0);
}

TEST(YHashedNameTest, CompareUsesHashThenFoldedText) {
  const YHashedName lower(YString("volume"));
  const YHashedName upper(YString::FromUTF8("VOLUME"));
  const YHashedName other(YString("gain"));
  EXPECT_EQ(YHashedName::Compare(lower, upper), 0);
  EXPECT_NE(YHashedName::Compare(lower, other), 0);
  EXPECT_EQ(YHashedName::Compare(lower, other),
            static_cast<int32_t>(static_cast<uint32_t>(lower.GetHash()) - static_cast<uint32_t>(other.GetHash())));
  // Names differing by an accent have different hashes, so they do not match.
  EXPECT_NE(YHashedName::Compare(YHashedName(YString::FromUTF8("café")), YHashedName(YString("cafe"))), 0);
  // A long name keeps its hash in a short string of its own.
  YHashedName longName(YString::FromUTF8(std::string(40, 'Q')));
  EXPECT_EQ(longName.GetName().GetKind(), 2);
  EXPECT_EQ(longName.GetHash(), HashName(YString::FromUTF8(std::string(40, 'q'))));
}

TEST(YTinyStringTest, ReserveKeepsUnitsAndMovesOnlyWhenNeeded) {
  YTinyString two = YTinyString::FromString(YString::FromUnits(u"ab"));
  ASSERT_EQ(two.GetKind(), 1);
  two.Reserve(3);
  EXPECT_EQ(two.GetKind(), 1);
  two.Reserve(4);
  EXPECT_EQ(two.GetKind(), 2);
  EXPECT_EQ(two.BlockCapacity(), 32);
  EXPECT_EQ(two.Length(), 2);
  EXPECT_EQ(two.ToString().ToU16(), u"ab");

  // The calling pattern: reserve, write behind the length, terminate, set the length.
  two.Reserve(12);
  EXPECT_EQ(two.BlockCapacity(), 64);
  char16_t* units = two.WritableData();
  for (int32_t i = 2; i < 12; ++i) units[i] = u'c';
  two.SetLength(12);
  EXPECT_EQ(two.ToString().ToU16(), u"abcccccccccc");
  two.Reserve(5);  // room enough already
  EXPECT_EQ(two.BlockCapacity(), 64);

  // A shared block: the reserving text gets its own buffer, the other holder keeps its units.
  const YTinyString holder = YTinyString::FromString(MakeHeapAlphabet(8));
  YTinyString shared(holder);
  ASSERT_EQ(holder.BlockReferences(), 2);
  shared.Reserve(10);
  EXPECT_EQ(holder.BlockReferences(), 1);
  EXPECT_NE(shared.StoragePointer(), holder.StoragePointer());
  shared.WritableData()[0] = u'Z';
  EXPECT_EQ(holder.ToString().ToU16(), AlphabetUnits(8));
  EXPECT_EQ(shared.Length(), 8);

  // A borrowed literal is widened: inline up to 3 units, else into a block.
  YTinyString literal("xy");
  literal.Reserve(3);
  EXPECT_EQ(literal.GetKind(), 1);
  EXPECT_EQ(literal.ToString().ToU16(), u"xy");
  YTinyString wider("xy");
  wider.Reserve(4);
  EXPECT_EQ(wider.GetKind(), 2);
  EXPECT_EQ(wider.ToString().ToU16(), u"xy");
}
