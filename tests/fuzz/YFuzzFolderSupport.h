// A scratch folder per process for the targets whose readers take a path: made under /tmp when first
// asked for, removed with everything in it at exit.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <string>
#include <system_error>

#include "YFuzzSupport.h"
#include "core/files/YFile.h"

namespace yfuzz {

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Check(static_cast<bool>(out));
}

class ScratchFolder {
 public:
  explicit ScratchFolder(const char* tag) {
    std::string pattern = std::string("/tmp/corvane-") + tag + "-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr);
    root_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& leaf) const { return leaf.empty() ? root_ : root_ + "/" + leaf; }
  YString Name(const std::string& leaf) const { return YString::FromUTF8(Path(leaf)); }
  void Write(const std::string& leaf, const uint8_t* data, size_t size) const { WriteFile(Path(leaf), data, size); }
  // The special folders named, and only those, answered by leaves of this folder from now on.
  void OverrideSpecialFolders(std::initializer_list<std::pair<int32_t, const char*>> folders) const {
    YFile::SpecialFolderTable table;
    for (const auto& [folder, leaf] : folders) table.entries[folder] = Name(leaf);
    YFile::OverrideSpecialFolders(&table);
  }

 private:
  std::string root_;
};

}  // namespace yfuzz
