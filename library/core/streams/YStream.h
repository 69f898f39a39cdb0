// YStream: the framework's byte-stream interface, the line and copy utilities that work on any
// stream, and YTextWriter, the buffered writer that the codecs and the binary writers fill.
//
// Sizes, counts, offsets and positions are signed 64-bit throughout. A stream overrides what it
// can do; every operation it leaves alone throws a YException (code 1) naming the missing service.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/text/YString.h"

// Seek origins.
enum YSeekOrigin : int32_t {
  kSeekStart = 0,
  kSeekCurrent = 1,
  kSeekEnd = 2,
};

// Results of YStream::ReadText8.
enum YReadText8Result : int32_t {
  kLineComplete = 0,  // a line ended, or the data ended after some bytes
  kLineContinues = 1, // the buffer is full and the line goes on in the next call
  kLineNoData = 2,    // the data ended before any byte
};

class YStream {
 public:
  YStream() = default;
  YStream(const YStream&) = delete;
  YStream& operator=(const YStream&) = delete;
  virtual ~YStream();

  // The stream this one reads from or writes to (not owned by the caller).
  virtual YStream* ReturnSubstream();
  virtual void Write(const void* data, int64_t count);
  // Zero bytes through Write in pieces of at most 1024; a count of 0 or less writes nothing.
  virtual void WriteZeros(int64_t count);
  // Returns the bytes read; 0 at the end of the data.
  virtual int64_t Read(void* destination, int64_t count);
  // Reads one 8-bit line (without CR and LF) into buffer, zero-terminated; capacity counts the
  // zero. Returns a YReadText8Result.
  virtual int32_t ReadText8(char* buffer, int64_t capacity);
  // 8-bit (kind 0) text as its bytes, any other text as UTF-8 (no mark, no terminator).
  virtual void WriteString(const YString& text);
  // WriteString, then CR LF.
  virtual void WriteLine(const YString& text);
  // The text as UTF-8, 8-bit text taken as Latin-1 units.
  void WriteUTF8(const YString& text);
  // The base moves forward only, by reading and discarding; it returns 0. Streams with a position
  // of their own may return the new position.
  virtual int64_t Seek(int64_t offset, int32_t origin);
  virtual int64_t Position();
  virtual void Flush();
  virtual bool IsEnd();
  virtual void Truncate();
  virtual int64_t Size();
  virtual bool IsValid();

  // One line through ReadText8, each byte taken as the unit of the same value. False only when
  // the data had ended before anything was read.
  bool TryReadLine(YString& text);
  // As TryReadLine; throws "Could not load a line from stream." (256) when there is no line.
  YString ReadLine();
};

// Throws "Could not read the required data from stream." (256): for readers of fixed-size records
// whose Read delivered fewer bytes than they need.
[[noreturn]] void ThrowStreamReadError();

// Copies up to maximum bytes from source to target in 64 KiB pieces, stopping at the first short
// piece; returns the number of bytes read. Pass INT64_MAX to copy everything.
int64_t CopyStream(YStream& source, YStream& target, int64_t maximum);

// The rest of the stream (all of it with fromStart) as text: zero bytes become LF, every byte is
// the unit of the same value, and control characters other than TAB and LF are removed.
YString ReadStreamAsText(YStream& stream, bool fromStart);

// The rest of the stream (all of it with fromStart) as upper-case hexadecimal digits.
YString ReadStreamAsHex(YStream& stream, bool fromStart);

// Buffered writer over a stream. Bytes gather in the buffer and go to the stream when it is full;
// the owner calls Close at the end of the document (the destructor does it quietly otherwise).
class YTextWriter {
 public:
  static constexpr int64_t kDefaultCapacity = 1024;

  YTextWriter() noexcept = default;
  // Owned buffer of the given capacity.
  explicit YTextWriter(YStream* stream, int64_t capacity = kDefaultCapacity);
  // Borrowed buffer: never freed by the writer.
  YTextWriter(YStream* stream, uint8_t* buffer, int64_t capacity);
  YTextWriter(const YTextWriter&) = delete;
  YTextWriter& operator=(const YTextWriter&) = delete;
  // Writes what is waiting and releases the buffer; a failing write is swallowed here.
  ~YTextWriter();

  void PutByte(uint8_t byte);
  // Two bytes that stay together (one UTF-16 unit, low byte first).
  void PutBytePair(uint8_t first, uint8_t second);
  // A tag byte followed by size value bytes, little-endian; the value is never split between two
  // writes to the stream.
  void PutValue(uint8_t tag, const void* value, int32_t size);
  template <typename T>
  void PutValue(uint8_t tag, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    PutValue(tag, &value, static_cast<int32_t>(sizeof(T)));
  }
  void PutBlock(const void* data, int64_t count);
  // Writes what is waiting to the stream, then forgets the stream and releases the buffer.
  void Close();

  YStream* GetStream() const noexcept { return stream_; }
  int64_t GetCapacity() const noexcept { return capacity_; }
  int32_t GetFill() const noexcept { return fill_; }
  bool IsBorrowed() const noexcept { return borrowed_; }

 private:
  // Writes the waiting bytes when fill > 0 and fill >= capacity - room.
  void MakeRoom(int32_t room);
  void WriteWaiting();
  void ReleaseBuffer() noexcept;

  YStream* stream_ = nullptr;
  uint8_t* buffer_ = nullptr;
  int64_t capacity_ = 0;
  bool borrowed_ = false;
  int32_t fill_ = 0;
};
