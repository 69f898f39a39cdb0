// YDeferredCallQueue: the process's queue of pending calls. Any thread posts (YEvent::PostPendingEvent
// enters the event once per posted argument); the GUI thread runs the queued calls when it flushes.
//
//   levelEvent.PostPendingEvent(&GetDeferredCallQueue(), args);  // audio or worker thread
//   GetDeferredCallQueue().Flush();                               // GUI timer tick
//
// Every change happens under the global lock (core/threads/YLock.h); no lock is held while a call
// runs, so a call may post, remove or flush again. Up to 32 pending calls need no heap.
// A flush takes an entry off the queue under the lock and runs its call after letting the lock go.
// Meanwhile the entry is listed as running, so that a source being destroyed on another thread can
// wait for that call (IsRunningElsewhere, WaitUntilNotRunningElsewhere: YEvent's destructor does)
// instead of leaving the flush with a freed entry.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/containers/YPointerArray.h"
#include "core/threads/YEventReceiver.h"

class YDeferredCallQueue {
 public:
  YDeferredCallQueue() noexcept = default;
  YDeferredCallQueue(const YDeferredCallQueue&) = delete;
  YDeferredCallQueue& operator=(const YDeferredCallQueue&) = delete;
  // Frees the storage; the entries are not called.
  virtual ~YDeferredCallQueue() = default;

  // Under the global lock: appends the entry (an entry is listed once per pending call).
  void Add(YEventSource* entry);
  // Under the global lock: removes every occurrence of the entry; the others keep their order.
  void Remove(YEventSource* entry) noexcept;
  // Runs the calls queued when it starts, first in first out. Calls queued meanwhile wait for the
  // next flush; entries removed meanwhile are skipped.
  void Flush();
  // Under the global lock: removes one entry. Throws "Index out of range." (code 0).
  void RemoveAt(int32_t index, YShrink shrink);

  // Under the global lock: true when a flush on another thread (of any queue) took a call of entry
  // and has not finished running it.
  [[nodiscard]] static bool IsRunningElsewhere(const YEventSource* entry) noexcept;
  // Returns once no flush on another thread runs a call of entry. The entry must be out of every
  // queue already, so that no flush can take it again, and the caller must not hold the global
  // lock: the call waited for may need it.
  static void WaitUntilNotRunningElsewhere(const YEventSource* entry) noexcept;

  // Observation, under the global lock.
  [[nodiscard]] int32_t GetCount() const;
  [[nodiscard]] int32_t GetCapacity() const;
  [[nodiscard]] YEventSource* GetAt(int32_t index) const;

  static constexpr int32_t kInlineEntries = 32;

 private:
  void RemoveIndex(int32_t index) noexcept;  // under the lock, keeps the capacity

  YInlineArray<YEventSource*, kInlineEntries> entries_;
};

// The one queue of the process, created empty at load.
YDeferredCallQueue& GetDeferredCallQueue() noexcept;
