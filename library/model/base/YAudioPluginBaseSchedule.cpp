// Automation from the host: host values, MIDI-driven changes and MIDI messages reach the coming
// block at their sample positions; the schedule's ramps are walked sub-block by sub-block.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <typeinfo>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/base/YPluginEngineSettings.h"
#include "model/midi/YMIDIProcessor.h"
#include "platform/YBlockPath.h"

namespace {

// Releases a lock taken by a successful try, in the mode it was taken.
class TriedLock {
 public:
  TriedLock(YLockable& lock, int32_t mode) noexcept : lock_(&lock), mode_(mode) {
    if (!lock.Lock(false, mode)) lock_ = nullptr;
  }
  TriedLock(const TriedLock&) = delete;
  TriedLock& operator=(const TriedLock&) = delete;
  ~TriedLock() {
    if (lock_ != nullptr) lock_->Unlock(mode_);
  }
  bool IsHeld() const noexcept { return lock_ != nullptr; }

 private:
  YLockable* lock_;
  int32_t mode_;
};

}  // namespace


// ---- host values ----

YAudioPluginBase::HostSetTable::HostSetTable(int32_t rows)
    : capacity(rows), cells(std::make_unique<HostSetCell[]>(static_cast<size_t>(rows))) {}

void YAudioPluginBase::HostSetParameterLocked(int32_t offset, int32_t index, double value, bool step) noexcept {
  // Shared: host reads, look-ups and other host sets hold the table shared too, so none of them
  // can make this try fail. Only an exclusive holder can: a rebuild or a clear renumbers the rows,
  // so the index means nothing until the host hears of the new table.
  TriedLock table(GetParameterTableLock(), kSharedHold);
  if (!table.IsHeld()) return;
  YGuarded("YAudioPluginBase::HostSetParameter", [&] {
    const int32_t limit = HasHostInterface() ? GetAutomatableParameterCount() : GetRowCount();
    if (index < 0 || index >= limit) return;
    YParameterInterface* parameter = GetHostParameter(index);
    if (parameter == nullptr) return;
    if (parameter->GetOwner() != this) {
      auto* owner = dynamic_cast<YAudioPluginBase*>(parameter->GetOwner());
      if (owner != nullptr && owner != this) owner->HostSetParameter(offset, parameter->GetHostIndex(), value, step);
      return;
    }
    // A host thread must never wait for the audio thread. When another thread holds the
    // ProcessingLock (a block, a set-up, a load) the value waits in the row's cell, value first and
    // mark after, and the next block applies it (ApplyPendingHostSets): nothing the running block
    // reads (a switch's bound variable, a listener's work) changes under it.
    TriedLock processing(GetProcessingLock(), kSharedHold);
    if (!processing.IsHeld()) {
      HostSetTable* cells = hostSets_.load(std::memory_order_relaxed);
      if (cells == nullptr || index >= cells->capacity) return;
      QueueHostSet(cells->cells.get(), index, value, HostSetStamp(parameterTableLock_.GetState()));
      return;
    }
    // Values the queue holds came first: they go in before this one, in their order.
    if (anyHostSetPending_.load(std::memory_order_relaxed)) {
      YScopedLock hold(GetPluginLock());
      ApplyQueuedHostSets();
    }
    const bool discrete = parameter->HasFlag(YParameterFlag::Discrete);
    const bool inBlock = offset > 0 && offset != kEndOfBlock && !noBlockSinceSetup.load(std::memory_order_relaxed);
    // A discrete value has no ramp to follow: inside the block it waits for its sample and the
    // stored value switches there, so the audio before the point still hears the old one.
    if (discrete && inBlock) {
      ScheduleSwitch(offset, index, value);
      return;
    }
    ApplyHostValue(*parameter, offset, index, value, step);
  });
}

void YAudioPluginBase::ResetHostSetCells(int32_t count) {
  HostSetTable* table = hostSets_.load(std::memory_order_relaxed);
  if (count > 0 && (table == nullptr || table->capacity < count)) {
    const int32_t capacity = std::max(count, table != nullptr ? table->capacity * 2 : 0);
    hostSetTables_.reserve(hostSetTables_.size() + 1);
    hostSetTables_.push_back(std::make_unique<HostSetTable>(capacity));
    table = hostSetTables_.back().get();
  }
  anyHostSetPending_.store(false, std::memory_order_relaxed);
  // The queue takes no row while the cells change (a set racing this writer is stale anyway).
  hostSetRows_.store(0, std::memory_order_release);
  if (table == nullptr) return;
  int32_t leading = 0;
  for (int32_t i = 0; i < table->capacity; ++i) {
    HostSetCell& cell = table->cells[static_cast<size_t>(i)];
    const bool queued = i < count && i < automatableCount_ && rows_[i]->parameter_->GetOwner() == this;
    const bool direct = queued && typeid(*rows_[i]->parameter_) == typeid(YRangeParameterOf<>);
    cell.stamp.store(0, std::memory_order_relaxed);
    cell.queued.store(queued ? 1 : 0, std::memory_order_relaxed);
    cell.direct.store(direct ? 1 : 0, std::memory_order_relaxed);
    cell.group.store(0, std::memory_order_relaxed);
    if (queued && leading == i) leading = i + 1;
  }
  // The rows' own parameter and setting for the runs' points: the table is held exclusively, so no
  // run reads them now, and every later run sees them as left here until the next rebuild or clear.
  for (size_t i = 0; i < pointRows_.size(); ++i) {
    HostPointRow& row = pointRows_[i];
    const bool direct = static_cast<int32_t>(i) < table->capacity && table->cells[i].direct.load(std::memory_order_relaxed) != 0;
    auto* parameter = direct ? static_cast<YRangeParameterOf<>*>(rows_[static_cast<int32_t>(i)]->parameter_) : nullptr;
    row.direct = parameter;
    row.setting = parameter != nullptr ? parameter->GetSetting() : nullptr;
  }
  hostSets_.store(table, std::memory_order_release);
  hostSetCells_.store(table->cells.get(), std::memory_order_release);
  hostSetRows_.store(leading, std::memory_order_release);
}

void YAudioPluginBase::ApplyHostValue(YParameterInterface& parameter, int32_t offset, int32_t index, double value,
                                      bool step) noexcept {
  if (!parameter.SetNormalized(value)) return;
  if (parameter.HasFlag(YParameterFlag::Discrete) || noBlockSinceSetup.load(std::memory_order_relaxed)) {
    parameter.SetCurrentNormalized(parameter.GetNormalized());
    // No ramp to follow (a direct-apply row, or no block since the set-up): the next block starts on
    // the value, not ramping to it.
    if (auto* range = dynamic_cast<YRangeParameter*>(&parameter)) range->StartRamp();
  } else {
    SetParameterEdited(offset, index, value, step);
  }
}

Y_BLOCK_PATH
void YAudioPluginBase::ApplyPendingHostSets() noexcept {
  if (!anyHostSetPending_.load(std::memory_order_relaxed)) return;
  TriedLock table(GetParameterTableLock(), kSharedHold);
  if (table.IsHeld()) ApplyQueuedHostSets();
}

void YAudioPluginBase::ApplyQueuedHostSets() noexcept {
  // Each flag is exchanged before what it covers is read: a set whose flag store came too late for
  // the exchange left its flag up, and the next pass finds it.
  if (parameterTableLock_.HasWriter() || !anyHostSetPending_.exchange(false, std::memory_order_acquire)) return;
  HostSetTable* table = hostSets_.load(std::memory_order_acquire);
  if (table == nullptr) return;
  // The caller holds the table: the epoch stays what it is while the values go in. A stamp from
  // before the last writer belongs to another numbering (or to a state the load replaced).
  const uint32_t current = HostSetStamp(parameterTableLock_.GetState());
  const int32_t count = std::min(tableCount_, table->capacity);
  for (int32_t first = 0; first < count; first += 1 << kHostSetGroupShift) {
    std::atomic<uint8_t>& group = GroupOf(table->cells.get(), first);
    if (group.load(std::memory_order_relaxed) == 0 || group.exchange(0, std::memory_order_acquire) == 0) continue;
    const int32_t end = std::min(count, first + (1 << kHostSetGroupShift));
    for (int32_t i = first; i < end; ++i) {
      HostSetCell& cell = table->cells[static_cast<size_t>(i)];
      if (cell.stamp.load(std::memory_order_relaxed) == 0) continue;
      if (cell.stamp.exchange(0, std::memory_order_acquire) != current) continue;
      const double value = cell.value.load(std::memory_order_relaxed);
      if (YParameterInterface* parameter = GetHostParameter(i)) ApplyHostValue(*parameter, kEndOfBlock, i, value, false);
    }
  }
}

void YAudioPluginBase::SettleHostSets(YHostSetSettle when) noexcept {
  if (!anyHostSetPending_.load(std::memory_order_relaxed)) return;
  if (when == YHostSetSettle::BeforeSave) {
    if (IsOnAudioThread()) {
      when = YHostSetSettle::WhenIdle;
    } else {
      SettleHostSetsBeforeSave();
      return;
    }
  }
  // While blocks come the next one applies the values: taking the ProcessingLock here could make
  // that block find it busy and pass its audio through. Only a queue that no block has emptied
  // for a while (a host that stopped calling without a suspend) is settled from outside.
  if (when == YHostSetSettle::WhenIdle && IsHostSetQueueOpen()) {
    const int32_t since = static_cast<int32_t>(GetMillisecondTimer() - lastBlockTime_.load(std::memory_order_relaxed));
    if (since > -kHostSetSettleDelay && since < kHostSetSettleDelay) return;
  }
  TriedLock table(GetParameterTableLock(), kSharedHold);
  if (!table.IsHeld()) return;
  // A running block holds the ProcessingLock and applies the values itself at its next start.
  TriedLock processing(GetProcessingLock(), kSharedHold);
  if (!processing.IsHeld()) return;
  YGuarded("YAudioPluginBase::SettleHostSets", [&] {
    YScopedLock hold(GetPluginLock());
    ApplyQueuedHostSets();
  });
}

void YAudioPluginBase::SettleHostSetsBeforeSave() noexcept {
  // A block that is due applies the values at its start; taking the ProcessingLock from here
  // while blocks come could make that block find it busy and pass its audio through. So the save
  // waits for it, and settles the values itself only once no block is due (the host stopped
  // calling, or calls with long gaps) and the locks are free at once.
  const uint32_t start = GetMillisecondTimer();
  for (;;) {
    if (!anyHostSetPending_.load(std::memory_order_acquire)) return;
    const uint32_t now = GetMillisecondTimer();
    const int32_t since = static_cast<int32_t>(now - lastBlockTime_.load(std::memory_order_relaxed));
    const bool blockDue = IsHostSetQueueOpen() && since > -kHostSetBlockDue &&
                          since < kHostSetBlockDue;
    const bool waitedEnough = static_cast<int32_t>(now - start) >= kHostSetSaveWait;
    if (!blockDue || waitedEnough) {
      TriedLock table(GetParameterTableLock(), kSharedHold);
      // A writer at the table makes every queued stamp stale: nothing is left to apply.
      if (!table.IsHeld()) return;
      TriedLock processing(GetProcessingLock(), kSharedHold);
      if (processing.IsHeld()) {
        YGuarded("YAudioPluginBase::SettleHostSetsBeforeSave", [&] {
          YScopedLock hold(GetPluginLock());
          ApplyQueuedHostSets();
        });
        return;
      }
      // A block runs now and applies them at the next start; past the wait the save goes on and
      // writes them as they wait (CollectWaitingHostSets).
      if (waitedEnough) return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

void YAudioPluginBase::CloseHostSetQueue() noexcept {
  parameterTableLock_.SetUserBits(kHostSetQueueClosed);
  SettleHostSets(YHostSetSettle::Now);
}

bool YAudioPluginBase::PeekHostSet(int32_t index, double& value) const noexcept {
  const HostSetTable* table = hostSets_.load(std::memory_order_acquire);
  if (table == nullptr || static_cast<uint32_t>(index) >= static_cast<uint32_t>(table->capacity)) return false;
  const HostSetCell& cell = table->cells[static_cast<size_t>(index)];
  if (cell.stamp.load(std::memory_order_acquire) == HostSetStamp(parameterTableLock_.GetState())) {
    value = cell.value.load(std::memory_order_relaxed);
    return true;
  }
  // A nested plug-in's row: the host's set went to that plug-in under its own row
  // (HostSetParameter) and waits in its queue.
  const YParameterInterface* parameter = GetHostParameter(index);
  if (parameter == nullptr || parameter->GetOwner() == this) return false;
  const auto* owner = dynamic_cast<const YAudioPluginBase*>(parameter->GetOwner());
  if (owner == nullptr || owner == this || !owner->anyHostSetPending_.load(std::memory_order_acquire)) return false;
  TriedLock nested(owner->GetParameterTableLock(), kSharedHold);
  const int32_t row = parameter->GetHostIndex();
  return nested.IsHeld() && owner->GetHostParameter(row) == parameter && owner->PeekHostSet(row, value);
}

void YAudioPluginBase::CollectWaitingHostSets(std::vector<YPendingStoreValues::Value>& values) {
  TriedLock table(GetParameterTableLock(), kSharedHold);
  if (!table.IsHeld()) return;
  // The rows a host set reaches (HostSetParameterLocked).
  const int32_t count = std::min(HasHostInterface() ? GetAutomatableParameterCount() : GetRowCount(), tableCount_);
  for (int32_t i = 0; i < count; ++i) {
    const YParameterInterface* parameter = GetHostParameter(i);
    if (parameter == nullptr) continue;
    // A nested plug-in's row too: its value waits in that plug-in's queue (PeekHostSet looks there).
    double value = 0.0;
    if (PeekHostSet(i, value)) values.push_back({parameter, value});
  }
}

std::vector<YPendingStoreValues::Value> YAudioPluginBase::SettleHostSetsForSave() {
  // A host set goes to the root's queue (a nested plug-in's row is the root's row too), so the
  // root settles and collects, whichever plug-in's values the save writes.
  YAudioPluginBase* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  root->SettleHostSets(YHostSetSettle::BeforeSave);
  std::vector<YPendingStoreValues::Value> waiting;
  root->CollectWaitingHostSets(waiting);
  return waiting;
}

int32_t YAudioPluginBase::GetPendingHostSetCount() const noexcept {
  const HostSetTable* table = hostSets_.load(std::memory_order_acquire);
  if (table == nullptr) return 0;
  int32_t pending = 0;
  for (int32_t i = 0; i < table->capacity; ++i) {
    if (table->cells[static_cast<size_t>(i)].stamp.load(std::memory_order_relaxed) != 0) ++pending;
  }
  return pending;
}

// ---- a run of host points ----

bool YAudioPluginBase::HostPointRun::Acquire() noexcept {
  if (state_ != 0) return state_ == 1;
  state_ = 2;
  YGuarded("YAudioPluginBase::HostPointRun", [&] {
    // The order and the tries of HostSetParameter: the table, the ProcessingLock, then PluginLock
    // waited for as SetParameterEdited waits for it.
    if (!plugin_.GetParameterTableLock().Lock(false, kSharedHold)) return;
    tableHeld_ = 1;
    if (!plugin_.GetProcessingLock().Lock(false, kSharedHold)) return;
    processingHeld_ = 1;
    plugin_.GetPluginLock().Lock();
    state_ = 1;
    // Values the queue holds came first.
    if (plugin_.anyHostSetPending_.load(std::memory_order_relaxed)) plugin_.ApplyQueuedHostSets();
  });
  if (state_ != 1) {
    Release();
    return false;
  }
  Snapshot();
  return true;
}

void YAudioPluginBase::HostPointRun::Snapshot() noexcept {
  // Held now: the table shared, the ProcessingLock, PluginLock exclusively; and between two points
  // the caller runs nothing of the plug-in's (it releases the run before anything that could).
  // - the cells (hostSets_, their queued and direct marks, the rows' parameter and setting) and
  //   tableCount_: only a rebuild or a clear writes them, under the exclusive table hold;
  // - sampleAccurateEvents: a settings load, which holds the ProcessingLock and PluginLock;
  // - appliedOversamplingFactor and oversamplerDelay: the set-up (RebuildOversampler), under the
  //   ProcessingLock and PluginLock;
  // - noBlockSinceSetup: set by the set-up (both locks), cleared by a block (which only makes the
  //   snapshot refuse points the plug-in could now take: they go the general way);
  // - sleeping: set only by a block that finishes under PluginLock (FinishSleepState), cleared by
  //   the set-up or by a block waking under the ProcessingLock alone (again only on the safe side).
  // The run's own general way (AddFirst) may reach the plug-in's listeners, which could set up or
  // load on this thread through the recursive locks: it takes the snapshot again after each value.
  YAudioPluginBase& p = plugin_;
  factor_ = p.appliedOversamplingFactor;
  delay_ = p.oversamplerDelay;
  plainPositions_ = factor_ == 1 && delay_ == 0 ? 1 : 0;
  rows_ = p.pointRows_.data();
  const HostSetTable* cells = p.hostSets_.load(std::memory_order_relaxed);
  const bool ramps = state_ == 1 && cells != nullptr && p.sampleAccurateEvents && !p.sleeping.load(std::memory_order_relaxed) &&
                     !p.noBlockSinceSetup.load(std::memory_order_relaxed);
  const size_t limit = std::min({p.pointRows_.size(), static_cast<size_t>(std::max(p.tableCount_, 0)),
                                 static_cast<size_t>(cells != nullptr ? cells->capacity : 0)});
  rowLimit_ = ramps ? static_cast<uint32_t>(limit) : 0;
}

void YAudioPluginBase::HostPointRun::Release() noexcept {
  rowLimit_ = 0;
  YGuarded("YAudioPluginBase::HostPointRun", [&] {
    if (state_ == 1) {
      // The editor hears of each row once; the table is still held, so the rows are the run's.
      YAudioPluginBase& p = plugin_;
      for (int32_t i = 0; i < p.runRowCount_; ++i) {
        const int32_t row = p.runRows_[static_cast<size_t>(i)];
        p.pointRows_[static_cast<size_t>(row)].held = 0;
        p.rows_[row]->parameter_->ReleaseEditedNotice();
      }
      p.runRowCount_ = 0;
      p.GetPluginLock().Unlock();
    }
    if (processingHeld_ != 0) plugin_.GetProcessingLock().Unlock(kSharedHold);
    if (tableHeld_ != 0) plugin_.GetParameterTableLock().Unlock(kSharedHold);
  });
  state_ = 0;
  tableHeld_ = 0;
  processingHeld_ = 0;
}

void YAudioPluginBase::HostPointRun::AddPoint(int32_t position, int32_t index, YParameterInterface& parameter,
                                              double value) noexcept {
  YGuarded("ScheduleAutomationEvent", [&] { plugin_.AddAutomationPoint(position, index, parameter, value, false); });
}

void YAudioPluginBase::HostPointRun::AddFirst(int32_t offset, int32_t index, double value, bool step) noexcept {
  YAudioPluginBase& p = plugin_;
  if (state_ != 1 && !Acquire()) {
    // Busy: HostSetParameter refuses the value or keeps it for the next block.
    p.HostSetParameterLocked(offset, index, value, step);
    return;
  }
  // A point inside the block for an automatable row of this plug-in, which ramps: SetParameterEdited's
  // scheduling step without its locks (held) and without the walk (the row knows its record).
  const HostSetTable* cells = p.hostSets_.load(std::memory_order_relaxed);
  const bool ramps = offset > 0 && offset != kEndOfBlock && cells != nullptr &&
                     static_cast<uint32_t>(index) < static_cast<uint32_t>(std::min(cells->capacity, p.tableCount_)) &&
                     cells->cells[static_cast<size_t>(index)].queued.load(std::memory_order_relaxed) != 0 &&
                     p.sampleAccurateEvents && !p.sleeping.load(std::memory_order_relaxed) &&
                     !p.noBlockSinceSetup.load(std::memory_order_relaxed);
  YParameterInterface* parameter = ramps ? p.rows_[index]->parameter_ : nullptr;
  if (parameter == nullptr || parameter->HasFlag(YParameterFlag::Discrete)) {
    p.HostSetParameterLocked(offset, index, value, step);
    Snapshot();
    return;
  }
  const size_t slot = static_cast<size_t>(index);
  HostPointRow* row = slot < p.pointRows_.size() ? &p.pointRows_[slot] : nullptr;
  if (row != nullptr && row->held == 0) {
    row->held = 1;
    p.runRows_[static_cast<size_t>(p.runRowCount_++)] = index;
    parameter->HoldEditedNotice();
  }
  const bool direct = cells->cells[slot].direct.load(std::memory_order_relaxed) != 0;
  YGuarded("ScheduleAutomationEvent", [&] {
    // As ApplyHostValue: a value that leaves the stored one where it is adds no point.
    if (!(direct ? static_cast<YRangeParameter*>(parameter)->SetNormalizedDirect(value) : parameter->SetNormalized(value))) return;
    const int32_t position = ProcessingPosition(offset, p.appliedOversamplingFactor, p.oversamplerDelay);
    if (!step && AppendInOrder(row != nullptr ? row->record : nullptr, position, index, value)) return;
    p.AddAutomationPoint(position, index, *parameter, value, step);
  });
  // A parameter of another kind may have run listeners of the plug-in's.
  if (!direct) Snapshot();
}

std::optional<YScopedLock> YAudioPluginBase::HoldParameterTableForReading() const {
  if (IsOnAudioThread()) return YScopedLock::TryAcquireOptional(&parameterTableLock_, kSharedHold);
  return std::optional<YScopedLock>(std::in_place, parameterTableLock_, true, kSharedHold);
}

void YAudioPluginBase::SetParameterEdited(int32_t offset, int32_t index, double value, bool step) noexcept {
  YGuarded("YAudioPluginBase::SetParameterEdited", [&] {
    YScopedLock hold(GetPluginLock());
    YParameterInterface* parameter = GetHostParameter(index);
    if (parameter == nullptr) return;
    if (offset <= 0 || !sampleAccurateEvents || sleeping.load(std::memory_order_relaxed)) {
      if (std::fabs(parameter->GetCurrentNormalized() - value) >= 1e-8) parameter->SetCurrentNormalized(value);
      // A step lands where the block starts: the plug-in's ramp starts there too.
      if (step) {
        if (auto* range = dynamic_cast<YRangeParameter*>(parameter)) range->StartRamp();
      }
      return;
    }
    YGuarded("ScheduleAutomationEvent", [&] {
      if (offset == kEndOfBlock) endOfBlockAutomation_ = 1;
      AddAutomationPoint(ProcessingPosition(offset, appliedOversamplingFactor, oversamplerDelay), index, *parameter, value,
                         step && offset != kEndOfBlock);
    });
  });
}

void YAudioPluginBase::ScheduleSwitch(int32_t offset, int32_t index, double value) noexcept {
  YGuarded("YAudioPluginBase::ScheduleSwitch", [&] {
    YScopedLock hold(GetPluginLock());
    YParameterInterface* parameter = GetHostParameter(index);
    if (parameter == nullptr) return;
    if (!sampleAccurateEvents || sleeping.load(std::memory_order_relaxed)) {
      parameter->SetNormalized(value);
      return;
    }
    YGuarded("ScheduleAutomationEvent", [&] {
      YScheduledAutomation* record = AddAutomationPoint(
          ProcessingPosition(offset, appliedOversamplingFactor, oversamplerDelay), index, *parameter, value, true);
      if (record != nullptr) record->switches = 1;
    });
  });
}

YScheduledAutomation* YAudioPluginBase::AddAutomationPoint(int32_t position, int32_t index, YParameterInterface& parameter,
                                                           double value, bool step) {
  using Point = YScheduledAutomation::Point;
  // The row's record from the last point, when it still is the row's. Records enter the schedule
  // only below, which makes each the hint of its row: a row with a hint slot and no valid hint has
  // no record (the first point of each row and block would otherwise walk every other row's
  // record). Only a row beyond the slots walks the schedule.
  YScheduledAutomation* found = nullptr;
  const size_t slotOfRow = static_cast<size_t>(index);
  if (slotOfRow < pointRows_.size()) {
    YScheduledAutomation* hint = pointRows_[slotOfRow].record;
    if (hint != nullptr && hint->list == &scheduledAutomation_ && hint->index == index) found = hint;
  } else {
    for (YScheduledAutomation* record = scheduledAutomation_.GetHead(); record != nullptr; record = record->next) {
      if (record->index == index) {
        found = record;
        break;
      }
    }
  }
  if (YScheduledAutomation* record = found) {
    // A host's point makes a row's held steps an ordinary path: its value follows the points again.
    record->held = 0;
    // The first point at or after the new one: past the last for a host's points in order.
    int32_t i = 0;
    if (record->count > 0 && record->points[record->count - 1].position < position) {
      i = record->count;
    } else {
      while (i < record->count && record->points[i].position < position) ++i;
    }
    if (position == kEndOfBlock) {
      record->points[1] = Point{position, value};
    } else if (record->count >= YScheduledAutomation::kMaxPoints) {
      record->points[YScheduledAutomation::kMaxPoints - 1] = Point{position, value};
    } else if (step) {
      // The path holds what it has there up to the point and jumps; every later point goes.
      const double held = record->ValueBefore(position);
      const int32_t slot = std::min(i, YScheduledAutomation::kMaxPoints - 2);
      record->points[slot] = Point{position, held};
      record->points[slot + 1] = Point{position, value};
      record->count = static_cast<int8_t>(slot + 2);
    } else {
      // A point at the position of one with later points lands right behind it (the value jumps
      // there); every later point goes.
      const int32_t slot = i + 1 < record->count && record->points[i].position == position ? i + 1 : i;
      record->points[slot] = Point{position, value};
      record->count = static_cast<int8_t>(slot + 1);
    }
    return record;
  }
  const double current = parameter.GetCurrentNormalized();
  if (std::fabs(current - value) < 1e-8) return nullptr;
  YScheduledAutomation* record = freeAutomation_.GetHead();
  if (record != nullptr) {
    freeAutomation_.Remove(record);
  } else {
    record = new YScheduledAutomation();
  }
  record->index = index;
  record->fineSteps = parameter.HasFlag(YParameterFlag::FineSteps) ? 1 : 0;
  record->switches = 0;
  record->held = 0;
  record->points[0] = Point{0, current};
  if (step) {
    record->count = 3;
    record->points[1] = Point{position, current};
    record->points[2] = Point{position, value};
  } else {
    record->count = 2;
    record->points[1] = Point{position, value};
  }
  scheduledAutomation_.PushFront(record);
  if (slotOfRow < pointRows_.size()) pointRows_[slotOfRow].record = record;
  return record;
}

bool YAudioPluginBase::AddHeldStep(int32_t position, YParameterInterface& parameter, double value) noexcept {
  using Point = YScheduledAutomation::Point;
  const int32_t index = parameter.GetHostIndex();
  const size_t slot = static_cast<size_t>(index);
  if (position <= 0 || position == kEndOfBlock || index < 0 || slot >= pointRows_.size()) return false;
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&GetPluginLock());
  if (!hold || !sampleAccurateEvents || GetHostParameter(index) != &parameter) return false;
  YScheduledAutomation* record = pointRows_[slot].record;
  if (record != nullptr && record->list == &scheduledAutomation_ && record->index == index) {
    // The row's record: an earlier cell's step, or a ramp of another kind that is not to be mixed in.
    if (record->held == 0 || record->count < 3) return false;
    Point& last = record->points[record->count - 1];
    if (last.position == position) {
      last.value = value;
      return true;
    }
    if (last.position > position || record->count > YScheduledAutomation::kMaxPoints - 2) return false;
    record->points[record->count] = Point{position, last.value};
    record->points[record->count + 1] = Point{position, value};
    record->count = static_cast<int8_t>(record->count + 2);
    return true;
  }
  record = freeAutomation_.GetHead();
  if (record == nullptr) return false;
  freeAutomation_.Remove(record);
  const double current = parameter.GetCurrentNormalized();
  record->index = index;
  // A step has no ramp to follow in short steps.
  record->fineSteps = 0;
  record->switches = 0;
  record->held = 1;
  record->points[0] = Point{0, current};
  record->points[1] = Point{position, current};
  record->points[2] = Point{position, value};
  record->count = 3;
  scheduledAutomation_.PushFront(record);
  pointRows_[slot].record = record;
  return true;
}

bool YAudioPluginBase::TakesHeldSteps(bool passedBy) noexcept {
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&GetPluginLock());
  return hold && sampleAccurateEvents && appliedOversamplingFactor == 1 && oversamplerDelay == 0 &&
         (passedBy || (!sleeping.load(std::memory_order_relaxed) && !noBlockSinceSetup.load(std::memory_order_relaxed) &&
                       !applyPendingAutomation.load(std::memory_order_relaxed))) &&
         freeAutomation_.GetHead() != nullptr;
}

bool YAudioPluginBase::HoldsNoSchedule() noexcept {
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&GetPluginLock());
  return hold && !HasScheduledAutomation() && !anyHostSetPending_.load(std::memory_order_relaxed);
}

void YAudioPluginBase::SettleHeldSteps() noexcept {
  // The schedule is read under the lock: host threads add to it under the same lock.
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&GetPluginLock());
  if (!hold || !HasScheduledAutomation()) return;
  YGuarded("YAudioPluginBase::SettleHeldSteps", [&] {
    YScheduledAutomation* record = scheduledAutomation_.GetHead();
    while (record != nullptr) {
      YScheduledAutomation* next = record->next;
      if (record->held != 0) {
        if (YParameterInterface* parameter = GetHostParameter(record->index); parameter != nullptr && record->count > 0) {
          parameter->SetCurrentNormalized(record->points[record->count - 1].value);
        }
        freeAutomation_.PushFront(scheduledAutomation_.Remove(record));
      }
      record = next;
    }
  });
}

void YAudioPluginBase::CancelScheduledAutomation(int32_t index) noexcept {
  YScopedLock hold(GetPluginLock());
  for (YScheduledAutomation* record = scheduledAutomation_.GetHead(); record != nullptr; record = record->next) {
    if (record->index != index) continue;
    freeAutomation_.PushFront(scheduledAutomation_.Remove(record));
    return;
  }
}

// ---- changes that come from MIDI ----

void YAudioPluginBase::SetParameterFromMIDI(int32_t index, double value) {
  YParameterInterface* parameter = GetHostParameter(index);
  if (parameter == nullptr) return;
  // Smoothing only makes sense while blocks run to carry it out; a stopped transport or an idle
  // host must see the value at once. The clock wraps, hence the signed difference. From inside a
  // block blocks run whatever the stamp says: the block path does not read the clock every time,
  // so the first blocks after the host paused its calls find an old stamp.
  const bool running = blockProcessed_.load(std::memory_order_acquire);
  const int32_t sinceBlock =
      static_cast<int32_t>(GetMillisecondTimer() - lastBlockTime_.load(std::memory_order_relaxed));
  if (running && ((sinceBlock < 1025 && sinceBlock > -1025) || IsOnAudioThread())) {
    SetParameterEdited(GetMIDISmoothingLength(), index, value);
    return;
  }
  CancelScheduledAutomation(index);
  parameter->SetCurrentNormalized(value);
}

// ---- MIDI messages ----

void YAudioPluginBase::ScheduleMIDIEvent(int32_t offset, const uint8_t (&bytes)[4]) noexcept {
  YGuarded("ScheduleMIDIEvent", [&] {
    if (midiThru) {
      YMIDIOutput* output = GetEngineSettings().HostContextLink;
      if (output != nullptr) output->SendMIDIEvent(offset, YMIDIBytes{bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    // A host that floods the queue between blocks loses the older messages, never the plug-in its
    // real-time safety.
    if (static_cast<int32_t>(scheduledMIDI_.size()) >= kMIDIQueueLimit) scheduledMIDI_.clear();
    ScheduledMIDIEvent event{ProcessingPosition(offset, appliedOversamplingFactor, oversamplerDelay), {}};
    std::copy(bytes, bytes + 4, event.bytes);
    scheduledMIDI_.push_back(event);
  });
}

int32_t YAudioPluginBase::TakeDueMIDIEvents(int32_t blockLength, ScheduledMIDIEvent* due, int32_t capacity) noexcept {
  int32_t dueCount = 0;
  size_t kept = 0;
  for (const ScheduledMIDIEvent& event : scheduledMIDI_) {
    if (event.offset < blockLength) {
      if (dueCount < capacity) due[dueCount++] = event;
    } else {
      ScheduledMIDIEvent later = event;
      later.offset -= blockLength;
      scheduledMIDI_[kept++] = later;
    }
  }
  scheduledMIDI_.resize(kept);
  return dueCount;
}

// ---- interpolation ----

void YAudioPluginBase::ApplyAutomationValue(const YScheduledAutomation& record) {
  // Held steps write at their jumps only: the value between them is the one the last step wrote.
  if (record.held != 0) return;
  YParameterInterface* parameter = GetHostParameter(record.index);
  if (parameter != nullptr) ApplyScheduledValue(*parameter, record, record.CurrentValue());
}

void YAudioPluginBase::ApplyScheduledValue(YParameterInterface& parameter, const YScheduledAutomation& record, double value) {
  if (record.switches == 0) {
    parameter.SetCurrentNormalized(value);
  } else if (std::fabs(parameter.GetNormalized() - value) >= 1e-12) {
    // A direct-apply row takes the stored value into effect at once, as a host value without a
    // position does (HostSetParameter): a range parameter's current value follows it here.
    parameter.SetNormalized(value);
    parameter.SetCurrentNormalized(parameter.GetNormalized());
  }
}

void YAudioPluginBase::TakeAutomationJump(YScheduledAutomation& record) {
  if (!record.TakeJump()) return;
  YParameterInterface* parameter = GetHostParameter(record.index);
  if (parameter == nullptr) return;
  if (record.held != 0) {
    // The cell's own write: the value alone, the block ramp of the module goes on from where it is.
    parameter->SetCurrentNormalized(record.CurrentValue());
    return;
  }
  ApplyScheduledValue(*parameter, record, record.CurrentValue());
  // The sub-block starting here starts on the new value rather than ramping to it from the old.
  if (auto* range = dynamic_cast<YRangeParameter*>(parameter)) range->StartRamp();
}

Y_BLOCK_PATH
int32_t YAudioPluginBase::PrepareQueuedInterpolation(int32_t blockLength, int32_t& maxLength,
                                                     int32_t fineLength) noexcept {
  int32_t length = std::min(maxLength, blockLength);
  // Cleared only when the body ran through, so a foreign exception also gives the failure result.
  bool failed = true;
  YGuarded("YAudioPluginBase::InterpolationPrepare", [&] {
        ApplyPendingHostSets();
        if (applyPendingAutomation.exchange(false, std::memory_order_acq_rel) || scheduledAutomation_.Count() == 0) {
          // After a set-up or a state load the ramps would start from stale values: every pending
          // parameter jumps to where its ramp was going.
          for (YScheduledAutomation* record = scheduledAutomation_.GetHead(); record != nullptr; record = record->next) {
            YParameterInterface* parameter = GetHostParameter(record->index);
            if (parameter != nullptr && record->count > 0) {
              ApplyScheduledValue(*parameter, *record, record->points[record->count - 1].value);
            }
          }
          // An empty schedule with nothing left to reset needs no clear (and no PluginLock hold).
          if (scheduledAutomation_.Count() > 0 || nextAutomationDistance_ != 0 || endOfBlockAutomation_ != 0) {
            ClearScheduledAutomation();
          }
          failed = false;
          return;
        }
        const bool endOfBlock = endOfBlockAutomation_ != 0;
        endOfBlockAutomation_ = 0;
        bool fine = false;
        for (YScheduledAutomation* record = scheduledAutomation_.GetHead(); record != nullptr; record = record->next) {
          if (endOfBlock && record->points[1].position == kEndOfBlock) record->points[1].position = blockLength;
          length = std::min(length, record->DistanceToNextPoint());
          if (record->fineSteps != 0) fine = true;
        }
        if (fine) {
          maxLength = fineLength;
          length = std::min(length, fineLength);
        }
        for (YScheduledAutomation* record = scheduledAutomation_.GetHead(); record != nullptr; record = record->next) {
          ApplyAutomationValue(*record);
        }
        failed = false;
      });
  return failed ? kEndOfBlock : length;
}

Y_BLOCK_PATH
int32_t YAudioPluginBase::InterpolationProcess(int32_t length, int32_t bound) noexcept {
  YGuarded("YAudioPluginBase::InterpolationProcess", [&] {
    YScheduledAutomation* record = scheduledAutomation_.GetHead();
    while (record != nullptr) {
      YScheduledAutomation* next = record->next;
      TakeAutomationJump(*record);
      record->Advance(length);
      ApplyAutomationValue(*record);
      if (record->IsFinished()) {
        freeAutomation_.PushFront(scheduledAutomation_.Remove(record));
      } else {
        bound = std::min(bound, record->DistanceToNextPoint());
      }
      record = next;
    }
  });
  return bound;
}

Y_BLOCK_PATH
void YAudioPluginBase::InterpolationFinish() noexcept {
  YGuarded("YAudioPluginBase::InterpolationFinish", [&] {
    YScheduledAutomation* record = scheduledAutomation_.GetHead();
    while (record != nullptr) {
      YScheduledAutomation* next = record->next;
      ApplyAutomationValue(*record);
      if (record->IsFinished()) freeAutomation_.PushFront(scheduledAutomation_.Remove(record));
      record = next;
    }
  });
}
