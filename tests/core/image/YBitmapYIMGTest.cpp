// The YIMG container's JPEG types, header-only sizing and the two frame-delta decoders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmap.h"
#include "core/image/YYIMGTestSupport.h"
#include "core/streams/YMemoryStream.h"

using core_test::ExpectThrows;
using image_test::Bytes;
using image_test::LoadYIMGBytes;
using image_test::PixelsOf;

namespace {

constexpr const char* kCorrupt = "YIMG file is corrupt.";
constexpr const char* kShortRead = "Could not read the required data from stream.";

Bytes AlphaOf(const YBitmap& bitmap) {
  Bytes alpha;
  for (uint32_t pixel : PixelsOf(bitmap)) alpha.push_back(static_cast<uint8_t>(pixel >> 24));
  return alpha;
}

// A JPEG of the size and libjpeg-turbo's own decode of it.
struct JPEGPicture {
  JPEGPicture(int width, int height)
      : jpeg(image_test::MakeJPEG(width, height, 3, JCS_RGB)), reference(image_test::DecodeJPEGReference(jpeg)) {}
  Bytes jpeg;
  image_test::Decoded reference;
};

}  // namespace

TEST(YBitmapTest, LoadYIMGType1DecodesTheJPEGOpaque) {
  const JPEGPicture picture(12, 10);
  YBitmap bitmap;
  LoadYIMGBytes(bitmap, image_test::MakeYIMGJPEG(12, 10, picture.jpeg));
  ASSERT_EQ(bitmap.Width(), 12);
  ASSERT_EQ(bitmap.Height(), 10);
  EXPECT_EQ(PixelsOf(bitmap), picture.reference.pixels);
  for (uint32_t pixel : PixelsOf(bitmap)) ASSERT_EQ(pixel >> 24, 255u);
}

TEST(YBitmapTest, LoadYIMGType2KeepsTheAlphaPlaneAsStoredWithoutFrameDeltas) {
  const JPEGPicture picture(6, 8);
  const Bytes alpha = image_test::TestAlpha(48);
  // No delta coding: frame height 0, the height itself, beyond it, and hostile values whose
  // product with the width leaves 32 bits.
  for (int32_t frameHeight : {0, 8, 9, -1, INT32_MIN, 1 << 30}) {
    SCOPED_TRACE(frameHeight);
    YBitmap bitmap;
    LoadYIMGBytes(bitmap, image_test::MakeYIMGJPEGAlpha(6, 8, frameHeight, picture.jpeg, alpha));
    EXPECT_EQ(PixelsOf(bitmap), image_test::WithAlpha(picture.reference.pixels, alpha));
  }
}

TEST(YBitmapTest, LoadYIMGType2FilmStripDecodesEveryFrameAgainstFrameZero) {
  // 51 square frames of 4 x 4, the frame height being the width.
  const JPEGPicture picture(4, 204);
  const Bytes alpha = image_test::TestAlpha(4 * 204);
  YBitmap bitmap;
  LoadYIMGBytes(bitmap, image_test::MakeYIMGJPEGAlpha(4, 204, 4, picture.jpeg,
                                                      image_test::EncodeAlphaAgainstFirstFrame(alpha, 16)));
  EXPECT_EQ(PixelsOf(bitmap), image_test::WithAlpha(picture.reference.pixels, alpha));

  // A stored 128 means "as frame 0" in every later frame, whatever the frames between hold.
  Bytes stored(4 * 204, 128);
  for (size_t i = 0; i < 16; ++i) stored[i] = alpha[i];
  LoadYIMGBytes(bitmap, image_test::MakeYIMGJPEGAlpha(4, 204, 4, picture.jpeg, stored));
  const Bytes decoded = AlphaOf(bitmap);
  for (size_t i = 0; i < decoded.size(); ++i) ASSERT_EQ(decoded[i], alpha[i % 16]) << i;
}

TEST(YBitmapTest, LoadYIMGType2RefusesDamagedContainers) {
  const JPEGPicture picture(8, 10);
  const Bytes alpha = image_test::TestAlpha(80);
  const Bytes good = image_test::MakeYIMGJPEGAlpha(8, 10, 2, picture.jpeg, alpha);
  Bytes otherSize = good;  // the header says 8 x 8: its deltas would not fit the picture
  otherSize[8] = 8;
  Bytes negative = good;  // a negative JPEG size
  negative[23] = 0x80;
  Bytes shortAlpha = image_test::MakeYIMGJPEGAlpha(8, 10, 2, picture.jpeg, image_test::TestAlpha(79));
  const struct {
    const char* what;
    Bytes bytes;
    const char* message;
    int32_t code;
  } cases[] = {
      {"header size differs from the picture", otherSize, kCorrupt, 0},
      {"negative data size", negative, kCorrupt, 0},
      {"alpha plane one byte short", shortAlpha, kShortRead, 256},
      {"alpha plane cut off", Bytes(good.begin(), good.end() - 6), nullptr, 0},
      {"no JPEG", image_test::YIMGHeaderOf({8, 10, 0, 2, 0, 0}), nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    YBitmap bitmap;
    if (c.message != nullptr) {
      ExpectThrows([&] { LoadYIMGBytes(bitmap, c.bytes); }, c.message, c.code);
    } else {
      EXPECT_THROW(LoadYIMGBytes(bitmap, c.bytes), YException);
    }
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    EXPECT_EQ(bitmap.Width(), 0);
  }
}

TEST(YBitmapTest, LoadYIMGEmptyPictureReadsNoPixelBytes) {
  // A type 0 header of width or height 0 and nothing after it: no zlib stream is even looked for.
  for (const Bytes& header : {image_test::YIMGHeader(0, 5, 0), image_test::YIMGHeader(7, 0, 0)}) {
    YMemoryStream stream;
    core_test::Load(stream, header);
    YBitmap bitmap;
    bitmap.SetSize(3, 3);
    bitmap.LoadYIMG(stream);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    EXPECT_EQ(stream.Position(), 36);
  }
}

TEST(YBitmapTest, ReadYIMGSizeReadsTheHeaderOnly) {
  const Bytes header = image_test::YIMGHeader(1, 1, 0);
  const struct {
    const char* what;
    Bytes bytes;
    int32_t width;
    int32_t height;
    const char* message;
    int32_t code;
  } cases[] = {
      {"type 0", image_test::MakeYIMG(5, 3, image_test::TestPixels(5, 3)), 5, 3, nullptr, 0},
      {"type 2 header alone", image_test::YIMGHeaderOf({300, 20, 20, 2, 999, 999}), 300, 20, nullptr, 0},
      {"unknown type: sized all the same", image_test::YIMGHeader(4, 4, 3), 4, 4, nullptr, 0},
      {"262144 x 1", image_test::YIMGHeader(262144, 1, 0), 262144, 1, nullptr, 0},
      {"width 300000", image_test::YIMGHeader(300000, 1, 0), 0, 0, kCorrupt, 0},
      {"negative height", image_test::YIMGHeader(1, -1, 0), 0, 0, kCorrupt, 0},
      // Both sides pass, but the pixels could never be loaded.
      {"262144 x 262144", image_test::YIMGHeader(262144, 262144, 0), 0, 0, kCorrupt, 0},
      {"35 bytes", Bytes(header.begin(), header.end() - 1), 0, 0, kShortRead, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    YMemoryStream stream;
    core_test::Load(stream, c.bytes);
    YBitmap bitmap;
    if (c.message != nullptr) {
      ExpectThrows([&] { bitmap.ReadYIMGSize(stream); }, c.message, c.code);
      continue;
    }
    bitmap.ReadYIMGSize(stream);
    EXPECT_EQ(bitmap.Width(), c.width);
    EXPECT_EQ(bitmap.Height(), c.height);
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    EXPECT_EQ(stream.Position(), 36);
  }
}

TEST(YBitmapTest, DecodeFrameDeltasDecodesEachFrameAgainstTheOneAbove) {
  // Three frames of 3 x 2; bytes chosen so that sums wrap in every byte lane.
  std::vector<uint32_t> pixels = image_test::TestPixels(3, 6);
  pixels[0] = 0xFFFFFFFFu;
  pixels[7] = 0x80FF7F01u;
  const auto stored = image_test::EncodePreviousFrameDeltas(pixels, 6);
  YBitmap bitmap(YSize{3, 6});
  std::memcpy(bitmap.Pixels(), stored.data(), stored.size() * 4);
  bitmap.SetChanged(false);
  bitmap.DecodeFrameDeltas(2);
  EXPECT_EQ(PixelsOf(bitmap), pixels);
  EXPECT_TRUE(bitmap.IsChanged());

  // A paletted strip is expanded first.
  YBitmap paletted;
  paletted.SetSizePaletted(YSize{1, 2});
  paletted.Palette()[0] = 0x01020304u;
  paletted.Palette()[1] = 0x80808080u;  // + the frame above, ^ 0x80: the frame above again
  paletted.Indices()[0] = 0;
  paletted.Indices()[1] = 1;
  paletted.DecodeFrameDeltas(1);
  ASSERT_FALSE(paletted.IsPaletted());
  EXPECT_EQ(PixelsOf(paletted), (std::vector<uint32_t>{0x01020304u, 0x01020304u}));
}

TEST(YBitmapTest, FrameDeltasIgnoreFrameHeightsThatCodeNothing) {
  // Frame heights at or below 0, at least the height, or whose rows overflow 32 bits with this width
  // (2^20 x 4096 = 2^32) change nothing in any of the delta paths.
  const std::vector<uint32_t> pixels = image_test::TestPixels(4096, 2);
  const Bytes alpha = image_test::TestAlpha(4096 * 2);
  for (int32_t frameHeight : {-1, 0, 2, 1 << 20, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(frameHeight);
    YBitmap bitmap(YSize{4096, 2});
    std::memcpy(bitmap.Pixels(), pixels.data(), pixels.size() * 4);
    bitmap.DecodeFrameDeltas(frameHeight);
    EXPECT_EQ(PixelsOf(bitmap), pixels);

    YMemoryStream stream;
    core_test::Load(stream, alpha);
    bitmap.ReadAlphaFrameDeltas(frameHeight, stream);
    EXPECT_EQ(AlphaOf(bitmap), alpha);
  }
}

TEST(YBitmapTest, ReadAlphaFrameDeltasAddsTheFirstFrameToEveryLaterOne) {
  // 3 x 5 in frames of 2 rows: the last frame has one row and stops at the last pixel.
  const Bytes alpha = image_test::TestAlpha(15);
  YBitmap bitmap(YSize{3, 5});
  bitmap.Fill(0x00112233u);
  YMemoryStream stream;
  core_test::Load(stream, image_test::EncodeAlphaAgainstFirstFrame(alpha, 6));
  bitmap.ReadAlphaFrameDeltas(2, stream);
  EXPECT_EQ(AlphaOf(bitmap), alpha);
  EXPECT_EQ(bitmap.Pixel(2, 4) & 0x00FFFFFFu, 0x00112233u);  // colours untouched

  // Too few bytes: the short read.
  YMemoryStream shortStream;
  core_test::Load(shortStream, Bytes(14, 1));
  ExpectThrows([&] { bitmap.ReadAlphaFrameDeltas(2, shortStream); }, kShortRead, 256);
}
