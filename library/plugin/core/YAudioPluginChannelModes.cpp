// The channel mode around the sub-blocks: the stereo transforms of modes 1 to 10 (process one
// side, the mid or the side only, invert or mute one), the compacted layout of surround and
// ambisonics with their per-channel gains, and "AuditionDifference", which leaves only what the
// processing changed.
#include <algorithm>
#include <cstring>

#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YChannelModeNames.h"

namespace {

void Encode(float* left, float* right, int32_t n) noexcept {
  for (int32_t i = 0; i < n; ++i) {
    const float l = left[i];
    const float r = right[i];
    left[i] = (l + r) * 0.5f;
    right[i] = (l - r) * 0.5f;
  }
}

void Decode(float* mid, float* side, int32_t n) noexcept {
  for (int32_t i = 0; i < n; ++i) {
    const float m = mid[i];
    const float s = side[i];
    mid[i] = m + s;
    side[i] = m - s;
  }
}

// Exchanges the pointers, not the samples, so a second call restores the order. The stride must be
// at least 2, which IsStereoChannelMode ensures for its callers.
void SwapPair(float** channels, int32_t buses, int32_t stride) noexcept {
  for (int32_t bus = 0; bus < buses; ++bus) std::swap(channels[bus * stride], channels[bus * stride + 1]);
}

}  // namespace

// The channel counts are part of the test because the stereo code reads slots 0 and 1 of each bus
// without a check of its own.
bool YAudioPlugin::IsStereoChannelMode() const noexcept {
  return effectiveChannelMode >= 1 && effectiveChannelMode <= 10 && processedChannels == 2 && channelPointerCount >= 2;
}

bool YAudioPlugin::IsSurroundChannelEnabled(int32_t channel) const noexcept {
  const YAlignedArray<uint8_t>& flags = Surround.enabledInUse;
  // The set-up processes channel 0 of a layout without flags.
  if (flags.GetLength() == 0) return channel == 0;
  return channel >= 0 && channel < flags.GetLength() && flags[channel] != 0;
}

// Runs before the processing and rewrites both the pointer arrays and the input samples in place.
// UndoChannelMode must follow with the same mode and bus counts, or the output pointers stay
// swapped.
void YAudioPlugin::ApplyChannelMode(float** inputs, float** outputs, int32_t inputBuses, int32_t outputBuses, int32_t n) {
  const int32_t stride = channelPointerCount;
  if (effectiveChannelMode >= kSurroundChannelMode) {
    if (Surround.enabledCount >= stride) return;
    // Must come before the compaction, which drops the pointers of the disabled channels from both
    // arrays.
    PassDisabledSurroundChannels(inputs, outputs, inputBuses, outputBuses, n);
    CompactSurroundChannels(inputs, inputBuses);
    CompactSurroundChannels(outputs, outputBuses);
    return;
  }
  if (!IsStereoChannelMode()) return;
  const int32_t mode = effectiveChannelMode;
  const bool encode = mode == 3 || mode == 4 || mode == 5 || mode == 9 || mode == 10;
  const bool swap = mode == 2 || mode == 4 || mode == 8 || mode == 10;
  for (int32_t bus = 0; bus < inputBuses; ++bus) {
    float** pair = inputs + bus * stride;
    if (pair[0] == nullptr || pair[1] == nullptr) continue;
    if (encode) Encode(pair[0], pair[1], n);
    // After encoding, a swap puts the side into slot 0. Slot 0 carries the signal the mode is
    // about, so mode 4 differs from mode 3 only by this swap.
    if (swap) std::swap(pair[0], pair[1]);
    // Mode 6 has no counterpart in UndoChannelMode, so the inversion stays in what is processed.
    if (mode == 6) {
      for (int32_t i = 0; i < n; ++i) pair[1][i] = -pair[1][i];
    } else if (mode == 7 || mode == 8) {
      std::memset(pair[1], 0, static_cast<size_t>(n) * sizeof(float));
    }
  }
  if (swap) SwapPair(outputs, outputBuses, stride);
}

// The order matters: slot 1 is filled while the pairs are still swapped, then the pointers go
// back, and only then can Decode find the mid in slot 0 and the side in slot 1. In mode 4 slot 1
// holds the mid during the first step.
void YAudioPlugin::UndoChannelMode(float** inputs, float** outputs, int32_t inputBuses, int32_t outputBuses, int32_t n) {
  const int32_t stride = channelPointerCount;
  if (effectiveChannelMode >= kSurroundChannelMode) {
    // The arrays were compacted; the gains go by the caller's channel order.
    return;
  }
  if (!IsStereoChannelMode()) return;
  const int32_t mode = effectiveChannelMode;
  const bool decode = mode == 3 || mode == 4 || mode == 5 || mode == 9 || mode == 10;
  const bool swapped = mode == 2 || mode == 4 || mode == 8 || mode == 10;
  // Modes 7 and 8 belong here too: their slot 1 input was zeroed beforehand, so the muted channel
  // is what gets passed on.
  const bool dry = mode == 1 || mode == 2 || mode == 3 || mode == 4 || mode == 7 || mode == 8;
  // With slot 1 cleared and ProcessBypassed adding nothing, decoding mode 9 puts the mid on both
  // sides, while mode 10 gives the side on the left and its negative on the right.
  const bool bypassed = mode == 9 || mode == 10;
  for (int32_t bus = 0; bus < outputBuses; ++bus) {
    if (dry) SetDryChannel(inputs, outputs, bus, inputBuses, n);
    if (bypassed) ClearToBypassed(inputs, outputs, bus, inputBuses, n);
  }
  if (swapped) {
    SwapPair(inputs, inputBuses, stride);
    SwapPair(outputs, outputBuses, stride);
  }
  if (decode) {
    for (int32_t bus = 0; bus < outputBuses; ++bus) {
      float** pair = outputs + bus * stride;
      if (pair[0] != nullptr && pair[1] != nullptr) Decode(pair[0], pair[1], n);
    }
  }
}

// Overwrites whatever the processing left in slot 1 with the input of the same slot, as
// ApplyChannelMode transformed it.
void YAudioPlugin::SetDryChannel(float** inputs, float** outputs, int32_t bus, int32_t inputBuses, int32_t n) {
  const int32_t stride = channelPointerCount;
  float* output = outputs[bus * stride + 1];
  if (output == nullptr || n <= 0) return;
  const float* input = bus < inputBuses ? inputs[bus * stride + 1] : nullptr;
  YDelayLineArray& lines = GetChannelModeDelays();
  if (input == nullptr) {
    std::memset(output, 0, static_cast<size_t>(n) * sizeof(float));
  } else {
    // One line per bus: a line shared between buses would hand one bus the other's history.
    PassDryChannel(input, output, n, bus < lines.Count() ? &lines[bus] : nullptr);
  }
  // ProcessBypassed sees this one channel as a bus of its own, with a null input when the bus has
  // none.
  float* in[1] = {bus < inputBuses ? inputs[bus * stride + 1] : nullptr};
  float* out[1] = {output};
  ProcessBypassed(in, out, n);
}

void YAudioPlugin::ClearToBypassed(float** inputs, float** outputs, int32_t bus, int32_t inputBuses, int32_t n) {
  const int32_t stride = channelPointerCount;
  float* output = outputs[bus * stride + 1];
  if (output == nullptr || n <= 0) return;
  std::memset(output, 0, static_cast<size_t>(n) * sizeof(float));
  // The block's input bus count, not the plug-in's: without inputs the block's array holds no entries.
  float* in[1] = {bus < inputBuses ? inputs[bus * stride + 1] : nullptr};
  float* out[1] = {output};
  ProcessBypassed(in, out, n);
}

void YAudioPlugin::PassDisabledSurroundChannels(float** inputs, float** outputs, int32_t inputBuses,
                                                int32_t outputBuses, int32_t n) {
  const int32_t stride = channelPointerCount;
  const int32_t p = std::min(processedChannels, stride);
  YDelayLineArray& lines = GetChannelModeDelays();
  for (int32_t bus = 0; bus < std::min(inputBuses, outputBuses); ++bus) {
    for (int32_t c = 0; c < p; ++c) {
      if (IsSurroundChannelEnabled(c)) continue;
      const float* input = inputs[bus * stride + c];
      float* output = outputs[bus * stride + c];
      if (input == nullptr || output == nullptr) continue;
      const int32_t line = bus * p + c;
      PassDryChannel(input, output, n, line < lines.Count() ? &lines[line] : nullptr);
    }
  }
}

// With channels 0, 2 and 5 of 6 enabled, a row a b c d e f becomes a c f followed by three nulls.
// The write position never passes the read position, so no pointer is lost before it is read.
void YAudioPlugin::CompactSurroundChannels(float** channels, int32_t buses) const noexcept {
  const int32_t stride = channelPointerCount;
  const int32_t p = std::min(processedChannels, stride);
  for (int32_t bus = 0; bus < buses; ++bus) {
    float** row = channels + bus * stride;
    int32_t next = 0;
    for (int32_t c = 0; c < p; ++c) {
      if (IsSurroundChannelEnabled(c)) row[next++] = row[c];
    }
    std::fill(row + next, row + stride, nullptr);
  }
}

// Gains are indexed by the original channel number, so the array passed in must not be compacted.
// Channels beyond the gain list keep their level.
void YAudioPlugin::ApplySurroundGains(float* const* outputs, int32_t outputBuses, int32_t n) const noexcept {
  const int32_t stride = channelPointerCount;
  const int32_t p = std::min(processedChannels, stride);
  const YAlignedArray<double>& gains = Surround.gains;
  for (int32_t bus = 0; bus < outputBuses; ++bus) {
    for (int32_t c = 0; c < p && c < gains.GetLength(); ++c) {
      float* output = outputs[bus * stride + c];
      const float gain = static_cast<float>(gains[c]);
      // The comparison follows the cast to float, so a gain such as 1.00000001 counts as unity and
      // is skipped.
      if (output == nullptr || gain == 1.0f) continue;
      for (int32_t i = 0; i < n; ++i) output[i] *= gain;
    }
  }
}

void YAudioPlugin::ApplyAuditionDifference(const float* const* inputs, float* const* outputs, int32_t inputBuses,
                                           int32_t n) {
  if (!PluginSwitches.AuditionDifference || inputs == nullptr || outputs == nullptr || n <= 0) return;
  const int32_t stride = channelPointerCount;
  const int32_t p = std::min(processedChannels, stride);
  // A difference needs an input to compare with, so output buses without one are left alone.
  const int32_t buses = std::min(inputBuses, GetOutputBusCount());
  audition_.Apply(inputs, outputs, stride, p, buses, GetAuditionDelays(), n);
}
