// The product's initialisation with a signal chain (test chains of a few utility modules written
// here), its output ceiling, and the product state it keeps in host chunks and presets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/base/YParameterTableRebuildGuard.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/presets/YPresetManager.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/core/YSettingsBlock.h"
#include "product/CustomPlugin.h"
#include "hosts/Vst3TestHost.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"
#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"
#include "product/CustomPluginTestSupport.h"

namespace {

// Two utilities in a row on bus 0.
const char* const kTwoUtilities = R"(<YQRSsettings #="1"><Plugins>
    <Plugin X="0" Y="0" Name="Utility" FullName="First"/>
    <Plugin X="0" Y="1" Name="Utility" FullName="Second"/>
  </Plugins></YQRSsettings>)";

// A compressor and gate, then a utility.
const char* const kGateAndUtility = R"(<YQRSsettings #="1"><Plugins>
    <Plugin X="0" Y="0" Name="CompGate" FullName="Gate" InputIndex0="0"/>
  </Plugins></YQRSsettings>)";

// Filled by the exception hook and read by the tests. It is global, so whatever one test leaves
// would be seen by the next unless it is cleared.
std::vector<std::string> gReports;
void RecordReport(const YString& text) { gReports.push_back(text.ToUTF8()); }
// Drops the text, so a warning raised while a chain or state loads leaves no trace in gReports and
// the tests judge only exceptions.
void IgnoreWarning(const YString&) {}

// Counts the table rebuilds the core's hook makes, and records them around the chain's load.
class CountingPlugin : public CustomPlugin {
 public:
  using CustomPlugin::CustomPlugin;
  // The count goes up before the base call, so a rebuild that threw would still be counted.
  void RebuildParameterTableNow() override {
    ++rebuilds;
    CustomPlugin::RebuildParameterTableNow();
  }
  // Wraps the base class's load so that rebuilds made inside it are told apart from those before
  // and after it. The optional exception comes last, when the chain is already in and the count is
  // taken, so a test can examine both after the failure.
  void StoreModular(const YStoreContext& context) override {
    const int32_t before = rebuilds;
    CustomPlugin::StoreModular(context);
    // Adds up over calls: with one rebuild before the load and still one after it, 1 - 1 adds 0,
    // while a rebuild for each of two modules would add 2.
    rebuildsDuringLoad += rebuilds - before;
    if (throwAfterLoad) throw YException(YString("chain failed"), 0);
  }
  int32_t rebuilds = 0;
  int32_t rebuildsDuringLoad = 0;
  bool throwAfterLoad = false;
};

// Swaps the system's message hooks for the length of one test and keeps the compiled data that the
// plug-ins borrow. A plug-in held by a test body is destroyed before the fixture's members, so the
// borrowed bytes outlive it.
class CustomPluginStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCatalogueModules();
    // Both setters hand back the hook they replace. It has to be kept, since TearDown puts it back
    // for the other tests in the same process.
    previousWarning_ = SetSystemWarningBoxHook(&IgnoreWarning);
    previousReport_ = SetSystemExceptionHook(&RecordReport);
    gReports.clear();
  }
  void TearDown() override {
    SetSystemWarningBoxHook(previousWarning_);
    SetSystemExceptionHook(previousReport_);
  }

  // A plug-in with a test description and chain (kept alive here: both are borrowed).
  std::unique_ptr<CountingPlugin> Make(const std::string& description, const std::string& chain = kTwoUtilities) {
    // A second Make in the same test may make the outer vector grow. That moves the inner vectors
    // but not their heap bytes, so pointers lent to an earlier plug-in stay valid.
    descriptions_.push_back(CompileProductData(description));
    chains_.push_back(CompileProductData(chain));
    auto plugin = std::make_unique<CountingPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
    // Description and chain are both in place before the plug-in is returned, and Initialize is
    // left to the caller, who can first set switches, bypass or a rebuild guard.
    plugin->LoadDescription(descriptions_.back().data(), static_cast<int64_t>(descriptions_.back().size()));
    plugin->UseSignalChain(chains_.back().data(), static_cast<int64_t>(chains_.back().size()));
    return plugin;
  }

  // One entry per Make call, never removed during a test, because the plug-ins hold pointers into
  // these bytes.
  std::vector<std::vector<uint8_t>> descriptions_;
  std::vector<std::vector<uint8_t>> chains_;
  YWarningBoxHook previousWarning_ = nullptr;
  YSystemExceptionHook previousReport_ = nullptr;
};

// Six MultiParameters, of which the first four are public. The compare slots hold public ones
// only, so a slot has four values, 32 bytes when stored.
const char* const kFourPublic = R"(<plugin multi="6" publicmulti="4" presetfolders="1"/>)";

// Runs the plug-in's Store in saving mode into an empty tree. The tree is returned by pointer so
// that a test can edit it and pass it on to Load.
std::unique_ptr<YXMLItem> Saved(CustomPlugin& plugin) {
  auto tree = std::make_unique<YXMLItem>(YString("Corvanesettings"));
  plugin.Store(YStoreContext{YStoreContext::kSaving, tree.get()});
  return tree;
}

// The same Store as in Saved, but without the saving flag, which makes it read from the tree.
void Load(CustomPlugin& plugin, YXMLItem& tree) { plugin.Store(YStoreContext{0, &tree}); }

// Returns a marker for an absent attribute, so a test can tell "not written" from "written but
// empty".
std::string StoredAttribute(const YXMLItem& item, const char* key) {
  const YXMLAttribute* found = item.FindAttribute(YHashedName(YString(key)));
  return found != nullptr ? found->GetValue().ToString().ToUTF8() : std::string("<missing>");
}

double MultiValue(CustomPlugin& plugin, int32_t i) { return plugin.GetMultiParameter(i)->GetValueParameter().GetCurrentValue(); }
void SetMulti(CustomPlugin& plugin, int32_t i, double v) {
  plugin.GetMultiParameter(i)->GetValueParameter().WriteLoaded(v);
}

// The setting's value is an index into the factor table, not the factor itself: a value of 2 gives
// 4.
int32_t OversamplingFactor(CustomPlugin& plugin) {
  return YAudioPlugin::kOversamplingFactors[static_cast<size_t>(plugin.GetOversamplingNormal().GetSetting()->GetValue())];
}

// ---- initialisation ----

TEST_F(CustomPluginStateTest, TheChainLoadsWithOneTableRebuildAtItsEnd) {
  auto plugin = Make(R"(<plugin multi="2" publicmulti="2"/>)");
  // Switched on beforehand so that the check below proves that Initialize clears it, and not just
  // that it starts cleared.
  plugin->SetBypass(true);
  plugin->Initialize();
  EXPECT_EQ(plugin->GetSlotCount(), 2);
  EXPECT_EQ(plugin->rebuildsDuringLoad, 0);
  // One from the core's own initialisation, one when the chain is in.
  EXPECT_EQ(plugin->rebuilds, 2);
  EXPECT_FALSE(plugin->GetBypassParameter().GetValue());
  EXPECT_GT(plugin->GetHostParameterCount(), 2);

  // A caller that holds rebuilds back gets none.
  auto held = Make(R"(<plugin multi="2" publicmulti="2"/>)");
  {
    // While the guard lives, requests for a rebuild are only remembered. Its end makes a single
    // one, where the unguarded plug-in above made two.
    YParameterTableRebuildGuard guard(held.get());
    held->Initialize();
    EXPECT_EQ(held->rebuilds, 0);
  }
  EXPECT_EQ(held->rebuilds, 1);

  // A failing load still ends with the rebuild, and what it loaded stays.
  auto failing = Make(R"(<plugin multi="2" publicmulti="2"/>)");
  // The exception leaves Initialize, yet the count is the same 2 as for a good load: the closing
  // rebuild must also run on the way out of a failure, or the host's table would not match the two
  // modules that stay in the grid.
  failing->throwAfterLoad = true;
  EXPECT_THROW(failing->Initialize(), YException);
  EXPECT_EQ(failing->rebuildsDuringLoad, 0);
  EXPECT_EQ(failing->rebuilds, 2);
  EXPECT_EQ(failing->GetSlotCount(), 2);
}

// No description or chain is handed over here, so Initialize works with the product's built-in
// ones. The exact counts have to be changed together with that data.
TEST_F(CustomPluginStateTest, TheProductsOwnChainFillsTheGrid) {
  auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  plugin->Initialize();
  EXPECT_EQ(plugin->GetSlotCount(), 17);
  EXPECT_EQ(plugin->GetMultiParameterCount(), 52);
  EXPECT_EQ(plugin->GetModulatorCount(), 2);
  EXPECT_FALSE(plugin->GetBypassParameter().GetValue());
  // The same level that the ceiling test reads from a plug-in whose description names no ceiling
  // parameter.
  EXPECT_EQ(plugin->GetOutputClipLevel(), -1.0);
}

// A quiet sine through the product's own chain at its defaults reaches both outputs as the same
// tone: at least 99% of the output's energy is the 1 kHz component, at a level between -6 dB and
// +20 dB of the input (the grid's parallel buses are summed on their way out, so the total is
// above unity).
TEST_F(CustomPluginStateTest, TheProductsOwnChainPassesAudioThrough) {
  auto plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  plugin->Initialize();
  plugin->hostSampleRate = 48000.0;
  // Keeps the plug-in processing whatever the level, so the measurement does not depend on its
  // silence detection.
  plugin->PluginSwitches.SleepOnSilence = false;
  ASSERT_TRUE(plugin->Setup());
  // 1 kHz at 48 kHz: a block of 480 frames holds exactly ten periods, so each block is analysed alone.
  constexpr int32_t kFrames = 480;
  constexpr double kAmplitude = 0.1;
  const auto phase = [](int32_t i) { return 2.0 * M_PI * 1000.0 * i / 48000.0; };
  // Twelve channels each way, of which only the first two carry the sine; the others are silent
  // but still need valid buffers. Only the first two outputs are examined.
  std::vector<std::vector<float>> in(12, std::vector<float>(kFrames, 0.0f));
  std::vector<std::vector<float>> out(12, std::vector<float>(kFrames, 0.0f));
  for (int32_t i = 0; i < kFrames; ++i) {
    in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] = static_cast<float>(kAmplitude * std::sin(phase(i)));
  }
  std::vector<float*> inputs, outputs;
  for (auto& channel : in) inputs.push_back(channel.data());
  for (auto& channel : out) outputs.push_back(channel.data());
  // The same input block is sent 20 times, which joins up without a jump because it holds whole
  // periods. Each pass overwrites the output, so only the last block is analysed, after 19 blocks,
  // or 0.19 s, of settling.
  for (int32_t block = 0; block < 20; ++block) {
    YAudioPluginBase::AudioThreadScope audio;
    plugin->ProcessDispatch(inputs.data(), outputs.data(), kFrames, YPlaybackInfo{});
  }
  for (size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    // The chain may shift the tone's phase, so the output is correlated with both a sine and a
    // cosine. Their combined length gives the amplitude whatever the phase.
    double energy = 0.0, sine = 0.0, cosine = 0.0;
    for (int32_t i = 0; i < kFrames; ++i) {
      const double x = out[c][static_cast<size_t>(i)];
      ASSERT_TRUE(std::isfinite(x));
      energy += x * x;
      sine += x * std::sin(phase(i));
      cosine += x * std::cos(phase(i));
    }
    // Over whole periods a tone of amplitude 0.1 gives a combined sum of 0.1 * 480 / 2 = 24, and 2
    // * 24 / 480 is 0.1 again. Its energy is then 0.1 * 0.1 / 2 * 480 = 2.4, to be compared with
    // the sum of squares.
    const double toneAmplitude = 2.0 * std::hypot(sine, cosine) / kFrames;
    const double toneEnergy = toneAmplitude * toneAmplitude / 2.0 * kFrames;
    // A silent output fails here too: 0 / 0 is NaN, and no comparison with NaN holds.
    EXPECT_GE(toneEnergy / energy, 0.99);
    const double gainDb = 20.0 * std::log10(toneAmplitude / kAmplitude);
    EXPECT_GT(gainDb, -6.0);
    EXPECT_LT(gainDb, 20.0);
  }
}

// Without the key the switch is what the chain's engine state left (on by default).
TEST_F(CustomPluginStateTest, LatencyReportingFollowsTheDescriptionWhenItSaysSo) {
  // In each row the switch starts at the opposite of what is expected, so a row passes only if
  // Initialize really sets it. The last row has no key, and its value comes from the chain.
  for (const auto& [description, before, after] : std::vector<std::tuple<std::string, bool, bool>>{
           {R"(<plugin latencyreporting="0"/>)", true, false},
           {R"(<plugin latencyreporting="2"/>)", false, true},
           {R"(<plugin/>)", false, true}}) {
    SCOPED_TRACE(description);
    auto plugin = Make(description);
    plugin->PluginSwitches.EnableLatencyReporting = before;
    plugin->Initialize();
    EXPECT_EQ(plugin->PluginSwitches.EnableLatencyReporting, after);
  }
}

TEST_F(CustomPluginStateTest, StoreModulesAreListedAgainOnEachInitialisation) {
  auto plugin = Make(R"(<plugin multi="1" publicmulti="1">
      <storemodule>First</storemodule><storemodule id="later" presets="0">Second</storemodule></plugin>)");
  plugin->Initialize();
  // The second call loads the chain anew. Entries appended to the old list would make four instead
  // of two, and old entries would point at the modules of the first load.
  plugin->Initialize();
  const std::vector<YStoreModuleEntry>& list = plugin->GetSettingsBlock()->PluginModules;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Key.ToUTF8(), "First");
  EXPECT_TRUE(list[0].InPresets);
  // The id attribute replaces the module's name as the key, and so as the name of the stored
  // child, while the module itself is still looked up by "Second".
  EXPECT_EQ(list[1].Key.ToUTF8(), "later");
  EXPECT_FALSE(list[1].InPresets);
  EXPECT_EQ(list[0].Module, plugin->GetModuleById(YString("First")));
  EXPECT_EQ(list[1].Module, plugin->GetModuleById(YString("Second")));

  // A module without presets goes into the host chunk but not into a preset.
  const std::unique_ptr<YXMLItem> chunkTree = Saved(*plugin);
  YXMLItem& chunk = *chunkTree;
  EXPECT_NE(chunk.FindSubitem(YString("First")), nullptr);
  EXPECT_NE(chunk.FindSubitem(YString("later")), nullptr);
  YXMLItem preset(YString("preset"));
  // This flag on the root tells Store that it writes a preset. The context is the same saving one
  // as for a host chunk, so without the flag "later" would be written as well.
  preset.SetFlags(YPresetManager::PresetFlag);
  plugin->Store(YStoreContext{YStoreContext::kSaving, &preset});
  EXPECT_NE(preset.FindSubitem(YString("First")), nullptr);
  EXPECT_EQ(preset.FindSubitem(YString("later")), nullptr);

  auto unknown = Make(R"(<plugin><storemodule>Nowhere</storemodule></plugin>)");
  try {
    unknown->Initialize();
    ADD_FAILURE() << "no exception";
  } catch (const YException& error) {
    // The message carries the id from the description, which tells whoever wrote the description
    // which entry is wrong.
    EXPECT_EQ(error.GetMessage().ToUTF8(), "Module with id Nowhere has not been found.");
  }
}

// The groups' module entries point at the modules of the chain loaded last.
TEST_F(CustomPluginStateTest, PresetGroupsAreReadAgainOnEachInitialisation) {
  auto plugin = Make(R"(<plugin multi="2" publicmulti="2"><presetid name="Low" Modules="First">1</presetid></plugin>)");
  plugin->Initialize();
  plugin->Initialize();
  const YSettingsBlock& block = *plugin->GetSettingsBlock();
  // Group 0 is the unnamed group and "Low" is group 1. A second Initialize that added to the list
  // would give three.
  ASSERT_EQ(block.GetGroupCount(), 2);
  EXPECT_EQ(block.GroupIds[1].ToUTF8(), "Low");
  for (size_t slot : {0u, 1u}) EXPECT_EQ(block.CurrentNames[slot].Count(), 2);
  // The module and MultiParameter lists have no entry for the unnamed group, so "Low" is index 1
  // in GroupIds but index 0 here.
  ASSERT_EQ(block.GroupModules.size(), 1u);
  ASSERT_EQ(block.GroupModules[0].size(), 1u);
  EXPECT_EQ(block.GroupModules[0][0].Module, plugin->GetModuleById(YString("First")));
  // Numbers in the description count from one, indices from zero: the "1" in the presetid element
  // becomes 0.
  EXPECT_EQ(block.GroupMultiParameters, std::vector<std::vector<int32_t>>{{0}});
}

// ---- the output ceiling ----

TEST_F(CustomPluginStateTest, TheCeilingParameterLimitsTheOutput) {
  auto plugin = Make(R"(<plugin multi="1" publicmulti="1" CeilingParam="Gate - Side-chain - Side-chain gain"/>)",
                     kGateAndUtility);
  plugin->Initialize();
  YModulatableParameter* ceiling = plugin->GetCeilingParameter();
  ASSERT_NE(ceiling, nullptr);
  // The parameter is set by its position from 0 to 1, so -6 dB has to be translated through the
  // parameter's own scale first.
  ceiling->SetNormalized(ceiling->GetSetting()->PositionOf(-6.0));

  plugin->hostSampleRate = 48000.0;
  plugin->PluginSwitches.SleepOnSilence = false;
  // The core clips in its oversampling stage.
  plugin->GetSettingsBlock()->Oversampling.SetValue(1);
  plugin->ApplyOversampling(false);
  ASSERT_TRUE(plugin->Setup());
  constexpr int32_t kFrames = 480;
  std::vector<std::vector<float>> in(12, std::vector<float>(kFrames, 0.0f));
  std::vector<std::vector<float>> out(12, std::vector<float>(kFrames, 0.0f));
  // +6 dB is an amplitude of about 1.995, 12 dB above the ceiling, so the sine is well into the
  // limit.
  const double amplitude = std::pow(10.0, 6.0 / 20.0);
  for (int32_t i = 0; i < kFrames; ++i) {
    in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
  }
  std::vector<float*> inputs, outputs;
  for (auto& channel : in) inputs.push_back(channel.data());
  for (auto& channel : out) outputs.push_back(channel.data());
  double peak = 0.0;
  for (int32_t block = 0; block < 4; ++block) {
    YAudioPluginBase::AudioThreadScope audio;
    plugin->ProcessDispatch(inputs.data(), outputs.data(), kFrames, YPlaybackInfo{});
    // The first two blocks are left out of the peak so that a start-up transient cannot decide the
    // result.
    if (block < 2) continue;
    for (int32_t c = 0; c < 2; ++c) {
      for (float x : out[static_cast<size_t>(c)]) peak = std::max(peak, static_cast<double>(std::fabs(x)));
    }
  }
  // -6 dB is 10^(-6/20) = 0.501. The check is two-sided: the output may not exceed the ceiling,
  // but it also has to reach it, so a muted output fails.
  EXPECT_NEAR(peak, 0.501, 0.001);

  auto without = Make(R"(<plugin multi="1" publicmulti="1"/>)");
  without->Initialize();
  EXPECT_EQ(without->GetCeilingParameter(), nullptr);
  EXPECT_EQ(without->GetOutputClipLevel(), -1.0);

  for (const char* name : {"Nothing at all", ""}) {
    SCOPED_TRACE(name);
    auto unknown = Make(std::string(R"(<plugin multi="1" CeilingParam=")") + name + R"("/>)");
    try {
      unknown->Initialize();
      ADD_FAILURE() << "no exception";
    } catch (const YException& error) {
      EXPECT_EQ(error.GetMessage().ToUTF8(), "Ceiling parameter has not been found.");
    }
    EXPECT_EQ(unknown->GetCeilingParameter(), nullptr);
  }
}

// ---- the product state ----

TEST_F(CustomPluginStateTest, AFreshSaveWritesOnlyTheNamesAndBothSlots) {
  auto plugin = Make(kFourPublic);
  plugin->Initialize();
  const std::unique_ptr<YXMLItem> treeTree = Saved(*plugin);
  YXMLItem& tree = *treeTree;
  // These attributes are left out as long as they hold their defaults, so their absence is itself
  // the stored value. The names and the editor size are written regardless.
  for (const char* key : {"Bypass", "Oversampling", "AB", "PresetFolderA", "PresetFolderB"}) {
    EXPECT_EQ(StoredAttribute(tree, key), "<missing>") << key;
  }
  EXPECT_EQ(StoredAttribute(tree, "PresetNameA"), "INIT");
  EXPECT_EQ(StoredAttribute(tree, "PresetNameB"), "INIT");
  EXPECT_EQ(StoredAttribute(tree, "EditorSize2"), "0,0");
  for (const char* slot : {"a", "b"}) {
    const YXMLItem* values = tree.FindSubitem(YString(slot));
    ASSERT_NE(values, nullptr);
    // Room for one value more than expected, so 32 bytes is what the slot holds and not the limit
    // of the buffer. The two MultiParameters that are not public must not appear.
    double read[5] = {};
    EXPECT_EQ(values->GetBinaryValue(read, sizeof(read), false, YXMLItem::kBinaryKeepRest), 4 * 8);
  }
}

TEST_F(CustomPluginStateTest, StateRoundTrips) {
  // One row of the round trip, run in the order change, save, edit, load, check. The check gets a
  // second plug-in that has seen nothing but the tree, and the tree itself.
  struct Case {
    const char* name;
    std::string description;
    void (*change)(CustomPlugin&);  // the source, before its save
    void (*edit)(YXMLItem&);        // the saved tree, before the load
    void (*check)(CustomPlugin&, const YXMLItem&);
  };
  const std::vector<Case> cases = {
      {"B current", kFourPublic,
       [](CustomPlugin& p) {
         SetMulti(p, 0, 0.25);
         // The first value stays behind in slot A and the next write lands in B, so the save has
         // to carry two different values for one parameter.
         p.ToggleCompareSlot();
         SetMulti(p, 0, 0.75);
       },
       [](YXMLItem&) {},
       [](CustomPlugin& p, const YXMLItem& tree) {
         EXPECT_EQ(StoredAttribute(tree, "AB"), "1");
         EXPECT_EQ(p.GetSettingsBlock()->CurrentSlot(), YSettingsBlock::kSlotB);
         EXPECT_EQ(p.GetSettingsBlock()->CompareSwitchB.GetValue(), 1);
         EXPECT_EQ(p.GetSettingsBlock()->CompareSwitchA.GetValue(), 0);
         EXPECT_NEAR(MultiValue(p, 0), 0.75, 1e-9);
         // A is not the current slot after the load, so its value is looked up in the slot list
         // and not in the live parameter.
         EXPECT_NEAR(p.GetSettingsBlock()->SlotValues[0][0], 0.25, 1e-9);
       }},
      {"bypass, oversampling, folders", kFourPublic,
       [](CustomPlugin& p) {
         p.SetBypass(true);
         p.GetSettingsBlock()->Oversampling.SetValue(2);
         // The first index is the slot (1 is B), the second the preset group (0 is the unnamed
         // one).
         p.GetSettingsBlock()->CurrentFolders[1].Items()[0] = YString("Drums");
       },
       [](YXMLItem&) {},
       [](CustomPlugin& p, const YXMLItem& tree) {
         EXPECT_EQ(StoredAttribute(tree, "Bypass"), "1");
         EXPECT_EQ(StoredAttribute(tree, "Oversampling"), "2");
         EXPECT_EQ(StoredAttribute(tree, "PresetFolderB"), "Drums");
         EXPECT_TRUE(p.GetBypassParameter().GetValue());
         EXPECT_EQ(p.GetSettingsBlock()->Oversampling.GetValue(), 2);
         EXPECT_EQ(OversamplingFactor(p), 4);
         EXPECT_EQ(p.GetSettingsBlock()->CurrentFolders[1][0].ToUTF8(), "Drums");
       }},
      {"editor size with a semicolon", kFourPublic,
       [](CustomPlugin&) {}, [](YXMLItem& tree) { tree.SetAttribute(YHashedName(YString("EditorSize2")), YVariant("800;600")); },
       [](CustomPlugin& p, const YXMLItem&) {
         // Store itself writes the size with a comma; on loading, a semicolon has to be understood
         // too.
         EXPECT_EQ(p.GetStoredEditorWidth(), 800);
         EXPECT_EQ(p.GetStoredEditorHeight(), 600);
       }},
      {"unreadable editor size", kFourPublic,
       [](CustomPlugin&) {}, [](YXMLItem& tree) { tree.SetAttribute(YHashedName(YString("EditorSize2")), YVariant("wide")); },
       [](CustomPlugin& p, const YXMLItem&) {
         // Text that gives no numbers ends as 0 by 0, the size a fresh plug-in saves, and does not
         // stop the load.
         EXPECT_EQ(p.GetStoredEditorWidth(), 0);
         EXPECT_EQ(p.GetStoredEditorHeight(), 0);
       }},
      {"no folders", R"(<plugin multi="2" publicmulti="2" presetfolders="0"/>)",
       [](CustomPlugin& p) {
         p.GetSettingsBlock()->CurrentFolders[0].Items()[0] = YString("Unsaved");
         p.GetSettingsBlock()->CurrentNames[0].Items()[0] = YString("Warm");
       },
       [](YXMLItem& tree) {
         // With folders turned off, nothing may be written although one is set. A folder is then
         // put into the tree by hand to prove that loading ignores it as well.
         EXPECT_EQ(StoredAttribute(tree, "PresetFolderA"), "<missing>");
         tree.SetAttribute(YHashedName(YString("PresetFolderB")), YVariant("Ignored"));
       },
       [](CustomPlugin& p, const YXMLItem& tree) {
         EXPECT_EQ(StoredAttribute(tree, "PresetNameA"), "Warm");
         EXPECT_TRUE(p.GetSettingsBlock()->CurrentFolders[1][0].IsEmpty());
         EXPECT_EQ(p.GetSettingsBlock()->CurrentNames[0][0].ToUTF8(), "Warm");
       }},
      {"named group", R"(<plugin multi="2" publicmulti="2"><presetid name="Low">1</presetid></plugin>)",
       [](CustomPlugin& p) { p.GetSettingsBlock()->CurrentNames[0].Items()[1] = YString("Deep"); }, [](YXMLItem&) {},
       [](CustomPlugin& p, const YXMLItem& tree) {
         // The attribute's name is built from the slot letter and the group's id; the unnamed
         // group adds nothing, which gives plain PresetNameA.
         EXPECT_EQ(StoredAttribute(tree, "PresetNameALow"), "Deep");
         EXPECT_EQ(StoredAttribute(tree, "PresetNameBLow"), "INIT");
         EXPECT_EQ(p.GetSettingsBlock()->CurrentNames[0][1].ToUTF8(), "Deep");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = Make(c.description);
    source->Initialize();
    c.change(*source);
    const std::unique_ptr<YXMLItem> saved = Saved(*source);
    YXMLItem& tree = *saved;
    c.edit(tree);
    auto target = Make(c.description);
    target->Initialize();
    Load(*target, tree);
    // Holds after each load that runs to its end. The test of a failing module store relies on the
    // opposite.
    EXPECT_TRUE(target->GetSettingsBlock()->OtherSlotFilled);
    c.check(*target, tree);
  }
}

TEST_F(CustomPluginStateTest, StoredOversamplingStaysWithinTheDescriptionsRange) {
  // The maximum factor of 16 is 2 to the 4th, so stored exponents are held to 0..4: 40 becomes 4,
  // -3 becomes 0, and 3 is kept and gives a factor of 8.
  for (const auto& [stored, exponent] : std::vector<std::pair<int32_t, int32_t>>{{40, 4}, {-3, 0}, {3, 3}}) {
    SCOPED_TRACE(stored);
    auto plugin = Make(R"(<plugin multi="1" publicmulti="1" maxoversampling="16"/>)");
    plugin->Initialize();
    const std::unique_ptr<YXMLItem> treeTree = Saved(*plugin);
  YXMLItem& tree = *treeTree;
    tree.SetAttribute(YHashedName(YString("Oversampling")), YVariant(stored));
    Load(*plugin, tree);
    EXPECT_EQ(plugin->GetSettingsBlock()->Oversampling.GetValue(), exponent);
    EXPECT_EQ(OversamplingFactor(*plugin), 1 << exponent);
  }
}

TEST_F(CustomPluginStateTest, SlotValuesAreCompletedCutOrDefaulted) {
  auto plugin = Make(kFourPublic);
  plugin->Initialize();
  // Moves the live values before the first load, so that an entry missing from the tree is seen to
  // fall back to the default and not to whatever the parameter held.
  for (int32_t i = 0; i < 4; ++i) SetMulti(*plugin, i, 0.5);
  const double defaults[4] = {plugin->GetMultiParameter(0)->GetValueParameter().GetSetting()->GetDefault(),
                              plugin->GetMultiParameter(1)->GetValueParameter().GetSetting()->GetDefault(),
                              plugin->GetMultiParameter(2)->GetValueParameter().GetSetting()->GetDefault(),
                              plugin->GetMultiParameter(3)->GetValueParameter().GetSetting()->GetDefault()};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [name, stored] : std::vector<std::pair<const char*, std::vector<double>>>{
           {"short", {0.1, 0.2}}, {"long", {0.1, 0.2, 0.3, 0.4, 0.9, 0.9}}, {"NaN", {0.1, nan, 0.3, 0.4}}}) {
    SCOPED_TRACE(name);
    const std::unique_ptr<YXMLItem> treeTree = Saved(*plugin);
  YXMLItem& tree = *treeTree;
    // Slot A is current and its values go to the live parameters on loading, which is why
    // replacing this child alone is enough to test them.
    tree.GetSubitem(YString("a")).SetBinaryValue(stored.data(), static_cast<int64_t>(stored.size() * 8), false);
    Load(*plugin, tree);
    const std::vector<double>& a = plugin->GetSettingsBlock()->SlotValues[0];
    ASSERT_EQ(a.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      // "short" gives 0.1, 0.2 and two defaults, "NaN" gives the default for its second entry
      // alone, and "long" loses its last two values.
      const double expected = i < stored.size() && !std::isnan(stored[i]) ? stored[i] : defaults[i];
      EXPECT_NEAR(MultiValue(*plugin, static_cast<int32_t>(i)), expected, 1e-9) << i;
    }
  }

  // More public MultiParameters claimed than made: the missing ones have no default to read.
  auto claiming = Make(R"(<plugin multi="4" publicmulti="60"/>)");
  claiming->Initialize();
  const std::unique_ptr<YXMLItem> treeTree = Saved(*claiming);
  YXMLItem& tree = *treeTree;
  const double one[1] = {0.5};
  tree.GetSubitem(YString("a")).SetBinaryValue(one, 8, false);
  Load(*claiming, tree);
  // The list is as long as the description claims, not as long as the four MultiParameters made,
  // and an entry without a parameter behind it is filled with 0.
  ASSERT_EQ(claiming->GetSettingsBlock()->SlotValues[0].size(), 60u);
  EXPECT_EQ(claiming->GetSettingsBlock()->SlotValues[0][59], 0.0);
}

// A module whose own store fails.
class FailingStorePlugin : public CountingPlugin {
 public:
  using CountingPlugin::CountingPlugin;
};

TEST_F(CustomPluginStateTest, AFailingModuleStoreEndsTheStoreAndKeepsWhatLoaded) {
  auto plugin = Make(R"(<plugin multi="1" publicmulti="1"><storemodule>First</storemodule></plugin>)");
  plugin->Initialize();
  const std::unique_ptr<YXMLItem> treeTree = Saved(*plugin);
  YXMLItem& tree = *treeTree;
  // Both differ from what the plug-in is reset to before each load, so finding them afterwards
  // proves that they were read before the module failed.
  tree.SetAttribute(YHashedName(YString("Bypass")), YVariant(int8_t{1}));
  tree.SetAttribute(YHashedName(YString("AB")), YVariant(int8_t{1}));

  // The module's own store reads its child; a child that cannot be stored ends the load there.
  struct Thrower : YAudioPlugin {
    explicit Thrower(bool foreign) : foreign_(foreign) {}
    void Store(const YStoreContext&) override {
      if (foreign_) throw std::runtime_error("broken");
      throw YException(YString("bad module state"), 0);
    }
    bool foreign_;
  };
  // One pass with the program's own exception type and one with a standard one, since Store treats
  // them differently: both end the load, but only the standard one is reported.
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    gReports.clear();
    Thrower thrower(foreign);
    YAudioPlugin* real = plugin->GetSettingsBlock()->PluginModules[0].Module;
    // The list entry is pointed at a local object, so the real module has to be put back before
    // the pass ends and the local is destroyed.
    plugin->GetSettingsBlock()->PluginModules[0].Module = &thrower;
    // Undoes what the previous pass loaded; otherwise the second pass could succeed on leftovers.
    plugin->SetBypass(false);
    plugin->GetSettingsBlock()->CompareSlot = YSettingsBlock::kSlotA;
    plugin->GetSettingsBlock()->OtherSlotFilled = false;
    // Has to return normally: an exception that got out of Store would end the test here.
    Load(*plugin, tree);
    plugin->GetSettingsBlock()->PluginModules[0].Module = real;
    EXPECT_TRUE(plugin->GetBypassParameter().GetValue());
    EXPECT_EQ(plugin->GetSettingsBlock()->CurrentSlot(), YSettingsBlock::kSlotB);
    // This is set only after the modules are done, so it stays false when one of them ends the
    // load early.
    EXPECT_FALSE(plugin->GetSettingsBlock()->OtherSlotFilled);
    if (foreign) {
      ASSERT_EQ(gReports.size(), 1u);
      EXPECT_EQ(gReports[0], "SYSTEM EXCEPTION! CustomPlugin::Store");
    } else {
      EXPECT_TRUE(gReports.empty());
    }
  }
}

}  // namespace

// ---- through the hosts' adapters ----

namespace {

// Answers the version question with 2400, meaning VST 2.4, and every other request with 0.
intptr_t SilentHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

// The product state a user changes: B current with its own value, bypass, oversampling, a name.
void ChangeState(CustomPlugin& plugin) {
  // The two slots get different values for the same parameter, so swapped or merged slots would
  // show. ExpectChangedState repeats these numbers, and the two have to be changed together.
  SetMulti(plugin, 0, 0.25);
  plugin.ToggleCompareSlot();
  SetMulti(plugin, 0, 0.75);
  plugin.SetBypass(true);
  plugin.GetSettingsBlock()->Oversampling.SetValue(1);
  plugin.GetSettingsBlock()->CurrentNames[1].Items()[0] = YString("Bright");
}

// Checks the live value for B and the slot list for A, since only the current slot's values are in
// the parameters.
void ExpectChangedState(CustomPlugin& plugin) {
  const YSettingsBlock& block = *plugin.GetSettingsBlock();
  EXPECT_EQ(block.CurrentSlot(), YSettingsBlock::kSlotB);
  EXPECT_EQ(block.CompareSwitchB.GetValue(), 1);
  EXPECT_NEAR(MultiValue(plugin, 0), 0.75, 1e-9);
  EXPECT_NEAR(block.SlotValues[0][0], 0.25, 1e-9);
  EXPECT_TRUE(plugin.GetBypassParameter().GetValue());
  EXPECT_EQ(block.Oversampling.GetValue(), 1);
  EXPECT_EQ(block.CurrentNames[1][0].ToUTF8(), "Bright");
}

}  // namespace

namespace {

TEST_F(CustomPluginStateTest, TheStateTravelsThroughBothHostsChunks) {
  {
    SCOPED_TRACE("VST2");
    // The unique_ptr gives up the plug-in because the adapter gets it. The test deletes neither,
    // and ends the pair through the host's close call below.
    auto* source = Make(kFourPublic).release();
    auto* target = Make(kFourPublic).release();
    auto* from = new YAudioPluginVSTAdapter(&SilentHost, source, 0x43727643);
    auto* to = new YAudioPluginVSTAdapter(&SilentHost, target, 0x43727643);
    from->StopInterfaceTick();
    to->StopInterfaceTick();
    ChangeState(*source);
    vst2::Effect* effect = from->GetEffect();
    void* data = nullptr;
    // Index 0 asks for the whole bank and not a single program; the set call below has to use the
    // same index.
    const intptr_t size = effect->dispatcher(effect, vst2::kEffectGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 0);
    // The chunk's memory belongs to the plug-in that returned it, so it is copied before another
    // instance reads it, as a host would keep it in its session.
    std::vector<uint8_t> chunk(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    vst2::Effect* other = to->GetEffect();
    EXPECT_EQ(other->dispatcher(other, vst2::kEffectSetChunk, 0, size, chunk.data(), 0.0f), 1);
    ExpectChangedState(*target);
    effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
    other->dispatcher(other, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  }
  {
    SCOPED_TRACE("VST3");
    auto* source = Make(kFourPublic).release();
    auto* target = Make(kFourPublic).release();
    auto* from = new YAudioPluginVST3Adapter(source);
    auto* to = new YAudioPluginVST3Adapter(target);
    from->StopInterfaceTick();
    to->StopInterfaceTick();
    auto* fromComponent = static_cast<vst3::IComponent*>(from);
    auto* toComponent = static_cast<vst3::IComponent*>(to);
    ASSERT_EQ(fromComponent->initialize(nullptr), vst3::kResultOk);
    ASSERT_EQ(toComponent->initialize(nullptr), vst3::kResultOk);
    // Comes after initialize, so that the changes are made to a component that is already set up.
    ChangeState(*source);
    Vst3TestHost::MemoryStream stream;
    ASSERT_EQ(fromComponent->getState(&stream), vst3::kResultOk);
    // Writing left the position at the end of the data; without going back, setState would find
    // nothing to read.
    stream.position = 0;
    EXPECT_EQ(toComponent->setState(&stream), vst3::kResultOk);
    ExpectChangedState(*target);
    // VST3 wants terminate before the last reference goes. The release calls then give up the
    // references that came with new.
    fromComponent->terminate();
    toComponent->terminate();
    fromComponent->release();
    toComponent->release();
  }
}

}  // namespace
