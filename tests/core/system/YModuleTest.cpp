#include "core/system/YModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/files/YFileOperationsTestSupport.h"
#include "core/files/YFile.h"

namespace {

YString Text(const std::string& utf8) { return YString::FromUTF8(utf8); }

// The data folders live in the test's own folder: common/ and user/ stand for the two data folders.
class YModuleTest : public core_test::YTemporaryFolderTest {
 protected:
  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderCommonData] = Name("common");
    table.entries[YFile::kFolderUserData] = Name("user");
    table.entries[YFile::kFolderPrivateTemp] = Name("user/!temp");
    YFile::OverrideSpecialFolders(&table);
    module_.SetModuleName(Text("Corvane"));
  }
  void TearDown() override {
    YFile::OverrideSpecialFolders(nullptr);
    YTemporaryFolderTest::TearDown();
  }
  YModule module_;
};

TEST_F(YModuleTest, NamesAreKeptAsGiven) {
  YModule module;
  EXPECT_TRUE(module.GetName().IsEmpty());
  EXPECT_TRUE(module.GetModuleName().IsEmpty());
  module.SetName(Text("Corvane Strip"));
  EXPECT_EQ(module.GetName().ToUTF8(), "Corvane Strip");
  EXPECT_EQ(module_.GetModuleName().ToUTF8(), "Corvane");
}

TEST_F(YModuleTest, UserPathWithFallbackReturnsAndCreatesOnlyTheCommonFolder) {
  EXPECT_EQ(YModule::GetDataPath_User(Text("X"), true).ToUTF8(), Path("common/X"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("common/X")));
  EXPECT_FALSE(Has("user"));

  EXPECT_EQ(YModule::GetDataPath_User(Text("X"), false).ToUTF8(), Path("user/X"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("user/X")));
  // Once the user's folder exists it is the answer, fallback or not.
  EXPECT_EQ(YModule::GetDataPath_User(Text("X"), true).ToUTF8(), Path("user/X"));
}

TEST_F(YModuleTest, GlobalPathsAreCreatedAndFilesPlacedInThem) {
  EXPECT_EQ(YModule::GetDataPath_Global(Text("Styles/Dark")).ToUTF8(), Path("common/Styles/Dark"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("common/Styles/Dark")));
  EXPECT_EQ(YModule::GetDataPath_File_Global(module_, Text("Factory.xml")).ToUTF8(), Path("common/Corvane/Factory.xml"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("common/Corvane")));
  EXPECT_EQ(YModule::GetDataPath_File_Global(Text("Vendor.xml")).ToUTF8(), Path("common/Vendor.xml"));
}

TEST_F(YModuleTest, UserFileIsCopiedFromTheCommonFolderOnce) {
  MakeFolder("common");
  MakeFolder("common/Corvane");
  MakeFile("common/Corvane/Settings.xml", "<factory/>");
  const YString path = YModule::GetDataPath_File_User(module_, Text("Settings.xml"), true);
  EXPECT_EQ(path.ToUTF8(), Path("user/Corvane/Settings.xml"));
  EXPECT_EQ(Content("user/Corvane/Settings.xml"), "<factory/>");

  MakeFile("user/Corvane/Settings.xml", "<mine/>");
  MakeFile("common/Corvane/Settings.xml", "<factory 2/>");
  EXPECT_EQ(YModule::GetDataPath_File_User(module_, Text("Settings.xml"), true).ToUTF8(), path.ToUTF8());
  EXPECT_EQ(Content("user/Corvane/Settings.xml"), "<mine/>");
}

TEST_F(YModuleTest, MissingCommonFilesAndUncreatableFoldersDoNotThrow) {
  EXPECT_EQ(YModule::GetDataPath_File_User(module_, Text("Nothing.xml"), true).ToUTF8(), Path("user/Corvane/Nothing.xml"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("user/Corvane")));
  EXPECT_FALSE(Has("user/Corvane/Nothing.xml"));
  EXPECT_EQ(YModule::GetDataPath_File_User(Text("Top.xml"), true).ToUTF8(), Path("user/Top.xml"));

  // A file where a data folder should be: the path comes back and the caller's own open fails.
  MakeFile("user/Blocked");
  EXPECT_EQ(YModule::GetDataPath_User(Text("Blocked/Deeper"), false).ToUTF8(), Path("user/Blocked/Deeper"));
  MakeFile("common/Jam");
  EXPECT_EQ(YModule::GetDataPath_Global(Text("Jam/x")).ToUTF8(), Path("common/Jam/x"));
}

}  // namespace
