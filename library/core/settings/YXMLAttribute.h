// YXMLAttribute: one named value of a settings-tree item (a hashed name and a YVariant), and
// YXMLAttributeList, the ordered list of such records. Records live in YXMLAttributePool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/YRecordPool.h"
#include "core/text/YShortString.h"
#include "core/settings/YVariant.h"

class YXMLAttributeList;
class YXMLItem;

// The process-wide pool of settings-tree attribute records (160 bytes, chunks of 1 MiB). The records
// are YXMLAttribute objects (the size is checked below; Create and Delete use the pool).
class YXMLAttributePool {
 public:
  static constexpr size_t kRecordSize = 160;
  static constexpr size_t kChunkSize = 1048576;
  static void* Allocate();
  static void Release(void* record);
  static YRecordPool& Pool();
};

class YXMLAttribute {
 public:
  // A new record from the pool holding copies of name and value; unlinked. When the value copy
  // throws, the record goes back to the pool.
  static YXMLAttribute* Create(const YHashedName& name, const YVariant& value);
  // Releases what the record holds and returns it to the pool. Null is ignored.
  static void Delete(YXMLAttribute* record) noexcept;

  // Releases the value (a buffer goes back to its pool) and the name; the record stays valid and
  // empty and is not returned to the pool (the caller does that).
  void Destroy() noexcept;

  const YHashedName& GetName() const noexcept { return name_; }
  YVariant& GetValue() noexcept { return value_; }
  const YVariant& GetValue() const noexcept { return value_; }
  YXMLAttribute* GetNext() const noexcept { return next_; }
  YXMLAttribute* GetPrevious() const noexcept { return previous_; }

  // True when the record's name matches: same hash, and equal under the accent-folded, ASCII
  // case-insensitive comparison (so 'ID' matches 'id', an accented name matches nothing else).
  bool HasName(const YHashedName& name) const noexcept {
    return name_.GetHash() == name.GetHash() && YHashedName::Compare(name_, name) == 0;
  }

 private:
  friend class YXMLAttributeList;
  YXMLAttribute(const YHashedName& name, const YVariant& value) : name_(name), value_(value) {}
  ~YXMLAttribute() = default;

  YXMLAttribute* previous_ = nullptr;
  YXMLAttribute* next_ = nullptr;
  YHashedName name_;
  YVariant value_;
};
static_assert(sizeof(YXMLAttribute) == YXMLAttributePool::kRecordSize, "the attribute pool's record size");

class YXMLAttributeList {
 public:
  YXMLAttributeList() noexcept = default;
  // Copies of the source's records in its order. When a copy throws, what was built is released.
  YXMLAttributeList(const YXMLAttributeList& source);
  YXMLAttributeList(YXMLAttributeList&& other) noexcept;
  YXMLAttributeList& operator=(const YXMLAttributeList& source) {
    Assign(source);
    return *this;
  }
  YXMLAttributeList& operator=(YXMLAttributeList&& other) noexcept;
  ~YXMLAttributeList() { Clear(); }

  // Copies of the source's records in its order, replacing this list's. The copies are made
  // before the old records go, so a failed copy leaves the list as it was.
  void Assign(const YXMLAttributeList& source);
  // Every record destroyed and returned to the pool; the list is empty.
  void Clear() noexcept;

  // Links an unlinked record at the end.
  void Append(YXMLAttribute* record) noexcept;
  // A new record with copies of name and value, appended (even when the name is there already).
  YXMLAttribute* Add(const YHashedName& name, const YVariant& value);
  // Takes the record out of the list; it stays alive and is the caller's.
  void Unlink(YXMLAttribute* record) noexcept;
  // Moves every record of other, in order, to the end of this list; other is left empty.
  void TakeAll(YXMLAttributeList& other) noexcept;
  // The first record of that name, or null.
  YXMLAttribute* Find(const YHashedName& name) const noexcept;

  YXMLAttribute* GetFirst() const noexcept { return first_; }
  YXMLAttribute* GetLast() const noexcept { return last_; }
  int32_t Count() const noexcept { return count_; }
  bool IsEmpty() const noexcept { return count_ == 0; }

 private:
  YXMLAttribute* first_ = nullptr;
  YXMLAttribute* last_ = nullptr;
  int32_t count_ = 0;
};
