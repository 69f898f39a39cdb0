#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmap.h"
#include "core/image/YImageCodecTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "support/YHeapPeak.h"

using core_test::ExpectThrows;
using image_test::Bytes;
using image_test::MakeTGA;
using image_test::TGAHeader;

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

void PutU32BE(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

Bytes PNGChunk(const char (&type)[5], const Bytes& data) {
  Bytes out;
  PutU32BE(out, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutU32BE(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return out;
}

// A PNG that is a header and nothing more: an RGBA IHDR of the size, then one image data chunk of
// a few deflated zeros and no end. About 60 bytes, whatever the size.
Bytes PNGHeaderOnly(uint32_t width, uint32_t height) {
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutU32BE(header, width);
  PutU32BE(header, height);
  image_test::Append(header, {8, 6, 0, 0, 0});
  const Bytes ihdr = PNGChunk("IHDR", header);
  out.insert(out.end(), ihdr.begin(), ihdr.end());
  Bytes zeros(16, 0);
  uLongf packedSize = compressBound(16);
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, zeros.data(), 16, 9);
  packed.resize(packedSize);
  const Bytes idat = PNGChunk("IDAT", packed);
  out.insert(out.end(), idat.begin(), idat.end());
  return out;
}

TGAHeader TGAOf(uint8_t type, uint16_t width, uint16_t height, uint8_t depth) {
  TGAHeader h;
  h.imageType = type;
  h.width = width;
  h.height = height;
  h.depth = depth;
  return h;
}

using Loader = void (YBitmap::*)(YStream&);

void LoadWith(YBitmap& bitmap, Loader load, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  (bitmap.*load)(stream);
}

// A few hundred bytes announce pictures of gigabytes, or the largest the limit lets through; each
// is refused from its header, or after the rows it really holds, with little memory taken either way.
TEST(YBitmapTest, PictureBombsAreRefusedBeforeTheyAllocate) {
  // The probe sees a picture's block, so a small peak below means nothing large was taken.
  ASSERT_GE(test_support::PeakHeapBytes([] { YBitmap picture(YSize{1024, 1024}); }), 4 * kMiB);
  Bytes jpeg = image_test::MakeJPEG(3, 3, 3, JCS_RGB);
  image_test::SetJPEGFrameSize(jpeg, 65000, 8192);
  const struct {
    std::string what;
    Bytes bytes;
    Loader load;
    std::string message;
    int32_t code;
  } cases[] = {
      {"JPEG of 65000 x 8192", jpeg, &YBitmap::LoadJPEG, "Error loading JPEG file - Image too large", 0},
      {"TGA of 65535 x 8191 at depth 7", MakeTGA(TGAOf(2, 65535, 8191, 7), {}), &YBitmap::LoadTGA,
       "Invalid file contents. Invalid TGA header.", 256},
      {"TGA of 65535 x 8191 at depth 0", MakeTGA(TGAOf(2, 65535, 8191, 0), {}), &YBitmap::LoadTGA,
       "Invalid file contents. Invalid TGA header.", 256},
      {"TGA of 65535 x 8191 at depth 32", MakeTGA(TGAOf(2, 65535, 8191, 32), {}), &YBitmap::LoadTGA,
       "Invalid file contents. Invalid TGA header.", 256},
      {"TGA header of 8192 x 8192, raw", MakeTGA(TGAOf(2, 8192, 8192, 32), {}), &YBitmap::LoadTGA,
       "TGA image file is corrupt.", 0},
      {"TGA header of 8192 x 8192, run-length", MakeTGA(TGAOf(10, 8192, 8192, 24), {0x81}), &YBitmap::LoadTGA,
       "Could not read the required data from stream.", 256},
      {"PNG of 65535 x 32767", PNGHeaderOnly(65535, 32767), &YBitmap::LoadPNG, "Error loading a PNG file.", 0},
      {"PNG header of 8192 x 8192", PNGHeaderOnly(8192, 8192), &YBitmap::LoadPNG, "Error loading a PNG file.", 0},
      {"YIMG pixels of 8192 x 8192", image_test::MakeYIMG(8192, 1, std::vector<uint32_t>(8192, 0)),
       &YBitmap::LoadYIMG, "Could not read the required data from stream.", 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = c.bytes;
    if (c.load == &YBitmap::LoadYIMG) {
      bytes[8] = 0;  // height 8192, the data one row
      bytes[9] = 0x20;
    }
    ASSERT_LT(bytes.size(), 1000u);
    YBitmap bitmap;
    const int64_t peak = test_support::PeakHeapBytes([&] { ExpectThrows([&] { LoadWith(bitmap, c.load, bytes); }, c.message, c.code); });
    // Every picture here needs at least 256 MiB.
    EXPECT_LT(peak, kMiB) << peak;
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Pixels(), nullptr);
  }
}

// The limit is 2^26 pixels unless a caller moves it; a picture at the limit loads, one pixel more
// does not, in every reader.
TEST(YBitmapTest, TheReaderPixelLimitIsMovable) {
  EXPECT_EQ(YBitmap::GetReaderPixelLimit(), YBitmap::kDefaultReaderPixelLimit);
  EXPECT_EQ(YBitmap::kDefaultReaderPixelLimit, uint64_t{1} << 26);
  struct Restore {
    ~Restore() { YBitmap::SetReaderPixelLimit(YBitmap::kDefaultReaderPixelLimit); }
  } restore;
  YBitmap::SetReaderPixelLimit(12);
  const struct {
    const char* what;
    Bytes fits, beyond;
    Loader load;
  } cases[] = {
      {"TGA", MakeTGA(TGAOf(2, 4, 3, 32), Bytes(48, 0)), MakeTGA(TGAOf(2, 13, 1, 32), Bytes(52, 0)), &YBitmap::LoadTGA},
      {"PNG", image_test::MakeTestPNG(3, 4), image_test::MakeTestPNG(13, 1), &YBitmap::LoadPNG},
      {"JPEG", image_test::MakeJPEG(6, 2, 3, JCS_RGB), image_test::MakeJPEG(1, 13, 3, JCS_RGB), &YBitmap::LoadJPEG},
      {"YIMG", image_test::MakeYIMG(2, 6, std::vector<uint32_t>(12, 0)), image_test::MakeYIMG(13, 1, std::vector<uint32_t>(13, 0)),
       &YBitmap::LoadYIMG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    YBitmap bitmap;
    LoadWith(bitmap, c.load, c.fits);
    EXPECT_EQ(int64_t{bitmap.Width()} * bitmap.Height(), 12);
    YBitmap refused;
    EXPECT_THROW(LoadWith(refused, c.load, c.beyond), YException);
    EXPECT_EQ(refused.Pixels(), nullptr);
  }
}

// Pictures larger than the block's first step grow through several steps and come out whole, in
// both forms, stored top-down or bottom-up.
TEST(YBitmapTest, PicturesLargerThanAGrowthStepLoadWhole) {
  const int32_t w = 600, h = 300;  // 720 KB of pixels: three steps
  const std::vector<uint32_t> pixels = image_test::TestPixels(w, h);
  {
    YBitmap bitmap;
    LoadWith(bitmap, &YBitmap::LoadPNG, image_test::MakeTestPNG(w, h));
    EXPECT_EQ(image_test::PixelsOf(bitmap), pixels);
  }
  Bytes raw;
  for (int32_t y = h - 1; y >= 0; --y)
    for (int32_t x = 0; x < w; ++x) image_test::AppendPixel32(raw, pixels[static_cast<size_t>(y * w + x)]);
  TGAHeader bottomUp = TGAOf(2, w, h, 32);
  bottomUp.descriptor = 0;
  {
    YBitmap bitmap;
    LoadWith(bitmap, &YBitmap::LoadTGA, MakeTGA(bottomUp, raw));
    EXPECT_EQ(image_test::PixelsOf(bitmap), pixels);
  }
  {
    YBitmap bitmap;
    LoadWith(bitmap, &YBitmap::LoadYIMG, image_test::MakeYIMG(w, h, pixels));
    EXPECT_EQ(image_test::PixelsOf(bitmap), pixels);
  }
  {
    // 700 x 500 indices in runs of 128 (one run per packet), past the 256 KiB step.
    TGAHeader mapped = TGAOf(9, 700, 500, 8);
    mapped.mapType = 1;
    mapped.mapLength = 2;
    mapped.entrySize = 24;
    Bytes data{0, 0, 0, 255, 255, 255};
    const int64_t count = 700 * 500;
    for (int64_t at = 0; at < count; at += 128) image_test::Append(data, {0xFF, static_cast<uint8_t>((at / 128) % 2)});
    YBitmap bitmap;
    LoadWith(bitmap, &YBitmap::LoadTGA, MakeTGA(mapped, data));
    ASSERT_TRUE(bitmap.IsPaletted());
    for (int64_t k : {int64_t{0}, int64_t{127}, int64_t{128}, count / 2, count - 1}) {
      const uint8_t expected = static_cast<uint8_t>((k / 128) % 2);
      EXPECT_EQ(bitmap.Indices()[k], expected) << k;
    }
  }
}

}  // namespace
