// The multi-line static: a text longer than its room ends with the last line that fits whole.
#include "gui/controls/captions/YStatic.h"

#include <gtest/gtest.h>

#include "core/font/YFont.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

TEST(YStaticTest, AMultiLineStaticEndsWithAWholeLine) {
  YControlTestWindow window({200, 100});
  window.Style().SetReadableLook(true);  // captions in the text colour
  const int32_t line = window.Style().GetFont(0, nullptr)->GetFace()->lineHeight;
  ASSERT_GT(line, 4);
  YCaptionControl* text = CreateMultiLineStatic(
      &window.Root(), YString("About"),
      YCaptionRef(YString("One two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                          "fifteen sixteen seventeen eighteen nineteen twenty"),
                  0));
  text->SetPosition({10, 10});
  text->SetSize({120, 2 * line + line / 2});  // room for two and a half lines
  window.Layout();
  window.Tick();
  const YRect client = text->GetClientArea();
  const YPoint origin = text->GetWindowOrigin();
  // Text in the first line; nothing below the last whole line (the outline's row aside).
  bool firstLine = false;
  for (int32_t y = client.top; y < client.top + line; ++y)
    for (int32_t x = client.left + 1; x < client.right; ++x)
      if (window.Pixel(origin.x + x, origin.y + y) != YKitStyle::kColorFace) firstLine = true;
  EXPECT_TRUE(firstLine);
  const int32_t end = client.top + (client.Height() / line) * line;
  for (int32_t y = end; y < client.bottom; ++y)
    for (int32_t x = client.left + 1; x < client.right; ++x)
      ASSERT_EQ(window.Pixel(origin.x + x, origin.y + y), YKitStyle::kColorFace) << x << "," << y;
}

}  // namespace
