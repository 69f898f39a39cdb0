// Submenu switching: one chain of open popups below a menu, opened beside the selected row.
#include "gui/controls/YPopupMenu.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "YControlTestSupport.h"
#include "gui/controls/YScrollBar.h"

namespace {

using gui_test::Caption;
using gui_test::YRecordingOperations;
using Log = std::vector<std::string>;

// The menu's list is never laid out here: its rows get their height and a page that shows them all.
void ShowRows(YPopupMenu& menu, int32_t height) {
  menu.GetList().SetItemHeight(height);
  menu.GetList().GetScrollBar().SetRange(0, 9999, 0, 10000, false);
}

// top: 0 "plain", 1 "A" -> a (whose row 0 opens a1), 2 "B" -> b, 3 "C" holding c without the flag.
// The top window is (100, 50) to (299, 249), rows 20 high.
class YPopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top = std::make_unique<YPopupMenu>(ops);
    top->SetWindowRect({100, 50, 299, 249});
    ShowRows(*top, 20);
    auto subA = std::make_unique<YPopupMenu>(ops);
    auto subA1 = std::make_unique<YPopupMenu>(ops);
    auto subB = std::make_unique<YPopupMenu>(ops);
    auto subC = std::make_unique<YPopupMenu>(ops);
    a = subA.get();
    a1 = subA1.get();
    b = subB.get();
    c = subC.get();
    a->SetWindowRect({0, 0, 79, 59});
    ShowRows(*a, 10);
    a->AddItem(Caption("A1"), YPopupMenuItem::kHasSubmenu, std::move(subA1));
    top->AddItem(Caption("plain"));
    top->AddItem(Caption("A"), YPopupMenuItem::kHasSubmenu | 1, std::move(subA));
    top->AddItem(Caption("B"), YPopupMenuItem::kHasSubmenu, std::move(subB));
    top->AddItem(Caption("C"), 0, std::move(subC));
    ops.Name(*top, "top");
    ops.Name(*a, "a");
    ops.Name(*a1, "a1");
    ops.Name(*b, "b");
    ops.Name(*c, "c");
  }

  static Log Opening(const std::string& child, const std::string& parent, const std::string& at) {
    return {"AdoptStyleOf " + child + " " + parent, "UpdateLayoutTree " + child, "PlaceWindowAt " + child + " " + at,
            "Show " + child, "ActivateWindow " + parent};
  }

  YRecordingOperations ops;
  std::unique_ptr<YPopupMenu> top;
  YPopupMenu* a = nullptr;
  YPopupMenu* a1 = nullptr;
  YPopupMenu* b = nullptr;
  YPopupMenu* c = nullptr;
};

TEST_F(YPopupMenuTest, SelectingAnItemOpensItsSubmenuBesideItsRow) {
  a->SetChosenItem(&a->GetItem(0));
  top->Select(1);
  EXPECT_EQ(ops.Take(), Opening("a", "top", "300,70"));
  EXPECT_EQ(top->GetOpenChild(), a);
  EXPECT_EQ(a->GetParent(), top.get());
  EXPECT_EQ(a->GetChosenItem(), nullptr);
  EXPECT_EQ(a->GetOpenChild(), nullptr);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_EQ(a->GetWindowRect(), (YRect{300, 70, 379, 129}));
  // One level further: a's row 0 at a's new place.
  a->Select(0);
  EXPECT_EQ(ops.Take(), Opening("a1", "a", "380,70"));
  EXPECT_EQ(a1->GetParent(), a);
}

TEST_F(YPopupMenuTest, PlacementUsesTheOuterFrameAndTheScrolledRow) {
  top->SetOuterSize(260, 0);
  top->GetList().GetScrollBar().StoreFields(0, 9999, 30, 10000);
  top->Select(2);
  EXPECT_EQ(ops.Take(), Opening("b", "top", "360,60"));  // x 100 + 260, y 50 + 40 - 30
}

TEST_F(YPopupMenuTest, SelectingTheSameItemAgainDoesNotReopenItsSubmenu) {
  top->Select(1);
  ops.Take();
  top->OpenSubmenuOfItem(1);
  top->OnSelectionChanged({nullptr, &top->GetList(), 0});
  top->OnRightArrow();
  EXPECT_TRUE(ops.Take().empty());
  EXPECT_EQ(top->GetOpenChild(), a);
}

TEST_F(YPopupMenuTest, AnotherItemClosesTheWholeChainFirst) {
  top->Select(1);
  a->Select(0);
  ops.Take();
  top->Select(2);
  Log expected = {"OnClose a", "OnClose a1"};
  for (const std::string& line : Opening("b", "top", "300,90")) expected.push_back(line);
  EXPECT_EQ(ops.Take(), expected);
  EXPECT_EQ(top->GetOpenChild(), b);
  EXPECT_EQ(a->GetOpenChild(), nullptr);
  EXPECT_EQ(a1->GetParent(), nullptr);
  EXPECT_FALSE(a->IsVisible());
  EXPECT_FALSE(a1->IsVisible());
}

TEST_F(YPopupMenuTest, AnItemWithoutASubmenuClosesTheChain) {
  for (int32_t index : {0, 3}) {  // no submenu; a submenu without the flag
    top->Select(1);
    a->Select(0);
    ops.Take();
    top->Select(index);
    EXPECT_EQ(ops.Take(), (Log{"OnClose a", "OnClose a1"})) << index;
    EXPECT_EQ(top->GetOpenChild(), nullptr);
    EXPECT_FALSE(c->IsVisible());
    top->Select(-1);
    a->Select(-1);
  }
}

TEST_F(YPopupMenuTest, AnIndexOutsideTheListChangesNothing) {
  top->Select(1);
  ops.Take();
  for (int32_t index : {-1, 4, 100, INT32_MIN, INT32_MAX}) {
    top->OpenSubmenuOfItem(index);
    top->Select(index);
  }
  EXPECT_TRUE(ops.Take().empty());
  EXPECT_EQ(top->GetOpenChild(), a);
  EXPECT_EQ(top->GetSelectedIndex(), -1);  // Select(-1) deselected without touching the chain
  YPopupMenu empty(ops);
  empty.OpenSubmenuOfItem(0);
  EXPECT_TRUE(ops.Take().empty());
}

TEST_F(YPopupMenuTest, AMenuDoesNotOpenItselfOrAnOpenerBesideItself) {
  top->Select(1);
  a->Select(0);
  ops.Take();
  a1->OpenSubmenu(top.get(), 0);
  a1->OpenSubmenu(a, 0);
  a->OpenSubmenu(a, 0);
  EXPECT_TRUE(ops.Take().empty());
  EXPECT_EQ(a1->GetOpenChild(), nullptr);
}

TEST_F(YPopupMenuTest, DestroyingPopupsKeepsTheChainLinksValid) {
  YPopupMenu external(ops);
  ops.Name(external, "external");
  top->OpenSubmenu(&external, 0);
  external.OpenSubmenu(b, 0);  // b belongs to top's item but hangs below external now
  ops.Take();
  top.reset();  // destroys a, a1, b and c with their items
  EXPECT_EQ(ops.Take(), (Log{"OnClose external", "OnClose b"}));
  EXPECT_EQ(external.GetParent(), nullptr);
  EXPECT_EQ(external.GetOpenChild(), nullptr);

  auto parent = std::make_unique<YPopupMenu>(ops);
  auto child = std::make_unique<YPopupMenu>(ops);
  parent->OpenSubmenu(child.get(), 0);
  child.reset();
  EXPECT_EQ(parent->GetOpenChild(), nullptr);
}

}  // namespace
