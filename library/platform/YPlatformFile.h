// Buffered files of the C runtime, with 64-bit positions. Paths are zero-terminated UTF-8 (the
// caller encodes them). Every failing call records the system error for the calling thread
// (YPlatformError.h) before anything else can overwrite it.
#pragma once

#include <cstdint>

namespace yplatform {

struct PlatformFile;
using FileHandle = PlatformFile*;

// Opens a file with one of the C runtime's modes ("rb", "r+b", "w+b", "ab", with or without '+' and
// 'b'); null on failure. Only a regular file (links followed) opens: a folder fails with EISDIR,
// anything else (a FIFO, a socket, a device) with kErrorNotRegularFile, and the open never waits (a
// FIFO without a writer would block the caller for ever).
FileHandle OpenFile(const char* path, const char* mode) noexcept;
// The check behind OpenFile and the beneath-opens, for a descriptor opened with O_NONBLOCK (so that
// the open of a FIFO did not wait): true for a regular file, whose O_NONBLOCK is then cleared; false
// (with EISDIR for a folder, kErrorNotRegularFile for anything else) otherwise. The descriptor stays
// the caller's either way.
bool AcceptRegularDescriptor(int descriptor) noexcept;
// Takes an open descriptor over as a handle with one of the C runtime's modes (the mode does not
// truncate); null on failure, the descriptor then still the caller's.
FileHandle AdoptFileDescriptor(int descriptor, const char* mode) noexcept;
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

// ---- Files written to replace another one (YPlatformReplace.h) ----

// The permission bits (set-id and sticky bits included), owner and group of a file.
struct FileOwnership {
  uint32_t permissions;
  uint32_t owner;
  uint32_t group;
};

// Writes what is buffered and forces the file's data and attributes to the storage device.
bool SyncFile(FileHandle file) noexcept;
// Gives the file the owner and group where the process may (a refusal with EPERM, as for an
// ordinary user giving a file away, is no failure), then the permission bits (after the owner,
// because changing the owner may clear the set-id bits). False on another failure.
bool SetFileOwnership(FileHandle file, const FileOwnership& ownership) noexcept;

}  // namespace yplatform
