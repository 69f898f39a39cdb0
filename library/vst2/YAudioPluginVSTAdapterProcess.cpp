// One host block: transport, the queued MIDI, the audio through the plug-in core, then the MIDI the
// block generated. Runs on the host's audio thread and allocates nothing once set up.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

// Host values this close to zero (or below) count as "not yet started".
constexpr double kPositionEpsilon = 1e-10;
// The block's hold of the ProcessingLock shares it with the plug-in's own hold inside the block.
constexpr int32_t kShared = 0;
// The core's arrays of a narrow bus: a bus narrower than them has one channel (the arrays hold two
// entries at least); a few more leave room.
constexpr int32_t kNarrowBusPointers = 8;
// From here on every double is a whole number.
constexpr double kWholeNumbers = 0x1p52;

// std::round without the math library's call, which a block would otherwise reach cold each time:
// halves away from zero, the sign of a zero result kept; whole numbers, infinities and NaN pass.
double RoundHalfAway(double x) noexcept {
  if (!(YBlockAbs(x) < YBlockConstant(kWholeNumbers))) return x;
  // Truncation is exact below 2^52, and so is the difference (the two share their leading bits).
  const double whole = static_cast<double>(static_cast<int64_t>(x));
  const double rest = x - whole;
  if (rest >= YBlockConstant(0.5)) return whole + YBlockConstant(1.0);
  if (rest <= YBlockConstant(-0.5)) return whole - YBlockConstant(1.0);
  return YBlockCopySign(whole, x);
}

// std::llround the same way; what the conversion cannot hold goes to the library as before.
int64_t RoundToInteger(double x) noexcept {
  return YBlockAbs(x) < YBlockConstant(kWholeNumbers) ? static_cast<int64_t>(RoundHalfAway(x))
                                                      : static_cast<int64_t>(std::llround(x));
}

// Fills count slots of one bus from the host's channel pointers, starting at host channel k. A bus
// beyond the host's channels, or whose first host pointer is null, gets null pointers (the plug-in
// core completes those); the slots past the host's h channels repeat the last pointer taken.
void MapBus(float** slots, int32_t count, float** host, int32_t hostTotal, int32_t& k, int32_t h) {
  if (k >= hostTotal || host[k] == nullptr) {
    std::fill(slots, slots + count, nullptr);
    k += h;
    return;
  }
  float* last = nullptr;
  for (int32_t c = 0; c < count; ++c) {
    if (c < h) last = host[std::min(k + c, hostTotal - 1)];
    slots[c] = last;
  }
  k += h;
}

}  // namespace

Y_BLOCK_PATH
void YAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, int32_t frames) {
  if (outputs == nullptr || frames <= 0) return;
  // A latency the block finds must not reach the host from here: under the marker it waits for the
  // interface's tick.
  const YAudioPluginBase::AudioThreadScope marker;
  YGuarded("YAudioPluginVSTAdapter::processReplacing", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    // The host's rate, arrangement and resume calls and the state loads change what the block reads
    // here (channel counts, layout, offline mode, the scheduled MIDI) under the ProcessingLock. The
    // block holds it shared from the start instead of only around the plug-in's part, and never
    // waits for it.
    const YPluginLockHold processing(plugin->GetProcessingLock(), false, kShared);
    if (!processing.IsHeld()) {
      PassThroughWhileBusy(inputs, outputs, frames);
      return;
    }
    // One host call for the transport, and the process level only where it can matter.
    const auto* time = reinterpret_cast<const vst2::TimeInfo*>(CallHost(vst2::kHostGetTime, 0, kTimeRequestMask));
    const bool offline = IsHostOfflineForBlock(time);
    SetOfflineRendering(offline);
    ReadTransport(time, offline);
    if (incomingMIDIWaiting_.load(std::memory_order_acquire)) ScheduleIncomingMIDI();

    const int32_t h = plugin->hostChannels;
    const int32_t p = std::max(plugin->channelPointerCount, 2);
    const bool single = plugin->GetInputBusCount() == 1 && plugin->GetOutputBusCount() == 1;
    if (arrangementExact_ && h == p) {
      // The host's arrays go down as they are: the core reads them and writes only its own copies.
      if (!ProcessPlainAudio(inputs, outputs, frames)) ProcessAudio(inputs, outputs, frames);
    } else if (arrangementExact_ && single) {
      ProcessNarrowBus(inputs, outputs, frames);
    } else {
      ProcessRemapped(inputs, outputs, frames);
    }
    if (outgoingMIDIWaiting_.load(std::memory_order_acquire)) SendOutgoingMIDI();
  });
}

Y_BLOCK_PATH
void YAudioPluginVSTAdapter::ProcessFromHost(vst2::Effect* effect, float** inputs, float** outputs, int32_t frames) {
  // Installed by an adapter only; its block guards itself, so the base's guard would catch nothing.
  YVST2EffectBase* base = FromEffect(effect);
  if (base == nullptr) return;
  static_cast<YAudioPluginVSTAdapter*>(base)->YAudioPluginVSTAdapter::processReplacing(inputs, outputs, frames);
}

void YAudioPluginVSTAdapter::ProcessRemapped(float** inputs, float** outputs, int32_t frames) {
  YAudioPlugin* plugin = GetPlugin();
  const int32_t h = plugin->hostChannels;
  const int32_t p = std::max(plugin->channelPointerCount, 2);
  const int32_t inputBuses = plugin->GetInputBusCount();
  const int32_t outputBuses = plugin->GetOutputBusCount();
  // A layout wider than the stack arrays is not processed: the host's outputs stay as they are.
  if (h <= 0 || inputBuses * p > kMaxRemappedPointers || outputBuses * p > kMaxRemappedPointers) return;
  float* inputSlots[kMaxRemappedPointers];
  float* outputSlots[kMaxRemappedPointers];
  int32_t k = 0;
  const int32_t inputTotal = inputs != nullptr ? hostInputTotal_.load(std::memory_order_relaxed) : 0;
  for (int32_t bus = 0; bus < inputBuses; ++bus) MapBus(inputSlots + bus * p, p, inputs, inputTotal, k, h);
  k = 0;
  for (int32_t bus = 0; bus < outputBuses; ++bus) {
    MapBus(outputSlots + bus * p, p, outputs, hostOutputTotal_.load(std::memory_order_relaxed), k, h);
  }
  ProcessAudio(inputBuses > 0 ? inputSlots : nullptr, outputSlots, frames);
}

void YAudioPluginVSTAdapter::ProcessNarrowBus(float** inputs, float** outputs, int32_t frames) {
  // A bus of fewer channels than the core's arrays have entries (a one-channel plug-in): the host's
  // arrays hold its h entries alone, so the core gets arrays of its width with the rest left null.
  YAudioPlugin* plugin = GetPlugin();
  const int32_t h = plugin->hostChannels;
  const int32_t p = std::max(plugin->channelPointerCount, 2);
  if (h < 0 || p > kNarrowBusPointers) return;
  float* inputSlots[kNarrowBusPointers];
  float* outputSlots[kNarrowBusPointers];
  std::fill(inputSlots, inputSlots + p, nullptr);
  std::fill(outputSlots, outputSlots + p, nullptr);
  const int32_t taken = std::min(h, p);
  if (inputs != nullptr) std::copy_n(inputs, std::min(taken, hostInputTotal_.load(std::memory_order_relaxed)), inputSlots);
  std::copy_n(outputs, std::min(taken, hostOutputTotal_.load(std::memory_order_relaxed)), outputSlots);
  ProcessAudio(plugin->GetInputBusCount() > 0 && inputs != nullptr ? inputSlots : nullptr, outputSlots, frames);
}

void YAudioPluginVSTAdapter::PassThroughWhileBusy(float** inputs, float** outputs, int32_t frames) {
  const int32_t inputTotal = inputs != nullptr ? hostInputTotal_.load(std::memory_order_relaxed) : 0;
  const int32_t outputTotal = hostOutputTotal_.load(std::memory_order_relaxed);
  for (int32_t c = 0; c < outputTotal; ++c) {
    PassChannelThrough(outputs[c], c < inputTotal ? inputs[c] : nullptr, frames);
  }
}

Y_BLOCK_PATH
bool YAudioPluginVSTAdapter::IsHostOfflineForBlock(const vst2::TimeInfo* time) {
  if (!useProcessLevel_) return false;
  const double epsilon = YBlockConstant(kPositionEpsilon);
  const bool steady = !lastLevelOffline_ && time != nullptr && (time->flags & vst2::kTimeTransportPlaying) != 0 &&
                      time->samplePos > epsilon &&
                      ((time->flags & vst2::kTimePpqPosValid) == 0 || time->ppqPos > epsilon);
  if (steady && ++blocksSinceLevel_ < kSteadyProcessLevelInterval) return false;
  return AskProcessLevel();
}

Y_BLOCK_PATH
void YAudioPluginVSTAdapter::ReadTransport(const vst2::TimeInfo* time, bool offlineRendering) {
  YPlaybackInfo& info = playbackInfo;
  info.ResetToUnknown();
  if (time == nullptr) return;
  const int32_t flags = time->flags;
  const double epsilon = YBlockConstant(kPositionEpsilon);
  if (!(offlineRendering && time->samplePos <= epsilon)) {
    info.SamplePosition = RoundToInteger(time->samplePos);
  }
  if ((flags & vst2::kTimeTempoValid) != 0 && time->tempo > YBlockConstant(1.0)) info.Tempo = time->tempo;
  if ((flags & vst2::kTimePpqPosValid) != 0 && !(offlineRendering && time->ppqPos <= epsilon)) {
    info.SongPosition = time->ppqPos;
  }
  if ((flags & vst2::kTimeSigValid) != 0 && time->timeSigNumerator != 0) {
    info.TimeSignatureNumerator = time->timeSigNumerator;
    info.TimeSignatureDenominator = time->timeSigDenominator;
  }
  if ((flags & vst2::kTimeBarsValid) != 0) {
    // Bars start on whole beats of the signature: eighths in 6/8, quarters in 3/4.
    const int32_t g = std::max(YBlockConstant(int32_t{1}), info.TimeSignatureDenominator / 4);
    info.BarStart = RoundHalfAway(time->barStartPos * g) / g;
  }
  // Hosts disagree on the cycle-active mark; a real range is the loop.
  if (time->cycleStartPos < time->cycleEndPos - epsilon) {
    info.CycleStart = time->cycleStartPos;
    info.CycleEnd = time->cycleEndPos;
  }
  if (offlineRendering || (flags & vst2::kTimeTransportPlaying) != 0) info.Flags |= YPlaybackInfo::kPlaying;
}
