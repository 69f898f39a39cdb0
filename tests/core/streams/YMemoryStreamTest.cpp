/*
 * Pins down how YMemoryStream grows, seeks, reads lines and lends or hands over its block, and how
 * YSizeStream confines access to a stretch of another stream. Reads and writes of a memory stream
 * share one position, so a test seeks back before it reads what it wrote. A YSizeStream starts
 * where the inner stream stands at construction and moves that stream along; its last two
 * arguments decide whether it may seek and whether it deletes the inner stream.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"

namespace {

using core_test::Bytes;
using core_test::ExpectThrows;

Bytes Contents(const YMemoryStream& stream, int64_t size) {
  return Bytes(stream.GetData(), stream.GetData() + size);
}

// One write of n bytes '0', '1' ... '9', '0' ...
void Fill(YMemoryStream& stream, int64_t n) {
  Bytes bytes(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>('0' + i % 10);
  stream.Write(bytes.data(), n);
}

// The whole buffer handed to ReadText8, preset to 0x7F and one byte beyond the capacity, so what the
// call leaves alone shows too.
std::string ReadText8Buffer(YStream& stream, int64_t capacity, int32_t* result) {
  std::string buffer(static_cast<size_t>(capacity) + 1, '\x7F');
  *result = stream.ReadText8(buffer.data(), capacity);
  // All capacity + 1 bytes are returned, not just the text, so callers can look at zero bytes
  // inside a line and at the byte past the capacity.
  return buffer;
}

// Records what reaches it, and whether it was destroyed.
class InnerStream : public YMemoryStream {
 public:
  explicit InnerStream(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~InnerStream() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }
  std::vector<int64_t> writes;
  void Write(const void* data, int64_t count) override {
    writes.push_back(count);
    YMemoryStream::Write(data, count);
  }

 private:
  // Not owned; the flag must outlive the stream, since the destructor writes to it. It may be
  // null.
  bool* destroyed_;
};

}  // namespace

TEST(YMemoryStreamTest, CapacityGrowsExactlyFirstThenByPowersOfTwo) {
  // The first need of 5 is met exactly; later needs round up to a power of two: 9 gives 16, 17
  // gives 32, 117 gives 128. A write that fits, such as the 7 bytes up to 16, leaves the capacity
  // alone.
  struct Step {
    int64_t write;
    int64_t capacity;
  } steps[] = {{5, 5}, {3, 8}, {1, 16}, {7, 16}, {1, 32}, {100, 128}};
  YMemoryStream stream;
  EXPECT_EQ(stream.GetCapacity(), 0);
  int64_t size = 0;
  for (const Step& s : steps) {
    Fill(stream, s.write);
    size += s.write;
    EXPECT_EQ(stream.GetCapacity(), s.capacity) << "after " << size;
    EXPECT_EQ(stream.Size(), size);
    EXPECT_EQ(stream.Position(), size);
  }
  // Small needs: 1 then 2 bytes stay exact below 3.
  YMemoryStream tiny;
  Fill(tiny, 1);
  Fill(tiny, 1);
  EXPECT_EQ(tiny.GetCapacity(), 2);
  Fill(tiny, 1);
  EXPECT_EQ(tiny.GetCapacity(), 4);
}

TEST(YMemoryStreamTest, WritingInTheMiddleOverwrites) {
  YMemoryStream stream;
  stream.Write("0123456789", 10);
  stream.Seek(2, kSeekStart);
  stream.Write("abcd", 4);
  EXPECT_EQ(stream.Size(), 10);
  EXPECT_EQ(stream.Position(), 6);
  EXPECT_EQ(Contents(stream, 10), Bytes({'0', '1', 'a', 'b', 'c', 'd', '6', '7', '8', '9'}));
  stream.Seek(8, kSeekStart);
  stream.Write("XYZ", 3);  // straddles the end
  // Two bytes replace those at 8 and 9 and one is added: 8 + 3 = 11.
  EXPECT_EQ(stream.Size(), 11);
  stream.Write("", 0);
  EXPECT_EQ(stream.Size(), 11);
}

TEST(YMemoryStreamTest, SeeksAreClampedToTheData) {
  struct Case {
    int64_t start;
    int64_t offset;
    int32_t origin;
    // The offset is added to the origin and the result held within 0 to 10: -4 from the end gives
    // 6. 5 + INT64_MAX does not fit in an int64_t, so the clamp cannot rest on a plain sum.
    int64_t expected;
  } cases[] = {
      {5, -3, kSeekStart, 0},        {5, 100, kSeekEnd, 10},       {5, 4, kSeekStart, 4},
      {5, 3, kSeekCurrent, 8},       {5, -100, kSeekCurrent, 0},   {5, -4, kSeekEnd, 6},
      {5, INT64_MAX, kSeekCurrent, 10}, {5, INT64_MIN, kSeekEnd, 0}, {5, 20, kSeekStart, 10},
  };
  for (const Case& c : cases) {
    YMemoryStream stream;
    stream.WriteZeros(10);
    stream.Seek(c.start, kSeekStart);
    EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected) << c.offset << " " << c.origin;
    EXPECT_EQ(stream.Position(), c.expected);
    EXPECT_EQ(stream.IsEnd(), c.expected == 10);
  }
  YMemoryStream stream;
  ExpectThrows([&] { stream.Seek(0, 3); }, "Invalid seek origin.", 2);
}

TEST(YMemoryStreamTest, ReadStopsAtTheEnd) {
  YMemoryStream stream;
  stream.Write("0123456789", 10);
  stream.Seek(6, kSeekStart);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  EXPECT_TRUE(stream.IsEnd());
  stream.Flush();  // does nothing
  EXPECT_EQ(stream.Position(), 10);
}

TEST(YMemoryStreamTest, NegativeSizesAreRefused) {
  YMemoryStream stream;
  stream.Write("abc", 3);
  char buffer[4];
  ExpectThrows([&] { stream.Write(buffer, -1); }, "Trying to write a block of negative size.", 0);
  ExpectThrows([&] { stream.Read(buffer, -1); }, "Trying to read a block of negative size.", 0);
  ExpectThrows([&] { stream.ReadText8(buffer, -1); }, "Trying to read a string of negative size.", 0);
  EXPECT_EQ(stream.Size(), 3);
}

TEST(YMemoryStreamTest, LineReaderReadsStraightFromTheBlock) {
  // ReadText8 reports 0 for a finished line, 1 for a line cut because the buffer was full, and 2
  // when no data was left.
  int32_t result;
  {
    YMemoryStream stream;
    stream.Write("a\r\nb", 4);
    stream.Seek(0, kSeekStart);
    EXPECT_STREQ(ReadText8Buffer(stream, 256, &result).c_str(), "a");
    EXPECT_EQ(result, 0);
    // The last line has no line break; the end of the data finishes it, so the result is still 0
    // and the call after it reports 2.
    EXPECT_STREQ(ReadText8Buffer(stream, 256, &result).c_str(), "b");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stream.Position(), 4);
    EXPECT_STREQ(ReadText8Buffer(stream, 256, &result).c_str(), "");
    EXPECT_EQ(result, 2);
  }
  {
    // A zero byte is part of the line here.
    YMemoryStream stream;
    // The length is given explicitly, since one taken from the text would stop at the zero byte.
    stream.Write("x\0y\n", 4);
    stream.Seek(0, kSeekStart);
    const std::string line = ReadText8Buffer(stream, 256, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(line.substr(0, 4), std::string("x\0y\0", 4));
  }
  {
    YMemoryStream stream;
    stream.Write("abc\n", 4);
    stream.Seek(0, kSeekStart);
    // The capacity includes the terminating zero, so 3 leaves room for two letters. The rest of
    // the line is not skipped: the next call returns c and takes the line feed with it.
    const std::string first = ReadText8Buffer(stream, 3, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(first.substr(0, 3), std::string("ab\0", 3));
    EXPECT_EQ(first[3], '\x7F');  // nothing beyond the capacity is touched
    EXPECT_STREQ(ReadText8Buffer(stream, 3, &result).c_str(), "c");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stream.Position(), 4);
    // With capacity 0 not even a terminator is written, and the result is 0 although the stream is
    // at its end.
    EXPECT_EQ(ReadText8Buffer(stream, 0, &result)[0], '\x7F');
    EXPECT_EQ(result, 0);
  }
}

TEST(YMemoryStreamTest, DetachHandsOverTheBlock) {
  YMemoryStream grown;
  Fill(grown, 5);
  Fill(grown, 4);
  ASSERT_EQ(grown.GetCapacity(), 16);
  ASSERT_EQ(grown.Size(), 9);
  // The buffer gets the data size of 9, not the capacity of 16, and the stream is left empty with
  // a null block.
  YBuffer block = grown.Detach();
  EXPECT_EQ(block.Size(), 9);
  EXPECT_FALSE(block.IsBorrowed());
  EXPECT_EQ(Bytes(block.Data(), block.Data() + 9), Bytes({'0', '1', '2', '3', '4', '0', '1', '2', '3'}));
  EXPECT_EQ(grown.GetData(), nullptr);
  EXPECT_EQ(grown.GetCapacity(), 0);
  EXPECT_EQ(grown.Size(), 0);
  EXPECT_EQ(grown.Position(), 0);

  uint8_t memory[6] = {1, 2, 3, 4, 5, 6};
  YMemoryStream borrowing;
  borrowing.AttachMemory(memory, 6);
  // Nothing is copied here: the buffer still points at memory, so it must not be used once memory
  // is gone.
  YBuffer same = borrowing.Detach();
  EXPECT_TRUE(same.IsBorrowed());
  EXPECT_EQ(same.Data(), memory);
  EXPECT_EQ(same.Size(), 6);
}

TEST(YMemoryStreamTest, BorrowedBlockIsUsedInPlaceAndCopiedBeforeGrowing) {
  uint8_t memory[8] = {'a', 'b', 'c', 'd', 'G', 'G', 'G', 'G'};  // the last four are not lent
  YMemoryStream stream;
  stream.AttachMemory(memory, 4);
  EXPECT_TRUE(stream.IsBorrowed());
  EXPECT_EQ(stream.Size(), 4);
  EXPECT_EQ(stream.GetCapacity(), 4);
  char buffer[4];
  EXPECT_EQ(stream.Read(buffer, 2), 2);
  stream.Write("X", 1);  // inside the block: written in place
  EXPECT_EQ(memory[2], 'X');
  EXPECT_EQ(stream.GetData(), memory);

  stream.Seek(0, kSeekEnd);
  // 4 + 3 = 7 exceeds the 4 lent bytes, and the capacity becomes 8. The X written earlier is in
  // both blocks, the digits only in the owned one, so the G bytes survive.
  stream.Write("123", 3);  // beyond the block: the data moves into an owned block first
  EXPECT_FALSE(stream.IsBorrowed());
  EXPECT_NE(stream.GetData(), memory);
  EXPECT_EQ(stream.Size(), 7);
  EXPECT_EQ(stream.GetCapacity(), 8);
  EXPECT_EQ(Contents(stream, 7), Bytes({'a', 'b', 'X', 'd', '1', '2', '3'}));
  EXPECT_EQ(Bytes(memory, memory + 8), Bytes({'a', 'b', 'X', 'd', 'G', 'G', 'G', 'G'}));

  // Clearing a borrowing stream only forgets the block; AttachBuffer borrows a buffer's bytes.
  YBuffer buffer8;
  buffer8.Resize(3);
  std::memcpy(buffer8.Data(), "xyz", 3);
  stream.AttachBuffer(buffer8);
  EXPECT_TRUE(stream.IsBorrowed());
  EXPECT_EQ(stream.GetData(), buffer8.Data());
  stream.Clear();
  EXPECT_FALSE(stream.IsBorrowed());
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(Bytes(buffer8.Data(), buffer8.Data() + 3), Bytes({'x', 'y', 'z'}));
}

TEST(YSizeStreamTest, WriteBeyondTheLengthWritesThePartThatFits) {
  InnerStream inner;
  YSizeStream window(&inner, 10, false, false);
  const char data[12] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b'};
  // The exception does not mean that nothing was written: the first 10 bytes have reached the
  // inner stream in one call, so code that catches it must reckon with a partial write.
  ExpectThrows([&] { window.Write(data, 12); }, "The stream cannot be written, because its size is out of range.", 256);
  EXPECT_EQ(inner.writes, std::vector<int64_t>({10}));
  EXPECT_EQ(inner.Size(), 10);
  EXPECT_EQ(window.Position(), 10);
  EXPECT_TRUE(window.IsEnd());
  ExpectThrows([&] { window.Write(data, 1); }, "The stream cannot be written, because its size is out of range.", 256);
  EXPECT_EQ(inner.writes.size(), 1u);
}

TEST(YSizeStreamTest, ReadSeesOnlyTheWindow) {
  YMemoryStream inner;
  inner.Write("0123456789abcdefghij", 20);
  // The window begins here, so its 8 bytes are those at 4 to 11, which read 456789ab.
  inner.Seek(4, kSeekStart);
  YSizeStream window(&inner, 8, true, false);
  char buffer[32] = {};
  EXPECT_EQ(window.Read(buffer, 32), 8);
  EXPECT_EQ(std::string(buffer, 8), "456789ab");
  EXPECT_EQ(window.Read(buffer, 32), 0);
  EXPECT_TRUE(window.IsEnd());
  EXPECT_EQ(window.Size(), 8);
  // A window lying past the end of its stream reads what there is.
  inner.Seek(18, kSeekStart);
  YSizeStream tail(&inner, 8, false, false);
  EXPECT_EQ(tail.Read(buffer, 32), 2);
  // IsEnd measures against the window's length of 8, not against the inner data, so it is still
  // false after the 2 bytes that exist.
  EXPECT_FALSE(tail.IsEnd());
}

TEST(YSizeStreamTest, SeekableWindowMovesTheInnerStream) {
  YMemoryStream inner;
  inner.WriteZeros(200);
  inner.Seek(100, kSeekStart);
  YSizeStream window(&inner, 10, true, false);
  struct Step {
    int64_t offset;
    int32_t origin;
    int64_t position;
  } steps[] = {{4, kSeekStart, 4}, {-1, kSeekCurrent, 3}, {-2, kSeekEnd, 8}, {50, kSeekStart, 10}, {-50, kSeekCurrent, 0}};
  // Positions count from the window's start at 100 and are held within 0 to 10: -2 from the end
  // gives 8, which puts the inner stream at 108, and 50 from the start stops at 10.
  for (const Step& s : steps) {
    EXPECT_EQ(window.Seek(s.offset, s.origin), s.position);
    EXPECT_EQ(window.Position(), s.position);
    EXPECT_EQ(inner.Position(), 100 + s.position);
  }
  ExpectThrows([&] { window.Seek(0, 7); }, "Invalid seek origin.", 2);
}

TEST(YSizeStreamTest, WindowThatCannotSeekStaysPut) {
  YMemoryStream inner;
  inner.WriteZeros(20);
  inner.Seek(0, kSeekStart);
  YSizeStream window(&inner, 10, false, false);
  char buffer[5];
  window.Read(buffer, 5);
  EXPECT_EQ(window.Seek(5, kSeekStart), 5);
  EXPECT_EQ(window.Seek(5, kSeekCurrent), 5);  // the offset is compared whatever the origin
  // Asking for the position by a seek of 0 from the current one throws here, because 0 is not the
  // current position 5; Position gives it without a seek.
  ExpectThrows([&] { window.Seek(0, kSeekCurrent); }, "Seeking operation is forbidden for the size-stream.", 256);
  EXPECT_EQ(inner.Position(), 5);
}

TEST(YSizeStreamTest, OwnershipOfTheInnerStream) {
  bool destroyed = false;
  // The window below takes ownership through its last argument; deleting the stream here as well
  // would free it twice.
  auto* owned = new InnerStream(&destroyed);
  {
    YSizeStream window(owned, 4, false, true);
    // Only the pointer is given out; the window still owns the stream, as the destroyed flag shows
    // after the block.
    EXPECT_EQ(window.ReturnSubstream(), owned);
    EXPECT_TRUE(window.IsValid());
  }
  EXPECT_TRUE(destroyed);

  destroyed = false;
  // An automatic object, so the window must not own it: deleting it would be undefined behaviour.
  InnerStream kept(&destroyed);
  {
    YSizeStream window(&kept, 4, false, false);
    EXPECT_EQ(window.ReturnSubstream(), &kept);
    window.Flush();
  }
  EXPECT_FALSE(destroyed);

  // A window without an inner stream reads as empty but refuses writes.
  YSizeStream empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.ReturnSubstream(), nullptr);
  char buffer[2];
  EXPECT_EQ(empty.Read(buffer, 2), 0);
  EXPECT_THROW(empty.Write(buffer, 2), YException);
}
