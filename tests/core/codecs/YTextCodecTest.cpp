/*
 * Checks the UTF-8, UTF-16, ASCII and code-page codecs on byte tables written as hex, and the
 * look-up that finds a codec by name. The same cases go through whole-buffer Decode and Encode
 * and, where it matters, through ReadLine and Write with very small buffers, because sequences and
 * line ends cut by a buffer edge take a different path. Further tests cover the input buffer's
 * refill, failures of the source stream, and the UTF-16 header. The last ones count the registered
 * code-page names and let eight threads make the first look-ups together in a process of their
 * own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/codecs/YCodePage.h"
#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/codecs/YTextCodecRegistry.h"
#include "core/codecs/YTextCodec.h"
#include "support/YProgressWatchdog.h"

namespace {

using namespace core_test;

// Drops the spaces and then reads the digits in pairs, so "41 C3" gives the bytes 0x41 and 0xC3. A
// single digit left at the end is ignored, and an empty string gives no bytes.
Bytes Hex(const char* text) {
  Bytes out;
  std::string digits;
  for (const char* p = text; *p != 0; ++p) {
    if (*p != ' ') digits += *p;
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
  }
  return out;
}

YByteBuffer BufferOf(const Bytes& bytes) {
  YByteBuffer buffer;
  buffer.Resize(static_cast<int64_t>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) buffer.Data()[i] = bytes[i];
  return buffer;
}

YString Units(std::u16string_view units) { return YString::FromUnits(units); }

// All lines of a byte sequence read with a codec through an input buffer of the given capacity.
std::vector<std::u16string> ReadAllLines(const YTextCodec& codec, const Bytes& bytes, int64_t capacity) {
  YMemoryStream stream;
  Load(stream, bytes);
  // The input works in this memory without owning it, so the vector must live as long as the input
  // does.
  std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
  YTextInput input(&stream, buffer.data(), capacity);
  std::vector<std::u16string> lines;
  YString line;
  while (codec.ReadLine(input, line)) {
    lines.push_back(line.ToU16());
    // Keeps a codec that never reports the end from looping forever; no case here comes near 1000
    // lines.
    if (lines.size() > 1000) break;
  }
  return lines;
}

// The bytes that a codec's Write puts through a writer.
Bytes WrittenBytes(const YTextCodec& codec, const YString& text, int64_t capacity = 1024) {
  YMemoryStream stream;
  {
    YTextWriter writer(&stream, capacity);
    codec.Write(writer, text);
    // Closing comes before the stream is read, since the last bytes may still be in the writer's
    // buffer.
    writer.Close();
  }
  return Contents(stream);
}

const YTextCodec& UTF8() { return YTextCodec::FindByName(YString("utf-8")); }

}  // namespace

// ---- UTF-8 ----

TEST(YUTF8CodecTest, DecodesTheTableWithBrokenAndStrayBytes) {
  struct Case {
    const char* bytes;
    std::u16string units;
  };
  // A broken sequence yields one U+0001 however many bytes it spans: F0 8F BF BF gives a single
  // unit, while ED A0 80 ED B0 80 is two broken sequences and gives two. Stray bytes and a
  // sequence cut off by the end of the data leave nothing behind.
  const Case cases[] = {
      {"41 C3 A9 F0 9F 98 80", u"A\u00E9\U0001F600"},
      {"C3 41", u"\u0001"},              // the breaking byte goes with the sequence
      {"80 41", u"A"},                   // a stray continuation byte is dropped
      {"EF BB BF 41", u"A"},             // the byte-order mark is dropped
      {"E2 82", u""},                    // a cut-off sequence is dropped
      {"F8 FF 41", u"A"},                // bytes that never lead are dropped
      {"E2 82 AC E2 82", u"\u20AC"},
      {"DF BF E0 A0 80 EF BF BF", u"\u07FF\u0800\uFFFF"},
      {"F4 8F BF BF", u"\U0010FFFF"},
      {"F4 8F B8 80", u"\U0010FE00"},
      // Overlong forms, encoded surrogates and values above U+10FFFF are broken sequences.
      {"C0 80 41", u"\u0001A"},
      {"C1 BF", u"\u0001"},
      {"E0 80 80", u"\u0001"},
      {"E0 9F BF", u"\u0001"},
      {"F0 8F BF BF", u"\u0001"},
      {"ED A0 80 ED B0 80", u"\u0001\u0001"},
      {"F4 90 80 80", u"\u0001"},
      {"F7 BF BF BF 42", u"\u0001B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Bytes bytes = Hex(c.bytes);
    EXPECT_EQ(UTF8().Decode(BufferOf(bytes)).ToU16(), c.units);
    // Line reading decodes alike, whatever the buffer size.
    for (int64_t capacity : {1, 3, 1024}) {
      // With a capacity of 1, the four bytes of F0 9F 98 80 arrive in four refills, so the codec
      // has to carry a started sequence across them.
      const auto lines = ReadAllLines(UTF8(), bytes, capacity);
      // Bytes that decode to nothing, such as E2 82, give no line at all, not one empty line.
      if (c.units.empty()) {
        EXPECT_TRUE(lines.empty());
      } else {
        EXPECT_EQ(lines, std::vector<std::u16string>{c.units}) << "capacity " << capacity;
      }
    }
  }
}

TEST(YUTF8CodecTest, DecodeStopsAtALeadingZeroAndNeverOnAnEmptyOrNegativeSize) {
  // The zero stands where a new sequence would begin, so it ends the text and 42 is never decoded.
  EXPECT_EQ(UTF8().Decode(BufferOf(Hex("41 00 42"))).ToU16(), u"A");
  // Inside a sequence a zero byte breaks the sequence instead of ending the text.
  EXPECT_EQ(UTF8().Decode(BufferOf(Hex("C3 00 42"))).ToU16(), u"\u0001B");
  EXPECT_EQ(UTF8().Decode(YByteBuffer()).Length(), 0);
  uint8_t bytes[] = {0x41, 0x42};
  YByteBuffer negative;
  // Real bytes lie behind the negative size, so the empty result shows that the size is checked
  // before anything is read.
  negative.AttachExternal(bytes, -1);
  EXPECT_EQ(UTF8().Decode(negative).Length(), 0);
}

TEST(YUTF8CodecTest, EncodesPairsAndDropsUnpairedSurrogates) {
  struct Case {
    std::u16string units;
    bool terminate;
    const char* bytes;
  };
  const Case cases[] = {
      {u"\U0001F600A", false, "F0 9F 98 80 41"},
      {u"\xDC00" u"A", false, "41"},          // a low surrogate alone
      {u"\xD83D" u"A", false, ""},            // a high one takes the next unit with it
      {u"A\xD83D", false, "41"},              // a high one at the end
      {u"\xD83D\xD83D\xDE00", false, ""},     // high, high: both gone; the low is then alone
      {u"\u00E9", true, "C3 A9 00"},
      {u"", true, "00"},
      {u"", false, ""},
      {u"\u007F\u0080\u07FF\u0800\uFFFF", false, "7F C2 80 DF BF E0 A0 80 EF BF BF"},
      {u"\U0010FFFF", false, "F4 8F BF BF"},
      // Text keeps the code points that stand for raw bytes only in system names.
      {u"\U0010FE41\U0010FEFF", false, "F4 8F B9 81 F4 8F BB BF"},
      {u"\U0010FE00", false, "F4 8F B8 80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const YString text = Units(c.units);
    const YByteBuffer encoded = UTF8().Encode(text, c.terminate);
    EXPECT_EQ(BytesOf(encoded), Hex(c.bytes));
    // The result must hold its own bytes in each case, also when it is empty.
    EXPECT_FALSE(encoded.IsBorrowed());
    if (!c.terminate) {
      // Write has no terminating zero to ask for, so only the other cases compare. Four bytes is
      // the longest UTF-8 sequence: after 7F C2 80 one byte is free, and DF BF no longer fits into
      // the rest of the buffer.
      EXPECT_EQ(WrittenBytes(UTF8(), text, 4), Hex(c.bytes));
    }
  }
  // 8-bit text is Latin-1.
  EXPECT_EQ(BytesOf(UTF8().Encode(YString("a\xE9"), false)), Hex("61 C3 A9"));
  EXPECT_EQ(WrittenBytes(UTF8(), YString("a\xE9")), Hex("61 C3 A9"));
}

TEST(YUTF8CodecTest, EveryCodePointRoundTrips) {
  std::u16string all;
  // Each code point below 0x20000 is tried, and above that every 97th, which keeps the text short.
  // Zero is left out because it would end the decoded text.
  for (uint32_t v = 1; v <= 0x10FFFF; v += (v < 0x20000 ? 1 : 97)) {
    // Surrogates are not code points of their own, and UTF-8 has no valid form for them.
    if (v >= 0xD800 && v <= 0xDFFF) continue;
    // Decode drops the byte-order mark, so it could not come back.
    if (v == 0xFEFF) continue;
    if (v < 0x10000) {
      all += static_cast<char16_t>(v);
    } else {
      // For U+1F600, 0xF600 >> 10 is 0x3D, which gives 0xD83D, and the low ten bits 0x200 give
      // 0xDE00. Those bits can be taken from v itself, because subtracting 0x10000 does not change
      // them.
      all += static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
      all += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    }
  }
  const YString text = Units(all);
  EXPECT_EQ(UTF8().Decode(UTF8().Encode(text, false)).ToU16(), all);
}

TEST(YUTF8CodecTest, ReadLineSplitsAtLineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
  };
  // Longer than the 64-byte buffer below, so that the line goes on past a refill even there.
  const std::string seventy(70, 'x');
  // A zero byte only ends the line here, while in Decode it ends the whole text. The case with a
  // zero passes its length, because a plain literal would stop at the zero.
  const Case cases[] = {
      {"CR LF, no end after the last line", "a\r\nb", {u"a", u"b"}},
      {"two empty lines", "\n\n", {u"", u""}},
      {"70 units without a line end", seventy, {std::u16string(70, u'x')}},
      {"CR inside a line", "a\rb\n", {u"ab"}},
      {"zero byte ends a line", std::string("a\0b", 3), {u"a", u"b"}},
      {"multi-byte text", "h\xC3\xA9llo\n\xF0\x9F\x98\x80!", {u"h\u00E9llo", u"\U0001F600!"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes(c.bytes.begin(), c.bytes.end());
    // A capacity of 2 cuts "a\r\nb" between CR and LF, and 1 cuts every multi-byte sequence; the
    // lines must not depend on it.
    for (int64_t capacity : {1, 2, 5, 64, 1024}) {
      EXPECT_EQ(ReadAllLines(UTF8(), bytes, capacity), c.lines) << "capacity " << capacity;
    }
  }
}

TEST(YUTF8CodecTest, ReadLineAfterTheEndKeepsReturningFalse) {
  const Bytes bytes = {'x'};
  YMemoryStream stream;
  stream.Write(bytes.data(), 1);
  stream.Seek(0, kSeekStart);
  uint8_t buffer[16];
  YTextInput input(&stream, buffer, sizeof(buffer));
  // The old content shows that ReadLine replaces the string, and that it leaves it empty when
  // there is no further line.
  YString line("stale");
  EXPECT_TRUE(UTF8().ReadLine(input, line));
  EXPECT_EQ(line.ToU16(), u"x");
  EXPECT_FALSE(UTF8().ReadLine(input, line));
  EXPECT_EQ(line.Length(), 0);
  EXPECT_FALSE(UTF8().ReadLine(input, line));
}

TEST(YUTF8CodecTest, WriteLineEndsWithLFOnly) {
  YMemoryStream stream;
  YTextWriter writer(&stream);
  UTF8().WriteLine(writer, Units(u"\u00E9"));
  // Empty text still writes its line end, which is the second 0A.
  UTF8().WriteLine(writer, YString());
  writer.Close();
  EXPECT_EQ(Bytes(stream.GetData(), stream.GetData() + stream.Size()), Hex("C3 A9 0A 0A"));
}

TEST(YTextInputTest, RefillReportsTheEndOfTheSource) {
  YMemoryStream stream;
  Load(stream, ToBytes("abcdef"));
  uint8_t buffer[4];
  YTextInput input(&stream, buffer, sizeof(buffer));
  ASSERT_TRUE(input.Refill());
  EXPECT_EQ(input.fill, 4);
  // "abc" counts as consumed and "d" is left. The refill moves "d" to the front and appends "ef",
  // so fill becomes 3 although the buffer has room for 4.
  input.position = 3;
  // The odd byte left over is kept in front of the next bytes.
  ASSERT_TRUE(input.RefillKeepingPartial());
  EXPECT_EQ(input.fill, 3);
  EXPECT_EQ(ToText(Bytes(buffer, buffer + 3)), "def");
  // With position equal to fill nothing is left over, and the refill at the end of the source sets
  // both back to 0.
  input.position = 3;
  EXPECT_FALSE(input.Refill());
  EXPECT_EQ(input.fill, 0);
  EXPECT_EQ(input.position, 0);
  // And again: the end stays the end.
  EXPECT_FALSE(input.Refill());
  EXPECT_FALSE(input.RefillKeepingPartial());
}

TEST(YTextCodecTest, ReadLinePassesTheSourcesFailureOnInsteadOfEndingTheText) {
  struct Case {
    const char* codec;
    Bytes bytes;  // "ab", LF, "cd" in the codec's encoding
  };
  const Case cases[] = {
      {"", ToBytes("ab\ncd")},
      {"utf-8", ToBytes("ab\ncd")},
      {"koi8-r", ToBytes("ab\ncd")},
      {"utf-16", Hex("61 00 62 00 0A 00 63 00 64 00")},
  };
  for (const Case& c : cases) {
    const YTextCodec& codec = YTextCodec::FindByName(YString(c.codec));
    SCOPED_TRACE(Utf8(codec.GetName()));
    // Starts at 2, since a UTF-16 unit needs two bytes in the buffer.
    for (int64_t capacity : {2, 4, 1024}) {
      SCOPED_TRACE(capacity);
      // Every byte is handed out, and then the source fails: "cd" never had its end.
      FailingStream stream(c.bytes, c.bytes.size());
      std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
      YTextInput input(&stream, buffer.data(), capacity);
      YString line;
      // The first line is complete within the bytes handed out, so it must come back whole, with
      // the failure kept for the next call.
      ASSERT_TRUE(codec.ReadLine(input, line));
      EXPECT_EQ(line.ToU16(), u"ab");
      // "cd" has been read by the time the source fails. Returning it as a last line would make
      // cut text look complete, so the source's own exception must come through with its message
      // and code.
      const YException e = CatchYException([&] { static_cast<void>(codec.ReadLine(input, line)); });
      EXPECT_EQ(MessageOf(e), FailingStream::kReadMessage);
      EXPECT_EQ(e.GetCode(), FailingStream::kCode);
      // A source that fails before its first byte fails the first line.
      FailingStream dead(c.bytes, 0);
      // The buffer can be used again here because the first input is not read any more.
      YTextInput first(&dead, buffer.data(), capacity);
      EXPECT_THROW(static_cast<void>(codec.ReadLine(first, line)), YException);
    }
  }
}

// ---- UTF-16 ----

TEST(YUTF16CodecTest, HeaderAcceptsOnlyFFFE) {
  const YTextCodec& codec = YTextCodec::FindByName(YString("UTF-16"));
  struct Case {
    const char* bytes;
    const char* message;  // null: accepted
    int32_t code;
  };
  const Case cases[] = {
      {"FF FE 41 00", nullptr, 0},
      {"FE FF 00 41", "Invalid UTF8 header.", 0},
      {"FF FF", "Invalid UTF8 header.", 0},
      {"", "Could not read the required data from stream.", 256},
      {"FF", "Could not read the required data from stream.", 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Bytes bytes = Hex(c.bytes);
    YMemoryStream stream;
    // An empty vector may have a null data pointer, so nothing is written for it.
    if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.Seek(0, kSeekStart);
    try {
      codec.ReadHeader(stream);
      // Both branches look at the expected message, so a header wrongly accepted fails here and
      // one wrongly refused fails in the handler.
      EXPECT_EQ(c.message, nullptr);
      // Exactly the two header bytes are consumed, so reading can go on with the first unit of the
      // text.
      EXPECT_EQ(stream.Position(), 2);
    } catch (const YException& e) {
      ASSERT_NE(c.message, nullptr);
      EXPECT_EQ(MessageOf(e), c.message);
      EXPECT_EQ(e.GetCode(), c.code);
    }
  }
  YMemoryStream out;
  codec.WriteHeader(out);
  EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.Size()), Hex("FF FE"));
}

TEST(YUTF16CodecTest, BuffersAndLines) {
  const YTextCodec& codec = YTextCodec::FindByName(YString("utf16"));
  EXPECT_EQ(codec.GetName().ToUTF8(), "utf16");
  // An odd last byte is ignored; a zero unit ends the text.
  EXPECT_EQ(codec.Decode(BufferOf(Hex("41 00 E9 00 3D D8 00 DE 42"))).ToU16(), u"A\u00E9\U0001F600");
  EXPECT_EQ(codec.Decode(BufferOf(Hex("41 00 00 00 42 00"))).ToU16(), u"A");
  EXPECT_EQ(BytesOf(codec.Encode(Units(u"A\u20AC"), true)), Hex("41 00 AC 20 00 00"));
  EXPECT_EQ(BytesOf(codec.Encode(Units(u"\xDC00"), false)), Hex("00 DC"));  // no surrogate checks here
  // Three bytes hold one unit and a half, so the writer cannot be filled evenly. The high
  // surrogate at the end is written as it stands.
  EXPECT_EQ(WrittenBytes(codec, Units(u"A\u20AC\xD83D"), 3), Hex("41 00 AC 20 3D D8"));
  // Units never split, also when the input buffer holds an odd number of bytes.
  const Bytes bytes = Hex("61 00 0D 00 0A 00 E9 00 0A 00 0A 00 AC 20 62");
  // With a capacity of 3 the first fill is 61 00 0D: one unit is used, and 0D has to wait in front
  // of the next bytes to become 0D 00. The single 62 at the very end never becomes a unit and is
  // dropped.
  for (int64_t capacity : {2, 3, 5, 1024}) {
    EXPECT_EQ(ReadAllLines(codec, bytes, capacity), (std::vector<std::u16string>{u"a", u"\u00E9", u"", u"\u20AC"}))
        << "capacity " << capacity;
  }
}

// ---- ASCII ----

TEST(YASCIICodecTest, LatinOneBothWaysAndFoldedEncoding) {
  // An empty name finds the ASCII codec. It decodes each byte to the unit of the same value, so 80
  // becomes U+0080, and a zero byte ends the text.
  const YTextCodec& codec = YTextCodec::FindByName(YString());
  EXPECT_EQ(codec.GetName().ToUTF8(), "ascii");
  EXPECT_EQ(codec.Decode(BufferOf(Hex("41 E9 80 00 42"))).ToU16(), u"A\u00E9\u0080");
  // Encode folds units from 256 up to their base letter; Write keeps only the low byte.
  EXPECT_EQ(BytesOf(codec.Encode(Units(u"\u00E9\u0100\u0416x"), true)), Hex("E9 41 16 78 00"));
  EXPECT_EQ(WrittenBytes(codec, Units(u"\u00E9\u0100\u0416x")), Hex("E9 00 16 78"));
  // The two-byte buffer parts the CR from the LF, and they must still count as one line end.
  EXPECT_EQ(ReadAllLines(codec, Hex("E9 0D 0A FF"), 2), (std::vector<std::u16string>{u"\u00E9", u"\u00FF"}));
}

// ---- Look-up by name ----

TEST(YTextCodecTest, FindByNameFollowsTheNameRules) {
  YTextCodecRegistry& registry = YTextCodecRegistry::Get();
  struct Case {
    const char* name;
    // Null for the code pages, where the name of the codec found is compared instead of its
    // address.
    const YTextCodec* codec;
    const char* codecName;
  };
  const Case cases[] = {
      {"", &registry.GetASCIICodec(), "ascii"},
      {"UTF-8", &registry.GetUTF8Codec(), "utf8"},
      {"utf8", &registry.GetUTF8Codec(), "utf8"},
      {"\xDCTF8", &registry.GetUTF8Codec(), "utf8"},  // accents are ignored
      {"Utf-16", &registry.GetUTF16Codec(), "utf16"},
      {"koi8-r", nullptr, "KOI8-R"},
      {"ISO-8859-1", nullptr, "windows-1252"},
      {"cp1252", nullptr, "windows-1252"},
      {"LATIN2", nullptr, "ISO-8859-2"},
      {"iso 8859-8-i", nullptr, "ISO-8859-8"},
      {"hp-roman8", nullptr, "roman8"},
      {"apple roman", nullptr, "Apple Roman"},
      {"ISO-8859-10:1992", nullptr, "ISO-8859-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YTextCodec& found = YTextCodec::FindByName(YString(c.name));
    if (c.codec != nullptr) {
      EXPECT_EQ(&found, c.codec);
    }
    // The codec reports its own main name, not the spelling asked for: "cp1252" leads to
    // "windows-1252".
    EXPECT_EQ(found.GetName().ToUTF8(), c.codecName);
  }
  // Case is ignored, but spaces and hyphens count: "iso 8859-8-i" is found above, and
  // "ISO-8859-8-I" is not. A leading space is not trimmed either.
  for (const char* missing : {"latin1", "ascii", "ISO-8859-8-I", "ISO-8859-15", "utf-32", " utf8"}) {
    SCOPED_TRACE(missing);
    try {
      YTextCodec::FindByName(YString(missing));
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      // The message repeats the name exactly as it was passed in.
      EXPECT_EQ(MessageOf(e), std::string("No codec found for encoding ") + missing + ".");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

TEST(YTextCodecTest, EveryCodePageNameFindsItsOwnCodec) {
  int32_t names = 0;
  for (int32_t i = 0; i < kCodePageCount; ++i) {
    const YCodePageCodec& codec = GetCodePageCodec(i);
    EXPECT_EQ(codec.GetName().ToUTF8(), kCodePageData[i].names[0]);
    for (int32_t n = 0; kCodePageData[i].names[n] != nullptr; ++n, ++names) {
      // Comparing addresses shows that no name is claimed by two pages; a shared one could lead to
      // only one of them.
      EXPECT_EQ(&YTextCodec::FindByName(YString(kCodePageData[i].names[n])), &codec) << kCodePageData[i].names[n];
    }
  }
  EXPECT_EQ(names, 72);
  // The look-ups above have filled the map by now. An equal count means that no name was lost or
  // merged with another when it was registered.
  EXPECT_EQ(YTextCodecRegistry::Get().CodePageNameCount(), names);
}

namespace {

// Eight threads look up code pages at once; true when each got the right codec, the map was empty
// before and holds every name exactly once afterwards.
bool ConcurrentLookUpsFillTheMapOnce() {
  // Must be read before the threads start, because a look-up fills the map.
  const bool fresh = !YTextCodecRegistry::Get().CodePagesRegistered() && YTextCodecRegistry::Get().CodePageNameCount() == 0;
  const char* names[] = {"KOI8-R", "latin2", "CP1252", "roman8", "ISO-8859-1", "IBM866", "greek", "CP1258"};
  const char* expected[] = {"KOI8-R", "ISO-8859-2", "windows-1252", "roman8",
                            "windows-1252", "IBM866", "ISO-8859-7", "windows-1258"};
  std::atomic<int> ready{0};
  std::atomic<bool> wrong{false};
  YProgressWatchdog watchdog("first code-page look-ups", 8, "thread");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      // Each thread spins here until all eight have arrived, so that their first look-ups fall as
      // close together as possible.
      while (ready.load() < 8) {
      }
      for (int round = 0; round < 50; ++round) {
        // In a given round the threads ask for different names, and 50 rounds take each thread
        // through all eight several times.
        const int i = (t + round) % 8;
        // The flag is only ever set to true, so it does not matter which thread writes it or how
        // often.
        if (YTextCodec::FindByName(YString(names[i])).GetName().ToUTF8() != expected[i]) wrong = true;
        watchdog.Advance(static_cast<size_t>(t));
      }
      watchdog.Done(static_cast<size_t>(t));
    });
  }
  for (auto& thread : threads) thread.join();
  // 72 is the number of names in the code-page table; entries added twice by racing threads would
  // raise the count, and lost ones would lower it.
  return fresh && !wrong && YTextCodecRegistry::Get().CodePageNameCount() == 72;
}

}  // namespace

TEST(YTextCodecTest, ConcurrentFirstLookUpsFillTheMapOnce) {
  // A fresh process, so that these really are the first look-ups.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In this style the child process runs the test binary again from its start instead of going on
  // from a fork, so look-ups made by earlier tests are not inherited. The outcome comes back as
  // the exit code, since the parent cannot see the child's memory.
  EXPECT_EXIT(std::exit(ConcurrentLookUpsFillTheMapOnce() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
