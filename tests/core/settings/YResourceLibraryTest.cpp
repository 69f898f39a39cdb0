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
#include "core/streams/YMemoryStream.h"

namespace {

using core_test::ExpectThrows;
using core_test::MakeLibrary;
using core_test::MakeLibraryBlock;

constexpr char kReadError[] = "Could not read the required data from stream.";

std::string ReadAll(YStream* stream) {
  std::string out;
  char buffer[256];
  for (int64_t got; (got = stream->Read(buffer, sizeof(buffer))) > 0;) out.append(buffer, static_cast<size_t>(got));
  return out;
}

std::string ResourceText(YResourceLibrary& library, const char* name) {
  return ReadAll(library.GetResource(YString(name))->OpenStream());
}

// Loads the block both ways: copied through a stream, and in place.
class YResourceLibraryTest : public ::testing::TestWithParam<bool> {
 protected:
  void Load(std::vector<uint8_t>& block) {
    stream_.AttachMemory(block.data(), static_cast<int64_t>(block.size()));
    if (GetParam()) {
      library_.LoadFromMemory(stream_);
    } else {
      library_.LoadFromStream(stream_);
    }
  }
  YMemoryStream stream_;
  YResourceLibrary library_;
};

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
  EXPECT_EQ(library_.IsDataBorrowed(), GetParam());
  if (GetParam()) {
    // In place: the entries view the caller's block itself.
    const uint8_t* data = library_.GetResource(YString("style"))->GetData().GetData();
    EXPECT_GE(data, block.data());
    EXPECT_LT(data, block.data() + block.size());
  }
}

TEST_P(YResourceLibraryTest, NamesAreFoldedAndTheFirstEqualIdWins) {
  std::vector<uint8_t> block = MakeLibrary({{"Caf\xC3\xA9", "first"}, {"CAFE", "second"}, {"other", "x"}});
  Load(block);
  EXPECT_EQ(ReadAll(library_.GetResource(YString::FromUTF8("cafe"))->OpenStream()), "first");
  EXPECT_TRUE(library_.HasResource(YString("OTHER")));
  EXPECT_FALSE(library_.HasResource(YString("missing")));
  ExpectThrows([&] { library_.GetResource(YString("missing")); }, "Cannot find requested resource (missing).", 0);
}

TEST_P(YResourceLibraryTest, DefinitionWithoutResourcesLoadsEmptyAndOtherItemsAreSkipped) {
  std::vector<uint8_t> block = MakeLibraryBlock("<library><other/></library>", "abc");
  Load(block);
  EXPECT_EQ(library_.GetResources().Count(), 0);
  EXPECT_NE(library_.FindSubitem(YString("resources")), nullptr);  // created empty
  std::vector<uint8_t> mixed = MakeLibraryBlock(
      "<library><resources><note/><resource id=\"a\" size=\"1\" offset=\"2\" compressed=\"0\"/></resources></library>",
      "abc");
  Load(mixed);
  ASSERT_EQ(library_.GetResources().Count(), 1);
  EXPECT_EQ(ResourceText(library_, "a"), "c");
}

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
    EXPECT_EQ(library_.GetResources().Count(), 0);
    EXPECT_TRUE(library_.IsEmpty());
  }
}

TEST_P(YResourceLibraryTest, ShortHeadersAndSizesOutsideTheBlockAreReadErrors) {
  const std::string good = "<library><resources><resource id=\"a\" size=\"2\" offset=\"1\"/></resources></library>";
  auto withResource = [](const std::string& attributes) {
    return "<library><resources><resource id=\"a\" " + attributes + "/></resources></library>";
  };
  std::vector<std::vector<uint8_t>> cases;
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
  cases.push_back(MakeLibraryBlock(withResource("size=\"3\" offset=\"1\""), "abc"));
  cases.push_back(MakeLibraryBlock(withResource("size=\"1\" offset=\"2147483647\""), "abc"));
  cases.push_back(MakeLibraryBlock(withResource("size=\"2147483647\" offset=\"2\""), "abc"));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectThrows([&] { Load(cases[i]); }, kReadError, 256);
    EXPECT_EQ(library_.GetResources().Count(), 0);
    EXPECT_TRUE(library_.IsEmpty());
    EXPECT_EQ(library_.GetDataSize(), 0);
  }
}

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
  const std::vector<uint8_t> valid = MakeLibrary({{"one", "abcdef"}, {"two", std::string(300, 'q'), true}, {"3", "x"}});
  std::mt19937 random(17);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> block = valid;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      const size_t at = random() % (random() % 3 == 0 ? 12 : block.size());
      block[at] = static_cast<uint8_t>(random());
    }
    if (random() % 8 == 0) block.resize(random() % block.size());
    try {
      Load(block);
      ++loaded;
      const int64_t dataSize = library_.GetDataSize();
      for (int32_t i = 0; i < library_.GetResources().Count(); ++i) {
        YResourceEntry* entry = library_.GetResources()[i];
        const int64_t size = entry->GetData().Size();
        ASSERT_LE(size, dataSize);
        if (size > 0) {
          const uint8_t* data = entry->GetData().GetData();
          ASSERT_GE(data, library_.GetDataBlock());
          ASSERT_LE(data + size, library_.GetDataBlock() + dataSize);
        }
        try {
          ReadAll(entry->OpenStream());
        } catch (const YException&) {
          // a damaged compressed resource reports itself when read
        }
      }
    } catch (const YException&) {
    }
  }
  EXPECT_GT(loaded, 0);
}

INSTANTIATE_TEST_SUITE_P(Loaders, YResourceLibraryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InPlace" : "Copied"; });

TEST(YResourceLibraryFileTest, FilesLoadAndTheMemoryStreamIsRefusedForCompressedResources) {
  const std::string path = ::testing::TempDir() + "/YResourceLibraryTest.yrf";
  const std::vector<uint8_t> block = MakeLibrary({{"font", "FONTDATA"}, {"packed", "zzzz", true}});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
  YResourceLibrary library;
  library.LoadFromFile(YString::FromUTF8(path));
  std::remove(path.c_str());
  YMemoryStream* font = library.GetResource(YString("font"))->GetMemoryStream();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(font->GetData()), static_cast<size_t>(font->Size())), "FONTDATA");
  ExpectThrows([&] { library.GetResource(YString("packed"))->GetMemoryStream(); },
               "Attempt to attach compressed resource using memory-stream.", 0);
}

}  // namespace
