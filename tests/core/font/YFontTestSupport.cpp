/*
 * Gives the font tests a closed set of folders and runs the font engine inside it. SetUp puts the
 * folder table and the counting hook in place before it starts the engine, and TearDown takes them
 * away in reverse, so the engine never runs with the machine's own folders.
 */
#include "core/font/YFontTestSupport.h"

#include <filesystem>

#include "core/font/YFontEngine.h"
#include "core/font/YFontFace.h"
#include "core/font/YSystemFontList.h"

namespace core_test {

std::string RobotoFile(const std::string& style) { return std::string(CORVANE_ROBOTO_DIR) + "/Roboto-" + style + ".ttf"; }

int32_t& FontFilesOpened() {
  // Returned by reference, so a test resets the count by assigning 0.
  static int32_t count = 0;
  return count;
}

namespace {
// Called under the scan's lock: no two scans run at once.
void CountOpen(const YString&) { ++FontFilesOpened(); }
}  // namespace

void YFontFolderTest::SetUp() {
  YTemporaryFolderTest::SetUp();
  ASSERT_EQ(YFontEngineUseCount(), 0) << "no module may be alive in these tests";
  for (const char* leaf : {"common", "user", "home", "system", "common/Fonts"}) MakeFolder(leaf);
  YFile::SpecialFolderTable table;
  table.entries[YFile::kFolderCommonData] = Name("common");
  table.entries[YFile::kFolderUserData] = Name("user");
  table.entries[YFile::kFolderPrivateTemp] = Name("user/!temp");
  table.entries[YFile::kFolderHome] = Name("home");
  table.entries[YFile::kFolderFonts] = Name("system");
  YFile::OverrideSpecialFolders(&table);
  FontFilesOpened() = 0;
  SetFontFileOpenHook(&CountOpen);
  YFontEngineStart();
}

void YFontFolderTest::TearDown() {
  YFontEngineRelease();
  SetFontFileOpenHook(nullptr);
  // Cleared for the tests that set this hook, which need no clean-up of their own.
  SetFontSizeRefusalHook(nullptr);
  YFile::OverrideSpecialFolders(nullptr);
  YTemporaryFolderTest::TearDown();
}

void YFontFolderTest::CopyRoboto(const std::string& style, const std::string& leaf) const {
  const std::filesystem::path target(Path(leaf));
  // Makes missing folders on the way, such as common/Fonts/sub/deeper.
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::copy_file(RobotoFile(style), target, std::filesystem::copy_options::overwrite_existing);
}

void YFontFolderTest::RestartEngine() {
  // This is the last release only while the fixture's own start is the only one.
  YFontEngineRelease();
  YFontEngineStart();
}

}  // namespace core_test
