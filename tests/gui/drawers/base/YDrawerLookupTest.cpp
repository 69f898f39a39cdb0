// The style look-ups of a drawer that paints a control: the software drawer asking its style for the
// painted control and its state, a forwarding drawer answering as the drawer it wraps, the base
// style's colour table, state factors and colour adjustment, the halves-to-even scaling, and the
// measuring drawer a control builds outside its paint.
#include <gtest/gtest.h>

#include <string>

#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/base/YEchoStyle.h"
#include "gui/drawers/base/YForwardingDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/style/YStyle.h"

namespace {

TEST(YDrawerToYBitmapTest, LookUpsAskTheStyleForThePaintedControlAndItsState) {
  YBitmap bitmap;
  YDrawerToYBitmap drawer(bitmap);
  YEchoStyle style;
  drawer.SetStyle(&style);
  YControl control;
  control.SetFont(3);
  drawer.SetPaintedControl(&control);
  drawer.SetControlState(5);
  EXPECT_EQ(drawer.GetFont(-1), &style.font);
  EXPECT_EQ(style.asked.number, 3);  // the control's font
  EXPECT_EQ(style.asked.control, &control);
  EXPECT_EQ(drawer.GetStyleIcon(7), &style.icon);
  EXPECT_EQ(style.asked.what, "icon");
  EXPECT_EQ(drawer.GetStyleRecord(2), &style.record);
  YColor colour = 0;
  EXPECT_EQ(drawer.GetColor(colour, 4), 0xFF000405u);
  EXPECT_EQ(drawer.AdjustColor(colour, 0xFF000000u), 0xFF000005u);
  EXPECT_EQ(drawer.GetMetric(12), 120);
  drawer.SetPaintedControl(nullptr);
  drawer.GetFont(-1);
  EXPECT_EQ(style.asked.number, 0);  // no control: font 0
  EXPECT_EQ(style.asked.control, nullptr);

  YDrawerToYBitmap bare(bitmap);  // no style: the frameless base style's answers
  EXPECT_EQ(bare.GetFont(0), nullptr);
  EXPECT_EQ(bare.GetColor(colour, 1), 0xFFFFFFFFu);
  EXPECT_EQ(bare.Scale(37), 37);
}

TEST(YDrawerToYBitmapTest, ScalingRoundsHalvesToEvenAndIgnoresFactorsNearOne) {
  struct Case {
    double factor;
    int32_t length, scaled;
  } cases[] = {{1.005, 100, 100}, {1.5, 100, 150}, {1.25, 3, 4}, {1.5, 3, 4}, {1.5, 5, 8}, {0.5, 5, 2}};
  YBitmap bitmap;
  YDrawerToYBitmap drawer(bitmap);
  YStyle style;
  drawer.SetStyle(&style);
  for (const Case& c : cases) {
    style.SetResizeFactor(c.factor);
    EXPECT_EQ(drawer.Scale(c.length), c.scaled) << c.factor << " " << c.length;
    EXPECT_EQ(drawer.Scale2(c.length), c.scaled) << c.factor << " " << c.length;
  }
}

TEST(YForwardingDrawerTest, EveryLookUpIsTheWrappedDrawersAndDrawingStaysOwn) {
  YBitmap inner, own;
  inner.SetSize(2, 2);
  own.SetSize(4, 3);
  YEchoStyle style;
  YControl control;
  YDrawerToYBitmap wrapped(inner);
  wrapped.SetStyle(&style);
  wrapped.SetPaintedControl(&control);
  YForwardingDrawer<YDrawerToYBitmap> drawer(wrapped, own);
  EXPECT_EQ(drawer.Forward(), &wrapped);
  drawer.SetControlState(9);
  uint8_t state = 0;
  EXPECT_EQ(wrapped.GetControlState(state), 9);
  EXPECT_EQ(drawer.GetControlState(state), 9);
  YColor a = 0, b = 0;
  EXPECT_EQ(drawer.GetColor(a, 3), wrapped.GetColor(b, 3));
  EXPECT_EQ(drawer.AdjustColor(a, 0x80FFFFFFu), wrapped.AdjustColor(b, 0x80FFFFFFu));
  EXPECT_EQ(drawer.GetFont(-1), wrapped.GetFont(-1));
  EXPECT_EQ(drawer.GetStyleIcon(1), wrapped.GetStyleIcon(1));
  EXPECT_EQ(drawer.GetStyleRecord(1), wrapped.GetStyleRecord(1));
  EXPECT_EQ(drawer.GetMetric(6), 60);
  EXPECT_EQ(drawer.Scale(10), wrapped.Scale(10));
  EXPECT_EQ(drawer.GetWidth(), 4);
  EXPECT_EQ(drawer.GetHeight(), 3);
  drawer.SetForward(nullptr);  // without one: its own look-ups
  EXPECT_EQ(drawer.GetControlState(state), 0);
}

TEST(YStyleTest, BaseColoursFollowInversionStateFactorsAndAdjustment) {
  YStyle style;
  for (int32_t n = 0; n < YStyle::kPaintColorCount; ++n) style.SetPaintColor(n, 0xFF000000u | static_cast<uint32_t>(n));
  style.SetStateFactors(0.5f, 0.75f, 1.0f, 2.0f);
  YControl control;
  EXPECT_EQ(style.GetColor(2, nullptr, 0), 0xFF000002u);  // no control: no factors
  EXPECT_EQ(style.GetColor(2, &control, 1), 0xFF000002u);  // enabled
  EXPECT_EQ(style.GetColor(2, &control, 0), 0x7F000002u);  // disabled: 255 x 0.5, truncated
  EXPECT_EQ(style.GetColor(2, &control, 1 | 2), 0xBF000002u);
  EXPECT_EQ(style.GetColor(2, &control, 1 | 8), 0xFF000002u);  // clamped
  control.SetFlag(YControlFlag::Inverted, true);
  EXPECT_EQ(style.GetColor(2, &control, 1), 0xFF000007u);
  EXPECT_EQ(style.GetColor(12, nullptr, 1), 0u);

  // Colour 1 light: a dark colour is lifted to value 255 with saturation at most 128.
  style.SetPaintColor(1, 0xFFE0E0E0u);
  const YColor adjusted = style.AdjustColor(0xFF200010u, nullptr, 1);
  uint8_t hue, saturation, value;
  ConvertRGBToHSV(adjusted, hue, saturation, value);
  EXPECT_EQ(value, 255);
  EXPECT_LE(saturation, 128);
  EXPECT_EQ(adjusted >> 24, 0xFFu);
  EXPECT_EQ(style.AdjustColor(0xFFC0C0C0u, nullptr, 1), 0xFFC0C0C0u);  // near enough: kept
  // Inverted on a light colour 1: the reference is 0, a light colour comes down to value 96.
  ConvertRGBToHSV(style.AdjustColor(0xFFF0F0FFu, &control, 1), hue, saturation, value);
  EXPECT_EQ(value, 96);
}

TEST(YMeasuringDrawerTest, WithoutAPaintDispatcherASoftwareDrawerAnswersForTheControl) {
  YEchoStyle style;
  YControl window;
  window.SetStyle(&style);
  YControl* child = new YControl(&window, YString("Child"));
  child->SetFont(2);
  YMeasuringDrawer measuring(*child);
  EXPECT_FALSE(measuring.IsLent());
  EXPECT_EQ(measuring.Get().GetFont(-1), &style.font);
  EXPECT_EQ(style.asked.number, 2);
  EXPECT_EQ(style.asked.control, child);
  YColor colour = 0;
  measuring.Get().GetColor(colour, 1);
  EXPECT_EQ(style.asked.state, child->GetPaintState());
}

}  // namespace
