// YMIDINoteEventArray: a growable array of note records, the arpeggiator's queue of note-offs that
// fall into later blocks. Storage is 32-byte aligned (YAlignedArray); the capacity grows to the next
// power of two above the count only when the array is full, so a queue reserved up front never
// allocates on the audio thread.
//
//   YMIDINoteEventArray queue;
//   queue.Reserve(1024);                  // at construction
//   queue.Append(noteOff);                // audio thread: no allocation below 1024 records
//   queue.RemoveAt(0, false);             // the first record leaves, the others move down
//
// Throws: RemoveAt outside 0 ... count - 1 throws "Index out of range." (code 0); growth may throw
// std::bad_alloc with the array unchanged. Threads: one thread at a time.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"
#include "model/midi/YMIDIProcessor.h"

class YMIDINoteEventArray {
 public:
  int32_t GetCount() const noexcept { return items_.GetLength(); }
  int32_t GetCapacity() const noexcept { return items_.GetCapacity(); }
  YMIDINoteEvent& operator[](int32_t i) noexcept { return items_[i]; }
  const YMIDINoteEvent& operator[](int32_t i) const noexcept { return items_[i]; }

  // Capacity of at least capacity records (never shrinks).
  void Reserve(int32_t capacity);
  // Full: the capacity becomes the next power of two above the count first.
  void Append(const YMIDINoteEvent& event);
  // Removes the record at index, moving the later ones down; with shrink the capacity becomes the
  // smallest power of two that holds the remaining count (no storage at count 0).
  void RemoveAt(int32_t index, bool shrink);
  // Count 0; the storage stays.
  void Clear() noexcept { items_.SetLength(0); }
  // By sample offset, ties by channel; equal records keep their order (insertion sort: the queue is
  // short and nearly sorted, and this allocates nothing).
  void SortByOffset() noexcept;

 private:
  YAlignedArray<YMIDINoteEvent> items_;
};
