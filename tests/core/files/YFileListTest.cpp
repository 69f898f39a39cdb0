/*
 * Checks folder listing and walking on real files in a temporary folder, then the entry and item
 * types that describe one result. List collects names through GetFileList, which sorts them, while
 * Walk records the callbacks of ForEachFile in the order they come. The two treat links
 * differently: a listing may enter a link to a folder unless that leads back into a folder it is
 * inside of, whereas ForEachFile reports the link as a file and stays out. Tests that drive
 * YFileIterator directly see its unsorted, one-level stream.
 */
#include "core/files/YFileList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "YFileOperationsTestSupport.h"
#include "core/YCoreTestSupport.h"
#include "core/YWatchdogThread.h"
#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"

namespace {

using core_test::ExpectThrows;
using core_test::Text;

std::vector<std::string> Entries(const YStringArray& array) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < array.Count(); ++i) out.push_back(array[i].ToUTF8());
  return out;
}

// The walk's reports in order, "dir:" or "file:" and the path relative to the test folder.
struct Reports {
  std::string root;
  std::vector<std::string> lines;
  // Static so that it can be passed as a plain callback; the Reports object travels through the
  // context pointer, which must be the one handed to ForEachFile together with this function.
  static void Record(const YString& path, void* context, bool isDirectory) {
    auto* self = static_cast<Reports*>(context);
    std::string text = path.ToUTF8();
    // Cuts the root and the separator after it: with root '/tmp/t' (6 bytes), '/tmp/t/sub/a' is
    // cut at 7 and gives 'sub/a'. A path no longer than the root is the root itself and becomes
    // '.', which also keeps substr within range.
    text = text.size() > self->root.size() ? text.substr(self->root.size() + 1) : std::string(".");
    self->lines.push_back((isDirectory ? "dir:" : "file:") + text);
  }
};

class YFileIteratorTest : public core_test::YTemporaryFolderTest {
 protected:
  // The test folder's entries, relative to it or (absolute) as whole paths.
  std::vector<std::string> List(bool directories, bool files, bool recurse, bool absolute = false,
                                const YFileNameFilter* filter = nullptr, const YDirectoryFilter* directoryFilter = nullptr) {
    YStringArray out;
    // The third argument is the base the entries are made relative to, the fourth the folder to
    // list. An empty base leaves whole paths.
    YFile::GetFileList(directories, files, absolute ? YString() : Name(""), Name(""), recurse, out, filter,
                       directoryFilter);
    return Entries(out);
  }
  std::vector<std::string> Walk(const std::string& leaf, bool skipSelf) {
    Reports reports{dir_, {}};
    YFile::ForEachFile(Name(leaf), &Reports::Record, &reports, skipSelf);
    return reports.lines;
  }
  // Folders are made before what goes into them. The names 'take 10' and 'take 2' tell natural
  // order from byte order, which would put 10 first.
  void MakeTree() {
    MakeFolder("sub");
    MakeFolder("sub/deep");
    MakeFile("take 10.wav");
    MakeFile("take 2.wav");
    MakeFile("sub/b.txt");
    MakeFile("sub/deep/c.wav");
  }
};

TEST_F(YFileIteratorTest, DotNamesOfOneOrTwoUnitsAndDoubleDotNamesAreNotDelivered) {
  MakeFile("a");
  MakeFile(".hidden");
  MakeFile(".x");
  MakeFile("..y");
  MakeFolder("sub");
  // '.x' has two units and '..y' starts with two dots, so both are dropped along with the system's
  // '.' and '..'; '.hidden' is longer and starts with one dot, so it stays.
  EXPECT_EQ(List(true, true, false), (std::vector<std::string>{".hidden", "a", "sub"}));
  EXPECT_EQ(List(false, true, false), (std::vector<std::string>{".hidden", "a"}));
  EXPECT_EQ(List(true, false, false), (std::vector<std::string>{"sub"}));
}

TEST_F(YFileIteratorTest, AMissingFolderThrowsButTheListLeavesTheOutputAlone) {
  // The same missing folder is an error for the iterator's constructor but not for the list
  // functions below, which return quietly and keep what the caller already had in the array.
  ExpectThrows([&] { YFileIterator walk(Name("missing"), true, true, nullptr); },
               "Could not access path \"" + Path("missing") + "\" to get file list. No such file or directory", 0);
  YStringArray out;
  out.Add(Text("kept"));
  YFile::GetFileListRecursed(true, true, Name("missing"), YString(), true, out, nullptr, nullptr);
  YFile::GetFileList(true, true, YString(), Name("missing"), true, out);
  EXPECT_EQ(Entries(out), (std::vector<std::string>{"kept"}));
}

TEST_F(YFileIteratorTest, RecursionListsFilesOnlyOrEachFolderOnceInNaturalOrder) {
  MakeTree();
  // Leaving folders out of the result does not stop the walk from entering them: the files below
  // sub are still found.
  EXPECT_EQ(List(false, true, true),
            (std::vector<std::string>{"sub/b.txt", "sub/deep/c.wav", "take 2.wav", "take 10.wav"}));
  EXPECT_EQ(List(true, true, true), (std::vector<std::string>{"sub", "sub/b.txt", "sub/deep", "sub/deep/c.wav",
                                                                    "take 2.wav", "take 10.wav"}));
  EXPECT_EQ(List(true, false, true), (std::vector<std::string>{"sub", "sub/deep"}));
}

TEST_F(YFileIteratorTest, TheWholeListIsInNaturalOrderEvenWhereAWalkOrderWouldDiffer) {
  // '.' sorts before '/', so the file 'a.d' belongs between the folder 'a' and its contents.
  MakeFolder("a");
  MakeFile("a/x");
  MakeFile("a.d");
  // Listing each folder's contents straight after it would give a, a/x, a.d. The expected order
  // needs a sort over the finished list, not one per folder.
  EXPECT_EQ(List(true, true, true), (std::vector<std::string>{"a", "a.d", "a/x"}));
}

TEST_F(YFileIteratorTest, TheBaseDecidesTheFormOfTheEntries) {
  MakeTree();
  // Without recursion the files in sub are missing; only the two at the top are named.
  EXPECT_EQ(List(false, true, false, true), (std::vector<std::string>{Path("take 2.wav"), Path("take 10.wav")}));
  YStringArray out;
  YFile::GetFileList(false, true, Name(""), Name("sub/deep"), false, out);
  // The entry is relative to the base, not to the listed folder, so it reads 'sub/deep/c.wav' and
  // not 'c.wav'.
  EXPECT_EQ(Entries(out), (std::vector<std::string>{"sub/deep/c.wav"}));
  // Entries already in the list are sorted together with the new ones.
  out.Add(Text("a first"));
  out.Add(Text("zz last"));
  YFile::GetFileList(false, true, Name(""), Name("sub"), false, out);
  // The listing adds just 'sub/b.txt'. It lands second because the sort covers the whole array,
  // including the entries of the earlier call and those added by hand.
  EXPECT_EQ(Entries(out), (std::vector<std::string>{"a first", "sub/b.txt", "sub/deep/c.wav", "zz last"}));
}

TEST_F(YFileIteratorTest, AFilePathAppendsExactlyOneEntryAndSortsNothing) {
  MakeFile("one.wav");
  YStringArray out;
  out.Add(Text("z"));
  out.Add(Text("a"));
  YFile::GetFileList(true, true, Name(""), Name("one.wav"), true, out);
  // The array was out of order on purpose: 'z' still stands before 'a', so the single-file case
  // appends and returns without the sort a folder listing does.
  EXPECT_EQ(Entries(out), (std::vector<std::string>{"z", "a", "one.wav"}));
  YFileFilterList text;
  text.Add(Text("Text"), Text("txt"));
  YFile::GetFileList(true, true, Name(""), Name("one.wav"), true, out, &text);  // refused by the filter
  YFile::GetFileList(true, false, Name(""), Name("one.wav"), true, out);        // files not asked for
  YFile::GetFileList(true, true, Name(""), Name("none.wav"), true, out);        // missing
  // None of the three calls above adds an entry, and none throws: a refused file, an unwanted kind
  // and a missing path all leave the three entries as they were.
  EXPECT_EQ(out.Count(), 3);
}

class RefuseFolder final : public YDirectoryFilter {
 public:
  explicit RefuseFolder(std::string path) : path_(std::move(path)) {}
  // Compares whole paths, since the directory filter is given the folder's full path and not its
  // name or its path relative to the base.
  bool Accept(const YString& directory) const override { return directory.ToUTF8() != path_; }

 private:
  std::string path_;
};

TEST_F(YFileIteratorTest, FiltersChooseFilesByExtensionAndFoldersByPath) {
  MakeTree();
  YFileFilterList audio;
  audio.Add(Text("Audio"), Text("wav"));
  // The name filter applies to files alone: sub/b.txt drops out, while sub and sub/deep stay
  // although they have no matching extension.
  EXPECT_EQ(List(true, true, true, false, &audio),
            (std::vector<std::string>{"sub", "sub/deep", "sub/deep/c.wav", "take 2.wav", "take 10.wav"}));
  const RefuseFolder noDeep(Path("sub/deep"));
  // A refused folder is not entered, so sub/deep/c.wav disappears although nothing refused the
  // file itself.
  EXPECT_EQ(List(false, true, true, false, nullptr, &noDeep),
            (std::vector<std::string>{"sub/b.txt", "take 2.wav", "take 10.wav"}));
}

TEST_F(YFileIteratorTest, ARegularOnlyFilterLeavesWhatNoReaderCanOpenOut) {
  MakeFolder("sub");
  MakeFile("a.preset");
  MakeFile("sub/b.preset");
  // A pipe has a matching name but is no regular file, so it separates a filter that goes by name
  // from one that also looks at the kind of file.
  MakeFifo("pipe.preset");
  MakeFifo("sub/pipe.preset");
  std::filesystem::create_symlink(Path("a.preset"), Path("link.preset"));
  std::filesystem::create_symlink(Path("nowhere"), Path("dangling.preset"));
  YFileFilterList any;
  any.Add(Text("Presets"), Text("preset"));
  // By default the name alone decides: both pipes and the link that leads nowhere are listed.
  EXPECT_EQ(List(false, true, true, false, &any),
            (std::vector<std::string>{"a.preset", "dangling.preset", "link.preset", "pipe.preset", "sub/b.preset",
                                      "sub/pipe.preset"}));
  YFileFilterList regular(YListedFiles::kRegularOnly);
  regular.Add(Text("Presets"), Text("preset"));
  // The check follows links: link.preset leads to a regular file and stays, while dangling.preset
  // has no target and goes, as do the pipes.
  EXPECT_EQ(List(false, true, true, false, &regular),
            (std::vector<std::string>{"a.preset", "link.preset", "sub/b.preset"}));
}

// A preset folder nested 2,000 deep, listed, walked and copied on a thread with a 512 KiB stack (host
// threads may have 1 MiB or less): the walks keep their own stack, and give the order a recursive
// walk gives.
TEST_F(YFileIteratorTest, ADeepTreeIsListedWalkedAndCopiedOnASmallStack) {
  constexpr int kDepth = 2000;
  // The deepest name (of the copy) must stay below the system's path limit.
  ASSERT_LT(dir_.size() + 2 * kDepth + 20, 4096u) << "TMPDIR is too long for this test";
  std::vector<std::string> folders;
  std::string leaf;
  for (int i = 0; i < kDepth; ++i) {
    // The first level has no leading slash, so the path stays relative: 'd', 'd/d', 'd/d/d'. Every
    // prefix is kept in folders, outermost first, for the comparisons below.
    leaf += i == 0 ? "d" : "/d";
    MakeFolder(leaf);
    folders.push_back(leaf);
  }
  const std::string deepest = leaf + "/f.preset";
  MakeFile(deepest);
  std::filesystem::create_directory_symlink(Path("d/d"), Path(leaf + "/up"));  // a loop at the bottom

  std::vector<std::string> listed;
  std::vector<std::string> files;
  std::vector<std::string> walked;
  // The lambda only fills the captured vectors; they are compared afterwards on the test's own
  // thread. The arguments after it are the stack size in bytes, a null pointer and a time limit.
  EXPECT_TRUE(core_test::RunWatched(
      [&] {
        listed = List(true, true, true);
        files = List(false, true, true);
        walked = Walk("d", false);
        YFile::CopyRecursive(Name("d"), Name("copy"));
      },
      512 * 1024, nullptr, std::chrono::seconds(300)));  // about a second; far slower under the sanitizers

  // In a sorted list a folder's path comes before every longer path that starts with it, so the
  // folders follow each other from the outside in. The two entries of the deepest folder come
  // last, f.preset before up.
  std::vector<std::string> expected = folders;
  expected.push_back(deepest);
  expected.push_back(leaf + "/up");  // listed, but leads into d/d, which the walk is inside of
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(files, (std::vector<std::string>{deepest}));

  // The walk never enters the link and reports each folder after its contents, the top last.
  ASSERT_EQ(walked.size(), static_cast<size_t>(kDepth) + 2);
  // Both entries of the deepest folder count as files, the link too. Which comes first is up to
  // the file system, so just the prefix is checked.
  EXPECT_EQ(walked[0].substr(0, 5), "file:");
  EXPECT_EQ(walked[1].substr(0, 5), "file:");
  // Runs from the inside out: walked[2] is folders[1999], the deepest, and walked[2001] is
  // folders[0], the top 'd'.
  for (int i = 0; i < kDepth; ++i) EXPECT_EQ(walked[static_cast<size_t>(i) + 2], "dir:" + folders[kDepth - 1 - i]);

  // The copy holds the whole tree; the link leads into a folder being copied and is left out.
  const std::string copied = "copy" + leaf.substr(1) + "/f.preset";
  EXPECT_TRUE(Has(copied));
  EXPECT_FALSE(Has("copy" + leaf.substr(1) + "/up"));
}

TEST_F(YFileIteratorTest, LinksToFoldersAreListedButALoopIsNeverWalkedAgain) {
  MakeTree();
  // This link leads to the test folder, which the walk is inside of when it meets the link; it is
  // listed but not entered.
  std::filesystem::create_directory_symlink(Path(""), Path("sub/up"));
  // This one leads to a folder that does not contain it, so the listing goes through it and c.wav
  // appears twice, once below across and once below sub/deep.
  std::filesystem::create_directory_symlink(Path("sub/deep"), Path("across"));
  std::filesystem::create_symlink(Path("nowhere"), Path("dangling"));
  EXPECT_EQ(List(true, true, true),
            (std::vector<std::string>{"across", "across/c.wav", "dangling", "sub", "sub/b.txt", "sub/deep",
                                      "sub/deep/c.wav", "sub/up", "take 2.wav", "take 10.wav"}));
}

TEST_F(YFileIteratorTest, ForEachFileReportsFoldersAfterTheirContentsAndNeverEntersLinks) {
  MakeFolder("top");
  MakeFolder("top/sub");
  MakeFile("top/sub/a");
  MakeFolder("outside");
  MakeFile("outside/keep");
  std::filesystem::create_directory_symlink(Path("outside"), Path("top/link"));
  std::vector<std::string> lines = Walk("top", false);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.back(), "dir:top");
  // Gives the position of a line, or the vector's size if it is missing. With four lines a missing
  // one gives 4, so the comparisons with 3 below also prove that the line exists. Positions are
  // compared instead of whole lists because the order among siblings is not fixed.
  const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
  EXPECT_LT(at("file:top/sub/a"), at("dir:top/sub"));
  EXPECT_LT(at("dir:top/sub"), 3);
  EXPECT_LT(at("file:top/link"), 3);  // the link itself, as a file

  lines = Walk("top", true);
  EXPECT_EQ(lines.size(), 3u);
  // skipSelf drops the report for the starting folder and nothing else, hence three lines instead
  // of four.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "dir:top"), 0);
  // With a file as the starting path skipSelf changes nothing: the file is still reported.
  EXPECT_EQ(Walk("top/sub/a", true), (std::vector<std::string>{"file:top/sub/a"}));
  // A link given as the starting path is not entered either; it is reported as a file and
  // outside/keep does not appear.
  EXPECT_EQ(Walk("top/link", false), (std::vector<std::string>{"file:top/link"}));
}

TEST_F(YFileIteratorTest, TheWalkIsOneEntryAheadSoTheHeldEntryMayBeDeleted) {
  for (int i = 0; i < 50; ++i) MakeFile("f" + std::to_string(i));
  YFileIterator walk(Name(""), false, true, nullptr);
  YFileEntry entry;
  int delivered = 0;
  while (walk.Next(entry)) {
    // Deletes the entry just handed out while the walk is still open. The iterator has already
    // read the following one, so the deletion does not take away its place; a count of 50 shows
    // that nothing was skipped or given twice.
    YFile::Delete(YFile::CombinePath(walk.GetPath(), entry.name));
    ++delivered;
  }
  EXPECT_EQ(delivered, 50);
  EXPECT_FALSE(walk.Next(entry));  // finished stays finished
  EXPECT_TRUE(std::filesystem::is_empty(Path("")));
}

TEST_F(YFileIteratorTest, RawBytesRoundTripAndBackslashNamesAreSkipped) {
  MakeFile("caf\xC3\xA9");
  // The literal is split because 'b' is a hexadecimal digit: written in one piece, the escape
  // would swallow it.
  MakeFile("raw\xFF" "byte");
  MakeFile("back\\slash");
  YStringArray out;
  YFile::GetFileList(false, true, Name(""), Name(""), false, out);
  // Three files exist, two are delivered. A backslash counts as a separator in these paths, so
  // 'back\slash' could not be told from a file in a folder.
  ASSERT_EQ(out.Count(), 2);
  EXPECT_EQ(out[0].ToU16(), u"caf\u00E9");
  // Byte 0xFF cannot occur in UTF-8, so it is carried as the code point U+10FEFF. The steps below
  // show that such a name leads back to the same file on disk.
  EXPECT_EQ(out[1].ToU16(), u"raw\U0010FEFF" u"byte");
  const YString raw = YFile::CombinePath(Name(""), out[1]);
  EXPECT_TRUE(YFile::Exists(raw));
  YFile::Rename(raw, YFile::CombinePath(Name(""), Text("renamed")));
  EXPECT_TRUE(Has("renamed"));
  YFile::Delete(YFile::CombinePath(Name(""), out[0]));
  EXPECT_FALSE(Has("caf\xC3\xA9"));
}

TEST_F(YFileIteratorTest, TheTopLevelListsTheRootsFoldersThenFourSpecialFolders) {
  YFile::SpecialFolderTable table;
  for (int32_t i = 0; i < YFile::kSpecialFolderCount; ++i) table.entries[i] = Name("special" + std::to_string(i));
  YFile::OverrideSpecialFolders(&table);
  YStringArray drives;
  YFile::GetDrives(drives);
  ASSERT_GT(drives.Count(), 0);

  // An empty path stands for the top level above all drives, not for the current folder.
  YFileIterator walk(YString(), true, true, nullptr);
  YFileEntry entry;
  for (int32_t i = 0; i < drives.Count(); ++i) {
    ASSERT_TRUE(walk.Next(entry));
    EXPECT_EQ(entry.name.ToUTF8(), drives[i].ToUTF8());
    EXPECT_EQ(entry.name.At(0), u'/');
    EXPECT_TRUE(entry.isDirectory);
    EXPECT_FALSE(entry.isSpecialFolder);
  }
  // The order is part of the check: the special folders come in the sequence 2, 12, 4, 16, not by
  // rising index. They carry whole paths, so a caller must not join them to the walk's path.
  for (int32_t index : {2, 12, 4, 16}) {
    ASSERT_TRUE(walk.Next(entry));
    EXPECT_EQ(entry.name.ToUTF8(), Path("special" + std::to_string(index)));
    EXPECT_TRUE(entry.isDirectory && entry.isFullPath && entry.isSpecialFolder);
  }
  EXPECT_FALSE(walk.Next(entry));
  // Ends the override, which was set from a table local to this test.
  YFile::OverrideSpecialFolders(nullptr);

  YFileIterator filesOnly(YString(), false, true, nullptr);
  // Everything at the top level is a folder, so asking for files alone gives an empty walk.
  EXPECT_FALSE(filesOnly.Next(entry));
}

TEST(YFileEntryTest, TheDirectoryFlagComesFromTheFileModeOfWhatTheEntryNames) {
  struct Case {
    uint32_t mode;
    // The mode after following the link. It equals mode for anything that is not a link, and is 0
    // when the link leads nowhere.
    uint32_t targetMode;
    bool directory;
    bool link;
  };
  const Case cases[] = {
      {yplatform::kModeDirectory, yplatform::kModeDirectory, true, false},
      {yplatform::kModeRegular, yplatform::kModeRegular, false, false},
      {yplatform::kModeLink, yplatform::kModeDirectory, true, true},
      {yplatform::kModeLink, 0, false, true},
      {0010000 /* a pipe */, 0010000, false, false},
  };
  for (const Case& c : cases) {
    YFileEntry entry;
    entry.name = Text("kept");
    entry.isFullPath = true;
    yplatform::DirectoryEntry found{};
    found.mode = c.mode;
    found.targetMode = c.targetMode;
    // isLink comes from mode, isDirectory from targetMode: a link to a folder sets both, a
    // dangling link just isLink. The return value repeats isDirectory.
    EXPECT_EQ(entry.SetFromFindData(found), c.directory);
    EXPECT_EQ(entry.isDirectory, c.directory);
    EXPECT_EQ(entry.isLink, c.link);
    // Set before the call and unchanged after it: SetFromFindData fills in the flags taken from
    // the mode and leaves the name and isFullPath to its caller.
    EXPECT_EQ(entry.name.ToUTF8(), "kept");
    EXPECT_TRUE(entry.isFullPath);
  }
}

}  // namespace

namespace {

// Counts its own destruction, so a test can tell whether an item deleted its object, and how
// often.
class FileItemProbe : public YFileItemObject {
 public:
  explicit FileItemProbe(int32_t* deletions) : deletions_(deletions) {}
  ~FileItemProbe() override { ++*deletions_; }

 private:
  int32_t* deletions_;
};

TEST(YFileItem, APlainEntryNamesItselfAndAWholePathShowsItsLastComponent) {
  struct Case {
    const char* name;
    bool isDirectory, isFullPath, isSpecialFolder;
    const char* shown;
  };
  const Case cases[] = {
      {"take 2.wav", false, false, false, "take 2.wav"},
      {"/a/b/c", true, true, true, "c"},
      {"/media", true, true, false, "media"},
  };
  for (const Case& c : cases) {
    YFileEntry entry;
    entry.name = YString::FromUTF8(c.name);
    entry.isDirectory = c.isDirectory;
    entry.isFullPath = c.isFullPath;
    entry.isSpecialFolder = c.isSpecialFolder;
    const YFileItem item(entry);
    EXPECT_EQ(item.path.ToUTF8(), c.name);
    // path keeps the full name in every case; displayName is cut to the last component for whole
    // paths, so '/a/b/c' shows as 'c'.
    EXPECT_EQ(item.displayName.ToUTF8(), c.shown) << c.name;
    EXPECT_EQ(item.isDirectory, c.isDirectory) << c.name;
    EXPECT_EQ(item.isFullPath, c.isFullPath) << c.name;
    EXPECT_EQ(item.isSpecialFolder, c.isSpecialFolder) << c.name;
    EXPECT_EQ(item.GetObjectKind(), 0);
    EXPECT_EQ(item.GetObject(), nullptr);
    EXPECT_EQ(item.flags, 0);
  }
}

TEST(YFileItem, TheEmptyItemNamesNothingAndHoldsNothing) {
  const YFileItem item;
  EXPECT_TRUE(item.path.IsEmpty());
  EXPECT_TRUE(item.displayName.IsEmpty());
  EXPECT_FALSE(item.isDirectory || item.isFullPath || item.isSpecialFolder);
  EXPECT_EQ(item.GetObjectKind(), 0);
  EXPECT_EQ(item.GetObject(), nullptr);
  EXPECT_EQ(item.flags, 0);
}

TEST(YFileItem, AnOwnedObjectGoesWithTheItemOrWithItsReplacementOnce) {
  int32_t deletions = 0;
  YFileEntry entry;
  entry.name = YString("x");
  {
    YFileItem item(entry);
    item.SetOwnedObject(std::make_unique<FileItemProbe>(&deletions));
    EXPECT_EQ(item.GetObjectKind(), YFileItem::kOwnedObjectKind);
    // Setting a second owned object deletes the first at once, so the counter is 1 here; leaving
    // the block deletes the second and makes it 2.
    item.SetOwnedObject(std::make_unique<FileItemProbe>(&deletions));
    EXPECT_EQ(deletions, 1);
  }
  EXPECT_EQ(deletions, 2);
  FileItemProbe borrowed(&deletions);
  {
    YFileItem item(entry);
    item.SetObject(&borrowed);
    // Kind 0 stands for a borrowed object as well as for none, so GetObjectKind alone does not
    // tell whether an object is set.
    EXPECT_EQ(item.GetObjectKind(), 0);
  }
  // The item is gone but the borrowed probe is not; its own destructor adds to the counter after
  // this check.
  EXPECT_EQ(deletions, 2);
}

}  // namespace
