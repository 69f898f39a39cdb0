#pragma once
// Roboto Regular for the length of a test, read from the font folder the build gives the tests
// that use it (CORVANE_ROBOTO_DIR), so text measuring and painting tests see one known face
// whatever fonts the machine has. The font engine is held while the font lives.
//
//   YRobotoTestFont roboto(-14.0);   // 14 pixels
//   drawer.SetFont(&roboto.font);

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/streams/YMemoryStream.h"

class YRobotoTestFont {
 public:
  // size as YFont::SelectFromStream takes it: negative for pixels, positive for points.
  explicit YRobotoTestFont(double size) {
    YFontEngineStart();
    std::ifstream in(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.Seek(0, kSeekStart);
    font.SelectFromStream(stream, false, false, size, 0.0);
  }
  ~YRobotoTestFont() {
    font.Clear();
    YFontEngineRelease();
  }
  YRobotoTestFont(const YRobotoTestFont&) = delete;
  YRobotoTestFont& operator=(const YRobotoTestFont&) = delete;

  int32_t LineHeight() const { return font.GetFace()->lineHeight; }

  YFont font;
};
