#include "core/containers/YMergeSort.h"

#include <cstdlib>
#include <new>

#include "platform/YAlignedHeap.h"

namespace ymergesort_detail {

namespace {

// The calling thread's kept scratch block. It grows to the largest size asked for (at most
// kThreadScratchBytes) and is freed when the thread ends. busy guards against a comparison that
// itself sorts on the same thread: the inner sort then takes a block of its own.
struct ThreadScratch {
  void* block = nullptr;
  size_t size = 0;
  bool busy = false;
  ~ThreadScratch() { AlignedFree(block); }
};

thread_local ThreadScratch tScratch;

}  // namespace

HeapScratch::HeapScratch(size_t bytes) : data_(nullptr), threadBlock_(false) {
  ThreadScratch& kept = tScratch;
  if (bytes <= kThreadScratchBytes && !kept.busy) {
    if (kept.size < bytes) {
      // Grown straight to the largest kept size: a thread sorts a few sizes, and this way it
      // allocates at most once.
      void* block = AlignedAllocate(kThreadScratchBytes);
      AlignedFree(kept.block);
      kept.block = block;
      kept.size = kThreadScratchBytes;
    }
    kept.busy = true;
    data_ = kept.block;
    threadBlock_ = true;
  } else {
    data_ = AlignedAllocate(bytes);
  }
}

HeapScratch::~HeapScratch() {
  if (threadBlock_) {
    tScratch.busy = false;
  } else {
    AlignedFree(data_);
  }
}

size_t ThreadScratchSize() noexcept { return tScratch.size; }

}  // namespace ymergesort_detail
