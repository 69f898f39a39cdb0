/*
 * Gives a byte stream its fallback behaviour and builds the line, text, hex, copy and skip helpers
 * on the virtual Read and Write, so a subclass overriding those two can already use the line and
 * copy helpers. Copying and skipping stop at the first short Read, while the text and hex readers
 * go on until a Read returns nothing. The rest is a buffering writer: its put methods gather bytes
 * and pass them to the stream in order, and Close sends what remains before letting go of buffer
 * and stream.
 */
#include "core/streams/YStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "core/system/YException.h"
#include "core/text/YUTF8.h"

namespace {

constexpr int64_t kZeroPiece = 1024;
constexpr int64_t kSkipPiece = 1024;
constexpr int64_t kCopyPiece = 65536;
constexpr int64_t kLinePiece = 256;
constexpr int64_t kTextPiece = 256;
constexpr int64_t kHexPiece = 128;

[[noreturn]] void ThrowNotImplemented(const char* message) { throw YException(YString(message), kErrorNotImplemented); }

}  // namespace

YStream::~YStream() = default;

YStream* YStream::ReturnSubstream() { ThrowNotImplemented("Service \"return substream\" is not implemented."); }

void YStream::Write(const void*, int64_t) { ThrowNotImplemented("Service \"write to stream\" is not implemented."); }

// A count of 2500 goes out as 1024, 1024 and 452 bytes.
void YStream::WriteZeros(int64_t count) {
  static const uint8_t zeros[kZeroPiece] = {};
  while (count > 0) {
    const int64_t n = std::min(count, kZeroPiece);
    Write(zeros, n);
    count -= n;
  }
}

int64_t YStream::Read(void*, int64_t) { ThrowNotImplemented("Service \"read from stream\" is not implemented."); }

// Reads byte by byte so that nothing after the line end is consumed. With capacity 4, "abc" and LF
// give "abc" with kLineContinues, as the buffer fills before the LF is seen; the next call meets
// the LF and returns an empty piece with kLineComplete.
int32_t YStream::ReadText8(char* buffer, int64_t capacity) {
  // No room for a byte plus the terminator, so nothing is taken from the stream.
  if (capacity < 2) {
    if (capacity == 1) buffer[0] = 0;
    return kLineContinues;
  }
  int32_t result = kLineNoData;
  int64_t stored = 0;
  // One byte is always kept for the terminating zero.
  while (capacity - stored > 1) {
    char byte = 0;
    if (Read(&byte, 1) < 1) {
      buffer[stored] = 0;
      return result;
    }
    // A CR is dropped anywhere in the line, takes no room and leaves result alone, so data holding
    // nothing but CRs still counts as kLineNoData.
    if (byte == 13) continue;
    if (byte == 10 || byte == 0) {
      buffer[stored] = 0;
      return kLineComplete;
    }
    buffer[stored++] = byte;
    result = kLineComplete;
  }
  buffer[stored] = 0;
  return kLineContinues;
}

void YStream::WriteString(const YString& text) {
  if (text.IsEmpty()) return;
  if (text.Is8Bit()) {
    Write(text.Data8(), text.Length());
    return;
  }
  WriteUTF8(text);
}

void YStream::WriteUTF8(const YString& text) {
  YUTF8::EncodeInPieces(text, [this](const uint8_t* bytes, int64_t count) { Write(bytes, count); });
}

void YStream::WriteLine(const YString& text) {
  static const uint8_t lineEnd[2] = {13, 10};
  WriteString(text);
  Write(lineEnd, 2);
}

// Turns each origin into a forward distance: at position 40 of 100 bytes, offset -10 from the end
// skips 50. Only kSeekCurrent works without Position; kSeekEnd needs Size as well.
int64_t YStream::Seek(int64_t offset, int32_t origin) {
  int64_t distance;
  switch (origin) {
    case kSeekStart:
      distance = offset - Position();
      break;
    case kSeekCurrent:
      distance = offset;
      break;
    case kSeekEnd:
      distance = offset + Size() - Position();
      break;
    default:
      throw YException(YString("Invalid seek origin."), kErrorInvalidArgument);
  }
  if (distance < 0) ThrowNotImplemented("Service \"backward seek in a stream\" is not implemented.");
  uint8_t scratch[kSkipPiece];
  while (distance > 0) {
    const int64_t n = std::min(distance, kSkipPiece);
    const int64_t got = Read(scratch, n);
    // Reaching the end early is not an error: the stream simply stops there.
    if (got < n) break;
    distance -= n;
  }
  return 0;
}

int64_t YStream::Position() { ThrowNotImplemented("Service \"get stream position\" is not implemented."); }

void YStream::Flush() { ThrowNotImplemented("Service \"flush stream\" is not implemented."); }

bool YStream::IsEnd() { ThrowNotImplemented("Service \"end of stream test\" is not implemented."); }

void YStream::Truncate() { ThrowNotImplemented("Service \"truncate stream\" is not implemented."); }

int64_t YStream::Size() { ThrowNotImplemented("Service \"stream size detection\" is not implemented."); }

bool YStream::IsValid() { return true; }

bool YStream::TryReadLine(YString& text) {
  text = YString();
  char bytes[kLinePiece];
  char16_t units[kLinePiece];
  int32_t result;
  do {
    result = ReadText8(bytes, kLinePiece);
    int32_t n = 0;
    while (n < kLinePiece && bytes[n] != 0) {
      // Going through unsigned char keeps byte 0xE9 as unit 0x00E9; a signed char would be
      // sign-extended to 0xFFE9.
      units[n] = static_cast<char16_t>(static_cast<unsigned char>(bytes[n]));
      ++n;
    }
    text.Append(units, n);
  } while (result == kLineContinues);
  // When the data ends right after a full piece of 255 characters, the next call reports
  // kLineNoData, yet the text gathered so far is still a line.
  return !(result == kLineNoData && text.IsEmpty());
}

YString YStream::ReadLine() {
  YString line;
  if (!TryReadLine(line)) throw YException(YString("Could not load a line from stream."), kErrorInvalidData);
  return line;
}

void ThrowStreamReadError() {
  throw YException(YString("Could not read the required data from stream."), kErrorInvalidData);
}

int64_t CopyStream(YStream& source, YStream& target, int64_t maximum) {
  int64_t total = 0;
  int64_t remaining = maximum;
  if (remaining <= 0) return 0;
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCopyPiece]);
  while (remaining > 0) {
    const int64_t n = source.Read(buffer.get(), std::min(remaining, kCopyPiece));
    if (n > 0) target.Write(buffer.get(), n);
    total += n;
    remaining -= n;
    // The smaller last piece of a limited copy leaves here too: a maximum of 70000 moves 65536
    // bytes, then 4464.
    if (n != kCopyPiece) break;
  }
  return total;
}

YString ReadStreamAsText(YStream& stream, bool fromStart) {
  if (fromStart) stream.Seek(0, kSeekStart);
  YString text;
  uint8_t bytes[kTextPiece];
  char16_t units[kTextPiece];
  for (;;) {
    const int64_t n = stream.Read(bytes, kTextPiece);
    if (n < 1) break;
    // Zeros must become LF here, because RemoveControlCharacters leaves zero units in place.
    for (int64_t i = 0; i < n; ++i) units[i] = bytes[i] == 0 ? char16_t(10) : char16_t(bytes[i]);
    text.Append(units, static_cast<int32_t>(n));
  }
  text.RemoveControlCharacters();
  return text;
}

YString ReadStreamAsHex(YStream& stream, bool fromStart) {
  static const char digits[] = "0123456789ABCDEF";
  if (fromStart) stream.Seek(0, kSeekStart);
  YString text;
  uint8_t bytes[kHexPiece];
  char16_t units[2 * kHexPiece];
  for (;;) {
    const int64_t n = stream.Read(bytes, kHexPiece);
    if (n < 1) break;
    for (int64_t i = 0; i < n; ++i) {
      // High nibble first: byte 0x4F becomes "4" and then "F".
      units[2 * i] = static_cast<char16_t>(digits[bytes[i] >> 4]);
      units[2 * i + 1] = static_cast<char16_t>(digits[bytes[i] & 15]);
    }
    text.Append(units, static_cast<int32_t>(2 * n));
  }
  return text;
}

void YString::RemoveControlCharacters() {
  MakeUnique();
  char16_t* units = WritableData();
  const int32_t length = Length();
  int32_t kept = 0;
  // Compacts in place: kept never passes i, so no unit is overwritten before it has been read.
  // Zero, TAB, LF and units from 32 up stay.
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = units[i];
    const bool control = (unit >= 1 && unit <= 8) || (unit >= 11 && unit <= 31);
    if (!control) units[kept++] = unit;
  }
  SetLength(kept);
}

// ---- YTextWriter ----

namespace {

void CheckWriterSetup(YStream* stream, int64_t capacity) {
  // Two bytes is the least that keeps a UTF-16 unit together; the fill counter is 32-bit.
  if (stream == nullptr || capacity < 2 || capacity > INT32_MAX)
    throw YException(YString("Invalid text writer setup."), kErrorGeneral);
}

}  // namespace

YTextWriter::YTextWriter(YStream* stream, int64_t capacity) {
  // Checked before the allocation, since a constructor that throws gets no destructor call to free
  // the buffer.
  CheckWriterSetup(stream, capacity);
  buffer_ = new uint8_t[static_cast<size_t>(capacity)];
  stream_ = stream;
  capacity_ = capacity;
  borrowed_ = false;
}

YTextWriter::YTextWriter(YStream* stream, uint8_t* buffer, int64_t capacity) {
  CheckWriterSetup(stream, capacity);
  if (buffer == nullptr) throw YException(YString("Invalid text writer setup."), kErrorGeneral);
  stream_ = stream;
  buffer_ = buffer;
  capacity_ = capacity;
  borrowed_ = true;
}

YTextWriter::~YTextWriter() {
  // Also the clean-up path while an exception unwinds the owner: a failing write must not escape.
  try {
    Close();
  } catch (...) {
  }
}

void YTextWriter::WriteWaiting() {
  const int32_t n = fill_;
  // Cleared before the write, so that if it throws, a later Close does not send the same bytes
  // again.
  fill_ = 0;
  stream_->Write(buffer_, n);
}

void YTextWriter::MakeRoom(int32_t room) {
  if (buffer_ == nullptr) throw YException(YString("The text writer is closed."), kErrorNotInitialized);
  // With capacity 1024 and room 1 this writes at a fill of 1023. The fill_ > 0 test avoids an
  // empty write when a pair goes into an empty two-byte buffer.
  if (fill_ > 0 && fill_ >= capacity_ - room) WriteWaiting();
}

void YTextWriter::PutByte(uint8_t byte) {
  MakeRoom(1);
  buffer_[fill_++] = byte;
}

void YTextWriter::PutBytePair(uint8_t first, uint8_t second) {
  MakeRoom(2);
  buffer_[fill_] = first;
  buffer_[fill_ + 1] = second;
  fill_ += 2;
}

void YTextWriter::PutValue(uint8_t tag, const void* value, int32_t size) {
  static_assert(std::endian::native == std::endian::little, "values are stored in memory order");
  PutByte(tag);
  if (size <= 0) return;
  const int64_t tagPosition = fill_ - 1;
  // The tag is already counted in fill_. With capacity 1024 and an 8-byte value, a fill of 1016 or
  // more is written first; for a value above the capacity this always happens, so the tag precedes
  // it in the stream.
  if (tagPosition + 1 >= capacity_ - size) WriteWaiting();
  if (size > capacity_) {
    // Larger than the whole buffer: it cannot be kept together in it, so it goes out directly.
    stream_->Write(value, size);
    return;
  }
  std::memcpy(buffer_ + fill_, value, static_cast<size_t>(size));
  fill_ += size;
}

void YTextWriter::PutBlock(const void* data, int64_t count) {
  if (count <= 0) return;
  if (buffer_ == nullptr) throw YException(YString("The text writer is closed."), kErrorNotInitialized);
  if (fill_ + count < capacity_) {
    std::memcpy(buffer_ + fill_, data, static_cast<size_t>(count));
    fill_ += static_cast<int32_t>(count);
    return;
  }
  // Waiting bytes go first to keep the order. With an empty buffer of 1024, a block of 1023 is
  // held back and one of 1024 is written directly.
  if (fill_ > 0) WriteWaiting();
  stream_->Write(data, count);
}

void YTextWriter::ReleaseBuffer() noexcept {
  if (!borrowed_) delete[] buffer_;
  buffer_ = nullptr;
  stream_ = nullptr;
  capacity_ = 0;
  borrowed_ = false;
  fill_ = 0;
}

void YTextWriter::Close() {
  // The guard releases the buffer even when the last write throws. Afterwards a second Close does
  // nothing, and putting a byte reports the writer as closed.
  struct Release {
    YTextWriter* writer;
    ~Release() { writer->ReleaseBuffer(); }
  } release{this};
  if (fill_ > 0 && stream_ != nullptr) WriteWaiting();
}
