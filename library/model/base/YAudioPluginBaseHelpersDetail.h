// What the channel helpers of YAudioPluginBase share: their thresholds and the copy-or-add step. Only
// for YAudioPluginBaseHelpers.cpp and YAudioPluginBaseModulatedHelpers.cpp.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/system/YDecibels.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/base/YAudioPluginBase.h"

namespace yhelpers_detail {

// Below this a ramp step does not move, a gain differs from unity by nothing and a pan or width
// offset is centred.
inline constexpr double kNeutral = 1e-10;

inline bool IsMoving(double step) { return std::fabs(step) >= kNeutral; }
inline bool IsUnity(double gain) { return std::fabs(gain - 1.0) < kNeutral; }
inline double ClampUnit(double x) { return x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x); }

// A copy where the buffers differ (a buffer onto itself is already there): YSignalKit::Copy's
// bytes, without its call in between (a neutral stage of a short block is mostly that call).
inline void CopyIfApart(float* destination, const float* source, int32_t n) {
  if (destination != source && n > 0) std::memcpy(destination, source, static_cast<size_t>(n) * sizeof(float));
}
// What a neutral stage does: a copy where the buffers differ, or the source added.
inline void PassThrough(float* destination, const float* source, int32_t n, YChannelWrite write) {
  if (write == YChannelWrite::Add) {
    YVectorKernelTable::AddArray(destination, source, n);
  } else {
    CopyIfApart(destination, source, n);
  }
}

}  // namespace yhelpers_detail
