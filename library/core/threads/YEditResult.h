// YEditResult and YEvent<YEditResult>: the result event of the text-entry dialog. Its record holds
// the entered text itself, so a queued record stays valid after the dialog's editor changed or
// went; every callback hears the whole record.
//
//   dialog->Confirmed.AddCallback(owner, &YOwner::OnTyped);   // void OnTyped(const YEditResult&)
//   dialog->Confirmed.ExecuteImmediately({nullptr, dialog, 0, editor.GetText()});   // at once
//   dialog->Confirmed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, dialog, 0, text});  // later
//
// Ownership: every pending record owns its text, released when the record is run or removed, by
// Detach and by the destructor. GUI thread only; changes under the global lock as every event's.
#pragma once

#include <cstdint>
#include <new>

#include "core/text/YString.h"
#include "core/threads/YEvent.h"

class YEditDialog;  // the GUI's text-entry window; the record only carries its address

struct YEditResult {
  YDeferredCallQueue* dispatcher;  // null when run at once
  YEditDialog* dialog;
  uint64_t reserved;
  YString text;
};

template <>
class YEvent<YEditResult> final : public YTypedEvent<YEditResult> {
 public:
  YEvent() noexcept = default;
  // Releases the texts of the records still pending.
  ~YEvent() override;

  // Queues a copy of result (the text shared or copied), its dispatcher set to queue; false, and
  // nothing queued, when the event has no callback. Throws std::bad_alloc, nothing queued.
  bool PostPendingEvent(YDeferredCallQueue* queue, const YEditResult& result);
  // Runs the oldest pending record through every callback, then releases it.
  void ExecutePendingEvent() override;
  // The pending records, first in first out: room for one inside the event, 32-byte aligned heap
  // storage beyond. RemovePendingAt releases the record's text (keep has no effect) and throws
  // "Index out of range." (code 0) before any change; SetPendingCapacity is never below the count.
  void RemovePendingAt(int32_t index, YKeep keep, YShrink shrink);
  void SetPendingCapacity(int32_t capacity);
  [[nodiscard]] int32_t GetPendingCapacity() const;

 private:
  // A record's bytes: the text is moved bytewise when the storage changes (a YString holds no
  // pointer into itself).
  struct Slot {
    alignas(YEditResult) unsigned char bytes[sizeof(YEditResult)];
  };
  static YEditResult& At(Slot& slot) noexcept { return *std::launder(reinterpret_cast<YEditResult*>(slot.bytes)); }

  int32_t PendingCountUnlocked() const noexcept override { return pending_.Count(); }
  void DropPendingUnlocked() noexcept override;

  YInlineArray<Slot, 1> pending_;
};
