#include "platform/YAlignedHeap.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// One alignment unit in front of the data keeps the data aligned and holds the requested size.
constexpr size_t kHeaderSize = kAlignedHeapAlignment;

struct Header {
  size_t bytes;
};

inline Header* HeaderOf(const void* block) {
  return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(block)) - kHeaderSize);
}

}  // namespace

void* AlignedAllocate(size_t bytes) {
  if (bytes > static_cast<size_t>(-1) - 2 * kHeaderSize) throw std::bad_alloc();
  // aligned_alloc wants a multiple of the alignment.
  const size_t total = (bytes + kHeaderSize + kAlignedHeapAlignment - 1) & ~(kAlignedHeapAlignment - 1);
  void* raw = std::aligned_alloc(kAlignedHeapAlignment, total);
  if (raw == nullptr) throw std::bad_alloc();
  static_cast<Header*>(raw)->bytes = bytes;
  return static_cast<char*>(raw) + kHeaderSize;
}

void* AlignedReallocate(void* block, size_t bytes) {
  if (block == nullptr) return AlignedAllocate(bytes);
  const size_t old = HeaderOf(block)->bytes;
  void* fresh = AlignedAllocate(bytes);
  std::memcpy(fresh, block, old < bytes ? old : bytes);
  AlignedFree(block);
  return fresh;
}

void AlignedFree(void* block) noexcept {
  if (block != nullptr) std::free(HeaderOf(block));
}

size_t AlignedBlockSize(const void* block) noexcept { return block == nullptr ? 0 : HeaderOf(block)->bytes; }
