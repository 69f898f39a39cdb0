// Whole-state loads and saves: the host block (root name, form, round trip, unreadable blocks),
// what a load does around the store (locked values, host notification, undo, MIDI, table rebuild,
// the busy audio path), failures inside the store, nested loads and the stored editor size. The
// plug-in here keeps a small store of its own, so only the machinery around the store is tested.
#include "plugin/core/YAudioPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/containers/YBuffer.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YPrimaryWorkArea.h"
#include "model/parameters/YParameterKinds.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YParameterLock.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "plugin/YPluginTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

// Frames per channel in the test of a block during a load. The buffers and the ProcessAudio calls
// share it, so index kPassThroughBlock - 1 is the last sample, 255.
constexpr int32_t kPassThroughBlock = 256;

// The prompt hooks are plain functions, so what they record goes into globals. These outlast a
// test, which is why SetUp clears them before it builds the plug-in.
std::vector<std::string> gWarnings;
std::vector<std::string> gDialogs;
void RecordWarning(void*, const YString& body, const YString&) { gWarnings.push_back(body.ToUTF8()); }
// Joins title, extra button and message with '|', so one string comparison covers the three: a
// test can look for "Errors|Find|" at the start of an entry.
bool RecordDialog(void*, const YString& message, const YString& title, bool, const YDialogButton& extra,
                  const YString&) {
  gDialogs.push_back(title.ToUTF8() + "|" + extra.text.ToUTF8() + "|" + message.ToUTF8());
  return false;
}
using plugin_test::gReports;
using plugin_test::RecordReport;

// Corners are inclusive: 0 to 1919 is 1920 pixels wide and 0 to 1079 is 1080 high, the size the
// editor test expects after a cut.
YRect FullHD() { return YRect{0, 0, 1919, 1079}; }

// Records what the plug-in tells the host. Direct edits are kept in `sent` and go no further,
// while a latency report still runs the base's code and is then counted.
class DirectEditAdapter : public YAudioPluginInterface {
 public:
  // The tick must stop here and not in the base destructor: once this body is left, `sent` is
  // destroyed and a virtual call reaches the base's version instead of the overrides below.
  ~DirectEditAdapter() override { StopInterfaceTick(); }
  void PerformEditDirect(int32_t index, double value) override { sent.emplace_back(index, value); }
  void ReportLatency(int32_t latency) override {
    YAudioPluginInterface::ReportLatency(latency);
    ++latencyReports;
  }
  std::vector<std::pair<int32_t, double>> sent;
  int32_t latencyReports = 0;
};

// Parameters "P0" ... stored as attributes of the plug-in's element. A load may be made to fail
// after the first value ("Throw", "Foreign"), to rebuild its structure, to name missing resources
// and to load nested plug-ins from children of its element.
class StatePlugin : public YAudioPlugin {
 public:
  // With no MultiParameters and no controllers the table begins with this class's own parameters,
  // so P0 is row 0 and P1 row 1. The host notification test relies on that when it expects index 1
  // for P1.
  explicit StatePlugin(const YPluginCreateInfo& info, int32_t count = 3) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
    for (int32_t i = 0; i < count; ++i) {
      auto parameter = std::make_unique<YRangeParameterOf<>>();
      parameter->Register(nullptr, Key(i), YString(), YTinyString());
      parameter->SetFlag(YParameterFlag::Automatable, true);
      parameter->SetFlag(YParameterFlag::HostUpdate, true);
      params.push_back(std::move(parameter));
    }
    // ProcessBasicPlugin appends to this list on the audio path; with the room reserved, the first
    // 4096 blocks are recorded without an allocation.
    calls.reserve(4096);
  }
  // One key serves three uses: the parameter's name, its attribute in the tree and the element of
  // nested plug-in i. Key(1) is "P1".
  static YString Key(int32_t i) { return YString::FromUTF8(("P" + std::to_string(i)).c_str()); }

  // Adds the parameters as raw pointers; `params` keeps owning them, so they outlive a cleared
  // table. The counter lets tests check how often a load builds the table.
  void CollectParameters() override {
    ++collects;
    YAudioPlugin::CollectParameters();
    for (auto& parameter : params) {
      YString prefix;
      AddParameter(parameter.get(), prefix);
    }
  }
  // Does not call the base's store, so a saved tree holds just the P attributes. A save returns
  // early; the hooks, failures, rebuild and children below it concern loads. `stores` counts both
  // directions, so a test that saves must allow for its own saves.
  void Store(const YStoreContext& context) override {
    ++stores;
    YXMLItem& item = *context.item;
    // Read from the root and not from the item, because a nested load gets an inner element while
    // the flags sit on the outermost one.
    seenRootFlags = item.GetRoot().GetFlags();
    if (context.IsSaving()) {
      for (size_t i = 0; i < params.size(); ++i) {
        item.SetAttribute(YHashedName(Key(static_cast<int32_t>(i))), YVariant(params[i]->GetNormalized()));
      }
      return;
    }
    // Runs before a value is touched, on the loading thread and inside the store. It also runs
    // when a failed load is undone, since the undo comes through this same load path, so a hook
    // that throws must disarm itself first.
    if (onLoad) onLoad();
    // Empties the table before the values are read; the rebuild after the loop fills it again.
    // Setting values in between works because Set goes through `params` and not through the table.
    // A throw inside the loop skips that rebuild and leaves it to the load that undoes the
    // failure.
    if (rebuildOnLoad) ClearParameters();
    for (size_t i = 0; i < params.size(); ++i) {
      // An absent attribute leaves its parameter alone: a tree with just P0="0.9" changes P0 and
      // keeps P1 and P2.
      if (const YXMLAttribute* value = item.FindAttribute(YHashedName(Key(static_cast<int32_t>(i))))) {
        Set(static_cast<int32_t>(i), value->GetValue().ToDouble());
      }
      // The failure checks run once, after P0 has been set and before P1 is, so a throw leaves a
      // half-loaded state that the caller has to undo. With P0="0.875" P1="0.625" Throw="1", P0 is
      // 0.875 and P1 still old at that moment.
      if (i != 0) continue;
      if (item.FindAttribute(YHashedName(YString("Throw"))) != nullptr) throw YException(YString("stop"));
      if (item.FindAttribute(YHashedName(YString("Foreign"))) != nullptr) throw std::runtime_error("foreign");
    }
    if (rebuildOnLoad) RebuildParameterTable(false);
    for (const YString& name : missing) AddMissingResource(name);
    // Child k reads the element named Key(k), with a context derived from the parent's, so that
    // the nested load is known as part of the outer one.
    for (size_t k = 0; k < children.size(); ++k) {
      YXMLItem& sub = item.GetSubitem(Key(static_cast<int32_t>(k)));
      children[k]->LoadStateFromTree(context.NestedFor(&sub));
    }
  }
  // Counts before passing on to the base. A load that fails must leave this counter as it was.
  void AfterSettingsLoaded() override {
    ++notifications;
    notifiedInsideParent = GetParent() != nullptr && GetParent()->Features.storeUnderWay;
    YAudioPlugin::AfterSettingsLoaded();
  }
  // Doubles the input so that tests can tell processing from passing through: 0.5 comes out as 1.0
  // when this ran and as 0.5 when it was bypassed. Null inputs give silence. The two channels
  // match channelCount from the constructor.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    calls.push_back(n);
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs != nullptr ? inputs[c][i] * 2.0f : 0.0f;
    }
  }
  // Writes the normalized value and the current one together, so the two agree after a load or a
  // test's setup. The index must lie within `params`; nothing here checks it.
  void Set(int32_t i, double value) {
    params[static_cast<size_t>(i)]->SetNormalized(value);
    params[static_cast<size_t>(i)]->SetCurrentNormalized(value);
  }
  double Get(int32_t i) const { return params[static_cast<size_t>(i)]->GetNormalized(); }

  std::vector<std::unique_ptr<YRangeParameterOf<>>> params;
  // Not owned. A test that fills this list keeps the plug-ins alive and empties the list before
  // they go.
  std::vector<StatePlugin*> children;
  std::vector<YString> missing;
  std::function<void()> onLoad;
  // Holds one entry per processed block, its frame count. Written by whichever thread calls
  // ProcessAudio, so a test reads it after joining that thread.
  std::vector<int32_t> calls;
  bool rebuildOnLoad = false;
  int32_t stores = 0;
  int32_t collects = 0;
  int32_t notifications = 0;
  bool notifiedInsideParent = false;
  uint8_t seenRootFlags = 0;
};

// Window operations without real windows, which always report the editor as shown. Destroy must do
// nothing, because the tests' editor windows live on the stack and are destroyed by their scope.
class NoWindowOperations : public YAudioPlugin::YPluginWindowOperations {
 public:
  bool IsShown(const YPluginWindowBase&) const override { return true; }
  void InvalidateSelf(YPluginWindowBase&) override {}
  void Invalidate(YPluginWindowBase&) override {}
  void UpdateLayoutTree(YPluginWindowBase&) override {}
  void Destroy(YPluginWindowBase*) override {}
};

// Takes the editor window back from the plug-in before the window and its operations go.
struct WindowDetach {
  YAudioPlugin* plugin;
  // Works by declaration order: locals are destroyed in reverse, so this guard has to be declared
  // after the window and its operations. It also runs when a failed ASSERT leaves the test early.
  ~WindowDetach() { plugin->SetPluginWindow(nullptr, nullptr); }
};

class YAudioPluginStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module reference is taken before the first instance exists and given back in TearDown
    // after the adapter is gone, so it spans the plug-in's whole life.
    YModuleIncRef(&module_);
    hooks_.showWarningMessage = RecordWarning;
    hooks_.showMessageDialog = RecordDialog;
    previousHooks_ = SetPromptHooks(&hooks_);
    previousReport_ = SetSystemExceptionHook(RecordReport);
    gWarnings.clear();
    gDialogs.clear();
    gReports.clear();
    adapter_ = MakeInstance(plugin_);
  }
  void TearDown() override {
    // Destroys the adapter, and the plug-in it owns, while the hooks and the module are still in
    // place. From here on plugin_ dangles.
    adapter_.reset();
    SetPromptHooks(previousHooks_);
    SetSystemExceptionHook(previousReport_);
    YModuleDecRef(&module_);
  }
  // Returns the owner and hands out the plug-in as a raw pointer, valid as long as the returned
  // adapter lives. The name "Road" matters: it gives the root name "Roadsettings" that the
  // hand-written trees in these tests use.
  std::unique_ptr<DirectEditAdapter> MakeInstance(StatePlugin*& plugin) {
    auto adapter = std::make_unique<DirectEditAdapter>();
    plugin = new StatePlugin(YPluginCreateInfo{&module_, YString("Road"), YString()});
    adapter->SetPlugin(plugin, YString("VST3"));
    adapter->SetSampleRate(48000.0);
    adapter->SetChannelCounts(2, 2);
    adapter->UpdateChannelsAndLatency(false);
    plugin->PluginSwitches.SleepOnSilence = false;
    return adapter;
  }
  // Copies the block into a vector, which outlives the stream's buffer and can be compared with
  // ==.
  static std::vector<uint8_t> Save(YAudioPluginInterface& adapter) {
    YMemoryStream stream;
    adapter.SaveStateForHost(stream);
    const YBuffer block = stream.Detach();
    return std::vector<uint8_t>(block.Data(), block.Data() + block.Size());
  }
  // The block refers to the caller's bytes, so these must live until the call returns. The cast is
  // needed because AttachExternal takes a pointer to mutable data.
  static bool Load(YAudioPluginInterface& adapter, const std::vector<uint8_t>& bytes) {
    YBuffer block;
    block.AttachExternal(const_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    return adapter.LoadStateFromHost(block);
  }
  static std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

  YModule module_;
  YPromptHooks hooks_;
  const YPromptHooks* previousHooks_ = nullptr;
  YSystemExceptionHook previousReport_ = nullptr;
  std::unique_ptr<DirectEditAdapter> adapter_;
  StatePlugin* plugin_ = nullptr;  // owned by the adapter
};

// Undoes the compression of a host block, so a test can look at the format inside. The source
// stream reads straight from `block`, which has to stay alive meanwhile.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& block) {
  YMemoryStream source;
  source.AttachMemory(const_cast<uint8_t*>(block.data()), static_cast<int64_t>(block.size()));
  YZLIBStream zlib;
  zlib.Open(&source, false, YSettingsFile::kCompressionQuality);
  std::vector<uint8_t> out;
  uint8_t chunk[256];
  // Read returns how many bytes it delivered, and just those n are appended, since the last chunk
  // is usually shorter than 256. Zero or less ends the loop.
  for (int64_t n; (n = zlib.Read(chunk, sizeof chunk)) > 0;) out.insert(out.end(), chunk, chunk + n);
  return out;
}

// ---- the block ----

TEST_F(YAudioPluginStateTest, RootNameKeepsOnlyASCIILettersAndDigits) {
  // Spaces fall out of "My EQ 2". "-- + --" has nothing left, so the bare suffix "settings"
  // remains. In the third name the two bytes C3 84 are one non-ASCII letter in UTF-8; it and the
  // underscore go, leaving "q7".
  const struct {
    const char* folder;
    const char* root;
  } cases[] = {{"My EQ 2", "MyEQ2settings"}, {"-- + --", "settings"}, {"\xC3\x84q_7", "q7settings"}};
  for (const auto& c : cases) {
    plugin_->SetPluginText(YAudioPlugin::YPluginText::FolderName, YString::FromUTF8(c.folder));
    EXPECT_EQ(adapter_->GetStateRootName().ToUTF8(), c.root) << c.folder;
  }
}

TEST_F(YAudioPluginStateTest, BlockIsOneZlibStreamOfYBXOrTextXML) {
  for (const bool disableYBX : {false, true}) {
    YSettingsFile::SetYBXDisabled(disableYBX);
    const std::vector<uint8_t> inflated = Inflate(Save(*adapter_));
    // The switch is static and would carry over into other tests. It is set back before the first
    // ASSERT, which could leave the test early.
    YSettingsFile::SetYBXDisabled(false);
    ASSERT_GE(inflated.size(), 4u);
    if (disableYBX) {
      const std::string text(inflated.begin(), inflated.end());
      EXPECT_NE(text.find("<Roadsettings"), std::string::npos) << text;
    } else {
      // The binary form opens with a zero byte and then the letters YBX, the text form has the
      // root element's name in plain characters. The size check above makes taking four bytes
      // valid.
      EXPECT_EQ(std::vector<uint8_t>(inflated.begin(), inflated.begin() + 4), (std::vector<uint8_t>{0, 'Y', 'B', 'X'}));
    }
  }
}

// A saved project reopens bit-identical, and saving it again gives the same bytes.
TEST_F(YAudioPluginStateTest, SaveLoadSaveIsByteIdentical) {
  // Values that need all the digits of a double. Written with 15 significant digits, the second
  // would come back as 0.1 and the third, the largest double below 1, as 1.
  const double values[] = {1.0 / 3.0, 0.1 + 1e-16, 0.9999999999999999};
  for (int32_t i = 0; i < 3; ++i) plugin_->Set(i, values[i]);
  const std::vector<uint8_t> first = Save(*adapter_);
  StatePlugin* fresh = nullptr;
  // Loading into a second instance rules out that the values are simply left over from the first.
  auto other = MakeInstance(fresh);
  ASSERT_TRUE(Load(*other, first));
  for (int32_t i = 0; i < 3; ++i) {
    const double loaded = fresh->Get(i);
    // Compares the bits, which is stricter than a comparison with a tolerance and is what
    // "bit-identical" asks for.
    EXPECT_EQ(std::memcmp(&loaded, &values[i], sizeof loaded), 0) << i;
  }
  EXPECT_EQ(Save(*other), first);
  EXPECT_TRUE(gWarnings.empty());
}

// The block stands for the tree it was made of: saves of the same state give the same block, a
// changed state its own, each one what SaveToStream makes of the tree; every block loads its state,
// the last saved one too.
TEST_F(YAudioPluginStateTest, EachSaveIsTheBlockOfItsOwnTree) {
  // Builds the expected block without SaveStateForHost: store into a tree, then compress that
  // tree. It stores anew on each call, so it follows the plug-in's present state.
  const auto direct = [&] {
    YXMLItem tree(adapter_->GetStateRootName());
    plugin_->StoreUnderLock(YStoreContext{YStoreContext::kSaving, &tree});
    YMemoryStream stream;
    tree.SaveToStream(stream, YXMLCompression::Zlib);
    const YBuffer block = stream.Detach();
    return std::vector<uint8_t>(block.Data(), block.Data() + block.Size());
  };
  plugin_->Set(0, 0.25);
  const std::vector<uint8_t> quarter = Save(*adapter_);
  EXPECT_EQ(quarter, direct());
  plugin_->Set(0, 0.75);
  const std::vector<uint8_t> threeQuarters = Save(*adapter_);
  EXPECT_NE(threeQuarters, quarter);
  EXPECT_EQ(threeQuarters, direct());
  // Going back to an earlier state, saving twice and changing again would expose a save that hands
  // out the block of a previous state.
  plugin_->Set(0, 0.25);
  EXPECT_EQ(Save(*adapter_), quarter);
  EXPECT_EQ(Save(*adapter_), quarter);
  plugin_->Set(0, 0.75);
  EXPECT_EQ(Save(*adapter_), threeQuarters);
  // This block is not the last one saved and moves the state away from it. The next load then has
  // a real change to make: if a load skipped a block just because it equals the last save, P0
  // would stay at 0.25.
  ASSERT_TRUE(Load(*adapter_, quarter));
  EXPECT_EQ(plugin_->Get(0), 0.25);
  ASSERT_TRUE(Load(*adapter_, threeQuarters));  // the last one saved
  EXPECT_EQ(plugin_->Get(0), 0.75);
  EXPECT_TRUE(gWarnings.empty());

  // The same bytes deflated in one piece give SaveToStream's block also for a tree far larger than
  // the pieces it writes them in.
  YXMLItem large(YString("settings"));
  // The numbers vary from item to item (0, 919, 838 and so on for Index), so the text does not
  // collapse into one repeated pattern. The largest product, 2999 * 7919, still fits in 32 bits.
  for (int32_t i = 0; i < 3000; ++i) {
    YXMLItem& item = large.AppendSubitem(YString("Item"));
    item.SetAttribute(YHashedName(YString("Index")), YVariant(i * 7919 % 1000));
    std::string name = "Name ";
    name += std::to_string(i * i);
    item.SetAttribute(YHashedName(YString("Name")), YVariant(YString::FromUTF8(name)));
  }
  YMemoryStream plain;
  large.SaveToStream(plain, YXMLCompression::None);
  YMemoryStream packed;
  YZLIBStream zlib;
  // Same quality constant as the settings file uses; deflate's output depends on it, so another
  // value here would break the byte comparison.
  zlib.Open(&packed, true, YSettingsFile::kCompressionQuality);
  zlib.Write(plain.GetData(), plain.Size());
  // Finish writes out what the compressor still holds, so `packed` is complete only after it.
  zlib.Finish();
  zlib.Close();
  YMemoryStream whole;
  large.SaveToStream(whole, YXMLCompression::Zlib);
  ASSERT_GT(plain.Size(), 65536);
  // Equal sizes are asserted first, because memcmp below reads whole.Size() bytes from both
  // streams.
  ASSERT_EQ(packed.Size(), whole.Size());
  EXPECT_EQ(std::memcmp(packed.GetData(), whole.GetData(), static_cast<size_t>(whole.Size())), 0);
}

TEST_F(YAudioPluginStateTest, EncodedLineLoads) {
  plugin_->Set(1, 0.25);
  YXMLItem tree(adapter_->GetStateRootName());
  plugin_->StoreUnderLock(YStoreContext{YStoreContext::kSaving, &tree});
  const std::string line = tree.SaveToEncodedText().ToUTF8();
  ASSERT_EQ(line[0], '$');
  // Moves P1 away from the saved 0.25, so finding 0.25 again proves that the line was read. The
  // load goes through the same entry as a compressed block.
  plugin_->Set(1, 0.75);
  ASSERT_TRUE(Load(*adapter_, Bytes(line)));
  EXPECT_DOUBLE_EQ(plugin_->Get(1), 0.25);
}

// ---- unreadable blocks ----

TEST_F(YAudioPluginStateTest, EmptyBlockShowsTheReadersMessage) {
  EXPECT_FALSE(Load(*adapter_, {}));
  ASSERT_EQ(gWarnings.size(), 1u);
  EXPECT_EQ(gWarnings[0], "Error loading plugin settings for Road.\n\nCould not read the required data from stream.");
  // The block is refused before the plug-in's store is reached, so not even an undo runs.
  EXPECT_EQ(plugin_->stores, 0);
}

// Loading such a block as an empty tree would reset every setting: it is refused and changes
// nothing.
TEST_F(YAudioPluginStateTest, UnknownOrCutBlocksChangeNothing) {
  plugin_->Set(0, 0.3);
  const std::vector<uint8_t> saved = Save(*adapter_);
  std::vector<uint8_t> random(64);
  uint32_t seed = 12345;
  for (auto& byte : random) {
    seed = seed * 1664525u + 1013904223u;
    // The top bit is set in each byte, so the block cannot start like a zlib stream, whose first
    // byte is below 0x80, nor with '<', '$' or the zero byte of YBX. The fixed seed gives the same
    // bytes on each run.
    byte = static_cast<uint8_t>(0x80 | (seed >> 24));
  }
  // Four ways to be unreadable: noise, the first half of a good block, text whose elements are
  // never closed, and blank text. The third carries P0="0.9", which would show up in the state if
  // it were applied as far as it goes.
  const std::vector<std::vector<uint8_t>> blocks = {
      random,
      std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(saved.size() / 2)),
      Bytes("<Roadsettings P0=\"0.9\"><Child>"),
      Bytes("  \n"),
  };
  for (size_t k = 0; k < blocks.size(); ++k) {
    const size_t shown = gWarnings.size();
    EXPECT_FALSE(Load(*adapter_, blocks[k])) << k;
    // Each distinct message once per instance: the first block warns, a later one with the same
    // message does not.
    ASSERT_LE(gWarnings.size(), shown + 1) << k;
    if (k == 0) {
      ASSERT_EQ(gWarnings.size(), 1u);
    }
    EXPECT_EQ(plugin_->stores, 1) << "only the save ran, block " << k;
    EXPECT_EQ(Save(*adapter_), saved) << k;
    // The Save in the line above ran the store once more and raised the counter to 2; it goes back
    // to 1 for the next block's check.
    plugin_->stores = 1;
  }
  for (size_t i = 0; i < gWarnings.size(); ++i) {
    // rfind with position 0 can match at the start only, so this is a "begins with" test.
    EXPECT_EQ(gWarnings[i].rfind("Error loading plugin settings for Road.\n\n", 0), 0u) << gWarnings[i];
    for (size_t j = 0; j < i; ++j) EXPECT_NE(gWarnings[i], gWarnings[j]) << "shown twice";
  }
}

// A host probing many damaged states: each distinct refusal is shown once per instance, at most
// kShownLoadFailures of them, with the text unchanged; another instance shows its own. The loads
// are refused all the same.
TEST_F(YAudioPluginStateTest, EachRefusalIsShownOncePerInstance) {
  const std::vector<uint8_t> garbage = Bytes("  \n");
  for (int32_t k = 0; k < 100; ++k) EXPECT_FALSE(Load(*adapter_, garbage));
  ASSERT_EQ(gWarnings.size(), 1u);
  EXPECT_EQ(gWarnings[0], "Error loading plugin settings for Road.\n\nInvalid file contents.");
  // A store that fails with a message of its own; only the host's load fails, not the undo after it.
  int32_t failure = 0;
  bool armed = false;
  plugin_->onLoad = [&] {
    // exchange reads and clears the flag in one step: the host's load finds true and throws, the
    // undo that follows finds false and returns.
    if (!std::exchange(armed, false)) return;
    throw YException(YString::FromUTF8("failure " + std::to_string(failure)));
  };
  // Runs to twice the limit to pass it for certain, and loads each message twice to show that a
  // repeat takes no further place.
  for (; failure < 2 * YAudioPluginInterface::kShownLoadFailures; ++failure) {
    for (int32_t again = 0; again < 2; ++again) {
      armed = true;
      EXPECT_FALSE(Load(*adapter_, Bytes(R"(<Roadsettings P0="0.9"/>)")));
    }
  }
  // The hook refers to locals of this test by reference, so it must not stay in the plug-in, which
  // lives until TearDown.
  plugin_->onLoad = nullptr;
  ASSERT_EQ(gWarnings.size(), static_cast<size_t>(YAudioPluginInterface::kShownLoadFailures));
  EXPECT_EQ(gWarnings[1], "Error loading plugin settings for Road.\n\nfailure 0");
  // The garbage block took the first place, so failures 0 to limit - 2 fill the rest. With a limit
  // of 8 that would be one garbage message plus failures 0 to 6.
  EXPECT_EQ(gWarnings.back(), "Error loading plugin settings for Road.\n\nfailure " +
                                  std::to_string(YAudioPluginInterface::kShownLoadFailures - 2));
  StatePlugin* second = nullptr;
  const std::unique_ptr<DirectEditAdapter> other = MakeInstance(second);
  EXPECT_FALSE(Load(*other, garbage));
  // The same garbage is shown again here because the record of shown messages belongs to the
  // instance, not to the process.
  EXPECT_EQ(gWarnings.size(), static_cast<size_t>(YAudioPluginInterface::kShownLoadFailures) + 1);
}

// A stream that takes a few bytes and then fails, as a full disk would.
class FailingStream : public YMemoryStream {
 public:
  void Write(const void* data, int64_t count) override {
    // Checks before writing, so a refused piece leaves nothing behind: with 3 bytes held, a write
    // of 2 throws and 3 remain.
    if (Size() + count > 4) throw YException(YString("disk full"), kErrorInvalidData);
    YMemoryStream::Write(data, count);
  }
};

TEST_F(YAudioPluginStateTest, FailingSaveShowsMessageAndKeepsWhatWasWritten) {
  FailingStream stream;
  adapter_->SaveStateForHost(stream);
  ASSERT_EQ(gWarnings.size(), 1u);
  EXPECT_EQ(gWarnings[0], "Error saving plugin settings for Road.\n\ndisk full");
  // An upper bound and not an exact size, as the number of bytes accepted depends on how the
  // writer splits its output.
  EXPECT_LE(stream.Size(), 4);
}

// ---- what a load does ----

TEST_F(YAudioPluginStateTest, LockedParameterKeepsItsValue) {
  plugin_->Set(0, 0.2);
  YParameterLock& lock = plugin_->CreateParameterLock();
  // The target is named first and then resolved, and the link is in the list before AttachLinks.
  // Enabling comes last, so the lock is complete when the load begins.
  auto* link = new YParameterLink(plugin_);
  link->SetParameterName(StatePlugin::Key(0));
  link->ResolveTarget();
  lock.GetLinks().Append(link);
  lock.AttachLinks();
  lock.SetEnabled(true);
  ASSERT_TRUE(Load(*adapter_, Bytes(R"(<Roadsettings P0="0.9" P1="0.7"/>)")));
  EXPECT_DOUBLE_EQ(plugin_->Get(0), 0.2);
  EXPECT_DOUBLE_EQ(plugin_->Get(1), 0.7);
  // Back at zero, so whatever the load took on the lock has been given back, and a later load
  // starts from the same point.
  EXPECT_EQ(lock.GetNesting(), 0);
}

TEST_F(YAudioPluginStateTest, HostHearsChangedValuesAndTheLatency) {
  plugin_->Set(0, 0.5);
  plugin_->Set(1, 0.5);
  // Brings the host up to date with both values at 0.5 and then empties the record. The load
  // changes P1 alone, so exactly one edit, {1, 0.75}, may follow; P0 is in the tree with its old
  // value and must not be sent.
  adapter_->SendAllAutomation(*plugin_);
  adapter_->sent.clear();
  // Drops a report left over from the setup, which would otherwise be counted as the load's.
  adapter_->SetLatencyReportPending(0);
  const int32_t reports = adapter_->latencyReports;
  ASSERT_TRUE(Load(*adapter_, Bytes(R"(<Roadsettings P0="0.5" P1="0.75"/>)")));
  EXPECT_EQ(adapter_->sent, (std::vector<std::pair<int32_t, double>>{{1, 0.75}}));
  EXPECT_DOUBLE_EQ(plugin_->GetRow(1).GetLastValue(), 0.75);
  adapter_->ExpireTouches();
  EXPECT_EQ(adapter_->latencyReports, reports + 1) << "reported although the latency did not change";
}

TEST_F(YAudioPluginStateTest, LoadEmptiesUndoReleasesNotesAndBuildsTheTableOnce) {
  plugin_->UndoStore(0, 0.1);
  ASSERT_TRUE(plugin_->CanUndo());
  // A MIDI note-on for note 60 at velocity 100, never followed by a note-off. The count can
  // therefore fall to 0 only if the load releases the note.
  plugin_->ProcessMIDIEvent(0, YMIDIBytes{0x90, 60, 100, 0});
  ASSERT_EQ(plugin_->GetTotal(YMIDIProcessorBase::kTotalAll), 1);
  // The store now asks for a rebuild itself, in the middle of the load. The count below must still
  // rise by one, so the store's request and the load's own rebuild have to end in a single
  // collection.
  plugin_->rebuildOnLoad = true;
  const int32_t collects = plugin_->collects;
  ASSERT_TRUE(Load(*adapter_, Bytes(R"(<Roadsettings P2="0.125"/>)")));
  EXPECT_FALSE(plugin_->CanUndo());
  EXPECT_EQ(plugin_->GetTotal(YMIDIProcessorBase::kTotalAll), 0);
  EXPECT_EQ(plugin_->collects, collects + 1);
  EXPECT_FALSE(plugin_->rebuildsSuspended.load());
  EXPECT_EQ(plugin_->GetRebuildCounter(), 0);
  EXPECT_EQ(plugin_->notifications, 1);
  // The plug-in lives on and plays.
  plugin_->ProcessMIDIEvent(0, YMIDIBytes{0x90, 62, 100, 0});
  EXPECT_EQ(plugin_->GetTotal(YMIDIProcessorBase::kTotalAll), 1);
}

// A block that arrives while a load runs is passed through, allocating nothing.
TEST_F(YAudioPluginStateTest, BlockDuringLoadIsPassedThrough) {
  std::vector<float> in(kPassThroughBlock, 0.5f), out(kPassThroughBlock, 0.0f);
  std::vector<float> in2(kPassThroughBlock, 0.5f), out2(kPassThroughBlock, 0.0f);
  float* inputs[2] = {in.data(), in2.data()};
  float* outputs[2] = {out.data(), out2.data()};
  // A normal block first: 0.5 becomes 1.0, which proves that the plug-in processes. It also leaves
  // 1.0 in the output, so the 0.5 found later must have been written by the pass-through.
  adapter_->ProcessAudio(inputs, outputs, kPassThroughBlock);
  ASSERT_FALSE(plugin_->calls.empty());
  ASSERT_FLOAT_EQ(out[0], 1.0f);
  // Starts at a value no count can have, so the check for 0 fails if the audio thread's lambda
  // never ran.
  int64_t allocations = -1;
  size_t callsDuringLoad = 0;
  plugin_->onLoad = [&] {
    const size_t before = plugin_->calls.size();
    // The load waits in join for this thread. If ProcessAudio waited for the load in turn, neither
    // would get on; the watchdog below is there for that hang. Counting inside the thread keeps
    // the thread's own creation out of the result.
    std::thread audio([&] {
      allocations = test_support::CountAllocations([&] { adapter_->ProcessAudio(inputs, outputs, kPassThroughBlock); });
    });
    audio.join();
    callsDuringLoad = plugin_->calls.size() - before;
  };
  YProgressWatchdog watchdog("a block during a load", {"loading thread"});
  ASSERT_TRUE(Load(*adapter_, Bytes(R"(<Roadsettings P0="0.9"/>)")));
  watchdog.Done(0);
  EXPECT_EQ(callsDuringLoad, 0u);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  // Last sample of the second channel, to show that the copy covers the full length and both
  // channels.
  EXPECT_FLOAT_EQ(out2[kPassThroughBlock - 1], 0.5f);
  EXPECT_EQ(allocations, 0);
}

// ---- failures inside the store ----

// A load is all or nothing: a store that fails after its first value is undone (the state saved
// before it loaded back), the host is told and shown why, and the after-load resets are skipped.
TEST_F(YAudioPluginStateTest, FailingStoreIsUndoneAndSkipsTheResets) {
  // The two exception kinds differ in what comes out: a YException's own text reaches the user and
  // nothing is reported, whereas a foreign exception is reported as a system exception and the
  // user sees a general sentence.
  const struct {
    const char* tree;
    const char* report;
    const char* warning;
  } cases[] = {{R"(<Roadsettings P0="0.875" P1="0.625" Throw="1"/>)", nullptr, "stop"},
               {R"(<Roadsettings P0="0.875" P1="0.625" Foreign="1"/>)", "SYSTEM EXCEPTION! StoreLock",
                "The settings could not be loaded."}};
  for (const auto& c : cases) {
    gReports.clear();
    gWarnings.clear();
    plugin_->Set(0, 0.5);
    plugin_->Set(1, 0.5);
    plugin_->UndoStore(0, 0.1);
    plugin_->ProcessMIDIEvent(0, YMIDIBytes{0x90, 64, 100, 0});
    // Read and not assumed to be 1, because a failed load releases no notes and the first case's
    // note may still be held in the second.
    const int32_t notes = plugin_->GetTotal(YMIDIProcessorBase::kTotalAll);
    // Makes the failure strike while the table is empty, between the store's clear and its
    // rebuild. The undo has to bring back the table as well as the values.
    plugin_->rebuildOnLoad = true;
    const int32_t collects = plugin_->collects;
    const int32_t notifications = plugin_->notifications;
    EXPECT_FALSE(Load(*adapter_, Bytes(c.tree))) << c.tree;
    EXPECT_DOUBLE_EQ(plugin_->Get(0), 0.5) << "the first value loaded is undone";
    EXPECT_DOUBLE_EQ(plugin_->Get(1), 0.5);
    ASSERT_EQ(gWarnings.size(), 1u);
    // Takes the text after the last line break, which is the reason without the heading. Without a
    // line break, npos + 1 wraps to 0 and the whole text is compared.
    EXPECT_EQ(gWarnings[0].substr(gWarnings[0].rfind('\n') + 1), c.warning);
    EXPECT_TRUE(plugin_->CanUndo());
    EXPECT_EQ(plugin_->GetTotal(YMIDIProcessorBase::kTotalAll), notes);
    EXPECT_EQ(plugin_->notifications, notifications);
    EXPECT_EQ(plugin_->collects, collects + 1) << "the table is rebuilt all the same";
    EXPECT_EQ(plugin_->GetRebuildCounter(), 0);
    EXPECT_FALSE(plugin_->Features.storeUnderWay);
    EXPECT_EQ(plugin_->GetLoadDepth(), 0);
    if (c.report == nullptr) {
      EXPECT_TRUE(gReports.empty());
    } else {
      EXPECT_EQ(gReports, std::vector<std::string>{c.report});
    }
  }
}

// ---- nested loads ----

TEST_F(YAudioPluginStateTest, TreeLoadTreatsAPresetAsAFullState) {
  // A preset flag on its own is hidden from the store, so it sees 0; together with the randomizing
  // flag both stay visible. The tree's own flags must be the same after the load as before it.
  const struct {
    uint8_t flags;
    uint8_t seen;
  } cases[] = {{YXMLItem::kFlagPresetTree, 0},
               {YXMLItem::kFlagPresetTree | YXMLItem::kFlagRandomizing,
                YXMLItem::kFlagPresetTree | YXMLItem::kFlagRandomizing},
               {0, 0}};
  for (const auto& c : cases) {
    YXMLItem tree(YString("outer"));
    tree.SetFlags(c.flags);
    YXMLItem& part = tree.GetSubitem(YString("inner"));
    part.SetAttribute(YHashedName(StatePlugin::Key(2)), YVariant(0.375));
    // Flags of 0 mean a load, since kSaving is not set. The load gets the inner element while the
    // flags are on "outer".
    plugin_->LoadStateFromTree(YStoreContext{0, &part});
    EXPECT_EQ(plugin_->seenRootFlags, c.seen);
    EXPECT_EQ(tree.GetFlags(), c.flags);
    EXPECT_DOUBLE_EQ(plugin_->Get(2), 0.375);
  }
}

// Two nested plug-ins miss a resource each: one dialog after the outermost load, with both names;
// the nested plug-ins hear of their load once the parent's store is done.
TEST_F(YAudioPluginStateTest, NestedLoadsReportMissingResourcesOnce) {
  StatePlugin* children[2] = {new StatePlugin(YPluginCreateInfo{&module_, YString("A"), YString()}),
                              new StatePlugin(YPluginCreateInfo{&module_, YString("B"), YString()})};
  // These own the nested plug-ins; `children` above and the parent's list hold plain pointers to
  // the same objects.
  std::unique_ptr<StatePlugin> owned[2] = {std::unique_ptr<StatePlugin>(children[0]),
                                           std::unique_ptr<StatePlugin>(children[1])};
  for (int32_t k = 0; k < 2; ++k) {
    plugin_->AttachSubPlugin(*children[k], false);
    plugin_->children.push_back(children[k]);
    children[k]->missing.push_back(YString::FromUTF8(k == 0 ? "kick.wav" : "snare.wav"));
  }
  // The element name picks the child and the attribute its parameter: <P1 P1="0.5"/> sets
  // parameter 1 of the second child. The parent has no attributes here, so its own values stay.
  ASSERT_TRUE(Load(*adapter_, Bytes(R"(<Roadsettings><P0 P0="0.25"/><P1 P1="0.5"/></Roadsettings>)")));
  ASSERT_EQ(gDialogs.size(), 1u);
  EXPECT_EQ(gDialogs[0].rfind("Errors|Find|Could not find following resources.", 0), 0u) << gDialogs[0];
  EXPECT_NE(gDialogs[0].find("\n\nkick.wav\nsnare.wav"), std::string::npos) << gDialogs[0];
  EXPECT_DOUBLE_EQ(children[0]->Get(0), 0.25);
  EXPECT_DOUBLE_EQ(children[1]->Get(1), 0.5);
  for (StatePlugin* child : children) {
    EXPECT_EQ(child->notifications, 0) << "the parent's store was still under way";
  }
  // The list is emptied once the dialog has been shown, so a later load does not name the same
  // files again.
  EXPECT_EQ(plugin_->GetMissingResourceCount(), 0);
  plugin_->children.clear();
}

// ---- editor size ----

TEST_F(YAudioPluginStateTest, StoredEditorSizeIsCutToTheWorkArea) {
  // Replaces the real screen with a fixed one, so the expected sizes do not depend on the machine.
  // The previous hook is put back at the end.
  const YPrimaryWorkAreaHook previous = SetPrimaryWorkAreaHook(FullHD);
  NoWindowOperations operations;
  YPluginWindowBase editor(plugin_);
  plugin_->SetPluginWindow(&editor, &operations);
  const WindowDetach detach{plugin_};
  // A stored 0 x 0 leaves the window's size alone. 3000 x 2000 is cut to 1920 x 1080. Grow-only
  // works per dimension: 800 x 600 against 1000 x 500 keeps the width of 1000 and raises the
  // height to 600.
  const struct {
    int32_t width, height;
    bool growOnly;
    YSize now, requested;
  } cases[] = {
      {0, 0, false, {10, 10}, {10, 10}},
      {3000, 2000, false, {10, 10}, {1920, 1080}},
      {800, 600, false, {10, 10}, {800, 600}},
      {800, 600, true, {1000, 500}, {1000, 600}},
  };
  for (const auto& c : cases) {
    // Both sizes are reset for each case, so that the request left by the previous one cannot pass
    // for this one's result.
    editor.SetSize(c.now);
    editor.SetRequestedSize(c.now);
    plugin_->SetStoredEditorSize(c.width, c.height);
    plugin_->ApplyEditorSize(c.growOnly);
    EXPECT_EQ(editor.GetRequestedSize(), c.requested) << c.width << " x " << c.height;
  }
  SetPrimaryWorkAreaHook(previous);
}

TEST_F(YAudioPluginStateTest, PendingEditorSizeWaitsForAShownEditor) {
  NoWindowOperations operations;
  YPluginWindowBase editor(plugin_);
  plugin_->SetPluginWindow(&editor, &operations);
  const WindowDetach detach{plugin_};
  plugin_->SetStoredEditorSize(640, 480);
  plugin_->SetEditorSizePending(true);
  // While the editor is not shown, applying must neither request a size nor clear the pending
  // mark, or the stored size would be lost. The second call, with the editor shown, does both.
  plugin_->GetPrimarySettings().EditorShown = 0;
  plugin_->ApplyPendingEditorSize();
  EXPECT_TRUE(plugin_->IsEditorSizePending());
  EXPECT_EQ(editor.GetRequestedSize(), (YSize{0, 0}));
  plugin_->GetPrimarySettings().EditorShown = 1;
  plugin_->ApplyPendingEditorSize();
  EXPECT_FALSE(plugin_->IsEditorSizePending());
  EXPECT_EQ(editor.GetRequestedSize(), (YSize{640, 480}));
  plugin_->GetPrimarySettings().EditorShown = 0;
}

// ---- a derived store ----

// Keeps one parameter outside the registered list and stores it itself after the base's store, the
// way a product adds its own values.
class OwnStorePlugin : public YAudioPlugin {
 public:
  explicit OwnStorePlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    SetModulatorCount(0);
    channelCount = 2;
    level.Register(nullptr, YString("Level"), YString("level"), YTinyString());
    level.SetFlag(YParameterFlag::Automatable, true);
    // The default of 1.0 differs from the 0.25 and 0.5 used in the test, so a value that was not
    // read cannot look like a loaded one.
    level.GetSetting()->SetDefault(1.0);
    level.SetNormalized(1.0);
  }
  void CollectParameters() override {
    YAudioPlugin::CollectParameters();
    YString prefix;
    AddParameter(&level, prefix);
  }
  // One code path serves both directions, as level.Store saves or loads according to the context.
  // The parameter is in the table through CollectParameters, but its value is stored here.
  void Store(const YStoreContext& context) override {
    YAudioPlugin::Store(context);
    level.Store(context, YStoreForm::Values);
  }
  YRangeParameterOf<> level;
};

// The key form is the tree's: a value saved under the current key comes back, and a tree of the
// older form (no "#") is read under the older key.
TEST_F(YAudioPluginStateTest, DerivedStoreReadsTheKeyFormOfTheTree) {
  auto make = [this](OwnStorePlugin*& plugin) {
    auto adapter = std::make_unique<DirectEditAdapter>();
    plugin = new OwnStorePlugin(YPluginCreateInfo{&module_, YString("Own"), YString()});
    adapter->SetPlugin(plugin, YString("VST3"));
    return adapter;
  };
  OwnStorePlugin* source = nullptr;
  auto sourceAdapter = make(source);
  source->level.SetNormalized(0.25);
  const std::vector<uint8_t> block = Save(*sourceAdapter);

  OwnStorePlugin* target = nullptr;
  auto targetAdapter = make(target);
  ASSERT_TRUE(Load(*targetAdapter, block));
  EXPECT_DOUBLE_EQ(target->level.GetNormalized(), 0.25);

  // Built by hand without a "#" key, which makes it the older form, where the same parameter is
  // called "parameterlevel". It is loaded into the target that holds 0.25, so 0.5 can only come
  // from that key.
  YXMLItem older(YString("Ownsettings"));
  older.SetAttribute(YHashedName(YString("parameterlevel")), YVariant(0.5));
  target->LoadStateFromTree(YStoreContext{0, &older});
  EXPECT_DOUBLE_EQ(target->level.GetNormalized(), 0.5);
  EXPECT_TRUE(gWarnings.empty());
}

}  // namespace
