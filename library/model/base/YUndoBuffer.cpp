/*
 * Stores undo steps in time order and moves a position through them. Push first cuts what an undo
 * made obsolete, then appends and drops the oldest steps beyond the maximum. Undo and Redo just
 * move the position and return the step whose state the caller has to apply. The vector holds
 * owning raw pointers, so refitting its storage leaves references to the remaining steps valid.
 */
#include "model/base/YUndoBuffer.h"

#include <bit>

#include "core/system/YException.h"

namespace {

size_t PowerOfTwoAtLeast(size_t n) { return n <= 1 ? 1 : std::bit_ceil(n); }

}  // namespace

YUndoStep::YUndoStep(Kind kind) : kind_(kind), settings_(YString("Undo")) {}

bool YUndoStep::Contains(int32_t index) const noexcept {
  for (const Entry& entry : entries_) {
    if (entry.index == index) return true;
  }
  return false;
}

void YUndoStep::Append(int32_t index, double value) {
  if (entries_.size() == entries_.capacity()) entries_.reserve(PowerOfTwoAtLeast(entries_.size() + 1));
  entries_.push_back(Entry{index, value});
}

bool YUndoBuffer::Push(std::unique_ptr<YUndoStep> step, YUndoDuplicates duplicates, int32_t maximum) {
  // The step at position - 1 goes too, since the new step replaces it. With three steps and
  // position 2, just step 0 stays and the new one becomes step 1.
  if (position_ != GetCount()) Truncate(position_ > 0 ? position_ - 1 : 0, false);
  if (duplicates == YUndoDuplicates::Drop && !steps_.empty() && step->GetKind() == YUndoStep::kSettings &&
      steps_.back()->GetKind() == YUndoStep::kSettings && step->GetSettings().Compare(steps_.back()->GetSettings()) == 0) {
    position_ = GetCount();
    return false;
  }
  // Room is made before release, so a failed allocation leaves the step with its unique_ptr and
  // push_back need not reallocate.
  if (steps_.size() == steps_.capacity()) steps_.reserve(PowerOfTwoAtLeast(steps_.size() + 1));
  steps_.push_back(step.release());
  if (GetCount() > maximum) {
    while (GetCount() > maximum) Remove(0, false, false);
    Shrink();
  }
  position_ = GetCount();
  return true;
}

YUndoStep& YUndoBuffer::Undo() {
  if (!CanUndo()) throw YException(YString("Undo is not available."));
  // From position 3 of 3 this goes to 2 and returns step 1; Redo then returns step 2 and restores
  // position 3.
  --position_;
  return GetStep(position_ > 0 ? position_ - 1 : 0);
}

YUndoStep& YUndoBuffer::Redo() {
  if (!CanRedo()) throw YException(YString("Redo is not available."));
  return GetStep(position_++);
}

std::unique_ptr<YUndoStep> YUndoBuffer::Remove(int32_t i, bool keep, bool shrink) {
  if (i < 0 || i >= GetCount()) throw YException(YString("Index out of range."));
  std::unique_ptr<YUndoStep> step(steps_[static_cast<size_t>(i)]);
  steps_.erase(steps_.begin() + i);
  if (shrink) Shrink();
  if (!keep) step.reset();
  return step;
}

// With keep the pointers are dropped without being handed back, so the caller must already hold
// them.
void YUndoBuffer::Truncate(int32_t n, bool keep) {
  if (n > GetCount()) return;
  if (n < 0) n = 0;
  if (!keep) {
    for (size_t i = static_cast<size_t>(n); i < steps_.size(); ++i) delete steps_[i];
  }
  steps_.resize(static_cast<size_t>(n));
  Shrink();
}

// The position stays as it was; YPluginUndoHistory::Clear resets it separately.
void YUndoBuffer::Clear(bool keep, bool freeStorage) {
  if (!keep) {
    for (YUndoStep* step : steps_) delete step;
  }
  steps_.clear();
  if (freeStorage) steps_.shrink_to_fit();
}

void YUndoBuffer::Shrink() {
  // The smallest power of two that holds the rest (the count itself at 2 or less, nothing at 0).
  const size_t count = steps_.size();
  // Five steps get room for 8, two get exactly 2.
  const size_t fitted = count <= 2 ? count : std::bit_ceil(count);
  if (steps_.capacity() == fitted) return;
  std::vector<YUndoStep*> resized;
  resized.reserve(fitted);
  resized.assign(steps_.begin(), steps_.end());
  steps_.swap(resized);
}
