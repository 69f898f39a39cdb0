/*
 * Checks which queue holds which buffer as YVSTMIDIQueue grows, hands over, swaps and clears. The
 * tests compare Items() pointers, because counts and contents alone cannot tell a moved buffer
 * from a copied one, and NoteAt gives events distinct offsets so that their order shows.
 */
#include "vst2/YVSTMIDIQueue.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

vst2::MidiEvent NoteAt(int32_t delta, uint8_t note) {
  vst2::MidiEvent event{};
  event.type = vst2::kEventMidi;
  event.byteSize = 32;
  event.deltaFrames = delta;
  event.midiData[0] = 0x90;
  event.midiData[1] = note;
  event.midiData[2] = 100;
  return event;
}

}  // namespace

TEST(YVSTMIDIQueueTest, GrowsOneEventAtATimeInAlignedStorage) {
  YVSTMIDIQueue queue;
  for (int32_t i = 0; i < 5; ++i) {
    queue.Append(NoteAt(i, static_cast<uint8_t>(60 + i)));
    // Without a reserve the capacity grows on every append, so the alignment is checked after each
    // growth and not just after the last.
    EXPECT_EQ(queue.Capacity(), i + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(queue.Items()) % 32, 0u);
  }
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(queue[i].deltaFrames, i);
    EXPECT_EQ(queue[i].midiData[1], 60 + i);
  }
}

TEST(YVSTMIDIQueueTest, MoveToTakesStorageWholeOrAppendsInOrder) {
  YVSTMIDIQueue source;
  source.Append(NoteAt(1, 60));
  source.Append(NoteAt(2, 61));
  const vst2::MidiEvent* storage = source.Items();

  YVSTMIDIQueue empty;
  source.MoveTo(empty);
  EXPECT_EQ(empty.Items(), storage);
  EXPECT_EQ(empty.Count(), 2);
  EXPECT_EQ(source.Count(), 0);
  EXPECT_EQ(source.Capacity(), 0);
  EXPECT_EQ(source.Items(), nullptr);

  source.Append(NoteAt(3, 62));
  // The target already holds deltas 1 and 2, so the storage cannot be taken whole; 3 is appended
  // and the source is left empty again.
  source.MoveTo(empty);
  ASSERT_EQ(empty.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(empty[i].deltaFrames, i + 1);
  EXPECT_EQ(source.Items(), nullptr);
  EXPECT_EQ(source.Count(), 0);
}

TEST(YVSTMIDIQueueTest, ReservedQueuesSwapAndClearWithoutGivingStorageBack) {
  YVSTMIDIQueue queue;
  YVSTMIDIQueue drain;
  queue.ReserveAtLeast(4);
  drain.ReserveAtLeast(4);
  const vst2::MidiEvent* queueStorage = queue.Items();
  const vst2::MidiEvent* drainStorage = drain.Items();
  queue.Append(NoteAt(0, 60));
  queue.Append(NoteAt(1, 61));
  queue.Swap(drain);
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.Items(), drainStorage);
  ASSERT_EQ(drain.Count(), 2);
  EXPECT_EQ(drain.Items(), queueStorage);
  EXPECT_EQ(drain[1].midiData[1], 61);
  drain.Clear();
  EXPECT_EQ(drain.Count(), 0);
  EXPECT_EQ(drain.Capacity(), 4);
  EXPECT_EQ(drain.Items(), queueStorage);
  // Appending within the reserve keeps the storage.
  for (int32_t i = 0; i < 4; ++i) queue.Append(NoteAt(i, 70));
  // Four appends fill the reserve of 4 exactly, in the buffer that came from drain by the swap.
  EXPECT_EQ(queue.Items(), drainStorage);
}
