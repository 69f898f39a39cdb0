// The presets window's actions over a store on a file of the kit's data folder: each action with and
// without what it needs, answered and cancelled, the file written once per completed edit, and the
// window afterwards; a failing write; a tree the store replaced between selection and click; backup
// and restore of every preset file; export, import, "Import all" and the authors report. The prompt
// table's boxes answer from a script, the file windows from the modal script.
#include "gui/presets/YPresetsWindowActions.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/files/YFile.h"
#include "core/settings/YLargeResourceLibrary.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YFileStream.h"
#include "core/system/YPrompts.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/lists/YPresetFolderTree.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/dialogs/YPathPickerWindow.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/presets/YPresetListBox.h"
#include "gui/presets/YPresetsWindowControl.h"
#include "model/presets/YPresetBackup.h"
#include "model/presets/YPresetFolderTransfer.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

namespace presets_window_actions_test {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;
using gui_kit::YScriptedPrompts;

YString Text(const std::string& text) { return YString::FromUTF8(text); }

std::string Attribute(const YXMLItem* item, const char* key) {
  const YXMLAttribute* a = item != nullptr ? item->FindAttribute(YHashedName(Text(key))) : nullptr;
  return a != nullptr ? a->GetValue().ToString().ToUTF8() : "<none>";
}

// A folder's children in order, folders as "[Name]" with their own children after a colon.
std::string Children(const YXMLItem& folder) {
  std::string out;
  for (const YXMLItem* c = folder.GetFirstSubitem(); c != nullptr; c = c->GetNext()) {
    if (!out.empty()) out += ",";
    // Folders carry their name in "Name" and presets in "name". A folder without children gets no
    // colon, so the fixture's root reads "Init,[Alpha:Zed,A2,[Inner:I1],A1,A3],[Empty]". A
    // preset's own subitems are not descended into, so its settings never show up here.
    if (c->GetName().ToUTF8() == "Directory") {
      out += "[" + Attribute(c, "Name") + (c->GetFirstSubitem() != nullptr ? ":" + Children(*c) : "") + "]";
    } else {
      out += Attribute(c, "name");
    }
  }
  return out;
}

// Binary mode keeps the bytes as they are, since callers compare whole files for equality. A file
// that cannot be opened yields an empty string, not a failure.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes straight into the target, creating its folders first. No rename is involved, so these
// writes are not counted by FileWrites. The stream is a temporary, so the text is flushed and the
// file closed before the function returns.
void WriteAll(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string PresetFile(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Synthpresets>" + body + "</Synthpresets>";
}

// Counts the replacements of one file in a folder: each write renames a new file into place. The
// closes are watched too, only so that two renames in a row never queue as identical neighbours,
// which the kernel would fold into one event.
class FileWrites {
 public:
  // Counting starts here: whatever was renamed into the folder before construction is never seen.
  // The watch is on the folder and not the file, because a rename replaces the file itself.
  FileWrites(const std::string& folder, std::string leaf) : leaf_(std::move(leaf)) {
    // Non-blocking, because Take reads until the queue is empty and would otherwise wait there for
    // the next event.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  }
  ~FileWrites() { close(fd_); }
  FileWrites(const FileWrites&) = delete;
  FileWrites& operator=(const FileWrites&) = delete;
  // The writes since the last call.
  int Take() {
    // Drains the whole queue, so a second call right away gives 0. Closes and renames of other
    // files in the folder are consumed too but not counted.
    int count = 0;
    // The kernel fills the buffer with whole inotify_event records that are read in place through
    // a cast, so the buffer needs that type's alignment.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // The name is a null-terminated string padded with further nulls up to len. Comparing it
        // as a C string ignores the padding.
        if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && leaf_ == event->name) ++count;
        // Records vary in length: the fixed header is followed by len bytes of name. Stepping by
        // the header alone would land inside the name.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count;
  }

 private:
  std::string leaf_;
  int fd_ = -1;
};

// The owner: its settings become a preset's content; unasked, it also writes a name and
// information of its own (which a replace must not keep).
class Settings : public YPresetableObject {
 public:
  bool SavePreset(YXMLItem& element, int32_t count, void* parent, bool skipAsking, const YString& proposed) override {
    // The base does the asking and naming. When it returns false, the element is left without this
    // owner's settings and the failure is passed on.
    if (!YPresetableObject::SavePreset(element, count, parent, skipAsking, proposed)) return false;
    // Marks the content as coming from the owner. It is a subitem of the preset, so it leaves the
    // strings built by Children unchanged.
    element.GetSubitem(Text("state")).SetValue(YVariant(Text("current")));
    // Simulates an owner that overwrites the name and information when it is not asked. The
    // replace case then proves that "A2", its "Author: Bob" and its favourite mark survive this.
    if (skipAsking) {
      element.SetAttribute(YHashedName(Text("name")), YVariant(Text("Owner's")));
      element.SetAttribute(YHashedName(Text("info")), YVariant(Text("owner's info")));
    }
    return true;
  }
  bool LoadPreset(YXMLItem&, void*) override { return true; }
};

// Six presets, five of them in or below "Alpha". "Alpha" is deliberately out of order and has a
// folder between its presets, so sorting and position checks have something to show. "Init" and
// "Zed" have no author, and Ann is spelled in two cases for the authors report.
const std::string kFile = PresetFile(
    "<preset name=\"Init\"/>"
    "<Directory Name=\"Alpha\"><preset name=\"Zed\"/><preset name=\"A2\" Favourite=\"1\" info=\"Author: Bob\"/>"
    "<Directory Name=\"Inner\"><preset name=\"I1\" info=\"Author: Cid\"/></Directory>"
    "<preset name=\"A1\" info=\"Author: Ann\"/><preset name=\"A3\" info=\"author: ann\"/></Directory>"
    "<Directory Name=\"Empty\"/>");

// A kit window whose data folder holds the store's file, the file windows' script and the prompts'.
class YPresetsWindowActionsTest : public ::testing::Test {
 public:
  void SetUp() override {
    ExtendedPresetTools.store(true);
    // Setting null hands back the factory that was installed before, which TearDown puts back. The
    // real one is installed right after it, before any test opens a window.
    previousFactory_ = SetPresetsWindowFactory(nullptr);
    InstallPresetsWindowFactory();
    kit.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    data = GetPresetDataFolder().ToUTF8();
    documents = YFile::GetSpecialFolder(YFile::kFolderDocuments).ToUTF8();
    fs::create_directories(documents);
    // With a single word in each list the random name can only come out as "Deep ocean", which
    // makes the random naming actions checkable.
    WriteAll(data + "/WORDLIST1.txt", "deep\n");
    WriteAll(data + "/WORDLIST2.txt", "ocean\n");
  }
  void TearDown() override {
    writes.reset();
    // The window goes before its store, and the store before the factory is restored. The check
    // covers a test that ends without having called Open.
    if (store_ != nullptr) store_->DestroyPresetsWindow();
    store_.reset();
    SetPresetsWindowFactory(previousFactory_);
    ExtendedPresetTools.store(false);
  }

  std::string StorePath() const { return data + "/store/Synth.presets"; }
  // May be called repeatedly in one test: the previous window is destroyed first, then the file is
  // rewritten and a new store reads it. Pointers to nodes, rows or elements from an earlier call
  // are invalid afterwards.
  YPresetsWindowControl& Open(const std::string& file = kFile) {
    if (store_ != nullptr) store_->DestroyPresetsWindow();
    // The file has to be in place before the store is targeted at it and the window lists it.
    WriteAll(StorePath(), file);
    store_ = std::make_unique<YPresetManager>();
    store_->SetTarget(&owner, Text("Synth"), nullptr, Text(StorePath()));
    store_->OpenPresetsWindow(&kit.Root());
    window_ = dynamic_cast<YPresetsWindowControl*>(store_->GetPresetsWindow());
    EXPECT_NE(window_, nullptr);
    kit.Tick(2);
    // Listing packs the presets and writes the file once.
    opened = ReadAll(StorePath());
    // Created after the window's first listing, so the write that listing causes is not counted
    // and tests start from zero.
    writes = std::make_unique<FileWrites>(data + "/store", "Synth.presets");
    return *window_;
  }
  YPresetsWindowControl& Window() { return *window_; }
  YPresetManager& Store() { return *store_; }
  // Parses the file anew into a tree of its own, independent of the store's memory. Elements found
  // in it live as long as the returned pointer, which for a temporary means up to the end of the
  // full expression.
  std::unique_ptr<YXMLItem> Stored() const {
    auto tree = std::make_unique<YXMLItem>();
    EXPECT_TRUE(tree->LoadFromFile(Text(StorePath())).IsComplete());
    return tree;
  }
  // The first match in document order, or null when there is none. Names need not be unique: after
  // an import of "Alpha" there are two folders called "Inner".
  static YXMLItem* Folder(YXMLItem& tree, const char* name) {
    for (YXMLItem* item = &tree; item != nullptr; item = YXMLItem::NextInTree(item, &tree))
      if (item->GetName().ToUTF8() == "Directory" && Attribute(item, "Name") == name) return item;
    return nullptr;
  }
  static YXMLItem* Preset(YXMLItem& tree, const char* name) {
    for (YXMLItem* item = &tree; item != nullptr; item = YXMLItem::NextInTree(item, &tree))
      if (item->GetName().ToUTF8() == "preset" && Attribute(item, "name") == name) return item;
    return nullptr;
  }
  // Searches the window's nodes, not the store's elements, so it tells what the folder tree
  // currently shows. Null when no node has that name.
  YPresetTreeItem* Node(const char* name) {
    for (YPresetTreeItem* n = Window().GetRootNode(); n != nullptr; n = YPresetFolderTree::NextInTree(n, Window().GetRootNode()))
      if (n->GetName().ToUTF8() == name) return n;
    return nullptr;
  }
  // The root is recognised by having no parent, not by its name, and is told apart from having no
  // current node at all.
  std::string CurrentFolder() {
    const YPresetTreeItem* node = Window().GetFolderTree().GetCurrentNode();
    return node == nullptr ? "<none>" : node->GetParent() == nullptr ? "<root>" : node->GetName().ToUTF8();
  }
  // Reads the nodes directly below the window's root, so comparing it with the file shows whether
  // the window was rebuilt.
  std::string TopFolders() {
    std::string names;
    for (const YPresetTreeItem* c = Window().GetRootNode()->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      names += (names.empty() ? "" : ",") + c->GetName().ToUTF8();
    return names;
  }
  // The names as the list shows them, from top to bottom. Folders are no rows, so "Alpha" gives
  // "Zed,A2,A1,A3", without "Inner".
  std::string Rows() {
    const YPresetListBox& list = Window().GetPresetList();
    std::string names;
    for (int32_t i = 0; i < list.GetCount(); ++i) names += (i == 0 ? "" : ",") + Attribute(list.GetRowPreset(i), "name");
    return names;
  }
  // The folder made current and listed ("" the root), then the row of that preset selected ("" none).
  void Select(const char* folder, const char* preset = "") {
    // The folder must be current before Refresh lists it, and the rows must be listed before one
    // can be selected. Calling this again after an edit also renews the selection.
    Window().GetFolderTree().SetCurrentNode(*folder == 0 ? Window().GetRootNode() : Node(folder));
    Window().Refresh();
    YPresetListBox& list = Window().GetPresetList();
    // Clearing first means that an empty or unlisted preset name leaves no row selected, instead
    // of the row from an earlier call.
    list.Select(-1, false);
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (Attribute(list.GetRowPreset(i), "name") == preset) list.Select(i, false);
  }

  // A file window answered: in folder, the name typed (saving) or chosen in the list (opening), the
  // window looked at by check, then "Ok" ("Cancel" when cancel).
  void Choose(const char* title, const std::string& folder, const std::string& name, bool cancel = false,
              std::function<void(YFileSelectionWindow&)> check = nullptr) {
    // Queues steps for a window that opens later, so it has to be called before the Run that opens
    // the window. Folder, name and check are captured by value because the step outlives this
    // call's arguments.
    script.When(title).Expect([folder, name, check](YControl& shown) {
      auto& files = dynamic_cast<YFileSelectionWindow&>(shown);
      files.GoToDirectory(Text(folder), true);
      if (files.IsSaveMode()) {
        // The name is typed without its extension: "all" ends up as "all.presetbackup", which the
        // restore steps then pick from the list by its full name.
        files.GetFileNameField()->SetText(Text(name));
      } else {
        YFileList& list = files.GetSelector().GetList();
        for (int32_t i = 0; i < list.GetCount(); ++i)
          if (list.GetEntry(i)->GetName().ToUTF8() == name) list.SetSelected(i, false);
        // The handler is called directly with the list as the event's control, so the window takes
        // over the row selected above.
        files.OnFileSelected({nullptr, &list, 0, 0, 0, 0});
      }
      if (check) check(files);
    });
    // The cancelled window has already been filled in by the step before, so a cancel is tested
    // with a valid choice in place and not on an untouched window.
    if (cancel) {
      script.When(title).Click("Cancel");
      return;
    }
    script.When(title).Expect([](YControl& shown) {
      dynamic_cast<YFileSelectionWindow&>(shown).OnOk({nullptr, &shown, 0, 0, 0, 0});
    });
  }
  // The log from here on.
  std::vector<std::string> Run(void (*action)(YPresetsWindowControl&), std::vector<std::string> answers = {}) {
    // The prompt log runs through the whole test. Remembering its length here lets the return
    // value hold just the entries this action adds.
    const size_t from = prompts.Log().size();
    // The answers must be ready before the action starts, because its prompts are answered while
    // it runs and it returns only when finished.
    prompts.Answer(std::move(answers));
    action(Window());
    // A step still pending means that an expected file window never opened. It would otherwise
    // answer a window of some later action.
    EXPECT_EQ(script.GetPendingStepCount(), 0u);
    return {prompts.Log().begin() + static_cast<std::ptrdiff_t>(from), prompts.Log().end()};
  }

  YControlTestWindow kit{{400, 300}};
  // Declared after kit because it is built on kit's back end, and therefore also destroyed before
  // it. Keep this order.
  YModalScript script{kit.BackEnd()};
  YScriptedPrompts prompts;
  // Declared before the store that is targeted at it, so the owner outlives the store.
  Settings owner;
  std::string data;
  std::string documents;
  std::string opened;  // the file as the window first wrote it
  std::unique_ptr<FileWrites> writes;

 private:
  std::unique_ptr<YPresetManager> store_;
  // Not owned: the window is destroyed through the store. Set by Open, so Window() may not be used
  // before it.
  YPresetsWindowControl* window_ = nullptr;
  YPresetsWindowFactory previousFactory_ = nullptr;
};

// ---- the editing actions ----

TEST_F(YPresetsWindowActionsTest, EveryButtonRunsItsActionAndTheInformationFieldFollowsTheRow) {
  using Action = YPresetsWindowControl::Action;
  YPresetsWindowControl& window = Open();
  // The buttons in the order they stand in the window. A null marks a button without an action
  // here, and the first entry is the one clicked further down.
  const std::vector<Action> rows = {&NewFolder,  &RenameFolder,      &DeleteFolder,         &ExportPresetFolder,
                                    &ImportPresetFolder, &ImportAllPresetFiles, &ShowPresetAuthors,
                                    nullptr /* Submit */, nullptr /* Download */, nullptr /* Load */, &AddPreset,
                                    &AddRandomNamedPreset, &RandomRenamePreset, &RenamePreset, &ReplacePreset,
                                    &DeletePreset, &SortPresets, nullptr /* Clear */};
  // Fatal on a mismatch, because the loop below indexes the window's buttons with this table's
  // size.
  ASSERT_EQ(window.GetRowButtons().size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(window.GetButtonAction(window.GetRowButtons()[i]), rows[i]) << i;
  for (const auto& bar : window.GetBarButtons()) {
    const std::string name = bar->GetName().ToUTF8();
    // Any bar button other than these three is expected to have no action.
    const Action expected = name == "Backup"    ? Action{&BackupAllPresets}
                            : name == "Restore" ? Action{&RestoreAllPresets}
                            : name == "Edit"    ? Action{&EditPresetInformation}
                                                : nullptr;
    EXPECT_EQ(window.GetButtonAction(bar.get()), expected) << name;
  }

  // A click takes the button's event to the action.
  prompts.Answer({"<cancel>"});
  // The cancelled name prompt is enough: its log entry proves that the click reached NewFolder,
  // and nothing is created.
  YButton* folderAdd = window.GetRowButtons()[0];
  folderAdd->ButtonClicked.ExecuteImmediately({nullptr, folderAdd, 0, 0, 0, 0});
  EXPECT_EQ(prompts.Log(), std::vector<std::string>{"edit: Enter the name of the new folder"});

  YEdit& info = *window.GetInformationField();
  EXPECT_TRUE(info.IsReadOnly());
  EXPECT_TRUE(info.IsCollapsed());
  // Selecting the row does not by itself count as proof here; the field is filled by the explicit
  // call that follows and then shows the row's information.
  Select("Alpha", "A1");
  window.ShowPresetInformation();
  EXPECT_EQ(info.GetText().ToUTF8(), "Author: Ann");
}

TEST_F(YPresetsWindowActionsTest, WithoutWhatTheyNeedTheActionsDoNothing) {
  struct Case {
    const char* name;
    void (*action)(YPresetsWindowControl&);
    // The two flags say which prerequisite is taken away in turn. DeletePreset needs both, so it
    // goes through both blocks below.
    bool needsFolder;
    bool needsRow;
  };
  const Case cases[] = {
      {"NewFolder", &NewFolder, true, false},
      {"RenameFolder", &RenameFolder, true, false},
      {"DeleteFolder", &DeleteFolder, true, false},
      {"SortPresets", &SortPresets, true, false},
      {"AddPreset", &AddPreset, true, false},
      {"AddRandomNamedPreset", &AddRandomNamedPreset, true, false},
      {"RandomRenamePreset", &RandomRenamePreset, false, true},
      {"RenamePreset", &RenamePreset, false, true},
      {"ReplacePreset", &ReplacePreset, false, true},
      {"DeletePreset", &DeletePreset, true, true},
      {"EditPresetInformation", &EditPresetInformation, false, true},
      {"ExportPresetFolder", &ExportPresetFolder, true, false},
      {"ImportPresetFolder", &ImportPresetFolder, true, false},
      {"ImportAllPresetFiles", &ImportAllPresetFiles, true, false},
      {"ShowPresetAuthors", &ShowPresetAuthors, true, false},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each lacks one thing it needs at a time: the folder node, then the row.
    if (c.needsFolder) {
      Select("Alpha", "A1");
      // The row chosen just before is left alone and the list is not refreshed, so the folder node
      // is the one thing taken away.
      Window().GetFolderTree().SetCurrentNode(nullptr);
      // Usable answers are supplied on purpose. An action that asked anyway could go through, and
      // both the log and the write count would show it.
      EXPECT_TRUE(Run(c.action, {"yes", "x", "x"}).empty());
    }
    if (c.needsRow) {
      // "Empty" is a valid current folder without presets, so there is a folder but no row to
      // select.
      Select("Empty");
      EXPECT_TRUE(Run(c.action, {"yes", "x", "x"}).empty());
    }
    EXPECT_EQ(writes->Take(), 0);
    EXPECT_TRUE(Window().IsShown());
  }
  // The root folder is not deleted.
  Select("");
  // The root is a current node like any other, so the missing-folder check does not cover it. No
  // question may appear even though a "yes" is waiting.
  EXPECT_TRUE(Run(&DeleteFolder, {"yes"}).empty());
  EXPECT_EQ(ReadAll(StorePath()), opened);
}

TEST_F(YPresetsWindowActionsTest, AnsweredEditsWriteOnceAndShowTheirResultCancelledOnesChangeNothing) {
  struct Case {
    const char* name;
    void (*action)(YPresetsWindowControl&);
    const char* folder;
    const char* row;
    std::vector<std::string> cancel;  // empty: the action asks nothing
    std::vector<std::string> answers;
    const char* firstPrompt;
    // Run after the answered action, with the file parsed afresh. The fixture is passed in as well
    // because the window and the store's memory are checked next to the file.
    std::function<void(YPresetsWindowActionsTest&, YXMLItem& stored)> check;
  };
  const Case cases[] = {
      {"NewFolder", &NewFolder, "Alpha", "", {"<cancel>"}, {"Drums "}, "edit: Enter the name of the new folder",
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         // The new folder goes to the end of "Alpha", behind the presets, and the trailing space
         // of the typed name is kept.
         EXPECT_EQ(Children(*Folder(stored, "Alpha")), "Zed,A2,[Inner:I1],A1,A3,[Drums ]");
         EXPECT_EQ(t.CurrentFolder(), "Drums ");
         EXPECT_EQ(t.Node("Drums ")->GetParent(), t.Node("Alpha"));
         // The new node has to refer to the element inside the store's tree and not to a copy,
         // since later actions work on that element.
         EXPECT_EQ(t.Node("Drums ")->GetFolderElement(), Folder(t.Store().Tree, "Drums "));
       }},
      {"RenameFolder", &RenameFolder, "Inner", "", {"<cancel>"}, {"Deep"}, "edit: Enter the new name of the folder",
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         // The folder keeps its place between the presets and its content; just the name changes.
         EXPECT_EQ(Children(*Folder(stored, "Alpha")), "Zed,A2,[Deep:I1],A1,A3");
         EXPECT_EQ(t.CurrentFolder(), "Deep");
         EXPECT_EQ(t.Node("Inner"), nullptr);
       }},
      {"DeleteFolder", &DeleteFolder, "Inner", "", {"no"}, {"yes"},
       "question: Are you sure you want to delete the selected folder <cred>Inner</cred> including all its presets "
       "and sub-folders?",
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         EXPECT_EQ(Children(*Folder(stored, "Alpha")), "Zed,A2,A1,A3");
         // The current node was deleted, so its parent takes over as the current folder.
         EXPECT_EQ(t.CurrentFolder(), "Alpha");
         EXPECT_EQ(t.Node("Inner"), nullptr);
       }},
      {"SortPresets", &SortPresets, "Alpha", "", {}, {}, nullptr,
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         // Folders are sorted among the presets by name: "Inner" lands between "A3" and "Zed". The
         // rows show the same order without the folder.
         EXPECT_EQ(Children(*Folder(stored, "Alpha")), "A1,A2,A3,[Inner:I1],Zed");
         EXPECT_EQ(t.Rows(), "A1,A2,A3,Zed");
       }},
      {"AddPreset", &AddPreset, "Alpha", "A1", {"<cancel>"}, {"Lead", "bright"},
       "edit: Enter the name of the new preset",
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         // The preset goes to the end of the folder although "A1" was selected: the action takes
         // the folder, not the row, as its target.
         EXPECT_EQ(Children(*Folder(stored, "Alpha")), "Zed,A2,[Inner:I1],A1,A3,Lead");
         EXPECT_EQ(Attribute(Preset(stored, "Lead"), "info"), "bright");
         EXPECT_EQ(t.Store().CurrentPreset.Name.ToUTF8(), "Lead");
         // Adding a preset makes it current and closes the window. Renaming, sorting and deleting
         // leave the window open.
         EXPECT_FALSE(t.Window().IsShown());
         EXPECT_EQ(t.Window().GetModalResult(), 2);
       }},
      {"AddRandomNamedPreset", &AddRandomNamedPreset, "Empty", "", {}, {}, nullptr,
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         EXPECT_EQ(Children(*Folder(stored, "Empty")), "Deep ocean");
         EXPECT_EQ(t.Store().CurrentPreset.Name.ToUTF8(), "Deep ocean");
         EXPECT_FALSE(t.Window().IsShown());
       }},
      {"RandomRenamePreset", &RandomRenamePreset, "Alpha", "Zed", {}, {}, nullptr,
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         // The renamed preset stays first. Neither the file nor the rows are re-sorted by the new
         // name.
         EXPECT_EQ(Children(*Folder(stored, "Alpha")), "Deep ocean,A2,[Inner:I1],A1,A3");
         EXPECT_EQ(t.Rows(), "Deep ocean,A2,A1,A3");
       }},
      {"RenamePreset", &RenamePreset, "Alpha", "A1", {"<cancel>"}, {"First", ""}, "edit: Rename preset",
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         EXPECT_EQ(Attribute(Preset(stored, "First"), "info"), "Author: Ann");  // an emptied field keeps it
         EXPECT_EQ(t.Rows(), "Zed,A2,First,A3");
       }},
      {"ReplacePreset", &ReplacePreset, "Alpha", "A2", {"no"}, {"yes"},
       "question: Are you sure you want to replace the selected preset <cred>A2</cred> ?",
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         // Fatal when missing, since the next checks read its attributes. Together they show that
         // the name, information and favourite mark of the old preset win over what the owner
         // wrote unasked.
         const YXMLItem* a2 = Preset(stored, "A2");
         ASSERT_NE(a2, nullptr);
         EXPECT_EQ(Attribute(a2, "info"), "Author: Bob");
         EXPECT_EQ(Attribute(a2, "Favourite"), "1");
         EXPECT_EQ(Preset(stored, "Owner's"), nullptr);
         EXPECT_EQ(t.Store().CurrentPreset.Name.ToUTF8(), "A2");
         EXPECT_FALSE(t.Window().IsShown());
       }},
      {"DeletePreset", &DeletePreset, "Alpha", "A1", {"no"}, {"yes"},
       "question: Are you sure you want to delete the selected preset <cred>A1</cred> ?",
       [](YPresetsWindowActionsTest& t, YXMLItem& stored) {
         EXPECT_EQ(Children(*Folder(stored, "Alpha")), "Zed,A2,[Inner:I1],A3");
         EXPECT_EQ(t.Rows(), "Zed,A2,A3");
         EXPECT_TRUE(t.Window().IsShown());
       }},
      {"EditPresetInformation", &EditPresetInformation, "Alpha", "A1", {"<cancel>"}, {""},
       "edit: Edit preset information",
       [](YPresetsWindowActionsTest&, YXMLItem& stored) { EXPECT_EQ(Attribute(Preset(stored, "A1"), "info"), ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh file, store and window for each case, so that one edit cannot influence the next and
    // opened matches the case at hand.
    Open();
    Select(c.folder, c.row);
    if (!c.cancel.empty()) {
      const std::vector<std::string> log = Run(c.action, c.cancel);
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log[0], c.firstPrompt);
      EXPECT_EQ(writes->Take(), 0);
      EXPECT_EQ(ReadAll(StorePath()), opened);
      // The file alone would not reveal an edit that was made in memory and never written, which
      // the next write would then save. So the store's tree is compared with it.
      EXPECT_EQ(Children(Store().Tree), Children(*Stored()));
      EXPECT_TRUE(Window().IsShown());
    }
    // Runs on the same window without selecting again, so this also requires that the cancelled
    // attempt left the folder and the row selected.
    const std::vector<std::string> log = Run(c.action, c.answers);
    // One prompt even where two answers are given: name and information, such as "Lead" and
    // "bright", are fields of the same dialog.
    EXPECT_EQ(log.size(), c.cancel.empty() ? 0u : 1u);
    // Exactly one write per completed edit. Two would mean that refreshing the window afterwards
    // saved the file again.
    EXPECT_EQ(writes->Take(), 1);
    c.check(*this, *Stored());
  }
}

TEST_F(YPresetsWindowActionsTest, AFailingWriteShowsTheErrorAndTheWindowShowsTheFileAgain) {
  Open();
  Select("Alpha");
  std::vector<std::string> log;
  {
    // Writing needs to create a new file in this folder, which the guard prevents. Its scope ends
    // before the checks, so the folder is back to normal for them and for the clean-up.
    const core_test::YReadOnlyFolder readOnly(data + "/store");
    log = Run(&RenameFolder, {"Lost"});
  }
  // The name prompt comes first, then the error. Fatal because the next line reads the second
  // entry.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].find("could not be created"), std::string::npos) << log[1];
  EXPECT_EQ(ReadAll(StorePath()), opened);
  // The new name must be gone from memory too: with "Lost" still in the tree, the next successful
  // write would save it after all.
  EXPECT_EQ(Attribute(Folder(Store().Tree, "Alpha"), "Name"), "Alpha");
  EXPECT_EQ(TopFolders(), "Alpha,Empty");
  EXPECT_FALSE(Window().TreeChanged());
  // The nodes were rebuilt with the reloaded tree, so the former current node no longer exists and
  // the window falls back to the root.
  EXPECT_EQ(CurrentFolder(), "<root>");
}

TEST_F(YPresetsWindowActionsTest, ATreeReloadedBetweenSelectionAndClickIsRefusedAndTheWindowRebuilds) {
  // Actions that do not change the store, such as the export and the authors report, belong here
  // as well: they too read elements through the window's nodes.
  void (*const actions[])(YPresetsWindowControl&) = {
      &NewFolder,      &RenameFolder,          &DeleteFolder,       &SortPresets,        &AddPreset,
      &AddRandomNamedPreset, &RandomRenamePreset, &RenamePreset,    &ReplacePreset,      &DeletePreset,
      &EditPresetInformation, &ExportPresetFolder, &ImportPresetFolder, &ImportAllPresetFiles, &ShowPresetAuthors};
  const std::string other = PresetFile("<Directory Name=\"Other\"><preset name=\"O1\"/></Directory>");
  for (auto* action : actions) {
    Open();
    // A folder and a row together give each action what it needs, so a refusal can come only from
    // the replaced tree.
    Select("Alpha", "A1");
    // Another instance wrote the file and the store read it: the nodes and rows point at freed elements.
    WriteAll(StorePath(), other);
    // Replaces the store's tree without refreshing the window, which leaves the window's nodes and
    // rows outdated until the action notices.
    Store().LoadPresetFile();
    writes->Take();
    // The message is the sole entry: the refusal comes before any question and before any file
    // window, although answers are waiting.
    EXPECT_EQ(Run(action, {"yes", "x", "x"}),
              std::vector<std::string>{"message: The preset or folder is no longer part of the preset store."});
    // The file keeps what the other instance wrote (the window's listing may pack it).
    EXPECT_EQ(Children(*Stored()), "[Other:O1]");
    // The refusal also rebuilds the window. Otherwise the outdated nodes would remain and the next
    // click would be refused again.
    EXPECT_FALSE(Window().TreeChanged());
    EXPECT_EQ(TopFolders(), "Other");
    EXPECT_TRUE(Window().IsShown());
  }
}

// A dialog during which the store reads its file again (another instance wrote it): the action
// refuses after the dialog too, also when a refresh in the modal loop has rebuilt the window.
std::function<void()> gDuringDialog;
// Stands in for the name prompt. It reaches the running test through the global, does the reload
// while the action waits, and then accepts with a valid name, so the refusal cannot be mistaken
// for a cancel.
bool ReloadingEdit(void*, const YString&, YString& text, bool, const YCharacterFilter*, bool) {
  gDuringDialog();
  text = Text("After");
  return true;
}

TEST_F(YPresetsWindowActionsTest, ATreeReloadedDuringTheDialogIsRefusedToo) {
  for (const bool rebuiltMeanwhile : {false, true}) {
    SCOPED_TRACE(rebuiltMeanwhile ? "rebuilt meanwhile" : "not rebuilt");
    Open();
    Select("Alpha");
    const std::string other = PresetFile("<Directory Name=\"Other\"/>");
    gDuringDialog = [&] {
      WriteAll(StorePath(), other);
      Store().LoadPresetFile();
      // After this refresh the window matches the new tree again, so asking the window whether the
      // tree changed no longer reveals the reload. The action has to notice that what it started
      // from is gone.
      if (rebuiltMeanwhile) Window().Refresh();
    };
    YPromptHooks hooks;
    hooks.showEditDialog = &ReloadingEdit;
    hooks.showErrorMessage = [](void*, const YString& body, const YString&) {
      EXPECT_EQ(body.ToUTF8(), "The preset or folder is no longer part of the preset store.");
    };
    // The hooks are a local object, so the previous ones are put back before it goes out of scope.
    // They also replace the scripted prompts, which is why the action is called directly and not
    // through Run.
    const YPromptHooks* previous = SetPromptHooks(&hooks);
    NewFolder(Window());
    SetPromptHooks(previous);
    // Neither "After" nor the old folders may appear: the edit must not reach the file the other
    // instance wrote.
    EXPECT_EQ(Children(*Stored()), "[Other]");
    EXPECT_EQ(TopFolders(), "Other");
  }
}

// The owner's naming dialog during which the store reads its file again: the core never writes into
// the freed folder; it refuses and the window rebuilds, also when a refresh in the modal loop has
// rebuilt the window already.
TEST_F(YPresetsWindowActionsTest, ATreeReloadedWhileTheOwnerAsksForTheNameIsRefusedToo) {
  for (const bool rebuiltMeanwhile : {false, true}) {
    SCOPED_TRACE(rebuiltMeanwhile ? "rebuilt meanwhile" : "not rebuilt");
    Open();
    Select("Alpha", "A1");
    const std::string other = PresetFile("<Directory Name=\"Other\"><preset name=\"O1\"/></Directory>");
    // Runs while the scripted name prompt is open. The references it captures stay valid because
    // the prompt appears within the Run below.
    prompts.During([&] {
      WriteAll(StorePath(), other);
      Store().LoadPresetFile();
      if (rebuiltMeanwhile) Window().Refresh();
    });
    // The question is asked and answered normally, so the action passed its first check. The
    // refusal is the second entry and comes from the check after the dialog.
    EXPECT_EQ(Run(&AddPreset, {"Lead", "bright"}),
              (std::vector<std::string>{"edit: Enter the name of the new preset",
                                        "message: The preset or folder is no longer part of the preset store."}));
    EXPECT_EQ(Children(*Stored()), "[Other:O1]");
    EXPECT_EQ(TopFolders(), "Other");
    EXPECT_FALSE(Window().TreeChanged());
    EXPECT_TRUE(Window().IsShown());
  }
}

// Sort and delete keep the rows they have where they can; whatever the view, the rows are those a
// full listing gives.
TEST_F(YPresetsWindowActionsTest, AfterSortAndDeleteTheRowsAreTheListingsInEveryView) {
  struct View {
    const char* name;
    const char* folder;
    bool sorted;
    bool autoOpen;
    const char* search;
  };
  const View views[] = {{"own presets", "Alpha", false, false, ""},
                        {"sorted view", "Alpha", true, false, ""},
                        {"subtree", "Alpha", false, true, ""},
                        {"search", "Alpha", false, false, "A"}};
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    Open();
    // The options and the search text are set before Select, whose refresh applies them to the
    // list.
    Window().SortList() = v.sorted;
    Window().AutoOpen() = v.autoOpen;
    Window().GetSearchField()->SetText(Text(v.search));
    Select(v.folder, "A2");
    Run(&SortPresets);
    // The rows as the action itself left them. After a full refresh they must be the same, or the
    // shortcut of keeping rows would show something the listing does not.
    const std::string sorted = Rows();
    // Sorting can move the row, so the selection has to follow the preset and not the row number.
    EXPECT_EQ(Attribute(Window().GetPresetList().GetSelectedPreset(), "name"), "A2");
    Window().Refresh();
    EXPECT_EQ(Rows(), sorted);
    // The refresh rebuilt the list, so the row is looked up and selected again before it is
    // deleted.
    Select(v.folder, "A2");
    EXPECT_EQ(Run(&DeletePreset, {"yes"}).size(), 1u);
    const std::string deleted = Rows();
    EXPECT_EQ(deleted.find("A2"), std::string::npos) << deleted;
    Window().Refresh();
    EXPECT_EQ(Rows(), deleted);
    // One write for the sort and one for the delete. The two refreshes in between add none.
    EXPECT_EQ(writes->Take(), 2);
  }
}

// ---- backup and restore ----

TEST_F(YPresetsWindowActionsTest, BackupThenRestoreGivesEveryFileBackAndMergesIntoExistingOnes) {
  // Files at different depths, one directly in a folder and one two levels down, so that the
  // relative paths have to survive the archive.
  const std::string bass = PresetFile("<preset name=\"Sub\"/>");
  const std::string lead = PresetFile("<Directory Name=\"Mono\"><preset name=\"Saw\"/></Directory>");
  WriteAll(data + "/Bass/Bass.presets", bass);
  WriteAll(data + "/Keys/x/Lead.presets", lead);
  Open();

  Choose(kBackupWindowTitle, documents, "all");
  std::vector<std::string> log = Run(&BackupAllPresets);
  ASSERT_EQ(log.size(), 1u);
  // Searching backwards from position 0 makes this a test for the beginning of the text; what
  // follows the heading is left open. The three files are Bass, Lead and the store's own.
  EXPECT_EQ(log[0].rfind("viewer: Backup: Backup has been successful, processed 3 preset files:\n\n", 0), 0u) << log[0];
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);

  // Into an emptied data folder: every file comes back as it was, without safety copies.
  for (const char* leaf : {"/Bass/Bass.presets", "/Keys/x/Lead.presets", "/store/Synth.presets"}) fs::remove(data + leaf);
  Choose(kRestoreWindowTitle, documents, "all.presetbackup");
  log = Run(&RestoreAllPresets, {"yes"});
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], std::string("question: ") + kRestoreQuestion);
  EXPECT_EQ(log[1].rfind("viewer: Restore from backup: Restore has been successful, processed 3 preset files:", 0), 0u)
      << log[1];
  EXPECT_EQ(ReadAll(data + "/Bass/Bass.presets"), bass);
  EXPECT_EQ(ReadAll(data + "/Keys/x/Lead.presets"), lead);
  // Compared with the file as the window had packed it, since that is the state the backup read,
  // and not with the text the test wrote.
  EXPECT_EQ(ReadAll(StorePath()), opened);
  // A safety copy is made of a file that would be changed. Here all three were missing, so there
  // was nothing to keep.
  EXPECT_FALSE(fs::exists(data + "/PRESETBACKUP"));
  // The store's file was removed and restored under an open window, which must show its folders
  // again afterwards.
  EXPECT_EQ(TopFolders(), "Alpha,Empty");
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);

  // Over existing files: merged, each changed one kept first under "PRESETBACKUP".
  const std::string changed = PresetFile("<preset name=\"Extra\"/>");
  WriteAll(data + "/Bass/Bass.presets", changed);
  Choose(kRestoreWindowTitle, documents, "all.presetbackup");
  log = Run(&RestoreAllPresets, {"yes"});
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].find("Restore has been successful"), std::string::npos) << log[1];
  // The copy lies at the same relative path below "PRESETBACKUP" and holds the content from just
  // before the restore.
  EXPECT_EQ(ReadAll(data + "/PRESETBACKUP/Bass/Bass.presets"), changed);
  YXMLItem merged;
  ASSERT_TRUE(merged.LoadFromFile(Text(data + "/Bass/Bass.presets")).IsComplete());
  // The existing "Extra" stays first and "Sub" from the backup is added behind it, so a restore
  // does not overwrite presets made since.
  EXPECT_EQ(Children(merged), "Extra,Sub");
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);
}

TEST_F(YPresetsWindowActionsTest, RestoreRefusesAnItemOutsideTheDataFolderAndGoesOn) {
  Open();
  const std::string good = PresetFile("<preset name=\"g\"/>");
  // The staged files are named "0" and "1". Each item's "srcpath" names its staged file and "path"
  // the place it is restored to, so the two can differ.
  WriteAll(documents + "/staging/0", good);
  WriteAll(documents + "/staging/1", good);
  YXMLItem definition(Text("PresetBackup"));
  // The path that leaves the data folder comes first, so the second file being restored proves
  // that the refusal skips one item and not the rest.
  const char* paths[] = {"../evil.presets", "Good.presets"};
  for (int i = 0; i < 2; ++i) {
    YXMLItem& item = definition.AppendSubitem(Text("file"));
    item.SetAttribute(YHashedName(Text("path")), YVariant(Text(paths[i])));
    item.SetAttribute(YHashedName(Text("srcpath")), YVariant(Text(std::to_string(i))));
  }
  {
    YFileStream out(Text(documents + "/bad.presetbackup"), YFileStream::kOpenWrite | YFileStream::kOpenCreate);
    YLargeResourceFileSource sources;
    YLargeResourceLibrary::Write(Text(documents + "/staging"), definition, out, sources,
                                 YLargeResourceLibrary::kCompressFiles | YLargeResourceLibrary::kCompressDefinition);
    out.Close();
  }
  Choose(kRestoreWindowTitle, documents, "bad.presetbackup");
  const std::vector<std::string> log = Run(&RestoreAllPresets, {"yes"});
  ASSERT_EQ(log.size(), 2u);
  // Errors come before the processed files, and the count covers just what was restored: 1 of the
  // 2 items.
  EXPECT_EQ(log[1].rfind("viewer: Restore from backup: There have been errors:\n\nSkipped unsafe path "
                         "\"../evil.presets\".\n\nProcessed 1 preset files:\n\nGood.presets",
                         0),
            0u)
      << log[1];
  EXPECT_EQ(ReadAll(data + "/Good.presets"), good);
  // Checks the very place the path would have resolved to, one level above the data folder.
  EXPECT_FALSE(fs::exists(fs::path(data).parent_path() / "evil.presets"));
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);
}

TEST_F(YPresetsWindowActionsTest, TheCursorComesBackAfterFailuresAndCancelsAndCancelsWriteNothing) {
  Open();
  const auto before = ReadAll(StorePath());
  // A backup whose archive cannot be created fails inside the core.
  fs::create_directories(documents + "/locked");
  // This only queues the steps. The folder becomes read-only below, just for the time the backup
  // runs.
  Choose(kBackupWindowTitle, documents + "/locked", "all");
  std::vector<std::string> log;
  {
    const core_test::YReadOnlyFolder readOnly(documents + "/locked");
    log = Run(&BackupAllPresets);
  }
  ASSERT_EQ(log.size(), 1u);
  // The wording of the error is left open; what matters is that there is one entry and that it
  // does not report success.
  EXPECT_EQ(log[0].find("Backup has been successful"), std::string::npos) << log[0];
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);

  // A restore of a file that is no archive fails inside the core; the window shows the store again.
  WriteAll(documents + "/junk.presetbackup", "no archive at all");
  Choose(kRestoreWindowTitle, documents, "junk.presetbackup");
  log = Run(&RestoreAllPresets, {"yes"});
  // The question comes before the file is read, so a broken archive shows up as a second entry.
  // That entry is an error and not the report viewer.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].find("viewer:"), std::string::npos) << log[1];
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);
  EXPECT_EQ(TopFolders(), "Alpha,Empty");

  // Cancelled windows and a "No" change nothing.
  Choose(kBackupWindowTitle, documents, "cancelled", true);
  EXPECT_TRUE(Run(&BackupAllPresets).empty());
  Choose(kRestoreWindowTitle, documents, "junk.presetbackup", true);
  EXPECT_TRUE(Run(&RestoreAllPresets).empty());
  Choose(kRestoreWindowTitle, documents, "junk.presetbackup");
  // One entry means the question alone. The junk file would have brought an error if the restore
  // had gone on after "no".
  EXPECT_EQ(Run(&RestoreAllPresets, {"no"}).size(), 1u);
  EXPECT_FALSE(fs::exists(documents + "/cancelled.presetbackup"));
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);
  // Covers the whole test at once, since nothing took the count before: neither the failures nor
  // the cancels wrote the store's file.
  EXPECT_EQ(writes->Take(), 0);
  EXPECT_EQ(ReadAll(StorePath()), before);
}

// ---- export, import and authors ----

TEST_F(YPresetsWindowActionsTest, ExportThenImportReplacesOrAddsTheFolderWithItsSubFoldersAndPrefix) {
  Open();
  Select("Alpha");
  Choose(kExportWindowTitle, documents, "alpha");
  // Exporting succeeds silently, without any message, and leaves the store's file alone.
  EXPECT_TRUE(Run(&ExportPresetFolder).empty());
  EXPECT_EQ(writes->Take(), 0);

  Select("Empty");
  Choose(kImportWindowTitle, documents, "alpha.ypresets", false, [](YFileSelectionWindow& files) {
    // The import window carries an extra field in its custom panel. It is found by its control
    // name, while the caption is checked separately.
    auto* info = dynamic_cast<YEdit*>(YModalScript::FindControl(files.GetCustomPanel(), kImportInfoFieldName));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetTitle().ToUTF8(), kImportInfoFieldCaption);
  });
  // In this prompt "2" replaces the folder's contents, "1" adds to them and "3" cancels.
  std::vector<std::string> log = Run(&ImportPresetFolder, {"2"});
  EXPECT_EQ(log, (std::vector<std::string>{std::string("choice: ") + kImportQuestion,
                                           "message: The contents have been replaced with 5 new presets."}));
  EXPECT_EQ(writes->Take(), 1);
  // The content of "Alpha" lands directly in "Empty", without another "Alpha" level around it.
  // Both trees are temporaries that last until the comparison is done.
  EXPECT_EQ(Children(*Folder(*Stored(), "Empty")), Children(*Folder(*Stored(), "Alpha")));
  EXPECT_EQ(TopFolders(), "Alpha,Empty");

  // Added next to them, with the typed text before each preset's information.
  Select("Empty");
  Choose(kImportWindowTitle, documents, "alpha.ypresets", false, [](YFileSelectionWindow& files) {
    dynamic_cast<YEdit*>(YModalScript::FindControl(files.GetCustomPanel(), kImportInfoFieldName))
        ->SetText(Text("Pack: "));
  });
  log = Run(&ImportPresetFolder, {"1"});
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "message: 5 new presets have been added.");
  EXPECT_EQ(writes->Take(), 1);
  std::unique_ptr<YXMLItem> stored = Stored();
  // The folder lives in the tree held by stored, so that tree must be kept in a variable for as
  // long as the folder is walked.
  YXMLItem& empty = *Folder(*stored, "Empty");
  int32_t prefixed = 0;
  for (YXMLItem* p = &empty; p != nullptr; p = YXMLItem::NextInTree(p, &empty))
    if (p->GetName().ToUTF8() == "preset" && Attribute(p, "info").rfind("Pack:", 0) == 0) ++prefixed;
  // Five of ten: the presets from the first import have no prefix. The five include "Zed", which
  // had no information before, so the typed text also applies where there is nothing to put it in
  // front of.
  EXPECT_EQ(prefixed, 5);
  EXPECT_EQ(empty.CountSubitemsRecursive(Text("preset")), 10);

  // "Cancel", a cancelled window and a file of another kind change nothing.
  Select("Alpha");
  Choose(kImportWindowTitle, documents, "alpha.ypresets");
  EXPECT_EQ(Run(&ImportPresetFolder, {"3"}).size(), 1u);
  Choose(kImportWindowTitle, documents, "alpha.ypresets", true);
  EXPECT_TRUE(Run(&ImportPresetFolder).empty());
  Choose(kExportWindowTitle, documents, "none", true);
  EXPECT_TRUE(Run(&ExportPresetFolder).empty());
  WriteAll(documents + "/other.ypresets", "plain text");
  Choose(kImportWindowTitle, documents, "other.ypresets");
  // An answer is supplied but no choice is logged: the file's content is checked before the user
  // is asked how to import it.
  EXPECT_EQ(Run(&ImportPresetFolder, {"2"}), std::vector<std::string>{"message: The file does not contain presets."});
  EXPECT_EQ(writes->Take(), 0);
  EXPECT_EQ(Children(*Folder(*Stored(), "Alpha")), "Zed,A2,[Inner:I1],A1,A3");
  EXPECT_FALSE(fs::exists(documents + "/none.ypresets"));
}

TEST_F(YPresetsWindowActionsTest, ImportAllTakesTheReadableFilesAndReportsTheOthers) {
  const std::string dir = documents + "/many";
  // Two readable files, one of them in a sub-folder, and one that is no preset file. So both the
  // search through sub-folders and going on after an error are tested.
  WriteAll(dir + "/pads.ypresets", "<Directory Name=\"Pads\"><preset name=\"P1\"/><preset name=\"P2\"/></Directory>");
  WriteAll(dir + "/sub/keys.ypresets", "<Directory Name=\"Keys\"><preset name=\"K1\"/></Directory>");
  WriteAll(dir + "/broken.ypresets", "not a preset file");
  Open();
  Select("Empty");
  const auto choose = [&](const char* answer) {
    // Selects the folder in the picker and then presses the given button, so "Cancel" too is
    // tested with a valid folder selected. The references are still good when the step runs,
    // within the test itself.
    script.When(kImportAllWindowTitle)
        .Expect([&](YControl& shown) { dynamic_cast<YPathPickerWindow&>(shown).GetTree().SelectPath(Text(dir), false); })
        .Click(answer);
  };
  choose("Cancel");
  EXPECT_TRUE(Run(&ImportAllPresetFiles).empty());
  EXPECT_EQ(writes->Take(), 0);

  choose("Ok");
  const std::vector<std::string> log = Run(&ImportAllPresetFiles);
  // The broken file gets its own message, and the closing sum counts the others: 2 presets from
  // "Pads" and 1 from "Keys" make 3.
  EXPECT_EQ(log, (std::vector<std::string>{"message: The file does not contain presets.",
                                           "message: 3 new presets have been added."}));
  // One write for the whole import, not one for each file.
  EXPECT_EQ(writes->Take(), 1);
  std::unique_ptr<YXMLItem> stored = Stored();
  EXPECT_EQ(Folder(*stored, "Empty")->CountSubitemsRecursive(Text("preset")), 3);
}

TEST_F(YPresetsWindowActionsTest, TheAuthorsReportCountsEachAuthorOfTheFolder) {
  Open();
  Select("");
  // The root covers its sub-folders: 6 in total, with "Init" and "Zed" undefined. "Author: Ann"
  // and "author: ann" count as the same author, which gives Ann 2.
  EXPECT_EQ(Run(&ShowPresetAuthors),
            std::vector<std::string>{"message: Total: 6\nUndefined: 2\n\nAnn: 2\nBob: 1\nCid: 1"});
  // Limited to the current folder: "Inner" holds one preset, so Ann and Bob disappear from the
  // list and the undefined count is shown as 0.
  Select("Inner");
  EXPECT_EQ(Run(&ShowPresetAuthors), std::vector<std::string>{"message: Total: 1\nUndefined: 0\n\nCid: 1"});
  EXPECT_EQ(writes->Take(), 0);
}

}  // namespace presets_window_actions_test
