// The comparison slots A and B and the two switches that show them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "plugin/presets/YPresetTestSupport.h"

using preset_test::PresetFixture;

// Checks how the plug-in keeps two sets of values and swaps them. A toggle captures the live
// values into the slot being left, changes CompareSlot and recalls the other slot, which starts as
// a copy when it was empty. The tests set sounds through SetValue or straight in SlotValues, then
// read the live values and both switches. The last test stands apart: it turns an exponent into an
// oversampling factor and watches when latency is reported.
class YAudioPluginCompareSlotsTest : public PresetFixture {
 protected:
  int32_t SwitchA() { return plugin.Block().CompareSwitchA.GetValue(); }
  int32_t SwitchB() { return plugin.Block().CompareSwitchB.GetValue(); }
};

TEST_F(YAudioPluginCompareSlotsTest, TogglingSwitchesBetweenTwoSounds) {
  plugin.SetValue(0, 0.2);
  plugin.ToggleCompareSlot();  // B starts as a copy of A: the sound stays
  EXPECT_EQ(plugin.Block().CompareSlot, 1);
  EXPECT_TRUE(plugin.Block().OtherSlotFilled);
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.2);
  EXPECT_EQ(SwitchA(), 0);
  EXPECT_EQ(SwitchB(), 1);

  // B is current now, so 0.8 belongs to B; the toggle captures it there before A's 0.2 comes back,
  // which the third toggle proves.
  plugin.SetValue(0, 0.8);
  plugin.ToggleCompareSlot();
  EXPECT_EQ(plugin.Block().CompareSlot, 0);
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.2);
  EXPECT_EQ(SwitchA(), 1);
  EXPECT_EQ(SwitchB(), 0);

  plugin.ToggleCompareSlot();
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.8);
}

// Capture takes in a non-storable MultiParameter, but recall passes it over. Slot 0 gets 0.3 at
// the first toggle and slot 1 gets 0.7 at the second, yet the live value stays 0.7 although A
// holds 0.3.
TEST_F(YAudioPluginCompareSlotsTest, NonStorableKeepsItsValueButIsCaptured) {
  plugin.MP(1).editor.storable = false;
  plugin.SetValue(1, 0.3);
  plugin.ToggleCompareSlot();
  plugin.SetValue(1, 0.7);
  plugin.ToggleCompareSlot();
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.7);
  EXPECT_DOUBLE_EQ(plugin.Block().SlotValues[1][1], 0.7);
  EXPECT_DOUBLE_EQ(plugin.Block().SlotValues[0][1], 0.3);
}

// A slot may come back from a damaged state: recall keeps every MultiParameter within its range,
// and NaN, which no comparison limits, gives the MultiParameter's default.
TEST_F(YAudioPluginCompareSlotsTest, RecallLimitsStoredValues) {
  struct Case {
    double stored;
    double recalled;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {{1.5, 1.0},  {-0.5, 0.0}, {0.4, 0.4},
                                   {inf, 1.0},  {-inf, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // No case expects 0.9, so a recall that changes nothing fails in each round.
    plugin.SetValue(0, 0.9);
    plugin.Block().SlotValues[0][0] = c.stored;
    plugin.RecallCompareSlot(false);
    EXPECT_DOUBLE_EQ(plugin.Value(0), c.recalled);
    EXPECT_DOUBLE_EQ(plugin.MP(0).GetValueParameter().GetSetting()->GetValue(), c.recalled);
  }
}

// With the range narrowed to 0.25 to 0.75, a stored 2.0 gives 0.75 and -2.0 gives 0.25; limiting
// to 0 and 1 would fail both checks.
TEST_F(YAudioPluginCompareSlotsTest, RecallLimitsToTheMultiParametersOwnRange) {
  plugin.MP(0).GetValueParameter().GetSetting()->SetRange(0.25, 0.75);
  plugin.Block().SlotValues[0][0] = 2.0;
  plugin.RecallCompareSlot(false);
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.75);
  plugin.Block().SlotValues[0][0] = -2.0;
  plugin.RecallCompareSlot(false);
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.25);
}

TEST_F(YAudioPluginCompareSlotsTest, CopyGivesTheOtherSlotValuesFoldersAndNames) {
  YSettingsBlock& block = plugin.Block();
  block.OtherSlotFilled = true;  // B holds a sound of its own
  // These values must be gone after the copy: Value(0) reads 0.5 at the end, which is what A held.
  block.SlotValues[1] = {0.9, 0.9, 0.9};
  // The first index is the slot, the second the group; 1 is "Eq/Dyn", as the name lookup below
  // shows.
  block.CurrentFolders[0].Items()[1] = YString("Warm");
  block.CurrentNames[0].Items()[1] = YString("Deep");
  plugin.SetValue(2, 0.1);

  plugin.CopyCompareSlot();
  EXPECT_EQ(block.CompareSlot, 0);
  EXPECT_DOUBLE_EQ(plugin.Value(2), 0.1);
  plugin.SetValue(2, 0.6);  // A moves on; B keeps the copy
  plugin.ToggleCompareSlot();
  EXPECT_DOUBLE_EQ(plugin.Value(2), 0.1);
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.5);
  EXPECT_EQ(block.CurrentFolders[1][1].ToUTF8(), "Warm");
  EXPECT_EQ(block.CurrentNames[1][1].ToUTF8(), "Deep");
  EXPECT_EQ(plugin.GetCurrentPresetName(YString("Eq/Dyn")).ToUTF8(), "Deep");
}

TEST_F(YAudioPluginCompareSlotsTest, SwitchesShowExactlyTheCurrentSlot) {
  struct Case {
    int8_t slot;
    int32_t a;
    int32_t b;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{0, 1, 0}}) {
    plugin.Block().CompareSlot = c.slot;
    plugin.UpdateCompareSwitches();
    EXPECT_EQ(SwitchA(), c.a);
    EXPECT_EQ(SwitchB(), c.b);
    EXPECT_TRUE(plugin.Block().CompareSwitchA.WasChanged());
  }
}

namespace {

class LatencyAdapter : public YAudioPluginInterface {
 public:
  // Stops the tick while this class's override and field still exist; the base destructor runs
  // only after they are gone.
  ~LatencyAdapter() override { StopInterfaceTick(); }
  void ReportLatency(int32_t latency) override {
    reported = true;
    YAudioPluginInterface::ReportLatency(latency);
  }
  bool reported = false;
};

}  // namespace

TEST(YAudioPluginOversamplingTest, FactorIsTwoToTheExponent) {
  struct Case {
    int32_t exponent;
    int32_t factor;
  };
  auto* plugin = new preset_test::PresetPlugin;
  LatencyAdapter adapter;
  adapter.SetPlugin(plugin, YString("VST3"));
  // Widened so that 33 and -29 reach the shift instead of being limited first.
  plugin->Block().Oversampling.SetRange(-40, 40);
  // 33 and -29 wrap to 1 and 3 as shift counts; 31 is far beyond any listed factor.
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 8}, Case{4, 16}, Case{10, 1024}, Case{33, 2}, Case{-29, 8},
                        Case{31, 1}}) {
    plugin->Block().Oversampling.SetValue(c.exponent);
    plugin->ApplyOversampling(false);
    // The setting holds an index into kOversamplingFactors, not the factor itself, so the test
    // looks the factor up.
    EXPECT_EQ(YAudioPlugin::kOversamplingFactors[static_cast<size_t>(
                  plugin->GetOversamplingNormal().GetSetting()->GetValue())],
              c.factor)
        << c.exponent;
  }
  // The factor stays: only the asked-for update reports the latency.
  adapter.reported = false;
  plugin->ApplyOversampling(false);
  EXPECT_FALSE(adapter.reported);
  plugin->ApplyOversampling(true);
  EXPECT_TRUE(adapter.reported);
}
