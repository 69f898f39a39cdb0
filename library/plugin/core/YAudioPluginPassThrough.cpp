// The bypass and busy path: the dry input to the outputs, directly or through the bypass-path delay
// lines, the crossfade between the processed and the dry signal while bypass changes, and the
// meters of a bypassed block.
#include <algorithm>
#include <cstring>
#include <optional>

#include "dsp/kit/YSignalKit.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// The delayed dry signal is fetched in parts of this many samples on the stack.
constexpr int32_t kDryRun = 256;
// The dispatch's output limit (YAudioPluginProcess.cpp).
constexpr float kPassLimit = 100000.0f;
constexpr int32_t kPassShared = 0;

}  // namespace

void YAudioPlugin::PassDryChannel(const float* input, float* output, int32_t n, YDelayLine* line) noexcept {
  if (line != nullptr) {
    line->Process(input, output, n);
  } else if (input != output) {
    std::memmove(output, input, static_cast<size_t>(n) * sizeof(float));
  }
}

double YAudioPlugin::CrossfadeChannel(const float* input, float* output, int32_t n, double start, double step,
                                      YDelayLine* line) const noexcept {
  double g = start;
  float dry[kDryRun];
  for (int32_t done = 0; done < n;) {
    const int32_t part = std::min(kDryRun, n - done);
    const float* source = input + done;
    if (line != nullptr) {
      line->Process(source, dry, part);
      source = dry;
    }
    float* out = output + done;
    for (int32_t i = 0; i < part; ++i) {
      const float d = source[i];
      out[i] = static_cast<float>((out[i] - d) * g + d);
      g = std::max(0.0, std::min(1.0, g + step));
    }
    done += part;
  }
  return g;
}

void YAudioPlugin::PassThrough(float* const* inputs, float* const* outputs, int32_t n, bool delayed) {
  if (outputs == nullptr || n <= 0) return;
  const int32_t stride = channelPointerCount;
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  const int32_t outputBuses = GetOutputBusCount();
  const int32_t buses = std::min(inputBuses, outputBuses);
  const int32_t channels = std::min(processedChannels, stride);
  YDelayLineArray& lines = GetBypassDelays();
  const bool useLines = delayed && lines.Count() > 0;
  int32_t next = 0;

  // The fade belongs to the processed blocks, which hold the ProcessingLock. A busy block (not
  // delayed) passes the input dry and leaves the fade alone: the set-up that holds the lock
  // meanwhile may be settling it.
  if (!delayed || bypassCrossfade >= kCrossfadeSettled) {
    for (int32_t bus = 0; bus < buses; ++bus) {
      for (int32_t c = 0; c < channels; ++c) {
        const float* input = inputs[bus * stride + c];
        float* output = outputs[bus * stride + c];
        YDelayLine* line = useLines && next < lines.Count() ? &lines[next++] : nullptr;
        if (input != nullptr && output != nullptr) PassDryChannel(input, output, n, line);
      }
    }
  } else {
    double step = 20.0 / hostSampleRate;
    double start = bypassCrossfade;
    if (bypassApplied) {
      start = 1.0 - bypassCrossfade;
      step = -step;
    }
    double g = start;
    for (int32_t bus = 0; bus < buses; ++bus) {
      for (int32_t c = 0; c < channels; ++c) {
        const float* input = inputs[bus * stride + c];
        float* output = outputs[bus * stride + c];
        YDelayLine* line = useLines && next < lines.Count() ? &lines[next++] : nullptr;
        if (input == nullptr || output == nullptr) continue;
        g = CrossfadeChannel(input, output, n, start, step, line);
      }
    }
    bypassCrossfade = bypassApplied ? 1.0 - g : g;
  }

  // Output buses that no input feeds.
  for (int32_t bus = buses; bus < outputBuses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      if (float* output = outputs[bus * stride + c]) std::memset(output, 0, static_cast<size_t>(n) * sizeof(float));
    }
  }
  // A passed-through block had no gain applied: a module that reports gain reports unity (no
  // array), never the input signal or the last processed block's gains.
  if (Features.captureInput || ReportsGainReduction) CaptureInputBlock(static_cast<const float* const*>(nullptr), n);
}

void YAudioPlugin::MeterPassedBlock(const float* const* inputs, const float* const* outputs, int32_t n) {
  (void)inputs;
  (void)outputs;
  (void)n;
  // Meter MultiParameters make the plug-in animate: without it none is in Meter mode.
  if (!GetMultiParametersAnimate()) return;
  for (int32_t i = 0; i < GetMultiParameterCount(); ++i) {
    if (YMultiParameter* multiParameter = GetMultiParameter(i)) multiParameter->ProcessMeter();
  }
}

bool YAudioPlugin::PassBypassedBlock(float* const* inputs, float* const* outputs, int32_t n,
                                     const YLimitedBuffers& limited) {
  if (outputs == nullptr || n <= 0) return false;
  const YPluginLockHold processing(GetProcessingLock(), false, kPassShared);
  // Each test stands for a stage of the dispatch that would have work in this block.
  if (!processing.IsHeld() || !bypassApplied || !bypass_.GetValue() || GetBypassDelays().Count() > 0 ||
      (PluginSwitches.SmartBypass && bypassCrossfade < kCrossfadeSettled) || hostChannels > processedChannels ||
      GetLatencyCheckCountdown() >= 0 || IsSleepAllowed()) {
    return false;
  }
  // Meters that follow a passed block read it as the dispatch has them read it: under both of the
  // block's locks, once the outputs hold the dry input and before the output limit touches them.
  std::optional<YPluginLockHold> plugin;
  if (meterPassedBlocks) plugin.emplace(GetPluginLock(), true, kPassShared);
  // PassThrough of the settled crossfade, which copies where input and output differ.
  const int32_t stride = channelPointerCount;
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  const int32_t outputBuses = GetOutputBusCount();
  const int32_t buses = std::min(inputBuses, outputBuses);
  const int32_t channels = std::min(processedChannels, stride);
  // Where every channel of the first bus is copied its outputs hold its inputs' samples: the meters
  // are handed the inputs for both, which spares them a second read of the same samples.
  bool firstBusCopied = buses > 0;
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      const float* input = inputs[bus * stride + c];
      float* output = outputs[bus * stride + c];
      if (bus == 0 && (input == nullptr || output == nullptr)) firstBusCopied = false;
      if (input != nullptr && output != nullptr) PassDryChannel(input, output, n, nullptr);
    }
  }
  for (int32_t bus = buses; bus < outputBuses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      if (float* output = outputs[bus * stride + c]) std::memset(output, 0, static_cast<size_t>(n) * sizeof(float));
    }
  }
  if (Features.captureInput || ReportsGainReduction) CaptureInputBlock(static_cast<const float* const*>(nullptr), n);
  if (meterPassedBlocks) MeterPassedBlock(inputs, firstBusCopied ? inputs : outputs, n);
  // The dispatch's output limit, except on copies of what a limit let through (cleared buses are
  // within it too).
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      const float* input = inputs[bus * stride + c];
      float* output = outputs[bus * stride + c];
      if (output != nullptr && (input == nullptr || !limited.Contains(input))) {
        YSignalKit::LimitInPlace(output, -kPassLimit, kPassLimit, n);
      }
    }
  }
  lastBlockLimited = true;
  lastOutputPeakChannels = -1;
  return true;
}
