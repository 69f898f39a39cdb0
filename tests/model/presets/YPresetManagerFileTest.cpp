// The preset file: names and places, fallbacks, packing, reload stamps, and what happens to a file
// that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/YWatchdogThread.h"
#include "core/files/YFileStamp.h"
#include "model/presets/YPresetTestSupport.h"

namespace preset_test {
namespace {

using core_test::ExpectThrows;

// Receives the text RecordWarning collects. The hook is a plain function and cannot carry a
// pointer of its own, so a test aims this at a local vector and has to reset it to null before
// that vector goes away.
std::vector<std::string>* warnings = nullptr;
// Stands in for the system warning box. A warning that arrives while no test is listening is
// dropped.
void RecordWarning(const YString& text) {
  if (warnings != nullptr) warnings->push_back(text.ToUTF8());
}

// The bytes of an element written as uncompressed YBX (what a packed preset's value inflates to).
std::string UncompressedYBX(const YXMLItem& element) {
  YMemoryStream stream;
  element.SaveToStream(stream, YXMLCompression::None);
  // The length is passed along with the pointer, so zero bytes inside the binary data stay in the
  // string and count in comparisons.
  return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Size()));
}

// The other half of UncompressedYBX: it unpacks a packed element's value, and the two strings must
// be equal when packing has lost nothing.
std::string InflatedValue(const YXMLItem& element) {
  YMemoryStream stream;
  element.WriteBinaryValue(stream, true);
  return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Size()));
}

// Tells whether a file was replaced, even by identical bytes. A replacement is created while the
// old file still exists, so the two cannot share an inode. A failed read is recorded as a test
// failure, but the function still returns.
uint64_t InodeOf(const YString& path) {
  YFileStamp stamp;
  EXPECT_TRUE(stamp.Read(path));
  return stamp.inode;
}

TEST_F(YPresetManagerTest, FileNamesAndPlacesFollowTheStoreNameOrTheExplicitPath) {
  auto store = MakeStore();
  EXPECT_EQ(store->GetPresetFileName().ToUTF8(), "TunerSettings.presets");
  EXPECT_EQ(store->GetPresetFilePath(false).ToUTF8(), Path("user/TunerSettings.presets"));
  EXPECT_EQ(store->GetPresetFilePath(true).ToUTF8(), Path("common/TunerSettings.presets"));
  // No dot stands between the store name and "presets.xml" in the legacy name, unlike the current
  // "TunerSettings.presets".
  EXPECT_EQ(store->GetLegacyPresetFileName().ToUTF8(), "TunerSettingspresets.xml");
  EXPECT_EQ(store->GetLegacyPresetFilePath().ToUTF8(), Path("user/TunerSettingspresets.xml"));

  store->CreatePreset(nullptr, Text("First"));
  auto file = ReadFile("user/TunerSettings.presets");
  // The root element is the store name with "presets" joined on, again without a dot.
  EXPECT_EQ(file->GetName().ToUTF8(), "TunerSettingspresets");
  EXPECT_EQ(file->GetSubitemCount(), 1);

  // An explicit path: its last part is the name, no legacy file, the fallback is the path itself,
  // so a missing file loads nothing even though a legacy file of the same store name exists.
  WriteFile("user/Explicitpresets.xml", "<Explicitpresets><preset name=\"Legacy\"/></Explicitpresets>");
  // The legacy file just written is bait: this store has the name "Explicit" too, so it would pick
  // that file up if an explicit path did not switch the legacy fallback off.
  YPresetManager explicitStore;
  explicitStore.SetTarget(&owner, Text("Explicit"), nullptr, Name("mine/My.presets"));
  EXPECT_EQ(explicitStore.GetPresetFileName().ToUTF8(), "My.presets");
  EXPECT_EQ(explicitStore.GetPresetFilePath(false).ToUTF8(), Path("mine/My.presets"));
  EXPECT_EQ(explicitStore.GetPresetFilePath(true).ToUTF8(), Path("mine/My.presets"));
  EXPECT_TRUE(explicitStore.GetLegacyPresetFilePath().IsEmpty());
  explicitStore.ReloadPresets();
  EXPECT_EQ(explicitStore.Tree.GetSubitemCount(), 0);
  // Loading from a missing path must not create the file as a side effect.
  EXPECT_FALSE(Has("mine/My.presets"));
}

TEST_F(YPresetManagerTest, LegacyFileIsReadNotWrittenAndTheFirstChangeCreatesTheUserFile) {
  WriteFile("user/TunerSettingspresets.xml",
            "<TunerSettingspresets><preset name=\"Old\" value=\"x\"/></TunerSettingspresets>");
  // The bytes are kept to show below that neither loading nor saving touches the legacy file.
  const std::string legacyBytes = Content("user/TunerSettingspresets.xml");
  auto store = MakeStore();
  ASSERT_TRUE(store->LoadAdjacentPreset(nullptr, 1));
  // The value "x" exists only in the legacy file, so this proves where the preset came from.
  EXPECT_EQ(owner.loaded, std::vector<std::string>{"x"});
  EXPECT_FALSE(Has("user/TunerSettings.presets"));
  EXPECT_EQ(Content("user/TunerSettingspresets.xml"), legacyBytes);

  store->CreatePreset(nullptr, Text("New"));
  ASSERT_TRUE(Has("user/TunerSettings.presets"));
  auto file = ReadFile("user/TunerSettings.presets");
  // "Old" from the legacy tree plus "New": the first write carries over what was loaded, so moving
  // to the new file loses no presets.
  EXPECT_EQ(file->GetSubitemCount(), 2);
  EXPECT_EQ(Content("user/TunerSettingspresets.xml"), legacyBytes);

  // The all-users copy is the last fallback.
  WriteFile("common/Sharedpresets.xml", "<x/>");
  // The user folder holds nothing for "Shared". Of the two files in the common folder, the list
  // must come from this one and not from the legacy-named file beside it.
  WriteFile("common/Shared.presets", "<Sharedpresets><preset name=\"Everyone\"/></Sharedpresets>");
  auto shared = MakeStore("Shared");
  shared->ReloadPresets();
  YPresetManager::PresetList list;
  YPresetManager::CollectPresets(shared->Tree, list, true);
  EXPECT_EQ(Names(list), std::vector<std::string>{"Everyone"});
  EXPECT_FALSE(Has("user/Shared.presets"));
}

TEST_F(YPresetManagerTest, AnUnpackedFileIsWrittenBackPackedOnceAndNotOnTheNextLoad) {
  WriteFile("user/TunerSettings.presets",
            "<TunerSettingspresets><preset name=\"A\" value=\"1\"/><preset name=\"B\" value=\"2\"/>"
            "</TunerSettingspresets>");
  const uint64_t before = InodeOf(Name("user/TunerSettings.presets"));
  // Each load here uses a new store. A store that had already read the file could skip it because
  // of its remembered stamp, and the test would then say nothing about packing.
  MakeStore()->ReloadPresets();
  const uint64_t afterFirst = InodeOf(Name("user/TunerSettings.presets"));
  EXPECT_NE(afterFirst, before);  // one write: a new file renamed over the old
  auto file = ReadFile("user/TunerSettings.presets");
  for (YXMLItem* p = file->GetFirstSubitem(); p != nullptr; p = p->GetNext()) EXPECT_EQ(AttributeOf(*p, "compressed"), "1");

  const std::string packedBytes = Content("user/TunerSettings.presets");
  MakeStore()->ReloadPresets();
  // Equal bytes alone would not rule out a rewrite with the same content; the equal inode does.
  EXPECT_EQ(InodeOf(Name("user/TunerSettings.presets")), afterFirst);
  EXPECT_EQ(Content("user/TunerSettings.presets"), packedBytes);
}

TEST_F(YPresetManagerTest, AnUnchangedFileIsReadOnceButAnEmptyRootEveryTime) {
  WriteFile("user/TunerSettings.presets", "<TunerSettingspresets><preset name=\"A\"/></TunerSettingspresets>");
  auto store = MakeStore();
  const uint64_t start = store->GetTreeGeneration();
  store->ReloadPresets();
  store->ReloadPresets();
  // The first load also packs the preset and writes the file back. The store's own write must not
  // look like a foreign change, or the second reload would count again and give start + 2.
  EXPECT_EQ(store->GetTreeGeneration(), start + 1);

  WriteFile("user/Empty.presets", "<Emptypresets/>");
  auto empty = MakeStore("Empty");
  const uint64_t emptyStart = empty->GetTreeGeneration();
  empty->ReloadPresets();
  empty->ReloadPresets();
  // A tree without presets does not count as loaded, so both reloads replace it and each raises
  // the generation by one.
  EXPECT_EQ(empty->GetTreeGeneration(), emptyStart + 2);

  // A target change clears the tree, and that counts too.
  const uint64_t beforeTarget = store->GetTreeGeneration();
  // The empty last argument means no explicit path, so the place follows from the new name
  // "Other".
  store->SetTarget(&owner, Text("Other"), nullptr, YString());
  EXPECT_GT(store->GetTreeGeneration(), beforeTarget);
  EXPECT_EQ(store->Tree.GetSubitemCount(), 0);
}

TEST_F(YPresetManagerTest, PackingKeepsTheListedAttributesAndTheWholeElementInside) {
  auto tree = ParseXML(
      "<Xpresets>"
      "<preset name=\"Plain\" info=\"\" value=\"1\"><state>s</state></preset>"
      "<preset name=\"Rich\" info=\"About\" Favourite=\"no\" ExchangeIndex=\"42\" SharedAttribute0=\"q\"/>"
      "</Xpresets>");
  std::vector<std::string> unpacked;
  // These copies have to be taken first, because CompressPresets changes the tree in place.
  for (YXMLItem* p = tree->GetFirstSubitem(); p != nullptr; p = p->GetNext()) unpacked.push_back(UncompressedYBX(*p));

  // The answer is the number of presets packed, here both of them.
  EXPECT_EQ(YPresetManager::CompressPresets(*tree), 2);
  const YXMLItem& plain = *tree->GetFirstSubitem();
  const YXMLItem& rich = *plain.GetNext();
  EXPECT_EQ(plain.GetAttributeCount(), 2);  // name, compressed: an empty "info" is dropped
  EXPECT_EQ(AttributeOf(plain, "info"), "<none>");
  // The "state" child is no longer visible outside; it now lives in the packed value.
  EXPECT_EQ(plain.GetSubitemCount(), 0);
  EXPECT_EQ(AttributeOf(rich, "info"), "About");
  // The text was "no" and the outer attribute is 1: what counts is that the attribute is present,
  // not what it says.
  EXPECT_EQ(AttributeOf(rich, "Favourite"), "1");
  EXPECT_EQ(TypeOf(rich, "Favourite"), kVariantInt8);
  EXPECT_EQ(TypeOf(rich, "compressed"), kVariantInt8);
  // The outer ExchangeIndex is an Int32 of 0 although the preset said 42. The real number survives
  // only in the packed content, which is checked further down.
  EXPECT_EQ(AttributeOf(rich, "ExchangeIndex"), "0");
  EXPECT_EQ(TypeOf(rich, "ExchangeIndex"), kVariantInt32);
  EXPECT_EQ(AttributeOf(rich, "SharedAttribute0"), "<none>");
  EXPECT_TRUE(rich.GetValue().IsCompressed());
  // The packed value is the complete original element, name and attributes included, so even what
  // was dropped outside can be restored.
  EXPECT_EQ(InflatedValue(plain), unpacked[0]);
  EXPECT_EQ(InflatedValue(rich), unpacked[1]);

  YXMLItem content;
  // Unpacks into a separate element; the packed preset is passed as const and stays as it is.
  YPresetManager::LoadPresetContent(rich, content);
  EXPECT_EQ(AttributeOf(content, "ExchangeIndex"), "42");

  // Packed presets are left alone.
  EXPECT_EQ(YPresetManager::CompressPresets(*tree), 0);
}

TEST_F(YPresetManagerTest, UnnamedPresetsAreDroppedWhenEmptyAndStopPackingOtherwise) {
  auto tree = ParseXML("<Xpresets><preset/><preset name=\"A\"/><preset/></Xpresets>");
  // Both unnamed, empty presets are removed, and the removals do not count: the answer 1 stands
  // for "A" alone.
  EXPECT_EQ(YPresetManager::CompressPresets(*tree), 1);
  EXPECT_EQ(tree->GetSubitemCount(), 1);

  auto stopped = ParseXML("<Xpresets><preset name=\"A\"/><preset value=\"1\"/><preset name=\"B\"/></Xpresets>");
  // An unnamed preset with a value cannot be dropped without losing data, so packing stops there.
  // The answer is 0 although "A" has already been packed, so 0 does not prove that the tree is
  // unchanged.
  EXPECT_EQ(YPresetManager::CompressPresets(*stopped), 0);
  const YXMLItem& a = *stopped->GetFirstSubitem();
  EXPECT_EQ(AttributeOf(a, "compressed"), "1");                      // packed before the stop
  // Two steps from "A" lead to "B", which also shows that the unnamed preset between them is still
  // there.
  EXPECT_EQ(AttributeOf(*a.GetNext()->GetNext(), "compressed"), "<none>");  // never reached
}

TEST_F(YPresetManagerTest, TheExchangeFolderIsFlattenedWithNestedFoldersLast) {
  auto tree = ParseXML(
      "<Xpresets><Directory Name=\"ONLINE EXCHANGE\"><preset name=\"own\"/>"
      "<Directory Name=\"A\"><preset name=\"a1\"/><Directory Name=\"N\"><preset name=\"n1\"/></Directory>"
      "<preset name=\"a2\"/></Directory>"
      "<Directory Name=\"B\"><preset name=\"b1\"/></Directory></Directory></Xpresets>");
  // Five presets are left in the folder but the answer is 6, so with flattening the result is more
  // than a count of presets.
  EXPECT_EQ(YPresetManager::CompressPresets(*tree), 6);
  const YXMLItem& exchange = *tree->GetFirstSubitem();
  std::vector<std::string> names;
  // The name check inside the loop proves that no Directory element is left among the children.
  for (YXMLItem* p = exchange.GetFirstSubitem(); p != nullptr; p = p->GetNext()) {
    EXPECT_EQ(p->GetName().ToUTF8(), "preset");
    names.push_back(AttributeOf(*p, "name"));
  }
  // The folder's own preset comes first, then the direct presets of A (a1, a2) and of B (b1).
  // Folder N stood between a1 and a2, yet its n1 moves behind everything else.
  EXPECT_EQ(names, (std::vector<std::string>{"own", "a1", "a2", "b1", "n1"}));
}

TEST_F(YPresetManagerTest, SharedAttributesComeFromThePresetThenItsFolderUpToTheFirstGap) {
  struct Case {
    const char* xml;
    const char* expect0;
    const char* expect1;
  };
  // First case: index 0 is on the preset, so "p0" beats "f0"; index 1 is only on the folder, so
  // "f1" is taken. Second case: index 0 is found nowhere, which ends the search before index 1,
  // although both elements have it. Third case: the attribute sits on the root, one level above
  // the preset's folder, and is not looked at.
  const Case cases[] = {
      {"<r><Directory SharedAttribute0=\"f0\" SharedAttribute1=\"f1\"><preset SharedAttribute0=\"p0\"/></Directory></r>",
       "p0", "f1"},
      {"<r><Directory SharedAttribute1=\"f1\"><preset SharedAttribute1=\"p1\"/></Directory></r>", "<none>", "<none>"},
      {"<r SharedAttribute0=\"root\"><Directory><preset/></Directory></r>", "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    auto tree = ParseXML(c.xml);
    YXMLItem content;
    YPresetManager::CopySharedAttributes(*tree->GetFirstSubitem()->GetFirstSubitem(), content);
    EXPECT_EQ(AttributeOf(content, "SharedAttribute0"), c.expect0) << c.xml;
    EXPECT_EQ(AttributeOf(content, "SharedAttribute1"), c.expect1) << c.xml;
  }
}

TEST_F(YPresetManagerTest, APackedValueInflatesOnlyUpToTheLoadingLimit) {
  auto tree = ParseXML("<r><preset name=\"Big\"><blob/></preset></r>");
  YXMLItem& blob = tree->GetFirstSubitem()->GetSubitem(Text("blob"));
  // 65536 times the letter 'a', despite the variable's name. Such a run packs to very little and
  // inflates to far more than the small limit below.
  const std::string zeros(64 * 1024, 'a');
  blob.SetValue(YVariant(Text(zeros)));
  ASSERT_EQ(YPresetManager::CompressPresets(*tree), 1);
  const YXMLItem& packed = *tree->GetFirstSubitem();
  // Guards the premise: the packed bytes alone fit well within 16384, so a refusal below can only
  // come from counting the inflated data.
  ASSERT_LT(packed.GetValue().GetBuffer()->Size(), 4096);

  YSettingsLimits small = YSettingsLimits::Default();
  // 16 * 1024 is the 16384 named in the expected message.
  small.maxInflatedBytes = 16 * 1024;
  YXMLItem content;
  ExpectThrows([&] { YPresetManager::LoadPresetContent(packed, content, small); },
               "Invalid file contents. The settings exceed the limit of 16384 bytes of data.", kErrorInvalidData);
  // The same element loads under the default limits, into the same target that the refused load
  // was given.
  YPresetManager::LoadPresetContent(packed, content);
  EXPECT_EQ(content.GetSubitem(Text("blob")).GetValue().ToString().ToUTF8(), zeros);

  // The store's own limit applies when it applies a preset: refused, so not applied.
  WriteFile("user/TunerSettings.presets", "<TunerSettingspresets/>");
  auto store = MakeStore();
  store->ReloadPresets();
  // Added after the reload, because a reload that replaces the tree would drop it. The preset is
  // already packed, so the limit comes into play when it is applied.
  store->Tree.AppendSubitem(Text("preset")).Assign(packed);
  store->LoadLimits = small;
  // The static LoadPresetContent throws for this preset; the store turns the same failure into
  // false, and the owner is never asked to load.
  EXPECT_FALSE(store->LoadPresetElement(*store->Tree.GetFirstSubitem(), nullptr));
  EXPECT_TRUE(owner.loaded.empty());
}

// A file that exists but does not load is kept, reported once, and moved aside before the next
// write instead of being overwritten by an empty tree.
TEST_F(YPresetManagerTest, AnUnreadableFileSurvivesBesideTheNewOne) {
  std::vector<std::string> seen;
  warnings = &seen;
  // The hook is shared by the whole process, so the previous one is kept and put back at the end.
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&RecordWarning);

  // A good packed file, cut in half, and plain garbage.
  auto writer = MakeStore("Cut");
  // Twenty presets give the file enough content that half of it begins like a real preset file and
  // then breaks off. The garbage file is wrong from its first byte.
  for (int i = 0; i < 20; ++i) writer->CreatePreset(nullptr, Text("P" + std::to_string(i)));
  const std::string whole = Content("user/Cut.presets");
  MakeFile("user/Cut.presets", whole.substr(0, whole.size() / 2));
  MakeFile("user/Garbage.presets", "this is not a preset file at all");

  for (const char* name : {"Cut", "Garbage"}) {
    // Cleared in each round so that the count below belongs to one store only.
    seen.clear();
    const std::string leaf = std::string("user/") + name + ".presets";
    const std::string original = Content(leaf);
    auto store = MakeStore(name);
    store->ReloadPresets();
    store->ReloadPresets();
    // Two reloads, one warning: the store remembers that it has already reported this file.
    EXPECT_EQ(seen.size(), 1u) << name;
    store->CreatePresetWithDialog(nullptr, YString());  // cancelled: nothing written
    EXPECT_EQ(Content(leaf), original);
    store->CreatePreset(nullptr, Text("Fresh"));
    // The file is moved aside by the first real write, not by the failed load, which is why the
    // cancelled dialog above left it in place.
    EXPECT_EQ(Content(leaf + ".unreadable"), original) << name;
    // Only "Fresh" is in the new file, since nothing could be taken over from the unreadable one.
    EXPECT_EQ(ReadFile(leaf)->GetSubitemCount(), 1) << name;
  }

  // A taken name gets a number.
  MakeFile("user/Garbage.presets", "garbage again");
  auto again = MakeStore("Garbage");
  // No reload comes before this call. Creating a preset has to look at the file itself first, or
  // the garbage would be overwritten unnoticed.
  again->CreatePreset(nullptr, Text("Second"));
  // The round above already used ".unreadable", so the next free name ends in 2 and the earlier
  // copy keeps its content.
  EXPECT_EQ(Content("user/Garbage.presets.unreadable2"), "garbage again");
  EXPECT_EQ(Content("user/Garbage.presets.unreadable"), "this is not a preset file at all");

  // A store read in passing shows no box, and still keeps the file.
  MakeFile("user/Quiet.presets", "not presets either");
  seen.clear();
  auto quiet = MakeStore("Quiet");
  // Has to be set before the reload, since that is where the warning would appear.
  quiet->ReportUnreadableFile = false;
  quiet->ReloadPresets();
  EXPECT_TRUE(seen.empty());
  quiet->CreatePreset(nullptr, Text("Kept"));
  EXPECT_EQ(Content("user/Quiet.presets.unreadable"), "not presets either");

  SetSystemWarningBoxHook(previous);
  warnings = nullptr;
}

// A FIFO as the preset file (planted, or left by a tool): the store reads nothing, says so once and
// answers at once instead of waiting for a writer.
TEST_F(YPresetManagerTest, AFifoAsThePresetFileIsRefusedAtOnce) {
  std::vector<std::string> seen;
  warnings = &seen;
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&RecordWarning);
  MakeFifo("user/Pipe.presets");
  auto store = MakeStore("Pipe");
  // Starts as true so that the false expected below can only come from the call itself, not from a
  // body that never got that far.
  bool stepped = true;
  // Opening a FIFO for reading normally blocks until a writer opens it. The body therefore runs
  // under a watch, and the last argument is there to release it, so that a store that does wait
  // gives a failed test and not a hanging one.
  const bool finished = core_test::RunWatched(
      [&] {
        store->ReloadPresets();
        stepped = store->LoadAdjacentPreset(nullptr, 1);
      },
      256 * 1024, [&] { ReleaseFifo("user/Pipe.presets"); });
  EXPECT_TRUE(finished) << "the store waited on the FIFO";
  EXPECT_FALSE(stepped);
  EXPECT_EQ(store->Tree.GetSubitemCount(), 0);
  // Both the reload and the step find the same bad file, but it is reported once. The assertion
  // also protects the access to seen[0] below.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find(Path("user/Pipe.presets")), std::string::npos) << seen[0];
  EXPECT_NE(seen[0].find("not a regular file"), std::string::npos) << seen[0];
  SetSystemWarningBoxHook(previous);
  warnings = nullptr;
}

// The old stamp (size and time to the second) let a second writer within one second, keeping the
// size, go unnoticed; the next save then dropped that writer's change.
TEST_F(YPresetManagerTest, TwoStoresWritingInTurnKeepEachOthersPresets) {
  auto first = MakeStore();
  auto second = MakeStore();
  first->CreatePreset(nullptr, Text("A1"));
  // The second store now holds A1 as it was before the save below, together with the stamp of that
  // file.
  second->ReloadPresets();
  owner.Value = "w";
  first->CurrentPreset.ID = Text("A1");
  ASSERT_TRUE(first->SaveCurrentPreset(nullptr));  // same size, same second, new content
  // The second store has to notice the changed file and reload before it adds B1. Otherwise it
  // would write back its outdated A1.
  second->CreatePreset(nullptr, Text("B1"));

  // A third store has no tree in memory, so it shows what really ended up on disk.
  auto store = MakeStore();
  ASSERT_TRUE(store->LoadAdjacentPreset(nullptr, 1));
  ASSERT_TRUE(store->LoadAdjacentPreset(nullptr, 1));
  EXPECT_EQ(owner.loadedNames, (std::vector<std::string>{"A1", "B1"}));
  // The first "w" is the value saved into A1 by the first store; it survived the second store's
  // write.
  EXPECT_EQ(owner.loaded, (std::vector<std::string>{"w", "w"}));
}

TEST_F(YPresetManagerTest, AFailedWriteReachesTheCallerAndKeepsTheChange) {
  YPresetManager store;
  // The folder "missing/folder" is not there, so the file cannot be written.
  store.SetTarget(&owner, Text("X"), nullptr, Name("missing/folder/X.presets"));
  EXPECT_THROW(store.CreatePreset(nullptr, Text("Kept")), YException);
  // The preset stays in the tree after the failed write, so the user's change is not lost from
  // memory.
  EXPECT_EQ(store.Tree.GetSubitemCount(), 1);
}

}  // namespace
}  // namespace preset_test
