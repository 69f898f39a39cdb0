// The file stamp: equal only for the same, unchanged file.
#include "core/files/YFileStamp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/YFileOperationsTestSupport.h"

namespace {

class YFileStampTest : public core_test::YTemporaryFolderTest {};

TEST_F(YFileStampTest, AnotherWriterWithTheSameSizeOrAReplacedFileIsNoticed) {
  MakeFile("a", "12345");
  YFileStamp first;
  ASSERT_TRUE(first.Read(Name("a")));
  EXPECT_EQ(first.size, 5);
  YFileStamp again;
  ASSERT_TRUE(again.Read(Name("a")));
  EXPECT_TRUE(first == again);

  // The same size and content under the same name, but another file (saved through a rename).
  MakeFile("b", "12345");
  std::filesystem::rename(Path("b"), Path("a"));
  YFileStamp replaced;
  ASSERT_TRUE(replaced.Read(Name("a")));
  EXPECT_FALSE(first == replaced);

  // Missing files never match, not even each other.
  YFileStamp missing;
  EXPECT_FALSE(missing.Read(Name("nothing")));
  EXPECT_EQ(missing.size, -1);
  EXPECT_FALSE(missing == YFileStamp());
  YFileStamp reset = first;
  EXPECT_FALSE(reset.Read(Name("nothing")));
  EXPECT_FALSE(reset == first);
}

}  // namespace
