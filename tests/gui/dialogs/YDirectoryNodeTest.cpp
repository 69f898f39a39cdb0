// YDirectoryNode on temporary trees: the top level, hiding, ".dirsettings", paths, order, the probe
// and the deletion of node lists. The special folders point into the temporary tree throughout.
#include "gui/dialogs/YDirectoryNode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/files/YFileList.h"
#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YAccentFolding.h"
#include "gui/bitmaps/YFileTypeIcons.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YTempDataFolders.h"

namespace {

namespace fs = std::filesystem;

// The hook is a plain function without a context argument, so the reports go to a global list.
// SetUp empties it for each test, and a test that expects silence checks that it is still empty.
std::vector<std::string> g_directoryNodeReports;
void RecordDirectoryNodeReport(const YString& text) { g_directoryNodeReports.push_back(text.ToUTF8()); }

// Each test gets its own temporary folder, with "tree" as the usual place for its directories.
// folders_ is built with the fixture, before SetUp runs, so Path and MakeDir already work there.
class YDirectoryNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user's folders too, so the top level never shows the machine's own home.
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderCommonData] = Path("common");
    table.entries[YFile::kFolderUserData] = Path("user");
    table.entries[YFile::kFolderHome] = Path("home");
    table.entries[YFile::kFolderDesktop] = Path("home/Desktop");
    table.entries[YFile::kFolderDocuments] = Path("home/Documents");
    table.entries[YFile::kFolderDownloads] = Path("home/Downloads");
    table.entries[YFile::kFolderPrivateTemp] = Path("user/!temp");
    YFile::OverrideSpecialFolders(&table);
    for (const char* folder : {"home/Desktop", "home/Documents", "home/Downloads", "tree"}) MakeDir(folder);
    g_directoryNodeReports.clear();
    // The hook belongs to the whole process, so the previous one is kept and put back in TearDown;
    // otherwise later tests would report into this file's list.
    previousHook_ = SetSystemExceptionHook(&RecordDirectoryNodeReport);
  }
  void TearDown() override { SetSystemExceptionHook(previousHook_); }

  YString Path(const std::string& relative) const { return YString::FromUTF8(folders_.dir + "/" + relative); }
  void MakeDir(const std::string& relative) const { fs::create_directories(folders_.dir + "/" + relative); }
  // Parent folders are not created here and a failed open goes unnoticed, so MakeDir must come
  // first. Binary mode keeps the bytes exactly as given, which the malformed settings rely on.
  void WriteFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream(folders_.dir + "/" + relative, std::ios::binary) << bytes;
  }
  // The names of node's children in their order.
  static std::vector<std::string> Names(const YDirectoryNode& node) {
    // The names come from path, not from displayName. For a listed child that is the bare name,
    // but for a child of the top level it is a full path such as "/tmp".
    std::vector<std::string> names;
    for (int32_t i = 0; i < node.GetChildCount(); ++i) names.push_back(node.GetChild(i).path.ToUTF8());
    return names;
  }
  // The listed child of the tree folder named name.
  const YDirectoryNode* Listed(const YDirectoryNode& root, const char* name) const {
    // FindDirectoryNode gives -1 for a missing name, which becomes null here. The node still
    // belongs to root, so the pointer must not outlive it.
    const int32_t at = FindDirectoryNode(root.GetChildren(), YString(name));
    return at < 0 ? nullptr : &root.GetChild(at);
  }

  test_support::YTempDataFolders folders_;
  YSystemExceptionHook previousHook_ = nullptr;
};

// An entry as the iterator delivers it.
YFileEntry ListedEntry(const char* name, bool isDirectory) {
  YFileEntry entry;
  entry.name = YString(name);
  entry.isDirectory = isDirectory;
  return entry;
}

TEST_F(YDirectoryNodeTest, TopLevelListsTheFoldersOfRootThenTheFourSpecialFolders) {
  // An empty path makes the node the top level, which has no folder of its own and lists the
  // folders of '/' and the special folders instead.
  YDirectoryNode root(YString(), 0, 0);
  EXPECT_TRUE(root.path.IsEmpty());
  EXPECT_TRUE(root.displayName.IsEmpty());
  root.EnsureScanned();
  YStringArray rootFolders;
  YFileIterator::ListTopLevelFolders(rootFolders);
  // The checks below index by this count, so a wrong one must end the test here. The special
  // folders have priority 1 and the folders of '/' have 0, so the special ones start at index
  // rootFolders.Count().
  ASSERT_EQ(root.GetChildCount(), rootFolders.Count() + 4);
  const int32_t first = rootFolders.Count();
  for (int32_t i = 0; i < first; ++i) {
    const YDirectoryNode& folder = root.GetChild(i);
    EXPECT_EQ(folder.priority, 0);
    EXPECT_EQ(folder.path.At(0), u'/');
    EXPECT_EQ(folder.displayName, folder.path);
    EXPECT_GE(FindDirectoryNode(root.GetChildren(), rootFolders[i]), 0);
  }
  const char* const kSpecial[4][2] = {{"home", "home"}, {"home/Desktop", "Desktop"},
                                      {"home/Documents", "Documents"}, {"home/Downloads", "Downloads"}};
  for (int32_t i = 0; i < 4; ++i) {
    const YDirectoryNode& folder = root.GetChild(first + i);
    EXPECT_EQ(folder.path, Path(kSpecial[i][0])) << i;
    EXPECT_EQ(folder.displayName.ToUTF8(), kSpecial[i][1]);
    EXPECT_EQ(folder.priority, 1);
    EXPECT_TRUE(folder.isFullPath);
    EXPECT_EQ(folder.GetFullPath(), Path(kSpecial[i][0]));
  }
  // Below a folder of '/': the full path begins with the top-level name.
  const int32_t tmp = FindDirectoryNode(root.GetChildren(), YString("/tmp"));
  // This part needs the temporary folder to lie directly in /tmp. The depth counts from the top
  // level: 0 for root, 1 for "/tmp" and 2 for the temporary folder.
  ASSERT_GE(tmp, 0);
  YDirectoryNode& tmpNode = root.GetChild(tmp);
  EXPECT_FALSE(tmpNode.IsEmpty());
  tmpNode.EnsureScanned();
  const int32_t ours = FindDirectoryNode(tmpNode.GetChildren(), YFile::GetFileName(YString::FromUTF8(folders_.dir)));
  ASSERT_GE(ours, 0);
  EXPECT_EQ(tmpNode.GetChild(ours).GetFullPath().ToUTF8(), folders_.dir);
  EXPECT_EQ(tmpNode.GetChild(ours).GetDepth(), 2);
  // Home lists its own folders with their paths.
  YDirectoryNode& home = root.GetChild(first);
  home.EnsureScanned();
  EXPECT_EQ(Names(home), (std::vector<std::string>{"Desktop", "Documents", "Downloads"}));
  EXPECT_EQ(home.GetChild(0).GetFullPath(), Path("home/Desktop"));
  // The relative path leaves out the root's own path, which is empty here. The special folder
  // below it holds a full path, so even the relative path comes out absolute.
  EXPECT_EQ(home.GetChild(0).GetRelativePath(), Path("home/Desktop"));
}

TEST_F(YDirectoryNodeTest, HidesDotDirectoriesButShowsEveryFile) {
  for (const char* folder : {"tree/.x", "tree/a"}) MakeDir(folder);
  WriteFile("tree/.profile", "x");
  WriteFile("tree/b.txt", "x");
  YDirectoryNode folders(Path("tree"), 0, 0);
  folders.EnsureScanned();
  EXPECT_EQ(Names(folders), (std::vector<std::string>{"a"}));
  YDirectoryNode withFiles(Path("tree"), YDirectoryNode::kShowFiles, 0);
  withFiles.EnsureScanned();
  // Files come before directories, and a leading dot hides directories only: ".profile" is listed
  // while ".x" is not. The children take over kShowFiles, so deeper levels show files too.
  EXPECT_EQ(Names(withFiles), (std::vector<std::string>{".profile", "b.txt", "a"}));
  EXPECT_FALSE(withFiles.GetChild(0).isDirectory);
  EXPECT_TRUE(withFiles.GetChild(2).isDirectory);
  EXPECT_EQ(withFiles.GetChild(2).GetNodeFlags(), YDirectoryNode::kShowFiles);
  // A file node never scanned has an expander (the probe only looks at directories).
  EXPECT_FALSE(withFiles.GetChild(0).IsEmpty());
}

TEST_F(YDirectoryNodeTest, DirectorySettingsGivePriorityAndFont) {
  struct Case {
    const char* name;
    const char* settings;  // null: no file
    int8_t priority;
    int32_t font;
  };
  // Priority text is cut to a signed 8-bit number, so 300 becomes 300 - 256 = 44. Font words match
  // in any case; an empty or unknown word gives 0, whereas a missing attribute leaves -1.
  // Attributes of a child element do not count, and neither broken nor empty files change the
  // defaults.
  const Case kCases[] = {
      {"p-minus", "<dir priority=\"-1\"/>", -1, -1},
      {"p-one", "<dir priority=\"1\"/>", 1, -1},
      {"p-wrap", "<dir priority=\"300\"/>", 44, -1},
      {"f-bold", "<dir font=\"Bold\"/>", 0, 1},
      {"f-large4", "<dir font=\"LARGE4\" priority=\"2\"/>", 2, 7},
      {"f-empty", "<dir font=\"\"/>", 0, 0},
      {"f-serif", "<dir font=\"Serif\"/>", 0, 0},
      {"no-attributes", "<dir><child font=\"bold\" priority=\"5\"/></dir>", 0, -1},
      {"malformed", "<<<\x01\x02 not settings", 0, -1},
      {"empty-file", "", 0, -1},
      {"absent", nullptr, 0, -1},
  };
  for (const Case& c : kCases) {
    MakeDir(std::string("tree/") + c.name);
    if (c.settings != nullptr) WriteFile(std::string("tree/") + c.name + "/.dirsettings", c.settings);
  }
  // An 8-bit integer is taken as it is, a wider one as 1 when non-zero (binary form).
  MakeDir("tree/binary");
  YXMLItem binary(YString("dir"));
  binary.SetAttribute(YHashedName(YString("priority")), YVariant(static_cast<int8_t>(-3)));
  binary.SetAttribute(YHashedName(YString("font")), YVariant(YString("italic")));
  binary.SaveToFile(Path("tree/binary/.dirsettings"), true);
  MakeDir("tree/wide");
  YXMLItem wide(YString("dir"));
  // Cut to 8 bits, -300 would give -44. The expected 1 therefore tells the rule for wide integers
  // from the one for text.
  wide.SetAttribute(YHashedName(YString("priority")), YVariant(int32_t{-300}));
  wide.SaveToFile(Path("tree/wide/.dirsettings"), false);
  // A folder in the place of the file cannot be opened: as if absent.
  MakeDir("tree/unreadable/.dirsettings");

  // With kDecorated the scan gives each child its icon and reads its settings file, so the files
  // above have to be in place before EnsureScanned.
  YDirectoryNode root(Path("tree"), YDirectoryNode::kDecorated, 0);
  root.EnsureScanned();
  for (const Case& c : kCases) {
    const YDirectoryNode* node = Listed(root, c.name);
    ASSERT_NE(node, nullptr) << c.name;
    EXPECT_EQ(node->priority, c.priority) << c.name;
    EXPECT_EQ(node->GetFontIndex(), c.font) << c.name;
    EXPECT_NE(node->GetIcon(), nullptr) << c.name;
    // The icon is the very object the icon table returns for the full path, compared by address,
    // so nodes do not make pictures of their own.
    EXPECT_EQ(node->GetIcon(), YFileTypeIcons::Get(node->GetFullPath())) << c.name;
  }
  EXPECT_EQ(Listed(root, "binary")->priority, -3);
  EXPECT_EQ(Listed(root, "binary")->GetFontIndex(), 2);
  EXPECT_EQ(Listed(root, "wide")->priority, 1);
  EXPECT_EQ(Listed(root, "unreadable")->priority, 0);
  EXPECT_EQ(Listed(root, "unreadable")->GetFontIndex(), -1);
  // Priority decides the order before the name.
  const std::vector<std::string> names = Names(root);
  // The ends of the order come from the priorities: -3 for "binary", -1 for "p-minus" and 44 for
  // "p-wrap". By name alone "binary" would be followed by "empty-file".
  EXPECT_EQ(names.front(), "binary");
  EXPECT_EQ(names[1], "p-minus");
  EXPECT_EQ(names.back(), "p-wrap");
  EXPECT_TRUE(g_directoryNodeReports.empty());

  // Undecorated: no icon, no settings, even where the file is there.
  YDirectoryNode plain(Path("tree"), 0, 0);
  plain.EnsureScanned();
  for (int32_t i = 0; i < plain.GetChildCount(); ++i) {
    EXPECT_EQ(plain.GetChild(i).priority, 0);
    EXPECT_EQ(plain.GetChild(i).GetFontIndex(), -1);
    EXPECT_EQ(plain.GetChild(i).GetIcon(), nullptr);
  }
  // The root form reads nothing about itself either.
  YDirectoryNode decoratedRoot(Path("tree/p-minus"), YDirectoryNode::kDecorated, 0);
  EXPECT_EQ(decoratedRoot.priority, 0);
  EXPECT_EQ(decoratedRoot.GetIcon(), nullptr);
}

TEST_F(YDirectoryNodeTest, SettingsFilesThatAreNoFilesOrTooLargeCountAsAbsent) {
  MakeDir("tree/fifo");
  // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
  // opened the file would hang the scan. The link to /dev/zero is the other trap: it opens at once
  // but its data has no end.
  ASSERT_EQ(mkfifo((folders_.dir + "/tree/fifo/.dirsettings").c_str(), 0644), 0);
  MakeDir("tree/zero");
  fs::create_symlink("/dev/zero", folders_.dir + "/tree/zero/.dirsettings");
  MakeDir("tree/huge");
  // Settings the loader would take, padded past the limit: what they say must not be applied.
  WriteFile("tree/huge/.dirsettings", "<dir priority=\"-1\" font=\"bold\">" + std::string(1 << 20, ' ') + "</dir>");
  MakeDir("tree/near");
  // The two padded files lie on either side of the size limit: about 60,000 bytes are still read,
  // a little over one mebibyte is not. Both carry the same attributes, so only the size can make
  // the difference.
  WriteFile("tree/near/.dirsettings", "<dir priority=\"-1\" font=\"bold\">" + std::string(60000, ' ') + "</dir>");

  YDirectoryNode root(Path("tree"), YDirectoryNode::kDecorated, 0);
  root.EnsureScanned();
  for (const char* name : {"fifo", "zero", "huge"}) {
    const YDirectoryNode* node = Listed(root, name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_EQ(node->priority, 0) << name;
    EXPECT_EQ(node->GetFontIndex(), -1) << name;
  }
  // Below the limit a padded file is read as usual.
  EXPECT_EQ(Listed(root, "near")->priority, -1);
  EXPECT_EQ(Listed(root, "near")->GetFontIndex(), 1);
  EXPECT_TRUE(g_directoryNodeReports.empty());
}

TEST_F(YDirectoryNodeTest, PathsAndLookUpByName) {
  for (const char* folder : {"tree/child/grandchild", "tree/Samples", "tree/file1", "tree/file10"}) MakeDir(folder);
  YDirectoryNode root(Path("tree"), 0, 0);
  EXPECT_TRUE(root.GetRelativePath().IsEmpty());
  EXPECT_EQ(root.GetFullPath(), Path("tree"));
  // A null node is accepted and gives an empty path, the same answer as for the root itself.
  EXPECT_TRUE(GetNodeRelativePath(nullptr).IsEmpty());
  root.EnsureScanned();
  // Listed returns a const node, but scanning changes it. The cast is allowed because root, which
  // owns the node, is not const.
  YDirectoryNode* child = const_cast<YDirectoryNode*>(Listed(root, "child"));
  ASSERT_NE(child, nullptr);
  child->EnsureScanned();
  ASSERT_EQ(child->GetChildCount(), 1);
  const YDirectoryNode& grandchild = child->GetChild(0);
  EXPECT_EQ(child->GetRelativePath().ToUTF8(), "child");
  EXPECT_EQ(GetNodeRelativePath(&grandchild).ToUTF8(), "child/grandchild");
  EXPECT_EQ(grandchild.GetFullPath(), Path("tree/child/grandchild"));
  EXPECT_EQ(grandchild.GetDepth(), 2);
  EXPECT_EQ(grandchild.GetParent(), child);

  const YDirectoryNodeList& nodes = root.GetChildren();
  // Without an exact match the search ignores case, so "samples" finds "Samples". It compares
  // whole names: "FILE1" must find "file1" and not "file10".
  EXPECT_EQ(nodes[FindDirectoryNode(nodes, YString("samples"))]->path.ToUTF8(), "Samples");
  EXPECT_EQ(nodes[FindDirectoryNode(nodes, YString("file10"))]->path.ToUTF8(), "file10");
  EXPECT_EQ(nodes[FindDirectoryNode(nodes, YString("FILE1"))]->path.ToUTF8(), "file1");
  EXPECT_EQ(FindDirectoryNode(nodes, YString("file2")), -1);

  // Linux keeps two folders whose names differ only by case: both listed, each found exactly.
  MakeDir("tree/samples");
  // A scanned node does not list its folder again, so the children have to be dropped before the
  // new folder can appear. The reference nodes stays usable because it names root's own list,
  // which is filled anew.
  root.DropChildren();
  root.EnsureScanned();
  EXPECT_EQ(root.GetChildCount(), 5);
  // Now that both spellings exist, the exact one wins over the one that differs by case.
  EXPECT_EQ(nodes[FindDirectoryNode(nodes, YString("samples"))]->path.ToUTF8(), "samples");
  EXPECT_EQ(nodes[FindDirectoryNode(nodes, YString("Samples"))]->path.ToUTF8(), "Samples");
}

TEST_F(YDirectoryNodeTest, NameWithBytesThatAreNoUTF8FindsItsFolderAgain) {
  // The bytes ff and fe cannot occur in UTF-8. The name must survive the way into a YString and
  // back to the same bytes, or the probe, the scan and the path of "inner" would look for a folder
  // that does not exist.
  MakeDir("tree/take\xff\xfe one/inner");
  YDirectoryNode root(Path("tree"), YDirectoryNode::kDecorated, 0);
  root.EnsureScanned();
  ASSERT_EQ(root.GetChildCount(), 1);
  YDirectoryNode& odd = root.GetChild(0);
  EXPECT_FALSE(odd.IsEmpty());
  odd.EnsureScanned();
  EXPECT_EQ(Names(odd), (std::vector<std::string>{"inner"}));
  EXPECT_TRUE(YFile::DirectoryExists(odd.GetChild(0).GetFullPath()));
}

TEST_F(YDirectoryNodeTest, SortsByPriorityThenFilesThenNaturalNamesStably) {
  YDirectoryNode root(Path("tree"), 0, 0);
  const struct {
    const char* name;
    bool isDirectory;
    int8_t priority;
  } kListed[] = {{"take 10", true, 0}, {"Beta", true, 0}, {"take 2", true, 0}, {"zeta", false, 0},
                 {"beta", true, 0},    {"last", true, 1}, {"first", true, -1}, {"alpha", false, 0}};
  // The nodes are undecorated, so no settings file is read and the test can set the priorities
  // itself. AppendChild keeps the order given, which leaves the sorting to the call below.
  for (const auto& listed : kListed) {
    auto node = std::make_unique<YDirectoryNode>(root.GetFullPath(), 0, ListedEntry(listed.name, listed.isDirectory));
    node->priority = listed.priority;
    root.AppendChild(std::move(node));
  }
  YDirectoryNodeList& nodes = const_cast<YDirectoryNodeList&>(root.GetChildren());
  SortDirectoryNodes(nodes);
  std::vector<std::string> names;
  for (int32_t i = 0; i < nodes.Count(); ++i) names.push_back(nodes[i]->path.ToUTF8());
  // Priority comes first, then files before directories, then names with numbers compared by
  // value, so "take 2" precedes "take 10". "Beta" stays ahead of "beta" as listed.
  EXPECT_EQ(names, (std::vector<std::string>{"first", "alpha", "zeta", "Beta", "beta", "take 2", "take 10", "last"}));

  // A large folder sorts through keys: the same order, equal names still in listing order.
  YDirectoryNodeList many;
  // A fixed start value and wrapping unsigned arithmetic give the same names in each run. With
  // 3000 entries and 500 numbers many names repeat, which is what puts the stability of the sort
  // to the test.
  uint32_t seed = 7;
  for (int32_t i = 0; i < 3000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    std::string name = (seed & 0x100) != 0 ? "Take " : "take ";
    name += std::to_string((seed >> 10) % 500);
    if ((seed & 0x3000) == 0) name += "\xc5\x82";  // a unit beyond Latin-1: some names in 16-bit units
    auto* node = new YDirectoryNode(YString(), 0, ListedEntry(name.c_str(), (seed & 0x40) != 0));
    // The remainder 0 to 2 minus 1 gives priorities from -1 to 1; the nodes skipped here keep 0.
    if ((seed & 0x8000) == 0) node->priority = static_cast<int8_t>((seed >> 20) % 3) - 1;
    node->path = YString::FromUTF8(name);
    many.Add(node);
  }
  // The pointers are copied before the sort and put in order by a plain stable sort with the full
  // rule. Comparing pointers and not names also catches two equal names that have changed places.
  std::vector<YDirectoryNode*> expected(many.Items(), many.Items() + many.Count());
  std::stable_sort(expected.begin(), expected.end(), [](const YDirectoryNode* a, const YDirectoryNode* b) {
    if (a->priority != b->priority) return a->priority < b->priority;
    if (a->isDirectory != b->isDirectory) return !a->isDirectory;
    return CompareStringsNatural(a->path, b->path) < 0;
  });
  SortDirectoryNodes(many);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), many.Items()));

  // A listing sorts and links in that order.
  for (const char* folder : {"tree/take 10", "tree/take 2", "tree/take 1"}) MakeDir(folder);
  YDirectoryNode listed(Path("tree"), 0, 0);
  listed.EnsureScanned();
  EXPECT_EQ(Names(listed), (std::vector<std::string>{"take 1", "take 2", "take 10"}));
  // The scan links the siblings in sorted order, and the links end in null on both sides.
  EXPECT_EQ(listed.GetChild(0).GetPreviousSibling(), nullptr);
  EXPECT_EQ(listed.GetChild(0).GetNextSibling(), &listed.GetChild(1));
  EXPECT_EQ(listed.GetChild(2).GetPreviousSibling(), &listed.GetChild(1));
  EXPECT_EQ(listed.GetChild(2).GetNextSibling(), nullptr);
}

TEST_F(YDirectoryNodeTest, ProbeFindsVisibleSubdirectoriesAndIsCached) {
  for (const char* folder : {"tree/dots/.a", "tree/dots/.b", "tree/full/sub", "tree/filesOnly"}) MakeDir(folder);
  WriteFile("tree/filesOnly/take.wav", "x");
  YDirectoryNode root(Path("tree"), 0, 0);
  root.EnsureScanned();
  YDirectoryNode& dots = const_cast<YDirectoryNode&>(*Listed(root, "dots"));
  // Hidden folders do not count for the probe, so a folder holding nothing else is empty and would
  // show no expander. The answer is kept in two flags: one says that the probe ran, the other that
  // it found nothing.
  EXPECT_TRUE(dots.IsEmpty());
  EXPECT_EQ(dots.GetScanFlags(), YDirectoryNode::kProbed | YDirectoryNode::kProbedEmpty);
  EXPECT_FALSE(const_cast<YDirectoryNode&>(*Listed(root, "full")).IsEmpty());
  EXPECT_TRUE(const_cast<YDirectoryNode&>(*Listed(root, "filesOnly")).IsEmpty());
  // Cached until cleared.
  MakeDir("tree/dots/visible");
  EXPECT_TRUE(dots.IsEmpty());
  dots.ClearProbe();
  EXPECT_FALSE(dots.IsEmpty());
  // A scanned node answers from its children.
  fs::remove(folders_.dir + "/tree/dots/visible");
  // The probe just answered that there is a subfolder. After the scan that answer no longer
  // counts: the list of children is empty, and so IsEmpty turns true.
  dots.EnsureScanned();
  EXPECT_TRUE(dots.IsEmpty());
  EXPECT_FALSE(root.IsEmpty());
  // A folder that has gone: not empty (the listing will tell), no message.
  YDirectoryNode& full = const_cast<YDirectoryNode&>(*Listed(root, "full"));
  // The earlier IsEmpty call left a cached answer, which would hide the missing folder. The failed
  // look is cached as well: kProbed is set without kProbedEmpty.
  full.ClearProbe();
  fs::remove_all(folders_.dir + "/tree/full");
  EXPECT_FALSE(full.IsEmpty());
  EXPECT_EQ(full.GetScanFlags(), YDirectoryNode::kProbed);
  EXPECT_TRUE(g_directoryNodeReports.empty());
}

TEST_F(YDirectoryNodeTest, UnreadableDirectoryIsNotEmpty) {
  MakeDir("tree/locked/sub");
  ASSERT_EQ(chmod((folders_.dir + "/tree/locked").c_str(), 0), 0);
  // Root reads any folder: the probe runs in a child that has given up its rights.
  chmod(folders_.dir.c_str(), 0755);
  // Giving up root's rights cannot be undone, so it happens in a forked process and the test
  // itself keeps them. The mode 0755 set just before lets the other user pass through the
  // temporary folder to reach "locked".
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. Exit code 3
    // means that the rights could not be dropped.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    YDirectoryNode locked(Path("tree/locked"), 0, 0);
    const bool empty = locked.IsEmpty();
    const bool probed = (locked.GetScanFlags() & YDirectoryNode::kProbed) != 0;
    locked.EnsureScanned();
    // _exit skips destructors and exit handlers, so the child cannot delete the temporary tree the
    // parent still uses. The code names the failure: 1 for a folder reported empty, 2 for a
    // missing probe or unexpected children.
    _exit(empty ? 1 : (!probed || locked.GetChildCount() != 0) ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The rights are restored before the status is checked, as a failed assert would leave the test
  // and the cleanup would meet a folder it cannot read.
  chmod((folders_.dir + "/tree/locked").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(YDirectoryNodeTest, FolderRemovedBeforeTheListingListsNothing) {
  MakeDir("tree/gone/sub");
  YDirectoryNode root(Path("tree"), YDirectoryNode::kDecorated, 0);
  root.EnsureScanned();
  YDirectoryNode& gone = root.GetChild(0);
  EXPECT_FALSE(gone.IsEmpty());
  fs::remove_all(folders_.dir + "/tree/gone");
  // The folder vanishes between probe and scan. The scan still completes with no children, and
  // from then on IsEmpty answers true, although the cached probe said otherwise.
  gone.EnsureScanned();
  EXPECT_TRUE(gone.IsScanned());
  EXPECT_EQ(gone.GetChildCount(), 0);
  EXPECT_TRUE(gone.IsEmpty());
  EXPECT_TRUE(g_directoryNodeReports.empty());
}

TEST_F(YDirectoryNodeTest, CaptionShowsDisplayNamePictureAndFont) {
  MakeDir("tree/bold");
  WriteFile("tree/bold/.dirsettings", "<dir font=\"bold\"/>");
  MakeDir("tree/plain");
  YDirectoryNode root(Path("tree"), YDirectoryNode::kDecorated, 0);
  root.EnsureScanned();
  const YCaptionRef rootCaption(YString("Computer"), 24);
  const YCaptionRef same = root.GetCaption(rootCaption);
  // The root returns the caption it was given, not a copy: the count of 2 stands for rootCaption
  // and same. A listed child gets a caption of its own, which takes over the alignment 24 and uses
  // the child's name and font.
  EXPECT_EQ(rootCaption.UseCount(), 2);

  YBitmap target(YSize{8, 8});
  YDrawerToYBitmap drawer(target);
  const YDirectoryNode& bold = *Listed(root, "bold");
  const YCaptionRef boldCaption = bold.GetCaption(rootCaption);
  EXPECT_EQ(boldCaption.GetText().ToUTF8(), "bold");
  EXPECT_EQ(boldCaption.Get().GetAlignment(), 24);
  EXPECT_EQ(boldCaption.Get().GetFontNumber(), 1);
  EXPECT_EQ(boldCaption.Get().GetPicture(boldCaption, drawer).image, bold.GetIcon());

  // Without an icon the own bitmap shows once it has a size; no font index keeps the tree's font.
  YDirectoryNode plainRoot(Path("tree"), 0, 0);
  plainRoot.EnsureScanned();
  YDirectoryNode& plain = const_cast<YDirectoryNode&>(*Listed(plainRoot, "plain"));
  const YCaptionRef bare = plain.GetCaption(rootCaption);
  // The node's own bitmap has no size yet, so there is no picture to show. After SetSize a caption
  // is requested anew, and that one points to the bitmap inside the node.
  EXPECT_EQ(bare.Get().GetPicture(bare, drawer).image, nullptr);
  EXPECT_EQ(bare.Get().GetFontNumber(), -1);
  plain.GetOwnBitmap().SetSize(4, 4);
  const YCaptionRef pictured = plain.GetCaption(rootCaption);
  EXPECT_EQ(pictured.Get().GetPicture(pictured, drawer).image, &plain.GetOwnBitmap());
}

TEST_F(YDirectoryNodeTest, DeletingAndRemovingNodes) {
  // Each node gets a child, so that deleting a list has to deal with whole subtrees. The list
  // takes raw pointers, and who frees them depends on the YKeep value used later.
  const auto makeList = [&](YDirectoryNodeList& list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      auto* node = new YDirectoryNode(YString(), 0, ListedEntry("n", true));
      node->AppendChild(std::make_unique<YDirectoryNode>(YString(), 0, ListedEntry("below", true)));
      list.Add(node);
    }
  };
  // Keep: the nodes are let go (and are the caller's); the storage stays unless freed.
  YDirectoryNodeList kept;
  makeList(kept, 3);
  // The pointers are copied out first, since the list forgets them and the test has to delete the
  // nodes itself. Three entries had grown the storage to 4, and YFreeStorage::No leaves it there.
  std::vector<YDirectoryNode*> taken(kept.Items(), kept.Items() + 3);
  DeleteDirectoryNodes(kept, YKeep::Keep, YFreeStorage::No);
  EXPECT_EQ(kept.Count(), 0);
  EXPECT_EQ(kept.Capacity(), 4);
  for (YDirectoryNode* node : taken) delete node;
  makeList(kept, 2);
  DeleteDirectoryNodes(kept, YKeep::Destroy, YFreeStorage::Yes);
  EXPECT_EQ(kept.Count(), 0);
  EXPECT_EQ(kept.Capacity(), 0);
  EXPECT_EQ(kept.Items(), nullptr);

  // Removal: later entries move down; shrinking keeps a power of two, nothing when empty.
  YDirectoryNodeList list;
  makeList(list, 5);
  EXPECT_EQ(list.Capacity(), 8);
  YDirectoryNode* second = list[1];
  YDirectoryNode* third = list[2];
  // Four of five entries remain, so shrinking halves the capacity from 8 to 4. With YKeep::Keep
  // the removed node is the caller's to delete.
  RemoveDirectoryNodeAt(list, 1, YKeep::Keep, YShrink::Yes);
  EXPECT_EQ(list[1], third);
  EXPECT_EQ(list.Capacity(), 4);
  delete second;
  try {
    // Index 4 equals the count and is thus the first invalid one. The exception comes before
    // anything is changed, which the count of 4 below confirms.
    RemoveDirectoryNodeAt(list, 4, YKeep::Destroy, YShrink::No);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Index out of range.");
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(list.Count(), 4);
  EXPECT_THROW(RemoveDirectoryNodeAt(list, -1, YKeep::Destroy, YShrink::No), YException);
  while (list.Count() > 0) RemoveDirectoryNodeAt(list, 0, YKeep::Destroy, YShrink::Yes);
  EXPECT_EQ(list.Capacity(), 0);

  // A child removed from a node: its neighbours are linked to each other.
  YDirectoryNode parent(YString("/"), 0, 0);
  for (const char* name : {"a", "b", "c"}) parent.AppendChild(std::make_unique<YDirectoryNode>(YString(), 0, ListedEntry(name, true)));
  // These references survive the removal between them, because the list moves pointers while the
  // nodes stay where they are.
  YDirectoryNode& a = parent.GetChild(0);
  YDirectoryNode& c = parent.GetChild(2);
  parent.RemoveChildAt(1, YKeep::Destroy, YShrink::No);
  EXPECT_EQ(a.GetNextSibling(), &c);
  EXPECT_EQ(c.GetPreviousSibling(), &a);
  EXPECT_THROW(parent.RemoveChildAt(2, YKeep::Destroy, YShrink::No), YException);
  EXPECT_THROW(parent.GetChild(2), YException);

  // A tree of any depth goes without recursion.
  auto deep = std::make_unique<YDirectoryNode>(YString("/"), 0, 0);
  YDirectoryNode* tip = deep.get();
  // AppendChild returns the node just added, so tip goes one level down each time. A destructor
  // calling itself for each level would need 200,000 nested calls and could exhaust the stack.
  for (int32_t i = 0; i < 200000; ++i) tip = &tip->AppendChild(std::make_unique<YDirectoryNode>(YString(), 0, ListedEntry("d", true)));
  EXPECT_EQ(tip->GetDepth(), 200000);
  deep.reset();
}

TEST_F(YDirectoryNodeTest, OwnedDataGoesWithTheNode) {
  struct Data : YFileItemObject {
    explicit Data(int* count) : count_(count) {}
    ~Data() override { ++*count_; }
    int* count_;
  };
  // The counter is declared outside the block because the destructors write to it while the node
  // is going away. Setting a second object destroys the first at once, which makes 1; the end of
  // the block destroys the second, which makes 2.
  int destroyed = 0;
  {
    YDirectoryNode node(YString("/"), 0, 0);
    node.SetOwnedObject(std::make_unique<Data>(&destroyed));
    EXPECT_EQ(node.GetObjectKind(), YFileItem::kOwnedObjectKind);
    node.SetOwnedObject(std::make_unique<Data>(&destroyed));
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
