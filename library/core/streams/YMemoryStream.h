// YMemoryStream keeps its bytes in one growable block, or reads and writes a caller's block in
// place; YSizeStream is a window of fixed length onto another stream, so that a decoder sees exactly
// the bytes of one embedded item.
#pragma once

#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/streams/YStream.h"

class YMemoryStream : public YStream {
 public:
  YMemoryStream() noexcept = default;
  ~YMemoryStream() override;

  // Frees an owned block (a borrowed one is only forgotten); capacity, size and position become 0.
  void Clear() noexcept;
  // Borrows the caller's block: capacity = size = the given size, position 0. The block is never
  // freed or reallocated by the stream; writing beyond its end moves the data into an owned block.
  void AttachMemory(void* data, int64_t size) noexcept;
  void AttachBuffer(const YBuffer& buffer) noexcept;
  // Hands the block to the caller (an owned block shrunk to the size, a borrowed one unchanged and
  // still marked borrowed) and leaves the stream empty.
  YBuffer Detach();

  // Grows the data past its end or overwrites in the middle; never leaves a gap. An end beyond
  // YBuffer::kMaxSize throws "The memory stream cannot grow beyond the largest block size." (256)
  // before anything is written; a block the system cannot give throws std::bad_alloc.
  void Write(const void* data, int64_t count) override;
  int64_t Read(void* destination, int64_t count) override;
  // Like the base's line reader, but a zero byte is part of the line.
  int32_t ReadText8(char* buffer, int64_t capacity) override;
  // Returns the new position, clamped to 0 ... size.
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t Position() override { return position_; }
  void Flush() override {}
  bool IsEnd() override { return position_ >= size_; }
  int64_t Size() override { return size_; }

  const uint8_t* GetData() const noexcept { return block_.Data(); }
  uint8_t* GetData() noexcept { return block_.Data(); }
  int64_t GetCapacity() const noexcept { return block_.Size(); }
  bool IsBorrowed() const noexcept { return block_.IsBorrowed(); }

 private:
  YBuffer block_;  // its size is the capacity
  int64_t size_ = 0;
  int64_t position_ = 0;
};

class YSizeStream : public YStream {
 public:
  YSizeStream() noexcept = default;
  YSizeStream(YStream* inner, int64_t length, bool seekable, bool ownsInner) {
    Open(inner, length, seekable, ownsInner);
  }
  // Deletes the inner stream when it owns it.
  ~YSizeStream() override;

  // Sets the window up at the inner stream's current position (a previous inner stream is released
  // first). A seekable window remembers that position as its start.
  void Open(YStream* inner, int64_t length, bool seekable, bool ownsInner);
  // Deletes the inner stream when the window owns it; forgets it in any case.
  void ReleaseInner() noexcept;

  YStream* ReturnSubstream() override { return inner_; }
  // Writes the part that fits, then throws "The stream cannot be written, because its size is out
  // of range." (256) when the count was larger.
  void Write(const void* data, int64_t count) override;
  int64_t Read(void* destination, int64_t count) override;
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t Position() override { return position_; }
  void Flush() override;
  bool IsEnd() override { return position_ == length_; }
  int64_t Size() override { return length_; }
  bool IsValid() override { return inner_ != nullptr; }

 private:
  YStream* inner_ = nullptr;
  bool ownsInner_ = false;
  bool seekable_ = false;
  int64_t start_ = 0;
  int64_t position_ = 0;
  int64_t length_ = 0;
};
