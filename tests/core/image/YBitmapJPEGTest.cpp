/*
 * Compares YBitmap's JPEG loading with a reference decode of the same bytes, made by the same
 * library. Test images are built in memory and passed through a stream, so no files are needed.
 * Good input must match byte for byte and damaged data may still give a picture, but refused input
 * must throw and leave the bitmap empty. Errors from the library carry a common prefix, whereas
 * errors from the stream come through unaltered.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/YCoreTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "core/image/YBitmap.h"
#include "core/image/YImageCodecTestSupport.h"

using core_test::ExpectThrows;
using image_test::Bytes;

namespace {

void LoadJPEGBytes(YBitmap& bitmap, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  bitmap.LoadJPEG(stream);
}

// The bitmap holds exactly libjpeg-turbo's own decode of the same bytes.
void ExpectSameAsReference(const YBitmap& bitmap, const Bytes& bytes) {
  const image_test::Decoded reference = image_test::DecodeJPEGReference(bytes);
  // Sizes are asserted before memcmp, which reads as many bytes from the bitmap as the reference
  // holds.
  ASSERT_EQ(bitmap.Width(), reference.width);
  ASSERT_EQ(bitmap.Height(), reference.height);
  ASSERT_FALSE(bitmap.IsPaletted());
  EXPECT_EQ(std::memcmp(bitmap.Pixels(), reference.pixels.data(), reference.pixels.size() * 4), 0);
}

}  // namespace

TEST(YBitmapTest, LoadJPEGMatchesTheLibrarysOwnDecode) {
  const struct {
    const char* what;
    int width, height, components;
    J_COLOR_SPACE space;
  } cases[] = {
      {"colour", 17, 9, 3, JCS_RGB},
      {"colour, odd size", 5, 3, 3, JCS_RGB},
      {"one pixel", 1, 1, 3, JCS_RGB},
      {"greyscale", 13, 7, 1, JCS_GRAYSCALE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes jpeg = image_test::MakeJPEG(c.width, c.height, c.components, c.space);
    YBitmap bitmap;
    LoadJPEGBytes(bitmap, jpeg);
    ExpectSameAsReference(bitmap, jpeg);
    // The clip rectangle is inclusive, so its far corner is width - 1, height - 1.
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, c.width - 1, c.height - 1}));
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
      for (int32_t x = 0; x < bitmap.Width(); ++x) {
        const uint32_t p = bitmap.Pixel(x, y);
        // JPEG carries no alpha, so each pixel must come out opaque.
        EXPECT_EQ(p >> 24, 255u);
        // Greyscale is expanded to 32-bit pixels with three equal channels; it does not become a
        // paletted bitmap.
        if (c.components == 1) {
          EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
          EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        }
      }
    }
  }
}

TEST(YBitmapTest, LoadJPEGToleratesCutAndTrailingData) {
  const Bytes jpeg = image_test::MakeJPEG(17, 9, 3, JCS_RGB);
  // Trailing bytes after the end-of-image marker are not looked at.
  Bytes trailing = jpeg;
  // 300 bytes run through every byte value once and then wrap.
  for (int i = 0; i < 300; ++i) trailing.push_back(static_cast<uint8_t>(i));
  YBitmap bitmap;
  LoadJPEGBytes(bitmap, trailing);
  ExpectSameAsReference(bitmap, jpeg);

  // Cut inside the entropy-coded data: the picture comes out whole, the rest filled in.
  const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 3 / 4));
  LoadJPEGBytes(bitmap, cut);
  EXPECT_EQ(bitmap.Width(), 17);
  EXPECT_EQ(bitmap.Height(), 9);
  // The last pixel lies in the part that was cut off; only its alpha is checked, as its colour
  // depends on how the decoder fills in.
  EXPECT_EQ(bitmap.Pixel(16, 8) >> 24, 255u);
}

TEST(YBitmapTest, LoadJPEGFailsWithTheLibrarysText) {
  Bytes huge = image_test::MakeJPEG(3, 3, 3, JCS_RGB);
  // Only the size in the header changes. 65500 is the largest side libjpeg accepts, so the failure
  // comes from the total: 65500 * 65500 * 4 is about 17 * 10^9 bytes.
  image_test::SetJPEGFrameSize(huge, 65500, 65500);
  const struct {
    const char* what;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"empty", Bytes(), "Error loading JPEG file - Empty input file"},
      {"CMYK", image_test::MakeJPEG(4, 4, 4, JCS_CMYK), "Error loading JPEG file - Unsupported color conversion request"},
      {"more than 2^31 - 1 bytes", huge, "Error loading JPEG file - Image too large"},
      {"not a JPEG", core_test::ToBytes("GIF89a and more"),
       "Error loading JPEG file - Not a JPEG file: starts with 0x47 0x49"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    YBitmap bitmap;
    // Given a size beforehand, so that width 0 afterwards proves the failed load emptied the
    // bitmap.
    bitmap.SetSize(2, 2);
    ExpectThrows([&] { LoadJPEGBytes(bitmap, c.bytes); }, c.message, 0);
    EXPECT_EQ(bitmap.Width(), 0);
  }
}

TEST(YBitmapTest, LoadJPEGPassesTheStreamsOwnFailure) {
  const Bytes jpeg = image_test::MakeJPEG(17, 9, 3, JCS_RGB);
  // Fails on the first read, after 100 bytes and just before the end, so the exception has to get
  // out of different stages of decoding.
  for (size_t failAt : {size_t{0}, size_t{100}, jpeg.size() - 10}) {
    SCOPED_TRACE(failAt);
    core_test::FailingStream stream(jpeg, failAt);
    YBitmap bitmap;
    ExpectThrows([&] { bitmap.LoadJPEG(stream); }, core_test::FailingStream::kReadMessage,
                 core_test::FailingStream::kCode);
  }
}
