// YSpectralFrame: the per-bin record a spectral channel processor keeps for every FFT bin of every
// channel, updated frame by frame; YSpectralFrameList: one channel's records, owned.
//
//   YSpectralFrameList frames;
//   frames.Resize(1025);                        // appends new records one at a time
//   frames[3]->firstAverage.SetLength(16.0);    // the processor gives the averages their lengths
//   frames.Resize(512);                         // drops (destroys) the records above
//
// A new record allocates nothing beyond itself: its two averages have length 1 and keep their one
// value inline. Destroying a record gives back the heap rings of averages longer than 8 (second
// average first), then the record. One thread at a time; nothing locks.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "dsp/filters/YMovingAverage.h"

struct YSpectralFrame {
  // 0.01 and zeros; each average has length 1 holding one zero, scale 1.
  YSpectralFrame() = default;
  YSpectralFrame(const YSpectralFrame&) = delete;
  YSpectralFrame& operator=(const YSpectralFrame&) = delete;

  double coefficient = 0.01;
  double leadingValues[4] = {};
  YMovingAverage firstAverage;
  YMovingAverage secondAverage;
  double trailingValues[3] = {};
};

class YSpectralFrameList : public YPointerArray<YSpectralFrame> {
 public:
  // Grows to count records by appending new ones, one at a time with the array's growth rule, or
  // truncates to count, destroying the records above. A negative count empties the list. When an
  // append fails (std::bad_alloc) the records made so far stay and the list is consistent.
  void Resize(int32_t count);
};
