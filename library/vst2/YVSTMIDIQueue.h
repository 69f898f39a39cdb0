// YVSTMIDIQueue: VST2 MIDI event records waiting between the host and the plug-in, in 32-byte
// aligned storage (the aligned heap) that grows one event at a time and is handed over whole when
// drained, so each block starts with both of an adapter's queues empty and without storage.
//
//   YVSTMIDIQueue local;
//   { YScopedLock hold(lock); queue.MoveTo(local); }  // storage moves, nothing is copied
//   for (int32_t i = 0; i < local.Count(); ++i) Schedule(local[i]);
//   local.Free();
//
// Not thread-safe: the owner guards it with its lock.
#pragma once

#include <cstdint>

#include "vst2/VST2Interface.h"

class YVSTMIDIQueue {
 public:
  YVSTMIDIQueue() noexcept = default;
  YVSTMIDIQueue(const YVSTMIDIQueue&) = delete;
  YVSTMIDIQueue& operator=(const YVSTMIDIQueue&) = delete;
  ~YVSTMIDIQueue() { Free(); }

  // Appends a copy; a full queue grows to count + 1. Throws std::bad_alloc (the queue unchanged).
  void Append(const vst2::MidiEvent& event);
  // Into an empty target the storage moves whole; otherwise the target grows to hold both and the
  // events are appended in order. Either way this queue ends empty and without storage.
  void MoveTo(YVSTMIDIQueue& target);
  // Releases the storage; the queue is empty.
  void Free() noexcept;

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  const vst2::MidiEvent* Items() const noexcept { return items_; }
  const vst2::MidiEvent& operator[](int32_t i) const noexcept { return items_[i]; }

  // ---- reserved use: storage kept across blocks ----
  // Room for capacity events without growing. Throws std::bad_alloc (the queue unchanged).
  void ReserveAtLeast(int32_t capacity) { Reserve(capacity); }
  // Empty, the storage kept.
  void Clear() noexcept { count_ = 0; }
  // Exchanges events and storage; nothing is copied or allocated.
  void Swap(YVSTMIDIQueue& other) noexcept;

 private:
  void Reserve(int32_t capacity);

  vst2::MidiEvent* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};
