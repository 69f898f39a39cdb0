// The frameless base style: its measures and the rounding of its scaling.
#include "gui/style/YStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YSelector.h"
#include "gui/controls/values/YTracker.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"

namespace {

TEST(YStyleTest, ScalingRoundsAndKeepsLengthsNearAFactorOfOne) {
  struct Case {
    double factor;
    int32_t length, scaled;
  };
  const Case cases[] = {{1.0, 121, 121},  {1.009, 1000, 1000}, {0.991, 1000, 1000}, {1.005, 10, 10},
                        {1.011, 1000, 1011}, {1.25, 10, 12},   {1.5, 120, 180},     {1.5, 3, 4},
                        {1.25, 3, 4},     {0.5, -7, -4},       {2.0, 0x7FFFFFFF, 0x7FFFFFFF}};
  // 4.5 and -3.5 go to the even neighbour.
  for (const Case& c : cases) {
    YStyle style;
    style.SetResizeFactor(c.factor);
    EXPECT_EQ(style.ScaleX(c.length), c.scaled) << c.factor << " x " << c.length;
    EXPECT_EQ(style.ScaleY(c.length), c.scaled) << c.factor << " x " << c.length;
  }
}

TEST(YStyleTest, RefusesFactorsThatAreNotPositiveNumbers) {
  YStyle style;
  style.SetResizeFactor(1.5);
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    style.SetResizeFactor(bad);
    EXPECT_EQ(style.GetResizeFactor(), 1.5) << bad;
  }
}

TEST(YStyleTest, TheBaseIsFrameless) {
  YStyle style;
  YControl control;
  control.SetSize({40, 30});
  YRect frame, inner;
  style.GetClientRects(control, frame, inner);
  EXPECT_EQ(frame, (YRect{0, 0, 39, 29}));
  EXPECT_EQ(inner, frame);
  EXPECT_EQ(style.GetOuterLength(control, 0, 17), 17);
  EXPECT_EQ(style.GetInnerLength(control, 1, 17), 17);
  EXPECT_EQ(style.GetSizeForContent(control, {5, 6}, 0), (YSize{5, 6}));
  EXPECT_EQ(style.GetMinimumSize(control), (YSize{}));
  EXPECT_EQ(style.GetFrameExtent(control), (YSize{}));
  EXPECT_EQ(style.GetFrameOverhang(control), (YSize{}));
  EXPECT_EQ(style.GetStyleForWindow(control), &style);
}

// The caption of a check box is laid out after the box the base style paints at its left: no
// column of the box lies in the client area, at any height.
TEST(YStyleTest, ACheckBoxsClientAreaStartsAfterItsBox) {
  YStyle style;
  for (const int32_t height : {12, 20, 33}) {
    SCOPED_TRACE(height);
    YControl parent;
    auto* box = new YCheckBox(&parent, YString("c"), YCaptionRef(YString("Radio on"), 0));
    box->SetControlType(10);
    box->SetSize({120, height});
    box->SetState(1);
    YBitmap target(YSize{120, height});
    target.Fill(0xFF808080);
    YDrawerToYBitmap drawer(target);
    ASSERT_TRUE(style.PaintFrame(*box, drawer));
    int32_t boxRight = -1;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < 120; ++x)
        if (target.Pixel(x, y) != 0xFF808080u) boxRight = std::max(boxRight, x);
    ASSERT_GE(boxRight, 0);
    YRect frame, content;
    style.GetClientRects(*box, frame, content);
    EXPECT_GT(content.left, boxRight);
    EXPECT_GT(frame.left, boxRight);
    EXPECT_EQ(content.right, 119);  // the caption keeps the rest of the width
  }
}

TEST(YStyleTest, TheBaseGivesItsTablesAndNeutralLookUpsAndCannotBeCloned) {
  YStyle style;
  YControl control;
  YBitmap target(YSize{4, 4});
  YDrawerToYBitmap drawer(target);
  EXPECT_TRUE(style.PaintFrame(control, drawer));
  EXPECT_EQ(style.GetFont(1, &control), nullptr);
  EXPECT_EQ(style.GetColor(3, &control, 1), 0xFFFFFFFFu);  // the paint table until a style loads it
  EXPECT_EQ(style.AdjustColor(0x80F0E0D0, &control, 1), 0x80F0E0D0u);  // light on light: kept
  EXPECT_EQ(style.GetMetric(16), 0);
  // The icons are built in, at 13 pixels until a Load sets the size; the message bitmaps are the
  // definition's, empty before one is read.
  ASSERT_NE(style.GetStandardIcon(2), nullptr);
  EXPECT_EQ(style.GetStandardIcon(2)->Size(), (YSize{13, 13}));
  ASSERT_NE(style.GetMessageBitmap(2), nullptr);
  EXPECT_EQ(style.GetMessageBitmap(2)->Width(), 0);
  // Settings without keys describe a fresh style: size factor 1, both switches off.
  YXMLItem settings(YString("StyleConfiguration"));
  EXPECT_TRUE(style.MatchesSettings(settings));
  settings.SetAttribute(YHashedName(YString("Resize")), YVariant(1.5));
  EXPECT_FALSE(style.MatchesSettings(settings));
  try {
    delete style.CloneStyle();
    FAIL() << "no exception";
  } catch (const YException& error) {
    EXPECT_EQ(error.GetMessage().ToUTF8(), "Service \"Clone style\" is not implemented.");
    EXPECT_EQ(error.GetCode(), kErrorNotImplemented);
  }
}

}  // namespace

TEST(YStyleTest, MainColoursAndTheSelectionColour) {
  YStyle style;
  YControl control;
  EXPECT_EQ(style.GetSelectionColor(), 0u);  // alpha (0 x 128 + 128) >> 8 = 0
  EXPECT_EQ(style.GetTextShadowAlpha(control), 0);

  struct Case {
    YColor fifth;
    YColor translucent;
  };
  const Case cases[] = {{0xFF102030u, 0x80102030u}, {0x01ABCDEFu, 0x01ABCDEFu}, {0x7F000000u, 0x40000000u},
                        {0x00102030u, 0x00102030u}};
  for (const Case& c : cases) {
    style.SetMainColor(4, c.fifth);
    EXPECT_EQ(style.GetSelectionColor(), c.translucent) << std::hex << c.fifth;
  }
  style.SetMainColor(0, 0x12345678u);
  style.SetMainColor(5, 0xFFFFFFFFu);  // outside the five: nothing
  EXPECT_EQ(style.GetMainColor(0), 0x12345678u);
  EXPECT_EQ(style.GetMainColor(5), 0u);
  EXPECT_EQ(style.GetSelectionColor(), 0x00102030u);
}

namespace {

TEST(YStyleTest, ANewStyleStartsFromAnEmptyBaseState) {
  YStyle style;
  EXPECT_EQ(style.GetModule(), nullptr);
  EXPECT_TRUE(style.GetName().IsEmpty());
  EXPECT_EQ(style.GetResizeFactor(), 1.0);
  for (int32_t kind = 0; kind < YStyle::kControlKindCount; ++kind)
    for (int32_t i = 0; i < YStyle::kControlKindEntryCount; ++i) EXPECT_TRUE(style.GetControlKindEntries(kind)[i].IsFree());
  for (int32_t i = 0; i < YStyle::kBaseFontCount; ++i) EXPECT_EQ(style.GetBaseFont(i).GetFace(), nullptr);
  for (int32_t i = 0; i < YStyle::kBaseBitmapCount; ++i) EXPECT_EQ(style.GetBaseBitmap(i).Width(), 0);
  ASSERT_NE(style.GetIconTableEntry(YStyle::kStandardIconCount - 1), nullptr);
  EXPECT_EQ(style.GetIconTableEntry(0)->Width(), 0);
  style.DestroyIconTable();
  EXPECT_EQ(style.GetIconTableEntry(0), nullptr);
}

// Every standard icon's mask starts empty, whatever number it has: no size, the empty clip and no
// cached derivative, so a reader fills each from scratch.
TEST(YStyleTest, TheStandardIconMasksStartEmpty) {
  YStyle style;
  for (int32_t number = 0; number < YStyle::kStandardIconCount; ++number) {
    const YAlphaMask* icon = style.GetIconTableEntry(number);
    ASSERT_NE(icon, nullptr) << number;
    EXPECT_EQ(icon->Width(), 0) << number;
    EXPECT_EQ(icon->Height(), 0) << number;
    EXPECT_EQ(icon->GetClipRect(), (YRect{0, 0, -1, -1})) << number;
    EXPECT_EQ(icon->Mask(), nullptr) << number;
    EXPECT_EQ(icon->GetColoredBitmap(), nullptr) << number;
    for (int32_t i = 0; i < YAlphaMask::kTaggedEntryCount; ++i) {
      EXPECT_TRUE(icon->Entries()[i].IsFree()) << number << " " << i;
      EXPECT_EQ(icon->Entries()[i].object, nullptr) << number << " " << i;
    }
    EXPECT_EQ(icon->GetDerivedObject(), nullptr) << number;
  }
}

// The value controls' services: a linear mapping over the client width, no value rectangles, no
// knob text; the frames a flat face with a bar as far as the value.
TEST(YStyleTest, TheBaseMapsTrackersLinearlyAndPaintsValueFramesFlat) {
  gui_kit::YControlTestWindow window({200, 100});
  double low = 0.5;
  YValueSetting value(&low, 0.0, 1.0);
  auto* tracker = new YTracker(&window.Root(), YString("T"), &value, false);
  tracker->SetPosition({0, 0});
  tracker->SetSize({41, 10});
  auto* slider = new YVerticalSlider(&window.Root(), YString("S"), &value, false);
  slider->SetPosition({50, 0});
  slider->SetSize({10, 40});
  auto* knob = new YKnob(&window.Root(), YString("K"), &value, false);
  window.Layout();
  YStyle style;
  for (const auto& [x, at] : {std::pair{-5, 0.0}, std::pair{0, 0.0}, std::pair{10, 0.25}, std::pair{40, 1.0}, std::pair{90, 1.0}})
    EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(*tracker, x), at) << x;
  EXPECT_EQ(style.GetTrackerValueButtonRect(*tracker), (YRect{0, 0, -1, -1}));
  EXPECT_EQ(style.GetVTrackerValueButtonRect(*slider), (YRect{0, 0, -1, -1}));
  int32_t width = 7, height = 7;
  style.GetKnobTextSize(*knob, width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);

  style.SetPaintColor(0, 0xFF000000);
  style.SetPaintColor(2, 0xFFFF0000);
  const auto paint = [&style](YControl& control) {
    YBitmap target(control.GetSize());
    YDrawerToYBitmap drawer(target);
    EXPECT_TRUE(style.PaintFrame(control, drawer));
    return target;
  };
  const auto pixel = [](const YBitmap& bitmap, int32_t x, int32_t y) { return bitmap.Pixels()[y * bitmap.Width() + x]; };
  const YBitmap across = paint(*tracker);  // half of 41 pixels: 20 or 21 of them
  EXPECT_EQ(pixel(across, 19, 5), 0xFFFF0000u);
  EXPECT_EQ(pixel(across, 21, 5), 0xFF000000u);
  const YBitmap up = paint(*slider);  // the lower 20 of 40 rows
  EXPECT_EQ(pixel(up, 5, 20), 0xFFFF0000u);
  EXPECT_EQ(pixel(up, 5, 19), 0xFF000000u);
}

// Colour 1 of alpha 128 with the controls' alpha overrides: the selector's 0 makes it transparent,
// a value control's 0 leaves it; -1 takes "ValueButtonAlpha" (0 in the base style).
TEST(YStyleTest, TheSelectorColourAlwaysTakesItsAlphaAndTheValueBarColourOnlyWithOne) {
  YStyle style;
  style.SetPaintColor(1, 0x80204060);
  YControl window;
  YSelector selector(&window, YString("S"), nullptr, false, false);
  double low = 0.5;
  YValueSetting value(&low, 0.0, 1.0);
  YParameterControl control(&window, YString("P"), &value, false);
  const struct {
    int16_t alpha;
    YColor selector, valueBar;
  } cases[] = {{0, 0x00204060, 0x80204060}, {-1, 0x00204060, 0x00204060}, {128, 0x40204060, 0x40204060},
               {255, 0x80204060, 0x80204060}};
  for (const auto& c : cases) {
    selector.SetSelectionAlpha(c.alpha);
    control.SetValueBarAlpha(c.alpha);
    EXPECT_EQ(style.GetSelectorColor(selector), c.selector) << c.alpha;
    EXPECT_EQ(style.GetValueControlColor(control), c.valueBar) << c.alpha;
  }
}

}  // namespace
