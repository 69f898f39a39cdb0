/*
 * Serves fixed-size records from malloc'd chunks under one lock. A request takes the newest
 * released record first, then carves from the current chunk, and only then fetches another chunk.
 * Chunks and released records are both linked through their own first word, so no separate list
 * nodes are needed. The buffer functions at the end add construction and destruction of YBuffer
 * around one shared pool.
 */
#include "core/containers/YRecordPool.h"

#include <cstdlib>
#include <new>

// ---- YRecordPool ----

YRecordPool::YRecordPool(size_t recordSize, size_t chunkSize) {
  // A record must hold the free-list link, and a chunk its own link plus one record.
  recordSize_ = recordSize < sizeof(void*) ? sizeof(void*) : (recordSize + 7) & ~static_cast<size_t>(7);
  chunkSize_ = chunkSize < sizeof(void*) + recordSize_ ? sizeof(void*) + recordSize_ : chunkSize;
}

YRecordPool::~YRecordPool() {
  // The link has to be read before its chunk is freed. No destructors run for records still in
  // use.
  while (chunks_ != nullptr) {
    void** previous = static_cast<void**>(*chunks_);
    std::free(chunks_);
    chunks_ = previous;
  }
}

void* YRecordPool::Allocate() {
  YScopedLock hold(lock_);
  // Counts down to the failing call: from 2, two calls pass and the third throws, leaving -1,
  // which means off.
  if (failAfter_ >= 0 && failAfter_-- == 0) throw std::bad_alloc();
  if (free_ != nullptr) {
    void** record = free_;
    free_ = static_cast<void**>(*record);
    return record;
  }
  // With 24-byte records, 4096-byte chunks and 8-byte pointers, limit_ is at offset 4072: the
  // 170th record starts at 4064 and fits, then next_ stands at 4088 and a new chunk is taken.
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

// The record must come from this pool and be released only once; neither is checked.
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

namespace {
[[gnu::init_priority(101)]] YRecordPoolReaper gBufferPoolReaper;
}  // namespace

YRecordPool& YBufferPool::Pool() {
  // The initialiser runs once, even with threads racing, and hands the pool to the reaper in the
  // same step.
  static YRecordPool* pool = gBufferPoolReaper.pool = new YRecordPool(kRecordSize, kChunkSize);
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
