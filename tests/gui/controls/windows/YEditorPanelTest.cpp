// The popup editor panel: built in the owner's module, fitted into the work area under the mouse
// and run modally, again and again.
#include <gtest/gtest.h>

#include <memory>

#include "core/system/YException.h"
#include "gui/controls/windows/YEditorPanel.h"
#include "gui/controls/YControlTestSupport.h"

namespace {

using gui_test::YControlWorld;

// Fixture with one owner control under the world's root. The tests script the mouse position and
// the modal loop through world_.system and read back from it where the panel was placed.
class YEditorPanelTest : public ::testing::Test {
 protected:
  YEditorPanelTest() : owner_(std::make_unique<YControl>(&world_.Root(), YString("Owner"))) {
    owner_->InitWindow(nullptr, YString("Owner"), false, {}, {}, false);
    // The corners are inclusive, so the area is 1920 by 1040. The expected positions rest on this:
    // a panel 200 wide at the right edge starts at 1920 - 200 = 1720.
    world_.system.workArea = {0, 0, 1919, 1039};
  }
  // A popup of the owner with a fixed size.
  YEditorPanel* MakePopup(YSize size) {
    YEditorPanel* panel = YEditorPanel::CreatePopup(*owner_);
    // The automatic minimums go off before the size is set, so that the given size is the one
    // ShowFitted has to fit. The caller owns the returned panel.
    panel->SetFlag(YControlFlag::AutoMinimumWidth, false);
    panel->SetFlag(YControlFlag::AutoMinimumHeight, false);
    panel->SetMinimumSize(size);
    panel->SetSize(size);
    return panel;
  }
  YPoint ShownAt(YEditorPanel& panel, YPoint cursor) {
    world_.system.screenCursor = cursor;
    // The record belongs to the world and outlives one panel, so it is emptied to count the
    // placements of this call alone. Any count but one fails the test, and {-1, -1} matches no
    // expected position.
    world_.system.positions.clear();
    panel.ShowFitted();
    if (world_.system.positions.size() != 1) {
      ADD_FAILURE() << "placed " << world_.system.positions.size() << " times";
      return {-1, -1};
    }
    return world_.system.positions[0];
  }

  YControlWorld world_;
  // Declared after world_ and so destroyed before it, because the owner hangs under the world's
  // root.
  std::unique_ptr<YControl> owner_;
};

TEST_F(YEditorPanelTest, APopupBelongsToTheModuleRootAndIsOwnedByTheOwnersWindow) {
  std::unique_ptr<YEditorPanel> panel(YEditorPanel::CreatePopup(*owner_));
  // A top window of the module: no control's child.
  EXPECT_EQ(panel->GetParent(), nullptr);
  EXPECT_EQ(panel->GetModule(), &world_.module);
  EXPECT_TRUE(owner_->GetChildren().empty());
  EXPECT_EQ(panel->GetOwnerWindow(), owner_.get());
  EXPECT_TRUE(panel->GetName().IsEmpty());
  EXPECT_TRUE(panel->GetTitle().IsEmpty());
  EXPECT_TRUE(panel->HasFlag(YControlFlag::NativeWindow));
  EXPECT_FALSE(panel->HasFlag(YControlFlag::MoveToScreenCenter));
  EXPECT_FALSE(panel->HasFlag(YControlFlag::AutoSaveState));
  EXPECT_TRUE(panel->HasFlag(YControlFlag::CloseOnDeactivate));
  EXPECT_EQ(panel->GetCaptionType(), 0);
  EXPECT_EQ(panel->GetControlType(), YEditorPanel::kPopupControlType);
  // Made for the module itself, it has no owner window.
  std::unique_ptr<YEditorPanel> free(YEditorPanel::CreatePopup(world_.Root()));
  EXPECT_EQ(free->GetOwnerWindow(), nullptr);
}

TEST_F(YEditorPanelTest, ShowFittedKeepsThePanelInsideTheWorkArea) {
  struct Case {
    const char* what;
    YSize size;
    YPoint cursor;
    YPoint expected;
  };
  // At the far corner 1900 + 200 passes 1920, so x becomes 1720, and y becomes 1040 - 100 = 940. A
  // panel 1200 high would need y = 1040 - 1200 = -160; the top edge wins and y is 0, wherever the
  // cursor is.
  const Case cases[] = {
      {"near the far corner", {200, 100}, {1900, 1000}, {1720, 940}},
      {"room enough", {200, 100}, {10, 10}, {10, 10}},
      {"taller than the area, low", {200, 1200}, {10, 1000}, {10, 0}},
      {"taller than the area, high", {200, 1200}, {10, 5}, {10, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<YEditorPanel> panel(MakePopup(c.size));
    EXPECT_EQ(ShownAt(*panel, c.cursor), c.expected) << c.what;
  }
}

TEST_F(YEditorPanelTest, ACollapsedPanelFitsWithItsCollapsedHeight) {
  world_.style.collapsedHeight = 20;
  std::unique_ptr<YEditorPanel> panel(MakePopup({200, 100}));
  panel->SetCollapsed(true);
  panel->SetCollapsedSize({0, 20});
  // Fitted with height 20, y is 1040 - 20 = 1020; the full height of 100 would give 940.
  EXPECT_EQ(ShownAt(*panel, {1900, 1030}), (YPoint{1720, 1020}));
}

TEST_F(YEditorPanelTest, TheScriptedResultComesBackAndThePanelShowsAgain) {
  std::unique_ptr<YEditorPanel> panel(MakePopup({200, 100}));
  int result = 3;
  // The hook plays the user's part in the modal loop. It holds result by reference, so the
  // assignment between the two runs changes the second answer.
  world_.system.onModalLoop = [&result](YControl& window) { window.SetModalResult(result); };
  EXPECT_EQ(panel->ShowFitted(), 3);
  result = 1;
  EXPECT_EQ(panel->ShowFitted(), 1);
  EXPECT_EQ(world_.system.modalLoops, 2);
  EXPECT_FALSE(panel->IsVisible());
}

TEST_F(YEditorPanelTest, WithoutANativeWindowItIsOnlyShownModally) {
  // Built by the constructor instead of CreatePopup, so it has the plain control type and no
  // native window to place.
  YEditorPanel panel(owner_.get(), YString());
  EXPECT_EQ(panel.GetControlType(), YEditorPanel::kControlType);
  panel.SetSize({200, 100});
  world_.system.screenCursor = {1900, 1000};
  EXPECT_EQ(panel.ShowFitted(), 2);  // ShowModal's answer without a native window
  EXPECT_TRUE(world_.system.positions.empty());
  EXPECT_EQ(world_.system.modalLoops, 0);
}

TEST_F(YEditorPanelTest, AnOwnerOutsideAModuleIsRefused) {
  // A default-constructed control has no parent and so no module in which a popup could be made.
  YControl lone;
  EXPECT_THROW(YEditorPanel::CreatePopup(lone), YException);
}

}  // namespace
