/*
 * Exercises an image entry from registration to release: pictures come from a file, a block of
 * memory or another entry. GetBitmap decodes on first use, then applies bleeding and the colour
 * adjustment, while the size can be known earlier. The tests tell a deferred decode from a cached
 * picture by the change in a decode counter shared by all entries. They also follow GetHalf, whose
 * entry draws on its parent's pixels, and Release, which frees pixels that can be decoded again.
 */
#include "core/image/YImageEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YYIMGTestSupport.h"

using core_test::ExpectThrows;
using image_test::Bytes;
using image_test::PixelsOf;

namespace {

// The two pictures differ in size, 5 x 3 and 6 x 4, so the loaded dimensions alone tell which file
// was chosen. The scratch folder lasts for one test.
class YImageEntryTest : public ::testing::Test {
 protected:
  YString PathOf(const std::string& leaf) const { return YString::FromUTF8(folder.Path(leaf)); }
  image_test::ScratchFolder folder;
  const std::vector<uint32_t> yimgPixels = image_test::TestPixels(5, 3);
  const std::vector<uint32_t> pngPixels = image_test::TestPixels(6, 4);
};

// A YIMG whose header is sound but whose pixels are not.
Bytes DamagedYIMG() {
  // The intact header lets registration succeed, so the failure appears only when the pixels are
  // decoded.
  Bytes bytes = image_test::YIMGHeader(4, 4, 0);
  for (int i = 0; i < 20; ++i) bytes.push_back(0x55);
  return bytes;
}

TEST_F(YImageEntryTest, LoadFromFileRegistersAYIMGLazily) {
  folder.Write("Knob.yimg", image_test::MakeYIMG(5, 3, yimgPixels));
  folder.Write("Knob.png", image_test::MakeTestPNG(6, 4));
  // Both files exist under the same base name: without an extension the YIMG wins over the PNG.
  for (const char* asked : {"Knob", "Knob.yimg"}) {
    SCOPED_TRACE(asked);
    // The counter belongs to the class and runs on across tests, so only differences from a value
    // read beforehand mean anything.
    const int64_t decodes = YImageEntry::GetDecodeCount();
    YImageEntry entry;
    entry.LoadFromFile(PathOf(asked));
    EXPECT_FALSE(entry.loaded);
    EXPECT_EQ(entry.bitmap.Width(), 5);  // the size is known, nothing decoded
    EXPECT_EQ(entry.bitmap.Height(), 3);
    EXPECT_EQ(entry.bitmap.Pixels(), nullptr);
    EXPECT_EQ(YImageEntry::GetDecodeCount(), decodes);
    EXPECT_EQ(PixelsOf(*entry.GetBitmap()), yimgPixels);
    EXPECT_TRUE(entry.loaded);
  }
}

TEST_F(YImageEntryTest, LoadFromFileLoadsOtherPicturesAtOnce) {
  folder.Write("Knob.png", image_test::MakeTestPNG(6, 4));
  folder.Write("Dial.tga", image_test::MakeTopDownTGA(6, 4, pngPixels));
  const struct {
    const char* asked;
    const char* path;
  } cases[] = {{"Knob", "Knob.png"}, {"Dial.tga", "Dial.tga"}, {"Knob.yimg", "Knob.png"}};
  // The last case asks for a YIMG that does not exist and gets the PNG of the same base name; path
  // then names the file really loaded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const int64_t decodes = YImageEntry::GetDecodeCount();
    YImageEntry entry;
    entry.LoadFromFile(PathOf(c.asked));
    EXPECT_TRUE(entry.loaded);
    EXPECT_EQ(entry.path.ToUTF8(), folder.Path(c.path));
    EXPECT_EQ(PixelsOf(*entry.GetBitmap()), pngPixels);
    // Pictures loaded at once do not move the counter, which stands for deferred decodes.
    EXPECT_EQ(YImageEntry::GetDecodeCount(), decodes);
  }
  YImageEntry missing;
  EXPECT_THROW(missing.LoadFromFile(PathOf("Missing")), YException);
}

TEST_F(YImageEntryTest, FailedLoadThrowsOnceByOrigin) {
  const Bytes damaged = DamagedYIMG();
  folder.Write("Damaged.yimg", damaged);
  YImageEntry fromFile;
  // This does not throw although the file is damaged, since registering a YIMG reads just its
  // size.
  fromFile.LoadFromFile(PathOf("Damaged"));
  YImageEntry fromData;
  // The entry is given an address and a length, so the bytes must outlive its first decode, and
  // any decode after a release.
  fromData.data = damaged.data();
  fromData.size = static_cast<int32_t>(damaged.size());
  YImageEntry source;
  source.data = damaged.data();
  source.size = static_cast<int32_t>(damaged.size());
  YImageEntry copy;
  // The source fails on the same bytes, yet the caller gets the copy's own message, because the
  // wording follows the entry that was asked.
  copy.source = &source;
  const std::string fileMessage = std::string("Error loading image ").append(folder.Path("Damaged.yimg")).append(".");
  const struct {
    const char* what;
    YImageEntry* entry;
    const char* message;
  } cases[] = {
      {"file", &fromFile, fileMessage.c_str()},
      {"data", &fromData, "Error loading image from a data storage."},
      {"copy", &copy, "Error loading image from a copy."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectThrows([&] { (void)c.entry->GetBitmap(); }, c.message, 0);
    // The first failure is remembered: a second call returns the entry's own bitmap without an
    // exception, so a caller that draws repeatedly meets the error once.
    YBitmap* again = nullptr;
    EXPECT_NO_THROW(again = c.entry->GetBitmap());  // not retried
    EXPECT_EQ(again, &c.entry->bitmap);
  }
}

TEST_F(YImageEntryTest, CopyTakesTheSourcePictureAndAppliesItsOwnAdjustment) {
  const Bytes bytes = image_test::MakeYIMG(5, 3, yimgPixels);
  YImageEntry source;
  source.data = bytes.data();
  source.size = static_cast<int32_t>(bytes.size());
  YImageEntry copy;
  copy.source = &source;
  copy.adjustment.ColorizeEnable = true;
  copy.adjustment.AdjustBrightness = 0.25;
  YBitmap expected(YSize{5, 3});
  std::memcpy(expected.Pixels(), yimgPixels.data(), yimgPixels.size() * 4);
  // The expected picture is built by adjusting the raw pixels directly, so the comparison covers
  // both the transfer from the source and the adjustment.
  expected.ApplyColorAdjustment(copy.adjustment);
  EXPECT_EQ(PixelsOf(*copy.GetBitmap()), PixelsOf(expected));
  EXPECT_EQ(PixelsOf(*source.GetBitmap()), yimgPixels);  // the source keeps its own picture
}

TEST_F(YImageEntryTest, BleedingRunsBeforeTheColourAdjustment) {
  // A picture without a visible pixel: bleeding gives every pixel 0x00FF0000, which the adjustment
  // then brightens. Adjusting first would leave the bleed colour as it is.
  const Bytes bytes = image_test::MakeYIMG(2, 2, std::vector<uint32_t>(4, 0x00000000u));
  YImageEntry entry;
  entry.data = bytes.data();
  entry.size = static_cast<int32_t>(bytes.size());
  entry.bleedTransparent = true;
  entry.adjustment.ColorizeEnable = true;
  entry.adjustment.AdjustBrightness = 0.25;
  YBitmap expected(YSize{2, 2});
  expected.Fill(0x00FF0000u);
  expected.ApplyColorAdjustment(entry.adjustment);
  // Makes sure the adjustment really changes the bleed colour; if it did not, both orders would
  // give the same picture and the test would prove nothing.
  ASSERT_NE(PixelsOf(expected), std::vector<uint32_t>(4, 0x00FF0000u));
  EXPECT_EQ(PixelsOf(*entry.GetBitmap()), PixelsOf(expected));
}

TEST_F(YImageEntryTest, TheHalfIsSharedAndReleasesASourceDecodedOnlyForIt) {
  const std::vector<uint32_t> pixels = image_test::TestPixels(8, 4);
  const Bytes bytes = image_test::MakeYIMG(8, 4, pixels);
  YBitmap whole(YSize{8, 4});
  std::memcpy(whole.Pixels(), pixels.data(), pixels.size() * 4);
  YBitmap expected;
  expected.HalveFrom(whole);
  // The half needs its parent decoded. The two runs differ in whether someone had already done
  // that, which decides if the parent keeps its pixels afterwards.
  for (const bool decodedBefore : {false, true}) {
    SCOPED_TRACE(decodedBefore);
    YImageEntry entry;
    entry.data = bytes.data();
    entry.size = static_cast<int32_t>(bytes.size());
    // This entry was not loaded from a file, so its size is set by hand; the half's 4 x 2 is
    // worked out from it without decoding.
    entry.bitmap.SetSizeWithoutPixels(YSize{8, 4});  // as registering reads it from the header
    if (decodedBefore) (void)entry.GetBitmap();
    const int64_t decodes = YImageEntry::GetDecodeCount();
    YImageEntry* half = entry.GetHalf();
    EXPECT_EQ(entry.GetHalf(), half);
    EXPECT_EQ(half->bitmap.Size(), (YSize{4, 2}));  // known before anything decodes
    EXPECT_EQ(YImageEntry::GetDecodeCount(), decodes);
    EXPECT_EQ(PixelsOf(*half->GetBitmap()), PixelsOf(expected));
    // Making the half counts as one decode. An undecoded parent adds another, so the counter rises
    // by 2 in the first run and by 1 in the second.
    EXPECT_EQ(YImageEntry::GetDecodeCount(), decodes + (decodedBefore ? 1 : 2));
    // Whoever decoded the source may still draw it; otherwise only the half needed its pixels.
    EXPECT_EQ(entry.loaded, decodedBefore);
    EXPECT_EQ(entry.bitmap.Pixels() != nullptr, decodedBefore);
    EXPECT_EQ(entry.bitmap.Size(), (YSize{8, 4}));
    // A parent that was released after the halving decodes again here and must give the same
    // pixels.
    EXPECT_EQ(PixelsOf(*entry.GetBitmap()), pixels);
  }
}

TEST_F(YImageEntryTest, ReleaseGivesThePixelsBackAndTheNextUseDecodesThemAgain) {
  const Bytes bytes = image_test::MakeYIMG(8, 4, image_test::TestPixels(8, 4));
  folder.Write("Knob.yimg", bytes);
  folder.Write("Dial.png", image_test::MakeTestPNG(6, 4));
  YImageEntry fromData;
  fromData.data = bytes.data();
  fromData.size = static_cast<int32_t>(bytes.size());
  YImageEntry fromFile;
  fromFile.LoadFromFile(PathOf("Knob"));
  YImageEntry copy;
  copy.source = &fromData;
  copy.adjustment.ColorizeEnable = true;
  copy.adjustment.AdjustBrightness = 0.25;
  YImageEntry png;
  png.LoadFromFile(PathOf("Dial"));
  // The first four can produce their pixels again from data, file, source or parent. The PNG was
  // loaded at once and has no deferred decode to fall back on, so Release must leave it alone.
  const struct {
    const char* what;
    YImageEntry* entry;
    bool decodesAgain;
  } cases[] = {{"data", &fromData, true}, {"file", &fromFile, true}, {"copy", &copy, true},
               {"half", fromData.GetHalf(), true}, {"png", &png, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Decodes the entry first, so that there is something to release and a picture to compare
    // with.
    const std::vector<uint32_t> before = PixelsOf(*c.entry->GetBitmap());
    const YSize size = c.entry->bitmap.Size();
    c.entry->Release();
    EXPECT_EQ(c.entry->loaded, !c.decodesAgain);
    EXPECT_EQ(c.entry->bitmap.Pixels() == nullptr, c.decodesAgain);
    // The size outlives the pixels, so layout code can go on using it after a release.
    EXPECT_EQ(c.entry->bitmap.Size(), size);
    const int64_t decodes = YImageEntry::GetDecodeCount();
    EXPECT_EQ(PixelsOf(*c.entry->GetBitmap()), before);
    EXPECT_EQ(YImageEntry::GetDecodeCount() > decodes, c.decodesAgain);
  }
  // An entry's release takes its half's pixels too.
  (void)fromData.GetHalf()->GetBitmap();
  // The half was decoded just before, so it has pixels to lose. Its entry stays in place and
  // GetHalf still returns it, now unloaded.
  fromData.Release();
  EXPECT_FALSE(fromData.GetHalf()->loaded);
  EXPECT_EQ(fromData.GetHalf()->bitmap.Pixels(), nullptr);
}

}  // namespace
