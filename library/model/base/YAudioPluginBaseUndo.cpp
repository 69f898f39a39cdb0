// The plug-in's undo and redo history. Recording happens on whichever thread changed a parameter;
// undo and redo run on the GUI thread. The history is only touched under undoLock_, which the audio
// thread never takes: there a change goes into a fixed single-producer ring, and the ring is drained
// (with the times recorded on the audio thread, so the steps come out as if recorded directly) by
// the interface's timer tick and before Undo and Redo act.
#include <cmath>
#include <utility>

#include "core/settings/YStoreContext.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/base/YAudioPluginBase.h"

namespace {

std::atomic<int32_t> gUndoRestoreCount{0};

constexpr int32_t kMergeMs = 200;       // changes closer than this join the open step
constexpr int32_t kKeepOpenMs = 2000;   // a parameter of the open step keeps it open this long
constexpr double kChangedBy = 1e-6;     // a previous step's parameter counts as moved from here

// Signed so a record drained from the ring that is older than the open step's last change still
// counts as close to it, and so the 32-bit clock may wrap.
int32_t Elapsed(uint32_t now, uint32_t since) noexcept { return static_cast<int32_t>(now - since); }

}  // namespace

int32_t YAudioPluginBase::GetUndoRestoreCount() noexcept { return gUndoRestoreCount.load(std::memory_order_acquire); }

bool YAudioPluginBase::UndoRecordingSuspended() const noexcept {
  return GetUndoGroupDepth() > 0 || GetUndoRestoreCount() > 0;
}

void YAudioPluginBase::RaiseUndoCounters() noexcept {
  EnterUndoGroup();
  gUndoRestoreCount.fetch_add(1, std::memory_order_acq_rel);
}

void YAudioPluginBase::LowerUndoCounters() noexcept {
  gUndoRestoreCount.fetch_sub(1, std::memory_order_acq_rel);
  LeaveUndoGroup();
}

bool YAudioPluginBase::CanUndo() const {
  YScopedLock hold(undoLock_);
  return undoBuffer_.CanUndo();
}

bool YAudioPluginBase::CanRedo() const {
  YScopedLock hold(undoLock_);
  return undoBuffer_.CanRedo();
}

int32_t YAudioPluginBase::GetPendingUndoRecords() const noexcept {
  return static_cast<int32_t>(undoRingHead_.load(std::memory_order_acquire) - undoRingTail_.load(std::memory_order_acquire));
}

void YAudioPluginBase::UndoStore(int32_t index, double previousValue) {
  if (UndoRecordingSuspended()) return;
  const uint32_t now = GetMillisecondTimer();
  if (IsOnAudioThread()) {
    const uint32_t head = undoRingHead_.load(std::memory_order_relaxed);
    if (head - undoRingTail_.load(std::memory_order_acquire) >= static_cast<uint32_t>(kUndoRingCapacity)) {
      undoRingDropped_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    undoRing_[head % kUndoRingCapacity] = UndoRecord{index, previousValue, now};
    undoRingHead_.store(head + 1, std::memory_order_release);
    return;
  }
  YScopedLock hold(undoLock_);
  // A restore may have begun while this thread waited: it must not see its own echo recorded.
  if (UndoRecordingSuspended()) return;
  DrainUndoRingLocked();
  UndoStoreLocked(index, previousValue, now);
}

void YAudioPluginBase::DrainUndoRing() {
  if (GetPendingUndoRecords() == 0) return;
  YScopedLock hold(undoLock_);
  DrainUndoRingLocked();
}

void YAudioPluginBase::DrainUndoRingLocked() {
  // Left in the ring while a step is applied; the records were made before it and go in after.
  if (GetUndoRestoreCount() > 0) return;
  uint32_t tail = undoRingTail_.load(std::memory_order_relaxed);
  const uint32_t head = undoRingHead_.load(std::memory_order_acquire);
  for (; tail != head; ++tail) {
    const UndoRecord record = undoRing_[tail % kUndoRingCapacity];
    UndoStoreLocked(record.index, record.previousValue, record.time);
  }
  undoRingTail_.store(tail, std::memory_order_release);
}

void YAudioPluginBase::UndoStoreLocked(int32_t index, double previousValue, uint32_t now) {
  YGuarded("YAudioPluginBase::UndoStore", [&] {
    bool join = false;
    if (openStep_ != nullptr) {
      const int32_t elapsed = Elapsed(now, openStepTime_);
      if (elapsed < kMergeMs) {
        if (!openStep_->Contains(index)) openStep_->Append(index, previousValue);
        join = true;
      } else if (elapsed < kKeepOpenMs && openStep_->Contains(index)) {
        join = true;  // the entry keeps the older value
      }
    }
    if (!join) {
      auto step = std::make_unique<YUndoStep>(YUndoStep::kParameters);
      const int32_t position = undoBuffer_.GetPosition();
      if (undoBuffer_.CanUndo() && position >= 1 && undoBuffer_.GetStep(position - 1).GetKind() == YUndoStep::kParameters) {
        const YUndoStep& previous = undoBuffer_.GetStep(position - 1);
        for (int32_t i = 0; i < previous.GetEntryCount(); ++i) {
          const YUndoStep::Entry& entry = previous.GetEntry(i);
          if (entry.index == index) {
            if (!step->Contains(index)) step->Append(index, previousValue);
          } else if (entry.index >= 0 && entry.index < GetRowCount()) {
            const double current = GetRow(entry.index).GetParameter()->GetNormalized();
            if (std::fabs(entry.value - current) >= kChangedBy) step->Append(entry.index, current);
          }
        }
      }
      if (!step->Contains(index)) step->Append(index, previousValue);
      YUndoStep* kept = step.get();
      openStep_ = undoBuffer_.Push(std::move(step), YUndoDuplicates::Keep, YUndoBuffer::kMaximumSteps) ? kept : nullptr;
    }
    openStepTime_ = now;
    UpdateUndoButtons();
  });
}

void YAudioPluginBase::UndoStoreSettings(bool allowDuplicate) {
  if (UndoRecordingSuspended()) return;
  YGuarded("YAudioPluginBase::UndoStoreSettings", [&] {
    auto step = std::make_unique<YUndoStep>(YUndoStep::kSettings);
    Store(YStoreContext{YStoreContext::kSaving, &step->GetSettings()});
    {
      YScopedLock hold(undoLock_);
      // Undo raises the counters before it lets the lock go; the step it applies must stay.
      if (UndoRecordingSuspended()) return;
      DrainUndoRingLocked();
      undoBuffer_.Push(std::move(step), allowDuplicate ? YUndoDuplicates::Keep : YUndoDuplicates::Drop,
                       YUndoBuffer::kMaximumSteps);
      openStep_ = nullptr;
      openStepTime_ = 0;
      UpdateUndoButtons();
    }
    // Values equal to the snapshot are neither sent nor recorded again.
    for (int32_t i = 0; i < GetRowCount(); ++i) GetRow(i).SetLastValue(GetRow(i).GetParameter()->GetNormalized());
  });
}

void YAudioPluginBase::Undo() {
  YGuarded("YAudioPluginBase::Undo", [&] {
    // When redo's way back to the present has to be the whole settings, they are saved before the
    // undo lock is taken: a save takes the plug-in's locks, and a thread that holds those records
    // its value changes under the undo lock.
    std::unique_ptr<YUndoStep> presentSettings;
    bool settingsAtTheEnd = false;
    {
      YScopedLock hold(undoLock_);
      const int32_t count = undoBuffer_.GetCount();
      settingsAtTheEnd = undoBuffer_.CanUndo() && undoBuffer_.GetPosition() == count &&
                         undoBuffer_.GetStep(count - 1).GetKind() != YUndoStep::kParameters;
    }
    if (settingsAtTheEnd && !UndoRecordingSuspended()) {
      presentSettings = std::make_unique<YUndoStep>(YUndoStep::kSettings);
      Store(YStoreContext{YStoreContext::kSaving, &presentSettings->GetSettings()});
    }
    YUndoStep* step = nullptr;
    {
      YScopedLock hold(undoLock_);
      DrainUndoRingLocked();
      if (!undoBuffer_.CanUndo() || UndoRecordingSuspended()) return;
      if (undoBuffer_.GetPosition() == undoBuffer_.GetCount()) {
        // Record the present so that redo can come back to it.
        const YUndoStep& newest = undoBuffer_.GetStep(undoBuffer_.GetCount() - 1);
        if (newest.GetKind() == YUndoStep::kParameters) {
          auto present = std::make_unique<YUndoStep>(YUndoStep::kParameters);
          for (int32_t i = 0; i < newest.GetEntryCount(); ++i) {
            const int32_t q = newest.GetEntry(i).index;
            present->Append(q, q >= 0 && q < GetRowCount() ? GetRow(q).GetParameter()->GetNormalized() : 0.0);
          }
          undoBuffer_.Push(std::move(present), YUndoDuplicates::Drop, YUndoBuffer::kMaximumSteps);
        } else if (presentSettings != nullptr) {
          // Another thread may have recorded a step since the look above: the present goes on top
          // of whatever is newest now, as it would have then.
          undoBuffer_.Push(std::move(presentSettings), YUndoDuplicates::Keep, YUndoBuffer::kMaximumSteps);
          openStep_ = nullptr;
          openStepTime_ = 0;
          UpdateUndoButtons();
        }
      }
      step = &undoBuffer_.Undo();
      // Raised before the lock goes so no other thread records (and so cuts the history) meanwhile.
      RaiseUndoCounters();
    }
    ApplyUndoStepRaised(*step);
  });
}

void YAudioPluginBase::Redo() {
  YGuarded("YAudioPluginBase::Redo", [&] {
    YUndoStep* step = nullptr;
    {
      YScopedLock hold(undoLock_);
      DrainUndoRingLocked();
      if (!undoBuffer_.CanRedo() || UndoRecordingSuspended()) return;
      step = &undoBuffer_.Redo();
      RaiseUndoCounters();
    }
    ApplyUndoStepRaised(*step);
  });
}

void YAudioPluginBase::ApplyUndoStep(YUndoStep& step) {
  if (UndoRecordingSuspended()) return;
  RaiseUndoCounters();
  ApplyUndoStepRaised(step);
}

void YAudioPluginBase::ApplyUndoStepRaised(YUndoStep& step) {
  // Lowers the counters and closes the step whatever the restore throws.
  struct Finish {
    YAudioPluginBase& plugin;
    ~Finish() {
      plugin.LowerUndoCounters();
      YScopedLock hold(plugin.undoLock_);
      plugin.openStep_ = nullptr;
      plugin.openStepTime_ = 0;
      YGuarded("YAudioPluginBase::ApplyUndoStep", [&] { plugin.UpdateUndoButtons(); });
    }
  } finish{*this};
  if (step.GetKind() == YUndoStep::kParameters) {
    for (int32_t i = 0; i < step.GetEntryCount(); ++i) {
      const YUndoStep::Entry entry = step.GetEntry(i);
      if (entry.index < 0 || entry.index >= GetRowCount()) continue;  // the table was rebuilt
      Parameter& row = GetRow(entry.index);
      row.SetLastValue(entry.value);
      YParameterInterface* parameter = row.GetParameter();
      if (parameter->SetNormalized(entry.value)) parameter->SetCurrentNormalized(parameter->GetNormalized());
      if (HasHostInterface()) SendParameterToHost(entry.index, entry.value);
    }
    return;
  }
  YXMLItem& root = step.GetSettings();
  root.SetFlags(static_cast<uint8_t>(root.GetFlags() | YXMLItem::kFlagUndoRestore));
  {
    YScopedLock processing(GetProcessingLock());
    YScopedLock plugin(GetPluginLock());
    Store(YStoreContext{0, &root});
    ApplyPendingEditorSize();
  }
  root.SetFlags(static_cast<uint8_t>(root.GetFlags() & ~YXMLItem::kFlagUndoRestore));
}

void YAudioPluginBase::CloseUndoStep() noexcept {
  YScopedLock hold(undoLock_);
  openStep_ = nullptr;
  openStepTime_ = 0;
}

void YAudioPluginBase::ClearUndoHistory() {
  YScopedLock hold(undoLock_);
  undoBuffer_.Clear(false, true);
  undoBuffer_.SetPosition(0);
  openStep_ = nullptr;
  openStepTime_ = 0;
}
