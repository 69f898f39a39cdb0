// A window in the textured style at 144 DPI (opened there, or moved there from 96 DPI while shown)
// or at the style's zoom 1.5: its controls and fonts are those of 96 DPI grown by 1.5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/font/YFont.h"
#include "core/settings/YGlobalOptions.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/style/YStyleTestDefinition.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"

namespace {

// Only plain numbers are kept, because the window, the controls and the style they are read from
// are gone when Show returns.
struct Measured {
  YSize window;
  YSize button;
  double fontHeight = 0.0;
};

class YControlWindowDpiTest : public gui_test::YGuiKitTest {
 protected:
  // A window of size with a button sized by its caption in a row, in a style of rootAttributes,
  // shown on a screen of startDpi; the window then moves to changedDpi (0: it stays).
  Measured Show(int32_t startDpi, int32_t changedDpi, YSize size, const char* rootAttributes = "") {
    // Set again on every call and before the window is opened: a test calls Show twice on one
    // fixture, with its own start DPI each time.
    GUIOptions::HDPI.store(true);
    backEnd_.SetProcessDpiAwareness(2);
    backEnd_.SetScreens({{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, startDpi}});
    system_.RegisterWindowClass(YWindows::Get());
    YTexturedStyle style;
    style.AdoptResources(gui_test::StyleDefinition(rootAttributes));
    style.Load(module_.get());
    module_->SetGlobalStyle(&style);
    Measured measured;
    {
      // The inner block ends the window's life while the style is still loaded and global. Only
      // after it is the global pointer cleared, and that must happen before return because the
      // style is a local of this function.
      auto window = std::make_unique<YControl>(&Root(), YString("Dpi"));
      auto* row = new YLinearLayout(*window, YLinearLayout::kHorizontal);
      auto* button = new YButton(window.get(), YString("Equalizer"), YCaptionRef(YString("Equalizer"), 0));
      button->SetFlag(YControlFlag::AutoMinimumWidth, true);
      button->SetFlag(YControlFlag::AutoMinimumHeight, true);
      button->SetFlag(YControlFlag::LayoutSaveRatioX, false);
      button->SetFlag(YControlFlag::LayoutSaveRatioY, false);
      auto* rest = new YControl(window.get(), YString("Rest"));
      rest->SetLayoutRatio({100, 100});
      row->AddControlNoSpace(*button);
      row->AddControlNoSpace(*rest);
      const YWindowHandle handle = Open(*window, size);
      TickAndPump();
      if (changedDpi != 0) {
        backEnd_.SetWindowDpi(handle, changedDpi);
        // The new DPI is set on the back end first, then the window system is told to read it
        // again; the pump after it lets the layout follow before anything is measured.
        window->GetWindowSystem()->RefreshScaleFactor(*window);
        TickAndPump();
      }
      measured.window = window->GetSize();
      measured.button = button->GetSize();
      // The font comes from the style object of this window, not from the global style, since the
      // scale belongs to the window.
      measured.fontHeight = window->GetStyle()->GetStyleForWindow(*window)->GetFont(0, button)->GetFace()->Height();
    }
    module_->SetGlobalStyle(nullptr);
    return measured;
  }
};

// windowToo is for runs that open both windows at the same size; where the caller already passes a
// size 1.5 times as large, comparing the windows would prove nothing.
void ExpectScaled(const Measured& scaled, const Measured& normal, bool windowToo) {
  // The difference is a double, so halves count: a base of 33 gives 49.5, and both 49 and 50 pass.
  const auto near = [](int32_t length, int32_t base) { return std::abs(length - 1.5 * base) <= 1.0; };
  if (windowToo) {
    EXPECT_TRUE(near(scaled.window.width, normal.window.width)) << scaled.window.width;
    EXPECT_TRUE(near(scaled.window.height, normal.window.height)) << scaled.window.height;
  }
  EXPECT_TRUE(near(scaled.button.width, normal.button.width)) << scaled.button.width << " " << normal.button.width;
  EXPECT_TRUE(near(scaled.button.height, normal.button.height)) << scaled.button.height << " " << normal.button.height;
  EXPECT_LE(std::fabs(scaled.fontHeight - 1.5 * normal.fontHeight), 1.0) << scaled.fontHeight;
}

TEST_F(YControlWindowDpiTest, ADpiChangeWhileShownGrowsTheControlsAndTheFontByOneAndAHalf) {
  const gui_test::YFontEngineHold engine;
  const Measured normal = Show(96, 0, {200, 100});
  // Without this a button of width 0 in both runs would pass the comparison.
  ASSERT_GT(normal.button.width, 0);
  ExpectScaled(Show(96, 144, {200, 100}), normal, true);
}

TEST_F(YControlWindowDpiTest, AWindowOpenedAt144DpiIsTheNormalOneGrownByOneAndAHalf) {
  const gui_test::YFontEngineHold engine;
  const Measured normal = Show(96, 0, {200, 100});
  ASSERT_GT(normal.button.width, 0);
  // The size is grown by hand, 200 x 100 to 300 x 150, so the row has the same room in proportion.
  ExpectScaled(Show(144, 0, {300, 150}), normal, false);
}

TEST_F(YControlWindowDpiTest, TheStylesZoomGrowsTheControlsWithTheirText) {
  const gui_test::YFontEngineHold engine;
  const Measured normal = Show(96, 0, {200, 100});
  ASSERT_GT(normal.button.width, 0);
  ExpectScaled(Show(96, 0, {300, 150}, "Resize=\"1.5\""), normal, false);
}

}  // namespace
