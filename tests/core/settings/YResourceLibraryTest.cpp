/*
 * Builds resource libraries as binary blocks, loads them and checks lookup, saving and the refusal
 * of damaged input. A saved block is a 12-byte header of three 32-bit words, then the definition,
 * then the data bytes that the entries point into by offset and size. Most cases run twice through
 * the fixture's Load, which picks LoadFromMemory or LoadFromStream by the test parameter and keeps
 * one library for the whole test. Bytes are compared through OpenStream for content as a reader
 * sees it, and through GetData for content as it is stored. The last two cases stand apart: one
 * loads from a file, the other pins the name hashes used as keys.
 */
#include "core/settings/YResourceLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/YResourceLibraryTestSupport.h"
#include "core/YSettingsTestSupport.h"
#include "core/containers/YStringMap.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YShortString.h"

namespace {

using core_test::ExpectThrows;
using core_test::MakeLibrary;
using core_test::MakeLibraryBlock;

// Shared by all cases with a short header or a bad size, so a block refused for another reason
// fails its test.
constexpr char kReadError[] = "Could not read the required data from stream.";

// Reads from the stream's current position until Read returns 0 or less. The buffer is small on
// purpose of looping: 5000 bytes need at least 20 reads of 256.
std::string ReadAll(YStream* stream) {
  std::string out;
  char buffer[256];
  for (int64_t got; (got = stream->Read(buffer, sizeof(buffer))) > 0;) out.append(buffer, static_cast<size_t>(got));
  return out;
}

// GetResource throws for an unknown name, so its result is used unchecked. Names outside ASCII go
// through YString::FromUTF8 in the tests instead.
std::string ResourceText(YResourceLibrary& library, const char* name) {
  return ReadAll(library.GetResource(YString(name))->OpenStream());
}

std::vector<uint8_t> Saved(const YResourceLibrary& library) {
  YMemoryStream target;
  library.SaveToStream(target);
  return core_test::Contents(target);
}

// Reads four bytes with the lowest first: 78 56 34 12 gives 0x12345678. The top byte is widened to
// unsigned before the shift, since it may reach the sign bit. There is no range check, so callers
// make sure that at + 4 bytes exist.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                              (static_cast<uint32_t>(bytes[at + 3]) << 24));
}

// Both libraries hold the same entries in the same order: ids, flags, sizes and bytes as read.
::testing::AssertionResult SameResources(YResourceLibrary& a, YResourceLibrary& b) {
  // Equal counts are settled first, so that one index is valid in both lists below.
  if (a.GetResources().Count() != b.GetResources().Count()) {
    return ::testing::AssertionFailure() << "counts " << a.GetResources().Count() << " and " << b.GetResources().Count();
  }
  for (int32_t i = 0; i < a.GetResources().Count(); ++i) {
    YResourceEntry* x = a.GetResources()[i];
    YResourceEntry* y = b.GetResources()[i];
    if (!(x->GetId() == y->GetId()) || x->IsCompressed() != y->IsCompressed() ||
        x->GetData().Size() != y->GetData().Size()) {
      return ::testing::AssertionFailure() << "entry " << i << " (" << x->GetId().ToUTF8() << ") differs";
    }
    // The length is passed explicitly because resource bytes may contain zeros. For a compressed
    // entry these are the packed bytes; nothing is inflated here.
    const std::string raw(reinterpret_cast<const char*>(x->GetData().GetData()), static_cast<size_t>(x->GetData().Size()));
    const std::string rawAgain(reinterpret_cast<const char*>(y->GetData().GetData()), static_cast<size_t>(y->GetData().Size()));
    if (raw != rawAgain) return ::testing::AssertionFailure() << "entry " << i << " has other bytes";
  }
  return ::testing::AssertionSuccess();
}

// Loads the block both ways: copied through a stream, and in place.
class YResourceLibraryTest : public ::testing::TestWithParam<bool> {
 protected:
  // The stream is attached to the vector's own memory. After LoadFromMemory the entries still
  // point there, so the vector must stay alive and keep its size while a test reads them.
  void Load(std::vector<uint8_t>& block) {
    stream_.AttachMemory(block.data(), static_cast<int64_t>(block.size()));
    if (GetParam()) {
      library_.LoadFromMemory(stream_);
    } else {
      library_.LoadFromStream(stream_);
    }
  }
  // Declared before library_ and therefore destroyed after it, so the stream object outlives the
  // library that was loaded from it.
  YMemoryStream stream_;
  YResourceLibrary library_;
};

// Covers a raw, a compressed and an empty resource in one block, because each takes a different
// path through OpenStream.
TEST_P(YResourceLibraryTest, ResourcesReadBackRawAndInflated) {
  const std::string big(5000, 'z');
  std::vector<uint8_t> block = MakeLibrary({{"style", "<style/>"}, {"packed", big, true}, {"empty", ""}});
  Load(block);
  ASSERT_EQ(library_.GetResources().Count(), 3);
  EXPECT_EQ(ResourceText(library_, "style"), "<style/>");
  EXPECT_EQ(ResourceText(library_, "packed"), big);
  EXPECT_EQ(ResourceText(library_, "packed"), big);  // reopening restarts the read
  EXPECT_EQ(ResourceText(library_, "empty"), "");
  EXPECT_TRUE(library_.GetResource(YString("packed"))->IsCompressed());
  // Only the in-place loader borrows: the parameter is true for LoadFromMemory and false for
  // LoadFromStream.
  EXPECT_EQ(library_.IsDataBorrowed(), GetParam());
  if (GetParam()) {
    // In place: the entries view the caller's block itself.
    const uint8_t* data = library_.GetResource(YString("style"))->GetData().GetData();
    // The start must lie strictly before the end of the block, which holds because "style" has 8
    // bytes of content.
    EXPECT_GE(data, block.data());
    EXPECT_LT(data, block.data() + block.size());
  }
}

// Case and accents are both ignored: "Café" and "CAFE" fold to the same key as "cafe", and the
// entry listed first answers for them.
TEST_P(YResourceLibraryTest, NamesAreFoldedAndTheFirstEqualIdWins) {
  std::vector<uint8_t> block = MakeLibrary({{"Caf\xC3\xA9", "first"}, {"CAFE", "second"}, {"other", "x"}});
  Load(block);
  EXPECT_EQ(ReadAll(library_.GetResource(YString::FromUTF8("cafe"))->OpenStream()), "first");
  EXPECT_TRUE(library_.HasResource(YString("OTHER")));
  EXPECT_FALSE(library_.HasResource(YString("missing")));
  ExpectThrows([&] { library_.GetResource(YString("missing")); }, "Cannot find requested resource (missing).", 0);
}

// Many ids, equal in groups under folding and listed in a scrambled order: every name finds the
// earliest entry of its group, as a walk of the list from the first entry would.
TEST_P(YResourceLibraryTest, EveryNameFindsTheEarliestEntryEqualToIt) {
  // All four spellings fold to "name", so the number appended below is what separates one group
  // from another.
  const char* const spellings[] = {"name", "NAME", "N\xC3\xA0me", "nam\xC3\xA9"};
  std::vector<core_test::TestResource> resources;
  // The fixed seed repeats the same sequence in each run, so a failing entry can be found again.
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    const int group = static_cast<int>(random() % 40);
    // The content is the entry's index. With 300 entries over 40 groups there are more than seven
    // per group on average, so duplicates are plentiful.
    resources.push_back({std::string(spellings[random() % 4]) + std::to_string(group), std::to_string(i)});
  }
  std::vector<uint8_t> block = MakeLibrary(resources);
  Load(block);
  ASSERT_EQ(library_.GetResources().Count(), 300);
  for (int i = 0; i < 300; ++i) {
    const YString id = YString::FromUTF8(resources[static_cast<size_t>(i)].id);
    // The walk needs no end check: entry i matches itself, so first stops at i at the latest.
    int first = 0;
    while (CompareStringMapKeys(YString::FromUTF8(resources[static_cast<size_t>(first)].id), id) != 0) ++first;
    EXPECT_EQ(library_.GetResource(id), library_.GetResources()[first]) << resources[static_cast<size_t>(i)].id;
  }
  // Near misses: groups run from 0 to 39, so "name40" is one too far, "name" lacks its number, and
  // "name10x" goes on after what could be a whole key.
  for (const char* missing : {"name40", "name", "", "nam", "name10x"}) EXPECT_FALSE(library_.HasResource(YString(missing)));
}

TEST_P(YResourceLibraryTest, DefinitionWithoutResourcesLoadsEmptyAndOtherItemsAreSkipped) {
  std::vector<uint8_t> block = MakeLibraryBlock("<library><other/></library>", "abc");
  Load(block);
  EXPECT_EQ(library_.GetResources().Count(), 0);
  EXPECT_NE(library_.FindSubitem(YString("resources")), nullptr);  // created empty
  // The offsets count from the start of "abc": a takes 1 byte at 2, "c"; b takes 2 bytes at 0,
  // "ab"; c takes 1 byte at 1, "b". The entries b and c have no "compressed" attribute, which
  // shows that it is optional. The element "resourc" is one letter short of the prefix, so d is no
  // entry.
  std::vector<uint8_t> mixed = MakeLibraryBlock(
      "<library><resources><note/><resource id=\"a\" size=\"1\" offset=\"2\" compressed=\"0\"/>"
      "<resourcebuttonimage id=\"b\" size=\"2\" offset=\"0\"/><RESOURCEx id=\"c\" size=\"1\" offset=\"1\"/>"
      "<resourc id=\"d\" size=\"1\" offset=\"0\"/></resources></library>",
      "abc");
  Load(mixed);
  // Names beginning with "resource" (any case) are entries, found by their id; others are not.
  ASSERT_EQ(library_.GetResources().Count(), 3);
  EXPECT_EQ(ResourceText(library_, "a"), "c");
  EXPECT_EQ(ResourceText(library_, "b"), "ab");
  EXPECT_EQ(ResourceText(library_, "c"), "b");
  EXPECT_FALSE(library_.HasResource(YString("d")));
  EXPECT_FALSE(library_.HasResource(YString("resourcebuttonimage")));
}

// Each definition leaves out one attribute and keeps the other two, so the message must name
// exactly the one that is missing.
TEST_P(YResourceLibraryTest, MissingRequiredAttributesAreNamed) {
  const struct {
    const char* resource;
    const char* message;
  } cases[] = {
      {"<resource size=\"1\" offset=\"0\"/>", "Could not find required attribute (id)."},
      {"<resource id=\"a\" offset=\"0\"/>", "Could not find required attribute (size)."},
      {"<resource id=\"a\" size=\"1\"/>", "Could not find required attribute (offset)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resource);
    std::vector<uint8_t> block =
        MakeLibraryBlock(std::string("<library><resources>") + c.resource + "</resources></library>", "abc");
    ExpectThrows([&] { Load(block); }, c.message, 0);
    // The definition is well-formed XML and fails only when its entries are read, so these checks
    // show that a half-finished load leaves no tree behind.
    EXPECT_EQ(library_.GetResources().Count(), 0);
    EXPECT_TRUE(library_.IsEmpty());
  }
}

TEST_P(YResourceLibraryTest, ShortHeadersAndSizesOutsideTheBlockAreReadErrors) {
  // The baseline is valid and uses the data to its last byte: 2 bytes at offset 1 of "abc". Each
  // case below spoils one thing in it.
  const std::string good = "<library><resources><resource id=\"a\" size=\"2\" offset=\"1\"/></resources></library>";
  auto withResource = [](const std::string& attributes) {
    return "<library><resources><resource id=\"a\" " + attributes + "/></resources></library>";
  };
  std::vector<std::vector<uint8_t>> cases;
  // The header takes 12 bytes. Lengths 4 and 8 end between its words, 3 ends inside the first, and
  // 11 is one byte short of complete.
  for (size_t length : {0u, 3u, 4u, 8u, 11u}) {
    std::vector<uint8_t> block = MakeLibraryBlock(good, "abc");
    block.resize(length);
    cases.push_back(block);
  }
  cases.push_back(MakeLibraryBlock(good, "abc", 0x80000000u));  // negative definition size
  cases.push_back(MakeLibraryBlock(good, "abc", -1, 0xFFFFFFFFu));  // negative data size
  cases.push_back(MakeLibraryBlock(good, "abc", good.size() + 10));   // definition beyond the block
  cases.push_back(MakeLibraryBlock(good, "abc", -1, 4));              // data beyond the block
  cases.push_back(MakeLibraryBlock(good, "abc", -1, 0x7FFFFFFF));     // a huge claim, never allocated
  cases.push_back(MakeLibraryBlock(withResource("size=\"2\" offset=\"-1\""), "abc"));
  cases.push_back(MakeLibraryBlock(withResource("size=\"-2\" offset=\"1\""), "abc"));
  // One byte too many: offset 1 plus size 3 ends at 4, while the data has 3 bytes.
  cases.push_back(MakeLibraryBlock(withResource("size=\"3\" offset=\"1\""), "abc"));
  // Offset plus size is 2147483648 here, one more than a signed 32-bit value holds. A sum in 32
  // bits could wrap to a negative end and seem to fit, so the range check has to allow for that.
  cases.push_back(MakeLibraryBlock(withResource("size=\"1\" offset=\"2147483647\""), "abc"));
  cases.push_back(MakeLibraryBlock(withResource("size=\"2147483647\" offset=\"2\""), "abc"));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // The same library takes one failing load after another, so each failure must also leave it
    // fit for the next load.
    ExpectThrows([&] { Load(cases[i]); }, kReadError, 256);
    EXPECT_EQ(library_.GetResources().Count(), 0);
    EXPECT_TRUE(library_.IsEmpty());
    EXPECT_EQ(library_.GetDataSize(), 0);
  }
}

// Load is called twice without a Clear between, so the second load itself has to drop the entries
// of the first.
TEST_P(YResourceLibraryTest, ALoadReplacesThePreviousContentAndClearEmptiesIt) {
  std::vector<uint8_t> first = MakeLibrary({{"a", "1"}, {"b", "2"}});
  std::vector<uint8_t> second = MakeLibrary({{"c", "3"}});
  Load(first);
  Load(second);
  EXPECT_FALSE(library_.HasResource(YString("a")));
  EXPECT_EQ(ResourceText(library_, "c"), "3");
  library_.Clear();
  EXPECT_TRUE(library_.IsEmpty());
  EXPECT_EQ(library_.GetResources().Count(), 0);
}

// Damaged libraries either load or throw a YException, and every entry views bytes inside the
// data block: random byte changes over a valid block, both loaders.
TEST_P(YResourceLibraryTest, MutatedBlocksNeverEscapeTheBlock) {
  // A raw, a compressed and a one-byte entry, so that random changes can hit both kinds of stored
  // data as well as the definition.
  const std::vector<uint8_t> valid = MakeLibrary({{"one", "abcdef"}, {"two", std::string(300, 'q'), true}, {"3", "x"}});
  std::mt19937 random(17);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> block = valid;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      // About one change in three is confined to the 12-byte header; spread evenly over the block,
      // changes would seldom reach the size words.
      const size_t at = random() % (random() % 3 == 0 ? 12 : block.size());
      block[at] = static_cast<uint8_t>(random());
    }
    // About one round in eight also cuts the block. The new length is below the old one and may be
    // 0.
    if (random() % 8 == 0) block.resize(random() % block.size());
    try {
      Load(block);
      ++loaded;
      const int64_t dataSize = library_.GetDataSize();
      for (int32_t i = 0; i < library_.GetResources().Count(); ++i) {
        YResourceEntry* entry = library_.GetResources()[i];
        const int64_t size = entry->GetData().Size();
        ASSERT_LE(size, dataSize);
        // An entry without bytes has no place in the data block that could be checked, so the
        // pointer tests apply to the others only.
        if (size > 0) {
          const uint8_t* data = entry->GetData().GetData();
          ASSERT_GE(data, library_.GetDataBlock());
          ASSERT_LE(data + size, library_.GetDataBlock() + dataSize);
        }
        // Caught separately, so that an entry that cannot be inflated does not end the round
        // before the save below is tried.
        try {
          ReadAll(entry->OpenStream());
        } catch (const YException&) {
          // a damaged compressed resource reports itself when read
        }
      }
      // Whatever loaded saves and loads back with the same resources.
      std::vector<uint8_t> saved = Saved(library_);
      // SameResources compares stored bytes, so even an entry that failed to inflate must come
      // back unchanged. This second load goes through LoadFromStream for both parameters.
      YMemoryStream source;
      source.AttachMemory(saved.data(), static_cast<int64_t>(saved.size()));
      YResourceLibrary again;
      again.LoadFromStream(source);
      ASSERT_TRUE(SameResources(library_, again)) << "round " << round;
    } catch (const YException&) {
    }
  }
  // Without this the test would also pass if the loaders refused each block, and the checks inside
  // the loop would never run.
  EXPECT_GT(loaded, 0);
}

TEST_P(YResourceLibraryTest, GetResourceRewindsTheEntry) {
  std::vector<uint8_t> block = MakeLibrary({{"font", "FONTDATA"}});
  Load(block);
  YResourceEntry* entry = library_.GetResource(YString("font"));
  char head[4];
  // Reading 4 of the 8 bytes moves the entry's position off the start. The lookup below, under
  // another spelling, must return the same entry and set it back to 0.
  ASSERT_EQ(entry->GetData().Read(head, 4), 4);
  EXPECT_EQ(library_.GetResource(YString("FONT")), entry);
  EXPECT_EQ(entry->GetData().Position(), 0);
}

// What SaveToStream writes loads back with the same resources, and saving that again gives the
// same bytes; the definition is compressed YBX, or compressed text XML under "DisableYBX".
TEST_P(YResourceLibraryTest, SavedLibrariesLoadBackWithTheSameResources) {
  // The last id is split before "e" because a hex escape takes in all hex digits that follow it.
  // Its content is given with a length of 3, as it begins with a zero byte that would otherwise
  // end the string.
  std::vector<uint8_t> block = MakeLibrary({{"style", "<style/>"},
                                            {"packed", std::string(3000, 'p'), true},
                                            {"empty", ""},
                                            {"Gr\xC3\xBC\xC3\x9F" "e", std::string("\x00\x01\xFF", 3)}});
  Load(block);
  for (const bool textXML : {false, true}) {
    SCOPED_TRACE(textXML ? "text XML" : "YBX");
    // The guard lasts until the end of the pass, so the save here and the one at the end use the
    // same form; comparing their bytes depends on that.
    const settings_test::DisableYBXGuard form(textXML);
    std::vector<uint8_t> saved = Saved(library_);
    // Makes the three Int32At reads at 0, 4 and 8 stay inside the vector.
    ASSERT_GE(saved.size(), 12u);
    EXPECT_EQ(Int32At(saved, 0), 0);
    const int32_t definitionSize = Int32At(saved, 4);
    // Header, definition and data must add up to the whole output, with no gap and no trailing
    // bytes.
    ASSERT_EQ(static_cast<size_t>(12 + definitionSize + Int32At(saved, 8)), saved.size());
    EXPECT_EQ(Int32At(saved, 8), library_.GetDataSize());
    EXPECT_EQ(saved[12], 0x78);  // a zlib header
    const core_test::Bytes definition =
        settings_test::Inflate(core_test::Bytes(saved.begin() + 12, saved.begin() + 12 + definitionSize));
    // Five bytes cover the longer of the two prefixes compared below, "<?xml".
    ASSERT_GE(definition.size(), 5u);
    if (textXML) {
      EXPECT_EQ(std::string(definition.begin(), definition.begin() + 5), "<?xml");
    } else {
      // The length 4 is needed because the signature begins with a zero byte; without it the
      // expected string would be empty.
      EXPECT_EQ(std::string(definition.begin(), definition.begin() + 4), std::string("\0YBX", 4));
    }

    YMemoryStream source;
    source.AttachMemory(saved.data(), static_cast<int64_t>(saved.size()));
    YResourceLibrary again;
    again.LoadFromStream(source);
    EXPECT_TRUE(SameResources(library_, again));
    EXPECT_EQ(ResourceText(again, "packed"), std::string(3000, 'p'));
    // The capital Ü in this name must match the ü in the saved id, so folding still works on ids
    // that went through the definition.
    EXPECT_EQ(ReadAll(again.GetResource(YString::FromUTF8("GR\xC3\x9C\xC3\x9F" "E"))->OpenStream()),
              std::string("\x00\x01\xFF", 3));
    EXPECT_EQ(Saved(again), saved);
  }
}

// A style's library travels as the resource "ystyle" of the system's library, raw or compressed,
// and loads from the resource's stream like a file.
TEST_P(YResourceLibraryTest, ALibraryLoadsFromAResourceOfAnother) {
  std::vector<uint8_t> innerBlock = MakeLibrary({{"image", "PNGDATA"}, {"font", std::string(500, 'f'), true}});
  YMemoryStream innerSource;
  innerSource.AttachMemory(innerBlock.data(), static_cast<int64_t>(innerBlock.size()));
  YResourceLibrary inner;
  inner.LoadFromStream(innerSource);
  const std::vector<uint8_t> innerSaved = Saved(inner);
  // MakeLibrary takes content as a string, and building it from iterators keeps the zero bytes of
  // the saved block.
  const std::string innerBytes(innerSaved.begin(), innerSaved.end());
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    std::vector<uint8_t> outer = MakeLibrary({{"other", "x"}, {"ystyle", innerBytes, compressed}});
    Load(outer);
    YResourceLibrary style;
    // For the compressed pass the loader reads from a stream that inflates as it goes. That stream
    // belongs to an entry of library_, so library_ must not be reloaded while it is in use.
    style.LoadFromStream(*library_.GetResource(YString("ystyle"))->OpenStream());
    EXPECT_TRUE(SameResources(inner, style));
    EXPECT_EQ(ResourceText(style, "image"), "PNGDATA");
    EXPECT_EQ(ResourceText(style, "font"), std::string(500, 'f'));
  }
}

// The names become the suffix of each test, which googletest requires to be unique and free of
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Loaders, YResourceLibraryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InPlace" : "Copied"; });

TEST(YResourceLibraryFileTest, FilesLoadAndTheMemoryStreamIsRefusedForCompressedResources) {
  const std::string path = ::testing::TempDir() + "/YResourceLibraryTest.yrf";
  const std::vector<uint8_t> block = MakeLibrary({{"font", "FONTDATA"}, {"packed", "zzzz", true}});
  // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
  YResourceLibrary library;
  library.LoadFromFile(YString::FromUTF8(path));
  // The path is removed right after the load, so the lookups below run from what the library
  // holds.
  std::remove(path.c_str());
  YMemoryStream* font = library.GetResource(YString("font"))->GetMemoryStream();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(font->GetData()), static_cast<size_t>(font->Size())), "FONTDATA");
  // In place: the bytes inside the library's data block, rewound.
  EXPECT_GE(font->GetData(), library.GetDataBlock());
  // The end may equal the end of the data block, since the last entry can fill it up to there.
  EXPECT_LE(font->GetData() + font->Size(), library.GetDataBlock() + library.GetDataSize());
  EXPECT_EQ(font->Position(), 0);
  ExpectThrows([&] { library.GetResource(YString("packed"))->GetMemoryStream(); },
               "Attempt to attach compressed resource using memory-stream.", 0);
}

// The keys of both resource library forms. 8-bit units from 0x80 hash unsigned, like their
// 16-bit twins, so a key built from 8-bit text finds its name held as 16-bit text.
TEST(YHashedNameTest, ResourceLibraryKeysHaveTheirKnownHashes) {
  // The expected hashes are written out as numbers, so a change to the hash function shows up even
  // if it stays consistent with itself. "size" and "Size" share a value because case is folded
  // before hashing.
  const struct {
    const char* name;
    uint32_t hash;
  } cases[] = {{"id", 0x1B60404Du},       {"size", 0xC052DEA7u},     {"Size", 0xC052DEA7u},
               {"offset", 0xA13C79EFu},   {"filestart", 0x398E1AA6u}, {"filesize", 0x217168D8u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const YString narrow = YString::FromStaticText(c.name);
    const YString wide = YString::FromUnits(narrow.ToU16());
    // Without a true 16-bit copy the two hash checks below would both test the 8-bit path.
    ASSERT_FALSE(wide.Is8Bit());
    EXPECT_EQ(static_cast<uint32_t>(YHashedName(narrow).GetHash()), c.hash);
    EXPECT_EQ(static_cast<uint32_t>(HashName(wide)), c.hash);
  }
  EXPECT_EQ(YHashedName::Compare(YHashedName(YString("Size")), YHashedName(YString("size"))), 0);
  // One byte per letter here, two UTF-8 bytes for ü and ß in the other name. Both stand for the
  // same text and must give the same hash.
  const YString latin1("Gr\xFC\xDF" "e");
  EXPECT_EQ(YHashedName(latin1).GetHash(), HashName(YString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e")));
}

}  // namespace
