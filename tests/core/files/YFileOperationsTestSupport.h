// A fresh folder (mkdtemp under TMPDIR, else /tmp) for each file test, removed afterwards, with
// small helpers to make and read files in it. Nothing touches the real home.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/YFile.h"
#include "core/text/YString.h"

namespace core_test {

class YTemporaryFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& leaf) const { return leaf.empty() ? dir_ : dir_ + "/" + leaf; }
  YString Name(const std::string& leaf) const { return YString::FromUTF8(Path(leaf)); }
  void MakeFile(const std::string& leaf, const std::string& content = std::string()) const {
    std::ofstream(Path(leaf), std::ios::binary) << content;
  }
  void MakeFolder(const std::string& leaf) const { std::filesystem::create_directory(Path(leaf)); }
  // A FIFO without a writer: a reader that opens it blocking waits for ever.
  void MakeFifo(const std::string& leaf) const { ASSERT_EQ(mkfifo(Path(leaf).c_str(), 0600), 0) << leaf; }
  // Lets a reader blocked on the FIFO go on: a writer comes and goes, so its open returns and its
  // read finds the end.
  void ReleaseFifo(const std::string& leaf) const {
    const int fd = open(Path(leaf).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
  }
  bool Has(const std::string& leaf) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(Path(leaf), ignored));
  }
  std::string Content(const std::string& leaf) const {
    std::ifstream in(Path(leaf), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Makes this folder the data root: common/ and user/ stand for the two data folders, user/!temp
  // for the private temporary folder. The test's TearDown must call OverrideSpecialFolders(nullptr).
  void UseAsDataRoot() const {
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderCommonData] = Name("common");
    table.entries[YFile::kFolderUserData] = Name("user");
    table.entries[YFile::kFolderPrivateTemp] = Name("user/!temp");
    YFile::OverrideSpecialFolders(&table);
  }

  std::string dir_;
};

}  // namespace core_test
