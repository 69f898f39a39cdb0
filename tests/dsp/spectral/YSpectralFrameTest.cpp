// Spectral frame records and the per-channel frame lists.
// Allocations are observed with the dsp test program's counting operator new/delete.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "dsp/YAllocationProbe.h"
#include "dsp/spectral/YSpectralFrame.h"

namespace {

// Checks how spectral frame records and their lists own memory, by counting allocations and
// releases while a probe is alive. Each record embeds two moving averages, whose rings stay inside
// the record up to length 8 and move to the heap above that. Destroying a record therefore costs
// one release plus one for each heap ring, and the expected counts in the tests are built from
// this. The list stores pointers, so records keep their address when it grows.
void ExpectNewAverage(const YMovingAverage& average) {
  EXPECT_EQ(average.GetLength(), 1);
  EXPECT_EQ(average.GetCapacity(), 1);
  EXPECT_TRUE(average.UsesInlineStorage());
  EXPECT_EQ(average.GetRing()[0], 0.0f);
  EXPECT_EQ(average.GetInverseLength(), 1.0);
  EXPECT_EQ(average.GetSum(), 0.0);
  EXPECT_EQ(average.GetPosition(), 0);
}

TEST(YSpectralFrameTest, ANewRecordHoldsItsDefaultsAndAllocatesOnlyItself) {
  std::unique_ptr<YSpectralFrame> frame;
  {
    YAllocationProbe probe;
    frame.reset(new YSpectralFrame);
    EXPECT_EQ(probe.Allocations(), 1);
  }
  EXPECT_EQ(frame->coefficient, 0.01);
  for (double v : frame->leadingValues) EXPECT_EQ(v, 0.0);
  for (double v : frame->trailingValues) EXPECT_EQ(v, 0.0);
  ExpectNewAverage(frame->firstAverage);
  ExpectNewAverage(frame->secondAverage);
}

TEST(YSpectralFrameTest, DeletingARecordFreesOnlyTheRingsThatLeftInlineStorage) {
  struct Case {
    double first;
    double second;
    int64_t releases;  // the record itself plus each heap ring
  };
  // Length 8 is the last that stays inline: {8, 8} releases the record alone, {9, 1} the record
  // and one ring.
  const Case cases[] = {{1, 1, 1}, {8, 8, 1}, {16, 16, 3}, {9, 1, 2}, {1, 16, 2}, {8, 1000, 2}};
  for (const Case& c : cases) {
    auto* frame = new YSpectralFrame;
    frame->firstAverage.SetLength(c.first);
    frame->secondAverage.SetLength(c.second);
    EXPECT_EQ(frame->firstAverage.UsesInlineStorage(), c.first <= 8);
    EXPECT_EQ(frame->secondAverage.UsesInlineStorage(), c.second <= 8);
    // Started after the SetLength calls, so the ring allocations above do not count.
    YAllocationProbe probe;
    delete frame;
    EXPECT_EQ(probe.Releases(), c.releases) << c.first << " " << c.second;
    EXPECT_EQ(probe.Allocations(), 0);
  }
}

TEST(YSpectralFrameListTest, ResizeAppendsNewRecordsAndKeepsTheOldOnes) {
  YSpectralFrameList list;
  list.Resize(3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Capacity(), 4);
  YSpectralFrame* first = list[0];
  first->coefficient = 0.5;
  list.Resize(9);
  EXPECT_EQ(list.Count(), 9);
  EXPECT_EQ(list.Capacity(), 16);
  // Growing from capacity 4 to 16 moves the pointers, not the records.
  EXPECT_EQ(list[0], first);
  EXPECT_EQ(list[0]->coefficient, 0.5);
  for (int32_t i = 1; i < 9; ++i) {
    EXPECT_EQ(list[i]->coefficient, 0.01);
    ExpectNewAverage(list[i]->secondAverage);
  }
}

TEST(YSpectralFrameListTest, TruncateAndClearDestroyTheDroppedRecordsWithTheirRings) {
  YSpectralFrameList list;
  list.Resize(5);
  list[3]->firstAverage.SetLength(16);
  list[3]->secondAverage.SetLength(16);
  list[4]->secondAverage.SetLength(32);
  {
    YAllocationProbe probe;
    list.Truncate(3, YKeep::Destroy);
    // Record 3 has two heap rings and gives 3 releases, record 4 has one and gives 2.
    EXPECT_EQ(probe.Releases(), 2 + 3);
  }
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Capacity(), 4);
  {
    YAllocationProbe probe;
    list.Resize(1);
    // Records 1 and 2 go, both with inline rings.
    EXPECT_EQ(probe.Releases(), 2);
  }
  list[0]->firstAverage.SetLength(9);
  {
    YAllocationProbe probe;
    list.Clear(YKeep::Destroy, YFreeStorage::Yes);
    // Record 0 and its ring of 9. The list's own pointer storage is freed as well but does not
    // show in this count.
    EXPECT_EQ(probe.Releases(), 2);
  }
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Items(), nullptr);
  // A negative count acts as 0, here on a list that no longer has storage.
  list.Resize(-1);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
