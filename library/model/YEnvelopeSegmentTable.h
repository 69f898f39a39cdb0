// YEnvelopeSegmentTable: the compiled form of a YEnvelope, one segment object per stretch between
// control points, held in equal-sized slots of an aligned array. It remembers which envelope and
// which value of its change counter it was built from, and rebuilds when either differs.
//
// Only the empty table exists so far: no segments, no envelope, and a remembered change count that
// no envelope counter holds after a change (0x80000000), so that the first build always compiles.
#pragma once

#include <cstdint>

#include "dsp/YAlignedArray.h"
#include "model/YEnvelope.h"

class YEnvelopeSegmentTable {
 public:
  // The remembered change count of a table never built: 0x80000000.
  static constexpr int32_t kNeverBuilt = INT32_MIN;

  YEnvelopeSegmentTable() noexcept = default;
  YEnvelopeSegmentTable(const YEnvelopeSegmentTable&) = delete;
  YEnvelopeSegmentTable& operator=(const YEnvelopeSegmentTable&) = delete;

  int32_t GetSegmentCount() const noexcept { return segmentCount_; }
  // The envelope the table was last built from; null before the first build.
  const YEnvelope* GetCachedEnvelope() const noexcept { return cachedEnvelope_; }
  int32_t GetCachedChangeCount() const noexcept { return cachedChangeCount_; }
  // Words of segment storage held (0 while empty).
  int32_t GetSlotCapacity() const noexcept { return slots_.GetCapacity(); }

 private:
  YAlignedArray<double> slots_;  // the segment objects, slot by slot
  int32_t segmentCount_ = 0;
  const YEnvelope* cachedEnvelope_ = nullptr;
  int32_t cachedChangeCount_ = kNeverBuilt;
};
