// The progress bar: its normalized value and percentage (halves to even, saturated far beyond the
// range), the text it paints, its size, help and description, and the base style's bar.
#include "gui/controls/buttons/YProgressBar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyle.h"

namespace {

using gui_kit::YControlTestWindow;

// Records the texts painted through it.
class YPercentRecorder : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::YDrawerToYBitmap;
  void AlignedTextOut(const YFont* font, const YRect& rectangle, const YString& text, uint8_t flags,
                      const YColor& colour, YDrawMode mode) override {
    texts.push_back(text.ToUTF8());
    lastFlags = flags;
    lastColour = colour;
    lastMode = mode;
    fonts.push_back(font);
    (void)rectangle;
  }
  std::vector<std::string> texts;
  std::vector<const YFont*> fonts;
  uint8_t lastFlags = 0;
  YColor lastColour = 0;
  YDrawMode lastMode{};
};

TEST(YProgressBarTest, ThePercentageIsRoundedHalfToEvenAndTheNormalizedValueIsNotClipped) {
  YControlTestWindow window({120, 40});
  auto* bar = new YProgressBar(&window.Root(), YString("Progress"));
  EXPECT_EQ(bar->GetMinimum(), 0.0);
  EXPECT_EQ(bar->GetMaximum(), 100.0);
  EXPECT_EQ(bar->GetValue(), 0.0);
  const struct {
    double minimum, maximum, value;
    int64_t percent;
    double normalized;
  } cases[] = {
      {0, 100, 37.5, 38, 0.375},   {0, 100, 36.5, 36, 0.365},  {0, 100, 150, 150, 1.5},
      {5, 5, 3, 100, 1.0},         {5, 5 + 5e-11, 3, 100, 1.0},  {100, 0, 25, 75, 0.75},
      {0, 100, -20, -20, -0.2},    {0, 100, 1e300, INT64_MAX, 1e298},
      {0, 100, -1e300, INT64_MIN, -1e298},
  };
  for (const auto& c : cases) {
    bar->SetRange(c.minimum, c.maximum);
    bar->SetValue(c.value);
    EXPECT_EQ(bar->GetPercent(), c.percent) << c.value;
    EXPECT_DOUBLE_EQ(bar->GetNormalized(c.value), c.normalized) << c.value;
  }
}

TEST(YProgressBarTest, PaintsThePercentCentredInTheStyleColourScaledByItsMetric) {
  YControlTestWindow window({120, 40});
  window.Style().SetMetric(46, 128);
  auto* bar = new YProgressBar(&window.Root(), YString("Progress"));
  bar->SetPosition({10, 10});
  bar->SetSize({100, 20});
  window.Layout();
  window.Tick();
  YBitmap bitmap(YSize{100, 20});
  YPercentRecorder drawer(bitmap);
  drawer.SetStyle(&window.Style());
  drawer.SetPaintedControl(bar);
  const struct {
    double value;
    const char* text;
  } cases[] = {{37.5, "38%"}, {36.5, "36%"}, {150, "150%"}, {1e300, "9223372036854775807%"},
               {-1e300, "-9223372036854775808%"}};
  for (const auto& c : cases) {
    bar->SetValue(c.value);
    bar->PaintContent(drawer);
    EXPECT_EQ(drawer.texts.back(), c.text);
  }
  EXPECT_EQ(drawer.lastFlags, 25);
  EXPECT_EQ(drawer.lastMode, kDrawAlphaBlend);
  EXPECT_EQ(drawer.lastColour, (gui_kit::YKitStyle::kColorText & 0x00FFFFFFu) | 128u << 24);  // (256 x 128) >> 8
  EXPECT_EQ(drawer.fonts.back(), window.Style().GetFont(0, bar));
  bar->SetRange(3, 3);
  bar->PaintContent(drawer);
  EXPECT_EQ(drawer.texts.back(), "100%");
}

TEST(YProgressBarTest, TheBaseStyleFillsTheBarToTheNormalizedValueClippedToTheRange) {
  YControlTestWindow window({120, 40});
  auto* bar = new YProgressBar(&window.Root(), YString("Progress"));
  bar->SetSize({100, 10});
  YStyle style;
  style.SetPaintColor(2, 0xFF0000FF);
  const struct {
    double minimum, maximum, value;
    int32_t filled;  // columns
  } cases[] = {{0, 100, 37.5, 38}, {0, 100, 0, 0}, {0, 100, 150, 100}, {0, 100, -5, 0}, {4, 4, 0, 100}};
  for (const auto& c : cases) {
    bar->SetRange(c.minimum, c.maximum);
    bar->SetValue(c.value);
    YBitmap bitmap(YSize{100, 10});
    bitmap.Fill(0xFF000000);
    YDrawerToYBitmap drawer(bitmap);
    EXPECT_TRUE(style.PaintFrame(*bar, drawer));
    int32_t filled = 0;
    for (int32_t x = 0; x < 100; ++x) filled += bitmap.Pixel(x, 5) == 0xFF0000FFu ? 1 : 0;
    EXPECT_EQ(filled, c.filled) << c.value;
    if (c.filled > 0) {
      EXPECT_EQ(bitmap.Pixel(0, 5), 0xFF0000FFu);
    }
  }
}

TEST(YProgressBarTest, SizeAxesHelpAndDescription) {
  YControlTestWindow window({120, 40});
  auto* bar = new YProgressBar(&window.Root(), YString("Progress"));
  EXPECT_EQ(bar->GetControlType(), YProgressBar::kControlType);
  EXPECT_EQ(bar->GetLayoutRatio().height, 0);
  EXPECT_FALSE(bar->HasFlag(YControlFlag::TabStop));
  EXPECT_EQ(bar->GetResizableAxes(), 1);
  YSize minimum, preferred;
  bar->GetMinimumContentSize(minimum, preferred);
  const YSize text = window.Style().GetFont(0, bar)->MeasureText(YString("100%"));
  EXPECT_EQ(minimum, text);
  EXPECT_GT(minimum.width, 0);

  YXMLItem help(YString("help"));
  bar->GetHelp(help);
  ASSERT_TRUE(help.HasAttribute(YHashedName(YString("controlname"))));
  EXPECT_EQ(help.GetAttribute().ToString(), YString("Progress-bar"));
  ASSERT_TRUE(help.HasAttribute(YHashedName(YString("control"))));
  EXPECT_EQ(help.GetAttribute().ToString(),
            YString("Progress bar shows the state during a time-consuming operation. The operation is finished when "
                    "the progress percentage reaches 100%."));

  YXMLItem element(YString("progressbar"));
  element.SetAttribute(YHashedName(YString("min")), YVariant(YString("10")));
  element.SetAttribute(YHashedName(YString("max")), YVariant(20.0));
  element.SetAttribute(YHashedName(YString("value")), YVariant(YString("12.5")));
  bar->ReadProperties(element);
  EXPECT_EQ(bar->GetMinimum(), 10.0);
  EXPECT_EQ(bar->GetMaximum(), 20.0);
  EXPECT_EQ(bar->GetValue(), 12.5);
  EXPECT_EQ(bar->GetPercent(), 25);
}

}  // namespace
