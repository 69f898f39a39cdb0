// The modular slot's MIDI triggers against a stepped clock and a seeded random state, the note
// filter of modulation contexts, and the fan-out of controller-type messages to the slots' modules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/system/YModule.h"
#include "core/system/YRandom.h"
#include "plugin/modular/YModularTestSupport.h"

namespace {

using modular_test::TagMIDI;
using modular_test::TagModule;
using modular_test::TestModular;
using Slot = YAudioPluginModular::Slot;

// Feeds raw MIDI bytes and direct controller calls into a modular processor and compares what
// recording tag modules receive with results worked out in the tests. The fixture places slots
// whose modules log their messages, and the tests then set a slot's trigger or filter fields, send
// events and read the log. Time comes from this counter, installed as the millisecond timer, so it
// moves when a test assigns it. Random draws come from the seeded YRandom state, which makes
// dropped messages repeatable. Fields that reach the module, such as its MIDI enable and channel,
// need ApplySlotMIDI after a change; the trigger fields are set without it.
std::atomic<uint32_t> gClock{0};
uint32_t SteppedClock() noexcept { return gClock.load(); }

class YAudioPluginModularTriggersTest : public modular_test::ModularTest {
 protected:
  // The clock is replaced and zeroed before Initialize, so nothing the modular reads from the
  // timer can come from real time.
  void SetUp() override {
    ModularTest::SetUp();
    previousClock_ = SetMillisecondTimerOverride(&SteppedClock);
    gClock = 0;
    modular.Initialize();
  }
  void TearDown() override {
    // Puts back the timer that SetUp replaced; without this, tests run later in the same process
    // would still read gClock.
    SetMillisecondTimerOverride(previousClock_);
    ModularTest::TearDown();
  }
  // A slot whose module hears the modular's MIDI through the slot's triggers.
  Slot& Place() {
    // Each entry is its own heap object, so a later Place that grows the vector does not move an
    // entry already handed to CreateSlot.
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(1)));
    Slot& slot = modular.CreateSlot(*entries.back(), modular.MakeUniqueFullName(entries.back()->DisplayName));
    slot.EnableMIDIInput = 1;
    YAudioPluginModular::ApplySlotMIDI(slot);
    // Placing the slot made its module a MIDI child of the modular.
    EXPECT_TRUE(modular.HasChild(slot.Module.get()));
    slot.Module->SetSampleRate(48000.0);
    return slot;
  }
  // The cast is unchecked and holds because the slots here are built from TagEntry, which makes
  // TagModules.
  static TagModule& Tag(Slot& slot) { return static_cast<TagModule&>(*slot.Module); }
  // The channel counts from 0 and is merged into the low four bits of the status byte: a note-on
  // for channel 3 becomes 0x93. Velocity is the raw 0 to 127 value.
  void Note(int32_t key, int32_t velocity, bool on, int32_t channel = 0) {
    modular.ProcessMIDIEvent(0, YMIDIBytes{static_cast<uint8_t>((on ? 0x90 : 0x80) | channel), static_cast<uint8_t>(key),
                                           static_cast<uint8_t>(velocity), 0});
  }
  // Takes a position from 0 to 1 and rounds it to seven bits on channel 0: 0.7 gives 88.9, sent as
  // 89.
  void Controller(int32_t controller, double value) {
    modular.ProcessMIDIEvent(0, YMIDIBytes{0xB0, static_cast<uint8_t>(controller),
                                           static_cast<uint8_t>(std::lround(value * 127.0)), 0});
  }
  // Returns a copy of the log's notes in order of arrival, so a caller must ask again after
  // sending more events.
  static std::vector<TagMIDI> Notes(const TagModule& tag) {
    std::vector<TagMIDI> notes;
    for (const TagMIDI& m : tag.midi) {
      if (m.kind == "note") notes.push_back(m);
    }
    return notes;
  }

  TestModular modular;
  std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;

 private:
  YMillisecondTimer previousClock_ = nullptr;
};

TEST_F(YAudioPluginModularTriggersTest, ProbabilityDropsExactlyTheMessagesWhoseDrawExceedsIt) {
  Slot& slot = Place();
  slot.TProbability = 0.5;
  const uint64_t seed = 0x1234ABCD5678ULL;
  YRandom::Seed(seed);
  // The expected deliveries from the same recurrence, note-offs included.
  std::vector<TagMIDI> expected;
  // This copy of the state must advance once per message, note-offs included. One draw more or
  // less in the trigger would shift every later decision and show up as a key mismatch.
  uint64_t state = seed;
  for (int32_t i = 0; i < 10000; ++i) {
    const int32_t key = i / 2 % 128;
    const bool on = i % 2 == 0;
    state = YRandom::Next(state);
    // The draw uses 32 bits of the state from bit 16 up, giving a value from 0 to just under 1,
    // with the all-ones pattern read as 0. For u = 0x80000000 the value is exactly 0.5 and the
    // message passes, since the comparison includes equality.
    const uint32_t u = static_cast<uint32_t>(state >> 16);
    const double r = u == 0xFFFFFFFFu ? 0.0 : u / 4294967296.0;
    if (r <= 0.5) expected.push_back(TagMIDI{"note", key, on, on ? 100 / 127.0 : 0.0, 0});
    Note(key, on ? 100 : 0, on);
  }
  const std::vector<TagMIDI> got = Notes(Tag(slot));
  EXPECT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
    ASSERT_EQ(got[i].key, expected[i].key) << i;
    ASSERT_EQ(got[i].on, expected[i].on) << i;
  }
  // Checks the expected list itself: 10,000 even draws have a standard deviation of 50, so the
  // tolerance is five deviations.
  EXPECT_NEAR(static_cast<double>(expected.size()), 5000.0, 250.0);
  // At 1 nothing is drawn.
  slot.TProbability = 1.0;
  // An unchanged state after the note shows that no draw was made.
  const uint64_t before = YRandom::State();
  Note(1, 1, true);
  EXPECT_EQ(YRandom::State(), before);
}

TEST_F(YAudioPluginModularTriggersTest, ANoteOnIsRememberedAndPassesOnlyWithTNoteOn) {
  Slot& slot = Place();
  gClock = 777;
  // The trigger blocks delivery, yet the modular still stores velocity and time for the key.
  // Note-off triggers depend on that record when they reuse the note-on's velocity or measure how
  // long the key was held.
  slot.TNoteOn = 0;
  Note(64, 127, true);
  EXPECT_TRUE(Notes(Tag(slot)).empty());
  EXPECT_FLOAT_EQ(modular.NoteOnVelocity[64], 1.0f);
  EXPECT_EQ(modular.NoteOnTime[64], 777u);
  slot.TNoteOn = 1;
  gClock = 900;
  // A second note-on for a key without a release between them overwrites both stored values.
  Note(64, 50, true);
  ASSERT_EQ(Notes(Tag(slot)).size(), 1u);
  EXPECT_FLOAT_EQ(modular.NoteOnVelocity[64], static_cast<float>(50 / 127.0));
  EXPECT_EQ(modular.NoteOnTime[64], 900u);
}

TEST_F(YAudioPluginModularTriggersTest, ANoteOffWithTNoteOffPlaysItsKeyAndSchedulesTheEnd) {
  struct Case {
    const char* what;
    uint8_t override;
    int32_t velocity;  // of the note-off
    int32_t by;
    uint32_t onAt;
    uint32_t offAt;
    double want;
  };
  // With TVOBy 2 the velocity falls linearly over ten seconds: 3,000 ms held gives 1 - 0.3 = 0.7,
  // and from 10,000 ms on it stays at 0. In the wrap row the note starts 1,000 ms before the
  // counter returns to 0 and ends at 2,000, so unsigned subtraction still yields 3,000. The last
  // row shows that an unlisted mode ignores the override and does not turn velocity 0 into full.
  const Case cases[] = {
      {"its own velocity", 0, 64, 1, 0, 500, 64 / 127.0},
      {"override: the note-on's velocity", 1, 64, 0, 0, 500, 90 / 127.0},
      {"no velocity: full", 0, 0, 1, 0, 500, 1.0},
      {"held 3 s", 0, 0, 2, 1000, 4000, 0.7},
      {"held 10 s", 0, 0, 2, 0, 10000, 0.0},
      {"held 12 s", 0, 0, 2, 0, 12000, 0.0},
      {"held across the clock's wrap", 0, 0, 2, 0xFFFFFFFFu - 999u, 2000, 0.7},
      {"another TVOBy keeps the message's velocity", 1, 0, 7, 0, 500, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh host per row keeps remembered note-ons and scheduled ends from leaking into the
    // next. The entries belong to the fixture and so outlive it.
    TestModular host;
    host.Initialize();
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(1)));
    Slot& slot = host.CreateSlot(*entries.back(), host.MakeUniqueFullName(entries.back()->DisplayName));
    slot.EnableMIDIInput = 1;
    YAudioPluginModular::ApplySlotMIDI(slot);
    slot.Module->SetSampleRate(48000.0);
    slot.TNoteOff = 1;
    slot.TVOOverride = c.override;
    slot.TVOBy = c.by;
    // The clock is stepped before each event because the hold time is the difference between the
    // readings taken at note-on and note-off.
    gClock = c.onAt;
    host.ProcessMIDIEvent(0, YMIDIBytes{0x93, 70, 90, 0});
    gClock = c.offAt;
    host.ProcessMIDIEvent(0, YMIDIBytes{0x83, 70, static_cast<uint8_t>(c.velocity), 0});
    const std::vector<TagMIDI> notes = Notes(Tag(slot));
    // The note-on, then the played note; the note-off itself never arrives.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(notes[1].on);
    EXPECT_EQ(notes[1].key, 70);
    EXPECT_NEAR(notes[1].value, c.want, 1e-6);  // the note-on velocity is kept as a float
    ASSERT_EQ(slot.Module->GetScheduledMIDIEventCount(), 1);
    const auto& end = slot.Module->GetScheduledMIDIEvent(0);
    // One second at the 48,000 Hz set on the module, counted from the note-off's offset of 0.
    EXPECT_EQ(end.offset, 48000);
    EXPECT_EQ(end.bytes[0], 0x83);
    EXPECT_EQ(end.bytes[1], 70);
    // The end carries the played velocity in seven bits: 0.7 becomes 88.9, so 89.
    EXPECT_EQ(end.bytes[2], std::lround(c.want * 127.0));
    EXPECT_EQ(end.bytes[3], 1);
  }
}

TEST_F(YAudioPluginModularTriggersTest, TheTriggeredNoteEndsOneSecondLaterAcrossBlocks) {
  Slot& slot = Place();
  slot.TNoteOff = 1;
  TagModule& tag = Tag(slot);
  // The host rate is set before Setup, which takes it over as the module's rate; the block count
  // below depends on it.
  tag.hostSampleRate = 48000.0;
  ASSERT_TRUE(tag.Setup());
  ASSERT_DOUBLE_EQ(tag.GetSampleRate(), 48000.0);
  Note(50, 100, true);
  Note(50, 100, false);
  ASSERT_EQ(Notes(tag).size(), 2u);
  constexpr int32_t kBlock = 1000;
  std::vector<float> in(kBlock, 0.0f), out(kBlock, 0.0f), in2(kBlock, 0.0f), out2(kBlock, 0.0f);
  float* inputs[4] = {in.data(), in2.data(), in.data(), in2.data()};
  float* outputs[2] = {out.data(), out2.data()};
  YPlaybackInfo info;
  int32_t endedInBlock = -1;
  // Fifty blocks reach past sample 48,000, and -1 remains if the end never arrives. Two notes are
  // already logged, so a third is the scheduled release.
  for (int32_t b = 0; b < 50 && endedInBlock < 0; ++b) {
    tag.ProcessDispatch(inputs, outputs, kBlock, info);
    if (Notes(tag).size() > 2) endedInBlock = b;
  }
  // Sample 48,000 lies in the 49th block of 1,000.
  ASSERT_EQ(endedInBlock, 48);
  const TagMIDI end = Notes(tag).back();
  EXPECT_FALSE(end.on);
  EXPECT_EQ(end.key, 50);
  // 48,000 is 48 full blocks of 1,000 with no remainder, so the release falls on the first sample
  // of block index 48.
  EXPECT_EQ(end.offset, 0);
  EXPECT_NEAR(end.value, 100 / 127.0, 1e-9);
}

TEST_F(YAudioPluginModularTriggersTest, ControllerAndPedalTriggersFireOnlyOnCrossings) {
  Slot& onSlot = Place();
  onSlot.TCC = 20;
  onSlot.TCCOn = 1;
  onSlot.TSustainOn = 1;
  Slot& offSlot = Place();
  offSlot.TCC = 20;
  offSlot.TCCOff = 1;
  offSlot.TSustainOff = 1;
  // The switch point lies between 0.3 and 0.6. Crossings happen at 0.7 (up), 0.3 (down) and the
  // final 0.6 (up); the repeated 0.7, the 0.9 and the 0.1 stay on their side and trigger nothing.
  // The opening 0.2 is no crossing either, as the controller starts low.
  const double values[] = {0.2, 0.7, 0.7, 0.9, 0.3, 0.1, 0.6};
  for (double v : values) Controller(20, v);
  // The triggered notes (full velocity); the module's own pedal may add releases of its own.
  auto keys = [](const TagModule& tag) {
    std::string text;
    for (const TagMIDI& m : Notes(tag)) {
      if (m.value == 1.0) text += std::to_string(m.key) + (m.on ? "+ " : "- ");
    }
    return text;
  };
  EXPECT_EQ(keys(Tag(onSlot)), "60+ 60- 60+ ");
  // TCCOff mirrors TCCOn: a rise releases the key and a fall plays it.
  EXPECT_EQ(keys(Tag(offSlot)), "60- 60+ 60- ");
  // The controller itself always arrives.
  int32_t controllers = 0;
  for (const TagMIDI& m : Tag(onSlot).midi) controllers += m.kind == "cc" && m.key == 20 ? 1 : 0;
  EXPECT_EQ(controllers, 7);
  // The pedal likewise, on top of the notes above.
  for (double v : {1.0, 1.0, 0.0, 0.0}) Controller(64, v);
  // The log is not cleared, so the pedal's notes follow the earlier ones. Its four messages hold
  // two changes, down and up, hence two more notes.
  EXPECT_EQ(keys(Tag(onSlot)), "60+ 60- 60+ 60+ 60- ");
  EXPECT_EQ(keys(Tag(offSlot)), "60- 60+ 60- 60- 60+ ");
  int32_t pedals = 0;
  for (const TagMIDI& m : Tag(onSlot).midi) pedals += m.kind == "sustain" ? 1 : 0;
  // A lower bound, because how often a repeated pedal position reaches the module is left open.
  EXPECT_GE(pedals, 2);
}

TEST_F(YAudioPluginModularTriggersTest, AcceptsNoteFollowsTheSlotsFilter) {
  modular.HandBuiltPlan = true;
  Slot& slot = Place();
  modular_test::AddProcessor(modular, slot, {0, 1}, {0, 1});
  YModulationContext context(&modular);
  struct Case {
    const char* what;
    // The stored channel counts from 1 with 0 meaning every channel, while the note's channel
    // counts from 0: a stored 6 accepts a note on 5. A stored 17 must not match 16 by the same
    // arithmetic.
    int32_t channel;  // MIDIChannel
    int32_t low;
    int32_t high;
    uint8_t sustained;
    uint8_t released;
    bool pedal;
    int32_t velocityOn;
    int32_t velocityMax;
    bool bypassed;
    YModulationNote note;
    bool want;
  };
  // Every refusing row breaks a single condition and leaves the others open, so a failure points
  // at one check.
  const Case cases[] = {
      {"every channel", 0, 0, 127, 1, 1, false, 0, 127, false, {60, 5, 0.5}, true},
      {"its channel", 6, 0, 127, 1, 1, false, 0, 127, false, {60, 5, 0.5}, true},
      {"another channel", 5, 0, 127, 1, 1, false, 0, 127, false, {60, 5, 0.5}, false},
      {"a stored channel beyond 16", 17, 0, 127, 1, 1, false, 0, 127, false, {60, 16, 0.5}, false},
      {"a negative stored channel", -3, 0, 127, 1, 1, false, 0, 127, false, {60, 0, 0.5}, false},
      {"the lowest key", 0, 60, 72, 1, 1, false, 0, 127, false, {60, 0, 0.5}, true},
      {"below the range", 0, 61, 72, 1, 1, false, 0, 127, false, {60, 0, 0.5}, false},
      {"above the range", 0, 40, 59, 1, 1, false, 0, 127, false, {60, 0, 0.5}, false},
      {"released, accepted while released", 0, 0, 127, 0, 1, false, 0, 127, false, {60, 0, 0.5}, true},
      {"released, refused while released", 0, 0, 127, 1, 0, false, 0, 127, false, {60, 0, 0.5}, false},
      {"sustained, accepted while sustained", 0, 0, 127, 1, 0, true, 0, 127, false, {60, 0, 0.5}, true},
      {"sustained, refused while sustained", 0, 0, 127, 0, 1, true, 0, 127, false, {60, 0, 0.5}, false},
      {"velocity at the lower bound", 0, 0, 127, 1, 1, false, 64, 127, false, {60, 0, 64 / 127.0}, true},
      {"velocity below", 0, 0, 127, 1, 1, false, 65, 127, false, {60, 0, 64 / 127.0}, false},
      {"velocity above", 0, 0, 127, 1, 1, false, 0, 63, false, {60, 0, 64 / 127.0}, false},
      {"bypassed", 0, 0, 127, 1, 1, false, 0, 127, true, {60, 0, 0.5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ApplySlotMIDI is not called between rows: the filter is expected to read the slot's fields
    // directly.
    slot.MIDIChannel = c.channel;
    slot.NoteMin = c.low;
    slot.NoteMax = c.high;
    slot.AcceptWhileSustained = c.sustained;
    slot.AcceptWhileReleased = c.released;
    // Both velocity bounds are inclusive and on the 0 to 127 scale: 64/127 passes a lower bound of
    // 64 but fails 65, and fails an upper bound of 63.
    slot.TVelocityOn = c.velocityOn;
    slot.TVelocityMax = c.velocityMax;
    slot.Module->SetBypass(c.bypassed);
    // The pedal state lives in the modular and carries over between rows, so each row sends its
    // position, up as well as down.
    Controller(64, c.pedal ? 1.0 : 0.0);
    ASSERT_EQ(modular.IsSustainOn(), c.pedal);
    EXPECT_EQ(modular.AcceptsNote(0, c.note, context), c.want);
  }
  // One processor was added, so indexes 1 and -1 name none and must be refused.
  EXPECT_FALSE(modular.AcceptsNote(1, YModulationNote{}, context));
  EXPECT_FALSE(modular.AcceptsNote(-1, YModulationNote{}, context));
}

TEST_F(YAudioPluginModularTriggersTest, StoredChannelsOutsideTheMaskHearNothing) {
  for (int32_t channel : {17, -3, 40}) {
    SCOPED_TRACE(channel);
    Slot& slot = Place();
    slot.MIDIChannel = channel;
    YAudioPluginModular::ApplySlotMIDI(slot);
    EXPECT_EQ(slot.Module->ChannelMask, 0u);
    EXPECT_EQ(slot.MIDIChannel, channel);  // kept for saving
    // Sending on all 16 channels would expose an out-of-range channel that had wrapped onto a
    // valid one.
    for (int32_t ch = 0; ch < 16; ++ch) Note(60, 100, true, ch);
    EXPECT_TRUE(Notes(Tag(slot)).empty());
  }
}

TEST_F(YAudioPluginModularTriggersTest, ControllerMessagesFanOutByEnableAndChannel) {
  Slot& listening = Place();
  Slot& disabled = Place();
  disabled.EnableMIDIInput = 0;
  YAudioPluginModular::ApplySlotMIDI(disabled);
  Slot& elsewhere = Place();
  // Stored channel 2 is channel 1 in a message, while the calls below use channel 0. The reset
  // carries no channel, so this slot still hears it; the disabled slot does not.
  elsewhere.MIDIChannel = 2;
  YAudioPluginModular::ApplySlotMIDI(elsewhere);
  // Drops whatever the modules logged while being placed and configured, leaving the five calls
  // below.
  for (Slot* slot : {&listening, &disabled, &elsewhere}) Tag(*slot).midi.clear();
  modular.ProcessVolume(3, 0.0, 0, 0.25);
  modular.ProcessPan(4, 0.0, 0, -0.5);
  modular.ProcessMonoMode(5, 0.0, 0);
  modular.ProcessSostenuto(6, 0.0, 0, true, 1.0);
  modular.ProcessResetAll();
  auto kinds = [](const TagModule& tag) {
    std::string text;
    for (const TagMIDI& m : tag.midi) text += m.kind + " ";
    return text;
  };
  EXPECT_EQ(kinds(Tag(listening)), "volume pan mono sostenuto resetall ");
  EXPECT_EQ(kinds(Tag(disabled)), "");
  EXPECT_EQ(kinds(Tag(elsewhere)), "resetall ");
  EXPECT_DOUBLE_EQ(Tag(listening).Volume, 0.25);
  EXPECT_DOUBLE_EQ(modular.Volume, 0.25);
  EXPECT_DOUBLE_EQ(modular.Pan, -0.5);
  // A processor without children keeps the volume all the same.
  TestModular lonely;
  lonely.ProcessVolume(0, 0.0, 0, 0.8);
  EXPECT_DOUBLE_EQ(lonely.Volume, 0.8);
}

}  // namespace
