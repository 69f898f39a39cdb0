// YFileSelector on temporary folders: the Previous, Random and Next steps and their events, the
// order of a tree selection's callbacks, dropped files, the programmatic moves, the icon decision,
// the filter, the whole-machine root and the help.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/YFileFilter.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YRandom.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"

namespace {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

// What the selector tells its owners, in order; at the directory change also which folder the
// list holds by then.
class YSelectorEventLog : public YEventReceiver {
 public:
  // Registers this object for the three events. Tests create the log after their preparing moves
  // when those should not count.
  explicit YSelectorEventLog(YFileSelector& selector) : selector_(selector) {
    selector.DirectoryChanged.AddCallback(this, &YSelectorEventLog::OnDirectory);
    selector.Changed.AddCallback(this, &YSelectorEventLog::OnChanged);
    selector.FileActivated.AddCallback(this, &YSelectorEventLog::OnActivated);
  }
  // Removes the callbacks while the object is still whole, so no event can reach a log that is
  // gone.
  ~YSelectorEventLog() override { DisconnectAll(); }
  // Reads the folder from the list at the moment of the call. A list refilled later than the event
  // would put the old folder's name in the log.
  void OnDirectory(const YControlArgs&) {
    log += "directory(" + fs::path(selector_.GetList().GetDirectory().ToUTF8()).filename().string() + ");";
  }
  // The question mark marks an event whose sender is not the selector itself, for example one
  // passed on with the list as its control; the expected texts contain none.
  void OnChanged(const YControlArgs& args) { log += args.control == &selector_ ? "change;" : "change?;"; }
  void OnActivated(const YControlArgs& args) { log += args.control == &selector_ ? "activated;" : "activated?;"; }
  std::string log;

 private:
  YFileSelector& selector_;
};

// Each test gets its own temporary folder, with "data" as the usual root, and creates its
// selectors through Make.
class YFileSelectorTest : public ::testing::Test {
 protected:
  YFileSelectorTest() {
    char pattern[] = "/tmp/corvane-selector-XXXXXX";
    // mkdtemp fills in the X's of the array in place; a constructor cannot use the fatal ASSERT
    // macros, so a failure aborts.
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir_ = pattern;
    // The folders differ in their number of files: Empty has none, One has one, Pair two and Sub
    // three, while "data" itself holds three. Sub also contains the folder Deep, which the list
    // does not count.
    for (const char* d : {"data/Sub/Deep", "data/Empty", "data/Pair", "data/One"})
      fs::create_directories(dir_ + "/" + d);
    for (const char* f : {"data/a.txt", "data/b.wav", "data/c.txt", "data/Sub/x.txt", "data/Sub/y.txt",
                          "data/Sub/z.txt", "data/Pair/1.txt", "data/Pair/2.txt", "data/One/only.txt"})
      std::ofstream(dir_ + "/" + f) << f;
  }
  ~YFileSelectorTest() override {
    std::error_code ignored;
    // The error code keeps file system errors from throwing out of the destructor.
    fs::remove_all(dir_, ignored);
  }
  YString Path(const std::string& relative) const { return YString::FromUTF8(dir_ + "/" + relative); }
  // Creates the selector under the test window's root control and makes it the client. An empty
  // root text is passed on as an empty path and not joined to the temporary folder, which selects
  // the whole machine.
  YFileSelector& Make(uint16_t flags, const YFileFilterList* filter = nullptr, const std::string& root = "data") {
    auto* selector =
        new YFileSelector(&window_.Root(), YString("Browser"), root.empty() ? YString() : Path(root), filter, flags);
    window_.Root().SetClientControl(selector);
    // Layout and a tick come before the selector is returned, so it has its place in the window
    // when a test drops files on it.
    window_.Layout();
    window_.Tick();
    return *selector;
  }
  static YButton& Button(YFileSelector& selector, const char* name) {
    auto* button = dynamic_cast<YButton*>(YModalScript::FindControl(selector, name));
    EXPECT_NE(button, nullptr) << name;
    return *button;
  }
  // Calls the handler directly. Previous and Next share one handler, so the arguments have to
  // carry the right button for it to tell the direction.
  static void Press(YFileSelector& selector, const char* name) {
    YButton& button = Button(selector, name);
    const YControlClickArgs args{nullptr, &button, 0, 0, 0, 0};
    if (std::string(name) == "Random")
      selector.OnRandom(args);
    else
      selector.OnPreviousNext(args);
  }
  // Files dropped from the desktop over the middle of the window.
  void Drop(std::vector<YString> files) {
    // The pointer is moved to the drop point first; the ticks afterwards let the drop and anything
    // it posts be handled before the test reads the result.
    window_.Move(250, 150);
    window_.BackEnd().InjectDroppedFiles(window_.Handle(), {250, 150}, std::move(files));
    window_.Tick(3);
  }
  // The current folder relative to the root, so the root itself gives an empty text.
  static std::string Current(const YFileSelector& selector) {
    return GetNodeRelativePath(selector.GetTree().GetCurrentNode()).ToUTF8();
  }

  std::string dir_;
  YControlTestWindow window_{{500, 300}};
};

// The caption and navigation flags are both set, so the titles of tree and list can be checked
// along with the three buttons.
TEST_F(YFileSelectorTest, TheButtonsAreBuiltAboveTheListWithTheirIconsAndSteps) {
  YFileSelector& selector = Make(YFileSelector::kNavigationButtons | YFileSelector::kCaptions);
  EXPECT_EQ(selector.GetTree().GetName().ToUTF8(), "DirectoryTree");
  EXPECT_EQ(selector.GetList().GetName().ToUTF8(), "FileList");
  ASSERT_NE(selector.GetSplitter(), nullptr);
  EXPECT_EQ(selector.GetTree().GetParent(), static_cast<YControl*>(selector.GetSplitter()));
  EXPECT_EQ(selector.GetTree().GetTitle().ToUTF8(), "Directory tree");
  EXPECT_EQ(selector.GetList().GetTitle().ToUTF8(), "Available files");
  const struct {
    const char* name;
    int32_t icon;
  } kButtons[] = {{"Previous", 9}, {"Random", 112}, {"Next", 8}};
  for (const auto& expected : kButtons) {
    YButton& button = Button(selector, expected.name);
    // The buttons are children of the list and not of the selector, although the search starts
    // from the selector.
    EXPECT_EQ(button.GetParent(), &selector.GetList());
    EXPECT_EQ(button.GetCaptionRef().Get().GetPictureNumber(), expected.icon) << expected.name;
  }
  EXPECT_TRUE(selector.HasFlag(YControlFlag::DropTarget));
  // The root window accepts drops as well, not just the selector.
  EXPECT_TRUE(window_.Root().HasFlag(YControlFlag::DropTarget));
}

// With fewer than two entries there is nowhere to step to, so none of the buttons moves the
// selection or raises an event.
TEST_F(YFileSelectorTest, StepsNeedTwoEntriesAndPostNothingWithFewer) {
  for (const char* folder : {"Empty", "One"}) {
    YFileSelector& selector = Make(YFileSelector::kNavigationButtons);
    selector.GoToPath(YString(folder), YString());
    // The index is remembered and not assumed, since an empty folder and one with a single file
    // need not start with the same selection.
    const int32_t before = selector.GetList().GetSelectedIndex();
    YSelectorEventLog log(selector);
    for (const char* button : {"Previous", "Random", "Next"}) Press(selector, button);
    // Events may be posted and not sent at once; without the ticks an empty log would prove
    // nothing.
    window_.Tick(3);
    EXPECT_EQ(selector.GetList().GetSelectedIndex(), before) << folder;
    EXPECT_EQ(log.log, "") << folder;
    // Removes this selector before the next round makes another client for the same window.
    delete &selector;
  }
}

// At either end the selection stays where it is instead of wrapping round, but the press still
// counts as a choice and is announced.
TEST_F(YFileSelectorTest, PreviousAndNextClampWithoutWrapAndStillPost) {
  YFileSelector& selector = Make(YFileSelector::kNavigationButtons);
  // z.txt is the last of the three files in Sub, so Next has nothing after it.
  selector.GoToPath(YString("Sub"), YString("z.txt"));
  YFileList& list = selector.GetList();
  ASSERT_EQ(list.GetCount(), 3);
  ASSERT_EQ(list.GetSelectedFileName().ToUTF8(), "z.txt");
  YSelectorEventLog log(selector);
  Press(selector, "Next");
  window_.Tick(3);
  EXPECT_EQ(list.GetSelectedFileName().ToUTF8(), "z.txt");
  EXPECT_EQ(log.log, "change;activated;");

  Press(selector, "Previous");
  EXPECT_EQ(list.GetSelectedFileName().ToUTF8(), "y.txt");
  // Clears the selection through its link. From no selection, Previous lands on the first entry,
  // x.txt, and not on the last.
  list.GetSelectionLink() = YValueLink<int32_t>::Assign(-1);
  ASSERT_EQ(list.GetSelectedIndex(), -1);
  Press(selector, "Previous");
  EXPECT_EQ(list.GetSelectedFileName().ToUTF8(), "x.txt");
  Press(selector, "Previous");
  EXPECT_EQ(list.GetSelectedFileName().ToUTF8(), "x.txt");
}

// Random may draw the entry that is already selected, and the events are posted even then.
TEST_F(YFileSelectorTest, RandomMayKeepTheCurrentEntryAndNotifiesTheSelection) {
  YFileSelector& selector = Make(YFileSelector::kNavigationButtons);
  // Pair holds two files, so the lowest bit of the draw alone decides which of them is taken.
  selector.GoToPath(YString("Pair"), YString("1.txt"));
  YFileList& list = selector.GetList();
  ASSERT_EQ(list.GetSelectedIndex(), 0);
  // The state after a seed of 0 draws 0: the entry already selected.
  YRandom::Seed(0);
  YSelectorEventLog log(selector);
  Press(selector, "Random");
  window_.Tick(3);
  EXPECT_EQ(list.GetSelectedIndex(), 0);
  EXPECT_EQ(log.log, "change;activated;");

  // A draw at or above the count is taken modulo the count: a seed whose draw is odd moves on.
  uint64_t seed = 1;
  while (((YRandom::Next(seed) >> 16) & 1) == 0) ++seed;
  // An odd draw modulo 2 is 1, for example 7 % 2, so the selection moves from entry 0 to entry 1.
  YRandom::Seed(seed);
  // Drops the events of the first press, so the next comparison sees the second press alone.
  log.log.clear();
  Press(selector, "Random");
  window_.Tick(3);
  EXPECT_EQ(list.GetSelectedIndex(), 1);
  // The list's own selection event adds a change after the two posted at once.
  EXPECT_EQ(log.log, "change;activated;change;");
}

// Owners that read the list in their directory callback have to find the new folder's files there
// already.
TEST_F(YFileSelectorTest, ATreeSelectionRefillsTheListBeforeTheOwnersHear) {
  YFileSelector& selector = Make(0);
  YSelectorEventLog log(selector);
  selector.GetTree().SelectPath(Path("data/Sub"), true);
  window_.Tick(3);
  // The log names Sub at the directory event, so the list was refilled before it; the change
  // follows, and no activation comes, since no file was chosen.
  EXPECT_EQ(log.log, "directory(Sub);change;");
  EXPECT_EQ(selector.GetList().GetCount(), 3);
}

// Of several dropped paths the first decides: its folder is entered and the file selected. The
// other two lie in other folders, so following one of them would show.
TEST_F(YFileSelectorTest, ADropGoesToTheFirstPathOnly) {
  YFileSelector& selector = Make(0);
  YSelectorEventLog log(selector);
  Drop({Path("data/Sub/y.txt"), Path("data/a.txt"), Path("data/Pair/2.txt")});
  EXPECT_EQ(Current(selector), "Sub");
  EXPECT_EQ(selector.GetList().GetSelectedFileName().ToUTF8(), "y.txt");
  // A drop moves the selector without telling the owners.
  EXPECT_EQ(log.log, "");

  // A dropped folder is entered itself, not its parent.
  Drop({Path("data/Pair")});
  EXPECT_EQ(Current(selector), "Pair");
  EXPECT_EQ(selector.GetList().GetDirectory().ToUTF8(), dir_ + "/data/Pair");

  // A disabled selector refuses files both when asked directly and through the window, and stays
  // in Pair.
  selector.SetEnabled(false);
  EXPECT_FALSE(selector.AcceptFiles({Path("data/Sub/x.txt")}));
  Drop({Path("data/Sub/x.txt")});
  EXPECT_EQ(Current(selector), "Pair");
  selector.SetEnabled(true);
  // An empty list is refused even when the selector is enabled, as it has no first path.
  EXPECT_FALSE(selector.AcceptFiles({}));
}

// Moves made by code are silent: the log stays empty to the end of the test, through every move
// below.
TEST_F(YFileSelectorTest, GoToPathMovesWithoutEvents) {
  YFileSelector& selector = Make(0);
  selector.GoToPath(YString("Sub"), YString("y.txt"));
  YSelectorEventLog log(selector);
  YFileList& list = selector.GetList();
  // The current folder: an empty or unlisted name changes nothing, a listed one is selected.
  for (const char* name : {"", "missing.txt"}) {
    selector.GoToPath(YString("Sub"), YString(name));
    EXPECT_EQ(list.GetSelectedFileName().ToUTF8(), "y.txt") << name;
  }
  // File names are matched without regard to case, so "Z.TXT" selects z.txt.
  selector.GoToPath(YString("Sub"), YString("Z.TXT"));
  EXPECT_EQ(list.GetSelectedFileName().ToUTF8(), "z.txt");

  // A missing folder: its deepest existing ancestor, the root for an unknown first part.
  const struct {
    const char* directory;
    const char* current;
    // The number of files expected in the folder reached: three in Sub, and three in the root as
    // well.
    int32_t files;
  } kMissing[] = {{"Sub/Gone/Deeper", "Sub", 3}, {"Nowhere/x", "", 3}, {"../elsewhere", "", 3}};
  // Going up with ".." does not leave the root: "../elsewhere" ends at the root, like an unknown
  // first part.
  for (const auto& c : kMissing) {
    // Starts each case from Pair with its two files, so a move that did nothing would fail both on
    // the folder and on the count of three.
    selector.GoToPath(YString("Pair"), YString());
    selector.GoToPath(YString(c.directory), YString());
    EXPECT_EQ(Current(selector), c.current) << c.directory;
    EXPECT_EQ(list.GetCount(), c.files) << c.directory;
  }
  // Takes folder and file in one relative path: the part before the last slash is entered, the
  // rest is selected.
  selector.GoToRelativeFile(YString("Pair/2.txt"));
  EXPECT_EQ(Current(selector), "Pair");
  EXPECT_EQ(list.GetSelectedFileName().ToUTF8(), "2.txt");
  // Gives events that were posted late the time to arrive before the log is checked.
  window_.Tick(3);
  EXPECT_EQ(log.log, "");
}

// "data" and "Data" differ only in case and have to count as different roots, so the test needs a
// file system that tells case apart.
TEST_F(YFileSelectorTest, SetRootPathComparesExactly) {
  fs::create_directories(dir_ + "/Data");
  std::ofstream(dir_ + "/Data/upper.txt") << "x";
  YFileSelector& selector = Make(0);
  // The root node's address tells whether the tree was rebuilt: setting the same path keeps the
  // node, a different path replaces it.
  YDirectoryNode* root = selector.GetTree().GetRoot();
  selector.SetRootPath(Path("data"), true);
  EXPECT_EQ(selector.GetTree().GetRoot(), root);
  selector.SetRootPath(Path("Data"), true);
  EXPECT_NE(selector.GetTree().GetRoot(), root);
  EXPECT_EQ(selector.GetTree().GetFullPath(nullptr).ToUTF8(), dir_ + "/Data");
  // One file instead of the three in "data" shows that the list followed the new root too.
  ASSERT_EQ(selector.GetList().GetCount(), 1);
  EXPECT_EQ(selector.GetList().GetEntry(0)->GetName().ToUTF8(), "upper.txt");
}

// The choice is made at construction from the flags and the filter given then; a later filter does
// not change it.
TEST_F(YFileSelectorTest, IconsAreDecidedOnceFromTheFilter) {
  YFileFilterList one;
  one.Add(YString("Text"), YString("txt"));
  YFileFilterList two;
  two.Add(YString("Text and audio"), YString("txt;wav"));
  // With both flags set, the icons depend on the number of patterns: "txt" is one and hides them,
  // "txt;wav" is two and shows them. No filter does not count as one pattern.
  const uint16_t both = YFileSelector::kIcons | YFileSelector::kNoIconsForOnePattern;
  const struct {
    uint16_t flags;
    const YFileFilterList* filter;
    bool icons;
  } kCases[] = {{both, &one, false},
                {both, &two, true},
                {both, nullptr, true},
                {YFileSelector::kIcons, &one, true},
                {YFileSelector::kNoIconsForOnePattern, &two, false}};
  for (const auto& c : kCases) {
    YFileSelector& selector = Make(c.flags, c.filter);
    EXPECT_EQ(selector.GetList().ShowsIcons(), c.icons) << c.flags;
    // In the first case this replaces the one-pattern filter by one with two patterns; deciding
    // again would turn the icons on.
    selector.SetFilter(&two);
    EXPECT_EQ(selector.GetList().ShowsIcons(), c.icons) << c.flags;
    delete &selector;
  }
}

// A new filter refills the list and looks for the selected file by name.
TEST_F(YFileSelectorTest, SetFilterKeepsAListedSelectedFile) {
  YFileFilterList text;
  text.Add(YString("Text"), YString("txt"));
  YFileFilterList audio;
  audio.Add(YString("Audio"), YString("wav"));
  YFileSelector& selector = Make(0);
  YFileList& list = selector.GetList();
  // An empty folder path means the root, "data".
  selector.GoToPath(YString(), YString("c.txt"));
  ASSERT_EQ(list.GetSelectedFileName().ToUTF8(), "c.txt");
  selector.SetFilter(&text);
  EXPECT_EQ(list.GetCount(), 2);
  // Without b.wav the remaining files are a.txt and c.txt, so c.txt moves from index 2 to index 1;
  // keeping the index would have lost it.
  EXPECT_EQ(list.GetSelectedFileName().ToUTF8(), "c.txt");
  // The selector and the list refer to the caller's filter object itself, so it has to live as
  // long as they use it.
  EXPECT_EQ(list.GetFilter(), &text);
  selector.SetFilter(&audio);
  // The audio filter leaves just b.wav, so the selected c.txt is no longer listed.
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(selector.GetFilter(), &audio);
}

// A folder that has vanished leaves the list disabled as well as empty, which sets it apart from
// an existing folder without files.
TEST_F(YFileSelectorTest, AMissingFolderDisablesAndEmptiesTheList) {
  YFileSelector& selector = Make(0);
  selector.GoToPath(YString("Sub"), YString());
  ASSERT_TRUE(selector.GetList().IsEnabled());
  // The folder is removed without the selector being told; the explicit update below makes it read
  // the disk again.
  fs::remove_all(dir_ + "/data/Sub");
  selector.UpdateFileList(YString());
  EXPECT_FALSE(selector.GetList().IsEnabled());
  EXPECT_EQ(selector.GetList().GetCount(), 0);
  // A missing root is made.
  YFileSelector& made = Make(0, nullptr, "new/root");
  // Neither "new" nor "root" existed before, so the missing parent is created too.
  EXPECT_TRUE(fs::is_directory(dir_ + "/new/root"));
  EXPECT_TRUE(made.GetList().IsEnabled());
}

// An empty root stands for the whole machine. Its top level is no folder with files to show, so
// the list is empty but stays enabled.
TEST_F(YFileSelectorTest, AnEmptyRootStartsAtTheTopLevelWithAnEmptyList) {
  YFileSelector& selector = Make(YFileSelector::kNoTree, nullptr, "");
  EXPECT_TRUE(selector.WasRootPathEmpty());
  EXPECT_TRUE(selector.GetTree().GetFullPath(nullptr).IsEmpty());
  EXPECT_TRUE(selector.GetList().IsEnabled());
  EXPECT_EQ(selector.GetList().GetCount(), 0);
  // Without a tree: no splitter, the tree hidden, the list the client.
  EXPECT_EQ(selector.GetSplitter(), nullptr);
  // The tree still exists without being shown, and the selector keeps answering for it, so the
  // moves below work as they do with a visible tree.
  EXPECT_FALSE(selector.GetTree().IsVisible());
  EXPECT_EQ(selector.GetClientControl(), &selector.GetList());
  // An absolute path under the whole machine.
  selector.GoToAbsolutePath(Path("data/Sub/x.txt"));
  EXPECT_EQ(selector.GetList().GetSelectedFileName().ToUTF8(), "x.txt");
  EXPECT_FALSE(Make(0).WasRootPathEmpty());
}

// The folder has to come back before the file: y.txt exists just in Sub, and selecting it while
// the list still shows Pair would find nothing.
TEST_F(YFileSelectorTest, LoadStateRestoresTheFolderThenTheFile) {
  YFileSelector& selector = Make(0);
  selector.GoToPath(YString("Sub"), YString("y.txt"));
  YXMLItem state(YString("ControlState"));
  selector.SaveState(state);
  // Moves to another folder and file first, so the state has something to undo.
  selector.GoToPath(YString("Pair"), YString("2.txt"));
  selector.LoadState(state);
  EXPECT_EQ(Current(selector), "Sub");
  EXPECT_EQ(selector.GetList().GetDirectory().ToUTF8(), dir_ + "/data/Sub");
  EXPECT_EQ(selector.GetList().GetSelectedFileName().ToUTF8(), "y.txt");
  // The tree and the list each carry the flag for saving their own state.
  EXPECT_TRUE(selector.GetList().HasFlag(YControlFlag::EnableSaveState));
  EXPECT_TRUE(selector.GetTree().HasFlag(YControlFlag::EnableSaveState));
}

// Checks the name and the two ends of the description, leaving the wording between them open.
TEST_F(YFileSelectorTest, HelpNamesTheControl) {
  YFileSelector& selector = Make(0);
  YXMLItem help(YString("help"));
  selector.GetHelp(help);
  EXPECT_EQ(help.FindAttribute(YHashedName(YString("controlname")))->GetValue().ToString().ToUTF8(), "File selector");
  const std::string text = help.FindAttribute(YHashedName(YString("control")))->GetValue().ToString().ToUTF8();
  // rfind with position 0 looks at the very start alone, so this is a test for a prefix.
  EXPECT_EQ(text.rfind("File selector contains a directory tree", 0), 0u);
  EXPECT_NE(text.find("change the width of both of the lists."), std::string::npos);
  EXPECT_EQ(selector.GetResizableAxes(), 3);
  EXPECT_TRUE(selector.IsInteractive());
}

}  // namespace
