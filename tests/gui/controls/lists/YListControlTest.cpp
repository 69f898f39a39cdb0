// The list control base: its scroll bar and side layout, the description keys and the row height
// from font, request and style.
#include "gui/controls/lists/YListControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "core/font/YFont.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YSideLayout.h"
#include "support/YAllocationCounter.h"

namespace {

using gui_kit::YControlTestWindow;

// Exercises the list control against a small test window: it builds a list under the window's
// root, changes its description, style metrics or flags, and compares what the getters return. The
// window supplies the style and the layout and tick passes, so a test sets style values there
// before it asks the list to recompute. Row height ties the tests together, since the minimum
// content size is derived from it. The last test repeats the construction with allocations made to
// fail. Expected heights are built from the font's own line height, which keeps them independent
// of the font in use.
int32_t KitLineHeight(YControl& control) { return control.GetFont()->GetFace()->lineHeight; }

TEST(YListControlTest, TheBarSitsInARightSideLayoutAndGoesWithTheList) {
  YControlTestWindow window({100, 80});
  auto* list = new YListControl(&window.Root(), YString("List"));
  YScrollBar& bar = list->GetScrollBar();
  EXPECT_EQ(bar.GetName().ToUTF8(), "VScrollBar");
  EXPECT_EQ(bar.GetParent(), list);
  EXPECT_FALSE(bar.IsHorizontal());
  EXPECT_EQ(bar.GetMaximum(), 100);
  EXPECT_EQ(bar.GetPage(), 10);
  // A fatal check, because the next step indexes the first layout; the null check after the cast
  // protects the later dereference in the same way.
  ASSERT_EQ(list->GetLayouts().size(), 1u);
  auto* side = dynamic_cast<YSideLayout*>(list->GetLayouts()[0]);
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->GetDirection(), YSideLayout::kRight);
  EXPECT_EQ(bar.GetLayout(), side);
  EXPECT_EQ(bar.GetLayoutSpace(), 0);
  EXPECT_EQ(list->GetResizableAxes(), 3);
  EXPECT_TRUE(list->IsInteractive());

  // The layout and tick run once with the bar in place, so the pass after the delete would touch a
  // stale bar if the layout still held it.
  list->SetSize({60, 50});
  window.Layout();
  window.Tick();
  delete list;  // the layout lets go of the bar before the bar goes (ASan: nothing dangles)
  window.Layout();
  window.Tick();
  EXPECT_TRUE(window.Root().GetChildren().empty());
}

TEST(YListControlTest, DescriptionKeysApplyOnlyWhenPresent) {
  YControlTestWindow window({100, 80});
  auto* list = new YListControl(&window.Root(), YString("List"));
  // An item without attributes must leave the defaults as they are, and the row height stays at 0.
  YXMLItem none(YString("list"));
  list->ReadProperties(none);
  EXPECT_FALSE(list->HasItemChecks());
  EXPECT_EQ(list->GetMinimumVisibleRows(), 2);
  EXPECT_EQ(list->GetRequestedItemHeight(), 0);
  EXPECT_EQ(list->GetCheckBoxMargin(), 4);
  EXPECT_EQ(list->GetItemHeight(), 0);

  YXMLItem all(YString("list"));
  // The check flag is given as text here and as an integer further down, so both variant types
  // have to be understood.
  all.SetAttribute(YHashedName(YString("itemchecks")), YVariant(YString("1")));
  all.SetAttribute(YHashedName(YString("itemheight")), YVariant(int32_t{30}));
  all.SetAttribute(YHashedName(YString("minvisiblerows")), YVariant(int32_t{5}));
  list->ReadProperties(all);
  EXPECT_TRUE(list->HasItemChecks());
  EXPECT_EQ(list->GetRequestedItemHeight(), 30);
  EXPECT_EQ(list->GetMinimumVisibleRows(), 5);
  // This item carries a single key. The row count must stay at the 5 read before, which shows that
  // an absent key keeps the current value and does not restore the default of 2.
  YXMLItem off(YString("list"));
  off.SetAttribute(YHashedName(YString("itemchecks")), YVariant(int32_t{0}));
  list->ReadProperties(off);
  EXPECT_FALSE(list->HasItemChecks());
  EXPECT_EQ(list->GetMinimumVisibleRows(), 5);
}

TEST(YListControlTest, ItemHeightIsTheLargestOfFontRequestAndStyleMinimum) {
  YControlTestWindow window({100, 80});
  auto* list = new YListControl(&window.Root(), YString("List"));
  const int32_t line = KitLineHeight(*list);
  // The table uses line - 3 as a request. With a line above 4 that is at least 2, so it cannot
  // turn into 0, which means automatic.
  ASSERT_GT(line, 4);
  window.Style().SetMetric(YListControl::kMetricTreeItemCheckBoxSize, 12);
  // Heights round to the nearest integer, with halves going to even in the default rounding mode:
  // a line of 15 with a factor of 1.5 gives 35 * 1.5 = 52.5, hence 52. The check box of 12 becomes
  // 18 at that factor even when the row height is in device pixels.
  const struct Case {
    int32_t requested;
    bool devicePixels;
    double factor;
    int32_t styleMinimum;
    int32_t height, checkBox;
  } cases[] = {
      {0, false, 1.0, 0, line, 12},             // automatic: the font's line
      {line - 3, false, 1.0, 0, line, 12},      // below the line: the line
      {line + 20, false, 1.0, 0, line + 20, 12},
      {line + 20, false, 1.5, 0, static_cast<int32_t>(std::nearbyint((line + 20) * 1.5)), 18},  // scaled
      {line + 20, true, 1.5, 0, line + 20, 18},             // device pixels: not scaled
      {line + 20, false, 1.005, 0, line + 20, 12},          // within 0.01 of 1: unscaled
      {line + 1, false, 1.0, line + 9, line + 9, 12},       // raised to the style's minimum
  };
  // One list serves all cases, so every input is set again on each pass, including flags back to
  // 0; otherwise a case would inherit values from the one before. The update comes last, once all
  // inputs are in place.
  for (const Case& c : cases) {
    window.Style().SetResizeFactor(c.factor);
    window.Style().SetMetric(YListControl::kMetricDefaultTreeItemHeight, c.styleMinimum);
    list->SetRequestedItemHeight(c.requested);
    list->SetListFlags(c.devicePixels ? YListControl::kDevicePixelHeight : 0);
    list->UpdateItemHeight();
    EXPECT_EQ(list->GetItemHeight(), c.height) << c.requested << " " << c.factor;
    EXPECT_EQ(list->GetCheckBoxSize(), c.checkBox) << c.requested << " " << c.factor;
  }
}

TEST(YListControlTest, AFreshListHasNoRowsYetAndAsksForTwoOnceTheirHeightIsKnown) {
  YControlTestWindow window({100, 80});
  auto* list = new YListControl(&window.Root(), YString("List"));
  EXPECT_EQ(list->GetItemHeight(), 0);
  EXPECT_FALSE(list->HasItemChecks());
  EXPECT_EQ(list->GetListFlags(), 0);
  EXPECT_EQ(list->GetCheckBoxSize(), 0);
  EXPECT_EQ(list->GetCheckBoxMargin(), 4);
  EXPECT_EQ(list->GetStyleMetric(), 0);
  EXPECT_EQ(list->GetScrollBar().GetScrollPosition(), 0);
  EXPECT_EQ(list->ListChanged.GetCallbackCount() + list->ListChangedSecond.GetCallbackCount() +
                list->Activated.GetCallbackCount(),
            0);
  // Starting from -1 proves that the call writes the zeros itself.
  YSize minimum{-1, -1}, preferred{-1, -1};
  list->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{0, 0}));  // no row height yet
  // Two rows of 14 make 28; with five rows the same height gives 70.
  list->SetItemHeight(14);
  list->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{0, 28}));
  EXPECT_EQ(preferred, minimum);
  list->SetMinimumVisibleRows(5);
  list->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum.height, 70);
}

// Under ASan: a failed allocation at any step of the construction leaves nothing behind, neither a
// leak nor a half-built child of the parent; the first run that succeeds builds the whole list.
TEST(YListControlTest, AFailureAtAnyStepOfTheConstructionLeavesNothing) {
  YControlTestWindow window({100, 80});
  for (int64_t n = 0; n < 1000; ++n) {
    // If the constructor throws, the assignment never happens, so a null pointer marks a failed
    // run.
    YListControl* list = nullptr;
    test_support::FailAllocationAfter(n);
    try {
      list = new YListControl(&window.Root(), YString("List"));
    } catch (const std::bad_alloc&) {
    }
    // Switched off before the checks, since they may allocate too.
    test_support::FailAllocationAfter(-1);
    if (list == nullptr) {
      EXPECT_TRUE(window.Root().GetChildren().empty()) << n;
      continue;
    }
    // Success at 0 would mean that the injected failure never reached the construction.
    EXPECT_GT(n, 0);
    EXPECT_EQ(list->GetScrollBar().GetName().ToUTF8(), "VScrollBar");
    EXPECT_EQ(list->GetLayouts().size(), 1u);
    delete list;
    return;
  }
  // Reached only if all 1000 runs fail, as the first success returns.
  ADD_FAILURE() << "the construction never succeeded";
}

}  // namespace
