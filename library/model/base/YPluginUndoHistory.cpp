// The plug-in's undo and redo history (YPluginUndoHistory.h): the steps change only under lock_,
// which the audio thread never takes; its changes wait in the ring until the next drain.
// The guards keep the names of the plug-in's operations: those are the ones their reports show.
#include <cmath>
#include <utility>

#include "core/settings/YStoreContext.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/base/YAudioPluginBase.h"
#include "model/base/YPluginUndoHistory.h"

namespace {

std::atomic<int32_t> gUndoRestoreCount{0};

constexpr int32_t kMergeMs = 200;       // changes closer than this join the open step
constexpr int32_t kKeepOpenMs = 2000;   // a parameter of the open step keeps it open this long
constexpr double kChangedBy = 1e-6;     // a previous step's parameter counts as moved from here

// Signed so a record drained from the ring that is older than the open step's last change still
// counts as close to it, and so the 32-bit clock may wrap.
int32_t Elapsed(uint32_t now, uint32_t since) noexcept { return static_cast<int32_t>(now - since); }

}  // namespace

int32_t YPluginUndoHistory::GetRestoreCount() noexcept { return gUndoRestoreCount.load(std::memory_order_acquire); }

bool YPluginUndoHistory::RecordingSuspended() const noexcept {
  return plugin_.GetUndoGroupDepth() > 0 || GetRestoreCount() > 0;
}

void YPluginUndoHistory::RaiseCounters() noexcept {
  plugin_.EnterUndoGroup();
  gUndoRestoreCount.fetch_add(1, std::memory_order_acq_rel);
}

void YPluginUndoHistory::LowerCounters() noexcept {
  gUndoRestoreCount.fetch_sub(1, std::memory_order_acq_rel);
  plugin_.LeaveUndoGroup();
}

bool YPluginUndoHistory::CanUndo() const {
  YScopedLock hold(lock_);
  return buffer_.CanUndo();
}

bool YPluginUndoHistory::CanRedo() const {
  YScopedLock hold(lock_);
  return buffer_.CanRedo();
}

int32_t YPluginUndoHistory::GetPendingRecords() const noexcept {
  return static_cast<int32_t>(ringHead_.load(std::memory_order_acquire) - ringTail_.load(std::memory_order_acquire));
}

void YPluginUndoHistory::Record(int32_t index, double previousValue) {
  if (RecordingSuspended()) return;
  const uint32_t now = GetMillisecondTimer();
  if (YAudioPluginBase::IsOnAudioThread()) {
    const uint32_t head = ringHead_.load(std::memory_order_relaxed);
    if (head - ringTail_.load(std::memory_order_acquire) >= static_cast<uint32_t>(kRingCapacity)) {
      ringDropped_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    ring_[head % kRingCapacity] = RingRecord{index, previousValue, now};
    ringHead_.store(head + 1, std::memory_order_release);
    return;
  }
  YScopedLock hold(lock_);
  // A restore may have begun while this thread waited: it must not see its own echo recorded.
  if (RecordingSuspended()) return;
  DrainRingLocked();
  RecordLocked(index, previousValue, now);
}

void YPluginUndoHistory::DrainRing() {
  if (GetPendingRecords() == 0) return;
  YScopedLock hold(lock_);
  DrainRingLocked();
}

void YPluginUndoHistory::DrainRingLocked() {
  // Left in the ring while a step is applied; the records were made before it and go in after.
  if (GetRestoreCount() > 0) return;
  uint32_t tail = ringTail_.load(std::memory_order_relaxed);
  const uint32_t head = ringHead_.load(std::memory_order_acquire);
  for (; tail != head; ++tail) {
    const RingRecord record = ring_[tail % kRingCapacity];
    RecordLocked(record.index, record.previousValue, record.time);
  }
  ringTail_.store(tail, std::memory_order_release);
}

void YPluginUndoHistory::RecordLocked(int32_t index, double previousValue, uint32_t now) {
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
      const int32_t position = buffer_.GetPosition();
      if (buffer_.CanUndo() && position >= 1 && buffer_.GetStep(position - 1).GetKind() == YUndoStep::kParameters) {
        const YUndoStep& previous = buffer_.GetStep(position - 1);
        for (int32_t i = 0; i < previous.GetEntryCount(); ++i) {
          const YUndoStep::Entry& entry = previous.GetEntry(i);
          if (entry.index == index) {
            if (!step->Contains(index)) step->Append(index, previousValue);
          } else if (entry.index >= 0 && entry.index < plugin_.GetRowCount()) {
            const double current = plugin_.GetRow(entry.index).GetParameter()->GetNormalized();
            if (std::fabs(entry.value - current) >= kChangedBy) step->Append(entry.index, current);
          }
        }
      }
      if (!step->Contains(index)) step->Append(index, previousValue);
      YUndoStep* kept = step.get();
      openStep_ = buffer_.Push(std::move(step), YUndoDuplicates::Keep, YUndoBuffer::kMaximumSteps) ? kept : nullptr;
    }
    openStepTime_ = now;
    plugin_.UpdateUndoButtons();
  });
}

void YPluginUndoHistory::RecordSettings(bool allowDuplicate) {
  if (RecordingSuspended()) return;
  YGuarded("YAudioPluginBase::UndoStoreSettings", [&] {
    auto step = std::make_unique<YUndoStep>(YUndoStep::kSettings);
    plugin_.Store(YStoreContext{YStoreContext::kSaving, &step->GetSettings()});
    {
      YScopedLock hold(lock_);
      // Undo raises the counters before it lets the lock go; the step it applies must stay.
      if (RecordingSuspended()) return;
      DrainRingLocked();
      buffer_.Push(std::move(step), allowDuplicate ? YUndoDuplicates::Keep : YUndoDuplicates::Drop,
                       YUndoBuffer::kMaximumSteps);
      CloseStepLocked();
      plugin_.UpdateUndoButtons();
    }
    // Values equal to the snapshot are neither sent nor recorded again.
    for (int32_t i = 0; i < plugin_.GetRowCount(); ++i) {
      YAudioPluginBase::Parameter& row = plugin_.GetRow(i);
      row.SetLastValue(row.GetParameter()->GetNormalized());
    }
  });
}

void YPluginUndoHistory::Undo() {
  YGuarded("YAudioPluginBase::Undo", [&] {
    // When redo's way back to the present has to be the whole settings, they are saved before the
    // undo lock is taken: a save takes the plug-in's locks, and a thread that holds those records
    // its value changes under the undo lock.
    std::unique_ptr<YUndoStep> presentSettings;
    bool settingsAtTheEnd = false;
    {
      YScopedLock hold(lock_);
      const int32_t count = buffer_.GetCount();
      settingsAtTheEnd = buffer_.CanUndo() && buffer_.GetPosition() == count &&
                         buffer_.GetStep(count - 1).GetKind() != YUndoStep::kParameters;
    }
    if (settingsAtTheEnd && !RecordingSuspended()) {
      presentSettings = std::make_unique<YUndoStep>(YUndoStep::kSettings);
      plugin_.Store(YStoreContext{YStoreContext::kSaving, &presentSettings->GetSettings()});
    }
    YUndoStep* step = nullptr;
    {
      YScopedLock hold(lock_);
      DrainRingLocked();
      if (!buffer_.CanUndo() || RecordingSuspended()) return;
      if (buffer_.GetPosition() == buffer_.GetCount()) {
        // Record the present so that redo can come back to it.
        const YUndoStep& newest = buffer_.GetStep(buffer_.GetCount() - 1);
        if (newest.GetKind() == YUndoStep::kParameters) {
          auto present = std::make_unique<YUndoStep>(YUndoStep::kParameters);
          for (int32_t i = 0; i < newest.GetEntryCount(); ++i) {
            const int32_t q = newest.GetEntry(i).index;
            present->Append(q, q >= 0 && q < plugin_.GetRowCount() ? plugin_.GetRow(q).GetParameter()->GetNormalized() : 0.0);
          }
          buffer_.Push(std::move(present), YUndoDuplicates::Drop, YUndoBuffer::kMaximumSteps);
        } else if (presentSettings != nullptr) {
          // Another thread may have recorded a step since the look above: the present goes on top
          // of whatever is newest now, as it would have then.
          buffer_.Push(std::move(presentSettings), YUndoDuplicates::Keep, YUndoBuffer::kMaximumSteps);
          CloseStepLocked();
          plugin_.UpdateUndoButtons();
        }
      }
      step = &buffer_.Undo();
      // Raised before the lock goes so no other thread records (and so cuts the history) meanwhile.
      RaiseCounters();
    }
    ApplyRaised(*step);
  });
}

void YPluginUndoHistory::Redo() {
  YGuarded("YAudioPluginBase::Redo", [&] {
    YUndoStep* step = nullptr;
    {
      YScopedLock hold(lock_);
      DrainRingLocked();
      if (!buffer_.CanRedo() || RecordingSuspended()) return;
      step = &buffer_.Redo();
      RaiseCounters();
    }
    ApplyRaised(*step);
  });
}

void YPluginUndoHistory::Apply(YUndoStep& step) {
  if (RecordingSuspended()) return;
  RaiseCounters();
  ApplyRaised(step);
}

void YPluginUndoHistory::ApplyRaised(YUndoStep& step) {
  // Lowers the counters and closes the step whatever the restore throws.
  struct Finish {
    YPluginUndoHistory& history;
    ~Finish() {
      history.LowerCounters();
      YScopedLock hold(history.lock_);
      history.CloseStepLocked();
      YGuarded("YAudioPluginBase::ApplyUndoStep", [&] { history.plugin_.UpdateUndoButtons(); });
    }
  } finish{*this};
  if (step.GetKind() == YUndoStep::kParameters) {
    for (int32_t i = 0; i < step.GetEntryCount(); ++i) {
      const YUndoStep::Entry entry = step.GetEntry(i);
      if (entry.index < 0 || entry.index >= plugin_.GetRowCount()) continue;  // the table was rebuilt
      YAudioPluginBase::Parameter& row = plugin_.GetRow(entry.index);
      row.SetLastValue(entry.value);
      YParameterInterface* parameter = row.GetParameter();
      if (parameter->SetNormalized(entry.value)) parameter->SetCurrentNormalized(parameter->GetNormalized());
      if (plugin_.HasHostInterface()) plugin_.SendParameterToHost(entry.index, entry.value);
    }
    return;
  }
  YXMLItem& root = step.GetSettings();
  root.SetFlags(static_cast<uint8_t>(root.GetFlags() | YXMLItem::kFlagUndoRestore));
  {
    YScopedLock processing(plugin_.GetProcessingLock());
    YScopedLock plugin(plugin_.GetPluginLock());
    plugin_.Store(YStoreContext{0, &root});
    plugin_.ApplyPendingEditorSize();
  }
  root.SetFlags(static_cast<uint8_t>(root.GetFlags() & ~YXMLItem::kFlagUndoRestore));
}

void YPluginUndoHistory::CloseStep() noexcept {
  YScopedLock hold(lock_);
  CloseStepLocked();
}

void YPluginUndoHistory::Clear() {
  YScopedLock hold(lock_);
  buffer_.Clear(false, true);
  buffer_.SetPosition(0);
  CloseStepLocked();
}
