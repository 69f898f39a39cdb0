#include "core/settings/YXMLAttribute.h"

#include <new>
#include <utility>

// ---- the attribute pool ----

namespace {
[[gnu::init_priority(101)]] YRecordPoolReaper gAttributePoolReaper;
}  // namespace

YRecordPool& YXMLAttributePool::Pool() {
  static YRecordPool* pool = gAttributePoolReaper.pool = new YRecordPool(kRecordSize, kChunkSize);
  return *pool;
}

void* YXMLAttributePool::Allocate() { return Pool().Allocate(); }

void YXMLAttributePool::Release(void* record) { Pool().Release(record); }

// ---- YXMLAttribute ----

YXMLAttribute* YXMLAttribute::Create(const YHashedName& name, const YVariant& value) {
  void* memory = YXMLAttributePool::Allocate();
  try {
    return new (memory) YXMLAttribute(name, value);
  } catch (...) {
    YXMLAttributePool::Release(memory);
    throw;
  }
}

void YXMLAttribute::Delete(YXMLAttribute* record) noexcept {
  if (record == nullptr) return;
  record->~YXMLAttribute();
  // Waiting for the pool's lock does not fail; a failure could only come from a broken lock.
  try {
    YXMLAttributePool::Release(record);
  } catch (...) {
  }
}

void YXMLAttribute::Destroy() noexcept {
  value_.Clear();
  name_.AssignShort(YShortString());
}

// ---- YXMLAttributeList ----

YXMLAttributeList::YXMLAttributeList(const YXMLAttributeList& source) {
  try {
    for (const YXMLAttribute* r = source.first_; r != nullptr; r = r->next_) Append(YXMLAttribute::Create(r->name_, r->value_));
  } catch (...) {
    Clear();
    throw;
  }
}

YXMLAttributeList::YXMLAttributeList(YXMLAttributeList&& other) noexcept
    : first_(other.first_), last_(other.last_), count_(other.count_) {
  other.first_ = other.last_ = nullptr;
  other.count_ = 0;
}

YXMLAttributeList& YXMLAttributeList::operator=(YXMLAttributeList&& other) noexcept {
  if (this != &other) {
    Clear();
    std::swap(first_, other.first_);
    std::swap(last_, other.last_);
    std::swap(count_, other.count_);
  }
  return *this;
}

void YXMLAttributeList::Assign(const YXMLAttributeList& source) {
  if (this == &source) return;
  YXMLAttributeList copy(source);
  *this = std::move(copy);
}

void YXMLAttributeList::Clear() noexcept {
  YXMLAttribute* r = first_;
  first_ = last_ = nullptr;
  count_ = 0;
  while (r != nullptr) {
    YXMLAttribute* next = r->next_;
    YXMLAttribute::Delete(r);
    r = next;
  }
}

void YXMLAttributeList::Append(YXMLAttribute* record) noexcept {
  record->next_ = nullptr;
  record->previous_ = last_;
  if (last_ != nullptr) {
    last_->next_ = record;
  } else {
    first_ = record;
  }
  last_ = record;
  ++count_;
}

YXMLAttribute* YXMLAttributeList::Add(const YHashedName& name, const YVariant& value) {
  YXMLAttribute* record = YXMLAttribute::Create(name, value);
  Append(record);
  return record;
}

void YXMLAttributeList::Unlink(YXMLAttribute* record) noexcept {
  if (record->previous_ != nullptr) {
    record->previous_->next_ = record->next_;
  } else {
    first_ = record->next_;
  }
  if (record->next_ != nullptr) {
    record->next_->previous_ = record->previous_;
  } else {
    last_ = record->previous_;
  }
  record->previous_ = record->next_ = nullptr;
  --count_;
}

void YXMLAttributeList::TakeAll(YXMLAttributeList& other) noexcept {
  if (this == &other || other.first_ == nullptr) return;
  other.first_->previous_ = last_;
  if (last_ != nullptr) {
    last_->next_ = other.first_;
  } else {
    first_ = other.first_;
  }
  last_ = other.last_;
  count_ += other.count_;
  other.first_ = other.last_ = nullptr;
  other.count_ = 0;
}

YXMLAttribute* YXMLAttributeList::Find(const YHashedName& name) const noexcept {
  for (YXMLAttribute* r = first_; r != nullptr; r = r->next_) {
    if (r->HasName(name)) return r;
  }
  return nullptr;
}
