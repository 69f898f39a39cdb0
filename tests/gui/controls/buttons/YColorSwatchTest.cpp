// Colour swatches: the fill's alpha from the colour, the fill opacity and the style's colour 1, by
// pixel probes in the kit's window; the inset and the rounded corners; the empty minimum size; the
// cursor of a clickable one.
#include "gui/controls/buttons/YColorSwatch.h"

#include <gtest/gtest.h>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

// The kit's face with colour filled over it at alpha, as the drawer blends it.
uint32_t SwatchOverFace(YColor colour, uint32_t alpha) {
  YBitmap bitmap(YSize{1, 1});
  bitmap.Fill(YKitStyle::kColorFace);
  YDrawerToYBitmap drawer(bitmap);
  drawer.FillRectangle({0, 0, 0, 0}, (colour & 0x00FFFFFFu) | alpha << 24, kDrawAlphaBlend);
  return bitmap.Pixel(0, 0);
}

TEST(YColorSwatchTest, TheFillTakesTheColourAlphaTimesTheOpacityTimesTheStyleAlpha) {
  const struct {
    YColor colour;
    int32_t opacity;
    uint32_t alpha;  // ((a + 1) x opacity) >> 8, then ((a1 + 1) x 255) >> 8
  } cases[] = {{0xFF3080C0, 255, 255}, {0xFF3080C0, 128, 128}, {0x803080C0, 255, 128}, {0xFF3080C0, 0x1FF, 255},
               {0xFF3080C0, 0, 0}};
  for (const auto& c : cases) {
    YControlTestWindow window({60, 40});
    auto* swatch = new YColorSwatch(&window.Root(), YString("Swatch"));
    swatch->SetPosition({10, 10});
    swatch->SetSize({30, 20});
    swatch->SetColor(c.colour);
    swatch->SetFillOpacity(c.opacity);
    swatch->SetFlag(YControlFlag::Inverted, true);  // a swatch is never drawn inverted
    window.Layout();
    window.Tick();
    EXPECT_EQ(window.Pixel(20, 20), SwatchOverFace(c.colour, c.alpha)) << c.opacity;
    EXPECT_FALSE(swatch->HasFlag(YControlFlag::Inverted));
  }
}

TEST(YColorSwatchTest, TheInsetAndTheRadiusShapeTheFilledArea) {
  YControlTestWindow window({60, 40});
  auto* swatch = new YColorSwatch(&window.Root(), YString("Swatch"));
  swatch->SetPosition({10, 10});
  swatch->SetSize({30, 20});
  swatch->SetColor(0xFF3080C0);
  swatch->SetInset(3);
  window.Layout();
  window.Tick();
  EXPECT_EQ(window.Pixel(11, 11), YKitStyle::kColorFace);  // inside the inset
  EXPECT_EQ(window.Pixel(13, 13), 0xFF3080C0u);
  EXPECT_EQ(window.Pixel(36, 26), 0xFF3080C0u);
  EXPECT_EQ(window.Pixel(37, 27), YKitStyle::kColorFace);
  swatch->SetInset(0);
  swatch->SetCornerRadius(6);
  window.Layout();
  window.Tick();
  EXPECT_NE(window.Pixel(10, 10), 0xFF3080C0u);  // the corner is cut
  EXPECT_EQ(window.Pixel(25, 10), 0xFF3080C0u);
}

TEST(YColorSwatchTest, AnEmptySwatchIsOneByOneAndAClickableOneShowsTheLinkCursor) {
  YControlTestWindow window({60, 40});
  auto* swatch = new YColorSwatch(&window.Root(), YString("Swatch"));
  EXPECT_EQ(swatch->GetControlType(), YColorSwatch::kControlType);
  EXPECT_EQ(swatch->GetColorIndex(), 1);
  EXPECT_EQ(swatch->GetColor(), 0x00FFFFFFu);
  EXPECT_EQ(swatch->GetCaptionRef().Get().GetAlignment(), 24);
  YSize minimum, preferred;
  swatch->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{1, 1}));
  swatch->SetCaption(YCaptionRef(YString("#3080C0"), 24));
  swatch->GetMinimumContentSize(minimum, preferred);
  EXPECT_GT(minimum.width, 1);
  YStyleCursor* cursor = nullptr;
  const int32_t plain = swatch->GetCursorKind({0, 0}, cursor);
  EXPECT_NE(plain, 4);
  swatch->SetSwatchFlags(YColorSwatch::kClickable);
  EXPECT_EQ(swatch->GetCursorKind({0, 0}, cursor), 4);
}

}  // namespace
