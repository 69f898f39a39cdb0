// Makers and reference readers for the codec tests: JPEG files from libjpeg-turbo's compressor and
// its own decode to blue, green, red, alpha; PNG files of any layout from libpng's writer and read
// back by libpng's simplified reader; TGA files from a byte builder. Everything is made at run time.
#pragma once

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/image/YBitmapTestSupport.h"

namespace image_test {

// ---- JPEG ----

// A JPEG of width x height with components samples per pixel in the colour space (JCS_RGB,
// JCS_GRAYSCALE, JCS_CMYK); sample (x, y, c) follows a smooth pattern so the picture is not flat.
inline Bytes MakeJPEG(int width, int height, int components, J_COLOR_SPACE space, int quality = 90) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width * components));
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) row[static_cast<size_t>(x * components + c)] = static_cast<JSAMPLE>(40 + x * 9 + y * 13 + c * 50);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

// The frame header's height and width fields (after the marker, length and precision).
inline void SetJPEGFrameSize(Bytes& bytes, uint16_t width, uint16_t height) {
  for (size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = static_cast<uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<uint8_t>(height);
      bytes[i + 7] = static_cast<uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<uint8_t>(width);
      return;
    }
  }
  ADD_FAILURE() << "no frame header";
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// libjpeg-turbo's own decode of the bytes to blue, green, red, alpha, from memory.
inline Decoded DecodeJPEGReference(const Bytes& bytes) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  errors.output_message = [](j_common_ptr) {};
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  Decoded d;
  d.width = static_cast<int>(info.output_width);
  d.height = static_cast<int>(info.output_height);
  d.pixels.resize(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(d.pixels.data() + size_t{info.output_scanline} * info.output_width);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return d;
}

// ---- PNG ----

// A PNG file of any layout: rows as the file stores them (packed for depths below 8, big-endian
// samples for 16 bits), written through libpng with interlacing when asked.
struct PNGLayout {
  uint32_t width;
  uint32_t height;
  int bitDepth;
  int colorType;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;
  std::vector<Bytes> rows;
};

inline Bytes WritePNG(const PNGLayout& layout) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Bytes();
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t n) {
        auto* to = static_cast<Bytes*>(png_get_io_ptr(p));
        to->insert(to->end(), data, data + n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty())
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  if (!layout.transparency.empty() && layout.colorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_tRNS(png, info, layout.transparency.data(), static_cast<int>(layout.transparency.size()), nullptr);
  } else if (!layout.transparency.empty()) {
    // A transparent colour: every sample of it the first transparency byte.
    const png_uint_16 v = layout.transparency[0];
    png_color_16 color{0, v, v, v, v};
    png_set_tRNS(png, info, nullptr, 0, &color);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const Bytes& row : layout.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// libpng's simplified reader: the file as blue, green, red, alpha pixels; ok false when it refuses.
inline Decoded ReadPNGReference(const Bytes& bytes, bool* ok) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  Decoded d;
  *ok = png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0;
  if (!*ok) return d;
  image.format = PNG_FORMAT_BGRA;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.pixels.resize(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
  *ok = png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return d;
}

// ---- TGA ----

struct TGAHeader {
  uint8_t idLength = 0;
  uint8_t mapType = 0;
  uint8_t imageType = 2;
  uint16_t mapLength = 0;
  uint8_t entrySize = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t depth = 32;
  uint8_t descriptor = 0x20;
};

inline Bytes TGAHeaderBytes(const TGAHeader& h) {
  return Bytes{h.idLength, h.mapType, h.imageType, 0, 0,
               static_cast<uint8_t>(h.mapLength), static_cast<uint8_t>(h.mapLength >> 8), h.entrySize,
               0, 0, 0, 0,
               static_cast<uint8_t>(h.width), static_cast<uint8_t>(h.width >> 8),
               static_cast<uint8_t>(h.height), static_cast<uint8_t>(h.height >> 8), h.depth, h.descriptor};
}

// The header, an identification field of its length, then the rest (colour map and pixel data).
inline Bytes MakeTGA(const TGAHeader& h, const Bytes& rest) {
  const Bytes header = TGAHeaderBytes(h);
  // Sized once and filled by index: g++ 12 misreads a growing insert after the 18 header bytes as an
  // out-of-bounds copy in optimised sanitizer builds.
  Bytes out(header.size() + h.idLength + rest.size());
  size_t at = 0;
  for (uint8_t b : header) out[at++] = b;
  for (int i = 0; i < h.idLength; ++i) out[at++] = static_cast<uint8_t>(0xA0 + i);
  for (uint8_t b : rest) out[at++] = b;
  return out;
}

inline void Append(Bytes& to, std::initializer_list<uint8_t> bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// The pixel stored as 32-bit blue, green, red, alpha.
inline void AppendPixel32(Bytes& to, uint32_t pixel) {
  for (int k = 0; k < 4; ++k) to.push_back(static_cast<uint8_t>(pixel >> (8 * k)));
}

}  // namespace image_test
