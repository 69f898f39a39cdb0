// The plug-in's settings store as a whole: a save, a load into a fresh plug-in and a second save
// give the same tree; what a load does to components the tree does not mention; the key forms; the
// parameter lock across presets and host blocks; the section guards; and the compact MultiParameter
// preset form.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YParameterLock.h"
#include "model/parameters/YSetting.h"
#include "model/midi/YArp.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

using model_test::CompactText;
using model_test::Parse;

// A MultiParameter whose next reset fails with a foreign exception on request.
class FailingMultiParameter final : public YMultiParameter {
 public:
  explicit FailingMultiParameter(YAudioPluginBase* owner) : YMultiParameter(owner) {}
  void ResetComponent() override {
    if (std::exchange(failReset, false)) throw std::runtime_error("probe");
    YMultiParameter::ResetComponent();
  }
  bool failReset = false;
};

// Two stored parameters "Gain" and "Mix", MultiParameters, two modulators and a parameter lock.
// Counts its set-ups; its structure refresh fails on request.
class SettingsPlugin final : public YAudioPlugin {
 public:
  explicit SettingsPlugin(int32_t multiParameters = 4) {
    gain.Register(this, YString("Gain"), YString(), YTinyString());
    mix.Register(this, YString("Mix"), YString(), YTinyString());
    for (YRangeParameterOf<>* parameter : {&gain, &mix}) {
      parameter->SetFlag(YParameterFlag::Storable, true);
      parameter->SetFlag(YParameterFlag::Automatable, true);
    }
    for (int32_t k = 0; k < multiParameters; ++k) AddMultiParameter();
    CreateModulators(2);
    CreateParameterLock();
    RebuildParameterTable(true);
  }

  bool Setup() override {
    ++setups;
    return YAudioPlugin::Setup();
  }
  void RefreshStructure() override {
    if (failRefresh) throw YException(YString("probe"));
  }

  FailingMultiParameter& Multi(int32_t k) { return static_cast<FailingMultiParameter&>(*GetMultiParameter(k)); }
  YParameterLock& Lock() { return *GetParameterLock(); }

  YRangeParameterOf<> gain;
  YRangeParameterOf<> mix;
  int32_t setups = 0;
  bool failRefresh = false;

 protected:
  std::unique_ptr<YMultiParameter> CreateMultiParameter() override {
    return std::make_unique<FailingMultiParameter>(this);
  }
};

YParameterLink* LinkTo(YPluginComponent& component, YAudioPluginBase& owner, const char* target) {
  auto* link = new YParameterLink(&owner);
  link->SetParameterName(YString::FromUTF8(target));
  link->SetEnabled(true);
  link->ResolveTarget();
  component.GetLinks().Append(link);
  component.AttachLinks();
  return link;
}

// A plug-in touched in every section the store writes.
void Configure(SettingsPlugin& p) {
  p.gain.SetNormalized(0.3);
  p.mix.SetNormalized(0.8);
  p.Multi(0).name = YString("Drive");
  LinkTo(p.Multi(0), p, "Gain");
  p.Multi(2).GetValueParameter().SetNormalized(0.25);
  p.Multi(2).name = YString("Tone");
  LinkTo(*p.GetModulator(1), p, "Mix");
  LinkTo(p.Lock(), p, "Mix");
  p.Lock().SetEnabled(true);
  p.SetModulatorsEnabled(false);
}

std::vector<std::string> ChildNames(const YXMLItem& item) {
  std::vector<std::string> names;
  for (const YXMLItem* child = item.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    names.push_back(child->GetName().ToUTF8());
  }
  return names;
}

const YXMLAttribute* Attribute(const YXMLItem& item, const char* key) {
  return item.FindAttribute(YHashedName(YString::FromUTF8(key)));
}

class YAudioPluginSettingsStoreTest : public model_test::YReportingSystemTest {
 protected:
  static std::unique_ptr<YXMLItem> Save(YAudioPlugin& plugin) {
    auto tree = std::make_unique<YXMLItem>(YString("settings"));
    plugin.Store(YStoreContext{YStoreContext::kSaving, tree.get()});
    return tree;
  }
  static void Load(YAudioPlugin& plugin, YXMLItem& tree) { plugin.Store(YStoreContext{0, &tree}); }
};

TEST_F(YAudioPluginSettingsStoreTest, SaveLoadSaveGivesTheSameTree) {
  SettingsPlugin saver;
  Configure(saver);
  saver.SetArpeggiator(std::make_unique<YArp>(&saver));
  saver.GetArpeggiator()->Rate.GetSetting()->SetIndex(6);
  const std::unique_ptr<YXMLItem> first = Save(saver);
  EXPECT_EQ(ChildNames(*first), (std::vector<std::string>{"MultiParameters", "LFOs", "Arp", "ParamLock"}));
  ASSERT_NE(Attribute(*first, "#"), nullptr);
  ASSERT_NE(Attribute(*first, "Version"), nullptr);
  EXPECT_EQ(Attribute(*first, "Version")->GetValue().ToInt32(), 67840);
  EXPECT_EQ(ChildNames(*first->FindSubitem(YString("MultiParameters"))),
            (std::vector<std::string>{"MultiParameter0", "MultiParameter2"}));
  EXPECT_EQ(ChildNames(*first->FindSubitem(YString("LFOs"))), std::vector<std::string>{"LFO1"});

  SettingsPlugin loader;
  loader.SetArpeggiator(std::make_unique<YArp>(&loader));
  Load(loader, *first);
  EXPECT_EQ(loader.GetArpeggiator()->Rate.GetSetting()->GetValue(), 6);
  EXPECT_EQ(loader.gain.GetNormalized(), saver.gain.GetNormalized());
  EXPECT_EQ(loader.mix.GetNormalized(), saver.mix.GetNormalized());
  EXPECT_EQ(loader.Multi(2).GetValueParameter().GetNormalized(), saver.Multi(2).GetValueParameter().GetNormalized());
  EXPECT_EQ(loader.Multi(0).name.ToUTF8(), "Drive");
  ASSERT_EQ(loader.Multi(0).GetLinks().Count(), 1);
  // The links found their targets in the table the load rebuilt between settings and links.
  EXPECT_EQ(loader.Multi(0).GetLinks()[0]->GetTargetIndex(), loader.FindParameterByTarget(YString("Gain")));
  EXPECT_GE(loader.Multi(0).GetLinks()[0]->GetTargetIndex(), 0);
  EXPECT_EQ(loader.GetModulator(1)->GetLinks().Count(), 1);
  EXPECT_FALSE(loader.GetModulatorsEnabled());
  EXPECT_TRUE(loader.Lock().IsEnabled());
  EXPECT_EQ(loader.GetEngineSettings().LoadedSettingsVersion, 67840);
  EXPECT_EQ(loader.setups, 1);
  EXPECT_TRUE(loader.applyPendingAutomation.load());

  const std::unique_ptr<YXMLItem> second = Save(loader);
  EXPECT_EQ(CompactText(*second, "settings"), CompactText(*first, "settings"));
  EXPECT_TRUE(reports.empty());
}

TEST_F(YAudioPluginSettingsStoreTest, UnusedComponentsLeaveNoContainers) {
  SettingsPlugin fresh;
  std::unique_ptr<YXMLItem> tree = Save(fresh);
  EXPECT_TRUE(ChildNames(*tree).empty()) << CompactText(*tree, "settings");
  EXPECT_EQ(fresh.setups, 0) << "a save sets nothing up";

  // A link that is switched off keeps nothing of its modulator; the switch alone keeps "LFOs".
  LinkTo(*fresh.GetModulator(0), fresh, "Gain")->SetEnabled(false);
  fresh.SetModulatorsEnabled(false);
  tree = Save(fresh);
  EXPECT_EQ(ChildNames(*tree), std::vector<std::string>{"LFOs"});
  const YXMLItem& lfos = *tree->FindSubitem(YString("LFOs"));
  EXPECT_EQ(lfos.GetSubitemCount(), 0);
  ASSERT_NE(Attribute(lfos, "Enabled"), nullptr);
  EXPECT_FALSE(Attribute(lfos, "Enabled")->GetValue().ToBool());
}

TEST_F(YAudioPluginSettingsStoreTest, ATreeWithoutComponentsResetsThem) {
  SettingsPlugin p;
  Configure(p);
  p.SetArpeggiator(std::make_unique<YArp>(&p));
  p.GetEngineSettings().LoadedSettingsVersion = 5;
  std::unique_ptr<YXMLItem> tree = Parse(R"(<settings #="1"/>)");
  ASSERT_NE(tree, nullptr);
  Load(p, *tree);
  EXPECT_TRUE(p.Multi(0).name.IsEmpty());
  EXPECT_EQ(p.Multi(0).GetLinks().Count(), 0);
  EXPECT_EQ(p.GetModulator(1)->GetLinks().Count(), 0);
  EXPECT_TRUE(p.GetModulatorsEnabled());
  EXPECT_FALSE(p.Lock().IsEnabled());
  EXPECT_EQ(p.Lock().GetLinks().Count(), 0);
  EXPECT_EQ(p.GetEngineSettings().LoadedSettingsVersion, 0);
  EXPECT_EQ(p.setups, 1);
  EXPECT_TRUE(ChildNames(*tree).empty()) << "a load leaves no containers behind";
}

TEST_F(YAudioPluginSettingsStoreTest, KeyFormFollowsTheMarker) {
  struct Case {
    const char* xml;
    double gain;
  };
  const Case cases[] = {
      {R"(<settings parameterGain="0.25" #Gain="0.75"/>)", 0.25},
      {R"(<settings #="1" parameterGain="0.25" #Gain="0.75"/>)", 0.75},
  };
  for (const Case& c : cases) {
    SettingsPlugin p;
    std::unique_ptr<YXMLItem> tree = Parse(c.xml);
    ASSERT_NE(tree, nullptr);
    Load(p, *tree);
    EXPECT_DOUBLE_EQ(p.gain.GetNormalized(), c.gain) << c.xml;
    const std::unique_ptr<YXMLItem> saved = Save(p);
    EXPECT_NE(Attribute(*saved, "#"), nullptr);
    EXPECT_NE(Attribute(*saved, "#Gain"), nullptr);
    EXPECT_EQ(Attribute(*saved, "parameterGain"), nullptr);
  }
}

TEST_F(YAudioPluginSettingsStoreTest, PresetsKeepTheLockAndHostBlocksReplaceIt) {
  struct Case {
    bool preset;
    const char* lockedTarget;
    bool enabled;
  };
  const Case cases[] = {{true, "Mix", true}, {false, "Gain", false}};
  for (const Case& c : cases) {
    SettingsPlugin p;
    LinkTo(p.Lock(), p, "Mix");
    p.Lock().SetEnabled(true);
    std::unique_ptr<YXMLItem> tree =
        Parse(R"(<settings #="1"><ParamLock><Parameter ParameterName="Gain" Value="0.5"/></ParamLock></settings>)");
    ASSERT_NE(tree, nullptr);
    if (c.preset) tree->SetFlags(tree->GetFlags() | YXMLItem::kFlagPresetTree);
    Load(p, *tree);
    ASSERT_EQ(p.Lock().GetLinks().Count(), 1) << c.preset;
    EXPECT_EQ(p.Lock().GetLinks()[0]->GetParameterName().ToUTF8(), c.lockedTarget);
    EXPECT_EQ(p.Lock().IsEnabled(), c.enabled);
    EXPECT_EQ(p.Lock().GetLinks()[0]->GetTargetIndex(), p.FindParameterByTarget(YString::FromUTF8(c.lockedTarget)));
  }
}

TEST_F(YAudioPluginSettingsStoreTest, AForeignFailureInASectionIsReportedAndTheStoreGoesOn) {
  SettingsPlugin p;
  p.Multi(1).failReset = true;
  std::unique_ptr<YXMLItem> tree = Parse(
      R"(<settings #="1" Version="67840"><MultiParameters><MultiParameter0/></MultiParameters>)"
      R"(<ParamLock Enabled="1"/></settings>)");
  ASSERT_NE(tree, nullptr);
  Load(p, *tree);
  EXPECT_EQ(reports, std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPlugin::StoreMultiParameters settings"});
  EXPECT_TRUE(p.Lock().IsEnabled()) << "the sections after the failing one ran";
  EXPECT_EQ(p.setups, 1);
}

TEST_F(YAudioPluginSettingsStoreTest, AFailureOutsideTheSectionsEndsTheStoreForTheCaller) {
  SettingsPlugin p;
  p.failRefresh = true;
  std::unique_ptr<YXMLItem> tree = Parse(R"(<settings #="1" #Gain="0.75"><ParamLock Enabled="1"/></settings>)");
  ASSERT_NE(tree, nullptr);
  EXPECT_THROW(Load(p, *tree), YException);
  EXPECT_DOUBLE_EQ(p.gain.GetNormalized(), 0.75) << "what was loaded stays";
  EXPECT_FALSE(p.Lock().IsEnabled()) << "later sections did not run";
  EXPECT_EQ(p.setups, 0);
  EXPECT_TRUE(reports.empty());
}

// ---- the MultiParameter preset form ----

TEST_F(YAudioPluginSettingsStoreTest, MultiParameterFormRoundTripsTheValues) {
  SettingsPlugin saver;
  saver.Features.presetsOnlyMultiParameters = true;
  const std::array<double, 4> values{0.125, 0.5, 0.75, 1.0};
  for (int32_t k = 0; k < 4; ++k) saver.Multi(k).GetValueParameter().SetNormalized(values[static_cast<size_t>(k)]);
  saver.Multi(0).name = YString("Drive");
  auto tree = std::make_unique<YXMLItem>(YString("preset"));
  saver.StorePreset(YStoreContext{YStoreContext::kSaving, tree.get()});
  EXPECT_EQ(ChildNames(*tree), std::vector<std::string>{"MP"}) << "nothing else of the components";
  std::array<uint8_t, 32> bytes{};
  ASSERT_EQ(tree->FindSubitem(YString("MP"))->GetBinaryValue(bytes.data(), 32, false, YXMLItem::kBinaryExact), 32);
  double first = 0.0;
  std::memcpy(&first, bytes.data(), 8);
  EXPECT_EQ(first, 0.125) << "little-endian doubles in order";

  SettingsPlugin loader;
  loader.Features.presetsOnlyMultiParameters = true;
  // A triggered randomizer and a MultiParameter kept out of presets keep their own values.
  loader.Multi(1).mode = YMultiParameterMode::Trigger;
  loader.Multi(1).randomizer = true;
  loader.Multi(3).editor.storableInPresets = false;
  tree->SetFlags(tree->GetFlags() | YXMLItem::kFlagPresetTree);
  loader.StorePreset(YStoreContext{0, tree.get()});
  EXPECT_EQ(loader.Multi(0).GetValueParameter().GetNormalized(), 0.125);
  EXPECT_EQ(loader.Multi(1).GetValueParameter().GetNormalized(), 0.5);
  EXPECT_EQ(loader.Multi(2).GetValueParameter().GetNormalized(), 0.75);
  EXPECT_EQ(loader.Multi(3).GetValueParameter().GetNormalized(), 0.5);
  EXPECT_TRUE(loader.Multi(0).name.IsEmpty()) << "the compact form carries values only";
  EXPECT_EQ(loader.setups, 1);

  // A damaged number counts as missing: that MultiParameter keeps its value, the others load.
  const double damaged = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(bytes.data() + 16, &damaged, 8);
  tree->FindSubitem(YString("MP"))->SetBinaryValue(bytes.data(), 32, false);
  SettingsPlugin third;
  third.Features.presetsOnlyMultiParameters = true;
  third.StorePreset(YStoreContext{0, tree.get()});
  EXPECT_EQ(third.Multi(2).GetValueParameter().GetNormalized(), 0.5);
  EXPECT_EQ(third.Multi(3).GetValueParameter().GetNormalized(), 1.0);
}

TEST_F(YAudioPluginSettingsStoreTest, AShortMultiParameterValueChangesNoMultiParameter) {
  SettingsPlugin four(4);
  four.Features.presetsOnlyMultiParameters = true;
  for (int32_t k = 0; k < 4; ++k) four.Multi(k).GetValueParameter().SetNormalized(0.9);
  YXMLItem tree(YString("preset"));
  four.StorePreset(YStoreContext{YStoreContext::kSaving, &tree});

  SettingsPlugin eight(8);
  eight.Features.presetsOnlyMultiParameters = true;
  try {
    eight.StorePreset(YStoreContext{0, &tree});
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Value doesn't have correct format.");
  }
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(eight.Multi(k).GetValueParameter().GetNormalized(), 0.5) << k;
  EXPECT_EQ(eight.setups, 0);
}

TEST_F(YAudioPluginSettingsStoreTest, AFullFormPresetLoadsInFullIntoACompactPlugin) {
  SettingsPlugin saver;
  Configure(saver);
  const std::unique_ptr<YXMLItem> tree = Save(saver);
  tree->SetFlags(tree->GetFlags() | YXMLItem::kFlagPresetTree);

  SettingsPlugin loader;
  loader.Features.presetsOnlyMultiParameters = true;
  loader.StorePreset(YStoreContext{0, tree.get()});
  EXPECT_EQ(loader.Multi(0).name.ToUTF8(), "Drive");
  EXPECT_EQ(loader.Multi(0).GetLinks().Count(), 1);
  EXPECT_DOUBLE_EQ(loader.gain.GetNormalized(), 0.3);
  EXPECT_EQ(loader.setups, 1);
}

}  // namespace
