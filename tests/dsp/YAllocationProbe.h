// YAllocationProbe: counts the heap allocations and releases the calling thread makes while the probe
// is alive. The dsp test program's operator new and delete (replaced in YAudioThreadTest.cpp) do the
// counting; probes do not nest.
#pragma once

#include <cstdint>

class YAllocationProbe {
 public:
  YAllocationProbe();
  ~YAllocationProbe();
  YAllocationProbe(const YAllocationProbe&) = delete;
  YAllocationProbe& operator=(const YAllocationProbe&) = delete;

  int64_t Allocations() const;
  int64_t Releases() const;

 private:
  int64_t allocations_;
  int64_t releases_;
};
