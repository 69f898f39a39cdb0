// The editing actions of the presets window on a store's tree and file: folders, presets, their
// question texts, the row move, stores without a file and the shared failure path.
#include "model/presets/YPresetEdits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/text/YSearchQuery.h"
#include "model/presets/YPresetListing.h"
#include "model/presets/YPresetTestSupport.h"

namespace preset_test {
namespace {

// Relative path of the file that SetUp fills and loads into the store; reading the same path back
// shows what an edit really wrote, as opposed to what it only changed in the tree.
const char kFile[] = "user/Tuner.presets";

// The list is a function-local static because the error hook is a plain function with nowhere of
// its own to keep state. It outlives a single test, so SetUp empties it.
std::vector<std::string>& ErrorMessages() {
  static std::vector<std::string> messages;
  return messages;
}
// Keeps only the body of the message, so the tests compare that text alone; the first and the last
// argument are ignored.
void RecordError(void*, const YString& body, const YString&) { ErrorMessages().push_back(body.ToUTF8()); }

// The names of a folder's children in order (folders as "[Name]", presets by "name").
std::string Children(const YXMLItem& folder) {
  std::string out;
  for (const YXMLItem* c = folder.GetFirstSubitem(); c != nullptr; c = c->GetNext()) {
    if (!out.empty()) out += ",";
    // The tag decides both the brackets and the attribute: a Directory is read through "Name",
    // anything else through "name". The root of the file from SetUp gives "Warm,Bright,[Bass]",
    // and a folder with an empty name gives "[]".
    out += c->GetName().ToUTF8() == "Directory" ? "[" + AttributeOf(*c, "Name") + "]" : AttributeOf(*c, "name");
  }
  return out;
}

// Searches direct children only, by the lower-case "name" of presets, and the first match wins.
// ADD_FAILURE does not stop the test, so a caller that dereferences the result at once relies on
// the child being there.
YXMLItem* Child(YXMLItem& folder, const std::string& name) {
  for (YXMLItem* c = folder.GetFirstSubitem(); c != nullptr; c = c->GetNext()) {
    if (AttributeOf(*c, "name") == name) return c;
  }
  ADD_FAILURE() << "no child " << name;
  return nullptr;
}

// An owner that writes a name and information of its own into every preset it saves.
class NamingOwner : public RecordingOwner {
 public:
  // The base class saves first and its refusal is passed on before anything is written. The two
  // attributes come last, so they replace whatever the base wrote and show whether an edit lets
  // the owner's name stand or puts the old one back.
  bool SavePreset(YXMLItem& element, int32_t count, void* parent, bool skipAsking, const YString& proposed) override {
    if (!RecordingOwner::SavePreset(element, count, parent, skipAsking, proposed)) return false;
    element.SetAttribute(YHashedName(Text("name")), YVariant(Text("Other")));
    element.SetAttribute(YHashedName(Text("info")), YVariant(Text("other info")));
    return true;
  }
};

// An owner whose saving fails half-way.
class ThrowingOwner : public RecordingOwner {
 public:
  bool SavePreset(YXMLItem& element, int32_t, void*, bool, const YString&) override {
    // The attribute is written before the throw on purpose: a test can then tell an edit that
    // works on the preset directly from one that keeps a half-finished save out of the tree.
    element.SetAttribute(YHashedName(Text("value")), YVariant(Text("half")));
    throw YException(Text("disk full"));
  }
};

// Each test starts with a loaded store, scripted dialogs and an empty error list. The store keeps
// the state between edits, while the edit objects are made afresh from it whenever a test needs
// one.
class YPresetEditsTest : public YPresetManagerTest {
 protected:
  void SetUp() override {
    YPresetManagerTest::SetUp();
    hooks_.showEditDialogWithInfo = &ScriptedEditWithInfo;
    hooks_.getKeyModifiers = &ScriptedModifiers;
    hooks_.showErrorMessage = &RecordError;
    // Only the address of the member is handed over, so the hooks must be uninstalled before the
    // fixture goes; the pointer returned here is what TearDown puts back.
    previousHooks_ = SetPromptHooks(&hooks_);
    ErrorMessages().clear();
    // Tests rely on this order: Warm is the first child of the root and the only favourite, Bass
    // is the last. Four presets exist in all, two of them below Bass.
    WriteFile(kFile,
              "<Tunerpresets>"
              "<preset name=\"Warm\" info=\"soft\" Favourite=\"1\" value=\"w\"/>"
              "<preset name=\"Bright\" info=\"hard\" value=\"b\"/>"
              "<Directory Name=\"Bass\"><preset name=\"Sub\"/><Directory Name=\"Deep\"><preset name=\"Low\"/>"
              "</Directory></Directory>"
              "</Tunerpresets>");
    // The file has to be on disk before this point, since the store reads it straight away.
    store = MakeStore("Tuner");
    store->LoadPresetFile();
  }
  void TearDown() override {
    SetPromptHooks(previousHooks_);
    YPresetManagerTest::TearDown();
  }

  // Returns a new object over the same store, so a test can switch the naming mode from one call
  // to the next without losing earlier edits.
  YPresetEdits Edits(YPresetNaming naming = YPresetNaming::Named) { return YPresetEdits(*store, &window, naming); }
  // Searched anew on each call, because a reload of the store frees the elements found before. The
  // result is dereferenced unchecked, so the folder must exist.
  YXMLItem& Bass() { return *store->Tree.FindSubitemWithAttribute(Text("Directory"), Text("Name"), YVariant(Text("Bass"))); }
  // The file as it is now, reloaded into a fresh tree.
  std::unique_ptr<YXMLItem> Stored() { return ReadFile(kFile); }

  std::unique_ptr<YPresetManager> store;
  // Only the address is used, as the parent window handed to the edits.
  int window = 0;

 private:
  YPromptHooks hooks_;
  const YPromptHooks* previousHooks_ = nullptr;
};

TEST_F(YPresetEditsTest, FolderEditsKeepNamesAsEnteredAndSelectTheFolderToShow) {
  EXPECT_EQ(YPresetEdits::NewFolderInitialText().ToUTF8(), "New folder ");
  YPresetEdits edits = Edits();

  // The suggested text ends in a space, and the file must show it untrimmed as "[New folder ]".
  const YPresetEditResult made = edits.NewFolder(Bass(), YPresetEdits::NewFolderInitialText());
  EXPECT_EQ(made.outcome, YPresetEditOutcome::SelectFolder);
  ASSERT_NE(made.element, nullptr);
  EXPECT_EQ(made.element->GetParent(), &Bass());
  // Bass is the last child of the root here. The reloaded tree is a temporary that lives to the
  // end of the statement, long enough to build the string; a pointer into it must not be kept.
  EXPECT_EQ(Children(*Stored()->GetLastSubitem()), "Sub,[Deep],[New folder ]");

  // An empty name is accepted too, and the folder lands at the end of the root. From here on Bass
  // is the last child but one, hence the GetPrevious below.
  EXPECT_EQ(edits.NewFolder(store->Tree, YString()).outcome, YPresetEditOutcome::SelectFolder);
  EXPECT_EQ(Children(*Stored()), "Warm,Bright,[Bass],[]");

  // The element from the first edit is still usable after a second one: an edit that succeeds
  // writes the file but leaves the tree's elements in place.
  EXPECT_EQ(edits.RenameFolder(*made.element, Text("Pads")).outcome, YPresetEditOutcome::Refresh);
  EXPECT_EQ(Children(*Stored()->GetLastSubitem()->GetPrevious()), "Sub,[Deep],[Pads]");

  // Writing dissolves folders below "ONLINE EXCHANGE": the new one is gone, so the window rebuilds.
  YXMLItem& exchange = store->Tree.AppendSubitem(Text("Directory"));
  exchange.SetAttribute(YHashedName(Text("Name")), YVariant(Text("ONLINE EXCHANGE")));
  EXPECT_EQ(edits.NewFolder(exchange, Text("Mine")).outcome, YPresetEditOutcome::Rebuild);
  // The exchange folder itself stays, only its children go. The reference is still good after this
  // Rebuild because the tree was not read again.
  EXPECT_EQ(exchange.GetSubitemCount(), 0);
  // Rebuild alone does not mean failure: the dissolved folder produced no message.
  EXPECT_TRUE(ErrorMessages().empty());
}

TEST_F(YPresetEditsTest, DeletingAFolderRemovesEverythingBelowAndSelectsTheParent) {
  YXMLItem& deep = *Bass().GetLastSubitem();
  const YPresetEditResult gone = Edits().DeleteFolder(Bass());
  EXPECT_EQ(gone.outcome, YPresetEditOutcome::SelectFolder);
  // The parent comes back as the element to select; for a top-level folder that is the root of the
  // tree itself.
  EXPECT_EQ(gone.element, &store->Tree);
  (void)deep;
  auto stored = Stored();
  EXPECT_EQ(Children(*stored), "Warm,Bright");
  // Counts at every depth: of the four presets Sub and Low are gone, so nothing from the nested
  // folder was moved up instead of deleted.
  EXPECT_EQ(stored->CountSubitemsRecursive(Text("preset")), 2);

  // The root has no parent: nothing happens.
  EXPECT_EQ(Edits().DeleteFolder(store->Tree).outcome, YPresetEditOutcome::Unchanged);
}

TEST_F(YPresetEditsTest, QuestionsEscapeNamesAndStripThePresetsOwnMarkup) {
  // A folder's name is shown literally: its own "<cred>" is escaped, while the outer pair is the
  // question's markup and stays.
  EXPECT_EQ(YPresetEdits::DeleteFolderQuestion(Text("<cred>x")).ToUTF8(),
            "Are you sure you want to delete the selected folder <cred>&lt;cred&gt;x</cred> including all its presets "
            "and sub-folders?");
  YXMLItem preset(Text("preset"));
  // A preset's name is treated differently from a folder's: the "<b>" tags are dropped, and only
  // then is the remaining "&" escaped, which leaves "Warm &amp; co".
  preset.SetAttribute(YHashedName(Text("name")), YVariant(Text("<b>Warm</b> & co")));
  EXPECT_EQ(Edits().ReplacePresetQuestion(preset).ToUTF8(),
            "Are you sure you want to replace the selected preset <cred>Warm &amp; co</cred> ?");
  EXPECT_EQ(Edits().DeletePresetQuestion(preset).ToUTF8(),
            "Are you sure you want to delete the selected preset <cred>Warm &amp; co</cred> ?");
  // Without named presets the question leaves the name out, even though this element has one.
  EXPECT_EQ(Edits(YPresetNaming::Unnamed).ReplacePresetQuestion(preset).ToUTF8(),
            "Are you sure you want to replace the selected preset?");
  EXPECT_EQ(Edits(YPresetNaming::Unnamed).DeletePresetQuestion(preset).ToUTF8(),
            "Are you sure you want to delete the selected preset?");
}

TEST_F(YPresetEditsTest, SortingAFolderInterleavesFoldersAndPresetsByName) {
  YXMLItem& bass = Bass();
  // The lower-case name proves that case is ignored: comparing character codes would put "attack"
  // behind "Sub". The order before sorting is Sub, [Deep], attack, [Mid].
  bass.AppendSubitem(Text("preset")).SetAttribute(YHashedName(Text("name")), YVariant(Text("attack")));
  bass.AppendSubitem(Text("Directory")).SetAttribute(YHashedName(Text("Name")), YVariant(Text("Mid")));
  EXPECT_EQ(Edits().SortPresets(bass).outcome, YPresetEditOutcome::Refresh);
  EXPECT_EQ(Children(*Stored()->GetLastSubitem()), "attack,[Deep],[Mid],Sub");
}

TEST_F(YPresetEditsTest, RenamingAndInformationEdits) {
  YPresetEdits edits = Edits();
  YXMLItem& warm = *Child(store->Tree, "Warm");
  EXPECT_EQ(edits.RenamePreset(warm, Text("Hot"), YString()).outcome, YPresetEditOutcome::Refresh);
  auto stored = Stored();
  EXPECT_EQ(AttributeOf(*Child(*stored, "Hot"), "info"), "soft");  // an emptied field keeps the information

  // The name stays the same and only the information changes, the counterpart to the empty field
  // above.
  EXPECT_EQ(edits.RenamePreset(warm, Text("Hot"), Text("new")).outcome, YPresetEditOutcome::Refresh);
  EXPECT_EQ(AttributeOf(*Child(*Stored(), "Hot"), "info"), "new");

  // Here an empty text does clear the information, unlike in RenamePreset, where it means "leave
  // as it is".
  EXPECT_EQ(edits.EditPresetInformation(warm, YString()).outcome, YPresetEditOutcome::Refresh);
  EXPECT_EQ(AttributeOf(*Child(*Stored(), "Hot"), "info"), "");

  // One word per list makes the random name predictable: "deep" and "ocean" become "Deep ocean",
  // with a capital at the start.
  MakeFile("user/WORDLIST1.txt", "deep\n");
  MakeFile("user/WORDLIST2.txt", "ocean\n");
  EXPECT_EQ(edits.RandomRenamePreset(warm).outcome, YPresetEditOutcome::Refresh);
  EXPECT_EQ(Children(*Stored()), "Deep ocean,Bright,[Bass]");
}

TEST_F(YPresetEditsTest, ReplacingKeepsTheFavouriteAndWithNamedPresetsTheNameAndInformation) {
  NamingOwner naming;
  // Makes the naming owner the one that ReplacePreset asks for the content, with the store's file
  // staying the same.
  store->SetTarget(&naming, Text("Tuner"), &ownerControl, YString());
  naming.Value = "new";
  struct Case {
    YPresetNaming naming;
    const char* name;
    const char* info;
  };
  // With named presets the old name and information win over the owner's; without them the owner's
  // values are kept.
  const Case cases[] = {{YPresetNaming::Named, "Warm", "soft"}, {YPresetNaming::Unnamed, "Other", "other info"}};
  for (const Case& c : cases) {
    YXMLItem& warm = *store->Tree.GetFirstSubitem();
    const YPresetEditResult done = Edits(c.naming).ReplacePreset(warm, 3);
    EXPECT_EQ(done.outcome, YPresetEditOutcome::PresetChosen);
    // The content is exchanged inside the same element, so its position and any pointer to it
    // survive.
    EXPECT_EQ(done.element, &warm);
    EXPECT_EQ(naming.lastCount, 3);
    EXPECT_EQ(store->CurrentPreset.Name.ToUTF8(), c.name);
    // Held in a variable because the reference below points into this tree.
    auto stored = Stored();
    const YXMLItem& kept = *stored->GetFirstSubitem();
    EXPECT_EQ(AttributeOf(kept, "name"), c.name);
    EXPECT_EQ(AttributeOf(kept, "info"), c.info);
    EXPECT_EQ(AttributeOf(kept, "Favourite"), "1");
    // The text "1" would look the same for a string, so the type is checked as well: the flag must
    // come back from the file as an 8-bit integer.
    EXPECT_EQ(TypeOf(kept, "Favourite"), YVariant(int8_t{1}).GetType());
    // The owner's value is looked up in the content unpacked from the stored preset, not on the
    // preset element itself.
    YXMLItem content;
    YPresetManager::LoadPresetContent(kept, content);
    EXPECT_EQ(AttributeOf(content, "value"), "new");
    // Put the name back for the next case.
    warm.SetAttribute(YHashedName(Text("name")), YVariant(Text("Warm")));
    warm.SetAttribute(YHashedName(Text("info")), YVariant(Text("soft")));
  }
}

TEST_F(YPresetEditsTest, AddingAsksForTheNameAndACancelledAddLeavesNothing) {
  YXMLItem& bright = *Child(store->Tree, "Bright");
  // The raw text is kept, so that the comparison after the cancelled add would also notice a
  // rewrite with equal meaning.
  const std::string before = Content(kFile);

  // No answer scripted: the dialog is cancelled.
  EXPECT_EQ(Edits().AddPreset(Bass(), &bright, 4).outcome, YPresetEditOutcome::Unchanged);
  // With a preset given as the second argument, the dialog proposes that preset's name.
  EXPECT_EQ(script.shownNames, std::vector<std::string>{"Bright"});
  EXPECT_EQ(Children(Bass()), "Sub,[Deep]");
  EXPECT_EQ(Content(kFile), before);

  script.answers.push_back({"Fresh", "made now"});
  const YPresetEditResult added = Edits().AddPreset(Bass(), nullptr, 4);
  EXPECT_EQ(added.outcome, YPresetEditOutcome::PresetChosen);
  // Without such a preset the proposal is built from the count plus one: 4 gives "Preset 5".
  EXPECT_EQ(script.shownNames.back(), "Preset 5");
  EXPECT_EQ(Children(*Stored()->GetLastSubitem()), "Sub,[Deep],Fresh");
  // The identifier joins the folder and the preset name with "~".
  EXPECT_EQ(store->CurrentPreset.ID.ToUTF8(), "Bass~Fresh");

  MakeFile("user/WORDLIST1.txt", "deep\n");
  MakeFile("user/WORDLIST2.txt", "ocean\n");
  const YPresetEditResult random = Edits().AddRandomNamedPreset(store->Tree, 0);
  EXPECT_EQ(random.outcome, YPresetEditOutcome::PresetChosen);
  EXPECT_EQ(Children(*Stored()), "Warm,Bright,[Bass],Deep ocean");
  EXPECT_EQ(store->CurrentPreset.Name.ToUTF8(), "Deep ocean");
  EXPECT_TRUE(ErrorMessages().empty());
}

TEST_F(YPresetEditsTest, DeletingAPresetWritesTheFileAndKeepsTheWindowOpen) {
  const YPresetEditResult gone = Edits().DeletePreset(*Child(store->Tree, "Warm"));
  EXPECT_EQ(gone.outcome, YPresetEditOutcome::PresetDeleted);
  // No element to select is returned, in contrast to deleting a folder, which names the parent.
  EXPECT_EQ(gone.element, nullptr);
  EXPECT_EQ(Children(*Stored()), "Bright,[Bass]");
}

TEST_F(YPresetEditsTest, ARowDragMovesTheDraggedPresetInAFilteredSortedList) {
  YXMLItem& folder = Bass();
  for (const char* name : {"b2", "zeta", "b1", "alpha", "b3"}) {
    YXMLItem& p = folder.AppendSubitem(Text("preset"));
    p.SetAttribute(YHashedName(Text("name")), YVariant(Text(name)));
    // Only the three "b" presets become favourites, so the filter hides zeta and alpha as well as
    // Sub, which contains a "b" but is no favourite.
    if (name[0] == 'b') p.SetAttribute(YHashedName(Text("Favourite")), YVariant(int8_t{1}));
  }
  // Stored: Sub, [Deep], b2, zeta, b1, alpha, b3. Shown sorted, favourites only, searched: b1, b2, b3.
  YSearchQuery query;
  CompilePresetSearch(Text("b"), query);
  YPresetListOptions options;
  options.flags = kPresetListNamed | kPresetListSorted | kPresetListFavouritesOnly;
  // The options hold just a pointer, so the query must outlive the listing call.
  options.query = &query;
  YPresetListing listing;
  ListFolderPresets(folder, options, listing);
  // Fatal on purpose: the rows are indexed from here on.
  ASSERT_EQ(listing.rows.size(), 3u);
  ASSERT_EQ(listing.rows[2].caption.ToUTF8(), "b3");

  // Row 2 (b3) dropped before row 0 (b1); then row 0 (b1) after row 1 (b2).
  EXPECT_EQ(Edits().MovePreset(*listing.rows[2].element, *listing.rows[0].element, YPresetDropPlace::Before).outcome,
            YPresetEditOutcome::Refresh);
  // The move works on the elements behind the rows, in stored order. b3 was last and now stands
  // directly before b1; hidden neighbours such as zeta and alpha keep their order.
  EXPECT_EQ(Children(*Stored()->GetLastSubitem()), "Sub,[Deep],b2,zeta,b3,b1,alpha");
  EXPECT_EQ(Edits().MovePreset(*listing.rows[0].element, *listing.rows[1].element, YPresetDropPlace::After).outcome,
            YPresetEditOutcome::Refresh);
  // b1 leaves its place behind b3 and lands directly after b2, ahead of the hidden zeta. The rows
  // were not listed again; their element pointers stayed good through the first move.
  EXPECT_EQ(Children(*Stored()->GetLastSubitem()), "Sub,[Deep],b2,b1,zeta,b3,alpha");

  // Across folders (a subtree listing) and onto itself: refused.
  YXMLItem& low = *folder.GetFirstSubitem()->GetNext()->GetFirstSubitem();
  EXPECT_EQ(Edits().MovePreset(low, *listing.rows[0].element, YPresetDropPlace::Before).outcome,
            YPresetEditOutcome::Unchanged);
  EXPECT_EQ(Edits().MovePreset(low, low, YPresetDropPlace::After).outcome, YPresetEditOutcome::Unchanged);
  EXPECT_EQ(Children(folder), "Sub,[Deep],b2,b1,zeta,b3,alpha");
}

TEST_F(YPresetEditsTest, AStoreWithoutAFileChangesOnlyItsTree) {
  YPresetManager memory;
  // The owner is set directly and no target is given, so this store has no file to write or
  // reload.
  memory.Owner = &owner;
  memory.Tree.AppendSubitem(Text("preset")).SetAttribute(YHashedName(Text("name")), YVariant(Text("One")));
  YPresetEdits edits(memory, nullptr, YPresetNaming::Named);
  EXPECT_EQ(edits.NewFolder(memory.Tree, Text("F")).outcome, YPresetEditOutcome::SelectFolder);
  EXPECT_EQ(edits.RenamePreset(*memory.Tree.GetFirstSubitem(), Text("Uno"), Text("i")).outcome,
            YPresetEditOutcome::Refresh);
  script.answers.push_back({"Two", ""});
  EXPECT_EQ(edits.AddPreset(memory.Tree, nullptr, 1).outcome, YPresetEditOutcome::PresetChosen);
  EXPECT_EQ(edits.SortPresets(memory.Tree).outcome, YPresetEditOutcome::Refresh);
  // Before sorting the order was Uno, [F], Two: the rename happened in place and both additions
  // went to the end.
  EXPECT_EQ(Children(memory.Tree), "[F],Two,Uno");
  EXPECT_TRUE(ErrorMessages().empty());
  // The file of the fixture's own store must not receive edits made on this one.
  EXPECT_EQ(Content(kFile).find("Uno"), std::string::npos);
  // A failing edit leaves the tree as it was: the word lists are missing, or the owner throws while
  // it replaces a preset's content.
  EXPECT_EQ(edits.AddRandomNamedPreset(memory.Tree, 0).outcome, YPresetEditOutcome::Rebuild);
  EXPECT_EQ(ErrorMessages().size(), 1u);
  EXPECT_EQ(Children(memory.Tree), "[F],Two,Uno");
  ThrowingOwner throwing;
  memory.Owner = &throwing;
  YXMLItem& uno = *memory.Tree.GetLastSubitem();
  EXPECT_EQ(edits.ReplacePreset(uno, 2).outcome, YPresetEditOutcome::Rebuild);
  // The text of the owner's exception reaches the user unchanged as the message body.
  EXPECT_EQ(ErrorMessages().back(), "disk full");
  EXPECT_EQ(Children(memory.Tree), "[F],Two,Uno");
  EXPECT_EQ(AttributeOf(uno, "info"), "i");
  EXPECT_EQ(AttributeOf(uno, "value"), "<none>");  // not the owner's half-written "half"
}

TEST_F(YPresetEditsTest, AFailingEditShowsTheMessageReloadsAndDiscardsTheChange) {
  // A file that reads but cannot be replaced, whoever runs the test: its folder is read-only.
  std::filesystem::create_directories(Path("store"));
  const std::string leaf = "store/a";
  WriteFile(leaf, "<Tunerpresets><preset name=\"Kept\"/></Tunerpresets>");
  // Points the store at the new file; the tree follows only with the load after it.
  store->SetTarget(&owner, YString(), &ownerControl, Name(leaf));
  store->LoadPresetFile();
  ASSERT_EQ(Children(store->Tree), "Kept");

  // The lambda limits the read-only state to the one edit, so the folder is released before the
  // checks and the cleanup. Reading still works meanwhile, which the reload after the failure
  // needs.
  const YPresetEditResult failed = [&] {
    const core_test::YReadOnlyFolder readOnly(Path("store"));
    return Edits().NewFolder(store->Tree, Text("Lost"));
  }();
  EXPECT_EQ(failed.outcome, YPresetEditOutcome::Rebuild);
  ASSERT_EQ(ErrorMessages().size(), 1u);
  EXPECT_NE(ErrorMessages()[0].find("could not be created"), std::string::npos) << ErrorMessages()[0];
  // "Lost" is gone from the tree too, so tree and file agree again after the failure.
  EXPECT_EQ(Children(store->Tree), "Kept");

  // An element of another tree is refused the same way.
  YXMLItem stray(Text("preset"));
  EXPECT_EQ(Edits().DeletePreset(stray).outcome, YPresetEditOutcome::Rebuild);
  EXPECT_EQ(ErrorMessages().back(), "The preset or folder is no longer part of the preset store.");
}

// Another instance writes the file and the store reads it while the owner asks (its naming dialog,
// or a box of its own): every element the edit took is freed by then.
std::function<void()> gWhileAsked;
bool ReloadingEditWithInfo(void* owner, const YString& title, YString& text, const YString& label, YString& info,
                           bool cancel, const YCharacterFilter* filter, bool mask) {
  // Runs before the scripted answer is given, so the edit receives its answer when the tree it
  // started from no longer exists.
  gWhileAsked();
  return ScriptedEditWithInfo(owner, title, text, label, info, cancel, filter, mask);
}
class AskingOwner : public RecordingOwner {
 public:
  bool SavePreset(YXMLItem& element, int32_t count, void* parent, bool skipAsking, const YString& proposed) override {
    // When the owner is told not to ask, the naming dialog does not appear and its hook cannot
    // trigger the reload, so it happens here. With asking allowed, the dialog's hook does it
    // instead.
    if (skipAsking) gWhileAsked();
    return RecordingOwner::SavePreset(element, count, parent, skipAsking, proposed);
  }
};

TEST_F(YPresetEditsTest, AStoreReadAgainWhileTheOwnerAsksEndsTheEditWithoutTouchingTheOldTree) {
  AskingOwner asking;
  store->SetTarget(&asking, Text("Tuner"), &ownerControl, YString());
  const std::string other = "<Tunerpresets><Directory Name=\"Other\"><preset name=\"O1\"/></Directory></Tunerpresets>";
  // Captures local variables by reference, so it must be reset before the test returns.
  gWhileAsked = [&] {
    WriteFile(kFile, other);
    store->LoadPresetFile();
  };
  YPromptHooks hooks;
  hooks.showEditDialogWithInfo = &ReloadingEditWithInfo;
  hooks.showErrorMessage = &RecordError;
  const YPromptHooks* previous = SetPromptHooks(&hooks);
  struct Case {
    const char* name;
    std::vector<DialogAnswer> answers;
    YPresetEditResult (*edit)(YPresetEdits& edits, YPresetManager& store);
  };
  // The edits are captureless lambdas, as the plain function pointer requires; each looks up its
  // elements in the store just before the call, after that case's own load.
  const Case cases[] = {
      {"add, named", {{"Late", "info"}},
       [](YPresetEdits& e, YPresetManager& s) { return e.AddPreset(*s.Tree.GetLastSubitem(), s.Tree.GetFirstSubitem(), 3); }},
      {"add, cancelled", {},
       [](YPresetEdits& e, YPresetManager& s) { return e.AddPreset(*s.Tree.GetLastSubitem(), nullptr, 3); }},
      {"add, random name", {},
       [](YPresetEdits& e, YPresetManager& s) { return e.AddRandomNamedPreset(*s.Tree.GetLastSubitem(), 3); }},
      {"replace", {},
       [](YPresetEdits& e, YPresetManager& s) { return e.ReplacePreset(*s.Tree.GetFirstSubitem(), 3); }},
  };
  MakeFile("user/WORDLIST1.txt", "deep\n");
  MakeFile("user/WORDLIST2.txt", "ocean\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the starting state, since the previous case left the other instance's file behind.
    // The additions go into Bass, the last child, and the replacement takes Warm, the first.
    WriteFile(kFile, "<Tunerpresets><preset name=\"Warm\"/><Directory Name=\"Bass\"/></Tunerpresets>");
    store->LoadPresetFile();
    // Assigning also drops an answer left over from the case before; an empty list means the
    // dialog is cancelled.
    script.answers.assign(c.answers.begin(), c.answers.end());
    ErrorMessages().clear();
    YPresetEdits edits = Edits();
    const YPresetEditResult result = c.edit(edits, *store);
    // This holds for the cancelled add as well: normally that ends as Unchanged, but here the
    // window still shows elements that were freed.
    EXPECT_EQ(result.outcome, YPresetEditOutcome::Rebuild);
    EXPECT_EQ(result.element, nullptr);
    EXPECT_EQ(ErrorMessages(), std::vector<std::string>{"The preset or folder is no longer part of the preset store."});
    // What the other instance wrote, in the file and in the store.
    EXPECT_EQ(Children(*Stored()), "[Other]");
    EXPECT_EQ(Children(*store->Tree.GetFirstSubitem()), "O1");
    EXPECT_EQ(Children(store->Tree), "[Other]");
  }
  // The local hooks must be uninstalled before they go out of scope; the fixture's own become
  // active again.
  SetPromptHooks(previous);
  gWhileAsked = nullptr;
}

TEST_F(YPresetEditsTest, APresetMovesToTheEndOfAFolderItsOwnIncluded) {
  YXMLItem& warm = *Child(store->Tree, "Warm");
  EXPECT_EQ(Edits().MovePresetToFolder(warm, Bass()).outcome, YPresetEditOutcome::Refresh);
  EXPECT_EQ(Children(*Stored()), "Bright,[Bass]");
  EXPECT_EQ(Children(*Stored()->GetLastSubitem()), "Sub,[Deep],Warm");

  YXMLItem& sub = *Child(Bass(), "Sub");
  EXPECT_EQ(Edits().MovePresetToFolder(sub, Bass()).outcome, YPresetEditOutcome::Refresh);
  // Moving into the folder it is already in is a real change: Sub goes from the first place to the
  // last.
  EXPECT_EQ(Children(*Stored()->GetLastSubitem()), "[Deep],Warm,Sub");

  // A folder inside the preset itself would go with it: refused, nothing changed.
  YXMLItem& bright = *Child(store->Tree, "Bright");
  YXMLItem& inside = bright.AppendSubitem(Text("Directory"));
  // Allowing this would hang the preset below itself and cut both off from the tree.
  EXPECT_EQ(Edits().MovePresetToFolder(bright, inside).outcome, YPresetEditOutcome::Unchanged);
  EXPECT_EQ(bright.GetParent(), &store->Tree);

  // An element of another tree takes the failure path: reported, reloaded, rebuilt.
  YXMLItem other(Text("Tunerpresets"));
  // This element does have a parent, unlike a bare one, so it is refused for belonging to a
  // different root.
  YXMLItem& stray = other.AppendSubitem(Text("preset"));
  EXPECT_EQ(Edits().MovePresetToFolder(stray, store->Tree).outcome, YPresetEditOutcome::Rebuild);
  EXPECT_EQ(ErrorMessages().back(), "The preset or folder is no longer part of the preset store.");
  // The reload also drops the folder put inside Bright above, which was never written, and the
  // earlier moves remain because they were.
  EXPECT_EQ(Children(store->Tree), "Bright,[Bass]");
}

}  // namespace
}  // namespace preset_test
