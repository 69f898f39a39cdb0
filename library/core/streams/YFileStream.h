// YFileStream: the stream over a file on disk, on the C runtime's buffered files. It remembers the
// file's name for its messages, and every failing call becomes a YException naming the file and the
// system's description of the error.
#pragma once

#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/streams/YStream.h"
#include "core/text/YString.h"
#include "core/system/YSystemError.h"
#include "platform/YPlatformFile.h"

// The common base of the streams backed by a named file (the file stream, the mapped file).
class YFileBackedStream : public YStream {
 public:
  const YString& GetName() const noexcept { return name_; }

 protected:
  YString name_;
};

class YFileStream : public YFileBackedStream {
 public:
  // Open flags; the system uses kOpenRead (an existing file) or kOpenWrite | kOpenCreate (a file
  // made anew, replacing an existing one).
  static constexpr uint8_t kOpenRead = 1;
  static constexpr uint8_t kOpenWrite = 2;
  static constexpr uint8_t kOpenCreate = 4;

  YFileStream() noexcept = default;
  // Opens at once; a failing open passes its exception on.
  YFileStream(const YString& name, uint8_t flags);
  ~YFileStream() override;

  // Closes first, opens the file and returns its size. An empty name reopens the stored one. Only a
  // regular file opens, and the open never waits: a folder, a FIFO, a socket or a device throws
  // (kErrorOpenFailed, the message naming the file).
  int64_t Open(const YString& name, uint8_t flags);
  // Closes the handles; the name stays.
  void Close() noexcept;

  void Write(const void* data, int64_t count) override;
  // A short read at the end of the file is no error.
  int64_t Read(void* destination, int64_t count) override;
  // Returns 0.
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t Position() override;
  void Flush() override;
  // Position at or past the size found by Open (later writes do not move that size).
  bool IsEnd() override;
  // Cuts the file at the current position.
  void Truncate() override;
  // The current length of the file.
  int64_t Size() override;
  bool IsValid() override { return readHandle_ != nullptr || writeHandle_ != nullptr; }

 protected:
  // Throws "File stream is not initialized." (258) when neither handle is set.
  void CheckInitialized() const;
  // The failing open of name_ (for reading, or with create for writing), from the system error the
  // open recorded: kErrorOpenFailed naming the file and the error.
  [[noreturn]] void ThrowOpenFailure(bool create) const;

  int64_t size_ = 0;
  yplatform::FileHandle readHandle_ = nullptr;
  yplatform::FileHandle writeHandle_ = nullptr;
};

// The zero-terminated UTF-8 form of a file name for the system (8-bit names widened first; a unit
// U+10FE01 ... U+10FEFF becomes its raw byte, so names that are not UTF-8 round-trip). False for a
// name holding U+0000 or an unpaired surrogate: such a name cannot be given to the system unchanged.
bool EncodeSystemPath(const YString& name, YByteBuffer& path);

// The reverse of EncodeSystemPath, for names read back from the system (directory entries, folders
// from configuration files): UTF-8 sequences become their characters, and every byte that is not part
// of one becomes U+10FE00 + byte. A well-formed sequence for U+10FE80 ... U+10FEFF is taken apart into
// such bytes as well, since the encoder would turn that character into a single raw byte. So
// EncodeSystemPath(DecodeSystemPath(bytes)) gives the bytes back for any name without a zero byte.
YString DecodeSystemPath(const char* bytes, int32_t count);
