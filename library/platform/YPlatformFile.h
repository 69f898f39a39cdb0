// Buffered files of the C runtime, with 64-bit positions. Paths are zero-terminated UTF-8 (the
// caller encodes them). Every failing call records the system error for the calling thread
// (YPlatformError.h) before anything else can overwrite it.
#pragma once

#include <cstdint>

namespace yplatform {

struct PlatformFile;
using FileHandle = PlatformFile*;

// Opens a file with one of the C runtime's modes ("rb", "r+b", "w+b" ...); null on failure.
FileHandle OpenFile(const char* path, const char* mode) noexcept;
// Closes a handle from OpenFile (never a standard handle); false when the final flush failed.
bool CloseFile(FileHandle file) noexcept;

// The process's standard input and output; they are never closed.
FileHandle StandardInput() noexcept;
FileHandle StandardOutput() noexcept;

// Reads up to count bytes; returns the number read (short at the end of the file or on error).
int64_t ReadFile(FileHandle file, void* destination, int64_t count) noexcept;
// Writes up to count bytes; returns the number written.
int64_t WriteFile(FileHandle file, const void* data, int64_t count) noexcept;
bool IsFileEnd(FileHandle file) noexcept;    // the end-of-file flag
bool HasFileError(FileHandle file) noexcept; // the error flag

// Origin 0 start, 1 current, 2 end; false on failure (another origin fails with EINVAL).
bool SeekFile(FileHandle file, int64_t offset, int32_t origin) noexcept;
// The position, -1 on failure.
int64_t TellFile(FileHandle file) noexcept;
// The size by seeking to the end and back; -1 on failure (the position is then restored when possible).
int64_t GetFileLength(FileHandle file) noexcept;
// 0 on success, the C runtime's failure value otherwise.
int FlushFile(FileHandle file) noexcept;
// Writes what is buffered, then sets the file's length; 0 on success.
int TruncateFile(FileHandle file, int64_t length) noexcept;

// One byte, -1 at the end of the input or on error.
int ReadByte(FileHandle file) noexcept;
// False on failure.
bool WriteByte(FileHandle file, uint8_t byte) noexcept;
// One line of at most capacity - 1 bytes, LF kept, zero-terminated; false at the end of the input
// before any byte (or on error).
bool ReadTextLine(FileHandle file, char* buffer, int32_t capacity) noexcept;

// Removes a file (not a directory); false on failure.
bool RemoveFile(const char* path) noexcept;

}  // namespace yplatform
