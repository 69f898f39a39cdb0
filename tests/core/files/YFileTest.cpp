/*
 * Checks the YFile queries that take a path apart, compare two paths, or ask about an existing
 * file without changing it, along with JoinStrings. The tests on plain text run through tables of
 * input and expected UTF-8. The others make their files in the fixture's temporary folder and ask
 * for them by absolute name, since relative names are not looked up.
 */
#include "core/files/YFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>
#include <vector>

#include "YFileOperationsTestSupport.h"
#include "core/YCoreTestSupport.h"

namespace {

using core_test::ExpectThrows;
using core_test::Utf8;

struct NameCase {
  const char* path;
  const char* expected;
};

YStringArray Strings(const std::vector<const char*>& items) {
  YStringArray array;
  for (const char* item : items) array.Add(YString::FromUTF8(item));
  return array;
}

class YFileTest : public core_test::YTemporaryFolderTest {};

TEST_F(YFileTest, ParentFileNameAndExtensionFollowTheLastSeparator) {
  // A name directly below the root or a drive has a short parent: "/a" gives "" and "C:/a" gives
  // "C:". Where a path has both separators, the backslash decides, so "x\y/z" splits into "x" and
  // "y/z".
  const NameCase parents[] = {{"C:", ""},   {"C:/a", "C:"}, {"a/", "a"},       {"/a", ""},
                              {"x\\y/z", "x"}, {"", ""},   {"/a/b/c.txt", "/a/b"}, {"a\\b", "a"}};
  for (const NameCase& c : parents) {
    EXPECT_EQ(Utf8(YFile::GetParentPath(YString::FromUTF8(c.path))), c.expected) << c.path;
  }
  const NameCase names[] = {{"C:/dir/", ""}, {"name", "name"}, {"x\\y/z", "y/z"}, {"/a/b.txt", "b.txt"}, {"", ""}};
  for (const NameCase& c : names) {
    EXPECT_EQ(Utf8(YFile::GetFileName(YString::FromUTF8(c.path))), c.expected) << c.path;
  }
  // The extension is what follows the last dot of the last part. A dot in a folder name does not
  // count, a final dot gives an empty extension, and a leading dot does start one.
  const NameCase extensions[] = {{"a.tar.gz", "gz"},
                                 {"dir.d/file", ""},
                                 {"file.", ""},
                                 {".directoryicon", "directoryicon"},
                                 {"", ""},
                                 {"/x.y/Stück.wav", "wav"}};
  for (const NameCase& c : extensions) {
    EXPECT_EQ(Utf8(YFile::GetExtension(YString::FromUTF8(c.path))), c.expected) << c.path;
  }
}

TEST_F(YFileTest, RelativePathComparesPartsExactly) {
  struct Case {
    const char* path;
    const char* base;
    const char* expected;
  };
  // Each part of the base that is not shared becomes one "..", followed by the rest of the path.
  // From "/a/d" to "/a/b/c" only "a" is shared, so "d" gives one ".." and the result is "../b/c".
  const Case cases[] = {
      {"/a/b/c", "/a/d", "../b/c"},
      {"/a", "/a/b/c", "../.."},
      {"C:/a/b", "D:/x", "C:/a/b"},  // nothing shared: stays absolute
      {"/a/b", "/a/b", ""},
      {"/a/b/c", "/a", "b/c"},       // base used up: the rest of the path
      {"/a/b", "", "/a/b"},
      {"/a/B", "/a/b", "../B"},      // Linux names differ by case
      {"/a/é", "/a/e", "../é"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(YFile::GetRelativePath(YString::FromUTF8(c.path), YString::FromUTF8(c.base))), c.expected)
        << c.path << " from " << c.base;
  }
}

TEST_F(YFileTest, JoinStringsPutsTheSeparatorBetweenNeighboursOnly) {
  EXPECT_EQ(Utf8(JoinStrings(Strings({}), YString(", "))), "");
  EXPECT_EQ(Utf8(JoinStrings(Strings({"one"}), YString(", "))), "one");
  // An empty item still gets its separators.
  EXPECT_EQ(Utf8(JoinStrings(Strings({"a", "", "ü"}), YString(", "))), "a, , ü");
  EXPECT_EQ(Utf8(JoinStrings(Strings({"a", "b", "c"}), YString())), "abc");
  std::vector<const char*> many(300, "xy");
  // 300 items of two characters and 299 separators make 899.
  EXPECT_EQ(Utf8(JoinStrings(Strings(many), YString("-"))).size(), 300u * 3 - 1);
}

TEST_F(YFileTest, DirectoryTestsAskTheSystemOnlyForAbsolutePaths) {
  MakeFile("file.txt", "x");
  MakeFolder("sub");
  EXPECT_TRUE(YFile::IsDirectory(YString()));      // the top level
  EXPECT_TRUE(YFile::IsDirectory(YString("Z:")));  // a bare drive of a Windows-made path
  EXPECT_TRUE(YFile::IsDirectory(Name("sub")));
  EXPECT_TRUE(YFile::IsDirectory(YString("/")));
  EXPECT_FALSE(YFile::IsDirectory(Name("file.txt")));
  EXPECT_FALSE(YFile::IsDirectory(Name("missing")));
  EXPECT_FALSE(YFile::IsDirectory(YString(".")));  // relative: never resolved against our folder

  EXPECT_TRUE(YFile::DirectoryExists(YString()));
  EXPECT_TRUE(YFile::DirectoryExists(Name("sub")));
  // Stricter than IsDirectory, which accepts any bare drive: here the folder must really be there.
  EXPECT_FALSE(YFile::DirectoryExists(YString("Z:")));
  EXPECT_FALSE(YFile::DirectoryExists(YString("\\\\server\\share")));
  EXPECT_FALSE(YFile::DirectoryExists(Name("file.txt")));
  EXPECT_FALSE(YFile::DirectoryExists(Name("missing")));
}

TEST_F(YFileTest, HiddenEntriesAreTheEmptyAndDotNames) {
  MakeFile(".git");
  MakeFile("a");
  const YString folder = Name("");
  EXPECT_TRUE(YFile::IsHiddenEntry(folder, YString(".git")));
  // No such file was made, so the name alone decides.
  EXPECT_TRUE(YFile::IsHiddenEntry(folder, YString("..y")));
  EXPECT_TRUE(YFile::IsHiddenEntry(folder, YString()));
  EXPECT_FALSE(YFile::IsHiddenEntry(folder, YString("a")));
  EXPECT_FALSE(YFile::IsHiddenEntry(folder, YString("a.")));
  // The root is an exception: in it, even the dot name and the empty name are not hidden.
  for (const char* name : {".git", "", "a"}) EXPECT_FALSE(YFile::IsHiddenEntry(YString("/"), YString(name))) << name;
}

TEST_F(YFileTest, SizeIsMinusOneForAnythingThatIsNotAReadableFile) {
  MakeFile("empty");
  MakeFile("five", "12345");
  MakeFolder("sub");
  // An empty file has size 0, so callers must test for a negative size to detect failure.
  EXPECT_EQ(YFile::GetSize(Name("empty")), 0);
  EXPECT_EQ(YFile::GetSize(Name("five")), 5);
  EXPECT_EQ(YFile::GetSize(Name("missing")), -1);
  EXPECT_EQ(YFile::GetSize(Name("sub")), -1);
  EXPECT_EQ(YFile::GetSize(YString()), -1);
}

TEST_F(YFileTest, TimesAreTheSystemsInUtcWithoutMicroseconds) {
  MakeFile("file", "x");
  // 2001-09-09 01:46:40 UTC written, 2004-01-10 13:37:04 UTC read.
  const timespec times[2] = {{1073741824, 999999999}, {1000000000, 500000000}};
  // The array holds the access time first, then the write time. The fractions of a second must be
  // cut off, not rounded: 999999999 nanoseconds would otherwise turn 13:37:04 into 13:37:05.
  ASSERT_EQ(utimensat(AT_FDCWD, Path("file").c_str(), times, 0), 0);

  YDateTime creation;
  YDateTime lastWrite;
  YDateTime lastAccess;
  YFile::GetTimes(Name("file"), &creation, &lastWrite, &lastAccess);
  // Compares all seven fields at once, so a failure prints the whole time.
  auto fields = [](const YDateTime& t) {
    return std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.microsecond};
  };
  EXPECT_EQ(fields(lastWrite), (std::vector<int>{2001, 9, 9, 1, 46, 40, 0}));
  EXPECT_EQ(fields(lastAccess), (std::vector<int>{2004, 1, 10, 13, 37, 4, 0}));
  // The birth time where the file system keeps one (now), else the last write.
  EXPECT_GE(creation.ToMicroseconds(), lastWrite.ToMicroseconds());
  EXPECT_EQ(creation.microsecond, 0);

  YDateTime only;
  // Each output may be null, and the others are still filled.
  YFile::GetTimes(Name("file"), nullptr, &only, nullptr);
  EXPECT_EQ(only.ToMicroseconds(), lastWrite.ToMicroseconds());
}

TEST_F(YFileTest, TimesOfAMissingFileThrowWithTheSystemText) {
  YDateTime untouched;
  // The two spaces after "of" belong to the message.
  ExpectThrows([&] { YFile::GetTimes(Name("missing"), &untouched, nullptr, nullptr); },
               "Cannot retrieve file time of  \"" + Path("missing") + "\". No such file or directory", 0);
  // The output keeps the year it was constructed with, so a failed call writes nothing to it.
  EXPECT_EQ(untouched.year, 1980);
  // The file is looked up even when no time is asked for. A drive path names nothing on this
  // system and fails like a missing file.
  ExpectThrows([&] { YFile::GetTimes(YString("C:/x"), nullptr, nullptr, nullptr); },
               "Cannot retrieve file time of  \"C:/x\". No such file or directory", 0);
}

}  // namespace
