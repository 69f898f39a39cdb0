// YScheduledAutomation: the plug-in's schedule of host-table changes for the coming blocks. Each
// record stands for one row's pending points; records live in two doubly linked lists, the pending
// list the block processing walks and a free list of spare records, so that the audio thread can
// schedule without allocating once the free list holds enough records.
//
//   YScheduledAutomationList pending, spare;
//   pending.Append(new YScheduledAutomation(3));   // row 3 (the list owns it)
//   spare.TakeAll(pending);                        // every record to the spare list, in order
//
// Ownership: a list owns the records linked into it and deletes them when it goes; Remove hands a
// record back to the caller. Threads: the owning plug-in guards both lists with its PluginLock.
#pragma once

#include <cstdint>

struct YScheduledAutomation {
  explicit YScheduledAutomation(int32_t rowIndex = -1) noexcept : index(rowIndex) {}

  YScheduledAutomation* previous = nullptr;
  YScheduledAutomation* next = nullptr;
  int32_t index;  // the host-table row the points belong to
};

class YScheduledAutomationList {
 public:
  YScheduledAutomationList() noexcept = default;
  YScheduledAutomationList(const YScheduledAutomationList&) = delete;
  YScheduledAutomationList& operator=(const YScheduledAutomationList&) = delete;
  ~YScheduledAutomationList();

  YScheduledAutomation* GetHead() const noexcept { return head_; }
  YScheduledAutomation* GetTail() const noexcept { return tail_; }
  int32_t Count() const noexcept { return count_; }

  // Links record (not in any list) in at the end; the list owns it from then on.
  void Append(YScheduledAutomation* record) noexcept;
  // Unlinks record (which must be in this list) and gives it back to the caller.
  YScheduledAutomation* Remove(YScheduledAutomation* record) noexcept;
  // Moves every record of other, in its order, to the end of this list; other is left empty.
  void TakeAll(YScheduledAutomationList& other) noexcept;

 private:
  YScheduledAutomation* head_ = nullptr;
  YScheduledAutomation* tail_ = nullptr;
  int32_t count_ = 0;
};
