/*
 * Checks the filter lists that sort files into audio, image, text and NeuralAmp by extension. The
 * lists are shared by the whole process: InitializeFileTypeFilters builds them, GetFileTypeFilter
 * hands them out by type, and ReleaseFileTypeFilters drops them.
 */
#include "core/files/YFileTypeFilters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test starts from freshly built lists and leaves them built, as the load step would.
class YFileTypeFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Building does nothing while the lists exist, so they must be released first to get fresh
    // ones.
    ReleaseFileTypeFilters();
    InitializeFileTypeFilters();
  }
  // Needed after a test that stops while the lists are released; otherwise it changes nothing.
  void TearDown() override { InitializeFileTypeFilters(); }
};

struct FilterCase {
  YFileType type;
  const char* name;
  std::vector<std::string> patterns;  // sorted as the filter keeps them
};

TEST_F(YFileTypeFiltersTest, EachListHoldsOneFilterWithItsExtensions) {
  const FilterCase cases[] = {
      {YFileType::Audio, "Audio files", {"aif", "aiff", "flac", "mp3", "rf64", "wav", "yaf"}},
      {YFileType::Image, "Image files", {"jpeg", "jpg", "png", "tga", "yimg"}},
      {YFileType::Text, "Text files", {"doc", "pdf", "rtf", "txt"}},
      {YFileType::NeuralAmp, "NeuralAmp files", {"nam"}},
  };
  for (const FilterCase& c : cases) {
    const YFileFilterList& list = GetFileTypeFilter(c.type);
    // Stops the test here if the list is empty, because list[0] is read next.
    ASSERT_EQ(list.Count(), 1) << c.name;
    EXPECT_EQ(list[0].name.ToUTF8(), c.name);
    std::vector<std::string> patterns;
    for (int32_t i = 0; i < list[0].patterns.Count(); ++i) patterns.push_back(list[0].patterns[i].ToUTF8());
    EXPECT_EQ(patterns, c.patterns) << c.name;
  }
}

TEST_F(YFileTypeFiltersTest, ListsAcceptOnlyTheirOwnTypes) {
  struct Case {
    const char* path;
    YFileType type;
  };
  const Case cases[] = {
      {"/s/Kick.WAV", YFileType::Audio},   {"/s/long.rf64", YFileType::Audio}, {"/s/a.Flac", YFileType::Audio},
      {"/p/shot.JPEG", YFileType::Image},  {"/p/icon.yimg", YFileType::Image}, {"/d/read.me.txt", YFileType::Text},
      {"/d/manual.pdf", YFileType::Text},  {"/m/amp.nam", YFileType::NeuralAmp},
  };
  for (const Case& c : cases) {
    // Each path is tried against every type, so an extension that slipped into a second list is
    // caught too. Case does not matter, and only the last extension counts: "read.me.txt" is text.
    for (int32_t t = 0; t < kFileTypeCount; ++t) {
      const auto type = static_cast<YFileType>(t);
      EXPECT_EQ(GetFileTypeFilter(type).Accept(YString::FromUTF8(c.path)), type == c.type) << c.path << " type " << t;
    }
  }
  for (int32_t t = 0; t < kFileTypeCount; ++t) {
    // A name without an extension matches no list.
    EXPECT_FALSE(GetFileTypeFilter(static_cast<YFileType>(t)).Accept(YString("/x/README")));
    EXPECT_FALSE(GetFileTypeFilter(static_cast<YFileType>(t)).Accept(YString("/x/patch.fxp")));
  }
}

TEST_F(YFileTypeFiltersTest, ReleaseAndRebuildAreIdempotent) {
  InitializeFileTypeFilters();  // already built: nothing added
  // Still one filter: a second build must not append a duplicate.
  EXPECT_EQ(GetFileTypeFilter(YFileType::Audio).Count(), 1);
  ReleaseFileTypeFilters();
  EXPECT_FALSE(FileTypeFiltersInitialized());
  ReleaseFileTypeFilters();  // nothing left to release
  InitializeFileTypeFilters();
  ASSERT_TRUE(FileTypeFiltersInitialized());
  EXPECT_EQ(GetFileTypeFilter(YFileType::NeuralAmp)[0].patterns.Count(), 1);
}

}  // namespace
