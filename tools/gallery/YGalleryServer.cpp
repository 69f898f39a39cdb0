// The gallery painted on an X server and read back from it: apart from YGallery.cpp, whose control
// headers do not mix with Xlib's names.
#include "core/system/YException.h"
#include "gallery/YGallery.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YX11WindowBackEnd.h"

// After the project's headers: Xlib's macros (None, Success ...) would rename their enumerators.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

YBitmap YGallery::PaintOnServer(YX11WindowBackEnd& backEnd) {
  const auto window = static_cast<::Window>(backEnd.GetXWindow(system_.GetNativeHandle(Window())));
  return Paint([&] {
    for (int32_t i = 0; i < 20; ++i) backEnd.DrainEvents();
    const YSize size = WindowSize();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) throw YException(YString::FromUTF8("gallery: cannot open the display to read back"));
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(size.width),
                              static_cast<unsigned>(size.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
      XCloseDisplay(display);
      throw YException(YString::FromUTF8("gallery: the X11 window could not be read back"));
    }
    YBitmap picture(size);
    for (int32_t y = 0; y < size.height; ++y)
      for (int32_t x = 0; x < size.width; ++x)
        picture.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(size.width) + static_cast<size_t>(x)] =
            0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu);
    XDestroyImage(image);
    XCloseDisplay(display);
    return picture;
  });
}
