// The module engine's catalogue: the 20 rows in order with their texts and numbers, the alias and
// import maps, look-ups through them, slots placed from registered and unregistered rows, nesting
// an engine in an engine, and destruction with slots still placed.
#include <gtest/gtest.h>

#include <new>
#include <set>
#include <string>

#include "plugin/modular/YModularTestSupport.h"
#include "support/YAllocationCounter.h"
#include "plugin/modular/YModuleEnginePlugin.h"
#include "plugin/modular/YModuleFactoryRegistry.h"
#include "plugin/modular/YQRSCreativePlugin.h"
#include "plugin/modular/YQRSPlugin.h"

namespace {

using Slot = YAudioPluginModular::Slot;

// The creation info the last tag factory was called with.
YPluginCreateInfo gLastInfo;
// Has the signature of a catalogue factory. It keeps a copy of the creation info and then lets
// MakeTag build the module from gNextTag. Each call overwrites gLastInfo, so a test has to read it
// before the next placement.
std::unique_ptr<YAudioPlugin> MakeRecordingTag(const YPluginCreateInfo& info) {
  gLastInfo = info;
  return modular_test::MakeTag(info);
}

// The factory registry is process-wide, unlike the engines, so it is reset on both sides of a
// test: registrations left by another test cannot leak in, and the recording factory does not
// outlive this one.
class YModuleEnginePluginTest : public modular_test::ModularTest {
 protected:
  void SetUp() override {
    ModularTest::SetUp();
    YModuleFactoryRegistry::ResetForTesting();
    gLastInfo = YPluginCreateInfo{};
  }
  void TearDown() override {
    YModuleFactoryRegistry::ResetForTesting();
    ModularTest::TearDown();
  }
  // Tag modules into every row the modules library fills.
  static void RegisterTags() {
    // Rows that already have a factory are skipped, so their own stays in place. The nesting test
    // depends on this: after RegisterTags its Modular6 row must still make a real YQRSPlugin, not
    // a tag.
    for (int32_t i = 0; i < kModuleKindCount; ++i) {
      const auto kind = static_cast<YModuleKind>(i);
      if (!YModuleFactoryRegistry::IsRegistered(kind)) YModuleFactoryRegistry::Register(kind, &MakeRecordingTag);
    }
  }
  static std::string Utf8(const YString& text) { return text.ToUTF8(); }
  // Gives the 1-based row, so that 0 can stand for "no entry": Catalogue[4] gives 5, and the null
  // of a failed look-up matches nothing and gives 0. The comparison is by address, so an equal
  // entry of another engine does not count. A row is one more than its YModuleKind value.
  static int IndexOf(const YModuleEnginePlugin& engine, const YModuleCatalogueEntry* entry) {
    for (size_t i = 0; i < engine.Catalogue.size(); ++i) {
      if (engine.Catalogue[i].get() == entry) return static_cast<int>(i) + 1;
    }
    return 0;
  }
};

// A light engine at 48 kHz, ready for placements.
struct Engine : YModuleEnginePlugin {
  // The light setup, the sample rate and the channel count are set before Initialize, so that it
  // already runs with them.
  explicit Engine(const YPluginCreateInfo& info = {}) : YModuleEnginePlugin(info) {
    modular_test::PrepareHost(*this);
    Initialize();
  }
};

TEST_F(YModuleEnginePluginTest, TheCatalogueHoldsTheTwentyRowsInOrder) {
  // Initialize is not called here: the constructor alone has to fill the catalogue.
  const YModuleEnginePlugin engine(YPluginCreateInfo{});
  // Fatal on failure, because the loop below indexes twenty entries without a further check.
  ASSERT_EQ(engine.Catalogue.size(), 20u);
  const struct {
    const char* category;
    int32_t inputs;
  } rows[20] = {
      {"Dynamics", 2},        {"Dynamics", 2},        {"Dynamics", 2},        {"Dynamics", 2},
      {"EQ & filters", 2},    {"EQ & filters", 2},    {"EQ & filters", 1},    {"Distortion", 1},
      {"Distortion", 2},      {"Building blocks", 2}, {"Building blocks", 2}, {"Building blocks", -1},
      {"Modular", 2},         {"Modular", 2},         {"Modular", 2},         {"Modular", 2},
      {"Utility", 2},         {"Utility", 1},         {"Utility", 1},         {"Utility", 1},
  };
  // 1-based rows whose name differs from their id; in the other rows the two must be equal. Row 2
  // is one of them, with the id CompGateX and the name CompGateExtended.
  const std::set<int> ownNames = {2, 3, 5, 6, 9};
  // Likewise the rows whose display name differs from their name. Row 20 is here but not above:
  // its name is its id, VolPan, and only the display name reads "Volume & Pan". Row 6 is in both
  // sets, so it has three different texts.
  const std::set<int> ownDisplayNames = {5, 6, 20};
  std::set<std::string> ids, names, displayNames;
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    const YModuleCatalogueEntry& entry = *engine.Catalogue[static_cast<size_t>(i - 1)];
    // Ties the enum to the table: kind value i - 1 must give the very object at that index, so
    // reordering either one alone fails here.
    EXPECT_EQ(&entry, &engine.GetCatalogueEntry(static_cast<YModuleKind>(i - 1)));
    EXPECT_EQ(Utf8(entry.Category), rows[i - 1].category);
    EXPECT_EQ(entry.InputCount, rows[i - 1].inputs);
    EXPECT_EQ(entry.OutputCount, 1);
    EXPECT_FALSE(entry.EnableMIDIInput);
    EXPECT_NE(entry.Factory, nullptr);
    // Compares two truth values, so it fails both when a listed row has no name of its own and
    // when an unlisted row has one.
    EXPECT_EQ(Utf8(entry.Name) != Utf8(entry.Id), ownNames.count(i) == 1);
    EXPECT_EQ(Utf8(entry.DisplayName) != Utf8(entry.Name), ownDisplayNames.count(i) == 1);
    // No text of one entry is another's, whatever the case and accents.
    for (const YString* text : {&entry.Id, &entry.Name, &entry.DisplayName}) {
      const YModuleCatalogueEntry* found = engine.FindCatalogueEntry(*text);
      EXPECT_EQ(found, &entry) << Utf8(*text);
    }
    // A set drops duplicates, so a size of 20 after the loop means that no two rows share the
    // text.
    ids.insert(Utf8(entry.Id));
    names.insert(Utf8(entry.Name));
    displayNames.insert(Utf8(entry.DisplayName));
  }
  EXPECT_EQ(ids.size(), 20u);
  EXPECT_EQ(names.size(), 20u);
  EXPECT_EQ(displayNames.size(), 20u);
  EXPECT_EQ(engine.AliasMap.EntryCount(), 9);
  EXPECT_EQ(engine.ImportNameMap.EntryCount(), 2);
}

TEST_F(YModuleEnginePluginTest, LookUpsFindNamesFirstAndFollowTheOneLiveAlias) {
  const YModuleEnginePlugin engine(YPluginCreateInfo{});
  // The old name matches no row directly and reaches row 5 through the alias map.
  EXPECT_EQ(IndexOf(engine, engine.FindCatalogueEntryWithAliases(YString("DynamicEQ2"))), 5);
  int deadAliases = 0;
  for (const YModuleTextPair& pair : kModuleAliasPairs) {
    if (std::string(pair.from) == "DynamicEQ2") continue;
    ++deadAliases;
    EXPECT_EQ(engine.FindCatalogueEntryWithAliases(YString::FromStaticText(pair.from)), nullptr) << pair.from;
  }
  // Guards the loop itself: nine pairs less the live one leave eight, so an emptied or shortened
  // table cannot pass unnoticed.
  EXPECT_EQ(deadAliases, 8);
  struct Case {
    const char* text;
    int entry;
  };
  const Case cases[] = {
      {"compgateextended", 2},  // a name
      {"CompGateX", 2},         // an id
      {"dynamic eq x", 6},      // a display name
      {"volume & pan", 20},
      {"Volume & Pan 1", 0},
      {"YQRSCreative", 0},  // the sibling product's name is no module
  };
  for (const Case& c : cases) EXPECT_EQ(IndexOf(engine, engine.FindCatalogueEntryWithAliases(YString(c.text))), c.entry) << c.text;
  // The importer's names lead to an entry's id, or to none.
  const YString* limiter = engine.ImportNameMap.FindText(YString("SoloLimiter"));
  ASSERT_NE(limiter, nullptr);
  EXPECT_EQ(IndexOf(engine, engine.FindCatalogueEntry(*limiter)), 8);
  const YString* filter = engine.ImportNameMap.FindText(YString("SoloFilter"));
  ASSERT_NE(filter, nullptr);
  // The name is in the import map, yet the text it maps to belongs to no row. A caller therefore
  // has to check both steps, the map and the catalogue.
  EXPECT_EQ(engine.FindCatalogueEntry(*filter), nullptr);
}

TEST_F(YModuleEnginePluginTest, FirstSlotsAreNamedByTheDisplayNameAndGetTheEntrysId) {
  RegisterTags();
  YPluginCreateInfo info;
  // A value set on the host on purpose, so that finding 3 in gLastInfo shows that the host's
  // record reached the factory.
  info.nestedModulatorCount = 3;
  Engine engine(info);
  struct Case {
    YModuleKind kind;
    const char* fullName;
    const char* id;
  };
  const Case cases[] = {
      {YModuleKind::CompressorGate, "CompGate 1", "CompGate"},
      {YModuleKind::CompressorGateExtended, "CompGateExtended 1", "CompGateX"},
      {YModuleKind::VolumeAndPan, "Volume & Pan 1", "VolPan"},
  };
  int32_t bus = 0;
  for (const Case& c : cases) {
    // The bus advances with every case, so the three modules land in position 0 of buses 0, 1 and
    // 2 and no cell is used twice.
    Slot& slot = engine.CreateModuleAt(bus++, 0, engine.GetCatalogueEntry(c.kind), false);
    EXPECT_EQ(Utf8(slot.FullName), c.fullName);
    EXPECT_EQ(Utf8(slot.ModuleId), c.id);
    EXPECT_EQ(slot.Entry, &engine.GetCatalogueEntry(c.kind));
    // The factory is handed the host's record under the module's own id.
    EXPECT_EQ(Utf8(gLastInfo.creationId), c.id);
    EXPECT_EQ(gLastInfo.nestedModulatorCount, 3);
  }
  // The number counts slots of the same base name: "CompGate 1" is taken, so this one becomes 2,
  // while "CompGateExtended 1" has another base name and does not count.
  EXPECT_EQ(Utf8(engine.CreateModuleAt(0, 1, engine.GetCatalogueEntry(YModuleKind::CompressorGate), false).FullName),
            "CompGate 2");
}

// RegisterTags is left out on purpose, so this row has no module behind it although its entry
// exists.
TEST_F(YModuleEnginePluginTest, AnUnregisteredRowKeepsItsEntryAndFailsToPlaceCleanly) {
  Engine engine;
  const YModuleCatalogueEntry& entry = engine.GetCatalogueEntry(YModuleKind::CompressorGateMultiband);
  EXPECT_EQ(Utf8(entry.Id), "CompGateMB");
  // Caught by hand rather than with EXPECT_THROW, because the message and the code are checked
  // too. ADD_FAILURE covers the case where nothing is thrown.
  try {
    engine.CreateModuleAt(1, 2, entry, true);
    ADD_FAILURE() << "placed without a factory";
  } catch (const YException& e) {
    EXPECT_EQ(Utf8(e.GetMessage()), "Module with id CompGateMB has not been found.");
    EXPECT_EQ(e.GetCode(), 0);
  }
  // A failed placement must leave no trace: the cell is empty, no slot is counted, and both locks
  // are released although the call ended by an exception.
  EXPECT_EQ(engine.Grid[1][2], nullptr);
  EXPECT_EQ(engine.GetSlotCount(), 0);
  EXPECT_FALSE(engine.GetPluginLock().IsHeldByCaller());
  EXPECT_FALSE(engine.GetProcessingLock().IsHeldByCaller());
}

TEST_F(YModuleEnginePluginTest, AModularEntryNestsAnEngineWithItsOwnCatalogue) {
  RegisterTags();
  Engine engine;
  Slot& outer = engine.CreateModuleAt(0, 0, engine.GetCatalogueEntry(YModuleKind::Modular6), false);
  auto* nested = dynamic_cast<YQRSPlugin*>(outer.Module.get());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetParent(), &engine);
  ASSERT_EQ(nested->Catalogue.size(), 20u);
  // Equal rows, but separate objects. A slot's Entry points into the catalogue of the network that
  // holds it, which is why the placements below take their entry from nested and deeper, not from
  // the outer engine.
  EXPECT_NE(nested->Catalogue[0].get(), engine.Catalogue[0].get());
  EXPECT_EQ(Utf8(outer.FullName), "Modular6 1");

  Slot& inner = nested->CreateModuleAt(2, 3, nested->GetCatalogueEntry(YModuleKind::Modular6), false);
  auto* deeper = dynamic_cast<YQRSPlugin*>(inner.Module.get());
  ASSERT_NE(deeper, nullptr);
  EXPECT_EQ(deeper->GetParent(), nested);
  Slot& leaf = deeper->CreateModuleAt(0, 0, deeper->GetCatalogueEntry(YModuleKind::Utility), false);
  EXPECT_EQ(leaf.Entry, &deeper->GetCatalogueEntry(YModuleKind::Utility));
  // The engine goes with its slots placed, two levels deep: each network deletes its slots before
  // the entries they point at (the sanitized build checks every access).
}

TEST_F(YModuleEnginePluginTest, TheSevenEngineFactoriesMakeTheirClassBusCountAndNesting) {
  enum class Made { Plain, Creative };
  struct Case {
    const char* row;
    YCatalogueModuleFactory factory;
    Made made;
    int32_t buses;
    bool nested;
  };
  const Case cases[] = {
      {"extended", &YQRSPlugin::CreateExtended, Made::Plain, 6, false},
      {"plain 6", &YQRSPlugin::Create, Made::Plain, 6, true},
      {"plain 16", &YQRSPlugin::Create16, Made::Plain, 16, true},
      {"plain 32", &YQRSPlugin::Create32, Made::Plain, 32, true},
      {"creative 6", &YQRSCreativePlugin::Create, Made::Creative, 6, true},
      {"creative 16", &YQRSCreativePlugin::Create16, Made::Creative, 16, true},
      {"creative 32", &YQRSCreativePlugin::Create32, Made::Creative, 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::unique_ptr<YAudioPlugin> made = c.factory(YPluginCreateInfo{});
    auto* engine = dynamic_cast<YModuleEnginePlugin*>(made.get());
    ASSERT_NE(engine, nullptr);
    // Both casts are tested in both directions, so a class deriving from the other would fail here
    // as well.
    EXPECT_EQ(dynamic_cast<YQRSPlugin*>(engine) != nullptr, c.made == Made::Plain);
    EXPECT_EQ(dynamic_cast<YQRSCreativePlugin*>(engine) != nullptr, c.made == Made::Creative);
    EXPECT_EQ(engine->IsCreative(), c.made == Made::Creative);
    EXPECT_TRUE(engine->HasSynthesisEntry());
    EXPECT_EQ(engine->BusCount, c.buses);
    // The extended factory is the one whose engine is not marked as a catalogue module, although
    // it has six buses like the plain one.
    EXPECT_EQ(engine->IsCatalogueModule, c.nested);
    EXPECT_EQ(engine->GetInputBusCount(), 2);
    EXPECT_EQ(Utf8(engine->GetPluginText(YPluginComponentHost::YPluginText::PluginName)), "YQRS");
    EXPECT_EQ(engine->Catalogue.size(), 20u);
  }
}

TEST_F(YModuleEnginePluginTest, ACreativeCatalogueNestsCreativeEnginesExceptInTheExtendedRow) {
  struct Row {
    YModuleKind kind;
    YCatalogueModuleFactory plain;
    YCatalogueModuleFactory creative;
  };
  const Row rows[] = {
      {YModuleKind::Modular6, &YQRSPlugin::Create, &YQRSCreativePlugin::Create},
      {YModuleKind::Modular16, &YQRSPlugin::Create16, &YQRSCreativePlugin::Create16},
      {YModuleKind::Modular32, &YQRSPlugin::Create32, &YQRSCreativePlugin::Create32},
      {YModuleKind::Modular6Extended, &YQRSPlugin::CreateExtended, &YQRSPlugin::CreateExtended},
  };
  const YModuleEnginePlugin plain(YPluginCreateInfo{});
  const YQRSCreativePlugin creative(YPluginCreateInfo{}, 6);
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    EXPECT_EQ(plain.GetCatalogueEntry(row.kind).Factory, row.plain);
    EXPECT_EQ(creative.GetCatalogueEntry(row.kind).Factory, row.creative);
    // The process-wide table keeps the plain engine's factories whatever the engines built.
    EXPECT_EQ(YModuleFactoryRegistry::Get(row.kind), row.plain);
  }
  // A creative engine's nested creative engine again nests creative ones.
  std::unique_ptr<YAudioPlugin> nested = creative.GetCatalogueEntry(YModuleKind::Modular16).Factory(YPluginCreateInfo{});
  // A cast to a reference throws std::bad_cast when the type is wrong, so the test fails here
  // instead of going on with a null pointer.
  auto& inner = dynamic_cast<YQRSCreativePlugin&>(*nested);
  EXPECT_EQ(inner.GetCatalogueEntry(YModuleKind::Modular32).Factory, &YQRSCreativePlugin::Create32);
}

TEST_F(YModuleEnginePluginTest, AFactoryWhoseConstructionFailsPassesTheFailureOnAndFreesItsObject) {
  // Every allocation of the construction in turn fails once; the object and whatever its
  // constructors had built are freed (the sanitized build checks for leaks), and the failure
  // reaches the caller.
  for (YCatalogueModuleFactory factory : {&YQRSPlugin::CreateExtended, &YQRSPlugin::Create32,
                                          &YQRSCreativePlugin::Create16}) {
    int64_t failAt = 0;
    // Runs until a construction succeeds. If one needs three allocations, failAt 0, 1 and 2 each
    // end in std::bad_alloc, and 3 gets through and leaves the loop.
    for (;; ++failAt) {
      test_support::FailAllocationAfter(failAt);
      std::unique_ptr<YAudioPlugin> made;
      bool failed = false;
      try {
        made = factory(YPluginCreateInfo{});
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      // Disarmed before the checks, so that an allocation made by the test framework cannot be the
      // one that fails.
      test_support::FailAllocationAfter(-1);
      if (!failed) {
        EXPECT_NE(made, nullptr);
        break;
      }
      // The factory threw before the assignment, so the pointer still has its initial null and the
      // caller owns nothing to free.
      EXPECT_EQ(made, nullptr);
    }
    // Shows that at least one failure was really injected; with 0 the loop would have ended at
    // once and proved nothing.
    EXPECT_GT(failAt, 0);
  }
}

}  // namespace
