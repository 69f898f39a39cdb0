/*
 * Writes resource archives, opens them again and reads each stored file through its window, then
 * does the same with damaged ones. An archive holds the file data, then the definition (the saved
 * tree), then a 28-byte trailer with a digest, the definition's size and the flags. Write takes
 * the streams from a source object and marks each stored item with "filestart" and "filesize",
 * which OpenFile later uses to find the data. Each fixture test works in its own temporary folder,
 * while the batch observer is shared by the process and is removed after each test.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/containers/YStringArray.h"
#include "core/settings/YLargeResourceLibrary.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YShortString.h"
#include "support/YProgressWatchdog.h"

namespace {

namespace fs = std::filesystem;
using core_test::Bytes;
using core_test::CatchYException;
using core_test::ExpectThrows;
using core_test::FailingStream;
using core_test::MessageOf;
using core_test::WordSample;

// "filestart" and "filesize" are set by Write, and a "filestart" is what marks an item as stored.
// "path" and "srcpath" come from whoever builds the tree.
const YHashedName kFileStart(YString("filestart"));
const YHashedName kFileSize(YString("filesize"));
const YHashedName kPath(YString("path"));
const YHashedName kSourcePath(YString("srcpath"));

constexpr const char* kCorrupt = "Resource library file is corrupt.";

// A fixed seed gives the same bytes on every run and platform, as the standard defines the
// generator's sequence. Such noise hardly compresses, unlike the word samples.
Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(n);
  for (uint8_t& byte : out) byte = static_cast<uint8_t>(random());
  return out;
}

std::string Text(const YXMLItem& item, const YHashedName& name) { return item.GetAttributeText(name, YString()).ToUTF8(); }

int64_t Number(YXMLItem& item, const YHashedName& name) { return item.GetRequiredAttribute(name).ToInt64(); }

// Every item of the tree with a "filestart", in pre-order.
std::vector<YXMLItem*> StoredItems(YXMLItem& root) {
  // The pointers lead into the given tree, so they are good only as long as that tree lives and
  // keeps these items.
  std::vector<YXMLItem*> items;
  YXMLTreeWalker walker;
  walker.Begin(root);
  while (walker.Next()) {
    if (walker.GetCurrent()->FindAttribute(kFileStart) != nullptr) items.push_back(walker.GetCurrent());
  }
  return items;
}

// Reads an entry's window to its end in 4 KiB pieces; the window must then report its end and
// give nothing more.
Bytes ReadEntry(YLargeResourceEntry& entry) {
  Bytes out;
  uint8_t buffer[4096];
  for (;;) {
    const int64_t n = entry.GetWindow().Read(buffer, sizeof(buffer));
    out.insert(out.end(), buffer, buffer + n);
    // A short read marks the end, a full one does not. 70000 bytes take 17 full reads and one of
    // 368, while a size that is an exact multiple of 4096 takes one more read that returns 0.
    if (n < static_cast<int64_t>(sizeof(buffer))) break;
  }
  EXPECT_TRUE(entry.GetWindow().IsEnd());
  EXPECT_EQ(entry.GetWindow().Read(buffer, 1), 0);
  return out;
}

// Sources held in memory, by the item's "path"; only "file" items have one.
class MemorySource : public YLargeResourceFileSource {
 public:
  std::unique_ptr<YStream> OpenSource(const YString&, YXMLItem& item) override {
    // A null stream means that the item has nothing to store: Write then leaves it without a
    // "filestart" and carries on.
    if (!YXMLItem::NamesMatch(item.GetName(), YString("file"))) return nullptr;
    const std::string path = Text(item, kPath);
    // Only the key counts, not the bool stored with it. This comes before the lookup in "files",
    // so a path listed in both maps fails when read.
    if (failing.count(path) != 0) return std::make_unique<FailingStream>(Bytes(100, 1), 0);
    auto stream = std::make_unique<YMemoryStream>();
    // A path missing from "files" throws std::out_of_range, which is no YException, so each item
    // named "file" needs its entry before the write.
    core_test::Load(*stream, files.at(path));
    return stream;
  }
  std::map<std::string, Bytes> files;
  std::map<std::string, bool> failing;
};

// A fresh folder under /tmp for each test (the base of the sources, and the archive beside them).
class YLargeResourceLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    dir_ = "/tmp/corvane-largelibrary-" + std::to_string(random());
    // create_directory returns false for a folder that already exists, so a name clash fails the
    // test instead of mixing two tests' files.
    ASSERT_TRUE(fs::create_directory(dir_));
  }
  void TearDown() override {
    // The observer would otherwise stay in force for the tests that follow and go on filling
    // gBatches.
    YLargeResourceLibrary::SetBatchObserver(nullptr);
    // With an error code remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& leaf) const { return dir_ + "/" + leaf; }
  YString Name(const std::string& leaf) const { return YString::FromUTF8(Path(leaf)); }
  YString Base() const { return YString::FromUTF8(dir_); }
  void MakeFile(const std::string& leaf, const Bytes& content) const {
    fs::create_directories(fs::path(Path(leaf)).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be opened right after. Opening it this way also empties an older file of the same
    // name.
    std::ofstream(Path(leaf), std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  }
  // A file that cannot be opened gives no bytes rather than an error, so callers check the size or
  // compare the content.
  Bytes FileBytes(const std::string& leaf) const {
    std::ifstream in(Path(leaf), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Writes the archive "archive.bin" from its start; the write waits for its batches on the
  // system's worker pool.
  void WriteArchive(YXMLItem& tree, YLargeResourceFileSource& source, int32_t flags) const {
    YProgressWatchdog watchdog("an archive written on the worker pool", {"writing thread"});
    // Several tests write this same file repeatedly and find the trailer by counting back from its
    // end, so nothing of a longer earlier archive may remain. The stream closes on return, before
    // the callers read the file.
    YFileStream out(Name("archive.bin"), YFileStream::kOpenWrite | YFileStream::kOpenCreate);
    // Write changes the tree it is given. The tests rely on this when they compare the opened
    // library with the tree or read "filestart" from it.
    YLargeResourceLibrary::Write(Base(), tree, out, source, flags);
  }
  static YXMLItem& AddFile(YXMLItem& parent, const std::string& path) {
    YXMLItem& item = parent.AppendSubitem(YString("file"));
    item.SetAttribute(kPath, YVariant(YString::FromUTF8(path)));
    return item;
  }

  std::string dir_;
};

// ---- writing and reading back, every flag combination ----

class YLargeResourceLibraryRoundTripTest : public YLargeResourceLibraryTest,
                                           public ::testing::WithParamInterface<int32_t> {};

TEST_P(YLargeResourceLibraryRoundTripTest, EveryFileReadsBackThroughItsWindow) {
  const int32_t flags = GetParam();
  const std::map<std::string, Bytes> sources = {
      {"empty.bin", {}},
      {"one.txt", {'x'}},
      {"noise.bin", RandomBytes(70000, 1)},
      {"presets/deep/words.txt", WordSample(200000, 2, {"gain ", "ratio ", "<preset/>\n"}, 50)},
  };
  for (const auto& [path, bytes] : sources) MakeFile(path, bytes);

  YXMLItem tree(YString("PresetBackup"));
  AddFile(tree, "empty.bin");
  AddFile(tree, "one.txt");
  // This path names a real file, but the item is no "file", so nothing may be stored for it. The
  // "dir" below is the same kind of check.
  tree.AppendSubitem(YString("info")).SetAttribute(kPath, YVariant(YString("one.txt")));
  YXMLItem& folder = tree.AppendSubitem(YString("dir"));
  folder.SetAttribute(kPath, YVariant(YString("presets")));
  // The path is taken from the base folder, not from the enclosing "dir" item, so it repeats
  // "presets".
  AddFile(folder, "presets/deep/words.txt");
  AddFile(tree, "noise.bin");
  YLargeResourceFileSource files;
  WriteArchive(tree, files, flags);

  const Bytes archive = FileBytes("archive.bin");
  YLargeResourceLibrary library;
  library.Open(Name("archive.bin"));
  EXPECT_EQ(library.GetFlags(), flags);
  EXPECT_EQ(library.GetViewSize(), static_cast<int64_t>(archive.size()));
  EXPECT_EQ(library.Compare(tree), 0);
  const std::vector<YXMLItem*> stored = StoredItems(library);
  // Six items carry a path but only the four "file" items count as stored.
  ASSERT_EQ(stored.size(), sources.size());
  for (YXMLItem* item : stored) {
    EXPECT_TRUE(YXMLItem::NamesMatch(item->GetName(), YString("file")));
    const Bytes& expected = sources.at(Text(*item, kPath));
    // "filesize" is the size of the source, also when the stored data is compressed and takes
    // fewer bytes.
    EXPECT_EQ(Number(*item, kFileSize), static_cast<int64_t>(expected.size()));
    std::unique_ptr<YLargeResourceEntry> entry = library.OpenFile(*item);
    EXPECT_EQ(ReadEntry(*entry), expected) << Text(*item, kPath);
    if (flags == 0) {
      const auto start = archive.begin() + Number(*item, kFileStart);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), start)) << "raw bytes at filestart";
    }
  }
  // Written from the file's start: the first file stored begins at 0.
  int64_t first = INT64_MAX;
  for (YXMLItem* item : stored) first = std::min(first, Number(*item, kFileStart));
  EXPECT_EQ(first, 0);
}

// The numbers are sets of bits: 7 is 4+2+1, 11 is 8+2+1 and 0x13 is 16+2+1. The suffix is printed
// in decimal, so the last one runs as "Flags19".
INSTANTIATE_TEST_SUITE_P(Flags, YLargeResourceLibraryRoundTripTest, ::testing::Values(0, 1, 2, 3, 7, 11, 0x13),
                         [](const auto& info) { return "Flags" + std::to_string(info.param); });

TEST_F(YLargeResourceLibraryTest, ATreeWithoutSourcesGivesOnlyTheDefinitionAndTheTrailer) {
  YXMLItem tree(YString("PresetBackup"));
  tree.AppendSubitem(YString("note")).SetValue(YVariant(YString("nothing stored")));
  MemorySource none;
  WriteArchive(tree, none, 3);
  const Bytes archive = FileBytes("archive.bin");
  ASSERT_GE(archive.size(), 28u);
  uint64_t size = 0;
  // The size lies 12 bytes before the end, lowest byte first: 0x2C followed by 0x01 and zeros is
  // 300.
  for (int i = 0; i < 8; ++i) size |= static_cast<uint64_t>(archive[archive.size() - 12 + i]) << (8 * i);
  // With no file data the definition starts at 0, so its size and the trailer make up the whole
  // archive. The size is therefore that of the block as stored.
  EXPECT_EQ(size + 28, archive.size());
  EXPECT_EQ(archive[archive.size() - 4], 3);
  YLargeResourceLibrary library;
  library.Open(Name("archive.bin"));
  EXPECT_EQ(library.Compare(tree), 0);
}

TEST_F(YLargeResourceLibraryTest, ASourcePathIsReadAndThePathOnlyStored) {
  MakeFile("real.bin", {1, 2, 3, 4});
  YXMLItem tree(YString("PresetBackup"));
  // No file exists under this path, so the write would fail if it opened "path" instead of
  // "srcpath".
  YXMLItem& item = AddFile(tree, "stored/elsewhere.bin");
  item.SetAttribute(kSourcePath, YVariant(YString("real.bin")));
  YLargeResourceFileSource files;
  WriteArchive(tree, files, 0);
  YLargeResourceLibrary library;
  library.Open(Name("archive.bin"));
  YXMLItem* loaded = library.GetFirstSubitem();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Text(*loaded, kPath), "stored/elsewhere.bin");
  EXPECT_EQ(ReadEntry(*library.OpenFile(*loaded)), Bytes({1, 2, 3, 4}));
}

TEST_F(YLargeResourceLibraryTest, TheFileSourceOpensOnlyFileItemsBelowTheRoot) {
  MakeFile("a.bin", {9});
  YXMLItem root(YString("file"));
  root.SetAttribute(kPath, YVariant(YString("a.bin")));
  YLargeResourceFileSource files;
  // The root has the right name and a path to a real file and is still refused, so being the root
  // is what decides.
  EXPECT_EQ(files.OpenSource(Base(), root), nullptr);
  YXMLItem& upper = root.AppendSubitem(YString("FILE"));
  upper.SetAttribute(kPath, YVariant(YString("a.bin")));
  std::unique_ptr<YStream> opened = files.OpenSource(Base(), upper);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Size(), 1);
  YXMLItem& folder = root.AppendSubitem(YString("dir"));
  folder.SetAttribute(kPath, YVariant(YString("a.bin")));
  EXPECT_EQ(files.OpenSource(Base(), folder), nullptr);
  YXMLItem& bare = root.AppendSubitem(YString("file"));
  // An item named "file" without a path is an error and not a null stream, which would silently
  // leave the file out of the archive.
  EXPECT_EQ(MessageOf(CatchYException([&] { files.OpenSource(Base(), bare); })), "Could not find required attribute (path).");
}

TEST_F(YLargeResourceLibraryTest, PathItemsAreFilesOrFolders) {
  MakeFile("sub/a.bin", {1});
  YStringArray paths;
  paths.Add(Name("sub/a.bin"));
  paths.Add(Name("sub"));
  // A path that does not exist becomes a "file" item without an error at this point. Only opening
  // it as a source would fail.
  paths.Add(Name("missing"));
  YXMLItem root(YString("PresetBackup"));
  YLargeResourceLibrary::AddPathItems(paths, root);
  // This has to stop the test on a mismatch, because the loop below uses its counter as an index
  // into arrays of three.
  ASSERT_EQ(root.GetSubitemCount(), 3);
  const char* names[] = {"file", "dir", "file"};
  const std::string leaves[] = {"sub/a.bin", "sub", "missing"};
  int i = 0;
  for (YXMLItem* item = root.GetFirstSubitem(); item != nullptr; item = item->GetNext(), ++i) {
    EXPECT_EQ(item->GetName().ToUTF8(), names[i]);
    EXPECT_EQ(Text(*item, kPath), Path(leaves[i]));
    EXPECT_EQ(item->GetValue().ToString().ToUTF8(), "");
  }
}

// ---- the pool ----

using YLargeResourceLibraryPoolTest = YLargeResourceLibraryTest;

// Global because the observer is a free function with nowhere else to keep its counts. The test
// clears it first, so counts from an earlier run do not add up.
std::vector<int32_t> gBatches;
void RecordBatch(int32_t count) { gBatches.push_back(count); }

TEST_F(YLargeResourceLibraryPoolTest, TwoHundredSourcesGoInBatchesOf65AndNeverOverlap) {
  MemorySource memory;
  YXMLItem tree(YString("PresetBackup"));
  for (int i = 0; i < 200; ++i) {
    const std::string path = "preset" + std::to_string(i);
    // The sizes run from 100 to 7463 bytes and no two are equal, so a source stored under another
    // item's range would show.
    memory.files[path] = WordSample(static_cast<size_t>(100 + 37 * i), static_cast<uint32_t>(i), {"eq ", "comp "}, 7);
    AddFile(tree, path);
  }
  gBatches.clear();
  YLargeResourceLibrary::SetBatchObserver(&RecordBatch);
  WriteArchive(tree, memory, 3);
  // 200 sources are three full batches of 65 and a rest of 5, which must be written as well.
  EXPECT_EQ(gBatches, std::vector<int32_t>({65, 65, 65, 5}));

  const Bytes archive = FileBytes("archive.bin");
  uint64_t definition = 0;
  for (int i = 0; i < 8; ++i) definition |= static_cast<uint64_t>(archive[archive.size() - 12 + i]) << (8 * i);
  // The file data ends where the definition begins: the archive's size less the trailer and the
  // stored definition.
  const int64_t dataEnd = static_cast<int64_t>(archive.size() - 28 - definition);
  std::vector<YXMLItem*> items;
  for (YXMLItem* item = tree.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    ASSERT_NE(item->FindAttribute(kFileStart), nullptr);
    ASSERT_NE(item->FindAttribute(kFileSize), nullptr);
    items.push_back(item);
  }
  // Data in the archive need not follow the order of the tree, so the items are sorted by position
  // before neighbours are compared.
  std::sort(items.begin(), items.end(), [](YXMLItem* a, YXMLItem* b) { return Number(*a, kFileStart) < Number(*b, kFileStart); });
  // Each stored range ends where the next begins: the zlib stream in it must inflate to the whole
  // source with no byte to spare, which no overlapping range could.
  for (size_t i = 0; i < items.size(); ++i) {
    const int64_t start = Number(*items[i], kFileStart);
    const int64_t end = i + 1 < items.size() ? Number(*items[i + 1], kFileStart) : dataEnd;
    ASSERT_LT(start, end);
    const Bytes& expected = memory.files.at(Text(*items[i], kPath));
    Bytes out(expected.size());
    uLongf outSize = static_cast<uLongf>(out.size());
    uLong inSize = static_cast<uLong>(end - start);
    // Both sizes go in and out. outSize enters as the room available and returns as the bytes
    // produced; inSize enters as the length of the range and returns as the bytes consumed, which
    // the next check compares with that length.
    ASSERT_EQ(uncompress2(out.data(), &outSize, archive.data() + start, &inSize), Z_OK);
    EXPECT_EQ(static_cast<int64_t>(inSize), end - start);
    EXPECT_EQ(out, expected);
  }
}

TEST_F(YLargeResourceLibraryPoolTest, AFailedSourceFailsTheWriteInEitherMode) {
  for (const int32_t flags : {0, 1, 9}) {
    MemorySource memory;
    YXMLItem tree(YString("PresetBackup"));
    for (int i = 0; i < 70; ++i) {
      const std::string path = "p" + std::to_string(i);
      memory.files[path] = RandomBytes(50, static_cast<uint32_t>(i));
      AddFile(tree, path);
    }
    // In batches of 65 the first holds p0 to p64, so p66 fails in the second, after others have
    // succeeded. The read error has to reach the caller with its own message and code.
    memory.failing["p66"] = true;
    ExpectThrows([&] { WriteArchive(tree, memory, flags); }, FailingStream::kReadMessage, FailingStream::kCode);
  }
  // A source that cannot be opened stops the walk between batches.
  YXMLItem tree(YString("PresetBackup"));
  for (int i = 0; i < 70; ++i) {
    MakeFile("f" + std::to_string(i), {static_cast<uint8_t>(i)});
    AddFile(tree, "f" + std::to_string(i));
  }
  // Item 71 of the tree, so a full batch of good files comes before the source that cannot be
  // opened.
  AddFile(tree, "missing.bin");
  YLargeResourceFileSource files;
  const std::string message = MessageOf(CatchYException([&] { WriteArchive(tree, files, 3); }));
  EXPECT_NE(message.find(Path("missing.bin")), std::string::npos) << message;
}

TEST(YLargeResourceWriteTaskTest, ANameIsTheAddressInSixteenUpperCaseHexDigits) {
  YXMLItem item;
  YMemoryStream out;
  YLock lock;
  // The task is only built, not run, so a null source is enough here. The item, the stream and the
  // lock are declared before it and so outlive it.
  YLargeResourceWriteTask task(item, nullptr, 0, out, lock, 0);
  // 16 digits and the closing zero. An address of 0x7F12 is padded to 0000000000007F12.
  char expected[17];
  std::snprintf(expected, sizeof(expected), "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&task)));
  EXPECT_EQ(task.GetName().ToUTF8(), expected);
}

// ---- damaged and crafted archives ----

// The trailer alone: 16 digest bytes, the size and the flags.
Bytes Trailer(uint64_t size, uint32_t flags) {
  Bytes trailer(28, 0);
  // Lowest byte first, as the round trip tests read it: 0x200001 becomes 01 00 20 and then zeros
  // from offset 16.
  for (int i = 0; i < 8; ++i) trailer[16 + i] = static_cast<uint8_t>(size >> (8 * i));
  for (int i = 0; i < 4; ++i) trailer[24 + i] = static_cast<uint8_t>(flags >> (8 * i));
  return trailer;
}

TEST_F(YLargeResourceLibraryTest, TheTrailerIsChecked) {
  YLargeResourceLibrary library;
  // One more than the largest size accepted, 0x200000, which the third case uses.
  MakeFile("big.bin", Trailer(0x200001, 0));
  ExpectThrows([&] { library.Open(Name("big.bin")); },
               "Invalid large resource library format (incorrect definition size 2097153).", 0);
  // The size has to be treated as unsigned. Read as a signed number it would be -1 and pass a
  // check against an upper limit.
  MakeFile("huge.bin", Trailer(UINT64_MAX, 0));
  ExpectThrows([&] { library.Open(Name("huge.bin")); },
               "Invalid large resource library format (incorrect definition size 18446744073709551615).", 0);
  // 0x200000 passes that check; the block then does not fit into the file.
  MakeFile("limit.bin", Trailer(0x200000, 0));
  ExpectThrows([&] { library.Open(Name("limit.bin")); }, kCorrupt, 0);
  // 40 bytes less the trailer leave 12 for the definition, while the trailer claims 13.
  Bytes oneShort(40, 0);
  const Bytes trailer = Trailer(13, 0);
  std::copy(trailer.begin(), trailer.end(), oneShort.begin() + 12);
  MakeFile("short.bin", oneShort);
  ExpectThrows([&] { library.Open(Name("short.bin")); }, kCorrupt, 0);
  // One byte less than a trailer, so reading the trailer itself fails with the stream's error and
  // code 256.
  MakeFile("tiny.bin", Bytes(27, 0));
  ExpectThrows([&] { library.Open(Name("tiny.bin")); }, "Could not read the required data from stream.", 256);
  // The same library went through five failed opens and still holds neither items nor a view.
  EXPECT_EQ(library.GetSubitemCount(), 0);
  EXPECT_EQ(library.GetView(), nullptr);
}

TEST_F(YLargeResourceLibraryTest, AnyChangedDefinitionByteIsCaught) {
  MemorySource memory;
  memory.files["a"] = {1, 2, 3};
  YXMLItem tree(YString("PresetBackup"));
  AddFile(tree, "a").SetValue(YVariant(YString("some text to make the block longer")));
  for (const int32_t flags : {0, 2}) {
    WriteArchive(tree, memory, flags);
    const Bytes archive = FileBytes("archive.bin");
    const size_t definitionEnd = archive.size() - 28;
    // Starts at 3 because the source's three bytes lie in front of the definition, and stops
    // before the trailer.
    for (size_t at = 3; at < definitionEnd; ++at) {
      Bytes damaged = archive;
      // Flipping one bit always changes the byte, so no round leaves the archive as it was.
      damaged[at] ^= 0x20;
      MakeFile("damaged.bin", damaged);
      YLargeResourceLibrary library;
      SCOPED_TRACE(std::to_string(flags) + " at " + std::to_string(at) + " of " + std::to_string(definitionEnd));
      // Starts with an empty message, so that an open that wrongly succeeds also fails the
      // comparison with kCorrupt below.
      YException e{YString()};
      try {
        library.Open(Name("damaged.bin"));
        EXPECT_NE(flags, 0) << "no YException thrown";
      } catch (const YException& thrown) {
        e = thrown;
      }
      // Uncompressed, the digest catches every change. Compressed, the inflater may fail first, or
      // the change may not alter the inflated bytes at all (a code length of a code never used).
      if (flags == 0) {
        EXPECT_EQ(MessageOf(e), kCorrupt);
        EXPECT_EQ(library.GetSubitemCount(), 0);
      } else if (library.GetSubitemCount() != 0) {
        // If a changed compressed block opens at all, it must give exactly the tree that was
        // written.
        EXPECT_EQ(library.Compare(tree), 0);
      }
    }
  }
}

TEST_F(YLargeResourceLibraryTest, OpenFileChecksTheRangeAgainstTheArchive) {
  MemorySource memory;
  memory.files["a"] = Bytes(100, 7);
  YXMLItem tree(YString("PresetBackup"));
  AddFile(tree, "a");
  for (const int32_t flags : {0, 1}) {
    WriteArchive(tree, memory, flags | 8);
    YLargeResourceLibrary library;
    library.Open(Name("archive.bin"));
    YXMLItem& item = *library.GetFirstSubitem();
    const int64_t view = library.GetViewSize();
    struct Case {
      int64_t start;
      int64_t size;
      bool corrupt;
    };
    // A start right at the end is allowed with size 0, one byte further is not. INT64_MAX with
    // size 1 would overflow if start and size were simply added. For {view - 10, 11} the flags
    // decide: raw data would run one byte past the end, but with compression the size is that of
    // the unpacked data and may exceed the bytes left.
    const Case cases[] = {
        {-1, 10, true}, {0, -1, true}, {view + 1, 0, true}, {INT64_MAX, 1, true},
        {view, 0, false}, {0, view, false}, {view - 10, 11, flags == 0}, {view - 10, 10, false},
    };
    for (const Case& c : cases) {
      // The attributes are changed in the opened tree itself, as OpenFile takes the range from the
      // item it is given.
      item.SetAttribute(kFileStart, YVariant(c.start));
      item.SetAttribute(kFileSize, YVariant(c.size));
      if (c.corrupt) {
        SCOPED_TRACE(std::to_string(flags) + ": " + std::to_string(c.start) + " " + std::to_string(c.size));
        ExpectThrows([&] { library.OpenFile(item); }, kCorrupt, 0);
      } else {
        // Compressed, a range that holds no zlib data may still fail when read, with the inflater's error.
        try {
          std::unique_ptr<YLargeResourceEntry> entry = library.OpenFile(item);
          uint8_t buffer[64];
          while (entry->GetWindow().Read(buffer, sizeof(buffer)) == static_cast<int64_t>(sizeof(buffer))) {
          }
        } catch (const YException&) {
          // Raw data needs no decoding, so a range inside the archive must open and read without
          // an error.
          EXPECT_NE(flags, 0);
        }
      }
    }
    item.RemoveAttribute(kFileStart);
    EXPECT_EQ(MessageOf(CatchYException([&] { library.OpenFile(item); })), "Could not find required attribute (filestart).");
  }
  YLargeResourceLibrary closed;
  YXMLItem item;
  EXPECT_THROW(closed.OpenFile(item), YException);
}

// Damaged archives either open or throw a YException, and every file of one that opens reads within
// the archive (the address checker of the sanitizer build sees any read outside the file's bytes).
TEST_F(YLargeResourceLibraryTest, MutatedArchivesNeverReadOutsideTheFile) {
  MemorySource memory;
  memory.files["a"] = WordSample(3000, 1, {"alpha ", "beta "}, 5);
  memory.files["b"] = RandomBytes(200, 2);
  memory.files["c"] = {};
  YXMLItem tree(YString("PresetBackup"));
  AddFile(tree, "a");
  AddFile(tree, "b");
  AddFile(tree, "c");
  std::vector<Bytes> valid;
  for (const int32_t flags : {0, 3, 0x13, 6, 13}) {
    WriteArchive(tree, memory, flags);
    valid.push_back(FileBytes("archive.bin"));
  }
  // The fixed seed makes each run try the same 1500 archives, so a failing round can be repeated.
  std::mt19937 random(23);
  int opened = 0;
  for (int round = 0; round < 1500; ++round) {
    Bytes archive = valid[random() % valid.size()];
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      // Half of the changes hit the trailer and the definition, where the offsets are.
      const size_t tail = std::min<size_t>(archive.size(), 200);
      // For an archive of 500 bytes the first choice falls on offsets 300 to 499, the second on
      // any offset. tail is capped at the archive's size, so the subtraction cannot go below 0.
      const size_t at = random() % 2 == 0 ? archive.size() - 1 - random() % tail : random() % archive.size();
      archive[at] = static_cast<uint8_t>(random());
    }
    // About one archive in eight is also cut, to between 1 byte and its full length, so it is
    // never empty.
    if (random() % 8 == 0) archive.resize(1 + random() % archive.size());
    MakeFile("mutated.bin", archive);
    YLargeResourceLibrary library;
    try {
      library.Open(Name("mutated.bin"));
    } catch (const YException&) {
      EXPECT_EQ(library.GetSubitemCount(), 0);
      continue;
    }
    ++opened;
    for (YXMLItem* item : StoredItems(library)) {
      try {
        std::unique_ptr<YLargeResourceEntry> entry = library.OpenFile(*item);
        uint8_t buffer[4096];
        // Stops after 64 reads, 256 KiB, because a damaged "filesize" may claim far more than
        // that.
        for (int i = 0; i < 64 && entry->GetWindow().Read(buffer, sizeof(buffer)) > 0; ++i) {
        }
      } catch (const YException&) {
      }
    }
  }
  // If every archive were refused, the reading part above would never run and the test would show
  // nothing about it.
  EXPECT_GT(opened, 0);
}

}  // namespace
