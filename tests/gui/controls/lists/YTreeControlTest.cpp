// The tree: nodes and their links, the rows built from the open nodes, the current node and
// scrolling to a node, checking and opening, the row geometry and painting, mouse and keys, the tree
// from a description, the saved state and the help.
#include "gui/controls/lists/YTreeControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/lists/YTreeTestSupport.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YControlTypeRegistry.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

constexpr int32_t kRow = gui_test::kTreeRow;  // the fixture's row height
constexpr int32_t kBox = gui_test::kTreeBox;  // its check-box size

using YTreeEventLog = gui_test::YTreeEventLog<YTreeNode>;

// The shared tree window over plain nodes captioned by their texts.
struct YTreeWindow : gui_test::YTreeTestWindow<YTreeControl> {
  explicit YTreeWindow(int32_t rows = 10, uint8_t flags = YTreeControl::kDefaultTreeFlags)
      : YTreeTestWindow("Tree", rows, flags) {}
  // Nodes from a text per line: leading blanks give the depth below the root ("a", " a1", ...).
  void Build(const std::vector<std::string>& lines) {
    YTreeNode& root = tree->NewRoot();
    root.SetCaption(YCaptionRef(YString("root"), kTextAlignVCenter));
    std::vector<YTreeNode*> chain{&root};
    for (const std::string& line : lines) {
      const size_t blanks = line.find_first_not_of(' ');
      const size_t depth = (blanks == std::string::npos ? line.size() : blanks) + 1;
      chain.resize(depth);
      chain.push_back(&chain.back()->AppendChild(YString(line.substr(depth - 1).c_str())));
    }
    tree->Actualise();
  }
  // The node captioned text (first in depth-first order).
  YTreeNode& Node(const char* text) {
    for (YTreeNode* n = tree->GetRoot(); n != nullptr; n = YTreeNode::NextInTree(n, tree->GetRoot()))
      if (n->GetText().ToUTF8() == text) return *n;
    ADD_FAILURE() << "no node " << text;
    return *tree->GetRoot();
  }
  std::string Rows() const {
    std::string rows;
    for (int32_t i = 0; i < tree->GetRowCount(); ++i) rows += (i > 0 ? "," : "") + tree->GetRowNode(i)->GetText().ToUTF8();
    return rows;
  }
  int32_t Scroll() const { return tree->GetScrollBar().GetScrollPosition(); }
  // The top of row within the content after scrolling.
  int32_t ShownTop(int32_t row) const { return row * kRow - Scroll(); }
};

// A node whose owned value tells when it goes.
struct YDeletionMark {
  explicit YDeletionMark(std::vector<int>& log, int id) : log_(log), id_(id) {}
  ~YDeletionMark() { log_.push_back(id_); }
  std::vector<int>& log_;
  int id_;
};

// ---- nodes ----

TEST(YTreeNodeTest, AppendingLinksSiblingsAndDepthsAndRefusesWhatWouldBreakTheTree) {
  YTreeNode root;
  EXPECT_EQ(root.GetFlags(), 0x34);
  EXPECT_FALSE(root.GetCaption().IsNull());
  EXPECT_TRUE(root.GetText().IsEmpty());
  YTreeNode& a = root.AppendChild(YString("a"));
  YTreeNode& b = root.AppendChild(YString("b"));
  YTreeNode& b1 = b.AppendChild(YString("b1"));
  EXPECT_EQ(a.GetNextSibling(), &b);
  EXPECT_EQ(b.GetPreviousSibling(), &a);
  EXPECT_EQ(a.GetPreviousSibling(), nullptr);
  EXPECT_EQ(b.GetNextSibling(), nullptr);
  EXPECT_EQ(b1.GetDepth(), 2);
  EXPECT_TRUE(root.IsAncestorOf(&b1));
  EXPECT_FALSE(b1.IsAncestorOf(&root));

  auto apart = std::make_unique<YTreeNode>(YString("apart"));
  YTreeNode& deep = apart->AppendChild(YString("x")).AppendChild(YString("y"));
  YTreeNode& moved = b1.AppendChild(std::move(apart));
  EXPECT_EQ(moved.GetDepth(), 3);
  EXPECT_EQ(deep.GetDepth(), 5);
  std::unique_ptr<YTreeNode> back = b1.DetachChild(0);
  EXPECT_EQ(back->GetParent(), nullptr);
  EXPECT_EQ(deep.GetDepth(), 2);
  EXPECT_EQ(b1.GetChildCount(), 0);

  a.SetFlags(0x35);
  const uint8_t before = a.GetFlags();
  EXPECT_THROW(root.AppendChild(std::unique_ptr<YTreeNode>()), YException);
  std::unique_ptr<YTreeNode> taken(&b);
  EXPECT_THROW(b1.AppendChild(std::move(taken)), YException);  // b has a parent
  EXPECT_EQ(taken.release(), &b);  // left with the caller
  EXPECT_EQ(b.GetParent(), &root);
  EXPECT_EQ(root.GetChildCount(), 2);
  EXPECT_EQ(a.GetFlags(), before);
  EXPECT_THROW(root.GetChild(2), YException);
  // A cycle: the detached subtree's root appended below its own descendant.
  YTreeNode* top = back.get();
  YTreeNode& below = top->GetChild(0);
  EXPECT_THROW(below.AppendChild(std::move(back)), YException);
  EXPECT_EQ(back.get(), top);
  EXPECT_EQ(top->GetParent(), nullptr);
}

TEST(YTreeNodeTest, DeletingFreesOwnedValuesInOrderAndAnyDepthOfTree) {
  std::vector<int> log;
  {
    YTreeNode root;
    root.SetOwnedValue(std::make_unique<YDeletionMark>(log, 0));
    YTreeNode& a = root.AppendChild(YString("a"));
    a.SetOwnedValue(std::make_unique<YDeletionMark>(log, 1));
    a.AppendChild(YString("a1")).SetOwnedValue(std::make_unique<YDeletionMark>(log, 2));
    root.AppendChild(YString("b")).SetOwnedValue(std::make_unique<YDeletionMark>(log, 3));
    static YDeletionMark* borrowed = new YDeletionMark(log, 9);
    root.AppendChild(YString("c")).SetValue(1, borrowed);  // not the node's to delete
    a.SetOwnedValue(std::make_unique<YDeletionMark>(log, 4));  // the old one goes now
    EXPECT_EQ(log, (std::vector<int>{1}));
  }
  EXPECT_EQ(log, (std::vector<int>{1, 0, 4, 2, 3}));

  // A chain far deeper than any stack could recurse through.
  const int32_t captions = YCaptionRef::LiveCaptions();
  {
    YTreeNode root;
    YTreeNode* end = &root;
    for (int32_t i = 0; i < 300000; ++i) end = &end->AppendChild(std::make_unique<YTreeNode>());
    EXPECT_EQ(end->GetDepth(), 300000);
    int32_t walked = 0;
    for (YTreeNode* n = &root; n != nullptr; n = YTreeNode::NextInTree(n, &root)) ++walked;
    EXPECT_EQ(walked, 300001);
  }
  EXPECT_EQ(YCaptionRef::LiveCaptions(), captions);
}

// ---- rows and the model ----

TEST(YTreeControlTest, RowsFollowTheOpenNodesAndAHiddenRootShowsItsChildrenFirst) {
  YTreeWindow w;
  w.Build({"a", " a1", " a2", "b", "c", " c1", "  c11"});
  EXPECT_EQ(w.Rows(), "root,a,a1,a2,b,c,c1,c11");
  w.tree->SetTreeFlags(YTreeControl::kOwnsNodes);  // the root hidden
  w.tree->Actualise();
  EXPECT_EQ(w.Rows(), "a,a1,a2,b,c,c1,c11");
  EXPECT_EQ(w.tree->GetCurrentNode(), &w.Node("a"));  // the old current (root) has no row
  w.Node("c").SetOpen(false);
  w.Node("a").SetOpen(false);
  w.tree->Actualise();
  EXPECT_EQ(w.Rows(), "a,b,c");
  EXPECT_EQ(w.tree->GetScrollBar().GetMaximum(), 3 * kRow - 1);

  w.tree->GetRoot()->DeleteChildren();
  w.tree->Actualise();
  EXPECT_EQ(w.tree->GetRowCount(), 0);  // a hidden root alone gives no rows
  EXPECT_EQ(w.tree->GetCurrentNode(), nullptr);
  w.tree->EnsureNodeVisible(w.tree->GetRoot());  // no row even after the rebuild: nothing more

  YSize minimum, preferred;
  w.tree->SetMinimumVisibleRows(4);
  w.tree->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{0, 4 * kRow}));
}

TEST(YTreeControlTest, OpeningScrollsTheChildrenInAsFarAsTheNodeStaysVisible) {
  const struct Case {
    int32_t children;
    int32_t scroll;  // after opening "n", which sits at row 3 of a 5-row content
  } cases[] = {
      {1, 0},  // n and its child fit
      {2, 1 * kRow},  // the last child scrolled to the bottom
      {12, 3 * kRow},  // too many: n stays at the top
  };
  for (const Case& c : cases) {
    YTreeWindow w(5);
    std::vector<std::string> lines{"a", "b", "n"};
    for (int32_t i = 0; i < c.children; ++i) lines.push_back(" n" + std::to_string(i));
    lines.push_back("z");
    w.Build(lines);
    w.Node("n").SetOpen(false);
    w.tree->Actualise();
    w.tree->ToggleOpen(&w.Node("n"));
    EXPECT_EQ(w.Scroll(), c.scroll) << c.children;
    EXPECT_GE(w.ShownTop(3), 0) << c.children;
  }
}

TEST(YTreeControlTest, ClosingAnAncestorOfTheCurrentNodeMakesItCurrentAndPostsTheEvents) {
  YTreeWindow w;
  w.Build({"a", " a1", "  a11", "b"});
  YTreeEventLog log(*w.tree);
  w.tree->SelectRow(w.tree->FindRow(&w.Node("a11")), false);
  w.tree->ToggleOpen(&w.Node("a"));
  EXPECT_EQ(w.tree->GetCurrentNode(), &w.Node("a"));
  EXPECT_EQ(w.Rows(), "root,a,b");
  w.tree->ToggleOpen(&w.Node("b"));  // no children: nothing
  EXPECT_TRUE(log.opened.empty());  // posted, not run
  w.window.Tick();
  EXPECT_EQ(log.opened, (std::vector<YTreeNode*>{&w.Node("a")}));
  EXPECT_EQ(log.changed, 1);

  w.tree->ToggleOpen(&w.Node("a"));  // reopened: the subtree as it was
  EXPECT_EQ(w.Rows(), "root,a,a1,a11,b");
  w.tree->SelectRow(w.tree->FindRow(&w.Node("b")), true);
  w.tree->SelectRow(w.tree->FindRow(&w.Node("b")), true);  // already current
  w.tree->SelectRow(99, true);
  w.window.Tick();
  EXPECT_EQ(log.changed, 3);

  w.tree->ToggleOpen(&w.Node("a"));
  w.tree->SelectNode(&w.Node("a11"), false);  // the path opened again
  EXPECT_EQ(w.Rows(), "root,a,a1,a11,b");
  EXPECT_EQ(w.tree->GetCurrentNode(), &w.Node("a11"));
}

TEST(YTreeControlTest, ToggledChecksGoToOneFromNothingAndToNothingFromAnyMark) {
  YTreeWindow w;
  w.Build({"a"});
  YTreeEventLog log(*w.tree);
  YTreeNode& a = w.Node("a");
  const struct Case {
    int32_t from, to;
  } cases[] = {{0, 1}, {1, 0}, {2, 0}};
  for (const Case& c : cases) {
    a.SetCheck(c.from);
    w.tree->ToggleCheck(&a);
    EXPECT_EQ(a.GetCheck(), c.to) << c.from;
  }
  a.SetEnabled(false);
  w.tree->ToggleCheck(&a);
  EXPECT_EQ(a.GetCheck(), 0);
  w.window.Tick();
  EXPECT_EQ(log.checked, (std::vector<YTreeNode*>(3, &a)));
}

// Reads the node when its event runs, as any handler does.
class YNodeTextLog : public YEventReceiver {
 public:
  explicit YNodeTextLog(YTreeControl& tree) {
    tree.NodeChecked.AddCallback(this, &YNodeTextLog::OnChecked);
    tree.NodeOpened.AddCallback(this, &YNodeTextLog::OnOpened);
  }
  ~YNodeTextLog() override { DisconnectAll(); }
  void OnChecked(const YTreeNodeArgs& args) { events.push_back("check:" + args.node->GetText().ToUTF8()); }
  void OnOpened(const YTreeNodeArgs& args) { events.push_back("open:" + args.node->GetText().ToUTF8()); }
  std::vector<std::string> events;
};

TEST(YTreeControlTest, ANodeDeletedBeforeItsPostedEventRunsGetsNoCallNorDoesANodeInItsPlace) {
  struct Case {
    const char* name;
    void (*act)(YTreeWindow& w);
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"its branch deleted",
       [](YTreeWindow& w) {
         w.tree->ToggleCheck(&w.Node("a1"));
         w.tree->ToggleOpen(&w.Node("a"));
         w.tree->ToggleCheck(&w.Node("b"));
         w.Node("a").DeleteChildren();
         w.tree->Actualise();
       },
       {"open:a", "check:b"}},
      {"a new tree of the same names",
       [](YTreeWindow& w) {
         w.tree->ToggleCheck(&w.Node("a1"));
         w.tree->ToggleOpen(&w.Node("a"));
         w.Build({"a", " a1", "b"});
       },
       {}},
      {"detached and deleted, a new node appended",
       [](YTreeWindow& w) {
         w.tree->ToggleCheck(&w.Node("b"));
         YTreeNode& root = *w.tree->GetRoot();
         (void)root.DetachChild(1);
         root.AppendChild(YString("c"));
         w.tree->Actualise();
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YTreeWindow w;
    w.Build({"a", " a1", "b"});
    YNodeTextLog log(*w.tree);
    c.act(w);
    w.window.Tick();
    EXPECT_EQ(log.events, c.events);
  }
}

TEST(YTreeControlTest, ANodeMadeVisibleBeforeTheFirstLayoutIsScrolledToWhenTheRowsAreBuilt) {
  YControlTestWindow window({240, 160});
  auto* tree = new YTreeControl(&window.Root(), YString("Tree"));
  YTreeNode& root = tree->NewRoot();
  for (int32_t i = 0; i < 40; ++i) root.AppendChild(YString(("n" + std::to_string(i)).c_str()));
  YTreeNode& wanted = root.GetChild(30);
  tree->SetSize({200, 100});
  tree->EnsureNodeVisible(&wanted);
  EXPECT_EQ(tree->GetPendingNode(), &wanted);
  window.Layout();  // the first appearance update builds the rows
  EXPECT_EQ(tree->GetPendingNode(), nullptr);
  const YRect row = tree->GetRowRect(tree->FindRow(&wanted));
  EXPECT_GE(row.top, tree->GetChildArea().top);
  EXPECT_LE(row.bottom, tree->GetChildArea().bottom);
}

TEST(YTreeControlTest, ClosingAllBelowTheRootKeepsTheDeeperOpenFlags) {
  YTreeWindow w;
  w.Build({"a", " a1", "  a11", " a2", "b", " b1"});
  w.Node("a1").SetOpen(true);
  w.tree->SetOpenAll(w.tree->GetRoot(), false, true);
  EXPECT_EQ(w.Rows(), "root,a,b");
  EXPECT_TRUE(w.Node("a1").IsOpen());
  w.tree->ToggleOpen(&w.Node("a"));
  EXPECT_EQ(w.Rows(), "root,a,a1,a11,a2,b");

  w.Node("a1").SetOpen(false);
  w.tree->SetOpenAll(&w.Node("a"), true, true);  // opens everything below a, and a's ancestors
  EXPECT_TRUE(w.Node("a1").IsOpen());
  w.tree->GetRoot()->SetOpen(false);
  w.Node("b1").SetOpen(false);
  w.tree->SetOpenAll(&w.Node("b"), true, true);  // b's children and b's ancestors, not b
  EXPECT_TRUE(w.tree->GetRoot()->IsOpen());
  EXPECT_TRUE(w.Node("b1").IsOpen());
  EXPECT_FALSE(w.Node("b").IsOpen());
  YTreeControl::ClearNodeStates(&w.Node("a"));
  EXPECT_FALSE(w.Node("a").IsOpen());
  EXPECT_FALSE(w.Node("a11").IsOpen());
  EXPECT_TRUE(w.Node("b1").IsOpen());
}

// A node outside the tree has no row even after a rebuild; making it visible, or remembering it
// until the rows exist, must end after that one rebuild.
TEST(YTreeControlTest, ANodeOutsideTheTreeIsNeverPendingAndRebuildsAtMostOnce) {
  YControlTestWindow window({240, 160});
  auto* tree = new YTreeControl(&window.Root(), YString("Tree"));
  YTreeNode& root = tree->NewRoot();
  root.AppendChild(YString("a"));
  YTreeNode& b = root.AppendChild(YString("b"));
  YTreeNode outside;
  tree->EnsureNodeVisible(&outside);  // before the first layout
  EXPECT_NE(tree->GetPendingNode(), &outside);
  tree->EnsureNodeVisible(&b);
  EXPECT_EQ(tree->GetPendingNode(), &b);
  std::unique_ptr<YTreeNode> detached = root.DetachChild(1);  // the pending node leaves the tree
  tree->SetSize({200, 100});
  window.Layout();
  EXPECT_EQ(tree->GetPendingNode(), nullptr);
  EXPECT_EQ(tree->GetRowCount(), 2);
  tree->EnsureNodeVisible(detached.get());  // laid out: no row after the one rebuild either
  tree->EnsureNodeVisible(&outside);
  EXPECT_EQ(tree->FindRow(detached.get()), -1);
  EXPECT_EQ(tree->GetPendingNode(), nullptr);
}

// A style of no row height: no font face and metric 10 of 0.
class YFacelessStyle : public YKitStyle {
 public:
  YFont* GetFont(int32_t, const YControl*) override { return &faceless_; }

 private:
  YFont faceless_;
};

class YRowCountingTree : public YTreeControl {
 public:
  using YTreeControl::YTreeControl;
  void PaintRow(YDrawer& drawer, const YRect& rowRect, const YRect& content, int32_t row) override {
    ++painted;
    YTreeControl::PaintRow(drawer, rowRect, content, row);
  }
  int32_t painted = 0;
};

TEST(YTreeControlTest, RowsOfNoHeightAreNeitherHitNorPaintedAndPageByOneRow) {
  YFacelessStyle faceless;
  faceless.SetMetric(YListControl::kMetricDefaultTreeItemHeight, 0);
  YControlTestWindow window({240, 160});
  window.Root().SetStyle(&faceless);
  auto* tree = new YRowCountingTree(&window.Root(), YString("Tree"));
  YTreeNode& root = tree->NewRoot();
  for (const char* text : {"a", "b", "c"}) root.AppendChild(YString(text));
  tree->SetSize({200, 100});
  window.Layout();
  ASSERT_EQ(tree->GetItemHeight(), 0);
  ASSERT_EQ(tree->GetRowCount(), 4);
  tree->InvalidateSelf();
  window.Tick();
  EXPECT_EQ(tree->painted, 0);
  EXPECT_EQ(tree->RowAtPoint({20, 20}), -1);
  window.Click(20, 20);
  EXPECT_EQ(tree->GetCurrentNode(), &root);
  tree->SetFocus();
  window.Key(34);
  EXPECT_EQ(tree->GetCurrentRow(), 1);
  window.Key(34);
  EXPECT_EQ(tree->GetCurrentRow(), 2);
  window.Key(33);
  EXPECT_EQ(tree->GetCurrentRow(), 1);
  window.Root().SetStyle(nullptr);
}

// ---- geometry, painting and input ----

TEST(YTreeControlTest, WithTheRootHiddenTopLevelExpandersSitInTheFirstIndentColumn) {
  YTreeWindow w(10, YTreeControl::kOwnsNodes);
  w.tree->SetItemChecks(true);
  w.Build({"a", " a1", "b"});
  const int32_t x0 = w.tree->GetChildArea().left + 2;  // the left margin
  YTreeNode& a = w.Node("a");
  EXPECT_EQ(w.tree->GetLevelX(a), x0 + 5);
  EXPECT_EQ(w.tree->GetCheckBoxX(a), x0 + 14);
  EXPECT_EQ(w.tree->GetCheckBoxX(w.Node("a1")), x0 + 28);
  const YRect band = w.tree->GetRowRect(0);
  const int32_t mid = (band.top + band.bottom) / 2;
  EXPECT_EQ(w.tree->GetExpanderRect(0), (YRect{x0 + 1, mid - 4, x0 + 9, mid + 4}));
  EXPECT_EQ(w.tree->GetCheckBoxRect(0), (YRect{x0 + 14, band.top + 5, x0 + 23, band.top + 14}));
  EXPECT_EQ(w.tree->GetCaptionRect(0).left, x0 + 14 + kBox - 1 + 4);
  EXPECT_EQ(w.tree->GetExpanderRect(2), YRect{});  // b has no children
  w.window.Tick();
  const YColor frame = 0xFF404040;
  EXPECT_EQ(w.window.Pixel(x0 + 1, mid), frame);  // the expander's left edge
  EXPECT_EQ(w.window.Pixel(x0 + 5, mid), YKitStyle::kColorText);  // its minus
  EXPECT_EQ(w.window.Pixel(x0 + 14, mid), frame);  // the check box's left edge
  const YRect a1 = w.tree->GetRowRect(1);
  EXPECT_EQ(w.window.Pixel(x0 + 5, a1.top + 2), frame);  // a's line passes a1 on to b
  EXPECT_EQ(w.window.Pixel(x0 + 19, (a1.top + a1.bottom) / 2), frame);  // a1's connector
  EXPECT_EQ(w.window.Pixel(x0 + 19, a1.bottom), YKitStyle::kColorFace);  // a1 is the last child

  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(w.tree->GetCursorKind(w.At(0, 2 + 3), cursor), 4);   // the expander's column
  EXPECT_EQ(w.tree->GetCursorKind(w.At(2, 2 + 3), cursor), 0);   // b: none
  EXPECT_EQ(w.tree->GetCursorKind(w.At(2, 2 + 16), cursor), 4);  // b's check box
  EXPECT_EQ(w.tree->GetCursorKind(w.At(2, 2 + 40), cursor), 0);
}

TEST(YTreeControlTest, ClicksCheckOpenOrSelectByZone) {
  YTreeWindow w;
  w.tree->SetItemChecks(true);
  w.Build({"a", " a1", "b"});
  YTreeEventLog log(*w.tree);
  // The root is shown: a sits one level in, its expander column from x0 + 14, its box from x0 + 28.
  w.ClickAt(w.At(1, 2 + 14 + 3));
  EXPECT_EQ(w.Rows(), "root,a,b");
  EXPECT_EQ(w.tree->GetCurrentNode(), w.tree->GetRoot());  // the expander selects nothing
  w.ClickAt(w.At(2, 2 + 14 + 3));  // b's expander zone, but b has no children: selected
  EXPECT_EQ(w.tree->GetCurrentNode(), &w.Node("b"));
  w.ClickAt(w.At(1, 2 + 28 + 2));
  EXPECT_EQ(w.Node("a").GetCheck(), 1);
  w.ClickAt(w.At(1, 2 + 60));  // the caption
  EXPECT_EQ(w.tree->GetCurrentNode(), &w.Node("a"));
  w.window.Tick();
  EXPECT_EQ(log.checked, (std::vector<YTreeNode*>{&w.Node("a")}));
  EXPECT_EQ(log.opened, (std::vector<YTreeNode*>{&w.Node("a")}));
  EXPECT_EQ(log.changed, 3);  // the open, then two selections

  const YPoint root = w.At(0, 2 + 60);
  YControlTestWindow::Advance(1000);
  w.window.DoubleClick(root.x, root.y);  // without open on click: selected and toggled
  EXPECT_EQ(w.tree->GetCurrentNode(), w.tree->GetRoot());
  EXPECT_EQ(w.Rows(), "root");
}

TEST(YTreeControlTest, OpenOnClickOpensThePathAndClosesTheOtherBranches) {
  YTreeWindow w(10, YTreeControl::kDefaultTreeFlags | YTreeControl::kOpenOnClick);
  w.Build({"a", " a1", "b", " b1", "  b11"});
  w.Node("b1").SetOpen(false);
  w.tree->Actualise();
  w.ClickAt(w.At(w.tree->FindRow(&w.Node("b1")), 80));
  EXPECT_EQ(w.Rows(), "root,a,b,b1,b11");
  EXPECT_EQ(w.tree->GetCurrentNode(), &w.Node("b1"));
}

TEST(YTreeControlTest, KeysMoveTheSelectionOpenAndCheck) {
  YTreeWindow w(4);
  w.tree->SetItemChecks(true);
  w.Build({"a", " a1", "b", "c", "d", "e", "f"});
  w.tree->SetFocus();
  const struct Step {
    int32_t key;
    int32_t row;
  } steps[] = {{40, 1}, {40, 2}, {38, 1}, {34, 5}, {33, 1}, {35, 7}, {40, 7}, {36, 0}, {38, 0}};
  for (const Step& s : steps) {
    w.window.Key(s.key);
    EXPECT_EQ(w.tree->GetCurrentRow(), s.row) << s.key;
  }
  w.window.Key(40);
  w.window.Key(32);  // a has a check box: checked
  EXPECT_EQ(w.Node("a").GetCheck(), 1);
  w.Node("a").SetHasCheckBox(false);
  w.window.Key(32);  // without one: closed
  EXPECT_EQ(w.Rows(), "root,a,b,c,d,e,f");
  w.window.Key(13);
  EXPECT_EQ(w.Rows(), "root,a,a1,b,c,d,e,f");

  YInputEvent up;
  up.kind = YInputEvent::kKeyUp;
  up.control = w.tree;
  for (const int32_t key : {13, 32, 33, 34, 35, 36, 38, 40}) {
    up.keyCode = key;
    EXPECT_EQ(w.tree->HandleEvent(up), 1) << key;
  }
  up.keyCode = 65;
  EXPECT_EQ(w.tree->HandleEvent(up), 0);

  w.window.Move(50, 40);
  w.window.Wheel(-120, 0x10);  // Ctrl: not the tree's
  EXPECT_EQ(w.Scroll(), 0);
  w.window.Wheel(-120);
  EXPECT_GT(w.Scroll(), 0);
}

// ---- description, state and help ----

const char* const kSelectedKey = "selected";

YXMLItem& Item(YXMLItem& parent, const char* text) {
  YXMLItem& item = parent.AppendSubitem(YString("item"));
  item.SetAttribute(YHashedName(YString("text")), YVariant(YString(text)));
  return item;
}

void Set(YXMLItem& item, const char* key, int32_t value) { item.SetAttribute(YHashedName(YString(key)), YVariant(value)); }

// Three levels: root > (a > (a1, a2), b > (b1)), a2 selected, a1 and b1 checked, b closed.
void Describe(YXMLItem& element) {
  Set(element, "checkboxes", 1);
  Set(element, "itemheight", kRow);
  YXMLItem& root = Item(element, "Root");
  YXMLItem& a = Item(root, "a");
  Set(Item(a, "a1"), "check", 1);
  Set(Item(a, "a2"), kSelectedKey, 1);
  YXMLItem& b = Item(root, "b");
  Set(b, "open", 0);
  Set(Item(b, "b1"), "check", 2);
}

YTreeControl* CreateDescribed(YControlTestWindow& window, YXMLItem& element) {
  GetControlTypeRegistry().Find(element)->Create(window.Root(), element, true);
  auto* tree = dynamic_cast<YTreeControl*>(window.Root().GetChildren().back());
  if (tree != nullptr) {
    tree->SetPosition({0, 0});
    tree->SetSize({200, 200});
    window.Layout();
  }
  return tree;
}

std::string RowsOf(const YTreeControl& tree) {
  std::string rows;
  for (int32_t i = 0; i < tree.GetRowCount(); ++i) {
    const YTreeNode& n = *tree.GetRowNode(i);
    rows += (i > 0 ? "," : "") + n.GetText().ToUTF8() + (n.GetCheck() != 0 ? "+" : "") +
            (&n == tree.GetCurrentNode() ? "*" : "");
  }
  return rows;
}

TEST(YTreeControlTest, ADescribedTreeBuildsSavesAndReloadsToTheSameRows) {
  YXMLItem state(YString("Tree"));
  std::string before;
  {
    YControlTestWindow window({240, 240});
    YXMLItem element(YString("treecontrol"));
    Describe(element);
    YTreeControl* tree = CreateDescribed(window, element);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->HasItemChecks());
    EXPECT_NE(tree->GetTreeFlags() & YTreeControl::kOwnsNodes, 0);
    before = RowsOf(*tree);
    EXPECT_EQ(before, "Root,a,a1+,a2*,b");
    EXPECT_TRUE(tree->SaveState(state));
  }
  YControlTestWindow window({240, 240});
  YXMLItem element(YString("treecontrol"));
  Describe(element);
  Set(element, "open", 1);  // everything open and nothing selected before the load
  element.GetFirstSubitem()->GetFirstSubitem()->GetLastSubitem()->RemoveAttribute(YHashedName(YString(kSelectedKey)));
  YTreeControl* tree = CreateDescribed(window, element);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(RowsOf(*tree), "Root*,a,a1+,a2,b,b1+");
  tree->LoadState(state);
  EXPECT_EQ(RowsOf(*tree), before);
}

// A tree of Root > (a > (a1 > (x), a2), "" > (e1), b > (b1)), the root hidden or shown, with checks.
struct YStateTree : YTreeWindow {
  explicit YStateTree(bool showRoot)
      : YTreeWindow(10, showRoot ? YTreeControl::kDefaultTreeFlags : YTreeControl::kOwnsNodes) {
    tree->SetItemChecks(true);
    Build({"a", " a1", "  x", " a2", "", " e1", "b", " b1"});
    // Everything closed and unchecked but a1, so that each test opens and checks what it shows.
    YTreeControl::ClearNodeStates(tree->GetRoot());
    Node("a1").SetOpen(true);
    tree->Actualise();
  }
};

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

TEST(YTreeControlTest, TheStateKeepsOnlyNamedOpenOrCheckedPaths) {
  YStateTree w(false);
  w.Node("x").SetCheck(2);  // third state, below closed nodes
  w.Node("e1").SetCheck(1);  // below an empty caption
  w.tree->Actualise();
  w.tree->SelectRow(w.tree->FindRow(&w.Node("b")), false);
  YXMLItem state(YString("Tree"));
  w.tree->SaveState(state);
  EXPECT_TRUE(w.tree->GetRoot()->IsOpen());  // a hidden root is saved open
  EXPECT_NE(state.FindAttribute(YHashedName(YString("open"))), nullptr);
  EXPECT_EQ(Saved(state), "(a(a1o(x+)))");  // a1 is still open below the closed a; b leaves nothing
  const YXMLItem* selected = state.FindSubitem(YString("selected"));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(Saved(*selected), "(b)");

  YStateTree loaded(false);
  loaded.Node("b1").SetCheck(1);
  loaded.Node("e1").SetCheck(1);
  loaded.tree->LoadState(state);
  EXPECT_EQ(loaded.Node("x").GetCheck(), 1);  // saved as 1: checked
  EXPECT_EQ(loaded.Node("b1").GetCheck(), 0);
  EXPECT_EQ(loaded.Node("e1").GetCheck(), 0);
  EXPECT_FALSE(loaded.Node("b").IsOpen());
  EXPECT_FALSE(loaded.Node("a").IsOpen());
  EXPECT_TRUE(loaded.Node("a1").IsOpen());
  EXPECT_EQ(loaded.tree->GetCurrentNode(), &loaded.Node("b"));
}

TEST(YTreeControlTest, ASelectedPathThatMatchesNothingSelectsTheRoot) {
  YStateTree w(true);
  w.tree->GetRoot()->SetOpen(true);
  w.tree->Actualise();
  w.tree->SelectRow(w.tree->FindRow(&w.Node("a")), false);
  const auto path = [](YXMLItem& state, const char* first, const char* second) {
    YXMLItem& named = state.AppendSubitem(YString("selected"));
    for (const char* id : {first, second})
      named.AppendSubitem(YString("item")).SetAttribute(YHashedName(YString("id")), YVariant(YString(id)));
  };
  YXMLItem nowhere(YString("Tree"));
  path(nowhere, "nowhere", "a1");
  EXPECT_EQ(w.tree->FindSelectedPath(nowhere, YString("selected")), w.tree->GetRoot());
  YXMLItem folded(YString("Tree"));
  path(folded, "A", "A1");
  EXPECT_EQ(w.tree->FindSelectedPath(folded, YString("selected")), &w.Node("a1"));  // case ignored
  w.tree->LoadState(nowhere);
  EXPECT_EQ(w.tree->GetCurrentNode(), w.tree->GetRoot());
  EXPECT_EQ(YTreeControl::FindChildByText(*w.tree->GetRoot(), YString()), -1);
  EXPECT_EQ(YTreeControl::FindChildByText(*w.tree->GetRoot(), YString("B")), 2);
}

TEST(YTreeControlTest, HelpNamesTheTreeAndItsGestures) {
  YTreeWindow w;
  YXMLItem help(YString("help"));
  w.tree->GetHelp(help);
  EXPECT_EQ(help.GetAttributeText(YHashedName(YString("controlname")), YString()).ToUTF8(), "Tree-control");
  ASSERT_EQ(help.GetSubitemCount(), 5);
  EXPECT_EQ(help.GetSubitem(YString("controlitem")).GetValue().ToString().ToUTF8(),
            "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
            "checked/unchecked.");
  EXPECT_EQ(help.GetLastSubitem()->GetValue().ToString().ToUTF8(),
            "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.");
}

TEST(YTreeControlTest, PaintsLinesExpandersChecksAndTheSelectedRow) {
  YTreeWindow w(9);
  w.window.Style().SetReadableLook(true);
  w.tree->SetItemChecks(true);
  w.Build({"Drums", " Kick", " Snare", "Bass", " Synth", "  Sub", " Electric", "Keys", " Piano"});
  w.Node("Bass").SetCheck(2);
  w.Node("Sub").SetCheck(1);
  w.Node("Keys").SetOpen(false);
  w.Node("Piano").SetHasCheckBox(false);
  w.tree->Actualise();
  w.tree->SelectRow(w.tree->FindRow(&w.Node("Synth")), false);
  w.window.Tick();
  w.window.ExpectMatchesReference("tree-control");
}

}  // namespace
