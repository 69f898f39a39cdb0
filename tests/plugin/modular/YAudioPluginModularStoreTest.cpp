// The modular layer's settings store: the slot keys and their defaults, the bus flags and the list
// order, the stored networks of tests/plugin/modular/data (unknown ids, a list under "band0", a
// single module's import, the sibling product's tree), trees refused whole before anything changes
// (a missing "Y", nesting too deep, too many modules), cells outside the grid, stored counts out of
// range, round trips through YBX and zlib, and loads racing blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YModule.h"
#include "plugin/modular/YModularTestSupport.h"
#include "plugin/modular/YModuleFactoryRegistry.h"
#include "plugin/modular/YQRSPlugin.h"
#include "support/YProgressWatchdog.h"

namespace {

using Slot = YAudioPluginModular::Slot;
using modular_test::TagModule;
using modular_test::TagSpec;

// A tag whose main-input gain is its stored "Gain" parameter, so a reloaded network plays the same.
class StoredGainTag : public TagModule {
 public:
  StoredGainTag() : TagModule(TagSpec{"stored", 1.0f, 0.25f, 0.0f}) {}
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    // Read again for each block, so a gain that a load or SetNormalized has stored is heard from
    // the next block on.
    spec.g = static_cast<float>(gain.GetSetting()->GetValue());
    TagModule::ProcessBasicPlugin(inputs, outputs, n);
  }
};
// Ignores its argument, so the same function can be registered for different module kinds.
std::unique_ptr<YAudioPlugin> MakeStoredGainTag(const YPluginCreateInfo&) { return std::make_unique<StoredGainTag>(); }

// The hook is a plain function that receives just the text, so the recorded boxes need a place
// outside the fixture. SetUp empties the list, and tests that load several trees clear it in
// between.
std::vector<std::string> gStoreBoxes;
void RecordStoreBox(const YString& text) { gStoreBoxes.push_back(text.ToUTF8()); }

std::string StoreDataPath(const char* name) { return std::string(CORVANE_TEST_DATA_DIR) + "/" + name; }

// A file that fails to load is recorded as a failure but does not stop the test, which goes on
// with whatever the tree then holds.
std::unique_ptr<YXMLItem> ReadStoredTree(const char* name) {
  auto tree = std::make_unique<YXMLItem>();
  EXPECT_TRUE(tree->LoadFromFile(YString::FromUTF8(StoreDataPath(name)))) << name;
  return tree;
}

// The product's engine, light, 6 x 16, at 48 kHz stereo, with inputs plug-in input buses.
struct StoreEngine : YQRSPlugin {
  // The channel layout and the modulator count are set before Initialize. Tests pass 1 for inputs
  // where the stored network was made for a single input bus.
  explicit StoreEngine(int32_t inputs = 2) : YQRSPlugin(YPluginCreateInfo{}, 6) {
    modular_test::PrepareHost(*this);
    SetModulatorCount(0);
    SetInputBusCount(inputs);
    Initialize();
  }
  void Load(YXMLItem& tree) { LoadStateFromTree(YStoreContext{0, &tree}); }
  std::unique_ptr<YXMLItem> Save() {
    auto tree = std::make_unique<YXMLItem>(YString("YQRSsettings"));
    Store(YStoreContext{YStoreContext::kSaving, tree.get()});
    return tree;
  }
  // The saved state as compressed YBX.
  std::vector<uint8_t> SaveBytes() {
    // Tests compare these bytes directly, so equal vectors mean that the whole stored state,
    // nested networks included, is the same.
    YMemoryStream stream;
    Save()->SaveToStream(stream, YXMLCompression::Zlib);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.Size());
  }
  void LoadBytes(const std::vector<uint8_t>& bytes) {
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end of the data, so without the rewind LoadYBX would have
    // nothing to read.
    stream.Seek(0, 0);
    YXMLItem tree;
    tree.LoadYBX(stream);
    Load(tree);
  }
  // The grid is indexed by column, then row, without a range check; a negative value would turn
  // into a huge index through the cast. An empty cell gives null.
  Slot* At(int32_t x, int32_t y) const { return Grid[static_cast<size_t>(x)][static_cast<size_t>(y)]; }
  // Goes through the grid row by row and leaves out empty cells, so equal lists mean the same
  // modules under the same names in the same places. An entry reads like "1,3 CompGate 1": column
  // 1, row 3.
  std::vector<std::string> Cells() const {
    std::vector<std::string> cells;
    for (int32_t y = 0; y < RowCount; ++y) {
      for (int32_t x = 0; x < BusCount; ++x) {
        if (const Slot* slot = At(x, y)) {
          cells.push_back(std::to_string(x) + "," + std::to_string(y) + " " + slot->FullName.ToUTF8());
        }
      }
    }
    return cells;
  }
  // The module names in the order of the processing plan. The round-trip test reads it after
  // Render, which rebuilds the routing first.
  std::vector<std::string> Plan() const {
    std::vector<std::string> plan;
    for (const auto& processor : Processors) plan.push_back(processor->ModuleSlot->FullName.ToUTF8());
    return plan;
  }
};

std::string StoredAttribute(const YXMLItem& item, const char* key) {
  const YXMLAttribute* found = item.FindAttribute(YHashedName(YString(key)));
  return found != nullptr ? found->GetValue().ToString().ToUTF8() : "<none>";
}

// Keeps the order of the attributes, so a comparison with a list checks the order of writing as
// well as the set.
std::vector<std::string> StoredAttributeNames(const YXMLItem& item) {
  std::vector<std::string> names;
  for (const YXMLAttribute* a = item.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
    names.push_back(a->GetName().GetName().ToString().ToUTF8());
  }
  return names;
}

// Lists direct children alone; what they contain does not appear.
std::vector<std::string> StoredChildNames(const YXMLItem& item) {
  std::vector<std::string> names;
  for (const YXMLItem* child = item.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    names.push_back(child->GetName().ToUTF8());
  }
  return names;
}

class YAudioPluginModularStoreTest : public modular_test::ModularTest {
 protected:
  void SetUp() override {
    ModularTest::SetUp();
    YModuleFactoryRegistry::ResetForTesting();
    for (int32_t i = 0; i < kModuleKindCount; ++i) {
      const auto kind = static_cast<YModuleKind>(i);
      // Kinds that still have a factory after the reset keep it. A stored "Modular6" therefore
      // becomes a real nested network, which the nesting tests rely on, while the remaining kinds
      // become gain tags.
      if (!YModuleFactoryRegistry::IsRegistered(kind)) YModuleFactoryRegistry::Register(kind, &MakeStoredGainTag);
    }
    gStoreBoxes.clear();
    // The hook is global to the process, so the former one is kept and put back in TearDown;
    // otherwise later tests would report into this file's list.
    previousHook_ = SetSystemWarningBoxHook(&RecordStoreBox);
  }
  void TearDown() override {
    SetSystemWarningBoxHook(previousHook_);
    // Takes the tag factories out again, so a later test does not get tags where it asks for other
    // modules.
    YModuleFactoryRegistry::ResetForTesting();
    ModularTest::TearDown();
  }
  // Renders blocks of seeded noise on both input buses through the network's plan.
  static std::vector<float> Render(StoreEngine& engine) {
    engine.processedChannelsPerBus = 2;
    // The block function is called directly below, so the channel count and the routing plan are
    // set up here by hand before the first block.
    engine.RebuildRouting(false);
    constexpr int32_t kFrames = 256;
    // The fixed seed gives each call the same noise, so two engines can be compared sample by
    // sample.
    std::mt19937 random(7u);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // Four input channels are two stereo buses, and they are passed even to an engine that was
    // built with one bus.
    std::vector<std::vector<float>> in(4, std::vector<float>(kFrames)), out(2, std::vector<float>(kFrames));
    std::vector<float*> inputs, outputs;
    for (auto& c : in) inputs.push_back(c.data());
    for (auto& c : out) outputs.push_back(c.data());
    std::vector<float> rendered;
    for (int block = 0; block < 4; ++block) {
      for (auto& c : in) {
        for (float& v : c) v = noise(random);
      }
      engine.ProcessBasicPlugin(inputs.data(), outputs.data(), kFrames);
      // The result is laid out block by block, with the 256 samples of the left channel before
      // those of the right: 4 x 2 x 256 = 2048 values in all.
      for (const auto& c : out) rendered.insert(rendered.end(), c.begin(), c.end());
    }
    return rendered;
  }
  // Every slot's gain set apart, so the plan's order shows in the output.
  static void SpreadGains(YAudioPluginModular& modular, double& gain) {
    // The gain is passed by reference, so the series runs on through nested networks instead of
    // starting again in each.
    for (int32_t i = 0; i < modular.GetSlotCount(); ++i) {
      YAudioPlugin& module = *modular.GetSlot(i)->Module;
      if (auto* nested = dynamic_cast<YAudioPluginModular*>(&module)) {
        SpreadGains(*nested, gain);
      } else if (auto* tag = dynamic_cast<StoredGainTag*>(&module)) {
        tag->gain.SetNormalized(gain);
        // From 0.3 the series goes to 0.353 and 0.38533 and climbs towards 0.17 / 0.39, about
        // 0.436. It never leaves the normalized range, and its values stay distinct over the few
        // modules of these networks.
        gain = gain * 0.61 + 0.17;
      }
    }
  }

  YWarningBoxHook previousHook_ = nullptr;
};

// ---- one slot's keys ----

TEST_F(YAudioPluginModularStoreTest, SlotKeysSaveWhatDiffersAndLoadTheirDefaults) {
  StoreEngine engine;
  Slot& slot = engine.CreateModuleAt(0, 0, engine.GetCatalogueEntry(YModuleKind::Saturator), false);
  // The same function loads and saves one slot, and the kSaving flag picks the direction, so the
  // two helpers differ in the flag and in who owns the element.
  const auto load = [&](YXMLItem& item) { YAudioPluginModular::StoreProcessorSlot(slot, YStoreContext{0, &item}); };
  const auto save = [&] {
    auto item = std::make_unique<YXMLItem>(YString("Plugin"));
    YAudioPluginModular::StoreProcessorSlot(slot, YStoreContext{YStoreContext::kSaving, item.get()});
    return item;
  };
  // A slot holding other values loads an element without keys: every field takes its default.
  slot.Mute = 1;
  slot.MaskIn = 6;
  slot.TNoteOn = 0;
  slot.TVOBy = 2;
  slot.Enabled.SetValue(false);
  YXMLItem bare(YString("Plugin"));
  bare.SetAttribute(YHashedName(YString("Name")), YVariant(YString("Saturator")));
  bare.SetAttribute(YHashedName(YString("FullName")), YVariant(YString("Saturator 1")));
  load(bare);
  EXPECT_EQ(slot.Mute, 0);
  EXPECT_EQ(slot.MaskIn, 1u);
  EXPECT_EQ(slot.TNoteOn, 1);
  EXPECT_EQ(slot.TVOBy, 0);
  EXPECT_TRUE(slot.Enabled.GetValue());
  EXPECT_EQ(slot.Module->SynchronizePhaseIndex, -1);
  auto saved = save();
  // After the bare load each value is at its default, and defaults are not written; the name and
  // the full name are written regardless.
  EXPECT_EQ(StoredAttributeNames(*saved), (std::vector<std::string>{"Name", "FullName"}));
  EXPECT_EQ(StoredChildNames(*saved).front(), "Bank0");

  struct Case {
    const char* key;
    YVariant value;
    std::string (*field)(Slot&);
    std::string loaded;
    std::string written;  // "<none>": absent on save
  };
  // Out-of-range counts are clamped to 1 to 64: 100 gives 64 banks and is saved as 64, while 0 and
  // -5 give one bank, the default, which is left out on saving. A "TVOBy" text that names no known
  // choice falls back to 0. The field text "0.500000" is merely how std::to_string prints the 0.5
  // that is stored.
  const Case cases[] = {
      {"Enabled", YVariant(false), [](Slot& s) { return std::to_string(s.Enabled.GetValue()); }, "0", "0"},
      {"BankCount", YVariant(100), [](Slot& s) { return std::to_string(s.Banks.size()); }, "64", "64"},
      {"BankCount", YVariant(0), [](Slot& s) { return std::to_string(s.Banks.size()); }, "1", "<none>"},
      {"BankCount", YVariant(-5), [](Slot& s) { return std::to_string(s.BankCount); }, "1", "<none>"},
      {"TNoteOn", YVariant(false), [](Slot& s) { return std::to_string(s.TNoteOn); }, "0", "0"},
      {"TNoteOn", YVariant(true), [](Slot& s) { return std::to_string(s.TNoteOn); }, "1", "<none>"},
      {"TVOBy", YVariant(YString("Length")), [](Slot& s) { return std::to_string(s.TVOBy); }, "2", "Length"},
      {"TVOBy", YVariant(YString("Sideways")), [](Slot& s) { return std::to_string(s.TVOBy); }, "0", "<none>"},
      {"TVOBy", YVariant(YString()), [](Slot& s) { return std::to_string(s.TVOBy); }, "0", "<none>"},
      {"SynchronizePhaseIndex", YVariant(3), [](Slot& s) { return std::to_string(s.Module->SynchronizePhaseIndex); },
       "3", "3"},
      {"FeedbackGain", YVariant(0.5), [](Slot& s) { return std::to_string(s.FeedbackGain); }, "0.500000", "0.5"},
      {"MaskIn", YVariant(int64_t{5}), [](Slot& s) { return std::to_string(s.MaskIn); }, "5", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    YXMLItem item(YString("Plugin"));
    // Each case starts from a copy of the bare element and adds one key. The slot is shared by the
    // cases, so this also depends on each load resetting what the previous case set.
    item.Assign(bare);
    item.SetAttribute(YHashedName(YString(c.key)), c.value);
    load(item);
    EXPECT_EQ(c.field(slot), c.loaded);
    EXPECT_EQ(StoredAttribute(*save(), c.key), c.written);
  }

  // The bank keys: the current bank is brought into range, the root flag overrides the level.
  YXMLItem banks(YString("Plugin"));
  banks.Assign(bare);
  banks.SetAttribute(YHashedName(YString("BankCount")), YVariant(2));
  // Bank numbers count from 0, so with two banks the stored 5 is clamped to 1.
  banks.SetAttribute(YHashedName(YString("CurrentBank")), YVariant(5));
  banks.SetAttribute(YHashedName(YString("BankUpdateLevel")), YVariant(3));
  banks.SetAttribute(YHashedName(YString("BankUpdateRoot")), YVariant(true));
  load(banks);
  EXPECT_EQ(slot.CurrentBank, 1);
  EXPECT_EQ(slot.BankUpdateLevel, 2147483647);
  EXPECT_EQ(StoredChildNames(*save()).size(), 3u);  // Bank0, Bank1, PluginSettings
  // The level of 3 is still in the element, yet the result is 0: once the root key is present it
  // decides alone, whether true or false.
  banks.SetAttribute(YHashedName(YString("BankUpdateRoot")), YVariant(false));
  load(banks);
  EXPECT_EQ(slot.BankUpdateLevel, 0);

  // An output index of -1 is written (its saving default is 0); a two-input slot has two.
  Slot& pair = engine.CreateModuleAt(1, 0, engine.GetCatalogueEntry(YModuleKind::CompressorGate), false);
  YAudioPluginModular::StoreProcessorSlot(pair, YStoreContext{0, &bare});
  // Set after the bare load, so the second output is the one that differs from the saving default
  // and the first stays unwritten.
  pair.OutputIndex[1] = -1;
  YXMLItem written(YString("Plugin"));
  YAudioPluginModular::StoreProcessorSlot(pair, YStoreContext{YStoreContext::kSaving, &written});
  EXPECT_EQ(StoredAttribute(written, "OutputIndex1"), "-1");
  EXPECT_EQ(StoredAttribute(written, "OutputIndex0"), "<none>");
}

TEST_F(YAudioPluginModularStoreTest, AVariableSlotStoresItsCountsAndOutputIndexesUpToItsInputCount) {
  StoreEngine engine;
  Slot& slot = engine.CreateModuleAt(2, 3, engine.GetCatalogueEntry(YModuleKind::RatioBlendMulti), false);
  slot.InputCount = 3;
  slot.OutputCount = 2;
  // The three indexes get the values 1, 2 and 3, none of them the saving default of 0, so each
  // must appear. There are as many as inputs, not outputs: index 2 is written although OutputCount
  // is 2.
  for (int32_t i = 0; i < 3; ++i) slot.OutputIndex[i] = i + 1;
  YXMLItem item(YString("Plugin"));
  YAudioPluginModular::StoreProcessorSlot(slot, YStoreContext{YStoreContext::kSaving, &item});
  EXPECT_EQ(StoredAttribute(item, "InputCount"), "3");
  EXPECT_EQ(StoredAttribute(item, "OutputCount"), "<none>");  // 2 is the default
  EXPECT_EQ(StoredAttribute(item, "OutputIndex2"), "3");
  EXPECT_EQ(StoredAttribute(item, "OutputIndex3"), "<none>");
  // Clearing the indexes first makes sure that the values checked below come from the element.
  for (int32_t i = 0; i < 4; ++i) slot.OutputIndex[i] = 0;
  YAudioPluginModular::StoreProcessorSlot(slot, YStoreContext{0, &item});
  EXPECT_EQ(slot.OutputIndex[0], 1);
  EXPECT_EQ(slot.OutputIndex[2], 3);
}

TEST_F(YAudioPluginModularStoreTest, ABypassOnThePluginElementWinsOverTheModuleSettings) {
  StoreEngine engine;
  Slot& slot = engine.CreateModuleAt(0, 0, engine.GetCatalogueEntry(YModuleKind::Utility), false);
  YXMLItem item(YString("Plugin"));
  YAudioPluginModular::StoreProcessorSlot(slot, YStoreContext{YStoreContext::kSaving, &item});
  ASSERT_FALSE(slot.Module->GetBypassParameter().GetValue());
  // The saved element already holds the module's own settings with bypass off. The added key says
  // the opposite, so the load must apply it after those settings for it to win.
  item.SetAttribute(YHashedName(YString("Bypass")), YVariant(true));
  YAudioPluginModular::StoreProcessorSlot(slot, YStoreContext{0, &item});
  EXPECT_TRUE(slot.Module->GetBypassParameter().GetValue());
  YXMLItem again(YString("Plugin"));
  YAudioPluginModular::StoreProcessorSlot(slot, YStoreContext{YStoreContext::kSaving, &again});
  // The key is read but not written back, although the module is now bypassed.
  EXPECT_EQ(StoredAttribute(again, "Bypass"), "<none>");
}

// ---- the layer ----

TEST_F(YAudioPluginModularStoreTest, TheLayerWritesDisabledBusesAndOneListInRowOrder) {
  StoreEngine engine;
  // Enabled buses leave no element, so a fresh engine writes none for its first output.
  EXPECT_EQ(engine.Save()->FindSubitem(YString("Output0")), nullptr);
  engine.BusEnabled[3] = 0;
  // The modules are created out of order on purpose: the list must follow rows and then columns,
  // giving 1,0, then 2,0, then 0,1.
  engine.CreateModuleAt(2, 0, engine.GetCatalogueEntry(YModuleKind::Utility), false);
  engine.CreateModuleAt(0, 1, engine.GetCatalogueEntry(YModuleKind::Saturator), false);
  engine.CreateModuleAt(1, 0, engine.GetCatalogueEntry(YModuleKind::ConsoleEqualizer), false);
  auto tree = engine.Save();
  // Saving a second time into the same tree must replace the earlier elements; if it appended, the
  // counts below would be 2.
  engine.Store(YStoreContext{YStoreContext::kSaving, tree.get()});
  const std::vector<std::string> children = StoredChildNames(*tree);
  EXPECT_EQ(std::count(children.begin(), children.end(), "Plugins"), 1);
  EXPECT_EQ(std::count(children.begin(), children.end(), "Output3"), 1);
  EXPECT_EQ(children.size() > 1 ? children[0] + " " + children[1] : "", "Output3 Plugins");
  EXPECT_EQ(StoredAttribute(*tree->FindSubitem(YString("Output3")), "Enabled"), "0");
  const YXMLItem& list = *tree->FindSubitem(YString("Plugins"));
  std::vector<std::string> cells;
  for (const YXMLItem* p = list.GetFirstSubitem(); p != nullptr; p = p->GetNext()) {
    cells.push_back(StoredAttribute(*p, "X") + "," + StoredAttribute(*p, "Y"));
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"1,0", "2,0", "0,1"}));

  StoreEngine loaded;
  loaded.Load(*tree);
  EXPECT_EQ(loaded.BusEnabled[3], 0);
  EXPECT_EQ(loaded.Cells(), engine.Cells());
}

TEST_F(YAudioPluginModularStoreTest, TheLayerSettingsLoadFromTheElementAndTheListFromBand0) {
  StoreEngine engine;
  // Bypass is a setting of the layer itself, so finding it on after the load shows that this part
  // came from the top element and not from "band0".
  engine.GetBypassParameter().SetValue(true);
  auto tree = engine.Save();
  auto band = ReadStoredTree("band0.xml");
  // GetSubitem adds the element when it is not there, whereas FindSubitem would give null.
  tree->GetSubitem(YString("band0")).Assign(*band->FindSubitem(YString("band0")));
  // Without a list at the top level, the one under "band0" is what remains to be loaded.
  tree->RemoveSubitems(YString("Plugins"));
  StoreEngine loaded;
  loaded.Load(*tree);
  EXPECT_TRUE(loaded.GetBypassParameter().GetValue());
  EXPECT_EQ(loaded.Cells(), (std::vector<std::string>{"0,0 Saturator 1", "1,3 CompGate 1"}));
  EXPECT_EQ(loaded.BusEnabled[1], 0);

  StoreEngine plain;
  // The file on its own, without the saved layer settings, gives the same network, and neither
  // load may raise a box.
  plain.Load(*band);
  EXPECT_EQ(plain.Cells(), loaded.Cells());
  EXPECT_TRUE(gStoreBoxes.empty());
}

TEST_F(YAudioPluginModularStoreTest, AnUnknownIdIsReportedOnceAndTheOthersLoad) {
  StoreEngine engine;
  engine.Load(*ReadStoredTree("unknown-id.xml"));
  EXPECT_EQ(gStoreBoxes, std::vector<std::string>{"Module not found: NoSuchModule"});
  // The element with the unknown id leaves its cell empty, and the modules after it keep their own
  // places and names.
  EXPECT_EQ(engine.Cells(), (std::vector<std::string>{"0,0 Saturator 1", "0,1 Utility 1"}));
}

TEST_F(YAudioPluginModularStoreTest, ALaterSlotThatRepeatsANameInAnotherCaseIsRenamed) {
  StoreEngine engine;
  auto tree = ReadStoredTree("unknown-id.xml");
  // The second element is the one whose id is unknown, at cell 1,0. It gets a known id here, so it
  // loads and its name meets that of the first.
  YXMLItem& second = *tree->FindSubitem(YString("Plugins"))->GetFirstSubitem()->GetNext();
  second.SetAttribute(YHashedName(YString("Name")), YVariant(YString("Saturator")));
  // Names are compared without regard to case, so this one is taken. The new name is built from
  // the module's display name, which is why it reads "Saturator 2" and not "SATURATOR 2".
  second.SetAttribute(YHashedName(YString("FullName")), YVariant(YString("SATURATOR 1")));
  engine.Load(*tree);
  EXPECT_EQ(engine.Cells(), (std::vector<std::string>{"0,0 Saturator 1", "1,0 Saturator 2", "0,1 Utility 1"}));
}

TEST_F(YAudioPluginModularStoreTest, ATreeWithoutAListImportsOneModule) {
  StoreEngine engine;
  // The module and the disabled bus are there to be replaced: after the import the module is gone
  // and the bus is enabled again.
  engine.CreateModuleAt(4, 4, engine.GetCatalogueEntry(YModuleKind::Utility), false);
  engine.BusEnabled[2] = 0;
  engine.Load(*ReadStoredTree("import-single.xml"));
  EXPECT_EQ(gStoreBoxes, std::vector<std::string>{"Modular with incorrect settings."});
  EXPECT_EQ(engine.Cells(), std::vector<std::string>{"0,1 CompGate 1"});
  // The second input ends on the last bus, index 5 of the six.
  EXPECT_EQ(engine.At(0, 1)->InputIndex[1], engine.BusCount - 1);
  EXPECT_EQ(engine.BusEnabled[2], 1);
}

TEST_F(YAudioPluginModularStoreTest, TheSiblingProductsTreeIsRefusedUnlessThePluginIsThatProduct) {
  auto tree = ReadStoredTree("unknown-id.xml");
  // The name of the root element is what marks the tree as the sibling's; the contents stay those
  // of a tree that loads elsewhere.
  tree->SetName(YString(kSiblingProductName) + YString("settings"));
  StoreEngine engine;
  engine.Load(*tree);
  EXPECT_EQ(gStoreBoxes, std::vector<std::string>{"Modular with incorrect settings."});
  EXPECT_TRUE(engine.Cells().empty());

  gStoreBoxes.clear();
  StoreEngine sibling;
  // With the plug-in under the sibling's name the same tree is accepted. Two modules load from its
  // three elements, because one has an unknown id.
  sibling.SetPluginName(YString(kSiblingProductName), YString());
  sibling.Load(*tree);
  EXPECT_EQ(sibling.Cells().size(), 2u);
}

// ---- refused trees, bounds ----

TEST_F(YAudioPluginModularStoreTest, AMissingYLeavesTheNetworkAsItWas) {
  StoreEngine engine;
  engine.Load(*ReadStoredTree("product-topology.xml"));
  // Taken before the refused load, so the comparison at the end covers the whole stored state and
  // not just the cells.
  const std::vector<uint8_t> before = engine.SaveBytes();
  engine.GetBypassParameter().SetValue(false);
  gStoreBoxes.clear();
  engine.Load(*ReadStoredTree("missing-y.xml"));
  EXPECT_EQ(gStoreBoxes, std::vector<std::string>{"Could not find required attribute (Y)."});
  // The refusal is told twice, in a warning box and in the load report, with the same text.
  EXPECT_EQ(engine.GetLoadReport().ToUTF8(), "Could not find required attribute (Y).");
  EXPECT_EQ(engine.SaveBytes(), before);
}

// A chain of levels networks, each the only slot of the one above, with a tag at the bottom.
std::unique_ptr<YXMLItem> NestedStoredTree(int32_t levels) {
  auto root = std::make_unique<YXMLItem>(YString("YQRSsettings"));
  YXMLItem* element = root.get();
  // The loop includes levels itself: the earlier rounds each add a nested network and the last
  // adds the tag. With 8 that is eight networks and one "Utility", nine elements in all, each
  // inside the settings of the one before.
  for (int32_t level = 0; level <= levels; ++level) {
    YXMLItem& plugin = element->GetSubitem(YString("Plugins")).AppendSubitem(YString("Plugin"));
    plugin.SetAttribute(YHashedName(YString("X")), YVariant(0));
    plugin.SetAttribute(YHashedName(YString("Y")), YVariant(0));
    plugin.SetAttribute(YHashedName(YString("Name")), YVariant(YString(level < levels ? "Modular6" : "Utility")));
    element = &plugin.GetSubitem(YString("PluginSettings"));
  }
  return root;
}

TEST_F(YAudioPluginModularStoreTest, TreesTooDeepOrTooLargeAreRefusedWhole) {
  StoreEngine engine;
  engine.Load(*ReadStoredTree("band0.xml"));
  const std::vector<uint8_t> before = engine.SaveBytes();
  auto wide = std::make_unique<YXMLItem>(YString("YQRSsettings"));
  YXMLItem& list = wide->GetSubitem(YString("Plugins"));
  // The cells stay inside the grid, so their number is what gets the tree refused. Since 6 and 16
  // share the factor 2, they repeat after 48 elements.
  for (int32_t i = 0; i < 5000; ++i) {
    YXMLItem& plugin = list.AppendSubitem(YString("Plugin"));
    plugin.SetAttribute(YHashedName(YString("X")), YVariant(i % 6));
    plugin.SetAttribute(YHashedName(YString("Y")), YVariant(i % 16));
    plugin.SetAttribute(YHashedName(YString("Name")), YVariant(YString("Utility")));
  }
  // Nine nested levels are one more than the eight that load further down, so the two trees
  // together pin the limit on depth.
  const std::unique_ptr<YXMLItem> trees[] = {NestedStoredTree(9), std::move(wide)};
  for (const auto& tree : trees) {
    gStoreBoxes.clear();
    engine.Load(*tree);
    EXPECT_EQ(gStoreBoxes, std::vector<std::string>{"Modular with incorrect settings."});
    EXPECT_EQ(engine.SaveBytes(), before);
  }
  // Eight levels still load, down to the tag at the bottom.
  gStoreBoxes.clear();
  engine.Load(*NestedStoredTree(8));
  EXPECT_TRUE(gStoreBoxes.empty());
  YAudioPluginModular* level = &engine;
  for (int32_t depth = 0; depth < 8; ++depth) {
    // These checks are fatal because the next round uses level, which would be null after a failed
    // cast.
    ASSERT_EQ(level->GetSlotCount(), 1) << depth;
    level = dynamic_cast<YAudioPluginModular*>(level->GetSlot(0)->Module.get());
    ASSERT_NE(level, nullptr) << depth;
  }
  // The loop has stepped into the eighth network, and the single slot left in it is the tag.
  EXPECT_EQ(level->GetSlotCount(), 1);
}

TEST_F(YAudioPluginModularStoreTest, CellsOutsideTheGridAreSkippedWithAReportLineEach) {
  StoreEngine engine;
  // The second pass loads the same file into the same engine; a report that was not emptied would
  // then hold six lines instead of three.
  for (int pass = 0; pass < 2; ++pass) {
    gStoreBoxes.clear();
    engine.Load(*ReadStoredTree("out-of-grid.xml"));
    EXPECT_EQ(gStoreBoxes, (std::vector<std::string>{"Module position out of range: Saturator",
                                                "Module position out of range: ConsoleEQ",
                                                "Module position out of range: VolPan"}));
    // A new load starts a new report.
    EXPECT_EQ(engine.GetLoadReport().ToUTF8(),
              "Module position out of range: Saturator\n\nModule position out of range: ConsoleEQ\n\n"
              "Module position out of range: VolPan");
    // Column 5, row 15 is the last cell of a 6 x 16 grid, so it is still inside and its module
    // loads.
    EXPECT_EQ(engine.Cells(), std::vector<std::string>{"5,15 Utility 1"});
  }
}

TEST_F(YAudioPluginModularStoreTest, StoredCountsOutOfRangeLoadSafelyAndSaveAsStored) {
  StoreEngine engine;
  engine.Load(*ReadStoredTree("counts.xml"));
  ASSERT_EQ(engine.Cells().size(), 2u);
  Slot& first = *engine.At(0, 0);
  // The bank count is clamped on loading because trees are made for it. The channel and the index
  // keep their stored values, so saving gives them back unchanged.
  EXPECT_EQ(first.BankCount, 64);
  EXPECT_EQ(first.FeedbackChannel, 99);
  // The stored number does not fit in 32 bits and is dropped when the list is parsed, while the
  // text itself is kept for saving.
  EXPECT_TRUE(first.ParseBankUpdateMP().empty());
  EXPECT_EQ(first.InputIndex[0], 1000);
  // Plays the network with the index 1000 and the channel 99 still in place, so the audio code has
  // to cope with values beyond its buses.
  std::vector<float> out = Render(engine);
  // The fatal form stops at the first bad sample instead of reporting thousands of them.
  for (float v : out) ASSERT_TRUE(std::isfinite(v));
  auto saved = engine.Save();
  const YXMLItem& list = *saved->FindSubitem(YString("Plugins"));
  EXPECT_EQ(StoredAttribute(*list.GetFirstSubitem(), "FeedbackChannel"), "99");
  EXPECT_EQ(StoredAttribute(*list.GetFirstSubitem(), "BankUpdateMP"), "99999999999");
  EXPECT_EQ(StoredAttribute(*list.GetFirstSubitem(), "InputIndex0"), "1000");
}

// ---- round trips ----

TEST_F(YAudioPluginModularStoreTest, StoredNetworksRoundTripThroughCompressedYBX) {
  struct Case {
    const char* file;
    int32_t inputs;
    size_t processors;
  };
  // The second network is played with one input bus. Both have 17 processors in their plan.
  for (const Case& c : {Case{"worked-example.xml", 2, 17}, Case{"product-topology.xml", 1, 17}}) {
    SCOPED_TRACE(c.file);
    StoreEngine engine(c.inputs);
    engine.Load(*ReadStoredTree(c.file));
    EXPECT_TRUE(gStoreBoxes.empty());
    double gain = 0.3;
    // Without distinct gains, two modules that changed places in the plan could give the same
    // output and hide the mistake.
    SpreadGains(engine, gain);
    const std::vector<float> played = Render(engine);
    EXPECT_EQ(engine.Processors.size(), c.processors);
    const std::vector<uint8_t> bytes = engine.SaveBytes();

    StoreEngine reloaded(c.inputs);
    reloaded.LoadBytes(bytes);
    EXPECT_EQ(reloaded.Cells(), engine.Cells());
    const std::vector<float> replayed = Render(reloaded);
    EXPECT_EQ(reloaded.Plan(), engine.Plan());
    // Exact equality is right here: both engines get the same noise and must run the same
    // operations in the same order.
    EXPECT_EQ(replayed, played);
    // Saving the reloaded network must give the same bytes again, so repeated loading and saving
    // does not let values drift.
    EXPECT_EQ(reloaded.SaveBytes(), bytes);
  }
}

TEST_F(YAudioPluginModularStoreTest, TheWorkedExampleNestsItsOwnGrid) {
  StoreEngine engine;
  engine.Load(*ReadStoredTree("worked-example.xml"));
  auto* nested = dynamic_cast<YAudioPluginModular*>(engine.At(3, 2)->Module.get());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetSlotCount(), 4);
  // The nested grid is also indexed by column and then row, so this is column 3, row 1, and the
  // next check reads column 0, row 2.
  EXPECT_NE(nested->Grid[3][1], nullptr);
  EXPECT_EQ(nested->Grid[0][2]->InputIndex[1], 3);
}

// ---- threads ----

TEST_F(YAudioPluginModularStoreTest, LoadsOnAHostThreadRaceBlocksOnAnotherThread) {
  StoreEngine engine(1);
  // Blocks that sleep wake outside the locks; this test is about the locks.
  engine.PluginSwitches.SleepOnSilence = false;
  engine.Load(*ReadStoredTree("product-topology.xml"));
  // Saved once before the threads start; afterwards the host thread alone uses the tree, so it
  // needs no lock.
  const std::unique_ptr<YXMLItem> tree = engine.Save();
  constexpr int32_t kFrames = 64;
  std::vector<std::vector<float>> in(2, std::vector<float>(kFrames, 0.25f)), out(2, std::vector<float>(kFrames));
  std::vector<float*> inputs{in[0].data(), in[1].data()}, outputs{out[0].data(), out[1].data()};
  std::atomic<bool> done{false};
  std::atomic<bool> blocksRunning{false};
  // The names give the indexes used below: 0 is the host thread and 1 the audio thread. Each
  // reports after a load or a block, so a deadlock between them shows up as missing progress.
  YProgressWatchdog watchdog("loads against blocks", {"host thread", "audio thread"});
  std::thread host([&] {
    // The loads start once the blocks do, so they meet blocks however the threads are run.
    while (!blocksRunning.load()) std::this_thread::yield();
    for (int i = 0; i < 20; ++i) {
      engine.Load(*tree);
      watchdog.Advance(0);
    }
    // Signs the host thread off before done is set, since it makes no further progress from here
    // on.
    watchdog.Done(0);
    done.store(true);
  });
  int blocks = 0;
  // The test's own thread plays the audio thread. It renders until the last load has finished, so
  // the loads have blocks to meet up to the end.
  while (!done.load()) {
    YAudioPluginBase::AudioThreadScope audio;
    engine.ProcessDispatch(inputs.data(), outputs.data(), kFrames, YPlaybackInfo{});
    ++blocks;
    // Set after the first block, which releases the host thread from its wait; setting it again in
    // later rounds changes nothing.
    blocksRunning.store(true);
    watchdog.Advance(1);
  }
  // The join comes before the last checks, because the thread uses the engine and the locals by
  // reference and Cells reads the grid.
  host.join();
  watchdog.Done(1);
  EXPECT_GT(blocks, 0);
  // The last load must leave the complete network of 17 modules, neither partly loaded nor
  // doubled.
  EXPECT_EQ(engine.Cells().size(), 17u);
}

}  // namespace
