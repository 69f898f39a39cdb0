// Window device contexts over the window system: a blit lands in the painted window's back buffer;
// unknown windows give no context; the X11 form draws no focus frames.
#include "gui/system/YWindowGDIBackEnd.h"

#include <gtest/gtest.h>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmap.h"
#include "gui/system/YWin32WindowData.h"
#include "YWindowSystemNativeTestSupport.h"

namespace {

using gui_test::YPaintedWindow;

// Holds one created and painted window of 100 by 50, which the tests reach by its handle through a
// device context and check through its back buffer.
class YWindowGDIBackEndTest : public gui_test::YWindowSystemNativeTest {
 protected:
  void SetUp() override {
    YWindowSystemNativeTest::SetUp();
    window_.SetSize({100, 50});
    handle_ = Create(window_, {0, 0}, {100, 50});
    // Painted before any test reads a pixel, so Buffer() has a picture to compare with.
    system_.PaintWindow(window_, {0, 0, 100, 50});
  }
  void TearDown() override {
    // The installed back end is a local of the test, so the global pointer to it is cleared before
    // the base class takes the window system down.
    SetGDIBackEnd(nullptr);
    YWindowSystemNativeTest::TearDown();
  }
  YBitmap& Buffer() { return YWindowSystemModel::FindWindowData(window_)->backBuffer; }

  YPaintedWindow window_;
  YWindowHandle handle_ = 0;
};

TEST_F(YWindowGDIBackEndTest, AWindowContextBlits32By32PixelsIntoTheBackBuffer) {
  YWindowGDIBackEnd bridge(system_, true);
  SetGDIBackEnd(&bridge);
  YBitmap picture(YSize{32, 32});
  picture.Fill(0xFF0A0B0Cu);
  picture.CreateGDIBitmap();
  // A pixel outside the target area, kept to show that the blit leaves its surroundings alone.
  const uint32_t before = Buffer().Pixel(50, 40);
  {
    YGDIDeviceContext window(handle_);
    YGDIDeviceContext memory;
    memory.CreateCompatible(window);
    memory.Select(*picture.GetGDIBitmap());
    window.BitBlt(10, 5, 32, 32, memory, 0, 0, kGDISourceCopy);
    memory.RestoreSelection(*picture.GetGDIBitmap());
  }
  EXPECT_EQ(Buffer().Pixel(10, 5), 0xFF0A0B0Cu);
  // The last pixel of the copy: 10 + 32 - 1 = 41 across and 5 + 32 - 1 = 36 down.
  EXPECT_EQ(Buffer().Pixel(41, 36), 0xFF0A0B0Cu);
  EXPECT_EQ(Buffer().Pixel(50, 40), before);
  core_test::ExpectThrows([] { YGDIDeviceContext unknown(0x7777); }, "Could create device context for a window.", 0);
}

TEST_F(YWindowGDIBackEndTest, TheX11FormDrawsNoFocusFrames) {
  YWindowGDIBackEnd bridge(system_, false);
  SetGDIBackEnd(&bridge);
  const uint32_t before = Buffer().Pixel(2, 2);
  YGDIDeviceContext window(handle_);
  window.DrawFocusRect(2, 2, 20, 20);
  // The corner where the requested rectangle starts keeps its colour, because the back end was
  // made with false.
  EXPECT_EQ(Buffer().Pixel(2, 2), before);
}

}  // namespace
