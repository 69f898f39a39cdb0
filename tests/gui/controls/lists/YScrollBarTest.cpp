// The scroll bar: its range model, keys and wheel, the thumb geometry and the mouse on arrows,
// track and thumb, its cursor, description and saved state.
#include "gui/controls/lists/YScrollBar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YControlTypeRegistry.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

// A bar placed at (0, 0) of the window, laid out and painted once so its thumb is known.
YScrollBar* PlacedBar(YControlTestWindow& window, bool horizontal, YSize size, int32_t minimum, int32_t maximum,
                      int32_t position, int32_t page) {
  auto* bar = new YScrollBar(&window.Root(), YString("Bar"), horizontal ? YScrollBar::kHorizontal : 2, minimum, maximum,
                             position, page);
  bar->SetPosition(YPoint{0, 0});
  bar->SetSize(size);
  window.Layout();
  window.Tick();
  return bar;
}

TEST(YScrollBarTest, RangeCutsThePageClampsThePositionAndShowsWhetherItScrolls) {
  const struct Case {
    int32_t minimum, maximum, position, page;
    bool hideWhenIdle;
    int32_t page_, position_;
    bool active;
  } cases[] = {
      {0, 9, 5, 20, false, 10, 0, false},  // the page covers the range: disabled
      {0, 9, 5, 20, true, 10, 0, false},   // ... or hidden
      {0, 100, 95, 10, false, 10, 91, true},
      {10, 20, 0, 0, false, 1, 10, true},  // page at least 1, position at least the minimum
      {0, 100, 30, 10, true, 10, 30, true},
  };
  for (const Case& c : cases) {
    YControlTestWindow window({50, 50});
    auto* bar = new YScrollBar(&window.Root(), YString("Bar"), 2, 0, 100, 0, 10);
    YChangeProbe probe(*bar);
    bar->SetFlags(c.hideWhenIdle ? YScrollBar::kHideWhenIdle : 0);
    bar->SetRange(c.minimum, c.maximum, c.position, c.page, true);
    EXPECT_EQ(bar->GetPage(), c.page_) << c.maximum << " " << c.page;
    EXPECT_EQ(bar->GetScrollPosition(), c.position_) << c.maximum << " " << c.page;
    EXPECT_EQ(c.hideWhenIdle ? bar->IsVisible() : bar->IsEnabled(), c.active) << c.maximum << " " << c.page;
    EXPECT_TRUE(c.hideWhenIdle ? bar->IsEnabled() : bar->IsVisible());
    EXPECT_EQ(probe.Immediate(), 1);
  }

  YControlTestWindow window({50, 50});
  auto* bar = new YScrollBar(&window.Root(), YString("Bar"), 2, 0, 50, 200, 10);  // clamped, the page not
  EXPECT_EQ(bar->GetScrollPosition(), 41);
  bar->ResetAndDisable(false);
  EXPECT_EQ(bar->GetMaximum(), 100);
  EXPECT_EQ(bar->GetPage(), 100);
  EXPECT_FALSE(bar->IsEnabled());
}

TEST(YScrollBarTest, StepsPagesAndEnsureVisibleMoveOnlyWithinTheRange) {
  for (int32_t page = 1; page <= 31; ++page) {
    YScrollBar bar(nullptr, YString("Bar"), 2, 0, 100, 0, page);
    EXPECT_EQ(bar.GetSmallStep(), 1) << page;
  }
  YScrollBar bar(nullptr, YString("Bar"), 2, 0, 100, 0, 48);
  EXPECT_EQ(bar.GetSmallStep(), 3);

  const struct Case {
    int32_t position, first, end, moved;
  } ensured[] = {{0, 50, 55, 45}, {0, 50, 80, 50}, {60, 50, 55, 50}, {45, 50, 55, 45}, {0, 95, 120, 91}};
  for (const Case& c : ensured) {
    YScrollBar view(nullptr, YString("View"), 2, 0, 100, c.position, 10);
    view.EnsureVisible(c.first, c.end, false);
    EXPECT_EQ(view.GetScrollPosition(), c.moved) << c.first << ".." << c.end;
  }

  YScrollBar covered(nullptr, YString("Covered"), 2, 5, 14, 5, 10);  // the page covers 5 to 14
  covered.ScrollToStart(false);
  EXPECT_EQ(covered.GetScrollPosition(), 5);
  YScrollBar ends(nullptr, YString("Ends"), 2, 0, 100, 0, 10);
  ends.ScrollToEnd(false);
  EXPECT_EQ(ends.GetScrollPosition(), 91);
  EXPECT_FALSE(ends.SetPosition(500, false));  // clamped to where it is
  EXPECT_TRUE(ends.SetPosition(-3, false));
  EXPECT_EQ(ends.GetScrollPosition(), 0);
  ends.PageBack(false);
  EXPECT_EQ(ends.GetScrollPosition(), 0);
  ends.PageForward(false);
  EXPECT_EQ(ends.GetScrollPosition(), 10);
}

TEST(YScrollBarTest, KeysAndWheelMoveThroughTheRoutingAndTellOnlyRealMoves) {
  YControlTestWindow window({60, 120});
  YScrollBar* bar = PlacedBar(window, false, {16, 100}, 0, 1000, 100, 32);
  bar->SetFlag(YControlFlag::TabStop, true);
  bar->SetFocus();
  YChangeProbe probe(*bar);
  window.Move(8, 50);
  // Through the window's routing: the test back end delivers whole notches only.
  const auto wheel = [&](int32_t delta) {
    YInputEvent event;
    event.kind = YInputEvent::kWheel;
    event.control = &window.Root();
    event.x = 8;
    event.y = 50;
    event.wheelDelta = delta;
    window.Root().DispatchInputEvent(event);
  };
  const struct Step {
    int32_t key, wheel, position;
  } steps[] = {
      {0, 240, 96},   // two notches of step 2, up
      {0, 60, 94},    // less than a notch: one step
      {0, -360, 100},
      {0, 0, 100},    // a zero delta moves nothing
      {34, 0, 132},   // Page Down
      {33, 0, 100},   // Page Up
      {40, 0, 102},   // Down: a small step
      {37, 0, 100},   // Left
      {35, 0, 969},   // End
      {35, 0, 969},   // End again: no move
      {36, 0, 0},     // Home
      {38, 0, 0},     // Up at the start: no move
  };
  int32_t moves = 0;
  int32_t last = bar->GetScrollPosition();
  for (const Step& s : steps) {
    if (s.key != 0)
      window.Key(s.key);
    else
      wheel(s.wheel);
    EXPECT_EQ(bar->GetScrollPosition(), s.position) << s.key << " " << s.wheel;
    if (bar->GetScrollPosition() != last) ++moves;
    last = bar->GetScrollPosition();
  }
  EXPECT_EQ(probe.Immediate(), moves);
  EXPECT_EQ(probe.Deferred(), 0);

  YInputEvent up;
  up.kind = YInputEvent::kKeyUp;
  up.control = bar;
  for (int32_t key : {33, 34, 40}) {
    up.keyCode = key;
    EXPECT_EQ(bar->HandleEvent(up), 1) << key;  // the key's release is the bar's too
  }

  YScrollBar* wide = PlacedBar(window, true, {60, 10}, 0, 1000, 100, 32);
  window.Move(30, 5);
  window.Wheel(240);
  EXPECT_EQ(wide->GetScrollPosition(), 104);  // a horizontal bar moves forward
}

TEST(YScrollBarTest, TheThumbCoversThePageAndWidensToTheMinimumAboutItsCentre) {
  const struct Case {
    int32_t length, arrow, minimumThumb, minimum, maximum, page, position;
    int32_t first, last;
  } cases[] = {
      {100, 10, 5, 0, 99, 100, 0, 10, 89},    // the page covers the range: a to a + T
      {100, 10, 20, 0, 999, 10, 0, 10, 29},   // widened and pushed to the track's start
      {100, 10, 20, 0, 999, 10, 990, 70, 89}, // ... and to its end
      {100, 10, 5, 0, 99, 10, 50, 50, 57},   // 39.5 rounds to 40, 47.4 to 47
      {100, 10, 5, 10, 109, 10, 60, 50, 57},  // the minimum is the start
      {100, 10, 5, 5, 0, 10, 5, 10, 89},      // no range: the whole track
      {20, 10, 20, 0, 99, 10, 50, 10, 10},    // two arrows and no track: a thumb of no extent
      {17, 10, 20, 0, 99, 10, 50, 10, 10},
      {21, 10, 20, 0, 99, 10, 50, 10, 10},
  };
  YControlTestWindow window({120, 30});
  for (const Case& c : cases) {
    YScrollBar* bar = PlacedBar(window, true, {c.length, 10}, 0, 100, 0, 10);
    bar->StoreFields(c.minimum, c.maximum, c.position, c.page);
    bar->UpdateThumb(c.arrow, c.minimumThumb);
    EXPECT_EQ(bar->GetThumbFirst(), c.first) << c.length << " " << c.maximum << " " << c.position;
    EXPECT_EQ(bar->GetThumbLast(), c.last) << c.length << " " << c.maximum << " " << c.position;
    delete bar;
  }
}

TEST(YScrollBarTest, PressesOnArrowsAndTrackStepAndPageAndTheThumbFollowsTheDrag) {
  YControlTestWindow window({120, 30});
  window.Style().SetScrollBarLengths(10, 20);
  YScrollBar* bar = PlacedBar(window, true, {100, 10}, 0, 999, 0, 10);
  ASSERT_EQ(bar->GetThumbFirst(), 10);
  ASSERT_EQ(bar->GetThumbLast(), 29);
  EXPECT_EQ(window.Pixel(5, 5), YKitStyle::kColorFace);  // track
  EXPECT_EQ(window.Pixel(20, 5), 0xFF3060C0u);           // thumb
  YChangeProbe probe(*bar);

  window.Click(9, 5);  // the last pixel of the first arrow, at the minimum: nothing
  EXPECT_EQ(bar->GetScrollPosition(), 0);
  EXPECT_EQ(probe.Immediate(), 0);
  window.Click(90, 5);  // L - a is track after the thumb: a page
  EXPECT_EQ(bar->GetScrollPosition(), 10);
  window.Click(91, 5);  // the second arrow: a small step
  EXPECT_EQ(bar->GetScrollPosition(), 11);
  window.Click(9, 5);
  EXPECT_EQ(bar->GetScrollPosition(), 10);
  EXPECT_EQ(probe.Immediate(), 3);

  window.Tick();
  const int32_t first = bar->GetThumbFirst();
  window.Move(first + 2, 5);  // over the thumb with the button up
  EXPECT_EQ(bar->GetScrollPosition(), 10);
  EXPECT_FALSE(bar->IsDragging());

  window.Press(first + 2, 5);
  EXPECT_TRUE(bar->IsDragging());
  EXPECT_EQ(bar->GetDragOffset(), 2);
  window.Move(60, 5);  // 0 + (60 - 10 - 2) x 1000 / 80
  EXPECT_EQ(bar->GetScrollPosition(), 600);
  window.Move(115, 5);  // beyond the bar: its end
  EXPECT_EQ(bar->GetScrollPosition(), 990);
  window.Release(5, 5);  // over the first arrow: it only ends the drag
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_EQ(bar->GetDragOffset(), -1);
  EXPECT_EQ(bar->GetScrollPosition(), 990);
}

TEST(YScrollBarTest, ADragFromARangeMinimumKeepsTheThumbUnderThePointer) {
  YControlTestWindow shifted({120, 30});
  shifted.Style().SetScrollBarLengths(10, 20);
  YScrollBar* ranged = PlacedBar(shifted, true, {100, 10}, 10, 1009, 10, 10);
  shifted.Press(15, 5);  // the thumb, 5 in
  shifted.Move(55, 5);
  EXPECT_EQ(ranged->GetScrollPosition(), 510);  // from the minimum, not from 0
  shifted.Tick();
  EXPECT_LE(ranged->GetThumbFirst(), 55);
  EXPECT_GE(ranged->GetThumbLast(), 55);
}

TEST(YScrollBarTest, BarsTooShortForATrackStepButNeverDrag) {
  for (const int32_t length : {20, 17, 21}) {  // 2a, 2a - 3, 2a + 1
    YControlTestWindow window({40, 30});
    window.Style().SetScrollBarLengths(10, 20);
    YScrollBar* bar = PlacedBar(window, true, {length, 10}, 0, 99, 50, 10);
    EXPECT_EQ(bar->GetThumbFirst(), 10) << length;
    for (const int32_t x : {10, 0, length - 1}) {
      const int32_t before = bar->GetScrollPosition();
      window.Press(x, 5);
      window.Move(x + 7, 5);
      window.Move(x >= 9 ? x - 9 : 0, 5);
      window.Release(x, 5);
      window.Tick();
      EXPECT_FALSE(bar->IsDragging());
      // Only an arrow press may move it, one small step.
      EXPECT_LE(std::abs(bar->GetScrollPosition() - before), 1) << length << " at " << x;
    }
  }
}

TEST(YScrollBarTest, TheCursorShowsArrowsThumbAndTrack) {
  YControlTestWindow window({120, 30});
  window.Style().SetScrollBarLengths(10, 20);
  YScrollBar* bar = PlacedBar(window, true, {100, 10}, 0, 999, 0, 10);
  YStyleCursor* cursor = nullptr;
  const struct Case {
    int32_t x, kind;
  } cases[] = {{0, 4}, {9, 4}, {10, 9}, {29, 9}, {30, 0}, {90, 0}, {91, 4}, {99, 4}};
  for (const Case& c : cases) EXPECT_EQ(bar->GetCursorKind({c.x, 5}, cursor), c.kind) << c.x;
  window.Press(15, 5);
  EXPECT_EQ(bar->GetCursorKind({95, 5}, cursor), 9);  // dragging: move everywhere
  window.Release(15, 5);
}

TEST(YScrollBarTest, DescriptionsAndSavedStateGiveTheirValues) {
  YControlTestWindow window({60, 60});
  YXMLItem plain(YString("scrollbar"));
  YXMLItem flat(YString("scrollbar"));
  flat.SetAttribute(YHashedName(YString("vertical")), YVariant(int32_t{0}));
  flat.SetAttribute(YHashedName(YString("mmin")), YVariant(int32_t{5}));
  flat.SetAttribute(YHashedName(YString("mmax")), YVariant(int32_t{8}));
  flat.SetAttribute(YHashedName(YString("pagesize")), YVariant(int32_t{20}));
  flat.SetAttribute(YHashedName(YString("position")), YVariant(int32_t{-4}));
  YControlTypeRegistry& registry = GetControlTypeRegistry();
  registry.Find(plain)->Create(window.Root(), plain, true);
  registry.Find(flat)->Create(window.Root(), flat, true);
  std::vector<YScrollBar*> bars;
  for (YControl* child : window.Root().GetChildren())
    if (auto* bar = dynamic_cast<YScrollBar*>(child)) bars.push_back(bar);
  ASSERT_EQ(bars.size(), 2u);
  YScrollBar* vertical = bars[0];
  YScrollBar* horizontal = bars[1];
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  EXPECT_EQ(vertical->GetControlType(), YScrollBar::kVerticalType);
  EXPECT_EQ(vertical->GetLayoutRatio(), (YSize{0, 100}));
  EXPECT_EQ(vertical->GetMaximum(), 100);
  EXPECT_EQ(vertical->GetPage(), 10);
  EXPECT_FALSE(vertical->HasFlag(YControlFlag::TabStop));
  EXPECT_EQ(horizontal->GetControlType(), YScrollBar::kHorizontalType);
  EXPECT_EQ(horizontal->GetLayoutRatio(), (YSize{100, 0}));
  // Stored as read: the page beyond the range lives until the state is loaded.
  EXPECT_EQ(horizontal->GetPage(), 20);
  EXPECT_EQ(horizontal->GetScrollPosition(), -4);

  YChangeProbe probe(*horizontal);
  YXMLItem partial(YString("Bar"));
  partial.SetAttribute(YHashedName(YString("mmax")), YVariant(int32_t{40}));
  horizontal->LoadState(partial);  // the others from the current values, then clamped
  EXPECT_EQ(horizontal->GetMinimum(), 5);
  EXPECT_EQ(horizontal->GetPage(), 20);
  EXPECT_EQ(horizontal->GetScrollPosition(), 5);
  EXPECT_TRUE(horizontal->IsEnabled());

  vertical->SetRange(-10, 500, 123, 17, false);
  YXMLItem state(YString("Bar"));
  EXPECT_TRUE(vertical->SaveState(state));
  horizontal->LoadState(state);
  EXPECT_EQ(horizontal->GetMinimum(), -10);
  EXPECT_EQ(horizontal->GetMaximum(), 500);
  EXPECT_EQ(horizontal->GetScrollPosition(), 123);
  EXPECT_EQ(horizontal->GetPage(), 17);
  EXPECT_EQ(probe.Immediate() + probe.Deferred(), 0);
}

}  // namespace
