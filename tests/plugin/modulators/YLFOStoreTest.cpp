// The stored form of one modulator (StoreModulator) and its switch and links (StoreParameterList):
// golden text trees and their YBX twins, the mode table, the owner's conditions, the keys whose
// rules differ from the plain ones, the resets of the modes not stored, and hostile values.
#include "plugin/modulators/YLFOStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"
#include "model/midi/YArp.h"

namespace {

using YLFO = YAudioPlugin::YLFO;
using model_test::CompactText;
using model_test::Parse;
using model_test::ParseThroughYBX;

// What the owner offers the modulator.
struct Owner {
  // One input bus is the default, so a test that names no owner gets the audio-analysing keys but
  // neither "SideChain" nor "ArpReset" nor "FeedbackChannel".
  int32_t inputs = 1;
  bool arp = false;
  bool feedback = false;
};

// Items that each golden text ends with, even when the modulator is new and nothing in them was
// edited.
const char* const kSignalAndSync = R"(<Signal Assignable="0" STEPPRESET="0"/><Sync Length="2"/>)";

// The head must leave the LFO0 element open: the inner items go between it and the signal and sync
// items, and the closing tag is added here.
std::string WithTail(const std::string& head, const std::string& inner = "") {
  return head + inner + kSignalAndSync + "</LFO0>";
}

// Each test makes a modulator with Make, edits it, and passes it through Save and Load, which wrap
// StoreModulator for the two directions. Save returns a plain string, so the text outlives the
// modulator it came from. The fixture holds one plug-in at a time, and tests that compare a copy
// rely on that text alone.
class YLFOStoreTest : public model_test::YSystemTest {
 protected:
  void TearDown() override {
    // Members of a fixture are destroyed only after TearDown, so without this the plug-in would
    // outlive the base class's clean-up.
    plugin.reset();
    model_test::YSystemTest::TearDown();
  }

  // A plug-in with one modulator at the rate 0.1, made for the owner's conditions.
  YLFO& Make(Owner owner = {}) {
    // Replaces the plug-in of an earlier call, which destroys its modulator too: a reference
    // returned before must not be used after the next Make.
    plugin = std::make_unique<YAudioPlugin>();
    // The owner's conditions are set before CreateModulators, because the modulator defines its
    // parameters according to the input buses it finds while it is made.
    plugin->SetInputBusCount(owner.inputs);
    plugin->SetFeedbackChannelsEnabled(owner.feedback);
    if (owner.arp) plugin->SetArpeggiator(std::make_unique<YArp>(plugin.get()));
    plugin->CreateModulators(1);
    YLFO& lfo = *plugin->GetModulator(0);
    // 0.1 is the rate a load falls back to, so "Frequency" stays out of the golden texts; the
    // defined default of 1 would not match it.
    lfo.Frequency.GetSetting()->SetValue(0.1);
    return lfo;
  }

  static std::string Save(YLFO& lfo) {
    YXMLItem item(YString("LFO0"));
    StoreModulator(lfo, model_test::Saving(item));
    return CompactText(item, "LFO0");
  }
  // Loads the text, straight or through YBX.
  static void Load(YLFO& lfo, const std::string& xml, bool throughYBX = false) {
    std::unique_ptr<YXMLItem> root = throughYBX ? ParseThroughYBX(xml) : Parse(xml);
    ASSERT_NE(root, nullptr) << xml;
    StoreModulator(lfo, model_test::Loading(*root));
  }

  // Before plugin: the plug-in's table points at them until it goes.
  std::vector<std::unique_ptr<YRangeParameterOf<>>> hostileTargets;
  std::unique_ptr<YAudioPlugin> plugin;
};

// Reads the stored setting, not the current value that processing follows, so a check through this
// helper says nothing about whether a load was committed.
double Value(const YRangeParameter& p) { return p.GetSetting()->GetValue(); }

// Each case is checked twice: a new modulator must save exactly the golden text, and a modulator
// with other values must save it again after loading it, from text and from YBX.
TEST_F(YLFOStoreTest, ANewNormalModulatorSavesOnlyItsModeAndTheAlwaysWrittenItems) {
  struct Case {
    const char* what;
    Owner owner;
    bool rangesEnabled;
    bool arpReset;
    std::string golden;
  };
  const Case cases[] = {
      {"no input", {0}, true, false, WithTail(R"(<LFO0 Mode="Normal">)")},
      {"ranges off", {0}, false, false, WithTail(R"(<LFO0 Mode="Normal" ParameterRangesEnabled="0">)")},
      {"an input bus", {1}, true, false, WithTail(R"(<LFO0 Mode="Normal">)", "<Envelope/>")},
      {"an arpeggiator without restart", {0, true}, true, false, WithTail(R"(<LFO0 Mode="Normal">)")},
      {"an arpeggiator with restart",
       {0, true},
       true,
       true,
       WithTail(R"(<LFO0 Mode="Normal">)", R"(<MIDIReset ArpReset="1"/>)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YLFO& lfo = Make(c.owner);
    lfo.SetParameterRangesEnabled(c.rangesEnabled);
    lfo.ArpReset = c.arpReset;
    EXPECT_EQ(Save(lfo), c.golden);
    for (bool ybx : {false, true}) {
      // This ends the life of lfo, which is why the loop works from the case's values and golden
      // text only.
      YLFO& copy = Make(c.owner);
      // The copy starts with a different mode and the opposite ArpReset, so a load that skipped
      // them would show. With an arpeggiator, a missing "ArpReset" key must switch it off; without
      // one the value stays but is not saved.
      copy.Mode = YLFOMode::Pitch;
      copy.ArpReset = !c.arpReset;
      // The golden tree names no "Parameter" item: loaded ranges stay off, so only compare them off.
      Load(copy, c.golden, ybx);
      copy.SetParameterRangesEnabled(c.rangesEnabled);
      EXPECT_EQ(Save(copy), c.golden) << (ybx ? "YBX" : "text");
    }
  }
}

// The text is matched without regard to case, and unknown, empty or missing texts give Normal.
// "envelope" means the follower and "MIDI Envelope" the envelope. The "Enabled" key of the
// Envelope item outranks the text: 1 turns Pitch into Follower, 0 turns Random into Normal.
TEST_F(YLFOStoreTest, ModeTextsAndTheFollowerSwitchChooseTheMode) {
  struct Case {
    const char* xml;
    YLFOMode mode;
  };
  const Case cases[] = {
      {R"(<LFO0 Mode="envelope"/>)", YLFOMode::Follower},
      {R"(<LFO0 Mode="ENVELOPE"/>)", YLFOMode::Follower},
      {R"(<LFO0 Mode="MIDI Envelope"/>)", YLFOMode::Envelope},
      {R"(<LFO0 Mode="random"/>)", YLFOMode::Random},
      {R"(<LFO0 Mode="Sine"/>)", YLFOMode::Normal},
      {R"(<LFO0 Mode=""/>)", YLFOMode::Normal},
      {R"(<LFO0/>)", YLFOMode::Normal},
      {R"(<LFO0 Mode="Pitch"><Envelope Enabled="1"/></LFO0>)", YLFOMode::Follower},
      {R"(<LFO0 Mode="Random"><Envelope Enabled="0"/></LFO0>)", YLFOMode::Normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    YLFO& lfo = Make();
    // Pitch is not the expected result of any case, so a load that left the mode alone would fail.
    lfo.Mode = YLFOMode::Pitch;
    Load(lfo, c.xml);
    EXPECT_EQ(lfo.Mode, c.mode);
  }
}

// Keys that analyse audio keep their values without an input bus; "SideChain" needs two buses.
TEST_F(YLFOStoreTest, OwnerConditionsDecideWhichKeysAreRead) {
  // One text with a key for each condition. The values differ from those planted before the load,
  // so read and skipped keys can be told apart.
  const std::string stored =
      R"(<LFO0 Mode="Envelope" SideChain="1" PitchModulation="0.9" TransientMode="Basic">)"
      R"(<Envelope Attack="0.5" FollowerMode="Direct" FeedbackChannel="3"/>)"
      R"(<MIDIReset ArpReset="1"/><Pitch Speed="0.2"/></LFO0>)";
  struct Case {
    Owner owner;
    bool read;       // the keys marked for inputs
    bool sideChain;  // "SideChain" read
    bool arpReset;   // "ArpReset" read
    bool feedback;   // "FeedbackChannel" read
  };
  // The conditions combine: the first owner has feedback channels switched on, yet
  // "FeedbackChannel" is not read because there is no input bus, while "ArpReset" needs only the
  // arpeggiator.
  const Case cases[] = {
      {{0, true, true}, false, false, true, false},
      {{1}, true, false, false, false},
      {{1, false, true}, true, false, false, true},
      {{2, true}, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner.inputs);
    YLFO& lfo = Make(c.owner);
    // Planted values that differ from the stored text and from the defaults, so three outcomes
    // stay distinct. Pitch.Speed, for example, ends at 0.3 if untouched and at 0.75 if reset.
    lfo.Follower.Attack.WriteLoaded(0.25);
    lfo.PitchModulation.WriteLoaded(0.5);
    lfo.TransientMode = 3;
    lfo.FeedbackChannel = 7;
    lfo.Pitch.Speed.WriteLoaded(0.3);
    lfo.Envelope.TriggerSource = 0;
    lfo.Envelope.ThresholdOn.WriteLoaded(-10.0);
    Load(lfo, stored);
    EXPECT_EQ(lfo.Mode, YLFOMode::Follower);
    EXPECT_DOUBLE_EQ(Value(lfo.Follower.Attack), c.read ? 0.5 : 0.25);
    // The stored "Direct" is index 3. When the key is skipped the mode stays Logarithmic, which it
    // had from the start.
    EXPECT_EQ(lfo.Follower.FollowerMode, c.read ? 3 : static_cast<int32_t>(YLFOFollowerMode::Logarithmic));
    EXPECT_DOUBLE_EQ(Value(lfo.PitchModulation), c.read ? 0.9 : 0.5);
    EXPECT_EQ(lfo.TransientMode, c.read ? 1 : 3);
    // The modulator starts without an advanced detector, and this load creates one only when the
    // input keys are read.
    EXPECT_EQ(lfo.Advanced != nullptr, c.read);
    EXPECT_EQ(lfo.FeedbackChannel, c.feedback ? 3 : 7);
    // The pitch mode is not the stored one: with inputs it is reset, without it keeps its value.
    EXPECT_DOUBLE_EQ(Value(lfo.Pitch.Speed), c.read ? 0.75 : 0.3);
    // The envelope is reset either way, its audio trigger only with inputs.
    EXPECT_EQ(lfo.Envelope.TriggerSource, c.read ? 1 : 0);
    EXPECT_DOUBLE_EQ(Value(lfo.Envelope.ThresholdOn), c.read ? -40.0 : -10.0);
    EXPECT_EQ(lfo.SideChain.GetValue(), c.sideChain);
    EXPECT_EQ(lfo.ArpReset, c.arpReset);
  }
}

// Each case edits a new modulator, saves it and searches the whole text, so an absent key must not
// appear under any item, not just the one being edited.
TEST_F(YLFOStoreTest, KeysWithTheirOwnSaveRules) {
  struct Case {
    const char* what;
    Owner owner;
    std::function<void(YLFO&)> edit;
    const char* present;  // must be in the saved text
    const char* absent;   // must not be (null: nothing checked)
  };
  const Case cases[] = {
      {"note range top at 127", {}, [](YLFO& l) { l.Mode = YLFOMode::Envelope; }, "ActionOff=\"Stop single\"",
       "MIDINoteMax"},
      {"note range top below 127", {},
       [](YLFO& l) {
         l.Mode = YLFOMode::Envelope;
         // The top note is written only when it is below 127, the value a missing key loads as.
         l.Envelope.MIDINoteMax = 100;
       },
       "MIDINoteMax=\"100\"", nullptr},
      {"follower projection on", {},
       [](YLFO& l) {
         l.Mode = YLFOMode::Follower;
         // Projection is stored by its exception: on leaves the key out, off writes 0. This agrees
         // with the load, where a missing key means on.
         l.Follower.Project = true;
       },
       "FollowerMode", "Project"},
      {"follower projection off", {}, [](YLFO& l) { l.Mode = YLFOMode::Follower; }, "Project=\"0\"", nullptr},
      {"envelope projection on", {},
       [](YLFO& l) {
         l.Mode = YLFOMode::Envelope;
         l.Envelope.Project = true;
       },
       "<AudioEnvelope Threshold=\"Audio\" ReleaseTimeMode=\"Manual\">", "Project"},
      {"random projection on", {},
       [](YLFO& l) {
         l.Mode = YLFOMode::Random;
         l.Randomizer.Project = true;
       },
       "<Random Mode=\"Smooth\"/>", "Project"},
      {"band-pass at 1000 Hz", {},
       [](YLFO& l) {
         l.Mode = YLFOMode::Follower;
         // The parameter holds hertz but the file holds the base-10 logarithm: log10(1000) = 3.
         // BandPassMax was not edited, so its key is left out.
         l.Follower.BandPassMin.WriteLoaded(1000.0);
       },
       "BandPassMin=\"3\"", "BandPassMax"},
      {"pitch definitions' defaults", {}, [](YLFO& l) { l.Mode = YLFOMode::Pitch; },
       R"(<Pitch MaxFrequencyRec="3" Stabilization="0.01" Speed="0.75" Threshold="0.1"/>)", "MinFrequency"},
      {"pitch limit 100 Hz", {},
       [](YLFO& l) {
         l.Mode = YLFOMode::Pitch;
         // Unlike the band-pass limits, this parameter itself holds the logarithm, so 2, meaning
         // 100 Hz, is written unchanged.
         l.Pitch.MinFrequency.WriteLoaded(2.0);
       },
       "<Pitch MinFrequency=\"2\"", nullptr},
      {"no trigger source without inputs", {0}, [](YLFO& l) { l.Mode = YLFOMode::Envelope; }, "<AudioEnvelope Project",
       "Threshold"},
      {"feedback channel in every mode", {1, false, true}, [](YLFO& l) { l.FeedbackChannel = 2; },
       "<Envelope FeedbackChannel=\"2\"/>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YLFO& lfo = Make(c.owner);
    c.edit(lfo);
    const std::string saved = Save(lfo);
    // The saved text is added to the failure message because a substring check alone would not
    // show what was written instead.
    EXPECT_NE(saved.find(c.present), std::string::npos) << saved;
    if (c.absent != nullptr) {
      EXPECT_EQ(saved.find(c.absent), std::string::npos) << saved;
    }
  }
}

// A key missing from a stored item loads a default that can differ from the one the parameter is
// defined with, which is why the second kind must be written when saving.
TEST_F(YLFOStoreTest, MissingAndSpecialValuesLoadTheirDefaults) {
  YLFO& lfo = Make();
  // Moved off the load defaults first, so that the checks prove the missing keys were given values
  // and not just left alone.
  lfo.Envelope.MIDINoteMax = 60;
  lfo.Envelope.ActionOff = 0;
  lfo.Envelope.TriggerSource = 0;
  lfo.Envelope.Project = false;
  Load(lfo, R"(<LFO0 Mode="MIDI Envelope"><MIDIEnvelope/>)"
            R"(<AudioEnvelope BandPassMin="1.30103" BandPassMax="3"/></LFO0>)");
  EXPECT_EQ(lfo.Envelope.MIDINoteMax, 127);
  EXPECT_EQ(lfo.Envelope.ActionOff, 4);
  EXPECT_EQ(lfo.Envelope.TriggerSource, 1);
  EXPECT_TRUE(lfo.Envelope.Project);
  // 10 to the power 1.30103 is about 20.0000002, so a plain conversion would fail this exact
  // comparison.
  EXPECT_EQ(Value(lfo.Envelope.BandPassMin), 20.0);  // exactly, not 19.99999
  EXPECT_NEAR(Value(lfo.Envelope.BandPassMax), 1000.0, 1e-9);

  // An empty text is not the same as a missing key: empty gives source 0, missing gave 1 in the
  // load before.
  Load(lfo, R"(<LFO0 Mode="MIDI Envelope"><AudioEnvelope Threshold=""/></LFO0>)");
  EXPECT_EQ(lfo.Envelope.TriggerSource, 0);

  Load(lfo, R"(<LFO0 Mode="Pitch"><Pitch MinFrequency="2"/></LFO0>)");
  EXPECT_DOUBLE_EQ(Value(lfo.Pitch.MinFrequency), 2.0);  // 100 Hz
  // The default is log10(20000), the upper limit in the same logarithmic form as the value 2
  // above.
  EXPECT_NEAR(Value(lfo.Pitch.MaxFrequencyRec), 4.301029995663981, 1e-12);
  EXPECT_EQ(Value(lfo.Pitch.Stabilization), 0.0);
  // A missing "Speed" loads 1, although a reset gives 0.75. A modulator at 0.75 must therefore
  // write the key, or its speed would change on the next load.
  EXPECT_EQ(Value(lfo.Pitch.Speed), 1.0);
  EXPECT_EQ(Value(lfo.Pitch.Threshold), 0.0);
  EXPECT_EQ(lfo.Pitch.FFTSize.GetSetting()->GetValue(), 12);
}

TEST_F(YLFOStoreTest, WithoutAnInputTheAudioTriggerKeysAreNotRead) {
  YLFO& lfo = Make({0});
  // Each of these three differs from what the text asks for, so an unchanged value proves that its
  // key was skipped.
  lfo.Envelope.TriggerSource = 1;
  lfo.Envelope.ThresholdOn.WriteLoaded(-10.0);
  lfo.Envelope.ReleaseTimeMode = 2;
  Load(lfo, R"(<LFO0 Mode="MIDI Envelope"><AudioEnvelope Threshold="MIDI" ThresholdOn="-5" ReleaseTimeMode="Opto" )"
            R"(PhaseShift="0.5"/></LFO0>)");
  EXPECT_EQ(lfo.Envelope.TriggerSource, 1);
  EXPECT_DOUBLE_EQ(Value(lfo.Envelope.ThresholdOn), -10.0);
  EXPECT_EQ(lfo.Envelope.ReleaseTimeMode, 2);
  EXPECT_DOUBLE_EQ(Value(lfo.Envelope.PhaseShift), 0.5);  // not an audio key
}

TEST_F(YLFOStoreTest, ACustomShapeIsReadOnlyForACustomCurve) {
  YLFO& lfo = Make();
  lfo.Mode = YLFOMode::Follower;
  // A new modulator has no advanced detector, so it must be made here before its curve and shape
  // can be edited.
  lfo.Advanced = std::make_unique<YLFOAdvancedDetector>(*plugin);
  lfo.Advanced->Detector.AttackMode = static_cast<int32_t>(YDetectorCurve::Custom);
  // The shape starts with two points; this third one marks a shape that was really read.
  lfo.Advanced->Follower.CustomAttackShape.AddPoint(0.5, 2.0);
  const std::string saved = Save(lfo);
  ASSERT_NE(saved.find("<CustomAttackShape"), std::string::npos) << saved;
  // The release curve was not set to Custom, so its shape is not written at all.
  EXPECT_EQ(saved.find("<CustomReleaseShape"), std::string::npos) << saved;

  for (const char* mode : {"Custom", "Fast"}) {
    SCOPED_TRACE(mode);
    std::string xml = saved;
    const std::string from = "AttackMode=\"Custom\"";
    // Only the mode is exchanged and the shape item stays in the text. With "Fast" the stored
    // point must therefore be ignored, which leaves the two default points. If the key were not
    // found, replace would throw.
    xml.replace(xml.find(from), from.size(), std::string("AttackMode=\"") + mode + "\"");
    YLFO& copy = Make();
    Load(copy, xml);
    ASSERT_NE(copy.Advanced, nullptr);
    EXPECT_EQ(copy.Advanced->Follower.CustomAttackShape.GetPointCount(), std::string(mode) == "Custom" ? 3 : 2);
  }
}

// Values of all the other modes are moved off their defaults, then a Random state is loaded.
// Follower, envelope trigger and pitch detection settings go back to their defaults, while the FFT
// size, the ADSR edit settings and the MIDI channel and note range survive. The default owner has
// an input bus, without which the audio settings would not be reset.
TEST_F(YLFOStoreTest, AStoredRandomModulatorResetsTheOtherModesButKeepsTheirKeptSettings) {
  YLFO& lfo = Make();
  lfo.Follower.Attack.WriteLoaded(0.5);
  lfo.Follower.FollowerMode = 2;
  lfo.PitchModulation.WriteLoaded(0.5);
  lfo.TransientMode = 2;
  lfo.Advanced = std::make_unique<YLFOAdvancedDetector>(*plugin);
  lfo.Advanced->Detector.Attack = 0.3;
  lfo.Envelope.ActionOn = 2;
  lfo.Envelope.ThresholdOn.WriteLoaded(-10.0);
  lfo.Envelope.ADSR.EditSettings[YADSRParameter::Attack] = 0.7;
  lfo.Envelope.MIDIChannel = 5;
  lfo.Envelope.MIDINoteMin = 10;
  lfo.Envelope.MIDINoteMax = 20;
  lfo.Pitch.Speed.WriteLoaded(0.2);
  lfo.Pitch.AutoTuneEnable = true;
  lfo.Pitch.FFTSize.GetSetting()->SetValue(10);
  lfo.Pitch.PitchDetectionMode.GetSetting()->SetIndex(2);

  Load(lfo, R"(<LFO0 Mode="Random"><Random Mode="Steps"/></LFO0>)");
  EXPECT_EQ(lfo.Mode, YLFOMode::Random);
  // "Steps" is index 1, which shows that the stored mode's own item is read and not reset with the
  // others.
  EXPECT_EQ(lfo.Randomizer.RandomMode, 1);
  EXPECT_DOUBLE_EQ(Value(lfo.Follower.Attack), 0.01);
  EXPECT_EQ(lfo.Follower.FollowerMode, 0);
  EXPECT_TRUE(lfo.Follower.Project);
  EXPECT_EQ(Value(lfo.PitchModulation), 0.0);
  EXPECT_EQ(lfo.TransientMode, 0);
  // The advanced detector object is kept and its settings are reset, so a pointer check alone
  // would not notice a missed reset.
  EXPECT_DOUBLE_EQ(lfo.Advanced->Detector.Attack, 0.001);
  EXPECT_EQ(lfo.Envelope.ActionOn, 0);
  EXPECT_DOUBLE_EQ(Value(lfo.Envelope.ThresholdOn), -40.0);
  EXPECT_DOUBLE_EQ(Value(lfo.Pitch.Speed), 0.75);
  EXPECT_FALSE(lfo.Pitch.AutoTuneEnable);
  EXPECT_EQ(lfo.Pitch.PitchDetectionMode.GetSetting()->GetValue(), 0);
  // Kept:
  EXPECT_EQ(lfo.Pitch.FFTSize.GetSetting()->GetValue(), 10);
  // The MIDI envelope's settings are kept even though ActionOn and ThresholdOn of the same group
  // were reset.
  EXPECT_DOUBLE_EQ(lfo.Envelope.ADSR.EditSettings[YADSRParameter::Attack], 0.7);
  EXPECT_EQ(lfo.Envelope.MIDIChannel, 5);
  EXPECT_EQ(lfo.Envelope.MIDINoteMin, 10);
  EXPECT_EQ(lfo.Envelope.MIDINoteMax, 20);
}

// The mere presence of a "Parameter" item switches the ranges on, even if it is empty, and its
// absence switches them off; an explicit 0 wins over a present item.
TEST_F(YLFOStoreTest, ParameterRangesFollowTheStoredLinks) {
  struct Case {
    const char* xml;
    bool enabled;
  };
  const Case cases[] = {
      {R"(<LFO0/>)", false},
      {R"(<LFO0><Parameter/></LFO0>)", true},
      {R"(<LFO0 ParameterRangesEnabled="0"><Parameter/></LFO0>)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    YLFO& lfo = Make();
    // Starts from the opposite state, so each case needs the load to change it.
    lfo.SetParameterRangesEnabled(!c.enabled);
    Load(lfo, c.xml);
    EXPECT_EQ(lfo.GetParameterRangesEnabled(), c.enabled);
  }
}

TEST_F(YLFOStoreTest, LoadingLeavesTheModulatorReadyForProcessing) {
  YLFO& lfo = Make();
  // Puts the modulator and the plug-in in the state a load has to clear: busy, suspended, and with
  // no automation waiting to be applied.
  lfo.SetBusy(true);
  lfo.SetSuspended(true);
  plugin->applyPendingAutomation.store(false);
  Load(lfo, R"(<LFO0 Frequency="2.5" Mode="Pitch"><Pitch PitchDetectionMode="loudest FREQUENCY"/></LFO0>)");
  EXPECT_FALSE(lfo.IsBusy());
  EXPECT_FALSE(lfo.IsSuspended());
  EXPECT_TRUE(plugin->applyPendingAutomation.load());
  // Reads the current value on purpose: a load that changed only the setting would leave
  // processing at the old rate.
  EXPECT_DOUBLE_EQ(lfo.Frequency.GetCurrentValue(), 2.5);  // committed
  // Enumeration texts are matched without regard to case here too, giving index 2.
  EXPECT_EQ(lfo.Pitch.PitchDetectionMode.GetSetting()->GetValue(), 2);
}

// Every mode, with settings away from their defaults, saves the same text again after a load.
TEST_F(YLFOStoreTest, SaveLoadSaveGivesTheSameTextInEveryMode) {
  for (int32_t mode = 0; mode < 5; ++mode) {
    SCOPED_TRACE(mode);
    // Two buses, an arpeggiator and feedback channels meet the conditions of "SideChain",
    // "ArpReset" and "FeedbackChannel" together, so none of these keys is dropped.
    const Owner owner{2, true, true};
    YLFO& lfo = Make(owner);
    lfo.Mode = static_cast<YLFOMode>(mode);
    lfo.Frequency.GetSetting()->SetValue(3.0);
    lfo.RestoreWhenDisabled = true;
    lfo.PhaseSyncGroup = 2;
    lfo.SideChain.SetValue(true);
    lfo.ArpReset = true;
    // The qualified name picks the member of the MIDI trigger base class.
    lfo.YMIDITrigger::NoteOff = true;
    lfo.FeedbackChannel = 1;
    lfo.Follower.Release.WriteLoaded(0.4);
    // Stored as a logarithm, so this value also tests that converting to the file's form and back
    // yields the same text.
    lfo.Follower.BandPassMax.WriteLoaded(5000.0);
    lfo.TransientModulation.WriteLoaded(0.25);
    lfo.Envelope.ActionOn = 3;
    lfo.Envelope.MIDINoteMax = 90;
    lfo.Envelope.ThresholdOff.WriteLoaded(-30.0);
    lfo.Randomizer.TrueRandom = true;
    lfo.Randomizer.Speed.WriteLoaded(2.0);
    lfo.Pitch.Shift.Octaves.GetSetting()->SetValue(-2);
    lfo.Pitch.PitchDetectionMode.GetSetting()->SetIndex(1);
    const std::string first = Save(lfo);
    // These keys must be written in every mode. Without this check, a key lost in both saves would
    // still give two equal texts.
    for (const char* key : {"Frequency=\"3\"", "RestoreWhenDisabled=\"1\"", "PhaseSyncGroup=\"2\"", "SideChain=\"1\"",
                            "ArpReset=\"1\"", "FeedbackChannel=\"1\""}) {
      EXPECT_NE(first.find(key), std::string::npos) << key << " in " << first;
    }
    for (bool ybx : {false, true}) {
      YLFO& copy = Make(owner);
      Load(copy, first, ybx);
      // Compares texts rather than members, because settings of the modes not stored are reset by
      // the load and may differ from those of the first modulator.
      EXPECT_EQ(Save(copy), first) << (ybx ? "YBX" : "text");
    }
  }
}

// Integers are kept as read and only their users limit them; a non-finite double loads the default.
TEST_F(YLFOStoreTest, HostileValuesLoadAndTheSetUpLimitsThemAtUse) {
  // NaN tests the fallback to the defaults; 1e6 and -5 lie outside the allowed ranges on either
  // side.
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), 1e6, -5.0};
  for (const double x : values) {
    SCOPED_TRACE(x);
    // Built as doubles, as a binary state holds them (a text state has no NaN number).
    YXMLItem item(YString("LFO0"));
    const auto set = [](YXMLItem& at, const char* key, const YVariant& value) {
      at.SetAttribute(YHashedName(YString(key)), value);
    };
    for (const char* key : {"Frequency", "PhaseSyncGroup"}) set(item, key, YVariant(x));
    set(item, "Mode", YVariant(YString("Pitch")));
    set(item.GetSubitem(YString("Envelope")), "FeedbackChannel", YVariant(x));
    YXMLItem& pitch = item.GetSubitem(YString("Pitch"));
    for (const char* key : {"ShiftOctaves", "ShiftSemitones", "FFTSize", "Speed", "MinFrequency"}) {
      set(pitch, key, YVariant(x));
    }

    // The input bus and the feedback channels are both needed, or "FeedbackChannel" would be
    // skipped and the value never tested.
    YLFO& lfo = Make({1, false, true});
    plugin->SetSampleRate(48000.0);
    StoreModulator(lfo, model_test::Loading(item));
    const bool finite = std::isfinite(x);
    // Converting NaN to an integer is undefined in C++, so the expected 0 is chosen without a
    // cast.
    const int32_t integer = finite ? static_cast<int32_t>(x) : 0;
    EXPECT_EQ(lfo.PhaseSyncGroup, integer);
    EXPECT_EQ(lfo.FeedbackChannel, integer);
    EXPECT_EQ(lfo.Pitch.FFTSize.GetSetting()->GetValue(), finite ? integer : 12);
    EXPECT_EQ(lfo.Pitch.Shift.Octaves.GetSetting()->GetValue(), integer);
    const double rate = lfo.Frequency.GetSetting()->GetValue();
    // Both comparisons are false for NaN, so this also proves that the rate is a number. 1e6 and
    // -5 must have been limited on loading, unlike the integers.
    EXPECT_TRUE(rate >= 0.001 && rate <= 100.0) << rate;
    if (!finite) {
      EXPECT_EQ(rate, 0.1);
    }
    for (const YRangeParameter* p : {static_cast<const YRangeParameter*>(&lfo.Pitch.Speed),
                                     static_cast<const YRangeParameter*>(&lfo.Pitch.MinFrequency)}) {
      const YValueSetting& s = *p->GetSetting();
      EXPECT_TRUE(s.GetValue() >= s.GetMinimum() && s.GetValue() <= s.GetMaximum()) << s.GetValue();
    }
    // The set-up sizes the pitch analyser from the FFT size limited to 2^8 ... 2^14 samples.
    lfo.Setup();
    ASSERT_NE(lfo.Pitch.Analyzer, nullptr);
    // The FFT size was kept as 1e6 or -5 above, so the limits checked here can only come from the
    // set-up.
    const int32_t frame = lfo.Pitch.Analyzer->GetGeometry().frameSize;
    EXPECT_GE(frame, 256);
    EXPECT_LE(frame, 16384);

    // Three blocks through the whole block processing with one enabled link: the target stays
    // within 0 ... 1 whatever was stored.
    auto& target = *hostileTargets.emplace_back(std::make_unique<YRangeParameterOf<>>());
    target.GetSetting()->SetRange(0.0, 1.0);
    DefineRangeParameter(target, nullptr, YString("T"), YString("T"), YTinyString());
    target.SetFlag(YParameterFlag::Automatable, true);
    YString prefix;
    plugin->AddParameter(&target, prefix);
    // The table has to be rebuilt after adding the target, before its row and key are looked up.
    plugin->RebuildParameterTable();
    const int32_t row = plugin->FindParameterIndexFast(&target);
    ASSERT_GE(row, 0);
    auto* link = new YParameterLink(plugin.get());
    // The link finds its target by name, so the key has to be set before ResolveTarget is called.
    link->SetParameterName(plugin->GetParameterKey(row));
    link->ResolveTarget();
    link->SetRangeMode(4);
    link->SetBaseValue(0.0);
    link->SetMaxValue(1.0);
    lfo.GetLinks().Append(link);
    lfo.Enabled.SetNormalized(1.0);
    std::vector<float> signal(256);
    for (int32_t block = 0; block < 3; ++block) {
      for (size_t i = 0; i < signal.size(); ++i) {
        // The sine runs on across blocks: block 1 starts at sample 256, where block 0 stopped, so
        // the follower and pitch detector see no jump.
        signal[i] = static_cast<float>(0.5 * std::sin(0.03 * static_cast<double>(block * 256 + static_cast<int32_t>(i))));
      }
      const float* channels[1] = {signal.data()};
      lfo.ProcessBlock(channels, 256, 1);
      const double value = target.GetNormalized();
      // A NaN that got through the processing would fail here as well, since it satisfies neither
      // comparison.
      EXPECT_TRUE(value >= 0.0 && value <= 1.0) << value;
    }
  }
}

TEST_F(YLFOStoreTest, TheParameterListKeepsTheSwitchAndTheLinks) {
  YLFO& lfo = Make();
  YXMLItem item(YString("LFO0"));
  lfo.StoreParameterList(model_test::Saving(item));
  EXPECT_EQ(CompactText(item, "LFO0"), "<LFO0/>");

  lfo.GetLinks().Append(new YParameterLink(plugin.get()));
  lfo.Enabled.SetNormalized(1.0);
  lfo.StoreParameterList(model_test::Saving(item));
  // rfind with position 0 can match only at the start, so this tests a prefix; the link's own
  // attributes after it are left open.
  EXPECT_EQ(CompactText(item, "LFO0").rfind(R"(<LFO0 Enabled="1"><Parameter)", 0), 0u) << CompactText(item, "LFO0");

  for (bool ybx : {false, true}) {
    YLFO& copy = Make();
    // Two links already present must be replaced by the one stored link: a load that appended
    // would end with three.
    copy.GetLinks().Append(new YParameterLink(plugin.get()));
    copy.GetLinks().Append(new YParameterLink(plugin.get()));
    std::unique_ptr<YXMLItem> root = ybx ? model_test::ThroughYBX(item) : Parse(CompactText(item, "LFO0"));
    ASSERT_NE(root, nullptr);
    copy.StoreParameterList(model_test::Loading(*root));
    EXPECT_TRUE(copy.Enabled.GetValue());
    EXPECT_EQ(copy.GetLinks().Count(), 1);
    // An item without the switch and without links must clear both, not leave the values from the
    // load before.
    YXMLItem empty(YString("LFO0"));
    copy.StoreParameterList(model_test::Loading(empty));
    EXPECT_FALSE(copy.Enabled.GetValue());
    EXPECT_EQ(copy.GetLinks().Count(), 0);
  }
}

}  // namespace
