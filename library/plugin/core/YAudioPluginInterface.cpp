#include "plugin/core/YAudioPluginInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/threads/YRelaxedCell.h"
#include "gui/system/YBitwigHostFlag.h"
#include "gui/system/YInputEvent.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"

YAudioPluginInterface::YAudioPluginInterface() { ResetPlaybackInfo(); }

YAudioPluginInterface::~YAudioPluginInterface() {
  // No tick may reach the plug-in while it goes.
  Stop();
  DisconnectAll();
  YAudioPlugin* plugin = plugin_;
  if (plugin == nullptr) return;
  YModule* module = plugin->GetOwnerModule();
  // Each step in its own guard: a failing Shutdown must neither leak the plug-in nor keep its module
  // loaded.
  constexpr const char* kContext = "YAudioPluginInterface::~YAudioPluginInterface";
  YGuarded(kContext, [plugin] { plugin->Shutdown(); });
  plugin_ = nullptr;
  YGuarded(kContext, [plugin] { delete plugin; });
  YModuleDecRef(module);
}

// ---- the instance ----

void YAudioPluginInterface::SetPlugin(YAudioPlugin* plugin, const YString& formatName) {
  if (plugin == nullptr) return;
  YModuleIncRef(plugin->GetOwnerModule());
  plugin_ = plugin;
  plugin->SetHostInterface(this);
  formatName_ = formatName;
  try {
    plugin->Initialize();
  } catch (const YException& e) {
    // The instance stays attached: the host may still save, load and process it.
    ShowSystemWarningBox(e.GetMessage());
  }
  inputChannels_ = plugin->channelCount;
  outputChannels_ = plugin->channelCount;
  plugin->hostChannels = plugin->channelCount;
  // The tick starts only now: the shared message thread would otherwise call into an adapter whose
  // construction has not finished.
  Start(kTimerPeriodMs);
}

void YAudioPluginInterface::DetectBitwig() {
  static const YString kBitwig("Bitwig");
  constexpr int32_t kLength = 6;
  if (hostName_.Length() >= kLength && hostName_.CompareRangeNoCase(0, kBitwig, 0, kLength) == 0) {
    BitwigHostFlag.store(true, std::memory_order_relaxed);
  }
}

// ---- what the host tells the core ----

bool YAudioPluginInterface::SetSampleRate(double rate) {
  if (plugin_ == nullptr || !(std::fabs(rate - plugin_->hostSampleRate) >= 1e-10)) return false;
  plugin_->hostSampleRate = rate;
  return true;
}

bool YAudioPluginInterface::SetChannelCounts(int32_t inputs, int32_t outputs) {
  const bool changed = inputs != inputChannels_ || outputs != outputChannels_;
  inputChannels_ = inputs;
  outputChannels_ = outputs;
  return changed;
}

Y_BLOCK_PATH
bool YAudioPluginInterface::SetOfflineMode(bool offline) {
  if (plugin_ == nullptr || plugin_->offline == offline) return false;
  plugin_->offline = offline;
  return true;
}

Y_BLOCK_PATH
void YAudioPluginInterface::SetOfflineRendering(bool offline) {
  if (SetOfflineMode(offline)) UpdateChannelsAndLatency(false);
}

void YAudioPluginInterface::UpdateChannelsAndLatency(bool onlyIfChanged) {
  if (plugin_ == nullptr) return;
  int32_t channels = std::max(inputChannels_, outputChannels_);
  plugin_->GetMinimumChannels(channels);
  if (onlyIfChanged && channels == plugin_->hostChannels) return;
  plugin_->hostChannels = channels;
  plugin_->Setup();
  ReportCurrentLatency();
  SetLatencyReportPending(1);
}

void YAudioPluginInterface::ReportCurrentLatency() {
  int32_t latency = 0;
  int32_t reported = 0;
  plugin_->ReadLatency(latency, &reported, true);
  TellLatency(latency, reported);
}

void YAudioPluginInterface::TellLatency(int32_t latency, int32_t reported) {
  StoreRelaxed(plugin_->latency, latency);
  if (plugin_->GetHostInterface() != nullptr) ReportLatency(reported);
  plugin_->CancelLatencyCheck();
}

// ---- edit gestures ----

int64_t YAudioPluginInterface::Now() noexcept { return static_cast<int64_t>(GetMillisecondTimer()); }

bool YAudioPluginInterface::IsHostRow(int32_t index) const noexcept {
  return plugin_ != nullptr && index >= 0 && index < plugin_->GetAutomatableParameterCount();
}

void YAudioPluginInterface::TouchAutomation(int32_t index, YInputEvent& event) {
  if (event.kind == YInputEvent::kLeftPress) {
    BeginTouch(index);
  } else if (event.kind == YInputEvent::kLeftRelease) {
    EndTouch(index);
  }
}

void YAudioPluginInterface::BeginTouch(int32_t index) {
  YScopedLock hold(touchLock_);
  const int64_t now = Now();
  const int32_t count = touches_.Count();
  for (int32_t i = 0; i < count; ++i) {
    if (touches_[i].index == index) {
      touches_[i].time = now;
      return;
    }
  }
  if (count == touches_.Capacity()) touches_.SetCapacity(FittedArrayCapacity(count + 1, 0));
  touches_[count] = TouchRecord{index, now};
  touches_.SetCount(count + 1);
  BeginEdit(index);
}

void YAudioPluginInterface::EndTouch(int32_t index) {
  YScopedLock hold(touchLock_);
  for (int32_t i = 0; i < touches_.Count(); ++i) {
    if (touches_[i].index != index) continue;
    EndEdit(index);
    RemoveTouch(i);
    return;
  }
}

void YAudioPluginInterface::RemoveTouch(int32_t i) {
  const int32_t count = touches_.Count() - 1;
  TouchRecord* items = touches_.Items();
  std::memmove(static_cast<void*>(items + i), items + i + 1, static_cast<size_t>(count - i) * sizeof(TouchRecord));
  touches_.SetCount(count);
  // Shrinking never allocates more, so it cannot fail midway; inline again at 16 or fewer.
  const int32_t fitted = count <= decltype(touches_)::kInlineCount ? decltype(touches_)::kInlineCount
                                                                    : FittedArrayCapacity(count, 0);
  if (fitted < touches_.Capacity()) touches_.SetCapacity(fitted);
}

int32_t YAudioPluginInterface::GetTouchCount() const {
  YScopedLock hold(touchLock_);
  return touches_.Count();
}

void YAudioPluginInterface::ExpireTouches() {
  {
    YScopedLock hold(touchLock_);
    const int64_t now = Now();
    for (int32_t i = 0; i < touches_.Count();) {
      const TouchRecord record = touches_[i];
      if (std::llabs(record.time - now) > kTouchExpiryMs) {
        EndEdit(record.index);
        RemoveTouch(i);
      } else {
        ++i;
      }
    }
  }
  // Changes recorded on the audio thread reach the undo history here, and host values a stopped
  // host left queued (no block came to apply them) reach the plug-in.
  if (plugin_ != nullptr) {
    plugin_->DrainUndoRing();
    plugin_->SettleHostSets();
  }
  const uint8_t pending = GetLatencyReportPending();
  if (pending == 0 || plugin_ == nullptr) return;
  // A set-up or a state load writes what the latency is made of under the plug-in lock; while one
  // runs, the report waits for the next tick rather than read it half-written. What the host is
  // told is what was read under the lock.
  int32_t latency = 0;
  int32_t reported = 0;
  if (!plugin_->ReadLatency(latency, &reported, false)) return;
  if (pending == 1 && reported == timerLatency_) {
    SetLatencyReportPending(0);
    return;
  }
  timerLatency_ = reported;
  TellLatency(latency, reported);
  SetLatencyReportPending(0);
}

// ---- host context ----

void YAudioPluginInterface::ResetPlaybackInfo() noexcept { playbackInfo.ResetToUnknown(); }

namespace {

// Grows a scratch channel to hold count samples; new samples are zero.
float* FitScratch(YAlignedArray<float>& channel, int32_t count) {
  if (count > channel.GetCapacity()) {
    const int32_t old = channel.GetCapacity();
    const int32_t capacity = FittedArrayCapacity(count, 2);
    channel.Resize(capacity);
    std::memset(static_cast<void*>(channel.GetData() + old), 0, static_cast<size_t>(capacity - old) * sizeof(float));
    channel.SetLength(capacity);
  }
  return channel.GetData();
}

}  // namespace

float* YAudioPluginInterface::GetInputScratchChannel(int32_t count) {
  float* data = FitScratch(inputScratch_, count);
  scratchFrames_ = std::min(inputScratch_.GetCapacity(), outputScratch_.GetCapacity());
  return data;
}

float* YAudioPluginInterface::GetOutputScratchChannel(int32_t count) {
  float* data = FitScratch(outputScratch_, count);
  scratchFrames_ = std::min(inputScratch_.GetCapacity(), outputScratch_.GetCapacity());
  return data;
}
