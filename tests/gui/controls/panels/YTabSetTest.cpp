// The tab set: the tabs' geometry in its four forms, scrolling and the scroll buttons, the minimum
// sizes, selection and its events, saved state, enable switches, Actualise's guard, then the input
// (clicks, Ctrl+click, double clicks, drags, keys, the tab list, forwarded shortcuts), pages in
// windows of their own, painting and the help text.
#include "gui/controls/panels/YTabSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/buttons/YRepeaterButton.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YLinearLayout.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;


// Captions in these tests share one pair of flags, so the extents measured for tabs, buttons and
// tab-list rows differ by their text alone.
YCaptionRef Caption(const char* text) { return YCaptionRef(YString(text), kTextAlignVCenter | kTextAlignSingleLine); }

// Records the tab set's events in the order they arrive. The fixture declares it after the window,
// so it is destroyed first and DisconnectAll runs while the window is still there.
struct YTabEvents : YEventReceiver {
  ~YTabEvents() override { DisconnectAll(); }
  // Keeps the position a tab came from and the one it went to: a drag of the third tab to the
  // front is stored as {2, 0}.
  void OnMoved(const YTabSetArgs& args) { moves.push_back({args.position, args.newPosition}); }
  void OnEnable(const YTabSetArgs& args) { enables.push_back(args.position); }
  void OnKey(const YKeyRecord& record) { keys.push_back(record.keyCode); }
  std::vector<std::pair<int32_t, int32_t>> moves;
  std::vector<int32_t> enables;
  std::vector<int32_t> keys;
};

// A page whose hidden notification can fail with a foreign exception.
class YFailingPage : public YControl {
 public:
  using YControl::YControl;
  int32_t HandleEvent(YInputEvent& event) override {
    // The exception is a std::runtime_error and not a YException, which is what makes it foreign.
    // It is thrown before the base class sees the event; all other events pass through unchanged.
    if (failOnHide && event.kind == YInputEvent::kHidden) throw std::runtime_error("page");
    return YControl::HandleEvent(event);
  }
  bool failOnHide = false;
};

// A tab set of 300 x 30 at the fixed window's top left with tabs "A", "B", "C" of extents 40, 60 and 80.
class YTabSetTest : public ::testing::Test {
 protected:
  // Builds the tab set under test and leaves it with known extents, so the tests can state edges
  // as plain numbers. Takes at most 6 tabs: both the names and the extents below hold six entries.
  // With pages set, each tab gets a page of its own below the row.
  void Make(bool fitAll, int32_t count = 3, bool pages = false) {
    // A window of fixed size: a selection refitting it would measure the tabs again over the
    // extents the tests set.
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    tabs = new YTabSet(&window.Root(), YString("Tabs"), fitAll);
    tabs->SetPosition({0, 0});
    tabs->SetSize({300, 30});
    static const char* kNames[] = {"A", "B", "C", "D", "E", "F"};
    for (int32_t i = 0; i < count; ++i) {
      YControl* page = nullptr;
      if (pages) {
        page = new YFailingPage(&window.Root(), YString(kNames[i]));
        page->SetPosition({0, 40});
        page->SetSize({100, 50});
      }
      tabs->AddItem(Caption(kNames[i]), page);
    }
    // The layout and the tick come before SetExtents on purpose: measuring the captions during the
    // layout would replace the fixed extents if it ran afterwards.
    window.Layout();
    window.Tick();
    // Six extents serve any allowed count, since SetExtents reads only as many as there are tabs.
    // Tabs D to F repeat the first three.
    SetExtents({40, 60, 80, 40, 60, 80});
  }
  void SetExtents(std::vector<int32_t> extents) {
    // The vector is indexed by tab without a bounds check, so it must hold at least GetItemCount()
    // entries. The new extents are set for the whole row before the single layout that places the
    // tabs from them.
    for (int32_t i = 0; i < tabs->GetItemCount(); ++i) tabs->GetItem(i).SetCaptionExtent(extents[static_cast<size_t>(i)]);
    tabs->LayOutTabs();
  }
  // Hands the event straight to the tab set and returns its answer, with no routing by the window.
  // Callers that aim at a tab add GetWindowOrigin() to a point from GetTabRect, since that
  // rectangle is relative to the control. The return value 1 means the event was taken.
  int32_t Send(int32_t kind, YPoint at, uint8_t modifiers = 0, int32_t key = 0) {
    YInputEvent event;
    event.kind = kind;
    event.x = at.x;
    event.y = at.y;
    event.modifiers = modifiers;
    event.keyCode = key;
    return tabs->HandleEvent(event);
  }
  // Reads the rectangle at the time of the call, so a point taken before a scroll, a move or a new
  // layout may no longer lie on that tab. The result is in the control's own coordinates.
  YPoint Centre(int32_t position) {
    const YRect r = tabs->GetTabRect(position);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // Declared first and therefore destroyed last: locals of a test and the event receiver below are
  // gone by the time the window goes.
  YControlTestWindow window{{320, 120}};
  YTabSet* tabs = nullptr;
  YTabEvents events;
};

TEST_F(YTabSetTest, StartsWithTheFirstTabAndItsScrollButtons) {
  Make(false);
  EXPECT_EQ(tabs->GetControlType(), YTabSet::kControlType);
  EXPECT_EQ(tabs->GetLayoutRatio().height, 0);
  EXPECT_TRUE(tabs->HasFlag(YControlFlag::ShowsHover));
  EXPECT_TRUE(tabs->IsInteractive());
  EXPECT_EQ(tabs->GetOptions(), YTabSet::kEnableButtons);
  EXPECT_EQ(tabs->GetResizableAxes(), 3);
  EXPECT_EQ(tabs->GetSelected(), 0);
  // Position -1 stands for no tab, both for the hover and for the drag.
  EXPECT_EQ(tabs->GetHoverPosition(), -1);
  EXPECT_EQ(tabs->GetDragPosition(), -1);
  EXPECT_EQ(tabs->GetLeftButton().GetName(), YString("Left"));
  EXPECT_EQ(tabs->GetRightButton().GetName(), YString("Right"));
  EXPECT_FALSE(tabs->GetLeftButton().HasFlag(YControlFlag::TabStop));
  EXPECT_TRUE(tabs->GetRightButton().HasFlag(YControlFlag::UseParentHelp));
  EXPECT_EQ(tabs->GetLeftButton().GetCaptionRef().Get().GetPictureNumber(), YTabSet::kLeftIcon);
  EXPECT_EQ(tabs->GetRightButton().GetCaptionRef().Get().GetPictureNumber(), YTabSet::kRightIcon);
  EXPECT_EQ(tabs->GetLayouts().size(), 2u);
  EXPECT_EQ(tabs->GetLeftButton().GetCurrentPeriod(), YRepeaterButton::kInitialDelay);
  // A second tab set on the stack, in the same parent, shows what the fitAll argument changes: the
  // kFitAll option is added and the resizable axes drop from 3 to 0. It is destroyed at the end of
  // the test, before the fixture's window.
  const YTabSet fitting(&window.Root(), YString("Fit"), true);
  EXPECT_EQ(fitting.GetOptions(), YTabSet::kEnableButtons | YTabSet::kFitAll);
  EXPECT_EQ(const_cast<YTabSet&>(fitting).GetResizableAxes(), 0);
  // The dimmed caption is separate from the normal one: text and picture are at alpha 80 there,
  // while the caption itself keeps its full 255.
  EXPECT_EQ(tabs->GetItem(1).GetDimmedCaption().Get().GetTextAlpha(), 80);
  EXPECT_EQ(tabs->GetItem(1).GetDimmedCaption().Get().GetPictureAlpha(), 80);
  EXPECT_EQ(tabs->GetItem(1).GetCaption().Get().GetTextAlpha(), 255);
}

TEST_F(YTabSetTest, AddingPagesShowsOnlyTheFirst) {
  // Every page is created before its tab is added, so it is AddItem and the layout after it that
  // must hide the pages of tabs 1 and 2.
  Make(false, 3, true);
  EXPECT_TRUE(tabs->GetItem(0).GetPage()->IsVisible());
  EXPECT_FALSE(tabs->GetItem(1).GetPage()->IsVisible());
  EXPECT_FALSE(tabs->GetItem(2).GetPage()->IsVisible());
}

// The four forms of the tab rectangle, for 3 tabs of extents 40, 60, 80 with L = R = 12.
TEST_F(YTabSetTest, TabRectanglesFollowTheirForm) {
  // One row for each form and overlap. The edges are inclusive: tab 0 is 12 + 12 + 40 = 64 wide
  // and runs from 0 to 63, and tab 2 starts at 64 + 84 = 148 and ends at 148 + 103 = 251. An
  // overlap of 4 pulls tab 1 back from 64 to 60.
  const struct Case {
    bool fitAll;
    uint8_t options;
    int32_t overlap;
    int32_t position;
    // Edges relative to the client rectangle's left or top, the far edge relative to its right or
    // bottom when fromEnd is set.
    int32_t first, last;
    // When set, only last is read. The equal-width and vertical rows read neither edge, as their
    // expected values are worked out from the client rectangle in the loop; the -1 entries are
    // fillers.
    bool fromEnd;
  } cases[] = {
      // Scrolling: D = 24, each tab L + R + w wide.
      {false, 0, 0, 0, 0, 63, false},
      {false, 0, 0, 2, 64 + 84, 64 + 84 + 103, false},
      {false, 0, 4, 1, 60, 60 + 83, false},
      // Proportional with O = 0 ends at r, with O > 0 at r + O.
      {true, 0, 0, 2, -1, 0, true},
      {true, 0, 5, 2, -1, 5, true},
      // Equal widths: W = (r - l) - 24 - 2 D; every tab (W / 3 + 24) wide.
      {true, YTabSet::kEqualWidths, 0, 0, 0, -1, false},
      // Vertical: the client's height in thirds.
      {true, YTabSet::kVertical, 0, 1, -1, -1, false},
  };
  for (const Case& c : cases) {
    Make(c.fitAll);
    // Metric 14 of the style is the overlap of neighbouring tabs. It is put back to 0 at the end
    // of each pass, because the window and its style are shared by all the cases.
    window.Style().SetMetric(14, c.overlap);
    // The new option is added to those the constructor set. Assigning it alone would drop kFitAll
    // and turn the row into the scrolling form. The cast is needed because | yields an int.
    tabs->SetOptions(static_cast<uint8_t>(tabs->GetOptions() | c.options));
    const YRect client = tabs->GetChildArea();
    const YRect tab = tabs->GetTabRect(c.position);
    const std::string label = std::to_string(c.position) + "/" + std::to_string(c.options) + "/" + std::to_string(c.overlap);
    if ((c.options & YTabSet::kVertical) != 0) {
      // The edges are inclusive, hence the + 1. For a client 30 high the middle tab runs from top
      // + 10 to top + 20 over the full width.
      const int32_t h = client.bottom - client.top + 1;
      EXPECT_EQ(tab, (YRect{client.left, client.top + h / 3, client.right, client.top + 2 * h / 3})) << label;
    } else if ((c.options & YTabSet::kEqualWidths) != 0) {
      // For a client from 0 to 299, w is 299 - 24 - 48 = 227. Tab 0 then ends at 24 + 75 = 99.
      const int32_t w = (client.right - client.left) - 24 - 2 * 24;
      EXPECT_EQ(tab, (YRect{client.left, client.top, client.left + 24 + w / 3, client.bottom})) << label;
      // The last tab takes the whole of w and not three times w / 3, so the remainder of the
      // division is not lost: 48 + 24 + 227 = 299, exactly the client's right edge.
      EXPECT_EQ(tabs->GetTabRect(2).right, client.left + 48 + 24 + w) << label;
    } else if (c.fromEnd) {
      // With an overlap of 5 the last tab is expected to end 5 pixels beyond the client's right
      // edge, while the first still starts at its left.
      EXPECT_EQ(tab.right, client.right + c.last) << label;
      EXPECT_EQ(tabs->GetTabRect(0).left, client.left) << label;
    } else {
      EXPECT_EQ(tab.left, client.left + c.first) << label;
      EXPECT_EQ(tab.right, client.left + c.last) << label;
    }
    // The vertical case looks at position 1, whose top lies a third of the way down, so only the
    // other forms start at the client's top.
    if ((c.options & YTabSet::kVertical) == 0) {
      EXPECT_EQ(tab.top, client.top) << label;
    }
    window.Style().SetMetric(14, 0);
    // The next pass makes a new tab set at the same place in the same window, so this one must go
    // first.
    delete tabs;
  }
}

TEST_F(YTabSetTest, ContainersWidenScrollingTabsAndSitAtTheirRightEnds) {
  Make(false);
  auto* button = new YButton(&window.Root(), YString("Solo"), Caption("S"));
  YTabSetItem& item = tabs->GetItem(0);
  // Adding a control also restyles it: the button is expected to have the flat type and an
  // on-level of 0 afterwards.
  tabs->AddControlToTab(item, *button, true);
  ASSERT_NE(item.GetTabContainer(), nullptr);
  EXPECT_EQ(item.GetTabContainer()->GetName(), YString("TabContainer"));
  EXPECT_EQ(item.GetContainerControls(), std::vector<YControl*>{button});
  EXPECT_EQ(button->GetControlType(), YButton::kFlatControlType);
  EXPECT_EQ(button->GetOnLevel(), 0);
  // A second control gets a spacer first.
  auto* second = new YButton(&window.Root(), YString("Mute"), Caption("M"));
  tabs->AddControlToTab(item, *second, true);
  // Three entries for two controls: the button, the spacer and the second button.
  // GetContainerControls, by contrast, held just the button itself.
  EXPECT_EQ(item.GetContainerLayout()->GetControls().size(), 3u);
  // A fixed minimum width of 30 keeps the numbers below independent of what the two buttons
  // measure.
  item.GetTabContainer()->SetMinimumSize({30, 10});
  tabs->LayOutTabs();
  const YRect client = tabs->GetChildArea();
  const YRect tab = tabs->GetTabRect(0);
  // The tab grows by the container's 30 and a gap of 8. With the client at 0 it ends at 63 + 8 +
  // 30 = 101, and the next tab starts at 102.
  EXPECT_EQ(tab.right, client.left + 63 + 8 + 30);
  EXPECT_EQ(tabs->GetTabRect(1).left, client.left + 64 + 8 + 30);
  // The container keeps the tab's right margin of 12. With the client at 0 it starts at 101 - 12 -
  // 30 = 59 and, being 31 wide, covers 59 to 89. Its height is that of the whole tab.
  EXPECT_EQ(item.GetTabContainer()->GetPosition(), (YPoint{tab.right - 12 - 30, tab.top}));
  EXPECT_EQ(item.GetTabContainer()->GetSize(), (YSize{31, tab.bottom - tab.top + 1}));
}

TEST_F(YTabSetTest, ScrollingKeepsTheSelectedTabInViewAndTheButtonsFollow) {
  // The six tabs need 64 + 84 + 104 + 64 + 84 + 104 = 504 pixels without overlap, against a
  // control of 300, so the row has to scroll.
  Make(false, 6);
  const YRect client = tabs->GetChildArea();
  EXPECT_EQ(tabs->GetScrollOffset(), 0);
  EXPECT_FALSE(tabs->GetLeftButton().IsEnabled());
  EXPECT_TRUE(tabs->GetRightButton().IsEnabled());
  // Left at offset 0 does nothing.
  tabs->OnLeftClicked({});
  EXPECT_EQ(tabs->GetScrollOffset(), 0);
  // The Right button's press scrolls one tab on.
  tabs->GetRightButton().Press({0, 0});
  tabs->GetRightButton().ReleaseAt({0, 0});
  window.Tick();
  EXPECT_GT(tabs->GetScrollOffset(), 0);
  tabs->Select(5, false);
  EXPECT_GT(tabs->GetScrollOffset(), 0);
  // The row scrolls just far enough for the last tab to end at the client's right edge. Nothing is
  // left to the right of it, so the Right button is disabled and the Left one enabled.
  EXPECT_EQ(tabs->GetTabRect(5).right, client.right);
  EXPECT_TRUE(tabs->GetLeftButton().IsEnabled());
  EXPECT_FALSE(tabs->GetRightButton().IsEnabled());
  // Left steps back until the row starts at tab 0.
  for (int32_t i = 0; i < 6 && tabs->GetScrollOffset() > 0; ++i) tabs->OnLeftClicked({});
  EXPECT_EQ(tabs->GetScrollOffset(), 0);
  EXPECT_EQ(tabs->GetTabRect(0).left, client.left);
}

TEST_F(YTabSetTest, ARowThatFitsNeverScrolls) {
  // Three tabs take 64 + 84 + 104 = 252 of the 300 pixels. A single tab is the other edge case,
  // where the first tab is also the last.
  for (const int32_t count : {1, 3}) {
    Make(false, count);
    tabs->Select(count - 1, false);
    tabs->ScrollToTab(count - 1);
    EXPECT_EQ(tabs->GetScrollOffset(), 0) << count;
    // Right with every tab visible scrolls to tab 0.
    tabs->OnRightClicked({});
    EXPECT_EQ(tabs->GetScrollOffset(), 0) << count;
    delete tabs;
  }
}

// The minimum sizes of scrolling, proportional and equal-width rows from the extents they measure.
TEST_F(YTabSetTest, MinimumSizesFollowTheForm) {
  const struct Case {
    bool fitAll;
    uint8_t options;
  } cases[] = {{false, 0}, {true, 0}, {true, YTabSet::kEqualWidths}};
  for (const Case& c : cases) {
    Make(c.fitAll);
    window.Style().SetMetric(14, 3);
    tabs->SetOptions(static_cast<uint8_t>(tabs->GetOptions() | c.options));
    YSize minimum, preferred;
    // This call measures the captions again and replaces the extents 40, 60 and 80 set by Make, so
    // the loop must read GetCaptionExtent after it and not before.
    tabs->GetMinimumContentSize(minimum, preferred);
    int32_t sum = 0, widest = 0;
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t w = tabs->GetItem(i).GetCaptionExtent();
      EXPECT_GT(w, 0);
      sum += w;
      widest = std::max(widest, w);
    }
    // A scrolling row needs room for its widest tab only; the other forms need all three, less two
    // overlaps of 3. For extents of 40, 60 and 80 that would be 104 when scrolling, 72 + 180 - 6 =
    // 246 when proportional and 104 * 3 - 6 = 306 with equal widths.
    const int32_t expected = !c.fitAll ? 24 + widest : c.options == 0 ? 24 * 3 + sum - 2 * 3 : (24 + widest) * 3 - 3 * 2;
    EXPECT_EQ(minimum.width, expected) << c.fitAll << "/" << int(c.options);
    EXPECT_GT(minimum.height, 0);
    EXPECT_EQ(preferred, minimum);
    window.Style().SetMetric(14, 0);
    delete tabs;
  }
  YTabSet empty(&window.Root(), YString("Empty"), true);
  // The sizes start at 5 so that a call which left the minimum untouched would be noticed. A set
  // without tabs must write 0 x 0.
  YSize minimum{5, 5}, preferred{5, 5};
  empty.GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{0, 0}));
}

TEST_F(YTabSetTest, SelectionPostsOnlyRealChanges) {
  Make(false, 3, true);
  YChangeProbe probe(*tabs);
  // Tab 0 is already selected, so asking for an event posts none. The events are deferred, which
  // is why each count is read only after a tick.
  tabs->Select(0, true);
  window.Tick();
  EXPECT_EQ(probe.Deferred(), 0);
  tabs->Select(2, true);
  window.Tick();
  EXPECT_EQ(probe.Deferred(), 1);
  EXPECT_EQ(tabs->GetSelected(), 2);
  EXPECT_FALSE(tabs->GetItem(0).GetPage()->IsVisible());
  EXPECT_TRUE(tabs->GetItem(2).GetPage()->IsVisible());
  // Out of range is clamped; a bound link follows the owner's variable.
  tabs->Select(9, true);
  EXPECT_EQ(tabs->GetSelected(), 2);
  int32_t shared = 1;
  // The link refers to the local variable, so the selection can change without any call to the tab
  // set.
  tabs->SetSelected(YValueLink<int32_t>::Bind(shared), false);
  EXPECT_EQ(tabs->GetSelected(), 1);
  // Nothing is called between this write and the read, so GetSelected itself must limit the value:
  // -4 is read as 0.
  shared = -4;
  EXPECT_EQ(tabs->GetSelected(), 0);
}

TEST_F(YTabSetTest, StateStoresTheSelectionAndLoadingClampsWithoutAnEvent) {
  Make(false);
  tabs->Select(1, false);
  YXMLItem saved(YString("state"));
  EXPECT_TRUE(tabs->SaveState(saved));
  EXPECT_EQ(saved.FindAttribute(YHashedName(YString("selected")))->GetValue().ToInt32(), 1);
  YChangeProbe probe(*tabs);
  YXMLItem loaded(YString("state"));
  // 7 is beyond the last of three tabs, as in a state stored when there were more of them. It
  // loads as 2, and no change event follows even though the selection moved from 1.
  loaded.SetAttribute(YHashedName(YString("selected")), YVariant(7));
  tabs->LoadState(loaded);
  window.Tick();
  EXPECT_EQ(tabs->GetSelected(), 2);
  EXPECT_EQ(probe.Deferred(), 0);
}

TEST_F(YTabSetTest, EnableSwitchesAppearForFlaggedTabsAndToggleTheirFlags) {
  Make(false);
  bool enabled = true;
  // The item keeps the address of the caller's variable, and the switch and the double click write
  // through it. The variable must stay alive as long as the flag is set.
  tabs->GetItem(1).SetEnableFlag(&enabled);
  tabs->OnTabEnableChanged.AddCallback(&events, &YTabEvents::OnEnable);
  // The switches are brought up to date by the layout, so the test lays the tabs out after each
  // change of a flag pointer and only then looks at the button.
  tabs->LayOutTabs();
  EXPECT_EQ(tabs->GetItem(0).GetEnableButton(), nullptr);
  YButton* button = tabs->GetItem(1).GetEnableButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetName(), YString("Enable"));
  EXPECT_TRUE(button->IsVisible());
  EXPECT_TRUE(button->IsSwitchable());
  EXPECT_TRUE(button->IsSwitched());
  EXPECT_EQ(button->GetCaptionRef().Get().GetPictureNumber(), YTabSet::kEnableIcon);
  // The same picture shows both states: faint at alpha 60 when off and full at 255 when on.
  EXPECT_EQ(button->GetCaptionRef().Get().GetPictureAlpha(), 60);
  EXPECT_EQ(button->GetSwitchedCaption().Get().GetPictureAlpha(), 255);
  button->Click({0, 0});
  window.Tick(2);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(events.enables, std::vector<int32_t>{1});
  // A double click on the tab toggles it back.
  const YPoint origin = tabs->GetWindowOrigin();
  const YPoint centre = Centre(1);
  EXPECT_EQ(Send(YInputEvent::kLeftDoubleClick, {origin.x + tabs->GetTabRect(1).left + 2, origin.y + centre.y}), 1);
  window.Tick();
  EXPECT_TRUE(enabled);
  EXPECT_EQ(events.enables, (std::vector<int32_t>{1, 1}));
  // The double click on tab 1 was used up by its flag and did not select the tab. On a tab without
  // a flag the same gesture selects it.
  EXPECT_EQ(tabs->GetSelected(), 0);
  // A tab that loses its flag hides its switch.
  tabs->GetItem(1).SetEnableFlag(nullptr);
  tabs->LayOutTabs();
  // The switch is hidden and not destroyed: the pointer fetched earlier is still the same button.
  EXPECT_FALSE(button->IsVisible());
}

TEST_F(YTabSetTest, AForeignFailureInAPageIsReportedAndTheGuardComesBack) {
  Make(false, 2, true);
  // Static storage lets the hook's lambda write to it without a capture. It outlives the test, so
  // it is cleared first in case the test runs again in the same process.
  static std::string reported;
  reported.clear();
  const YSystemExceptionHook previous = SetSystemExceptionHook([](const YString& text) { reported = text.ToUTF8(); });
  auto& page = dynamic_cast<YFailingPage&>(*tabs->GetItem(0).GetPage());
  page.failOnHide = true;
  // Leaving tab 0 hides its page, which throws. The exception must end inside the tab set and
  // reach the hook as text that names Actualise; if it escaped from here, the test would fail.
  tabs->Select(1, false);
  // The hook is global to the process, so the old one goes back before any expectation is checked.
  SetSystemExceptionHook(previous);
  EXPECT_EQ(reported, "SYSTEM EXCEPTION! YTabSet::Actualise");
  // The depth counter has to return to 0 on the exception path as well. The selection that follows
  // shows that the pages are still switched afterwards.
  EXPECT_EQ(tabs->GetActualiseDepth(), 0);
  page.failOnHide = false;
  tabs->Select(0, false);
  EXPECT_TRUE(page.IsVisible());
}

// ---- input ----

TEST_F(YTabSetTest, ClicksSelectTabsAndKeysStepWithinTheRow) {
  Make(false, 3, true);
  const YPoint origin = tabs->GetWindowOrigin();
  // Works out the centre again on each call, so it stays right after a selection that moves the
  // row.
  const auto at = [&](int32_t position) { return YPoint{origin.x + Centre(position).x, origin.y + Centre(position).y}; };
  EXPECT_EQ(Send(YInputEvent::kLeftPress, at(2)), 1);
  EXPECT_EQ(tabs->GetSelected(), 2);
  // The press selects at once and also arms a drag of that tab; the release ends it and sets the
  // drag position back to -1.
  EXPECT_EQ(tabs->GetDragPosition(), 2);
  EXPECT_EQ(tabs->GetHoverPosition(), 2);
  Send(YInputEvent::kLeftRelease, at(2));
  EXPECT_EQ(tabs->GetDragPosition(), -1);
  // A double click on a tab without a flag selects it.
  EXPECT_EQ(Send(YInputEvent::kLeftDoubleClick, at(1)), 1);
  EXPECT_EQ(tabs->GetSelected(), 1);
  Send(YInputEvent::kLeftRelease, at(1));
  // Key 37 steps back and 39 steps on. At either end the selection stays where it is and does not
  // wrap round. A key up is answered with 1 like a key down but moves nothing, so one stroke is
  // one step.
  const struct Case {
    int32_t from, key, kind, to;
  } cases[] = {{0, 37, YInputEvent::kKeyDown, 0},
               {0, 39, YInputEvent::kKeyDown, 1},
               {2, 39, YInputEvent::kKeyDown, 2},
               {2, 37, YInputEvent::kKeyDown, 1},
               {1, 37, YInputEvent::kKeyUp, 1}};
  for (const Case& c : cases) {
    tabs->Select(c.from, false);
    EXPECT_EQ(Send(c.kind, {}, 0, c.key), 1) << c.from << "/" << c.key;
    EXPECT_EQ(tabs->GetSelected(), c.to) << c.from << "/" << c.key;
  }
}

TEST_F(YTabSetTest, CtrlClickSelectsATabWithoutAPageAndLeavesAPagedOneWithoutThePopupOption) {
  Make(false, 2);
  const YPoint origin = tabs->GetWindowOrigin();
  // There is no page to detach, so the Ctrl+click acts as a plain click.
  EXPECT_EQ(Send(YInputEvent::kLeftPress, {origin.x + Centre(1).x, origin.y + Centre(1).y}, kKeyModifierControl), 1);
  EXPECT_EQ(tabs->GetSelected(), 1);
  Send(YInputEvent::kLeftRelease, {});
  YControl page(&window.Root(), YString("Page"));
  tabs->GetItem(0).SetPage(&page);
  // Without kPopupPages the click on a paged tab is taken but has no effect: tab 1 stays selected
  // and the page stays where it is.
  EXPECT_EQ(Send(YInputEvent::kLeftPress, {origin.x + Centre(0).x, origin.y + Centre(0).y}, kKeyModifierControl), 1);
  EXPECT_EQ(tabs->GetSelected(), 1);
  EXPECT_FALSE(tabs->GetItem(0).IsPageDetached());
  // The page is a local and dies before the tab set, which belongs to the fixture. The item has to
  // let go of it here or it would keep a dangling pointer.
  tabs->GetItem(0).SetPage(nullptr);
}

TEST_F(YTabSetTest, DraggingATabMovesItThroughTheOrder) {
  Make(false);
  int32_t order[3] = {0, 1, 2};
  // The tab set works on the caller's array directly: the drag below rearranges it in place. Entry
  // i names the tab shown at position i.
  tabs->SetTabOrder(order, 3);
  tabs->OnTabMoved.AddCallback(&events, &YTabEvents::OnMoved);
  YChangeProbe probe(*tabs);
  const YPoint origin = tabs->GetWindowOrigin();
  const YPoint third{origin.x + Centre(2).x, origin.y + Centre(2).y};
  // Two pixels inside the first tab, at the height of the press, so the drag is purely horizontal.
  const YPoint first{origin.x + tabs->GetTabRect(0).left + 2, third.y};
  Send(YInputEvent::kLeftPress, third);
  Send(YInputEvent::kMove, first);
  Send(YInputEvent::kLeftRelease, first);
  window.Tick();
  // The tab from position 2 now leads and the other two have each moved one place back, keeping
  // their own order.
  EXPECT_EQ(std::vector<int32_t>(order, order + 3), (std::vector<int32_t>{2, 0, 1}));
  EXPECT_EQ(events.moves, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}}));
  // The selection is a position and follows the dragged tab: the press selected 2 and the move
  // took it to 0. These are the two changes the probe counts.
  EXPECT_EQ(tabs->GetSelected(), 0);
  EXPECT_EQ(probe.Deferred(), 2);
  YStyleCursor* cursor = nullptr;
  // While an order is set, the selected tab answers 9 and the other tab 4. Without an order tabs
  // cannot be dragged, and the selected one answers 4 too. The points are the control's own,
  // without the window origin.
  EXPECT_EQ(tabs->GetCursorKind(Centre(0), cursor), 9);
  EXPECT_EQ(tabs->GetCursorKind(Centre(1), cursor), 4);
  // Also needed because the array is a local: the tab set outlives it and must not keep its
  // address.
  tabs->SetTabOrder(nullptr, 0);
  EXPECT_EQ(tabs->GetCursorKind(Centre(0), cursor), 4);
}

TEST_F(YTabSetTest, TheRightButtonListsTheTabsAndAChoicePostsTheChange) {
  Make(false);
  // The point lies below the 30 pixels of the row, so the list does not depend on hitting a tab.
  EXPECT_EQ(Send(YInputEvent::kRightPress, {250, 100}), 1);
  EXPECT_EQ(Send(YInputEvent::kRightRelease, {250, 100}), 1);
  YPopupMenu* menu = tabs->GetContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetName(), YString("YTabSetContextMenu"));
  ASSERT_EQ(menu->GetItemCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    // A row's value is the position of its tab, which is how a choice is turned back into a
    // selection.
    EXPECT_EQ(menu->GetMenuItem(i).GetValue(), i);
    EXPECT_EQ(menu->GetMenuItem(i).GetOwnCaption().GetText(), tabs->GetItem(i).GetCaption().GetText());
  }
  YChangeProbe probe(*tabs);
  // Tab 0 is already selected, yet choosing its row is expected to post one change. This differs
  // from Select(0, true), which posts nothing for the current tab.
  menu->Select(0);
  menu->ChooseCurrent();
  window.Tick(2);
  EXPECT_EQ(tabs->GetSelected(), 0);
  EXPECT_EQ(probe.Deferred(), 1);
}

TEST(YTabSetMenuTest, WithFitAllAndNoPopupOptionTheRightButtonReachesTheHelpMenu) {
  gui_test::YControlWorld world;
  auto window = std::make_unique<YControl>(&world.Root(), YString("Editor"));
  window->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
  auto* tabs = new YTabSet(window.get(), YString("Tabs"), true);
  tabs->AddItem(Caption("A"), nullptr);
  tabs->SetHelp(YString("Pages"));
  std::vector<std::string> rows;
  // Stands in for the modal loop of the help menu: it notes what is shown and cancels it, since no
  // user is there to close it. The name is stored once for each row, so a single "HelpMenu" below
  // proves both the menu's name and that it has one row.
  world.system.onModalLoop = [&rows](YControl& shown) {
    auto& menu = dynamic_cast<YPopupMenu&>(shown);
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) rows.push_back(menu.GetName().ToUTF8());
    menu.Cancel();
  };
  YInputEvent event;
  event.kind = YInputEvent::kRightRelease;
  EXPECT_EQ(tabs->HandleEvent(event), 1);
  EXPECT_EQ(rows, std::vector<std::string>{"HelpMenu"});
  // The right click went on to the help menu, so no tab list was made.
  EXPECT_EQ(tabs->GetContextMenu(), nullptr);
}

TEST_F(YTabSetTest, APageShownInItsOwnWindowComesBackWhenItCloses) {
  Make(false, 2, true);
  tabs->SetOptions(static_cast<uint8_t>(tabs->GetOptions() | YTabSet::kPopupPages));
  YControl* page = tabs->GetItem(1).GetPage();
  // Remembered before the page is detached, because a page in a window of its own has a different
  // parent.
  YControl* home = page->GetParent();
  const YPoint origin = tabs->GetWindowOrigin();
  EXPECT_EQ(Send(YInputEvent::kLeftPress, {origin.x + Centre(1).x, origin.y + Centre(1).y}, kKeyModifierControl), 1);
  ASSERT_TRUE(tabs->GetItem(1).IsPageDetached());
  EXPECT_TRUE(page->IsWindow());
  // Detaching tab 1 does not select it, and tab 0 keeps the selection.
  EXPECT_EQ(tabs->GetSelected(), 0);
  // Selecting its tab only brings the window forward.
  tabs->Select(1, false);
  EXPECT_EQ(tabs->GetSelected(), 0);
  page->CloseNow();  // the user closes the page's window
  // The return of the page is checked after these ticks, whereas the Ctrl+click further down
  // brings it back before the call returns.
  window.Tick(2);
  EXPECT_FALSE(tabs->GetItem(1).IsPageDetached());
  EXPECT_EQ(page->GetParent(), home);
  // And once more through Ctrl+click twice.
  EXPECT_TRUE(tabs->ShowTabWindow(1));
  EXPECT_TRUE(tabs->GetItem(1).IsPageDetached());
  Send(YInputEvent::kLeftPress, {origin.x + Centre(1).x, origin.y + Centre(1).y}, kKeyModifierControl);
  EXPECT_FALSE(tabs->GetItem(1).IsPageDetached());
  EXPECT_EQ(page->GetParent(), home);
}

TEST_F(YTabSetTest, TheSelectedPagesShortcutsFireThroughTheTabSet) {
  Make(false, 2, true);
  tabs->Select(1, false);
  // Both pages get a shortcut with the same receiver, so a key recorded from the page that is not
  // selected would show up in the same list.
  tabs->GetItem(1).GetPage()->KeyPressed.AddShortcut({'S', kKeyModifierControl, false, YKeyRecord::kFromDefault}, &events,
                                                      &YTabEvents::OnKey);
  tabs->GetItem(0).GetPage()->KeyPressed.AddShortcut({'T', kKeyModifierControl, false, YKeyRecord::kFromDefault}, &events,
                                                      &YTabEvents::OnKey);
  YInputEvent down;
  down.kind = YInputEvent::kKeyDown;
  down.keyCode = 'S';
  down.modifiers = kKeyModifierControl;
  EXPECT_EQ(tabs->PreviewInput(nullptr, down), 1);
  down.keyCode = 'T';
  // Page 0 owns Ctrl+T but its tab is not selected, so the tab set leaves the key to others.
  EXPECT_EQ(tabs->PreviewInput(nullptr, down), 0);
  window.Tick();
  EXPECT_EQ(events.keys, std::vector<int32_t>{'S'});
  YInputEvent up = down;
  up.kind = YInputEvent::kKeyUp;
  // The event was copied after its key had become 'T', so the key is set back. The key up counts
  // as the shortcut's only while Ctrl is still held; without the modifier it is not taken.
  up.keyCode = 'S';
  EXPECT_EQ(tabs->PreviewInput(nullptr, up), 1);
  up.modifiers = 0;
  EXPECT_EQ(tabs->PreviewInput(nullptr, up), 0);
}

// With an overlap the selected tab is painted last: its fill covers the next tab's left edge.
TEST_F(YTabSetTest, TheSelectedTabLiesOverItsNeighbours) {
  window.Style().SetMetric(14, 6);
  Make(false);
  window.Layout();
  window.Tick();
  // The layout above measures the captions again, so the fixed extents have to be set once more,
  // followed by a repaint that uses them.
  SetExtents({40, 60, 80});
  tabs->InvalidateSelf();
  window.Tick();
  const YPoint origin = tabs->GetWindowOrigin();
  const YRect first = tabs->GetTabRect(0), second = tabs->GetTabRect(1);
  // Without a real overlap the pixel checks would prove nothing. With the row starting at 0, tab 0
  // ends at 63 and tab 1 starts at 64 - 6 = 58.
  ASSERT_LT(second.left, first.right);
  const uint32_t inside = window.Pixel(origin.x + first.left + 3, origin.y + first.top + 2);
  // This column belongs to both tabs, so its colour tells which was painted last. The next check,
  // far beyond the first tab's end, shows that an unselected tab has another colour.
  EXPECT_EQ(window.Pixel(origin.x + second.left, origin.y + first.top + 2), inside);
  EXPECT_NE(window.Pixel(origin.x + second.right - 3, origin.y + first.top + 2), inside);
}

TEST_F(YTabSetTest, TheHelpNamesTheTabSetAndItsGestures) {
  Make(false);
  YXMLItem item(YString("help"));
  tabs->GetHelp(item);
  EXPECT_EQ(item.FindAttribute(YHashedName(YString("controlname")))->GetValue().ToString(), YString("Tab-set"));
  EXPECT_EQ(item.FindAttribute(YHashedName(YString("control")))->GetValue().ToString(),
            YString("Tab-set is typically used wherever there is too much to edit, but not enough space to display it "
                    "all. It can be also used to switch between possible alternatives."));
  std::vector<std::string> lines;
  // Other subitems may stand among the help lines, so only those named "controlitem" are
  // collected.
  for (YXMLItem* line = item.GetFirstSubitem(); line != nullptr; line = line->GetNext())
    if (line->GetName() == YString("controlitem")) lines.push_back(line->GetValue().ToString().ToUTF8());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "<control>Left mouse button</control> selects a tab.");
  EXPECT_EQ(lines[2], "<control>Left and Right arrows</control> select the neighbouring tab.");
  EXPECT_EQ(lines[3], "Click on one of the buttons on the border to scroll the control and show tabs that are currently "
                      "invisible.");
}

// A window that counts its own invalidations.
class YCountingWindow : public YControl {
 public:
  using YControl::YControl;
  // Counts the call and then lets the base class do the real work, so the window behaves as usual.
  void InvalidateSelf() override {
    ++invalidations;
    YControl::InvalidateSelf();
  }
  int32_t invalidations = 0;
};

TEST(YTabSetWindowTest, ASelectionRefitsAnAutoSizeWindowAndRepaintsAnUndetectedOneAgain) {
  struct Case {
    const char* name;
    bool autoSize, sizesDetected;
    bool followsPage;
    int32_t invalidations;
  };
  const Case cases[] = {
      {"an auto-size window follows the bigger page", true, true, true, 2},
      {"a fixed window keeps its size", false, true, false, 1},
      {"a fixed window whose sizes are undetected is painted twice", false, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui_test::YControlWorld world;
    // Declared after the world and therefore destroyed before it, in each pass.
    std::unique_ptr<YCountingWindow> window(new YCountingWindow(&world.Root(), YString("Window")));
    gui_test::Plain(window.get());
    auto* column = new YLinearLayout(*window, YLinearLayout::kVertical);
    auto* tabs = new YTabSet(window.get(), YString("Tabs"), true);
    column->AddControl(*tabs);
    const YSize pageSizes[] = {{100, 50}, {200, 80}};
    for (const YSize& size : pageSizes) {
      YControl* page = gui_test::Plain(new YControl(window.get(), YString("Page")));
      page->SetMinimumClientSize(size);
      column->AddControl(*page);
      tabs->AddItem(Caption("T"), page);
    }
    // The window's state is set by hand through its flags, so each case differs only in AutoSize
    // and SizesDetected. WindowShown makes the window count as shown without opening it.
    window->SetFlag(YControlFlag::AutoSize, c.autoSize);
    window->SetSize({150, 120});
    window->SetFlag(YControlFlag::SizesDetected, c.sizesDetected);
    window->SetFlag(YControlFlag::WindowShown, true);
    // Building the window and setting its size may have invalidated it already, so only what
    // Select causes is counted.
    window->invalidations = 0;
    tabs->Select(1, true);
    EXPECT_EQ(window->invalidations, c.invalidations);
    EXPECT_TRUE(window->HasFlag(YControlFlag::WindowShown));
    if (c.followsPage) {
      // The window was 150 wide and the second page needs 200, so this holds only if the selection
      // refitted it.
      EXPECT_GE(window->GetSize().width, 200);
      EXPECT_GE(window->GetSize().height, 80);
    } else {
      EXPECT_EQ(window->GetSize(), (YSize{150, 120}));
    }
  }
}

TEST(YTabSetDescriptionTest, TheKeywordMakesAFittingTabSetOfItsItems) {
  gui_test::YControlWorld world;
  YControl window(&world.Root(), YString("Window"));
  // The <other/> element is there to show that only "item" elements become tabs: three children
  // give two tabs.
  const char* xml = "<window><tabset><items><item text=\"EQ\"/><item text=\"Dyn\"/><other/></items></tabset></window>";
  YMemoryStream stream;
  stream.Write(xml, static_cast<int64_t>(std::strlen(xml)));
  // Writing left the stream at its end, and the parser reads from the current position.
  stream.Seek(0, kSeekStart);
  YXMLItem element;
  ASSERT_TRUE(element.ParseText(stream).IsComplete());
  window.ReadProperties(element);
  ASSERT_EQ(window.GetChildren().size(), 1u);
  // The cast throws if the keyword created some other control, which fails the test here.
  auto& tabs = dynamic_cast<YTabSet&>(*window.GetChildren()[0]);
  EXPECT_TRUE(tabs.IsFitAll());
  ASSERT_EQ(tabs.GetItemCount(), 2);
  EXPECT_EQ(tabs.GetItem(1).GetCaption().GetText(), YString("Dyn"));
}

}  // namespace
