// Wraps the allocator by defining its entry points in the program, which every library of the
// process then calls, and forwarding to the next definition (the C library's, or a sanitizer's
// that wraps it in turn). The next definitions are looked up on first use; the look-up itself may
// allocate, which a small static arena serves.
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/YHeapPeak.h"

namespace {

using MallocFn = void* (*)(size_t);
using FreeFn = void (*)(void*);
using CallocFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);
using MemalignFn = void* (*)(size_t, size_t);
using PosixMemalignFn = int (*)(void**, size_t, size_t);

struct YNextAllocator {
  MallocFn malloc = nullptr;
  FreeFn free = nullptr;
  CallocFn calloc = nullptr;
  ReallocFn realloc = nullptr;
  MemalignFn memalign = nullptr;
  MemalignFn alignedAlloc = nullptr;
  PosixMemalignFn posixMemalign = nullptr;
};

YNextAllocator gNext;
// Set during the look-ups: an allocation made by dlsym returns from Resolve at once, finds gNext
// still empty and is served from the arena instead of recursing.
bool gResolving = false;
alignas(64) unsigned char gArena[16384];
size_t gArenaUsed = 0;

bool InArena(const void* p) noexcept { return p >= gArena && p < gArena + sizeof(gArena); }

void* ArenaAllocate(size_t size) noexcept {
  // Rounds the start up to a multiple of 64: with 70 bytes used, (70 + 63) & ~63 gives 128. Arena
  // space is never reclaimed.
  const size_t at = (gArenaUsed + 63) & ~size_t{63};
  if (at + size > sizeof(gArena)) return nullptr;
  gArenaUsed = at + size;
  return gArena + at;
}

void Resolve() noexcept {
  if (gNext.malloc != nullptr || gResolving) return;
  gResolving = true;
  YNextAllocator next;
  next.malloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
  next.free = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
  next.calloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
  next.realloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
  next.memalign = reinterpret_cast<MemalignFn>(dlsym(RTLD_NEXT, "memalign"));
  next.alignedAlloc = reinterpret_cast<MemalignFn>(dlsym(RTLD_NEXT, "aligned_alloc"));
  next.posixMemalign = reinterpret_cast<PosixMemalignFn>(dlsym(RTLD_NEXT, "posix_memalign"));
  // Published in one go after the last look-up, so gNext.malloc stays null, and calls keep going
  // to the arena, while dlsym still runs.
  gNext = next;
  gResolving = false;
}

// Kept per thread, so counting needs no lock and allocations of other threads leave the figures
// alone.
thread_local bool tArmed = false;
thread_local int64_t tHeld = 0;
thread_local int64_t tPeak = 0;
thread_local int64_t tLargest = 0;

void Request(size_t size) noexcept {
  if (tArmed) tLargest = std::max(tLargest, static_cast<int64_t>(size));
}

void Count(void* block) noexcept {
  if (!tArmed || block == nullptr) return;
  // Both Count and Uncount use the usable size, so a block takes off exactly what it added, even
  // when the allocator rounded the request up.
  tHeld += static_cast<int64_t>(malloc_usable_size(block));
  tPeak = std::max(tPeak, tHeld);
}

void Uncount(void* block) noexcept {
  // Freeing a block taken before arming drives tHeld below zero: after -1000, a new block of 500
  // gives -500 and the peak stays 0.
  if (tArmed && block != nullptr) tHeld -= static_cast<int64_t>(malloc_usable_size(block));
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
  Resolve();
  if (gNext.malloc == nullptr) return ArenaAllocate(size);
  Request(size);
  void* block = gNext.malloc(size);
  Count(block);
  return block;
}

void free(void* block) noexcept {
  // Arena blocks did not come from the next allocator, so its free must not get them; they are
  // simply abandoned.
  if (block == nullptr || InArena(block)) return;
  Resolve();
  // Has to precede the free, since the usable size can be read only from a live block.
  Uncount(block);
  gNext.free(block);
}

void* calloc(size_t count, size_t size) noexcept {
  Resolve();
  if (gNext.calloc == nullptr) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return ArenaAllocate(count * size);  // static, so already zero
  }
  // An overflowing product would record a wrapped, meaningless size, so it is left out and the
  // next calloc decides on the call. Testing size for 0 first avoids the division by zero.
  if (size == 0 || count <= SIZE_MAX / size) Request(count * size);
  void* block = gNext.calloc(count, size);
  Count(block);
  return block;
}

void* realloc(void* block, size_t size) noexcept {
  Resolve();
  if (InArena(block)) {
    void* moved = malloc(size);
    // The arena keeps no block sizes, so the copy is bounded by the new size and the arena's end,
    // not by the old block's length.
    if (moved != nullptr) std::memcpy(moved, block, std::min<size_t>(size, gArena + sizeof(gArena) - static_cast<unsigned char*>(block)));
    return moved;
  }
  Request(size);
  // Read beforehand, because block may no longer exist once realloc returns.
  const int64_t before = block != nullptr && tArmed ? static_cast<int64_t>(malloc_usable_size(block)) : 0;
  void* moved = gNext.realloc(block, size);
  // A failed realloc leaves the old block allocated, so tHeld must not change. A null result for
  // size 0 counts as a free. Growing from 100 to 300 usable bytes raises tHeld by 200; a moment
  // when both blocks exist during a move is not seen.
  if (moved != nullptr || size == 0) {
    tHeld -= before;
    Count(moved);
  }
  return moved;
}

void* memalign(size_t alignment, size_t size) noexcept {
  Resolve();
  Request(size);
  void* block = gNext.memalign(alignment, size);
  Count(block);
  return block;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
  Resolve();
  Request(size);
  void* block = gNext.alignedAlloc(alignment, size);
  Count(block);
  return block;
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  Resolve();
  Request(size);
  const int result = gNext.posixMemalign(out, alignment, size);
  // On failure the result code tells, and *out may hold no valid block to measure.
  if (result == 0) Count(*out);
  return result;
}

}  // extern "C"

namespace test_support {

int64_t PeakHeapBytes(const std::function<void()>& body) {
  // Disarms during unwinding too. Calls must not nest on a thread: an inner one would zero the
  // outer one's figures and leave it disarmed.
  struct Disarm {
    ~Disarm() { tArmed = false; }
  } disarm;
  tHeld = 0;
  tPeak = 0;
  tArmed = true;
  body();
  tArmed = false;
  return tPeak;
}

int64_t LargestHeapRequest(const std::function<void()>& body) {
  struct Disarm {
    ~Disarm() { tArmed = false; }
  } disarm;
  tHeld = 0;
  // tPeak may still rise during this run, which does no harm because PeakHeapBytes zeroes it
  // before arming.
  tLargest = 0;
  tArmed = true;
  body();
  tArmed = false;
  return tLargest;
}

}  // namespace test_support
