// YStringArray: the growable array of YString behind lists of names, paths, keys and menu rows;
// YNamedStringList, a name with such a list (file-type filters, font and preset lists).
//
// The array owns its strings. Records are moved as raw bytes (a YString holds no pointer into
// itself, so its bytes move it without touching a reference count); records beyond Count() are not
// live strings. Storage is a plain heap block growing 1, 2, 4, 8, ... records.
//
//   YStringArray names;
//   YString("Gain  Left").SplitWords(names, YString());   // 'Gain', '', 'Left'
//   names.Sort();                                          // '', 'Gain', 'Left'
//   YString joined = names.Concatenate();                  // 'GainLeft'
//
// One thread at a time. RemoveAt throws "Index out of range." (code 0) before changing anything.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/text/YString.h"

class YStringArray {
 public:
  YStringArray() noexcept = default;
  // A copy of other's strings (a long text shared with other's by its reference count), in storage
  // that fits the count as Assign gives it. Throws std::bad_alloc.
  YStringArray(const YStringArray& other) : YStringArray() { Assign(other); }
  YStringArray& operator=(const YStringArray&) = delete;
  YStringArray(YStringArray&& other) noexcept;
  ~YStringArray() { Clear(); }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  // The records; null while nothing is allocated.
  YString* Items() const noexcept { return items_; }
  const YString& operator[](int32_t index) const noexcept { return items_[index]; }

  // Appends a copy (source may be an entry of this array). Throws std::bad_alloc, array unchanged.
  void Add(const YString& source);
  // Puts a copy of source in at index, clamped to 0 ... count, the later entries moving up; returns
  // the index used. source may be an entry of this array. Throws std::bad_alloc, array unchanged.
  int32_t InsertAt(int32_t index, const YString& source);
  // Removes the entry at index. With YKeep::Keep the string is not released: the caller must
  // already have taken over its record's bytes (see TakeAt for the safe form).
  void RemoveAt(int32_t index, YKeep keep, YShrink shrink);
  // Removes the entry at index and hands the string to the caller.
  [[nodiscard]] YString TakeAt(int32_t index, YShrink shrink);
  // Releases every string and the storage.
  void Clear() noexcept;
  // Becomes a copy of source: every old string released, then source's strings copied; the
  // storage fits the count (exactly up to 2, else the next power of two; freed at 0). Throws
  // std::bad_alloc with the array unchanged. source may be this array.
  void Assign(const YStringArray& source);
  // Makes room for capacity entries (never fewer than the count); the entries stay.
  void Reserve(int32_t capacity) {
    if (capacity > capacity_) Resize(capacity);
  }
  // Stable sort by CompareStringsFolded.
  void Sort();
  // Stable sort by compare (negative, 0, positive; a positive result puts the right-hand string
  // first). compare must not throw.
  void SortWith(int32_t (*compare)(const YString& a, const YString& b));
  // Binary search of text among the entries first ... last, which must be in ascending
  // CompareStringsFolded order: the index of an equal entry, or -1 (also for last < first).
  [[nodiscard]] int32_t FindSorted(int32_t first, int32_t last, const YString& text) const noexcept;
  // Puts a copy of text in at its place in CompareStringsFolded order and returns that index; the
  // entries must be in that order. The place is ysortedbucket::SortedInsertIndex's: before an equal
  // entry, except that a text not below the last of 8 or more entries is appended. Throws
  // std::bad_alloc, array unchanged.
  int32_t InsertSorted(const YString& text);
  // All entries joined without separator.
  [[nodiscard]] YString Concatenate() const;
  // Similarity of this word list and other (see core/text/YMatchScore.h).
  [[nodiscard]] int32_t GetMatchScore(const YStringArray& other) const noexcept;
  // How many of this array's entries other holds an equal one of, each entry counted once: the
  // words two names share. Units from 192 up are compared by their unaccented letter; ASCII case
  // matters.
  [[nodiscard]] int32_t CountCommon(const YStringArray& other) const noexcept;

  friend void ShrinkStringArray(YStringArray& array, int32_t n, YKeep keep);

 private:
  void Resize(int32_t capacity);

  YString* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

// The order of YStringArray::Sort: unit by unit, accent-folded and ASCII case-insensitive (8-bit text
// read as Latin-1); the first unequal pair decides, a text that ends first sorts first.
int32_t CompareStringsFolded(const YString& a, const YString& b) noexcept;

// Cuts the array to max(n, 0) entries; nothing when n is above the count (growing is the caller's).
// The entries cut off are released and left as empty texts, or with YKeep::Keep left as they are:
// the caller has taken their records over. The storage then fits the new count (capacity c for
// c <= 2, else the next power of two), freed at 0. Throws std::bad_alloc only where the storage
// moves, with the count already cut.
void ShrinkStringArray(YStringArray& array, int32_t n, YKeep keep);

struct YNamedStringList {
  YString name;
  YStringArray items;
};

// Empties a list of named string lists: each list is destroyed (or, with keep, only let go) and, with
// freeStorage, the pointer storage freed.
void ClearNamedStringLists(YPointerArray<YNamedStringList>& lists, YKeep keep, YFreeStorage freeStorage) noexcept;
