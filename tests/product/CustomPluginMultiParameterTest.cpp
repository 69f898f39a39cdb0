// The product's 52 MultiParameters as the product loads them: names, groups, modes, banks and link
// counts; every link reaching the host-table row of the object its address names; the compressor
// selector and the two sections' switch logic through propagation; the product state of the 47
// public ones through a save, a new instance and both hosts' chunks.
#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modulators/YLFO.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"
#include "dsp/YTierTestSupport.h"
#include "hosts/Vst3TestHost.h"
#include "plugin/core/YSettingsBlock.h"
#include "product/ChainLinkResolver.h"
#include "product/MultiParameterNames.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

std::unique_ptr<CustomPlugin> Product() {
  RegisterCatalogueModules();
  auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  plugin->Initialize();
  return plugin;
}

YAudioPluginModular::Slot* SlotNamed(YAudioPluginModular& engine, const std::string& label) {
  for (int32_t i = 0; i < engine.GetSlotCount(); ++i) {
    auto* slot = static_cast<YAudioPluginModular::Slot*>(engine.GetSlot(i));
    if (slot->FullName.ToUTF8() == label) return slot;
  }
  return nullptr;
}

// A MultiParameter (1-based) moved to position and propagated at once.
void Move(CustomPlugin& plugin, int32_t number, double position) {
  YMultiParameter& mp = *plugin.GetMultiParameter(number - 1);
  mp.GetValueParameter().SetNormalized(position);
  mp.GetValueParameter().SetCurrentNormalized(mp.GetValueParameter().GetNormalized());
  mp.PropagateValue(YMultiParameter::Propagate::Immediate);
}

struct Expected {
  int32_t number;
  const char* name;
  const char* group;
  YMultiParameterMode mode;
  int32_t links;
  std::vector<std::string> banks;
};

using M = YMultiParameterMode;
const std::vector<std::string> kStyles = {"British", "American", "German"};

const Expected kExpected[] = {
    {1, "Input", "PREAMP", M::Normal, 1, {}},
    {2, "Mojo", "PREAMP", M::Normal, 3, {}},
    {3, "Output", "PREAMP", M::Normal, 1, {}},
    {4, "Mojo Style", "PREAMP", M::Banks, 6, kStyles},
    {5, "EQ switcher", "Equalizer", M::Banks, 27, kStyles},
    {6, "Enable", "Equalizer", M::Switch, 3, {}},
    {7, "High pass cut freq", "British", M::Banks, 1, {"OFF", "45", "70", "160", "350"}},
    {10, "Peak  gain", "British", M::Normal, 1, {}},
    {11, "Peak freq", "British", M::Normal, 1, {}},
    {13, "Low shelf gain", "American EQ", M::Normal, 1, {}},
    {26, "Low pass", "American EQ", M::Normal, 1, {}},
    {27, "Low shelf gain 60 Hz", "German", M::Normal, 1, {}},
    {29, "Prasenz", "German", M::Normal, 1, {}},
    {30, "Prasenz kHz", "German", M::Normal, 1, {}},
    {31, "Input", "Compressor", M::Normal, 9, {}},
    {32, "Output", "Compressor", M::Normal, 3, {}},
    {33, "DRY/WET", "Compressor", M::Normal, 1, {}},
    {34, "Enable", "Compressor", M::Switch, 13, {}},
    {35, "Switcher", "Compressor", M::Banks, 24, {"British Compressor", "American Compressor", "German Compressor"}},
    {36, "Treshold", "British Comp", M::Normal, 1, {}},
    {40, "S/C HPF", "British Comp", M::Banks, 2, {"OFF", "250 HZ"}},
    {43, "S/C HPF", "American Comp", M::Banks, 4, {"OFF", "60 Hz", "120 Hz", "300 Hz"}},
    {46, "S/CHPF", "German Comp", M::Banks, 4, {"OFF", "120 Hz", "300 Hz"}},
    {47, "Volume OUT", "None", M::Normal, 1, {}},
    {48, "Meter INPUT", "None", M::Meter, 1, {}},
    {52, "GER GR meter", "None", M::Meter, 1, {}},
};

TEST(CustomPluginMultiParameterTest, TheChainHoldsTheFiftyTwoMultiParametersWithTheirBanksAndLinks) {
  auto plugin = Product();
  ASSERT_EQ(plugin->GetMultiParameterCount(), 52);
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.number);
    YMultiParameter& mp = *plugin->GetMultiParameter(e.number - 1);
    EXPECT_EQ(mp.name.ToUTF8(), e.name);
    EXPECT_EQ(mp.group.ToUTF8(), e.group);
    EXPECT_EQ(mp.mode, e.mode);
    EXPECT_EQ(mp.GetLinks().Count(), e.links);
    if (!e.banks.empty()) {
      ASSERT_EQ(mp.GetBankCount(), static_cast<int32_t>(e.banks.size()));
      for (size_t b = 0; b < e.banks.size(); ++b) EXPECT_EQ(mp.GetBankNames()[static_cast<int32_t>(b)].ToUTF8(), e.banks[b]);
    }
  }
  // Hidden at first: the American and German equalizer and compressor controls, two GR meters.
  for (int32_t n = 1; n <= 52; ++n) {
    SCOPED_TRACE(n);
    const bool hidden = (n >= 13 && n <= 30) || (n >= 41 && n <= 46) || n == 51 || n == 52;
    EXPECT_EQ(plugin->GetMultiParameter(n - 1)->GetVisibleParameter().GetValue(), !hidden);
    EXPECT_FALSE(plugin->GetMultiParameter(n - 1)->name.IsEmpty());
  }
}

// Every link has a row inside the host table whose key is the one it stores, and that row is the
// object the address names when resolved again (the chain-link side table's promise).
TEST(CustomPluginMultiParameterTest, EveryLinkReachesTheRowOfItsTarget) {
  auto plugin = Product();
  int32_t links = 0;
  for (int32_t n = 0; n < plugin->GetMultiParameterCount(); ++n) {
    YParameterLinkList& list = plugin->GetMultiParameter(n)->GetLinks();
    for (int32_t l = 0; l < list.Count(); ++l) {
      SCOPED_TRACE(std::to_string(n + 1) + " link " + std::to_string(l + 1));
      const int32_t row = list[l]->GetTargetIndex();
      ASSERT_GE(row, 0);
      ASSERT_LT(row, plugin->GetHostParameterCount());
      EXPECT_EQ(plugin->GetParameterKey(row), list[l]->GetParameterName());
      EXPECT_NE(plugin->GetHostParameter(row), nullptr);
      ++links;
    }
  }
  EXPECT_EQ(links, 139);
  ChainLinkResolver resolver(*plugin);
  for (const char* address : {"Comp BR/meter:Gain reduction", "Comp US/meter:Gain reduction", "Comp GE/meter:Gain reduction",
                              "Comp BR/follower:1/sceq:1/Frequency", "Comp GE/follower:1/sceq:1/Frequency"}) {
    SCOPED_TRACE(address);
    const ChainTarget target = resolver.Resolve(YString(address));
    EXPECT_EQ(plugin->GetHostParameter(target.Row), target.Parameter);
  }
  for (const char* lane : {"BR", "US", "GE"}) {
    for (const char* row : {" - Meters - Gain reduction", " - Follower 1 - EQ 1 - Frequency"}) {
      const std::string key = std::string("Comp ") + lane + row;
      EXPECT_GE(plugin->GetParameterIndex(YString::FromUTF8(key)), 0) << key;
    }
  }
}

double Normalized(CustomPlugin& plugin, const char* slot, const char* id) {
  ChainLinkResolver resolver(plugin);
  return resolver.Resolve(YString::FromUTF8(std::string(slot) + "/" + id)).Parameter->GetNormalized();
}

TEST(CustomPluginMultiParameterTest, TheCompressorSelectorSetsTheBlendRatioPerBank) {
  auto plugin = Product();
  const double ratios[] = {0.0, 0.5, 1.0};
  for (int32_t bank = 0; bank < 3; ++bank) {
    SCOPED_TRACE(bank);
    Move(*plugin, 35, bank / 2.0);
    EXPECT_NEAR(Normalized(*plugin, "Comp Select", "param:Ratio"), ratios[bank], 1e-9);
    // Only the selected compressor's controls and its meter are shown.
    EXPECT_EQ(plugin->GetMultiParameter(36 - 1)->GetVisibleParameter().GetValue(), bank == 0);
    EXPECT_EQ(plugin->GetMultiParameter(41 - 1)->GetVisibleParameter().GetValue(), bank == 1);
    EXPECT_EQ(plugin->GetMultiParameter(44 - 1)->GetVisibleParameter().GetValue(), bank == 2);
    const int32_t meter = MultiParameterNames::Of(*plugin).Number(corvane_names::kMeters[2 + bank]);
    EXPECT_EQ(plugin->GetMultiParameter(meter - 1)->GetVisibleParameter().GetValue(), true);
  }
}

bool Bypassed(CustomPlugin& plugin, const char* slot) { return SlotNamed(plugin, slot)->Module->GetBypassParameter().GetValue(); }

// One table over the six states of the style (5) and the section switch (6): the selected equalizer
// runs while the section is on, none while it is off, also when the style changes while it is off.
TEST(CustomPluginMultiParameterTest, TheEqualizerSwitchesRunExactlyTheSelectedEqualizer) {
  const char* const equalizers[] = {"EQ BR", "EQ US", "EQ GE"};
  for (const bool styleFirst : {true, false}) {
    for (int32_t style = 0; style < 3; ++style) {
      for (const bool on : {true, false}) {
        SCOPED_TRACE(std::to_string(style) + (on ? " on" : " off") + (styleFirst ? " style first" : " switch first"));
        auto plugin = Product();
        if (styleFirst) {
          Move(*plugin, 5, style / 2.0);
          Move(*plugin, 6, on ? 1.0 : 0.0);
        } else {
          Move(*plugin, 6, on ? 1.0 : 0.0);
          Move(*plugin, 5, style / 2.0);
        }
        for (int32_t e = 0; e < 3; ++e) EXPECT_EQ(Bypassed(*plugin, equalizers[e]), !(on && e == style)) << equalizers[e];
        EXPECT_EQ(plugin->GetMultiParameter(7 - 1)->GetVisibleParameter().GetValue(), style == 0);
        EXPECT_EQ(plugin->GetMultiParameter(13 - 1)->GetVisibleParameter().GetValue(), style == 1);
        EXPECT_EQ(plugin->GetMultiParameter(27 - 1)->GetVisibleParameter().GetValue(), style == 2);
      }
    }
  }
}

// The same over the compressor's style (35) and section switch (34): only the selected lane's
// compressor runs, and only the selected lane's input and output stages (whatever the switch), so
// the two lanes the selector drops cost a bypassed pass each.
TEST(CustomPluginMultiParameterTest, TheCompressorSwitchesRunExactlyTheSelectedCompressor) {
  const char* const compressors[] = {"Comp BR", "Comp US", "Comp GE"};
  for (const bool styleFirst : {true, false}) {
    for (int32_t style = 0; style < 3; ++style) {
      for (const bool on : {true, false}) {
        SCOPED_TRACE(std::to_string(style) + (on ? " on" : " off") + (styleFirst ? " style first" : " switch first"));
        auto plugin = Product();
        if (styleFirst) {
          Move(*plugin, 35, style / 2.0);
          Move(*plugin, 34, on ? 1.0 : 0.0);
        } else {
          Move(*plugin, 34, on ? 1.0 : 0.0);
          Move(*plugin, 35, style / 2.0);
        }
        for (int32_t e = 0; e < 3; ++e) {
          EXPECT_EQ(Bypassed(*plugin, compressors[e]), !(on && e == style)) << compressors[e];
          for (const char* stage : {" In", " Out"}) {
            const std::string name = std::string(compressors[e]) + stage;
            EXPECT_EQ(Bypassed(*plugin, name.c_str()), e != style) << name;
          }
        }
      }
    }
  }
}

// The compressor section's switch (34) and input (31): off bypasses the three compressors, brings
// their volume stages to unity and disables 31 to 33; on gives the input gain (also into each
// input saturator) and its make-up.
TEST(CustomPluginMultiParameterTest, TheCompressorSwitchAndInputSetTheVolumeStages) {
  struct Case {
    double input;  // position of 31
    bool on;
    double inDb;   // expected gain of each "Comp L In"
  };
  const Case cases[] = {{0.5, true, 0.0}, {1.0, true, 12.0}, {0.0, true, -12.0}, {1.0, false, 0.0}, {0.0, false, 0.0}};
  for (const bool inputFirst : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.input) + (c.on ? " on" : " off") + (inputFirst ? " input first" : " switch first"));
      auto plugin = Product();
      if (inputFirst) {
        Move(*plugin, 31, c.input);
        Move(*plugin, 34, c.on ? 1.0 : 0.0);
      } else {
        Move(*plugin, 34, c.on ? 1.0 : 0.0);
        Move(*plugin, 31, c.input);
      }
      ChainLinkResolver resolver(*plugin);
      for (const char* lane : {"BR", "US", "GE"}) {
        SCOPED_TRACE(lane);
        const std::string slot = std::string("Comp ") + lane;
        // On, the default style's lane (British) is the one that runs.
        EXPECT_EQ(Bypassed(*plugin, slot.c_str()), !c.on || std::string(lane) != "BR");
        const ChainTarget in = resolver.Resolve(YString::FromUTF8(slot + " In/param:Gain"));
        const ChainTarget out = resolver.Resolve(YString::FromUTF8(slot + " Out/param:Gain"));
        EXPECT_NEAR(in.Parameter->GetNormalized(), ChainLinkResolver::ParsePosition(in, YString::FromUTF8(std::to_string(c.inDb) + " dB")), 1e-6);
        EXPECT_NEAR(out.Parameter->GetNormalized(), ChainLinkResolver::ParsePosition(out, YString::FromUTF8(std::to_string(-c.inDb / 2.0) + " dB")), 1e-6);
        // Off, the bypassed compressor's saturator is not heard: only its gain when on is checked.
        const ChainTarget saturator = resolver.Resolve(YString::FromUTF8(slot + "/param:SGainIn0"));
        if (c.on) {
          EXPECT_NEAR(saturator.Parameter->GetNormalized(), ChainLinkResolver::ParsePosition(saturator, YString::FromUTF8(std::to_string(c.inDb) + " dB")), 1e-6);
        }
      }
      for (int32_t n : {31, 32, 33}) EXPECT_EQ(plugin->GetMultiParameter(n - 1)->GetEnabledParameter().GetValue(), c.on) << n;
    }
  }
}

TEST(CustomPluginMultiParameterTest, ThePublicMultiParametersAreTheAutomatableOnesOnOneBusWithoutACeiling) {
  auto plugin = Product();
  ASSERT_EQ(plugin->GetAutomatableParameterCount(), 47);
  for (int32_t n = 0; n < 47; ++n) {
    EXPECT_EQ(plugin->GetHostParameter(n), &plugin->GetMultiParameter(n)->GetValueParameter()) << n + 1;
  }
  EXPECT_EQ(plugin->GetInputBusCount(), 1);
  EXPECT_EQ(plugin->GetOutputBusCount(), 1);
  EXPECT_EQ(plugin->GetOutputClipLevel(), -1.0);  // no ceiling
}

// ---- levels through the chain ----

constexpr int32_t kLevelFrames = 480;  // ten periods of 1 kHz at 48 kHz

// The product at 48 kHz with the drift modulator off.
std::unique_ptr<CustomPlugin> ProductAt48k() {
  auto plugin = Product();
  plugin->GetModulator(0)->Enabled.SetValue(false);
  plugin->hostSampleRate = 48000.0;
  plugin->PluginSwitches.SleepOnSilence = false;
  EXPECT_TRUE(plugin->Setup());
  return plugin;
}

// The 1 kHz level, dB relative to the input, of the last of 100 blocks of a tone (-30 dBFS unless told).
double ToneLevelDb(CustomPlugin& plugin, double inputDb = -30.0) {
  const double amplitude = std::pow(10.0, inputDb / 20.0);
  std::vector<std::vector<float>> in(12, std::vector<float>(kLevelFrames, 0.0f));
  std::vector<std::vector<float>> out(12, std::vector<float>(kLevelFrames, 0.0f));
  for (int32_t i = 0; i < kLevelFrames; ++i) {
    in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * i / 48.0));
  }
  std::vector<float*> inputs, outputs;
  for (auto& channel : in) inputs.push_back(channel.data());
  for (auto& channel : out) outputs.push_back(channel.data());
  for (int32_t block = 0; block < 100; ++block) {
    YAudioPluginBase::AudioThreadScope audio;
    plugin.ProcessDispatch(inputs.data(), outputs.data(), kLevelFrames, YPlaybackInfo{});
  }
  double sine = 0.0, cosine = 0.0;
  for (int32_t i = 0; i < kLevelFrames; ++i) {
    sine += out[0][static_cast<size_t>(i)] * std::sin(2.0 * M_PI * i / 48.0);
    cosine += out[0][static_cast<size_t>(i)] * std::cos(2.0 * M_PI * i / 48.0);
  }
  return 20.0 * std::log10(2.0 * std::hypot(sine, cosine) / kLevelFrames / amplitude);
}

// The output volume's position for a gain (-24 to +12 dB).
double VolumePosition(double db) { return (db + 24.0) / 36.0; }

class CustomPluginLevelTest : public YTierTest {};

TEST_P(CustomPluginLevelTest, TheOutputVolumeMovesTheOutputDecibelForDecibel) {
  auto plugin = ProductAt48k();
  const double unity = ToneLevelDb(*plugin);
  for (const double db : {-6.0, 6.0, -18.0}) {
    SCOPED_TRACE(db);
    Move(*plugin, 47, VolumePosition(db));
    EXPECT_NEAR(ToneLevelDb(*plugin) - unity, db, 0.05);
  }
}

// DRY/WET at 0 % plays the uncompressed bus alone: the compressors' make-up and selection change
// nothing, and the output volume scales that bus.
TEST_P(CustomPluginLevelTest, AllDryPlaysTheUncompressedBusTimesTheOutputVolume) {
  auto dry = ProductAt48k();
  Move(*dry, 33, 0.0);
  const double reference = ToneLevelDb(*dry);
  Move(*dry, 32, 1.0);   // compressor output +12 dB
  Move(*dry, 35, 1.0);   // the German compressor
  Move(*dry, 47, VolumePosition(-6.0));
  EXPECT_NEAR(ToneLevelDb(*dry) - reference, -6.0, 0.05);
}

// The stored module settings are the MultiParameters' defaults: pushing every public one at its
// default (as a state or preset load does) keeps the chain at its level.
TEST_P(CustomPluginLevelTest, TheDefaultsPropagatedKeepTheChainAtItsLevel) {
  auto plugin = ProductAt48k();
  const double stored = ToneLevelDb(*plugin);
  for (int32_t n = 1; n <= 47; ++n) Move(*plugin, n, plugin->GetMultiParameter(n - 1)->GetValueParameter().GetSetting()->GetDefault());
  const double propagated = ToneLevelDb(*plugin);
  EXPECT_NEAR(propagated, 0.0, 0.5);
  EXPECT_NEAR(propagated, stored, 0.005);
}

// The section switches read as what they do: 34 "Off" bypasses the compressor lanes (a tone plays
// as the dry bus does), "On" with a -20 dB threshold reduces a tone 10 dB above it.
TEST_P(CustomPluginLevelTest, TheCompressorSwitchReadsOnWhereItCompresses) {
  auto plugin = ProductAt48k();
  YMultiParameter& enable = *plugin->GetMultiParameter(33);
  YMultiParameter& equalizer = *plugin->GetMultiParameter(5);
  for (YMultiParameter* mp : {&enable, &equalizer}) {
    EXPECT_EQ(mp->GetValueText(0.0).ToUTF8(), "Off") << mp->GetIndex() + 1;
    EXPECT_EQ(mp->GetValueText(1.0).ToUTF8(), "On") << mp->GetIndex() + 1;
  }
  EXPECT_EQ(enable.GetValueText(enable.GetValueParameter().GetSetting()->GetDefault()).ToUTF8(), "On");
  auto dry = ProductAt48k();
  Move(*dry, 33, 0.0);
  const double uncompressed = ToneLevelDb(*dry, -10.0);
  YMultiParameter& threshold = *plugin->GetMultiParameter(35);
  Move(*plugin, 36, threshold.ParseValueText(YString("-20 dB")));  // British threshold
  ASSERT_EQ(threshold.GetValueText(threshold.GetValueParameter().GetNormalized()).ToUTF8(), "-20.0 dB");
  Move(*plugin, 34, 0.0);
  EXPECT_NEAR(ToneLevelDb(*plugin, -10.0), uncompressed, 0.1);
  Move(*plugin, 34, 1.0);
  EXPECT_LT(ToneLevelDb(*plugin, -10.0), uncompressed - 1.0);
}

INSTANTIATE_TEST_SUITE_P(Tiers, CustomPluginLevelTest, testing::ValuesIn(kTierLevels), TierName);

// ---- the product state of the public MultiParameters ----

void IgnoreStateWarning(const YString&) {}

class CustomPluginProductStateTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetSystemWarningBoxHook(&IgnoreStateWarning); }
  void TearDown() override { SetSystemWarningBoxHook(previous_); }
  YWarningBoxHook previous_ = nullptr;
};

std::unique_ptr<YXMLItem> SavedState(CustomPlugin& plugin) {
  auto tree = std::make_unique<YXMLItem>(YString("Corvanesettings"));
  plugin.Store(YStoreContext{YStoreContext::kSaving, tree.get()});
  return tree;
}

// A distinct position for each public MultiParameter (banks and switches land on their steps).
double Spread(int32_t number, double offset) { return std::fmod(0.13 * number + offset, 1.0); }

void MoveAll(CustomPlugin& plugin, double offset) {
  for (int32_t n = 1; n <= 47; ++n) Move(plugin, n, Spread(n, offset));
}

std::vector<double> Positions(CustomPlugin& plugin) {
  std::vector<double> positions;
  for (int32_t n = 0; n < 47; ++n) positions.push_back(plugin.GetMultiParameter(n)->GetValueParameter().GetNormalized());
  return positions;
}

TEST_F(CustomPluginProductStateTest, AFreshSaveHoldsBothSlotsOfTheFortySevenPublicValues) {
  auto plugin = Product();
  const std::unique_ptr<YXMLItem> tree = SavedState(*plugin);
  for (const char* slot : {"a", "b"}) {
    const YXMLItem* values = tree->FindSubitem(YString(slot));
    ASSERT_NE(values, nullptr) << slot;
    double read[48] = {};
    EXPECT_EQ(values->GetBinaryValue(read, sizeof(read), false, YXMLItem::kBinaryKeepRest), 47 * 8) << slot;
  }
}

TEST_F(CustomPluginProductStateTest, ANewInstanceTakesThePublicValuesBackAlsoWithBCurrent) {
  for (const bool bCurrent : {false, true}) {
    SCOPED_TRACE(bCurrent ? "B current" : "A current");
    auto source = Product();
    MoveAll(*source, 0.0);
    const std::vector<double> a = Positions(*source);
    std::vector<double> b = a;
    if (bCurrent) {
      source->ToggleCompareSlot();
      MoveAll(*source, 0.4);
      b = Positions(*source);
    }
    const std::unique_ptr<YXMLItem> tree = SavedState(*source);
    auto target = Product();
    target->Store(YStoreContext{0, tree.get()});
    const std::vector<double> loaded = Positions(*target);
    for (int32_t n = 0; n < 47; ++n) EXPECT_NEAR(loaded[static_cast<size_t>(n)], bCurrent ? b[static_cast<size_t>(n)] : a[static_cast<size_t>(n)], 1e-9) << n + 1;
    EXPECT_EQ(target->GetSettingsBlock()->CurrentSlot(), bCurrent ? YSettingsBlock::kSlotB : YSettingsBlock::kSlotA);
    if (bCurrent) {
      for (int32_t n = 0; n < 47; ++n) EXPECT_NEAR(target->GetSettingsBlock()->SlotValues[0][n], a[static_cast<size_t>(n)], 1e-9) << n + 1;
    }
  }
}

// The compressor section off (34) disables 31 to 33, which then push nothing: 33 moved while off
// leaves the blend at its earlier position. A state saved so still loads into that instance as
// into a new one, row for row: what a disabled MultiParameter's targets hold after a load comes
// from the state, not from the instance's past.
TEST_F(CustomPluginProductStateTest, ALoadOverDisabledMultiParametersSetsEveryRowAsInANewInstance) {
  auto used = Product();
  Move(*used, 33, 0.2);
  Move(*used, 34, 0.0);
  Move(*used, 33, 0.7);
  const std::unique_ptr<YXMLItem> tree = SavedState(*used);
  auto fresh = Product();
  fresh->Store(YStoreContext{0, tree.get()});
  used->Store(YStoreContext{0, tree.get()});
  ASSERT_EQ(used->GetHostParameterCount(), fresh->GetHostParameterCount());
  for (int32_t row = 0; row < fresh->GetHostParameterCount(); ++row) {
    EXPECT_EQ(used->GetHostParameter(row)->GetNormalized(), fresh->GetHostParameter(row)->GetNormalized())
        << row << " " << fresh->GetParameterKey(row).ToUTF8();
  }
}

// The same over the two preset loads: the per-item apply of a captured preset (the preset
// windows, "Paste settings", a settings file) and the MultiParameter-only form a plug-in with
// presetsOnlyMultiParameters stores. Both push every value, disabled ones too: the loaded
// instance agrees with a new one row for row, and its make-up gains with an instance set in the
// plain order (Output, then the switch).
TEST_F(CustomPluginProductStateTest, APresetOverDisabledMultiParametersSetsEveryRowAsInANewInstance) {
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "MultiParameter-only preset" : "per-item preset apply");
    auto used = Product();
    auto fresh = Product();
    auto plain = Product();
    for (CustomPlugin* plugin : {used.get(), fresh.get()}) plugin->Features.presetsOnlyMultiParameters = compact;
    Move(*plain, 32, 0.9);
    Move(*plain, 34, 0.0);
    // Output (32) drives the compressors' make-up gain whatever the section switch says: moved
    // while the section is off it pushed nothing, so only a preset that pushes disabled ones too
    // brings its gain.
    Move(*used, 32, 0.2);
    Move(*used, 34, 0.0);
    Move(*used, 32, 0.9);
    YXMLItem tree(YString("Preset"));
    if (compact) {
      used->StorePreset(YStoreContext{YStoreContext::kSaving, &tree});
      ASSERT_NE(tree.FindSubitem(YString("MP")), nullptr);
      fresh->StorePreset(YStoreContext{0, &tree});
      used->StorePreset(YStoreContext{0, &tree});
    } else {
      used->CapturePreset(tree, YString());
      fresh->ApplyPreset(tree, YString());
      used->ApplyPreset(tree, YString());
    }
    ASSERT_EQ(used->GetHostParameterCount(), fresh->GetHostParameterCount());
    for (int32_t row = 0; row < fresh->GetHostParameterCount(); ++row) {
      EXPECT_EQ(used->GetHostParameter(row)->GetNormalized(), fresh->GetHostParameter(row)->GetNormalized())
          << row << " " << fresh->GetParameterKey(row).ToUTF8();
    }
    // Output's targets hold its 0.9, as in an instance that never saw it disabled.
    int32_t gains = 0;
    for (int32_t row = 0; row < plain->GetHostParameterCount(); ++row) {
      const std::string key = plain->GetParameterKey(row).ToUTF8();
      if (key.find("General parameters - Final gain") == std::string::npos) continue;
      ++gains;
      EXPECT_DOUBLE_EQ(used->GetHostParameter(row)->GetNormalized(), plain->GetHostParameter(row)->GetNormalized()) << key;
    }
    EXPECT_EQ(gains, 3) << "the British, American and German compressors";
  }
}

// Every row but the MultiParameters' own Values, stored and current, bit for bit.
void ExpectSameRows(CustomPlugin& expected, CustomPlugin& actual) {
  ASSERT_EQ(expected.GetHostParameterCount(), actual.GetHostParameterCount());
  std::vector<const YParameterInterface*> values;
  for (int32_t n = 0; n < actual.GetMultiParameterCount(); ++n) values.push_back(&actual.GetMultiParameter(n)->GetValueParameter());
  for (int32_t row = 0; row < actual.GetHostParameterCount(); ++row) {
    const YParameterInterface* a = actual.GetHostParameter(row);
    if (std::find(values.begin(), values.end(), a) != values.end()) continue;
    const YParameterInterface* e = expected.GetHostParameter(row);
    const double stored[2] = {e->GetNormalized(), a->GetNormalized()};
    const double current[2] = {e->GetCurrentNormalized(), a->GetCurrentNormalized()};
    EXPECT_EQ(std::memcmp(&stored[0], &stored[1], sizeof(double)), 0)
        << row << " " << actual.GetParameterKey(row).ToUTF8() << ": " << stored[0] << " vs " << stored[1];
    EXPECT_EQ(std::memcmp(&current[0], &current[1], sizeof(double)), 0)
        << row << " " << actual.GetParameterKey(row).ToUTF8() << " (current): " << current[0] << " vs " << current[1];
  }
}

// A new instance holds in every row what a load of its own state gives: the chain's stored
// settings are decimals close to what the defaults push (the preamp's trim was 0.0007 dB off), and
// the load pushes them.
TEST_F(CustomPluginProductStateTest, ANewInstanceHoldsWhatALoadOfItsOwnStateGives) {
  auto fresh = Product();
  auto loaded = Product();
  const std::unique_ptr<YXMLItem> tree = SavedState(*fresh);
  loaded->Store(YStoreContext{0, tree.get()});
  ExpectSameRows(*fresh, *loaded);
  for (int32_t n = 0; n < 52; ++n) {
    EXPECT_EQ(loaded->GetMultiParameter(n)->GetValueParameter().GetCurrentValue(),
              fresh->GetMultiParameter(n)->GetValueParameter().GetCurrentValue()) << n + 1;
  }
}

// The two section switches between their ends play as the end their text reads (On from one
// half): every row as at that end, whatever the compressor's Input was set to meanwhile.
TEST_F(CustomPluginProductStateTest, ASectionSwitchBetweenItsEndsPlaysAsTheEndItReads) {
  struct Case {
    int32_t number;
    double position;
  };
  const Case cases[] = {{34, 0.49}, {34, 0.2}, {34, 0.5}, {34, 0.75}, {6, 0.49}, {6, 0.5}, {6, 0.99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " at " + std::to_string(c.position));
    auto between = Product();
    auto end = Product();
    YMultiParameter& shown = *between->GetMultiParameter(c.number - 1);
    const std::string text = shown.GetValueText(c.position).ToUTF8();
    ASSERT_EQ(text, c.position >= 0.5 ? "On" : "Off");
    for (CustomPlugin* plugin : {between.get(), end.get()}) {
      Move(*plugin, c.number, plugin == between.get() ? c.position : (c.position >= 0.5 ? 1.0 : 0.0));
      Move(*plugin, 31, 0.2237);
    }
    ExpectSameRows(*end, *between);
  }
}

intptr_t QuietHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

// A garbage chunk and a cut one, through VST2's set-chunk and VST3's set-state: the instance keeps
// its MultiParameters and its slot.
TEST_F(CustomPluginProductStateTest, ABadChunkLeavesTheInstanceUnchanged) {
  RegisterCatalogueModules();
  auto saved = Product();
  MoveAll(*saved, 0.2);
  std::vector<uint8_t> good;
  {
    auto* adapter = new YAudioPluginVSTAdapter(&QuietHost, saved.release(), 0x43727643);
    adapter->StopInterfaceTick();
    vst2::Effect* effect = adapter->GetEffect();
    void* data = nullptr;
    const intptr_t size = effect->dispatcher(effect, vst2::kEffectGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 16);
    good.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  }
  std::vector<uint8_t> garbage(good.size());
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));

  const std::vector<uint8_t>* const chunks[] = {&garbage, &cut};
  for (const std::vector<uint8_t>* chunk : chunks) {
    SCOPED_TRACE(chunk == &cut ? "cut" : "garbage");
    {
      SCOPED_TRACE("VST2");
      auto* plugin = Product().release();
      auto* adapter = new YAudioPluginVSTAdapter(&QuietHost, plugin, 0x43727643);
      adapter->StopInterfaceTick();
      MoveAll(*plugin, 0.6);
      const std::vector<double> before = Positions(*plugin);
      vst2::Effect* effect = adapter->GetEffect();
      std::vector<uint8_t> bytes = *chunk;
      effect->dispatcher(effect, vst2::kEffectSetChunk, 0, static_cast<intptr_t>(bytes.size()), bytes.data(), 0.0f);
      EXPECT_EQ(Positions(*plugin), before);
      EXPECT_EQ(plugin->GetSettingsBlock()->CurrentSlot(), YSettingsBlock::kSlotA);
      effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
    }
    {
      SCOPED_TRACE("VST3");
      auto* plugin = Product().release();
      auto* adapter = new YAudioPluginVST3Adapter(plugin);
      adapter->StopInterfaceTick();
      auto* component = static_cast<vst3::IComponent*>(adapter);
      ASSERT_EQ(component->initialize(nullptr), vst3::kResultOk);
      std::vector<uint8_t> bytes = *chunk;
      if (chunk == &cut) {
        // Its own state, cut in half.
        Vst3TestHost::MemoryStream own;
        ASSERT_EQ(component->getState(&own), vst3::kResultOk);
        bytes.assign(own.bytes.begin(), own.bytes.begin() + static_cast<std::ptrdiff_t>(own.bytes.size() / 2));
      }
      MoveAll(*plugin, 0.6);
      const std::vector<double> before = Positions(*plugin);
      Vst3TestHost::MemoryStream stream;
      stream.bytes = bytes;
      component->setState(&stream);
      EXPECT_EQ(Positions(*plugin), before);
      component->terminate();
      component->release();
    }
  }
}

}  // namespace
