// The font tests' own world: a fresh temporary folder as every data, home and font folder (nothing
// reads the machine's fonts or home), the font engine started for the test, and the Roboto files
// copied in where a test wants them.
#pragma once

#include <string>

#include "core/files/YFileOperationsTestSupport.h"

namespace core_test {

// The path of the installed Roboto-<style>.ttf (Regular, Bold, Italic, BoldItalic, Light).
std::string RobotoFile(const std::string& style);
// Every font file FreeType opened in a scan since the last reset (the scan's test hook).
int32_t& FontFilesOpened();

class YFontFolderTest : public YTemporaryFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies Roboto-<style>.ttf to leaf (relative to the test folder); "common/Fonts/..." is the
  // global font folder, "system/..." the system's, "home/.fonts/..." the user's.
  void CopyRoboto(const std::string& style, const std::string& leaf) const;
  // The engine's last release and a new start: the next lookup scans again.
  static void RestartEngine();
};

}  // namespace core_test
