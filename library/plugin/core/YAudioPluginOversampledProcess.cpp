// The block inside the plug-in's locks, at the host rate: the bypass edge, the channels outside the
// processed set, the automatic gain control, the working copy of the inputs, the oversampler around
// the sub-blocks, the output clip level and limiter, and the bypass crossfade or history with its
// meters.
#include <algorithm>
#include <climits>
#include <cstring>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// A scratch block from the temporary buffer pool for one block, given back on every way out.
class ScratchBlock {
 public:
  ScratchBlock() noexcept = default;
  ~ScratchBlock() {
    if (block_ != nullptr) ReleaseTempBuffer(&block_);
  }
  ScratchBlock(const ScratchBlock&) = delete;
  ScratchBlock& operator=(const ScratchBlock&) = delete;
  float* Take(int64_t floats) {
    if (floats * static_cast<int64_t>(sizeof(float)) > (int64_t{1} << 30)) {
      throw YException("Block too large for the scratch memory.", kErrorInvalidArgument);
    }
    block_ = AllocateTempBuffer(static_cast<int32_t>(floats * static_cast<int64_t>(sizeof(float))));
    return block_->As<float>();
  }

 private:
  YTempBuffer* block_ = nullptr;
};

}  // namespace

Y_BLOCK_PATH
void YAudioPlugin::ProcessOversampled(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info) {
  UpdatePlaybackInfo(info);
  lastBlockLength = n;

  const bool bypass = GetBypassParameter().GetValue();
  if (bypass != bypassApplied) {
    bypassApplied = bypass;
    // A change during a crossfade turns it round from where it stands instead of jumping.
    bypassCrossfade = bypassCrossfade >= kCrossfadeSettled ? 0.0 : 1.0 - bypassCrossfade;
  }
  if (!PluginSwitches.SmartBypass) bypassCrossfade = 1.0;

  // Each stage below that has nothing to do costs the one test in front of it.
  if (hostChannels > processedChannels) PassOutsideChannels(inputs, outputs, n);

  YDelayLineArray& bypassLines = GetBypassDelays();
  if (bypassApplied &&
      (!PluginSwitches.SmartBypass || (bypassLines.Count() == 0 && bypassCrossfade >= kCrossfadeSettled))) {
    PassThrough(inputs, outputs, n, true);
    if (meterPassedBlocks) MeterPassedBlock(inputs, outputs, n);
    return;
  }
  UpdateModulatorBlockSize(n);

  const int32_t stride = channelPointerCount;
  const int32_t p = std::min(processedChannels, stride);
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  if (limiter_.IsAutomaticGainInUse()) {
    if (inputBuses > 0) {
      GetAutomaticGain().AnalyzeInput(inputs, n, p);
    } else {
      GetAutomaticGain().AnalyzeNoInput();
    }
  }

  // The plug-in may write its outputs over its inputs (in place) and the channel modes transform
  // theirs; the dry paths below need the host's input as it came.
  const int32_t entries = inputBuses * stride;
  if (inputBuses > 0 && entries <= kMaxStackChannels && p > 0 && n > 0 &&
      (inputs[0] == outputs[0] || effectiveChannelMode != 0)) {
    ProcessFromInputCopy(inputs, outputs, n, p);
    return;
  }
  ProcessAtHostRate(inputs, outputs, n, p);
}

template <typename Then>
void YAudioPlugin::WithInputCopy(float* const* inputs, int32_t n, int32_t p, Then&& then) {
  const int32_t stride = channelPointerCount;
  const int32_t inputBuses = GetInputBusCount();
  float* working[kMaxStackChannels];
  ScratchBlock scratch;
  // A module that may process in place has its own room for the copy (PrepareInPlaceRoom).
  const int64_t floats = static_cast<int64_t>(n) * p * inputBuses;
  float* copy = MayProcessInPlace && floats <= inPlaceRoom_.GetCapacity() ? inPlaceRoom_.GetData() : scratch.Take(floats);
  std::copy_n(inputs, inputBuses * stride, working);
  for (int32_t bus = 0; bus < inputBuses; ++bus) {
    for (int32_t c = 0; c < p; ++c) {
      float*& entry = working[bus * stride + c];
      if (entry == nullptr) continue;
      float* target = copy + (static_cast<int64_t>(bus) * p + c) * n;
      std::memcpy(target, entry, static_cast<size_t>(n) * sizeof(float));
      entry = target;
    }
  }
  then(working);
}

void YAudioPlugin::PrepareInPlaceRoom() {
  const int32_t frames = std::max(GetEffectiveMaxBlockSize(), 1);
  const int32_t channels = std::max(std::min(processedChannels, channelPointerCount), 1);
  const int64_t floats = static_cast<int64_t>(frames) * channels * 2;
  if (inPlaceRoom_.GetCapacity() < floats) inPlaceRoom_.Resize(floats);
  inPlacePointers_.assign(static_cast<size_t>(2 * channels), nullptr);
  inPlaceRoomFrames_ = frames;
  inPlaceRoomChannels_ = channels;
}

float* const* YAudioPlugin::KeepInPlaceInput(float* const* inputs, float* const* outputs, int32_t frames,
                                             int32_t channels, bool read, int32_t room,
                                             std::optional<YScopedTempBuffer>& kept) {
  if (!read || channels <= 0 || inputs[0] != outputs[0]) return inputs;
  float* copy = nullptr;
  float** pointers = nullptr;
  if (room >= 0 && room < 2 && frames <= inPlaceRoomFrames_ && channels <= inPlaceRoomChannels_) {
    copy = inPlaceRoom_.GetData() + static_cast<int64_t>(room) * inPlaceRoomFrames_ * inPlaceRoomChannels_;
    pointers = inPlacePointers_.data() + static_cast<ptrdiff_t>(room) * inPlaceRoomChannels_;
  } else {
    // The channels' copies, then their pointers (at an even float count, so pointer-aligned).
    const int64_t floats = (static_cast<int64_t>(frames) * channels + 1) & ~int64_t{1};
    const int64_t bytes = floats * static_cast<int64_t>(sizeof(float)) + channels * static_cast<int64_t>(sizeof(float*));
    if (bytes > INT32_MAX) throw YException("Block too large for the scratch memory.", kErrorInvalidArgument);
    kept.emplace(static_cast<int32_t>(bytes));
    copy = kept->As<float>();
    pointers = reinterpret_cast<float**>(copy + floats);
  }
  for (int32_t c = 0; c < channels; ++c) {
    // A channel the block has not stays without one.
    pointers[c] = inputs[c] != nullptr ? copy + static_cast<int64_t>(c) * frames : nullptr;
    if (inputs[c] != nullptr) YSignalKit::Copy(pointers[c], inputs[c], frames);
  }
  return pointers;
}

[[gnu::noinline]] void YAudioPlugin::ProcessFromInputCopy(float* const* inputs, float* const* outputs, int32_t n,
                                                         int32_t p) {
  WithInputCopy(inputs, n, p, [&](float* const* working) { ProcessAtHostRate(working, outputs, n, p); });
}

[[gnu::noinline]] void YAudioPlugin::ProcessPlainFromInputCopy(float* const* inputs, float* const* outputs, int32_t n) {
  const int32_t p = std::min(processedChannels, channelPointerCount);
  WithInputCopy(inputs, n, p, [&](float* const* working) { ProcessPlainSubBlocks(working, outputs, n); });
}

Y_BLOCK_PATH
void YAudioPlugin::ProcessAtHostRate(float* const* inputs, float* const* outputs, int32_t n, int32_t p) {
  if (appliedOversamplingFactor < 2 || oversamplingFactor < 2) {
    ProcessSubBlocks(inputs, outputs, n);
  } else {
    ProcessThroughOversampler(inputs, outputs, n);
  }

  if (limiter_.IsAutomaticGainInUse()) GetAutomaticGain().ProcessOutput(outputs, n, p);
  if (limiter_.IsInUse()) ApplyOutputLimiter(outputs, n);

  if (bypassApplied || bypassCrossfade < kCrossfadeSettled) {
    PassThrough(inputs, outputs, n, true);
    // The smart bypass's processing ran for the delayed dry signal that leaves: that is metered.
    if (IsBypassMetered()) MeterPassedBlock(inputs, outputs, n);
    return;
  }
  YDelayLineArray& bypassLines = GetBypassDelays();
  if (bypassLines.Count() > 0) FillBypassLines(inputs, n);
}

void YAudioPlugin::ProcessThroughOversampler(float* const* inputs, float* const* outputs, int32_t n) {
  const int32_t stride = channelPointerCount;
  const int32_t p = std::min(processedChannels, stride);
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  const int32_t outputBuses = GetOutputBusCount();
  const int32_t buses = std::max(inputBuses, outputBuses);
  const int32_t k = appliedOversamplingFactor;
  YOversampler* oversampler = GetOversampler();
  if (oversampler == nullptr || oversampler->GetFactor() != k || GetOversamplerStateCount() < buses * p ||
      buses * stride > kMaxStackChannels) {
    // Not set up for this layout (no set-up ran since it changed): the block runs at the host rate.
    ProcessSubBlocks(inputs, outputs, n);
    return;
  }
  float* upInputs[kMaxStackChannels];
  float* upOutputs[kMaxStackChannels];
  std::fill_n(upInputs, buses * stride, nullptr);
  std::fill_n(upOutputs, buses * stride, nullptr);
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < p; ++c) {
      YOversampler::ChannelState& state = GetOversamplerState(bus * p + c);
      const int32_t entry = bus * stride + c;
      if (inputBuses > 0) {
        oversampler->Upsample(state, bus < inputBuses ? inputs[entry] : nullptr, n);
        upInputs[entry] = state.upsampled.GetData();
      } else {
        oversampler->PrepareOutput(state, n);
      }
      upOutputs[entry] = state.output.GetData();
    }
  }
  ProcessSubBlocks(inputBuses > 0 ? upInputs : nullptr, upOutputs, k * n);
  for (int32_t bus = 0; bus < outputBuses; ++bus) {
    for (int32_t c = 0; c < p; ++c) {
      if (float* output = outputs[bus * stride + c]) {
        oversampler->Downsample(GetOversamplerState(bus * p + c), output, n, YDownsampleMode::Replace);
      }
    }
  }
  ApplyOutputClipLevel(outputs, n);
}
