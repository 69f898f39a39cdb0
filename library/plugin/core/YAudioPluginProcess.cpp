// The road of one block below the host interface: the dispatch between sleeping, processing and
// passing through, the transport, the sleep state, the latency check, and the sub-block stage down
// to ProcessAudio (the host-rate stage around it is YAudioPluginOversampledProcess.cpp).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "gui/system/YCurrentTempo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"

#include "core/threads/YRelaxedCell.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "plugin/core/YChannelModeNames.h"
#include "plugin/modulators/YLFO.h"

namespace {

constexpr float kSilenceLevel = 1e-8f;
// The samples of each channel the loudness check reads itself before it asks the kernel.
constexpr int32_t kLoudnessHead = 8;

// std::lround for the hold lengths, without the math library's call that every sounding block would
// reach cold: in 0 ... 2^31 the truncation and the rest below are exact; others go to the library.
int32_t RoundHold(double samples) noexcept {
  if (!(samples >= YBlockConstant(0.0) && samples < YBlockConstant(2147483647.0))) {
    return static_cast<int32_t>(std::lround(samples));
  }
  const int32_t whole = static_cast<int32_t>(samples);
  return samples - whole >= YBlockConstant(0.5) ? whole + 1 : whole;
}
constexpr float kOutputLimit = 100000.0f;
constexpr int32_t kShared = 0;
constexpr int32_t kExclusive = 1;
// The offset of the next queued MIDI event when none lies ahead.
constexpr int32_t kNoEventAhead = 2147483647;

// A transport with every field given (a strip hands its modules the one it resolved).
[[gnu::always_inline]] inline bool IsKnownInEveryField(const YPlaybackInfo& t) noexcept {
  const double zero = YBlockConstant(0.0);
  return t.Tempo >= zero && t.SamplePosition >= 0 && (t.SongPosition >= zero || t.HeardLatency > 0) &&
         t.TimeSignatureNumerator > 0 && t.TimeSignatureDenominator > 0 && t.BarStart >= zero;
}

}  // namespace

// ---- dispatch ----

Y_BLOCK_PATH
void YAudioPlugin::WakeFromSleep() noexcept {
  sleeping.store(false, std::memory_order_relaxed);
  sleepStateReset = true;
  sleepHold = RoundHold(2.0 * hostSampleRate);
  tailPhase.store(false, std::memory_order_relaxed);
}

void YAudioPlugin::ClearBusChannels(float* const* channels, int32_t buses, int32_t count, int32_t n) const noexcept {
  if (channels == nullptr || n <= 0) return;
  const int32_t stride = channelPointerCount;
  count = std::min(count, stride);
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < count; ++c) {
      float* channel = channels[bus * stride + c];
      if (channel != nullptr) std::memset(channel, 0, static_cast<size_t>(n) * sizeof(float));
    }
  }
}

Y_BLOCK_PATH
void YAudioPlugin::LimitBusChannels(float* const* channels, int32_t buses, int32_t count, int32_t n,
                                    float level) const noexcept {
  if (channels == nullptr || n <= 0) return;
  const int32_t stride = channelPointerCount;
  count = std::min(count, stride);
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < count; ++c) {
      if (float* channel = channels[bus * stride + c]) YSignalKit::LimitInPlace(channel, YBlockNegate(level), level, n);
    }
  }
}

Y_BLOCK_PATH
float YAudioPlugin::LimitAndMeasureBusChannels(float* const* channels, int32_t buses, int32_t count, int32_t n,
                                               float level) const noexcept {
  if (channels == nullptr || n <= 0 || buses <= 0) return 0.0f;
  const int32_t stride = channelPointerCount;
  // Bus 0 in one call of the kit, which picks the tier once for all its channels.
  const float peak = YSignalKit::LimitAndMeasureChannels(channels, std::min(count, stride), YBlockNegate(level), level, n);
  if (buses > 1) LimitBusChannels(channels + stride, buses - 1, count, n, level);
  return peak;
}

Y_BLOCK_PATH
bool YAudioPlugin::AnyChannelLoud(const float* const* channels, int32_t buses, int32_t count, int32_t n) const noexcept {
  if (channels == nullptr || n <= 0) return false;
  const int32_t stride = channelPointerCount;
  count = std::min(count, stride);
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < count; ++c) {
      const float* channel = channels[bus * stride + c];
      if (channel == nullptr) continue;
      // A sounding block nearly always answers within its first samples: those are looked at here,
      // so the kernel (and its table and code) is reached only for the rest of a quiet one.
      const int32_t head = std::min(n, kLoudnessHead);
      const float silence = YBlockConstant(kSilenceLevel);
      for (int32_t i = 0; i < head; ++i) {
        if (YBlockAbs(channel[i]) >= silence) return true;
      }
      if (n > head && YVectorKernelTable::AnyMagnitudeAtLeast(channel + head, n - head, kSilenceLevel)) return true;
    }
  }
  return false;
}

Y_BLOCK_PATH
void YAudioPlugin::ProcessDispatch(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info) {
  const bool sleepAllowed = IsSleepAllowed();
  bool runTail = true;
  try {
    runTail = DispatchLocked(inputs, outputs, n, info, sleepAllowed);
  } catch (const YException&) {
    // The locks went with their holders; the countdown below still runs.
  }
  if (runTail && GetLatencyCheckCountdown() >= 0) CountDownLatencyCheck(n);
}

Y_BLOCK_PATH
bool YAudioPlugin::DispatchLocked(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info,
                                  bool sleepAllowed) {
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  const int32_t outputBuses = GetOutputBusCount();
  const int32_t processed = processedChannels;
  // Until this block's outputs are limited: a stage that throws leaves them as they are.
  lastBlockLimited = false;
  lastOutputPeakChannels = -1;
  if (sleepAllowed && sleeping.load(std::memory_order_relaxed) && GetScheduledMIDIEventCount() == 0 &&
      !AnyChannelLoud(inputs, inputBuses, processed, n)) {
    ClearBusChannels(outputs, outputBuses, std::max(channelPointerCount, processed), n);
    lastBlockLimited = true;
    lastOutputPeak = 0.0f;
    lastOutputPeakChannels = outputs != nullptr ? std::min(processed, channelPointerCount) : -1;
    // Asleep, only what moves by itself advances, and the PluginLock is not needed for it.
    const YPluginLockHold processing(GetProcessingLock(), false, kShared);
    if (processing.IsHeld()) {
      UpdatePlaybackInfo(info);
      const int32_t k = oversamplingFactor * n;
      UpdateModulatorBlockSize(k);
      ProcessMultiParameterSteps(k);
      ProcessArp(k);
      modulatorClock += k;
    }
    return true;
  }
  const YPluginLockHold processing(GetProcessingLock(), false, kShared);
  // Waking writes the sleep fields a set-up writes too: only under the lock. A busy block passes
  // through and the next one wakes the plug-in.
  if (processing.IsHeld() && sleeping.load(std::memory_order_relaxed)) WakeFromSleep();
  if (!processing.IsHeld()) {
    // A set-up, a load or a rebuild holds the plug-in: the block must not wait for it.
    if (outputs == nullptr || outputs[0] == nullptr) return false;
    if (inputBuses > 0) {
      PassThrough(inputs, outputs, n, false);
    } else {
      ClearBusChannels(outputs, outputBuses, processed, n);
    }
    lastBlockLimited = inputBuses <= 0;
    return true;
  }
  const YPluginLockHold plugin(GetPluginLock(), true, kShared);
  const bool overwritten = sleepAllowed && IsInputOverwritten(inputs, outputs);
  const bool inputLoud = overwritten && IsInputLoudBeforeInPlace(inputs, n);
  ProcessOversampled(inputs, outputs, n, info);
  lastOutputPeak = LimitAndMeasureBusChannels(outputs, outputBuses, processed, n, kOutputLimit);
  lastOutputPeakChannels = outputs != nullptr && n > 0 ? std::min(processed, channelPointerCount) : -1;
  lastBlockLimited = true;
  if (overwritten) {
    FinishSleepStateInPlace(outputs, n, inputLoud);
  } else if (sleepAllowed) {
    FinishSleepState(inputs, outputs, n);
  }
  return true;
}

Y_BLOCK_PATH
bool YAudioPlugin::IsPlainBlock(float* const* inputs, float* const* outputs) noexcept {
  const int32_t stride = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  // In place, ProcessOversampled copies the input when there are channels to copy.
  return inputBuses > 0 && (inputs[0] != outputs[0] || std::min(processedChannels, stride) > 0) &&
         !sleeping.load(std::memory_order_relaxed) &&
         effectiveChannelMode == 0 && !bypassApplied &&
         !bypass_.GetValue() && (!PluginSwitches.SmartBypass || bypassCrossfade >= YBlockConstant(kCrossfadeSettled)) &&
         hostChannels <= processedChannels && bypassDelays_.Count() == 0 && !limiter_.IsAutomaticGainInUse() &&
         !limiter_.IsInUse() && (appliedOversamplingFactor < 2 || oversamplingFactor < 2) &&
         !PluginSwitches.AuditionDifference && GetScheduledMIDIEventCount() == 0 &&
         inputBuses * stride <= kMaxStackChannels && GetOutputBusCount() * stride <= kMaxStackChannels;
}

// The stages' own functions of this file are laid into it, so the block runs one stretch of code.
[[gnu::flatten]] Y_BLOCK_PATH
bool YAudioPlugin::ProcessPlainBlock(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info) {
  // What the dispatch tests before its locks.
  if (inputs == nullptr || outputs == nullptr || sleeping.load(std::memory_order_relaxed)) return false;
  const bool sleepAllowed = IsSleepAllowed();
  try {
    const YPluginLockHold processing(GetProcessingLock(), false, kShared);
    if (!processing.IsHeld()) return false;
    const YPluginLockHold plugin(GetPluginLock(), true, kShared);
    if (!IsPlainBlock(inputs, outputs)) return false;
    // As the dispatch: until the outputs are limited, a stage that throws leaves them as they are.
    lastBlockLimited = false;
    lastOutputPeakChannels = -1;
    // ProcessOversampled, ProcessAtHostRate and ProcessSubBlocks where each of their stages is idle.
    UpdatePlaybackInfo(info);
    lastBlockLength = n;
    if (!PluginSwitches.SmartBypass) bypassCrossfade = YBlockConstant(1.0);
    UpdateModulatorBlockSize(n);
    const bool overwritten = sleepAllowed && IsInputOverwritten(inputs, outputs);
    const bool inputLoud = overwritten && IsInputLoudBeforeInPlace(inputs, n);
    if (inputs[0] == outputs[0] && !MayProcessInPlace) {
      ProcessPlainFromInputCopy(inputs, outputs, n);
    } else {
      ProcessPlainSubBlocks(inputs, outputs, n);
    }
    // The peak of the first bus is measured in the limit's own read, as the dispatch measures it: a
    // modular host meters a module's output from it instead of reading the buffers again.
    lastOutputPeak = LimitAndMeasureBusChannels(outputs, GetOutputBusCount(), processedChannels, n, YBlockConstant(kOutputLimit));
    lastOutputPeakChannels = n > 0 ? std::min(processedChannels, channelPointerCount) : -1;
    lastBlockLimited = true;
    if (overwritten) {
      FinishSleepStateInPlace(outputs, n, inputLoud);
    } else if (sleepAllowed) {
      FinishSleepState(inputs, outputs, n);
    }
  } catch (const YException&) {
    // As in the dispatch: the locks went with their holders; the countdown below still runs.
  }
  if (GetLatencyCheckCountdown() >= 0) CountDownLatencyCheck(n);
  return true;
}

Y_BLOCK_PATH
void YAudioPlugin::ProcessPlainSubBlocks(float* const* inputs, float* const* outputs, int32_t n) {
  if (CurrentTempo.load(std::memory_order_relaxed) != playbackInfo.Tempo) {
    CurrentTempo.store(playbackInfo.Tempo, std::memory_order_relaxed);
  }
  MarkBlockProcessed(n);
  OpenHostSetQueue();
  setUpOnce = false;
  BeforeSubBlocks();
  // RunSubBlocks without queued MIDI.
  int32_t limit = modulatorSubBlockLimit;
  const int32_t first = std::max(std::min(InterpolationPrepare(n, limit, modulatorGranularity), ModulatorCellRoom()), 1);
  subBlockStart = 0;
  if (first >= n) {
    if (HasScheduledAutomation()) InterpolationProcess(n, n);
    ProcessAudio(inputs, outputs, n);
    modulatorClock += n;
  } else if (!OnlyCellsSplit(kNoEventAhead) || !ProcessCellParts(inputs, outputs, n, first, limit)) {
    RunSplitSubBlocks(inputs, outputs, n, first, kNoEventAhead, limit);
  }
  if (HasScheduledAutomation()) InterpolationFinish();
}

Y_BLOCK_PATH
bool YAudioPlugin::FinishSleepState(const float* const* inputs, const float* const* outputs, int32_t n) {
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  return SettleSleepState(AnyChannelLoud(outputs, GetOutputBusCount(), processedChannels, n) ||
                              AnyChannelLoud(inputs, inputBuses, processedChannels, n),
                          n);
}

bool YAudioPlugin::IsInputLoudBeforeInPlace(const float* const* inputs, int32_t n) const noexcept {
  return AnyChannelLoud(inputs, GetInputBusCount(), processedChannels, n);
}

void YAudioPlugin::FinishSleepStateInPlace(const float* const* outputs, int32_t n, bool inputLoud) {
  SettleSleepState(AnyChannelLoud(outputs, GetOutputBusCount(), processedChannels, n) || inputLoud, n);
}

Y_BLOCK_PATH
bool YAudioPlugin::SettleSleepState(bool loud, int32_t n) {
  if (loud) {
    WakeFromSleep();
    return false;
  }
  if (sleepHold > 0) sleepHold -= n;
  if (!tailPhase.load(std::memory_order_relaxed) && sleepHold <= 0) {
    tailPhase.store(true, std::memory_order_relaxed);
    sleepHold = GetSleepTailLength();
  }
  if (tailPhase.load(std::memory_order_relaxed) && sleepHold <= 0 && CanSleep()) sleepHold = kAsleepHold;
  if (sleepHold != kAsleepHold) return false;
  if (!sleeping.load(std::memory_order_relaxed)) {
    sleeping.store(true, std::memory_order_relaxed);
    sleepStateReset = true;
    // Asleep, no block feeds the meters: they rest now instead of holding where the silence left them.
    if (meterPassedBlocks) MeterPassedBlock(nullptr, nullptr, kMeterRestFrames);
  }
  return true;
}

// ---- latency ----

bool YAudioPlugin::CheckLatencyChange(bool withLocks, bool force) {
  if (withLocks && !IsLatencyCheckAllowed()) return false;
  int32_t current = 0;
  // The block road never waits: a set-up or load holding the PluginLock declines the check, and the
  // next block tries again.
  if (!ReadLatency(current, nullptr, !withLocks)) return false;
  if (force || current != LoadRelaxed(latency)) {
    StoreRelaxed(latency, current);
    if (YAudioPluginInterface* host = GetHostInterface()) {
      host->DeliverLatency(PluginSwitches.EnableLatencyReporting ? current : 0);
    }
    if (withLocks) {
      YScopedLock processing(GetProcessingLock(), true, kExclusive);
      YScopedLock plugin(GetPluginLock(), true, kExclusive);
      UpdateLatencyDelays();
    }
  }
  CancelLatencyCheck();
  return true;
}

// ---- transport ----

// Laid into both of UpdatePlaybackInfo's ways out, so the block's transport stays one stretch of code.
[[gnu::always_inline]] inline void YAudioPlugin::TakeOwnTransportIntoMIDI() noexcept {
  const YPlaybackInfo& own = playbackInfo;
  // The MIDI processor times its events from its own copy.
  Tempo = own.Tempo;
  Position = own.SongPosition;
  BarPosition = own.BarStart;
  TimeSignatureNumerator = own.TimeSignatureNumerator;
  TimeSignatureDenominator = own.TimeSignatureDenominator;
  CycleStart = own.CycleStart;
  CycleEnd = own.CycleEnd;
  TransportFlags = own.Flags;
}

Y_BLOCK_PATH
void YAudioPlugin::UpdatePlaybackInfo(const YPlaybackInfo& host) {
  YPlaybackInfo& own = playbackInfo;
  const YAudioPlugin* parent = parentPlugin_;
  // The parent's playbackInfo as it worked it out for this block, known in every field, is what the
  // test below takes whole. When this plug-in took the parent's result of the block before as well,
  // its last position and play state are the ones the parent's flags were worked out against, so
  // the flags below would come out as the parent's: a jump or play change of the parent's is one of
  // this plug-in's, and there is no other.
  const bool handed = parent != nullptr && &host == &parent->playbackInfo && parent->transportHandedOn;
  if (handed && parent->transportResults == parentResultNext) {
    const uint8_t flags = own.Flags;
    own = host;
    own.Flags = static_cast<uint8_t>((flags & ~0x07u) | (host.Flags & 0x07u));
    previousPosition = own.SongPosition;
    parentResultNext = parent->transportResults + 1;
    transportHandedOn = true;
    ++transportResults;
    TakeOwnTransportIntoMIDI();
    return;
  }
  // A transport known in every field is taken as it is: each test below would take the host's
  // value. The flags are worked out as for any other.
  bool known = true;
  if (IsKnownInEveryField(host)) {
    const uint8_t flags = own.Flags;
    own = host;
    own.Flags = flags;
  } else {
    if (host.Tempo >= 0.0) {
      own.Tempo = host.Tempo;
    } else if (own.Tempo < 0.0) {
      own.Tempo = 120.0;
    }
    own.SamplePosition = host.SamplePosition >= 0 ? host.SamplePosition : std::max<int64_t>(own.SamplePosition, 0) + lastBlockLength;
    own.HeardLatency = host.HeardLatency;
    // A position moved back before the song's start by the latency is known, not missing.
    if (host.SongPosition >= 0.0 || host.HeardLatency > 0) {
      own.SongPosition = host.SongPosition;
    } else {
      const double advance = hostSampleRate > 0.0 ? own.Tempo * lastBlockLength / (hostSampleRate * 60.0) : 0.0;
      own.SongPosition = std::max(0.0, own.SongPosition) + advance;
    }
    if (host.TimeSignatureNumerator > 0) own.TimeSignatureNumerator = host.TimeSignatureNumerator;
    if (host.TimeSignatureDenominator > 0) own.TimeSignatureDenominator = host.TimeSignatureDenominator;
    if (host.BarStart >= 0.0) {
      own.BarStart = host.BarStart;
    } else {
      if (own.TimeSignatureNumerator < 1) own.TimeSignatureNumerator = 4;
      const int64_t p = static_cast<int64_t>(own.SongPosition);
      own.BarStart = static_cast<double>(p - p % own.TimeSignatureNumerator);
    }
    own.CycleStart = host.CycleStart;
    own.CycleEnd = host.CycleEnd;
    known = IsKnownInEveryField(own);
  }
  const bool playing = (host.Flags & 0x01) != 0;
  const bool playChanged = (host.Flags & 0x04) != 0 || playing != ((own.Flags & 0x01) != 0);
  const bool jumped = (host.Flags & 0x02) != 0 || YBlockAbs(own.SongPosition - previousPosition) > YBlockConstant(2.0);
  own.Flags = static_cast<uint8_t>((own.Flags & ~0x07u) | (playing ? 0x01u : 0u) | (jumped ? 0x02u : 0u) |
                                   (playChanged ? 0x04u : 0u));
  previousPosition = own.SongPosition;
  // A handed transport is known in every field, so it was taken whole: the next block's may continue it.
  parentResultNext = handed ? parent->transportResults + 1 : 0;
  transportHandedOn = known;
  ++transportResults;
  TakeOwnTransportIntoMIDI();
}

// ---- nested entry ----

int32_t YAudioPlugin::ProcessNested(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info) {
  ProcessDispatch(inputs, outputs, n, info);
  return ProcessNested();
}

int32_t YAudioPlugin::ProcessLocked(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info,
                                    bool priority) {
  // Critical-section locks have no priority readers; nothing to count.
  (void)priority;
  const bool skipLocks = GetEngineSettings().NestedLockSkip != 0;
  // A null lock holds nothing and counts as taken.
  std::optional<YScopedLock> processing =
      YScopedLock::TryAcquireOptional(skipLocks ? nullptr : &GetProcessingLock(), kShared);
  if (!processing) {
    ClearBusChannels(outputs, GetOutputBusCount(), processedChannels, n);
    return 0;
  }
  try {
    YScopedLock plugin = YScopedLock::AcquireOptional(skipLocks ? nullptr : &GetPluginLock(), true, kShared);
    return ProcessNested(inputs, outputs, n, info);
  } catch (const YException&) {
    return 0;
  }
}

int32_t YAudioPlugin::ProcessModulatedBlockLocked(const YModulationNote& note, YModulationContext& context,
                                                  float* const* inputs, float* const* outputs, int32_t frames,
                                                  bool ownBuffers, const YPlaybackInfo* info) {
  const bool skipLocks = GetEngineSettings().NestedLockSkip != 0;
  std::optional<YScopedLock> processing =
      YScopedLock::TryAcquireOptional(skipLocks ? nullptr : &GetProcessingLock(), kShared);
  if (!processing) {
    // Busy (a network being changed): this call is silent rather than waiting.
    ClearBusChannels(outputs, GetOutputBusCount(), processedChannels, frames);
    return 0;
  }
  YScopedLock plugin = YScopedLock::AcquireOptional(skipLocks ? nullptr : &GetPluginLock(), true, kShared);
  if (info != nullptr) UpdatePlaybackInfo(*info);
  return ProcessModulatedBlock(note, context, inputs, outputs, frames, ownBuffers);
}

// ---- oversampled and sub-block stages ----

Y_BLOCK_PATH
void YAudioPlugin::ProcessSubBlocks(float* const* inputs, float* const* outputs, int32_t n) {
  // Shared by every plug-in of the process: written only when it moves, so blocks of one tempo leave
  // its line clean in every other core's cache.
  if (CurrentTempo.load(std::memory_order_relaxed) != playbackInfo.Tempo) {
    CurrentTempo.store(playbackInfo.Tempo, std::memory_order_relaxed);
  }
  MarkBlockProcessed(n);
  // Blocks run: host values may wait for the next block start (one store).
  OpenHostSetQueue();
  setUpOnce = false;

  const int32_t stride = channelPointerCount;
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  const bool fitsStack = inputBuses * stride <= kMaxStackChannels && GetOutputBusCount() * stride <= kMaxStackChannels;
  // Mode 0 (none) is neither a stereo nor a surround mode.
  if (fitsStack && effectiveChannelMode != 0 && (IsStereoChannelMode() || effectiveChannelMode >= kSurroundChannelMode)) {
    ProcessSubBlocksInChannelMode(inputs, outputs, n);
    return;
  }
  BeforeSubBlocks();
  RunSubBlocks(inputBuses > 0 ? inputs : nullptr, outputs, n, fitsStack);
  if (PluginSwitches.AuditionDifference) ApplyAuditionDifference(inputs, outputs, inputBuses, n);
}

[[gnu::noinline]] void YAudioPlugin::ProcessSubBlocksInChannelMode(float* const* inputs, float* const* outputs,
                                                                  int32_t n) {
  const int32_t stride = channelPointerCount;
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  const int32_t outputBuses = GetOutputBusCount();
  const int32_t inputEntries = inputBuses * stride;
  const int32_t outputEntries = outputBuses * stride;
  // The block's own pointer arrays: the channel mode swaps and compacts entries of them, and the
  // transforms work on a copy of the samples, never on the caller's buffers.
  float* modeIn[kMaxStackChannels];
  float* modeOut[kMaxStackChannels];
  YTempBuffer* scratch = nullptr;
  std::copy_n(outputs, outputEntries, modeOut);
  if (inputBuses > 0) std::copy_n(inputs, inputEntries, modeIn);
  if (IsStereoChannelMode() && effectiveChannelMode >= 3 && inputBuses > 0 && n > 0) {
    scratch = AllocateTempBuffer(static_cast<int32_t>(std::min<int64_t>(
        int64_t{2} * n * inputBuses * static_cast<int64_t>(sizeof(float)), int64_t{1} << 30)));
    float* copy = scratch->As<float>();
    for (int32_t bus = 0; bus < inputBuses; ++bus) {
      for (int32_t c = 0; c < 2; ++c) {
        float*& entry = modeIn[bus * stride + c];
        float* target = copy + (static_cast<int64_t>(bus) * 2 + c) * n;
        if (entry != nullptr) {
          std::memcpy(target, entry, static_cast<size_t>(n) * sizeof(float));
        } else {
          std::memset(target, 0, static_cast<size_t>(n) * sizeof(float));
        }
        entry = target;
      }
    }
  }
  try {
    BeforeSubBlocks();
    ApplyChannelMode(modeIn, modeOut, inputBuses, outputBuses, n);
    RunSubBlocks(inputBuses > 0 ? modeIn : nullptr, modeOut, n, true);
    UndoChannelMode(modeIn, modeOut, inputBuses, outputBuses, n);
    if (effectiveChannelMode >= kSurroundChannelMode) ApplySurroundGains(outputs, outputBuses, n);
    if (PluginSwitches.AuditionDifference) ApplyAuditionDifference(inputs, outputs, inputBuses, n);
  } catch (...) {
    ReleaseTempBuffer(&scratch);
    throw;
  }
  if (scratch != nullptr) ReleaseTempBuffer(&scratch);
}

Y_BLOCK_PATH
void YAudioPlugin::RunSubBlocks(float* const* input, float* const* outputs, int32_t n, bool fitsStack) {
  int32_t limit = modulatorSubBlockLimit;
  int32_t first = std::min(InterpolationPrepare(n, limit, modulatorGranularity), ModulatorCellRoom());
  if (first < 1) first = 1;
  if (GetScheduledMIDIEventCount() > 1) SortScheduledMIDIEvents();
  int32_t eventAhead = kNoEventAhead;
  for (int32_t i = 0; i < GetScheduledMIDIEventCount(); ++i) {
    if (GetScheduledMIDIEvent(i).offset > 0) {
      eventAhead = GetScheduledMIDIEvent(i).offset;
      break;
    }
  }
  subBlockStart = 0;
  if (std::min(first, eventAhead) >= n || !fitsStack) {
    if (GetScheduledMIDIEventCount() > 0) ProcessDueMIDIEvents(n, false);
    if (HasScheduledAutomation()) InterpolationProcess(n, n);
    ProcessAudio(input, outputs, n);
    modulatorClock += n;
  } else if (!OnlyCellsSplit(eventAhead) || !ProcessCellParts(input, outputs, n, first, limit)) {
    RunSplitSubBlocks(input, outputs, n, first, eventAhead, limit);
  }
  if (HasScheduledAutomation()) InterpolationFinish();
}

[[gnu::noinline]] void YAudioPlugin::RunSplitSubBlocks(float* const* input, float* const* outputs, int32_t n,
                                                      int32_t first, int32_t eventAhead, int32_t limit) {
  const int32_t stride = channelPointerCount;
  const int32_t inputEntries = input != nullptr ? GetInputBusCount() * stride : 0;
  const int32_t outputEntries = GetOutputBusCount() * stride;
  // Only the pointers move between parts; the samples stay where the caller has them.
  float* workIn[kMaxStackChannels];
  float* workOut[kMaxStackChannels];
  std::copy_n(outputs, outputEntries, workOut);
  if (input != nullptr) std::copy_n(input, inputEntries, workIn);
  int32_t allowed = std::min(first, eventAhead);
  int32_t left = n;
  while (left > 0) {
    int32_t part = std::max(1, std::min(allowed, left));
    part = ProcessDueMIDIEvents(part, true);
    part = std::clamp(std::min(part, ModulatorCellRoom()), 1, left);
    allowed = InterpolationProcess(part, limit);
    ProcessAudio(input != nullptr ? workIn : nullptr, workOut, part);
    modulatorClock += part;
    left -= part;
    if (left <= 0) break;
    AdvancePartTransport(part);
    for (int32_t i = 0; i < inputEntries; ++i) {
      if (workIn[i] != nullptr) workIn[i] += part;
    }
    for (int32_t i = 0; i < outputEntries; ++i) {
      if (workOut[i] != nullptr) workOut[i] += part;
    }
  }
}

Y_BLOCK_PATH
bool YAudioPlugin::OnlyCellsSplit(int32_t eventAhead) const noexcept {
  return modulatorCells && eventAhead == kNoEventAhead && GetScheduledMIDIEventCount() == 0 &&
         !HasScheduledAutomation() && !GetMultiParametersMoving();
}

int32_t YAudioPlugin::ProcessDueMIDIEvents(int32_t maxLength, bool limitToPoints) {
  int32_t length = maxLength;
  if (GetScheduledMIDIEventCount() == 0) return length;
  ScheduledMIDIEvent due[kMIDIQueueLimit + 1];
  const int32_t dueCount = TakeReachedMIDIEvents(due, kMIDIQueueLimit + 1);
  if (GetScheduledMIDIEventCount() > 0) length = std::min(length, GetScheduledMIDIEvent(0).offset);
  if (dueCount > 0 && limitToPoints) {
    for (const YScheduledAutomation* record = GetScheduledAutomation().GetHead(); record != nullptr;
         record = record->next) {
      const int32_t distance = record->DistanceToNextPoint();
      if (distance > 0) length = std::min(length, distance);
    }
  }
  ShiftScheduledMIDIEvents(length);
  // Decoded after the queue is settled: a decoded event may queue new ones.
  for (int32_t i = 0; i < dueCount; ++i) {
    const ScheduledMIDIEvent& event = due[i];
    ProcessMIDIEvent(0, YMIDIBytes{event.bytes[0], event.bytes[1], event.bytes[2], event.bytes[3]});
  }
  return length;
}

Y_BLOCK_PATH
void YAudioPlugin::UpdateModulatorBlockSize(int32_t length) {
  (void)length;
  bool running = false;
  if (!modulators_.empty() && GetModulatorsEnabled()) {
    for (const auto& modulator : modulators_) {
      if (modulator->Enabled.GetValue() && !modulator->IsSuspended() && !modulator->IsBusy()) {
        running = true;
        break;
      }
    }
  }
  modulatorsRunning = running;
  // Without Animate the flags only fall to false: nothing to write when they are there already.
  // They are this thread's to write, so a flag read once stands until UpdateMultiParameterFlags.
  bool moving = GetMultiParametersMoving();
  if (GetMultiParametersAnimate() || moving || GetMultiParametersMetering()) {
    UpdateMultiParameterFlags();
    moving = GetMultiParametersMoving();
  }
  const bool active = running || moving;
  YPluginEngineSettings& settings = GetEngineSettings();
  int32_t most = settings.MaxLFOBlockSize;
  if (offline) most = std::min(most, settings.MaxLFOBlockSizeOffline);
  const int32_t block = GetEffectiveMaxBlockSize();
  // The cells do not follow the host's block: a smaller block runs a cell in several parts, and
  // the targets still move once per cell.
  modulatorGranularity = std::max(most, 1);
  modulatorSubBlockLimit = active ? std::min(most, block) : block;
  modulatorCells = active;
}

Y_BLOCK_PATH
int32_t YAudioPlugin::ModulatorCellRoom() const noexcept {
  if (!modulatorCells) return kNoEventAhead;
  const int64_t cell = std::max(modulatorGranularity, 1);
  return static_cast<int32_t>(cell - modulatorClock % cell);
}

Y_BLOCK_PATH
void YAudioPlugin::AdvancePartTransport(int32_t part) noexcept {
  // No longer the block's result: a nested plug-in works the moved transport out for itself.
  transportHandedOn = false;
  playbackInfo.SamplePosition += part;
  subBlockStart += part;
  if (GetSampleRate() > 0.0) playbackInfo.SongPosition += part * playbackInfo.Tempo / 60.0 / GetSampleRate();
}

Y_BLOCK_PATH
bool YAudioPlugin::IsModulatorCellStart() const noexcept {
  return !modulatorCells || modulatorClock % std::max(modulatorGranularity, 1) == 0;
}
