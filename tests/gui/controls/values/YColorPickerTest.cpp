// Colour pickers: the plane and the strip of each mode, pixel for pixel against the HSV axes; the
// press and drag rules (clamping, the plane's last column, the strip); the ring's contrast colour;
// the painted control, also inside a frame, where marks and hits keep to the colours they name.
#include "gui/controls/values/YColorPicker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/system/YColorConversion.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "support/YImageTestSupport.h"
#include "support/YTeardownLog.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

uint32_t Hsv(int h, int s, int v) {
  uint32_t colour = 0xFF000000u;
  ConvertHSVToRGB(colour, static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v));
  return colour;
}

TEST(YColorPickerTest, ANewPickerShowsHueOnTheStripAndSaturationByValueOnThePlane) {
  YControlTestWindow window({340, 280});
  auto* picker = new YColorPicker(&window.Root(), YString("field"));
  EXPECT_EQ(picker->GetHue(), 0);
  EXPECT_EQ(picker->GetSaturation(), 128);
  EXPECT_EQ(picker->GetValue(), 128);
  EXPECT_EQ(picker->GetMode(), YColorPicker::kModeHue);
  const YBitmap& strip = picker->GetStrip();
  const YBitmap& plane = picker->GetPlane();
  ASSERT_EQ(strip.Size(), (YSize{24, 256}));
  ASSERT_EQ(plane.Size(), (YSize{256, 256}));
  for (int32_t x = 0; x < 24; ++x) {
    EXPECT_EQ(strip.Pixel(x, 0), Hsv(255, 255, 255)) << x;
    EXPECT_EQ(strip.Pixel(x, 255), Hsv(0, 255, 255)) << x;
  }
  EXPECT_EQ(plane.Pixel(255, 0), Hsv(0, 255, 255));
  for (int32_t x = 0; x < 256; ++x) EXPECT_EQ(plane.Pixel(x, 255), 0xFF000000u) << x;
  EXPECT_TRUE(plane.IsChanged());
  EXPECT_TRUE(strip.IsChanged());
  YSize minimum, preferred;
  picker->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{312, 256}));
}

TEST(YColorPickerTest, EachModesPlaneAndStripFollowTheirAxes) {
  const int h = 40, s = 200, v = 150;
  const struct {
    int32_t mode;
    uint32_t (*plane)(int x, int y);  // y upwards
    uint32_t (*strip)(int j);
  } cases[] = {
      {0, [](int x, int y) { return Hsv(h, x, y); }, [](int j) { return Hsv(j, 255, 255); }},
      {1, [](int x, int y) { return Hsv(x, s, y); }, [](int j) { return Hsv(h, j, v); }},
      {2, [](int x, int y) { return Hsv(x, y, v); }, [](int j) { return Hsv(h, s, j); }},
  };
  YControlTestWindow window({340, 280});
  auto* picker = new YColorPicker(&window.Root(), YString("field"));
  picker->SetColor(h, s, v);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    picker->SetMode(c.mode);
    int32_t wrong = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) wrong += picker->GetPlane().Pixel(x, 255 - y) != c.plane(x, y) ? 1 : 0;
    for (int j = 0; j < 256; ++j)
      for (int x = 0; x < 24; ++x) wrong += picker->GetStrip().Pixel(x, 255 - j) != c.strip(j) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_THROW(picker->SetMode(3), YException);
  EXPECT_EQ(picker->GetMode(), 2);
}

TEST(YColorPickerTest, PressesAndDragsPickByThePlaneOrTheStripAndPostTheChange) {
  constexpr int32_t kLeft = 10, kTop = 10;
  YControlTestWindow window({340, 290});
  auto* picker = new YColorPicker(&window.Root(), YString("field"));
  picker->SetPosition({kLeft, kTop});
  picker->SetSize({312, 256});
  window.Layout();
  window.Tick();
  YChangeProbe probe(*picker);
  const struct {
    const char* what;
    bool press;  // else a move while pressed
    int32_t dx, dy;
    int h, s, v;
  } steps[] = {
      {"press in the plane", true, 100, 55, 0, 100, 200},
      {"drag above the control", false, 50, -7, 0, 50, 255},
      {"drag below the last row", false, 50, 300, 0, 50, 0},
      {"drag left of the control", false, -20, 0, 0, 0, 255},
      {"dx 263 is the plane's last column", false, 263, 10, 0, 255, 245},
      {"dx 264 is the strip", false, 264, 10, 245, 255, 245},
      {"the strip's bottom", false, 300, 400, 0, 255, 245},
  };
  int posted = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.press)
      window.Press(kLeft + step.dx, kTop + step.dy);
    else
      window.Move(kLeft + step.dx, kTop + step.dy);
    window.Tick();
    EXPECT_EQ(picker->GetHue(), step.h);
    EXPECT_EQ(picker->GetSaturation(), step.s);
    EXPECT_EQ(picker->GetValue(), step.v);
    EXPECT_EQ(probe.Deferred(), ++posted);
  }
  // Released, moves pick nothing.
  window.Release(kLeft + 300, kTop + 400);
  window.Move(kLeft + 20, kTop + 20);
  window.Tick();
  EXPECT_EQ(picker->GetSaturation(), 255);
  EXPECT_EQ(probe.Deferred(), posted);
  // The strip re-rendered the plane at the new hue, the plane the strip only where it shows S or V.
  EXPECT_EQ(picker->GetPlane().Pixel(255, 0), Hsv(0, 255, 255));
}

TEST(YColorPickerTest, TheRingIsWhiteOverDarkAndBlackOverLightPixels) {
  const struct {
    YColor under;
    YColor ring;
  } cases[] = {{0xFF808080, 0xFFFFFFFF}, {0xFF818181, 0xFF000000}, {0x80000000, 0x80FFFFFF}, {0xFFFFFF00, 0xFF000000},
               {0xFF0000FF, 0xFFFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(YColorPicker::RingColorOver(c.under), c.ring) << std::hex << c.under;

  // Through the paint: saturation 0 makes the plane pixel under the marker the grey of the value.
  for (const int grey : {128, 129}) {
    YControlTestWindow window({340, 280});
    auto* picker = new YColorPicker(&window.Root(), YString("field"));
    picker->SetPosition({10, 10});
    picker->SetSize({312, 256});
    picker->SetColor(0, 0, static_cast<uint8_t>(grey));
    window.Layout();
    window.Tick();
    const int32_t row = 10 + 255 - grey;
    EXPECT_EQ(window.Pixel(10, row), Hsv(0, 0, grey));
    EXPECT_EQ(window.Pixel(10 + 4, row), grey == 128 ? 0xFFFFFFFFu : 0xFF000000u) << grey;
  }
}

// The picker as the two blits, the ring and the ticks paint it from the client area's corner.
YBitmap ExpectedPicker(const YColorPicker& picker, YSize size, YPoint corner, YColor background, YColor tickColour) {
  YBitmap expected(size);
  expected.Fill(background);
  YDrawerToYBitmap drawer(expected);
  const YRect area{corner.x, corner.y, size.width - 1 - corner.x, size.height - 1 - corner.y};
  drawer.BitBlt(area, &picker.GetPlane(), {}, 255, kDrawCopy);
  const int32_t px = picker.GetPlaneX(), row = 255 - picker.GetPlaneY();
  drawer.Circle({corner.x + px, corner.y + row}, 4, YColorPicker::RingColorOver(picker.GetPlane().Pixel(px, row)),
                kDrawAlphaBlend);
  drawer.BitBlt({corner.x + 272, corner.y, area.right, area.bottom}, &picker.GetStrip(), {}, 255, kDrawCopy);
  const int32_t y = corner.y + 255 - picker.GetStripComponent();
  const YLineStyle tick{tickColour, 1, kDrawAlphaBlend};
  drawer.Line({corner.x + 264, y}, {corner.x + 271, y}, tick);
  drawer.Line({corner.x + 296, y}, {corner.x + 304, y}, tick);
  return expected;
}

TEST(YColorPickerTest, ThePaintedPickerIsTwoBlitsARingAndTwoTicks) {
  YControlTestWindow window({312, 256});
  auto* picker = new YColorPicker(&window.Root(), YString("field"));
  picker->SetSize({312, 256});
  picker->SetMode(YColorPicker::kModeSaturation);
  picker->SetColor(90, 60, 170);
  window.Layout();
  window.Tick();
  ExpectSameImage(window.Capture(), ExpectedPicker(*picker, {312, 256}, {0, 0}, YKitStyle::kColorFace, YKitStyle::kColorText), 0);
}

// In a 5-pixel frame the ring, the ticks and the hits stand where the bitmaps do.
TEST(YColorPickerTest, InsideAFrameMarksAndHitsKeepToTheBitmaps) {
  gui_test::YControlWorld world;
  world.style.frameInset = 5;
  std::unique_ptr<YControl> w(gui_test::Plain(new YControl(&world.Root(), YString("W"))));
  w->SetSize({400, 300});
  w->UpdateGeometry();
  auto* picker = new YColorPicker(w.get(), YString("field"));
  picker->SetSize({322, 266});
  picker->UpdateGeometry();
  ASSERT_EQ(picker->GetClientArea(), (YRect{5, 5, 316, 260}));
  picker->SetColor(30, 100, 200);

  YBitmap painted(YSize{322, 266});
  painted.Fill(0xFF102030);
  YDrawerToYBitmap drawer(painted);
  picker->PaintContent(drawer);
  YColor tickColour = 0;
  drawer.GetColor(tickColour, 1);
  ExpectSameImage(painted, ExpectedPicker(*picker, {322, 266}, {5, 5}, 0xFF102030, tickColour), 0);
  EXPECT_EQ(painted.Pixel(5 + 100, 5 + 55), picker->GetPlane().Pixel(100, 55));  // the ring's centre

  // A press at the plane's pixel (100, 80) picks the colour that pixel shows.
  const YPoint origin = picker->GetWindowOrigin();
  picker->SetFlag(YControlFlag::MousePressed, true);
  YInputEvent press;
  press.kind = YInputEvent::kLeftPress;
  press.x = origin.x + 5 + 100;
  press.y = origin.y + 5 + 80;
  EXPECT_EQ(picker->HandleEvent(press), 1);
  EXPECT_EQ(Hsv(picker->GetHue(), picker->GetSaturation(), picker->GetValue()), picker->GetPlane().Pixel(100, 80));
  EXPECT_EQ(picker->GetSaturation(), 100);
  EXPECT_EQ(picker->GetValue(), 175);
  // The strip starts 8 pixels after the plane's end, measured from the corner too.
  press.x = origin.x + 5 + 264;
  press.y = origin.y + 5 + 5;
  picker->HandleEvent(press);
  EXPECT_EQ(picker->GetHue(), 250);
  picker->SetFlag(YControlFlag::MousePressed, false);
  press.y = origin.y + 5 + 100;
  picker->HandleEvent(press);
  EXPECT_EQ(picker->GetHue(), 250);  // not pressed: taken, ignored
}

// The picker's own part goes before the control base, each once.
TEST(YColorPickerTest, TeardownReleasesThePicturesBeforeTheControlBase) {
  YControlTestWindow window({300, 300});
  auto* picker = new YColorPicker(&window.Root(), YString("field"));
  test_support::YTeardownLog trace;
  delete picker;
  EXPECT_EQ(trace.Only({"YColorPicker", "YControl"}), (std::vector<std::string>{"YColorPicker", "YControl"}));
}

}  // namespace
