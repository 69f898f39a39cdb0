// MergeSortArray: the one stable merge sort behind every array sort of the framework
// (YStringArray::Sort, YEnvelopePointList::Sort, YEnvelopePointCopies::Sort).
//
// Bottom-up: runs of width 1, 2, 4, ... are merged pairwise between the array and a scratch area,
// the right-hand element taken only when it is strictly before the left-hand one, so equal elements
// keep their order. Elements are moved as raw bytes: a YString record moves without touching its
// reference count, which is why T need not be trivially copyable (it must only be relocatable).
//
// Scratch memory. Host threads may run on small stacks, so at most kStackScratchBytes of scratch go
// on the stack. Larger areas, up to kThreadScratchBytes, come from a block kept per thread and reused,
// so a thread that sorts repeatedly allocates once; only still larger sorts allocate (and free) a
// block per call. Where the scratch lives never changes the result.
//
//   MergeSortArray(names, count, [](const YString& right, const YString& left) {
//     return CompareStringsFolded(right, left) < 0;   // take right only when strictly before
//   });
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ymergesort_detail {

inline constexpr size_t kStackScratchBytes = 16384;
inline constexpr size_t kThreadScratchBytes = 204800;

// A scratch area of at least bytes bytes (above kStackScratchBytes): the calling thread's kept block
// when it is free and the size is within kThreadScratchBytes, else a block of its own. Throws
// std::bad_alloc.
class HeapScratch {
 public:
  explicit HeapScratch(size_t bytes);
  ~HeapScratch();
  HeapScratch(const HeapScratch&) = delete;
  HeapScratch& operator=(const HeapScratch&) = delete;
  void* Data() const noexcept { return data_; }

 private:
  void* data_;
  bool threadBlock_;
};

// The size of the calling thread's kept block (0 before its first large sort); for tests.
size_t ThreadScratchSize() noexcept;

template <class T, class Before>
void MergePasses(T* items, T* scratch, int32_t count, Before& before) {
  T* from = items;
  T* to = scratch;
  for (int32_t width = 1; width < count; width *= 2) {
    for (int32_t low = 0; low < count; low += 2 * width) {
      const int32_t middle = count - low > width ? low + width : count;
      const int32_t high = count - middle > width ? middle + width : count;
      int32_t i = low;
      int32_t j = middle;
      int32_t k = low;
      while (i < middle && j < high) {
        const int32_t take = before(from[j], from[i]) ? j++ : i++;
        std::memcpy(static_cast<void*>(to + k++), static_cast<const void*>(from + take), sizeof(T));
      }
      // The rest of one run (or a run without a partner) moves in one piece.
      if (i < middle) std::memcpy(static_cast<void*>(to + k), static_cast<const void*>(from + i), (middle - i) * sizeof(T));
      if (j < high) std::memcpy(static_cast<void*>(to + k), static_cast<const void*>(from + j), (high - j) * sizeof(T));
    }
    T* swap = from;
    from = to;
    to = swap;
  }
  if (from != items) std::memcpy(static_cast<void*>(items), static_cast<const void*>(from), static_cast<size_t>(count) * sizeof(T));
}

}  // namespace ymergesort_detail

// Sorts count elements in place, ascending: before(a, b) tells whether a must come strictly before b.
// before must not throw (elements are in flight between the two areas while it runs).
template <class T, class Before>
void MergeSortArray(T* items, int32_t count, Before before) {
  if (count < 2) return;
  const size_t bytes = static_cast<size_t>(count) * sizeof(T);
  if (bytes <= ymergesort_detail::kStackScratchBytes) {
    alignas(32) unsigned char stack[ymergesort_detail::kStackScratchBytes];
    ymergesort_detail::MergePasses(items, reinterpret_cast<T*>(stack), count, before);
  } else {
    ymergesort_detail::HeapScratch scratch(bytes);
    ymergesort_detail::MergePasses(items, static_cast<T*>(scratch.Data()), count, before);
  }
}

// Sorts count pointers in place, stably, by compare(a, b): negative when a goes before b, positive
// when after, 0 when either order will do (the earlier stays first). MergeSortArray does the work,
// so up to 25,599 pointers sort without the heap once the thread has sorted that many before.
//
//   SortPointerArrayStable(children.data(), count, &CompareSortIndex);
template <class T>
void SortPointerArrayStable(T** items, int32_t count, int (*compare)(const T*, const T*) noexcept) {
  MergeSortArray(items, count, [compare](const T* right, const T* left) { return compare(left, right) > 0; });
}
