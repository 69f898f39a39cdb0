// The 32-byte-aligned heap behind the framework's vector arrays.
//
// Blocks carry their size in a hidden header, so a block can be reallocated (content kept up to
// the smaller size) like a plain heap block. Blocks from here are released only with AlignedFree.
#pragma once

#include <cstddef>

inline constexpr size_t kAlignedHeapAlignment = 32;

// A block of at least bytes bytes whose address is a multiple of 32; bytes 0 gives a valid block.
// Throws std::bad_alloc when the heap is exhausted.
void* AlignedAllocate(size_t bytes);
// Resizes a block (null allocates); the first min(old, new) bytes are kept, the address may change.
// On failure the old block is left untouched and std::bad_alloc is thrown.
void* AlignedReallocate(void* block, size_t bytes);
// Releases a block; null does nothing.
void AlignedFree(void* block) noexcept;
// The size that the block was last allocated or reallocated with.
size_t AlignedBlockSize(const void* block) noexcept;
