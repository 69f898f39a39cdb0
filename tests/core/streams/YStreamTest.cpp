/*
 * Checks the stream base class through what callers can observe: which services throw and with
 * what code, how large operations are cut into pieces, and how text is encoded, split into lines
 * and dumped. A bare YStream stands for a stream with no services, while a probe fed from a byte
 * vector logs the size of each read and write. Where a derived reader matters, the same
 * expectations also run against YMemoryStream. The last tests drive YTextWriter over the probe, so
 * the recorded pieces show when its buffer is passed on, and Close or the destructor must come
 * before the final bytes count as written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"

namespace {

using core_test::Bytes;
using core_test::ExpectThrows;

// The view's length decides how much is copied, so no terminating zero is added. A char literal
// converts to a view that ends at its first zero byte, so data containing zeros is given as a
// Bytes list instead.
Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A stream that keeps only what the base cannot supply: reading from a byte source and recording
// every write as a separate piece. Position and Size are offered only when asked for, so the
// base's own defaults stay reachable.
class ProbeStream : public YStream {
 public:
  explicit ProbeStream(Bytes source = {}, bool positioned = false) : source_(std::move(source)), positioned_(positioned) {}

  // Each call adds one entry, even for a count of 0. An expected empty list of pieces therefore
  // proves that Write was not called at all, not merely that nothing was written.
  void Write(const void* data, int64_t count) override {
    const auto* p = static_cast<const uint8_t*>(data);
    pieces.push_back(count);
    written.insert(written.end(), p, p + count);
  }
  // The requested count is logged, not the delivered one: asking for 10 with 4 bytes left logs 10
  // and returns 4. Once the source is used up, further calls return 0.
  int64_t Read(void* destination, int64_t count) override {
    reads.push_back(count);
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(source_.size()) - at_);
    if (n <= 0) return 0;
    std::copy(source_.begin() + at_, source_.begin() + at_ + n, static_cast<uint8_t*>(destination));
    at_ += n;
    return n;
  }
  // Without the flag these two calls reach the base, which throws its "not implemented" error.
  // Code under test that asks for a position or size it could do without is caught that way.
  int64_t Position() override { return positioned_ ? at_ : YStream::Position(); }
  int64_t Size() override { return positioned_ ? static_cast<int64_t>(source_.size()) : YStream::Size(); }

  std::vector<int64_t> pieces;
  std::vector<int64_t> reads;
  Bytes written;

 private:
  Bytes source_;
  bool positioned_;
  int64_t at_ = 0;
};

// The capacity includes the terminating zero, so 3 leaves room for two characters. Prefilling with
// 0x7F exposes a missing terminator, because the returned text would then carry the filler
// characters.
std::string ReadText8(YStream& stream, int64_t capacity, int32_t* result) {
  std::string buffer(static_cast<size_t>(capacity), '\x7F');
  *result = stream.ReadText8(buffer.data(), capacity);
  return std::string(buffer.c_str());
}

}  // namespace

TEST(YStreamTest, UnsupportedServicesThrowNamingTheService) {
  YStream bare;
  char scratch[4];
  // Some rows reach their error through another service: WriteZeros(1) ends in Write, and Seek
  // from the start must first ask for the position. A negative step from the current place is
  // refused as a backward seek without asking for the position.
  struct Case {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { bare.ReturnSubstream(); }, "Service \"return substream\" is not implemented."},
      {[&] { bare.Write(scratch, 1); }, "Service \"write to stream\" is not implemented."},
      {[&] { bare.Read(scratch, 1); }, "Service \"read from stream\" is not implemented."},
      {[&] { bare.Position(); }, "Service \"get stream position\" is not implemented."},
      {[&] { bare.Flush(); }, "Service \"flush stream\" is not implemented."},
      {[&] { bare.IsEnd(); }, "Service \"end of stream test\" is not implemented."},
      {[&] { bare.Truncate(); }, "Service \"truncate stream\" is not implemented."},
      {[&] { bare.Size(); }, "Service \"stream size detection\" is not implemented."},
      {[&] { bare.Seek(-1, kSeekCurrent); }, "Service \"backward seek in a stream\" is not implemented."},
      {[&] { bare.WriteZeros(1); }, "Service \"write to stream\" is not implemented."},
      {[&] { bare.Seek(0, kSeekStart); }, "Service \"get stream position\" is not implemented."},
  };
  for (const Case& c : cases) ExpectThrows(c.call, c.message, 1);
  EXPECT_TRUE(bare.IsValid());
  // The window keeps the base's truncation.
  YMemoryStream inner;
  YSizeStream window(&inner, 4, false, false);
  ExpectThrows([&] { window.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
}

TEST(YStreamTest, InvalidSeekOriginIsCode2) {
  YStream bare;
  // The bare stream has no position service, so getting code 2 rather than 1 shows that the origin
  // is checked before any service is used.
  for (int32_t origin : {-1, 3, 100}) ExpectThrows([&] { bare.Seek(0, origin); }, "Invalid seek origin.", 2);
}

TEST(YStreamTest, WriteZerosGoesOutInPiecesOf1024) {
  struct Case {
    int64_t count;
    std::vector<int64_t> pieces;
  } cases[] = {{2500, {1024, 1024, 452}}, {1024, {1024}}, {1, {1}}, {0, {}}, {-5, {}}};
  for (const Case& c : cases) {
    ProbeStream stream;
    stream.WriteZeros(c.count);
    EXPECT_EQ(stream.pieces, c.pieces) << c.count;
    // The clamp to 0 matters for the count of -5: cast directly to size_t, it would become an
    // enormous vector size.
    EXPECT_EQ(stream.written, Bytes(static_cast<size_t>(std::max<int64_t>(c.count, 0)), 0));
  }
}

TEST(YStreamTest, WriteStringAndLineEncodeByKind) {
  // The kind of text decides the bytes: U+00E9 held as a 16-bit unit becomes C3 A9, while the
  // 8-bit character E9 stays one byte. The surrogate pair of U+1F600 becomes a single four-byte
  // sequence; the escape takes exactly eight digits, so the following A is a letter of its own. A
  // line ends in CR LF even when its text is empty.
  struct Case {
    YString text;
    bool line;
    Bytes expected;
  } cases[] = {
      {YString::FromUnits(u"\u00E9"), true, {0xC3, 0xA9, 0x0D, 0x0A}},
      {YString("\xE9"), true, {0xE9, 0x0D, 0x0A}},  // 8-bit text goes out as it is stored
      {YString::FromUnits(u"\U0001F600A"), false, {0xF0, 0x9F, 0x98, 0x80, 0x41}},
      {YString::FromUnits(u"x\xDC00y"), false, {'x', 'y'}},  // a lone low surrogate is dropped
      {YString(), true, {0x0D, 0x0A}},
      {YString(), false, {}},
  };
  for (const Case& c : cases) {
    ProbeStream stream;
    if (c.line) {
      stream.WriteLine(c.text);
    } else {
      stream.WriteString(c.text);
    }
    EXPECT_EQ(stream.written, c.expected) << c.text.ToUTF8();
  }
}

TEST(YStreamTest, DefaultLineReaderContract) {
  // The reader reports 0 for a finished line, 1 when the buffer filled before the line ended, and
  // 2 when no data was left. Final text without a line end, such as "cd", still counts as
  // finished; only the call after it gives 2.
  int32_t result;
  {
    ProbeStream stream(B("ab\r\ncd"));
    EXPECT_EQ(ReadText8(stream, 256, &result), "ab");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText8(stream, 256, &result), "cd");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText8(stream, 256, &result), "");
    EXPECT_EQ(result, 2);
  }
  {
    ProbeStream stream(B("abc\n"));
    // Two characters and the zero fill the 3 bytes, so the result is 1 and the next call continues
    // the same line with "c".
    EXPECT_EQ(ReadText8(stream, 3, &result), "ab");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadText8(stream, 3, &result), "c");
    EXPECT_EQ(result, 0);
  }
  {
    // A CR inside a line is dropped; a zero byte ends the line in the default reader.
    ProbeStream stream(Bytes{'a', 13, 'b', 0, 'c', 10});
    EXPECT_EQ(ReadText8(stream, 256, &result), "ab");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText8(stream, 256, &result), "c");
    EXPECT_EQ(result, 0);
  }
  {
    // Too small for any byte: only the terminating zero, and the line continues.
    ProbeStream stream(B("a"));
    EXPECT_EQ(ReadText8(stream, 1, &result), "");
    EXPECT_EQ(result, 1);
    // A byte read without room to store it would be lost to the next call, since this source
    // cannot step back.
    EXPECT_TRUE(stream.reads.empty());
  }
}

TEST(YStreamTest, ReadLineSplitsLinesOnBothReaders) {
  const std::string seventy(70, 'q');
  const std::string long300(300, 'L');  // longer than the 256-byte pieces of the line reader
  // A line end closes a line rather than opening another, so two line feeds give two empty lines
  // and no third. An empty source gives no line at all.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"\n\n", {"", ""}},
      {"x", {"x"}},
      {"first\n" + seventy, {"first", seventy}},
      {long300 + "\r\nz\n", {long300, "z"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    ProbeStream probe(B(c.bytes));
    YMemoryStream memory;
    memory.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    // Writing leaves the position at the end, so without this step the memory stream would yield
    // no lines.
    memory.Seek(0, kSeekStart);
    for (YStream* stream : {static_cast<YStream*>(&probe), static_cast<YStream*>(&memory)}) {
      std::vector<std::string> lines;
      YString line;
      while (stream->TryReadLine(line)) lines.push_back(line.ToUTF8());
      EXPECT_EQ(lines, c.lines) << c.bytes;
      // At the end of the data TryReadLine reports false, while ReadLine treats the same state as
      // an error.
      ExpectThrows([&] { stream->ReadLine(); }, "Could not load a line from stream.", 256);
    }
  }
}

TEST(YStreamTest, ReadLineTakesEachByteAsOneUnit) {
  // C3 A9 is the UTF-8 form of one character, yet it comes back as two units. A 16-bit string with
  // non-ASCII text written by WriteLine is therefore not restored by ReadLine.
  ProbeStream stream(Bytes{0xC3, 0xA9, 0x0D, 0x0A});
  const YString line = stream.ReadLine();
  ASSERT_EQ(line.Length(), 2);
  EXPECT_EQ(line.At(0), 0xC3);
  EXPECT_EQ(line.At(1), 0xA9);
}

TEST(YStreamTest, DefaultSeekMovesForwardByReading) {
  {
    // Past the end: the 4 remaining bytes are read and the seek stops quietly.
    ProbeStream stream(B("abcd"));
    stream.Seek(10, kSeekCurrent);
    EXPECT_EQ(stream.reads, (std::vector<int64_t>{10}));
  }
  {
    ProbeStream stream(Bytes(5000, 7));
    stream.Seek(2500, kSeekCurrent);
    // The skipped bytes are read in steps of at most 1024: 1024 + 1024 + 452 = 2500.
    EXPECT_EQ(stream.reads, (std::vector<int64_t>{1024, 1024, 452}));
  }
  {
    // Absolute seeks become forward steps from the current position: 2 to 6 skips 4 bytes, and -1
    // from the end of 10 bytes means 9. Going from 9 to 3 would need a step of -6, which is
    // refused without moving the position.
    ProbeStream stream(B("0123456789"), true);
    stream.Seek(2, kSeekStart);
    stream.Seek(6, kSeekStart);
    EXPECT_EQ(stream.Position(), 6);
    stream.Seek(-1, kSeekEnd);
    EXPECT_EQ(stream.Position(), 9);
    ExpectThrows([&] { stream.Seek(3, kSeekStart); }, "Service \"backward seek in a stream\" is not implemented.", 1);
    EXPECT_EQ(stream.Position(), 9);
  }
}

TEST(YStreamTest, CopyStreamStopsAtMaximumOrShortPiece) {
  // Pieces hold at most 65536 bytes, and the maximum trims the last one: 70000 - 65536 = 4464. A
  // piece shorter than requested ends the copy, as with 10 bytes against a maximum of 70000. A
  // maximum of zero or less copies nothing.
  struct Case {
    size_t sourceSize;
    int64_t maximum;
    std::vector<int64_t> pieces;
  } cases[] = {
      {100000, 70000, {65536, 4464}},
      {10, 70000, {10}},
      {200000, INT64_MAX, {65536, 65536, 65536, 3392}},
      {65536, INT64_MAX, {65536}},  // the empty read after a full piece writes nothing
      {0, INT64_MAX, {}},
      {100, 0, {}},
      {100, -4, {}},
  };
  for (const Case& c : cases) {
    Bytes source(c.sourceSize);
    // Neighbouring bytes differ, so a shifted or dropped byte shows up in the comparison; index 9
    // gives 286, stored as 30.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31 + 7);
    ProbeStream from(source);
    ProbeStream to;
    int64_t expected = 0;
    for (int64_t piece : c.pieces) expected += piece;
    EXPECT_EQ(CopyStream(from, to, c.maximum), expected) << c.sourceSize << " " << c.maximum;
    EXPECT_EQ(to.pieces, c.pieces);
    EXPECT_EQ(to.written, Bytes(source.begin(), source.begin() + expected));
  }
}

TEST(YStreamTest, HexAndTextDumps) {
  YMemoryStream stream;
  const uint8_t bytes[] = {0x00, 0x7F, 0xFF};
  stream.Write(bytes, 3);
  // With true the dump covers the stream from its start, although writing left the position at the
  // end. With false it begins at the current position, where nothing remains.
  EXPECT_EQ(ReadStreamAsHex(stream, true).ToUTF8(), "007FFF");
  EXPECT_EQ(ReadStreamAsHex(stream, false).ToUTF8(), "");

  YMemoryStream text;
  const uint8_t raw[] = {'a', 13, 10, 'b', 0, 'c', 9, 1, 31, 127, 'd'};
  text.Write(raw, sizeof raw);
  text.Seek(1, kSeekStart);
  // The zero byte turns into a line feed, CR and the codes 1 and 31 vanish, and tab and 127 stay.
  // The literal is split after \x7F because the following d would otherwise be read as another hex
  // digit.
  EXPECT_EQ(ReadStreamAsText(text, true).ToU16(), std::u16string(u"a\nb\nc\t\x7F" u"d"));

  // More than one piece of each dump.
  YMemoryStream big;
  big.WriteZeros(600);
  EXPECT_EQ(ReadStreamAsHex(big, true).Length(), 1200);
  EXPECT_EQ(ReadStreamAsText(big, true).ToU16(), std::u16string(600, u'\n'));
}

TEST(YStreamTest, RemoveControlCharactersKeepsTabAndLineFeed) {
  // Of these 12 units five are removed (01, 0D, 1F, 08 and 0B), which leaves seven. The space and
  // 7F are kept.
  YString text = YString::FromUnits(u"\x01x\ty\n\r\x1F\x08z\x0B \x7F");
  const YString shared(text);
  text.RemoveControlCharacters();
  EXPECT_EQ(text.ToU16(), std::u16string(u"x\ty\nz \x7F"));
  EXPECT_EQ(shared.Length(), 12);  // a shared buffer is copied first
  YString literal("a\rb");
  literal.RemoveControlCharacters();
  EXPECT_EQ(literal.ToUTF8(), "ab");
}

TEST(YStreamTest, ThrowStreamReadError) {
  ExpectThrows([] { ThrowStreamReadError(); }, "Could not read the required data from stream.", 256);
}

TEST(YTextWriterTest, PutByteWritesFullBuffersAndCloseTheRest) {
  ProbeStream stream;
  YTextWriter writer(&stream, 8);
  for (int i = 0; i < 10; ++i) writer.PutByte(static_cast<uint8_t>('0' + i));
  EXPECT_EQ(stream.pieces, (std::vector<int64_t>{7}));  // one byte of the buffer is never used
  writer.Close();
  EXPECT_EQ(stream.pieces, (std::vector<int64_t>{7, 3}));
  EXPECT_EQ(stream.written, B("0123456789"));
  // Close also detaches the writer from its stream, so a second call has nothing left to write to.
  EXPECT_EQ(writer.GetStream(), nullptr);
  writer.Close();  // closing twice is harmless
}

TEST(YTextWriterTest, PutBytePairKeepsUnitsTogether) {
  ProbeStream stream;
  YTextWriter writer(&stream, 8);
  // Of the 7 usable bytes only 6 can hold whole pairs, so the ten bytes go out as 6 and 4. Filling
  // the seventh would split a 16-bit unit across two writes.
  for (int i = 0; i < 5; ++i) writer.PutBytePair(static_cast<uint8_t>('a' + i), 0);
  writer.Close();
  EXPECT_EQ(stream.pieces, (std::vector<int64_t>{6, 4}));
  for (int64_t piece : stream.pieces) EXPECT_EQ(piece % 2, 0);
}

TEST(YTextWriterTest, PutValueIsNeverSplit) {
  ProbeStream stream;
  YTextWriter writer(&stream, 8);
  for (int i = 0; i < 5; ++i) writer.PutByte('x');
  writer.PutValue<uint32_t>(0xAB, 0x04030201u);  // tag at 5: 5 + 1 >= 8 - 4, so buffer and tag go out
  EXPECT_EQ(stream.pieces, (std::vector<int64_t>{6}));
  // Four value bytes are waiting, and 4 + 1 is below 8 - 1, so tag and value join them and Close
  // sends 6 bytes.
  writer.PutValue<uint8_t>(0xCD, 9);  // fits behind the value
  writer.Close();
  // Values appear lowest byte first: 0x04030201 is written as 1, 2, 3, 4.
  EXPECT_EQ(stream.written, (Bytes{'x', 'x', 'x', 'x', 'x', 0xAB, 1, 2, 3, 4, 0xCD, 9}));
  EXPECT_EQ(stream.pieces, (std::vector<int64_t>{6, 6}));

  // A value larger than the buffer goes out whole, right after the tag.
  ProbeStream large;
  YTextWriter small(&large, 4);
  small.PutValue<uint64_t>(0x11, 0x0807060504030201ull);
  small.PutByte(0x22);
  small.Close();
  EXPECT_EQ(large.written, (Bytes{0x11, 1, 2, 3, 4, 5, 6, 7, 8, 0x22}));
}

TEST(YTextWriterTest, PutBlockBuffersOrWritesDirectly) {
  ProbeStream stream;
  YTextWriter writer(&stream, 8);
  writer.PutBlock("abc", 3);
  writer.PutBlock("defg", 4);  // 3 + 4 < 8: still buffered
  EXPECT_TRUE(stream.pieces.empty());
  writer.PutBlock("hi", 2);  // 7 + 2 >= 8: the waiting bytes, then the block itself
  EXPECT_EQ(stream.pieces, (std::vector<int64_t>{7, 2}));
  // Nothing is waiting at this point, so the block goes straight out and no empty piece precedes
  // it.
  writer.PutBlock("0123456789", 10);
  writer.Close();
  EXPECT_EQ(stream.pieces, (std::vector<int64_t>{7, 2, 10}));
  EXPECT_EQ(stream.written, B("abcdefghi0123456789"));
}

TEST(YTextWriterTest, BorrowedBufferAndFailingStreams) {
  uint8_t borrowed[16];
  {
    ProbeStream stream;
    // The writer is declared after its stream and is therefore destroyed first; its destructor
    // still writes to the stream, so the reverse order would leave it with a dead pointer.
    YTextWriter writer(&stream, borrowed, sizeof borrowed);
    EXPECT_TRUE(writer.IsBorrowed());
    writer.PutByte('z');
    EXPECT_EQ(borrowed[0], 'z');
  }  // the destructor writes the waiting byte and leaves the caller's buffer alone
  {
    // A stream that cannot write: Close reports it, the destructor swallows it.
    YStream bare;
    YTextWriter closing(&bare, 8);
    closing.PutByte('a');
    ExpectThrows([&] { closing.Close(); }, "Service \"write to stream\" is not implemented.", 1);
    // The waiting byte is given up even though the write failed, so nothing is left for the
    // destructor to send again.
    EXPECT_EQ(closing.GetFill(), 0);
    // This writer is never closed, so its destructor makes the failing write. An exception
    // escaping from there would end the program, since destructors are noexcept by default.
    YTextWriter quiet(&bare, 8);
    quiet.PutByte('a');
  }
  EXPECT_THROW(YTextWriter(nullptr, 8), YException);
  EXPECT_THROW(YTextWriter(nullptr, 1), YException);
  YTextWriter closed;
  EXPECT_THROW(closed.PutByte(1), YException);
}
