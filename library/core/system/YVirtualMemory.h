// Reserved virtual memory whose committed part grows and shrinks in place, so that a sample buffer
// can grow to its largest length without moving its samples.
//
//   void* base = ReserveVirtualMemory(largest + 16);     // address space only
//   ResizeVirtualMemory(base, 0, size);                  // commit what is needed now
//   ResizeVirtualMemory(base, size, larger);             // grows in place, data stays
//   FreeVirtualMemory(base);
//
// The caller keeps the base and the committed size. Sizes are taken up to whole pages. Any thread.
#pragma once

#include <cstdint>

// The system's page size, asked of the system once.
int64_t GetVirtualMemoryPageSize() noexcept;

// Reserves size bytes (raised to whole pages) of address space, committing nothing. Null when
// size <= 0 (without asking the system) or when the system refuses.
void* ReserveVirtualMemory(int64_t size) noexcept;

// Commits or releases pages at the end of the committed part so that newSize bytes are committed.
// Nothing happens when both sizes come to the same number of pages. Throws "Error reallocating
// virtual memory: " plus the system's text when the system refuses; the committed part then stays
// as it was.
void ResizeVirtualMemory(void* base, int64_t oldSize, int64_t newSize);

// Releases the whole reservation; null is ignored.
void FreeVirtualMemory(void* base) noexcept;
