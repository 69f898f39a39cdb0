#include "core/containers/YBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/system/YException.h"
#include "platform/YAlignedHeap.h"

namespace {

uint8_t* HeapAllocate(int64_t size) {
  void* p = std::malloc(static_cast<size_t>(size));
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<uint8_t*>(p);
}

}  // namespace

// ---- YBuffer ----

YBuffer::YBuffer(const YBuffer& source) {
  if (source.size_ > 0) {
    data_ = HeapAllocate(source.size_);
    std::memcpy(data_, source.data_, static_cast<size_t>(source.size_));
    size_ = source.size_;
  }
}

YBuffer& YBuffer::operator=(const YBuffer& source) {
  if (this != &source) {
    YBuffer copy(source);
    *this = static_cast<YBuffer&&>(copy);
  }
  return *this;
}

YBuffer& YBuffer::operator=(YBuffer&& other) noexcept {
  if (this != &other) {
    Clear();
    data_ = other.data_;
    size_ = other.size_;
    borrowed_ = other.borrowed_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.borrowed_ = false;
  }
  return *this;
}

YBuffer::~YBuffer() { Clear(); }

void YBuffer::AttachExternal(void* data, int64_t size) noexcept {
  Clear();
  data_ = static_cast<uint8_t*>(data);
  size_ = size;
  borrowed_ = true;
}

void YBuffer::Resize(int64_t size) {
  if (size < 0) throw YException("Invalid buffer size.", kErrorInvalidArgument);
  if (size == 0) {
    Clear();
    return;
  }
  if (borrowed_ || data_ == nullptr) {
    // Borrowed memory belongs to someone else: never reallocate or free it, take a copy instead.
    uint8_t* block = HeapAllocate(size);
    if (data_ != nullptr) std::memcpy(block, data_, static_cast<size_t>(size < size_ ? size : size_));
    data_ = block;
    borrowed_ = false;
  } else {
    void* p = std::realloc(data_, static_cast<size_t>(size));
    if (p == nullptr) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(p);
  }
  size_ = size;
}

void YBuffer::Clear() noexcept {
  if (!borrowed_) std::free(data_);
  data_ = nullptr;
  size_ = 0;
  borrowed_ = false;
}

int64_t YBuffer::GetStringLength(int64_t offset) const {
  if (offset < 0 || offset >= size_) throw YException("Invalid buffer GetStringLength call.", kErrorGeneral);
  const void* zero = std::memchr(data_ + offset, 0, static_cast<size_t>(size_ - offset));
  if (zero == nullptr) throw YException("Not a terminated string for GetStringLength.", kErrorGeneral);
  return static_cast<const uint8_t*>(zero) - (data_ + offset);
}

// ---- YRecordPool ----

YRecordPool::YRecordPool(size_t recordSize, size_t chunkSize) {
  // A record must hold the free-list link, and a chunk its own link plus one record.
  recordSize_ = recordSize < sizeof(void*) ? sizeof(void*) : (recordSize + 7) & ~static_cast<size_t>(7);
  chunkSize_ = chunkSize < sizeof(void*) + recordSize_ ? sizeof(void*) + recordSize_ : chunkSize;
}

YRecordPool::~YRecordPool() {
  while (chunks_ != nullptr) {
    void** previous = static_cast<void**>(*chunks_);
    std::free(chunks_);
    chunks_ = previous;
  }
}

void* YRecordPool::Allocate() {
  YScopedLock hold(lock_);
  if (failAfter_ >= 0 && failAfter_-- == 0) throw std::bad_alloc();
  if (free_ != nullptr) {
    void** record = free_;
    free_ = static_cast<void**>(*record);
    return record;
  }
  if (chunks_ == nullptr || next_ > limit_) {
    auto** chunk = static_cast<void**>(std::malloc(chunkSize_));
    if (chunk == nullptr) throw std::bad_alloc();
    *chunk = chunks_;
    chunks_ = chunk;
    next_ = reinterpret_cast<char*>(chunk) + sizeof(void*);
    // The last place where a record still fits wholly inside the chunk.
    limit_ = reinterpret_cast<char*>(chunk) + chunkSize_ - recordSize_;
  }
  void* record = next_;
  next_ += recordSize_;
  return record;
}

void YRecordPool::Release(void* record) {
  if (record == nullptr) return;
  YScopedLock hold(lock_);
  *static_cast<void**>(record) = free_;
  free_ = static_cast<void**>(record);
}

void YRecordPool::FailAllocationAfter(int32_t count) {
  YScopedLock hold(lock_);
  failAfter_ = count < 0 ? -1 : count;
}

int32_t YRecordPool::ChunkCount() {
  YScopedLock hold(lock_);
  int32_t n = 0;
  for (void** chunk = chunks_; chunk != nullptr; chunk = static_cast<void**>(*chunk)) ++n;
  return n;
}

const void* YRecordPool::ChunkOf(const void* address) {
  YScopedLock hold(lock_);
  const char* a = static_cast<const char*>(address);
  for (void** chunk = chunks_; chunk != nullptr; chunk = static_cast<void**>(*chunk)) {
    const char* start = reinterpret_cast<const char*>(chunk);
    if (a >= start && a < start + chunkSize_) return start;
  }
  return nullptr;
}

// ---- the process-wide pools ----

// The pools live until the process ends: never destroyed, so records released by other static
// destructors at exit still find their pool.
YRecordPool& YBufferPool::Pool() {
  static YRecordPool* pool = new YRecordPool(kRecordSize, kChunkSize);
  return *pool;
}

YBuffer* YBufferPool::Allocate() { return static_cast<YBuffer*>(Pool().Allocate()); }

void YBufferPool::Release(YBuffer* record) { Pool().Release(record); }

YBuffer* YBufferPool::New() { return new (Allocate()) YBuffer(); }

void YBufferPool::Delete(YBuffer* buffer) noexcept {
  if (buffer == nullptr) return;
  buffer->~YBuffer();
  // The pool lock does not fail when waiting; a failure here could only be a broken lock.
  try {
    Release(buffer);
  } catch (...) {
  }
}

YRecordPool& YXMLAttributePool::Pool() {
  static YRecordPool* pool = new YRecordPool(kRecordSize, kChunkSize);
  return *pool;
}

void* YXMLAttributePool::Allocate() { return Pool().Allocate(); }

void YXMLAttributePool::Release(void* record) { Pool().Release(record); }

// ---- aligned arrays ----

void FreeAlignedArrayBlock(void* data) noexcept { AlignedFree(data); }

void FreeAlignedArray(YAlignedArrayRecord& array) noexcept { FreeAlignedArray(array.data, array.capacity, array.count); }
