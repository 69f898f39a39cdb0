// YGrowingPixels: the pixel block of a picture being decoded, grown as its rows arrive instead of
// made whole from the header's size. A header costs a few bytes and may announce any size up to
// the reader pixel limit, so a reader that allocated (and filled) the whole picture first would
// spend hundreds of megabytes on a file that then ends after its header; grown as it goes, the
// block never holds much more than twice what the data has filled.
//
//   YGrowingPixels rows;
//   rows.Begin(YSize{width, height}, nullptr);            // the 32-bit form
//   for (int32_t y = 0; y < height; ++y) {
//     uint32_t* row = rows.PixelsUpTo(int64_t{y + 1} * width) + int64_t{y} * width;
//     ...                                                 // decode row y into it
//   }
//   rows.HandTo(bitmap);                                  // the bitmap now owns the block
//
// The block has the bitmap's own layout (pixels, or the 256 colours, the index pointer and the
// index plane), so handing it over copies nothing. Units never reached are undefined: a reader
// hands over a picture it has wholly written, or fills the rest first (FillFrom). The block moves
// as it grows, so addresses are good only until the next call. Owned by one reader on one thread;
// a block never handed over is freed with the object.
#pragma once

#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"

class YGrowingPixels {
 public:
  YGrowingPixels() noexcept = default;
  ~YGrowingPixels();
  YGrowingPixels(const YGrowingPixels&) = delete;
  YGrowingPixels& operator=(const YGrowingPixels&) = delete;

  // Starts a picture of size (both sides at least 1, within the bitmap's block limit) in the
  // 32-bit form, or with palette (256 colours) in the paletted form. Nothing is allocated yet; a
  // block of an earlier picture is freed.
  void Begin(YSize size, const uint32_t* palette) noexcept;
  // Makes units 0 .. count - 1 (pixels, or indices in the paletted form) exist, count clamped to the
  // picture, and returns the address of unit 0. Throws std::bad_alloc (the block then as it was).
  uint8_t* UnitsUpTo(int64_t count);
  uint32_t* PixelsUpTo(int64_t count) { return reinterpret_cast<uint32_t*>(UnitsUpTo(count)); }
  uint8_t* IndicesUpTo(int64_t count) { return UnitsUpTo(count); }
  // Grows the block to the whole picture and sets every pixel from unit first on to color (the
  // 32-bit form only). Throws std::bad_alloc.
  void FillFrom(int64_t first, uint32_t color);
  // Grows the block to the whole picture and gives it to bitmap, which is freed first and then has
  // the picture's size and form, a clip of the whole and the changed mark. Throws std::bad_alloc
  // (the bitmap then untouched).
  void HandTo(YBitmap& bitmap);

 private:
  void Release() noexcept;

  YSize size_{0, 0};
  bool paletted_ = false;
  uint32_t palette_[YBitmap::kPaletteSize] = {};
  uint8_t* block_ = nullptr;
  int64_t capacity_ = 0;  // units the block holds
};
