/*
 * Manages address ranges with mmap, mprotect and madvise. ReserveMemory records each range's
 * length by its base, and ReleaseMemory looks it up there to unmap the whole range; CommitMemory
 * and DecommitMemory change access in between without consulting that record. The map has its own
 * mutex, while the call counter and the test refusal are relaxed atomics.
 */
#include "platform/YPlatformMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>

#include "platform/YPlatformError.h"

namespace yplatform {

namespace {

std::atomic<uint64_t> gSystemCalls{0};
std::atomic<int> gRefusal{0};

// munmap needs the length that VirtualFree-style callers do not keep: the size of each live
// reservation, by base.
std::mutex gReservationsLock;
std::map<void*, size_t>& Reservations() {
  static std::map<void*, size_t> reservations;
  return reservations;
}

bool TakeRefusal() noexcept {
  // The exchange reads and clears in one step, so one refusal fails just one call even when two
  // threads ask together.
  const int refusal = gRefusal.exchange(0, std::memory_order_relaxed);
  if (refusal == 0) return false;
  SetLastErrorCode(refusal);
  return true;
}

}  // namespace

int64_t GetMemoryPageSize() noexcept { return static_cast<int64_t>(sysconf(_SC_PAGESIZE)); }

void* ReserveMemory(int64_t size) noexcept {
  if (size <= 0) {
    SetLastErrorCode(EINVAL);
    return nullptr;
  }
  gSystemCalls.fetch_add(1, std::memory_order_relaxed);
  void* base = mmap(nullptr, static_cast<size_t>(size), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) {
    CaptureLastError();
    return nullptr;
  }
  try {
    std::lock_guard<std::mutex> guard(gReservationsLock);
    Reservations()[base] = static_cast<size_t>(size);
  } catch (...) {
    // Without a record ReleaseMemory could not find the length, so the new mapping is undone at
    // once.
    munmap(base, static_cast<size_t>(size));
    SetLastErrorCode(ENOMEM);
    return nullptr;
  }
  return base;
}

bool CommitMemory(void* address, int64_t size) noexcept {
  // A refused call returns before the counter moves, since the system is not asked.
  if (TakeRefusal()) return false;
  gSystemCalls.fetch_add(1, std::memory_order_relaxed);
  if (mprotect(address, static_cast<size_t>(size), PROT_READ | PROT_WRITE) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

bool DecommitMemory(void* address, int64_t size) noexcept {
  if (TakeRefusal()) return false;
  gSystemCalls.fetch_add(1, std::memory_order_relaxed);
  // MADV_DONTNEED drops the pages of a private mapping at once; PROT_NONE makes a stray access
  // past the committed part fault instead of silently committing a zero page again.
  if (madvise(address, static_cast<size_t>(size), MADV_DONTNEED) != 0 ||
      mprotect(address, static_cast<size_t>(size), PROT_NONE) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

void ReleaseMemory(void* base) noexcept {
  if (base == nullptr) return;
  size_t size = 0;
  {
    std::lock_guard<std::mutex> guard(gReservationsLock);
    auto found = Reservations().find(base);
    if (found == Reservations().end()) return;
    size = found->second;
    // The entry goes before the munmap: once unmapped, the same base may be handed to another
    // thread's ReserveMemory, and erasing later would remove that new record.
    Reservations().erase(found);
  }
  gSystemCalls.fetch_add(1, std::memory_order_relaxed);
  munmap(base, size);
}

uint64_t MemorySystemCallCount() noexcept { return gSystemCalls.load(std::memory_order_relaxed); }

void RefuseNextMemoryChangeForTest(int errorCode) noexcept { gRefusal.store(errorCode, std::memory_order_relaxed); }

}  // namespace yplatform
