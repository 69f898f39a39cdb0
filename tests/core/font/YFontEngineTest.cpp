/*
 * Follows the font engine's use count from zero through starts and releases and back. The first
 * start opens the FreeType library, later starts only add to the count, and the last release
 * closes the library and deletes the font objects in both lists. The engine is shared by the whole
 * process, so every test has to leave the count at zero for the next one.
 */
#include "core/font/YFontEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system/YSystem.h"

namespace {

// Filled by the TracedFont destructors, so it records the deletions in their order.
std::vector<std::string> gDeleted;

class TracedFont final : public YFontObject {
 public:
  explicit TracedFont(std::string name) : name_(std::move(name)) {}
  ~TracedFont() override { gDeleted.push_back(name_); }

 private:
  std::string name_;
};

class YFontEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(YFontEngineUseCount(), 0) << "no module may be alive in these tests";
    gDeleted.clear();
  }
  void TearDown() override { EXPECT_EQ(YFontEngineUseCount(), 0); }
};

TEST_F(YFontEngineTest, FirstStartInitialisesFreeTypeAndLastReleaseEndsIt) {
  EXPECT_EQ(YFontEngineLibrary(), nullptr);
  YFontEngineStart();
  const FT_Library library = YFontEngineLibrary();
  ASSERT_NE(library, nullptr);
  YFontEngineStart();
  EXPECT_EQ(YFontEngineUseCount(), 2);
  EXPECT_EQ(YFontEngineLibrary(), library);  // the second start does not initialise again
  YFontEngineRelease();
  EXPECT_EQ(YFontEngineUseCount(), 1);
  EXPECT_EQ(YFontEngineLibrary(), library);
  YFontEngineRelease();
  EXPECT_EQ(YFontEngineLibrary(), nullptr);
}

TEST_F(YFontEngineTest, LastReleaseDeletesTheFontsOfBothLists) {
  YFontEngineStart();
  YFontEngineStart();
  {
    YScopedLock hold(GetSystem().GetFontLock());
    YFontEngineFaces().Add(new TracedFont("face 1"));
    YFontEngineFaces().Add(new TracedFont("face 2"));
    YFontEngineFonts().Add(new TracedFont("font"));
  }
  YFontEngineRelease();
  EXPECT_TRUE(gDeleted.empty());  // still in use
  YFontEngineRelease();
  // The font goes before the faces, and the faces go in the order they were added.
  EXPECT_EQ(gDeleted, (std::vector<std::string>{"font", "face 1", "face 2"}));
  EXPECT_EQ(YFontEngineFaces().Count(), 0);
  // A capacity of zero shows that the lists gave back their storage too.
  EXPECT_EQ(YFontEngineFaces().Capacity(), 0);
  EXPECT_EQ(YFontEngineFonts().Capacity(), 0);
}

TEST_F(YFontEngineTest, ReleaseWithoutStartDoesNothing) {
  YFontEngineRelease();
  EXPECT_EQ(YFontEngineUseCount(), 0);
  YFontEngineStart();  // and the engine still starts afterwards
  EXPECT_NE(YFontEngineLibrary(), nullptr);
  YFontEngineRelease();
}

}  // namespace
