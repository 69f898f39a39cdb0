/*
 * Checks a controller that turns notes into values for a target parameter. MapNote handles key and
 * pitch, and ComputeNoteValue adds the switching and velocity modes, which may also depend on
 * note-on or note-off and on where the target stands. Both return whether the note counts and pass
 * the result through a reference, so the value is read only after a true return. The store tests
 * save and load through StoreNoteController, where the mode travels as a name and an item without
 * a target resets the controller.
 */
#include "model/controllers/YNoteController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"

namespace {

using model_test::CompactText;
using model_test::Parse;
using model_test::ThroughYBX;

class YNoteControllerTest : public model_test::YSystemTest {
 protected:
  // Cutoff is the only parameter added, and the table is rebuilt afterwards, so a load that names
  // it resolves to index 0.
  void SetUp() override {
    YSystemTest::SetUp();
    DefineRangeParameter(cutoff, nullptr, YString("Cutoff"), YString("cutoff"), YTinyString());
    YString prefix;
    plugin.AddParameter(&cutoff, prefix);
    plugin.RebuildParameterTable();
  }

  std::string Saved(YNoteController& controller) {
    YXMLItem root(YString("N"));
    StoreNoteController(controller, YStoreContext{YStoreContext::kSaving, &root});
    return CompactText(root, "N");
  }

  // EXPECT is used because ASSERT needs a function returning void. If the text does not parse, the
  // controller comes back as constructed.
  std::unique_ptr<YNoteController> Loaded(const std::string& xml) {
    auto controller = std::make_unique<YNoteController>(&plugin, 0);
    std::unique_ptr<YXMLItem> tree = Parse(xml);
    EXPECT_NE(tree, nullptr);
    if (tree != nullptr) StoreNoteController(*controller, YStoreContext{0, tree.get()});
    return controller;
  }

  YAudioPluginBase plugin;
  YRangeParameterOf<YValueSetting> cutoff;
};

TEST_F(YNoteControllerTest, ConstructionState) {
  // Index 2 appears as 3 in the names. Shift counts semitones, so its limits of 48 are four
  // octaves either way.
  YNoteController controller(&plugin, 2);
  EXPECT_EQ(controller.GetEnabledParameter().GetDisplayName(YNameForm::Full), YString("3 Enabled"));
  EXPECT_EQ(controller.GetValueParameter().GetDisplayName(YNameForm::Full), YString("3 Value"));
  EXPECT_EQ(controller.GetMaxValueParameter().GetDisplayName(YNameForm::Full), YString("3 MaxValue"));
  EXPECT_EQ(controller.GetShiftParameter().GetDisplayName(YNameForm::Full), YString("3 Shift"));
  EXPECT_EQ(controller.GetShiftParameter().GetSetting()->GetMinimum(), -48);
  EXPECT_EQ(controller.GetShiftParameter().GetSetting()->GetMaximum(), 48);
  EXPECT_EQ(controller.mode, YNoteController::kLogarithmic);
  EXPECT_EQ(controller.note, 48);
  EXPECT_EQ(controller.noteMin, 0);
  EXPECT_EQ(controller.noteMax, 127);
  EXPECT_EQ(controller.targetIndex, -1);
}

TEST_F(YNoteControllerTest, MapNoteFollowsKeyAndPitch) {
  struct Case {
    int32_t mode, noteMin, noteMax;
    bool outOfRange;
    int32_t key;
    double bend;
    bool accepted;
    double expected;
  };
  // Over the full note range, pitch is placed between 20 and 20000 Hz, which is three decades. Key
  // 69 is 440 Hz, so its place is log10(440 / 20) / 3, about 0.447. The linear mode gives (440 -
  // 20) / 19980, about 0.021.
  const double log440 = std::log10(22.0) / 3.0;
  // Mode 0 places the key within its bounds: (60 - 36) / (84 - 36) is 0.5. Key 30 lies below and
  // is refused, unless outOfRangeNotes is set, which holds it at the low end. Mode 1 repeats every
  // octave: key 59 is the twelfth semitone and gives 1, and key 60 starts again at 0. In mode 3,
  // key 60 is halfway between 48 and 72 because equal intervals are equal steps on a logarithmic
  // scale.
  const Case cases[] = {
      {3, 0, 127, false, 69, 0.0, true, log440},
      {2, 0, 127, false, 69, 0.0, true, 420.0 / 19980.0},
      {0, 36, 84, false, 60, 0.0, true, 0.5},
      {0, 36, 84, false, 30, 0.0, false, 0.0},
      {0, 36, 84, true, 30, 0.0, true, 0.0},
      {1, 0, 127, false, 59, 0.0, true, 1.0},
      {1, 0, 127, false, 60, 0.0, true, 0.0},
      // A bend of one semitone up reads as key 70.
      {3, 0, 127, false, 69, 1.0, true, std::log10(440.0 * std::exp2(1.0 / 12.0) / 20.0) / 3.0},
      // A partial range spans its own frequencies: its ends map to 0 and 1.
      {3, 48, 72, false, 72, 0.0, true, 1.0},
      {2, 48, 72, false, 48, 0.0, true, 0.0},
      {3, 48, 72, false, 60, 0.0, true, 0.5},
      // Equal bounds leave no width: the key sits at the low end instead of dividing by zero.
      {0, 60, 60, false, 60, 0.0, true, 0.0},
      {2, 60, 60, false, 60, 0.0, true, 0.0},
      {3, 60, 60, false, 60, 0.0, true, 0.0},
  };
  for (const Case& c : cases) {
    YNoteController controller(&plugin, 0);
    controller.mode = c.mode;
    controller.noteMin = c.noteMin;
    controller.noteMax = c.noteMax;
    controller.outOfRangeNotes = c.outOfRange;
    // MapNote's results lie between 0 and 1 here, so -1 shows up if an accepted note leaves the
    // value unwritten.
    double value = -1.0;
    EXPECT_EQ(controller.MapNote(c.key, c.bend, value), c.accepted) << "mode " << c.mode << " key " << c.key;
    if (c.accepted) { EXPECT_NEAR(value, c.expected, 1e-12) << "mode " << c.mode << " key " << c.key; }
  }
}

TEST_F(YNoteControllerTest, MapNoteScalesBetweenValueAndMaxValue) {
  YNoteController controller(&plugin, 0);
  controller.mode = YNoteController::kKey;
  controller.noteMin = 0;
  controller.noteMax = 100;
  // Value may be above MaxValue, which reverses the direction: 0.8 + 0.25 * (0.2 - 0.8) is 0.65.
  controller.GetValueParameter().WriteLoaded(0.8);
  controller.GetMaxValueParameter().WriteLoaded(0.2);
  double value = 0.0;
  ASSERT_TRUE(controller.MapNote(25, 0.0, value));
  EXPECT_NEAR(value, 0.65, 1e-12);
  controller.GetShiftParameter().GetSetting()->WriteValue(12);
  controller.mode = YNoteController::kLogarithmic;
  // The full note range is restored first, because a partial one would replace the 20 to 20000 Hz
  // scale that the expected number assumes.
  controller.noteMin = 0;
  controller.noteMax = 127;
  controller.GetValueParameter().WriteLoaded(0.0);
  controller.GetMaxValueParameter().WriteLoaded(1.0);
  ASSERT_TRUE(controller.MapNote(57, 0.0, value));  // shifted an octave up: 440 Hz
  EXPECT_NEAR(value, std::log10(22.0) / 3.0, 1e-12);
}

TEST_F(YNoteControllerTest, NoteValuesPerMode) {
  struct Event {
    int32_t key;
    bool on;
    double velocity;
    double target;  // the target's position, < 0 without one
    bool acts;
    double expected;
  };
  struct Case {
    int32_t mode;
    Event events[3];
  };
  // Mode 4 answers only note 60: on gives 0.9 and off gives 0.1. Mode 5 does the same in any
  // octave, so 72 counts and 61 does not. Modes 6 and 7 flip on note-on by the target's position:
  // from 0.1 to 0.9, from 0.9 or the halfway 0.5 to 0.1, and to 0.9 without a target.
  const Case cases[] = {
      {4, {{60, true, 1.0, 0.0, true, 0.9}, {60, false, 0.0, 0.9, true, 0.1}, {72, true, 1.0, 0.1, false, 0.0}}},
      {5, {{72, true, 1.0, 0.0, true, 0.9}, {72, false, 0.0, 0.9, true, 0.1}, {61, true, 1.0, 0.1, false, 0.0}}},
      {6, {{60, true, 1.0, 0.1, true, 0.9}, {60, false, 0.0, 0.9, false, 0.0}, {60, true, 1.0, 0.9, true, 0.1}}},
      {7, {{48, true, 1.0, -1.0, true, 0.9}, {48, true, 1.0, 0.5, true, 0.1}, {61, true, 1.0, 0.1, false, 0.0}}},
      {8, {{10, true, 0.5, 0.0, true, 0.5}, {10, false, 0.25, 0.0, true, 0.3}, {10, true, 1.0, 0.0, true, 0.9}}},
      {9, {{10, true, 0.5, 0.0, true, 0.5}, {10, false, 0.5, 0.0, false, 0.0}, {10, true, 0.0, 0.0, true, 0.1}}},
      {10, {{10, true, 0.5, 0.0, false, 0.0}, {10, false, 0.5, 0.0, true, 0.5}, {10, false, 1.0, 0.0, true, 0.9}}},
  };
  for (const Case& c : cases) {
    YNoteController controller(&plugin, 0);
    controller.mode = c.mode;
    controller.note = 60;
    // Velocity scales between these two bounds: 0.5 gives 0.1 + 0.5 * 0.8 = 0.5, and 0.25 gives
    // 0.3. Mode 8 uses both note-on and note-off, 9 only note-on and 10 only note-off. In mode 9 a
    // note-on with velocity 0 still acts and gives 0.1.
    controller.GetValueParameter().WriteLoaded(0.1);
    controller.GetMaxValueParameter().WriteLoaded(0.9);
    for (const Event& e : c.events) {
      double value = -1.0;
      EXPECT_EQ(controller.ComputeNoteValue(e.key, e.on, e.velocity, 0.0, e.target, value), e.acts)
          << "mode " << c.mode << " key " << e.key << (e.on ? " on" : " off");
      if (e.acts) { EXPECT_NEAR(value, e.expected, 1e-12) << "mode " << c.mode << " key " << e.key; }
    }
  }
  // Velocity modes keep to the note range; pitch modes act on note-ons only.
  YNoteController controller(&plugin, 0);
  controller.mode = YNoteController::kVelocityOn;
  controller.noteMin = 20;
  double value = 0.0;
  EXPECT_FALSE(controller.ComputeNoteValue(10, true, 1.0, 0.0, 0.0, value));
  controller.mode = YNoteController::kKey;
  // The lower bound goes back to 0 so that key 64 can be refused only for being a note-off.
  controller.noteMin = 0;
  EXPECT_FALSE(controller.ComputeNoteValue(64, false, 1.0, 0.0, 0.0, value));
}

TEST_F(YNoteControllerTest, StoreAlwaysWritesTheModeAndRoundTrips) {
  YNoteController controller(&plugin, 0);
  controller.targetName = YString("Cutoff");
  // Mode appears although it is at its default, unlike the other fields, which are left out.
  EXPECT_EQ(Saved(controller), "<N ParameterName=\"Cutoff\" Mode=\"Logarithmic\"/>");

  controller.GetEnabledParameter().SetValue(true);
  controller.GetValueParameter().WriteLoaded(0.25);
  controller.GetMaxValueParameter().WriteLoaded(0.5);
  controller.GetShiftParameter().GetSetting()->WriteValue(-12);
  controller.mode = YNoteController::kSwitchAllOctaves;
  controller.channel = 16;
  controller.note = 61;
  controller.noteMin = 24;
  controller.noteMax = 96;
  controller.outOfRangeNotes = true;
  // Every stored field is off its default here, so a field lost on either path would change the
  // text saved again below. outOfRangeNotes is stored under the key FONR.
  const std::string golden =
      "<N Enabled=\"1\" ParameterName=\"Cutoff\" Value=\"0.25\" MaxValue=\"0.5\" Shift=\"-12\" "
      "Mode=\"Switch (all octaves)\" Channel=\"16\" Note=\"61\" NoteMin=\"24\" NoteMax=\"96\" FONR=\"1\"/>";
  EXPECT_EQ(Saved(controller), golden);
  for (const bool binary : {false, true}) {
    std::unique_ptr<YXMLItem> tree = Parse(golden);
    ASSERT_NE(tree, nullptr);
    if (binary) tree = ThroughYBX(*tree);
    ASSERT_NE(tree, nullptr);
    YNoteController loaded(&plugin, 0);
    StoreNoteController(loaded, YStoreContext{0, tree.get()});
    EXPECT_EQ(loaded.targetIndex, 0);
    EXPECT_EQ(Saved(loaded), golden);
  }
}

TEST_F(YNoteControllerTest, ModeNamesLoad) {
  // Mode names match in any letter case, and an unknown name gives 0, whereas a missing Mode gives
  // the default 3. A Logarithmic attribute decides between 2 and 3, and it wins even when Mode is
  // present.
  const std::pair<const char*, int32_t> cases[] = {
      {R"x(<N ParameterName="Cutoff" Mode="switch (ALL octaves)"/>)x", 7},
      {R"x(<N ParameterName="Cutoff" Mode="Glissando"/>)x", 0},
      {R"x(<N ParameterName="Cutoff" Mode=""/>)x", 0},
      {R"x(<N ParameterName="Cutoff"/>)x", 3},
      {R"x(<N ParameterName="Cutoff" Logarithmic="0"/>)x", 2},
      {R"x(<N ParameterName="Cutoff" Mode="Velocity" Logarithmic="1"/>)x", 3},
  };
  for (const auto& [xml, mode] : cases) EXPECT_EQ(Loaded(xml)->mode, mode) << xml;
  // Without ParameterName the other attributes are not taken: Mode stays at 3 and Note at 48
  // despite the values in the text.
  const auto unassigned = Loaded(R"x(<N Enabled="1" Mode="Key" Note="3"/>)x");
  EXPECT_FALSE(unassigned->IsEnabled());
  EXPECT_EQ(unassigned->mode, 3);
  EXPECT_EQ(unassigned->note, 48);
}

TEST_F(YNoteControllerTest, ListStoreResetsControllersWithoutAChild) {
  YNoteController a(&plugin, 0);
  YNoteController b(&plugin, 1);
  a.targetName = YString("Cutoff");
  YNoteController* list[] = {&a, &b};
  YXMLItem root(YString("L"));
  StoreNoteControllerList(YStoreContext{YStoreContext::kSaving, &root}, list, 2, YString("NoteController"), 0);
  EXPECT_EQ(CompactText(root, "L"), "<L><NoteController0 ParameterName=\"Cutoff\" Mode=\"Logarithmic\"/></L>");
  // These changes come after saving, so the root still has no child for the second controller.
  // Loading then clears its target and returns mode from 9 to 3.
  b.targetName = YString("Cutoff");
  b.mode = 9;
  StoreNoteControllerList(YStoreContext{0, &root}, list, 2, YString("NoteController"), 0);
  EXPECT_EQ(a.targetIndex, 0);
  EXPECT_TRUE(b.targetName.IsEmpty());
  EXPECT_EQ(b.mode, 3);
}

}  // namespace
