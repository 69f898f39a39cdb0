// YBuffer: a plain block of bytes that either owns its memory or borrows someone else's.
#pragma once

#include <cstddef>
#include <cstdint>

class YBuffer {
 public:
  YBuffer() noexcept = default;
  // A deep copy: the result owns a new block with the source's bytes (also of a borrowing source).
  YBuffer(const YBuffer& source);
  YBuffer(YBuffer&& other) noexcept : data_(other.data_), size_(other.size_), borrowed_(other.borrowed_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.borrowed_ = false;
  }
  YBuffer& operator=(const YBuffer& source);
  YBuffer& operator=(YBuffer&& other) noexcept;
  // Frees the data unless it is borrowed.
  ~YBuffer();

  static YBuffer Copy(const YBuffer& source) { return YBuffer(source); }

  // Frees owned data (borrowed data is only forgotten), then borrows the given memory.
  void AttachExternal(void* data, int64_t size) noexcept;
  // The largest size a block may have: the largest object the language allows. Larger or negative
  // sizes throw "Invalid buffer size." before any memory is touched; below it, a block the system
  // cannot give throws std::bad_alloc.
  static constexpr int64_t kMaxSize = PTRDIFF_MAX;

  // New size, content kept up to the smaller size. Borrowed memory is never reallocated: the
  // buffer first takes an owned copy of it. Size 0 empties the buffer. Throws for a size outside
  // 0 ... kMaxSize.
  void Resize(int64_t size);
  // Owned data freed, borrowed data forgotten; empty afterwards.
  void Clear() noexcept;

  // Length of the zero-terminated 8-bit text at data + offset, never reading past the buffer.
  // Throws "Invalid buffer GetStringLength call." for an offset outside the buffer and
  // "Not a terminated string for GetStringLength." when no zero byte follows inside it.
  int64_t GetStringLength(int64_t offset) const;

  uint8_t* Data() noexcept { return data_; }
  const uint8_t* Data() const noexcept { return data_; }
  int64_t Size() const noexcept { return size_; }
  bool IsBorrowed() const noexcept { return borrowed_; }
  bool IsEmpty() const noexcept { return size_ == 0; }

 private:
  uint8_t* data_ = nullptr;
  int64_t size_ = 0;
  bool borrowed_ = false;
};
static_assert(sizeof(YBuffer) == 24, "a buffer record is 24 bytes, the pool's record size");

using YByteBuffer = YBuffer;
