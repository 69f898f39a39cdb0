// YAuditionDifference: the "AuditionDifference" stage at the end of a block's sub-blocks, which
// leaves in each processed output channel only what the processing changed: the output minus the
// input the sub-blocks were given, delayed through the plug-in's audition lines like the processed
// path. It owns the scratch buffer the delayed input is read into.
//
//   audition.Apply(inputs, outputs, stride, channels, buses, plugin.GetAuditionDelays(), n);
//
// Owned by the plug-in as a plain member; the plug-in's ApplyAuditionDifference decides when it
// runs and passes the block's layout. Threads: the audio thread only (the scratch grows there to
// the next power of two of a longer block and never shrinks). No lock.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"

class YDelayLineArray;

class YAuditionDifference {
 public:
  // Channel c of bus b is entry b * stride + c of both pointer arrays and reads line b * channels + c
  // where that line exists (undelayed otherwise); channels past a null input or output are left alone.
  void Apply(const float* const* inputs, float* const* outputs, int32_t stride, int32_t channels, int32_t buses,
             YDelayLineArray& lines, int32_t n);

 private:
  YAlignedArray<float> scratch_;
};
