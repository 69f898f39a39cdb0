// Reserved address space whose committed part grows and shrinks in place. A reservation is
// inaccessible (PROT_NONE, no swap reserved) until pages are committed; decommitting returns the
// pages to the system and makes them inaccessible again. Failing calls record the system error for
// the calling thread (YPlatformError.h).
#pragma once

#include <cstdint>

namespace yplatform {

// The system's page size in bytes.
int64_t GetMemoryPageSize() noexcept;

// Reserves size bytes (a positive multiple of the page size) of address space and commits nothing.
// Null on failure. The size is recorded so that ReleaseMemory needs only the base.
void* ReserveMemory(int64_t size) noexcept;
// Makes [address, address + size) readable and writable; false on failure.
bool CommitMemory(void* address, int64_t size) noexcept;
// Gives the pages of [address, address + size) back and makes them inaccessible; their contents
// are gone (a later commit reads zeros). False on failure.
bool DecommitMemory(void* address, int64_t size) noexcept;
// Releases a whole reservation made by ReserveMemory; null and unknown bases are ignored.
void ReleaseMemory(void* base) noexcept;

// Test hooks: the number of reserve, commit, decommit and release calls made of the system so far,
// and a refusal for the next commit or decommit (that call then fails with errorCode without
// asking the system; 0 clears a pending refusal).
uint64_t MemorySystemCallCount() noexcept;
void RefuseNextMemoryChangeForTest(int errorCode) noexcept;

}  // namespace yplatform
