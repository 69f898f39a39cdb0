// The presets management window over a store on a temporary file: its controls per kind of store,
// the folder tree (building, dragging a preset onto a folder), loading and stepping through rows,
// the folder captions and listing, the saved window state, and reloads of the file while it is open.
#include "gui/presets/YPresetsWindowControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/system/YRandom.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/lists/YPresetFolderTree.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/controls/text/YEdit.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/presets/YPresetListBox.h"
#include "gui/system/YWindowMessages.h"
#include "gui/text/YFormattedText.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

namespace presets_window_test {

using gui_kit::YControlTestWindow;

// Turns the UTF-8 literals of these tests into the toolkit's string type, so expectations can be
// written and compared as plain std::string.
YString Text(const std::string& text) { return YString::FromUTF8(text); }

// A null item and an item without the attribute give two different marker texts, so a failed
// comparison shows which of the two happened. The key is "name" in lower case, as presets carry
// it; folders use "Name" and are read in Children.
std::string NameOf(const YXMLItem* item) {
  if (item == nullptr) return "<null>";
  const YXMLAttribute* a = item->FindAttribute(YHashedName(Text("name")));
  return a != nullptr ? a->GetValue().ToString().ToUTF8() : "<none>";
}

// The names of a folder's children in order (folders as "[Name]").
std::string Children(const YXMLItem& folder) {
  // Walks one level and does not enter subfolders. For the folder Alpha of kNamedFile the result
  // is "A1,A2,A3,[Inner]", which lets one comparison check the order of presets and folders
  // together.
  std::string out;
  for (const YXMLItem* c = folder.GetFirstSubitem(); c != nullptr; c = c->GetNext()) {
    if (!out.empty()) out += ",";
    if (c->GetName().ToUTF8() == "Directory") {
      out += "[" + c->GetAttributeText(YHashedName(Text("Name")), YString()).ToUTF8() + "]";
    } else {
      out += NameOf(c);
    }
  }
  return out;
}

// Returns the first direct child with this name. When there is none, it records a failure and
// hands back the folder itself, so the caller still gets a valid reference and the test runs on.
YXMLItem& Child(YXMLItem& folder, const std::string& name) {
  for (YXMLItem* c = folder.GetFirstSubitem(); c != nullptr; c = c->GetNext())
    if (NameOf(c) == name) return *c;
  ADD_FAILURE() << "no preset " << name;
  return folder;
}

// Joins the names of the direct child nodes in sibling order, which is the sorted order of the
// tree and not the order in the file. A node without children gives "".
std::string RowNames(const YPresetTreeItem& item) {
  std::string names;
  for (const YPresetTreeItem* c = item.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    names += (names.empty() ? "" : ",") + c->GetName().ToUTF8();
  return names;
}

// Reads the preset behind each row, so the result shows what the list displays after the folder
// choice, the search and the favourites filter.
std::string ListNames(const YPresetListBox& list) {
  std::string names;
  for (int32_t i = 0; i < list.GetCount(); ++i) names += (i == 0 ? "" : ",") + NameOf(list.GetRowPreset(i));
  return names;
}

// The texts of a rich-text document's paragraphs, one after the other.
std::string PlainText(const YFormattedTextBlock& block) {
  // Nested blocks are entered recursively and their text lands at the place where the block
  // stands. Items that are neither a paragraph nor a block add nothing.
  std::string text;
  for (int32_t i = 0; i < block.GetChildCount(); ++i) {
    const YFormattedTextItem& item = block.GetChild(i);
    if (const auto* paragraph = dynamic_cast<const YFormattedTextParagraph*>(&item)) text += paragraph->GetText().ToUTF8();
    if (const auto* inner = dynamic_cast<const YFormattedTextBlock*>(&item)) text += PlainText(*inner);
  }
  return text;
}

// An owner that remembers the names of the presets applied to it.
class LoadLog : public YPresetableObject {
 public:
  // Keeps the name and not the element, because a reload of the store replaces the elements.
  // Returning true reports the load as done.
  bool LoadPreset(YXMLItem& element, void*) override {
    loaded.push_back(NameOf(&element));
    return true;
  }
  std::vector<std::string> loaded;
};


// Sample store whose details the expected values rest on. beta stands before Alpha so that sorting
// shows; Alpha and alpha differ in case alone; A2 is already a favourite. Without Randomizer there
// are six presets: Init, B1, A1, A2, A3 and I1. Of the info texts, just A1's holds "warm pad". A
// change here shifts counts, row numbers and search results in many tests.
const char kNamedFile[] =
    "<Synthpresets>"
    "<preset name=\"Init\" info=\"plain start\"/>"
    "<Directory Name=\"beta\"><preset name=\"B1\"/></Directory>"
    "<Directory Name=\"Alpha\"><preset name=\"A1\" info=\"warm pad\"/><preset name=\"A2\" Favourite=\"1\"/>"
    "<preset name=\"A3\" info=\"cold pad\"/><Directory Name=\"Inner\"><preset name=\"I1\" info=\"warm\"/></Directory>"
    "</Directory>"
    "<Directory Name=\"alpha\"/>"
    "<Directory Name=\"Randomizer\"><preset name=\"R1\"/></Directory>"
    "</Synthpresets>";

}  // namespace presets_window_test

using namespace presets_window_test;

// A kit window, a store on a temporary file with a name of its own, and the window the store's
// factory opened under the kit's root.
class YPresetsWindowControlTest : public ::testing::Test {
 protected:
  // The extended switch and the window factory are global, so each test starts from a known value
  // of both and keeps the earlier factory for TearDown. mkdtemp replaces the X characters in
  // place, which is why the pattern is a writable array.
  void SetUp() override {
    ExtendedPresetTools.store(false);
    previousFactory_ = SetPresetsWindowFactory(nullptr);
    InstallPresetsWindowFactory();
    char pattern[] = "/tmp/presets-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // The window goes before the store it works on, and the store before the directory with its
  // file. The store is null when a test ended before calling Open. The globals are put back for
  // tests that follow in the same process.
  void TearDown() override {
    if (store_ != nullptr) store_->DestroyPresetsWindow();
    store_.reset();
    SetPresetsWindowFactory(previousFactory_);
    ExtendedPresetTools.store(false);
    std::filesystem::remove_all(dir_);
  }

  std::string Path() const { return dir_ + "/Synth.presets"; }
  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the text is complete on disk before the next call reads it.
  void WriteFile(const std::string& xml) {
    std::ofstream(Path()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << xml;
  }
  // The file is written before SetTarget names it, so the store finds it there. Each call makes a
  // new store and drops the earlier one; a test that calls this twice destroys its window first.
  YPresetsWindowControl& Open(const std::string& xml = kNamedFile) {
    WriteFile(xml);
    store_ = std::make_unique<YPresetManager>();
    store_->SetTarget(&owner, Text("Synth"), nullptr, Text(Path()));
    store_->DefaultCaption = Text("Presets");
    return Reopen();
  }
  // Opens a window on the store as it stands, without writing the file again. Called after
  // DestroyPresetsWindow, it shows what the store carried over from the earlier window. The two
  // ticks run before a test reads positions or sends input.
  YPresetsWindowControl& Reopen() {
    store_->OpenPresetsWindow(&kit.Root());
    auto* window = dynamic_cast<YPresetsWindowControl*>(store_->GetPresetsWindow());
    EXPECT_NE(window, nullptr);
    kit.Tick(2);
    return *window;
  }
  YPresetManager& Store() { return *store_; }
  // Parses the file afresh, so a check on the result proves that a change was written and not just
  // made in Store().Tree. The caller owns the tree; used inside an expression, it lives until that
  // statement ends, long enough for Children to copy the names out.
  std::unique_ptr<YXMLItem> Stored() {
    auto tree = std::make_unique<YXMLItem>();
    EXPECT_TRUE(tree->LoadFromFile(Text(Path())).IsComplete());
    return tree;
  }
  // Searches the direct children of the parent, so a nested folder such as Inner has to be looked
  // up from Alpha.
  static YXMLItem& Folder(YXMLItem& parent, const char* name) {
    YXMLItem* folder = parent.FindSubitemWithAttribute(Text("Directory"), Text("Name"), YVariant(Text(name)));
    EXPECT_NE(folder, nullptr) << name;
    return *folder;
  }
  // Walks the whole tree from the root and compares with case, so "Alpha" and "alpha" are
  // different nodes. Look a node up again after a rebuild instead of keeping the pointer, since
  // the nodes are replaced.
  static YPresetTreeItem* Node(YPresetsWindowControl& window, const char* name) {
    for (YPresetTreeItem* n = window.GetRootNode(); n != nullptr; n = YPresetFolderTree::NextInTree(n, window.GetRootNode()))
      if (n->GetName().ToUTF8() == name) return n;
    ADD_FAILURE() << name;
    return nullptr;
  }
  // Refresh brings the list in line with the chosen node at once, so callers can select a row
  // right after this without a tick.
  static void ShowFolder(YPresetsWindowControl& window, const char* name) {
    window.GetFolderTree().SetCurrentNode(Node(window, name));
    window.Refresh();
  }
  // The cursor position over a tree row's middle (y in the upper half).
  static int64_t OverRow(YPresetFolderTree& tree, int32_t row) {
    // Both coordinates are the middle of the row, packed into the one integer that AcceptDrag and
    // Drop take as cursor position.
    const YRect r = tree.GetRowRect(row);
    return YPresetFolderTree::PackCursor({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // A point of a control in its window's coordinates.
  static YPoint InWindow(const YControl& control, YPoint point) {
    // Row and cell rectangles are relative to their control, while injected mouse input is
    // relative to the window. A point (10, 5) in a control whose origin is (100, 40) becomes (110,
    // 45).
    const YPoint origin = control.GetWindowOrigin();
    return {point.x + origin.x, point.y + origin.y};
  }
  YWindowHandle Handle(YPresetsWindowControl& window) { return kit.System().GetNativeHandle(window); }

  // Members are destroyed in reverse order, so the kit and the owner outlive the store, which was
  // given pointers to both.
  YControlTestWindow kit{{400, 300}};
  LoadLog owner;

 private:
  std::unique_ptr<YPresetManager> store_;
  std::string dir_;
  YPresetsWindowFactory previousFactory_ = nullptr;
};

// ---- the folder tree's items ----

TEST(YPresetFolderTreeTest, FoldersAreSortedWithoutCaseAndRandomizerFoldersFollowTheSwitch) {
  // Three names in unsorted file order. The two spellings of alpha are equal without case and are
  // expected in the order in which they were added.
  YXMLItem root(Text("Synthpresets"));
  for (const char* name : {"beta", "Alpha", "alpha"}) {
    root.AppendSubitem(Text("Directory")).SetAttribute(YHashedName(Text("Name")), YVariant(Text(name)));
  }
  // The first folder in the file is beta. Its address is compared with the built node further
  // down, after one more folder has been appended to the root, so the element has to stay where it
  // is.
  YXMLItem& deep = *root.GetFirstSubitem();
  // A nested folder with a lower-case name and a second word, next to the plain "Randomizer"
  // below: both must follow the switch, at either depth.
  deep.AppendSubitem(Text("Directory")).SetAttribute(YHashedName(Text("Name")), YVariant(Text("randomizer multi")));
  root.AppendSubitem(Text("Directory")).SetAttribute(YHashedName(Text("Name")), YVariant(Text("Randomizer")));

  // With the switch off both randomizer folders are left out; with it on they appear. The other
  // three keep indexes 0 to 2 in both runs because Randomizer sorts last, so GetChild(2) is beta
  // each time.
  for (const bool extended : {false, true}) {
    ExtendedPresetTools.store(extended);
    YPresetTreeItem item;
    YPresetFolderTree::BuildFolderItems(item, root);
    EXPECT_EQ(item.GetFolderElement(), &root);
    EXPECT_EQ(RowNames(item), extended ? "Alpha,alpha,beta,Randomizer" : "Alpha,alpha,beta");
    YPresetTreeItem& beta = item.GetChild(2);
    EXPECT_EQ(RowNames(beta), extended ? "randomizer multi" : "");
    EXPECT_EQ(beta.GetFolderElement(), &deep);
    EXPECT_EQ(beta.GetFlags(), YPresetFolderTree::kFolderItemFlags);
    EXPECT_EQ(beta.GetDepth(), 1);
    EXPECT_EQ(item.GetChild(0).GetPreviousSibling(), nullptr);
    EXPECT_EQ(item.GetChild(1).GetNextSibling(), &beta);
  }
  // This test has no fixture to put the global switch back, so it does so itself.
  ExtendedPresetTools.store(false);
}

TEST(YPresetFolderTreeTest, AFolderWithoutANameIsRefusedAndLeavesNoChildren) {
  YXMLItem root(Text("Synthpresets"));
  root.AppendSubitem(Text("Directory")).SetAttribute(YHashedName(Text("Name")), YVariant(Text("Bass")));
  // The nameless folder sits inside Bass, so the builder meets it one level down, below a folder
  // that is itself valid. The item must still end up with no children at all, not with a
  // half-built tree.
  root.GetFirstSubitem()->AppendSubitem(Text("Directory"));
  YPresetTreeItem item;
  try {
    YPresetFolderTree::BuildFolderItems(item, root);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not find required attribute (Name).");
  }
  EXPECT_FALSE(item.HasChildren());
}

// ---- the window's controls ----

TEST_F(YPresetsWindowControlTest, TheControlsFollowNamedPresetsAndTheExtendedTools) {
  struct Case {
    bool named;
    bool extended;
    std::vector<std::string> rowButtons;
    std::vector<std::string> barButtons;
  };
  const std::vector<std::string> treeRows{"add", "rename", "delete", "export", "import"};
  // Compared as ordered lists because names repeat: "add" and "delete" each stand for a folder
  // button and a preset button. Named presets bring rename and Clear, and four more buttons in the
  // bars. The extended tools bring two importall and a second add, and with named presets also
  // randomrename and sort. The bars do not depend on the extended tools.
  const std::vector<Case> cases{
      {false, false,
       {"add", "rename", "delete", "export", "import", "OnlinePresetExchange", "OnlinePresetExchange", "load", "add",
        "replace", "delete"},
       {"Backup", "Restore", "AutoOpen", "OpenAll", "CloseAll", "RandomPreset", "Previous", "Next"}},
      {false, true,
       {"add", "rename", "delete", "export", "import", "importall", "importall", "OnlinePresetExchange",
        "OnlinePresetExchange", "load", "add", "add", "replace", "delete"},
       {"Backup", "Restore", "AutoOpen", "OpenAll", "CloseAll", "RandomPreset", "Previous", "Next"}},
      {true, false,
       {"add", "rename", "delete", "export", "import", "OnlinePresetExchange", "OnlinePresetExchange", "load", "add",
        "rename", "replace", "delete", "Clear"},
       {"Backup", "Restore", "AutoOpen", "OpenAll", "CloseAll", "Favourite", "ShowFavourite", "Sort", "RandomPreset",
        "Previous", "Next", "Edit"}},
      {true, true,
       {"add", "rename", "delete", "export", "import", "importall", "importall", "OnlinePresetExchange",
        "OnlinePresetExchange", "load", "add", "add", "randomrename", "rename", "replace", "delete", "sort", "Clear"},
       {"Backup", "Restore", "AutoOpen", "OpenAll", "CloseAll", "Favourite", "ShowFavourite", "Sort", "RandomPreset",
        "Previous", "Next", "Edit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.named ? "named" : "unnamed") + (c.extended ? ", extended" : ""));
    // Set before the window opens, so that the window is built under this setting.
    ExtendedPresetTools.store(c.extended);
    // In the second file the presets have no name attribute, which is what makes HasNamedPresets
    // false.
    YPresetsWindowControl& window =
        Open(c.named ? kNamedFile : "<Synthpresets><preset/><Directory Name=\"Bass\"><preset/></Directory></Synthpresets>");
    EXPECT_EQ(window.GetName().ToUTF8(), "Presets_Synth");
    EXPECT_EQ(window.HasNamedPresets(), c.named);
    std::vector<std::string> rows;
    for (const YButton* b : window.GetRowButtons()) rows.push_back(b->GetName().ToUTF8());
    EXPECT_EQ(rows, c.rowButtons);
    std::vector<std::string> bars;
    for (const auto& b : window.GetBarButtons()) bars.push_back(b->GetName().ToUTF8());
    EXPECT_EQ(bars, c.barButtons);
    EXPECT_EQ(window.GetSearchField() != nullptr, c.named);
    EXPECT_EQ(window.GetInformationField() != nullptr, c.named);
    // Only the two "Random" buttons stay in the tab order.
    for (const YButton* b : window.GetRowButtons())
      EXPECT_EQ(b->HasFlag(YControlFlag::TabStop), b->GetName().ToUTF8() == "randomrename" ||
                                                       (b->GetName().ToUTF8() == "add" && b != window.GetRowButtons()[0] &&
                                                        b->GetCaption().GetText().ToUTF8() == "Random"))
          << b->GetName().ToUTF8();
    EXPECT_EQ(window.GetFolderTree().GetName().ToUTF8(), "tree");
    EXPECT_EQ(window.GetPresetList().GetName().ToUTF8(), "listbox");
    EXPECT_EQ(window.GetSplitter().GetName().ToUTF8(), "splitter");
    EXPECT_EQ(window.GetHelpText().ToUTF8(), "<name>Preset management window</name> provides management for your presets.");
    // The last row button differs by case: Clear belongs to the search field and exists with named
    // presets, otherwise the list ends with delete.
    EXPECT_EQ(window.GetRowButtons().back()->GetHelpText().ToUTF8(),
              c.named ? "<name>Clear</name> button deletes all text in the search field."
                      : "<name>Delete</name> button deletes the selected preset.");
    // The next round replaces the store, so the window on the present one is closed first.
    Store().DestroyPresetsWindow();
  }
}

TEST_F(YPresetsWindowControlTest, TheListHasTheFocusAndTheRootIsListedAtOpen) {
  YPresetsWindowControl& window = Open();
  EXPECT_EQ(window.GetFocusedControl(), &window.GetPresetList());
  EXPECT_EQ(window.GetCurrentFolder(), window.GetRootNode());
  // Without a search the root lists its own presets and not those of its subfolders.
  EXPECT_EQ(ListNames(window.GetPresetList()), "Init");
  EXPECT_EQ(RowNames(*window.GetRootNode()), "Alpha,alpha,beta") << "Randomizer hidden";
}

// ---- dragging a preset onto the folder tree ----

TEST_F(YPresetsWindowControlTest, DraggingAPresetOverARowSelectsItWithoutNotifyingAndOtherKindsAreRefused) {
  YPresetsWindowControl& window = Open();
  YPresetFolderTree& tree = window.GetFolderTree();
  // The root is row 0 and its three visible folders follow, so row 1 is Alpha. The fatal check
  // keeps the row positions used below valid.
  ASSERT_GE(tree.GetRowCount(), 4);
  // A kind other than a preset is refused and must leave the selection of the tree alone.
  EXPECT_FALSE(tree.AcceptDrag(Text("file"), nullptr, OverRow(tree, 1)));
  EXPECT_EQ(tree.GetCurrentNode(), window.GetRootNode());

  // The kind is written in capitals here and in lower case in other tests; both are accepted.
  EXPECT_TRUE(tree.AcceptDrag(Text("PRESET"), nullptr, OverRow(tree, 1)));
  EXPECT_EQ(tree.GetCurrentNode(), tree.GetRowNode(1));
  kit.Tick(2);
  EXPECT_EQ(window.GetCurrentFolder(), window.GetRootNode()) << "the window was not told";
  EXPECT_EQ(ListNames(window.GetPresetList()), "Init");

  // The end of the drag puts the list's folder back.
  window.OnListDragFinished(false);
  EXPECT_EQ(tree.GetCurrentNode(), window.GetRootNode());
}

TEST_F(YPresetsWindowControlTest, ADropMovesTheSelectedPresetToTheEndOfTheFolderUnderTheCursor) {
  YPresetsWindowControl& window = Open();
  YPresetFolderTree& tree = window.GetFolderTree();
  ShowFolder(window, "Alpha");
  window.GetPresetList().Select(0, false);  // A1
  const int32_t betaRow = tree.FindRow(Node(window, "beta"));
  ASSERT_GE(betaRow, 0);
  // Dragging over beta selects it in the tree, but the list still shows Alpha, so the drop that
  // follows takes A1 from there.
  EXPECT_TRUE(tree.AcceptDrag(Text("preset"), nullptr, OverRow(tree, betaRow)));
  EXPECT_TRUE(tree.Drop(Text("preset"), nullptr, OverRow(tree, betaRow)));
  // Read from the file before the drag is finished: the drop itself writes the move.
  EXPECT_EQ(Children(Folder(*Stored(), "beta")), "B1,A1");
  window.OnListDragFinished(true);
  EXPECT_EQ(window.GetCurrentFolder(), Node(window, "Alpha"));
  EXPECT_EQ(ListNames(window.GetPresetList()), "A2,A3");

  // On its own folder it goes to the end; below the last row nothing moves.
  window.GetPresetList().Select(0, false);  // A2
  const int32_t alphaRow = tree.FindRow(Node(window, "Alpha"));
  // Alpha holds A2, A3 and Inner at this point. The end of the folder means behind its subfolders
  // too, so A2 lands after Inner. A move inside the list behaves differently and keeps the preset
  // in front of Inner.
  EXPECT_TRUE(tree.Drop(Text("preset"), nullptr, OverRow(tree, alphaRow)));
  EXPECT_EQ(Children(Folder(*Stored(), "Alpha")), "A3,[Inner],A2");
  // No end of drag is reported for this drop, so the list is brought up to date by hand before a
  // row is selected.
  window.Refresh();
  window.GetPresetList().Select(0, false);
  // The vertical position is in the upper 32 bits, so the shifted term moves the cursor down and
  // leaves the horizontal part as it is. With 5 rows it adds 500, which is below the last row
  // while rows are less than 100 high. The drop is then refused.
  EXPECT_FALSE(tree.Drop(Text("preset"), nullptr, OverRow(tree, 0) + (int64_t{tree.GetRowCount() * 100} << 32)));
  EXPECT_EQ(Children(Folder(*Stored(), "Alpha")), "A3,[Inner],A2");
}

TEST_F(YPresetsWindowControlTest, ARowDraggedOntoAFolderRowMovesItThere) {
  YPresetsWindowControl& window = Open();
  YPresetFolderTree& tree = window.GetFolderTree();
  ShowFolder(window, "Alpha");
  kit.Tick(2);
  YPresetListBox& list = window.GetPresetList();
  // Alpha lists A1, A2 and A3, its subfolder not among them, so index 2 is A3.
  const YRect cell = list.GetItemRect(2);  // A3
  const YRect row = tree.GetRowRect(tree.FindRow(Node(window, "beta")));
  const YPoint from = InWindow(list, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
  const YPoint to = InWindow(tree, {(row.left + row.right) / 2, (row.top + row.bottom) / 2});
  const YWindowHandle handle = Handle(window);
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, true, from);
  // A small step inside the row comes before the jump to the tree, so the list sees the pointer
  // move over the dragged row first.
  kit.BackEnd().InjectMove(handle, {from.x + 3, from.y});
  kit.BackEnd().InjectMove(handle, to);
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, false, to);
  kit.Tick(2);
  // The same result as calling Drop directly, but reached through real mouse input, with the list
  // ending the drag by itself.
  EXPECT_EQ(Children(Folder(*Stored(), "beta")), "B1,A3");
  EXPECT_EQ(window.GetCurrentFolder(), Node(window, "Alpha")) << "the list's folder came back";
  EXPECT_EQ(tree.GetCurrentNode(), Node(window, "Alpha"));
  EXPECT_EQ(ListNames(list), "A1,A2");
}

// A drag that crosses the tree (selecting the folder under it on the way) and ends back on the
// list is a move inside the list: the tree's folder gets nothing and the list's folder comes back.
TEST_F(YPresetsWindowControlTest, ARowDraggedAcrossTheTreeAndBackMovesInsideTheList) {
  YPresetsWindowControl& window = Open();
  YPresetFolderTree& tree = window.GetFolderTree();
  ShowFolder(window, "Alpha");
  kit.Tick(2);
  YPresetListBox& list = window.GetPresetList();
  auto middle = [](const YControl& control, const YRect& r) {
    return InWindow(control, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  const YPoint from = middle(list, list.GetItemRect(0));  // A1
  const YPoint over = middle(tree, tree.GetRowRect(tree.FindRow(Node(window, "beta"))));
  const YPoint to = middle(list, list.GetItemRect(2));  // A3
  const YWindowHandle handle = Handle(window);
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, true, from);
  kit.BackEnd().InjectMove(handle, {from.x + 3, from.y});
  kit.BackEnd().InjectMove(handle, over);
  // This tick lets the move take effect while the button is still down, so the selection on the
  // way can be checked before the pointer returns.
  kit.Tick(1);
  EXPECT_EQ(tree.GetCurrentNode(), Node(window, "beta")) << "the folder under the pointer is shown selected";
  kit.BackEnd().InjectMove(handle, to);
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, false, to);
  kit.Tick(2);
  EXPECT_EQ(Children(Folder(*Stored(), "beta")), "B1");
  // A1 is released on the row of A3 and goes right behind it, in front of Inner.
  EXPECT_EQ(Children(Folder(*Stored(), "Alpha")), "A2,A3,A1,[Inner]");
  EXPECT_EQ(window.GetCurrentFolder(), Node(window, "Alpha"));
  EXPECT_EQ(tree.GetCurrentNode(), Node(window, "Alpha"));
  EXPECT_EQ(ListNames(list), "A2,A3,A1");
}

TEST_F(YPresetsWindowControlTest, AReloadBetweenDragOverAndDropMovesNothingAndRebuilds) {
  YPresetsWindowControl& window = Open();
  YPresetFolderTree& tree = window.GetFolderTree();
  ShowFolder(window, "Alpha");
  window.GetPresetList().Select(0, false);
  // The row number is kept across the reload, because the node it came from is replaced.
  const int32_t betaRow = tree.FindRow(Node(window, "beta"));
  EXPECT_TRUE(tree.AcceptDrag(Text("preset"), nullptr, OverRow(tree, betaRow)));
  Store().LoadPresetFile();  // every element the rows and nodes showed is gone
  // The result is true because the tree takes this kind of drag, even though the reload left no
  // preset to move. The file check below shows that nothing was written.
  EXPECT_TRUE(tree.Drop(Text("preset"), nullptr, OverRow(tree, betaRow)));
  window.OnListDragFinished(true);
  // False after the drag has ended means the rebuild is done and no longer pending.
  EXPECT_FALSE(window.TreeChanged());
  EXPECT_EQ(Children(Folder(*Stored(), "beta")), "B1");
  EXPECT_EQ(Children(Folder(Store().Tree, "Alpha")), "A1,A2,A3,[Inner]");
  // The reloaded file has an Alpha again, but it is a new element. The window does not carry the
  // folder over by name and falls back to the root.
  EXPECT_EQ(window.GetCurrentFolder(), window.GetRootNode());
  // The root node points at the store's tree object itself, whose address stays the same over a
  // reload while the elements inside it change.
  EXPECT_EQ(window.GetRootNode()->GetFolderElement(), &Store().Tree);
  EXPECT_EQ(ListNames(window.GetPresetList()), "Init");
}

TEST_F(YPresetsWindowControlTest, AReloadWhileOpenRebuildsBeforeAnythingIsTouched) {
  YPresetsWindowControl& window = Open();
  ShowFolder(window, "Alpha");
  // The new file shares no folder with the old one, so a stale node or row would show up at once
  // in the checks.
  WriteFile("<Synthpresets><Directory Name=\"Fresh\"><preset name=\"F1\"/></Directory></Synthpresets>");
  Store().LoadPresetFile();
  // The first action after the reload meets the changed tree: it rebuilds the nodes and applies
  // nothing to the owner.
  window.LoadSelectedPreset();
  EXPECT_TRUE(owner.loaded.empty());
  EXPECT_EQ(RowNames(*window.GetRootNode()), "Fresh");
  // Looks the node up by the address of the element, which proves that the new nodes point into
  // the reloaded tree.
  EXPECT_EQ(YPresetFolderTree::FindNodeByElement(window.GetRootNode(), &Folder(Store().Tree, "Fresh")),
            Node(window, "Fresh"));
  ShowFolder(window, "Fresh");
  EXPECT_EQ(ListNames(window.GetPresetList()), "F1");
}

// ---- loading and stepping ----

TEST_F(YPresetsWindowControlTest, DoubleClickEnterAndLoadApplyThePresetAndMakeItCurrent) {
  YPresetsWindowControl& window = Open();
  ShowFolder(window, "Alpha");
  YPresetListBox& list = window.GetPresetList();
  kit.Tick(2);

  const YRect cell = list.GetItemRect(1);
  const YPoint at = InWindow(list, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
  const YWindowHandle handle = Handle(window);
  // A press alone selects the row. The release and a second press and release at the same point
  // then complete the double click.
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, true, at);
  kit.Tick(1);
  EXPECT_EQ(list.GetSelectedIndex(), 1);
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, false, at);
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, true, at);
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, false, at);
  kit.Tick(2);
  // Compares the whole log, so the single press before must not have loaded anything, and the
  // double click must have loaded once.
  ASSERT_EQ(owner.loaded, std::vector<std::string>{"A2"});
  // The ID joins the folder and the preset name with "~", so presets of the same name in different
  // folders stay apart.
  EXPECT_EQ(Store().CurrentPreset.ID.ToUTF8(), "Alpha~A2");

  list.Select(2, false);
  // Key input goes to the focused control, so the list takes the focus before Enter is sent.
  list.SetFocus();
  kit.BackEnd().InjectKey(handle, kVkReturn, true);
  kit.BackEnd().InjectKey(handle, kVkReturn, false);
  kit.Tick(2);
  EXPECT_EQ(owner.loaded.back(), "A3");

  list.Select(0, false);
  // Index 7 holds for named presets without the extended tools; the two importall buttons would
  // push load to 9. The name check guards against using another button.
  YButton* load = window.GetRowButtons()[7];
  ASSERT_EQ(load->GetName().ToUTF8(), "load");
  YControlClickArgs click{};
  click.control = load;
  // Runs the click handlers within this call, so the result can be read without a tick.
  load->ButtonClicked.ExecuteImmediately(click);
  EXPECT_EQ(owner.loaded.back(), "A1");
  EXPECT_EQ(Store().CurrentPreset.Name.ToUTF8(), "A1");
  EXPECT_EQ(Store().GetPresetsWindow(), static_cast<YPresetsWindow*>(&window)) << "the window stays open";
}

TEST_F(YPresetsWindowControlTest, PreviousNextAndRandomStepThroughTheCurrentFolder) {
  YPresetsWindowControl& window = Open();
  ShowFolder(window, "Alpha");
  YPresetListBox& list = window.GetPresetList();
  const YBarButtonArgs args{nullptr, nullptr};
  // Starts on the last of three rows. Next wraps from 2 to 0, Previous wraps from 0 back to 2 and
  // then goes to 1, so the loads are A1, A3, A2.
  list.Select(2, false);
  window.LoadNextRow(args);
  EXPECT_EQ(owner.loaded.back(), "A1") << "wraps to the first row";
  window.LoadPreviousRow(args);
  EXPECT_EQ(owner.loaded.back(), "A3");
  window.LoadPreviousRow(args);
  EXPECT_EQ(owner.loaded.back(), "A2");
  EXPECT_EQ(Store().CurrentPreset.ID.ToUTF8(), "Alpha~A2");

  YRandom::Seed(42);
  // Works out the draw the window is expected to make from the same seed: one step of the
  // generator, without its low 16 bits. The remainder by three rows gives an index from 0 to 2. A
  // change in how the window draws has to be repeated here.
  const uint32_t draw = static_cast<uint32_t>(YRandom::Next(42) >> 16);
  window.LoadRandomRow(args);
  EXPECT_EQ(list.GetSelectedIndex(), static_cast<int32_t>(draw % 3u));
  EXPECT_EQ(owner.loaded.back(), NameOf(list.GetRowPreset(list.GetSelectedIndex())));
}

// ---- captions and listing ----

TEST_F(YPresetsWindowControlTest, FolderCaptionsCountPresetsAndMatchesWhileSearching) {
  YPresetsWindowControl& window = Open();
  auto captionText = [&](const char* name) {
    YPresetTreeItem* node = name == nullptr ? window.GetRootNode() : Node(window, name);
    // The reference is held in a local so that the caption stays available while its text is read.
    // A caption without rich text gives an empty string.
    const YCaptionRef caption = node->GetCaption();
    return caption.Get().GetRichText() != nullptr ? PlainText(*caption.Get().GetRichText()) : std::string();
  };
  // The count covers the whole subtree: Init, B1, the three presets in Alpha and I1 in Inner make
  // 6. For the same reason Alpha shows 4 and not 3.
  EXPECT_EQ(captionText(nullptr), "Root (6)") << "the Randomizer's preset left out";
  EXPECT_EQ(captionText("Alpha"), "Alpha (4)");
  EXPECT_EQ(captionText("alpha"), "alpha (0)");

  // A1 has "warm pad", while A3 has "cold pad" and I1 has "warm", so neither half of the search
  // text is enough for a match.
  window.GetSearchField()->SetText(Text("warm pad"));
  window.Refresh();
  EXPECT_EQ(captionText("Alpha"), "Alpha (1 of 4)");
  EXPECT_EQ(captionText("beta"), "beta (0 of 1)");
  EXPECT_EQ(ListNames(window.GetPresetList()), "A1") << "the root's whole subtree searched";

  // Clearing also updates captions and list, so no Refresh is called here. The root goes back to
  // listing its own presets.
  window.OnClearSearch(YControlClickArgs{});
  EXPECT_EQ(window.GetSearchField()->GetText().ToUTF8(), "");
  EXPECT_EQ(captionText("Alpha"), "Alpha (4)");
  EXPECT_EQ(ListNames(window.GetPresetList()), "Init");
}

TEST_F(YPresetsWindowControlTest, RepeatedNamesAreMadeUniqueAndWritten) {
  YPresetsWindowControl& window =
      Open("<Synthpresets><preset name=\"Pad\"/><preset name=\"pad\"/><preset name=\"PAD\"/></Synthpresets>");
  // Names are compared without case, so all three clash. The first keeps its name, "pad" gets " A"
  // added, and "PAD" has its last letter moved on from D to E. The file already holds the new
  // names after opening, with no action by the user.
  EXPECT_EQ(ListNames(window.GetPresetList()), "Pad,pad A,PAE");
  EXPECT_EQ(Children(*Stored()), "Pad,pad A,PAE");
}

// ---- the window state ----

TEST_F(YPresetsWindowControlTest, TheStateKeepsTheSplitterTheOpenFoldersAndTheSwitches) {
  YPresetsWindowControl& first = Open();
  // Closing Inner in this way also closes the folders above it, as the test of the tree operations
  // shows.
  first.GetFolderTree().SetNodeOpen(Node(first, "Inner"), false, true);
  Node(first, "beta")->SetOpen(false);
  first.GetFolderTree().SetCurrentNode(Node(first, "Inner"));
  first.AutoOpen() = true;
  first.SortList() = true;
  // The layout shares the width in proportion to the tracks' sizes.
  const auto share = [](const YSplitter& splitter) {
    // The left part of the total, so tracks of 100 and 300 give 0.25. Comparing shares keeps the
    // check valid when the layout scales both sizes.
    const double left = splitter.GetTrack(YSplitterAxis::Column, 0).size.Get();
    return left / (left + splitter.GetTrack(YSplitterAxis::Column, 1).size.Get());
  };
  const double before = share(first.GetSplitter());
  first.GetSplitter().SetTrackSize(YSplitterAxis::Column, 0, 123.0);
  first.Refresh();
  kit.Tick(2);
  // Read after the layout has run, because it turns the 123 set above into a size that fits the
  // window.
  const double split = share(first.GetSplitter());
  EXPECT_FALSE(first.SaveWindowStateFile());
  // The window is gone but the store stays, so whatever the second window restores has come by way
  // of the store.
  Store().DestroyPresetsWindow();

  YPresetsWindowControl& second = Reopen();
  EXPECT_TRUE(second.AutoOpen());
  EXPECT_TRUE(second.SortList());
  EXPECT_FALSE(second.ShowFavouritesOnly());
  // The layout brings the tracks to their minimums again: the share comes back nearly as it was.
  EXPECT_NEAR(share(second.GetSplitter()), split, 0.04);
  // The tolerance above is 0.04 and the distance demanded here is 0.05, so a window that opened
  // with its first split could not pass both checks.
  EXPECT_GT(std::abs(share(second.GetSplitter()) - before), 0.05) << "the saved split, not the first one";
  EXPECT_EQ(second.GetCurrentFolder(), Node(second, "Inner"));
  EXPECT_FALSE(Node(second, "beta")->IsOpen());
  // Alpha holds the current folder Inner and has to be open again, while beta was closed by hand
  // and stays closed.
  EXPECT_TRUE(Node(second, "Alpha")->IsOpen());
  EXPECT_EQ(ListNames(second.GetPresetList()), "I1");
}

TEST_F(YPresetsWindowControlTest, TheCurrentPresetIsRevealedAtOpen) {
  YPresetsWindowControl& first = Open();
  ShowFolder(first, "Alpha");
  first.GetPresetList().Select(2, false);
  // Loading makes A3 the store's current preset, and that is what the next window looks for when
  // it opens.
  first.LoadSelectedPreset();
  Store().DestroyPresetsWindow();

  YPresetsWindowControl& second = Reopen();
  EXPECT_EQ(second.GetCurrentFolder(), Node(second, "Alpha"));
  // The folder alone would not prove it: the row of the current preset has to be selected as well.
  EXPECT_EQ(NameOf(second.GetPresetList().GetSelectedPreset()), "A3");
}

// ---- the tree operations and the exchange ----

TEST_F(YPresetsWindowControlTest, ClosingANodeClosesItsChildrenAndItsAncestors) {
  YPresetsWindowControl& window = Open();
  YPresetFolderTree& tree = window.GetFolderTree();
  // Opens everything first, so that each closed node below is the effect of the one call on Alpha.
  window.OnOpenAll(YBarButtonArgs{nullptr, nullptr});
  tree.SetNodeOpen(Node(window, "Alpha"), false, true);
  EXPECT_FALSE(Node(window, "Inner")->IsOpen());
  EXPECT_FALSE(window.GetRootNode()->IsOpen());
  // Opening works upwards: Inner cannot be seen unless Alpha and the root are open too.
  tree.SetNodeOpen(Node(window, "Inner"), true, true);
  EXPECT_TRUE(Node(window, "Alpha")->IsOpen());
  EXPECT_TRUE(window.GetRootNode()->IsOpen());
  // The current node is cleared together with the nodes, so no pointer to a deleted node remains
  // in the tree.
  tree.DeleteAllNodes();
  EXPECT_EQ(tree.GetRoot(), nullptr);
  EXPECT_EQ(tree.GetCurrentNode(), nullptr);
  // Builds new nodes from the store and hands them to the tree, which then shares its root with
  // the window again.
  window.RebuildFolderTree();
  EXPECT_EQ(tree.GetRoot(), window.GetRootNode());
  EXPECT_EQ(RowNames(*window.GetRootNode()), "Alpha,alpha,beta");
}

TEST_F(YPresetsWindowControlTest, TheExchangeButtonsSayWhenNoExchangeIsConfigured) {
  YPresetsWindowControl& window = Open();
  // Records the prompts while it is in scope, so the two clicks can be checked by their messages,
  // one for each button.
  gui_kit::YScriptedPrompts prompts;
  window.OnDownloadPresets(YControlClickArgs{});
  window.OnSubmitPreset(YControlClickArgs{});
  ASSERT_EQ(prompts.Log().size(), 2u);
  for (const std::string& line : prompts.Log())
    EXPECT_NE(line.find("The online preset exchange is not configured."), std::string::npos) << line;
}

TEST_F(YPresetsWindowControlTest, FavouriteTogglesTheHeartAndWritesTheFile) {
  YPresetsWindowControl& window = Open();
  ShowFolder(window, "Alpha");
  window.GetPresetList().Select(0, false);  // A1
  window.ToggleFavourite(YBarButtonArgs{nullptr, nullptr});
  // A favourite is marked by the presence of the attribute, whatever its value. Switching it off
  // removes the attribute again, which the later check looks for.
  EXPECT_NE(Child(Folder(*Stored(), "Alpha"), "A1").FindAttribute(YHashedName(Text("Favourite"))), nullptr);
  EXPECT_EQ(window.GetPresetList().GetSelectedIndex(), 0) << "the selection survives the refresh";
  window.ShowFavouritesOnly() = true;
  // Setting the switch through its reference changes the value alone; the list follows at the
  // refresh.
  window.Refresh();
  EXPECT_EQ(ListNames(window.GetPresetList()), "A1,A2");
  // A1 is still the selected row. Once it is no longer a favourite it drops out of the filtered
  // list, which leaves A2, marked in the file from the start.
  window.ToggleFavourite(YBarButtonArgs{nullptr, nullptr});
  EXPECT_EQ(Child(Folder(*Stored(), "Alpha"), "A1").FindAttribute(YHashedName(Text("Favourite"))), nullptr);
  EXPECT_EQ(ListNames(window.GetPresetList()), "A2");
}

TEST_F(YPresetsWindowControlTest, AClickOnAFolderListsItAndARowDraggedInTheListMovesInTheFile) {
  YPresetsWindowControl& window = Open();
  YPresetFolderTree& tree = window.GetFolderTree();
  kit.Tick(2);
  const YWindowHandle handle = Handle(window);
  auto middle = [](const YControl& control, const YRect& r) {
    return InWindow(control, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  // Aims at the caption and not at the middle of the whole row, so the click lands on the folder's
  // text.
  const YPoint folder = middle(tree, tree.GetCaptionRect(tree.FindRow(Node(window, "Alpha"))));
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, true, folder);
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, false, folder);
  kit.Tick(2);
  EXPECT_EQ(window.GetCurrentFolder(), Node(window, "Alpha"));
  YPresetListBox& list = window.GetPresetList();
  // Fatal, because the drag below needs rows 0 and 2 to exist.
  ASSERT_EQ(ListNames(list), "A1,A2,A3");

  const YPoint from = middle(list, list.GetItemRect(0));
  const YPoint to = middle(list, list.GetItemRect(2));
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, true, from);
  kit.BackEnd().InjectMove(handle, {from.x + 3, from.y});
  kit.BackEnd().InjectMove(handle, to);
  kit.BackEnd().InjectButton(handle, YMouseButton::Left, false, to);
  kit.Tick(2);
  // The file and the list must agree: A1 moved behind A3 in both, and Inner kept its place at the
  // end of the folder.
  EXPECT_EQ(Children(Folder(*Stored(), "Alpha")), "A2,A3,A1,[Inner]");
  EXPECT_EQ(ListNames(list), "A2,A3,A1");
}
