// The plug-in's "LFOs" item: which modulators are saved, what a load does to the ones without a
// child, the modulators switch, and the guards of the two passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"
#include "plugin/YPluginTestSupport.h"
#include "support/YAllocationCounter.h"

namespace {

using YLFO = YAudioPlugin::YLFO;
using model_test::CompactText;
using plugin_test::ItemNames;

// A plug-in with three modulators; element is the plug-in's item in a state.
class YAudioPluginLFOStoreTest : public model_test::YReportingSystemTest {
 protected:
  void SetUp() override {
    model_test::YReportingSystemTest::SetUp();
    plugin = MakePlugin();
  }
  void TearDown() override {
    plugin.reset();
    model_test::YReportingSystemTest::TearDown();
  }

  static std::unique_ptr<YAudioPlugin> MakePlugin() {
    auto made = std::make_unique<YAudioPlugin>();
    made->CreateModulators(3);
    return made;
  }
  static void AddLink(YLFO& lfo, bool enabled) {
    auto* link = new YParameterLink(&lfo.GetOwner());
    // A link without a target name switches itself off when it is loaded.
    link->SetParameterName(YString("Gain"));
    link->SetEnabled(enabled);
    lfo.GetLinks().Append(link);
  }
  void Save() { plugin->StoreLFOs(YStoreContext{YStoreContext::kSaving, &element}); }
  YXMLItem* Container() const { return element.FindSubitem(YString("LFOs")); }

  std::unique_ptr<YAudioPlugin> plugin;
  YXMLItem element{YString("settings")};
};

TEST_F(YAudioPluginLFOStoreTest, OnlyModulatorsWithAnEnabledLinkAreSaved) {
  Save();
  EXPECT_EQ(Container(), nullptr) << "nothing to keep, no container";

  AddLink(*plugin->GetModulator(0), false);
  AddLink(*plugin->GetModulator(1), false);
  AddLink(*plugin->GetModulator(1), true);
  plugin->GetModulator(1)->Mode = YLFOMode::Random;
  Save();
  EXPECT_EQ(ItemNames(Container()), std::vector<std::string>{"LFO1"});
  const std::string saved = CompactText(*Container(), "LFOs");
  // Neither the modulators switch nor the modulator's own is written while on and off by default.
  EXPECT_EQ(saved.rfind(R"(<LFOs><LFO1 Frequency="1" Mode="Random" ParameterRangesEnabled="0"><Envelope/>)", 0), 0u)
      << saved;
  EXPECT_EQ(saved.find(" Enabled="), std::string::npos) << saved;
  EXPECT_EQ(saved.find("<Parameter ParameterEnabled=\"0\""), saved.find("<Parameter")) << "both links: " << saved;

  // Off, the modulators switch keeps the container even without a modulator in it.
  element.RemoveSubitem(Container(), YSubitemRemoval::Keep);
  plugin->GetModulator(1)->GetLinks().Clear();
  plugin->SetModulatorsEnabled(false);
  Save();
  ASSERT_NE(Container(), nullptr);
  EXPECT_EQ(CompactText(*Container(), "LFOs"), R"(<LFOs Enabled="0"/>)");
}

TEST_F(YAudioPluginLFOStoreTest, ALoadRoundTripsAndResetsTheModulatorsWithoutAChild) {
  YLFO& stored = *plugin->GetModulator(1);
  AddLink(stored, true);
  stored.Enabled.SetNormalized(1.0);
  stored.Mode = YLFOMode::Pitch;
  stored.PhaseSyncGroup = 4;
  plugin->SetModulatorsEnabled(false);
  Save();
  const std::string saved = CompactText(element, "settings");

  for (bool ybx : {false, true}) {
    SCOPED_TRACE(ybx ? "YBX" : "text");
    std::unique_ptr<YXMLItem> tree = ybx ? model_test::ThroughYBX(element) : model_test::Parse(saved);
    ASSERT_NE(tree, nullptr);
    std::unique_ptr<YAudioPlugin> other = MakePlugin();
    YLFO& reset = *other->GetModulator(0);
    reset.Mode = YLFOMode::Random;
    reset.PhaseSyncGroup = 3;
    AddLink(reset, true);
    reset.Enabled.SetNormalized(1.0);
    other->StoreLFOs(YStoreContext{0, tree.get()});

    EXPECT_FALSE(other->GetModulatorsEnabled());
    EXPECT_EQ(reset.Mode, YLFOMode::Normal);
    EXPECT_EQ(reset.PhaseSyncGroup, 0);
    EXPECT_EQ(reset.GetLinks().Count(), 0);
    EXPECT_FALSE(reset.Enabled.GetValue());
    YLFO& loaded = *other->GetModulator(1);
    EXPECT_EQ(loaded.Mode, YLFOMode::Pitch);
    EXPECT_EQ(loaded.PhaseSyncGroup, 4);
    EXPECT_TRUE(loaded.Enabled.GetValue());
    EXPECT_EQ(loaded.GetLinks().Count(), 1);
    EXPECT_TRUE(other->IsAnyModulatorActive());

    YXMLItem again(YString("settings"));
    other->StoreLFOs(YStoreContext{YStoreContext::kSaving, &again});
    EXPECT_EQ(CompactText(again, "settings"), saved);
  }
}

TEST_F(YAudioPluginLFOStoreTest, ATreeWithoutLFOsTurnsTheModulatorsOnAndLeavesNoContainer) {
  plugin->SetModulatorsEnabled(false);
  plugin->GetModulator(2)->Mode = YLFOMode::Random;
  plugin->StoreLFOs(YStoreContext{0, &element});
  EXPECT_TRUE(plugin->GetModulatorsEnabled());
  EXPECT_EQ(plugin->GetModulator(2)->Mode, YLFOMode::Normal);
  EXPECT_EQ(Container(), nullptr);
}

// A foreign failure inside one modulator is reported and ends the settings pass: the modulators
// after it are not loaded. The failure is an allocation that fails after the first modulator is
// done, found by moving the failing allocation forward one at a time.
TEST_F(YAudioPluginLFOStoreTest, AForeignFailureInOneModulatorEndsTheSettingsPass) {
  YXMLItem tree(YString("settings"));
  YXMLItem& lfos = tree.GetSubitem(YString("LFOs"));
  for (const char* name : {"LFO0", "LFO1", "LFO2"}) {
    lfos.GetSubitem(YString(name)).SetAttribute(YHashedName(YString("Mode")), YVariant(YString("Random")));
  }
  bool found = false;
  for (int64_t k = 0; k < 10000 && !found; ++k) {
    std::unique_ptr<YAudioPlugin> probe = MakePlugin();
    for (int32_t i = 0; i < 3; ++i) probe->GetModulator(i)->SetBusy(true);
    reports.clear();
    test_support::FailAllocationAfter(k);
    probe->StoreLFOs(YStoreContext{0, &tree});
    test_support::FailAllocationAfter(-1);
    if (probe->GetModulator(0)->IsBusy()) continue;  // failed inside the first modulator or before
    found = true;
    EXPECT_EQ(reports, std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPlugin::StoreLFO settings"});
    EXPECT_EQ(probe->GetModulator(0)->Mode, YLFOMode::Random);
    EXPECT_TRUE(probe->GetModulator(1)->IsBusy()) << "the failing modulator did not finish";
    EXPECT_TRUE(probe->GetModulator(2)->IsBusy()) << "the step ended";
    EXPECT_EQ(probe->GetModulator(2)->Mode, YLFOMode::Normal);
  }
  EXPECT_TRUE(found);
}

}  // namespace
