// YBuffer: a plain block of bytes that either owns its memory or borrows someone else's, and the
// process-wide record pools (YBufferPool, YXMLAttributePool) that hand out fixed-size records
// carved from large chunks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/threads/YLock.h"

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
  // New size, content kept up to the smaller size. Borrowed memory is never reallocated: the
  // buffer first takes an owned copy of it. Size 0 empties the buffer. Throws for a negative size.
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

// A pool of fixed-size records carved out of chunks that are never returned: the pool only grows,
// up to the largest number of records alive at one time. Released records are reused last in,
// first out. No record crosses the end of its chunk. Every call holds the pool's own lock.
class YRecordPool {
 public:
  YRecordPool(size_t recordSize, size_t chunkSize);
  YRecordPool(const YRecordPool&) = delete;
  YRecordPool& operator=(const YRecordPool&) = delete;
  // Frees every chunk: only for pools whose records are all gone (test pools, final teardown).
  ~YRecordPool();

  // Raw, uninitialised memory of the record size, aligned to 8 bytes.
  void* Allocate();
  // Hands a record back; only its first word is overwritten (the free-list link). Null is ignored.
  void Release(void* record);

  size_t RecordSize() const noexcept { return recordSize_; }
  size_t ChunkSize() const noexcept { return chunkSize_; }
  // Inspection: number of chunks taken so far, and the chunk holding an address (null if none).
  int32_t ChunkCount();
  const void* ChunkOf(const void* address);
  // Fault injection for tests of the pools' users: after count more allocations succeed, the next
  // one throws std::bad_alloc (once). A negative count switches it off.
  void FailAllocationAfter(int32_t count);

 private:
  void** chunks_ = nullptr;  // most recent chunk; its first word links to the one before
  char* next_ = nullptr;     // where the next record would be carved
  char* limit_ = nullptr;    // carving stops when next reaches it
  void** free_ = nullptr;    // most recently released record; its first word links to the next
  YLock lock_;
  size_t recordSize_;
  int32_t failAfter_ = -1;  // see FailAllocationAfter
  size_t chunkSize_;
};

// The process-wide pool of YBuffer records (24 bytes, chunks of 4096 bytes).
class YBufferPool {
 public:
  static constexpr size_t kRecordSize = sizeof(YBuffer);
  static constexpr size_t kChunkSize = 4096;
  // A raw record: the user sets it up (placement new) before use.
  static YBuffer* Allocate();
  // The user has released what the record holds before.
  static void Release(YBuffer* record);
  // Convenience pair: an empty constructed buffer, and its destruction (data freed unless
  // borrowed) followed by the release of the record.
  static YBuffer* New();
  static void Delete(YBuffer* buffer) noexcept;
  static YRecordPool& Pool();
};

// The process-wide pool of settings-tree attribute records (160 bytes, chunks of 1 MiB). The records
// are YXMLAttribute objects (YXMLAttribute.h checks the size and creates and deletes them).
class YXMLAttributePool {
 public:
  static constexpr size_t kRecordSize = 160;
  static constexpr size_t kChunkSize = 1048576;
  static void* Allocate();
  static void Release(void* record);
  static YRecordPool& Pool();
};

// An aligned heap array as its users hold it: data (32-byte aligned, from the aligned heap),
// elements allocated, elements in use.
struct YAlignedArrayRecord {
  void* data = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
};

// Releases the block when there is one (data null, capacity 0); count becomes 0 in every case.
void FreeAlignedArray(YAlignedArrayRecord& array) noexcept;
template <class T>
void FreeAlignedArray(T*& data, int32_t& capacity, int32_t& count) noexcept;
void FreeAlignedArrayBlock(void* data) noexcept;

template <class T>
void FreeAlignedArray(T*& data, int32_t& capacity, int32_t& count) noexcept {
  if (data != nullptr) {
    FreeAlignedArrayBlock(const_cast<void*>(static_cast<const void*>(data)));
    data = nullptr;
    capacity = 0;
  }
  count = 0;
}
