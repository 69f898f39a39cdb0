#include "dsp/memory/YTempBufferPool.h"

#include <atomic>
#include <bit>
#include <cassert>
#include <memory>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"

namespace {

// The six lists, constant-initialised (usable from any static constructor) and torn down at exit
// in reverse order of declaration: the large list first, then classes 4, 3, 2, 1, 0.
struct YTempBufferPool {
  YTempBufferList classes[kTempBufferClassCount];
  YTempBufferList large;

  constexpr YTempBufferPool() = default;
  ~YTempBufferPool();
};

constinit YTempBufferPool gPool;

// Trivially destructible, so it stays readable after the pool's teardown: a block released later
// (from another static destructor) is then freed at once instead of entering a destroyed list, and a
// late allocation gets a block of its own.
constinit std::atomic<bool> gPoolTornDown{false};

YTempBufferPool::~YTempBufferPool() { gPoolTornDown.store(true, std::memory_order_release); }

bool PoolAvailable() { return !gPoolTornDown.load(std::memory_order_acquire); }

void FreeBlock(YTempBuffer* block) noexcept {
  YSignalKit::Free(block->data);
  delete block;
}

YTempBuffer* NewBlock(int32_t sizeClass, int32_t capacity) {
  auto block = std::make_unique<YTempBuffer>();
  block->sizeClass = sizeClass;
  block->capacity = capacity;
  block->data = static_cast<uint8_t*>(YSignalKit::Allocate(capacity));
  return block.release();
}

YTempBufferList& ListOf(int32_t sizeClass) {
  return sizeClass == kTempBufferLargeClass ? gPool.large : gPool.classes[sizeClass];
}

// Takes a block out of a list whose lock the caller holds.
void Unlink(YTempBufferList& list, YTempBuffer* block) noexcept {
  if (block->previous != nullptr) {
    block->previous->next = block->next;
  } else {
    list.head = block->next;
  }
  if (block->next != nullptr) {
    block->next->previous = block->previous;
  } else {
    list.tail = block->previous;
  }
  block->previous = nullptr;
  block->next = nullptr;
  --list.count;
}

// Whether a block is in a list whose lock the caller holds. A block in use has no links (Unlink
// clears them and new blocks start without); a free block is the head or has a predecessor.
bool IsInList(const YTempBufferList& list, const YTempBuffer* block) noexcept {
  return block->previous != nullptr || list.head == block;
}

void PushFront(YTempBufferList& list, YTempBuffer* block) noexcept {
  block->previous = nullptr;
  block->next = list.head;
  if (list.head != nullptr) {
    list.head->previous = block;
  } else {
    list.tail = block;
  }
  list.head = block;
  ++list.count;
}

YTempBuffer* AllocateLarge(int32_t size) {
  if (!PoolAvailable()) return NewBlock(kTempBufferLargeClass, size);
  YTempBufferList& list = gPool.large;
  YTempBuffer* largest = nullptr;
  {
    YScopedLock hold(list.lock);
    // First fit in list order: the most recently released block that is large enough.
    for (YTempBuffer* b = list.head; b != nullptr; b = b->next) {
      if (b->capacity >= size) {
        Unlink(list, b);
        return b;
      }
      if (largest == nullptr || b->capacity > largest->capacity) largest = b;
    }
    if (largest != nullptr) Unlink(list, largest);
  }
  if (largest == nullptr) return NewBlock(kTempBufferLargeClass, size);
  // None fits: grow the largest rather than adding another block. The block is out of the list, so
  // the reallocation runs without the lock; if it fails the block goes back untouched.
  try {
    largest->data = static_cast<uint8_t*>(YSignalKit::Reallocate(largest->data, largest->capacity, size));
  } catch (...) {
    ReleaseTempBuffer(&largest);
    throw;
  }
  largest->capacity = size;
  return largest;
}

}  // namespace

YTempBufferList::~YTempBufferList() { Clear(); }

void YTempBufferList::Clear() noexcept {
  YTempBuffer* block = head;
  while (block != nullptr) {
    YTempBuffer* next = block->next;
    FreeBlock(block);
    block = next;
  }
  head = nullptr;
  tail = nullptr;
  count = 0;
}

int32_t TempBufferClassOf(int32_t size) {
  if (size >= kTempBufferLargeThreshold) return kTempBufferLargeClass;
  if (size <= 2) return 0;
  // k = log2 of the next power of two not below size; class = (k - 7) / 2, at least 0.
  const int32_t k = static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(size - 1)));
  const int32_t sizeClass = (k - 7) / 2;
  return sizeClass < 0 ? 0 : sizeClass;
}

YTempBuffer* AllocateTempBuffer(int32_t size) {
  const int32_t sizeClass = TempBufferClassOf(size);
  if (sizeClass == kTempBufferLargeClass) return AllocateLarge(size);
  const int32_t capacity = TempBufferClassCapacity(sizeClass);
  if (PoolAvailable()) {
    YTempBufferList& list = gPool.classes[sizeClass];
    YScopedLock hold(list.lock);
    if (list.head != nullptr) {
      YTempBuffer* block = list.head;
      Unlink(list, block);
      return block;
    }
  }
  // A miss creates a block outside the lock; it joins the list when released.
  return NewBlock(sizeClass, capacity);
}

void ReleaseTempBuffer(YTempBuffer** block) {
  if (block == nullptr || *block == nullptr) return;
  [[maybe_unused]] const bool released = TryReleaseTempBuffer(*block);
  // A second release would otherwise put the block in its list twice and hand it to two callers.
  assert(released && "temporary buffer released twice");
}

bool TryReleaseTempBuffer(YTempBuffer* block) {
  if (block == nullptr) return false;
  if (!PoolAvailable()) {
    // The lists are gone: a block still held is freed at once. A block that was free at teardown
    // was freed with its list, so there is nothing to find out here.
    FreeBlock(block);
    return true;
  }
  YTempBufferList& list = ListOf(block->sizeClass);
  YScopedLock hold(list.lock);
  if (IsInList(list, block)) return false;
  PushFront(list, block);
  return true;
}

void FreeAllTempBuffers() {
  if (!PoolAvailable()) return;
  for (YTempBufferList& list : gPool.classes) {
    YScopedLock hold(list.lock);
    list.Clear();
  }
  YScopedLock hold(gPool.large.lock);
  gPool.large.Clear();
}

int32_t GetFreeTempBufferCount(int32_t sizeClass) {
  if (sizeClass < kTempBufferLargeClass || sizeClass >= kTempBufferClassCount) {
    throw YException("Invalid temporary buffer class.", kErrorInvalidArgument);
  }
  if (!PoolAvailable()) return 0;
  YTempBufferList& list = ListOf(sizeClass);
  YScopedLock hold(list.lock);
  return list.count;
}
