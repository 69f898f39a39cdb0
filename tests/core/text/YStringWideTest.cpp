/*
 * Checks how YString lends or widens its text into a YByteBuffer of 16-bit units, and how
 * AssignWide takes such text in. The tests look at borrowing, storage kind and reference counts as
 * well as the characters, so they fix who owns the memory too. A borrowed buffer points into the
 * string itself, so the strings here are declared before the buffers that read them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/containers/YBuffer.h"
#include "core/text/YString.h"

namespace {

// Size() counts bytes, hence the division; a requested terminator stays in the result as its last
// unit.
std::u16string UnitsOf(const YByteBuffer& buffer) {
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.Data()),
                        static_cast<size_t>(buffer.Size()) / sizeof(char16_t));
}

TEST(YStringTest, ToWideBufferLendsSixteenBitStorage) {
  const YString inlineText = YString::FromUnits(u"Sidechain");
  const YString heapText = YString::FromUnits(std::u16string(80, u'x'));
  ASSERT_EQ(inlineText.GetKind(), YString::kInline);
  ASSERT_EQ(heapText.GetKind(), YString::kHeap);
  for (const YString* text : {&inlineText, &heapText}) {
    for (const bool terminate : {false, true}) {
      YByteBuffer buffer;
      text->ToWideBuffer(buffer, terminate);
      EXPECT_TRUE(buffer.IsBorrowed());
      EXPECT_EQ(buffer.Data(), reinterpret_cast<const uint8_t*>(text->Data16()));
      EXPECT_EQ(buffer.Size(), (text->Length() + (terminate ? 1 : 0)) * 2);
      if (terminate) {
        EXPECT_EQ(UnitsOf(buffer).back(), u'\0');
      }
    }
  }
}

// Latin-1 bytes above 127 are their own code points: 0xE9 is U+00E9, never U+FFE9.
TEST(YStringTest, ToWideBufferWidensEightBitTextWithoutSign) {
  YString text;
  // The literal is split because a hex escape takes in every hex digit that follows, so the final
  // e would become part of it.
  text.AssignASCII("Entr\xE9" "e");
  const YString narrow = YString::FromStaticText("Caf\xE9");
  ASSERT_TRUE(narrow.Is8Bit());
  YByteBuffer buffer;
  narrow.ToWideBuffer(buffer, true);
  EXPECT_FALSE(buffer.IsBorrowed());
  // The length 5 is four letters plus the terminator; without it the constructor would stop at the
  // zero.
  EXPECT_EQ(UnitsOf(buffer), std::u16string(u"Caf\u00E9\0", 5));
  // A buffer that borrowed before owns its next, widened block.
  YByteBuffer reused;
  text.ToWideBuffer(reused, false);
  narrow.ToWideBuffer(reused, false);
  EXPECT_FALSE(reused.IsBorrowed());
  EXPECT_EQ(UnitsOf(reused), u"Caf\u00E9");
}

TEST(YStringTest, AssignWideKeepsFiftyNineUnitsInlineAndSixtyShared) {
  struct Case {
    size_t length;
    int32_t kind;
  };
  for (const Case& c : {Case{0, YString::kInline}, Case{59, YString::kInline}, Case{60, YString::kHeap}}) {
    const std::u16string text(c.length, u'\u00E9');
    YString s = YString::FromUnits(std::u16string(100, u'o'));  // a shared block to give back
    // The copy shares the block, so a count falling from 2 to 1 shows that AssignWide gave back
    // its own reference only.
    const YString other = s;
    ASSERT_EQ(other.BlockReferences(), 2);
    s.AssignWide(text.c_str());
    EXPECT_EQ(other.BlockReferences(), 1) << c.length;
    EXPECT_EQ(s.GetKind(), c.kind) << c.length;
    EXPECT_EQ(s.ToU16(), text);
    EXPECT_EQ(s.At(s.Length()), u'\0');
    if (c.kind == YString::kHeap) {
      EXPECT_EQ(s.BlockReferences(), 1);
    }
  }
  YString self = YString::FromUnits(u"tail of itself");
  // The source lies inside the string's own storage: unit 8 is the first letter of "itself".
  self.AssignWide(self.Data16() + 8);
  EXPECT_EQ(self.ToU16(), u"itself");
  self.AssignWide(nullptr);
  EXPECT_TRUE(self.IsEmpty());
}

}  // namespace
