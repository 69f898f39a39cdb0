// Direct-access sizing, the section and premultiplied copies and the size limit shared by the image
// readers.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/system/YException.h"
#include "core/image/YBitmap.h"

namespace {

// Relaxed order is enough for this value: it stands alone and publishes no other data between
// threads.
std::atomic<uint64_t> readerPixelLimit{YBitmap::kDefaultReaderPixelLimit};

}  // namespace

void YBitmap::SetReaderPixelLimit(uint64_t pixels) noexcept { readerPixelLimit.store(pixels, std::memory_order_relaxed); }

uint64_t YBitmap::GetReaderPixelLimit() noexcept { return readerPixelLimit.load(std::memory_order_relaxed); }

bool YBitmap::FitsReaderLimit(uint64_t width, uint64_t height, bool paletted) noexcept {
  // Sides come from 16- or 32-bit header fields, so the products cannot overflow 64 bits.
  if (width > UINT32_MAX || height > UINT32_MAX) return false;
  const uint64_t pixels = width * height;
  // The pixel limit treats both kinds alike, but the byte cap depends on the layout: one byte per
  // pixel behind a header, or four bytes per pixel.
  const uint64_t bytes = paletted ? pixels + kPalettedHeaderBytes : pixels * 4;
  return pixels <= GetReaderPixelLimit() && bytes <= kMaxPixelBytes;
}

// Overwrites pixels_ without releasing it, so the caller must have called Free() first. The new
// pixels are uninitialised. The size is set only once the block exists, so a throw changes no
// member.
void YBitmap::AllocatePixelsDirect(YSize size) {
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(size.width)} * static_cast<uint32_t>(size.height) * 4;
  if (bytes > kMaxPixelBytes) throw std::bad_alloc();
  void* block = std::malloc(static_cast<size_t>(bytes));
  if (block == nullptr) throw std::bad_alloc();
  pixels_ = static_cast<uint32_t*>(block);
  SetSizeAndFullClip(size.width, size.height);
}

// Takes over a block that is already filled. Free() runs first, so the block must not be the one
// the bitmap holds now.
void YBitmap::AdoptPixelBlock(uint32_t* block, YSize size, bool paletted) noexcept {
  Free();
  pixels_ = block;
  paletted_ = paletted ? 1 : 0;
  if (paletted) {
    uint8_t* plane = reinterpret_cast<uint8_t*>(block) + kPalettedHeaderBytes;
    // The block stores the absolute address of its own index plane, which has to be written anew
    // for each block adopted.
    std::memcpy(reinterpret_cast<uint8_t*>(block) + kIndexPointerOffset, &plane, sizeof(plane));
  }
  SetSizeAndFullClip(size.width, size.height);
  SetChanged(true);
}

// For pixels rewritten in place: the block and size stay, while the objects derived from the old
// content are dropped and the clip is full again.
void YBitmap::RenewPixelBlock() noexcept {
  ReleaseGDIBitmapWithAlpha();
  DeleteDerivedObject();
  SetSizeAndFullClip(Width(), Height());
  SetChanged(true);
}

void YBitmap::SetSizeDirect(YSize size) {
  // A matching unpaletted block is kept with its pixels and clip, so callers must not expect
  // cleared content.
  if (size == Size() && paletted_ == 0 && pixels_ != nullptr) return;
  Free();
  if (size.width <= 0 || size.height <= 0) return;
  AllocatePixelsDirect(size);
}

void YBitmap::SetSizePalettedDirect(YSize size, const uint32_t* palette) {
  if (size == Size() && paletted_ != 0) {
    SetChanged(true);
    return;
  }
  SetSizePaletted(size);
  if (pixels_ == nullptr) return;
  std::memcpy(pixels_, palette, kPaletteSize * sizeof(uint32_t));
}

YPremultipliedCopy::YPremultipliedCopy(int32_t width, int32_t height) : width_(width), height_(height), pixels_(nullptr) {
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 4;
  if (bytes > YBitmap::kMaxPixelBytes) throw std::bad_alloc();
  // malloc(0) may return null, which the next check would take for a failure; an empty picture
  // therefore asks for one byte.
  pixels_ = static_cast<uint32_t*>(std::malloc(bytes == 0 ? 1 : static_cast<size_t>(bytes)));
  if (pixels_ == nullptr) throw std::bad_alloc();
}

YPremultipliedCopy::~YPremultipliedCopy() { std::free(pixels_); }

// Builds a copy with each colour channel multiplied by alpha and rounded down, so no channel
// exceeds its alpha: 0x80FF4000 becomes 0x807F2000. Running out of memory is reported as a
// YException.
void YBitmap::CreateGDIBitmapWithAlpha() {
  ReleaseGDIBitmapWithAlpha();
  if (pixels_ == nullptr) return;
  YPremultipliedCopy* copy = nullptr;
  try {
    copy = new YPremultipliedCopy(Width(), Height());
  } catch (const std::bad_alloc&) {
    throw YException(YString("Could not create system bitmap with alpha."), kErrorGeneral);
  }
  uint32_t* to = copy->Pixels();
  for (int32_t y = 0; y < Height(); ++y) {
    for (int32_t x = 0; x < Width(); ++x) {
      const uint32_t c = Pixel(x, y);
      const uint32_t a = c >> 24;
      const uint32_t b = ((c & 0xFF) * a) >> 8;
      const uint32_t g = (((c >> 8) & 0xFF) * a) >> 8;
      const uint32_t r = (((c >> 16) & 0xFF) * a) >> 8;
      *to++ = b | g << 8 | r << 16 | a << 24;
    }
  }
  gdiBitmapWithAlpha_ = copy;
}

// Replaces the system bitmap with a copy of the current pixels. The member is cleared before the
// delete, so it never points at a dying object.
void YBitmap::CreateGDIBitmap() {
  YGDIObject* old = gdiBitmap_;
  gdiBitmap_ = nullptr;
  delete old;
  std::unique_ptr<YGDISection> section;
  if (pixels_ != nullptr && paletted_ != 0) {
    void* bits = nullptr;
    section.reset(CreatePalettedDIBSection(Width(), Height(), &bits, Palette()));
    if (section != nullptr) {
      const uint8_t* indices = Indices();
      for (int32_t y = 0; y < Height(); ++y) {
        // DIB rows are padded to four bytes, so a width of 5 takes 8 bytes per row there but 5
        // here; rows are copied singly. The 32-bit form below has no padding and goes in one copy.
        std::memcpy(section->Row(y), indices + static_cast<int64_t>(y) * Width(), static_cast<size_t>(Width()));
      }
    }
  } else if (pixels_ != nullptr) {
    try {
      section = std::make_unique<YGDISection>(Width(), Height(), 32);
      std::memcpy(section->Bits(), pixels_, static_cast<size_t>(Width()) * Height() * 4);
    } catch (const std::bad_alloc&) {
      section.reset();
    }
  }
  // Without a section the slot still gets its object, one without a handle.
  gdiBitmap_ = new (std::nothrow) YGDIObject(std::move(section));
}
