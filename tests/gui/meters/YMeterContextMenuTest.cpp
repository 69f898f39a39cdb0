// The meter's context menu on the kit's window: a right click opens the source's entries, a second
// one replaces (deletes) the first menu, the chosen entry reaches the source, and a source off its
// panel opens nothing.
#include <gtest/gtest.h>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/meters/YLevelMeterControl.h"
#include "gui/meters/YMeterContextMenu.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"
#include "model/meters/YMeterSource.h"
#include "model/meters/YMeters.h"

namespace meter_context_menu_test {

// A window with one meter control of a registered source, laid over the whole window.
struct Fixture {
  Fixture() {
    source.Create(YString("Level"), YString("Level"));
    source.Register(panel);
    panel.SetMeterFlags(YMeters::kMeterReadout);
    panel.SetInUse(true);
    panel.Setup(2, 48000.0);
    control = new YLevelMeterControl(&window.Root(), *source.GetMeter());
    (new YLinearLayout(window.Root(), YLinearLayout::kHorizontal))->AddControl(*control);
    control->ApplyAppearance();
    window.Layout();
    window.Tick();
  }
  void RightClick(YControl& target) {
    const YPoint origin = target.GetWindowOrigin();
    const YRect r = target.GetVisibleRect();
    const int32_t x = origin.x + (r.left + r.right) / 2, y = origin.y + (r.top + r.bottom) / 2;
    window.Press(x, y, YMouseButton::Right);
    window.Release(x, y, YMouseButton::Right);
    window.Tick();
  }
  // The panel and the source outlive the window and the controls in it.
  YMeters panel;
  YMeterSource source;
  gui_kit::YControlTestWindow window{{200, 200}};
  YLevelMeterControl* control = nullptr;
};

TEST(YMeterContextMenuTest, RightClickOpensTheSourceMenuAndTheChoiceReachesIt) {
  Fixture f;
  YMeterContextMenu menu(f.source);
  menu.Attach(*f.control);
  f.RightClick(*f.control->GetReadout());
  YPopupMenu* first = menu.GetMenu();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(menu.GetClickedControl(), f.control->GetReadout());
  ASSERT_EQ(first->GetItemCount(), 1);

  // A second request while the first menu is open (a click on the open menu's window would close it
  // instead): a new menu, the first one deleted (ASan sees any later use of it).
  menu.OnContextMenu({nullptr, f.control->GetReadout(), 5, 5, 1, 0});
  YPopupMenu* second = menu.GetMenu();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);

  EXPECT_FALSE(f.source.GetMeter()->GetDisplayMaximum());
  second->Select(0);
  second->ChooseCurrent();
  GetDeferredCallQueue().Flush();
  EXPECT_TRUE(f.source.GetMeter()->GetDisplayMaximum()) << "\"Maximum value\" chosen";
}

TEST(YMeterContextMenuTest, AnUnregisteredSourceOpensNothing) {
  Fixture f;
  YMeterSource loose;
  loose.Create(YString("Loose"), YString("Loose"));
  YMeterContextMenu menu(loose);
  menu.Attach(*f.control);
  f.RightClick(*f.control->GetReadout());
  EXPECT_EQ(menu.GetMenu(), nullptr);
  EXPECT_EQ(menu.GetClickedControl(), nullptr);
}

}  // namespace meter_context_menu_test
