// YTaggedEntries: the small fixed table of tagged objects that bitmaps (8 entries) and controls
// (16) carry, so other parts of the program can hang an object on them without a field of their
// own: a menu item's back-link on its popup, a cached derived image on a bitmap.
//
// An entry is a four-character tag (-1 = free), a holding kind and an object (or, for a plain value,
// a 64-bit number). Owned objects die with the table, through their virtual destructor; borrowed ones
// and values are only forgotten.
#pragma once

#include <cstdint>

// Kind of a held object: owned ones are deleted by their holder; a value is a number kept in the
// entry itself, with no object.
enum class YObjectKind : int32_t { Borrowed = 0, Value = 1, Owned = 2 };

// Anything a tagged entry holds.
class YTaggedObject {
 public:
  virtual ~YTaggedObject() = default;
};

// A plain number hung on a tag (a button's direction, an item's id), owned by its holder.
class YTaggedNumber final : public YTaggedObject {
 public:
  explicit YTaggedNumber(int64_t value) noexcept : value_(value) {}
  int64_t GetValue() const noexcept { return value_; }

 private:
  int64_t value_;
};

struct YTaggedEntry {
  int32_t tag = -1;
  YObjectKind kind = YObjectKind::Borrowed;
  YTaggedObject* object = nullptr;
  int64_t value = 0;  // the number of a Value entry

  bool IsFree() const noexcept { return tag == -1; }

  // Frees the entry; an owned object is deleted after the entry no longer names it, so a destructor
  // that looks at the table sees the entry free.
  void Release() noexcept {
    if (tag == -1) return;
    tag = -1;
    YTaggedObject* owned = kind == YObjectKind::Owned ? object : nullptr;
    object = nullptr;
    value = 0;
    kind = YObjectKind::Borrowed;
    delete owned;
  }
};

// Four characters as one tag, first character in the low byte: YTag("bklk").
constexpr int32_t YTag(const char (&text)[5]) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(text[0])) |
                              static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
                              static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
                              static_cast<uint32_t>(static_cast<unsigned char>(text[3])) << 24);
}

template <int32_t N>
class YTaggedEntries {
 public:
  static constexpr int32_t kCount = N;

  YTaggedEntries() noexcept = default;
  YTaggedEntries(const YTaggedEntries&) = delete;
  YTaggedEntries& operator=(const YTaggedEntries&) = delete;
  ~YTaggedEntries() { ReleaseAll(); }

  YTaggedEntry& operator[](int32_t index) noexcept { return entries_[index]; }
  const YTaggedEntry& operator[](int32_t index) const noexcept { return entries_[index]; }

  // Index of the entry with this tag, or -1.
  int32_t Find(int32_t tag) const noexcept {
    for (int32_t i = 0; i < N; ++i)
      if (entries_[i].tag == tag) return i;
    return -1;
  }

  // First free entry from `start` upwards, wrapping around after the last; -1 when all are taken.
  int32_t FindFree(int32_t start = 0) const noexcept {
    for (int32_t k = 0; k < N; ++k) {
      const int32_t i = (start + k) % N;
      if (entries_[i].IsFree()) return i;
    }
    return -1;
  }

  // Stores the object in entry `index` (which must be free).
  void Set(int32_t index, int32_t tag, YTaggedObject* object, YObjectKind kind) noexcept {
    entries_[index] = {tag, kind, object};
  }
  // Stores a plain number in entry `index` (which must be free).
  void SetValue(int32_t index, int32_t tag, int64_t value) noexcept {
    entries_[index] = {tag, YObjectKind::Value, nullptr, value};
  }

  // Every taken entry freed in order, owned objects deleted.
  void ReleaseAll() noexcept {
    for (auto& entry : entries_) entry.Release();
  }

 private:
  YTaggedEntry entries_[N];
};
