#include "platform/YPlatformBulkMemory.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/YPlatformError.h"

namespace yplatform {

namespace {

constexpr uint64_t kHugePage = uint64_t{2} << 20;

uint64_t RoundedMapping(int64_t size) noexcept {
  return (static_cast<uint64_t>(size) + kHugePage - 1) & ~(kHugePage - 1);
}

}  // namespace

void* AllocateBulkMemory(int64_t size) noexcept {
  if (size <= 0 || static_cast<uint64_t>(size) > (UINT64_MAX >> 2)) {
    SetLastErrorCode(ENOMEM);
    return nullptr;
  }
  if (size < kBulkMappedThreshold) {
    void* block = std::malloc(static_cast<size_t>(size));
    if (block == nullptr) SetLastErrorCode(ENOMEM);
    return block;
  }
  // Over-map by one huge page, then cut the unaligned head and the tail away.
  const uint64_t length = RoundedMapping(size);
  void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    CaptureLastError();
    return nullptr;
  }
  const uintptr_t base = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (base + kHugePage - 1) & ~static_cast<uintptr_t>(kHugePage - 1);
  if (aligned > base) munmap(mapped, aligned - base);
  const uintptr_t tail = aligned + length;
  const uintptr_t end = base + length + kHugePage;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  // Only advice: without huge pages the block works the same, with more faults.
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeBulkMemory(void* block, int64_t size) noexcept {
  if (block == nullptr) return;
  if (size < kBulkMappedThreshold) {
    std::free(block);
    return;
  }
  munmap(block, RoundedMapping(size));
}

}  // namespace yplatform
