/*
 * Looks fonts up by family and style in folders that each test fills, and checks which files the
 * scan lists, how many of them it opens and what it keeps in the cache file. The first lookup
 * after an engine start lists the files and opens those that the cache does not know.
 * RestartEngine therefore stands for a new run of the program, with the cache left on disk. Files
 * are copied before the lookup that should find them, and FontFilesOpened is reset after a restart
 * when the second scan is to be counted.
 */
#include "core/font/YSystemFontList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/font/YFont.h"
#include "core/font/YFontTestSupport.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "support/YProgressWatchdog.h"

namespace {

using core_test::FontFilesOpened;

class YSystemFontListTest : public core_test::YFontFolderTest {
 protected:
  // The cache goes to the user data folder, which the fixture has placed inside the temporary
  // folder.
  std::string CachePath() const { return Path("user/SystemFonts11all.cache"); }

  // The lookup's entry, or its exception's message in face.
  static YSystemFont Find(const char* family, bool bold, bool italic, bool anyStyle) {
    YSystemFont entry;
    try {
      YFont::FindSystemFont(YString::FromUTF8(family), bold, italic, anyStyle, entry);
    } catch (const YException& e) {
      // An error comes back as an entry whose path is "error", so that tables and threads can
      // treat both outcomes alike.
      entry.face = e.GetMessage();
      entry.path = YString("error");
    }
    return entry;
  }
  static std::string Leaf(const YSystemFont& entry) {
    return std::filesystem::path(entry.path.ToUTF8()).filename().string();
  }
};

TEST_F(YSystemFontListTest, FaceNamesAndLookup) {
  for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic", "Light"}) {
    CopyRoboto(style, std::string("common/Fonts/Roboto-") + style + ".ttf");
  }
  struct Case {
    const char* family;
    bool bold, italic, anyStyle;
    const char* file;  // or the message
    const char* face;
    bool foundBold, foundItalic;
  };
  // Case and accents in the family are ignored. Bold italic "Roboto" is not found without
  // anyStyle, although such a file is there, because that file's face name is "Roboto Bold
  // Italic". With anyStyle the regular entry comes back, carrying its own flags and not those
  // asked for.
  const Case cases[] = {
      {"Roboto", false, false, false, "Roboto-Regular.ttf", "Roboto", false, false},
      {"Roboto", true, false, false, "Roboto-Bold.ttf", "Roboto", true, false},
      {"Roboto", false, true, false, "Roboto-Italic.ttf", "Roboto", false, true},
      {"Roboto Bold Italic", true, true, false, "Roboto-BoldItalic.ttf", "Roboto Bold Italic", true, true},
      {"Roboto Light", false, false, false, "Roboto-Light.ttf", "Roboto Light", false, false},
      {"roboto", false, false, false, "Roboto-Regular.ttf", "Roboto", false, false},
      {"Robóto", false, false, false, "Roboto-Regular.ttf", "Roboto", false, false},
      {"Roboto", true, true, true, "Roboto-Regular.ttf", "Roboto", false, false},
      {"Roboto", true, true, false, nullptr, "Font Roboto was not found in the system with correct styles.", false, false},
      {"Nope", false, false, true, nullptr, "Font Nope was not found in the system.", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : "") + (c.anyStyle ? " any" : ""));
    const YSystemFont entry = Find(c.family, c.bold, c.italic, c.anyStyle);
    EXPECT_EQ(entry.face.ToUTF8(), c.face);
    if (c.file == nullptr) {
      // In these rows the face compared above held the message; there is no file to compare.
      EXPECT_EQ(entry.path.ToUTF8(), "error");
      continue;
    }
    EXPECT_EQ(Leaf(entry), c.file);
    EXPECT_EQ(entry.bold, c.foundBold);
    EXPECT_EQ(entry.italic, c.foundItalic);
  }
}

TEST_F(YSystemFontListTest, AFamilyOnlyInBoldGivesTheBoldEntryOnlyWithAnyStyle) {
  CopyRoboto("Bold", "common/Fonts/Roboto-Bold.ttf");
  // The message ends in "with correct styles" when the family exists and only the style is
  // missing. An unknown family gets the message without that ending.
  EXPECT_EQ(Find("Roboto", false, false, false).face.ToUTF8(), "Font Roboto was not found in the system with correct styles.");
  const YSystemFont entry = Find("Roboto", false, false, true);
  EXPECT_EQ(Leaf(entry), "Roboto-Bold.ttf");
  EXPECT_TRUE(entry.bold);
}

TEST_F(YSystemFontListTest, ASecondStartReadsTheCacheAndLeavesItAlone) {
  CopyRoboto("Regular", "common/Fonts/Roboto-Regular.ttf");
  CopyRoboto("Bold", "common/Fonts/Roboto-Bold.ttf");
  EXPECT_EQ(Leaf(Find("Roboto", true, false, false)), "Roboto-Bold.ttf");
  // The first lookup opens both files, not just the one it returns.
  EXPECT_EQ(FontFilesOpened(), 2);
  const std::string bytes = Content("user/SystemFonts11all.cache");
  ASSERT_FALSE(bytes.empty());
  const auto written = std::filesystem::last_write_time(CachePath());

  RestartEngine();
  FontFilesOpened() = 0;
  EXPECT_EQ(Leaf(Find("Roboto", true, false, false)), "Roboto-Bold.ttf");
  EXPECT_EQ(Leaf(Find("Roboto", false, false, false)), "Roboto-Regular.ttf");
  EXPECT_EQ(FontFilesOpened(), 0);
  EXPECT_EQ(Content("user/SystemFonts11all.cache"), bytes);
  // Equal bytes alone could also come from writing the same cache again; the unchanged time shows
  // that nothing was written.
  EXPECT_EQ(std::filesystem::last_write_time(CachePath()), written);
}

TEST_F(YSystemFontListTest, TheCacheHoldsOneFontItemPerFile) {
  CopyRoboto("Regular", "common/Fonts/Roboto-Regular.ttf");
  CopyRoboto("BoldItalic", "common/Fonts/Roboto-BoldItalic.ttf");
  Find("Roboto", false, false, false);
  YXMLItem cache;
  {
    YFileStream stream(YString::FromUTF8(CachePath()), YFileStream::kOpenRead);
    ASSERT_TRUE(cache.LoadFromStream(stream));
  }
  EXPECT_EQ(cache.GetName().ToUTF8(), "YSystemFontCacheAll");
  ASSERT_EQ(cache.GetSubitemCount(), 2);
  // The file list is sorted, so the bold italic file comes first.
  const YXMLItem* first = cache.GetFirstSubitem();
  const YXMLItem* second = first->GetNext();
  EXPECT_EQ(first->GetName().ToUTF8(), "Font");
  EXPECT_EQ(first->GetAttributeText(YHashedName(YString("Path")), YString()).ToUTF8(), Path("common/Fonts/Roboto-BoldItalic.ttf"));
  EXPECT_EQ(first->GetAttributeText(YHashedName(YString("Face")), YString()).ToUTF8(), "Roboto Bold Italic");
  EXPECT_EQ(first->GetAttributeCount(), 4);
  EXPECT_EQ(first->GetAttributeText(YHashedName(YString("I")), YString()).ToUTF8(), "1");
  EXPECT_EQ(first->GetAttributeText(YHashedName(YString("B")), YString()).ToUTF8(), "1");
  EXPECT_EQ(second->GetAttributeText(YHashedName(YString("Face")), YString()).ToUTF8(), "Roboto");
  EXPECT_EQ(second->GetAttributeCount(), 2);  // neither "I" nor "B"
}

TEST_F(YSystemFontListTest, ADeletedFileLeavesTheListButStaysCachedUntilANewFileComes) {
  CopyRoboto("Regular", "common/Fonts/Roboto-Regular.ttf");
  CopyRoboto("Bold", "common/Fonts/Roboto-Bold.ttf");
  Find("Roboto", false, false, false);
  const std::string bytes = Content("user/SystemFonts11all.cache");

  std::filesystem::remove(Path("common/Fonts/Roboto-Bold.ttf"));
  RestartEngine();
  // Asked for with anyStyle, so the missing bold font falls back to the regular one and does not
  // throw.
  EXPECT_EQ(Find("Roboto", true, false, true).bold, false);  // only the regular entry is left
  // A deletion alone does not rewrite the cache, so it still names the bold file that the lookup
  // no longer offers.
  EXPECT_EQ(Content("user/SystemFonts11all.cache"), bytes);

  CopyRoboto("Light", "common/Fonts/Roboto-Light.ttf");
  RestartEngine();
  FontFilesOpened() = 0;
  EXPECT_EQ(Leaf(Find("Roboto Light", false, false, false)), "Roboto-Light.ttf");
  // Only the new file is opened; the regular one is known from the cache.
  EXPECT_EQ(FontFilesOpened(), 1);
  const std::string rewritten = Content("user/SystemFonts11all.cache");
  // The rewrite for the new file is also what drops the deleted one.
  EXPECT_EQ(rewritten.find("Roboto-Bold.ttf"), std::string::npos);
  EXPECT_NE(rewritten.find("Roboto-Light.ttf"), std::string::npos);
}

TEST_F(YSystemFontListTest, ListsTTFAndOTFFilesInSubfoldersOnly) {
  CopyRoboto("Regular", "common/Fonts/sub/deeper/Roboto-Regular.ttf");
  CopyRoboto("Bold", "common/Fonts/ROBOTO-BOLD.TTF");
  // The copy is still a TrueType file inside. The file name's ending decides whether it is listed,
  // in either case, as ROBOTO-BOLD.TTF shows.
  CopyRoboto("Italic", "common/Fonts/Roboto-Italic.otf");
  CopyRoboto("Light", "common/Fonts/Roboto-Light.ttc");
  CopyRoboto("BoldItalic", "common/Fonts/Roboto-BoldItalic.pfb");
  CopyRoboto("BoldItalic", "common/Fonts/Roboto-BoldItalic.fon");
  EXPECT_EQ(Leaf(Find("Roboto", false, false, false)), "Roboto-Regular.ttf");
  EXPECT_EQ(Leaf(Find("Roboto", true, false, false)), "ROBOTO-BOLD.TTF");
  EXPECT_EQ(Leaf(Find("Roboto", false, true, false)), "Roboto-Italic.otf");
  EXPECT_EQ(Find("Roboto Light", false, false, true).path.ToUTF8(), "error");
  EXPECT_EQ(Find("Roboto Bold Italic", true, true, true).path.ToUTF8(), "error");
  // The .ttc, .pfb and .fon files are passed over by name and not opened at all.
  EXPECT_EQ(FontFilesOpened(), 3);
}

TEST_F(YSystemFontListTest, OneFileInTheGlobalFolderHidesTheOthers) {
  CopyRoboto("Light", "common/Fonts/Roboto-Light.ttf");
  CopyRoboto("Regular", "system/Roboto-Regular.ttf");
  CopyRoboto("Bold", "home/.fonts/Roboto-Bold.ttf");
  EXPECT_EQ(Leaf(Find("Roboto Light", false, false, false)), "Roboto-Light.ttf");
  // The regular and bold files in the other two folders are not listed, so the whole family is
  // unknown even with anyStyle.
  EXPECT_EQ(Find("Roboto", false, false, true).face.ToUTF8(), "Font Roboto was not found in the system.");
  EXPECT_EQ(FontFilesOpened(), 1);
}

TEST_F(YSystemFontListTest, WithoutOwnFontsTheSystemAndUserFoldersAreListed) {
  CopyRoboto("Regular", "system/truetype/Roboto-Regular.ttf");
  CopyRoboto("Bold", "home/.fonts/Roboto-Bold.ttf");
  CopyRoboto("Italic", "home/.local/share/fonts/Roboto-Italic.ttf");
  // SetUp's common/Fonts exists but is empty here, which is what lets the other folders be listed.
  // All four of them feed one list.
  CopyRoboto("Light", "fonts/Roboto-Light.ttf");  // beside the common data folder
  EXPECT_EQ(Leaf(Find("Roboto", false, false, false)), "Roboto-Regular.ttf");
  EXPECT_EQ(Leaf(Find("Roboto", true, false, false)), "Roboto-Bold.ttf");
  EXPECT_EQ(Leaf(Find("Roboto", false, true, false)), "Roboto-Italic.ttf");
  EXPECT_EQ(Leaf(Find("Roboto Light", false, false, false)), "Roboto-Light.ttf");
}

TEST_F(YSystemFontListTest, FindsFontsUnderNamesOutsideLatin1) {
  CopyRoboto("Regular", "common/Fonts/Шрифты/Roboto-Regular.ttf");
  const YSystemFont entry = Find("Roboto", false, false, false);
  EXPECT_EQ(entry.path.ToUTF8(), Path("common/Fonts/Шрифты/Roboto-Regular.ttf"));
  YFont font;
  font.Select(YFontDescription{YString("Roboto"), false, false, true, 12.0, 0.0});
  // A width above 0 shows that the file was really opened by this path and not merely listed under
  // it.
  EXPECT_GT(font.GetTextWidth(YString("m")), 0);
}

TEST_F(YSystemFontListTest, NamesDifferingOnlyInCaseKeepTheirOwnEntries) {
  // These are two files only where the file system tells case apart; elsewhere the second copy
  // would overwrite the first.
  CopyRoboto("Regular", "common/Fonts/roboto.ttf");
  CopyRoboto("Bold", "common/Fonts/Roboto.ttf");
  EXPECT_EQ(Leaf(Find("Roboto", false, false, false)), "roboto.ttf");
  RestartEngine();
  FontFilesOpened() = 0;
  // Now the answers come from the cache. If it matched paths without regard to case, one file
  // would take the other's entry and its style.
  EXPECT_EQ(Leaf(Find("Roboto", false, false, false)), "roboto.ttf");
  EXPECT_EQ(Leaf(Find("Roboto", true, false, false)), "Roboto.ttf");
  EXPECT_EQ(FontFilesOpened(), 0);
}

TEST_F(YSystemFontListTest, ThreadsLookingUpAtOnceShareOneScan) {
  CopyRoboto("Regular", "common/Fonts/Roboto-Regular.ttf");
  CopyRoboto("Bold", "common/Fonts/Roboto-Bold.ttf");
  std::atomic<int32_t> found{0};
  YProgressWatchdog watchdog("look-ups waiting for one scan", 8, "thread");
  std::vector<std::thread> threads;
  for (size_t i = 0; i < 8; ++i) {
    // i is captured by value because the loop changes it while the threads run. Find turns a
    // YException into an entry, and an exception that left the thread's function would end the
    // process.
    threads.emplace_back([&, i] {
      if (Leaf(Find("Roboto", false, false, false)) == "Roboto-Regular.ttf") ++found;
      watchdog.Done(i);
    });
  }
  // The threads use locals by reference and raise a plain integer count of opened files, so they
  // all have to end before either is read below.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(found.load(), 8);
  EXPECT_EQ(FontFilesOpened(), 2);  // one scan
}

}  // namespace
