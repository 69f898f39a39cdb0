// YDeferredCallQueue: the process's queue of pending calls. Any thread posts (YEvent::PostPendingEvent
// enters the event once per posted argument); the GUI thread runs the queued calls when it flushes.
//
//   levelEvent.PostPendingEvent(&GetDeferredCallQueue(), args);  // audio or worker thread
//   GetDeferredCallQueue().Flush();                               // GUI timer tick
//
// Every change happens under the global lock (core/threads/YLock.h); no lock is held while a call
// runs, so a call may post, remove or flush again. Up to 32 pending calls need no heap.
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
