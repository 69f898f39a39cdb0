/*
 * Puts a pair of borrowed handles behind the file stream's interface, with its own reading, line
 * input and writing. The constructors fill the handles the base class works on, and the inherited
 * methods then use them.
 */
#include "core/streams/YConsoleStream.h"

#include <climits>
#include <cstring>


YConsoleStream::YConsoleStream() noexcept : YConsoleStream(yplatform::StandardInput(), yplatform::StandardOutput()) {}

YConsoleStream::YConsoleStream(yplatform::FileHandle input, yplatform::FileHandle output) noexcept {
  readHandle_ = input;
  writeHandle_ = output;
  size_ = 0;
}

YConsoleStream::~YConsoleStream() {
  // The handles belong to the process (or to the caller): the file stream must not close them.
  readHandle_ = nullptr;
  // The base destructor runs after this body, and its Close skips null handles.
  writeHandle_ = nullptr;
}

void YConsoleStream::Write(const void* data, int64_t count) {
  CheckInitialized();
  if (writeHandle_ == nullptr || count <= 0) return;
  yplatform::WriteFile(writeHandle_, data, count);
}

int64_t YConsoleStream::Read(void* destination, int64_t count) {
  CheckInitialized();
  if (readHandle_ == nullptr || count <= 0) return 0;
  auto* bytes = static_cast<uint8_t*>(destination);
  int64_t stored = 0;
  while (stored < count) {
    // Reading byte by byte means that a result shorter than count marks the end of the input.
    const int c = yplatform::ReadByte(readHandle_);
    if (c < 0) break;
    bytes[stored++] = static_cast<uint8_t>(c);
  }
  return stored;
}

int32_t YConsoleStream::ReadText8(char* buffer, int64_t capacity) {
  CheckInitialized();
  // One unit of room is needed for the terminator, so nothing is read here.
  if (capacity < 2) {
    if (capacity == 1) buffer[0] = 0;
    return kLineContinues;
  }
  const int32_t room = capacity > INT_MAX ? INT_MAX : static_cast<int32_t>(capacity);
  if (readHandle_ == nullptr || !yplatform::ReadTextLine(readHandle_, buffer, room)) {
    buffer[0] = 0;
    return kLineNoData;
  }
  // "ab\r\n" is cut at the CR, which hides the LF from the second search; "ab\n" is cut by the
  // second.
  if (char* cr = std::strrchr(buffer, 13)) *cr = 0;
  if (char* lf = std::strrchr(buffer, 10)) *lf = 0;
  return kLineComplete;
}

void YConsoleStream::WriteString(const YString& text) {
  CheckInitialized();
  if (text.IsEmpty()) return;
  // Unlike the base, 8-bit text is not written as stored: each byte is its own unit, then UTF-8.
  WriteUTF8(text);
}

void YConsoleStream::WriteLine(const YString& text) {
  static const uint8_t lineEnd = 10;
  // Empty text writes nothing here, leaving just the LF.
  WriteString(text);
  Write(&lineEnd, 1);
}
