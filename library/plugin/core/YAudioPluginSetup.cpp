// The plug-in's set-up, oversampling and latency: Setup and Setup_Locked, the oversampling factor and
// the oversampler, the processed channel layout, the latency delay lines, the limiter and AGC state,
// the sleep hold and the analyzers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "core/system/YException.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/midi/YArp.h"
#include "plugin/core/YAudioPlugin.h"

#include "core/threads/YRelaxedCell.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

// What each effective channel mode processes.
struct ChannelModeRow {
  int32_t groups;
  int32_t maxChannels;
  uint8_t engineFlag;
};
constexpr int32_t kSurroundMode = 11;
constexpr int32_t kAmbisonicsMode = 12;
constexpr std::array<ChannelModeRow, 13> kChannelModes{{{2, 2, 0},
                                                         {1, 2, 0},
                                                         {1, 2, 0},
                                                         {1, 2, 1},
                                                         {1, 2, 1},
                                                         {2, 2, 1},
                                                         {2, 2, 0},
                                                         {1, 2, 0},
                                                         {1, 2, 0},
                                                         {1, 2, 1},
                                                         {1, 2, 1},
                                                         {8, 8, 0},
                                                         {64, 64, 0}}};

// (order + 1)^2 channels for the order indices 0 ... 6; index 7 takes the custom count.
constexpr std::array<int32_t, 7> kAmbisonicsChannels{4, 9, 16, 25, 36, 49, 64};
constexpr int32_t kCustomOrderIndex = 7;
// The custom count cannot exceed the widest ambisonics layout, and one channel is the least a
// layout can process.
constexpr int32_t kMaxCustomChannels = 64;

// A set-up notifies the oversampling lists it changes (the automatic choice); their callbacks must
// not start a second set-up inside the running one, which reads the lists right after.
thread_local const YAudioPlugin* tPluginSettingUp = nullptr;

class SettingUpScope {
 public:
  explicit SettingUpScope(const YAudioPlugin* plugin) noexcept : previous_(tPluginSettingUp) { tPluginSettingUp = plugin; }
  ~SettingUpScope() { tPluginSettingUp = previous_; }
  SettingUpScope(const SettingUpScope&) = delete;
  SettingUpScope& operator=(const SettingUpScope&) = delete;

 private:
  const YAudioPlugin* previous_;
};

// Counts a change of the set-up once before it and once after it (YAudioPlugin::NoteSetup).
class SetupNote {
 public:
  explicit SetupNote(YAudioPlugin& plugin) noexcept : plugin_(plugin) { plugin_.NoteSetup(); }
  ~SetupNote() { plugin_.NoteSetup(); }
  SetupNote(const SetupNote&) = delete;
  SetupNote& operator=(const SetupNote&) = delete;

 private:
  YAudioPlugin& plugin_;
};

}  // namespace

// ---- Setup and Setup_Locked ----

bool YAudioPlugin::Setup() {
  if (hostSampleRate < 1.0) return false;
  bool done = false;
  YGuarded("YAudioPlugin::Setup", [&] {
    YScopedLock processing(GetProcessingLock());
    YScopedLock locked(GetPluginLock());
    // Cleared again whichever way Setup_Locked leaves, before the locks go.
    struct Running {
      std::atomic<bool>& flag;
      ~Running() { flag.store(false, std::memory_order_release); }
    } running{settingUp};
    settingUp.store(true, std::memory_order_release);
    // Around the whole set-up, the overrides' own fields included.
    const SetupNote noted(*this);
    Setup_Locked();
    done = true;
  });
  return done;
}

void YAudioPlugin::Setup_Locked() {
  const SettingUpScope scope(this);
  // 1. The factor follows the rate once, before it is first read (and never after a state load).
  if (SleepSetup.chooseOversampling && !SleepSetup.oversamplingChosen) {
    SleepSetup.oversamplingChosen = true;
    const int32_t choice = GetSampleRate() > 80000.0 ? 1 : 0;
    for (YListParameter* list : {&oversamplingNormal_, &oversamplingOffline_}) {
      if (list->GetSetting()->SetIndex(choice)) list->NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
    }
  }
  // 2-5. Factor, processing rate, transport defaults.
  UpdateOversamplingFactor();
  const double rate = oversamplingFactor * hostSampleRate;
  Lock = &GetPluginLock();
  playbackInfo = YPlaybackInfo{};
  playbackInfo.Tempo = 120.0;
  playbackInfo.SongPosition = 0.0;
  playbackInfo.BarStart = 0.0;
  playbackInfo.SamplePosition = 0;
  // The transport starts over at 0: a block without a position after a set-up (a host's switch to
  // offline rendering sets up again) is the first, not the one after the last block played.
  lastBlockLength = 0;
  previousPosition = 0.0;
  // A result of its own: no nested plug-in's last one continues into the parent's next.
  ++transportResults;
  parentResultNext = 0;
  transportHandedOn = false;
  playbackInfo.CycleStart = -1.0;
  playbackInfo.CycleEnd = -1.0;
  Tempo = 120.0;
  Position = 0.0;
  BarPosition = 0.0;
  TimeSignatureNumerator = 4;
  TimeSignatureDenominator = 4;
  CycleStart = -1.0;
  CycleEnd = -1.0;
  TransportFlags = 0;
  SampleRate = rate;
  SetSampleRate(rate);  // the MIDI smoothing length (20 ms) follows it
  setUpOnce = true;
  subBlockStart = 0;
  tail = -1.0;

  // 6-7. Layout and oversampler.
  SetupChannelLayout();
  RebuildOversampler(true);

  // 8. MultiParameters, arpeggiator, modulators.
  for (int32_t i = 0; i < GetMultiParameterCount(); ++i) GetMultiParameter(i)->AfterSetup();
  UpdateMultiParametersAnimate();
  controllers_.ForgetNotes();
  if (YArp* arp = arpeggiator_.get()) arp->ResetState();
  SetupModulators();

  // 9-12. Bypass, limiter, MIDI state, processing update, latency lines. The blocks start from
  // silence, so there is nothing to fade from: a bypass change that no block has faded yet (a state
  // load's, or a switch's expression at creation) holds from the first sample, and the first
  // render after a set-up is the same as every later one.
  bypassApplied = GetBypassParameter().GetValue();
  bypassCrossfade = 1.0;
  SetupLimiter();
  YMIDIProcessorBase::Reset();
  ClearScheduledMIDIEvents();
  ResetPlayState();
  UpdateProcessing();
  SetProcessingUpdatePending(false);
  UpdateLatencyDelays();

  // 13-15. Sleep state and analyzers.
  if (SleepSetup.resetSleepEverySetup || !nested) ResetSleepState();
  sleepHold = kAsleepHold;
  tailPhase.store(true, std::memory_order_relaxed);
  SetupAnalyzers(false);

  // 16-17. Block limits and the base set-up, whose processing update runs here at once.
  UpdateMaxBlockSize();
  if (MayProcessInPlace) PrepareInPlaceRoom();
  YAudioPluginBase::Setup_Locked();
  if (IsProcessingUpdatePending()) {
    SetProcessingUpdatePending(false);
    UpdateProcessing();
  }
}

int32_t YAudioPlugin::AmbisonicsGroups() const noexcept {
  const int32_t order = Surround.ambisonicsOrder;
  if (order == kCustomOrderIndex) return std::clamp(Surround.customChannels, 1, kMaxCustomChannels);
  // A stored order outside the table reads as the first order.
  if (order < 0 || order >= static_cast<int32_t>(kAmbisonicsChannels.size())) return kAmbisonicsChannels[0];
  return kAmbisonicsChannels[static_cast<size_t>(order)];
}

void YAudioPlugin::SetupChannelLayout() {
  const int32_t h = hostChannels;
  int32_t mode = channelMode < kSurroundMode || channelCount > 2 ? channelMode : 0;
  // A stored mode outside the table processes as the plain stereo mode.
  if (mode < 0 || mode >= static_cast<int32_t>(kChannelModes.size())) mode = 0;
  effectiveChannelMode = mode;
  const ChannelModeRow& row = kChannelModes[static_cast<size_t>(mode)];
  int32_t groups = row.groups;
  int32_t processed = std::min(h, row.maxChannels);
  const bool wide = mode >= kSurroundMode;
  if (nested) {
    if (wide) processed = groups = h;
  } else {
    if (mode == kAmbisonicsMode) {
      groups = AmbisonicsGroups();
      processed = std::min(h, groups);
    } else if (mode == kSurroundMode) {
      groups = 8;
      processed = std::min(h, 8);
    }
    // The block reads the layout before it takes a lock: a set-up that keeps it writes nothing.
    if (channelPointerCount != std::max(2, h)) channelPointerCount = std::max(2, h);
  }
  if (wide) {
    // The set-up works on a copy so that the user's choice survives a layout that needs a change.
    const int32_t n = Surround.enabled.GetLength();
    Surround.enabledInUse.SetLengthAndFit(n);
    if (n > 0) std::memcpy(Surround.enabledInUse.GetData(), Surround.enabled.GetData(), static_cast<size_t>(n));
    int32_t enabled = 0;
    for (int32_t i = 0; i < std::min(processed, n); ++i) {
      if (Surround.enabledInUse[i] != 0) ++enabled;
    }
    if (enabled == 0 || processed <= 0) {
      if (n > 0) Surround.enabledInUse[0] = 1;
      enabled = 1;
    }
    Surround.enabledCount = enabled;
    groups = std::min(groups, enabled);
  }
  processedGroups = groups;
  if (processedChannels != processed) processedChannels = processed;
  processedChannelsPerBus = std::min(processed, groups);
  if (!nested) GetEngineSettings().ChannelModeFlag = row.engineFlag;
}

void YAudioPlugin::SetupLimiter() {
  limiter_.Setup(PluginSwitches.Limiter, hostSampleRate, processedChannels);
}

// ---- oversampling ----

void YAudioPlugin::UpdateOversamplingFactor() {
  int32_t index = oversamplingNormal_.GetSetting()->GetValue();
  if (offline) index = std::max(index, oversamplingOffline_.GetSetting()->GetValue());
  index = std::clamp(index, 0, kOversamplingEntryCount - 1);
  oversamplingFactor = kOversamplingFactors[static_cast<size_t>(index)];
}

int32_t YAudioPlugin::OversamplingIndexOf(int32_t factor) noexcept {
  int32_t index = 0;
  if (factor >= 2 && factor <= 8) {
    index = factor - 1;
  } else if (factor > 8 && factor <= 1024) {
    // 9 ... 16 give "16x", and so on up to 513 ... 1024 giving "1024x".
    index = 8;
    while (kOversamplingFactors[static_cast<size_t>(index)] < factor) ++index;
  }
  return index;
}

void YAudioPlugin::SetOversamplingFactor(int32_t factor) {
  if (oversamplingNormal_.GetSetting()->SetIndex(OversamplingIndexOf(factor))) oversamplingNormal_.NotifyValueListeners();
}

void YAudioPlugin::RebuildOversampler(bool setUp) {
  if (oversamplingFactor <= 1) {
    // The oversampler is kept for a later factor; the processing road just does not use it.
    appliedOversamplingFactor = 1;
    oversamplerDelay = 0;
    return;
  }
  if (!oversampler_) oversampler_ = std::make_unique<YOversampler>();
  if (!setUp) return;
  YScopedLock hold(GetPluginLock());
  const YOversamplingQuality quality = hqOversampling_.GetValue() ? YOversamplingQuality::High : YOversamplingQuality::Normal;
  oversampler_->SetParameters(hostSampleRate, oversamplingFactor, quality);
  appliedOversamplingFactor = oversamplingFactor;
  oversamplerDelay = oversamplingFactor * oversampler_->GetLatency() / 2;
  ResizeOversamplerStates(std::max(GetInputBusCount(), GetOutputBusCount()) * processedChannels, true);
  // Each state starts from silence with its block buffers sized for the largest host block, so the
  // audio thread does not grow them.
  const int32_t largestBlock = std::max(1, blockSizes[0]);
  for (const auto& state : oversamplerStates_) {
    oversampler_->ResetChannel(*state);
    oversampler_->Upsample(*state, nullptr, largestBlock);
    oversampler_->ReserveChannel(*state, largestBlock);
  }
}

void YAudioPlugin::ResizeOversamplerStates(int32_t count, bool shrink) {
  count = std::max(count, 0);
  const size_t n = static_cast<size_t>(count);
  if (oversamplerStates_.size() > n && !shrink) return;
  oversamplerStates_.reserve(n);
  while (oversamplerStates_.size() < n) {
    auto state = std::make_unique<YOversampler::ChannelState>();
    if (oversampler_) oversampler_->ResetChannel(*state);
    oversamplerStates_.push_back(std::move(state));
  }
  oversamplerStates_.resize(n);
}

// ---- latency and tail ----

int32_t YAudioPlugin::GetLatency() {
  const int32_t factor = std::max(oversamplingFactor, 1);
  int32_t latency = GetPluginLatency() / factor;
  if (factor >= 2) {
    RebuildOversampler(false);
    latency += oversampler_->GetLatency();
  }
  return latency;
}

int32_t YAudioPlugin::GetReportedLatency() { return PluginSwitches.EnableLatencyReporting ? GetLatency() : 0; }

bool YAudioPlugin::ReadLatency(int32_t& latency, int32_t* reported, bool wait) {
  std::optional<YScopedLock> hold =
      wait ? std::optional<YScopedLock>(std::in_place, GetPluginLock()) : YScopedLock::TryAcquireOptional(&GetPluginLock());
  if (!hold.has_value()) return false;
  latency = GetLatency();
  if (reported != nullptr) *reported = PluginSwitches.EnableLatencyReporting ? latency : 0;
  return true;
}

int32_t YAudioPlugin::GetTailLength() {
  const int32_t t = GetPluginTail();
  if (t < 0) return -1;
  const int32_t factor = std::max(oversamplingFactor, 1);
  if (factor < 2) return t;
  RebuildOversampler(false);
  return t / factor + oversampler_->GetTailLength();
}

void YAudioPlugin::ResizeDelayLines(YDelayLineArray& lines, int32_t count, bool shrink) {
  count = std::max(count, 0);
  if (count < lines.Count() && !shrink) return;
  lines.Resize(count);
}

void YAudioPlugin::UpdateLatencyDelays() {
  const SetupNote noted(*this);
  const int32_t P = GetPluginLatency();
  const int32_t L = GetLatency();
  const int32_t bi = GetInputBusCount();
  const int32_t bo = GetOutputBusCount();
  const int32_t h = hostChannels;
  const int32_t p = processedChannels;
  const int32_t e = Surround.enabledCount;
  pluginLatencyCopy = P;

  // A line whose length changes starts from silence; one that keeps it keeps its contents.
  const auto sizeLines = [](YDelayLineArray& lines, int32_t count, int32_t length) {
    ResizeDelayLines(lines, count, true);
    for (int32_t i = 0; i < lines.Count(); ++i) lines[i].SetLengthReset(length);
  };
  if (L == 0) {
    ResizeDelayLines(outsideDelays_, 0, true);
  } else {
    sizeLines(outsideDelays_, std::max(h - p, 0) * std::min(bi, bo), L);
  }
  if (bi > 0) {
    if (processedGroups < 2 && P != 0) {
      sizeLines(channelModeDelays_, 1, P);
    } else if (effectiveChannelMode >= kSurroundMode && P != 0 && e != p) {
      sizeLines(channelModeDelays_, std::max(bi, bo) * p, P);
    } else {
      ResizeDelayLines(channelModeDelays_, 0, true);
    }
  }
  if (PluginSwitches.AuditionDifference && P != 0) {
    sizeLines(auditionDelays_, std::max(bi, bo) * p, P);
  } else {
    ResizeDelayLines(auditionDelays_, 0, true);
  }
  if (L >= 1) {
    sizeLines(bypassDelays_, std::min(bi, bo) * p, L);
  } else {
    ResizeDelayLines(bypassDelays_, 0, true);
  }
  limiter_.SetAutomaticGainInUse(PluginSwitches.AGC);
  if (limiter_.IsAutomaticGainInUse()) {
    automaticGain_.SetDelay(L);
    automaticGain_.Setup(p, hostSampleRate);
  }
}

// ---- entry points that report the latency ----

void YAudioPlugin::ResetProcessing() {
  YScopedLock processing(GetProcessingLock());
  YScopedLock locked(GetPluginLock());
  Setup();
  const int32_t now = GetLatency();
  StoreRelaxed(latency, now);
  if (YAudioPluginInterface* host = GetHostInterface()) host->ReportLatency(PluginSwitches.EnableLatencyReporting ? now : 0);
  CancelLatencyCheck();
  YAudioPluginBase::ResetProcessing();
}

void YAudioPlugin::UpdateLatency() {
  Setup();
  int32_t now = 0;
  ReadLatency(now, nullptr, true);
  StoreRelaxed(latency, now);
  YAudioPluginInterface* host = GetHostInterface();
  if (host != nullptr) host->ReportLatency(PluginSwitches.EnableLatencyReporting ? now : 0);
  CancelLatencyCheck();
  if (host != nullptr) host->SetLatencyReportPending(1);
  // A nested plug-in's parent hears of it when attached to forward the latency event.
  if (nested) ChangeEvent(kLatencyChanged).ExecuteImmediately(YPluginChangeArgs{nullptr, 0, 0});
}

void YAudioPlugin::OnOversamplingChanged(bool offlineList) {
  if (tPluginSettingUp == this) return;
  if (offlineList == offline) UpdateLatency();
}

void YAudioPlugin::ConnectOversamplingParameters() {
  oversamplingNormal_.ValueEvent().AddCallback(&oversamplingReceiver_, &OversamplingReceiver::OnOnline);
  hqOversampling_.ValueEvent().AddCallback(&oversamplingReceiver_, &OversamplingReceiver::OnOnline);
  oversamplingOffline_.ValueEvent().AddCallback(&oversamplingReceiver_, &OversamplingReceiver::OnOffline);
}

// ---- sleep state and analyzers ----

void YAudioPlugin::ResetSleepState() {
  // The audio thread reads the kept state as each block starts, before it takes any lock.
  StoreRelaxed(SleepSetup.sleepStateKept, SleepSetup.keepSleepState);
  if (SleepSetup.keepSleepState) return;
  sleeping.store(false, std::memory_order_relaxed);
  sleepStateReset = true;
  sleepHold = static_cast<int32_t>(std::lround(2.0 * hostSampleRate));
  tailPhase.store(false, std::memory_order_relaxed);
}

void YAudioPlugin::SetupAnalyzers(bool force) {
  YAnalyzerBlock* block = analyzerBlock_.get();
  if (block == nullptr || !(force || block->IsActive())) return;
  YScopedLock hold(block->GetLock());
  // The feed's channel pointers, sized here under the block's lock the feed takes too: the audio
  // thread's first fed block must not grow them.
  const int32_t channels = std::max(processedChannels, 1);
  if (feedPointers_.GetCapacity() < channels) feedPointers_.Resize(FittedArrayCapacity(channels, 2));
  const double rate = GetSampleRate();
  for (int32_t i = 0; i < YAnalyzerBlock::kSlotCount; ++i) {
    for (YAnalyzerKind kind : {YAnalyzerKind::Spectrum, YAnalyzerKind::Tuner}) {
      if (YAnalyzerSlot* analyzer = block->GetAnalyzer(i, kind)) analyzer->Setup(GetPluginLock(), rate);
    }
  }
}
