/*
 * Rounds byte sizes to whole pages and passes reserving, committing, decommitting and releasing on
 * to the platform layer. The cached page size is its one piece of shared state. No reservation is
 * recorded here, so the caller has to pass back the same base and the size it last asked for.
 */
#include "core/system/YVirtualMemory.h"

#include <atomic>

#include "core/system/YException.h"
#include "core/system/YSystemError.h"
#include "platform/YPlatformMemory.h"

namespace {

// 0 until the first call; every thread that gets there first stores the same value.
std::atomic<int64_t> gPageSize{0};

int64_t RoundUpToPages(int64_t size) noexcept {
  const int64_t page = GetVirtualMemoryPageSize();
  // Integer division drops the remainder: with 4096-byte pages, 1 gives 4096, 4096 stays and 4097
  // gives 8192.
  return (size + page - 1) / page * page;
}

}  // namespace

int64_t GetVirtualMemoryPageSize() noexcept {
  int64_t page = gPageSize.load(std::memory_order_relaxed);
  if (page == 0) {
    page = yplatform::GetMemoryPageSize();
    gPageSize.store(page, std::memory_order_relaxed);
  }
  return page;
}

void* ReserveVirtualMemory(int64_t size) noexcept {
  if (size <= 0) return nullptr;
  return yplatform::ReserveMemory(RoundUpToPages(size));
}

void ResizeVirtualMemory(void* base, int64_t oldSize, int64_t newSize) {
  const int64_t oldCommitted = RoundUpToPages(oldSize);
  const int64_t newCommitted = RoundUpToPages(newSize);
  if (oldCommitted == newCommitted) return;
  char* const start = static_cast<char*>(base);
  // With 4096-byte pages, going from 5000 to 9000 commits 4096 bytes at offset 8192.
  const bool done = newCommitted > oldCommitted
                        ? yplatform::CommitMemory(start + oldCommitted, newCommitted - oldCommitted)
                        : yplatform::DecommitMemory(start + newCommitted, oldCommitted - newCommitted);
  if (!done) {
    YString message("Error reallocating virtual memory: ");
    message.Append(GetLastErrorText());
    throw YException(message);
  }
}

void FreeVirtualMemory(void* base) noexcept { yplatform::ReleaseMemory(base); }
