// Panels: framed and plain settings, and the collapse posted to the owners for the next tick.
#include "gui/controls/panels/YPanel.h"

#include <gtest/gtest.h>

#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;

TEST(YPanelTest, FramedAndPlainPanelsTakeTheirTypesAndPlainOnesTheParentsHelp) {
  YControlTestWindow window({60, 40});
  auto* framed = new YPanel(&window.Root(), YString("Framed"), true);
  auto* plain = new YPanel(&window.Root(), YString("Plain"), false);
  EXPECT_EQ(framed->GetControlType(), 3);  // "panel"
  EXPECT_EQ(plain->GetControlType(), 0);   // "empty"
  // The frame argument has no effect on these two flags: framed or plain, a panel is passive and
  // takes no tab stop.
  for (YPanel* p : {framed, plain}) {
    EXPECT_FALSE(p->HasFlag(YControlFlag::TabStop));
    EXPECT_TRUE(p->HasFlag(YControlFlag::Passive));
  }
  EXPECT_FALSE(framed->HasFlag(YControlFlag::UseParentHelp));
  EXPECT_TRUE(plain->HasFlag(YControlFlag::UseParentHelp));
}

TEST(YPanelTest, ACollapseOrExpansionIsPostedAsAChange) {
  YControlTestWindow window({60, 40});
  auto* panel = new YPanel(&window.Root(), YString("Section"), true);
  window.Layout();
  YChangeProbe changes(*panel);
  panel->SetCollapsedState(YBoolRef::Assign(true));
  panel->SetCollapsedState(YBoolRef::Assign(true));  // no change: nothing
  // The collapse is already set but its change is only queued, so the probe counts nothing until
  // the tick below delivers it.
  EXPECT_EQ(changes.Deferred(), 0);
  window.Tick();
  // Two calls with the same state add up to one change, not two.
  EXPECT_EQ(changes.Deferred(), 1);
  panel->SetCollapsedState(YBoolRef::Assign(false));
  window.Tick();
  // Expanding posts as well, so the running count goes from 1 to 2.
  EXPECT_EQ(changes.Deferred(), 2);
  // Neither direction may reach the probe by the immediate route, even after both ticks.
  EXPECT_EQ(changes.Immediate(), 0);
}

}  // namespace
