// The peak-hold window's storage and empty state: lengths, capacities, clearing and freeing.
#include "dsp/dynamics/YPeakHoldWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Copying the bytes reads the float's bits without breaking the aliasing rules.
uint32_t Bits(float x) {
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

::testing::AssertionResult IsEmptyWindow(const YPeakHoldWindow& w) {
  if (Bits(w.Maximum) != 0xFF7FC99Eu) return ::testing::AssertionFailure() << "Maximum " << w.Maximum;
  // The empty queue state is not a count of zero: it holds one entry, at the queue's start, that
  // refers to slot 0.
  if (w.Head != 0 || w.QueueCount != 1 || w.QueueHead != 0) return ::testing::AssertionFailure() << "head or deque moved";
  // A window that was never resized has no index storage, so the first index may be read only if
  // there is one.
  if (w.Indices.GetLength() > 0 && w.Indices[0] != 0) return ::testing::AssertionFailure() << "first index " << w.Indices[0];
  for (int32_t i = 0; i < w.Values.GetLength(); ++i) {
    if (w.Values[i] != 0.0f) return ::testing::AssertionFailure() << "value " << i << " is " << w.Values[i];
  }
  return ::testing::AssertionSuccess();
}

// What the level follower leaves behind after some samples.
void Disturb(YPeakHoldWindow& w) {
  // Needs a window of at least three slots, since Head and QueueHead go to 2. All values set here
  // differ from the empty state.
  for (int32_t i = 0; i < w.Values.GetLength(); ++i) w.Values[i] = 0.5f + static_cast<float>(i);
  w.Indices[0] = 3;
  w.Head = 2;
  w.QueueCount = 0;
  w.QueueHead = 2;
  w.Maximum = 4.0f;
}

}  // namespace

TEST(YPeakHoldWindowTest, ANewWindowIsEmptyAndResizingKeepsTheCapacityRule) {
  YPeakHoldWindow w;
  EXPECT_TRUE(IsEmptyWindow(w));
  EXPECT_EQ(w.Values.GetCapacity(), 0);

  struct Step {
    int32_t n;
    int32_t length;
    int32_t capacity;
  };
  // Lengths below 1 become 1, and the capacity is the smallest power of two that holds the length:
  // 5 gives 8, 9 gives 16. It shrinks as well, from 8 to 4 for length 3, and stays at 32 between
  // 20 and 17.
  const Step steps[] = {
      {0, 1, 1}, {-4, 1, 1}, {2, 2, 2}, {5, 5, 8}, {3, 3, 4}, {9, 9, 16}, {20, 20, 32}, {17, 17, 32}, {1, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.n);
    w.Resize(s.n, false);
    EXPECT_EQ(w.Length, s.length);
    EXPECT_EQ(w.Values.GetLength(), s.length);
    EXPECT_EQ(w.Indices.GetLength(), s.length);
    EXPECT_EQ(w.Values.GetCapacity(), s.capacity);
    EXPECT_EQ(w.Indices.GetCapacity(), s.capacity);
    EXPECT_TRUE(IsEmptyWindow(w));  // a new length starts empty
  }
}

TEST(YPeakHoldWindowTest, TheSameLengthClearsOnlyWhenAsked) {
  YPeakHoldWindow w;
  w.Resize(12, false);
  Disturb(w);
  // Repeating the length without asking for a clear must leave a running window alone, so the
  // disturbed state survives.
  w.Resize(12, false);
  EXPECT_EQ(w.Maximum, 4.0f);
  EXPECT_EQ(w.Head, 2);
  w.Resize(12, true);
  EXPECT_TRUE(IsEmptyWindow(w));
  EXPECT_EQ(w.Values.GetCapacity(), 16);
}

TEST(YPeakHoldWindowTest, FreeingGivesStorageBackAndTheNextResizeBuildsAgain) {
  YPeakHoldWindow w;
  w.Resize(40, false);
  w.FreeValues();
  EXPECT_EQ(w.Values.GetCapacity(), 0);
  EXPECT_EQ(w.Indices.GetCapacity(), 64);
  // The length asked for is the one set before, yet the freed values must be built again: the
  // same-length shortcut may apply only while the storage exists.
  w.Resize(40, false);
  EXPECT_EQ(w.Values.GetLength(), 40);
  w.Free();
  EXPECT_EQ(w.Values.GetCapacity(), 0);
  EXPECT_EQ(w.Indices.GetCapacity(), 0);
  EXPECT_EQ(w.Indices.GetLength(), 0);
  w.Resize(40, false);
  EXPECT_EQ(w.Indices.GetLength(), 40);
  EXPECT_TRUE(IsEmptyWindow(w));
}
