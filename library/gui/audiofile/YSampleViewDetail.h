// What the waveform renderer and the frame analyzer share. Only for YWaveformRenderer.cpp and
// YFrameAnalyzer.cpp.
#pragma once

#include <cstdint>

namespace ysampleview_detail {

// The 8-bit channel of a 32-bit colour at that bit position (0, 8, 16 or 24 for alpha).
inline uint32_t Component(uint32_t color, int32_t shift) noexcept { return (color >> shift) & 0xFF; }

}  // namespace ysampleview_detail
