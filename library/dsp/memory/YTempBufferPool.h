// The temporary buffer pool: process-wide scratch blocks with 32-byte-aligned data for the duration
// of one operation, mostly on the audio thread. A caller takes a block of at least n bytes with
// AllocateTempBuffer and gives it back with ReleaseTempBuffer (or holds it in a YScopedTempBuffer).
//
// Five size classes (256, 1024, 4096, 16384, 65536 bytes) and a list of large blocks (requests of
// 65537 bytes and more, each block exactly as large as the largest request it served). Released blocks
// stay in their list, last in first out, until FreeAllTempBuffers or process exit. Each of the six
// lists has its own lock, held only for the list operation and never together with another.
#pragma once

#include <cstdint>
#include <new>

#include "core/threads/YLock.h"

// The header of one block; the data is a separate aligned allocation.
struct YTempBuffer {
  YTempBuffer* previous = nullptr;  // links while the block is free; null while in use
  YTempBuffer* next = nullptr;
  uint8_t* data = nullptr;  // aligned to at least 32 bytes, never null
  int32_t sizeClass = 0;    // 0-4, or -1 for a large block
  int32_t capacity = 0;     // usable bytes

  template <typename T>
  T* As() const noexcept {
    return reinterpret_cast<T*>(data);
  }
};

inline constexpr int32_t kTempBufferClassCount = 5;
inline constexpr int32_t kTempBufferLargeClass = -1;
inline constexpr int32_t kTempBufferLargeThreshold = 65537;  // smallest request served by the large list

// Capacity of a class's blocks: 256 << (2 * class).
constexpr int32_t TempBufferClassCapacity(int32_t sizeClass) { return 256 << (2 * sizeClass); }
// The class serving a request of size bytes (0-4), or -1 for the large list.
int32_t TempBufferClassOf(int32_t size);

// One list of free blocks with its lock.
class YTempBufferList {
 public:
  constexpr YTempBufferList() = default;
  ~YTempBufferList();
  YTempBufferList(const YTempBufferList&) = delete;
  YTempBufferList& operator=(const YTempBufferList&) = delete;

  // Frees every block in the list (data, then header) and leaves it empty. Takes no lock: the
  // caller holds it, or the list is being built or torn down.
  void Clear() noexcept;

  YTempBuffer* head = nullptr;  // the most recently released block
  YTempBuffer* tail = nullptr;
  int32_t count = 0;
  YLock lock;
};

// A block with capacity >= size (>= 256 for sizes of 256 or less, negative included), exclusively the
// caller's until released. Never null; out of memory throws std::bad_alloc.
YTempBuffer* AllocateTempBuffer(int32_t size);
// Gives *block back to its list. A null block (or a null address) does nothing; the caller's pointer
// is left unchanged and must not be used afterwards. Releasing a block that is already free is a
// caller's bug: it asserts in checked builds and is otherwise ignored (see TryReleaseTempBuffer).
void ReleaseTempBuffer(YTempBuffer** block);
// The list step of ReleaseTempBuffer: gives block back unless it is already in its list, and says
// which. false means a second release of a block nobody took again in between; the block is then
// left where it is, so two later requests can never be handed the same block. A null block is
// refused too. Only valid for a block the pool has not freed (FreeAllTempBuffers frees free blocks).
[[nodiscard]] bool TryReleaseTempBuffer(YTempBuffer* block);
// Frees every free block of the six lists (classes 0 to 4, then the large list), each under its
// lock. Blocks held by callers are not touched; they join their list when released.
void FreeAllTempBuffers();

// Diagnostics: the number of free blocks in the list of a class (0-4, or -1 for the large list).
int32_t GetFreeTempBufferCount(int32_t sizeClass);

// Holds a block for its scope and releases it on the way out, exceptions included.
class YScopedTempBuffer {
 public:
  explicit YScopedTempBuffer(int32_t size) : block_(AllocateTempBuffer(size)) {}
  ~YScopedTempBuffer() { ReleaseTempBuffer(&block_); }
  YScopedTempBuffer(const YScopedTempBuffer&) = delete;
  YScopedTempBuffer& operator=(const YScopedTempBuffer&) = delete;

  YTempBuffer* Get() const noexcept { return block_; }
  template <typename T>
  T* As() const noexcept {
    return block_->As<T>();
  }
  int32_t GetCapacity() const noexcept { return block_->capacity; }

 private:
  YTempBuffer* block_;
};

// Scratch floats for one block of count samples: up to kStackFloats live inside the object (on the
// caller's stack when it is a local), a longer block takes a pool block for the scope. A host block
// of 8192 samples with three scratch buffers would put 96 KB on a host audio thread's stack, which
// may be smaller; this keeps the stack share fixed whatever the block length. The data is
// uninitialised and 32-byte aligned either way. Throws std::bad_alloc only when the pool has to
// grow and cannot.
template <int32_t kStackFloats>
class YBlockScratch {
  static_assert(kStackFloats > 0);

 public:
  explicit YBlockScratch(int32_t count) {
    if (count > kStackFloats) {
      const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(float));
      if (bytes > INT32_MAX) throw std::bad_alloc();
      block_ = AllocateTempBuffer(static_cast<int32_t>(bytes));
      data_ = block_->As<float>();
    }
  }
  // A block on the stack (nearly every one) gives nothing back: no call for it.
  ~YBlockScratch() {
    if (block_ != nullptr) ReleaseTempBuffer(&block_);
  }
  YBlockScratch(const YBlockScratch&) = delete;
  YBlockScratch& operator=(const YBlockScratch&) = delete;

  float* Get() noexcept { return data_; }
  // Whether the floats come from the pool.
  bool IsPooled() const noexcept { return block_ != nullptr; }

 private:
  YTempBuffer* block_ = nullptr;
  float* data_ = stack_;
  alignas(32) float stack_[kStackFloats];
};
