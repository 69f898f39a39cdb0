/*
 * Runs the clipboard text and tree functions against an in-process clipboard that the fixture
 * installs in place of the current one. A test plants bytes as another program would, or scripts a
 * held clipboard or a refused write, then calls the code under test. It checks the result at three
 * levels: the raw bytes stored per format, the text read back, and the exact exception message.
 * Tree tests go one step further and compare the pasted settings tree with the copied one. Many
 * checks also ask that the clipboard is closed again, on success as well as after a failure.
 */
#include "core/system/YClipboard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/text/YShortString.h"
#include "platform/YPlatformClipboard.h"

namespace {

using core_test::ExpectThrows;

// The C library's text for EBUSY; messages raised while the clipboard is scripted as held end with
// it.
constexpr char kHeldText[] = "Device or resource busy";

std::vector<uint8_t> Units(const std::u16string& text, bool terminate) {
  // The vector starts zero-filled, so the terminator needs no write of its own: "ab" with a
  // terminator takes (2 + 1) * 2 = 6 bytes, and the last two stay zero.
  std::vector<uint8_t> bytes((text.size() + (terminate ? 1 : 0)) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

std::u16string UnitsOf(const std::vector<uint8_t>& bytes) {
  // Integer division drops an odd trailing byte: 5 bytes give 2 units.
  std::u16string text(bytes.size() / 2, u'\0');
  // The copy length comes from the unit count, not from bytes.size(), so an odd byte can't run
  // past the end of the string.
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

YBuffer BlockOf(const std::string& bytes) {
  YBuffer block;
  block.Resize(static_cast<int64_t>(bytes.size()));
  // memcpy must not get a null pointer even for zero bytes, so an empty string skips the copy.
  if (!bytes.empty()) std::memcpy(block.Data(), bytes.data(), bytes.size());
  return block;
}

// Each test gets a clipboard of its own, installed for its duration; other programs are scripted
// through it.
class YClipboardTest : public ::testing::Test {
 protected:
  // SetClipboard returns the clipboard that was installed before. clipboard_ is declared ahead of
  // previous_, so it is already built when its address is handed over here.
  YClipboardTest() : previous_(yplatform::SetClipboard(&clipboard_)) {}
  // The body runs before the members are destroyed, so the installed pointer is replaced while
  // clipboard_ still exists.
  ~YClipboardTest() override { yplatform::SetClipboard(previous_); }

  // With terminate false the block ends straight after the last character, which tests how a
  // reader finds the end without a zero unit.
  void PutWide(const std::u16string& text, bool terminate = true) {
    const std::vector<uint8_t> bytes = Units(text, terminate);
    clipboard_.PutFromAnotherProgram(yplatform::kClipboardFormatUnicodeText, bytes.data(), bytes.size());
  }
  // Stores exactly the bytes given; a terminating zero is present only if the caller's string
  // contains one.
  void PutNarrow(const std::string& bytes) {
    clipboard_.PutFromAnotherProgram(yplatform::kClipboardFormatText, bytes.data(), bytes.size());
  }
  std::u16string WideContents() const { return UnitsOf(clipboard_.Contents(yplatform::kClipboardFormatUnicodeText)); }

  yplatform::YInProcessClipboard clipboard_;
  yplatform::YPlatformClipboard* previous_;
};

// A small settings tree with names and values outside ASCII.
void BuildTree(YXMLItem& root) {
  root.SetName(YString::FromUTF8("preset"));
  // The literal is split before "e" because a hex escape takes every hex digit that follows:
  // "\x9Fe" would be read as one escape.
  root.SetAttribute(YHashedName(YString("name")), YVariant(YString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 1")));
  YXMLItem& band = root.AppendSubitem(YString::FromUTF8("b\xC3\xA4nd"));
  band.SetAttribute(YHashedName(YString("gain")), YVariant(-3.5));
  // The characters <, & and > are markup, so this label survives the text XML form only if it is
  // escaped on writing and restored on reading.
  band.SetAttribute(YHashedName(YString("label")), YVariant(YString::FromUTF8("\xE4\xBD\xA0\xE5\xA5\xBD <&>")));
  band.AppendSubitem(YString("q")).GetValue().SetDouble(0.707);
  root.AppendSubitem(YString("empty"));
}

TEST_F(YClipboardTest, EmptyBlocksChangeNothingAndEmptyTextsPutOneZeroUnit) {
  // The explicit length of 5 keeps the zero byte, which the plain literal constructor would stop
  // at.
  PutNarrow(std::string("kept\0", 5));
  clipboard_.SetHeldByAnotherProgram(true);
  ClipboardSetText(kClipboardUnicodeText, YBuffer());  // not even opened: no failure while held
  clipboard_.SetHeldByAnotherProgram(false);
  EXPECT_EQ(clipboard_.Contents(kClipboardText), (std::vector<uint8_t>{'k', 'e', 'p', 't', 0}));

  // Unlike an empty block, an empty string does replace the content: it stores its terminator
  // alone, one 16-bit unit or two bytes.
  YString().CopyToClipboard();
  EXPECT_EQ(clipboard_.Contents(kClipboardUnicodeText), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(clipboard_.FormatCount(), 1);  // the old content went
  EXPECT_FALSE(clipboard_.IsOpen());

  YString::FromUTF8("a\xC3\xA9\xE2\x82\xAC").CopyToClipboard();
  EXPECT_EQ(WideContents(), std::u16string(u"a\u00E9\u20AC\0", 4));
  // A format number other than the two text formats carries its bytes through as they are; three
  // bytes go in and the same three come back, with no terminator added.
  ClipboardSetText(42, BlockOf("xyz"));
  YBuffer back;
  ClipboardGetText(42, back);
  EXPECT_EQ(core_test::BytesOf(back), core_test::ToBytes("xyz"));
}

TEST_F(YClipboardTest, ReadTextEndsAtZeroAndNormalisesLineBreaksAndControls) {
  // Every carriage return reads as a line feed, so "\r\n" gives two line feeds, not one. Form feed
  // and escape are dropped, while tab and line feed stay. The first zero unit ends the text: the
  // five units "ab\0cd" read as "ab".
  const struct {
    std::u16string stored;
    bool terminate;
    std::u16string read;
  } cases[] = {
      {u"a\r\nb", true, u"a\n\nb"},
      {u"a\rb", true, u"a\nb"},
      {u"a\fb\x1B" u"c", true, u"abc"},
      {u"\tx\ty\n", true, u"\tx\ty\n"},
      {std::u16string(u"ab\0cd", 5), true, u"ab"},
      {u"no terminator", false, u"no terminator"},
      {u"\u00E9\u4F60\U0001F600", true, u"\u00E9\u4F60\U0001F600"},
      {u"", true, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(YString::FromUnits(c.stored).ToUTF8());
    PutWide(c.stored, c.terminate);
    EXPECT_EQ(ReadClipboardText().ToU16(), c.read);
    EXPECT_FALSE(clipboard_.IsOpen());
  }
}

TEST_F(YClipboardTest, EightBitTextIsTheFallbackWidenedByteByByte) {
  // The length of 12 reaches past the zero after "x", so the stored bytes hold part of the tail
  // and the reader has to stop by itself. Each byte becomes the unit of the same value, 0xFC
  // giving U+00FC, with no UTF-8 decoding.
  PutNarrow(std::string("Gr\xFC\xDF\r\n\x1B" "x\0tail", 12));
  EXPECT_EQ(ReadClipboardText().ToU16(), u"Gr\u00FC\u00DF\n\nx");
  // With no zero byte in the block, its size ends the text.
  PutNarrow("unterminated");
  EXPECT_EQ(ReadClipboardText().ToU16(), u"unterminated");
  EXPECT_FALSE(clipboard_.IsOpen());
}

TEST_F(YClipboardTest, FailuresNameTheStepAndTheSystemTextAndLeaveTheClipboardClosed) {
  PutWide(u"before");
  clipboard_.SetHeldByAnotherProgram(true);
  // Reads report "accessing" when the clipboard is held, whereas the writes below report
  // "opening"; both carry code 0.
  const std::string accessing = std::string("Error accessing system clipboard. ") + kHeldText;
  ExpectThrows([] { ReadClipboardText(); }, accessing, 0);
  ExpectThrows([] {
    YBuffer block;
    ClipboardGetText(kClipboardUnicodeText, block);
  }, accessing, 0);
  ExpectThrows([] { YString("x").CopyToClipboard(); }, std::string("Error opening system clipboard. ") + kHeldText, 0);
  ExpectThrows([] { ClipboardSetText(kClipboardText, BlockOf("x")); },
               std::string("Error opening system clipboard. ") + kHeldText, 0);
  clipboard_.SetHeldByAnotherProgram(false);
  // The refused writes left the earlier content whole: six letters and the zero unit.
  EXPECT_EQ(WideContents(), std::u16string(u"before\0", 7));

  // The system refuses the data after the clipboard opened.
  clipboard_.FailNextSet(ENOMEM);
  ExpectThrows([] { YString("x").CopyToClipboard(); }, "Error accessing system clipboard. Cannot allocate memory", 0);
  EXPECT_FALSE(clipboard_.IsOpen());

  // Neither format present.
  clipboard_.PutFromAnotherProgram(99, "z", 1);
  ExpectThrows([] { ReadClipboardText(); }, "No data present in clipboard. No data available", 0);
  EXPECT_FALSE(clipboard_.IsOpen());
  YString("after").CopyToClipboard();  // nothing was left open
  EXPECT_EQ(ReadClipboardText().ToUTF8(), "after");
}

TEST_F(YClipboardTest, TreesPasteBackEqualInBothForms) {
  YXMLItem tree;
  BuildTree(tree);
  for (const YClipboardTreeForm form : {YClipboardTreeForm::kEncoded, YClipboardTreeForm::kTextXML}) {
    SCOPED_TRACE(form == YClipboardTreeForm::kEncoded ? "encoded" : "text XML");
    CopyXMLToClipboard(tree, form);
    const std::u16string text = WideContents();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), u'\0');
    if (form == YClipboardTreeForm::kEncoded) {
      EXPECT_EQ(text[0], u'$');
      // The encoded form is a single line, so it has no line breaks that the reader's line break
      // handling could alter.
      EXPECT_EQ(text.find(u'\n'), std::u16string::npos);
    } else {
      // rfind with position 0 can match only at the very start, which makes this a prefix test.
      EXPECT_EQ(text.rfind(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
      EXPECT_NE(text.find(u'\t'), std::u16string::npos);
      // Decoded from the UTF-8 document: the characters themselves, not their bytes.
      EXPECT_NE(text.find(u"Gr\u00FC\u00DF" u"e \u20AC 1"), std::u16string::npos);
      EXPECT_NE(text.find(u"b\u00E4nd"), std::u16string::npos);
    }
    YXMLItem pasted;
    // The target starts with an item that the copied tree lacks. Pasting must replace the content,
    // not add to it, or the comparison below would differ.
    pasted.AppendSubitem(YString("stale"));
    const YLoadResult loaded = PasteXMLFromClipboard(pasted);
    EXPECT_TRUE(loaded.IsComplete());
    EXPECT_EQ(pasted.Compare(tree), 0);
    EXPECT_EQ(pasted.GetName().ToUTF8(), "preset");
  }
}

TEST_F(YClipboardTest, PastingEmptyOrForeignTextGivesAnEmptyTreeAndNoMatch) {
  YXMLItem tree;
  // All three texts carry no document once read: the first is empty, the second loses both its
  // control characters, and the third becomes a lone line feed.
  const std::u16string empties[] = {u"", u"\x1B\f", u"\r"};
  for (const std::u16string& text : empties) {
    // Filled again in each round, since the paste before it emptied the tree and the counts of 0
    // would otherwise prove nothing.
    BuildTree(tree);
    PutWide(text);
    EXPECT_FALSE(PasteXMLFromClipboard(tree));
    EXPECT_EQ(tree.GetSubitemCount(), 0);
    EXPECT_EQ(tree.GetAttributeCount(), 0);
  }
  BuildTree(tree);
  PutWide(u"just some words");
  EXPECT_FALSE(PasteXMLFromClipboard(tree));
  EXPECT_EQ(tree.GetSubitemCount(), 0);
}

TEST_F(YClipboardTest, EightBitDocumentsPasteAsTheirBytes) {
  YXMLItem tree;
  // The 8-bit reader widens each byte to one unit, so C3 BC arrives as two units. The paste has to
  // turn the units back into bytes before the UTF-8 document is parsed, or the name would come
  // back with two characters in place of one.
  PutNarrow("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<p name=\"Gr\xC3\xBC\xC3\x9F" "e\"><q/></p>");
  EXPECT_TRUE(PasteXMLFromClipboard(tree).IsComplete());
  EXPECT_EQ(tree.GetRequiredAttribute(YHashedName(YString("name"))).ToString().ToUTF8(), "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(tree.GetSubitemCount(), 1);
}

TEST_F(YClipboardTest, AFailedPasteLeavesTheTreeAsItWas) {
  YXMLItem tree;
  BuildTree(tree);
  // A second tree from the same builder serves as the reference for what the first one must still
  // hold after the failed paste.
  YXMLItem copy;
  BuildTree(copy);
  clipboard_.SetHeldByAnotherProgram(true);
  ExpectThrows([&] { static_cast<void>(PasteXMLFromClipboard(tree)); },
               std::string("Error accessing system clipboard. ") + kHeldText, 0);
  EXPECT_EQ(tree.Compare(copy), 0);
  EXPECT_FALSE(clipboard_.IsOpen());
}

}  // namespace
