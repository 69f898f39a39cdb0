// The host's block entry: completing the channel arrays, guarding against runaway input, moving the
// transport back by the reported latency, then the plug-in's dispatch.
#include <algorithm>
#include <bit>
#include <cstring>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

// A sample beyond this, infinite or NaN is taken for garbage (an uninitialised or broken host
// buffer): no signal a host plays comes near it, and one such sample in a filter's memory would
// keep the strip silent or railed long after the block.
constexpr float kRunawayLevel = 100000.0f;
// Samples the scan reads between its tests: a fixed count, which the compiler turns into vector code
// at every optimisation level.
constexpr int32_t kRunawayScanGroup = 16;

// Whether any of the n samples is NaN, infinite or beyond kRunawayLevel. On the bits: a magnitude's
// pattern orders like the magnitude, with the infinities and NaN above every finite value, so one
// integer compare per sample finds all three (a subnormal, far below, never counts). limit - |bits|
// is negative exactly for such a sample; or-ed together, the sign says whether there was one.
Y_BLOCK_PATH
bool HasRunawaySample(const float* x, int32_t n) noexcept {
  const int32_t limit = YBlockConstant(std::bit_cast<int32_t>(kRunawayLevel));
  const int32_t magnitude = YBlockConstant(int32_t{0x7FFFFFFF});
  // One accumulator per lane of the group, joined once at the end.
  int32_t lanes[kRunawayScanGroup] = {};
  int32_t i = 0;
  for (; i + kRunawayScanGroup <= n; i += kRunawayScanGroup) {
    for (int32_t k = 0; k < kRunawayScanGroup; ++k) lanes[k] |= limit - (std::bit_cast<int32_t>(x[i + k]) & magnitude);
  }
  int32_t any = 0;
  for (; i < n; ++i) any |= limit - (std::bit_cast<int32_t>(x[i]) & magnitude);
  for (const int32_t lane : lanes) any |= lane;
  return any < 0;
}

}  // namespace

Y_BLOCK_PATH
void YAudioPluginInterface::ProcessAudio(float* const* inputs, float* const* outputs, int32_t n) {
  const YAudioPluginBase::AudioThreadScope marker;
  const YFlushToZeroGuard flushToZero;
  YGuarded("YAudioPluginInterface::ProcessAudio", [&] {
    YAudioPlugin* plugin = plugin_;
    if (plugin == nullptr || outputs == nullptr || outputs[0] == nullptr || n < 0) return;
    const int32_t stride = plugin->channelPointerCount;
    const int32_t inputBuses = inputs != nullptr ? std::max(plugin->GetInputBusCount(), 0) : 0;
    const int32_t outputBuses = plugin->GetOutputBusCount();
    // The host's arrays are only read: hosts keep them from block to block, and an entry changed
    // here would feed the plug-in its own buffer from then on, or dangle once the instance is gone.
    // Completion and the runaway guard work on the block's own copies.
    if (stride < 1 || outputBuses < 1 || inputBuses * stride > kMaxBlockChannelPointers ||
        outputBuses * stride > kMaxBlockChannelPointers) {
      return;
    }
    float** const blockInputs = inputBuses > 0 ? blockInputs_ : nullptr;
    float** const blockOutputs = blockOutputs_;
    if (inputBuses > 0) {
      std::copy_n(inputs, inputBuses * stride, blockInputs);
      CompleteChannelPointers(blockInputs, inputChannels_, inputBuses, true, n);
    }
    std::copy_n(outputs, outputBuses * stride, blockOutputs);
    CompleteChannelPointers(blockOutputs, outputChannels_, outputBuses, false, n);

    // Runaway input: the channel reads silence for this block. The host's buffer is left alone
    // (other tracks may share it); every entry of the bus that points at it moves to the zeroed
    // scratch.
    const int32_t checked = std::min(inputChannels_, stride);
    for (int32_t bus = 0; bus < inputBuses; ++bus) {
      float** channels = blockInputs + static_cast<ptrdiff_t>(bus) * stride;
      for (int32_t c = 0; c < checked; ++c) {
        float* channel = channels[c];
        if (channel == nullptr || n == 0 || !HasRunawaySample(channel, n)) continue;
        float* silence = GetInputScratchChannel(n);
        std::memset(silence, 0, static_cast<size_t>(n) * sizeof(float));
        for (int32_t k = 0; k < stride; ++k) {
          if (channels[k] == channel) channels[k] = silence;
        }
      }
    }

    // The host reports where the block is heard; the plug-in works that far ahead of it.
    YPlaybackInfo& info = playbackInfo;
    const int32_t hostLatency = hostLatency_.load(std::memory_order_relaxed);
    info.HeardLatency = 0;
    if (hostLatency > 0 && info.SongPosition >= 0.0) {
      const double rate = plugin->hostSampleRate;
      // Without a tempo or a rate the shift is unknown: the position stays.
      if (info.Tempo > 0.0 && rate > 0.0) {
        info.SongPosition += hostLatency * info.Tempo / (rate * -60.0);
        info.HeardLatency = hostLatency;
      }
      if (info.TimeSignatureNumerator <= 0) info.TimeSignatureNumerator = 4;
      if (info.SongPosition >= 0.0) {
        const int64_t p = static_cast<int64_t>(info.SongPosition);
        info.BarStart = static_cast<double>(p - p % info.TimeSignatureNumerator);
      }
    }
    plugin->ProcessDispatch(blockInputs, blockOutputs, n, info);
  });
}

Y_BLOCK_PATH
bool YAudioPluginInterface::ProcessPlainAudio(float* const* inputs, float* const* outputs, int32_t n) {
  YAudioPlugin* plugin = plugin_;
  if (plugin == nullptr || inputs == nullptr || outputs == nullptr || n <= 0) return false;
  // Where CompleteChannelPointers would leave both arrays as they are, the runaway guard finds
  // nothing and the transport needs no shift. The arrays go down as they came: nothing on this
  // road writes an entry of them.
  const int32_t stride = plugin->channelPointerCount;
  if (plugin->GetInputBusCount() != 1 || plugin->GetOutputBusCount() != 1 || inputChannels_ != stride ||
      outputChannels_ != stride || plugin->hostChannels != stride || n > scratchFrames_ ||
      hostLatency_.load(std::memory_order_relaxed) != 0) {
    return false;
  }
  for (int32_t c = 0; c < stride; ++c) {
    if (inputs[c] == nullptr || outputs[c] == nullptr || HasRunawaySample(inputs[c], n)) return false;
  }
  const YAudioPluginBase::AudioThreadScope marker;
  const YFlushToZeroGuard flushToZero;
  // Whatever escapes the plug-in's road has run its block: the caller must not run it again.
  bool plain = true;
  YGuarded("YAudioPluginInterface::ProcessAudio", [&] { plain = plugin->ProcessPlainBlock(inputs, outputs, n, playbackInfo); });
  return plain;
}

Y_BLOCK_PATH
void YAudioPluginInterface::CompleteChannelPointers(float** channels, int32_t hostChannels, int32_t buses, bool input,
                                                    int32_t n) {
  const int32_t h = hostChannels;
  if (h == 0 || channels == nullptr || plugin_ == nullptr) return;
  const int32_t wanted = plugin_->hostChannels;
  const int32_t stride = plugin_->channelPointerCount;
  // Set-up keeps the array at least as wide as the host channels; never write past it.
  const int32_t count = std::min(wanted, stride);
  // Grown to the block as before, without the call while it holds the block already.
  YAlignedArray<float>& fitted = input ? inputScratch_ : outputScratch_;
  float* scratch = n <= fitted.GetCapacity() ? fitted.GetData()
                                             : (input ? GetInputScratchChannel(n) : GetOutputScratchChannel(n));
  for (int32_t bus = 0; bus < buses; ++bus) {
    float** busChannels = channels + static_cast<ptrdiff_t>(bus) * stride;
    if (h > 0 && h < wanted) {
      if (busChannels[0] == nullptr) {
        for (int32_t c = 0; c < count; ++c) busChannels[c] = scratch;
        continue;
      }
      for (int32_t c = 1; c < std::min(h, count); ++c) {
        if (busChannels[c] == nullptr) busChannels[c] = busChannels[c - 1];
      }
      for (int32_t c = h; c < count; ++c) busChannels[c] = scratch;
      if (input && wanted == 2 && h == 1 && count == 2) busChannels[1] = busChannels[0];
      continue;
    }
    if (count == 1) {
      if (busChannels[0] == nullptr) busChannels[0] = scratch;
    } else if (count >= 2) {
      if (busChannels[0] == nullptr) {
        for (int32_t c = 0; c < count; ++c) busChannels[c] = scratch;
      } else {
        for (int32_t c = 1; c < count; ++c) {
          if (busChannels[c] == nullptr) busChannels[c] = busChannels[c - 1];
        }
      }
    }
  }
}

void YAudioPluginInterface::DeliverLatency(int32_t latency) {
  if (!YAudioPluginBase::IsOnAudioThread()) {
    ReportLatency(latency);
    return;
  }
  // Hosts take latency notifications on their UI thread only: the timer tells them.
  SetLatency(latency);
  SetLatencyReportPending(1);
}

void YAudioPluginInterface::PassChannelThrough(float* output, const float* input, int32_t frames) noexcept {
  if (output == nullptr || frames <= 0) return;
  const size_t bytes = static_cast<size_t>(frames) * sizeof(float);
  if (input == nullptr) {
    std::memset(output, 0, bytes);
  } else if (input != output) {
    std::memmove(output, input, bytes);
  }
}
