// Replacing files beneath a folder: the final name replaced and never followed, the folders on
// the way guarded, made only when asked, and the replaced file's permissions carried over. (Saves
// through plain paths are covered with the settings files in YSettingsSaveTest.)
#include "core/files/YFileReplace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "platform/YPlatformBeneath.h"

namespace {

namespace fs = std::filesystem;

class YFileReplaceTest : public core_test::YTemporaryFolderTest {
 protected:
  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    MakeFolder("base");
    MakeFolder("outside");
    MakeFile("outside/target", "outside");
  }
  // Writes text over base/relative; the YException's message, "" when it succeeds.
  std::string Write(const std::string& relative, const std::string& text, YMissingFolders folders) {
    YMemoryStream data;
    data.Write(text.data(), static_cast<int64_t>(text.size()));
    try {
      WriteFileReplacingBeneath(Name("base"), core_test::Text(relative), data, folders);
    } catch (const YException& e) {
      return core_test::MessageOf(e);
    }
    return std::string();
  }
};

TEST_F(YFileReplaceTest, ALinkAtTheNameIsReplacedNeverFollowed) {
  fs::create_symlink(Path("outside/target"), Path("base/link"));
  EXPECT_EQ(Write("link", "new", YMissingFolders::Refuse), "");
  EXPECT_FALSE(fs::is_symlink(Path("base/link")));
  EXPECT_EQ(Content("base/link"), "new");
  EXPECT_EQ(Content("outside/target"), "outside");
}

TEST_F(YFileReplaceTest, FoldersOnTheWayStayBeneathTheBase) {
  fs::create_directory_symlink(Path("outside"), Path("base/out"));
  struct Row {
    const char* relative;
    YMissingFolders folders;
    const char* message;  // the start of the refusal, "" for a write
    const char* written;  // what must exist afterwards (nullptr: nothing new beneath base)
  };
  const Row rows[] = {
      {"a/b/c", YMissingFolders::Refuse, "File \"", nullptr},
      {"a/b/c", YMissingFolders::Create, "", "base/a/b/c"},
      {"out/target", YMissingFolders::Refuse, "File \"", nullptr},
      {"out/new/x", YMissingFolders::Create, "File \"", nullptr},
      {"../outside/target", YMissingFolders::Create, "Invalid path \"", nullptr},
      {"", YMissingFolders::Create, "Invalid path \"", nullptr},
  };
  // Through the kernel's beneath-resolution and through the part-by-part walk alike.
  for (const bool walk : {false, true}) {
    yplatform::ForceBeneathWalk(walk);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.relative) + (walk ? " (walk)" : ""));
      fs::remove_all(Path("base/a"));
      const std::string message = Write(row.relative, "new", row.folders);
      EXPECT_EQ(message.rfind(row.message, 0), 0u) << message;
      EXPECT_EQ(Has("base/a"), row.written != nullptr);
      if (row.written != nullptr) {
        EXPECT_EQ(Content(row.written), "new");
      }
      EXPECT_EQ(Content("outside/target"), "outside");
      EXPECT_FALSE(Has("outside/new"));
    }
  }
  yplatform::ForceBeneathWalk(false);
}

TEST_F(YFileReplaceTest, TheReplacedFileKeepsItsPermissions) {
  MakeFile("base/private", "old");
  fs::permissions(Path("base/private"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Write("private", "new", YMissingFolders::Refuse), "");
  EXPECT_EQ(Content("base/private"), "new");
  struct stat status {};
  ASSERT_EQ(stat(Path("base/private").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // Nothing but the file itself is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Path("base"))) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"private"});
}

}  // namespace
