// The XY pad driven through the kit's window: relative drags with warps, the halves of the pad,
// resets, keys and the wheel; its display geometry, colours and help; the grid and the marker by
// pixel probes.
#include "gui/controls/values/YXYPad.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

constexpr uint8_t kPadCtrl = 0x10, kPadAlt = 0x20, kPadShift = 0x40;

class YXYPadTest : public ::testing::Test {
 public:
  void Make(YSize size, bool both = true, int32_t points = 4) {
    pad = new YXYPad(&window.Root(), YString("Pad"), YString("X"), &xValue, YString("Y"), both ? &yValue : nullptr,
                     false, false, points);
    pad->SetPosition({10, 10});
    pad->SetSize(size);
    window.Layout();
    window.Tick();
    window.Click(10 + size.width / 2, 10 + size.height / 2);  // the keys' focus
    YControlTestWindow::Advance(1000);                          // no double click with the next press
    const YPoint origin = pad->GetWindowOrigin();
    const YRect r = pad->GetPadRect();
    rect = {origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
  }
  YPoint Centre() const { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
  // Points of the two halves: lower/right (X) and upper/left (Y).
  YPoint LowerRight() const { return {rect.right - 5, rect.bottom - 5}; }
  YPoint UpperLeft() const { return {rect.left + 5, rect.top + 5}; }

  void TearDown() override { GUIOptions::RightClickResetsValue = false; }

  double x = 0.5, y = 0.5;
  YValueSetting xValue{&x, 0.0, 1.0};
  YValueSetting yValue{&y, 0.0, 1.0};
  double exponent = 1.5;                  // a bound exponent, read by every paint
  YControlTestWindow window{{400, 400}};  // after the values: it goes first
  YXYPad* pad = nullptr;
  YRect rect;
};

TEST_F(YXYPadTest, StartsWithReadoutLabelsAndAxesAndCountsItsPoints) {
  Make({150, 150});
  EXPECT_EQ(pad->GetControlType(), 5);
  EXPECT_TRUE(pad->IsInteractive());
  EXPECT_EQ(pad->GetStateA(), YXYPad::kReadout | YXYPad::kReadoutNames | YXYPad::kAxisLabels);
  EXPECT_EQ(pad->GetStateB(), YXYPad::kEdgeAxes | YXYPad::kInvertedY);
  EXPECT_DOUBLE_EQ(pad->GetExponent(), 3.0);
  YString name;
  pad->GetValueName(name, 1);
  EXPECT_EQ(name, YString("Y"));
  pad->SetVectorMode(6);
  EXPECT_EQ(pad->GetStateA(), 0);
  EXPECT_EQ(pad->GetStateB(), YXYPad::kInvertedY | YXYPad::kCircular);
  ASSERT_EQ(pad->GetPointColors().size(), 6u);
  EXPECT_EQ(pad->GetPointCaptions().size(), 6u);
  struct Case {
    size_t i;
    YColor colour;  // hue i / 6 at saturation and value 0.5
  };
  for (const Case& c : {Case{0, 0xFF804040}, Case{2, 0xFF408040}, Case{3, 0xFF408080}})
    EXPECT_EQ(pad->GetPointColors()[c.i], c.colour) << c.i;
  pad->SetPointCount(4);
  EXPECT_EQ(pad->GetStateB() & YXYPad::kCircular, 0);
  EXPECT_EQ(pad->GetPointCaptions().size(), 4u);
  pad->SetExponentLink(YValueLink<double>::Bind(exponent));
  exponent = 2.0;
  EXPECT_DOUBLE_EQ(pad->GetExponent(), 2.0);
}

TEST_F(YXYPadTest, APadWithOneValueIsAPlainControl) {
  Make({150, 150}, false);
  window.Press(Centre().x, Centre().y);
  window.Move(Centre().x + 20, Centre().y);
  window.Release(Centre().x + 20, Centre().y);
  EXPECT_EQ(pad->GetStateA() & YXYPad::kDragging, 0);
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_EQ(pad->GetPointPosition(), (YPoint{-1, -1}));
}

// Divided by the pad's width, counted as 200 at most; Ctrl takes a fifth; moving up raises Y.
TEST_F(YXYPadTest, ADragIsRelativeAndTheDivisorIsAtLeast200) {
  struct Case {
    int32_t size;
    uint8_t mods;
    double perPixel;
  };
  for (const Case& c : {Case{150, 0, 1.0 / 200}, Case{300, 0, 1.0 / 300}, Case{150, kPadCtrl, 0.2 / 200}}) {
    x = y = 0.5;
    if (pad == nullptr) {
      Make({c.size, c.size});
    } else {
      pad->SetSize({c.size, c.size});
      window.Layout();
      window.Tick();
      const YRect r = pad->GetPadRect();
      const YPoint origin = pad->GetWindowOrigin();
      rect = {origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
      YControlTestWindow::Advance(1000);
    }
    const double width = rect.right - rect.left + 1;
    const double perPixel = c.size == 300 ? 1.0 / width : c.perPixel;
    const YPoint start = Centre();
    window.Press(start.x, start.y);
    ASSERT_NE(pad->GetStateA() & YXYPad::kDragging, 0);
    const size_t warps = window.BackEnd().GetWarps().size();
    window.Move(start.x + 10, start.y - 4, c.mods);
    EXPECT_NEAR(x, 0.5 + 10 * perPixel, 1e-12) << c.size;
    EXPECT_NEAR(y, 0.5 + 4 * perPixel * (c.size == 300 ? width / (rect.bottom - rect.top + 1) : 1.0), 1e-12) << c.size;
    // The pointer went back to the anchor, so the same move again changes the values again.
    EXPECT_EQ(window.BackEnd().GetWarps().size(), warps + 1);
    window.Move(start.x + 10, start.y - 4, c.mods);
    EXPECT_NEAR(x, 0.5 + 20 * perPixel, 1e-12) << c.size;
    window.Release(start.x, start.y);
    EXPECT_EQ(pad->GetStateA() & YXYPad::kDragging, 0);
  }
}

TEST_F(YXYPadTest, AltLocksTheOtherHalfAndEscapeRestores) {
  Make({150, 150});
  const YPoint at = LowerRight();
  window.Press(at.x, at.y, YMouseButton::Left, kPadAlt);
  EXPECT_NE(pad->GetStateA() & YXYPad::kYLocked, 0);
  window.Move(at.x - 20, at.y - 20);
  EXPECT_NEAR(x, 0.4, 1e-12);
  EXPECT_DOUBLE_EQ(y, 0.5);
  YChangeProbe probe(*pad);
  window.Key(27);
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_EQ(probe.Immediate(), 1);
  EXPECT_NE(pad->GetStateA() & YXYPad::kDragging, 0);  // the drag goes on
  window.Release(at.x, at.y);
}

TEST_F(YXYPadTest, TheHalvesChooseTheValueOfHomeEndAndTheWheel) {
  Make({150, 150});
  struct Case {
    bool upperLeft;
    int32_t key;
    double x, y;
  };
  for (const Case& c : {Case{false, 36, 0.0, 0.5}, Case{true, 36, 0.5, 0.0}, Case{false, 35, 1.0, 0.5},
                        Case{true, 35, 0.5, 1.0}}) {
    x = y = 0.5;
    const YPoint at = c.upperLeft ? UpperLeft() : LowerRight();
    window.Move(at.x, at.y);
    window.Key(c.key);
    EXPECT_DOUBLE_EQ(x, c.x) << c.upperLeft << " " << c.key;
    EXPECT_DOUBLE_EQ(y, c.y) << c.upperLeft << " " << c.key;
  }
  x = y = 0.5;
  window.Move(UpperLeft().x, UpperLeft().y);
  window.Wheel(120);
  EXPECT_GT(y, 0.5);
  EXPECT_DOUBLE_EQ(x, 0.5);
  const double afterWheel = y;
  window.Key(37);  // Left: X ten steps down, wherever the pointer
  EXPECT_LT(x, 0.5);
  EXPECT_DOUBLE_EQ(y, afterWheel);
}

TEST_F(YXYPadTest, ShiftClickOpensTheEntryInsteadOfADrag) {
  Make({150, 150});
  EXPECT_EQ(pad->GetValueEntryDialog(), nullptr);
  window.Press(UpperLeft().x, UpperLeft().y, YMouseButton::Left, kPadShift);
  EXPECT_EQ(pad->GetStateA() & YXYPad::kDragging, 0);
  window.Release(UpperLeft().x, UpperLeft().y, YMouseButton::Left, kPadShift);
  ASSERT_NE(pad->GetValueEntryDialog(), nullptr);
  // The entry dialog opens next to the pad and may cover it: closed, so the next press reaches the pad.
  pad->GetValueEntryDialog()->CloseWindowTree();
  pad->SetParameterFlags(pad->GetParameterFlags() & ~YParameterControl::kTextEntry);
  YControlTestWindow::Advance(1000);
  window.Press(UpperLeft().x, UpperLeft().y, YMouseButton::Left, kPadShift);
  EXPECT_NE(pad->GetStateA() & YXYPad::kDragging, 0);  // without entry a Shift press drags
  window.Release(UpperLeft().x, UpperLeft().y);
}

TEST_F(YXYPadTest, ARightClickResetsByTheOptionAndAlwaysTellsTheChange) {
  Make({150, 150});
  GUIOptions::RightClickResetsValue = true;
  YChangeProbe probe(*pad);
  struct Case {
    uint8_t mods;
    YPoint (YXYPadTest::*at)() const;
    double x, y;
  };
  const Case cases[] = {
      {0, &YXYPadTest::Centre, 0.5, 0.5},               // both reset
      {kPadCtrl, &YXYPadTest::Centre, 0.9, 0.9},           // the option swapped: nothing
      {kPadCtrl | kPadShift, &YXYPadTest::Centre, 0.5, 0.5},  // Shift makes it plain: a reset too
      {kPadAlt, &YXYPadTest::LowerRight, 0.5, 0.9},        // only X
      {kPadAlt, &YXYPadTest::UpperLeft, 0.9, 0.5},         // only Y
  };
  int32_t events = 0;
  for (const Case& c : cases) {
    x = y = 0.9;
    const YPoint at = (this->*c.at)();
    window.Click(at.x, at.y, YMouseButton::Right, c.mods);
    EXPECT_DOUBLE_EQ(x, c.x) << int(c.mods);
    EXPECT_DOUBLE_EQ(y, c.y) << int(c.mods);
    EXPECT_EQ(probe.Immediate(), ++events) << int(c.mods);
  }
  GUIOptions::RightClickResetsValue = false;
  x = y = 0.9;
  window.Click(Centre().x, Centre().y, YMouseButton::Right, kPadCtrl);
  EXPECT_DOUBLE_EQ(x, 0.5);
}

TEST_F(YXYPadTest, CircularModePullsThePointOntoTheDisc) {
  Make({150, 150}, true, 5);
  x = y = 1.0;
  double dx, dy;
  pad->GetDisplayPosition(dx, dy);
  EXPECT_NEAR(dx, 0.5 + 0.5 / std::sqrt(2.0), 1e-12);  // about 0.854
  EXPECT_NEAR(dy, 0.5 - 0.5 / std::sqrt(2.0), 1e-12);  // about 0.146: right and upper
  // A drag towards the corner stops on the circle.
  x = y = 0.5;
  window.Press(Centre().x, Centre().y);
  window.Move(Centre().x + 400, Centre().y - 400);
  EXPECT_NEAR(std::hypot(x - 0.5, y - 0.5), 0.5, 1e-9);
  window.Release(Centre().x, Centre().y);
}

TEST_F(YXYPadTest, TheGridAndTheMarkerByPixelProbes) {
  Make({151, 151});
  pad->SetStateA(0);  // no readout or labels over the probes
  x = 0.25;
  y = 0.75;  // inverted: a quarter from the top
  window.Layout();
  window.Tick();
  const int32_t w = rect.right - rect.left + 1;
  const int32_t h = rect.bottom - rect.top + 1;
  const YColor colour = YKitStyle::kColorText;
  const uint32_t face = window.Pixel(rect.left + 10 + w / 2, rect.bottom - h / 2 + 1);
  YBitmap over(YSize{1, 1});
  over.Fill(face);
  YDrawerToYBitmap drawer(over);
  drawer.FillRectangle({0, 0, 0, 0}, (colour & 0x00FFFFFFu) | ((5u * ((colour >> 24) + 1)) / 32) << 24,
                       kDrawAlphaBlend);
  const uint32_t gridPixel = over.Pixel(0, 0);
  // Vertical quarter lines and horizontal ones, away from the point's lines and the marker.
  EXPECT_EQ(window.Pixel(rect.left + w / 2, rect.bottom - 10), gridPixel);
  EXPECT_EQ(window.Pixel(rect.left + 3 * w / 4, rect.top + 10), gridPixel);
  EXPECT_EQ(window.Pixel(rect.right - 10, rect.bottom - h / 2), gridPixel);
  EXPECT_NE(gridPixel, face);
  // The marker is a disc at the point.
  const YPoint point{rect.left + static_cast<int32_t>(0.25 * w), rect.top + static_cast<int32_t>(0.25 * h)};
  EXPECT_EQ(pad->GetPointPosition(), (YPoint{point.x - pad->GetWindowOrigin().x, point.y - pad->GetWindowOrigin().y}));
  EXPECT_EQ(window.Pixel(point.x, point.y), colour);
  EXPECT_EQ(window.Pixel(point.x + 3, point.y), colour);
  EXPECT_NE(window.Pixel(point.x + 8, point.y + 8), colour);
}

// The frame on all four sides, the "Y" written upright clear of the axis, and the readout on a
// ground free of grid lines.
TEST_F(YXYPadTest, TheFrameTheUprightLabelAndTheReadoutKeepClearOfEachOther) {
  Make({151, 151});
  // The point near the top right: the readout goes below the middle, and the point's line to the
  // top left corner runs along the top edge, above the label.
  x = 0.75;
  y = 0.95;
  window.Layout();
  window.Tick();
  const int32_t w = rect.right - rect.left + 1;
  const int32_t h = rect.bottom - rect.top + 1;
  const uint32_t face = window.Pixel(rect.right - 3, rect.top + h / 8);
  // Top and right edges, away from the quarter lines and the labels.
  EXPECT_NE(window.Pixel(rect.left + 3 * w / 8, rect.top), face);
  EXPECT_NE(window.Pixel(rect.right, rect.top + 5 * h / 8), face);
  // "Y": one line high at the top, after the axis and its arrow head, nothing between.
  const int32_t line = window.Style().GetFont(0, nullptr)->GetFace()->lineHeight;
  bool label = false;
  for (int32_t py = rect.top + 5; py < rect.top + 5 + line; ++py) {
    for (int32_t px = rect.left + 1; px < rect.left + 3; ++px)
      EXPECT_EQ(window.Pixel(px, py), face) << px << "," << py;
    for (int32_t px = rect.left + 4; px < rect.left + 4 + line; ++px)
      if (window.Pixel(px, py) != face) label = true;
  }
  EXPECT_TRUE(label);
  for (int32_t py = rect.top + 5 + line; py < rect.top + 5 + 2 * line; ++py)
    for (int32_t px = rect.left + 4; px < rect.left + 4 + line; ++px)
      if (px != rect.left + w / 4 && py != rect.bottom - 3 * h / 4) {
        EXPECT_EQ(window.Pixel(px, py), face) << px << "," << py;
      }
  // The middle vertical line breaks round the readout: the rows of its text hold no grid pixel
  // there (its glyphs aside, whose pixels are darker than the line's).
  const int32_t middle = rect.left + w / 2;
  const uint32_t gridPixel = window.Pixel(middle, rect.bottom - 3);
  ASSERT_NE(gridPixel, face);
  int32_t gridRows = 0, rows = 0;
  for (int32_t py = rect.top + h / 2 + 20; py < rect.bottom - 20; ++py, ++rows)
    if (window.Pixel(middle, py) == gridPixel) ++gridRows;
  EXPECT_LT(gridRows, rows);
}

TEST_F(YXYPadTest, HelpNamesTheHalvesOnTheirLines) {
  Make({150, 150});
  YXMLItem item(YString("help"));
  pad->GetHelp(item);
  EXPECT_EQ(item.FindAttribute(YHashedName(YString("control")))->GetValue().ToString(),
            YString("XY pad lets you edit 2 values at once using the 2 dimensions of the screen."));
  int32_t lines = 0, halves = 0;
  for (YXMLItem* child = item.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    ++lines;
    if (child->GetValue().ToString().Find(YString("only Y value will be edited.")) >= 0) ++halves;
  }
  EXPECT_EQ(lines, 8);
  EXPECT_EQ(halves, 4);
}

}  // namespace
