// The special folders (common and user data, documents) in a fresh temporary tree while the object
// lives, so that tests never read or write the machine's own data folders. Removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/files/YFile.h"
#include "core/text/YString.h"

namespace test_support {

class YTempDataFolders {
 public:
  YTempDataFolders() {
    char pattern[] = "/tmp/corvane-data-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderCommonData] = YString::FromUTF8(dir + "/common");
    table.entries[YFile::kFolderUserData] = YString::FromUTF8(dir + "/user");
    table.entries[YFile::kFolderDocuments] = YString::FromUTF8(dir + "/Documents");
    table.entries[YFile::kFolderPrivateTemp] = YString::FromUTF8(dir + "/user/!temp");
    YFile::OverrideSpecialFolders(&table);
  }
  ~YTempDataFolders() {
    YFile::OverrideSpecialFolders(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // Where a style without a folder of its own looks for style files: the common data's "YStyles"
  // (made here).
  std::string StylesFolder() const {
    std::filesystem::create_directories(dir + "/common/YStyles");
    return dir + "/common/YStyles";
  }
  YTempDataFolders(const YTempDataFolders&) = delete;
  YTempDataFolders& operator=(const YTempDataFolders&) = delete;

  std::string dir;
};

}  // namespace test_support
