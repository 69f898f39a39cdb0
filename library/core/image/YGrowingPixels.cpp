#include "core/image/YGrowingPixels.h"

#include <assert.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The first step of a block: small pictures take one allocation, large ones start small.
constexpr int64_t kFirstStepBytes = int64_t{256} << 10;

}  // namespace

YGrowingPixels::~YGrowingPixels() { Release(); }

void YGrowingPixels::Release() noexcept {
  if (reusedFrom_ == nullptr) std::free(block_);
  block_ = nullptr;
  capacity_ = 0;
  reusedFrom_ = nullptr;
}

void YGrowingPixels::Begin(YSize size, const uint32_t* palette) noexcept {
  Release();
  size_ = size;
  paletted_ = palette != nullptr;
  if (paletted_) std::memcpy(palette_, palette, sizeof(palette_));
}

void YGrowingPixels::BeginInto(YBitmap& bitmap, YSize size, const uint32_t* palette) noexcept {
  Begin(size, palette);
  if (!bitmap.HasPixelBlockFor(size, paletted_)) {
    bitmap.Free();
    return;
  }
  // The paletted block's index pointer already aims at its own plane; only the colours are new.
  block_ = reinterpret_cast<uint8_t*>(bitmap.pixels_);
  if (paletted_) std::memcpy(block_, palette_, sizeof(palette_));
  capacity_ = int64_t{size.width} * size.height;
  reusedFrom_ = &bitmap;
}

uint8_t* YGrowingPixels::UnitsUpTo(int64_t count) {
  const int64_t total = int64_t{size_.width} * size_.height;
  const int64_t unitBytes = paletted_ ? 1 : 4;
  const int64_t headerBytes = paletted_ ? static_cast<int64_t>(YBitmap::kPalettedHeaderBytes) : 0;
  count = std::clamp<int64_t>(count, 1, total);
  if (count > capacity_) {
    // Doubling keeps the copies of a moving block linear in the picture's size; large blocks are
    // remapped rather than copied by the C library anyway.
    int64_t units = std::max({count, capacity_ * 2, kFirstStepBytes / unitBytes});
    units = std::min(units, total);
    const int64_t bytes = headerBytes + units * unitBytes;
    if (static_cast<uint64_t>(bytes) > YBitmap::kMaxPixelBytes) throw std::bad_alloc();
    auto* grown = static_cast<uint8_t*>(std::realloc(block_, static_cast<size_t>(bytes)));
    if (grown == nullptr) throw std::bad_alloc();
    if (block_ == nullptr && paletted_) std::memcpy(grown, palette_, sizeof(palette_));
    block_ = grown;
    capacity_ = units;
  }
  return block_ + (paletted_ ? YBitmap::kPalettedHeaderBytes : 0);
}

void YGrowingPixels::FillFrom(int64_t first, uint32_t color) {
  const int64_t total = int64_t{size_.width} * size_.height;
  uint32_t* pixels = PixelsUpTo(total);
  if (first < total) std::fill(pixels + std::max<int64_t>(first, 0), pixels + total, color);
}

void YGrowingPixels::HandTo(YBitmap& bitmap) {
  if (reusedFrom_ != nullptr) {
    assert(reusedFrom_ == &bitmap && "a reused block goes back to its own bitmap");
    block_ = nullptr;
    capacity_ = 0;
    reusedFrom_ = nullptr;
    bitmap.RenewPixelBlock();
    return;
  }
  UnitsUpTo(int64_t{size_.width} * size_.height);
  uint8_t* block = block_;
  block_ = nullptr;
  capacity_ = 0;
  bitmap.AdoptPixelBlock(reinterpret_cast<uint32_t*>(block), size_, paletted_);
}
