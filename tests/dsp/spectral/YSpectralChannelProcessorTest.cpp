// The channel processor: frame lists per channel sized by Configure, the work vectors and teardown.
// Allocations are observed with the dsp test program's counting operator new/delete.
#include "dsp/spectral/YSpectralChannelProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "dsp/YAllocationProbe.h"
#include "core/system/YException.h"

namespace {

// Released means more than emptied: a vector cut to length 0 that still held its block would fail
// on the pointer and the capacity.
void ExpectReleased(const YSpectralChannelProcessor& processor) {
  for (int32_t i = 0; i < YSpectralChannelProcessor::kWorkVectorCount; ++i) {
    const YAlignedArray<float>& v = processor.GetWorkVector(i);
    EXPECT_EQ(v.GetData(), nullptr) << i;
    EXPECT_EQ(v.GetCapacity(), 0) << i;
    EXPECT_EQ(v.GetLength(), 0) << i;
  }
}

TEST(YSpectralChannelProcessorTest, AnUnconfiguredProcessorFreesNothingAndIsReset) {
  // Made before the inner scope and read after it, so the processor's constructor and destructor
  // are counted too.
  YAllocationProbe probe;
  {
    YSpectralChannelProcessor processor;
    EXPECT_EQ(processor.GetGeometry().overlap, 0.875);
    EXPECT_EQ(processor.GetChannelCount(), 0);
    EXPECT_EQ(processor.GetListCount(), 0);
    processor.ReleaseWorkVectors();
    ExpectReleased(processor);
  }
  EXPECT_EQ(probe.Allocations(), 0);
  EXPECT_EQ(probe.Releases(), 0);
}

TEST(YSpectralChannelProcessorTest, ConfigureGivesEveryChannelOneRecordPerBin) {
  YSpectralChannelProcessor processor;
  processor.SetFrameSize(16);
  processor.SetChannelCount(2);
  processor.Configure();
  // Bins are N / 2 + 1: a frame size of 16 gives 9, so index 8 below is the last record.
  EXPECT_EQ(processor.GetBinCount(), 9);
  ASSERT_EQ(processor.GetChannelCount(), 2);
  for (int32_t c = 0; c < 2; ++c) {
    ASSERT_EQ(processor.GetFrames(c).Count(), 9);
    EXPECT_EQ(processor.GetFrames(c)[8]->coefficient, 0.01);
  }
  for (int32_t i = 0; i < YSpectralChannelProcessor::kWorkVectorCount; ++i) {
    EXPECT_EQ(processor.GetWorkVector(i).GetLength(), 9);
    // The capacity is 16 for a length of 9, so the two must not be used interchangeably.
    EXPECT_EQ(processor.GetWorkVector(i).GetCapacity(), 16);
  }
  {
    // Opened after Configure, so only the release is counted: one freed block per work vector.
    YAllocationProbe probe;
    processor.ReleaseWorkVectors();
    EXPECT_EQ(probe.Releases(), YSpectralChannelProcessor::kWorkVectorCount);
  }
  ExpectReleased(processor);
  EXPECT_EQ(processor.GetFrames(1).Count(), 9);  // the frames stay
}

TEST(YSpectralChannelProcessorTest, ShrinkingCutsTheListsAndDroppedChannelsAreEmptied) {
  YSpectralChannelProcessor processor;
  processor.SetFrameSize(32);
  processor.SetChannelCount(3);
  processor.Configure();
  // Going from 32 to 8 cuts each list from 17 records to 5. Record 0 must stay the same object, so
  // pointers to surviving records hold across Configure.
  YSpectralFrame* kept = processor.GetFrames(0)[0];
  processor.SetFrameSize(8);
  processor.SetChannelCount(1);
  processor.Configure();
  EXPECT_EQ(processor.GetChannelCount(), 1);
  // Lists are not removed with their channels, which is why indexes 1 and 2 can still be read
  // below.
  EXPECT_EQ(processor.GetListCount(), 3);
  EXPECT_EQ(processor.GetFrames(0).Count(), 5);
  EXPECT_EQ(processor.GetFrames(0)[0], kept);
  for (int32_t c = 1; c < 3; ++c) {
    EXPECT_EQ(processor.GetFrames(c).Count(), 0);
    EXPECT_EQ(processor.GetFrames(c).Capacity(), 0);
    EXPECT_EQ(processor.GetFrames(c).Items(), nullptr);
  }
  // Channels come back with new records.
  processor.SetChannelCount(2);
  processor.Configure();
  EXPECT_EQ(processor.GetFrames(1).Count(), 5);
}

TEST(YSpectralChannelProcessorTest, DestroyingAConfiguredProcessorGivesBackEverything) {
  YAllocationProbe probe;
  {
    YSpectralChannelProcessor processor;
    processor.SetFrameSize(64);
    processor.SetChannelCount(2);
    processor.Configure();
    // Grows arrays inside single records, so teardown must free what the records own as well as
    // the records.
    processor.GetFrames(1)[4]->firstAverage.SetLength(40);
    processor.GetFrames(0)[2]->secondAverage.SetLength(12);
    // 2 channels x 33 bins + 8 = 74. This lower bound keeps the equality below from passing as 0
    // == 0.
    EXPECT_GT(probe.Allocations(), 2 * 33 + 8);
  }
  EXPECT_EQ(probe.Releases(), probe.Allocations());
}

TEST(YSpectralChannelProcessorTest, ABadFrameSizeChangesNothing) {
  YSpectralChannelProcessor processor;
  processor.SetFrameSize(8);
  processor.SetChannelCount(1);
  processor.Configure();
  processor.SetFrameSize(12);
  // A valid change pending beside the bad size: neither may be applied when Configure throws, so
  // the count stays 1 and the bins stay 5, not 12 / 2 + 1 = 7.
  processor.SetChannelCount(2);
  EXPECT_THROW(processor.Configure(), YException);
  EXPECT_EQ(processor.GetChannelCount(), 1);
  EXPECT_EQ(processor.GetBinCount(), 5);
  EXPECT_EQ(processor.GetListCount(), 1);
  EXPECT_EQ(processor.GetFrames(0).Count(), 5);
}

}  // namespace
