// The path parameter's directory panel: the favourites menu and its file, the path shown in the
// selector, and folders dropped on the panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/dialogs/YDirectoryNode.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/system/YWindowMessages.h"
#include "plugin/parameters/YPathDirectoryPanel.h"
#include "plugin/parameters/YPathParameter.h"
#include "support/YTempDataFolders.h"

namespace path_directory_panel_test {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

// Counts the parameter's change events. It disconnects itself on destruction, and the fixture
// declares it after the parameter so that this happens while the parameter still exists.
struct YChangeCounter : YEventReceiver {
  ~YChangeCounter() override { DisconnectAll(); }
  void On(const YParameterEventArgs&) { ++count; }
  int32_t count = 0;
};

YString Text(const fs::path& path) { return YString::FromUTF8(path.string().c_str()); }

class YPathDirectoryPanelTest : public ::testing::Test {
 protected:
  // Builds the folders and a kind-2 parameter on "Kits". "Library Extra" begins with the base
  // folder's name without lying inside it, so a plain comparison of text beginnings would mistake
  // it for a subfolder.
  YPathDirectoryPanelTest() {
    root = fs::path(data.dir) / "tree";
    base = root / "Library";
    fs::create_directories(base / "Kits" / "Drums");
    fs::create_directories(root / "Library Extra");
    fs::create_directories(root / "elsewhere" / "Loops");
    std::ofstream(base / "Kits" / "Drums" / "kick.wav") << "kick";
    parameter.Define(nullptr, YString("Folder"), YString("folder"), YTinyString("The sample folder."),
                     YString("Kits"), 2, nullptr);
    parameter.SetBaseFolder(Text(base));
    YControl* placed = nullptr;
    int32_t hint = 0;
    // The cast relies on kind 2, the kind for which CreateControl makes a directory panel.
    panel = static_cast<YPathDirectoryPanel*>(parameter.CreateControl(window.Root(), placed, hint));
    window.Root().SetClientControl(panel);
    window.Layout();
    window.Tick();
    // Connected after the set-up, so the count starts at zero for the test's own actions.
    parameter.ChangeEvent().AddCallback(&changes, &YChangeCounter::On);
    favourites = YPathDirectoryPanel::GetFavouritesPath(*panel).ToUTF8();
  }

  void WriteFavourites(const std::string& dirs) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // menu reads it. The text goes in as it is, so callers write valid XML themselves.
    std::ofstream(favourites) << "<FavoriteDirectories>" << dirs << "</FavoriteDirectories>";
  }
  std::string ReadFavourites() const {
    std::ifstream in(favourites);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The "Dir" children of the file as "path|global" texts.
  std::vector<std::string> StoredDirs() const {
    YXMLItem tree(YString("FavoriteDirectories"));
    EXPECT_TRUE(tree.LoadFromFile(YString::FromUTF8(favourites.c_str())).IsComplete());
    std::vector<std::string> dirs;
    for (const YXMLItem* item = tree.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
      if (item->GetName().ToUTF8() != "Dir") continue;
      const YXMLAttribute* path = item->FindAttribute(YHashedName(YString("Path")));
      const YXMLAttribute* global = item->FindAttribute(YHashedName(YString("Global")));
      // A missing attribute leaves a visible mark, "<text>" or "-", so a test can tell an entry
      // rewritten with both attributes from one still held as element text.
      dirs.push_back((path != nullptr ? path->GetValue().ToString().ToUTF8() : std::string("<text>")) + "|" +
                     (global != nullptr ? std::to_string(global->GetValue().ToInt32()) : std::string("-")));
    }
    return dirs;
  }
  // Opens the menu; the script notes the rows' captions and chooses the row of value (-1: dismisses).
  void Choose(int64_t value) {
    // The script has to be in place before ShowFavouritesMenu, because the menu is answered while
    // that call runs. The rows are therefore filled in when Choose returns.
    YModalScript script(window.BackEnd());
    script.When("FavoriteDirectoriesMenu").Expect([&](YControl& shown) {
      auto& menu = dynamic_cast<YPopupMenu&>(shown);
      rows.clear();
      int32_t chosen = -1;
      for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
        const YMenuItem& row = menu.GetMenuItem(i);
        const bool enabled = (row.GetRowState() & YListItem::kEnabled) != 0;
        // Disabled rows, such as the separator, are noted as "-" and can't be chosen.
        rows.push_back(enabled ? row.GetText().ToUTF8() : std::string("-"));
        // Takes the first enabled row with the value.
        if (row.GetValue() == value && chosen < 0 && enabled) chosen = i;
      }
      // A value that no enabled row has dismisses the menu, just as -1 does.
      if (chosen < 0) {
        menu.Cancel();
        return;
      }
      menu.Select(chosen);
      menu.ChooseCurrent();
    });
    panel->ShowFavouritesMenu({nullptr, panel, 0, 0, 0, 0});
  }
  void Drop(const fs::path& path) {
    // Puts the pointer at the middle of the 600 by 400 window, the same point the drop reports.
    window.Move(300, 200);
    window.BackEnd().InjectDroppedFiles(window.Handle(), {300, 200}, {Text(path)});
    // The ticks let the drop and the change it posts run, so tests can check the path and the
    // count right after Drop.
    window.Tick(3);
  }

  // Declared first and so destroyed last: the temporary folders outlive the window, the parameter
  // and the panel.
  test_support::YTempDataFolders data;
  fs::path root;
  fs::path base;
  YControlTestWindow window{{600, 400}};
  YPathParameter parameter;
  YPathDirectoryPanel* panel = nullptr;
  YChangeCounter changes;
  std::string favourites;
  std::vector<std::string> rows;
};

// In a window that runs the size pass, the bottom row's check box and button measure themselves:
// each gets the room its caption needs, side by side under the selector.
TEST_F(YPathDirectoryPanelTest, TheBottomRowGivesTheCheckBoxAndTheButtonTheirCaptionsRoom) {
  window.Root().SizeFromContent();
  window.Layout();
  YControl& box = panel->GetCustomPathBox();
  YControl& button = panel->GetFavouritesButton();
  for (YControl* part : {&box, &button}) {
    EXPECT_GT(part->GetMinimumSize().width, 0) << part->GetName().ToUTF8();
    EXPECT_GT(part->GetMinimumSize().height, 0) << part->GetName().ToUTF8();
    EXPECT_GE(part->GetSize().width, part->GetMinimumSize().width) << part->GetName().ToUTF8();
    EXPECT_GE(part->GetSize().height, part->GetMinimumSize().height) << part->GetName().ToUTF8();
    // Both parts end exactly at the panel's bottom edge.
    EXPECT_EQ(part->GetPosition().y + part->GetSize().height, panel->GetSize().height) << part->GetName().ToUTF8();
  }
  EXPECT_LE(box.GetPosition().x + box.GetSize().width, button.GetPosition().x);
}

TEST_F(YPathDirectoryPanelTest, WithoutAFileTheMenuOffersOnlyToCreateAndCreatingWritesTheFile) {
  ASSERT_FALSE(fs::exists(favourites));
  Choose(-1);
  EXPECT_EQ(rows, std::vector<std::string>{"Create new favorite"});
  EXPECT_FALSE(fs::exists(favourites));  // dismissed: nothing written

  // The same command creates or deletes, depending on whether the current path is already a
  // favourite. Here it adds "Kits" with Global 0, since the path is not custom, and the next menu
  // offers to delete it.
  Choose(YPathDirectoryPanel::kFavouriteCommand);
  EXPECT_EQ(StoredDirs(), std::vector<std::string>{"Kits|0"});
  Choose(-1);
  EXPECT_EQ(rows, (std::vector<std::string>{"Kits", "-", "Delete this favorite"}));
}

TEST_F(YPathDirectoryPanelTest, DeletingRemovesTheLaterMatchOnlyAndRewritesEveryFavouriteWithItsPath) {
  // The entries are an empty path, shown as "default", a name differing from the current path
  // "Kits" only in case, one held as element text, a child that is no favourite, and the current
  // path itself with Global 7.
  WriteFavourites(R"(<Dir Path="" Global="0"/><Dir Path="kits" Global="0"/><Dir>Loops</Dir>)"
                  R"(<Note keep="1"/><Dir Path="Kits" Global="7"/>)");
  Choose(-1);
  EXPECT_EQ(rows, (std::vector<std::string>{"default", "kits", "Loops", "Kits", "-", "Delete this favorite"}));
  Choose(YPathDirectoryPanel::kFavouriteCommand);
  // Only the last entry went: "kits" stays, and Global 7 did not keep "Kits" from matching a path
  // that is not custom. "Loops", read from element text, now has both attributes.
  EXPECT_EQ(StoredDirs(), (std::vector<std::string>{"|0", "kits|0", "Loops|0"}));
  EXPECT_NE(ReadFavourites().find("<Note keep=\"1\""), std::string::npos);  // other children kept

  // A favourite held as element text is matched like any other.
  WriteFavourites(R"(<Dir>Kits</Dir>)");
  // The menu reads the file anew at each opening, so the rewritten list counts at once. Deleting a
  // favourite left the parameter's path at "Kits", which is why it matches again.
  Choose(YPathDirectoryPanel::kFavouriteCommand);
  EXPECT_EQ(StoredDirs(), std::vector<std::string>{});
}

TEST_F(YPathDirectoryPanelTest, AGlobalFavouriteSetsTheCustomPathAndTheSelectorShowsIt) {
  const fs::path loops = root / "elsewhere" / "Loops";
  WriteFavourites(R"(<Dir Path="Kits/Drums"/><Dir Path=")" + loops.string() + R"(" Global="1"/>)");
  // A favourite's row value is its index in the file, so 1 is the Loops folder and 0 is
  // "Kits/Drums".
  Choose(1);
  EXPECT_TRUE(parameter.IsCustomPath());
  EXPECT_EQ(parameter.GetPathText().ToUTF8(), loops.string());
  EXPECT_TRUE(panel->GetCustomPathBox().IsChecked());
  EXPECT_EQ(changes.count, 0);  // posted, not run
  window.Tick(3);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(parameter.GetPathText().ToUTF8(), loops.string());
  // Carries the parameter's path and custom mark into the tree, whose root and current node are
  // checked next.
  panel->UpdateAppearance();
  EXPECT_TRUE(panel->GetTree().GetFullPath(nullptr).IsEmpty());  // the whole machine
  EXPECT_EQ(panel->GetTree().GetFullPath(panel->GetTree().GetCurrentNode()).ToUTF8(), loops.string());

  // Back to a relative favourite: the base is the root again, the file of the path selected.
  Choose(0);
  window.Tick(3);
  // The first entry has no Global attribute and counts as relative, so choosing it clears the
  // custom mark.
  EXPECT_FALSE(parameter.IsCustomPath());
  EXPECT_EQ(parameter.GetPathText().ToUTF8(), "Kits/Drums");
  panel->UpdateAppearance();
  EXPECT_EQ(panel->GetTree().GetFullPath(nullptr).ToUTF8(), base.string());
  EXPECT_EQ(panel->GetTree().GetFullPath(panel->GetTree().GetCurrentNode()).ToUTF8(), (base / "Kits" / "Drums").string());
}

TEST_F(YPathDirectoryPanelTest, ADataFolderThatCannotBeWrittenShowsTheErrorAndKeepsTheFile) {
  WriteFavourites(R"(<Dir Path="Loops" Global="0"/>)");
  const std::string before = ReadFavourites();
  {
    // The folder is locked for this block only, and the checks after it look at what the failed
    // write left behind.
    const core_test::YReadOnlyFolder locked(fs::path(favourites).parent_path().string());
    YModalScript script(window.BackEnd());
    script.When("FavoriteDirectoriesMenu").Expect([](YControl& shown) {
      auto& menu = dynamic_cast<YPopupMenu&>(shown);
      // The last row is the create command, since "Kits" is not in the list. The choice is
      // scripted here instead of through Choose because the same script must also answer the error
      // box.
      menu.Select(menu.GetItemCount() - 1);
      menu.ChooseCurrent();
    });
    bool shownError = false;
    // Return closes the error box, so ShowFavouritesMenu can come back.
    script.When("Error").Expect([&](YControl&) { shownError = true; }).Key(kVkReturn);
    panel->ShowFavouritesMenu({nullptr, panel, 0, 0, 0, 0});
    EXPECT_TRUE(shownError);
  }
  EXPECT_EQ(ReadFavourites(), before);
  // The favourites file is the folder's only entry: the failed write left no second file beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(favourites).parent_path()), fs::directory_iterator()), 1);
}

TEST_F(YPathDirectoryPanelTest, ADroppedFolderBecomesThePathRelativeInsideTheBaseAndAbsoluteOutside) {
  const struct {
    fs::path dropped;
    std::string path;  // empty: the dropped path itself
    bool custom;
  } cases[] = {
      {base / "Kits" / "Drums", "Kits/Drums", false},
      {root / "elsewhere" / "Loops", "", true},
      {root, "..", false},
      {root / "Library Extra", "../Library Extra", false},
  };
  int32_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dropped.string());
    // Starts from the opposite mark, so the drop itself has to set or clear it.
    parameter.SetCustomPath(!c.custom);
    Drop(c.dropped);
    EXPECT_EQ(parameter.GetPathText().ToUTF8(), c.path.empty() ? c.dropped.string() : c.path);
    EXPECT_EQ(parameter.IsCustomPath(), c.custom);
    EXPECT_EQ(changes.count, ++expected);  // the posted change reached the parameter's listeners
  }
}

TEST_F(YPathDirectoryPanelTest, AMissingOrRefusedDropChangesNothing) {
  std::vector<YString> seen;
  // Refuses any path containing "Loops" and notes each path it is asked about.
  parameter.SetValidator([&seen](const YString& path) {
    seen.push_back(path);
    return path.ToUTF8().find("Loops") == std::string::npos;
  });
  Drop(root / "gone");
  Drop(root / "elsewhere" / "Loops");
  EXPECT_EQ(seen.size(), 1u);  // the missing path never reached the validator
  EXPECT_EQ(parameter.GetPathText().ToUTF8(), "Kits");
  EXPECT_FALSE(parameter.IsCustomPath());
  EXPECT_EQ(changes.count, 0);
  // The validator is still in place and accepts this folder, so the earlier refusal does not block
  // later drops.
  Drop(base / "Kits" / "Drums");
  EXPECT_EQ(parameter.GetPathText().ToUTF8(), "Kits/Drums");
}

}  // namespace path_directory_panel_test
