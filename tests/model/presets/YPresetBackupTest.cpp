// Backup and restore of all preset files: the archive, byte-exact restores, merges with safety
// copies, legacy names, the store's reload, and archives that try to write where they must not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/containers/YStringArray.h"
#include "core/settings/YLargeResourceLibrary.h"
#include "core/streams/YFileStream.h"
#include "model/YModelTestSupport.h"
#include "model/presets/YPresetBackup.h"
#include "model/presets/YPresetTestSupport.h"

namespace preset_test {
namespace {

namespace fs = std::filesystem;

// The message of whatever YException the call throws.
template <typename Call>
std::string FailureOf(Call&& call) {
  // Only YException is turned into text; any other exception escapes and fails the test.
  try {
    call();
  } catch (const YException& e) {
    return e.GetMessage().ToUTF8();
  }
  // A fixed marker instead of an empty string, so that a call which wrongly succeeds can't be
  // taken for an exception with no message.
  return "<no exception>";
}

// Reads the tree the store holds in memory at this moment, which is how the tests see whether a
// reload took place.
YPresetManager::PresetList PresetListOf(YPresetManager& store) {
  YPresetManager::PresetList list;
  YPresetManager::CollectPresets(store.Tree, list, false);
  return list;
}

// The path is recorded in the archive exactly as given, whether or not it could exist on disk.
struct ArchiveItem {
  std::string path;
  std::string bytes;
};

// Every name below root except those under skip: kind and content, links by their target.
std::map<std::string, std::string> Snapshot(const std::string& root, const std::string& skip) {
  std::map<std::string, std::string> entries;
  // The iterator doesn't follow directory links by default, so a link shows up as one entry and
  // its target's content is not mixed in.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), root).string();
    // The slash keeps a longer name that merely begins with skip in the result: skipping "user"
    // drops "user/a" but not "user2".
    if (name == skip || name.rfind(skip + "/", 0) == 0) {
      // Without this the walk would still descend into the skipped folder and visit each entry
      // just to drop it.
      if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
      continue;
    }
    // Links are tested first because is_directory follows them and would report a linked folder as
    // a plain one.
    if (it->is_symlink()) {
      entries[name] = "link:" + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      entries[name] = "dir";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      entries[name] = "file:" + std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return entries;
}

// The three extra folders lie beside "user", the data folder, so that archives and staged files
// never count as preset files and stray writes can be noticed.
class YPresetBackupTest : public YPresetManagerTest {
 protected:
  void SetUp() override {
    YPresetManagerTest::SetUp();
    MakeFolder("archives");
    MakeFolder("staging");
    MakeFolder("outside");
  }

  // An archive of the items as the backup writes it (each item's bytes staged in a file first).
  YString WriteArchive(const std::string& leaf, const std::vector<ArchiveItem>& items) {
    YXMLItem definition(Text("PresetBackup"));
    for (size_t i = 0; i < items.size(); ++i) {
      // Staged files are named by item number, so impossible or hostile paths such as "" or
      // "../x.presets" reach the archive without being used on disk.
      const std::string staged = std::to_string(i);
      MakeFile("staging/" + staged, items[i].bytes);
      YXMLItem& item = definition.AppendSubitem(Text("file"));
      item.SetAttribute(YHashedName(Text("path")), YVariant(Text(items[i].path)));
      // "srcpath" names the staged file below the staging folder, while "path" is the name a
      // restore will use.
      item.SetAttribute(YHashedName(Text("srcpath")), YVariant(Text(staged)));
    }
    YFileStream out(Name(leaf), YFileStream::kOpenWrite | YFileStream::kOpenCreate);
    YLargeResourceFileSource sources;
    YLargeResourceLibrary::Write(Name("staging"), definition, out, sources,
                                 YLargeResourceLibrary::kCompressFiles | YLargeResourceLibrary::kCompressDefinition);
    // Closed before the name is returned, so that a restore opens a complete archive.
    out.Close();
    return Name(leaf);
  }

  // PresetFile("Mpresets", "") gives the XML header line and then <Mpresets></Mpresets>.
  static std::string PresetFile(const std::string& root, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + body + "</" + root + ">";
  }

  // The three products' files of the test data root.
  void MakeProducts() {
    MakeFolder("user/Corvane");
    MakeFolder("user/Other");
    MakeFolder("user/Other/Sub");
    MakeFile("user/Corvane/StripSettings.presets", PresetFile("StripSettingspresets", R"(<preset name="Warm" v="1"/>)"));
    // Bank2 is created before Bank1, so creation order can't pass for the expected order.
    MakeFile("user/Other/Sub/Bank2.presets", PresetFile("Bank2presets", R"(<preset name="B" v="2"/>)"));
    MakeFile("user/Other/Sub/Bank1.presets", PresetFile("Bank1presets", R"(<preset name="C" v="3"/>)"));
    // A preset file without a single preset still has to be archived and counted.
    MakeFile("user/Third.presets", PresetFile("Thirdpresets", ""));
    MakeFile("user/notes.txt", "not a preset file");
  }

  // Builds the success form of the report; the form with errors is spelled out where it is needed.
  static std::string Report(const char* head, int count, const std::string& list) {
    return std::string(head) + std::to_string(count) + " preset files:\n\n" + list;
  }
};

TEST_F(YPresetBackupTest, BackupArchivesEveryPresetFileInNaturalOrder) {
  MakeProducts();
  // Left out: the safety copies and whatever a directory link leads to.
  MakeFolder("user/PRESETBACKUP");
  MakeFile("user/PRESETBACKUP/Third.presets", "old");
  MakeFile("outside/Far.presets", "far");
  fs::create_directory_symlink(Path("outside"), Path("user/Linked"));

  const std::string report = BackupAllPresets(Name("archives/all.presetbackup")).ToUTF8();
  const std::vector<std::string> expected = {"Corvane/StripSettings.presets", "Other/Sub/Bank1.presets",
                                             "Other/Sub/Bank2.presets", "Third.presets"};
  EXPECT_EQ(report, "Backup has been successful, processed 4 preset files:\n\nCorvane/StripSettings.presets, "
                    "Other/Sub/Bank1.presets, Other/Sub/Bank2.presets, Third.presets");
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);

  // The archive is opened with the library itself and not through a restore, so a mistake shared
  // by backup and restore can't hide.
  YLargeResourceLibrary library;
  library.Open(Name("archives/all.presetbackup"));
  EXPECT_EQ(library.GetName().ToUTF8(), "PresetBackup");
  EXPECT_EQ(library.GetFlags(), YLargeResourceLibrary::kCompressFiles | YLargeResourceLibrary::kCompressDefinition);
  std::vector<std::string> paths;
  for (YXMLItem* item = library.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    EXPECT_EQ(item->GetName().ToUTF8(), "file");
    paths.push_back(AttributeOf(*item, "path"));
    auto entry = library.OpenFile(*item);
    YMemoryStream bytes;
    // INT64_MAX sets no practical limit, so the item's whole window is copied.
    CopyStream(entry->GetWindow(), bytes, INT64_MAX);
    // The source files are still in place, so the unpacked bytes are compared with the originals.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.Size())),
              Content("user/" + paths.back()));
  }
  EXPECT_EQ(paths, expected);
}

// Having no preset files is a success: the list is empty and the archive can still be opened.
TEST_F(YPresetBackupTest, BackupWithoutFilesWritesAnEmptyArchive) {
  EXPECT_EQ(BackupAllPresets(Name("archives/none.presetbackup")).ToUTF8(),
            "Backup has been successful, processed 0 preset files:\n\n");
  YLargeResourceLibrary library;
  library.Open(Name("archives/none.presetbackup"));
  EXPECT_EQ(library.GetSubitemCount(), 0);

  // A target that cannot be written throws, and the cursor is set back.
  EXPECT_NE(FailureOf([&] { BackupAllPresets(Name("missing/x.presetbackup")); }).find("could not be created"),
            std::string::npos);
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);
}

TEST_F(YPresetBackupTest, RestoreOntoAnEmptyRootWritesEveryFileByteForByte) {
  MakeProducts();
  BackupAllPresets(Name("archives/all.presetbackup"));
  // Taken before the folder is deleted; "!temp" is left out of both snapshots.
  const auto before = Snapshot(Path("user"), "!temp");
  fs::remove_all(Path("user"));
  MakeFolder("user");

  // Passing nullptr restores the files alone, with no preset store to reload.
  const std::string report = RestoreAllPresets(Name("archives/all.presetbackup"), nullptr).ToUTF8();
  EXPECT_EQ(report, Report("Restore has been successful, processed ", 4,
                           "Corvane/StripSettings.presets, Other/Sub/Bank1.presets, Other/Sub/Bank2.presets, "
                           "Third.presets"));
  auto after = Snapshot(Path("user"), "!temp");
  auto expected = before;
  // The text file was never archived, so it is the one entry that doesn't come back.
  expected.erase("notes.txt");
  EXPECT_EQ(after, expected);
  // No existing file was replaced, so not even the folder for safety copies appears.
  EXPECT_FALSE(Has("user/PRESETBACKUP"));
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);
}

// One archive covers every outcome for an existing file: merged, nothing to merge, replaced whole,
// legacy name and YBX. In the merge "A" matches "a" regardless of case and takes its place, the
// directory "D" is not doubled, and "b" goes to the end.
TEST_F(YPresetBackupTest, RestoreOntoExistingFilesMergesAndKeepsSafetyCopies) {
  MakeFolder("user/Synth");
  const std::string merged = PresetFile("Mpresets", R"(<preset name="a" v="0"/><Directory Name="D"/>)");
  const std::string same = PresetFile("Spresets", R"(<Directory Name="D"/>)");
  const std::string unnamed = PresetFile("Upresets", R"(<preset><c/></preset>)");
  MakeFile("user/Merged.presets", merged);
  MakeFile("user/Same.presets", same);
  MakeFile("user/Unnamed.presets", unnamed);
  MakeFile("user/Synth/Lead.presets", PresetFile("Leadpresets", R"(<preset name="x"/>)"));
  // A YBX file is rewritten as text XML after its merge.
  ParseXML(R"(<Ypresets><preset name="y" v="0"/></Ypresets>)")->SaveToFile(Name("user/Ybx.presets"), true);
  // Kept as bytes, because the safety copy must hold the YBX form and not the rewritten text.
  const std::string ybx = Content("user/Ybx.presets");
  // The old safety copy of an earlier restore is replaced.
  MakeFolder("user/PRESETBACKUP");
  MakeFile("user/PRESETBACKUP/Merged.presets", "older");

  // One case for each side: Unnamed has its nameless preset in the current file, Named has it in
  // the archived one.
  const std::string archivedUnnamed = PresetFile("Upresets", R"(<preset name="n"/>)");
  const std::string namedOverUnnamed = PresetFile("Npresets", R"(<preset><c/></preset>)");
  // A merge would keep the preset "keep", so its loss shows that the file was replaced as a whole.
  MakeFile("user/Named.presets", PresetFile("Npresets", R"(<preset name="keep"/>)"));
  const std::string namedBefore = Content("user/Named.presets");
  const YString archive = WriteArchive(
      "archives/a.presetbackup",
      {{"Merged.presets", PresetFile("Mpresets", R"(<preset name="A" v="1"/><preset name="b"/><Directory Name="D"/>)")},
       {"Same.presets", PresetFile("Spresets", R"(<Directory Name="D"/>)")},
       {"Unnamed.presets", archivedUnnamed},
       {"Named.presets", namedOverUnnamed},
       {"Synth/Leadpresets.xml", PresetFile("Leadpresets", R"(<preset name="x" v="9"/>)")},
       {"presets.xml/Bank.presets", PresetFile("Bankpresets", "")},
       {"Ybx.presets", PresetFile("Ypresets", R"(<preset name="y" v="1"/>)")}});

  const std::string report = RestoreAllPresets(archive, nullptr).ToUTF8();
  // Names appear in archive order and not sorted, and the legacy item is listed under its new
  // name. Seven are listed but 6 counted, because Same.presets needed no write.
  EXPECT_EQ(report, Report("Restore has been successful, processed ", 6,
                           "Merged.presets, Same.presets, Unnamed.presets, Named.presets, Synth/Lead.presets, "
                           "presets.xml/Bank.presets, Ybx.presets"));

  // Merged: the matching preset replaced and marked, the new one appended, written as text XML.
  EXPECT_EQ(model_test::CompactText(*ReadFile("user/Merged.presets"), "Mpresets"),
            R"(<Mpresets><preset name="A" v="1" ExchangeIndex="0"/><Directory Name="D"/>)"
            R"(<preset name="b" ExchangeIndex="0"/></Mpresets>)");
  EXPECT_EQ(Content("user/Merged.presets").substr(0, 5), "<?xml");
  // The copy holds the state before the merge, which also shows that the "older" content is gone.
  EXPECT_EQ(Content("user/PRESETBACKUP/Merged.presets"), merged);
  // Nothing to merge: copied aside and listed, but neither rewritten nor counted.
  EXPECT_EQ(Content("user/Same.presets"), same);
  EXPECT_EQ(Content("user/PRESETBACKUP/Same.presets"), same);
  // Unnamed presets with content on either side: the archived file replaces the current one whole.
  EXPECT_EQ(Content("user/Unnamed.presets"), archivedUnnamed);
  EXPECT_EQ(Content("user/PRESETBACKUP/Unnamed.presets"), unnamed);
  EXPECT_EQ(Content("user/Named.presets"), namedOverUnnamed);
  EXPECT_EQ(Content("user/PRESETBACKUP/Named.presets"), namedBefore);
  // The legacy name and a path that only begins with it.
  EXPECT_EQ(AttributeOf(*ReadFile("user/Synth/Lead.presets")->GetFirstSubitem(), "v"), "9");
  EXPECT_FALSE(Has("user/Synth/Leadpresets.xml"));
  EXPECT_TRUE(Has("user/presets.xml/Bank.presets"));
  // YBX before, text XML after.
  EXPECT_NE(Content("user/Ybx.presets"), ybx);
  EXPECT_EQ(Content("user/Ybx.presets").substr(0, 5), "<?xml");
  EXPECT_EQ(Content("user/PRESETBACKUP/Ybx.presets"), ybx);
  EXPECT_EQ(AttributeOf(*ReadFile("user/Ybx.presets")->GetFirstSubitem(), "v"), "1");
}

// A restore that cannot write (a full disk, a read-only data folder) reports each file and leaves
// every file as it was: no half-written preset file, safety copy or temporary file.
TEST_F(YPresetBackupTest, ARestoreThatCannotWriteLeavesEveryFileAsItWas) {
  // The folder exists beforehand, so the second round can make it read-only and the snapshots show
  // whether a copy was left in it.
  MakeFolder("user/PRESETBACKUP");
  // The three files take different routes to the disk: Merged is merged, Whole is replaced because
  // of its nameless preset, and New has no current file.
  MakeFile("user/Merged.presets", PresetFile("Mpresets", R"(<preset name="a" v="0"/>)"));
  MakeFile("user/Whole.presets", PresetFile("Wpresets", R"(<preset><c/></preset>)"));
  const YString archive = WriteArchive(
      "archives/a.presetbackup",
      {{"Merged.presets", PresetFile("Mpresets", R"(<preset name="A" v="1"/><preset name="b"/>)")},
       {"Whole.presets", PresetFile("Wpresets", R"(<preset name="n"/>)")},
       {"New.presets", PresetFile("Npresets", R"(<preset name="new"/>)")}});
  // Nothing here is named "-", so the snapshot leaves out nothing and would also show leftover
  // temporary files.
  const auto before = Snapshot(Path("user"), "-");
  // The second round relies on the first having changed nothing; both are compared with the same
  // snapshot.
  for (const bool fullDisk : {true, false}) {
    SCOPED_TRACE(fullDisk ? "full disk" : "read-only folder");
    std::string report;
    if (fullDisk) {
      // The XML header alone is longer than 16, so no preset file fits. The limit ends with the
      // block, before the snapshot is taken.
      const core_test::YFileSizeLimit limit(16);
      report = RestoreAllPresets(archive, nullptr).ToUTF8();
    } else {
      const core_test::YReadOnlyFolder data(Path("user"));
      // Both folders need the restriction, since a read-only parent doesn't stop new files in its
      // subfolder.
      const core_test::YReadOnlyFolder copies(Path("user/PRESETBACKUP"));
      report = RestoreAllPresets(archive, nullptr).ToUTF8();
    }
    // Searching backwards from position 0 can only match at the start, so this tests the beginning
    // of the report.
    EXPECT_EQ(report.rfind("There have been errors:\n\n", 0), 0u) << report;
    EXPECT_NE(report.find("\nProcessed 0 preset files:"), std::string::npos) << report;
    EXPECT_EQ(Snapshot(Path("user"), "-"), before);
  }
}

TEST_F(YPresetBackupTest, FilesThatAreNoPresetFilesOnEitherSide) {
  // The length is given explicitly: three control bytes plus the seven letters of "garbage". The
  // last escape ends at "g", which is no hex digit.
  const std::string garbage("\x01\x02\x03garbage", 10);
  const std::string fine = PresetFile("Fpresets", R"(<preset name="f"/>)");
  const std::string archivedBroken = PresetFile("Bpresets", R"(<preset name="b"/>)");
  MakeFile("user/Broken.presets", garbage);
  MakeFile("user/Fine.presets", fine);
  // The garbage is the current file for Broken and the archived one for Fine.
  const YString archive =
      WriteArchive("archives/g.presetbackup", {{"Broken.presets", archivedBroken}, {"Fine.presets", garbage}});
  // Both names are listed because both were tried, but only Broken.presets was written and
  // counted.
  EXPECT_EQ(RestoreAllPresets(archive, nullptr).ToUTF8(),
            "There have been errors:\n\nThe archived file \"Fine.presets\" does not contain presets.\n\n"
            "Processed 1 preset files:\n\nBroken.presets, Fine.presets");
  // An unreadable current file is replaced by the archived one and kept as the safety copy.
  EXPECT_EQ(Content("user/Broken.presets"), archivedBroken);
  EXPECT_EQ(Content("user/PRESETBACKUP/Broken.presets"), garbage);
  // Archived bytes that are no preset file replace nothing.
  EXPECT_EQ(Content("user/Fine.presets"), fine);
  EXPECT_FALSE(Has("user/PRESETBACKUP/Fine.presets"));
}

// Only the last path component is changed, ignoring case, and only if something precedes
// "presets.xml" in it. The cut is made at the first match: "xpresets.xmlypresets.xml" becomes
// "x.presets" and loses the "y" too.
TEST_F(YPresetBackupTest, LegacyNameRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"Synth/Leadpresets.xml", "Synth/Lead.presets"},
      {"LeadPRESETS.XML", "Lead.presets"},
      {"presets.xml", "presets.xml"},
      {"presets.xml/apresets.xml", "presets.xml/a.presets"},
      {"xpresets.xmlypresets.xml", "x.presets"},
      {"Plain.presets", "Plain.presets"},
  };
  for (const auto& [path, restored] : cases) EXPECT_EQ(ApplyLegacyPresetFileName(Text(path)).ToUTF8(), restored) << path;
}

TEST_F(YPresetBackupTest, TheStoreReloadsAfterARestoreAndAfterAFailure) {
  auto store = MakeStore();
  store->CreatePreset(nullptr, Text("Before"));
  // TunerSettings.presets is the file behind this store, so its archived preset is merged with
  // "Before".
  const YString archive = WriteArchive(
      "archives/s.presetbackup",
      {{"TunerSettings.presets", PresetFile("TunerSettingspresets", R"(<preset name="Restored" v="r"/>)")}});
  RestoreAllPresets(archive, store.get());
  // The test never reloads the store itself, so "Restored" can only appear if the restore did so.
  EXPECT_EQ(Names(PresetListOf(*store)), (std::vector<std::string>{"Before", "Restored"}));

  // A failing restore reloads too (dropping changes made in memory only), and the cursor is set back.
  store->Tree.GetFirstSubitem()->Remove();
  EXPECT_NE(FailureOf([&] { RestoreAllPresets(Name("archives/missing.presetbackup"), store.get()); }),
            "<no exception>");
  EXPECT_EQ(Names(PresetListOf(*store)), (std::vector<std::string>{"Before", "Restored"}));
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);
}

// Mixes items refused for their path, items refused because a link lies on the way and two good
// ones. The bad items must each give one error without stopping the rest.
TEST_F(YPresetBackupTest, UnsafeItemsAreSkippedAndNothingOutsideTheDataFolderChanges) {
  const std::string good = PresetFile("Gpresets", R"(<preset name="g"/>)");
  // "Linked/x.presets" would overwrite this file, and "Linked/y.presets" would add a new one next
  // to it.
  MakeFile("outside/x.presets", "outside file");
  // An existing file inside the data folder that is refused only because it has no preset file
  // name.
  MakeFile("user/x.txt", "text file");
  fs::create_directory_symlink(Path("outside"), Path("user/Linked"));
  // The target doesn't exist, so a restore that followed the link would have to create something
  // outside.
  fs::create_directory_symlink(Path("outside/new"), Path("user/Dangling"));
  MakeFolder("user/PRESETBACKUP");
  // Fourteen items: nine with bad paths, three behind links and two good ones, which stand after
  // bad ones so that reaching them proves the run goes on.
  const YString archive = WriteArchive("archives/bad.presetbackup", {{"../x.presets", good},
                                                                      {"/x.presets", good},
                                                                      {"a/../../x.presets", good},
                                                                      {"C:/x.presets", good},
                                                                      {"a\\..\\x.presets", good},
                                                                      {"x.txt", good},
                                                                      {"", good},
                                                                      {"PRESETBACKUP/x.presets", good},
                                                                      {"./x.presets", good},
                                                                      {"Good.presets", good},
                                                                      {"Linked/x.presets", good},
                                                                      {"Linked/y.presets", good},
                                                                      {"Dangling/z.presets", good},
                                                                      {"Sub/Good.presets", good}});
  // Covers the whole test root except the data folder, so a file written anywhere beside it shows
  // up.
  const auto before = Snapshot(Path(""), "user");

  const std::string report = RestoreAllPresets(archive, nullptr).ToUTF8();

  EXPECT_EQ(Snapshot(Path(""), "user"), before);
  EXPECT_EQ(Content("user/x.txt"), "text file");
  EXPECT_FALSE(Has("user/PRESETBACKUP/x.presets"));
  EXPECT_EQ(Content("user/Good.presets"), good);
  // "Sub" did not exist before; the restore creates missing folders for an accepted path.
  EXPECT_EQ(Content("user/Sub/Good.presets"), good);
  const std::string head = "There have been errors:\n\n";
  ASSERT_EQ(report.substr(0, head.size()), head) << report;
  // Cuts out the part between the heading and the summary. It keeps the line break after the last
  // error.
  const std::string errors = report.substr(head.size(), report.find("\nProcessed ") - head.size());
  std::vector<std::string> lines;
  // As every error line ends with a line break, find succeeds each time and start reaches the size
  // exactly after the last line.
  for (size_t start = 0; start < errors.size();) {
    const size_t end = errors.find('\n', start);
    lines.push_back(errors.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 12u) << errors;  // one line per bad item
  // In archive order, since line i is compared with entry i. The empty path is reported too, as a
  // pair of quotes with nothing inside.
  const char* skipped[] = {"../x.presets", "/x.presets", "a/../../x.presets", "C:/x.presets",
                           "a\\..\\x.presets", "x.txt", "", "PRESETBACKUP/x.presets", "./x.presets"};
  for (size_t i = 0; i < std::size(skipped); ++i) {
    EXPECT_EQ(lines[i], "Skipped unsafe path \"" + std::string(skipped[i]) + "\".");
  }
  // The three through links: refused by the beneath-open, one line each.
  for (size_t i = std::size(skipped); i < lines.size(); ++i) EXPECT_NE(lines[i].find("could not be"), std::string::npos) << lines[i];
  // Items behind links are listed because they were tried, though not counted; the nine refused by
  // path don't appear. Only Good and Sub/Good make up the 2.
  EXPECT_NE(report.find("\nProcessed 2 preset files:\n\nGood.presets, Linked/x.presets, Linked/y.presets, "
                        "Dangling/z.presets, Sub/Good.presets"),
            std::string::npos)
      << report;
}

TEST_F(YPresetBackupTest, DamagedItemsAndInflationBeyondTheLimitAreThatItemsError) {
  // A raw archive written by hand, so that the stored ranges can lie.
  const std::string good = PresetFile("Gpresets", R"(<preset name="g"/>)");
  // The bytes of one good file come first, at offset 0, and the definition follows them. Every
  // item's range refers to that one block.
  YMemoryStream archive;
  archive.Write(good.data(), static_cast<int64_t>(good.size()));
  YXMLItem definition(Text("PresetBackup"));
  // A null start leaves out both range attributes; a null size beside a start stands for the true
  // length. So Far begins beyond the end, Long runs past it, and only Good describes the block
  // correctly.
  const struct {
    const char* path;
    const char* start;
    const char* size;
  } items[] = {{"Far.presets", "999999", "5"}, {"Long.presets", "0", "999999"}, {"Negative.presets", "0", "-1"},
               {"NoRange.presets", nullptr, nullptr}, {"Good.presets", "0", nullptr}};
  for (const auto& spec : items) {
    YXMLItem& item = definition.AppendSubitem(Text("file"));
    item.SetAttribute(YHashedName(Text("path")), YVariant(Text(spec.path)));
    if (spec.start != nullptr) item.SetAttribute(YHashedName(Text("filestart")), YVariant(Text(spec.start)));
    const std::string size = spec.size != nullptr ? spec.size : std::to_string(good.size());
    if (spec.start != nullptr) item.SetAttribute(YHashedName(Text("filesize")), YVariant(Text(size)));
  }
  // With flags 0 nothing is compressed, so the stored ranges count plain bytes of the archive.
  YLargeResourceLibrary::WriteDefinition(definition, archive, 0);
  MakeFile("archives/raw.presetbackup",
           std::string(reinterpret_cast<const char*>(archive.GetData()), static_cast<size_t>(archive.Size())));

  const std::string report = RestoreAllPresets(Name("archives/raw.presetbackup"), nullptr).ToUTF8();
  // Good comes last in the archive, so the four failures before it did not end the restore.
  EXPECT_EQ(Content("user/Good.presets"), good);
  for (const char* bad : {"Far.presets", "Long.presets", "Negative.presets", "NoRange.presets"}) {
    EXPECT_FALSE(Has(std::string("user/") + bad)) << bad;
  }
  EXPECT_NE(report.find("Resource library file is corrupt.\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Could not find required attribute (filestart).\n"), std::string::npos) << report;

  // An item that inflates past the settings limit stops there, as that item's error.
  const YString bomb = WriteArchive("archives/bomb.presetbackup",
                                    {{"Bomb.presets", std::string(100000, ' ')}, {"Good2.presets", good}});
  // A copy of the defaults with one limit lowered, so no other limit can cause the error.
  YSettingsLimits limits = YSettingsLimits::Default();
  // The 100000 spaces pack into very little but exceed 4096 when inflated, while the good file
  // stays far below.
  limits.maxInflatedBytes = 4096;
  const std::string bombReport = RestoreAllPresets(bomb, nullptr, limits).ToUTF8();
  EXPECT_FALSE(Has("user/Bomb.presets"));
  EXPECT_EQ(Content("user/Good2.presets"), good);
  // The oversized item is named in the list but not counted, and the item after it is still
  // restored.
  EXPECT_EQ(bombReport, "There have been errors:\n\nInvalid file contents. The settings exceed the limit of 4096 "
                        "bytes of data.\n\nProcessed 1 preset files:\n\nBomb.presets, Good2.presets");
}

}  // namespace
}  // namespace preset_test
