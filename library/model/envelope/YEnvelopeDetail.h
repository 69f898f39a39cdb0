// What the envelope and its segment table share. Only for YEnvelope.cpp and YEnvelopeSegmentTable.cpp.
#pragma once

namespace yenvelope_detail {

// Two coordinates closer than this are the same value (points, removals, stored defaults, segments).
inline constexpr double kTolerance = 1e-10;

}  // namespace yenvelope_detail
