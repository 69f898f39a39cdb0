// What surrounds the processed block on its way out: the channels outside the processed set, the
// output clip level, the output limiter, the bypass-path history, and the MIDI the plug-in emits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

// Handles the edges of an outgoing block in place, through flat pointer tables where channel c of
// a bus sits at bus * channelPointerCount + c. Channels below processedChannels go through the
// clip level and the limiter, and their input feeds the bypass lines; those from there up to
// hostChannels are passed dry. Both delay line walks hand out lines bus by bus, so the order of
// the loops decides which channel owns which line.
void YAudioPlugin::SendMIDIEvent(int32_t offset, const YMIDIBytes& bytes) {
  YAudioPluginInterface* host = GetHostInterface();
  if (host == nullptr) return;
  // The plug-in counts offsets from the start of its sub-block; the host from the start of its block.
  const uint8_t message[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
  // Offset 10 in a sub-block that starts at 64 reaches the host as 74.
  host->GenerateMIDIEvent(offset + subBlockStart, message, 4);
}

void YAudioPlugin::ApplyOutputLimiter(float* const* outputs, int32_t n) noexcept {
  if (!limiter_.IsInUse()) return;
  limiter_.Apply(outputs, std::min(processedChannels, channelPointerCount), n);
}

void YAudioPlugin::ApplyOutputClipLevel(float* const* outputs, int32_t n) noexcept {
  const float level = static_cast<float>(GetOutputClipLevel());
  // Written as a negated test so that NaN returns here as well as a negative level; 0 still
  // limits.
  if (!(level >= 0.0f)) return;
  LimitBusChannels(outputs, GetOutputBusCount(), processedChannels, n, level);
}

void YAudioPlugin::PassOutsideChannels(const float* const* inputs, float* const* outputs, int32_t n) noexcept {
  const int32_t stride = channelPointerCount;
  const int32_t first = std::min(processedChannels, stride);
  const int32_t end = std::min(hostChannels, stride);
  if (end <= first || outputs == nullptr || n <= 0) return;
  const int32_t inputBuses = inputs != nullptr ? GetInputBusCount() : 0;
  const int32_t outputBuses = GetOutputBusCount();
  YDelayLineArray& lines = GetOutsideDelays();
  int32_t next = 0;
  for (int32_t bus = 0; bus < std::min(inputBuses, outputBuses); ++bus) {
    for (int32_t c = first; c < end; ++c) {
      YDelayLine* line = next < lines.Count() ? &lines[next++] : nullptr;
      const float* input = inputs[bus * stride + c];
      float* output = outputs[bus * stride + c];
      if (input != nullptr && output != nullptr) PassDryChannel(input, output, n, line);
    }
  }
  // Without inputs inputBuses is 0, so this clears the outside channels of every output bus.
  for (int32_t bus = inputBuses; bus < outputBuses; ++bus) {
    for (int32_t c = first; c < end; ++c) {
      if (float* output = outputs[bus * stride + c]) std::memset(output, 0, static_cast<size_t>(n) * sizeof(float));
    }
  }
}

void YAudioPlugin::FillBypassLines(const float* const* inputs, int32_t n) noexcept {
  YDelayLineArray& lines = GetBypassDelays();
  if (lines.Count() == 0 || inputs == nullptr) return;
  const int32_t stride = channelPointerCount;
  const int32_t buses = std::min(GetInputBusCount(), GetOutputBusCount());
  const int32_t channels = std::min(processedChannels, stride);
  int32_t next = 0;
  for (int32_t bus = 0; bus < buses; ++bus) {
    // The index advances for null inputs too, matching the order in which PassThrough reads these
    // lines.
    for (int32_t c = 0; c < channels && next < lines.Count(); ++c, ++next) {
      if (const float* input = inputs[bus * stride + c]) lines[next].WriteHistory(input, n);
    }
  }
}
