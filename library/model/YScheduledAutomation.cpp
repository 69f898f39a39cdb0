/*
 * A doubly linked list that deletes the records it still holds when destroyed. The links live
 * inside the records, so a record can be in only one list at a time; after Remove the list no
 * longer frees it.
 */
#include "model/YScheduledAutomation.h"

YScheduledAutomationList::~YScheduledAutomationList() {
  YScheduledAutomation* record = head_;
  while (record != nullptr) {
    // Read before the delete, because the link is part of the record.
    YScheduledAutomation* next = record->next;
    delete record;
    record = next;
  }
}

void YScheduledAutomationList::Append(YScheduledAutomation* record) noexcept {
  record->previous = tail_;
  record->next = nullptr;
  if (tail_ != nullptr) {
    tail_->next = record;
  } else {
    head_ = record;
  }
  tail_ = record;
  ++count_;
}

YScheduledAutomation* YScheduledAutomationList::Remove(YScheduledAutomation* record) noexcept {
  if (record->previous != nullptr) {
    record->previous->next = record->next;
  } else {
    head_ = record->next;
  }
  if (record->next != nullptr) {
    record->next->previous = record->previous;
  } else {
    tail_ = record->previous;
  }
  record->previous = nullptr;
  record->next = nullptr;
  --count_;
  return record;
}

void YScheduledAutomationList::TakeAll(YScheduledAutomationList& other) noexcept {
  // Splicing a list into itself would tie its tail to its head and then drop both, losing the
  // records.
  if (&other == this || other.head_ == nullptr) return;
  // One splice keeps the order and costs the same for any length.
  other.head_->previous = tail_;
  if (tail_ != nullptr) {
    tail_->next = other.head_;
  } else {
    head_ = other.head_;
  }
  tail_ = other.tail_;
  count_ += other.count_;
  other.head_ = nullptr;
  other.tail_ = nullptr;
  other.count_ = 0;
}
