// Button panels: the panel without and with its button (place, size, click), and the content:
// the background's alpha from the style, the items updated and painted in order, disabled ones
// skipped, pixel for pixel against the same bar painted into a bitmap.
#include "gui/controls/panels/YButtonPanel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YValueRangeBar.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YSideLayout.h"
#include "model/graph/YRangeBarItem.h"
#include "support/YImageTestSupport.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

// Counts the clicks a panel reports. The tests declare it after the window, so it is destroyed
// first, and its destructor disconnects it while the panel can still exist; without that the
// panel's event would keep a receiver that is gone.
class YPanelClicks : public YEventReceiver {
 public:
  ~YPanelClicks() override { DisconnectAll(); }
  void OnClick(const YControlClickArgs&) { ++clicks; }
  int clicks = 0;
};

constexpr YPoint kAt{10, 10};
constexpr YSize kSize{120, 24};

// The panel's part of the window.
YBitmap PanelPixels(const YControlTestWindow& window) {
  const YBitmap capture = window.Capture();
  YBitmap part(kSize);
  // The right and bottom edges are inclusive, hence the minus one: 120 x 24 pixels run from 0 to
  // 119 and from 0 to 23.
  YRect where{0, 0, kSize.width - 1, kSize.height - 1};
  part.CopyPixels(where, capture, kAt);
  return part;
}

// The constructor still gets a gap and a width here, yet with the button switched off they must
// leave no child and no layout behind.
TEST(YButtonPanelTest, WithoutButtonThePanelHasNoChildNoLayoutAndNeverFires) {
  YControlTestWindow window({160, 60});
  auto* panel = new YButtonPanel(&window.Root(), YString("Bar"), false, true, 2, 40, 0);
  panel->SetPosition(kAt);
  panel->SetSize(kSize);
  YPanelClicks probe;
  panel->PanelClicked.AddCallback(&probe, &YPanelClicks::OnClick);
  window.Layout();
  window.Tick();
  // The point lies inside the panel, which covers 10 to 129 across and 10 to 33 down, so the zero
  // count below does not come from a click that missed.
  window.Click(20, 20);
  window.Tick();
  EXPECT_EQ(panel->GetTextButton(), nullptr);
  EXPECT_TRUE(panel->GetChildren().empty());
  EXPECT_TRUE(panel->GetLayouts().empty());
  EXPECT_EQ(probe.clicks, 0);
  EXPECT_FALSE(panel->HasFlag(YControlFlag::TabStop));
  EXPECT_EQ(panel->GetControlType(), YButtonPanel::kControlType);
  EXPECT_EQ(panel->GetItemCount(), 0);
  EXPECT_EQ(panel->GetMinimum(), 0.0);
  EXPECT_EQ(panel->GetMaximum(), 1.0);
  EXPECT_EQ(panel->GetPitch(), 0);
  EXPECT_EQ(panel->GetOrientation(), 0);
  YSize minimum, preferred;
  panel->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{10, 10}));
}

// Both cases pass the same 40 and 12 to the constructor; the orientation decides which of the two
// becomes the button's minimum and which side the layout docks it to.
TEST(YButtonPanelTest, TheButtonStandsAtTheRightOrTheBottomAndItsClickFiresThePanelOnce) {
  const struct {
    bool horizontal;
    int32_t side;
    YSize minimumClient;  // only the asked axis is set
  } cases[] = {{true, YSideLayout::kRight, {40, 0}}, {false, YSideLayout::kBottom, {0, 12}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.horizontal);
    YControlTestWindow window({160, 60});
    auto* panel = new YButtonPanel(&window.Root(), YString("Bar"), true, c.horizontal, 5, 40, 12);
    panel->SetPosition(kAt);
    panel->SetSize(kSize);
    YPanelClicks probe;
    panel->PanelClicked.AddCallback(&probe, &YPanelClicks::OnClick);
    // As a described window's controls: the minimums come from the contents.
    window.Root().SetFlag(YControlFlag::AutoMinimumWidth, true);
    gui_test::Plain(panel);
    gui_test::Plain(panel->GetTextButton())->SetFlag(YControlFlag::AutoSize, true);
    window.Layout();
    window.Tick();
    // Read back after the layout pass, because the edge checks below need the panel's actual size,
    // which may differ from the one requested.
    const YSize size = panel->GetSize();
    YButton* button = panel->GetTextButton();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(panel->GetChildren().size(), 1u);
    EXPECT_EQ(panel->GetChildren()[0], button);
    EXPECT_EQ(button->GetName(), YString("text"));
    EXPECT_EQ(button->GetCaptionRef().Get().GetText(), YString(" "));
    EXPECT_EQ(button->GetCaptionRef().Get().GetAlignment(), 24);
    EXPECT_EQ(button->GetFrameKind(), 0);
    EXPECT_EQ(button->GetControlType(), 5);
    EXPECT_EQ(button->GetLayoutRatio(), (YSize{0, 0}));
    EXPECT_EQ(button->GetMinimumClientSize(), c.minimumClient);
    ASSERT_EQ(panel->GetLayouts().size(), 1u);
    const auto* side = dynamic_cast<const YSideLayout*>(panel->GetLayouts()[0]);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetDirection(), c.side);
    EXPECT_EQ(side->GetControls(), (std::vector<YControl*>{button}));
    if (c.horizontal) {
      // The width must be exactly 40, while the height in the other case only has to reach 12. In
      // both, position plus size must meet the panel's far edge.
      EXPECT_EQ(button->GetSize().width, 40);
      EXPECT_EQ(button->GetPosition().x + button->GetSize().width, size.width);
    } else {
      EXPECT_GE(button->GetSize().height, 12);
      EXPECT_EQ(button->GetPosition().y + button->GetSize().height, size.height);
    }
    button->ClickWithModifiers(0);
    GetDeferredCallQueue().Flush();  // the button's click, then the panel's
    GetDeferredCallQueue().Flush();
    // Exactly one: a lost second step would give 0, and a panel that fired for both steps would
    // give 2.
    EXPECT_EQ(probe.clicks, 1);
  }
}

// The bar as the panel paints it, into a panel-sized bitmap over the kit's face.
YBitmap ExpectedPanel(YButtonPanel& panel, uint32_t backgroundAlpha, const YRangeBarItem* items[], int32_t count) {
  YBitmap expected(kSize);
  expected.Fill(YKitStyle::kColorFace);
  YDrawerToYBitmap drawer(expected);
  // The geometry comes from the live panel, so the caller has to run the layout first; otherwise
  // the expected bar would be built from a size not yet settled.
  const YValueRangeBarControl bar = ValueRangeBarOf(panel, panel.GetMinimum(), panel.GetMaximum(), 0, 0);
  // The mask clears the colour's own alpha and the shift puts the wanted one in the top byte, so
  // 32 becomes 0x20 there with the red, green and blue unchanged.
  YColor background = (YKitStyle::kColorText & 0x00FFFFFFu) | backgroundAlpha << 24;
  PaintValueRangeBar(bar, drawer, panel.GetMinimum(), panel.GetMaximum(), background);
  // Items go over the background in array order, later ones on top. No update is called here, so
  // they must already hold the values from the window's pass. With a count of 0 the array is not
  // touched and may be null.
  for (int32_t i = 0; i < count; ++i) PaintRangeBarItem(*items[i], bar, drawer, YKitStyle::kColorText);
  return expected;
}

// Zero and negative metrics fall back to 32, and 1 to 255 is meant as the alpha itself, as 128
// shows. The last case, 511, must give 255, a result that both a clamp and a cut to the low byte
// would produce.
TEST(YButtonPanelTest, TheBackgroundTakesItsAlphaFromMetric31) {
  const struct {
    int32_t metric;
    uint32_t alpha;  // of the style's colour 1 (alpha 255), before the bar's own metric 30 of 255
  } cases[] = {{0, 32}, {128, 128}, {-4, 32}, {255, 255}, {0x1FF, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metric);
    YControlTestWindow window({160, 60});
    window.Style().SetMetric(YButtonPanel::kMetricBackgroundAlpha, c.metric);
    // At 255 the bar's own alpha leaves the panel's as it is: for 32, 33 x 255 = 8415, and shifted
    // right by 8 that is 32 again.
    window.Style().SetMetric(kMetricRangeBarAlpha, 255);
    window.Style().SetMetric(kMetricRangeBarPitch, 0);
    auto* panel = new YButtonPanel(&window.Root(), YString("Bar"), false, true, 1, 0, 0);
    panel->SetPosition(kAt);
    panel->SetSize(kSize);
    window.Layout();
    window.Tick();
    // Metric 30 = 255 keeps the panel's alpha: ((a + 1) x 255) >> 8 == a.
    ExpectSameImage(PanelPixels(window), ExpectedPanel(*panel, c.alpha, nullptr, 0), 0);
  }
}

// The items are chosen so that a wrong order, a missed update or a painted disabled item changes
// either a field or the picture.
TEST(YButtonPanelTest, EnabledItemsAreUpdatedThenPaintedInOrderAndDisabledOnesNeither) {
  YControlTestWindow window({160, 60});
  window.Style().SetMetric(kMetricRangeBarAlpha, 255);
  window.Style().SetMetric(kMetricRangeBarPitch, 0);
  auto* panel = new YButtonPanel(&window.Root(), YString("Bar"), false, true, 1, 0, 0);
  panel->SetPosition(kAt);
  panel->SetSize(kSize);
  panel->SetRange(-1.0, 1.0);
  // The items are bound to the addresses of these variables, so they have to stay alive for as
  // long as the window can update the items.
  double level = 0.5, wide = 0.9, hidden = 1.0;
  YRangeBarItem low, high, off;
  low.BindEnd(&level);
  low.SetOwnBegin(-1.0);
  high.BindEnd(&wide);
  // This bar runs from 0.2 to 0.9 and the first from -1.0 to 0.5. They overlap between 0.2 and
  // 0.5, where the later item's colour must win, so swapping the two would show.
  high.SetOwnBegin(0.2);
  high.ownColor[0] = 0xFF20C040;
  high.ownColor[1] = 0xFF20C040;
  off.BindEnd(&hidden);
  off.enabled = 0;
  YRangeBarItem3 three;
  three.SetOwnBegin(-0.8);
  three.SetOwnEnd(-0.4);
  three.enabled = 0;
  panel->AddItem(&low);
  // Placed between the two enabled items, so that skipping it must not end the pass before the
  // next one is reached.
  panel->AddItem(&off);
  panel->AddItem(&high);
  panel->AddItem(&three);
  window.Layout();
  window.Tick();
  // The bound value arrives in the item's field during the tick, so these checks would be too
  // early before it.
  EXPECT_EQ(low.end, 0.5);
  EXPECT_EQ(high.begin, 0.2);
  EXPECT_EQ(off.end, 0.0);  // never updated
  EXPECT_EQ(three.begin, 0.0);
  // Only the enabled items, in the order they were added.
  const YRangeBarItem* shown[] = {&low, &high};
  ExpectSameImage(PanelPixels(window), ExpectedPanel(*panel, 32, shown, 2), 0);
  // A NaN bound is refused with an exception, and the maximum set earlier must survive the failed
  // call.
  EXPECT_THROW(panel->SetRange(0.0, std::nan("")), YException);
  EXPECT_EQ(panel->GetMaximum(), 1.0);
}

}  // namespace
