// The modulator object: its state after construction and after CreateParameters (with and without
// an audio input bus), the plug-in's creation of its modulators, the MIDI trigger, the plug-in's
// any-modulator-active flag and what it reports as modulated, and the targets' restore when the
// modulator is switched off. The targets are probe parameters that record whether the modulator's
// component lock was held when they were read or written.
#include "plugin/modulators/YLFO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "plugin/modulators/YLFOModeTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

using YLFO = YAudioPlugin::YLFO;

// A host parameter that counts the modulator's reads and writes while armed and records any made
// on the wrong side of the modulator's component lock: the positions to go back to are read under
// it, so they follow the switches in order; the targets are put back after it, since their
// listeners may wait for the plug-in's locks.
class ProbeTarget final : public YRangeParameterOf<> {
 public:
  double GetNormalized() const override {
    Note(reads, true);
    return YRangeParameterOf<>::GetNormalized();
  }
  bool SetNormalized(double position) override {
    Note(stores, false);
    return YRangeParameterOf<>::SetNormalized(position);
  }
  bool SetCurrentNormalized(double position) override {
    Note(currents, false);
    return YRangeParameterOf<>::SetCurrentNormalized(position);
  }

  YLock* lock = nullptr;  // the modulator's component lock
  std::atomic<bool> armed{false};
  mutable std::atomic<int32_t> reads{0};
  mutable std::atomic<int32_t> stores{0};
  mutable std::atomic<int32_t> currents{0};
  mutable std::atomic<int32_t> misplaced{0};

 private:
  void Note(std::atomic<int32_t>& counter, bool underLock) const {
    if (!armed.load()) return;
    counter.fetch_add(1);
    const bool held = lock != nullptr && lock->IsHeldByCaller();
    if (held != underLock) misplaced.fetch_add(1);
  }
};

using lfo_mode_test::NameOf;

std::string HelpOf(const YParameter& parameter) { return parameter.GetHelp().ToUTF8(); }

class YLFOTest : public model_test::YSystemTest {
 protected:
  // A plug-in whose host table holds the targets "A" ... "D", in that order.
  void SetUp() override {
    YSystemTest::SetUp();
    const char* names[] = {"A", "B", "C", "D"};
    for (int32_t i = 0; i < 4; ++i) {
      targets[i].GetSetting()->SetRange(0.0, 1.0);
      DefineRangeParameter(targets[i], nullptr, YString(names[i]), YString(names[i]), YTinyString());
      targets[i].SetFlag(YParameterFlag::Automatable, true);
      YString prefix;
      plugin.AddParameter(&targets[i], prefix);
    }
    plugin.RebuildParameterTable();
  }
  void TearDown() override {
    GetDeferredCallQueue().Flush();
    YSystemTest::TearDown();
  }

  // A link of the modulator to the host row (a row outside the table gives a link without target).
  static YParameterLink& Link(YLFO& lfo, YAudioPlugin& owner, int32_t row, bool enabled = true) {
    auto* link = new YParameterLink(&owner);
    link->SetParameterName(row < owner.GetHostParameterCount() ? owner.GetParameterKey(row) : YString("Nowhere"));
    link->ResolveTarget();
    link->SetEnabled(enabled);
    lfo.GetLinks().Append(link);
    return *link;
  }

  void Arm(YLFO& lfo) {
    for (ProbeTarget& target : targets) {
      target.lock = &lfo.GetComponentLock();
      target.reads = 0;
      target.stores = 0;
      target.currents = 0;
      target.misplaced = 0;
      target.armed = true;
    }
  }
  void Disarm() {
    for (ProbeTarget& target : targets) target.armed = false;
  }
  static void Move(ProbeTarget& target, double position) {
    target.SetNormalized(position);
    target.SetCurrentNormalized(position);
  }

  ProbeTarget targets[4];
  YAudioPlugin plugin;
};

// ---- construction ----

TEST_F(YLFOTest, ConstructionLeavesTheDocumentedDefaults) {
  YLFO lfo(plugin);
  EXPECT_EQ(&lfo.GetOwner(), &plugin);
  EXPECT_EQ(lfo.GetLinks().Count(), 0);
  EXPECT_FALSE(lfo.Enabled.GetValue());
  EXPECT_FALSE(lfo.EnabledSeen.load());
  EXPECT_FALSE(lfo.IsSuspended());
  EXPECT_FALSE(lfo.IsBusy());
  EXPECT_EQ(lfo.Mode, YLFOMode::Normal);
  EXPECT_EQ(lfo.Phase, 1.0);
  EXPECT_EQ(lfo.PhaseIncrement, 0.0);
  EXPECT_EQ(lfo.FollowerLevel, 0.0);
  EXPECT_EQ(lfo.EnvelopeLevel, 0.0);
  EXPECT_EQ(lfo.OrderBase, 0);
  EXPECT_EQ(lfo.Index, 0);
  EXPECT_EQ(lfo.FeedbackChannel, 0);
  EXPECT_EQ(lfo.PhaseSyncGroup, 0);
  EXPECT_EQ(lfo.TransientMode, 0);
  EXPECT_EQ(lfo.Advanced, nullptr);
  EXPECT_FALSE(lfo.RestoreWhenDisabled);
  EXPECT_FALSE(lfo.MIDIResetParameterWasOn);
  EXPECT_FALSE(lfo.ArpReset);
  EXPECT_FALSE(lfo.FollowerSettingsChanged);
  EXPECT_FALSE(lfo.DetectorSettingsChanged);
  EXPECT_EQ(lfo.Signal.Assignable, 0);
  // The tempo sync: Phase and both Counts asked for, its parameters defined without an owner.
  EXPECT_EQ(lfo.Sync.Options, YNoteLengthSync::kPhase | YNoteLengthSync::kCount110300 | YNoteLengthSync::kCount);
  EXPECT_EQ(NameOf(lfo.Sync.Count), "Count");
  EXPECT_EQ(lfo.Sync.Count.GetOwner(), nullptr);
  // The MIDI part: the trigger's settings and name.
  const YMIDITrigger& trigger = lfo;
  EXPECT_FALSE(trigger.Enabled);
  EXPECT_TRUE(trigger.NoteOn);
  EXPECT_EQ(trigger.Channel, 0);
  EXPECT_EQ(trigger.MinNote, 0);
  EXPECT_EQ(trigger.MaxNote, 127);
  EXPECT_EQ(trigger.Phase, 0.0);
  EXPECT_TRUE(trigger.SingleShotReset);
  EXPECT_EQ(trigger.Name.ToUTF8(), "MIDI reset - (Re)Trigger");
  // Not a child of the plug-in until the plug-in makes it.
  EXPECT_EQ(plugin.GetChildCount(), 0);
  // Enabled is heard once by the plug-in and once by the modulator.
  EXPECT_EQ(lfo.Enabled.ValueEvent().GetCallbackCount(), 2);
}

TEST_F(YLFOTest, AThrowWhileBuildingReleasesWhatWasBuilt) {
  // Every allocation of the construction fails once in turn; ASan reports anything left behind.
  bool built = false;
  int64_t failures = 0;
  for (int64_t n = 0; !built && n < 20000; ++n) {
    test_support::FailAllocationAfter(n);
    try {
      YLFO lfo(plugin);
      // Leaving the events allocates too: only the construction is under test.
      test_support::FailAllocationAfter(-1);
      built = true;
    } catch (const std::bad_alloc&) {
      ++failures;
    }
    test_support::FailAllocationAfter(-1);
    EXPECT_EQ(plugin.GetChildCount(), 0);
    EXPECT_FALSE(plugin.IsAnyModulatorActive());
  }
  EXPECT_TRUE(built);
  EXPECT_GT(failures, 10);
}

// ---- CreateParameters ----

struct OwnRow {
  const char* name;
  YParameter& (*member)(YLFO&);
  bool needsInput;
  bool isSwitch;
  double minimum, maximum, byDefault;  // range kinds only
  bool marked;                         // the option bit
  int32_t extra;                       // switches only
  bool automatable;
  const char* help;
};

YParameter& EnabledOf(YLFO& l) { return l.Enabled; }
YParameter& FrequencyOf(YLFO& l) { return l.Frequency; }
YParameter& SideChainOf(YLFO& l) { return l.SideChain; }
YParameter& MIDIResetOf(YLFO& l) { return l.MIDIResetParameter; }
YParameter& PitchModulationOf(YLFO& l) { return l.PitchModulation; }
YParameter& TransientModulationOf(YLFO& l) { return l.TransientModulation; }

const OwnRow kOwnRows[] = {
    {"Enabled", &EnabledOf, false, true, 0, 0, 0, false, 0, true, ""},
    {"Frequency", &FrequencyOf, false, false, 0.001, 100.0, 1.0, false, 0, true,
     "<name>Frequency</name> defines the modulation speed."},
    {"Side-chain", &SideChainOf, false, true, 0, 0, 0, false, 1, true,
     "<name>Side-chain input</name> makes the modulator analyze the side-chain input instead of the regular input."},
    {"MIDI reset parameter", &MIDIResetOf, false, true, 0, 0, 0, false, 0, false, ""},
    {"Pitch modulation", &PitchModulationOf, true, false, 0.0, 1.0, 0.0, true, 0, true,
     "<name>Pitch modulation</name> lets you employ the pitch detector (configurable from the <reference>Pitch "
     "tab</reference>) in the detector. This may sound odd at first"},
    {"Transient modulation", &TransientModulationOf, true, false, 0.0, 1.0, 0.0, true, 0, true,
     "<name>Transient modulation</name> lets you detect transients and blend that detection with the control "
     "signal. This way you may let the modulator be controlled not by level (alone or in combination with pitch for "
     "example), but also by transients detected in either of these properties - level or pitch."},
};

TEST_F(YLFOTest, CreateParametersDefinesTheModulatorsOwnParameters) {
  for (int32_t buses : {0, 1, 2}) {
    SCOPED_TRACE(buses);
    YAudioPlugin owner;
    owner.SetInputBusCount(buses);
    YLFO lfo(owner);
    for (const OwnRow& row : kOwnRows) {
      SCOPED_TRACE(row.name);
      YParameter& parameter = row.member(lfo);
      if (row.needsInput && buses == 0) {
        // Nothing to analyse: unnamed, without help, as constructed.
        EXPECT_EQ(NameOf(parameter), "");
        EXPECT_EQ(HelpOf(parameter), "");
        auto& range = static_cast<YRangeParameter&>(parameter);
        EXPECT_EQ(range.GetSetting()->GetValue(), 0.0);
        EXPECT_EQ(range.GetSetting()->GetMaximum(), 1.0);
        continue;
      }
      EXPECT_EQ(NameOf(parameter), row.name);
      // "~": no id of its own, and not stored by the generic store.
      EXPECT_TRUE(parameter.GetID().IsEmpty());
      EXPECT_FALSE(parameter.HasFlag(YParameterFlag::Storable));
      EXPECT_EQ(parameter.HasFlag(YParameterFlag::Automatable), row.automatable);
      const std::string help = HelpOf(parameter);
      EXPECT_EQ(help.substr(0, std::string(row.help).size()), row.help);
      if (row.isSwitch) {
        auto& onOff = static_cast<YBoolParameter&>(parameter);
        EXPECT_FALSE(onOff.GetValue());
        EXPECT_FALSE(onOff.GetDefault());
        EXPECT_EQ(onOff.GetExtra(), row.extra);
        EXPECT_TRUE(onOff.HasFlag(YParameterFlag::Discrete));
        continue;
      }
      auto& range = static_cast<YRangeParameter&>(parameter);
      const YValueSetting& setting = *range.GetSetting();
      EXPECT_EQ(setting.GetMinimum(), row.minimum);
      EXPECT_EQ(setting.GetMaximum(), row.maximum);
      EXPECT_EQ(setting.GetDefault(), row.byDefault);
      EXPECT_EQ(setting.GetValue(), row.byDefault);
      EXPECT_EQ(range.GetCurrentValue(), row.byDefault);
      EXPECT_DOUBLE_EQ(setting.GetStep(), (row.maximum - row.minimum) * 0.00025);
      EXPECT_FALSE(range.HasFlag(YParameterFlag::Discrete));
      EXPECT_EQ(range.GetRangeOptions() & 0x07, row.marked ? 1 : 0);
    }
  }
}

TEST_F(YLFOTest, PitchModulationHelpIsTheWholeText) {
  YLFO lfo(plugin);
  const std::string help = HelpOf(lfo.PitchModulation);
  const std::string end = "let the plugin react to both properties, the level and the pitch.";
  EXPECT_NE(help.find("(in case of <reference>Follower</reference> mode)"), std::string::npos);
  EXPECT_NE(help.find("necessary.<p>What is this for?"), std::string::npos);
  ASSERT_GT(help.size(), end.size());
  EXPECT_EQ(help.substr(help.size() - end.size()), end);
}

TEST_F(YLFOTest, ASecondCreateParametersReturnsToTheDefaults) {
  plugin.CreateModulators(1);
  YLFO& lfo = *plugin.GetModulator(0);
  // Everything moved away from its default.
  lfo.Enabled.SetNormalized(1.0);
  lfo.Frequency.SetNormalized(0.9);
  lfo.Frequency.SetCurrentNormalized(0.9);
  lfo.SideChain.SetNormalized(1.0);
  lfo.MIDIResetParameter.SetNormalized(1.0);
  lfo.PitchModulation.SetNormalized(0.5);
  lfo.TransientModulation.SetCurrentNormalized(0.5);
  Link(lfo, plugin, 0);
  Link(lfo, plugin, 1);
  lfo.Mode = YLFOMode::Random;
  lfo.Phase = 0.3;
  lfo.SetBusy(true);
  lfo.FeedbackChannel = 2;
  lfo.ArpReset = true;
  lfo.MIDIResetParameterWasOn = true;
  lfo.RestoreWhenDisabled = true;
  lfo.PhaseSyncGroup = 3;
  lfo.TransientMode = 1;
  lfo.FollowerLevel = 0.5;
  lfo.FollowerSettingsChanged = true;
  lfo.DetectorSettingsChanged = true;
  lfo.Signal.Assignable = 1;
  lfo.Advanced = std::make_unique<YLFOAdvancedDetector>();
  lfo.Advanced->Detector.Attack = 0.5;
  plugin.UpdateModulatorsActive();
  ASSERT_TRUE(plugin.IsAnyModulatorActive());

  lfo.CreateParameters();

  EXPECT_EQ(lfo.GetLinks().Count(), 0);
  EXPECT_FALSE(lfo.Enabled.GetValue());
  EXPECT_FALSE(lfo.EnabledSeen.load());
  EXPECT_EQ(lfo.Frequency.GetSetting()->GetValue(), 1.0);
  EXPECT_EQ(lfo.Frequency.GetCurrentValue(), 1.0);
  EXPECT_FALSE(lfo.SideChain.GetValue());
  EXPECT_FALSE(lfo.MIDIResetParameter.GetValue());
  EXPECT_EQ(lfo.PitchModulation.GetSetting()->GetValue(), 0.0);
  EXPECT_EQ(lfo.TransientModulation.GetCurrentValue(), 0.0);
  EXPECT_EQ(lfo.Mode, YLFOMode::Normal);
  EXPECT_EQ(lfo.Phase, 1.0);
  EXPECT_FALSE(lfo.IsBusy());
  EXPECT_EQ(lfo.FeedbackChannel, 0);
  EXPECT_FALSE(lfo.ArpReset);
  EXPECT_FALSE(lfo.MIDIResetParameterWasOn);
  EXPECT_FALSE(lfo.RestoreWhenDisabled);
  EXPECT_EQ(lfo.PhaseSyncGroup, 0);
  EXPECT_EQ(lfo.TransientMode, 0);
  EXPECT_EQ(lfo.FollowerLevel, 0.0);
  EXPECT_FALSE(lfo.FollowerSettingsChanged);
  EXPECT_FALSE(lfo.DetectorSettingsChanged);
  EXPECT_EQ(lfo.Signal.Assignable, 0);
  YDetectorSettings defaults;
  defaults.SetDefaults();
  EXPECT_EQ(lfo.Advanced->Detector.Attack, defaults.Attack);
  // No links and switched off without a notification: the plug-in counted again.
  EXPECT_FALSE(plugin.IsAnyModulatorActive());

  // Still one call of each receiver per change.
  EXPECT_EQ(lfo.Enabled.ValueEvent().GetCallbackCount(), 2);
  lfo.RestoreWhenDisabled = true;
  Link(lfo, plugin, 0);
  Move(targets[0], 0.25);
  Arm(lfo);
  lfo.Enabled.SetNormalized(1.0);
  EXPECT_EQ(targets[0].reads.load(), 1);
  EXPECT_TRUE(plugin.IsAnyModulatorActive());
  Move(targets[0], 0.75);
  targets[0].stores = 0;
  lfo.Enabled.SetNormalized(0.0);
  EXPECT_EQ(targets[0].stores.load(), 1);
  EXPECT_DOUBLE_EQ(targets[0].GetSetting()->GetValue(), 0.25);
  EXPECT_FALSE(plugin.IsAnyModulatorActive());
  Disarm();
}

TEST_F(YLFOTest, WithoutAnInputBusTheAnalysingParametersKeepTheirValues) {
  YAudioPlugin owner;
  owner.SetInputBusCount(0);
  YLFO lfo(owner);
  lfo.PitchModulation.GetSetting()->SetValue(0.4);
  lfo.Advanced = std::make_unique<YLFOAdvancedDetector>();
  lfo.Advanced->Detector.Release = 3.0;
  lfo.CreateParameters();
  EXPECT_EQ(lfo.PitchModulation.GetSetting()->GetValue(), 0.4);
  EXPECT_EQ(NameOf(lfo.PitchModulation), "");
  // The advanced detector is reset only where it can be used.
  EXPECT_EQ(lfo.Advanced->Detector.Release, 3.0);
}

// ---- creation by the plug-in ----

TEST_F(YLFOTest, CreateModulatorsMakesThemInIndexOrder) {
  plugin.SetLegacyModulatorCount(2);
  plugin.CreateModulators(3);
  plugin.CreateModulators(1);  // a later call appends
  ASSERT_EQ(plugin.GetModulatorListCount(), 4);
  EXPECT_EQ(plugin.GetChildCount(), 4);
  const int32_t orderBases[] = {0, 0, 90000, 90000};
  const int32_t shapeVersions[] = {5, 5, 90000, 90000};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    YLFO& lfo = *plugin.GetModulator(i);
    EXPECT_EQ(lfo.Index, i);
    EXPECT_EQ(lfo.OrderBase, orderBases[i]);
    EXPECT_EQ(lfo.Shape.Version, shapeVersions[i]);
    EXPECT_EQ(lfo.Shape.Shape.GetVersion(), shapeVersions[i]);
    EXPECT_FALSE(lfo.IsSuspended());
    // The shape group's four parameters, bound to the modulator's generator.
    EXPECT_EQ(lfo.Shape.GetGenerator(), &lfo.Signal);
    EXPECT_EQ(lfo.Shape.GetOwner(), &plugin);
    EXPECT_EQ(NameOf(lfo.Shape.Shape), "Shape");
    EXPECT_EQ(NameOf(lfo.Shape.CustomMorph), "Custom morph");
    EXPECT_EQ(NameOf(lfo.Shape.StepSequencer), "Step sequencer");
    EXPECT_EQ(NameOf(lfo.Shape.Smoothness), "Smoothness");
    EXPECT_TRUE(lfo.Shape.Name.IsEmpty());
    EXPECT_EQ(lfo.Shape.Groups, 0);
  }
  EXPECT_EQ(plugin.GetModulator(4), nullptr);
  // Not joined to the plug-in's providers: the naming step lists the shape groups itself.
  EXPECT_EQ(plugin.GetParameterProviderCount(), 0);
}

TEST_F(YLFOTest, AttachTakesTheModulatorShapeOptionAndRunsOnce) {
  YAudioPlugin::AutomationTargetOptions options{};
  options[static_cast<size_t>(YAutomationTarget::ModulatorShape)] = 1;
  plugin.SetAutomationTargetOptions(options);
  plugin.CreateModulators(1);
  YLFO& lfo = *plugin.GetModulator(0);
  EXPECT_EQ(lfo.Shape.Groups, YShapeParameters::kGroupPointsRegistered);
  lfo.SetSuspended(true);
  lfo.OrderBase = 90000;
  lfo.Attach();
  EXPECT_FALSE(lfo.IsSuspended());
  EXPECT_EQ(lfo.Shape.Version, 5);
}

TEST_F(YLFOTest, AttachMakesTheEnvelopesADSRSetAutomatable) {
  plugin.CreateModulators(1);
  EXPECT_TRUE(plugin.GetModulator(0)->Envelope.ADSRParameters.Automatable);
}

// Each time parameter of the follower and of the envelope's detector marks its own settings as
// changed, and only those.
TEST_F(YLFOTest, TimeChangesMarkTheirSettingsChanged) {
  plugin.CreateModulators(1);
  YLFO& lfo = *plugin.GetModulator(0);
  struct Case {
    YTimeParameter* time;
    bool follower;
  };
  const Case cases[] = {{&lfo.Follower.Attack, true},  {&lfo.Follower.Release, true},
                        {&lfo.Follower.Hold, true},    {&lfo.Follower.RMSLength, true},
                        {&lfo.Follower.Delay, true},   {&lfo.Envelope.Attack, false},
                        {&lfo.Envelope.Release, false}, {&lfo.Envelope.Hold, false},
                        {&lfo.Envelope.RMSLength, false}};
  for (const Case& c : cases) {
    lfo.FollowerSettingsChanged = false;
    lfo.DetectorSettingsChanged = false;
    const double position = c.time->GetNormalized() < 0.5 ? 0.75 : 0.25;
    c.time->SetNormalized(position);
    c.time->SetCurrentNormalized(position);
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(lfo.FollowerSettingsChanged, c.follower);
    EXPECT_EQ(lfo.DetectorSettingsChanged, !c.follower);
  }
}

TEST_F(YLFOTest, TheModulatorsHearThePluginsNotesInIndexOrder) {
  plugin.CreateModulators(2);
  for (int32_t i = 0; i < 2; ++i) {
    YLFO& lfo = *plugin.GetModulator(i);
    static_cast<YMIDITrigger&>(lfo).Enabled = true;
    static_cast<YMIDITrigger&>(lfo).Phase = 0.25 * (i + 1);
    lfo.Enabled.SetNormalized(1.0);
    lfo.Phase = 0.9;
  }
  EXPECT_TRUE(plugin.ProcessMIDIEvent(0, YMIDIBytes{0x90, 60, 100, 0}));
  EXPECT_EQ(plugin.GetModulator(0)->Phase, 0.25);
  EXPECT_EQ(plugin.GetModulator(1)->Phase, 0.5);
}

// ---- MIDI trigger ----

TEST_F(YLFOTest, TriggerRestartsThePhaseOnlyWhenEnabledAndNotSuspended) {
  struct Case {
    bool enabled, suspended, triggerEnabled;
    double phase;
  };
  const Case cases[] = {
      {true, false, true, 0.125},  // restarts at the trigger's Phase
      {false, false, true, 0.6},   // switched off
      {true, true, true, 0.6},     // suspended
      {true, false, false, 0.6},   // the note does not pass the trigger settings
  };
  for (const Case& c : cases) {
    YLFO lfo(plugin);
    YMIDITrigger& trigger = lfo;
    trigger.Enabled = c.triggerEnabled;
    trigger.Phase = 0.125;
    lfo.Enabled.SetNormalized(c.enabled ? 1.0 : 0.0);
    lfo.SetSuspended(c.suspended);
    lfo.Phase = 0.6;
    YMIDINoteEvent note;
    note.Note = 64;
    note.Kind = YMIDINoteEvent::kNoteOn;
    note.Velocity = 0.5;
    lfo.ProcessNote(note);
    EXPECT_EQ(lfo.Phase, c.phase) << c.enabled << c.suspended << c.triggerEnabled;
  }
}

// ---- activity and modulated parameters ----

TEST_F(YLFOTest, AnyModulatorActiveNeedsEnabledUnsuspendedAndALink) {
  plugin.CreateModulators(2);
  YLFO& first = *plugin.GetModulator(0);
  YLFO& second = *plugin.GetModulator(1);
  EXPECT_FALSE(plugin.IsAnyModulatorActive());
  second.Enabled.SetNormalized(1.0);  // enabled, no link
  EXPECT_FALSE(plugin.IsAnyModulatorActive());
  Link(first, plugin, 0);
  first.Enabled.SetNormalized(1.0);  // the switch's event recounts
  EXPECT_TRUE(plugin.IsAnyModulatorActive());
  first.SetSuspended(true);
  plugin.UpdateModulatorsActive();
  EXPECT_FALSE(plugin.IsAnyModulatorActive());
  Link(second, plugin, 1);
  plugin.UpdateModulatorsActive();
  EXPECT_TRUE(plugin.IsAnyModulatorActive());
  second.Enabled.SetNormalized(0.0);
  EXPECT_FALSE(plugin.IsAnyModulatorActive());
}

TEST_F(YLFOTest, AModulatorsEnabledLinkMakesItsTargetModulated) {
  plugin.CreateModulators(2);
  Link(*plugin.GetModulator(1), plugin, 0);
  Link(*plugin.GetModulator(1), plugin, 1, false);
  EXPECT_TRUE(plugin.IsParameterModulated(&targets[0]));
  EXPECT_FALSE(plugin.IsParameterModulated(&targets[1]));  // its link is off
  EXPECT_FALSE(plugin.IsParameterModulated(&targets[2]));
  EXPECT_FALSE(plugin.IsParameterModulated(nullptr));
}

// ---- restore when disabled ----

TEST_F(YLFOTest, SwitchingOffPutsTheTargetsBackWhereTheyWereAtSwitchingOn) {
  plugin.CreateModulators(1);
  YLFO& lfo = *plugin.GetModulator(0);
  lfo.RestoreWhenDisabled = true;
  YParameterLink& toA = Link(lfo, plugin, 0);
  YParameterLink& toB = Link(lfo, plugin, 1, false);  // its target is not enabled
  YParameterLink& nowhere = Link(lfo, plugin, 99);
  YParameterLink& toD = Link(lfo, plugin, 3);
  ASSERT_EQ(nowhere.GetTargetIndex(), -1);
  Move(targets[0], 0.25);
  Move(targets[1], 0.5);
  Move(targets[3], 0.125);

  Arm(lfo);
  lfo.Enabled.SetNormalized(1.0);
  EXPECT_DOUBLE_EQ(toA.GetBackupValue(), 0.25);
  EXPECT_DOUBLE_EQ(toB.GetBackupValue(), 0.5);
  EXPECT_EQ(nowhere.GetBackupValue(), 0.0);
  EXPECT_DOUBLE_EQ(toD.GetBackupValue(), 0.125);
  EXPECT_EQ(targets[0].stores.load() + targets[0].currents.load(), 0);
  Disarm();

  // The modulation moves A and B; C gets a link while the modulator is on; D's current value moves
  // but its stored value stays.
  Move(targets[0], 0.8);
  Move(targets[1], 0.9);
  YParameterLink& toC = Link(lfo, plugin, 2);
  EXPECT_EQ(toC.GetBackupValue(), -1.0);
  Move(targets[2], 0.7);
  targets[3].SetCurrentNormalized(0.6);

  Arm(lfo);
  lfo.Enabled.SetNormalized(0.0);
  EXPECT_DOUBLE_EQ(targets[0].GetSetting()->GetValue(), 0.25);
  EXPECT_DOUBLE_EQ(targets[0].GetCurrentValue(), 0.25);
  EXPECT_DOUBLE_EQ(targets[1].GetSetting()->GetValue(), 0.9);
  EXPECT_DOUBLE_EQ(targets[2].GetSetting()->GetValue(), 0.7);
  // D's stored value did not change, so its current value is not touched.
  EXPECT_EQ(targets[3].stores.load(), 1);
  EXPECT_EQ(targets[3].currents.load(), 0);
  EXPECT_DOUBLE_EQ(targets[3].GetCurrentValue(), 0.6);
  EXPECT_EQ(targets[1].stores.load() + targets[2].stores.load(), 0);
  for (const ProbeTarget& target : targets) EXPECT_EQ(target.misplaced.load(), 0);

  // The same state delivered again changes nothing.
  Move(targets[0], 0.4);
  for (ProbeTarget& target : targets) target.stores = 0;
  lfo.Enabled.NotifyValueListeners();
  EXPECT_EQ(targets[0].stores.load(), 0);
  EXPECT_DOUBLE_EQ(targets[0].GetSetting()->GetValue(), 0.4);
  Disarm();
}

TEST_F(YLFOTest, WithoutRestoreWhenDisabledTheTargetsStay) {
  plugin.CreateModulators(1);
  YLFO& lfo = *plugin.GetModulator(0);
  YParameterLink& toA = Link(lfo, plugin, 0);
  Move(targets[0], 0.25);
  Arm(lfo);
  lfo.Enabled.SetNormalized(1.0);
  EXPECT_TRUE(lfo.EnabledSeen.load());
  EXPECT_EQ(toA.GetBackupValue(), -1.0);
  Move(targets[0], 0.8);
  targets[0].stores = 0;
  lfo.Enabled.SetNormalized(0.0);
  EXPECT_FALSE(lfo.EnabledSeen.load());
  EXPECT_EQ(targets[0].stores.load(), 0);
  EXPECT_DOUBLE_EQ(targets[0].GetSetting()->GetValue(), 0.8);
  Disarm();
}

TEST_F(YLFOTest, EnabledToggledByTwoThreadsRestoresOncePerChange) {
  plugin.CreateModulators(1);
  YLFO& lfo = *plugin.GetModulator(0);
  lfo.RestoreWhenDisabled = true;
  Link(lfo, plugin, 0);
  Move(targets[0], 0.25);
  Arm(lfo);

  constexpr int32_t kToggles = 2000;
  std::atomic<int32_t> switchedOff{0};
  YProgressWatchdog watchdog("toggles from two threads", {"editor thread", "host thread"});
  const auto toggle = [&](size_t party) {
    for (int32_t i = 0; i < kToggles; ++i) {
      lfo.Enabled.SetNormalized(1.0);
      if (lfo.Enabled.SetNormalized(0.0)) switchedOff.fetch_add(1);
      watchdog.Advance(party);
    }
    watchdog.Done(party);
  };
  std::thread editor(toggle, 0);
  std::thread host(toggle, 1);
  editor.join();
  host.join();
  Disarm();

  // Both threads end switched off: the last change was handled, and every handled switch-on was
  // followed by exactly one restore.
  EXPECT_FALSE(lfo.Enabled.GetValue());
  EXPECT_FALSE(lfo.EnabledSeen.load());
  EXPECT_EQ(targets[0].stores.load(), targets[0].reads.load());
  EXPECT_LE(targets[0].stores.load(), switchedOff.load());
  EXPECT_EQ(targets[0].misplaced.load(), 0);
  EXPECT_DOUBLE_EQ(targets[0].GetSetting()->GetValue(), 0.25);
  EXPECT_FALSE(plugin.IsAnyModulatorActive());
}


// A switch-off puts its targets back after letting the component lock go. Here a target's listener
// waits for the PluginLock, as a MultiParameter's Value does, while the audio thread holds the
// ProcessingLock and the PluginLock and waits for the component lock to write the targets: a
// restore under the component lock would make the two wait for each other.
TEST_F(YLFOTest, SwitchOffRestoresWhileTheAudioThreadWaitsToWriteTheTargetsThreads) {
  plugin.CreateModulators(1);
  YLFO& lfo = *plugin.GetModulator(0);
  lfo.RestoreWhenDisabled = true;
  Link(lfo, plugin, 0);
  Move(targets[0], 0.25);
  lfo.Enabled.SetNormalized(1.0);
  Move(targets[0], 0.8);

  YProgressWatchdog watchdog("a switch-off against the audio thread's target writes", {"switch-off", "audio"});
  struct PluginLockListener : YEventReceiver {
    ~PluginLockListener() override { DisconnectAll(); }
    void OnValue(const YParameterEventArgs&) {
      if (fired++ == 0) run();
    }
    std::function<void()> run;
    int32_t fired = 0;
  } listener;
  std::atomic<bool> audioHolds{false};
  std::thread audio;
  listener.run = [&] {
    audio = std::thread([&] {
      YScopedLock processing(plugin.GetProcessingLock());
      YScopedLock locked(plugin.GetPluginLock());
      audioHolds = true;
      watchdog.Advance(1);
      YScopedLock component(lfo.GetComponentLock());
      watchdog.Advance(1);
    });
    while (!audioHolds.load()) std::this_thread::yield();
    watchdog.Advance(0);
    YScopedLock locked(plugin.GetPluginLock());
    watchdog.Advance(0);
  };
  targets[0].ValueEvent().AddCallback(&listener, &PluginLockListener::OnValue);

  lfo.Enabled.SetNormalized(0.0);
  watchdog.Done(0);
  if (audio.joinable()) audio.join();
  watchdog.Done(1);
  EXPECT_EQ(listener.fired, 1);
  EXPECT_DOUBLE_EQ(targets[0].GetSetting()->GetValue(), 0.25);
}

}  // namespace
