// Private blocks for large data that is written once and then read (a whole file taken into
// memory). Large blocks come straight from the system, aligned to 2 MiB and marked for transparent
// huge pages: filling them then costs one page fault per 2 MiB instead of one per 4 KiB, which on a
// virtual machine is the larger part of taking in a big file. Smaller blocks come from the heap.
#pragma once

#include <cstdint>

namespace yplatform {

// Blocks of at least this size are mapped from the system; smaller ones use the heap.
inline constexpr int64_t kBulkMappedThreshold = int64_t{4} << 20;

// A block of size bytes (size > 0); null on failure, with the error recorded (ENOMEM).
void* AllocateBulkMemory(int64_t size) noexcept;
// Frees a block from AllocateBulkMemory; size must be the size it was allocated with. Null is ignored.
void FreeBulkMemory(void* block, int64_t size) noexcept;

}  // namespace yplatform
