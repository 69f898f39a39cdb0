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

}  // namespace yfuzz
