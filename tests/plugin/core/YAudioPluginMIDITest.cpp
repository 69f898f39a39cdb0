/*
 * Feeds raw three-byte MIDI messages into a plug-in and checks what arrives at two target
 * parameters, at child processors and in the queue of scheduled events. The fixture builds a
 * plug-in with two rows; each test binds controllers to rows, sends messages and reads the
 * normalized targets straight afterwards. Channel filtering, held notes, the pedal and scheduled
 * releases persist in the plug-in between messages, so the order of the sends within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/YModelTestSupport.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
#include "model/midi/YArp.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YPluginTestSupport.h"

namespace {

// A target that throws a foreign exception while armed.
class ThrowingParameter : public YRangeParameterOf<YValueSetting> {
 public:
  bool armed = false;
  // Throws before the base call, so an armed target keeps its old value.
  bool SetNormalized(double position) override {
    if (armed) throw std::runtime_error("target failed");
    return YRangeParameterOf<YValueSetting>::SetNormalized(position);
  }
};

// A child processor that records what reaches it.
class RecordingChild : public YMIDIProcessorBase {
 public:
  std::vector<int32_t> controllers;
  std::vector<int32_t> notes;
  std::vector<bool> pedals;
  // Each override records first and then hands on to the base, so normal processing still takes
  // place. Only the controller number is kept, not its value or channel.
  bool ProcessMIDIController(int32_t offset, double time, int32_t channel, uint8_t controller,
                             double value) override {
    controllers.push_back(controller);
    return YMIDIProcessorBase::ProcessMIDIController(offset, time, channel, controller, value);
  }
  void ProcessNoteEvent(YMIDINoteEvent& event, bool perform) override {
    notes.push_back(event.Note);
    YMIDIProcessorBase::ProcessNoteEvent(event, perform);
  }
  void ProcessSustain(int32_t offset, double time, int32_t channel, bool on, double value) override {
    pedals.push_back(on);
    YMIDIProcessorBase::ProcessSustain(offset, time, channel, on, value);
  }
};

using plugin_test::gReports;
using plugin_test::RecordReport;

// A plug-in with two targets, "Gain" (row 0) and "Mix" (row 1), and its controllers enabled.
class YAudioPluginMIDITest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    // Both parameters are defined before they are added, and the order of the AddParameter calls
    // gives the row numbers the tests use: gain is 0, mix is 1.
    DefineRangeParameter(gain, nullptr, YString("Gain"), YString("gain"), YTinyString());
    DefineRangeParameter(mix, nullptr, YString("Mix"), YString("mix"), YTinyString());
    YString a;
    plugin.AddParameter(&gain, a);
    YString b;
    plugin.AddParameter(&mix, b);
    // Direct dereferences the controllers without a null check, so they must exist before any test
    // body runs.
    plugin.CreateControllers();
    plugin.RegisterControllerParameters();
    plugin.RebuildParameterTable();
    plugin.SetControllersEnabled(true);
    plugin.SetNoteControllersEnabled(true);
    plugin.Setup_Locked();
  }

  // Controller i on a source, straight onto a row: x lands on the target unchanged.
  YMIDIController& Direct(int32_t i, int32_t source, int32_t row, int32_t channel = 0) {
    // The index must belong to a controller that SetUp created. The channel argument counts from
    // 1, with 0 meaning any channel, whereas the status bytes passed to Send count from 0.
    YMIDIController& c = *plugin.GetMIDIController(i);
    c.GetEnabledParameter().SetValue(true);
    c.GetSourceParameter().GetSetting()->SetIndex(source);
    c.targetIndex = row;
    c.interpolated = false;
    c.channel = channel;
    return c;
  }

  // The low four bits of the status byte hold the channel index: 0xB3 is a control change on index
  // 3. The event sits at sample offset 0.
  void Send(uint8_t status, uint8_t data1, uint8_t data2) { plugin.ProcessMIDIEvent(0, YMIDIBytes{status, data1, data2, 0}); }

  YAudioPlugin plugin;
  ThrowingParameter gain;
  YRangeParameterOf<YValueSetting> mix;
};

TEST_F(YAudioPluginMIDITest, DecodedValuesReachTheControllers) {
  Direct(0, 1, 0);
  struct Case {
    uint8_t value;
    double x;
  };
  // The expected scale is (value - 1) / 126 with 0 held at 0, so 0 and 1 both give 0, 64 gives
  // exactly 0.5 and 127 gives 1.
  for (const Case& c : {Case{0, 0.0}, Case{1, 0.0}, Case{64, 63.0 / 126.0}, Case{127, 1.0}}) {
    Send(0xB0, 1, c.value);
    EXPECT_NEAR(gain.GetNormalized(), c.x, 1e-12) << int(c.value);
  }
  // The 14-bit pair: the fine part follows under the coarse number.
  Send(0xB0, 1, 64);
  // Controller 33 is 1 + 32, the fine half of controller 1. The pair makes 128 * 64 + 0 = 8192,
  // and (8192 - 1) / 16382 is again 0.5.
  Send(0xB0, 33, 0);
  EXPECT_NEAR(gain.GetNormalized(), (128.0 * 64.0 - 1.0) / 16382.0, 1e-12);

  Direct(1, YMIDIController::kAftertouch, 1);
  // Channel pressure carries its value in the first data byte; the second is unused.
  Send(0xD0, 64, 0);
  EXPECT_NEAR(mix.GetNormalized(), 63.0 / 127.0, 1e-12);

  Direct(1, YMIDIController::kPitchBend, 1);
  // The expected position is (128 * msb + lsb) / 16384: 8192 gives 0.5, while the highest bend,
  // 16383, stays just below 1.
  for (const auto& [lsb, msb, x] : {std::tuple<uint8_t, uint8_t, double>{0, 0, 0.0},
                                    {0, 64, 0.5},
                                    {127, 127, 0.5 + 0.5 * 8191.0 / 8192.0}}) {
    Send(0xE0, lsb, msb);
    EXPECT_NEAR(mix.GetNormalized(), x, 1e-12);
  }

  Direct(2, YMIDIController::kNoteOnOff, 0);
  // Leaves controller 2 as the only enabled one on row 0.
  plugin.GetMIDIController(0)->GetEnabledParameter().SetValue(false);
  Send(0x90, 60, 100);
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  Send(0x90, 60, 0);  // a note-on without velocity is a note-off
  EXPECT_EQ(gain.GetNormalized(), 0.0);
}

TEST_F(YAudioPluginMIDITest, SingleChannelFollowsTheLastNoteOn) {
  Direct(0, 1, 0, 0);  // any channel
  Direct(1, 1, 1, 4);  // MIDI channel 4: index 3
  // No note has been played yet, so the any-channel controller still accepts channel index 3.
  Send(0xB3, 1, 127);
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  EXPECT_EQ(mix.GetNormalized(), 1.0);
  Send(0x95, 60, 100);  // a note on channel index 5
  EXPECT_EQ(plugin.GetLastNoteOnChannel(), 5);
  Send(0xB3, 1, 0);
  EXPECT_EQ(gain.GetNormalized(), 1.0);  // channel 3 no longer reaches it
  EXPECT_EQ(mix.GetNormalized(), 0.0);   // its own channel always does
  Send(0xB5, 1, 0);
  EXPECT_EQ(gain.GetNormalized(), 0.0);
  plugin.SetSingleChannel(false);
  Send(0xB3, 1, 127);
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  plugin.Setup_Locked();
  EXPECT_EQ(plugin.GetLastNoteOnChannel(), -1);
}

TEST_F(YAudioPluginMIDITest, NoteSourcesAndMainAssignments) {
  Direct(0, YMIDIController::kNoteIndex, 0);
  Send(0x95, 60, 100);
  Send(0x92, 127, 100);  // another channel: note sources ignore single channel
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  // A note-off feeds the note number too: note 0 takes the row from 1 to 0.
  Send(0x82, 0, 0);
  EXPECT_EQ(gain.GetNormalized(), 0.0);

  Direct(1, YMIDIController::kMainFirst + 1, 1);  // "Main 2"
  Send(0xB2, 2, 127);
  EXPECT_EQ(mix.GetNormalized(), 1.0);
  // Once Main 2 is reassigned, controller 2 no longer moves it, so the 0 sent next leaves mix at
  // 1.
  plugin.SetMainControllerAssignment(1, YMIDIController::kMainFirst);
  Send(0xB2, 2, 0);
  EXPECT_EQ(mix.GetNormalized(), 1.0);
}

TEST_F(YAudioPluginMIDITest, PitchBendMovesPitchFollowingNoteControllersWhileNotesAreHeld) {
  YNoteController& pitch = *plugin.GetNoteController(0);
  pitch.GetEnabledParameter().SetValue(true);
  pitch.targetIndex = 0;
  YNoteController& velocity = *plugin.GetNoteController(1);
  velocity.GetEnabledParameter().SetValue(true);
  velocity.targetIndex = 1;
  velocity.mode = YNoteController::kVelocity;

  Send(0xE0, 0, 127);  // bend up with nothing held
  EXPECT_EQ(gain.GetNormalized(), 0.0);
  // Centres the bend again, so that note 69 starts at exactly 440 Hz.
  Send(0xE0, 0, 64);
  Send(0x90, 69, 127);
  // Pitch maps logarithmically as log10(Hz / 20) / 3, which puts 20 Hz at 0 and 20 kHz at 1. For
  // 440 Hz, 440 / 20 = 22 gives about 0.447.
  const double at440 = std::log10(22.0) / 3.0;
  EXPECT_NEAR(gain.GetNormalized(), at440, 1e-12);
  EXPECT_EQ(mix.GetNormalized(), 1.0);
  Send(0xE0, 127, 127);  // one semitone up at most
  EXPECT_NEAR(gain.GetNormalized(), std::log10(440.0 * std::exp2(8191.0 / 8192.0 / 12.0) / 20.0) / 3.0, 1e-9);
  Send(0xE0, 0, 0);
  EXPECT_NEAR(gain.GetNormalized(), std::log10(440.0 * std::exp2(-1.0 / 12.0) / 20.0) / 3.0, 1e-9);
  EXPECT_EQ(mix.GetNormalized(), 1.0);  // velocity modes ignore bend
  Send(0x80, 69, 0);
  Send(0x80, 70, 0);  // a note-off without its note-on
  // The count is not held at zero: one note-on and two note-offs take it from 0 to 1, 0 and then
  // -1.
  EXPECT_EQ(plugin.GetHeldNotes(), -1);
}

TEST_F(YAudioPluginMIDITest, TriggerReleaseComesBackWithTheNextBlocks) {
  YMIDIController& trigger = Direct(0, 74, 0);
  trigger.trigger = true;
  trigger.GetValueParameter().WriteLoaded(0.25);
  trigger.GetMaxValueParameter().WriteLoaded(0.75);
  Send(0xB0, 74, 127);
  EXPECT_EQ(gain.GetNormalized(), 0.75);
  plugin.ReplayScheduledMIDIEvents(512);  // the release is due 1024 samples on
  EXPECT_EQ(gain.GetNormalized(), 0.75);
  ASSERT_EQ(plugin.GetScheduledMIDIEventCount(), 1);
  // Each replay takes the block length off a pending offset: 1024 becomes 512, then 0. An event
  // fires only when its offset lies inside the block, so an offset of 512 waits out a 512-sample
  // block and the third call releases it.
  EXPECT_EQ(plugin.GetScheduledMIDIEvent(0).offset, 512);
  plugin.ReplayScheduledMIDIEvents(512);
  EXPECT_EQ(plugin.GetScheduledMIDIEventCount(), 1);
  plugin.ReplayScheduledMIDIEvents(512);
  EXPECT_EQ(gain.GetNormalized(), 0.25);
  EXPECT_EQ(plugin.GetScheduledMIDIEventCount(), 0);
}

TEST_F(YAudioPluginMIDITest, SpecialSourceReleasesNeverReachChildren) {
  RecordingChild child;
  plugin.AddChild(&child);
  YMIDIController& trigger = Direct(0, YMIDIController::kVelocity, 0);
  trigger.trigger = true;
  Send(0x90, 60, 127);
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  // One block of 2048 samples is long enough to contain the release due at 1024.
  plugin.ReplayScheduledMIDIEvents(2048);
  EXPECT_EQ(gain.GetNormalized(), 0.0);  // the release of source 130 came back to the plug-in
  for (const int32_t number : child.controllers) EXPECT_LT(number, 128);
  // The child is a local while the plug-in belongs to the fixture, so it is detached before it
  // goes out of scope.
  plugin.RemoveChild(&child);
}

TEST_F(YAudioPluginMIDITest, ArpeggiatorTakesPlayedNotesAndThePedal) {
  RecordingChild child;
  plugin.AddChild(&child);
  auto arp = std::make_unique<YArp>(&plugin);
  // The raw pointer is taken before the move hands ownership to the plug-in, and is used for the
  // checks below.
  YArp* arpeggiator = arp.get();
  plugin.SetArpeggiator(std::move(arp));
  arpeggiator->Enabled.SetNormalized(1.0);

  Send(0xB0, 64, 127);  // pedal down
  Send(0x90, 60, 100);
  EXPECT_TRUE(child.notes.empty());
  ASSERT_FALSE(child.pedals.empty());
  EXPECT_FALSE(child.pedals.back());  // the children see it up
  EXPECT_EQ(arpeggiator->Midi.GetSounding(0, 60), 1);
  EXPECT_TRUE(arpeggiator->Midi.IsSustainOn());
  EXPECT_TRUE(plugin.IsSustainOn());

  arpeggiator->Channel.GetSetting()->SetValue(1);
  // The pedal is sent again because the child last saw it up. With Channel at 1, pedal and notes
  // reach the child as well as the arpeggiator.
  Send(0xB0, 64, 127);
  Send(0x90, 62, 100);
  EXPECT_EQ(child.notes, std::vector<int32_t>{62});
  EXPECT_TRUE(child.pedals.back());
  EXPECT_EQ(arpeggiator->Midi.GetSounding(0, 62), 1);

  // Switched off, the arpeggiator gets no new notes and they go to the child alone.
  arpeggiator->Enabled.SetNormalized(0.0);
  Send(0x90, 64, 100);
  EXPECT_EQ(child.notes.back(), 64);
  EXPECT_EQ(arpeggiator->Midi.GetSounding(0, 64), 0);
  plugin.RemoveChild(&child);
}

TEST_F(YAudioPluginMIDITest, TheProcessorLockIsReenteredOnOneThread) {
  YLock lock;
  plugin.Lock = &lock;
  RecordingChild child;
  plugin.AddChild(&child);
  Direct(0, YMIDIController::kNoteOnOff, 1);
  Send(0x90, 60, 100);
  EXPECT_EQ(child.notes.size(), 1u);
  EXPECT_EQ(mix.GetNormalized(), 1.0);
  plugin.RemoveChild(&child);
  // The lock is a local too, so the plug-in's pointer is cleared before the lock is destroyed.
  plugin.Lock = nullptr;
}

TEST_F(YAudioPluginMIDITest, ForeignExceptionsEndTheEventAndTheNextOneRuns) {
  Direct(0, 1, 0);
  Direct(1, 1, 1);
  // The report list is shared beyond this test; emptying it makes entry 0 the report of the first
  // failing event.
  gReports.clear();
  const YSystemExceptionHook previous = SetSystemExceptionHook(&RecordReport);
  gain.armed = true;
  // Controller 0 is handled first and its target throws, so controller 1, bound to the same
  // source, never gets to move mix.
  Send(0xB0, 1, 127);
  EXPECT_EQ(mix.GetNormalized(), 0.0);  // the rest of that event's controllers are skipped
  Send(0xD0, 64, 0);
  Send(0x90, 60, 100);
  gain.armed = false;
  Send(0xB0, 1, 127);
  // The previous hook goes back before the ASSERT below, which would leave the test early on
  // failure and skip any later restore.
  SetSystemExceptionHook(previous);
  EXPECT_EQ(mix.GetNormalized(), 1.0);
  ASSERT_GE(gReports.size(), 1u);
  EXPECT_EQ(gReports[0], "SYSTEM EXCEPTION! YAudioPlugin::ProcessMIDIController");
}

}  // namespace
