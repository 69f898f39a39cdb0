/*
 * Checks a controller that aims at a host parameter and maps a position between -1 and 1 onto a
 * value between 0 and 1. The fixture registers a single target, which loading finds by its stored
 * name and turns into a table index. StoreMIDIController runs both ways, saving under kSaving and
 * loading with flags of 0, so the store tests compare the saved text and then load it into a fresh
 * controller. The last test feeds damaged items through the same path and checks that whatever
 * loads still maps to a finite value.
 */
#include "model/controllers/YMIDIController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"

namespace {

using model_test::CompactText;
using model_test::Parse;
using model_test::ThroughYBX;

// A plug-in whose host table holds one parameter, "Gain", for the controllers to target.
class YMIDIControllerTest : public model_test::YSystemTest {
 protected:
  // The table is rebuilt after Gain has been added, so that the load tests can find it there at
  // index 0.
  void SetUp() override {
    YSystemTest::SetUp();
    gain.GetSetting()->SetRange(0.0, 1.0);
    DefineRangeParameter(gain, nullptr, YString("Gain"), YString("gain"), YTinyString());
    YString prefix;
    plugin.AddParameter(&gain, prefix);
    plugin.RebuildParameterTable();
  }

  std::string Saved(YMIDIController& controller) {
    YXMLItem root(YString("C"));
    StoreMIDIController(controller, YStoreContext{YStoreContext::kSaving, &root});
    return CompactText(root, "C");
  }

  YAudioPluginBase plugin;
  YRangeParameterOf<YValueSetting> gain;
};

TEST_F(YMIDIControllerTest, ParametersAreNamedByNumberAndKeptOutOfTheGenericStore) {
  YMIDIController controller(&plugin, 0);
  // The number in front is the constructor's zero-based index plus one: 0 gives "1 Enabled" and 11
  // gives "12 Range". The parameters lack the Storable flag because StoreMIDIController writes
  // their values itself.
  const std::pair<YParameter*, const char*> cases[] = {
      {&controller.GetEnabledParameter(), "1 Enabled"},   {&controller.GetInvertParameter(), "1 Invert"},
      {&controller.GetValueParameter(), "1 Value"},       {&controller.GetMaxValueParameter(), "1 MaxValue"},
      {&controller.GetRangeParameter(), "1 Range"},       {&controller.GetSourceParameter(), "1 Controller"}};
  for (const auto& [parameter, name] : cases) {
    EXPECT_EQ(parameter->GetDisplayName(YNameForm::Full), YString(name));
    EXPECT_FALSE(parameter->HasFlag(YParameterFlag::Storable)) << name;
  }
  EXPECT_FALSE(controller.GetSourceParameter().HasFlag(YParameterFlag::Automatable));
  EXPECT_EQ(YMIDIController(&plugin, 11).GetRangeParameter().GetDisplayName(YNameForm::Full), YString("12 Range"));
  EXPECT_EQ(controller.GetSource(), 1);
  EXPECT_EQ(controller.GetSourceParameter().GetValueText(), YString("Global 001 Modulation wheel"));
}

TEST_F(YMIDIControllerTest, SourceNamesFollowTheTable) {
  // Numbers up to 127 are padded to three digits behind a group word, and named entries start at
  // 128. The sixteen Main entries run from 135 to 150, so Main n is 134 + n. The values 151 and -1
  // lie just past the two ends.
  const std::pair<int32_t, const char*> rows[] = {
      {0, "Global 000 Bank select"}, {32, "X 032"},          {63, "X 063"},
      {96, "Utility 096"},           {119, "Utility 119"},   {127, "Action 127 Poly on"},
      {128, "Special Aftertouch"},   {130, "Special Velocity (on & off)"},
      {134, "Special Note index (on)"}, {135, "Main 1"},     {150, "Main 16"},
      {151, ""},                     {-1, ""}};
  for (const auto& [source, name] : rows) EXPECT_STREQ(YMIDIController::GetSourceName(source), name) << source;
}

TEST_F(YMIDIControllerTest, RangeModesMapAndClamp) {
  struct Case {
    int32_t mode;
    double value, maxValue, range, e, expected;
  };
  // Mode 4 runs from value to maxValue, so e = 0 between 0.2 and 0.8 gives 0.5. Mode 0 swings half
  // the range to both sides but shrinks evenly at a limit: around 0.9 only 0.1 is free above,
  // hence 0.8 to 1.0. Mode 1 keeps the full width and shifts it: 0.7 to 1.1 becomes 0.6 to 1.0.
  const Case cases[] = {
      {4, 0.2, 0.8, 1.0, -1.0, 0.2}, {4, 0.2, 0.8, 1.0, 0.0, 0.5}, {4, 0.2, 0.8, 1.0, 1.0, 0.8},
      {0, 0.9, 1.0, 1.0, 1.0, 1.0},  {0, 0.9, 1.0, 1.0, -1.0, 0.8}, {0, 0.5, 1.0, 0.2, 1.0, 0.6},
      {1, 0.9, 1.0, 0.4, -1.0, 0.6}, {1, 0.9, 1.0, 0.4, 1.0, 1.0},  {1, 0.1, 1.0, 0.4, -1.0, 0.0},
      {2, 0.7, 1.0, 0.5, 1.0, 1.0},  {2, 0.2, 1.0, 0.5, 0.0, 0.45}, {3, 0.7, 1.0, 0.5, 1.0, 0.2},
      {3, 0.2, 1.0, 0.5, 1.0, 0.0},  {7, 0.3, 0.9, 1.0, 1.0, 0.3},  {-1, 0.3, 0.9, 1.0, -1.0, 0.3},
  };
  // One controller serves all cases because each case overwrites every input that MapPosition is
  // tested with.
  YMIDIController controller(&plugin, 0);
  for (const Case& c : cases) {
    controller.rangeMode = c.mode;
    controller.GetValueParameter().WriteLoaded(c.value);
    controller.GetMaxValueParameter().WriteLoaded(c.maxValue);
    controller.GetRangeParameter().WriteLoaded(c.range);
    // Mode 2 climbs from value by the range, so 0.2 + 0.5 * 0.5 is 0.45 at e = 0 and 1.2 is held
    // at 1. Mode 3 descends: 0.7 - 0.5 is 0.2, and -0.3 is held at 0. An unknown mode returns
    // value whatever e is.
    EXPECT_NEAR(controller.MapPosition(c.e), c.expected, 1e-12) << "mode " << c.mode << " e " << c.e;
  }
}

TEST_F(YMIDIControllerTest, ResetKeepsPressedAndRestoresEverythingElse) {
  YMIDIController controller(&plugin, 0);
  // Each field is first moved off its default, since a field left there would pass even if Reset
  // skipped it.
  controller.targetIndex = 0;
  controller.targetName = YString("Gain");
  controller.GetEnabledParameter().SetValue(true);
  controller.GetInvertParameter().SetValue(true);
  controller.GetValueParameter().WriteLoaded(0.3);
  controller.GetMaxValueParameter().WriteLoaded(0.4);
  controller.GetRangeParameter().WriteLoaded(0.5);
  controller.GetSourceParameter().GetSetting()->SetIndex(140);
  controller.channel = 3;
  controller.rangeMode = 1;
  controller.interpolated = false;
  controller.trigger = controller.toggle = controller.pressed = true;
  controller.Reset();
  EXPECT_EQ(controller.targetIndex, -1);
  EXPECT_TRUE(controller.targetName.IsEmpty());
  EXPECT_FALSE(controller.IsEnabled());
  EXPECT_FALSE(controller.IsInverted());
  EXPECT_EQ(controller.GetValueParameter().GetCurrentValue(), 0.0);
  // The parameter's current value and its setting's value are read separately, so a reset that
  // updated only one of them would fail.
  EXPECT_EQ(controller.GetValueParameter().GetSetting()->GetValue(), 0.0);
  EXPECT_EQ(controller.GetMaxValueParameter().GetCurrentValue(), 1.0);
  EXPECT_EQ(controller.GetRangeParameter().GetCurrentValue(), 1.0);
  EXPECT_EQ(controller.GetSource(), 1);
  EXPECT_EQ(controller.channel, 0);
  EXPECT_EQ(controller.rangeMode, 4);
  EXPECT_TRUE(controller.interpolated);
  EXPECT_FALSE(controller.trigger);
  EXPECT_FALSE(controller.toggle);
  // pressed is the one field set above that Reset leaves as it was.
  EXPECT_TRUE(controller.pressed);
}

TEST_F(YMIDIControllerTest, StoreWritesOnlyWhatDiffersFromTheDefaults) {
  YMIDIController controller(&plugin, 0);
  controller.targetName = YString("Gain");
  // Only targetName was set and targetIndex is still -1, so saving goes by the name and not by the
  // index.
  EXPECT_EQ(Saved(controller), "<C ParameterName=\"Gain\"/>");

  YMIDIController unassigned(&plugin, 1);
  unassigned.GetEnabledParameter().SetValue(true);
  unassigned.GetValueParameter().WriteLoaded(0.5);
  // Without a target name the changed Value is left out, while Enabled is still written.
  EXPECT_EQ(Saved(unassigned), "<C Enabled=\"1\"/>");

  controller.GetEnabledParameter().SetValue(true);
  controller.GetValueParameter().WriteLoaded(0.25);
  controller.GetMaxValueParameter().WriteLoaded(0.75);
  controller.GetRangeParameter().WriteLoaded(0.5);
  controller.GetInvertParameter().SetValue(true);
  controller.channel = 2;
  controller.GetSourceParameter().GetSetting()->SetIndex(74);
  controller.rangeMode = 0;
  controller.interpolated = false;
  controller.trigger = true;
  controller.toggle = true;
  // The comparison is on text, so the order of the attributes counts as well as their values.
  const std::string golden =
      "<C Enabled=\"1\" ParameterName=\"Gain\" Value=\"0.25\" MaxValue=\"0.75\" Range=\"0.5\" Invert=\"1\" "
      "Channel=\"2\" Controller=\"74\" FullRange=\"0\" Interpolated=\"0\" Trigger=\"1\" Toggle=\"1\"/>";
  EXPECT_EQ(Saved(controller), golden);

  // The same item is loaded once from text and once after a pass through the binary form. That
  // pass replaces the tree, hence the second null check.
  for (const bool binary : {false, true}) {
    std::unique_ptr<YXMLItem> tree = Parse(golden);
    ASSERT_NE(tree, nullptr);
    if (binary) tree = ThroughYBX(*tree);
    ASSERT_NE(tree, nullptr);
    YXMLItem* item = tree.get();
    YMIDIController loaded(&plugin, 0);
    StoreMIDIController(loaded, YStoreContext{0, item});
    EXPECT_EQ(loaded.targetIndex, 0);
    // Saving the loaded controller again compares all stored fields at once, because each of them
    // differs from its default in this text.
    EXPECT_EQ(Saved(loaded), golden) << (binary ? "YBX" : "text");
  }
}

TEST_F(YMIDIControllerTest, LoadWithoutATargetResetsEverything) {
  YMIDIController controller(&plugin, 0);
  controller.targetName = YString("Gain");
  controller.GetEnabledParameter().SetValue(true);
  controller.channel = 5;
  // The item has attributes but no ParameterName. Channel therefore ends at the default 0, neither
  // the 3 in the item nor the 5 held before.
  std::unique_ptr<YXMLItem> tree = Parse("<C Enabled=\"1\" Channel=\"3\"/>");
  ASSERT_NE(tree, nullptr);
  YXMLItem* item = tree.get();
  StoreMIDIController(controller, YStoreContext{0, item});
  EXPECT_FALSE(controller.IsEnabled());
  EXPECT_TRUE(controller.targetName.IsEmpty());
  EXPECT_EQ(controller.channel, 0);
}

TEST_F(YMIDIControllerTest, LoadTakesOutOfRangeNumbersAsReadAndKeepsUnknownNames) {
  // Only the bounded parameters are limited: 1.7 becomes 1 and -0.2 becomes 0, while source 300
  // and channel 40 are kept. The unknown name leaves the index at -1 but stays in targetName, so
  // saving again would not lose it.
  std::unique_ptr<YXMLItem> tree =
      Parse("<C ParameterName=\"Gone\" Value=\"1.7\" MaxValue=\"-0.2\" Controller=\"300\" Channel=\"40\"/>");
  ASSERT_NE(tree, nullptr);
  YXMLItem* item = tree.get();
  YMIDIController controller(&plugin, 0);
  StoreMIDIController(controller, YStoreContext{0, item});
  EXPECT_EQ(controller.targetIndex, -1);
  EXPECT_EQ(controller.targetName, YString("Gone"));
  EXPECT_EQ(controller.GetValueParameter().GetCurrentValue(), 1.0);
  EXPECT_EQ(controller.GetMaxValueParameter().GetCurrentValue(), 0.0);
  EXPECT_EQ(controller.GetSource(), 300);
  EXPECT_EQ(controller.channel, 40);
}

TEST_F(YMIDIControllerTest, ListStoreWritesAssignedControllersAndResetsMissingOnes) {
  YMIDIController a(&plugin, 0);
  YMIDIController b(&plugin, 1);
  b.targetName = YString("Gain");
  YMIDIController* list[] = {&a, &b};
  YXMLItem root(YString("L"));
  // A child's name is the given word plus the controller's place in the list. The first controller
  // has no target and writes no child, so the only one is Controller1.
  StoreMIDIControllerList(YStoreContext{YStoreContext::kSaving, &root}, list, 2, YString("Controller"), 0);
  EXPECT_EQ(CompactText(root, "L"), "<L><Controller1 ParameterName=\"Gain\"/></L>");

  a.targetName = YString("Gain");
  a.GetEnabledParameter().SetValue(true);
  // The saved root has no Controller0, so loading clears what was just set on the first
  // controller, while the second finds its target at index 0.
  StoreMIDIControllerList(YStoreContext{0, &root}, list, 2, YString("Controller"), 0);
  EXPECT_TRUE(a.targetName.IsEmpty());
  EXPECT_FALSE(a.IsEnabled());
  EXPECT_EQ(b.targetIndex, 0);
}

TEST_F(YMIDIControllerTest, DamagedItemsLoadOrThrowNeverCrash) {
  const std::string golden =
      "<C Enabled=\"1\" ParameterName=\"Gain\" Value=\"0.25\" MaxValue=\"0.75\" Range=\"0.5\" Invert=\"1\" "
      "Channel=\"2\" Controller=\"74\" FullRange=\"0\" Interpolated=\"0\" Trigger=\"1\" Toggle=\"1\"/>";
  model_test::XMLMutator mutator(0x5eed, {"nan", "inf", "-inf", "1e308", "-7", "999999999999", "", "x"});
  for (int32_t round = 0; round < 300; ++round) {
    std::unique_ptr<YXMLItem> tree = model_test::XMLMutator::ParseOrNull(mutator.Mutate(golden, round));
    // A text that no longer parses never reaches the loader, so the round ends here.
    if (tree == nullptr) continue;
    YXMLItem* item = tree.get();
    YMIDIController controller(&plugin, 0);
    try {
      StoreMIDIController(controller, YStoreContext{0, item});
    } catch (const YException&) {
      continue;
    }
    for (YRangeParameter* bound : {static_cast<YRangeParameter*>(&controller.GetValueParameter()),
                                   static_cast<YRangeParameter*>(&controller.GetMaxValueParameter()),
                                   static_cast<YRangeParameter*>(&controller.GetRangeParameter())}) {
      const double v = bound->GetCurrentValue();
      // NaN fails both comparisons, so this check rejects it along with values outside 0 to 1.
      EXPECT_TRUE(v >= 0.0 && v <= 1.0) << "round " << round;
    }
    EXPECT_TRUE(std::isfinite(controller.MapPosition(1.0)));
  }
}

}  // namespace
