#include "model/base/YAudioPluginBase.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/base/YPluginConfiguration.h"
#include "platform/YBlockPath.h"
#include "platform/YPlatformThread.h"

// The rows go with the list; each one drops its callbacks first.
YAudioPluginBase::YAudioPluginBase() : YAudioPluginBase(YPluginCreateInfo{}) {}

YAudioPluginBase::YAudioPluginBase(const YPluginCreateInfo& info) : YPluginComponentHost(info) {
  // Until the first block, host sets apply at once.
  parameterTableLock_.SetUserBits(kHostSetQueueClosed);
  InstallCoreCallbacks();
  // The audio thread fills both without allocating: the queue never holds more than the limit plus
  // the one that empties it, and the first ramps draw on spare records.
  scheduledMIDI_.reserve(static_cast<size_t>(kMIDIQueueLimit) + 1);
  for (int32_t i = 0; i < kInitialFreeAutomation; ++i) freeAutomation_.PushFront(new YScheduledAutomation());
}
YAudioPluginBase::~YAudioPluginBase() = default;

namespace {
std::atomic<int32_t> gParameterRestorations{0};

// A product whose parameter starts away from its reported default is wrong wherever it runs; the
// developer learns it at the first test, the user's host goes on with the plug-in as it is.
void ReportDefaultMismatches(const YString& rows) {
  if (rows.IsEmpty()) return;
  const std::string line = "Parameters start away from the default they report to the host: " + rows.ToUTF8() + "\n";
  std::fputs(line.c_str(), stderr);
  assert(!"a parameter starts away from the default it reports to the host");
}
}  // namespace

YAudioPluginBase* YAudioPluginBase::GetRootPlugin() noexcept {
  YAudioPluginBase* plugin = this;
  while (plugin->parent_ != nullptr) plugin = plugin->parent_;
  return plugin;
}

bool YAudioPluginBase::IsParameterModulated(const YParameterInterface* parameter) const {
  if (parameter == nullptr) return false;
  // An enabled link whose target row holds the parameter drives it. Each component's links are read
  // under its lock, since a load may replace them meanwhile.
  const auto drives = [this, parameter](YPluginComponent& component) {
    YScopedLock lock(component.GetComponentLock());
    const YParameterLinkList& links = component.GetLinks();
    for (int32_t i = 0; i < links.Count(); ++i) {
      const YParameterLink* link = links[i];
      if (link != nullptr && link->IsEnabled() && GetHostParameter(link->GetTargetIndex()) == parameter) return true;
    }
    return false;
  };
  for (const auto& multiParameter : multiParameters_) {
    if (drives(*multiParameter)) return true;
  }
  for (YPluginComponent* component : components_) {
    if (drives(*component)) return true;
  }
  return false;
}

void YAudioPluginBase::BeginParameterRestoration() noexcept { gParameterRestorations.fetch_add(1, std::memory_order_acq_rel); }
void YAudioPluginBase::EndParameterRestoration() noexcept { gParameterRestorations.fetch_sub(1, std::memory_order_acq_rel); }
int32_t YAudioPluginBase::GetParameterRestorationCount() noexcept {
  return gParameterRestorations.load(std::memory_order_acquire);
}
bool YAudioPluginBase::GetACMEnabled() noexcept { return YPluginConfiguration::GetACM(); }
void YAudioPluginBase::SetACMEnabled(bool on) noexcept { YPluginConfiguration::SetACM(on); }

YAudioPluginBase::Parameter& YAudioPluginBase::AddParameter(YParameterInterface* parameter, YString& prefix,
                                                           YNameForm form) {
  YString name = YString::JoinWithDash(prefix, parameter->GetDisplayName(form));
  const char* key = names_.StoreText(name);
  auto* row = new Parameter(parameter, this);
  try {
    rows_.Add(row);
  } catch (...) {
    delete row;
    throw;
  }
  row->key_ = key;
  prefix = std::move(name);
  if (parameter->GetOwner() == nullptr) parameter->SetOwner(this);
  return *row;
}

YAudioPluginBase::Parameter& YAudioPluginBase::SetParameterAutomatable(YParameterInterface* parameter, YString& prefix,
                                                                       int32_t version, YAutomatable automatable,
                                                                       YVersionRule rule) {
  if (rule == YVersionRule::Replace || version > parameter->GetVersion()) parameter->SetVersion(version);
  if (automatable != YAutomatable::Keep) parameter->SetFlag(YParameterFlag::Automatable, automatable == YAutomatable::Yes);
  return AddParameter(parameter, prefix);
}

void YAudioPluginBase::RebuildParameterTable(bool resolveTargets) {
  // A built table stays as it is; rows appended by hand since it was built make it build again
  // (callers that assemble a table themselves).
  if (!hostTableEnabled || (tableCount_ > 0 && rows_.Count() == tableCount_)) {
    if (!retiredRows_.empty()) {
      TableWriteHold hold(*this);
      DropRetiredRows();
    }
    return;
  }
  TableWriteHold hold(*this);
  // The replacement log of this build; look-ups append to it holding the table shared.
  GetEngineSettings().Texts[kReplacementLogText] = YString();
  // Rows appended since the last build change the numbering the look-ups were built from.
  lookups_.Clear();
  if (rows_.Count() == 0) {
    CollectParameters();
    UpdateAutomatableFlags();
  }
  const int32_t count = rows_.Count();
  Parameter** rows = rows_.Items();
  if (!nested) {
    // Automatable rows move to the front by exchange: they keep their order among themselves, the
    // others may not (hosts only number the automatable ones).
    int32_t w = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (!rows[i]->parameter_->HasFlag(YParameterFlag::Automatable)) continue;
      if (i > w) std::swap(rows[i], rows[w]);
      ++w;
    }
  }
  ClearScheduledAutomation();
  const bool withHost = HasHostInterface();
  // A row set aside comes back where the new row has its place, parameter, name and wanted events,
  // and still has every connection it made (a parameter that died since took its own with it).
  const int32_t kept = std::min(count, static_cast<int32_t>(retiredRows_.size()));
  for (int32_t i = 0; i < kept; ++i) {
    Parameter* fresh = rows[i];
    std::unique_ptr<Parameter>& old = retiredRows_[static_cast<size_t>(i)];
    const uint8_t wanted = Parameter::WantedListens(withHost, fresh->IsBorrowed());
    if (old->parameter_ != fresh->parameter_ || old->borrowed_ != fresh->borrowed_ || old->listens_ != wanted ||
        old->GetSourceCount() != Parameter::ListenedSources(wanted) || std::strcmp(old->key_, fresh->key_) != 0) {
      continue;
    }
    old->key_ = fresh->key_;
    old->listens_ |= Parameter::kTakenBack;
    old->retired_.store(false, std::memory_order_relaxed);
    rows[i] = old.release();
    delete fresh;
  }
  DropRetiredRows();
  int32_t automatable = 0;
  for (int32_t i = 0; i < count; ++i) {
    Parameter* row = rows[i];
    YParameterInterface* parameter = row->parameter_;
    row->index_ = i;
    if (parameter->GetOwner() == this) parameter->SetHostIndex(i);
    parameter->SetFlag(YParameterFlag::InHostTable, true);
    if ((row->listens_ & Parameter::kTakenBack) != 0) {
      row->listens_ = static_cast<uint8_t>(row->listens_ & ~Parameter::kTakenBack);
    } else {
      // A row connected by hand before (and not cleared since) must not hear its parameter twice.
      row->DisconnectAll();
      row->listens_ = 0;
      parameter->ChangeEvent().AddCallback(row, &Parameter::OnChange);
      parameter->TouchEvent().AddCallback(row, &Parameter::OnTouch);
      if (withHost) parameter->AutomationEvent().AddCallback(row, &Parameter::OnAutomation);
      if (!row->IsBorrowed()) parameter->ApplyRequestEvent().AddCallback(row, &Parameter::OnApplyRequest);
      row->listens_ = Parameter::WantedListens(withHost, row->IsBorrowed());
    }
    if (parameter->HasFlag(YParameterFlag::Automatable)) ++automatable;
  }
  automatableCount_ = automatable;
  if (pointRows_.size() < static_cast<size_t>(count)) {
    // The block reads the hints under PluginLock.
    YScopedLock hold(GetPluginLock());
    pointRows_.resize(static_cast<size_t>(count));
    runRows_.resize(static_cast<size_t>(count), 0);
    // A record of a row that had no slot becomes its row's hint, as AddAutomationPoint expects of
    // every record in the schedule.
    for (YScheduledAutomation* record = scheduledAutomation_.GetHead(); record != nullptr; record = record->next) {
      if (record->index >= 0 && static_cast<size_t>(record->index) < pointRows_.size()) {
        pointRows_[static_cast<size_t>(record->index)].record = record;
      }
    }
  }
  // Host sets waiting for a block belonged to the old numbering: the new rows start with none.
  ResetHostSetCells(count);
  tableCount_ = count;
  if (!defaultsChecked_ && count > 0) {
    defaultsChecked_ = true;
    ReportDefaultMismatches(FindDefaultMismatches());
  }
  for (int32_t i = 0; i < count; ++i) rows[i]->lastValue_ = rows[i]->parameter_->GetNormalized();
  if (resolveTargets) ResolveParameterTargets();
  for (int32_t i = 0; i < count; ++i) rows[i]->parameter_->CommitValue();
}

void YAudioPluginBase::ClearParameters() {
  YGuarded("YAudioPluginBase::ClearParameters", [this] {
    TableWriteHold hold(*this);
    // Every row falls silent before any is freed: a call inside one of them that waits for a lock
    // this thread holds sees it and ends (HoldPluginLockWhileListed), so freeing never waits for it.
    for (int32_t i = 0; i < rows_.Count(); ++i) rows_[i]->retired_.store(true, std::memory_order_relaxed);
    automatableCount_ = 0;
    ClearScheduledAutomation();
    lookups_.Clear();
    ClearParameterLookups();
    for (int32_t i = 0; i < rows_.Count(); ++i) rows_[i]->parameter_->SetFlag(YParameterFlag::InHostTable, false);
    // Each row leaves its sources as it is destroyed.
    // The queue takes no row until the next build.
    ResetHostSetCells(0);
    rows_.Clear(YKeep::Destroy, YFreeStorage::Yes);
    tableCount_ = 0;
    names_.Clear();
    DropRetiredRows();
  });
}

void YAudioPluginBase::ClearParametersKeepingRows() {
  YGuarded("YAudioPluginBase::ClearParametersKeepingRows", [this] {
    TableWriteHold hold(*this);
    // Rows set aside before and never taken back have no place to come back to.
    DropRetiredRows();
    retiredRows_.reserve(static_cast<size_t>(rows_.Count()));
    automatableCount_ = 0;
    ClearScheduledAutomation();
    lookups_.Clear();
    ClearParameterLookups();
    for (int32_t i = 0; i < rows_.Count(); ++i) {
      Parameter* row = rows_[i];
      row->parameter_->SetFlag(YParameterFlag::InHostTable, false);
      row->retired_.store(true, std::memory_order_relaxed);
      retiredRows_.emplace_back(row);
    }
    rows_.Clear(YKeep::Keep, YFreeStorage::Yes);
    tableCount_ = 0;
    // The rows' names stay readable for the comparison; the new table's go into an empty set.
    retiredNames_.Swap(names_);
  });
}

void YAudioPluginBase::DropRetiredRows() noexcept {
  // Each row leaves its sources as it is destroyed.
  retiredRows_.clear();
  retiredNames_.Clear();
}

YParameterInterface* YAudioPluginBase::GetHostParameter(int32_t index) const noexcept {
  return index >= 0 && index < tableCount_ ? rows_[index]->parameter_ : nullptr;
}

YString YAudioPluginBase::GetParameterKey(int32_t index) const {
  if (index < 0 || index >= tableCount_) return YString();
  return YString(rows_[index]->key_);
}

std::unique_ptr<YMultiParameter> YAudioPluginBase::CreateMultiParameter() { return std::make_unique<YMultiParameter>(this); }

YMultiParameter* YAudioPluginBase::AddMultiParameter() {
  std::unique_ptr<YMultiParameter> created = CreateMultiParameter();
  created->SetIndex(GetMultiParameterCount());
  created->UpdateParameterNames();
  multiParameters_.push_back(std::move(created));
  NoteMultiParameterChange();
  return multiParameters_.back().get();
}

YMultiParameter* YAudioPluginBase::GetMultiParameter(int32_t position) const noexcept {
  return position >= 0 && position < GetMultiParameterCount() ? multiParameters_[static_cast<size_t>(position)].get()
                                                              : nullptr;
}

void YAudioPluginBase::RegisterComponent(YPluginComponent* component) { components_.push_back(component); }

void YAudioPluginBase::ResolveParameterTargets() {
  const auto resolve = [](YPluginComponent& component) {
    YScopedLock lock(component.GetComponentLock());
    YParameterLinkList& links = component.GetLinks();
    for (int32_t i = 0; i < links.Count(); ++i) {
      if (links[i] != nullptr) links[i]->ResolveTarget();
    }
  };
  for (const auto& multiParameter : multiParameters_) resolve(*multiParameter);
  for (YPluginComponent* component : components_) resolve(*component);
}

void YAudioPluginBase::UpdateMultiParametersAnimate() {
  bool animate = false;
  for (const auto& multiParameter : multiParameters_) {
    YMultiParameter& mp = *multiParameter;
    if (mp.GetLinks().Count() == 0) continue;
    switch (mp.mode) {
      case YMultiParameterMode::Normal:
      case YMultiParameterMode::Banks: animate = mp.GetSpeedParameter().GetCurrentValue() > 1e-10; break;
      case YMultiParameterMode::Switch: animate = mp.GetSwitchTimeParameter().GetCurrentValue() > 1e-10; break;
      case YMultiParameterMode::Trigger:
      case YMultiParameterMode::Meter: animate = true; break;
    }
    if (animate) break;
  }
  SetMultiParametersAnimate(animate);
}

void YAudioPluginBase::RebuildMultiParameterDependants() {
  for (const auto& multiParameter : multiParameters_) multiParameter->ClearDependants();
  std::vector<YParameterLink*> readers;
  for (const auto& multiParameter : multiParameters_) {
    // The links are gathered under ComponentLock and registered after it: the registration takes
    // only leaf locks (the link's, then the dependants'), which need no component lock around them.
    readers.clear();
    {
      YScopedLock lock(multiParameter->GetComponentLock());
      YParameterLinkList& links = multiParameter->GetLinks();
      for (int32_t i = 0; i < links.Count(); ++i) {
        if (links[i] != nullptr && links[i]->IsExpressionEnabled()) readers.push_back(links[i]);
      }
    }
    for (YParameterLink* link : readers) link->RegisterDependencies(multiParameter->GetIndex(), YDependency::Add);
  }
}

void YAudioPluginBase::ProcessMultiParameters(int32_t sampleCount) {
  YScopedLock lock(GetPluginLock());
  UpdateMultiParameterFlags();
  ProcessMultiParameterSteps(sampleCount);
}

void YAudioPluginBase::UpdateMultiParameterFlags() {
  if (GetMultiParametersAnimate()) {
    // Read before the checks: a write counted after this load makes the next block check again.
    const uint32_t changes = multiParameterChanges_.load(std::memory_order_acquire);
    // At rest and unchanged, every check would answer as the last did, with no side effect.
    if (multiParametersSettled_ && changes == multiParameterChangesChecked_) return;
    bool moving = false;
    bool metering = false;
    int32_t meters = 0;
    const int32_t count = GetMultiParameterCount();
    for (int32_t i = 0; i < count; ++i) {
      YMultiParameter& multiParameter = *multiParameters_[static_cast<size_t>(i)];
      if (multiParameter.NeedsBlockUpdate()) moving = metering = true;
      if (multiParameter.mode == YMultiParameterMode::Meter) {
        metering = true;
        if (meters < kKeptMeterCapacity) keptMeters_[meters] = i;
        ++meters;
      }
    }
    keptMeterCount_ = meters <= kKeptMeterCapacity ? meters : -1;
    SetMultiParametersMoving(moving);
    SetMultiParametersMetering(metering);
    multiParameterChangesChecked_ = changes;
    multiParametersSettled_ = !moving;
  } else {
    // Nothing can move by itself any more: the loops of an earlier block must not keep running.
    SetMultiParametersMoving(false);
    SetMultiParametersMetering(false);
    multiParametersSettled_ = false;
    keptMeterCount_ = -1;
  }
}

void YAudioPluginBase::ProcessMultiParameterSteps(int32_t sampleCount) {
  if (GetMultiParametersMetering()) {
    // The meters the last check found are the ones a walk of every mode would find: a mode or the
    // list changes only by a write that the change counter sees, and a counted write makes that
    // check ask every MultiParameter again (at rest it skips only while the count is unchanged).
    // Each kept one is tested again, so one that stopped being a meter is left out as before.
    const int32_t kept = keptMeterCount_;
    const int32_t count = GetMultiParameterCount();
    if (kept >= 0 && multiParameterChanges_.load(std::memory_order_acquire) == multiParameterChangesChecked_) {
      for (int32_t k = 0; k < kept; ++k) {
        const int32_t i = keptMeters_[k];
        if (i >= count) break;
        YMultiParameter& multiParameter = *multiParameters_[static_cast<size_t>(i)];
        if (multiParameter.mode == YMultiParameterMode::Meter) multiParameter.ProcessMeter();
      }
    } else {
      // Most MultiParameters are no meters: their test is made here, without the call.
      for (const auto& multiParameter : multiParameters_) {
        if (multiParameter->mode == YMultiParameterMode::Meter) multiParameter->ProcessMeter();
      }
    }
  }
  if (GetMultiParametersMoving()) {
    for (const auto& multiParameter : multiParameters_) multiParameter->ProcessBlock(sampleCount);
  }
}

// ---- changes that come from MIDI ----

Y_BLOCK_PATH
void YAudioPluginBase::MarkBlockProcessed() noexcept {
  lastBlockTime_.store(GetMillisecondTimer(), std::memory_order_relaxed);
  noBlockSinceSetup.store(false, std::memory_order_relaxed);
  blockProcessed_.store(true, std::memory_order_release);
}

// The clock read goes through the vDSO, a few pages a paced host's block finds cold every time: the
// inline MarkBlockProcessed(frames) only comes here once the interval's frames have passed.
Y_BLOCK_PATH
void YAudioPluginBase::MarkBlockProcessedByClock(int32_t frames) noexcept {
  MarkBlockProcessed();
  framesSinceClock_ = frames;
  // At the host rate: an oversampled block counts its frames at the higher rate and only reads sooner.
  const double perInterval = sampleRate_ * YBlockConstant(kBlockClockInterval * 0.001);
  clockFrames_ = perInterval >= YBlockConstant(1.0) && perInterval < YBlockConstant(1.0e9) ? static_cast<int32_t>(perInterval) : 0;
}

int32_t YAudioPluginBase::GetMIDISmoothingLength() const noexcept {
  const double samples = sampleRate_ * 0.02;
  return samples >= 1.0 && samples < 1.0e9 ? static_cast<int32_t>(samples) : 1;
}

void YAudioPluginBase::ParameterChanged(int32_t index, double value) { SendParameterChange(index, value); }

void YAudioPluginBase::SendParameterChange(int32_t index, double value) {
  // A value on its way between host and plug-in is not sent back nor recorded twice.
  if (!HasHostInterface() || GetRebuildCounter() > 0) return;
  if (index < 0 || index >= rows_.Count()) return;
  Parameter& row = *rows_[index];
  const double previous = row.GetLastValue();
  if (std::fabs(value - previous) < 1e-8) return;
  if (index < GetAutomatableParameterCount()) SendParameterToHost(index, value);
  RecordParameterUndo(index, previous);
  row.SetLastValue(value);
}

// ---- plug-in base: change events, core flags, life cycle ----

void YAudioPluginBase::InstallCoreCallbacks() {
  changeEvents_[kParametersChanging].AddCallback(&coreEvents_, &CoreEvents::OnParametersChanging);
  changeEvents_[kParametersChanged].AddCallback(&coreEvents_, &CoreEvents::OnParametersChanged);
  changeEvents_[kSetupGUI].AddCallback(&coreEvents_, &CoreEvents::OnSetupGUI);
  changeEvents_[kUpdateGUI].AddCallback(&coreEvents_, &CoreEvents::OnUpdateGUI);
  changeEvents_[kResetProcessing].AddCallback(&coreEvents_, &CoreEvents::OnResetProcessing);
  editEvent_.AddCallback(&coreEvents_, &CoreEvents::OnEdit);
}

YEvent<YPluginChangeArgs>& YAudioPluginBase::ChangeEvent(int32_t index) {
  if (index < 0 || index >= kChangeEventCount) throw YException("Index out of range.");
  return changeEvents_[static_cast<size_t>(index)];
}

void YAudioPluginBase::CoreEvents::OnParametersChanging(const YPluginChangeArgs&) {
  YScopedLock processing(plugin_.GetProcessingLock());
  YScopedLock locked(plugin_.GetPluginLock());
  plugin_.ClearParameters();
  plugin_.ResetArpeggiator();
}

void YAudioPluginBase::CoreEvents::OnParametersChanged(const YPluginChangeArgs&) {
  // Initialize builds the table once at its end; a rebuild for every component made before would
  // be wasted.
  if (plugin_.rebuildsSuspended.load(std::memory_order_acquire)) return;
  YScopedLock processing(plugin_.GetProcessingLock());
  YScopedLock locked(plugin_.GetPluginLock());
  plugin_.RebuildParameterTableNow();
}

namespace {

// The raises of the rebuild counter this thread holds, per plug-in; beyond the slots only a count.
struct RebuildRaise {
  const YAudioPluginBase* plugin;
  int32_t depth;
};
constexpr int32_t kRebuildRaiseSlots = 8;
thread_local RebuildRaise tRebuildRaises[kRebuildRaiseSlots] = {};
thread_local int32_t tUntrackedRebuildRaises = 0;

RebuildRaise* FindRebuildRaise(const YAudioPluginBase* plugin, bool create) noexcept {
  RebuildRaise* free = nullptr;
  for (RebuildRaise& raise : tRebuildRaises) {
    if (raise.depth > 0 && raise.plugin == plugin) return &raise;
    if (raise.depth == 0 && free == nullptr) free = &raise;
  }
  if (!create || free == nullptr) return nullptr;
  free->plugin = plugin;
  return free;
}

}  // namespace

void YAudioPluginBase::BeginRebuild() noexcept {
  rebuildCounter_.fetch_add(1, std::memory_order_acq_rel);
  // The queue's gate counts the raise too: a thread that raised it reads the count in its next set.
  parameterTableLock_.AddToUserBits(kRebuildRaiseUnit);
  if (RebuildRaise* raise = FindRebuildRaise(this, true)) {
    ++raise->depth;
  } else {
    ++tUntrackedRebuildRaises;
  }
}

bool YAudioPluginBase::IsRebuildRaisedOnThisThreadSlow() const noexcept {
  if (FindRebuildRaise(this, false) != nullptr) return true;
  return tUntrackedRebuildRaises > 0;
}

void YAudioPluginBase::EndRebuild() noexcept {
  if (RebuildRaise* raise = FindRebuildRaise(this, false)) {
    --raise->depth;
  } else if (tUntrackedRebuildRaises > 0) {
    --tUntrackedRebuildRaises;
  }
  // An unpaired end must not leave the counter negative: changes would be sent during the next
  // rebuild.
  // The gate's count never goes below 0 either (an unpaired end finds nothing to take).
  (void)parameterTableLock_.SubtractFromUserBits(kRebuildRaiseUnit, kRebuildRaiseField);
  if (rebuildCounter_.fetch_sub(1, std::memory_order_acq_rel) <= 0) {
    int32_t expected = rebuildCounter_.load(std::memory_order_acquire);
    while (expected < 0 && !rebuildCounter_.compare_exchange_weak(expected, 0, std::memory_order_acq_rel)) {
    }
  }
}

void YAudioPluginBase::Initialize() {
  RebuildParameterTable(true);
  // The host learns the names from the table itself; only later changes are news to it.
  parameterNameSignature_ = ComputeParameterNameSignature();
}

void YAudioPluginBase::Shutdown() {
  YPluginComponentHost::ClearComponents();
  ClearParameters();
}

void YAudioPluginBase::RebuildParameterTableNow() { RebuildParameterTable(true); }

// ---- the audio thread's marker ----

namespace {

// The threads inside a block, by thread token, in one cache line: a module loaded at run time reaches
// a thread-local variable through the dynamic loader, which would cost every block a few cold pages.
// A thread finds and clears only its own slot. More blocks at once than slots fall back to the
// thread-local flag, counted so that the others need not look at it.
constexpr int32_t kBlockThreadSlots = YBlockPathShared::kBlockThreadSlots;
constexpr std::atomic<uintptr_t> (&gBlockThreadSlots)[kBlockThreadSlots] = gBlockPathShared.blockThreads;
std::atomic<int32_t> gFlaggedBlockThreads{0};
thread_local bool tOnAudioThread = false;

int32_t BlockThreadSlotOf(uintptr_t token) noexcept {
  for (int32_t i = 0; i < kBlockThreadSlots; ++i) {
    if (gBlockThreadSlots[i].load(std::memory_order_relaxed) == token) return i;
  }
  return -1;
}

}  // namespace

Y_BLOCK_PATH
YAudioPluginBase::AudioThreadScope::AudioThreadScope() noexcept {
  const uintptr_t token = YPlatformThreadToken();
  if (BlockThreadSlotOf(token) >= 0) return;  // inside an outer scope: that one marks the thread
  for (int32_t i = 0; i < kBlockThreadSlots; ++i) {
    uintptr_t expected = 0;
    if (gBlockThreadSlots[i].compare_exchange_strong(expected, token, std::memory_order_relaxed)) {
      slot_ = static_cast<int8_t>(i);
      return;
    }
  }
  previous_ = tOnAudioThread;
  if (!previous_) gFlaggedBlockThreads.fetch_add(1, std::memory_order_relaxed);
  tOnAudioThread = true;
  slot_ = kFlagged;
}

Y_BLOCK_PATH
YAudioPluginBase::AudioThreadScope::~AudioThreadScope() {
  if (slot_ >= 0) {
    gBlockThreadSlots[slot_].store(0, std::memory_order_relaxed);
  } else if (slot_ == kFlagged) {
    tOnAudioThread = previous_;
    if (!previous_) gFlaggedBlockThreads.fetch_sub(1, std::memory_order_relaxed);
  }
}

Y_BLOCK_PATH
bool YAudioPluginBase::IsOnAudioThread() noexcept {
  if (BlockThreadSlotOf(YPlatformThreadToken()) >= 0) return true;
  // A thread's own increment is always visible to itself.
  return gFlaggedBlockThreads.load(std::memory_order_relaxed) > 0 && tOnAudioThread;
}
