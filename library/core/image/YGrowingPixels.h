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
//
// A reader loading into a bitmap that already has a block of the picture's size and form starts
// with BeginInto instead: the rows then go straight into that block, so reloading a picture costs
// no allocation and no first touch of fresh pages. The old pixels are overwritten row by row, so a
// reader that fails after BeginInto must free the bitmap (YFreeOnFailure) or fill the rest and hand
// the picture over, exactly as it would with a block of its own.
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
  // Begin for a picture bound for bitmap. When bitmap has a pixel block of exactly this size and form
  // (and no device bitmap holding it), that block becomes the one the rows are written into (the
  // palette copied into it at once) and stays the bitmap's; nothing is allocated. Otherwise the
  // bitmap is freed here, before the new block grows, so the two never exist together.
  void BeginInto(YBitmap& bitmap, YSize size, const uint32_t* palette) noexcept;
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
  // (the bitmap then untouched). A block reused by BeginInto stays where it is: bitmap (the one
  // given to BeginInto) only loses its derived object and premultiplied copy and gets the clip and
  // the mark, as a freed one would; this never throws.
  void HandTo(YBitmap& bitmap);

 private:
  void Release() noexcept;

  YSize size_{0, 0};
  bool paletted_ = false;
  uint32_t palette_[YBitmap::kPaletteSize] = {};
  uint8_t* block_ = nullptr;
  int64_t capacity_ = 0;         // units the block holds
  YBitmap* reusedFrom_ = nullptr;  // the bitmap whose block block_ is, which stays its owner
};
