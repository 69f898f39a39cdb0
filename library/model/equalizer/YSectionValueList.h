// YSectionValueList: per cache index of the dynamic-band equalizer, the gain in dB each channel
// reached at the end of the last processed block, which the next update designs the copy at. Ten
// entries live inside the list and each entry keeps two values (stereo) inside itself, so the usual
// equalizer never touches the heap for them; more entries or channels use 32-byte-aligned blocks.
//
//   YSectionValueList values;
//   values.Resize(3, 2);                 // three entries of two values, new values 0
//   values[1][0] = -3.5;                 // the processing writes them
//   SetPointerArrayListCapacity(values, 16);   // the entries move to the heap, values kept
//
// Entries point into themselves while their values are inline, and are re-pointed whenever the
// list moves them. Neither copied nor moved. One thread at a time; the update and the block
// processing share it under the equalizer's lock.
#pragma once

#include <cstdint>

// One entry: a channel's value each.
struct YSectionValues {
  static constexpr int32_t kInlineValues = 2;

  double* Values = nullptr;  // Inline at capacity 1 or 2, a 32-byte-aligned block above, null at 0
  int32_t Capacity = 0;
  int32_t Count = 0;
  double Inline[kInlineValues] = {};

  double& operator[](int32_t i) const noexcept { return Values[i]; }
  // count values: the capacity count up to 2, else the next power of two; the values up to the
  // smaller count stay, new ones are 0. Throws std::bad_alloc with the entry unchanged.
  void Resize(int32_t count);
  // Frees the heap block: no values.
  void Release() noexcept;
  void RepointInlineStorage() noexcept {
    if (Capacity >= 1 && Capacity <= kInlineValues) Values = Inline;
  }
};

class YSectionValueList {
 public:
  static constexpr int32_t kInlineEntries = 10;

  YSectionValueList() noexcept = default;
  YSectionValueList(const YSectionValueList&) = delete;
  YSectionValueList& operator=(const YSectionValueList&) = delete;
  ~YSectionValueList();

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool UsesInlineEntries() const noexcept { return items_ == inline_; }
  YSectionValues& operator[](int32_t i) const noexcept { return items_[i]; }

  // count entries (a negative count counts as 0) of channels values each: entries added are empty,
  // entries removed are freed, the storage fitted (up to ten inline, else the next power of two);
  // then every entry gets channels values (YSectionValues::Resize). Throws std::bad_alloc; the
  // entries already there keep their values.
  void Resize(int32_t count, int32_t channels);
  // Every value of every entry 0.
  void Zero() noexcept;

 private:
  friend void SetPointerArrayListCapacity(YSectionValueList& list, int32_t n);

  YSectionValues* items_ = nullptr;  // inline_ up to ten, a heap block above, null at 0
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  YSectionValues inline_[kInlineEntries];
};

// Storage for n entries (a negative n counts as 0): up to ten inside the list, a heap block of n
// above, none at 0. Entries that move keep their values (inline values re-pointed); entries from n
// on are freed and the count is cut to n. Throws std::bad_alloc with the list unchanged.
void SetPointerArrayListCapacity(YSectionValueList& list, int32_t n);
