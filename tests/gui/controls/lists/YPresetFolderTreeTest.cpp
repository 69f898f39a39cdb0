// The preset folder tree: its items and their list operations, and the tree control over them
// (rows, keys, clicks, events, the stored state as XML text, ownership of the items).
#include "gui/controls/lists/YPresetFolderTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/lists/YTreeTestSupport.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YControlTestWindow;
using Tree = YPresetFolderTree;

// Joins the names of the direct children only, following the sibling links from the first child,
// so a broken link shows up as a missing name. An item without children gives an empty string.
std::string ChildNames(const YPresetTreeItem& item) {
  std::string names;
  for (const YPresetTreeItem* c = item.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    names += (names.empty() ? "" : ",") + c->GetName().ToUTF8();
  return names;
}

// The text is built from the stream's pointer and size, so it needs no terminating zero in the
// stream.
std::string FolderXml(const YXMLItem& item) {
  YMemoryStream stream;
  item.SaveAsText(stream, false, true);
  return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Size()));
}

using YFolderEventLog = gui_test::YTreeEventLog<YPresetTreeItem>;

// A folder tree at the window's origin, rows 20 high, the content `rows` rows high.
struct YFolderWindow : gui_test::YTreeTestWindow<Tree> {
  // The flags given here by default leave the root row hidden. Tests that need it as a row pass
  // kDefaultTreeFlags instead.
  explicit YFolderWindow(int32_t rows = 10, uint8_t flags = Tree::kOwnsNodes | Tree::kCloseOthers)
      : YTreeTestWindow("Folders", rows, flags) {}
  // Folders from a name per line, leading blanks giving the depth below the root; all open.
  void Build(const std::vector<std::string>& lines) {
    // Each call starts with a new root, so references to items from an earlier Build must not be
    // used after the next one on an owning tree.
    YPresetTreeItem& root = tree->NewRoot();
    root.SetName(YString("Presets"));
    root.SetOpen(true);
    // chain[d] is the item last added at depth d, the root being chain[0]; its last element is the
    // parent of the next item.
    std::vector<YPresetTreeItem*> chain{&root};
    for (const std::string& line : lines) {
      const size_t blanks = line.find_first_not_of(' ');
      // One more than the leading blanks, since the root takes depth 0. For " a1" after "a" the
      // depth is 2: resize keeps root and a, a1 goes below a, and substr(1) drops the blank. A
      // line may go at most one level deeper than the line before it, or resize would pad the
      // chain with null pointers and the parent would be null.
      const size_t depth = (blanks == std::string::npos ? line.size() : blanks) + 1;
      chain.resize(depth);
      chain.push_back(&chain.back()->AppendChild(YString(line.substr(depth - 1).c_str())));
      chain.back()->SetOpen(true);
    }
    // The items were changed behind the control's back, so its rows have to be brought up to date
    // before a test reads or clicks them.
    tree->Actualise();
  }
  // Walks the nodes and not the rows, so it also finds items inside closed folders. Case counts,
  // and of equal names the first in tree order is returned. A missing name fails the test but
  // still returns the root, so the test can run on.
  YPresetTreeItem& Item(const char* name) {
    for (YPresetTreeItem* n = tree->GetRoot(); n != nullptr; n = Tree::NextInTree(n, tree->GetRoot()))
      if (n->GetName().ToUTF8() == name) return *n;
    ADD_FAILURE() << "no item " << name;
    return *tree->GetRoot();
  }
  std::string Rows() const {
    std::string rows;
    for (int32_t i = 0; i < tree->GetRowCount(); ++i)
      rows += (i > 0 ? "," : "") + tree->GetRowNode(i)->GetName().ToUTF8();
    return rows;
  }
  // A dash stands for no current node, which keeps it apart from an item with an empty name.
  std::string Current() const {
    return tree->GetCurrentNode() != nullptr ? tree->GetCurrentNode()->GetName().ToUTF8() : "-";
  }
};

// ---- items ----

TEST(YPresetTreeItemTest, SortingOrdersByNameWithoutCaseAtEveryLevelAndKeepsEqualNamesInOrder) {
  YPresetTreeItem root;
  root.AppendChild(YString("pad"));
  YPresetTreeItem& bass = root.AppendChild(YString("Bass"));
  root.AppendChild(YString("arp"));
  bass.AppendChild(YString("warm"));
  bass.AppendChild(YString("Dark"));
  // Equal to "Dark" when case is ignored and added after it, so it must also come after it once
  // sorted.
  bass.AppendChild(YString("dark"));
  SortTreeItemsByName(root);
  EXPECT_EQ(ChildNames(root), "arp,Bass,pad");
  EXPECT_EQ(ChildNames(bass), "Dark,dark,warm");
  // Checks the backward links as well, which ChildNames does not follow: pad is now last and Bass
  // has to be the one before it.
  EXPECT_EQ(root.GetLastChild()->GetPreviousSibling(), &bass);
  EXPECT_EQ(bass.GetFirstChild()->GetDepth(), 2);
}

TEST(YPresetTreeItemTest, DeletingAndClearingFreeEverythingBelow) {
  // The live count covers items outside this test too, so the checks below compare with this
  // starting value and not with zero.
  const int64_t before = YPresetTreeItem::GetLiveCount();
  {
    YPresetTreeItem root(YString("root"));
    root.SetCaption(YCaptionRef(YString("Shown"), 0));
    YPresetTreeItem& a = root.AppendChild(YString("a"));
    a.AppendChild(YString("a1")).AppendChild(YString("a11"));
    root.AppendChild(YString("b"));
    root.AppendChild(YString("c"));
    // Root, a, a1, a11, b and c make six. Deleting b leaves five, and clearing below a takes a1
    // and a11, which leaves the three expected further down.
    EXPECT_EQ(YPresetTreeItem::GetLiveCount(), before + 6);
    EXPECT_FALSE(root.DeleteAt(3));
    EXPECT_FALSE(root.DeleteAt(-1));
    EXPECT_TRUE(root.DeleteAt(1));
    EXPECT_EQ(ChildNames(root), "a,c");
    // With b gone from the middle, a and c must point at each other in both directions.
    EXPECT_EQ(root.GetFirstChild()->GetNextSibling()->GetPreviousSibling(), root.GetFirstChild());
    ClearTreeItemChildren(a);
    EXPECT_EQ(a.GetName().ToUTF8(), "a");
    EXPECT_EQ(YPresetTreeItem::GetLiveCount(), before + 3);
    EXPECT_EQ(root.GetCaption().GetText().ToUTF8(), "Shown");
    // Unlike ClearTreeItemChildren, which left a its name, this also empties the name of the item
    // it is given. The item itself lives on, hence one live item after it.
    ClearTreeItems(root);
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_TRUE(root.GetName().IsEmpty());
    EXPECT_EQ(YPresetTreeItem::GetLiveCount(), before + 1);
    // A deep chain goes without recursion.
    YPresetTreeItem* deep = &root;
    // The chain is freed when root leaves the block. A destructor calling itself for each level
    // would need 100000 nested calls on the stack.
    for (int i = 0; i < 100000; ++i) deep = &deep->AppendChild(YString("d"));
  }
  EXPECT_EQ(YPresetTreeItem::GetLiveCount(), before);
}

TEST(YPresetTreeItemTest, AppendingRefusesCyclesAndItemsWithParentsAndChildIndexesAreChecked) {
  YPresetTreeItem root;
  YPresetTreeItem& a = root.AppendChild(YString("a"));
  EXPECT_THROW(a.AppendChild(std::unique_ptr<YPresetTreeItem>()), YException);
  // The root lives on the stack, so this pointer must give it up again before it goes out of
  // scope. That is also why the refused call has to leave the pointer untouched: freeing the item
  // there would delete a stack object.
  std::unique_ptr<YPresetTreeItem> self(&root);
  EXPECT_THROW(a.AppendChild(std::move(self)), YException);
  EXPECT_EQ(self.get(), &root);  // left with the caller
  (void)self.release();
  EXPECT_THROW((void)root.GetChild(1), YException);
  EXPECT_EQ(&root.GetChild(0), &a);
  EXPECT_EQ(a.GetCaption().GetText().ToUTF8(), "a");  // the name shown without a caption
}

// ---- the control ----

TEST(YPresetFolderTreeTest, DefaultsAreEveryTreesAndAHiddenRootShowsItsChildrenAsTopRows) {
  YControlTestWindow window({100, 100});
  auto* tree = new Tree(&window.Root(), YString("F"));
  EXPECT_EQ(tree->GetTreeFlags(), 0x0B);
  EXPECT_EQ(tree->GetControlType(), 4);
  YFolderWindow w;
  w.Build({"Bass", " Warm", "Pads"});
  EXPECT_EQ(w.Rows(), "Bass,Warm,Pads");
  // Warm has a parent, so it cannot become a root. The refusal must leave the old rows standing.
  EXPECT_THROW(w.tree->SetRoot(&w.Item("Warm")), YException);
  EXPECT_EQ(w.Rows(), "Bass,Warm,Pads");
}

TEST(YPresetFolderTreeTest, KeysMoveClampedToggleAndTheirReleasesAreConsumed) {
  YFolderWindow w(4);
  w.Build({"a", " a1", "b", "c", "d", "e", "f"});
  w.tree->SetFocus();
  // The window is four rows high, so a page is four rows. The open rows are a, a1, b, c, d, e, f:
  // Page Down goes from index 1 to 5 (e), then stops at 6 (f), and Page Up goes from 6 to 2 (b),
  // then stops at 0 (a).
  const struct Step {
    int32_t key;
    const char* current;
  } steps[] = {{38, "a"}, {40, "a1"}, {34, "e"}, {34, "f"}, {40, "f"},
               {33, "b"}, {33, "a"},  {35, "f"}, {36, "a"}};
  w.tree->SelectRow(0, false);
  for (const Step& s : steps) {
    w.window.Key(s.key);
    EXPECT_EQ(w.Current(), s.current) << s.key;
  }
  w.window.Key(13);  // Enter: a closed
  EXPECT_EQ(w.Rows(), "a,b,c,d,e,f");
  w.window.Key(32);  // Space without check boxes: opened again
  EXPECT_EQ(w.Rows(), "a,a1,b,c,d,e,f");
  w.tree->SetItemChecks(true);
  w.window.Key(32);  // with them: checked
  EXPECT_EQ(w.Item("a").GetCheck(), 1);
  YInputEvent up;
  up.kind = YInputEvent::kKeyUp;
  up.control = w.tree;
  // The releases go straight to the control; an answer of 1 means it has consumed the event.
  for (const int32_t key : {13, 32, 33, 34, 35, 36, 38, 40}) {
    up.keyCode = key;
    EXPECT_EQ(w.tree->HandleEvent(up), 1) << key;
  }
}

TEST(YPresetFolderTreeTest, ClicksSelectCloseAndOpenAndEventsArePosted) {
  YFolderWindow w;
  w.Build({"a", " a1", "  a11", "b"});
  YFolderEventLog log(*w.tree);
  w.tree->SelectRow(w.tree->FindRow(&w.Item("a11")), true);
  EXPECT_EQ(log.changed, 0);  // posted, not run inside
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log.changed, 1);
  // a's expander (the first indent column with the root hidden): closing takes the selection up.
  w.ClickAt(w.At(0, 2 + 3));
  EXPECT_EQ(w.Rows(), "a,b");
  // The selected a11 has lost its row, so the selection moves to a, the ancestor still shown. This
  // counts as the second change once the queue is flushed.
  EXPECT_EQ(w.Current(), "a");
  EXPECT_TRUE(log.opened.empty());
  GetDeferredCallQueue().Flush();
  // Closing is reported through the same event as opening: a is logged here although it has just
  // been closed.
  EXPECT_EQ(log.opened, (std::vector<YPresetTreeItem*>{&w.Item("a")}));
  EXPECT_EQ(log.changed, 2);
  // b has no children: its expander zone selects the row.
  w.ClickAt(w.At(1, 2 + 3));
  EXPECT_EQ(w.Current(), "b");
  // A double click on a caption toggles the folder without open on click.
  const YPoint a = w.At(0, 80);
  // Puts time between the click on b and the double click, so that the two are not taken together.
  YControlTestWindow::Advance(1000);
  w.window.DoubleClick(a.x, a.y);
  // a1 was never closed itself, only hidden with its parent, so a11 is back as soon as a opens.
  EXPECT_EQ(w.Rows(), "a,a1,a11,b");
  EXPECT_EQ(w.Current(), "a");
}

TEST(YPresetFolderTreeTest, AFolderDeletedBeforeItsPostedEventsRunGetsNone) {
  YFolderWindow w;
  w.Build({"Bass", " Deep", "Keys"});
  YFolderEventLog log(*w.tree);
  YPresetTreeItem& bass = w.Item("Bass");
  YPresetTreeItem& keys = w.Item("Keys");
  w.tree->ToggleCheck(&w.Item("Deep"));
  w.tree->ToggleOpen(&bass);
  w.tree->ToggleCheck(&keys);
  // Deep goes while its check event is still in the queue. The events of Bass and Keys, posted
  // around it, must still arrive.
  ASSERT_TRUE(bass.DeleteAt(0));
  w.tree->Actualise();
  w.window.Tick();
  EXPECT_EQ(log.checked, std::vector<YPresetTreeItem*>{&keys});
  EXPECT_EQ(log.opened, std::vector<YPresetTreeItem*>{&bass});

  // A tree built again, of the same names: the old items' events find nothing.
  w.tree->ToggleCheck(&keys);
  // Replaces the owned root, so bass and keys refer to items of the old tree from here on. The
  // count of 1 below is the earlier event of Keys.
  w.Build({"Bass", " Deep", "Keys"});
  w.window.Tick();
  EXPECT_EQ(log.checked.size(), 1u);
}

TEST(YPresetFolderTreeTest, OpenOnClickClosesTheOtherBranchesAndOpensThePath) {
  YFolderWindow w(10, Tree::kOwnsNodes | Tree::kCloseOthers | Tree::kOpenOnClick);
  w.Build({"a", " a1", "b", " b1", "  b11"});
  // Closed beforehand so that the click has something to open. The rows are then a, a1, b, b1, and
  // the click falls on index 3; afterwards b1 shows b11 and a has been closed.
  w.Item("b1").SetOpen(false);
  w.tree->Actualise();
  w.ClickAt(w.At(w.tree->FindRow(&w.Item("b1")), 80));
  EXPECT_EQ(w.Rows(), "a,b,b1,b11");
  EXPECT_EQ(w.Current(), "b1");
}

TEST(YPresetFolderTreeTest, ChecksSkipDisabledFoldersAndOpeningAllReachesEveryLevel) {
  YFolderWindow w;
  w.tree->SetItemChecks(true);
  w.Build({"a", " a1", "b"});
  YFolderEventLog log(*w.tree);
  // Set on the item directly, which logs nothing. Toggling then takes any set state back to 0, so
  // 2 becomes 0, while b goes from 0 to 1.
  w.Item("a").SetCheck(2);
  w.tree->ToggleCheck(&w.Item("a"));
  w.tree->ToggleCheck(&w.Item("b"));
  w.Item("a1").SetEnabled(false);
  // A disabled item keeps its check and posts no event, so the log below holds a and b alone.
  w.tree->ToggleCheck(&w.Item("a1"));
  EXPECT_EQ(w.Item("a").GetCheck(), 0);
  EXPECT_EQ(w.Item("b").GetCheck(), 1);
  EXPECT_EQ(w.Item("a1").GetCheck(), 0);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log.checked, (std::vector<YPresetTreeItem*>{&w.Item("a"), &w.Item("b")}));

  // Works on the nodes and resets both checks and open marks, so the rows are brought up to date
  // separately.
  Tree::ClearNodeStates(w.tree->GetRoot());
  w.tree->Actualise();
  EXPECT_EQ(w.Item("b").GetCheck(), 0);
  EXPECT_EQ(w.Rows(), "a,b");  // the root stays the parent of the top rows, closed or not
  // A null node stands for the whole tree.
  w.tree->SetOpenAll(nullptr, true, true);
  EXPECT_EQ(w.Rows(), "a,a1,b");
  w.tree->SetOpenAll(nullptr, false, true);
  EXPECT_EQ(w.Rows(), "a,b");
}

// b closed with its descendants open, b11 checked, a1 selected.
struct YFolderState : YFolderWindow {
  explicit YFolderState(bool checks) {
    tree->SetItemChecks(checks);
    Build({"a", " a1", "b", " b1", "  b11"});
    Item("b11").SetCheck(1);
    // Only b is closed; b1 keeps its open mark while hidden, which the saved states below rely on.
    // The row of a1 can be looked up only after Actualise.
    Item("b").SetOpen(false);
    tree->Actualise();
    tree->SelectRow(tree->FindRow(&Item("a1")), false);
  }
};

TEST(YPresetFolderTreeTest, AClosedFolderSavesItsChildrenOnlyWithCheckBoxes) {
  YFolderState off(false);
  YXMLItem state(YString("Folders"));
  EXPECT_TRUE(off.tree->SaveState(state));
  // The rows a, a1 and b at 20 each give 60, hence a range of 0 to 59 and a page of 60. The
  // selection is stored as a path from below the root. Closed and unchecked are not written, so b,
  // closed and without check boxes, has no entry.
  const char* const head =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Folders open=\"1\">"
      "<VScrollBar mmin=\"0\" mmax=\"59\" pos=\"0\" pagesize=\"60\"/>\n"
      "<selected><item id=\"a\"/><item id=\"a1\"/></selected>\n"
      "<item open=\"1\" id=\"a\"><item open=\"1\" id=\"a1\"/></item>\n";
  EXPECT_EQ(FolderXml(state), std::string(head) + "</Folders>\n");
  YFolderState on(true);
  YXMLItem checked(YString("Folders"));
  EXPECT_TRUE(on.tree->SaveState(checked));
  // With check boxes b is written after all, without an open mark, because the check of b11 below
  // it would otherwise be lost.
  EXPECT_EQ(FolderXml(checked), std::string(head) +
                                    "<item id=\"b\"><item open=\"1\" id=\"b1\">"
                                    "<item check=\"1\" open=\"1\" id=\"b11\"/></item></item>\n</Folders>\n");
}

TEST(YPresetFolderTreeTest, TheStateRoundTripsWithNamesComparedWithoutCase) {
  YFolderState saved(true);
  YXMLItem state(YString("Folders"));
  ASSERT_TRUE(saved.tree->SaveState(state));
  const std::string text = FolderXml(state);

  YFolderWindow loaded;
  loaded.tree->SetItemChecks(true);
  loaded.Build({"A", " A1", "B", " B1", "  B11"});
  // A and B1 start closed and B open, each the opposite of the saved state, so the load has to
  // change them and cannot pass by leaving things as they are.
  loaded.Item("A").SetOpen(false);
  loaded.Item("B1").SetOpen(false);
  loaded.tree->LoadState(state);
  EXPECT_EQ(loaded.Current(), "A1");
  EXPECT_TRUE(loaded.Item("A").IsOpen());
  EXPECT_FALSE(loaded.Item("B").IsOpen());
  EXPECT_TRUE(loaded.Item("B1").IsOpen());
  EXPECT_EQ(loaded.Item("B11").GetCheck(), 1);
  YXMLItem again(YString("Folders"));
  ASSERT_TRUE(loaded.tree->SaveState(again));
  EXPECT_EQ(loaded.Rows(), "A,A1,B");
  // The same document, the ids now as the loaded tree spells them.
  std::string upper = text;
  // Changes only the id values: at + 4 is the first character after the opening quote, and the
  // inner loop stops at the closing one. Everything else, the scroll bar and the open marks
  // included, must match as saved.
  for (size_t at = upper.find("id=\""); at != std::string::npos; at = upper.find("id=\"", at + 1))
    for (size_t i = at + 4; upper[i] != '"'; ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
  EXPECT_EQ(FolderXml(again), upper);
}

TEST(YPresetFolderTreeTest, ASelectedPathSelectsItsDeepestExistingFolder) {
  // The path is followed one level per id and ends at the first that does not match. In the first
  // case b11 does exist below b1, but it comes after "gone" and is not tried. The ids must not be
  // empty, as the failure message reads the first.
  const struct Case {
    std::vector<const char*> ids;
    const char* current;
  } cases[] = {
      {{"b", "b1", "gone", "b11"}, "b1"},  // a folder removed since: the deepest one left
      {{"nowhere", "a1"}, "Presets"},       // the first matches nothing: the root
      {{"b", "", "b1"}, "b"},               // an empty id ends the path
      {{"B", "B1", "B11"}, "b11"},          // case ignored
  };
  for (const Case& c : cases) {
    YFolderWindow w(10, Tree::kDefaultTreeFlags);  // the root shown, so that it can be selected
    w.Build({"a", " a1", "b", " b1", "  b11"});
    YXMLItem state(YString("Folders"));
    YXMLItem& selected = state.AppendSubitem(YString("selected"));
    for (const char* id : c.ids)
      selected.AppendSubitem(YString("item")).SetAttribute(YHashedName(YString("id")), YVariant(YString(id)));
    w.tree->LoadState(state);
    EXPECT_EQ(w.Current(), c.current) << c.ids.front();
  }
}

TEST(YPresetFolderTreeTest, AnOwningTreeDeletesItsItemsAndAnotherLeavesThem) {
  const int64_t before = YPresetTreeItem::GetLiveCount();
  // Three items belong to the test itself and must outlive both windows.
  auto kept = std::make_unique<YPresetTreeItem>(YString("root"));
  kept->AppendChild(YString("a")).AppendChild(YString("a1"));
  {
    YFolderWindow owning;
    owning.Build({"x", " x1", "y"});
    // Three kept items plus the hidden root, x, x1 and y of the owning tree.
    EXPECT_EQ(YPresetTreeItem::GetLiveCount(), before + 3 + 4);
    // Without kOwnsNodes the tree only borrows its root. With it, the tree and the unique_ptr
    // would both delete the same items.
    YFolderWindow borrowing(10, Tree::kCloseOthers);
    borrowing.tree->SetRoot(kept.get());
  }
  EXPECT_EQ(YPresetTreeItem::GetLiveCount(), before + 3);
  EXPECT_EQ(ChildNames(*kept), "a");
}

}  // namespace
