// The delay line: delays across blocks for short and long rings, the pass-through of a delay of 0,
// length changes that stretch the history, and the arrays that hold lines and 64-byte records with
// two of them inside the owner.
#include "dsp/filters/YDelayLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/filters/YFilterSection.h"
#include "dsp/memory/YInlineRecordArray64.h"

namespace {

// Pushes rising ramps through delay lines and checks both the output and the ring, read back
// oldest first. Since a default ramp starts at 1 and never repeats a value, silence and misplaced
// samples can't pass for signal. Later tests change a line's length and expect its history to be
// resampled, then move lines and filter-state records between inline and heap storage and check
// that their contents survive. In these tests a length is set before a line processes any samples.
std::vector<float> Ramp(int32_t n, float start = 1.0f) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = start + static_cast<float>(i);
  return v;
}

// The ring oldest first.
std::vector<float> History(const YDelayLine& line) {
  std::vector<float> v;
  // The position is the slot written next, which holds the oldest sample. The walk wraps at the
  // length, not the capacity: with length 4 and position 3 it reads slots 3, 0, 1, 2.
  for (int32_t i = 0; i < line.GetLength(); ++i) v.push_back(line.GetData()[(line.GetPosition() + i) % line.GetLength()]);
  return v;
}

}  // namespace

// ---- Delaying ------------------------------------------------------------------------------------------

TEST(YDelayLineTest, EveryOutputIsTheInputLengthSamplesEarlierAcrossBlocks) {
  const std::vector<float> in = Ramp(3000);
  // The lengths include neighbours of 16 and 128, and 2000 exceeds the largest block, so a sample
  // may come out a whole block or more after it went in.
  for (const int32_t length : {1, 3, 10, 15, 16, 127, 128, 300, 2000}) {
    for (const int32_t block : {1000, 7, 128}) {
      for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(testing::Message() << "length " << length << " block " << block << (inPlace ? " in place" : ""));
        YDelayLine line;
        EXPECT_TRUE(line.SetLength(length));
        std::vector<float> out(in.size());
        for (size_t done = 0; done < in.size(); done += static_cast<size_t>(block)) {
          // The last block is cut to what remains: blocks of 7 end with 4 samples, blocks of 128
          // with 56.
          const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), in.size() - done));
          if (inPlace) {
            std::copy(in.begin() + static_cast<long>(done), in.begin() + static_cast<long>(done) + n, out.begin() + static_cast<long>(done));
            // Input and output are the same buffer here, so Process must read each input sample
            // before overwriting it.
            line.Process(out.data() + done, out.data() + done, n);
          } else {
            line.Process(in.data() + done, out.data() + done, n);
          }
        }
        bool exact = true;
        // Stops at the first mismatch, which keeps one wrong length from reporting thousands of
        // samples.
        for (size_t i = 0; i < in.size() && exact; ++i) {
          const float expected = i < static_cast<size_t>(length) ? 0.0f : in[i - static_cast<size_t>(length)];
          exact = out[i] == expected;
          EXPECT_EQ(out[i], expected) << i;
        }
      }
    }
  }
}

TEST(YDelayLineTest, WriteHistoryLeavesTheRingAsProcessWould) {
  const std::vector<float> in = Ramp(1000);
  for (const int32_t length : {1, 3, 16, 300}) {
    for (const int32_t count : {7, 300, 1000}) {
      SCOPED_TRACE(testing::Message() << "length " << length << " count " << count);
      YDelayLine heard;
      YDelayLine kept;
      ASSERT_TRUE(heard.SetLength(length));
      ASSERT_TRUE(kept.SetLength(length));
      std::vector<float> out(in.size());
      // From a position inside the ring, so the write wraps.
      heard.Process(in.data(), out.data(), 5);
      // Both lines get the same five samples first, so any later difference comes from
      // WriteHistory.
      kept.Process(in.data(), out.data(), 5);
      heard.Process(in.data(), out.data(), count);
      // With 1000 samples and a length of 300, only the last 300 may remain in the ring.
      kept.WriteHistory(in.data(), count);
      EXPECT_EQ(History(kept), History(heard));
    }
  }
}

TEST(YDelayLineTest, ADelayOfZeroOrLessPassesBlocksThrough) {
  const std::vector<float> in = Ramp(50);
  for (const int32_t delay : {0, -5}) {
    YDelayLine line;
    line.SetLength(delay);
    // The ring never shrinks below one sample, so the requested length is kept apart from it; that
    // request is what tells no delay from a delay of one.
    EXPECT_EQ(line.GetLength(), 1);
    EXPECT_EQ(line.GetRequestedLength(), delay);
    std::vector<float> out(in.size());
    line.Process(in.data(), out.data(), 50);
    EXPECT_EQ(out, in);
    line.Process(out.data(), out.data(), 50);
    EXPECT_EQ(out, in);
  }
  // One sample, then off: the ring stays, the delay goes.
  YDelayLine line;
  EXPECT_TRUE(line.SetLength(1));
  std::vector<float> out(3);
  line.Process(in.data(), out.data(), 3);
  EXPECT_EQ(out, (std::vector<float>{0.0f, 1.0f, 2.0f}));
  // The answer is false because the ring's length is still 1, yet the new request must be stored,
  // or the line would go on delaying by one sample.
  EXPECT_FALSE(line.SetLength(0));
  EXPECT_EQ(line.GetRequestedLength(), 0);
  line.Process(in.data(), out.data(), 3);
  EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST(YDelayLineTest, ZeroOrNegativeCountsDoNothing) {
  YDelayLine line;
  line.SetLength(2);
  const float in[2] = {1.0f, 2.0f};
  float out[2] = {-1.0f, -1.0f};
  line.Process(in, out, 0);
  line.Process(in, out, -3);
  line.ProcessInPlace(out, -1);
  // The -1 markers would be overwritten if a count of zero or less still processed a sample.
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(line.GetPosition(), 0);
}

// ---- Changing the length ----------------------------------------------------------------------------

TEST(YDelayLineTest, ALengthChangeStretchesTheHistoryFromAnyPosition) {
  // These leads put the position on each of the four slots in turn, so the resampling has to
  // unwrap the ring whatever its start.
  for (const int32_t lead : {0, 1, 2, 3}) {
    SCOPED_TRACE(lead);
    YDelayLine line;
    line.SetLength(4);
    std::vector<float> in(static_cast<size_t>(lead), 9.0f);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) in.push_back(v);
    std::vector<float> out(in.size());
    line.Process(in.data(), out.data(), static_cast<int32_t>(in.size()));
    ASSERT_EQ(History(line), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_TRUE(line.SetLength(7));
    EXPECT_EQ(line.GetPosition(), 0);
    // Four samples span three steps and seven span six, so the new samples lie 0.5 old steps apart
    // and both end values stay in place.
    EXPECT_EQ(History(line), (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));
    EXPECT_FALSE(line.SetLength(7));  // unchanged: contents untouched
    EXPECT_EQ(History(line), (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));
    EXPECT_TRUE(line.SetLength(4));
    // Going back, the step is 6 / 3 = 2, so every second sample is taken and the original four
    // return exactly.
    EXPECT_EQ(History(line), (std::vector<float>{1, 2, 3, 4}));
    // The stretched history comes out first.
    std::vector<float> next(4);
    const std::vector<float> zeros(4, 0.0f);
    line.Process(zeros.data(), next.data(), 4);
    EXPECT_EQ(next, (std::vector<float>{1, 2, 3, 4}));
  }
}

TEST(YDelayLineTest, AFreshLineStartsSilentAndLongLinesGiveMemoryBack) {
  YDelayLine line;
  line.SetLength(20);
  EXPECT_EQ(History(line), std::vector<float>(20, 0.0f));
  // One sample above 2^21, so the capacity goes up to the next power of two, 2^22.
  line.SetLength(2097153);
  EXPECT_EQ(line.GetCapacity(), 4194304);
  line.SetLength(1250000);  // from 1250000 samples on a shrinking line refits its storage
  EXPECT_EQ(line.GetCapacity(), 2097152);
  line.SetLength(1000);  // shorter lines keep it
  EXPECT_EQ(line.GetCapacity(), 2097152);
  // Clears the samples but keeps the length of 1000.
  line.ZeroHistory();
  EXPECT_EQ(History(line), std::vector<float>(1000, 0.0f));
}

// ---- Arrays --------------------------------------------------------------------------------------------

TEST(YDelayLineTest, LineArraysMoveLinesBetweenInlineAndHeapStorage) {
  YDelayLineArray lines;
  lines.Resize(2);
  EXPECT_TRUE(lines.IsInline());
  // Different lengths and ramps for the two lines, so a swap during the move would show.
  for (int32_t c = 0; c < 2; ++c) {
    lines[c].SetLength(5 + c);
    const std::vector<float> in = Ramp(3, 10.0f * static_cast<float>(c + 1));
    std::vector<float> out(3);
    lines[c].Process(in.data(), out.data(), 3);
  }
  lines.Resize(5);  // to the heap: the two lines keep their state
  EXPECT_FALSE(lines.IsInline());
  // Resize grows to exactly the count asked for; Truncate, tested below, rounds up to a power of
  // two instead.
  EXPECT_EQ(lines.Capacity(), 5);
  EXPECT_EQ(lines[0].GetLength(), 5);
  EXPECT_EQ(lines[1].GetLength(), 6);
  // A line that was added by the resize has no length until SetLength is called.
  EXPECT_EQ(lines[4].GetLength(), 0);
  // Three samples went into a ring of six, so the three older places are still silent.
  EXPECT_EQ(History(lines[1]), (std::vector<float>{0, 0, 0, 20, 21, 22}));
  // The surplus lines are dropped first, then ReserveSmallArray brings the storage down to the one
  // that is left.
  lines.Resize(1);
  lines.ReserveSmallArray(1);  // back inside the owner
  EXPECT_TRUE(lines.IsInline());
  EXPECT_EQ(History(lines[0]), (std::vector<float>{0, 0, 10, 11, 12}));
  lines.Resize(0);
  lines.ReserveSmallArray(0);
  EXPECT_EQ(lines.Capacity(), 0);
}

// Truncate keeps the first lines with their signal and fits the capacity: the count up to 2, the
// next power of two beyond, nothing at 0.
TEST(YDelayLineTest, TruncateKeepsTheFirstLinesAndFitsTheCapacity) {
  YDelayLineArray lines;
  lines.Resize(7);
  EXPECT_EQ(lines.Capacity(), 7);
  lines[1].SetLength(4);
  const std::vector<float> in = Ramp(3, 1.0f);
  std::vector<float> out(3);
  lines[1].Process(in.data(), out.data(), 3);
  lines.Truncate(9);  // nothing to drop
  EXPECT_EQ(lines.Count(), 7);
  EXPECT_EQ(lines.Capacity(), 7);
  lines.Truncate(3);
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines.Capacity(), 4);
  EXPECT_EQ(History(lines[1]), (std::vector<float>{0, 1, 2, 3}));
  lines.Truncate(2);
  EXPECT_TRUE(lines.IsInline());
  EXPECT_EQ(lines.Capacity(), 2);
  EXPECT_EQ(History(lines[1]), (std::vector<float>{0, 1, 2, 3}));
  // A negative count acts as 0 and gives up the capacity as well.
  lines.Truncate(-1);
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_EQ(lines.Capacity(), 0);
}

TEST(YDelayLineTest, RecordArraysKeepRecordsAcrossCapacityChangesAndClearToNothing) {
  struct Record {
    YFilterState state[2];
  };
  YInlineRecordArray64<Record> records;
  records.SetCapacity(2);
  EXPECT_TRUE(records.IsInline());
  records.SetCount(2);
  // The marks sit in different records and different states, so a move that copies only part of a
  // record is caught.
  records[0].state[0].Y1 = 1.0;
  records[1].state[1].X2 = 2.0;
  records.SetCapacity(6);
  EXPECT_FALSE(records.IsInline());
  EXPECT_EQ(records.Count(), 2);
  EXPECT_EQ(records[0].state[0].Y1, 1.0);
  EXPECT_EQ(records[1].state[1].X2, 2.0);
  // The capacity drops below the count of 2, and the first record must come through the move back
  // inline.
  records.SetCapacity(1);
  EXPECT_TRUE(records.IsInline());
  EXPECT_EQ(records[0].state[0].Y1, 1.0);
  records.SetCount(1);
  records.Clear();
  EXPECT_EQ(records.Count(), 0);
  EXPECT_EQ(records.Capacity(), 0);
  EXPECT_EQ(records.Items(), nullptr);
  // After Clear there is no storage, so this call has to provide room for three records itself and
  // zero them.
  records.SetCountZeroed(3);
  EXPECT_EQ(records.Capacity(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(records[i].state[1].Y2, 0.0);
}
