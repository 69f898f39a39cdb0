/*
 * Checks the copy-on-write text type both by its text and by where that text is stored. GetKind
 * tells the forms apart: 0 is empty or borrowed bytes, 1 is units kept inside the object, 2 is a
 * reference-counted heap block of 16-bit units. Many tests therefore pair the resulting text with
 * the kind, the storage pointer or the reference count, so that a right text in the wrong storage
 * still fails. For YString the border between kinds 1 and 2 lies at 60 units, which is why lengths
 * such as 59 and 60 recur.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"
#include "core/text/YStringTestSupport.h"

namespace {

// Builds a text that sits in a block even when it is short: reserving at least 60 units forces
// kind 2, and SetLength then fixes the length without moving the text back inline. The units
// repeat every seven positions, so the default fill gives 'x' up to 'x' + 6.
YString MakeHeap(int32_t n, char16_t fill = u'x') {
  YString s;
  s.Reserve(n < 60 ? 60 : n);
  for (int32_t i = 0; i < n; ++i) s.WritableData()[i] = static_cast<char16_t>(fill + (i % 7));
  s.SetLength(n);
  return s;
}

// Follows the same pattern as MakeHeap, so a text made there can be checked by length and fill
// alone. A shorter result is also the start of a longer one: Units(3) equals the first three units
// of Units(100).
std::u16string Units(int32_t n, char16_t fill = u'x') {
  std::u16string t;
  for (int32_t i = 0; i < n; ++i) t.push_back(static_cast<char16_t>(fill + (i % 7)));
  return t;
}

// A string literal with a name, so a test can compare a borrowed pointer with the literal's address.
constexpr const char (&kGreeting)[13] = "hello, world";

}  // namespace

TEST(YStringTest, EmptyAndLiteralNeedNoStorage) {
  YString empty;
  EXPECT_EQ(empty.GetKind(), 0);
  EXPECT_EQ(empty.Length(), 0);
  static constexpr char kText[] = "a literal of any length, even one far longer than sixty units of text";
  YString lit(kText);
  YString copy(lit);
  EXPECT_EQ(copy.GetKind(), 0);
  EXPECT_EQ(copy.Data8(), kText);
  EXPECT_EQ(copy.Length(), static_cast<int32_t>(sizeof(kText) - 1));
}

// Expected storage after one copy of a heap text. Below 60 units the copy takes the units into
// itself and the source block keeps its single reference; from 60 on both strings hold the same
// block and the count is 2.
struct CopyCase {
  int32_t length;
  int copyKind;
  int references;   // of the source block after the copy
  int blockBytes;   // of the source block
};

class YStringCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(YStringCopyTest, CopyOfHeapStringFollowsThreshold) {
  const CopyCase c = GetParam();
  YString source = YString::FromUnits(Units(c.length));
  // FromUnits keeps fewer than 60 units inline, so the short cases need MakeHeap to get a block at
  // all. Both use the same pattern, which keeps the comparison with Units(c.length) valid.
  if (c.length < 60) source = MakeHeap(c.length);  // short heap texts exist after in-place shortening
  ASSERT_EQ(source.GetKind(), 2);
  YString copy(source);
  EXPECT_EQ(copy.GetKind(), c.copyKind);
  EXPECT_EQ(source.BlockReferences(), c.references);
  EXPECT_EQ(source.BlockCapacity(), c.blockBytes);
  EXPECT_EQ(copy.ToU16(), Units(c.length));
  if (c.copyKind == 2) {
    EXPECT_EQ(copy.StoragePointer(), source.StoragePointer());
  }
}

// 59 and 60 lie on either side of the sharing limit, 123 and 124 on either side of the step from
// 256 to 512 bytes. That step comes although 124 units alone take 248 bytes. A heap text of length
// 0 copies to kind 1, not to the empty kind 0.
INSTANTIATE_TEST_SUITE_P(Lengths, YStringCopyTest,
                         ::testing::Values(CopyCase{0, 1, 1, 256}, CopyCase{59, 1, 1, 256}, CopyCase{60, 2, 2, 256},
                                           CopyCase{123, 2, 2, 256}, CopyCase{124, 2, 2, 512}));

TEST(YStringTest, FromUnitsPicksInlineOrBlock) {
  EXPECT_EQ(YString::FromUnits(Units(59)).GetKind(), 1);
  YString s = YString::FromUnits(Units(60));
  EXPECT_EQ(s.GetKind(), 2);
  EXPECT_EQ(s.BlockCapacity(), 256);
  EXPECT_EQ(ystring_detail::BlockSizeFor(124), 512);
}

TEST(YStringTest, ReserveOnInlineAndShared) {
  YString a = YString::FromUnits(u"hello");
  a.Reserve(59);
  EXPECT_EQ(a.GetKind(), 1);
  a.Reserve(60);
  EXPECT_EQ(a.GetKind(), 2);
  EXPECT_EQ(a.BlockCapacity(), 256);
  EXPECT_EQ(a.ToU16(), u"hello");

  YString shared = YString::FromUnits(Units(100));
  YString other(shared);
  ASSERT_EQ(shared.BlockReferences(), 2);
  // Reserve below the current length cuts the text when the string has to leave its storage: here
  // the block is shared, so the new private copy takes just 3 of the 100 units. Callers that want
  // to keep the text must reserve at least its length.
  other.Reserve(3);
  EXPECT_EQ(other.GetKind(), 1);
  EXPECT_EQ(other.ToU16(), Units(3));
  EXPECT_EQ(shared.BlockReferences(), 1);

  const void* block = shared.StoragePointer();
  // Now the block has one holder, so the same small request changes nothing: neither the length
  // nor the address.
  shared.Reserve(3);
  EXPECT_EQ(shared.Length(), 100);
  EXPECT_EQ(shared.StoragePointer(), block);

  YString lit("abcdef");
  // Borrowed bytes can't be written in place, so this also makes a private copy, cut to the 4
  // units asked for.
  lit.Reserve(4);
  EXPECT_EQ(lit.GetKind(), 1);
  EXPECT_EQ(lit.ToU16(), u"abcd");
}

TEST(YStringTest, RemoveClipsToText) {
  // A start outside the text, -1 or 10 for ten units, removes nothing at all; it is not moved to
  // the nearest end. A count that is too large is clipped, so 8, 100 removes the last two units.
  struct Case {
    int32_t start, count;
    std::u16string expected;
  } cases[] = {{-1, 5, u"0123456789"}, {10, 5, u"0123456789"}, {8, 100, u"01234567"}, {2, 3, u"0156789"}, {0, 0, u"0123456789"}};
  for (const Case& c : cases) {
    YString s = YString::FromUnits(u"0123456789");
    s.Remove(c.start, c.count);
    EXPECT_EQ(s.ToU16(), c.expected) << c.start << "," << c.count;
  }
  YString lit("0123456789");
  lit.Remove(0, 1);
  EXPECT_EQ(lit.GetKind(), 1);
  EXPECT_EQ(lit.ToU16(), u"123456789");
}

TEST(YStringTest, SelfAssignmentAndCopyOnWrite) {
  YString a = YString::FromUnits(Units(80));
  const void* block = a.StoragePointer();
  YString& ref = a;
  // The block must survive being released and taken by the same object; a count other than 1
  // afterwards would mean a lost or a leaked reference.
  a = ref;
  EXPECT_EQ(a.StoragePointer(), block);
  EXPECT_EQ(a.BlockReferences(), 1);

  YString b(a);
  ASSERT_EQ(a.BlockReferences(), 2);
  // Shortening b must first detach it from the block it shares with a, otherwise a would lose its
  // first ten units as well.
  b.Remove(0, 10);
  EXPECT_EQ(a.ToU16(), Units(80));
  EXPECT_EQ(b.Length(), 70);
  EXPECT_EQ(a.BlockReferences(), 1);
  EXPECT_EQ(b.BlockReferences(), 1);
  EXPECT_NE(a.StoragePointer(), b.StoragePointer());
}

TEST(YStringTest, TwinsShareBlocks) {
  YString heap = YString::FromUnits(Units(80));
  // A block can be shared between strings of different inline size, so no units are copied here.
  YStringStorage<24> shortCopy(heap);
  EXPECT_EQ(shortCopy.GetKind(), 2);
  EXPECT_EQ(heap.BlockReferences(), 2);
  YString inline30 = YString::FromUnits(Units(30));
  // 30 units are inline in the source but too many for this smaller type, so it allocates a block
  // of its own instead of sharing.
  YStringStorage<24> shortPrivate(inline30);
  EXPECT_EQ(shortPrivate.GetKind(), 2);
  EXPECT_EQ(shortPrivate.BlockCapacity(), 128);
  YStringStorage<4> tiny(YString::FromUnits(u"abcd"));
  EXPECT_EQ(tiny.GetKind(), 2);
  EXPECT_EQ(tiny.BlockCapacity(), 32);
  // Going back, the four units are below the limit of 60 for YString, so they return inline
  // although the source holds a block.
  YString back(tiny);
  EXPECT_EQ(back.GetKind(), 1);
}

TEST(YStringTest, AppendAndEquality) {
  YString s("ab");
  for (int i = 0; i < 100; ++i) s += u'c';
  EXPECT_EQ(s.Length(), 102);
  EXPECT_EQ(s.GetKind(), 2);
  s.Append(s);
  EXPECT_EQ(s.Length(), 204);
  // Equality goes by units, not by storage: borrowed Latin-1 bytes match 16-bit units of the same
  // value.
  EXPECT_TRUE(YString("\xE9t\xE9") == YString::FromUnits(u"\u00E9t\u00E9"));
  EXPECT_FALSE(YString("abc") == YString("abd"));
  // The four-byte UTF-8 sequence becomes a surrogate pair, so this text has three units, and the
  // way back must join the pair again.
  EXPECT_EQ(YString::FromUTF8("\xC3\xA9\xF0\x9F\x98\x80").ToU16(), u"\u00E9\U0001F600");
  EXPECT_EQ(YString::FromUnits(u"\u00E9\U0001F600").ToUTF8(), "\xC3\xA9\xF0\x9F\x98\x80");
}

// At 1000 units each copy shares the block, so eight threads raise and lower one reference count
// at the same time. A lost update would free the block early or leave the final count different
// from 1; the count is read after the joins, when the copies are gone.
TEST(YStringTest, ConcurrentCopiesFreeTheBlockOnce) {
  YString shared = YString::FromUnits(Units(1000));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        YString copy(shared);
        YString second(copy);
        ASSERT_EQ(second.Length(), 1000);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared.BlockReferences(), 1);
}

TEST(YStringTest, StaticTextIsBorrowedOnRequest) {
  static const char* const kNames[] = {"alpha", "beta \xE9"};
  // A plain pointer passed to the constructor is copied, so borrowing has to be asked for by name.
  // The caller must then keep the bytes alive and unchanged, as the static table does here.
  const YString name = YString::FromStaticText(kNames[1]);
  EXPECT_EQ(name.GetKind(), 0);
  EXPECT_EQ(name.Data8(), kNames[1]);
  EXPECT_EQ(name.Length(), 6);
}

// The same rules for the three storage sizes.
template <class S>
class YStringStorageTest : public ::testing::Test {};
using StringTypes = ::testing::Types<YString, YShortString, YTinyString>;
TYPED_TEST_SUITE(YStringStorageTest, StringTypes);

TYPED_TEST(YStringStorageTest, LiteralsAreBorrowedInPlace) {
  using S = TypeParam;
  const S made(kGreeting);
  EXPECT_EQ(made.GetKind(), 0);
  EXPECT_EQ(made.Data8(), kGreeting);
  EXPECT_EQ(made.Length(), 12);
  const S converted = kGreeting;  // the conversion a literal argument for a const S& goes through
  EXPECT_EQ(converted.Data8(), kGreeting);
  // Starting from a heap text checks that assigning a literal replaces the block; byName below
  // starts from two units, which fit inline in each of the three types.
  S assigned(YString::FromUnits(Units(100)));
  assigned = kGreeting;
  EXPECT_EQ(assigned.Data8(), kGreeting);
  S byName(YString::FromUnits(Units(2)));
  byName.AssignLiteral(kGreeting);
  EXPECT_EQ(byName.Data8(), kGreeting);
  EXPECT_EQ(byName.Length(), 12);
  const S copy(made);
  EXPECT_EQ(copy.Data8(), kGreeting);

  // Compared by content, because two equal literals in the source need not have the same address.
  const S plain("a plain literal");
  EXPECT_EQ(plain.GetKind(), 0);
  EXPECT_STREQ(plain.Data8(), "a plain literal");
  EXPECT_EQ(S("ab\0cd").Length(), 2);  // the text ends at the first zero
}

TYPED_TEST(YStringStorageTest, RunTimeTextIsCopied) {
  using S = TypeParam;
  enum Form { kConstPointer, kMutablePointer, kCharArray, kPointerAndLength, kAssignPointer, kAssignArray };
  // Indexed by Form, so the order of the names must follow the enumerators.
  static const char* const kFormNames[] = {"const char*", "char*", "char[]", "(pointer, length)", "= const char*",
                                           "= char[]"};
  for (const Form form :
       {kConstPointer, kMutablePointer, kCharArray, kPointerAndLength, kAssignPointer, kAssignArray}) {
    // The lengths lie on both sides of 4, 24 and 60, the sizes at which the storage types change
    // from inline to block.
    for (const int32_t n : {0, 1, 3, 4, 23, 24, 59, 60, 200}) {
      SCOPED_TRACE(::testing::Message() << kFormNames[form] << ", " << n << " bytes");
      char buffer[256];
      std::u16string expected;
      // The bytes are nonzero for each i, so the zero-terminated forms can't end early: i = 4
      // gives 0xE4, and the largest value, at i = 154, is 0xFE.
      for (int32_t i = 0; i < n; ++i) {
        // Bytes from 128 up check that the copy widens them as Latin-1.
        buffer[i] = static_cast<char>(i % 5 == 4 ? 0xE0 + i % 31 : 'a' + i % 26);
        expected.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i])));
      }
      buffer[n] = form == kPointerAndLength ? 'Q' : 0;  // the length form must not read past n
      // If the length form did run on past n, it would stop here with n + 1 units and fail the
      // length check, rather than reach bytes that were never set.
      buffer[n + 1] = 0;
      const char* constPointer = buffer;
      char* mutablePointer = buffer;

      S made(YString::FromUnits(Units(100)));  // the assignment forms replace a heap text
      switch (form) {
        case kConstPointer: made = S(constPointer); break;
        case kMutablePointer: made = S(mutablePointer); break;
        // An array of char that isn't const is a buffer, not a literal; taking it for one would
        // borrow memory that is about to change.
        case kCharArray: made = S(buffer); break;
        case kPointerAndLength: made = S(constPointer, n); break;
        case kAssignPointer: made = constPointer; break;
        case kAssignArray: made = buffer; break;
      }
      // Overwriting the source after the copy makes a borrowed text show up as '#' in the
      // comparison below.
      std::memset(buffer, '#', sizeof(buffer));

      EXPECT_EQ(made.Length(), n);
      EXPECT_EQ(made.GetKind(), n == 0 ? 0 : (n <= S::kInlineLimit ? 1 : 2));
      const auto* at = static_cast<const char*>(made.StoragePointer());
      // The storage must lie wholly outside the buffer; this catches a borrowed pointer even where
      // n is 0 and there are no units to compare.
      EXPECT_TRUE(at < buffer || at >= buffer + sizeof(buffer));
      EXPECT_EQ(YString(made).ToU16(), expected);
      if (made.GetKind() == 2) {
        EXPECT_EQ(made.BlockReferences(), 1);
      }
    }
  }
}

TEST(YStringTest, ReplaceCharCountsAndLeavesAnOwnCopy) {
  YString comma("1,5");
  EXPECT_EQ(comma.ReplaceChar(u',', u'.'), 1);
  EXPECT_EQ(comma.GetKind(), 1);
  EXPECT_EQ(comma.ToU16(), u"1.5");

  // No match still widens a borrowed text, so callers may write into it afterwards.
  YString plain("abc");
  EXPECT_EQ(plain.ReplaceChar(u'x', u'y'), 0);
  EXPECT_EQ(plain.GetKind(), 1);
  EXPECT_EQ(plain.ToU16(), u"abc");

  // An empty text stays what it was.
  YString empty;
  EXPECT_EQ(empty.ReplaceChar(u'a', u'b'), 0);
  EXPECT_EQ(empty.GetKind(), 0);

  // A shared block is copied; the other holder keeps its units even without a match.
  YString shared = MakeHeap(80, u'a');
  const YString copy(shared);
  ASSERT_EQ(shared.BlockReferences(), 2);
  const std::u16string before = copy.ToU16();
  // With the pattern repeating every seven units, 'a' stands at 0, 7, ... 77, which makes 12
  // matches in 80 units.
  const int32_t expected = static_cast<int32_t>(std::count(before.begin(), before.end(), u'a'));
  EXPECT_EQ(shared.ReplaceChar(u'a', u'-'), expected);
  EXPECT_EQ(copy.ToU16(), before);
  EXPECT_EQ(copy.BlockReferences(), 1);
  EXPECT_NE(shared.StoragePointer(), copy.StoragePointer());
  YString other(copy);
  // Without a match the string still gets a block of its own, so a caller can write into it
  // without reaching the text in copy.
  EXPECT_EQ(other.ReplaceChar(u'#', u'-'), 0);
  EXPECT_NE(other.StoragePointer(), copy.StoragePointer());
  EXPECT_EQ(copy.BlockReferences(), 1);
}

TEST(YStringTest, ReplaceCharWidensLongBorrowedTextIntoABlock) {
  // One unit more decides the storage after widening: 59 units stay inline, 60 need a block. The
  // 'j' replaced in k60 includes the last unit, at 59, and the zero at 60 shows that the
  // terminator was carried along.
  static constexpr char k59[] = "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghi";
  static constexpr char k60[] = "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij";
  YString inlineText(k59);
  YString blockText(k60);
  EXPECT_EQ(inlineText.ReplaceChar(u'a', u'A'), 6);
  EXPECT_EQ(blockText.ReplaceChar(u'j', u'J'), 6);
  EXPECT_EQ(inlineText.GetKind(), 1);
  EXPECT_EQ(blockText.GetKind(), 2);
  EXPECT_EQ(blockText.BlockCapacity(), 256);
  EXPECT_EQ(blockText.At(9), u'J');
  EXPECT_EQ(blockText.At(59), u'J');
  EXPECT_EQ(blockText.Data16()[60], 0);
}

TEST(YStringTest, AppendWidensOnlyWhenSomethingIsAdded) {
  YString borrowed("ab");
  borrowed.Append(YString());
  EXPECT_EQ(borrowed.GetKind(), 0);
  borrowed.Append(YString("c"));
  EXPECT_EQ(borrowed.GetKind(), 1);
  EXPECT_EQ(borrowed.ToU16(), u"abc");

  // Appending a text to itself, from every kind: the units as they were before the append, twice.
  YString narrow("xyz");
  narrow.Append(narrow);
  EXPECT_EQ(narrow.ToU16(), u"xyzxyz");
  YString inlineText = YString::FromUnits(u"\u00E9t\u00E9");
  inlineText.Append(inlineText);
  EXPECT_EQ(inlineText.ToU16(), u"\u00E9t\u00E9\u00E9t\u00E9");
  YString heap = MakeHeap(70);
  const std::u16string units = heap.ToU16();
  const YString holder(heap);
  // The block is both shared with holder and the source of the append, so the old units must stay
  // readable until they have been copied twice into the new text.
  heap.Append(heap);
  EXPECT_EQ(heap.ToU16(), units + units);
  EXPECT_EQ(holder.ToU16(), units);
}

TEST(YStringTest, JoinWithDash) {
  struct Case {
    YString a, b;
    const char16_t* expected;
  };
  // The " - " goes in only when both parts have text and the first doesn't already end in "- ".
  // "Band-" lacks the final space, so it still gets the full separator and becomes "Band- - Gain".
  const Case cases[] = {
      {YString("Band 1"), YString("Gain"), u"Band 1 - Gain"},
      {YString("Band 1 - "), YString("Gain"), u"Band 1 - Gain"},
      {YString("Mod- "), YString("Rate"), u"Mod- Rate"},
      {YString("Band-"), YString("Gain"), u"Band- - Gain"},
      {YString(), YString("Gain"), u"Gain"},
      {YString("Band"), YString(), u"Band"},
      {YString(), YString(), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(YString::JoinWithDash(c.a, c.b).ToU16(), c.expected) << c.a.ToUTF8();
}

TEST(YStringTest, ReplaceCharByTextGoesOnAfterTheInsertedText) {
  struct Case {
    const char* text;
    char16_t unit;
    const char* insert;
    int32_t count;
    const char* expected;
  };
  const Case cases[] = {
      {"a&b&c", u'&', "&&", 2, "a&&b&&c"},  // the inserted '&' are not replaced again
      {"Band", u'a', "4", 1, "B4nd"},
      {"Alpha", u'a', "-", 2, "-lph-"},      // 'a' also replaces 'A'
      {"ALPHA", u'A', "", 2, "LPH"},
      {"abc", u'x', "y", 0, "abc"},
      {"", u'a', "b", 0, ""},
      {"&&", u'&', "x&", 2, "x&x&"},
  };
  for (bool wide : {false, true}) {
    for (const Case& c : cases) {
      YString s = text_test::Make(c.text, wide);
      EXPECT_EQ(s.ReplaceCharByText(c.unit, YString::FromStaticText(c.insert)), c.count) << c.text;
      EXPECT_EQ(s.ToUTF8(), c.expected) << c.text << " wide " << wide;
    }
  }
  // A shared copy keeps its text; the string itself as the text works on the old text.
  YString original("x-y");
  YString copy = original;
  // The inserted text contains the very unit being replaced: "x" + "x-y" + "y" gives "xx-yy", with
  // the new '-' left alone.
  copy.ReplaceCharByText(u'-', copy);
  EXPECT_EQ(copy.ToUTF8(), "xx-yy");
  EXPECT_EQ(original.ToUTF8(), "x-y");
}

TEST(YStringTest, ReplaceCharsByTextTakesEachUnitInTurn) {
  struct Case {
    const char* text;
    const char* units;
    const char* insert;
    int32_t count;
    const char* expected;
  };
  // The count is the sum over the passes. For "a-b" the '-' pass makes "aab" and counts 1, then
  // the 'a' pass replaces two units by themselves, for a total of 3; the order of the units in the
  // set therefore matters.
  const Case cases[] = {
      {"1 kHz/oct", " /", "\n", 2, "1\nkHz\noct"},
      {"a-b", "-a", "a", 3, "aab"},   // the second unit also meets the 'a' the first put in
      {"abc", "", "x", 0, "abc"},
      {"Done", "xyz", "-", 0, "Done"},
  };
  for (bool wide : {false, true}) {
    for (const Case& c : cases) {
      YString s = text_test::Make(c.text, wide);
      EXPECT_EQ(s.ReplaceCharsByText(YString::FromStaticText(c.units), YString::FromStaticText(c.insert)), c.count)
          << c.text;
      EXPECT_EQ(s.ToUTF8(), c.expected) << c.text << " wide " << wide;
    }
  }
  // The string itself as the set: its own units, read before anything changes.
  YString self("a b");
  // Three passes remove one unit each. If the set were read again from the changing string,
  // removing 'a' would leave " b", the second pass would look for 'b', and the space would
  // survive.
  EXPECT_EQ(self.ReplaceCharsByText(self, YString("")), 3);
  EXPECT_TRUE(self.IsEmpty());
}

TEST(YStringTest, ToUpperASCIILeavesAccentedLettersAndSharedCopies) {
  // '{', '@' and '`' are direct neighbours of the ASCII letter ranges, so a range check that is
  // off by one would change them.
  static constexpr char kText[] = "abc XYZ z{ \xE9\xE0 @`";
  YString literal(kText);
  YString shared = literal;
  literal.ToUpperASCII();
  EXPECT_EQ(literal.ToUTF8(), YString("ABC XYZ Z{ \xE9\xE0 @`").ToUTF8());
  EXPECT_STREQ(kText, "abc XYZ z{ \xE9\xE0 @`");
  EXPECT_EQ(shared.At(0), u'a');
  YString wide = YString::FromUTF8("abc\xC3\xA9");
  wide.ToUpperASCII();
  EXPECT_EQ(wide.ToUTF8(), "ABC\xC3\xA9");
}

TEST(YStringTest, AssignVariantTextTakesTheVariantsText) {
  const uint8_t bytes[] = {1, 2, 3};
  YVariant buffer;
  buffer.SetBuffer(bytes, 3, false);
  const struct {
    YVariant value;
    // Floats are written with 6 decimals and doubles with 12, the last one rounded. A buffer gives
    // '$' and then, for its three bytes, four characters.
    const char* expected;
  } cases[] = {
      {YVariant(int32_t{-42}), "-42"},
      {YVariant(int64_t{1} << 40), "1099511627776"},
      {YVariant(int8_t{1}), "1"},
      {YVariant(0.5f), "0.500000"},  // six decimals
      {YVariant(2.0 / 3.0), "0.666666666667"},
      {YVariant(YString("text")), "text"},
      {buffer, "$AQID"},
  };
  for (const auto& c : cases) {
    YString s = YString::FromStaticText("an older text, long enough to sit on the heap once it is copied");
    // The result must be the string itself, not a copy, so that calls can be chained; the older
    // text must be gone completely even where the new one is much shorter.
    YString& result = s.AssignVariantText(c.value);
    EXPECT_EQ(&result, &s);
    EXPECT_EQ(s.ToUTF8(), c.expected);
    EXPECT_EQ(s.ToUTF8(), c.value.ToString().ToUTF8());
  }
}
