/*
 * Checks the YBX byte form of a settings tree in both directions. Fixed byte tables pin what is
 * written and what is read, a tree with many value types goes out and back, and hand-built command
 * sequences pin the message for each kind of bad input. SaveRaw and ReadRaw carry most of this on
 * the uncompressed form, so the tests can compare, cut and extend the bytes directly. LoadYBX,
 * which also takes the zlib form, has its own test at the end.
 */
#include "core/settings/YBXFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "core/YSettingsTestSupport.h"
#include "core/streams/YStream.h"
#include "core/settings/YXMLItem.h"

using namespace settings_test;

namespace {

// Both tables serve as expected output and as input. A change made to writer and reader alike
// would pass a round trip but still fail against these bytes.
const Bytes kSettingsAlone = {0x00, 0x59, 0x42, 0x58, 0x58, 0x73, 0x65, 0x74, 0x74, 0x69, 0x6E, 0x67, 0x73, 0x00, 0x7E};
const Bytes kAttributeAndSubitem = {0x00, 0x59, 0x42, 0x58, 0x58, 0x72, 0x00, 0x41, 0x6E,
                                    0x00, 0x31, 0x05, 0x58, 0x61, 0x00, 0x2F, 0x7E};

Bytes SaveRaw(const YXMLItem& item) {
  DisableYBXGuard ybx(false);
  YMemoryStream stream;
  item.SaveToStream(stream, YXMLCompression::None);
  return Contents(stream);
}

// Goes straight to the raw reader, without the compressed attempt of LoadYBX, and lets its
// exceptions through to the caller. Tests pass the same item more than once, so a read has to
// replace the old content.
void ReadRaw(YXMLItem& item, const Bytes& bytes) {
  YMemoryStream stream;
  Load(stream, bytes);
  item.ReadYBXStream(stream);
}

// The magic and the root "r" open, then the given commands.
Bytes WithRoot(const Bytes& commands) {
  // The last 0 ends the root's name. The root is never closed with '/': a complete sequence
  // finishes with '~' while the root is still open, so callers add that themselves.
  Bytes bytes = {0x00, 'Y', 'B', 'X', 'X', 'r', 0};
  for (uint8_t command : commands) bytes.push_back(command);
  return bytes;
}

// A tree with every kind of value, repeated attribute names and nested subitems.
void BuildRichTree(YXMLItem& root) {
  root.SetName(YString("preset"));
  root.AppendAttribute(YHashedName(YString("i8")), YVariant(int8_t{-5}));
  root.AppendAttribute(YHashedName(YString("i64")), YVariant(int64_t{1} << 40));
  root.AppendAttribute(YHashedName(YString("f")), YVariant(0.25f));
  root.AppendAttribute(YHashedName(YString("d")), YVariant(-1.5e-3));
  // AppendAttribute is needed here, as the second "i8" must stand beside the first instead of
  // replacing it.
  root.AppendAttribute(YHashedName(YString("i8")), YVariant(int8_t{7}));
  root.AppendAttribute(YHashedName(YString("")), YVariant(YString("empty name")));
  // The euro sign does not fit into one byte, so values need a wider encoding than the names,
  // which are written with one byte per unit.
  root.SetValue(YVariant(YString::FromUTF8("r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC")));
  YXMLItem& a = root.AppendSubitem(YString("a"));
  a.AppendSubitem(YString("deep")).SetValue(YVariant(int32_t{123456}));
  const uint8_t bytes[5] = {0, 1, 2, 254, 255};
  root.AppendSubitem(YString("blob")).SetBinaryValue(bytes, 5, false);
  root.AppendSubitem(YString("packed")).SetBinaryValue(bytes, 5, true);
  // A second "a" in last place with an empty string: the round trip test looks at the last subitem
  // to see that an empty string keeps its type.
  root.AppendSubitem(YString("a")).SetValue(YVariant(YString("")));
}

}  // namespace

TEST(YBXFormatTest, WritesTheFixtures) {
  EXPECT_EQ(SaveRaw(YXMLItem(YString("settings"))), kSettingsAlone);
  YXMLItem root(YString("r"));
  root.SetAttribute(YHashedName(YString("n")), YVariant(int8_t{5}));
  root.AppendSubitem(YString("a"));
  EXPECT_EQ(SaveRaw(root), kAttributeAndSubitem);
}

TEST(YBXFormatTest, ReadsTheFixtures) {
  YXMLItem item;
  ReadRaw(item, kSettingsAlone);
  EXPECT_EQ(Utf8(item.GetName()), "settings");
  EXPECT_EQ(item.GetAttributeCount(), 0);
  EXPECT_EQ(item.GetSubitemCount(), 0);

  ReadRaw(item, kAttributeAndSubitem);
  EXPECT_EQ(Utf8(item.GetName()), "r");
  ASSERT_EQ(item.GetAttributeCount(), 1);
  const YVariant& n = item.GetAttributes().GetFirst()->GetValue();
  // The type is checked before the number, since ToInt32 would give 5 for a wider integer too.
  EXPECT_EQ(n.GetType(), kVariantInt8);
  EXPECT_EQ(n.ToInt32(), 5);
  ASSERT_EQ(item.GetSubitemCount(), 1);
  EXPECT_EQ(Utf8(item.GetFirstSubitem()->GetName()), "a");
  // An element stored without a value reads back as an empty string.
  EXPECT_TRUE(item.GetFirstSubitem()->GetValue().IsString());
  EXPECT_TRUE(item.GetFirstSubitem()->GetValue().IsEmpty());
}

TEST(YBXFormatTest, RoundTripKeepsTypesOrderAndRepeatedNames) {
  YXMLItem root;
  BuildRichTree(root);
  YXMLItem back;
  ReadRaw(back, SaveRaw(root));
  EXPECT_EQ(back.Compare(root), 0);
  std::string order;
  for (const YXMLAttribute* a = back.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
    order += Utf8(YString(a->GetName().GetName())) + ":" + std::to_string(a->GetValue().GetType()) + " ";
  }
  // Each entry is the name, a colon and the type number. The two "i8" entries keep their places
  // around the others, and the attribute with the empty name shows as ":6".
  EXPECT_EQ(order, "i8:3 i64:0 f:4 d:5 i8:3 :6 ");
  EXPECT_TRUE(back.GetLastSubitem()->GetValue().IsString());
  EXPECT_TRUE(back.FindSubitem(YString("packed"))->GetValue().IsCompressed());
  // Written again, the bytes are the same.
  EXPECT_EQ(SaveRaw(back), SaveRaw(root));
}

// The root's literal is split before its last "e" because a hex escape takes every hex digit that
// follows, and "e" is one.
TEST(YBXFormatTest, NamesAreOneBytePerUnitBothWays) {
  // An element name beyond ASCII survives (written and read as one byte per unit).
  YXMLItem root(YString::FromUTF8("gr\xC3\xB6\xC3\x9F" "e"));
  root.AppendSubitem(YString::FromUTF8("\xC3\xA9t\xC3\xA9"));
  root.SetAttribute(YHashedName(YString::FromUTF8("l\xC3\xA4nge")), YVariant(1));
  const Bytes bytes = SaveRaw(root);
  const Bytes expectedStart = {0x00, 'Y', 'B', 'X', 'X', 'g', 'r', 0xF6, 0xDF, 'e', 0x00};
  // Only the start is compared, up to the zero after the root's name: 0xF6 and 0xDF are single
  // bytes here, where UTF-8 would take two for each. The round trip below covers the rest.
  EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), bytes.begin()));
  YXMLItem back;
  ReadRaw(back, bytes);
  EXPECT_EQ(back.Compare(root), 0);
  EXPECT_EQ(Utf8(back.GetFirstSubitem()->GetName()), "\xC3\xA9t\xC3\xA9");

  // An attribute name holding blanks comes back without them.
  YXMLItem spaced(YString("r"));
  spaced.SetAttribute(YHashedName(YString(" a b ")), YVariant(2));
  ReadRaw(back, SaveRaw(spaced));
  EXPECT_EQ(Utf8(YString(back.GetAttributes().GetFirst()->GetName().GetName())), "ab");
}

TEST(YBXFormatTest, FormatErrorsHaveTheirMessages) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  // Neighbouring rows differ in small ways that decide the message. After 'X', no byte at all
  // gives the invalid buffer error, while "r" without its zero gives the unterminated one. With
  // {'X', 'a', 0, '~'} the end arrives while "a" is still open, and '/' directly after the root's
  // opening would close the root itself.
  const Case cases[] = {
      {"empty", {}, "Not an YBX file."},
      {"short magic", {0x00, 'Y', 'B'}, "Not an YBX file."},
      {"wrong magic", {0x00, 'Y', 'B', 'Y', 'X', 'r', 0, '~'}, "Not an YBX file."},
      {"text", ToBytes("<?xml version=\"1.0\"?><r/>"), "Not an YBX file."},
      {"close at the root", WithRoot({'/'}), "Incorrect YBX ending."},
      {"end below the root", WithRoot({'X', 'a', 0, '~'}), "Unexpected YBX end."},
      {"end before the root", {0x00, 'Y', 'B', 'X', '~'}, "Unexpected YBX end."},
      {"unknown command", WithRoot({'Q'}), "Incorrect YBX command identifier."},
      {"zero command", WithRoot({0}), "Incorrect YBX command identifier."},
      // Sound reading: no command works before the root is opened, and data never ends early.
      {"attribute first", {0x00, 'Y', 'B', 'X', 'A', 'n', 0, '1', 5, '~'}, "YBX data does not start with an element."},
      {"value first", {0x00, 'Y', 'B', 'X', 'V', '1', 5, '~'}, "YBX data does not start with an element."},
      {"close first", {0x00, 'Y', 'B', 'X', '/', '~'}, "YBX data does not start with an element."},
      {"no end", WithRoot({'X', 'a', 0, '/'}), "Unexpected end of YBX data."},
      {"magic only", {0x00, 'Y', 'B', 'X'}, "Unexpected end of YBX data."},
      {"unterminated name", {0x00, 'Y', 'B', 'X', 'X', 'r'}, "Not a terminated string for GetStringLength."},
      {"name at the end", {0x00, 'Y', 'B', 'X', 'X'}, "Invalid buffer GetStringLength call."},
      {"cut value", WithRoot({'A', 'n', 0, '4', 1, 2}), "Data range not available."},
      {"missing value", WithRoot({'V'}), "Data range not available."},
      {"bad value type", WithRoot({'V', '?', 0}), "Unknown variant type."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YXMLItem item;
    const YException e = CatchYException([&] { ReadRaw(item, c.bytes); });
    EXPECT_EQ(MessageOf(e), c.message);
  }
}

TEST(YBXFormatTest, EveryTruncationAndTrailingBytesAreHandled) {
  YXMLItem root;
  BuildRichTree(root);
  const Bytes full = SaveRaw(root);
  // Runs from no bytes at all to all but the last one. That longest cut lacks only the end command
  // and must still be refused.
  for (size_t n = 0; n < full.size(); ++n) {
    YXMLItem item;
    EXPECT_THROW(ReadRaw(item, Bytes(full.begin(), full.begin() + static_cast<long>(n))), YException) << n;
  }
  // Bytes after the end command are not read.
  Bytes padded = full;
  // These bytes would open another element if they were read, so the comparison below also shows
  // that reading stops at the end command.
  padded.insert(padded.end(), {'X', 0xFF, 0x00});
  YXMLItem item;
  ReadRaw(item, padded);
  EXPECT_EQ(item.Compare(root), 0);
}

TEST(YBXFormatTest, RefusesNestingBeyondTheLimit) {
  // For one level this gives the magic, the open root, one open "e", one '/' and '~'. The root is
  // not counted as a level.
  auto nested = [](int32_t levels) {
    Bytes bytes = {0x00, 'Y', 'B', 'X', 'X', 'r', 0};
    for (int32_t i = 0; i < levels; ++i) bytes.insert(bytes.end(), {'X', 'e', 0});
    for (int32_t i = 0; i < levels; ++i) bytes.push_back('/');
    bytes.push_back('~');
    return bytes;
  };
  YXMLItem item;
  // Exactly the limit must load, and one level more must fail, which pins the boundary from both
  // sides.
  ReadRaw(item, nested(YBXFormat::kMaxDepth));
  int32_t levels = 0;
  for (const YXMLItem* i = &item; i->GetFirstSubitem() != nullptr; i = i->GetFirstSubitem()) ++levels;
  EXPECT_EQ(levels, YBXFormat::kMaxDepth);
  for (int32_t depth : {YBXFormat::kMaxDepth + 1, 100000}) {
    const YException e = CatchYException([&] { ReadRaw(item, nested(depth)); });
    EXPECT_EQ(MessageOf(e), "YBX elements are nested too deeply.");
  }
  // Writing has no limit and no recursion.
  YXMLItem deep(YString("r"));
  YXMLItem* last = &deep;
  for (int i = 0; i < 100000; ++i) last = &last->AppendSubitem(YString("e"));
  // The magic takes 4 bytes, the root's opening 3, each "e" 4 (command, letter, zero, close) and
  // the end command 1: 400008 in all. The deep tree is also destroyed when the test ends, so that
  // has to cope with 100000 levels too.
  EXPECT_EQ(SaveRaw(deep).size(), 4u + 3u + 100000u * 4u + 1u);
}

TEST(YBXFormatTest, LoadYBXReadsCompressedThenRaw) {
  YXMLItem root;
  BuildRichTree(root);
  DisableYBXGuard ybx(false);
  for (bool compress : {true, false}) {
    SCOPED_TRACE(compress);
    YMemoryStream stream;
    // The four bytes in front put the data at offset 4. When the compressed attempt fails, the raw
    // one has to go back to that position and not to the start of the stream.
    stream.Write("head", 4);
    root.SaveToStream(stream, compress ? YXMLCompression::Zlib : YXMLCompression::None);
    stream.Seek(4, kSeekStart);
    YXMLItem back;
    back.LoadYBX(stream);
    EXPECT_EQ(back.Compare(root), 0);
  }
  // Text XML fails in the raw attempt, whose error is the one reported.
  YMemoryStream text;
  Load(text, ToBytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r/>\n"));
  YXMLItem back;
  const YException e = CatchYException([&] { back.LoadYBX(text); });
  EXPECT_EQ(MessageOf(e), "Not an YBX file.");
  // The compressed form inflates to the raw form.
  YMemoryStream packed;
  root.SaveToStream(packed, YXMLCompression::Zlib);
  EXPECT_EQ(Inflate(Contents(packed)), SaveRaw(root));
}
