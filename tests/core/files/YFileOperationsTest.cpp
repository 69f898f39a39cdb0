/*
 * Runs the file operations against a real temporary folder: deleting, creating, renaming, copying,
 * removing whole trees and starting programs. Failures are checked by their full message, which
 * names the paths and the system's reason, and mostly also by what is left on disk. The fixture
 * swaps the desktop opener for RecordOpen before each test and puts the former one back
 * afterwards. Tests read the recorded targets from gOpened, and set its result to make the opener
 * succeed or fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "YFileOperationsTestSupport.h"
#include "core/YCoreTestSupport.h"
#include "core/files/YFile.h"
#include "core/streams/YFileStream.h"
#include "platform/YPlatformFileSystem.h"
#include "platform/YPlatformProcess.h"

namespace {

using core_test::ExpectThrows;
using core_test::Utf8;

// Records what reaches the desktop's opener instead of starting it.
struct OpenerRecord {
  std::vector<std::string> targets;
  // What RecordOpen returns. A test sets it before the call: -1 plays a failed opener, other
  // values are passed on as an exit code when the caller waits.
  int32_t result = 0;
};
// Global because the opener is a plain function without a context argument; SetUp resets it so
// that no test sees the targets of another.
OpenerRecord gOpened;

int32_t RecordOpen(const char* target, const char* /*workingDirectory*/, bool /*wait*/) {
  gOpened.targets.emplace_back(target);
  return gOpened.result;
}

// Every test works in its own folder; what reaches the desktop opener is recorded, never started.
class YFileOperationsTest : public core_test::YTemporaryFolderTest {
 protected:
  void SetUp() override {
    core_test::YTemporaryFolderTest::SetUp();
    gOpened = OpenerRecord();
    // The former opener is kept and put back in TearDown, so the replacement does not outlast the
    // test.
    previous_ = yplatform::SetDesktopOpenerForTest(&RecordOpen);
  }
  void TearDown() override {
    yplatform::SetDesktopOpenerForTest(previous_);
    core_test::YTemporaryFolderTest::TearDown();
  }
  yplatform::DesktopOpener previous_ = nullptr;
};

// Whether any process (zombies included) has this process as its parent.
bool HasChildProcess() {
  const std::string parent = std::to_string(getpid());
  // Reads the parent of every process from /proc, which exists on Linux. Entries that are no
  // process, or whose process ends between the listing and the read, give no line and are skipped.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...: the name may hold blanks, so read after the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    // With '12 (a) b) S 7' the text after the last ')' is ' S 7', so state becomes 'S' and ppid
    // '7'. Reading from the start would break on the blank or bracket in the name.
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    std::string ppid;
    fields >> state >> ppid;
    if (ppid == parent) return true;
  }
  return false;
}

YStringArray Arguments(const std::vector<std::string>& items) {
  YStringArray array;
  for (const std::string& item : items) array.Add(YString::FromUTF8(item));
  return array;
}

TEST_F(YFileOperationsTest, DeleteRemovesReadOnlyFilesButNoFolders) {
  MakeFile("locked", "x");
  // Read-only for everyone. On Linux removing a name depends on the folder's permissions, not the
  // file's, so the delete is expected to work.
  ASSERT_EQ(chmod(Path("locked").c_str(), 0444), 0);
  YFile::Delete(Name("locked"));
  EXPECT_FALSE(Has("locked"));

  MakeFolder("sub");
  // Delete refuses a folder even when it is empty; RemoveDirectory is the call for that.
  ExpectThrows([&] { YFile::Delete(Name("sub")); }, "Could not delete file \"" + Path("sub") + "\". Is a directory", 0);
  ExpectThrows([&] { YFile::Delete(Name("missing")); },
               "Could not delete file \"" + Path("missing") + "\". No such file or directory", 0);
  EXPECT_TRUE(Has("sub"));
}

TEST_F(YFileOperationsTest, RemoveDirectoryTakesOnlyEmptyFolders) {
  MakeFolder("full");
  MakeFile("full/a");
  // The failed call must leave the contents alone; once the file is deleted, the same call
  // succeeds.
  ExpectThrows([&] { YFile::RemoveDirectory(Name("full")); },
               "Could not remove directory \"" + Path("full") + "\". Directory not empty", 0);
  EXPECT_TRUE(Has("full/a"));
  YFile::Delete(Name("full/a"));
  YFile::RemoveDirectory(Name("full"));
  EXPECT_FALSE(Has("full"));
}

TEST_F(YFileOperationsTest, CreateDirectoryMakesTheLastLevelOnly) {
  MakeFolder("existing");
  MakeFile("existing/keep");
  // An existing folder, the empty path and a bare drive name are no errors: there is nothing to
  // create, so the call returns quietly.
  for (const YString& nothingToDo : {Name("existing"), YString(), YString("Q:")}) YFile::CreateDirectory(nothingToDo);
  EXPECT_TRUE(Has("existing/keep"));

  YFile::CreateDirectory(Name("new"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("new")));
  // The parent is missing and is not created along the way; a caller that needs several levels has
  // to make them one by one.
  ExpectThrows([&] { YFile::CreateDirectory(Name("missing/child")); },
               "Could not create path \"" + Path("missing/child") + "\". No such file or directory", 0);
  MakeFile("file");
  // An existing name is accepted just when it is a folder; a file in its place is an error.
  ExpectThrows([&] { YFile::CreateDirectory(Name("file")); }, "Could not create path \"" + Path("file") + "\". File exists", 0);
}

TEST_F(YFileOperationsTest, WindowsMadePathsAreNeverCreatedUnderTheCurrentFolder) {
  const std::filesystem::path current = std::filesystem::current_path();
  // Makes the test folder the current one, so that a path wrongly taken as relative would create
  // something there, where the emptiness check at the end finds it.
  std::filesystem::current_path(dir_);
  ExpectThrows([] { YFile::CreateDirectory(YString("C:/x")); }, "Could not create path \"C:/x\". No such file or directory", 0);
  ExpectThrows([] { YFile::CreateDirectory(YString("relative")); },
               "Could not create path \"relative\". No such file or directory", 0);
  // The current folder belongs to the whole process, so it is put back before the test goes on.
  std::filesystem::current_path(current);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(YFileOperationsTest, RenameNeverReplacesAndTreatsCaseAsDifferent) {
  MakeFile("a", "first");
  MakeFile("b", "second");
  // Renaming a file to its own name does nothing, although the target exists; the check against
  // replacing must not refuse it.
  YFile::Rename(Name("a"), Name("a"));
  EXPECT_EQ(Content("a"), "first");

  ExpectThrows([&] { YFile::Rename(Name("a"), Name("b")); },
               "Could not rename file \"" + Path("a") + "\" to \"" + Path("b") + "\". File exists", 0);
  EXPECT_EQ(Content("a"), "first");
  EXPECT_EQ(Content("b"), "second");

  // 'a' and 'A' are two names here, so this is a real rename and the old spelling is gone
  // afterwards.
  YFile::Rename(Name("a"), Name("A"));
  EXPECT_FALSE(Has("a"));
  EXPECT_EQ(Content("A"), "first");

  MakeFolder("dir");
  MakeFile("dir/inside", "x");
  YFile::Rename(Name("dir"), Name("moved"));
  EXPECT_EQ(Content("moved/inside"), "x");
  MakeFolder("occupied");
  // The target folder is empty, which the system's plain rename would replace silently, so the
  // refusal has to come from an explicit check.
  ExpectThrows([&] { YFile::Rename(Name("moved"), Name("occupied")); },
               "Could not rename file \"" + Path("moved") + "\" to \"" + Path("occupied") + "\". File exists", 0);
  ExpectThrows([&] { YFile::Rename(Name("gone"), Name("c")); },
               "Could not rename file \"" + Path("gone") + "\" to \"" + Path("c") + "\". No such file or directory", 0);
}

TEST_F(YFileOperationsTest, NamesThatAreNotUtf8AreRenamedAndDeleted) {
  MakeFile("raw\xFF", "bytes");
  // The name is decoded from raw bytes because FromUTF8 expects valid UTF-8. The number is the
  // length in bytes: the slash, 'raw' and 0xFF make 5.
  const YString raw = YString::FromUTF8(Path("")).Append(DecodeSystemPath("/raw\xFF", 5));
  EXPECT_EQ(YFile::GetSize(raw), 5);
  const YString moved = YString::FromUTF8(Path("")).Append(DecodeSystemPath("/m\xFE\xFF", 4));
  YFile::Rename(raw, moved);
  EXPECT_EQ(Content("m\xFE\xFF"), "bytes");
  YFile::Delete(moved);
  EXPECT_FALSE(Has("m\xFE\xFF"));
}

TEST_F(YFileOperationsTest, CopyCopiesEveryByteAndReplacesTheTarget) {
  struct Case {
    const char* name;
    size_t size;
  };
  for (const Case c : {Case{"empty", 0}, Case{"one-chunk", 65536}, Case{"odd", 3 * 65536 + 7}}) {
    std::string bytes(c.size, '\0');
    // The first term repeats every 256 bytes, so all 65,536-byte chunks would look alike without
    // the second. That one adds the chunk's number: byte 0 is 0, byte 65536 is 1. A chunk copied
    // twice or in the wrong order therefore shows.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 65536);
    MakeFile(c.name, bytes);
    MakeFile(std::string(c.name) + ".copy", std::string(70000, 'z'));  // longer than any source
    YFile::Copy(Name(c.name), Name(std::string(c.name) + ".copy"));
    EXPECT_EQ(Content(std::string(c.name) + ".copy"), bytes) << c.name;
  }
  // Onto itself, under its own name or another, the file stays as it was.
  std::filesystem::create_symlink(Path("odd"), Path("odd-link"));
  const std::string odd = Content("odd");
  YFile::Copy(Name("odd"), Name("odd"));
  // The names differ but the file is the same, so comparing paths is not enough. Opening the
  // target for writing would empty the source before it was read.
  YFile::Copy(Name("odd"), Name("odd-link"));
  EXPECT_EQ(Content("odd"), odd);

  EXPECT_THROW(YFile::Copy(Name("missing"), Name("target")), YException);
  // A target that cannot take the bytes (a full disk; here a size limit) fails the copy instead of
  // leaving a short file behind silently.
  {
    // Written before the limit applies; afterwards the 100 bytes of the source could not be stored
    // either.
    MakeFile("small", std::string(100, 's'));
    const core_test::YFileSizeLimit limit(16);
    EXPECT_THROW(YFile::Copy(Name("small"), Name("short")), YException);
  }
  // The missing source was noticed before the target was created, so no empty file is left over
  // from that call.
  EXPECT_FALSE(Has("target"));
}

TEST_F(YFileOperationsTest, DeleteRecursiveEmptiesTheTreeBottomUp) {
  MakeFolder("top");
  MakeFolder("top/a");
  MakeFolder("top/a/b");
  MakeFile("top/a/b/deep", "x");
  MakeFile("top/a/file");
  MakeFile("top/.hidden");
  MakeFile("single", "x");
  // A folder can be removed once it is empty, so the tree has to go from the innermost file
  // upwards, hidden files included.
  YFile::DeleteRecursive(Name("top"));
  EXPECT_FALSE(Has("top"));
  YFile::DeleteRecursive(Name("single"));
  EXPECT_FALSE(Has("single"));
}

TEST_F(YFileOperationsTest, DeleteRecursiveRemovesLinksNotTheirTargets) {
  MakeFolder("outside");
  MakeFile("outside/precious", "keep");
  MakeFolder("tree");
  std::filesystem::create_directory_symlink(Path("outside"), Path("tree/link"));
  // A link back to the tree being deleted: following it would lead into the same folders again, so
  // it has to be removed as a link.
  std::filesystem::create_directory_symlink(Path("tree"), Path("tree/loop"));
  std::filesystem::create_directory_symlink(Path("outside"), Path("top-link"));
  YFile::DeleteRecursive(Name("tree"));
  EXPECT_FALSE(Has("tree"));
  // The same holds when the path given is itself a link: the link goes, and the folder behind it
  // keeps its file.
  YFile::DeleteRecursive(Name("top-link"));
  EXPECT_FALSE(Has("top-link"));
  EXPECT_EQ(Content("outside/precious"), "keep");
}

TEST_F(YFileOperationsTest, DeleteRecursiveRefusesTheTopLevelAndTheRoot) {
  // Only the two plain names go through the walk: a broken guard must not get to delete anything.
  for (const std::string& top : {std::string(), std::string("/")}) {
    ExpectThrows([&] { YFile::DeleteRecursive(YString::FromUTF8(top)); },
                 std::string("Could not remove directory \"") + top + "\". Operation not permitted", 0);
  }
  // The root under other names is recognised as well; a link to it is not the root itself.
  std::string rootByName = std::filesystem::canonical(dir_).string();
  // Appends one '/..' for each slash in the resolved path: '/tmp/x' has two and becomes
  // '/tmp/x/../..', which is the root. The resolved path holds no links, so each step goes up
  // exactly one level.
  for (const char c : std::filesystem::canonical(dir_).string()) {
    if (c == '/') rootByName += "/..";
  }
  std::filesystem::create_directory_symlink("/", Path("link"));
  for (const std::string& root : {std::string("/"), std::string("//"), std::string("/.."), rootByName}) {
    // Just asks the question these names raise; nothing is deleted through them.
    EXPECT_TRUE(yplatform::IsRootDirectory(root.c_str())) << root;
  }
  EXPECT_FALSE(yplatform::IsRootDirectory(dir_.c_str()));
  EXPECT_FALSE(yplatform::IsRootDirectory(Path("link").c_str()));
}

TEST_F(YFileOperationsTest, WaitingReturnsTheExitCodeAndTheWorkingFolderIsTheChilds) {
  const std::filesystem::path current = std::filesystem::current_path();
  // After '-c' and the script, 'sh' becomes $0 and 'a b  c' becomes $1. The double blank must
  // survive, which shows that arguments are passed one by one and not joined and split again.
  const YStringArray arguments = Arguments({"-c", "pwd > where; printf %s \"$1\" > argument; exit 7", "sh", "a b  c"});
  EXPECT_EQ(YFile::Execute(YString("sh"), &arguments, Name(""), true, false), 7);
  EXPECT_EQ(std::filesystem::current_path(), current);
  // Compared with the resolved path, because the temporary folder itself may be reached through a
  // link, which pwd need not show.
  EXPECT_EQ(Content("where"), std::filesystem::canonical(dir_).string() + "\n");
  EXPECT_EQ(Content("argument"), "a b  c");
  EXPECT_TRUE(gOpened.targets.empty());
}

// A child nobody waits for is reaped on a thread of its own, so none is left as a zombie.
TEST_F(YFileOperationsTest, NoWaitChildrenAreReapedOnAThread) {
  const YStringArray quick = Arguments({"-c", "exit 3"});
  // Without waiting the result is 0 for a child that was started; its exit code 3 does not reach
  // the caller.
  EXPECT_EQ(YFile::Execute(YString("/bin/sh"), &quick, YString(), false, false), 0);
  // Bounded so that a lost child fails the test instead of hanging it.
  bool childLeft = true;
  // At most 1,000 rounds of 10 ms, about ten seconds, and the loop ends as soon as no child is
  // left.
  for (int attempt = 0; attempt < 1000 && childLeft; ++attempt) {
    childLeft = HasChildProcess();
    if (childLeft) usleep(10000);
  }
  EXPECT_FALSE(childLeft);
}

TEST_F(YFileOperationsTest, WhatCannotBeStartedGoesToTheOpenerOnlyWhenItMayBeOpened) {
  MakeFile("document.txt", "text");
  // The file exists but lacks the execute permission, so it cannot be started and is handed to the
  // opener instead.
  YFile::Execute(Name("document.txt"), nullptr, YString(), false, false);  // not executable
  ExpectThrows([] { YFile::Execute(YString("no-such-program-here"), nullptr, YString(), false, false); },
               "Could not execute file \"no-such-program-here\". No such file or directory", 0);
  ExpectThrows([&] { YFile::Execute(Name("missing.txt"), nullptr, YString(), false, true); },
               "Could not execute file \"" + Path("missing.txt") + "\". No such file or directory", 0);
  // With the last argument true the name is meant to be opened, not run: 'sh' is not looked up as
  // a program and fails as a missing file.
  ExpectThrows([] { YFile::Execute(YString("sh"), nullptr, YString(), false, true); },
               "Could not execute file \"sh\". No such file or directory", 0);
  // One target from four calls: the three that threw never reached the opener.
  EXPECT_EQ(gOpened.targets, std::vector<std::string>{Path("document.txt")});

  gOpened.result = 4;
  // When the caller waits, the opener's result is the return value; a result of -1, as below,
  // becomes an exception instead.
  EXPECT_EQ(YFile::Execute(Name("document.txt"), nullptr, YString(), true, true), 4);
  gOpened.result = -1;
  EXPECT_THROW(YFile::Execute(YString("https://example.org/"), nullptr, YString(), false, true), YException);
}

TEST_F(YFileOperationsTest, WebAndMailAddressesGoOnlyToTheOpener) {
  YFile::ExecuteWWW(YString());
  YFile::ExecuteWWW(YString("sh"));                  // a program name is never started
  YFile::ExecuteWWW(YString("javascript:alert(1)"));  // nor handed over
  // The scheme is recognised in capitals too, and the address is passed on exactly as written.
  YFile::ExecuteWWW(YString("HTTPS://example.org/a?b=c"));
  // An empty subject leaves the whole '?subject=' part out.
  YFile::ExecuteMail(YString("me@example.org"), YString());
  // The subject is encoded byte by byte from its UTF-8 form: 'ü' becomes %C3%BC and the blank %20.
  // '&' and '?' are encoded as well, since they would otherwise be read as part of the address
  // syntax.
  YFile::ExecuteMail(YString("me@example.org"), YString::FromUTF8("Grüße & more?"));
  YFile::ExecuteMail(YString(), YString("Hi"));
  const std::vector<std::string> expected = {"HTTPS://example.org/a?b=c", "mailto:me@example.org",
                                             "mailto:me@example.org?subject=Gr%C3%BC%C3%9Fe%20%26%20more%3F",
                                             "mailto:?subject=Hi"};
  // Three web calls and three mail calls ran through the filter above, plus the empty one; just
  // the four listed targets arrive, in call order.
  EXPECT_EQ(gOpened.targets, expected);

  gOpened.result = -1;
  YFile::ExecuteWWW(YString("http://example.org/"));  // a failing opener stays silent
}

}  // namespace
