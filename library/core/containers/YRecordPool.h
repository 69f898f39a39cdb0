// YRecordPool: fixed-size records carved from large chunks, and YBufferPool, the process-wide pool
// of YBuffer records. Pools of other record types live beside the type they hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/threads/YLock.h"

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

// Frees a process-wide pool that was made on first use. Defined with
// [[gnu::init_priority(101)]] beside the pool, it is constructed before and destroyed after every
// other static of the library: records released by static destructors still find their pool, and
// the chunks are given back when the image that holds the pool goes, be it at the process's exit
// or when a plug-in module is unloaded (a module loaded again makes a new pool).
//
//   namespace { [[gnu::init_priority(101)]] YRecordPoolReaper gReaper; }
//   YRecordPool& Pool() {
//     static YRecordPool* pool = gReaper.pool = new YRecordPool(size, chunk);
//     return *pool;
//   }
struct YRecordPoolReaper {
  YRecordPool* pool = nullptr;
  ~YRecordPoolReaper() {
    delete pool;
    pool = nullptr;
  }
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
