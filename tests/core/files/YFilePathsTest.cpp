/*
 * Pins down, with exact expected strings and real folders, how YFile makes paths absolute, joins
 * and renames them, creates and copies trees and finds the special folders, and how system file
 * names travel into YString and back. The path tests run on a fixture that gives each one an empty
 * temporary folder. The current folder, the special folder override and the home sources belong to
 * the whole process, so the fixture puts them back after each test and a test may change them
 * freely. The decoding test at the end needs no files and runs without the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "YFileOperationsTestSupport.h"
#include "core/YCoreTestSupport.h"
#include "core/files/YFile.h"
#include "core/streams/YFileStream.h"
#include "platform/YPlatformFolders.h"
#include "support/YProgressWatchdog.h"

namespace {

using core_test::ExpectThrows;
using core_test::Text;

// One row of a path table, all in UTF-8. The second path is nullptr where the function under test
// takes a single path.
struct PathCase {
  const char* first;
  const char* second;
  const char* expected;
};

// Runs a test in the temporary folder as the current one, and goes back afterwards.
class YFilePathTest : public core_test::YTemporaryFolderTest {
 protected:
  // The current folder is noted before the test body runs, because several tests move into the
  // temporary folder.
  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    previous_ = std::filesystem::current_path();
  }
  // The order matters: the process leaves the temporary folder before the base class deletes it.
  // Otherwise the current folder would no longer exist, and the next SetUp would throw when it
  // asks for it. The override goes too, since its table names paths inside the deleted folder.
  void TearDown() override {
    std::filesystem::current_path(previous_);
    YFile::OverrideSpecialFolders(nullptr);
    yplatform::SetUserFolderSources(std::string(), std::string());
    YTemporaryFolderTest::TearDown();
  }
  std::filesystem::path previous_;
};

TEST_F(YFilePathTest, AbsolutePathsUseSlashesAndDropOneTrailingSlash) {
  // Backslashes turn into slashes first, then one trailing slash goes: "C:\" becomes "C:/" and
  // then "C:". The root "/" ends up empty by the same rule. Drive and server names count as
  // absolute here, so the current folder is not put in front of them.
  const std::vector<PathCase> cases = {
      {"", nullptr, ""},
      {"/home/me/", nullptr, "/home/me"},
      {"/", nullptr, ""},
      {"C:\\p\\", nullptr, "C:/p"},
      {"C:\\Users\\Me\\", nullptr, "C:/Users/Me"},
      {"C:\\", nullptr, "C:"},
      {"\\\\server\\share\\x", nullptr, "//server/share/x"},
      {"//server/share", nullptr, "//server/share"},
      {"/a//b/../c/./d", nullptr, "/a//b/../c/./d"},  // nothing is normalised
      {"/a/b//", nullptr, "/a/b/"},                   // only one trailing '/' goes
  };
  for (const PathCase& c : cases) EXPECT_EQ(YFile::GetAbsolutePath(Text(c.first)).ToUTF8(), c.expected) << c.first;
}

TEST_F(YFilePathTest, RelativePathsStartInTheCurrentFolder) {
  MakeFolder("data");
  std::filesystem::current_path(Path("data"));
  EXPECT_EQ(YFile::GetAbsolutePath(Text("sub\\file.txt")).ToUTF8(), Path("data/sub/file.txt"));
  EXPECT_EQ(YFile::GetAbsolutePath(Text("x/")).ToUTF8(), Path("data/x"));
}

TEST_F(YFilePathTest, CombinePathJoinsWithOneSlashAndAppliesLeadingParents) {
  // Each leading ".." of the second path takes one part off the first: "C:/a/b" with "../../c"
  // loses b and a and gives "C:/c". A ".." with nothing left to take stays, so "/a/b/c" with four
  // parents gives "/../x", and a ".." in the first path is not cancelled either. Only '/' counts
  // as a separator at the joint, which is why "C:/a\" keeps its backslash and still gets a slash.
  const std::vector<PathCase> cases = {
      {"C:/a", "b", "C:/a/b"},      {"C:/a/", "/b", "C:/a/b"},    {"C:/a/b", "../c", "C:/a/c"},
      {"C:/a/b", "../../c", "C:/c"}, {"C:/a", "..", "C:/"},        {"C:", "../x", "x"},
      {"..", "../c", "../../c"},     {"../x", "../c", "../c"},      {"a", "../c", "c"},
      {"C:/a", "", "C:/a"},          {"/", "x", "x"},               {"C:/a\\", "b", "C:/a\\/b"},
      {"", "name", "name"},          {"\\", "name", "name"},        {"/d", "/", "/d"},
      {"/d", "\\x", "/d/\\x"},       {"/a/b/c", "../../../../x", "/../x"}, {"/home/me", "presets", "/home/me/presets"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(YFile::CombinePath(Text(c.first), Text(c.second)).ToUTF8(), c.expected) << c.first << " + " << c.second;
  }
}

TEST_F(YFilePathTest, NameWithoutExtensionAndReplaceExtension) {
  // Only the last dot of the last part counts: "archive.tar.gz" loses just "gz", and the dot in
  // the folder "p.d" is ignored. A name that is all extension, such as ".cfg", leaves an empty
  // string.
  const std::vector<PathCase> names = {
      {"C:/p/Corvane.dll", nullptr, "Corvane"}, {"C:/p/archive.tar.gz", nullptr, "archive.tar"},
      {"C:/p.d/name", nullptr, "name"},         {"/etc/.cfg", nullptr, ""},
  };
  for (const PathCase& c : names) EXPECT_EQ(YFile::GetNameWithoutExtension(Text(c.first)).ToUTF8(), c.expected) << c.first;

  // A backslash takes precedence as the separator, so in "C:\p.d/name" the last part is "p.d/name"
  // and everything from its dot on is replaced, giving "C:\p.yrf". The dot is written even for an
  // empty extension: "plain" becomes "plain.".
  const std::vector<PathCase> replaced = {
      {"C:/p/Corvane.dll", "yrf", "C:/p/Corvane.yrf"}, {"C:/p/Corvane", "yrf", "C:/p/Corvane.yrf"},
      {"C:/p.d/name", "yrf", "C:/p.d/name.yrf"},       {"C:\\p.d/name", "yrf", "C:\\p.yrf"},
      {"name.", "xml", "name.xml"},                    {"plain", "", "plain."},
  };
  for (const PathCase& c : replaced) {
    EXPECT_EQ(YFile::ReplaceExtension(Text(c.first), Text(c.second)).ToUTF8(), c.expected) << c.first;
  }
  EXPECT_EQ(YFile::GetSiblingPath(Text("/a/b/c.txt"), Text("d.txt")).ToUTF8(), "/a/b/d.txt");
}

TEST_F(YFilePathTest, ExistsKnowsFilesFoldersAndLinksButNoRelativeNames) {
  MakeFile("file");
  MakeFolder("folder");
  std::filesystem::create_symlink(Path("missing"), Path("dangling"));
  // Moves to where "file" lies, so that the relative lookup at the end would succeed if it were
  // resolved against the current folder.
  std::filesystem::current_path(Path(""));
  EXPECT_TRUE(YFile::Exists(YString()));
  EXPECT_TRUE(YFile::Exists(Name("file")));
  EXPECT_TRUE(YFile::Exists(Name("folder")));
  // The link itself counts, even though its target is missing.
  EXPECT_TRUE(YFile::Exists(Name("dangling")));
  EXPECT_FALSE(YFile::Exists(Name("missing")));
  EXPECT_FALSE(YFile::Exists(Text("file")));  // relative: never looked up below the current folder
}

TEST_F(YFilePathTest, CreatePathMakesEveryMissingLevel) {
  // Only the temporary folder exists at this point, so one call has to make three levels.
  YFile::CreatePath(Name("a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/c")));
  YFile::CreatePath(Name("a/b/c"));  // already there
  YFile::CreatePath(Name("a/b/d/"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/d")));
}

TEST_F(YFilePathTest, CreatePathThroughAFileThrowsForThatPrefix) {
  MakeFile("file");
  // The message names the level that failed, "file", and not the whole path that was asked for.
  // Nothing below that level is attempted.
  ExpectThrows([&] { YFile::CreatePath(Name("file/sub/deeper")); },
               "Could not create path \"" + Path("file") + "\". File exists", 0);
  EXPECT_FALSE(Has("file/sub"));
}

TEST_F(YFilePathTest, CreatePathNeverCreatesRelativeOrDriveNamesUnderTheCurrentFolder) {
  // The current folder is the empty temporary one, so a folder wrongly made from "x/y" or "C:/x"
  // would show up in the final check.
  std::filesystem::current_path(Path(""));
  for (const char* path : {"x/y", "C:/x"}) {
    // Only the fact that something is thrown is checked, not the wording.
    EXPECT_NE(core_test::ThrownMessage([&] { YFile::CreatePath(Text(path)); }), "<no exception>") << path;
  }
  EXPECT_TRUE(std::filesystem::is_empty(Path("")));
}

TEST_F(YFilePathTest, ThreadsCreatingTheSamePathAtOnceAllSucceed) {
  // Asking for the private temporary folder also creates it, so the threads below compete for that
  // folder as well as for their common path.
  YFile::SpecialFolderTable table;
  table.entries[YFile::kFolderUserData] = Name("user");
  table.entries[YFile::kFolderPrivateTemp] = Name("user/!temp");
  YFile::OverrideSpecialFolders(&table);
  for (int round = 0; round < 10; ++round) {
    // Every round needs a new path, because threads can only collide while the levels are still
    // missing. Round 0 uses "r0/a/b/c/d", five levels to fight over.
    const YString path = Name("r" + std::to_string(round) + "/a/b/c/d");
    std::atomic<int> failures{0};
    YProgressWatchdog watchdog("one path made by several threads", 8, "thread");
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        // An exception that leaves a thread function ends the whole process, so a YException is
        // counted here and reported after the join.
        try {
          YFile::CreatePath(path);
          if (!YFile::GetSpecialFolder(YFile::kFolderPrivateTemp).ToUTF8().ends_with("/user/!temp")) ++failures;
        } catch (const YException&) {
          ++failures;
        }
        watchdog.Done(t);
      });
    }
    // Joining inside the round keeps path, failures and watchdog alive for as long as the threads
    // hold references to them.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(YFile::IsDirectory(path));
  }
}

TEST_F(YFilePathTest, CopyRecursiveCopiesTreesAndDoesNotFollowALinkBackUp) {
  MakeFolder("src");
  MakeFolder("src/sub");
  MakeFile("src/a.txt", "alpha");
  MakeFile("src/sub/b.txt", "beta");
  // The link points back at its own ancestor. Following it would lead through src/sub/up/sub/up
  // and so on without end.
  std::filesystem::create_directory_symlink(Path("src"), Path("src/sub/up"));
  // Neither "dst" nor "dst/copy" exists yet, so the copy has to make the parents of its target
  // too.
  YFile::CopyRecursive(Name("src"), Name("dst/copy"));
  EXPECT_EQ(Content("dst/copy/a.txt"), "alpha");
  EXPECT_EQ(Content("dst/copy/sub/b.txt"), "beta");
  EXPECT_FALSE(Has("dst/copy/sub/up/a.txt"));

  YFile::CopyRecursive(Name("src/a.txt"), Name("single.txt"));
  EXPECT_EQ(Content("single.txt"), "alpha");
  // A target inside its own source is not copied into itself again and again.
  YFile::CopyRecursive(Name("src"), Name("src/sub/inner"));
  EXPECT_EQ(Content("src/sub/inner/a.txt"), "alpha");
  // One nested "inner" is tolerated; what must not appear is a further level of the tree inside
  // it.
  EXPECT_FALSE(Has("src/sub/inner/sub/inner/sub"));
}

TEST_F(YFilePathTest, SpecialFoldersComeFromTheWholeTableOverride) {
  YFile::SpecialFolderTable table;
  // Every entry gets its own name, so a mixed-up index shows at once.
  for (int32_t i = 0; i < YFile::kSpecialFolderCount; ++i) table.entries[i] = Name("folder" + std::to_string(i));
  YFile::OverrideSpecialFolders(&table);
  table.entries[4] = YString();  // the override is a copy
  for (int32_t i = 0; i < YFile::kSpecialFolderCount; ++i) {
    EXPECT_EQ(YFile::GetSpecialFolder(i).ToUTF8(), Path("folder" + std::to_string(i)));
  }
  // Entry 21 is the private temporary folder and was created by the loop above. Entry 20 was asked
  // for in the same loop, but asking only returned its name.
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder21")));  // made when asked for
  EXPECT_FALSE(Has("folder20"));
  for (int32_t index : {-1, 22, 1000}) EXPECT_TRUE(YFile::GetSpecialFolder(index).IsEmpty()) << index;
}

TEST_F(YFilePathTest, SpecialFoldersAreReadFromTheHomeAndUserDirs) {
  // Each line of the file tests one reading rule: $HOME is expanded, a trailing slash is dropped,
  // an escaped quote is unescaped, a relative folder is ignored, a byte that is not UTF-8 is kept,
  // and a folder may be the home itself.
  MakeFolder("home");
  MakeFolder("home/.config");
  MakeFile("home/.config/user-dirs.dirs",
           "# written by xdg-user-dirs-update\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n"
           "XDG_DESKTOP_DIR=\"" + Path("elsewhere/Desk") + "/\"\n"
           "XDG_DOWNLOAD_DIR=\"$HOME/Down\\\"loads\"\n"
           "XDG_MUSIC_DIR=\"relative/Music\"\n"
           "XDG_VIDEOS_DIR=\"$HOME/Vid\xE9os\"\n"
           "XDG_PICTURES_DIR=\"$HOME\"\n");
  // Hands over the home that holds the file just written, so the real home of the user running the
  // test plays no part.
  yplatform::SetUserFolderSources(Path("home"), std::string());
  const YFile::SpecialFolderTable table = YFile::ReadSpecialFolders();
  const char* temp = std::getenv("TMPDIR");
  // The same rule as in the fixture: a TMPDIR that is unset or not absolute gives way to /tmp.
  const std::string tempFolder = temp != nullptr && temp[0] == '/' ? std::string(temp) : "/tmp";
  const std::string home = Path("home");
  // The position in this list is the index of the special folder, so the order must match the
  // table. The temporary folder goes through GetAbsolutePath because TMPDIR may end in a slash.
  const std::vector<std::string> expected = {
      "/usr/local/share/Corvane Audio",
      home + "/.local/share/Corvane Audio",
      home,
      home + "/My Docs",
      home + "/My Docs",
      "/opt",
      "/usr/local/lib",
      "/usr/local/share/applications",
      home + "/.local/share/applications",
      "/usr/local/share/applications",
      home + "/.local/share/applications",
      "",
      Path("elsewhere/Desk"),
      "",
      "/usr/local/share/Corvane Audio/LIB",
      "/usr/share/fonts",
      home + "/Down\"loads",
      home + "/Music",  // a relative folder in the file is not taken
      "",               // filled below: a byte that is not UTF-8
      home,
      YFile::GetAbsolutePath(Text(tempFolder)).ToUTF8(),
      home + "/.local/share/Corvane Audio/!temp",
  };
  for (int32_t i = 0; i < YFile::kSpecialFolderCount; ++i) {
    // Entry 18 holds a raw byte and is compared as system bytes below, not as UTF-8.
    if (i == 18) continue;
    EXPECT_EQ(table.entries[i].ToUTF8(), expected[i]) << "entry " << i;
  }
  // The raw byte survives the trip through the table back to the system.
  YByteBuffer bytes;
  ASSERT_TRUE(EncodeSystemPath(table.entries[18], bytes));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data())), home + "/Vid\xE9os");
  EXPECT_FALSE(Has("home/.local"));  // reading creates nothing
}

TEST_F(YFilePathTest, SpecialFoldersWithoutUserDirsAreTheUsualNamesBelowHome) {
  MakeFolder("home");
  // With no user-dirs file to read, each folder falls back to a fixed name below home.
  yplatform::SetUserFolderSources(Path("home"), Path("no-such-file"));
  const YFile::SpecialFolderTable table = YFile::ReadSpecialFolders();
  EXPECT_EQ(table.entries[YFile::kFolderDocuments].ToUTF8(), Path("home/Documents"));
  EXPECT_EQ(table.entries[YFile::kFolderDesktop].ToUTF8(), Path("home/Desktop"));
  EXPECT_EQ(table.entries[YFile::kFolderDownloads].ToUTF8(), Path("home/Downloads"));
  EXPECT_EQ(table.entries[YFile::kFolderPictures].ToUTF8(), Path("home/Pictures"));
  EXPECT_EQ(table.entries[YFile::kFolderVideos].ToUTF8(), Path("home/Videos"));
}

// ---- Names read back from the system ----

struct DecodeCase {
  std::string bytes;
  std::u16string units;
};

TEST(DecodeSystemPathTest, UndecodableBytesBecomeRawByteCharactersAndEveryNameRoundTrips) {
  // A byte that cannot be decoded becomes the character U+10FE00 plus its value, so 0xFF turns
  // into U+10FEFF. The sequence F4 8F BA 80 is valid UTF-8 for U+10FE80, which already stands for
  // the raw byte 0x80. Kept as one character it would be written back as a single byte, so its
  // four bytes are taken one by one.
  const std::vector<DecodeCase> cases = {
      {"plain.txt", u"plain.txt"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
      {"a\xFF" "b", u"a\U0010FEFF" "b"},               // a byte that starts nothing
      {"\xC3", u"\U0010FEC3"},                          // cut off at the end
      {"\xC3(", u"\U0010FEC3("},                        // broken by the next byte, which stays
      {"\xC0\xAF", u"\U0010FEC0\U0010FEAF"},            // overlong
      {"\xED\xA0\x80", u"\U0010FEED\U0010FEA0\U0010FE80"},  // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\U0010FEF4\U0010FE90\U0010FE80\U0010FE80"},  // beyond U+10FFFF
      // A well-formed character the encoder keeps for raw bytes is taken apart as well.
      {"\xF4\x8F\xBA\x80", u"\U0010FEF4\U0010FE8F\U0010FEBA\U0010FE80"},
      {"\xEF\xBB\xBFname", u"\uFEFFname"},              // a byte-order mark is part of the name
  };
  for (const DecodeCase& c : cases) {
    const YString name = DecodeSystemPath(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(name.ToU16(), c.units) << c.bytes;
    YByteBuffer back;
    ASSERT_TRUE(EncodeSystemPath(name, back));
    // The encoded path ends in a zero byte that Size() counts, hence the minus one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.Data()), back.Size() - 1), c.bytes);
  }
  // Every single byte, and a long name past the stack buffer.
  for (int b = 1; b < 256; ++b) {
    // Starts at 1, because a zero byte cannot occur in a system file name.
    const std::string one(1, static_cast<char>(b));
    YByteBuffer back;
    ASSERT_TRUE(EncodeSystemPath(DecodeSystemPath(one.data(), 1), back));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.Data()), back.Size() - 1), one) << b;
  }
  std::string longName;
  // Every second byte is undecodable and takes two UTF-16 units, so 3000 bytes grow to 1500 + 3000
  // = 4500 units.
  for (int i = 0; i < 3000; ++i) longName += static_cast<char>(i % 2 ? 0xFF : 'x');
  YByteBuffer back;
  ASSERT_TRUE(EncodeSystemPath(DecodeSystemPath(longName.data(), static_cast<int32_t>(longName.size())), back));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.Data()), back.Size() - 1), longName);
}

}  // namespace
