// YConsoleStream: the process's standard input and output as a stream. Position, seek, flush, end
// test, truncation, size and validity are the file stream's, on the two standard handles.
#pragma once

#include "core/streams/YFileStream.h"

class YConsoleStream : public YFileStream {
 public:
  // Standard input and standard output.
  YConsoleStream() noexcept;
  // Other handles in their place (tests, redirection); they stay the caller's and are never closed.
  YConsoleStream(yplatform::FileHandle input, yplatform::FileHandle output) noexcept;
  // Forgets the handles without closing them.
  ~YConsoleStream() override;

  void Write(const void* data, int64_t count) override;
  // Reads until count bytes are stored or the input ends.
  int64_t Read(void* destination, int64_t count) override;
  // One line of at most capacity - 1 bytes without its line end; 2 at the end of the input.
  int32_t ReadText8(char* buffer, int64_t capacity) override;
  // The text's units (8-bit text widened) as UTF-8.
  void WriteString(const YString& text) override;
  // WriteString, then one LF.
  void WriteLine(const YString& text) override;
};
