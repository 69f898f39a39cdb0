/*
 * Checks how the adapter carries events between host and plug-in. On the way in, the dispatcher
 * only takes a host's event block; the plug-in decodes it in the next Process call and records the
 * result in plugin_->decoded. On the way out, an event the plug-in emits during a block reaches
 * the host as a callback once the block has run, recorded in host_. Each test therefore sends
 * first, processes second and reads the recordings last.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "YVST2AdapterFixture.h"
#include "support/YAllocationCounter.h"

using vst2_adapter_test::AdapterFixture;

class YAudioPluginVSTAdapterMIDITest : public AdapterFixture {
 protected:
  // A host event block of up to 8 events.
  struct HostEvents {
    // The caller keeps this within 8, the length of events; nothing here checks it.
    int32_t numEvents = 0;
    intptr_t reserved = 0;
    vst2::Event* events[8] = {};
  };
  // Returns the dispatcher's answer: 1 for a list that was taken, 0 for one that was refused.
  intptr_t Send(HostEvents& block) { return Dispatch(vst2::kEffectProcessEvents, 0, 0, &block); }
  // The recording grows from block to block, so the result covers everything decoded since the
  // last clear, in order.
  std::vector<int32_t> DecodedPrograms() const {
    std::vector<int32_t> programs;
    for (const auto& d : plugin_->decoded) programs.push_back(d.program);
    return programs;
  }
};

TEST_F(YAudioPluginVSTAdapterMIDITest, TwoCallsBeforeABlockAreScheduledInArrivalOrder) {
  vst2::MidiEvent first = Midi(0, 0xC0, 1, 0);
  vst2::MidiEvent second = Midi(1, 0xC0, 2, 0);
  vst2::MidiEvent third = Midi(1, 0xC0, 3, 0);
  vst2::MidiEvent sysex = Midi(0, 0xC0, 9, 0);
  // The bytes still spell a program change to 9, so an adapter that ignored the type would show a
  // 9 between 1 and 2.
  sysex.type = vst2::kEventSysEx;
  HostEvents a;
  a.numEvents = 2;
  a.events[0] = reinterpret_cast<vst2::Event*>(&first);
  a.events[1] = reinterpret_cast<vst2::Event*>(&sysex);
  HostEvents b;
  b.numEvents = 2;
  b.events[0] = reinterpret_cast<vst2::Event*>(&second);
  b.events[1] = reinterpret_cast<vst2::Event*>(&third);
  EXPECT_EQ(Send(a), 1);
  EXPECT_EQ(Send(b), 1);
  EXPECT_TRUE(plugin_->decoded.empty());
  Process(64);
  EXPECT_EQ(DecodedPrograms(), (std::vector<int32_t>{1, 2, 3}));
  Process(64);
  EXPECT_EQ(DecodedPrograms(), (std::vector<int32_t>{1, 2, 3}));  // nothing left over
}

// A host's list declares two entries and carries as many as numEvents says; the sanitized build
// checks the adapter's reads of them against the declared array.
TEST_F(YAudioPluginVSTAdapterMIDITest, ListsLongerThanTheDeclaredTwoArriveWhole) {
  for (const int32_t count : {3, 5, 100}) {
    SCOPED_TRACE(count);
    std::vector<vst2::MidiEvent> events;
    // Offsets stay inside the 64 frames: 0, 21, 42 for three events. With 100 events they run 0,
    // 0, 1, 1, 2 up to 63, so events that share a sample must also keep their order.
    for (int32_t i = 0; i < count; ++i) events.push_back(Midi(i * 64 / count, 0xC0, static_cast<uint8_t>(i), 0));
    // The header as the host lays it out, then the pointers.
    struct {
      int32_t numEvents;
      intptr_t reserved;
      vst2::Event* events[100];
    } block{count, 0, {}};
    // The addresses are taken only now that the vector is full, as a push_back may move its
    // elements.
    for (int32_t i = 0; i < count; ++i) block.events[i] = reinterpret_cast<vst2::Event*>(&events[static_cast<size_t>(i)]);
    plugin_->decoded.clear();
    EXPECT_EQ(Dispatch(vst2::kEffectProcessEvents, 0, 0, &block), 1);
    Process(64);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < count; ++i) expected.push_back(i);
    EXPECT_EQ(DecodedPrograms(), expected);
  }
}

TEST_F(YAudioPluginVSTAdapterMIDITest, BadEventBlocksQueueNothing) {
  vst2::MidiEvent change = Midi(0, 0xC0, 5, 0);
  struct Case {
    const char* name;
    bool null;
    int32_t count;
  };
  for (const Case& c : {Case{"null block", true, 1}, Case{"negative count", false, -3}, Case{"no events", false, 0}}) {
    HostEvents block;
    block.numEvents = c.count;
    // The entry is valid in each case, so a wrongly read count would show up as a decoded program
    // 5.
    block.events[0] = reinterpret_cast<vst2::Event*>(&change);
    const intptr_t answer = Dispatch(vst2::kEffectProcessEvents, 0, 0, c.null ? nullptr : &block);
    // An empty list is still a valid one and answers 1; the null block and the negative count
    // answer 0.
    EXPECT_EQ(answer, c.count == 0 ? 1 : 0) << c.name;
    Process(16);
    EXPECT_TRUE(plugin_->decoded.empty()) << c.name;
  }
}

TEST_F(YAudioPluginVSTAdapterMIDITest, GeneratedEventsLeaveAfterTheBlockInOneCall) {
  plugin_->emitOffset = 5;
  Process(64);
  ASSERT_EQ(host_.eventBlocks.size(), 1u);
  const std::vector<uint8_t>& header = host_.eventHeaders[0];
  int32_t count = 0;
  std::memcpy(&count, header.data(), sizeof(count));
  ASSERT_EQ(count, 1);
  // With an 8-byte intptr_t the count is followed by 4 bytes of padding and 8 of reserved, and the
  // host must see zeros in both.
  EXPECT_EQ(std::vector<uint8_t>(header.begin() + 4, header.end()), std::vector<uint8_t>(12, 0));
  const vst2::MidiEvent& event = host_.eventBlocks[0][0];
  const vst2::MidiEvent expected = Midi(5, 0x90, 60, 100);
  EXPECT_EQ(std::memcmp(&event, &expected, sizeof(event)), 0);
  // The host is told after the plug-in ran, as the block's last call.
  ASSERT_FALSE(host_.calls.empty());
  EXPECT_EQ(host_.calls.back().opcode, vst2::kHostProcessEvents);

  host_.Clear();
  // An offset of -1 makes the plug-in emit nothing, and an empty list must not be sent at all.
  plugin_->emitOffset = -1;
  Process(64);
  EXPECT_TRUE(host_.Calls(vst2::kHostProcessEvents).empty());
}

TEST_F(YAudioPluginVSTAdapterMIDITest, SteadyBlocksWithEventsAllocateNothing) {
  std::vector<vst2::MidiEvent> events;
  for (int32_t i = 0; i < 8; ++i) events.push_back(Midi(i, 0xB0, 7, static_cast<uint8_t>(i)));
  HostEvents block;
  block.numEvents = 8;
  for (int32_t i = 0; i < 8; ++i) block.events[i] = reinterpret_cast<vst2::Event*>(&events[static_cast<size_t>(i)]);
  plugin_->emitOffset = 2;
  // Room for the recordings is made up front, so that the test host's own bookkeeping does not
  // enter the count.
  host_.eventBlocks.reserve(64);
  host_.eventHeaders.reserve(64);
  host_.calls.reserve(1024);
  for (int32_t warm = 0; warm < 4; ++warm) {
    Send(block);
    Process(256);
  }
  host_.Clear();
  plugin_->parts.clear();
  host_.keepEvents = false;
  const int64_t allocations = test_support::CountAllocations([&] {
    for (int32_t i = 0; i < 16; ++i) {
      Send(block);
      Process(256);
    }
  });
  EXPECT_EQ(allocations, 0);
  // Shows that the counted blocks did carry events out, so the zero above does not come from idle
  // blocks.
  EXPECT_EQ(host_.Calls(vst2::kHostProcessEvents).size(), 16u);
}
