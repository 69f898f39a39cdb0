// Level follower state records and their array: the initial and reset states, moves between the
// array's inline and heap storage (each record's inner storage stays its own: run under ASan), and
// truncation, capacity and release, which must free what each dropped record owns.
#include "dsp/dynamics/YLevelFollowerState.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Gives a record owned storage of every kind and values that identify it.
void Fill(YLevelFollowerState& s, float tag) {
  s.RMS.SetLength(6);  // inline ring
  const float squares[3] = {tag, tag, tag};
  s.RMS.Push(squares, 3);
  s.PeakHold.Resize(30, false);  // heap
  s.PeakHold.Values[29] = tag;
  s.Samples[0].SetLengthAndFit(4);  // inline
  s.Samples[0][3] = tag;
  s.Samples[1].SetLengthAndFit(100);
  s.Work[0].SetLengthAndFit(50);
  s.SideChain.EqualizerState = new YEqualizerChannelState;
  s.SideChain.EqualizerState->SetSectionCount(6);
  s.SideChain.EqualizerState->WorkBuffers[2].Buffer.Samples.SetLengthAndFit(64);
  s.WorkCount = 5;
  s.Envelope = tag;
}

::testing::AssertionResult HoldsTag(const YLevelFollowerState& s, float tag) {
  if (!s.RMS.UsesInlineStorage()) return ::testing::AssertionFailure() << "ring left its record";
  if (s.RMS.GetSum() != 3.0 * tag) return ::testing::AssertionFailure() << "sum " << s.RMS.GetSum();
  if (s.PeakHold.Values[29] != tag) return ::testing::AssertionFailure() << "peak-hold values";
  if (!s.Samples[0].UsesInlineStorage() || s.Samples[0][3] != tag) return ::testing::AssertionFailure() << "samples";
  if (s.Envelope != tag) return ::testing::AssertionFailure() << "levels";
  if (s.SideChain.EqualizerState == nullptr) return ::testing::AssertionFailure() << "equalizer state lost";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(YLevelFollowerStateTest, ConstructionAndResetGiveTheRestStates) {
  YLevelFollowerState s;
  EXPECT_EQ(s.LowestEnvelope, -1.0);
  EXPECT_EQ(s.Average, 0.0);
  EXPECT_EQ(s.RMS.GetLength(), 1);
  EXPECT_EQ(s.RMS.GetSum(), 0.0);
  EXPECT_EQ(s.PeakHold.Length, 1);
  EXPECT_EQ(s.PeakHold.Maximum, YPeakHoldWindow::kEmptyMaximum);
  EXPECT_EQ(s.SideChain.EqualizerState, nullptr);

  Fill(s, 2.0f);
  s.LowestEnvelope = 0.3;
  s.AutoReleaseSamples = 1.0;
  s.ReleaseCounter = 9;
  s.Reset();
  EXPECT_EQ(s.LowestEnvelope, -1.0);
  EXPECT_EQ(s.Envelope, 0.0);
  EXPECT_EQ(s.AutoReleaseSamples, 0.0);
  EXPECT_EQ(s.ReleaseCounter, 0u);
  EXPECT_EQ(s.RMS.GetCapacity(), 0);
  EXPECT_EQ(s.PeakHold.Values.GetCapacity(), 0);
  EXPECT_EQ(s.PeakHold.Indices.GetCapacity(), 0);
  EXPECT_EQ(s.PeakHold.Maximum, -1.0f);
  EXPECT_EQ(s.Samples[0].GetCapacity(), 0);
  EXPECT_EQ(s.Samples[1].GetCapacity(), 0);
  // Reset leaves the side-chain state and the work arrays to Release.
  EXPECT_NE(s.SideChain.EqualizerState, nullptr);
  EXPECT_EQ(s.Work[0].GetLength(), 50);
  s.Release();
  EXPECT_EQ(s.SideChain.EqualizerState, nullptr);
  EXPECT_EQ(s.Work[0].GetCapacity(), 0);
  EXPECT_EQ(s.WorkCount, 0);
}

TEST(YLevelFollowerStateTest, RecordsMovedBetweenInlineAndHeapStorageKeepTheirOwnStorage) {
  YLevelFollowerStateArray states;
  states.Resize(2);
  EXPECT_TRUE(states.IsInline());
  EXPECT_EQ(states.Capacity(), 2);
  Fill(states[0], 1.0f);
  Fill(states[1], 2.0f);
  states.Resize(3);  // to the heap
  EXPECT_FALSE(states.IsInline());
  EXPECT_EQ(states.Capacity(), 4);
  Fill(states[2], 3.0f);
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(HoldsTag(states[i], static_cast<float>(i + 1))) << i;
  states.Resize(5);  // a larger heap block
  EXPECT_EQ(states.Capacity(), 8);
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(HoldsTag(states[i], static_cast<float>(i + 1))) << i;
  states.TruncateFollowerStates(2, YKeep::Destroy);  // back inside the array
  EXPECT_TRUE(states.IsInline());
  EXPECT_EQ(states.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(HoldsTag(states[i], static_cast<float>(i + 1))) << i;
  // Writing through a moved record touches only that record.
  const float more[6] = {10, 10, 10, 10, 10, 10};
  states[0].RMS.Push(more, 6);
  EXPECT_TRUE(HoldsTag(states[1], 2.0f));
}

TEST(YLevelFollowerStateTest, TruncationAndCapacityReleaseWhatTheyDrop) {
  YLevelFollowerStateArray states;
  states.Resize(5);
  for (int32_t i = 0; i < 5; ++i) Fill(states[i], static_cast<float>(i));
  states.TruncateFollowerStates(9, YKeep::Destroy);  // above the count: nothing
  EXPECT_EQ(states.Count(), 5);
  EXPECT_EQ(states.Capacity(), 8);
  states.TruncateFollowerStates(3, YKeep::Destroy);
  EXPECT_EQ(states.Count(), 3);
  EXPECT_EQ(states.Capacity(), 4);
  states.TruncateFollowerStates(3, YKeep::Keep);
  EXPECT_EQ(states.Count(), 3);
  // A capacity below the count drops the records beyond it, with everything they own (ASan would
  // report a leak otherwise).
  states.SetFollowerStateCapacity(1);
  EXPECT_EQ(states.Count(), 1);
  EXPECT_EQ(states.Capacity(), 1);
  EXPECT_TRUE(states.IsInline());
  EXPECT_TRUE(HoldsTag(states[0], 0.0f));
  states.TruncateFollowerStates(-2, YKeep::Keep);
  EXPECT_EQ(states.Count(), 0);
  EXPECT_EQ(states.Capacity(), 0);
  states.SetFollowerStateCapacity(6);  // an empty heap block of exactly six
  EXPECT_EQ(states.Capacity(), 6);
  states.Resize(6);
  Fill(states[5], 5.0f);
  states.ReleaseFollowerStates(YKeep::Destroy, YFreeStorage::No);
  EXPECT_EQ(states.Count(), 0);
  EXPECT_EQ(states.Capacity(), 6);
  states.Resize(2);
  Fill(states[1], 1.0f);
  states.ReleaseFollowerStates(YKeep::Keep, YFreeStorage::Yes);
  EXPECT_EQ(states.Capacity(), 0);
  states.Resize(3);  // the array's destructor releases the rest
  Fill(states[2], 2.0f);
}

TEST(YEqualizerChannelStateTest, ClearForgetsTheSectionsAndFreesTheWorkBuffers) {
  YEqualizerChannelState state;
  state.SetSectionCount(3);
  EXPECT_TRUE(state.Sections.IsInline());
  state.Sections[2].History.Y1 = 1.0;
  state.FilterMemories[7].X2 = 2.0;
  state.WorkBuffers[0].Words[1] = 7;
  state.WorkBuffers[1].Buffer.Samples.SetLengthAndFit(300);
  state.Clear();
  EXPECT_EQ(state.Sections.Count(), 0);
  EXPECT_EQ(state.Sections.Capacity(), 3);
  EXPECT_EQ(state.Sections.Items()[2].History.Y1, 0.0);
  EXPECT_EQ(state.WorkBuffers[0].Words[1], 0u);
  EXPECT_EQ(state.WorkBuffers[1].Buffer.Samples.GetCapacity(), 0);
  EXPECT_EQ(state.FilterMemories[7].X2, 2.0);  // the filter's own histories stay

  state.SetSectionCount(9);  // beyond four: a heap block, every history silent
  EXPECT_FALSE(state.Sections.IsInline());
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(state.Sections[i].History.X1, 0.0);
  state.Sections[8].History.X1 = 3.0;
  state.Clear();
  EXPECT_EQ(state.Sections.Capacity(), 0);
  state.SetSectionCount(9);
  EXPECT_EQ(state.Sections[8].History.X1, 0.0);
}

TEST(YEqualizerChannelStateTest, AlignedFloatBuffersAreDeletedThroughTheirBase) {
  struct Tagged : YAlignedFloatBuffer {
    explicit Tagged(bool& gone) : gone_(gone) {}
    ~Tagged() override { gone_ = true; }
    bool& gone_;
  };
  bool gone = false;
  YAlignedFloatBuffer* buffer = new Tagged(gone);
  buffer->Samples.SetLengthAndFit(1000);
  delete buffer;
  EXPECT_TRUE(gone);
}

TEST(YLevelFollowerStateTest, PrepareClearsTheFollowerPartAndKeepsTheWindowsStorage) {
  YLevelFollowerState s;
  Fill(s, 3.0f);
  s.LowestEnvelope = 0.2;
  s.Average = s.BlockMaximum = s.AttackCoefficient = s.ReleaseCoefficient = s.AutoReleaseSamples = 0.5;
  s.ReleaseCounter = 7;
  s.PeakHold.Push(2.0f);
  s.Prepare();
  EXPECT_EQ(s.LowestEnvelope, -1.0);
  for (double v : {s.Average, s.Envelope, s.BlockMaximum, s.AttackCoefficient, s.ReleaseCoefficient,
                   s.AutoReleaseSamples}) {
    EXPECT_EQ(v, 0.0);
  }
  EXPECT_EQ(s.ReleaseCounter, 0u);
  EXPECT_EQ(s.RMS.GetLength(), 6);  // lengths kept, contents cleared: nothing to allocate again
  EXPECT_EQ(s.RMS.GetSum(), 0.0);
  EXPECT_EQ(s.PeakHold.Length, 30);
  EXPECT_EQ(s.PeakHold.Values[29], 0.0f);
  EXPECT_EQ(s.PeakHold.QueueCount, 1);
  EXPECT_EQ(s.PeakHold.Maximum, YPeakHoldWindow::kEmptyMaximum);
  EXPECT_EQ(s.PeakHold.Push(0.25f), 0.25f);  // the first value after Prepare is the whole window
}
