// The default style's gallery on a real X server (label "x11", run under Xvfb): the window takes the
// server's focus before it paints, and the X server's own pixels, read back after each row's paint,
// show every focused cell marked as the headless picture does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/image/YBitmap.h"
#include "gallery/YGallery.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "platform/gui/YPlatformX11Display.h"

namespace x11_gallery_test {

int32_t Distance(uint32_t a, uint32_t b) noexcept {
  int32_t largest = 0;
  for (int shift = 0; shift < 24; shift += 8)
    largest = std::max(largest, std::abs(static_cast<int32_t>((a >> shift) & 255) - static_cast<int32_t>((b >> shift) & 255)));
  return largest;
}

TEST(YX11GalleryTest, TheFocusedColumnIsMarkedOnTheServer) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') GTEST_SKIP() << "no DISPLAY";
  std::unique_ptr<YPlatformX11Display> connection = YPlatformX11Display::Open(nullptr);
  ASSERT_NE(connection, nullptr);
  YX11WindowBackEnd backEnd(std::move(connection));
  YWindowSystemModel system(backEnd);
  YGallery gallery(system, YGallery::DefaultStyleFile(), 1.0);
  EXPECT_TRUE(gallery.Window().HasFlag(YControlFlag::WindowActive));
  ASSERT_NE(backEnd.GetXWindow(system.GetNativeHandle(gallery.Window())), 0u);
  const YBitmap picture = gallery.PaintOnServer(backEnd);
  for (const char* row : {"button", "edit", "checkbox", "tracker", "knob", "listbox"}) {
    SCOPED_TRACE(row);
    const YRect normal = gallery.CellRect(gallery.FindRow(row), YGallery::kNormal);
    const YRect focused = gallery.CellRect(gallery.FindRow(row), YGallery::kFocused);
    // The mark lies along the control's edge: its frame's pixels differ from the normal cell's.
    int64_t edge = 0, marked = 0;
    for (int32_t y = 0; y <= normal.bottom - normal.top; ++y)
      for (int32_t x = 0; x <= normal.right - normal.left; ++x) {
        if (x > 1 && y > 1 && x < normal.right - normal.left - 1 && y < normal.bottom - normal.top - 1) continue;
        ++edge;
        if (Distance(picture.Pixel(normal.left + x, normal.top + y), picture.Pixel(focused.left + x, focused.top + y)) > 24)
          ++marked;
      }
    EXPECT_GT(marked, edge / 4) << marked << " of " << edge << " edge pixels marked";
  }
}

}  // namespace x11_gallery_test
