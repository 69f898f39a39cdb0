// The plug-in-wide keys of a state: what a plug-in at its defaults writes, the channel mode and its older
// switch, the oversampling lists, the surround layout, the controller table and the engine switches with
// their preset rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YEventReceiver.h"
#include "model/YModelTestSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YChannelModeNames.h"

namespace {

using model_test::CompactText;
using model_test::Parse;

// A plug-in of six channels per bus that stores every optional key.
std::unique_ptr<YAudioPlugin> MakePlugin() {
  // Three minimum channels matter to the channel mode: outside a nested plug-in, the older
  // surround switch gives mode 11 with a minimum of 3 but mode 0 with a minimum of 2. Six channels
  // give the surround tests one enable flag and one gain for each of the indices 0 to 5.
  auto plugin = std::make_unique<YAudioPlugin>();
  plugin->channelCount = 6;
  plugin->minimumChannels = 3;
  plugin->SetupChannels();
  YAudioPlugin::FeatureFlags& features = plugin->Features;
  // A key whose feature flag is off is neither written nor read, so a test would pass over it
  // without noticing. The flag storeParallelization is not set here; tests that need the
  // "Parallelization" key turn it on themselves, on the saving and on the loading plug-in.
  features.offerBypass = features.hasAGC = features.storeLimiter = features.storeAuditionDifference = true;
  features.storeMPEControllers = features.storeSinc = true;
  return plugin;
}

// What the plug-in's settings store runs of these: the plug-in-wide keys, then the engine switches.
void StoreAll(YAudioPlugin& plugin, const YStoreContext& context) {
  // The same two calls serve both directions, and the context decides whether keys are written or
  // read. Both work on the same element, so the keys of the two groups end up side by side.
  plugin.StoreGlobal(context);
  plugin.StoreEngineSettings(context);
}

// The context holds a plain pointer to the element, so the caller keeps ownership and the element
// has to outlive the call.
void Save(YAudioPlugin& plugin, YXMLItem& element) {
  StoreAll(plugin, YStoreContext{YStoreContext::kSaving, &element});
}
// A flag value of 0, without kSaving, turns the same calls into a load.
void Load(YAudioPlugin& plugin, YXMLItem& element) { StoreAll(plugin, YStoreContext{0, &element}); }

// Text that does not parse records a failure but still yields an empty element, so callers can
// dereference the result without a check. An ASSERT cannot be used here, because it needs a
// function that returns void.
std::unique_ptr<YXMLItem> Tree(const std::string& xml) {
  std::unique_ptr<YXMLItem> root = Parse(xml);
  EXPECT_NE(root, nullptr) << xml;
  return root != nullptr ? std::move(root) : std::make_unique<YXMLItem>(YString("settings"));
}

// Counts the value notifications of a parameter.
class ValueCounter final : public YEventReceiver {
 public:
  // The counter is a local of the test body, while the plug-in lives in the fixture until
  // TearDown. It therefore goes first and has to leave the event, or the event would keep a
  // callback into a destroyed object.
  ~ValueCounter() override { DisconnectAll(); }
  void OnValue(const YParameterEventArgs&) { ++count; }
  int count = 0;
};

// Gives each test its own new plug-in from MakePlugin, so changes to flags, modes and tables do
// not leak from one test to the next. Within a test the plug-in keeps its state across loads,
// which the case tables have to allow for.
class YAudioPluginStoreGlobalTest : public model_test::YReportingSystemTest {
 protected:
  void SetUp() override {
    // The base is set up before the plug-in is created, and TearDown runs in the opposite order.
    model_test::YReportingSystemTest::SetUp();
    plugin = MakePlugin();
  }
  void TearDown() override {
    // Releases the plug-in while everything the base class set up is still in place, since its
    // destructor runs here.
    plugin.reset();
    model_test::YReportingSystemTest::TearDown();
  }

  // The plug-in-wide keys alone, and with the engine switches, as compact text.
  static std::string SavedGlobal(YAudioPlugin& source) {
    // A new element for each call makes the text show exactly what this save wrote, with nothing
    // left from an earlier one.
    YXMLItem element{YString("settings")};
    source.StoreGlobal(YStoreContext{YStoreContext::kSaving, &element});
    return CompactText(element, "settings");
  }
  static std::string SavedAll(YAudioPlugin& source) {
    YXMLItem element{YString("settings")};
    Save(source, element);
    return CompactText(element, "settings");
  }
  // Loads into the fixture's existing plug-in without resetting it. What a missing key does,
  // whether it restores a default or leaves the value alone, is therefore visible against the
  // state set before the call.
  void LoadText(const std::string& xml) {
    std::unique_ptr<YXMLItem> tree = Tree(xml);
    Load(*plugin, *tree);
  }

  std::unique_ptr<YAudioPlugin> plugin;
};

TEST_F(YAudioPluginStoreGlobalTest, APluginAtItsDefaultsWritesOnlyTheModulatorBlockSize) {
  EXPECT_EQ(SavedGlobal(*plugin), "<settings/>");
  // New engine settings hold 32, while a missing key stands for 256.
  EXPECT_EQ(SavedAll(*plugin), "<settings MaxLFOBlockSize=\"32\"/>");

  // An initial value and the value of a missing key are two different things. The empty element
  // moves the block size from the initial 32 to 256, so a state that omits the key does not simply
  // leave the plug-in as it was built.
  LoadText("<settings/>");
  EXPECT_EQ(plugin->GetEngineSettings().MaxLFOBlockSize, 256);
  EXPECT_EQ(plugin->GetEngineSettings().MaxLFOBlockSizeOffline, 2048);
  EXPECT_EQ(plugin->channelMode, 0);
  EXPECT_EQ(plugin->GetMainControllerAssignment(2), 11);
  EXPECT_TRUE(plugin->GetHQOversampling().GetValue());
}

TEST_F(YAudioPluginStoreGlobalTest, EverySettingSurvivesASaveAndALoadBitForBit) {
  YAudioPlugin& source = *plugin;
  source.channelMode = kSurroundChannelMode;
  source.Surround.enabled[2] = 0;
  // These two gains have no short exact decimal form. The sum 0.1 + 0.2 is stored as
  // 0.30000000000000004, so a path that rounded it to 0.3 would fail the exact comparison below.
  source.Surround.gains[1] = 1.0 / 3.0;
  source.Surround.gains[5] = 0.1 + 0.2;
  source.Surround.ambisonicsOrder = 3;
  source.Surround.customChannels = 12;
  source.GetBypassParameter().SetValue(true);
  source.GetHQOversampling().SetValue(false);
  source.GetOversamplingNormal().GetSetting()->SetIndex(3);
  source.GetOversamplingOffline().GetSetting()->SetIndex(9);
  YAudioPlugin::Switches& switches = source.PluginSwitches;
  switches.SmartBypass = switches.RandomizerCompensation = switches.EnableLatencyReporting = false;
  switches.SleepOnSilence = false;
  switches.AGC = switches.Limiter = switches.AuditionDifference = switches.Parallelization = true;
  // Without this flag the switch set above would not reach the saved element. The copy needs the
  // flag as well, because reading is gated in the same way.
  source.Features.storeParallelization = true;
  source.GetEngineSettings().MaxLFOBlockSize = 64;
  source.GetEngineSettings().MaxLFOBlockSizeOffline = 512;
  source.GetEngineSettings().Sinc = 1;
  source.sampleAccurateEvents = false;
  // Indices 0 and 15 are the ends of the table, so a key number that is off by one shows up here.
  source.SetMainControllerAssignment(0, 74);
  source.SetMainControllerAssignment(15, 7);
  source.SetMainControllerMPE(4, true);

  YXMLItem first{YString("settings")};
  Save(source, first);
  // The copy loads from the tree that comes back from ThroughYBX, not from the first element, so
  // the values also have to survive that conversion.
  const std::unique_ptr<YXMLItem> binary = model_test::ThroughYBX(first);
  ASSERT_NE(binary, nullptr);
  std::unique_ptr<YAudioPlugin> copy = MakePlugin();
  copy->Features.storeParallelization = true;
  Load(*copy, *binary);
  YXMLItem second{YString("settings")};
  Save(*copy, second);

  // Equal texts alone are not enough: a setting that was never written would be missing from both
  // and still compare equal. The checks that follow look at the copy's own values for that reason.
  EXPECT_EQ(CompactText(second, "settings"), CompactText(first, "settings"));
  EXPECT_EQ(copy->channelMode, kSurroundChannelMode);
  EXPECT_EQ(copy->Surround.gains[1], 1.0 / 3.0);
  EXPECT_EQ(copy->Surround.gains[5], 0.1 + 0.2);
  EXPECT_EQ(copy->Surround.enabled[2], 0);
  EXPECT_EQ(copy->Surround.customChannels, 12);
  EXPECT_TRUE(copy->GetBypassParameter().GetValue());
  EXPECT_FALSE(copy->PluginSwitches.SleepOnSilence);
  EXPECT_TRUE(copy->PluginSwitches.AuditionDifference);
  EXPECT_EQ(copy->GetOversamplingOffline().GetSetting()->GetValue(), 9);
  // The factor comes from the normal list, where index 3 stands for 4. The offline list at index 9
  // has no influence on it here.
  EXPECT_EQ(copy->oversamplingFactor, 4) << "the factor follows the loaded lists at once";
  EXPECT_EQ(copy->GetMainControllerAssignment(15), 7);
  EXPECT_TRUE(copy->GetMainControllerMPE(4));
  EXPECT_EQ(copy->GetEngineSettings().MaxLFOBlockSizeOffline, 512);
}

// Each case moves one setting away from its default, looks up its key in the saved element, and
// then loads that element into a second plug-in to see that the same keys come out again.
TEST_F(YAudioPluginStoreGlobalTest, SwitchesAreWrittenAsBooleansOnlyAwayFromTheirDefaults) {
  struct Case {
    const char* key;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    void (*change)(YAudioPlugin&);
    const char* written;
  };
  const Case cases[] = {
      {"Bypass", [](YAudioPlugin& p) { p.GetBypassParameter().SetValue(true); }, "1"},
      {"SmartBypass", [](YAudioPlugin& p) { p.PluginSwitches.SmartBypass = false; }, "0"},
      {"RandomizerCompensation", [](YAudioPlugin& p) { p.PluginSwitches.RandomizerCompensation = false; }, "0"},
      {"AGC", [](YAudioPlugin& p) { p.PluginSwitches.AGC = true; }, "1"},
      {"Limiter", [](YAudioPlugin& p) { p.PluginSwitches.Limiter = true; }, "1"},
      {"AuditionDifference", [](YAudioPlugin& p) { p.PluginSwitches.AuditionDifference = true; }, "1"},
      {"EnableLatencyReporting", [](YAudioPlugin& p) { p.PluginSwitches.EnableLatencyReporting = false; }, "0"},
      {"SleepOnSilence", [](YAudioPlugin& p) { p.PluginSwitches.SleepOnSilence = false; }, "0"},
      {"HQUpsampling", [](YAudioPlugin& p) { p.GetHQOversampling().SetValue(false); }, "0"},
      {"Parallelization", [](YAudioPlugin& p) { p.PluginSwitches.Parallelization = true; }, "1"},
      {"SampleAccurateEvents", [](YAudioPlugin& p) { p.sampleAccurateEvents = false; }, "0"},
      {"Sinc", [](YAudioPlugin& p) { p.GetEngineSettings().Sinc = 1; }, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::unique_ptr<YAudioPlugin> changed = MakePlugin();
    changed->Features.storeParallelization = true;
    // A new plug-in starts with this switch on, and an enabled switch is written. Turning it off
    // first means the "Parallelization" case finds its key because of its own change and not
    // because of the initial value.
    changed->PluginSwitches.Parallelization = false;
    c.change(*changed);
    YXMLItem element{YString("settings")};
    Save(*changed, element);
    const YXMLAttribute* attribute = element.FindAttribute(YHashedName(YString(c.key)));
    // The lookup gives null when the key was not written, and the next lines dereference it.
    // ASSERT leaves the whole test, so the remaining cases do not run after such a failure.
    ASSERT_NE(attribute, nullptr);
    // The text "1" would look the same for a wider integer, so the stored type is checked
    // separately.
    EXPECT_EQ(attribute->GetValue().GetType(), kVariantInt8);
    EXPECT_EQ(attribute->GetValue().ToString().ToUTF8(), c.written);
    // Loading the key into a plug-in at its defaults gives the changed plug-in's keys.
    std::unique_ptr<YAudioPlugin> loaded = MakePlugin();
    loaded->Features.storeParallelization = true;
    Load(*loaded, element);
    EXPECT_EQ(SavedAll(*loaded), SavedAll(*changed));
  }
}

TEST_F(YAudioPluginStoreGlobalTest, KeysOfFeaturesThePluginLacksAreNeitherWrittenNorRead) {
  YAudioPlugin::FeatureFlags& features = plugin->Features;
  features.offerBypass = features.hasAGC = features.storeLimiter = features.storeAuditionDifference = false;
  features.storeMPEControllers = features.storeSinc = false;
  // Apart from "Parallelization", which is already on, every key here asks for the opposite of
  // what the plug-in holds, so a key that was read despite its missing feature would change a
  // value.
  LoadText(
      "<settings Bypass=\"1\" SmartBypass=\"0\" AGC=\"1\" Limiter=\"1\" "
      "AuditionDifference=\"1\" MCmpe1=\"1\" "
      "Parallelization=\"1\" Sinc=\"1\"/>");
  EXPECT_FALSE(plugin->GetBypassParameter().GetValue());
  EXPECT_TRUE(plugin->PluginSwitches.SmartBypass);
  EXPECT_FALSE(plugin->PluginSwitches.AGC);
  EXPECT_FALSE(plugin->PluginSwitches.Limiter);
  EXPECT_FALSE(plugin->PluginSwitches.AuditionDifference);
  EXPECT_FALSE(plugin->GetMainControllerMPE(0));
  EXPECT_TRUE(plugin->PluginSwitches.Parallelization) << "initial value kept";
  EXPECT_EQ(plugin->GetEngineSettings().Sinc, 0);

  // Now the values themselves leave their defaults, so the empty result below comes from the
  // feature flags and not from there being nothing to write.
  plugin->GetBypassParameter().SetValue(true);
  plugin->PluginSwitches.Limiter = true;
  plugin->SetMainControllerMPE(0, true);
  plugin->GetEngineSettings().Sinc = 1;
  // Even the modulator block size is absent, unlike in a new plug-in: the load above had no such
  // key and set it to 256, the value that is not written.
  EXPECT_EQ(SavedAll(*plugin), "<settings/>");
}

TEST_F(YAudioPluginStoreGlobalTest, ChannelModeLoadsByNameIgnoringCase) {
  struct Case {
    const char* xml;
    int32_t mode;
  };
  const Case cases[] = {
      {"<settings ChannelMode=\"stereo\"/>", 4},
      {"<settings ChannelMode=\"STEREO\"/>", 4},
      {"<settings ChannelMode=\"Stereo &amp; zero Mono\"/>", 10},
      {"<settings ChannelMode=\"Ambisonics\"/>", 12},
      {"<settings ChannelMode=\"Quadraphonic\"/>", 0},
      {"<settings ChannelMode=\"\"/>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // No case expects 3, so an unknown or empty name that gives 0 must have been set by the load
    // and not left over.
    plugin->channelMode = 3;
    LoadText(c.xml);
    EXPECT_EQ(plugin->channelMode, c.mode);
  }
  // Every mode is written by its name and comes back; the default mode writes nothing.
  for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
    plugin->channelMode = mode;
    YXMLItem element{YString("settings")};
    Save(*plugin, element);
    // The fallback text marks an absent attribute, which keeps the unwritten default mode apart
    // from a key that holds a name.
    const YString name = element.GetAttributeText(YHashedName(YString("ChannelMode")), YString("(none)"));
    EXPECT_EQ(name.ToUTF8(), mode == 0 ? "(none)" : ChannelModeNames.Key(mode));
    // Starts from a value outside the valid modes. For mode 0 the element has no key, so the load
    // must set 0 by itself to pass.
    plugin->channelMode = -1;
    Load(*plugin, element);
    EXPECT_EQ(plugin->channelMode, mode);
  }
}

// When the older switch is present it overrides the name: "Surround" with a switch of 0 gives mode
// 0, and "Mono" with a switch of 5 gives 11, as any nonzero value in the table counts as on. A
// top-level plug-in with too few minimum channels falls back to 0, while a nested one with a
// minimum of 2 still gets 11.
TEST_F(YAudioPluginStoreGlobalTest, TheOlderSurroundSwitchAndTheTopLevelFallback) {
  struct Case {
    const char* xml;
    bool nested;
    int32_t minimumChannels;
    int32_t mode;
  };
  const Case cases[] = {
      {"<settings EnableSurroundProcessing=\"1\"/>", false, 3, 11},
      {"<settings EnableSurroundProcessing=\"1\"/>", false, 2, 0},
      {"<settings EnableSurroundProcessing=\"1\"/>", true, 2, 11},
      {"<settings ChannelMode=\"Surround\" EnableSurroundProcessing=\"0\"/>", false, 3, 0},
      {"<settings ChannelMode=\"Mono\" EnableSurroundProcessing=\"5\"/>", false, 3, 11},
      {"<settings ChannelMode=\"Ambisonics\"/>", false, 1, 0},
      // A nested plug-in starts from the surround mode.
      {"<settings/>", true, 2, 11},
      {"<settings ChannelMode=\"Left\"/>", true, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xml << " nested " << c.nested << " minimum " << c.minimumChannels);
    // Both values must be in place before the load, which consults them. The mode is not reset
    // between cases, but neighbouring cases expect different modes, so a load that left the mode
    // alone would fail.
    plugin->nested = c.nested;
    plugin->minimumChannels = c.minimumChannels;
    LoadText(c.xml);
    EXPECT_EQ(plugin->channelMode, c.mode);
  }
  plugin->nested = true;
  // At top level this same mode is written as ChannelMode="Surround". For a nested plug-in it is
  // what a missing key stands for.
  plugin->channelMode = kSurroundChannelMode;
  EXPECT_EQ(SavedGlobal(*plugin), "<settings/>") << "a nested plug-in's default is not written";
}

// The state holds the factor itself and the list holds an index. A factor between two entries goes
// up to the next one: 12 and 9 both land on index 8, which is 16, and 513 lands on index 14, which
// is 1024. Values of 0 or below and values past the last entry, such as 2000, select index 0
// instead of the nearest end.
TEST_F(YAudioPluginStoreGlobalTest, OversamplingIsKeptAsItsFactor) {
  struct Case {
    const char* xml;
    int32_t normal;
    int32_t offlineIndex;
  };
  const Case cases[] = {
      {"<settings Upsampling=\"12\"/>", 8, 0},
      {"<settings Upsampling=\"0\"/>", 0, 0},
      {"<settings Upsampling=\"2000\"/>", 0, 0},
      {"<settings Upsampling=\"3\"/>", 2, 0},
      {"<settings Upsampling=\"513\"/>", 14, 0},
      {"<settings UpsamplingOffline=\"64\"/>", 0, 10},
      {"<settings Upsampling=\"-4\" UpsamplingOffline=\"9\"/>", 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // Both lists start at index 5, which no case expects, so the list whose key is missing has to
    // return to 0 to pass.
    plugin->GetOversamplingNormal().GetSetting()->SetIndex(5);
    plugin->GetOversamplingOffline().GetSetting()->SetIndex(5);
    LoadText(c.xml);
    EXPECT_EQ(plugin->GetOversamplingNormal().GetSetting()->GetValue(), c.normal);
    EXPECT_EQ(plugin->GetOversamplingOffline().GetSetting()->GetValue(), c.offlineIndex);
    // Only the normal list is compared with the factor: with "UpsamplingOffline" at 64, the
    // offline index is 10 while the factor stays that of normal index 0.
    EXPECT_EQ(plugin->oversamplingFactor, YAudioPlugin::kOversamplingFactors[static_cast<size_t>(c.normal)]);
  }
  // A loaded entry is applied (the set-up's latency callback listens) only when it moved.
  ValueCounter heard;
  plugin->GetOversamplingNormal().ValueEvent().AddCallback(&heard, &ValueCounter::OnValue);
  // The last case left the normal list at index 0, so the first load moves it and notifies once.
  // The second finds the entry already selected and stays silent, which gives the count of 1.
  LoadText("<settings Upsampling=\"2\"/>");
  LoadText("<settings Upsampling=\"2\"/>");
  EXPECT_EQ(heard.count, 1);
  EXPECT_TRUE(plugin->GetOversamplingNormal().GetSetting()->WasChanged());

  plugin->GetOversamplingNormal().GetSetting()->SetIndex(8);
  plugin->GetOversamplingOffline().GetSetting()->SetIndex(14);
  EXPECT_EQ(SavedGlobal(*plugin), "<settings Upsampling=\"16\" UpsamplingOffline=\"1024\"/>");
}

TEST_F(YAudioPluginStoreGlobalTest, SurroundLayoutWritesOnlyWhatDiffers) {
  plugin->channelMode = kSurroundChannelMode;
  // The enable text has one digit per channel, counted from 0, and is written in full as soon as
  // one channel differs. Index 2 switched off gives "110111".
  plugin->Surround.enabled[2] = 0;
  EXPECT_EQ(SavedGlobal(*plugin), "<settings ChannelMode=\"Surround\" SurroundChannelsEnable=\"110111\"/>")
      << "all gains at 1.0 leave no SurroundVolume";

  plugin->Surround.enabled[2] = 1;
  // Gains are written one by one under a zero-based name, so index 3 becomes "Channel3". The
  // controller keys, in contrast, count from 1.
  plugin->Surround.gains[3] = 0.5;
  EXPECT_EQ(SavedGlobal(*plugin),
            "<settings ChannelMode=\"Surround\"><SurroundVolume "
            "Channel3=\"0.5\"/></settings>");

  // A layout outside the surround modes is not stored at all.
  plugin->channelMode = 4;
  EXPECT_EQ(SavedGlobal(*plugin), "<settings ChannelMode=\"Stereo\"/>");
}

TEST_F(YAudioPluginStoreGlobalTest, SurroundLayoutLoadsTheShorterTextAndTheOlderGainForm) {
  // Channel 5 starts off and channel 4 on, so the two channels past the four-character text show
  // that their earlier state is kept and not replaced by a common default.
  for (int32_t i = 0; i < 6; ++i) plugin->Surround.enabled[i] = i == 5 ? 0 : 1;
  LoadText(
      "<settings ChannelMode=\"Surround\" SurroundChannelsEnable=\"01x0\" "
      "AmbisonicsOrder=\"2\">"
      "<SurroundVolume Channel1=\"0.25\"><Channel0 "
      "value=\"0.75\"/></SurroundVolume></settings>");
  // Copied into a vector so that one comparison covers all six channels and a failure prints them
  // together. In "01x0" the "x" counts as on: everything but "0" in this text enables its channel.
  const std::vector<int> enabled(plugin->Surround.enabled.GetData(), plugin->Surround.enabled.GetData() + 6);
  EXPECT_EQ(enabled, (std::vector<int>{0, 1, 1, 0, 1, 0})) << "channels past the text keep their state";
  EXPECT_EQ(plugin->Surround.gains[0], 0.75);
  // The attribute form and the child element form may appear side by side: channel 1 comes from
  // the attribute, channel 0 from the "value" of its child. Channel 2 appears in neither and gets
  // 1.0.
  EXPECT_EQ(plugin->Surround.gains[1], 0.25);
  EXPECT_EQ(plugin->Surround.gains[2], 1.0);
  EXPECT_EQ(plugin->Surround.ambisonicsOrder, 2);
  // The element has no key for the custom channel count, so this is the value a missing key stands
  // for.
  EXPECT_EQ(plugin->Surround.customChannels, 10);
}

TEST_F(YAudioPluginStoreGlobalTest, AnOlderGainWithoutValueEndsThePluginWideKeysQuietly) {
  plugin->PluginSwitches.Limiter = false;
  std::unique_ptr<YXMLItem> tree = Tree(
      "<settings ChannelMode=\"Surround\" Limiter=\"1\" MC1=\"20\">"
      "<SurroundVolume Channel1=\"0.25\"><Channel0 "
      "gain=\"0.75\"/></SurroundVolume></settings>");
  // Runs the plug-in-wide keys alone, so the later values can come from no other step. The gain
  // child without "value" ends the load part way: the channel mode has been taken by then, while
  // "Limiter" and "MC1" come afterwards and are not applied. An exception that escaped the call
  // would fail the test.
  plugin->StoreGlobal(YStoreContext{0, tree.get()});
  EXPECT_EQ(plugin->channelMode, kSurroundChannelMode) << "what was loaded before stays";
  EXPECT_FALSE(plugin->PluginSwitches.Limiter);
  EXPECT_EQ(plugin->GetMainControllerAssignment(0), 1);
  EXPECT_TRUE(reports.empty());
}

TEST_F(YAudioPluginStoreGlobalTest, ControllerTableWritesOnlyChangedNumbers) {
  // Key numbers count from 1 and indices from 0, so index 0 is written as "MC1" and index 15 as
  // "MCmpe16". An assignment and its MPE switch are separate keys, and changing one does not write
  // the other.
  plugin->SetMainControllerAssignment(0, 74);
  plugin->SetMainControllerAssignment(4, 20);
  plugin->SetMainControllerMPE(15, true);
  EXPECT_EQ(SavedGlobal(*plugin), "<settings MC1=\"74\" MC5=\"20\" MCmpe16=\"1\"/>");

  // Loading replaces the whole table. Indices 0 and 4, changed above to 74 and 20, have no key
  // here and return to 1 and 135, and the MPE switch of index 15 goes off again.
  LoadText("<settings MC3=\"64\" MCmpe2=\"1\"/>");
  for (int32_t k = 0; k < YAudioPlugin::kMainAssignmentCount; ++k) {
    const int32_t expected = k == 0 ? 1 : (k == 1 ? 2 : (k == 2 ? 64 : 135));
    EXPECT_EQ(plugin->GetMainControllerAssignment(k), expected) << k;
    EXPECT_EQ(plugin->GetMainControllerMPE(k), k == 1) << k;
  }
}

TEST_F(YAudioPluginStoreGlobalTest, APresetAppliesTheEngineSwitchesButNotTheMachineSettings) {
  const char* xml =
      "<settings MaxLFOBlockSize=\"64\" Parallelization=\"1\" "
      "SampleAccurateEvents=\"0\" MIDIThru=\"1\" Sinc=\"1\" "
      "SynchronizePhase=\"1\"/>";
  // Without input buses a plug-in that is not nested stores "MIDIThru", which both the load and
  // the preset save below rely on.
  plugin->SetInputBusCount(0);
  plugin->Features.synchronizePhase = true;
  plugin->Features.storeParallelization = true;
  for (const bool preset : {false, true}) {
    SCOPED_TRACE(preset ? "preset" : "state");
    std::unique_ptr<YAudioPlugin> target = MakePlugin();
    target->SetInputBusCount(0);
    target->Features.synchronizePhase = true;
    target->Features.storeParallelization = true;
    // The switch starts on, and the tree asks for on as well. Switching it off first makes it
    // visible whether the load applied the key.
    target->PluginSwitches.Parallelization = false;
    std::unique_ptr<YXMLItem> tree = Tree(xml);
    if (preset) tree->SetFlags(YXMLItem::kFlagPresetTree);
    target->StoreEngineSettings(YStoreContext{0, tree.get()});
    // For a preset the block size keeps its initial 32. It takes neither the stored 64 nor the 256
    // of a missing key, so the setting is skipped and not reset.
    EXPECT_EQ(target->GetEngineSettings().MaxLFOBlockSize, preset ? 32 : 64);
    EXPECT_EQ(target->PluginSwitches.Parallelization, !preset);
    EXPECT_FALSE(target->sampleAccurateEvents);
    EXPECT_TRUE(target->midiThru);
    EXPECT_EQ(target->GetEngineSettings().Sinc, 1);
    EXPECT_EQ(target->GetEngineSettings().SynchronizePhase, 1);
  }
  // A preset is saved with them all.
  plugin->GetEngineSettings().SynchronizePhase = 0;
  plugin->midiThru = true;
  YXMLItem preset{YString("settings")};
  preset.SetFlags(YXMLItem::kFlagPresetTree);
  plugin->StoreEngineSettings(YStoreContext{YStoreContext::kSaving, &preset});
  // The preset rule concerns loading: block size and parallelization are still written here,
  // although a load of this tree would pass over them. "Sinc" and "SampleAccurateEvents" are at
  // their defaults and therefore absent.
  EXPECT_EQ(CompactText(preset, "settings"),
            "<settings MaxLFOBlockSize=\"32\" Parallelization=\"1\" "
            "MIDIThru=\"1\" SynchronizePhase=\"0\"/>");
}

// The cases fit one rule: the key is read when the plug-in is not nested and either has no input
// bus or has its components created. The last case meets both of the latter conditions and is
// still refused for being nested.
TEST_F(YAudioPluginStoreGlobalTest, MIDIThruAndSynchronizePhaseBelongOnlyWhereThePluginHasThem) {
  struct Case {
    bool nested;
    int32_t inputBuses;
    bool componentsCreated;
    bool stored;
  };
  const Case cases[] = {
      {false, 0, false, true}, {false, 1, true, true}, {false, 1, false, false}, {true, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nested << " " << c.inputBuses << " " << c.componentsCreated);
    plugin->nested = c.nested;
    plugin->SetInputBusCount(c.inputBuses);
    plugin->Features.componentsCreated = c.componentsCreated;
    // Cleared for each case, since a true left by an earlier one would hide a key that was not
    // read.
    plugin->midiThru = false;
    LoadText("<settings MIDIThru=\"1\"/>");
    EXPECT_EQ(plugin->midiThru, c.stored);
  }
  // A missing "SynchronizePhase" changes nothing; a plug-in that opts out of storing it never reads it.
  plugin->Features.synchronizePhase = true;
  plugin->GetEngineSettings().SynchronizePhase = 1;
  LoadText("<settings/>");
  EXPECT_EQ(plugin->GetEngineSettings().SynchronizePhase, 1);
  plugin->Features.noSynchronizePhaseStore = true;
  LoadText("<settings SynchronizePhase=\"0\"/>");
  EXPECT_EQ(plugin->GetEngineSettings().SynchronizePhase, 1);
}

TEST_F(YAudioPluginStoreGlobalTest, ModulatorBlockSizesLoadWithinOneToSixtyFiveThousand) {
  struct Case {
    int32_t stored;
    int32_t loaded;
  };
  // Both sizes are clamped into 1 to 65536 and not rejected: 0 and -5 become 1, and 1 << 20, which
  // is 1048576, becomes 65536. The value 65536 itself is still accepted.
  const Case cases[] = {{0, 1}, {-5, 1}, {1, 1}, {64, 64}, {65536, 65536}, {1 << 20, 65536}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    YXMLItem element{YString("settings")};
    // The attributes are set as integers, not parsed from text, so the negative and oversized
    // numbers reach the load unchanged.
    element.SetAttribute(YHashedName(YString("MaxLFOBlockSize")), YVariant(c.stored));
    element.SetAttribute(YHashedName(YString("MaxLFOBlockSizeOffline")), YVariant(c.stored));
    Load(*plugin, element);
    EXPECT_EQ(plugin->GetEngineSettings().MaxLFOBlockSize, c.loaded);
    EXPECT_EQ(plugin->GetEngineSettings().MaxLFOBlockSizeOffline, c.loaded);
  }
}

}  // namespace
