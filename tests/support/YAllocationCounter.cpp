// The allocation probe of the core and model test programs: operator new counts the calls of a
// thread that armed it and otherwise forwards to the C library like the default one. (The dsp test
// program has its own probe, which also counts lock calls.)
#include <cstdlib>
#include <new>

#include "support/YAllocationCounter.h"

namespace {
thread_local bool tCountAllocations = false;
thread_local int64_t tAllocations = 0;
thread_local int64_t tFailAfter = -1;

// Out of line, so the compiler does not pair a visible malloc with a visible free.
[[gnu::noinline]] void* CountedAllocate(std::size_t size) {
  if (tCountAllocations) ++tAllocations;
  if (tFailAfter >= 0 && tFailAfter-- == 0) throw std::bad_alloc();
  void* block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
[[gnu::noinline]] void Release(void* block) noexcept { std::free(block); }
}  // namespace

// The whole unaligned family, so that no block is taken by one allocator and given back to another
// (the library's temporary sort buffers use the nothrow form).
void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

namespace test_support {

void FailAllocationAfter(int64_t count) { tFailAfter = count; }

int64_t CountAllocations(const std::function<void()>& body) {
  tAllocations = 0;
  tCountAllocations = true;
  body();
  tCountAllocations = false;
  return tAllocations;
}

}  // namespace test_support
