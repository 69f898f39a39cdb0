/*
 * Checks which icon a path gets, comparing either pixels against the built-in images or bitmap
 * addresses where sharing matters. Each test works in a temporary folder whose subfolders are
 * registered as the special folders during SetUp and withdrawn in TearDown. Files are judged by
 * extension. Folders are judged first by a .directoryicon picture in them or the nearest folder
 * above, then by their role. The last groups hold YFolderEntryIcons, which answers for the entries
 * of one folder, to the same results as the single look-up, with and without a picture handed down
 * from the listing above.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/files/YFile.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/files/YFileTypeFilters.h"
#include "core/image/YBitmap.h"
#include "core/image/YBitmapTestSupport.h"
#include "gui/bitmaps/YFileTypeIconImages.h"
#include "gui/bitmaps/YFileTypeIcons.h"

namespace {

// Special folders point into the test's own folder (the machine's real ones are never looked at).
class YFileTypeIconsTest : public core_test::YTemporaryFolderTest {
 protected:
  // The base class goes first, because Name and MakeFolder work inside the folder it provides.
  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    InitializeFileTypeFilters();  // nothing happens when the library's load step built them
    for (const char* leaf : {"Home", "Documents", "Downloads", "Desktop", "Other"}) MakeFolder(leaf);
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderHome] = Name("Home");
    table.entries[YFile::kFolderDocuments] = Name("Documents");
    table.entries[YFile::kFolderDownloads] = Name("Downloads");
    table.entries[YFile::kFolderDesktop] = Name("Desktop");
    YFile::OverrideSpecialFolders(&table);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, so no later test sees special folders that point into
    // this one's folder.
    YFile::OverrideSpecialFolders(nullptr);
    YTemporaryFolderTest::TearDown();
  }

  // Writes a square PNG. Tests choose the width so that they can tell by size which picture was
  // found.
  void MakePicture(const std::string& leaf, uint32_t width) const {
    const auto png = image_test::MakeTestPNG(width, width);
    MakeFile(leaf, std::string(png.begin(), png.end()));
  }
};

// Whether the bitmap holds exactly the pixels of the built-in image.
::testing::AssertionResult ShowsImage(const YBitmap* bitmap, const YEmbeddedImage& image) {
  // Null is a possible answer of Get, so it is reported as a failure here before anything reads
  // through the pointer.
  if (bitmap == nullptr) return ::testing::AssertionFailure() << "no bitmap";
  YBitmap expected;
  expected.LoadYIMGFromMemory(image.bytes, image.size);
  // Must come before the pixel comparison, which reads 32 * 32 * 4 = 4096 bytes from both blocks
  // whatever their real size is.
  if (bitmap->Width() != 32 || bitmap->Height() != 32 || bitmap->GetResolutionFactor() != 2)
    return ::testing::AssertionFailure() << "not a 32 x 32 picture of factor 2";
  if (std::memcmp(bitmap->Pixels(), expected.Pixels(), 32 * 32 * 4) != 0)
    return ::testing::AssertionFailure() << "other pixels";
  return ::testing::AssertionSuccess();
}

// None of these files is created: the icon is decided by the name alone. In "dir.wav/x" the dot
// belongs to the folder, so the file has no extension and gets the plain icon.
TEST_F(YFileTypeIconsTest, FilesGetTheIconOfTheirTypeList) {
  const struct {
    const char* name;
    const YEmbeddedImage& image;
  } cases[] = {
      {"x.WAV", yfiletypeicons::kAudioFileIcon},  // letter case ignored
      {"x.flac", yfiletypeicons::kAudioFileIcon},
      {"x.yimg", yfiletypeicons::kImageFileIcon},
      {"x.pdf", yfiletypeicons::kTextFileIcon},
      {"x.zip", yfiletypeicons::kFileIcon},
      {"x", yfiletypeicons::kFileIcon},
      {"dir.wav/x", yfiletypeicons::kFileIcon},   // the extension is the file name's
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ShowsImage(YFileTypeIcons::Get(Name(c.name)), c.image)) << c.name;
  }
}

TEST_F(YFileTypeIconsTest, SameTypeGivesTheSameBitmapObject) {
  // Addresses are compared, not pixels: a listing full of audio files must share one bitmap.
  // Another extension of the same type list, another folder and other letter case all lead to it.
  const YBitmap* first = YFileTypeIcons::Get(Name("a.wav"));
  EXPECT_EQ(YFileTypeIcons::Get(Name("b.aiff")), first);
  EXPECT_EQ(YFileTypeIcons::Get(YString("/elsewhere/c.WAV")), first);
  EXPECT_NE(YFileTypeIcons::Get(Name("a.txt")), first);
}

TEST_F(YFileTypeIconsTest, FoldersGetTheirRoleIconAndPathsCompareExactly) {
  const struct {
    const char* leaf;
    const YEmbeddedImage& image;
  } cases[] = {
      {"Home", yfiletypeicons::kHomeFolderIcon},      {"Documents", yfiletypeicons::kDocumentsIcon},
      {"Downloads", yfiletypeicons::kDownloadsIcon},  {"Desktop", yfiletypeicons::kDesktopIcon},
      {"Other", yfiletypeicons::kFolderIcon},
  };
  // Collects addresses, so five entries prove that no two roles share a bitmap object.
  std::set<const YBitmap*> distinct;
  for (const auto& c : cases) {
    const YBitmap* icon = YFileTypeIcons::Get(Name(c.leaf));
    EXPECT_TRUE(ShowsImage(icon, c.image)) << c.leaf;
    distinct.insert(icon);
  }
  EXPECT_EQ(distinct.size(), 5u);
  // Linux names differ by letter case: "documents" is not the documents folder.
  MakeFolder("documents");
  // The folder really exists beside "Documents", so a comparison that ignored letter case would
  // give the documents icon here.
  EXPECT_TRUE(ShowsImage(YFileTypeIcons::Get(Name("documents")), yfiletypeicons::kFolderIcon));
  // The top level is a folder of no role.
  EXPECT_TRUE(ShowsImage(YFileTypeIcons::Get(YString()), yfiletypeicons::kFolderIcon));
}

TEST_F(YFileTypeIconsTest, FolderPictureWinsOverTheRoleAndServesSubfolders) {
  // 24 is unlike the 32 of the built-in icons, so the width alone shows that the folder's picture
  // was used instead of its role icon.
  MakePicture("Documents/.directoryicon", 24);
  const YBitmap* picture = YFileTypeIcons::Get(Name("Documents"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 24);
  MakeFolder("Documents/Sub");
  MakeFolder("Documents/Sub/Deeper");
  // Neither Deeper nor Sub has a picture of its own, so the search climbs two levels and must
  // return the very bitmap found for Documents.
  EXPECT_EQ(YFileTypeIcons::Get(Name("Documents/Sub/Deeper")), picture);
  // A file inside still gets its type's icon.
  EXPECT_TRUE(ShowsImage(YFileTypeIcons::Get(Name("Documents/Sub/a.wav")), yfiletypeicons::kAudioFileIcon));
  // The nearest picture wins, and one added later is found at once.
  MakePicture("Documents/Sub/.directoryicon", 32);
  // The same path as before now finds a picture one level up in Sub, ahead of the one two levels
  // up. An answer remembered from the first look-up would still be 24 wide.
  const YBitmap* nearer = YFileTypeIcons::Get(Name("Documents/Sub/Deeper"));
  ASSERT_NE(nearer, nullptr);
  EXPECT_EQ(nearer->Width(), 32);
  // The new picture below must not disturb the folder above, which still gives its earlier bitmap
  // object.
  EXPECT_EQ(YFileTypeIcons::Get(Name("Documents")), picture);
}

TEST_F(YFileTypeIconsTest, WidePicturesGetResolutionFactorTwo) {
  const struct {
    uint32_t width;
    // The change lies between 19 and 20 pixels: 19 still has factor 1, and 20 already has factor
    // 2.
    uint8_t factor;
  } cases[] = {{16, 1}, {19, 1}, {20, 2}, {32, 2}};
  for (const auto& c : cases) {
    // One folder for each width, such as "w16", so that no case finds the picture of another.
    const std::string folder = "w" + std::to_string(c.width);
    MakeFolder(folder);
    MakePicture(folder + "/.directoryicon", c.width);
    const YBitmap* picture = YFileTypeIcons::Get(Name(folder));
    ASSERT_NE(picture, nullptr) << c.width;
    EXPECT_EQ(picture->Width(), static_cast<int32_t>(c.width));
    EXPECT_EQ(picture->GetResolutionFactor(), c.factor) << c.width;
  }
}

TEST_F(YFileTypeIconsTest, UnreadablePictureGivesNullAndIsTriedAgain) {
  MakeFolder("Broken");
  MakeFile("Broken/.directoryicon", "not a PNG");
  // A picture that does not load gives null and does not fall back to the plain folder icon.
  EXPECT_EQ(YFileTypeIcons::Get(Name("Broken")), nullptr);
  EXPECT_EQ(YFileTypeIcons::Get(Name("Broken")), nullptr);
  MakePicture("Broken/.directoryicon", 16);
  // The same path now holds a readable file. The two failures before must not have been remembered
  // as the final answer.
  const YBitmap* picture = YFileTypeIcons::Get(Name("Broken"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 16);
}

// The icons of one folder's entries are the icons Get gives for their paths.
TEST_F(YFileTypeIconsTest, FolderEntryIconsAreTheIconsOfTheEntries) {
  for (const char* folder : {"Other/Own", "Other/Plain", "Pictured", "Pictured/Sub", "Pictured/Sub/Child", "Pictured/Sub/Own"})
    MakeFolder(folder);
  MakePicture("Other/Own/.directoryicon", 24);
  MakePicture("Pictured/.directoryicon", 20);
  MakePicture("Pictured/Sub/Own/.directoryicon", 16);
  // Covers an entry with a picture of its own, one that inherits from the folder above its parent,
  // one with none anywhere, and files, which take no folder picture.
  const struct {
    const char* folder;
    const char* name;
    bool isDirectory;
  } kEntries[] = {{"Other", "Own", true},         {"Other", "Plain", true},        {"Other", "take.wav", false},
                  {"Other", "notes.txt", false},  {"Pictured/Sub", "Child", true}, {"Pictured/Sub", "Own", true},
                  {"Pictured/Sub", "a.png", false}};
  for (const auto& entry : kEntries) {
    const YFolderEntryIcons icons(Name(entry.folder));
    const YString name = YString::FromUTF8(entry.name);
    const YBitmap* icon = icons.Get(name, entry.isDirectory);
    EXPECT_NE(icon, nullptr) << entry.name;
    // Equal addresses are required, so both ways must end at the same bitmap object and not just
    // at equal pixels.
    EXPECT_EQ(icon, YFileTypeIcons::Get(YFile::CombinePath(Name(entry.folder), name))) << entry.folder << "/" << entry.name;
  }
  // The special folders keep their role; the top level's entries are whole paths.
  const YFolderEntryIcons top{YString()};
  EXPECT_TRUE(ShowsImage(top.Get(Name("Documents"), true), yfiletypeicons::kDocumentsIcon));
  EXPECT_TRUE(ShowsImage(top.Get(Name("Home"), true), yfiletypeicons::kHomeFolderIcon));
}

// A listing handed what the listing above learnt about its folder shows what a fresh look-up shows;
// a whole path and a picture that did not load are left for the listing to look up.
TEST_F(YFileTypeIconsTest, AHandedDownFolderPictureGivesTheIconsOfAFreshLookUp) {
  for (const char* folder : {"Pictured", "Pictured/Sub", "Pictured/Sub/Child", "Other/Own", "Other/Own/Inner",
                             "Other/Plain", "Other/Plain/Inner", "Other/Broken", "Other/Broken/Inner"})
    MakeFolder(folder);
  MakePicture("Pictured/.directoryicon", 20);
  MakePicture("Other/Own/.directoryicon", 24);
  MakeFile("Other/Broken/.directoryicon", "not a PNG");
  // known tells whether the upper listing settled the matter. "Plain" has no picture at all and
  // still counts as known, because that absence is an answer too.
  const struct {
    YString folder;
    YString name;
    const char* inner;
    bool known;
  } cases[] = {{Name("Pictured"), YString("Sub"), "Child", true},
               {Name("Other"), YString("Own"), "Inner", true},
               {Name("Other"), YString("Plain"), "Inner", true},
               {Name("Other"), YString("Broken"), "Inner", false},
               {YString(), Name("Pictured/Sub"), "Child", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.ToUTF8());
    const YFolderEntryIcons above(c.folder);
    // Filled by the Get call on the next line, through its third argument, and then passed to the
    // listing one level down.
    YInheritedFolderPicture below;
    (void)above.Get(c.name, true, &below);
    EXPECT_EQ(below.known, c.known);
    const YString path = YFile::CombinePath(c.folder, c.name);
    const YFolderEntryIcons handed(path, &below);
    const YFolderEntryIcons fresh(path);
    // Only equality is asked, so the two listings must also agree where no picture can be loaded.
    EXPECT_EQ(handed.Get(YString(c.inner), true), fresh.Get(YString(c.inner), true));
  }
}

TEST_F(YFileTypeIconsTest, EveryBuiltInIconIsAThirtyTwoPixelTypeZeroImage) {
  const YEmbeddedImage* icons[] = {&yfiletypeicons::kHomeFolderIcon, &yfiletypeicons::kDocumentsIcon,
                                   &yfiletypeicons::kDownloadsIcon,   &yfiletypeicons::kDesktopIcon,
                                   &yfiletypeicons::kFolderIcon,      &yfiletypeicons::kAudioFileIcon,
                                   &yfiletypeicons::kImageFileIcon,   &yfiletypeicons::kTextFileIcon,
                                   &yfiletypeicons::kFileIcon};
  for (const YEmbeddedImage* icon : icons) {
    YBitmap bitmap;
    // The size comes from the image record, since a plain byte pointer does not carry its length.
    bitmap.LoadYIMGFromMemory(icon->bytes, icon->size);
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(bitmap.Height(), 32);
    EXPECT_EQ(icon->bytes[36], 0x78);  // zlib at the highest level, as the compiled-in images are
    EXPECT_EQ(icon->bytes[37], 0xDA);
  }
}

}  // namespace
