// The undo history's positions, limits, duplicate snapshots and removals.
#include <gtest/gtest.h>

#include <memory>

#include "core/system/YException.h"
#include "model/base/YUndoBuffer.h"

namespace {

// The entry's index doubles as the step's identity: tests read it back with GetEntry(0).index to
// tell which push a slot holds.
std::unique_ptr<YUndoStep> ParameterStep(int32_t index, double value) {
  auto step = std::make_unique<YUndoStep>(YUndoStep::kParameters);
  step->Append(index, value);
  return step;
}

// Two steps built from the same text hold equal settings, which is what the duplicate test needs.
// The step type differs from ParameterStep's.
std::unique_ptr<YUndoStep> SettingsStep(const char* value) {
  auto step = std::make_unique<YUndoStep>(YUndoStep::kSettings);
  step->GetSettings().AppendSubitem(YString("Gain")).SetValue(YVariant(YString(value)));
  return step;
}

// Step i carries index i, so after any cut or drop the index still tells the original push order.
// Keep rules out a push being refused as a duplicate.
void PushParameters(YUndoBuffer& buffer, int32_t count) {
  for (int32_t i = 0; i < count; ++i) buffer.Push(ParameterStep(i, 0.0), YUndoDuplicates::Keep, YUndoBuffer::kMaximumSteps);
}

// The failure line inside the try is reached only if the call returns normally. An exception of
// another type is not caught here, so it fails the test through the framework instead of passing.
template <typename Call>
void ExpectThrowsMessage(Call call, const char* message) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), message);
  }
}

}  // namespace

TEST(YUndoBufferTest, AvailabilityFollowsThePosition) {
  struct Case {
    int32_t steps;
    int32_t undos;
    bool canUndo;
    bool canRedo;
  };
  // The position counts the steps up to the current one, so n pushes leave it at n. A lone step
  // can still be undone, down to position 0, but with three steps undo already stops at position
  // 1.
  const Case cases[] = {
      {0, 0, false, false},
      {1, 0, true, false},  // position 1 with one step
      {1, 1, false, true},
      {3, 0, true, false},
      {3, 1, true, true},
      {3, 2, false, true},  // position 1 of several: the oldest state is where we stand
  };
  for (const Case& c : cases) {
    YUndoBuffer buffer;
    PushParameters(buffer, c.steps);
    for (int32_t i = 0; i < c.undos; ++i) buffer.Undo();
    EXPECT_EQ(buffer.CanUndo(), c.canUndo) << c.steps << " steps, " << c.undos << " undos";
    EXPECT_EQ(buffer.CanRedo(), c.canRedo) << c.steps << " steps, " << c.undos << " undos";
  }
}

TEST(YUndoBufferTest, UndoAndRedoWalkTheSteps) {
  YUndoBuffer buffer;
  PushParameters(buffer, 3);
  // From position 3 the first undo moves to 2 and returns the step in slot 1, the one below the
  // new position. Redo follows the same rule: from position 1 it moves to 2 and returns slot 1
  // again.
  EXPECT_EQ(buffer.Undo().GetEntry(0).index, 1);
  EXPECT_EQ(buffer.Undo().GetEntry(0).index, 0);
  EXPECT_EQ(buffer.GetPosition(), 1);
  EXPECT_EQ(buffer.Redo().GetEntry(0).index, 1);
  EXPECT_EQ(buffer.Redo().GetEntry(0).index, 2);
  EXPECT_EQ(buffer.GetPosition(), 3);
}

TEST(YUndoBufferTest, BeyondItsEndsItThrows) {
  YUndoBuffer buffer;
  ExpectThrowsMessage([&] { buffer.Undo(); }, "Undo is not available.");
  ExpectThrowsMessage([&] { buffer.Redo(); }, "Redo is not available.");
  PushParameters(buffer, 1);
  buffer.Undo();
  ExpectThrowsMessage([&] { buffer.Undo(); }, "Undo is not available.");
}

TEST(YUndoBufferTest, TheThirtyThirdStepDropsTheOldest) {
  YUndoBuffer buffer;
  PushParameters(buffer, 33);
  EXPECT_EQ(buffer.GetCount(), 32);
  EXPECT_EQ(buffer.GetPosition(), 32);
  // Pushes 0 to 32 were made and 0 was dropped, so each remaining step moved down one slot: slot 0
  // holds 1 and slot 31 holds 32.
  EXPECT_EQ(buffer.GetStep(0).GetEntry(0).index, 1);
  EXPECT_EQ(buffer.GetStep(31).GetEntry(0).index, 32);
}

TEST(YUndoBufferTest, PushAfterUndoCutsOffTheStepsAhead) {
  YUndoBuffer buffer;
  PushParameters(buffer, 4);
  buffer.Undo();
  buffer.Undo();  // position 2: the state of step 1
  // The step at the position goes too: of steps 0 to 3, only step 0 survives a push made at
  // position 2, and 9 takes slot 1.
  buffer.Push(ParameterStep(9, 0.0), YUndoDuplicates::Keep, YUndoBuffer::kMaximumSteps);
  ASSERT_EQ(buffer.GetCount(), 2);
  EXPECT_EQ(buffer.GetStep(0).GetEntry(0).index, 0);
  EXPECT_EQ(buffer.GetStep(1).GetEntry(0).index, 9);
  EXPECT_FALSE(buffer.CanRedo());
}

TEST(YUndoBufferTest, AnEqualSnapshotIsPushedOnlyWhenDuplicatesAreKept) {
  YUndoBuffer buffer;
  // The return value tells whether the step was taken. A refused one leaves the count unchanged,
  // while Keep takes an equal step as well.
  EXPECT_TRUE(buffer.Push(SettingsStep("1"), YUndoDuplicates::Drop, YUndoBuffer::kMaximumSteps));
  EXPECT_FALSE(buffer.Push(SettingsStep("1"), YUndoDuplicates::Drop, YUndoBuffer::kMaximumSteps));
  EXPECT_EQ(buffer.GetCount(), 1);
  EXPECT_TRUE(buffer.Push(SettingsStep("2"), YUndoDuplicates::Drop, YUndoBuffer::kMaximumSteps));
  EXPECT_TRUE(buffer.Push(SettingsStep("2"), YUndoDuplicates::Keep, YUndoBuffer::kMaximumSteps));
  EXPECT_EQ(buffer.GetCount(), 3);
  EXPECT_EQ(buffer.GetPosition(), 3);
}

TEST(YUndoBufferTest, RemovalsCheckTheirIndexAndKeepTheCapacityFitted) {
  YUndoBuffer buffer;
  PushParameters(buffer, 5);
  // Capacity is the power of two that fits the count: 5 steps need 8, 4 need 4, 1 needs 1, and
  // none need 0.
  EXPECT_EQ(buffer.GetCapacity(), 8);
  ExpectThrowsMessage([&] { buffer.Remove(-1, false, false); }, "Index out of range.");
  ExpectThrowsMessage([&] { buffer.Remove(5, false, false); }, "Index out of range.");

  // A length above the count changes nothing, so 9 leaves the five steps and their capacity alone.
  buffer.Truncate(9, false);
  EXPECT_EQ(buffer.GetCount(), 5);
  EXPECT_EQ(buffer.GetCapacity(), 8);

  // With these flags the removed step is handed back, and the caller owns it. The steps behind it
  // move down, so slot 0 then holds index 1.
  std::unique_ptr<YUndoStep> kept = buffer.Remove(0, true, true);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetEntry(0).index, 0);
  EXPECT_EQ(buffer.GetCapacity(), 4);
  buffer.Truncate(1, false);
  EXPECT_EQ(buffer.GetCount(), 1);
  EXPECT_EQ(buffer.GetStep(0).GetEntry(0).index, 1);
  EXPECT_EQ(buffer.GetCapacity(), 1);
  buffer.Truncate(0, false);
  EXPECT_EQ(buffer.GetCapacity(), 0);
}

TEST(YUndoStepTest, EntriesGrowByPowersOfTwo) {
  YUndoStep step(YUndoStep::kParameters);
  EXPECT_EQ(step.GetSettings().GetName().ToUTF8(), "Undo");
  // 3 * 0.1 is not exactly 0.3 in binary, so the value is compared with EXPECT_DOUBLE_EQ. Index 4
  // is the last one appended and 5 the first one absent.
  for (int32_t i = 0; i < 5; ++i) step.Append(i, i * 0.1);
  EXPECT_EQ(step.GetEntryCount(), 5);
  EXPECT_TRUE(step.Contains(4));
  EXPECT_FALSE(step.Contains(5));
  EXPECT_DOUBLE_EQ(step.GetEntry(3).value, 0.3);
}
