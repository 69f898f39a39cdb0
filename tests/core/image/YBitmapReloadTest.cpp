// Every reader loading into a bitmap that already has a picture: the same size and form reuses the
// block (no block of the picture's size is asked of the heap, the address stays), and whatever
// happens the bitmap ends as a fresh bitmap given the same file would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmap.h"
#include "core/image/YBitmapTestSupport.h"
#include "core/image/YImageCodecTestSupport.h"
#include "core/image/YYIMGTestSupport.h"
#include "support/YHeapPeak.h"

using image_test::Bytes;

namespace {

using Loader = void (YBitmap::*)(YStream&);

constexpr size_t kNoFailure = std::numeric_limits<size_t>::max();

bool LoadFrom(YBitmap& bitmap, Loader load, YStream& stream) {
  try {
    (bitmap.*load)(stream);
    return true;
  } catch (const YException&) {
    return false;
  }
}

// The file through a stream that fails its reads from byte failAt on (never by default); true when
// the load succeeded.
bool LoadThrough(YBitmap& bitmap, Loader load, const Bytes& bytes, size_t failAt = kNoFailure) {
  core_test::FailingStream stream(bytes, failAt);
  return LoadFrom(bitmap, load, stream);
}

// The largest block the heap was asked for while the file loaded (the stream made beforehand).
// Pictures here are larger than any block the decoders and streams ask for themselves (the zlib
// stream reads 256 KiB at a time), so a load that made a pixel block shows it, one that reused the
// bitmap's does not.
int64_t LargestRequestWhileLoading(YBitmap& bitmap, Loader load, const Bytes& bytes, bool* loaded) {
  core_test::FailingStream stream(bytes, kNoFailure);
  return test_support::LargestHeapRequest([&] { *loaded = LoadFrom(bitmap, load, stream); });
}

// The bytes of the pixels (or indices) alone: less than the whole block.
int64_t PlaneBytes(YSize size, bool paletted) { return int64_t{size.width} * size.height * (paletted ? 1 : 4); }

// Size, form, every pixel through the palette, and the palette itself.
::testing::AssertionResult SamePicture(const YBitmap& actual, const YBitmap& expected) {
  if (actual.Size() != expected.Size() || actual.IsPaletted() != expected.IsPaletted()) {
    return ::testing::AssertionFailure() << actual.Width() << " x " << actual.Height() << (actual.IsPaletted() ? " paletted" : "")
                                         << " instead of " << expected.Width() << " x " << expected.Height()
                                         << (expected.IsPaletted() ? " paletted" : "");
  }
  if ((actual.Palette() == nullptr) != (expected.Palette() == nullptr) || (actual.Pixels() == nullptr) != (expected.Pixels() == nullptr)) {
    return ::testing::AssertionFailure() << "one has pixels, the other not";
  }
  if (actual.IsPaletted() && std::memcmp(actual.Palette(), expected.Palette(), YBitmap::kPaletteSize * 4) != 0) {
    return ::testing::AssertionFailure() << "palettes differ";
  }
  for (int32_t y = 0; y < actual.Height(); ++y) {
    for (int32_t x = 0; x < actual.Width(); ++x) {
      if (actual.Pixel(x, y) != expected.Pixel(x, y)) {
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << std::hex << actual.Pixel(x, y)
                                             << " instead of " << expected.Pixel(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The block's address: the pixels, or the palette that heads a paletted block.
const void* BlockOf(const YBitmap& bitmap) {
  return bitmap.IsPaletted() ? static_cast<const void*>(bitmap.Palette()) : static_cast<const void*>(bitmap.Pixels());
}

// A picture of the size and form that shares no pixel with a decoded one, with a premultiplied copy
// and a narrowed clip, so a reload that forgot any of them shows.
void MakeOldPicture(YBitmap& bitmap, YSize size, bool paletted) {
  if (paletted) {
    bitmap.SetSizePaletted(size);
    std::memset(bitmap.Indices(), 3, static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
  } else {
    bitmap.SetSize(size);
  }
  bitmap.Fill(YColor(0x01234567u));
  bitmap.CreateGDIBitmapWithAlpha();
  bitmap.SetClipRect(YRect{1, 1, 2, 2});
  bitmap.SetChanged(false);
}

Bytes PalettePNG(uint32_t width, uint32_t height) {
  image_test::PNGLayout layout{width, height, 8, PNG_COLOR_TYPE_PALETTE, false, {}, {40, 200}, {}};
  for (int k = 0; k < 16; ++k) {
    layout.palette.push_back(png_color{static_cast<png_byte>(k * 16), static_cast<png_byte>(255 - k), static_cast<png_byte>(k * 3)});
  }
  for (uint32_t y = 0; y < height; ++y) {
    Bytes row;
    for (uint32_t x = 0; x < width; ++x) row.push_back(static_cast<uint8_t>((x * 3 + y) % 16));
    layout.rows.push_back(row);
  }
  return image_test::WritePNG(layout);
}

Bytes WithFlippedByte(Bytes bytes, size_t fromEnd) {
  bytes[bytes.size() - fromEnd] ^= 0x01;
  return bytes;
}

Bytes Cut(const Bytes& bytes, size_t fromEnd) { return Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(fromEnd)); }

struct BadInput {
  const char* what;
  Bytes bytes;
  size_t failAt;
};

struct ReaderCase {
  const char* what;
  Loader load;
  bool paletted;
  YSize size;
  Bytes picture;     // of size
  Bytes otherSize;   // the same kind of picture of another size
  std::vector<BadInput> bad;
};

std::vector<ReaderCase> ReaderCases() {
  constexpr int32_t kWidth = 512, kHeight = 160, kOtherWidth = 600, kOtherHeight = 200;
  const YSize size{kWidth, kHeight};
  const Bytes png = image_test::MakeTestPNG(kWidth, kHeight);
  const Bytes palettePNG = PalettePNG(kWidth, kHeight);
  const Bytes jpeg = image_test::MakeJPEG(kWidth, kHeight, 3, JCS_RGB);
  const auto pixels = image_test::TestPixels(kWidth, kHeight), otherPixels = image_test::TestPixels(kOtherWidth, kOtherHeight);
  const Bytes tga = image_test::MakeTopDownTGA(kWidth, kHeight, pixels);
  const Bytes yimg = image_test::MakeYIMG(kWidth, kHeight, pixels);
  return {
      {"PNG", &YBitmap::LoadPNG, false, size, png, image_test::MakeTestPNG(kOtherWidth, kOtherHeight),
       {{"bad CRC in the image data", WithFlippedByte(png, 20), kNoFailure},
        {"cut in the image data", Cut(png, 30), kNoFailure},
        {"stream failing in the header", png, 20}}},
      {"palette PNG", &YBitmap::LoadPNG, true, size, palettePNG, PalettePNG(kOtherWidth, kOtherHeight),
       {{"bad CRC in the image data", WithFlippedByte(palettePNG, 20), kNoFailure}}},
      {"JPEG", &YBitmap::LoadJPEG, false, size, jpeg, image_test::MakeJPEG(kOtherWidth, kOtherHeight, 3, JCS_RGB),
       {{"stream failing inside the data", jpeg, jpeg.size() / 2},
        {"not a JPEG", core_test::ToBytes("GIF89a and more"), kNoFailure}}},
      {"TGA", &YBitmap::LoadTGA, false, size, tga, image_test::MakeTopDownTGA(kOtherWidth, kOtherHeight, otherPixels),
       {{"cut in the pixels", Cut(tga, 50), kNoFailure}}},
      {"YIMG", &YBitmap::LoadYIMG, false, size, yimg, image_test::MakeYIMG(kOtherWidth, kOtherHeight, otherPixels),
       {{"cut in the pixels", Cut(yimg, 20), kNoFailure}}},
  };
}

}  // namespace

TEST(YBitmapTest, ReloadOfTheSameSizeAndFormDecodesIntoTheBitmapsBlock) {
  for (const ReaderCase& c : ReaderCases()) {
    SCOPED_TRACE(c.what);
    YBitmap fresh;
    ASSERT_TRUE(LoadThrough(fresh, c.load, c.picture));
    ASSERT_EQ(fresh.Size(), c.size);
    ASSERT_EQ(fresh.IsPaletted(), c.paletted);

    YBitmap bitmap;
    MakeOldPicture(bitmap, c.size, c.paletted);
    const void* block = BlockOf(bitmap);
    bool loaded = false;
    EXPECT_LT(LargestRequestWhileLoading(bitmap, c.load, c.picture, &loaded), PlaneBytes(c.size, c.paletted));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(BlockOf(bitmap), block);
    EXPECT_TRUE(SamePicture(bitmap, fresh));
    // What a freed bitmap would have: no stale premultiplied copy, the whole clip, the changed mark.
    EXPECT_EQ(bitmap.GetGDIBitmapWithAlpha(), nullptr);
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, c.size.width - 1, c.size.height - 1}));
    EXPECT_TRUE(bitmap.IsChanged());
    // And again, as a skin reloaded over itself.
    ASSERT_TRUE(LoadThrough(bitmap, c.load, c.picture));
    EXPECT_EQ(BlockOf(bitmap), block);
    EXPECT_TRUE(SamePicture(bitmap, fresh));
  }
}

// A block of another size or form cannot take the picture: the bitmap gets one of its own (asked of
// the heap while loading; its address may still repeat, as the heap may hand the freed block out
// again).
TEST(YBitmapTest, ReloadOfAnotherSizeOrFormGetsItsOwnBlock) {
  for (const ReaderCase& c : ReaderCases()) {
    SCOPED_TRACE(c.what);
    YBitmap fresh;
    ASSERT_TRUE(LoadThrough(fresh, c.load, c.otherSize));
    YBitmap bitmap;
    ASSERT_TRUE(LoadThrough(bitmap, c.load, c.picture));
    bool loaded = false;
    EXPECT_GE(LargestRequestWhileLoading(bitmap, c.load, c.otherSize, &loaded), PlaneBytes(fresh.Size(), c.paletted));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(SamePicture(bitmap, fresh));

    YBitmap freshSameSize;
    ASSERT_TRUE(LoadThrough(freshSameSize, c.load, c.picture));
    YBitmap otherForm;
    MakeOldPicture(otherForm, c.size, !c.paletted);
    EXPECT_GE(LargestRequestWhileLoading(otherForm, c.load, c.picture, &loaded), PlaneBytes(c.size, c.paletted));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(SamePicture(otherForm, freshSameSize));
    EXPECT_EQ(otherForm.GetGDIBitmapWithAlpha(), nullptr);
  }
}

// A reader that fails after it began writing into a reused block must not leave a mix of old and new
// rows: the bitmap ends exactly as a fresh one does (empty, or for JPEG the rows decoded so far with
// white below them), and no pixel of the old picture survives.
TEST(YBitmapTest, FailedReloadEndsAsAFailedLoadIntoAFreshBitmap) {
  for (const ReaderCase& c : ReaderCases()) {
    for (const BadInput& bad : c.bad) {
      SCOPED_TRACE(std::string(c.what) + ", " + bad.what);
      YBitmap fresh;
      ASSERT_FALSE(LoadThrough(fresh, c.load, bad.bytes, bad.failAt));
      YBitmap bitmap;
      MakeOldPicture(bitmap, c.size, c.paletted);
      ASSERT_FALSE(LoadThrough(bitmap, c.load, bad.bytes, bad.failAt));
      EXPECT_TRUE(SamePicture(bitmap, fresh));
      for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) ASSERT_NE(bitmap.Pixel(x, y), 0x01234567u) << x << ", " << y;
    }
  }
}
