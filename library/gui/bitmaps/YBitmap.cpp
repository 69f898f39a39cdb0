/*
 * Manages the life of the pixel block and the two native objects. SetSize runs Free before it
 * allocates, and CopyFrom builds on SetSize, so the old contents are gone first and a failed
 * allocation leaves the bitmap empty. Pointers are cleared before their targets are released,
 * which makes repeated releases harmless.
 */
#include "gui/bitmaps/YBitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>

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
  // After a delete the result is just an address and must not be dereferenced.
  return bitmap;
}

void YBitmap::CopyFrom(const YBitmap& other) {
  // SetSize below would free the very pixels that are to be copied.
  if (&other == this) return;
  SetSize(other.Width(), other.Height());
  if (pixels_ != nullptr) {
    std::memcpy(pixels_, other.pixels_, static_cast<size_t>(Width()) * static_cast<size_t>(Height()) * 4);
  }
  // Has to follow SetSize, which sets the clip to the whole picture.
  SetClipRect(other.GetClipRect());
  SetResolutionFactor(other.GetResolutionFactor());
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
    YGDIObject* plain = gdiBitmap_;
    gdiBitmap_ = nullptr;
    delete plain;
    // A device bitmap held the pixels of the 32-bit form itself; only a palette form's are ours.
    if (paletted_ == 0) pixels_ = nullptr;
  } else {
    DeleteDerivedObject();
  }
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

void YBitmap::SetSize(int32_t width, int32_t height) {
  Free();
  // Marked before the early return and the allocation, so emptying the bitmap counts as a change
  // too.
  SetChanged(true);
  if (width <= 0 || height <= 0) return;
  // Even two sides of 2^31 - 1 stay just below 2^64 here, so the product cannot wrap before the
  // check.
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 4;
  if (bytes > SIZE_MAX) throw std::bad_alloc();
  auto* pixels = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(bytes)));
  if (pixels == nullptr) throw std::bad_alloc();
  pixels_ = pixels;
  SetDimensions(width, height);
  SetClipRect(YRect{0, 0, width - 1, height - 1});
}

void YBitmap::Fill(uint32_t color) noexcept {
  const int64_t count = int64_t{Width()} * Height();
  for (int64_t i = 0; i < count; ++i) pixels_[i] = color;
  SetChanged(true);
}
