/*
 * Drives the MIDI and note controllers of a plug-in straight through its public methods, with no
 * audio device and a clock the tests set by hand. A controller value or note goes into the
 * plug-in, is mapped onto a target parameter's row, and comes back out through ParameterChanged,
 * which a recording subclass captures along with the host and undo notifications. The fixture
 * fixes the row order that the tests rely on: two target parameters first, then the controllers'
 * own parameters. Further tests save and load the controller lists as XML, where a target is kept
 * by name and its row is looked up again. The last ones feed in damaged trees and a failing
 * allocation.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/YModelTestSupport.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YPluginTestSupport.h"

namespace {

using model_test::CompactText;
using model_test::Parse;

// Shared by the whole test process and not reset by SetUp, so a test that depends on elapsed time
// must set it before it stamps a block.
std::atomic<uint32_t> gMilliseconds{1000};
uint32_t SteppedClock() noexcept { return gMilliseconds.load(); }

// Records what reaches the host and the undo history.
class HostRecordingPlugin : public YAudioPlugin {
 public:
  // Holds each call to ParameterChanged, including those the base class then drops as too small or
  // out of range. The two lists below hold only what passed its checks.
  std::vector<std::pair<int32_t, double>> changes;
  std::vector<std::pair<int32_t, double>> sent;
  std::vector<std::pair<int32_t, double>> undo;

  // Changes reach the host and the undo history only with a host interface.
  bool HasHostInterface() const override { return true; }

  // Records first and then forwards, because the base class does the filtering and calls the two
  // hooks below.
  void ParameterChanged(int32_t index, double value) override {
    changes.emplace_back(index, value);
    YAudioPlugin::ParameterChanged(index, value);
  }

 protected:
  void SendParameterToHost(int32_t index, double value) override { sent.emplace_back(index, value); }
  // The second number is the value before the change, which is what an undo has to restore.
  void RecordParameterUndo(int32_t index, double previous) override { undo.emplace_back(index, previous); }
};

// A plug-in with two target parameters, "Gain" (row 0) and "Mix" (row 1), and its controllers.
class YAudioPluginControllersTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    previousClock_ = SetMillisecondTimerOverride(&SteppedClock);
    // With a range of 0 to 1 a parameter's plain value equals its normalized one, so the tests can
    // load and compare the same numbers.
    for (auto* p : {&gain, &mix}) p->GetSetting()->SetRange(0.0, 1.0);
    DefineRangeParameter(gain, nullptr, YString("Gain"), YString("gain"), YTinyString());
    DefineRangeParameter(mix, nullptr, YString("Mix"), YString("mix"), YTinyString());
    gain.SetFlag(YParameterFlag::Automatable, true);
    mix.SetFlag(YParameterFlag::Automatable, true);
    BuildTable(plugin);
  }
  void TearDown() override {
    // Goes before the base teardown, in the reverse order of SetUp. The clock override is global
    // and would otherwise stay in place for tests outside this fixture.
    SetMillisecondTimerOverride(previousClock_);
    YSystemTest::TearDown();
  }

  // The order matters: adding the two targets first gives them rows 0 and 1, and the controllers
  // must exist before their parameters can be registered, from row 2 on. Other plug-ins built here
  // refer to the fixture's same gain and mix objects, so moving a target through one plug-in is
  // visible in the other.
  void BuildTable(YAudioPlugin& p) {
    YString a;
    p.AddParameter(&gain, a);
    YString b;
    p.AddParameter(&mix, b);
    p.CreateControllers();
    p.RegisterControllerParameters();
    p.RebuildParameterTable();
  }

  YMIDIController& Controller(int32_t index = 0) { return *plugin.GetMIDIController(index); }
  YNoteController& Note(int32_t index = 0) { return *plugin.GetNoteController(index); }

  // Sets both halves of an assignment. The row is what applying a value uses, while the name is
  // what gets stored and what a later lookup resolves to a row, so setting only one gives a target
  // that works now or survives a reload, but not both.
  void Target(YMIDIController& c, int32_t row) {
    c.targetIndex = row;
    c.targetName = plugin.GetParameterKey(row);
  }

  std::string Saved(YAudioPlugin& p) {
    YXMLItem root(YString("P"));
    p.StoreControllers(YStoreContext{YStoreContext::kSaving, &root});
    return CompactText(root, "P");
  }

  HostRecordingPlugin plugin;
  YRangeParameterOf<YValueSetting> gain;
  YRangeParameterOf<YValueSetting> mix;
  YMillisecondTimer previousClock_ = nullptr;
};

TEST_F(YAudioPluginControllersTest, ContinuousControllersMapThroughTheRangeModes) {
  struct Case {
    int32_t mode;
    bool invert;
    double value, maxValue, range;
    double xs[3];
    double expected[3];
  };
  const Case cases[] = {
      {4, false, 0.2, 0.8, 1.0, {0.0, 0.5, 1.0}, {0.2, 0.5, 0.8}},
      {4, true, 0.2, 0.8, 1.0, {0.0, 0.5, 1.0}, {0.8, 0.5, 0.2}},
      {0, false, 0.9, 1.0, 1.0, {1.0, 0.0, 0.5}, {1.0, 0.8, 0.9}},
      {1, false, 0.9, 1.0, 0.4, {0.0, 1.0, 0.5}, {0.6, 1.0, 0.8}},
      {7, false, 0.3, 0.9, 1.0, {0.0, 1.0, 0.5}, {0.3, 0.3, 0.3}},
  };
  for (const bool interpolated : {false, true}) {
    for (const Case& c : cases) {
      YMIDIController& controller = Controller();
      Target(controller, 0);
      controller.rangeMode = c.mode;
      controller.interpolated = interpolated;
      controller.GetInvertParameter().SetValue(c.invert);
      controller.GetValueParameter().WriteLoaded(c.value);
      controller.GetMaxValueParameter().WriteLoaded(c.maxValue);
      controller.GetRangeParameter().WriteLoaded(c.range);
      for (int i = 0; i < 3; ++i) {
        // Emptied before each step so the count below proves one report per message. That holds
        // even when the result does not move, as in the mode 7 case.
        plugin.changes.clear();
        plugin.ApplyControllerValue(controller, c.xs[i], 0, 1);
        // No block has run yet, so an interpolated move applies at once as well.
        EXPECT_NEAR(gain.GetNormalized(), c.expected[i], 1e-12) << "mode " << c.mode << " x " << c.xs[i];
        EXPECT_NEAR(gain.GetCurrentNormalized(), c.expected[i], 1e-12) << "mode " << c.mode;
        ASSERT_EQ(plugin.changes.size(), 1u);
        EXPECT_EQ(plugin.changes[0].first, 0);
        EXPECT_NEAR(plugin.changes[0].second, c.expected[i], 1e-12);
      }
    }
  }
}

// A scheduled move sets the parameter's target value at once, while its current value waits for
// the ramp to be processed. Whether a move is scheduled depends on the distance between the clock
// and the last block's stamp: 1024 ms backwards still counts as running, 1025 ms forwards does
// not.
TEST_F(YAudioPluginControllersTest, InterpolatedMovesAreScheduledWhileBlocksRun) {
  YMIDIController& controller = Controller();
  Target(controller, 0);
  gain.WriteLoaded(0.0);
  plugin.SetSampleRate(48000.0);
  gMilliseconds = 1000;  // the block is stamped at 1000 (a repeated run starts from the same clock)
  plugin.MarkBlockProcessed();
  plugin.sleeping.store(false);  // a plug-in asleep applies every change at once
  gMilliseconds = 1500;  // 500 ms after the block: still running
  plugin.ApplyControllerValue(controller, 1.0, 0, 1);
  ASSERT_EQ(plugin.GetScheduledAutomation().Count(), 1);
  const YScheduledAutomation& ramp = *plugin.GetScheduledAutomation().GetHead();
  EXPECT_EQ(ramp.index, 0);
  // The ramp ends 960 samples in, which is 20 ms at 48000 Hz.
  EXPECT_EQ(ramp.points[1].position, 960);
  EXPECT_EQ(ramp.points[1].value, 1.0);
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  EXPECT_EQ(gain.GetCurrentNormalized(), 0.0);

  gMilliseconds = 1000 + 1025;  // blocks stopped: pending moves of the row go, the value applies now
  plugin.ApplyControllerValue(controller, 0.5, 0, 1);
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
  EXPECT_NEAR(gain.GetCurrentNormalized(), 0.5, 1e-12);

  // The stamp is still 1000, and 1000 - 1024 is stored in the unsigned clock as 4294967272. Only a
  // signed difference makes that 24 ms before zero instead of weeks after the stamp.
  gMilliseconds = 1000 - 1024;  // the clock wrapped backwards relative to the stamp: still within reach
  plugin.ApplyControllerValue(controller, 1.0, 0, 1);
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 1);
}

TEST_F(YAudioPluginControllersTest, TogglesFlipOnRisingEdges) {
  YMIDIController& controller = Controller();
  Target(controller, 0);
  controller.toggle = true;
  gain.WriteLoaded(0.0);
  const double xs[] = {0.0, 1.0, 1.0, 0.0, 1.0};
  const double expected[] = {0.0, 1.0, 1.0, 1.0, 0.0};
  for (int i = 0; i < 5; ++i) {
    plugin.ApplyControllerValue(controller, xs[i], 0, 1);
    EXPECT_EQ(gain.GetNormalized(), expected[i]) << i;
  }
  controller.trigger = true;  // with trigger every message flips, releases included
  const double flips[] = {1.0, 0.0, 1.0};
  for (int i = 0; i < 3; ++i) {
    plugin.ApplyControllerValue(controller, i == 1 ? 0.0 : 1.0, 0, 1);
    EXPECT_EQ(gain.GetNormalized(), flips[i]) << i;
  }
  // With both switches on, trigger only changes when the flip happens. It does not also schedule a
  // release, which would flip the target a second time.
  EXPECT_EQ(plugin.GetScheduledMIDIEventCount(), 0);

  // A controller without a target still tracks its pressed state, but nothing is reported as a
  // parameter change.
  YMIDIController& unassigned = Controller(1);
  unassigned.toggle = true;
  plugin.changes.clear();
  plugin.ApplyControllerValue(unassigned, 1.0, 0, 1);
  EXPECT_TRUE(unassigned.pressed);
  plugin.ApplyControllerValue(unassigned, 0.0, 0, 1);
  EXPECT_FALSE(unassigned.pressed);
  EXPECT_TRUE(plugin.changes.empty());
}

// A press jumps to the maximum value and queues a MIDI message that will release it later. The
// release carries the channel and source of the press, so that it comes back to the same
// controller.
TEST_F(YAudioPluginControllersTest, TriggerPressSchedulesItsRelease) {
  YMIDIController& controller = Controller();
  Target(controller, 1);
  controller.trigger = true;
  controller.GetValueParameter().WriteLoaded(0.25);
  controller.GetMaxValueParameter().WriteLoaded(0.75);
  plugin.ApplyControllerValue(controller, 1.0, 3, 0x1A4);
  EXPECT_EQ(mix.GetNormalized(), 0.75);
  EXPECT_EQ(mix.GetCurrentNormalized(), 0.75);
  ASSERT_EQ(plugin.GetScheduledMIDIEventCount(), 1);
  const YAudioPluginBase::ScheduledMIDIEvent& release = plugin.GetScheduledMIDIEvent(0);
  EXPECT_EQ(release.offset, 1024);
  // 0xB3 is the control change status 0xB0 with channel 3. The source 0x1A4 does not fit into one
  // byte, so its low part 0xA4 goes into the second byte and its high part 1 into the fourth, with
  // the value 0 between them.
  EXPECT_EQ(release.bytes[0], 0xB3);
  EXPECT_EQ(release.bytes[1], 0xA4);
  EXPECT_EQ(release.bytes[2], 0);
  EXPECT_EQ(release.bytes[3], 1);
  plugin.ApplyControllerValue(controller, 0.0, 3, 0x1A4);
  EXPECT_EQ(mix.GetNormalized(), 0.25);
  // Still one event: the release moves the target back to 0.25 but schedules nothing itself.
  EXPECT_EQ(plugin.GetScheduledMIDIEventCount(), 1);
}

// The second call differs from the first by only 5e-9 and counts as no move, so neither list
// grows. The undo entry holds 0.0, the value before the first call.
TEST_F(YAudioPluginControllersTest, ParameterChangedReachesHostAndUndoOnRealMovesOnly) {
  plugin.ParameterChanged(0, 0.5);
  plugin.ParameterChanged(0, 0.5 + 5e-9);
  plugin.ParameterChanged(100000, 0.5);  // no such row
  ASSERT_EQ(plugin.sent.size(), 1u);
  EXPECT_EQ(plugin.sent[0], std::make_pair(0, 0.5));
  ASSERT_EQ(plugin.undo.size(), 1u);
  EXPECT_EQ(plugin.undo[0], std::make_pair(0, 0.0));
  // A row hidden from the host records undo but sends nothing.
  const int32_t hidden = plugin.FindParameterByTarget(YString("MIDI controllers - 1 Enabled"));
  ASSERT_GE(hidden, 0);
  plugin.ParameterChanged(hidden, 1.0);
  EXPECT_EQ(plugin.sent.size(), 1u);
  EXPECT_EQ(plugin.undo.size(), 2u);
}

// In on/off mode a press sets the maximum and a release the minimum, while in switch mode only the
// press flips the target and the release is ignored. Key mode maps the note's place between the
// two limits: (60 - 36) / (84 - 36) = 0.5.
TEST_F(YAudioPluginControllersTest, NoteControllersMoveTheirTargets) {
  YNoteController& nc = Note();
  nc.targetIndex = 0;
  nc.mode = YNoteController::kOnOff;
  nc.note = 60;
  plugin.ApplyNoteController(nc, 60, true, 1.0, 0.0);
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  plugin.ApplyNoteController(nc, 60, false, 0.0, 0.0);
  EXPECT_EQ(gain.GetNormalized(), 0.0);
  EXPECT_EQ(plugin.GetLastNote(), -1);

  nc.mode = YNoteController::kSwitch;
  for (const double expected : {1.0, 0.0, 1.0}) {
    plugin.ApplyNoteController(nc, 60, true, 1.0, 0.0);
    plugin.ApplyNoteController(nc, 60, false, 1.0, 0.0);
    EXPECT_EQ(gain.GetNormalized(), expected);
  }

  nc.mode = YNoteController::kKey;
  nc.noteMin = 36;
  nc.noteMax = 84;
  plugin.ApplyNoteController(nc, 30, true, 1.0, 0.0);  // ignored, yet the last note
  EXPECT_EQ(gain.GetNormalized(), 1.0);
  EXPECT_EQ(plugin.GetLastNote(), 30);
  plugin.ApplyNoteController(nc, 60, true, 1.0, 0.0);
  EXPECT_NEAR(gain.GetNormalized(), 0.5, 1e-12);
  EXPECT_EQ(plugin.changes.back().first, 0);
}

// The answer follows the controllers' current target rows, with no name or lookup needed. A row
// beyond the table, such as 99, simply matches no parameter.
TEST_F(YAudioPluginControllersTest, TargetedParametersCountAsModulated) {
  EXPECT_FALSE(plugin.IsParameterModulated(&gain));
  Controller(3).targetIndex = 0;
  EXPECT_TRUE(plugin.IsParameterModulated(&gain));
  EXPECT_FALSE(plugin.IsParameterModulated(&mix));
  Note(5).targetIndex = 1;
  EXPECT_TRUE(plugin.IsParameterModulated(&mix));
  Note(5).targetIndex = 99;
  EXPECT_FALSE(plugin.IsParameterModulated(&mix));
}

// Sources 135 to 150 stand for the sixteen main assignments, source 135 + i for assignment i, and
// lower ones stand for themselves. The lookup goes one step only: 150 gives 135, although 135
// itself would give 1. Anything above 150 gives -1.
TEST_F(YAudioPluginControllersTest, MainAssignmentsStandForTheirSources) {
  EXPECT_EQ(plugin.ResolveControllerSource(7), 7);
  EXPECT_EQ(plugin.ResolveControllerSource(135), 1);
  EXPECT_EQ(plugin.ResolveControllerSource(136), 2);
  EXPECT_EQ(plugin.ResolveControllerSource(137), 11);
  EXPECT_EQ(plugin.ResolveControllerSource(150), 135);
  EXPECT_EQ(plugin.ResolveControllerSource(151), -1);
  EXPECT_EQ(plugin.ResolveControllerSource(4000), -1);
  // Assignment 15 is the last one, source 135 + 15 = 150.
  plugin.SetMainControllerAssignment(15, 74);
  EXPECT_EQ(plugin.ResolveControllerSource(150), 74);
}

// The switch is written only when it is off, so a tree without the attribute means on. Loading
// "<P/>" therefore turns the controllers on, although a fresh plug-in has them off.
TEST_F(YAudioPluginControllersTest, FreshPluginStoresOnlyTheDisabledSwitch) {
  EXPECT_EQ(Saved(plugin), "<P ControllersEnabled=\"0\"/>");
  std::unique_ptr<YXMLItem> tree = Parse("<P ControllersEnabled=\"0\"/>");
  // Turned on first so that the load has to change it; otherwise the check below would pass
  // without anything being read.
  plugin.SetControllersEnabled(true);
  plugin.StoreControllers(YStoreContext{0, tree.get()});
  EXPECT_FALSE(plugin.GetControllersEnabled());
  tree = Parse("<P/>");
  plugin.StoreControllers(YStoreContext{0, tree.get()});
  EXPECT_TRUE(plugin.GetControllersEnabled());
  EXPECT_TRUE(plugin.GetSingleChannel());
}

// Only controllers that carry something are written, and the item name keeps their index, so
// Controller2 returns to slot 2 with slots 0 and 1 absent. No row is stored: the second plug-in
// finds "Mix" at row 1 and "Gain" at row 0 by name.
TEST_F(YAudioPluginControllersTest, ListsRoundTripWithTheirSwitches) {
  Target(Controller(2), 1);
  Controller(2).GetEnabledParameter().SetValue(true);
  Note(0).targetName = YString("Gain");
  plugin.SetControllersEnabled(true);
  plugin.SetNoteControllersEnabled(true);
  plugin.SetDoNotLoadControllersFromPresets(true);
  plugin.SetSingleChannel(false);
  const std::string golden =
      "<P NoteControllersEnabled=\"1\"><Controllers DoNotLoadFromPresets=\"1\" SingleChannel=\"0\">"
      "<Controller2 Enabled=\"1\" ParameterName=\"Mix\"/></Controllers>"
      "<NoteControllers><NoteController0 ParameterName=\"Gain\" Mode=\"Logarithmic\"/></NoteControllers></P>";
  EXPECT_EQ(Saved(plugin), golden);

  HostRecordingPlugin other;
  BuildTable(other);
  std::unique_ptr<YXMLItem> tree = Parse(golden);
  other.StoreControllers(YStoreContext{0, tree.get()});
  EXPECT_EQ(Saved(other), golden);
  EXPECT_EQ(other.GetMIDIController(2)->targetIndex, 1);
  EXPECT_EQ(other.GetNoteController(0)->targetIndex, 0);
  EXPECT_TRUE(other.GetDoNotLoadControllersFromPresets());
}

// Keeping applies only when both the switch is set and the tree is marked as a preset. Then the
// MIDI controllers and their enabled switch stay as they are, but the note controllers are still
// loaded.
TEST_F(YAudioPluginControllersTest, PresetsKeepControllersWhenAsked) {
  Target(Controller(0), 1);
  Controller(0).GetEnabledParameter().SetValue(true);
  Controller(0).targetIndex = 77;  // stale: the preset load must look it up again
  plugin.SetDoNotLoadControllersFromPresets(true);
  plugin.SetControllersEnabled(false);
  const char* preset =
      "<P ControllersEnabled=\"1\"><Controllers><Controller0 ParameterName=\"Gain\"/></Controllers>"
      "<NoteControllers><NoteController1 ParameterName=\"Mix\"/></NoteControllers></P>";
  {
    std::unique_ptr<YXMLItem> tree = Parse(preset);
    tree->SetFlags(YXMLItem::kFlagPresetTree);
    // Runs before the load and is given the tree, since the tree's flags decide whether the MIDI
    // controllers are cleared or kept.
    plugin.ResetControllersBeforeLoad(*tree);
    plugin.StoreControllers(YStoreContext{0, tree.get()});
    EXPECT_EQ(Controller(0).targetName, YString("Mix"));
    EXPECT_EQ(Controller(0).targetIndex, 1);
    EXPECT_TRUE(Controller(0).IsEnabled());
    EXPECT_FALSE(plugin.GetControllersEnabled());
    EXPECT_EQ(Note(1).targetIndex, 1);
  }
  {
    // A state (not a preset) loads the controllers and the stored switch.
    std::unique_ptr<YXMLItem> tree = Parse(preset);
    plugin.ResetControllersBeforeLoad(*tree);
    plugin.StoreControllers(YStoreContext{0, tree.get()});
    EXPECT_EQ(Controller(0).targetName, YString("Gain"));
    // The stored controller has no Enabled attribute, so only the reset can have cleared the
    // switch that was set above. The same goes for the do-not-load switch below.
    EXPECT_FALSE(Controller(0).IsEnabled());
    EXPECT_TRUE(plugin.GetControllersEnabled());
    EXPECT_FALSE(plugin.GetDoNotLoadControllersFromPresets());
  }
}

TEST_F(YAudioPluginControllersTest, HostTableShowsThirtyTwoControllersOfEachKind) {
  HostRecordingPlugin big;
  // Must come before BuildTable, which creates the controllers and their rows.
  big.SetControllerCount(40);
  BuildTable(big);
  EXPECT_EQ(big.GetMIDIControllerCount(), 40);
  EXPECT_EQ(big.GetNoteControllerCount(), 40);
  // Six rows for each MIDI controller and four for each note controller, the first 32 of each kind
  // only: 2 + 192 + 128 = 322.
  EXPECT_EQ(big.GetHostParameterCount(), 2 + 32 * 6 + 32 * 4);
  EXPECT_EQ(big.GetParameterKey(2), YString("MIDI controllers - 1 Enabled"));
  const std::pair<const char*, int32_t> versions[] = {
      {"MIDI controllers - 1 Enabled", 73},        {"MIDI controllers - 1 Value", 73},
      {"MIDI controllers - 32 Controller", 121100}, {"MIDI note controllers - 1 Enabled", 73},
      {"MIDI note controllers - 32 Shift", 110000}};
  for (const auto& [name, version] : versions) {
    const int32_t row = big.FindParameterByTarget(YString(name));
    ASSERT_GE(row, 0) << name;
    EXPECT_EQ(big.GetHostParameter(row)->GetVersion(), version) << name;
    EXPECT_FALSE(big.GetHostParameter(row)->HasFlag(YParameterFlag::Automatable)) << name;
  }
  EXPECT_FALSE(big.LookUpParameterKey(YString("MIDI controllers - 33 Enabled")).has_value());
  // Controllers 33 to 40 have no host rows but are stored all the same. Each needs a name here,
  // because an untouched controller is left out of the tree.
  for (int32_t i = 0; i < 40; ++i) big.GetMIDIController(i)->targetName = YString("Gain");
  YXMLItem root(YString("P"));
  big.StoreControllers(YStoreContext{YStoreContext::kSaving, &root});
  EXPECT_EQ(root.GetSubitem(YString("Controllers")).GetSubitemCount(), 40);
}

TEST_F(YAudioPluginControllersTest, NestedPluginsHaveNoControllers) {
  HostRecordingPlugin nested;
  // The parent has to be set before CreateControllers, which makes none for a plug-in that has
  // one.
  nested.SetParentPlugin(&plugin);
  nested.CreateControllers();
  EXPECT_EQ(nested.GetMIDIControllerCount(), 0);
  EXPECT_EQ(nested.GetNoteControllerCount(), 0);
  EXPECT_EQ(Saved(nested), "<P ControllersEnabled=\"0\"/>");
}

// The name decides: a found name overwrites the row, and an empty one clears it to -1 even if a
// row had been set by hand.
TEST_F(YAudioPluginControllersTest, ResolvingTargetsFollowsTheNames) {
  Controller(0).targetName = YString("Mix");
  Controller(1).targetIndex = 0;  // no name: no target
  Note(0).targetName = YString("Gain");
  plugin.ResolveParameterTargets();
  EXPECT_EQ(Controller(0).targetIndex, 1);
  EXPECT_EQ(Controller(1).targetIndex, -1);
  EXPECT_EQ(Note(0).targetIndex, 0);
}

// Mutates a valid tree 200 times from a fixed seed, so a failing round can be repeated. Whatever
// still parses is loaded and then driven with values and notes, because a bad number may do harm
// only when it is used. Equal note limits of 4 make the key span 4 - 4 = 0, and key 4 below plays
// exactly that note.
TEST_F(YAudioPluginControllersTest, DamagedTreesLoadOrThrowNeverCrash) {
  const std::string golden =
      "<P NoteControllersEnabled=\"1\"><Controllers DoNotLoadFromPresets=\"1\" SingleChannel=\"0\">"
      "<Controller2 Enabled=\"1\" ParameterName=\"Mix\" Value=\"0.25\" FullRange=\"1\" Controller=\"140\"/>"
      "</Controllers><NoteControllers><NoteController0 ParameterName=\"Gain\" Mode=\"Key\" NoteMin=\"4\" "
      "NoteMax=\"4\"/></NoteControllers></P>";
  model_test::XMLMutator mutator(0xc0ffee, {"nan", "inf", "-1e300", "-3", "2147483648", "", "Mix", "Gain"});
  for (int32_t round = 0; round < 200; ++round) {
    std::unique_ptr<YXMLItem> tree = model_test::XMLMutator::ParseOrNull(mutator.Mutate(golden, round));
    if (tree == nullptr) continue;
    plugin.ResetControllersBeforeLoad(*tree);
    plugin.StoreControllers(YStoreContext{0, tree.get()});
    for (int32_t i = 0; i < plugin.GetMIDIControllerCount(); ++i) {
      YMIDIController& c = Controller(i);
      c.GetEnabledParameter().SetValue(true);
      for (const double x : {0.0, 0.5, 1.0}) plugin.ApplyControllerValue(c, x, 0, c.GetSource());
    }
    for (int32_t i = 0; i < plugin.GetNoteControllerCount(); ++i) {
      for (const int32_t key : {0, 4, 60, 127}) plugin.ApplyNoteController(Note(i), key, true, 0.5, 0.25);
    }
    // Written as two comparisons because both are false for a NaN, so a NaN fails the check as
    // well as a value outside 0 to 1.
    EXPECT_TRUE(gain.GetNormalized() >= 0.0 && gain.GetNormalized() <= 1.0) << round;
    EXPECT_TRUE(mix.GetNormalized() >= 0.0 && mix.GetNormalized() <= 1.0) << round;
    // Presses of trigger controllers queue releases, which would otherwise pile up from round to
    // round.
    plugin.ClearScheduledMIDIEvents();
  }
}

}  // namespace

namespace {

using plugin_test::gReports;
using plugin_test::RecordReport;

TEST_F(YAudioPluginControllersTest, ForeignExceptionsAreReportedAndContained) {
  // Gives the store something to write, which the last check of the test also needs.
  Target(Controller(0), 0);
  gReports.clear();
  const YSystemExceptionHook previous = SetSystemExceptionHook(&RecordReport);
  YXMLItem root(YString("P"));
  // Armed only after the root item is built, so that the first allocation inside StoreControllers
  // is the one that fails.
  test_support::FailAllocationAfter(0);
  plugin.StoreControllers(YStoreContext{YStoreContext::kSaving, &root});
  // Allocation and the hook are put back before the first assertion. ASSERT_EQ leaves the test at
  // once on failure, and both settings are global.
  test_support::FailAllocationAfter(-1);
  SetSystemExceptionHook(previous);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0], "SYSTEM EXCEPTION! YAudioPlugin::StoreControllers");
  // The plug-in stays usable: the next store runs normally.
  YXMLItem again(YString("P"));
  plugin.StoreControllers(YStoreContext{YStoreContext::kSaving, &again});
  EXPECT_NE(again.FindSubitem(YString("Controllers")), nullptr);
}

}  // namespace
