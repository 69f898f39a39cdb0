// The multi-follower compressor's settings beside its parameters: the reduced-state save, the
// custom shapes' conditions, a missing transformation, "ShapeCollapsed" under a preset load, one
// follower's panel preset, a golden text of a transformation entry and a round trip through text
// XML and YBX.
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "modules/YModuleTestSupport.h"

namespace compressor_store_test {

using Module = YFXMultiFollowerCompressor;

// ReducedState is set before Initialize(), so the module is initialized with the flag already in
// its final state.
std::unique_ptr<Module> MakeModule(bool reduced) {
  std::unique_ptr<Module> module = Module::Create(module_test::Info());
  module->ReducedState = reduced;
  module->Initialize();
  return module;
}

// Saving and loading go through the same Store() call, and the context's flag decides the
// direction: kSaving writes into the item, while 0 reads from it.
void Save(Module& module, YXMLItem& item) { module.Store(YStoreContext{YStoreContext::kSaving, &item}); }
void Load(Module& module, YXMLItem& item) { module.Store(YStoreContext{0, &item}); }

// The names come back in tree order, which lets tests check the sequence of entries as well as
// their presence.
std::vector<std::string> ChildNames(const YXMLItem& item) {
  std::vector<std::string> names;
  for (const YXMLItem* child = item.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    names.push_back(child->GetName().ToUTF8());
  }
  return names;
}
bool Has(const YXMLItem& item, const char* name) { return item.FindSubitem(YString(name)) != nullptr; }

// Turning an item into text allows whole trees to be compared as strings, including the order of
// attributes and children.
std::string Text(const YXMLItem& item) {
  YMemoryStream stream;
  item.SaveAsText(stream, false, true);
  // The length is passed explicitly, so the stream's bytes need no terminating zero.
  return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Size()));
}

// A follower shape with points of its own.
void Bend(YEnvelope& shape, double middle) {
  // Clearing leaves the two end points, and the added one makes three, as the golden text below
  // shows. Changed() comes last, when all the points are in place.
  shape.ClearToPoint(0.0, 1.0);
  shape.AddPoint(0.5, middle);
  shape.Changed();
}

// The modules stay alive until the end of the test, so a source and a target can be used side by
// side. Tests get them from Make() and need not shut them down.
class YFXMultiFollowerCompressorStoreTest : public testing::Test {
 protected:
  // Shutdown() has to run while the modules still exist, which is before the vector is destroyed
  // along with the fixture.
  void TearDown() override {
    for (auto& module : modules) module->Shutdown();
  }
  // The returned reference survives later calls. When the vector grows it moves the unique_ptrs,
  // not the modules they point to.
  Module& Make(bool reduced = false) {
    modules.push_back(MakeModule(reduced));
    return *modules.back();
  }
  std::vector<std::unique_ptr<Module>> modules;
};

TEST_F(YFXMultiFollowerCompressorStoreTest, ReducedStateLeavesOutOffFollowersAndTheAnalyzer) {
  Module& module = Make(true);
  // Follower index 0 alone is on. Entry names count from 1, so its entries end in 1 and those
  // ending in 2 to 4 must be missing.
  for (int32_t i = 0; i < Module::kFollowerCount; ++i) module.followerParameters[i].enabled.SetValue(i == 0);
  YXMLItem tree(YString("Module"));
  Save(module, tree);
  for (const char* name : {"Meters", "Follower1", "Preprocessor1", "TransformationIn1", "Transformation1", "Eq"}) {
    EXPECT_TRUE(Has(tree, name)) << name;
  }
  for (const char* name : {"Follower2", "Preprocessor3", "TransformationIn4", "Transformation2", "Analyzer"}) {
    EXPECT_FALSE(Has(tree, name)) << name;
  }
  // The follower entries in their order, after the meters and before the equalizer.
  std::vector<std::string> names = ChildNames(tree);
  // A name that is not found gives the position past the end, which would satisfy a comparison
  // when it stands on the right. The presence checks above rule that out.
  const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_LT(at("Meters"), at("Follower1"));
  EXPECT_LT(at("Follower1"), at("Preprocessor1"));
  EXPECT_LT(at("Preprocessor1"), at("TransformationIn1"));
  EXPECT_LT(at("TransformationIn1"), at("Transformation1"));
  EXPECT_LT(at("Transformation1"), at("Eq"));
  // A disabled transformation's shape is left out too; flags only when on.
  const YXMLItem* in = tree.FindSubitem(YString("TransformationIn1"));
  ASSERT_NE(in, nullptr);
  // The entry itself is still written for an enabled follower, but with no points and no
  // attributes while its transformation is off.
  EXPECT_EQ(in->GetFirstSubitem(), nullptr);
  EXPECT_EQ(in->GetAttributeCount(), 0);

  // Without the reduced state every follower and the analyzer are written.
  Module& full = Make(false);
  YXMLItem all(YString("Module"));
  Save(full, all);
  for (const char* name : {"Follower4", "Transformation4", "Analyzer"}) EXPECT_TRUE(Has(all, name)) << name;
}

TEST_F(YFXMultiFollowerCompressorStoreTest, CustomShapesOnlyWithTheirModes) {
  Module& module = Make();
  YDetectorSettings& settings = module.followerSettings[0];
  // Modes 6 and 5 lie on either side of the limit, so one save shows both a custom shape that is
  // written and one that is left out.
  settings.AttackMode = 6;
  settings.ReleaseMode = 5;
  Bend(module.followers[0].CustomAttackShape, 0.2);
  YXMLItem tree(YString("Module"));
  Save(module, tree);
  const YXMLItem* follower = tree.FindSubitem(YString("Follower1"));
  ASSERT_NE(follower, nullptr);
  EXPECT_TRUE(Has(*follower, "CustomAttackShape"));
  EXPECT_FALSE(Has(*follower, "CustomReleaseShape"));

  // Loading with the release mode below 6 leaves a release shape alone.
  Module& target = Make();
  // The target's release shape gets points of its own before the load, so an unchanged count
  // afterwards means that the load did not replace it.
  Bend(target.followers[0].CustomReleaseShape, 0.7);
  const int32_t points = target.followers[0].CustomReleaseShape.GetPointCount();
  Load(target, tree);
  EXPECT_EQ(target.followerSettings[0].AttackMode, 6);
  EXPECT_EQ(target.followers[0].CustomAttackShape.GetPointCount(), module.followers[0].CustomAttackShape.GetPointCount());
  EXPECT_EQ(target.followers[0].CustomReleaseShape.GetPointCount(), points);
}

TEST_F(YFXMultiFollowerCompressorStoreTest, MissingTransformationLoadsDisabledAndStraight) {
  Module& module = Make();
  // The same module is saved and loaded again, so it is still enabled and bent when the entry
  // turns out to be missing. The load must reset both and cannot rely on a fresh module's
  // defaults.
  module.transformationInEnabled[0] = true;
  Bend(module.transformationInShapes[0], 0.3);
  YXMLItem tree(YString("Module"));
  Save(module, tree);
  tree.RemoveSubitems(YString("TransformationIn1"));
  Load(module, tree);
  EXPECT_FALSE(module.transformationInEnabled[0]);
  const YEnvelope& shape = module.transformationInShapes[0];
  // The count is asserted first because the next lines read points 0 and 1. Heights of 0 and 1
  // with nothing in between make the straight line.
  ASSERT_EQ(shape.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(shape.GetPoint(0).Y, 0.0);
  EXPECT_DOUBLE_EQ(shape.GetPoint(1).Y, 1.0);
}

TEST_F(YFXMultiFollowerCompressorStoreTest, PresetLoadKeepsShapeCollapsed) {
  Module& module = Make();
  module.shapeCollapsed = true;
  YXMLItem tree(YString("Module"));
  Save(module, tree);
  EXPECT_TRUE(tree.HasAttribute(YHashedName(YString("ShapeCollapsed"))));
  Module& target = Make();
  // The flag is added to the ones already set and later removed by masking, so the two loads
  // differ in this flag alone.
  tree.SetFlags(static_cast<uint8_t>(tree.GetFlags() | YXMLItem::kFlagPresetTree));
  Load(target, tree);
  // The tree does carry the attribute, as checked above, yet the target keeps its own value of
  // false when the tree is marked as a preset.
  EXPECT_FALSE(target.shapeCollapsed);
  tree.SetFlags(static_cast<uint8_t>(tree.GetFlags() & ~YXMLItem::kFlagPresetTree));
  Load(target, tree);
  EXPECT_TRUE(target.shapeCollapsed);
  // Off, nothing is written.
  target.shapeCollapsed = false;
  YXMLItem off(YString("Module"));
  Save(target, off);
  EXPECT_FALSE(off.HasAttribute(YHashedName(YString("ShapeCollapsed"))));
}

TEST_F(YFXMultiFollowerCompressorStoreTest, FollowerPanelPresetStoresItsEntriesWhateverTheReducedState) {
  Module& module = Make(true);
  // A full save in the reduced state would leave this follower out, since it is off. Its panel
  // preset must still contain all four entries.
  module.followerParameters[1].enabled.SetValue(false);
  YXMLItem item(YString("Preset"));
  YStoreContext context{YStoreContext::kSaving, &item};
  // The component's address selects the follower. The entries are named without a number, unlike
  // "Follower2" in a full save.
  ASSERT_TRUE(module.StoreComponent(&module.followerParameters[1].enabled, context));
  EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"Follower", "Preprocessor", "TransformationIn", "Transformation"}));

  // Any other component: the core's part alone.
  YXMLItem other(YString("Preset"));
  YStoreContext otherContext{YStoreContext::kSaving, &other};
  ASSERT_TRUE(module.StoreComponent(&module.processorParameters[0].enabled, otherContext));
  EXPECT_TRUE(ChildNames(other).empty());
}

TEST_F(YFXMultiFollowerCompressorStoreTest, TransformationEntryGoldenText) {
  Module& module = Make();
  // Flags are written just when they are on, so this one must be set for "Enabled" to appear in
  // the expected text.
  module.transformationEnabled[0] = true;
  Bend(module.transformationShapes[0], 0.25);
  YXMLItem tree(YString("Module"));
  Save(module, tree);
  const YXMLItem* entry = tree.FindSubitem(YString("Transformation1"));
  ASSERT_NE(entry, nullptr);
  // "Enabled" before the shape's points; the fixed end points carry no default coordinates.
  EXPECT_EQ(Text(*entry),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Transformation1 Enabled=\"1\"><Point FlagsB=\"-115\"/>\n"
            "<Point x=\"0.5\" y=\"0.25\" FlagsB=\"-116\"/>\n"
            "<Point x=\"1\" y=\"1\" FlagsB=\"-115\"/>\n"
            "</Transformation1>\n");
}

TEST_F(YFXMultiFollowerCompressorStoreTest, RoundTripThroughTextAndYBX) {
  // The first pass goes through text and the second through YBX.
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary);
    Module& source = Make();
    source.shapeCollapsed = true;
    source.followerSettings[2].Attack = 0.033;
    // Release mode 7 is above the limit of 6, so the custom shape bent on the next line belongs to
    // the saved state.
    source.followerSettings[2].ReleaseMode = 7;
    Bend(source.followers[2].CustomReleaseShape, 0.6);
    // The changed settings sit at different indexes (follower 2, transformation 1, preprocessor
    // 3), so an entry that is loaded into the wrong slot is noticed.
    source.transformationEnabled[1] = true;
    Bend(source.transformationShapes[1], 0.4);
    source.preprocessors[3].EnabledSideChain = true;
    source.analyzer.settings.freeze = true;
    YXMLItem first(YString("Module"));
    Save(source, first);
    // The first save settles the analyzer's source to what a load gives (no signal is offered).
    YXMLItem saved(YString("Module"));
    Save(source, saved);

    // The guard is active in the text pass, where binary is false, and lasts until the end of that
    // pass, so it covers the save and the load.
    settings_test::DisableYBXGuard form(!binary);
    YMemoryStream stream;
    saved.SaveToStream(stream, YXMLCompression::None);
    // Writing leaves the position at the end of the stream, so it must go back to the start before
    // reading.
    stream.Seek(0, kSeekStart);
    YXMLItem read(YString("Module"));
    (void)read.LoadFromStream(stream);
    Module& target = Make();
    Load(target, read);
    YXMLItem again(YString("Module"));
    Save(target, again);
    // Both trees are compared as text in either pass, so the binary form is judged by its content
    // and not by its bytes.
    EXPECT_EQ(Text(again), Text(saved));
    // Equal text alone would also result if a setting were missing from both saves. Reading the
    // values from the target rules that out.
    EXPECT_TRUE(target.shapeCollapsed);
    EXPECT_DOUBLE_EQ(target.followerSettings[2].Attack, 0.033);
    EXPECT_TRUE(target.transformationEnabled[1]);
    EXPECT_TRUE(target.preprocessors[3].EnabledSideChain);
    EXPECT_TRUE(target.analyzer.settings.freeze);
  }
}

}  // namespace compressor_store_test
