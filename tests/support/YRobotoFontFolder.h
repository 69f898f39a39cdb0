#pragma once
// The data folders of a test in a temporary tree whose common font folder holds only Roboto Regular
// (from CORVANE_ROBOTO_DIR), with the font engine held: the next look-up of a face by family scans
// that folder, so tests that select fonts by name see one known face whatever the machine has.
// Made after a test window's own data folders, these are the ones looked in.
//
//   test_support::YRobotoFontFolder fonts;   // for the length of the test

#include <filesystem>
#include <string>

#include "core/font/YFontEngine.h"
#include "support/YTempDataFolders.h"

namespace test_support {

class YRobotoFontFolder {
 public:
  YRobotoFontFolder() {
    const std::filesystem::path fonts = std::filesystem::path(folders_.dir) / "common" / "Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", fonts / "Roboto-Regular.ttf");
    YFontEngineStart();
  }
  ~YRobotoFontFolder() { YFontEngineRelease(); }
  YRobotoFontFolder(const YRobotoFontFolder&) = delete;
  YRobotoFontFolder& operator=(const YRobotoFontFolder&) = delete;

 private:
  YTempDataFolders folders_;
};

}  // namespace test_support
