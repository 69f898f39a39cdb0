// Checks shared by the audio file fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "YFuzzSupport.h"
#include "model/audiofile/YSampleBuffer.h"

namespace yfuzz {

// Every channel the buffer counts is allocated (or none, with length 0), and each is readable from
// its front guard to its last guard (the address checker sees any shortfall).
inline void CheckBuffer(const YSampleBuffer& b) {
  if (b.AllocatedChannelCount() == 0) {
    Check(b.Length() == 0);
    return;
  }
  Check(b.AllocatedChannelCount() == b.ChannelCount() && b.Length() >= 0);
  volatile float sink = 0.0f;
  for (int32_t c = 0; c < b.ChannelCount(); ++c) {
    Check(b.Channel(c) != nullptr);
    for (int32_t k = -YSampleBuffer::kGuardsBefore; k < b.Length() + YSampleBuffer::kGuardsAfter; ++k) {
      sink = sink + b.Channel(c)[k];
    }
  }
}

// A YAF header (when the input could be one) declaring more than 64 MiB beyond the input, counting
// each channel's guards and bookkeeping as well as its samples.
inline bool YAFDeclaresTooMuch(const uint8_t* data, size_t size) {
  if (size < 60) return false;
  auto field = [&](size_t at) {
    return static_cast<int32_t>(data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (uint32_t{data[at + 3]} << 24));
  };
  const int64_t channels = field(40);
  const int64_t length = field(44);
  if (channels <= 0 || length <= 0) return false;
  // In double: the product of two 31-bit fields and a factor overflows 64-bit integers.
  const double declared = static_cast<double>(channels) * (static_cast<double>(length) * 4.0 + 64.0);
  return declared > static_cast<double>(size) + 67108864.0;
}

}  // namespace yfuzz
