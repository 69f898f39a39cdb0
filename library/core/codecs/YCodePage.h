// The 28 single-byte code pages behind YCodePageCodec: their names, their tables for the bytes 0x80 to
// 0xFF, and the unit-to-byte map each one builds on its first encoding.
#pragma once

#include <cstdint>
#include <mutex>

inline constexpr int32_t kCodePageCount = 28;
inline constexpr int32_t kCodePageMaxNames = 6;

// Constant data of one code page: the own name first, then the aliases, ended by a null entry.
struct YCodePageData {
  const char* names[kCodePageMaxNames + 1];
  char16_t table[128];
};

// Generated from the published mappings (tools/make_code_pages.py), in registration order.
extern const YCodePageData kCodePageData[kCodePageCount];

// One (unit, byte) pair of a reverse map.
struct YCodePagePair {
  char16_t unit;
  uint8_t byte;
};

// A bucket: a sorted array of pairs, held inline up to four pairs and on the heap above that.
struct YCodePageBucket {
  YCodePagePair* entries = nullptr;
  int32_t capacity = 0;  // 0 no storage, 1..4 inline, above 4 a heap block of that many pairs
  int32_t count = 0;
  YCodePagePair inlineEntries[4] = {};
};

// Unit-to-byte map: 32 buckets chosen by unit & 31, each searched by binary search.
class YCodePageReverseMap {
 public:
  static constexpr int32_t kBucketCount = 32;

  YCodePageReverseMap() noexcept = default;
  ~YCodePageReverseMap() { Clear(); }
  YCodePageReverseMap(const YCodePageReverseMap&) = delete;
  YCodePageReverseMap& operator=(const YCodePageReverseMap&) = delete;

  // Enters the 128 table entries (the bytes 0x80 to 0xFF); a unit that several bytes share keeps all.
  void Build(const char16_t* table);
  // The byte of a unit, or -1 when the code page cannot express it.
  int32_t Find(char16_t unit) const noexcept;
  void Clear() noexcept;

  int32_t EntryCount() const noexcept { return entryCount_; }
  const YCodePageBucket* Bucket(int32_t index) const noexcept { return buckets_ ? &buckets_[index] : nullptr; }

 private:
  void Insert(char16_t unit, uint8_t byte);

  YCodePageBucket* buckets_ = nullptr;
  int32_t bucketCount_ = 0;
  int32_t mask_ = 0;
  int32_t entryCount_ = 0;
};

// The record of one code page. The reverse map is the only part that changes, once, on first use.
class YCodePage {
 public:
  explicit YCodePage(const YCodePageData& data) : data_(&data) {}
  YCodePage(const YCodePage&) = delete;
  YCodePage& operator=(const YCodePage&) = delete;

  const char* Name() const noexcept { return data_->names[0]; }
  // Name i (0 is the own name); null past the last alias.
  const char* NameAt(int32_t i) const noexcept { return i <= kCodePageMaxNames ? data_->names[i] : nullptr; }
  // The unit of a byte from 0x80 up.
  char16_t HighUnit(uint8_t byte) const noexcept { return data_->table[byte - 0x80]; }
  const char16_t* Table() const noexcept { return data_->table; }

  // The reverse map, built exactly once even when several threads encode at the same time.
  const YCodePageReverseMap& Reverse() const;

 private:
  const YCodePageData* data_;
  mutable std::once_flag reverseOnce_;
  mutable YCodePageReverseMap reverse_;
};

// The process-wide records, in the order of kCodePageData.
YCodePage& GetCodePage(int32_t index);
