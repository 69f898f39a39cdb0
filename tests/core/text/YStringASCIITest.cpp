#include <gtest/gtest.h>

#include <string>

#include "core/text/YString.h"

TEST(YStringTest, AssignASCIIInlineUpTo59BytesThenASharedBlock) {
  struct Case {
    int32_t length;
    int32_t kind;
    int32_t blockBytes;
  };
  for (const Case& c : {Case{0, YString::kInline, 0}, Case{59, YString::kInline, 0}, Case{60, YString::kHeap, 256},
                        Case{200, YString::kHeap, 512}}) {
    const std::string text(static_cast<size_t>(c.length), 'a');
    YString s("borrowed literal");
    s.AssignASCII(text.c_str());
    EXPECT_EQ(s.Length(), c.length);
    EXPECT_EQ(s.GetKind(), c.kind) << c.length;
    EXPECT_EQ(s.BlockCapacity(), c.blockBytes) << c.length;
    EXPECT_EQ(s.BlockReferences(), c.kind == YString::kHeap ? 1 : 0);
    EXPECT_EQ(s.ToUTF8(), text);
    EXPECT_EQ(s.Data16()[c.length], 0);
  }
}

TEST(YStringTest, AssignASCIIWidensEveryByteAndReleasesTheOldBlock) {
  const std::string longText(100, 'x');
  YString shared;
  shared.AssignASCII(longText.c_str());
  YString copy(shared);
  ASSERT_EQ(shared.BlockReferences(), 2);
  // Bytes above 0x7F become the code point of the same value, whatever the system's code page.
  char bytes[] = {'C', 'a', 'f', static_cast<char>(0xE9), static_cast<char>(0xFF), 0};
  shared.AssignASCII(bytes);
  EXPECT_EQ(copy.BlockReferences(), 1);
  EXPECT_EQ(shared.ToU16(), std::u16string(u"Caf\u00E9\u00FF"));
  bytes[0] = 'X';  // the string keeps its own copy
  EXPECT_EQ(shared[0], u'C');
  shared.AssignASCII(nullptr);
  EXPECT_TRUE(shared.IsEmpty());
}
