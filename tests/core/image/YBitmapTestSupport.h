// Makers of YIMG and PNG files for the bitmap tests: the pictures are built here, byte by byte, so
// the readers are checked against the container layout and against libpng's own writer. Below them,
// helpers that build bitmaps, load such files into them and read their pixels back.
#pragma once

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"

namespace image_test {

using Bytes = std::vector<uint8_t>;

// A pixel of the bitmap's layout: blue, green, red, alpha bytes, alpha highest.
constexpr uint32_t Bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  return uint32_t{b} | uint32_t{g} << 8 | uint32_t{r} << 16 | uint32_t{a} << 24;
}

// A recognisable picture: every pixel different.
inline std::vector<uint32_t> TestPixels(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y * width + x)] =
          Bgra(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x + y), static_cast<uint8_t>(255 - x));
  return pixels;
}

inline void PutInt32(Bytes& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

inline Bytes YIMGHeader(int32_t width, int32_t height, int32_t type, int32_t dataSize = 0, const char* magic = "YIMG") {
  Bytes out(magic, magic + 4);
  PutInt32(out, width);
  PutInt32(out, height);
  PutInt32(out, 0);
  PutInt32(out, type);
  PutInt32(out, dataSize);
  PutInt32(out, 0);
  PutInt32(out, -1);
  PutInt32(out, -1);
  return out;
}

// A type-0 YIMG file of the pixels (little-endian words: the bytes blue, green, red, alpha).
inline Bytes MakeYIMG(int32_t width, int32_t height, const std::vector<uint32_t>& pixels, int level = 9) {
  Bytes raw(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int k = 0; k < 4; ++k) raw[4 * i + static_cast<size_t>(k)] = static_cast<uint8_t>(pixels[i] >> (8 * k));
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), level);
  packed.resize(packedSize);
  Bytes out = YIMGHeader(width, height, 0, static_cast<int32_t>(packedSize));
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

// A PNG file written by libpng from bytes in the given format (PNG_FORMAT_...).
inline Bytes MakePNG(uint32_t width, uint32_t height, uint32_t format, const void* pixels) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr);
  out.resize(size);
  return out;
}

// An RGBA PNG of the test picture (the bitmap's pixels in PNG's red, green, blue, alpha order).
inline Bytes MakeTestPNG(uint32_t width, uint32_t height) {
  const auto pixels = TestPixels(static_cast<int32_t>(width), static_cast<int32_t>(height));
  Bytes rgba(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgba[4 * i + 0] = static_cast<uint8_t>(pixels[i] >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
    rgba[4 * i + 3] = static_cast<uint8_t>(pixels[i] >> 24);
  }
  return MakePNG(width, height, PNG_FORMAT_RGBA, rgba.data());
}

// A 32-bit bitmap of the test picture.
inline YBitmap TestPicture(int32_t width, int32_t height) {
  YBitmap bitmap(YSize{width, height});
  const auto pixels = TestPixels(width, height);
  std::copy(pixels.begin(), pixels.end(), bitmap.Pixels());
  return bitmap;
}

// A 32-bit bitmap of the given width holding the pixels row after row.
inline YBitmap FromRows(int32_t width, const std::vector<uint32_t>& pixels) {
  YBitmap bitmap(YSize{width, static_cast<int32_t>(pixels.size()) / width});
  std::copy(pixels.begin(), pixels.end(), bitmap.Pixels());
  return bitmap;
}

// The 32-bit pixels as stored; empty for an empty or a paletted bitmap.
inline std::vector<uint32_t> PixelsOf(const YBitmap& bitmap) {
  const uint32_t* p = bitmap.Pixels();
  return p == nullptr ? std::vector<uint32_t>() : std::vector<uint32_t>(p, p + int64_t{bitmap.Width()} * bitmap.Height());
}

inline void LoadYIMGBytes(YBitmap& bitmap, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  bitmap.LoadYIMG(stream);
}

inline void LoadPNGBytes(YBitmap& bitmap, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  bitmap.LoadPNG(stream);
}

}  // namespace image_test
