#include "core/image/YBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <emmintrin.h>

namespace {

// The bytes of a width x height block of bytesPerPixel, or bad_alloc when it would exceed the limit.
size_t BlockBytes(int32_t width, int32_t height, uint64_t bytesPerPixel, uint64_t extra) {
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * bytesPerPixel + extra;
  if (bytes > YBitmap::kMaxPixelBytes) throw std::bad_alloc();
  return static_cast<size_t>(bytes);
}

void* AllocateOrThrow(size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

YBitmap::~YBitmap() {
  Free();
  // Free has released both already; kept so a subclass that makes them still cannot leak them.
  YGDIObject* withAlpha = gdiBitmapWithAlpha_;
  gdiBitmapWithAlpha_ = nullptr;
  delete withAlpha;
  YGDIObject* plain = gdiBitmap_;
  gdiBitmap_ = nullptr;
  delete plain;
}

YBitmap* YBitmap::Destroy(YBitmap* bitmap, YFreeStorage freeStorage) noexcept {
  if (bitmap == nullptr) return nullptr;
  if (freeStorage == YFreeStorage::Yes) {
    delete bitmap;
  } else {
    bitmap->~YBitmap();
  }
  return bitmap;
}

uint8_t* YBitmap::IndexPlane() const noexcept {
  uint8_t* plane = nullptr;
  std::memcpy(&plane, reinterpret_cast<const uint8_t*>(pixels_) + kIndexPointerOffset, sizeof(plane));
  return plane;
}

uint32_t* YBitmap::AllocatePalettedBlock(int32_t width, int32_t height) {
  auto* block = static_cast<uint8_t*>(AllocateOrThrow(BlockBytes(width, height, 1, kPalettedHeaderBytes)));
  uint8_t* plane = block + kPalettedHeaderBytes;
  std::memcpy(block + kIndexPointerOffset, &plane, sizeof(plane));
  return reinterpret_cast<uint32_t*>(block);
}

void YBitmap::CopyFrom(const YBitmap& other) {
  if (&other == this) return;
  const int32_t width = other.Width(), height = other.Height();
  uint32_t* block = nullptr;
  if (other.pixels_ != nullptr) {
    if (other.paletted_ != 0) {
      block = AllocatePalettedBlock(width, height);
      std::memcpy(block, other.pixels_, kIndexPointerOffset);
      std::memcpy(reinterpret_cast<uint8_t*>(block) + kPalettedHeaderBytes, other.IndexPlane(),
                  static_cast<size_t>(width) * static_cast<size_t>(height));
    } else {
      const size_t bytes = BlockBytes(width, height, 4, 0);
      block = static_cast<uint32_t*>(AllocateOrThrow(bytes));
      std::memcpy(block, other.pixels_, bytes);
    }
  }
  Free();
  if (block != nullptr) {
    pixels_ = block;
    paletted_ = other.paletted_;
    SetSizeAndFullClip(width, height);
  }
  SetChanged(true);
}

YBitmap& YBitmap::Assign(const YBitmap& other) {
  if (&other == this) return *this;
  Free();
  CopyFrom(other);
  return *this;
}

void YBitmap::ReleaseGDIBitmapWithAlpha() noexcept {
  YGDIObject* withAlpha = gdiBitmapWithAlpha_;
  gdiBitmapWithAlpha_ = nullptr;
  delete withAlpha;
}

void YBitmap::FreePixels() noexcept {
  uint32_t* pixels = pixels_;
  pixels_ = nullptr;
  std::free(pixels);
}

void YBitmap::Free() noexcept {
  ReleaseGDIBitmapWithAlpha();
  if (gdiBitmap_ != nullptr) {
    // The section holds a copy: the pixels are the bitmap's own in either form.
    YGDIObject* plain = gdiBitmap_;
    gdiBitmap_ = nullptr;
    delete plain;
  }
  DeleteDerivedObject();
  FreePixels();
  ResetFields();
}

void YBitmap::ResetFields() noexcept {
  paletted_ = 0;
  pixels_ = nullptr;
  gdiBitmap_ = nullptr;
  gdiBitmapWithAlpha_ = nullptr;
  ResetHeader();
}

void YBitmap::SetSize(YSize size) {
  if (size == Size() && paletted_ == 0) {
    SetChanged(true);
    return;
  }
  Free();
  if (size.width <= 0 || size.height <= 0) return;
  const size_t bytes = BlockBytes(size.width, size.height, 4, 0);
  auto* pixels = static_cast<uint32_t*>(AllocateOrThrow(bytes));
  // Opaque white: a new bitmap is defined without a second pass.
  std::memset(pixels, 0xFF, bytes);
  pixels_ = pixels;
  SetSizeAndFullClip(size.width, size.height);
  SetChanged(true);
}

void YBitmap::SetSizePaletted(YSize size) {
  if (size == Size() && paletted_ != 0) {
    SetChanged(true);
    return;
  }
  Free();
  if (size.width <= 0 || size.height <= 0) return;
  pixels_ = AllocatePalettedBlock(size.width, size.height);
  paletted_ = 1;
  SetSizeAndFullClip(size.width, size.height);
  SetChanged(true);
}

void YBitmap::Fill(YColor color) noexcept {
  ForEachColor([color](uint32_t& c) { c = color; });
  SetChanged(true);
}

void YBitmap::SetAlpha(uint8_t alpha) noexcept {
  const uint32_t a = uint32_t{alpha} << 24;
  if (pixels_ != nullptr) {
    // Four pixels at a time: every window capture goes through here, the whole window each time.
    const int64_t count = paletted_ != 0 ? kPaletteSize : int64_t{Width()} * Height();
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i opacity = _mm_set1_epi32(static_cast<int32_t>(a));
    int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
      auto* four = reinterpret_cast<__m128i*>(pixels_ + i);
      _mm_storeu_si128(four, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(four), colour), opacity));
    }
    for (; i < count; ++i) pixels_[i] = (pixels_[i] & 0x00FFFFFFu) | a;
  }
  SetChanged(true);
}

void YBitmap::CopyPixels(YRect& dest, const YBitmap& src, YPoint srcPos) noexcept {
  if (ClipBlitToBitmap(dest, src, srcPos) || paletted_ != 0) return;
  const size_t columns = static_cast<size_t>(dest.right - dest.left + 1);
  const int32_t rows = dest.bottom - dest.top + 1;
  const int64_t width = Width(), srcWidth = src.Width();
  uint32_t* to = pixels_ + dest.top * width + dest.left;
  if (src.paletted_ != 0) {
    const uint32_t* palette = src.pixels_;
    const uint8_t* from = src.IndexPlane() + srcPos.y * srcWidth + srcPos.x;
    for (int32_t j = 0; j < rows; ++j, to += width, from += srcWidth) {
      for (size_t i = 0; i < columns; ++i) to[i] = palette[from[i]];
    }
    return SetChanged(true);
  }
  const uint32_t* from = src.pixels_ + srcPos.y * srcWidth + srcPos.x;
  if (&src == this) {
    // Rows may overlap: when the block moves down, copy from the bottom up so every source row is
    // read before a destination row covers it; memmove takes care of overlap within a row.
    if (dest.top > srcPos.y) {
      for (int32_t j = rows - 1; j >= 0; --j) std::memmove(to + j * width, from + j * srcWidth, columns * 4);
    } else {
      for (int32_t j = 0; j < rows; ++j) std::memmove(to + j * width, from + j * srcWidth, columns * 4);
    }
    return SetChanged(true);
  }
  for (int32_t j = 0; j < rows; ++j, to += width, from += srcWidth) std::memcpy(to, from, columns * 4);
  SetChanged(true);
}

void YBitmap::FillRect(YRect& rect, const YColor& color) noexcept {
  if (ClipRectToBitmap(rect) || paletted_ != 0) return;
  const size_t columns = static_cast<size_t>(rect.right - rect.left + 1);
  const int64_t width = Width();
  uint32_t* first = pixels_ + rect.top * width + rect.left;
  std::fill_n(first, columns, color);
  // The other rows copy the first one: it stays in the nearest cache, and the library's block copy
  // reaches the bandwidth of a byte fill where a loop of 32-bit stores does not.
  uint32_t* row = first + width;
  for (int32_t j = rect.top + 1; j <= rect.bottom; ++j, row += width) std::memcpy(row, first, columns * 4);
  SetChanged(true);
}
