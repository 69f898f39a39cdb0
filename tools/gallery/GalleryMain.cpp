// gallery [DIR]: the default style's gallery at size factors 1.0, 1.5 and 2.0, written headless to
// DIR/gallery-100.png, gallery-150.png and gallery-200.png (DIR defaults to gallery-out); with a
// display (DISPLAY set) the same windows are shown through the X11 back end too and their presented
// pixels written to DIR/gallery-x11-100.png and so on. Exit code 1 with a message on failure.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "gallery/YGallery.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "platform/gui/YPlatformX11Display.h"

namespace {

constexpr struct {
  double factor;
  const char* suffix;
} kFactors[] = {{1.0, "100"}, {1.5, "150"}, {2.0, "200"}};

void Write(YWindowSystemModel& system, const std::string& path, double factor) {
  YGallery gallery(system, YGallery::DefaultStyleFile(), factor);
  gallery.Paint().SavePNGFile(YString::FromUTF8(path));
  std::printf("%s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "gallery-out";
  try {
    std::filesystem::create_directories(folder);
    for (const auto& f : kFactors) {
      YHeadlessWindowBackEnd backEnd;
      YWindowSystemModel system(backEnd);
      Write(system, folder + "/gallery-" + f.suffix + ".png", f.factor);
    }
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
      for (const auto& f : kFactors) {
        std::unique_ptr<YPlatformX11Display> connection = YPlatformX11Display::Open(nullptr);
        if (connection == nullptr) {
          std::fprintf(stderr, "gallery: cannot open the display %s\n", display);
          return 1;
        }
        YX11WindowBackEnd backEnd(std::move(connection));
        YWindowSystemModel system(backEnd);
        YGallery gallery(system, YGallery::DefaultStyleFile(), f.factor);
        // The X server's copy, read back after each row's paint, so that every row's focused cell
        // shows as the headless picture has it.
        const YBitmap picture = gallery.PaintOnServer(backEnd);
        const std::string path = folder + "/gallery-x11-" + f.suffix + ".png";
        picture.SavePNGFile(YString::FromUTF8(path));
        std::printf("%s\n", path.c_str());
      }
    }
  } catch (const YException& e) {
    std::fprintf(stderr, "gallery: %s\n", e.GetMessage().ToUTF8().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gallery: %s\n", e.what());
    return 1;
  }
  return 0;
}
