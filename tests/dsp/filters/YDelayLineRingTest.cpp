// The delay line across blocks from every ring position, through Process and ProcessInPlace called
// directly, and the allocation-free block path.
#include "dsp/filters/YDelayLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/YAllocationProbe.h"

namespace {

// Feeds a known signal through lines of several lengths, with a short lead block to shift the ring
// position before the long blocks, and compares each output with the input that many samples
// earlier. The signal's values are whole numbers that floats hold exactly and that do not repeat
// within 8000 samples, so equality is exact and a misplaced sample shows. The last test repeats
// both processing calls under an allocation probe.
std::vector<float> Signal(int32_t n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(i % 9973) - 4000.0f;
  return v;
}

}  // namespace

TEST(YDelayLineTest, ThousandSampleBlocksComeOutLengthSamplesLateFromAnyRingPosition) {
  const std::vector<float> in = Signal(8000);
  for (const int32_t length : {10, 300, 1, 16, 129}) {
    for (const int32_t lead : {0, 1, 3, 7, 9, 150, 299}) {
      for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(testing::Message() << "length " << length << " lead " << lead << (inPlace ? " in place" : ""));
        YDelayLine line;
        line.SetLength(length);
        // A first short block leaves the ring position at lead modulo the length.
        std::vector<float> out(in.size());
        // One lead block and seven of 1000 make at most 7299 samples, which stays inside the 8000
        // of the signal.
        std::vector<int32_t> blocks{lead};
        while (blocks.size() < 8) blocks.push_back(1000);
        size_t done = 0;
        for (const int32_t block : blocks) {
          if (inPlace) {
            std::copy(in.begin() + static_cast<long>(done), in.begin() + static_cast<long>(done) + block,
                      out.begin() + static_cast<long>(done));
            line.ProcessInPlace(out.data() + done, block);
          } else {
            line.Process(in.data() + done, out.data() + done, block);
          }
          done += static_cast<size_t>(block);
          // True only after the lead block, as later blocks move past it. A lead of 150 on a
          // length of 129 leaves position 21.
          if (done == static_cast<size_t>(lead)) {
            EXPECT_EQ(line.GetPosition(), lead % length);
          }
        }
        int32_t wrong = 0;
        for (size_t i = 0; i < done; ++i) {
          const float expected = i < static_cast<size_t>(length) ? 0.0f : in[i - static_cast<size_t>(length)];
          // Counts every mismatch but reports just the first three, so a broken line doesn't flood
          // the log.
          if (out[i] != expected && ++wrong <= 3) {
            ADD_FAILURE() << "sample " << i << ": " << out[i] << " not " << expected;
          }
        }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

TEST(YDelayLineTest, BlocksAllocateNothingOnceTheLengthIsSet) {
  const std::vector<float> in = Signal(512);
  std::vector<float> out(512);
  for (const int32_t length : {1, 10, 300, 48000}) {
    YDelayLine line;
    line.SetLength(length);
    // Created after SetLength, so the ring's own storage stays out of the counts.
    YAllocationProbe probe;
    for (int32_t i = 0; i < 20; ++i) {
      line.Process(in.data(), out.data(), 512);
      line.ProcessInPlace(out.data(), 512);
    }
    EXPECT_EQ(probe.Allocations(), 0) << length;
    EXPECT_EQ(probe.Releases(), 0) << length;
  }
}
