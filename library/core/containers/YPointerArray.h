// YPointerArray: a growable array of pointers to objects it owns.
//
// Controls' captions, named string lists, search-query groups and spectral frame records live in
// these. The array owns what its slots point to: removal and clearing destroy the objects (through
// `delete`, so a virtual destructor is honoured) unless the caller passes YKeep::Keep to say it has
// taken them over. Slots may hold null. The storage is a plain heap block of pointers.
//
//   YPointerArray<YNamedStringList> lists;
//   lists.Add(new YNamedStringList);                   // the array owns it now
//   lists.DeleteAt(0, YKeep::Destroy, YShrink::Yes);   // destroyed, storage freed
//
// The second template argument says how a dropped element is disposed of: deleted (the default),
// freed as a plain heap block (YFreeBlock, for arrays of std::malloc'd buffers) or not at all
// (YForgetObject, for lists of objects someone else owns, such as a source's receivers).
//
//   YPointerArray<float, YFreeBlock> rows;
//   rows.Resize(4, false, [] { return static_cast<float*>(std::calloc(1024, sizeof(float))); });
//   DeleteAllBlocks(rows);                                        // freed, storage too
//
// One thread at a time. DeleteAt and RemoveAt throw "Index out of range." (code 0) before changing
// anything.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// Whether removal destroys the element (Destroy) or leaves it to the caller, who took it over (Keep).
enum class YKeep : uint8_t { Destroy, Keep };
// Whether removal gives storage back down to the next power of two.
enum class YShrink : uint8_t { No, Yes };
// Whether clearing frees the storage or keeps it for the next fill.
enum class YFreeStorage : uint8_t { No, Yes };

namespace yarray_detail {

// The capacity before one element is added to an array of count elements. threshold is 2, or the
// inline room when that is larger: below it the index needed is count itself, from it on count with
// every bit below its highest set bit set, so that the capacity runs 1, 2, 4, 8, ... (threshold 4: 1,
// 2, 3, 4, 8, ...). capacity itself when the index is below it. Every growing array asks here.
inline int32_t GrownCapacity(int32_t count, int32_t capacity, int32_t threshold = 2) noexcept {
  uint32_t t = static_cast<uint32_t>(count);
  if (count >= threshold) {
    t |= t >> 1;
    t |= t >> 2;
    t |= t >> 4;
    t |= t >> 8;
    t |= t >> 16;
  }
  return static_cast<int32_t>(t) >= capacity ? static_cast<int32_t>(t) + 1 : capacity;
}

// The capacity kept after a shrinking removal or a truncation to count elements: count itself up to
// room (2 unless an inline array keeps its own room), else the smallest power of two not below it.
// Counts beyond 2^30 have no power of two in int32: they keep exactly what they hold.
inline int32_t ShrunkCapacity(int32_t count, int32_t room = 2) noexcept {
  if (count <= room) return count < 0 ? 0 : count;
  if (count > (1 << 30)) return count;
  uint32_t c = 1;
  while (c < static_cast<uint32_t>(count)) c <<= 1;
  return static_cast<int32_t>(c);
}

// Plain heap storage of bytes; throws std::bad_alloc and leaves block as it was on failure.
void* ReallocateStorage(void* block, size_t bytes);

// Throws the YException "Index out of range." (code 0, empty context).
[[noreturn]] void ThrowIndexOutOfRange();

}  // namespace yarray_detail

// How an array disposes of the elements it drops.
struct YDeleteObject {
  template <class T>
  void operator()(T* item) const noexcept {
    delete item;
  }
};
struct YFreeBlock {
  void operator()(void* block) const noexcept { std::free(block); }
};
struct YForgetObject {
  void operator()(const void*) const noexcept {}
};

template <class T, class Dispose = YDeleteObject>
class YPointerArray {
 public:
  YPointerArray() noexcept = default;
  YPointerArray(const YPointerArray&) = delete;
  YPointerArray& operator=(const YPointerArray&) = delete;
  YPointerArray(YPointerArray&& other) noexcept
      : items_(std::exchange(other.items_, nullptr)),
        capacity_(std::exchange(other.capacity_, 0)),
        count_(std::exchange(other.count_, 0)) {}
  ~YPointerArray() { Clear(YKeep::Destroy, YFreeStorage::Yes); }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  // The slots; null while nothing is allocated.
  T** Items() const noexcept { return items_; }
  T* operator[](int32_t index) const noexcept { return items_[index]; }

  // Appends a slot holding item (null allowed); the array owns the object from here on. When growing
  // fails the array is unchanged and std::bad_alloc is thrown: the caller still owns item.
  void Add(T* item) {
    const int32_t capacity = yarray_detail::GrownCapacity(count_, capacity_);
    if (capacity != capacity_) SetStorage(capacity);
    items_[count_++] = item;
  }
  // As Add, but a full array grows by exactly one slot: for arrays that change size only on
  // configuration changes, where doubling would only hold memory.
  void AddGrowingByOne(T* item) {
    if (count_ == capacity_) SetStorage(capacity_ + 1);
    items_[count_++] = item;
  }

  // Inserts item at index (clamped to 0 .. count), the later slots moving up by one, and returns the
  // index used. The storage grows as Add's does. When growing fails the array is unchanged and
  // std::bad_alloc is thrown: the caller still owns item.
  int32_t InsertAt(int32_t index, T* item) {
    const int32_t capacity = yarray_detail::GrownCapacity(count_, capacity_);
    if (capacity != capacity_) SetStorage(capacity);
    const int32_t at = index < 0 ? 0 : (index > count_ ? count_ : index);
    std::memmove(static_cast<void*>(items_ + at + 1), items_ + at, static_cast<size_t>(count_ - at) * sizeof(T*));
    items_[at] = item;
    ++count_;
    return at;
  }

  // Sets the storage to exactly capacity slots (never below the count; 0 frees it), for copies
  // that size their storage by their own rule. Throws std::bad_alloc, the array then unchanged.
  void SetCapacity(int32_t capacity) { SetStorage(capacity < count_ ? count_ : capacity); }

  // Index of the first slot holding item, or -1.
  [[nodiscard]] int32_t IndexOf(const T* item) const noexcept {
    for (int32_t i = 0; i < count_; ++i) {
      if (items_[i] == item) return i;
    }
    return -1;
  }

  // Removes the slot at index without disposing of its element (the caller keeps it).
  void RemoveAt(int32_t index, YShrink shrink) { DeleteAt(index, YKeep::Keep, shrink); }

  // Removes the slot at index, destroying its object unless keep says the caller has it.
  void DeleteAt(int32_t index, YKeep keep, YShrink shrink) {
    if (index < 0 || index >= count_) yarray_detail::ThrowIndexOutOfRange();
    if (items_[index] != nullptr) {
      if (keep == YKeep::Destroy) Dispose{}(items_[index]);
      items_[index] = nullptr;
    }
    --count_;
    std::memmove(static_cast<void*>(items_ + index), items_ + index + 1, static_cast<size_t>(count_ - index) * sizeof(T*));
    if (shrink == YShrink::Yes) SetStorage(yarray_detail::ShrunkCapacity(count_));
  }

  // Empties the array: every object is destroyed (or, with keep, only let go); the storage is kept
  // for the next fill unless freeStorage says otherwise.
  void Clear(YKeep keep, YFreeStorage freeStorage) noexcept {
    if (items_ != nullptr) {
      for (int32_t i = 0; i < count_; ++i) {
        if (items_[i] == nullptr) continue;
        if (keep == YKeep::Destroy) Dispose{}(items_[i]);
        items_[i] = nullptr;
      }
      if (freeStorage == YFreeStorage::Yes) {
        std::free(items_);
        items_ = nullptr;
        capacity_ = 0;
      }
    }
    count_ = 0;
  }

  // Drops the slots from newCount on (a negative count drops all) and shrinks the storage to the
  // removal rule's capacity; a count above the current one changes nothing.
  void Truncate(int32_t newCount, YKeep keep) {
    if (newCount > count_) return;
    const int32_t kept = newCount < 0 ? 0 : newCount;
    for (int32_t i = kept; i < count_; ++i) {
      if (items_[i] == nullptr) continue;
      if (keep == YKeep::Destroy) Dispose{}(items_[i]);
      items_[i] = nullptr;
    }
    count_ = kept;
    SetStorage(yarray_detail::ShrunkCapacity(kept));
  }

  // Brings the array to newCount elements. Missing ones are made by make() (returning a new T*) and
  // appended one at a time, each growing a full array by one slot; a make() or growth that throws
  // leaves the elements made so far. Fewer elements are dropped (and disposed of) only with
  // allowShrink; without it a larger array stays as it is.
  template <class Make>
  void Resize(int32_t newCount, bool allowShrink, Make&& make) {
    if (newCount < count_) {
      if (allowShrink) Truncate(newCount, YKeep::Destroy);
      return;
    }
    while (count_ < newCount) {
      if (count_ == capacity_) SetStorage(capacity_ + 1);
      items_[count_] = make();
      ++count_;
    }
  }

 private:
  void SetStorage(int32_t capacity) {
    if (capacity == capacity_) return;
    if (capacity == 0) {
      std::free(items_);
      items_ = nullptr;
    } else {
      items_ = static_cast<T**>(yarray_detail::ReallocateStorage(items_, static_cast<size_t>(capacity) * sizeof(T*)));
    }
    capacity_ = capacity;
  }

  T** items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

// Frees every element of an array of plain blocks, then its storage: capacity and count 0.
template <class T>
void DeleteAllBlocks(YPointerArray<T, YFreeBlock>& blocks) noexcept {
  blocks.Clear(YKeep::Destroy, YFreeStorage::Yes);
}
