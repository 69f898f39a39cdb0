// YPluginUndoHistory: a plug-in's undo and redo history, owned by its YAudioPluginBase, which
// forwards its undo operations here (UndoStore, Undo, CanUndo, ...). It owns the steps (a
// YUndoBuffer), the open step that still collects changes, and the audio thread's ring of records
// waiting to join the history.
//
//   plugin.UndoStore(row, before);       // a row moved from before: joins or opens a step
//   plugin.UndoHistory().CanUndo();      // true
//   plugin.Undo();                       // the row back at before; the present kept for redo
//
// Recording: every change within 200 ms of the open step's last change joins it, and a parameter
// the step already holds keeps it open as long as no 2000 ms pass between two changes; a new step
// also carries the values the previous step's parameters have now, so redo can come back here.
// Nothing is recorded while the plug-in's undo-suspend counter (GetUndoGroupDepth) or the
// process-wide restore counter is above 0.
// Threads: a change is recorded on whichever thread made it; undo and redo run on the GUI thread.
// The history is only touched under the history's own lock, held briefly. It comes after the
// plug-in's locks (a thread that holds them records its changes under it), so it is never held
// while they are taken: a settings snapshot is saved before it, a settings step restored after it.
// The audio thread never takes that lock: it appends to a fixed single-producer ring, which the
// interface's timer tick and Undo/Redo drain with the times recorded on the audio thread, so the
// steps come out as if recorded directly.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/threads/YLock.h"
#include "model/base/YUndoBuffer.h"

class YAudioPluginBase;

class YPluginUndoHistory {
 public:
  explicit YPluginUndoHistory(YAudioPluginBase& plugin) noexcept : plugin_(plugin) {}
  YPluginUndoHistory(const YPluginUndoHistory&) = delete;
  YPluginUndoHistory& operator=(const YPluginUndoHistory&) = delete;

  // A row's value changed from previousValue: recorded into the open step (on the audio thread,
  // into the ring). Allocates nothing on the audio thread.
  void Record(int32_t index, double previousValue);
  // The plug-in's whole settings as one step; a snapshot equal to the newest is not pushed unless
  // allowed. The rows' last values become their present ones.
  void RecordSettings(bool allowDuplicate);
  void Undo();
  void Redo();
  // The next change starts a new step (an edit gesture ended).
  void CloseStep() noexcept;

  bool CanUndo() const;
  bool CanRedo() const;
  // Unlocked: for a thread that knows no other one records meanwhile (tests, the state loader).
  const YUndoBuffer& GetBuffer() const noexcept { return buffer_; }
  // Restores a step (values to their rows and the host, or the settings tree under ProcessingLock
  // then PluginLock with the restore mark set); nothing while either counter is above 0.
  void Apply(YUndoStep& step);
  // The whole-state load empties the history and the open step.
  void Clear();
  // Above 0 while any plug-in applies an undo step.
  static int32_t GetRestoreCount() noexcept;

  // Moves the audio thread's records into the history; not while a step is being applied.
  void DrainRing();
  static constexpr int32_t kRingCapacity = 256;
  int32_t GetPendingRecords() const noexcept;
  // Records the audio thread could not append because the ring was full (the newest are dropped).
  uint32_t GetDroppedRecords() const noexcept { return ringDropped_.load(std::memory_order_relaxed); }

 private:
  struct RingRecord {
    int32_t index;
    double previousValue;
    uint32_t time;  // GetMillisecondTimer
  };
  // The caller holds lock_.
  void RecordLocked(int32_t index, double previousValue, uint32_t now);
  void DrainRingLocked();
  void ApplyRaised(YUndoStep& step);
  // Forgets the open step; the caller holds lock_.
  void CloseStepLocked() noexcept {
    openStep_ = nullptr;
    openStepTime_ = 0;
  }
  // Raises or lowers the undo-suspend and the restore counter together.
  void RaiseCounters() noexcept;
  void LowerCounters() noexcept;
  bool RecordingSuspended() const noexcept;

  YUndoBuffer buffer_;
  YUndoStep* openStep_ = nullptr;  // the newest step while it still collects changes
  // Held by every thread but the audio thread while the history changes; short.
  mutable YLock lock_;
  // Single producer (the audio thread), consumers under lock_.
  std::array<RingRecord, kRingCapacity> ring_{};
  // Beside the ring's indices: the audio thread's append reads the plug-in's counter first.
  YAudioPluginBase& plugin_;
  std::atomic<uint32_t> ringHead_{0};
  std::atomic<uint32_t> ringTail_{0};
  std::atomic<uint32_t> ringDropped_{0};
  // The open step's last change; here, where the indices leave room for it.
  uint32_t openStepTime_ = 0;
};
