// YUndoStep and YUndoBuffer: a plug-in's undo history. A step is a state in time: either a settings
// snapshot (a whole settings tree) or a parameter step (normalized values by host-table row, at most
// one per row). The buffer keeps the steps in time order and a position that says where the plug-in
// stands:
//   position == count  no undo since the newest step; the present state is recorded nowhere yet
//   position <  count  the plug-in is in the state of step position - 1
//
//   YUndoBuffer history;
//   auto step = std::make_unique<YUndoStep>(YUndoStep::kParameters);
//   step->Append(3, 0.25);
//   history.Push(std::move(step), YUndoDuplicates::Keep, YUndoBuffer::kMaximumSteps);
//   if (history.CanUndo()) Restore(history.Undo());   // the step at the new position - 1
//
// The buffer owns its steps. Not thread-safe: the plug-in serialises access (see YAudioPluginBase).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/settings/YXMLItem.h"

class YUndoStep {
 public:
  enum Kind : int32_t { kSettings = 0, kParameters = 1 };
  struct Entry {
    int32_t index;  // host-table row
    double value;   // normalized
  };

  explicit YUndoStep(Kind kind);
  YUndoStep(const YUndoStep&) = delete;
  YUndoStep& operator=(const YUndoStep&) = delete;

  Kind GetKind() const noexcept { return kind_; }
  // The snapshot of a settings step (root "Undo"); empty in a parameter step.
  YXMLItem& GetSettings() noexcept { return settings_; }
  const YXMLItem& GetSettings() const noexcept { return settings_; }

  int32_t GetEntryCount() const noexcept { return static_cast<int32_t>(entries_.size()); }
  const Entry& GetEntry(int32_t i) const noexcept { return entries_[static_cast<size_t>(i)]; }
  bool Contains(int32_t index) const noexcept;
  // Appends in recording order; storage grows to the next power of two when full.
  void Append(int32_t index, double value);

 private:
  Kind kind_;
  YXMLItem settings_;
  std::vector<Entry> entries_;
};

enum class YUndoDuplicates : uint8_t { Keep, Drop };

class YUndoBuffer {
 public:
  static constexpr int32_t kMaximumSteps = 32;

  YUndoBuffer() = default;
  YUndoBuffer(const YUndoBuffer&) = delete;
  YUndoBuffer& operator=(const YUndoBuffer&) = delete;
  ~YUndoBuffer() { Clear(false, true); }

  int32_t GetCount() const noexcept { return static_cast<int32_t>(steps_.size()); }
  int32_t GetCapacity() const noexcept { return static_cast<int32_t>(steps_.capacity()); }
  int32_t GetPosition() const noexcept { return position_; }
  void SetPosition(int32_t position) noexcept { position_ = position; }
  YUndoStep& GetStep(int32_t i) const noexcept { return *steps_[static_cast<size_t>(i)]; }

  bool CanUndo() const noexcept { return position_ > 1 || (position_ == 1 && GetCount() == 1); }
  bool CanRedo() const noexcept { return position_ < GetCount(); }

  // Steps after an undo are cut off first (the present state is the one the new step records). A
  // settings step equal (YXMLItem::Compare) to a newest settings step is discarded when duplicates
  // are dropped: false. The oldest steps go while more than maximum are held.
  bool Push(std::unique_ptr<YUndoStep> step, YUndoDuplicates duplicates, int32_t maximum);
  // The position falls by one; the step at the new position - 1 (the position 1 of a single step
  // gives step 0). Throws "Undo is not available." when CanUndo is false.
  YUndoStep& Undo();
  // The step at the position, then the position rises by one. Throws "Redo is not available.".
  YUndoStep& Redo();

  // Removes step i (0 <= i < count, else "Index out of range."): deleted unless kept (then it is
  // handed back); with shrink the storage fits the new count. The position is not touched.
  std::unique_ptr<YUndoStep> Remove(int32_t i, bool keep, bool shrink);
  // Drops steps n.. (deleted unless kept); nothing when n is above the count.
  void Truncate(int32_t n, bool keep);
  // Count 0 (steps deleted unless kept); the pointer storage freed when asked.
  void Clear(bool keep, bool freeStorage);

 private:
  void Shrink();

  // Owned unless a caller asked to keep them on removal.
  std::vector<YUndoStep*> steps_;
  int32_t position_ = 0;
};
