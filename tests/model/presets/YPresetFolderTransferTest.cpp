// Folder export and import, "Import all" and the authors report, over a store of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YClipboard.h"
#include "model/YModelTestSupport.h"
#include "model/presets/YPresetFolderTransfer.h"
#include "model/presets/YPresetTestSupport.h"

namespace preset_test {
namespace {

namespace fs = std::filesystem;
using core_test::ExpectThrows;

// Prompt hooks are plain function pointers and cannot capture the fixture, so the running test's
// error list is reached through this global. SetUp points it at errors and TearDown nulls it, so
// the recorder may run only between the two.
std::vector<std::string>* shownErrors = nullptr;
void RecordShownError(void*, const YString& body, const YString&) { shownErrors->push_back(body.ToUTF8()); }

class YPresetFolderTransferTest : public YPresetManagerTest {
 protected:
  void SetUp() override {
    YPresetManagerTest::SetUp();
    shownErrors = &errors;
    hooks.showErrorMessage = &RecordShownError;
    // Tests later assign other functions to hooks and expect them to take effect, so the installed
    // pointer must keep referring to this live member. That is also why it has to be uninstalled
    // before the fixture goes away.
    previous = SetPromptHooks(&hooks);
    store = MakeStore();
    MakeFolder("files");
  }
  void TearDown() override {
    // The earlier hooks go back first: once shownErrors is null, a message arriving at
    // RecordShownError would write through a null pointer.
    SetPromptHooks(previous);
    shownErrors = nullptr;
    store.reset();
    YPresetManagerTest::TearDown();
  }

  // Gives the store a tree and writes its file.
  void SetStoreTree(const std::string& body) {
    store->Tree.Assign(*ParseXML("<TunerSettingspresets>" + body + "</TunerSettingspresets>"));
    // Saving here makes file and memory start out equal, so a later difference between FileText
    // and StoreText comes from the code under test.
    store->SavePresetFile();
  }
  // The reference points into the store's own tree and dies when the store reads its file again,
  // so tests look the folder up anew for each use instead of keeping it.
  YXMLItem& Folder(const char* name) {
    YXMLItem* folder = store->Tree.FindSubitemWithAttribute(Text("Directory"), Text("Name"), YVariant(Text(name)));
    EXPECT_NE(folder, nullptr) << name;
    return *folder;
  }
  // The folder's structure by names: presets by name, folders as Name(...).
  static std::string Outline(const YXMLItem& folder) {
    std::string text;
    for (const YXMLItem* item = folder.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
      // The comma goes before every item but the first, in document order: preset a followed by
      // folder Sub holding b gives "a,Sub(b)", and an empty folder Old gives "Old()".
      if (!text.empty()) text += ",";
      if (item->GetName().ToUTF8() == "Directory") {
        text += AttributeOf(*item, "Name") + "(" + Outline(*item) + ")";
      } else {
        text += AttributeOf(*item, "name");
      }
    }
    return text;
  }
  std::string StoreText() const { return model_test::CompactText(store->Tree, "TunerSettingspresets"); }
  // Reads the disk on each call and prints with the same root name as StoreText, so the two
  // strings can be compared directly to tell whether memory was saved.
  std::string FileText() {
    return model_test::CompactText(*ReadFile("user/TunerSettings.presets"), "TunerSettingspresets");
  }

  std::unique_ptr<YPresetManager> store;
  std::vector<std::string> errors;
  YPromptHooks hooks;
  const YPromptHooks* previous = nullptr;
};

TEST_F(YPresetFolderTransferTest, ExportThenReplaceReproducesTheFolder) {
  // The three presets sit at three different depths, so the "3 new presets" expected below is
  // reached only by counting through the sub-folders.
  const std::string content = R"(<preset name="a" v="1"/><Directory Name="Sub"><preset name="b"/>)"
                              R"(<Directory Name="Deeper"><preset name="c"/></Directory></Directory>)";
  SetStoreTree(R"(<Directory Name="Src" Keep="1">)" + content +
               R"(</Directory><Directory Name="Dst" Own="2"><Directory Name="Old"/><preset name="z"/></Directory>)");
  ExportPresetFolder(Folder("Src"), Name("files/src.ypresets"));

  YXMLItem imported;
  LoadPresetFolderFile(Name("files/src.ypresets"), imported);
  EXPECT_EQ(ImportPresetFolder(*store, Folder("Dst"), imported, kImportReplace, YString()).ToUTF8(),
            "The contents have been replaced with 3 new presets.");
  // The folder keeps its own attributes; the old sub-folder and preset are gone.
  EXPECT_EQ(Outline(Folder("Dst")), "a,Sub(b,Deeper(c))");
  EXPECT_EQ(AttributeOf(Folder("Dst"), "Own"), "2");
  // Outline shows names only. This comparison also covers the other attributes, such as v="1", by
  // swapping Src's own attributes for Dst's in the text and expecting the rest to be identical.
  EXPECT_EQ(model_test::CompactText(Folder("Dst"), "Directory"),
            std::regex_replace(model_test::CompactText(Folder("Src"), "Directory"),
                               std::regex(R"(Name="Src" Keep="1")"), R"(Name="Dst" Own="2")"));
  // The import itself writes the store, as the test never saves after it.
  EXPECT_EQ(FileText(), StoreText());

  // "Add" appends next to what is there and counts what it added; a cancelled question does nothing.
  YXMLItem again;
  LoadPresetFolderFile(Name("files/src.ypresets"), again);
  EXPECT_EQ(ImportPresetFolder(*store, Folder("Dst"), again, kImportAdd, YString()).ToUTF8(),
            "3 new presets have been added.");
  // Three presets from the replacement plus three added: a, b and c now each occur twice, so
  // adding does not drop a preset whose name is already there.
  EXPECT_EQ(Folder("Dst").CountSubitemsRecursive(Text("preset")), 6);
  const std::string before = StoreText();
  EXPECT_TRUE(ImportPresetFolder(*store, Folder("Dst"), again, kImportCancel, YString()).IsEmpty());
  // An answer of 0 counts as a cancel too: the result is empty and the tree stays as it was.
  EXPECT_TRUE(ImportPresetFolder(*store, Folder("Dst"), again, 0, YString()).IsEmpty());
  EXPECT_EQ(StoreText(), before);
}

TEST_F(YPresetFolderTransferTest, InformationPrefix) {
  struct PrefixCase {
    const char* prefix;
    const char* info;  // null: the preset has none
    const char* result;
  };
  // The prefix is joined to the old text without a separator, so "Author: Ann" and "old" give
  // "Author: Annold" unless the prefix brings its own line break. The joined text is then trimmed
  // at both ends but not inside: " x " with "\n\n text \n" becomes "x \n\n text". An empty prefix
  // changes nothing, so "  kept  " keeps its spaces.
  const PrefixCase cases[] = {
      {"Author: Ann\n", "old", "Author: Ann\nold"},
      {"Author: Ann", "old", "Author: Annold"},
      {"   ", nullptr, ""},
      {" x ", "\n\n text \n", "x \n\n text"},
      {"", "  kept  ", "  kept  "},
  };
  for (const PrefixCase& c : cases) {
    // The preset lies one folder below the one passed in, so the prefix has to reach nested
    // presets.
    auto tree = ParseXML(R"(<Directory Name="I"><Directory Name="S"><preset name="p"/></Directory></Directory>)");
    YXMLItem& preset = *tree->GetFirstSubitem()->GetFirstSubitem();
    if (c.info != nullptr) preset.SetAttribute(YHashedName(Text("info")), YVariant(Text(c.info)));
    PrefixPresetInformation(*tree, Text(c.prefix));
    EXPECT_EQ(AttributeOf(preset, "info"), c.info == nullptr && c.prefix[0] == 0 ? "<none>" : c.result) << c.prefix;
  }

  // Through an import, the authors report then counts the prefix's author for every preset.
  SetStoreTree(R"(<Directory Name="Dst"/>)");
  auto imported = ParseXML(R"(<Directory Name="I"><preset name="a" info="x"/><preset name="b"/></Directory>)");
  ImportPresetFolder(*store, Folder("Dst"), *imported, kImportAdd, Text("Author: Ann\n"));
  EXPECT_EQ(GetPresetAuthorsReport(Folder("Dst")).ToUTF8(), "Total: 2\nUndefined: 0\n\nAnn: 2");
}

// Three ways to fail share one message and code: bytes that are not XML, well-formed XML with
// another root, and a folder cut off before its closing tag.
TEST_F(YPresetFolderTransferTest, FilesWithoutPresetsAreRefusedBeforeTheQuestion) {
  MakeFile("files/garbage.ypresets", std::string("\x01\x02garbage\xff", 10));
  MakeFile("files/other.ypresets", "<settings><value a=\"1\"/></settings>");
  MakeFile("files/cut.ypresets", "<Directory Name=\"x\"><preset name=\"a\"/>");
  for (const char* leaf : {"garbage.ypresets", "other.ypresets", "cut.ypresets"}) {
    YXMLItem tree;
    ExpectThrows([&] { LoadPresetFolderFile(Name(std::string("files/") + leaf), tree); },
                 "The file does not contain presets.", kErrorInvalidData);
    // The caller's tree stays without children even for the cut file, where a complete preset
    // comes before the break.
    EXPECT_EQ(tree.GetSubitemCount(), 0) << leaf;
  }
  // An exported empty folder is a folder file.
  ExportPresetFolder(*ParseXML(R"(<Directory Name="Empty"/>)"), Name("files/empty.ypresets"));
  YXMLItem empty;
  LoadPresetFolderFile(Name("files/empty.ypresets"), empty);
  // The root element's name is what makes a folder file, not the number of presets in it.
  EXPECT_EQ(empty.GetName().ToUTF8(), "Directory");
}

TEST_F(YPresetFolderTransferTest, AFailedImportReloadsTheStore) {
  SetStoreTree(R"(<Directory Name="Dst"><preset name="saved"/></Directory>)");
  const std::string saved = StoreText();
  // Changed in memory only, then an import that fails part way.
  Folder("Dst").AppendSubitem(Text("preset")).SetAttribute(YHashedName(Text("name")), YVariant(Text("unsaved")));
  // The first preset is mergeable and the second has no name, so the error comes when there may
  // already be something to undo.
  auto imported = ParseXML(R"(<Directory Name="I"><preset name="first"/><preset><c/></preset></Directory>)");
  ExpectThrows([&] { ImportPresetFolder(*store, Folder("Dst"), *imported, kImportAdd, YString()); },
               "Cannot merge presets without names.", 0);
  // Recovery is a reload from the file, not an undo of the merge: "first" is gone, but so is
  // "unsaved", which was never written. Unsaved edits are lost when an import fails.
  EXPECT_EQ(StoreText(), saved);
  EXPECT_EQ(FileText(), saved);
}

TEST_F(YPresetFolderTransferTest, ImportAllAddsEveryFileByCategory) {
  SetStoreTree(R"(<Directory Name="Dst"><Directory Name="Drums"><preset name="old"/></Directory></Directory>)");
  MakeFolder("files/deeper");
  // "Kick drums" is expected to land in the existing Drums folder, and "Bass 1" below in a new
  // folder Bass, while a preset directly under the file's root goes straight into Dst.
  ExportPresetFolder(*ParseXML(R"(<Directory Name="A"><Directory Name="Kick drums"><preset name="k"/></Directory></Directory>)"),
                     Name("files/a.ypresets"));
  ExportPresetFolder(*ParseXML(R"(<Directory Name="B"><preset name="b"/><Directory Name="Bass 1"><preset name="s"/></Directory></Directory>)"),
                     Name("files/deeper/b.ypresets"));
  MakeFile("files/broken.ypresets", "<settings/>");
  // The content is a valid folder, so only the file's extension keeps preset t out.
  MakeFile("files/ignored.txt", "<Directory Name=\"T\"><preset name=\"t\"/></Directory>");
  // Never entered: a directory link.
  MakeFolder("outside");
  ExportPresetFolder(*ParseXML(R"(<Directory Name="O"><preset name="o"/></Directory>)"), Name("outside/o.ypresets"));
  fs::create_directory_symlink(Path("outside"), Path("files/link"));

  // The three are k, b and s. Following the link would add o and make it four, and the broken file
  // adds one error without stopping the rest.
  EXPECT_EQ(ImportAllPresetFiles(*store, Folder("Dst"), Name("files")).ToUTF8(), "3 new presets have been added.");
  EXPECT_EQ(errors, std::vector<std::string>{"The file does not contain presets."});
  // The outline does not depend on which file is read first: Drums exists beforehand, and b and
  // Bass come from the same file.
  EXPECT_EQ(Outline(Folder("Dst")), "Drums(old,k),b,Bass(s)");
  EXPECT_EQ(FileText(), StoreText());
}

TEST_F(YPresetFolderTransferTest, ImportAllWithoutFilesReportsZeroAndStillSaves) {
  SetStoreTree(R"(<Directory Name="Dst"/>)");
  Folder("Dst").AppendSubitem(Text("preset")).SetAttribute(YHashedName(Text("name")), YVariant(Text("kept")));
  MakeFile("files/readme.txt", "nothing");
  EXPECT_EQ(ImportAllPresetFiles(*store, Folder("Dst"), Name("files")).ToUTF8(), "0 new presets have been added.");
  // "kept" existed in memory only, so finding it in the file proves a save even though nothing was
  // imported.
  EXPECT_NE(FileText().find(R"(<preset name="kept")"), std::string::npos) << FileText();

  // The directory window dismissed: nothing imported, the store still written.
  Folder("Dst").AppendSubitem(Text("preset")).SetAttribute(YHashedName(Text("name")), YVariant(Text("also")));
  EXPECT_TRUE(ImportAllPresetFiles(*store, Folder("Dst"), YString()).IsEmpty());
  EXPECT_NE(FileText().find(R"(<preset name="also")"), std::string::npos) << FileText();
}

// A report shown while another instance wrote the file and the store read it again: the folder the
// import held is freed, so the import ends there instead of merging into it.
std::function<void()> gWhileReported;
// Records the message before running the callback, so the report is in errors even when the
// callback replaces the store's tree.
void ReloadWhileReported(void* owner, const YString& body, const YString& title) {
  RecordShownError(owner, body, title);
  if (gWhileReported) gWhileReported();
}

TEST_F(YPresetFolderTransferTest, ImportAllEndsWhenTheStoreReadItsFileDuringAReport) {
  SetStoreTree(R"(<Directory Name="Dst"/>)");
  MakeFile("files/a-broken.ypresets", "<settings/>");
  ExportPresetFolder(*ParseXML(R"(<Directory Name="B"><preset name="b"/></Directory>)"), Name("files/b.ypresets"));
  // Written exactly as CompactText prints a tree, because it is compared as text with both the
  // store and the file afterwards.
  const std::string other = R"(<TunerSettingspresets><Directory Name="Other"/></TunerSettingspresets>)";
  gWhileReported = [&] {
    WriteFile("user/TunerSettings.presets", other);
    store->LoadPresetFile();
  };
  hooks.showErrorMessage = &ReloadWhileReported;
  // Folder("Dst") is resolved before the import starts, and the reload inside the report then
  // removes that folder. The import must notice this by itself and throw.
  ExpectThrows([&] { ImportAllPresetFiles(*store, Folder("Dst"), Name("files")); },
               "The preset or folder is no longer part of the preset store.", kErrorInvalidArgument);
  // The callback captures locals of this test by reference, so it must not outlive the test body.
  gWhileReported = nullptr;
  EXPECT_EQ(errors, std::vector<std::string>{"The file does not contain presets."});
  // Both still hold only "Other": b was not merged and the import did not save over the newer
  // file.
  EXPECT_EQ(StoreText(), other);
  EXPECT_EQ(FileText(), other);
}

TEST_F(YPresetFolderTransferTest, AuthorsReport) {
  struct AuthorsCase {
    const char* folder;
    const char* report;
  };
  // Authors are matched without regard to case and shown in the first spelling met, so "bob" and a
  // later "Bob" give "bob: 2"; the mark may also stand on a later line. In the last case one space
  // after the colon belongs to the mark, so "Author:  zed" yields " zed", a different author from
  // "Zed". The order ignores case as well, which puts amy before Zed.
  const AuthorsCase cases[] = {
      {R"(<Directory Name="F"/>)", "Total: 0\nUndefined: 0\n\n"},
      {R"(<Directory Name="F"><preset info="author: bob"/><preset info="x&#10;Author: Bob&#10;more"/></Directory>)",
       "Total: 2\nUndefined: 0\n\nbob: 2"},
      {R"(<Directory Name="F"><preset info="Author: Zed"/><preset/><Directory Name="S"><preset info="AUTHOR: amy"/>)"
       R"(<preset info="by nobody"/></Directory><Directory Name="T"><preset info="Author:  zed"/></Directory></Directory>)",
       "Total: 5\nUndefined: 2\n\n zed: 1\namy: 1\nZed: 1"},
  };
  for (const AuthorsCase& c : cases) {
    EXPECT_EQ(GetPresetAuthorsReport(*ParseXML(c.folder)).ToUTF8(), c.report) << c.folder;
  }
  // A lambda without captures converts to the plain function pointer the hook needs. It fills the
  // same list as the error hook, so errors holds the information text below.
  hooks.showInformationMessage = [](void*, const YString& body, const YString&) { shownErrors->push_back(body.ToUTF8()); };
  ShowPresetAuthors(nullptr, *ParseXML(cases[1].folder));
  EXPECT_EQ(errors, std::vector<std::string>{"Total: 2\nUndefined: 0\n\nbob: 2"});
  // The report is put on the clipboard as well as shown, with the same text.
  EXPECT_EQ(ReadClipboardText().ToUTF8(), "Total: 2\nUndefined: 0\n\nbob: 2");
}

}  // namespace
}  // namespace preset_test
