// The plug-in object's life: Initialize and what it runs (parameters, channels, components), nesting
// (AttachSubPlugin, SetupSubPlugin), Shutdown, the editor window link, the item interface, the
// operation table's defaults and the analysis feed (CaptureInputBlock, ForwardToParentLocked).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/base/YParameterTableRebuildGuard.h"
#include "model/parameters/YParameterLock.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
#include "model/midi/YArp.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"
#include "model/base/YPluginConfiguration.h"

namespace {

const char* const kOversamplingTexts[YAudioPlugin::kOversamplingEntryCount] = {
    "1x", "2x", "3x", "4x", "5x", "6x", "7x", "8x", "16x", "32x", "64x", "128x", "256x", "512x", "1024x"};

}  // namespace

const YEnumSetting::NameTable YAudioPlugin::kOversamplingNames = kOversamplingTexts;

bool YAudioPlugin::GetAmbisonicsEnabled() noexcept { return YPluginConfiguration::GetAmbisonics(); }
void YAudioPlugin::SetAmbisonicsEnabled(bool on) noexcept {
  YPluginConfiguration::SetSwitch(YPluginConfiguration::YSwitch::Ambisonics, on);
}

// ---- Initialize and its steps ----

void YAudioPlugin::Initialize() {
  CreateParameters();
  SetupChannels();
  if (!Features.noComponents) {
    // Every component made above may ask for a rebuild; one at the end is enough. The suspension is
    // put back and the rebuild runs even when building the table fails.
    YParameterTableRebuildGuard rebuildOnce(this);
    YAudioPluginBase::Initialize();
    AfterParameterTableBuilt();
  }
  UpdateMaxBlockSize();
  // Undo is recorded by the top-level plug-in only.
  if (!nested) ExchangeUndoGroupDepth(0);
  Features.initialised = true;
}

void YAudioPlugin::CreateParameters() {
  if (nested) {
    Features.nestedParametersMarked = true;
    nestedParametersCreated = true;
  } else if (YModule* module = GetOwnerModule()) {
    // The folder name names the module's per-user data folder.
    module->SetName(GetPluginText(YPluginText::FolderName));
  }
  bypass_.SetFlag(YParameterFlag::Automatable, false);
  if (!IsCatalogueModule) KeepsParameterOrder = true;
  if (channelCount <= 2) {
    Features.moreThanTwoChannels = false;
  } else if (GetAmbisonicsEnabled()) {
    channelCount = 64;
  }
  if (!Features.keepOfferedSettings) {
    Features.flag10Bit3 = false;
    Features.offerOversampling = false;
    Features.hasAGC = false;
  }
  if (Features.noComponents) return;
  Features.hasComponents = true;
  if (!IsCatalogueModule && multiParameterCountOverride > 0) multiParameterCount = multiParameterCountOverride;
}

void YAudioPlugin::SetupChannels() {
  const int32_t n = std::max(channelCount, 0);
  Surround.enabled.SetLengthAndFit(n);
  std::fill_n(Surround.enabled.GetData(), n, uint8_t{1});
  Surround.enabledInUse.SetLengthAndFit(n);
  if (n > 0) std::memcpy(Surround.enabledInUse.GetData(), Surround.enabled.GetData(), static_cast<size_t>(n));
  Surround.gains.SetLengthAndFit(n);
  std::fill_n(Surround.gains.GetData(), n, 1.0);

  if (Features.noComponents) {
    if (nested && parentPlugin_ != nullptr && !parentPlugin_->Features.nestedParametersJoinTable) hostTableEnabled = false;
    return;
  }
  // A catalogue module is controlled through the slot that holds it.
  if (!IsCatalogueModule) {
    CreateMultiParameters(multiParameterCount);
    CreateModulators(GetModulatorCount());
  }
  if (GetInputBusCount() == 1 && GetModulatorCount() > 0 && Features.nestedMonoGainsSideChain && nested) {
    sideChainAdded = true;
    SetInputBusCount(2);
  }
  // A nested plug-in hears MIDI through its parent's controllers only.
  if (nested) {
    SetControllerCount(0);
  } else {
    CreateMIDIControllers(GetControllerCount());
  }
  CreateNoteControllers(GetControllerCount());
  if (Features.createArpeggiator) {
    SetArpeggiator(std::make_unique<YArp>(this));
    Features.arpeggiatorCreated = true;
  }
  if (Features.createParameterLock && Features.parameterLockAllowed) CreateParameterLock();
}

void YAudioPlugin::CreateMultiParameters(int32_t count) {
  if (count <= 0) return;
  if (count >= 16) Features.sixteenMultiParameters = true;
  if (count >= 32) Features.thirtyTwoMultiParameters = true;
  for (int32_t i = 0; i < count; ++i) AddMultiParameter();
  Features.multiParametersCreated = true;
}

void YAudioPlugin::CreateMIDIControllers(int32_t count) {
  if (count <= 0) return;
  controllers_.AddMIDIControllers(*this, count);
  Features.componentsCreated = true;
}

void YAudioPlugin::CreateNoteControllers(int32_t count) {
  if (count <= 0) return;
  controllers_.AddNoteControllers(*this, count);
  Features.componentsCreated = true;
}

void YAudioPlugin::UpdateMaxBlockSize() {
  int32_t block = std::max(1, blockSizes[0]);
  // Wide layouts keep their per-block buffers bounded.
  const int32_t c = processedChannelsPerBus;
  if (c >= 32) {
    block = std::min(block, 128);
  } else if (c >= 16) {
    block = std::min(block, 256);
  } else if (c >= 8) {
    block = std::min(block, 512);
  }
  blockSizes[1] = block;
}

// ---- Shutdown ----

void YAudioPlugin::Shutdown() {
  ResetArpeggiator();
  // The parameters stay with their holders; only the list's storage goes.
  YPluginComponentHost::ClearComponents();
  ClearParameters();
  DestroyPluginWindow();
  if (parentPlugin_ != nullptr) parentPlugin_->RemoveChild(this);
}

// ---- nesting ----

void YAudioPlugin::UseSRWLocks() { SwitchToRecursiveLocks(); }

void YAudioPlugin::AttachSubPlugin(YAudioPlugin& child, bool forwardLatencyEvent) {
  if (child.SharesParentLocks) child.UseLocksOf(*this);
  if (IsUsingSRWLocks() && !child.IsUsingSRWLocks()) child.UseSRWLocks();
  child.parentPlugin_ = this;
  child.SetParentPlugin(this);
  if (child.sharesParentEngineSettings && child.GetOwnSharedProcessSettings() == nullptr) {
    child.SetEngineSettingsOwners(child.GetPrimarySettingsOwner(), GetEngineSettingsOwner());
    child.SetSharedProcessSettings(GetOwnSharedProcessSettings());
  }
  child.SetEngineSettingsOwners(GetPrimarySettingsOwner(), child.GetEngineSettingsOwner());
  child.nested = true;
  // A nested plug-in records no undo steps of its own.
  child.ExchangeUndoGroupDepth(1);

  FeatureFlags& to = child.Features;
  const FeatureFlags& from = Features;
  to.noSynchronizePhaseStore = from.noSynchronizePhaseStore;
  to.inheritedFlag5Bit5 = from.inheritedFlag5Bit5;
  if (to.inheritedFlag5Bit4) to.inheritedFlag5Bit4 = from.inheritedFlag5Bit4;
  to.hasComponents = from.hasComponents;
  if (from.inheritedFlag1Bit7) to.inheritedFlag1Bit7 = true;
  to.wideGainRange = from.wideGainRange;
  to.currentParameterIds = from.currentParameterIds;

  if (!from.nestedKeepSideChain && child.GetInputBusCount() >= 2) {
    child.SetInputBusCount(1);
    child.secondBusCount = 1;
  }
  child.channelMode = 11;
  child.KeepsParameterOrder = KeepsParameterOrder;
  child.Initialize();
  child.AfterParameterTableBuilt();
  if (lockTopLevelOnLoad) child.lockTopLevelOnLoad = true;

  const auto forward = [&](int32_t event, const std::atomic<bool>* skipWhile) {
    ChangeForwarder& forwarder = child.forwarders_[static_cast<size_t>(event)];
    forwarder.target = &ChangeEvent(event);
    forwarder.skipWhile = skipWhile;
    child.ChangeEvent(event).AddCallback(&forwarder, &ChangeForwarder::Forward);
  };
  forward(kParametersChanging, nullptr);
  // The parent builds its table once at the end of its own Initialize.
  forward(kParametersChanged, &rebuildsSuspended);
  if (forwardLatencyEvent) forward(kLatencyChanged, nullptr);
  forward(kBlockSizeChanged, nullptr);

  if (from.nestedBecomeMIDIChildren) AddChild(&child);
}

void YAudioPlugin::ChangeForwarder::Forward(const YPluginChangeArgs& args) {
  if (target == nullptr) return;
  if (skipWhile != nullptr && skipWhile->load(std::memory_order_acquire)) return;
  // A posted argument is posted on to the same queue; a direct one runs the parent's event now.
  if (args.queue != nullptr) {
    target->PostPendingEvent(static_cast<YDeferredCallQueue*>(args.queue), args);
  } else {
    target->ExecuteImmediately(args);
  }
}

bool YAudioPlugin::SetupSubPlugin(YAudioPlugin& child, bool setUp) {
  child.NoteSetup();
  child.channelCount = std::min(child.channelCount, channelCount);
  child.channelPointerCount = channelPointerCount;
  const int32_t channels = std::max(processedChannelsPerBus, child.minimumChannels);
  child.hostChannels = channels;
  child.processedChannelsPerBus = channels;
  child.processedChannels = channels;
  // A nested plug-in runs at the parent's oversampled rate.
  child.SetSampleRate(GetSampleRate());
  child.hostSampleRate = GetSampleRate();
  child.offline = offline;
  child.NoteSetup();
  return setUp ? child.Setup() : true;
}

// ---- item interface and small operations ----

YCaption YAudioPlugin::GetTitleCaption() const {
  YCaption caption;
  caption.SetText(GetPluginText(YPluginText::Title));
  caption.SetAlignment(kTitleCaptionAlignment);
  caption.SetOptionBits(caption.GetOptionBits() | kCaptionOptionTitle);
  caption.SetColorIndex(GetTitleColorIndex());
  return caption;
}

int32_t YAudioPlugin::GetTitleColorIndex() const noexcept { return bypass_.GetNormalized() >= 0.5 ? 2 : 0; }

bool YAudioPlugin::ToggleBypass() {
  SetBypass(!(bypass_.GetNormalized() >= 0.5));
  return true;
}

bool YAudioPlugin::SetBypass(bool on) { return bypass_.SetNormalized(on ? 1.0 : 0.0); }

void YAudioPlugin::CoreReceiver::OnBypass(const YParameterEventArgs&) {
  plugin_.SetBypassed(plugin_.bypass_.GetNormalized() >= 0.5);
}

void YAudioPlugin::CoreReceiver::OnLatencyChanged(const YPluginChangeArgs& args) { plugin_.ArmLatencyCheck(args); }

void YAudioPlugin::ArmLatencyCheck(const YLatencyChangeArgs& args) noexcept {
  SetLatencyCheckCountdown(args.second != 0 ? static_cast<int32_t>(std::lround(hostSampleRate * 0.25)) : 0);
}

int32_t YAudioPlugin::GetMinimumChannels(int32_t& count) {
  count = std::max(count, minimumChannels);
  return count;
}

void YAudioPlugin::ResetArpeggiator() {
  if (YArp* arp = GetArpeggiator()) arp->Midi.Reset();
}

void YAudioPlugin::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  (void)inputs;
  (void)outputs;
  (void)sampleCount;
}

void YAudioPlugin::ProcessBypassed(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  (void)inputs;
  (void)outputs;
  (void)sampleCount;
}

bool YAudioPlugin::GetMidiKeyName(int32_t channel, int32_t key, YString& name) const {
  (void)channel;
  (void)key;
  (void)name;
  return false;
}

bool YAudioPlugin::TranslateParameterName(const YString& name, YString& translated) const {
  (void)name;
  (void)translated;
  return false;
}

void YAudioPlugin::FireParameterChanged(int32_t index, double value) {
  parameterChangedEvent_.ExecuteImmediately(ParameterChangedArgs{nullptr, index, value});
}

void YAudioPlugin::ForwardToParent(int32_t message, intptr_t argument) {
  if (parentPlugin_ != nullptr) parentPlugin_->ForwardToParent(message, argument);
}

Y_BLOCK_PATH
void YAudioPlugin::ApplyPendingUpdate() {
  if (!IsProcessingUpdatePending()) return;
  SetProcessingUpdatePending(false);
  UpdateProcessing();
}

// ---- modulation contexts: a plug-in without support of its own ----

int32_t YAudioPlugin::CreateModulationContext(void* memory) {
  (void)memory;
  return 0;
}

bool YAudioPlugin::InitModulationContext(const YModulationNote& note, YModulationContext& context) {
  (void)note;
  (void)context;
  return true;
}

int32_t YAudioPlugin::CallModulationContext(int32_t call, const YModulationNote& note, YModulationContext& context) {
  (void)call;
  (void)note;
  (void)context;
  return 0;
}

void YAudioPlugin::PrepareBlockModulation(int32_t frames) {
  (void)frames;
  ApplyPendingUpdate();
}

int32_t YAudioPlugin::ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context,
                                            float* const* inputs, float* const* outputs, int32_t frames,
                                            bool ownBuffers) {
  (void)note;
  (void)context;
  (void)inputs;
  (void)outputs;
  (void)frames;
  (void)ownBuffers;
  return 3;
}

// ---- analysis feed ----

void YAudioPlugin::PrepareCaptureBuffers(int32_t count, int32_t capacity) {
  if (count < 0 || capacity < 0) throw YException("Invalid capture buffer size.", kErrorInvalidArgument);
  capturePreparedLength_ = -1;
  captureBuffers_.resize(static_cast<size_t>(count));
  for (YAlignedArray<float>& buffer : captureBuffers_) {
    buffer.Resize(capacity);
    buffer.SetLength(0);
  }
}

void YAudioPlugin::CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) {
  (void)reporter;
  if (!kInputCaptureEnabled || length < 0) return;
  if (!captureBuffers_.empty() && !CaptureBuffersRead) {
    // Nothing reads the copy; only the rule that a short buffer stops the feed is kept. A block the
    // preparation sized the buffers for passes it: every buffer fed holds at least that many.
    if (!IsCapturePrepared(length)) {
      const int32_t count = std::min({captureChannelCount, processedChannelsPerBus, GetCaptureBufferCount()});
      for (int32_t i = 0; i < count; ++i) {
        const int32_t capacity = captureBuffers_[static_cast<size_t>(i)].GetCapacity();
        if (capacity != 0 && capacity < length) return;
      }
    }
  } else if (!captureBuffers_.empty()) {
    const int32_t count = std::min({captureChannelCount, processedChannelsPerBus, GetCaptureBufferCount()});
    for (int32_t i = 0; i < count; ++i) {
      YAlignedArray<float>& buffer = captureBuffers_[static_cast<size_t>(i)];
      if (buffer.GetCapacity() == 0) continue;
      // A buffer too short for the block means the set-up has not caught up with the host: feed
      // nothing further, the parent included, rather than a cut block.
      if (buffer.GetCapacity() < length) return;
      const float* source = channels != nullptr ? channels[i] : nullptr;
      if (source != nullptr) {
        std::memcpy(buffer.GetData(), source, static_cast<size_t>(length) * sizeof(float));
      } else {
        // A module without a gain signal for this channel applies none: unity, not silence.
        std::fill_n(buffer.GetData(), length, 1.0f);
      }
      buffer.SetLength(length);
    }
    // A block shorter than the prepared one leaves samples the next preparation must fill again.
    if (length < capturePreparedLength_) capturePreparedLength_ = -1;
  }
  if (parentPlugin_ != nullptr) parentPlugin_->CaptureInputBlock(this, channels, length);
}

void YAudioPlugin::ForwardToParentLocked(YAudioPlugin* source, intptr_t a, intptr_t b, intptr_t c) {
  (void)source;
  // A parent that drops what its modules forward needs no lock taken for it.
  if (!kInputCaptureEnabled || parentPlugin_ == nullptr || parentPlugin_->IgnoresForwardedReports) return;
  // The audio thread never waits for the editor: a busy lock skips this block's feed.
  YWaiterFirstLock& lock = GetEditorLock();
  if (!lock.Lock(false)) return;
  struct Release {
    YWaiterFirstLock& lock;
    ~Release() { lock.Unlock(); }
  } release{lock};
  parentPlugin_->ForwardToParentLocked(this, a, b, c);
}
