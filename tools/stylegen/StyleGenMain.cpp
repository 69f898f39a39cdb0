// stylegen: the built-in style pictures and the default style, drawn at build time.
//
//   stylegen icons.def default.ystyle.xml Roboto-Regular.ttf Roboto-Bold.ttf Roboto-Italic.ttf <folder>
//            [--sheet <png>]
//
// writes ystyle.yrf, test.ystyle and YStyleBuiltinPictures.inc into the folder (each whole or not at
// all; one already holding its bytes is left untouched), and with --sheet a picture of all icons and
// cursors to look at. An error prints "stylegen: error: <message>" and exits with 1, which fails the
// build.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "YStyleGenerator.h"
#include "core/system/YException.h"
#include "gui/style/YStyleBuiltinPictures.h"

// The tool makes the built-in pictures, so it cannot link the compiled ones: its tables are empty.
const YStyleIconData kStyleIconSets[2][kStyleIconCount] = {};
const YStyleCursorData kStyleCursorTable[kStyleCursorCount] = {};

int main(int argc, char** argv) {
  if (argc != 7 && !(argc == 9 && std::string(argv[7]) == "--sheet")) {
    std::fprintf(stderr,
                 "usage: stylegen <icons.def> <default.ystyle.xml> <regular.ttf> <bold.ttf> <italic.ttf> <folder> "
                 "[--sheet <png>]\n");
    return 2;
  }
  try {
    const YStyleGenerator generator({argv[1], argv[2], {argv[3], argv[4], argv[5]}});
    std::filesystem::create_directories(argv[6]);
    generator.Write(argv[6]);
    if (argc == 9) generator.WriteSheet(argv[8]);
    return 0;
  } catch (const YException& error) {
    std::fprintf(stderr, "stylegen: error: %s\n", error.GetMessage().ToUTF8().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stylegen: error: %s\n", error.what());
  }
  return 1;
}
