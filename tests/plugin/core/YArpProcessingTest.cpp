// The arpeggiator playing through a plug-in: what reaches the plug-in's children, its note tables
// and the host output, block by block.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"
#include "support/YProgressWatchdog.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "model/YModelTestSupport.h"
#include "model/midi/YArp.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

// What reaches a child of the plug-in's processor.
class NoteChild : public YMIDIProcessorBase {
 public:
  struct Note {
    int32_t offset;
    int32_t note;
    bool on;
    double velocity;
    int32_t channel;
  };
  std::vector<Note> notes;
  void ProcessNoteEvent(YMIDINoteEvent& event, bool perform) override {
    notes.push_back({event.Offset, event.Note, event.IsNoteOn(), event.Velocity, event.Channel});
    YMIDIProcessorBase::ProcessNoteEvent(event, perform);
  }
  std::vector<int32_t> NotesOn() const {
    std::vector<int32_t> keys;
    for (const Note& n : notes) {
      if (n.on) keys.push_back(n.note);
    }
    return keys;
  }
};

// The plug-in with its host output captured.
class CapturingPlugin : public YAudioPlugin {
 public:
  struct Sent {
    int32_t offset;
    YMIDIBytes bytes;
  };
  std::vector<Sent> sent;
  void SendMIDIEvent(int32_t offset, const YMIDIBytes& bytes) override { sent.push_back({offset, bytes}); }
};

class StepListener : public YEventReceiver {
 public:
  ~StepListener() override { DisconnectAll(); }
  void OnStep(const YArpStepArgs&) { ++steps; }
  int32_t steps = 0;
};

class YArpTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    plugin.SetSampleRate(48000.0);
    plugin.Tempo = 120.0;  // 24000 samples per beat
    auto made = std::make_unique<YArp>(&plugin);
    arp = made.get();
    plugin.SetArpeggiator(std::move(made));
    arp->Enabled.SetNormalized(1.0);
    arp->Rate.GetSetting()->SetIndex(4);  // "1/16x": 6000 samples per step
    plugin.AddChild(&child);
  }
  void TearDown() override {
    plugin.RemoveChild(&child);
    YSystemTest::TearDown();
  }
  void Key(int32_t note, bool on, double velocity = 1.0) {
    YMIDINoteEvent event;
    event.Note = static_cast<uint8_t>(note);
    event.Kind = on ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
    event.Velocity = velocity;
    arp->Midi.ProcessNotePerformCore(event, true);
  }
  // Every bank-1 row of one kind clear but row `set` (-1: all clear), on every step.
  static void OnlyRow(std::array<YArpMatrix::Row, YArpMatrix::kFactorRows>& rows, int32_t set) {
    for (int32_t r = 0; r < YArpMatrix::kFactorRows; ++r) rows[static_cast<size_t>(r)].fill(r == set ? 1 : 0);
  }
  YArpMatrix& Bank1() { return arp->GetBank(1); }
  std::vector<CapturingPlugin::Sent> HostNotesOn() const {
    std::vector<CapturingPlugin::Sent> on;
    for (const auto& s : plugin.sent) {
      if ((s.bytes[0] & 0xF0) == 0x90) on.push_back(s);
    }
    return on;
  }

  CapturingPlugin plugin;
  NoteChild child;
  YArp* arp = nullptr;
};

TEST_F(YArpTest, TheDefaultMatrixPlaysUpThroughTheOctaves) {
  arp->Octaves.GetSetting()->SetValue(2);
  Key(60, true);
  Key(64, true);
  arp->Process(30000);  // five steps
  EXPECT_EQ(child.NotesOn(), (std::vector<int32_t>{60, 64, 72, 76, 60}));
  // The same notes reach the host, one step apart, and the plug-in's note tables.
  const auto on = HostNotesOn();
  ASSERT_EQ(on.size(), 5u);
  for (size_t i = 0; i < on.size(); ++i) {
    EXPECT_EQ(on[i].offset, static_cast<int32_t>(i) * 6000);
    EXPECT_EQ(on[i].bytes[2], 127);
  }
  EXPECT_EQ(on[2].bytes[1], 72);
  // At 120 bpm a 1/16 step is 6000 samples; each note-off comes 2 samples before the next step.
  int32_t offs = 0;
  for (const NoteChild::Note& n : child.notes) {
    if (n.on) continue;
    EXPECT_EQ(n.offset % 6000, 5998) << n.note;
    ++offs;
  }
  EXPECT_EQ(offs, 5);
  EXPECT_EQ(plugin.GetSounding(0, 60), 0);
}

TEST_F(YArpTest, StepColumnsSetVelocityAndLength) {
  struct Case {
    const char* what;
    int32_t velocityRow;  // -1: all clear
    int32_t lengthRow;
    bool ignoreVelocity;
    double keyVelocity;
    double velocity;      // expected on the note-on
    int32_t offDelay;     // note-off after note-on, samples
  };
  const Case cases[] = {
      {"defaults", 0, 0, true, 0.3, 1.0, 5998},
      {"half velocity ignores the key", 2, 0, true, 0.9, 0.5, 5998},
      {"key velocity scaled", 1, 0, false, 0.8, 0.6, 5998},
      {"velocity rows clear", -1, 0, true, 1.0, 0.0, 5998},
      {"half length", 0, 2, true, 1.0, 1.0, 2998},
      {"length rows clear", 0, -1, true, 1.0, 1.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arp->ResetState();
    child.notes.clear();
    plugin.sent.clear();
    OnlyRow(Bank1().velocities, c.velocityRow);
    OnlyRow(Bank1().lengths, c.lengthRow);
    arp->IgnoreVelocity = c.ignoreVelocity;
    Key(62, true, c.keyVelocity);
    arp->Process(6000);
    ASSERT_EQ(child.notes.size(), 2u);
    EXPECT_TRUE(child.notes[0].on);
    EXPECT_NEAR(child.notes[0].velocity, c.velocity, 1e-12);
    EXPECT_FALSE(child.notes[1].on);
    EXPECT_EQ(child.notes[1].offset - child.notes[0].offset, c.offDelay);
    ASSERT_EQ(plugin.sent.size(), 2u);
    EXPECT_EQ(plugin.sent[0].bytes[0], 0x90);  // a velocity of 0 still goes out as a note-on
    EXPECT_EQ(plugin.sent[0].bytes[2], static_cast<uint8_t>(std::lround(c.velocity * 127.0)));
    Key(62, false);
  }
}

// An octave copy outside 0 ... 127 is dropped, the others play.
TEST_F(YArpTest, OctaveCopiesOutsideTheKeyRangeAreDropped) {
  struct Case {
    int32_t key;
    std::vector<int32_t> octaveRows;  // 0: +2 ... 4: -2
    std::vector<int32_t> played;
  };
  const Case cases[] = {
      {120, {0, 2}, {120}},
      {100, {0, 1, 2}, {124, 112, 100}},
      {5, {2, 3, 4}, {5}},
      {20, {2, 4}, {20}},
      {30, {3, 4}, {18, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    arp->ResetState();
    child.notes.clear();
    for (auto& row : Bank1().octaves) row.fill(0);
    for (int32_t r : c.octaveRows) Bank1().octaves[static_cast<size_t>(r)].fill(1);
    Key(c.key, true);
    arp->Process(6000);
    EXPECT_EQ(child.NotesOn(), c.played);
    Key(c.key, false);
  }
}

TEST_F(YArpTest, HoldTogglesKeysAndIgnoresReleases) {
  arp->Hold.SetNormalized(1.0);
  Key(60, true);
  Key(60, false);
  EXPECT_EQ(arp->GetHeldCount(60), 1);
  Key(64, true);
  Key(60, true);  // pressed again: released
  EXPECT_EQ(arp->GetHeldCount(60), 0);
  arp->Process(12000);
  EXPECT_EQ(child.NotesOn(), (std::vector<int32_t>{64, 64}));

  arp->Hold.SetNormalized(0.0);
  Key(70, true);
  Key(70, true);
  EXPECT_EQ(arp->GetHeldCount(70), 2);
  Key(70, false);
  Key(70, false);
  Key(70, false);  // never below 0
  EXPECT_EQ(arp->GetHeldCount(70), 0);
}

TEST_F(YArpTest, ANoteOffOnTheBlockEndWaitsForTheNextBlock) {
  Key(60, true);
  arp->Process(5998);  // the note-off falls exactly on 5998
  ASSERT_EQ(arp->GetPendingNoteOffs().GetCount(), 1);
  EXPECT_EQ(arp->GetPendingNoteOffs()[0].Offset, 0);
  EXPECT_EQ(plugin.sent.size(), 1u);
  arp->Process(1);
  ASSERT_EQ(plugin.sent.size(), 2u);
  EXPECT_EQ(plugin.sent[1].offset, 0);
  EXPECT_EQ(plugin.sent[1].bytes[0], 0x80);
  EXPECT_EQ(arp->GetPendingNoteOffs().GetCount(), 0);

  // Longer notes wait over several blocks, their offsets counting down.
  arp->ResetState();
  Key(60, true);
  arp->NoteLength8 = true;  // eight steps long: the note-off comes 47998 samples after its note-on
  arp->Process(4000);
  ASSERT_EQ(arp->GetPendingNoteOffs().GetCount(), 1);
  EXPECT_EQ(arp->GetPendingNoteOffs()[0].Offset, 47998 - 4000);
  arp->Process(4000);  // the next step at 2000 adds its own
  ASSERT_EQ(arp->GetPendingNoteOffs().GetCount(), 2);
  EXPECT_EQ(arp->GetPendingNoteOffs()[0].Offset, 47998 - 8000);
  EXPECT_EQ(arp->GetPendingNoteOffs()[1].Offset, 2000 + 47998 - 4000);
}

TEST_F(YArpTest, WithoutHeldNotesStepsAdvanceAndTheStepEventIsPosted) {
  StepListener listener;
  arp->StepEvent().AddCallback(&listener, &StepListener::OnStep);
  arp->Process(18000);  // three steps
  EXPECT_EQ(arp->GetStepIndex(), 3);
  EXPECT_TRUE(plugin.sent.empty());
  EXPECT_TRUE(child.notes.empty());
  EXPECT_EQ(arp->StepEvent().GetPendingCount(), 1);
  arp->Process(6000);
  EXPECT_EQ(arp->StepEvent().GetPendingCount(), 1);  // at most one pending
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(listener.steps, 1);
}

TEST_F(YArpTest, AGlobalLockHeldElsewhereLeavesTheStepNoticeToTheNextBlockThreads) {
  StepListener listener;
  arp->StepEvent().AddCallback(&listener, &StepListener::OnStep);
  {
    // The audio thread does not wait for the holder: a wait would stall the holder's watchdog.
    YLockHolder busy(GetGlobalLock());
    arp->Process(18000);  // three steps
    EXPECT_EQ(arp->GetStepIndex(), 3);
  }
  EXPECT_EQ(arp->StepEvent().GetPendingCount(), 0);
  arp->Process(100);  // no step of its own: the notice left behind is posted now
  EXPECT_EQ(arp->StepEvent().GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(listener.steps, 1);
  arp->Process(100);  // nothing left, nothing stepped: nothing posted
  EXPECT_EQ(arp->StepEvent().GetPendingCount(), 0);
}

TEST_F(YArpTest, StepsPlayInFullWhileTheGUIFlushesTheirNoticesThreads) {
  StepListener listener;  // counts on the flushing thread
  arp->StepEvent().AddCallback(&listener, &StepListener::OnStep);
  Key(60, true);
  constexpr int32_t kBlocks = 2000;
  constexpr int32_t kBlockLength = 1500;  // four blocks a step
  YProgressWatchdog watchdog("arpeggiator blocks against flushes of the deferred calls", {"audio", "GUI"});
  std::atomic<bool> stop{false};
  std::thread gui([&] {
    while (!stop.load(std::memory_order_acquire)) {
      GetDeferredCallQueue().Flush();
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  for (int32_t block = 0; block < kBlocks; ++block) {
    arp->Process(kBlockLength);
    watchdog.Advance(0);
  }
  watchdog.Done(0);
  stop.store(true, std::memory_order_release);
  gui.join();
  EXPECT_EQ(HostNotesOn().size(), static_cast<size_t>(kBlocks * kBlockLength / 6000));
  // A flush in a tight loop may have held the lock at every try (a loaded machine does that): the
  // notice those blocks left is posted by the next block that finds the lock free.
  arp->Process(kBlockLength);
  GetDeferredCallQueue().Flush();
  EXPECT_GT(listener.steps, 0);
}

TEST_F(YArpTest, DisabledItTouchesNothing) {
  Key(60, true);
  arp->Process(5998);
  const double position = arp->GetPosition();
  const int32_t step = arp->GetStepIndex();
  arp->Enabled.SetNormalized(0.0);
  const size_t sent = plugin.sent.size();
  arp->Process(24000);
  EXPECT_EQ(arp->GetPosition(), position);
  EXPECT_EQ(arp->GetStepIndex(), step);
  EXPECT_EQ(arp->GetPendingNoteOffs().GetCount(), 1);
  EXPECT_EQ(plugin.sent.size(), sent);
}

// The generator rows against the documented orders: four held notes, one octave, eight steps.
TEST_F(YArpTest, GeneratorRowsPlayTheirOrders) {
  struct Case {
    int32_t row;
    std::vector<int32_t> played;
  };
  const Case cases[] = {
      {18, {60, 62, 64, 65, 60, 62, 64, 65}}, {19, {60, 64, 62, 65, 60, 64, 62, 65}},
      {20, {65, 64, 62, 60, 65, 64, 62, 60}}, {21, {65, 62, 64, 60, 65, 62, 64, 60}},
      {22, {60, 62, 64, 65, 64, 62, 60, 62}}, {23, {60, 62, 64, 65, 65, 64, 62, 60}},
      {12, {60, 60, 60, 60, 60, 60, 60, 60}}, {0, {72, 72, 72, 72, 72, 72, 72, 72}},
      {14, {64, 64, 64, 64, 64, 64, 64, 64}}, {16, {60, 60, 60, 60, 60, 60, 60, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    arp->ResetState();
    child.notes.clear();
    for (auto& row : Bank1().notes) row.fill(0);
    Bank1().notes[static_cast<size_t>(c.row)].fill(1);
    for (int32_t key : {65, 60, 64, 62}) Key(key, true);
    arp->Process(48000);
    EXPECT_EQ(child.NotesOn(), c.played);
  }

  // Row 24 plays every held note on each step.
  arp->ResetState();
  child.notes.clear();
  for (auto& row : Bank1().notes) row.fill(0);
  Bank1().notes[24].fill(1);
  for (int32_t key : {60, 67}) Key(key, true);
  arp->Process(12000);
  EXPECT_EQ(child.NotesOn(), (std::vector<int32_t>{60, 67, 60, 67}));
}

// The random row and the probability rows follow the 48-bit generator from 235342.
TEST_F(YArpTest, RandomChoicesFollowTheGeneratorFromItsSeed) {
  for (auto& row : Bank1().notes) row.fill(0);
  Bank1().notes[17].fill(1);
  OnlyRow(Bank1().probabilities, 2);  // level 2: a draw with (v mod 5) > 2 skips the note
  arp->Octaves.GetSetting()->SetValue(2);
  const int32_t keys[] = {60, 63, 67};
  for (int32_t key : keys) Key(key, true);

  uint64_t state = 235342;
  auto draw = [&] {
    state = (state * 25214903917ull + 11ull) & ((uint64_t{1} << 48) - 1);
    return static_cast<uint32_t>(state >> 16);
  };
  std::vector<int32_t> expected;
  for (int32_t step = 0; step < 16; ++step) {
    uint32_t v = draw();
    if (v >= 6) v %= 6;
    const int32_t note = keys[v % 3] + 12 * static_cast<int32_t>(v / 3);
    if (draw() % 5 <= 2) expected.push_back(note);
  }
  arp->Process(96000);
  EXPECT_EQ(child.NotesOn(), expected);
  EXPECT_EQ(arp->GetRandomState(), state);
  arp->ResetState();
  EXPECT_EQ(arp->GetRandomState(), 235342u);
}

// Shuffle delays every odd step by s steps (1/3 at 100 %, 1/2 at 200 %); even steps stay on the grid.
TEST_F(YArpTest, ShuffleMovesTheOddSteps) {
  struct Case {
    double shuffle;
    std::vector<int32_t> offsets;
  };
  const Case cases[] = {{0.0, {0, 6000, 12000, 18000}},
                        {1.0, {0, 8000, 12000, 20000}},
                        {2.0, {0, 9000, 12000, 21000}},
                        {0.5, {0, 7000, 12000, 19000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shuffle);
    arp->ResetState();
    plugin.sent.clear();
    arp->Shuffle.GetSetting()->SetValue(c.shuffle);
    Key(60, true);
    arp->Process(24000);
    const auto on = HostNotesOn();
    ASSERT_EQ(on.size(), c.offsets.size());
    // Offsets truncate beats times samples per beat: a third of a step may land a sample early.
    for (size_t i = 0; i < on.size(); ++i) EXPECT_NEAR(on[i].offset, c.offsets[i], 1) << i;
    Key(60, false);
  }
}

// Host positions before the song start (a count-in) wrap the step index by a floor modulo.
TEST_F(YArpTest, NegativeSongPositionsGiveValidStepIndices) {
  struct Case {
    double position;
    int32_t step;
  };
  const Case cases[] = {{-1.0, 5}, {-0.25, 0}, {0.0, 1}, {2.5, 2}, {-7.75, 2}};
  arp->AutoReset = false;
  plugin.TransportFlags = YMIDIProcessor::kTransportPlaying;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    plugin.Position = c.position;
    arp->Process(1);  // the next step lies beyond this one-sample block
    EXPECT_EQ(arp->GetStepIndex(), c.step);
  }
}

// A host tempo that is 0, negative or NaN counts as 120 bpm; the arpeggiator's own tempo wins.
TEST_F(YArpTest, BrokenHostTemposCountAs120) {
  struct Case {
    double hostTempo;
    double ownTempo;
    int32_t stepSamples;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{0.0, 10.0, 6000}, {-30.0, 10.0, 6000}, {nan, 10.0, 6000},
                        {60.0, 10.0, 12000}, {nan, 240.0, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostTempo);
    arp->ResetState();
    plugin.sent.clear();
    plugin.Tempo = c.hostTempo;
    arp->Tempo.GetSetting()->SetValue(c.ownTempo);
    Key(60, true);
    arp->Process(c.stepSamples + 1);
    const auto on = HostNotesOn();
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[1].offset - on[0].offset, c.stepSamples);
    Key(60, false);
  }
}

// Values written past their ranges (an old state taken as stored) are clamped where they are used.
TEST_F(YArpTest, OutOfRangeIntegersAreClampedAtUse) {
  arp->Steps.GetSetting()->WriteValue(0);
  arp->Octaves.GetSetting()->WriteValue(0);
  arp->Bank.GetSetting()->WriteValue(99);
  arp->Channel.GetSetting()->WriteValue(40);
  arp->SequenceLength.GetSetting()->WriteValue(-4);
  arp->Rate.GetSetting()->SetIndex(4);
  Key(60, true);
  arp->Process(12000);
  EXPECT_EQ(arp->GetStepIndex(), 0);  // one step
  ASSERT_FALSE(plugin.sent.empty());
  EXPECT_EQ(plugin.sent[0].bytes[0], 0x9F);  // channel 16
  EXPECT_NE(arp->FindBank(64), nullptr);
}

TEST_F(YArpTest, ASequenceStartRestartsModulatorsThatAskForIt) {
  plugin.CreateModulators(2);
  YAudioPlugin::YLFO& resetting = *plugin.GetModulator(0);
  YAudioPlugin::YLFO& free = *plugin.GetModulator(1);
  resetting.ArpReset = true;
  resetting.YMIDITrigger::Phase = 0.25;
  resetting.Phase = 0.9;
  free.YMIDITrigger::Phase = 0.25;
  free.Phase = 0.9;
  arp->Steps.GetSetting()->SetValue(2);
  arp->Process(6000);  // step 0: a start
  EXPECT_EQ(resetting.Phase, 0.25);
  EXPECT_EQ(free.Phase, 0.9);
  resetting.Phase = 0.5;
  arp->Process(6000);  // step 1 only; step 0 again lies beyond the block but starts the sequence
  EXPECT_EQ(resetting.Phase, 0.25);
}

TEST_F(YArpTest, BlocksAllocateNothingAfterTheFirst) {
  for (int32_t key = 40; key < 80; ++key) Key(key, true);
  for (auto& row : Bank1().notes) row.fill(1);
  for (auto& row : Bank1().octaves) row.fill(1);
  arp->Octaves.GetSetting()->SetValue(5);
  arp->Rate.GetSetting()->SetIndex(9);
  arp->Process(512);
  plugin.sent.clear();
  plugin.sent.reserve(200000);
  child.notes.reserve(200000);
  const auto allocations = test_support::CountAllocations([&] {
    for (int32_t block = 0; block < 20; ++block) arp->Process(512);
    arp->Bank.GetSetting()->SetValue(7);  // a bank not used before
    for (int32_t block = 0; block < 4; ++block) arp->Process(512);
  });
  EXPECT_GT(plugin.sent.size(), 1000u);
  EXPECT_NE(arp->FindBank(7), nullptr);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
