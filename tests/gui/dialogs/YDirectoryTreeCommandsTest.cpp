// YDirectoryTree's command buttons and favourites on temporary trees, answered through the modal
// script: create, rename, delete, the shortcut strip, the drives menu and the favourites file, and
// rows of both menus picked with the pointer while the menu is open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/text/YFormattedText.h"
#include "support/YTempDataFolders.h"

namespace {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

// Keeps both events in one string in the order they ran, so a single comparison checks which
// events came, how many and in what sequence: a root change followed by a selection reads
// "change,sel".
class YCommandEventLog : public YEventReceiver {
 public:
  explicit YCommandEventLog(YDirectoryTree& tree) {
    tree.ListChanged.AddCallback(this, &YCommandEventLog::OnSelected);
    tree.Changed.AddCallback(this, &YCommandEventLog::OnChanged);
  }
  // Disconnects while log still exists; left to the base class, a callback could arrive after the
  // string was gone.
  ~YCommandEventLog() override { DisconnectAll(); }
  void OnSelected(const YControlArgs&) { log += log.empty() ? "sel" : ",sel"; }
  void OnChanged(const YControlArgs&) { log += log.empty() ? "change" : ",change"; }
  std::string log;
};

// The paragraphs' texts of a document, '|' between them.
std::string CommandDocumentText(const YFormattedTextItem& item) {
  if (const auto* paragraph = dynamic_cast<const YFormattedTextParagraph*>(&item)) return paragraph->GetText().ToUTF8();
  std::string text;
  if (const auto* block = dynamic_cast<const YFormattedTextBlock*>(&item)) {
    for (int32_t i = 0; i < block->GetChildCount(); ++i) {
      const std::string part = CommandDocumentText(block->GetChild(i));
      // Children that are empty or hold only spaces are dropped, so spacing paragraphs leave no
      // empty fields: "a", "  " and "b" give "a|b".
      if (part.find_first_not_of(' ') != std::string::npos) text += (text.empty() ? "" : "|") + part;
    }
  }
  return text;
}

// What a caption shows: its document's text, else its text.
std::string CommandCaptionText(const YCaptionRef& caption) {
  // The document is asked for first; the plain text is used just when the caption has none.
  if (caption.Get().GetRichText() != nullptr) return CommandDocumentText(*caption.Get().GetRichText());
  return caption.GetText().ToUTF8();
}

// A null control and one without a caption both give "?", since dynamic_cast passes null through.
// That keeps a missing control apart from an empty caption.
std::string CommandCaptionText(const YControl* control) {
  const auto* captioned = dynamic_cast<const YCaptionControl*>(control);
  return captioned != nullptr ? CommandCaptionText(captioned->GetCaptionRef()) : std::string("?");
}

// The body of a shown box.
std::string CommandBoxBody(YControl& box) {
  YControl* info = YModalScript::FindControl(box, "Info");
  return info != nullptr ? CommandCaptionText(info) : std::string("?");
}

// Read in binary so the result can be compared byte for byte with what a test wrote. A file that
// can't be opened gives an empty string.
std::string CommandFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A test queues its answers in script_ first and then calls the tree's handler. The dialogs are
// answered while the handler runs, so files, selection and box texts can be checked as soon as it
// returns. Posted events still need Events().
class YDirectoryTreeCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    // The home folders must exist because the table below points at them. tree/a is the folder
    // most rooted tests work on, and tree/keep is the name already taken in the rename test.
    for (const char* d : {"home/Desktop", "home/Documents", "home/Downloads", "tree/a", "tree/keep"})
      fs::create_directories(Disk(d));
    // Starts from the table as read, so entries not replaced below keep their values.
    YFile::SpecialFolderTable table = YFile::ReadSpecialFolders();
    table.entries[YFile::kFolderCommonData] = YString::FromUTF8(folders_.dir + "/common");
    table.entries[YFile::kFolderUserData] = YString::FromUTF8(folders_.dir + "/user");
    table.entries[YFile::kFolderPrivateTemp] = YString::FromUTF8(folders_.dir + "/user/!temp");
    table.entries[YFile::kFolderHome] = YString::FromUTF8(Disk("home"));
    table.entries[YFile::kFolderDesktop] = YString::FromUTF8(Disk("home/Desktop"));
    table.entries[YFile::kFolderDocuments] = YString::FromUTF8(Disk("home/Documents"));
    table.entries[YFile::kFolderDownloads] = YString::FromUTF8(Disk("home/Downloads"));
    YFile::OverrideSpecialFolders(&table);
  }
  // Without an argument this is the folder d itself with no slash at its end, which lets the
  // result be compared directly with GetFullPath. The common and user folders lie beside d, not in
  // it.
  std::string Disk(const std::string& relative = std::string()) const {
    return folders_.dir + "/d" + (relative.empty() ? "" : "/" + relative);
  }
  // A tree over root (empty: the whole machine) with its buttons.
  YDirectoryTree& Open(const std::string& root) {
    // The log goes before the tree it is connected to, as its destructor disconnects from that
    // tree's events.
    log_.reset();
    if (tree_ != nullptr) delete tree_;
    // The two flags leave files out of the tree and its rows undecorated.
    tree_ = new YDirectoryTree(&window_.Root(), YString("Tree"), root.empty() ? YString() : YString::FromUTF8(root), false,
                               false);
    tree_->SetSize({300, 300});
    tree_->AddCommandButtons(nullptr, false);
    window_.Layout();
    // Connected once the tree is built and laid out, so the first Events() of a test tells of the
    // test's own actions.
    log_ = std::make_unique<YCommandEventLog>(*tree_);
    return *tree_;
  }
  // The tick runs the posted events before the log is read. Reading also clears it, so each call
  // reports just what came since the last one.
  std::string Events() {
    window_.Tick();
    std::string events = log_->log;
    log_->log.clear();
    return events;
  }
  // Drains the log as well: the "sel" of this preparation must not show up in the events a test
  // checks afterwards.
  void Select(const std::string& path) {
    tree_->SelectPath(YString::FromUTF8(path), false);
    Events();
  }
  // With no current node, GetFullPath gives the root's path, so this alone can't tell an absent
  // selection from a selected root.
  std::string Current() const { return tree_->GetFullPath(tree_->GetCurrentNode()).ToUTF8(); }
  // The second field is the button clicked. The shortcut tests pass one found by its name; create,
  // rename and delete are called without one.
  static YControlClickArgs Click(YControl* control = nullptr) { return {nullptr, control, 0, 0, 0, 0}; }
  // Typed into the name dialog; with box, the body of the box that follows.
  std::string Create(const std::string& typed, const char* box = nullptr) {
    // Steps are queued in the order the windows appear: the name dialog, then the box if one is
    // expected. Both must be in place before the handler is called.
    script_.When("EditDialog").Type("Editor", typed).Click("Ok");
    std::string* body = box != nullptr ? ExpectBox(box) : nullptr;
    tree_->OnCreateDirectory(Click());
    return body != nullptr ? *body : std::string();
  }
  // Works like Create; without box no second step is queued and the result is an empty string.
  std::string Rename(const std::string& typed, const char* box = nullptr) {
    script_.When("EditDialog").Type("Editor", typed).Click("Ok");
    std::string* body = box != nullptr ? ExpectBox(box) : nullptr;
    tree_->OnRenameDirectory(Click());
    return body != nullptr ? *body : std::string();
  }
  // The body of the next box titled title, closed with its first button.
  std::string* ExpectBox(const char* title) {
    // Shared by boxes_ and the script's step, so the returned pointer stays valid until the
    // fixture goes, even after the step has run. The string is empty until the box has been shown.
    auto body = std::make_shared<std::string>();
    boxes_.push_back(body);
    // The body is read before the click, while the box and its controls still exist.
    script_.When(title).Expect([body](YControl& box) { *body = CommandBoxBody(box); }).Click("Button0");
    return body.get();
  }
  // The texts of the favourites menu last opened.
  std::vector<std::string> MenuRows() const {
    std::vector<std::string> rows;
    YPopupMenu* menu = tree_->GetPopupMenu();
    // With no menu the loop doesn't run and the list is empty.
    for (int32_t i = 0; menu != nullptr && i < menu->GetItemCount(); ++i) {
      const YMenuItem& row = menu->GetMenuItem(i);
      // The value is what OnFavouriteChosen takes: a favourite's index from 0, or one of the two
      // command numbers, as in "Add selected directory to favourites=10000".
      rows.push_back(CommandCaptionText(row.GetOwnCaption()) + "=" + std::to_string(row.GetValue()));
    }
    return rows;
  }
  std::vector<std::string> FileRows() const {
    YXMLItem tree;
    std::vector<std::string> rows;
    // A missing file counts as no favourites, so an empty result doesn't tell whether the file
    // exists.
    if (!fs::exists(tree_->GetFavouritesPath().ToUTF8())) return rows;
    // A file that loads only in part fails the test here instead of passing as a shorter list.
    EXPECT_TRUE(tree.LoadFromFile(YDirectoryTree::GetFavouritesPath()).IsComplete());
    for (YXMLItem* item = tree.GetFirstSubitem(); item != nullptr; item = item->GetNext())
      rows.push_back(item->GetName().ToUTF8() + ":" + item->GetValue().ToString().ToUTF8());
    return rows;
  }

  // Members are destroyed in reverse order, so this order matters: the log goes before the window
  // that holds the tree, the script before the back end it was given, and the temporary folders
  // last.
  test_support::YTempDataFolders folders_;
  YControlTestWindow window_{{400, 400}};
  YModalScript script_{window_.BackEnd()};
  YDirectoryTree* tree_ = nullptr;
  std::unique_ptr<YCommandEventLog> log_;
  std::vector<std::shared_ptr<std::string>> boxes_;
};

TEST_F(YDirectoryTreeCommandsTest, ButtonsOfWholeMachineAndOfRootedTree) {
  // Lists the buttons in child order, so the comparisons below check their sequence as well as
  // their presence.
  auto names = [](YDirectoryTree& tree) {
    std::string text;
    for (YControl* child : tree.GetChildren())
      if (dynamic_cast<YButton*>(child) != nullptr) text += (text.empty() ? "" : ",") + child->GetName().ToUTF8();
    return text;
  };
  EXPECT_EQ(names(Open("")), "create,rename,delete,Root,Home,Desktop,Documents,Downloads,Drives,Favourites");
  auto* drives = dynamic_cast<YButton*>(YModalScript::FindControl(*tree_, "Drives"));
  ASSERT_NE(drives, nullptr);
  EXPECT_EQ(drives->GetCaptionRef().Get().GetPictureNumber(), YDirectoryTree::kDriveIcon);
  EXPECT_EQ(drives->GetCaptionRef().Get().GetPicturePosition(), kPictureAbove);
  EXPECT_EQ(drives->GetBackgroundColor(), 0xFF007F1Bu);
  EXPECT_FALSE(drives->HasFlag(YControlFlag::TabStop));
  // Open deletes the previous tree, so drives must not be used from here on. A tree over one
  // folder gets the three commands but no shortcuts, drives or favourites.
  EXPECT_EQ(names(Open(Disk("tree"))), "create,rename,delete");
}

TEST_F(YDirectoryTreeCommandsTest, CreateBelowSelection) {
  Open(Disk("tree"));
  Select(Disk("tree/a"));
  // One entry may name several levels: b and c are both created, and the selection moves to the
  // deepest.
  Create("b/c");
  EXPECT_TRUE(fs::is_directory(Disk("tree/a/b/c")));
  EXPECT_EQ(Current(), Disk("tree/a/b/c"));
  EXPECT_EQ(Events(), "sel");
  Select(Disk("tree"));
  // Blanks around the name are cut off, so the folder is "x".
  Create(" x ");
  EXPECT_TRUE(fs::is_directory(Disk("tree/x")));
  EXPECT_EQ(Current(), Disk("tree/x"));
  // Only blanks: the dialog closes with Ok, no box is expected and the selection stays.
  Create("   ");
  EXPECT_EQ(Current(), Disk("tree/x"));
  EXPECT_EQ(script_.GetPendingStepCount(), 0u);
}

TEST_F(YDirectoryTreeCommandsTest, CreateFailureSelectsDeepestExisting) {
  Open(Disk("tree"));
  // The stream is a temporary and closes at the end of the statement, so the file is on disk
  // before the create. Being a regular file, it can't take "sub" below it.
  std::ofstream(Disk("tree/a/file")) << "x";
  Select(Disk("tree/a"));
  const std::string body = Create("file/sub", "Error");
  EXPECT_NE(body.find("Could not create path"), std::string::npos) << body;
  // file exists but is no directory, so the deepest directory on the way is a.
  EXPECT_EQ(Current(), Disk("tree/a"));
}

TEST_F(YDirectoryTreeCommandsTest, UnsafeNamesAreRefused) {
  Open(Disk("tree"));
  Select(Disk("tree/a"));
  // A leading "..", an absolute path, a climb hidden behind a valid first name, and a "." step.
  // The message must repeat the name exactly as typed.
  for (const char* name : {"../x", "/x", "a/../../x", "./x"}) {
    EXPECT_EQ(Create(name, "Error"), "Invalid path \"" + std::string(name) + "\".");
  }
  // Rename takes a single name, so even "x/y", a form that Create accepts, is refused.
  for (const char* name : {"x/y", ".."}) {
    EXPECT_EQ(Rename(name, "Error"), "Invalid path \"" + std::string(name) + "\".");
  }
  EXPECT_FALSE(fs::exists(folders_.dir + "/d/x"));
  EXPECT_FALSE(fs::exists(Disk("x")));
  EXPECT_FALSE(fs::exists(Disk("tree/a/x")));
  EXPECT_TRUE(fs::is_directory(Disk("tree/a")));
  EXPECT_EQ(script_.GetPendingStepCount(), 0u);
}

TEST_F(YDirectoryTreeCommandsTest, Rename) {
  Open(Disk("tree"));
  Select(Disk("tree/a"));
  // The unchanged name is no error: no box is expected, and one selection event still follows.
  Rename("a");
  EXPECT_TRUE(fs::is_directory(Disk("tree/a")));
  EXPECT_EQ(Events(), "sel");
  // keep exists and is empty. A plain POSIX rename could put a in its place, so the test wants the
  // error box and a still where it was.
  const std::string body = Rename("keep", "Error");
  EXPECT_NE(body.find("Could not rename file"), std::string::npos) << body;
  EXPECT_TRUE(fs::is_directory(Disk("tree/a")));
  // A node below a rooted tree holds just its own name; GetFullPath puts the whole path together.
  EXPECT_EQ(tree_->GetCurrentNode()->path.ToUTF8(), "a");
  Rename(" b ");
  EXPECT_TRUE(fs::is_directory(Disk("tree/b")));
  EXPECT_EQ(Current(), Disk("tree/b"));
}

TEST_F(YDirectoryTreeCommandsTest, DeleteAsksWithNameInRed) {
  // The ampersand and angle brackets would be taken for markup if the name went into the box's
  // text unescaped.
  fs::create_directories(Disk("tree/a&b <cred>/inner"));
  fs::create_directories(Disk("target"));
  // A link to a folder outside the branch: deleting must remove the link and leave its target
  // alone.
  fs::create_directory_symlink(Disk("target"), Disk("tree/a&b <cred>/link"));
  Open(Disk("tree"));
  Select(Disk("tree/a&b <cred>"));
  std::string asked;
  script_.When("Question").Expect([&](YControl& box) { asked = CommandBoxBody(box); }).Click("No");
  tree_->OnDeleteDirectory(Click());
  // Three paragraphs, joined by '|', with the name alone in the middle one and every character
  // intact.
  EXPECT_EQ(asked, "Are you sure you want to delete directory|a&b <cred>|and all subdirectories?");
  EXPECT_TRUE(fs::is_directory(Disk("tree/a&b <cred>/inner")));
  script_.When("Question").Click("Yes");
  tree_->OnDeleteDirectory(Click());
  EXPECT_FALSE(fs::exists(Disk("tree/a&b <cred>")));
  EXPECT_TRUE(fs::is_directory(Disk("target")));
  // With false, FindNode returns null unless the whole path is found; with true it would settle
  // for the deepest node on the way.
  EXPECT_EQ(tree_->FindNode(YString("a&b <cred>"), false), nullptr);
  // One event for the two calls: answering "No" posts nothing.
  EXPECT_EQ(Events(), "sel");
}

TEST_F(YDirectoryTreeCommandsTest, DeleteRefusesTopLevelAndSpecialFolders) {
  Open("");
  // The home folder and three special folders in it, then two folders above them, whose removal
  // would take the special ones along.
  const std::vector<std::string> refused = {Disk("home"), Disk("home/Documents"), Disk("home/Desktop"),
                                            Disk("home/Downloads"), Disk(), folders_.dir};
  for (const std::string& path : refused) {
    tree_->SetRootPath(YString(), false, false);
    tree_->SelectPath(YString::FromUTF8(path), false);
    // Deleting acts on the current node and the question is answered with "Yes", so the test must
    // stop here if another folder is selected.
    ASSERT_EQ(Current(), path);
    // The question still comes first; the refusal follows only after "Yes".
    script_.When("Question").Click("Yes");
    std::string* body = ExpectBox("Error");
    tree_->OnDeleteDirectory(Click());
    EXPECT_NE(body->find("Could not remove directory \"" + path + "\"."), std::string::npos) << *body;
    EXPECT_TRUE(fs::is_directory(path));
  }
  // The root row: the whole machine.
  tree_->SetRootPath(YString(), false, false);
  // An empty path selects the root row.
  tree_->SelectPath(YString(), false);
  Events();
  ASSERT_EQ(tree_->GetCurrentNode(), tree_->GetRoot());
  script_.When("Question").Click("Yes");
  ExpectBox("Error");
  tree_->OnDeleteDirectory(Click());
  EXPECT_TRUE(fs::is_directory(Disk("home/Documents")));
  EXPECT_EQ(script_.GetPendingStepCount(), 0u);
}

TEST_F(YDirectoryTreeCommandsTest, ShortcutsAndDrives) {
  Open("");
  tree_->OnShortcut(Click(YModalScript::FindControl(*tree_, "Home")));
  EXPECT_EQ(tree_->GetRootPath().ToUTF8(), Disk("home"));
  // A shortcut to a folder shows that folder's path as the root caption, while the whole machine
  // shows "Root", as checked at the end.
  EXPECT_EQ(tree_->GetRootCaption().GetText().ToUTF8(), Disk("home"));
  EXPECT_EQ(tree_->GetCurrentNode(), tree_->GetRoot());
  EXPECT_EQ(Events(), "change,sel");
  tree_->OnDrivesMenu(Click());
  ASSERT_NE(tree_->GetPopupMenu(), nullptr);
  // The drives depend on the machine, so the row of /tmp is looked up instead of assumed.
  int32_t tmp = -1;
  for (int32_t i = 0; i < tree_->GetMenuPaths().Count(); ++i)
    if (tree_->GetMenuPaths()[i] == YString("/tmp")) tmp = i;
  ASSERT_GE(tmp, 0);
  // A menu row and its path share one index, which is also what OnDriveChosen takes.
  EXPECT_EQ(CommandCaptionText(tree_->GetPopupMenu()->GetMenuItem(tmp).GetOwnCaption()), "/tmp");
  tree_->OnDriveChosen(tmp);
  EXPECT_EQ(tree_->GetRootPath().ToUTF8(), "/tmp");
  EXPECT_EQ(Events(), "change,sel");
  tree_->OnShortcut(Click(YModalScript::FindControl(*tree_, "Root")));
  EXPECT_EQ(tree_->GetRootPath().ToUTF8(), "");
  EXPECT_EQ(tree_->GetRootCaption().GetText().ToUTF8(), "Root");
}

TEST_F(YDirectoryTreeCommandsTest, FavouritesMenuAndFile) {
  Open("");
  tree_->OnFavouritesMenu(Click());
  // Without favourites the menu holds only the two commands. Their numbers start at 10000, well
  // clear of the favourites' indexes, which start at 0.
  EXPECT_EQ(MenuRows(), (std::vector<std::string>{"Add selected directory to favourites=10000",
                                                  "Remove selected directory from favourites=10001"}));
  fs::create_directories(Disk("m/Samples"));
  fs::create_directories(Disk("c/Audio"));
  Select(Disk("m/Samples"));
  tree_->OnFavouriteChosen(YDirectoryTree::kAddFavourite);
  EXPECT_EQ(FileRows(), (std::vector<std::string>{"Path:" + Disk("m/Samples")}));
  Select(Disk("c/Audio"));
  tree_->OnFavouritesMenu(Click());
  tree_->OnFavouriteChosen(YDirectoryTree::kAddFavourite);
  // The file keeps the order in which they were added, while the menu below lists c/Audio first.
  EXPECT_EQ(FileRows(), (std::vector<std::string>{"Path:" + Disk("m/Samples"), "Path:" + Disk("c/Audio")}));
  tree_->OnFavouritesMenu(Click());
  const std::vector<std::string> rows = MenuRows();
  // Two favourites and two commands make four; one further row appears as soon as there is a
  // favourite. The menu has 2 rows with none, 4 with one and 5 with two.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], Disk("c/Audio") + "=0");
  EXPECT_EQ(rows[1], Disk("m/Samples") + "=1");
  // Already there.
  std::string* body = ExpectBox("Information");
  tree_->OnFavouriteChosen(YDirectoryTree::kAddFavourite);
  EXPECT_EQ(*body, "Directory '" + Disk("c/Audio") + "' already is in the Favourites.");
  // Not there.
  Select(Disk("home"));
  body = ExpectBox("Information");
  tree_->OnFavouriteChosen(YDirectoryTree::kRemoveFavourite);
  EXPECT_EQ(*body, "Directory '" + Disk("home") + "' is not present in the Favourites.");
  // An existing favourite while a drive is the root.
  tree_->SetRootPath(YString("/tmp"), false, true);
  Events();
  // Index 1 is m/Samples, as in the rows checked above.
  tree_->OnFavouriteChosen(1);
  EXPECT_EQ(tree_->GetRootCaption().GetText().ToUTF8(), "Root");
  EXPECT_EQ(Current(), Disk("m/Samples"));
  // Going back to the whole machine gives "change,sel"; selecting the favourite's folder adds the
  // second "sel".
  EXPECT_EQ(Events(), "change,sel,sel");
  // A deleted favourite: "No" keeps it.
  fs::remove(Disk("c/Audio"));
  std::string asked;
  script_.When("Question").Expect([&](YControl& box) { asked = CommandBoxBody(box); }).Click("No");
  tree_->OnFavouriteChosen(0);
  EXPECT_EQ(asked, "Directory '" + Disk("c/Audio") + "' doesn't exist. Do you want to remove it from the favourites?");
  EXPECT_EQ(FileRows().size(), 2u);
  script_.When("Question").Click("Yes");
  tree_->OnFavouriteChosen(0);
  EXPECT_EQ(FileRows(), (std::vector<std::string>{"Path:" + Disk("m/Samples")}));
  // Remove the selected one.
  tree_->OnFavouriteChosen(YDirectoryTree::kRemoveFavourite);
  EXPECT_TRUE(FileRows().empty());
  EXPECT_EQ(script_.GetPendingStepCount(), 0u);
}

// Both menus as a user works them: the menu open over the tree, a row clicked with the pointer in
// the menu's own window; the menu's closing hands the row to the tree.
TEST_F(YDirectoryTreeCommandsTest, ARowPickedInTheOpenMenuReachesTheTree) {
  Open("");
  fs::create_directories(Disk("m/Samples"));
  Select(Disk("m/Samples"));
  tree_->OnFavouriteChosen(YDirectoryTree::kAddFavourite);
  Select(Disk("home"));
  // A failed ASSERT leaves just this lambda, not the test, so the checks after each call still
  // run. ASSERT also requires the lambda to return void.
  const auto pickRow = [&](int32_t row) {
    YPopupMenu* menu = tree_->GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->HasFlag(YControlFlag::WindowOpen)) << "the menu is open";
    const YRect cell = menu->GetItemRect(row);
    ASSERT_LE(cell.left, cell.right) << row;
    const YPoint origin = menu->GetWindowOrigin();
    // The row's rectangle is relative to the menu's window, so the window's origin is added. With
    // origin (100, 50) and a cell from 0 to 99 across and 20 to 39 down, the middle is (149, 79).
    const YPoint middle{origin.x + (cell.left + cell.right) / 2, origin.y + (cell.top + cell.bottom) / 2};
    const uint64_t handle = menu->GetWindowSystem()->GetNativeHandle(*menu);
    ASSERT_NE(handle, 0u);
    YControlTestWindow::Advance(600);  // past the double-click time: two picks stay two clicks
    window_.BackEnd().InjectMove(handle, middle);
    window_.BackEnd().InjectButton(handle, YMouseButton::Left, true, middle);
    window_.BackEnd().InjectButton(handle, YMouseButton::Left, false, middle);
    // The pick reaches the tree during these ticks; the caller checks the root path right after.
    window_.Tick(2);
  };

  tree_->OnDrivesMenu(Click(YModalScript::FindControl(*tree_, "Drives")));
  int32_t tmp = -1;
  for (int32_t i = 0; i < tree_->GetMenuPaths().Count(); ++i)
    if (tree_->GetMenuPaths()[i] == YString("/tmp")) tmp = i;
  ASSERT_GE(tmp, 0);
  pickRow(tmp);
  EXPECT_EQ(tree_->GetRootPath().ToUTF8(), "/tmp");
  EXPECT_EQ(Events(), "change,sel");

  tree_->OnFavouritesMenu(Click(YModalScript::FindControl(*tree_, "Favourites")));
  ASSERT_EQ(MenuRows().size(), 4u);
  EXPECT_EQ(MenuRows()[0], Disk("m/Samples") + "=0");
  // /tmp is still the root from the first pick, so this one must also bring the whole machine
  // back.
  pickRow(0);
  EXPECT_EQ(tree_->GetRootCaption().GetText().ToUTF8(), "Root");
  EXPECT_EQ(Current(), Disk("m/Samples"));
  EXPECT_EQ(script_.GetPendingStepCount(), 0u);
}

TEST_F(YDirectoryTreeCommandsTest, DamagedFavouritesFileKeepsItsBytes) {
  Open(Disk("tree"));
  const std::string path = YDirectoryTree::GetFavouritesPath().ToUTF8();
  // The folder of the favourites file may not exist yet, and an output stream doesn't create it.
  fs::create_directories(fs::path(path).parent_path());
  // Ends in the middle of a tag, so loading can't complete, although the first entry is whole.
  const std::string damaged = "<FavouritePaths><Path>/keep</Path><Pa";
  std::ofstream(path, std::ios::binary) << damaged;
  tree_->OnFavouritesMenu(Click());
  // Just the two commands: the readable first entry is not offered as a favourite.
  EXPECT_EQ(MenuRows().size(), 2u);
  ExpectBox("Error");
  tree_->OnFavouriteChosen(YDirectoryTree::kAddFavourite);
  ExpectBox("Error");
  tree_->OnFavouriteChosen(YDirectoryTree::kRemoveFavourite);
  // Neither command may write after a failed load, since saving a partial list would lose what the
  // file still holds.
  EXPECT_EQ(CommandFileBytes(path), damaged);
  EXPECT_EQ(script_.GetPendingStepCount(), 0u);
}

}  // namespace
