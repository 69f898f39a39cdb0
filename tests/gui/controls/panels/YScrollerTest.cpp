// The scroller: bars and content offset by the content's size, scrolling switched off, the bars
// shown or hidden by a description, the wheel with and without modifiers, the text viewer's fit
// size, and pictures of both forms.
#include "gui/controls/panels/YScroller.h"

#include <gtest/gtest.h>

#include <string>

#include "core/settings/YXMLItem.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YControlTestWindow;

constexpr uint8_t kBothAxes = YScroller::kScrollHorizontal | YScroller::kScrollVertical;
constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kAlt = 0x20;
constexpr uint8_t kShift = 0x40;

const char* const kLongText =
    "Corvane keeps every band of the strip in one place. Drag a knob to change its value, hold Shift "
    "to change it finely, double-click it to type a value. The meters show the level before and after "
    "each stage; a right click on a meter resets its peak hold. Presets store the whole strip, the "
    "routing included, and can be exchanged with other users of the plug-in.";

// A control of a fixed minimum size, standing for any scrolled content.
YControl* Block(YControl& parent, YSize size) {
  YControl* block = gui_test::Plain(new YControl(&parent, YString("Block")));
  block->SetFlag(YControlFlag::AutoMinimumWidth, false);
  block->SetFlag(YControlFlag::AutoMinimumHeight, false);
  block->SetMinimumSize(size);
  return block;
}

// A 120 x 100 scroller at (10, 10) of a kit window, its content one block of the given size.
struct YScrollerWindow {
  explicit YScrollerWindow(YSize content, uint8_t axes = kBothAxes) {
    scroller = new YScroller(&window.Root(), YString("Scroller"), axes, 0);
    scroller->SetPosition({10, 10});
    scroller->SetSize({120, 100});
    block = Block(scroller->GetContent(), content);
    scroller->GetContent().SetClientControl(block);
    scroller->UpdateLayoutTreePass();  // the bars' thickness; the kit's window runs no size pass
    window.Layout();
    window.Tick();
  }
  YScrollBar& H() const { return scroller->GetHorizontalBar(); }
  YScrollBar& V() const { return scroller->GetVerticalBar(); }
  YPanel& Content() const { return scroller->GetContent(); }

  YControlTestWindow window{{200, 150}};
  YScroller* scroller = nullptr;
  YControl* block = nullptr;
};

TEST(YScroller, ContentSmallerThanTheViewportLeavesTheBarsIdleAndTheContentAtOffsetZero) {
  YScrollerWindow w({50, 40});
  for (YScrollBar* bar : {&w.H(), &w.V()}) {
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_FALSE(bar->IsEnabled());
    EXPECT_EQ(bar->GetScrollPosition(), 0);
    EXPECT_EQ(bar->GetMaximum(), 100);
    EXPECT_EQ(bar->GetPage(), 100);
  }
  EXPECT_EQ(w.Content().GetDisplacement(), (YPoint{0, 0}));
  // The content spreads over the whole viewport, the bars' strips excepted.
  const YRect& viewport = w.scroller->GetChildArea();
  EXPECT_EQ(w.Content().GetSize().width, viewport.Width());
  EXPECT_EQ(w.Content().GetSize().height, viewport.Height());
  EXPECT_EQ(w.H().GetPosition().y + w.H().GetSize().height, 100);  // along the bottom
  EXPECT_EQ(w.V().GetPosition().x + w.V().GetSize().width, 120);   // down the right
}

TEST(YScroller, ContentLargerThanTheViewportScrollsByTheBars) {
  YScrollerWindow w({300, 250});
  const YRect& viewport = w.scroller->GetChildArea();
  const auto width = static_cast<int32_t>(viewport.Width());
  const auto height = static_cast<int32_t>(viewport.Height());
  EXPECT_EQ(w.H().GetMaximum(), 300);
  EXPECT_EQ(w.H().GetPage(), width);
  EXPECT_EQ(w.V().GetMaximum(), 250);
  EXPECT_EQ(w.V().GetPage(), height);
  EXPECT_EQ(w.Content().GetSize(), (YSize{300, 250}));
  EXPECT_EQ(w.H().GetSize().height, 16);
  EXPECT_EQ(w.V().GetSize().width, 16);
  EXPECT_EQ(viewport, (YRect{0, 0, 103, 83}));  // 120 x 100 less the bars
  EXPECT_TRUE(w.H().SetPosition(40, true));  // the change event lays the scroller out again
  EXPECT_TRUE(w.V().SetPosition(25, true));
  EXPECT_EQ(w.Content().GetDisplacement(), (YPoint{-40, -25}));
  EXPECT_EQ(w.block->GetWindowOrigin().x, w.scroller->GetWindowOrigin().x + viewport.left - 40);
  // Only the part in the viewport shows.
  EXPECT_EQ(w.Content().GetVisibleRect(), (YRect{40, 25, 40 + width - 1, 25 + height - 1}));
}

TEST(YScroller, WithScrollingOffTheContentFillsTheScrollerAndTheBarsHide) {
  YScrollerWindow w({300, 250});
  w.scroller->SetScrollerFlags(0);
  w.window.Layout();
  EXPECT_FALSE(w.H().IsVisible());
  EXPECT_FALSE(w.V().IsVisible());
  EXPECT_EQ(w.scroller->GetClientControl(), &w.Content());
  EXPECT_EQ(w.Content().GetDisplacement(), (YPoint{0, 0}));
  EXPECT_EQ(w.Content().GetSize(), w.scroller->GetSize());
  // Not scrolling, it asks for the whole content.
  w.scroller->UpdateLayoutTreePass();
  EXPECT_GE(w.scroller->GetMinimumSize().width, 300);
  EXPECT_GE(w.scroller->GetMinimumSize().height, 250);
  w.scroller->SetScrollerFlags(YScroller::kScrollingOn);
  w.window.Layout();
  EXPECT_TRUE(w.H().IsVisible());
  EXPECT_EQ(w.scroller->GetClientControl(), nullptr);
}

TEST(YScroller, AnAxisThatDoesNotScrollHasNoBarAndAsksForTheContentsLength) {
  YScrollerWindow w({300, 250}, YScroller::kScrollVertical);
  EXPECT_FALSE(w.H().IsVisible());
  EXPECT_TRUE(w.V().IsVisible());
  w.scroller->UpdateLayoutTreePass();
  EXPECT_GE(w.scroller->GetMinimumSize().width, 300);
  EXPECT_LT(w.scroller->GetMinimumSize().height, 250);
}

TEST(YScroller, ADescriptionHidesABarUntilTheScrollersOwnUpdateShowsItAgain) {
  YControl window;  // not shown: what a description builds before its window opens
  auto* scroller = new YScroller(&window, YString("Scroller"), kBothAxes, 0);
  YXMLItem element(YString("scroller"));
  element.SetAttribute(YHashedName(YString("hscrollbar")), YVariant(0));
  element.SetAttribute(YHashedName(YString("vscrollbar")), YVariant(1));
  scroller->ReadProperties(element);
  EXPECT_FALSE(scroller->GetHorizontalBar().IsVisible());
  EXPECT_TRUE(scroller->GetVerticalBar().IsVisible());
  scroller->UpdateAppearance();
  EXPECT_TRUE(scroller->GetHorizontalBar().IsVisible());
  // With the axis not allowed the update keeps it hidden.
  auto* vertical = new YScroller(&window, YString("Vertical"), YScroller::kScrollVertical, 0);
  element.SetAttribute(YHashedName(YString("hscrollbar")), YVariant(1));
  vertical->ReadProperties(element);
  EXPECT_TRUE(vertical->GetHorizontalBar().IsVisible());
  vertical->UpdateAppearance();
  EXPECT_FALSE(vertical->GetHorizontalBar().IsVisible());
}

TEST(YScroller, ThePlainWheelScrollsOnlyTheTextViewerAndModifiersAnyScroller) {
  YScrollerWindow plain({300, 600});
  plain.window.Move(50, 50);
  plain.window.Wheel(-120);
  EXPECT_EQ(plain.V().GetScrollPosition(), 0);
  int32_t last = 0;
  for (uint8_t mods : {kCtrl, kAlt, kShift}) {
    plain.window.Wheel(-120, mods);
    EXPECT_GT(plain.V().GetScrollPosition(), last) << int(mods);
    last = plain.V().GetScrollPosition();
  }
  EXPECT_EQ(plain.H().GetScrollPosition(), 0);  // the vertical bar took them all

  YControlTestWindow window({300, 120});
  auto* viewer = new YScroller(&window.Root(), YString("viewer"), YCaptionRef(YString(kLongText), 0), false);
  viewer->SetSize({220, 100});
  viewer->GetText()->SetMinimumClientSize({200, 400});  // taller than the viewport
  window.Layout();
  window.Move(60, 50);
  window.Wheel(-120);
  EXPECT_GT(viewer->GetVerticalBar().GetScrollPosition(), 0);
  EXPECT_FALSE(viewer->GetHorizontalBar().IsVisible());
}

TEST(YScroller, TheTextViewerWrapsItsTextInAStaticThatFillsTheContent) {
  YControlTestWindow window({300, 120});
  const YCaptionRef hello(YString("Hello"), kTextAlignSingleLine);
  auto* viewer = new YScroller(&window.Root(), YString("viewer"), hello, false);
  EXPECT_EQ(viewer->GetControlType(), YScroller::kTextViewerControlType);
  EXPECT_EQ(viewer->GetScrollAxes(), YScroller::kScrollVertical);
  EXPECT_EQ(viewer->GetScrollerFlags(), YScroller::kScrollingOn | YScroller::kWheelAlways);
  YCaptionControl* text = viewer->GetText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetName().ToUTF8(), "static");
  EXPECT_EQ(text->GetParent(), &viewer->GetContent());
  EXPECT_EQ(viewer->GetContent().GetClientControl(), text);
  EXPECT_EQ(text->GetCaptionRef().Get().GetAlignment() & kTextAlignSingleLine, 0);
  EXPECT_EQ(text->GetLayoutRatio(), (YSize{100, 100}));
  EXPECT_EQ(text->GetMinimumClientSize(), (YSize{200, 0}));  // no fit size asked
  EXPECT_EQ(viewer->GetLayouts().size(), 2u);                  // the bars' corners and the margins
}

// The fit size on a 1920 x 1040 work area (the kit's 13-pixel font): each text becomes a block of
// about its unwrapped area in the work area's proportions (a short one too: 40 x 17 gives 35 x 34),
// a long one no wider than half the work area, a very long one half the work area both ways.
TEST(YScroller, TheTextViewersFitSizeFollowsTheWorkArea) {
  YControlTestWindow window({300, 120});
  window.BackEnd().SetScreens({{{0, 0, 1919, 1039}, {0, 0, 1919, 1039}, 96}});
  std::string veryLong;
  for (int i = 0; i < 60; ++i) veryLong += kLongText;
  const struct Case {
    std::string text;
    YSize fit;
  } cases[] = {
      {"Saved.", {35, 34}},
      {kLongText, {300, 119}},
      {veryLong, {960, 520}},
  };
  for (const Case& c : cases) {
    const YCaptionRef text(YString::FromUTF8(c.text.c_str()), 0);
    auto* viewer = new YScroller(&window.Root(), YString("viewer"), text, true);
    EXPECT_EQ(viewer->GetText()->GetMinimumClientSize(), c.fit) << c.text.size();
    // The viewer's client holds its margins (10 each side) and its bar (16) besides the text.
    EXPECT_EQ(viewer->GetMinimumClientSize(), (YSize{c.fit.width + 36, c.fit.height + 20})) << c.text.size();
    delete viewer;
  }
}

TEST(YScroller, AnEmptyWorkAreaGivesNoFitSizeAndTheViewerKeepsItsNaturalSize) {
  YControlTestWindow window({300, 120});
  window.BackEnd().SetScreens({{{0, 0, -1, -1}, {0, 0, -1, -1}, 96}});  // a monitor going away
  auto* viewer = new YScroller(&window.Root(), YString("viewer"), YCaptionRef(YString(kLongText), 0), true);
  EXPECT_EQ(viewer->GetMinimumClientSize(), (YSize{0, 0}));
  EXPECT_EQ(viewer->GetText()->GetMinimumClientSize(), (YSize{200, 0}));
  YSize size{7, 7};
  for (const YSize area : {YSize{0, 0}, YSize{1920, 0}, YSize{0, 1040}, YSize{-5, -5}})
    EXPECT_FALSE(viewer->ComputeFitSize(area, size)) << area.width << " x " << area.height;
  EXPECT_EQ(size, (YSize{7, 7}));
  EXPECT_TRUE(viewer->ComputeFitSize({1920, 1040}, size));  // the same text fits a real one
  EXPECT_EQ(size, (YSize{300, 119}));
  // A work area with room for no line of the text gives no size either.
  EXPECT_FALSE(viewer->ComputeFitSize({1, 1}, size));
  EXPECT_EQ(size, (YSize{300, 119}));
}

// A scrolled grid of labelled panels with both bars, as a user sees it.
TEST(YScroller, AScrolledContentWithBothBarsMatchesTheReference) {
  YControlTestWindow window({200, 150});
  window.Style().SetReadableLook(true);
  window.Style().SetScrollBarLengths(12, 10);
  auto* scroller = new YScroller(&window.Root(), YString("Scroller"), kBothAxes, 3);
  scroller->SetPosition({10, 10});
  scroller->SetSize({180, 130});
  YPanel& content = scroller->GetContent();
  for (int32_t row = 0; row < 6; ++row) {
    for (int32_t column = 0; column < 4; ++column) {
      const std::string name = "Cell " + std::to_string(row * 4 + column + 1);
      const YString text = YString::FromUTF8(name.c_str());
      auto* cell = new YCaptionControl(&content, text, YCaptionRef(text, kTextAlignCenter | kTextAlignVCenter));
      cell->SetControlType(3);
      cell->SetPosition({4 + column * 70, 4 + row * 36});
      cell->SetSize({64, 30});
    }
  }
  scroller->UpdateLayoutTreePass();  // the kit's window runs no size pass of its own
  window.Layout();
  scroller->GetHorizontalBar().SetPosition(30, true);
  scroller->GetVerticalBar().SetPosition(40, true);
  window.Tick();
  EXPECT_EQ(content.GetDisplacement(), (YPoint{-30, -40}));
  window.ExpectMatchesReference("scroller-scrolled");
}

}  // namespace
