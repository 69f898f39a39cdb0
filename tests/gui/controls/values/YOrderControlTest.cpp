// The order control driven through the kit's window: the cells' layout and minimum size, drags that
// reorder at each crossing into another cell, double clicks on enable parameters, the arrow keys,
// and the background of a cell by a pixel probe.
#include "gui/controls/values/YOrderControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/threads/YEventReceiver.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YParameterKinds.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;

class YOrderProbe : public YEventReceiver {
 public:
  ~YOrderProbe() override { DisconnectAll(); }
  void OnOrder(const YControlArgs& args) { orders.push_back(Order(*static_cast<YOrderControl*>(args.control))); }
  static std::vector<int32_t> Order(YOrderControl& control) {
    std::vector<int32_t> order;
    for (int32_t i = 0; i < control.GetPermutation().GetCount(); ++i) order.push_back(control.GetPermutation().GetItem(i));
    return order;
  }
  std::vector<std::vector<int32_t>> orders;
};

// Three cells of 100 pixels with gaps of 2 over a content 304 pixels wide.
class YOrderControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    order = new YOrderControl(&window.Root(), YString("Order"), &orderParameter);
    order->GetPermutation().SetCount(3);
    const YColor colours[] = {0xFF3080C0, 0xFFC08030, 0xFF30C080};
    for (YColor c : colours) order->AddCell(YCaptionRef(), c);
    order->SetPosition({10, 10});
    order->SetSize({304, 40});
    window.Layout();
    window.Tick();
    order->LayOutCells();
    origin = order->GetWindowOrigin();
  }
  // A window point inside the cell at a display position.
  YPoint At(int32_t position, int32_t dx = 10) const {
    const YRect& r = order->GetCell(order->GetPermutation().GetItem(position)).rectangle;
    return {origin.x + r.left + dx, origin.y + (r.top + r.bottom) / 2};
  }

  YRangeParameterOf<> orderParameter;
  YRangeParameterOf<> enable;
  YControlTestWindow window{{400, 100}};  // after the parameters: it goes first
  YOrderControl* order = nullptr;
  YPoint origin;
};

TEST_F(YOrderControlTest, CellsShareTheContentInDisplayOrder) {
  EXPECT_EQ(order->GetControlType(), 5);
  EXPECT_EQ(order->GetResizableAxes(), 1);
  const YRect& content = order->GetClientArea();
  const int32_t extent = content.right - content.left + 1;
  int32_t start = content.left;
  int32_t left = extent - 2 * 2;
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t t = left / (3 - k);
    left -= t;
    const YRect& r = order->GetCell(k).rectangle;
    EXPECT_EQ(r.left, start) << k;
    EXPECT_EQ(r.right, start + t - 1) << k;
    EXPECT_EQ(r.top, content.top);
    EXPECT_EQ(r.bottom, content.bottom);
    start += t + 2;
  }
  // The shown order follows the parameter: index 5 is 2, 1, 0.
  (void)orderParameter.SetNormalized(5.0 / 479001599.0);
  order->Repaint();
  window.Tick();
  EXPECT_EQ(YOrderProbe::Order(*order), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_LT(order->GetCell(2).rectangle.left, order->GetCell(0).rectangle.left);
  // Empty captions (w x h): three cells of p = 12 with two gaps of s = 8, and h + p + s high.
  int32_t w = 0, h = 0;
  {
    YMeasuringDrawer measuring(*order);
    order->GetCell(0).caption.Get().GetSize(order->GetCell(0).caption, measuring.Get(), w, h);
  }
  YSize minimum, preferred;
  order->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{3 * (w + 12) + 2 * 8, h + 12 + 8}));
  order->SetOrderFlags(YOrderControl::kVertical);
  order->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{w + 12 + 8, 3 * (h + 12) + 2 * 8}));
  EXPECT_EQ(order->GetResizableAxes(), 2);
}

TEST_F(YOrderControlTest, ADragReordersAtEachCrossingAndAGapKeepsTheLastOrder) {
  YOrderProbe probe;
  order->OrderChangedEvent().AddCallback(&probe, &YOrderProbe::OnOrder);
  const YPoint start = At(0);
  window.Press(start.x, start.y);
  EXPECT_EQ(order->GetSelection(), 0);
  EXPECT_GE(order->GetDragPosition(), 0);
  window.Move(At(1).x, start.y);
  window.Move(At(2).x, start.y);
  ASSERT_EQ(probe.orders.size(), 2u);
  EXPECT_EQ(probe.orders[0], (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(probe.orders[1], (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(order->GetSelection(), 2);
  EXPECT_EQ(order->GetPermutation().GetIndex(), 4u);
  EXPECT_DOUBLE_EQ(orderParameter.GetNormalized(), 4.0 / 479001599.0);
  // Into the gap before the last cell: nothing changes.
  const YRect& last = order->GetCell(0).rectangle;
  window.Move(origin.x + last.left - 1, start.y);
  EXPECT_EQ(probe.orders.size(), 2u);
  window.Release(origin.x + last.left - 1, start.y);
  EXPECT_EQ(order->GetDragPosition(), -1);
  window.Tick();
  EXPECT_EQ(YOrderProbe::Order(*order), (std::vector<int32_t>{1, 2, 0}));  // the parameter holds it
}

TEST_F(YOrderControlTest, ADoubleClickTogglesTheEnableParameterOrActsAsAPress) {
  (void)enable.SetNormalized(1.0);
  order->GetEnableParameters() = {nullptr, &enable};  // item 2 lies beyond the array
  YChangeProbe changes(*order);
  struct Case {
    int32_t position;
    bool toggled;         // item 1's parameter changed
    int32_t selection;    // after the double click
  };
  const Case cases[] = {{0, false, 0}, {1, true, 1}, {2, false, 2}};
  for (const Case& c : cases) {
    const double before = enable.GetNormalized();
    YControlTestWindow::Advance(1000);
    window.DoubleClick(At(c.position).x, At(c.position).y);
    window.Tick();
    EXPECT_EQ(enable.GetNormalized() != before, c.toggled) << c.position;
    EXPECT_EQ(order->GetSelection(), c.selection) << c.position;
  }
  EXPECT_DOUBLE_EQ(enable.GetNormalized(), 0.0);
  EXPECT_FALSE(order->IsCellEnabled(1));
  EXPECT_TRUE(order->IsCellEnabled(0));
  EXPECT_TRUE(order->IsCellEnabled(2));
  EXPECT_TRUE(order->SetCellEnabled(0, false));   // no parameter: success, nothing to change
  EXPECT_TRUE(order->IsCellEnabled(0));
  EXPECT_FALSE(order->SetCellEnabled(2, false));  // beyond the array
  EXPECT_FALSE(order->SetCellEnabled(1, false));  // already so
  EXPECT_TRUE(order->SetCellEnabled(1, true));
  EXPECT_GT(changes.Deferred(), 0);
}

TEST_F(YOrderControlTest, ArrowKeysMoveOnlyTheSelection) {
  window.Click(At(0).x, At(0).y);
  const struct Case {
    int32_t key;
    int32_t selection;
  } cases[] = {{39, 1}, {39, 2}, {39, 2}, {37, 1}, {37, 0}, {37, 0}};
  for (const Case& c : cases) {
    window.Key(c.key);
    EXPECT_EQ(order->GetSelection(), c.selection) << c.key;
  }
  EXPECT_EQ(YOrderProbe::Order(*order), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(YOrderControlTest, AnUnselectedCellFillsAtItsBackgroundFactor) {
  window.Tick();
  const YRect& r = order->GetCell(1).rectangle;
  const YPoint probe{origin.x + r.left + 2, origin.y + r.top + 2};
  const uint32_t under = window.Pixel(origin.x + r.left - 1, probe.y);  // the gap
  YBitmap expected(YSize{1, 1});
  expected.Fill(under);
  YDrawerToYBitmap drawer(expected);
  drawer.FillRectangle({0, 0, 0, 0}, (0xFFC08030u & 0x00FFFFFFu) | ((256u * 160u) / 256u) << 24, kDrawAlphaBlend);
  EXPECT_EQ(window.Pixel(probe.x, probe.y), expected.Pixel(0, 0));
}

// The change event goes before the cells, whose captions go with them; nothing else holds them.
TEST_F(YOrderControlTest, DestructionReleasesTheEventThenTheCellCaptions) {
  YOrderProbe probe;
  order->OrderChangedEvent().AddCallback(&probe, &YOrderProbe::OnOrder);
  std::vector<std::string> log;
  YCaptionRef caption(YString("Fourth"), 24);
  caption.Edit().SetOwnedObject(std::shared_ptr<void>(new int(4), [&log, &probe](void* object) {
    log.push_back("caption, event receivers " + std::to_string(probe.GetSourceCount()));
    delete static_cast<int*>(object);
  }));
  order->AddCell(caption, 0xFF808080);
  caption = YCaptionRef();
  EXPECT_TRUE(log.empty());
  delete order;
  order = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"caption, event receivers 0"}));
}

}  // namespace
