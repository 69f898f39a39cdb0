// YDirectoryTree on temporary directory trees: the root and its caption, opening and closing by
// mouse and keys, paths, removal, whole branches (links back up included) and the stored state.
#include "gui/dialogs/YDirectoryTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/kit/YControlTestWindow.h"
#include "support/YTempDataFolders.h"

namespace {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;

constexpr int32_t kRow = 20;  // the fixture's row height
constexpr int32_t kBox = 10;  // its check-box size

using YDirectoryNodeArgs = YTreeNodeEventArgs<YDirectoryNode>;

// The tree's posted events in the order they ran: "open:NAME", "check:NAME", "sel", "change".
class YDirectoryTreeEventLog : public YEventReceiver {
 public:
  explicit YDirectoryTreeEventLog(YDirectoryTree& tree) {
    tree.ListChanged.AddCallback(this, &YDirectoryTreeEventLog::OnSelected);
    tree.Changed.AddCallback(this, &YDirectoryTreeEventLog::OnChanged);
    tree.NodeOpened.AddCallback(this, &YDirectoryTreeEventLog::OnOpened);
    tree.NodeChecked.AddCallback(this, &YDirectoryTreeEventLog::OnChecked);
  }
  ~YDirectoryTreeEventLog() override { DisconnectAll(); }
  void OnSelected(const YControlArgs& args) { log.push_back(args.queue != nullptr ? "sel" : "sel-direct"); }
  void OnChanged(const YControlArgs&) { log.push_back("change"); }
  void OnOpened(const YDirectoryNodeArgs& args) { log.push_back("open:" + args.node->path.ToUTF8()); }
  void OnChecked(const YDirectoryNodeArgs& args) { log.push_back("check:" + args.node->path.ToUTF8()); }
  std::string Take() {
    std::string text;
    for (const std::string& entry : log) text += (text.empty() ? "" : ",") + entry;
    log.clear();
    return text;
  }
  std::vector<std::string> log;
};

// A temporary folder "tree" with the given directories, and a directory tree over it at the window's
// origin with rows 20 high.
class YDirectoryTreeTest : public ::testing::Test {
 protected:
  void Make(const std::vector<std::string>& dirs) {
    for (const std::string& d : dirs) fs::create_directories(folders_.dir + "/tree/" + d);
  }
  std::string Disk(const std::string& relative = std::string()) const {
    return folders_.dir + "/tree" + (relative.empty() ? "" : "/" + relative);
  }
  YDirectoryTree& Open(int32_t rows = 10, const std::string& root = "tree") {
    log_.reset();
    window_.reset();
    window_ = std::make_unique<YControlTestWindow>(YSize{240, rows * kRow + 60});
    window_->Style().SetMetric(YListControl::kMetricTreeItemCheckBoxSize, kBox);
    const YString path = root.empty() ? YString() : YString::FromUTF8(folders_.dir + "/" + root);
    tree_ = new YDirectoryTree(&window_->Root(), YString("Tree"), path, false, false);
    tree_->SetListFlags(YListControl::kDevicePixelHeight);
    tree_->SetRequestedItemHeight(kRow);
    tree_->SetPosition(YPoint{0, 0});
    tree_->SetSize({200, rows * kRow});
    window_->Layout();
    const int32_t inset = rows * kRow - static_cast<int32_t>(tree_->GetChildArea().Height());
    if (inset != 0) {
      tree_->SetSize({200, rows * kRow + inset});
      window_->Layout();
    }
    log_ = std::make_unique<YDirectoryTreeEventLog>(*tree_);
    return *tree_;
  }
  std::string Events() {
    window_->Tick();
    return log_->Take();
  }
  // The rows' names ("" for the root), "*" behind the current one.
  std::string Rows() const {
    std::string rows;
    for (int32_t i = 0; i < tree_->GetRowCount(); ++i) {
      YDirectoryNode* node = tree_->GetRowNode(i);
      rows += (i > 0 ? "," : "") + (node == tree_->GetRoot() ? std::string() : node->path.ToUTF8()) + (node == tree_->GetCurrentNode() ? "*" : "");
    }
    return rows;
  }
  // The listed node of a relative path, found without reading anything (FindNode reads the way).
  YDirectoryNode& Node(const char* relative) {
    YDirectoryNode* node = tree_->GetRoot();
    const std::string path(relative);
    for (size_t start = 0; node != nullptr && start < path.size();) {
      const size_t end = std::min(path.find('/', start), path.size());
      const int32_t index = FindDirectoryNode(node->GetChildren(), YString(path.substr(start, end - start).c_str()));
      node = index < 0 ? nullptr : &node->GetChild(index);
      start = end + 1;
    }
    if (node == nullptr) {
      ADD_FAILURE() << "no node " << relative;
      return *tree_->GetRoot();
    }
    return *node;
  }
  int32_t RowOf(const char* relative) { return tree_->FindRow(&Node(relative)); }
  // A point in row's band, x pixels from the content's left edge.
  YPoint At(int32_t row, int32_t x) const {
    const YRect band = tree_->GetRowRect(row);
    return {tree_->GetChildArea().left + x, (band.top + band.bottom) / 2};
  }
  YPoint Expander(int32_t row) const {
    const YRect box = tree_->GetExpanderRect(row);
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  }
  void ClickAt(YPoint p) {
    YControlTestWindow::Advance(1000);
    window_->Click(p.x, p.y);
  }
  void Key(int32_t key) {
    tree_->SetFocus();
    window_->Key(key);
  }

  test_support::YTempDataFolders folders_;
  std::unique_ptr<YControlTestWindow> window_;
  YDirectoryTree* tree_ = nullptr;
  std::unique_ptr<YDirectoryTreeEventLog> log_;
};

// The stored node items: "(id" + "+" checked + "o" open + children + ")".
std::string Saved(const YXMLItem& item) {
  std::string text;
  for (const YXMLItem* child = item.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    if (child->GetName().ToUTF8() != "item") continue;
    text += "(" + child->GetAttributeText(YHashedName(YString("id")), YString()).ToUTF8();
    if (child->FindAttribute(YHashedName(YString("check"))) != nullptr) text += "+";
    if (child->FindAttribute(YHashedName(YString("open"))) != nullptr) text += "o";
    text += Saved(*child) + ")";
  }
  return text;
}

std::string SelectedPath(const YXMLItem& state) {
  const YXMLItem* selected = state.FindSubitem(YString("selected"));
  if (selected == nullptr) return "none";
  std::string text;
  for (const YXMLItem* step = selected->GetFirstSubitem(); step != nullptr; step = step->GetNext())
    text += "/" + step->GetAttributeText(YHashedName(YString("id")), YString()).ToUTF8();
  return text;
}

// ---- the root ----

TEST_F(YDirectoryTreeTest, TheWholeMachineShowsAnItalicRootRowSelectedAboveTheTopLevel) {
  YDirectoryTree& tree = Open(10, "");
  ASSERT_NE(tree.GetRoot(), nullptr);
  EXPECT_GT(tree.GetRoot()->GetChildCount(), 0);  // '/' has folders
  EXPECT_EQ(tree.GetRowCount(), 1 + tree.GetRoot()->GetChildCount());
  EXPECT_EQ(tree.GetCurrentRow(), 0);
  const YCaptionRef caption = tree.GetNodeCaption(*tree.GetRowNode(0));
  EXPECT_EQ(caption.GetText().ToUTF8(), "Root");
  EXPECT_EQ(caption.Get().GetFontNumber(), YDirectoryTree::kRootCaptionFont);
  EXPECT_EQ(tree.GetRoot()->GetChild(0).path.At(0), u'/');  // top-level names are whole paths
  EXPECT_EQ(tree.GetTreeFlags(), YDirectoryTree::kOwnsNodes | YDirectoryTree::kShowRoot);
  EXPECT_EQ(tree.GetControlType(), 4);

  tree.SetRootPath(YString(), true, true);
  EXPECT_EQ(tree.GetRootCaption().GetText().ToUTF8(), "Root");
  EXPECT_EQ(Events(), "change,sel");
  const YString path = YString::FromUTF8(folders_.dir);
  tree.SetRootPath(path, true, true);
  EXPECT_EQ(tree.GetRootCaption().GetText().ToUTF8(), folders_.dir);
  EXPECT_EQ(tree.GetRootCaption().Get().GetFontNumber(), YDirectoryTree::kRootCaptionFont);
  EXPECT_EQ(tree.GetCurrentNode(), tree.GetRoot());
  EXPECT_EQ(Events(), "change,sel");
  tree.SetRootPath(path, false, false);
  EXPECT_EQ(tree.GetRootCaption().GetText().ToUTF8(), "Root");
  EXPECT_EQ(Events(), "");
}

TEST_F(YDirectoryTreeTest, DecoratedRowsAreAtLeast18HighAndTheDescriptionBuildsAWholeMachineTree) {
  YControlTestWindow window({240, 200});
  window.Style().SetMetric(YListControl::kMetricDefaultTreeItemHeight, 12);
  auto* decorated = new YDirectoryTree(&window.Root(), YString("a"), YString(), false, true);
  auto* plain = new YDirectoryTree(&window.Root(), YString("b"), YString(), true, false);
  EXPECT_EQ(decorated->GetRequestedItemHeight(), 18);
  EXPECT_EQ(plain->GetRequestedItemHeight(), 12);
  EXPECT_TRUE(plain->GetRoot()->ShowsFiles());
  auto* described = dynamic_cast<YDirectoryTree*>(window.CreateDescribed("<directorytree showroot=\"0\"/>"));
  ASSERT_NE(described, nullptr);
  EXPECT_TRUE(described->GetRoot()->IsDecorated());
  EXPECT_FALSE(described->GetRoot()->ShowsFiles());
  EXPECT_TRUE(described->GetRootPath().IsEmpty());
  EXPECT_FALSE(described->ShowsRoot());
}

// ---- opening and closing ----

TEST_F(YDirectoryTreeTest, TheExpanderOpensListsAndScrollsThenClosingDiscardsAndReopeningRereads) {
  Make({"a/a1", "a/a2", "a/a3", "a/a4", "a/a5", "a/a6", "b", "c", "d"});
  YDirectoryTree& tree = Open(4);
  EXPECT_EQ(Rows(), "*,a,b,c,d");
  tree.GetScrollBar().SetPosition(kRow * 1, false);  // a is the top row
  ClickAt(Expander(RowOf("a")));
  EXPECT_EQ(Rows(), "*,a,a1,a2,a3,a4,a5,a6,b,c,d");  // the expander does not select
  // The last child was scrolled to, then a: a stays the top row with as many children as fit.
  EXPECT_EQ(tree.GetScrollBar().GetScrollPosition(), kRow * RowOf("a"));
  EXPECT_EQ(Events(), "open:a,sel");

  tree.SelectRow(RowOf("a/a3"), false);
  YDirectoryNode& a = Node("a");
  fs::create_directories(Disk("a/a7"));
  ClickAt(Expander(RowOf("a")));
  EXPECT_EQ(a.GetChildCount(), 0);
  EXPECT_FALSE(a.IsScanned());
  EXPECT_EQ(tree.GetCurrentNode(), &a);  // the selection came up out of the closed branch
  EXPECT_EQ(Events(), "open:a,sel");
  ClickAt(Expander(RowOf("a")));
  EXPECT_EQ(Rows(), ",a*,a1,a2,a3,a4,a5,a6,a7,b,c,d");
}

TEST_F(YDirectoryTreeTest, ADirectoryWithOnlyHiddenSubdirectoriesHasNoExpanderAndDoesNotOpen) {
  Make({"h/.secret", "v/sub"});
  YDirectoryTree& tree = Open();
  const int32_t row = RowOf("h");
  EXPECT_TRUE(tree.GetExpanderRect(row).IsEmpty());
  EXPECT_FALSE(tree.GetExpanderRect(RowOf("v")).IsEmpty());
  tree.SelectRow(row, false);
  Key(13);
  EXPECT_FALSE(Node("h").flags & YDirectoryNode::kOpen);
  EXPECT_EQ(Events(), "");
  // Without the root row every child of the root has a row.
  tree.SetTreeFlags(YDirectoryTree::kOwnsNodes);
  tree.Actualise();
  EXPECT_EQ(Rows(), "h*,v");
}

TEST_F(YDirectoryTreeTest, DoubleClickTogglesACaptionClickOnlySelectsAndTheKeysMoveAndToggle) {
  Make({"a/a1", "a/a2", "b/b1", "c", "d", "e", "f", "g"});
  YDirectoryTree& tree = Open(4);
  const int32_t captionX = 2 + 2 * 14 + 4;
  ClickAt(At(RowOf("b"), captionX));
  EXPECT_EQ(Rows(), ",a,b*,c,d,e,f,g");
  EXPECT_EQ(Events(), "sel");
  YControlTestWindow::Advance(1000);
  const YPoint onA = At(RowOf("a"), captionX);
  window_->DoubleClick(onA.x, onA.y);
  EXPECT_EQ(Rows(), ",a*,a1,a2,b,c,d,e,f,g");
  EXPECT_EQ(Events(), "sel,open:a,sel");

  // The key table, with a page of 4 rows.
  struct Step {
    int32_t key;
    const char* current;
  };
  const Step steps[] = {{36, ""}, {34, "b"}, {34, "f"}, {33, "b"}, {35, "g"}, {40, "g"}};
  for (const Step& step : steps) {
    if (step.key == 40) {
      // Down on the last row: nothing moves, nothing is posted.
      Key(40);
      EXPECT_EQ(tree.GetCurrentNode(), &Node("g"));
      EXPECT_EQ(Events(), "");
      continue;
    }
    Key(step.key);
    EXPECT_EQ(tree.GetCurrentNode(), &Node(step.current)) << step.key;
    EXPECT_EQ(Events(), "sel") << step.key;
  }
  Key(36);
  EXPECT_EQ(Events(), "sel");
  Key(38);  // Up on the first row
  EXPECT_EQ(tree.GetCurrentRow(), 0);
  EXPECT_EQ(Events(), "");

  tree.SelectRow(RowOf("b"), false);
  Key(13);
  EXPECT_EQ(Rows(), ",a,a1,a2,b*,b1,c,d,e,f,g");
  EXPECT_EQ(Events(), "open:b,sel");
  Key(32);  // without checks Space toggles too
  EXPECT_EQ(Rows(), ",a,a1,a2,b*,c,d,e,f,g");
  EXPECT_EQ(Events(), "open:b,sel");
  tree.SetItemChecks(true);
  Key(32);
  EXPECT_EQ(Node("b").flags & YDirectoryNode::kCheckMask, 1);
  EXPECT_EQ(Events(), "check:b");
}

// ---- paths ----

TEST_F(YDirectoryTreeTest, SelectPathSelectsTheDeepestExistingDirectoryOpeningTheWay) {
  Make({"x/a", "y"});
  YDirectoryTree& tree = Open();
  tree.SelectPath(YString::FromUTF8(Disk("x/a/b")), true);
  EXPECT_EQ(Rows(), ",x,a*,y");
  EXPECT_EQ(Events(), "sel");
  tree.SelectPath(YString::FromUTF8(Disk("x/a")), true);  // already current
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(tree.FindNode(YString("x/a/b"), false), nullptr);
  EXPECT_EQ(tree.FindNode(YString("x//a"), true), &Node("x"));
  EXPECT_EQ(tree.FindNode(YString("X/A"), false), &Node("x/a"));  // no exact name: folded
  EXPECT_EQ(tree.FindNode(YString(), false), tree.GetRoot());
  tree.SelectPath(YString::FromUTF8(folders_.dir + "/elsewhere"), true);  // outside the root
  EXPECT_EQ(tree.GetCurrentNode(), &Node("x/a"));
  EXPECT_EQ(tree.GetFullPath(&Node("x/a")).ToUTF8(), Disk("x/a"));
  EXPECT_EQ(tree.GetFullPath(nullptr).ToUTF8(), Disk());
}

TEST_F(YDirectoryTreeTest, UnderTheWholeMachineAPathGoesThroughTheLongestTopLevelEntry) {
  Make({"home/Documents/x/deep", "home/other"});
  YDirectoryTree& tree = Open(10, "");
  YFile::SpecialFolderTable table;
  table.entries[YFile::kFolderHome] = YString::FromUTF8(Disk("home"));
  table.entries[YFile::kFolderDocuments] = YString::FromUTF8(Disk("home/Documents"));
  YFile::OverrideSpecialFolders(&table);
  tree.SetRootPath(YString(), false, true);
  tree.SelectPath(YString::FromUTF8(Disk("home/Documents/x/deep")), true);
  YDirectoryNode* node = tree.GetCurrentNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetFullPath().ToUTF8(), Disk("home/Documents/x/deep"));
  ASSERT_NE(node->GetParent()->GetParent(), nullptr);
  EXPECT_EQ(node->GetParent()->GetParent()->path.ToUTF8(), Disk("home/Documents"));
  EXPECT_EQ(node->GetParent()->GetParent()->GetParent(), tree.GetRoot());
  EXPECT_EQ(Events(), "sel");
  tree.SelectPath(YString::FromUTF8(Disk("home/other")), false);
  EXPECT_EQ(tree.GetCurrentNode()->GetParent()->path.ToUTF8(), Disk("home"));
  YFile::OverrideSpecialFolders(nullptr);
}

// ---- removal ----

TEST_F(YDirectoryTreeTest, RemovingTheSelectionMovesItToTheVisibleRowAbove) {
  Make({"a/a1", "a/a2/deep", "b/b1", "c"});
  YDirectoryTree& tree = Open();
  // a closed: the row above b is a itself.
  tree.SelectRow(RowOf("b"), false);
  tree.RemoveNode(&Node("b"), true);
  EXPECT_EQ(Rows(), ",a*,c");
  EXPECT_EQ(Events(), "sel");
  // a open (a2 listed but closed): the row above c is a2, nothing read for it.
  tree.ToggleOpen(&Node("a"));
  Events();
  tree.SelectRow(RowOf("c"), false);
  tree.RemoveNode(&Node("c"), false);
  EXPECT_EQ(Rows(), ",a,a1,a2*");
  EXPECT_FALSE(Node("a/a2").IsScanned());
  EXPECT_EQ(Events(), "");
  // The selection below the removed node; a first child gives its parent.
  tree.ToggleOpen(&Node("a/a2"));
  Events();  // the posted node is about to go
  tree.SelectRow(RowOf("a/a2/deep"), false);
  tree.RemoveNode(&Node("a/a1"), false);
  EXPECT_EQ(Rows(), ",a,a2,deep*");
  tree.RemoveNode(&Node("a/a2"), false);
  EXPECT_EQ(Rows(), ",a*");
  EXPECT_EQ(Events(), "");
}

TEST_F(YDirectoryTreeTest, AfterTheRootIsRemovedTheTreeIgnoresInputAndANewRootKeepsItsBits) {
  Make({"a"});
  YDirectoryTree& tree = Open();
  tree.RemoveNode(tree.GetRoot(), true);
  EXPECT_EQ(tree.GetRoot(), nullptr);
  EXPECT_EQ(tree.GetRowCount(), 0);
  EXPECT_EQ(tree.GetCurrentNode(), nullptr);
  EXPECT_EQ(Events(), "sel");
  ClickAt(At(0, 20));
  Key(40);
  tree.InvalidateSelf();
  window_->Tick();
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(tree.FindNode(YString("a"), true), nullptr);
  tree.SetRootPath(YString::FromUTF8(Disk()), true, false);
  ASSERT_NE(tree.GetRoot(), nullptr);
  EXPECT_FALSE(tree.GetRoot()->ShowsFiles());
  EXPECT_EQ(Rows(), "*,a");
  EXPECT_EQ(Events(), "change,sel");
}

// ---- whole branches ----

TEST_F(YDirectoryTreeTest, OpeningAllReadsTheWholeTreeAndClosingABranchKeepsTheNode) {
  Make({"a/b/c/d/e", "a/b/c2", "f"});
  YDirectoryTree& tree = Open(20);
  tree.SetBranchOpen(nullptr, true, true);
  EXPECT_EQ(Rows(), "*,a,b,c,d,e,c2,f");
  EXPECT_TRUE(Node("a/b/c/d/e").IsScanned());

  // A deep node closed: only its own children go; it and its ancestors stay, open and shown.
  YDirectoryNode* c = &Node("a/b/c");
  tree.SelectRow(RowOf("a/b/c/d/e"), false);
  tree.SetBranchOpen(c, false, true);
  EXPECT_EQ(Rows(), ",a,b,c,d*,c2,f");
  EXPECT_TRUE(c->flags & YDirectoryNode::kOpen);
  EXPECT_EQ(c->GetChild(0).GetChildCount(), 0);
  EXPECT_EQ(c->path.ToUTF8(), "c");
  // Closing from the root closes the top level.
  tree.SetBranchOpen(nullptr, false, true);
  EXPECT_EQ(Rows(), ",a*,f");
}

TEST_F(YDirectoryTreeTest, OpeningAllDoesNotFollowALinkBackUp) {
  Make({"a/b", "c"});
  ASSERT_EQ(symlink(Disk().c_str(), Disk("a/b/toRoot").c_str()), 0);
  ASSERT_EQ(symlink(Disk("a").c_str(), Disk("c/toA").c_str()), 0);
  YDirectoryTree& tree = Open(20);
  tree.SetBranchOpen(nullptr, true, true);
  // The link to the root is listed but not entered; the link to a (not above it) is a branch of its own.
  EXPECT_EQ(Rows(), "*,a,b,toRoot,c,toA,b,toRoot");
  EXPECT_EQ(Node("a/b/toRoot").GetChildCount(), 0);
  EXPECT_FALSE(Node("a/b/toRoot").flags & YDirectoryNode::kOpen);
  EXPECT_FALSE(Node("c/toA/b/toRoot").flags & YDirectoryNode::kOpen);
}

// ---- stored state ----

TEST_F(YDirectoryTreeTest, TheStateComesBackInAFreshTreeWithOneSelectionEvent) {
  Make({"a/a1/x", "a/a2", "b/b1"});
  YXMLItem state(YString("Tree"));
  {
    YDirectoryTree& tree = Open();
    tree.ToggleOpen(&Node("a"));
    tree.ToggleOpen(&Node("a/a1"));
    tree.SelectRow(RowOf("a/a1/x"), false);
    EXPECT_TRUE(tree.SaveState(state));
  }
  EXPECT_EQ(SelectedPath(state), "/a/a1/x");
  EXPECT_EQ(Saved(state), "(ao(a1o))");
  EXPECT_NE(state.FindAttribute(YHashedName(YString("open"))), nullptr);
  YDirectoryTree& tree = Open();
  Events();
  tree.LoadState(state);
  EXPECT_EQ(Rows(), ",a,a1,x*,a2,b");
  EXPECT_EQ(Events(), "sel");
  tree.LoadState(state);  // the same selection again: nothing posted
  EXPECT_EQ(Events(), "");
}

TEST_F(YDirectoryTreeTest, LoadingSkipsGoneDirectoriesAndMatchesNamesByCaseWhenNoExactNameExists) {
  Make({"gone/g1", "Samples/s1", "keep/k1"});
  YXMLItem state(YString("Tree"));
  state.SetAttribute(YHashedName(YString("open")), YVariant(int8_t{1}));
  for (const char* id : {"gone", "samples", "keep"}) {
    YXMLItem& item = state.AppendSubitem(YString("item"));
    item.SetAttribute(YHashedName(YString("id")), YVariant(YString(id)));
    item.SetAttribute(YHashedName(YString("open")), YVariant(int8_t{1}));
  }
  YXMLItem& selected = state.AppendSubitem(YString("selected"));
  selected.AppendSubitem(YString("item")).SetAttribute(YHashedName(YString("id")), YVariant(YString("gone")));
  fs::remove_all(Disk("gone"));
  YDirectoryTree& tree = Open();
  tree.LoadState(state);
  EXPECT_EQ(Rows(), "*,keep,k1,Samples,s1");  // the selection falls back to the root
  EXPECT_EQ(Events(), "");

  // A root-selected state holds an empty "selected" and restores the root.
  tree.SelectRow(RowOf("keep/k1"), false);
  YXMLItem rooted(YString("Tree"));
  tree.SelectRow(0, false);
  tree.SaveState(rooted);
  EXPECT_EQ(SelectedPath(rooted), "");
  tree.SelectRow(RowOf("keep"), false);
  tree.LoadState(rooted);
  EXPECT_EQ(tree.GetCurrentNode(), tree.GetRoot());
  EXPECT_EQ(Events(), "sel");
}

TEST_F(YDirectoryTreeTest, ClosedBranchesWriteNothingWithoutChecksAndListTheirChildrenOnceWithThem) {
  Make({"a/a1/deep", "a/a2", "b"});
  YDirectoryTree& tree = Open();
  YXMLItem state(YString("Tree"));
  tree.SaveState(state);
  EXPECT_EQ(Saved(state), "");
  EXPECT_FALSE(Node("a").IsScanned());

  tree.SetItemChecks(true);
  tree.ToggleCheck(&Node("b"));
  tree.SaveState(state);
  EXPECT_EQ(Saved(state), "(b+)");
  EXPECT_FALSE(Node("a").IsScanned());  // never listed: only its own check could be stored
  tree.FindNode(YString("a"), false);    // now listed, still closed
  Node("a/a2").flags |= 1;
  tree.SaveState(state);
  EXPECT_EQ(Saved(state), "(a(a2+))(b+)");
  EXPECT_FALSE(Node("a/a1").IsScanned());  // the closed node's children once, nothing deeper
  EXPECT_FALSE(Node("a").flags & YDirectoryNode::kOpen);
  YDirectoryTree& fresh = Open();
  fresh.SetItemChecks(true);
  fresh.LoadState(state);
  EXPECT_EQ(Node("a/a2").flags & YDirectoryNode::kCheckMask, 1);
  EXPECT_EQ(Node("b").flags & YDirectoryNode::kCheckMask, 1);
  EXPECT_EQ(Rows(), "*,a,b");
}

// A node closed away (its listing discarded) or removed before its posted events run: no call
// reads it.
TEST_F(YDirectoryTreeTest, ANodeGoneBeforeItsPostedEventsRunGetsNone) {
  Make({"a/a1", "b/b1"});
  YDirectoryTree& tree = Open();
  tree.ToggleOpen(&Node("a"));
  EXPECT_EQ(Events(), "open:a,sel");
  tree.ToggleCheck(&Node("a/a1"));
  tree.ToggleOpen(&Node("a"));
  tree.ToggleCheck(&Node("b"));
  tree.ToggleOpen(&Node("b"));
  tree.RemoveNode(&Node("b"), false);
  EXPECT_EQ(Events(), "open:a,sel,sel");
}

}  // namespace
