// YDelayLine: a delay of a whole number of samples whose length may change while it runs (latency
// compensation, look-ahead, modulator delays). A change of length stretches or squeezes the stored
// signal over the new length (ResampleLinear) instead of cutting it or padding it with silence.
//
//   YDelayLine line;
//   line.SetLength(latency);                 // set-up: may allocate
//   line.Process(input, output, count);      // audio thread: every output is the input Length earlier
//
// A requested length of 0 or less turns the delay off: the ring keeps one sample and Process passes
// blocks through unchanged. Process and ProcessInPlace never allocate; SetLength may. One thread at a
// time; nothing locks.
//
// YDelayLineArray holds one line per channel: two lines inside the owner, a heap block beyond two.
#pragma once

#include <cstdint>
#include <new>

#include "dsp/memory/YAlignedArray.h"

class YDelayLine {
 public:
  // Sets the delay in samples; the ring is max(delay, 1) long. Returns whether that length changed.
  // The delay itself is always stored: SetLength(1) then SetLength(0) keeps the ring and turns the
  // delay off. Throws std::bad_alloc when the ring cannot grow, with the line unchanged.
  bool SetLength(int32_t delay);
  // For a latency line whose contents do not matter: a new length n (false, nothing done, when n is
  // the current length) becomes the requested length, the length max(n, 1), the ring exactly that
  // long below 3 and a power of two long beyond (a new block when it grows or, shrinking, when its
  // capacity differs), the position 0 and the history silence. Throws std::bad_alloc with the line
  // unchanged.
  bool SetLengthReset(int32_t n);
  // A detector delay whose history restarts with every change of length: SetLengthReset's rules
  // (false with the samples kept when n is the current length; below 2 the length is 1).
  bool SetLengthCleared(int32_t n) { return SetLengthReset(n); }
  // As SetLength, except that a shorter length never gives storage back: a delay that automation
  // moves up and down allocates only for a line longer than any before (or than Reserve made room
  // for).
  bool SetLengthKeepingStorage(int32_t delay);
  // Room for a line of length samples, so that a later SetLengthKeepingStorage up to it allocates
  // nothing; the delay and its signal stay. Throws std::bad_alloc with the line unchanged.
  void Reserve(int32_t length);
  // Samples the line can hold without allocating.
  int32_t GetReservedLength() const noexcept { return buffer_.GetLength(); }
  // Writes src delayed by the length into dst (count of 0 or less: nothing). dst may be src.
  void Process(const float* src, float* dst, int32_t count) noexcept;
  void ProcessInPlace(float* buffer, int32_t count) noexcept;
  // Stores count samples of src as Process would, without reading the delayed ones: the ring keeps
  // the dry history of a path that is not heard now. With count at least the length, the ring holds
  // the last length samples and the position is 0.
  void WriteHistory(const float* src, int32_t count) noexcept;
  // Rotates the ring so that the oldest sample is at index 0.
  void Linearize() noexcept;
  // Silence: every stored sample becomes 0.
  void ZeroHistory() noexcept;

  int32_t GetLength() const noexcept { return length_; }
  int32_t GetRequestedLength() const noexcept { return requestedLength_; }
  int32_t GetPosition() const noexcept { return position_; }
  // The ring in slot order: GetLength() samples from GetPosition() on (wrapping) are the oldest first.
  const float* GetData() const noexcept { return buffer_.GetData(); }
  int32_t GetCapacity() const noexcept { return buffer_.GetCapacity(); }

 private:
  // Reads count (at most the length) delayed samples into dst and stores count samples of src in
  // their place. src and dst must not overlap.
  void Exchange(const float* src, float* dst, int32_t count) noexcept;

  YAlignedArray<float> buffer_;
  int32_t length_ = 0;
  int32_t requestedLength_ = 0;
  int32_t position_ = 0;
};

// Delay lines, one per channel: up to two inside the array, a heap block beyond. Lines are moved, not
// copied, when the storage changes; because the storage may be inside the array, the array itself is
// neither copied nor moved.
class YDelayLineArray {
 public:
  static constexpr int32_t kInlineCount = 2;

  YDelayLineArray() noexcept = default;
  YDelayLineArray(const YDelayLineArray&) = delete;
  YDelayLineArray& operator=(const YDelayLineArray&) = delete;
  ~YDelayLineArray();

  // n lines: new ones are constructed empty (length 0), dropped ones free their storage. The
  // capacity only grows here. Throws std::bad_alloc with the array unchanged.
  void Resize(int32_t n);
  // The storage for c lines (c at least the count): above 2 a heap block of exactly c, otherwise the
  // inline pair; the lines are kept. Throws std::bad_alloc with the array unchanged.
  void ReserveSmallArray(int32_t c);
  // Keeps the first n lines (n below 0 counts as 0; nothing for n at or above the count): the dropped
  // lines free their storage, and the capacity becomes n up to 2 and the next power of two beyond
  // (0 frees the block). Moving to a smaller block may throw std::bad_alloc, with the lines dropped
  // and the larger block kept.
  void Truncate(int32_t n);

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool IsInline() const noexcept { return items_ == InlineItems(); }
  YDelayLine& operator[](int32_t i) noexcept { return items_[i]; }
  const YDelayLine& operator[](int32_t i) const noexcept { return items_[i]; }

 private:
  YDelayLine* InlineItems() noexcept { return reinterpret_cast<YDelayLine*>(inline_); }
  const YDelayLine* InlineItems() const noexcept { return reinterpret_cast<const YDelayLine*>(inline_); }

  YDelayLine* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  alignas(YDelayLine) unsigned char inline_[kInlineCount * sizeof(YDelayLine)];
};
