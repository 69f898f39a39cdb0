// Saving settings files over what is already on the disk: long names, permissions, symbolic links,
// what killed saves leave behind, and names the system cannot take.
#include "core/settings/YSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

using namespace settings_test;
namespace fs = std::filesystem;

namespace {

// A fresh folder for one test, removed afterwards.
class SaveFolder {
 public:
  SaveFolder() {
    path_ = fs::temp_directory_path() / ("ysettings-save-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~SaveFolder() { fs::remove_all(path_); }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // The sorted names in the folder (or in one of its subfolders).
  std::vector<std::string> Names(const std::string& sub = "") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sub.empty() ? path_ : path_ / sub)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

// A small tree that tells saves apart by its label.
class Tree : public YXMLItem {
 public:
  explicit Tree(const std::string& label, size_t padding = 0) : YXMLItem(YString("CorvaneState")) {
    SetAttribute(YHashedName(YString("label")), YVariant(YString::FromUTF8(label)));
    AppendSubitem(YString("padding")).SetValue(YVariant(YString::FromUTF8(std::string(padding, 'p'))));
  }
};

void Save(const std::string& path, const std::string& label) { Tree(label).SaveToFile(YString::FromUTF8(path), false); }

// Whether the file at path loads as the tree saved with label.
::testing::AssertionResult HoldsTree(const std::string& path, const std::string& label) {
  YXMLItem back;
  try {
    if (!back.LoadFromFile(YString::FromUTF8(path)).IsComplete()) return ::testing::AssertionFailure() << path << " holds no tree";
  } catch (const YException& e) {
    return ::testing::AssertionFailure() << path << ": " << MessageOf(e);
  }
  if (back.Compare(Tree(label)) != 0) return ::testing::AssertionFailure() << path << " holds another tree";
  return ::testing::AssertionSuccess();
}

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

// Saves path in a child process that the system kills once the file it writes passes 4 KiB, as
// a crash or a kill would stop a save half-way. Returns the names the save left in folder.
std::vector<std::string> KillSaveHalfWay(const SaveFolder& folder, const std::string& path) {
  const std::vector<std::string> before = folder.Names();
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    const rlimit smallFiles{4096, 4096};
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_FSIZE, &smallFiles);
    std::signal(SIGXFSZ, SIG_DFL);
    try {
      Tree("killed", 100000).SaveToFile(YString::FromUTF8(path), false);
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  std::vector<std::string> left;
  for (const std::string& name : folder.Names()) {
    if (std::find(before.begin(), before.end(), name) == before.end()) left.push_back(name);
  }
  return left;
}

}  // namespace

TEST(YSettingsFileTest, SavesEveryNameTheSystemAccepts) {
  SaveFolder folder;
  std::string twoByteName;
  for (int i = 0; i < 127; ++i) twoByteName += "\xC3\xA9";
  // Built by appending: g++ 12 raises a false -Wrestrict on "literal" + std::string at -O3.
  std::string dotName(".");
  dotName.append(254, 'd');
  const std::string names[] = {
      "a", std::string(241, 'n'), std::string(242, 'n'), std::string(250, 'n'), std::string(255, 'n'),
      dotName, twoByteName + "x",  // 255 bytes in 128 characters
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    const std::string path = folder.File(name);
    Save(path, "first");
    Save(path, "second");
    EXPECT_TRUE(HoldsTree(path, "second"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
    fs::remove(path);
  }
  // One byte more is refused by the system itself, and said so.
  const YException e = CatchYException([&] { Save(folder.File(std::string(256, 'n')), "x"); });
  EXPECT_EQ(e.GetCode(), kErrorOpenFailed);
  EXPECT_NE(MessageOf(e).find("File name too long"), std::string::npos) << MessageOf(e);
  EXPECT_TRUE(folder.Names().empty());
}

TEST(YSettingsFileTest, ReplacedFilesKeepTheirPermissionsAndOwner) {
  SaveFolder folder;
  const std::string path = folder.File("state.xml");
  // The set-id bits are cleared when a file changes owner, so they show the order of the steps.
  for (const mode_t mode : {0600, 0640, 0444, 0755, 04750, 02755}) {
    SCOPED_TRACE(mode);
    WriteWholeFile(path, "old");
    // Only a privileged process may give a file away; elsewhere the owner stays the tester.
    const bool givenAway = chown(path.c_str(), 4321, 8765) == 0;
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    const struct stat old = StatusOf(path);
    Save(path, "new");
    EXPECT_TRUE(HoldsTree(path, "new"));
    const struct stat now = StatusOf(path);
    EXPECT_EQ(now.st_mode & 07777, mode);
    EXPECT_NE(now.st_ino, old.st_ino);  // replaced, not rewritten in place
    if (givenAway) {
      EXPECT_EQ(now.st_uid, 4321u);
      EXPECT_EQ(now.st_gid, 8765u);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"state.xml"});
  }
  // A new file gets what the file-creation mask leaves of read-write for all.
  const mode_t mask = umask(022);
  umask(mask);
  const std::string fresh = folder.File("fresh.xml");
  Save(fresh, "new");
  EXPECT_EQ(StatusOf(fresh).st_mode & 07777, 0666 & ~mask);
}

TEST(YSettingsFileTest, SavingThroughLinksReplacesTheFileTheyName) {
  SaveFolder folder;
  fs::create_directories(folder.File("real"));
  fs::create_directories(folder.File("links"));
  const std::string real = folder.File("real/state.xml");
  WriteWholeFile(real, "old");
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  // A relative link counts from its own folder, not the current one; the chain mixes both kinds.
  fs::create_symlink("../real/state.xml", folder.File("links/one"));
  fs::create_symlink(folder.File("links/one"), folder.File("two"));

  Save(folder.File("two"), "through links");
  EXPECT_TRUE(HoldsTree(real, "through links"));
  EXPECT_EQ(fs::read_symlink(folder.File("two")).string(), folder.File("links/one"));
  EXPECT_EQ(fs::read_symlink(folder.File("links/one")).string(), "../real/state.xml");
  EXPECT_EQ(StatusOf(real).st_mode & 07777, 0600u);
  EXPECT_EQ(folder.Names("real"), std::vector<std::string>{"state.xml"});
  EXPECT_EQ(folder.Names("links"), std::vector<std::string>{"one"});

  // A dangling link gets its file.
  fs::create_symlink("real/new.xml", folder.File("dangling"));
  Save(folder.File("dangling"), "created");
  EXPECT_TRUE(fs::is_symlink(folder.File("dangling")));
  EXPECT_TRUE(HoldsTree(folder.File("real/new.xml"), "created"));

  // A loop of links names no file: the save fails and the links stay.
  fs::create_symlink("loopB", folder.File("loopA"));
  fs::create_symlink("loopA", folder.File("loopB"));
  const YException e = CatchYException([&] { Save(folder.File("loopA"), "x"); });
  EXPECT_EQ(e.GetCode(), kErrorOpenFailed);
  EXPECT_NE(MessageOf(e).find("Too many levels of symbolic links"), std::string::npos) << MessageOf(e);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dangling", "links", "loopA", "loopB", "real", "two"}));
  EXPECT_EQ(folder.Names("real"), (std::vector<std::string>{"new.xml", "state.xml"}));
}

TEST(YSettingsFileTest, TheNextSaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
  SaveFolder folder;
  const std::string state = folder.File("state.xml");
  const std::string otherName(255, 'o');
  const std::string other = folder.File(otherName);
  Save(state, "kept");
  Save(other, "kept");

  const std::vector<std::string> stateLeft = KillSaveHalfWay(folder, state);
  const std::vector<std::string> otherLeft = KillSaveHalfWay(folder, other);
  ASSERT_EQ(stateLeft.size(), 1u);
  ASSERT_EQ(otherLeft.size(), 1u);
  // The killed saves left the files whole; what they left is hidden, recognisable and as short
  // for a 255-byte name as for a short one.
  EXPECT_TRUE(HoldsTree(state, "kept"));
  EXPECT_TRUE(HoldsTree(other, "kept"));
  for (const std::string& left : {stateLeft[0], otherLeft[0]}) {
    EXPECT_EQ(left.size(), 31u) << left;
    EXPECT_EQ(left[0], '.') << left;
    EXPECT_TRUE(left.ends_with(".ytmp")) << left;
  }
  const std::string statePrefix = stateLeft[0].substr(0, 10);
  EXPECT_NE(statePrefix, otherLeft[0].substr(0, 10));

  // Files that are not what a save of state.xml leaves, or that someone is still using: all stay.
  const std::string inUse = statePrefix + "00000001ffffffff.ytmp";
  const std::vector<std::string> decoys = {
      "state.xml.123-0.tmp", ".zzzzzzzz.0000000000000000.ytmp", statePrefix + "0.ytmp",
      statePrefix + "0000000000000000.ytmp.bak", statePrefix + "00000000000000AB.ytmp"};
  for (const std::string& name : decoys) WriteWholeFile(folder.File(name), "someone's");
  WriteWholeFile(folder.File("victim"), "someone's");
  fs::create_symlink("victim", folder.File(statePrefix + "0000000000000001.ytmp"));
  fs::create_directory(folder.File(statePrefix + "0000000000000002.ytmp"));
  WriteWholeFile(folder.File(inUse), "being written");
  const int lock = open(folder.File(inUse).c_str(), O_RDONLY);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);

  Save(state, "saved");
  EXPECT_TRUE(HoldsTree(state, "saved"));
  std::vector<std::string> expected = decoys;
  expected.insert(expected.end(), {"state.xml", "victim", otherName, otherLeft[0], inUse,
                                   statePrefix + "0000000000000001.ytmp", statePrefix + "0000000000000002.ytmp"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Names(), expected);
  EXPECT_EQ(fs::read_symlink(folder.File(statePrefix + "0000000000000001.ytmp")).string(), "victim");
  for (const std::string& name : decoys) EXPECT_EQ(ReadWholeFile(folder.File(name)), "someone's") << name;

  // Once nobody writes it any more, it is a leftover like the others.
  close(lock);
  Save(state, "again");
  Save(other, "saved");
  EXPECT_TRUE(HoldsTree(other, "saved"));
  expected.erase(std::remove_if(expected.begin(), expected.end(),
                                [&](const std::string& name) { return name == inUse || name == otherLeft[0]; }),
                 expected.end());
  EXPECT_EQ(folder.Names(), expected);
}

TEST(YSettingsFileTest, NamesTheSystemCannotTakeAreReportedAsInvalid) {
  SaveFolder folder;
  const std::u16string base = YString::FromUTF8(folder.File("")).ToU16();
  const struct {
    std::u16string name;
    const char* shown;
  } cases[] = {
      {std::u16string(u"a\0b", 3), "a\\u0000b"},
      {u"end\xD83D", "end\\uD83D"},
      {u"\xDE00start", "\\uDE00start"},
      {u"\xD83Dz", "\\uD83Dz"},
      {std::u16string(u"\xD83D\xDE00.xml\0", 7), "\xF0\x9F\x98\x80.xml\\u0000"},  // a whole pair stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::u16string full = base + c.name;
    const YException e = CatchYException([&] { Tree("x").SaveToFile(YString::FromUnits(full), false); });
    EXPECT_EQ(MessageOf(e), "Invalid file name \"" + folder.File("") + c.shown +
                                "\": file names cannot hold U+0000 or unpaired surrogates.");
    EXPECT_EQ(e.GetCode(), kErrorOpenFailed);
  }
  EXPECT_TRUE(folder.Names().empty());
  ExpectThrows([] { Tree("x").SaveToFile(YString(), false); },
               "Empty filename cannot be created. This is an internal error.", kErrorGeneral);
}
